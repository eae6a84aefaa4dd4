/*
 * Works out the small decisions behind the option pages from plain values, without touching
 * windows or shared state.
 */
#include "SlideShowRunUI/SlideShowPageRules.h"

#include <cstdlib>
#include <cwctype>

// Reads a whole number after blanks and a sign and ignores what follows, so "12abc" counts as 12.
// Text with no digit there keeps the current delay, and a negative number gives the minimum.
int DelayFromTypedText(const std::wstring& text, int current) {
    size_t at = 0;
    while (at < text.size() && std::iswspace(wint_t(text[at]))) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == L'-' || text[at] == L'+')) negative = text[at++] == L'-';
    if (at >= text.size() || !std::iswdigit(wint_t(text[at]))) return current;
    // Digits past the bound cannot bring the value back inside it: stop counting there.
    long value = 0;
    for (; at < text.size() && std::iswdigit(wint_t(text[at])); ++at) {
        value = value * 10 + (text[at] - L'0');
        if (value > kMaxSlideDelay) break;
    }
    if (negative || value < kMinSlideDelay) return kMinSlideDelay;
    return value > kMaxSlideDelay ? kMaxSlideDelay : int(value);
}

// The first match wins. No match also gives 0, so a caller cannot tell it from a match on the
// first entry.
int SelectEntryNoCase(const std::vector<std::wstring>& entries, const std::wstring& text) {
    const auto lower = [](std::wstring s) {
        for (wchar_t& c : s) c = wchar_t(std::towlower(wint_t(c)));
        return s;
    };
    const std::wstring wanted = lower(text);
    for (size_t i = 0; i < entries.size(); ++i)
        if (lower(entries[i]) == wanted) return int(i);
    return 0;
}

PreviewTransitionStarts PreviewStartsFor(size_t indexCount, unsigned r1, unsigned r2) {
    PreviewTransitionStarts starts;
    if (indexCount == 0) return starts;
    starts.none = false;
    if (indexCount == 1) {
        starts.first = 0;
        starts.second = 1;
        return starts;
    }
    // With 5 indexes, 7 and 13 give starts 2 and 3. Both may be equal.
    starts.first = int(r1 % indexCount);
    starts.second = int(r2 % indexCount);
    return starts;
}

TextHalfEnabling TextHalfEnablingFor(int useText, int useBand) {
    return TextHalfEnabling{useText != 0, useText != 0 && useBand != 0};
}

LOGFONTW MergeChosenFont(const LOGFONTW& stored, const LOGFONTW& chosen) {
    LOGFONTW out = stored;
    // The sign of lfHeight tells character height from cell height, so an equal size keeps the
    // stored sign: stored -16 and chosen 16 stay -16, while chosen 20 becomes 20.
    out.lfHeight = std::abs(chosen.lfHeight) == std::abs(stored.lfHeight) ? stored.lfHeight : chosen.lfHeight;
    out.lfWeight = chosen.lfWeight;
    out.lfItalic = chosen.lfItalic;
    out.lfUnderline = chosen.lfUnderline;
    out.lfStrikeOut = chosen.lfStrikeOut;
    for (size_t i = 0; i < 32; ++i) out.lfFaceName[i] = chosen.lfFaceName[i];
    out.lfFaceName[31] = 0;
    return out;
}
