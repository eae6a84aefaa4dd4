// What a filter page tells the edit manager about itself each time its sheet shows it. It is the
// record the manager's SetFilterInfo takes: `flags` (how to present the filter; the sheet reads
// kFullHeightPage), `runFlags` (the page's filter kind) and `name` (its tab title).
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "Edit/FilterCB.h"

using FilterTabInfo = FilterInfo;

// A page with this flag fills its host's height; its sheet then hides the title strip.
inline constexpr uint32_t kFullHeightPage = FilterInfo::kSecondOption;

// Titles of pages and sheets are at most 260 characters; a tab title holds 255 and its zero.
inline constexpr size_t kPageTitleLimit = 260;
inline constexpr size_t kTabTitleCapacity = sizeof(FilterInfo::name) / sizeof(wchar_t);

// `text` cut to `limit` characters (each wchar_t is one character here).
inline std::wstring LimitTitle(std::wstring_view text, size_t limit = kPageTitleLimit) {
    return std::wstring(text.substr(0, limit));
}

// Writes `title` into the record's name, cut to fit with its terminating zero.
inline void SetTabTitle(FilterTabInfo& info, std::wstring_view title) {
    const size_t n = std::min(title.size(), kTabTitleCapacity - 1);
    title.copy(info.name, n);
    info.name[n] = 0;
}

// What most pages' GetTabInfo writes: their flags, their filter kind and their title (nothing for
// a null record).
inline void FillTabInfo(FilterTabInfo* info, uint32_t flags, uint32_t kind, std::wstring_view title) {
    if (!info) return;
    info->flags = flags;
    info->runFlags = kind;
    SetTabTitle(*info, title);
}
