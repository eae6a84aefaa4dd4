/*
 * Works out the places of the filter strip's controls and handles the text typed into them. The
 * layout is plain arithmetic on widths, with no window involved. The quick search history is kept
 * newest first, and only a shortened copy of it is meant for storing.
 */
#include "BrowserNavigation/FilterStrip.h"

#include <algorithm>

#include "Win/CaseMapping.h"

namespace {

constexpr int kMargin = 3;
constexpr int kWideStrip = 600;
constexpr int kQuickSearchWidth = 200;
constexpr int kPathBoxWidth = 400;

// A negative width becomes 0, so a strip too narrow for its controls yields empty rectangles
// rather than inverted ones.
RECT At(int x, int width, int height) { return RECT{x, kMargin, x + std::max(width, 0), kMargin + height}; }

}  // namespace

FilterStripLayout LayoutFilterStrip(int width, int height, bool quickSearch, bool buttonShown, int buttonWidth,
                                    int quickSearchWidth) {
    FilterStripLayout out;
    int path = 0, quick = 0;
    if (quickSearch) {
        if (width > kWideStrip) {
            quick = kQuickSearchWidth;
            path = width - kQuickSearchWidth - 3 * kMargin;
        } else if (width - 3 * kMargin > kPathBoxWidth) {
            // A font wider than the rule's leaves the prompt cut: the path box yields, down to half.
            const int room = width - 3 * kMargin;
            // At width 500 the room is 491: a search box needing 120 gets 120 rather than 91, and
            // the path box keeps 371.
            quick = std::max(room - kPathBoxWidth, std::min(quickSearchWidth, room / 2));
            path = room - quick;
        } else {
            // Here quick stays 0, so the search box has no width.
            path = width - 2 * kMargin;
        }
        if (buttonShown) path -= buttonWidth + 2 * kMargin;
    } else {
        path = buttonShown ? width - buttonWidth - 4 * kMargin : width - 2 * kMargin;
    }
    if (buttonShown) out.button = At(width - buttonWidth - 2 * kMargin, buttonWidth, height);
    out.pathBox = At(kMargin, path, height);
    if (quickSearch) out.quickSearch = At(path + kMargin, quick, height);
    return out;
}

std::wstring FilterTipText(const std::wstring& caption) { return caption.substr(0, kFilterTipLength); }

// Case is ignored in the comparison, but the new spelling wins: adding "Cat" to "dog", "cat" gives
// "Cat", "dog".
void AddQuickSearch(std::vector<std::wstring>& searches, const std::wstring& text) {
    if (text.empty()) return;
    const std::wstring key = win::SimpleUpperWide(text);
    const auto same = std::find_if(searches.begin(), searches.end(),
                                   [&](const std::wstring& s) { return win::SimpleUpperWide(s) == key; });
    if (same != searches.end()) searches.erase(same);
    searches.insert(searches.begin(), text);
}

std::vector<std::wstring> StoredQuickSearches(const std::vector<std::wstring>& searches) {
    return {searches.begin(), searches.begin() + std::min(searches.size(), kQuickSearchHistoryLength)};
}

bool PathBoxTarget(const std::wstring& text, const std::wstring& home, std::wstring& path) {
    const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; };
    size_t begin = 0, end = text.size();
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    path = text.substr(begin, end - begin);
    // Must precede the tilde test, so that "~\docs" is expanded too.
    std::replace(path.begin(), path.end(), L'\\', L'/');
    if (path == L"~" || path.starts_with(L"~/")) {
        if (home.empty() || home.front() != L'/') return false;
        path = home + path.substr(1);
    }
    // Only absolute paths pass; "~name/x" is not expanded and fails. On failure, path has still
    // been overwritten.
    return !path.empty() && path.front() == L'/';
}
