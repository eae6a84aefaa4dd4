// The lighting group's rules: which mode a stored and a registry mode open, band counts from a
// settings record, the registry and the list, the band levels and weights of equaliser edits
// (wheel at the middle band, the A key, pinning at 0 and 1 whatever the speed), and the amount
// and band sliders against the values the settings carry; the simple and advanced subgroups'
// slider maps and the advanced curves' automatic and hand-edited states.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "DevelopMode/LightingRules.h"

namespace LightingRulesTest_cpp {
namespace {

using namespace lighting;

TEST(LightingRules, ModeFromTheRecordOrTheRegistry) {
    struct Case {
        int stored;
        int64_t registry;
        int mode;
    };
    const Case cases[] = {
        {-1, 7, kSimpleMode},  {-1, 2, kAdvancedMode}, {-1, -3, kSimpleMode},       {-1, 1, kLightEQMode},
        {1, 2, kLightEQMode},  {0, 2, kSimpleMode},    {3, 1, kLightEQMode},        {-1, 0xFFFFFFFF, kSimpleMode},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveMode(c.stored, c.registry), c.mode) << c.stored << " " << c.registry;
}

TEST(LightingRules, BandCountFromTheRecordTheRegistryOrFive) {
    struct Case {
        int stored;
        int64_t registry;
        int count;
        int entry;  // the list's selection for it
    };
    const Case cases[] = {
        {4, 7, 4, -1}, {0, 12, 5, 2}, {0, 9, 9, 4}, {1, 2, 2, 0}, {10, 3, 3, 1}, {-5, 0, 5, 2}, {7, 0, 7, 3},
        {16, 16, 5, 2}, {std::numeric_limits<int>::min(), 6, 6, -1},
    };
    for (const Case& c : cases) {
        const int count = ResolveBandCount(c.stored, c.registry);
        EXPECT_EQ(count, c.count) << c.stored << " " << c.registry;
        EXPECT_EQ(EntryOfBandCount(count), c.entry) << count;
    }
    const int counts[] = {2, 3, 5, 7, 9, 5, 5};
    for (int entry = 0; entry < 7; ++entry) EXPECT_EQ(BandCountOfEntry(entry == 6 ? -1 : entry), counts[entry]) << entry;
}

TEST(LightingRules, BandLevelsSpreadOverTheLevels) {
    const int five[] = {0, 64, 128, 191, 255};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(BandLevel(i, 5), five[i]);
    EXPECT_EQ(BandLevel(1, 2), 255);
    EXPECT_EQ(BandLevel(4, 9), 128);
}

TEST(LightingRules, AWheelStepAtTheMiddleMovesTheNeighboursByTheirWeight) {
    BandSet bands;
    EditBands(bands, 5, 128, 1, false);
    EXPECT_DOUBLE_EQ(bands.values[2], 0.01);
    EXPECT_NEAR(bands.values[0], std::exp(-128.0 * 128 / 1800) / 100, 1e-12);
    EXPECT_NEAR(bands.values[0], 1.1e-6, 0.05e-6);
    EXPECT_NEAR(bands.values[4], std::exp(-127.0 * 127 / 1800) / 100, 1e-12);
    EXPECT_NEAR(bands.values[1], std::exp(-64.0 * 64 / 1800) / 100, 1e-12);
    EXPECT_EQ(bands.values[5], 0.0);  // beyond the count nothing moves
}

TEST(LightingRules, EditsStayInsideZeroToOneWhateverTheSpeed) {
    struct Case {
        double start;
        int delta;
        bool allBands;
        double expected[5];
    };
    const Case cases[] = {
        // The A key moves every band alike.
        {0.2, 30, true, {0.5, 0.5, 0.5, 0.5, 0.5}},
        {0.9, 5000, true, {1, 1, 1, 1, 1}},
        {0.1, -100000, true, {0, 0, 0, 0, 0}},
        {0.5, 1 << 30, false, {1, 1, 1, 1, 1}},
        {0.5, -(1 << 30), false, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        BandSet bands;
        bands.start.fill(c.start);
        EditBands(bands, 5, 128, c.delta, c.allBands);
        for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(bands.values[size_t(i)], c.expected[i]) << c.delta << " band " << i;
    }
}

TEST(LightingRules, AmountsAndBandsLoadAndSaveWithoutDrift) {
    EXPECT_EQ(SliderOfAmount(0.25), 50);
    EXPECT_DOUBLE_EQ(AmountOfSlider(50), 0.25);
    EXPECT_EQ(BandSliderOf(0.3, true), -30);
    EXPECT_DOUBLE_EQ(BandOfSlider(-30, true), 0.3);
    EXPECT_EQ(BandSliderOf(0.3, false), 30);
    // Truncation would load 0.0049 (slider 7 saved) as 6.
    for (int slider = 0; slider <= 100; ++slider) {
        EXPECT_EQ(SliderOfAmount(AmountOfSlider(slider)), slider);
        EXPECT_EQ(BandSliderOf(BandOfSlider(slider, false), false), slider);
        EXPECT_EQ(BandSliderOf(BandOfSlider(-slider, true), true), -slider);
    }
    // Broken amounts from a text load as 0 or 100, never as NaN.
    EXPECT_EQ(SliderOfAmount(std::nan("")), 0);
    EXPECT_EQ(SliderOfAmount(-0.5), 0);
    EXPECT_EQ(SliderOfAmount(4.0), 100);
}

TEST(LightingRules, ADoubleClickedLevelSetsTheAmountSlider) {
    struct Case {
        int level;
        bool darkening;
        int slider;
    };
    const Case cases[] = {{64, false, 75}, {64, true, 25}, {0, false, 100}, {255, false, 0}, {255, true, 100}, {-4, true, 0}};
    for (const Case& c : cases) EXPECT_EQ(AmountSliderAtLevel(c.level, c.darkening), c.slider) << c.level;
}

TEST(LightingRules, SimpleZoneValuesLoadTruncatedAndKeepEveryPosition) {
    const std::pair<double, int> cases[] = {{0.335, 33}, {-0.5, -50}, {1.0, 100}, {-0.339, -33}, {0.29, 29},
                                            {3.0, 100}, {-7.0, -100}};
    for (auto [value, position] : cases) EXPECT_EQ(SliderOfZoneValue(value), position) << value;
    EXPECT_EQ(SliderOfZoneValue(std::nan("")), 0);
    for (int p = -100; p <= 100; ++p) EXPECT_EQ(SliderOfZoneValue(ZoneValueOfSlider(p)), p);
}

TEST(LightingRules, AdvancedSlidersMapToTheirValuesAndBack) {
    struct Case {
        int position;
        bool darkening;
        double value;
    };
    const Case cases[] = {{150, true, 1.625}, {150, false, 3.0}, {100, true, 1.0}, {100, false, 1.0},
                          {200, true, 6.0},   {200, false, 5.0}, {40, true, 0.4},  {0, false, 0.0}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(AmplificationOfSlider(c.position, c.darkening), c.value) << c.position;
        EXPECT_EQ(SliderOfAmplification(c.value, c.darkening), c.position) << c.value;
    }
    EXPECT_DOUBLE_EQ(CompressionOfSlider(50), 0.25);
    // Store then load: every position comes back.
    for (int p = 0; p <= 200; ++p)
        for (bool darkening : {false, true})
            EXPECT_EQ(SliderOfAmplification(AmplificationOfSlider(p, darkening), darkening), p) << p;
    for (int p = 0; p <= 100; ++p) EXPECT_EQ(SliderOfCompression(CompressionOfSlider(p)), p);
    // Values beyond the ends and broken ones stay on the slider.
    EXPECT_EQ(SliderOfAmplification(40.0, true), 200);
    EXPECT_EQ(SliderOfAmplification(-1.0, false), 0);
    EXPECT_EQ(SliderOfAmplification(std::nan(""), false), 0);
}

TEST(LightingRules, AdvancedCurvesFollowTheirSlidersPicksAndHandEdits) {
    struct Case {
        const char* name;
        AdvancedSide before;
        std::function<CurveStep(AdvancedSide&)> act;
        CurveStep step;
        AdvancedSide after;
    };
    auto same = [](const AdvancedSide& a, const AdvancedSide& b) {
        return a.darkening == b.darkening && a.compression == b.compression && a.amplification == b.amplification &&
               a.automatic == b.automatic;
    };
    const Case cases[] = {
        // A hand-edited curve: B moved sets BA back to 1 and builds the curve anew.
        {"B after a hand edit", {false, 30, 150, 0}, [](AdvancedSide& s) { return MoveCompression(s, 40); },
         CurveStep::kBuild, {false, 40, 100, 1}},
        {"B while automatic", {false, 30, 150, 1}, [](AdvancedSide& s) { return MoveCompression(s, 40); },
         CurveStep::kBuild, {false, 40, 150, 1}},
        {"B with no amplification", {false, 30, 0, 1}, [](AdvancedSide& s) { return MoveCompression(s, 40); },
         CurveStep::kBuild, {false, 40, 100, 1}},
        // BA rescales a hand-edited curve and keeps it hand-edited.
        {"BA after a hand edit", {false, 30, 100, 0}, [](AdvancedSide& s) { return MoveAmplification(s, 120); },
         CurveStep::kRescale, {false, 30, 120, 0}},
        {"BA while automatic", {false, 30, 100, 1}, [](AdvancedSide& s) { return MoveAmplification(s, 120); },
         CurveStep::kBuild, {false, 30, 120, 1}},
        // Picks at level 255: B 0, D 100; with Ctrl a bump on the curve as it is.
        {"brightening pick at 255", {false, 30, 100, 0}, [](AdvancedSide& s) { return PickLevel(s, 255, false); },
         CurveStep::kBuild, {false, 0, 100, 1}},
        {"darkening pick at 255", {true, 30, 100, 0}, [](AdvancedSide& s) { return PickLevel(s, 255, false); },
         CurveStep::kBuild, {true, 100, 100, 1}},
        {"darkening pick at 0", {true, 30, 100, 1}, [](AdvancedSide& s) { return PickLevel(s, 0, false); },
         CurveStep::kBuild, {true, 0, 100, 1}},
        {"pick with Ctrl", {false, 30, 100, 1}, [](AdvancedSide& s) { return PickLevel(s, 12, true); },
         CurveStep::kBump, {false, 30, 100, 0}},
        // The automatic button: amplification 1, the suggestion, automatic again.
        {"automatic", {true, 10, 170, 0}, [](AdvancedSide& s) { return AutomaticCompression(s, 0.36); },
         CurveStep::kBuild, {true, 60, 100, 1}},
        {"automatic without an analysis", {true, 10, 170, 0},
         [](AdvancedSide& s) { return AutomaticCompression(s, -1); }, CurveStep::kBuild, {true, 10, 100, 1}},
    };
    for (const Case& c : cases) {
        AdvancedSide side = c.before;
        EXPECT_EQ(c.act(side), c.step) << c.name;
        EXPECT_TRUE(same(side, c.after)) << c.name << ": " << side.compression << " " << side.amplification << " "
                                         << side.automatic;
    }
}

}  // namespace
}  // namespace LightingRulesTest_cpp
