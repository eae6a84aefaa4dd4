// The folder and asset interfaces: argument checks, the access-mode refusals, deletion
// order and the failures they must report.
#include "ServiceTestUtil.h"

#include "Catalog/connection/DBQueryInterface.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBFolderTable.h"
#include "Catalog/tables/DBJoinCategoryAssetTable.h"
#include "XBase/XBase.h"

namespace FolderAssetServiceTest_cpp {
namespace {

using namespace cattest;

namespace {

// Adds nothing to ServiceTest; it just gives these tests a name of their own.
class FolderAssetTest : public ServiceTest {};

TEST_F(FolderAssetTest, RootAndFolderLookups) {
    CDBFolderInterface* f = db->GetFolderInterface();
    int64_t rootId = 0;
    // AddRoot returns the ID of the root's top folder and passes the root's own ID back through
    // the pointer. The two are different records, and GetFolderID takes both.
    int64_t top = AddRoot(L"Disk", &rootId);

    CDBFolderRootRec root;  // id 0: refused before any read
    EXPECT_EQ(f->GetFolderRootRec(&root), CDBS_INVALID_ARGUMENT);
    EXPECT_EQ(f->GetFolderRootRec(nullptr), CDBS_INVALID_ARGUMENT);
    // An unknown path is no error: the call succeeds and leaves the ID at 0, so a caller must
    // check the ID and not just the code.
    EXPECT_EQ(f->GetFolderRootByPath(L"Local\\NoSuchDisc", &root), CDBS_SUCCESS);
    EXPECT_EQ(root.ID, 0);
    EXPECT_TRUE(root.Name.empty());

    // The order of the cases matters. "Photos" is not found until the fourth case creates it, and
    // the fifth then finds it without the create flag. Parent 0 is accepted only for the name
    // "\\", which stands for the top folder itself.
    struct Case {
        int64_t parent;
        const wchar_t* name;
        int create;
        int code;
        bool isTop;
    } cases[] = {
        {0, L"\\", 0, CDBS_SUCCESS, true},
        {0, L"Photos", 0, CDBS_INVALID_ARGUMENT, false},
        {top, L"Photos", 0, CDBS_NOT_FOUND, false},
        {top, L"Photos", 1, CDBS_SUCCESS, false},
        {top, L"Photos", 0, CDBS_SUCCESS, false},
        {top, L"PHOTOS", 0, CDBS_NOT_FOUND, false},  // folder names are exact on Linux
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.parent << " " << c.create);
        int created = 0;
        // Starts at -1, which is no folder's ID, so a match with top can only come from the call.
        int64_t id = -1;
        EXPECT_EQ(f->GetFolderID(rootId, c.parent, c.name, c.create, 0, &created, &id), c.code);
        if (c.isTop) {
            EXPECT_EQ(id, top);
        }
    }
    // GetFolderPath appends to the string it is given: "x:" stays in front and "Photos\\" is added
    // behind it.
    std::wstring path = L"x:";
    int64_t photos = AddFolder(rootId, top, L"Photos");
    EXPECT_EQ(f->GetFolderPath(photos, &path), CDBS_SUCCESS);
    EXPECT_EQ(path, L"x:Photos\\");
}

TEST_F(FolderAssetTest, ReadOnlyCreateIsRefusedEvenForAnExistingFolder) {
    int64_t rootId = 0;
    int64_t top = AddRoot(L"Disk", &rootId);
    int64_t photos = AddFolder(rootId, top, L"Photos");
    Reopen(CDBConnectionCore::kReadOnly);
    // Fetched after Reopen, so that it belongs to the catalog now open and not to the earlier one.
    CDBFolderInterface* f = db->GetFolderInterface();
    int created = 0;
    int64_t id = 0;
    // Asking for creation is refused in read-only mode before it matters that the folder exists,
    // both by parent and by path. The same lookup without the create flag succeeds.
    EXPECT_EQ(f->GetFolderID(rootId, top, L"Photos", 1, 0, &created, &id), CDBS_READ_ONLY);
    EXPECT_EQ(f->GetFolderID(rootId, L"Photos", 1, 0, &created, &id), CDBS_READ_ONLY);
    EXPECT_EQ(f->GetFolderID(rootId, top, L"Photos", 0, 0, &created, &id), CDBS_SUCCESS);
    EXPECT_EQ(id, photos);
}

TEST_F(FolderAssetTest, DeletingFoldersAndRoots) {
    CDBFolderInterface* f = db->GetFolderInterface();
    int64_t rootId = 0;
    // The tree is Disk with top.jpg, below it A with one.jpg, and below that B with two.jpg.
    int64_t top = AddRoot(L"Disk", &rootId);
    int64_t a = AddFolder(rootId, top, L"A");
    int64_t b = AddFolder(rootId, a, L"B");
    int64_t inA = AddAsset(a, L"one.jpg");
    int64_t inB = AddAsset(b, L"two.jpg");
    int64_t atTop = AddAsset(top, L"top.jpg");

    EXPECT_EQ(f->DeleteFolderRoot(rootId), CDBS_IN_USE);       // assets in the top folder
    EXPECT_EQ(f->DeleteFolder(a, 0), CDBS_IN_USE);             // assets
    EXPECT_EQ(f->DeleteFolder(b, 0), CDBS_IN_USE);
    // A refused deletion must not have removed some of the assets on its way.
    EXPECT_TRUE(AssetLives(inA) && AssetLives(inB));

    // Takes what the setup raised, so that the check after the deletion sees only that call's
    // notifications.
    Notified();
    // With 1 as the second argument the folder goes together with its assets and subfolders, where
    // 0 gave CDBS_IN_USE.
    EXPECT_EQ(f->DeleteFolder(a, 1), CDBS_SUCCESS);
    EXPECT_FALSE(AssetLives(inA) || AssetLives(inB));
    EXPECT_EQ(Notified(), 0xFF);
    CDBFolderRec gone;
    // B was never named in the call; it went as a part of A.
    EXPECT_EQ(f->GetFolderInfo(b, &gone), CDBS_NOT_FOUND);

    // The root's top folder is emptied and kept.
    AddFolder(rootId, top, L"C");
    EXPECT_EQ(f->DeleteFolder(top, 1), CDBS_SUCCESS);
    EXPECT_FALSE(AssetLives(atTop));
    CDBFolderRec kept;
    EXPECT_EQ(f->GetFolderInfo(top, &kept), CDBS_SUCCESS);
    CollectionClass<CDBFolderRec> children;
    EXPECT_EQ(f->GetChildList(top, &children), CDBS_SUCCESS);
    EXPECT_EQ(children.GetCount(), 0);
    // The same call was refused at the start. It succeeds now because the top folder holds neither
    // assets nor subfolders.
    EXPECT_EQ(f->DeleteFolderRoot(rootId), CDBS_SUCCESS);
    CDBFolderRootRec root;
    root.ID = rootId;
    EXPECT_EQ(f->GetFolderRootRec(&root), CDBS_NOT_FOUND);
}

TEST_F(FolderAssetTest, FolderDeletionReportsAnAssetItCouldNotDelete) {
    CDBFolderInterface* f = db->GetFolderInterface();
    int64_t rootId = 0;
    int64_t top = AddRoot(L"Disk", &rootId);
    int64_t a = AddFolder(rootId, top, L"A");
    int64_t held = AddAsset(a, L"held.jpg");
    // A second connection to the same catalog holds a record lock, as another user of the catalog
    // would.
    auto other = Second();
    CDBAssetTable* theirs = other->GetCore().GetTableManager()->GetAssetTable();
    // Moves the table to the asset's record. d4recNo gives the number of the current record, so
    // without this step the lock could land on another one.
    ASSERT_EQ(theirs->AssetExists(held), CDBS_SUCCESS);
    ASSERT_EQ(theirs->LockRecord(d4recNo(theirs->GetData())), CDBS_SUCCESS);

    // The lock must come back as the result. Reporting success, or deleting the folder anyway,
    // would leave an asset whose folder is gone.
    EXPECT_EQ(f->DeleteFolder(a, 1), CDBS_LOCKED);
    CDBFolderRec still;  // the folder stays with its asset
    EXPECT_EQ(f->GetFolderInfo(a, &still), CDBS_SUCCESS);
    EXPECT_TRUE(AssetLives(held));
}

TEST_F(FolderAssetTest, ExclusionMarksTheSubtreeAndDeletesItsAssets) {
    CDBFolderInterface* f = db->GetFolderInterface();
    int64_t rootId = 0;
    int64_t top = AddRoot(L"Disk", &rootId);
    int64_t a = AddFolder(rootId, top, L"A");
    int64_t b = AddFolder(rootId, a, L"B");
    int64_t inB = AddAsset(b, L"two.jpg");

    // Without the parent's entry for the folder nothing changes.
    EXPECT_EQ(f->SetFolderExclusionState(a, 1), CDBS_NOT_FOUND);
    // The refused call must not have begun with the assets below the folder.
    EXPECT_TRUE(AssetLives(inB));
    AddAsset(top, L"A", 1);  // the top folder's entry for A

    Reopen(CDBConnectionCore::kReadOnly);
    // Taken after the reopen, so just the refused call lies between the two snapshots, and equal
    // files show that it wrote nothing.
    auto files = CatalogFiles();
    EXPECT_EQ(db->GetFolderInterface()->SetFolderExclusionState(a, 1), CDBS_READ_ONLY);
    EXPECT_EQ(CatalogFiles(), files);
    Reopen(CDBConnectionCore::kShared);
    // Reopen replaced the catalog object, so the interface pointer is fetched again before use.
    f = db->GetFolderInterface();

    EXPECT_EQ(f->SetFolderExclusionState(a, 1), CDBS_SUCCESS);
    EXPECT_EQ(Notified(), 0xFF);
    EXPECT_FALSE(AssetLives(inB));
    // The state is written to the folder and to those below it, so both A and B are read.
    for (int64_t id : {a, b}) {
        CDBFolderRec rec;
        ASSERT_EQ(f->GetFolderInfo(id, &rec), CDBS_SUCCESS);
        EXPECT_EQ(rec.Excluded, kDBYes);
    }
    std::vector<std::wstring> paths;
    EXPECT_EQ(f->GetExclusionPaths(rootId, &paths), CDBS_SUCCESS);
    // B is excluded too, but only the upper folder is listed: "A\\" already covers "A\\B\\". The
    // paths are relative to the root and end with a backslash.
    EXPECT_EQ(paths, std::vector<std::wstring>{L"A\\"});

    // Clearing the state runs through the same subtree and sets B back along with A.
    EXPECT_EQ(f->SetFolderExclusionState(a, 0), CDBS_SUCCESS);
    for (int64_t id : {a, b}) {
        CDBFolderRec rec;
        ASSERT_EQ(f->GetFolderInfo(id, &rec), CDBS_SUCCESS);
        EXPECT_EQ(rec.Excluded, kDBNo);
    }
}

TEST_F(FolderAssetTest, UpdateAssetsWithMissingRecords) {
    int64_t rootId = 0;
    int64_t top = AddRoot(L"Disk", &rootId);
    int64_t known = AddAsset(top, L"known.jpg");
    CDBAssetInterface* assets = db->GetAssetInterface();

    // Fills one record that cannot be added, one that exists and one that is new, in this order.
    // The unusable one comes first, so a call that stops there has not reached the others.
    auto fill = [&](CDBAssetRec (&recs)[3]) {
        recs[0].FolderID = 0;  // missing, and cannot be added
        recs[0].FileTypeID = FileType();
        recs[0].Name = L"nowhere.jpg";
        recs[1].AssetID = known;
        recs[1].Caption = L"updated";
        // The mask names the columns to write; the caption is changed here, so its bit is set.
        recs[1].ChangedMask[0] = AssetMask1::Caption;
        recs[2].FolderID = top;
        recs[2].FileTypeID = FileType();
        recs[2].Name = L"new.jpg";
    };
    {
        // Each block fills new records, because UpdateAssets writes its outcome into their
        // UpdateStatus.
        CDBAssetRec recs[3];
        fill(recs);
        int notFound = -1;
        // With 1 as the fourth argument missing records are to be added. The first has folder 0,
        // so the call ends there with an error and a count of 1.
        EXPECT_EQ(assets->UpdateAssets(recs, 3, &notFound, 1, 0), CDBS_NOT_FOUND);
        EXPECT_EQ(recs[0].UpdateStatus, CDBAssetInterface::kStatusNotAddable);
        EXPECT_EQ(notFound, 1);
        CDBAssetRec read;  // the records behind were not looked at
        ASSERT_EQ(assets->GetAssetInfo(known, AssetMask1::Caption, 0, nullptr, &read), CDBS_SUCCESS);
        EXPECT_TRUE(read.Caption.empty());
    }
    {
        CDBAssetRec recs[3];
        fill(recs);
        int notFound = -1;
        // With 0 missing records are just marked and counted, and the call goes on. The count is
        // 2, for the first and the third record, and the known one in between is updated.
        EXPECT_EQ(assets->UpdateAssets(recs, 3, &notFound, 0, 0), CDBS_SUCCESS);
        EXPECT_EQ(recs[0].UpdateStatus, CDBAssetInterface::kStatusNotFound);
        EXPECT_EQ(recs[2].UpdateStatus, CDBAssetInterface::kStatusNotFound);
        EXPECT_EQ(notFound, 2);
        CDBAssetRec read;
        ASSERT_EQ(assets->GetAssetInfo(known, AssetMask1::Caption, 0, nullptr, &read), CDBS_SUCCESS);
        EXPECT_EQ(read.Caption, L"updated");
    }
}

TEST_F(FolderAssetTest, AssetDeletionKeepsEverythingWhenTheAssetIsHeldElsewhere) {
    int64_t rootId = 0;
    int64_t top = AddRoot(L"Disk", &rootId);
    int64_t bare = AddAsset(top, L"bare.jpg");
    int64_t held = AddAsset(top, L"held.jpg");
    int64_t category = AddCategoryRoot(L"Places");
    // The held asset gets a category and a thumbnail, so its deletion has more to remove than the
    // asset's own row.
    ASSERT_EQ(db->GetCategoryInterface()->AddAssetsToCategory(category, &held, 1), CDBS_SUCCESS);
    CDBThumbnailRec thumb;
    thumb.ThumbDefnID = 1;
    thumb.AssetID = held;
    thumb.SetData("abc", 3);
    ASSERT_EQ(db->GetThumbnailInterface()->AddThumbnail(&thumb), CDBS_SUCCESS);

    CDBAssetInterface* assets = db->GetAssetInterface();
    EXPECT_EQ(assets->DeleteAsset(0, 1), CDBS_INVALID_ARGUMENT);
    EXPECT_EQ(assets->DeleteAsset(bare, 1), CDBS_SUCCESS);
    EXPECT_FALSE(AssetLives(bare));

    auto other = Second();
    CDBAssetTable* theirs = other->GetCore().GetTableManager()->GetAssetTable();
    ASSERT_EQ(theirs->AssetExists(held), CDBS_SUCCESS);
    ASSERT_EQ(theirs->LockRecord(d4recNo(theirs->GetData())), CDBS_SUCCESS);
    // The asset has to be secured before its category link and thumbnail are touched. Removing
    // those first would leave a living asset without them once the lock is met, which the checks
    // below would show.
    EXPECT_EQ(assets->DeleteAsset(held, 1), CDBS_LOCKED);
    EXPECT_TRUE(AssetLives(held));
    int categorised = 0;
    EXPECT_EQ(Tables().GetJoinCategoryAssetTable()->IsAssetCategorized(held, categorised), CDBS_SUCCESS);
    EXPECT_EQ(categorised, 1);
    int exists = 0;
    EXPECT_EQ(db->GetThumbnailInterface()->DoesThumbnailExist(1, held, &exists), CDBS_SUCCESS);
    EXPECT_EQ(exists, 1);

    // With the lock released the same call succeeds, so the lock was the sole obstacle, and the
    // thumbnail now goes with the asset.
    theirs->UnlockTable(CDBS_SUCCESS);
    EXPECT_EQ(assets->DeleteAsset(held, 1), CDBS_SUCCESS);
    EXPECT_EQ(db->GetThumbnailInterface()->DoesThumbnailExist(1, held, &exists), CDBS_SUCCESS);
    EXPECT_EQ(exists, 0);
}

TEST_F(FolderAssetTest, CopyAssetTakesColumnsCategoriesAndThumbnails) {
    int64_t rootId = 0;
    int64_t top = AddRoot(L"Disk", &rootId);
    int64_t target = AddFolder(rootId, top, L"Copies");
    CDBAssetRec source;
    source.FolderID = top;
    source.FileTypeID = FileType();
    source.Name = L"source.jpg";
    source.Caption = L"a caption";
    ASSERT_EQ(db->GetAssetInterface()->AddAsset(&source), CDBS_SUCCESS);
    int64_t category = AddCategoryRoot(L"Places");
    ASSERT_EQ(db->GetCategoryInterface()->AddAssetsToCategory(category, &source.AssetID, 1), CDBS_SUCCESS);
    // A sort order other than 0 makes it visible whether the copy takes it over.
    ASSERT_EQ(db->GetCategoryInterface()->SetSortOrder(category, source.AssetID, 7), CDBS_SUCCESS);
    CDBThumbnailRec thumb;
    thumb.ThumbDefnID = 2;
    thumb.AssetID = source.AssetID;
    thumb.SetData("xyz", 3);
    ASSERT_EQ(db->GetThumbnailInterface()->AddThumbnail(&thumb), CDBS_SUCCESS);
    // Empties the notifications raised by the setup, so the 0 expected below speaks for CopyAsset
    // alone.
    Notified();

    CDBAssetRec copy;
    ASSERT_EQ(db->GetAssetInterface()->CopyAsset(source.AssetID, target, L"copy.jpg", &copy), CDBS_SUCCESS);
    EXPECT_NE(copy.AssetID, source.AssetID);
    EXPECT_EQ(Notified(), 0);  // a copy raises nothing
    CDBAssetRec read;
    // The copy is read back from the catalog, so the checks do not rest on what CopyAsset left in
    // its output record.
    ASSERT_EQ(db->GetAssetInterface()->GetAssetInfo(copy.AssetID, CDBAssetInterface::kReadMask1, 0, nullptr, &read),
              CDBS_SUCCESS);
    EXPECT_EQ(read.Caption, L"a caption");
    EXPECT_EQ(read.Name, L"copy.jpg");
    EXPECT_EQ(read.FolderID, target);
    int32_t order = -1;
    EXPECT_EQ(db->GetCategoryInterface()->GetSortOrder(category, copy.AssetID, &order), CDBS_SUCCESS);
    // The copy is in the category, or GetSortOrder would not have succeeded, but it starts at 0
    // and does not inherit the 7.
    EXPECT_EQ(order, 0);
    CDBThumbnailRec copied;
    ASSERT_EQ(db->GetThumbnailInterface()->GetThumbnailInfo(2, copy.AssetID, &copied), CDBS_SUCCESS);
    // The string is built with the stored size, as the three bytes carry no terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(copied.GetData()), copied.GetDataSize()), "xyz");
}

TEST_F(FolderAssetTest, EditAssetChecksItsFileType) {
    int64_t rootId = 0;
    int64_t top = AddRoot(L"Disk", &rootId);
    CDBAssetRec rec;
    rec.FolderID = top;
    rec.FileTypeID = FileType();
    rec.Name = L"a.jpg";
    ASSERT_EQ(db->GetAssetInterface()->AddAsset(&rec), CDBS_SUCCESS);
    rec.FileTypeID = 9999;
    // The changed file type has to be named in the mask for the edit to cover it; 9999 is then
    // refused because no such file type exists.
    rec.ChangedMask[0] = AssetMask1::FileTypeID;
    EXPECT_EQ(db->GetAssetInterface()->EditAsset(&rec), CDBS_REFERENCE_MISSING);

    int64_t other = AddFolder(rootId, top, L"Other");
    // An ID of 0 is refused as an argument, while a folder ID that merely does not exist is
    // reported as a missing reference.
    EXPECT_EQ(db->GetAssetInterface()->SetAssetFolder(0, other), CDBS_INVALID_ARGUMENT);
    EXPECT_EQ(db->GetAssetInterface()->SetAssetFolder(rec.AssetID, 9999), CDBS_REFERENCE_MISSING);
    EXPECT_EQ(db->GetAssetInterface()->SetAssetFolder(rec.AssetID, other), CDBS_SUCCESS);
    EXPECT_TRUE(db->GetAssetInterface()->AssetNameExists(other, L"a.jpg"));

    std::vector<CDBAssetBasicRec*> basics;
    const int64_t noField = 0;
    // Field ID 0 is passed as the one field asked for; the call still succeeds and returns the
    // record with its name and folder.
    EXPECT_EQ(db->GetAssetInterface()->GetAssetBasicInfo(&rec.AssetID, 1, &noField, 1, &basics), CDBS_SUCCESS);
    // Stops the test on a wrong size, since the next lines index the first element.
    ASSERT_EQ(basics.size(), 1u);
    EXPECT_EQ(basics[0]->Name, L"a.jpg");
    EXPECT_EQ(basics[0]->FolderID, other);
    // The records are handed over as raw pointers, and the caller has to delete them.
    for (CDBAssetBasicRec* b : basics) delete b;
    Reopen(CDBConnectionCore::kReadOnly);
    // Set back to a valid file type, so that the refusal can come only from the read-only mode.
    rec.FileTypeID = FileType();
    rec.Caption = L"x";
    rec.ChangedMask[0] = AssetMask1::Caption;
    EXPECT_EQ(db->GetAssetInterface()->EditAsset(&rec), CDBS_READ_ONLY);
}

}  // namespace

// The asset and query operations that forward to the asset table: their frames (missing
// output, read-only refusal) and that they reach a real catalog.
TEST_F(FolderAssetTest, ForwardedAssetAndQueryOperations) {
    int64_t rootId = 0;
    int64_t top = AddRoot(L"Disk", &rootId);
    CDBAssetRec cleared;
    cleared.FolderID = top;
    cleared.FileTypeID = FileType();
    cleared.Name = L"plain.jpg";
    // Set explicitly, because the second offline list below is expected to hold exactly the assets
    // with kDBNo here.
    cleared.DatabaseUpdateOff = kDBNo;
    ASSERT_EQ(db->GetAssetInterface()->AddAsset(&cleared), CDBS_SUCCESS);
    const int64_t plain = cleared.AssetID;
    CDBAssetRec marked;
    marked.FolderID = top;
    marked.FileTypeID = FileType();
    marked.Name = L"marked.jpg";
    marked.Tagged = kDBYes;
    marked.DatabaseUpdateOff = kDBYes;
    ASSERT_EQ(db->GetAssetInterface()->AddAsset(&marked), CDBS_SUCCESS);

    CDBAssetInterface* a = db->GetAssetInterface();
    CDBQueryInterface* q = db->GetQueryInterface();
    // Takes the collection by plain reference, since GetFirst and GetNext move a position inside
    // it.
    auto ids = [](CollectionClass<CDBAssetRec>& c) {
        std::vector<int64_t> out;
        for (CDBAssetRec* r = c.GetFirst(); r; r = c.GetNext()) out.push_back(r->AssetID);
        return out;
    };
    CollectionClass<CDBAssetRec> tagged, offline, online;
    ASSERT_EQ(q->GetTaggedAssets(CDBIDVector(), 0, 0, &tagged), CDBS_SUCCESS);
    EXPECT_EQ(ids(tagged), std::vector<int64_t>{marked.AssetID});
    // The second argument selects the side: 1 gives the assets with DatabaseUpdateOff set to yes,
    // 0 those with no. The two assets therefore appear in one list each.
    ASSERT_EQ(a->GetOfflineEditList(&offline, 1, 0, 0, CDBIDVector()), CDBS_SUCCESS);
    EXPECT_EQ(ids(offline), std::vector<int64_t>{marked.AssetID});
    ASSERT_EQ(a->GetOfflineEditList(&online, 0, 0, 0, CDBIDVector()), CDBS_SUCCESS);
    EXPECT_EQ(ids(online), std::vector<int64_t>{plain});
    EXPECT_EQ(q->GetTaggedAssets(CDBIDVector(), 0, 0, nullptr), CDBS_INVALID_ARGUMENT);
    EXPECT_EQ(a->GetOfflineEditList(nullptr, 1, 0, 0, CDBIDVector()), CDBS_INVALID_ARGUMENT);

    // The scan check: a record without a name is marked 0x4 only; an unknown file 0x2.
    CollectionClass<CDBAssetRec> files;
    auto* nameless = new CDBAssetRec;
    nameless->FolderID = top;
    files.Add(1, nameless);
    auto* unknown = new CDBAssetRec;
    unknown->FolderID = top;
    unknown->Name = L"unknown.jpg";
    files.Add(2, unknown);
    // The result is written into the records of the collection, so the pointers kept above are
    // enough to read it.
    ASSERT_EQ(a->GetScanInfo(&files, 0, 0, CDBIDVector(), 0, 0, 0, 0, 0, 0, 0, 0), CDBS_SUCCESS);
    EXPECT_EQ(nameless->UpdateStatus, 0x4);
    // Tests one bit, unlike the exact comparison above, because an unknown file may carry further
    // marks.
    EXPECT_TRUE(unknown->UpdateStatus & 0x2);
    EXPECT_EQ(a->GetScanInfo(nullptr, 0, 0, CDBIDVector(), 0, 0, 0, 0, 0, 0, 0, 0), CDBS_INVALID_ARGUMENT);

    // Nothing collected for a new scan: a null list, and success.
    std::unique_ptr<CDBIDVector> rescan = std::make_unique<CDBIDVector>();
    // The pointer holds a vector before the call, so finding it null afterwards proves that the
    // call cleared it.
    EXPECT_EQ(q->GetReScanVector(&rescan), CDBS_SUCCESS);
    EXPECT_EQ(rescan, nullptr);
    EXPECT_EQ(q->GetReScanVector(nullptr), CDBS_INVALID_ARGUMENT);

    // The image-type map is borrowed by the asset table until it is cleared.
    CDBAssetTable* table = Tables().GetAssetTable();
    const std::map<std::wstring, int32_t> types{{L"JPG", 99}};
    EXPECT_EQ(a->SetImageTypeMap(&types), CDBS_SUCCESS);
    int64_t type = 0;
    EXPECT_NE(table->GetImageTypeForName(L"x.jpg", type), CDBS_SUCCESS);  // no item with key 99
    a->ClearImageTypeMap();
    // After the clear the same name succeeds with type 0, so the failure before came from the
    // entry with 99.
    EXPECT_EQ(table->GetImageTypeForName(L"x.jpg", type), CDBS_SUCCESS);
    EXPECT_EQ(type, 0);

    // The direct add writes the record as it stands, with no duplicate check.
    CDBAssetRec direct;
    direct.FolderID = top;
    direct.FileTypeID = FileType();
    direct.Name = L"plain.jpg";  // a name the folder holds: no duplicate check
    EXPECT_EQ(a->AddAssetDirect(nullptr), CDBS_INVALID_ARGUMENT);
    ASSERT_EQ(a->AddAssetDirect(&direct), CDBS_SUCCESS);
    // The same name in the same folder gives a second asset with an ID of its own, where a
    // duplicate check would have refused it.
    EXPECT_NE(direct.AssetID, plain);
    EXPECT_TRUE(AssetLives(direct.AssetID));

    Reopen(CDBConnectionCore::kReadOnly);
    // Compared again after the refused add, to show that it left the catalog files unchanged.
    auto before = CatalogFiles();
    EXPECT_EQ(db->GetAssetInterface()->AddAssetDirect(&direct), CDBS_READ_ONLY);
    EXPECT_EQ(CatalogFiles(), before);
}

}  // namespace
}  // namespace FolderAssetServiceTest_cpp
