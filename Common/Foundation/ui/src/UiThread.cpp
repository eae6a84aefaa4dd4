/*
 * Lets worker threads run code on the user-interface thread and sleep until it is done, released
 * or cut off by shutdown. The work travels through the application's event queue, and the sleeping
 * thread waits on a condition variable shared by all calls. One mutex guards the call states, the
 * shutdown flag and the release flags. The last functions discard events still queued for a window
 * and its children.
 */
#include "FoundationUI/UiThread.h"

#include <condition_variable>
#include <memory>
#include <mutex>

#include <wx/app.h>
#include <wx/thread.h>
#include <wx/window.h>

namespace {

// A call leaves Waiting once, under g_mutex: either the work reports done or the waiting thread
// gives up, and the later one sees that it lost.
enum class State { Waiting, Done, Cancelled };

struct Call {
    State state = State::Waiting;
};

std::mutex g_mutex;
std::condition_variable g_changed;
bool g_shuttingDown = false;

// Waits for `start` and its `done`, or until the release (when given) is raised.
bool WaitForUiThread(std::function<void(std::function<void()> done)> start, const bool* released) {
    // The main thread would wait for work that only it can run.
    if (wxThread::IsMain()) return false;
    auto call = std::make_shared<Call>();
    {
        std::lock_guard lock(g_mutex);
        if (g_shuttingDown || !wxTheApp || (released && *released)) return false;
        // Queued under the lock, so shutdown or a release can't slip in between the check and the
        // queueing.
        wxTheApp->CallAfter([call, start = std::move(start)] {
            {
                std::lock_guard lock(g_mutex);
                if (call->state != State::Waiting) return;  // the caller was released with "cancel"
            }
            // Called without the lock, because done takes the same non-recursive mutex and may be
            // called before start returns.
            start([call] {
                std::lock_guard lock(g_mutex);
                if (call->state != State::Waiting) return;
                call->state = State::Done;
                g_changed.notify_all();
            });
        });
    }
    std::unique_lock lock(g_mutex);
    g_changed.wait(lock, [&] { return call->state != State::Waiting || g_shuttingDown || (released && *released); });
    // Work not yet begun will now be skipped, but work already begun runs on after this returns
    // false. What it uses must therefore outlive the call.
    if (call->state == State::Waiting) call->state = State::Cancelled;
    return call->state == State::Done;
}

}  // namespace

bool RunOnUiThreadAndWaitForDone(std::function<void(std::function<void()> done)> start) {
    return WaitForUiThread(std::move(start), nullptr);
}

bool RunOnUiThreadAndWait(std::function<void()> work) {
    if (wxThread::IsMain()) {
        {
            std::lock_guard lock(g_mutex);
            if (g_shuttingDown) return false;
        }
        // Runs with the lock released, so the work may use the functions here itself.
        work();
        return true;
    }
    return RunOnUiThreadAndWaitForDone([work = std::move(work)](const std::function<void()>& done) {
        work();
        done();
    });
}

void UiWaitRelease::Release() {
    std::lock_guard lock(g_mutex);
    // Stays raised until Reset, so later waits with this object return false at once.
    m_released = true;
    g_changed.notify_all();
}

void UiWaitRelease::Reset() {
    std::lock_guard lock(g_mutex);
    m_released = false;
}

bool UiWaitRelease::IsReleased() const {
    std::lock_guard lock(g_mutex);
    return m_released;
}

bool RunOnUiThreadAndWait(std::function<void()> work, UiWaitRelease& release) {
    if (wxThread::IsMain()) {
        {
            std::lock_guard lock(g_mutex);
            if (g_shuttingDown || release.m_released) return false;
        }
        work();
        return true;
    }
    return WaitForUiThread(
        [work = std::move(work)](const std::function<void()>& done) {
            work();
            done();
        },
        &release.m_released);
}

void SetUiThreadShuttingDown(bool shuttingDown) {
    std::lock_guard lock(g_mutex);
    g_shuttingDown = shuttingDown;
    // Wakes every waiting thread; those whose work is not done return false.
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
        // Makes the list delete the events it holds along with itself.
        events->DeleteContents(true);
        wxDELETE(events);
    }
    // Takes the handler off the application's list of those with events to process.
    if (wxTheApp) wxTheApp->RemovePendingEventHandler(&handler);
}

void DropQueuedEventsOfTree(wxWindow& window) {
    DropQueuedEvents(window);
    for (wxWindow* child : window.GetChildren()) DropQueuedEventsOfTree(*child);
}
