// Work that a worker thread needs done on the user-interface thread (a dialog, a question):
// queued with CallAfter and waited for. Never call it with a lock held that the UI thread may
// want, or both threads wait for ever.
#pragma once

#include <functional>

// Runs `work` on the UI thread and returns once it has run; on the UI thread it runs at once.
// False ("cancel"), with `work` not run, while the UI thread shuts down or when it begins to
// while the call waits.
bool RunOnUiThreadAndWait(std::function<void()> work);

// A release for the callers that wait on it: once Release is called, a caller waiting now
// returns "cancel" at once (its work is dropped unless it already began), and later callers
// answer "cancel" without queueing, until Reset. A thread that must join a worker which may be
// waiting for it (a stop of a run) releases it first.
class UiWaitRelease {
public:
    void Release();
    void Reset();
    bool IsReleased() const;

private:
    friend bool RunOnUiThreadAndWait(std::function<void()> work, UiWaitRelease& release);
    bool m_released = false;  // under the waits' lock
};
bool RunOnUiThreadAndWait(std::function<void()> work, UiWaitRelease& release);

// Starts `start` on the UI thread and waits until it, or anything it hands `done` to (a button of
// a bar that is not modal), calls `done`; a `done` called more than once or after "cancel" does
// nothing. False ("cancel") as RunOnUiThreadAndWait. Never call it on the UI thread: what would
// call `done` could never run.
bool RunOnUiThreadAndWaitForDone(std::function<void(std::function<void()> done)> start);

// The application sets this as its shut-down begins: waiting callers are released with "cancel"
// and later ones answer it at once. Clearing it lets calls run again.
void SetUiThreadShuttingDown(bool shuttingDown);

class wxEvtHandler;
class wxWindow;

// Deletes the events queued to `handler` (on the UI thread) while workers may still queue more.
// The toolkit's DeletePendingEvents takes the handler off the application's list before it locks
// the queue: an event queued in between puts it back with its queue then deleted, and the
// application calls it for ever, each time with no event. Here both happen under the queue's lock.
void DropQueuedEvents(wxEvtHandler& handler);
// The same for `window` and every window inside it: a pane queues to itself, so a frame letting
// go of its catalog drops what its panes still hold for that catalog too.
void DropQueuedEventsOfTree(wxWindow& window);
