// The backup wizard's rules without windows, over a catalog the test makes and sets it records:
// which page follows the welcome, update, location and summary pages and which message a refusal
// shows; the type page's root flags and checks; the location page's names and places.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "BackupTestCatalog.h"
#include "Maintenance/Backup.h"
#include "Foundation/RegistryKey.h"
#include "Maintenance/FolderBurner.h"
#include "Registry/Registry.h"
#include "ScratchFolder.h"
#include "Win/WidePath.h"

namespace BackupWizardFlowTest_cpp {
namespace {

namespace fs = std::filesystem;

struct Questions : CBackupQuestions {
    int Ask(unsigned id, const std::wstring&, unsigned) override {
        asked.push_back(id);
        return answer;
    }
    std::vector<unsigned> asked;
    int answer = kBackupAnswerYes;
};

// A folder recorder that lists `count` drives, D: on.
class Recorders : public CFolderBurner {
public:
    Recorders(fs::path root, int count) : CFolderBurner(std::move(root), {}), count_(count) {}
    int ListRecorders(std::vector<CRecorderInfo>& recorders) override {
        recorders.clear();
        for (int i = 0; i < count_; ++i) recorders.push_back({i + 1, L"Recorder " + std::to_wstring(i + 1), 3 + i});
        return 1;
    }

private:
    int count_;
};

class BackupWizardFlow : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(made_.Open(scratch_.path() / "catalog"));
        backups_ = scratch_.path() / "backups";
        fs::create_directories(backups_);
    }
    // Records a set of one unit, as an earlier run left it.
    void RecordSet(const std::wstring& name, int32_t flags, const std::wstring& location) {
        CBackupInfo unit;
        unit.RootName = name;
        unit.Value1 = flags;
        unit.Location = location;
        SYSTEMTIME now;
        GetLocalTime(&now);
        SystemTimeToFileTime(&now, &unit.Date);
        ASSERT_EQ(made_.Catalog().AddBackupUnit(0, unit), 513);
    }
    // An engine over the recorded sets, as the wizard starts it.
    std::unique_ptr<CBackup> Engine(int recorders = 0, bool useRecorder = true) {
        auto backup = std::make_unique<CBackup>(made_.Catalog(), made_.Folder().wstring(), L"", nullptr, questions_);
        backup->SetRecorder(std::make_unique<Recorders>(scratch_.path() / "discs", recorders), nullptr);
        backup->SetUseRecorder(useRecorder);
        std::vector<CBackupInfo> sets;
        backup->LoadBackupList(sets);
        return backup;
    }

    ScratchFolder scratch_;
    BackupTestCatalog made_;
    fs::path backups_;
    Questions questions_;
};

// From the welcome page's Next to the page after the update page, with what was asked and shown
// on the way: the update radio is off without a set, No to 11466 stays without another message,
// a disc update with two recorders asks for one on the location page (recorders only) and the
// summary's Back returns there.
TEST_F(BackupWizardFlow, FromTheWelcomePageToTheSummary) {
    const struct {
        const char* name;
        int sets;  // 0 none, 1 a folder set, 2 a disc set
        bool folderThere;
        int recorders;
        bool useRecorder;
        int answer;
        bool updateEnabled;
        BackupStep update;
        std::vector<unsigned> asked;
        int summaryBack;
    } rows[] = {
        {"no set", 0, true, 0, true, kBackupAnswerYes, false, {kBackupTypePage, 0}, {}, 0},
        {"folder set", 1, true, 0, true, kBackupAnswerYes, true, {kBackupSummaryPage, 0}, {}, kBackupUpdatePage},
        {"folder gone, No", 1, false, 0, true, kBackupAnswerNo, true, {kBackupStay, 0}, {kBackupAskCreateFolder}, 0},
        {"folder gone, Yes", 1, false, 0, true, kBackupAnswerYes, true, {kBackupSummaryPage, 0}, {kBackupAskCreateFolder},
         kBackupUpdatePage},
        {"disc set, discs off", 2, true, 1, false, kBackupAnswerYes, true, {kBackupStay, kBackupNoRecorderFlag}, {}, 0},
        {"disc set, no recorder", 2, true, 0, true, kBackupAnswerYes, true, {kBackupStay, kBackupNoRecorder}, {}, 0},
        {"disc set, one recorder", 2, true, 1, true, kBackupAnswerYes, true, {kBackupSummaryPage, 0}, {}, kBackupUpdatePage},
        {"disc set, two recorders", 2, true, 2, true, kBackupAnswerYes, true, {kBackupLocationPage, 0}, {},
         kBackupLocationPage},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchFolder scratch;
        BackupTestCatalog made;
        ASSERT_TRUE(made.Open(scratch.path() / "catalog"));
        const fs::path unit = scratch.path() / "backups" / "LumvueBK_2026-01-02";
        if (row.folderThere) fs::create_directories(unit);
        CBackupInfo recorded;
        recorded.RootName = L"Trips";
        recorded.Value1 = 0x1 | 0x40 | 0x80 | (row.sets == 2 ? kBackupSetToDiscs : 0);
        recorded.Location = row.sets == 2 ? L"D:/LumvueBK_2026-01-02" : unit.wstring();
        if (row.sets) {
            ASSERT_EQ(made.Catalog().AddBackupUnit(0, recorded), 513);
        }
        Questions questions;
        questions.answer = row.answer;
        CBackup backup(made.Catalog(), made.Folder().wstring(), L"", nullptr, questions);
        backup.SetRecorder(std::make_unique<Recorders>(scratch.path() / "discs", row.recorders), nullptr);
        backup.SetUseRecorder(row.useRecorder);
        std::vector<CBackupInfo> sets;
        backup.LoadBackupList(sets);

        const CBackup::WelcomeState welcome = backup.PrepareWelcomePage();
        EXPECT_EQ(welcome.updateEnabled, row.updateEnabled);
        EXPECT_EQ(welcome.item, 0);
        // Update asked for: with no set the radio is off, so it cannot be.
        const int next = backup.OnWelcomeNext(1);
        BackupStep step{next, 0};
        if (next == kBackupNeighbour) {
            int selected = -1;
            ASSERT_EQ(backup.FillUpdateList(selected), std::vector<std::wstring>{L"Trips"});
            EXPECT_EQ(selected, 0);
            const int begun = backup.BeginUpdate(sets[size_t(selected)]);
            step = BackupUpdateNext(begun, backup.HasSeveralRecorders());
        }
        EXPECT_EQ(step, row.update);
        EXPECT_EQ(questions.asked, row.asked);
        if (step.page == kBackupLocationPage) {
            // The location page lists the recorders only; the second chosen goes on to the summary.
            const std::vector<CBackup::LocationEntry> entries = backup.FillLocationList();
            ASSERT_EQ(entries.size(), 2u);
            for (const CBackup::LocationEntry& entry : entries) EXPECT_NE(entry.data, 0) << win::WideToUtf8(entry.text);
            EXPECT_EQ(BackupLocationNext(backup.CheckLocation(entries[1], L"")), (BackupStep{kBackupNeighbour, 0}));
            EXPECT_EQ(backup.RecorderIndex(), 2);
            EXPECT_EQ(backup.CurrentUnit().Location.rfind(L"E:/LumvueBK_", 0), 0u) << win::WideToUtf8(backup.CurrentUnit().Location);
            EXPECT_EQ(BackupLocationBack(backup.IsUpdate()), kBackupUpdatePage);
        }
        if (row.summaryBack) {
            EXPECT_TRUE(backup.IsUpdate());
            EXPECT_EQ(backup.IsDiscUnit(), row.sets == 2);
            EXPECT_EQ(BackupSummaryBack(backup.IsUpdate(), backup.HasSeveralRecorders()), row.summaryBack);
        }
    }
}

// The messages of the update and summary pages' refusals.
TEST(BackupWizardSteps, RefusalsShowTheirMessages) {
    const std::pair<int, unsigned> update[] = {{-1, 0}, {-3, 11467}, {-4, 11468}, {-5, 11479}, {-6, 11499}, {-2, 11498}};
    for (const auto& [begun, message] : update)
        EXPECT_EQ(BackupUpdateNext(begun, false), (BackupStep{kBackupStay, message})) << begun;
    const std::pair<int, unsigned> summary[] = {{-1, 11495}, {-2, 11467}, {-3, 11486}, {-4, 11493}};
    for (const auto& [space, message] : summary)
        EXPECT_EQ(BackupSummaryNext(space, false), (BackupStep{kBackupStay, message})) << space;
    // A folder unit skips the write page.
    EXPECT_EQ(BackupSummaryNext(0, false), (BackupStep{kBackupProgressPage, 0}));
    EXPECT_EQ(BackupSummaryNext(0, true), (BackupStep{kBackupNeighbour, 0}));
}

// The type page: the root flags of its choices (10 the catalog alone with all its thumbnails, 577
// the catalog without thumbnails and the pictures of one folder), the file kinds it insists on and the folder it
// makes absolute.
TEST_F(BackupWizardFlow, TheTypePageSetsTheRootFlagsAndChecksItsFolder) {
    const fs::path pictures = scratch_.path() / "pictures";
    fs::create_directories(pictures / "trip");
    const struct {
        const char* name;
        BackupTypeChoices choices;
        unsigned message;
        int32_t flags;
        std::wstring rootFolder;
    } rows[] = {
        {"defaults", {}, 0, 0x1 | 0x8, L""},
        {"catalog, all thumbnails", {false, 2, true, false, false, 0, L""}, 0, 10, L""},
        {"catalog, the pictures' thumbnails", {false, 1, true, false, false, 0, L""}, 0, 0x4 | 0x8, L""},
        {"one folder", {true, 0, true, false, false, 2, pictures.wstring() + L"/"}, 0, 577, pictures.wstring()},
        {"relative folder", {true, 0, true, false, false, 2, L"pictures/trip"}, 0, 577, (pictures / "trip").wstring()},
        {"everything changed", {true, 1, true, true, true, 1, L""}, 0, 0x4 | 0x10 | 0x20 | 0x40 | 0x100, L""},
        {"all files, archives", {true, 0, false, false, true, 0, L""}, 0, 0x1 | 0x10 | 0x80, L""},
        {"no file kind", {true, 0, false, false, false, 0, L""}, kBackupNoFileKind, 0, L""},
        {"missing folder", {true, 0, true, false, false, 2, L"pictures/none"}, kBackupNoSuchRootFolder, 0, L""},
        {"empty folder", {true, 0, true, false, false, 2, L""}, kBackupNoSuchRootFolder, 0, L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CBackup> backup = Engine();
        BackupTypeChoices choices = row.choices;
        ASSERT_EQ(backup->OnTypeNext(choices, scratch_.path().wstring()), row.message);
        if (row.message) continue;
        EXPECT_EQ(backup->CurrentUnit().Value1, row.flags);
        EXPECT_EQ(backup->CurrentUnit().RootFolder, row.rootFolder);
        // Back on the type page finds the choices again.
        EXPECT_EQ(backup->InitTypePage().rootFolder, choices.rootFolder);
        EXPECT_FALSE(backup->IsUpdate());
    }
}

// The location page of a new set: the default folder beside the catalog, a set name of 16
// characters and one of 17, an empty name, one that no file could have and another set's.
TEST_F(BackupWizardFlow, TheLocationPageChecksTheSetName) {
    RecordSet(L"Holidays", 0x1 | 0x8, (backups_ / "LumvueBK_2026-01-01").wstring());
    const struct {
        std::wstring name;
        BackupStep step;
    } rows[] = {
        {L"Holiday 2026 set", {kBackupNeighbour, 0}},
        {L"Holiday 2026 sets", {kBackupStay, kBackupBadSetName}},
        {L"", {kBackupStay, kBackupNoSetName}},
        {L"a/b", {kBackupStay, kBackupBadSetName}},
        {L"HOLIDAYS", {kBackupStay, kBackupSetNameTaken}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(win::WideToUtf8(row.name));
        std::unique_ptr<CBackup> backup = Engine();
        BackupTypeChoices choices;
        ASSERT_EQ(backup->OnTypeNext(choices, L"/"), 0u);
        const CBackup::LocationState state = backup->PrepareLocationPage();
        EXPECT_TRUE(state.newSet);
        EXPECT_EQ(state.name, L"Backup set");
        const std::vector<CBackup::LocationEntry> entries = backup->FillLocationList();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].text, (scratch_.path() / "LumvueBK").wstring());
        EXPECT_EQ(BackupLocationNext(backup->CheckLocation(entries[0], row.name)), row.step);
        // Only the answer of a place: the folder was made to try it and removed again.
        EXPECT_TRUE(fs::is_empty(scratch_.path() / "LumvueBK"));
        if (row.step.message == 0) {
            EXPECT_EQ(backup->FillFinishPage(), row.name);
            EXPECT_EQ(backup->CurrentUnit().Location.rfind((scratch_.path() / "LumvueBK/LumvueBK_").wstring(), 0), 0u);
            EXPECT_FALSE(backup->IsDiscUnit());
        }
    }
}

// The set the user last backed up into is offered after the default folder; an update cannot
// take a folder entry.
TEST_F(BackupWizardFlow, TheLastFolderIsOfferedAndAnUpdateKeepsItsPlace) {
    ::setenv("LUMVUE_REGISTRY_DIR", (scratch_.path() / "hives").c_str(), 1);
    registry::CloseHives();
    constexpr wchar_t kKey[] = L"Software\\Lumvue Tests\\Backup wizard";
    RegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
    key.SetString(L"BackupLastLocal", backups_.wstring().c_str());
    key.Close();
    CBackup backup(made_.Catalog(), made_.Folder().wstring(), kKey, nullptr, questions_);
    std::vector<CBackupInfo> sets;
    backup.LoadBackupList(sets);
    const std::vector<CBackup::LocationEntry> entries = backup.FillLocationList();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].text, backups_.wstring());
    EXPECT_EQ(entries[1].data, 0);
    registry::CloseHives();
    ::unsetenv("LUMVUE_REGISTRY_DIR");

    RecordSet(L"Holidays", 0x1 | 0x8, (backups_ / "LumvueBK_2026-01-01").wstring());
    std::unique_ptr<CBackup> update = Engine();
    ASSERT_EQ(update->OnWelcomeNext(1), kBackupNeighbour);
    ASSERT_EQ(update->BeginUpdate(update->ExistingSets()[0]), 0);
    EXPECT_TRUE(update->FillLocationList().empty());
    EXPECT_EQ(update->CheckLocation({backups_.wstring(), 0}, L""), -2);
    // Back from the location page of an update goes to the update page.
    EXPECT_EQ(BackupLocationBack(update->IsUpdate()), kBackupUpdatePage);
}

}  // namespace
}  // namespace BackupWizardFlowTest_cpp
