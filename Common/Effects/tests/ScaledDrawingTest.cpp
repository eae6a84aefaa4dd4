/*
 * Checks drawing a source image, reduced or enlarged, into 24-bit ScaledRows, then the
 * image-to-image functions and the row converters. Whole describes a complete image as a
 * DrawSource, and the run tables tell how many pixels of the longer side belong to each pixel of
 * the shorter one. Expected values come from Average, from hand-worked runs, or from a second draw
 * with another thread count or row order.
 */
#include "Effects/ScaledDrawing.h"

#include "Effects/RowScaling.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>
#include <omp.h>

namespace ScaledDrawingTest_cpp {
namespace {

using namespace testimg;

namespace {

// The result borrows the header, pixels and palette, so the image must outlive the draw call.
// Fields not set here keep their defaults.
DrawSource Whole(const CDIBPtr& image, const RGBQUAD* palette = nullptr) {
    DrawSource s;
    s.header = H(image);
    s.bits = image->GetBits();
    s.palette = palette;
    s.width = image->GetWidth(), s.height = image->GetHeight();
    return s;
}

// Mean of one colour byte over an n x n block with its first pixel at (x, y). The division
// truncates, and the reducer is expected to match it exactly.
int Average(const CDIBPtr& image, int x, int y, int n, int c) {
    int sum = 0;
    for (int r = 0; r < n; ++r)
        for (int k = 0; k < n; ++k)
            sum += P24(image, x + k, y + r)[c];
    return sum / (n * n);
}

TEST(ScaledDrawing, RunTables) {
    // Each run ends at a rounded-down multiple of the ratio: 1000 / 3 gives ends at 333, 666 and
    // 1000, so the remainder falls to the last run. Likewise 7 over 2 ends at 3 and 7.
    EXPECT_EQ(BuildRunTable(3, 1000), (std::vector<int>{333, 333, 334}));
    EXPECT_EQ(BuildRunTable(2, 7), (std::vector<int>{3, 4}));
    EXPECT_EQ(BuildRunTable(400, 1600), std::vector<int>(400, 4));
    EXPECT_EQ(BuildRunTable(5, 5), std::vector<int>(5, 1));
}

TEST(ScaledDrawing, ReducerAveragesCellsAndMarksExposure) {
    const CDIBPtr big = Noise(1600, 1200, 24);
    ScaledRows out;
    ASSERT_EQ(DrawReduced(out, Whole(big), 400, 300, {}, nullptr), 1);
    // 1600 x 1200 into 400 x 300 makes cells of 4 x 4; both extreme corners and an inner cell are
    // compared.
    for (auto [i, j] : {std::pair{0, 0}, std::pair{123, 77}, std::pair{399, 299}})
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(out.Row(j)[3 * i + c], Average(big, 4 * i, 4 * j, 4, c));
    // 1000 columns into 3: cells of 333, 333 and 334, each averaging its top-left 8 x 8.
    const CDIBPtr row = Noise(1000, 16, 24);
    ASSERT_EQ(DrawReduced(out, Whole(row), 3, 2, {}, nullptr), 1);
    EXPECT_EQ(out.Row(0)[3 * 1], Average(row, 333, 0, 8, 0));
    EXPECT_EQ(out.Row(1)[3 * 2 + 2], Average(row, 666, 8, 8, 2));
    // Exposure: black shows green under the low mark, white red under the high mark.
    CDIBPtr half = Blank(16, 8, 24);
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x)
            std::memset(P24(half, x, y), 255, 3);
    // The marks are 10 and 245, so byte values of 0 and 255 fall outside them. Cells are 4 x 4,
    // which makes output columns 0 and 1 black and 2 and 3 white. Bytes run blue, green, red, so
    // the red of column 3 is at 3 * 3 + 2.
    ExposureWarning warn{1, 1, 10, 245};
    ASSERT_EQ(DrawReduced(out, Whole(half), 4, 2, warn, nullptr), 1);
    EXPECT_EQ(out.Row(0)[1], 255);  // green
    EXPECT_EQ(out.Row(0)[0], 0);
    EXPECT_EQ(out.Row(0)[3 * 3 + 2], 255);  // red
    EXPECT_EQ(out.Row(0)[3 * 3 + 1], 0);
    // Flip reverses the rows; a gamma table goes over every byte.
    ScaledRows flipped;
    DrawSource s = Whole(big);
    s.flip = 1;
    ASSERT_EQ(DrawReduced(flipped, s, 400, 300, {}, nullptr), 1);
    // Redrawn because the draws above have overwritten out.
    ASSERT_EQ(DrawReduced(out, Whole(big), 400, 300, {}, nullptr), 1);
    EXPECT_EQ(0, std::memcmp(flipped.Row(0), out.Row(299), out.stride));
    GammaTable g;
    g.SetGamma(2.2);
    ScaledRows bright;
    ASSERT_EQ(DrawReduced(bright, Whole(big), 400, 300, {}, &g), 1);
    // The table is applied after averaging: the bright byte is the table's entry for the plain
    // averaged byte.
    EXPECT_EQ(bright.Row(5)[7], g.Table8(out.Row(5)[7]));
    // Bad arguments.
    EXPECT_EQ(DrawReduced(out, Whole(big), 0, 300, {}, nullptr), 0);
    EXPECT_EQ(DrawReduced(out, Whole(Noise(4, 4, 8)), 2, 2, {}, nullptr), 0);  // no palette
}

TEST(ScaledDrawing, BandedRowsMatchAtAnyThreadCount) {
    const CDIBPtr big = Noise(999, 777, 24);
    // The thread count is global to the process, so it is saved here and put back after each pair
    // of draws.
    const int saved = omp_get_max_threads();
    ScaledRows one, many;
    omp_set_num_threads(1);
    // Columns reduce evenly by 3, but 777 rows into 250 give runs of 3 and 4, so bands start at
    // uneven source rows.
    ASSERT_EQ(DrawReduced(one, Whole(big), 333, 250, {}, nullptr), 1);
    omp_set_num_threads(15);
    ASSERT_EQ(DrawReduced(many, Whole(big), 333, 250, {}, nullptr), 1);
    omp_set_num_threads(saved);
    EXPECT_EQ(one.bits, many.bits);

    // The enlargers split both passes, by rows and by blocks of 16 columns (150 leaves a part block).
    const CDIBPtr small = Noise(37, 29, 24);
    using Enlarger = int (*)(ScaledRows&, const DrawSource&, int, int, const GammaTable*);
    // The casts give both functions one pointer type for the list.
    for (Enlarger enlarge : {Enlarger(DrawLinear), Enlarger(DrawCubic)}) {
        for (int flip : {0, 1}) {
            DrawSource source = Whole(small);
            source.flip = flip;
            ScaledRows serial, threaded;
            omp_set_num_threads(1);
            ASSERT_EQ(enlarge(serial, source, 150, 121, nullptr), 1);
            omp_set_num_threads(15);
            ASSERT_EQ(enlarge(threaded, source, 150, 121, nullptr), 1);
            omp_set_num_threads(saved);
            EXPECT_EQ(serial.bits, threaded.bits) << "flip " << flip;
        }
    }
}

TEST(ScaledDrawing, EnlargersReplicateInterpolateAndKeepKnots) {
    CDIBPtr two = Blank(2, 1, 24);
    P24(two, 1, 0)[0] = 100;
    ScaledRows out;
    ASSERT_EQ(DrawReplicated(out, Whole(two), 7, 1, {}, nullptr), 1);
    std::vector<int> got;
    for (int x = 0; x < 7; ++x)
        got.push_back(out.Row(0)[3 * x]);
    // Two pixels over 7 columns have runs of 3 and 4, and each value simply fills its run.
    EXPECT_EQ(got, (std::vector<int>{0, 0, 0, 100, 100, 100, 100}));
    ASSERT_EQ(DrawLinear(out, Whole(two), 7, 1, nullptr), 1);
    got.clear();
    for (int x = 0; x < 7; ++x)
        got.push_back(out.Row(0)[3 * x]);
    // Within the first run the value climbs by a third of the way per column: 0, 33.3, 66.7,
    // truncated. The last pixel has no right neighbour to move towards, so its run stays at 100.
    EXPECT_EQ(got, (std::vector<int>{0, 33, 66, 100, 100, 100, 100}));
    // The cubic passes through every source sample at the start of its run; flat stays flat.
    const CDIBPtr src = Noise(9, 7, 24);
    ASSERT_EQ(DrawCubic(out, Whole(src), 31, 20, nullptr), 1);
    const std::vector<int> cols = BuildRunTable(9, 31), rows = BuildRunTable(7, 20);
    // oy and ox hold the output position where the run of source row y or column x begins. The run
    // length must be added before the index advances, or the next pixel's length would be used.
    for (int y = 0, oy = 0; y < 7; oy += rows[size_t(y)], ++y)
        for (int x = 0, ox = 0; x < 9; ox += cols[size_t(x)], ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(out.Row(oy)[3 * ox + c], P24(src, x, y)[c]) << x << "," << y;
    CDIBPtr flat = Blank(5, 4, 24);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            P24(flat, x, y)[0] = 90, P24(flat, x, y)[1] = 180, P24(flat, x, y)[2] = 7;
    ASSERT_EQ(DrawCubic(out, Whole(flat), 17, 13, nullptr), 1);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 17; ++x)
            ASSERT_EQ(out.Row(y)[3 * x + 1], 180);
    EXPECT_EQ(DrawCubic(out, Whole(src), 5, 20, nullptr), 0);  // would reduce
}

TEST(ScaledDrawing, ImageToImageScaling) {
    const CDIBPtr src = Noise(100, 50, 24);
    CDIBPtr result;
    // The width is halved while the height doubles, so one call both shrinks and enlarges. The
    // null result is filled with a new 24-bit image.
    ASSERT_FALSE(ScaleImageFast(src, result, 50, 100).IsNull());
    EXPECT_EQ(result->GetWidth(), 50);
    EXPECT_EQ(result->GetBitCount(), 24);
    // Equal size copies every pixel, through the reducer's 1 x 1 cells.
    CDIBPtr same;
    ASSERT_FALSE(ScaleImageFast(src, same, 100, 50).IsNull());
    EXPECT_TRUE(SamePixels(same, src));
    // Reversed orientation turns the picture upside down.
    CDIBPtr turned = Blank(100, 50, 24);
    // With 0 as the last argument, row 0 receives source row 49.
    ASSERT_TRUE(ScaleImageInto(src, turned, 0));
    EXPECT_EQ(Pixel(turned, 3, 0), Pixel(src, 3, 49));
    // A 1-bit source reduced averages at least 2 x 2 pixels: a checkerboard gives mid grey.
    CDIBPtr checker = Blank(8, 8, 1);
    checker->GetPalette()[1] = {255, 255, 255, 0};
    // Neighbouring rows hold opposite bit patterns, so each 2 x 2 block has two white pixels: 510
    // / 4 = 127.5, stored as 127. The averaging happens even though the size stays 8 x 8.
    for (int y = 0; y < 8; ++y)
        checker->GetScanLine(y)[0] = y % 2 ? 0x55 : 0xAA;
    CDIBPtr grey;
    ASSERT_FALSE(ScaleImageFast(checker, grey, 8, 8).IsNull());
    EXPECT_EQ(P24(grey, 2, 2)[0], 127);
    // Forwards and refusals.
    EXPECT_FALSE(StretchImage(src, 20, 10).IsNull());
    EXPECT_TRUE(StretchImage(CDIBPtr(), 20, 10).IsNull());
    EXPECT_FALSE(ScaleImageInto(src, Blank(10, 10, 8), 1));
}

}  // namespace

namespace {

TEST(RowScaling, ForwardsStepAndCmykFollowsItsTable) {
    const uint8_t row[6] = {1, 1, 1, 2, 2, 2};
    uint8_t out[15] = {};
    // The return value points just past the last byte written, 5 pixels of 3 bytes. Bytes 6 and 9
    // below begin the third and fourth pixels, on either side of the step.
    EXPECT_EQ(ScaleRow24(row, 2, out, 5), out + 15);
    // sum += 2 per pixel, stepping once it exceeds 5: pixels 1 1 1 2 2.
    EXPECT_EQ(out[6], 1);
    EXPECT_EQ(out[9], 2);
    // In little-endian order this is 0x7FFF, all three 5-bit channels at 31. Widening shifts by 3
    // without filling the low bits, so white becomes 248, not 255.
    const uint8_t white555[2] = {0xFF, 0x7F};
    uint8_t wide[3];
    ConvertRow555To24(white555, wide, 1);
    EXPECT_EQ(wide[0], 248);
    CmykToRgbConverter cmyk;
    // Cyan 0, magenta 255, yellow 128, black 0 (uninverted): s = 0, 255, 128 -> 255, 1, 128.
    const uint8_t px[4] = {0, 255, 128, 0};
    uint8_t rgb[3];
    ASSERT_TRUE(cmyk.Convert(px, rgb, 1, false, false));
    EXPECT_EQ(rgb[2], 255);  // red from cyan
    EXPECT_EQ(rgb[1], 1);
    EXPECT_EQ(rgb[0], 128);
    const uint8_t planes[4] = {255, 0, 127, 255};  // one pixel, inverted: C 0, M 255, Y 128, K 0
    // For a single pixel, separate planes and interleaved bytes look the same, so only the
    // inversion matters: 255 - 127 is the yellow of 128 used above, and the colours must match the
    // first conversion.
    ASSERT_TRUE(cmyk.Convert(planes, rgb, 1, true, true));
    EXPECT_EQ(rgb[2], 255);
    EXPECT_EQ(rgb[1], 1);
    EXPECT_EQ(rgb[0], 128);
}

}  // namespace
}  // namespace
}  // namespace ScaledDrawingTest_cpp
