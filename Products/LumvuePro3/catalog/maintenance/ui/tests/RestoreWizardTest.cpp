// The restore wizard on the test's display over an engine whose catalog answers the units the test
// makes: the option page lists two sets (a span of three discs once), goes to file mode where a
// cancelled Browse says 6258 and Next is off, back to a recorded unit whose folder the test made,
// and a No to 6268 keeps it; with Yes the progress page runs the restore, which fails without a
// ZIP plug-in and ends the wizard through Cancel. The finish page of a run that logged a file
// offers the link to the error log, which asks the desktop opener for that file only; a closing
// refused on the progress page keeps the wizard; the disc request's Skip. The option and finish
// pages shot in the light and the dark theme (LUMVUE_SHOT_DIR).
#include "MaintenanceUI/RestoreWizard.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>

#include <cstdlib>
#include <filesystem>

#include "ControlsUI/LinkControls.h"
#include "Data/CatalogSeam.h"
#include "FoundationUI/DesktopOpener.h"
#include "Maintenance/BackupArchive.h"
#include "Maintenance/BackupSetFile.h"
#include "MaintenanceDialogTest.h"
#include "RestoreFakes.h"
#include "ScratchFolder.h"

namespace RestoreWizardTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace restore_fakes;
using testing_frame::PumpUntil;

CBackupInfo Unit(int64_t root, int64_t unit, uint32_t date, int64_t span, const std::wstring& name) {
    CBackupInfo info;
    info.RootName = name;
    info.RootID = root;
    info.UnitID = unit;
    info.SpanID = span;
    info.Date = {date, 0x01DA0000};
    info.Value1 = 0x40 | 0x80;  // pictures, all files
    return info;
}

class RestoreWizard : public WizardDialogTest {
protected:
    static void Choose(wxRadioButton* radio) {
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
        event.SetEventObject(radio);
        radio->GetEventHandler()->ProcessEvent(event);
    }
    static bool Visible(CPropertySheetWithHelp& sheet, int id) {
        wxWindow* control = sheet.GetCurrentPage()->FindWindow(id);
        return control && control->IsShown();
    }
    // A unit folder as the backup leaves it: the set file and an archive.
    CBackupInfo InFolder(CBackupInfo unit) {
        const fs::path folder = scratch_.path() / ("unit" + std::to_string(unit.UnitID));
        fs::create_directories(folder);
        unit.Location = folder.wstring();
        EXPECT_EQ(WriteBackupSetFile(unit, (folder / kBackupSetFileName).wstring()), kSetFileOK);
        scratch_.Write(folder.filename().string() + "/" + fs::path(kBackupArchiveName).string(), "PK");
        return unit;
    }
    // Ends the wizard when the test's handler returns early.
    struct Ending {
        wxDialog& sheet;
        ~Ending() {
            if (sheet.IsModal()) sheet.EndModal(wxID_CANCEL);
        }
    };
    ScratchFolder scratch_;
    UnitCatalog catalog_;
    Questions questions_;
    Dialogs dialogs_;
};

TEST_F(RestoreWizard, TheOptionPageChoosesAUnitAndAFailedRunEndsTheWizard) {
    for (const auto& [variant, look] : kMaintenanceThemes) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(SetThemeVariant(variant));
        // Whichever disc of the span is listed, its folder is there.
        catalog_.units = {InFolder(Unit(1, 13, 300, 7, L"Pictures")), InFolder(Unit(1, 12, 300, 7, L"Pictures")),
                          InFolder(Unit(1, 11, 300, 7, L"Pictures")), Unit(2, 21, 250, 0, L"Documents"),
                          Unit(1, 10, 200, 0, L"Pictures")};
        questions_.asked.clear();
        questions_.confirm = kBackupAnswerNo;
        CRestore restore(catalog_, (scratch_.path() / "catalog").wstring(), nullptr, nullptr, questions_, &dialogs_);
        restore.LoadBackupList();
        CRestoreWizard sheet(nullptr, restore, L"/nonexistent/LumvuePro3.chm");
        bool walked = false;
        sheet.CallAfter([&] {
            const Ending ending{sheet};
            ASSERT_TRUE(PumpUntil([&] { return sheet.IsShownOnScreen(); }));
            ASSERT_EQ(Shown(sheet), kRestoreWelcomePage);
            Press(sheet, wxID_FORWARD);
            ASSERT_EQ(Shown(sheet), kRestoreOptionPage);
            auto* sets = Find<wxChoice>(sheet, CRestoreOptionPage::kSets);
            auto* units = Find<wxChoice>(sheet, CRestoreOptionPage::kUnits);
            ASSERT_TRUE(sets && units);
            EXPECT_EQ(sets->GetCount(), 2u);
            EXPECT_EQ(units->GetCount(), 2u);  // the span once, and the older unit
            EXPECT_TRUE(sheet.GetNextButton()->IsEnabled());
            EXPECT_FALSE(Visible(sheet, CRestoreOptionPage::kName));
            EXPECT_TRUE(Visible(sheet, CRestoreOptionPage::kPath));
            EXPECT_TRUE(Visible(sheet, CRestoreOptionPage::kScope));
            testing_frame::Pump();
            Shoot(sheet, std::string("restore-wizard-option-") + look);

            // File mode without a set file: only Back; a cancelled Browse says so.
            Choose(Find<wxRadioButton>(sheet, CRestoreOptionPage::kFile));
            EXPECT_FALSE(sheet.GetNextButton()->IsEnabled());
            EXPECT_FALSE(sets->IsEnabled());
            EXPECT_TRUE(Find<wxButton>(sheet, CRestoreOptionPage::kBrowse)->IsEnabled());
            EXPECT_FALSE(Visible(sheet, CRestoreOptionPage::kPath));
            Press(sheet, CRestoreOptionPage::kBrowse);
            EXPECT_EQ(questions_.asked, std::vector<unsigned>{kRestoreSetFileUnreadable});

            // Back to the newest unit, whose folder is there: No keeps the page.
            Choose(Find<wxRadioButton>(sheet, CRestoreOptionPage::kRecorded));
            EXPECT_TRUE(sheet.GetNextButton()->IsEnabled());
            Press(sheet, wxID_FORWARD);
            EXPECT_EQ(Shown(sheet), kRestoreOptionPage);
            // Yes runs the restore, which has no ZIP plug-in: the run fails and presses Cancel.
            questions_.confirm = kBackupAnswerYes;
            Press(sheet, wxID_FORWARD);
            EXPECT_EQ(Shown(sheet), kRestoreProgressPage);
            walked = true;
            EXPECT_TRUE(PumpUntil([&] { return !sheet.IsModal(); }, std::chrono::seconds(30)));
        });
        EXPECT_FALSE(sheet.RunWizard97());
        EXPECT_TRUE(walked);
        EXPECT_EQ(questions_.asked, (std::vector<unsigned>{kRestoreSetFileUnreadable, kRestoreConfirm, kRestoreConfirm,
                                                          kRestoreNoZipPlugIn}));
        EXPECT_FALSE(restore.Succeeded());
    }
}

TEST_F(RestoreWizard, TheFinishPageLinksTheErrorLogOnly) {
    std::vector<std::string> opened;
    SetLinkLauncher([&](LinkHandler, const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // The user's own temporary folder, where the engine writes the log.
    const fs::path temporary = scratch_.path() / "tmp";
    fs::create_directory(temporary);
    fs::permissions(temporary, fs::perms::owner_all, fs::perm_options::replace);
    const char* saved = std::getenv("TMPDIR");
    const std::string savedTmp = saved ? saved : "";
    ::setenv("TMPDIR", temporary.c_str(), 1);
    ASSERT_EQ(UserTemporaryFolder(), temporary.wstring());
    for (const auto& [variant, look] : kMaintenanceThemes) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(SetThemeVariant(variant));
        opened.clear();
        CRestore restore(catalog_, (scratch_.path() / "catalog").wstring(), nullptr, nullptr, questions_, &dialogs_);
        restore.LogFailure(L"/pictures/gone.jpg");
        CRestoreWizard sheet(nullptr, restore, L"/nonexistent/LumvuePro3.chm");
        bool checked = false;
        sheet.CallAfter([&] {
            const Ending ending{sheet};
            ASSERT_TRUE(PumpUntil([&] { return sheet.IsShownOnScreen(); }));
            sheet.ShowPage(sheet.FindPage(kRestoreFinishPage));
            ASSERT_EQ(Shown(sheet), kRestoreFinishPage);
            EXPECT_FALSE(sheet.GetCancelButton()->IsEnabled());
            EXPECT_EQ(sheet.GetNextButton()->GetLabel(), _("&Finish"));
            auto* link = Find<CMyHyperLink>(sheet, CRestoreFinishPage::kLink);
            ASSERT_NE(link, nullptr);
            ASSERT_TRUE(link->IsShown());
            testing_frame::Pump();
            Shoot(sheet, std::string("restore-wizard-finish-") + look);
            link->Click();
            checked = true;
        });
        sheet.RunWizard97();
        EXPECT_TRUE(checked);
        EXPECT_EQ(opened, std::vector<std::string>{LinkForTarget(
                              (temporary / "RestoreErrorLog.txt").string())});
    }
    SetLinkLauncher({});
    if (saved) ::setenv("TMPDIR", savedTmp.c_str(), 1);
    else ::unsetenv("TMPDIR");
}

TEST_F(RestoreWizard, OnceTheSwapBeganTheWizardCannotBeClosed) {
    CRestore restore(catalog_, (scratch_.path() / "catalog").wstring(), nullptr, nullptr, questions_, &dialogs_);
    CRestoreWizard sheet(nullptr, restore, L"/nonexistent/LumvuePro3.chm");
    bool checked = false;
    sheet.CallAfter([&] {
        const Ending ending{sheet};
        ASSERT_TRUE(PumpUntil([&] { return sheet.IsShownOnScreen(); }));
        auto* page = dynamic_cast<CRestoreProgressPage*>(sheet.FindPage(kRestoreProgressPage));
        ASSERT_NE(page, nullptr);
        page->DisableClose();
        EXPECT_FALSE(sheet.GetCancelButton()->IsEnabled());
        Press(sheet, wxID_CANCEL);
        EXPECT_FALSE(sheet.Close());
        testing_frame::Pump();
        EXPECT_TRUE(sheet.IsModal());
        checked = true;
    });
    sheet.RunWizard97();
    EXPECT_TRUE(checked);
}

TEST_F(RestoreWizard, TheDiscRequestOffersSkipOnlyWhenAsked) {
    for (bool offerSkip : {true, false}) {
        SCOPED_TRACE(offerSkip);
        CInsertDisc dialog(nullptr, L"Insert the disc of the backup.", L"Backup 1", offerSkip);
        auto* skip = dialog.FindWindow(CInsertDisc::kSkip);
        ASSERT_NE(skip, nullptr);
        EXPECT_EQ(skip->IsShown(), offerSkip);
        dialog.CallAfter([&] {
            wxCommandEvent click(wxEVT_BUTTON, offerSkip ? int(CInsertDisc::kSkip) : int(wxID_CANCEL));
            click.SetEventObject(offerSkip ? skip : dialog.FindWindow(wxID_CANCEL));
            static_cast<wxWindow*>(click.GetEventObject())->GetEventHandler()->ProcessEvent(click);
        });
        EXPECT_EQ(dialog.ShowModal(), offerSkip ? int(CInsertDisc::kSkip) : int(wxID_CANCEL));
    }
}

}  // namespace
}  // namespace RestoreWizardTest_cpp
