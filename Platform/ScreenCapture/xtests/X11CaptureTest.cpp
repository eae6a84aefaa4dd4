// Captures on the test's own X server, checked against the pixels the test painted itself and
// against ImageMagick's `import` of the same screen.
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would break its templates.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <poll.h>
#include <unistd.h>

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "CaptureTesting.h"
#include "ScreenCapture/ScreenCapture.h"

namespace X11CaptureTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace capturetesting;

namespace {

// A window of our own at a known place, painted with a pattern no two neighbours share. The
// pattern is the window's background, so the server itself repaints what other windows uncover.
class PatternWindow {
public:
    // The size keeps the colours of Pixel within a byte: x * 4 reaches at most 63 * 4 = 252 and y
    // * 5 at most 47 * 5 = 235. A larger window would let one channel spill into the next.
    static constexpr int kLeft = 50, kTop = 40, kWidth = 64, kHeight = 48;

    // Returns only when the pattern is on the screen, so a capture may start right after it. The
    // default visual must have a depth of 24 bits, because the window and its pixmap are created
    // with that depth.
    explicit PatternWindow(Display* display) : display_(display) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;  // placed exactly, with no frame, whatever manages windows
        attributes.event_mask = ExposureMask;
        const int screen = DefaultScreen(display);
        window_ = XCreateWindow(display, RootWindow(display, screen), kLeft, kTop, kWidth, kHeight, 0, 24, InputOutput,
                                DefaultVisual(display, screen), CWOverrideRedirect | CWEventMask, &attributes);
        // Raised, because a window wholly covered by others gets no Expose event and the wait
        // below would not end.
        XMapRaised(display, window_);
        XEvent event;
        XWindowEvent(display, window_, ExposureMask, &event);  // mapped and viewable
        Paint();
    }
    // The window goes while the connection is still open: it is a local of the test body, which
    // ends before TearDown closes the display. The XSync makes sure that the server has removed it
    // before the next step looks at the screen.
    ~PatternWindow() {
        XDestroyWindow(display_, window_);
        if (pattern_) XFreePixmap(display_, pattern_);
        XSync(display_, False);
    }

    // Red grows with x and green with y, so a picture shifted by even one pixel fails the
    // comparison. Pixel(10, 10) is red 40, green 50 and blue 30 + 70 = 100, or 0x283264; at (63,
    // 47) the blue sum 518 wraps to 6.
    static uint32_t Pixel(int x, int y) { return uint32_t((x * 4) << 16 | (y * 5) << 8 | ((x * 3 + y * 7) & 0xFF)); }

private:
    void Paint() {
        // The pixmap is exactly as large as the window, so the background tile covers it once and
        // pixmap coordinates equal window coordinates.
        pattern_ = XCreatePixmap(display_, window_, kWidth, kHeight, 24);
        const GC gc = XCreateGC(display_, pattern_, 0, nullptr);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                XSetForeground(display_, gc, Pixel(x, y));
                XDrawPoint(display_, pattern_, gc, x, y);
            }
        XFreeGC(display_, gc);
        // Setting the background does not change what is already shown; XClearWindow fills the
        // window with it.
        XSetWindowBackgroundPixmap(display_, window_, pattern_);
        XClearWindow(display_, window_);
        // Xlib buffers requests. Without this round trip a capture could read the screen before
        // the pattern is drawn.
        XSync(display_, False);
    }

    Display* display_;
    Window window_ = 0;
    Pixmap pattern_ = 0;
};

class X11CaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Chooses the back end under test, through the same variable that the portal tests set to
        // "portal". It is set before the first call into the library.
        setenv("LUMVUE_SCREEN_CAPTURE", "x11", 1);
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr) << "the window tests run on an X server";
        screenWidth_ = DisplayWidth(display_, DefaultScreen(display_));
        screenHeight_ = DisplayHeight(display_, DefaultScreen(display_));
        // The dispatcher and the library destination belong to the library, not to the fixture, so
        // those an earlier test installed are taken out before this one begins.
        screencap::SetDispatcher(nullptr);
        screencap::SetLibraryDestination(nullptr);
    }
    void TearDown() override {
        // A test that stopped at a failed assertion may leave a capture waiting for a key or a
        // click; it must not reach into the next test.
        screencap::CancelScreenCapture();
        // TearDown also runs when SetUp failed to open the display, and then there is nothing to
        // close.
        if (display_) XCloseDisplay(display_);
    }

    // The smallest record that is accepted for a source without further settings. The file
    // destination needs an image callback, and the receiver's static function serves as one; tests
    // change single fields from here.
    static ScreenCaptureRecord AtOnce(int source) {
        ScreenCaptureRecord record;
        record.source = source;
        record.trigger = kTriggerAtOnce;
        record.destination = kDestinationFile;
        record.imageCallback = &CaptureReceiver::Receive;
        return record;
    }
    // The whole desktop on Ctrl+Shift+P.
    static ScreenCaptureRecord OnCtrlShiftP() {
        ScreenCaptureRecord record = AtOnce(kCaptureDesktop);
        record.trigger = kTriggerHotKey;
        record.hotKeyModifiers = MOD_CONTROL | MOD_SHIFT;
        record.hotKeyCode = 'P';
        return record;
    }

    Display* display_ = nullptr;
    int screenWidth_ = 0, screenHeight_ = 0;
};

// Two independent checks: the painted window proves position and channel order, and ImageMagick's
// grab covers the rest of the screen, whose contents the test does not know.
TEST_F(X11CaptureTest, DesktopCaptureHoldsThePaintedWindowAndMatchesImageMagick) {
    PatternWindow window(display_);
    CaptureReceiver receiver;
    const ScreenCaptureRecord record = AtOnce(kCaptureDesktop);
    ASSERT_EQ(StartScreenCapture(&record), kCaptureStarted);
    const Picture captured = receiver.Wait();
    ASSERT_EQ(captured.width, screenWidth_);
    ASSERT_EQ(captured.height, screenHeight_);
    for (int y = 0; y < PatternWindow::kHeight; ++y)
        for (int x = 0; x < PatternWindow::kWidth; ++x)
            ASSERT_EQ(captured.At(PatternWindow::kLeft + x, PatternWindow::kTop + y), PatternWindow::Pixel(x, y))
                << "at " << x << ", " << y;

    // Nothing moves on this screen between the two grabs, so ImageMagick sees the same pixels.
    const fs::path grab = fs::temp_directory_path() / ("lumvue-import-" + std::to_string(getpid()) + ".ppm");
    // With a depth of 8 the PPM has the maximum 255, the only one ReadPpm takes; it returns an
    // empty picture for others. The process id in the name keeps runs side by side from sharing a
    // file.
    const std::string command = std::string(IMAGEMAGICK_IMPORT) + " -window root -depth 8 " + grab.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Picture imported = ReadPpm(grab);
    fs::remove(grab);
    ASSERT_EQ(imported.width, captured.width);
    ASSERT_EQ(imported.height, captured.height);
    EXPECT_EQ(imported.pixels, captured.pixels);
}

TEST_F(X11CaptureTest, WindowSourcesCaptureTheWindowUnderThePointer) {
    PatternWindow window(display_);
    // Puts the pointer at (60, 50), well inside the window, whose corner is at (50, 40).
    XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, PatternWindow::kLeft + 10,
                 PatternWindow::kTop + 10);
    // The capture is not given this connection, so the warp must have reached the server before it
    // starts.
    XSync(display_, False);
    CaptureReceiver receiver;
    const ScreenCaptureRecord record = AtOnce(kCaptureWindowUnderPointer);
    ASSERT_EQ(StartScreenCapture(&record), kCaptureStarted);
    const Picture captured = receiver.Wait();
    ASSERT_EQ(captured.width, PatternWindow::kWidth);
    ASSERT_EQ(captured.height, PatternWindow::kHeight);
    // The first and the last pixel together show that the picture begins at the window's corner
    // and is not shifted or cut.
    EXPECT_EQ(captured.At(0, 0), PatternWindow::Pixel(0, 0));
    EXPECT_EQ(captured.At(63, 47), PatternWindow::Pixel(63, 47));
}

TEST_F(X11CaptureTest, HotKeyPressedByXdotoolTriggersTheCapture) {
    CaptureReceiver receiver;
    ScreenCaptureRecord record = OnCtrlShiftP();
    ASSERT_EQ(StartScreenCapture(&record), kCaptureStarted);
    // A key pressed before the trigger is armed would be missed, and receiver.Wait() has no time
    // limit.
    ASSERT_TRUE(screencap::WaitUntilTriggerArmed());
    ASSERT_EQ(std::system(XDOTOOL " key ctrl+shift+p"), 0);
    const Picture captured = receiver.Wait();
    EXPECT_EQ(captured.width, screenWidth_);
}

// Another client holding the combination: the capture ends at once with no picture (so that the
// frames come back) and the failure handler hears why.
TEST_F(X11CaptureTest, AHotKeyHeldByAnotherClientIsReported) {
    const KeyCode p = XKeysymToKeycode(display_, XStringToKeysym("p"));
    // The grab plays the other client: it is made on the test's own connection, and X lets just
    // one client hold a key combination on a window. The XSync completes it before the capture
    // asks for the same keys.
    XGrabKey(display_, p, ControlMask | ShiftMask, DefaultRootWindow(display_), False, GrabModeAsync, GrabModeAsync);
    XSync(display_, False);
    std::promise<int> failure;
    // Installed before the start, since the refusal can be reported as soon as the capture tries
    // the key. The promise takes one value only, so a second report would throw.
    screencap::SetFailureHandler([&](int reason) { failure.set_value(reason); });
    CaptureReceiver receiver;
    ScreenCaptureRecord record = OnCtrlShiftP();
    ASSERT_EQ(StartScreenCapture(&record), kCaptureStarted);
    // The empty picture has width 0: the receiver queues one for a null image, so Wait() returns
    // here too.
    EXPECT_EQ(receiver.Wait().width, 0);
    EXPECT_EQ(failure.get_future().get(), screencap::kFailureHotKeyTaken);
    // The handler refers to the local promise and must not outlive it.
    screencap::SetFailureHandler(nullptr);
    XUngrabKey(display_, p, ControlMask | ShiftMask, DefaultRootWindow(display_));
    XSync(display_, False);
}

TEST_F(X11CaptureTest, CursorChangesTheCaptureOnlyUnderThePointer) {
    const int pointerX = 300, pointerY = 200;
    XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, pointerX, pointerY);
    XSync(display_, False);
    XFixesCursorImage* cursor = XFixesGetCursorImage(display_);
    ASSERT_NE(cursor, nullptr);
    // XFixes gives the position of the hot spot, so the image's corner lies xhot and yhot before
    // it. With the pointer at (300, 200) and a hot spot of (4, 3) it would be at (296, 197).
    const int left = cursor->x - cursor->xhot, top = cursor->y - cursor->yhot;
    // Right and bottom are exclusive, as the test in the loop below uses them.
    const int right = left + cursor->width, bottom = top + cursor->height;
    XFree(cursor);

    CaptureReceiver receiver;
    ScreenCaptureRecord record = AtOnce(kCaptureDesktop);
    ASSERT_EQ(StartScreenCapture(&record), kCaptureStarted);
    const Picture without = receiver.Wait();
    // The same record is used again with one field changed, so the cursor is the only intended
    // difference between the two pictures.
    record.includeCursor = 1;
    ASSERT_EQ(StartScreenCapture(&record), kCaptureStarted);
    const Picture with = receiver.Wait();

    ASSERT_EQ(with.pixels.size(), without.pixels.size());
    int differing = 0;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x)
            if (with.At(x, y) != without.At(x, y)) {
                ++differing;
                ASSERT_TRUE(x >= left && x < right && y >= top && y < bottom) << "changed at " << x << ", " << y;
            }
    // Without this a capture that ignores includeCursor would pass, as the loop above would find
    // no change at all.
    EXPECT_GT(differing, 0);
}

TEST_F(X11CaptureTest, LibraryDestinationHandsThePictureOnAndCallsFinished) {
    // Static, because the finished callback is a lambda without captures and can reach only
    // objects that are not automatic. It is reset in case the test is repeated in one process.
    static std::atomic<int> finished{0};
    finished = 0;
    HGLOBAL handed = nullptr;
    std::mutex lock;
    std::condition_variable done;
    // The destination receives the block and the test keeps it, so the test frees it at the end.
    screencap::SetLibraryDestination([&](HGLOBAL image) {
        std::lock_guard guard(lock);
        handed = image;
    });
    ScreenCaptureRecord record = AtOnce(kCaptureDesktop);
    record.destination = kDestinationLibrary;
    // The library destination works without an image callback, unlike the file destination, which
    // RecordsOutOfRangeAreRefused shows to be refused without one.
    record.imageCallback = nullptr;
    record.finishedCallback = [] {
        ++finished;
        return 1;
    };
    // Runs the call on the thread that hands it over, as the test has no event loop to pass it to.
    screencap::SetDispatcher([&](std::function<void()> call) {
        call();
        done.notify_all();
    });
    ASSERT_EQ(StartScreenCapture(&record), kCaptureStarted);
    std::unique_lock guard(lock);
    done.wait(guard, [&] { return finished == 1; });
    ASSERT_NE(handed, nullptr);
    // A packed DIB is the 40-byte header followed by rows of 3 bytes a pixel, padded to a multiple
    // of 4. At a width of 1366 a row has 4098 bytes and takes 4100.
    EXPECT_EQ(GlobalSize(handed), 40 + size_t((screenWidth_ * 3 + 3) & ~3) * screenHeight_);
    GlobalFree(handed);
}

// Runs xdotool with `arguments`; its exit code.
int Xdotool(const std::string& arguments) { return std::system((std::string(XDOTOOL) + " " + arguments).c_str()); }

// Coordinates as xdotool's mousemove takes them: At(60, 50) gives "60 50".
std::string At(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// The part of the painted pattern that a capture of (left, top, width, height) on the screen holds.
Picture PatternPart(int left, int top, int width, int height) {
    // The coordinates are the screen's and are moved into the window's: a part from x = 55 starts
    // with column 5 of the pattern. The rectangle must lie wholly inside the window, as Pixel
    // describes nothing beyond it.
    Picture part{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            part.pixels.push_back(PatternWindow::Pixel(left - PatternWindow::kLeft + x, top - PatternWindow::kTop + y));
    return part;
}

// The sources the user points at: the capture waits until it holds the pointer, then takes what
// the click or the drag (either way round) shows.
TEST_F(X11CaptureTest, PickedSourcesTakeWhatTheUserPointsAt) {
    const int left = PatternWindow::kLeft, top = PatternWindow::kTop;
    struct Case {
        const char* what;
        int source, fixedWidth, fixedHeight;
        std::string pointer;
        int x, y, width, height;  // the expected picture on the screen
    };
    // The drawn sizes are the distance from press to release, without the far edge: from (left +
    // 5, top + 3) to (left + 33, top + 24) is 28 x 21. The move through (left + 30, top + 20)
    // shows that the last position counts. Drawn upwards, the release gives the top left corner.
    const Case cases[] = {
        {"a picked window", kCapturePickedWindow, 0, 0, "mousemove " + At(left + 10, top + 10) + " click 1", left, top,
         PatternWindow::kWidth, PatternWindow::kHeight},
        {"a fixed region at the click", kCaptureFixedRegion, 20, 10, "mousemove " + At(left + 8, top + 6) + " click 1",
         left + 8, top + 6, 20, 10},
        {"a rectangle drawn down to the right", kCaptureDrawnRegion, 0, 0,
         "mousemove " + At(left + 5, top + 3) + " mousedown 1 mousemove " + At(left + 30, top + 20) +
             " mousemove " + At(left + 33, top + 24) + " mouseup 1",
         left + 5, top + 3, 28, 21},
        {"a rectangle drawn up to the left", kCaptureDrawnRegion, 0, 0,
         "mousemove " + At(left + 40, top + 30) + " mousedown 1 mousemove " + At(left + 12, top + 4) + " mouseup 1",
         left + 12, top + 4, 28, 26},
    };
    // One window serves all cases, since a finished pick leaves the screen as it was.
    PatternWindow window(display_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new receiver for each case empties the queue, which is static and shared by all
        // receivers.
        CaptureReceiver receiver;
        ScreenCaptureRecord record = AtOnce(c.source);
        record.fixedWidth = c.fixedWidth, record.fixedHeight = c.fixedHeight;
        ASSERT_EQ(StartScreenCapture(&record), kCaptureStarted);
        // xdotool's clicks go to whoever holds the pointer at that moment, so they are sent only
        // once the pick has it.
        ASSERT_TRUE(screencap::WaitUntilPickReady());
        ASSERT_EQ(Xdotool(c.pointer), 0);
        const Picture captured = receiver.Wait();
        const Picture expected = PatternPart(c.x, c.y, c.width, c.height);
        ASSERT_EQ(captured.width, expected.width);
        ASSERT_EQ(captured.height, expected.height);
        EXPECT_EQ(captured.pixels, expected.pixels);
    }
}

// The windows created on the screen since `display` listened to the root's sub-structure, as
// the server last placed them (their borders in), mapped or not.
struct ScreenWindows {
    struct Placed {
        int x = 0, y = 0, width = 0, height = 0;
        bool mapped = false;
    };
    std::map<Window, Placed> windows;

    // Keeps the table up to date from the events of the root window, which must be fed in the
    // order they arrive. The events name the window in their own field; the general xany.window
    // would be the root.
    void Take(const XEvent& event) {
        if (event.type == CreateNotify) {
            const XCreateWindowEvent& e = event.xcreatewindow;
            // X gives the size without the borders but the position of the outer corner, so both
            // borders are added: 44 wide with borders of 1 counts as 46.
            windows[e.window] = {e.x, e.y, e.width + 2 * e.border_width, e.height + 2 * e.border_width, false};
        } else if (event.type == ConfigureNotify) {
            const XConfigureEvent& e = event.xconfigure;
            // A window older than the listening has no entry yet; the lookup makes one, unmapped
            // until a MapNotify comes.
            Placed& placed = windows[e.window];
            placed.x = e.x, placed.y = e.y;
            placed.width = e.width + 2 * e.border_width, placed.height = e.height + 2 * e.border_width;
        } else if (event.type == MapNotify) {
            windows[event.xmap.window].mapped = true;
        } else if (event.type == UnmapNotify) {
            windows[event.xunmap.window].mapped = false;
        } else if (event.type == DestroyNotify) {
            windows.erase(event.xdestroywindow.window);
        }
    }
    // Needs an exact match in place and size, so a band still on its way to the final rectangle
    // does not count.
    bool MappedAt(int x, int y, int width, int height) const {
        for (const auto& [id, placed] : windows)
            if (placed.mapped && placed.x == x && placed.y == y && placed.width == width && placed.height == height)
                return true;
        return false;
    }
};

// While the rectangle is drawn a band follows the pointer just outside it, a black line in white
// borders; the picture taken at the release holds only what was under the rectangle.
TEST_F(X11CaptureTest, TheDrawnRectanglesBandIsAroundItAndNotInThePicture) {
    PatternWindow window(display_);
    // Selected before the capture starts, so that the creation of the band's windows is not
    // missed.
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
    CaptureReceiver receiver;
    const ScreenCaptureRecord record = AtOnce(kCaptureDrawnRegion);
    ASSERT_EQ(StartScreenCapture(&record), kCaptureStarted);
    ASSERT_TRUE(screencap::WaitUntilPickReady());
    // Over the pattern: from (100, 80) to (60, 48), so 40 x 32 from (60, 48).
    const int x = 60, y = 48, width = 40, height = 32, band = 3;
    // The button stays down after xdotool ends, which keeps the drag, and so the band, alive while
    // it is examined.
    ASSERT_EQ(Xdotool("mousemove 100 80 mousedown 1 mousemove " + At(x, y)), 0);

    ScreenWindows screen;
    // Four windows make the band, here 3 thick: top (57, 45) and bottom (57, 80), both 46 x 3,
    // left (57, 48) and right (100, 48), both 3 x 32. The top and bottom ones reach over the
    // corners.
    const auto bandShown = [&] {
        return screen.MappedAt(x - band, y - band, width + 2 * band, band) &&
               screen.MappedAt(x - band, y + height, width + 2 * band, band) &&
               screen.MappedAt(x - band, y, band, height) && screen.MappedAt(x + width, y, band, height);
    };
    // The server tells of every change of the band; a limit only keeps a broken band from hanging.
    pollfd waiting{ConnectionNumber(display_), POLLIN, 0};
    while (!bandShown()) {
        // Polls only when Xlib's own queue is empty: events already read from the socket would not
        // wake poll. A timeout or an error ends the loop, and the assertion after it reports the
        // band as missing.
        if (!XPending(display_) && poll(&waiting, 1, 30000) <= 0) break;
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            screen.Take(event);
        }
    }
    ASSERT_TRUE(bandShown());
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        std::system((std::string(IMAGEMAGICK_IMPORT) + " -window root -crop 160x120+20+20 '" + dir +
                     "/screen-capture-band.png'").c_str());
    // One column through the top of the band, at x = 60 and so clear of its left end at 57. The
    // three pixels from top to bottom are the white border, the black line and the other border.
    XImage* top = XGetImage(display_, DefaultRootWindow(display_), x, y - band, 1, band, AllPlanes, ZPixmap);
    ASSERT_NE(top, nullptr);
    // The mask drops the top byte of a 32-bit pixel, which carries no colour at this depth.
    EXPECT_EQ(XGetPixel(top, 0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(XGetPixel(top, 0, 1) & 0xFFFFFF, 0u);
    EXPECT_EQ(XGetPixel(top, 0, 2) & 0xFFFFFF, 0xFFFFFFu);
    XDestroyImage(top);

    // The release takes the picture. The band lies over the same pattern, so any trace of it
    // inside the rectangle would break the comparison below.
    ASSERT_EQ(Xdotool("mouseup 1"), 0);
    const Picture captured = receiver.Wait();
    const Picture expected = PatternPart(x, y, width, height);
    ASSERT_EQ(captured.width, width);
    ASSERT_EQ(captured.height, height);
    EXPECT_EQ(captured.pixels, expected.pixels);
    XSelectInput(display_, DefaultRootWindow(display_), NoEventMask);
}

// Escape, another button during the drag, or a press without a drag: no picture (so that the
// frames come back), and the failure handler hears that nothing was taken.
TEST_F(X11CaptureTest, AGivenUpPickBringsNoPicture) {
    struct Case {
        const char* what;
        int source;
        std::string pointer;
    };
    const Case cases[] = {
        {"Escape instead of a click", kCapturePickedWindow, "key Escape"},
        {"Escape during a drag", kCaptureDrawnRegion, "mousemove 100 100 mousedown 1 mousemove 200 150 key Escape"},
        {"the right button during a drag", kCaptureDrawnRegion, "mousemove 100 100 mousedown 1 mousemove 200 150 click 3"},
        {"a press without a drag", kCaptureDrawnRegion, "mousemove 100 100 click 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh for each case, because a promise can be set only once.
        std::promise<int> failure;
        screencap::SetFailureHandler([&](int reason) { failure.set_value(reason); });
        CaptureReceiver receiver;
        const ScreenCaptureRecord record = AtOnce(c.source);
        ASSERT_EQ(StartScreenCapture(&record), kCaptureStarted);
        ASSERT_TRUE(screencap::WaitUntilPickReady());
        ASSERT_EQ(Xdotool(c.pointer), 0);
        EXPECT_EQ(receiver.Wait().width, 0);
        // Waiting for the report before the handler is removed keeps the promise alive for as long
        // as the handler may use it.
        EXPECT_EQ(failure.get_future().get(), screencap::kFailureNothingTaken);
        screencap::SetFailureHandler(nullptr);
        // The button left down by a drag given up comes up for the next case.
        Xdotool("mouseup 1");
    }
}

TEST_F(X11CaptureTest, RecordsOutOfRangeAreRefused) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*change)(ScreenCaptureRecord&);
    };
    const Case cases[] = {
        {"source 8", [](ScreenCaptureRecord& r) { r.source = 8; }},
        {"trigger 3", [](ScreenCaptureRecord& r) { r.trigger = 3; }},
        {"timer of 61 s", [](ScreenCaptureRecord& r) { r.trigger = kTriggerTimer, r.timerDelay = 61; }},
        {"hot key without a key", [](ScreenCaptureRecord& r) { r.trigger = kTriggerHotKey, r.hotKeyCode = 0; }},
        {"save without its callback", [](ScreenCaptureRecord& r) { r.imageCallback = nullptr; }},
        {"fixed region without a size", [](ScreenCaptureRecord& r) { r.source = kCaptureFixedRegion; }},
    };
    for (const Case& c : cases) {
        // Starts from a record that other tests see accepted, so the one change is what causes the
        // refusal. For the fixed region that is the source alone, as AtOnce sets no size.
        ScreenCaptureRecord record = AtOnce(kCaptureDesktop);
        c.change(record);
        EXPECT_EQ(StartScreenCapture(&record), kCaptureBadRecord) << c.what;
    }
    EXPECT_EQ(StartScreenCapture(nullptr), kCaptureBadRecord);
}

}  // namespace

// The record keeps the field order of the capture library's; its pointers make it larger than
// the 60 bytes of a 32-bit build, so its size follows this build's pointers.
TEST(ScreenCaptureRecordTest, KeepsItsFieldOrder) {
    // Up to reserved40 the offsets are exact, since no pointer comes before it. From mainWindow on
    // only the order is checked.
    EXPECT_EQ(offsetof(ScreenCaptureRecord, trigger), 4u);
    EXPECT_EQ(offsetof(ScreenCaptureRecord, includeCursor), 16u);
    EXPECT_EQ(offsetof(ScreenCaptureRecord, fixedHeight), 32u);
    EXPECT_EQ(offsetof(ScreenCaptureRecord, hotKeyModifiers), 36u);
    EXPECT_EQ(offsetof(ScreenCaptureRecord, hotKeyCode), 38u);
    EXPECT_EQ(offsetof(ScreenCaptureRecord, reserved40), 40u);
    EXPECT_LT(offsetof(ScreenCaptureRecord, mainWindow), offsetof(ScreenCaptureRecord, reserved48));
    EXPECT_LT(offsetof(ScreenCaptureRecord, reserved48), offsetof(ScreenCaptureRecord, imageCallback));
    EXPECT_LT(offsetof(ScreenCaptureRecord, imageCallback), offsetof(ScreenCaptureRecord, finishedCallback));
    // The finished callback is the last field and no padding follows it.
    EXPECT_EQ(sizeof(ScreenCaptureRecord), offsetof(ScreenCaptureRecord, finishedCallback) + sizeof(void*));
    const ScreenCaptureRecord blank;
    // The values are joined by OR, so a single bit set in any of the three fails the check.
    EXPECT_EQ(blank.reserved12 | blank.reserved40 | blank.reserved48, 0);
}

}  // namespace
}  // namespace X11CaptureTest_cpp
