#include "DevelopMode/TuneGroupValues.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>

#include "Develop/ColorTemperature.h"
#include "DevelopMode/SliderSetting.h"
#include "DevelopProcessor/DevelopRunState.h"
#include "ImageLibTesting/TestImages.h"

namespace TuneGroupValuesTest_cpp {
namespace {
namespace {

TEST(TemperatureScale, MapsPositionsToKelvinAndBack) {
    const struct {
        int position, kelvin;
    } toKelvin[] = {{0, 4990}, {-100, 1850}, {100, 50000}, {10, 5118}, {-40, 3800}, {-99, 1853}, {99, 46032}};
    for (const auto& c : toKelvin) EXPECT_EQ(SliderToKelvin(c.position), c.kelvin) << c.position;
    const struct {
        int kelvin, position;
    } toSlider[] = {{4990, 0}, {3800, -40}, {50000, 100}, {60000, 100}, {1000, -100}, {1850, -100}, {5118, 10}};
    for (const auto& c : toSlider) EXPECT_EQ(KelvinToSlider(c.kelvin), c.position) << c.kelvin;
    // Every anchor comes back to its position.
    for (int p = -100; p <= 100; p += 20) EXPECT_EQ(KelvinToSlider(SliderToKelvin(p)), p) << p;
}

TEST(WhiteBalancePresets, LoadedSettingsSelectTheirRow) {
    const struct {
        bool asShot, absolute;
        int kelvin, tint, row;
    } cases[] = {
        {false, true, 3800, 21, 6},           {false, true, 3800, 20, kCustomRow}, {false, true, 5500, 10, 2},
        {false, true, 5500, 0, 7},            {true, true, 3800, 20, kAsShotRow},  {false, false, 0, 0, kCustomRow},
        {false, false, 710, 10, kCustomRow},  {true, false, 0, 0, kAsShotRow},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PresetRowFor(c.asShot, c.absolute, c.kelvin, c.tint), c.row) << c.kelvin << " K tint " << c.tint;
}

TEST(WhiteBalancePresets, ListShowsTheRowsThatApply) {
    EXPECT_EQ(WhiteBalanceListRows(true, false), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(WhiteBalanceListRows(false, true), (std::vector<int>{0, 1, 8}));
    // The two-entry list reads as auto and custom, never as as-shot.
    const std::vector<int> two = WhiteBalanceListRows(false, false);
    EXPECT_EQ(two, (std::vector<int>{kAutoRow, kCustomRow}));
    EXPECT_EQ(RowAtPosition(two, 0), kAutoRow);
    EXPECT_EQ(RowAtPosition(two, 1), kCustomRow);
    EXPECT_EQ(RowAtPosition(two, 2), -1);
    EXPECT_EQ(PositionOfRow(two, kAsShotRow), -1);
    EXPECT_EQ(PositionOfRow(two, kCustomRow), 1);
    EXPECT_EQ(RowOfCameraMode(7), kAutoRow);
    EXPECT_EQ(RowOfCameraMode(5), 6);
    EXPECT_EQ(RowOfCameraMode(0), -1);
}

TEST(ClippingText, ShowsPercentFromOneHundredthWithAPoint) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    // A locale with a decimal comma, when the machine has one, must not change the read-out.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    const struct {
        double fraction;
        const wchar_t* text;
    } cases[] = {{0.00009, L""}, {0, L""}, {-0.1, L""}, {0.0001, L" 0.01%"}, {0.5, L"50.00%"}, {1, L"100.00%"},
                 {0.01234, L" 1.23%"}};
    for (const auto& c : cases) EXPECT_EQ(ClippingText(c.fraction), c.text) << c.fraction;
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(SliderSetting, WritesEveryLoadedExposureBackUnchanged) {
    std::vector<double> values;
    for (int hundredth = -200; hundredth <= 200; ++hundredth) values.push_back(hundredth / 100.0);
    values.push_back(0.123);
    for (double value : values) {
        SliderSetting setting;
        const int position = setting.Load(value, 100, -200, 200);
        EXPECT_EQ(position, std::lround(value * 100)) << value;
        setting.Track(position);  // the slider's own report of the value set from code
        EXPECT_EQ(setting.Written(100, position), value) << value;
    }
}

TEST(SliderSetting, AMovedSliderWritesItsPosition) {
    SliderSetting setting;
    EXPECT_EQ(setting.Load(0.29, 100, -200, 200), 29);
    setting.Track(30);
    EXPECT_DOUBLE_EQ(setting.Written(100, 30), 0.30);
    // Beyond the range: shown at the end, kept as stored until moved.
    SliderSetting far;
    EXPECT_EQ(far.Load(60000, KelvinToSlider(60000)), 100);
    far.Track(100);
    EXPECT_EQ(far.Written(SliderToKelvin(100)), 60000);
    far.Track(99);
    EXPECT_EQ(far.Written(SliderToKelvin(99)), SliderToKelvin(99));
    EXPECT_EQ(SliderSetting().Load(-0.005, 100, -200, 200), -1);  // half away from zero
}

// A light's colour as a neutral spot shows it, bytes blue, green, red.
std::array<uint8_t, 3> SpotUnder(int kelvin) {
    const uint32_t c = ColorTemperatureModel().TemperatureToColor(kelvin);
    return {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
}

TEST(WhiteBalanceBalances, NeutralSpotAndAutoFindTheLight) {
    for (int kelvin : {3200, 4990, 7500}) {
        SCOPED_TRACE(kelvin);
        const auto spot = SpotUnder(kelvin);
        const TemperatureTint picked = BalanceOfNeutralColor(spot.data());
        EXPECT_NEAR(picked.kelvin, kelvin, kelvin * 0.05);
        EXPECT_NEAR(picked.tint, 0, 6);
        // A ramp of greys under the same light.
        CDIBPtr image = testimg::Blank(32, 32, 24);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                uint8_t* p = testimg::P24(image, x, y);
                const double level = 0.1 + 0.85 * (y * 32 + x) / 1023.0;
                for (int i = 0; i < 3; ++i) p[i] = uint8_t(std::lround(spot[size_t(i)] * level));
            }
        TemperatureTint automatic;
        ASSERT_TRUE(EstimateAutoBalance(image, false, nullptr, automatic));
        EXPECT_NEAR(automatic.kelvin, kelvin, kelvin * 0.05);
    }
}

TEST(WhiteBalanceBalances, AutoFailsWithoutWhatItNeeds) {
    TemperatureTint out{1234, 5};
    EXPECT_FALSE(EstimateAutoBalance(CDIBPtr(), false, nullptr, out));
    const CDIBPtr image = testimg::Flat24(4, 4, 90, 90, 90);
    EXPECT_FALSE(EstimateAutoBalance(image, true, nullptr, out));  // RAW without camera record
    const CDIBPtr deep16 = testimg::Blank(4, 4, 16);
    EXPECT_FALSE(EstimateAutoBalance(deep16, false, nullptr, out));
    EXPECT_EQ(out, (TemperatureTint{1234, 5}));
    EXPECT_EQ(ClampedBalance(60000, -300), (TemperatureTint{50000, -100}));
}

}  // namespace

namespace {

// A camera whose matrix from XYZ is the sRGB one, and its linear values of a grey under `kelvin`
// scaled to `top`.
RAWDecodeData SrgbCamera() {
    RAWDecodeData camera;
    const double xyzToRgb[3][3] = {{3.2406, -1.5372, -0.4986}, {-0.9689, 1.8758, 0.0415}, {0.0557, -0.2040, 1.0570}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) camera.matrix[r][c] = xyzToRgb[r][c];
    return camera;
}

std::array<double, 3> CameraGrey(const RAWDecodeData& camera, int kelvin) {
    double x, y, z;
    ColorTemperatureModel().BlackBodyChromaticity(kelvin, &x, &y, &z);
    std::array<double, 3> p{};
    for (int i = 0; i < 3; ++i) p[size_t(i)] = camera.matrix[i][0] * x + camera.matrix[i][1] * y + camera.matrix[i][2] * z;
    const double top = std::max({p[0], p[1], p[2]});
    for (double& v : p) v /= top;
    return p;
}

TEST(WhiteBalanceBalances, RawSpotsAndRawAutoFindTheLightThroughTheCameraMatrix) {
    const RAWDecodeData camera = SrgbCamera();
    ASSERT_EQ(camera.ColorCount(), 3);
    for (int kelvin : {3000, 4200, 6500}) {
        SCOPED_TRACE(kelvin);
        const std::array<double, 3> grey = CameraGrey(camera, kelvin);
        const uint16_t sample[4] = {uint16_t(grey[0] * 40000), uint16_t(grey[1] * 40000), uint16_t(grey[2] * 40000), 0};
        TemperatureTint picked;
        ASSERT_TRUE(BalanceOfRawSample(sample, camera, picked));
        EXPECT_NEAR(picked.kelvin, kelvin, kelvin * 0.05);
        EXPECT_NEAR(picked.tint, 0, 6);
        // A ramp of such greys as the 64-bit source the automatic balance samples.
        CDIBPtr image = testimg::Blank(16, 16, 64);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                uint16_t* p = testimg::P64(image, x, y);
                const double level = 0.2 + 0.7 * (y * 16 + x) / 255.0;
                for (int i = 0; i < 3; ++i) p[i] = uint16_t(grey[size_t(i)] * level * 65535);
                p[3] = 0;
            }
        TemperatureTint automatic;
        ASSERT_TRUE(EstimateAutoBalance(image, true, &camera, automatic));
        EXPECT_NEAR(automatic.kelvin, kelvin, kelvin * 0.06);
    }
    const uint16_t black[4] = {0, 1000, 1000, 0};
    TemperatureTint unchanged{1, 2};
    EXPECT_FALSE(BalanceOfRawSample(black, camera, unchanged)) << "a channel at 0 has no multiplier";
    EXPECT_EQ(unchanged, (TemperatureTint{1, 2}));
}

// A four-colour camera's fourth value is measured from the record's fourth-channel offset (its
// black level): a spot read 600 higher over an offset of 600 is the same light, and a fourth
// value at or below the offset makes no multiplier (the division would be by zero or turn the
// multiplier negative) and leaves the balance as it was.
TEST(WhiteBalanceBalances, AFourColourSpotCountsItsFourthValueFromTheOffset) {
    RAWDecodeData camera = SrgbCamera();
    camera.values[2] = 4;
    for (int c = 0; c < 3; ++c) camera.matrix[3][c] = 0.5 * (camera.matrix[1][c] + camera.matrix[2][c]);
    ASSERT_EQ(camera.ColorCount(), 4);
    const std::array<double, 3> grey = CameraGrey(camera, 4200);
    const uint16_t a = uint16_t(grey[0] * 40000), b = uint16_t(grey[1] * 40000), c = uint16_t(grey[2] * 40000);
    const uint16_t d = uint16_t(0.5 * (b + c));
    TemperatureTint plain;
    ASSERT_TRUE(BalanceOfRawSample(std::array<uint16_t, 4>{a, b, c, d}.data(), camera, plain));
    camera.more[5] = 600;
    ASSERT_EQ(camera.FourthChannelOffset(), 600);
    TemperatureTint offset;
    ASSERT_TRUE(BalanceOfRawSample(std::array<uint16_t, 4>{a, b, c, uint16_t(d + 600)}.data(), camera, offset));
    EXPECT_EQ(offset, plain);
    TemperatureTint ignoringOffset;
    camera.more[5] = 0;
    ASSERT_TRUE(BalanceOfRawSample(std::array<uint16_t, 4>{a, b, c, uint16_t(d + 600)}.data(), camera, ignoringOffset));
    EXPECT_NE(ignoringOffset, plain) << "the offset matters to the balance";
    camera.more[5] = 600;
    for (uint16_t fourth : {uint16_t(600), uint16_t(10)}) {
        TemperatureTint unchanged{1, 2};
        EXPECT_FALSE(BalanceOfRawSample(std::array<uint16_t, 4>{a, b, c, fourth}.data(), camera, unchanged)) << fourth;
        EXPECT_EQ(unchanged, (TemperatureTint{1, 2}));
    }
    // A three-colour camera ignores the fourth value and the offset.
    camera.values[2] = 3;
    TemperatureTint three;
    EXPECT_TRUE(BalanceOfRawSample(std::array<uint16_t, 4>{a, b, c, 0}.data(), camera, three));
}

}  // namespace
}  // namespace
}  // namespace TuneGroupValuesTest_cpp
