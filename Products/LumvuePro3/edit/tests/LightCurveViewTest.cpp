// The light-curve display's arithmetic: levels under the pointer with Windows rounding, the edit
// deltas of drags and wheel notches, the axes that follow the curves (and stay finite on flat,
// all-zero and broken curves), the animation steps, and the picture's areas read back by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Edit/LightCurveView.h"

namespace LightCurveViewTest_cpp {
namespace {

using namespace light_curve_view;

TEST(LightCurveView, LevelsUnderThePointer) {
    struct Case {
        int x, width, level;
    };
    const Case cases[] = {{128, 256, 128}, {127, 254, 128}, {0, 256, 0}, {256, 256, 255}, {-5, 256, 0}, {900, 256, 255},
                          {10, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(LevelAtX(c.x, c.width), c.level) << c.x << "/" << c.width;
}

TEST(LightCurveView, DragsAndWheelNotchesBecomeDeltas) {
    struct Case {
        int amount;
        bool byDrag, darkening;
        int delta;
    };
    const Case cases[] = {
        {DragAmount(60, 30), true, false, 50},   // 30 pixels up with the left button
        {DragAmount(60, 30), true, true, -50},   // the same with the right button
        {DragAmount(60, 61), true, false, -1},   // 50 / 30 truncates toward zero
        {120, false, false, 1},                  // one wheel notch
        {120, false, true, -1},                  // with Shift
        {-120, false, false, -1},
        {119, false, false, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(EditDelta(c.amount, c.byDrag, c.darkening), c.delta) << c.amount;
}

TEST(LightCurveView, AxesFollowTheCurves) {
    std::vector<double> flat(256, 1.0), zero(256, 0.0), steep(256, 1.0), mild(256, 1.0), broken(256, 1.0);
    steep[40] = 30.0;
    mild[40] = 2.0;
    broken[10] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_DOUBLE_EQ(RescaleTarget(flat.data(), 5.0), 1.05 * 1.05);  // round(100 ln 1.05 / ln 5) = 3 < 25
    EXPECT_DOUBLE_EQ(RescaleTarget(zero.data(), 5.0), 1.05 * 1.05);
    EXPECT_DOUBLE_EQ(RescaleTarget(broken.data(), 5.0), 1.05 * 1.05);
    EXPECT_DOUBLE_EQ(RescaleTarget(steep.data(), 5.0), 900.0);       // the curve leaves the axis
    EXPECT_DOUBLE_EQ(RescaleTarget(mild.data(), 3.0), 3.0);          // 63 percent of the axis: kept
    EXPECT_DOUBLE_EQ(RescaleTarget(mild.data(), 0.0), 4.0);          // no usable axis to compare with
    EXPECT_DOUBLE_EQ(RescaleTarget(mild.data(), 1.0), 4.0);
}

TEST(LightCurveView, AnimationGlidesAndSnaps) {
    EXPECT_DOUBLE_EQ(StepScale(5.0, 2.0), 4.0);
    EXPECT_DOUBLE_EQ(StepScale(2.02, 2.0), 2.0);
    EXPECT_EQ(StepMarker(0, 30), 10);
    EXPECT_EQ(StepMarker(30, 0), 21);  // (0 - 30 + 1) / 3 = -9
    EXPECT_EQ(StepMarker(29, 30), 30);
    EXPECT_EQ(StepMarker(30, 29), 29);  // (-1 + 1) / 3 = 0 snaps
}

TEST(LightCurveView, ThePictureFillsUnderEachCurve) {
    // Brightening gain 2 at every level on an axis up to 4: the lower half of the upper area is
    // filled; darkening flat: its area stays background but for the boundary row.
    std::vector<double> brightening(256, 2.0), darkening(256, 1.0);
    PictureInput in;
    in.brightening = brightening.data();
    in.darkening = darkening.data();
    in.brighteningScale = 4.0;
    const int rows = 2 * 60 - 4;
    std::vector<uint8_t> rgb;
    RenderPicture(in, rows, rgb);
    ASSERT_EQ(rgb.size(), size_t(kPictureWidth * rows * 3));
    const int h = (rows - 1) / 2;
    auto at = [&](int row, int x) {
        const uint8_t* p = &rgb[(size_t(row) * kPictureWidth + size_t(x)) * 3];
        return RGB(p[0], p[1], p[2]);
    };
    const Palette pal = DefaultPalette();
    EXPECT_EQ(at(2, 100), pal[kBackground]);           // gain near 4: above the curve
    EXPECT_NE(at(h - 5, 100), pal[kBackground]);       // gain near 1: under it
    EXPECT_EQ(at(rows - 3, 100), pal[kBackground]);    // darkening: nothing under a flat curve
    EXPECT_NE(at(h, 100), pal[kBackground]);           // the boundary row
    // Darkening gain 1.5 on an axis up to 3: filled just below the boundary, not at the bottom.
    std::vector<double> darker(256, 1.5);
    in.darkening = darker.data();
    std::vector<uint8_t> both;
    RenderPicture(in, rows, both);
    auto bothAt = [&](int row, int x) {
        const uint8_t* p = &both[(size_t(row) * kPictureWidth + size_t(x)) * 3];
        return RGB(p[0], p[1], p[2]);
    };
    EXPECT_NE(bothAt(h + 5, 100), pal[kBackground]);
    EXPECT_EQ(bothAt(rows - 2, 100), pal[kBackground]);
    in.darkening = darkening.data();
    // A hover marker tints its level's column.
    in.brighteningMarker = 100;
    std::vector<uint8_t> marked;
    RenderPicture(in, rows, marked);
    EXPECT_NE(marked[(size_t(2) * kPictureWidth + 200) * 3], rgb[(size_t(2) * kPictureWidth + 200) * 3]);
}

// The shown picture is the picture's cells averaged over each pixel's span of rows and columns,
// rounded: smaller than the picture (the display's size), of odd sizes, and wider than its 512
// columns, with both curves, their saved copies and a marker.
TEST(LightCurveView, TheShownPictureAveragesThePicturesCells) {
    std::vector<double> brightening(256), darkening(256), saved(256, 1.2);
    for (int v = 0; v < 256; ++v) {
        brightening[size_t(v)] = 1 + 2 * std::exp(-(v - 70.0) * (v - 70.0) / 800);
        darkening[size_t(v)] = 1 + 1.5 * std::exp(-(v - 190.0) * (v - 190.0) / 500);
    }
    PictureInput in;
    in.brightening = brightening.data();
    in.darkening = darkening.data();
    in.savedBrightening = saved.data();
    in.brighteningScale = 4.0;
    in.darkeningScale = 3.0;
    in.brighteningMarker = 64;
    for (const auto& [width, height] : {std::pair{254, 118}, std::pair{97, 31}, std::pair{600, 200}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        const int rows = 2 * height - 4;
        std::vector<uint8_t> cells;
        RenderPicture(in, rows, cells);
        std::vector<uint8_t> shown(size_t(width) * size_t(height) * 3);
        RenderShownPicture(in, rows, width, height, shown.data());
        for (int y = 0; y < height; ++y) {
            const int top = y * rows / height, bottom = std::clamp((y + 1) * rows / height, top + 1, rows);
            for (int x = 0; x < width; ++x) {
                const int from = x * kPictureWidth / width;
                const int to = std::clamp((x + 1) * kPictureWidth / width, from + 1, kPictureWidth);
                const int n = (to - from) * (bottom - top);
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int row = top; row < bottom; ++row)
                        for (int column = from; column < to; ++column)
                            sum += cells[(size_t(row) * kPictureWidth + size_t(column)) * 3 + size_t(c)];
                    ASSERT_EQ(int(shown[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(c)]), (sum + n / 2) / n)
                        << x << "," << y << " channel " << c;
                }
            }
        }
    }
}

TEST(LightCurveView, BrokenAxesAndTinyPicturesStayFinite) {
    std::vector<double> curve(256, 0.0);
    PictureInput in;
    in.brightening = in.darkening = curve.data();
    in.brighteningScale = 0.0;
    in.darkeningScale = std::numeric_limits<double>::quiet_NaN();
    for (int rows : {1, 2, 3}) {
        std::vector<uint8_t> rgb;
        RenderPicture(in, rows, rgb);
        EXPECT_EQ(rgb.size(), size_t(kPictureWidth * rows * 3));
    }
    EXPECT_DOUBLE_EQ(RowGain(4.0, 1, 0), 1.0);
}

TEST(LightCurveView, SchemeColoursMixTheChangedFillWithRed) {
    Palette pal = DefaultPalette();
    ApplySchemeColours(pal, RGB(10, 20, 30), RGB(40, 50, 60), RGB(200, 100, 0));
    EXPECT_EQ(pal[kBackground], RGB(10, 20, 30));
    EXPECT_EQ(pal[kFrame], RGB(40, 50, 60));
    EXPECT_EQ(pal[kFill], RGB(200, 100, 0));
    EXPECT_EQ(pal[kChangedFill], RGB(228, 50, 0));  // (200 + 255 + 1) / 2, (100 + 1) / 2, (0 + 1) / 2
    EXPECT_EQ(pal[kMarker], RGB(255, 255, 128));
}

// The strip over the areas: a quarter of the rows, its last row the frame, the grey ramp under
// the histogram bars (heights (count / largest)^0.625) and the level marks on top.
TEST(LightCurveView, TheStripShowsTheRampTheHistogramAndTheLevels) {
    std::vector<double> brightening(256, 2.0), darkening(256, 1.0);
    PictureInput in;
    in.brightening = brightening.data();
    in.darkening = darkening.data();
    in.brighteningScale = 4.0;
    const int rows = 2 * 84 - 4, strip = rows / 4;
    std::vector<uint8_t> rgb;
    auto at = [&](int row, int level) {
        // The first column that shows `level`.
        int x = 0;
        while (x < kPictureWidth - 1 && (x * 255 + 255) / 511 < level) ++x;
        const uint8_t* p = &rgb[(size_t(row) * kPictureWidth + size_t(x)) * 3];
        return RGB(p[0], p[1], p[2]);
    };
    const Palette pal = DefaultPalette();

    in.showRamp = true;
    RenderPicture(in, rows, rgb);
    EXPECT_EQ(at(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(at(0, 200), RGB(200, 200, 200));
    EXPECT_EQ(at(strip - 1, 200), pal[kFrame]);
    // The areas share what is left: the upper one's top is above the curve, its foot under it.
    const int boundary = strip + (rows - strip - 1) / 2;
    EXPECT_EQ(at(strip + 2, 100), pal[kBackground]);
    EXPECT_NE(at(boundary - 3, 100), pal[kBackground]);

    std::vector<int32_t> counts(256, 0), none(256, 0);
    counts[128] = 100, counts[64] = 25;
    in.showRamp = false;
    in.showHistogram[0] = true;
    in.histograms[0][0] = counts.data();
    in.histograms[0][1] = none.data();
    RenderPicture(in, rows, rgb);
    const int bottom = strip - 2;  // the strip's lowest row above the frame
    const int barOf64 = int(std::pow(0.25, 0.625) * strip);  // about 42 % of the strip
    EXPECT_EQ(at(0, 128), pal[7]);
    EXPECT_EQ(at(bottom, 64), pal[7]);
    EXPECT_EQ(at(bottom - barOf64 - 2, 64), pal[10]);
    EXPECT_EQ(at(bottom, 10), pal[10]);

    // White-row means at the top of the scale, black-row means at 0, no spread.
    std::vector<double> stats(4 * 256, 0.0);
    std::fill_n(stats.begin(), 256, 255.0);
    in.showHistogram[0] = false;
    in.showLevels = true;
    in.levelStatistics = stats.data();
    RenderPicture(in, rows, rgb);
    EXPECT_EQ(at(0, 40), pal[11]);
    EXPECT_EQ(at(bottom, 40), pal[13]);
    EXPECT_EQ(at(bottom / 2, 40), pal[10]);
}

TEST(LightCurveView, AStripOnTinyPicturesAndEmptyHistogramsStaysDrawable) {
    std::vector<double> curve(256, 1.0);
    std::vector<int32_t> empty(256, 0);
    PictureInput in;
    in.brightening = in.darkening = curve.data();
    in.showRamp = in.showLevels = in.showHistogram[0] = in.showHistogram[1] = true;
    in.histograms[0][0] = empty.data();  // the other series are null
    for (int rows : {1, 2, 3, 4, 5, 8}) {
        std::vector<uint8_t> rgb;
        RenderPicture(in, rows, rgb);
        EXPECT_EQ(rgb.size(), size_t(kPictureWidth * rows * 3)) << rows;
    }
}

}  // namespace
}  // namespace LightCurveViewTest_cpp
