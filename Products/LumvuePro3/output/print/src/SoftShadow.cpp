#include "Print/SoftShadow.h"

#include <algorithm>
#include <cmath>

namespace {

class Painter {
public:
    Painter(PixelCanvas& canvas, COLORREF color) : m_canvas(canvas) {
        m_color[0] = GetBValue(color);
        m_color[1] = GetGValue(color);
        m_color[2] = GetRValue(color);
    }

    uint8_t* At(int x, int y) const {
        x -= m_canvas.originX;
        y -= m_canvas.originY;
        if (x < 0 || y < 0 || x >= m_canvas.width || y >= m_canvas.height) return nullptr;
        return m_canvas.bits + y * m_canvas.stride + ptrdiff_t(x) * m_canvas.bytesPerPixel;
    }

    // Columns x0..x1 and rows y0..y1, both inclusive.
    void Fill(int x0, int x1, int y0, int y1, const uint8_t* color) const {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (uint8_t* p = At(x, y)) std::copy_n(color, 3, p);
    }
    void Fill(int x0, int x1, int y0, int y1) const { Fill(x0, x1, y0, y1, m_color); }

    // The background keeps weight w, the shadow 1 - w.
    void Mix(uint8_t* p, double w) const {
        for (int c = 0; c < 3; ++c) p[c] = uint8_t(p[c] * w + m_color[c] * (1.0 - w));
    }
    void Mix(int x, int y, double w) const {
        if (uint8_t* p = At(x, y)) Mix(p, w);
    }

    // A column or row of the band at one weight.
    void MixColumn(int x, int y0, int y1, double w) const {
        for (int y = y0; y <= y1; ++y) Mix(x, y, w);
    }
    void MixRow(int y, int x0, int x1, double w) const {
        const int from = std::max(x0, m_canvas.originX), to = std::min(x1, m_canvas.originX + m_canvas.width - 1);
        uint8_t* p = from <= to ? At(from, y) : nullptr;
        if (!p) return;
        for (int x = from; x <= to; ++x, p += m_canvas.bytesPerPixel) Mix(p, w);
    }

    // Pixels fading with their rounded distance to (cx, cy).
    void MixRound(int x0, int x1, int y0, int y1, int cx, int cy, double g) const {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const double r = std::round(std::hypot(double(x - cx), double(y - cy)));
                Mix(x, y, std::min(1.0, g * r));
            }
    }

    const uint8_t* Color() const { return m_color; }

private:
    PixelCanvas& m_canvas;
    uint8_t m_color[3];
};

}  // namespace

SoftShadowSize ShadowSize(int width, int height) {
    SoftShadowSize size;
    size.d = std::clamp(int(std::floor(0.05 * std::min(width, height))), 6, 100);
    size.e = size.d / 7;
    size.g = (100 / size.d) * 0.01;
    return size;
}

RECT ShadowBounds(int left, int top, int right, int bottom) {
    const SoftShadowSize s = ShadowSize(right - left, bottom - top);
    return {left + s.d / 2, top + s.d / 2, right + s.d + s.e + 1, bottom + s.d + s.e + 1};
}

COLORREF FlatShadowColor(COLORREF color) {
    return RGB(BYTE(GetRValue(color) * 0.6), BYTE(GetGValue(color) * 0.6), BYTE(GetBValue(color) * 0.6));
}

void DrawSoftShadow(PixelCanvas& canvas, int left, int top, int right, int bottom, COLORREF color, bool flat) {
    if (!canvas.bits || (canvas.bytesPerPixel != 3 && canvas.bytesPerPixel != 4)) return;
    const SoftShadowSize s = ShadowSize(right - left, bottom - top);
    const int d = s.d, e = s.e;
    const Painter paint(canvas, color);

    paint.Fill(right + 1, right + e, top + d, bottom);
    paint.Fill(left + d, right, bottom + 1, bottom + e);

    if (flat) {
        const COLORREF dark = FlatShadowColor(color);
        const uint8_t darkBgr[3] = {GetBValue(dark), GetGValue(dark), GetRValue(dark)};
        paint.Fill(right + 1, right + d + e, top + d / 2, bottom + d + e, darkBgr);
        paint.Fill(left + d / 2, right, bottom + 1, bottom + d + e, darkBgr);
        return;
    }

    for (int k = 0; k <= d - 2; ++k) {
        const double w = s.g * (k + 1);
        paint.MixColumn(right + e + 1 + k, top + d, bottom, w);
        paint.MixRow(bottom + e + 1 + k, left + d, right, w);
    }
    paint.MixRound(right + 1, right + d + e - 1, top + d / 2, top + d - 1, right + e, top + d, s.g);
    for (int y = bottom + 1; y <= bottom + d + e - 1; ++y)
        for (int x = right + 1; x <= right + d + e - 1; ++x) {
            if (x < right + e && y < bottom + e) {
                paint.Fill(x, x, y, y);
                continue;
            }
            const double r = std::round(std::hypot(double(x - (right + e)), double(y - (bottom + e))));
            paint.Mix(x, y, std::min(1.0, s.g * r));
        }
    paint.MixRound(left + d / 2, left + d - 1, bottom + 1, bottom + d + e - 1, left + d, bottom + e, s.g);
}
