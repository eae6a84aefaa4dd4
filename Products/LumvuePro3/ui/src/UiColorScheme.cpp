/*
 * Keeps a table of interface colours with one row per scheme and answers colour queries from the
 * row of the current scheme. FillUiColorSchemeTable computes all rows in one go: rows 0 to 2 are
 * fixed colours, while row 3 is mostly derived from colours asked of an installable provider.
 * InitUiColorScheme runs that fill once, on the first SetUiColorScheme or IsVisualThemeActive, and
 * the table getters read zeros until a fill has run. The provider and the other hooks therefore
 * belong before the first of these calls. Selecting a scheme only moves an index and copies ten
 * entries into the shared EditorColorRecord.
 */
#include "Chrome/UiColorScheme.h"

#include <algorithm>
#include <cmath>

#include "Foundation/BitmapHelpers.h"
#include "Win/CrtRandom.h"

namespace {

// Indexed [scheme][entry]. Static storage starts at zero, so a cell reads as black before the
// first fill, and entry 123 keeps that value through a regular fill because nothing assigns it.
COLORREF g_table[kUiColorSchemeCount][kUiColorEntryCount];
// The row the getters read. SetUiColorScheme refuses values outside the table, which is what lets
// the getters index without a check. The starting 2 is repeated in GetDefaultUiColorScheme and
// ResetUiColorSchemeForTesting, and the three have to agree.
int g_scheme = 2;
bool g_initialised = false;
// The theme probe's answer, taken once by InitUiColorScheme and false before that. Read it through
// IsVisualThemeActive, which initialises first.
bool g_themeActive = false;

// The hooks live in function-local statics, built on first use, so a setter may run during the
// static initialisation of another source file without depending on the order.
UiSystemColorProvider& Provider() {
    static UiSystemColorProvider provider;
    return provider;
}
// Calling an empty std::function throws std::bad_function_call, so the caller tests the hook first
// and falls back to LocalNow.
std::function<std::tm()>& Clock() {
    static std::function<std::tm()> clock;
    return clock;
}
std::function<bool()>& CtrlKey() {
    static std::function<bool()> held;
    return held;
}
std::function<bool()>& ThemeProbe() {
    static std::function<bool()> probe;
    return probe;
}

// localtime_r fills the caller's struct rather than a buffer shared by the process, so the result
// can be returned by value without another call overwriting it.
std::tm LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

COLORREF Mix(COLORREF a, COLORREF b, double weight) { return BlendColors(a, b, weight); }

// Held Ctrl before noon on the first of April paints every cell at random (the generator is
// the C runtime's, unseeded here).
void FirstOfApril() {
    // Without a key hook the key counts as not held and the table stays regular. The key is asked
    // before the clock, so the clock hook is not called at all while the key is up.
    const bool held = CtrlKey() ? CtrlKey()() : false;
    if (!held) return;
    const std::tm now = Clock() ? Clock()() : LocalNow();
    // tm_mon counts from 0, so 3 is April, while tm_mday counts from 1. 11:59 still passes and
    // 12:00 does not.
    if (now.tm_mon != 3 || now.tm_mday != 1 || now.tm_hour >= 12) return;
    for (auto& scheme : g_table)
        for (COLORREF& cell : scheme) {
            // The declarators are evaluated one after another, so the draws go to r, g and b in a
            // fixed sequence; within a single expression their order would be unspecified. The
            // remainder by 256 keeps each draw within a byte, so the cell's top byte stays zero.
            const int r = win::CrtRand() % 256, g = win::CrtRand() % 256, b = win::CrtRand() % 256;
            cell = COLORREF(r << 16 | g << 8 | b);
        }
}

// Copies entries 143 to 152 of the current row into the eleven fields of the editor's record. The
// record holds copies, so this has to run again after each change of the scheme or of the table,
// or the editor keeps the previous colours.
void HandToEditor() {
    EditorColorRecord& record = EditorColorRecord::Instance();
    const COLORREF* e = g_table[g_scheme];
    record.SetColor1(e[143]);
    record.SetColor2(e[144]);
    record.StorePlain(0, e[152]);
    record.SetColor3(e[145]);
    record.SetColor4(e[146]);
    record.StorePlain(1, e[150]);
    record.StorePlain(2, e[151]);
    record.StorePlain(3, e[149]);
    // Entry 143 feeds two fields, this one and SetColor1, so a change to it moves both.
    record.StorePlain(4, e[143]);
    record.SetColor5(e[147]);
    record.StorePlain(5, e[148]);
}

}  // namespace

// Installing a provider recomputes nothing: row 3 keeps its old colours until
// FillUiColorSchemeTable runs again. GetUiPathBarColor5 and GetUiPathBarColor6 ask the provider on
// each call and follow at once.
void SetUiSystemColorProvider(UiSystemColorProvider provider) { Provider() = std::move(provider); }

// The mask clears the top byte, so a provider result of 0xff123456 comes back as 0x123456. With no
// provider the answer is 0 for any index, which is also the value of black.
COLORREF GetUiSystemColor(int systemColor) { return Provider() ? Provider()(systemColor) & 0xffffff : 0; }

void SetUiColorSchemeClock(std::function<std::tm()> clock) { Clock() = std::move(clock); }
void SetUiColorSchemeCtrlKey(std::function<bool()> ctrlHeld) { CtrlKey() = std::move(ctrlHeld); }
// Asked only by InitUiColorScheme, so a probe installed after initialisation has no effect until
// the state is reset.
void SetUiVisualThemeProbe(std::function<bool()> probe) { ThemeProbe() = std::move(probe); }

// Rebuilds every row whichever scheme is current, so a later switch needs no new fill. Call it
// directly after the system colours have changed, since InitUiColorScheme returns early once it
// has run. It finishes by passing the current row's editor colours on.
void FillUiColorSchemeTable() {
    // Scheme 3's sources, read once for this fill.
    const COLORREF win = GetUiSystemColor(kSysWindow), winText = GetUiSystemColor(kSysWindowText),
                   btnText = GetUiSystemColor(kSysBtnText), face = GetUiSystemColor(kSysBtnFace),
                   light = GetUiSystemColor(kSys3dLight), shadow = GetUiSystemColor(kSysBtnShadow),
                   hi = GetUiSystemColor(kSysHighlight), hiText = GetUiSystemColor(kSysHighlightText),
                   hot = GetUiSystemColor(kSysHotLight), gray = GetUiSystemColor(kSysGrayText),
                   actCap = GetUiSystemColor(kSysActiveCaption), gradAct = GetUiSystemColor(kSysGradientActiveCaption),
                   inCap = GetUiSystemColor(kSysInactiveCaption),
                   gradIn = GetUiSystemColor(kSysGradientInactiveCaption),
                   capText = GetUiSystemColor(kSysCaptionText), inCapText = GetUiSystemColor(kSysInactiveCaptionText),
                   menu = GetUiSystemColor(kSysMenu), menuText = GetUiSystemColor(kSysMenuText),
                   infoBk = GetUiSystemColor(kSysInfoBk), infoText = GetUiSystemColor(kSysInfoText);
    // Writes one entry in all four rows, the arguments in scheme order. The values are COLORREFs,
    // 0x00bbggrr with red in the low byte: 0x55adff is red 0xff, green 0xad, blue 0x55, an orange
    // and not a light blue.
    auto put = [](int e, COLORREF s0, COLORREF s1, COLORREF s2, COLORREF s3) {
        g_table[0][e] = s0;
        g_table[1][e] = s1;
        g_table[2][e] = s2;
        g_table[3][e] = s3;
    };
    // For entries that ignore the scheme. The colour goes into row 3 as well, so these do not
    // follow the system colours.
    auto all = [&put](int e, COLORREF c) { put(e, c, c, c, c); };

    // Bars, caption text, thumbnails.
    put(0, 0xc0c0c0, 0x9f9f9f, 0x808080, win);
    put(1, 0x000000, 0x000000, 0xd0d0d0, winText);
    put(2, 0xf0f0f0, 0xd0d0d0, 0x363636, face);
    put(3, 0x404040, 0x404040, 0xa0a0a0, inCapText);
    put(4, 0x000000, 0x000000, 0xffffff, capText);
    put(5, 0xffffff, 0xc0c0c0, 0x1d1d1d, win);
    put(6, 0xf0f0f0, 0xb0b0b0, 0x5a5a5a, light);
    put(7, 0x404040, 0x000000, 0xffffff, btnText);
    put(8, 0xe0e0e0, 0x9f9f9f, 0x363636, face);
    put(9, 0xc0c0c0, 0x9f9f9f, 0x424242, shadow);
    put(10, 0xc2eeff, 0xffffff, 0xe0e0e0, Mix(hi, win, 0.3));
    put(11, 0xe0e0e0, 0xf0f0f0, 0x808080, Mix(win, winText, 0.8));
    put(12, 0x000000, 0x000000, 0x000000, winText);
    put(13, 0x000000, 0x000000, 0xffffff, winText);
    put(14, 0x55adff, 0x55adff, 0xc1a868, hi);
    put(15, 0x808080, 0x606060, 0xa0a0a0, gray);
    put(16, 0x3078c0, 0x3078c0, 0xf6cf6d, hot);
    put(17, 0xe0e0e0, 0xb0b0b0, 0x252525, face);
    // In schemes 0 and 1 this blends entry 14 (0x55adff) with entry 5 (0xffffff and 0xc0c0c0). The
    // values are repeated here as literals, so a change to either entry has to be made here too.
    put(18, Mix(0x55adff, 0xffffff, 0.2), Mix(0x55adff, 0xc0c0c0, 0.2), 0x7e6931, Mix(win, hot, 0.9));
    put(19, 0xf0f0f0, 0xd0d0d0, 0x252525, Mix(win, face, 0.5));
    put(20, 0xffffff, 0xe0e0e0, 0x1d1d1d, win);
    // Trees.
    put(21, 0xffffff, 0xe0e0e0, 0x1c1c1c, win);
    put(22, 0xc0c0c0, 0xa0a0a0, 0x424242, shadow);
    put(23, 0x000000, 0x000000, 0xffffff, winText);
    put(24, 0x808080, 0x808080, 0x7a7a7a, gray);
    put(25, 0x3078c0, 0x3078c0, 0xf6cf6d, hot);
    put(26, 0xc2eeff, 0xc2eeff, 0xc1a868, Mix(hi, win, 0.3));
    // Entry 26 blended with the tree background of entry 21 in schemes 0, 1 and 3, while scheme 2
    // has its own literal. The inner Mix repeats entry 26's scheme 3 expression, so the two have
    // to change together.
    put(27, Mix(0xc2eeff, 0xffffff, 0.7), Mix(0xc2eeff, 0xe0e0e0, 0.7), 0x7e6931, Mix(Mix(hi, win, 0.3), win, 0.7));
    put(28, 0xe0e0e0, 0xc0c0c0, 0x363636, Mix(face, win, 0.5));
    // Built like entry 27, but from entry 28 and the background of entry 21: 0xe0e0e0 with
    // 0xffffff in scheme 0, 0xc0c0c0 with 0xe0e0e0 in scheme 1.
    put(29, Mix(0xe0e0e0, 0xffffff, 0.7), Mix(0xc0c0c0, 0xe0e0e0, 0.7), 0x2d2d2d, Mix(Mix(face, win, 0.5), win, 0.7));
    put(30, 0xc2eeff, 0xc2eeff, 0xc1a868, Mix(hi, win, 0.2));
    put(31, 0x55adff, 0x55adff, 0x7e6931, Mix(hi, win, 0.5));
    put(32, 0x808080, 0x606060, 0xa0a0a0, gray);
    // Preview info control.
    put(33, 0xf0f0f0, 0xd0d0d0, 0x252525, face);
    put(34, 0xe0e0e0, 0xc0c0c0, 0x363636, light);
    put(35, 0x000000, 0x000000, 0xffffff, btnText);
    // Calendar.
    put(36, 0x000000, 0x000000, 0xffffff, winText);
    // The numbers of days without items and the weekday names: dimmer than those with items, yet
    // readable (4.5:1) on the cells (41) and the titles (39).
    put(37, 0x505050, 0x505050, 0xb0b0b0, gray);
    put(38, 0xc0c0c0, 0xa0a0a0, 0x424242, Mix(gray, win, 0.5));
    // Carries text in the colour of entry 37. In scheme 1 that is 0x505050 on 0xd0d0d0, about
    // 5.2:1, so a darker title here eats into the margin. In scheme 3 the ratio depends on the
    // system's own colours.
    put(39, 0xf0f0f0, 0xd0d0d0, 0x252525, Mix(face, win, 0.5));
    put(40, 0xe0e0e0, 0xc0c0c0, 0x2d2d2d, face);
    // The cells lighter than the selection (42), so that a selected day shows in the light schemes.
    put(41, Mix(0xc2eeff, 0xffffff, 0.7), Mix(0xc2eeff, 0xe0e0e0, 0.7), 0x4f4424, Mix(hi, win, 0.1));
    // Entry 41 repeats this 0xc2eeff inside its mixes for schemes 0 and 1, so change both
    // together. In scheme 2 the cell 0x4f4424 bears the text 0xb0b0b0 at about 4.8:1, which leaves
    // little room for a lighter cell.
    put(42, 0xc2eeff, 0xc2eeff, 0xc1a868, Mix(hi, win, 0.3));
    put(43, 0x55adff, 0x55adff, 0x7e6931, hi);
    put(44, 0xc0c0c0, 0x9f9f9f, 0x363636, shadow);
    put(45, 0x808080, 0x808080, 0x1c1c1c, Mix(shadow, winText, 0.6));
    put(46, 0x2060a0, 0x2060a0, 0xf6cf6d, hot);
    put(47, 0x3078c0, 0x3078c0, 0xffffff, Mix(hot, winText, 0.7));
    // Search window and dialogs.
    put(48, 0xf0f0f0, 0xd0d0d0, 0x252525, face);
    put(49, 0xe0e0e0, 0xc0c0c0, 0x2d2d2d, Mix(face, shadow, 0.8));
    put(50, 0x000000, 0x000000, 0xffffff, btnText);
    put(51, 0x3078c0, 0x3078c0, 0xf6cf6d, hot);
    put(52, 0xffffff, 0xf0f0f0, 0x1c1c1c, win);
    put(53, 0x000000, 0x000000, 0xffffff, winText);
    put(54, 0x000000, 0x000000, 0xffffff, hiText);
    put(55, 0xc2eeff, 0xc2eeff, 0x7e6931, hi);
    put(56, 0xe0e0e0, 0xd0d0d0, 0x363636, Mix(face, light, 0.5));
    put(57, 0xf0f0f0, 0xe0e0e0, 0x2d2d2d, Mix(face, win, 0.25));
    put(58, 0xc0c0c0, 0xb0b0b0, 0x424242, Mix(face, shadow, 0.5));
    put(59, 0x404040, 0x404040, 0xd0d0d0, btnText);
    put(60, 0x2060a0, 0x2060a0, 0xf6cf6d, hot);
    put(61, 0x9f9f9f, 0x9f9f9f, 0x424242, shadow);
    put(62, 0xe0e0e0, 0xd0d0d0, 0x1d1d1d, face);
    // Pane captions and borders.
    put(63, 0xc2eeff, 0xc2eeff, 0xc1a868, Mix(actCap, gradAct, 0.3));
    put(64, 0x55adff, 0x55adff, 0x7e6931, Mix(actCap, gradAct, 0.7));
    put(65, 0x000000, 0x000000, 0xffffff, capText);
    put(66, 0xb0b0b0, 0xffffff, 0x363636, Mix(inCap, gradIn, 0.3));
    put(67, 0xc0c0c0, 0xe0e0e0, 0x363636, Mix(inCap, gradIn, 0.7));
    put(68, 0x000000, 0x000000, 0xffffff, inCapText);
    put(69, 0x9f9f9f, 0x9f9f9f, 0x363636, shadow);
    // Grouping lists.
    put(70, 0xffffff, 0xe0e0e0, 0x1d1d1d, win);
    put(71, 0x000000, 0x000000, 0xffffff, winText);
    put(72, 0x3078c0, 0x3078c0, 0xf6cf6d, hot);
    put(73, 0xc2eeff, 0xc2eeff, 0x7e6931, Mix(hi, win, 0.3));
    put(74, 0x2060a0, 0x2060a0, 0xf6cf6d, hot);
    all(75, 0xd8e9ec);
    all(76, 0x99a8ac);
    // Computed once because schemes 0, 1 and 3 share the results; scheme 2 gets a lighter value
    // for each. The first colour of group5 is the one stored in entry 75.
    const COLORREF group4 = Mix(0x000000, 0x800000, 0.3), group5 = Mix(0xd8e9ec, 0x800000, 0.3);
    put(77, group4, group4, Mix(0xffffff, 0x800000, 0.3), group4);
    put(78, group5, group5, 0xf3cf6f, group5);
    put(79, 0xc0c0c0, 0xa0a0a0, 0x424242, shadow);
    // Image areas, list header, visual style and task pane.
    all(80, 0x222222);
    all(81, 0x808080);
    put(82, 0xffffff, 0xf0f0f0, 0x424242, win);
    put(83, 0xe0e0e0, 0xd0d0d0, 0x2d2d2d, face);
    put(84, 0x000000, 0x000000, 0xffffff, btnText);
    put(85, 0xf0f0f0, 0xe0e0e0, 0x2d2d2d, face);
    put(86, 0xe0e0e0, 0xd0d0d0, 0x252525, Mix(face, shadow, 0.8));
    put(87, 0x000000, 0x000000, 0xffffff, btnText);
    put(88, 0x9f9f9f, 0x9f9f9f, 0x424242, shadow);
    put(89, 0xffffff, 0xf0f0f0, 0x565656, light);
    put(90, 0xc0c0c0, 0xb0b0b0, 0x363636, Mix(face, shadow, 0.5));
    put(91, 0x808080, 0x808080, 0x1c1c1c, shadow);
    put(92, 0x404040, 0x404040, 0xd0d0d0, gray);
    // Properties pane.
    put(93, 0xe0e0e0, 0xd0d0d0, 0x1d1d1d, face);
    put(94, 0x404040, 0x404040, 0xa0a0a0, gray);
    put(95, 0x000000, 0x000000, 0xffffff, winText);
    put(96, 0xffffff, 0xf0f0f0, 0x252525, win);
    put(97, 0x808080, 0x808080, 0x7a7a7a, gray);
    put(98, 0xc0c0c0, 0xb0b0b0, 0x363636, Mix(face, shadow, 0.7));
    put(99, 0x000000, 0x000000, 0xffffff, btnText);
    put(100, 0xe0e0e0, 0xd0d0d0, 0x1d1d1d, face);
    put(101, 0x9f9f9f, 0x9f9f9f, 0x424242, shadow);
    put(102, 0xc0c0c0, 0xb0b0b0, 0x2d2d2d, Mix(face, shadow, 0.6));
    put(103, 0x404040, 0x404040, 0xa0a0a0, gray);
    put(104, 0x000000, 0x000000, 0xffffff, btnText);
    put(105, 0xffffff, 0xffffff, 0x2d2d2d, win);
    put(106, 0x9f9f9f, 0x9f9f9f, 0x565656, shadow);
    put(107, 0x000000, 0x000000, 0xffffff, winText);
    // Menus.
    put(108, 0xffffff, 0xe0e0e0, 0x2d2d2d, menu);
    put(109, 0x000000, 0x000000, 0x363636, menuText);
    put(110, 0xc2eeff, 0xc2eeff, 0xc1a868, Mix(hot, win, 0.25));
    put(111, 0x3078c0, 0x3078c0, 0x7e6931, hot);
    put(112, 0x9f9f9f, 0x9f9f9f, 0x424242, shadow);
    // Panes and bars (123 is never filled).
    put(113, 0x000000, 0x000000, 0xffffff, btnText);
    put(114, 0x808080, 0x808080, 0x7a7a7a, gray);
    put(115, 0xe0e0e0, 0xd0d0d0, 0x424242, Mix(face, light, 0.5));
    put(116, 0xf0f0f0, 0xe0e0e0, 0x212121, Mix(face, shadow, 0.5));
    put(117, 0xe0e0e0, 0xd0d0d0, 0x252525, Mix(face, shadow, 0.7));
    put(118, 0xf0f0f0, 0xe0e0e0, 0x363636, Mix(face, light, 0.5));
    put(119, 0xc2eeff, 0xc2eeff, 0xc1a868, Mix(hot, win, 0.2));
    put(120, 0x55adff, 0x55adff, 0x7e6931, Mix(hot, win, 0.3));
    put(121, 0x9f9f9f, 0x9f9f9f, 0x1c1c1c, shadow);
    put(122, 0xc0c0c0, 0xb0b0b0, 0x363636, Mix(shadow, face, 0.5));
    put(124, 0xe0e0e0, 0xd0d0d0, 0x404040, Mix(face, light, 0.5));
    put(125, 0xe6e6e6, 0xd8d8d8, 0x363636, Mix(face, light, 0.5));
    put(126, 0xf0f0f0, 0xe0e0e0, 0x2d2d2d, Mix(face, shadow, 0.5));
    put(127, 0x9f9f9f, 0x9f9f9f, 0x363636, shadow);
    put(128, 0xf0f0f0, 0xe0e0e0, 0x2d2d2d, face);
    put(129, 0xf0f0f0, 0xe0e0e0, 0x424242, Mix(face, light, 0.5));
    put(130, 0xe0e0e0, 0xd0d0d0, 0x363636, Mix(face, shadow, 0.8));
    put(131, 0xc0c0c0, 0xb0b0b0, 0x2d2d2d, Mix(face, shadow, 0.5));
    put(132, 0x9f9f9f, 0x9f9f9f, 0x1c1c1c, shadow);
    // Info tips, image views and bar controls.
    put(133, 0xffffff, 0xffffff, 0x424242, infoBk);
    put(134, 0xf0f0f0, 0xe0e0e0, 0x363636, Mix(infoBk, infoText, 0.9));
    put(135, 0x000000, 0x000000, 0xffffff, infoText);
    put(136, 0xffffff, 0xc0c0c0, 0x1c1c1c, win);
    put(137, 0xffffff, 0xf0f0f0, 0x2d2d2d, win);
    put(138, 0x000000, 0x000000, 0xffffff, winText);
    put(139, 0xc0c0c0, 0xb0b0b0, 0x424242, shadow);
    put(140, 0x808080, 0x808080, 0xa0a0a0, gray);
    put(141, 0xe0e0e0, 0xd0d0d0, 0xacacac, Mix(face, light, 0.5));
    put(142, 0xf0f0f0, 0xe0e0e0, 0xacacac, Mix(face, shadow, 0.5));
    // The editor's colours.
    put(143, 0xf0f0f0, 0xe0e0e0, 0x2d2d2d, face);
    put(144, 0xe0e0e0, 0xd0d0d0, 0x363636, Mix(face, shadow, 0.8));
    put(145, 0x404040, 0x404040, 0xd0d0d0, btnText);
    put(146, 0xc2eeff, 0xc2eeff, 0x7e6931, Mix(hi, win, 0.3));
    all(147, 0x555555);
    all(148, 0xffffff);
    put(149, 0x9f9f9f, 0x9f9f9f, 0x424242, shadow);
    put(150, 0x000000, 0x000000, 0xffffff, btnText);
    put(151, 0x808080, 0x808080, 0x7a7a7a, gray);
    put(152, 0xffffff, 0xf0f0f0, 0x1d1d1d, win);
    // Histogram, magnifier and survey panes.
    put(153, 0xf0f0f0, 0xe0e0e0, 0x363636, Mix(face, light, 0.5));
    put(154, 0xe0e0e0, 0xd0d0d0, 0x252525, Mix(face, shadow, 0.7));
    put(155, 0x000000, 0x000000, 0xffffff, btnText);
    put(156, 0xe0e0e0, 0xd0d0d0, 0x2d2d2d, face);
    put(157, 0x000000, 0x000000, 0xd0d0d0, btnText);
    put(158, 0xffffff, 0xe0e0e0, 0x1c1c1c, win);
    put(159, 0xc0c0c0, 0xb0b0b0, 0x424242, shadow);
    put(160, 0x55adff, 0x55adff, 0xc1a868, hi);
    put(161, 0xe0e0e0, 0xd0d0d0, 0x2d2d2d, face);
    put(162, 0x000000, 0x000000, 0xd0d0d0, btnText);
    put(163, 0xf0f0f0, 0xe0e0e0, 0x363636, Mix(face, light, 0.5));
    put(164, 0xe0e0e0, 0xd0d0d0, 0x252525, Mix(face, shadow, 0.7));
    put(165, 0xe0e0e0, 0xd0d0d0, 0x2d2d2d, face);
    put(166, 0x000000, 0x000000, 0xd0d0d0, btnText);
    // The mode bar and the filter caption look the same in every scheme.
    const COLORREF modeBar[12] = {0xffffff, 0x363636, 0xa8a8a8, 0x787878, 0x424242, 0x565656,
                                  0x606060, 0x858585, 0x404040, 0x2f2f2f, 0x2b2b2b, 0x222222};
    // Fills entries 167 to 178 in the order of the array, so inserting a colour in the middle
    // shifts the meaning of all that follow. Entries 179 and 180 come right after.
    for (int i = 0; i < 12; ++i) all(167 + i, modeBar[i]);
    all(179, 0xa59d88);
    all(180, 0xffffff);
    // Filmstrip and online lists follow the thumbnail entries 5 to 20.
    const int twins[][2] = {{181, 5},  {183, 6},  {184, 7},  {185, 8},  {186, 9},  {187, 10},
                            {188, 11}, {189, 12}, {190, 13}, {191, 14}, {193, 15}, {194, 16},
                            {195, 17}, {196, 18}, {197, 19}, {200, 20}};
    // Copies whole columns, so it has to follow the puts of entries 5 to 20. Entry 183, for
    // example, takes 0xf0f0f0, 0xb0b0b0, 0x5a5a5a and the system's light colour from entry 6.
    for (const auto& twin : twins)
        for (auto& scheme : g_table) scheme[twin[0]] = scheme[twin[1]];
    // Scheme 2 departs from the copies in three places. These lines have to stay after the loop,
    // which would otherwise overwrite them: entry 183 would go back from 0x363636 to entry 6's
    // 0x5a5a5a.
    g_table[2][181] = 0x252525;
    g_table[2][183] = 0x363636;
    g_table[2][200] = 0x252525;
    // Entries 182, 192, 198 and 199 lie within the copied range but have no twin, so they get
    // values of their own.
    put(182, 0xf0f0f0, 0xd0d0d0, 0x252525, Mix(win, face, 0.5));
    put(192, 0x3078c0, 0x3078c0, 0x7e6931, Mix(hi, winText, 0.7));
    put(198, 0x000000, 0x000000, 0xe0e0e0, winText);
    put(199, 0xf8f8f8, 0xe8e8e8, 0x202020, Mix(win, face, 0.7));
    // Others.
    put(201, 0xf0f0f0, 0xe0e0e0, 0x2d2d2d, Mix(win, face, 0.5));
    all(202, 0x00d8ff);
    all(203, 0x505050);
    all(204, 0x151515);
    all(205, 0x505050);
    all(206, 0x363636);

    // Comes after the last put because it reads finished cells, and before the random painting, so
    // this fill hands the regular colours over. A later SetUiColorScheme copies whatever the table
    // then holds.
    HandToEditor();
    FirstOfApril();
}

// Lazy and idempotent: the first call asks the probe and fills the table, later ones return at
// once. Changed hooks are therefore not noticed here.
void InitUiColorScheme() {
    if (g_initialised) return;
    // With no probe installed the theme counts as active.
    g_themeActive = ThemeProbe() ? ThemeProbe()() : true;
    FillUiColorSchemeTable();
    g_initialised = true;
}

// Switches the row and refreshes the editor's record. A number outside the table leaves the
// current scheme in place, yet the initialisation and the hand-over still run.
void SetUiColorScheme(int scheme) {
    // The cast folds both bounds into one test: -1 becomes a huge unsigned value and fails it like
    // a number that is too large. The assignment precedes the initialisation so that the first
    // fill already hands over the chosen row.
    if (unsigned(scheme) < unsigned(kUiColorSchemeCount)) g_scheme = scheme;
    InitUiColorScheme();
    // Needed once the table is initialised, because InitUiColorScheme then returns without handing
    // anything over.
    HandToEditor();
}

int GetUiColorScheme() { return g_scheme; }

bool IsVisualThemeActive() {
    InitUiColorScheme();
    return g_themeActive;
}

// Row 3 is the one built from the provider's colours.
bool IsSystemColorScheme() { return g_scheme == 3; }

int GetDefaultUiColorScheme() { return 2; }

COLORREF GetUiColorEntry(int entry) { return GetUiColorCell(g_scheme, entry); }

// The checked way to a cell. It does not start the initialisation, so it gives 0 before the first
// fill. 0 is also the answer for an index out of range, and the caller cannot tell it from a black
// cell such as entry 12 of scheme 0.
COLORREF GetUiColorCell(int scheme, int entry) {
    if (unsigned(scheme) >= unsigned(kUiColorSchemeCount) || unsigned(entry) >= unsigned(kUiColorEntryCount)) return 0;
    return g_table[scheme][entry];
}

COLORREF GetUiBarBackgroundChoice(int choice) {
    switch (choice) {
    case 0: return GetUiBarBack1Color();
    case 1: return GetUiBarBack2Color();
    case 2: return GetUiBarBack3Color();
    // CLR_INVALID is 0xffffffff; its top byte is set, so it cannot be mistaken for one of the
    // table's 24-bit colours.
    default: return CLR_INVALID;
    }
}

// Returns the table, the scheme and the flags to their starting state, so the next use fills
// again. The installed hooks stay, and a test that replaced one has to put it back itself.
void ResetUiColorSchemeForTesting() {
    for (auto& scheme : g_table)
        for (COLORREF& cell : scheme) cell = 0;
    g_scheme = 2;
    g_initialised = g_themeActive = false;
    // The new record takes its colours from the provider installed at this moment.
    EditorColorRecord::Instance() = EditorColorRecord();
}

// Starting colours taken straight from the system, in force until the first HandToEditor replaces
// them. The provider is asked during construction, so one installed afterwards does not alter
// them.
EditorColorRecord::EditorColorRecord() {
    const COLORREF face = GetUiSystemColor(kSysBtnFace), text = GetUiSystemColor(kSysWindowText);
    m_colors[0] = face;
    m_colors[1] = BlendColors(face, text, 0.4);
    m_colors[2] = BlendColors(face, text, 0.7);
    m_colors[3] = BlendColors(face, text, 0.3);
    m_colors[4] = GetUiSystemColor(kSysBackground);
    m_plain[1] = text;
    m_plain[2] = GetUiSystemColor(kSysHotLight);
    m_plain[3] = GetUiSystemColor(kSysBtnShadow);
    m_plain[4] = face;
    m_plain[5] = text;
}

EditorColorRecord& EditorColorRecord::Instance() {
    static EditorColorRecord record;
    return record;
}

// Ignores a field outside 0 to 5 without counting it. A valid store counts as a change even when
// the colour is the same as before.
void EditorColorRecord::StorePlain(int field, COLORREF c) {
    if (field < 0 || field >= 6) return;
    m_plain[field] = c;
    ++changes;
}

// Expands to one getter per pair in the header's list. Each reads the current row directly, with
// no bounds check and no initialisation, so the listed entries have to lie within the table and
// the colours are 0 before the first fill.
#define LUMVUE_DEFINE_UI_COLOR_GETTER(entry, name) \
    COLORREF name() { return g_table[g_scheme][entry]; }
LUMVUE_UI_COLOR_GETTERS(LUMVUE_DEFINE_UI_COLOR_GETTER)
#undef LUMVUE_DEFINE_UI_COLOR_GETTER

COLORREF GetUiPathBarColor1() { return 0xfcefd7; }
COLORREF GetUiPathBarColor2() { return 0xf7d89d; }
COLORREF GetUiPathBarColor3() { return 0xebebeb; }
COLORREF GetUiPathBarColor4() { return 0xcbcbcb; }
// Unlike most of its neighbours, this one and the next ask the provider on each call, so they
// follow a system colour change without a new fill.
COLORREF GetUiPathBarColor5() { return GetUiSystemColor(kSysWindow); }
COLORREF GetUiPathBarColor6() { return GetUiSystemColor(kSysWindow); }
COLORREF GetUiPathBarColor7() { return 0xe5d1ad; }
COLORREF GetUiPathBarColor8() { return 0xcfab6b; }
COLORREF GetUiPathBarColor9() { return 0xb17f3c; }
COLORREF GetUiPathBarColor10() { return 0x8e8e8e; }
COLORREF GetUiPathBarColor11() { return 0xfcefd6; }
COLORREF GetUiPathBarColor12() { return 0xfdfdfd; }
COLORREF GetUiPathBarColor13() { return 0xf1f1f1; }
COLORREF GetUiPathBarColor14() { return 0xe2e2e2; }
COLORREF GetUiPathBarColor15() { return 0xffffff; }
// Red sits in the low byte of a COLORREF, so 0x0000ff is pure red.
COLORREF GetUiFixedRedColor1() { return 0x0000ff; }
COLORREF GetUiFixedRedColor2() { return 0x0000ff; }
