/*
 * Checks the colour table behind the interface schemes against a pinned system palette.
 * SetUiColorScheme picks one of the schemes 0 to 3 and fills the table when needed, and the
 * getters then read the column of the current scheme. Scheme 3 takes most of its colours from the
 * system, so the fixture supplies them through a provider, along with a replaceable clock and Ctrl
 * key. Table, current scheme and the shared editor record outlive a single test, which is why the
 * fixture resets the scheme before and after each one and the record is checked by differences.
 */
#include "Chrome/UiColorScheme.h"

#include <gtest/gtest.h>

#include <map>

#include "Foundation/BitmapHelpers.h"

namespace UiColorSchemeTest_cpp {
namespace {
namespace {

// A pinned system palette: every colour differs, so a wrong role shows.
std::map<int, COLORREF> Pinned() {
    // The near-black text colours 1 to 4 can be told from each other and from the 0 of a cell that
    // was never filled.
    return {{kSysWindow, 0xfafafa},        {kSysWindowText, 0x101010},     {kSysBtnText, 0x202020},
            {kSysBtnFace, 0xd4d0c8},       {kSys3dLight, 0xe8e8e8},        {kSysBtnShadow, 0x808080},
            {kSysHighlight, 0xc56a31},     {kSysHotLight, 0xcc6600},       {kSysGrayText, 0x6d6d6d},
            {kSysActiveCaption, 0xd1b499}, {kSysGradientActiveCaption, 0xead1b9},
            {kSysInactiveCaption, 0xdbcdbf}, {kSysGradientInactiveCaption, 0xf2e4d7},
            {kSysCaptionText, 0x000001},   {kSysInactiveCaptionText, 0x000002},
            {kSysMenu, 0xf0f0f0},          {kSysMenuText, 0x000003},       {kSysInfoBk, 0xe1ffff},
            {kSysInfoText, 0x000004}};
}

class UiColorSchemeTest : public testing::Test {
protected:
    void SetUp() override {
        // Scheme and table are global to the process, so what an earlier test left behind has to
        // go first.
        ResetUiColorSchemeForTesting();
        system_ = Pinned();
        // The palette is read at each call, so a test can change system_ later and see who asks
        // again. A role missing from the map gives 0, and the count test keeps the lookup from
        // adding it.
        SetUiSystemColorProvider([this](int n) { return system_.count(n) ? system_[n] : 0; });
        SetUiColorSchemeCtrlKey(nullptr);
        SetUiColorSchemeClock(nullptr);
    }
    void TearDown() override {
        // The provider holds a pointer to this fixture and must be removed before the fixture is
        // destroyed.
        SetUiSystemColorProvider(nullptr);
        SetUiColorSchemeCtrlKey(nullptr);
        SetUiColorSchemeClock(nullptr);
        ResetUiColorSchemeForTesting();
    }
    COLORREF Sys(int n) { return system_[n]; }
    std::map<int, COLORREF> system_;
};

TEST_F(UiColorSchemeTest, EveryGetterIsBlackBeforeTheFirstFill) {
// The getter list calls this macro once for each getter, so a getter added to the list is covered
// without a change here; the name is printed on failure.
#define LUMVUE_CHECK_BLACK(entry, name) EXPECT_EQ(name(), 0u) << #name;
    LUMVUE_UI_COLOR_GETTERS(LUMVUE_CHECK_BLACK)
#undef LUMVUE_CHECK_BLACK
    EXPECT_EQ(GetUiColorScheme(), 2);
}

TEST_F(UiColorSchemeTest, TellingRowsInAllFourSchemes) {
    // Expected blends use the same function as the table, so these rows check which colours are
    // mixed and at what weight, not the blending arithmetic.
    auto mix = BlendColors;
    // One table entry with its getter and the colour expected in each of the four schemes.
    struct Row {
        int entry;
        COLORREF (*getter)();
        COLORREF s0, s1, s2, s3;
    };
    // Some blends follow another entry of the same scheme: entry 18 mixes 0x55adff with 0xffffff
    // in scheme 0 and with 0xc0c0c0 in scheme 1, the values entry 5 has there.
    const Row rows[] = {
        {0, GetUiBarBaseColor, 0xc0c0c0, 0x9f9f9f, 0x808080, Sys(kSysWindow)},
        {1, GetUiBarTextColor, 0x000000, 0x000000, 0xd0d0d0, Sys(kSysWindowText)},
        {5, GetUiThumbViewBackColor, 0xffffff, 0xc0c0c0, 0x1d1d1d, Sys(kSysWindow)},
        {6, GetUiThumbnailBackColor, 0xf0f0f0, 0xb0b0b0, 0x5a5a5a, Sys(kSys3dLight)},
        {7, GetUiThumbnailTextColor, 0x404040, 0x000000, 0xffffff, Sys(kSysBtnText)},
        {10, GetUiThumbSelectedFocusColor, 0xc2eeff, 0xffffff, 0xe0e0e0, mix(Sys(kSysHighlight), Sys(kSysWindow), 0.3)},
        {11, GetUiThumbSelectedColor, 0xe0e0e0, 0xf0f0f0, 0x808080, mix(Sys(kSysWindow), Sys(kSysWindowText), 0.8)},
        {18, GetUiFileListHotColor, mix(0x55adff, 0xffffff, 0.2), mix(0x55adff, 0xc0c0c0, 0.2), 0x7e6931,
         mix(Sys(kSysWindow), Sys(kSysHotLight), 0.9)},
        {21, GetUiTreeBackColor, 0xffffff, 0xe0e0e0, 0x1c1c1c, Sys(kSysWindow)},
        {25, GetUiTreeHotTextColor, 0x3078c0, 0x3078c0, 0xf6cf6d, Sys(kSysHotLight)},
        {27, GetUiTreeSelectionLightColor, mix(0xc2eeff, 0xffffff, 0.7), mix(0xc2eeff, 0xe0e0e0, 0.7), 0x7e6931,
         mix(mix(Sys(kSysHighlight), Sys(kSysWindow), 0.3), Sys(kSysWindow), 0.7)},
        {63, GetUiCaptionActiveTopColor, 0xc2eeff, 0xc2eeff, 0xc1a868,
         mix(Sys(kSysActiveCaption), Sys(kSysGradientActiveCaption), 0.3)},
        {67, GetUiCaptionInactiveBottomColor, 0xc0c0c0, 0xe0e0e0, 0x363636,
         mix(Sys(kSysInactiveCaption), Sys(kSysGradientInactiveCaption), 0.7)},
        {68, GetUiCaptionInactiveLabelColor, 0x000000, 0x000000, 0xffffff, Sys(kSysInactiveCaptionText)},
        {69, GetUiBorderColor, 0x9f9f9f, 0x9f9f9f, 0x363636, Sys(kSysBtnShadow)},
        {93, GetUiPropertyBackColor, 0xe0e0e0, 0xd0d0d0, 0x1d1d1d, Sys(kSysBtnFace)},
        {108, GetUiMenuBackColor, 0xffffff, 0xe0e0e0, 0x2d2d2d, Sys(kSysMenu)},
        {109, GetUiMenuTextColor, 0x000000, 0x000000, 0x363636, Sys(kSysMenuText)},
        {110, GetUiMenuHighlightColor, 0xc2eeff, 0xc2eeff, 0xc1a868, mix(Sys(kSysHotLight), Sys(kSysWindow), 0.25)},
        {113, GetUiPaneTextColor, 0x000000, 0x000000, 0xffffff, Sys(kSysBtnText)},
        {115, GetUiPaneBackColor, 0xe0e0e0, 0xd0d0d0, 0x424242, mix(Sys(kSysBtnFace), Sys(kSys3dLight), 0.5)},
        {116, GetUiPaneGradientColor, 0xf0f0f0, 0xe0e0e0, 0x212121, mix(Sys(kSysBtnFace), Sys(kSysBtnShadow), 0.5)},
        {120, GetUiPaneHotColor, 0x55adff, 0x55adff, 0x7e6931, mix(Sys(kSysHotLight), Sys(kSysWindow), 0.3)},
        {125, GetUiBarBack2Color, 0xe6e6e6, 0xd8d8d8, 0x363636, mix(Sys(kSysBtnFace), Sys(kSys3dLight), 0.5)},
        {136, GetUiImageViewBackColor, 0xffffff, 0xc0c0c0, 0x1c1c1c, Sys(kSysWindow)},
        {142, GetUiToolBarBottomColor, 0xf0f0f0, 0xe0e0e0, 0xacacac, mix(Sys(kSysBtnFace), Sys(kSysBtnShadow), 0.5)},
        {77, GetUiListGroupColor4, mix(0, 0x800000, 0.3), mix(0, 0x800000, 0.3), mix(0xffffff, 0x800000, 0.3),
         mix(0, 0x800000, 0.3)},
        {78, GetUiListGroupColor5, mix(0xd8e9ec, 0x800000, 0.3), mix(0xd8e9ec, 0x800000, 0.3), 0xf3cf6f,
         mix(0xd8e9ec, 0x800000, 0.3)},
        {171, GetUiModeBarColor5, 0x424242, 0x424242, 0x424242, 0x424242},
        {202, GetUiUploadComboColor, 0x00d8ff, 0x00d8ff, 0x00d8ff, 0x00d8ff},
        // The filmstrip follows the thumbnail view's background, except in the dark scheme.
        {181, GetUiFilmstripBackColor, 0xffffff, 0xc0c0c0, 0x252525, Sys(kSysWindow)},
        {187, GetUiOnlineSelectedFocusColor, 0xc2eeff, 0xffffff, 0xe0e0e0,
         mix(Sys(kSysHighlight), Sys(kSysWindow), 0.3)},
    };
    // There is no reset between schemes, so each switch must also replace what the previous scheme
    // showed.
    for (int scheme = 0; scheme < 4; ++scheme) {
        SetUiColorScheme(scheme);
        for (const Row& row : rows) {
            const COLORREF want[] = {row.s0, row.s1, row.s2, row.s3};
            EXPECT_EQ(row.getter(), want[scheme]) << "entry " << row.entry << " scheme " << scheme;
            // Reading by number as well as by name proves that the getter is bound to the intended
            // entry.
            EXPECT_EQ(GetUiColorEntry(row.entry), want[scheme]);
        }
        EXPECT_EQ(GetUiColorEntry(123), 0u) << "never filled";
        EXPECT_EQ(IsSystemColorScheme(), scheme == 3);
    }
}

TEST_F(UiColorSchemeTest, OutOfRangeSchemesKeepTheCurrentOneButFill) {
    // After a reset a bad number leaves scheme 2 in force but still fills the table, so the tree
    // background is 0x1c1c1c and not 0. After scheme 0 was chosen, the same number leaves 0 in
    // force.
    for (int bad : {7, -1}) {
        ResetUiColorSchemeForTesting();
        SetUiColorScheme(bad);
        EXPECT_EQ(GetUiColorScheme(), 2);
        EXPECT_EQ(GetUiTreeBackColor(), 0x1c1c1cu);
        SetUiColorScheme(0);
        SetUiColorScheme(bad);
        EXPECT_EQ(GetUiColorScheme(), 0);
        EXPECT_EQ(GetUiTreeBackColor(), 0xffffffu);
    }
    EXPECT_EQ(GetDefaultUiColorScheme(), 2);
}

TEST_F(UiColorSchemeTest, SystemSchemeKeepsTheColoursOfTheFirstFill) {
    SetUiColorScheme(3);
    EXPECT_EQ(GetUiTreeBackColor(), 0xfafafau);
    // Changed after the first fill. Neither switching away and back nor another init may pick up
    // the new value.
    system_[kSysWindow] = 0x123456;
    SetUiColorScheme(0);
    SetUiColorScheme(3);
    InitUiColorScheme();
    EXPECT_EQ(GetUiTreeBackColor(), 0xfafafau);
    // A direct refill (the catalog's colour reset) takes the colours of now.
    FillUiColorSchemeTable();
    EXPECT_EQ(GetUiTreeBackColor(), 0x123456u);
    EXPECT_TRUE(IsVisualThemeActive());
}

TEST_F(UiColorSchemeTest, EditorRecordStartsWithTheSystemColours) {
    const COLORREF face = 0x00C0D0E0, text = 0x00102030;
    // The record reads the system colours in its constructor, so they must be set before it is
    // created. The background role is not in the pinned palette and would otherwise read as 0.
    system_[kSysBtnFace] = face, system_[kSysWindowText] = text;
    system_[kSysBtnShadow] = 0x00808080, system_[kSysHotLight] = 0x00FF0000, system_[kSysBackground] = 0x00336699;
    const EditorColorRecord record;
    // The initial colours do not count as changes.
    EXPECT_EQ(record.changes, 0u);
    EXPECT_EQ(record.FaceColor(), face);
    EXPECT_EQ(record.ColorB(), BlendColors(face, text, 0.4));
    EXPECT_EQ(record.ColorC(), BlendColors(face, text, 0.7));
    EXPECT_EQ(record.ColorD(), BlendColors(face, text, 0.3));
    // This slot has no system colour behind it and stays 0 until a scheme stores one.
    EXPECT_EQ(record.InactiveTabColor(), 0u);
    EXPECT_EQ(record.ShadowColor(), 0x00808080u);
    EXPECT_EQ(record.TextColor(), text);
    EXPECT_EQ(record.HotColor(), 0x00FF0000u);
    EXPECT_EQ(record.SecondFaceColor(), face);
    EXPECT_EQ(record.BackgroundColor(), 0x00336699u);
    EXPECT_EQ(record.SecondTextColor(), text);
}

TEST_F(UiColorSchemeTest, EditorRecordGetsItsStoresAndCountsChanges) {
    // The instance is shared by the whole process and its counter keeps growing, so the checks
    // below compare with a value taken just before.
    EditorColorRecord& record = EditorColorRecord::Instance();
    SetUiColorScheme(0);
    auto e = [](int n) { return GetUiColorCell(0, n); };
    EXPECT_EQ(record.Color(1), e(143));
    EXPECT_EQ(record.Color(2), e(144));
    EXPECT_EQ(record.Color(3), e(145));
    EXPECT_EQ(record.Color(4), e(146));
    EXPECT_EQ(record.Color(5), e(147));
    // Position i holds the table entry that feeds Plain(i). The order is not ascending, and entry
    // 143 feeds both Plain(4) and Color(1).
    const int plain[] = {152, 150, 151, 149, 143, 148};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(record.Plain(i), e(plain[i])) << i;

    // Six plain stores always; a setter counts only when its colour changes.
    unsigned before = record.changes;
    // The same scheme again: the six plain stores count although nothing differs, while the five
    // setters add nothing.
    SetUiColorScheme(0);
    EXPECT_EQ(record.changes, before + 6);
    before = record.changes;
    SetUiColorScheme(2);  // 143, 144, 145 and 146 differ; 147 is the same in every scheme
    EXPECT_EQ(record.changes, before + 6 + 4);
}

TEST_F(UiColorSchemeTest, FirstOfAprilBeforeNoonWithCtrlPaintsAtRandom) {
    struct Case {
        int month, day, hour, minute;
        bool ctrl, random;
    };
    // Months count from 0, so 3 is April and 2 with day 31 is the day before. The pairs around
    // noon show that 11:59 still qualifies and 12:00 does not; midnight does.
    const Case cases[] = {
        {3, 1, 11, 59, true, true},  {3, 1, 12, 0, true, false}, {2, 31, 11, 59, true, false},
        {3, 1, 11, 59, false, false}, {3, 1, 0, 0, true, true},
    };
    for (const Case& c : cases) {
        // A filled table is not filled again by a switch, so without this reset only the first
        // case would consult the clock and the key.
        ResetUiColorSchemeForTesting();
        // The case is captured by value, so the clock stays valid whatever happens to the loop
        // variable.
        SetUiColorSchemeClock([c] {
            std::tm t{};
            t.tm_year = 126;
            t.tm_mon = c.month;
            t.tm_mday = c.day;
            t.tm_hour = c.hour;
            t.tm_min = c.minute;
            return t;
        });
        SetUiColorSchemeCtrlKey([c] { return c.ctrl; });
        SetUiColorScheme(0);
        // Two cells from different schemes must both have their regular colour, which makes a
        // chance match after a random fill very unlikely.
        const bool tree = GetUiTreeBackColor() == 0xffffff && GetUiColorCell(2, 21) == 0x1c1c1c;
        EXPECT_EQ(!tree, c.random) << c.month << "/" << c.day << " " << c.hour << ":" << c.minute;
        if (c.random) {
            // A regular fill leaves entry 123 at 0, so a colour here shows that the random fill
            // goes over the whole table.
            EXPECT_NE(GetUiColorCell(1, 123), 0u) << "every cell, the unused one too";
        }
    }
}

}  // namespace
}  // namespace
}  // namespace UiColorSchemeTest_cpp
