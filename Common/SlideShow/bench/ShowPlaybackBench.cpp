// A transition end of the playback (the display built, the order advanced, the display-end timer
// armed and the next texture's entry appended to the slide list, without decoding) beside a bare
// std::vector push and pop of the same entries, in turn in one run: goal under 0.1 ms a step.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "ShowBench.h"
#include "SlideShow/ShowTimers.h"

namespace {

struct Entry {
    std::shared_ptr<int> texture;
    int slot = 1;
    std::wstring header, footer, subHeader;
};

Entry MakeEntry(int item, int slot) {
    return Entry{std::make_shared<int>(item), slot, L"Header text", L"Footer text", L"Sub-header"};
}

// The engine's list upkeep as the GL engine does it, with the texture already made.
class ListEngine : public showbench::QuietEngine {
public:
    explicit ListEngine(int count) {
        for (int i = 0; i < count; ++i) items.push_back(std::make_unique<showbench::TimedItem>());
    }
    std::vector<std::unique_ptr<showbench::TimedItem>> items;
    std::vector<Entry> slides;

    int ItemCount() override { return int(items.size()); }
    CSlideShowItem* Item(int index) override { return items[size_t(index)].get(); }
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
    playback.OnDisplayEnd(playback.ArmedGeneration(PhaseTimer::DisplayEnd));
    int item = 2;
    showbench::InTurn(
        state, [&] { playback.OnTransitionEnd(playback.ArmedGeneration(PhaseTimer::TransitionEnd)); },
        [&] {
            Entry entry = MakeEntry(item, 1);
            peer.erase(peer.begin());
            peer.push_back(std::move(entry));
            benchmark::DoNotOptimize(peer.data());
        },
        [&] {
            item = (item + 1) % 50;
            playback.OnDisplayEnd(playback.ArmedGeneration(PhaseTimer::DisplayEnd));
        },
        "step_us", "vector_us", 1e6);
    playback.CleanUp();
}
BENCHMARK(TransitionEndBesideVectorPushPop)->Unit(benchmark::kMicrosecond)->Iterations(20000)->UseManualTime();

}  // namespace
