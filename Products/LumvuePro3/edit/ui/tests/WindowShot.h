// A window as the X server shows it once it has painted, read back from the screen, for the
// tests that compare it with a recorded picture.
#pragma once

#include <wx/app.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "EditWindowTesting.h"
#include "ProgramTesting/ScreenArea.h"

inline wxImage ScreenOf(wxWindow* window) {
    window->Refresh();
    window->Update();
    Pump([&] { return window->IsShownOnScreen(); });
    for (int i = 0; i < 50; ++i) wxTheApp->Yield(true), wxMilliSleep(2);
    return CaptureScreenArea(window->GetScreenRect());
}
