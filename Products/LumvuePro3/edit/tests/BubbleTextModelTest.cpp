// The text page's model: the default rectangle, the shadow's offset, the balloon turning the other
// decorations off, the stem's range per style, the effect settings' memory, and the "TextTool"
// document: every parameter missing in turn, an empty "Rect", placeholders kept as typed, and the
// built-in presets read and written again byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>

#include "Edit/BubbleTextModel.h"
#include "Edit/BubbleTextRenderer.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/CanvasOps.h"

namespace BubbleTextModelTest_cpp {
namespace {

// Without `fit` the expected band is centred, at most 1000 wide and 180 high, and cut to the
// picture: 2000x1500 gives 1000 ± 500 by 750 ± 90. For 101x51 the centre is halved to 50,25 and so
// are the sides, hence 0..100 by 0..50, one pixel short of the picture.
TEST(BubbleTextModel, TheDefaultRectangleIsACentredBandOrTheMiddleHalf) {
    struct Case {
        int w, h;
        bool fit;
        RECT rect;
    } cases[] = {
        {600, 400, false, {0, 110, 600, 290}},
        {2000, 1500, false, {500, 660, 1500, 840}},
        {101, 51, false, {0, 0, 100, 50}},  // integer halves
        {600, 400, true, {150, 100, 450, 300}},
    };
    for (const Case& c : cases) EXPECT_EQ(DefaultBubbleRect(c.w, c.h, c.fit), c.rect) << c.w << "x" << c.h;
}

// A positive y is down the picture, so light at 90 degrees drops the shadow by the full 20. The
// other three axis angles expect 19, not 20, and 45 degrees expects 14 from 14.14; these exact
// integers are pinned, so a change of rounding in the offset shows up here.
TEST(BubbleTextModel, TheShadowFallsAwayFromTheLight) {
    struct Case {
        int angle, distance;
        POINT offset;
    } cases[] = {{90, 20, {0, 20}}, {0, 20, {19, 0}}, {180, 20, {-19, 0}}, {45, 20, {14, 14}}, {270, 20, {0, -19}},
                 {90, 0, {0, 0}}};
    for (const Case& c : cases) EXPECT_EQ(BubbleShadowOffset(c.angle, c.distance), c.offset) << c.angle;
}

TEST(BubbleTextModel, TheRecordCarriesTheControlsAndABalloonTurnsTheDecorationsOff) {
    BubbleTextControls c;
    c.applyEffect = 1, c.effect = 6, c.applyShadow = 1, c.applyBevel = 1, c.lightAngle = 90, c.shadowDistance = 20;
    c.fontSize = 48, c.rect = {5, 6, 300, 100}, c.fontName = L"DejaVu Sans";
    BubbleTextParams p = BuildBubbleTextRecord(c, L"Hello");
    EXPECT_EQ(p.text, L"Hello");
    // The parentheses keep the preprocessor from splitting the braced RECT into several macro
    // arguments at its commas.
    EXPECT_EQ(p.rect, (RECT{5, 6, 300, 100}));
    EXPECT_EQ((std::tuple(p.applyEffect, p.applyShadow, p.applyBevel, p.applyBubble, p.bubbleStyle)),
              std::tuple(1, 1, 1, 0, 0));
    // The light angle serves twice: with the distance it becomes the shadow offset, here 90 and 20
    // giving 0,20, and it is passed on unchanged as the bevel angle.
    EXPECT_EQ((std::tuple(p.shadowOffsetX, p.shadowOffsetY, p.bevelAngle)), std::tuple(0, 20, 90));
    EXPECT_EQ((std::tuple(p.fontHeight, p.fontWidth, p.fontSizeRequest, p.charset)), std::tuple(48, 48, 20, 1));
    // The effect, shadow and bevel controls stay at 1 from here on, so the zeros expected below
    // must come from the building of the record. The controls themselves are passed by value or
    // left alone as input; the balloon's style reaches the record once the balloon is on.
    c.applyBubble = 1;
    for (int radio : {1, 2}) {
        c.bubbleStyle = radio;
        p = BuildBubbleTextRecord(c, L"Hello");
        EXPECT_EQ((std::tuple(p.applyEffect, p.applyShadow, p.applyBevel, p.applyBubble, p.bubbleStyle)),
                  std::tuple(0, 0, 0, 1, radio))
            << "whatever their boxes say";
    }
    c.fit = 1;
    // The rectangle is 295x94 and the measured text 59x47, so the text must grow 5 times in width
    // and 2 times in height. The expected 1000 and 400 are those ratios times 200, and they
    // replace the 48 of the font size.
    p = BuildBubbleTextRecord(c, L"Hello", FitTextToRect(c.rect, 59, 47));
    EXPECT_EQ((std::tuple(p.fitText, p.fontHeight, p.fontWidth)), std::tuple(1, 400, 1000));
}

// The same value 7 is cut to 5 for style 2 and kept for style 1, so the range has to be looked up
// again when the style changes.
TEST(BubbleTextModel, TheStemRangeFollowsTheStyle) {
    EXPECT_EQ(ClampToRange(7, StemLengthRange(2)), 5) << "style 2 shows at most 5";
    EXPECT_EQ(ClampToRange(7, StemLengthRange(1)), 7);
    EXPECT_EQ(StemLengthRange(1).initial, 5);
    EXPECT_EQ(StemLengthRange(2).initial, 4);
}

TEST(BubbleTextModel, AnEffectKeepsItsSettingsUntilAnotherIsChosen) {
    BubbleTextControls c;
    BubbleEffectPanel panel;
    // Show compares the controls' effect with the one it showed last. The first call, or a changed
    // effect, loads that effect's initial settings; a repeated effect leaves the user's values
    // alone.
    panel.Show(c);
    EXPECT_EQ((std::pair(c.effectSetting1, c.effectSetting2)), std::pair(300, 300)) << "effect 0's defaults";
    c.effectSetting1 = 123;
    panel.Show(c);
    EXPECT_EQ(c.effectSetting1, 123) << "the same effect again keeps its settings";
    c.effect = 5;
    panel.Show(c);
    EXPECT_EQ((std::pair(c.effectSetting1, c.effectSetting2)), std::pair(6, 20));
    c.effect = 2;
    // Effect 2 has one setting, so its initial value 20 replaces the first while the 77 in the
    // second survives the switch.
    c.effectSetting2 = 77;
    panel.Show(c);
    EXPECT_EQ((std::pair(c.effectSetting1, c.effectSetting2)), std::pair(20, 77)) << "no second setting: kept";
    EXPECT_EQ(BubbleEffectSettings(42).setting1.initial, 300) << "unknown effects read as effect 0";

    // Loading: the document's effect and settings stay when the panel shows them.
    BubbleTextControls saved;
    saved.effect = 7, saved.effectSetting1 = -90;
    ASSERT_TRUE(ReadBubbleTextSettings(WriteBubbleTextSettings(saved), c));
    // The panel last showed effect 2, so showing the loaded effect 7 would normally replace the
    // saved -90 with an initial value. With reranging off Show still notes the effect as shown,
    // which is why the later call with reranging on keeps -90 too.
    panel.SetRerange(false);
    panel.Show(c);
    panel.SetRerange(true);
    EXPECT_EQ((std::pair(c.effect, c.effectSetting1)), std::pair(7, -90));
    panel.Show(c);
    EXPECT_EQ(c.effectSetting1, -90) << "shown already";
}

namespace {

// Most numbers differ from one another, so two swapped parameters would be noticed. The text holds
// a line break, angle brackets, an ampersand and quotes to exercise the escaping, and the
// rectangle starts at a negative coordinate.
BubbleTextControls Unusual() {
    BubbleTextControls c;
    c.shadowDistance = 33, c.shadowOpacity = 44, c.shadowBlur = 5, c.applyShadow = 0, c.fontSize = 77;
    c.justification = 2, c.bold = 1, c.italic = 1, c.underline = 1, c.textColor = RGB(1, 2, 3);
    c.applyEffect = 1, c.effect = 9, c.effectSetting1 = 11, c.effectSetting2 = 12, c.effectAngle = 13;
    c.effectCheckbox = 1, c.applyBevel = 0, c.lightAngle = 14, c.bevelElevation = 15, c.bevelWeight = 16;
    c.bevelThin = 17, c.applyBubble = 1, c.borderColor = RGB(4, 5, 6), c.bubbleColor = RGB(7, 8, 9);
    c.stemLength = 3, c.stemAngle = 18, c.borderWidth = 2, c.bubbleStyle = 2, c.blendMode = 4, c.opacity = 55;
    c.fontName = L"DejaVu Serif", c.text = L"Taken on {Date}\nby <me> & \"you\"", c.rect = {-5, 10, 250, 90};
    return c;
}

// The document's parameters by id, in order.
std::vector<std::wstring> ParameterIds(const std::wstring& doc) {
    std::vector<std::wstring> ids;
    // The pattern itself contains a parenthesis followed by a quote, which would end a plain raw
    // string, hence the `re` delimiter. Group 1 is the element type and group 2 the id.
    const std::wregex id(LR"re(<(int|string) id="([^"]+)")re");
    for (auto it = std::wsregex_iterator(doc.begin(), doc.end(), id); it != std::wsregex_iterator(); ++it)
        ids.push_back((*it)[2].str());
    return ids;
}

// The back reference pairs the closing tag with the opening one. The value part stops at the first
// angle bracket, so this works only while the writer escapes brackets inside values; `id` goes
// into the pattern as it is and must hold no regex characters.
std::wstring Without(const std::wstring& doc, const std::wstring& id) {
    return std::regex_replace(doc, std::wregex(L"<(int|string) id=\"" + id + L"\">[^<]*</\\1>"), L"");
}

}  // namespace

TEST(BubbleTextModel, EachMissingParameterLeavesItsControlAsItWas) {
    const BubbleTextControls saved = Unusual();
    const std::wstring doc = WriteBubbleTextSettings(saved);
    const std::vector<std::wstring> ids = ParameterIds(doc);
    ASSERT_EQ(ids.size(), 33u);
    EXPECT_EQ(ids.front(), L"ShadowDistance");
    EXPECT_EQ(ids.back(), L"Rect");
    const BubbleTextControls before;  // the page's controls as they stand
    const std::wstring beforeDoc = WriteBubbleTextSettings(before);
    // Values are compared as written text, which spares a list of fields here; an id that isn't
    // found yields an empty string.
    auto valueOf = [](const std::wstring& text, const std::wstring& id) {
        std::wsmatch found;
        std::regex_search(text, found, std::wregex(L"<(int|string) id=\"" + id + L"\">([^<]*)</"));
        return found[2].str();
    };
    for (const std::wstring& id : ids) {
        const std::wstring partial = Without(doc, id);
        // If the pattern removed nothing, the comparisons below would test a complete document, so
        // the loop stops here instead.
        ASSERT_NE(partial, doc) << "no parameter " << std::string(id.begin(), id.end());
        // Each round starts from a fresh copy, so the removed parameter must show the earlier
        // control's value and the others the saved ones.
        BubbleTextControls loaded = before;
        ASSERT_TRUE(ReadBubbleTextSettings(partial, loaded));
        const std::wstring loadedDoc = WriteBubbleTextSettings(loaded);
        for (const std::wstring& other : ids)
            EXPECT_EQ(valueOf(loadedDoc, other), valueOf(other == id ? beforeDoc : doc, other))
                << "missing " << std::string(id.begin(), id.end()) << ", reading "
                << std::string(other.begin(), other.end());
    }
}

TEST(BubbleTextModel, AnEmptyRectIsTheFirstHundredPixelsAndTheTextKeepsItsPlaceholders) {
    BubbleTextControls c = Unusual();
    const std::wstring doc = WriteBubbleTextSettings(c);
    EXPECT_NE(doc.find(L"Taken on {Date}"), std::wstring::npos) << "the text as typed";
    EXPECT_NE(doc.find(L">-5,10,250,90<"), std::wstring::npos);
    for (const wchar_t* rect : {L"", L"1,2,3", L"a,b,c,d"}) {
        BubbleTextControls loaded;
        // The odd starting rectangle tells a fallback from a value left alone: a missing "Rect"
        // keeps the control's, while one that is present but empty, short or not numeric becomes
        // 0,0,100,100.
        loaded.rect = {7, 7, 7, 7};
        ASSERT_TRUE(ReadBubbleTextSettings(std::regex_replace(doc, std::wregex(L">-5,10,250,90<"),
                                                              std::wstring(L">") + rect + L"<"),
                                           loaded));
        EXPECT_EQ(loaded.rect, (RECT{0, 0, 100, 100})) << std::wstring(rect).size();
    }
    // The expanded text is passed beside the controls, so the record gets the date while the
    // controls keep the placeholder. Control characters are dropped, but tabs and line breaks
    // stay, and overlong text is cut to the limit.
    EXPECT_EQ(BuildBubbleTextRecord(c, CleanExpandedText(L"Taken on 2026-12-30\x07\x1b")).text, L"Taken on 2026-12-30");
    EXPECT_EQ(c.text, L"Taken on {Date}\nby <me> & \"you\"");
    EXPECT_EQ(CleanExpandedText(L"a\tb\r\nc"), L"a\tb\r\nc");
    EXPECT_EQ(CleanExpandedText(std::wstring(100000, L'x')).size(), kMaxBubbleTextLength);
    BubbleTextControls untouched;
    EXPECT_FALSE(ReadBubbleTextSettings(L"not a document", untouched));
}

TEST(BubbleTextModel, TheBuiltInPresetsReadAndWriteByteForByte) {
    const auto presets = BuiltInBubbleTextPresets();
    ASSERT_FALSE(presets.empty());
    for (const std::wstring& preset : presets) {
        // Fresh controls for each preset, so no value from the one before can stand in for a
        // parameter that failed to load.
        BubbleTextControls c;
        ASSERT_TRUE(ReadBubbleTextSettings(preset, c));
        EXPECT_EQ(WriteBubbleTextSettings(c), preset);
    }
    BubbleTextControls c = Unusual();
    BubbleTextControls again;
    ASSERT_TRUE(ReadBubbleTextSettings(WriteBubbleTextSettings(c), again));
    EXPECT_EQ(WriteBubbleTextSettings(again), WriteBubbleTextSettings(c));
}

namespace {

// Grey 200 text over the whole rect but a 2-pixel margin; nothing at all when `fail` is set.
struct FlatPainter : IBubbleTextPainter {
    bool fail = false;
    // Picture and mask have the rectangle's size and fill the same inner area; the mask's unfilled
    // margin lets the background show through.
    CDIBPtr Make(const BubbleTextParams& p, bool mask) {
        if (fail) return {};
        const int w = p.rect.right - p.rect.left, h = p.rect.bottom - p.rect.top;
        CDIBPtr image = mask ? GetDIBManager()->CreateGrayDIB(w, h) : GetDIBManager()->CreateDIB(w, h, 24);
        FillRectColor(image, {2, 2, w - 2, h - 2}, mask ? RGB(255, 255, 255) : RGB(200, 200, 200));
        return image;
    }
    CDIBPtr PaintText(const BubbleTextParams& p, bool mask) override { return Make(p, mask); }
    CDIBPtr PaintSpeechBalloon(const BubbleTextParams& p, const SpeechBalloonShape&, bool mask) override {
        return Make(p, mask);
    }
    CDIBPtr PaintThoughtBalloon(const BubbleTextParams& p, const ThoughtBalloonShape&, bool mask) override {
        return Make(p, mask);
    }
};

CDIBPtr White(int w, int h, int bits) {
    CDIBPtr image = GetDIBManager()->CreateDIB(w, h, bits);
    std::memset(image->GetBits(), 0xFF, image->GetImageSize());
    return image;
}

// Copying into a zeroed integer puts the first byte lowest, so a 24-bit pixel reads as 0xRRGGBB;
// pixels may be at most 8 bytes.
uint64_t At(const CDIBPtr& image, int x, int y) {
    const int n = image->GetBitCount() / 8;
    uint64_t v = 0;
    std::memcpy(&v, image->GetScanLine(image->MemoryRowOf(y)) + size_t(x) * n, size_t(n));
    return v;
}

}  // namespace

TEST(BubbleTextModel, ApplyingLaysTheShadowAndThenTheTextOntoACopy) {
    FlatPainter painter;
    BubbleTextRenderer renderer(painter);
    BubbleTextControls c;
    c.rect = {20, 30, 100, 70}, c.applyBevel = 0, c.applyShadow = 1, c.shadowOpacity = 100;
    const BubbleTextParams record = BuildBubbleTextRecord(c, L"Hello");
    BubbleShadowPictures shadow;
    shadow.colour = GetDIBManager()->CreateDIB(80, 40, 24);  // black
    shadow.mask = White(80, 40, 8);
    // The shadow covers 30..110 by 40..80 and the text's filled part 22..98 by 32..68. So 50,50
    // lies in both, 105,75 in the shadow alone, and 21,31 in the text's margin outside the shadow.
    shadow.position = {30, 40};
    const CDIBPtr source = White(200, 120, 24);
    const CDIBPtr applied = ApplyBubbleTextLayer(source, renderer, record, &shadow);
    ASSERT_FALSE(applied.IsNull());
    EXPECT_EQ(At(applied, 50, 50), 0xC8C8C8u) << "the text over the shadow";
    EXPECT_EQ(At(applied, 105, 75), 0u) << "the shadow beside the text";
    EXPECT_EQ(At(applied, 21, 31), 0xFFFFFFu) << "the text's clear margin";
    EXPECT_EQ(At(applied, 150, 100), 0xFFFFFFu) << "outside both";
    EXPECT_EQ(At(source, 50, 50), 0xFFFFFFu) << "the source untouched";

    BubbleTextParams noShadow = record;
    noShadow.applyShadow = 0;
    EXPECT_EQ(At(ApplyBubbleTextLayer(source, renderer, noShadow, &shadow), 105, 75), 0xFFFFFFu);
    EXPECT_EQ(At(ApplyBubbleTextLayer(source, renderer, record, nullptr), 105, 75), 0xFFFFFFu) << "no tool: no shadow";
    BubbleTextParams half = noShadow;
    half.opacity = 50;
    // Half of white 255 and half of grey 200 make 227.5, cut to 227, which is 0xE3.
    EXPECT_EQ(At(ApplyBubbleTextLayer(source, renderer, half, nullptr), 50, 50), 0xE3E3E3u) << "at half opacity";

    const CDIBPtr deep = ApplyBubbleTextLayer(White(200, 120, 64), renderer, noShadow, nullptr);
    ASSERT_FALSE(deep.IsNull()) << "16 bits a channel";
    // The low byte is masked off, so the test leaves open how 8-bit grey is widened to 16 bits.
    EXPECT_EQ(At(deep, 50, 50) & 0xFF00, 0xC800u) << "the high byte of the first word";

    FlatPainter failing;
    failing.fail = true;
    BubbleTextRenderer nothing(failing);
    // A painter that returns no picture makes the whole call return null, even though a shadow was
    // supplied.
    EXPECT_TRUE(ApplyBubbleTextLayer(source, nothing, record, &shadow).IsNull());
}

}  // namespace
}  // namespace BubbleTextModelTest_cpp
