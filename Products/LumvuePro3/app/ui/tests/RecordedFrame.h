// The end of a browser frame a window test or a benchmark made through the frame records, as the
// program closes one: its browses stopped, the frame gone, then the data layer's hooks, the
// records and the application. False when the frame had no record.
#pragma once

#include <memory>

#include <wx/app.h>

#include "AppInterface/ILumvueApp.h"
#include "BrowserUI/Browser.h"
#include "LumvueAppUI/DataWiring.h"
#include "LumvueAppUI/FrameRecords.h"

[[nodiscard]] inline bool CloseRecordedFrame(std::unique_ptr<CFrameRecords>& records, CBrowser* frame) {
    for (const auto& manager : records->All().back().m_browseManagers) manager->CancelAllAndWait();
    wxTheApp->ProcessPendingEvents();
    const bool removed = records->Remove(frame);
    frame->Destroy();
    wxTheApp->ProcessIdle();
    RemoveDataLayerHooks();
    records.reset();
    SetLumvueApp(nullptr);
    return removed;
}
