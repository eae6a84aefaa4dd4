// The mask blur: feathered masks against the blur of the whole mask (the crop must change nothing
// but the cost), the box beyond which everything stays 0, and the runs that give nothing.
#include "EditEngines/MaskBlur.h"
#include "EditEngines/RegisterEditEngines.h"

#include "Effects/GaussianBlur.h"
#include "ImageLib/FilterRegistry.h"
#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestImages.h"

namespace MaskBlurTest_cpp {
namespace {
namespace {

using enginetest::RectMask;

uint8_t At(const CDIBPtr& mask, int x, int y) { return enginetest::MaskAt(mask, x, y); }

CDIBPtr Feather(const CDIBPtr& mask, int radius) {
    CMaskBlur blur;
    CMaskBlurParams p;
    p.radius = radius;
    return blur.Run(mask, p);
}

struct FeatherCase {
    const char* name;
    int w, h;
    RECT marked;
    int radius;
};

void PrintTo(const FeatherCase& c, std::ostream* out) { *out << c.name; }

// Marks clear of the edges, which feather symmetrically.
const FeatherCase kInnerCases[] = {
    {"SinglePixel", 41, 31, {20, 15, 21, 16}, 5},
    {"MiddleOfALargeMask", 300, 200, {140, 90, 160, 110}, 6},
    {"SquareRadius1", 60, 60, {20, 20, 40, 40}, 1},
    {"SquareRadius3", 60, 60, {20, 20, 40, 40}, 3},
    {"SquareRadius10", 60, 60, {20, 20, 40, 40}, 10},
    {"RadiusLargerThanTheMask", 31, 21, {14, 9, 17, 12}, 40},
};
const FeatherCase kEdgeCases[] = {
    {"MarksAtTheLeftAndTopEdges", 40, 30, {0, 0, 7, 5}, 3},
    {"MarksAtTheRightAndBottomEdges", 40, 30, {30, 22, 40, 30}, 4},
    {"WholeMask", 16, 12, {0, 0, 16, 12}, 2},
};

class FeatherTable : public testing::TestWithParam<FeatherCase> {};
class InnerFeatherTable : public testing::TestWithParam<FeatherCase> {};

// Over the marks' own box the result is what blurring the whole mask gives: the blur reaches no
// farther than its radius, so the crop holds all it reads. In the halo the crop's edge takes the
// place of the zeros beyond it (the blur weighs only pixels inside the picture), which can only
// raise a value; beyond the grown box every byte is 0.
TEST_P(FeatherTable, MatchesTheWholeBlurOverTheMarksAndIsZeroBeyondTheGrownBox) {
    const FeatherCase& c = GetParam();
    const CDIBPtr mask = RectMask(c.w, c.h, c.marked);
    const CDIBPtr feathered = Feather(mask, c.radius);
    ASSERT_FALSE(feathered.IsNull());
    ASSERT_EQ(feathered->GetBitCount(), 8);
    ASSERT_EQ(feathered->GetWidth(), c.w);
    ASSERT_EQ(feathered->GetHeight(), c.h);

    CGaussianBlur whole;
    CGaussianBlurParams p;
    p.radius = c.radius;
    const CDIBPtr reference = whole.Run(mask, p);
    ASSERT_FALSE(reference.IsNull());
    const RECT grown{c.marked.left - c.radius, c.marked.top - c.radius, c.marked.right + c.radius,
                     c.marked.bottom + c.radius};
    auto within = [](const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            if (within(c.marked, x, y)) {
                ASSERT_EQ(At(feathered, x, y), At(reference, x, y));
            } else if (within(grown, x, y)) {
                ASSERT_GE(At(feathered, x, y), At(reference, x, y));
            } else {
                ASSERT_EQ(At(feathered, x, y), 0);
            }
        }
}

// A spot or a square feathers symmetrically, falls monotonically across its edge and keeps
// 255 deep inside.
TEST_P(InnerFeatherTable, IsSymmetricAndMonotone) {
    const FeatherCase& c = GetParam();
    const CDIBPtr f = Feather(RectMask(c.w, c.h, c.marked), c.radius);
    ASSERT_FALSE(f.IsNull());
    const int cx2 = c.marked.left + c.marked.right - 1, cy2 = c.marked.top + c.marked.bottom - 1;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const int mx = cx2 - x, my = cy2 - y;
            if (mx >= 0 && mx < c.w && my >= 0 && my < c.h) {
                ASSERT_EQ(At(f, x, y), At(f, mx, my)) << x << "," << y;
            }
        }
    const int row = (c.marked.top + c.marked.bottom) / 2;
    const int mid = (c.marked.left + c.marked.right) / 2;
    for (int x = mid; x + 1 < c.w; ++x)
        ASSERT_GE(At(f, x, row), At(f, x + 1, row)) << x;
    if (c.marked.right - c.marked.left > 2 * c.radius + 1) {
        EXPECT_EQ(At(f, mid, row), 255);
    }
    EXPECT_GT(At(f, c.marked.right, row), 0);
    EXPECT_LT(At(f, c.marked.right - 1, row), 255);
}

auto CaseName = [](const testing::TestParamInfo<FeatherCase>& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Inner, FeatherTable, testing::ValuesIn(kInnerCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Edges, FeatherTable, testing::ValuesIn(kEdgeCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Inner, InnerFeatherTable, testing::ValuesIn(kInnerCases), CaseName);

TEST(MaskBlur, AMaskWithoutMarksGivesAnAllZeroMask) {
    const CDIBPtr feathered = Feather(RectMask(30, 20, {0, 0, 0, 0}), 5);
    ASSERT_FALSE(feathered.IsNull());
    EXPECT_EQ(feathered->GetWidth(), 30);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(At(feathered, x, y), 0);
}

TEST(MaskBlur, RunsThatGiveNothing) {
    const CDIBPtr mask = RectMask(30, 20, {5, 5, 10, 10});
    EXPECT_TRUE(Feather(mask, 0).IsNull());
    EXPECT_TRUE(Feather(mask, -3).IsNull());
    // A record made without a radius feathers nothing.
    CMaskBlur blur;
    EXPECT_TRUE(blur.Run(mask, CMaskBlurParams{}).IsNull());
    // Only 8-bit masks: the band runner takes nothing else to the engine, RunBasic refuses it.
    EXPECT_TRUE(blur.RunBasic(testimg::Blank(30, 20, 24), CMaskBlurParams{}).IsNull());
    EXPECT_EQ(blur.SupportedFormats(), std::vector<int>{72});

    // A cancelled blur.
    CMaskBlurParams p;
    p.radius = 4;
    p.progressFunc = [](void*, int, int) { return 0; };
    EXPECT_TRUE(blur.Run(mask, p).IsNull());
}

TEST(MaskBlur, BoundsOfTheMarks) {
    EXPECT_EQ(MaskBounds(RectMask(30, 20, {3, 4, 9, 17})), (RECT{3, 4, 9, 17}));
    EXPECT_EQ(MaskBounds(RectMask(30, 20, {0, 0, 30, 20})), (RECT{0, 0, 30, 20}));
    EXPECT_EQ(MaskBounds(RectMask(30, 20, {0, 0, 0, 0})), (RECT{0, 0, 0, 0}));
}

TEST(MaskBlur, CloneKeepsTheRadiusAndSharesTheImage) {
    CMaskBlurParams p;
    p.radius = 7;
    p.destination = RectMask(4, 4, {0, 0, 1, 1});
    const auto clone = p.Clone();
    const auto* copy = dynamic_cast<const CMaskBlurParams*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->radius, 7);
    EXPECT_TRUE(copy->destination.IsSameBlock(p.destination));
}

TEST(MaskBlur, RegisteredByClassName) {
    RegisterEditEngines();
    auto filter = CreateFilterByName("CMaskBlur");
    ASSERT_NE(dynamic_cast<CMaskBlur*>(filter.get()), nullptr);
    EXPECT_EQ(filter->GetTypeId(), 0);
}

}  // namespace
}  // namespace
}  // namespace MaskBlurTest_cpp
