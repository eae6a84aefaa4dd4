// A whole-desktop capture into a packed DIB beside a bare XGetImage of the root window, on the
// display the run is given (xvfb-run -s "-screen 0 1280x1024x24" for the goal's screen).
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "ScreenCapture/ScreenCapture.h"

namespace {

// A connection held for the whole run: an X server resets when its last client leaves, and a
// benchmark that connects during the reset finds no display.
Display* const g_keeper = XOpenDisplay(nullptr);

void BM_BareXGetImageOfTheRoot(benchmark::State& state) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return state.SkipWithError("no X display");
    const int screen = DefaultScreen(display);
    const unsigned width = unsigned(DisplayWidth(display, screen)), height = unsigned(DisplayHeight(display, screen));
    for (auto _ : state) {
        XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, width, height, AllPlanes, ZPixmap);
        benchmark::DoNotOptimize(image->data);
        XDestroyImage(image);
    }
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height));
    XCloseDisplay(display);
}
BENCHMARK(BM_BareXGetImageOfTheRoot)->Unit(benchmark::kMillisecond);

void BM_DesktopCaptureIntoPackedDib(benchmark::State& state) {
    const auto backend = screencap::OpenX11Backend();
    if (!backend) return state.SkipWithError("no X display");
    ScreenCaptureRecord record;
    record.source = kCaptureDesktop;
    for (auto _ : state) {
        CapturedPicture picture;
        if (!backend->Grab(record, -1, [] {}, picture)) return state.SkipWithError("no picture");
        HGLOBAL dib = screencap::MakePackedDib(picture);
        benchmark::DoNotOptimize(dib);
        GlobalFree(dib);
    }
}
BENCHMARK(BM_DesktopCaptureIntoPackedDib)->Unit(benchmark::kMillisecond);

}  // namespace
