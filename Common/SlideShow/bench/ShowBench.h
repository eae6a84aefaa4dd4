// What the playback's benchmarks share: an item with fixed times, an engine base whose media and
// window calls do nothing, and the loop that times a step and its peer in turn.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "SlideShow/ShowPlayback.h"
#include "SlideShow/SlideShowItem.h"

namespace showbench {

class TimedItem : public CSlideShowItem {
public:
    int GetDisplayTime() override { return 3000; }
    int GetTransitionTime() override { return 750; }
    BOOL IsImage() override { return 1; }
    int NextTransition() override { return 0; }
};

class QuietEngine : public IShowEngine {
public:
    int TransitionType(int) override { return 1; }
    void DeleteDisplay() override {}
    void StartTransition(const ShowTransitionSetup& setup) override { benchmark::DoNotOptimize(setup.type); }
    void DeleteTransition() override {}
    bool EndTransition(PanRect&) override { return false; }
    void RenderOneFrame() override {}
    void ArmFrameTick() override {}
    void PostTransitionEnd(uint64_t) override {}
    void SetEndTimer(int) override {}
    void KillEndTimer() override {}
    void ShowPosition(int, int) override {}
    void Close() override {}
};

// Each iteration times `step`, then `peer`, then runs `between` untimed; the counters give both
// in `scale` units and their ratio.
template <class Step, class Peer, class Between>
void InTurn(benchmark::State& state, Step step, Peer peer, Between between, const char* stepName,
            const char* peerName, double scale) {
    using Clock = std::chrono::steady_clock;
    double stepSeconds = 0, peerSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        step();
        const auto middle = Clock::now();
        peer();
        const auto end = Clock::now();
        between();
        const double took = std::chrono::duration<double>(middle - start).count();
        stepSeconds += took;
        peerSeconds += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(took);
    }
    state.counters[stepName] = stepSeconds * scale / double(state.iterations());
    state.counters[peerName] = peerSeconds * scale / double(state.iterations());
    state.counters["ratio"] = stepSeconds / peerSeconds;
}

}  // namespace showbench
