#include "Package/SlideShowRecords.h"

#include <string>

#include <gtest/gtest.h>

namespace {

std::string Text(const PackageBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(SlideShowRecordsTest, TheSlideRecordPacksItsFieldsWithoutGaps) {
    const PackageBytes record = MakeSlideRecord(3, L"Fade", 3000, 750, L"b", L"a", L"cap");
    // 4 + "Fade\0" + 4 + 4 + "b\0" + "a\0" + "cap\0": 16 bytes plus the texts' 8 characters.
    ASSERT_EQ(record.size(), 16u + 4 + 1 + 1 + 3);
    EXPECT_EQ(Text(record), std::string("\x03\0\0\0" "Fade\0" "\xB8\x0B\0\0" "\xEE\x02\0\0" "b\0" "a\0" "cap\0", 25));
}

TEST(SlideShowRecordsTest, TheLabelsAreTextsWithOneNull) {
    struct Case {
        PackageBytes label;
        std::string bytes;
    };
    const Case cases[] = {
        {MakeGlobalPropertiesLabel(), std::string("Global Properties\0", 18)},
        {MakeMusicLabel(L"Song.mp3"), std::string("Song.mp3.wma\0", 13)},
        {MakeAnnotationLabel(L"IMG_0042", 7, 0), std::string("IMG_0042_7_0.wma\0", 17)},
        {MakeAnnotationLabel(L"p", -1, 12), std::string("p_-1_12.wma\0", 12)},
        {MakeTextLabel(L"Audio"), std::string("Audio\0", 6)},
        {MakeTextLabel(L""), std::string("\0", 1)},
        // UTF-8 in place of the ANSI code page; a text ends at its first null.
        {MakeTextLabel(L"\u00DCberblendung \u2192"), "\xC3\x9C" "berblendung \xE2\x86\x92" + std::string(1, '\0')},
        {MakeTextLabel(std::wstring(L"cut\0here", 8)), std::string("cut\0", 4)},
        {MakeMusicLabel(std::wstring(L"a\0b", 3)), std::string("a.wma\0", 6)},
        {MakeAudioFlag(true), std::string("\1\0\0\0", 4)},
        {MakeAudioFlag(false), std::string(4, '\0')},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(c.label), c.bytes);
    EXPECT_EQ(Text(MakeSlideRecord(-1, std::wstring(L"x\0y", 3), -2, 0, L"", L"", L"")),
              std::string("\xFF\xFF\xFF\xFF" "x\0" "\xFE\xFF\xFF\xFF" "\0\0\0\0" "\0\0\0", 17));
}

}  // namespace
