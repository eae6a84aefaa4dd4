// One presented frame of the fade, slide, stretch and spin transitions at 1920 × 1080 between two
// 1920 × 1080 slides, and the Prepare that renders both slides into their client-size textures,
// beside the render benchmark's peer, a plain GL program drawing one textured quad a frame: all
// in turn, so that a busy machine weighs on all alike. Goals: each frame at most 2.2× the peer's
// frame (two textures drawn), Prepare at most 3× two peer frames. Runs on an X server
// (xvfb-run -a -s "-screen 0 1920x1080x24"), with LIBGL_ALWAYS_SOFTWARE=1.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "PlainGlPeer.h"
#include "SlideShowUI/SlideTransitions.h"

namespace {

using namespace render;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1920, kHeight = 1080, kFrames = 40;

class TransitionFrames {
public:
    TransitionFrames() {
        if (!window_.IsOpen() || FAILED(device_.Create(window_.Native(), kWidth, kHeight))) return;
        for (int i = 0; i < 2; ++i) {
            TexturePtr texture = PlainGlPictureTexture(device_, kWidth, kHeight);
            if (!texture) return;
            slides_.push_back(TextureEntry{texture, i + 1, L"", L"", L""});
        }
        transitions_.push_back(std::make_unique<CFadeTransition>());
        transitions_.push_back(std::make_unique<CSlideTransition>());
        transitions_.push_back(std::make_unique<CStretchTransition>());
        transitions_.push_back(std::make_unique<CRotateSpinTransition>());
        for (auto& t : transitions_) {
            SetUp(*t);
            t->Prepare(slides_, 0);
        }
        SetUp(preparing_);
    }
    bool Ready() const { return transitions_.size() == 4; }
    size_t Count() const { return transitions_.size(); }
    // Mid-way variables: a long transition time keeps every frame drawing both slides.
    void Frame(size_t kind) {
        device_.Run([&] { transitions_[kind]->Animate(0.001); });
    }
    void Prepare() {
        device_.Run([&] { preparing_.Prepare(slides_, 0); });
    }

private:
    void SetUp(CImageTransition& t) {
        t.SetDevice(&device_);
        t.SetClientRect(0, 0, kWidth, kHeight);
        t.SetDuration(1000.0);
    }

    CHiddenWindow window_{kWidth, kHeight};
    CRenderDevice device_;
    std::vector<TextureEntry> slides_;
    std::vector<std::unique_ptr<CImageTransition>> transitions_;
    CFadeTransition preparing_;
};

const char* const kNames[] = {"fade_ms", "slide_ms", "stretch_ms", "spin_ms"};
const char* const kRatios[] = {"fade_vs_peer", "slide_vs_peer", "stretch_vs_peer", "spin_vs_peer"};

double Timed(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void TransitionFramesBesidePlainGlQuad(benchmark::State& state) {
    TransitionFrames transitions;
    PlainGlFrames peer(kWidth, kHeight);
    if (!transitions.Ready() || !peer.Ready()) {
        state.SkipWithError("no device");
        return;
    }
    std::vector<double> seconds(transitions.Count() + 1, 0.0);
    for (auto _ : state) {
        double iteration = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            for (size_t kind = 0; kind < transitions.Count(); ++kind) {
                const double took = Timed([&] { transitions.Frame(kind); });
                seconds[kind] += took;
                if (kind == 0) iteration += took;
            }
            seconds.back() += Timed([&] { peer.Frame(); });
        }
        state.SetIterationTime(iteration);
    }
    const double frames = double(state.iterations()) * kFrames;
    for (size_t kind = 0; kind < transitions.Count(); ++kind) {
        state.counters[kNames[kind]] = seconds[kind] * 1000 / frames;
        state.counters[kRatios[kind]] = seconds[kind] / seconds.back();
    }
    state.counters["peer_ms"] = seconds.back() * 1000 / frames;
}
BENCHMARK(TransitionFramesBesidePlainGlQuad)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// Prepare's two render-to-texture passes (each clear, one slide drawn) beside two peer frames.
void PrepareBesideTwoPlainGlFrames(benchmark::State& state) {
    TransitionFrames transitions;
    PlainGlFrames peer(kWidth, kHeight);
    if (!transitions.Ready() || !peer.Ready()) {
        state.SkipWithError("no device");
        return;
    }
    double prepare = 0, peers = 0;
    for (auto _ : state) {
        double iteration = 0;
        for (int round = 0; round < kFrames; ++round) {
            const double took = Timed([&] { transitions.Prepare(); });
            prepare += took;
            iteration += took;
            peers += Timed([&] {
                peer.Frame();
                peer.Frame();
            });
        }
        state.SetIterationTime(iteration);
    }
    const double rounds = double(state.iterations()) * kFrames;
    state.counters["prepare_ms"] = prepare * 1000 / rounds;
    state.counters["two_peer_frames_ms"] = peers * 1000 / rounds;
    state.counters["prepare_vs_two_peer_frames"] = prepare / peers;
}
BENCHMARK(PrepareBesideTwoPlainGlFrames)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace
