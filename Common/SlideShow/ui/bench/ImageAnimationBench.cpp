// A still frame of the GL engine at 1280 × 1024 with a slide's three texts (header, sub-header
// and a boxed two-line footer) after the first frame, beside the same frame without texts: the
// cached layouts must keep the texts' cost small. Runs on an X server (xvfb-run -a -s
// "-screen 0 1280x1024x24"), with LIBGL_ALWAYS_SOFTWARE=1.
#include <benchmark/benchmark.h>

#include <cwchar>

#include "Render/HiddenWindow.h"
#include "SlideShowUI/ImageAnimation.h"
#include "../tests/TextFrame.h"

namespace {

using namespace render;

constexpr int kWidth = 1280, kHeight = 1024;

CTextProperties Style(int align, int useBG, int height) {
    CTextProperties style;
    style.font = LOGFONTW{};
    style.font.lfHeight = height;
    wcscpy(style.font.lfFaceName, L"DejaVu Sans");
    style.bgColor = RGB(0, 0, 0);
    style.fontColor = RGB(255, 255, 255);
    style.align = align;
    style.useBG = useBG;
    return style;
}

void Frames(benchmark::State& state, bool texts) {
    const CHiddenWindow window(kWidth, kHeight);
    CRenderDevice device;
    if (!window.IsOpen() || FAILED(device.Create(window.Native(), kWidth, kHeight))) {
        state.SkipWithError("no device");
        return;
    }
    TextFrame frame;
    frame.SetDevice(&device);
    frame.SetClientRect(0, 0, kWidth, kHeight);
    frame.SetTextProperties(Style(1, 0, -32), Style(2, 1, -20), Style(1, 0, -24));
    TextureEntry entry;
    if (texts) {
        entry.headerText = L"Harbour at dusk";
        entry.subHeaderText = L"Fishing boats coming home";
        entry.footerText = L"IMG_4711.JPG · 14 March 2026 · f/8 1/250 s ISO 200 · the old town's harbour wall";
    }
    frame.Prepare({entry}, 0);
    device.Run([&] { frame.Animate(0); });  // the first frame lays the texts out
    for (auto _ : state) device.Run([&] { frame.Animate(0.01); });
}

void FrameWithoutTexts(benchmark::State& state) { Frames(state, false); }
void FrameWithThreeTexts(benchmark::State& state) { Frames(state, true); }
// Wall time: the frames run on the device's thread.
BENCHMARK(FrameWithoutTexts)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(FrameWithThreeTexts)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
