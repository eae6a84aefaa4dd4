// Gradient geometry and the alpha pixel modes.
#include "Controls/AlphaPixels.h"
#include "Controls/DrawingHelpers.h"

#include <gtest/gtest.h>

#include <array>

namespace DrawingCoreTest_cpp {
namespace {

// The rectangle does not start at 0, so the turn must be at left plus half the width, 37 + 50 =
// 87, and not at 50. The second band runs back to the first colour, and both meet in the same one.
TEST(GradientBands, MirroredTurnsInTheMiddleWherever) {
    const auto bands = GradientBands({37, 5, 137, 25}, RGB(1, 2, 3), RGB(9, 8, 7), true, true);
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0].rect, (RECT{37, 5, 87, 25}));
    EXPECT_EQ(bands[1].rect, (RECT{87, 5, 137, 25}));
    EXPECT_EQ(bands[0].from, RGB(1, 2, 3));
    EXPECT_EQ(bands[1].to, RGB(1, 2, 3));
    EXPECT_EQ(bands[0].to, bands[1].from);

    const auto vertical = GradientBands({0, 40, 10, 60}, 0, 0xFFFFFF, false, true);
    EXPECT_EQ(vertical[0].rect.bottom, 50);
    EXPECT_EQ(GradientBands({0, 0, 10, 10}, 0, 1, true, false).size(), 1u);
}

// The in and out values are in memory order, blue first. Grey and dark change the colours and keep
// alpha. Premultiplying a pixel with alpha 0 clears its colours, whatever they were.
TEST(AlphaPixels, ModesAndPremultiplying) {
    struct Case {
        std::array<uint8_t, 4> in;  // blue, green, red, alpha
        int mode;
        bool premultiply;
        std::array<uint8_t, 4> out;
    };
    const Case cases[] = {
        {{200, 100, 50, 0}, Normal, true, {0, 0, 0, 0}},
        {{200, 100, 50, 255}, Normal, true, {200, 100, 50, 255}},
        {{200, 100, 50, 128}, Normal, true, {100, 50, 25, 128}},  // c x A / 255, truncated
        {{255, 255, 255, 255}, Grey, false, {255, 255, 255, 255}},
        {{0, 0, 0, 255}, Grey, false, {0, 0, 0, 255}},
        {{0, 0, 255, 255}, Grey, false, {139, 139, 139, 255}},  // 255 x sqrt(0.299)
        {{255, 128, 0, 255}, Dark, false, {255, 97, 0, 255}},  // 255 x (c / 255)^1.4
        {{255, 255, 255, 0}, Dark, true, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The pixels are changed in place, so the row's input is copied and stays available for
        // the failure message.
        auto p = c.in;
        ApplyAlphaMode(p.data(), 1, c.mode, c.premultiply);
        EXPECT_EQ(p, c.out) << "mode " << c.mode << " from " << int(c.in[0]) << "," << int(c.in[1]) << ","
                            << int(c.in[2]) << "," << int(c.in[3]);
    }
}

// Only alpha 0 exactly becomes opaque black; alpha 1 is left as it is.
TEST(AlphaPixels, TransparentToBlack) {
    std::array<uint8_t, 8> p{10, 20, 30, 0, 10, 20, 30, 1};
    TransparentToBlack(p.data(), 2);
    EXPECT_EQ(p, (std::array<uint8_t, 8>{0, 0, 0, 255, 10, 20, 30, 1}));
}

}  // namespace
}  // namespace DrawingCoreTest_cpp
