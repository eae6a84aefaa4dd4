/*
 * Checks the reduction of pictures to palette or 16-bit form, and the choice of a picture that
 * suits a given screen depth. ReduceColors is tried first for refusals and then by mode;
 * MakeDisplayDIB is then checked for handing back the source or building a new picture. Results
 * arrive through a CImagePtr that the caller passes in, and a refusal leaves it empty.
 */
#include "ImageOps/DisplayOps.h"

#include "ImageLib/DIBManager.h"
#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

namespace DisplayOpsTest_cpp {
namespace {

using namespace testimg;

namespace {

TEST(ReduceColors, RefusedArguments) {
    const CDIBPtr source = Noise(8, 8, 24);
    RGBQUAD fixed[256] = {};
    // Refused here are mode 1 with a fixed palette, counts of 1 and 257 at 8 bits, a count other
    // than 0 at 16 bits, and a depth of 12.
    struct Case { int mode, depth, count; const RGBQUAD* fixed; } cases[] = {
        {1, 8, 236, fixed}, {0, 8, 1, nullptr}, {0, 8, 257, nullptr}, {0, 16, 5, nullptr}, {0, 12, 0, nullptr}};
    for (const Case& c : cases) {
        CImagePtr result;
        EXPECT_TRUE(ReduceColors(result, source, c.mode, c.depth, c.count, 0, 0, c.fixed).IsNull())
            << c.mode << " " << c.depth << " " << c.count;
    }
}

TEST(ReduceColors, MedianCutKeepsFewColoursWithinItsCells) {
    CDIBPtr source = Blank(4, 4, 24);
    const uint8_t colours[4][3] = {{10, 20, 30}, {200, 100, 0}, {0, 0, 255}, {90, 90, 90}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            std::memcpy(P24(source, x, y), colours[(x + y) % 4], 3);
    CImagePtr result;
    ReduceColors(result, source, 3, 8, 236);
    ASSERT_FALSE(result.IsNull());
    EXPECT_EQ(result->GetBitCount(), 8);
    // The palette has the 236 entries asked for, although the picture holds only four colours.
    EXPECT_EQ(result->GetBitmapInfo()->bmiHeader.biClrUsed, 236u);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const RGBQUAD& q = result->GetPalette()[Pixel(result, x, y)];
            // The histogram counts cells 8 x 4 x 8 wide and maps to their centres.
            EXPECT_NEAR(q.rgbBlue, colours[(x + y) % 4][0], 4);
            // Green cells are 4 wide, so a centre is at most 2 away: 100 lies in 100..103, whose
            // centre is 102.
            EXPECT_NEAR(q.rgbGreen, colours[(x + y) % 4][1], 2);
            EXPECT_NEAR(q.rgbRed, colours[(x + y) % 4][2], 4);
        }
}

TEST(ReduceColors, CubeAndFiveFiveFive) {
    CDIBPtr source = Blank(2, 1, 24);
    const uint8_t pixel[3] = {0xF8, 0x08, 0x80};
    std::memcpy(P24(source, 0, 0), pixel, 3);
    std::memcpy(P24(source, 1, 0), pixel, 3);
    CImagePtr result;
    ReduceColors(result, source, 0, 16, 0);
    ASSERT_FALSE(result.IsNull());
    EXPECT_EQ(result->GetBitCount(), 16);
    // The low three bits of each byte are clear, so shifts alone place them: red gives 16 at bit
    // 10, green 1 at bit 5 and blue 31, together 0x403F.
    EXPECT_EQ(Pixel(result, 0, 0), (0x80u << 7) | (0x08u << 2) | (0xF8u >> 3));
    ReduceColors(result, Noise(8, 8, 64), 2, 8, 64);
    ASSERT_FALSE(result.IsNull());
    EXPECT_EQ(result->GetNumColors(), 64);
}

TEST(MakeDisplayDIB, ByScreenDepth) {
    const CDIBPtr colour = Noise(8, 8, 24), indexed = Noise(8, 8, 8);
    CImagePtr result;
    // A picture that already suits the screen comes back as the source itself, not as a copy.
    EXPECT_TRUE(MakeDisplayDIB(result, colour, 0, 24).GetDIB() == colour);
    EXPECT_TRUE(MakeDisplayDIB(result, indexed, 0, 8).GetDIB() == indexed);
    // The flag matters for the indexed picture: with 0 it was returned unchanged above, with 1 it
    // is mapped to 240 colours. The 24-bit picture gets 236 either way.
    struct Case { CDIBPtr source; int flag, screen, bits, colours; } cases[] = {
        {colour, 0, 8, 8, 236}, {colour, 1, 8, 8, 236}, {indexed, 1, 8, 8, 240}, {colour, 0, 16, 16, 0}};
    for (const Case& c : cases) {
        MakeDisplayDIB(result, c.source, c.flag, c.screen);
        ASSERT_FALSE(result.IsNull()) << c.screen;
        EXPECT_NE(result->GetBits(), c.source->GetBits());
        EXPECT_EQ(result->GetBitCount(), c.bits);
        EXPECT_EQ(int(result->GetBitmapInfo()->bmiHeader.biClrUsed), c.colours);
    }
    EXPECT_EQ(CreateDisplayPalette(2.2).size(), 240u);
}

}  // namespace
}  // namespace
}  // namespace DisplayOpsTest_cpp
