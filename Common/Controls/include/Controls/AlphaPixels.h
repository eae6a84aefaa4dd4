// Pixel work of the alpha bitmaps: 32-bit pixels in section order (blue, green, red, alpha).
#pragma once

#include <cstddef>
#include <cstdint>

enum AlphaMode { Grey = 0, Normal = 1, Dark = 2 };

// Applies the mode to the colour channels, then premultiplies them (c x A / 255) when asked.
void ApplyAlphaMode(uint8_t* bgra, size_t pixels, int mode, bool premultiply);
// Every pixel with alpha 0 becomes opaque black.
void TransparentToBlack(uint8_t* bgra, size_t pixels);
