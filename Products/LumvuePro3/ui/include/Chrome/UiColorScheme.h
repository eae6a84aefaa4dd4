// The process-wide colour table of the program's own drawing: four schemes side by side
// (0 light, 1 silver, 2 dark, 3 system colours) of 207 entries each. Every owner-drawn window
// asks the argument-less getters below while it paints and keeps no colour of its own.
// The table, the current scheme and the flags belong to the UI thread.
#pragma once

#include <ctime>
#include <functional>

#include "Foundation/BitmapHelpers.h"  // ReadableTextOn
#include "Win/WinTypes.h"

inline constexpr int kUiColorSchemeCount = 4;
inline constexpr int kUiColorEntryCount = 207;

// Windows system-colour numbers (the same numbers as wxSystemColour) that scheme 3 reads.
enum UiSystemColor : int {
    kSysScrollbar = 0,
    kSysBackground = 1,
    kSysActiveCaption = 2,
    kSysInactiveCaption = 3,
    kSysMenu = 4,
    kSysWindow = 5,
    kSysMenuText = 7,
    kSysWindowText = 8,
    kSysCaptionText = 9,
    kSysHighlight = 13,
    kSysHighlightText = 14,
    kSysBtnFace = 15,
    kSysBtnShadow = 16,
    kSysGrayText = 17,
    kSysBtnText = 18,
    kSysInactiveCaptionText = 19,
    kSysBtnHighlight = 20,
    kSys3dDarkShadow = 21,
    kSys3dLight = 22,
    kSysInfoText = 23,
    kSysInfoBk = 24,
    kSysHotLight = 26,
    kSysGradientActiveCaption = 27,
    kSysGradientInactiveCaption = 28,
};

// Where scheme 3 takes its colours: the toolkit's system settings in the program, a pinned
// table in tests. Without a provider every system colour reads as black.
using UiSystemColorProvider = std::function<COLORREF(int systemColor)>;
void SetUiSystemColorProvider(UiSystemColorProvider provider);
COLORREF GetUiSystemColor(int systemColor);

// What the first-of-April rule asks: the local time and whether Ctrl is held. The defaults are
// the local clock and "not held" (the window side registers the real key state).
void SetUiColorSchemeClock(std::function<std::tm()> clock);
void SetUiColorSchemeCtrlKey(std::function<bool()> ctrlHeld);
// Whether visual themes count as active (true on GTK, which always draws with a theme).
void SetUiVisualThemeProbe(std::function<bool()> probe);

// Makes `scheme` current when it is 0..3 (any other value keeps the current one), fills the
// table once, then hands entries 143 to 152 to the editor's colour record. Repaints nothing.
void SetUiColorScheme(int scheme);
int GetUiColorScheme();
// Fills the table once per run (the theme probe first).
void InitUiColorScheme();
// Fills every cell again, from the system colours of this moment for scheme 3.
void FillUiColorSchemeTable();
bool IsVisualThemeActive();
bool IsSystemColorScheme();
// The scheme of a fresh installation: 2.
int GetDefaultUiColorScheme();

// One entry of the current scheme, and one cell of any scheme (0 outside the table).
COLORREF GetUiColorEntry(int entry);
COLORREF GetUiColorCell(int scheme, int entry);

// The background a menu strip or tool bar asks for: 0, 1, 2 name `GetUiBarBack1Color` to
// `GetUiBarBack3Color`; any other choice gives none (-1).
COLORREF GetUiBarBackgroundChoice(int choice);

// Forgets the table, the scheme and the flags as at process start (for tests).
void ResetUiColorSchemeForTesting();

// The editor's shared colour record: five setters that count a change only when the colour
// differs, and six plain fields that `SetUiColorScheme` stores and counts itself. Users compare
// `changes` to notice a new scheme. Until the first scheme is set it holds the system's colours
// (B, C and D the face blended with the window text), the inactive tab colour 0.
class EditorColorRecord {
public:
    EditorColorRecord();
    static EditorColorRecord& Instance();

    // The colours by name: the five with brushes, then the plain fields by the scheme entry each
    // holds (0: 152, 1: 150 the text, 2: 151 the light text, 3: 149 the shadow, 4: 143, 5: 148).
    COLORREF FaceColor() const { return Color(1); }
    COLORREF ColorB() const { return Color(2); }
    COLORREF ColorC() const { return Color(3); }
    COLORREF ColorD() const { return Color(4); }
    COLORREF BackgroundColor() const { return Color(5); }
    COLORREF InactiveTabColor() const { return Plain(0); }
    COLORREF TextColor() const { return Plain(1); }
    COLORREF HotColor() const { return Plain(2); }
    COLORREF ShadowColor() const { return Plain(3); }
    COLORREF SecondFaceColor() const { return Plain(4); }
    COLORREF SecondTextColor() const { return Plain(5); }

    void SetColor1(COLORREF c) { Set(m_colors[0], c); }
    void SetColor2(COLORREF c) { Set(m_colors[1], c); }
    void SetColor3(COLORREF c) { Set(m_colors[2], c); }
    void SetColor4(COLORREF c) { Set(m_colors[3], c); }
    void SetColor5(COLORREF c) { Set(m_colors[4], c); }
    COLORREF Color(int n) const { return n >= 1 && n <= 5 ? m_colors[n - 1] : 0; }

    // Stores one plain field (0..5) and counts it.
    void StorePlain(int field, COLORREF c);
    COLORREF Plain(int field) const { return field >= 0 && field < 6 ? m_plain[field] : 0; }

    unsigned changes = 0;

private:
    void Set(COLORREF& slot, COLORREF c) {
        if (slot == c) return;
        slot = c;
        ++changes;
    }
    COLORREF m_colors[5] = {};
    COLORREF m_plain[6] = {};
};

// The colours edit and develop mode paint their pages, groups and group columns with, by what
// they are for: scheme entries 143 to 146 and 149 to 151 as the record holds them.
struct EditModeColorSet {
    COLORREF pageBack, panelBack, currentGroupBack, groupBack, border, text, hotText;
};
inline EditModeColorSet EditModeColors() {
    const EditorColorRecord& r = EditorColorRecord::Instance();
    return {r.FaceColor(), r.ColorB(), r.ColorC(), r.ColorD(), r.ShadowColor(), r.TextColor(), r.HotColor()};
}

// The named entries: X(entry, getter).
#define LUMVUE_UI_COLOR_GETTERS(X)                                                                         \
    X(0, GetUiBarBaseColor) X(1, GetUiBarTextColor) X(2, GetUiBarFaceColor)                                \
    X(3, GetUiCaptionInactiveTextColor) X(4, GetUiCaptionActiveTextColor)                                  \
    X(5, GetUiThumbViewBackColor) X(6, GetUiThumbnailBackColor) X(7, GetUiThumbnailTextColor)              \
    X(8, GetUiThumbnailFaceColor) X(10, GetUiThumbSelectedFocusColor) X(11, GetUiThumbSelectedColor)       \
    X(12, GetUiThumbSelectedFocusTextColor) X(13, GetUiThumbSelectedTextColor)                             \
    X(14, GetUiThumbSelectedAccentColor) X(15, GetUiThumbSecondaryTextColor) X(16, GetUiThumbMarkedColor)  \
    X(17, GetUiFileListFaceColor) X(18, GetUiFileListHotColor) X(19, GetUiDetailsBaseColor)                \
    X(20, GetUiDetailsBackColor)                                                                           \
    X(21, GetUiTreeBackColor) X(22, GetUiTreeLineColor) X(23, GetUiTreeTextColor)                          \
    X(24, GetUiTreeGrayTextColor) X(25, GetUiTreeHotTextColor) X(26, GetUiTreeSelectionColor)              \
    X(27, GetUiTreeSelectionLightColor) X(28, GetUiTreeSelectionNoFocusColor)                              \
    X(29, GetUiTreeSelectionNoFocusLightColor) X(30, GetUiTreeSelectorTopColor)                            \
    X(31, GetUiTreeSelectorBottomColor) X(32, GetUiTreeSecondaryTextColor)                                 \
    X(33, GetUiPreviewInfoBackColor) X(34, GetUiPreviewInfoFaceColor) X(35, GetUiPreviewInfoTextColor)     \
    X(36, GetUiCalendarTextColor) X(37, GetUiCalendarGrayTextColor) X(38, GetUiCalendarDimTextColor)       \
    X(39, GetUiCalendarTint1Color) X(40, GetUiCalendarTint2Color) X(41, GetUiCalendarTint3Color)           \
    X(42, GetUiCalendarSelectionColor) X(43, GetUiCalendarHighlightColor) X(44, GetUiCalendarShadeColor)   \
    X(45, GetUiCalendarDarkShadeColor) X(46, GetUiCalendarEventTextColor)                                  \
    X(47, GetUiCalendarEventHotTextColor)                                                                  \
    X(48, GetUiSearchBackColor) X(49, GetUiSearchButtonsBackColor) X(50, GetUiSearchTextColor)             \
    X(51, GetUiSearchHotTextColor) X(52, GetUiSearchFieldBackColor) X(53, GetUiSearchFieldTextColor)       \
    X(54, GetUiSearchSelectedTextColor) X(55, GetUiSearchSelectedColor) X(56, GetUiSearchPanelColor)       \
    X(57, GetUiSearchShade1Color) X(58, GetUiSearchShade2Color) X(59, GetUiSearchLabelColor)               \
    X(60, GetUiSearchLinkColor) X(61, GetUiSearchBorderColor) X(62, GetUiSearchFaceColor)                  \
    X(63, GetUiCaptionActiveTopColor) X(64, GetUiCaptionActiveBottomColor)                                 \
    X(65, GetUiCaptionActiveLabelColor) X(66, GetUiCaptionInactiveTopColor)                                \
    X(67, GetUiCaptionInactiveBottomColor) X(68, GetUiCaptionInactiveLabelColor)                           \
    X(69, GetUiBorderColor)                                                                                \
    X(70, GetUiListBackColor) X(71, GetUiListTextColor) X(72, GetUiListHotTextColor)                       \
    X(73, GetUiListSelectionColor) X(74, GetUiListGroupColor1) X(75, GetUiListGroupColor2)                 \
    X(76, GetUiListGroupColor3) X(77, GetUiListGroupColor4) X(78, GetUiListGroupColor5)                    \
    X(79, GetUiListGroupColor6)                                                                            \
    X(80, GetUiImageAreaBackColor) X(81, GetUiImageAreaAccentColor)                                        \
    X(82, GetUiHeaderTopColor) X(83, GetUiHeaderBottomColor) X(84, GetUiHeaderTextColor)                   \
    X(85, GetUiStyleFace1Color) X(86, GetUiStyleFace2Color) X(87, GetUiTaskPaneTextColor)                  \
    X(88, GetUiStyleLineColor) X(89, GetUiStyleLineLightColor) X(90, GetUiStyleShade1Color)                \
    X(91, GetUiStyleShade2Color) X(92, GetUiTaskPaneLabelColor)                                            \
    X(93, GetUiPropertyBackColor) X(94, GetUiPropertyLabelColor) X(95, GetUiPropertyTextColor)             \
    X(96, GetUiPropertyValueBackColor) X(97, GetUiPropertyInactiveColor)                                   \
    X(98, GetUiPropertyGroupBackColor) X(99, GetUiPropertyGroupTextColor)                                  \
    X(100, GetUiPropertyTabBackColor) X(101, GetUiPropertyTabBorderColor)                                  \
    X(102, GetUiPropertyTabInactiveColor) X(103, GetUiPropertyTabInactiveTextColor)                        \
    X(104, GetUiPropertyTabActiveTextColor) X(105, GetUiPropertyEditBackColor)                             \
    X(106, GetUiPropertyEditBorderColor) X(107, GetUiPropertyEditTextColor)                                \
    X(108, GetUiMenuBackColor) X(109, GetUiMenuTextColor) X(110, GetUiMenuHighlightColor)                  \
    X(111, GetUiMenuHighlightBorderColor)                                                                  \
    X(113, GetUiPaneTextColor) X(114, GetUiPaneDisabledTextColor) X(115, GetUiPaneBackColor)               \
    X(116, GetUiPaneGradientColor) X(117, GetUiPaneFillEndColor) X(118, GetUiPaneFillStartColor)           \
    X(119, GetUiPaneHotLightColor) X(120, GetUiPaneHotColor) X(121, GetUiPaneShadowColor)                  \
    X(122, GetUiPaneLineColor) X(124, GetUiBarBack1Color) X(125, GetUiBarBack2Color)                       \
    X(126, GetUiBarBack3Color) X(127, GetUiStyleBorderColor) X(128, GetUiStyleFillColor)                   \
    X(129, GetUiBasePaneTopColor) X(130, GetUiBasePaneBottomColor) X(131, GetUiBasePaneShade1Color)        \
    X(132, GetUiBasePaneShade2Color)                                                                       \
    X(133, GetUiInfoTipBack1Color) X(134, GetUiInfoTipBack2Color) X(135, GetUiInfoTipTextColor)            \
    X(136, GetUiImageViewBackColor) X(137, GetUiComboBackColor) X(138, GetUiComboTextColor)                \
    X(140, GetUiQuickSearchTextColor) X(141, GetUiToolBarTopColor) X(142, GetUiToolBarBottomColor)         \
    X(143, GetUiEditorColor1) X(144, GetUiEditorColor2) X(145, GetUiEditorColor3)                          \
    X(146, GetUiEditorColor4) X(147, GetUiEditorColor5) X(148, GetUiEditorColor6)                          \
    X(149, GetUiEditorColor7) X(150, GetUiEditorColor8) X(151, GetUiEditorColor9)                          \
    X(152, GetUiEditorColor10)                                                                             \
    X(153, GetUiHistogramTopColor) X(154, GetUiHistogramBottomColor) X(155, GetUiHistogramTextColor)       \
    X(156, GetUiHistogramSettingsBackColor) X(157, GetUiHistogramSettingsTextColor)                        \
    X(158, GetUiMagnifierColor1) X(159, GetUiMagnifierColor2) X(160, GetUiMagnifierColor3)                 \
    X(161, GetUiMagnifierSettingsBackColor) X(162, GetUiMagnifierSettingsTextColor)                        \
    X(163, GetUiSurveyTopColor) X(164, GetUiSurveyBottomColor) X(165, GetUiSurveyControlsBackColor)        \
    X(166, GetUiSurveyControlsTextColor)                                                                   \
    X(167, GetUiModeBarColor1) X(168, GetUiModeBarColor2) X(169, GetUiModeBarColor3)                       \
    X(170, GetUiModeBarColor4) X(171, GetUiModeBarColor5) X(172, GetUiModeBarColor6)                       \
    X(173, GetUiModeBarColor7) X(174, GetUiModeBarColor8) X(175, GetUiModeBarColor9)                       \
    X(176, GetUiModeBarColor10) X(177, GetUiModeBarColor11) X(178, GetUiModeBarColor12)                    \
    X(179, GetUiFilterCaptionColor) X(180, GetUiFilterCaptionTextColor)                                    \
    X(181, GetUiFilmstripBackColor) X(182, GetUiOnlineItemBackColor) X(183, GetUiOnlineThumbnailBackColor) \
    X(184, GetUiOnlineThumbnailTextColor) X(187, GetUiOnlineSelectedFocusColor)                            \
    X(188, GetUiOnlineSelectedColor) X(189, GetUiOnlineSelectedFocusTextColor)                             \
    X(190, GetUiOnlineSelectedTextColor) X(191, GetUiOnlineSelectedAccentFocusColor)                       \
    X(192, GetUiOnlineSelectedAccentColor) X(193, GetUiOnlineSecondaryTextColor)                           \
    X(197, GetUiOnlineDetailsBaseColor) X(198, GetUiOnlineListTextColor) X(199, GetUiOnlineDetailsBackColor) \
    X(200, GetUiOnlineDetailsLightColor)                                                                   \
    X(201, GetUiCategoryItemBackColor) X(202, GetUiUploadComboColor) X(203, GetUiTransferStatusBackColor)  \
    X(204, GetUiTitleColor1) X(205, GetUiTitleColor2) X(206, GetUiTransferStatusPanelColor)

#define LUMVUE_DECLARE_UI_COLOR_GETTER(entry, name) COLORREF name();
LUMVUE_UI_COLOR_GETTERS(LUMVUE_DECLARE_UI_COLOR_GETTER)
#undef LUMVUE_DECLARE_UI_COLOR_GETTER

// Colours that no scheme changes (the path bar and two fixed reds). 5 and 6 are the system's
// window colour at each call.
COLORREF GetUiPathBarColor1();
COLORREF GetUiPathBarColor2();
COLORREF GetUiPathBarColor3();
COLORREF GetUiPathBarColor4();
COLORREF GetUiPathBarColor5();
COLORREF GetUiPathBarColor6();
COLORREF GetUiPathBarColor7();
COLORREF GetUiPathBarColor8();
COLORREF GetUiPathBarColor9();
COLORREF GetUiPathBarColor10();
COLORREF GetUiPathBarColor11();
COLORREF GetUiPathBarColor12();
COLORREF GetUiPathBarColor13();
COLORREF GetUiPathBarColor14();
COLORREF GetUiPathBarColor15();
COLORREF GetUiFixedRedColor1();
COLORREF GetUiFixedRedColor2();
