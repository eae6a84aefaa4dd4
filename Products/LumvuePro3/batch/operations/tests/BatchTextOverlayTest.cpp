// The text overlay settings: the element of a new operation, a round trip with every field
// changed, the readers' fallbacks and lines, the anchor codes and the default face by language.
#include "BatchOperations/BatchTextOverlay.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <optional>

#include "OverlayFixture.h"

namespace BatchTextOverlayTest_cpp {
namespace {
namespace {

// The locale variables as one test sets them, put back afterwards.
class LocaleScope {
public:
    // Saves each variable before clearing it, then sets LANG alone. LC_ALL and LC_MESSAGES have to
    // go because either would override LANG. The environment belongs to the whole process, so a
    // scope must end before another test relies on the locale.
    explicit LocaleScope(const char* lang) {
        for (const char* name : kNames) {
            const char* value = ::getenv(name);
            // The text is copied because a later setenv or unsetenv may invalidate the pointer
            // from getenv. An empty optional means the variable was not set, which is different
            // from set but empty.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
        ::setenv("LANG", lang, 1);
    }
    // Puts back each value by its index and removes the variables that did not exist before, so no
    // empty ones are left behind.
    ~LocaleScope() {
        for (size_t i = 0; i < std::size(kNames); ++i) {
            if (saved_[i])
                ::setenv(kNames[i], saved_[i]->c_str(), 1);
            else
                ::unsetenv(kNames[i]);
        }
    }

private:
    // The constructor and destructor both walk this array in order, so saved_[i] belongs to
    // kNames[i].
    static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> saved_;
};

// Reads into the overlay as the caller left it. Settings whose elements are missing keep their
// earlier values, which several tests below use by setting a value first.
void ReadOverlay(const std::wstring& element, CBatchTextOverlay& overlay) {
    overlaytest::Read<BatchTextOverlayImpl>(element, u"TextOverlay", overlay);
}

// Every field away from its default, each to a value of its own.
void ChangeEverything(CBatchTextOverlay& o) {
    o.SetEnabled(1);
    o.SetCurrentTab(3);
    CBatchTextOverlayText& t = o.GetText();
    // Holds the characters that need care in an XML attribute or in the text's own encoding: a
    // line break, quotes, an ampersand, angle brackets, a tab, a non-ASCII letter and an equals
    // sign.
    t.SetText(L"line one\r\nsaid \"hi\" & <b>\tcaf\u00e9 a=b");
    t.SetMarginLeft(11), t.SetMarginRight(12), t.SetMarginTop(13), t.SetMarginBottom(14);
    t.SetAngle(-12.5);
    // Each side gets a type and an offset of its own, so two sides swapped by the writer or reader
    // would show.
    t.SetLeftOffsetType(2), t.SetRightOffsetType(3), t.SetTopOffsetType(7), t.SetBottomOffsetType(8);
    t.SetLeftOffset(21), t.SetRightOffset(22), t.SetTopOffset(23), t.SetBottomOffset(24);
    t.SetBorder(1), t.SetBorderThickness(4), t.SetBorderOpacity(33);
    t.SetBorderColor(RGB(1, 2, 3));
    t.SetFill(1), t.SetFillOpacity(44);
    t.SetFillColor(RGB(4, 5, 6));
    CBatchFont& f = t.GetFont();
    f.SetSize(31), f.SetSizeType(CBatchFont::kSizePixels), f.SetOpacity(32);
    f.SetBold(1), f.SetItalic(1), f.SetUnderline(1);
    f.SetAlignment(10);
    f.SetRed(7), f.SetGreen(8), f.SetBlue(9);
    f.SetFaceName(L"Times & \"Co\" <x>");
    // The text effects count up from 100 and the box effects from 200. The highest step is 30, so
    // the ranges 101 to 130 and 201 to 230 never meet, and a value that strays into the other
    // effect is seen. The base also tells the two passes apart.
    int32_t base = 100;
    for (CBatchTextOverlayEffect* e : {static_cast<CBatchTextOverlayEffect*>(&o.GetTextEffects()),
                                       static_cast<CBatchTextOverlayEffect*>(&o.GetBoxEffects())}) {
        e->SetBlendMode(base == 100 ? 18 : 9);
        auto& s = e->GetShadow();
        // The shadow is on by default for the text and off for the box, so the flag must be set
        // the opposite way in each pass to differ from its default.
        s.SetApply(base == 100 ? 0 : 1), s.SetDistance(base + 1), s.SetOpacity(base + 2), s.SetBlur(base + 3),
            s.SetAngle(base + 4);
        auto& b = e->GetBevel();
        b.SetApply(1), b.SetBevel(base + 5), b.SetElevation(base + 6), b.SetStrength(base + 7), b.SetAngle(base + 8);
        auto& x = e->GetEffects();
        x.SetApply(1), x.SetEffect(base == 100 ? 11 : 5);
        x.GetBlur().SetStrength(base + 9);
        x.GetTiles().SetSize(base + 10), x.GetTiles().SetScatter(base + 11);
        x.GetWeave().SetStrip(base + 12), x.GetWeave().SetGap(base + 13);
        x.GetShift().SetAngle(base + 14), x.GetShift().SetAmount(base + 15), x.GetShift().SetWidth(base + 16);
        // A negative strength, -117 for the text and -217 for the box, checks that the sign
        // survives as well.
        x.GetSwirl().SetStrength(-(base + 17));
        x.GetDauber().SetIntensity(base + 18), x.GetDauber().SetFrequency(base + 19);
        x.GetSpread().SetDistance(base + 20);
        x.GetRipple().SetWavelength(base + 21), x.GetRipple().SetAmplitude(base + 22);
        x.GetStripes().SetWidth(base + 23), x.GetStripes().SetAngle(base + 24), x.GetStripes().SetOpacity(base + 25);
        x.GetPixelate().SetWidth(base + 26), x.GetPixelate().SetHeight(base + 27), x.GetPixelate().SetSquare(1);
        x.GetFurryEdges().SetAngle(base + 28), x.GetFurryEdges().SetLength(base + 29),
            x.GetFurryEdges().SetFrequency(base + 30), x.GetFurryEdges().SetOutline(1);
        base = 200;
    }
}

}  // namespace

TEST(BatchTextOverlay, NewOperationWritesTheDefaultElement) {
    // Must come before the overlay is built, because the font picks its default face from the
    // language at construction. Under a Japanese locale the expected "Arial" would be "MS Gothic".
    LocaleScope locale("en_US.UTF-8");
    CBatchTextOverlay overlay;
    CBatchOverlayEffects effects;
    // The two effect blocks differ only in their shadow: enabled for the text, disabled for the
    // box. The selector's text comes from a new selector at indent 20, two levels of four below
    // the element's 12, and its own content is checked in the overlay effects tests.
    const std::wstring expected =
        L"            <TextOverlay Activated=\"false\" tab=\"text\">\n"
        L"                <Text>\n"
        L"                    <Text value=\"Your text here\"/>\n"
        L"                    <Font size=\"50\" size-type=\"relative\" opacity=\"100\" bold=\"false\" italic=\"false\" "
        L"underline=\"false\" facename=\"Arial\" alignment=\"center\">\n"
        L"                        <Foreground red=\"255\" green=\"255\" blue=\"255\"/>\n"
        L"                    </Font>\n"
        L"                    <Margins left=\"2\" right=\"2\" top=\"1\" bottom=\"1\"/>\n"
        L"                    <Rotate angle=\"0.000000\"/>\n"
        L"                    <Box>\n"
        L"                        <Border enabled=\"false\" thickness=\"1\" opacity=\"100\">\n"
        L"                            <Color red=\"0\" green=\"0\" blue=\"0\"/>\n"
        L"                        </Border>\n"
        L"                        <Fill enabled=\"false\" opacity=\"75\">\n"
        L"                            <Color red=\"64\" green=\"0\" blue=\"128\"/>\n"
        L"                        </Fill>\n"
        L"                        <Location>\n"
        L"                            <Left offset=\"percent from left\" value=\"1\"/>\n"
        L"                            <Right offset=\"percent from right\" value=\"1\"/>\n"
        L"                            <Top offset=\"automatic\" value=\"1\"/>\n"
        L"                            <Bottom offset=\"percent from bottom\" value=\"1\"/>\n"
        L"                        </Location>\n"
        L"                    </Box>\n"
        L"                </Text>\n"
        L"                <TextEffects BlendMode=\"normal\">\n"
        L"                    <Shadow enabled=\"true\" distance=\"6\" opacity=\"100\" blur=\"10\" angle=\"315\"/>\n"
        L"                    <Bevel enabled=\"false\" bevel=\"5\" elevation=\"20\" strength=\"10\" angle=\"315\"/>\n" +
        effects.GetXML(20) +
        L"                </TextEffects>\n"
        L"                <BoxEffects BlendMode=\"normal\">\n"
        L"                    <Shadow enabled=\"false\" distance=\"6\" opacity=\"100\" blur=\"10\" angle=\"315\"/>\n"
        L"                    <Bevel enabled=\"false\" bevel=\"5\" elevation=\"20\" strength=\"10\" angle=\"315\"/>\n" +
        effects.GetXML(20) +
        L"                </BoxEffects>\n"
        L"            </TextOverlay>\n";
    EXPECT_EQ(overlay.GetXML(12), expected);
}

TEST(BatchTextOverlay, EveryFieldSurvivesWriteAndRead) {
    CBatchTextOverlay written;
    ChangeEverything(written);
    const std::wstring xml = written.GetXML(12);
    // The text's escapes: CR LF, the quote, the tab, é in UTF-8 and the equals sign.
    EXPECT_NE(xml.find(L"value=\"line one&#13;&#10;said &#34;hi&#34; &amp; &lt;b&gt;&#9;caf=C3=A9 a=3Db\""),
              std::wstring::npos);
    // The face holds no equals sign or non-ASCII letter, so only the XML escapes appear in it.
    EXPECT_NE(xml.find(L"facename=\"Times &amp; &#34;Co&#34; &lt;x&gt;\""), std::wstring::npos);

    CBatchTextOverlay read;
    ReadOverlay(xml, read);
    // Equal texts show that the reader restored what was written, but a field the writer left out
    // would go unnoticed. The text and the angle are therefore also compared as values.
    EXPECT_EQ(read.GetXML(12), xml);
    EXPECT_EQ(read.GetText().GetText(), written.GetText().GetText());
    // -12.5 has an exact binary form and fits the six decimals the writer uses, so comparing for
    // equality is sound.
    EXPECT_EQ(read.GetText().GetAngle(), -12.5);
    // Each object keeps its own report, so an empty one on the overlay says nothing about the font
    // or the effects.
    for (const CBatchProOperation* object :
         {static_cast<const CBatchProOperation*>(&read), static_cast<const CBatchProOperation*>(&read.GetText()),
          static_cast<const CBatchProOperation*>(&read.GetText().GetFont()),
          static_cast<const CBatchProOperation*>(&read.GetTextEffects())})
        EXPECT_EQ(object->GetDebugInfo(), L"");
}

TEST(BatchTextOverlay, NamesOutsideTheTablesTakeTheirFallbacks) {
    // An unknown alignment becomes 5, which is not the default: without a Font element it stays 6.
    // In the first row the size type is reported before the alignment although the element names
    // them the other way round, so the lines follow the reader's order.
    const struct {
        const wchar_t* element;
        int32_t alignment, sizeType, blendMode;
        const wchar_t* fontLine;
        const wchar_t* effectLine;
    } rows[] = {
        {L"<Text><Font alignment=\"middle\" size-type=\"middle\"/></Text>", 5, 11, 9,
         L"unknown name : VykSystems.Lumvue.BatchProcess.TextOverlay.Text.Font@size-type = middle\n"
         L"unknown name : VykSystems.Lumvue.BatchProcess.TextOverlay.Text.Font@alignment = middle\n",
         L""},
        // Any name of the class's one table is taken: "pixels" as an alignment, "center" as a size type.
        {L"<Text><Font alignment=\"pixels\" size-type=\"center\"/></Text>", 12, 6, 9, L"", L""},
        {L"<TextEffects BlendMode=\"Multiply\"/>", 6, 11, 6, L"", L""},
        {L"<TextEffects BlendMode=\"plain\"/>", 6, 11, 4, L"",
         L"unknown name : VykSystems.Lumvue.BatchProcess.TextOverlay.TextEffects@BlendMode = plain\n"},
    };
    for (const auto& row : rows) {
        CBatchTextOverlay overlay;
        // 9 is neither the default nor the fallback, which are both 4. Rows without a TextEffects
        // element must keep the 9, and the unknown "plain" must replace it with 4.
        overlay.GetTextEffects().SetBlendMode(9);
        ReadOverlay(std::wstring(L"<TextOverlay>") + row.element + L"</TextOverlay>", overlay);
        const CBatchFont& font = overlay.GetText().GetFont();
        EXPECT_EQ(font.GetAlignment(), row.alignment) << win::WideToUtf8(row.element);
        EXPECT_EQ(font.GetSizeType(), row.sizeType) << win::WideToUtf8(row.element);
        EXPECT_EQ(overlay.GetTextEffects().GetBlendMode(), row.blendMode) << win::WideToUtf8(row.element);
        EXPECT_EQ(font.GetDebugInfo(), row.fontLine);
        EXPECT_EQ(overlay.GetTextEffects().GetDebugInfo(), row.effectLine);
        EXPECT_EQ(overlay.GetBoxEffects().GetBlendMode(), 4);
    }
}

TEST(BatchTextOverlay, ATextWithoutAFontKeepsTheFontsDefaults) {
    CBatchTextOverlay overlay;
    // A size other than the default 50 shows that a missing Font element leaves the font alone and
    // does not reset it.
    overlay.GetText().GetFont().SetSize(77);
    ReadOverlay(L"<TextOverlay Activated=\"TRUE\" tab=\"BOX EFFECT\"><Text><Margins left=\"9\"/></Text></TextOverlay>",
                overlay);
    EXPECT_EQ(overlay.IsEnabled(), 1);
    // Tab names match in any case, like the activation flag's "TRUE".
    EXPECT_EQ(overlay.GetCurrentTab(), 2);
    EXPECT_EQ(overlay.GetText().GetMarginLeft(), 9);
    EXPECT_EQ(overlay.GetText().GetMarginRight(), 2);
    EXPECT_EQ(overlay.GetText().GetFont().GetSize(), 77);
    // An empty text and face are stored as they are, without a line.
    ReadOverlay(L"<TextOverlay tab=\"nothing\"><Text><Text value=\"\"/><Font facename=\"\"/></Text></TextOverlay>",
                overlay);
    EXPECT_EQ(overlay.GetText().GetText(), L"");
    EXPECT_EQ(overlay.GetText().GetFont().GetFaceName(), L"");
    // The tab was 2 after the first read, so an unknown name falls back to 1 and does not keep the
    // earlier tab.
    EXPECT_EQ(overlay.GetCurrentTab(), 1);
    EXPECT_EQ(overlay.GetText().GetDebugInfo(), L"");
}

TEST(BatchTextOverlay, AlignmentsBecomeAnchorCodes) {
    // Alignments 2 to 10 fill a three by three grid, and the anchor is four times the row plus the
    // column. Center is 6: less 2 that is 4, so row 1 and column 1, which gives 5. The anchors 3
    // and 7 are therefore never produced, and codes outside the grid give -1.
    const std::pair<int32_t, int32_t> rows[] = {{1, -1}, {2, 0}, {3, 1},   {4, 2},   {5, 4},   {6, 5},  {7, 6},
                                                {8, 8},  {9, 9}, {10, 10}, {11, -1}, {12, -1}, {0, -1}, {-3, -1}};
    CBatchFont font;
    for (const auto& [alignment, anchor] : rows) {
        font.SetAlignment(alignment);
        EXPECT_EQ(font.GetAnchor(), anchor) << alignment;
    }
}

TEST(BatchTextOverlay, TheDefaultFaceFollowsTheUsersLanguage) {
    // Only Japanese changes the face. Of the Chinese locales zh_CN has a character set of its own,
    // and the other four share 136.
    const struct {
        const char* lang;
        const wchar_t* face;
        int charSet;
    } rows[] = {
        {"ja_JP.UTF-8", L"MS Gothic", 128}, {"zh_CN.UTF-8", L"Arial", 134}, {"zh_TW.UTF-8", L"Arial", 136},
        {"zh_HK.UTF-8", L"Arial", 136},     {"zh_SG.UTF-8", L"Arial", 136}, {"zh_MO.UTF-8", L"Arial", 136},
        {"de_DE.UTF-8", L"Arial", 1},       {"C.UTF-8", L"Arial", 1},
    };
    for (const auto& row : rows) {
        // Built before the font and destroyed after it, so both the constructor and SetDefaults
        // see this row's language.
        LocaleScope locale(row.lang);
        CBatchFont font;
        EXPECT_EQ(font.GetFaceName(), row.face) << row.lang;
        EXPECT_EQ(font.GetCharSet(), row.charSet) << row.lang;
        // Moves the face away from its default first, so that SetDefaults has something to
        // restore.
        font.SetFaceName(L"Other");
        font.SetDefaults();
        EXPECT_EQ(font.GetFaceName(), row.face) << row.lang;
    }
}

TEST(BatchTextOverlay, CopiesTakeEveryFieldOfTheTextAndFont) {
    CBatchTextOverlay overlay;
    ChangeEverything(overlay);
    // The effect margin and the character set do not appear in the XML, so comparing the two texts
    // cannot show whether they were copied. They get values and checks of their own.
    overlay.GetText().SetEffectMarginX(3);
    overlay.GetText().GetFont().SetCharSet(136);
    const CBatchTextOverlayText copy(overlay.GetText());
    // The copy is const, so GetXML is reached through a cast. That holds only while GetXML leaves
    // the object unchanged, since writing to a const object is undefined.
    EXPECT_EQ(const_cast<CBatchTextOverlayText&>(copy).GetXML(0), overlay.GetText().GetXML(0));
    EXPECT_EQ(copy.GetEffectMarginX(), 3);
    EXPECT_EQ(copy.GetFont().GetCharSet(), 136);
    EXPECT_EQ(copy.GetFillColor(), RGB(4, 5, 6));
}

}  // namespace
}  // namespace BatchTextOverlayTest_cpp
