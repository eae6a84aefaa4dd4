// The frame's synchronisation jobs and memory cards over a catalog of the data tests' fake: the
// Tools › Synchronisation Jobs menu as it opens, New Job through a fake wizard, runs through a fake
// launcher, and the drive of a card in a fake mount table.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "Browser/SyncDevices.h"
#include <wx/checkbox.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>

#include "BrowserNavigationUI/ExcludedDriveWarnings.h"
#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserSyncCommands.h"
#include "BrowserUI/FrameNotices.h"
#include "BrowserUI/SyncJobManager.h"
#include "BrowserUI/SyncWizard.h"
#include "BrowserUI/SyncJobWizard.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/FolderFactory.h"
#include "FakeCatalog.h"
#include "FileListUI/FileListController.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/ThreadLib.h"
#include "FoundationUI/WindowHelpers.h"
#include "FrameListing.h"
#include "Registry/RegistryStore.h"
#include "Sync/SyncJobFile.h"
#include "TaskScheduler/SyncTask.h"
#include "TestVolumes.h"
#include "Win/LastError.h"
#include "Win/TextCodec.h"
#include "WindowTesting.h"

namespace SyncCommandsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

const std::wstring kKey = L"Software\\Vyk Systems\\SyncCommandsTest";

struct FakeWizard : ISyncJobWizard {
    std::optional<Job> Run(wxWindow* parent, const std::wstring& proposedSource, CAssetStore*) override {
        parents.push_back(parent);
        sources.push_back(proposedSource);
        return answer;
    }
    std::optional<Job> answer;
    std::vector<wxWindow*> parents;
    std::vector<std::wstring> sources;
};

// The dialogs the frame shows modally, by name, each kept as it is.
struct ShownDialogs : wxModalDialogHook {
    ShownDialogs() { Register(); }
    ~ShownDialogs() override { Unregister(); }
    int Enter(wxDialog* dialog) override {
        names.push_back(dialog->GetName().ToStdString());
        return CExcludedRemoveableDriveWarningDlg::kKeep;
    }
    void Exit(wxDialog*) override {}
    std::vector<std::string> names;
};

struct FakeLauncher : SyncJobLauncher {
    bool WriteJobFile(const SyncJobRecord& job) override { return Call(L"write", job) && writes; }
    bool ScheduleJob(const SyncJobRecord& job) override { return Call(L"schedule", job) && scheduleError.empty(); }
    std::wstring ScheduleError() const override { return scheduleError; }
    bool StartJob(const SyncJobRecord& job) override { return Call(L"start", job) && starts; }
    bool Call(const wchar_t* what, const SyncJobRecord& job) {
        calls.push_back(std::wstring(what) + L" " + job.name);
        return true;
    }
    bool starts = true, writes = true;
    std::wstring scheduleError;
    std::vector<std::wstring> calls;
};

class SyncCommands : public testing::Test {
protected:
    static void SetUpTestSuite() { ThreadLib::Init(1033); }
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("sync-commands-" + std::to_string(::getpid()));
        fs::create_directories(folder_ / "hives");
        fs::create_directories(folder_ / "photos" / "trip");
        ::setenv("LUMVUE_REGISTRY_DIR", (folder_ / "hives").c_str(), 1);
        registry::CloseHives();
        std::wstring error;
        ASSERT_TRUE(LoadStringTableFile(fs::path(LUMVUE_BUNDLE) / "strings.txt", bundle_, error));
        previousBundle_ = GetDefaultResourceModule();
        SetDefaultResourceModule(&bundle_);
        previousBoxes_ = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            messages_.push_back(text);
            return IDOK;
        });
        // Two cards of one serial (FAT writes it as its UUID, NTFS in its UUID's low half), a
        // fixed disk and a share.
        cardB_ = dev_.Dir("media/b"), cardA_ = dev_.Dir("media/a"), disk_ = dev_.Dir("mnt/disk");
        mounts_ = {Mount(L"/", L"ext4", dev_.BareDevice("vda1"), 1),
                   Mount(disk_, L"ext4", dev_.Device("vdb1", "9f1c2d3e-0000-4000-8000-00000000abcd"), 2),
                   Mount(cardB_, L"vfat", dev_.Device("sdb1", "00000000ABCD1234"), 17),
                   Mount(cardA_, L"vfat", dev_.Device("sdc1", "ABCD-1234"), 17),
                   Mount(L"/net/nas", L"nfs", L"nas:/export", 3)};
        data_.GetFolderFactory().SetMountSource([this] { return mounts_; }, dev_.Sources());
        AddRecord(L"Without settings", 1, 255, 0);
        AddRecord(L"Cards to disk", 1, 255, kJobSettingsSize);
        AddRecord(L"Holiday card", 255, 255, kCardSettingsSize, L"-1412623820");
        AddRecord(L"Archive", 1, 255, kJobSettingsSize);
        AddRecord(L"Lost card", 255, 255, kCardSettingsSize, L"12345");
        data_.GetAssetStore();
        frame_ = new CBrowser("synchronisation", kKey);
        frame_->AttachData(&data_, &browsing_, 0, nullptr);
        frame_->Show();
        Settle(5);
    }
    void TearDown() override {
        SetSyncJobWizard(nullptr);
        SetSyncJobLauncher(nullptr);
        SetAcquireHandOver(nullptr);
        ShowListing(*frame_, CDirRefTable());
        frame_->AttachData(nullptr, nullptr, 0, nullptr);
        frame_->Destroy();
        Settle(3);
        SetMessageBoxHandler(previousBoxes_);
        SetDefaultResourceModule(previousBundle_);
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        fs::remove_all(folder_);
    }
    void AddRecord(const std::wstring& name, int push, int pull, size_t settings, std::wstring ident = L"0") {
        CDBSyncDeviceRec record;
        record.Name = name;
        record.DeviceIdent = std::move(ident);
        record.IsPush = DBTriState(int8_t(uint8_t(push)));
        record.IsPull = DBTriState(int8_t(uint8_t(pull)));
        const std::vector<uint8_t> block(settings, 0);
        record.SetData(block.data(), uint32_t(block.size()));
        catalog_.AddSyncDevice(record);
    }
    // Tools › Synchronisation Jobs as it opens: (id or -1 for a separator, text).
    std::vector<std::pair<int, std::wstring>> OpenSyncMenu() {
        CLumvueMenuBar* strip = nullptr;
        for (wxWindow* child : frame_->GetChildren())
            if (auto* bar = dynamic_cast<CLumvueMenuBar*>(child)) strip = bar;
        if (!strip) return {};
        const std::vector<MenuItem>& menus = strip->GetMenus().menus;
        for (size_t i = 0; i < menus.size(); ++i) {
            if (!menus[i].popup || menus[i].text != L"&Tools") continue;
            for (const MenuItem& item : strip->PrepareMenuItems(i)) {
                if (!item.popup || item.text != L"Synchronisation &Jobs") continue;
                std::vector<std::pair<int, std::wstring>> shown;
                for (const MenuItem& entry : item.items)
                    shown.emplace_back(entry.separator ? -1 : entry.command, entry.separator ? L"" : entry.text);
                return shown;
            }
        }
        return {};
    }
    bool Enabled(int command) {
        wxUpdateUIEvent event(command);
        frame_->ProcessWindowEvent(event);
        return event.GetEnabled();
    }
    void Run(int command) {
        wxCommandEvent event(wxEVT_MENU, command);
        frame_->ProcessWindowEvent(event);
        Settle(2);
    }

    fs::path folder_;
    ResourceModule bundle_;
    const ResourceModule* previousBundle_ = nullptr;
    MessageBoxHandler previousBoxes_;
    std::vector<std::wstring> messages_;
    DeviceTree dev_;
    std::wstring cardA_, cardB_, disk_;
    std::vector<MountEntry> mounts_;
    FakeCatalog catalog_;
    CDataManager data_{&catalog_};
    CBrowseAndScanManager browsing_{&data_};
    CBrowser* frame_ = nullptr;
};

}  // namespace

// The menu shows the catalog's jobs with settings after New Job (the last one first) and its
// known cards at the end; New Job waits for a wizard, the settings dialog for its subsystem.
TEST_F(SyncCommands, TheSynchronisationMenuListsTheCatalogsJobsAndCards) {
    const std::vector<std::pair<int, std::wstring>> expected = {
        {kNewSyncJobCommand, L"&New Job..."}, {-1, L""}, {25001, L"Archive"}, {25000, L"Cards to disk"},
        {kEditSyncJobsCommand, L"&Edit Jobs..."}, {kEditCardSyncCommand, L"Memory &Card Settings..."},
        {-1, L""}, {26000, L"Holiday card"}, {26001, L"Lost card"}};
    EXPECT_EQ(OpenSyncMenu(), expected);
    EXPECT_FALSE(Enabled(kNewSyncJobCommand)) << "no wizard installed";
    EXPECT_TRUE(Enabled(kEditSyncJobsCommand));
    EXPECT_TRUE(Enabled(kEditCardSyncCommand));
    SetSyncJobWizard(std::make_shared<FakeWizard>());
    EXPECT_TRUE(Enabled(kNewSyncJobCommand));
}

// A menu keeps the jobs it showed: a job that is added before the command runs moves no id onto
// another job (which would copy to another destination).
TEST_F(SyncCommands, AJobAddedAfterItsMenuOpenedDoesNotChangeWhichJobAnIdRuns) {
    OpenSyncMenu();
    // A job placed first in table order.
    catalog_.syncDevices[-1] = {L"Added", L"0", kDBYes, kDBNo, std::vector<uint8_t>(kJobSettingsSize, 0)};
    frame_->Commands<CSyncCommands>().ReadSyncDevices();
    ASSERT_EQ(frame_->Commands<CSyncCommands>().SyncJobs().size(), 3u);
    ASSERT_NE(frame_->Commands<CSyncCommands>().SyncJobOfMenuCommand(25001), nullptr);
    EXPECT_EQ(frame_->Commands<CSyncCommands>().SyncJobOfMenuCommand(25001)->name, L"Archive");
    EXPECT_EQ(frame_->Commands<CSyncCommands>().SyncJobOfMenuCommand(25002), nullptr);
}

// The second job of the menu reaches the launcher, its file written before the start; without a
// launcher the jobs are disabled (and one run all the same says 1512), as with a launcher that
// cannot start the program.
TEST_F(SyncCommands, RunningAJobGoesToTheLauncherAndAFailedStartIsShown) {
    OpenSyncMenu();
    const std::wstring failed = LoadResourceString(nullptr, 1512);
    ASSERT_FALSE(failed.empty());
    EXPECT_FALSE(Enabled(25001)) << "no launcher";
    Run(25001);
    EXPECT_EQ(messages_, std::vector<std::wstring>{failed}) << "no launcher";
    const auto launcher = std::make_shared<FakeLauncher>();
    SetSyncJobLauncher(launcher);
    EXPECT_TRUE(Enabled(25001));
    Run(25001);
    EXPECT_EQ(launcher->calls, (std::vector<std::wstring>{L"write Archive", L"start Archive"}));
    EXPECT_EQ(messages_.size(), 1u);
    launcher->starts = false;
    Run(25000);
    EXPECT_EQ(launcher->calls.back(), L"start Cards to disk");
    EXPECT_EQ(messages_, (std::vector<std::wstring>{failed, failed}));
    Run(25002);  // past the menu's jobs: nothing
    EXPECT_EQ(launcher->calls.size(), 4u);
    EXPECT_EQ(messages_.size(), 2u);
}

// New Job: the wizard proposes the selected folder; its job is stored with the signature of its
// destination's volume (0 on a share), listed at once, written and started when asked.
TEST_F(SyncCommands, ANewJobIsStoredWithItsDestinationsSignature) {
    const auto wizard = std::make_shared<FakeWizard>();
    const auto launcher = std::make_shared<FakeLauncher>();
    SetSyncJobWizard(wizard);
    SetSyncJobLauncher(launcher);
    CDirRefTable items;
    const std::wstring trip = (folder_ / "photos" / "trip").wstring();
    items.Add(data_.GetDirEntry(trip));
    ShowListing(*frame_, items);
    frame_->GetFileListController()->SelectIdentifiersFocus({items.GetAt(0)->GetUniqueID()}, items.GetAt(0)->GetUniqueID());
    Settle(2);
    const uint32_t diskSerial = GetVolumeSerial(mounts_[1], dev_.Sources().devRoot);
    struct Case {
        std::wstring name, destination;
        bool runNow;
        std::wstring ident;
        uint32_t signature;
    };
    const Case cases[] = {
        {L"To the share", L"/net/nas/photos", true, L"0", 0},
        {L"To the disk", disk_ + L"/backup", false, std::to_wstring(int32_t(diskSerial)), diskSerial},
    };
    for (const Case& c : cases) {
        wizard->answer = ISyncJobWizard::Job{c.name, c.destination, std::vector<uint8_t>(kJobSettingsSize, 1), false, c.runNow};
        Run(kNewSyncJobCommand);
        const auto stored = std::find_if(catalog_.syncDevices.begin(), catalog_.syncDevices.end(),
                                         [&](const auto& d) { return d.second.name == c.name; });
        ASSERT_NE(stored, catalog_.syncDevices.end()) << win::WideToUtf8(c.name);
        EXPECT_EQ(stored->second.deviceIdent, c.ident);
        EXPECT_EQ(uint8_t(stored->second.isPush), 1);
        EXPECT_EQ(uint8_t(stored->second.isPull), 255);
        ASSERT_EQ(stored->second.rules.size(), kJobSettingsSize);
        uint32_t signature = 0;
        for (int i = 3; i >= 0; --i) signature = signature << 8 | stored->second.rules[kDestDriveSignatureOffset + i];
        EXPECT_EQ(signature, c.signature);
        EXPECT_EQ(stored->second.rules[0], 1) << "the wizard's settings otherwise";
    }
    EXPECT_EQ(wizard->sources, (std::vector<std::wstring>{trip, trip}));
    EXPECT_EQ(wizard->parents.front(), static_cast<wxWindow*>(frame_));
    EXPECT_EQ(launcher->calls, (std::vector<std::wstring>{L"write To the share", L"start To the share", L"write To the disk"}));
    ASSERT_EQ(frame_->Commands<CSyncCommands>().SyncJobs().size(), 4u) << "listed without another look at the catalog by the menu";
    EXPECT_EQ(frame_->Commands<CSyncCommands>().SyncJobs().back().name, L"To the disk");
    // A wizard that was cancelled stores nothing.
    wizard->answer.reset();
    const size_t records = catalog_.syncDevices.size();
    Run(kNewSyncJobCommand);
    EXPECT_EQ(catalog_.syncDevices.size(), records);
}

// A job file that was refused starts nothing and says why; a schedule without a service manager
// says why, and the job still runs now.
TEST_F(SyncCommands, ARefusedJobFileStartsNothingAndAFailedScheduleIsSaid) {
    const auto wizard = std::make_shared<FakeWizard>();
    const auto launcher = std::make_shared<FakeLauncher>();
    SetSyncJobWizard(wizard);
    SetSyncJobLauncher(launcher);
    launcher->writes = false;
    SetLastError(87);
    wizard->answer = ISyncJobWizard::Job{L"Refused", L"/net/nas/a", std::vector<uint8_t>(kJobSettingsSize, 1), true, true};
    Run(kNewSyncJobCommand);
    EXPECT_EQ(launcher->calls, std::vector<std::wstring>{L"write Refused"});
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find(win::ErrorText(87)), std::wstring::npos) << win::WideToUtf8(messages_[0]);
    EXPECT_EQ(messages_[0].find(L"%s"), std::wstring::npos);

    launcher->writes = true;
    launcher->calls.clear();
    launcher->scheduleError = L"Failed to connect to bus";
    wizard->answer = ISyncJobWizard::Job{L"Unscheduled", L"/net/nas/b", std::vector<uint8_t>(kJobSettingsSize, 1), true, true};
    Run(kNewSyncJobCommand);
    EXPECT_EQ(launcher->calls, (std::vector<std::wstring>{L"write Unscheduled", L"schedule Unscheduled", L"start Unscheduled"}));
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_NE(messages_[1].find(L"(Failed to connect to bus)"), std::wstring::npos) << win::WideToUtf8(messages_[1]);
}

// A card's command hands the earlier of two mount points with its serial to the acquire
// hand-over, as an inserted drive; without one the frame lists it. A card that is not connected
// shows 15.
TEST_F(SyncCommands, ACardsDriveIsBrowsedAndOneNotConnectedIsSaid) {
    OpenSyncMenu();
    EXPECT_TRUE(Enabled(26000));
    std::vector<std::pair<int, std::wstring>> handedOver;
    SetAcquireHandOver([&](CBrowser&, int value, const AcquirePayload& record) {
        handedOver.emplace_back(value, record && record->kind == 0 ? record->path : L"(other)");
    });
    Run(26000);
    EXPECT_EQ(handedOver, (std::vector<std::pair<int, std::wstring>>{{0, cardA_}}));
    SetAcquireHandOver(nullptr);
    // Listed as any folder of a removable drive: the warning of drives the catalog leaves out too.
    ShownDialogs dialogs;
    Run(26000);
    EXPECT_EQ(frame_->GetBrowsedFolder(), cardA_);
    EXPECT_EQ(dialogs.names.size(), 1u);
    EXPECT_TRUE(messages_.empty());
    Run(26001);
    EXPECT_EQ(messages_, std::vector<std::wstring>{LoadResourceString(nullptr, 15)});
    EXPECT_EQ(frame_->GetBrowsedFolder(), cardA_);
}

// Edit Jobs and Memory Card Settings open the manager over the jobs and over the cards; the menu
// shows the catalog as the manager left it.
TEST_F(SyncCommands, EditJobsAndCardSettingsOpenTheManagerInTheirModes) {
    struct Manager : wxModalDialogHook {
        explicit Manager(FakeCatalog& catalog) : catalog(catalog) { Register(); }
        ~Manager() override { Unregister(); }
        int Enter(wxDialog* dialog) override {
            auto* manager = dynamic_cast<CSyncMainSettings*>(dialog);
            if (!manager) return wxID_CANCEL;
            std::vector<std::wstring> names;
            for (const CSyncMainSettings::Entry& entry : manager->Entries()) names.push_back(entry.name);
            shown.push_back(names);
            // What the user did in it: the first entry deleted.
            catalog.syncDevices.erase(manager->Entries().front().id);
            return wxID_CANCEL;
        }
        void Exit(wxDialog*) override {}
        FakeCatalog& catalog;
        std::vector<std::vector<std::wstring>> shown;
    } hook(catalog_);
    Run(kEditSyncJobsCommand);
    Run(kEditCardSyncCommand);
    const std::vector<std::vector<std::wstring>> expected = {{L"Archive", L"Cards to disk", L"Without settings"},
                                                             {L"Lost card", L"Holiday card"}};
    EXPECT_EQ(hook.shown, expected);
    ASSERT_EQ(frame_->Commands<CSyncCommands>().SyncJobs().size(), 1u);
    EXPECT_EQ(frame_->Commands<CSyncCommands>().SyncJobs()[0].name, L"Cards to disk");
    ASSERT_EQ(frame_->Commands<CSyncCommands>().SyncCards().size(), 1u);
    EXPECT_EQ(frame_->Commands<CSyncCommands>().SyncCards()[0].name, L"Holiday card");
}

// New Job through the program's own wizard and launcher: the job finished with schedule on (and
// run-now off) is stored, its job file written and its timer units made.
TEST_F(SyncCommands, AScheduledNewJobGetsItsFileAndTimer) {
    ::setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    std::vector<std::vector<std::string>> commands;
    synctask::SetCommandRunner([&](const std::vector<std::string>& command) {
        commands.push_back(command);
        return synctask::CommandResult{0, {}};
    });
    SetSyncJobWizard(std::make_shared<CSyncJobWizard>());
    SetSyncJobLauncher(std::make_shared<CSyncJobLauncher>());
    // The user fills the wizard's pages and finishes it.
    struct Finish : wxModalDialogHook {
        Finish() { Register(); }
        ~Finish() override { Unregister(); }
        int Enter(wxDialog* dialog) override {
            if (!dynamic_cast<CSyncWizard*>(dialog)) return wxID_CANCEL;
            const auto type = [&](int id, const wxString& text) { static_cast<wxTextCtrl*>(dialog->FindWindow(id))->SetValue(text); };
            const auto check = [&](int id, bool on) {
                auto* box = static_cast<wxCheckBox*>(dialog->FindWindow(id));
                box->SetValue(on);
                wxCommandEvent event(wxEVT_CHECKBOX, id);
                event.SetEventObject(box);
                event.SetInt(on);
                box->ProcessWindowEvent(event);
            };
            type(kSyncSourceEdit, source);
            type(kSyncDestinationEdit, destination);
            type(kSyncJobNameEdit, "Night:ly");
            check(kSyncRunNow, false);
            check(kSyncScheduleJob, true);
            return wxID_OK;
        }
        void Exit(wxDialog*) override {}
        wxString source, destination;
    } finish;
    finish.source = (folder_ / "photos" / "trip").string();
    finish.destination = (folder_ / "copy").string();
    Run(kNewSyncJobCommand);
    const auto stored = std::find_if(catalog_.syncDevices.begin(), catalog_.syncDevices.end(),
                                     [](const auto& entry) { return entry.second.name == L"Nightly"; });
    ASSERT_NE(stored, catalog_.syncDevices.end());
    EXPECT_TRUE(fs::exists(foldersync::SyncJobFolder() / "Nightly.ini"));
    EXPECT_TRUE(fs::exists(folder_ / "config" / "systemd" / "user" / "Vyk_Nightly.timer"));
    EXPECT_TRUE(fs::exists(folder_ / "config" / "systemd" / "user" / "Vyk_Nightly.service"));
    EXPECT_FALSE(commands.empty());
    EXPECT_FALSE(fs::exists(folder_ / "copy")) << "run-now was off";
    synctask::SetCommandRunner({});
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace SyncCommandsTest_cpp
