// The colour pages without their windows: which pixel formats each page takes, picked colours
// between pixel bytes and settings integers, preset records, the automatic colour and colour cast
// texts as outside input, and both renders on small pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Edit/ColourPages.h"
#include "Edit/IntSettingsText.h"
#include "Edit/PresetList.h"
#include "EditEngines/AutoColor.h"
#include "Effects/ImageHistogram.h"
#include "ImageLib/EffectParams.h"
#include "ImageLibTesting/TestImages.h"

namespace ColourPagesTest_cpp {
namespace {
namespace {

// A warm ramp: something for the automatic colour engine to stretch and a cast to remove.
CDIBPtr WarmRamp() {
    CDIBPtr image = testimg::Blank(32, 8, 24);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t* p = testimg::P24(image, x, y);
            const int v = 40 + x * 5;
            p[0] = uint8_t(v * 2 / 3), p[1] = uint8_t(v), p[2] = uint8_t(std::min(255, v + 30 + y));
        }
    return image;
}

bool SamePixels(const CDIBPtr& a, const CDIBPtr& b) {
    for (int y = 0; y < a->GetHeight(); ++y)
        for (int x = 0; x < a->GetWidth(); ++x)
            if (!std::equal(testimg::P24(a, x, y), testimg::P24(a, x, y) + 3, testimg::P24(b, x, y))) return false;
    return true;
}

}  // namespace

TEST(ColourPagesTest, EachPageTakesItsPixelFormats) {
    for (const auto& page : kColourPages) {
        SCOPED_TRACE(std::string(page.pageClass));
        EXPECT_TRUE(ColourPageSupportsFormat(page, PF_RGB24));
        EXPECT_EQ(ColourPageSupportsFormat(page, PF_RGB48), page.pageClass != "CColorAutoDlg");
        EXPECT_FALSE(ColourPageSupportsFormat(page, PF_GRAY8));
        EXPECT_EQ(&ColourPage(page.pageClass), &page);
    }
}

TEST(ColourPagesTest, PicksAndColorRefs) {
    struct Case {
        int colorRef;
        PickedColour bgr;
    } cases[] = {
        {255, {0, 0, 255}},                 // red in the low byte
        {65280, {0, 255, 0}},               // pure green
        {0xFF0000, {255, 0, 0}},            // blue in the third byte
        {16777215, {255, 255, 255}},        // white
        {0x12345678, {0x34, 0x56, 0x78}},   // the top byte dropped
        {-1, {255, 255, 255}},              // all bits: white
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colorRef);
        EXPECT_EQ(PickOfColorRef(c.colorRef), c.bgr);
        EXPECT_EQ(ColorRefOfPick(c.bgr), c.colorRef & 0xFFFFFF);
    }
}

TEST(ColourPagesTest, PresetRecordHandsOverTheWholeText) {
    const std::wstring text(100, L'x');
    const DefaultConfig config = ColourPresetConfig(L"Strong", text);
    EXPECT_EQ(config.size, 101 * sizeof(wchar_t));
    PresetList list;
    list.AddDefault(config);
    const std::vector<wchar_t>& data = list.At(0).item->data;
    ASSERT_EQ(data.size(), 101u);
    EXPECT_EQ(std::wstring(data.data()), text);
}

TEST(ColourPagesTest, AutoColourTexts) {
    struct Case {
        std::wstring text;
        bool read;
        int strength;
    } cases[] = {
        {WriteColourAutoSettings(80), true, 80},
        {WriteColourAutoSettings(400), true, 400},
        {WriteIntSettings(L"ColorAuto", {{L"Other", 5}}), true, 0},        // missing: 0
        {WriteIntSettings(L"ColorAuto", {{L"Strength", 9000}}), true, 400},  // held to the slider
        {WriteIntSettings(L"ColorAuto", {{L"Strength", -5}}), true, 0},
        {WriteIntSettings(L"ColorCast", {{L"Strength", 33}}), true, 33},   // the name is not checked
        {L"not a command", false, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int strength = 7;
        EXPECT_EQ(ReadColourAutoSettings(c.text, strength), c.read);
        EXPECT_EQ(strength, c.strength);
    }
}

TEST(ColourPagesTest, AutoColourRunsTheEngineWithStrengthAsClipping) {
    const CDIBPtr picture = WarmRamp();
    ImageHistogram histogram;
    ASSERT_TRUE(histogram.Compute(picture));
    EXPECT_FALSE(ColourAutoHasEffect(0));
    EXPECT_TRUE(RenderColourAuto(picture, 0, &histogram, nullptr, nullptr).IsNull());
    EXPECT_TRUE(RenderColourAuto(picture, 80, nullptr, nullptr, nullptr).IsNull());

    CAutoColorParams params;
    params.clipLowPercent = params.clipHighPercent = 0.8;
    params.histogram = &histogram;
    CAutoColor engine;
    const CDIBPtr expected = engine.Run(picture, params);
    const CDIBPtr rendered = RenderColourAuto(picture, 80, &histogram, nullptr, nullptr);
    ASSERT_FALSE(expected.IsNull());
    ASSERT_FALSE(rendered.IsNull());
    EXPECT_TRUE(SamePixels(rendered, expected));
    EXPECT_FALSE(SamePixels(rendered, picture));
}

TEST(ColourPagesTest, ColourCastTexts) {
    struct Case {
        std::wstring text;
        bool read;
        ColourCastState state;
    } cases[] = {
        {WriteColourCastSettings({{10, 20, 30}, 55}), true, {{10, 20, 30}, 55}},
        {WriteIntSettings(L"ColorCast", {{L"Color", 255}}), true, {{0, 0, 255}, 0}},  // pure red; strength 0
        {WriteIntSettings(L"ColorCast", {{L"Strength", 150}, {L"Color", 0x7F00FF00}}), true, {{0, 255, 0}, 100}},
        {WriteIntSettings(L"ColorCast", {{L"Strength", 40}}), true, {{0, 0, 0}, 40}},  // missing colour: black
        {L"<broken", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ColourCastState state;
        EXPECT_EQ(ReadColourCastSettings(c.text, state), c.read);
        EXPECT_EQ(state, c.state);
    }
    ColourCastState preset;
    ASSERT_TRUE(ReadColourCastSettings(DefaultColourCastPreset(), preset));
    EXPECT_EQ(preset, (ColourCastState{{0, 255, 0}, 90}));
}

// A white pick changes nothing at any strength; picks with zero channels stay finite and in range,
// level by level as the correction's definition gives them: each channel divided by
// 1 + s (channel / luminance - 1), a gain of 0 or below sending a level to the nearer end.
TEST(ColourPagesTest, ColourCastRenders) {
    const CDIBPtr picture = WarmRamp();
    for (int strength : {0, 50, 100}) {
        const CDIBPtr white = RenderColourCast(picture, {kWhitePick, strength});
        ASSERT_FALSE(white.IsNull());
        EXPECT_TRUE(SamePixels(white, picture)) << strength;
        EXPECT_EQ(CorrectedPick({kWhitePick, strength}), kWhitePick);
    }
    for (PickedColour pick : {PickedColour{0, 0, 255}, PickedColour{0, 255, 0}, PickedColour{0, 0, 0}})
        for (int strength : {0, 50, 100}) {
            SCOPED_TRACE(testing::Message() << int(pick[2]) << "," << int(pick[1]) << " at " << strength);
            const CDIBPtr out = RenderColourCast(picture, {pick, strength});
            ASSERT_FALSE(out.IsNull());
            const double luminance = std::max(1.0, std::floor((601.0 * pick[1] + 117.0 * pick[0] + 306.0 * pick[2]) / 1024));
            for (int y = 0; y < picture->GetHeight(); ++y)
                for (int x = 0; x < picture->GetWidth(); ++x)
                    for (int c = 0; c < 3; ++c) {
                        const double gain = 1 + strength / 100.0 * (pick[size_t(c)] / luminance - 1);
                        const int level = testimg::P24(picture, x, y)[c];
                        const double divided = gain > 0 ? level / gain : level == 0 ? 0 : gain == 0 ? 255 : 0;
                        ASSERT_EQ(testimg::P24(out, x, y)[c], int(std::clamp(std::trunc(divided), 0.0, 255.0)))
                            << x << "," << y << " channel " << c;
                    }
        }
}

}  // namespace
}  // namespace ColourPagesTest_cpp
