// One presented frame of each transition at 1920 × 1080 between two 1920 × 1080 slides, and the
// Prepare that renders both slides into their client-size textures, beside the render
// benchmark's peer, a plain GL program drawing one textured quad a frame: all in turn, so that a
// busy machine weighs on all alike. Goals: the fade, slide, stretch and spin at most 2.2× the
// peer's frame (two textures drawn); the flips, the cube and the blinds at most 2.5×, the
// pixelate (two mosaics rendered a frame) 5×, the collage 3×; Prepare at most 3× two peer frames.
// Runs on an X server (xvfb-run -a -s "-screen 0 1920x1080x24"), with LIBGL_ALWAYS_SOFTWARE=1;
// the blinds read the build's mask beside the program.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PlainGlPeer.h"
#include "SlideShowUI/SlideTransitions.h"
#include "TwoSlideDevice.h"

namespace {

using namespace render;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1920, kHeight = 1080, kFrames = 40;

// A transition timed, by its counter's name.
struct Timed {
    const char* name;
    std::function<std::unique_ptr<CImageTransition>()> make;
};

// The collage's records: tilted a little, at half the client.
const std::array<CollageQuadrant, 4> kQuadrants{
    CollageQuadrant{0.2f, -0.1f, 0.7f, 0.5f, 0, 0}, CollageQuadrant{-0.2f, 0.1f, 0.7f, 0.5f, 0, 0},
    CollageQuadrant{0.2f, 0.08f, 0.7f, 0.5f, 0, 0}, CollageQuadrant{-0.2f, -0.1f, 0.7f, 0.5f, 0, 0}};

const std::vector<Timed> kSpriteTransitions = {
    {"fade", [] { return std::make_unique<CFadeTransition>(); }},
    {"slide", [] { return std::make_unique<CSlideTransition>(); }},
    {"stretch", [] { return std::make_unique<CStretchTransition>(); }},
    {"spin", [] { return std::make_unique<CRotateSpinTransition>(); }},
};

std::unique_ptr<CImageTransition> Flip(int axis) {
    auto flip = std::make_unique<CFlipTransition>();
    flip->SetAxis(axis);
    return flip;
}

const std::vector<Timed> kSolidMaskAndPixelTransitions = {
    {"flip_up_down", [] { return Flip(1); }},
    {"flip_side_to_side", [] { return Flip(0); }},
    {"cube", [] { return std::make_unique<CCubeTransition>(); }},
    {"blinds", [] { return std::make_unique<CVenetianBlindsTransition>(); }},
    {"pixelate", [] { return std::make_unique<CPixelateTransition>(); }},
    {"collage",
     [] {
         auto collage = std::make_unique<CCollageTransition>(1);
         collage->SetQuadrantTable(kQuadrants.data());
         return collage;
     }},
};

class TransitionFrames {
public:
    explicit TransitionFrames(const std::vector<Timed>& kinds) {
        if (!show_.Ready()) return;
        for (const Timed& kind : kinds) {
            transitions_.push_back(kind.make());
            SetUp(*transitions_.back());
            transitions_.back()->Prepare(show_.Slides(), 0);
            // A quarter of the way: the flip, cube and blinds part turned or revealed, the
            // pixelate's blocks at 16 pixels, the collage's photograph moving in.
            device_.Run([&] { transitions_.back()->Animate(250.0); });
        }
        SetUp(preparing_);
        ready_ = true;
    }
    bool Ready() const { return ready_; }
    size_t Count() const { return transitions_.size(); }
    // Mid-way variables: a long transition time keeps every frame drawing both slides.
    void Frame(size_t kind) {
        device_.Run([&] { transitions_[kind]->Animate(0.001); });
    }
    void Prepare() {
        device_.Run([&] { preparing_.Prepare(show_.Slides(), 0); });
    }

private:
    void SetUp(CImageTransition& t) {
        t.SetDevice(&device_);
        t.SetClientRect(0, 0, kWidth, kHeight);
        t.SetDuration(1000.0);
    }

    showbench::TwoSlideDevice show_{kWidth, kHeight};
    CRenderDevice& device_ = show_.Device();
    std::vector<std::unique_ptr<CImageTransition>> transitions_;
    CFadeTransition preparing_;
    bool ready_ = false;
};

double Seconds(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void TransitionFramesBesidePlainGlQuad(benchmark::State& state, const std::vector<Timed>& kinds) {
    TransitionFrames transitions(kinds);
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
                const double took = Seconds([&] { transitions.Frame(kind); });
                seconds[kind] += took;
                if (kind == 0) iteration += took;
            }
            seconds.back() += Seconds([&] { peer.Frame(); });
        }
        state.SetIterationTime(iteration);
    }
    const double frames = double(state.iterations()) * kFrames;
    for (size_t kind = 0; kind < transitions.Count(); ++kind) {
        state.counters[std::string(kinds[kind].name) + "_ms"] = seconds[kind] * 1000 / frames;
        state.counters[std::string(kinds[kind].name) + "_vs_peer"] = seconds[kind] / seconds.back();
    }
    state.counters["peer_ms"] = seconds.back() * 1000 / frames;
}
BENCHMARK_CAPTURE(TransitionFramesBesidePlainGlQuad, sprites, kSpriteTransitions)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();
BENCHMARK_CAPTURE(TransitionFramesBesidePlainGlQuad, turns_masks_blocks_collage, kSolidMaskAndPixelTransitions)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

// Prepare's two render-to-texture passes (each clear, one slide drawn) beside two peer frames.
void PrepareBesideTwoPlainGlFrames(benchmark::State& state) {
    TransitionFrames transitions({});
    PlainGlFrames peer(kWidth, kHeight);
    if (!transitions.Ready() || !peer.Ready()) {
        state.SkipWithError("no device");
        return;
    }
    double prepare = 0, peers = 0;
    for (auto _ : state) {
        double iteration = 0;
        for (int round = 0; round < kFrames; ++round) {
            const double took = Seconds([&] { transitions.Prepare(); });
            prepare += took;
            iteration += took;
            peers += Seconds([&] {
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
