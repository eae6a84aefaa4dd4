// Small numeric helpers: line intersection, distance, slope, a sampled Gaussian, and the depth
// dispatcher of the squared-tent blur.
#pragma once

#include "Foundation/BitmapTypes.h"
#include "ImageLib/PixelFormat.h"

#include <cstdint>

// The intersection of the infinite lines through (x1, y1)-(x2, y2) and (x3, y3)-(x4, y4); 0 for
// parallel lines or when it lies exactly on the first line's start or end point.
int IP_IntersectLines(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                      double* point);
// The same on integers; the point rounded by adding 0.5 and truncating; unchanged on 0.
int IP_IntersectLinesRounded(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                             int32_t y4, int32_t* point);
double IP_PointDistance(double x1, double y1, double x2, double y2);
// asin of the rise over the length, in radians; no number for two equal points.
double IP_SlopeAngle(double x1, double y1, double x2, double y2);
// value[i] = e^(-(i - centre)^2 / (2 width^2)) x amplitude + base, in single precision.
void IP_GaussianCurve(float centre, float base, float amplitude, float width, float* values, int count);
// 8 and 24 bits to the 8-bit blur, 16 and 64 bits to the 16-bit one; 0 for other depths.
int IP_SquaredTentBlur(const BITMAPINFOHEADER* header, const uint8_t* sourceBits, const void* unused,
                       uint8_t* destBits, int radius, PixelProgressFunc progress, void* context, double progressStart,
                       double progressEnd);
