// Starts the toolkit once for all benchmarks of the binary; false without a display.
#pragma once

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <chrono>
#include <thread>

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

// Waits until the window is on screen and the toolkit has laid it out: repaints of a window not
// yet mapped cost nothing, and the toolkit draws nothing of it off-screen either.
inline void SettleOnScreen(wxWindow* window) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!window->IsShownOnScreen() && std::chrono::steady_clock::now() < end) {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (int i = 0; i < 20; ++i) {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A frame of the given client size, shown and settled on screen.
inline wxFrame* ShownFrame(const wxSize& client) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), client);
    frame->SetClientSize(client);
    frame->Show();
    SettleOnScreen(frame);
    return frame;
}
