// The disc dialogs on the test's display: the erase runs on its own thread while the bar moves on
// the estimate and Escape, Cancel and the close box wait for it; the estimate of a recorder
// without a speed figure; the disc options with and without keeping the disc; each shot in the
// light and the dark theme (LUMVUE_SHOT_DIR).
#include "MaintenanceUI/BackupDiscDialogs.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <chrono>
#include <filesystem>

#include "MaintenanceDialogTest.h"
#include "Maintenance/FolderBurner.h"
#include "Win/TextCodec.h"

namespace BackupDiscDialogsTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_frame::PumpUntil;

class BackupDiscDialogs : public MaintenanceDialogTest {
protected:
    static CFolderBurnerMedium RewritableDisc() {
        CFolderBurnerMedium disc;
        disc.CapacitySectors = 100000;
        disc.Blank = false;
        disc.Rewritable = true;
        disc.Folders = {L"LumvueBK_2027-01-03"};
        return disc;
    }
    // A label as it reads, the line breaks of its wrapping taken out.
    static std::wstring Unwrapped(const wxStaticText* label) {
        wxString text = label->GetLabel();
        text.Replace("\n", " ");
        return text.ToStdWstring();
    }
};

constexpr auto& kThemes = kMaintenanceThemes;

// At 4x a quick erase is estimated at 120 seconds: after two seconds the bar has moved; Escape,
// Cancel and the close box leave the dialog open until the erase ends, which ends it with OK.
TEST_F(BackupDiscDialogs, TheEraseRunsOnItsThreadAndNothingEndsItEarly) {
    for (const auto& [variant, look] : kThemes) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(SetThemeVariant(variant));
        CFolderBurner burner(fs::temp_directory_path(), {RewritableDisc()});
        ASSERT_TRUE(burner.OpenDevice(1));
        burner.SetSpeedFigure(4);
        burner.SetEraseTime(3s);
        burner.HoldErase(true);  // and then as long as the test looks
        CBackupEraseDlg dialog(nullptr, burner, true);
        bool moved = false, stayed = false;
        dialog.CallAfter([&] {
            auto* bar = static_cast<wxGauge*>(dialog.FindWindow(CBackupEraseDlg::kProgress));
            moved = PumpUntil([&] { return bar->GetValue() > 0; }, 60s);
            EXPECT_EQ(dialog.Estimate(), 120);
            EXPECT_EQ(static_cast<wxStaticText*>(dialog.FindWindow(CBackupEraseDlg::kText))->GetLabel(), Text(11445));
            Shoot(dialog, std::string("backup-erase-") + look);
            // Escape as the keyboard sends it, seen by the dialog before its own handler.
            bool escaped = false;
            dialog.Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& key) {
                escaped = escaped || key.GetKeyCode() == WXK_ESCAPE;
                key.Skip();
            });
            dialog.SetFocus();
            wxUIActionSimulator keys;
            keys.Char(WXK_ESCAPE);
            EXPECT_TRUE(PumpUntil([&] { return escaped; }));
            wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
            dialog.ProcessWindowEvent(cancel);
            dialog.Close();
            wxTheApp->ProcessPendingEvents();
            stayed = dialog.IsShown() && dialog.IsModal() && !dialog.Finished();
            burner.HoldErase(false);
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        EXPECT_TRUE(moved);
        EXPECT_TRUE(stayed);
        EXPECT_TRUE(burner.EraseStarted());
    }
}

// A recorder without a speed figure gets the 1x estimate: 480 seconds quick, 9600 full; a disc
// that cannot be erased ends the dialog with Cancel.
TEST_F(BackupDiscDialogs, NoSpeedFigureIsOneTimesAndAFailedEraseCancels) {
    for (const bool quick : {true, false}) {
        CFolderBurnerMedium closed = RewritableDisc();
        closed.Rewritable = false;
        CFolderBurner burner(fs::temp_directory_path(), {closed});
        ASSERT_TRUE(burner.OpenDevice(1));
        burner.SetSpeedFigure(0);
        CBackupEraseDlg dialog(nullptr, burner, quick);
        EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
        EXPECT_EQ(dialog.Estimate(), quick ? 480 : 9600);
    }
}

// The disc options: keeping the disc offered and chosen first with its description, or three
// entries with the first chosen; the note of an earlier backup only when the disc holds one.
TEST_F(BackupDiscDialogs, TheDiscOptionsWithAndWithoutKeeping) {
    for (const auto& [variant, look] : kThemes) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(SetThemeVariant(variant));
        for (const bool keep : {true, false}) {
            CBackupLoadDiscOptions dialog(nullptr, Text(keep ? 11439 : 11438), keep, keep);
            dialog.Show();
            auto* choices = static_cast<wxChoice*>(dialog.FindWindow(CBackupLoadDiscOptions::kChoices));
            auto* description = static_cast<wxStaticText*>(dialog.FindWindow(CBackupLoadDiscOptions::kDescription));
            EXPECT_EQ(choices->GetCount(), keep ? 4u : 3u);
            EXPECT_EQ(choices->GetSelection(), keep ? 3 : 0);
            EXPECT_EQ(dialog.GetChoice(), keep ? 3 : 0);
            EXPECT_EQ(Unwrapped(description), Text(keep ? 11436 : 11430));
            EXPECT_EQ(dialog.FindWindow(CBackupLoadDiscOptions::kHoldsBackup)->IsShown(), keep);
            if (keep) Shoot(dialog, std::string("backup-disc-options-") + look);
            // Another entry: its description.
            choices->SetSelection(2);
            wxCommandEvent picked(wxEVT_CHOICE, CBackupLoadDiscOptions::kChoices);
            picked.SetInt(2);
            picked.SetEventObject(choices);
            choices->ProcessWindowEvent(picked);
            EXPECT_EQ(dialog.GetChoice(), 2);
            EXPECT_EQ(Unwrapped(description), Text(11434));
            dialog.Hide();
        }
    }
}

TEST_F(BackupDiscDialogs, TheLabelReminderShowsTheLabel) {
    CNameDiscReminderDlg dialog(nullptr, L"Backup set(2)");
    dialog.Show();
    EXPECT_EQ(static_cast<wxStaticText*>(dialog.FindWindow(CNameDiscReminderDlg::kLabel))->GetLabel(), "Backup set(2)");
    EXPECT_EQ(static_cast<wxStaticText*>(dialog.FindWindow(CNameDiscReminderDlg::kAdvice))->GetLabel().ToStdWstring(),
              Text(11409));
    Shoot(dialog, "backup-disc-label");
}

}  // namespace
}  // namespace BackupDiscDialogsTest_cpp
