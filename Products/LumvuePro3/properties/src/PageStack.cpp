#include "Properties/PageStack.h"

#include <algorithm>

int ContentHeight(const std::vector<StackedPage>& pages) {
    int total = 0;
    for (const StackedPage& page : pages)
        if (page.applicable) total += page.height;
    return total;
}

std::vector<PagePlacement> StackPages(const std::vector<StackedPage>& pages, int clientHeight, int offset) {
    std::vector<PagePlacement> placed(pages.size());
    int y = -offset;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (!pages[i].applicable) continue;
        placed[i].shown = true;
        placed[i].y = y;
        placed[i].height = PlacedHeight(pages[i].height, clientHeight);
        // A filling page pushes the next one below itself, not one pixel up.
        y += placed[i].height;
    }
    return placed;
}

int ScrollState::Clamp(int wanted) const { return std::max(0, std::min(wanted, std::max(0, range - page))); }

int RestoredPosition(const ScrollState& scroll, int wanted) {
    if (scroll.page > scroll.range) return 0;
    return std::min(std::max(wanted, 0), scroll.range - scroll.page);
}

int RequestedPosition(const ScrollState& scroll, ScrollRequest request, int thumb) {
    switch (request) {
        case ScrollRequest::LineUp: return scroll.position - kScrollLine;
        case ScrollRequest::LineDown: return scroll.position + kScrollLine;
        case ScrollRequest::PageUp: return scroll.position - scroll.page;
        case ScrollRequest::PageDown: return scroll.position + scroll.page;
        case ScrollRequest::Top: return 0;
        case ScrollRequest::Bottom: return scroll.range;
        case ScrollRequest::Thumb: return thumb;
        case ScrollRequest::Other: break;
    }
    return scroll.position;
}

int WheelPosition(const ScrollState& scroll, int rotation) {
    if (rotation > 0) return scroll.position - kWheelStep;
    if (rotation < 0) return scroll.position + kWheelStep;
    return scroll.position;
}
