/*
 * Checks the model that ties colour temperature and tint to colours, and the functions that remove
 * a colour cast. The tests go from the base tables and black-body chromaticities to colours and
 * gains, and then back: a temperature and tint are turned into gains or camera multipliers, and
 * the search has to find them again. The search walks a list of temperature steps within the
 * ranges that SetRanges stores in the model, so the ranges are set before the steps or the search
 * are used. Colours held in bytes are in the order blue, green, red.
 */
#include "Develop/ColorTemperature.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <array>

namespace ColorTemperatureTest_cpp {
namespace {

using namespace testimg;

namespace {

// Splits a packed colour that keeps blue in bits 16 to 23 and red in the lowest byte: 0x00FF8001
// gives {255, 128, 1}.
std::array<int, 3> Bgr(uint32_t color) { return {int(color >> 16 & 255), int(color >> 8 & 255), int(color & 255)}; }

TEST(ColorTemperature, TablesAndSystems) {
    ColorTemperatureModel model;
    // The rows are 5 nm apart and start at 380 nm: row 35 is 380 + 175 = 555 nm, and row 80, the
    // tail where x has reached 0, is 780 nm.
    const auto& table = model.MatchingTable();
    EXPECT_EQ(table[0][0], 0.0014);
    EXPECT_EQ(table[0][2], 0.0065);
    EXPECT_EQ(table[35][1], 1.0);  // 555 nm
    EXPECT_EQ(table[44][0], 1.0622);  // 600 nm
    EXPECT_EQ(table[80][0], 0.0);
    EXPECT_STREQ(model.GetColorSystem().name, L"CIE");
    EXPECT_EQ(model.GetColorSystem().whiteX, 0.3457);
    EXPECT_EQ(model.GetColorSystem().gamma, 0.00304);
    model.SelectColorSystem(12, 3, 1);
    EXPECT_STREQ(model.GetColorSystem().name, L"CIE REC 709");
    EXPECT_EQ(model.GetColorSystem().whiteY, 0.329016);
    EXPECT_EQ(model.GetColorSystem().gamma, 1);
    model.SelectColorSystem(8, 9, 7);
    EXPECT_EQ(model.GetColorSystem().whiteX, 0.3457);
    EXPECT_EQ(model.GetColorSystem().gamma, 1);

    double x, y, z;
    model.BlackBodyChromaticity(6500, &x, &y, &z);
    EXPECT_NEAR(x, 0.3135, 0.002);
    EXPECT_NEAR(y, 0.3237, 0.002);
    // The three coordinates are normalised to a sum of 1, so z at 6500 K is about 1 - 0.3135 -
    // 0.3237 = 0.3628.
    EXPECT_NEAR(x + y + z, 1, 1e-12);
    model.BlackBodyChromaticity(2000, &x, &y, &z);
    EXPECT_NEAR(x, 0.5267, 0.003);
}

TEST(ColorTemperature, ColoursOfTemperaturesAndTints) {
    ColorTemperatureModel model;
    // At 2000 K red is the full channel and blue the weakest; at 15000 K blue is full. Swapped
    // channels would turn both relations round.
    const auto warm = Bgr(model.TemperatureToColor(2000)), cold = Bgr(model.TemperatureToColor(15000));
    EXPECT_EQ(warm[2], 255);
    EXPECT_LT(warm[0], warm[1]);
    EXPECT_EQ(cold[0], 255);
    EXPECT_LT(cold[2], cold[0]);

    const struct {
        int tint;
        std::array<int, 3> bgr;
        double wx, wy, wz;
    } tints[] = {
        {0, {255, 255, 255}, 0.5, 0.5, 0.5},
        {150, {105, 255, 105}, 0.462, 0.615, 0.2},
        {-150, {255, 105, 180}, 0.538, 0.385, 0.8},
    };
    for (const auto& t : tints) {
        uint8_t bgr[3];
        TintToColor(t.tint, bgr);
        EXPECT_EQ((std::array<int, 3>{bgr[0], bgr[1], bgr[2]}), t.bgr);
        double wx, wy, wz;
        TintWeights(t.tint, &wx, &wy, &wz);
        EXPECT_NEAR(wx, t.wx, 1e-12);
        EXPECT_NEAR(wy, t.wy, 1e-12);
        EXPECT_NEAR(wz, t.wz, 1e-12);
    }
}

TEST(ColorTemperature, GainsNeutralisingAndCastRemoval) {
    float r, g, b;
    const uint8_t grey[3] = {90, 90, 90};
    // A grey reference has no cast, so the gains stay 1 whatever the strength.
    for (int strength : {0, 50, 100}) {
        ColorGains(grey, strength, &r, &g, &b);
        EXPECT_FLOAT_EQ(r, 1);
        EXPECT_FLOAT_EQ(g, 1);
        EXPECT_FLOAT_EQ(b, 1);
    }
    const uint8_t black[3] = {0, 0, 0};
    ColorGains(black, 50, &r, &g, &b);  // luminance taken as 1
    // 1 + 0.5 * (0 / 1 - 1) = 0.5. Without the lower limit of 1 for the luminance this would be 0
    // / 0.
    EXPECT_FLOAT_EQ(r, 0.5f);

    uint8_t color[3] = {50, 100, 200};  // luminance (601 x 100 + 306 x 200 + 117 x 50) >> 10 = 124
    // Each channel is brought to the luminance: 60100 + 61200 + 5850 = 127150, and >> 10 gives
    // 124.
    NeutralizeColor(color, 100);
    EXPECT_EQ(color[0], 124);
    EXPECT_EQ(color[1], 124);
    EXPECT_EQ(color[2], 124);
    uint8_t pure[3] = {0, 0, 255};  // a zero channel at full strength
    // The luminance is 306 * 255 >> 10 = 76. Blue starts at 0 with a gain of 0, so it cannot be
    // had by dividing and must still come out as 76.
    NeutralizeColor(pure, 100);
    EXPECT_EQ(pure[0], 76);
    EXPECT_EQ(pure[2], 76);

    const CDIBPtr image = Noise(7, 5, 24);
    CDIBPtr out = Blank(7, 5, 24);
    // The answer 1 means success. The output starts blank, so equal pixels show that the image was
    // really written and not just skipped.
    ASSERT_EQ(RemoveColorCast(H(image), image->GetBits(), out->GetBits(), 100, grey, nullptr, nullptr), 1);
    EXPECT_TRUE(SamePixels(out, image));
    const uint8_t cast[3] = {50, 100, 200};
    CDIBPtr one = Blank(1, 1, 64), oneOut = Blank(1, 1, 64);
    // The words run red, green, blue while the reference bytes run blue, green, red. This pixel is
    // the reference times 256, so it must turn into a grey of 124 * 256 = 31744, with the fourth
    // word carried over.
    P64(one, 0, 0)[0] = 200 * 256, P64(one, 0, 0)[1] = 100 * 256, P64(one, 0, 0)[2] = 50 * 256, P64(one, 0, 0)[3] = 5;
    ASSERT_EQ(RemoveColorCast(H(one), one->GetBits(), oneOut->GetBits(), 100, cast, nullptr, nullptr), 1);
    EXPECT_NEAR(P64(oneOut, 0, 0)[0], 124 * 256, 1);
    EXPECT_NEAR(P64(oneOut, 0, 0)[2], 124 * 256, 1);
    EXPECT_EQ(P64(oneOut, 0, 0)[3], 5);
    // A reference with a zero channel at full strength divides by zero: limited, never undefined.
    const uint8_t red[3] = {0, 0, 255};
    ASSERT_EQ(RemoveColorCast(H(image), image->GetBits(), out->GetBits(), 100, red, nullptr, nullptr), 1);
}

TEST(ColorTemperature, SearchStepsFollowTheScale) {
    ColorTemperatureModel model;
    model.SetRanges(1000, 50000, -150, 150);
    const std::vector<int> steps = model.TemperatureSteps(false);
    auto at = [&](int t) { return std::find(steps.begin(), steps.end(), t) != steps.end(); };
    EXPECT_EQ(steps.front(), 1000);
    EXPECT_EQ(steps[1], 1050);
    // The probes lie around the places where the step widens: 10 K apart near 2500, 7800 and
    // 11990, but 12010 is already missing. Further up 21500 and 31000 are missing while 22000 and
    // 32000 are present.
    EXPECT_TRUE(at(2500) && at(2510) && at(7800) && at(7810) && at(11990) && at(12000) && at(12500));
    EXPECT_TRUE(at(21000) && at(22000) && at(30000) && at(32000) && at(40000) && at(45000));
    EXPECT_FALSE(at(2545) || at(7805) || at(12010) || at(21500) || at(31000));
    // In this mode the upper limit itself is the last step, unlike in the camera mode below.
    EXPECT_EQ(steps.back(), 50000);
    const std::vector<int> camera = model.TemperatureSteps(true);
    EXPECT_EQ(camera.back(), 45000);  // the highest is exclusive here
    EXPECT_NE(std::find(camera.begin(), camera.end(), 7850), camera.end());  // 50 from 7800 on
    EXPECT_EQ(std::find(camera.begin(), camera.end(), 7810), camera.end());
    model.SetRanges(-100, 2000, -150, 150);
    // The lower limit of -100 is raised to 1, because a black body needs a temperature above 0.
    EXPECT_EQ(model.TemperatureSteps(false).front(), 1);
}

TEST(ColorTemperature, RoundTripsFromGainsAndMultipliers) {
    ColorTemperatureModel model;
    model.SetRanges(1000, 50000, -150, 150);
    for (auto [temperature, tint] : {std::pair{5000, 30}, std::pair{3200, -60}, std::pair{9000, 0}}) {
        SCOPED_TRACE(testing::Message() << temperature << " K, tint " << tint);
        const uint32_t color = model.TemperatureToColor(temperature);
        const uint8_t bgr[3] = {uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color)};
        uint8_t tintBgr[3];
        TintToColor(tint, tintBgr);
        float gr, gg, gb, tr, tg, tb;
        // At full strength the gains carry the whole cast. Multiplying those of the temperature by
        // those of the tint describes a light that has both, and that is what the search receives.
        ColorGains(bgr, 100, &gr, &gg, &gb);
        ColorGains(tintBgr, 100, &tr, &tg, &tb);
        int foundT = 0, foundTint = 0;
        model.FindTemperatureTint(tr * gr, tg * gg, tb * gb, &foundT, &foundTint);
        // Neighbouring temperatures can share a byte colour; the later of equal fits wins.
        EXPECT_NEAR(foundT, temperature, temperature / 20);
        EXPECT_EQ(foundTint, tint);

        // A camera that sees XYZ: the multipliers that make this light grey.
        const double matrix[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        double x, y, z, wx, wy, wz;
        model.BlackBodyChromaticity(temperature, &x, &y, &z);
        TintWeights(tint, &wx, &wy, &wz);
        // With the identity matrix the camera's response to the light is the weighted chromaticity
        // itself.
        const double p[3] = {wx * x, wy * y, wz * z};
        const double c = std::max({p[0], p[1], p[2]});
        // Dividing the largest response by each one gives multipliers of at least 1 that bring the
        // channels to the same value, so this light becomes grey.
        const double targets[3] = {c / p[0], c / p[1], c / p[2]};
        ASSERT_TRUE(model.FindTemperatureTintForMultipliers(targets, matrix, 3, &foundT, &foundTint));
        // Nothing was rounded to bytes here, so the temperature must match exactly. This works
        // only for temperatures that are steps of the search, as these three are.
        EXPECT_EQ(foundT, temperature);
        EXPECT_EQ(foundTint, tint);
    }
    int t, k;
    const double m[2][3] = {};
    const double targets[2] = {};
    // Two channels with a matrix of zeros must be refused. The results t and k are uninitialised
    // and are not read.
    EXPECT_FALSE(model.FindTemperatureTintForMultipliers(targets, m, 2, &t, &k));
}

}  // namespace
}  // namespace
}  // namespace ColorTemperatureTest_cpp
