// The red insertion marker of a drag in a list in its own order: a bar with a cap at each end, in
// front of an item or behind the last one.
#pragma once

#include <vector>

#include "Win/WinTypes.h"

enum class InsertMarkerLayout {
    lines,  // details, list and thumbnails with details: items stacked, the bar lies across
    icons,  // thumbnails and icons side by side: the bar stands in the gap between two items
    tiles,  // tiles: the bar stands on the item's edge
};

// The bar and its two caps for a marker in front of item `index`, or behind the last item when
// `index` equals `count`; none for an index outside 0 to count or on an empty list. `itemRect` is
// the rectangle of item `index`, or of item `index` - 1 behind the last; `spacing` the distance
// between the left edges of two items side by side.
std::vector<RECT> InsertMarkerRects(InsertMarkerLayout layout, int index, int count, const RECT& itemRect, int spacing);
