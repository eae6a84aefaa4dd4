// The sliders' mappings, input rules and lists, headless.
#include "Controls/sliders/BitmapSliderCore.h"
#include "Controls/sliders/FancySliderCore.h"
#include "Controls/sliders/ZoomSliderCore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace SlidersCoreTest_cpp {
namespace {
namespace {

// Builds the horizontal slider that most tests start from. The 11 pixel thumb and the margins give
// the later numbers: pixels run from 2 to width - 2, and the thumb sits at y = 3. The step is 1,
// so no snapping hides a mapping error.
CBitmapSliderCore Horizontal(int min, int max, int width, bool logarithmic = false) {
    CBitmapSliderCore core;
    core.SetRange(min, max);
    core.SetSize(width, 24);
    core.SetThumbSize(11, 24);
    core.SetMargins(2, 3, 2, 0);
    core.SetStepAndScale(1, logarithmic);
    return core;
}

}  // namespace

TEST(BitmapSliderCore, MappingsAreInverseWithinOnePosition) {
    struct Case {
        bool vertical, logarithmic;
        int min, max, size;
    };
    for (const Case& c : {Case{false, false, 0, 100, 170}, Case{false, false, -50, 50, 300},
                          Case{false, true, 0, 40, 400}, Case{false, true, 10, 30, 170}, Case{true, false, 0, 20, 105}}) {
        // The helper sets up a horizontal slider, so orientation, size and thumb are set again
        // afterwards. A vertical case then has its length along y, with a square thumb that is 11
        // pixels in either direction.
        CBitmapSliderCore core = Horizontal(c.min, c.max, c.size, c.logarithmic);
        core.SetVertical(c.vertical);
        core.SetSize(c.vertical ? 40 : c.size, c.vertical ? c.size : 24);
        core.SetThumbSize(11, 11);
        for (int position = c.min; position <= c.max; ++position) {
            const int pixel = core.PositionToPixel(position, false);
            // Pixels are whole numbers, so a round trip through one may lose a position to
            // rounding. More than one would mean that the two directions follow different curves.
            EXPECT_LE(std::abs(core.PixelToPosition(pixel) - position), 1)
                << c.min << ".." << c.max << (c.logarithmic ? " log" : "") << (c.vertical ? " vertical" : "")
                << " at " << position;
        }
    }
}

TEST(BitmapSliderCore, LogarithmicEndsAndGrowth) {
    // With a width of 400 and side margins of 2 the travel is 2..398, and both ends of the range
    // must land exactly there even on the logarithmic curve.
    CBitmapSliderCore core = Horizontal(0, 1000, 400, true);
    EXPECT_EQ(core.PositionToPixel(0, false), 2);
    EXPECT_EQ(core.PositionToPixel(1000, false), 398);
    // The range gives about 2.5 positions per pixel on average (1000 / 396), and the curve is
    // steepest at this end, so the last pixel can't be expected to return exactly 1000.
    EXPECT_NEAR(core.PixelToPosition(398), 1000, 2);
    // Exponential: the left half covers far less than half the range.
    EXPECT_LT(core.PixelToPosition(200), 250);
}

TEST(BitmapSliderCore, SnappingClampingAndEmptyRanges) {
    CBitmapSliderCore core = Horizontal(-100, 100, 202);
    // Without margins all 202 pixels are travel, which keeps the formula below simple. 202 rather
    // than 200 makes the results fractional, so the rounding shows.
    core.SetMargins(0, 0, 0, 0);
    core.SetStepAndScale(5, false);
    // x maps to x / 202 × 200 − 100.
    EXPECT_EQ(core.PixelToPosition(124), 20);  // 22.7 → 22 → 20
    // Both the conversion and the snapping cut towards zero. Rounding down instead would turn -6.9
    // into -7 and then -10, so negative positions would snap differently from positive ones.
    EXPECT_EQ(core.PixelToPosition(94), -5);   // -6.9 → -6 → -5
    core.SetStepAndScale(1, false);
    // The last two rows have a minimum above the maximum. Both 7 and 20 end at 10: in an inverted
    // range the lower limit wins over the upper one, whatever was asked.
    struct { int min, max, asked, expected; } cases[] = {{0, 100, 150, 100}, {0, 100, -3, 0}, {10, 5, 7, 10}, {10, 5, 20, 10}};
    for (auto c : cases) {
        core.SetRange(c.min, c.max);
        core.SetPos(c.asked);
        EXPECT_EQ(core.GetPos(), c.expected) << c.min << ".." << c.max << " asked " << c.asked;
    }
    // No range or no travel: the minimum, never a division by zero.
    for (bool vertical : {false, true})
        for (bool logarithmic : {false, true}) {
            // Range 7..7 and size 0 remove both possible divisors at once. The later range 0..10
            // restores the span but still has no travel, so the two causes are covered separately,
            // in both orientations and on both curves.
            CBitmapSliderCore empty = Horizontal(7, 7, 0, logarithmic);
            empty.SetVertical(vertical);
            empty.SetSize(0, 0);
            EXPECT_EQ(empty.PixelToPosition(50), 7);
            // The pixel is not compared because only the return from the call matters here: with
            // neither a range nor a length there is no meaningful place.
            empty.PositionToPixel(7, true);
            empty.SetRange(0, 10);
            EXPECT_EQ(empty.PixelToPosition(50), 0);
        }
}

TEST(BitmapSliderCore, CaptionFormats) {
    // The caption is built from the label, the value flag and the divisor at the time of the call.
    // The value appears only once it is switched on, and a divisor adds two decimals: 250 / 100
    // becomes 2.50.
    CBitmapSliderCore core = Horizontal(0, 1000, 170);
    core.SetLabel(L"Radius");
    core.SetPos(250);
    EXPECT_EQ(core.Caption(), L"Radius");
    core.SetShowValue(true);
    EXPECT_EQ(core.Caption(), L"Radius = 250");
    core.SetValueDivisor(100);
    EXPECT_EQ(core.Caption(), L"Radius = 2.50");
    // A divisor of 0 must not be divided by. The whole caption becomes empty then, the label
    // included.
    core.SetValueDivisor(0);
    EXPECT_EQ(core.Caption(), L"");
}

TEST(BitmapSliderCore, KeysMoveAndPost) {
    // A page is 20 positions on this 0..100 range, so 50 goes to 70 or 30, while the arrows move
    // by the step of 1. Up and Right both increase the value. An unrelated key returns false and
    // leaves the position alone, so the caller knows there is nothing to post.
    struct { SliderKey key; int expected; bool posts; } cases[] = {
        {SliderKey::PageUp, 70, true}, {SliderKey::PageDown, 30, true}, {SliderKey::End, 100, true},
        {SliderKey::Home, 0, true},    {SliderKey::Up, 51, true},       {SliderKey::Right, 51, true},
        {SliderKey::Left, 49, true},   {SliderKey::Down, 49, true},     {SliderKey::Other, 50, false}};
    for (auto c : cases) {
        CBitmapSliderCore core = Horizontal(0, 100, 170);
        core.SetPos(50);
        EXPECT_EQ(core.Key(c.key), c.posts);
        EXPECT_EQ(core.GetPos(), c.expected);
    }
    // 95 plus a page of 20 would be 115. The return value says that a slider key was pressed, not
    // how far the position moved.
    CBitmapSliderCore core = Horizontal(0, 100, 170);
    core.SetPos(95);
    EXPECT_TRUE(core.Key(SliderKey::PageUp));  // clamped, still reported
    EXPECT_EQ(core.GetPos(), 100);
}

TEST(BitmapSliderCore, DragRules) {
    CBitmapSliderCore core = Horizontal(0, 100, 170);
    // A release always posts, even without a press.
    EXPECT_TRUE(core.Release());
    core.SetPos(50);
    // Taking the press point from the mapping itself puts it on the current position whatever the
    // margins are. Press and Move answer whether the position changed, while IsDragging follows
    // the button alone, which is why a press can return false and still start a drag.
    const int x = core.PositionToPixel(50, false);
    EXPECT_FALSE(core.Press(x, 5));  // on the thumb's own column: nothing moves
    EXPECT_TRUE(core.IsDragging());
    EXPECT_FALSE(core.Move(x, 9));
    EXPECT_TRUE(core.Move(x + 20, 9));
    EXPECT_GT(core.GetPos(), 50);
    EXPECT_TRUE(core.Move(1000, 9));  // clamped to the travel's end
    EXPECT_EQ(core.GetPos(), 100);
    EXPECT_TRUE(core.Release());
    EXPECT_FALSE(core.Move(10, 9));  // no drag, nothing

    // Vertical: a press near the thumb keeps its grab offset, so the thumb does not jump.
    CBitmapSliderCore vertical;
    // A fresh core is used here, so no margins are set and no earlier drag is left over.
    vertical.SetVertical(true);
    vertical.SetRange(0, 100);
    vertical.SetSize(40, 120);
    vertical.SetThumbSize(20, 20);
    vertical.SetPos(50);
    // The press comes 4 pixels from the centre, within the 20 pixel thumb. Over at most 120 pixels
    // for 100 positions that is more than three positions, so the value could not stay at 50 if
    // the offset were dropped.
    const int centre = vertical.PositionToPixel(50, true);
    EXPECT_FALSE(vertical.Press(5, centre + 4));
    EXPECT_EQ(vertical.GetPos(), 50);
}

// The channel and the thumb are both placed from the same pixel. The thumb's left edge lies half
// its width before it, 11 / 2 cut to 5, and across the direction of travel the margin decides: the
// top margin 3 when horizontal, the left margin 2 when vertical.
TEST(BitmapSliderCore, ActiveChannelAndThumbPlace) {
    CBitmapSliderCore core = Horizontal(0, 100, 170);
    core.SetPos(25);
    EXPECT_EQ(core.ActiveChannelEnd(), core.PositionToPixel(25, false));
    EXPECT_EQ(core.ThumbPlace().x, core.PositionToPixel(25, false) - 5);
    EXPECT_EQ(core.ThumbPlace().y, 3);
    core.SetVertical(true);
    core.SetSize(40, 120);
    // The maximum is at the top: the active part above the centre grows as the position falls.
    core.SetPos(80);
    const int high = core.ActiveChannelEnd();
    core.SetPos(20);
    EXPECT_GT(core.ActiveChannelEnd(), high);
    EXPECT_EQ(core.ThumbPlace().x, 2);
}

TEST(FancySliderCore, StyleTable) {
    // A type outside the table, above or below, falls back to the style of type 0, so callers
    // always get a usable reference.
    EXPECT_EQ(GetFancySliderStyle(99).type, 0);
    EXPECT_EQ(GetFancySliderStyle(-1).type, 0);
    struct { int type, channel, active, vertical, width, height, edit, frame; } rows[] = {
        {0, 3602, 3603, 0, 170, 24, 1, 0},  {1, 3608, 3606, 0, 105, 16, 0, 0},   {7, 7025, 7024, 0, 170, 24, 1, 0},
        {12, 19015, 19015, 1, 105, 35, 1, 0}, {21, 7030, 7030, 1, 105, 35, 1, 0}, {29, 7039, 7039, 1, 220, 35, 1, 0},
        {34, 7047, 7048, 0, 105, 24, 0, 1}, {38, 7050, 7054, 0, 170, 24, 1, 1}};
    for (auto r : rows) {
        const FancySliderStyle& s = GetFancySliderStyle(r.type);
        EXPECT_EQ(s.type, r.type);
        EXPECT_EQ(s.channel, r.channel) << r.type;
        EXPECT_EQ(s.activeChannel, r.active) << r.type;
        EXPECT_EQ(s.vertical, r.vertical) << r.type;
        EXPECT_EQ(s.width, r.width) << r.type;
        EXPECT_EQ(s.height, r.height) << r.type;
        EXPECT_EQ(s.hasEdit, r.edit) << r.type;
        // Among these rows a horizontal style has a spin button exactly when it has an edit field.
        // A vertical style has no spin even with an edit field, so hasEdit alone doesn't tell
        // whether there is one.
        EXPECT_EQ(s.hasSpin, r.vertical ? 0 : r.edit) << r.type;
        EXPECT_EQ(s.frame, r.frame) << r.type;
        EXPECT_EQ(s.thumb, r.vertical ? 3628 : 3604) << r.type;
    }
}

TEST(FancySliderCore, DefaultsRangesAndPages) {
    // The default ends at 10 both for the keep marker and for values on either side of 0..100. A
    // new core for each value stops one result from carrying over to the next.
    for (float bad : {kKeepDefault, 500.0f, -20.0f}) {
        CFancySliderCore core;
        core.SetParams({L"Amount", 0, 100, bad, 0});
        EXPECT_EQ(core.Default(), 10.0f) << bad;
    }
    CFancySliderCore core;
    core.SetParams({L"Amount", 0, 100, 40, 0});
    EXPECT_EQ(core.Default(), 40.0f);
    // These pages fit a tenth of the larger limit by magnitude, not of the span: -50..100 gives
    // 10, where its span of 150 would give 15. The fraction is cut, so 255 gives 25 and 5..5 gives
    // 0.
    struct { float min, max; int page; } pages[] = {{-50, 100, 10}, {0, 255, 25}, {-100, 20, 10}, {5, 5, 0}};
    for (auto p : pages) {
        core.SetRangeAndDefault(p.min, p.max, 0);
        EXPECT_EQ(core.PageSize(), p.page) << p.min << ".." << p.max;
    }
}

TEST(FancySliderCore, ValueRangeMapping) {
    CFancySliderCore core;
    core.SetRangeAndDefault(-128, 128, 0);
    EXPECT_EQ(core.ValueOf(77), 77);  // same ranges: the position
    core.SetValueRange(-100, 100);
    // The scale is 100 / 128, rounded to the nearest whole value on both sides of zero: 1 gives
    // 0.78 and shows 1, 3 gives 2.34 and shows 2, and the negative positions mirror them.
    struct { int position, value; } cases[] = {{-128, -100}, {128, 100}, {64, 50}, {-64, -50}, {0, 0}, {1, 1}, {-1, -1}, {3, 2}, {-3, -2}};
    for (auto c : cases) EXPECT_EQ(core.ValueOf(c.position), c.value) << c.position;
    core.SetRangeAndDefault(5, 5, 5);
    core.SetValueRange(0, 10);
    EXPECT_EQ(core.ValueOf(5), 0);  // no range: 0, not a division by zero
}

TEST(FancySliderCore, EditTextAndReporting) {
    // Reading skips the group separator, drops the fraction towards zero (-7.25 gives -7) and
    // stops at other text such as the percent sign. Text without a number gives 0, and a number
    // too large for an int stops at the largest int instead of wrapping.
    struct { const wchar_t* text; int value; } cases[] = {
        {L"12.7", 12}, {L"1,234.5", 1234}, {L"-7.25", -7}, {L".5", 0}, {L"", 0}, {L"abc", 0}, {L"42%", 42}, {L"99999999999", 2147483647}};
    for (auto c : cases) EXPECT_EQ(FancyEditNumber(c.text, L'.', L','), c.value) << c.text;
    CFancySliderCore core;
    // Report answers whether the owner should be told. It remembers the last value, so the
    // repeated 5 is silent, and switching notification off silences even the new value 6.
    EXPECT_TRUE(core.Report(5));
    EXPECT_FALSE(core.Report(5));
    core.SetNotify(false);
    EXPECT_FALSE(core.Report(6));
}

TEST(FancySliderCore, LayoutAndSize) {
    const FancySliderStyle& plain = GetFancySliderStyle(0);
    // Right of the 170 pixel slider the edit field takes what the 16 pixel spin button leaves: 240
    // - 16 = 224. The spin reaches one pixel past the 24 pixel height at the top and at the
    // bottom.
    const FancySliderLayout layout = LayOutFancySlider(plain, 240, 24, 16);
    EXPECT_EQ(layout.edit.left, 170);
    EXPECT_EQ(layout.edit.right, 224);
    EXPECT_EQ(layout.spin.left, 224);
    EXPECT_EQ(layout.spin.top, -1);
    EXPECT_EQ(layout.spin.bottom, 25);
    // The framed style gives up a pixel at the right of the edit field, 223 instead of 224, and
    // its spin starts inside the control, at 1 instead of -1.
    const FancySliderLayout framed = LayOutFancySlider(GetFancySliderStyle(33), 240, 24, 16);
    EXPECT_EQ(framed.edit.right, 223);
    EXPECT_EQ(framed.spin.top, 1);
    EXPECT_EQ(LayOutFancySlider(GetFancySliderStyle(9), 105, 51, 16).edit.top, 35);
    // The size is the reverse of the layout: 170 + 54 + 16 = 240 beside the slider, or 35 + 16 =
    // 51 when the edit field sits below it. Style 1 has no edit field, so the 50 passed in doesn't
    // count and it stays at 105 by 16.
    EXPECT_EQ(CalcFancySliderSize(plain, 54, 18, 16), (SIZE{240, 24}));
    EXPECT_EQ(CalcFancySliderSize(GetFancySliderStyle(33), 53, 18, 16), (SIZE{240, 24}));
    EXPECT_EQ(CalcFancySliderSize(GetFancySliderStyle(9), 105, 16, 16), (SIZE{105, 51}));
    EXPECT_EQ(CalcFancySliderSize(GetFancySliderStyle(1), 50, 16, 16), (SIZE{105, 16}));
}

TEST(ZoomSliderCore, ZoomMapping) {
    EXPECT_EQ(ZoomFromPosition(10000, 2, 10000), 10000);
    EXPECT_EQ(ZoomFromPosition(2, 2, 10000), 2);
    // Every position is tried because rounding to round numbers could push a zoom past a limit
    // near the ends. Above 200 only multiples of 10 appear and above 1000 only multiples of 100,
    // so 1500 can be reached and 1250 can't.
    for (int position = 2; position <= 10000; ++position) {
        const int z = ZoomFromPosition(position, 2, 10000);
        ASSERT_GE(z, 2);
        ASSERT_LE(z, 10000);
        ASSERT_TRUE(z <= 200 || z % 10 == 0) << position;
        ASSERT_TRUE(z <= 1000 || z % 100 == 0) << position;
    }
    // The inverse lands on the zoom asked for.
    for (int percent : {5, 25, 66, 100, 150, 400, 1500, 5000})
        EXPECT_EQ(ZoomFromPosition(PositionFromZoom(percent, 2, 10000), 2, 10000), percent) << percent;
    // A zoom at or below zero can't be placed on a logarithmic curve, so it must be limited to the
    // range first. It comes out as the minimum, just as 90000 becomes the last position.
    EXPECT_EQ(ZoomFromPosition(PositionFromZoom(0, 2, 10000), 2, 10000), 2);
    EXPECT_EQ(PositionFromZoom(-50, 2, 10000), 2);
    EXPECT_EQ(PositionFromZoom(90000, 2, 10000), 10000);
    // No curve below a maximum of 2.
    EXPECT_EQ(ZoomFromPosition(1, 0, 1), 0);
    // With such a range both directions answer 0, the minimum, whatever is passed in.
    EXPECT_EQ(PositionFromZoom(100, 0, 1), 0);
}

TEST(ZoomSliderCore, ListEntries) {
    // The list follows the steps 10, 15, 20, 30, 50, 70 in each power of ten, limited to the
    // range, with 25, 33, 66 and 400 added at fixed neighbours. These four are added regardless of
    // the range, which is why the 100..200 list below still has them.
    std::wstring joined;
    for (const auto& entry : ZoomListEntries(2, 10000)) joined += entry + L" ";
    EXPECT_EQ(joined, L"2% 3% 5% 7% 10% 15% 20% 25% 30% 33% 50% 66% 70% 100% 150% 200% 300% 400% 500% 700% "
                      L"1000% 1500% 2000% 3000% 5000% 7000% 10000% ");
    // Absent anchors put the entry first.
    EXPECT_EQ(ZoomListEntries(100, 200), (std::vector<std::wstring>{L"66%", L"400%", L"25%", L"33%", L"100%", L"150%", L"200%"}));
    int number = 0;
    EXPECT_TRUE(LeadingNumber(L"150%", number));
    EXPECT_EQ(number, 150);
    // Text without a leading digit is reported by the return value, so a caller can tell it from a
    // real 0.
    EXPECT_FALSE(LeadingNumber(L"%", number));
}

TEST(ZoomSliderCore, DefaultsListValuesAndButtons) {
    CZoomSliderCore core;
    // A default outside the range on either side is not clamped but replaced by the marker for no
    // default. Only 100, inside 2..10000, is kept.
    core.SetRange(2, 10000, -999999);
    EXPECT_EQ(core.GetDefault(), kZoomNoDefault);
    core.SetRange(2, 10000, 20000);
    EXPECT_EQ(core.GetDefault(), kZoomNoDefault);
    core.SetRange(2, 10000, 100);
    EXPECT_EQ(core.GetDefault(), 100);
    int position = -1;
    EXPECT_FALSE(core.PositionForValue(1, position));  // 1 % below a minimum of 2
    EXPECT_TRUE(core.PositionForValue(300, position));
    EXPECT_EQ(position, 300);
    // The mode changes what a position means: 300 % was position 300 before and now has another
    // position on the curve. Positions must be looked up again after switching, as done here.
    core.SetLogarithmic(true);
    EXPECT_TRUE(core.PositionForValue(300, position));
    EXPECT_EQ(core.GetZoom(position), 300);
    EXPECT_EQ(core.ShownValue(position), 300);
    // Buttons: one position linear; in log mode the positions of one zoom step.
    EXPECT_GT(core.ButtonStep(true, position), 0);
    core.SetLogarithmic(false);
    EXPECT_EQ(core.ButtonStep(true, 50), 1);
    std::vector<int> steps;
    // The step for tick n, counted from 0, is n + 1 up to 100, so the list needs more than 100
    // ticks to show that it stays there. ResetRepeat must run when a button is let go, or the next
    // press would start at full speed.
    for (int tick = 0; tick < 103; ++tick) steps.push_back(core.NextRepeatStep());
    EXPECT_EQ(steps[0], 1);
    EXPECT_EQ(steps[1], 2);
    EXPECT_EQ(steps[2], 3);
    EXPECT_EQ(steps[99], 100);
    EXPECT_EQ(steps[102], 100);
    core.ResetRepeat();
    EXPECT_EQ(core.NextRepeatStep(), 1);
}

TEST(ZoomSliderCore, TrackPressAndRelease) {
    CZoomTrack track;
    track.SetRange(0, 100);
    track.SetSize(65, 21);
    EXPECT_EQ(track.TrackRect().top, 8);
    EXPECT_EQ(track.ThumbRect().top, 3);
    // A press on the track jumps there (thumb track) and the release ends the scroll unmoved.
    EXPECT_EQ(track.Press(40, 10), kZoomThumbTrack);
    // The jump uses the position for x = 36, 4 pixels left of the cursor.
    EXPECT_EQ(track.GetPos(), track.PositionFromX(40 - 4));
    EXPECT_EQ(track.Release(40, 10), kZoomEndScroll);
    // A press on the thumb and a release in place send nothing.
    const RECT thumb = track.ThumbRect();
    EXPECT_EQ(track.Press(thumb.left + 2, 10), 0);
    EXPECT_EQ(track.Release(thumb.left + 2, 10), 0);
    EXPECT_EQ(track.Press(thumb.left + 2, 10), 0);
    EXPECT_EQ(track.Move(thumb.left + 20, 10), kZoomThumbTrack);
    EXPECT_EQ(track.Release(thumb.left + 20, 10), kZoomEndScroll);
    EXPECT_EQ(track.PositionFromX(-3), 0);
    EXPECT_EQ(track.PositionFromX(56), 100);
    track.SetPos(100);
    // At the maximum a wheel notch upwards changes nothing and so sends nothing. One notch down
    // moves a single position and is reported as a finished scroll.
    EXPECT_EQ(track.Wheel(120), 0);
    EXPECT_EQ(track.Wheel(-120), kZoomEndScroll);
    EXPECT_EQ(track.GetPos(), 99);
    // With minimum and maximum equal there is nothing to divide by. Each x gives the one position
    // and the thumb rests at the left edge.
    track.SetRange(5, 5);
    EXPECT_EQ(track.PositionFromX(30), 5);
    EXPECT_EQ(track.ThumbRect().left, 0);
}

}  // namespace
}  // namespace SlidersCoreTest_cpp
