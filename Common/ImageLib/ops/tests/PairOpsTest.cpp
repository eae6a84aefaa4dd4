/*
 * Checks the operations that take two pictures, difference and combination, along with colour cast
 * correction and 24-bit scaling. Rows of one or two pixels written as 0xRRGGBB go in, and the
 * result is read back in the same form. DifferenceDIB needs 24-bit inputs of equal size, while
 * CombineDIBs accepts a second picture of another size and depth.
 */
#include "ImageOps/PairOps.h"

#include "ImageLib/DIBManager.h"
#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace PairOpsTest_cpp {
namespace {

using namespace testimg;

namespace {

CDIBPtr Row(std::initializer_list<uint32_t> rgb) {
    CDIBPtr image = Blank(int(rgb.size()), 1, 24);
    int x = 0;
    for (uint32_t v : rgb) {
        uint8_t* p = P24(image, x++, 0);
        p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16);
    }
    return image;
}

uint32_t At(const CDIBPtr& image, int x) { return uint32_t(Pixel(image, x, 0)); }

TEST(DifferenceDIB, Kinds) {
    const uint32_t red = 0xFF0000, blue = 0x0000FF, grey = 0x808080, black = 0, white = 0xFFFFFF;
    // The product lies right at 85, where cutting to an integer depends on float rounding, so it
    // is computed and not written as a number.
    const uint32_t thirdOfCircle = uint32_t(std::fabs(1.0f - 2.0f / 3) * 255.0f);
    // Kinds 0 to 2 compare one property and show its sign, red where the first is greater and
    // green where the second is. Kind 3 takes each channel's absolute difference, so 0xFF00FF
    // against 0x00FF00 is white. Amplification comes before the limit: 64 x 3 = 192 = 0xC0.
    struct Case { uint32_t a, b; int kind, amplification; uint32_t expected; } cases[] = {
        {red, blue, 0, 1, thirdOfCircle << 16},  // first hue 1 is greater: red
        {blue, red, 0, 1, thirdOfCircle << 8},   // else green
        {red, grey, 0, 1, 0xFF0000},             // hue 1 against grey's -1 is limited
        {red, grey, 1, 1, 0xFF0000},
        {grey, red, 1, 1, 0x00FF00},
        {black, white, 2, 1, 0x00FF00},
        {0x644010, 0x244010, 3, 4, 0xFF0000},    // 64 x 4 = 256 -> 255
        {0x644010, 0x244010, 3, 3, 0xC00000},
        {0xFF00FF, 0x00FF00, 3, 1, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        CImagePtr result;
        DifferenceDIB(result, Row({c.a}), Row({c.b}), c.amplification, c.kind);
        ASSERT_FALSE(result.IsNull()) << c.kind;
        EXPECT_EQ(At(result, 0), c.expected) << std::hex << c.a << " " << c.b << " kind " << c.kind;
    }
    CImagePtr result;
    EXPECT_TRUE(DifferenceDIB(result, Noise(2, 2, 8), Noise(2, 2, 8), 1, 3).IsNull());
    EXPECT_TRUE(DifferenceDIB(result, Noise(2, 2, 24), Noise(3, 2, 24), 1, 3).IsNull());
}

TEST(CombineDIBs, BlendsTheSecondOverTheFirst) {
    // The second picture covers only pixel 0, so pixel 1 has to keep the first picture's colour
    // even at 100.
    const CDIBPtr first = Row({0x102030, 0x405060}), second = Row({0xFFFFFF});
    CImagePtr result;
    CombineDIBs(result, first, second, CombineRecord{0, 100});
    ASSERT_FALSE(result.IsNull());
    EXPECT_EQ(At(result, 0), 0xFFFFFFu);
    EXPECT_EQ(At(result, 1), 0x405060u);
    CombineDIBs(result, first, Noise(1, 1, 8), CombineRecord{0, 0});  // the second made 24-bit
    ASSERT_FALSE(result.IsNull());
    EXPECT_EQ(At(result, 0), 0x102030u);
}

TEST(AdjustColorCastAndScaleRGB24, NewImages) {
    CColorCastParams cast;
    cast.strength = 0;
    cast.red = cast.green = cast.blue = 128;
    const CDIBPtr source = Noise(8, 8, 24);
    CImagePtr result;
    AdjustColorCast(result, source, cast);
    ASSERT_FALSE(result.IsNull());
    // Even at strength 0 the result is a new picture, not the source.
    EXPECT_NE(result->GetBits(), source->GetBits());
    CDIBPtr scaled = Blank(16, 16, 24);
    // The caller supplies the target, sized here as 32 x 0.5 = 16. The temporary pictures live
    // until the whole expression ends, so the pointers into them stay valid during the call.
    EXPECT_EQ(ScaleRGB24(H(Noise(32, 32, 24)), Noise(32, 32, 24)->GetBits(), H(scaled), scaled->GetBits(), 0.5, 1,
                         nullptr, nullptr), 1);
    EXPECT_EQ(ScaleRGB24(H(Noise(32, 32, 8)), Noise(32, 32, 8)->GetBits(), H(scaled), scaled->GetBits(), 0.5, 1,
                         nullptr, nullptr), 0);
}

}  // namespace
}  // namespace
}  // namespace PairOpsTest_cpp
