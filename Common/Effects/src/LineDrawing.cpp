/*
 * Draws grey lines into 24-bit pixel buffers, brightest at the middle and dimmer toward both ends.
 * IP_DrawLine steps in fixed point, splits each step between two neighbouring pixels and
 * overwrites what was there; it hands axis-parallel lines to IP_DrawStraightLine.
 * DrawAntialiasedLine works in floating point, draws a wider band and only ever brightens pixels.
 */
#include "Effects/LineDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

double Fade(int64_t t, int64_t a, int64_t b) {
    const int64_t span = std::llabs(b - a);
    // A line from 0 to 10 has weight 1 at 5 and 0.5 at 0. A span of zero would divide by zero, so
    // it gets full weight.
    if (span == 0)
        return 1;
    const int64_t middle = span / 2 + std::min(a, b);
    return 1 - double(std::llabs(middle - t)) / double(span);
}

void SetGrey(int64_t x, int64_t y, int grey, uint8_t* bits, int stride, int height, int width) {
    // Clipping happens here pixel by pixel, so the callers may pass lines that leave the image.
    if (x < 0 || x >= width || y < 0 || y >= height)
        return;
    uint8_t* p = bits + y * int64_t(stride) + 3 * x;
    p[0] = p[1] = p[2] = uint8_t(grey);
}

}  // namespace

void IP_PlotGrey(int x, int y, int coverage, uint8_t* bits, int stride, int height, int width, double weight) {
    // The coverage is inverted: 0 gives the brightest grey and 255 gives black.
    SetGrey(x, y, int((255 - coverage) * weight), bits, stride, height, width);
}

void IP_DrawStraightLine(LineRecord* line, uint8_t* bits, int stride, int height, int width) {
    if (line->x1 == line->x2) {
        const int64_t a = line->y1, b = line->y2;
        // The larger end is left out, so a line whose two ends coincide draws nothing.
        for (int64_t y = std::min(a, b); y < std::max(a, b); ++y)
            SetGrey(line->x1, y, int(255 * Fade(y, a, b)), bits, stride, height, width);
    } else {
        const int64_t a = line->x1, b = line->x2;
        for (int64_t x = std::min(a, b); x < std::max(a, b); ++x)
            SetGrey(x, line->y1, int(255 * Fade(x, a, b)), bits, stride, height, width);
    }
}

void IP_DrawLine(LineRecord* line, uint8_t* bits, int stride, int height, int width) {
    if (line->x1 == line->x2 || line->y1 == line->y2) {
        IP_DrawStraightLine(line, bits, stride, height, width);
        return;
    }
    const bool xMajor = std::llabs(int64_t(line->x2) - line->x1) > std::llabs(int64_t(line->y2) - line->y1);
    // The loop below needs a rising major coordinate. The swap is made in the caller's record,
    // which therefore comes back with its ends exchanged.
    if (xMajor ? line->x2 < line->x1 : line->y2 < line->y1) {
        std::swap(line->x1, line->x2);
        std::swap(line->y1, line->y2);
    }
    // Major coordinate a..b, minor one in 16.16 fixed point.
    const int64_t a = xMajor ? line->x1 : line->y1, b = xMajor ? line->x2 : line->y2;
    const int64_t minorStart = xMajor ? line->y1 : line->x1, minorEnd = xMajor ? line->y2 : line->x2;
    // The divisor cannot be zero, since lines parallel to an axis have already returned. From (0,
    // 0) to (4, 2) the slope is 32768, half a pixel per step.
    const int64_t slope = (minorEnd - minorStart) * 65536 / (b - a);
    int64_t u = minorStart * 65536;
    for (int64_t t = a; t < b; ++t, u += slope) {
        // The shift rounds down for negative positions too, so e stays within 0 to 255 and k + 1
        // is always the next pixel.
        const int64_t k = u >> 16;
        const int e = int((u >> 8) & 255);
        const double w = Fade(t, a, b);
        // In that example, step t = 1 has e = 128 and a fade of 0.75, giving greys of 95 and 96.
        const int near = int((255 - e) * w), far = int(e * w);
        if (xMajor) {
            SetGrey(t, k, near, bits, stride, height, width);
            SetGrey(t, k + 1, far, bits, stride, height, width);
        } else {
            SetGrey(k, t, near, bits, stride, height, width);
            SetGrey(k + 1, t, far, bits, stride, height, width);
        }
    }
}

void DrawAntialiasedLine(int x0, int y0, int x1, int y1, uint8_t* bits, int stride, int height, int width) {
    if (!bits || width <= 0 || height <= 0 || int64_t(stride) < 3 * int64_t(width))
        return;
    const bool steep = std::llabs(int64_t(y1) - y0) > std::llabs(int64_t(x1) - x0);
    int64_t m0 = steep ? y0 : x0, m1 = steep ? y1 : x1, n0 = steep ? x0 : y0, n1 = steep ? x1 : y1;
    if (m0 > m1)
        std::swap(m0, m1), std::swap(n0, n1);
    const int64_t majorSize = steep ? height : width, minorSize = steep ? width : height;
    const double span = double(m1 - m0), slope = m1 == m0 ? 0.0 : double(n1 - n0) / span;
    // The loop is cut to the image, but position and intensity are still measured from m0, so
    // clipping does not shift the line or its brightness.
    for (int64_t m = std::max<int64_t>(m0, 0); m <= std::min(m1, majorSize - 1); ++m) {
        const double t = m1 == m0 ? 0.5 : double(m - m0) / span;
        const double intensity = 1 - std::abs(2 * t - 1);
        const double centre = double(n0) + slope * double(m - m0);
        const int64_t first = int64_t(std::floor(centre)) - 1;
        for (int64_t n = first; n <= first + 3; ++n) {
            // The overlap of pixel n with a band reaching one pixel to each side of the centre:
            // for centre 10, pixels 9, 10 and 11 get 0.5, 1 and 0.5.
            const double coverage = std::min(double(n) + 0.5, centre + 1) - std::max(double(n) - 0.5, centre - 1);
            if (coverage <= 0 || n < 0 || n >= minorSize)
                continue;
            const int64_t x = steep ? n : m, y = steep ? m : n;
            uint8_t* p = bits + y * int64_t(stride) + 3 * x;
            const uint8_t grey = uint8_t(std::min(255.0, 255 * coverage * intensity + 0.5));
            // Keeping the larger value lets lines cross or overlap without darkening each other.
            for (int c = 0; c < 3; ++c)
                p[c] = std::max(p[c], grey);
        }
    }
}
