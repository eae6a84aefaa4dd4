// PasteImage onto a copy: every depth with overlays inside, clipped on each side and outside,
// checked pixel by pixel; the base never changes.
#include "EditEngines/PasteImage.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <cstring>

namespace PasteImageTest_cpp {
namespace {

using namespace testimg;

namespace {

class PasteDepth : public testing::TestWithParam<int> {};

TEST_P(PasteDepth, CopiesTheBaseAndPastesTheVisiblePart) {
    const int bits = GetParam();
    const CDIBPtr base = Noise(13, 6, bits, 5);
    const CDIBPtr overlay = Noise(7, 4, bits, 99);
    const CDIBPtr untouched = GetDIBManager()->CopyDIB(base);
    const POINT positions[] = {
        {3, 1},    // inside
        {-3, 0},   // partly left: sub-byte rows shift by a part of a byte
        {-5, -2},  // partly left and above
        {9, 4},    // partly right and below
        {-1, 3},   {-7, 0},  // touching the left edge: nothing visible
        {13, 0},   {0, 6},   {-8, 0}, {0, -5},  // wholly outside
    };
    for (POINT at : positions) {
        SCOPED_TRACE(testing::Message() << bits << " bits at " << at.x << "," << at.y);
        CImagePtr result;
        PasteImage(result, base, overlay, at);
        ASSERT_FALSE(result.IsNull());
        ASSERT_FALSE(result.GetDIB().IsSameBlock(base));
        EXPECT_EQ(result->GetBitCount(), bits);
        EXPECT_EQ(result->GetNumColors(), base->GetNumColors());
        if (bits <= 8) {
            EXPECT_EQ(std::memcmp(result->GetPalette(), base->GetPalette(), sizeof(RGBQUAD) * base->GetNumColors()), 0);
        }
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 13; ++x) {
                const int sx = x - at.x, sy = y - at.y;
                const bool covered = sx >= 0 && sx < 7 && sy >= 0 && sy < 4;
                ASSERT_EQ(Pixel(result, x, y), covered ? Pixel(overlay, sx, sy) : Pixel(base, x, y)) << x << "," << y;
            }
        EXPECT_TRUE(SameBytes(base, untouched));
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, PasteDepth, testing::Values(1, 4, 8, 16, 24, 64));

TEST(PasteImage, AnOverlayOfAnotherDepthLeavesTheCopyAsItIs) {
    const CDIBPtr base = Noise(9, 5, 24);
    CImagePtr result;
    PasteImage(result, base, Noise(3, 3, 8), POINT{1, 1});
    ASSERT_FALSE(result.IsNull());
    EXPECT_TRUE(SameBytes(result, base));
    PasteImage(result, base, CDIBPtr(), POINT{1, 1});
    EXPECT_TRUE(SameBytes(result, base));
    PasteImage(result, CDIBPtr(), base, POINT{0, 0});
    EXPECT_TRUE(result.IsNull());
}

}  // namespace
}  // namespace
}  // namespace PasteImageTest_cpp
