// Live windows by id, for threads that post to a window that may be gone: a post finds the
// handler under the registry's lock, so it never reaches a destroyed window.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>

#include <wx/event.h>

class CWindowRegistry {
public:
    // A new id for `handler` (never 0, never reused in the process).
    uint32_t Register(wxEvtHandler* handler);
    void Unregister(uint32_t id);
    // Queues `event` (owned from here on) to the window; false, with the event deleted, when the
    // window is gone.
    bool Post(uint32_t id, wxEvent* event);
    bool Contains(uint32_t id) const;

private:
    mutable std::mutex mutex_;
    std::map<uint32_t, wxEvtHandler*> handlers_;
    uint32_t nextId_ = 1;
};
