// What a long piece of work run under the progress dialog shares with it: the record the work's
// thread function gets starts with the window it reports to and the counted quit record whose
// flag the dialog's Cancel raises. The work reports only by posting; it never touches a window.
#pragma once

#include <cstdint>

#include "Foundation/ThreadStore.h"

// A window that takes posted messages from any thread.
class IPostTarget {
public:
    virtual ~IPostTarget() = default;
    virtual void PostToWindow(int message, uintptr_t wParam = 0, intptr_t lParam = 0) = 0;
};

// The messages the work posts to the progress dialog.
inline constexpr int kProgressDoneMessage = 10143;       // finished: the dialog ends with OK
inline constexpr int kProgressStepMessage = 10144;       // one step done
inline constexpr int kProgressStepsMessage = 10145;      // wParam steps done (0 counts as 1)
inline constexpr int kProgressCancelledMessage = 10146;  // cancelled: the dialog ends with Cancel

// The first two fields of every record handed to the progress dialog. `window` is null when the
// caller runs the thread function on its own thread without a dialog.
struct GenericProgressRecord {
    IPostTarget* window = nullptr;
    CThreadStore::QuitPtr quit;

    bool QuitRequested() const { return quit && quit->IsQuitRequested() != 0; }
    void Post(int message, uintptr_t wParam = 0) const {
        if (window) window->PostToWindow(message, wParam, 0);
    }
};

// The work: gets the record (whose first part is a GenericProgressRecord), answers 1 when done.
using ProgressThreadFunction = uint32_t (*)(void* record);
