// The category, thumbnail and date, field-set, lookup-list, file-type, sync-device and
// activity interfaces: one table of cases each, the read-only refusal of every changing
// method, and outside readers over the catalogs the tests leave.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "Catalog/records/ActivityRecords.h"
#include "Catalog/tables/DBFieldDefnTables.h"
#include "Catalog/tables/DBLookupTables.h"
#include "Catalog/tables/DBThumbTable.h"
#include "ServiceTestUtil.h"
#include "SmallTablesTestUtil.h"

namespace SmallServicesTest_cpp {
namespace {

using namespace cattest;

namespace {

// Adds nothing to the fixture; it only gives these tests their own suite name. A typical test
// builds a few records with the fixture's helpers, drives one interface through its success and
// refusal codes, then checks the effect through a second route such as a list, a count, the table
// itself or the files on disk. Tests that need another mode call Reopen and fetch the interface
// again from db. Output variables often start at an impossible value, so that an expected 0 must
// have been written by the call.
class SmallServicesTest : public ServiceTest {};

// The tree under Places is Europe with its child Paris, and beside Europe a childless Leaf. People
// is a separate root with only its top category.
TEST_F(SmallServicesTest, Categories) {
    CDBCategoryInterface* c = db->GetCategoryInterface();
    int64_t placesRoot = 0, peopleRoot = 0;
    int64_t places = AddCategoryRoot(L"Places", &placesRoot);
    // Adding the root and its top category shows as category changes only, without the assignment
    // bit.
    EXPECT_EQ(Notified(), 0x10);
    int64_t people = AddCategoryRoot(L"People", &peopleRoot);
    int64_t europe = AddCategory(placesRoot, places, L"Europe");
    int64_t paris = AddCategory(placesRoot, europe, L"Paris");
    int64_t leaf = AddCategory(placesRoot, places, L"Leaf");

    CDBCategoryRootRec bare;
    bare.Name = L"Bare";
    // Starts at -1, so the 0 expected below is written by the call: with the last argument 0 no
    // top category is made.
    int64_t top = -1;
    EXPECT_EQ(c->AddCategoryRoot(&bare, &top, 0), CDBS_SUCCESS);
    EXPECT_EQ(top, 0);

    // Clears what the builders raised, so the next check sees the refused deletion alone.
    Notified();
    // Europe still has Paris below it, so an unforced deletion is refused, and a refusal must
    // raise no notification.
    EXPECT_EQ(c->DeleteCategory(europe, 0), CDBS_IN_USE);
    EXPECT_EQ(Notified(), 0);
    EXPECT_EQ(c->DeleteCategory(leaf, 0), CDBS_SUCCESS);
    // 0x30 is 0x10 for the category and 0x20 for assignments; the second bit is raised even though
    // Leaf held no assets.
    EXPECT_EQ(Notified(), 0x30);
    // The target root must be named: 0 is not taken as the current root.
    EXPECT_EQ(c->MoveCategoryTree(europe, 0, places, 0), CDBS_INVALID_ARGUMENT);
    EXPECT_EQ(c->MoveCategoryTree(europe, placesRoot, paris, 0), CDBS_INVALID_ARGUMENT);  // into its own subtree

    // A top category moved into another tree takes its root record with it.
    EXPECT_EQ(c->MoveCategoryTree(people, placesRoot, places, 0), CDBS_SUCCESS);
    CollectionClass<CDBCategoryRootRec> roots;
    // The moved category lives on in the Places tree, but its former root must no longer be
    // listed.
    ASSERT_EQ(c->GetCategoryRootList(&roots), CDBS_SUCCESS);
    EXPECT_EQ(roots.Find(peopleRoot), nullptr);

    // Assignments: A holds two of three assets, B all three.
    int64_t rootId = 0;
    int64_t folderTop = AddRoot(L"Disk", &rootId);
    int64_t ids[3] = {AddAsset(folderTop, L"1.jpg"), AddAsset(folderTop, L"2.jpg"), AddAsset(folderTop, L"3.jpg")};
    Notified();
    // The count of 2 takes only the first two ids, which leaves Europe partly assigned for the
    // status check below.
    ASSERT_EQ(c->AddAssetsToCategory(europe, ids, 2), CDBS_SUCCESS);
    EXPECT_EQ(Notified(), 0x20);
    ASSERT_EQ(c->AddAssetsToCategory(paris, ids, 3), CDBS_SUCCESS);
    // Gives one assignment an order other than 0, so the copy made below can be told from its
    // source.
    ASSERT_EQ(c->SetSortOrder(paris, ids[1], 9), CDBS_SUCCESS);
    std::map<int64_t, int> status;
    ASSERT_EQ(c->GetCategoryStatusList(0, 0, 3, ids, &status), CDBS_SUCCESS);
    // Of the three assets asked about, Europe holds two and gets 1 for some; Paris holds three and
    // gets 2 for all. Comparing the whole map also proves that categories holding none of them are
    // left out.
    EXPECT_EQ(status, (std::map<int64_t, int>{{europe, 1}, {paris, 2}}));

    // A copy takes names and assignments, not sort orders; the source stays.
    int64_t copy = 0;
    ASSERT_EQ(c->CopyCategoryTree(europe, placesRoot, places, 0, &copy), CDBS_SUCCESS);
    CDBCategoryTree tree;
    ASSERT_EQ(c->GetCategoryTree(0, copy, 0, &tree), CDBS_SUCCESS);
    // The copied Europe and the copied Paris; the count includes the top of the copied tree.
    ASSERT_EQ(tree.GetCount(), 2);
    int64_t parisCopy = 0;
    // The copy has new ids, so Paris is found again by its name.
    for (CDBCategoryRec* r = tree.GetFirst(); r; r = tree.GetNext())
        if (r->Name == L"Paris") parisCopy = r->ID;
    int32_t order = -1;
    EXPECT_EQ(c->GetSortOrder(parisCopy, ids[1], &order), CDBS_SUCCESS);
    // The source assignment has order 9, so 0 shows that the order was not carried over.
    EXPECT_EQ(order, 0);
    CDBCategoryRec source;
    EXPECT_EQ(c->GetCategoryInfo(europe, &source), CDBS_SUCCESS);

    // A source of 0 is refused as an argument; the same call is repeated below on a read-only
    // catalog.
    EXPECT_EQ(c->MergeCategories(0, paris), CDBS_INVALID_ARGUMENT);
    // A merge assigns the source's assets to the target as well; the source keeps them.
    int64_t target = AddCategory(placesRoot, places, L"Target");
    ASSERT_EQ(c->MergeCategories(europe, target), CDBS_SUCCESS);
    // Entries left from the earlier call must not be able to satisfy the checks below.
    status.clear();
    // Only the first two assets are asked about now. Europe holds both, so its status is 2, where
    // the earlier question about three assets gave 1.
    ASSERT_EQ(c->GetCategoryStatusList(0, 0, 2, ids, &status), CDBS_SUCCESS);
    EXPECT_EQ(status[target], 2);
    EXPECT_EQ(status[europe], 2);
    Reopen(CDBConnectionCore::kReadOnly);
    // Arguments are checked before the mode: a source of 0 is still an invalid argument on a
    // read-only catalog, and only a well-formed merge gets the read-only code.
    EXPECT_EQ(db->GetCategoryInterface()->MergeCategories(0, paris), CDBS_INVALID_ARGUMENT);
    EXPECT_EQ(db->GetCategoryInterface()->MergeCategories(europe, paris), CDBS_READ_ONLY);
}

// Thumbnails are keyed by definition and asset, date records by their date. For both, the set or
// update call has to find an existing row by that key rather than by the record's id.
TEST_F(SmallServicesTest, ThumbnailsAndDates) {
    CDBThumbnailInterface* t = db->GetThumbnailInterface();
    int64_t rootId = 0;
    int64_t top = AddRoot(L"Disk", &rootId);
    int64_t sub = AddFolder(rootId, top, L"Sub");
    int64_t asset = AddAsset(top, L"a.jpg");
    // Sub therefore holds no real asset, which the folder checks further down rely on.
    AddAsset(sub, L"Inner", 1);  // a folder entry only

    CDBThumbnailRec rec;
    rec.ThumbDefnID = 1;
    rec.AssetID = asset;
    rec.SetData("one", 3);
    ASSERT_EQ(t->SetThumbnailInfo(&rec), CDBS_SUCCESS);
    // With the id cleared the record looks new, so the existing thumbnail can be found only by its
    // definition and asset.
    rec.ID = 0;
    rec.SetData("second", 6);
    ASSERT_EQ(t->SetThumbnailInfo(&rec), CDBS_SUCCESS);
    int64_t live = 0, all = 0;
    EXPECT_EQ(t->GetThumbnailCount(&live, 0), CDBS_SUCCESS);
    EXPECT_EQ(live, 1);  // updated, never a second
    CDBThumbnailRec read;
    ASSERT_EQ(t->GetThumbnailInfo(1, asset, &read), CDBS_SUCCESS);
    // The six bytes of "second" replaced the three of "one".
    EXPECT_EQ(read.GetDataSize(), 6u);

    // Takes the id from the record just read, because rec's own id was cleared before the second
    // write.
    ASSERT_EQ(t->DeleteThumbnail(1, read.ID), CDBS_SUCCESS);
    EXPECT_EQ(t->GetThumbnailCount(&live, 0), CDBS_SUCCESS);
    // The last argument 1 counts deleted rows too. After the deletion the live count is 0 while
    // the full count is still 1, so the row is marked and not yet removed.
    EXPECT_EQ(t->GetThumbnailCount(&all, 1), CDBS_SUCCESS);
    EXPECT_EQ(live, 0);
    EXPECT_EQ(all, 1);

    // The buffer really has 70000 records, so the refusal below is about the requested number and
    // not about a short buffer.
    std::vector<CDBThumbnailRec> batch(70000);
    EXPECT_EQ(t->GetThumbnailBatch(1, batch.data(), 70000), CDBS_INVALID_ARGUMENT);
    // Succeeds although the only thumbnail was just deleted: finding nothing to return is not an
    // error.
    EXPECT_EQ(t->GetThumbnailBatch(1, batch.data(), 2), CDBS_SUCCESS);
    // No thumbnail table exists for definition 77, and that has its own code, distinct from an
    // empty result.
    EXPECT_EQ(t->GetThumbnailBatch(77, batch.data(), 2), CDBS_TABLE_UNAVAILABLE);

    // Starts at -1 so that 0 is an answer and not a leftover.
    int exists = -1;
    EXPECT_EQ(t->DoAnyThumbnailsExistInFolder(sub, 1, &exists), CDBS_SUCCESS);
    EXPECT_EQ(exists, 0);
    // Deleting where there is nothing to delete counts as success.
    EXPECT_EQ(t->DeleteThumbnailsInFolder(sub, 1), CDBS_SUCCESS);

    CDBDateInfoRec day;
    // Zeroed first, so the time of day is midnight and only the date matters.
    SYSTEMTIME st{};
    st.wYear = 2024;
    st.wMonth = 5;
    st.wDay = 17;
    day.Date = CDBDate(st);
    day.Description = L"Trip";
    // The last argument decides what happens when the date has no record: 0 only updates and
    // reports not found, 1 adds it. The third call uses 0 again and succeeds because the record
    // now exists.
    EXPECT_EQ(t->UpdateDateInfoByDate(&day, 0), CDBS_NOT_FOUND);
    EXPECT_EQ(t->UpdateDateInfoByDate(&day, 1), CDBS_SUCCESS);
    day.Description = L"Trip, day 1";
    EXPECT_EQ(t->UpdateDateInfoByDate(&day, 0), CDBS_SUCCESS);
    CDBDateInfoRec back;
    // The lookup goes by the date's file time, so it also proves that the update kept the key and
    // changed the text.
    ASSERT_EQ(t->GetDateInfoByDate(day.Date.GetFileTime(), &back), CDBS_SUCCESS);
    EXPECT_EQ(back.Description, L"Trip, day 1");

    Reopen(CDBConnectionCore::kReadOnly);
    // Taken after the reopen, so whatever opening the catalog does to its files is not blamed on
    // the refused call.
    auto files = CatalogFiles();
    rec.ID = 0;
    EXPECT_EQ(db->GetThumbnailInterface()->SetThumbnailInfo(&rec), CDBS_READ_ONLY);
    EXPECT_EQ(CatalogFiles(), files);
}

// Builds a string field definition that is not yet stored. AddFieldSetFields later fills in its ID
// and ColumnName, which is why the tests keep the record and read both from it.
CDBFieldSetFieldRec TextField(const wchar_t* name, int32_t size, DBTriState indexed) {
    CDBFieldSetFieldRec d;
    d.DisplayName = name;
    d.DataType = kDBFieldString;
    d.Size = size;
    d.IsIndexed = indexed;
    return d;
}

TEST_F(SmallServicesTest, FieldSetWidthsAndModes) {
    // Adding or deleting fields changes the asset table's columns, which needs the catalog
    // exclusively. SetUp left it open in shared mode.
    Reopen(CDBConnectionCore::kExclusive);
    CDBFieldSetInterface* fs = db->GetFieldSetInterface();
    CollectionClass<CDBFieldSetFieldRec> before;
    // A new catalog may already have definitions, so the count is compared with this start and not
    // with a fixed number.
    ASSERT_EQ(fs->GetFieldSetFieldList(0, &before), CDBS_SUCCESS);
    // Both limits are tested from each side: an indexed text field may be 120 wide but not 121, an
    // unindexed one 127 but not 128.
    struct Case {
        int32_t size;
        DBTriState indexed;
        int code;
    } cases[] = {
        {121, kDBYes, CDBS_FIELD_TOO_WIDE}, {120, kDBYes, CDBS_SUCCESS},
        {127, kDBNo, CDBS_SUCCESS},         {128, kDBNo, CDBS_FIELD_TOO_WIDE},
    };
    int added = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // Each width gets its own name, so no case can be refused as a duplicate of an earlier
        // one.
        std::wstring name = L"Text " + std::to_wstring(c.size);
        CDBFieldSetFieldRec d = TextField(name.c_str(), c.size, c.indexed);
        EXPECT_EQ(fs->AddFieldSetFields(&d, 1, nullptr, 0), c.code);
        if (c.code == CDBS_SUCCESS) {
            ++added;
            // The definition alone is not enough: the asset table must have gained the column
            // named in the filled-in record.
            EXPECT_NE(Tables().GetAssetTable()->GetField(d.ColumnName.c_str()), nullptr);
        }
    }
    CollectionClass<CDBFieldSetFieldRec> after;
    ASSERT_EQ(fs->GetFieldSetFieldList(0, &after), CDBS_SUCCESS);
    // Two of the four cases succeed, so the list grows by two; a refused field must leave no
    // definition behind.
    EXPECT_EQ(after.GetCount(), before.GetCount() + added);

    // A date-and-time field owns its related field: deleting it deletes both.
    CDBFieldSetFieldRec when;
    when.DisplayName = L"Shot";
    when.DataType = kDBFieldDateTime;
    CDBFieldSetFieldRec zone = TextField(L"Shot zone", 20, kDBNo);
    CDBFieldSetInterface::FieldPair pair{0, &when, &zone};
    // Paired fields travel in the second array, so the list of single fields is null with a count
    // of 0.
    ASSERT_EQ(fs->AddFieldSetFields(nullptr, 0, &pair, 1), CDBS_SUCCESS);
    // Only the date field's id is passed; the zone field has to go with it.
    ASSERT_EQ(fs->DeleteFieldSetFields(&when.ID, 1), CDBS_SUCCESS);
    CDBFieldSetFieldRec gone;
    EXPECT_EQ(fs->GetFieldSetFieldInfo(when.ID, &gone), CDBS_NOT_FOUND);
    EXPECT_EQ(fs->GetFieldSetFieldInfo(zone.ID, &gone), CDBS_NOT_FOUND);
    // The related field's column must leave the asset table as well, not just its definition.
    EXPECT_EQ(Tables().GetAssetTable()->GetField(zone.ColumnName.c_str()), nullptr);

    // A forced set deletion takes its joins, never the definitions.
    CDBFieldSetDefnRec set;
    set.Name = "Mine";
    ASSERT_EQ(fs->AddFieldSetDefn(&set), CDBS_SUCCESS);
    CDBFieldSetFieldRec kept = TextField(L"Kept", 10, kDBNo);
    ASSERT_EQ(fs->AddFieldSetFields(&kept, 1, nullptr, 0), CDBS_SUCCESS);
    int64_t join = 0;
    // This join is what makes the unforced deletion below fail.
    ASSERT_EQ(fs->AddFieldToFieldDefn(kept.ID, set.ID, &join), CDBS_SUCCESS);
    // The last argument 0 refuses while the set still has joined fields; 1 deletes the set in
    // spite of them.
    EXPECT_EQ(fs->DeleteFieldSetDefn(set.ID, 0), CDBS_IN_USE);
    EXPECT_EQ(fs->DeleteFieldSetDefn(set.ID, 1), CDBS_SUCCESS);
    EXPECT_EQ(fs->GetFieldSetFieldInfo(kept.ID, &gone), CDBS_SUCCESS);

    // Structure changes check for exclusive mode first, so a read-only catalog gives the same code
    // here as a shared one and not the read-only code.
    for (int mode : {CDBConnectionCore::kReadOnly, CDBConnectionCore::kShared}) {
        Reopen(mode);
        CDBFieldSetFieldRec d = TextField(L"Later", 10, kDBNo);
        EXPECT_EQ(db->GetFieldSetInterface()->AddFieldSetFields(&d, 1, nullptr, 0), CDBS_NEEDS_EXCLUSIVE);
        // The field still exists, so the refusal comes from the mode and not from an unknown id.
        EXPECT_EQ(db->GetFieldSetInterface()->DeleteFieldSetFields(&kept.ID, 1), CDBS_NEEDS_EXCLUSIVE);
    }
    // Lets go of the catalog before the upgrade connection opens it.
    db.reset();
    CDBConnection upgrade;
    ASSERT_EQ(upgrade.Connect(wide.c_str(), CDBConnectionCore::kUpgrade), CDBS_SUCCESS);
    CDBFieldSetFieldRec d = TextField(L"Later", 10, kDBNo);
    // Upgrade mode does not count as exclusive either.
    EXPECT_EQ(upgrade.GetFieldSetInterface()->AddFieldSetFields(&d, 1, nullptr, 0), CDBS_NEEDS_EXCLUSIVE);
}

// A structure change that fails part-way (the file-size limit stops the rebuilt table)
// leaves every definition, join, value row and column as before.
TEST_F(SmallServicesTest, FieldChangesThatFailLeaveEverythingAsBefore) {
    Reopen(CDBConnectionCore::kExclusive);
    CDBFieldSetDefnRec set;
    set.Name = "Mine";
    ASSERT_EQ(db->GetFieldSetInterface()->AddFieldSetDefn(&set), CDBS_SUCCESS);
    CDBFieldSetFieldRec kept = TextField(L"Kept", 10, kDBNo);
    ASSERT_EQ(db->GetFieldSetInterface()->AddFieldSetFields(&kept, 1, nullptr, 0), CDBS_SUCCESS);
    int64_t join = 0;
    ASSERT_EQ(db->GetFieldSetInterface()->AddFieldToFieldDefn(kept.ID, set.ID, &join), CDBS_SUCCESS);
    int64_t rootId = 0;
    int64_t top = AddRoot(L"Disk", &rootId);
    // The rows give the asset table enough size that a limit of half its length stops a rebuild
    // well before the end.
    for (int i = 0; i < 200; ++i) AddAsset(top, (L"a" + std::to_wstring(i) + L".jpg").c_str());
    // Closed before the size is read and before the fork, so the child inherits no open connection
    // and can open the catalog exclusively.
    db.reset();
    // Below the asset table's size: its rebuild cannot be written.
    const rlim_t limit = fs::file_size(folder / "Asset.dbf") / 2;

    // Both rounds use the same catalog, so the second also shows that the failed addition left it
    // fit for further work.
    for (bool adding : {true, false}) {
        SCOPED_TRACE(adding);
        // The size limit and the signal setting apply to a whole process, so the change runs in a
        // child and the test process keeps its own. The child leaves with _exit, which skips
        // destructors and the test framework's exit handling.
        pid_t pid = ::fork();
        if (pid == 0) {
            // By default this signal kills the process at the limit. Ignored, the write fails with
            // an error instead, which the catalog code can see and undo.
            std::signal(SIGXFSZ, SIG_IGN);
            CDBConnection c;
            // Connects before the limit is set, so opening is not affected by it. Exit code 2
            // keeps a failed connect apart from a failed change, which is 1.
            if (c.Connect(wide.c_str(), CDBConnectionCore::kExclusive) != CDBS_SUCCESS) ::_exit(2);
            rlimit lim{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &lim);
            int result;
            if (adding) {
                // An indexed width of 120 is accepted under normal conditions, as the width test
                // shows, so only the size limit can make this fail.
                CDBFieldSetFieldRec d = TextField(L"Wide", 120, kDBYes);
                result = c.GetFieldSetInterface()->AddFieldSetFields(&d, 1, nullptr, 0);
            } else {
                // Deleting a field also needs the table rebuilt, so it meets the same limit.
                result = c.GetFieldSetInterface()->DeleteFieldSetFields(&kept.ID, 1);
            }
            ::_exit(result == CDBS_SUCCESS ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child killed by a signal would have reported nothing; it must have ended by itself.
        ASSERT_TRUE(WIFEXITED(status));
        // 1 means the change returned an error; 0 would mean it went through under the limit, 2
        // that the child could not connect.
        EXPECT_EQ(WEXITSTATUS(status), 1);
        // Opening again is part of the check: the files left by the failed change must still form
        // a usable catalog.
        Reopen(CDBConnectionCore::kExclusive);
        CDBFieldSetFieldRec still;
        EXPECT_EQ(db->GetFieldSetInterface()->GetFieldSetFieldInfo(kept.ID, &still), CDBS_SUCCESS);
        EXPECT_NE(Tables().GetAssetTable()->GetField(kept.ColumnName.c_str()), nullptr);
        CollectionClass<CDBFieldSetFieldRec> ofSet;
        EXPECT_EQ(db->GetFieldSetInterface()->GetFieldSetFieldList(set.ID, &ofSet), CDBS_SUCCESS);
        // The join between the set and its field survived along with the definition and the
        // column.
        EXPECT_EQ(ofSet.GetCount(), 1);
        // Hides the fixture's path of the same name inside this block; Reopen still uses the
        // member.
        CDBFieldSetFieldRec wide;
        // Holds in both rounds: the first must have undone the addition, and the second does not
        // attempt it.
        EXPECT_EQ(db->GetFieldSetInterface()->GetFieldSetFieldInfo(L"Wide", &wide), CDBS_NOT_FOUND);
        // The next round's child needs the catalog to itself.
        db.reset();
    }
}

// Two lists are compared: one whose keys the caller supplies, and one that makes its own. Value
// rows then tie an asset's field to a list item.
TEST_F(SmallServicesTest, LookupLists) {
    CDBLookupListInterface* l = db->GetLookupListInterface();
    CDBLookupListRec manual, generated;
    manual.Name = L"Manual";
    generated.Name = L"Generated";
    generated.IsKeyAutomatic = kDBYes;
    ASSERT_EQ(l->AddLookupList(&manual), CDBS_SUCCESS);
    ASSERT_EQ(l->AddLookupList(&generated), CDBS_SUCCESS);

    CDBLookupListItemRec a, b, g;
    // Same list and same key but different values, so the refusal of the second item rests on the
    // key alone.
    a.ListID = b.ListID = manual.ID;
    a.Key = b.Key = "K1";
    a.Value = L"one";
    b.Value = L"two";
    ASSERT_EQ(l->AddLookupListItem(&a), CDBS_SUCCESS);
    EXPECT_EQ(l->AddLookupListItem(&b), CDBS_ALREADY_EXISTS);
    g.ListID = generated.ID;
    // The list generates its keys, so this text is not used; the item is found below under its own
    // id written as a number.
    g.Key = "ignored";
    g.Value = L"auto";
    ASSERT_EQ(l->AddLookupListItem(&g), CDBS_SUCCESS);
    int64_t found = 0;
    EXPECT_EQ(l->GetLookupListItemIDByKey(generated.ID, std::to_wstring(g.ID).c_str(), &found), CDBS_SUCCESS);
    EXPECT_EQ(found, g.ID);
    // Keys are unique only within a list, so a lookup without one is refused even though K1
    // exists.
    EXPECT_EQ(l->GetLookupListItemIDByKey(0, L"K1", &found), CDBS_INVALID_ARGUMENT);

    int64_t rootId = 0;
    CDBLookupValueItemRec v;
    v.AssetID = AddAsset(AddRoot(L"Disk", &rootId), L"a.jpg");
    // The row queries below use this same field number.
    v.FieldID = 6;
    v.ItemID = a.ID;
    ASSERT_EQ(l->AddLookupValueItem(&v), CDBS_SUCCESS);
    CDBLookupValueItemRec again = v;
    // A repeated value is accepted but must not add a row, unlike a repeated item key, which is
    // refused. The cleared id makes the record look new.
    again.ID = 0;
    ASSERT_EQ(l->AddLookupValueItem(&again), CDBS_SUCCESS);
    CDBIDVector rows;
    ASSERT_EQ(Tables().GetLookupValueItemTable()->GetRowIDsOfField(6, rows), CDBS_SUCCESS);
    EXPECT_EQ(rows.GetCount(), 1);

    // The list still has an item. Once that is deleted, the same call succeeds at the end of the
    // test.
    EXPECT_EQ(l->DeleteLookupList(manual.ID), CDBS_IN_USE);
    // An item can be deleted while a value row uses it, and the row goes too.
    ASSERT_EQ(l->DeleteLookupListItem(a.ID), CDBS_SUCCESS);
    // Emptied so that the row id from the first query cannot be counted again.
    rows.RemoveAll();
    ASSERT_EQ(Tables().GetLookupValueItemTable()->GetRowIDsOfField(6, rows), CDBS_SUCCESS);
    EXPECT_EQ(rows.GetCount(), 0);  // no value names a deleted item
    EXPECT_EQ(l->DeleteLookupList(manual.ID), CDBS_SUCCESS);
}

TEST_F(SmallServicesTest, FileTypes) {
    CDBFileTypeInterface* f = db->GetFileTypeInterface();
    CDBAssetTypeRec type;
    type.Name = L"Photo";
    ASSERT_EQ(f->AddAssetType(&type), CDBS_SUCCESS);
    // The type that an asset will use further down; the other two stay without assets.
    int64_t used = FileType();
    CDBFileTypeRec png, tif;
    png.Name = L"PNG";
    tif.Name = L"TIFF";
    ASSERT_EQ(f->AddFileType(&png), CDBS_SUCCESS);
    ASSERT_EQ(f->AddFileType(&tif), CDBS_SUCCESS);
    for (int64_t id : {used, png.ID, tif.ID}) ASSERT_EQ(f->AddFileTypeToAssetType(id, type.ID), CDBS_SUCCESS);
    EXPECT_EQ(f->AddFileTypeToAssetType(png.ID, type.ID), CDBS_SUCCESS);  // twice: one row
    // The file type must exist before it can be joined.
    EXPECT_EQ(f->AddFileTypeToAssetType(9999, type.ID), CDBS_NOT_FOUND);
    CollectionClass<CDBFileTypeRec> joined;
    ASSERT_EQ(f->GetFileTypeListForAssetType(type.ID, &joined), CDBS_SUCCESS);
    // Four joins succeeded, but the repeated one for PNG added no row.
    EXPECT_EQ(joined.GetCount(), 3);

    int64_t rootId = 0;
    AddAsset(AddRoot(L"Disk", &rootId), L"a.jpg");
    // An asset has this type, so it cannot be deleted; the list read below confirms that the
    // refusal changed nothing.
    EXPECT_EQ(f->DeleteFileType(used), CDBS_IN_USE);
    CollectionClass<CDBFileTypeRec> types;
    ASSERT_EQ(f->GetFileTypeList(&types, nullptr), CDBS_SUCCESS);
    EXPECT_NE(types.Find(used), nullptr);

    // Joined file types do not hold an asset type back: the deletion removes the joins and leaves
    // the file types in place.
    EXPECT_EQ(f->DeleteAssetType(type.ID), CDBS_SUCCESS);
    CollectionClass<CDBFileTypeRec> left;
    // Asking for a deleted asset type's file types is a success with an empty list, not an error.
    ASSERT_EQ(f->GetFileTypeListForAssetType(type.ID, &left), CDBS_SUCCESS);
    EXPECT_EQ(left.GetCount(), 0);
    CollectionClass<CDBFileTypeRec> stillThere;
    ASSERT_EQ(f->GetFileTypeList(&stillThere, nullptr), CDBS_SUCCESS);
    EXPECT_TRUE(stillThere.Find(png.ID) && stillThere.Find(tif.ID));
    // No asset uses PNG and its join went with the asset type, so nothing keeps it.
    EXPECT_EQ(f->DeleteFileType(png.ID), CDBS_SUCCESS);

    Reopen(CDBConnectionCore::kReadOnly);
    // This type is still in use, yet the answer is the read-only code, so the mode is checked
    // before the use.
    EXPECT_EQ(db->GetFileTypeInterface()->DeleteFileType(used), CDBS_READ_ONLY);
}

// Devices and activities both reach assets through join records, and deleting either one takes its
// joins along instead of being refused.
TEST_F(SmallServicesTest, SyncDevicesAndActivities) {
    CDBSyncDeviceInterface* s = db->GetSyncDeviceInterface();
    CDBActivityInterface* a = db->GetActivityInterface();
    int64_t rootId = 0;
    int64_t asset = AddAsset(AddRoot(L"Disk", &rootId), L"a.jpg");

    CDBSyncDeviceRec lone, phone;
    lone.Name = L"Lone";
    phone.Name = L"Phone";
    ASSERT_EQ(s->AddSyncDevice(&lone), CDBS_SUCCESS);
    ASSERT_EQ(s->AddSyncDevice(&phone), CDBS_SUCCESS);
    EXPECT_EQ(s->DeleteSyncDevice(lone.ID), CDBS_SUCCESS);  // no joins
    CDBJoinSyncDeviceAssetRec join;
    join.SyncDeviceID = phone.ID;
    join.AssetID = asset;
    join.DeviceFilePath = L"/DCIM/a.jpg";
    ASSERT_EQ(s->AddJoinSyncDeviceAsset(&join), CDBS_SUCCESS);
    CDBJoinSyncDeviceAssetRec twice = join;
    // Only the id is cleared, so the device and asset are the same as before and the join is
    // refused as a duplicate.
    twice.ID = 0;
    EXPECT_EQ(s->AddJoinSyncDeviceAsset(&twice), CDBS_ALREADY_EXISTS);
    // The phone still has a join, yet no force flag is needed; the lookup below shows that the
    // join is gone.
    EXPECT_EQ(s->DeleteSyncDevice(phone.ID), CDBS_SUCCESS);
    CDBJoinSyncDeviceAssetRec gone;
    EXPECT_EQ(s->GetJoinSyncDeviceAssetInfo(join.ID, &gone), CDBS_NOT_FOUND);

    CDBActivityRec act1, act2;
    act1.Description = L"Printed";
    act2.Description = L"Mailed";
    ASSERT_EQ(a->AddActivity(&act1), CDBS_SUCCESS);
    ASSERT_EQ(a->AddActivity(&act2), CDBS_SUCCESS);
    // One join for each activity to the same asset, so the totals below are 2 before and 1 after
    // deleting an activity.
    for (int64_t act : {act1.ID, act2.ID}) {
        CDBJoinActivityAssetRec j;
        j.ActivityID = act;
        j.AssetID = asset;
        ASSERT_EQ(a->AddJoinActivityAsset(&j), CDBS_SUCCESS);
    }
    CDBJoinActivityAssetRec orphan;
    // No activity has this id, so a join to it is refused; the code is the one for unknown ids,
    // not the plain not-found code.
    orphan.ActivityID = 9999;
    EXPECT_EQ(a->AddJoinActivityAsset(&orphan), CDBS_ID_NOT_FOUND);
    // A recognizable start value: the refused count below must leave the output as it was.
    int count = 42;
    EXPECT_EQ(a->GetJoinActivityAssetCount(0, asset, &count), CDBS_INVALID_ARGUMENT);
    EXPECT_EQ(count, 42);
    EXPECT_EQ(a->GetJoinActivityAssetCount(act1.ID, asset, &count), CDBS_SUCCESS);
    EXPECT_EQ(count, 1);
    CollectionClass<CDBJoinActivityAssetRec> every;
    // Here 0 for both ids means no filter and lists all joins, whereas the count above refuses an
    // activity id of 0.
    ASSERT_EQ(a->GetJoinActivityAssetInfo(0, 0, &every), CDBS_SUCCESS);
    EXPECT_EQ(every.GetCount(), 2);
    EXPECT_EQ(a->DeleteActivity(act1.ID), CDBS_SUCCESS);
    CollectionClass<CDBJoinActivityAssetRec> left;
    ASSERT_EQ(a->GetJoinActivityAssetInfo(0, 0, &left), CDBS_SUCCESS);
    EXPECT_EQ(left.GetCount(), 1);
}

// On a catalog opened read-only every changing method answers 1060 and no file changes.
TEST_F(SmallServicesTest, ReadOnlyRefusesEveryChange) {
    // Everything the calls refer to is made while the catalog is still writable.
    int64_t rootId = 0;
    int64_t top = AddRoot(L"Disk", &rootId);
    int64_t asset = AddAsset(top, L"a.jpg");
    int64_t category = AddCategoryRoot(L"Places");
    Reopen(CDBConnectionCore::kReadOnly);
    // Taken after the reopen, so it shows the files as the read-only connection found them.
    auto files = CatalogFiles();
    CDBFolderInterface* fo = db->GetFolderInterface();
    CDBAssetInterface* as = db->GetAssetInterface();
    CDBCategoryInterface* ca = db->GetCategoryInterface();
    CDBThumbnailInterface* th = db->GetThumbnailInterface();
    CDBFieldSetInterface* fs = db->GetFieldSetInterface();
    CDBLookupListInterface* ll = db->GetLookupListInterface();
    CDBFileTypeInterface* ft = db->GetFileTypeInterface();
    CDBSyncDeviceInterface* sd = db->GetSyncDeviceInterface();
    CDBActivityInterface* ac = db->GetActivityInterface();
    CDBFolderRootRec root;
    // Hides the fixture's catalog path of the same name; CatalogFiles still reads the member.
    CDBFolderRec folder;
    folder.RootID = rootId;
    folder.Name = L"x";
    CDBAssetRec rec;
    rec.AssetID = asset;
    rec.FolderID = top;
    // The type was added along with the asset above, so this returns the cached id and writes
    // nothing.
    rec.FileTypeID = FileType();
    rec.Name = L"b.jpg";
    // Many of the records from here on stay at their defaults. That is enough, because the refusal
    // is expected before their content matters.
    CDBCategoryRootRec croot;
    CDBCategoryRec cat;
    cat.RootID = 1;
    CDBJoinCategoryAssetRec cjoin;
    CDBThumbnailRec thumb;
    thumb.ThumbDefnID = 1;
    CDBDateInfoRec day;
    CollectionClass<CDBDateInfoRec> days;
    CDBFieldSetDefnRec set;
    CDBFieldSetFieldRec field;
    CDBLookupListRec list;
    CDBLookupListItemRec item;
    CDBLookupValueItemRec value;
    CDBFileTypeRec ftype;
    CDBAssetTypeRec atype;
    CDBSyncDeviceRec device;
    CDBJoinSyncDeviceAssetRec sjoin;
    CDBActivityRec activity;
    CDBJoinActivityAssetRec ajoin;
    // For the device listing in the table below, which is expected to be refused like a change
    // although its name says it only reads.
    CollectionClass<CDBJoinSyncDeviceAssetRec> sjoins;
    CollectionClass<CDBUpdateFileAndImageTypeRec> typeChanges;
    int64_t id = 0;
    int created = 0;
    // The lambdas capture by reference and run only in the loop after the table. Moving a category
    // to root 0 is an invalid argument on a writable catalog but must answer read-only here, while
    // the merge gets two nonzero ids because it checks its arguments first. A new changing method
    // belongs in this table.
    const std::vector<std::pair<const char*, std::function<int()>>> changes = {
        {"AddFolderRoot", [&] { return fo->AddFolderRoot(&root, &id); }},
        {"AddFolderRootDirect", [&] { return fo->AddFolderRootDirect(&root); }},
        {"EditFolderRoot", [&] { return fo->EditFolderRoot(&root); }},
        {"DeleteFolderRoot", [&] { return fo->DeleteFolderRoot(rootId); }},
        {"GetFolderID create", [&] { return fo->GetFolderID(rootId, L"New", 1, 0, &created, &id); }},
        {"AddFolder", [&] { return fo->AddFolder(top, &folder); }},
        {"AddFolderDirect", [&] { return fo->AddFolderDirect(&folder); }},
        {"EditFolder", [&] { return fo->EditFolder(&folder); }},
        {"DeleteFolder", [&] { return fo->DeleteFolder(top, 1); }},
        {"MoveFolderTree", [&] { return fo->MoveFolderTree(top, rootId, 0); }},
        {"RebindFolder", [&] { return fo->RebindFolder(top, rootId, L"x"); }},
        {"SetFolderExclusionState", [&] { return fo->SetFolderExclusionState(top, 1); }},
        {"AddAsset", [&] { return as->AddAsset(&rec); }},
        {"EditAsset", [&] { return as->EditAsset(&rec); }},
        {"UpdateAssets", [&] { return as->UpdateAssets(&rec, 1, nullptr, 1, 0); }},
        {"DeleteAsset", [&] { return as->DeleteAsset(asset, 1); }},
        {"DeleteAssetsByFolderID", [&] { return as->DeleteAssetsByFolderID(top); }},
        {"CopyAsset", [&] { return as->CopyAsset(asset, top, L"c.jpg", &rec); }},
        {"UpdateFileAndImageTypes", [&] { return as->UpdateFileAndImageTypes(&typeChanges); }},
        {"AddCategoryRoot", [&] { return ca->AddCategoryRoot(&croot, &id, 1); }},
        {"AddCategoryRootDirect", [&] { return ca->AddCategoryRootDirect(&croot); }},
        {"EditCategoryRoot", [&] { return ca->EditCategoryRoot(&croot); }},
        {"DeleteCategoryRoot", [&] { return ca->DeleteCategoryRoot(1); }},
        {"AddCategory", [&] { return ca->AddCategory(category, 0, &cat); }},
        {"EditCategory", [&] { return ca->EditCategory(&cat); }},
        {"DeleteCategory", [&] { return ca->DeleteCategory(category, 1); }},
        {"MoveCategoryTree", [&] { return ca->MoveCategoryTree(category, 0, 0, 0); }},
        {"CopyCategoryTree", [&] { return ca->CopyCategoryTree(category, 1, 0, 0, &id); }},
        {"MergeCategories", [&] { return ca->MergeCategories(category, category); }},
        {"AddAssetsToCategory", [&] { return ca->AddAssetsToCategory(category, &asset, 1); }},
        {"RemoveAssetsFromCategory", [&] { return ca->RemoveAssetsFromCategory(category, &asset, 1); }},
        {"UncategorizeAssets", [&] { return ca->UncategorizeAssets(&asset, 1); }},
        {"AddCategoryJoinRecord", [&] { return ca->AddCategoryJoinRecord(&cjoin); }},
        {"SetSortOrder", [&] { return ca->SetSortOrder(category, asset, 1); }},
        {"DeleteAllCatRoots", [&] { return ca->DeleteAllCatRoots(); }},
        {"DeleteAllCategories", [&] { return ca->DeleteAllCategories(); }},
        {"AddThumbnail", [&] { return th->AddThumbnail(&thumb); }},
        {"AddThumbnailDirect", [&] { return th->AddThumbnailDirect(&thumb); }},
        {"EditThumbnail", [&] { return th->EditThumbnail(&thumb); }},
        {"SetThumbnailInfo", [&] { return th->SetThumbnailInfo(&thumb); }},
        {"DeleteThumbnail", [&] { return th->DeleteThumbnail(1, 1); }},
        {"DeleteThumbnailsInFolder", [&] { return th->DeleteThumbnailsInFolder(top, 1); }},
        {"AddDateInfo", [&] { return th->AddDateInfo(&day); }},
        {"EditDateInfo", [&] { return th->EditDateInfo(&day); }},
        {"DeleteDateInfo", [&] { return th->DeleteDateInfo(1); }},
        {"UpdateDateInfoByDate", [&] { return th->UpdateDateInfoByDate(&day, 1); }},
        {"UpdateDateInfoRecs", [&] { return th->UpdateDateInfoRecs(&days, 1); }},
        {"DeleteDateInfoByDate", [&] { return th->DeleteDateInfoByDate(day.Date.GetFileTime()); }},
        {"AddFieldSetDefn", [&] { return fs->AddFieldSetDefn(&set); }},
        {"EditFieldSetDefn", [&] { return fs->EditFieldSetDefn(&set); }},
        {"DeleteFieldSetDefn", [&] { return fs->DeleteFieldSetDefn(1, 1); }},
        {"UpdateClientID", [&] { return fs->UpdateClientID(&field, 3); }},
        {"AddFieldSetDefnToFileType", [&] { return fs->AddFieldSetDefnToFileType(1, 1, &id); }},
        {"AddFieldSetDefnToFileTypeDirect", [&] { return fs->AddFieldSetDefnToFileTypeDirect(1, 1); }},
        {"RemoveFieldSetDefnFromFileType", [&] { return fs->RemoveFieldSetDefnFromFileType(1); }},
        {"RemoveAllFieldSetDefnForFileType", [&] { return fs->RemoveAllFieldSetDefnForFileType(1); }},
        {"DeleteFSDefnFTJoinRecs", [&] { return fs->DeleteFSDefnFTJoinRecs(); }},
        {"AddFieldToFieldDefn", [&] { return fs->AddFieldToFieldDefn(1, 1, &id); }},
        {"RemoveFieldFromDefn", [&] { return fs->RemoveFieldFromDefn(1); }},
        {"AddLookupList", [&] { return ll->AddLookupList(&list); }},
        {"EditLookupList", [&] { return ll->EditLookupList(&list); }},
        {"DeleteLookupList", [&] { return ll->DeleteLookupList(1); }},
        {"AddLookupListItem", [&] { return ll->AddLookupListItem(&item); }},
        {"AddLookupListItemRec", [&] { return ll->AddLookupListItemRec(&item); }},
        {"EditLookupListItem", [&] { return ll->EditLookupListItem(&item); }},
        {"DeleteLookupListItem", [&] { return ll->DeleteLookupListItem(1); }},
        {"DeleteAllLookupListItemsItems", [&] { return ll->DeleteAllLookupListItemsItems(); }},
        {"AddLookupValueItem", [&] { return ll->AddLookupValueItem(&value); }},
        {"AddFileType", [&] { return ft->AddFileType(&ftype); }},
        {"EditFileType", [&] { return ft->EditFileType(&ftype); }},
        {"DeleteFileType", [&] { return ft->DeleteFileType(1); }},
        {"AddAssetType", [&] { return ft->AddAssetType(&atype); }},
        {"EditAssetType", [&] { return ft->EditAssetType(&atype); }},
        {"DeleteAssetType", [&] { return ft->DeleteAssetType(1); }},
        {"AddFileTypeToAssetType", [&] { return ft->AddFileTypeToAssetType(1, 1); }},
        {"RemoveFileTypeFromAssetType", [&] { return ft->RemoveFileTypeFromAssetType(1, 1); }},
        {"AddFileTypeToAssetTypeDirect", [&] { return ft->AddFileTypeToAssetTypeDirect(1, 1); }},
        {"DeleteAllFileTypes", [&] { return ft->DeleteAllFileTypes(); }},
        {"DeleteAllAssetTypes", [&] { return ft->DeleteAllAssetTypes(); }},
        {"DeleteAllAssetTypeJoins", [&] { return ft->DeleteAllAssetTypeJoins(); }},
        {"AddSyncDevice", [&] { return sd->AddSyncDevice(&device); }},
        {"EditSyncDevice", [&] { return sd->EditSyncDevice(&device); }},
        {"DeleteSyncDevice", [&] { return sd->DeleteSyncDevice(1); }},
        {"GetJoinSyncDeviceAssetListBySyncDevice", [&] { return sd->GetJoinSyncDeviceAssetListBySyncDevice(1, 1, &sjoins); }},
        {"AddJoinSyncDeviceAsset", [&] { return sd->AddJoinSyncDeviceAsset(&sjoin); }},
        {"EditJoinSyncDeviceAsset", [&] { return sd->EditJoinSyncDeviceAsset(&sjoin); }},
        {"DeleteJoinSyncDeviceAsset", [&] { return sd->DeleteJoinSyncDeviceAsset(1); }},
        {"DeleteJoinRecsMarkedForDeletion", [&] { return sd->DeleteJoinRecsMarkedForDeletion(1); }},
        {"AddActivity", [&] { return ac->AddActivity(&activity); }},
        {"EditActivity", [&] { return ac->EditActivity(&activity); }},
        {"DeleteActivity", [&] { return ac->DeleteActivity(1); }},
        {"AddJoinActivityAsset", [&] { return ac->AddJoinActivityAsset(&ajoin); }},
        {"EditJoinActivityAsset", [&] { return ac->EditJoinActivityAsset(&ajoin); }},
        {"DeleteJoinActivityAsset", [&] { return ac->DeleteJoinActivityAsset(1); }},
    };
    // EXPECT keeps going after a failure, and the name tells which method let a change through.
    for (const auto& [name, call] : changes) EXPECT_EQ(call(), CDBS_READ_ONLY) << name;
    // The structure changes need exclusive mode first.
    EXPECT_EQ(fs->AddFieldSetFields(&field, 1, nullptr, 0), CDBS_NEEDS_EXCLUSIVE);
    // The ids need not exist, since the mode is checked before they are looked up.
    EXPECT_EQ(fs->DeleteFieldSetFields(&id, 1), CDBS_NEEDS_EXCLUSIVE);
    // And the table base refuses on its own.
    EXPECT_EQ(Tables().GetAssetTable()->DeleteByID(asset), CDBS_READ_ONLY);
    // Packing would rewrite the table file, so it is refused like a deletion.
    EXPECT_EQ(Tables().GetAssetTable()->Pack(0, nullptr), CDBS_READ_ONLY);
    // Closed before the comparison, so anything written on closing would show up too.
    db.reset();
    EXPECT_EQ(CatalogFiles(), files);
}

// Debian's dbfread and Perl XBase read every table of a catalog the interfaces changed.
TEST_F(SmallServicesTest, OutsideReadersReadTheChangedCatalog) {
    int64_t rootId = 0;
    int64_t top = AddRoot(L"Disk", &rootId);
    // The accented letter makes the outside readers cope with a name beyond ASCII.
    int64_t asset = AddAsset(top, L"caf\u00e9.jpg");
    int64_t category = AddCategoryRoot(L"Places");
    ASSERT_EQ(db->GetCategoryInterface()->AddAssetsToCategory(category, &asset, 1), CDBS_SUCCESS);
    CDBActivityRec act;
    act.Description = L"Printed";
    ASSERT_EQ(db->GetActivityInterface()->AddActivity(&act), CDBS_SUCCESS);
    // Leaves a deleted record in the table's history, so the expected count of 1 covers the living
    // asset only.
    ASSERT_EQ(db->GetAssetInterface()->DeleteAsset(AddAsset(top, L"gone.jpg"), 1), CDBS_SUCCESS);
    // The readers work on the files themselves, so the connection is closed first.
    db.reset();
    const std::string counts = ExpectOutsideReadersReadEveryTable(folder);
    // With an empty result there are no counts to check, and the test ends here without failing.
    if (!counts.empty()) {
        EXPECT_NE(counts.find("Asset.dbf 1\n"), std::string::npos) << counts;
        // The line break ends the number, so a count of 10 would not pass for 1.
        EXPECT_NE(counts.find("JoinCategoryAsset.dbf 1\n"), std::string::npos) << counts;
    }
}

}  // namespace

namespace {

// The update notifications each changing method raises: categories 0x10, their
// assignments 0x20, everything 0xFF for asset deletions and exclusions; the other tables
// are shown by no view that listens, so they raise nothing.
TEST_F(SmallServicesTest, NotificationBitsOfTheChanges) {
    int64_t rootId = 0;
    int64_t top = AddRoot(L"Disk", &rootId);
    int64_t sub = AddFolder(rootId, top, L"Sub");
    // A folder entry in the top folder, carrying the name of the folder that the last case
    // excludes.
    AddAsset(top, L"Sub", 1);
    int64_t asset = AddAsset(sub, L"a.jpg");
    int64_t other = AddAsset(top, L"b.jpg");
    int64_t catRoot = 0;
    int64_t places = AddCategoryRoot(L"Places", &catRoot);
    CDBCategoryInterface* c = db->GetCategoryInterface();
    // Set by the first case and used by the category cases after it, so the rows depend on their
    // order.
    int64_t child = 0;
    CDBLookupListRec list;
    list.Name = L"List";
    CDBFileTypeRec type;
    type.Name = L"PNG";
    CDBCategoryRec renamed;
    // Each row holds a name, a call and the exact mask it must raise. The fixture's AddCategory
    // returns an id and not a result code, so the first row turns a nonzero id into 1013, the
    // success value the loop compares with, and a zero id into a failure.
    const std::vector<std::tuple<const char*, std::function<int()>, int>> cases = {
        {"AddCategory", [&] { return (child = AddCategory(catRoot, places, L"Paris")) ? 1013 : 0; }, 0x10},
        {"EditCategory", [&] {
             // The whole record is read first, so the edit changes the name and writes the other
             // fields back as they were.
             renamed.ID = child;
             c->GetCategoryInfo(child, &renamed);
             renamed.Name = L"Lyon";
             return c->EditCategory(&renamed);
         }, 0x10},
        {"AddAssetsToCategory", [&] { return c->AddAssetsToCategory(child, &other, 1); }, 0x20},
        {"SetSortOrder", [&] { return c->SetSortOrder(child, other, 3); }, 0x20},
        {"RemoveAssetsFromCategory", [&] { return c->RemoveAssetsFromCategory(child, &other, 1); }, 0x20},
        {"DeleteCategory", [&] { return c->DeleteCategory(child, 0); }, 0x30},
        {"AddLookupList", [&] { return db->GetLookupListInterface()->AddLookupList(&list); }, 0},
        {"AddFileType", [&] { return db->GetFileTypeInterface()->AddFileType(&type); }, 0},
        {"DeleteAsset", [&] { return db->GetAssetInterface()->DeleteAsset(other, 1); }, 0xFF},
        {"FireUpdateAssetsNotification", [&] { return db->GetAssetInterface()->FireUpdateAssetsNotification(); }, 0xFF},
        {"SetFolderExclusionState", [&] { return db->GetFolderInterface()->SetFolderExclusionState(sub, 1); }, 0xFF},
    };
    for (const auto& [name, call, bits] : cases) {
        // Drains what the setup or the previous row left, so the mask belongs to this call alone.
        Notified();
        EXPECT_EQ(call(), CDBS_SUCCESS) << name;
        // The exact mask is compared, so a stray extra bit fails as well, and 0 means that nothing
        // was raised.
        EXPECT_EQ(Notified(), bits) << name;
    }
    // No row deletes this asset directly; it lay in the folder excluded by the last row, so the
    // exclusion removed it.
    EXPECT_FALSE(AssetLives(asset));
}

}  // namespace
}  // namespace
}  // namespace SmallServicesTest_cpp
