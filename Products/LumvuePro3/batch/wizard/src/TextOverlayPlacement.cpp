/*
 * Converts the side distances and font sizes of a text box between units, and carries a drag on
 * the preview back into those settings. Edges pass through pixels from the near edge (left or top)
 * as a common form: ToNearPixels leads into it and FromNearPixels out of it. SidesAfterDrag scales
 * preview edges to input pixels, settles a kind for each side and then uses FromNearPixels for the
 * values.
 */
#include "BatchWizard/TextOverlayPlacement.h"

#include <algorithm>
#include <cmath>

#include "Win/MulDiv.h"

namespace {

bool Horizontal(int kind) { return kind >= kPixelsFromLeft && kind <= kPercentFromRight; }
bool Vertical(int kind) { return kind >= kPixelsFromTop && kind <= kPercentFromBottom; }
// Kinds 2, 3, 6, 7 count pixels; 4, 5, 8, 9 percent. 2, 4, 6, 8 are measured from the near edge
// (left or top), 3, 5, 7, 9 from the far one.
bool InPixels(int kind) { return kind == 2 || kind == 3 || kind == 6 || kind == 7; }
bool FromFarEdge(int kind) { return kind == 3 || kind == 5 || kind == 7 || kind == 9; }
// Halves go up for negative values too: −2.5 gives −2, where std::round would give −3.
int RoundHalfUp(double v) { return int(std::floor(v + 0.5)); }

// In pixels from the near edge.
int ToNearPixels(int value, int kind, int size) {
    const int pixels = InPixels(kind) ? value : RoundHalfUp(value / 100.0 * size);
    return FromFarEdge(kind) ? size - pixels : pixels;
}
int FromNearPixels(int pixels, int kind, int size) {
    const int measured = FromFarEdge(kind) ? size - pixels : pixels;
    return InPixels(kind) ? measured : (size > 0 ? RoundHalfUp(double(measured) / size * 100.0) : 0);
}

}  // namespace

int ConvertSideValue(int value, int from, int to, int width, int height) {
    // Equal kinds leave here, so two percent kinds further down can only belong to opposite edges.
    if (from == to) return value;
    const bool horizontal = Horizontal(from) && Horizontal(to), vertical = Vertical(from) && Vertical(to);
    if (!horizontal && !vertical) return value;
    const int size = horizontal ? width : height;
    // Percent between the two edges stays exact: 100 − v; percent to pixels from the other edge
    // is 100 − v percent from that edge.
    if (!InPixels(from) && !InPixels(to)) return 100 - value;
    // Converted in one rounding: 25 % from the left at width 50 is 37.5 and so 38 pixels from the
    // right. Rounding the near distance first would give 50 − 13 = 37.
    if (!InPixels(from) && FromFarEdge(from) != FromFarEdge(to)) return RoundHalfUp((100 - value) / 100.0 * size);
    return FromNearPixels(ToNearPixels(value, from, size), to, size);
}

namespace {
int Diagonal(int width, int height) { return int(std::lround(std::sqrt(double(width) * width + double(height) * height))); }
}  // namespace

// The size counts 1024ths of the picture's diagonal. At 4000 x 3000 the diagonal is 5000, so size
// 50 gives 244 pixels, and PixelFontToRelative turns 244 back into 50.
int RelativeFontToPixels(int size, int width, int height) { return std::max(1, MulDiv(size, Diagonal(width, height), 1024)); }

int PixelFontToRelative(int size, int width, int height) {
    const int diagonal = Diagonal(width, height);
    return diagonal > 0 ? std::max(1, MulDiv(1024, size, diagonal)) : size;
}

TextBoxSides SidesAfterDrag(const TextBoxSides& sides, const RECT& after, const RECT& before, int previewWidth,
                            int previewHeight, int width, int height) {
    if (previewWidth <= 0 || previewHeight <= 0 || width <= 0 || height <= 0) return sides;
    const bool widthChanged = after.right - after.left != before.right - before.left;
    const bool heightChanged = after.bottom - after.top != before.bottom - before.top;
    // Input pixels.
    int edges[4] = {MulDiv(after.left, width, previewWidth), MulDiv(after.right, width, previewWidth),
                    MulDiv(after.top, height, previewHeight), MulDiv(after.bottom, height, previewHeight)};
    // Shifts both edges by the same amount, so −10 and 90 become 0 and 100. It runs for pure moves
    // only, as in a resize the shift would carry along the edge that was not dragged.
    const auto keepInside = [](int& low, int& high, int size) {
        if (low < 0) high -= low, low = 0;
        if (high >= size) low -= high - (size - 1), high = size - 1;
    };
    if (!widthChanged && !heightChanged) {
        keepInside(edges[0], edges[1], width);
        keepInside(edges[2], edges[3], height);
    }
    TextBoxSides result = sides;
    // One axis: sides `a` (near) and `b` (far) with the edges, the axis size, its kinds.
    const auto axis = [&](int a, int b, bool changed, int size, int nearPixels, int farPixels, int nearPercent,
                          int farPercent) {
        if (changed) {
            for (int side : {a, b}) {
                const int other = side == a ? b : a;
                const int old = sides.kind[size_t(side)];
                // A side keeps its unit through a resize. An automatic side has none and takes
                // that of the opposite side.
                const bool pixels = old == kLocationAutomatic ? InPixels(sides.kind[size_t(other)]) : InPixels(old);
                // An edge at or past the middle is measured from the far edge: at width 1000, a
                // pixel edge at 700 becomes 300 from the right.
                const bool far = edges[side] >= size / 2;
                result.kind[size_t(side)] = far ? (pixels ? farPixels : farPercent) : (pixels ? nearPixels : nearPercent);
            }
        } else if (result.kind[size_t(a)] == kLocationAutomatic || result.kind[size_t(b)] == kLocationAutomatic) {
            // The nearer edge holds the box.
            const bool nearerFar = size - edges[b] < edges[a];
            result.kind[size_t(a)] = nearerFar ? int(kLocationAutomatic) : nearPercent;
            result.kind[size_t(b)] = nearerFar ? farPercent : int(kLocationAutomatic);
        }
        for (int side : {a, b})
            if (result.kind[size_t(side)] != kLocationAutomatic)
                result.value[size_t(side)] = FromNearPixels(edges[side], result.kind[size_t(side)], size);
    };
    axis(0, 1, widthChanged, width, kPixelsFromLeft, kPixelsFromRight, kPercentFromLeft, kPercentFromRight);
    axis(2, 3, heightChanged, height, kPixelsFromTop, kPixelsFromBottom, kPercentFromTop, kPercentFromBottom);
    return result;
}

bool KeepInsidePreview(RECT& rect, int width, int height) {
    const RECT before = rect;
    // The start is tested last, so a box longer than the preview ends up at 0 and overhangs at the
    // end only. At size 100, 80 to 120 becomes 60 to 100.
    const auto keep = [](LONG& start, LONG& end, int size) {
        const LONG length = end - start;
        if (end > size) start = size - length, end = size;
        if (start < 0) start = 0, end = length;
    };
    keep(rect.left, rect.right, width);
    keep(rect.top, rect.bottom, height);
    // The length is kept, so a changed left or top is enough to tell that the box moved.
    return rect.left != before.left || rect.top != before.top;
}
