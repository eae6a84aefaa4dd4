/*
 * Keeps the displays as reported beside a working copy of their rectangles. The task bar is found
 * from the untouched reports and cut out of the copy, so EnumMonitors has to run before
 * ExcludeTaskBar.
 */
#include "FramoriaApp/ScreenGeometry.h"

#include <algorithm>

namespace framoria {

void CMonitorList::EnumMonitors(const std::vector<DisplayArea>& displays) {
    FreeMonitors();
    displays_ = displays;
    for (const DisplayArea& display : displays_) monitors_.push_back(display.geometry);
}

void CMonitorList::FreeMonitors() {
    monitors_.clear();
    displays_.clear();
}

// For a display of 1920 × 1080 whose work area ends at 1040, the strip is 0, 1040 to 1920, 1080
// and the edge is the bottom. On FALSE neither output is written.
BOOL CMonitorList::GetTaskBarPos(RECT* rect, int* edge) const {
    if (!rect || !edge) return FALSE;
    for (const DisplayArea& display : displays_) {
        const RECT& whole = display.geometry;
        const RECT& free = display.workArea;
        RECT strip = whole;
        if (free.left > whole.left) {
            strip.right = free.left;
            *edge = kEdgeLeft;
        } else if (free.top > whole.top) {
            strip.bottom = free.top;
            *edge = kEdgeTop;
        } else if (free.right < whole.right) {
            strip.left = free.right;
            *edge = kEdgeRight;
        } else if (free.bottom < whole.bottom) {
            strip.top = free.bottom;
            *edge = kEdgeBottom;
        } else {
            continue;
        }
        *rect = strip;
        return TRUE;
    }
    return FALSE;
}

void CMonitorList::ExcludeTaskBar() {
    RECT bar{};
    int edge = 0;
    if (!GetTaskBarPos(&bar, &edge)) return;
    const LONG x = (bar.left + bar.right) / 2, y = (bar.top + bar.bottom) / 2;
    for (RECT& monitor : monitors_) {
        // Right and bottom are exclusive, so a neighbouring display that starts there isn't cut
        // too.
        if (x < monitor.left || x >= monitor.right || y < monitor.top || y >= monitor.bottom) continue;
        switch (edge) {
        case kEdgeLeft: monitor.left += bar.right - bar.left; break;
        case kEdgeTop: monitor.top += bar.bottom - bar.top; break;
        case kEdgeRight: monitor.right -= bar.right - bar.left; break;
        case kEdgeBottom: monitor.bottom -= bar.bottom - bar.top; break;
        }
    }
}

// Both divisions round down: 1280 gives 320 × 240 for index 1, and 213 × 159 for index 0.
void GetFrameSize(int baseWidth, int index, int* width, int* height) {
    if (!width || !height) return;
    static constexpr int kDivisors[] = {6, 4, 2};
    *width = baseWidth / kDivisors[std::clamp(index, 0, 2)];
    *height = *width * 3 / 4;
}

}  // namespace framoria
