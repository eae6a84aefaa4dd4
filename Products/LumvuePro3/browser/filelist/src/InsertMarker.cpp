/*
 * Turns an insert index into three small rectangles, a bar with a cap at each end, placed on an
 * edge of the reference item or in the gap beside it.
 */
#include "FileList/InsertMarker.h"

std::vector<RECT> InsertMarkerRects(InsertMarkerLayout layout, int index, int count, const RECT& r, int spacing) {
    if (index < 0 || index > count || count == 0) return {};
    const bool after = index == count;
    if (layout == InsertMarkerLayout::lines) {
        const int y = after ? r.bottom : r.top;
        return {{r.left + 2, y - 1, r.right - 2, y + 1}, {r.left, y - 2, r.left + 2, y + 2}, {r.right - 2, y - 2, r.right, y + 2}};
    }
    int x = 0;
    if (layout == InsertMarkerLayout::tiles) {
        x = after ? r.right : r.left;
    } else {
        // Halfway to the next item behind, to the previous one in front.
        const int s = after ? spacing : -spacing;
        // Truncating division splits an odd gap unevenly: spacing 7 gives +4 behind, -3 in front.
        x = (r.left + r.right) / 2 + (s + 1) / 2;
    }
    return {{x - 1, r.top, x + 1, r.bottom}, {x - 2, r.top - 2, x + 2, r.top}, {x - 2, r.bottom, x + 2, r.bottom + 2}};
}
