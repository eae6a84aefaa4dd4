/*
 * Writes colours, an integer, fonts and a whole section to an ini file, then checks both the
 * stored text and the values read back. Read gets the raw text straight from the profile API, so
 * the text format is tested apart from the readers under test. Damaged or partial values are
 * planted with WritePrivateProfileStringW, past the writers. Each test has its own ScratchFolder,
 * so no keys carry over between tests.
 */
#include "Foundation/IniSettings.h"

#include <gtest/gtest.h>

#include "Foundation/Table.h"
#include "Foundation/TextHelpers.h"
#include "ScratchFolder.h"
#include "Win/IniFile.h"

namespace IniSettingsTest_cpp {
namespace {
namespace {

// Looks only in section S. A missing key gives an empty string, and text beyond 255 characters is
// cut to fit the buffer.
std::wstring Read(const wchar_t* key, const std::wstring& ini) {
    wchar_t buffer[256];
    GetPrivateProfileStringW(L"S", key, L"", buffer, 256, ini.c_str());
    return buffer;
}

TEST(IniSettings, ColoursAndIntegers) {
    ScratchFolder dir;
    std::wstring ini = (dir.path() / "a.ini").wstring();
    EXPECT_TRUE(WriteIniColor(L"S", L"c", 0x00112233, ini.c_str()));
    // A COLORREF holds red in its low byte, so 0x00112233 is stored as red 0x33 = 51, green 0x22 =
    // 34, blue 0x11 = 17.
    EXPECT_EQ(Read(L"c", ini), L"051 034 017");
    EXPECT_EQ(ReadIniColor(L"S", L"c", 0, ini.c_str()), 0x00112233u);
    struct Case {
        const wchar_t* text;
        COLORREF expected;
    };
    // Absent parts count as 0 and each part keeps its low byte: 300 becomes 300 - 256 = 44. Text
    // without a number gives 0, not the default, because the key exists.
    const Case cases[] = {{L"255 128", 0x000080FF}, {L"300 0 0", 44}, {L"7", 7}, {L"x", 0}};
    for (const auto& c : cases) {
        WritePrivateProfileStringW(L"S", L"t", c.text, ini.c_str());
        EXPECT_EQ(ReadIniColor(L"S", L"t", 0xABCDEF, ini.c_str()), c.expected) << c.text;
    }
    EXPECT_EQ(ReadIniColor(L"S", L"missing", 0xABCDEF, ini.c_str()), 0xABCDEFu);
    WriteIniInt(L"S", L"i", -42, ini.c_str());
    EXPECT_EQ(Read(L"i", ini), L"-42");
}

TEST(IniSettings, Fonts) {
    ScratchFolder dir;
    std::wstring ini = (dir.path() / "f.ini").wstring();
    LOGFONTW font;
    font.lfHeight = 12;
    font.lfWeight = 700;
    font.lfItalic = 1;
    std::wcscpy(font.lfFaceName, L"Arial");
    WriteIniFont(L"S", L"font", font, ini.c_str());
    EXPECT_EQ(Read(L"font", ini), L"12:700:1:Arial");

    LOGFONTW def;
    def.lfHeight = 9;
    def.lfQuality = 5;
    std::wcscpy(def.lfFaceName, L"Default");
    LOGFONTW out;
    ReadIniFont(&out, L"S", L"font", def, ini.c_str());
    EXPECT_EQ(out.lfHeight, 12);
    EXPECT_EQ(out.lfWeight, 700);
    EXPECT_EQ(out.lfItalic, 1);
    // The stored text has no quality field, so this value can only come from def.
    EXPECT_EQ(out.lfQuality, 5);
    EXPECT_STREQ(out.lfFaceName, L"Arial");

    // Only the height is present here; the face name has to come from def and not from the earlier
    // contents of out.
    WritePrivateProfileStringW(L"S", L"partial", L"20", ini.c_str());
    ReadIniFont(&out, L"S", L"partial", def, ini.c_str());
    EXPECT_EQ(out.lfHeight, 20);
    EXPECT_STREQ(out.lfFaceName, L"Default");
}

TEST(IniSettings, Sections) {
    ScratchFolder dir;
    std::wstring ini = (dir.path() / "s.ini").wstring();
    StringTable lines;
    lines.m_owner = 1;
    lines.Add(DuplicateString(L"a=1"));
    lines.Add(DuplicateString(L"b=two"));
    EXPECT_TRUE(WriteIniSection(L"List", lines, ini.c_str()));
    StringTable back;
    EXPECT_EQ(ReadIniSection(L"List", back, ini.c_str()), 1);
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_STREQ(back.GetAt(1), L"b=two");
    // back still holds two lines from the read above; a missing section must return 0 and also
    // empty the table.
    EXPECT_EQ(ReadIniSection(L"None", back, ini.c_str()), 0);
    EXPECT_EQ(back.GetCount(), 0);
}

}  // namespace
}  // namespace
}  // namespace IniSettingsTest_cpp
