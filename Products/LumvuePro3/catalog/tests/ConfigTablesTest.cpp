// The configuration and backup-root tables: layouts read back by the engine and outside
// readers, the default record, the version check and the stored backup location.
#include "Catalog/records/BackupRecords.h"
#include "Catalog/records/MiscRecords.h"
#include "Catalog/tables/DBConfigTable.h"
#include "SmallTablesTestUtil.h"

namespace ConfigTablesTest_cpp {
namespace {
namespace {

using namespace cattest;

// Adds to the shared fixture a table with two configuration records, the default and one of a
// chosen version, and answers the verdict that CheckVersion gives on it.
class ConfigTablesTest : public SmallTablesTest {
protected:
    // Stores a configuration record of the version after the default one.
    int CheckStored(int major, int minor, int patch) {
        // The default 1.7.0 goes in first so that the two records disagree: with 1.6.9 behind it,
        // an older verdict can only come from the second record.
        auto config = Make<CDBConfigTable>();
        EXPECT_EQ(config->AddDefaultRecords(), CDBS_SUCCESS);
        CDBConfigRec rec;
        rec.MajorVersion = major;
        rec.MinorVersion = minor;
        rec.PatchVersion = patch;
        EXPECT_EQ(config->AddRecord(rec), CDBS_SUCCESS);
        return config->CheckVersion();
    }
};

TEST_F(ConfigTablesTest, NewCatalogHoldsTheDefaultRecord) {
    CDBTimestamp before;
    before.SetToNow();
    auto config = Make<CDBConfigTable>();
    ASSERT_EQ(config->AddDefaultRecords(), CDBS_SUCCESS);
    EXPECT_EQ(d4recCount(config->GetData()), 1);
    CDBConfigRec rec;
    // Emptied first, so that the date compared below can only come from the stored record.
    rec.NextBackupDate.Clear();
    ASSERT_EQ(config->GetRecord(rec), CDBS_SUCCESS);
    EXPECT_EQ(rec.ID, 1);
    EXPECT_EQ((std::vector<int>{rec.MajorVersion, rec.MinorVersion, rec.PatchVersion, rec.Attributes,
                                rec.BackupIntervalDays, rec.IncrementalBackupCount}),
              (std::vector<int>{1, 7, 0, 0, 120, 0}));
    CDBTimestamp after;
    after.SetToNow();
    // The stored date may read up to 10000 units of GetValue earlier than the clock taken before
    // the insert, but not later than the one taken after it.
    EXPECT_GE(rec.NextBackupDate.GetValue() + 10000, before.GetValue());
    EXPECT_LE(rec.NextBackupDate.GetValue(), after.GetValue());
    std::wstring version;
    EXPECT_EQ(config->GetVersionString(version), CDBS_SUCCESS);
    EXPECT_EQ(version, L"1.7.0");
    EXPECT_EQ(config->CheckVersion(), CDBConfigTable::kVersionCurrent);
}

TEST_F(ConfigTablesTest, VersionCheckReadsTheLastRecord) {
    // The patch number does not count: 1.7.5 is as current as 1.7.0. The major number decides
    // before the minor one, so 0.9.0 is older although 9 exceeds 7, and 2.0.0 is newer although 0
    // is below 7.
    struct Case {
        int major, minor, patch, expected;
    } cases[] = {{1, 7, 5, CDBConfigTable::kVersionCurrent}, {1, 7, 0, CDBConfigTable::kVersionCurrent},
                 {1, 6, 9, CDBConfigTable::kVersionOlder},   {1, 8, 0, CDBConfigTable::kVersionNewer},
                 {2, 0, 0, CDBConfigTable::kVersionNewer},   {0, 9, 0, CDBConfigTable::kVersionOlder}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor) + "." + std::to_string(c.patch));
        EXPECT_EQ(CheckStored(c.major, c.minor, c.patch), c.expected);
    }
    // An empty table answers the unreadable verdict, a record added later counts.
    auto config = Make<CDBConfigTable>();
    EXPECT_EQ(config->CheckVersion(), CDBConfigTable::kVersionUnreadable);
    CDBConfigRec rec;
    EXPECT_EQ(config->GetRecord(rec), CDBS_NOT_FOUND);
}

TEST_F(ConfigTablesTest, BackupRootKeepsTheFolderPartOfItsLocation) {
    // The location is cut after its last backslash. Without a backslash nothing is left, and a
    // location that already ends in one is kept whole.
    struct Case {
        std::wstring location, stored;
    } cases[] = {{L"E:\\Backups\\Photos\\Unit1", L"E:\\Backups\\Photos\\"},
                 {L"Unit1", L""},
                 {L"\\\\server\\share\\", L"\\\\server\\share\\"}};
    auto roots = Make<CDBBackupRootTable>();
    int64_t expectedId = 0;
    for (const Case& c : cases) {
        CBackupInfo info;
        info.RootName = L"Caf\u00e9 set";
        info.RootType = 3;
        info.RootFolder = L"Photos";
        info.Location = c.location;
        ASSERT_EQ(roots->AddRecord(info), CDBS_SUCCESS);
        // AddRecord writes the new ID back into the caller's record; in a fresh table the IDs run
        // 1, 2, 3.
        EXPECT_EQ(info.RootID, ++expectedId);
        // Only the ID is set in this second record, so the fields compared below must come from
        // the table and not from `info`.
        CBackupInfo read;
        read.RootID = info.RootID;
        ASSERT_EQ(roots->GetRecord(read), CDBS_SUCCESS);
        EXPECT_EQ(read.Location, c.stored);
        EXPECT_EQ(read.RootName, L"Caf\u00e9 set");
        EXPECT_EQ(read.RootFolder, L"Photos");
        EXPECT_EQ(read.RootType, 3);
    }
    CBackupInfo missing;
    missing.RootID = 99;
    EXPECT_EQ(roots->GetRecord(missing), CDBS_NOT_FOUND);
}

}  // namespace
}  // namespace
}  // namespace ConfigTablesTest_cpp
