// Where the text overlay tab puts its box, without a window: a side's value between the location
// kinds, the font size between "relative" (1/1024 of the input diagonal) and pixels, and a drag of
// the box on the preview turned back into the four sides' kinds and values.
#pragma once

#include <array>

#include "Win/WinTypes.h"

// Location kinds of the overlay records.
enum OverlayLocationKind : int {
    kLocationAutomatic = 1,
    kPixelsFromLeft = 2,
    kPixelsFromRight = 3,
    kPercentFromLeft = 4,
    kPercentFromRight = 5,
    kPixelsFromTop = 6,
    kPixelsFromBottom = 7,
    kPercentFromTop = 8,
    kPercentFromBottom = 9,
};

// `value` of kind `from` as kind `to` on an input of `width` × `height` (the width for kinds 2..5,
// the height for 6..9), rounding half up. Automatic or unknown kinds, and kinds of the other
// axis, leave the value as it is.
int ConvertSideValue(int value, int from, int to, int width, int height);

// The font size types of the text record.
inline constexpr int kFontSizeRelative = 11, kFontSizePixels = 12;
// max(1, MulDiv(size, diagonal, 1024)) and back, the diagonal round(√(W² + H²)).
int RelativeFontToPixels(int size, int width, int height);
int PixelFontToRelative(int size, int width, int height);

// The four sides in the order left, right, top, bottom.
struct TextBoxSides {
    std::array<int, 4> kind{kPercentFromLeft, kPercentFromRight, kLocationAutomatic, kPercentFromBottom};
    std::array<int, 4> value{1, 1, 1, 1};
    bool operator==(const TextBoxSides&) const = default;
};

// The text tool's drag notice (the rectangle after the drag and the one before, preview pixels)
// on a preview of `previewWidth` × `previewHeight` showing an input of `width` × `height`: the
// sides' new kinds and values. A move keeps the box inside the input; a resize measures each
// resized edge from the nearer half's edge, in pixels when its side was measured in pixels; a side
// still automatic gives way to the nearer edge in percent.
TextBoxSides SidesAfterDrag(const TextBoxSides& sides, const RECT& after, const RECT& before, int previewWidth,
                            int previewHeight, int width, int height);

// A watermark dragged on a preview of `width` × `height` back inside it, keeping its size: one
// past either edge moves it so that it starts at the first or ends at the last column or row (the
// start edge wins when it is larger than the preview). Whether it had to move.
bool KeepInsidePreview(RECT& rect, int width, int height);
