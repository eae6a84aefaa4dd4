// The field-set tables: the definition cache across processes, client-id maps, the
// sub-table names and the joins to file types with their merge.
#include <sys/wait.h>

#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/TypeRecords.h"
#include "Catalog/tables/DBFieldSetTables.h"
#include "Catalog/tables/DBTypeTables.h"
#include "SmallTablesTestUtil.h"

namespace FieldSetTablesTest_cpp {
namespace {
namespace {

using namespace cattest;

// Holds the helpers that the tests below share. Each of them reports a failed table call as a test
// failure but does not stop the test.
class FieldSetTablesTest : public SmallTablesTest {
protected:
    // Returns the ID that AddRecord wrote into the record. The tests count on IDs running 1, 2, 3
    // in order of adding: one of them looks up record 1 directly, another expects the third
    // definition to be 3.
    int64_t AddDefn(CDBFieldSetDefnTable& t, const std::string& name, int client) {
        CDBFieldSetDefnRec r;
        r.Name = name;
        r.ClientID = client;
        EXPECT_EQ(t.AddRecord(r), CDBS_SUCCESS);
        return r.ID;
    }
    // Asks the table for a new list on each call, so comparing two results shows whether a change
    // made in between became visible. The names keep the order of the list, which the expected
    // vectors rely on.
    static std::vector<std::string> Names(CDBFieldSetDefnTable& t) {
        CollectionClass<CDBFieldSetDefnRec> list;
        EXPECT_EQ(t.GetRecordList(list), CDBS_SUCCESS);
        std::vector<std::string> names;
        for (auto* r = list.GetFirst(); r; r = list.GetNext()) names.push_back(r->Name);
        return names;
    }
    // GetFirst and GetNext write the ID and return whether there was one, so an empty CDBIDVector
    // skips the loop and gives an empty result.
    static std::vector<int64_t> Vector(CDBIDVector& v) {
        std::vector<int64_t> ids;
        int64_t id = 0;
        for (bool more = v.GetFirst(&id); more; more = v.GetNext(&id)) ids.push_back(id);
        return ids;
    }
};

// Lists the names after each change. A cached list that outlived an add, a delete or another
// process's write would show up as the old names.
TEST_F(FieldSetTablesTest, DefinitionCacheSeesEveryChangeAndOtherProcesses) {
    auto defs = Make<CDBFieldSetDefnTable>();
    EXPECT_TRUE(Names(*defs).empty());
    AddDefn(*defs, "Camera", 1);
    EXPECT_EQ(Names(*defs), (std::vector<std::string>{"Camera"}));
    int64_t gps = AddDefn(*defs, "GPS", 2);
    EXPECT_EQ(Names(*defs), (std::vector<std::string>{"Camera", "GPS"}));
    ASSERT_EQ(defs->DeleteRecord(gps), CDBS_SUCCESS);
    EXPECT_EQ(Names(*defs), (std::vector<std::string>{"Camera"}));

    // Another process renames the definition and adds one; the next list sees both.
    ::usleep(20000);
    // The child opens its own connection to the same folder and leaves the inherited defs alone.
    // Its changes therefore reach the parent through the catalog files and not through the
    // parent's objects.
    pid_t child = ::fork();
    if (child == 0) {
        CDBConnectionCore other;
        other.SetPath(folder.wstring().c_str(), 1);
        other.CreateContext(CDBConnectionCore::kShared);
        CDBFieldSetDefnTable theirs(&other);
        CollectionClass<CDBFieldSetDefnRec> list;
        // Record 1 is "Camera", the first definition added. Find gives a null pointer for an
        // unknown ID, which makes ok false before anything is dereferenced.
        bool ok = theirs.Open(0) == CDBS_SUCCESS && theirs.GetRecordList(list) == CDBS_SUCCESS && list.Find(1);
        if (ok) {
            // Editing a copy of the listed record sends back all it was read with, and only the
            // name differs.
            CDBFieldSetDefnRec r = *list.Find(1);
            r.Name = "Camera settings";
            CDBFieldSetDefnRec added;
            added.Name = "Rights";
            added.ClientID = 3;
            ok = theirs.EditRecord(r) == CDBS_SUCCESS && theirs.AddRecord(added) == CDBS_SUCCESS;
        }
        // _exit runs no destructors, so the table is closed by hand. It also keeps the child from
        // running on into the rest of the test program; its result travels in the exit status, 0
        // for success.
        theirs.Close();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    // Waiting for the child to end makes sure that both of its writes are done before the parent
    // lists the names again.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Names(*defs), (std::vector<std::string>{"Camera settings", "Rights"}));
}

// Two definitions share client ID 7, so the map has to choose one of them for that key.
TEST_F(FieldSetTablesTest, ClientIDMapPrefersLiveDefinitions) {
    auto defs = Make<CDBFieldSetDefnTable>();
    std::map<int32_t, int64_t> map;
    EXPECT_EQ(defs->GetClientIDMap(map), CDBS_SUCCESS);
    EXPECT_TRUE(map.empty());
    int64_t live = AddDefn(*defs, "Live", 7);
    int64_t dead = AddDefn(*defs, "Dead", 7);  // later id, deleted: still loses
    AddDefn(*defs, "Other", 8);
    ASSERT_EQ(defs->DeleteRecord(dead), CDBS_SUCCESS);
    ASSERT_EQ(defs->GetClientIDMap(map), CDBS_SUCCESS);
    // The IDs handed out are 1 for Live, 2 for Dead and 3 for Other. Client 7 maps to 1 although 2
    // was added later, and client 8 maps to 3.
    EXPECT_EQ(map, (std::map<int32_t, int64_t>{{7, live}, {8, 3}}));

    // Stale stamps are refused and leave the row.
    CollectionClass<CDBFieldSetDefnRec> list;
    ASSERT_EQ(defs->GetRecordList(list), CDBS_SUCCESS);
    // Both copies come from one read and carry the same stamp. Once fresh is written the row has
    // moved on, and stale describes a state that is gone.
    CDBFieldSetDefnRec stale = *list.Find(live), fresh = *list.Find(live);
    ::usleep(5000);
    fresh.Name = "Fresh";
    fresh.ClientID = 99;  // never written
    ASSERT_EQ(defs->EditRecord(fresh), CDBS_SUCCESS);
    stale.Name = "Stale";
    EXPECT_EQ(defs->EditRecord(stale), CDBS_RECORD_CHANGED);
    CollectionClass<CDBFieldSetDefnRec> after;
    ASSERT_EQ(defs->GetRecordList(after), CDBS_SUCCESS);
    EXPECT_EQ(after.Find(live)->Name, "Fresh");
    // EditRecord succeeded with ClientID 99 in the record, yet the row still holds 7. An edit does
    // not carry a changed client ID into the table.
    EXPECT_EQ(after.Find(live)->ClientID, 7);
}

// Each case adds a name, then a variant that must count as the same name, and then reads the first
// one back.
TEST_F(FieldSetTablesTest, SubTableNamesAreUniqueWithoutCaseOrBlanks) {
    auto tables = Make<CDBFieldSetTableTable>();
    std::string longName;
    while (longName.size() < 240) longName += "\xC3\xA9";  // 240 bytes of UTF-8
    // The second name holds quotes, brackets and .OR., which also have a meaning in index
    // expressions, so it must be matched as plain text. The third is 120 two-byte characters, 240
    // bytes in all, and must not be cut when stored or compared.
    struct Case {
        std::string name, again;
    } cases[] = {{"AssetExif", "  assetexif "}, {"It's \"quoted\" a) .OR. (.T.", "IT'S \"QUOTED\" A) .OR. (.T."},
                 {longName, longName}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDBFieldSetTableRec first;
        first.Name = c.name;
        ASSERT_EQ(tables->AddRecord(first), CDBS_SUCCESS);
        CDBFieldSetTableRec second;
        second.Name = c.again;
        EXPECT_EQ(tables->AddRecord(second), CDBS_ALREADY_EXISTS);
        // A refused add still fills in the ID of the record that holds the name, so a caller can
        // go on with the existing one.
        EXPECT_EQ(second.ID, first.ID);
        int64_t id = 0;
        ASSERT_EQ(tables->GetIDByName(c.name.c_str(), &id), CDBS_SUCCESS);
        EXPECT_EQ(id, first.ID);
        CDBFieldSetTableRec read;
        ASSERT_EQ(tables->GetRecord(first.ID, read), CDBS_SUCCESS);
        // Only the comparison ignores case; the stored name comes back as it was first written.
        EXPECT_EQ(read.Name, c.name);
    }
    // A prefix is another name.
    CDBFieldSetTableRec prefix;
    prefix.Name = "Asset";
    EXPECT_EQ(tables->AddRecord(prefix), CDBS_SUCCESS);
    int64_t id = 0;
    // "AssetEx" lies between the stored "Asset" and "AssetExif". A search that compared just the
    // length of the given name would wrongly stop at "AssetExif".
    EXPECT_EQ(tables->GetIDByName("AssetEx", &id), CDBS_NOT_FOUND);
    CollectionClass<CDBFieldSetTableRec> list;
    ASSERT_EQ(tables->GetRecordList(list), CDBS_SUCCESS);
    // Three names from the cases plus "Asset" make 4, so the refused adds left no rows behind.
    EXPECT_EQ(list.GetCount(), 4);
    // The engine's unique tag refuses a second live copy written past the check.
    ASSERT_EQ(tables->DeleteByID(prefix.ID), CDBS_SUCCESS);
    // The record named "Asset" has just been deleted, so its name is free and can be added again.
    CDBFieldSetTableRec again;
    again.Name = "Asset";
    EXPECT_EQ(tables->AddRecord(again), CDBS_SUCCESS);
}

TEST_F(FieldSetTablesTest, JoinsToFileTypesAndTheirMerge) {
    auto defs = Make<CDBFieldSetDefnTable>();
    auto types = Make<CDBFileTypeTable>();
    // The constructor takes raw pointers to the two tables it joins, and joins is declared after
    // them so that it is destroyed first. Create and Open are called here by hand.
    CDBJoinFieldSetFileTypeTable joins(core.get(), defs.get(), types.get());
    ASSERT_EQ(joins.Create(), CDBS_SUCCESS);
    ASSERT_EQ(joins.Open(0), CDBS_SUCCESS);
    int64_t camera = AddDefn(*defs, "Camera", 1), gps = AddDefn(*defs, "GPS", 2);
    CDBFileTypeRec jpeg, tiff;
    jpeg.Name = L"JPEG";
    jpeg.ExtensionList = L"JPG";
    tiff.Name = L"TIFF";
    tiff.ExtensionList = L"TIF";
    ASSERT_EQ(types->AddRecord(jpeg), CDBS_SUCCESS);
    ASSERT_EQ(types->AddRecord(tiff), CDBS_SUCCESS);

    int64_t j1 = 0, j2 = 0, j3 = 0, none = 0;
    ASSERT_EQ(joins.AddRecord(camera, jpeg.ID, &j1), CDBS_SUCCESS);
    ASSERT_EQ(joins.AddRecord(gps, jpeg.ID, &j2), CDBS_SUCCESS);
    ASSERT_EQ(joins.AddRecord(camera, tiff.ID, &j3), CDBS_SUCCESS);
    // A pair may exist once, and both ends must exist: 42 is no ID in either table. The count of 3
    // afterwards shows that none of the three refused calls wrote a row.
    EXPECT_EQ(joins.AddRecord(camera, jpeg.ID, &none), CDBS_ALREADY_EXISTS);
    EXPECT_EQ(joins.AddRecord(42, jpeg.ID, &none), CDBS_JOIN_TARGET_MISSING);
    EXPECT_EQ(joins.AddRecord(camera, 42, &none), CDBS_JOIN_TARGET_MISSING);
    EXPECT_EQ(d4recCount(joins.GetData()), 3);

    CDBIDVector byJpeg, bySet, setsOfJpeg;
    ASSERT_EQ(joins.GetJoinIDsByFileType(jpeg.ID, byJpeg), CDBS_SUCCESS);
    ASSERT_EQ(joins.GetJoinIDsByFieldSet(camera, bySet), CDBS_SUCCESS);
    ASSERT_EQ(joins.GetFieldSetIDsByFileType(jpeg.ID, setsOfJpeg), CDBS_SUCCESS);
    // j1 is Camera with JPEG, j2 GPS with JPEG and j3 Camera with TIFF. JPEG therefore gives j1
    // and j2, Camera gives j1 and j3, and GetFieldSetIDsByFileType gives the definitions
    // themselves instead of the join IDs.
    EXPECT_EQ(Vector(byJpeg), (std::vector<int64_t>{j1, j2}));
    EXPECT_EQ(Vector(bySet), (std::vector<int64_t>{j1, j3}));
    EXPECT_EQ(Vector(setsOfJpeg), (std::vector<int64_t>{camera, gps}));
    ASSERT_EQ(joins.DeleteByID(j2), CDBS_SUCCESS);
    CDBIDVector live;
    ASSERT_EQ(joins.GetJoinIDsByFileType(jpeg.ID, live), CDBS_SUCCESS);
    EXPECT_EQ(Vector(live), (std::vector<int64_t>{j1}));

    // Merge: definitions by name without case, joins through both id maps.
    CDBConnectionCore second;
    ASSERT_EQ(second.SetPath((root / "other").wstring().c_str(), 1), CDBS_SUCCESS);
    ASSERT_EQ(second.CreateContext(CDBConnectionCore::kShared), CDBS_SUCCESS);
    auto srcDefs = Make<CDBFieldSetDefnTable>(&second);
    auto srcTypes = Make<CDBFileTypeTable>(&second);
    CDBJoinFieldSetFileTypeTable srcJoins(&second, srcDefs.get(), srcTypes.get());
    ASSERT_EQ(srcJoins.Create(), CDBS_SUCCESS);
    ASSERT_EQ(srcJoins.Open(0), CDBS_SUCCESS);
    // Rights comes first here, so an ID in this catalog stands for another definition than the
    // same ID in the target. Copying joins without translating their IDs would link the wrong
    // records.
    int64_t srcRights = AddDefn(*srcDefs, "Rights \"(c)\"", 5), srcCamera = AddDefn(*srcDefs, "CAMERA", 1);
    CDBFileTypeRec srcTiff;
    srcTiff.Name = L"Tiff";
    srcTiff.ExtensionList = L"tif";
    ASSERT_EQ(srcTypes->AddRecord(srcTiff), CDBS_SUCCESS);
    int64_t unused = 0;
    ASSERT_EQ(srcJoins.AddRecord(srcCamera, srcTiff.ID, &unused), CDBS_SUCCESS);  // exists here
    ASSERT_EQ(srcJoins.AddRecord(srcRights, srcTiff.ID, &unused), CDBS_SUCCESS);  // new

    // Definitions and file types are imported before the joins, because the join import needs the
    // ID maps these two calls leave behind.
    ASSERT_EQ(defs->ImportFrom(srcDefs.get(), 0, nullptr), CDBS_SUCCESS);
    EXPECT_EQ(defs->GetIDMap(), (std::map<int64_t, int64_t>{{srcRights, 3}, {srcCamera, camera}}));
    EXPECT_EQ(Names(*defs), (std::vector<std::string>{"Camera", "GPS", "Rights \"(c)\""}));
    ASSERT_EQ(types->ImportFrom(srcTypes.get(), 0, nullptr), CDBS_SUCCESS);
    ASSERT_EQ(joins.ImportFrom(&srcJoins, 0, nullptr), CDBS_SUCCESS);
    // Source join 1, CAMERA with Tiff, matches the existing j3 and adds nothing. Source join 2,
    // Rights with Tiff, is new and gets 4; the ID of the deleted j2 is not used again.
    EXPECT_EQ(joins.GetIDMap(), (std::map<int64_t, int64_t>{{1, j3}, {2, 4}}));
    int found = 0;
    int64_t merged = 0;
    // 3 is the ID that the imported Rights definition received in this catalog.
    ASSERT_EQ(joins.FindJoin(3, tiff.ID, &found, &merged), CDBS_SUCCESS);
    EXPECT_TRUE(found);
    EXPECT_EQ(merged, 4);
}

}  // namespace
}  // namespace
}  // namespace FieldSetTablesTest_cpp
