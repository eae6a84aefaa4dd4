// Shaded button faces: palettes, the gradient types and faces too small to have room for them.
#include "Controls/ShadeFaces.h"

#include "Win/CrtRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace ShadeFacesTest_cpp {
namespace {

TEST(ShadeFaces, DiagonalGradientRunsFrom249To1) {
    win::CrtSrand(7);
    const auto faces = BuildShadeFaces(100, 30, 1, 0, 0, 0, 0);
    ASSERT_EQ(faces.normal.pixels.size(), 3000u);
    EXPECT_EQ(faces.normal.At(0, 0), 249);
    EXPECT_EQ(faces.normal.At(99, 29), 1);
    // Smooth: without noise each step right or down never makes the face lighter.
    for (int y = 0; y < 30; ++y)
        for (int x = 1; x < 100; ++x) EXPECT_LE(faces.normal.At(x, y), faces.normal.At(x - 1, y) + 1);
}

TEST(ShadeFaces, GranularityBoundsTheNoise) {
    win::CrtSrand(3);
    const auto smooth = BuildShadeFaces(100, 30, 2, 20, 0, 0, 0);
    // Type 2 without noise: 20 + r * 215 / 30, r counted from the bottom.
    int low = 0, high = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x) {
            const int expected = 20 + (29 - y) * 215 / 30;
            const int d = smooth.normal.At(x, y) - expected;
            ASSERT_LE(std::abs(d), 20) << x << "," << y;
            low = std::min(low, d);
            high = std::max(high, d);
        }
    EXPECT_LT(low, -15);
    EXPECT_GT(high, 15);
}

TEST(ShadeFaces, PalettesRunShadowFaceHighlightAndTint) {
    const ShadeColours system{RGB(0, 0, 0), RGB(128, 128, 128), RGB(255, 255, 255)};
    const auto faces = BuildShadeFaces(4, 4, 1, 0, 50, 0, RGB(255, 0, 0), system);
    EXPECT_EQ(faces.normal.palette[0], RGB(0, 0, 0));
    EXPECT_EQ(faces.normal.palette[128], RGB(128, 128, 128));
    EXPECT_EQ(faces.normal.palette[255], RGB(255, 255, 255));
    EXPECT_EQ(faces.disabled.palette, faces.normal.palette);
    EXPECT_EQ(faces.hover.palette[0], RGB(127, 127, 127));  // half-way to the highlight
    EXPECT_EQ(faces.pressed.palette, faces.hover.palette);
    EXPECT_EQ(faces.pressed.pixels, faces.normal.pixels);

    const auto tinted = BuildShadeFaces(4, 4, 1, 0, 0, 200, RGB(255, 0, 0), system);  // 200 % counts as 100
    EXPECT_EQ(tinted.normal.palette[0], RGB(255, 0, 0));
    EXPECT_EQ(tinted.normal.palette[200], RGB(255, 0, 0));
}

TEST(ShadeFaces, StripesAlternate) {
    const auto faces = BuildShadeFaces(5, 3, 1, 0, 0, 0, 0);
    EXPECT_EQ(faces.stripeH.pixels, (std::vector<uint8_t>{0, 255, 0, 255, 0}));
    EXPECT_EQ(faces.stripeV.pixels, (std::vector<uint8_t>{0, 255, 0}));
    const auto empty = BuildShadeFaces(0, 0, 1, 0, 0, 0, 0);
    EXPECT_EQ(empty.stripeH.pixels.size(), 1u);
    EXPECT_EQ(empty.stripeV.pixels.size(), 1u);
}

TEST(ShadeFaces, DegenerateSizesBuildForEveryType) {
    const int sizes[][2] = {{0, 0}, {0, 20}, {20, 0}, {1, 1}, {20, 1}, {1, 20}, {5, 2}, {40000, 1}, {2, 40000}, {7, 50000}};
    for (int type = 0; type <= 9; ++type)
        for (const auto& size : sizes)
            for (BYTE g : {BYTE(0), BYTE(20), BYTE(255)}) {
                const auto faces = BuildShadeFaces(size[0], size[1], type, g, 30, 30, RGB(1, 2, 3));
                EXPECT_EQ(faces.normal.pixels.size(), size_t(size[0]) * size_t(size[1])) << type;
                EXPECT_EQ(faces.hover.pixels.size(), faces.normal.pixels.size());
            }
}

TEST(ShadeFaces, BrushedMetalAndEdgeBandsShadeAcross) {
    win::CrtSrand(11);
    const auto metal = BuildShadeFaces(80, 24, 8, 0, 0, 0, 0);
    // s = (255 - 40) / 2 = 107 added left to right; the left column is lighter on average.
    long left = 0, right = 0;
    for (int y = 0; y < 24; ++y) {
        left += metal.normal.At(1, y);
        right += metal.normal.At(78, y);
    }
    EXPECT_GT(left, right);

    const auto bands = BuildShadeFaces(60, 20, 7, 0, 0, 0, 0);
    // Mid-height, the right edge is in the dark band and the left edge in the light one.
    EXPECT_LT(bands.normal.At(59, 10), 40);
    EXPECT_GT(bands.normal.At(0, 10), 200);
}

}  // namespace
}  // namespace ShadeFacesTest_cpp
