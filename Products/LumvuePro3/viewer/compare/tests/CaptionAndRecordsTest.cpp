// The caption's RTF bytes and the property records.
#include <gtest/gtest.h>

#include <string>

#include "Compare/CaptionRtf.h"
#include "Compare/ComparePropsRecords.h"
#include "Controls/richtext/RtfRuns.h"
#include "Win/TextCodec.h"
#include "WinTesting/ScratchRegistry.h"

namespace CaptionAndRecordsTest_cpp {
namespace {
namespace {

TEST(CaptionRtf, NamesStayTextAndWideCharactersKeepTheirUnsignedValue) {
    // é (U+00E9), U+8000 and a character beyond the basic plane (two code units).
    const std::wstring name = L"a{b}\\par \u00e9\u8000\U0001F600.jpg";
    const std::string bytes = CaptionRtfBytes(CaptionDocument(name));
    EXPECT_EQ(bytes, "{\\rtf1 a\\{b\\}\\\\par \\u233?\\u32768?\\u55357?\\u56832?.jpg}");
    for (unsigned char c : bytes) EXPECT_LT(c, 128u);
    // Read back as the caption does, the name is the text, unstyled.
    const std::vector<RtfRun> runs = ReadRtfRuns(win::Utf8ToWide(bytes));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, name);
    EXPECT_FALSE(runs[0].bold || runs[0].italic);
    // A document's own markup passes as it stands.
    EXPECT_EQ(CaptionRtfBytes(L"{\\rtf1 \\b x\\b0 \u00e9}"), "{\\rtf1 \\b x\\b0 \\u233?}");
}

TEST(ComparePropsRecords, ThreeRecordsOverTheCompareOptions) {
    wintest::ScratchRegistry registry;
    CCompareOptions options(L"Software\\Lumvue\\ComparePropsTest");
    ComparePropsRecords records = ReadPropsRecords(options);
    EXPECT_EQ(records[0].showFileSize, 1);
    EXPECT_EQ(records[1].showFileSize, 0) << "thumbnails show the name only";
    EXPECT_EQ(records[1].showMetaData, 1);
    records[2].metaDataFields = L"<EXIF:Model>";
    records[1].showDate = 1;
    WritePropsRecords(options, records);
    EXPECT_EQ(options.m_panel.metaDataFields, L"<EXIF:Model>");
    EXPECT_EQ(options.m_thumb.showDate, 1);
    EXPECT_EQ(options.m_image.showDate, 1);
    EXPECT_EQ(kComparePropsTabs[2].titleString, 78u);
    EXPECT_TRUE(kComparePropsTabs[2].fileNameAlwaysShown);
}

}  // namespace
}  // namespace
}  // namespace CaptionAndRecordsTest_cpp
