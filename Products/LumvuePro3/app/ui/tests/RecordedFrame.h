// The end of a browser frame a window test made through the frame records, as the program closes
// one: its browses stopped, the frame gone, then the data layer's hooks, the records and the
// application.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include <wx/app.h>

#include "BrowserUI/Browser.h"
#include "LumvueApp/ILumvueApp.h"
#include "LumvueAppUI/DataWiring.h"
#include "LumvueAppUI/FrameRecords.h"

inline void CloseRecordedFrame(std::unique_ptr<CFrameRecords>& records, CBrowser* frame) {
    for (const auto& manager : records->All().back().m_browseManagers) manager->CancelAllAndWait();
    wxTheApp->ProcessPendingEvents();
    EXPECT_TRUE(records->Remove(frame));
    frame->Destroy();
    wxTheApp->ProcessIdle();
    RemoveDataLayerHooks();
    records.reset();
    SetLumvueApp(nullptr);
}
