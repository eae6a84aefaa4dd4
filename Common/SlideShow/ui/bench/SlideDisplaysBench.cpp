// One frame of each slide display at 1920 × 1080 (a 1920 × 1080 picture in each place), presented,
// beside the render benchmark's peer, a plain GL program drawing one textured quad: all in turn
// frame by frame, so that a busy machine weighs on all alike. The counters give each a frame and
// the ratios the goals are about: the two-, four-image and collage frames at most 2× the single
// image. Runs on an X server (xvfb-run -a -s "-screen 0 1280x1024x24"), with
// LIBGL_ALWAYS_SOFTWARE=1.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "PlainGlPeer.h"
#include "SlideShowUI/SlideDisplays.h"

namespace {

using namespace render;

constexpr int kWidth = 1920, kHeight = 1080, kFrames = 50;

class DisplayFrames {
public:
    DisplayFrames() {
        if (!window_.IsOpen() || FAILED(device_.Create(window_.Native(), kWidth, kHeight))) return;
        for (int i = 0; i < 4; ++i) {
            TexturePtr texture = PlainGlPictureTexture(device_, kWidth, kHeight);
            if (!texture) return;
            slides_.push_back(TextureEntry{texture, i + 1, L"", L"", L""});
        }
        auto pan = std::make_unique<CPanAndZoomDisplay>();
        pan->SetPanRects(0, 0, kHeight, kWidth, 54, 96, 1026, 1824);
        auto two = std::make_unique<CMultiImageDisplay>();
        two->SetLayout(2);
        two->SetShownCount(2);
        auto four = std::make_unique<CMultiImageDisplay>();
        four->SetLayout(4);
        four->SetShownCount(4);
        auto collage = std::make_unique<CCollageDisplay>();
        collage->SetTileCount(4);
        collage->SetQuadrantTable(quadrants_);
        displays_.push_back(std::make_unique<CDisplayImage>());
        displays_.push_back(std::move(pan));
        displays_.push_back(std::move(two));
        displays_.push_back(std::move(four));
        displays_.push_back(std::move(collage));
        for (auto& display : displays_) {
            display->SetDevice(&device_);
            display->SetClientRect(0, 0, kWidth, kHeight);
            display->SetDuration(4.0);
            display->Prepare(slides_, 0);
        }
    }
    bool Ready() const { return displays_.size() == 5; }
    size_t Count() const { return displays_.size(); }
    void Frame(size_t kind) {
        device_.Run([&] { displays_[kind]->Animate(0.01); });
    }

private:
    CHiddenWindow window_{kWidth, kHeight};
    CRenderDevice device_;
    std::vector<TextureEntry> slides_;
    CollageQuadrant quadrants_[4] = {{0, -0.2f, 0, 0.6f, 0, 0}, {0, 0.15f, 0, 0.7f, 0, 0}, {0, 0.1f, 0, 0.55f, 0, 0},
                                     {0, -0.25f, 0, 0.65f, 0, 0}};
    std::vector<std::unique_ptr<CImageAnimation>> displays_;
};

const char* const kNames[] = {"single_ms", "pan_ms", "two_ms", "four_ms", "collage_ms"};

void DisplaysBesidePlainGlQuad(benchmark::State& state) {
    DisplayFrames displays;
    PlainGlFrames peer(kWidth, kHeight);
    if (!displays.Ready() || !peer.Ready()) {
        state.SkipWithError("no device");
        return;
    }
    using Clock = std::chrono::steady_clock;
    std::vector<double> seconds(displays.Count() + 1, 0.0);
    for (auto _ : state) {
        double iteration = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            for (size_t kind = 0; kind <= displays.Count(); ++kind) {
                const auto start = Clock::now();
                if (kind < displays.Count())
                    displays.Frame(kind);
                else
                    peer.Frame();
                const double took = std::chrono::duration<double>(Clock::now() - start).count();
                seconds[kind] += took;
                if (kind == 0) iteration += took;
            }
        }
        state.SetIterationTime(iteration);
    }
    const double frames = double(state.iterations()) * kFrames;
    for (size_t kind = 0; kind < displays.Count(); ++kind) state.counters[kNames[kind]] = seconds[kind] * 1000 / frames;
    state.counters["peer_ms"] = seconds.back() * 1000 / frames;
    state.counters["single_vs_peer"] = seconds[0] / seconds.back();
    state.counters["two_vs_single"] = seconds[2] / seconds[0];
    state.counters["four_vs_single"] = seconds[3] / seconds[0];
    state.counters["collage_vs_single"] = seconds[4] / seconds[0];
}
BENCHMARK(DisplaysBesidePlainGlQuad)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace
