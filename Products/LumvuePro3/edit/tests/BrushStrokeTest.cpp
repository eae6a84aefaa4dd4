// The brush tools' stroke arithmetic: the segment and source boxes with their skip rule at every
// border and corner, the round-capped mask, the committed rectangle, the clone brush's dab and the
// replay of a stroke onto the picture's 16-bit original, the heal brush's coverage record, and the
// densified and clamped stroke points the repair receives.
#include "Edit/BrushStroke.h"

#include "DevelopProcessor/OutlinePoints.h"

#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"
#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace BrushStrokeTest_cpp {
namespace {
namespace {

constexpr SIZE kImage{40, 30};

struct SegmentCase {
    const char* name;
    POINT p0, p1;
    int size, feather;
    POINT offset;
    RECT source;  // expected, worked out by hand
    bool inside;
};

// Half widths: size 0 → 0, 1 → 1, 2 → 1, 9 → 5, 10 → 5.
const SegmentCase kSegments[] = {
    {"dab size 10", {20, 15}, {20, 15}, 10, 0, {0, 0}, {15, 10, 25, 20}, true},
    {"dab size 9 rounds up", {20, 15}, {20, 15}, 9, 0, {0, 0}, {15, 10, 25, 20}, true},
    {"size 0 is the box itself", {20, 15}, {24, 18}, 0, 0, {0, 0}, {20, 15, 24, 18}, true},
    {"size 1", {20, 15}, {24, 18}, 1, 0, {0, 0}, {19, 14, 25, 19}, true},
    {"size 2 feather 3", {20, 15}, {24, 18}, 2, 3, {0, 0}, {16, 11, 28, 22}, true},
    {"reversed points normalise", {24, 18}, {20, 15}, 2, 3, {0, 0}, {16, 11, 28, 22}, true},
    {"moved by the offset", {30, 15}, {30, 15}, 10, 0, {-20, 2}, {5, 12, 15, 22}, true},
    {"left edge at 0", {5, 15}, {5, 15}, 10, 0, {0, 0}, {0, 10, 10, 20}, true},
    {"left edge past 0", {4, 15}, {4, 15}, 10, 0, {0, 0}, {-1, 10, 9, 20}, false},
    {"right edge before the last column", {34, 15}, {34, 15}, 10, 0, {0, 0}, {29, 10, 39, 20}, true},
    {"right edge on the last column", {35, 15}, {35, 15}, 10, 0, {0, 0}, {30, 10, 40, 20}, false},
    {"top edge at 0", {20, 5}, {20, 5}, 10, 0, {0, 0}, {15, 0, 25, 10}, true},
    {"top edge past 0", {20, 4}, {20, 4}, 10, 0, {0, 0}, {15, -1, 25, 9}, false},
    {"bottom edge before the last row", {20, 24}, {20, 24}, 10, 0, {0, 0}, {15, 19, 25, 29}, true},
    {"bottom edge on the last row", {20, 25}, {20, 25}, 10, 0, {0, 0}, {15, 20, 25, 30}, false},
    {"top-left corner inside", {5, 5}, {5, 5}, 10, 0, {0, 0}, {0, 0, 10, 10}, true},
    {"top-left corner outside", {4, 5}, {4, 5}, 10, 0, {0, 0}, {-1, 0, 9, 10}, false},
    {"bottom-right corner inside", {34, 24}, {34, 24}, 10, 0, {0, 0}, {29, 19, 39, 29}, true},
    {"bottom-right corner on the last row", {34, 25}, {34, 25}, 10, 0, {0, 0}, {29, 20, 39, 30}, false},
    {"top-right corner", {34, 5}, {34, 5}, 9, 0, {0, 0}, {29, 0, 39, 10}, true},
    {"bottom-left corner", {5, 24}, {5, 24}, 9, 0, {0, 0}, {0, 19, 10, 29}, true},
    {"feather 3 at the left edge", {8, 15}, {8, 15}, 10, 3, {0, 0}, {0, 7, 16, 23}, true},
    {"feather 3 past the left edge", {7, 15}, {7, 15}, 10, 3, {0, 0}, {-1, 7, 15, 23}, false},
    {"the offset pushes it off the right", {20, 15}, {20, 15}, 10, 0, {15, 0}, {30, 10, 40, 20}, false},
};

class SegmentTable : public testing::TestWithParam<SegmentCase> {};

TEST_P(SegmentTable, BoxesAndSkip) {
    const SegmentCase& c = GetParam();
    const BrushSegmentBoxes b = ComputeBrushSegment(c.p0, c.p1, c.size, c.feather, c.offset, kImage);
    EXPECT_EQ(b.source.left, c.source.left);
    EXPECT_EQ(b.source.top, c.source.top);
    EXPECT_EQ(b.source.right, c.source.right);
    EXPECT_EQ(b.source.bottom, c.source.bottom);
    EXPECT_EQ(b.inside, c.inside);
    // The patch lands so that its source box, moved back by the offset, covers the segment.
    EXPECT_EQ(b.place.x, b.source.left - c.offset.x);
    EXPECT_EQ(b.place.y, b.source.top - c.offset.y);
}

INSTANTIATE_TEST_SUITE_P(Cases, SegmentTable, testing::ValuesIn(kSegments),
                         [](const testing::TestParamInfo<SegmentCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

uint8_t MaskAt(const CDIBPtr& mask, int x, int y) { return mask->GetScanLine(mask->MemoryRowOf(y))[x]; }

int CountSet(const CDIBPtr& mask) {
    int n = 0;
    for (int y = 0; y < mask->GetHeight(); ++y)
        for (int x = 0; x < mask->GetWidth(); ++x) n += MaskAt(mask, x, y) == 255;
    return n;
}

TEST(BrushMask, RoundCapsAndTheStartPixel) {
    // A dab of width 5: the 21 pixel centres within 2.5 of the point.
    const CDIBPtr dab = RasteriseBrushSegment(11, 11, {5, 5}, {5, 5}, 5);
    ASSERT_FALSE(dab.IsNull());
    EXPECT_EQ(dab->GetBitCount(), 8);
    EXPECT_EQ(CountSet(dab), 21);
    EXPECT_EQ(MaskAt(dab, 7, 6), 255);
    EXPECT_EQ(MaskAt(dab, 7, 7), 0);  // 2.83 away

    // A line's ends are round: straight beyond the end, not at the end's diagonal.
    const CDIBPtr line = RasteriseBrushSegment(12, 11, {3, 5}, {8, 5}, 5);
    EXPECT_EQ(MaskAt(line, 1, 5), 255);
    EXPECT_EQ(MaskAt(line, 1, 3), 0);
    EXPECT_EQ(MaskAt(line, 3, 3), 255);
    EXPECT_EQ(MaskAt(line, 8, 3), 255);
    EXPECT_EQ(MaskAt(line, 10, 5), 255);
    EXPECT_EQ(MaskAt(line, 10, 3), 0);

    // Pens narrower than one pixel draw one pixel wide; a lone point is still set.
    for (int width : {0, 1}) {
        const CDIBPtr thin = RasteriseBrushSegment(5, 5, {0, 2}, {4, 2}, width);
        EXPECT_EQ(CountSet(thin), 5) << width;
        for (int x = 0; x < 5; ++x) EXPECT_EQ(MaskAt(thin, x, 2), 255) << width;
        EXPECT_EQ(CountSet(RasteriseBrushSegment(5, 5, {2, 2}, {2, 2}, width)), 1) << width;
    }
    EXPECT_TRUE(RasteriseBrushSegment(0, 5, {0, 0}, {0, 0}, 3).IsNull());
}

struct MaskCase {
    int width;
    int dotPixels;  // lattice points within width / 2 of a point (Gauss's circle problem)
};

class BrushMaskWidths : public testing::TestWithParam<MaskCase> {};

// A long slanted segment covers its analytic area (a rectangle with two half discs) to 1 %, the
// same pixels whichever end it starts from; a segment of no length is the round dab.
TEST_P(BrushMaskWidths, AreaSymmetryAndDot) {
    const MaskCase c = GetParam();
    const POINT a{30, 30}, b{230, 103};
    const CDIBPtr forth = RasteriseBrushSegment(260, 140, a, b, c.width);
    const CDIBPtr back = RasteriseBrushSegment(260, 140, b, a, c.width);
    ASSERT_FALSE(forth.IsNull());
    ASSERT_FALSE(back.IsNull());
    EXPECT_TRUE(testimg::SameBytes(forth, back));
    const double r = c.width / 2.0, length = std::hypot(b.x - a.x, b.y - a.y);
    const double area = 2 * r * length + std::numbers::pi * r * r;
    EXPECT_NEAR(CountSet(forth), area, area * 0.01);

    const CDIBPtr dot = RasteriseBrushSegment(41, 41, {20, 20}, {20, 20}, c.width);
    EXPECT_EQ(CountSet(dot), c.dotPixels);
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 41; ++x) {
            ASSERT_EQ(MaskAt(dot, x, y), MaskAt(dot, 40 - x, y)) << x << "," << y;
            ASSERT_EQ(MaskAt(dot, x, y), MaskAt(dot, y, x)) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Widths, BrushMaskWidths,
                         testing::Values(MaskCase{1, 1}, MaskCase{2, 5}, MaskCase{5, 21}, MaskCase{20, 317}),
                         [](const testing::TestParamInfo<MaskCase>& info) {
                             return "width" + std::to_string(info.param.width);
                         });

TEST(BrushStroke, CommitBoundsAreInflatedAndClamped) {
    const RECT inner = StrokeCommitBounds({10, 10, 20, 15}, 4, 3, kImage);
    EXPECT_EQ(inner.left, 3);
    EXPECT_EQ(inner.top, 3);
    EXPECT_EQ(inner.right, 27);
    EXPECT_EQ(inner.bottom, 22);
    const RECT edge = StrokeCommitBounds({2, 1, 38, 29}, 10, 0, kImage);
    EXPECT_EQ(edge.left, 0);
    EXPECT_EQ(edge.top, 0);
    EXPECT_EQ(edge.right, kImage.cx);
    EXPECT_EQ(edge.bottom, kImage.cy);
}

CDIBPtr Copy(const CDIBPtr& image) { return GetDIBManager()->CopyDIB(image); }

TEST(BrushStroke, AClickClonesOneDabWithAHardEdgeAtFeatherZero) {
    const CDIBPtr original = testimg::Noise(kImage.cx, kImage.cy, 24);
    const CDIBPtr target = Copy(original);
    CCloneStroke stroke;
    stroke.SetSource({10, 10});
    CloneBrushSettings brush;
    brush.brushSize = 5, brush.feather = 0, brush.opacity = 100;
    RECT invalid{};
    ASSERT_EQ(stroke.PaintSegment(target, {25, 15}, {25, 15}, brush, kImage, &invalid), 1);
    EXPECT_EQ(stroke.GetOffset().x, -15);
    EXPECT_EQ(stroke.GetOffset().y, -5);
    EXPECT_EQ(invalid.left, 25 - 5);
    EXPECT_EQ(invalid.bottom, 15 + 5);
    // Inside the dab every pixel is its source pixel exactly; outside nothing changed.
    for (int y = 0; y < kImage.cy; ++y)
        for (int x = 0; x < kImage.cx; ++x) {
            const int dx = x - 25, dy = y - 15;
            const uint64_t want = dx * dx + dy * dy <= 6 ? testimg::Pixel(original, x - 15, y - 5)
                                                         : testimg::Pixel(original, x, y);
            ASSERT_EQ(testimg::Pixel(target, x, y), want) << x << "," << y;
        }
    ASSERT_EQ(stroke.GetPoints().size(), 1u);

    // A later stroke keeps the offset until a new source is picked.
    stroke.ClearPoints();
    stroke.PaintSegment(target, {30, 20}, {30, 20}, brush, kImage, nullptr);
    EXPECT_EQ(stroke.GetOffset().x, -15);
    stroke.SetSource({12, 12});
    EXPECT_FALSE(stroke.IsStartFixed());
    stroke.PaintSegment(target, {20, 20}, {20, 20}, brush, kImage, nullptr);
    EXPECT_EQ(stroke.GetOffset().x, -8);
    EXPECT_EQ(stroke.GetOffset().y, -8);
}

TEST(BrushStroke, FeatherBlendsTheEdgeAndASkippedSegmentPaintsNothing) {
    const CDIBPtr original = testimg::Flat24(kImage.cx, kImage.cy, 0, 0, 0);
    for (int y = 0; y < kImage.cy; ++y)
        for (int x = 0; x < 20; ++x) testimg::P24(original, x, y)[1] = 200;  // a green band on the left
    const CDIBPtr target = Copy(original);
    CloneBrushSettings brush;
    brush.brushSize = 16, brush.feather = 3, brush.opacity = 100;
    ASSERT_EQ(CloneBrushSegment(target, {30, 15}, {30, 15}, {-18, 0}, brush, kImage, nullptr), 1);
    // The centre is the source's green; the feathered rim mixes it in part.
    EXPECT_EQ(testimg::P24(target, 30, 15)[1], 200);
    bool partial = false;
    for (int x = 20; x < 30; ++x) {
        const uint8_t g = testimg::P24(target, x, 15)[1];
        partial |= g > 0 && g < 200;
    }
    EXPECT_TRUE(partial);

    const CDIBPtr untouched = Copy(original);
    EXPECT_EQ(CloneBrushSegment(untouched, {24, 15}, {24, 15}, {14, 0}, brush, kImage, nullptr), 0);
    EXPECT_TRUE(testimg::SameBytes(untouched, original));
}

// The heal brush's preview records where it painted: a hard dab at full opacity marks exactly the
// pixels it changed; at half opacity overlapping dabs build up towards 255; a skipped segment
// records nothing, and a darkening blend mode still counts as painting.
TEST(BrushStroke, TheCoverageRecordsWhereAndHowStronglyASegmentPainted) {
    const CDIBPtr original = testimg::Flat24(kImage.cx, kImage.cy, 10, 20, 30);
    for (int y = 0; y < kImage.cy; ++y)
        for (int x = 0; x < 12; ++x) testimg::P24(original, x, y)[1] = 200;  // the source: a green band
    CloneBrushSettings brush;
    brush.brushSize = 5, brush.feather = 0, brush.opacity = 100;

    const CDIBPtr target = Copy(original);
    CDIBPtr coverage = GetDIBManager()->CreateGrayDIB(kImage.cx, kImage.cy);
    ASSERT_EQ(CloneBrushSegment(target, {25, 15}, {25, 15}, {-20, 0}, brush, kImage, nullptr, coverage), 1);
    int marked = 0;
    for (int y = 0; y < kImage.cy; ++y)
        for (int x = 0; x < kImage.cx; ++x) {
            const bool changed = testimg::Pixel(target, x, y) != testimg::Pixel(original, x, y);
            ASSERT_EQ(MaskAt(coverage, x, y), changed ? 255 : 0) << x << "," << y;
            marked += changed;
        }
    EXPECT_EQ(marked, 21);  // the lattice points within 2.5 of the centre

    // Half opacity: 126 after one dab, more after a second over it, never past 255.
    brush.opacity = 50;
    coverage = GetDIBManager()->CreateGrayDIB(kImage.cx, kImage.cy);
    int last = 0;
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(CloneBrushSegment(Copy(original), {25, 15}, {25, 15}, {-20, 0}, brush, kImage, nullptr, coverage), 1);
        const int now = MaskAt(coverage, 25, 15);
        if (i == 0) {
            EXPECT_EQ(now, 126);
        }
        EXPECT_GT(now, last) << i;
        EXPECT_LE(now, 255);
        last = now;
    }

    // Skipped: the source box would leave the picture.
    CDIBPtr none = GetDIBManager()->CreateGrayDIB(kImage.cx, kImage.cy);
    EXPECT_EQ(CloneBrushSegment(Copy(original), {25, 15}, {25, 15}, {-24, 0}, brush, kImage, nullptr, none), 0);
    EXPECT_EQ(CountSet(none), 0);
    EXPECT_EQ(MaskAt(none, 25, 15), 0);

    // Darken paints a darker source only where it is darker, but the stroke went over every pixel.
    brush.opacity = 100, brush.blendMode = 7;
    CDIBPtr darkened = GetDIBManager()->CreateGrayDIB(kImage.cx, kImage.cy);
    ASSERT_EQ(CloneBrushSegment(Copy(original), {25, 15}, {25, 15}, {-20, 0}, brush, kImage, nullptr, darkened), 1);
    EXPECT_EQ(CountSet(darkened), 21);
}

struct DensifyCase {
    const char* name;
    std::vector<POINT> recorded;
    size_t count;                  // Chebyshev steps between the distinct points, plus one
    std::vector<POINT> firstSteps; // the chain's start, where the rule shows
};

const DensifyCase kDensify[] = {
    {"horizontal", {{2, 5}, {12, 5}}, 11, {{2, 5}, {3, 5}, {4, 5}}},
    {"vertical up", {{4, 20}, {4, 9}}, 12, {{4, 20}, {4, 19}, {4, 18}}},
    {"diagonal", {{0, 0}, {7, 7}}, 8, {{0, 0}, {1, 1}, {2, 2}}},
    // Each step moves both coordinates while both differ: the diagonal first, then straight on.
    {"steep", {{0, 0}, {3, 11}}, 12, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {3, 4}}},
    {"neighbours stay", {{5, 5}, {6, 6}, {6, 7}}, 3, {{5, 5}, {6, 6}, {6, 7}}},
    {"repeats go", {{5, 5}, {5, 5}, {8, 5}, {8, 5}}, 4, {{5, 5}, {6, 5}, {7, 5}, {8, 5}}},
    {"fast drag there and back", {{10, 10}, {30, 14}, {10, 10}}, 41, {{10, 10}, {11, 11}, {12, 12}}},
    {"one point", {{3, 3}}, 1, {{3, 3}}},
};

class StrokePointsDensify : public testing::TestWithParam<DensifyCase> {};

TEST_P(StrokePointsDensify, AnUnbrokenChainOfNeighbours) {
    const DensifyCase& c = GetParam();
    std::vector<POINT> points = c.recorded;
    DensifyStrokePoints(points);
    ASSERT_EQ(points.size(), c.count);
    for (size_t i = 0; i < c.firstSteps.size(); ++i) EXPECT_EQ(points[i], c.firstSteps[i]) << i;
    EXPECT_EQ(points.back(), c.recorded.back());
    for (size_t i = 1; i < points.size(); ++i) {
        const LONG step = std::max(std::abs(points[i].x - points[i - 1].x), std::abs(points[i].y - points[i - 1].y));
        EXPECT_EQ(step, 1) << i;
    }
    // The recorded points stay, in their order.
    size_t found = 0;
    for (const POINT& p : points)
        if (found < c.recorded.size() && p == c.recorded[found])
            while (found < c.recorded.size() && c.recorded[found] == p) ++found;
    EXPECT_EQ(found, c.recorded.size());
}

INSTANTIATE_TEST_SUITE_P(Jumps, StrokePointsDensify, testing::ValuesIn(kDensify),
                         [](const testing::TestParamInfo<DensifyCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(StrokePoints, ClampHoldsAllButTheLastInsideTheBox) {
    std::vector<POINT> points{{25, 3}, {-2, 40}, {7, 9}, {30, 30}};
    ClampStrokePoints(points, {5, 5, 20, 15});
    EXPECT_EQ(points[0], (POINT{19, 3}));
    EXPECT_EQ(points[1], (POINT{0, 14}));
    EXPECT_EQ(points[2], (POINT{7, 9}));
    EXPECT_EQ(points[3], (POINT{30, 30}));  // the last is spared
    std::vector<POINT> none;
    ClampStrokePoints(none, {0, 0, 5, 5});
    EXPECT_TRUE(none.empty());
}

// A 16-bit picture whose low bytes all carry something.
CDIBPtr Gradient48(int w, int h) {
    CDIBPtr image = testimg::Blank(w, h, 64);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint16_t* p = testimg::P64(image, x, y);
            p[0] = uint16_t(x * 1000 + 37);
            p[1] = uint16_t(y * 1300 + 11);
            p[2] = uint16_t((x + y) * 500 + 7);
            p[3] = 0;
        }
    return image;
}

class Replay : public testing::TestWithParam<int> {};

TEST_P(Replay, TheDeepCopyGetsTheStrokeSeenOnScreenAtFullPrecision) {
    const int feather = GetParam();
    const SIZE size{64, 48};
    const CDIBPtr deep = Gradient48(size.cx, size.cy);
    const CDIBPtr screen = ConvertImage48To24(deep);
    ASSERT_FALSE(screen.IsNull());
    CloneBrushSettings brush;
    brush.brushSize = 6, brush.feather = feather, brush.opacity = 100;

    // Twenty points: a press, then a curve of moves.
    CCloneStroke stroke;
    stroke.SetSource({14, 12});
    POINT last{34, 14};
    stroke.PaintSegment(screen, last, last, brush, size, nullptr);
    for (int i = 1; i < 20; ++i) {
        const POINT next{34 + i, 14 + (i * i) / 20};
        stroke.PaintSegment(screen, last, next, brush, size, nullptr);
        last = next;
    }
    ASSERT_EQ(stroke.GetPoints().size(), 20u);

    const CDIBPtr replayed = Copy(deep);
    EXPECT_EQ(stroke.Replay(replayed, brush, size), 20);
    const CDIBPtr reduced = ConvertImage48To24(replayed);
    int lowBytesCloned = 0, worst = 0;
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(testimg::P24(reduced, x, y)[c]) - int(testimg::P24(screen, x, y)[c])));
            const uint16_t* before = testimg::P64(deep, x, y);
            const uint16_t* after = testimg::P64(replayed, x, y);
            if (before[0] != after[0] && (after[0] & 0xFF) != 0) ++lowBytesCloned;
        }
    // A hard brush copies exactly. A feathered one mixes at 16 bits where the screen mixed at 8,
    // truncating at each of the overlapping segments, so its rim may come out a few levels lighter.
    EXPECT_LE(worst, feather == 0 ? 0 : 6);
    EXPECT_GT(lowBytesCloned, 100);
}

INSTANTIATE_TEST_SUITE_P(Feathers, Replay, testing::Values(0, 3));

}  // namespace
}  // namespace
}  // namespace BrushStrokeTest_cpp
