// How smooth a fade looks: the intervals between the presented frames of a 1920 × 1080 fade
// between two 1920 × 1080 slides, played through its 750 ms as the show's frame tick plays it (each
// frame animated by the time since the one before), beside the render benchmark's peer, a plain GL
// program drawing one textured quad a frame, the same number of frames in turn in one run. Goal:
// the fade's 95th percentile at most 2× the peer's. Runs on an X server (xvfb-run -a -s
// "-screen 0 1920x1080x24"), with LIBGL_ALWAYS_SOFTWARE=1 (llvmpipe).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "PlainGlPeer.h"
#include "SlideShowUI/SlideTransitions.h"
#include "TwoSlideDevice.h"

namespace {

using namespace render;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1920, kHeight = 1080;
constexpr double kFadeSeconds = 0.75;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The 95th percentile of `intervals` (nearest rank).
double Percentile95(std::vector<double> intervals) {
    if (intervals.empty()) return 0;
    std::sort(intervals.begin(), intervals.end());
    const size_t rank = size_t(std::ceil(0.95 * double(intervals.size())));
    return intervals[std::clamp<size_t>(rank, 1, intervals.size()) - 1];
}

// The fade between two slides on a device of the show's size, set up as the engine does.
class FadeOnDevice {
public:
    bool Ready() const { return show_.Ready(); }
    // The fade played from its start to its end; the interval before each presented frame.
    void Play(std::vector<double>& intervals) {
        CFadeTransition fade;
        fade.SetDevice(&show_.Device());
        fade.SetClientRect(0, 0, kWidth, kHeight);
        fade.SetDuration(kFadeSeconds);
        show_.Device().Run([&] { fade.Prepare(show_.Slides(), 0); });
        double played = 0;
        auto last = Clock::now();
        while (played < kFadeSeconds) {
            const double elapsed = SecondsSince(last);
            last = Clock::now();
            show_.Device().Run([&] { fade.Animate(elapsed); });
            const double interval = SecondsSince(last);
            intervals.push_back(interval);
            played += interval;
        }
    }

private:
    showbench::TwoSlideDevice show_{kWidth, kHeight};
};

void FadeFrameIntervalBesidePlainGlQuad(benchmark::State& state) {
    FadeOnDevice fade;
    PlainGlFrames peer(kWidth, kHeight);
    if (!fade.Ready() || !peer.Ready()) {
        state.SkipWithError("no device");
        return;
    }
    std::vector<double> fadeIntervals, peerIntervals;
    for (auto _ : state) {
        const size_t before = fadeIntervals.size();
        const auto start = Clock::now();
        fade.Play(fadeIntervals);
        state.SetIterationTime(SecondsSince(start));
        // As many peer frames as the fade presented, each timed from the one before.
        for (size_t frame = before; frame < fadeIntervals.size(); ++frame) {
            const auto at = Clock::now();
            peer.Frame();
            peerIntervals.push_back(SecondsSince(at));
        }
    }
    const double fade95 = Percentile95(fadeIntervals), peer95 = Percentile95(peerIntervals);
    state.counters["fade_p95_ms"] = fade95 * 1000;
    state.counters["peer_p95_ms"] = peer95 * 1000;
    state.counters["p95_vs_peer"] = peer95 > 0 ? fade95 / peer95 : 0;
    state.counters["fade_frames"] = double(fadeIntervals.size()) / double(state.iterations());
}
BENCHMARK(FadeFrameIntervalBesidePlainGlQuad)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

}  // namespace
