// The HSL and RGB pages without their windows: the sliders as the vibrance engine's tables, the
// colour balance at both depths, the HSL render through the engine, and the settings texts as
// outside input.
#include <gtest/gtest.h>

#include <string>

#include "Edit/HslRgbPages.h"
#include "EditEngines/Vibrance.h"
#include "ImageLibTesting/TestImages.h"

namespace HslRgbPagesTest_cpp {
namespace {
namespace {

// The engine's value of one slider, read back through the filled record.
struct Filled {
    int32_t saturation, lightness, hueShift, amount;
};

Filled Fill(const HslPageValues& values) {
    HslVibranceRecord record;
    record.Fill(values);
    for (const auto* table : {&record.saturationByHue, &record.lightnessByHue, &record.hueShiftByHue})
        for (int32_t entry : *table) EXPECT_EQ(entry, (*table)[0]) << "the tables are uniform";
    return {record.saturationByHue[0], record.lightnessByHue[0], record.hueShiftByHue[0], record.params.amount};
}

}  // namespace

// Slider x 1.28 truncated toward zero, for every slider of the HSL page; the record points at the
// page's own tables.
TEST(HslRgbPagesTest, SlidersBecomeUniformTables) {
    struct Case {
        int slider, engine;
    } cases[] = {{0, 0}, {1, 1}, {-1, -1}, {2, 2}, {50, 64}, {-50, -64}, {75, 96}, {100, 128}, {-100, -128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        EXPECT_EQ(Fill({c.slider, 0, 0, 0, {}}).amount, c.engine);
        EXPECT_EQ(Fill({0, c.slider, 0, 0, {}}).hueShift, c.engine);
        EXPECT_EQ(Fill({0, 0, c.slider, 0, {}}).saturation, c.engine);
        EXPECT_EQ(Fill({0, 0, 0, c.slider, {}}).lightness, c.engine);
    }
    HslVibranceRecord record;
    EXPECT_EQ(record.params.saturationByHue, record.saturationByHue.data());
    EXPECT_EQ(record.params.hueShiftByHue, record.hueShiftByHue.data());
    EXPECT_EQ(record.params.lightnessByHue, record.lightnessByHue.data());

    HslPageValues none;
    EXPECT_FALSE(none.HasEffect());
    const Filled zero = Fill(none);
    EXPECT_EQ(zero.amount, 0);
    EXPECT_EQ(zero.saturation, 0);
    for (HslPageValues one : {HslPageValues{1, 0, 0, 0, {}}, HslPageValues{0, 0, 0, 0, {0, 0, -1}}})
        EXPECT_TRUE(one.HasEffect());
}

// -100 removes a channel, 100 doubles it, held to the depth's maximum.
TEST(HslRgbPagesTest, ColourBalanceRemovesOrDoublesAChannel) {
    struct Case {
        int bits;
        ColourBalance balance;
        int red, green, blue;  // of the source pixel 100, 200, 30 (x 257 at 64 bits)
    } cases[] = {
        {24, {-100, 0, 0}, 0, 200, 30},         {24, {100, 0, 0}, 200, 200, 30},
        {24, {0, 100, 100}, 100, 255, 60},      {24, {0, 0, 0}, 100, 200, 30},
        {64, {-100, 0, 0}, 0, 51400, 7710},     {64, {100, 0, 0}, 51400, 51400, 7710},
        {64, {0, 100, 0}, 25700, 65535, 7710},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(c.balance.red) + " " +
                     std::to_string(c.balance.green) + " " + std::to_string(c.balance.blue));
        CDIBPtr source = testimg::Blank(3, 2, c.bits);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                if (c.bits == 64) {
                    uint16_t* w = testimg::P64(source, x, y);
                    w[0] = 100 * 257, w[1] = 200 * 257, w[2] = 30 * 257;
                } else {
                    uint8_t* b = testimg::P24(source, x, y);
                    b[0] = 30, b[1] = 200, b[2] = 100;
                }
            }
        const CImagePtr result = RenderColourBalance(source, c.balance, nullptr, nullptr);
        ASSERT_FALSE(result.IsNull());
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                int r, g, b;
                if (c.bits == 64) {
                    const uint16_t* w = testimg::P64(result, x, y);
                    r = w[0], g = w[1], b = w[2];
                } else {
                    const uint8_t* p = testimg::P24(result, x, y);
                    r = p[2], g = p[1], b = p[0];
                }
                EXPECT_EQ(r, c.red);
                EXPECT_EQ(g, c.green);
                EXPECT_EQ(b, c.blue);
            }
    }
    EXPECT_TRUE(RenderColourBalance(CDIBPtr(), {}, nullptr, nullptr).IsNull());
}

// The HSL render is the engine, then the balance: full saturation removed leaves a grey, which
// the red balance then takes red from.
TEST(HslRgbPagesTest, HslRenderRunsTheEngineThenTheBalance) {
    const CDIBPtr source = testimg::Flat24(4, 3, 40, 200, 120);  // blue, green, red bytes
    CVibrance filter;
    HslVibranceRecord record;
    HslPageValues values;
    values.saturation = -50;  // -64 / 64 of the saturation: none left
    values.balance.red = -100;
    const CImagePtr result = RenderHsl(filter, record, source, values, nullptr, nullptr);
    ASSERT_FALSE(result.IsNull());
    const uint8_t* p = testimg::P24(result, 2, 1);
    EXPECT_EQ(p[2], 0) << "red removed";
    EXPECT_EQ(p[1], p[0]) << "a grey before the balance";
    EXPECT_EQ(p[1], 120) << "lightness (200 + 40) / 2 kept";
    EXPECT_TRUE(RenderHsl(filter, record, CDIBPtr(), values, nullptr, nullptr).IsNull());
}

// Texts: written in the slider order under their commands; read by name with missing values 0
// and values held to the sliders; a text that is no command changes nothing.
TEST(HslRgbPagesTest, SettingsTexts) {
    const HslPageValues values{-7, 12, 30, -100, {20, -5, 100}};
    HslPageValues read;
    ASSERT_TRUE(ReadHslSettings(WriteHslSettings(values), read));
    EXPECT_EQ(read, values);
    const std::wstring text = WriteHslSettings(values);
    EXPECT_NE(text.find(L"Hue"), std::wstring::npos);
    EXPECT_LT(text.find(L"Vibrance"), text.find(L"Saturation"));
    EXPECT_LT(text.find(L"Lightness"), text.find(L"Blue"));

    // Only "Red" 20 (the RGB page's text shares its names): every other slider goes to 0.
    HslPageValues fromRgb{5, 5, 5, 5, {5, 5, 5}};
    ASSERT_TRUE(ReadHslSettings(WriteRgbSettings({20, 0, 0}), fromRgb));
    EXPECT_EQ(fromRgb, (HslPageValues{0, 0, 0, 0, {20, 0, 0}}));

    ColourBalance balance;
    ASSERT_TRUE(ReadRgbSettings(WriteHslSettings({0, 0, 0, 0, {300, -250, 7}}), balance));
    EXPECT_EQ(balance, (ColourBalance{100, -100, 7})) << "held to the sliders";
    ASSERT_TRUE(ReadRgbSettings(WriteRgbSettings({1, 2, 3}), balance));
    EXPECT_EQ(balance, (ColourBalance{1, 2, 3}));

    for (const wchar_t* junk : {L"", L"Red=20", L"<not a command"}) {
        HslPageValues kept{1, 2, 3, 4, {5, 6, 7}};
        EXPECT_FALSE(ReadHslSettings(junk, kept));
        EXPECT_EQ(kept, (HslPageValues{1, 2, 3, 4, {5, 6, 7}}));
        ColourBalance keptBalance{1, 2, 3};
        EXPECT_FALSE(ReadRgbSettings(junk, keptBalance));
        EXPECT_EQ(keptBalance, (ColourBalance{1, 2, 3}));
    }
}

TEST(HslRgbPagesTest, BuiltInPresets) {
    const auto hsl = DefaultHslPresets();
    const HslPageValues expected[3] = {{0, 0, 30, 0, {}}, {0, 0, -20, 0, {}}, {0, 50, 0, 0, {}}};
    for (size_t i = 0; i < hsl.size(); ++i) {
        HslPageValues read{9, 9, 9, 9, {9, 9, 9}};
        ASSERT_TRUE(ReadHslSettings(hsl[i], read));
        EXPECT_EQ(read, expected[i]) << i;
    }
    ColourBalance balance;
    ASSERT_TRUE(ReadRgbSettings(DefaultRgbPresets()[0], balance));
    EXPECT_EQ(balance, (ColourBalance{0, 40, 0}));
}

}  // namespace
}  // namespace HslRgbPagesTest_cpp
