// Starts the toolkit once for all benchmarks of the binary; false without a display.
#pragma once

#include <wx/app.h>
#include <wx/init.h>

inline bool StartToolkit() {
    static int argc = 1;
    static wxChar arg0[] = wxT("controls_bench");
    static wxChar* argv[] = {arg0, nullptr};
    static const bool started = [] {
        wxApp::SetInstance(new wxApp);
        return wxEntryStart(argc, argv);
    }();
    return started;
}
