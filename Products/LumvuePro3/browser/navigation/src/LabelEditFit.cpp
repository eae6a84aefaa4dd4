/*
 * Sizes the in-place edit box of a label and decides whether its text may grow. The two fit
 * functions return a new rectangle, or nullopt when the box should stay as it is. The text checks
 * count wide characters and UTF-8 bytes separately.
 */
#include "BrowserNavigation/LabelEditFit.h"

namespace {

bool Inside(const RECT& rect, const RECT& parent) {
    return rect.left >= parent.left && rect.top >= parent.top && rect.right <= parent.right &&
           rect.bottom <= parent.bottom;
}

size_t Utf8Bytes(wchar_t c) {
    const auto u = uint32_t(c);
    return u < 0x80 ? 1 : u < 0x800 ? 2 : u < 0x10000 ? 3 : 4;
}

}  // namespace

std::optional<RECT> FitSingleLineEdit(const RECT& current, LONG textWidth, const RECT& parent) {
    RECT rect = current;
    rect.right = rect.left + textWidth + kLabelEditSlack;
    if (!Inside(rect, parent)) return std::nullopt;
    return rect;
}

// Moves only the bottom edge: going from 2 stored lines to 4 at a height of 16 adds 32, and fewer
// lines shrink the box.
std::optional<RECT> FitMultiLineEdit(const RECT& current, int storedLines, int lines, LONG lineHeight,
                                     const RECT& parent) {
    if (lines == storedLines) return std::nullopt;
    RECT rect = current;
    rect.bottom += LONG(lines - storedLines) * lineHeight;
    if (rect.bottom <= rect.top || !Inside(rect, parent)) return std::nullopt;
    return rect;
}

size_t Utf8Length(std::wstring_view text) {
    size_t bytes = 0;
    for (wchar_t c : text) bytes += Utf8Bytes(c);
    return bytes;
}

bool LabelTextFits(std::wstring_view text, size_t maxChars, size_t maxBytes) {
    if (text.size() > maxChars) return false;
    return maxBytes == 0 || Utf8Length(text) <= maxBytes;
}

// Text already over a limit can still be edited, as long as neither count rises.
bool LabelEditAllowed(std::wstring_view before, std::wstring_view after, size_t maxChars, size_t maxBytes) {
    if (LabelTextFits(after, maxChars, maxBytes)) return true;
    return after.size() <= before.size() && Utf8Length(after) <= Utf8Length(before);
}
