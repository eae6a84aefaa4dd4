// What the benchmarks that drive a manage-mode frame in process share: a loop that turns the event
// loop until a condition holds, and the frame's close as the program closes one (its scans ended,
// its record gone, the window destroyed).
#pragma once

#include <chrono>
#include <thread>

#include <wx/app.h>

#include "BrowserUI/Browser.h"
#include "Data/BrowseAndScanManager.h"
#include "LumvueAppUI/DataWiring.h"
#include "LumvueAppUI/FrameRecords.h"
#include "OneFrameApp.h"

// Turns the event loop until `done` (paints, the browse's messages, the fetcher's thumbnails);
// false after `limit`.
template <typename Done>
bool PumpUntil(Done done, std::chrono::seconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
        if (!done()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Closes `browser` and removes the data layer's hooks; `records` stays for the caller to free.
inline void CloseBenchFrame(CFrameRecords& records, CBrowser* browser) {
    if (CBrowseAndScanManager* manager = browser->GetBrowseManager()) manager->CancelAllAndWait();
    wxTheApp->ProcessPendingEvents();
    records.Remove(browser);
    browser->Destroy();
    for (int i = 0; i < 20 && wxTopLevelWindows.GetCount() > 0; ++i) {
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
    }
    RemoveDataLayerHooks();
}
