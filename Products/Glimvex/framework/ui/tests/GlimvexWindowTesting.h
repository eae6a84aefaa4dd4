// What the fast viewer's window tests share: the viewer's bundle (its artwork and texts), a
// picture of a window as it is on screen, letting the toolkit run until something holds, and
// outside tools (xdotool) for real input.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/window.h>

#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "ProgramTesting/Commands.h"
#include "ProgramTesting/ToolkitWaits.h"

namespace glimvex_testing {

// The artwork and texts of the viewer's bundle, loaded once.
inline const ResourceModule& ViewerBundle() {
    static const ResourceModule module = [] {
        ResourceModule m;
        std::wstring error;
        EXPECT_TRUE(LoadResourceFiles(GLIMVEX_ARTWORK, m, error));
        EXPECT_TRUE(LoadStringTableFile(std::filesystem::path(GLIMVEX_RESOURCES) / "strings.txt", m, error));
        return m;
    }();
    return module;
}

inline wxImage Grab(wxWindow* window) {
    const wxSize size = window->GetClientSize();
    wxBitmap shot(size.x, size.y, 24);
    wxClientDC screen(window);
    wxMemoryDC mem(shot);
    mem.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    mem.SelectObject(wxNullBitmap);
    return shot.ConvertToImage();
}

// The window-test library's command output and toolkit wait, under the names these tests use.
inline std::string Shell(const std::string& command) { return testing_program::Output(command); }

inline bool PumpUntil(const std::function<bool()>& done, int milliseconds = 5000) {
    return testing_frame::PumpUntil(done, std::chrono::milliseconds(milliseconds));
}

}  // namespace glimvex_testing
