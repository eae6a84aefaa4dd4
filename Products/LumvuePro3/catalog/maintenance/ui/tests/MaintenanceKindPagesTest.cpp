// The export's, the import's and the optimisation's pages on the maintenance wizards' sheet, on
// the test's display. Import: the source page starts at the remembered path and offers Next only
// for an existing folder, or in file mode an existing file; Next refuses the catalog's own folder
// (6087) and a folder without the catalog's tables (6168); a Browse whose answer is of the other
// kind changes nothing; a run over a catalog that answers nothing fails on the import's row and
// its finish page says that nothing was imported. Export: the option page's radios and boxes as
// the rules give them, the destination page's refusals and questions. Optimisation: Next while
// an option is set. The pages shot in the light and the dark theme (LUMVUE_SHOT_DIR).
#include "MaintenanceUI/MaintenanceKindPages.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>

#include "Catalog/tables/VolumeQuery.h"
#include "Data/CatalogSeam.h"
#include "Maintenance/MaintenanceWorkers.h"
#include "MaintenanceDialogTest.h"
#include "ScratchFolder.h"

namespace MaintenanceKindPagesTest_cpp {
namespace {

namespace fs = std::filesystem;
using testing_frame::PumpUntil;
using F = CExportOptionsFlow;

class KindPages : public WizardDialogTest {
protected:
    void SetUp() override {
        WizardDialogTest::SetUp();
        RegisterMaintenanceKinds();
        catalog_ = scratch_.path() / "Catalog";
        other_ = scratch_.path() / "Other";
        for (const fs::path& folder : {catalog_, other_}) {
            fs::create_directories(folder);
            std::ofstream(folder / "Config.dbf") << "x";
            std::ofstream(folder / "Asset.dbf") << "x";
        }
        fs::create_directories(scratch_.path() / "Half");
        std::ofstream(scratch_.path() / "Half" / "Asset.dbf") << "x";
        std::ofstream(scratch_.path() / "list.txt") << "x";
    }
    void TearDown() override {
        SetMaintenancePathChooser({});
        for (int kind : {kExportWizard, kImportWizard, kOptimizeWizard}) {
            SetMaintenanceWorker(kind, {});
            SetMaintenancePageFactory(kind, {});
        }
        WizardDialogTest::TearDown();
    }
    MaintenanceWizardState State(int kind) {
        MaintenanceWizardState state;
        state.kind = kind;
        state.catalogFolder = catalog_.wstring() + L"/";
        state.catalog = &null_;
        state.volumes = &volumes_;
        return state;
    }
    static void Choose(CPropertySheetWithHelp& sheet, int id) {
        auto* radio = Find<wxRadioButton>(sheet, id);
        ASSERT_NE(radio, nullptr) << id;
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, id);
        event.SetEventObject(radio);
        radio->GetEventHandler()->ProcessEvent(event);
    }
    static void Tick(CPropertySheetWithHelp& sheet, int id) {
        auto* box = Find<wxCheckBox>(sheet, id);
        ASSERT_NE(box, nullptr) << id;
        box->SetValue(!box->GetValue());
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(event);
    }
    static void Type(CPropertySheetWithHelp& sheet, int id, const std::wstring& text) {
        Find<wxTextCtrl>(sheet, id)->SetValue(wxString(text));
    }
    static bool NextOn(CPropertySheetWithHelp& sheet) { return sheet.GetNextButton()->IsEnabled(); }
    static bool Enabled(CPropertySheetWithHelp& sheet, int id) { return sheet.GetCurrentPage()->FindWindow(id)->IsEnabled(); }
    static bool Checked(CPropertySheetWithHelp& sheet, int id) {
        if (auto* box = Find<wxCheckBox>(sheet, id)) return box->GetValue();
        return Find<wxRadioButton>(sheet, id)->GetValue();
    }
    ScratchFolder scratch_;
    fs::path catalog_, other_;
    CNullCatalog null_;
    const CFixedVolumeQuery volumes_{std::vector<VolumeInfo>{}};
};

TEST_F(KindPages, TheImportSourcePageOffersNextOnlyForASourceOfItsMode) {
    for (const auto& [variant, look] : kMaintenanceThemes) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(SetThemeVariant(variant));
        MaintenanceWizardState state = State(kImportWizard);
        state.path = (scratch_.path() / "Export").wstring();
        state.optimize = 1;
        std::wstring answer;
        SetMaintenancePathChooser([&](bool, const std::wstring&) { return answer; });
        CMaintenanceWizard sheet(nullptr, state);
        std::vector<unsigned> warned;
        sheet.SetMessageBox([&](unsigned id, unsigned) { warned.push_back(id); });
        RunShown(sheet, [&] {
            Press(sheet, wxID_FORWARD);
            ASSERT_EQ(Shown(sheet), 6007);
            EXPECT_EQ(Find<wxTextCtrl>(sheet, CImportSourcePage::kSource)->GetValue().ToStdWstring(), state.path);
            EXPECT_FALSE(NextOn(sheet));
            EXPECT_TRUE(Checked(sheet, CImportSourcePage::kFolder));
            EXPECT_TRUE(Checked(sheet, CImportSourcePage::kOptimise));
            EXPECT_FALSE(Enabled(sheet, CImportSourcePage::kFileHint));

            Type(sheet, CImportSourcePage::kSource, other_.wstring());
            EXPECT_TRUE(NextOn(sheet));
            testing_frame::Pump();
            Shoot(sheet, std::string("import-source-") + look);
            // The catalog itself, by its name or through a link, and a folder that is no catalog.
            fs::create_directory_symlink(catalog_, scratch_.path() / "Link");
            for (const fs::path& refused : {catalog_, scratch_.path() / "Link", scratch_.path() / "Half"}) {
                Type(sheet, CImportSourcePage::kSource, refused.wstring());
                ASSERT_TRUE(NextOn(sheet));
                Press(sheet, wxID_FORWARD);
                EXPECT_EQ(Shown(sheet), 6007) << refused;
            }
            EXPECT_EQ(warned, (std::vector<unsigned>{6087, 6087, 6168}));
            fs::remove(scratch_.path() / "Link");

            // File mode: a folder no longer does, a file does; Browse's folder is not taken.
            Choose(sheet, CImportSourcePage::kFile);
            EXPECT_TRUE(Enabled(sheet, CImportSourcePage::kFileHint));
            EXPECT_FALSE(NextOn(sheet));
            answer = other_.wstring();
            Press(sheet, CImportSourcePage::kBrowse);
            EXPECT_EQ(Find<wxTextCtrl>(sheet, CImportSourcePage::kSource)->GetValue().ToStdWstring(),
                      (scratch_.path() / "Half").wstring());
            answer = (scratch_.path() / "list.txt").wstring();
            Press(sheet, CImportSourcePage::kBrowse);
            EXPECT_TRUE(NextOn(sheet));
            Press(sheet, wxID_FORWARD);
            EXPECT_EQ(Shown(sheet), kMaintenanceSummaryPage);
        });
        EXPECT_EQ(state.mode, 1);
        EXPECT_EQ(state.path, (scratch_.path() / "list.txt").wstring());
        fs::remove(scratch_.path() / "Link");
    }
}

TEST_F(KindPages, AFailedImportSaysThatNothingWasImported) {
    MaintenanceWizardState state = State(kImportWizard);
    state.path = other_.wstring();
    CMaintenanceWizard sheet(nullptr, state);
    RunShown(sheet, [&] {
        for (int page = 0; page < 3; ++page) Press(sheet, wxID_FORWARD);
        // The progress page runs the import and goes on by itself.
        ASSERT_TRUE(PumpUntil([&] { return Shown(sheet) == kMaintenanceFinishPage; }, std::chrono::seconds(30)));
        // As written, before the page wrapped it.
        wxString text = Find<wxStaticText>(sheet, CMaintenanceFinishPage::kBody)->GetLabel();
        text.Replace("\n", " ");
        EXPECT_TRUE(text.Contains(Text(6090))) << text;
        EXPECT_EQ(Find<wxStaticText>(sheet, CMaintenanceFinishPage::kTitle)->GetLabel().ToStdWstring(), Text(6158));
    });
    EXPECT_EQ(state.result, kMaintenanceFailed);
}

// The option page as the rules give it, with and without a selection.
TEST_F(KindPages, TheExportOptionsFollowTheModeAndKeepTheirValues) {
    for (const bool selection : {true, false}) {
        SCOPED_TRACE(selection ? "a selection" : "no selection");
        MaintenanceWizardState state = State(kExportWizard);
        if (selection) state.selection = {4, 5};
        state.selectionKind = selection ? 1 : 0;
        CMaintenanceWizard sheet(nullptr, state);
        RunShown(sheet, [&] {
            Press(sheet, wxID_FORWARD);
            ASSERT_EQ(Shown(sheet), 6006);
            EXPECT_TRUE(Checked(sheet, F::kFolderCopy));
            EXPECT_EQ(Enabled(sheet, F::kSelectionCopy), selection);
            EXPECT_TRUE(Enabled(sheet, F::kTextFile));
            for (int box : {F::kOptionA, F::kOptionB, F::kOptionC}) EXPECT_FALSE(Enabled(sheet, box)) << box;
            EXPECT_TRUE(NextOn(sheet));
            // Text mode: A and B, C only with a selection; Next only with an option set.
            Choose(sheet, F::kTextFile);
            EXPECT_TRUE(Enabled(sheet, F::kOptionA));
            EXPECT_TRUE(Enabled(sheet, F::kOptionB));
            EXPECT_EQ(Enabled(sheet, F::kOptionC), selection);
            EXPECT_FALSE(NextOn(sheet));
            Tick(sheet, F::kOptionB);
            EXPECT_TRUE(NextOn(sheet));
            Tick(sheet, F::kOptionB);
            EXPECT_FALSE(NextOn(sheet));
            Tick(sheet, F::kOptionA);
            if (selection) Tick(sheet, F::kOptionC);
            // Back to the folder copy: the boxes off, their values kept.
            Choose(sheet, F::kFolderCopy);
            EXPECT_FALSE(Enabled(sheet, F::kOptionA));
            EXPECT_TRUE(Checked(sheet, F::kOptionA));
            EXPECT_TRUE(NextOn(sheet));
            EXPECT_EQ(state.mode, 0);
            EXPECT_EQ(state.optionA, 1);
            EXPECT_EQ(state.optionC, selection ? 1 : 0);
            // Option C left set passes the selection with the folder copy.
            EXPECT_EQ(MakeExportRequestValues(ExportChoicesOf(state)).selectionKind != 0, selection);
            Choose(sheet, F::kTextFile);
            EXPECT_TRUE(NextOn(sheet));
        });
    }
}

// The destination page's Next: refusals keep the page and say why, an existing catalog asks.
TEST_F(KindPages, TheExportDestinationIsCheckedBeforeTheSummary) {
    for (const auto& [variant, look] : kMaintenanceThemes) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(SetThemeVariant(variant));
        MaintenanceWizardState state = State(kExportWizard);
        state.path = (scratch_.path() / "Export").wstring();
        state.selection = {4, 5};
        state.selectionKind = 1;
        CMaintenanceWizard sheet(nullptr, state);
        std::vector<std::pair<unsigned, unsigned>> told;
        std::vector<unsigned> asked;
        bool replace = false;
        sheet.SetMessageBox([&](unsigned id, unsigned detail) { told.push_back({id, detail}); });
        sheet.SetQuestionBox([&](unsigned id) {
            asked.push_back(id);
            return replace;
        });
        RunShown(sheet, [&] {
            Press(sheet, wxID_FORWARD);
            ASSERT_EQ(Shown(sheet), 6006);
            testing_frame::Pump();
            Shoot(sheet, std::string("export-options-") + look);
            Press(sheet, wxID_FORWARD);
            ASSERT_EQ(Shown(sheet), kExportSecondPage);
            using D = CExportDestinationFlow;
            EXPECT_EQ(Find<wxTextCtrl>(sheet, D::kFolder)->GetValue().ToStdWstring(), state.path);
            EXPECT_FALSE(Enabled(sheet, D::kFileName));
            struct Case {
                const char* what;
                std::wstring folder;
                std::pair<unsigned, unsigned> told;
            };
            const Case refusals[] = {
                {"the catalog folder", catalog_.wstring(), {6087, 0}},
                {"inside the catalog folder", (catalog_ / "Sub").wstring(), {6087, 0}},
                {"a device name", (scratch_.path() / "Com3").wstring(), {6169, 6173}},
                {"221 characters", (scratch_.path() / std::string(220 - scratch_.path().string().size(), 'a')).wstring(),
                 {6166, 0}},
            };
            for (const Case& c : refusals) {
                told.clear();
                Type(sheet, D::kFolder, c.folder);
                Press(sheet, wxID_FORWARD);
                EXPECT_EQ(Shown(sheet), kExportSecondPage) << c.what;
                EXPECT_EQ(told, (std::vector<std::pair<unsigned, unsigned>>{c.told})) << c.what;
            }
            // A folder that holds a catalog asks; No keeps the page.
            Type(sheet, D::kFolder, other_.wstring());
            Press(sheet, wxID_FORWARD);
            EXPECT_EQ(asked, std::vector<unsigned>{6105});
            EXPECT_EQ(Shown(sheet), kExportSecondPage);
            // Text mode: the name's edit on, ".txt" appended on Next.
            Press(sheet, wxID_BACKWARD);
            Choose(sheet, F::kTextFile);
            Tick(sheet, F::kOptionA);
            Press(sheet, wxID_FORWARD);
            EXPECT_TRUE(Enabled(sheet, D::kFileName));
            Type(sheet, D::kFolder, (scratch_.path() / "Text").wstring());
            EXPECT_FALSE(NextOn(sheet));
            Type(sheet, D::kFileName, L"list.TXT");
            EXPECT_TRUE(NextOn(sheet));
            testing_frame::Pump();
            Shoot(sheet, std::string("export-destination-") + look);
            Press(sheet, wxID_FORWARD);
            EXPECT_EQ(Shown(sheet), kMaintenanceSummaryPage);
            EXPECT_EQ(state.fileName, L"list.TXT.txt");
            // The summary names the file as it is written, and what goes into it.
            EXPECT_EQ(Find<wxStaticText>(sheet, CMaintenanceSummaryPage::kFirstLine + 3)->GetLabel().ToStdWstring(),
                      L"  " + (scratch_.path() / "Text" / "list.TXT.txt").wstring());
            EXPECT_EQ(Find<wxStaticText>(sheet, CMaintenanceSummaryPage::kList)->GetLabel().ToStdWstring(), Text(6233));
        });
    }
}

// The picker starts in a folder that exists: a file's own folder in file mode, else the nearest
// folder above a path that is not there.
TEST_F(KindPages, ThePickerStartsInAFolderThatExists) {
    struct Case {
        const char* what;
        bool fileMode;
        fs::path start, shown;
    };
    const Case cases[] = {
        {"an existing file", true, scratch_.path() / "list.txt", scratch_.path()},
        {"a file still to write", true, other_ / "new.txt", other_},
        {"a folder not there", false, other_ / "a" / "b", other_},
        {"an existing folder", false, other_, other_},
    };
    for (const Case& c : cases) {
        std::wstring shown;
        SetMaintenancePathChooser([&](bool, const std::wstring& start) {
            shown = start;
            return std::wstring();
        });
        EXPECT_EQ(BrowseForPath(nullptr, c.fileMode, c.fileMode, c.start.wstring(), 6020), L"") << c.what;
        EXPECT_EQ(shown, c.shown.wstring()) << c.what;
    }
}

TEST_F(KindPages, TheOptimisationGoesOnWhileAnOptionIsSet) {
    MaintenanceWizardState state = State(kOptimizeWizard);
    state.optimize = 1;
    CMaintenanceWizard sheet(nullptr, state);
    RunShown(sheet, [&] {
        Press(sheet, wxID_FORWARD);
        ASSERT_EQ(Shown(sheet), 6008);
        using O = COptimizeOptionsPage;
        EXPECT_TRUE(Checked(sheet, O::kOptimise));
        EXPECT_FALSE(Checked(sheet, O::kOrphans));
        EXPECT_TRUE(Enabled(sheet, O::kDetail));
        EXPECT_TRUE(NextOn(sheet));
        Tick(sheet, O::kOptimise);
        EXPECT_FALSE(Enabled(sheet, O::kDetail));
        EXPECT_FALSE(NextOn(sheet));
        Tick(sheet, O::kOrphans);
        EXPECT_TRUE(NextOn(sheet));
        EXPECT_EQ(state.optimize, 0);
        EXPECT_EQ(state.orphans, 1);
    });
}

}  // namespace
}  // namespace MaintenanceKindPagesTest_cpp
