/*
 * Describes a gradient as bands to paint: one for a plain gradient, or two halves running there
 * and back, where an odd pixel goes to the second.
 */
#include "Controls/DrawingHelpers.h"

std::vector<GradientBand> GradientBands(const RECT& rect, COLORREF from, COLORREF to, bool horizontal, bool mirrored) {
    if (!mirrored)
        return {{rect, from, to}};
    RECT first = rect, second = rect;
    if (horizontal)
        first.right = second.left = rect.left + (rect.right - rect.left) / 2;
    else
        first.bottom = second.top = rect.top + (rect.bottom - rect.top) / 2;
    return {{first, from, to}, {second, to, from}};
}
