/*
 * Feeds images with known pixels to the counting functions, the histogram containers and the gamma
 * table, and checks single bins against values worked out by hand. The free functions fill raw
 * arrays, CHistogramData holds and folds such arrays, and CHistogramSet picks a way of counting by
 * the layout of the image before it answers statistical questions. Refused or cancelled input
 * returns 0.
 */
#include "ImageLib/DIBManager.h"
#include "ImageLib/GammaTable.h"
#include "ImageLib/HistogramCounting.h"
#include "ImageLib/HistogramSet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

namespace HistogramTest_cpp {
namespace {
namespace {

// The tests set only the bytes they care about and rely on the rest of a new image being 0.
CDIBPtr Make(int w, int h, int bits, int paletteSize = 0, const RGBQUAD* palette = nullptr, bool gray16 = false) {
    return GetDIBManager()->CreateDIB(w, h, bits, paletteSize, palette, nullptr, gray16);
}

TEST(HistogramCounting, Table) {
    // The arrays are reused without clearing, so the later sums also show that each successful
    // count starts from zero: the 15 pixels of the second image would otherwise add up to 16.
    std::vector<int32_t> r(65536), g(65536), b(65536), l(65536);
    CDIBPtr red = Make(1, 1, 24);
    red->GetBits()[2] = 255;
    ASSERT_EQ(CountColorHistograms(&red->GetBitmapInfo()->bmiHeader, red->GetBits(), r.data(), g.data(), b.data(),
                                   l.data()),
              1);
    EXPECT_EQ(r[255], 1);
    EXPECT_EQ(g[0], 1);
    EXPECT_EQ(b[0], 1);
    // Red weighs about 0.299, and 0.299 * 255 is 76.2.
    EXPECT_EQ(l[76], 1);

    CDIBPtr wide = Make(3, 5, 64);
    ASSERT_EQ(CountColorHistograms(&wide->GetBitmapInfo()->bmiHeader, wide->GetBits(), r.data(), g.data(), b.data(),
                                   l.data()),
              1);
    EXPECT_EQ(std::accumulate(r.begin(), r.end(), 0), 15);

    CDIBPtr grey16 = Make(3, 1, 16, 0, nullptr, true);
    // The low byte comes first, so the pixel is 0x8001 and its high byte selects bin 128. The
    // other two pixels stay 0.
    grey16->GetBits()[0] = 0x01, grey16->GetBits()[1] = 0x80;
    ASSERT_EQ(CountGrey16Histogram(&grey16->GetBitmapInfo()->bmiHeader, grey16->GetBits(), l.data()), 1);
    EXPECT_EQ(l[128], 1);
    EXPECT_EQ(l[0], 2);

    // Both temporary images live until the end of the full expression, so the pointers hold during
    // the call.
    EXPECT_EQ(CountColorHistograms(&Make(2, 2, 32)->GetBitmapInfo()->bmiHeader, Make(2, 2, 32)->GetBits(), r.data(),
                                   nullptr, nullptr, nullptr),
              0);
    CDIBPtr five = Make(2, 2, 16);
    EXPECT_EQ(CountColorHistograms(&five->GetBitmapInfo()->bmiHeader, five->GetBits(), r.data(), nullptr, nullptr,
                                   nullptr),
              0);
}

TEST(HistogramCounting, CancelAfterFirstPercentStep) {
    CDIBPtr img = Make(4, 200, 24);
    std::vector<int32_t> l(256);
    int calls = 0;
    // Returning 0 asks the counter to stop. After two of 200 rows progress reaches 2 * 100 / 200 =
    // 1 percent, which triggers the first call.
    auto stop = [](void* d, int, int) {
        ++*static_cast<int*>(d);
        return 0;
    };
    EXPECT_EQ(CountColorHistograms(&img->GetBitmapInfo()->bmiHeader, img->GetBits(), nullptr, nullptr, nullptr,
                                   l.data(), stop, &calls),
              0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(l[0], 8);  // two rows counted: the percentage changes at the second
}

TEST(HistogramData, FoldAndCopy) {
    CHistogramData d(65536);
    for (int i = 0; i < 65536; ++i)
        d.Red()[i] = 1;
    // Each new bin sums 65536 / 256 = 256 old ones, all holding 1.
    d.FoldTo256();
    EXPECT_EQ(d.GetBinCount(), 256);
    EXPECT_EQ(d.Red()[3], 256);
    d.ComputeMaxima();
    EXPECT_EQ(d.Maximum(0), 256);
    // The copy starts with 65536 bins while d is down to 256, so the assignment has to cope with
    // different sizes.
    CHistogramData copy(65536);
    copy = d;
    EXPECT_TRUE(copy == d);
    // Marking the data invalid also clears the counts.
    d.SetValid(0);
    EXPECT_EQ(d.IsValid(), 0);
    EXPECT_EQ(d.Red()[3], 0);
}

TEST(HistogramSet, ComputesByLayout) {
    CHistogramSet set;
    // 10 x 10 black and white image with 30 white pixels.
    CDIBPtr bw = Make(10, 10, 1);
    for (int i = 0; i < 30; ++i) {
        const int x = i % 10, y = i / 10;
        // The leftmost pixel is the top bit of its byte: x = 9 sets 0x40 in byte 1.
        bw->GetScanLine(y)[x >> 3] |= uint8_t(0x80 >> (x & 7));
    }
    ASSERT_EQ(set.Compute(bw), 1);
    // One-bit pixels count by the colour they stand for, so set bits land in bin 255 and not in
    // bin 1.
    EXPECT_EQ(set.GetLuminance()[0], 70);
    EXPECT_EQ(set.GetLuminance()[255], 30);
    EXPECT_EQ(set.GetGreyFlag(), 0);
    EXPECT_EQ(set.GetPixelCount(), 100);

    RGBQUAD backwards[256];
    for (int i = 0; i < 256; ++i)
        backwards[i] = {BYTE(255 - i), BYTE(255 - i), BYTE(255 - i), 0};
    CDIBPtr grey = Make(4, 1, 8, 256, backwards);
    ASSERT_EQ(set.Compute(grey), 1);
    EXPECT_EQ(set.GetLuminance()[0], 4);  // index values, not colours: white counts at 0
    EXPECT_EQ(set.GetGreyFlag(), 1);

    CDIBPtr grey16 = Make(4, 4, 16, 0, nullptr, true);
    ASSERT_EQ(set.Compute(grey16), 1);
    EXPECT_EQ(set.GetGreyFlag(), 1);
    // Sixteen black pixels would show up here if grey images filled the colour channels.
    EXPECT_EQ(set.GetRed()[0], 0);

    ASSERT_EQ(set.Compute(Make(4, 4, 64)), 1);
    EXPECT_EQ(set.GetRed()[0], 16);
    // The 16-bit channels are folded before the set stores them.
    EXPECT_EQ(set.GetBinCount(), 256);

    // A failed Compute also drops the result of the previous one.
    EXPECT_EQ(set.Compute(Make(4, 4, 32)), 0);
    EXPECT_EQ(set.IsValid(), 0);
    EXPECT_EQ(set.Compute(CDIBPtr()), 0);
}

TEST(HistogramSet, Statistics) {
    CHistogramSet set;
    std::vector<int32_t> counts(256, 0), zero(256, 0);
    counts[0] = 10;
    counts[5] = 10;
    counts[10] = 20;
    counts[200] = 60;
    ASSERT_EQ(set.SetData(counts.data(), zero.data(), zero.data(), counts.data(), 256, 100), 1);
    double below, inside, above;
    int nb, ni, na, mean, median;
    set.GetRangeStatistics(3, 10, 5, &below, &nb, &inside, &ni, &above, &na, &mean, &median);  // level 10 alone
    // Levels 0 and 5 lie below with 10 + 10 pixels, level 10 holds 20 and level 200 lies above
    // with 60.
    EXPECT_EQ(nb, 20);
    EXPECT_EQ(ni, 20);
    EXPECT_EQ(na, 60);
    EXPECT_DOUBLE_EQ(inside, 20.0);
    // The integer division gives 12250 / 100 = 122.
    EXPECT_EQ(mean, (50 + 200 + 12000) / 100);
    EXPECT_EQ(median, 199);  // one level below the level at which half is reached
    EXPECT_EQ(set.FindPercentileLevel(3, 0.0, true), 0);
    EXPECT_EQ(set.FindPercentileLevel(3, 0.15, true), 5);
    EXPECT_EQ(set.FindPercentileLevel(3, 0.5, false), 200);
    // From the top, level 200 holds 60 of 100 pixels. That passes one half, but exactly 0.6 is not
    // enough, so the search goes on to level 10.
    EXPECT_EQ(set.FindPercentileLevel(3, 0.6, false), 10);
    EXPECT_EQ(set.GetMaxCount(true, false, false, false), 60);
    EXPECT_EQ(set.GetMaxCount(false, false, false, false), 0);

    CHistogramSet empty;
    set = empty;
    // With no pixels there is nothing to divide by, and all results must come back as 0.
    set.GetRangeStatistics(0, 0, 255, &below, &nb, &inside, &ni, &above, &na, &mean, &median);
    EXPECT_EQ(nb + ni + na + mean + median, 0);
    EXPECT_EQ(below, 0.0);
    EXPECT_TRUE(set == empty);
    EXPECT_EQ(set.SetData(counts.data(), counts.data(), counts.data(), counts.data(), 100, 10), 0);
}

TEST(GammaTable, Table) {
    GammaTable t;
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(t.Table8(i), i);
    t.SetGamma(2.2);
    // 255 * (128 / 255)^(1 / 2.2) is about 186.4.
    EXPECT_EQ(t.Table8(128), 186);
    EXPECT_EQ(t.Table8(0), 0);
    EXPECT_EQ(t.Table8(255), 255);
    t.SetGamma(0);  // counts as 1
    EXPECT_EQ(t.GetGamma(), 1.0);
    EXPECT_EQ(t.Table8(128), 128);
    uint8_t quad[4] = {128, 128, 128, 77};
    t.SetGamma(2.2);
    t.ApplyToQuads(quad, 1);
    EXPECT_EQ(quad[0], 186);
    // The fourth byte of a quad is not a colour and keeps its value.
    EXPECT_EQ(quad[3], 77);
    const uint8_t px[2] = {0xFF, 0x7F};
    uint8_t out[2];
    t.Apply555(px, out, 1);
    // All three five-bit channels are at 31, the top of the curve, so white stays white.
    EXPECT_EQ(out[0] | out[1] << 8, 0x7FFF);
}

}  // namespace
}  // namespace
}  // namespace HistogramTest_cpp
