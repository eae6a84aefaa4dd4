#include "Develop/HybridNoiseRemoval.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace HybridNoiseRemovalTest_cpp {
namespace {

using namespace testimg;

namespace {

CDIBPtr FlatGrey(int w, int h, int value) {
    CDIBPtr image = Blank(w, h, 8);
    for (int y = 0; y < h; ++y)
        std::memset(image->GetScanLine(y), value, size_t(w));
    return image;
}

CDIBPtr Remove(const CDIBPtr& source, int size, double luma, double chroma) {
    CHybridNoiseRemoval filter;
    CHybridMedianNoiseRemovalParams p;
    p.size = size, p.luminanceThreshold = luma, p.chrominanceThreshold = chroma;
    return filter.RunBasic(source, p);  // grey images straight to the routine
}

}  // namespace

TEST(HybridNoiseRemoval, ScaleTable) {
    const HybridScales zero = MakeHybridScales(0, 0.1, false);
    EXPECT_EQ(std::vector<int>(zero.radius, zero.radius + 4), (std::vector<int>{0, 0, 0, 1}));
    const HybridScales s = MakeHybridScales(18, 0.1, false);
    EXPECT_EQ(std::vector<int>(s.radius, s.radius + 4), (std::vector<int>{9, 3, 2, 1}));
    EXPECT_EQ(std::vector<int64_t>(s.threshold, s.threshold + 4), (std::vector<int64_t>{3, 5, 20, 100}));
    const HybridScales deep = MakeHybridScales(18, 0.1, true);
    EXPECT_EQ(std::vector<int64_t>(deep.threshold, deep.threshold + 4), (std::vector<int64_t>{853, 1280, 5120, 25600}));
    // Values from preset files stay finite and ordered.
    for (double t : {1e300, -1e300, std::nan(""), HUGE_VAL})
        EXPECT_LE(MakeHybridScales(INT32_MAX, t, true).threshold[0], INT64_MAX / 4);
}

TEST(HybridNoiseRemoval, LonePixelAndBorders) {
    // Size 0 leaves radius 1 with threshold 10 t = 100 (t = 10).
    for (int d : {99, 100}) {
        CDIBPtr image = FlatGrey(7, 5, 100);
        image->GetScanLine(2)[3] = uint8_t(100 + d);
        CDIBPtr out = Remove(image, 0, 0.1, 0.0);
        ASSERT_FALSE(out.IsNull());
        EXPECT_EQ(out->GetScanLine(2)[3], d < 100 ? 100 : 100 + d) << d;
    }
    // Within the largest radius of the border the smaller radii still work: a spike one pixel in.
    CDIBPtr near = FlatGrey(9, 9, 50);
    near->GetScanLine(1)[1] = 90;
    EXPECT_EQ(Remove(near, 18, 0.1, 0.0)->GetScanLine(1)[1], 50);
    // On the border itself the sample stays.
    near->GetScanLine(0)[4] = 90;
    EXPECT_EQ(Remove(near, 18, 0.1, 0.0)->GetScanLine(0)[4], 90);
    // A flat plane stays flat, a 32-bit image is refused by the routine.
    EXPECT_TRUE(SamePixels(Remove(FlatGrey(9, 3, 7), 9, 1.0, 1.0), FlatGrey(9, 3, 7)));
    EXPECT_TRUE(Remove(Noise(7, 5, 32), 5, 0.1, 0.1).IsNull());
}

TEST(HybridNoiseRemoval, ColourAndRecordsAndThreads) {
    // A colour speck is removed on its luma and chroma.
    CDIBPtr colour = Blank(9, 7, 24);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            P24(colour, x, y)[0] = 40, P24(colour, x, y)[1] = 120, P24(colour, x, y)[2] = 200;
    CDIBPtr speck = GetDIBManager()->CopyDIB(colour);
    P24(speck, 4, 3)[0] = 90, P24(speck, 4, 3)[1] = 90, P24(speck, 4, 3)[2] = 230;
    CHybridNoiseRemoval filter;
    CHybridMedianNoiseRemovalParams p;
    p.size = 4, p.luminanceThreshold = 0.2, p.chrominanceThreshold = 0.2;
    CDIBPtr clean = filter.Run(speck, p);
    ASSERT_FALSE(clean.IsNull());
    CDIBPtr reference = filter.Run(colour, p);  // the conversion's own rounding
    EXPECT_TRUE(SamePixels(clean, reference));
    // The raw processor's record has no chrominance threshold: chroma is left.
    CHybridMedianNoiseRemovalForRawProcessorParams raw;
    raw.size = 4, raw.luminanceThreshold = 0.2;
    CDIBPtr lumaOnly = filter.Run(speck, raw);
    ASSERT_FALSE(lumaOnly.IsNull());
    EXPECT_FALSE(SamePixels(lumaOnly, reference));

    EXPECT_EQ(filter.GetBandOverlap(100, p), 3);
    p.size = 0;
    EXPECT_EQ(filter.GetBandOverlap(100, p), 0);
    for (int bits : {24, 64}) {
        CDIBPtr noise = Noise(31, 301, bits, 3);
        CHybridMedianNoiseRemovalParams q;
        q.size = 12, q.luminanceThreshold = 0.3, q.chrominanceThreshold = 0.5;
        filter.SetMaxThreads(1);
        CDIBPtr one = filter.Run(noise, q);
        filter.SetMaxThreads(15);
        CDIBPtr many = filter.Run(noise, q);
        ASSERT_FALSE(one.IsNull());
        ASSERT_FALSE(many.IsNull());
        EXPECT_EQ(std::memcmp(one->GetBits(), many->GetBits(), one->GetImageSize()), 0) << bits;
    }
}

}  // namespace
}  // namespace HybridNoiseRemovalTest_cpp
