// The slot strips' and the properties panel's texts, as tables; the strips are read back by the
// one reader of our RTF subset, as the captions show them.
#include "Compare/PropertyTexts.h"

#include <gtest/gtest.h>

#include "Controls/richtext/RtfRuns.h"

namespace PropertyTextsTest_cpp {
namespace {
namespace {
// Pins the texts built from one picture's fields, with a ComparePropsRecord choosing which fields
// take part. The same fields feed the RTF strip, its tab-separated plain form, the lines of a
// thumbnail cell and the panel's label and value text. Strips go back through ReadRtfRuns, and
// panel text through ParsePanelGroup, so writer and reader are held to the same format. Expected
// strings include exact blanks and tabs, so a change of separator shows up here. The fields are
// filled by position: name, dimensions, type, size, date, metadata.
ComparedItemFields Picture(std::wstring name, std::wstring size) {
    return {std::move(name), L"640 x 480", L"JPEG", std::move(size), L"21/12/2026 05:00", L""};
}

// Leaves the other fields empty, so two such items can differ in their name alone.
ComparedItemFields Named(std::wstring name) {
    ComparedItemFields fields;
    fields.name = std::move(name);
    return fields;
}

// The bold runs of a strip, read as the caption reads it.
std::vector<std::wstring> BoldRuns(const std::wstring& rtf) {
    std::vector<std::wstring> bold;
    // The blank before "\b0" belongs to the bold text, so it is trimmed here. A run of blanks
    // alone becomes empty, as npos + 1 wraps to 0.
    for (const RtfRun& run : ReadRtfRuns(rtf))
        if (run.bold) bold.push_back(run.text.substr(0, run.text.find_last_not_of(L' ') + 1));
    return bold;
}
}  // namespace

TEST(PropertyTextsTest, StripsSetTheFieldsThatDifferFromAnotherShownPictureInBold) {
    // A default record has its switches on, which the full strip below relies on.
    const ComparePropsRecord all;
    const ComparedItemFields a = Picture(L"a.jpg", L"1,200 bytes"), b = Picture(L"b.jpg", L"3,400 bytes");
    const std::wstring strip = RichItemText(a, {b}, all);
    EXPECT_EQ(strip, L"{\\rtf1  \\b a.jpg \\b0  640 x 480  JPEG  \\b 1,200 bytes \\b0  21/12/2026 05:00  }");
    // The size and the name differ; the type and the dimensions do not.
    EXPECT_EQ(BoldRuns(strip), (std::vector<std::wstring>{L"a.jpg", L"1,200 bytes"}));
    // One pane alone has nothing to differ from.
    EXPECT_TRUE(BoldRuns(RichItemText(a, {}, all)).empty());
    // Three panes: a field that differs from any one of the others is bold.
    ComparedItemFields sameName = Picture(L"a.jpg", L"1,200 bytes");
    // Now this picture differs from the first in its dimensions alone, while the third pane equals
    // the first. One differing pane is enough for bold.
    sameName.dimensions = L"480 x 640";
    EXPECT_EQ(BoldRuns(RichItemText(a, {sameName, Picture(L"a.jpg", L"1,200 bytes")}, all)),
              (std::vector<std::wstring>{L"640 x 480"}));
}

TEST(PropertyTextsTest, SwitchesChooseTheFieldsAndEveryFieldOffLeavesAnEmptyStrip) {
    const ComparedItemFields a{L"a.jpg", L"640 x 480", L"JPEG", L"1 bytes", L"today", L"Canon\tf/2.8"};
    ComparePropsRecord none;
    none.showFileName = none.showFileSize = none.showDims = none.showType = none.showDate = none.showMetaData = 0;
    // The two blanks remain with no field shown: the first ends the control word "\rtf1", the
    // second is text.
    EXPECT_EQ(RichItemText(a, {}, none), L"{\\rtf1  }");
    ComparePropsRecord nameAndMetadata = none;
    nameAndMetadata.showFileName = nameAndMetadata.showMetaData = 1;
    // The plain text keeps a tab for each field switched off, so the metadata stays in its sixth
    // place after five tabs. The strip below skips such fields and turns the metadata's own tab
    // into two blanks.
    EXPECT_EQ(PlainItemText(a, nameAndMetadata), L"a.jpg\t\t\t\t\tCanon\tf/2.8");
    EXPECT_EQ(RichItemText(a, {}, nameAndMetadata), L"{\\rtf1  a.jpg  Canon  f/2.8  }");
    // Five tabs are all that is left of six fields switched off, however long the name is.
    EXPECT_EQ(PlainItemText(Named(std::wstring(2000, L'x')), none).size(), 5u);
    // The whole text is cut to 1024 characters, tabs included.
    EXPECT_EQ(PlainItemText(Named(std::wstring(2000, L'x')), nameAndMetadata).size(), 1024u);
}

TEST(PropertyTextsTest, TypeTextsKeepTheirFormatWord) {
    const struct {
        const wchar_t* type;
        const wchar_t* cleaned;
    } rows[] = {
        {L"Lumvue JPEG Image", L"JPEG"},
        {L"Lumvue PNG Image", L"PNG"},
        {L"Image TIFF", L"TIFF"},
        {L"Text Document", L"Text Document"},
        {L"", L""},
    };
    // The second argument is the word to drop: "Image TIFF" becomes "TIFF", while a type without
    // that word stays whole.
    for (const auto& row : rows) EXPECT_EQ(CleanTypeText(row.type, L"Image"), row.cleaned) << row.type;
}

TEST(PropertyTextsTest, NamesWithBracesAndAccentsAreReadBackAsTheSameText) {
    // Unescaped, this name would open a group and switch bold on by itself.
    const std::wstring name = L"{\\b bold} \u00e9t\u00e9 \\par.jpg";
    ComparePropsRecord nameOnly;
    nameOnly.showFileSize = nameOnly.showDims = nameOnly.showType = nameOnly.showDate = nameOnly.showMetaData = 0;
    const std::wstring strip = RichItemText(Named(name), {Named(L"other.jpg")}, nameOnly);
    EXPECT_NE(strip.find(L"\\u233?"), std::wstring::npos);
    const std::vector<RtfRun> runs = ReadRtfRuns(strip);
    // The space after "\b" ends the control word; the others are text.
    EXPECT_EQ(RtfPlainText(runs), L" " + name + L"  ");
    EXPECT_EQ(BoldRuns(strip), (std::vector<std::wstring>{name}));
}

// Metadata values reach both texts as they are: the strip escapes them once, the panel shows them.
TEST(PropertyTextsTest, MetadataValuesWithBackslashesAreShownAsTheyAre) {
    const ComparedItemFields a{L"a.jpg", L"", L"", L"", L"", L"Folder:\tC:\\photos\t"};
    ComparePropsRecord nameAndMetadata;
    nameAndMetadata.showFileSize = nameAndMetadata.showDims = nameAndMetadata.showType = nameAndMetadata.showDate = 0;
    const std::wstring strip = RichItemText(a, {}, nameAndMetadata);
    EXPECT_NE(strip.find(L" C:\\\\photos "), std::wstring::npos) << "escaped once";
    EXPECT_NE(RtfPlainText(ReadRtfRuns(strip)).find(L" C:\\photos "), std::wstring::npos);
    // The panel parser takes the raw metadata. The colon inside "C:\photos" does not make that
    // cell a label, since it is not at the cell's end.
    EXPECT_EQ(ParsePanelGroup(a.metadata), (std::vector<PropertyPanelRow>{{L"Folder:", L"C:\\photos"}}));
}

TEST(PropertyTextsTest, StripCellsShowTheLinesTheThumbnailGroupSwitchesOn) {
    ComparedItemFields fields = Picture(L"a.jpg", L"2,049 bytes");
    fields.metadata = L"  0.70 eV 1/250 s f/5.6 ISO 200 ";
    // Filled by position; the last switch is the metadata, as clearing it below leaves no lines.
    const ComparePropsRecord thumbnails{{}, 1, 0, 0, 0, 0, 0, 1};
    ComparePropsRecord everything;
    ComparePropsRecord none = thumbnails;
    none.showMetaData = 0;
    const struct {
        const char* what;
        // A reference, so the records must be locals that outlive the table.
        const ComparePropsRecord& group;
        // The size line is worked out from this number and not from the fields' size text: 2049
        // bytes is just over 2 x 1024 and gives "3 KB", while 0 stays "0 KB".
        uint64_t size;
        std::vector<std::wstring> lines;
    } cases[] = {
        {"the thumbnail group's defaults: the caption alone, trimmed", thumbnails, 2049, {L"0.70 eV 1/250 s f/5.6 ISO 200"}},
        {"every line, in their order; a started kilobyte counts", everything, 2049,
         {L"3 KB", L"21/12/2026 05:00", L"640 x 480", L"JPEG", L"0.70 eV 1/250 s f/5.6 ISO 200"}},
        {"an empty file", everything, 0,
         {L"0 KB", L"21/12/2026 05:00", L"640 x 480", L"JPEG", L"0.70 eV 1/250 s f/5.6 ISO 200"}},
        {"nothing switched on", none, 2049, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(StripCellTexts(fields, c.size, c.group, L"KB"), c.lines) << c.what;
    // A caption of blanks alone gives no line; a long one is cut to 254 characters.
    fields.metadata = L"   ";
    EXPECT_TRUE(StripCellTexts(fields, 1, thumbnails, L"KB").empty());
    fields.metadata = std::wstring(300, L'x');
    EXPECT_EQ(StripCellTexts(fields, 1, thumbnails, L"KB"), std::vector<std::wstring>{std::wstring(254, L'x')});
}

TEST(PropertyTextsTest, PanelTextsAreReadBackAsRows) {
    ComparePropsRecord noType;
    noType.showType = 0;
    const ComparedItemFields a{L"a.jpg", L"640 x 480", L"JPEG", L"1 bytes", L"today", L""};
    // A field switched off loses its label too, so no empty pair is left for the type, unlike in
    // the plain item text.
    EXPECT_EQ(PanelBasicText(a, noType, {}), L"Name:\ta.jpg\tSize:\t1 bytes\tDimensions:\t640 x 480\tDate:\ttoday\t");
    const struct {
        const wchar_t* text;
        // In these cases a cell ending in a colon is a label and the next one its value. A further
        // value repeats the label, as with "EOS", and a value before any label gets an empty one.
        // "Size:" is followed by an empty cell and makes an ordinary empty row; "Date:" ends the
        // text with no value cell, which sets the row's third member.
        std::vector<PropertyPanelRow> rows;
    } cases[] = {
        {L"Name:\tA\tSize:\t\tType:\tB\tDate:\t",
         {{L"Name:", L"A"}, {L"Size:", L""}, {L"Type:", L"B"}, {L"Date:", L"", true}}},
        {L"Model:\tCanon\tEOS\t", {{L"Model:", L"Canon"}, {L"Model:", L"EOS"}}},
        {L"loose\t", {{L"", L"loose"}}},
        {L"", {}},
    };
    for (const auto& row : cases) EXPECT_EQ(ParsePanelGroup(row.text), row.rows) << row.text;
}

TEST(PropertyTextsTest, APanesStateKeyNamesItsIdAndItsIndexInHex) {
    const struct {
        int id, index;
        const wchar_t* key;
    } cases[] = {{59649, -1, L"P\\BCGPControlBar-59649"}, {59649, 26, L"P\\BCGPControlBar-596491a"}, {7, 0, L"P\\BCGPControlBar-70"}};
    // The id is written in decimal and the index follows it directly in lower-case hex: 26 is 1a,
    // so 59649 becomes "596491a". An index of -1 adds nothing, but 0 adds a "0".
    for (const auto& c : cases) EXPECT_EQ(PaneStateKey(L"P\\", c.id, c.index), c.key);
}

}  // namespace
}  // namespace PropertyTextsTest_cpp
