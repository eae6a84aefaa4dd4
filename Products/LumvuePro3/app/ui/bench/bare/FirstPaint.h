// The start-up benchmark's peers end where LumvuePro3 does: once the first paint of `window` has
// completed, they print the monotonic clock and leave the main loop.
#pragma once

#include <chrono>
#include <cstdio>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/window.h>

inline void ExitAfterFirstPaint(wxWindow* window) {
    window->Bind(wxEVT_PAINT, [window](wxPaintEvent&) {
        wxPaintDC dc(window);
        if (window->GetClientData()) return;
        window->SetClientData(window);  // once
        wxTheApp->CallAfter([] {
            const auto at = std::chrono::steady_clock::now().time_since_epoch();
            std::fprintf(stderr, "startup: painted at %lld ns\n",
                         static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(at).count()));
            wxTheApp->ExitMainLoop();
        });
    });
}
