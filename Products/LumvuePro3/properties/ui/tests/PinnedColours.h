// Scheme 3's system colours pinned for the property list's window tests, so that no picture
// follows the desktop.
#pragma once

#include <map>

#include "Chrome/UiColorScheme.h"

inline COLORREF PinnedSystemColour(int n) {
    static const std::map<int, COLORREF> colours = {{kSysWindow, 0xffffff},    {kSysWindowText, 0x000000},
                                                    {kSysBtnText, 0x000000},   {kSysBtnFace, 0xf0f0f0},
                                                    {kSysHighlight, 0xd77800}, {kSysGrayText, 0x6d6d6d}};
    const auto it = colours.find(n);
    return it == colours.end() ? 0 : it->second;
}
