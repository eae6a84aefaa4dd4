#include "FoundationUI/UiThread.h"

#include <condition_variable>
#include <memory>
#include <mutex>

#include <wx/app.h>
#include <wx/thread.h>

namespace {

enum class State { Waiting, Done, Cancelled };

struct Call {
    State state = State::Waiting;
};

std::mutex g_mutex;
std::condition_variable g_changed;
bool g_shuttingDown = false;

}  // namespace

bool RunOnUiThreadAndWaitForDone(std::function<void(std::function<void()> done)> start) {
    if (wxThread::IsMain()) return false;
    auto call = std::make_shared<Call>();
    {
        std::lock_guard lock(g_mutex);
        if (g_shuttingDown || !wxTheApp) return false;
        wxTheApp->CallAfter([call, start = std::move(start)] {
            {
                std::lock_guard lock(g_mutex);
                if (call->state != State::Waiting) return;  // the caller was released with "cancel"
            }
            start([call] {
                std::lock_guard lock(g_mutex);
                if (call->state != State::Waiting) return;
                call->state = State::Done;
                g_changed.notify_all();
            });
        });
    }
    std::unique_lock lock(g_mutex);
    g_changed.wait(lock, [&] { return call->state != State::Waiting || g_shuttingDown; });
    if (call->state == State::Waiting) call->state = State::Cancelled;
    return call->state == State::Done;
}

bool RunOnUiThreadAndWait(std::function<void()> work) {
    if (wxThread::IsMain()) {
        {
            std::lock_guard lock(g_mutex);
            if (g_shuttingDown) return false;
        }
        work();
        return true;
    }
    return RunOnUiThreadAndWaitForDone([work = std::move(work)](const std::function<void()>& done) {
        work();
        done();
    });
}

void SetUiThreadShuttingDown(bool shuttingDown) {
    std::lock_guard lock(g_mutex);
    g_shuttingDown = shuttingDown;
    g_changed.notify_all();
}

namespace {

// The queue of a handler is protected; a member pointer taken through a derived class reaches it
// on any handler.
struct QueueAccess : wxEvtHandler {
    static constexpr auto kEvents = &QueueAccess::m_pendingEvents;
    static constexpr auto kLock = &QueueAccess::m_pendingEventsLock;
};

}  // namespace

void DropQueuedEvents(wxEvtHandler& handler) {
    // The lock order of a queueing worker: the handler's queue, then the application's list.
    wxCriticalSectionLocker lock(handler.*QueueAccess::kLock);
    wxList*& events = handler.*QueueAccess::kEvents;
    if (events) {
        events->DeleteContents(true);
        wxDELETE(events);
    }
    if (wxTheApp) wxTheApp->RemovePendingEventHandler(&handler);
}
