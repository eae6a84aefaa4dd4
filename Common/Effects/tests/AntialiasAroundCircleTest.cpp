/*
 * Runs the circle filter on a noise image and checks every pixel by its distance from the centre:
 * source inside, chosen colour outside, and a linear mix in the ring one pixel wide between them.
 */
#include "Effects/AntialiasAroundCircle.h"
#include "Effects/RegisterArtisticFilters.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace AntialiasAroundCircleTest_cpp {
namespace {

using namespace testimg;

TEST(AntialiasAroundCircle, KeepsTheDiscAndBlendsTheRim) {
    RegisterArtisticFilters();
    CDIBPtr source = Noise(210, 210, 24, 4);
    CAntialiasAroundCircle f;
    CAntialiasAroundCircleParams p;
    p.color = RGB(250, 5, 60);
    CDIBPtr out = f.Run(source, p);
    ASSERT_FALSE(out.IsNull());
    // Radius 210 / 2.1 = 100 around (105, 105), memory order.
    int rim = 0;
    for (int i = 0; i < 210; ++i)
        for (int k = 0; k < 210; ++k) {
            // u is the colour's share in the ring, from 0 at distance 100 to 1 at 101.
            const double d = std::hypot(k - 105.0, i - 105.0), u = d - 100;
            const uint8_t* s = source->GetScanLine(i) + 3 * k;
            const uint8_t* o = out->GetScanLine(i) + 3 * k;
            const uint8_t colour[3] = {60, 5, 250};
            if (d <= 100) {
                ASSERT_EQ(std::memcmp(o, s, 3), 0) << k << ' ' << i;
            } else if (d >= 101) {
                ASSERT_EQ(std::memcmp(o, colour, 3), 0) << k << ' ' << i;
            } else {
                ++rim;
                // The comparison is exact, so the mix must be cut, not rounded: 10 and 60 at u =
                // 0.25 give 22.5, expected as 22.
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(o[c], int(s[c] * (1 - u) + colour[c] * u)) << k << ' ' << i;
            }
        }
    // The ring covers about 2 * pi * 100.5 = 631 pixels; the count shows that the mixed branch was
    // really tested.
    EXPECT_GT(rim, 500);
    // (205, 105) lies at exactly the radius: unchanged.
    EXPECT_EQ(std::memcmp(out->GetScanLine(105) + 3 * 205, source->GetScanLine(105) + 3 * 205, 3), 0);
    // One thread or fifteen, one image.
    f.SetMaxThreads(1);
    CDIBPtr one = f.Run(source, p);
    f.SetMaxThreads(15);
    EXPECT_EQ(std::memcmp(one->GetBits(), f.Run(source, p)->GetBits(), one->GetImageSize()), 0);
}

}  // namespace
}  // namespace AntialiasAroundCircleTest_cpp
