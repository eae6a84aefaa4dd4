// A still frame of the GL engine at 1280 × 1024 with a slide's three texts (header, sub-header
// and a boxed two-line footer) after the first frame, beside the same frame without texts: the
// cached layouts must keep the texts' cost small. Runs on an X server (xvfb-run -a -s
// "-screen 0 1280x1024x24"), with LIBGL_ALWAYS_SOFTWARE=1.
#include <benchmark/benchmark.h>

#include <chrono>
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

// Frames of one slide at the screen's size, without texts or with three, each laid out by a
// first frame.
class SlideFrames {
public:
    SlideFrames() {
        if (!window_.IsOpen() || FAILED(device_.Create(window_.Native(), kWidth, kHeight))) return;
        for (int i = 0; i < 2; ++i) {
            TextFrame& frame = frames_[i];
            frame.SetDevice(&device_);
            frame.SetClientRect(0, 0, kWidth, kHeight);
            frame.SetTextProperties(Style(1, 0, -32), Style(2, 1, -20), Style(1, 0, -24));
            TextureEntry entry;
            if (i == 1) {
                entry.headerText = L"Harbour at dusk";
                entry.subHeaderText = L"Fishing boats coming home";
                entry.footerText = L"IMG_4711.JPG · 14 March 2026 · f/8 1/250 s ISO 200 · the old town's harbour wall";
            }
            frame.Prepare({entry}, 0);
            Frame(i == 1);
        }
        ready_ = true;
    }
    bool Ready() const { return ready_; }
    void Frame(bool texts) { device_.Run([&] { frames_[texts ? 1 : 0].Animate(0.01); }); }

private:
    CHiddenWindow window_{kWidth, kHeight};
    CRenderDevice device_;
    TextFrame frames_[2];  // without texts, with the three
    bool ready_ = false;
};

void Frames(benchmark::State& state, bool texts) {
    SlideFrames frames;
    if (!frames.Ready()) {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state) frames.Frame(texts);
}

void FrameWithoutTexts(benchmark::State& state) { Frames(state, false); }
void FrameWithThreeTexts(benchmark::State& state) { Frames(state, true); }
// Wall time: the frames run on the device's thread.
BENCHMARK(FrameWithoutTexts)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(FrameWithThreeTexts)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// Both frames in turn, so that a busy machine weighs on both alike: the time is the frame with
// texts, the counters what the texts add (goal: at most 0.5 ms).
void ThreeTextsBesideNone(benchmark::State& state) {
    SlideFrames frames;
    if (!frames.Ready()) {
        state.SkipWithError("no device");
        return;
    }
    using Clock = std::chrono::steady_clock;
    double with = 0, without = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        frames.Frame(true);
        const auto middle = Clock::now();
        frames.Frame(false);
        const auto end = Clock::now();
        const double texts = std::chrono::duration<double>(middle - start).count();
        with += texts;
        without += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(texts);
    }
    const double n = double(state.iterations());
    state.counters["with_ms"] = with * 1000 / n;
    state.counters["without_ms"] = without * 1000 / n;
    state.counters["texts_add_ms"] = (with - without) * 1000 / n;
}
BENCHMARK(ThreeTextsBesideNone)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseManualTime();

}  // namespace
