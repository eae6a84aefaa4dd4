#include "Print/SoftShadow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The weights are whole hundredths: g is (100 / d) hundredths, so the background's weight g x
// (k + 1) or g x r is m / 100 with a whole m, and a channel becomes (v x m + c x (100 - m)) / 100,
// truncated, in integers. A weight of 0 gives the shadow colour, 100 leaves the pixel.
namespace {

constexpr int kWhole = 100;

class Painter {
public:
    Painter(PixelCanvas& canvas, COLORREF color) : m_canvas(canvas) {
        m_color[0] = GetBValue(color);
        m_color[1] = GetGValue(color);
        m_color[2] = GetRValue(color);
#if defined(__SSE2__)
        for (int m = 0; m <= kWhole; ++m) {
            m_keep[size_t(m)] = _mm_setr_epi16(short(m), short(m), short(m), kWhole, 0, 0, 0, 0);
            m_add[size_t(m)] = _mm_setr_epi16(short(m_color[0] * (kWhole - m)), short(m_color[1] * (kWhole - m)),
                                              short(m_color[2] * (kWhole - m)), 0, 0, 0, 0, 0);
        }
#endif
    }

    uint8_t* At(int x, int y) const { return PixelAt(m_canvas, x, y); }

    // Row y's pixels from x0 to x1 inside the canvas: the first, how many, and how many of the
    // row's first were left out; null for none.
    uint8_t* Span(int y, int x0, int x1, int& count, int& skipped) const {
        if (y < m_canvas.originY || y >= m_canvas.originY + m_canvas.height) return nullptr;
        const int from = std::max(x0, m_canvas.originX), to = std::min(x1, m_canvas.originX + m_canvas.width - 1);
        count = to - from + 1;
        skipped = from - x0;
        return count > 0 ? At(from, y) : nullptr;
    }

    // Columns x0..x1 and rows y0..y1, both inclusive.
    void Fill(int x0, int x1, int y0, int y1, const uint8_t* color) const {
        for (int y = y0; y <= y1; ++y) {
            int count = 0, skipped = 0;
            uint8_t* p = Span(y, x0, x1, count, skipped);
            for (int i = 0; p && i < count; ++i, p += m_canvas.bytesPerPixel) std::copy_n(color, 3, p);
        }
    }

    void Mix(uint8_t* p, int m) const {
        for (int c = 0; c < 3; ++c) p[c] = uint8_t((p[c] * m + m_color[c] * (kWhole - m)) / kWhole);
    }

    // Row y from x0 on: pixel i keeps weights[i]; `uniform` gives every pixel weights[0].
    void MixRow(int y, int x0, int count, const uint8_t* weights, bool uniform = false) const {
        int n = 0, skipped = 0;
        uint8_t* p = Span(y, x0, x0 + count - 1, n, skipped);
        if (!p) return;
        const uint8_t* m = weights + (uniform ? 0 : skipped);
        const int stepM = uniform ? 0 : 1;
        int i = 0;
#if defined(__SSE2__)
        if (m_canvas.bytesPerPixel == 4) {
            const __m128i zero = _mm_setzero_si128(), divide = _mm_set1_epi16(5243);  // x / 100 for x <= 25500
            for (; i + 4 <= n; i += 4, p += 16) {
                const uint8_t* w = m + i * stepM;
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                __m128i a = _mm_unpacklo_epi8(v, zero), b = _mm_unpackhi_epi8(v, zero);
                a = _mm_add_epi16(_mm_mullo_epi16(a, _mm_unpacklo_epi64(m_keep[w[0]], m_keep[w[stepM]])),
                                  _mm_unpacklo_epi64(m_add[w[0]], m_add[w[stepM]]));
                b = _mm_add_epi16(_mm_mullo_epi16(b, _mm_unpacklo_epi64(m_keep[w[2 * stepM]], m_keep[w[3 * stepM]])),
                                  _mm_unpacklo_epi64(m_add[w[2 * stepM]], m_add[w[3 * stepM]]));
                a = _mm_srli_epi16(_mm_mulhi_epu16(a, divide), 3);
                b = _mm_srli_epi16(_mm_mulhi_epu16(b, divide), 3);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(a, b));
            }
        }
#endif
        for (; i < n; ++i, p += m_canvas.bytesPerPixel) Mix(p, m[i * stepM]);
    }

private:
    PixelCanvas& m_canvas;
    uint8_t m_color[3];
#if defined(__SSE2__)
    // Per weight, one pixel's four words of what it keeps and what the shadow adds; the fourth
    // byte keeps all of itself.
    __m128i m_keep[kWhole + 1], m_add[kWhole + 1];
#endif
};

// min(100, step x the rounded distance from (x, y) to (cx, cy)).
uint8_t RoundWeight(int x, int y, int cx, int cy, int step) {
    const int r = int(std::round(std::hypot(double(x - cx), double(y - cy))));
    return uint8_t(std::min(kWhole, step * r));
}

}  // namespace

SoftShadowSize ShadowSize(int width, int height) {
    SoftShadowSize size;
    size.d = std::clamp(int(std::floor(0.05 * std::min(width, height))), 6, 100);
    size.e = size.d / 7;
    size.g = (100 / size.d) * 0.01;
    return size;
}

COLORREF FlatShadowColor(COLORREF color) {
    return RGB(BYTE(GetRValue(color) * 0.6), BYTE(GetGValue(color) * 0.6), BYTE(GetBValue(color) * 0.6));
}

void DrawSoftShadow(PixelCanvas& canvas, int left, int top, int right, int bottom, COLORREF color, bool flat) {
    if (!canvas.bits || (canvas.bytesPerPixel != 3 && canvas.bytesPerPixel != 4)) return;
    const SoftShadowSize s = ShadowSize(right - left, bottom - top);
    const int d = s.d, e = s.e, step = 100 / d;
    const Painter paint(canvas, color);

    if (flat) {
        // The solid strips lie inside the two rectangles.
        const COLORREF dark = FlatShadowColor(color);
        const uint8_t darkBgr[3] = {GetBValue(dark), GetGValue(dark), GetRValue(dark)};
        paint.Fill(right + 1, right + d + e, top + d / 2, bottom + d + e, darkBgr);
        paint.Fill(left + d / 2, right, bottom + 1, bottom + d + e, darkBgr);
        return;
    }

    // Right of the object, columns right + 1 to right + d + e - 1: the upper end fades from
    // (right + e, top + d); then the solid strip and band column k keeping g x (k + 1); then the
    // corner, solid left of and above (right + e, bottom + e) and fading from it.
    const int x0 = right + 1, columns = d + e - 1;
    std::vector<uint8_t> row(size_t(std::max(columns, 1)));
    for (int y = top + d / 2; y <= top + d - 1; ++y) {
        for (int i = 0; i < columns; ++i) row[size_t(i)] = RoundWeight(x0 + i, y, right + e, top + d, step);
        paint.MixRow(y, x0, columns, row.data());
    }
    for (int i = 0; i < columns; ++i) row[size_t(i)] = uint8_t(i < e ? 0 : std::min(kWhole, step * (i - e + 1)));
    for (int y = top + d; y <= bottom; ++y) paint.MixRow(y, x0, columns, row.data());
    for (int y = bottom + 1; y <= bottom + d + e - 1; ++y) {
        for (int i = 0; i < columns; ++i)
            row[size_t(i)] =
                x0 + i < right + e && y < bottom + e ? 0 : RoundWeight(x0 + i, y, right + e, bottom + e, step);
        paint.MixRow(y, x0, columns, row.data());
    }

    // Below it, rows bottom + 1 to bottom + d + e - 1: the left end fades from (left + d,
    // bottom + e); then the solid strip and band row k keeping g x (k + 1).
    const int endColumns = d - d / 2;
    std::vector<uint8_t> leftEnd(size_t(std::max(endColumns, 1)));
    for (int y = bottom + 1; y <= bottom + d + e - 1; ++y) {
        for (int i = 0; i < endColumns; ++i)
            leftEnd[size_t(i)] = RoundWeight(left + d / 2 + i, y, left + d, bottom + e, step);
        paint.MixRow(y, left + d / 2, endColumns, leftEnd.data());
        const uint8_t band = uint8_t(y <= bottom + e ? 0 : std::min(kWhole, step * (y - bottom - e)));
        paint.MixRow(y, left + d, right - left - d + 1, &band, true);
    }
}
