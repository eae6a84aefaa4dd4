// Field definitions and their joins, asset types and the full-text word tables, inside a
// catalog made by the connection, with a second connection where caches and locks matter.
#include <algorithm>
#include <map>
#include <set>
#include <thread>
#include <tuple>

#include "Catalog/connection/DBConnection.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/MiscRecords.h"
#include "Catalog/records/TypeRecords.h"
#include "Catalog/tables/DBAssetTypeTables.h"
#include "Catalog/tables/DBFTSTables.h"
#include "Catalog/tables/DBFieldDefnTables.h"
#include "Catalog/tables/DBFieldSetTables.h"
#include "Catalog/tables/DBTypeTables.h"
#include "Catalog/util/SimpleLower.h"
#include "SmallTablesTestUtil.h"

namespace FieldDefnAndWordTablesTest_cpp {
namespace {

using namespace cattest;

namespace {

// Tests field definitions, asset types, full-text words and the join tables between them in a real
// catalog on disk. SetUp creates the catalog, connects `conn` to it and takes the table manager
// from which the tests get their tables. Several tests open a further connection to the same
// folder, to see whether cached reads, batch locks and concurrent adds hold up between handles.
// Others disconnect first and let outside programs or worker threads use the files.
class CatalogTablesTest : public CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        wide = folder.wstring();
        // Only creates the catalog and is gone when SetUp returns; the tests work through `conn`.
        CDBConnection maker;
        ASSERT_EQ(maker.CreateCatalog(wide.c_str(), 0, 0), CDBS_SUCCESS);
        ASSERT_EQ(conn.Connect(wide.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
        m = conn.GetCore().GetTableManager();
    }
    CDBFieldSetFieldRec Field(const wchar_t* name, int32_t client = 0, int64_t list = 0) {
        CDBFieldSetFieldRec r;
        r.DisplayName = name;
        r.ClientID = client;
        r.LookupListID = list;
        r.DataType = 5;
        r.Size = 40;
        return r;
    }
    std::vector<int64_t> Ids(CDBIDVector& v) {
        std::vector<int64_t> out;
        for (int i = 0; i < v.GetCount(); ++i) out.push_back(v.GetAt(i));
        return out;
    }

    std::wstring wide;
    CDBConnection conn;
    // Borrowed from `conn`, so it is usable only while that is connected; a test that disconnects
    // must fetch it again after reconnecting.
    CDBTableManager* m = nullptr;
};

TEST_F(CatalogTablesTest, FieldDefinitions) {
    CDBFieldSetFieldTable* fields = m->GetFieldSetFieldTable();
    // a and b share client id 1007 so that the order of adding decides between them below; c has
    // client id 0.
    CDBFieldSetFieldRec a = Field(L"Custom Caption", 1007, 9003), b = Field(L"Custom Notes", 1007), c = Field(L"Plain");
    ASSERT_EQ(fields->AddRecord(a, 1), CDBS_SUCCESS);
    // With 1 the table makes the column name from the new id, padded to five digits: id 12 gives
    // COL00012.
    EXPECT_EQ(a.ColumnName, "COL" + std::string(5 - std::to_string(a.ID).size(), '0') + std::to_string(a.ID));
    b.ColumnName = "MYNOTES";
    // With 0 the given column name is kept.
    ASSERT_EQ(fields->AddRecord(b, 0), CDBS_SUCCESS);
    ASSERT_EQ(fields->AddRecord(c, 1), CDBS_SUCCESS);
    // The display name alone makes the duplicate; client id and list differ from the first record.
    CDBFieldSetFieldRec again = Field(L"Custom Caption");
    EXPECT_EQ(fields->AddRecord(again, 1), CDBS_DUPLICATE_KEY);

    CDBFieldSetFieldRec read;
    ASSERT_EQ(fields->GetFieldByName(L"Custom Notes", read), CDBS_SUCCESS);
    EXPECT_EQ(read.ID, b.ID);
    EXPECT_EQ(read.ColumnName, "MYNOTES");
    EXPECT_EQ(read.IsIndexed, kDBNo);  // 255 as stored
    // Names are matched with their case here, unlike the words of the full-text tables.
    EXPECT_EQ(fields->GetFieldByName(L"custom notes", read), CDBS_NOT_FOUND);

    // The first definition of a client id wins; client id 0 is passed over (the schema
    // of a new catalog has definitions of client id 0).
    std::map<int32_t, std::pair<int64_t, int32_t>> clients;
    std::vector<std::pair<int32_t, int64_t>> lists;
    ASSERT_EQ(fields->GetFieldIDsOrderByClientID(clients, lists), CDBS_SUCCESS);
    EXPECT_EQ(clients.count(0), 0u);
    // b has the same client id but was added later, so a's id is the one kept.
    EXPECT_EQ(clients[1007].first, a.ID);
    EXPECT_EQ(std::count(lists.begin(), lists.end(), std::pair<int32_t, int64_t>{1007, 9003}), 1);

    // A list in use only by deleted definitions is free.
    EXPECT_EQ(fields->IsLookupListInUse(9003), CDBS_IN_USE);
    ASSERT_EQ(fields->DeleteByID(a.ID), CDBS_SUCCESS);
    EXPECT_EQ(fields->IsLookupListInUse(9003), CDBS_SUCCESS);
    EXPECT_EQ(fields->GetFieldByID(a.ID, read), CDBS_NOT_FOUND);

    ASSERT_EQ(fields->SetRelID(b, c.ID), CDBS_SUCCESS);
    ASSERT_EQ(fields->GetFieldByID(b.ID, read), CDBS_SUCCESS);
    EXPECT_EQ(read.RelatedID, c.ID);
    CDBFieldSetFieldRec missing;
    // An id without a row: the setters report it and do not add a record.
    missing.ID = 99999;
    EXPECT_EQ(fields->SetClientID(missing, 4), CDBS_NOT_FOUND);
}

TEST_F(CatalogTablesTest, CachesSeeAnotherConnectionsEditsAndDeletes) {
    CDBFieldSetFieldTable* fields = m->GetFieldSetFieldTable();
    // A new catalog brings definitions of its own, so the test compares against this first count
    // and not a fixed number.
    CollectionClass<CDBFieldSetFieldRec> schema;
    ASSERT_EQ(fields->GetFieldList(schema), CDBS_SUCCESS);
    CDBFieldSetFieldRec a = Field(L"Custom Caption"), b = Field(L"Custom Notes");
    ASSERT_EQ(fields->AddRecord(a, 1), CDBS_SUCCESS);
    ASSERT_EQ(fields->AddRecord(b, 1), CDBS_SUCCESS);
    CollectionClass<CDBFieldSetFieldRec> list;
    // Reads everything before the other connection writes, so that the cache holds rows which are
    // about to go out of date.
    ASSERT_EQ(fields->GetFieldList(list), CDBS_SUCCESS);
    EXPECT_EQ(list.GetCount(), schema.GetCount() + 2);

    CDBConnection other;
    ASSERT_EQ(other.Connect(wide.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
    CDBTableManager* o = other.GetCore().GetTableManager();
    CDBFieldSetFieldRec edited;
    ASSERT_EQ(o->GetFieldSetFieldTable()->GetFieldByID(b.ID, edited), CDBS_SUCCESS);
    ASSERT_EQ(o->GetFieldSetFieldTable()->SetClientID(edited, 42), CDBS_SUCCESS);
    ASSERT_EQ(o->GetFieldSetFieldTable()->DeleteByID(a.ID), CDBS_SUCCESS);  // the count stays

    CDBFieldSetFieldRec read;
    // A deletion only marks the row and leaves it in the file, so a cache that compared row counts
    // alone would still answer with it.
    EXPECT_EQ(fields->GetFieldByID(a.ID, read), CDBS_NOT_FOUND);
    ASSERT_EQ(fields->GetFieldByID(b.ID, read), CDBS_SUCCESS);
    EXPECT_EQ(read.ClientID, 42);

    // The joins' cache likewise.
    CDBFieldSetDefnRec set;
    set.Name = "Basic";
    ASSERT_EQ(m->GetFieldSetDefnTable()->AddRecord(set), CDBS_SUCCESS);
    int64_t join = 0;
    ASSERT_EQ(m->GetJoinFieldDefnTable()->AddRecord(b.ID, set.ID, &join), CDBS_SUCCESS);
    CDBIDVector ids;
    // Loads the joins through this connection before the other one deletes one of them.
    ASSERT_EQ(m->GetJoinFieldDefnTable()->GetJoinIDsOfSet(set.ID, ids), CDBS_SUCCESS);
    EXPECT_EQ(Ids(ids), std::vector<int64_t>{join});
    ASSERT_EQ(o->GetJoinFieldDefnTable()->DeleteByID(join), CDBS_SUCCESS);
    // Emptied first, so that the check below sees only what the second read brings.
    ids.RemoveAll();
    ASSERT_EQ(m->GetJoinFieldDefnTable()->GetJoinIDsOfSet(set.ID, ids), CDBS_SUCCESS);
    EXPECT_TRUE(Ids(ids).empty());
}

TEST_F(CatalogTablesTest, FieldDefinitionJoins) {
    CDBFieldSetFieldTable* fields = m->GetFieldSetFieldTable();
    CDBJoinFieldDefnTable* joins = m->GetJoinFieldDefnTable();
    CDBFieldSetFieldRec a = Field(L"A"), b = Field(L"B");
    ASSERT_EQ(fields->AddRecord(a, 1), CDBS_SUCCESS);
    ASSERT_EQ(fields->AddRecord(b, 1), CDBS_SUCCESS);
    CDBFieldSetDefnRec set, empty;
    set.Name = "Set";
    empty.Name = "Empty";
    ASSERT_EQ(m->GetFieldSetDefnTable()->AddRecord(set), CDBS_SUCCESS);
    ASSERT_EQ(m->GetFieldSetDefnTable()->AddRecord(empty), CDBS_SUCCESS);

    int64_t first = 0, second = 0;
    ASSERT_EQ(joins->AddRecord(a.ID, set.ID, &first), CDBS_SUCCESS);
    // A field belongs to a set once. The id pointer may be null when the caller does not need the
    // new join's id.
    EXPECT_EQ(joins->AddRecord(a.ID, set.ID, nullptr), CDBS_ALREADY_EXISTS);
    // Both ends must exist: first the set is missing, then the field.
    EXPECT_EQ(joins->AddRecord(a.ID, 999, nullptr), CDBS_ID_NOT_FOUND);
    EXPECT_EQ(joins->AddRecord(999, set.ID, nullptr), CDBS_ID_NOT_FOUND);
    ASSERT_EQ(joins->DeleteByID(first), CDBS_SUCCESS);
    ASSERT_EQ(joins->AddRecord(a.ID, set.ID, &first), CDBS_SUCCESS);  // again after the delete
    ASSERT_EQ(joins->AddRecord(b.ID, set.ID, &second), CDBS_SUCCESS);

    CDBIDVector ids;
    // A set without joins is a success with no ids, not an error.
    EXPECT_EQ(joins->GetJoinIDsOfSet(empty.ID, ids), CDBS_SUCCESS);
    EXPECT_EQ(ids.GetCount(), 0);
    EXPECT_EQ(joins->GetJoinIDsOfField(b.ID, ids), CDBS_SUCCESS);
    EXPECT_EQ(Ids(ids), std::vector<int64_t>{second});

    // A missing definition leaves the others of the set.
    ASSERT_EQ(fields->DeleteByID(a.ID), CDBS_SUCCESS);
    CollectionClass<CDBFieldSetFieldRec> out;
    // The join still names the deleted definition a. Only the contents are checked here, not the
    // returned status, and b must come through.
    joins->GetFieldsOfSet(set.ID, out);
    EXPECT_EQ(out.GetCount(), 1);
    EXPECT_NE(out.Find(b.ID), nullptr);
}

TEST_F(CatalogTablesTest, AssetTypes) {
    CDBAssetTypeTable* types = m->GetAssetTypeTable();
    CDBJoinAssetTypeFileTypeTable* joins = m->GetJoinAssetTypeFileTypeTable();
    // A new catalog's first asset type holds its first file type.
    CollectionClass<CDBAssetTypeRec> list;
    ASSERT_EQ(types->GetList(list), CDBS_SUCCESS);
    // The exact count also means that a change to what a new catalog is filled with has to be
    // matched here.
    ASSERT_EQ(list.GetCount(), 1);
    CollectionClass<CDBFileTypeRec> fileTypes;
    ASSERT_EQ(joins->GetFileTypesOfAssetType(list.GetFirst()->ID, fileTypes), CDBS_SUCCESS);
    ASSERT_EQ(fileTypes.GetCount(), 1);
    EXPECT_EQ(fileTypes.GetFirst()->ID, 1);

    CDBAssetTypeRec media;
    media.Name = L"Media";
    ASSERT_EQ(types->AddRecord(media), CDBS_SUCCESS);
    // The file type comes first and the asset type second. File type 2 already exists in a new
    // catalog, while 99 does not.
    EXPECT_EQ(joins->AddRecord(2, media.ID, nullptr), CDBS_SUCCESS);
    EXPECT_EQ(joins->AddRecord(2, media.ID, nullptr), CDBS_ALREADY_EXISTS);
    EXPECT_EQ(joins->AddRecord(99, media.ID, nullptr), CDBS_ID_NOT_FOUND);
    int found = 0;
    const int64_t wanted[] = {5, media.ID};
    // One match in the list is enough, and file type 2 is joined to media. The answer is in
    // `found`; the status is CDBS_SUCCESS either way, as the next call shows with 0.
    ASSERT_EQ(joins->HasAnyAssetType(2, wanted, 2, &found), CDBS_SUCCESS);
    EXPECT_EQ(found, 1);
    ASSERT_EQ(joins->HasAnyAssetType(1, wanted, 2, &found), CDBS_SUCCESS);
    EXPECT_EQ(found, 0);

    // Copied before the edit, so it keeps the stamp of the add; once the row has changed, an edit
    // with that old stamp is refused.
    CDBAssetTypeRec stale = media;
    media.Description = L"Sound and video";
    ASSERT_EQ(types->EditRecord(media), CDBS_SUCCESS);
    EXPECT_EQ(types->EditRecord(stale), CDBS_RECORD_CHANGED);

    // A merged asset type whose name differs only in case takes the source's description.
    CDBConnectionCore source;
    ASSERT_EQ(source.SetPath((root / "other").wstring().c_str(), 1), CDBS_SUCCESS);
    ASSERT_EQ(source.CreateContext(CDBConnectionCore::kExclusive), CDBS_SUCCESS);
    CDBAssetTypeTable theirs(&source);
    ASSERT_EQ(theirs.Create(), CDBS_SUCCESS);
    ASSERT_EQ(theirs.Open(0), CDBS_SUCCESS);
    CDBAssetTypeRec upper;
    upper.Name = L"MEDIA";
    upper.Description = L"From the other catalog";
    ASSERT_EQ(theirs.AddRecord(upper), CDBS_SUCCESS);
    int64_t sourceId = 0, existingId = 0;
    // Gives back the ids on both sides: the source's record and the one here that matches it.
    ASSERT_EQ(types->FindImportMatch(&theirs, &found, &sourceId, &existingId), CDBS_SUCCESS);
    ASSERT_EQ(found, 1);
    EXPECT_EQ(existingId, media.ID);
    // The merge is told which row here to overwrite and gets the source table itself; sourceId is
    // not passed on.
    ASSERT_EQ(types->MergeImportedRecord(&theirs, existingId, 0), CDBS_SUCCESS);
    list.RemoveAll();
    ASSERT_EQ(types->GetList(list), CDBS_SUCCESS);
    // Replaces the "Sound and video" stored by the edit above, under the same id.
    EXPECT_EQ(list.Find(media.ID)->Description, L"From the other catalog");
}

TEST_F(CatalogTablesTest, WordsAndTheirJoins) {
    CDBFTSSearchWordTable* words = m->GetFTSSearchWordTable();
    CDBJoinAssetFTSSearchWordTable* joins = m->GetJoinAssetFTSSearchWordTable();
    CDBFTSSearchWordRec sunset;
    sunset.Word = L"Sunset";
    ASSERT_EQ(words->AddRecord(sunset), CDBS_SUCCESS);
    // Either spelling is refused as a new word and resolves to the row stored as "Sunset".
    for (const wchar_t* form : {L"SUNSET", L"sunset"}) {
        CDBFTSSearchWordRec again;
        again.Word = form;
        EXPECT_EQ(words->AddRecord(again), CDBS_ALREADY_EXISTS) << form;
        int64_t id = 0;
        EXPECT_EQ(words->GetSearchWordID(form, &id), CDBS_SUCCESS);
        EXPECT_EQ(id, sunset.ID);
    }
    // The folding has to cover Greek and accented letters, not just ASCII, or one word would get
    // several rows.
    EXPECT_EQ(FTSWordKey(L"ΣΟΦΙΑ ÉTÉ"), FTSWordKey(L"σοφια été"));
    EXPECT_EQ(catalog::SimpleLowerWide(L"ΣΟΦΙΑ"), L"σοφια");
    // Fifty letters are cut to forty, the width of the FTSWORD field, so longer words that agree
    // up to there would share a key.
    EXPECT_EQ(FTSWordKey(std::wstring(50, L'x')).size(), 40u);

    // Caption and notes hold one word: two joins, one asset.
    ASSERT_EQ(joins->AddJoinRecsByAssetID(5, {L"sunset", L"Beach", L"SUNSET"}, 15), CDBS_SUCCESS);
    ASSERT_EQ(joins->AddJoinRecsByAssetID(5, {L"sunset", L"Beach"}, 15), CDBS_SUCCESS);  // nothing new
    ASSERT_EQ(joins->AddJoinRecsByAssetID(5, {L"Sunset"}, 18), CDBS_SUCCESS);
    ASSERT_EQ(joins->AddJoinRecsByAssetID(6, {L"beach"}, 17), CDBS_SUCCESS);
    // 2 joins from the first call, none from the second, 1 for code 18 and 1 for asset 6. The
    // count includes deleted rows, so a join removed and written again would show up here as well.
    EXPECT_EQ(d4recCount(joins->GetData()), 4);
    CDBIDVector assets;
    ASSERT_EQ(joins->GetAssetsForWord(L"SUNSET", assets), CDBS_SUCCESS);
    EXPECT_EQ(Ids(assets), std::vector<int64_t>{5});
    // A word that is not stored is a success with no assets.
    ASSERT_EQ(joins->GetAssetsForWord(L"never", assets), CDBS_SUCCESS);
    EXPECT_TRUE(Ids(assets).empty());

    // A word still joined stays; removal by code.
    EXPECT_EQ(words->DeleteByID(sunset.ID), CDBS_IN_USE);
    // Only the join under code 18 goes; the one under 15 still ties asset 5 to the word.
    ASSERT_EQ(joins->RemoveJoinRecsByAssetID(5, {18}), CDBS_SUCCESS);
    ASSERT_EQ(joins->GetAssetsForWord(L"sunset", assets), CDBS_SUCCESS);
    EXPECT_EQ(Ids(assets), std::vector<int64_t>{5});
    // An empty list of codes removes all joins of the asset, whatever their code.
    ASSERT_EQ(joins->RemoveJoinRecsByAssetID(5, {}), CDBS_SUCCESS);
    ASSERT_EQ(joins->GetAssetsForWord(L"sunset", assets), CDBS_SUCCESS);
    EXPECT_TRUE(Ids(assets).empty());
    // With its last join gone the word can be deleted, which was refused above.
    EXPECT_EQ(words->DeleteByID(sunset.ID), CDBS_SUCCESS);
    CDBIDVector all;
    ASSERT_EQ(words->GetAllWordIDs(all), CDBS_SUCCESS);
    EXPECT_EQ(all.GetCount(), 1);  // "beach"
}

// A word's assets come from its rows read one by one while few are asked for, and from one
// read of all the rows once those add up to it; either way every handle's changes show at once.
TEST_F(CatalogTablesTest, AWordsAssetsFollowEveryHandlesChanges) {
    CDBJoinAssetFTSSearchWordTable* joins = m->GetJoinAssetFTSSearchWordTable();
    std::map<std::wstring, std::set<int64_t>> holders;  // the reference
    // Writes to the table and to the reference together. A failed assertion leaves only this
    // lambda, before the reference is changed.
    auto join = [&](CDBJoinAssetFTSSearchWordTable* table, int64_t asset, const std::wstring& word, int64_t code) {
        ASSERT_EQ(table->AddJoinRecsByAssetID(asset, {word}, code), CDBS_SUCCESS);
        holders[word].insert(asset);
    };
    constexpr int kWords = 40;
    auto wordOf = [](int k) { return L"w" + std::to_wstring(k % kWords); };
    for (int64_t asset = 1; asset <= 200; ++asset) {
        join(joins, asset, wordOf(int(asset)), 15);
        // Asset 1 gets w1 and w10, asset 5 gets w5 and w38. The two numbers differ by asset * 6 +
        // 3, which is odd and so never a multiple of 40: the words are always different, and each
        // of the 40 words ends up with 10 assets.
        join(joins, asset, wordOf(int(asset * 7 + 3)), 15);
        if (asset % 5 == 0) join(joins, asset, wordOf(int(asset)), 18);  // one word in two texts
    }
    auto check = [&](const char* after) {
        for (int k = 0; k <= kWords; ++k) {  // w40 is held by nobody
            // Asked three times: the first answers read the word's rows, the later ones come from
            // the read of all rows.
            for (int ask = 0; ask < 3; ++ask) {
                CDBIDVector found;
                // Asked with a capital W although stored in lower case, so each question also goes
                // through the folding.
                ASSERT_EQ(joins->GetAssetsForWord(L"W" + std::to_wstring(k), found), CDBS_SUCCESS);
                const std::vector<int64_t> ids = Ids(found);
                // A word missing from the reference gets an empty set here, so w40 expects no
                // assets until 501 joins it at the end.
                const std::set<int64_t>& expected = holders[L"w" + std::to_wstring(k)];
                // A set runs in ascending order without repeats, so the answer must be sorted and
                // name an asset once even when two texts hold the word.
                EXPECT_EQ(ids, std::vector<int64_t>(expected.begin(), expected.end()))
                    << "w" << k << " ask " << ask << " after " << after;
            }
        }
    };
    check("the fill");
    // Opened after the first check, when the first connection has already read all rows and has
    // something that can go stale.
    CDBConnection other;
    ASSERT_EQ(other.Connect(wide.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
    CDBJoinAssetFTSSearchWordTable* theirs = other.GetCore().GetTableManager()->GetJoinAssetFTSSearchWordTable();
    join(theirs, 500, L"w1", 15);
    check("another connection's join");
    // Takes asset 1 out of both its words, w1 and w10, so it is erased from every set of the
    // reference.
    ASSERT_EQ(theirs->RemoveJoinRecsByAssetID(1, {}), CDBS_SUCCESS);
    for (auto& [word, assets] : holders) assets.erase(1);
    check("another connection's removal");
    ASSERT_EQ(joins->RemoveJoinRecsByAssetID(5, {18}), CDBS_SUCCESS);  // w5 stays by its caption
    check("this connection's removal of one text");
    // w40 was asked for in each earlier check and found empty; that remembered answer must give
    // way too.
    join(joins, 501, L"w40", 17);
    check("this connection's join of a new word");
}

// Engine locks belong to each open file: a locked batch keeps the other connections of
// the same process out (1027), a batch without locks does not.
TEST_F(CatalogTablesTest, BatchLocksKeepPooledConnectionsOut) {
    CDBConnection other;
    ASSERT_EQ(other.Connect(wide.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
    // The word table as the other connection sees it, with its own open file and therefore its own
    // locks.
    CDBFTSSearchWordTable* theirs = other.GetCore().GetTableManager()->GetFTSSearchWordTable();
    struct Case {
        int flags;
        int expected;
    } cases[] = {{CDBConnectionCore::kBatchAssets, CDBS_LOCKED},
                 {CDBConnectionCore::kBatchAssets | CDBConnectionCore::kBatchNoLocks, CDBS_SUCCESS}};
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.flags);
        ASSERT_EQ(conn.StartOptimization(k.flags), CDBS_SUCCESS);
        CDBFTSSearchWordRec word;
        // Each round has a new word, word0 and then word1, so the second add cannot be refused as
        // already stored.
        word.Word = L"word" + std::to_wstring(n++);
        // An EXPECT and not an ASSERT, so that a wrong answer still lets the batch end below and
        // its locks go.
        EXPECT_EQ(theirs->AddRecord(word), k.expected);
        ASSERT_EQ(conn.EndOptimization(), CDBS_SUCCESS);
    }
}

TEST_F(CatalogTablesTest, OutsideReadersReadEveryTable) {
    // Closes this connection's files before other programs read them.
    conn.Disconnect();
    if (!ToolAvailable("/usr/bin/python3 -c 'import dbfread'")) GTEST_SKIP() << "python3-dbfread is missing";
    const std::map<std::string, std::string> expected = {
        {"FieldSetField",
         "COL_NAME C 10,DISP_NAME C 100,DATA_TYPE I 4,LUL_ID B 8,REL_ID B 8,FS_TABL_ID B 8,CLIENT_ID I 4,SIZE I 4,"
         "DECIMALS I 4,ATTRS I 4,IS_INDEXED I 4,IS_FULLTXT I 4,FLD_SET_ID B 8,TS T 8,"},
        {"JoinFieldDefn", "FLD_SET_ID B 8,FSD_ID B 8,ID B 8,TS T 8,"},
        {"AssetType", "NAME C 20,DESCR C 80,ASST_TP_ID B 8,TS T 8,"},
        {"JoinAssetTypeFileType", "FILE_TP_ID B 8,ASST_TP_ID B 8,ID B 8,TS T 8,"},
        {"FTSWordTable", "FTSWORD C 40,FTSWORD_ID B 8,TS T 8,"},
        {"JoinAssetFTSWordTable", "FTSWORD_ID B 8,ASSET_ID B 8,FLD_SET_ID B 8,JAFTS_ID B 8,TS T 8,"},
    };
    for (const auto& [table, fields] : expected) {
        SCOPED_TRACE(table);
        int status = 0;
        std::string out = DbfreadFields(File(table + ".dbf"), status);
        ASSERT_EQ(status, 0) << out;
        std::string joined;
        // One field per line becomes one string, with a comma after each: "NAME C 20" and "DESCR C
        // 80" give "NAME C 20,DESCR C 80,". That is why the expected texts end in a comma, and why
        // a changed field order fails as well.
        for (char ch : out) joined += ch == '\n' ? ',' : ch;
        EXPECT_EQ(joined, fields);
    }
    // Every table of a new catalog reads whole. dbfread takes the 'B' (double) fields of
    // Visual FoxPro tables for memo fields, so tables without memo fields need its leave.
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".dbf") continue;
        int status = 0;
        // list() makes dbfread go through every row and not just the header. Error output is
        // joined to the normal output, so a failure message shows the Python error.
        std::string out = RunCommand("/usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\n"
                                     "list(DBF(sys.argv[1], encoding='utf-8', ignore_missing_memofile=True))\" " +
                                         entry.path().string() + " 2>&1",
                                     status);
        EXPECT_EQ(status, 0) << entry.path() << out;
    }
    // The table checks above have already run by now; a missing tool leaves out only the index
    // checks.
    if (!ToolAvailable("command -v index_dump")) GTEST_SKIP() << "Perl XBase's index_dump is missing";
    std::string out;
    EXPECT_TRUE(IndexDumpFindsTag(File("FieldSetField.cdx"), "D_NAME_TAG", false, out)) << out;
    EXPECT_TRUE(IndexDumpFindsTag(File("JoinAssetFTSWordTable.cdx"), "JASWFSFTAG", false, out)) << out;
    EXPECT_TRUE(IndexDumpFindsTag(File("AssetType.cdx"), "ID_ND_TAG", true, out)) << out;
}

}  // namespace

namespace {

// Two threads, each with its own connection, add the same words and joins: every word is
// stored once and every join once.
TEST_F(CatalogTablesTest, TwoThreadsWithTwoConnectionsAddWordsOnce) {
    // Leaves the catalog to the two workers. `m` must not be used again until it is fetched anew
    // below.
    conn.Disconnect();
    auto work = [&](int offset) {
        // Made inside the thread, so no connection or table object is shared between the two.
        CDBConnection c;
        ASSERT_EQ(c.Connect(wide.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
        CDBJoinAssetFTSSearchWordTable* joins = c.GetCore().GetTableManager()->GetJoinAssetFTSSearchWordTable();
        for (int64_t asset = 1; asset <= 15; ++asset) {
            std::vector<std::wstring> words;
            // For asset 1 the first thread adds w1 to w4 and the second w2 to w5, so three of the
            // four words collide on every asset. The remainder keeps the names to w0 to w11.
            for (int w = 0; w < 4; ++w) words.push_back(L"w" + std::to_wstring((asset + w + offset) % 12));
            int result = joins->AddJoinRecsByAssetID(asset, words, 15);
            // A thread may find the table locked by the other. Each word comes up for at least
            // four assets per thread, so one refused call need not lose it.
            EXPECT_TRUE(result == CDBS_SUCCESS || result == CDBS_LOCKED) << result;
        }
    };
    std::thread first(work, 0), second(work, 1);
    // Both must have finished before the main connection opens the catalog and counts.
    first.join();
    second.join();
    ASSERT_EQ(conn.Connect(wide.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
    m = conn.GetCore().GetTableManager();
    CDBIDVector ids;
    ASSERT_EQ(m->GetFTSSearchWordTable()->GetAllWordIDs(ids), CDBS_SUCCESS);
    // Twelve names in all; a word stored by both threads would make the count higher.
    EXPECT_EQ(ids.GetCount(), 12);
    DATA4* data = m->GetJoinAssetFTSSearchWordTable()->GetData();
    std::set<std::tuple<int64_t, int64_t, int64_t>> keys;
    // d4top and d4skip give 0 while they stand on a record; the end of the file gives another
    // value and ends the loop.
    for (int r = d4top(data); r == 0; r = d4skip(data, 1)) {
        auto* t = m->GetJoinAssetFTSSearchWordTable();
        // The insert reports false when the same asset, word and code were already seen, so a join
        // stored twice fails here.
        EXPECT_TRUE(keys.insert({t->GetInt64Field("ASSET_ID"), t->GetInt64Field("FTSWORD_ID"),
                                 t->GetInt64Field("FLD_SET_ID")})
                        .second);
    }
}

}  // namespace
}  // namespace
}  // namespace FieldDefnAndWordTablesTest_cpp
