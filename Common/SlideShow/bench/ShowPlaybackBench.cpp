// A transition end of the playback (the display built, the order advanced, the display-end timer
// armed and the next texture's entry appended to the slide list, without decoding) beside a bare
// std::vector push and pop of the same entries, in turn in one run: goal under 0.1 ms a step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "SlideShow/ShowPlayback.h"
#include "SlideShow/ShowTimers.h"
#include "SlideShow/SlideShowItem.h"

namespace {

struct Entry {
    std::shared_ptr<int> texture;
    int slot = 1;
    std::wstring header, footer, subHeader;
};

class TimedItem : public CSlideShowItem {
public:
    int GetDisplayTime() override { return 3000; }
    int GetTransitionTime() override { return 750; }
    BOOL IsImage() override { return 1; }
    int NextTransition() override { return 0; }
};

Entry MakeEntry(int item, int slot) {
    return Entry{std::make_shared<int>(item), slot, L"Header text", L"Footer text", L"Sub-header"};
}

// The engine's list upkeep as the GL engine does it, with the texture already made.
class ListEngine : public IShowEngine {
public:
    explicit ListEngine(int count) {
        for (int i = 0; i < count; ++i) items.push_back(std::make_unique<TimedItem>());
    }
    std::vector<std::unique_ptr<TimedItem>> items;
    std::vector<Entry> slides;

    int ItemCount() override { return int(items.size()); }
    CSlideShowItem* Item(int index) override { return items[size_t(index)].get(); }
    int TransitionType(int) override { return 1; }
    void ClientSize(int& width, int& height) override { width = 1280, height = 1024; }
    void ClearSlides() override { slides.clear(); }
    void AppendSlide(int item, int slot, bool dropFirst) override {
        Entry entry = MakeEntry(item, slot);
        if (dropFirst && !slides.empty()) slides.erase(slides.begin());
        slides.push_back(std::move(entry));
    }
    void ReplaceLastSlide(int item) override { slides.back() = MakeEntry(item, slides.back().slot); }
    void ReplaceSecondToLastSlide(int item) override { slides.front() = MakeEntry(item, slides.front().slot); }
    void TrimSlides(size_t count, int) override {
        while (slides.size() > count) slides.erase(slides.begin());
    }
    size_t SlideCount() override { return slides.size(); }
    int LastSlot() override { return slides.empty() ? 0 : slides.back().slot; }
    bool SlideHasTexture(size_t entry) override { return entry < slides.size(); }
    void BuildDisplay(const ShowDisplaySetup& setup) override { benchmark::DoNotOptimize(setup.item); }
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

void TransitionEndBesideVectorPushPop(benchmark::State& state) {
    // A clock that never moves: no timer runs by itself, the benchmark steps the phases.
    CShowTimerService timers([] { return 0.0; });
    ListEngine engine(50);
    CShowPlayback playback(engine, timers);
    for (int i = 0; i < 50; ++i) playback.AddToOrder(i);
    playback.Start();
    playback.Play(true);
    std::vector<Entry> peer{MakeEntry(0, 1), MakeEntry(1, 1)};
    using Clock = std::chrono::steady_clock;
    double stepSeconds = 0, peerSeconds = 0;
    int item = 2;
    for (auto _ : state) {
        playback.OnDisplayEnd(playback.ArmedGeneration(PhaseTimer::DisplayEnd));
        const auto start = Clock::now();
        playback.OnTransitionEnd(playback.ArmedGeneration(PhaseTimer::TransitionEnd));
        const auto middle = Clock::now();
        Entry entry = MakeEntry(item, 1);
        peer.erase(peer.begin());
        peer.push_back(std::move(entry));
        benchmark::DoNotOptimize(peer.data());
        const auto end = Clock::now();
        item = (item + 1) % 50;
        const double step = std::chrono::duration<double>(middle - start).count();
        stepSeconds += step;
        peerSeconds += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(step);
    }
    state.counters["step_us"] = stepSeconds * 1e6 / double(state.iterations());
    state.counters["vector_us"] = peerSeconds * 1e6 / double(state.iterations());
    state.counters["ratio"] = stepSeconds / peerSeconds;
    playback.CleanUp();
}
BENCHMARK(TransitionEndBesideVectorPushPop)->Unit(benchmark::kMicrosecond)->Iterations(20000)->UseManualTime();

}  // namespace
