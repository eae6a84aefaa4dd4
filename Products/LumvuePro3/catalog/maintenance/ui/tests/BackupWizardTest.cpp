// The backup wizard on the test's display over an engine whose catalog the test plays: with no
// recorded set the update radio is off and Next goes to the type page, which refuses files of no
// kind with 11496; the location page takes the folder its Browse chose, the summary shows the
// estimate of under a megabyte as 1 MB, and the progress page runs the write once (a catalog copy
// that waits for the test while Next is pressed again) and ends the wizard through Cancel when the
// write fails. A disc unit goes from the summary to the write page, which lists the recorder's
// speeds and whose Help opens nothing, while the type page's opens the book. Each page shot in the
// light and the dark theme (LUMVUE_SHOT_DIR).
#include "MaintenanceUI/BackupWizard.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Data/CatalogSeam.h"
#include "Maintenance/FolderBurner.h"
#include "MaintenanceDialogTest.h"
#include "ScratchFolder.h"
#include "Win/TextCodec.h"

namespace BackupWizardTest_cpp {
namespace {

namespace fs = std::filesystem;
using testing_frame::PumpUntil;

// A catalog of no recorded sets whose unit is small and whose copy runs `onCopy` first.
struct Catalog : CNullCatalog {
    int32_t GetBackupList(std::vector<CBackupInfo>& units) override {
        units.clear();
        return 513;
    }
    int32_t AddBackupUnit(int64_t, CBackupInfo& unit) override {
        unit.UnitID = unit.RootID = 7;
        ++added;
        return 513;
    }
    int32_t RemoveBackupUnit(int64_t) override { return 513; }
    int32_t GetBackupSize(CBackupInfo&, double& catalog, double& thumbnails, double& files, int32_t& count) override {
        catalog = 0.4 * (1 << 20);
        thumbnails = files = 0;
        count = 0;
        return 513;
    }
    int32_t BackupUnitCatalog(int64_t, const std::wstring&, bool, const JobProgress& progress) override {
        if (onCopy) onCopy();
        progress(50);
        return 513;
    }
    std::function<void()> onCopy;
    int added = 0;
};

struct Questions : CBackupQuestions {
    int Ask(unsigned id, const std::wstring&, unsigned) override {
        asked.push_back(id);
        return kBackupAnswerOK;
    }
    std::vector<unsigned> asked;
};

class BackupWizard : public WizardDialogTest {
protected:
    ScratchFolder scratch_;
};

constexpr auto& kThemes = kMaintenanceThemes;

TEST_F(BackupWizard, ANewSetWalksEveryPageAndAFailedWriteEndsTheWizard) {
    for (const auto& [variant, look] : kThemes) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(SetThemeVariant(variant));
        const std::string suffix = std::string("-") + look;
        Catalog catalog;
        Questions questions;
        const fs::path folder = scratch_.path() / look;
        fs::create_directories(folder);
        // No ZIP plug-in: the write fails at the archive, after the catalog's copy.
        CBackup backup(catalog, (scratch_.path() / "catalog").wstring(), L"", nullptr, questions);
        backup.SetUseRecorder(false);
        std::vector<CBackupInfo> sets;
        backup.LoadBackupList(sets);
        CBackupWizard sheet(nullptr, backup, L"/nonexistent/LumvuePro3.chm",
                            [&](wxWindow*, const std::wstring&) { return folder.wstring(); });
        bool ranOnce = false, walked = false;
        catalog.onCopy = [&] {
            // The run is under way on the progress page: a second Next starts nothing.
            EXPECT_EQ(Shown(sheet), kBackupProgressPage);
            Press(sheet, wxID_FORWARD);
            EXPECT_EQ(Shown(sheet), kBackupProgressPage);
            Shoot(sheet, "backup-wizard-progress" + suffix);
            ranOnce = catalog.added == 1;
        };
        sheet.CallAfter([&] {
            ASSERT_TRUE(PumpUntil([&] { return sheet.IsShownOnScreen(); }));
            EXPECT_FALSE(Find<wxRadioButton>(sheet, CBackupWelcomePage::kUpdate)->IsEnabled());
            EXPECT_TRUE(Find<wxRadioButton>(sheet, CBackupWelcomePage::kNewSet)->GetValue());
            Shoot(sheet, "backup-wizard-welcome" + suffix);
            Press(sheet, wxID_FORWARD);
            ASSERT_EQ(Shown(sheet), kBackupTypePage);
            Shoot(sheet, "backup-wizard-type" + suffix);
            // Files of no kind.
            auto* include = Find<wxCheckBox>(sheet, CBackupTypePage::kIncludeFiles);
            ASSERT_NE(include, nullptr);
            include->SetValue(true);
            Find<wxCheckBox>(sheet, CBackupTypePage::kPictures)->SetValue(false);
            Press(sheet, wxID_FORWARD);
            EXPECT_EQ(Shown(sheet), kBackupTypePage);
            EXPECT_EQ(questions.asked, std::vector<unsigned>{kBackupNoFileKind});
            include->SetValue(false);
            Press(sheet, wxID_FORWARD);
            ASSERT_EQ(Shown(sheet), kBackupLocationPage);
            Press(sheet, CBackupLocationPage::kBrowse);
            EXPECT_EQ(Find<wxListBox>(sheet, CBackupLocationPage::kList)->GetStringSelection(), folder.string());
            Press(sheet, wxID_FORWARD);
            ASSERT_EQ(Shown(sheet), kBackupSummaryPage);
            auto* size = Find<wxStaticText>(sheet, CBackupSummaryPage::kSize);
            ASSERT_NE(size, nullptr);
            ASSERT_TRUE(PumpUntil([&] { return !size->GetLabel().empty(); }));
            EXPECT_EQ(size->GetLabel(), "1 MB");
            EXPECT_EQ(backup.CurrentUnit().Location.rfind(folder.wstring() + L"/LumvueBK_", 0), 0u);
            Shoot(sheet, "backup-wizard-summary" + suffix);
            // A folder unit goes from the summary straight to the progress page.
            Press(sheet, wxID_FORWARD);
            walked = true;
            // The run fails and presses Cancel, which ends the wizard.
            EXPECT_TRUE(PumpUntil([&] { return !sheet.IsModal(); }, std::chrono::seconds(30)));
        });
        EXPECT_FALSE(sheet.RunWizard97());
        EXPECT_TRUE(walked);
        EXPECT_TRUE(ranOnce);
        EXPECT_EQ(catalog.added, 1);
        EXPECT_EQ(questions.asked, (std::vector<unsigned>{kBackupNoFileKind, kBackupNoZipPlugIn, kBackupCatalogNotZipped}));
        // The failed unit's folder went with it.
        EXPECT_TRUE(fs::is_empty(folder));
    }
}

// The book of `helpFile`: one page with the backup's topic 4300.
void MakeHelpBook(const fs::path& helpFile) {
    const fs::path folder = helpFile.parent_path() / "book";
    fs::create_directories(folder);
    std::ofstream(folder / "test.hhp") << "[OPTIONS]\nContents file=test.hhc\nDefault topic=backup.html\nTitle=Test help\n\n"
                                           "[FILES]\nbackup.html\n";
    std::ofstream(folder / "test.hhc") << "<html><body><ul><li><object type=\"text/sitemap\"><param name=\"Name\" "
                                           "value=\"Backup\"><param name=\"Local\" value=\"backup.html\"><param "
                                           "name=\"ID\" value=\"4300\"></object></ul></body></html>\n";
    std::ofstream(folder / "backup.html") << "<html><head><title>Backing up</title></head><body>Backup</body></html>\n";
    fs::path book = helpFile;
    book.replace_extension(".htb");
    const std::string zip = "cd '" + folder.string() + "' && /usr/bin/python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1], 'w'); "
                            "[z.write(f) for f in sys.argv[2:]]\" '" + book.string() + "' test.hhp test.hhc backup.html";
    ASSERT_EQ(std::system(zip.c_str()), 0);
}

// The windows shown besides the sheet, as the toolkit lists them.
int OtherWindows(const wxWindow& sheet) {
    int count = 0;
    for (const wxWindow* window : wxTopLevelWindows) count += window != &sheet && window->IsShown();
    return count;
}

TEST_F(BackupWizard, ADiscUnitGoesToTheWritePageWhoseHelpOpensNothing) {
    const fs::path helpFile = scratch_.path() / "help" / "Test.chm";
    MakeHelpBook(helpFile);
    for (const auto& [variant, look] : kThemes) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(SetThemeVariant(variant));
        Catalog catalog;
        Questions questions;
        CBackup backup(catalog, (scratch_.path() / "catalog").wstring(), L"", nullptr, questions);
        CFolderBurnerMedium blank;
        blank.CapacitySectors = 300000;
        backup.SetRecorder(std::make_unique<CFolderBurner>(scratch_.path() / "discs", std::vector{blank}), nullptr);
        std::vector<CBackupInfo> sets;
        backup.LoadBackupList(sets);
        CBackupWizard sheet(nullptr, backup, helpFile.wstring());
        bool helpShown = false, walked = false;
        sheet.CallAfter([&] {
            ASSERT_TRUE(PumpUntil([&] { return sheet.IsShownOnScreen(); }));
            Press(sheet, wxID_FORWARD);
            ASSERT_EQ(Shown(sheet), kBackupTypePage);
            Press(sheet, wxID_FORWARD);
            ASSERT_EQ(Shown(sheet), kBackupLocationPage);
            // The recorder comes first in the list.
            auto* list = Find<wxListBox>(sheet, CBackupLocationPage::kList);
            ASSERT_EQ(list->GetSelection(), 0);
            EXPECT_EQ(list->GetString(0).rfind("D:/", 0), 0u) << list->GetString(0);
            Press(sheet, wxID_FORWARD);
            ASSERT_EQ(Shown(sheet), kBackupSummaryPage);
            EXPECT_TRUE(backup.IsDiscUnit());
            Press(sheet, wxID_FORWARD);
            ASSERT_EQ(Shown(sheet), kBackupWritePage);
            auto* speeds = Find<wxChoice>(sheet, CBackupWritePage::kSpeeds);
            ASSERT_TRUE(PumpUntil([&] { return speeds->GetCount() > 0; }));
            testing_frame::Pump();  // painted for the shot
            Shoot(sheet, std::string("backup-wizard-write-") + look);
            Press(sheet, wxID_HELP);
            EXPECT_EQ(OtherWindows(sheet), 0);
            walked = true;
            // Back to the type page (the write page's Back pressed as the sheet would), whose Help
            // opens the book.
            for (int page : {kBackupSummaryPage, kBackupLocationPage, kBackupTypePage}) {
                Press(sheet, wxID_BACKWARD);
                ASSERT_EQ(Shown(sheet), page);
            }
            // Help here opens the book over the sheet; it is closed once it shows.
            sheet.CallAfter([&] {
                helpShown = PumpUntil([&] { return OtherWindows(sheet) > 0; });
                for (wxWindow* window : wxTopLevelWindows)
                    if (window != &sheet && window->IsShown()) window->Close(true);
            });
            Press(sheet, wxID_HELP);
            ASSERT_TRUE(PumpUntil([&] { return OtherWindows(sheet) == 0; }));
            Press(sheet, wxID_CANCEL);
        });
        EXPECT_FALSE(sheet.RunWizard97());
        EXPECT_TRUE(walked);
        EXPECT_TRUE(helpShown);
    }
}

}  // namespace
}  // namespace BackupWizardTest_cpp
