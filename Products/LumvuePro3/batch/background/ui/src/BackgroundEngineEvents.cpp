/*
 * Carries an engine message to a window as a queued wxThreadEvent whose payload is the whole
 * message, record included.
 */
#include "BatchBackgroundUI/BackgroundEngineEvents.h"

void CBackgroundEventTarget::Post(BackgroundMessage message) {
    auto* event = new wxThreadEvent(wxEVT_THREAD, message.message);
    event->SetExtraLong(long(message.wParam));
    event->SetInt(int(message.lParam));
    // The payload goes last because the move empties the message that the lines above still read.
    event->SetPayload(std::move(message));
    wxQueueEvent(m_window, event);
}

BackgroundMessage BackgroundMessageOf(const wxThreadEvent& event) { return event.GetPayload<BackgroundMessage>(); }
