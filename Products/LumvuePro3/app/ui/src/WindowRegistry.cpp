/*
 * Maps increasing ids to event handlers under one mutex, so a sender needs only an id, not a
 * pointer.
 */
#include "LumvueAppUI/WindowRegistry.h"

uint32_t CWindowRegistry::Register(wxEvtHandler* handler) {
    std::lock_guard lock(mutex_);
    const uint32_t id = nextId_++;
    handlers_[id] = handler;
    return id;
}

void CWindowRegistry::Unregister(uint32_t id) {
    std::lock_guard lock(mutex_);
    handlers_.erase(id);
}

bool CWindowRegistry::Post(uint32_t id, wxEvent* event) {
    // Held until the event is queued, so Unregister cannot slip in between; the event is consumed
    // either way.
    std::lock_guard lock(mutex_);
    const auto it = handlers_.find(id);
    if (it == handlers_.end()) {
        delete event;
        return false;
    }
    wxQueueEvent(it->second, event);
    return true;
}

bool CWindowRegistry::Contains(uint32_t id) const {
    std::lock_guard lock(mutex_);
    return handlers_.count(id) != 0;
}
