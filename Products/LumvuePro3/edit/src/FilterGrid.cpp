/*
 * Blends a grid of dark lines, each with a light line one pixel further on, into 24-bit or 32-bit
 * pixels in place. The bitmap overload finds the top row and the stride, then hands over to the
 * raw pixel overload, which clips the rectangle and draws through lookup tables.
 */
#include "Edit/FilterGrid.h"

#include <algorithm>
#include <array>

namespace {

using BlendTable = std::array<uint8_t, 256>;

BlendTable MakeBlend(int line, int alpha) {
    BlendTable table{};
    for (int v = 0; v < 256; ++v)
        table[size_t(v)] = uint8_t((line * alpha + v * (255 - alpha) + 127) / 255);
    return table;
}

// The picture's pixels as rows from the top.
struct Surface {
    uint8_t* top;
    ptrdiff_t stride;
    int bytesPerPixel;

    uint8_t* At(int x, int y) const { return top + stride * y + ptrdiff_t(x) * bytesPerPixel; }
    void Blend(uint8_t* p, const BlendTable& table) const {
        p[0] = table[p[0]];
        p[1] = table[p[1]];
        p[2] = table[p[2]];
    }
};

// The first line at origin + k x spacing (k >= 0) that is not before `low`.
int64_t FirstLine(int64_t origin, int64_t low) {
    // Rounds the distance up to whole spacings: an origin one pixel before `low` gives origin +
    // kSpacing.
    return origin >= low ? origin : origin + (low - origin + CFilterGrid::kSpacing - 1) / CFilterGrid::kSpacing * CFilterGrid::kSpacing;
}

}  // namespace

CFilterGrid::~CFilterGrid() = default;

int CFilterGrid::GetAlpha() const { return int(m_opacity * 255) & 0xFF; }

void CFilterGrid::DrawGrid(const CDIBPtr& surface, const RECT* rect) const {
    if (!m_shown || !rect || surface.IsNull() || !surface->GetBits())
        return;
    const int bits = surface->GetBitCount();
    if (bits != 24 && bits != 32)
        return;
    const int height = surface->GetHeight();
    uint8_t* top = surface->GetScanLine(surface->MemoryRowOf(0));
    // Measured between two picture rows, so it is negative where the picture's rows run upwards in
    // memory.
    const ptrdiff_t stride = height > 1 ? surface->GetScanLine(surface->MemoryRowOf(1)) - top : 0;
    DrawGrid(top, surface->GetWidth(), height, stride, bits / 8, rect);
}

void CFilterGrid::DrawGrid(uint8_t* pixels, int width, int height, ptrdiff_t stride, int bytesPerPixel,
                           const RECT* rect) const {
    if (!m_shown || !rect || !pixels || (bytesPerPixel != 3 && bytesPerPixel != 4))
        return;
    const Surface s{pixels, stride, bytesPerPixel};
    // The lines' extents, clipped; their places still count from the rectangle's own corner.
    const int left = std::max<int>(rect->left, 0), right = std::min<int>(rect->right, width);
    const int top = std::max<int>(rect->top, 0), bottom = std::min<int>(rect->bottom, height);
    if (left >= right || top >= bottom)
        return;

    const int alpha = GetAlpha();
    const BlendTable passes[2] = {MakeBlend(0, alpha), MakeBlend(255, alpha)};  // dark, then light
    // The light pass comes second, so where it crosses a dark line it blends over the darkened
    // pixel.
    for (int p = 0; p < 2; ++p) {
        const BlendTable& table = passes[p];
        for (int64_t x = FirstLine(int64_t(rect->left) + p, left); x < right; x += kSpacing)
            for (int y = top; y < bottom; ++y)
                s.Blend(s.At(int(x), y), table);
        for (int64_t y = FirstLine(int64_t(rect->top) + p, top); y < bottom; y += kSpacing) {
            uint8_t* q = s.At(left, int(y));
            for (int x = left; x < right; ++x, q += s.bytesPerPixel)
                s.Blend(q, table);
        }
    }
}
