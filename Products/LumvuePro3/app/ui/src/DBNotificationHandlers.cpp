#include "LumvueAppUI/DBNotificationHandlers.h"

#include <algorithm>

#include <wx/event.h>

#include "BrowserUI/FrameNotices.h"
#include "Catalog/connection/DBUpdateNotif.h"
#include "LumvueAppUI/WindowRegistry.h"

void CDBNotificationHandlers::Register(uint32_t windowID) {
    if (windowID == 0) return;
    std::lock_guard lock(m_lock);
    if (std::find(m_frames.begin(), m_frames.end(), windowID) == m_frames.end()) m_frames.push_back(windowID);
}

void CDBNotificationHandlers::Unregister(uint32_t windowID) {
    std::lock_guard lock(m_lock);
    m_frames.erase(std::remove(m_frames.begin(), m_frames.end(), windowID), m_frames.end());
}

std::vector<uint32_t> CDBNotificationHandlers::Frames() {
    std::lock_guard lock(m_lock);
    return m_frames;
}

void CDBNotificationHandlers::NotifyAssetWrittenElsewhere(int64_t assetID) {
    for (uint32_t frame : Frames()) {
        auto* event = new AssetNoticeEvent(assetID);
        event->SetInt(CDBUpdateNotif::kAllDates);
        event->SetExtraLong(CDBUpdateNotif::kAllDates);
        m_windows.Post(frame, event);
    }
}

int CDBNotificationHandlers::Handle(CNotification* notification) {
    const auto* update = dynamic_cast<const CDBUpdateNotif*>(notification);
    // A value of 0 asks for no notice. What the frames' panes read from the notice is the change
    // mask (the date fields the calendar counts by, the categories and their joins): the value
    // itself is 1 for nearly every change and would tell them nothing, so that a calendar left
    // open never saw the dates of assets added while it showed.
    if (!update || update->Value == 0) return 1;
    for (uint32_t frame : Frames()) {
        auto* event = new wxThreadEvent(wxEVT_THREAD, kAssetsUpdatedMessage);
        event->SetInt(update->Mask);
        event->SetExtraLong(update->Mask);
        m_windows.Post(frame, event);
    }
    return 1;
}
