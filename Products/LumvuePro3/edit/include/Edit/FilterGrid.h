// The guide grid that straightening, perspective and other geometry pages show over the edit
// image: every 50 pixels a dark line with a light one beside it (right of it, or below it), so
// it shows on light and dark pictures alike. The canvas hides it while it scrolls.
#pragma once

#include "ImageLib/DIB.h"
#include "Win/WinTypes.h"

#include <cstddef>
#include <cstdint>

class CFilterGrid {
public:
    static constexpr int kSpacing = 50;

    CFilterGrid() = default;
    virtual ~CFilterGrid();

    void ShowGrid(int shown) { m_shown = shown; }
    int IsShown() const { return m_shown; }
    // The lines' alpha: the opacity (0.5) x 255, truncated, low 8 bits.
    int GetAlpha() const;

    // Blends the grid into a 24- or 32-bit picture over `rect` (pixels from the top-left, right
    // and bottom exclusive), clipped to the picture; nothing while hidden, nothing into other
    // depths. The lines lie on whole pixels, one pixel wide: exact blending per pixel, as
    // (line x alpha + pixel x (255 - alpha)) / 255 rounded to nearest, line by line, so a pixel
    // where two lines cross is blended twice. The fourth byte of 32-bit pixels is left alone.
    void DrawGrid(const CDIBPtr& surface, const RECT* rect) const;
    // The same into 3- or 4-byte pixels in memory (a window's back buffer): the top row's
    // address and the distance from one row to the next.
    void DrawGrid(uint8_t* top, int width, int height, ptrdiff_t stride, int bytesPerPixel, const RECT* rect) const;

private:
    int32_t m_shown = 0;
    double m_opacity = 0.5;
};
