/*
 * Runs one screen capture at a time on its own thread and hands the result to the program's hooks.
 * A valid record opens a back end; the thread then waits for its hot key or timer, hides the tip
 * window, grabs the picture and packs it as a DIB. Everything the program sees of this (tips, pick
 * notice, picture, failure) goes through the dispatcher, so the hooks can run on the
 * user-interface thread while the capture thread stays blocked. Cancelling writes to an eventfd
 * that each wait of the thread watches, then joins the thread. What the back end offers is cached
 * for the frequent questions of menus.
 */
#include "ScreenCapture/ScreenCapture.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>

namespace screencap {
namespace {

// Guards the hooks below: the capture thread reads them while the program may be replacing them.
std::mutex g_hooksLock;
std::function<void(std::function<void()>)> g_dispatcher;
std::function<void(HGLOBAL)> g_libraryDestination;
std::function<void(int)> g_failureHandler;
std::function<void(bool)> g_tipsHandler;
std::function<void()> g_pickHandler;

// The handler is copied under the lock and called after its release, so it may itself set a hook
// without deadlocking on the non-recursive mutex. The helpers below do the same. An unset handler
// is skipped.
void ReportFailure(int failure) {
    std::function<void(int)> handler;
    {
        std::lock_guard lock(g_hooksLock);
        handler = g_failureHandler;
    }
    if (handler) handler(failure);
}

void ShowTips(bool show) {
    std::function<void(bool)> handler;
    {
        std::lock_guard lock(g_hooksLock);
        handler = g_tipsHandler;
    }
    if (handler) handler(show);
}

void TellPickReady() {
    std::function<void()> handler;
    {
        std::lock_guard lock(g_hooksLock);
        handler = g_pickHandler;
    }
    if (handler) handler();
}

// Without a dispatcher the call runs at once on the calling thread, which for most callers here is
// the capture thread.
void Dispatch(std::function<void()> call) {
    std::function<void(std::function<void()>)> dispatcher;
    {
        std::lock_guard lock(g_hooksLock);
        dispatcher = g_dispatcher;
    }
    if (dispatcher)
        dispatcher(std::move(call));
    else
        call();
}

// One capture at a time: the thread that waits for its trigger, and the eventfd that stops it.
class CaptureSession {
public:
    ~CaptureSession() { Cancel(); }

    // A running capture is ended first, even when this start then fails for want of a back end or
    // of support for the record.
    int Start(const ScreenCaptureRecord& record) {
        Cancel();
        std::unique_ptr<Backend> backend = OpenBackend();
        if (!backend) return kCaptureNoBackend;
        if (!backend->Supports(record.source)) return kCaptureUnsupported;
        if (record.trigger == kTriggerHotKey && !backend->HasHotKeys()) return kCaptureUnsupported;
        std::lock_guard lock(lock_);
        cancel_ = eventfd(0, EFD_CLOEXEC);
        if (cancel_ < 0) return kCaptureNoBackend;
        {
            // Set before the thread exists: a caller that waits for the trigger right after the
            // start would otherwise find nothing running and give up.
            std::lock_guard state(stateLock_);
            running_ = true;
            armed_ = false;
            picking_ = false;
        }
        // The thread owns copies of the record and the descriptor number, and the back end itself,
        // so it needs neither the caller's record nor anything guarded by `lock_`.
        thread_ = std::thread([this, record, backend = std::move(backend), cancel = cancel_]() mutable {
            Run(record, *backend, cancel);
            std::lock_guard state(stateLock_);
            running_ = false;
            stateChanged_.notify_all();
        });
        return kCaptureStarted;
    }

    // Blocks until the thread has ended, so it must be called from another thread. With no capture
    // to join it does nothing; one that finished by itself is still joined here, which also
    // releases its descriptor.
    void Cancel() {
        std::lock_guard lock(lock_);
        if (!thread_.joinable()) return;
        const uint64_t one = 1;
        // Nothing reads the counter back, so the descriptor stays readable and later checks in the
        // same capture see the cancellation too. Each start makes a new one.
        [[maybe_unused]] const ssize_t written = write(cancel_, &one, sizeof one);
        thread_.join();
        // Closed only after the join, as the thread polls this descriptor until it ends.
        close(cancel_);
        cancel_ = -1;
    }

    bool IsRunning() {
        std::lock_guard state(stateLock_);
        return running_;
    }

    // Also wakes when the capture ends, and is then false even if the trigger had been armed. With
    // nothing running it returns false at once.
    bool WaitUntilArmed() {
        std::unique_lock state(stateLock_);
        stateChanged_.wait(state, [this] { return armed_ || !running_; });
        return armed_ && running_;
    }

    bool WaitUntilPicking() {
        std::unique_lock state(stateLock_);
        stateChanged_.wait(state, [this] { return picking_ || !running_; });
        return picking_ && running_;
    }

private:
    void Armed() {
        std::lock_guard state(stateLock_);
        armed_ = true;
        stateChanged_.notify_all();
    }

    void Picking() {
        {
            std::lock_guard state(stateLock_);
            picking_ = true;
            stateChanged_.notify_all();
        }
        // Outside the state lock: without a dispatcher the handler runs right here, and a question
        // such as whether a capture is running takes that lock.
        Dispatch([] { TellPickReady(); });
    }

    static bool Cancelled(int cancel) {
        pollfd waiting{cancel, POLLIN, 0};
        return poll(&waiting, 1, 0) > 0;
    }

    static bool WaitOrCancelled(int cancel, int seconds) {
        pollfd waiting{cancel, POLLIN, 0};
        // Only a timeout (0) counts as having waited the full time. A delay of 5 polls for 5000
        // ms; 0 goes on at once.
        return poll(&waiting, 1, seconds * 1000) == 0;
    }

    // The tip window while the capture waits: shown once the trigger is armed, and hidden before
    // the grab (which waits until the hiding has run) or, at the latest, when the capture ends.
    class Tips {
    public:
        explicit Tips(bool wanted) : wanted_(wanted) {}
        // Covers the ways out before the grab, such as a cancelled timer; after HideBeforeGrab
        // there is nothing left to hide.
        ~Tips() {
            if (shown_) Dispatch([] { ShowTips(false); });
        }
        void Show() {
            if (!wanted_ || shown_) return;
            shown_ = true;
            Dispatch([] { ShowTips(true); });
        }
        // False when the capture was cancelled while the tip was going away.
        bool HideBeforeGrab(int cancel) {
            if (!shown_) return true;
            shown_ = false;
            // Shared with the dispatched call, which may run after a cancelled wait has returned
            // and must still find the descriptor open.
            const auto hidden = std::make_shared<EventFd>();
            Dispatch([hidden] {
                ShowTips(false);
                hidden->Signal();
            });
            // The cancel descriptor is watched too, because the thread that should hide the tip
            // may be the one blocked in Cancel's join; waiting for the hiding alone would then
            // deadlock.
            pollfd waiting[] = {{cancel, POLLIN, 0}, {hidden->fd, POLLIN, 0}};
            while (poll(waiting, 2, -1) < 0 && errno == EINTR) {
            }
            // Cancellation wins when both descriptors are ready.
            return !(waiting[0].revents & POLLIN);
        }

    private:
        struct EventFd {
            int fd = eventfd(0, EFD_CLOEXEC);
            ~EventFd() {
                if (fd >= 0) close(fd);
            }
            void Signal() const {
                const uint64_t one = 1;
                [[maybe_unused]] const ssize_t written = write(fd, &one, sizeof one);
            }
        };
        bool wanted_;
        bool shown_ = false;
    };

    void Run(const ScreenCaptureRecord& record, Backend& backend, int cancel) {
        Tips tips(record.showTips != 0);
        if (record.trigger == kTriggerHotKey) {
            bool taken = false;
            // Called by the back end from inside its wait, once the key is held, so whoever waits
            // for the armed state can count on the key press being seen.
            const auto armed = [this, &tips] {
                Armed();
                tips.Show();
            };
            if (!backend.WaitForHotKey(record.hotKeyModifiers, record.hotKeyCode, cancel, armed, taken)) {
                // A key that another client holds can never fire: the frames come back at once.
                if (taken)
                    Dispatch([record] {
                        Deliver(record, nullptr);
                        ReportFailure(kFailureHotKeyTaken);
                    });
                return;
            }
        } else if (record.trigger == kTriggerTimer) {
            Armed();
            tips.Show();
            if (!WaitOrCancelled(cancel, record.timerDelay)) return;
        } else {
            Armed();
        }
        if (!tips.HideBeforeGrab(cancel)) return;
        CapturedPicture picture;
        const bool grabbed = backend.Grab(record, cancel, [this] { Picking(); }, picture);
        HGLOBAL image = grabbed ? MakePackedDib(picture) : nullptr;
        // Worked out here and not in the dispatched call, which may run after the descriptor is
        // closed. A pick the user gave up (Escape, for instance) leaves no image without a
        // cancellation and so counts as a failure.
        const bool failed = !image && !Cancelled(cancel);
        // Captured by value, since this function may have returned when the call runs. The image's
        // ownership goes with it to Deliver.
        Dispatch([record, image, failed] {
            Deliver(record, image);
            if (failed) ReportFailure(kFailureNothingTaken);
        });
    }

    // On the user-interface thread: the picture goes where the record says, and the callback that
    // restores the program's frames runs even when nothing was captured.
    static void Deliver(const ScreenCaptureRecord& record, HGLOBAL image) {
        // The image passes to the library handler or the record's image callback, and is freed
        // here when there is none. The image callback is also called with null, which tells it
        // that nothing was captured.
        if (record.destination == kDestinationLibrary) {
            std::function<void(HGLOBAL)> handler;
            {
                std::lock_guard lock(g_hooksLock);
                handler = g_libraryDestination;
            }
            if (image && handler)
                handler(image);
            else if (image)
                GlobalFree(image);
            if (record.finishedCallback) record.finishedCallback();
            return;
        }
        if (record.imageCallback)
            record.imageCallback(image, record.destination);
        else if (image)
            GlobalFree(image);
    }

    // Held through a start or a cancel, including the join. The state has a lock of its own
    // because the ending thread must take it while Cancel holds this one.
    std::mutex lock_;
    std::thread thread_;
    int cancel_ = -1;
    std::mutex stateLock_;
    std::condition_variable stateChanged_;
    bool running_ = false;
    bool armed_ = false;
    bool picking_ = false;
};

CaptureSession& Session() {
    static CaptureSession session;
    return session;
}

bool ValidRecord(const ScreenCaptureRecord& record) {
    if (record.source < 0 || record.source >= kCaptureSourceCount) return false;
    // Relies on the hot key being the lowest trigger value and the immediate one the highest.
    if (record.trigger < kTriggerHotKey || record.trigger > kTriggerAtOnce) return false;
    if (record.trigger == kTriggerTimer && (record.timerDelay < 0 || record.timerDelay > 60)) return false;
    if (record.trigger == kTriggerHotKey && KeySymOfVirtualKey(record.hotKeyCode) == 0) return false;
    if (record.source == kCaptureFixedRegion && (record.fixedWidth <= 0 || record.fixedHeight <= 0)) return false;
    switch (record.destination) {
        case kDestinationLibrary: return true;
        case kDestinationFile:
        // These destinations hand the picture over through the callback alone; without it the
        // capture would be thrown away.
        case kDestinationEditor: return record.imageCallback != nullptr;
        default: return false;
    }
}

}  // namespace

// A back end named by the variable is the only one tried, so its failure gives null. Any other
// value, or none, leaves the choice to the session type, with X11 as the fallback.
std::unique_ptr<Backend> OpenBackend() {
    const char* chosen = std::getenv("LUMVUE_SCREEN_CAPTURE");
    const std::string_view name = chosen ? chosen : "";
    if (name == "x11") return OpenX11Backend();
    if (name == "portal") return OpenPortalBackend();
    // Under Wayland an X display is only XWayland, which sees none of the other programs' windows.
    const char* session = std::getenv("XDG_SESSION_TYPE");
    if (session && std::string_view(session) == "wayland")
        if (auto portal = OpenPortalBackend()) return portal;
    return OpenX11Backend();
}

namespace {

// What the back end of this session offers. The frames ask at every menu update, so the answer
// is kept (for the back end that LUMVUE_SCREEN_CAPTURE names, which tests change).
struct Capabilities {
    bool available = false;
    bool hotKeys = false;
    bool sources[kCaptureSourceCount] = {};
};

Capabilities CurrentCapabilities() {
    static std::mutex lock;
    static std::string cachedFor = "\n";  // no variable's value
    static Capabilities cached;
    const char* chosen = std::getenv("LUMVUE_SCREEN_CAPTURE");
    const std::string key = chosen ? chosen : "";
    std::lock_guard guard(lock);
    // An answer of "not available" is not kept: the next question tries again, so a back end that
    // appears later is found.
    if (key != cachedFor || !cached.available) {
        cached = Capabilities{};
        if (const auto backend = OpenBackend()) {
            cached.available = true;
            cached.hotKeys = backend->HasHotKeys();
            for (int source = 0; source < kCaptureSourceCount; ++source) cached.sources[source] = backend->Supports(source);
        }
        cachedFor = key;
    }
    return cached;
}

}  // namespace

bool IsAvailable() { return CurrentCapabilities().available; }

bool SupportsSource(int source) {
    // The range is checked first, as the source indexes the array.
    return source >= 0 && source < kCaptureSourceCount && CurrentCapabilities().sources[source];
}

bool SupportsHotKey() { return CurrentCapabilities().hotKeys; }

// An empty function removes the hook. As with the setters below, a call that copied the old one
// just before may still run it after this returns.
void SetDispatcher(std::function<void(std::function<void()>)> dispatcher) {
    std::lock_guard lock(g_hooksLock);
    g_dispatcher = std::move(dispatcher);
}

void SetLibraryDestination(std::function<void(HGLOBAL)> handler) {
    std::lock_guard lock(g_hooksLock);
    g_libraryDestination = std::move(handler);
}

void SetFailureHandler(std::function<void(int)> handler) {
    std::lock_guard lock(g_hooksLock);
    g_failureHandler = std::move(handler);
}

void SetTipsHandler(std::function<void(bool)> handler) {
    std::lock_guard lock(g_hooksLock);
    g_tipsHandler = std::move(handler);
}

void SetPickHandler(std::function<void()> handler) {
    std::lock_guard lock(g_hooksLock);
    g_pickHandler = std::move(handler);
}

void CancelScreenCapture() { Session().Cancel(); }

bool IsScreenCaptureRunning() { return Session().IsRunning(); }

bool WaitUntilTriggerArmed() { return Session().WaitUntilArmed(); }

bool WaitUntilPickReady() { return Session().WaitUntilPicking(); }

HGLOBAL MakePackedDib(const CapturedPicture& picture) {
    if (picture.width <= 0 || picture.height <= 0) return nullptr;
    // Rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes of pixels and a
    // stride of 16.
    const uint64_t stride = (uint64_t(picture.width) * 3 + 3) & ~uint64_t(3);
    const uint64_t imageSize = stride * uint64_t(picture.height);
    // Header and pixels together must fit in 32 bits, and the source must hold all its unpadded
    // rows, or the copy below would read past its end.
    if (imageSize > UINT32_MAX - 40 || picture.bgr.size() < uint64_t(picture.width) * 3 * picture.height)
        return nullptr;
    // GHND zeroes the block, so the row padding and the header's last eight bytes, not written
    // below, are 0.
    HGLOBAL block = GlobalAlloc(GHND, SIZE_T(40 + imageSize));
    if (!block) return nullptr;
    auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
    const auto put = [bytes](size_t offset, auto value) { std::memcpy(bytes + offset, &value, sizeof value); };
    put(0, uint32_t(40));
    put(4, int32_t(picture.width));
    put(8, int32_t(picture.height));
    put(12, uint16_t(1));
    put(14, uint16_t(24));
    put(16, uint32_t(0));  // BI_RGB
    put(20, uint32_t(imageSize));
    // 96 dots per inch.
    put(24, int32_t(3780));
    put(28, int32_t(3780));
    const size_t row = size_t(picture.width) * 3;
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(bytes + 40 + stride * uint64_t(picture.height - 1 - y), picture.bgr.data() + row * y, row);
    GlobalUnlock(block);
    return block;
}

unsigned long KeySymOfVirtualKey(WORD virtualKey) {
    // X key symbols of the Latin letters are their lower-case codes, digits their own.
    if (virtualKey >= 'A' && virtualKey <= 'Z') return virtualKey - 'A' + 'a';
    if (virtualKey >= '0' && virtualKey <= '9') return virtualKey;
    // The function keys run in step in both codes: 0x74 (F5) gives 0xFFC2. Zero, for other keys,
    // makes ValidRecord refuse the hot key.
    if (virtualKey >= 0x70 && virtualKey <= 0x87) return 0xFFBE + (virtualKey - 0x70);  // XK_F1 onwards
    return 0;
}

}  // namespace screencap

int StartScreenCapture(const ScreenCaptureRecord* record) {
    // A bad record is refused before the session is touched, so a capture already running goes on.
    if (!record || !screencap::ValidRecord(*record)) return kCaptureBadRecord;
    return screencap::Session().Start(*record);
}
