// Backup units and the assets they hold: new sets and further units, refused paths,
// the previous backup of a set and the newest copy of each asset.
#include "Catalog/records/BackupRecords.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/tables/DBBackupTables.h"
#include "Catalog/tables/DBConfigTable.h"
#include "Catalog/tables/DBProgress.h"
#include "SmallTablesTestUtil.h"

namespace BackupTablesTest_cpp {
namespace {
namespace {

using namespace cattest;

// Fixture holding the three backup tables open at once. The unit table keeps company with the root
// table: a unit's row carries the folder, its root's row the place the folder is in, so most cases
// look at both.
class BackupTablesTest : public SmallTablesTest {
protected:
    void SetUp() override {
        SmallTablesTest::SetUp();
        // The root table comes first because the unit table's constructor takes a pointer to it.
        roots = Make<CDBBackupRootTable>();
        units = std::make_unique<CDBBackupUnitTable>(core.get(), roots.get());
        ASSERT_EQ(units->Create(), CDBS_SUCCESS);
        ASSERT_EQ(units->Open(0), CDBS_SUCCESS);
        joins = Make<CDBJoinBackupAssetTable>();
    }
    void TearDown() override {
        // Released in the reverse order of SetUp, so the unit table is gone before the root table
        // it was given, and all of them before the base fixture goes down.
        joins.reset();
        units.reset();
        roots.reset();
        SmallTablesTest::TearDown();
    }
    // A master of 0 starts a new set; the id of an existing unit adds a further unit to that
    // unit's set. The info goes both ways: the call fills in RootID, UnitID and Date, which the
    // cases compare afterwards.
    int Add(int64_t master, const wchar_t* path, CBackupInfo& info) {
        info.Location = path;
        info.RootName = L"Set";
        info.Label = L"Disc";
        return units->AddBackupUnit(master, info);
    }
    static CDBIDVector Units(std::initializer_list<int64_t> ids) {
        CDBIDVector v;
        for (int64_t id : ids) v.Add(id);
        return v;
    }
    std::unique_ptr<CDBBackupRootTable> roots;
    std::unique_ptr<CDBBackupUnitTable> units;
    std::unique_ptr<CDBJoinBackupAssetTable> joins;
};

TEST_F(BackupTablesTest, UnitsAndTheirSets) {
    CBackupInfo first;
    ASSERT_EQ(Add(0, L"E:\\Backups\\BKID_1\\BKUP_1", first), CDBS_SUCCESS);
    EXPECT_EQ(first.RootID, 1);
    EXPECT_EQ(first.UnitID, 1);
    EXPECT_NE(first.Date.dwHighDateTime, 0u);
    EXPECT_EQ(d4recCount(roots->GetData()), 1);

    // Refused units add nothing: a one-character folder, an unknown master.
    CBackupInfo bad;
    // The last component is "x", one character long. With master 0 a new set would be needed as
    // well, so the root count below also shows that no root was written ahead of the refusal.
    EXPECT_EQ(Add(0, L"E:\\Backups\\x", bad), CDBS_BAD_FOLDER_PATH);
    EXPECT_EQ(Add(first.UnitID, L"E:\\Backups\\BKID_1\\2", bad), CDBS_BAD_FOLDER_PATH);
    // The path is well formed here, so the refusal comes from the master: there is no unit 42.
    EXPECT_EQ(Add(42, L"E:\\Backups\\BKID_1\\BKUP_9", bad), CDBS_NOT_FOUND);
    EXPECT_EQ(d4recCount(roots->GetData()), 1);
    EXPECT_EQ(d4recCount(units->GetData()), 1);

    ::usleep(5000);
    // The pauses around these adds keep the three dates apart; with equal dates the comparisons
    // below could not tell which unit an answer came from.
    CBackupInfo other, second;
    ASSERT_EQ(Add(0, L"F:\\Other\\BKUP_1", other), CDBS_SUCCESS);
    ::usleep(5000);
    ASSERT_EQ(Add(first.UnitID, L"E:\\Backups\\BKID_1\\BKUP_2", second), CDBS_SUCCESS);
    EXPECT_EQ(second.RootID, first.RootID);
    // Unit ids run across sets: the first unit is 1, the other set's is 2 and this one 3. The
    // three refused adds used up none.
    EXPECT_EQ(second.UnitID, 3);

    // The previous backup of the second unit's set is the first unit, not the other set's.
    FILETIME previous;
    ASSERT_EQ(units->GetPreviousBackupDate(&previous, &second), CDBS_SUCCESS);
    EXPECT_EQ(CDBTimestamp(previous), CDBTimestamp(first.Date));
    // Without a unit to start from, the answer is the newest backup of any set, here the second
    // unit.
    ASSERT_EQ(units->GetPreviousBackupDate(&previous, nullptr), CDBS_SUCCESS);
    EXPECT_EQ(CDBTimestamp(previous), CDBTimestamp(second.Date));
    // Asked for the first unit, the answer is the set's other unit although that one is later: the
    // given unit is left out of its set, and its own date sets no upper limit.
    ASSERT_EQ(units->GetPreviousBackupDate(&previous, &first), CDBS_SUCCESS);
    EXPECT_EQ(CDBTimestamp(previous), CDBTimestamp(second.Date));
    // A unit alone in its set is no error: the call succeeds and the date comes back empty.
    ASSERT_EQ(units->GetPreviousBackupDate(&previous, &other), CDBS_SUCCESS);
    EXPECT_TRUE(CDBTimestamp(previous).IsEmpty());

    std::vector<CBackupInfo> list;
    ASSERT_EQ(units->GetBackupList(list), CDBS_SUCCESS);
    ASSERT_EQ(list.size(), 3u);
    // The list is in unit id order, with index 1 being the other set's unit. Each location is the
    // full path again, put together from the root's and the unit's rows.
    EXPECT_EQ(list[0].Location, L"E:\\Backups\\BKID_1\\BKUP_1");
    EXPECT_EQ(list[2].Location, L"E:\\Backups\\BKID_1\\BKUP_2");
    EXPECT_EQ(list[2].RootName, L"Set");
    EXPECT_EQ(list[2].Label, L"Disc");

    CDBIDVector ofRoot;
    ASSERT_EQ(units->GetUnitIDsOfRoot(first.RootID, &ofRoot), CDBS_SUCCESS);
    EXPECT_EQ(ofRoot.GetCount(), 2);
    // A root id of 0 is refused, not answered with an empty list.
    EXPECT_EQ(units->GetUnitIDsOfRoot(0, &ofRoot), CDBS_SYSTEM_ERROR);
}

TEST_F(BackupTablesTest, UnitFoldersOfTheFileSystem) {
    // A unit folder is the last component of a path of either form.
    CBackupInfo bad;
    // Forward slashes are split as well, leaving "x" as the folder. The catalog is still empty, so
    // both counts must stay at 0.
    EXPECT_EQ(Add(0, L"/media/bk/x", bad), CDBS_BAD_FOLDER_PATH);
    EXPECT_EQ(d4recCount(roots->GetData()), 0);
    EXPECT_EQ(d4recCount(units->GetData()), 0);
    CBackupInfo unit;
    ASSERT_EQ(Add(0, L"/media/bk/LumvueBK_2009-05-17", unit), CDBS_SUCCESS);
    std::wstring location, folder;
    bool found = false;
    ASSERT_EQ(units->SeekByID(unit.UnitID, &found, 1), CDBS_SUCCESS);
    ASSERT_TRUE(found);
    // The path is cut after its last separator: the unit keeps "LumvueBK_2009-05-17" and the root
    // "/media/bk/" with its slash, so joining the two gives the path back unchanged.
    units->GetMemoString("BKU_LOC", folder);
    EXPECT_EQ(folder, L"LumvueBK_2009-05-17");
    ASSERT_EQ(roots->SeekByID(unit.RootID, &found, 1), CDBS_SUCCESS);
    ASSERT_TRUE(found);
    roots->GetMemoString("BKR_LOC", location);
    EXPECT_EQ(location, L"/media/bk/");
    std::vector<CBackupInfo> list;
    ASSERT_EQ(units->GetBackupList(list), CDBS_SUCCESS);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Location, L"/media/bk/LumvueBK_2009-05-17");
}

TEST_F(BackupTablesTest, PreviousBackupOfTheSameSetAndSpans) {
    CBackupInfo older[4], five, six, seven;
    // Four sets at the same path, each started with master 0, take the unit ids 1 to 4, so that
    // the units under test get 5, 6 and 7.
    for (CBackupInfo& info : older) ASSERT_EQ(Add(0, L"/bk/C/LumvueBK_1", info), CDBS_SUCCESS);
    ::usleep(5000);
    ASSERT_EQ(Add(0, L"/bk/A/LumvueBK_5", five), CDBS_SUCCESS);
    ::usleep(5000);
    ASSERT_EQ(Add(0, L"/bk/B/LumvueBK_6", six), CDBS_SUCCESS);
    ::usleep(5000);
    ASSERT_EQ(Add(five.UnitID, L"/bk/A/LumvueBK_7", seven), CDBS_SUCCESS);
    ASSERT_EQ(std::vector<int64_t>({five.UnitID, six.UnitID, seven.UnitID}), std::vector<int64_t>({5, 6, 7}));
    FILETIME previous;
    ASSERT_EQ(units->GetPreviousBackupDate(&previous, &seven), CDBS_SUCCESS);
    // Unit 6 is later than unit 5 but belongs to another set, so the answer for unit 7 must be the
    // date of 5.
    EXPECT_EQ(CDBTimestamp(previous), CDBTimestamp(five.Date));
    // An info that was never recorded has no set to search, which is an error, unlike the empty
    // date of a unit alone in its set.
    CBackupInfo rootless;
    EXPECT_EQ(units->GetPreviousBackupDate(&previous, &rootless), CDBS_NOT_FOUND);

    // The first disc of a span gets its own id as its span once it is recorded.
    EXPECT_EQ(units->SetSpanID(seven.UnitID, seven.UnitID), CDBS_SUCCESS);
    EXPECT_EQ(units->SetSpanID(99, 99), CDBS_BACKUP_ITEM_MISSING);
    std::vector<CBackupInfo> list;
    ASSERT_EQ(units->GetBackupList(list), CDBS_SUCCESS);
    ASSERT_EQ(list.size(), 7u);
    // Index 6 is unit 7, now its own span; unit 6 before it was not touched and keeps 0.
    EXPECT_EQ(list[6].SpanID, 7);
    EXPECT_EQ(list[5].SpanID, 0);
}

TEST_F(BackupTablesTest, NewestListingOfEachAsset) {
    auto asset = [](int64_t id, const wchar_t* where) {
        CBackupAsset a;
        a.AssetID = id;
        a.TargetPath = where;
        return a;
    };
    // The entry with asset id 0 is not recorded: of the five entries in the two calls, four rows
    // remain.
    ASSERT_EQ(joins->AddBackupAssets(3, {asset(10, L"a\\10.jpg"), asset(0, L"catalog"), asset(11, L"a\\11.jpg")}),
              CDBS_SUCCESS);
    ASSERT_EQ(joins->AddBackupAssets(4, {asset(10, L""), asset(12, L"b\\12.jpg")}), CDBS_SUCCESS);
    EXPECT_EQ(d4recCount(joins->GetData()), 4);

    std::map<int64_t, int64_t> ids;
    CDBIDVector both = Units({3, 4}), older = Units({3});
    ASSERT_EQ(joins->GetBackupAssetIDs(both, ids), CDBS_SUCCESS);
    // Asset 10's newest listing is in unit 4 and has an empty path, so it drops out although unit
    // 3 has a path for it. Asked about unit 3 alone, below, it is back.
    EXPECT_EQ(ids, (std::map<int64_t, int64_t>{{11, 11}, {12, 12}}));
    ids.clear();
    ASSERT_EQ(joins->GetBackupAssetIDs(older, ids), CDBS_SUCCESS);
    EXPECT_EQ(ids, (std::map<int64_t, int64_t>{{10, 10}, {11, 11}}));

    std::vector<CBackupAsset> restore;
    std::map<int64_t, int64_t> unitOf;
    ASSERT_EQ(joins->GetRestoreAssets(both, restore, unitOf), CDBS_SUCCESS);
    // The unit map still names unit 4 for asset 10, while the restore list leaves the asset out
    // for want of a path.
    EXPECT_EQ(unitOf, (std::map<int64_t, int64_t>{{10, 4}, {11, 3}, {12, 4}}));
    std::vector<std::wstring> sources;
    // The path stored as TargetPath comes back as SourcePath, since a restore reads from where the
    // backup wrote.
    for (const CBackupAsset& a : restore) sources.push_back(a.SourcePath);
    EXPECT_EQ(sources, (std::vector<std::wstring>{L"b\\12.jpg", L"a\\11.jpg"}));
}

TEST_F(BackupTablesTest, MergesCopyNothingAndStopWhenAsked) {
    CBackupInfo unit;
    ASSERT_EQ(Add(0, L"E:\\B\\BKUP_1", unit), CDBS_SUCCESS);
    // A second core on a folder of its own. It is declared before the tables built on it, so it is
    // destroyed after them.
    CDBConnectionCore second;
    ASSERT_EQ(second.SetPath((root / "other").wstring().c_str(), 1), CDBS_SUCCESS);
    ASSERT_EQ(second.CreateContext(CDBConnectionCore::kShared), CDBS_SUCCESS);
    auto otherRoots = Make<CDBBackupRootTable>(&second);
    CDBBackupUnitTable otherUnits(&second, otherRoots.get());
    ASSERT_EQ(otherUnits.Create(), CDBS_SUCCESS);
    ASSERT_EQ(otherUnits.Open(0), CDBS_SUCCESS);
    // The source holds one unit and one root, yet both imports succeed and leave the target tables
    // empty.
    ASSERT_EQ(otherUnits.ImportFrom(units.get(), 0, nullptr), CDBS_SUCCESS);
    ASSERT_EQ(otherRoots->ImportFrom(roots.get(), 0, nullptr), CDBS_SUCCESS);
    EXPECT_EQ(d4recCount(otherUnits.GetData()), 0);
    EXPECT_EQ(d4recCount(otherRoots->GetData()), 0);
    struct Stop : CDBProgress {
        Stop() : CDBProgress(nullptr) {}
        // Returning 0 from a step asks the work to stop. The import must notice this even though
        // it has no rows to copy.
        int StepWithText(const wchar_t*, int) override { return 0; }
    } stop;
    EXPECT_EQ(otherUnits.ImportFrom(units.get(), 0, &stop), CDBS_CANCELLED);
}

}  // namespace
}  // namespace
}  // namespace BackupTablesTest_cpp
