// One pixel of an image in any of its storage layouts, as the eyedroppers read it, and the hue
// ramp that the colour pages show beside their sliders. Coordinates count from the top.
#pragma once

#include <cstdint>

#include "ImageLib/DIB.h"

// Blue, green and red bytes of pixel (x, y): palette entries for 1, 4 and 8 bits, 5-5-5 for 16
// bits, the one sample for 16-bit grey, the stored bytes for 24 bits, the first three bytes for
// 32 bits (the fourth ignored), the high bytes of the words for 64 bits. False, and `bgr` left
// as it was, for an empty image, a point outside it or a layout without colours: callers test it.
bool ReadPixelRGB(const CDIBPtr& image, int x, int y, uint8_t* bgr);

// The four 16-bit words of a 64-bit pixel in their stored order; false (and `out` untouched) for
// other depths and points outside.
bool ReadPixel16(const CDIBPtr& image, int x, int y, uint16_t* out);

// A new 24-bit image whose column i has hue i / width at saturation 1 and lightness 0.5; empty
// when it cannot be made.
void CreateHueRamp(CDIBPtr* out, int width, int height);
