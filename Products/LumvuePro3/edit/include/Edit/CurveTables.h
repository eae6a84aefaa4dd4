// Routines on the 256-entry tables of the hue curves that the advanced HSL page and develop
// mode's HSL group draw: a curve recorded per pixel of its control resampled to 256 levels, a
// Gaussian bump around a level, and values mirrored around a constant (128, the neutral level).
#pragma once

#include <cstdint>

inline constexpr int kCurveTableSize = 256;

// Entry i becomes the old entry (int)(i x width / 256 + 0.5), all read from a copy of the old
// table. A width above 256 would read beyond the table: the index is held to 0..255.
void ResampleCurveTable(int32_t* table, int width);
// Entry i = amplitude x e^(-(i - centre)^2 / (2 x sigma^2)) + offset, for the 256 entries.
void GaussianCurve(double centre, double offset, double amplitude, double sigma, double* out);
// out[i] = constant - in[i] for i = 0 .. count - 1; `out` may be `in`.
void SubtractFromConstant(int32_t* out, const int32_t* in, int32_t constant, int count);
