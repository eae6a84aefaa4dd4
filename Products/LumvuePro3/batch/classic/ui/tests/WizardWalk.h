// What the wizard tests share to walk a wizard as a person does: waiting for a state, pressing a
// button, and shooting a page into LUMVUE_SHOT_DIR in the light or the dark scheme.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include <wx/window.h>

#include "ScreenCapture.h"
#include "WindowTesting.h"

inline bool SettleUntil(const std::function<bool()>& done) {
    for (int round = 0; round < 500 && !done(); ++round) Settle(1);
    return done();
}

inline void Press(wxWindow* button) {
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

inline void Shoot(wxWindow* window, const std::string& name, int scheme) {
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) {
        window->Raise();
        Settle(20);
        CaptureFromScreen(window).SaveFile(std::string(dir) + "/" + name + (scheme ? "-dark.png" : ".png"));
    }
}
