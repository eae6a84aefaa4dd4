#include "Effects/LineDrawing.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

double Fade(int64_t t, int64_t a, int64_t b) {
    const int64_t span = std::llabs(b - a);
    if (span == 0)
        return 1;
    const int64_t middle = span / 2 + std::min(a, b);
    return 1 - double(std::llabs(middle - t)) / double(span);
}

void SetGrey(int64_t x, int64_t y, int grey, uint8_t* bits, int stride, int height, int width) {
    if (x < 0 || x >= width || y < 0 || y >= height)
        return;
    uint8_t* p = bits + y * int64_t(stride) + 3 * x;
    p[0] = p[1] = p[2] = uint8_t(grey);
}

}  // namespace

void IP_PlotGrey(int x, int y, int coverage, uint8_t* bits, int stride, int height, int width, double weight) {
    SetGrey(x, y, int((255 - coverage) * weight), bits, stride, height, width);
}

void IP_DrawStraightLine(LineRecord* line, uint8_t* bits, int stride, int height, int width) {
    if (line->x1 == line->x2) {
        const int64_t a = line->y1, b = line->y2;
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
    if (xMajor ? line->x2 < line->x1 : line->y2 < line->y1) {
        std::swap(line->x1, line->x2);
        std::swap(line->y1, line->y2);
    }
    // Major coordinate a..b, minor one in 16.16 fixed point.
    const int64_t a = xMajor ? line->x1 : line->y1, b = xMajor ? line->x2 : line->y2;
    const int64_t minorStart = xMajor ? line->y1 : line->x1, minorEnd = xMajor ? line->y2 : line->x2;
    const int64_t slope = (minorEnd - minorStart) * 65536 / (b - a);
    int64_t u = minorStart * 65536;
    for (int64_t t = a; t < b; ++t, u += slope) {
        const int64_t k = u >> 16;
        const int e = int((u >> 8) & 255);
        const double w = Fade(t, a, b);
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
