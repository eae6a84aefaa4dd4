// The text overlay's words as one block of wrapped lines, laid out by Pango in the overlay's
// font and drawn onto Cairo image surfaces. Batch workers draw at the same time, so every thread
// lays out with a font map of its own and nothing here crosses threads.
//
// The font keeps the meaning of a font height in the overlay's records: a positive size is the
// character cell (ascent plus descent) in pixels, a negative one the em size; a width of 0 keeps
// the face's natural width. Lines break at spaces within the width; "&" is plain text.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>

#include "BatchOperations/OverlayDrawParams.h"

// The horizontal and vertical parts of an alignment code.
inline constexpr int32_t kTextAlignCentre = 0x1;
inline constexpr int32_t kTextAlignRight = 0x2;
inline constexpr int32_t kTextAlignVCentre = 0x4;
inline constexpr int32_t kTextAlignBottom = 0x8;

// The largest cell height laid out: larger glyphs would overflow Pango's integer units, and no
// picture the overlay makes is that tall.
inline constexpr int32_t kMaxTextCellHeight = 16384;

class OverlayTextBlock {
public:
    explicit OverlayTextBlock(const TextDrawParams& text);
    ~OverlayTextBlock();
    OverlayTextBlock(const OverlayTextBlock&) = delete;
    OverlayTextBlock& operator=(const OverlayTextBlock&) = delete;

    // The wrapped block's width and height within `width` pixels (the widest line, which may pass
    // the width when one word does).
    SIZE Measure(int32_t width, int32_t horizontalAlignment);
    // The block drawn into `rect` of the surface shifted by (-originX, -originY), lines aligned
    // within the rectangle and clipped to it, in `colour`.
    void Draw(cairo_t* cr, const RECT& rect, int32_t horizontalAlignment, COLORREF colour, int32_t originX,
              int32_t originY);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
