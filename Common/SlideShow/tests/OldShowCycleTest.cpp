// The CPU slide show's cycle over a fake host: a clock the test moves, timers the test fires with
// the generation they were armed with, surfaces that are only numbers, and a render thread whose
// frames are ready when the test says so. Everything runs on the test's thread, as the engine
// runs it on the window's.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "SlideShow/OldShowCycle.h"
#include "SlideShow/SlideShowItem.h"

namespace OldShowCycleTest_cpp {
namespace {

struct Armed {
    int ms = 0;
    uint64_t generation = 0;
};

class FakeHost : public IOldShowHost {
public:
    explicit FakeHost(int items, bool withTransitions = true) {
        for (int i = 0; i < items; ++i) {
            auto item = std::make_unique<COldSlideShowItem>(L"/slides/" + std::to_wstring(i) + L".jpg");
            item->SetDisplayTime(2000);
            item->SetTransitionTime(1000);
            if (withTransitions) item->SetTransition(0);
            this->items.push_back(std::move(item));
        }
    }
    int ItemCount() override { return int(items.size()); }
    CSlideShowItem* Item(int index) override { return items[size_t(index)].get(); }
    void DrawItem(int item, int surface) override { drawn.push_back({item, surface}); }
    void CopySurface(int from, int to) override { copies.push_back({from, to}); }
    void Present(int surface) override { presented.push_back(surface); }
    void RebuildSurfaces() override { ++rebuilds; }
    bool MakeTransform(int index) override { return failingTransforms.count(index) == 0; }
    void ReleaseTransform() override {}
    void StopRendering() override { ++stops; }
    uint64_t StartRendering(int frameCount) override {
        rendered.push_back(frameCount);
        return ++job;
    }
    void DisplayInUse() override { ++inUse; }
    double NowMs() override { return now; }
    void ArmTimer(OldShowTimer timer, int ms, uint64_t generation) override { timers[timer] = {ms, generation}; }
    void KillTimer(OldShowTimer timer) override { timers.erase(timer); }
    void SetWindowTimer(int id, int ms) override { windowTimers[id] = ms; }
    void KillWindowTimer(int id) override { windowTimers.erase(id); }
    void DrawEndScreen() override { ++endScreens; }
    void CloseShow() override { ++closes; }
    void Media(OldShowMedia call) override { media.push_back(call); }
    void BarStop() override { ++barStops; }

    std::vector<std::unique_ptr<COldSlideShowItem>> items;
    std::vector<std::pair<int, int>> drawn, copies;
    std::vector<int> presented, rendered;
    std::set<int> failingTransforms;
    std::map<OldShowTimer, Armed> timers;
    std::map<int, int> windowTimers;
    std::vector<OldShowMedia> media;
    int rebuilds = 0, stops = 0, inUse = 0, endScreens = 0, closes = 0, barStops = 0;
    uint64_t job = 0;
    double now = 0;
};

// The show as the window drives it: the test fires what the host armed.
struct Show {
    explicit Show(int items, bool transitions = true, int longest = 1000000) : host(items, transitions), cycle(host, 1, longest) {
        for (int i = 0; i < items; ++i) cycle.AddToOrder(i);
        cycle.SetFrameCount(3);
    }
    bool Armed(OldShowTimer timer) const { return host.timers.count(timer) != 0; }
    // Fires the timer after its time; false when it was not armed.
    bool Fire(OldShowTimer timer) {
        auto it = host.timers.find(timer);
        if (it == host.timers.end()) return false;
        const ::OldShowCycleTest_cpp::Armed armed = it->second;
        host.timers.erase(it);
        host.now += armed.ms;
        cycle.OnTimer(timer, armed.generation);
        return true;
    }
    void FireWindowTimer(int id) {
        ASSERT_EQ(host.windowTimers.count(id), 1u) << id;
        host.now += host.windowTimers[id];
        cycle.OnWindowTimer(id);
    }
    // Start, the first transition prepared by timer 103, and play.
    void Begin() {
        ASSERT_TRUE(cycle.Start());
        if (host.windowTimers.count(kFirstTransitionTimerId)) FireWindowTimer(kFirstTransitionTimerId);
        cycle.Play(true);
    }
    // One slide's display time, its frames made, and the transition played to its end.
    void OneChange() {
        ASSERT_TRUE(Fire(OldShowTimer::Display));
        cycle.OnFramesReady(host.job);
        int ticks = 0;
        while (Fire(OldShowTimer::Frame)) ASSERT_LT(++ticks, 100);
    }
    FakeHost host;
    COldShowCycle cycle;
};

TEST(OldShowCycle, TwoItemsGoRoundWithRepeat) {
    Show show(2);
    show.Begin();
    std::vector<int> items{show.cycle.CurrentItem()};
    for (int i = 0; i < 3; ++i) {
        show.OneChange();
        items.push_back(show.cycle.CurrentItem());
    }
    EXPECT_EQ(items, (std::vector<int>{0, 1, 0, 1}));
    // Each change shows the three cached frames, then the next slide.
    EXPECT_EQ(std::vector<int>(show.host.presented.end() - 5, show.host.presented.end()),
              (std::vector<int>{0, 1, 2, kNextSurface, kCurrentSurface}));
    EXPECT_FALSE(show.cycle.EndReached());
    EXPECT_EQ(show.host.windowTimers.count(kOldShowEndTimerId), 0u);
}

TEST(OldShowCycle, WithoutRepeatTheEndTimerShowsTheEndScreen) {
    Show show(2);
    show.cycle.SetRepeat(false);
    show.Begin();
    show.OneChange();
    EXPECT_EQ(show.cycle.CurrentItem(), 1);
    EXPECT_TRUE(show.cycle.EndReached());
    ASSERT_EQ(show.host.windowTimers.count(kOldShowEndTimerId), 1u);
    EXPECT_EQ(show.host.windowTimers[kOldShowEndTimerId], COldShowCycle::kEndDelayMs);
    // The last slide's display ends without a change.
    ASSERT_TRUE(show.Fire(OldShowTimer::Display));
    EXPECT_FALSE(show.Armed(OldShowTimer::Frame));
    EXPECT_EQ(show.cycle.CurrentItem(), 1);
    show.FireWindowTimer(kOldShowEndTimerId);
    EXPECT_TRUE(show.cycle.EndScreenShown());
    EXPECT_EQ(show.host.endScreens, 1);
    EXPECT_EQ(show.cycle.PlayState(), 2);
    // Stopped with the first slide next, behind the end screen.
    EXPECT_EQ(show.cycle.NextPosition(), 0);
    EXPECT_FALSE(show.cycle.InTransition());
}

TEST(OldShowCycle, NextDuringATransitionCompletesAsACut) {
    Show show(3);
    show.host.items[1]->SetTransitions({}, -1);  // item 1 has no transition
    show.Begin();
    ASSERT_TRUE(show.Fire(OldShowTimer::Display));
    show.cycle.OnFramesReady(show.host.job);
    ASSERT_TRUE(show.Fire(OldShowTimer::Frame));
    ASSERT_TRUE(show.Fire(OldShowTimer::Frame));  // two frames of 0 -> 1 are on screen
    const uint64_t stale = show.host.timers[OldShowTimer::Frame].generation;
    const int stops = show.host.stops;
    ASSERT_TRUE(show.cycle.Next());
    EXPECT_GT(show.host.stops, stops);  // the render thread was idle before the surfaces changed
    // The change under way counts as done; the next is the one after it, as a cut at 50 ms.
    EXPECT_EQ(show.cycle.CurrentItem(), 1);
    EXPECT_EQ(show.cycle.NextItem(), 2);
    ASSERT_TRUE(show.Armed(OldShowTimer::Frame));
    EXPECT_EQ(show.host.timers[OldShowTimer::Frame].ms, COldShowCycle::kCutTickMs);
    // The tick armed before Next does nothing.
    show.cycle.OnTimer(OldShowTimer::Frame, stale);
    EXPECT_EQ(show.cycle.CurrentItem(), 1);
    const size_t presented = show.host.presented.size();
    ASSERT_TRUE(show.Fire(OldShowTimer::Frame));
    EXPECT_EQ(show.host.presented[presented], kNextSurface);
    EXPECT_EQ(show.cycle.CurrentItem(), 2);
    EXPECT_FALSE(show.Armed(OldShowTimer::Frame));
}

TEST(OldShowCycle, PreviousOnTheEndScreenShowsTheLastSlideAgain) {
    Show show(2);
    show.cycle.SetRepeat(false);
    show.Begin();
    show.OneChange();
    ASSERT_EQ(show.cycle.CurrentItem(), 1);
    ASSERT_TRUE(show.cycle.Next());  // past the last slide without repeat
    EXPECT_TRUE(show.cycle.EndScreenShown());
    EXPECT_EQ(show.host.endScreens, 1);
    ASSERT_TRUE(show.cycle.Previous());
    EXPECT_FALSE(show.cycle.EndScreenShown());
    EXPECT_EQ(show.host.drawn.back(), (std::pair<int, int>{1, kNextSurface}));
    ASSERT_TRUE(show.Fire(OldShowTimer::Frame));
    EXPECT_EQ(show.cycle.CurrentItem(), 1);
}

TEST(OldShowCycle, ADisplayLongerThanTheLongestPeriodIsArmedAgainForTheRest) {
    Show show(2, true, 1000);
    show.host.items[0]->SetDisplayTime(2500);
    show.Begin();
    std::vector<int> armed;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(show.Armed(OldShowTimer::Display));
        armed.push_back(show.host.timers[OldShowTimer::Display].ms);
        ASSERT_TRUE(show.Fire(OldShowTimer::Display));
    }
    // 2500 - 1000 - 1000 = 500 left after two longest periods; then the transition waits for
    // its frames.
    EXPECT_EQ(armed, (std::vector<int>{1000, 1000, 500}));
    EXPECT_FALSE(show.Armed(OldShowTimer::Display));
    EXPECT_TRUE(show.cycle.TransitionPending());
}

TEST(OldShowCycle, DisplayTimesAreHeldToTheMinimumAndPeriodsToTheTimerRange) {
    struct Case {
        int displayMs, transitionMs, frames, armedMs, periodMs;
    };
    const Case cases[] = {
        {200, 3000, 10, 500, 300},  // held to 500; 3000 / 10
        {9000, 5, 10, 9000, 1},     // 5 / 10 is below the resolution
        {4000, 750, 3, 4000, 250},
    };
    for (const Case& c : cases) {
        Show show(2);
        show.cycle.SetFrameCount(c.frames);
        show.host.items[0]->SetDisplayTime(c.displayMs);
        show.host.items[0]->SetTransitionTime(c.transitionMs);
        show.Begin();
        EXPECT_EQ(show.host.timers[OldShowTimer::Display].ms, c.armedMs) << c.displayMs;
        EXPECT_EQ(show.host.rendered.back(), c.frames);
        EXPECT_EQ(show.cycle.FramePeriodMs(), c.periodMs) << c.transitionMs;
    }
}

// Pausing 2 s into a 9 s display and resuming shows 7 s more, however often pause is pressed.
TEST(OldShowCycle, PausedTimeCountsOnlyThePlayingTime) {
    Show show(2);
    show.host.items[0]->SetDisplayTime(9000);
    show.Begin();
    const uint64_t stale = show.host.timers[OldShowTimer::Display].generation;
    show.host.now += 2000;
    show.cycle.Pause(true);
    EXPECT_FALSE(show.Armed(OldShowTimer::Display));
    show.host.now += 3000;
    show.cycle.Pause(true);
    // The display tick that was due does nothing while paused.
    show.cycle.OnTimer(OldShowTimer::Display, stale);
    EXPECT_FALSE(show.cycle.TransitionPending());
    show.cycle.Play(true);
    ASSERT_TRUE(show.Armed(OldShowTimer::Display));
    EXPECT_EQ(show.host.timers[OldShowTimer::Display].ms, 7000);
}

TEST(OldShowCycle, AStaleFramesReadyPostIsDropped) {
    Show show(2);
    show.Begin();
    const uint64_t first = show.host.job;
    ASSERT_TRUE(show.cycle.Next());  // a new job replaces the first one
    ASSERT_NE(show.host.job, first);
    show.cycle.OnFramesReady(first);
    EXPECT_FALSE(show.cycle.FramesReady());
    EXPECT_FALSE(show.Armed(OldShowTimer::Frame));
    show.cycle.OnFramesReady(show.host.job);
    EXPECT_TRUE(show.Armed(OldShowTimer::Frame));
}

// The entry's transform cannot be made: no job, and the display's end is a cut.
TEST(OldShowCycle, AChangeWithoutATransformIsACut) {
    Show show(2);
    show.host.failingTransforms.insert(0);
    show.Begin();
    EXPECT_TRUE(show.host.rendered.empty());
    EXPECT_TRUE(show.cycle.FramesReady());
    ASSERT_TRUE(show.Fire(OldShowTimer::Display));
    EXPECT_EQ(show.cycle.CurrentItem(), 1);
    EXPECT_FALSE(show.Armed(OldShowTimer::Frame));
    EXPECT_FALSE(show.cycle.InTransition());
    // And a jump to it completes through the cut's tick.
    ASSERT_TRUE(show.cycle.GoTo(0));
    ASSERT_TRUE(show.Armed(OldShowTimer::Frame));
    EXPECT_EQ(show.host.timers[OldShowTimer::Frame].ms, COldShowCycle::kCutTickMs);
}

TEST(OldShowCycle, StartNeedsTwoItemsAndIndexesOutsideStopThere) {
    Show one(1);
    EXPECT_FALSE(one.cycle.Start());
    EXPECT_EQ(one.host.closes, 1);

    Show show(2);
    show.Begin();
    EXPECT_FALSE(show.cycle.GoTo(-1));
    // At or past the end: the first position.
    ASSERT_TRUE(show.cycle.GoTo(7));
    EXPECT_EQ(show.cycle.NextItem(), 0);
}

TEST(OldShowCycle, TheSizeChangeRebuildsTheSurfacesAtTheNextChange) {
    Show show(2);
    show.Begin();
    show.cycle.OnSize();
    EXPECT_EQ(show.host.rebuilds, 0);
    show.OneChange();
    EXPECT_EQ(show.host.rebuilds, 1);
    EXPECT_EQ(show.host.presented.back(), kCurrentSurface);
}

TEST(OldShowCycle, TheEndOfTheOrderFollowsItsTable) {
    struct Case {
        const char* row;
        bool manual, music, musicEnded;
        int mode;
        bool repeat, playing;
        bool endReached, endSeen, wrapped, endTimer, restartMusic;
    };
    const Case cases[] = {
        {"manual", true, false, false, 0, false, true, false, true, true, false, false},
        {"music ended, repeat", false, true, true, 1, true, true, false, false, true, false, true},
        {"music ended, no repeat", false, true, true, 1, false, true, true, true, false, true, false},
        {"music ended, no repeat, paused", false, true, true, 1, false, false, true, true, false, false, false},
        {"mode 4", false, true, false, 4, false, true, false, true, true, false, false},
        {"mode 1, repeat", false, true, false, 1, true, true, false, false, true, false, false},
        {"mode 1, no repeat", false, true, false, 1, false, true, true, true, false, true, false},
        {"mode 2", false, true, false, 2, true, true, true, true, false, true, false},
        {"mode 0", false, true, false, 0, true, true, true, true, false, false, false},
        {"mode 3", false, true, false, 3, false, true, true, true, false, false, false},
        {"no music, repeat", false, false, false, 0, true, true, false, true, true, false, false},
        {"no music, no repeat", false, false, false, 0, false, true, true, true, true, true, false},
        {"no music, no repeat, stopped", false, false, false, 0, false, false, true, true, true, false, false},
    };
    for (const Case& c : cases) {
        Show show(3);
        show.cycle.SetManual(c.manual);
        show.cycle.SetMusic(c.music, c.mode);
        show.cycle.SetRepeat(c.repeat);
        ASSERT_TRUE(show.cycle.Start());
        show.cycle.SetMusicEnded(c.musicEnded);
        if (c.playing) show.cycle.Play(false);
        ASSERT_TRUE(show.cycle.GoTo(2));  // the next position is 2, the last
        const int before = show.cycle.NextPosition();
        show.cycle.OnEndReached();
        EXPECT_EQ(show.cycle.EndReached(), c.endReached) << c.row;
        EXPECT_EQ(show.cycle.EndSeen(), c.endSeen) << c.row;
        EXPECT_EQ(show.cycle.NextPosition() == 0 && before != 0, c.wrapped) << c.row;
        EXPECT_EQ(show.host.windowTimers.count(kOldShowEndTimerId) == 1, c.endTimer) << c.row;
        EXPECT_EQ(show.cycle.RestartMusic(), c.restartMusic) << c.row;
    }
}

// ---- The graph's completion ----------------------------------------------------------------

enum class After { Nothing, Next, EndScreen, GoToStart };

struct MusicRow {
    int mode;
    bool repeat, atEnd;
    bool musicEnded;
    After after;
};

// The music's end by audio mode: "at end" plays the two slides through, so that the end of the
// order was reached (modes 2 and 3, and 1 without repeat) or only seen (mode 4, and 1 with repeat).
TEST(OldShowCycleGraph, MusicEndByAudioMode) {
    const MusicRow rows[] = {
        {1, true, false, true, After::Nothing},   {1, false, false, true, After::Nothing},
        {1, true, true, true, After::Nothing},    {1, false, true, false, After::EndScreen},
        {2, true, false, true, After::Nothing},   {2, false, false, true, After::Nothing},
        {2, true, true, false, After::Next},      {2, false, true, false, After::EndScreen},
        {3, true, false, true, After::Nothing},   {3, true, true, false, After::Next},
        {3, false, true, false, After::EndScreen}, {4, true, false, true, After::Nothing},
        {4, true, true, false, After::GoToStart}, {4, false, true, false, After::EndScreen},
    };
    for (const MusicRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode << " repeat " << row.repeat << " at end " << row.atEnd);
        Show show(2);
        show.cycle.SetMusic(true, row.mode);
        show.cycle.SetRepeat(row.repeat);
        show.Begin();
        if (row.atEnd) show.OneChange();
        const int position = show.cycle.CurrentPosition();
        show.host.media.clear();
        show.cycle.OnGraphComplete();
        EXPECT_EQ(show.cycle.MusicEnded(), row.musicEnded);
        const bool rewound = std::count(show.host.media.begin(), show.host.media.end(), OldShowMedia::RewindMusic) > 0;
        EXPECT_EQ(rewound, row.mode == 1);
        switch (row.after) {
        case After::Nothing:
            EXPECT_EQ(show.cycle.CurrentPosition(), position);
            EXPECT_EQ(show.host.endScreens, 0);
            break;
        case After::Next:
        case After::GoToStart:
            EXPECT_EQ(show.cycle.CurrentPosition(), 0);
            EXPECT_EQ(show.host.endScreens, 0);
            EXPECT_EQ(show.cycle.RestartMusic(), row.after == After::GoToStart);
            break;
        case After::EndScreen:
            EXPECT_EQ(show.host.barStops, 1);
            EXPECT_EQ(show.host.endScreens, 1);
            EXPECT_TRUE(show.cycle.EndScreenShown());
            break;
        }
        if (row.mode == 1 && row.musicEnded) {
            EXPECT_EQ(show.host.media.back(), OldShowMedia::RunGraph);
        }
    }
}

struct ItemEndRow {
    bool playItemAudio, video, repeat, atLast, playing;
};

// An annotation or a video ended: the graph goes, and a playing show changes slides, or at the end
// of the order goes round or stops on the end screen. A paused show stays where it is.
TEST(OldShowCycleGraph, ItemMediaEndMovesOn) {
    const ItemEndRow rows[] = {
        {true, false, true, false, true},  {true, false, false, false, true}, {true, false, true, true, true},
        {true, false, false, true, true},  {true, false, true, false, false}, {false, true, true, false, true},
        {false, true, false, true, true},  {false, true, true, true, true},   {false, true, true, false, false},
    };
    for (const ItemEndRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "audio " << row.playItemAudio << " video " << row.video << " repeat "
                                        << row.repeat << " last " << row.atLast << " playing " << row.playing);
        Show show(3);
        show.cycle.SetPlayItemAudio(row.playItemAudio);
        show.cycle.SetRepeat(row.repeat);
        // The video is the slide on screen when the event comes: the second, or the last.
        if (row.video) show.host.items[row.atLast ? 2 : 1]->SetIsImage(FALSE);
        show.Begin();
        show.OneChange();
        if (row.atLast) show.OneChange();
        if (row.video) {
            ASSERT_FALSE(show.cycle.ImageOnScreen());
            // A video holds the show: no display timer runs while it plays.
            EXPECT_FALSE(show.Armed(OldShowTimer::Display));
        }
        if (!row.playing) show.cycle.Pause(false);
        if (!row.video) show.cycle.OnFramesReady(show.host.job);
        const int position = show.cycle.CurrentPosition();
        show.host.media.clear();
        show.cycle.OnGraphComplete();
        EXPECT_NE(std::find(show.host.media.begin(), show.host.media.end(), OldShowMedia::ReleaseGraph),
                  show.host.media.end());
        if (!row.playing) {
            EXPECT_EQ(show.cycle.CurrentPosition(), position);
            EXPECT_FALSE(show.cycle.InTransition());
            continue;
        }
        EXPECT_TRUE(show.cycle.ImageOnScreen());
        if (!row.atLast) {
            // The change begins (or waits for its frames, when the video's change is still being made).
            EXPECT_TRUE(show.cycle.InTransition() || show.cycle.TransitionPending());
        } else if (row.repeat) {
            EXPECT_EQ(show.cycle.CurrentPosition(), 0);
            EXPECT_EQ(show.host.endScreens, 0);
        } else {
            EXPECT_EQ(show.host.barStops, 1);
            EXPECT_TRUE(show.cycle.EndScreenShown());
        }
    }
}

}  // namespace
}  // namespace OldShowCycleTest_cpp
