/*
 * Computes the opacity of a drop shadow pixel by pixel, for corners and straight strips, and marks
 * cut pictures by whitening every second pixel in place.
 */
#include "FileList/ThumbnailPixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

int DropShadowCornerAlpha(ShadowCorner corner, int x, int y, int size) {
    if (size <= 0) return 0;
    // The step per pixel in single precision, as the corners have always been drawn.
    const float k = float(double(kDropShadowPeak) / size);
    // The fade starts at the corner's inner point: x = size for the bottom left, y = size for the
    // top right, otherwise 0,0. At a distance of size or more the alpha is 0.
    int dx = x, dy = y;
    if (corner == ShadowCorner::kBottomLeft)
        dx = x - size;
    else if (corner == ShadowCorner::kTopRight)
        dy = y - size;
    const double distance = std::sqrt(double(dx * dx + dy * dy));
    return std::max(0, int(kDropShadowPeak - distance * k));
}

int DropShadowStripAlpha(int d, int size) {
    if (size <= 0 || d >= size) return 0;
    // Multiplied before dividing to keep the integer precision. A negative d counts as 0 and gives
    // the full peak.
    return std::max(0, kDropShadowPeak - kDropShadowPeak * std::max(0, d) / size);
}

bool ApplyCutCheckerboard(CDIB& picture) {
    const int bits = picture.GetBitCount();
    if ((bits != 24 && bits != 8) || !picture.GetBits()) return false;
    const int width = picture.GetWidth(), height = picture.GetHeight();
    const uint32_t stride = picture.GetBytesPerLine();
    uint8_t* data = picture.GetBits();
    for (int row = 0; row < height; ++row) {
        uint8_t* line = data + size_t(row) * stride;
        // Even rows start at column 0 and odd rows at column 1, which makes the checkerboard. In
        // 8-bit pictures the value written is a palette index.
        for (int col = row & 1; col < width; col += 2) {
            if (bits == 24)
                std::memset(line + size_t(col) * 3, 255, 3);
            else
                line[col] = 255;
        }
    }
    return true;
}
