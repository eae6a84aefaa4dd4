// Samplers of one real-valued source position, for the geometric filters' parallel row loops.
// The caller guarantees 0 <= trunc(x) < width and 0 <= trunc(y) < height; neighbours outside the
// image repeat the edge. Rows are in memory order. Positions in (-1, 0) sample as 0.
#pragma once

#include <cstdint>

float IP_CubicWeight(float t);

// 24-bit sources: three bytes blue, green, red written to `out`.
void IP_SampleBilinearQuarter24(const uint8_t* bits, int stride, uint8_t* out, int width, int height, double x, double y);
void IP_SampleBilinear24(const uint8_t* bits, int stride, uint8_t* out, int width, int height, double x, double y);
void IP_SampleBicubic24(const uint8_t* bits, int stride, uint8_t* out, int width, int height, double x, double y);
// 64-bit sources (four words a pixel, rows width x 8 bytes apart; the stride is not used).
void IP_SampleBilinear64(const uint16_t* bits, int stride, uint16_t* out, int width, int height, double x, double y);
void IP_SampleBicubic64(const uint16_t* bits, int stride, uint16_t* out, int width, int height, double x, double y);
