// The histogram display's picture without a window: colours, curves, bars, levels and range.
#include "Controls/tone/HistogramPlot.h"

#include <gtest/gtest.h>

#include "ImageLibTesting/TestImages.h"

#include <algorithm>
#include <vector>

namespace HistogramPlotTest_cpp {
namespace {
namespace {

// A set whose channels rise in steps of the given slopes (0: an empty channel).
CHistogramSet Ramp(int red, int green, int blue, int luminance) {
    // Each channel is a sawtooth that climbs from 0 to 63 times its slope and drops back to 0
    // after 64 bins, so slope 3 peaks at 189 in bins 63, 127, 191 and 255. The scaling checks
    // compare curves by these peaks.
    std::vector<int32_t> c[4];
    const int slopes[4] = {red, green, blue, luminance};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 256; ++i) c[k].push_back(slopes[k] * (i % 64));
    CHistogramSet set;
    set.SetData(c[0].data(), c[1].data(), c[2].data(), c[3].data(), 256, 256 * 64);
    return set;
}

// Keeps the order and the repeats of the curves, so comparing the result pins the drawing order as
// well as the channels that appear.
std::vector<CurveKind> Kinds(const HistogramPicture& p) {
    std::vector<CurveKind> kinds;
    for (const auto& c : p.curves) kinds.push_back(c.kind);
    return kinds;
}

const RECT kClient{0, 0, 322, 162};

}  // namespace

TEST(HistogramPlot, CurveColoursFollowTheBackground) {
    struct Case {
        COLORREF top, bottom;
        CurveKind kind;
        COLORREF colour;
        int alpha;
    };
    // In these rows g is a quarter of f and d lies halfway between grey and f, both rounded down:
    // for grey 150, 21 / 4 = 5 and (150 + 21) / 2 = 85. A first colour curve has its own channel
    // at 255 and the others at g; a second one lowers its own channel to 128. Luminance takes f,
    // and its second curve takes d with the weaker alpha.
    const Case cases[] = {
        // Dark: grey 0, f 255, g 63, d 127.
        {RGB(0, 0, 0), RGB(0, 0, 0), CurveKind::Red, RGB(255, 63, 63), 160},
        {RGB(0, 0, 0), RGB(0, 0, 0), CurveKind::RedSecond, RGB(128, 63, 63), 160},
        {RGB(0, 0, 0), RGB(0, 0, 0), CurveKind::Luminance, RGB(255, 255, 255), 160},
        {RGB(0, 0, 0), RGB(0, 0, 0), CurveKind::LuminanceSecond, RGB(127, 127, 127), 128},
        // Light: grey 255, f 126, g 31, d 190.
        {RGB(255, 255, 255), RGB(255, 255, 255), CurveKind::Green, RGB(31, 255, 31), 160},
        {RGB(255, 255, 255), RGB(255, 255, 255), CurveKind::BlueSecond, RGB(31, 31, 128), 160},
        {RGB(255, 255, 255), RGB(255, 255, 255), CurveKind::Luminance, RGB(126, 126, 126), 160},
        {RGB(255, 255, 255), RGB(255, 255, 255), CurveKind::LuminanceSecond, RGB(190, 190, 190), 128},
        // Mid: 100 and 200 blend to 150; f 21, g 5, d 85.
        {RGB(100, 100, 100), RGB(200, 200, 200), CurveKind::Blue, RGB(5, 5, 255), 160},
        {RGB(100, 100, 100), RGB(200, 200, 200), CurveKind::GreenSecond, RGB(5, 128, 5), 160},
        {RGB(100, 100, 100), RGB(200, 200, 200), CurveKind::LuminanceSecond, RGB(85, 85, 85), 128},
    };
    for (const Case& c : cases) {
        const CurveColour got = HistogramCurveColour(c.kind, c.top, c.bottom);
        EXPECT_EQ(got.colour, c.colour) << int(c.kind) << " over " << c.top;
        EXPECT_EQ(got.alpha, c.alpha) << int(c.kind);
    }
}

TEST(HistogramPlot, SingleImageDrawsTheShownChannelsAndSkipsEmptyOnes) {
    CHistogramPlot plot;
    plot.SetHistogram(Ramp(0, 3, 2, 0));
    // Red is switched on although its counts are zero, so its absence below comes from the empty
    // channel and not from the switch.
    plot.SetChannels(true, true, true, false);
    HistogramPicture p = plot.Paint(kClient);
    EXPECT_FALSE(p.text);
    // Red has no counts: filled green and blue, then their outlines.
    EXPECT_EQ(Kinds(p), (std::vector<CurveKind>{CurveKind::Green, CurveKind::Blue, CurveKind::Green, CurveKind::Blue}));
    // Fills come ahead of outlines in the list, so index 0 is the green fill and index 2 the green
    // outline. The fill has one point more, 259 against 258.
    EXPECT_TRUE(p.curves[0].fill);
    EXPECT_EQ(p.curves[0].points.size(), 259u);
    EXPECT_FALSE(p.curves[2].fill);
    EXPECT_EQ(p.curves[2].points.size(), 258u);
    // The green peak reaches the top of the plot; the shape closes along the base.
    const auto& green = p.curves[0].points;
    // Window y grows downwards, so the smallest y is the highest point of the curve.
    const LONG top = std::min_element(green.begin(), green.end(), [](POINT a, POINT b) { return a.y < b.y; })->y;
    EXPECT_EQ(top, p.plot.top);
    EXPECT_EQ(green.front().y, p.base);
    EXPECT_EQ(green.back().x, p.plot.left + 1);
    EXPECT_TRUE(HistogramCurvePoints(std::vector<int32_t>(256, 0).data(), 10, 1.0, p.plot, 3).empty());

    // While dragging, nothing is filled.
    plot.ButtonDown();
    p = plot.Paint(kClient);
    EXPECT_TRUE(std::none_of(p.curves.begin(), p.curves.end(), [](const HistogramCurve& c) { return c.fill; }));
}

TEST(HistogramPlot, GreyscaleDrawsLuminanceAndAWhiteBar) {
    CHistogramPlot plot;
    ASSERT_EQ(plot.SetImage(testimg::Noise(16, 16, 8)), 1);
    ASSERT_TRUE(plot.histogramA.GetGreyFlag());
    // Mode 0 gives a red bar for the colour histogram below, yet here the bar is white and
    // luminance is drawn with all four flags off: the grey flag of the counted image overrides
    // both.
    plot.SetDisplay(0, false, false, false, false, nullptr, 0);
    const HistogramPicture p = plot.Paint(kClient);
    ASSERT_EQ(p.curves.size(), 1u);
    EXPECT_EQ(p.curves[0].kind, CurveKind::Luminance);
    EXPECT_EQ(p.barColour, RGB(255, 255, 255));

    CHistogramPlot colour;
    colour.SetHistogram(Ramp(1, 1, 1, 1));
    for (int mode : {0, 1, 2, 3, 7}) {
        colour.SetDisplay(mode, true, false, false, false, nullptr, 0);
        static constexpr COLORREF kBars[] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 255, 0)};
        // Modes 0, 1 and 2 mean red, blue and green, in that order. The test of mode < 3 also
        // keeps 3 and 7 from indexing past the three entries of kBars.
        EXPECT_EQ(colour.Paint(kClient).barColour, mode < 3 ? kBars[mode] : RGB(255, 255, 255)) << mode;
    }
}

TEST(HistogramPlot, CompareModes) {
    CHistogramPlot plot;
    plot.histogramA = Ramp(1, 1, 1, 2);
    plot.histogramB = Ramp(1, 1, 1, 1);
    // Green and luminance are on. In compare mode 1 a channel gives three curves, the first image,
    // the second and the first again, and luminance comes before green although it is the last
    // argument.
    plot.SetChannels(false, true, false, true);
    plot.SetCompareMode(1);
    HistogramPicture p = plot.Paint(kClient);
    EXPECT_FALSE(p.text);
    EXPECT_EQ(Kinds(p), (std::vector<CurveKind>{CurveKind::Luminance, CurveKind::LuminanceSecond, CurveKind::Luminance,
                                                CurveKind::Green, CurveKind::GreenSecond, CurveKind::Green}));
    // Each image is scaled by its own peak: both reach the top.
    EXPECT_EQ(p.curves[0].points[64].y, p.curves[1].points[64].y);

    plot.SetCompareMode(2);
    p = plot.Paint(kClient);
    EXPECT_TRUE(p.text);
    EXPECT_TRUE(p.curves.empty());
}

TEST(HistogramPlot, BarHeightFollowsThePlotWidth) {
    CHistogramPlot plot;
    // The heights fit the width divided by 30 and held between 3 and 10: 62 / 30 = 2 is raised to
    // 3, 242 / 30 gives 8, and 602 / 30 = 20 is cut to 10.
    EXPECT_EQ(plot.Paint({0, 0, 62, 100}).barHeight, 3);
    EXPECT_EQ(plot.Paint({0, 0, 602, 100}).barHeight, 10);
    EXPECT_EQ(plot.Paint({0, 0, 302, 100}).barHeight, 10);
    EXPECT_EQ(plot.Paint({0, 0, 242, 100}).barHeight, 8);
    // A height set in the field replaces the computed one, which would be 10 at this width.
    plot.barHeight = 5;
    EXPECT_EQ(plot.Paint({0, 0, 602, 100}).barHeight, 5);
}

TEST(HistogramPlot, LevelsCurve) {
    // A plot 255 high without a bar: one level per pixel, base at 255.
    const RECT plot{0, 0, 257, 255};
    struct Case {
        HistogramLevels levels;
        int x;
        LONG y;
    };
    // The y values count down from the base, so an output level of 50 at x 0 is 255 - 50 = 205. A
    // larger gamma lifts the middle: at x 64 the curve moves from 175 to 133. With inputs 240 and
    // 10, x 5 lies under the low limit and stays on the base, and x 241 lies over the high one and
    // reaches the top.
    const Case cases[] = {
        {{1.0, 255, 0, 200, 50}, 0, 205},   {{1.0, 255, 0, 200, 50}, 64, 175},  {{1.0, 255, 0, 200, 50}, 127, 146},
        {{1.0, 255, 0, 200, 50}, 254, 87},  {{2.2, 255, 0, 200, 50}, 64, 133},  {{2.2, 255, 0, 200, 50}, 127, 107},
        {{2.2, 255, 0, 200, 50}, 254, 70},  {{1.0, 240, 10, 255, 0}, 5, 255},   {{1.0, 240, 10, 255, 0}, 125, 119},
        {{2.2, 240, 10, 255, 0}, 125, 63},  {{2.2, 240, 10, 255, 0}, 241, 0},
    };
    for (const Case& c : cases) {
        const std::vector<POINT> points = HistogramLevelsPoints(c.levels, plot, 0);
        ASSERT_EQ(points.size(), 255u);
        EXPECT_EQ(points[size_t(c.x)].y, c.y) << c.levels.gamma << " at " << c.x;
        EXPECT_EQ(points[size_t(c.x)].x, LONG(1 + c.x)) << c.x;
    }
    // Degenerate settings keep the points defined.
    for (const HistogramLevels& odd : {HistogramLevels{0.0, 255, 0, 255, 0}, HistogramLevels{1.0, 100, 100, 255, 0},
                                       HistogramLevels{1.0, 0, 0, 255, 0}})
        for (const POINT& pt : HistogramLevelsPoints(odd, plot, 0)) ASSERT_TRUE(pt.y >= 0 && pt.y <= 255);
}

TEST(HistogramPlot, RangeLevelsAndSelection) {
    struct Case {
        int x, left, right, level;
    };
    // The rows fit (x - left - 1) * 255 / (right - left - 1), rounded and held to 0..255: x 51 of
    // 101 gives 50 * 255 / 100 = 127.5, so 128. A right edge of 1 would make the divisor 0, and
    // there the level is 0.
    const Case cases[] = {{-5, 0, 101, 0}, {0, 0, 101, 0},   {1, 0, 101, 0},     {51, 0, 101, 128},
                          {101, 0, 101, 255}, {500, 0, 101, 255}, {0, 0, 1, 0}, {7, 0, 1, 0}, {3, 0, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(HistogramRangeLevel(c.x, c.left, c.right), c.level) << c.x << " of " << c.right;

    CHistogramPlot forward, backward;
    // The tuples hold pointers, so the copies made by the structured binding still act on forward
    // and backward themselves.
    for (auto [plot, from, to] : {std::tuple{&forward, 20, 80}, std::tuple{&backward, 80, 20}}) {
        // ButtonDown takes no position, so this move has to come first to say where the press
        // happens.
        plot->MouseMove(from, 0, 101);
        ASSERT_TRUE(plot->ButtonDown());
        plot->MouseMove(from, 0, 101);
        plot->MouseMove((from + to) / 2, 0, 101);
        plot->MouseMove(to, 0, 101);
    }
    EXPECT_EQ(forward.GetSelectionStart(), backward.GetSelectionStart());
    EXPECT_EQ(forward.GetSelectionEnd(), backward.GetSelectionEnd());
    const HistogramPicture a = forward.Paint(kClient), b = backward.Paint(kClient);
    EXPECT_TRUE(a.band && b.band);
    EXPECT_EQ(a.bandLeft, b.bandLeft);
    EXPECT_EQ(a.bandRight, b.bandRight);
    // Two empty bands would also be equal, so this shows that the drag selected a real width and
    // that its ends are in order after the backward drag too.
    EXPECT_LT(a.bandLeft, a.bandRight);

    // Without selection the press starts no drag, and moves follow the pointer.
    CHistogramPlot fixed;
    fixed.EnableSelection(false);
    EXPECT_FALSE(fixed.ButtonDown());
    fixed.MouseMove(51, 0, 101);
    EXPECT_EQ(fixed.GetSelectionStart(), 128);
    EXPECT_EQ(fixed.GetSelectionEnd(), 128);
}

TEST(HistogramPlot, AnImageWithoutBitsShowsTheText) {
    CHistogramPlot plot;
    EXPECT_TRUE(plot.Paint(kClient).text) << "nothing counted yet";
    plot.SetHistogram(Ramp(1, 1, 1, 1));
    plot.SetChannels(true, true, true, true);
    // Proves that curves were showing, so the text expected after the next call must come from
    // setting the null image and not from the initial state.
    ASSERT_FALSE(plot.Paint(kClient).text);
    EXPECT_EQ(plot.SetImage(CDIBPtr()), 0);
    const HistogramPicture p = plot.Paint(kClient);
    EXPECT_TRUE(p.text);
    EXPECT_TRUE(p.curves.empty());
    // One null image is enough for failure, even when the other is valid.
    EXPECT_FALSE(plot.SetImages(CDIBPtr(), testimg::Noise(4, 4, 24)));
}

}  // namespace
}  // namespace HistogramPlotTest_cpp
