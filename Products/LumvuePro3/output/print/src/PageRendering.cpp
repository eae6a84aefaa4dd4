/*
 * Draws bevel and coloured edge effects into pixel buffers and works out how large an image has to
 * be decoded for printing. The two Draw functions go ring by ring from the object's border
 * inwards, and their row and column helpers clip to the canvas. Band widths come from the object's
 * rectangle, not from the canvas, so a canvas that covers only a strip of the object gets the
 * matching part of the effect. EdgedThumbnail applies the same drawing to a copy of a thumbnail.
 * The decode functions only compute sizes and touch no pixels.
 */
#include "Print/PageRendering.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ImageLib/DIB.h"
#include "ImageLib/DIBManager.h"
#include "Win/MulDiv.h"

// The edge effects scale and blend in doubles and truncate, as the pixels were read and written
// one at a time; the build keeps floating-point contraction off, so the results are the same on
// every machine.
namespace {

int BandWidth(int width, int height, int percent) {
    // floor(percent % of the side), in integers so that 0.02 x 150 is 3 and not 2.9999.
    return std::max(2, int(int64_t(std::min(width, height)) * percent / 100));
}

void ScalePixel(const PixelCanvas& canvas, int x, int y, double factor) {
    uint8_t* p = PixelAt(canvas, x, y);
    if (!p) return;
    // Clamped before the cast, which would not hold a larger value: 200 x 1.25 is 250, but 220 x
    // 1.25 is 275 and becomes 255. A fourth byte stays as it is.
    for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::clamp(p[c] * factor, 0.0, 255.0));
}

// A row of the top or bottom band: its two ends by the corner factor, the pixels between by the
// band's own.
void ScaleRow(const PixelCanvas& canvas, int y, int x0, int x1, double first, double inner, double last) {
    if (x1 < x0 || y < canvas.originY || y >= canvas.originY + canvas.height) return;
    ScalePixel(canvas, x0, y, first);
    // Only the visible part is walked, so a wide object costs no more than the canvas. The ends go
    // through PixelAt, which skips them when they lie outside.
    const int from = std::max(x0 + 1, canvas.originX), to = std::min(x1 - 1, canvas.originX + canvas.width - 1);
    for (int x = from; x <= to; ++x) ScalePixel(canvas, x, y, inner);
    // A row of one pixel has already been scaled as its first end.
    if (x1 > x0) ScalePixel(canvas, x1, y, last);
}

void ScaleColumn(const PixelCanvas& canvas, int x, int y0, int y1, double factor) {
    if (x < canvas.originX || x >= canvas.originX + canvas.width) return;
    const int from = std::max(y0, canvas.originY), to = std::min(y1, canvas.originY + canvas.height - 1);
    for (int y = from; y <= to; ++y) ScalePixel(canvas, x, y, factor);
}

// Mixes a fixed colour into the pixels: `e` weighs the edge colour, `f` the pixel already there.
// The channels are kept in the buffer's byte order, so one index serves both.
struct EdgeBlend {
    double edge[3];  // blue, green, red

    void At(const PixelCanvas& canvas, int x, int y, double e, double f) const {
        uint8_t* p = PixelAt(canvas, x, y);
        if (!p) return;
        for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::clamp(edge[c] * e + p[c] * f, 0.0, 255.0));
    }

    void Row(const PixelCanvas& canvas, int y, int x0, int x1, double endE, double endF, double e, double f) const {
        if (x1 < x0 || y < canvas.originY || y >= canvas.originY + canvas.height) return;
        At(canvas, x0, y, endE, endF);
        const int from = std::max(x0 + 1, canvas.originX), to = std::min(x1 - 1, canvas.originX + canvas.width - 1);
        for (int x = from; x <= to; ++x) At(canvas, x, y, e, f);
        if (x1 > x0) At(canvas, x1, y, endE, endF);
    }

    void Column(const PixelCanvas& canvas, int x, int y0, int y1, double e, double f) const {
        if (x < canvas.originX || x >= canvas.originX + canvas.width) return;
        const int from = std::max(y0, canvas.originY), to = std::min(y1, canvas.originY + canvas.height - 1);
        for (int y = from; y <= to; ++y) At(canvas, x, y, e, f);
    }
};

// Also turns away the empty canvas DibCanvas returns for an image it cannot use, since its bits
// are null.
bool Usable(const PixelCanvas& canvas, int left, int top, int right, int bottom) {
    return canvas.bits && (canvas.bytesPerPixel == 3 || canvas.bytesPerPixel == 4) && right >= left && bottom >= top;
}

// Adds as int, because a BYTE would wrap round before it could be clamped.
BYTE Offset(BYTE channel, int by) { return BYTE(std::clamp(int(channel) + by, 0, 255)); }

}  // namespace

// The canvas borrows the image's pixels and writes to them directly, so the image must outlive it.
// Anything but a 24-bit image with pixels gives an empty canvas.
PixelCanvas DibCanvas(const CDIB& dib) {
    if (dib.GetBitCount() != 24 || !dib.GetBits() || dib.GetWidth() <= 0 || dib.GetHeight() == 0) return {};
    const int height = std::abs(dib.GetHeight());
    // With the top row last, the stride is negative: at 300 bytes per line, row 2 starts 600 bytes
    // before row 0.
    const ptrdiff_t line = ptrdiff_t(dib.GetBytesPerLine());
    // A bottom-up image keeps its top row last in memory.
    return {dib.GetScanLine(dib.MemoryRowOf(0)), dib.IsTopDown() ? line : -line, dib.GetWidth(), height, 3, 0, 0};
}

int BevelBandWidth(int width, int height) { return BandWidth(width, height, 2); }

int ColorEdgeBandWidth(int width, int height) { return BandWidth(width, height, 8); }

BevelLineColors BevelLinesOf(COLORREF frame) {
    // 235 + 20 is 255 and 20 - 20 is 0 already, so clamping is the whole rule.
    const BYTE r = GetRValue(frame), g = GetGValue(frame), b = GetBValue(frame);
    return {RGB(Offset(r, 20), Offset(g, 20), Offset(b, 20)), RGB(Offset(r, -20), Offset(g, -20), Offset(b, -20))};
}

COLORREF ColorEdgePreviewColor(COLORREF edge) { return FlatShadowColor(edge); }  // the same darkening

void DrawBevelEdges(PixelCanvas& canvas, int left, int top, int right, int bottom) {
    if (!Usable(canvas, left, top, right, bottom)) return;
    // `right` and `bottom` are the last pixels inside the object, hence the + 1.
    const int e = BevelBandWidth(right - left + 1, bottom - top + 1);
    constexpr double kLight = 1.25, kDark = 0.75;
    for (int k = 0; k < e; ++k) {
        // Light falls from the top left. A corner takes the product of its two sides: 1.5625 at
        // top left, 0.9375 at top right and bottom left, 0.5625 at bottom right.
        ScaleRow(canvas, top + k, left + k, right - k, kLight * kLight, kLight, kLight * kDark);
        // Starts one row below and ends one above the ring's rows, which have already scaled the
        // corners.
        ScaleColumn(canvas, left + k, top + k + 1, bottom - k - 1, kLight);
        ScaleRow(canvas, bottom - k, left + k, right - k, kLight * kDark, kDark, kDark * kDark);
        ScaleColumn(canvas, right - k, top + k + 1, bottom - k - 1, kDark);
    }
}

void DrawColorEdgeFrame(PixelCanvas& canvas, int left, int top, int right, int bottom, COLORREF edge) {
    if (!Usable(canvas, left, top, right, bottom)) return;
    const int c = ColorEdgeBandWidth(right - left + 1, bottom - top + 1);
    const double u = 1.0 / c;
    const EdgeBlend blend{{double(GetBValue(edge)), double(GetGValue(edge)), double(GetRValue(edge))}};
    for (int k = 0; k < c; ++k) {
        // The weights add up to 1. With c = 8 the outermost ring takes 0.875 of the edge colour
        // and the innermost takes none, so the frame fades out into the picture.
        const double e = 1 - (k + 1) * u, f = (k + 1) * u;
        // Corners keep slightly more edge colour, up to 0.02: with c = 8 the outermost has 0.895
        // and 0.105. The min and max matter once c passes 50, where u drops below 0.02.
        const double endE = std::min(1.0, 1 - u + 0.02) - k * u, endF = std::max(0.0, u - 0.02) + k * u;
        blend.Row(canvas, top + k, left + k, right - k, endE, endF, e, f);
        blend.Row(canvas, bottom - k, left + k, right - k, endE, endF, e, f);
        blend.Column(canvas, left + k, top + k + 1, bottom - k - 1, e, f);
        blend.Column(canvas, right - k, top + k + 1, bottom - k - 1, e, f);
    }
}

// Gives nothing for a missing or non-24-bit image or a failed copy. Without an effect the caller
// gets `drawn` itself, not a copy; otherwise `drawn` keeps its pixels.
CDIBPtr EdgedThumbnail(const CDIBPtr& drawn, bool bevel, bool edgeFrame, COLORREF edge) {
    if (drawn.IsNull() || drawn->GetBitCount() != 24) return {};
    if (!bevel && !edgeFrame) return drawn;
    CDIBPtr copy = GetDIBManager()->CopyDIB(drawn);
    if (copy.IsNull()) return {};
    PixelCanvas canvas = DibCanvas(*copy);
    const int right = canvas.width - 1, bottom = canvas.height - 1;
    // The bevel goes first, so the frame blends over pixels that are already lightened or
    // darkened.
    if (bevel) DrawBevelEdges(canvas, 0, 0, right, bottom);
    if (edgeFrame) DrawColorEdgeFrame(canvas, 0, 0, right, bottom, edge);
    return copy;
}

SIZE PrintDecodeExtent(SIZE extent, int netDpi, int deviceDpi) {
    if (netDpi <= 0 || deviceDpi <= 0) return extent;
    // 2400 device pixels at 600 dpi become 1200 at a net 300 dpi.
    return {MulDiv(extent.cx, netDpi, deviceDpi), MulDiv(extent.cy, netDpi, deviceDpi)};
}

SIZE FullPageDecodeSize(SIZE stored, SIZE source, SIZE extent, bool rotated) {
    // The stored image is not turned, so the extent is turned to match its axes.
    if (rotated) std::swap(extent.cx, extent.cy);
    if (extent.cx <= 0 || extent.cy <= 0 || source.cx <= 0 || source.cy <= 0) return stored;
    // The smaller ratio leaves enough pixels on both axes. A 6000 x 4000 image for 1500 x 1000 has
    // r = 4 and decodes to 1501 x 1001; the added 1 makes up for truncation.
    const double r = std::min(double(source.cx) / extent.cx, double(source.cy) / extent.cy);
    if (!(r > 2)) return stored;
    // Below the stored size whenever r > 2, so the ints hold it.
    return {LONG(std::min<int64_t>(stored.cx, int64_t(stored.cx / r) + 1)),
            LONG(std::min<int64_t>(stored.cy, int64_t(stored.cy / r) + 1))};
}

// The decoded size is that of the whole image, so the extent grows by what the crop hides on both
// sides: 600 pixels with a fraction of 0.25 need 600 / 0.5 = 1200, but never more than the stored
// side.
SIZE LayoutDecodeSize(SIZE stored, SIZE extent, double cropX, double cropY) {
    auto widen = [](LONG side, double fraction, LONG limit) {
        if (fraction <= 0.0001) return std::min(side, limit);
        // From one half on nothing stays visible, and the divisor below would be zero or negative.
        if (fraction >= 0.5) return limit;
        const double wide = std::round(side / (1 - 2 * fraction));
        // Limited while still a double, as a fraction just under one half makes the quotient very
        // large.
        return LONG(std::min(wide, double(limit)));
    };
    return {widen(extent.cx, cropX, stored.cx), widen(extent.cy, cropY, stored.cy)};
}
