/*
 * Fills small images of known content, computes one histogram object from them in turn and reads
 * the bins, so each step also checks that nothing of the previous image's size or bin count
 * remains.
 */
#include "Effects/ImageHistogram.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

namespace ImageHistogramTest_cpp {
namespace {

using namespace testimg;

TEST(ImageHistogram, CountsColourAndGreyImagesAndSwitchesBinCounts) {
    ImageHistogram h;
    CDIBPtr red = Blank(1, 1, 24);
    P24(red, 0, 0)[2] = 255;
    ASSERT_TRUE(h.Compute(red));
    EXPECT_EQ(h.GetBinCount(), 256);
    EXPECT_EQ(h.red[255], 1);
    EXPECT_EQ(h.green[0], 1);
    EXPECT_EQ(h.blue[0], 1);
    // Pure red lands in bin 76, as its luminance weight of 0.299 gives 0.299 x 255 = 76.2.
    EXPECT_EQ(h.luminance[76], 1);
    EXPECT_TRUE(h.IsValid(1, 1, false));
    EXPECT_FALSE(h.IsValid(7, 5, false));
    // With the third argument true the size is not compared, so the 1x1 result passes for 7x5.
    EXPECT_TRUE(h.IsValid(7, 5, true));

    // A 64-bit image after an 8-bit one gets 65536-bin arrays, and back.
    const CDIBPtr deep = Noise(9, 3, 64);
    ASSERT_TRUE(h.Compute(deep));
    EXPECT_EQ(h.GetBinCount(), 65536);
    int64_t total = 0;
    for (int i = 0; i < 65536; ++i)
        total += h.luminance[i];
    EXPECT_EQ(total, 27);
    EXPECT_EQ(h.width, 9);
    EXPECT_EQ(h.height, 3);

    CDIBPtr grey = Blank(7, 5, 16);  // 16-bit grey
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            reinterpret_cast<uint16_t*>(grey->GetScanLine(y))[x] = 0x8001;
    ASSERT_TRUE(h.Compute(grey));
    EXPECT_EQ(h.GetBinCount(), 256);
    // 0x8001 counts by its high byte, 0x80 = 128, for all 7 x 5 = 35 pixels.
    EXPECT_EQ(h.luminance[128], 35);
    EXPECT_EQ(h.red[0] + h.green[0] + h.blue[0], 0);

    for (int bits : {32}) {
        const CDIBPtr other = Noise(7, 5, bits);
        EXPECT_FALSE(h.Compute(other));
    }
    // Same bit count as the grey image accepted above, so the depth alone must not decide.
    CDIBPtr rgb555 = GetDIBManager()->CreateDIB(7, 5, 16);
    EXPECT_FALSE(h.Compute(rgb555));
    EXPECT_FALSE(h.Compute(CDIBPtr()));
    h.Reset();
    EXPECT_FALSE(h.IsValid(7, 5, true));
}

}  // namespace
}  // namespace ImageHistogramTest_cpp
