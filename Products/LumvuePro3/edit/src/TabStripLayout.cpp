/*
 * Lays tabs out in one row, scrolled so that a chosen tab comes first, and finds the tab under a
 * point. When the tabs are wider than the client area, the right end is given to the scroll
 * arrows.
 */
#include "Edit/TabStripLayout.h"

#include <algorithm>

TabStripLayout LayoutTabStrip(const std::vector<int>& textWidths, int clientWidth, int height, int first,
                              const TabStripMetrics& metrics) {
    TabStripLayout layout;
    const int count = int(textWidths.size());
    std::vector<int> widths(count);
    for (int i = 0; i < count; ++i) {
        widths[i] = std::max(textWidths[i] + 2 * metrics.padding, metrics.minTabWidth);
        layout.tabsWidth += widths[i];
    }
    layout.overflow = layout.tabsWidth > clientWidth;
    const int room = layout.overflow ? clientWidth - metrics.arrowsWidth : clientWidth;
    // The last tab that can come first: from there on every tab fits.
    int lastFirst = count - 1, rest = count ? widths[count - 1] : 0;
    while (lastFirst > 0 && rest + widths[lastFirst - 1] <= room) rest += widths[--lastFirst];
    // With five tabs of 60, a width of 200 and arrows of 40, the room is 160: two tabs fit, a
    // third doesn't, so 3 is the largest first tab and a request for 9 ends there.
    layout.first = layout.overflow ? std::clamp(first, 0, std::max(lastFirst, 0)) : 0;
    int x = 0;
    // Starting left of zero puts the first visible tab at x = 0; scrolled-off tabs get negative
    // positions but keep their indices.
    for (int i = 0; i < layout.first; ++i) x -= widths[i];
    for (int i = 0; i < count; ++i) {
        layout.tabs.push_back(RECT{x, 0, x + widths[i], height});
        x += widths[i];
    }
    layout.canScrollLeft = layout.first > 0;
    layout.canScrollRight = layout.overflow && layout.first < lastFirst;
    return layout;
}

int HitTestTabStrip(const TabStripLayout& layout, int clientWidth, int x, int y, const TabStripMetrics& metrics) {
    // Tabs may extend beneath the arrows, so that area is ruled out before the search.
    if (layout.overflow && x >= clientWidth - metrics.arrowsWidth) return -1;
    for (size_t i = 0; i < layout.tabs.size(); ++i) {
        const RECT& r = layout.tabs[i];
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return int(i);
    }
    return -1;
}
