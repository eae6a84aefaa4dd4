/*
 * Recolours rows of 4-byte BGRA pixels in place, for callers that pass straight, not yet
 * premultiplied, colour.
 */
#include "Controls/AlphaPixels.h"

#include <cmath>

namespace {

// The square root brightens mid-tones: a luma of 64 becomes 127, while 0 and 255 stay put.
uint8_t GreyOf(uint8_t b, uint8_t g, uint8_t r) {
    // Integer weights keep white exact: 255000 / 1000 / 255 is 1.0.
    const double luma = (587.0 * g + 299.0 * r + 114.0 * b) / 1000.0;
    const int v = int(255.0 * std::sqrt(luma / 255.0));
    return uint8_t(v > 255 ? 255 : v);
}

uint8_t DarkOf(uint8_t c) { return uint8_t(int(255.0 * std::pow(c / 255.0, 1.4))); }

}  // namespace

// The mode must run before premultiplying, because its curves are not linear and expect straight
// colour. Premultiplying truncates: 200 at alpha 128 gives 25600 / 255 = 100.
void ApplyAlphaMode(uint8_t* bgra, size_t pixels, int mode, bool premultiply) {
    for (size_t i = 0; i < pixels; ++i) {
        uint8_t* p = bgra + i * 4;
        if (mode == Grey)
            p[0] = p[1] = p[2] = GreyOf(p[0], p[1], p[2]);
        else if (mode == Dark)
            for (int c = 0; c < 3; ++c)
                p[c] = DarkOf(p[c]);
        if (premultiply)
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t(p[c] * p[3] / 255);
    }
}

void TransparentToBlack(uint8_t* bgra, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i) {
        uint8_t* p = bgra + i * 4;
        if (p[3] == 0)
            p[0] = p[1] = p[2] = 0, p[3] = 255;
    }
}
