// Estimates of the colour of the light in a photo, for the automatic white balance: the
// illuminant of bright, nearly neutral pixels (ordinary images) and the gains that make the
// channel means equal (raw data). Neither changes the image.
#pragma once

#include "Foundation/BitmapTypes.h"

#include <cstdint>

// Red, green and blue factors of the light relative to its luminance (1, 1, 1 for a neutral light
// or when no pixel qualifies). 24-bit (blue, green, red bytes) and 64-bit (red, green, blue,
// fourth words) pixels are read. 0 with the outputs unchanged when the image is not one the
// histogram counting accepts.
int EstimateIlluminant(const BITMAPINFOHEADER* header, const uint8_t* bits, float* red, float* green, float* blue);

// Gains of red, green, blue and the fourth channel that bring every channel mean up to the
// largest (64-bit images by the upper byte of each word; the fourth channel only with
// `fourChannels`, else its gain is 1). 0 with the gains unchanged when a counted channel is all
// black, when a 24-bit image is asked for a fourth channel, or for another layout.
int EstimateChannelGains(const BITMAPINFOHEADER* header, const uint8_t* bits, double gains[4], bool fourChannels);
