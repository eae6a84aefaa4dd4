// What the settings dialog's window tests share: a button pressed as the user's click reaches
// it, and the dialog's picture kept once its background has the theme's lightness.
#pragma once

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <wx/dialog.h>

#include "ProgramTesting/ScreenArea.h"
#include "ProgramTesting/ToolkitWaits.h"

namespace slideshow_dialog_testing {

inline void Press(wxWindow& parent, int id) {
    wxWindow* button = parent.FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

inline void ShootDialog(wxDialog& dialog, bool dark, const std::string& name) {
    wxImage shot;
    const bool settled = testing_frame::PumpUntil([&] {
        dialog.Refresh();
        shot = dialog.IsShownOnScreen() ? CaptureScreenArea(dialog.GetScreenRect()) : wxImage();
        if (!shot.IsOk()) return false;
        const int grey = (shot.GetRed(4, 4) + shot.GetGreen(4, 4) + shot.GetBlue(4, 4)) / 3;
        return dark ? grey < 100 : grey > 160;
    });
    EXPECT_TRUE(settled) << name;
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"); dir && shot.IsOk())
        shot.SaveFile(std::string(dir) + "/" + name, wxBITMAP_TYPE_PNG);
}

}  // namespace slideshow_dialog_testing
