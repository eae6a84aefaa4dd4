// The RAW parameters summary as the X server shows it: the caller's caption is the title, the
// summary stands whole in its read-only field, every label reads well, and OK closes it.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/textctrl.h>

#include "BrowserUI/RPPImportExportSummaryDlg.h"
#include "LooksRight.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "ScreenCapture.h"

namespace RppSummaryDlgTest_cpp {
namespace {

using testing_frame::PumpUntil;

TEST(RppSummaryDialog, ShowsTheCaptionAndTheSummaryAndClosesWithOK) {
    const std::wstring summary = L"RAW parameters of 1 of 2 files exported.\n\nsea.jpg: no develop settings.\n"
                                 L"caf\u00e9.jpg: RAW parameters written to caf\u00e9.rpp.";
    auto* dialog = new CRPPImportExportSummaryDlg(summary, L"Export RAW Parameters", nullptr);
    dialog->Show();
    ASSERT_TRUE(PumpUntil([&] { return dialog->IsShownOnScreen() && dialog->GetSize().x > 100; }));
    EXPECT_EQ(dialog->GetTitle(), "Export RAW Parameters");
    wxTextCtrl* field = dialog->SummaryField();
    ASSERT_EQ(field->GetId(), CRPPImportExportSummaryDlg::kSummaryField);
    // The text control keeps line ends as given; the whole summary is there and cannot be edited.
    EXPECT_EQ(field->GetValue().ToStdWstring(), summary);
    EXPECT_FALSE(field->IsEditable());
    const wxImage shot = CaptureFromScreen(dialog);
    ASSERT_TRUE(shot.IsOk());
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) shot.SaveFile(wxString(dir) + "/rpp-summary-dialog.png", wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(looks::ControlsInsideTheirWindows(dialog));
    EXPECT_TRUE(looks::LabelsAreReadable(dialog, shot, dialog->GetScreenPosition()));
    // OK ends it; nothing is returned.
    bool closed = false;
    dialog->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) {
        closed = e.GetId() == wxID_OK;
        e.Skip();
    });
    wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
    press.SetEventObject(dialog->FindWindow(wxID_OK));
    dialog->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(press);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(PumpUntil([&] { return !dialog->IsShown(); }));
    dialog->Destroy();
}

}  // namespace
}  // namespace RppSummaryDlgTest_cpp
