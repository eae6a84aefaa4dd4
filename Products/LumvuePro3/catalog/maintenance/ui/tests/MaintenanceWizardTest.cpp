// The maintenance wizards' sheet on the test's display with a kind-3 worker of the test's own:
// the welcome, the plain option page, the summary, the progress page driven only by the worker's
// messages and the finish page, once with every step done and once with every step failed; the
// reminder dialog's Cancel through CDBMaintenance. Shot in the light and the dark theme
// (LUMVUE_SHOT_DIR).
#include "MaintenanceUI/MaintenanceWizard.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "Foundation/RegistryKey.h"
#include "Maintenance/BackupReminder.h"
#include "MaintenanceDialogTest.h"
#include "MaintenanceUI/DBMaintenance.h"
#include "WinTesting/ScratchRegistry.h"

namespace MaintenanceWizardTest_cpp {
namespace {

using testing_frame::PumpUntil;

// A registered worker stays behind when a sheet is gone, so the fixture drops it after each test.
// Tests that need one register it before they run their sheet.
class MaintenanceWizard : public WizardDialogTest {
protected:
    void TearDown() override {
        // An empty function takes the worker away again, before the base class tears down its
        // part, so the next test cannot start this one's lambda.
        SetMaintenanceWorker(kOptimizeWizard, {});
        WizardDialogTest::TearDown();
    }
    // Reads a static text by its control id. A missing control gives an empty string, so the
    // caller's comparison fails instead of dereferencing null.
    static wxString Label(CPropertySheetWithHelp& sheet, int id) {
        auto* text = Find<wxStaticText>(sheet, id);
        // As written, before the page wrapped it.
        wxString label = text ? text->GetLabel() : wxString();
        // Each line break becomes one space, which undoes the wrapping. A text compared with this
        // result must therefore hold no line breaks of its own.
        label.Replace("\n", " ");
        return label;
    }
};

// The optimisation's worker: every row running, then done (or failed), the bar and status line
// told on the way.
void RegisterWorker(bool fail) {
    // The flag is captured by value because the worker runs long after RegisterWorker has
    // returned; a reference would dangle.
    SetMaintenanceWorker(kOptimizeWizard, [fail](MaintenanceWorkerContext& context) {
        context.page->Post({kProgressShowBar});
        // Seven rows and a range up to 7 belong together: the text of row 6 carries 7, the
        // position the test later expects of the bar.
        context.page->Post({kProgressSetRange, 0, 7});
        for (int row = 0; row < 7; ++row) {
            context.page->PostRow(row, ProgressRowState::running);
            // Sent before the row is marked done or failed, so both outcomes end with the same
            // status line. Row 0 sends 1 and "Step 1", row 6 sends 7 and "Step 7".
            PostProgressText(kReportSucceeded, row + 1, context.page.get(), L"Step " + std::to_wstring(row + 1), false);
            if (fail) context.FailStep(row);
            else context.page->PostRow(row, ProgressRowState::done);
        }
        // The answer is 1 even when every step failed. The test reads the outcome from the state's
        // result, not from this value.
        return 1;
    });
}

TEST_F(MaintenanceWizard, AnOptimisationRunsToTheFinishPage) {
    for (const bool fail : {false, true})
        for (const auto& [variant, look] : kMaintenanceThemes) {
            SCOPED_TRACE(std::string(look) + (fail ? ", failing" : ""));
            ASSERT_TRUE(SetThemeVariant(variant));
            RegisterWorker(fail);
            // Lives outside the sheet because the result is read from it after the sheet has run.
            MaintenanceWizardState state;
            state.kind = kOptimizeWizard;
            state.optimize = 1;
            state.orphans = 1;
            // Keeps the pictures of the two outcomes apart: a failing run puts "-failed-" before
            // the theme's name, a good one only "-".
            const std::string suffix = std::string(fail ? "-failed-" : "-") + look;
            CMaintenanceWizard sheet(nullptr, state);
            ASSERT_TRUE(sheet.Complete());
            // Welcome, option page, summary, progress and finish.
            ASSERT_EQ(sheet.Pages().size(), 5u);
            EXPECT_EQ(sheet.GetTitle(), Text(11463));
            // A failed ASSERT inside the handler leaves only the handler, not the test. This flag
            // stays false then, and the check after the run reports that the walk was cut short.
            bool walked = false;
            // RunWizard97 blocks until the sheet ends, so the walk is queued first and runs from
            // the sheet's own event loop. Capturing by reference works because the locals outlive
            // that call.
            sheet.CallAfter([&] {
                ASSERT_TRUE(PumpUntil([&] { return sheet.IsShownOnScreen(); }));
                ASSERT_EQ(Shown(sheet), kMaintenanceWelcomePage);
                EXPECT_EQ(Label(sheet, CMaintenanceWelcomePage::kTitle), Text(6177));
                EXPECT_EQ(Label(sheet, CMaintenanceWelcomePage::kText), Text(6063));
                // The optimisation has no Help.
                wxWindow* help = sheet.FindWindow(wxID_HELP);
                EXPECT_TRUE(!help || !help->IsShown());
                if (!fail) Shoot(sheet, "maintenance-welcome" + suffix);
                Press(sheet, wxID_FORWARD);
                ASSERT_EQ(Shown(sheet), 6008);
                Press(sheet, wxID_FORWARD);
                ASSERT_EQ(Shown(sheet), kMaintenanceSummaryPage);
                // The summary line is a pattern: its %s is filled with the option's name before
                // the comparison.
                wxString optimised(Text(6078));
                optimised.Replace("%s", Text(6141));
                EXPECT_EQ(Label(sheet, CMaintenanceSummaryPage::kFirstLine), optimised);
                Press(sheet, wxID_FORWARD);
                ASSERT_EQ(Shown(sheet), kMaintenanceProgressPage);
                // Taken while the progress page is current. Once the worker ends, the current page
                // is the finish page, yet the rows, status and bar are still read through this
                // pointer.
                auto* page = dynamic_cast<CMaintenanceProgressPage*>(sheet.GetCurrentPage());
                ASSERT_NE(page, nullptr);
                // No way out while the worker runs.
                EXPECT_FALSE(sheet.GetNextButton()->IsEnabled());
                EXPECT_FALSE(sheet.GetCancelButton()->IsEnabled());
                // The page the worker ends on is left by the worker's own Next.
                ASSERT_TRUE(PumpUntil([&] { return Shown(sheet) == kMaintenanceFinishPage; }, std::chrono::seconds(30)));
                const CProgressPageModel& model = page->Model();
                EXPECT_EQ(model.ShownRows(), 7);
                for (int row = 0; row < 7; ++row)
                    EXPECT_EQ(model.RowAt(row).icon, fail ? kStepFailedIcon : kStepDoneIcon) << row;
                EXPECT_EQ(model.StatusText(), L"Step 7");
                EXPECT_EQ(model.BarPosition(), 7);
                if (!fail) {
                    // Back to the progress page to see its rows as the worker left them.
                    Press(sheet, wxID_BACKWARD);
                    ASSERT_EQ(Shown(sheet), kMaintenanceProgressPage);
                    EXPECT_EQ(Label(sheet, CMaintenanceProgressPage::kFirstLabel), Text(6152));
                    EXPECT_EQ(Label(sheet, CMaintenanceProgressPage::kStatus), "Step 7");
                    testing_frame::Pump();
                    Shoot(sheet, "maintenance-progress" + suffix);
                    // The finish page is expected at once, without another wait for the worker.
                    Press(sheet, wxID_FORWARD);
                    ASSERT_EQ(Shown(sheet), kMaintenanceFinishPage);
                }
                // The worker left no failure text, so a failed run shows the standard body 6164
                // here, not a text of its own.
                EXPECT_EQ(Label(sheet, CMaintenanceFinishPage::kTitle), Text(fail ? 6159 : 6110));
                EXPECT_EQ(Label(sheet, CMaintenanceFinishPage::kBody), Text(fail ? 6164 : 6163));
                EXPECT_EQ(sheet.GetNextButton()->GetLabel(), Text(kMaintenanceFinishButton));
                testing_frame::Pump();
                Shoot(sheet, "maintenance-finish" + suffix);
                // Set before the last press, because that press ends the sheet.
                walked = true;
                Press(sheet, wxID_FORWARD);
            });
            // True in the failing runs as well: it tells that the wizard was walked to its end,
            // while state.result tells how the work went.
            EXPECT_TRUE(sheet.RunWizard97());
            EXPECT_TRUE(walked);
            EXPECT_EQ(state.result, fail ? kMaintenanceFailed : kMaintenanceSucceeded);
        }
}

// The failure text of the state replaces the failure's body.
TEST_F(MaintenanceWizard, TheFailureTextReplacesTheBody) {
    // Posts no rows and no text; the result and the failure text in the state are all the finish
    // page has to go by.
    SetMaintenanceWorker(kOptimizeWizard, [](MaintenanceWorkerContext& context) {
        context.state->result = kMaintenanceFailed;
        context.state->failureText = L"The word index is damaged.";
        return 1;
    });
    MaintenanceWizardState state;
    state.kind = kOptimizeWizard;
    CMaintenanceWizard sheet(nullptr, state);
    sheet.CallAfter([&] {
        ASSERT_TRUE(PumpUntil([&] { return sheet.IsShownOnScreen(); }));
        // Three presses leave the welcome, the option page and the summary, which brings up the
        // progress page and its worker.
        for (int page = 0; page < 3; ++page) Press(sheet, wxID_FORWARD);
        ASSERT_TRUE(PumpUntil([&] { return Shown(sheet) == kMaintenanceFinishPage; }, std::chrono::seconds(30)));
        EXPECT_EQ(Label(sheet, CMaintenanceFinishPage::kBody), "The word index is damaged.");
        Press(sheet, wxID_FORWARD);
    });
    EXPECT_TRUE(sheet.RunWizard97());
}

// Each entry point sets its kind's state before the sheet; a kind page that cannot be made fails
// the sheet, which then shows nothing and answers 0.
TEST_F(MaintenanceWizard, EntryPointsSetTheirKindAndAFailedPageEndsTheSheet) {
    const wintest::ScratchRegistry registry;
    struct Case {
        int kind, help;
        // Wraps entry points with different parameters in one signature, so a single loop can run
        // them all.
        std::function<int(CDBMaintenance&)> run;
    };
    const Case cases[] = {
        {kExportWizard, 4000, [](CDBMaintenance& m) { return m.ExportCatalog(nullptr, 3, {7, 9}); }},
        {kImportWizard, 4100, [](CDBMaintenance& m) { return m.ImportCatalog(nullptr, 17216); }},
        {kOptimizeWizard, 0, [](CDBMaintenance& m) { return m.OptimizeCatalog(nullptr); }},
        {kConvertWizard, 4200, [](CDBMaintenance& m) { return m.ConvertCatalog(nullptr, 1); }},
    };
    for (const Case& c : cases) {
        // With no page made, the entry point returns at once. A sheet that did open would block
        // here, since nothing is queued to press its buttons.
        SetMaintenancePageFactory(c.kind, [](CMaintenanceWizard&, const MaintenancePageSpec&) { return nullptr; });
        CDBMaintenance maintenance(L"/data/Catalogs/Default", L"Software\\Lumvue Tests\\Entry points");
        EXPECT_EQ(c.run(maintenance), 0) << c.kind;
        // Cleared by hand for each kind, because TearDown resets only the worker and a factory
        // left behind would break later sheets.
        SetMaintenancePageFactory(c.kind, {});
        const MaintenanceWizardState& state = maintenance.State();
        EXPECT_EQ(state.kind, c.kind);
        EXPECT_EQ(state.helpContext, c.help);
        // The folder was passed without its final slash; the state holds it with one.
        EXPECT_EQ(state.catalogFolder, L"/data/Catalogs/Default/");
        for (const wxWindow* window : wxTopLevelWindows) EXPECT_FALSE(window->IsShown()) << "nothing stays shown";
    }
    // This time the folder already ends in a slash. The export path expected below lies beside the
    // catalog folder, not in it: Default gives way to Export.
    CDBMaintenance exported(L"/data/Catalogs/Default/", L"Software\\Lumvue Tests\\Entry points");
    SetMaintenancePageFactory(kExportWizard, [](CMaintenanceWizard&, const MaintenancePageSpec&) { return nullptr; });
    exported.ExportCatalog(nullptr, 3, {7, 9});
    SetMaintenancePageFactory(kExportWizard, {});
    EXPECT_EQ(exported.State().path, L"/data/Catalogs/Export");
    EXPECT_EQ(exported.State().selection, (std::vector<int64_t>{7, 9}));
    EXPECT_EQ(exported.State().selectionKind, 3);
    EXPECT_EQ(exported.MaintenanceKey(), L"Software\\Lumvue Tests\\Entry points\\DBMaint");
    EXPECT_EQ(exported.Succeeded(), 1);
    // The first flag wins: both set gives 1, the second alone gives 2, none gives 0.
    EXPECT_EQ(exported.MaintainFolders(nullptr, [](wxWindow*) { return FolderMaintenanceFlags{true, true}; }), 1);
    EXPECT_EQ(exported.MaintainFolders(nullptr, [](wxWindow*) { return FolderMaintenanceFlags{false, true}; }), 2);
    EXPECT_EQ(exported.MaintainFolders(nullptr, [](wxWindow*) { return FolderMaintenanceFlags{}; }), 0);
}

TEST(MaintenanceWindowPlace, CentredThenKeptOnTheScreen) {
    const wxRect screen(0, 0, 1000, 800);
    struct Case {
        const char* what;
        wxRect parent;
        wxPoint place;
    };
    // For a window of 300 by 200, the first case gives x = 100 + (600 - 300) / 2 = 250 and y = 100
    // + (400 - 200) / 2 = 200. The second would land at -450, -300 and is moved to 0, 0. The third
    // would land at 850, 750 and is pulled back to 1000 - 300 = 700 and 800 - 200 = 600.
    const Case cases[] = {
        {"centred", {100, 100, 600, 400}, {250, 200}},
        {"past the left and top", {-400, -300, 200, 200}, {0, 0}},
        {"past the right and bottom", {800, 700, 400, 300}, {700, 600}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CenteredOnParent({0, 0, 300, 200}, c.parent, screen).GetPosition(), c.place) << c.what;
}

// The reminder: Cancel stores now, keeps the reminder and starts no backup; shot in both themes.
class BackupReminderDialog : public MaintenanceDialogTest {
protected:
    wintest::ScratchRegistry registry_;
};

TEST_F(BackupReminderDialog, CancelStoresNowAndKeepsTheReminder) {
    constexpr wchar_t kKey[] = L"Software\\Lumvue Tests\\Reminder dialog";
    {
        RegistryKey key;
        ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
        key.SetDWORD(kBackupIntervalValue, 1);
        SYSTEMTIME old;
        old.wYear = 2001;
        old.wMonth = 1;
        old.wDay = 1;
        // Stored once, ahead of the loop: the first theme starts from 2001, the next from the time
        // the previous Cancel stored.
        StoreReminderTime(kKey, old);
    }
    for (const auto& [variant, look] : kMaintenanceThemes) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(SetThemeVariant(variant));
        CDBMaintenance maintenance(L"/data/Catalogs/Default", kKey);
        wxDialog* shown = nullptr;
        // Queued on the application because the dialog does not exist yet; ShowBackupReminder
        // makes it and blocks, and this handler runs meanwhile.
        wxTheApp->CallAfter([&] {
            ASSERT_TRUE(PumpUntil([&] {
                // The test holds no pointer to the dialog, so it is looked up among the top-level
                // windows by its id, and counts only once it is on the screen.
                for (wxWindow* window : wxTopLevelWindows)
                    if (window->GetId() == CBackupReminderDialog::kTemplate && window->IsShownOnScreen())
                        shown = static_cast<wxDialog*>(window);
                return shown != nullptr;
            }));
            auto* text = dynamic_cast<wxStaticText*>(shown->FindWindow(CBackupReminderDialog::kText));
            ASSERT_NE(text, nullptr);
            // The name is only a part of the label, hence a search and not a comparison.
            EXPECT_NE(text->GetLabel().Find(Text(6247)), wxNOT_FOUND) << "the interval's name";
            EXPECT_TRUE(static_cast<wxRadioButton*>(shown->FindWindow(CBackupReminderDialog::kNow))->GetValue());
            Shoot(*shown, std::string("backup-reminder-") + look);
            wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
            shown->FindWindow(wxID_CANCEL)->GetEventHandler()->ProcessEvent(cancel);
        });
        // Neither 0 nor 1, so the 1 expected below can only have been written by the call.
        int keep = -1;
        EXPECT_EQ(maintenance.ShowBackupReminder(nullptr, kKey, keep), 0) << "Cancel starts no backup";
        EXPECT_EQ(keep, 1);
        EXPECT_FALSE(IsBackupDue(kKey, [] {
            SYSTEMTIME now;
            GetSystemTime(&now);
            return now;
        }())) << "now was stored";
    }
}

}  // namespace
}  // namespace MaintenanceWizardTest_cpp
