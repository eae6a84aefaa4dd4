/*
 * Fills and reshapes fixed-size curve tables, writing into arrays the caller owns; each function
 * returns without writing when given a null pointer.
 */
#include "Edit/CurveTables.h"

#include <algorithm>
#include <array>
#include <cmath>

void ResampleCurveTable(int32_t* table, int width) {
    if (!table) return;
    // The copy is needed because a width below the table size makes later entries read earlier
    // ones that are already overwritten.
    std::array<int32_t, kCurveTableSize> old;
    std::copy_n(table, kCurveTableSize, old.begin());
    for (int i = 0; i < kCurveTableSize; ++i) {
        const int at = int(double(i) * width / kCurveTableSize + 0.5);
        table[i] = old[size_t(std::clamp(at, 0, kCurveTableSize - 1))];
    }
}

void GaussianCurve(double centre, double offset, double amplitude, double sigma, double* out) {
    if (!out) return;
    for (int i = 0; i < kCurveTableSize; ++i) {
        const double d = i - centre;
        out[i] = amplitude * std::exp(-(d * d) / (2 * sigma * sigma)) + offset;
    }
}

void SubtractFromConstant(int32_t* out, const int32_t* in, int32_t constant, int count) {
    if (!out || !in) return;
    for (int i = 0; i < count; ++i) out[i] = constant - in[i];
}
