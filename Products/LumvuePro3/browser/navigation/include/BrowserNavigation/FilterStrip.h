// The arithmetic of the strip above the file list (path box, quick search box, filter button) and
// the list rules of the quick search history, kept free of any window so they can be checked alone.
#pragma once

#include <string>
#include <vector>

#include "Win/WinTypes.h"

// The children's rectangles for a strip `width` pixels wide; every child sits at y 3 and is
// `height` high. A child that is not there gets an empty rectangle. Where the path box would be
// 400 wide, it gives the quick search box up to `quickSearchWidth` (what the box needs to show its
// prompt whole), keeping at least half the strip.
struct FilterStripLayout {
    RECT pathBox{};
    RECT quickSearch{};
    RECT button{};
};
FilterStripLayout LayoutFilterStrip(int width, int height, bool quickSearch, bool buttonShown, int buttonWidth,
                                    int quickSearchWidth = 0);

// The tool tip shows at most this many characters of the caption.
inline constexpr size_t kFilterTipLength = 519;
std::wstring FilterTipText(const std::wstring& caption);

// The stored quick searches: the newest first, at most ten.
inline constexpr size_t kQuickSearchHistoryLength = 10;
// Puts `text` at the top; an earlier entry that differs only in letter case goes, so the new
// spelling is the one kept.
void AddQuickSearch(std::vector<std::wstring>& searches, const std::wstring& text);
// What is written back: the first ten.
std::vector<std::wstring> StoredQuickSearches(const std::vector<std::wstring>& searches);

// The folder a text typed into the path box names: blanks trimmed, "\" read as "/", "~" and
// "~/x" under `home`. False for an empty or relative text, which is refused rather than read
// against the process's working folder.
bool PathBoxTarget(const std::wstring& text, const std::wstring& home, std::wstring& path);
