// The arithmetic of the filter tab strips without a window: each tab's rectangle from its text's
// width, whether the tabs overflow the strip, which tab is the first shown and which of the two
// scroll arrows can act.
#pragma once

#include <vector>

#include "Win/WinTypes.h"

struct TabStripMetrics {
    int padding = 12;      // added to each side of a tab's text
    int minTabWidth = 0;   // the title strip's one tab spans the sheet
    int arrowsWidth = 34;  // the two arrows at the right end, shown on overflow
};

struct TabStripLayout {
    std::vector<RECT> tabs;  // in client pixels; tabs before `first` lie left of 0
    int first = 0;           // the first tab shown whole
    bool overflow = false;   // the tabs do not fit: the arrows show
    bool canScrollLeft = false, canScrollRight = false;
    int tabsWidth = 0;       // the width of all tabs side by side
};

// `first` is clamped to the tabs that can come first (the last of which leaves no tab hidden on
// the right); without overflow it is 0.
TabStripLayout LayoutTabStrip(const std::vector<int>& textWidths, int clientWidth, int height, int first,
                              const TabStripMetrics& metrics = {});

// The index of the tab under x (client pixels), -1 when none; tabs under the arrows do not count.
int HitTestTabStrip(const TabStripLayout& layout, int clientWidth, int x, int y, const TabStripMetrics& metrics = {});
