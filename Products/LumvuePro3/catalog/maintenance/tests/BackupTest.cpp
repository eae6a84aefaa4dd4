// One backup run into a folder against a catalog the test makes: a full new set, an update and
// a catalog-only unit, each read back through the unit folder's listing, the set file (decoded by
// Python), the archive (unzip -t) and the catalog's BackupUnit and JoinBackupAsset rows (dbfread);
// then what a failed, refused or cancelled run leaves behind.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "BackupTestCatalog.h"
#include "CodecPlugIns.h"
#include "Maintenance/Backup.h"
#include "Maintenance/BackupArchive.h"
#include "Maintenance/BackupSetFile.h"
#include "Maintenance/FolderBurner.h"
#include "Foundation/RegistryKey.h"
#include "Registry/Registry.h"
#include "ScratchFolder.h"
#include "Win/WidePath.h"
#include "Win/WinTime.h"
#include "WinTesting/RunProgram.h"

namespace BackupTest_cpp {
namespace {

namespace fs = std::filesystem;

constexpr wchar_t kKeyPath[] = L"Software\\Lumvue Tests\\Backup";

CPlugInManager& ZipPlugIns() {
    static const std::unique_ptr<CPlugInManager> manager = MakePlugInManager(LUMVUE_CODEC_PLUGINS);
    return *manager;
}

struct Questions : CBackupQuestions {
    // What was shown, for a failure's message.
    std::string Shown() const {
        std::string text;
        for (size_t i = 0; i < asked.size(); ++i) text += std::to_string(asked[i]) + " " + win::WideToUtf8(details[i]) + "\n";
        return text;
    }
    int Ask(unsigned id, const std::wstring& detail, unsigned) override {
        asked.push_back(id);
        details.push_back(detail);
        return answer;
    }
    std::vector<unsigned> asked;
    std::vector<std::wstring> details;
    int answer = kBackupAnswerYes;
};

// The progress page: `cancelAtCopy` answers Cancel at the n-th report after the n-th status
// "copying" (the pictures' copy is the first of a unit with files, the catalog's the last).
struct Page : CBackupProgress {
    void SetRange(int) override {}
    bool SetPosition(int position) override {
        positions.push_back(position);
        if (onCopy && copies == copyStatus) onCopy();
        return !(cancelAtCopy > 0 && copies >= cancelAtCopy);
    }
    void MarkStep(int step) override { steps.push_back(step); }
    void SetThirdStepUsed(bool) override {}
    void SetStatus(unsigned id) override {
        if (id == kBackupStatusCopying) ++copies;
    }
    std::vector<int> positions, steps;
    int copies = 0, cancelAtCopy = 0, copyStatus = 0;
    std::function<void()> onCopy;
};

std::string Output(const std::vector<std::string>& arguments) {
    const wintest::ProgramRun run = wintest::RunProgram(arguments);
    return run.output;
}

// "key=value" lines of the keys asked, from the set file as Python decodes UTF-16LE.
std::string SetFileValues(const fs::path& file, const std::string& keys) {
    const std::string script = "import sys\n"
                               "data = open(sys.argv[1], 'rb').read()\n"
                               "assert data.endswith('\\n\\0'.encode('utf-16-le')), 'not terminated'\n"
                               "lines = dict(l.split('::', 1) for l in data[:-2].decode('utf-16-le').splitlines())\n"
                               "print(' '.join(k + '=' + lines.get(k, '?') for k in sys.argv[2].split(',')))\n";
    return Output({"/usr/bin/python3", "-c", script, file.string(), keys});
}

// The rows of a catalog table as dbfread reads them, one per line, the fields asked joined by "|".
std::string Rows(const fs::path& table, const std::string& fields) {
    const std::string script = "import sys\nfrom dbfread import DBF\n"
                               "for r in DBF(sys.argv[1], ignore_missing_memofile=False):\n"
                               "    print('|'.join(str(int(r[f]) if isinstance(r[f], float) else r[f] or '').strip()\n"
                               "                   for f in sys.argv[2].split(',')))\n";
    return Output({"/usr/bin/python3", "-c", script, table.string(), fields});
}

size_t Lines(const std::string& text) { return size_t(std::count(text.begin(), text.end(), '\n')); }

// Every file below a folder, relative to it, sorted.
std::set<std::string> Listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory()) names.insert(fs::relative(entry.path(), folder).string());
    return names;
}

std::vector<fs::path> UnitFolders(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
        if (entry.path().filename().string().rfind("LumvueBK_", 0) == 0) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

class BackupRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ToolsAvailable()) GTEST_SKIP() << "python3-dbfread or unzip missing";
        ::setenv("LUMVUE_REGISTRY_DIR", (scratch.path() / "hives").c_str(), 1);
        registry::CloseHives();
        catalogFolder = scratch.path() / "catalog";
        ASSERT_TRUE(made.Open(catalogFolder));
        catalog = &made.Catalog();
        pictures = scratch.path() / "pictures";
        backups = scratch.path() / "backups";
        fs::create_directories(backups);
        MakePictures();
    }
    void TearDown() override {
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
    }
    static bool ToolsAvailable() {
        return wintest::RunProgram({"/usr/bin/python3", "-c", "import dbfread"}).exitCode == 0 &&
               fs::exists("/usr/bin/unzip");
    }

    // 20 pictures in three folders, the first edited with its original kept beside it.
    void MakePictures() {
        const std::pair<const char*, int> folders[] = {{"a", 7}, {"b", 7}, {"c", 6}};
        int n = 0;
        for (const auto& [name, count] : folders)
            for (int i = 0; i < count; ++i, ++n) AddPicture(name, "p" + std::to_string(n) + ".jpg", 1000 + n);
        fs::create_directories(pictures / "a" / "[Originals]");
        std::ofstream(pictures / "a" / "[Originals]" / "p0.jpg", std::ios::binary) << std::string(900, 'o');
    }
    int64_t AddPicture(const std::string& folder, const std::string& name, size_t bytes) {
        const int64_t id = made.AddPicture(pictures / folder / name, bytes);
        EXPECT_NE(id, 0) << name;
        return ids[name] = id;
    }
    void Touch(const std::string& name) {
        CDBAssetRec record;
        ASSERT_EQ(catalog->GetAssetRecord(ids[name], record), 513);
        SYSTEMTIME later;
        GetLocalTime(&later);
        later.wYear = WORD(later.wYear + 1);
        record.FileModified = CDBTimestamp(later);
        record.ChangedMask[0] |= AssetMask1::FileModified;
        ASSERT_EQ(catalog->EditAsset(record), 513);
    }

    // A new set of the pictures' folder (or the catalog alone) into `where`.
    std::unique_ptr<CBackup> NewBackup(const fs::path& where, int32_t flags = kBackupSetOneFolder | 0x40) {
        auto backup = std::make_unique<CBackup>(*catalog, catalogFolder.wstring(), kKeyPath, &ZipPlugIns(), questions);
        backup->NewSet(L"", flags, pictures.wstring());
        std::wstring path = where.wstring();
        EXPECT_EQ(backup->MakeUniqueBackupFolder(path), 1);
        backup->CurrentUnit().Location = path;
        EXPECT_EQ(backup->GetEstimatedSizeMB(), 1);
        return backup;
    }
    std::vector<CBackupInfo> Units() {
        std::vector<CBackupInfo> units;
        EXPECT_EQ(catalog->GetBackupList(units), 513);
        return units;
    }
    std::string JoinRows() { return Rows(catalogFolder / "JoinBackupAsset.dbf", "BKU_ID,ASSET_ID,BKJ_LOC"); }

    ScratchFolder scratch;
    BackupTestCatalog made;
    CRequestLayerCatalog* catalog = nullptr;
    fs::path catalogFolder, pictures, backups;
    std::map<std::string, int64_t> ids;
    Questions questions;
};

std::set<std::string> AllPictures() {
    std::set<std::string> names;
    const std::pair<const char*, int> folders[] = {{"a", 7}, {"b", 7}, {"c", 6}};
    int n = 0;
    for (const auto& [name, count] : folders)
        for (int i = 0; i < count; ++i, ++n) names.insert("pictures/" + std::string(name) + "/p" + std::to_string(n) + ".jpg");
    return names;
}

// A full new set, then an update of it (only the changed and the new pictures, the update number
// one more, a second unit folder the same day) and a catalog-only unit of a set of its own.
TEST_F(BackupRun, ANewSetAnUpdateAndACatalogOnlyUnit) {
    std::unique_ptr<CBackup> full = NewBackup(backups);
    std::vector<std::wstring> excluded;
    full->SetFolderExcluder([&](const std::wstring& folder) { excluded.push_back(folder); });
    Page page;
    ASSERT_EQ(full->Run(page), 1) << questions.Shown();
    EXPECT_TRUE(questions.asked.empty());
    std::vector<fs::path> made = UnitFolders(backups);
    ASSERT_EQ(made.size(), 1u);
    // The unit folder is kept out of the catalog, never the folder the user chose.
    EXPECT_EQ(excluded, std::vector<std::wstring>{made[0].wstring()});
    std::set<std::string> expected = AllPictures();
    expected.insert("pictures/a/[Originals]/p0.jpg");
    expected.insert("Lumvue.bkup");
    expected.insert("LumvueDB.zip");
    std::set<std::string> listed = Listing(made[0]);
    // The thumbnail tables stay loose beside the archive.
    for (auto it = listed.begin(); it != listed.end();)
        it = it->rfind("Thumb", 0) == 0 || it->rfind("thumb", 0) == 0 ? listed.erase(it) : std::next(it);
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(ReadFileBytes(made[0] / "pictures" / "b" / "p7.jpg"), ReadFileBytes(pictures / "b" / "p7.jpg"));
    const wintest::ProgramRun zip = wintest::RunProgram({"/usr/bin/unzip", "-t", (made[0] / "LumvueDB.zip").string()});
    EXPECT_EQ(zip.exitCode, 0) << zip.output;
    EXPECT_NE(Output({"/usr/bin/unzip", "-Z1", (made[0] / "LumvueDB.zip").string()}).find("Asset.dbf\n"), std::string::npos);
    const int64_t first = full->CurrentUnit().UnitID;
    EXPECT_EQ(SetFileValues(made[0] / "Lumvue.bkup", "UnitID,RootFlags,BackupPath,Update No"),
              "UnitID=" + std::to_string(first) + " RootFlags=" + std::to_string(kBackupSetOneFolder | 0x40) +
                  " BackupPath=" + made[0].string() + " Update No=1\n");
    // Each picture recorded with its place below the unit folder; the kept original has no asset.
    const std::string joins = JoinRows();
    EXPECT_EQ(Lines(joins), 20u) << joins;
    EXPECT_NE(joins.find(std::to_string(first) + "|" + std::to_string(ids["p7.jpg"]) + "|/pictures/b/p7.jpg\n"), std::string::npos)
        << joins;
    EXPECT_EQ(Lines(Rows(catalogFolder / "BackupUnit.dbf", "BKU_ID")), 1u);
    // The time of the backup is kept for the reminder, the folder as the user's place.
    RegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKeyPath), ERROR_SUCCESS);
    SYSTEMTIME stored{};
    DWORD size = sizeof stored;
    EXPECT_EQ(key.QueryBinaryValue(L"VykDBWizLastBackup", reinterpret_cast<BYTE*>(&stored), &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 16u);
    std::wstring last;
    EXPECT_EQ(key.QueryStringValue(L"BackupLastLocal", last), ERROR_SUCCESS);
    EXPECT_EQ(last, backups.wstring());

    // The update: one changed picture and a new one.
    Touch("p3.jpg");
    AddPicture("c", "new.jpg", 777);
    CBackup update(*catalog, catalogFolder.wstring(), kKeyPath, &ZipPlugIns(), questions);
    std::vector<CBackupInfo> sets;
    update.LoadBackupList(sets);
    ASSERT_EQ(sets.size(), 1u);
    ASSERT_EQ(update.BeginUpdate(sets[0]), 0);
    EXPECT_EQ(update.CurrentUnit().UpdateNumber, 2);
    EXPECT_EQ(update.CurrentUnit().Location, made[0].wstring() + L"(1)");
    Page second;
    ASSERT_EQ(update.Run(second), 1) << questions.Shown();
    made = UnitFolders(backups);
    ASSERT_EQ(made.size(), 2u);
    listed = Listing(made[1]);
    EXPECT_TRUE(listed.count("pictures/a/p3.jpg"));
    EXPECT_TRUE(listed.count("pictures/c/new.jpg"));
    EXPECT_FALSE(listed.count("pictures/b/p7.jpg"));
    EXPECT_EQ(SetFileValues(made[1] / "Lumvue.bkup", "Update No,RootID"),
              "Update No=2 RootID=" + std::to_string(sets[0].RootID) + "\n");
    EXPECT_EQ(Lines(JoinRows()), 22u);

    // The catalog alone: set file and archive, nothing recorded, the unit still added.
    std::unique_ptr<CBackup> only = NewBackup(backups / "only", kBackupSetCatalogOnly | 0x02);
    ASSERT_EQ(only->CheckWriteSpace(), 0);  // which makes the folder the unit goes in
    Page third;
    ASSERT_EQ(only->Run(third), 1) << questions.Shown();
    made = UnitFolders(backups / "only");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(fs::exists(made[0] / "Lumvue.bkup"));
    EXPECT_EQ(wintest::RunProgram({"/usr/bin/unzip", "-t", (made[0] / "LumvueDB.zip").string()}).exitCode, 0);
    EXPECT_EQ(Lines(JoinRows()), 22u);
    EXPECT_EQ(Lines(Rows(catalogFolder / "BackupUnit.dbf", "BKU_ID")), 3u);
    EXPECT_EQ(Units().size(), 3u);
}

// A picture that cannot be read is listed and the run goes on; it is recorded without a place.
TEST_F(BackupRun, APictureThatCannotBeReadIsListed) {
    fs::remove(pictures / "b" / "p8.jpg");
    fs::create_directories(pictures / "b" / "p8.jpg");  // a folder where the picture was
    fs::remove(pictures / "c" / "p15.jpg");               // gone since it was catalogued
    std::unique_ptr<CBackup> backup = NewBackup(backups);
    Page page;
    ASSERT_EQ(backup->Run(page), 1) << questions.Shown();
    ASSERT_EQ(questions.asked, std::vector<unsigned>{kBackupFilesNotCopied});
    EXPECT_NE(questions.details[0].find(L"p8.jpg"), std::wstring::npos);
    ASSERT_EQ(backup->FailedCopies().size(), 1u);
    const fs::path unit = UnitFolders(backups).at(0);
    EXPECT_TRUE(fs::exists(unit / "pictures" / "b" / "p9.jpg"));
    EXPECT_FALSE(fs::exists(unit / "pictures" / "c" / "p15.jpg"));
    const std::string joins = JoinRows();
    EXPECT_NE(joins.find("|" + std::to_string(ids["p8.jpg"]) + "|\n"), std::string::npos) << joins;
    EXPECT_EQ(joins.find("|" + std::to_string(ids["p15.jpg"]) + "|"), std::string::npos) << joins;
}

// The write-space check: exactly the needed bytes pass, one fewer does not.
TEST_F(BackupRun, ExactlyEnoughFreeBytesPass) {
    std::unique_ptr<CBackup> backup = NewBackup(backups);
    const double needed = backup->CatalogBytes() / 6 + backup->CatalogBytes() + backup->ThumbnailBytes() + backup->FileBytes();
    ASSERT_GT(backup->FileBytes(), 20000);
    for (const auto& [free, answer] : {std::pair{needed, 0}, {needed - 1, -1}}) {
        backup->SetFreeSpaceQuery([free = free](const std::wstring&) { return std::optional<double>(free); });
        EXPECT_EQ(backup->CheckWriteSpace(), answer) << free;
    }
}

// A backup path in the catalog folder, also one reached through a link, is refused before
// anything is written.
TEST_F(BackupRun, NeverIntoTheCatalog) {
    fs::create_directory_symlink(catalogFolder, backups / "link");
    for (const fs::path& where : {catalogFolder, backups / "link", backups / "link" / "deeper"}) {
        SCOPED_TRACE(where.string());
        questions.asked.clear();
        std::unique_ptr<CBackup> backup = NewBackup(where);
        EXPECT_EQ(backup->CheckWriteSpace(), -4);
        Page page;
        EXPECT_EQ(backup->Run(page), 0);
        EXPECT_EQ(questions.asked, std::vector<unsigned>{kBackupInsideCatalog});
        EXPECT_TRUE(UnitFolders(catalogFolder).empty());
        EXPECT_FALSE(fs::exists(catalogFolder / "deeper"));
        EXPECT_TRUE(Units().empty());
    }
}

// Cancel while the catalog is copied: no message, the unit folder and the unit record gone; a
// link planted in the unit folder meanwhile is removed as a link, its target kept.
TEST_F(BackupRun, CancelDuringTheCopyRemovesOnlyWhatTheRunMade) {
    const fs::path outside = scratch.path() / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "keep.txt") << "kept";
    std::ofstream(backups / "earlier.txt") << "earlier";
    std::unique_ptr<CBackup> backup = NewBackup(backups);
    Page page;
    page.cancelAtCopy = 2;
    page.copyStatus = 2;
    page.onCopy = [&] {
        for (const fs::path& unit : UnitFolders(backups))
            if (!fs::exists(fs::symlink_status(unit / "planted"))) fs::create_directory_symlink(outside, unit / "planted");
    };
    EXPECT_EQ(backup->Run(page), 0);
    EXPECT_TRUE(questions.asked.empty()) << questions.Shown();
    EXPECT_TRUE(UnitFolders(backups).empty());
    EXPECT_TRUE(Units().empty());
    EXPECT_EQ(ReadFileBytes(outside / "keep.txt"), "kept");
    EXPECT_EQ(ReadFileBytes(backups / "earlier.txt"), "earlier");
    // The catalog is free again.
    EXPECT_EQ(catalog->HoldConnection(catalogFolder.wstring(), kHoldFirst, 0), 513);
    EXPECT_EQ(catalog->ReleaseConnection(catalogFolder.wstring(), kHoldFirst), 513);
}

// The target volume fills halfway: the run fails, its unit folder and record are gone, what was
// there before stays.
TEST_F(BackupRun, AFullVolumeRemovesTheUnit) {
    const fs::path small = scratch.path() / "small";
    fs::create_directories(small);
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=40k") != 0) GTEST_SKIP() << "no tmpfs mount here";
    struct Unmount {
        fs::path path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{small};
    fs::create_directories(small / "before");
    std::ofstream(small / "before" / "old.jpg") << "old";
    // 20 pictures of 3000 bytes do not fit beside the catalog's copy.
    for (const auto& [name, id] : ids) {
        const std::string folder = fs::exists(pictures / "a" / name) ? "a" : fs::exists(pictures / "b" / name) ? "b" : "c";
        std::ofstream(pictures / folder / name, std::ios::binary) << std::string(3000, 'x');
    }
    std::unique_ptr<CBackup> backup = NewBackup(small);
    Page page;
    EXPECT_EQ(backup->Run(page), 0);
    EXPECT_FALSE(questions.asked.empty());
    EXPECT_TRUE(UnitFolders(small).empty());
    EXPECT_TRUE(Units().empty());
    EXPECT_EQ(ReadFileBytes(small / "before" / "old.jpg"), "old");
}

// ---- the disc road, recorded into folders ----

struct Dialogs : CBackupDiscDialogs {
    int ChooseDiscOption(unsigned message, bool, bool) override {
        offered.push_back(message);
        return choice;
    }
    bool EraseDisc(CBurnerWrapper& recorder, bool quick) override { return recorder.EraseMedium(quick); }
    void RemindDiscLabel(const std::wstring& label) override { reminders.push_back(label); }
    std::vector<unsigned> offered;
    std::vector<std::wstring> reminders;
    int choice = -1;
};

class DiscBackupRun : public BackupRun {
protected:
    // A disc unit of the pictures' folder on the folder recorder with `media`, its disc ready.
    std::unique_ptr<CBackup> DiscBackup(std::vector<CFolderBurnerMedium> media, bool update = false) {
        auto backup = std::make_unique<CBackup>(*catalog, catalogFolder.wstring(), kKeyPath, &ZipPlugIns(), questions);
        auto recorder = std::make_unique<CFolderBurner>(scratch.path() / "discs", std::move(media));
        burner = recorder.get();
        backup->SetRecorder(std::move(recorder), &dialogs);
        if (update) {
            std::vector<CBackupInfo> sets;
            backup->LoadBackupList(sets);
            EXPECT_EQ(sets.size(), 1u);
            EXPECT_EQ(sets.empty() ? -9 : backup->BeginUpdate(sets[0]), 0);
        } else {
            backup->NewSet(L"Name", kBackupSetOneFolder | 0x40 | kBackupSetToDiscs, pictures.wstring());
            std::vector<CRecorderInfo> recorders;
            burner->ListRecorders(recorders);
            backup->SelectRecorder(recorders.at(0));
            std::wstring path = L"D:";
            EXPECT_EQ(backup->MakeUniqueBackupFolder(path), 1);
            backup->CurrentUnit().Location = path;
        }
        backup->ComputeBackupSize();
        return backup;
    }
    // The sectors every disc keeps for the catalog's archive and the set file.
    static int64_t Reserve(const CBackup& backup) { return 7000 + int64_t(backup.CatalogBytes() / 12288); }
    fs::path DiscUnit(size_t disc) {
        std::vector<fs::path> units = UnitFolders(burner->Discs().at(disc));
        return units.empty() ? fs::path() : units[0];
    }
    // The rows of the unit's files in a disc's archive.
    std::string ArchivedJoins(const fs::path& unit) {
        const fs::path unpacked = scratch.path() / ("unpacked-" + std::to_string(++unpackings));
        fs::create_directories(unpacked);
        Output({"/usr/bin/unzip", "-q", (unit / "LumvueDB.zip").string(), "-d", unpacked.string()});
        return Rows(unpacked / "JoinBackupAsset.dbf", "BKU_ID,ASSET_ID,BKJ_LOC");
    }
    static CFolderBurnerMedium Disc(int64_t sectors, bool dvd = true) {
        CFolderBurnerMedium medium;
        medium.CapacitySectors = sectors;
        medium.DVD = dvd;
        return medium;
    }
    Dialogs dialogs;
    CFolderBurner* burner = nullptr;
    int unpackings = 0;
};

// The first disc fills at its 10th file: both discs carry the span of the first, the second is
// update 2 labelled "Name(2)" and the last (master); the first disc's archive holds the catalog
// as it was after its nine files.
TEST_F(DiscBackupRun, AFullDiscGoesOnOnTheNext) {
    std::unique_ptr<CBackup> sizing = DiscBackup({});
    const int64_t reserve = Reserve(*sizing);
    std::unique_ptr<CBackup> backup = DiscBackup({Disc(reserve + 9), Disc(1000000)});
    ASSERT_EQ(backup->PrepareWriteOptions(), 1) << questions.Shown();
    Page page;
    ASSERT_EQ(backup->Run(page), 1) << questions.Shown();
    EXPECT_TRUE(questions.asked.empty()) << questions.Shown();
    ASSERT_EQ(burner->Discs().size(), 2u);
    EXPECT_EQ(burner->Labels(), (std::vector<std::wstring>{L"Name", L"Name(2)"}));
    EXPECT_EQ(dialogs.reminders, (std::vector<std::wstring>{L"Name", L"Name(2)"}));
    std::vector<CBackupInfo> units = Units();
    ASSERT_EQ(units.size(), 2u);
    std::sort(units.begin(), units.end(), BackupInfoByRootAndUnit);
    EXPECT_EQ(units[0].SpanID, units[0].UnitID);
    EXPECT_EQ(units[1].SpanID, units[0].UnitID);
    const fs::path first = DiscUnit(0), second = DiscUnit(1);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    size_t pictures = 0;
    for (const std::string& name : Listing(first)) pictures += name.rfind("pictures/", 0) == 0;
    EXPECT_EQ(pictures, 9u);
    const std::string joins = ArchivedJoins(first);
    EXPECT_EQ(Lines(joins), 9u) << joins;
    EXPECT_EQ(SetFileValues(first / "Lumvue.bkup", "Update No,Master,SpanID"),
              "Update No=1 Master=FALSE SpanID=" + std::to_string(units[0].UnitID) + "\n");
    EXPECT_EQ(SetFileValues(second / "Lumvue.bkup", "Update No,Master,Label,SpanID"),
              "Update No=2 Master=TRUE Label=Name(2) SpanID=" + std::to_string(units[0].UnitID) + "\n");
    EXPECT_EQ(wintest::RunProgram({"/usr/bin/unzip", "-t", (second / "LumvueDB.zip").string()}).exitCode, 0);
    EXPECT_EQ(Lines(JoinRows()), 20u);
    // The work folder went with the run.
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch.path()))
        EXPECT_NE(entry.path().filename().string().rfind("Vyk.", 0), 0u) << entry.path();
}

// A 700 MB video that does not fit: skipped with 11481 on a CD, on a new disc on a DVD.
TEST_F(DiscBackupRun, ALargeVideoIsSkippedOnACDAndStartsANewDVD) {
    const fs::path video = pictures / "c" / "video.jpg";
    AddPicture("c", "video.jpg", 10);
    fs::resize_file(video, uintmax_t(700) << 20);  // sparse: no disc space taken
    for (const bool dvd : {false, true}) {
        SCOPED_TRACE(dvd ? "DVD" : "CD");
        questions.asked.clear();
        questions.details.clear();
        std::unique_ptr<CBackup> backup = DiscBackup({Disc(100000, dvd), Disc(400000, dvd)});
        ASSERT_EQ(backup->PrepareWriteOptions(), 1) << questions.Shown();
        Page page;
        ASSERT_EQ(backup->Run(page), 1) << questions.Shown();
        if (!dvd) {
            EXPECT_EQ(questions.asked, std::vector<unsigned>{kBackupFileTooLargeForCD});
            EXPECT_NE(questions.details.at(0).find(L"video.jpg"), std::wstring::npos);
            EXPECT_EQ(burner->Discs().size(), 1u);
        } else {
            EXPECT_TRUE(questions.asked.empty()) << questions.Shown();
            ASSERT_EQ(burner->Discs().size(), 2u);
            EXPECT_TRUE(fs::exists(DiscUnit(1) / "pictures" / "c" / "video.jpg"));
            EXPECT_FALSE(fs::exists(DiscUnit(0) / "pictures" / "c" / "video.jpg"));
        }
        fs::remove_all(scratch.path() / "discs");
    }
}

// Updating a disc set with a rewritable disc of an earlier backup in the recorder asks for
// another disc (11441) and never offers to erase it.
TEST_F(DiscBackupRun, AnUpdateAsksForAnotherDiscThanOneOfTheSet) {
    {
        std::unique_ptr<CBackup> first = DiscBackup({Disc(1000000)});
        ASSERT_EQ(first->PrepareWriteOptions(), 1);
        Page page;
        ASSERT_EQ(first->Run(page), 1) << questions.Shown();
    }
    fs::remove_all(scratch.path() / "discs");
    CFolderBurnerMedium earlier = Disc(1000000);
    earlier.Blank = false;
    earlier.Rewritable = true;
    earlier.Folders = {L"LumvueBK_2027-01-03"};
    std::unique_ptr<CBackup> update = DiscBackup({earlier, Disc(1000000)}, true);
    questions.answer = kBackupAnswerOK;
    ASSERT_EQ(update->PrepareWriteOptions(), 1) << questions.Shown();
    EXPECT_EQ(questions.asked, std::vector<unsigned>{kBackupDiscOfThisSet});
    EXPECT_TRUE(dialogs.offered.empty());
    EXPECT_EQ(burner->Ejects(), 1);
    Page page;
    ASSERT_EQ(update->Run(page), 1) << questions.Shown();
    EXPECT_EQ(burner->Labels(), std::vector<std::wstring>{L"Name(2)"});
}

// No next disc when the first is full: the run fails after the disc it wrote, its work folder
// cleared and removed all the same.
TEST_F(DiscBackupRun, AFailedDiscRunRemovesItsWorkFolder) {
    std::unique_ptr<CBackup> sizing = DiscBackup({});
    std::unique_ptr<CBackup> backup = DiscBackup({Disc(Reserve(*sizing) + 9)});
    ASSERT_EQ(backup->PrepareWriteOptions(), 1) << questions.Shown();
    questions.answer = kBackupAnswerCancel;  // to "insert the next disc"
    Page page;
    EXPECT_EQ(backup->Run(page), 0);
    EXPECT_EQ(questions.asked, (std::vector<unsigned>{kBackupInsertNextDisc, kBackupDiscNotWritten}));
    EXPECT_EQ(burner->Discs().size(), 1u);
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch.path()))
        EXPECT_NE(entry.path().filename().string().rfind("Vyk.", 0), 0u) << entry.path();
}

// The erase dialog's estimate: 1x for a figure of 0 or 80 and more; at 4x a quick erase is 120
// seconds, which grows to 180 and then 270 once passed.
TEST(EraseEstimate, StartsFromTheSpeedAndGrowsOncePassed) {
    const struct {
        bool quick;
        int figure, seconds;
    } starts[] = {{true, 0, 480}, {false, 0, 9600}, {true, 80, 480}, {false, 120, 9600}, {true, 4, 120}, {false, 4, 2400}};
    for (const auto& c : starts) EXPECT_EQ(EraseEstimateSeconds(c.quick, c.figure), c.seconds) << c.figure;
    int estimate = EraseEstimateSeconds(true, 4);
    std::vector<int> seen{estimate};
    for (int elapsed = 1; elapsed <= 200; ++elapsed)
        if (const int grown = GrowEraseEstimate(elapsed, estimate); grown != estimate) seen.push_back(estimate = grown);
    EXPECT_EQ(seen, (std::vector<int>{120, 180, 270}));
    EXPECT_EQ(GrowEraseEstimate(120, 120), 120) << "reached, not passed";
}

}  // namespace
}  // namespace BackupTest_cpp
