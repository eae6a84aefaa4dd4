/*
 * Converts a true-colour XImage into packed 8-bit blue-green-red rows, top row first, and blends a
 * cursor over the result. ConvertXImage sets the picture's size and allocates its bytes, so it has
 * to run before BlendCursor, which only changes pixels inside that size. Channel serves the slower
 * path, where the masks alone say where a colour sits.
 */
#include "X11Pixels.h"

#include <X11/Xutil.h>

#include <bit>
#include <cstdint>
#include <algorithm>
#include <cstring>

namespace screencap {
namespace {

// The channel of `pixel` under `mask`, scaled to 8 bits.
uint8_t Channel(unsigned long pixel, unsigned long mask) {
    if (!mask) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const unsigned long value = (pixel & mask) >> shift;
    // Wider channels keep their top 8 bits: a 10-bit 1023 becomes 1023 >> 2 = 255.
    if (bits >= 8) return uint8_t(value >> (bits - 8));
    // Narrower channels are stretched so that their maximum becomes 255: of 5 bits, 31 gives 255
    // and 16 gives 131.
    return uint8_t(value * 255 / ((1ul << bits) - 1));
}

}  // namespace

bool ConvertXImage(const XImage& image, CapturedPicture& picture) {
    // Refused before the picture is touched, so it keeps its old contents.
    if (!image.red_mask || !image.green_mask || !image.blue_mask || image.width <= 0 || image.height <= 0) return false;
    picture.width = image.width;
    picture.height = image.height;
    picture.bgr.assign(size_t(image.width) * 3 * size_t(image.height), 0);
    uint8_t* out = picture.bgr.data();
    // The layout of every true-colour visual of today's servers: 32-bit pixels, blue in the lowest byte.
    if (image.bits_per_pixel == 32 && image.byte_order == LSBFirst && image.red_mask == 0xFF0000 &&
        image.green_mask == 0xFF00 && image.blue_mask == 0xFF) {
        for (int y = 0; y < image.height; ++y) {
            // The server may pad its rows, so each starts at bytes_per_line; `out` runs on without
            // gaps.
            const auto* in = reinterpret_cast<const uint8_t*>(image.data) + size_t(y) * size_t(image.bytes_per_line);
            for (int x = 0; x < image.width; ++x, in += 4, out += 3) {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
            }
        }
        return true;
    }
    auto& readable = const_cast<XImage&>(image);  // XGetPixel does not change the image
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x, out += 3) {
            const unsigned long pixel = XGetPixel(&readable, x, y);
            out[0] = Channel(pixel, image.blue_mask);
            out[1] = Channel(pixel, image.green_mask);
            out[2] = Channel(pixel, image.red_mask);
        }
    return true;
}

void BlendCursor(const unsigned long* pixels, int width, int height, int left, int top, CapturedPicture& picture) {
    for (int y = 0; y < height; ++y) {
        const int row = top + y;
        // A cursor partly off the picture is clipped pixel by pixel.
        if (row < 0 || row >= picture.height) continue;
        for (int x = 0; x < width; ++x) {
            const int column = left + x;
            if (column < 0 || column >= picture.width) continue;
            const uint32_t argb = uint32_t(pixels[size_t(y) * size_t(width) + size_t(x)]);
            const uint32_t alpha = argb >> 24;
            if (!alpha) continue;
            uint8_t* target = picture.bgr.data() + (size_t(row) * size_t(picture.width) + size_t(column)) * 3;
            // XFixes gives premultiplied colour: out = colour + target * (1 - alpha).
            const uint32_t keep = 255 - alpha;
            // Adding 127 rounds to nearest: colour 64, alpha 128 over 200 gives 64 + (200 * 127 +
            // 127) / 255 = 164.
            target[0] = uint8_t(std::min<uint32_t>(255, (argb & 0xFF) + (target[0] * keep + 127) / 255));
            target[1] = uint8_t(std::min<uint32_t>(255, ((argb >> 8) & 0xFF) + (target[1] * keep + 127) / 255));
            target[2] = uint8_t(std::min<uint32_t>(255, ((argb >> 16) & 0xFF) + (target[2] * keep + 127) / 255));
        }
    }
}

}  // namespace screencap
