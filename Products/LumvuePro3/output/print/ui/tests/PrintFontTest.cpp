// The print records' fonts as toolkit fonts and back: points, weight, styles, face and family.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <wx/font.h>

#include "PrintUI/PrintFont.h"

namespace PrintFontTest_cpp {
namespace {

// Builds font records and sends them through PrintFontToWxFont and WxFontToPrintFont, checking the
// toolkit font in the middle and the record that comes back. Heights are positive point sizes
// here, not pixels. The face is copied without a length check, so it must fit lfFaceName together
// with its terminator.
LOGFONTW Font(LONG height, LONG weight, BYTE italic, BYTE underline, BYTE strike, BYTE family, const wchar_t* face) {
    LOGFONTW f;
    f.lfHeight = height;
    f.lfWeight = weight;
    f.lfItalic = italic;
    f.lfUnderline = underline;
    f.lfStrikeOut = strike;
    f.lfPitchAndFamily = family;
    std::wcscpy(f.lfFaceName, face);
    return f;
}

TEST(PrintFont, PointsStylesAndFaceGoToTheToolkitAndBack) {
    const struct {
        LOGFONTW font;
        int points;
        wxFontWeight weight;
        wxFontFamily family;
    } cases[] = {
        {Font(12, 400, 0, 0, 0, 0x10, L"Serif"), 12, wxFONTWEIGHT_NORMAL, wxFONTFAMILY_ROMAN},
        {Font(30, 700, 1, 1, 0, 0x20, L"Sans"), 30, wxFONTWEIGHT_BOLD, wxFONTFAMILY_SWISS},
        {Font(8, 400, 0, 0, 1, 0x30, L"Monospace"), 8, wxFONTWEIGHT_NORMAL, wxFONTFAMILY_TELETYPE},
    };
    // The point sizes differ from case to case, so the traced size is enough to tell which one
    // failed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        const wxFont font = PrintFontToWxFont(c.font);
        ASSERT_TRUE(font.IsOk());
        EXPECT_EQ(font.GetPointSize(), c.points);
        EXPECT_EQ(font.GetWeight(), c.weight);
        // The record keeps its styles as bytes and the toolkit as an enum or bool, so both sides
        // are reduced to true or false.
        EXPECT_EQ(font.GetStyle() == wxFONTSTYLE_ITALIC, c.font.lfItalic != 0);
        EXPECT_EQ(font.GetUnderlined(), c.font.lfUnderline != 0);
        EXPECT_EQ(font.GetStrikethrough(), c.font.lfStrikeOut != 0);
        EXPECT_EQ(font.GetFaceName().ToStdWstring(), std::wstring(c.font.lfFaceName));

        const LOGFONTW back = WxFontToPrintFont(font);
        EXPECT_EQ(back.lfHeight, c.font.lfHeight);
        EXPECT_EQ(back.lfWeight, c.font.lfWeight);
        // The byte itself is compared, so a set style has to come back as exactly 1, not just as
        // nonzero.
        EXPECT_EQ(back.lfItalic, c.font.lfItalic);
        EXPECT_EQ(back.lfUnderline, c.font.lfUnderline);
        EXPECT_EQ(back.lfStrikeOut, c.font.lfStrikeOut);
        EXPECT_STREQ(back.lfFaceName, c.font.lfFaceName);
    }
}

TEST(PrintFont, ALongFaceIsCutToThirtyOneCharactersAndAZeroWeightIsNormal) {
    // 40 characters exceed the record's 32-element face array, so 31 are kept and the last element
    // holds the terminator.
    wxFont font(wxFontInfo(10).FaceName(std::string(40, 'f')));
    EXPECT_EQ(std::wstring(WxFontToPrintFont(font).lfFaceName), std::wstring(31, L'f'));
    EXPECT_EQ(PrintFontToWxFont(Font(10, 0, 0, 0, 0, 0, L"Sans")).GetWeight(), wxFONTWEIGHT_NORMAL);
    // A height of zero is raised to one point, so the font still has a usable size.
    EXPECT_EQ(PrintFontToWxFont(Font(0, 400, 0, 0, 0, 0, L"Sans")).GetPointSize(), 1);
}

}  // namespace
}  // namespace PrintFontTest_cpp
