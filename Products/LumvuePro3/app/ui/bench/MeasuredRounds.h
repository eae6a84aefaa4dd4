// The rounds one started program was measured in, handed to Google Benchmark one per iteration
// (the time is manual), and their means for the counters.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

template <class Round>
double MeanOf(const std::vector<Round>& rounds, double Round::*field) {
    double sum = 0;
    for (const Round& r : rounds) sum += r.*field;
    return rounds.empty() ? 0 : sum / double(rounds.size());
}

// Each iteration's time is `milliseconds` of the next round; false (the benchmark skipped with the
// reason) without a display, with `error` or with no round.
template <class Round>
bool ReplayRounds(benchmark::State& state, const std::vector<Round>& rounds, const std::string& error,
                  const std::function<double(const Round&)>& milliseconds) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return false;
    }
    if (!error.empty() || rounds.empty()) {
        state.SkipWithError(error.empty() ? "no round measured" : error.c_str());
        return false;
    }
    size_t step = 0;
    for (auto _ : state) state.SetIterationTime(milliseconds(rounds[step++ % rounds.size()]) / 1000);
    return true;
}
