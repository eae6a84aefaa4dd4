// Screen capture of our own: the capture record that the set-up dialog fills, StartScreenCapture
// that waits for the trigger, grabs the picture and hands it back as a packed device-independent
// bitmap in global memory, and the back ends beneath it (Xlib on an X display, the desktop portal
// on Wayland). docs/screen-capture.md says what each source and trigger does here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Win/GlobalMemory.h"
#include "Win/WinTypes.h"

// What to capture.
enum ScreenCaptureSource : int32_t {
    kCaptureDesktop = 0,
    kCaptureActiveWindow = 1,
    kCapturePickedWindow = 2,    // the window a click picks
    kCaptureFixedRegion = 3,     // a region of the fixed size whose top left corner a click places
    kCaptureDrawnRegion = 4,     // a rectangle drawn with the mouse
    kCaptureMonitor = 5,         // the monitor under the pointer
    kCaptureActiveClient = 6,    // the active window without its frame
    kCaptureWindowUnderPointer = 7,
    kCaptureSourceCount = 8
};

// When to capture.
enum ScreenCaptureTrigger : int32_t { kTriggerHotKey = 0, kTriggerTimer = 1, kTriggerAtOnce = 2 };

// Where the picture goes.
enum ScreenCaptureDestination : int32_t { kDestinationLibrary = 0, kDestinationFile = 1, kDestinationEditor = 2 };

// Hot-key modifiers as the record carries them.
inline constexpr WORD MOD_ALT = 1, MOD_CONTROL = 2, MOD_SHIFT = 4;

// The picture callback owns the block it is given (a packed DIB: 40-byte header, 24-bit rows
// bottom-up); the second argument is the destination.
using ScreenCaptureImageCallback = int (*)(HGLOBAL image, int destination);
using ScreenCaptureFinishedCallback = int (*)();

// The capture record in its field order. It holds a window handle and two callbacks, so on this
// build it is larger than the 60 bytes of a 32-bit one. Fields the dialog does not set stay 0.
struct ScreenCaptureRecord {
    int32_t source = 0;
    int32_t trigger = 0;
    int32_t destination = 0;
    int32_t reserved12 = 0;
    int32_t includeCursor = 0;
    int32_t showTips = 0;
    int32_t timerDelay = 0;  // seconds
    int32_t fixedWidth = 0;
    int32_t fixedHeight = 0;
    WORD hotKeyModifiers = 0;  // MOD_ flags
    WORD hotKeyCode = 0;       // virtual-key code
    int32_t reserved40 = 0;
    void* mainWindow = nullptr;  // the window that receives forwarded command lines
    int32_t reserved48 = 0;
    ScreenCaptureImageCallback imageCallback = nullptr;        // destinations 1 and 2
    ScreenCaptureFinishedCallback finishedCallback = nullptr;  // destination 0
};

// Results of StartScreenCapture.
enum ScreenCaptureResult : int {
    kCaptureStarted = 0,
    kCaptureBadRecord = 1,     // a field out of range or a callback missing for its destination
    kCaptureNoBackend = 2,     // neither an X display nor the portal answers
    kCaptureUnsupported = 3,   // the back end cannot do this source or trigger
    kCaptureHotKeyTaken = 4,   // another client holds the key combination
};

// The pixels of one capture, top row first, 3 bytes per pixel in blue, green, red order.
struct CapturedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgr;
};

namespace screencap {

// A back end: grabs pictures and waits for hot keys. Every call runs on the capture's own thread.
class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* Name() const = 0;
    virtual bool Supports(int source) const = 0;
    virtual bool HasHotKeys() const = 0;
    // Blocks until the key combination is pressed (true) or `cancelled` becomes readable (false);
    // `armed` runs once the key is held for us. `taken` is set when another client holds it.
    virtual bool WaitForHotKey(WORD modifiers, WORD virtualKey, int cancelled, const std::function<void()>& armed,
                               bool& taken) = 0;
    // The picture of the record's source; false when there is nothing to capture or it was cancelled.
    // A source that the user picks with the pointer (a click or a drawn rectangle) calls `picking`
    // once the pointer is held for the pick.
    virtual bool Grab(const ScreenCaptureRecord& record, int cancelled, const std::function<void()>& picking,
                      CapturedPicture& picture) = 0;
};

// The back end this session can use: the one that LUMVUE_SCREEN_CAPTURE names ("x11" or
// "portal"), else the portal under Wayland and Xlib where an X display opens. Null for none.
std::unique_ptr<Backend> OpenBackend();
std::unique_ptr<Backend> OpenX11Backend(const char* display = nullptr);
std::unique_ptr<Backend> OpenPortalBackend();

// Whether a capture back end answers, and what it offers; what the dialog enables follows these.
bool IsAvailable();
bool SupportsSource(int source);
bool SupportsHotKey();

// Runs `call` on the user-interface thread. Without one installed, callbacks run on the capture
// thread itself; the windows install wxTheApp->CallAfter.
void SetDispatcher(std::function<void(std::function<void()>)> dispatcher);
// What destination 0 does with a picture (the windows put it on the clipboard). The block is the
// handler's. Without one the picture is freed.
void SetLibraryDestination(std::function<void(HGLOBAL)> handler);

// Why a capture that had started ends without a picture.
enum CaptureFailure : int {
    kFailureHotKeyTaken = 1,   // another client grabbed the key combination first
    kFailureNothingTaken = 2,  // the pick was cancelled (the portal's dialog) or the grab failed
};
// What the user is told of such an ending: it runs through the dispatcher after the record's own
// callbacks have brought the frames back. Without one nothing is told. A capture stopped by
// CancelScreenCapture is no failure.
void SetFailureHandler(std::function<void(int failure)> handler);

// The tip window of a record with its show-tips flag set: shown (true) once the trigger is armed
// and hidden (false) before the picture is taken or when the capture ends without one. Both run
// through the dispatcher; the grab waits until the hiding has run, so that the tip is never in
// the picture.
void SetTipsHandler(std::function<void(bool show)> handler);

// The pick of a source that waits for the pointer (a window or a corner picked by a click, a
// rectangle drawn with the mouse): runs through the dispatcher once the back end holds the pointer
// for it, so that what the user does next goes to the pick. The portal makes its picks in a
// dialog of its own and tells nothing.
void SetPickHandler(std::function<void()> handler);

// Stops a capture that is waiting for its trigger; nothing is called back for it.
void CancelScreenCapture();
// Whether a capture is waiting for its trigger or running.
bool IsScreenCaptureRunning();
// Waits until the running capture's trigger is armed (its hot key held, its timer started) and
// answers true, or false when no capture is running any more.
bool WaitUntilTriggerArmed();
// Waits until the running capture holds the pointer for the user's pick and answers true, or
// false when no capture is running any more.
bool WaitUntilPickReady();

// A packed DIB of the picture (40-byte header, 24-bit rows bottom-up, each padded to 4 bytes);
// null when the block cannot be had.
HGLOBAL MakePackedDib(const CapturedPicture& picture);

// Windows virtual-key codes of letters, digits and F1 to F24 as X key symbols; 0 for others.
unsigned long KeySymOfVirtualKey(WORD virtualKey);

}  // namespace screencap

// Copies the record, waits for its trigger on a thread of its own and calls back through the
// dispatcher. A capture that is still waiting is cancelled first.
int StartScreenCapture(const ScreenCaptureRecord* record);
