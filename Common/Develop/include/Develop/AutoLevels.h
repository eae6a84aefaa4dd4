// Measures for the levels routines: black and white points that clip a percentage of the
// darkest and brightest pixels, the mean colours there, and the exposure that brings a bright
// percentile to white.
#pragma once

#include "Effects/ImageHistogram.h"
#include "Foundation/BitmapTypes.h"
#include "ImageLib/PixelFormat.h"

#include <cstdint>

// trunc(pixels x percent / 100 + 0.5)
int64_t PercentCount(int64_t pixels, double percent);

// Black: the smallest j whose bins below j hold more than `dark` pixels (n - 1 when none does);
// white: the largest j whose bins above j hold more than `bright` (0 when none does).
void FindLimits(const int32_t* counts, int bins, int64_t dark, int64_t bright, int* black, int* white);
void FindChannelLimits(const int32_t* red, const int32_t* green, const int32_t* blue, int bins, int64_t dark,
                       int64_t bright, int* blackRed, int* whiteRed, int* blackGreen, int* whiteGreen,
                       int* blackBlue, int* whiteBlue);

int FindLevelsGrey(const BITMAPINFOHEADER* header, const uint8_t* bits, int* black, int* white, double darkPercent,
                   double brightPercent, PixelProgressFunc progress, void* userData);
int FindLevelsRGB(const BITMAPINFOHEADER* header, const uint8_t* bits, int* blackRed, int* whiteRed,
                  int* blackGreen, int* whiteGreen, int* blackBlue, int* whiteBlue, double darkPercent,
                  double brightPercent, PixelProgressFunc progress, void* userData);
// The histogram must be valid and have the image's bin count (65536 for 64 bits, else 256).
int FindLevelsFromHistogram(const BITMAPINFOHEADER* header, const uint8_t* bits, int* black, int* white,
                            const ImageHistogram* histogram, double darkPercent, double brightPercent,
                            PixelProgressFunc progress, void* userData);
int FindChannelLevelsFromHistogram(const BITMAPINFOHEADER* header, const uint8_t* bits, int* blackRed,
                                   int* whiteRed, int* blackGreen, int* whiteGreen, int* blackBlue,
                                   int* whiteBlue, const ImageHistogram* histogram, double darkPercent,
                                   double brightPercent, PixelProgressFunc progress, void* userData);
// Mean colours (as red, green, blue levels) of the darkest and brightest pixels; 24 or 64 bits.
int FindBlackWhiteColors(const BITMAPINFOHEADER* header, const uint8_t* bits, int* blackRed, int* whiteRed,
                         int* blackGreen, int* whiteGreen, int* blackBlue, int* whiteBlue, double darkPercent,
                         double brightPercent);
// Stops that bring the bright percentile to white; always finite. Returns whether a histogram
// (the given one, or one counted here) was available.
int MeasureAutoExposure(const BITMAPINFOHEADER* header, const uint8_t* bits, double* stops, int* flag,
                        const ImageHistogram* histogram, double brightPercent, PixelProgressFunc progress,
                        void* userData);

// The names the image library's levels operations use.
inline constexpr auto& MeasureLevels = FindLevelsGrey;
inline constexpr auto& MeasureLevelsEx = FindLevelsFromHistogram;
inline constexpr auto& MeasureLevelsRGB = FindLevelsRGB;
inline constexpr auto& MeasureLevelsRGBEx = FindChannelLevelsFromHistogram;
