// A window as the X server shows it, read back by ImageMagick's `import` (a tool of its own, not
// our drawing code); an empty image when the screen cannot be read.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <wx/image.h>
#include <wx/window.h>

#include "ProgramTesting/ScreenArea.h"

inline wxImage CaptureFromScreen(const wxWindow* window) {
    return CaptureScreenArea(wxRect(window->GetScreenPosition(), window->GetSize()));
}
