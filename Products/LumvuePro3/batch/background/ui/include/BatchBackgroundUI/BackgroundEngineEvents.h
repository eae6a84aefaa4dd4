// The engines' messages as window events: each is a wxThreadEvent of type wxEVT_THREAD whose id
// is the message's number (WM_BGE_CHANGED is 33168, the frames' kBackgroundEngineMessage), with
// the message itself as its payload. A record it carries is freed with the event, also when the
// window has gone before the event reached it.
#pragma once

#include <wx/event.h>

#include "BatchBackground/BackgroundTask.h"

// Posts to one window with wxQueueEvent, from any thread.
class CBackgroundEventTarget : public IBackgroundMessageTarget {
public:
    explicit CBackgroundEventTarget(wxEvtHandler* window) : m_window(window) {}
    void Post(BackgroundMessage message) override;
    wxEvtHandler* Window() const { return m_window; }

private:
    wxEvtHandler* m_window;
};

// The message an event that CBackgroundEventTarget posted carries.
BackgroundMessage BackgroundMessageOf(const wxThreadEvent& event);
