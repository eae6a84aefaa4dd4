// Captures on the test's own X server, checked against the pixels the test painted itself and
// against ImageMagick's `import` of the same screen.
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would break its templates.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <unistd.h>

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "CaptureTesting.h"
#include "ScreenCapture/ScreenCapture.h"

namespace fs = std::filesystem;
using namespace capturetesting;

namespace {

// A window of our own at a known place, painted with a pattern no two neighbours share.
class PatternWindow {
public:
    static constexpr int kLeft = 50, kTop = 40, kWidth = 64, kHeight = 48;

    explicit PatternWindow(Display* display) : display_(display) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;  // placed exactly, with no frame, whatever manages windows
        attributes.event_mask = ExposureMask;
        const int screen = DefaultScreen(display);
        window_ = XCreateWindow(display, RootWindow(display, screen), kLeft, kTop, kWidth, kHeight, 0, 24, InputOutput,
                                DefaultVisual(display, screen), CWOverrideRedirect | CWEventMask, &attributes);
        XMapRaised(display, window_);
        XEvent event;
        XWindowEvent(display, window_, ExposureMask, &event);  // mapped and viewable
        Paint();
    }
    ~PatternWindow() {
        XDestroyWindow(display_, window_);
        XSync(display_, False);
    }

    static uint32_t Pixel(int x, int y) { return uint32_t((x * 4) << 16 | (y * 5) << 8 | ((x * 3 + y * 7) & 0xFF)); }

private:
    void Paint() {
        const GC gc = XCreateGC(display_, window_, 0, nullptr);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                XSetForeground(display_, gc, Pixel(x, y));
                XDrawPoint(display_, window_, gc, x, y);
            }
        XFreeGC(display_, gc);
        XSync(display_, False);
    }

    Display* display_;
    Window window_ = 0;
};

class X11CaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LUMVUE_SCREEN_CAPTURE", "x11", 1);
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr) << "the window tests run on an X server";
        screenWidth_ = DisplayWidth(display_, DefaultScreen(display_));
        screenHeight_ = DisplayHeight(display_, DefaultScreen(display_));
        screencap::SetDispatcher(nullptr);
        screencap::SetLibraryDestination(nullptr);
    }
    void TearDown() override {
        screencap::CancelScreenCapture();
        if (display_) XCloseDisplay(display_);
    }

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
    XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, PatternWindow::kLeft + 10,
                 PatternWindow::kTop + 10);
    XSync(display_, False);
    CaptureReceiver receiver;
    const ScreenCaptureRecord record = AtOnce(kCaptureWindowUnderPointer);
    ASSERT_EQ(StartScreenCapture(&record), kCaptureStarted);
    const Picture captured = receiver.Wait();
    ASSERT_EQ(captured.width, PatternWindow::kWidth);
    ASSERT_EQ(captured.height, PatternWindow::kHeight);
    EXPECT_EQ(captured.At(0, 0), PatternWindow::Pixel(0, 0));
    EXPECT_EQ(captured.At(63, 47), PatternWindow::Pixel(63, 47));
}

TEST_F(X11CaptureTest, HotKeyPressedByXdotoolTriggersTheCapture) {
    CaptureReceiver receiver;
    ScreenCaptureRecord record = OnCtrlShiftP();
    ASSERT_EQ(StartScreenCapture(&record), kCaptureStarted);
    ASSERT_TRUE(screencap::WaitUntilTriggerArmed());
    ASSERT_EQ(std::system(XDOTOOL " key ctrl+shift+p"), 0);
    const Picture captured = receiver.Wait();
    EXPECT_EQ(captured.width, screenWidth_);
}

// Another client holding the combination: the capture ends at once with no picture (so that the
// frames come back) and the failure handler hears why.
TEST_F(X11CaptureTest, AHotKeyHeldByAnotherClientIsReported) {
    const KeyCode p = XKeysymToKeycode(display_, XStringToKeysym("p"));
    XGrabKey(display_, p, ControlMask | ShiftMask, DefaultRootWindow(display_), False, GrabModeAsync, GrabModeAsync);
    XSync(display_, False);
    std::promise<int> failure;
    screencap::SetFailureHandler([&](int reason) { failure.set_value(reason); });
    CaptureReceiver receiver;
    ScreenCaptureRecord record = OnCtrlShiftP();
    ASSERT_EQ(StartScreenCapture(&record), kCaptureStarted);
    EXPECT_EQ(receiver.Wait().width, 0);
    EXPECT_EQ(failure.get_future().get(), screencap::kFailureHotKeyTaken);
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
    const int left = cursor->x - cursor->xhot, top = cursor->y - cursor->yhot;
    const int right = left + cursor->width, bottom = top + cursor->height;
    XFree(cursor);

    CaptureReceiver receiver;
    ScreenCaptureRecord record = AtOnce(kCaptureDesktop);
    ASSERT_EQ(StartScreenCapture(&record), kCaptureStarted);
    const Picture without = receiver.Wait();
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
    EXPECT_GT(differing, 0);
}

TEST_F(X11CaptureTest, LibraryDestinationHandsThePictureOnAndCallsFinished) {
    static std::atomic<int> finished{0};
    finished = 0;
    HGLOBAL handed = nullptr;
    std::mutex lock;
    std::condition_variable done;
    screencap::SetLibraryDestination([&](HGLOBAL image) {
        std::lock_guard guard(lock);
        handed = image;
    });
    ScreenCaptureRecord record = AtOnce(kCaptureDesktop);
    record.destination = kDestinationLibrary;
    record.imageCallback = nullptr;
    record.finishedCallback = [] {
        ++finished;
        return 1;
    };
    screencap::SetDispatcher([&](std::function<void()> call) {
        call();
        done.notify_all();
    });
    ASSERT_EQ(StartScreenCapture(&record), kCaptureStarted);
    std::unique_lock guard(lock);
    done.wait(guard, [&] { return finished == 1; });
    ASSERT_NE(handed, nullptr);
    EXPECT_EQ(GlobalSize(handed), 40 + size_t((screenWidth_ * 3 + 3) & ~3) * screenHeight_);
    GlobalFree(handed);
}

TEST_F(X11CaptureTest, RecordsOutOfRangeAreRefused) {
    struct Case {
        const char* what;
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
    EXPECT_EQ(offsetof(ScreenCaptureRecord, trigger), 4u);
    EXPECT_EQ(offsetof(ScreenCaptureRecord, includeCursor), 16u);
    EXPECT_EQ(offsetof(ScreenCaptureRecord, fixedHeight), 32u);
    EXPECT_EQ(offsetof(ScreenCaptureRecord, hotKeyModifiers), 36u);
    EXPECT_EQ(offsetof(ScreenCaptureRecord, hotKeyCode), 38u);
    EXPECT_EQ(offsetof(ScreenCaptureRecord, reserved40), 40u);
    EXPECT_LT(offsetof(ScreenCaptureRecord, mainWindow), offsetof(ScreenCaptureRecord, reserved48));
    EXPECT_LT(offsetof(ScreenCaptureRecord, reserved48), offsetof(ScreenCaptureRecord, imageCallback));
    EXPECT_LT(offsetof(ScreenCaptureRecord, imageCallback), offsetof(ScreenCaptureRecord, finishedCallback));
    EXPECT_EQ(sizeof(ScreenCaptureRecord), offsetof(ScreenCaptureRecord, finishedCallback) + sizeof(void*));
    const ScreenCaptureRecord blank;
    EXPECT_EQ(blank.reserved12 | blank.reserved40 | blank.reserved48, 0);
}
