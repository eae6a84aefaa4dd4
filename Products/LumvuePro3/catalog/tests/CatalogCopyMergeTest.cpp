// Copies of the catalog into a folder and merges of another catalog: a partial export that
// opens as a catalog (and reads with dbfread and Perl's XBase), its merge into a second
// catalog with the id maps, disc catalogs, targets that are the catalog itself, and
// merges that fail with the target left as it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include "Catalog/connection/DBMaintenanceInterface.h"
#include "Catalog/records/BackupRecords.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/tables/DBBackupAssetTable.h"
#include "Catalog/records/TypeRecords.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBAssetTypeTables.h"
#include "Catalog/tables/DBCategoryTables.h"
#include "Catalog/tables/DBFolderRootTable.h"
#include "Catalog/tables/DBFolderTable.h"
#include "Catalog/tables/DBJoinCategoryAssetTable.h"
#include "ServiceTestUtil.h"
#include "SmallTablesTestUtil.h"
#include "Win/IniFile.h"
#include "XBase/XBase.h"

namespace CatalogCopyMergeTest_cpp {
namespace {
namespace {

using namespace cattest;

// Another catalog beside the test's, made and opened by the test.
struct OtherCatalog {
    // The catalog is made through a connection of its own, which is closed before Open, so that an
    // exclusive mode does not meet the maker.
    explicit OtherCatalog(const fs::path& where, int mode = CDBConnectionCore::kShared) : path(where.wstring()) {
        CDBConnection maker;
        EXPECT_EQ(maker.CreateCatalog(path.c_str(), 0, 0), CDBS_SUCCESS);
        maker.Disconnect();
        Open(mode);
    }
    void Open(int mode) {
        // Assigning the new object destroys the former connection before Connect is called.
        // References taken from Tables() before that are no longer valid.
        db = std::make_unique<CDBConnection>();
        EXPECT_EQ(db->Connect(path.c_str(), mode), CDBS_SUCCESS);
    }
    // Needs an open db; between a reset and the next Open there are no tables to return.
    CDBTableManager& Tables() { return *db->GetCore().GetTableManager(); }
    std::wstring path;
    std::unique_ptr<CDBConnection> db;
};

// Fixture with a small catalog to copy from: the folders Photos\2009 with a.jpg and b.jpg, Other
// with c.jpg, and the category Places with Rome, which holds a.jpg, and Empty, which holds
// nothing.
class CatalogCopyMergeTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        top = AddRoot(L"Photos", &rootId, L"1A2B3C4D");
        // The inner call adds Photos under the root's top folder, and the outer one 2009 under
        // Photos.
        year = AddFolder(rootId, AddFolder(rootId, top, L"Photos"), L"2009");
        other = AddFolder(rootId, top, L"Other");
        a = AddAsset(year, L"a.jpg");
        b = AddAsset(year, L"b.jpg");
        c = AddAsset(other, L"c.jpg");
        int64_t placesRoot = 0;
        const int64_t places = AddCategoryRoot(L"Places", &placesRoot);
        rome = AddCategory(placesRoot, places, L"Rome");
        // Left without assets on purpose, to see whether a merge brings it along.
        AddCategory(placesRoot, places, L"Empty");
        EXPECT_EQ(Tables().GetJoinCategoryAssetTable()->AddAssetsToCategory(rome, &a, 1), CDBS_SUCCESS);
        target = root / "export";
    }
    // The ids pick the assets to export; an empty list is passed as a count of 0. The two folders
    // given are recorded in ExportInfo.ini beside the tables.
    int ExportSelection(const fs::path& to, std::vector<int64_t> ids) {
        return Tables().ExportCatalogTo(1, to.wstring().c_str(), ids.data(), int(ids.size()), L"/home/u/Documents",
                                        L"/home/u/Desktop", nullptr);
    }
    // Gives the asset's id, or 0 when the folder path does not lead anywhere or has no asset of
    // that name. A successful folder call with a folder id of 0 also means that the path is
    // missing.
    static int64_t Find(CDBTableManager& t, const wchar_t* folderPath, const wchar_t* name, int64_t rootOf) {
        int created = 0;
        int64_t folderId = 0, id = 0;
        if (t.GetFolderTable()->GetOrCreateFolderPath(rootOf, folderPath, 0, 0, created, folderId) != CDBS_SUCCESS ||
            !folderId)
            return 0;
        return t.GetAssetTable()->FindAssetByName(folderId, name, &id) == CDBS_SUCCESS ? id : 0;
    }
    // Maps each file name to its whole content, so that comparing two maps finds changed bytes as
    // well as added or missing files. The dirty mark is left out, so its coming and going is no
    // difference; subfolders are not looked into.
    static std::map<std::string, std::string> Files(const fs::path& dir) {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file() && e.path().filename() != CDBConnectionCore::kDirtyMark)
                out[e.path().filename().string()] = ReadFile(e.path());
        return out;
    }

    int64_t rootId = 0, top = 0, year = 0, other = 0, a = 0, b = 0, c = 0, rome = 0;
    fs::path target;
};

TEST_F(CatalogCopyMergeTest, SelectionExportOpensAndMerges) {
    ASSERT_EQ(ExportSelection(target, {a}), CDBS_SUCCESS);
    // rfind from position 0 matches at the start of the name only, so this tests for the prefix.
    for (const auto& e : fs::directory_iterator(target))
        EXPECT_NE(e.path().filename().string().rfind(".copy-", 0), 0u) << "staging left behind";
    wchar_t docs[300] = {};
    GetPrivateProfileStringW(L"ExportInfo", L"MyDocuments", L"", docs, 300, (target / "ExportInfo.ini").wstring().c_str());
    EXPECT_STREQ(docs, L"/home/u/Documents");

    // Outside readers see the selection only.
    int status = 0;
    // Prints the names of the asset table as a sorted list. The names are padded to the field
    // width, hence the rstrip; the exact comparison then rules out b.jpg and c.jpg.
    std::string out = RunCommand(
        "/usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\n"
        "print(sorted(r['NAME'].rstrip() for r in DBF(sys.argv[1] + '/Asset.dbf', encoding='utf-8')))\" '" +
            target.string() + "' 2>&1",
        status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, "['a.jpg']\n");
    // Skips deleted records, so rows merely marked as deleted would not show. The folder of the
    // chosen asset must be there, and the folder beside it, which has no chosen asset, must not.
    out = RunCommand("perl -MXBase -e 'my $t = XBase->new(shift) or die XBase->errstr; my @n; "
                     "for my $i (0 .. $t->last_record) { my ($del, $name) = $t->get_record($i, \"NAME\"); "
                     "push @n, $name unless $del } print join(\",\", sort @n), \"\\n\"' '" +
                         (target / "Folder.dbf").string() + "' 2>&1",
                     status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("2009"), std::string::npos) << out;
    EXPECT_EQ(out.find("Other"), std::string::npos) << out;

    {
        CDBConnection opened;  // the export opens as a catalog
        ASSERT_EQ(opened.Connect(target.wstring().c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
        CDBTableManager& t = *opened.GetCore().GetTableManager();
        // An export keeps the ids: the asset and its root are found under the same numbers as in
        // the source catalog. b.jpg lies in the same folder but was not chosen.
        EXPECT_EQ(Find(t, L"Photos\\2009\\", L"a.jpg", rootId), a);
        EXPECT_EQ(Find(t, L"Photos\\2009\\", L"b.jpg", rootId), 0);
    }

    // Merged into a second catalog: the asset, its folders, root and category arrive.
    OtherCatalog second(root / "second", CDBConnectionCore::kExclusive);
    std::map<std::wstring, int64_t> roots;
    // The map receives, for each merged root, its id in this catalog under a key of root type and
    // disc id, here "Local\1A2B3C4D". The ids are new ones, so later lookups go through this map.
    ASSERT_EQ(second.Tables().MergeFromCatalog(target.wstring().c_str(), 0, nullptr, nullptr, &roots, nullptr, false),
              CDBS_SUCCESS);
    ASSERT_EQ(roots.count(L"Local\\1A2B3C4D"), 1u);
    const int64_t merged = Find(second.Tables(), L"Photos\\2009\\", L"a.jpg", roots[L"Local\\1A2B3C4D"]);
    ASSERT_NE(merged, 0);
    // After the merge the asset table still holds its map from source ids to new ids.
    EXPECT_EQ(second.Tables().GetAssetTable()->GetIDMap()[a], merged);
    CollectionClass<CDBJoinCategoryAssetRec> joins;
    ASSERT_EQ(second.Tables().GetJoinCategoryAssetTable()->GetJoinsOfAsset(merged, joins), CDBS_SUCCESS);
    ASSERT_EQ(joins.GetCount(), 1);
    std::wstring path;
    second.Tables().GetCategoryTable()->GetCategoryPath(joins.GetFirst()->CategoryID, path);
    EXPECT_EQ(path, L"Places\\Rome");
    // A category without a categorized asset below it stays behind.
    CDBCategoryRec rome2;
    // The joined category is Rome; reading its record gives the id of its parent Places, under
    // which Empty is then looked for.
    rome2.ID = joins.GetFirst()->CategoryID;
    ASSERT_EQ(second.Tables().GetCategoryTable()->GetRecord(rome2), CDBS_SUCCESS);
    // A missing child is reported as success with an id of 0. The start value of -1 shows that the
    // call really set it.
    int64_t empty = -1;
    EXPECT_EQ(second.Tables().GetCategoryTable()->FindChildByName(rome2.ParentID, L"Empty", empty), CDBS_SUCCESS);
    EXPECT_EQ(empty, 0);
    // The merged catalog is what the second one reopens on.
    second.db.reset();
    second.Open(CDBConnectionCore::kShared);
    EXPECT_EQ(Find(second.Tables(), L"Photos\\2009\\", L"a.jpg", roots[L"Local\\1A2B3C4D"]), merged);
}

TEST_F(CatalogCopyMergeTest, DiscCatalogsAndSharedMode) {
    OtherCatalog disc(root / "disc");
    CDBFolderRootRec cd;
    cd.Name = L"CD Holiday";
    // With a root of this type the merge below takes the catalog for a disc catalog, unlike one
    // whose roots are of type Local.
    cd.RootType = L"Norrith";
    cd.DiscID = L"00C0FFEE";
    int64_t cdTop = 0;
    ASSERT_EQ(disc.db->GetFolderInterface()->AddFolderRoot(&cd, &cdTop), CDBS_SUCCESS);
    // The source is closed before the merges, which open it by its path.
    disc.db.reset();

    OtherCatalog second(root / "second", CDBConnectionCore::kShared);
    const wchar_t* from = disc.path.c_str();
    // The last argument allows disc catalogs. Without it the disc is what gets reported even
    // though the target is shared too, so that check comes first; with it the call gets as far as
    // the check for exclusive use.
    EXPECT_EQ(second.Tables().MergeFromCatalog(from, 0, nullptr, nullptr, nullptr, nullptr, false),
              CDBS_DISC_CATALOG);
    EXPECT_EQ(second.Tables().MergeFromCatalog(from, 0, nullptr, nullptr, nullptr, nullptr, true),
              CDBS_NEEDS_EXCLUSIVE);
    // The mode belongs to the connection, so changing it means closing and opening again.
    second.db.reset();
    second.Open(CDBConnectionCore::kExclusive);
    EXPECT_EQ(second.Tables().MergeFromCatalog(from, 0, nullptr, nullptr, nullptr, nullptr, true), CDBS_SUCCESS);
    int64_t id = 0;
    EXPECT_EQ(second.Tables().GetFolderRootTable()->FindByName(L"CD Holiday", id), CDBS_SUCCESS);
    // Not the catalog itself.
    EXPECT_EQ(second.Tables().MergeFromCatalog(second.path.c_str(), 0, nullptr, nullptr, nullptr, nullptr, true),
              CDBS_INVALID_ARGUMENT);
}

// A merge that fails part-way leaves the target catalog byte for byte as it was.
TEST_F(CatalogCopyMergeTest, FailedMergeLeavesTheTargetAsItWas) {
    // A folder that no folder name can be, written past the name checks.
    CDBFolderRec bad;
    bad.Name = L"..";
    bad.RootID = rootId;
    bad.ParentID = year;
    // The direct add stores the name ".." as it is. The merge then meets it among the source's
    // folders and has to refuse it there.
    ASSERT_EQ(Tables().GetFolderTable()->AddRecordDirect(bad), CDBS_SUCCESS);
    // This test's own catalog is the source of the merge, so its connection is closed first.
    db.reset();

    OtherCatalog second(root / "second", CDBConnectionCore::kExclusive);
    int64_t secondTop = 0;
    // Something of the target's own, to be looked for after the failure.
    CDBFolderRootRec own;
    own.Name = L"Own";
    own.RootType = L"Local";
    own.DiscID = L"0000BEEF";
    ASSERT_EQ(second.db->GetFolderInterface()->AddFolderRoot(&own, &secondTop), CDBS_SUCCESS);
    // Flushed before the snapshot; records written out later would otherwise look like changes
    // made by the merge.
    ASSERT_EQ(second.Tables().FlushAll(), CDBS_SUCCESS);
    const auto before = Files(second.path);
    EXPECT_EQ(second.Tables().MergeFromCatalog(wide.c_str(), 0, nullptr, nullptr, nullptr, nullptr, false),
              CDBS_BAD_FOLDER_PATH);
    EXPECT_EQ(Files(second.path), before);
    // The staging folder would lie beside the catalogs, in their common parent, so that is where
    // to look.
    for (const auto& e : fs::directory_iterator(root))
        EXPECT_EQ(e.path().filename().string().find(".merge-"), std::string::npos) << "staging left behind";
    // Still open and working on the same files.
    int64_t found = 0;
    // Asked on the connection that ran the merge. Its own root is still there, and the source's
    // root Photos, which is valid in itself, was not kept from the part that had worked.
    EXPECT_EQ(second.Tables().GetFolderRootTable()->FindByName(L"Own", found), CDBS_SUCCESS);
    EXPECT_EQ(second.Tables().GetFolderRootTable()->FindByName(L"Photos", found), CDBS_NOT_FOUND);
}

// The catalog itself, reached under any name, is no target; a failed copy keeps "ExportInfo.ini".
TEST_F(CatalogCopyMergeTest, TargetsThatAreRefusedOrFail) {
    // Pending records go to the files first, so the comparison after the refusals sees only what
    // the refused exports did.
    ASSERT_EQ(Tables().FlushAll(), CDBS_SUCCESS);
    const auto before = CatalogFiles();
    fs::create_directory_symlink(folder, root / "link");
    // The catalog folder itself, a link to it, and a folder below each of the two. The last two do
    // not exist yet, so the check has to resolve the part of the path that does: "link/sub" is
    // inside the catalog although its text does not say so.
    for (const fs::path& to : {folder, root / "link", root / "link" / "sub", folder / "inside"}) {
        EXPECT_EQ(ExportSelection(to, {}), CDBS_INVALID_ARGUMENT) << to;
        EXPECT_EQ(ExportSelection(to, {a}), CDBS_INVALID_ARGUMENT) << to;
    }
    EXPECT_EQ(CatalogFiles(), before);
    // Refused before anything was made: not even the target folder appears inside the catalog.
    EXPECT_FALSE(fs::exists(folder / "inside"));

    // A table that cannot be moved in: the copy fails, the folder's other file stays.
    fs::create_directories(target / "Asset.dbf");
    EXPECT_NE(ExportSelection(target, {}), CDBS_SUCCESS);
    // The target folder was new, so this file was written by the export that failed, and it is not
    // cleared away with the staging files.
    EXPECT_TRUE(fs::exists(target / "ExportInfo.ini"));
    for (const auto& e : fs::directory_iterator(target))
        EXPECT_NE(e.path().filename().string().rfind(".copy-", 0), 0u) << "staging left behind";
}

// The backup copy: the listed assets renumbered 1, 2, ... in old-id order, placed at their
// backup locations; never into the catalog itself.
TEST_F(CatalogCopyMergeTest, BackupCopyRenumbersInOldIdOrder) {
    CDBMaintenanceInterface* maintenance = db->GetMaintenanceInterface();
    // Opens the list of assets to back up. It has to stay open for the copy, which reads the
    // locations from it and writes the new ids into it.
    ASSERT_EQ(maintenance->BackupInit(), CDBS_SUCCESS);
    CDBBackupAssetRec records[2];
    records[0].AssetID = c;  // listed before a, numbered after it
    records[0].BackupPath = L"<Backup,00000001,Local,0>:\\BKID_1\\BKUP_2\\c.jpg";
    records[1].AssetID = a;
    records[1].BackupPath = L"<Backup,00000001,Local,0>:\\BKID_1\\BKUP_1\\a.jpg";
    ASSERT_EQ(maintenance->BackupAddAssetBackupRecs(records, 2), CDBS_SUCCESS);

    ASSERT_EQ(Tables().FlushAll(), CDBS_SUCCESS);
    const auto before = CatalogFiles();
    fs::create_directory_symlink(folder, root / "link");
    // The target is checked here too with its link resolved, and even with a filled list nothing
    // is written.
    EXPECT_EQ(Tables().CopyCatalogTo((root / "link").wstring().c_str(), 0, 0, nullptr), CDBS_INVALID_ARGUMENT);
    EXPECT_EQ(CatalogFiles(), before);

    ASSERT_EQ(Tables().CopyCatalogTo(target.wstring().c_str(), 0, 0, nullptr), CDBS_SUCCESS);
    CDBBackupAssetTable* list = Tables().GetBackupAssetTable();
    std::map<int64_t, int64_t> newIds;
    // Read after the copy and before BackupUninit. The rows are walked in table order, but the map
    // makes that order irrelevant to the comparison.
    for (int r = d4top(list->GetData()); r == 0; r = d4skip(list->GetData(), 1))
        newIds[list->GetInt64Field("ASSET_ID")] = list->GetInt64Field("NWASSET_ID");
    // a was added to the catalog before c and has the lower id, so it becomes 1 and c becomes 2,
    // though c was listed first. b was not listed and gets no number.
    EXPECT_EQ(newIds, (std::map<int64_t, int64_t>{{a, 1}, {c, 2}}));
    maintenance->BackupUninit();

    int status = 0;
    // The asset list is printed unsorted, so it also shows that the records lie in the order of
    // the new ids. The folder names are sorted, and BKUP_1 among them shows that the folders come
    // from the backup paths and not from the source catalog.
    const std::string out = RunCommand(
        "/usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\n"
        "print([(int(r['ASSET_ID']), r['NAME'].rstrip()) for r in DBF(sys.argv[1] + '/Asset.dbf', encoding='utf-8')])\n"
        "print(sorted(r['NAME'].rstrip() for r in DBF(sys.argv[1] + '/Folder.dbf', encoding='utf-8', "
        "ignore_missing_memofile=True)))\" '" +
            target.string() + "' 2>&1",
        status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("[(1, 'a.jpg'), (2, 'c.jpg')]"), std::string::npos) << out;
    EXPECT_NE(out.find("'BKUP_1'"), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(target / "ver.bin"));
    CDBConnection opened;  // the backup opens as a catalog
    EXPECT_EQ(opened.Connect(target.wstring().c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
}

// The backup's catalog copy through the maintenance interface: the list must be open and
// hold assets, mode bit 0x01 is needed, and the category root given is left out with its
// categories and joins.
TEST_F(CatalogCopyMergeTest, BackupCatalogLeavesOutTheCategoryRoot) {
    CDBMaintenanceInterface* maintenance = db->GetMaintenanceInterface();
    int64_t peopleRoot = 0;
    // Gives back the root's category and sets the root's id through the pointer. It needs its own
    // statement before the next line, which uses both.
    const int64_t peopleParent = AddCategoryRoot(L"People", &peopleRoot);  // sets peopleRoot
    const int64_t ann = AddCategory(peopleRoot, peopleParent, L"Ann");
    // Puts a.jpg into two categories, Ann here and Rome from SetUp. Leaving out Places must take
    // away one of the two joins and keep the other.
    ASSERT_EQ(Tables().GetJoinCategoryAssetTable()->AddAssetsToCategory(ann, &a, 1), CDBS_SUCCESS);
    CDBCategoryRootRec places;
    // SetUp kept this root's id in a local variable, so it is read back by name.
    ASSERT_EQ(Tables().GetCategoryRootTable()->FindByName(L"Places", places), CDBS_SUCCESS);
    const int64_t placesRoot = places.ID;

    const std::wstring to = target.wstring();
    // The three refusals are reached one after another: no open list, then an open but empty list,
    // then a filled list without the mode bit.
    EXPECT_EQ(maintenance->BackupCatalog(to.c_str(), 0x01, placesRoot, nullptr), CDBS_TABLE_NOT_OPEN);
    ASSERT_EQ(maintenance->BackupInit(), CDBS_SUCCESS);
    EXPECT_EQ(maintenance->BackupCatalog(to.c_str(), 0x01, placesRoot, nullptr), CDBS_BACKUP_ITEM_MISSING);
    CDBBackupAssetRec record;
    record.AssetID = a;
    record.BackupPath = L"<Backup,00000001,Local,0>:\\BKID_1\\BKUP_1\\a.jpg";
    ASSERT_EQ(maintenance->BackupAddAssetBackupRecs(&record, 1), CDBS_SUCCESS);
    EXPECT_EQ(maintenance->BackupCatalog(to.c_str(), 0x00, placesRoot, nullptr), CDBS_INVALID_ARGUMENT);
    // Checked after all three refusals: none of them may leave so much as the target folder.
    EXPECT_FALSE(fs::exists(target));
    ASSERT_EQ(maintenance->BackupCatalog(to.c_str(), 0x01, placesRoot, nullptr), CDBS_SUCCESS);
    maintenance->BackupUninit();

    int status = 0;
    // Prints three lines: the category roots, the categories and the number of joins. Of the
    // categories, People, which belongs to its root, and Ann stay, while Places, Rome and Empty
    // are gone.
    const std::string out = RunCommand(
        "/usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\n"
        "print(sorted(r['NAME'].rstrip() for r in DBF(sys.argv[1] + '/CategoryRoot.dbf', encoding='utf-8', "
        "ignore_missing_memofile=True)))\n"
        "print(sorted(r['NAME'].rstrip() for r in DBF(sys.argv[1] + '/Category.dbf', encoding='utf-8', "
        "ignore_missing_memofile=True)))\n"
        "print(len(list(DBF(sys.argv[1] + '/JoinCategoryAsset.dbf', ignore_missing_memofile=True))))\" '" +
            target.string() + "' 2>&1",
        status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("['People']"), std::string::npos) << out;
    EXPECT_NE(out.find("['Ann', 'People']"), std::string::npos) << out;
    // The newlines on both sides tie the match to the line with the count, so a 1 inside another
    // number or name does not pass. The one join is that of a.jpg with Ann.
    EXPECT_NE(out.find("\n1\n"), std::string::npos) << out;
    ExpectOutsideReadersReadEveryTable(target);
    CDBConnection opened;
    EXPECT_EQ(opened.Connect(to.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
}

}  // namespace
}  // namespace
}  // namespace CatalogCopyMergeTest_cpp
