// What the canvas's paint and its selection gestures share: the 32-bit pixels a paint writes, and
// the marching ants kept between the outline timer's steps.
#pragma once

#include "Edit/EditMaskBuffer.h"
#include "EditUI/LayerView.h"

#include <algorithm>
#include <cairo.h>
#include <cstdint>
#include <vector>

// 32-bit pixels that a paint writes: window pixel (x, y) at Row(y)[x], inside `area` only.
struct CanvasPixels {
    uint8_t* data = nullptr;
    size_t stride = 0;
    int originX = 0, originY = 0;  // the surface pixel of window (0, 0)
    RECT area{};                   // window pixels that may be written
    cairo_surface_t* surface = nullptr;
    uint32_t* Row(int y) const { return reinterpret_cast<uint32_t*>(data + stride * size_t(y + originY)) + originX; }
};

// The outline's pixels over the client area (0 where it draws nothing). A step of the animation
// draws only part of a long outline, so what earlier steps drew is kept here and every paint puts
// all of it over the image; a scroll or a move of the outline shifts it, another zoom or another
// mask empties it.
class CLayerView::OutlineLayer : public OutlineSurface {
public:
    // What the kept pixels were drawn for.
    struct View {
        const EditMaskBuffer* mask = nullptr;
        int num = 0, den = 0;
        POINT offset{};
        bool operator==(const View&) const = default;
    };

    RECT ClipBox() const override { return {0, 0, m_width, m_height}; }
    void SetPixel(int x, int y, COLORREF colour) override {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
        m_pixels[size_t(y) * size_t(m_width) + size_t(x)] =
            0xFF000000u | (colour >> 16 & 0xFF) | (colour & 0xFF00) | (colour & 0xFF) << 16;
        Grow(m_box, x, y);
        Grow(m_drawn, x, y);
    }

    // Keeps the pixels when they fit the view (shifted by a change of offset only); else empties
    // them. The area that changed on the screen grows `changed`.
    void Follow(int width, int height, const View& view) {
        if (width != m_width || height != m_height) {
            m_width = std::max(width, 0), m_height = std::max(height, 0);
            m_pixels.assign(size_t(m_width) * size_t(m_height), 0);
            m_box = m_drawn = {};
        } else if (view.mask != m_view.mask || view.num != m_view.num || view.den != m_view.den) {
            Clear();
        } else if (view.offset != m_view.offset) {
            Shift(view.offset.x - m_view.offset.x, view.offset.y - m_view.offset.y);
        }
        m_view = view;
    }
    void Clear() {
        Unite(m_drawn, m_box);
        for (LONG y = m_box.top; y < m_box.bottom; ++y)
            std::fill_n(&m_pixels[size_t(y) * size_t(m_width) + size_t(m_box.left)], m_box.right - m_box.left, 0u);
        m_box = {};
    }
    // The window pixels that changed since the last call.
    RECT TakeDrawn() {
        const RECT r = m_drawn;
        m_drawn = {};
        return r;
    }
    const RECT& Box() const { return m_box; }
    uint32_t At(int x, int y) const { return m_pixels[size_t(y) * size_t(m_width) + size_t(x)]; }

    void PaintOver(const CanvasPixels& pixels) const {
        const RECT r{std::max(pixels.area.left, m_box.left), std::max(pixels.area.top, m_box.top),
                     std::min(pixels.area.right, m_box.right), std::min(pixels.area.bottom, m_box.bottom)};
        for (LONG y = r.top; y < r.bottom; ++y) {
            uint32_t* row = pixels.Row(y);
            const uint32_t* ants = &m_pixels[size_t(y) * size_t(m_width)];
            for (LONG x = r.left; x < r.right; ++x)
                if (ants[x]) row[x] = ants[x];
        }
    }

private:
    static void Grow(RECT& r, int x, int y) {
        if (r.right <= r.left) {
            r = {x, y, x + 1, y + 1};
            return;
        }
        r = {std::min<LONG>(r.left, x), std::min<LONG>(r.top, y), std::max<LONG>(r.right, x + 1),
             std::max<LONG>(r.bottom, y + 1)};
    }
    static void Unite(RECT& r, const RECT& other) {
        if (other.right <= other.left) return;
        Grow(r, other.left, other.top);
        Grow(r, other.right - 1, other.bottom - 1);
    }
    void Shift(int dx, int dy) {
        const RECT from = m_box;
        if (from.right <= from.left) return;
        const int w = from.right - from.left;
        std::vector<uint32_t> kept(size_t(w) * size_t(from.bottom - from.top));
        for (LONG y = from.top; y < from.bottom; ++y)
            std::copy_n(&m_pixels[size_t(y) * size_t(m_width) + size_t(from.left)], w, &kept[size_t(y - from.top) * w]);
        Clear();
        for (LONG y = from.top; y < from.bottom; ++y)
            for (LONG x = from.left; x < from.right; ++x)
                if (const uint32_t v = kept[size_t(y - from.top) * w + size_t(x - from.left)]) {
                    const int tx = int(x) + dx, ty = int(y) + dy;
                    if (tx < 0 || ty < 0 || tx >= m_width || ty >= m_height) continue;
                    m_pixels[size_t(ty) * size_t(m_width) + size_t(tx)] = v;
                    Grow(m_box, tx, ty);
                    Grow(m_drawn, tx, ty);
                }
    }

    int m_width = 0, m_height = 0;
    std::vector<uint32_t> m_pixels;
    RECT m_box{};    // where pixels are set
    RECT m_drawn{};  // changed since TakeDrawn
    View m_view;
};
