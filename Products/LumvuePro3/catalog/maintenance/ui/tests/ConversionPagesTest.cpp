// The conversion's pages on the maintenance wizards' sheet, on the test's display: the welcome
// page's search fills the source page, which opens on the first kind found (kind 3 when none is),
// refuses a path that is no catalog of its kind with 6051 and keeps the chosen one; Browse asks
// for a file for image databases and a folder otherwise; the option page's boxes reach the state;
// the summary asks before converting when the caller wants it. The source, option and progress
// pages shot in the light and the dark theme (LUMVUE_SHOT_DIR).
#include "MaintenanceUI/ConversionPages.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "Catalog/tables/VolumeQuery.h"
#include "Data/CatalogSeam.h"
#include "Maintenance/CatalogConversion.h"
#include "MaintenanceDialogTest.h"
#include "MaintenanceUI/MaintenanceKindPages.h"
#include "Registry/RegistryStore.h"
#include "ScratchFolder.h"

namespace ConversionPagesTest_cpp {
namespace {

namespace fs = std::filesystem;
using testing_frame::PumpUntil;

void Touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

class ConversionPages : public WizardDialogTest {
protected:
    void SetUp() override {
        WizardDialogTest::SetUp();
        RegisterMaintenanceKinds();
        if (const char* old = std::getenv("XDG_DATA_HOME")) savedData_ = old;
        ::setenv("XDG_DATA_HOME", (scratch_.path() / "data").c_str(), 1);
        ::setenv("LUMVUE_REGISTRY_DIR", (scratch_.path() / "hives").c_str(), 1);
        fs::create_directories(scratch_.path() / "hives");
        registry::CloseHives();
    }
    void TearDown() override {
        SetMaintenancePathChooser({});
        SetMaintenanceWorker(kConvertWizard, {});
        SetMaintenancePageFactory(kConvertWizard, {});
        registry::CloseHives();
        if (savedData_) ::setenv("XDG_DATA_HOME", savedData_->c_str(), 1);
        else ::unsetenv("XDG_DATA_HOME");
        WizardDialogTest::TearDown();
    }
    MaintenanceWizardState State() {
        MaintenanceWizardState state;
        state.kind = kConvertWizard;
        state.helpContext = MaintenanceHelpContext(kConvertWizard);
        state.catalogFolder = (scratch_.path() / "Catalog").wstring() + L"/";
        state.maintenanceKey = L"Software\\Lumvue Tests\\Conversion\\DBMaint";
        state.catalog = &null_;
        state.volumes = &volumes_;
        return state;
    }
    static void Type(CPropertySheetWithHelp& sheet, int id, const std::wstring& text) {
        Find<wxTextCtrl>(sheet, id)->SetValue(wxString(text));
    }
    static int ChosenKind(CPropertySheetWithHelp& sheet) {
        return CConversionSourcePage::KindAt(Find<wxChoice>(sheet, CConversionSourcePage::kKind)->GetSelection());
    }
    static void Select(CPropertySheetWithHelp& sheet, int kind) {
        auto* combo = Find<wxChoice>(sheet, CConversionSourcePage::kKind);
        combo->SetSelection(CConversionSourcePage::IndexOfKind(kind));
        wxCommandEvent event(wxEVT_CHOICE, CConversionSourcePage::kKind);
        event.SetEventObject(combo);
        event.SetInt(combo->GetSelection());
        combo->GetEventHandler()->ProcessEvent(event);
    }
    ScratchFolder scratch_;
    std::optional<std::string> savedData_;
    CNullCatalog null_;
    const CFixedVolumeQuery volumes_{std::vector<VolumeInfo>{}};
};

TEST_F(ConversionPages, WithNothingFoundTheSourcePageOpensOnSixAndRefusesWhatIsNoCatalog) {
    for (const auto& [variant, look] : kMaintenanceThemes) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(SetThemeVariant(variant));
        MaintenanceWizardState state = State();
        CMaintenanceWizard sheet(nullptr, state);
        std::vector<unsigned> warned;
        sheet.SetMessageBox([&](unsigned id, unsigned) { warned.push_back(id); });
        std::vector<bool> asked;
        SetMaintenancePathChooser([&](bool fileMode, const std::wstring&) {
            asked.push_back(fileMode);
            return (scratch_.path() / "old" / "imagedb.ddf").wstring();
        });
        Touch(scratch_.path() / "old" / "imagedb.ddf");
        fs::create_directories(scratch_.path() / "eight");
        RunShown(sheet, [&] {
            Press(sheet, wxID_FORWARD);
            ASSERT_EQ(Shown(sheet), kConvertSourcePage);
            EXPECT_EQ(ChosenKind(sheet), 3);
            EXPECT_TRUE(sheet.GetNextButton()->IsEnabled());
            testing_frame::Pump();
            Shoot(sheet, std::string("conversion-source-") + look);
            // An 8.0 folder without Config.dbf stays on the page.
            Select(sheet, 5);
            Type(sheet, CConversionSourcePage::kPath, (scratch_.path() / "eight").wstring());
            Press(sheet, wxID_FORWARD);
            EXPECT_EQ(Shown(sheet), kConvertSourcePage);
            // The oldest image database is a ".ddf" file, which Browse asks for.
            Select(sheet, 1);
            Press(sheet, CConversionSourcePage::kBrowse);
            Press(sheet, wxID_FORWARD);
            ASSERT_EQ(Shown(sheet), kConvertOptionPage);
            EXPECT_TRUE(Find<wxCheckBox>(sheet, CConversionOptionsPage::kOptimise)->GetValue());
            EXPECT_FALSE(Find<wxCheckBox>(sheet, CConversionOptionsPage::kRescan)->GetValue());
            Find<wxCheckBox>(sheet, CConversionOptionsPage::kRescan)->SetValue(true);
            testing_frame::Pump();
            Shoot(sheet, std::string("conversion-options-") + look);
            Press(sheet, wxID_FORWARD);
            EXPECT_EQ(Shown(sheet), kMaintenanceSummaryPage);
        });
        EXPECT_EQ(warned, std::vector<unsigned>{CConversionSourcePage::kNotACatalog});
        EXPECT_EQ(asked, std::vector<bool>{true});
        EXPECT_EQ(state.sourceKind, 1);
        EXPECT_EQ(state.sources[1], (scratch_.path() / "old" / "imagedb.ddf").wstring());
        EXPECT_EQ(state.rescan, 1);
        EXPECT_EQ(state.optimize, 1);
    }
}

TEST_F(ConversionPages, TheSearchOpensTheSourcePageOnWhatItFoundAndTheSummaryAsksFirst) {
    // A 7.0 catalog in its default folder and a 6.0 one: 7.0 comes first in the page's order.
    Touch(scratch_.path() / "data" / "Vyk Systems" / "Catalogs" / "70" / "Default" / "Config.dbf");
    Touch(scratch_.path() / "data" / "Vyk Systems" / "Catalogs" / "Default" / "Config.dbf");
    MaintenanceWizardState state = State();
    state.confirmConversion = 1;
    CMaintenanceWizard sheet(nullptr, state);
    std::vector<unsigned> questions;
    bool answer = false;
    sheet.SetQuestionBox([&](unsigned id) {
        questions.push_back(id);
        return answer;
    });
    RunShown(sheet, [&] {
        Press(sheet, wxID_FORWARD);
        ASSERT_EQ(Shown(sheet), kConvertSourcePage);
        EXPECT_EQ(ChosenKind(sheet), 4);
        EXPECT_EQ(Find<wxTextCtrl>(sheet, CConversionSourcePage::kPath)->GetValue().ToStdWstring(),
                  (scratch_.path() / "data" / "Vyk Systems" / "Catalogs" / "70" / "Default").wstring());
        Press(sheet, wxID_FORWARD);
        Press(sheet, wxID_FORWARD);
        ASSERT_EQ(Shown(sheet), kMaintenanceSummaryPage);
        // Cancelled at the question: the summary stays.
        Press(sheet, wxID_FORWARD);
        EXPECT_EQ(Shown(sheet), kMaintenanceSummaryPage);
        EXPECT_EQ(questions.size(), 1u);
    });
    EXPECT_FALSE(state.sources[3].empty());
}

// The progress page as the worker drives it, shot while a step runs.
TEST_F(ConversionPages, TheProgressPageShowsTheConversionsRows) {
    for (const auto& [variant, look] : kMaintenanceThemes) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(SetThemeVariant(variant));
        MaintenanceWizardState state = State();
        // Found by the welcome page's search.
        Touch(scratch_.path() / "data" / "Vyk Systems" / "Catalogs" / "70" / "Default" / "Config.dbf");
        std::atomic<bool> release{false}, posted{false};
        // The worker ends whatever the steps found.
        struct Release {
            std::atomic<bool>& flag;
            ~Release() { flag = true; }
        };
        SetMaintenanceWorker(kConvertWizard, [&](MaintenanceWorkerContext& context) {
            context.page->PostRow(0, ProgressRowState::done);
            context.page->PostRow(1, ProgressRowState::running);
            context.page->ShowBar(true);
            context.page->PostText(LoadResourceString(nullptr, kConvertingStatus), 40);
            posted = true;
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return 1;
        });
        CMaintenanceWizard sheet(nullptr, state);
        std::vector<unsigned> warned;
        sheet.SetMessageBox([&](unsigned id, unsigned) { warned.push_back(id); });
        RunShown(sheet, [&] {
            const Release ends{release};
            for (int page = 0; page < 3; ++page) Press(sheet, wxID_FORWARD);
            // The source page took the slot, the option page its boxes.
            Press(sheet, wxID_FORWARD);
            ASSERT_EQ(Shown(sheet), kMaintenanceProgressPage);
            ASSERT_TRUE(PumpUntil([&] { return posted.load(); }));
            testing_frame::Pump();
            Shoot(sheet, std::string("conversion-progress-") + look);
            release = true;
            ASSERT_TRUE(PumpUntil([&] { return Shown(sheet) == kMaintenanceFinishPage; }));
        });
        EXPECT_TRUE(warned.empty());
        EXPECT_EQ(state.sourceKind, 4);
    }
}

}  // namespace
}  // namespace ConversionPagesTest_cpp
