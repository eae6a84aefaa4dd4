// Edge-preserving passes of the pyramid noise removal over one 8-bit or 16-bit plane (rows of
// the image row stride): a multistage median blended with the sample, and a range-weighted mean
// over a disc blended with the sample. Each pass reads one plane and writes another.
#pragma once

#include "ImageLib/PixelFormat.h"

#include <cstdint>

// The multistage median of the sample at (column, row): medians of five along the vertical,
// horizontal and both diagonal lines through it (coordinates held inside the plane), combined
// with the sample by medians of three. `rows` points at the row pointers of the whole plane.
uint8_t IP_MultistageMedian8(const uint8_t* const* rows, int column, int row, int width, int height);
uint16_t IP_MultistageMedian16(const uint16_t* const* rows, int column, int row, int width, int height);

// Blend of each sample with its multistage median; strength 0..1. 1 done, 0 cancelled.
int IP_MedianBlendPass8(int width, int height, const uint8_t* source, uint8_t* dest, double strength,
                        PixelProgressFunc progress, void* context, double progressStart, double progressEnd);
int IP_MedianBlendPass16(int width, int height, const uint8_t* source, uint8_t* dest, double strength,
                         PixelProgressFunc progress, void* context, double progressStart, double progressEnd);

// Blend of each sample with the range-weighted mean over the disc of `radius`; the range
// parameter p gives sigma = p / 10 over differences normalised to the sample range, for both
// depths. 1 done, 0 cancelled or out of memory.
int IP_RangeWeightedPass8(int width, int height, const uint8_t* source, uint8_t* dest, double blend,
                          double rangeParameter, int radius, int centre, PixelProgressFunc progress, void* context,
                          double progressStart, double progressEnd);
int IP_RangeWeightedPass16(int width, int height, const uint8_t* source, uint8_t* dest, double blend,
                           double rangeParameter, int radius, int centre, PixelProgressFunc progress, void* context,
                           double progressStart, double progressEnd);

// The integer blend weight of a strength or blend in 0..1 (held in that range).
inline int32_t BlendWeight(double b) {
    if (!(b > 0))
        return 0;
    return b >= 1 ? 65536 : int32_t(b * 65536 + 0.5);
}
