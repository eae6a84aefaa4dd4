// The dark look's palette and font rules.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "GlimvexFramework/SchemeRules.h"

namespace SchemeRulesTest_cpp {
namespace {

using namespace glimvex;

// Checks the font height, the font face and sample palette colours of the dark look. A height
// keeps its sign and loses one when its size is above twelve, as -13 gives -12; otherwise the size
// becomes eleven, so -1 gives -11 and 0 gives 11.
TEST(SchemeRules, FontHeightIsOneLessAboveTwelveElseEleven) {
    const struct {
        int menu, scheme;
    } rows[] = {{-12, -11}, {-13, -12}, {15, 14}, {0, 11}, {12, 11}, {-1, -11}, {13, 12}, {-40, -39}};
    for (const auto& row : rows) EXPECT_EQ(SchemeFontHeight(row.menu), row.scheme) << row.menu;
}

// Cantarell stands for the menu's own face. It is in none of the installed sets, which shows that
// the last choice is returned without needing to be found.
TEST(SchemeRules, FaceIsSegoeThenTahomaThenTheMenusOwn) {
    const struct {
        std::set<std::wstring> installed;
        const wchar_t* face;
    } rows[] = {
        {{L"Segoe UI", L"Tahoma", L"DejaVu Sans"}, L"Segoe UI"},
        {{L"Tahoma", L"DejaVu Sans"}, L"Tahoma"},
        {{L"DejaVu Sans"}, L"Cantarell"},
        {{}, L"Cantarell"},
    };
    for (const auto& row : rows) {
        const auto exists = [&](const std::wstring& name) { return row.installed.count(name) != 0; };
        EXPECT_EQ(SchemeFontFace(L"Cantarell", exists), row.face);
    }
    // With no way to ask what is installed, the menu's own face is used.
    EXPECT_EQ(SchemeFontFace(L"Cantarell", nullptr), L"Cantarell");
}

TEST(SchemeRules, PaletteEntriesAtTheEndsAndInBetween) {
    EXPECT_EQ(SchemePaletteColor(SchemeColor::ViewerBack), RGB(28, 28, 28));
    EXPECT_EQ(SchemePaletteColor(SchemeColor::MenuHotTop), RGB(104, 168, 193));
    EXPECT_EQ(SchemePaletteColor(SchemeColor::MenuOpenLine), RGB(219, 233, 255));
    EXPECT_EQ(SchemePaletteColor(SchemeColor::MenuDisabledText), RGB(122, 122, 122));
    EXPECT_EQ(SchemePaletteColor(SchemeColor::ToolBarTop), RGB(66, 66, 66));
    EXPECT_EQ(SchemePaletteColor(SchemeColor::StatusBack), RGB(46, 46, 46));
    EXPECT_EQ(SchemePaletteColor(SchemeColor::StatusSeparatorDark), RGB(208, 208, 208));
    EXPECT_EQ(SchemePaletteColor(SchemeColor::StatusGrip), RGB(128, 128, 128));
    // Ties the last entry to the count, so a colour added after it without updating this check
    // fails here.
    EXPECT_EQ(int(SchemeColor::StatusGrip), kSchemeColorCount - 1);
}

}  // namespace
}  // namespace SchemeRulesTest_cpp
