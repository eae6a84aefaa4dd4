// The rules of the slide-show settings pages that need no window: the entry a layout or effect
// box selects for a stored text, the delay as typed, the two preview items' transition starts,
// which text-page controls are enabled, and the font the font dialog hands back.
#pragma once

#include <string>
#include <vector>

#include "Foundation/IniSettings.h"
#include "Win/WinTypes.h"

// The delay box's bounds (seconds).
inline constexpr int kMinSlideDelay = 1, kMaxSlideDelay = 30;

// The delay a typed box text gives: a number above 30 is 30, one of 0 or less is 1; a text that
// holds no number leaves `current`.
int DelayFromTypedText(const std::wstring& text, int current);

// The entry of `entries` whose text equals `text` without regard to case; 0 (the first) when
// none does.
int SelectEntryNoCase(const std::vector<std::wstring>& entries, const std::wstring& text);

// How the two preview items take the ticked transitions: none gives both no transition (-1);
// one gives the list with starts 0 and 1; more give starts r1 mod n and r2 mod n.
struct PreviewTransitionStarts {
    bool none = true;
    int first = -1, second = -1;
};
PreviewTransitionStarts PreviewStartsFor(size_t indexCount, unsigned r1, unsigned r2);

// The header's (or footer's) controls are enabled with its "use" box; its colour button only
// when the band is on too.
struct TextHalfEnabling {
    bool controls = false;
    bool colorButton = false;
};
TextHalfEnabling TextHalfEnablingFor(int useText, int useBand);

// The stored font after the font dialog: face name, height, weight, italic, underline and
// strike-out from the chosen font; what the dialog cannot express (character set, quality,
// precision, pitch and family, width, angles) from the stored one. A chosen height of the stored
// size keeps the stored sign (cell or character height).
LOGFONTW MergeChosenFont(const LOGFONTW& stored, const LOGFONTW& chosen);
