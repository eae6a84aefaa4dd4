/*
 * Turns picker positions into results: the angle of a drawn line, a point as fractions of the
 * image, and the colour under the cursor in 8 or 16 bits. Both colour samplers ask
 * SamplesNeighbourhood about the zoom and either read one pixel or average around it, leaving out
 * neighbours beyond the image edge.
 */
#include "Edit/PickerSampling.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "Edit/PixelReaders.h"

std::optional<double> LineAngle(POINT start, POINT end, int dragX, int dragY) {
    const int dx = end.x - start.x, dy = end.y - start.y;
    if (std::abs(dx) < dragX && std::abs(dy) < dragY)
        return std::nullopt;
    if (dx == 0)
        return 90.0;
    // atan ignores the drawing direction: (0,0) to (10,10) and the reverse both give 45.
    return std::atan(double(dy) / double(dx)) / std::numbers::pi * 180.0;
}

std::optional<std::pair<double, double>> PointFraction(int px, int py, int width, int height) {
    if (px < 0 || py < 0 || px >= width || py >= height)
        return std::nullopt;
    // The vertical fraction counts from the bottom: (50, 25) in 200 x 100 gives 0.25 and 0.75. The
    // range check has already ruled out a zero width or height.
    return std::pair{double(px) / width, 1.0 - double(py) / height};
}

namespace {

bool Inside(const CDIBPtr& image, int x, int y) {
    return x >= 0 && y >= 0 && x < image->GetWidth() && y < image->GetHeight();
}

}  // namespace

bool SampleColourRGB(const CDIBPtr& image, int px, int py, int zoomNum, int zoomDen, uint8_t* bgr) {
    if (image.IsNull() || !Inside(image, px, py))
        return false;
    if (!SamplesNeighbourhood(zoomNum, zoomDen))
        return ReadPixelRGB(image, px, py, bgr);
    int sum[3]{}, count = 0;
    for (int y = py - 1; y <= py + 1; ++y)
        for (int x = px - 1; x <= px + 1; ++x) {
            uint8_t p[3];
            // Neighbours off the image fail here and are not counted, so a corner pixel of a
            // larger image averages 4 pixels instead of 9.
            if (!ReadPixelRGB(image, x, y, p))
                continue;
            sum[0] += p[0], sum[1] += p[1], sum[2] += p[2];
            ++count;
        }
    if (count == 0)
        return false;
    for (int c = 0; c < 3; ++c)
        bgr[c] = uint8_t(sum[c] / count);
    return true;
}

bool SampleColour16(const CDIBPtr& image, int px, int py, int zoomNum, int zoomDen, uint16_t* out) {
    if (image.IsNull() || image->GetBitCount() != 64 || !Inside(image, px, py))
        return false;
    if (!SamplesNeighbourhood(zoomNum, zoomDen))
        return ReadPixel16(image, px, py, out);
    // The weights of the 7 x 7 offsets, made once: the corners (distance sqrt(18)) weigh nothing.
    static const auto weights = [] {
        std::array<double, 49> w{};
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                w[size_t((dy + 3) * 7 + dx + 3)] = 1.0 - std::sqrt(double(dx * dx + dy * dy)) / std::sqrt(18.0);
        return w;
    }();
    double sum[4]{}, total = 0;
    for (int dy = -3; dy <= 3; ++dy) {
        const int y = py + dy;
        if (y < 0 || y >= image->GetHeight())
            continue;
        const auto* row = reinterpret_cast<const uint16_t*>(image->GetScanLine(image->MemoryRowOf(y)));
        for (int dx = -3; dx <= 3; ++dx) {
            const int x = px + dx;
            if (x < 0 || x >= image->GetWidth())
                continue;
            const double w = weights[size_t((dy + 3) * 7 + dx + 3)];
            const uint16_t* p = row + 4 * size_t(x);
            for (int c = 0; c < 4; ++c)
                sum[c] += w * p[c];
            // Only the weights really used are summed, so the mean stays correct at the edges. The
            // centre weighs 1, a direct neighbour about 0.76.
            total += w;
        }
    }
    if (total == 0)
        return false;
    // Rounded to the nearest value, whereas SampleColourRGB cuts the fraction off.
    for (int c = 0; c < 4; ++c)
        out[c] = uint16_t(std::trunc(sum[c] / total + 0.5));
    return true;
}
