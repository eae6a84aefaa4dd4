// The noise group's pages without windows: the "NoiseRemove" and "NoiseAdd" texts with their
// missing and out-of-range values, the presets, the records handed to the filters, the renders
// beside the filters run on their own, a cancelled render, and the random-seed rule.
#include <gtest/gtest.h>

#include <string>

#include "Develop/MedianFilter.h"
#include "Develop/PyramidNoiseRemoval.h"
#include "Develop/RegisterAllFilters.h"
#include "Edit/IntSettingsText.h"
#include "Edit/NoisePages.h"
#include "Effects/PointEffects.h"
#include "ImageLibTesting/TestImages.h"

namespace NoisePagesTest_cpp {
namespace {
namespace {

// Builds the input with the same writer the pages use, so the cases vary in names and values and
// not in the markup around them.
std::wstring Command(const wchar_t* name, std::initializer_list<std::pair<const wchar_t*, int>> values) {
    return WriteIntSettings(name, values);
}

// A progress callback that answers 0 at its first call, which asks the filter to stop.
int Cancel(void*, int, int) { return 0; }

// The band runner builds its workers by type id, as the program registers them at start.
const bool g_filtersRegistered = (RegisterAllFilters(), true);

}  // namespace

TEST(NoisePagesTest, RemovalTextsReadAsThePageShowsThem) {
    struct Case {
        const char* what;
        std::wstring text;
        NoiseRemoveState expected;
    };
    // The first strength comes from Threshold, or from Luma when Threshold is missing: 40 beside
    // 10 gives 40, while Luma 5 alone gives 5. Types outside the known codes, such as 7 and -1,
    // fall to the diagonal cross, whereas a missing type means despeckle. Strengths are held to 0
    // to 100, so 150 becomes 100 and -20 becomes 0.
    const Case cases[] = {
        {"threshold wins over luma", Command(L"NoiseRemove", {{L"Type", 4}, {L"Threshold", 40}, {L"Luma", 10}, {L"Color", 30}}),
         {kNoisePyramid, 40, 30}},
        {"neither threshold nor luma", Command(L"NoiseRemove", {{L"Type", 4}, {L"Color", 30}}), {kNoisePyramid, 0, 30}},
        {"nothing at all is despeckle", Command(L"NoiseRemove", {}), {kNoiseDespeckle, 0, 0}},
        {"type 7 is the diagonal cross", Command(L"NoiseRemove", {{L"Type", 7}, {L"Luma", 5}, {L"Color", 6}}),
         {kNoiseMedianDiagonalCross, 5, 6}},
        {"negative type too", Command(L"NoiseRemove", {{L"Type", -1}}), {kNoiseMedianDiagonalCross, 0, 0}},
        {"upright cross keeps its code", Command(L"NoiseRemove", {{L"Type", 2}}), {kNoiseMedianUprightCross, 0, 0}},
        {"held to the sliders", Command(L"NoiseRemove", {{L"Type", 4}, {L"Luma", 150}, {L"Color", -20}}),
         {kNoisePyramid, 100, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new state for each case, so a field the reader skipped would show its default and not
        // the value of the case before.
        NoiseRemoveState state;
        ASSERT_TRUE(ReadNoiseRemoveSettings(c.text, state));
        EXPECT_EQ(state, c.expected);
    }
}

// Reading is more generous than writing: several codes lead to the diagonal cross, but 3 is the
// one written. Luma and Color are written even though this method does not use strengths, and the
// value goes out as Luma, without a Threshold.
TEST(NoisePagesTest, TheDiagonalCrossOfType7WritesBackAs3) {
    NoiseRemoveState state;
    ASSERT_TRUE(ReadNoiseRemoveSettings(Command(L"NoiseRemove", {{L"Type", 7}}), state));
    EXPECT_FALSE(state.UsesStrengths());
    EXPECT_EQ(WriteNoiseRemoveSettings(state),
              Command(L"NoiseRemove", {{L"Type", 3}, {L"Luma", 0}, {L"Color", 0}}));
}

TEST(NoisePagesTest, TextsThatAreNoCommandChangeNothing) {
    // None of these values is a default, so a reader that reset the state before it found the text
    // unusable would fail the comparison at the end.
    NoiseRemoveState removal{kNoiseMedianSquare, 7, 8};
    NoiseAddState adding;
    adding.seed = 5;
    // An empty text, a bare name without markup and markup that breaks off: each must be refused
    // before a field is touched.
    for (const std::wstring text : {L"", L"NoiseRemove", L"<junk"}) {
        EXPECT_FALSE(ReadNoiseRemoveSettings(text, removal));
        EXPECT_FALSE(ReadNoiseAddSettings(text, adding));
    }
    EXPECT_EQ(removal, (NoiseRemoveState{kNoiseMedianSquare, 7, 8}));
    EXPECT_EQ(adding.seed, 5);
}

TEST(NoisePagesTest, AddTextsKeepWhatTheyLack) {
    NoiseAddState before;
    // Every field set here differs from what the texts below carry or from its default, so a kept
    // value can be told from one that was read or reset.
    before.adjustArea = 1, before.noiseColour = 0x123456, before.areaColour = 0xABCDEF, before.seed = 333;
    struct Case {
        const char* what;
        std::wstring text;
        NoiseAddState expected;
    };
    // The two sliders are the exception to keeping what is missing: without a value they drop to
    // their lower limit, while flags, colours and seed stay as they were.
    NoiseAddState missingSliders = before;
    missingSliders.intensity = kNoiseIntensityMin, missingSliders.proximity = kNoiseProximityMin;
    // Proximity 999 is held to 255 and intensity 300 is inside its range. The colours and the seed
    // 333 come from the earlier state, since the text does not name them.
    NoiseAddState tinted = before;
    tinted.intensity = 300, tinted.proximity = 255, tinted.adjustColour = 1, tinted.monochrome = 0,
    tinted.adjustArea = 0;
    // Intensity 5000 is held to 1000 and proximity -4 to 1. AdjustColor 7 counts as on and is
    // stored as 1, and it clears monochrome although the text asks for both. A seed of 0 is a real
    // value and replaces 333; the area flag is missing from the text and stays 1.
    NoiseAddState both = before;
    both.intensity = 1000, both.proximity = 1, both.adjustColour = 1, both.monochrome = 0, both.seed = 0;
    const Case cases[] = {
        {"no intensity is 1, not 100", Command(L"NoiseAdd", {}), missingSliders},
        {"adjust colour, area off, sliders held",
         Command(L"NoiseAdd", {{L"Intensity", 300}, {L"Proximity", 999}, {L"AdjustColor", 1}, {L"AdjustArea", 0},
                               {L"Monochrome", 0}}),
         tinted},
        {"monochrome and tinted at once is tinted; seed 0 taken",
         Command(L"NoiseAdd", {{L"Intensity", 5000}, {L"Proximity", -4}, {L"AdjustColor", 7}, {L"Monochrome", 1},
                               {L"RandomSeed", 0}}),
         both},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NoiseAddState state = before;
        ASSERT_TRUE(ReadNoiseAddSettings(c.text, state));
        EXPECT_EQ(state, c.expected);
    }
}

// The three choices are kept in two flags, monochrome and adjustColour, which must not both be 1.
// Neither set means coloured.
TEST(NoisePagesTest, ColouringIsOneOfThreeRadios) {
    NoiseAddState state;
    EXPECT_EQ(state.Colouring(), kNoiseMonochrome);
    // The order goes straight from monochrome to tinted, so setting one flag without clearing the
    // other would make the sum 2.
    for (NoiseColouring colouring : {kNoiseColoured, kNoiseMonochrome, kNoiseTinted}) {
        state.SetColouring(colouring);
        EXPECT_EQ(state.Colouring(), colouring);
        EXPECT_EQ(state.monochrome + state.adjustColour, colouring == kNoiseColoured ? 0 : 1);
    }
}

// Each built-in text read and written again gives the same bytes, with the values the presets name.
TEST(NoisePagesTest, PresetsRoundTripByteExact) {
    NoiseRemoveState removal;
    const std::wstring removalText = DefaultNoiseRemovePreset();
    ASSERT_TRUE(ReadNoiseRemoveSettings(removalText, removal));
    EXPECT_EQ(removal, (NoiseRemoveState{kNoisePyramid, 20, 50}));
    EXPECT_EQ(WriteNoiseRemoveSettings(removal), removalText);

    const auto addTexts = DefaultNoiseAddPresets();
    // The columns follow the order of the values array below. The first preset is monochrome, the
    // second tinted with noise colour 0x0000FF (255) and area colour 0xFFFFFF (16777215).
    const int expected[2][8] = {{200, 200, 0, 0, 1, 0, 0, 1}, {700, 100, 1, 1, 0, 255, 16777215, 1}};
    for (size_t i = 0; i < addTexts.size(); ++i) {
        NoiseAddState state;
        ASSERT_TRUE(ReadNoiseAddSettings(addTexts[i], state));
        const int values[8] = {state.intensity, state.proximity, state.adjustColour, state.adjustArea,
                               state.monochrome, int(state.noiseColour), int(state.areaColour), state.seed};
        for (int v = 0; v < 8; ++v) EXPECT_EQ(values[v], expected[i][v]) << "preset " << i << " value " << v;
        // Comparing whole texts also pins the order and spelling of the parameters, which a
        // comparison of values alone would miss.
        EXPECT_EQ(WriteNoiseAddSettings(state), addTexts[i]);
    }
    EXPECT_NE(addTexts[1].find(L"\"NoiseColor\""), std::wstring::npos);
}

// The record's fields have neutral names, so this test is what ties them to the page: the noise
// colour goes to tint and the area colour to reference. Amount, proximity, seed and the two
// colours all differ, so a swap among them shows.
TEST(NoisePagesTest, TheAddNoiseRecordInTheFiltersOrder) {
    NoiseAddState state;
    state.intensity = 11, state.proximity = 22, state.adjustColour = 1, state.adjustArea = 1, state.monochrome = 0;
    state.noiseColour = 0x0000FF, state.areaColour = 0xFFFFFF, state.seed = 44;
    const CAddNoiseParams params = NoiseAddParams(state);
    EXPECT_EQ(params.amount, 11);
    EXPECT_EQ(params.value2, 22);
    EXPECT_EQ(params.value3, 1);
    EXPECT_EQ(params.value4, 1);
    EXPECT_EQ(params.value5, 0);
    EXPECT_EQ(params.tint, 0x0000FF);
    EXPECT_EQ(params.reference, 0xFFFFFFu);
    EXPECT_EQ(params.seed, 44);
}

// Every method renders what its filter gives on its own for the same record; the medians' kinds
// follow the codes, not the radios' order.
TEST(NoisePagesTest, RemovalRendersAreTheFiltersAnswers) {
    // Both depths are run because colour and grey images have different row layouts. At 37 pixels
    // a row holds 111 or 37 bytes and is padded to 112 or 40, so code that ignored the padding
    // would skew the picture.
    for (int bits : {24, 8}) {
        const CDIBPtr source = testimg::Noise(37, 23, bits);
        for (int mode = 0; mode < 3; ++mode) {
            SCOPED_TRACE(testing::Message() << bits << " bits, median kind " << mode);
            CMedian median;
            CMedianParams params;
            params.mode = mode;
            const CDIBPtr expected = median.Run(source, params);
            ASSERT_FALSE(expected.IsNull());
            // The page's codes 1 to 3 are the filter's modes 0 to 2 moved up by one. The strengths
            // are 0 because the medians take none.
            const CDIBPtr rendered = RenderNoiseRemove(source, {mode + 1, 0, 0}, 1, 1, nullptr, nullptr);
            ASSERT_FALSE(rendered.IsNull());
            EXPECT_TRUE(testimg::SameBytes(rendered, expected));
        }
        CDespeckle despeckle;
        CDespeckleParams none;
        EXPECT_TRUE(testimg::SameBytes(RenderNoiseRemove(source, {kNoiseDespeckle, 0, 0}, 1, 1, nullptr, nullptr),
                                       despeckle.Run(source, none)));
    }
    // The three median kinds differ on noise, so a swapped pair would show.
    const CDIBPtr source = testimg::Noise(37, 23, 24);
    EXPECT_FALSE(testimg::SameBytes(RenderNoiseRemove(source, {kNoiseMedianUprightCross, 0, 0}, 1, 1, nullptr, nullptr),
                                    RenderNoiseRemove(source, {kNoiseMedianDiagonalCross, 0, 0}, 1, 1, nullptr, nullptr)));
}

TEST(NoisePagesTest, ThePyramidGetsTheScaleAndStrengths) {
    const CDIBPtr source = testimg::Noise(64, 48, 24);
    for (auto [numerator, denominator] : {std::pair{1, 1}, std::pair{1, 2}, std::pair{1, 4}}) {
        SCOPED_TRACE(testing::Message() << numerator << "/" << denominator);
        CPyramidNoiseRemoval filter;
        CPyramidNoiseRemovalParams params;
        // The cast comes before the division; in whole numbers 1 / 2 would give a scale of 0. The
        // page's strengths 60 and 30 reach the filter as 0.6 and 0.3.
        params.scale = double(numerator) / denominator;
        params.luminanceStrength = 0.6;
        params.colourStrength = 0.3;
        const CDIBPtr expected = filter.Run(source, params);
        // Checked before the comparison, so that a filter that failed on both paths could not pass
        // as two equal results.
        ASSERT_FALSE(expected.IsNull());
        EXPECT_TRUE(testimg::SameBytes(RenderNoiseRemove(source, {kNoisePyramid, 60, 30}, numerator, denominator,
                                                         nullptr, nullptr),
                                       expected));
    }
}

TEST(NoisePagesTest, AddNoiseRendersTheFiltersAnswer) {
    // A flat picture, so any difference from the source must come from the added noise.
    const CDIBPtr source = testimg::Flat24(40, 30, 90, 120, 150);
    NoiseAddState state;
    state.SetColouring(kNoiseTinted);
    state.noiseColour = 0x0000FF, state.seed = 12;
    CAddNoise filter;
    CAddNoiseParams params = NoiseAddParams(state);
    const CDIBPtr expected = filter.Run(source, params);
    const CDIBPtr rendered = RenderAddNoise(source, state, nullptr, nullptr);
    ASSERT_FALSE(rendered.IsNull());
    EXPECT_TRUE(testimg::SameBytes(rendered, expected));
    // Two renders that both left the picture as it was would be equal as well; this rules that
    // out.
    EXPECT_FALSE(testimg::SameBytes(rendered, source));
    // Nothing but the seed changes here, so a different picture proves that it reaches the filter.
    state.seed = 13;
    EXPECT_FALSE(testimg::SameBytes(RenderAddNoise(source, state, nullptr, nullptr), expected)) << "the seed counts";
}

// A progress callback answering 0 cancels: no image, which the page reports as a failed render.
TEST(NoisePagesTest, ACancelledRenderGivesNoImage) {
    const CDIBPtr source = testimg::Noise(64, 48, 24);
    // One method of each kind, since despeckle, the medians and the pyramid run through different
    // filters that each have to pass the callback's answer back.
    for (int method : {kNoiseDespeckle, kNoiseMedianSquare, kNoisePyramid}) {
        SCOPED_TRACE(method);
        EXPECT_TRUE(RenderNoiseRemove(source, {method, 50, 50}, 1, 1, Cancel, nullptr).IsNull());
    }
    EXPECT_TRUE(RenderAddNoise(source, NoiseAddState{}, Cancel, nullptr).IsNull());
    // A null source gives a null image too, with no callback involved.
    EXPECT_TRUE(RenderNoiseRemove(CDIBPtr{}, NoiseRemoveState{}, 1, 1, nullptr, nullptr).IsNull());
}

// rand() / (32767 / 999) truncated: 0 for the lowest draws, 999 only for 32767.
TEST(NoisePagesTest, TheRandomSeedSpansZeroTo999) {
    bool sawZero = false, sawTop = false;
    // Ticks serve as seeds and are tried until both rare ends have turned up. The bound keeps the
    // loop finite if one of them cannot be reached.
    for (uint32_t tick = 0; tick < 4000000 && !(sawZero && sawTop); ++tick) {
        // The same generator is seeded with the same tick, so this is the draw that NewNoiseSeed
        // works from and the expected seed can be told from it.
        const int first = win::CrtRandomState(tick).Next();
        const int seed = NewNoiseSeed(tick);
        ASSERT_GE(seed, 0);
        ASSERT_LE(seed, 999);
        // The divisor is 32767 / 999 as a real number, about 32.8: a draw of 32 gives 0.98 and
        // becomes 0, 33 gives 1.006 and becomes 1. An integer divisor of 32 would already give 1
        // for 32, and 1023 for the highest draw.
        if (first <= 32) {
            EXPECT_EQ(seed, 0) << first;
            sawZero = true;
        }
        // The draw just below, 32766, gives 998.97 and is cut to 998, so 999 is much rarer than
        // the other seeds.
        if (first == 32767) {
            EXPECT_EQ(seed, 999);
            sawTop = true;
        }
        if (first == 33) {
            EXPECT_EQ(seed, 1);
        }
    }
    // Without these two checks the test would pass even if the loop had not met either end.
    EXPECT_TRUE(sawZero);
    EXPECT_TRUE(sawTop);
}

}  // namespace
}  // namespace NoisePagesTest_cpp
