// Helpers of the window tests: letting queued events and the toolkit run, and the generated
// artwork bundle.
#pragma once

#include "Foundation/ResourceModule.h"

#include <gtest/gtest.h>

#include <wx/app.h>

#include <chrono>
#include <thread>

// Lets posted events and the toolkit run for `rounds` short rounds.
inline void Settle(int rounds = 20) {
    for (int i = 0; i < rounds; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

#ifdef CONTROLS_ARTWORK
// The artwork bundle (Common/Controls/artwork/1033), loaded once.
inline const ResourceModule& Bundle() {
    static const ResourceModule module = [] {
        ResourceModule m;
        std::wstring error;
        EXPECT_TRUE(LoadResourceFiles(CONTROLS_ARTWORK, m, error));
        return m;
    }();
    return module;
}
#endif
