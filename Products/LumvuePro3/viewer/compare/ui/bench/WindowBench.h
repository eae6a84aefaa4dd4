// What a bench that opens the comparison's windows starts with: a folder of its own for the
// registry, the toolkit on X11 and the default colour scheme, and a turn of the event loop.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <wx/app.h>

#include "Chrome/UiColorScheme.h"
#include "ImageLib/DIBManager.h"

// The bench's folder (removed by the caller); empty without a display or a toolkit.
inline std::filesystem::path StartWindowBench(const std::string& name) {
    if (!std::getenv("DISPLAY")) return {};
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ::setenv("LUMVUE_REGISTRY_DIR", folder.c_str(), 1);
    ::setenv("GDK_BACKEND", "x11", 1);
    if (!wxTheApp) {
        static int argc = 1;
        static char program[] = "CompareUI_bench";
        static char* argv[] = {program, nullptr};
        wxApp::SetInstance(new wxApp);
        if (!wxEntryStart(argc, argv)) return {};
        wxTheApp->CallOnInit();
    }
    FillUiColorSchemeTable();
    SetUiColorScheme(GetDefaultUiColorScheme());
    InitDIBManager();
    return folder;
}

inline void TurnEvents() {
    wxTheApp->ProcessPendingEvents();
    wxYield();
}
