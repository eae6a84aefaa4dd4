// The colour temperature page without its window: the light sources, the estimate with its
// corner rule, picks, reset, which steps compute colours, the settings text as outside input,
// the swatch and the two cast runs of the render.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Develop/ColorFilters.h"
#include "Develop/ColorTemperature.h"
#include "Edit/ColourTemperaturePage.h"
#include "Edit/IntSettingsText.h"
#include "ImageLibTesting/TestImages.h"

namespace ColourTemperaturePageTest_cpp {
namespace {
namespace {

// The model as the page sets it up, for the expected colours: its ranges and the default options.
PickedColour ModelColour(int kelvin, const TemperatureOptions& options = kTemperatureOptionsDefault) {
    ColorTemperatureModel model;
    model.SetRanges(kTemperatureMin, kTemperatureMax, kTintMin, kTintMax);
    model.SelectColorSystem(options[0], options[1], options[2]);
    const uint32_t c = model.TemperatureToColor(kelvin);
    return {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
}

PickedColour Tint(int tint) {
    PickedColour bgr;
    TintToColor(tint, bgr.data());
    return bgr;
}

// A grey scene under a light of the given red, green and blue factors.
CDIBPtr Scene(double red, double green, double blue) {
    CDIBPtr image = testimg::Blank(24, 16, 24);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) {
            uint8_t* p = testimg::P24(image, x, y);
            const double level = 40 + x * 8;
            p[0] = uint8_t(std::lround(std::min(254.0, level * blue)));
            p[1] = uint8_t(std::lround(std::min(254.0, level * green)));
            p[2] = uint8_t(std::lround(std::min(254.0, level * red)));
        }
    return image;
}

CDIBPtr Cast(const CDIBPtr& source, const PickedColour& pick, int strength) {
    CColorCastParams params;
    params.strength = strength;
    params.blue = pick[0], params.green = pick[1], params.red = pick[2];
    CColorCast filter;
    return filter.Run(source, params);
}

bool SamePixels(const CDIBPtr& a, const CDIBPtr& b) {
    if (a.IsNull() || b.IsNull()) return false;
    for (int y = 0; y < a->GetHeight(); ++y)
        for (int x = 0; x < a->GetWidth(); ++x)
            if (!std::equal(testimg::P24(a, x, y), testimg::P24(a, x, y) + 3, testimg::P24(b, x, y))) return false;
    return true;
}

}  // namespace

// Each light source sets its temperature and tint with the model's colour of that temperature
// and the tint's colour, and stays chosen; Tungsten is 2,850 K with tint 0. Choosing a row whose
// values are already set still recomputes the temperature colour (for changed options).
TEST(ColourTemperaturePageTest, EachLightSourceSetsItsValuesAndColours) {
    const struct {
        int row, kelvin, tint;
    } rows[] = {{0, 4920, 5}, {1, 5500, 10}, {2, 6500, 10}, {3, 7500, 10}, {4, 2850, 0}, {5, 3800, 21}, {6, 5500, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        ColourTemperatureState state;
        TemperatureColours colours;
        ASSERT_TRUE(ChooseLightSource(state, colours, row.row));
        EXPECT_EQ(state.temperature, row.kelvin);
        EXPECT_EQ(state.tint, row.tint);
        EXPECT_EQ(state.lightSource, row.row);
        EXPECT_EQ(state.temperatureColour, ModelColour(row.kelvin));
        // The tint colour follows only a tint that changed (white stays white at tint 0).
        EXPECT_EQ(state.tintColour, row.tint ? Tint(row.tint) : kWhitePick);
    }
    ColourTemperatureState state;
    TemperatureColours colours;
    ASSERT_TRUE(ChooseLightSource(state, colours, 4));
    state.options = {1, 3, 1};
    const int before = colours.Computations();
    ASSERT_TRUE(ChooseLightSource(state, colours, 4));
    EXPECT_EQ(colours.Computations(), before + 1);
    EXPECT_EQ(state.temperatureColour, ModelColour(2850, {1, 3, 1}));
    EXPECT_NE(state.temperatureColour, ModelColour(2850));
    for (int outside : {-1, 7}) EXPECT_FALSE(ChooseLightSource(state, colours, outside));
}

// Before the picture's light is known the estimate changes nothing; a warm scene's estimate is a
// low temperature; a light that lands in a corner of the ranges gives the first light source.
TEST(ColourTemperaturePageTest, EstimateWaitsForTheLightAndShunsTheCorners) {
    ColourTemperatureState state;
    TemperatureColours colours;
    const ColourTemperatureState before = state;
    EXPECT_FALSE(ApplyLightEstimate(state, colours, {-1, -1, -1}, false));
    EXPECT_EQ(state, before);
    EXPECT_EQ(colours.Computations(), 0);

    std::array<float, 3> light{};
    ASSERT_TRUE(EstimateLight(Scene(1.25, 1.0, 0.6), light));
    EXPECT_GT(light[0], light[2]);
    ASSERT_TRUE(ApplyLightEstimate(state, colours, light, true));
    EXPECT_LT(state.temperature, 4500);
    EXPECT_EQ(state.temperatureColour, ModelColour(state.temperature));
    EXPECT_EQ(state.tintColour, Tint(state.tint));

    // A deep violet light: the nearest pair is the hottest temperature with the most magenta
    // tint, which no real light gives. The precondition is checked on the model itself.
    const std::array<float, 3> violet{2.0f, 0.05f, 6.0f};
    ColorTemperatureModel model;
    model.SetRanges(kTemperatureMin, kTemperatureMax, kTintMin, kTintMax);
    model.SelectColorSystem(4, 2, 2);
    int kelvin = 0, tint = 0;
    model.FindTemperatureTint(violet[0], violet[1], violet[2], &kelvin, &tint);
    ASSERT_TRUE((kelvin == kTemperatureMax || kelvin == kTemperatureMin) && (tint == kTintMax || tint == kTintMin))
        << kelvin << " K, tint " << tint;
    state.lightSource = 3;
    ASSERT_TRUE(ApplyLightEstimate(state, colours, violet, true));
    EXPECT_EQ(state.temperature, 4920);
    EXPECT_EQ(state.tint, 5);
    EXPECT_EQ(state.lightSource, 0);
    EXPECT_EQ(state.temperatureColour, ModelColour(4920));
}

// A picked colour becomes the temperature and tint that neutralise it; the colours are then the
// model's for those values, not the pick.
TEST(ColourTemperaturePageTest, APickFindsItsTemperatureAndTint) {
    ColourTemperatureState state;
    TemperatureColours colours;
    state.lightSource = 2;
    const PickedColour warm = ModelColour(3400);
    ApplyTemperaturePick(state, colours, warm);
    EXPECT_NEAR(state.temperature, 3400, 60);
    EXPECT_NEAR(state.tint, 0, 6);
    EXPECT_EQ(state.lightSource, 0);
    EXPECT_EQ(state.temperatureColour, ModelColour(state.temperature));
    EXPECT_EQ(state.tintColour, Tint(state.tint));
}

// Reset: white tint, strength 100, 3,000 K with the model's colour for it (not white), tint 0,
// the lists' first selections.
TEST(ColourTemperaturePageTest, ResetGivesThreeThousandKelvinsColour) {
    ColourTemperatureState state;
    TemperatureColours colours;
    ASSERT_TRUE(ChooseLightSource(state, colours, 2));
    state.strength = 40;
    state.options = {0, 0, 0};
    ResetTemperatureState(state, colours);
    EXPECT_EQ(state.strength, 100);
    EXPECT_EQ(state.temperature, 3000);
    EXPECT_EQ(state.tint, 0);
    EXPECT_EQ(state.options, kTemperatureOptionsDefault);
    EXPECT_EQ(state.lightSource, 0);
    EXPECT_EQ(state.tintColour, kWhitePick);
    EXPECT_EQ(state.temperatureColour, ModelColour(3000));
    EXPECT_NE(state.temperatureColour, kWhitePick);
}

// Which change computes which colour: the strength none, the temperature and tint their own
// and the list back to its first row, a list option the temperature colour.
TEST(ColourTemperaturePageTest, OnlyTheStrengthLeavesTheColoursUncomputed) {
    const struct {
        TemperatureSender sender;
        int computations;
        bool tintColour, listBack;
    } rows[] = {{TemperatureSender::Strength, 0, false, false},
                {TemperatureSender::Temperature, 1, false, true},
                {TemperatureSender::Tint, 1, true, true},
                {TemperatureSender::Other, 1, false, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(int(row.sender));
        ColourTemperatureState state;
        state.temperature = 6000, state.tint = -40, state.lightSource = 5;
        TemperatureColours colours;
        RecomputeTemperatureColours(state, colours, row.sender);
        EXPECT_EQ(colours.Computations(), row.computations);
        EXPECT_EQ(state.temperatureColour, row.computations ? ModelColour(6000) : kWhitePick);
        EXPECT_EQ(state.tintColour, row.tintColour ? Tint(-40) : kWhitePick);
        EXPECT_EQ(state.lightSource, row.listBack ? 0 : 5);
    }
}

// A saved text restores what was saved; texts are outside input: values held to the sliders,
// the colour masked; the built-in preset's temperature 2 is held to 1,000 and its missing tint
// gives a white tint colour, never black.
TEST(ColourTemperaturePageTest, SettingsTextsRestoreWhatWasSaved) {
    ColourTemperatureState saved;
    TemperatureColours colours;
    ASSERT_TRUE(ChooseLightSource(saved, colours, 5));
    saved.strength = 70;
    const std::wstring text = WriteColourTemperatureSettings(saved);
    const auto at = [&](const wchar_t* name) { return text.find(std::wstring(L"\"") + name + L"\""); };
    EXPECT_LT(at(L"Strength"), at(L"Temperature"));
    EXPECT_LT(at(L"Temperature"), at(L"Color"));
    EXPECT_LT(at(L"Color"), at(L"Tint"));
    EXPECT_NE(at(L"Tint"), std::wstring::npos);
    ColourTemperatureState read;
    ASSERT_TRUE(ReadColourTemperatureSettings(text, read));
    EXPECT_EQ(read.strength, 70);
    EXPECT_EQ(read.temperature, 3800);
    EXPECT_EQ(read.tint, 21);
    EXPECT_EQ(read.temperatureColour, saved.temperatureColour);
    EXPECT_EQ(read.tintColour, saved.tintColour);

    ASSERT_TRUE(ReadColourTemperatureSettings(DefaultColourTemperaturePreset(), read));
    EXPECT_EQ(read.strength, 90);
    EXPECT_EQ(read.temperature, kTemperatureMin);
    EXPECT_EQ(read.temperatureColour, (PickedColour{0, 255, 0}));
    EXPECT_EQ(read.tint, 0);
    EXPECT_EQ(read.tintColour, kWhitePick);

    ASSERT_TRUE(ReadColourTemperatureSettings(
        WriteIntSettings(L"ColorTemperature",
                         {{L"Strength", 900}, {L"Temperature", 90000}, {L"Color", -1}, {L"Tint", -999}}),
        read));
    EXPECT_EQ(read.strength, 100);
    EXPECT_EQ(read.temperature, kTemperatureMax);
    EXPECT_EQ(read.temperatureColour, kWhitePick);
    EXPECT_EQ(read.tint, kTintMin);
    const ColourTemperatureState kept = read;
    EXPECT_FALSE(ReadColourTemperatureSettings(L"not a command", read));
    EXPECT_EQ(read, kept);
}

// The render removes the temperature colour's cast, then the tint colour's, at one strength;
// white colours leave the picture as it is; a first run that gives nothing (a picture the cast
// correction cannot take) gives no picture.
TEST(ColourTemperaturePageTest, RenderRunsBothCastsAndStopsWhenTheFirstFails) {
    const CDIBPtr source = Scene(1.1, 1.0, 0.8);
    ColourTemperatureState state;
    EXPECT_TRUE(SamePixels(RenderColourTemperature(source, state), source));
    state.temperatureColour = ModelColour(3500);
    state.tintColour = Tint(-30);
    state.strength = 60;
    const CDIBPtr expected = Cast(Cast(source, state.temperatureColour, 60), state.tintColour, 60);
    const CDIBPtr rendered = RenderColourTemperature(source, state);
    EXPECT_TRUE(SamePixels(rendered, expected));
    EXPECT_FALSE(SamePixels(rendered, Cast(source, state.temperatureColour, 60)));
    EXPECT_TRUE(RenderColourTemperature(CDIBPtr(), state).IsNull());

    // A correction that fails at its first run and counts its runs.
    static int runs;
    runs = 0;
    const ColourCastRun failing = [](const CDIBPtr&, const PickedColour&, int) {
        ++runs;
        return CDIBPtr();
    };
    EXPECT_TRUE(RenderColourTemperature(source, state, failing).IsNull());
    EXPECT_EQ(runs, 1);
}

// The swatch is the temperature colour as the tint colour's gains change it: unchanged by a white
// tint or at strength 0, greener under a green tint; its triangle is what the correction makes of
// that colour.
TEST(ColourTemperaturePageTest, SwatchCombinesBothColours) {
    ColourTemperatureState state;
    state.temperatureColour = {200, 120, 60};
    for (int strength : {0, 50, 100}) {
        state.strength = strength;
        EXPECT_EQ(TemperatureSwatchColour(state), state.temperatureColour);
    }
    state.tintColour = Tint(60);
    ASSERT_GT(state.tintColour[1], state.tintColour[2]);
    state.strength = 0;
    EXPECT_EQ(TemperatureSwatchColour(state), state.temperatureColour);
    state.strength = 100;
    const PickedColour swatch = TemperatureSwatchColour(state);
    EXPECT_GT(swatch[1], state.temperatureColour[1]);
    EXPECT_LT(swatch[2], state.temperatureColour[2]);
    PickedColour corrected = swatch;
    NeutralizeColor(corrected.data(), 100);
    EXPECT_EQ(TemperatureSwatchCorrected(state), corrected);
}

}  // namespace
}  // namespace ColourTemperaturePageTest_cpp
