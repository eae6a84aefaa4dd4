// Drawing the part of an image that one rectangle of the canvas shows, row by row, without a
// window: the rows are made in a 24-bit row buffer, go through the gamma table and then the display
// transform, and are handed to a sink (the canvas's frame, or a test's picture).
#pragma once

#include "Edit/CanvasGeometry.h"
#include "Foundation/BitmapTypes.h"
#include "ImageLib/DIB.h"
#include "ImageLib/DisplayTransform.h"
#include "ImageLib/GammaTable.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <cstdint>
#include <cstring>
#include <vector>

class ZoomOutRenderer;

// A pixel of the 32-bit rows the canvas shows: blue | green << 8 | red << 16, opaque.
inline uint32_t OpaquePixel(const uint8_t* bgr) {
    return 0xFF000000u | uint32_t(bgr[0]) | uint32_t(bgr[1]) << 8 | uint32_t(bgr[2]) << 16;
}

// `count` adjacent 24-bit pixels as opaque 32-bit ones. All but the last read one word each
// (little-endian: blue, green, red and the next pixel's blue, which the mask drops); the last is
// read byte by byte, so nothing past the row's last pixel is touched.
inline void OpaqueRow(const uint8_t* bgr, uint32_t* out, int count) {
    for (int i = 0; i + 1 < count; ++i, bgr += 3) {
        uint32_t word;
        std::memcpy(&word, bgr, 4);
        out[i] = 0xFF000000u | (word & 0x00FFFFFFu);
    }
    if (count > 0) out[count - 1] = OpaquePixel(bgr);
}

// Takes window row `y`: `width` blue, green, red pixels from window column `x`.
class CanvasRowSink {
public:
    virtual ~CanvasRowSink() = default;
    virtual void PutRow(int x, int y, const uint8_t* bgr, int width) = 0;
    // The sink's own `width` pixels of window row y from column x, 32 bits each (blue | green << 8 |
    // red << 16 | 0xFF << 24, opaque), when it keeps them in memory: rows that nothing changes are then written there
    // straight from the image. Null: every row goes through PutRow.
    virtual uint32_t* DirectRow(int x, int y, int width) { return nullptr; }
};

// The pixel rows of an image as the drawing reads them, in top-down order. Depths 1, 4 and 8
// (through the colour table), 16 (5-5-5), 24, 32 (the fourth byte ignored) and 64 (16 bits a
// channel, the high byte of each, as ConvertImage48To24 takes it) are read; 16-bit grey is not
// (the canvas converts it first).
struct CanvasSourceImage {
    const uint8_t* bits = nullptr;
    size_t stride = 0;
    int width = 0, height = 0, bitCount = 0;
    bool topDown = false;
    RGBQUAD palette[256] = {};

    // False for an image that this drawing cannot read.
    bool Read(const CDIB& image);
    const uint8_t* Row(int y) const { return bits + stride * size_t(topDown ? y : height - 1 - y); }
    // Blue, green, red of pixel x of a row that Row gave.
    void Pixel(const uint8_t* row, int x, uint8_t* bgr) const;
};

// One drawing: what to read, which part, the view's zoom and scroll, and where it goes.
struct CanvasDrawJob {
    const CanvasSourceImage* image = nullptr;
    CanvasDrawRects rects{};
    RECT clip{};  // window pixels drawn: the rectangle given to the drawing, met with the destination
    int num = 1, den = 1, scrollX = 0, scrollY = 0;
    const GammaTable* gamma = nullptr;  // null or gamma 1.0: rows as they are
    const DisplayTransform* transform = nullptr;
    // `bands` row buffers one after the other, each of `rowCapacity` pixels (at least the
    // destination width); with more than one, bands of rows are drawn on that many threads and the
    // sink takes rows from all of them at once.
    uint8_t* row = nullptr;
    size_t rowCapacity = 0;
    int bands = 1;
    // Room for rowCapacity source columns (optional): the nearest-neighbour pass keeps there which
    // source column each destination column shows, to write direct rows in one pass.
    int32_t* columns = nullptr;
    CanvasRowSink* sink = nullptr;

    // Whether the gamma or a transform changes the rows on their way to the sink.
    bool ChangesRows() const { return RowGamma() || transform; }
    const GammaTable* RowGamma() const { return gamma && gamma->GetGamma() != 1.0 ? gamma : nullptr; }
    // The gamma, then the transform over `width` pixels of `buffer` from `first`, and the pixels
    // to the sink at window row y.
    void Finish(uint8_t* buffer, int first, int y, int width) const;
    // Calls row(y, buffer) for the window rows of the clip, on the job's bands; `parallel` false
    // keeps them on the calling thread.
    template <class Row>
    void ForRows(bool parallel, Row row) const;
};

// Calls row(y, buffer) for window rows y0 .. y1 - 1 on up to `bands` threads, each with its own
// buffer of `capacity` pixels from `first`.
void ForEachCanvasRow(int y0, int y1, int bands, uint8_t* first, size_t capacity, bool parallel,
                      const std::function<void(int, uint8_t*)>& row);

template <class Row>
void CanvasDrawJob::ForRows(bool parallel, Row row) const {
    const int y0 = std::max(clip.top, rects.dest.top), y1 = std::min(clip.bottom, rects.dest.bottom);
    ForEachCanvasRow(y0, y1, bands, this->row, rowCapacity, parallel, row);
}

// Pixels the row buffer must hold for a job.
inline int CanvasRowPixels(const CanvasDrawRects& rects) { return int(rects.dest.right - rects.dest.left); }

// Row by row by nearest neighbour (the image library's row scalers for 24 and 16 bits); with a
// renderer the rows are scaled by its recording scalers, so that later paints can use its maps.
// False when the job cannot be drawn (no image, a row buffer too small).
bool DrawRowsNearest(const CanvasDrawJob& job, ZoomOutRenderer* recorder = nullptr);
// Area-averaged without keeping counts or maps (the image library's DrawDIBZoomedOut).
bool DrawDIBZoomedOut(const CanvasDrawJob& job);
