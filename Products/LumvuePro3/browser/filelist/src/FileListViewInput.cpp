/*
 * Holds the list's input rules as free functions on plain numbers and strings: where a key moves
 * the focus, what a click selects, which name typed text finds and what file name an edit yields.
 */
#include "FileList/FileListViewInput.h"

#include <algorithm>
#include <cwctype>

namespace filelist_input {

// With 20 items in 4 columns and 2 visible rows, next goes from 7 to 15 and from there to 19, the
// last. Down stays put if no item lies directly below, even if a shorter row follows. In a
// filmstrip, prior and next jump to the ends, while up and down do nothing.
int NavigationTarget(NavKey key, int i, int n, int c, int r, bool filmstrip) {
    if (n <= 0) return -1;
    c = std::max(1, c);
    r = std::max(1, r);
    switch (key) {
        case NavKey::prior: return i - r * c >= 0 && !filmstrip ? i - r * c : 0;
        case NavKey::next: return !filmstrip && i + r * c < n ? i + r * c : n - 1;
        case NavKey::home: return 0;
        case NavKey::end: return n - 1;
        case NavKey::left: return std::max(0, i - 1);
        case NavKey::right: return std::min(n - 1, i + 1);
        case NavKey::up: return i - c >= 0 && !filmstrip ? i - c : i;
        case NavKey::down: return !filmstrip && i + c < n ? i + c : i;
    }
    return i;
}

RangeSelection SelectRangeTo(int item, int anchor, int count, bool shift, bool ctrl) {
    RangeSelection out;
    if (item < 0) return out;
    if (!shift) {
        out.newAnchor = true;
        return out;
    }
    // Must come before the clamp, whose upper bound would otherwise lie below its lower one.
    if (count <= 0) return out;
    const int from = std::clamp(anchor < 0 ? item : anchor, 0, count - 1);
    out.selectRange = true;
    out.deselectOthers = !ctrl;
    out.first = std::min(from, item);
    out.last = std::min(std::max(from, item), count - 1);
    return out;
}

int TypeAheadFind(const std::wstring& text, int focused, int count, const std::function<std::wstring(int)>& name) {
    if (text.empty() || count <= 0) return -1;
    auto starts = [&](int i) {
        const std::wstring n = name(i);
        if (n.size() < text.size()) return false;
        for (size_t k = 0; k < text.size(); ++k)
            if (std::towlower(n[k]) != std::towlower(text[k])) return false;
        return true;
    };
    // One letter starts after the focused item, so repeating it steps through the matches; the
    // second loop wraps round to the items before the start.
    const int start = std::clamp(focused, 0, count - 1) + (text.size() == 1 ? 1 : 0);
    for (int i = start; i < count; ++i)
        if (starts(i)) return i;
    for (int i = 0; i < std::min(start, count); ++i)
        if (starts(i)) return i;
    return -1;
}

// If the shown name lacks the extension, it is put back: "Photo" for "photo.jpg", edited to
// "Beach", gives "Beach.jpg".
std::wstring NameAfterEdit(const std::wstring& displayName, const std::wstring& fileName, const std::wstring& typed) {
    auto lower = [](std::wstring t) {
        for (wchar_t& c : t) c = wchar_t(std::towlower(c));
        return t;
    };
    if (lower(displayName) == lower(fileName)) return typed;
    const size_t dot = fileName.rfind(L'.');
    return dot == std::wstring::npos ? typed : typed + fileName.substr(dot);
}

}  // namespace filelist_input
