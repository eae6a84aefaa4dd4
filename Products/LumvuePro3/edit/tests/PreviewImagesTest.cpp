// The records that make previews fast: the scaled-image cache (its order, its match rule, its
// four ways of making a copy, a failure that is not kept), the preview step's table and the
// filter grid's blended lines.
#include "Edit/CachedScaledImageFactory.h"
#include "Edit/FilterGrid.h"
#include "Edit/PreviewStep.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace PreviewImagesTest_cpp {
namespace {

using namespace testimg;

namespace {

// Counts the copies made; fails the ones whose number (from 1) is listed.
struct CountingMaker {
    int calls = 0;
    std::vector<int> failing;

    CCachedScaledImageFactory::Maker Get() {
        return [this](const CDIBPtr& source, int w, int h, int reduce, int hq, int32_t* converted) {
            ++calls;
            for (int n : failing)
                if (n == calls) {
                    *converted = 0;
                    return CDIBPtr();
                }
            return CCachedScaledImageFactory::MakeScaledImage(source, w, h, reduce, hq, converted);
        };
    }
};

std::vector<std::pair<int, int>> Sizes(const CCachedScaledImageFactory& f) {
    std::vector<std::pair<int, int>> sizes;
    for (const ScaledImageEntry& e : f.GetEntries())
        sizes.emplace_back(e.width, e.height);
    return sizes;
}

TEST(CachedScaledImageFactory, KeepsTheMostRecentlyUsedCopies) {
    CCachedScaledImageFactory f(Noise(400, 320, 24), 2);
    CountingMaker maker;
    f.SetMaker(maker.Get());
    const CDIBPtr first = f.GetScaledImage(100, 80, 0);
    ASSERT_FALSE(first.IsNull());
    EXPECT_EQ(first->GetWidth(), 100);
    EXPECT_EQ(first->GetHeight(), 80);
    f.GetScaledImage(200, 160, 0);
    EXPECT_EQ(Sizes(f), (std::vector<std::pair<int, int>>{{200, 160}, {100, 80}}));
    EXPECT_TRUE(f.GetScaledImage(100, 80, 0).IsSameBlock(first));  // a hit moves to the front
    EXPECT_EQ(Sizes(f), (std::vector<std::pair<int, int>>{{100, 80}, {200, 160}}));
    f.GetScaledImage(300, 240, 0);
    EXPECT_EQ(Sizes(f), (std::vector<std::pair<int, int>>{{300, 240}, {100, 80}}));
    EXPECT_EQ(maker.calls, 3);
}

// Whether a copy made for one request serves a second request of its size.
struct MatchCase {
    const char* name;
    int bits;
    int firstReduce, secondReduce;
    bool served;
};
const MatchCase kMatchCases[] = {
    {"ConvertedServesReduce", 64, 1, 1, true},
    {"ConvertedDoesNotServeFullDepth", 64, 1, 0, false},
    {"UnconvertedServesReduce", 64, 0, 1, true},
    {"UnconvertedServesFullDepth", 64, 0, 0, true},
    {"Grey16ConvertedDoesNotServeFullDepth", 16, 1, 0, false},
    {"TwentyFourBitIsNeverConverted", 24, 1, 0, true},
};
class MatchTable : public testing::TestWithParam<MatchCase> {};

TEST_P(MatchTable, ServesOnlyWhatTheRequestMayTake) {
    const MatchCase& c = GetParam();
    CCachedScaledImageFactory f(Noise(64, 48, c.bits), 2);
    f.m_highQuality = 1;
    const CDIBPtr first = f.GetScaledImage(32, 24, c.firstReduce);
    ASSERT_FALSE(first.IsNull());
    const CDIBPtr second = f.GetScaledImage(32, 24, c.secondReduce);
    ASSERT_FALSE(second.IsNull());
    EXPECT_EQ(second.IsSameBlock(first), c.served);
    EXPECT_EQ(f.GetEntries().size(), c.served ? 1u : 2u);
    if (!c.served) {
        EXPECT_EQ(second->GetBitCount(), c.bits);  // the full-depth request got its own copy
    }
}
INSTANTIATE_TEST_SUITE_P(Cases, MatchTable, testing::ValuesIn(kMatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The four ways of making a copy, told apart by the copy's depth and the conversion flag, each on
// a flat picture whose colour the copy must keep.
struct MakeCase {
    const char* name;
    int bits;
    int reduce, highQuality;
    int wantBits, wantConverted;
};
const MakeCase kMakeCases[] = {
    {"RGB48ReducedThenScaled", 64, 1, 1, 24, 1},
    {"RGB48ReducedFast", 64, 1, 0, 24, 1},
    {"Grey16ReducedThenScaled", 16, 1, 0, 24, 1},
    {"RGB24Resampled", 24, 0, 1, 24, 0},
    {"RGB24ScaledFast", 24, 1, 0, 24, 0},
    {"RGB48KeptResampled", 64, 0, 1, 64, 0},
    {"RGB48KeptNearest", 64, 0, 0, 64, 0},
    {"Grey8Nearest", 8, 1, 0, 8, 0},
    {"Grey8Resampled", 8, 0, 1, 8, 0},
};
class MakeTable : public testing::TestWithParam<MakeCase> {};

CDIBPtr Flat(int bits, int w, int h) {
    CDIBPtr image = Blank(w, h, bits);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image->GetScanLine(y) + size_t(x) * (bits / 8);
            if (bits == 64) {
                const uint16_t words[4] = {0x1122, 0x5566, 0x99AA, 0xFFFF};  // red, green, blue, fourth
                std::memcpy(p, words, 8);
            } else if (bits == 16) {
                const uint16_t grey = 0x7788;
                std::memcpy(p, &grey, 2);
            } else if (bits == 24) {
                p[0] = 0x99, p[1] = 0x55, p[2] = 0x11;
            } else {
                p[0] = 0x77;
            }
        }
    if (bits == 8)
        for (int i = 0; i < 256; ++i)
            image->GetPalette()[i] = RGBQUAD{uint8_t(i), uint8_t(i), uint8_t(i), 0};
    return image;
}

TEST_P(MakeTable, MakesTheCopyOfItsKind) {
    const MakeCase& c = GetParam();
    int32_t converted = -1;
    const CDIBPtr copy = CCachedScaledImageFactory::MakeScaledImage(Flat(c.bits, 90, 60), 30, 20, c.reduce,
                                                                    c.highQuality, &converted);
    ASSERT_FALSE(copy.IsNull());
    EXPECT_EQ(copy->GetWidth(), 30);
    EXPECT_EQ(copy->GetHeight(), 20);
    EXPECT_EQ(copy->GetBitCount(), c.wantBits);
    EXPECT_EQ(converted, c.wantConverted);
    const uint64_t centre = Pixel(copy, 15, 10);
    switch (c.wantBits) {
    case 64: EXPECT_EQ(centre & 0xFFFF'FFFF'FFFFull, 0x99AA'5566'1122ull); break;
    case 24: EXPECT_EQ(centre, c.bits == 16 ? 0x777777u : 0x115599u); break;  // blue, green, red bytes
    default: EXPECT_EQ(centre, 0x77u);
    }
}
INSTANTIATE_TEST_SUITE_P(Cases, MakeTable, testing::ValuesIn(kMakeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CachedScaledImageFactory, AFailedCopyIsNotKept) {
    CCachedScaledImageFactory f(Noise(200, 100, 24), 2);
    CountingMaker maker;
    maker.failing = {1};
    f.SetMaker(maker.Get());
    EXPECT_TRUE(f.GetScaledImage(50, 25, 0).IsNull());
    EXPECT_TRUE(f.GetEntries().empty());
    const CDIBPtr retried = f.GetScaledImage(50, 25, 0);
    ASSERT_FALSE(retried.IsNull());
    EXPECT_EQ(maker.calls, 2);
    EXPECT_TRUE(f.GetScaledImage(50, 25, 0).IsSameBlock(retried));
    EXPECT_EQ(maker.calls, 2);

    CCachedScaledImageFactory none(CDIBPtr(), 2);  // no source: nothing to scale, nothing kept
    EXPECT_TRUE(none.GetScaledImage(50, 25, 1).IsNull());
    EXPECT_TRUE(none.GetEntries().empty());
}

// One adaptation from a given step; each row also checks the stored time and zoom pair.
struct StepCase {
    const char* name;
    int from;
    int elapsed, raise;
    int want;
};
const StepCase kStepCases[] = {
    {"SlowRenderGetsNine", 1, 3000, 0, 9},  // x = 0.01 is not below 0.01
    {"SlowerRenderGetsTen", 1, 3001, 0, 10},
    {"Past120msGetsTwo", 1, 121, 0, 2},
    {"At100msStaysOne", 1, 100, 0, 1},
    {"RaiseStopsAtTen", 10, 40, 1, 10},
    {"RaiseAddsOne", 3, 31, 1, 4},
    {"RaiseAt30msDoesNotRaise", 3, 30, 1, 3},
    {"NoTimeLeavesTheStep", 4, 0, 0, 4},
    {"NoTimeWithRaiseLeavesTheStep", 4, 0, 1, 4},
    {"NegativeTimeLeavesTheStep", 4, -7, 0, 4},
    {"TheTableNeverLowers", 5, 121, 0, 5},
    {"TheTableRaisesPastTheStep", 5, 1500, 0, 7},
};
class StepTable : public testing::TestWithParam<StepCase> {};

TEST_P(StepTable, AdaptsToTheRenderTime) {
    const StepCase& c = GetParam();
    CPreviewStep s;
    s.step = c.from;
    s.AdaptStep(c.elapsed, 2, 3, c.raise);
    EXPECT_EQ(s.GetStep(), c.want);
    EXPECT_EQ(s.lastTime, c.elapsed);
    EXPECT_EQ(s.zoomA, 2);
    EXPECT_EQ(s.zoomB, 3);
    EXPECT_EQ(s.ZoomChanged(2, 3), 0);
    EXPECT_EQ(s.ZoomChanged(3, 2), 1);
}
INSTANTIATE_TEST_SUITE_P(Cases, StepTable, testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PreviewStep, ResetReturnsToOneAtOneToOne) {
    CPreviewStep s;
    s.AdaptStep(3000, 1, 4, 0);
    s.ResetStep();
    EXPECT_EQ(s.GetStep(), 1);
    EXPECT_EQ(s.lastTime, 0);
    EXPECT_EQ(s.ZoomChanged(1, 1), 0);
    EXPECT_EQ(s.ZoomChanged(1, 4), 1);
}

// Grid pictures: the value every byte of a pixel's colour had before the grid.
CDIBPtr GridSurface(int bits, uint8_t value, bool topDown, int w = 120, int h = 60) {
    CDIBPtr image = GetDIBManager()->CreateDIB(w, topDown ? -h : h, bits);
    std::memset(image->GetBits(), value, image->GetImageSize());
    if (bits == 32)  // the fourth byte is no colour and stays as it was
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->GetScanLine(y)[4 * x + 3] = 0x5A;
    return image;
}

// The pixel's three colour bytes, which a grid line sets alike; -1 when they differ.
int Grey(const CDIBPtr& image, int x, int y) {
    const uint8_t* p = image->GetScanLine(image->MemoryRowOf(y)) + size_t(x) * (image->GetBitCount() / 8);
    return p[0] == p[1] && p[1] == p[2] ? p[0] : -1;
}

struct GridCase {
    const char* name;
    int bits;
    uint8_t base;
    bool topDown;
    int dark, light;  // alpha 127: black and white lines over the base
    int darkTwice;    // where two dark lines cross (0, 0)
    int lightOverDark;  // (1, 0): the light column over the dark row
};
const GridCase kGridCases[] = {
    {"White24", 24, 255, false, 128, 255, 64, 191},
    {"Black24", 24, 0, false, 0, 127, 0, 127},
    {"Grey32TopDown", 32, 128, true, 64, 191, 32, 159},
};
class GridTable : public testing::TestWithParam<GridCase> {};

TEST_P(GridTable, DrawsDarkAndLightLinePairs) {
    const GridCase& c = GetParam();
    const CDIBPtr image = GridSurface(c.bits, c.base, c.topDown);
    CFilterGrid grid;
    EXPECT_EQ(grid.GetAlpha(), 127);
    grid.ShowGrid(1);
    const RECT all{0, 0, 120, 60};
    grid.DrawGrid(image, &all);

    for (int x = 0; x < 120; ++x) {  // row 25 crosses only the columns
        const int want = (x == 0 || x == 50 || x == 100) ? c.dark : (x == 1 || x == 51 || x == 101) ? c.light : c.base;
        ASSERT_EQ(Grey(image, x, 25), want) << "column " << x;
    }
    for (int y = 0; y < 60; ++y) {  // column 25 crosses only the rows
        const int want = (y == 0 || y == 50) ? c.dark : (y == 1 || y == 51) ? c.light : c.base;
        ASSERT_EQ(Grey(image, 25, y), want) << "row " << y;
    }
    EXPECT_EQ(Grey(image, 0, 0), c.darkTwice);
    EXPECT_EQ(Grey(image, 1, 0), c.lightOverDark);
    if (c.bits == 32) {
        EXPECT_EQ(image->GetScanLine(image->MemoryRowOf(25))[3], 0x5A);
    }
}
INSTANTIATE_TEST_SUITE_P(Cases, GridTable, testing::ValuesIn(kGridCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FilterGrid, NarrowHiddenAndClippedGrids) {
    CFilterGrid grid;
    CDIBPtr image = GridSurface(24, 128, false);
    const CDIBPtr before = GetDIBManager()->CopyDIB(image);
    const RECT all{0, 0, 120, 60};
    grid.DrawGrid(image, &all);  // hidden after construction
    EXPECT_TRUE(SameBytes(image, before));

    grid.ShowGrid(1);
    const RECT narrow{10, 0, 11, 60};  // one pixel wide: the dark column only
    grid.DrawGrid(image, &narrow);
    EXPECT_EQ(Grey(image, 10, 25), 64);
    EXPECT_EQ(Grey(image, 11, 25), 128);
    EXPECT_EQ(Grey(image, 9, 25), 128);

    // A rectangle larger than the picture: lines counted from its corner, drawn where they fall.
    image = GridSurface(24, 128, false);
    const RECT larger{-30, -30, 200, 200};
    grid.DrawGrid(image, &larger);
    std::vector<int> dark, light;
    for (int x = 0; x < 120; ++x) {
        const int v = Grey(image, x, 40);
        if (v == 64)
            dark.push_back(x);
        else if (v == 191)
            light.push_back(x);
        else
            ASSERT_EQ(v, 128) << x;
    }
    EXPECT_EQ(dark, (std::vector<int>{20, 70}));
    EXPECT_EQ(light, (std::vector<int>{21, 71}));
    EXPECT_EQ(Grey(image, 40, 20), 64);
    EXPECT_EQ(Grey(image, 40, 21), 191);

    grid.ShowGrid(0);
    const CDIBPtr drawn = GetDIBManager()->CopyDIB(image);
    grid.DrawGrid(image, &all);
    EXPECT_TRUE(SameBytes(image, drawn));
    grid.ShowGrid(1);
    const CDIBPtr grey = Blank(120, 60, 8);  // no depth to blend into
    const CDIBPtr greyBefore = GetDIBManager()->CopyDIB(grey);
    grid.DrawGrid(grey, &all);
    EXPECT_TRUE(SameBytes(grey, greyBefore));
}

}  // namespace
}  // namespace
}  // namespace PreviewImagesTest_cpp
