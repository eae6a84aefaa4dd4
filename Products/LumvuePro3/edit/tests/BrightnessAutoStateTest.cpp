// The brightness and automatic exposure pages without their windows: the caption and clipping
// tables, the levels record a render passes, the estimate made once, the settings texts as
// outside input, and which operation each automatic mode runs on colour and grey sources.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "BrightnessOperation/BrightnessState.h"
#include "Edit/AutoExposureState.h"
#include "Effects/ImageHistogram.h"
#include "ImageLib/EffectParams.h"
#include "ImageLibTesting/TestImages.h"

namespace BrightnessAutoStateTest_cpp {
namespace {
namespace {

// A picture whose brightest part sits well below white, so that the estimate brightens it.
CDIBPtr DimPicture(int bits = 24) {
    // Grey values run from 20 to 20 + 31 * 3 = 113. The factor 257 maps 255 to 65535, so the
    // 64-bit picture has the same relative brightness. A depth other than 24 is written as 64-bit
    // pixels, so 8 must not be passed.
    CDIBPtr image = testimg::Blank(32, 16, bits);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            const int v = 20 + x * 3;
            if (bits == 24) {
                uint8_t* p = testimg::P24(image, x, y);
                p[0] = p[1] = p[2] = uint8_t(v);
            } else {
                testimg::P64(image, x, y)[0] = testimg::P64(image, x, y)[1] = testimg::P64(image, x, y)[2] =
                    uint16_t(v * 257);
            }
        }
    return image;
}

}  // namespace

TEST(BrightnessStateTest, CaptionsAndSliderValues) {
    struct Case {
        int value;
        const wchar_t* caption;
    } cases[] = {{100, L"Brightness = +3.00 eV"}, {-50, L"Brightness = -1.50 eV"}, {0, L"Brightness = +0.00 eV"},
                 {1, L"Brightness = +0.03 eV"},   {-100, L"Brightness = -3.00 eV"}};
    // One slider step is 0.03 eV, so 100 gives 3.00 and -50 gives -1.50. The sign is printed for
    // positive values too, and zero reads as +0.00.
    for (const Case& c : cases) EXPECT_EQ(BrightnessCaption(L"Brightness", c.value), c.caption);

    struct Back {
        double ev;
        int slider;
    } backs[] = {{1.5, 50}, {-1.5, -50}, {0.0, 0}, {0.01, 0}, {0.02, 1}, {3.0, 100}, {4.5, 100}, {-7.0, -100},
                 {std::numeric_limits<double>::quiet_NaN(), 0}, {std::numeric_limits<double>::infinity(), 0}};
    // The way back divides by 0.03 and rounds: 0.01 is a third of a step and gives 0, 0.02 is two
    // thirds and gives 1. 4.5 would be 150 and is held to 100. Infinity goes to 0 like NaN, not to
    // the end of the slider.
    for (const Back& b : backs) EXPECT_EQ(BrightnessForEv(b.ev), b.slider) << b.ev;
}

// The full input range of the source's depth, the slider values as the record's fields.
TEST(BrightnessStateTest, LevelRecordFollowsTheSourceDepth) {
    // The state lists brightness, contrast, fill light and warning. White is the top of one
    // channel, so 64-bit sources with 16 bits per channel get 65535, while 8 and 24 bits get 255.
    struct Case {
        int bitCount;
        BrightnessState state;
        int white;
        double exposure, fill;
    } cases[] = {
        {24, {100, -30, 40, 0}, 255, 3.0, 0.40},
        {64, {-50, 10, -100, 1}, 65535, -1.5, -1.0},
        {8, {33, 0, 0, 0}, 255, 0.99, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bitCount);
        const LevelRecord r = BrightnessLevels(c.bitCount, c.state);
        EXPECT_EQ(r.black, 0);
        EXPECT_EQ(r.white, c.white);
        EXPECT_EQ(r.contrast, c.state.contrast);
        // The record has a brightness of its own, which stays 0: the slider travels as exposure,
        // 33 * 0.03 = 0.99, and the fill light as a fraction, 40 / 100 = 0.40.
        EXPECT_EQ(r.brightness, 0);
        EXPECT_DOUBLE_EQ(r.exposure, c.exposure);
        EXPECT_DOUBLE_EQ(r.gamma, 1.0);
        EXPECT_DOUBLE_EQ(r.curve, c.fill);
    }
    // Nothing moved: the picture comes back as it was, at either depth.
    for (int bits : {24, 64}) {
        const CDIBPtr source = DimPicture(bits);
        // An empty state means every slider at 0, and the result must match the source pixel for
        // pixel, with no rounding loss on the way.
        const CImagePtr same = RenderBrightness(source, {}, nullptr, nullptr, 0);
        ASSERT_FALSE(same.IsNull());
        EXPECT_TRUE(testimg::SamePixels(same, source)) << bits;
    }
    // An empty source gives an empty image, so callers have to test the result before using it.
    EXPECT_TRUE(RenderBrightness(CDIBPtr(), {}, nullptr, nullptr, 0).IsNull());
}

// The estimate is made once: a later source, or a failed first try, does not change a made one.
TEST(BrightnessStateTest, EstimateIsMadeOnceAndFailuresRetry) {
    ExposureEstimate estimate;
    EXPECT_FALSE(estimate.Exists());
    EXPECT_FALSE(estimate.MakeOnce(CDIBPtr(), nullptr, nullptr));
    EXPECT_FALSE(estimate.Exists()) << "a failure leaves none, so the next render tries again";
    EXPECT_EQ(estimate.Apply({7, 8, 9, 1}), (BrightnessState{7, 8, 9, 1})) << "no estimate: nothing changes";

    ASSERT_TRUE(estimate.MakeOnce(DimPicture(), nullptr, nullptr));
    ASSERT_TRUE(estimate.Exists());
    EXPECT_GT(estimate.ev, 0.5) << "a dim picture is brightened";
    EXPECT_EQ(estimate.contrast, 0);
    const double first = estimate.ev;
    // The bright picture is not measured: true says that an estimate exists, not that it belongs
    // to the source just passed. The exact comparison below holds because the stored number was
    // never touched.
    EXPECT_TRUE(estimate.MakeOnce(testimg::Flat24(8, 8, 250, 250, 250), nullptr, nullptr));
    EXPECT_EQ(estimate.ev, first);

    // Known numbers replace the measured ones so that the outcome can be worked out: 1.5 / 0.03 =
    // 50. The estimate takes the place of brightness and contrast and is not added to them, which
    // would give 30 and -28.
    estimate.ev = 1.5;
    estimate.contrast = 12;
    EXPECT_EQ(estimate.Apply({-20, -40, 60, 1}), (BrightnessState{50, 12, 60, 1})) << "fill light stays";
}

// Texts come from presets and other pages: values outside the sliders are held to them, missing
// ones read as 0, and a text that is no command changes nothing.
TEST(BrightnessStateTest, SettingsTextsAreOutsideInput) {
    const BrightnessState sample{-45, 12, 80, 1};
    const std::wstring text = WriteBrightnessSettings(sample);
    EXPECT_NE(text.find(L"ExposureBrightness"), std::wstring::npos);
    // The quotes are part of the search: without them "Brightness" would already be found inside
    // the command's name, ExposureBrightness.
    for (const wchar_t* key : {L"\"Brightness\"", L"\"Contrast\"", L"\"FillLight\"", L"\"Warning\""})
        EXPECT_NE(text.find(key), std::wstring::npos) << key;

    // The second text holds 250 to 100 and -999 to -100, takes any nonzero warning such as 7 as 1,
    // and lacks a fill light, which therefore reads as 0.
    struct Case {
        std::wstring text;
        BrightnessState read;
    } cases[] = {
        {text, sample},
        {L"<command name=\"ExposureBrightness\"><parameters><int id=\"Brightness\">250</int><int id=\"Contrast\">-999"
         L"</int><int id=\"Warning\">7</int></parameters></command>",
         {100, -100, 0, 1}},
        {L"<command name=\"ExposureBrightness\"><parameters/></command>", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The sliders start at 5, so a missing key that left the old value in place would fail the
        // comparison with 0.
        BrightnessState state{5, 5, 5, 0};
        ASSERT_TRUE(ReadBrightnessSettings(c.text, state)) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(state, c.read);
    }
    // A failed read must return false and leave the state whole, so a page can go on with what it
    // had.
    BrightnessState kept{5, 6, 7, 1};
    EXPECT_FALSE(ReadBrightnessSettings(L"not a command", kept));
    EXPECT_EQ(kept, (BrightnessState{5, 6, 7, 1}));

    const auto presets = DefaultBrightnessPresets();
    BrightnessState first, second;
    ASSERT_TRUE(ReadBrightnessSettings(presets[0], first));
    ASSERT_TRUE(ReadBrightnessSettings(presets[1], second));
    EXPECT_EQ(first, (BrightnessState{25, 0, 50, 0}));
    EXPECT_EQ(second, (BrightnessState{0, 25, 0, 0}));
}

TEST(AutoExposureStateTest, ClippingPercentOfStrength) {
    struct Case {
        int strength;
        double percent;
    } cases[] = {{1, 0.01}, {20, 0.105}, {50, 0.255}, {51, 0.26}, {52, 0.5 * std::pow(25.0, 0.01) - 0.24},
                 {100, 2.1808}};
    // Up to 51 the percentage rises in a line, 0.005 * (strength + 1): 20 gives 0.105. Above it
    // follows 0.5 * 25^((strength - 51) / 100) - 0.24, which is also 0.26 at 51, so the two pieces
    // meet without a jump; at 100 it reaches 2.1808.
    for (const Case& c : cases) EXPECT_NEAR(ClippingPercent(c.strength), c.percent, 1e-4) << c.strength;
}

TEST(AutoExposureStateTest, SettingsTextsAreOutsideInput) {
    // Wraps the given parameters in the page's command, so a row shows nothing but the keys it is
    // about.
    const auto text = [](const std::wstring& parameters) {
        return L"<command name=\"ExposureAuto\"><parameters>" + parameters + L"</parameters></command>";
    };
    // The fields are strength, mode and warning. "Levels" 0 is luminance, 1 per channel, and other
    // numbers, negative ones included, mean colour. Text that is no number reads as 0, just like a
    // missing key. Strength has a minimum of 1, so both -5 and a missing value give 1.
    struct Case {
        std::wstring text;
        AutoExposureState read;
    } cases[] = {
        {WriteAutoExposureSettings({73, kAutoColour, 1}), {73, kAutoColour, 1}},
        {text(L"<int id=\"Strength\">40</int><int id=\"Levels\">1</int>"), {40, kAutoPerChannel, 0}},
        {text(L"<int id=\"Strength\">40</int><int id=\"Levels\">0</int>"), {40, kAutoLuminance, 0}},
        {text(L"<int id=\"Strength\">40</int><int id=\"Levels\">5</int>"), {40, kAutoColour, 0}},
        {text(L"<int id=\"Strength\">40</int><int id=\"Levels\">-3</int>"), {40, kAutoColour, 0}},
        {text(L"<int id=\"Strength\">40</int><int id=\"Levels\">many</int>"), {40, kAutoLuminance, 0}},
        {text(L"<int id=\"Strength\">40</int>"), {40, kAutoLuminance, 0}},
        {text(L"<int id=\"Strength\">5000</int><int id=\"Warning\">9</int>"), {100, kAutoLuminance, 1}},
        {text(L"<int id=\"Strength\">-5</int>"), {1, kAutoLuminance, 0}},
        {text(L""), {1, kAutoLuminance, 0}},
    };
    for (const Case& c : cases) {
        // No row expects a strength of 60, and most expect the warning to fall from 1 to 0, so
        // values left over from before the read would show.
        AutoExposureState state{60, kAutoPerChannel, 1};
        ASSERT_TRUE(ReadAutoExposureSettings(c.text, state)) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(state, c.read) << std::string(c.text.begin(), c.text.end());
    }
    AutoExposureState kept{60, kAutoPerChannel, 1};
    // Broken markup is refused as a whole, with the old state kept, unlike a valid command without
    // parameters, which resets the fields to their minimum.
    EXPECT_FALSE(ReadAutoExposureSettings(L"<nothing/", kept));
    EXPECT_EQ(kept, (AutoExposureState{60, kAutoPerChannel, 1}));
    AutoExposureState preset;
    ASSERT_TRUE(ReadAutoExposureSettings(DefaultAutoExposurePreset(), preset));
    EXPECT_EQ(preset, (AutoExposureState{40, kAutoLuminance, 0}));
}

// Colour and grey sources in each mode: the operation called, the percentages and what else it
// was handed, through operations that record their calls.
TEST(AutoExposureStateTest, EachModeRunsItsOperation) {
    // The -1 defaults stand for "not handed over": no real percentage or overlay flag is negative,
    // so an argument an operation does not take stays distinguishable from a 0.
    struct Call {
        std::string operation;
        double dark = -1, bright = -1;
        const ImageHistogram* histogram = nullptr;
        int overlay = -1;
    };
    std::vector<Call> calls;
    AutoExposureOperations fake;
    const auto colour = [&](const char* name) {
        // The name is captured by value because it is a parameter of the outer lambda and is gone
        // by the time the operation runs; the call list outlives both and is captured by
        // reference.
        return [&calls, name](const CDIBPtr& source, double dark, double bright, const ImageHistogram* h,
                              PixelProgressFunc, void*, int overlay) {
            calls.push_back({name, dark, bright, h, overlay});
            return CImagePtr(source);
        };
    };
    // The grey operations take neither a histogram nor an overlay flag, so their records carry a
    // null pointer and -1.
    const auto grey = [&](const char* name) {
        return [&calls, name](const CDIBPtr& source, double dark, double bright, PixelProgressFunc, void*) {
            calls.push_back({name, dark, bright, nullptr, -1});
            return CImagePtr(source);
        };
    };
    fake.perChannel = colour("AutoLevelsPerChannel");
    fake.luminance = colour("AutoLevelsLuminance");
    fake.greyLevels = grey("AutoLevelsOwnHistogram");
    fake.greyLuminance = grey("AutoLevelsLuminanceOwnHistogram");
    // Automatic colour receives its arguments in one record. Returning the source unchanged, as
    // the other fakes do, lets the test recognise the result by its pointer.
    fake.autoColour = [&](const CDIBPtr& source, const CAutoColorParams& p) {
        calls.push_back({"CAutoColor", p.clipLowPercent, p.clipHighPercent, p.histogram, p.showClipping});
        return source;
    };

    ImageHistogram histogram;
    const double p51 = ClippingPercent(51);
    // Strength 51 means 0.26 percent for the level operations, but 51 / 100 = 0.51 for automatic
    // colour, which does not use the clipping curve. An 8-bit source switches to the grey
    // operations in two modes; in colour mode it takes the same route as a colour source.
    struct Case {
        int bits, mode;
        Call expected;
    } cases[] = {
        {24, kAutoPerChannel, {"AutoLevelsPerChannel", p51, p51, &histogram, 1}},
        {24, kAutoLuminance, {"AutoLevelsLuminance", p51, p51, &histogram, 1}},
        {24, kAutoColour, {"CAutoColor", 0.51, 0.51, &histogram, 1}},
        {64, kAutoPerChannel, {"AutoLevelsPerChannel", p51, p51, &histogram, 1}},
        {8, kAutoPerChannel, {"AutoLevelsOwnHistogram", p51, p51, nullptr, -1}},
        {8, kAutoLuminance, {"AutoLevelsLuminanceOwnHistogram", p51, p51, nullptr, -1}},
        {8, kAutoColour, {"CAutoColor", 0.51, 0.51, &histogram, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, mode " + std::to_string(c.mode));
        calls.clear();
        const CDIBPtr source = testimg::Noise(4, 3, c.bits);
        // The state's warning is 0 while the overlay argument is 1, so the recorded 1 proves that
        // the flag comes from the argument and not from the state.
        const CDIBPtr result = RenderAutoExposure(source, {51, c.mode, 0}, &histogram, nullptr, nullptr, 1, fake);
        EXPECT_EQ(result.Get(), source.Get());
        // Must stop the test when the count is wrong, since the lines below read the first entry.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].operation, c.expected.operation);
        EXPECT_DOUBLE_EQ(calls[0].dark, c.expected.dark);
        EXPECT_DOUBLE_EQ(calls[0].bright, c.expected.bright);
        EXPECT_EQ(calls[0].histogram, c.expected.histogram);
        EXPECT_EQ(calls[0].overlay, c.expected.overlay);
    }
    // Without the host's histogram nothing runs.
    calls.clear();
    // A missing histogram ends the render before an operation is chosen, and the caller gets an
    // empty image.
    EXPECT_TRUE(RenderAutoExposure(testimg::Noise(4, 3, 24), {}, nullptr, nullptr, nullptr, 0, fake).IsNull());
    EXPECT_TRUE(calls.empty());
}

// The standard operations on real pictures: each mode gives an image of the source's depth.
TEST(AutoExposureStateTest, StandardOperationsRender) {
    for (int bits : {24, 64, 8}) {
        // DimPicture writes 24-bit or 64-bit pixels only, so the grey source has to come from the
        // noise generator.
        const CDIBPtr source = bits == 8 ? testimg::Noise(16, 8, 8) : DimPicture(bits);
        ImageHistogram histogram;
        ASSERT_TRUE(histogram.Compute(source));
        for (int mode : {kAutoLuminance, kAutoPerChannel, kAutoColour}) {
            // No operations are passed, so the defaults run, on the histogram computed from this
            // very source.
            const CDIBPtr result = RenderAutoExposure(source, {20, mode, 0}, &histogram, nullptr, nullptr, 0);
            if (bits == 8 && mode == kAutoColour) {
                // A grey picture's histogram counts no colour channels (which is why the page
                // disables the mode there): nothing to stretch, and the render fails.
                EXPECT_TRUE(result.IsNull());
                continue;
            }
            // Has to come before the depth check, which reads through the result.
            ASSERT_FALSE(result.IsNull()) << bits << " bits, mode " << mode;
            EXPECT_EQ(result->GetBitCount(), bits);
        }
    }
}

}  // namespace
}  // namespace BrightnessAutoStateTest_cpp
