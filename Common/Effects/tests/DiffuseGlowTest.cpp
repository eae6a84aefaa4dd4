/*
 * Checks the radius rule of the glow, then its pixels, by rebuilding the result from a separate
 * Gaussian blur of the same radius and a full-strength screen blend.
 */
#include "Effects/Composite.h"
#include "Effects/DiffuseGlow.h"
#include "Effects/GaussianBlur.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace DiffuseGlowTest_cpp {
namespace {

using namespace testimg;

TEST(DiffuseGlow, RadiusRule) {
    // The expected values fit the first argument times the smaller side over 500, held to 1..240:
    // 15 x 800 / 500 = 24, while 100 x 2000 / 500 = 400 is cut to 240.
    EXPECT_EQ(DiffuseGlowRadius(15, 1000, 800), 24);
    EXPECT_EQ(DiffuseGlowRadius(100, 2000, 3000), 240);
    EXPECT_EQ(DiffuseGlowRadius(0, 2000, 3000), 1);
    EXPECT_EQ(DiffuseGlowRadius(INT_MIN, 20, 30), 1);
    EXPECT_EQ(DiffuseGlowRadius(INT_MAX, 20, 30), 240);
}

TEST(DiffuseGlow, ScreensTheBlurOverTheSource) {
    CDIBPtr source = Noise(40, 30, 24, 3);
    // A copy of the bits shows that Run leaves its source untouched, which the pixel loop below
    // relies on when it reads the source again.
    std::vector<uint8_t> before(source->GetBits(), source->GetBits() + source->GetImageSize());
    CDiffuseGlow glow;
    CDiffuseGlowParams p;
    p.value1 = 50;  // radius 3
    CDIBPtr out = glow.Run(source, p);
    ASSERT_FALSE(out.IsNull());
    EXPECT_EQ(std::memcmp(before.data(), source->GetBits(), before.size()), 0);
    CGaussianBlurParams b;
    b.radius = 3;
    CDIBPtr blurred = CGaussianBlur().Run(source, b);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            uint8_t expected[3];
            std::memcpy(expected, P24(source, x, y), 3);
            IP_BlendPixel24(expected, P24(blurred, x, y), 255, BLEND_SCREEN);
            ASSERT_EQ(std::memcmp(P24(out, x, y), expected, 3), 0) << x << ' ' << y;
            // Screen never darkens.
            for (int c = 0; c < 3; ++c)
                ASSERT_GE(P24(out, x, y)[c], P24(source, x, y)[c]);
        }
    // A cancel in the blur gives no image.
    p.progressFunc = [](void*, int, int) { return 0; };
    EXPECT_TRUE(glow.Run(Noise(400, 300, 24, 1), p).IsNull());
}

}  // namespace
}  // namespace DiffuseGlowTest_cpp
