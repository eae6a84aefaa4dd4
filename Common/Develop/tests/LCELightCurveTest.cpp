#include "Develop/LCELightCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace LCELightCurveTest_cpp {
namespace {
namespace {

constexpr double kTol = 1e-9;

// A 2-D histogram with `count` pixels at [level][value].
std::vector<uint32_t> Histogram(int level, int value, uint32_t count) {
    std::vector<uint32_t> h(65536, 0);
    h[size_t(level) * 256 + size_t(value)] = count;
    return h;
}

struct Counting : CLCELightCurve {
    int changes = 0;
    void OnCurveChanged() override { ++changes; }
};

std::vector<double> A(const CLCELightCurve& c) {
    std::vector<double> v(256);
    c.GetBrighteningCurve(v.data());
    return v;
}
std::vector<double> B(const CLCELightCurve& c) {
    std::vector<double> v(256);
    c.GetDarkeningCurve(v.data());
    return v;
}

TEST(LCELightCurve, ZoneCurvesAndShapes) {
    Counting c;
    c.SetZoneCurves(0.3, -0.2, 0.5);
    c.SetZoneCurves(0, 0, 0);
    for (double v : A(c))
        EXPECT_NEAR(v, 1.0, kTol);
    for (double v : B(c))
        EXPECT_NEAR(v, 1.0, kTol);
    EXPECT_EQ(c.changes, 2);

    // Positive low amount: wA1 = 5 x 0.2 over the flat shadow zone; B untouched.
    c.SetZoneCurves(0.2, 0, 0);
    EXPECT_NEAR(A(c)[10], 1 + 1.0, kTol);
    EXPECT_NEAR(A(c)[80], 1 + 1.0 * std::exp(-2500.0 / 5000), kTol);
    EXPECT_NEAR(B(c)[10], 1.0, kTol);
    // Negative high amount darkens the highlights: wB3 = 0.4 above 150.
    c.SetZoneCurves(0, 0, -0.4);
    EXPECT_NEAR(B(c)[200], 1.4, kTol);
    EXPECT_NEAR(A(c)[200], 1.1, kTol);

    double out[256];
    CLCELightCurve::ScaleCurve(A(c).data(), 30, 1.5, out);
    EXPECT_NEAR(out[200], 1.5, kTol);  // limited
    CLCELightCurve::ScaleCurve(A(c).data(), -1, 0, out);
    EXPECT_NEAR(out[200], 1.0, kTol);  // never below 1
}

TEST(LCELightCurve, Bands) {
    CLCELightCurve c;
    const double one = 0.5;
    ASSERT_EQ(c.SetBandBrightening(1, &one), 1);
    const auto a = A(c);
    // One band centred at 127.5 with sigma 150.
    EXPECT_NEAR(a[127], a[128], kTol);
    EXPECT_NEAR(a[0], 1 + c.MaxBrighteningFac() * 0.5 * std::exp(-127.5 * 127.5 / (2 * 150.0 * 150.0)), kTol);
    std::vector<double> many(257, 0.1);
    EXPECT_EQ(c.SetBandBrightening(257, many.data()), 0);
    EXPECT_EQ(A(c), a);
    EXPECT_NEAR(CLCELightCurve::BandCentre(2, 5), 127.5, kTol);

    // Develop bands: none is harmless, more than 16 are refused.
    EXPECT_EQ(c.BuildDevelopBands(0, nullptr, nullptr, 1, 0, 3.5, 1.5), 1);
    for (double v : A(c))
        EXPECT_NEAR(v, 1.0, kTol);
    std::vector<double> p(17, 0.5), q(17, 0.5);
    EXPECT_EQ(c.BuildDevelopBands(17, p.data(), q.data(), 0, 0, 3.5, 1.5), 0);
    ASSERT_EQ(c.BuildDevelopBands(3, p.data(), q.data(), 0, 0, 3.5, 1.5), 1);
    EXPECT_NEAR(A(c)[0], 1 + 0.5 * 2.5 * (1 + std::exp(-127.5 * 127.5 / (2 * 50.0 * 50.0)) +
                                          std::exp(-255.0 * 255.0 / (2 * 50.0 * 50.0))),
                kTol);
}

TEST(LCELightCurve, EditsKeepCurvesAtLeastOne) {
    CLCELightCurve c;
    const int levels[] = {40, 200};
    const double down[] = {-5, -0.5};
    c.AddBumps(2, levels, down, levels, down, 30);
    for (double v : A(c))
        EXPECT_GE(v, 1.0);
    for (double v : B(c))
        EXPECT_GE(v, 1.0);
    c.EditPoint(64, 1000, 192, 1000, 40);
    EXPECT_NEAR(A(c)[64], 1 + 1000 * 0.00025 * 192 / 128, kTol);
    EXPECT_NEAR(B(c)[192], 1 + 1000 * 0.00025 * 192 / 128, kTol);

    // Scaling by 1 changes nothing, even with saved curves that differ.
    c.SaveCurves();
    c.SetZoneCurves(1, 1, 1);
    const auto before = A(c);
    c.ScaleCurves(true, true, 1);
    EXPECT_EQ(A(c), before);
    // Another factor starts from the saved curves.
    c.ScaleCurves(true, false, 2);
    EXPECT_NEAR(A(c)[64], 1 + 2 * 1000 * 0.00025 * 192 / 128, kTol);
    c.ClearSaved();
}

TEST(LCELightCurve, FindStrengthReachesClosedFormMasses) {
    // 1000 pixels at max level 0 with value 200; constant curve 2: gain g = 1 + s, first
    // clipping value e = ceil(257.5 / g), mass = 1000 x (201 - e).
    CLCELightCurve c;
    const auto white = Histogram(0, 200, 1000);
    const auto black = Histogram(255, 50, 1000);
    ASSERT_EQ(c.SetHistograms(white.data(), black.data()), 1);
    double two[256];
    std::fill(two, two + 256, 2.0);
    EXPECT_EQ(c.BrighteningClipMass(two, 1), 1000 * (201 - 129));
    const double s = c.FindStrength(two, 10, false);  // mass 10000: e = 191
    EXPECT_EQ(c.BrighteningClipMass(two, s), 10000);
    EXPECT_GE(1 + s, 257.5 / 191 - 1e-6);
    EXPECT_LT(1 + s, 257.5 / 190);
    // Darkening: 1000 pixels at min level 255 with value 50; c = trunc(255 - 255.5 / g), mass =
    // 1000 x (c - 49).
    EXPECT_EQ(c.DarkeningClipMass(two, 1), 1000 * (127 - 49));
    const double d = c.FindStrength(two, 20, true);  // c = 69
    EXPECT_EQ(c.DarkeningClipMass(two, d), 20000);

    // Nothing can clip: every value at 0.
    CLCELightCurve none;
    const auto zero = Histogram(100, 0, 500);
    ASSERT_EQ(none.SetHistograms(zero.data(), zero.data()), 1);
    EXPECT_NEAR(none.FindStrength(two, 0.01, false), std::pow(1.5, 20), 1e-6);
    EXPECT_EQ(none.PercentileBrighteningGains()[100], 0.0);
    // Without histograms: 0 and -1.
    CLCELightCurve empty;
    EXPECT_EQ(empty.FindStrength(two, 0.01, false), 0.0);
    EXPECT_EQ(empty.BrighteningClipFraction(), -1.0);
    EXPECT_EQ(empty.SetPowerBrightening(0.5, 0.01, 1), 0);
}

TEST(LCELightCurve, HistogramAnalysis) {
    Counting c;
    const auto bright = Histogram(255, 255, 400);
    ASSERT_EQ(c.SetHistograms(bright.data(), bright.data()), 1);
    EXPECT_LE(c.GetAutomaticDarkeningCompression(), 0.0625);
    EXPECT_NEAR(c.GetAutomaticDarkeningCompression(), 0.0625, kTol);
    EXPECT_NEAR(c.GetAutomaticBrighteningCompression(), 0.0, kTol);  // level 255
    EXPECT_EQ(c.Total(), 400u);

    // Twice the same data: no new analysis, the band cache survives.
    const auto white = Histogram(30, 90, 1000);
    const auto black = Histogram(10, 60, 1000);
    ASSERT_EQ(c.SetHistograms(white.data(), black.data()), 1);
    double first[4], second[4];
    ASSERT_EQ(c.SetAutoBandBrightening(1, 0.01, 1, 4, first), 1);
    const int changes = c.changes;
    ASSERT_EQ(c.SetHistograms(white.data(), black.data()), 1);
    EXPECT_EQ(c.changes, changes);
    ASSERT_EQ(c.SetAutoBandBrightening(1, 0.5, 1, 4, second), 1);  // cached though the fraction differs
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(first[i], second[i]);
    for (int i = 1; i < 4; ++i)
        EXPECT_LE(first[i], first[i - 1]);

    ASSERT_EQ(c.ComputeLevelStatistics(), 1);
    EXPECT_NEAR(c.LevelStatistics()[30], 90, kTol);         // white mean at max level 30
    EXPECT_NEAR(c.LevelStatistics()[256 + 30], 0, kTol);    // its deviation
    EXPECT_NEAR(c.LevelStatistics()[512 + 10], 60, kTol);   // black mean at min level 10
    EXPECT_NEAR(c.LevelStatistics()[31], -1, kTol);         // empty row
    EXPECT_NEAR(c.OverallStatistics()[0], 30, kTol);
    EXPECT_NEAR(c.OverallStatistics()[3], 10, kTol);
    EXPECT_NEAR(c.OverallStatistics()[6], 90, kTol);
    EXPECT_NEAR(c.OverallStatistics()[7], 20, kTol);
    EXPECT_NEAR(c.PercentileBrighteningGains()[30], 255.5 / 90, kTol);
    EXPECT_NEAR(c.PercentileDarkeningGains()[10], 256 / (256 - 60.5), kTol);

    double low = -1, middle = -1, high = -1;
    ASSERT_EQ(c.AutoZoneAmounts(&low, &middle, &high), 1);
    EXPECT_GT(low, 0);
    ASSERT_EQ(c.SetPowerBrightening(0.5, 0.01, 1), 1);
    for (double v : A(c)) {
        EXPECT_GE(v, 1.0);
        EXPECT_LE(v, c.MaxBrighteningFac());
    }
    const double t = c.ProbeFTGBrightening(30, 0.01, 1);
    EXPECT_GE(t, 0);
    EXPECT_LE(t, 1);
}

}  // namespace

namespace {

TEST(LCELightCurve, DialogNamesForwardOntoTheBuilders) {
    CLCELightCurve c;
    EXPECT_EQ(c.GetBrighteningCompression(), -1.0);
    EXPECT_EQ(c.CompressionForDarkeningTone(100, 0.001, 1), -1.0);
    const auto white = Histogram(30, 90, 1000);
    const auto black = Histogram(10, 60, 1000);
    ASSERT_EQ(c.SetHistograms(white.data(), black.data()), 1);
    double amounts[5];
    ASSERT_EQ(c.BuildAutomaticBrighteningCurve(0.8, 0.01, 1, 5, amounts), 1);
    // An automatic curve built at amplitude c reports about that amplitude back.
    ASSERT_EQ(c.SetFTGBrightening(0.3, 0.01, 0.5), 1);
    EXPECT_NEAR(c.GetBrighteningAmplitude(0.01), 0.5, 0.01);
    EXPECT_NEAR(c.CompressionForBrighteningTone(51, 0.01, 1), 0.64, kTol);
    double s = -9, m = -9, h = -9;
    ASSERT_EQ(c.AdjustZonesToTones(-1, -1, &s, &m, &h), 1);
    EXPECT_EQ(h, -9);  // neither tone given: nothing written
    c.SetMaxBrighteningFac(3.5);
    EXPECT_EQ(c.MaxBrighteningFac(), 3.5);
}

}  // namespace
}  // namespace
}  // namespace LCELightCurveTest_cpp
