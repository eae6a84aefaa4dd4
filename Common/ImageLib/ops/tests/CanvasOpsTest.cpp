/*
 * Checks the canvas operations by comparing exact pixel values on small flat or noise pictures:
 * placing on a canvas, compositing, pasting, scaling to 24 bits and filling rectangles. Expected
 * values are written as a pixel's bytes read as one number with the lowest byte first, so at 24
 * bits red is the highest byte. Refused input is tested through an empty result or a return of 0.
 */
#include "ImageOps/CanvasOps.h"
#include "ImageOps/OperationNames.h"

#include "ImageLib/DIBManager.h"
#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <array>

#include <omp.h>

namespace CanvasOpsTest_cpp {
namespace {

using namespace testimg;

namespace {

// Gives a 4 by 4 picture with every byte equal to value. At 8 bits the colour table is a grey
// ramp, so the index is also the grey level; at 16 bits the grey flag is set.
CDIBPtr Flat(int bits, uint8_t value) {
    RGBQUAD ramp[256];
    for (int i = 0; i < 256; ++i)
        ramp[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
    CDIBPtr image = GetDIBManager()->CreateDIB(4, 4, bits, bits == 8 ? 256 : 0, ramp, nullptr, bits == 16);
    std::memset(image->GetBits(), value, image->GetImageSize());
    return image;
}

TEST(ResizeOntoCanvas, FillsByDepth) {
    const COLORREF grey = RGB(0x30, 0x30, 0x30), colour = RGB(0x10, 0x20, 0x30);
    // A coloured fill turns an 8-bit canvas into 24 bits, while a grey one keeps it at 8. At 64
    // bits each colour byte becomes the high byte of its word, so 0x30 is 0x3000, with red in the
    // lowest word and the fourth word zero.
    struct Case { int bits; COLORREF fill; int canvasBits; uint64_t fillPixel, placedPixel; } cases[] = {
        {8, grey, 8, 0x30, 0x77},
        {8, colour, 24, 0x102030, 0x777777},
        {24, grey, 24, 0x303030, 0x777777},
        {24, colour, 24, 0x102030, 0x777777},
        {64, grey, 64, 0x0000300030003000ull, 0x7777777777777777ull},
        {64, colour, 64, 0x0000300020001000ull, 0x7777777777777777ull},
    };
    for (const Case& c : cases) {
        CImagePtr result;
        // The two corners are inclusive: (2, 3) to (5, 6) is exactly the 4 by 4 source, so (5, 6)
        // is picture and both (1, 3) and (6, 6) are fill.
        ResizeOntoCanvas(result, Flat(c.bits, 0x77), 10, 8, 2, 3, 5, 6, c.fill, 1);
        ASSERT_FALSE(result.IsNull()) << c.bits;
        EXPECT_EQ(result->GetBitCount(), c.canvasBits) << c.bits;
        EXPECT_EQ(result->GetWidth(), 10);
        EXPECT_EQ(Pixel(result, 0, 0), c.fillPixel) << c.bits << " " << c.fill;
        EXPECT_EQ(Pixel(result, 9, 7), c.fillPixel) << c.bits;
        EXPECT_EQ(Pixel(result, 1, 3), c.fillPixel) << c.bits;
        EXPECT_EQ(Pixel(result, 2, 3), c.placedPixel) << c.bits;
        EXPECT_EQ(Pixel(result, 5, 6), c.placedPixel) << c.bits;
        EXPECT_EQ(Pixel(result, 6, 6), c.fillPixel) << c.bits;
    }
    CImagePtr result;
    // A 32-bit source is refused.
    EXPECT_TRUE(ResizeOntoCanvas(result, Flat(32, 1), 10, 8, 2, 3, 5, 6, grey, 1).IsNull());
}

// The picture keeps its top row on top whichever way the source stores its rows.
TEST(ResizeOntoCanvas, KeepsThePictureUprightForEitherRowOrder) {
    for (const int storedHeight : {4, -4}) {
        const CDIBPtr source = GetDIBManager()->CreateDIB(4, storedHeight, 24);
        // Only the top row is red, so a picture placed upside down would show blue at the first
        // position checked below.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) source->SetPixelRGB(x, y, y == 0 ? RGB(200, 0, 0) : RGB(0, 0, 200));
        CImagePtr result;
        ResizeOntoCanvas(result, source, 6, 6, 1, 1, 4, 4, RGB(0, 90, 0), 1);
        ASSERT_FALSE(result.IsNull()) << storedHeight;
        const auto at = [](const CDIBPtr& image, int x, int y) {
            uint8_t bgr[3] = {};
            image->GetPixelRGB(x, y, bgr);
            return std::array<uint8_t, 3>{bgr[0], bgr[1], bgr[2]};
        };
        const char* order = storedHeight > 0 ? "bottom-up" : "top-down";
        EXPECT_EQ(at(result, 2, 1), at(source, 1, 0)) << "the top row stays on top, rows stored " << order;
        EXPECT_EQ(at(result, 2, 4), at(source, 1, 3)) << order;
        EXPECT_NE(at(result, 0, 0), at(source, 1, 0)) << "the fill around it";
    }
}

TEST(CompositeDIB, RefusesWrongSizesAndComposites) {
    const CDIBPtr destination = Noise(8, 8, 24), source = Noise(4, 4, 24, 99);
    CompositeParams blend;
    blend.x = 2;
    blend.y = 1;
    // Each of these calls has one thing wrong: an 8-bit picture smaller than the destination, one
    // larger than the source, and no destination at all.
    EXPECT_EQ(CompositeDIB(destination, Blank(7, 8, 8), source, CDIBPtr(), blend), 0);
    EXPECT_EQ(CompositeDIB(destination, CDIBPtr(), source, Blank(8, 8, 8), blend), 0);
    EXPECT_EQ(CompositeDIB(CDIBPtr(), CDIBPtr(), source, CDIBPtr(), blend), 0);
    CImagePtr copy;
    CompositeDIBCopy(copy, destination, CDIBPtr(), source, CDIBPtr(), blend);
    ASSERT_FALSE(copy.IsNull());
    // The copy must own its pixels, or the comparison with the destination below would prove
    // nothing.
    EXPECT_NE(copy->GetBits(), destination->GetBits());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // The 4 by 4 source at (2, 1) covers columns 2 to 5 and rows 1 to 4; outside it the
            // destination must be unchanged.
            const bool inside = x >= 2 && x < 6 && y >= 1 && y < 5;
            EXPECT_EQ(Pixel(copy, x, y), inside ? Pixel(source, x - 2, y - 1) : Pixel(destination, x, y)) << x << "," << y;
        }
    // An 8-bit alpha meeting a 64-bit source is widened first.
    CDIBPtr alpha = Blank(4, 4, 8);
    std::memset(alpha->GetBits(), 255, alpha->GetImageSize());
    EXPECT_FALSE(CompositeDIBCopy(copy, Noise(8, 8, 64), CDIBPtr(), Noise(4, 4, 64), alpha, blend).IsNull());
}

TEST(CompositeDIB, ParallelRoutinesGiveTheSameBytesAtOneAndFifteenThreads) {
    const CDIBPtr destination = Noise(300, 200, 24), source = Noise(260, 190, 24, 5), alpha = Noise(260, 190, 8, 11);
    for (int mode : {0, 5, 11, 15}) {
        CompositeParams blend;
        blend.x = 17;
        blend.y = 9;
        blend.mode = mode;
        blend.opacity = 70;
        CImagePtr one, many;
        // The thread count is set before each run, because it stays in force for later parallel
        // regions.
        omp_set_num_threads(1);
        CompositeDIBCopy(one, destination, CDIBPtr(), source, alpha, blend);
        omp_set_num_threads(15);
        CompositeDIBCopy(many, destination, CDIBPtr(), source, alpha, blend);
        ASSERT_FALSE(one.IsNull());
        ASSERT_FALSE(many.IsNull());
        EXPECT_EQ(std::memcmp(one->GetBits(), many->GetBits(), one->GetImageSize()), 0) << mode;
        // PasteDIB writes into its destination, so each thread count needs its own copy.
        CDIBPtr pasteOne = GetDIBManager()->CopyDIB(destination), pasteMany = GetDIBManager()->CopyDIB(destination);
        omp_set_num_threads(1);
        PasteDIB(pasteOne, source, POINT{-5, 30});
        omp_set_num_threads(15);
        PasteDIB(pasteMany, source, POINT{-5, 30});
        EXPECT_EQ(std::memcmp(pasteOne->GetBits(), pasteMany->GetBits(), pasteOne->GetImageSize()), 0);
        // Pasting at x = -5 cuts off five source columns, so column 0 shows source column 5, and
        // row 30 shows source row 0.
        EXPECT_EQ(Pixel(pasteOne, 0, 30), Pixel(source, 5, 0));
    }
}

TEST(CreateScaledDIB24, TwentyFourBitsOfTheAskedSize) {
    CImagePtr result;
    CreateScaledDIB24(result, Noise(16, 12, 8), 5, 7);
    ASSERT_FALSE(result.IsNull());
    EXPECT_EQ(result->GetBitCount(), 24);
    EXPECT_EQ(result->GetWidth(), 5);
    EXPECT_EQ(result->GetHeight(), 7);
    // The result still holds the picture from above, so this also checks that a null source clears
    // it.
    EXPECT_TRUE(CreateScaledDIB24(result, CDIBPtr(), 5, 7).IsNull());
}

}  // namespace

// Rectangles clipped to the picture, nothing for an empty one, a colour's bytes at 24 bits and the
// nearest colour-table entry at 8; other depths are refused.
TEST(FillRectColor, FillsTheClippedRectangleOnly) {
    RGBQUAD ramp[256];
    for (int i = 0; i < 256; ++i)
        ramp[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
    // Right and bottom are exclusive, and filled is the rectangle after clipping to 6 by 5. The
    // empty and the reversed rectangle have an all-zero one, which contains no pixel. For pure
    // red, the squared distance (255 - g)² + 2g² is smallest at g = 85.
    struct Case {
        int bits;
        RECT rect;
        COLORREF colour;
        RECT filled;
        uint64_t value;
    } cases[] = {
        {24, {1, 2, 4, 3}, RGB(10, 20, 30), {1, 2, 4, 3}, 0x0A141E},
        {24, {-3, -2, 2, 9}, RGB(200, 100, 50), {0, 0, 2, 5}, 0xC86432},
        {24, {4, 1, 10, 4}, RGB(7, 7, 7), {4, 1, 6, 4}, 0x070707},
        {24, {3, 3, 3, 5}, RGB(1, 2, 3), {}, 0},
        {24, {5, 4, 2, 1}, RGB(1, 2, 3), {}, 0},
        {8, {2, -1, 5, 2}, RGB(90, 90, 90), {2, 0, 5, 2}, 90},
        {8, {0, 3, 9, 9}, RGB(255, 0, 0), {0, 3, 6, 5}, 85},  // the grey nearest to pure red
    };
    for (const Case& c : cases) {
        CDIBPtr image = GetDIBManager()->CreateDIB(6, 5, c.bits, c.bits == 8 ? 256 : 0, ramp);
        std::memset(image->GetBits(), 0xEE, image->GetImageSize());
        // An empty rectangle counts as success too: it returns 1 and leaves the 0xEE background
        // everywhere.
        EXPECT_EQ(FillRectColor(image, c.rect, c.colour), 1);
        const uint64_t untouched = c.bits == 8 ? 0xEE : 0xEEEEEE;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool inside = x >= c.filled.left && x < c.filled.right && y >= c.filled.top && y < c.filled.bottom;
                EXPECT_EQ(Pixel(image, x, y), inside ? c.value : untouched)
                    << c.bits << " bits, " << c.rect.left << "," << c.rect.top << " at " << x << "," << y;
            }
    }
    EXPECT_EQ(FillRectColor(CDIBPtr(), RECT{0, 0, 2, 2}, 0), 0);
    EXPECT_EQ(FillRectColor(Blank(4, 4, 32), RECT{0, 0, 2, 2}, 0), 0);
}

}  // namespace
}  // namespace CanvasOpsTest_cpp
