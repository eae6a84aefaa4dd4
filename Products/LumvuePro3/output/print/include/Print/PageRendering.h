// The pixel and size arithmetic of drawing composed pages: the contact sheet's bevel edges and
// colour edge frame on a copy of a thumbnail (a printer's pixels cannot be read back), the
// bevel lines' colours, and the sizes at which the printed items are decoded. The painters over
// a device context are PrintUI's.
#pragma once

#include "Print/SoftShadow.h"
#include "Win/WinTypes.h"

class CDIB;
class CDIBPtr;

// A 24-bit image's pixels as a canvas, its top row first; an empty canvas for other depths.
PixelCanvas DibCanvas(const CDIB& dib);

// Band widths for a rectangle of `width` x `height` pixels: floor(2 % and 8 % of the smaller
// side), at least 2.
int BevelBandWidth(int width, int height);
int ColorEdgeBandWidth(int width, int height);

// The frame's bevel lines: each channel plus 20 (235 and above give 255) and minus 20 (20 and
// below give 0).
struct BevelLineColors {
    COLORREF light = 0;
    COLORREF dark = 0;
};
BevelLineColors BevelLinesOf(COLORREF frame);

// The preview's edge frame outline: each channel times 0.6, truncated.
COLORREF ColorEdgePreviewColor(COLORREF edge);

// Both take the rectangle's inclusive pixel coordinates (0, 0, 200, 150 is 201 x 151 pixels);
// what lies outside the canvas is skipped. Bevel edges brighten the top and left bands and
// darken the bottom and right ones; the edge frame blends `edge` into the band, fully at the
// outer edge and not at all at its inner one.
void DrawBevelEdges(PixelCanvas& canvas, int left, int top, int right, int bottom);
void DrawColorEdgeFrame(PixelCanvas& canvas, int left, int top, int right, int bottom, COLORREF edge);

// A thumbnail as the device gets it with bevel edges and/or the colour edge frame (`edge`): a
// copy of the drawn 24-bit thumbnail with the bevel first and the frame over it, on the whole
// bitmap. The drawn thumbnail is left as it was; an empty reference for another depth or a
// failed copy, and the thumbnail itself when neither effect is asked for.
CDIBPtr EdgedThumbnail(const CDIBPtr& drawn, bool bevel, bool edgeFrame, COLORREF edge);

// The printed extent in decoded pixels: `extent` device pixels at `deviceDpi`, converted to
// `netDpi` when that is set.
SIZE PrintDecodeExtent(SIZE extent, int netDpi, int deviceDpi);

// The full-page decode size of a page stored `stored` large whose `source` part (the crop, or
// the whole page) is printed `extent` large; `rotated` turns the extent onto the file's axes.
// With r = the smaller of the two source-to-extent ratios, a page more than twice the need is
// decoded at stored / r + 1 on each axis, anything else at its stored size.
SIZE FullPageDecodeSize(SIZE stored, SIZE source, SIZE extent, bool rotated);

// The layout kind's decode size: the extent widened by 1 / (1 - 2 x crop fraction) on each
// cropped axis (rounded), never above the stored size.
SIZE LayoutDecodeSize(SIZE stored, SIZE extent, double cropX, double cropY);
