// New Job's wizard driven through its controls: the proposed source, Next only with both folders,
// the name field's rules and the finish check, and the log button's default path; and the timer's
// schedule dialog that scheduling a job shows.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>

#include "BrowserUI/SyncScheduleDialog.h"
#include "BundleMessages.h"
#include "GtkTheme/ThemeVariant.h"
#include "ProgramTesting/FrameTesting.h"
#include "ReferenceImage.h"
#include "BrowserUI/SyncWizard.h"
#include "ScreenCapture.h"
#include "TaskScheduler/SyncTask.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "Sync/SyncJobFile.h"
#include "WindowTesting.h"

namespace SyncWizardTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Every modal dialog (the folder and file choosers) is cancelled, by name.
struct CancelDialogs : wxModalDialogHook {
    CancelDialogs() { Register(); }
    ~CancelDialogs() override { Unregister(); }
    int Enter(wxDialog* dialog) override {
        names.push_back(dialog->GetClassInfo()->GetClassName());
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
    std::vector<wxString> names;
};

class SyncWizardTest : public testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("sync-wizard-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "trip");
        ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    }
    void TearDown() override {
        if (wizard_) wizard_->Destroy();
        Settle(3);
        ::unsetenv("XDG_DATA_HOME");
        fs::remove_all(root_);
    }
    // The wizard on `page`, shown (not modally: the test plays the user).
    void Open(SyncRecordNames records, wxWizardPage* (CSyncWizard::*page)() const) {
        wizard_ = new CSyncWizard(nullptr, (root_ / "trip").wstring(), std::move(records));
        wizard_->ShowPage((wizard_->*page)());
        wizard_->Show();
        for (int i = 0; i < 200 && !wizard_->IsShownOnScreen(); ++i) Settle(1);
        Settle(5);
    }
    template <class T>
    T* Control(int id) {
        return dynamic_cast<T*>(wizard_->FindWindow(id));
    }
    bool NextEnabled() { return wizard_->FindWindow(wxID_FORWARD)->IsEnabled(); }
    void Type(int id, const wxString& text) {
        Control<wxTextCtrl>(id)->SetValue(text);
        Settle(2);
    }

    fs::path root_;
    BundleMessages texts_;
    std::vector<std::wstring>& messages_ = texts_.messages;
    CSyncWizard* wizard_ = nullptr;
};

}  // namespace

TEST_F(SyncWizardTest, TheSourceIsProposedAndNextWaitsForADestination) {
    Open(std::vector<std::wstring>{}, &CSyncWizard::SettingsPage);
    EXPECT_EQ(Control<wxTextCtrl>(kSyncSourceEdit)->GetValue(), (root_ / "trip").string());
    EXPECT_FALSE(NextEnabled());
    Type(kSyncDestinationEdit, "/media/card");
    EXPECT_TRUE(NextEnabled());
    EXPECT_EQ(SyncText(wizard_->Settings().dstpath), L"/media/card");
    Type(kSyncSourceEdit, "");
    EXPECT_FALSE(NextEnabled());
    // The wizard's defaults reach its block; a click changes it at once.
    const SyncSettings& settings = wizard_->Settings();
    EXPECT_EQ(settings.ConflictResult, 0);
    EXPECT_EQ(settings.StopOnErrors, 1);
    EXPECT_EQ(settings.AutoReplaceOldFiles, 1);
    EXPECT_EQ(settings.LogFileDetails, 1);
    EXPECT_EQ(settings.ShowCompletionDiag, 0);
    auto* details = Control<wxCheckBox>(kSyncLogDetails);
    details->SetValue(false);
    details->ProcessWindowEvent(*std::make_unique<wxCommandEvent>(wxEVT_CHECKBOX, kSyncLogDetails));
    EXPECT_EQ(settings.LogFileDetails, 0);
    EXPECT_FALSE(wizard_->FindWindow(kSyncLogFileButton)->IsEnabled());
}

// One click on the log button and a cancelled chooser still leave the default log path.
TEST_F(SyncWizardTest, TheLogButtonSetsTheDefaultPathEvenWhenCancelled) {
    Open(std::vector<std::wstring>{}, &CSyncWizard::SettingsPage);
    CancelDialogs cancel;
    wxCommandEvent click(wxEVT_BUTTON, kSyncLogFileButton);
    click.SetEventObject(wizard_->FindWindow(kSyncLogFileButton));
    wizard_->FindWindow(kSyncLogFileButton)->ProcessWindowEvent(click);
    ASSERT_EQ(cancel.names.size(), 1u);
    EXPECT_EQ(cancel.names[0], "wxFileDialog");
    EXPECT_EQ(SyncText(wizard_->Settings().LogFilePath), (root_ / "data" / "Vyk Systems" / "Sync" / "sync.log").wstring());
    // A cancelled folder chooser leaves the field.
    wxCommandEvent browse(wxEVT_BUTTON, kSyncSourceBrowse);
    wizard_->FindWindow(kSyncSourceBrowse)->ProcessWindowEvent(browse);
    EXPECT_EQ(Control<wxTextCtrl>(kSyncSourceEdit)->GetValue(), (root_ / "trip").string());
}

// The name: the default from string 1504 past the records' names, the nine characters removed
// as typed, Finish off while blank, and refused with 1521 for a name a record or job file has in
// any case.
TEST_F(SyncWizardTest, TheNameFieldAndTheFinishCheck) {
    Open(std::vector<std::wstring>{L"Job 1", L"Job 2", L"card copy"}, &CSyncWizard::FinishPage);
    auto* name = Control<wxTextCtrl>(kSyncJobNameEdit);
    EXPECT_EQ(name->GetValue(), "Job 3");
    EXPECT_TRUE(NextEnabled());
    EXPECT_TRUE(Control<wxCheckBox>(kSyncRunNow)->GetValue());
    EXPECT_FALSE(Control<wxCheckBox>(kSyncScheduleJob)->GetValue());
    Type(kSyncJobNameEdit, "   ");
    EXPECT_FALSE(NextEnabled());
    Type(kSyncJobNameEdit, "a:b*c");
    EXPECT_EQ(name->GetValue(), "abc");
    EXPECT_EQ(wizard_->Name(), L"abc");
    EXPECT_TRUE(NextEnabled());

    const auto finish = [&] {
        wxCommandEvent click(wxEVT_BUTTON, wxID_FORWARD);
        click.SetEventObject(wizard_->FindWindow(wxID_FORWARD));
        wizard_->FindWindow(wxID_FORWARD)->ProcessWindowEvent(click);
        Settle(2);
    };
    Type(kSyncJobNameEdit, "CARD Copy");
    finish();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], LoadResourceString(nullptr, kSyncNameTakenText));
    EXPECT_EQ(wizard_->GetCurrentPage(), wizard_->FinishPage());
    // A job file of the name counts too, with or without records.
    fs::create_directories(foldersync::SyncJobFolder());
    std::ofstream(foldersync::SyncJobFolder() / "Weekly.ini") << "[Settings]\n";
    Type(kSyncJobNameEdit, "weekly");
    finish();
    EXPECT_EQ(messages_.size(), 2u);
    EXPECT_EQ(wizard_->GetCurrentPage(), wizard_->FinishPage());
}

// Scheduling a job shows the schedule dialog over the job's timer; what it holds on OK becomes the
// timer's triggers and priority, and a cancel writes no timer.
TEST_F(SyncWizardTest, SchedulingAJobShowsTheScheduleDialog) {
    ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    synctask::SetCommandRunner([](const std::vector<std::string>&) { return synctask::CommandResult{0, {}}; });
    InstallSyncScheduleDialog();
    struct EditSchedule : wxModalDialogHook {
        EditSchedule() { Register(); }
        ~EditSchedule() override { Unregister(); }
        int Enter(wxDialog* dialog) override {
            names.push_back(dialog->GetName());
            if (!confirm) return wxID_CANCEL;
            // The first text field holds the triggers.
            for (wxWindow* child : dialog->GetChildren())
                if (auto* text = dynamic_cast<wxTextCtrl*>(child)) {
                    text->SetValue("*-*-* 00:00:00\n\n  Mon *-*-* 06:30:00  \n");
                    break;
                }
            return wxID_OK;
        }
        void Exit(wxDialog*) override {}
        bool confirm = true;
        std::vector<wxString> names;
    } hook;
    SyncSettings settings = DefaultSyncSettings(L"/src");
    SetSyncText(settings.dstpath, L"/dst");
    CDBSyncDeviceRec record;
    MakeSyncJobRecord(L"Nightly", SyncSettingsBlock(settings), 0, record);
    const SyncJobRecord job{1, record.Name, record.DeviceIdent,
                            std::vector<uint8_t>(record.GetData(), record.GetData() + record.GetDataSize())};
    CSyncJobLauncher launcher;
    hook.confirm = false;
    EXPECT_FALSE(launcher.ScheduleJob(job));
    EXPECT_TRUE(launcher.ScheduleError().empty()) << "a cancel is no failure to report";
    const fs::path units = root_ / "config" / "systemd" / "user";
    EXPECT_FALSE(fs::exists(units / "Vyk_Nightly.timer"));
    hook.confirm = true;
    ASSERT_TRUE(launcher.ScheduleJob(job));
    EXPECT_EQ(hook.names, (std::vector<wxString>{"SyncSchedule", "SyncSchedule"}));
    synctask::TaskObj task(L"Nightly", synctask::TaskObj::Open);
    synctask::TaskSchedule schedule;
    task.GetSchedule(schedule);
    EXPECT_EQ(schedule.triggers, (std::vector<std::wstring>{L"*-*-* 00:00:00", L"Mon *-*-* 06:30:00"}));

    // The dialog as it shows the default trigger, for the reader.
    synctask::TaskSchedule shown;
    shown.triggers = {synctask::kDefaultTrigger};
    auto* dialog = new CSyncScheduleDialog(nullptr, L"Nightly", shown);
    dialog->Show();
    for (int i = 0; i < 200 && !dialog->IsShownOnScreen(); ++i) Settle(1);
    Settle(10);
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        CaptureFromScreen(dialog).SaveFile((fs::path(dir) / "sync-schedule-dialog.png").string(), wxBITMAP_TYPE_PNG);
    dialog->Destroy();
    RemoveSyncScheduleDialog();
    synctask::SetCommandRunner({});
    ::unsetenv("XDG_CONFIG_HOME");
}

// The welcome page and the settings page as their references show them (the light scheme, a
// fixed source folder).
TEST_F(SyncWizardTest, TheWelcomeAndSettingsPagesLookAsTheirReferences) {
    SetThemeVariant(ThemeVariant::kLight);
    wizard_ = new CSyncWizard(nullptr, L"/home/me/Pictures/Trip", std::vector<std::wstring>{});
    wizard_->Show();
    for (int i = 0; i < 200 && !wizard_->IsShownOnScreen(); ++i) Settle(1);
    struct Page {
        wxWizardPage* (CSyncWizard::*page)() const;
        const char* reference;
    };
    for (const Page& p : {Page{&CSyncWizard::FirstPage, "sync-wizard-welcome"},
                          Page{&CSyncWizard::SettingsPage, "sync-wizard-settings"}}) {
        wxWizardPage* page = (wizard_->*p.page)();
        wizard_->ShowPage(page);
        Settle(5);
        // No caret in the picture: the keys go to the wizard's Next button.
        wizard_->FindWindow(wxID_FORWARD)->SetFocus();
        Settle(5);
        EXPECT_TRUE(MatchesReference(testing_frame::CaptureClient(page), p.reference)) << p.reference;
    }
}

}  // namespace
}  // namespace SyncWizardTest_cpp
