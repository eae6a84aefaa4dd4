// The restore against a catalog the test makes and backs up with the backup run: a set of three
// units restored from its second one (pictures by content, the kept original, the swapped-in
// catalog read by dbfread), a set moved elsewhere and opened by its set file; then the failure
// table of the run's steps on small fixtures (archives written by Python's zipfile), the drive
// mapping and the error log.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "BackupTestCatalog.h"
#include "CodecPlugIns.h"
#include "Maintenance/Backup.h"
#include "Maintenance/BackupArchive.h"
#include "Maintenance/BackupSetFile.h"
#include "Maintenance/Restore.h"
#include "Registry/Registry.h"
#include "ScratchFolder.h"
#include "Shell/FileOperations.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"
#include "WinTesting/RunProgram.h"

namespace RestoreTest_cpp {
namespace {

namespace fs = std::filesystem;

// The fixture's backup runs get this key; it lies in the hives that SetUp places in the scratch
// folder.
constexpr wchar_t kKeyPath[] = L"Software\\Lumvue Tests\\Restore";

// The manager is built on the first call and then shared by the backups and restores of the whole
// test program, so tests must not leave changes in it.
CPlugInManager& ZipPlugIns() {
    static const std::unique_ptr<CPlugInManager> manager = MakePlugInManager(LUMVUE_CODEC_PLUGINS);
    return *manager;
}

// Each message is answered with OK and its id kept in order. An empty list therefore means that
// the run raised no question at all, which several tests rely on.
struct Questions : CBackupQuestions {
    int Ask(unsigned id, const std::wstring&, unsigned) override {
        asked.push_back(id);
        return kBackupAnswerOK;
    }
    std::vector<unsigned> asked;
};

// SetPosition returns true each time, so the backups that prepare a test are never cancelled.
struct BackupPage : CBackupProgress {
    void SetRange(int) override {}
    bool SetPosition(int) override { return true; }
    void MarkStep(int) override {}
    void SetThirdStepUsed(bool) override {}
    void SetStatus(unsigned) override {}
};

// The restore's progress page: Cancel from the `cancelAt`-th report on.
struct Page : CRestoreProgress {
    void SetRange(int, int) override {}
    // Reports are counted only while cancelAt is set, because the && stops early at 0. With
    // cancelAt = 1 the first report already returns false, and so does each later one.
    bool SetProgress(int) override { return !(cancelAt > 0 && ++reports >= cancelAt); }
    void SetStepIcon(int control, int icon) override { icons.emplace_back(control, icon); }
    void DisableClose() override {}
    void SetStepRow(int row, unsigned id) override { rows.emplace_back(row, id); }
    std::vector<std::pair<int, int>> icons;
    std::vector<std::pair<int, unsigned>> rows;
    int cancelAt = 0, reports = 0;
};

// MapDrives accepts the proposed mapping as it stands and keeps a copy, so an empty `shown` proves
// that the dialog never came up. InsertDisc answers Skip, which lets a run continue past a unit it
// cannot find.
struct Dialogs : CRestoreDialogs {
    bool MapDrives(const std::vector<CDBFolderRootRec>&, const std::vector<CDBFolderRootRec>&, DriveMap& map) override {
        shown = map;
        return true;
    }
    int InsertDisc(const std::wstring&, const std::wstring&, bool) override { return kRestoreAnswerSkip; }
    bool BrowseForSetFile(std::wstring&) override { return false; }
    std::optional<DriveMap> shown;
};

// The exit code is dropped, so a script that fails shows up as output that does not match.
std::string Output(const std::vector<std::string>& arguments) { return wintest::RunProgram(arguments).output; }

// Prints one line per record with the fields trimmed and joined by '|'. With
// ignore_missing_memofile=False dbfread raises an error when a table's memo file is absent, so a
// catalog restored without it does not pass as readable.
std::string Rows(const fs::path& table, const std::string& fields) {
    const std::string script = "import sys\nfrom dbfread import DBF\n"
                               "for r in DBF(sys.argv[1], ignore_missing_memofile=False):\n"
                               "    print('|'.join(str(r[f]).strip() for f in sys.argv[2].split(',')))\n";
    return Output({"/usr/bin/python3", "-c", script, table.string(), fields});
}

// A zip written by Python with the members (name, bytes) given.
void WriteZip(const fs::path& zip, const std::vector<std::pair<std::string, std::string>>& members) {
    std::string script = "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w')\n";
    // The third entry is a placeholder for the script, which is complete only after the loop.
    // Names and contents travel as arguments, so they need no quoting inside the Python text.
    std::vector<std::string> arguments = {"/usr/bin/python3", "-c", "", zip.string()};
    for (size_t i = 0; i < members.size(); ++i) {
        // With -c, sys.argv[1] is the zip path, so member i takes the pair from 2 + 2 * i on:
        // member 0 reads argv[2] and argv[3], member 1 reads argv[4] and argv[5].
        script += "z.writestr(sys.argv[" + std::to_string(2 + 2 * i) + "], sys.argv[" + std::to_string(3 + 2 * i) + "])\n";
        arguments.push_back(members[i].first);
        arguments.push_back(members[i].second);
    }
    script += "z.close()\n";
    arguments[2] = script;
    // A failed ASSERT returns from this helper but not from its caller; the test is marked failed
    // and goes on.
    ASSERT_EQ(wintest::RunProgram(arguments).exitCode, 0);
}

// Each test gets its own scratch folder, catalog, registry hives and a volume list of one entry,
// so nothing on the machine decides the outcome.
class Restore : public ::testing::Test {
protected:
    void SetUp() override {
        if (wintest::RunProgram({"/usr/bin/python3", "-c", "import dbfread"}).exitCode != 0)
            GTEST_SKIP() << "python3-dbfread missing";
        ::setenv("LUMVUE_REGISTRY_DIR", (scratch.path() / "hives").c_str(), 1);
        // The hives are closed once the variable names the scratch folder, and TearDown closes
        // them again before unsetting it, so the test's registry use stays between the two.
        registry::CloseHives();
        catalogFolder = scratch.path() / "catalogs" / "Default";
        ASSERT_TRUE(made.Open(catalogFolder));
        pictures = scratch.path() / "pictures";
        backups = scratch.path() / "backups";
        fs::create_directories(backups);
        VolumeInfo volume;
        ASSERT_TRUE(FindVolume(scratch.path().wstring(), volume));
        // The query knows just the volume that holds the scratch folder. Backup and restore thus
        // happen on the same volume, and other drives of the machine cannot enter the mapping.
        volumes = std::make_unique<CFixedVolumeQuery>(std::vector<VolumeInfo>{volume});
    }
    void TearDown() override {
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
    }
    // The restore works with the fixture's catalog, questions, dialogs and volume query, which
    // stay owned by the fixture; it must be destroyed before they are. The tests read the
    // questions and dialogs back after the run.
    std::unique_ptr<CRestore> MakeRestore() {
        auto restore = std::make_unique<CRestore>(
            made.Catalog(), catalogFolder.wstring(), CRestore::CatalogOpener(), &ZipPlugIns(), questions, &dialogs);
        restore->SetVolumeQuery(volumes.get());
        return restore;
    }
    // A unit folder of a set file and an archive of the members given, selected.
    fs::path MakeUnit(CRestore& restore, const std::vector<std::pair<std::string, std::string>>& members,
                      int32_t flags = kBackupSetCatalogOnly | 0x01) {
        // The folder name is fixed, so a test that makes several units in turn has to remove this
        // folder between them.
        const fs::path unit = backups / "LumvueBK_2027-01-03";
        fs::create_directories(unit);
        CBackupInfo info;
        info.RootName = L"Set";
        info.RootID = 1, info.UnitID = 1;
        info.Value1 = flags;
        info.Location = unit.wstring();
        // The set file has to be on disk before OpenSetFile, which reads it and makes its unit the
        // selected one.
        EXPECT_EQ(WriteBackupSetFile(info, (unit / "Lumvue.bkup").wstring(), CBackupFolders{}), kSetFileOK);
        WriteZip(unit / "LumvueDB.zip", members);
        EXPECT_TRUE(restore.OpenSetFile((unit / "Lumvue.bkup").wstring()));
        return unit;
    }
    // Work folders are made beside the catalog folder, not in it. rfind with position 0 is a
    // prefix test, so Restore, Restore1 and so on are found; an empty result means that the run
    // cleaned up after itself.
    std::vector<fs::path> WorkFolders() {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(catalogFolder.parent_path()))
            if (entry.path().filename().string().rfind("Restore", 0) == 0) found.push_back(entry.path());
        return found;
    }

    // Declared first and so destroyed last, after the catalog whose files lie in it.
    ScratchFolder scratch;
    BackupTestCatalog made;
    fs::path catalogFolder, pictures, backups;
    std::unique_ptr<CFixedVolumeQuery> volumes;
    Questions questions;
    Dialogs dialogs;
};

// ---- a set of three units ----

class RestoreSet : public Restore {
protected:
    void SetUp() override {
        Restore::SetUp();
        // GTEST_SKIP in the base SetUp returns from that function only, so the skip has to be
        // tested here before the set is built.
        if (IsSkipped()) return;
        // 12 pictures in two folders, the first with its original kept beside it.
        for (int n = 0; n < 12; ++n) {
            // Pictures 0 to 5 go to folder a and 6 to 11 to folder b.
            const fs::path file = pictures / (n < 6 ? "a" : "b") / ("p" + std::to_string(n) + ".jpg");
            ids[n] = made.AddPicture(file, 1000 + n);
            ASSERT_NE(ids[n], 0);
            files[n] = file;
        }
        fs::create_directories(pictures / "a" / "[Originals]");
        std::ofstream(pictures / "a" / "[Originals]" / "p0.jpg", std::ios::binary) << std::string(900, 'o');
        Backup(false);
        // The update: two pictures changed.
        for (int n : {3, 8}) Change(n, "second");
        // This unit carries pictures 3 and 8; the other ten stay in the first unit. Restoring the
        // second unit therefore has to draw on both.
        Backup(true);
        // The expected contents are taken between the second and third backup, while picture 5
        // still exists. Taken any later, they would no longer describe the second unit.
        for (int n = 0; n < 12; ++n) atSecond[n] = ReadFileBytes(files[n]);
        // The third: one picture removed.
        ASSERT_EQ(made.Catalog().DeleteAsset(ids[5]), 513);
        fs::remove(files[5]);
        Backup(true);
        // Then the pictures changed and deleted on disk.
        Change(3, "later");
        // By now the disk differs from the second unit in several ways: picture 3 has newer bytes,
        // 5 and 9 are gone, and so is the kept original of p0. A restore that copies nothing
        // cannot pass.
        fs::remove(files[9]);
        fs::remove(pictures / "a" / "[Originals]" / "p0.jpg");
        std::vector<CBackupInfo> units;
        ASSERT_EQ(made.Catalog().GetBackupList(units), 513);
        ASSERT_EQ(units.size(), 3u);
    }
    // Changes the file on disk and then its record in the catalog, so the two agree that the
    // picture is newer.
    void Change(int n, const std::string& text) {
        std::ofstream(files[n], std::ios::binary) << text << n;
        CDBAssetRec record;
        ASSERT_EQ(made.Catalog().GetAssetRecord(ids[n], record), 513);
        SYSTEMTIME later;
        GetLocalTime(&later);
        // The year moves on with the number of backups made, so a picture changed twice gets a
        // later date each time. Picture 3 is dated two years ahead after the first backup (1 + 1)
        // and four years ahead after the third (1 + 3).
        later.wYear = WORD(later.wYear + 1 + updates);
        record.FileModified = CDBTimestamp(later);
        record.ChangedMask[0] |= AssetMask1::FileModified;
        ASSERT_EQ(made.Catalog().EditAsset(record), 513);
    }
    // Runs one backup: with false it starts the set, with true it adds a unit to the one set that
    // exists.
    void Backup(bool update) {
        CBackup backup(made.Catalog(), catalogFolder.wstring(), kKeyPath, &ZipPlugIns(), questions);
        if (update) {
            std::vector<CBackupInfo> sets;
            backup.LoadBackupList(sets);
            ASSERT_EQ(sets.size(), 1u);
            ASSERT_EQ(backup.BeginUpdate(sets[0]), 0);
        } else {
            backup.NewSet(L"", kBackupSetOneFolder | 0x40, pictures.wstring());
            std::wstring path = backups.wstring();
            // The path goes in as the parent folder and comes back as the new unit's own folder,
            // which then becomes the unit's location.
            ASSERT_EQ(backup.MakeUniqueBackupFolder(path), 1);
            backup.CurrentUnit().Location = path;
            ASSERT_EQ(backup.GetEstimatedSizeMB(), 1);
        }
        BackupPage page;
        ASSERT_EQ(backup.Run(page), 1);
        // Kept in the order made: index 0 is the full unit, 1 the first update, 2 the second.
        // Units() lists them the other way round, so index 1 is the second unit in both.
        unitFolders.push_back(win::PathOfWide(backup.CurrentUnit().Location));
        ++updates;
        // Units of one day differ by their dates.
        ::usleep(20000);
    }
    // The second unit, as the wizard selects it.
    void SelectSecond(CRestore& restore) {
        restore.LoadBackupList();
        const std::vector<CBackupInfo>& units = restore.Units();
        ASSERT_EQ(units.size(), 3u);
        restore.SelectUnit(units[1].UnitID);  // newest first
        // Confirms that the list order picked the intended unit; without it a change of order
        // would surface as puzzling picture differences.
        ASSERT_EQ(restore.SelectedUnit()->UpdateNumber, 2);
    }
    // The common check after a successful restore: pictures by content, the table on disk, the
    // catalog still open in this process, no work folder left and an empty error log.
    void ExpectPicturesOfTheSecondUnit(const CRestore& restore) {
        for (int n = 0; n < 12; ++n) EXPECT_EQ(ReadFileBytes(files[n]), atSecond[n]) << files[n];
        EXPECT_EQ(ReadFileBytes(pictures / "a" / "[Originals]" / "p0.jpg"), std::string(900, 'o'));
        // The swapped-in catalog lists the unit's assets, the removed picture among them.
        const std::string names = Rows(catalogFolder / "Asset.dbf", "NAME");
        for (int n = 0; n < 12; ++n)
            EXPECT_NE(names.find("p" + std::to_string(n) + ".jpg\n"), std::string::npos) << n << "\n" << names;
        // The live catalog serves the restored one: the picture removed by the third unit is back.
        CDBAssetRec removed;
        // Asking the open catalog, and not just the table file, shows that it was moved over to
        // the restored tables. This record had been deleted before the third backup.
        EXPECT_EQ(made.Catalog().GetAssetRecord(ids.at(5), removed), 513);
        EXPECT_TRUE(WorkFolders().empty());
        EXPECT_FALSE(restore.HasLogEntries()) << win::WideToUtf8(restore.ErrorLog());
    }

    std::map<int, int64_t> ids;
    std::map<int, fs::path> files;
    std::map<int, std::string> atSecond;
    std::vector<fs::path> unitFolders;
    int updates = 0;
};

TEST_F(RestoreSet, TheSecondUnitBringsBackThePicturesOfItsDate) {
    std::unique_ptr<CRestore> restore = MakeRestore();
    SelectSecond(*restore);
    Page page;
    ASSERT_TRUE(restore->Run(page)) << ::testing::PrintToString(questions.asked);
    EXPECT_TRUE(questions.asked.empty());
    // The volume has the same serial and mount point as at backup time, so no mapping is needed
    // and the drive dialog stays closed.
    EXPECT_FALSE(dialogs.shown.has_value());
    ExpectPicturesOfTheSecondUnit(*restore);
    EXPECT_EQ(page.rows.size(), 4u);
    // The last icon change has to be the done mark on control 6361; a step left running or marked
    // later would end the list differently.
    EXPECT_EQ(page.icons.back(), std::pair(6361, kRestoreIconDone));
}

// The set moved elsewhere and opened by its set file: the older unit is found beside it.
TEST_F(RestoreSet, AMovedSetIsRestoredFromWhereItLies) {
    const fs::path moved = scratch.path() / "moved";
    // The locations stored in the catalog now name folders that no longer exist.
    fs::rename(backups, moved);
    std::unique_ptr<CRestore> restore = MakeRestore();
    ASSERT_TRUE(restore->OpenSetFile((moved / unitFolders[1].filename() / "Lumvue.bkup").wstring()));
    EXPECT_EQ(restore->SelectedUnit()->Location, (moved / unitFolders[1].filename()).wstring());
    Page page;
    // Success needs the first unit too, for the ten pictures the second lacks, and it now lies
    // only under the new parent folder.
    ASSERT_TRUE(restore->Run(page)) << ::testing::PrintToString(questions.asked);
    ExpectPicturesOfTheSecondUnit(*restore);
}

// A set file is read as outside data: the unit is the folder it was opened from, also under
// another name or beside a folder whose name differs only in case, never the folder it names.
TEST_F(RestoreSet, TheUnitIsTheFolderItsSetFileWasOpenedFrom) {
    // Beside the unit, a folder whose name differs only in case, holding a copy of its set file.
    std::string upper = unitFolders[1].filename().string();
    // The unsigned char parameter matters: toupper is undefined for negative char values.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    const fs::path sameButCase = backups / upper;
    fs::create_directories(sameButCase);
    fs::copy_file(unitFolders[1] / "Lumvue.bkup", sameButCase / "Lumvue.bkup");
    {
        std::unique_ptr<CRestore> restore = MakeRestore();
        ASSERT_TRUE(restore->OpenSetFile((sameButCase / "Lumvue.bkup").wstring()));
        // The location must match the folder opened, letter for letter, although its lower-case
        // twin holds the same set file.
        EXPECT_EQ(restore->SelectedUnit()->Location, sameButCase.wstring());
    }
    // The set moved and its file opened under another name: restored from where it lies.
    const fs::path moved = scratch.path() / "moved";
    fs::rename(backups, moved);
    const fs::path unit = moved / unitFolders[1].filename();
    // The copy stays in the unit's folder beside the archive, so only the set file's name differs.
    fs::copy_file(unit / "Lumvue.bkup", unit / "copy.bkup");
    std::unique_ptr<CRestore> restore = MakeRestore();
    ASSERT_TRUE(restore->OpenSetFile((unit / "copy.bkup").wstring()));
    EXPECT_EQ(restore->SelectedUnit()->Location, unit.wstring());
    Page page;
    ASSERT_TRUE(restore->Run(page)) << ::testing::PrintToString(questions.asked);
    ExpectPicturesOfTheSecondUnit(*restore);
}

// A unit folder that cannot be found: its files are logged one by one, the catalog restored.
TEST_F(RestoreSet, AMissingOlderUnitIsLoggedFileByFile) {
    // This is the full unit, which held the ten pictures the update did not carry.
    shell::DeleteTree(unitFolders[0]);
    ::setenv("TMPDIR", scratch.path().c_str(), 1);
    ::chmod(scratch.path().c_str(), 0700);
    std::unique_ptr<CRestore> restore = MakeRestore();
    SelectSecond(*restore);
    Page page;
    // The run still reports success: the missing files go to the log and do not stop the restore.
    ASSERT_TRUE(restore->Run(page));
    ::unsetenv("TMPDIR");
    // The two pictures of the update came back; the other ten are listed.
    EXPECT_EQ(ReadFileBytes(files[3]), atSecond[3]);
    const std::string log = win::WideToUtf8(restore->ErrorLog());
    // One line per file: twelve pictures less the two of the update. The heading appears only in
    // the written file, not in ErrorLog(), so it does not add to the count.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 10) << log;
    EXPECT_NE(log.find(files[9].string()), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(scratch.path() / "RestoreErrorLog.txt"));
    EXPECT_NE(Rows(catalogFolder / "Asset.dbf", "NAME").find("p5.jpg"), std::string::npos);
}

// ---- the steps ----

TEST_F(Restore, TheWorkFolderTakesTheNextFreeName) {
    std::unique_ptr<CRestore> restore = MakeRestore();
    // The plain name is taken on purpose, which pushes the first call to Restore1. That call
    // creates its folder, so the second moves on to Restore2.
    fs::create_directories(catalogFolder.parent_path() / "Restore");
    EXPECT_EQ(restore->MakeWorkFolder(), (catalogFolder.parent_path() / "Restore1").wstring());
    EXPECT_EQ(restore->MakeWorkFolder(), (catalogFolder.parent_path() / "Restore2").wstring());
}

// Members that would leave the work folder, and an archive that does not fit: the step fails
// with its message and nothing is written outside the work folder.
TEST_F(Restore, TheArchiveStaysInTheWorkFolder) {
    // Each row gives the archive's members, the free bytes reported for the volume and the one
    // message expected. The last row asks for 5000 bytes where 4000 are free.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> members;
        double free;
        unsigned message;
    } cases[] = {
        {"a parent", {{"Asset.dbf", "x"}, {"../evil.dbf", "evil"}}, 1e9, kRestoreArchiveUnreadable},
        {"a backslash", {{"..\\evil.dbf", "evil"}}, 1e9, kRestoreArchiveUnreadable},
        {"absolute", {{"/tmp/evil.dbf", "evil"}}, 1e9, kRestoreArchiveUnreadable},
        {"too large", {{"Asset.dbf", std::string(5000, 'a')}}, 4000, kRestoreNoSpace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's list lasts across the rows, and the comparison below is exact, so earlier
        // ids have to go.
        questions.asked.clear();
        std::unique_ptr<CRestore> restore = MakeRestore();
        MakeUnit(*restore, c.members);
        // The free space comes from the row, so the outcome does not depend on the real disk.
        restore->SetFreeSpaceQuery([free = c.free](const std::wstring&) { return std::optional<double>(free); });
        const std::wstring work = restore->MakeWorkFolder();
        Page page;
        EXPECT_FALSE(restore->ExtractCatalog(work, page));
        EXPECT_EQ(questions.asked, std::vector<unsigned>{c.message});
        EXPECT_FALSE(fs::exists(catalogFolder.parent_path() / "evil.dbf"));
        // In the first row Asset.dbf is a valid member that comes before the bad one, and even
        // that must not remain.
        EXPECT_FALSE(fs::exists(win::PathOfWide(work) / "Asset.dbf"));
        // ExtractCatalog is called directly, without Run, so the test has to remove the work
        // folder itself. The unit folder goes as well because MakeUnit uses the same name again.
        CRestore::DeleteWorkFolder(work);
        fs::remove_all(backups / "LumvueBK_2027-01-03");
    }
}

// Cancel during the unpacking: the work folder goes, no message.
TEST_F(Restore, CancelWhileUnpackingRemovesTheWorkFolder) {
    std::unique_ptr<CRestore> restore = MakeRestore();
    MakeUnit(*restore, {{"a/Asset.dbf", "x"}, {"b.dbf", "y"}});
    Page page;
    // The very first progress report is refused, so the run ends during the unpacking, before the
    // catalog is replaced.
    page.cancelAt = 1;
    EXPECT_FALSE(restore->Run(page));
    EXPECT_TRUE(questions.asked.empty());
    EXPECT_TRUE(WorkFolders().empty());
}

// The work folder goes whole, links inside removed as links.
TEST_F(Restore, TheWorkFolderGoesWhole) {
    std::unique_ptr<CRestore> restore = MakeRestore();
    const fs::path work = win::PathOfWide(restore->MakeWorkFolder());
    fs::create_directories(work / "deep" / "deeper");
    std::ofstream(work / "deep" / "deeper" / "t.dbf") << "t";
    const fs::path outside = scratch.path() / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "keep") << "keep";
    fs::create_directory_symlink(outside, work / "deep" / "link");
    CRestore::DeleteWorkFolder(work.wstring());
    EXPECT_FALSE(fs::exists(work));
    // A deletion that followed the link would have emptied this folder.
    EXPECT_EQ(ReadFileBytes(outside / "keep"), "keep");
}

// Thumbnail tables: three files are copied; four make the set unusable.
TEST_F(Restore, ThumbnailTablesComeInThrees) {
    for (const auto& [names, usable] :
         {std::pair{std::vector<std::string>{"Thumb.dbf", "Thumb.cdx", "Thumb.fpt"}, true},
          {std::vector<std::string>{"Thumb.dbf", "Thumb.cdx", "Thumb.fpt", "Thumb2.dbf"}, false}}) {
        SCOPED_TRACE(names.size());
        const fs::path unit = scratch.path() / ("unit" + std::to_string(names.size()));
        fs::create_directories(unit);
        for (const std::string& name : names) std::ofstream(unit / name) << "table " << name;
        // The name starts like the thumbnail tables but must be neither counted nor copied. If it
        // counted, the first case would have four files and be refused.
        std::ofstream(unit / "ThumbDefn.dbf") << "not a table of thumbnails";
        std::unique_ptr<CRestore> restore = MakeRestore();
        const fs::path work = win::PathOfWide(restore->MakeWorkFolder());
        Page page;
        EXPECT_EQ(restore->RestoreThumbnails(unit.wstring(), work.wstring(), page), usable);
        // In the refused case nothing is copied, not even the first three tables.
        EXPECT_EQ(fs::exists(work / "Thumb.dbf"), usable);
        if (usable) {
            EXPECT_EQ(ReadFileBytes(work / "Thumb.fpt"), "table Thumb.fpt");
        }
        EXPECT_FALSE(fs::exists(work / "ThumbDefn.dbf"));
        CRestore::DeleteWorkFolder(work.wstring());
    }
}

// A destination whose copy fails halfway (a full volume) keeps the old file whole; a restored
// file is read-only again only where it was at backup time.
TEST_F(Restore, ADestinationIsReplacedOnlyWhenComplete) {
    const fs::path small = scratch.path() / "small";
    fs::create_directories(small);
    // Mounting needs privileges that a normal test run may lack, so the test is skipped then. The
    // volume holds 65,536 bytes: the old file and a full new copy, 40,000 each, cannot both fit.
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "no tmpfs mount here";
    // Unmounts on every way out of the test, also after a failure, and before the fixture removes
    // the scratch folder. MNT_DETACH lets this work even while a file there is still open.
    struct Unmount {
        fs::path path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{small};
    std::ofstream(small / "old.jpg") << std::string(40000, 'o');
    std::ofstream(scratch.path() / "big.jpg") << std::string(40000, 'n');
    std::ofstream(scratch.path() / "small.jpg") << "new";
    std::unique_ptr<CRestore> restore = MakeRestore();
    CBackupAsset file;
    // The bytes are read from the path given as the first argument; this one is just the name in
    // the record.
    file.SourcePath = L"/big.jpg";
    file.TargetPath = (small / "old.jpg").wstring();
    EXPECT_FALSE(restore->RestoreFile((scratch.path() / "big.jpg").wstring(), file));
    EXPECT_EQ(ReadFileBytes(small / "old.jpg"), std::string(40000, 'o'));
    EXPECT_TRUE(restore->HasLogEntries());

    // Of the flags tried, 0x01 leaves the restored file read-only, while 0x00 and 0x02 leave it
    // writable.
    for (const auto& [flags, writable] : {std::pair{0x01, false}, {0x00, true}, {0x02, true}}) {
        SCOPED_TRACE(flags);
        const fs::path target = scratch.path() / "dest" / "p.jpg";
        fs::create_directories(target.parent_path());
        std::ofstream(target) << "old";
        // The old file is read-only in each round, so this checks two things: such a file can
        // still be replaced, and its mode does not pass to the new one.
        fs::permissions(target, fs::perms::owner_read);
        file.TargetPath = target.wstring();
        file.Flags = flags;
        EXPECT_TRUE(restore->RestoreFile((scratch.path() / "small.jpg").wstring(), file));
        EXPECT_EQ(ReadFileBytes(target), "new");
        EXPECT_EQ((fs::status(target).permissions() & fs::perms::owner_write) != fs::perms::none, writable);
        fs::remove(target);
    }
}

// The log goes to the user's own temporary folder through a rename: a link planted under the
// name in a shared folder is never followed.
TEST_F(Restore, TheErrorLogNeverFollowsAPlantedLink) {
    const fs::path shared = scratch.path() / "shared", own = scratch.path() / "own";
    fs::create_directories(shared);
    fs::create_directories(own);
    ::chmod(shared.c_str(), 01777);
    ::chmod(own.c_str(), 0700);
    std::ofstream(scratch.path() / "target") << "target";
    fs::create_symlink(scratch.path() / "target", shared / "RestoreErrorLog.txt");
    // The user's own folder has a link as well. A rename replaces the link itself, while opening
    // the name for writing would have changed the target.
    fs::create_symlink(scratch.path() / "target", own / "RestoreErrorLog.txt");
    // With TMPDIR on the shared folder the log has to go to the runtime folder instead; with
    // TMPDIR on the user's own folder it is written there.
    for (const auto& [tmpdir, written] : {std::pair{shared, own}, {own, own}}) {
        ::setenv("TMPDIR", tmpdir.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", own.c_str(), 1);
        std::unique_ptr<CRestore> restore = MakeRestore();
        // The accented letter makes the comparison cover more than ASCII.
        restore->LogFailure(L"/pictures/p\u00e9.jpg");
        restore->WriteErrorLog();
        // UTF-16LE as Python reads it: no byte-order mark, no NUL, the heading, then the line.
        const std::string decoded = Output({"/usr/bin/python3", "-c",
                                            "import sys\nd = open(sys.argv[1], 'rb').read()\n"
                                            "assert not d.startswith(b'\\xff\\xfe'), 'bom'\n"
                                            "t = d.decode('utf-16-le')\nassert '\\0' not in t, 'nul'\n"
                                            "sys.stdout.write(t.split('\\r\\n', 1)[1])\n",
                                            (written / "RestoreErrorLog.txt").string()});
        // The script cut off the heading line, so what remains has to equal the log kept in
        // memory.
        EXPECT_EQ(decoded, win::WideToUtf8(restore->ErrorLog()));
        EXPECT_EQ(ReadFileBytes(scratch.path() / "target"), "target");
        EXPECT_TRUE(fs::is_symlink(shared / "RestoreErrorLog.txt"));
    }
    ::unsetenv("TMPDIR");
    ::unsetenv("XDG_RUNTIME_DIR");
}

// ---- the drive mapping ----

CDBFolderRootRec Root(int64_t id, const std::wstring& serial, const std::wstring& mount) {
    // The type and serial make up the display path, Local\0A1B2C3D for example, and that path is
    // the key of a DriveMap.
    CDBFolderRootRec root;
    root.ID = id;
    root.Name = root.SysPath = mount;
    root.DiscID = serial;
    root.RootType = L"Local";
    return root;
}

// The return value says whether the user has to confirm the mapping. The guess tries the serial
// first, ignoring letter case, then the mount point, but not one on a drive another root has
// already claimed: in the fourth row root 1 takes 1002 by serial, so root 2 gets 0.
TEST(RestoreDrives, TheFirstGuessOfEachRoot) {
    const std::vector<CDBFolderRootRec> drives = {Root(1000, L"0A1B2C3D", L"/"), Root(1001, L"11112222", L"/media/e"),
                                                  Root(1002, L"33334444", L"/media/d")};
    struct Case {
        const char* what;
        std::vector<CDBFolderRootRec> roots;
        bool needed;
        std::vector<int64_t> chosen;
    } cases[] = {
        {"same serial, same mount point", {Root(1, L"0a1b2c3d", L"/")}, false, {1000}},
        {"same serial elsewhere", {Root(1, L"11112222", L"/old")}, true, {1001}},
        {"unknown serial, its mount point here", {Root(1, L"99999999", L"/media/d")}, true, {1002}},
        {"unknown serial, its mount point taken",
         {Root(1, L"33334444", L"/x"), Root(2, L"99999999", L"/media/d")}, true, {1002, 0}},
        {"unknown serial, no such mount point", {Root(1, L"99999999", L"/nowhere")}, true, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DriveMap map;
        EXPECT_EQ(ProposeDriveMap(c.roots, drives, map), c.needed);
        // Indexing a map adds a zero for a key it lacks, so an expected 0 covers a root that was
        // left out as well as one mapped to nothing.
        for (size_t i = 0; i < c.roots.size(); ++i) EXPECT_EQ(map[c.roots[i].GetDisplayPath()], c.chosen[i]) << i;
    }
}

// The result is the index of the root that clashes with an earlier one, or -1. An unmapped root
// counts by its own serial: in the last row a is sent to drive 1001, whose serial ownE already
// has, so index 1 is reported. A zero serial identifies no volume, so two such roots do not clash.
TEST(RestoreDrives, TwoRootsOnOneVolumeConflict) {
    const std::vector<CDBFolderRootRec> drives = {Root(1000, L"0A1B2C3D", L"/"), Root(1001, L"11112222", L"/e")};
    const CDBFolderRootRec a = Root(1, L"AAAA0000", L"/a"), b = Root(2, L"BBBB0000", L"/b"),
                           zero1 = Root(3, L"00000000", L"/z1"), zero2 = Root(4, L"00000000", L"/z2"),
                           ownE = Root(5, L"11112222", L"/old");
    struct Case {
        const char* what;
        std::vector<CDBFolderRootRec> roots;
        DriveMap map;
        int conflict;
    } cases[] = {
        {"two roots to one drive", {a, b}, {{a.GetDisplayPath(), 1000}, {b.GetDisplayPath(), 1000}}, 1},
        {"two roots to two drives", {a, b}, {{a.GetDisplayPath(), 1000}, {b.GetDisplayPath(), 1001}}, -1},
        {"two unmapped zero serials", {zero1, zero2}, {}, -1},
        {"an unmapped root's serial is another's drive", {a, ownE}, {{a.GetDisplayPath(), 1001}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FindDriveMapConflict(c.roots, drives, c.map), c.conflict);
    }
}

// The removable stick is left out and the ids count the drives listed, not the volumes given, so
// /data gets 1001 and not 1002. Serials are written as eight upper-case hex digits: 0xBEEF becomes
// 0000BEEF.
TEST(RestoreDrives, OnlyFixedVolumesWithASerial) {
    VolumeInfo fixed{L"/", L"/dev/sda1", L"ext4", L"root", L"", 0x0A1B2C3D, false, false};
    VolumeInfo stick{L"/media/stick", L"/dev/sdb1", L"vfat", L"STICK", L"", 0x1234, true, false};
    VolumeInfo other{L"/data", L"/dev/sdc1", L"xfs", L"", L"", 0xBEEF, false, false};
    const std::vector<CDBFolderRootRec> drives = ListMachineDrives(CFixedVolumeQuery({fixed, stick, other}));
    ASSERT_EQ(drives.size(), 2u);
    EXPECT_EQ(drives[0].ID, 1000);
    EXPECT_EQ(drives[0].DiscID, L"0A1B2C3D");
    EXPECT_EQ(drives[0].SysPath, L"/");
    EXPECT_EQ(drives[0].VolumeLabel, L"root");
    EXPECT_EQ(drives[0].FileSystemType, L"ext4");
    EXPECT_EQ(drives[1].ID, 1001);
    EXPECT_EQ(drives[1].DiscID, L"0000BEEF");
    EXPECT_EQ(drives[1].GetDisplayPath(), L"Local\\0000BEEF");
}

}  // namespace
}  // namespace RestoreTest_cpp
