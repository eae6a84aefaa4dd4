// The slide show's playback over a fake engine and a clock the tests step: the play order, the
// jumps, the phase timers' due times, pause and resume, stale timer callbacks, the end of the
// order, the pan-and-zoom rectangles and the quadrant reseed; and the timer service itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "SlideShow/ShowPlayback.h"
#include "SlideShow/ShowTimers.h"
#include "SlideShow/SlideShowItem.h"
#include "Win/CrtRandom.h"

namespace ShowPlaybackTest_cpp {
namespace {

// A show item whose times and transition are fixed when it is made. A transition index of −1
// stands for no transition, because FakeEngine::TransitionType turns any negative index into type
// 0.
class FakeItem : public CSlideShowItem {
public:
    FakeItem(int display, int transition, int transitionIndex) :
        display_(display), transition_(transition), index_(transitionIndex) {}
    int GetDisplayTime() override { return display_; }
    int GetTransitionTime() override { return transition_; }
    BOOL IsImage() override { return 1; }
    int GetTransition() override { return index_; }
    // The same index comes back on every call, so an item keeps its transition however often the
    // show returns to it.
    int NextTransition() override { return index_; }

private:
    int display_, transition_, index_;
};

// Waits for a state another thread brings about; the deadline only ends a hung test.
template <class Condition>
bool WaitFor(Condition condition) {
    // This deadline runs on real time, not on the tests' stepped clock, so it still passes when
    // that clock stands still.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Records what the playback asks of its engine instead of drawing it. Calls come from the test
// thread and from the timer service's thread, so the lists filled during playback are guarded by
// renderLock or postedLock and the plain numbers are atomics.
class FakeEngine : public IShowEngine {
public:
    struct Slide {
        int item, slot;
    };
    std::vector<std::unique_ptr<FakeItem>> items;
    std::mutex renderLock;  // stands for the engine's render lock
    std::vector<Slide> slides;
    std::vector<ShowDisplaySetup> displays;
    std::vector<ShowTransitionSetup> transitions;
    std::mutex postedLock;
    std::deque<uint64_t> posted;
    // An endTimerMs of −1 means that no end timer is set. EndDisplay relies on this when it takes
    // a value of 0 or more as the start of the end screen.
    std::atomic<int> endTimerMs{-1}, closes{0}, frames{0};

    int ItemCount() override { return int(items.size()); }
    // A bad index, negative ones included since the cast makes them huge, throws std::out_of_range
    // instead of reading past the list.
    CSlideShowItem* Item(int index) override { return items.at(size_t(index)).get(); }
    // Index −1 gives type 0, index 0 gives type 1, and so on upward.
    int TransitionType(int index) override { return index < 0 ? 0 : index + 1; }
    // The rectangles expected in PanAndZoomRectangles are worked out from this size, so changing
    // it changes them too.
    void ClientSize(int& width, int& height) override {
        width = 1000;
        height = 800;
    }
    void ClearSlides() override {
        std::scoped_lock lock(renderLock);
        slides.clear();
    }
    // With dropFirst the oldest entry makes room for the new one and the count stays the same; on
    // an empty list it is a plain append.
    void AppendSlide(int item, int slot, bool dropFirst) override {
        std::scoped_lock lock(renderLock);
        if (dropFirst && !slides.empty()) slides.erase(slides.begin());
        slides.push_back({item, slot});
    }
    // The new entry takes over the slot of the one it replaces. On an empty list it is added with
    // slot 1.
    void ReplaceLastSlide(int item) override {
        std::scoped_lock lock(renderLock);
        const int slot = slides.empty() ? 1 : slides.back().slot;
        if (!slides.empty()) slides.pop_back();
        slides.push_back({item, slot});
    }
    // Only the item changes; the slot stays. Of three entries index 1 is changed, while with one
    // or two entries it is index 0. An empty list is left alone.
    void ReplaceSecondToLastSlide(int item) override {
        std::scoped_lock lock(renderLock);
        if (slides.empty()) return;
        slides[slides.size() > 2 ? slides.size() - 2 : 0].item = item;
    }
    // Entries go from the front, so the newest ones remain. A list already at or below the count
    // is not touched.
    void TrimSlides(size_t count, int) override {
        std::scoped_lock lock(renderLock);
        while (slides.size() > count) slides.erase(slides.begin());
    }
    size_t SlideCount() override {
        std::scoped_lock lock(renderLock);
        return slides.size();
    }
    int LastSlot() override {
        std::scoped_lock lock(renderLock);
        return slides.empty() ? 0 : slides.back().slot;
    }
    // SlideCount takes renderLock, and std::mutex can't be locked twice by one thread, so this
    // must not take the lock itself.
    bool SlideHasTexture(size_t entry) override { return entry < SlideCount(); }
    void BuildDisplay(const ShowDisplaySetup& setup) override {
        std::scoped_lock lock(renderLock);
        displays.push_back(setup);
    }
    void DeleteDisplay() override {}
    void StartTransition(const ShowTransitionSetup& setup) override {
        std::scoped_lock lock(renderLock);
        transitions.push_back(setup);
    }
    void DeleteTransition() override {}
    // Returns false and leaves the caller's rectangle as it was.
    bool EndTransition(PanRect&) override { return false; }
    void RenderOneFrame() override { ++frames; }
    void ArmFrameTick() override {}
    // The generation is only queued here. The test takes it out with TakePosted and passes it to
    // OnTransitionEnd on its own thread, as a window's message queue would.
    void PostTransitionEnd(uint64_t generation) override {
        std::scoped_lock lock(postedLock);
        posted.push_back(generation);
    }
    void SetEndTimer(int ms) override { endTimerMs = ms; }
    void KillEndTimer() override { endTimerMs = -1; }
    void ShowPosition(int, int) override {}
    void Close() override { ++closes; }

    size_t TransitionCount() {
        std::scoped_lock lock(renderLock);
        return transitions.size();
    }
    // Returns a copy made under the lock, so the caller can read it while other transitions are
    // added. At least one transition must have been started, since back() on an empty vector is
    // undefined.
    ShowTransitionSetup LastTransition() {
        std::scoped_lock lock(renderLock);
        return transitions.back();
    }
    // Takes the oldest posted generation. When nothing is queued it returns false and leaves the
    // argument unchanged, which lets it serve as a polling condition.
    bool TakePosted(uint64_t& generation) {
        std::scoped_lock lock(postedLock);
        if (posted.empty()) return false;
        generation = posted.front();
        posted.pop_front();
        return true;
    }
};

// The member order matters: timers_ reads now_ and playback_ is built on engine_ and timers_. As
// members are destroyed in reverse, the playback goes first, while the things it was built on
// still exist.
class ShowPlaybackTest : public ::testing::Test {
protected:
    std::atomic<double> now_{1000.0};
    CShowTimerService timers_{[this] { return now_.load(); }};
    FakeEngine engine_;
    std::unique_ptr<CShowPlayback> playback_ = std::make_unique<CShowPlayback>(engine_, timers_);

    // Order entries are numbered from 0, so engine_.items must be empty beforehand. Tests that
    // loop over rows therefore clear it and make a new playback first.
    void AddItems(int count, int display = 3000, int transition = 750, int transitionIndex = 0) {
        for (int i = 0; i < count; ++i) {
            engine_.items.push_back(std::make_unique<FakeItem>(display, transition, transitionIndex));
            playback_->AddToOrder(i);
        }
    }
    // The clock has to move before the wake, or the service thread would compare its due times
    // with the old time. Only the test thread writes now_, so a separate load and store are
    // enough.
    void Step(double ms) {
        now_ = now_ + ms;
        timers_.Wake();
    }
    // The display-end timer runs out and starts the transition on the service thread.
    void EndDisplay() {
        // A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_TRUE(playback_->IsArmed(PhaseTimer::DisplayEnd));
        Step(playback_->ArmedMs(PhaseTimer::DisplayEnd));
        // The callback runs on another thread, so its effect has to be waited for. It shows either
        // as a transition or, when the end screen begins, as an end timer set in the engine.
        ASSERT_TRUE(WaitFor([&] { return playback_->InTransition() || engine_.endTimerMs >= 0; }));
    }
    // The transition-end timer posts; the window thread (here) handles the event.
    void EndTransition() {
        ASSERT_TRUE(playback_->IsArmed(PhaseTimer::TransitionEnd));
        Step(playback_->ArmedMs(PhaseTimer::TransitionEnd));
        uint64_t generation = 0;
        // Waits for the post, not for a change in the playback, because the transition remains in
        // progress until OnTransitionEnd is called with the posted generation.
        ASSERT_TRUE(WaitFor([&] { return engine_.TakePosted(generation); }));
        playback_->OnTransitionEnd(generation);
    }
};

// Repeat is never set here, so the return from item 1 to item 0 rests on the playback's default.
TEST_F(ShowPlaybackTest, TwoItemsForwardWithRepeatAlternate) {
    AddItems(2);
    ASSERT_TRUE(playback_->Start());
    playback_->Play(true);
    std::vector<int> shown{playback_->CurrentItem()};
    for (int i = 0; i < 3; ++i) {
        EndDisplay();
        EndTransition();
        shown.push_back(playback_->CurrentItem());
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 0, 1}));
}

TEST_F(ShowPlaybackTest, WithoutRepeatTheEndScreenFadesAndTheShowCloses) {
    AddItems(2);
    playback_->SetRepeat(false);
    ASSERT_TRUE(playback_->Start());
    playback_->Play(true);
    EndDisplay();
    EndTransition();
    ASSERT_EQ(playback_->CurrentItem(), 1);
    // The end screen is already decided while the last item is still displayed; the next
    // transition then leads to it instead of to an item.
    EXPECT_TRUE(playback_->EndScreen());
    EndDisplay();
    EXPECT_TRUE(engine_.LastTransition().endScreen);
    // The fade lasts the item's transition time of 750 ms and is timed by the engine's end timer,
    // so the TransitionEnd phase timer stays unarmed.
    EXPECT_EQ(engine_.endTimerMs, 750);
    EXPECT_FALSE(playback_->IsArmed(PhaseTimer::TransitionEnd));
    EXPECT_EQ(engine_.closes, 0);
    // The fake only notes the end timer's length and never fires it, so the test makes the call
    // itself.
    playback_->OnEndTimer();
    EXPECT_EQ(engine_.closes, 1);
}

TEST_F(ShowPlaybackTest, OrderBySequence) {
    AddItems(6);
    playback_->SetSequence(1);
    ASSERT_TRUE(playback_->Start());
    EXPECT_EQ(playback_->Order(), (std::vector<int>{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(playback_->CurrentItem(), 5);

    // Shuffled twice from the same seed: the same permutation of the items.
    std::vector<std::vector<int>> shuffled;
    // Equal results need the same starting order as well as the same seed. Without the reset the
    // first run would start from the reversed order and the second from the first run's result.
    for (int run = 0; run < 2; ++run) {
        // The state is shared through a pointer, so copies of the callable continue one sequence
        // instead of each starting over from the seed.
        auto generator = std::make_shared<win::CrtRandomState>(7);
        playback_->SetRandomSource([generator] { return generator->Next(); });
        playback_->SetShuffle(false);  // back to 0..n−1 before each shuffle
        playback_->SetSequence(2);
        ASSERT_TRUE(playback_->Start());
        shuffled.push_back(playback_->Order());
    }
    std::vector<int> sorted = shuffled[0];
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_NE(shuffled[0], (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(shuffled[0], shuffled[1]);
}

// Going back from position 0 stays there without repeat and wraps to the last of the three items,
// 2, with it.
TEST_F(ShowPlaybackTest, PreviousAtTheFirstPosition) {
    struct Row {
        bool repeat;
        int expected;
    };
    for (const Row& row : {Row{false, 0}, Row{true, 2}}) {
        SCOPED_TRACE(row.repeat);
        // The old playback is destroyed by this assignment, before the items it plays are freed.
        playback_ = std::make_unique<CShowPlayback>(engine_, timers_);
        engine_.items.clear();
        AddItems(3, 3000, 750, -1);  // no transitions: the one-image kind switches at once
        playback_->SetRepeat(row.repeat);
        ASSERT_TRUE(playback_->Start());
        playback_->Previous();
        EXPECT_FALSE(playback_->InTransition());
        EXPECT_EQ(playback_->CurrentItem(), row.expected);
    }
}

// With no transition done, one image is shown and position 0 steps back by 1, wrapping to 4 of
// 0..4. After two transitions the position is 2 and two images are shown, so it steps back by 2 to
// 0.
TEST_F(ShowPlaybackTest, PreviousWithTwoImagesStepsBackByTheShownCount) {
    struct Row {
        int transitionsBefore, count, expected;
    };
    for (const Row& row : {Row{0, 1, 4}, Row{2, 2, 0}}) {
        SCOPED_TRACE(row.transitionsBefore);
        playback_ = std::make_unique<CShowPlayback>(engine_, timers_);
        engine_.items.clear();
        AddItems(5);
        playback_->SetDisplayKind(2);
        ASSERT_TRUE(playback_->Start());
        playback_->Play(true);
        for (int i = 0; i < row.transitionsBefore; ++i) {
            EndDisplay();
            EndTransition();
        }
        EXPECT_EQ(playback_->MultiImageCount(), row.count);
        playback_->Previous();
        EXPECT_TRUE(playback_->InTransition());
        // These items have a transition, so the target becomes the current item only once that
        // transition ends.
        EndTransition();
        EXPECT_EQ(playback_->CurrentItem(), row.expected);
    }
}

// The jump comes while 0 → 1 is running. It completes that step at once and starts 1 → 2, so item
// 1 is now the outgoing one and item 2 the next.
TEST_F(ShowPlaybackTest, NextDuringATransitionCutsToTheFollowingOne) {
    AddItems(4);
    ASSERT_TRUE(playback_->Start());
    playback_->Play(true);
    EndDisplay();
    ASSERT_EQ(engine_.LastTransition().item, 0);
    const uint64_t before = playback_->ArmedGeneration(PhaseTimer::TransitionEnd);
    EXPECT_EQ(playback_->Next(), 1);
    EXPECT_TRUE(playback_->InTransition());
    EXPECT_EQ(engine_.LastTransition().item, 1);
    EXPECT_EQ(playback_->NextItem(), 2);
    // A new generation is what separates the new transition's timer from the one it replaced.
    EXPECT_NE(playback_->ArmedGeneration(PhaseTimer::TransitionEnd), before);
    EndTransition();
    EXPECT_EQ(playback_->CurrentItem(), 2);
}

TEST_F(ShowPlaybackTest, AnItemWithoutTransitionSwitchesAtOnceOnNextButWaitsOnTheTimer) {
    AddItems(3, 3000, 750, -1);
    ASSERT_TRUE(playback_->Start());
    playback_->Play(true);
    playback_->Next();
    EXPECT_FALSE(playback_->InTransition());
    EXPECT_EQ(playback_->CurrentItem(), 1);

    // When the display time runs out, the same item does go through a transition phase, of type 0
    // and the usual 750 ms. The current item stays 1 until that phase ends.
    EndDisplay();
    EXPECT_TRUE(playback_->InTransition());
    EXPECT_EQ(engine_.LastTransition().type, 0);
    EXPECT_EQ(playback_->ArmedMs(PhaseTimer::TransitionEnd), 750);
    EXPECT_EQ(playback_->CurrentItem(), 1);
    EndTransition();
    EXPECT_EQ(playback_->CurrentItem(), 2);
}

// Both phases are held between 500 and 1000000 ms. 499 and 501 lie on either side of the lower
// limit: the first is raised to 500, the second kept.
TEST_F(ShowPlaybackTest, PhaseTimersAreHeldToTheirLimits) {
    struct Row {
        int displayMs, armedMs;
    };
    for (const Row& row : {Row{200, 500}, Row{499, 500}, Row{501, 501}, Row{4000000, 1000000}}) {
        SCOPED_TRACE(row.displayMs);
        playback_ = std::make_unique<CShowPlayback>(engine_, timers_);
        engine_.items.clear();
        AddItems(2, row.displayMs, row.displayMs);
        ASSERT_TRUE(playback_->Start());
        playback_->Play(true);
        EXPECT_EQ(playback_->ArmedMs(PhaseTimer::DisplayEnd), row.armedMs);
        EndDisplay();
        EXPECT_EQ(playback_->ArmedMs(PhaseTimer::TransitionEnd), row.armedMs);
    }
}

// After 1500 of 3000 ms the remainder is 1500, and it must survive time spent paused and further
// pauses. If a second pause counted the 700 ms since the first, only 800 would be left.
TEST_F(ShowPlaybackTest, PauseKeepsTheRemainingDisplayTime) {
    struct Row {
        const char* name;
        int pauses;
    };
    for (const Row& row : {Row{"once", 1}, Row{"twice", 2}, Row{"three times", 3}}) {
        SCOPED_TRACE(row.name);
        playback_ = std::make_unique<CShowPlayback>(engine_, timers_);
        engine_.items.clear();
        AddItems(2, 3000);
        ASSERT_TRUE(playback_->Start());
        playback_->Play(true);
        Step(1500);
        for (int i = 0; i < row.pauses; ++i) {
            playback_->Pause(true);
            EXPECT_FALSE(playback_->IsArmed(PhaseTimer::DisplayEnd));
            Step(700);
        }
        EXPECT_EQ(playback_->PlayState(), 1);
        playback_->Play(true);
        EXPECT_EQ(playback_->ArmedMs(PhaseTimer::DisplayEnd), 1500);
        EXPECT_FALSE(playback_->InTransition());
    }
}

TEST_F(ShowPlaybackTest, StaleTimerCallbacksChangeNothing) {
    AddItems(3);
    ASSERT_TRUE(playback_->Start());
    playback_->Play(true);
    const uint64_t displayEnd = playback_->ArmedGeneration(PhaseTimer::DisplayEnd);
    // Makes sure that the calls below pass the number of a real arming.
    ASSERT_NE(displayEnd, 0u);
    playback_->Pause(true);
    playback_->OnDisplayEnd(displayEnd);  // a callback that was already running
    EXPECT_FALSE(playback_->InTransition());
    EXPECT_EQ(engine_.TransitionCount(), 0u);
    // Playing again arms the timer under a new generation, so the old number no longer matches
    // although a display-end timer is armed.
    playback_->Play(true);
    playback_->OnDisplayEnd(displayEnd);  // an older arming than the one now due
    EXPECT_FALSE(playback_->InTransition());

    // The posted transition end of a transition that a jump replaced.
    EndDisplay();
    // EndTransition is not used here because it would handle the event at once; the test needs to
    // hold the posted number back until it is out of date.
    Step(playback_->ArmedMs(PhaseTimer::TransitionEnd));
    uint64_t posted = 0;
    ASSERT_TRUE(WaitFor([&] { return engine_.TakePosted(posted); }));
    // The pause during the transition makes the posted number stale. Handling it afterwards must
    // neither end the transition nor move on from item 0.
    playback_->Pause(true);
    playback_->OnTransitionEnd(posted);
    EXPECT_TRUE(playback_->InTransition());
    EXPECT_EQ(playback_->CurrentItem(), 0);
}

TEST_F(ShowPlaybackTest, ARebuildAfterALostContextStartsTheDisplayOver) {
    AddItems(4, 3000);
    playback_->SetDisplayKind(3);
    ASSERT_TRUE(playback_->Start());
    playback_->Play(true);
    EndDisplay();
    EndTransition();
    EndDisplay();
    ASSERT_EQ(playback_->MultiImageCount(), 2);
    ASSERT_TRUE(playback_->InTransition());
    // Noted before the rebuild, to show that it keeps the place in the order: the outgoing and
    // incoming items become the two slides, in slots 1 and 2.
    const int current = playback_->CurrentItem(), next = playback_->NextItem();
    playback_->Rebuild();
    EXPECT_FALSE(playback_->InTransition());
    EXPECT_EQ(playback_->MultiImageCount(), 1);
    EXPECT_FALSE(playback_->IsArmed(PhaseTimer::TransitionEnd));
    EXPECT_TRUE(playback_->IsArmed(PhaseTimer::DisplayEnd));
    // The display gets its full 3000 ms again, not a remainder.
    EXPECT_EQ(playback_->ArmedMs(PhaseTimer::DisplayEnd), 3000);
    ASSERT_EQ(engine_.slides.size(), 2u);
    EXPECT_EQ(engine_.slides[0].item, current);
    EXPECT_EQ(engine_.slides[0].slot, 1);
    EXPECT_EQ(engine_.slides[1].item, next);
    EXPECT_EQ(engine_.slides[1].slot, 2);
    EXPECT_TRUE(engine_.displays.back().fresh);

    // Paused, the rebuild arms nothing.
    playback_->Pause(true);
    playback_->Rebuild();
    EXPECT_FALSE(playback_->IsArmed(PhaseTimer::DisplayEnd));
}

// Calls OnEndReached directly at position 0 of three items, without playing the order through, so
// each row tests only the decision made there.
TEST_F(ShowPlaybackTest, EndOfTheOrder) {
    struct Row {
        const char* name;
        bool manual, music, musicEnded;
        int mode;
        bool repeat, paused;
        bool endReached, endScreen;
        int nextPosition;
    };
    // With music, mode 1 follows the repeat setting, modes 2 and 3 end the show even with repeat
    // on, mode 3 without an end screen, and mode 4 goes on to position 0 even with repeat off.
    // Being paused suppresses the end screen but not the end itself.
    const Row rows[] = {
        {"manual", true, false, false, 0, false, false, false, false, 0},
        {"music ended, repeat", false, true, true, 1, true, false, false, false, 0},
        {"music ended, no repeat", false, true, true, 1, false, false, true, true, 1},
        {"music ended, no repeat, paused", false, true, true, 1, false, true, true, false, 1},
        {"mode 1, repeat", false, true, false, 1, true, false, false, false, 0},
        {"mode 1, no repeat", false, true, false, 1, false, false, true, true, 1},
        {"mode 2", false, true, false, 2, true, false, true, true, 1},
        {"mode 3", false, true, false, 3, true, false, true, false, 1},
        {"mode 4", false, true, false, 4, false, false, false, false, 0},
        {"no music, repeat", false, false, false, 0, true, false, false, false, 0},
        {"no music, no repeat", false, false, false, 0, false, false, true, true, 0},
        {"no music, no repeat, paused", false, false, false, 0, false, true, true, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        playback_ = std::make_unique<CShowPlayback>(engine_, timers_);
        engine_.items.clear();
        AddItems(3);
        playback_->SetManual(row.manual);
        playback_->SetRepeat(row.repeat);
        playback_->SetMusic(row.music, row.mode);
        ASSERT_TRUE(playback_->Start());
        playback_->SetMusicEnded(row.musicEnded);
        playback_->Play(true);
        if (row.paused) playback_->Pause(true);
        playback_->OnEndReached();
        EXPECT_EQ(playback_->EndReached(), row.endReached);
        EXPECT_EQ(playback_->EndScreen(), row.endScreen);
        EXPECT_EQ(playback_->NextPosition(), row.nextPosition);
    }
}

TEST_F(ShowPlaybackTest, PanAndZoomRectangles) {
    struct Row {
        const char* name;
        int display;
        std::vector<int> draws;  // s1, s0, A left, A top, B left, B top, the swap
        PanRect start, end, current;
    };
    const Row rows[] = {
        // s1 0.95, s0 0.95 − 3 × 0.04; k = 750 / 3000.
        {"short", 3000, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 664, 830}, {0, 0, 760, 950}, {0, 0, 688, 860}},
        // s0 0.95 − 0.8 is raised to 0.6; U = 0.5 swaps; k = 750 / 20000.
        {"long, swapped", 20000, {0, 0, 16384, 16384, 0, 0, 16384}, {0, 0, 760, 950},
         {160, 200, 640, 800}, {6, 7.5f, 755.5f, 944.375f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        playback_ = std::make_unique<CShowPlayback>(engine_, timers_);
        engine_.items.clear();
        AddItems(2, row.display);
        ASSERT_TRUE(playback_->Start());
        // Set up after Start, so that draws made while starting don't use up the list. It is
        // shared through a pointer so that the test sees what the playback's copy of the callable
        // has taken.
        auto draws = std::make_shared<std::deque<int>>(row.draws.begin(), row.draws.end());
        playback_->SetRandomSource([draws] {
            const int value = draws->empty() ? 0 : draws->front();
            if (!draws->empty()) draws->pop_front();
            return value;
        });
        playback_->ComputePanRects(0, false);
        // An empty list shows that all seven draws were used; a missing draw would leave one
        // behind.
        EXPECT_TRUE(draws->empty());
        const auto near = [](const PanRect& a, const PanRect& b) {
            return std::abs(a.top - b.top) < 1e-3 && std::abs(a.left - b.left) < 1e-3 &&
                   std::abs(a.bottom - b.bottom) < 1e-3 && std::abs(a.right - b.right) < 1e-3;
        };
        EXPECT_TRUE(near(playback_->PanStart(), row.start));
        EXPECT_TRUE(near(playback_->PanEnd(), row.end));
        EXPECT_TRUE(near(playback_->PanCurrent(), row.current));
    }
}

TEST_F(ShowPlaybackTest, QuadrantReseedKeepsTheRestingValues) {
    AddItems(2);
    QuadrantTable table{};
    // The 9s differ from every expected result, so a field the reseed skipped would show. Fields 4
    // and 5 are the resting values and must come through unchanged.
    for (auto& record : table) record = {9, 9, 9, 9, 4.5f, 5.5f};
    playback_->SetQuadrantTable(table);
    playback_->SetRandomSource([] { return 16384; });  // U = 0.5 throughout
    playback_->ReseedQuadrants();
    for (const auto& record : playback_->Quadrants()) {
        EXPECT_FLOAT_EQ(record[1], 0.0f);
        EXPECT_FLOAT_EQ(record[0], 0.0f);
        EXPECT_FLOAT_EQ(record[3], 0.625f);
        EXPECT_FLOAT_EQ(record[2], 0.75f);
        EXPECT_FLOAT_EQ(record[4], 4.5f);
        EXPECT_FLOAT_EQ(record[5], 5.5f);
    }
}

TEST(ShowTimerServiceTest, DueTimesOrderAndDeletion) {
    std::atomic<double> now{0.0};
    CShowTimerService timers([&] { return now.load(); });
    std::mutex lock;
    std::vector<int> fired;
    const auto record = [&](int tag) {
        // The tag is captured by value because it is a parameter of the outer lambda and is gone
        // by the time the timer fires.
        return [&, tag] {
            std::scoped_lock guard(lock);
            fired.push_back(tag);
        };
    };
    const auto firedSoFar = [&] {
        std::scoped_lock guard(lock);
        return fired;
    };
    timers.Arm(30, record(3));
    timers.Arm(0, record(1));  // held to the 1 ms minimum
    const uint64_t deleted = timers.Arm(20, record(2));
    const uint64_t last = timers.Arm(4000000, record(4));  // held to the maximum
    // Deleted while the clock is still at 0, before its due time of 20, so tag 2 must never
    // appear.
    timers.Delete(deleted);
    now = 0.5;
    timers.Wake();
    // Tags 1 and 3 are both due by now, at 1 and 30. They fire by due time, although 3 was armed
    // first.
    now = 30;
    timers.Wake();
    ASSERT_TRUE(WaitFor([&] { return firedSoFar().size() == 2; }));
    EXPECT_EQ(firedSoFar(), (std::vector<int>{1, 3}));
    // Armed at 0 and held to 1000000 ms, the last timer is still pending one millisecond before
    // that and fires on it.
    now = 999999;
    timers.Wake();
    EXPECT_TRUE(timers.IsPending(last));
    now = 1000000;
    timers.Wake();
    ASSERT_TRUE(WaitFor([&] { return firedSoFar().size() == 3; }));
    EXPECT_FALSE(timers.IsPending(last));
}

TEST(ShowTimerServiceTest, DeleteAndWaitWaitsForARunningCallback) {
    CShowTimerService timers;
    std::atomic<bool> entered{false}, release{false}, finished{false};
    const uint64_t id = timers.Arm(1, [&] {
        entered = true;
        while (!release) std::this_thread::yield();
        finished = true;
    });
    // The callback must already be running. Deleted any earlier, the timer might simply be
    // cancelled and finished would stay false.
    ASSERT_TRUE(WaitFor([&] { return entered.load(); }));
    // The release has to come from another thread, since this one is blocked in DeleteAndWait
    // until the callback returns. The delay gives that wait time to begin.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release = true;
    });
    timers.DeleteAndWait(id);
    EXPECT_TRUE(finished);  // whatever the schedule, the wait outlasts the callback
    releaser.join();
}

// Jumps, pauses and plays from this thread while the timer service fires the phase timers and a
// render thread takes the render lock; then the clean-up. TSan checks the locks and their order.
TEST(ShowPlaybackThreadsTest, RandomJumpsWhileTimersAndFramesRun) {
    CShowTimerService timers;
    FakeEngine engine;
    std::atomic<bool> stop{false};
    std::thread render([&] {
        while (!stop) {
            std::scoped_lock lock(engine.renderLock);
            volatile size_t entries = engine.slides.size();
            (void)entries;
        }
    });
    {
        // The playback lives in its own block so that it is cleaned up and destroyed while the
        // render thread is still competing for the lock.
        CShowPlayback playback(engine, timers);
        for (int i = 0; i < 5; ++i) {
            // Display times run from 3 to 7 ms, and odd items have no transition, so both the
            // immediate switch and the real transition occur.
            engine.items.push_back(std::make_unique<FakeItem>(3 + i, 2, i % 2 ? -1 : 0));
            playback.AddToOrder(i);
        }
        // Under the usual minimum of 500 ms these short phases would be stretched and the timers
        // would hardly fire during the run.
        playback.SetMinimumPhaseMs(1);
        playback.SetDisplayKind(3);
        ASSERT_TRUE(playback.Start());
        playback.Play(true);
        // The fixed seed repeats the same choice of actions on every run; how the threads
        // interleave still varies.
        std::mt19937 random(387);
        for (int step = 0; step < 200; ++step) {
            uint64_t generation;
            while (engine.TakePosted(generation)) playback.OnTransitionEnd(generation);
            switch (random() % 6) {
            case 0: playback.Next(); break;
            case 1: playback.Previous(); break;
            // Targets run from 0 to 6 while the order has only five positions, so out-of-range
            // jumps are included. The check below requires the position to stay within 0..4 even
            // then.
            case 2: playback.GoTo(int(random() % 7)); break;
            case 3: playback.Pause(random() % 2 == 0); break;
            case 4: playback.Play(true); break;
            default: std::this_thread::sleep_for(std::chrono::milliseconds(1)); break;
            }
            const int position = playback.CurrentPosition();
            EXPECT_TRUE(position >= 0 && position < 5) << position;
        }
        playback.CleanUp();
        // Counted after the clean-up, so that transition ends still queued at that point can be
        // shown to start nothing new.
        const size_t transitions = engine.TransitionCount();
        uint64_t generation;
        while (engine.TakePosted(generation)) playback.OnTransitionEnd(generation);
        EXPECT_EQ(engine.TransitionCount(), transitions);
        EXPECT_FALSE(playback.IsArmed(PhaseTimer::DisplayEnd));
        EXPECT_FALSE(playback.IsArmed(PhaseTimer::TransitionEnd));
    }
    stop = true;
    render.join();
}

}  // namespace
}  // namespace ShowPlaybackTest_cpp
