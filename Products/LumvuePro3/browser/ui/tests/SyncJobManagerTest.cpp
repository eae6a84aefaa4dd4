// The synchronisation job manager over the data tests' fake catalog, driven through its buttons:
// the list of each mode, rename with its job-file check, delete and clear, and a job's settings
// dialog, with a temporary job folder and a scheduler whose commands are only recorded.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>

#include "BrowserUI/SyncJobManager.h"
#include "BrowserUI/SyncScheduleDialog.h"
#include "BundleMessages.h"
#include "ChromeUI/UiDrawing.h"
#include "Data/DataManager.h"
#include "Data/FolderFactory.h"
#include "FakeCatalog.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "GtkTheme/ThemeVariant.h"
#include "KeptShots.h"
#include "LooksRight.h"
#include "ProgramTesting/FrameTesting.h"
#include "Sync/SyncJobFile.h"
#include "TaskScheduler/SyncTask.h"
#include "TestVolumes.h"
#include "WindowTesting.h"

namespace SyncJobManagerTest_cpp {
namespace {

namespace fs = std::filesystem;
using testing_frame::CaptureClient;
using testing_frame::Click;

namespace {

// The dialogs the manager opens, answered in turn by the test's steps; each step sees the dialog
// built but not shown and answers what ShowModal returns.
struct ScriptedDialogs : wxModalDialogHook {
    // The hook is active from construction to destruction, so a local ScriptedDialogs covers the
    // rest of its test, and dialogs opened before it are not recorded.
    ScriptedDialogs() { Register(); }
    ~ScriptedDialogs() override { Unregister(); }
    int Enter(wxDialog* dialog) override {
        names.push_back(dialog->GetName());
        // A dialog without a step is cancelled instead of shown, since a modal loop would wait for
        // a user. Its name is still recorded above.
        if (steps.empty()) return wxID_CANCEL;
        // The step leaves the queue before it runs, so a dialog opened from inside a step would
        // take the next one.
        auto step = std::move(steps.front());
        steps.pop_front();
        return step(dialog);
    }
    void Exit(wxDialog*) override {}
    std::deque<std::function<int(wxDialog*)>> steps;
    std::vector<wxString> names;
};

// Gives null when the id is absent or belongs to another kind of control; the steps dereference
// the result directly, so the id must be a text field of that dialog.
wxTextCtrl* Field(wxWindow* dialog, int id) { return dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id)); }

class SyncJobManagerTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folders.
        root_ = fs::temp_directory_path() / ("sync-manager-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "source");
        ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        // Commands are noted and answered with result 0, so no real scheduler is touched. The
        // lambda holds this, which is why TearDown has to replace it while the fixture still
        // exists.
        synctask::SetCommandRunner([this](const std::vector<std::string>& command) {
            commands_.push_back(command);
            return synctask::CommandResult{0, {}};
        });
        disk_ = dev_.Dir("mnt/disk");
        // The second mount's device carries a UUID; the settings test needs a destination under
        // disk_ to have a signature other than 0.
        mounts_ = {Mount(L"/", L"ext4", dev_.BareDevice("vda1"), 1),
                   Mount(disk_, L"ext4", dev_.Device("vdb1", "9f1c2d3e-0000-4000-8000-00000000abcd"), 2)};
        data_.GetFolderFactory().SetMountSource([this] { return mounts_; }, dev_.Sources());
        data_.GetAssetStore();
    }
    void TearDown() override {
        // A test that destroys its manager must set manager_ to null or open another one,
        // otherwise the window would be destroyed twice here.
        if (manager_) manager_->Destroy();
        // Destroy only queues the deletion of a top-level window. These rounds let it happen while
        // the catalog and data manager the window was given still exist.
        Settle(3);
        synctask::SetCommandRunner({});
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(root_);
    }
    // A folder job with its job file, as New Job leaves it.
    int64_t AddJob(const std::wstring& name, const std::wstring& destination = L"/tmp/elsewhere") {
        SyncSettings settings = DefaultSyncSettings((root_ / "source").wstring());
        SetSyncText(settings.dstpath, destination);
        CDBSyncDeviceRec record;
        MakeSyncJobRecord(name, SyncSettingsBlock(settings), 0, record);
        catalog_.AddSyncDevice(record);
        EXPECT_TRUE(WriteSyncJobFile(settings, name));
        // The ID is read after AddSyncDevice because the catalog numbers the record as it is
        // added; the tests use it as the key into syncDevices.
        return record.ID;
    }
    // What makes the record a card here is -1 for both directions and a zeroed block of
    // kCardSettingsSize bytes. No job file is written, and the rename test depends on that: a
    // card's name does not collide with a file.
    int64_t AddCard(const std::wstring& name) {
        CDBSyncDeviceRec record;
        record.Name = name;
        record.DeviceIdent = L"12345";
        record.IsPush = DBTriState(int8_t(-1));
        record.IsPull = DBTriState(int8_t(-1));
        const std::vector<uint8_t> block(kCardSettingsSize, 0);
        record.SetData(block.data(), uint32_t(block.size()));
        catalog_.AddSyncDevice(record);
        return record.ID;
    }
    // Overwrites manager_, so an earlier manager must have been destroyed first.
    void Open(CSyncMainSettings::Mode mode) {
        manager_ = new CSyncMainSettings(nullptr, &data_, mode);
        manager_->Show();
        // Waits at most 200 rounds for the window to appear, so a window that never shows cannot
        // hang the test.
        for (int i = 0; i < 200 && !manager_->IsShownOnScreen(); ++i) Settle(1);
        Settle(5);
    }
    std::vector<std::wstring> Shown() const {
        auto* list = dynamic_cast<wxListCtrl*>(manager_->FindWindow(kSyncJobList));
        std::vector<std::wstring> names;
        for (long i = 0; i < list->GetItemCount(); ++i) names.push_back(list->GetItemText(i).ToStdWstring());
        return names;
    }
    bool Enabled(int id) const { return manager_->FindWindow(id)->IsEnabled(); }
    // The row is the displayed one, which runs against the order of adding: of two jobs the first
    // added is row 1. The rounds after the change let the manager react to the selection before a
    // button is clicked.
    void Select(long row) {
        auto* list = dynamic_cast<wxListCtrl*>(manager_->FindWindow(kSyncJobList));
        list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        Settle(2);
    }
    std::wstring RecordName(int64_t id) const {
        // A deleted record reads as "<gone>", so tests can compare a name without checking first
        // that the record is there.
        const auto found = catalog_.syncDevices.find(id);
        return found == catalog_.syncDevices.end() ? L"<gone>" : found->second.name;
    }

    fs::path root_;
    BundleMessages texts_;
    // These two are references into texts_, which must therefore be declared before them.
    // messages_ collects the texts of the message boxes and answer_ is what the boxes return.
    std::vector<std::wstring>& messages_ = texts_.messages;
    int& answer_ = texts_.answer;
    std::vector<std::vector<std::string>> commands_;
    DeviceTree dev_;
    std::wstring disk_;
    std::vector<MountEntry> mounts_;
    // Declared before data_, which keeps its address, so the catalog is destroyed after the data
    // manager.
    FakeCatalog catalog_;
    CDataManager data_{&catalog_};
    // A window is released with Destroy, not delete, so this is a plain pointer.
    CSyncMainSettings* manager_ = nullptr;
};

}  // namespace

// Each mode lists its own records, the catalog's last first, with the first selected; without a
// selection the buttons are off.
TEST_F(SyncJobManagerTest, EachModeListsItsRecordsInReverseOrder) {
    AddJob(L"Photos to disk");
    AddCard(L"Holiday card");
    AddJob(L"Archive");
    AddCard(L"Second card");
    struct Case {
        CSyncMainSettings::Mode mode;
        std::vector<std::wstring> shown;
    };
    // Jobs and cards were added alternately, so each mode has to both filter and reverse: the jobs
    // Photos to disk, Archive come out as Archive, Photos to disk.
    for (const Case& c : {Case{CSyncMainSettings::Mode::FolderJobs, {L"Archive", L"Photos to disk"}},
                          Case{CSyncMainSettings::Mode::Cards, {L"Second card", L"Holiday card"}}}) {
        Open(c.mode);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(manager_->Selected(), 0);
        for (int id : {kSyncJobRenameButton, kSyncJobDeleteButton, kSyncJobScheduleButton}) EXPECT_TRUE(Enabled(id)) << id;
        // A card's settings are the import's dialog, and none is installed here.
        EXPECT_EQ(Enabled(kSyncJobSettingsButton), c.mode == CSyncMainSettings::Mode::FolderJobs);
        auto* list = dynamic_cast<wxListCtrl*>(manager_->FindWindow(kSyncJobList));
        // A state of 0 under the selected mask clears just that bit, which leaves the list with
        // rows but no selection.
        list->SetItemState(0, 0, wxLIST_STATE_SELECTED);
        Settle(2);
        for (int id : {kSyncJobSettingsButton, kSyncJobRenameButton, kSyncJobDeleteButton, kSyncJobScheduleButton})
            EXPECT_FALSE(Enabled(id)) << id;
        manager_->Destroy();
        manager_ = nullptr;
        Settle(2);
    }
}

// An unreadable record list leaves the manager empty and its buttons off.
TEST_F(SyncJobManagerTest, AnUnreadableListLeavesItEmpty) {
    AddJob(L"Archive");
    // Scripted after the job is added and before the manager opens: a record exists, so the empty
    // list can only come from the failed read.
    catalog_.Script("GetSyncDeviceList", 1025);
    Open(CSyncMainSettings::Mode::FolderJobs);
    EXPECT_TRUE(Shown().empty());
    EXPECT_FALSE(Enabled(kSyncJobRenameButton));
}

// A name whose job file exists gives 53 and the rename dialog again with what was typed; a name
// only a card has is taken, and the job's file and timer follow it.
TEST_F(SyncJobManagerTest, RenameChecksTheJobFilesOnly) {
    const int64_t job = AddJob(L"Archive");
    AddJob(L"Weekly");
    AddCard(L"Holiday card");
    Open(CSyncMainSettings::Mode::FolderJobs);
    Select(1);  // Archive, the catalog's first
    ScriptedDialogs dialogs;
    std::vector<wxString> seen;
    dialogs.steps = {
        [&](wxDialog* d) {
            seen.push_back(Field(d, kSyncRenameEdit)->GetValue());
            // The field drops the colon, so "week:ly" reads back as "weekly". The existing file is
            // Weekly.ini, so this name is refused only if the check ignores case.
            Field(d, kSyncRenameEdit)->SetValue("week:ly");
            seen.push_back(Field(d, kSyncRenameEdit)->GetValue());
            return wxID_OK;
        },
        [&](wxDialog* d) {
            seen.push_back(Field(d, kSyncRenameEdit)->GetValue());
            // A name of nothing but spaces must disable OK, which is why the button is looked at
            // before the final name is typed.
            Field(d, kSyncRenameEdit)->SetValue("   ");
            seen.push_back(d->FindWindow(wxID_OK)->IsEnabled() ? "enabled" : "disabled");
            Field(d, kSyncRenameEdit)->SetValue("Holiday card");
            return wxID_OK;
        }};
    Click(manager_, kSyncJobRenameButton);
    // Two entries per step. The third, "weekly", shows that the second dialog starts from the
    // refused name and not from "Archive".
    EXPECT_EQ(seen, (std::vector<wxString>{"Archive", "weekly", "weekly", "disabled"}));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], LoadResourceString(nullptr, 53));
    EXPECT_EQ(RecordName(job), L"Holiday card");
    EXPECT_TRUE(fs::exists(foldersync::SyncJobFolder() / "Holiday card.ini"));
    EXPECT_FALSE(fs::exists(foldersync::SyncJobFolder() / "Archive.ini"));
    // The name also stands inside the job file, so moving the file alone would not be enough; its
    // syncname line has to change too.
    std::ifstream file(foldersync::SyncJobFolder() / "Holiday card.ini");
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    EXPECT_NE(text.find("syncname=Holiday card"), std::string::npos) << text;
    // The renamed job stays in second place, because the order follows the catalog's records and
    // not the names.
    EXPECT_EQ(Shown(), (std::vector<std::wstring>{L"Weekly", L"Holiday card"}));
}

// A cancelled rename changes nothing.
TEST_F(SyncJobManagerTest, ACancelledRenameChangesNothing) {
    const int64_t job = AddJob(L"Archive");
    Open(CSyncMainSettings::Mode::FolderJobs);
    ScriptedDialogs dialogs;
    dialogs.steps = {[](wxDialog* d) {
        Field(d, kSyncRenameEdit)->SetValue("Other");
        return wxID_CANCEL;
    }};
    Click(manager_, kSyncJobRenameButton);
    EXPECT_EQ(RecordName(job), L"Archive");
    EXPECT_TRUE(fs::exists(foldersync::SyncJobFolder() / "Archive.ini"));
}

// Delete asks with the name; a card loses only its record, a job its file and its timer too.
// Clear removes exactly the selected card's join records.
TEST_F(SyncJobManagerTest, DeleteAndClear) {
    const int64_t job = AddJob(L"Archive");
    const int64_t card = AddCard(L"Holiday card");
    const int64_t other = AddCard(L"Second card");
    // Assets 1 and 2 are joined to the card to be cleared and asset 3 to the other one, so exactly
    // one join may be left.
    for (const auto& [id, device] : std::vector<std::pair<int64_t, int64_t>>{{1, card}, {2, card}, {3, other}}) {
        CDBJoinSyncDeviceAssetRec join;
        join.SyncDeviceID = device;
        join.AssetID = id;
        catalog_.AddJoinSyncDeviceAsset(join);
    }
    Open(CSyncMainSettings::Mode::Cards);
    Select(1);  // Holiday card
    // In the cards mode this button clears the joins instead of opening a schedule.
    Click(manager_, kSyncJobScheduleButton);
    std::vector<int64_t> left;
    for (const auto& [id, join] : catalog_.syncJoins) left.push_back(join.SyncDeviceID);
    EXPECT_EQ(left, std::vector<int64_t>{other});

    answer_ = IDNO;
    Click(manager_, kSyncJobDeleteButton);
    EXPECT_EQ(RecordName(card), L"Holiday card") << "no means no";
    answer_ = IDYES;
    Click(manager_, kSyncJobDeleteButton);
    // Two boxes, one for each click on Delete; the clear before them asked nothing. The index 1
    // below is thus the question answered with yes.
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_NE(messages_[1].find(L"\"Holiday card\""), std::wstring::npos) << messages_[1];
    EXPECT_EQ(RecordName(card), L"<gone>");
    EXPECT_EQ(RecordName(job), L"Archive");
    EXPECT_TRUE(fs::exists(foldersync::SyncJobFolder() / "Archive.ini"));
    EXPECT_EQ(catalog_.syncDevices.size(), 2u);
    EXPECT_TRUE(commands_.empty()) << "a card has no timer";
    EXPECT_EQ(Shown(), std::vector<std::wstring>{L"Second card"});

    manager_->Destroy();
    Open(CSyncMainSettings::Mode::FolderJobs);
    // No row is selected by hand, as the manager opens with the first one selected, and answer_ is
    // still IDYES from the card.
    Click(manager_, kSyncJobDeleteButton);
    EXPECT_EQ(RecordName(job), L"<gone>");
    EXPECT_FALSE(fs::exists(foldersync::SyncJobFolder() / "Archive.ini"));
    EXPECT_TRUE(Shown().empty());
}

// A job's settings dialog: OK only with both folders; on OK the new destination's signature is
// stored with the block and the job file is written again; a cancel changes nothing.
TEST_F(SyncJobManagerTest, TheSettingsDialogStoresTheNewDestination) {
    const int64_t job = AddJob(L"Archive");
    Open(CSyncMainSettings::Mode::FolderJobs);
    ScriptedDialogs dialogs;
    // Starts as true so that the check below fails if the second step never ran.
    bool okWithoutDestination = true;
    const std::wstring destination = disk_ + L"/copy";
    dialogs.steps = {[&](wxDialog* d) {
                         Field(d, kSyncDestinationEdit)->SetValue("/cancelled");
                         return kSyncDialogCancel;
                     },
                     [&](wxDialog* d) {
                         Field(d, kSyncDestinationEdit)->SetValue("");
                         okWithoutDestination = d->FindWindow(kSyncDialogOk)->IsEnabled();
                         Field(d, kSyncDestinationEdit)->SetValue(destination);
                         return kSyncDialogOk;
                     }};
    // Reads the block from the catalog anew on each call, so the same lambda shows the state after
    // the cancel and after the OK.
    const auto stored = [&] {
        const std::vector<uint8_t>& rules = catalog_.syncDevices.at(job).rules;
        return *ReadSyncSettings(rules);
    };
    Click(manager_, kSyncJobSettingsButton);
    EXPECT_EQ(SyncText(stored().dstpath), L"/tmp/elsewhere");
    Click(manager_, kSyncJobSettingsButton);
    EXPECT_FALSE(okWithoutDestination);
    EXPECT_EQ(dialogs.names, (std::vector<wxString>{"SyncSettingsDiag", "SyncSettingsDiag"}));
    const uint32_t signature = DestinationSignature(destination, mounts_, dev_.Sources());
    // Without this, a lookup that found no volume would give 0 on both sides and the comparisons
    // below would prove nothing.
    ASSERT_NE(signature, 0u);
    EXPECT_EQ(SyncText(stored().dstpath), destination);
    EXPECT_EQ(stored().DestDriveSignature, signature);
    // The identifier is the signature as a signed decimal: a signature of 0xABCD1234, which is
    // 2882343476, would be written as -1412623820.
    EXPECT_EQ(catalog_.syncDevices.at(job).deviceIdent, std::to_wstring(int32_t(signature)));
    std::ifstream file(foldersync::SyncJobFolder() / "Archive.ini");
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    EXPECT_NE(text.find("dstpath=" + fs::path(destination).string()), std::string::npos) << text;
}

// With a card editor installed a card's Settings is on; the editor works on a copy of the block,
// which is stored only when it confirms.
TEST_F(SyncJobManagerTest, ACardsSettingsGoThroughTheInstalledEditor) {
    const int64_t card = AddCard(L"Holiday card");
    std::vector<std::vector<uint8_t>> seen;
    bool confirm = false;
    // The editor changes the block whatever it returns, so the cancelled run shows that those
    // changes stay out of the catalog. confirm is captured by reference, which lets one editor
    // serve both clicks.
    SetCardSettingsEditor([&](wxWindow* parent, std::vector<uint8_t>& block) {
        EXPECT_EQ(parent, manager_);
        seen.push_back(block);
        block[0] = 1;
        block[kCardSettingsSize - 2] = 'x';
        return confirm;
    });
    Open(CSyncMainSettings::Mode::Cards);
    EXPECT_TRUE(Enabled(kSyncJobSettingsButton));
    Click(manager_, kSyncJobSettingsButton);
    EXPECT_EQ(catalog_.syncDevices.at(card).rules, std::vector<uint8_t>(kCardSettingsSize, 0)) << "cancelled";
    confirm = true;
    Click(manager_, kSyncJobSettingsButton);
    // The editor refers to locals of this test, so it is taken out before the ASSERT below, which
    // could leave the function early.
    SetCardSettingsEditor({});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], std::vector<uint8_t>(kCardSettingsSize, 0)) << "the cancelled copy is not handed on";
    std::vector<uint8_t> expected(kCardSettingsSize, 0);
    expected[0] = 1;
    expected[kCardSettingsSize - 2] = 'x';
    EXPECT_EQ(catalog_.syncDevices.at(card).rules, expected);
    EXPECT_EQ(RecordName(card), L"Holiday card");
}

// Schedule shows the job's schedule dialog and writes its timer through the scheduler; without
// a user service manager it says 42 and writes none.
TEST_F(SyncJobManagerTest, ScheduleShowsTheScheduleDialogAndWritesTheTimer) {
    AddJob(L"Archive");
    Open(CSyncMainSettings::Mode::FolderJobs);
    InstallSyncScheduleDialog();
    ScriptedDialogs dialogs;
    dialogs.steps = {[](wxDialog*) { return wxID_OK; }};
    Click(manager_, kSyncJobScheduleButton);
    EXPECT_EQ(dialogs.names, std::vector<wxString>{"SyncSchedule"});
    const fs::path timer = root_ / "config" / "systemd" / "user" / "Vyk_Archive.timer";
    EXPECT_TRUE(fs::exists(timer));
    EXPECT_FALSE(commands_.empty());
    EXPECT_TRUE(messages_.empty());

    // The timer of the first click goes with the folder, so a timer found below could only have
    // been written by the second click.
    fs::remove_all(root_ / "config");
    synctask::SetCommandRunner([](const std::vector<std::string>&) { return synctask::CommandResult{1, "no bus"}; });
    // The script is used up, so a schedule dialog opened now would be cancelled; the message has
    // to appear without an OK.
    Click(manager_, kSyncJobScheduleButton);
    RemoveSyncScheduleDialog();
    EXPECT_FALSE(fs::exists(timer));
    ASSERT_EQ(messages_.size(), 1u);
    // Only the first 20 characters are compared, which leaves room for a reason filled in further
    // on.
    EXPECT_EQ(messages_[0].substr(0, 20), LoadResourceString(nullptr, 42).substr(0, 20));
}

// The manager and the two dialogs it opens, in both schemes, for the reader.
TEST_F(SyncJobManagerTest, TheWindowsInBothSchemes) {
    AddJob(L"Archive");
    AddJob(L"Photos to disk");
    for (const bool dark : {false, true}) {
        SetThemeVariant(dark ? ThemeVariant::kDark : ThemeVariant::kLight);
        Settle(5);
        const std::string scheme = dark ? "dark" : "light";
        Open(CSyncMainSettings::Mode::FolderJobs);
        RedoUiColours(manager_);
        Settle(5);
        wxImage shot = CaptureClient(manager_);
        KeepShot(shot, "sync-manager-" + scheme);
        EXPECT_TRUE(looks::ControlsInsideTheirWindows(manager_));
        // The shot covers the client area only, so its origin on the screen is passed along to
        // match label positions to pixels.
        EXPECT_TRUE(looks::LabelsAreReadable(manager_, shot, manager_->GetScreenPosition() + manager_->GetClientAreaOrigin()));
        // Both dialogs are built before the first pass, as children of the manager; the second
        // stays hidden while the first is captured. They are shown without a modal loop, so the
        // test goes on running.
        for (wxDialog* dialog : {static_cast<wxDialog*>(new CSyncSettingsDiag(manager_, DefaultSyncSettings(L"/home/me/Pictures"))),
                                 static_cast<wxDialog*>(new CSyncRename(manager_, L"Archive"))}) {
            dialog->Show();
            for (int i = 0; i < 200 && !dialog->IsShownOnScreen(); ++i) Settle(1);
            RedoUiColours(dialog);
            Settle(5);
            shot = CaptureClient(dialog);
            KeepShot(shot, std::string(dialog->GetName().ToUTF8()) + "-" + scheme);
            EXPECT_TRUE(looks::ControlsInsideTheirWindows(dialog));
            // Each dialog goes before the manager, its parent, is destroyed at the end of the
            // pass.
            dialog->Destroy();
            Settle(2);
        }
        manager_->Destroy();
        manager_ = nullptr;
        Settle(2);
    }
    // The last pass leaves the dark scheme on, and TearDown does not reset it for the tests that
    // follow.
    SetThemeVariant(ThemeVariant::kLight);
}

}  // namespace
}  // namespace SyncJobManagerTest_cpp
