// The import wizard on the test's display over a catalog that answers nothing: the source page
// starts at the remembered path and offers Next only for an existing folder, or in file mode an
// existing file; Next refuses the catalog's own folder (6087) and a folder without the catalog's
// tables (6168); a Browse whose answer is of the other kind changes nothing. A run whose source
// roots cannot be read fails on the import's row alone and its finish page says that nothing was
// imported. The source page shot in the light and the dark theme (LUMVUE_SHOT_DIR).
#include "MaintenanceUI/ImportWizard.h"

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
#include "MaintenanceDialogTest.h"
#include "ScratchFolder.h"

namespace ImportWizardTest_cpp {
namespace {

namespace fs = std::filesystem;
using testing_frame::PumpUntil;

class ImportWizard : public WizardDialogTest {
protected:
    void SetUp() override {
        WizardDialogTest::SetUp();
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
    static void Choose(wxRadioButton* radio) {
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
        event.SetEventObject(radio);
        radio->GetEventHandler()->ProcessEvent(event);
    }
    static void Type(CPropertySheetWithHelp& sheet, const fs::path& path) {
        Find<wxTextCtrl>(sheet, CImportSourcePage::kSource)->SetValue(path.string());
    }
    static bool NextOn(CPropertySheetWithHelp& sheet) { return sheet.GetNextButton()->IsEnabled(); }
    struct Ending {
        wxDialog& sheet;
        ~Ending() {
            if (sheet.IsModal()) sheet.EndModal(wxID_CANCEL);
        }
    };
    ScratchFolder scratch_;
    fs::path catalog_, other_;
    CNullCatalog null_;
    const CFixedVolumeQuery volumes_{std::vector<VolumeInfo>{}};
};

TEST_F(ImportWizard, TheSourcePageOffersNextOnlyForASourceOfItsMode) {
    for (const auto& [variant, look] : kMaintenanceThemes) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(SetThemeVariant(variant));
        CCatalogImport import(null_, catalog_.wstring(), {}, nullptr, volumes_);
        std::wstring answer;
        CImportWizard sheet(nullptr, import, L"/nonexistent/LumvuePro3.chm",
                            [&](wxWindow*, bool, const std::wstring&) { return answer; });
        std::vector<unsigned> warned;
        sheet.SetWarning([&](unsigned id) { warned.push_back(id); });
        bool walked = false;
        sheet.CallAfter([&] {
            const Ending ending{sheet};
            ASSERT_TRUE(PumpUntil([&] { return sheet.IsShownOnScreen(); }));
            ASSERT_EQ(Shown(sheet), int(kImportSourcePage));
            // No path was remembered: the catalog's parent + "Export", which is not there.
            EXPECT_EQ(Find<wxTextCtrl>(sheet, CImportSourcePage::kSource)->GetValue().ToStdWstring(),
                      (scratch_.path() / "Export").wstring());
            EXPECT_FALSE(NextOn(sheet));
            EXPECT_TRUE(Find<wxRadioButton>(sheet, CImportSourcePage::kFolder)->GetValue());
            EXPECT_TRUE(Find<wxCheckBox>(sheet, CImportSourcePage::kOptimise)->GetValue());
            EXPECT_FALSE(Find<wxStaticText>(sheet, CImportSourcePage::kFileHint)->IsEnabled());

            Type(sheet, other_);
            EXPECT_TRUE(NextOn(sheet));
            testing_frame::Pump();
            Shoot(sheet, std::string("import-wizard-source-") + look);
            // The catalog itself, by its name or through a link, and a folder that is no catalog.
            fs::create_directory_symlink(catalog_, scratch_.path() / "Link");
            for (const fs::path& refused : {catalog_, scratch_.path() / "Link", scratch_.path() / "Half"}) {
                Type(sheet, refused);
                ASSERT_TRUE(NextOn(sheet));
                Press(sheet, wxID_FORWARD);
                EXPECT_EQ(Shown(sheet), int(kImportSourcePage)) << refused;
            }
            EXPECT_EQ(warned, (std::vector<unsigned>{6087, 6087, 6168}));
            fs::remove(scratch_.path() / "Link");

            // File mode: a folder no longer does, a file does; Browse's folder is not taken.
            Choose(Find<wxRadioButton>(sheet, CImportSourcePage::kFile));
            EXPECT_TRUE(Find<wxStaticText>(sheet, CImportSourcePage::kFileHint)->IsEnabled());
            EXPECT_FALSE(NextOn(sheet));
            answer = other_.wstring();
            Press(sheet, CImportSourcePage::kBrowse);
            EXPECT_EQ(Find<wxTextCtrl>(sheet, CImportSourcePage::kSource)->GetValue().ToStdWstring(),
                      (scratch_.path() / "Half").wstring());
            answer = (scratch_.path() / "list.txt").wstring();
            Press(sheet, CImportSourcePage::kBrowse);
            EXPECT_TRUE(NextOn(sheet));
            walked = true;
        });
        sheet.RunWizard97();
        EXPECT_TRUE(walked);
        fs::remove(scratch_.path() / "Link");
    }
}

TEST_F(ImportWizard, AFailedRunSaysThatNothingWasImported) {
    CCatalogImport import(null_, catalog_.wstring(), {}, nullptr, volumes_);
    CImportWizard sheet(nullptr, import, L"/nonexistent/LumvuePro3.chm", {});
    bool walked = false;
    sheet.CallAfter([&] {
        const Ending ending{sheet};
        ASSERT_TRUE(PumpUntil([&] { return sheet.IsShownOnScreen(); }));
        Type(sheet, other_);
        Find<wxCheckBox>(sheet, CImportSourcePage::kOptimise)->SetValue(false);
        Press(sheet, wxID_FORWARD);
        // The progress page runs the import and goes on by itself.
        ASSERT_TRUE(PumpUntil([&] { return Shown(sheet) == int(kImportFinishPage); }));
        EXPECT_TRUE(import.Failed());
        EXPECT_FALSE(import.Imported());
        const wxString text = Find<wxStaticText>(sheet, CImportFinishPage::kText)->GetLabel();
        EXPECT_TRUE(text.Contains(Text(6090))) << text;
        EXPECT_EQ(Find<wxStaticText>(sheet, CImportFinishPage::kTitle)->GetLabel().ToStdWstring(), Text(6086));
        walked = true;
    });
    sheet.RunWizard97();
    EXPECT_TRUE(walked);
}

}  // namespace
}  // namespace ImportWizardTest_cpp
