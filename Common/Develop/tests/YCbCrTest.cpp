/*
 * Checks the table-driven conversions between RGB and YCbCr at 8 and 16 bits. Greys have to
 * survive the way there and back exactly, while strong colours are compared with worked values or
 * the floating-point formula.
 */
#include "Develop/YCbCrTables.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace YCbCrTest_cpp {
namespace {

TEST(YCbCr, EightBitTablesGreysAndWorkedValues) {
    RGBToYCbCr8 forward;
    YCbCrToRGB8 reverse;
    EXPECT_EQ(forward.Table()[5 * 256], 2105343);
    // A grey has no colour difference, so both chroma planes must sit at the centre, 128, and luma
    // must equal the grey level.
    for (int v = 0; v < 256; ++v) {
        const uint8_t bgr[3] = {uint8_t(v), uint8_t(v), uint8_t(v)};
        uint8_t y, cb, cr, back[3];
        forward.Convert(bgr, &y, &cb, &cr, 1);
        ASSERT_EQ(y, v);
        ASSERT_EQ(cb, 128);
        ASSERT_EQ(cr, 128);
        reverse.Convert(&y, &cb, &cr, back, 1);
        ASSERT_EQ(back[0], v);
        ASSERT_EQ(back[1], v);
        ASSERT_EQ(back[2], v);
    }
    const uint8_t red[3] = {0, 0, 255};
    uint8_t y, cb, cr;
    forward.Convert(red, &y, &cb, &cr, 1);
    // Luma is 0.299 * 255 = 76.2, Cb is 128 - 0.1687 * 255 = 85.0, and Cr would be 255.5, which is
    // held at 255.
    EXPECT_EQ(y, 76);
    EXPECT_EQ(cb, 85);
    EXPECT_EQ(cr, 255);
    uint8_t out[3];
    const uint8_t white = 255, centre = 128, full = 255;
    reverse.Convert(&white, &centre, &full, out, 1);
    EXPECT_EQ(out[2], 255);  // 255 + 178, clamped
    // The extremes of every plane stay inside the clamping table and give the JFIF colours,
    // clamped, to within rounding.
    const uint8_t extremes[] = {0, 255};
    auto clamped = [](double v) { return std::clamp(v, 0.0, 255.0); };
    for (uint8_t yy : extremes)
        for (uint8_t b : extremes)
            for (uint8_t r : extremes) {
                reverse.Convert(&yy, &b, &r, out, 1);
                // With all planes at 0, red and blue fall below 0 and clamp, while green is 44.0 +
                // 91.4 = 135.5. The output is blue first.
                const double red = clamped(yy + 1.402 * (r - 128));
                const double green = clamped(yy - 0.344136 * (b - 128) - 0.714136 * (r - 128));
                const double blue = clamped(yy + 1.772 * (b - 128));
                SCOPED_TRACE(testing::Message() << int(yy) << " " << int(b) << " " << int(r));
                EXPECT_NEAR(out[2], red, 1);
                EXPECT_NEAR(out[1], green, 1);
                EXPECT_NEAR(out[0], blue, 1);
            }
}

TEST(YCbCr, SixteenBitGreysRoundTrip) {
    RGBToYCbCr16 forward;
    YCbCrToRGB16 reverse;
    EXPECT_EQ(forward.Table()[5 * 65536], 536879103);
    // 65535 is 255 * 257, so the steps include both black and full white.
    for (int v = 0; v < 65536; v += 257) {
        const uint16_t pixel[4] = {uint16_t(v), uint16_t(v), uint16_t(v), 999};
        uint16_t y, cb, cr, back[4];
        forward.Convert(pixel, &y, &cb, &cr, 1);
        ASSERT_EQ(y, v);
        ASSERT_EQ(cb, 32768);
        ASSERT_EQ(cr, 32768);
        reverse.Convert(&y, &cb, &cr, back, 1);
        ASSERT_EQ(back[0], v);
        ASSERT_EQ(back[1], v);
        ASSERT_EQ(back[2], v);
        // The planes carry no fourth word, so the 999 is dropped and the reverse conversion writes
        // 0.
        ASSERT_EQ(back[3], 0);
    }
    const uint16_t extremes[] = {0, 65535};
    uint16_t out[4];
    // These eight combinations only have to run; their results are not compared.
    for (uint16_t y : extremes)
        for (uint16_t cb : extremes)
            for (uint16_t cr : extremes)
                reverse.Convert(&y, &cb, &cr, out, 1);
    // Released converters write nothing.
    reverse.Release();
    forward.Release();
    const uint16_t y = 7, c = 9;
    uint16_t untouched[4] = {1, 2, 3, 4};
    reverse.Convert(&y, &c, &c, untouched, 1);
    EXPECT_EQ(untouched[0], 1);
    uint16_t planes[3] = {5, 5, 5};
    forward.Convert(untouched, &planes[0], &planes[1], &planes[2], 1);
    EXPECT_EQ(planes[0], 5);
}

}  // namespace
}  // namespace YCbCrTest_cpp
