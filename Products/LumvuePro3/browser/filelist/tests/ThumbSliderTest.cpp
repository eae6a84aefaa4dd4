// The thumbnail-size slider's geometry and mouse rules, and the size control's commit and hover
// timing over timers the test drives.
#include "FileList/ThumbSlider.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace ThumbSliderTest_cpp {
namespace {
namespace {

RECT R(LONG l, LONG t, LONG r, LONG b) {
    RECT x;
    x.left = l, x.top = t, x.right = r, x.bottom = b;
    return x;
}

// The size control's range in a slider of 209 × 15 pixels: 200 usable for the thumb's left edge.
ThumbSliderModel Slider(int position = 100) {
    ThumbSliderModel slider;
    // The range goes in before the position, because SetPos refuses a value outside the range in
    // force.
    slider.SetRange(25, 320);
    slider.SetPos(position);
    // The thumb is 9 pixels wide, so its left edge can travel from 0 to 209 - 9 = 200.
    slider.SetClientSize(209, 15);
    return slider;
}

TEST(ThumbSliderTest, RangeAndPosition) {
    ThumbSliderModel slider = Slider();
    EXPECT_EQ(slider.GetPos(), 100);
    // A value one past either end is refused, not clamped, and the old position stays.
    EXPECT_FALSE(slider.SetPos(321));
    EXPECT_FALSE(slider.SetPos(24));
    EXPECT_EQ(slider.GetPos(), 100);
    slider.SetRange(120, 200);  // pulled to the nearer end
    EXPECT_EQ(slider.GetPos(), 120);
    slider.SetRange(25, 110);
    EXPECT_EQ(slider.GetPos(), 110);
}

TEST(ThumbSliderTest, GeometryInSinglePrecision) {
    ThumbSliderModel slider = Slider();
    // The fraction is dropped, so position 100 has its thumb at 50, while x = 50 reads back as 25
    // + int(73.75) = 98. The round trip can lose a step or two.
    EXPECT_EQ(slider.ThumbLeft(), 50);  // 75 / 295 × 200 = 50.8
    struct Case {
        // An x outside 0 to 200 is clamped first, which is why -3 gives 25 and 500 gives 320.
        int x, position;
    } cases[] = {{-3, 25}, {0, 25}, {1, 26}, {50, 98}, {199, 318}, {200, 320}, {500, 320}};
    for (const Case& c : cases) EXPECT_EQ(slider.PositionFromX(c.x), c.position) << c.x;
    EXPECT_EQ(slider.TrackRect(), R(0, 5, 209, 10));
    EXPECT_EQ(slider.ThumbRect(), R(50, 0, 59, 16));
    slider.SetClientSize(209, 4);  // no higher than the track
    EXPECT_EQ(slider.TrackRect(), R(0, 0, 209, 5));
    ThumbSliderModel single;
    // A range of one value has a span of zero to divide by; the thumb must simply rest at the
    // left.
    single.SetRange(7, 7);
    single.SetClientSize(100, 15);
    EXPECT_EQ(single.ThumbLeft(), 0);
}

TEST(ThumbSliderTest, MouseRules) {
    struct Step {
        enum Kind { kPress, kMove, kRelease } kind;
        int x, y;
        // The notification expected from this step; the cases write 0 where nothing is to be
        // posted.
        int post;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        // A press on the thumb keeps its grab offset: the thumb starts at 50, so a press at 54
        // holds it 4 pixels in, and a move to 104 puts its left edge at 100, position 25 +
        // int(147.5) = 172. A press on the bare track uses x itself. Dragging back to 54 gives 98,
        // not the original 100, so that case still has a change to commit.
        int position;
    } cases[] = {
        {"a track click jumps and commits without a move",
         {{Step::kPress, 150, 7, kSliderTrack}, {Step::kRelease, 150, 7, kSliderEnd}},
         25 + int(150.0f / 200.0f * 295.0f)},
        {"a thumb drag released at the press point",
         {{Step::kPress, 54, 7, 0}, {Step::kRelease, 54, 7, 0}}, 100},
        {"a thumb drag moves live and ends once",
         {{Step::kPress, 54, 7, 0}, {Step::kMove, 104, 7, kSliderTrack}, {Step::kMove, 104, 7, 0},
          {Step::kRelease, 104, 9, kSliderEnd}},
         25 + int(100.0f / 200.0f * 295.0f)},
        {"a drag that comes back still commits its change",
         {{Step::kPress, 54, 7, 0}, {Step::kMove, 90, 7, kSliderTrack}, {Step::kMove, 54, 7, kSliderTrack},
          {Step::kRelease, 54, 7, kSliderEnd}},
         25 + int(50.0f / 200.0f * 295.0f)},
        {"a drag whose last moves never came ends where it was let go",
         {{Step::kPress, 54, 7, 0}, {Step::kMove, 90, 7, kSliderTrack}, {Step::kRelease, 104, 7, kSliderEnd}},
         25 + int(100.0f / 200.0f * 295.0f)},
        {"a press outside the track band", {{Step::kPress, 150, 14, 0}, {Step::kMove, 180, 14, 0},
                                             {Step::kRelease, 180, 14, 0}}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThumbSliderModel slider = Slider();
        for (const Step& s : c.steps) {
            const ThumbSliderModel::Answer a = s.kind == Step::kPress  ? slider.Press(s.x, s.y)
                                               : s.kind == Step::kMove ? slider.Move(s.x, s.y)
                                                                       : slider.Release(s.x, s.y);
            EXPECT_EQ(a.post, s.post) << s.kind << " at " << s.x;
        }
        EXPECT_EQ(slider.GetPos(), c.position);
        // Holds for the ignored press too: it must not leave a drag behind.
        EXPECT_FALSE(slider.IsDragging());
    }
}

TEST(ThumbSliderTest, OneStepPerWheelMessageAndNothingAtTheEnds) {
    ThumbSliderModel slider = Slider(319);
    EXPECT_EQ(slider.Wheel(360).post, kSliderEnd);
    EXPECT_EQ(slider.GetPos(), 320);
    EXPECT_EQ(slider.Wheel(120).post, kSliderNoNotification);
    EXPECT_EQ(slider.Wheel(0).post, kSliderEnd);  // zero counts as down
    EXPECT_EQ(slider.GetPos(), 319);
    slider.SetPos(25);
    EXPECT_EQ(slider.Wheel(-120).post, kSliderNoNotification);
    EXPECT_EQ(slider.GetPos(), 25);
}

// Timers on a clock the test advances; a timer that goes off is handed to the control's rules.
class FakeTimers : public ISliderTimers {
public:
    // Starting a running timer overwrites its due time, so a restart postpones it.
    void Start(int id, int milliseconds) override { due[id] = now + milliseconds; }
    void Stop(int id) override { due.erase(id); }
    // Runs the clock to `until`, firing each timer when it is due (a timer keeps firing until
    // it is stopped, as a window timer does).
    void RunTo(int until, ThumbSizeTiming& timing) {
        for (;;) {
            auto next = due.end();
            // The earliest due timer wins, and a tie goes to the lower ID. The search begins anew
            // after each firing because OnTimer may start or stop timers.
            for (auto it = due.begin(); it != due.end(); ++it)
                if (it->second <= until && (next == due.end() || it->second < next->second)) next = it;
            if (next == due.end()) break;
            now = next->second;
            // The ID is copied and the due time moved on before OnTimer runs: a Stop in there
            // erases this entry and leaves `next` invalid, and a Start must not be overwritten
            // afterwards.
            const int id = next->first;
            next->second = now + 1000000;
            if (timing.OnTimer(id)) commits.push_back(now);
        }
        now = until;
    }
    int now = 0;
    std::map<int, int> due;
    // The clock times at which OnTimer returned true, which asks for a commit.
    std::vector<int> commits;
};

TEST(ThumbSizeTimingTest, ABurstIsCommittedOnceHalfASecondAfterTheLast) {
    FakeTimers timers;
    ThumbSizeTiming timing(timers);
    ThumbSliderModel slider = Slider();
    // Each notification restarts the 500 ms wait: due at 500, then 700, then 900.
    for (int at : {0, 200, 400}) {
        timers.RunTo(at, timing);
        timing.OnSliderNotification(slider.Wheel(120).post);
    }
    timers.RunTo(899, timing);
    EXPECT_TRUE(timers.commits.empty());
    timers.RunTo(5000, timing);
    EXPECT_EQ(timers.commits, std::vector<int>{900});
    EXPECT_EQ(slider.GetPos(), 103);

    // Live moves stop the wait; only the end starts it again.
    timing.OnSliderNotification(kSliderEnd);
    // The end at 5000 would commit at 5500; the live move at 5300 cancels that.
    timers.RunTo(5300, timing);
    timing.OnSliderNotification(kSliderTrack);
    timers.RunTo(9000, timing);
    EXPECT_EQ(timers.commits.size(), 1u);
}

TEST(ThumbSizeTimingTest, TheIconsStepOnceAndNotAtTheEnds) {
    FakeTimers timers;
    ThumbSizeTiming timing(timers);
    ThumbSliderModel slider = Slider(320);
    EXPECT_EQ(timing.Increase(slider, 1), kSliderNoNotification);
    EXPECT_EQ(slider.GetPos(), 320);
    EXPECT_EQ(timing.Decrease(slider, 1), kSliderEnd);
    EXPECT_EQ(slider.GetPos(), 319);
    slider.SetPos(26);
    // Five steps from 26 stop at 25; a shortened step still counts as a change.
    EXPECT_EQ(timing.Decrease(slider, 5), kSliderEnd);
    EXPECT_EQ(slider.GetPos(), 25);
    EXPECT_EQ(timing.Decrease(slider, 1), kSliderNoNotification);
}

TEST(ThumbSizeTimingTest, TheSizeTextGoesASecondAfterTheLastMove) {
    FakeTimers timers;
    ThumbSizeTiming timing(timers);
    EXPECT_TRUE(timing.OnMouseMove());
    timers.RunTo(600, timing);
    // This move returns false yet restarts the wait, so the text goes at 600 + 1000 = 1600.
    EXPECT_FALSE(timing.OnMouseMove());  // already shown: no second redraw
    timers.RunTo(1599, timing);
    EXPECT_TRUE(timing.IsHovering());
    timers.RunTo(1600, timing);
    EXPECT_FALSE(timing.IsHovering());
    // The hover timer goes through OnTimer as well, but must not be taken for a commit.
    EXPECT_TRUE(timers.commits.empty());
}

}  // namespace
}  // namespace
}  // namespace ThumbSliderTest_cpp
