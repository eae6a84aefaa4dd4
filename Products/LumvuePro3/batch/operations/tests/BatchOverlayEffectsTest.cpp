// The text overlay's effect records: the eleven kinds' lines inside the selector, the selector's
// reader over kind elements written by hand, and the hand-over of the chosen kind to the
// effect parameter record.
#include "BatchOperations/BatchOverlayEffects.h"

#include <gtest/gtest.h>

#include "BatchOperations/BatchTextOverlay.h"
#include "BatchOperations/OverlayDrawParams.h"
#include "OverlayFixture.h"

namespace BatchOverlayEffectsTest_cpp {
namespace {
namespace {

// Path that starts the selector's report lines. An attribute follows it after "@", and a kind's
// own attribute comes after the kind's name, as in ".FurryEdges@outline".
const std::wstring kTextEffects = L"VykSystems.Lumvue.BatchProcess.TextOverlay.TextEffects.Effects";

// A TextOverlay element whose text effect selector holds `kinds` (and whose box effect selector
// holds `boxKinds`).
std::wstring Element(const std::wstring& selector, const std::wstring& kinds, const std::wstring& boxKinds = L"") {
    // The arguments go into the markup as they stand, so selector must be whole attributes and
    // kinds whole elements. The box selector gets no attributes here.
    return L"<TextOverlay><TextEffects BlendMode=\"normal\"><Effects " + selector + L">" + kinds +
           L"</Effects></TextEffects><BoxEffects><Effects>" + boxKinds + L"</Effects></BoxEffects></TextOverlay>\n";
}

void ReadOverlay(const std::wstring& element, CBatchTextOverlay& overlay) {
    overlaytest::Read<BatchTextOverlayImpl>(element, u"TextOverlay", overlay);
}

}  // namespace

TEST(BatchOverlayEffects, NewSelectorWritesTheElevenKindsInMemberOrder) {
    CBatchOverlayEffects effects;
    // The argument is the indent in spaces, and the kinds sit four deeper. All the kinds are
    // written even though only dauber is chosen, so the values of the others are kept in the file
    // too.
    EXPECT_EQ(effects.GetXML(4),
              L"    <Effects enabled=\"false\" option=\"dauber\">\n"
              L"        <Blur strength=\"20\"/>\n"
              L"        <Tiles size=\"200\" scatter=\"200\"/>\n"
              L"        <Weave strip=\"27\" gap=\"99\"/>\n"
              L"        <Shift amount=\"100\" width=\"40\" angle=\"315\"/>\n"
              L"        <Swirl strength=\"40\"/>\n"
              L"        <Dauber intensity=\"300\" frequency=\"300\"/>\n"
              L"        <Spread distance=\"400\"/>\n"
              L"        <Ripple wavelength=\"20\" amplitude=\"6\"/>\n"
              L"        <Stripes angle=\"315\" opacity=\"50\" width=\"40\"/>\n"
              L"        <Pixelate width=\"10\" height=\"10\" square=\"false\"/>\n"
              L"        <FurryEdges length=\"200\" angle=\"315\" frequency=\"200\" outline=\"false\"/>\n"
              L"    </Effects>\n");
}

TEST(BatchOverlayEffects, FlagsOtherThanOneAreWrittenFalse) {
    CBatchOverlayEffectsFurryEdges furry;
    CBatchOverlayEffectsPixelate pixelate;
    // Both values are non-zero, so a writer that tested for non-zero instead of exactly 1 would
    // put "true" here.
    for (int32_t value : {2, -1}) {
        furry.SetOutline(value);
        pixelate.SetSquare(value);
        EXPECT_NE(furry.GetXML(0).find(L"outline=\"false\""), std::wstring::npos) << value;
        EXPECT_NE(pixelate.GetXML(0).find(L"square=\"false\""), std::wstring::npos) << value;
    }
    furry.SetOutline(1);
    EXPECT_NE(furry.GetXML(0).find(L"outline=\"true\""), std::wstring::npos);
}

TEST(BatchOverlayEffects, FlagTextsReadAsTheReadersTypedReadsTakeThem) {
    const struct {
        const wchar_t* text;
        int32_t stored;
        bool rejected;
    } rows[] = {{L"TRUE", 1, false}, {L"True", 1, false}, {L"false", 0, false}, {L"1", 0, true}, {L"yes", 0, true}};
    for (const auto& row : rows) {
        // A new overlay for each row keeps the stored flag and the report lines of one row out of
        // the next.
        CBatchTextOverlay overlay;
        ReadOverlay(Element(L"", std::wstring(L"<FurryEdges outline=\"") + row.text + L"\"/>"), overlay);
        const auto& effects = overlay.GetTextEffects().GetEffects();
        EXPECT_EQ(effects.GetFurryEdges().GetOutline(), row.stored) << row.text;
        const std::wstring line = kTextEffects + L".FurryEdges@outline = " + row.text;
        // The comparison works both ways: the line must be there for a refused text and must be
        // missing for an accepted one. The kind's own record is asked, not the selector's.
        EXPECT_EQ(effects.GetFurryEdges().GetDebugInfo().find(line) != std::wstring::npos, row.rejected) << row.text;
    }
}

TEST(BatchOverlayEffects, KindValuesAreStoredUnclampedInAnyAttributeOrder) {
    CBatchTextOverlay overlay;
    ReadOverlay(Element(L"enabled=\"true\" option=\"SWIRL\"",
                        L"<Blur strength=\"-20\" Activated=\"true\"/><Dauber frequency=\"7\" intensity=\"9\"/>"
                        L"<Weave gap=\"3\" strip=\"100000\"/>"),
                overlay);
    const auto& effects = overlay.GetTextEffects().GetEffects();
    EXPECT_EQ(effects.GetApply(), 1);
    EXPECT_EQ(effects.GetEffect(), 8);  // "swirl", whatever its case in the file
    EXPECT_EQ(effects.GetBlur().GetStrength(), -20);
    EXPECT_EQ(effects.GetBlur().IsEnabled(), 0);  // kinds have no "Activated"
    EXPECT_EQ(effects.GetDauber().GetIntensity(), 9);
    EXPECT_EQ(effects.GetDauber().GetFrequency(), 7);
    EXPECT_EQ(effects.GetWeave().GetStrip(), 100000);
    EXPECT_EQ(effects.GetWeave().GetGap(), 3);
    // Swirl is the chosen kind, yet choosing it does not need its element: the strength stays at
    // the default.
    EXPECT_EQ(effects.GetSwirl().GetStrength(), 40);  // no Swirl element
    EXPECT_EQ(effects.GetDebugInfo(), L"");
}

TEST(BatchOverlayEffects, AnOptionOfAnotherTableStoresDauberAndIsReported) {
    CBatchTextOverlay overlay;
    // "normal" is a valid BlendMode name, so this would pass if the selector looked names up in
    // the blend table.
    ReadOverlay(Element(L"option=\"normal\"", L""), overlay);
    const auto& effects = overlay.GetTextEffects().GetEffects();
    EXPECT_EQ(effects.GetEffect(), 1);
    EXPECT_EQ(effects.GetDebugInfo(), L"unknown name : " + kTextEffects + L"@option = normal\n");
}

TEST(BatchOverlayEffects, BoxEffectsNeverReachTheTextEffects) {
    CBatchTextOverlay overlay;
    // Both selectors use the same element names. The text side has no Blur, so its strength must
    // stay at the default 20 and not pick up the box's 3.
    ReadOverlay(Element(L"", L"<Swirl strength=\"5\"/>", L"<Swirl strength=\"77\"/><Blur strength=\"3\"/>"), overlay);
    EXPECT_EQ(overlay.GetTextEffects().GetEffects().GetSwirl().GetStrength(), 5);
    EXPECT_EQ(overlay.GetTextEffects().GetEffects().GetBlur().GetStrength(), 20);
    EXPECT_EQ(overlay.GetBoxEffects().GetEffects().GetSwirl().GetStrength(), 77);
    EXPECT_EQ(overlay.GetBoxEffects().GetEffects().GetBlur().GetStrength(), 3);
}

TEST(BatchOverlayEffects, SelectorDefaultsKeepTheKindsValues) {
    CBatchOverlayEffects effects;
    effects.SetEffectByName(L"blur");
    effects.SetApply(1);
    effects.GetBlur().SetStrength(55);
    // On the selector this resets the choice and the apply flag only. A kind goes back to its
    // defaults through its own SetDefaults, as the last lines show.
    effects.SetDefaults();
    EXPECT_EQ(effects.GetEffect(), 1);
    EXPECT_EQ(effects.GetApply(), 0);
    EXPECT_EQ(effects.GetBlur().GetStrength(), 55);
    effects.GetBlur().SetDefaults();
    EXPECT_EQ(effects.GetBlur().GetStrength(), 20);
}

TEST(BatchOverlayEffects, TheChosenKindsValuesGoToTheEffectRecord) {
    CBatchOverlayEffects effects;
    effects.SetApply(1);
    const struct {
        const wchar_t* option;
        // The record's kind numbers are not the selector's codes: swirl is 8 in the selector but 7
        // here, dauber 1 there and 0 here. The value order also differs from the XML: ripple hands
        // over its amplitude 6 before its wavelength 20.
        EffectParams expected;
    } rows[] = {
        // bApply, nKind, nValue1, nValue2, nAngle, nValue3; untouched fields keep 0, 0, 315, 0.
        {L"dauber", {1, 0, 300, 300, 315, 0}},      {L"tiles", {1, 1, 200, 200, 315, 0}},
        {L"blur", {1, 2, 20, 0, 315, 0}},           {L"spread", {1, 3, 400, 0, 315, 0}},
        {L"furry edges", {1, 4, 200, 200, 315, 0}}, {L"ripple", {1, 5, 6, 20, 315, 0}},
        {L"shift", {1, 6, 100, 40, 315, 0}},        {L"swirl", {1, 7, 40, 0, 315, 0}},
        {L"stripes", {1, 8, 40, 50, 315, 0}},       {L"pixelate", {1, 9, 10, 10, 315, 0}},
        {L"weave", {1, 10, 27, 99, 315, 0}},
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(effects.SetEffectByName(row.option));
        // The apply flag starts at 0, so the 1 in each expected record must come from the call.
        // The other values are what a kind leaves behind in fields it does not use.
        EffectParams params{0, 3, 0, 0, 315, 0};
        EffectParamsFromEffects(effects, params);
        EXPECT_EQ(params, row.expected) << win::WideToUtf8(row.option);
    }
    // Each kind's own fields land where the table puts them.
    effects.GetFurryEdges().SetAngle(45), effects.GetFurryEdges().SetLength(7), effects.GetFurryEdges().SetOutline(1);
    // Length and frequency are both 200 by default, so the row above cannot tell them apart. With
    // length 7 the record shows frequency in nValue1 and length in nValue2, while outline goes to
    // nValue3.
    effects.SetEffectByName(L"furry edges");
    EffectParams furry;
    EffectParamsFromEffects(effects, furry);
    // The extra parentheses keep the macro from splitting the braced record at its commas.
    EXPECT_EQ(furry, (EffectParams{1, 4, 200, 7, 45, 1}));
    // A value outside the table gives kind -1 and copies no values.
    effects.SetEffect(12);
    // The values 5 to 8 are there to be found again afterwards. Only the apply flag and the kind
    // may change.
    EffectParams none{0, 3, 5, 6, 7, 8};
    EffectParamsFromEffects(effects, none);
    EXPECT_EQ(none, (EffectParams{1, -1, 5, 6, 7, 8}));
}

}  // namespace
}  // namespace BatchOverlayEffectsTest_cpp
