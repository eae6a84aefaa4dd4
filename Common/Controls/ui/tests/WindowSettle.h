// Lets the toolkit deliver what simulated input and window changes queued.
#pragma once

#include <wx/app.h>
#include <wx/utils.h>

#include <chrono>
#include <thread>

inline void Settle(int rounds = 20) {
    for (int i = 0; i < rounds; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
