// The advanced HSL page without its window: band picking and drags with the examples worked out
// by hand, band sums against the bell formula, the combined tables after a reset and with a
// band raised, the engine record they fill, and the sliders' two scales both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Controls/sliders/FancySliderCore.h"
#include "Edit/AdvancedHslModel.h"
#include "ImageLibTesting/TestImages.h"

namespace AdvancedHslModelTest_cpp {
namespace {

TEST(AdvancedHslModelTest, DragsPickTheTwoNearestBands) {
    struct Case {
        double hue;
        int first, second;
        double firstWeight, secondWeight;
        const char* why;
    } cases[] = {
        {0.95, 7, 0, 1 - 0.0401 / 0.082, 1 - 0.05 / 0.103, "band 7 at 0.0401, then band 0 across the end at 0.05"},
        {0.5, 4, 5, 0.94, 1 - 0.1594 / 0.177, "band 4 at 0.006, then band 5 at 0.1594 (inside its width 0.177)"},
        {0.0, 0, 1, 1.0, 0.0, "band 0 itself; band 1 lies beyond its width"},
        {1.0, 0, 7, 1.0, 0.0, "a pure red reads hue 1: band 0 across the end"},
        {-1.0, 0, 1, 0.0, 0.0, "no hue: no band gets any weight"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const BandPick pick = PickBands(c.hue);
        EXPECT_EQ(pick.first, c.first);
        EXPECT_EQ(pick.second, c.second);
        EXPECT_NEAR(pick.firstWeight, c.firstWeight, 1e-9);
        EXPECT_NEAR(pick.secondWeight, c.secondWeight, 1e-9);
    }
    EXPECT_NEAR(PickBands(0.95).firstWeight, 0.511, 0.001);
    EXPECT_NEAR(PickBands(0.95).secondWeight, 0.515, 0.001);

    struct Drag {
        int start, dy;
        double weight;
        int value;
    } drags[] = {{0, 20, 0.94, 18}, {0, -20, 0.94, -18}, {90, 20, 0.94, 100}, {-90, -40, 1.0, -100}, {10, 50, 0.0, 10}};
    for (const Drag& d : drags) EXPECT_EQ(DraggedBandValue(d.start, d.dy, d.weight), d.value) << d.start << " " << d.dy;
}

// Red pixels under the pointer, at fractions inside and outside the picture.
TEST(AdvancedHslModelTest, HueUnderThePointer) {
    CDIBPtr source = testimg::Blank(4, 2, 24);
    uint8_t* p = testimg::P24(source, 2, 1);  // the pixel at column 4 x 0.5, row 2 x 0.5
    p[0] = 255, p[1] = 0, p[2] = 0;           // blue
    EXPECT_NEAR(HueUnderPointer(source, 0.5, 0.5), 2.0 / 3.0, 1e-6);
    EXPECT_EQ(HueUnderPointer(source, 0.0, 0.0), -1.0) << "black has no hue";
    EXPECT_EQ(HueUnderPointer(source, 1.2, 0.5), 0.0);
    EXPECT_EQ(HueUnderPointer(source, 0.5, -0.1), 0.0);
    EXPECT_NEAR(HueUnderPointer(source, 0.6, 1.0), 2.0 / 3.0, 1e-6) << "row 2 is kept inside the picture";
}

// B(x) from the bell formula worked in Python: bands at 0 give 128 everywhere; a raised band
// lowers B at its centre by about 8 v / 9, and its tail, truncated after each addition, takes 1
// from far hues; band 0 bells at both ends of the control.
TEST(AdvancedHslModelTest, BandSums) {
    for (int width : {191, 256, 400}) {
        const HueTable flat = BandSum({}, width);
        for (int32_t v : flat) EXPECT_EQ(v, 128) << width;
    }
    BandValues values{};
    values[4] = 100;
    const HueTable sum = BandSum(values, 256);
    EXPECT_EQ(sum[126], 39) << "the centre, trunc(0.494 x 256): (8 x 128 - 672) / 9";
    EXPECT_EQ(sum[136], 56) << "10 steps away, s = 15";
    EXPECT_EQ(sum[0], 127) << "the far tail";
    BandValues red{};
    red[0] = -64;
    const HueTable wrapped = BandSum(red, 200);
    EXPECT_EQ(wrapped[0], 184);
    EXPECT_EQ(wrapped[199], 184) << "centre trunc(0.999 x 200)";
    EXPECT_EQ(wrapped[100], 128);
}

// After a reset: flat curves sample 128, so every tab's table is 128 and the engine's tables 0.
TEST(AdvancedHslModelTest, ResetTablesRenderNoChange) {
    HueTable midCurve;
    midCurve.fill(CurveSample(100, 200));
    EXPECT_EQ(midCurve[0], 128);
    EXPECT_EQ(CurveSample(0, 200), 256);
    const HueTable combined = CombinedHueTable({}, midCurve, 191);
    for (int32_t v : combined) EXPECT_EQ(v, 128);

    AdvancedHslTables tables;
    AdvancedHslEngineTables engine;
    const VibranceAvoidance avoidance{70, 60, 40, 30};
    const CVibranceParams record = AdvancedHslRecord(tables, 25, avoidance, engine);
    for (int i = 0; i < kHueTableSize; ++i) {
        EXPECT_EQ(record.saturationByHue[i], 0);
        EXPECT_EQ(record.hueShiftByHue[i], 0);
        EXPECT_EQ(record.lightnessByHue[i], 0);
    }
    EXPECT_EQ(record.amount, 25);
    EXPECT_EQ(record.skinStrength, 70);
    EXPECT_EQ(record.lipStrength, 60);
    EXPECT_EQ(record.skinRange, 40);
    EXPECT_EQ(record.lipRange, 30);

    // A raised band and a curve lifted by 20 samples: entry = stretched B + 128 - sample, so the
    // engine's change 128 - entry is the lift plus about eight ninths of the band.
    BandValues values{};
    values[4] = 128;
    HueTable lifted;
    lifted.fill(148);
    tables.saturation = CombinedHueTable(values, lifted, 256);
    AdvancedHslRecord(tables, 0, avoidance, engine);
    EXPECT_EQ(engine.saturationByHue[0], 21) << "far from band 4: the lift and the tail's 1";
    EXPECT_EQ(engine.saturationByHue[126], 134) << "the lift and 128 - B = 128 - 14 at the band's centre";
}

// The avoidance pop-up's sliders 7568-7571 store skin strength, lip strength, skin range and lip
// range, each held to the sliders' 0..100; another id stores nothing.
TEST(AdvancedHslModelTest, AvoidancePopupValuesGoToTheirFields) {
    struct Case {
        int id, value;
        bool stored;
        VibranceAvoidance after;
    } cases[] = {{7568, 10, true, {10, 85, 50, 50}}, {7569, 20, true, {85, 20, 50, 50}},
                 {7570, 30, true, {85, 85, 30, 50}}, {7571, 40, true, {85, 85, 50, 40}},
                 {7568, 140, true, {100, 85, 50, 50}}, {7571, -5, true, {85, 85, 50, 0}},
                 {7567, 10, false, {}},            {7572, 10, false, {}}};
    for (const Case& c : cases) {
        VibranceAvoidance avoidance;
        EXPECT_EQ(SetAvoidanceValue(avoidance, c.id, c.value), c.stored) << c.id;
        EXPECT_EQ(avoidance, c.after) << c.id << " " << c.value;
        EXPECT_EQ(AvoidanceValue(avoidance, c.id), c.stored ? std::clamp(c.value, 0, 100) : -1) << c.id;
    }
}

// The sliders show -100..100 and answer on -128..128: a stored 128 is set as 100, -64 as -50,
// and the slider answers those positions with 128 and -64 again.
TEST(AdvancedHslModelTest, SliderScalesBothWays) {
    struct Case {
        int stored, position;
    } cases[] = {{128, 100}, {-64, -50}, {0, 0}, {1, 1}, {-1, -1}, {64, 50}, {-128, -100}, {300, 100}, {-999, -100}};
    CFancySliderCore core;
    core.SetRangeAndDefault(-100, 100, 0);
    core.SetValueRange(-128, 128);
    for (const Case& c : cases) {
        EXPECT_EQ(SliderPositionOfStored(c.stored), c.position) << c.stored;
        if (std::abs(c.stored) <= 128 && c.stored % 64 == 0) {
            EXPECT_EQ(core.ValueOf(c.position), c.stored) << c.position;
        }
    }
}

namespace {

AdvancedHslSettings Sample() {
    AdvancedHslSettings s;
    s.nodes[0] = {{0, 197}, {191, 0}};
    s.nodes[1] = {{0, 100}, {90, 40}, {191, 100}};
    s.nodes[2] = {{0, 98}, {191, 98}};
    s.mainValues = {128, -64, 3};
    s.bands[0][0] = 10, s.bands[1][7] = -128, s.bands[2][4] = 64;
    s.vibrance = 40;
    s.avoidance = {70, 60, 40, 30};
    s.controlWidth = 191, s.controlHeight = 197;
    return s;
}

}  // namespace

// Written with the page's names (the lip range spelled "Rage"); read back except the vibrance and
// the avoidance values, which applying a text leaves as they are.
TEST(AdvancedHslModelTest, SettingsTextReadsBack) {
    const AdvancedHslSettings written = Sample();
    const std::wstring text = WriteAdvancedHslSettings(written);
    for (const wchar_t* name : {L"Advanced HSL", L"VibranceLipAvoidanceRage", L"BlueNodesX2", L"HueNodesY1",
                                L"SaturationNodesX1", L"Brightness7", L"CurveControlHeight"})
        EXPECT_NE(text.find(name), std::wstring::npos) << name;
    EXPECT_LT(text.find(L"NumBrightnessNodes"), text.find(L"NumHueNodes"));
    EXPECT_LT(text.find(L"NumHueNodes"), text.find(L"NumSaturationNodes"));

    AdvancedHslSettings read;
    read.vibrance = -5;
    read.avoidance = {1, 2, 3, 4};
    ASSERT_TRUE(ReadAdvancedHslSettings(text, read));
    EXPECT_EQ(read.nodes, written.nodes);
    EXPECT_EQ(read.mainValues, written.mainValues);
    EXPECT_EQ(read.bands, written.bands);
    EXPECT_EQ(read.controlWidth, 191);
    EXPECT_EQ(read.controlHeight, 197);
    EXPECT_EQ(read.vibrance, -5);
    EXPECT_EQ(read.avoidance, (VibranceAvoidance{1, 2, 3, 4}));
}

// Texts from presets and other pages: node counts outside 2..256 or a missing coordinate refuse
// the text and change nothing; band and main values are held to -128..128.
TEST(AdvancedHslModelTest, SettingsTextsAsOutsideInput) {
    auto edited = [](auto change) {
        AdvancedHslSettings s = Sample();
        change(s);
        return WriteAdvancedHslSettings(s);
    };
    const std::wstring oneNode = edited([](AdvancedHslSettings& s) { s.nodes[2].resize(1); });
    std::vector<CurvePoint> many(257, CurvePoint{1, 1});
    const std::wstring tooMany = edited([&](AdvancedHslSettings& s) { s.nodes[1] = many; });
    std::wstring missing = WriteAdvancedHslSettings(Sample());
    const size_t at = missing.find(L"BlueNodesY2");
    ASSERT_NE(at, std::wstring::npos);
    missing.replace(at, 11, L"BlueNodesQ2");
    std::wstring noCount = WriteAdvancedHslSettings(Sample());
    noCount.replace(noCount.find(L"NumHueNodes"), 11, L"NumHueNodez");
    for (const std::wstring& text : {oneNode, tooMany, missing, noCount, std::wstring(L"junk")}) {
        AdvancedHslSettings kept = Sample();
        kept.nodes[0] = {{5, 5}, {6, 6}};
        const AdvancedHslSettings before = kept;
        EXPECT_FALSE(ReadAdvancedHslSettings(text, kept));
        EXPECT_EQ(kept, before);
    }
    AdvancedHslSettings held;
    ASSERT_TRUE(ReadAdvancedHslSettings(edited([](AdvancedHslSettings& s) {
        s.mainValues = {999, -999, 128};
        s.bands[1][3] = 5000;
        s.bands[2][0] = -200;
    }), held));
    EXPECT_EQ(held.mainValues, (std::array<int, 3>{128, -128, 128}));
    EXPECT_EQ(held.bands[1][3], 128);
    EXPECT_EQ(held.bands[2][0], -128);
    std::vector<CurvePoint> full(256, CurvePoint{2, 3});
    ASSERT_TRUE(ReadAdvancedHslSettings(edited([&](AdvancedHslSettings& s) { s.nodes[0] = full; }), held));
    EXPECT_EQ(held.nodes[0].size(), 256u);
}

}  // namespace
}  // namespace AdvancedHslModelTest_cpp
