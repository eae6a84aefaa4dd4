// The rules of the contact sheet's format details page and of the header, footer and caption
// pages without a window: how the four lengths show and what a typed or spun length becomes, the
// page's scroll steps, which preset names the list shows, the caption positions, and the line
// count of a printed text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// A stored length as the page shows it: in kind 3 (pixels) the whole number, else the length
// times the unit factor with two decimals, the locale's separator in place of '.'.
std::wstring FormatSheetLength(double stored, int printKind, double unitFactor, std::wstring_view separator);
// An up or down arrow on a length edit showing `shown`: one step (1 in kind 3, else 0.1) up or
// down, never below 0, written back in the shown form.
std::wstring SpinSheetLength(std::wstring_view shown, bool up, int printKind, std::wstring_view separator);
// A typed length: the stored value (typed / unit factor), or nothing for an empty text, a
// negative value or a character other than digits, '.' and the locale's separator. The page then
// shows ZeroSheetLength and keeps the stored value.
std::optional<double> ReadSheetLength(std::wstring_view text, double unitFactor, std::wstring_view separator);
std::wstring ZeroSheetLength(int printKind, std::wstring_view separator);

// The details page scrolls vertically over its design height: R = design - client (never
// below 0); a line moves max(R / 20, 5) pixels and a page max(R / 10, 5).
struct SheetScrollSteps {
    int range = 0;
    int line = 5;
    int page = 5;
};
SheetScrollSteps SheetScrollStepsOf(int designHeight, int clientHeight);
enum class SheetScroll { LineUp, LineDown, PageUp, PageDown, Thumb };
// The new position for a scroll from `position`, kept within 0..R; `thumb` is the reported
// position of a thumb move.
int SheetScrollPosition(int position, const SheetScrollSteps& steps, SheetScroll request, int thumb = 0);

// The preset list shows every subkey of the preset folder but "Default" (in any case).
bool IsDefaultPresetName(std::wstring_view name);

// The caption positions of a contact sheet (list 13157): capAlign 0, 1, 2, 6, 7, 8.
inline constexpr int kCaptionPositions[6] = {0, 1, 2, 6, 7, 8};
int CaptionPositionIndex(int capAlign);
int CaptionPositionValue(int index);

// The fixed line count of a header, footer or caption: a typed count below 0 is 0 (a negative
// count would reserve negative heights), an arrow moves it by one, up raising it.
struct LineCount {
    int value = 0;
    bool rewrite = false;  // the edit shows another text than was typed
};
LineCount ReadLineCount(std::wstring_view text);
int SpinLineCount(int count, bool up);
