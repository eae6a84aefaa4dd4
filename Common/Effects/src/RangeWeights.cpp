/*
 * Averages a pixel with those neighbours the mask lets through, weighted by how close their values
 * are, so that smoothing does not blur strong edges. Fill must have succeeded before the table is
 * used for sampling.
 */
#include "Effects/RangeWeights.h"

#include <cmath>
#include <algorithm>
#include <new>

bool RangeWeightTable::Fill(int bits, double base, double sigma) {
    try {
        m_weights.assign(size_t(2) * m_maximum + 1, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const double scale = std::ldexp(1.0, bits);
    for (int d = -m_maximum; d <= m_maximum; ++d) {
        // Without a positive sigma only equal values get weight, which also avoids dividing by 0.
        if (d != 0 && !(sigma > 0))
            continue;
        const double x = double(d) / m_maximum;
        // With bits 8, base 2 and sigma 1, the largest difference has x = 1 and weight 256 / 2 =
        // 128.
        const double w = d == 0 ? scale : scale * std::pow(base, -(x * x) / (sigma * sigma));
        m_weights[size_t(d + m_maximum)] = int32_t(std::isfinite(w) ? std::fmin(w, scale) : 0.0);
    }
    return true;
}

namespace {

template <class T>
T Sample(const T* const* rows, int column, int row, int width, int height, int radius, const int32_t* mask,
         const RangeWeightTable& table) {
    const int c = rows[row][column];
    const int32_t* w = table.Centre();
    int64_t S = 0, Tsum = 0;
    // The window is cut at the image borders, so no row or column outside is read.
    const int y0 = std::max(-radius, -row), y1 = std::min(radius, height - 1 - row);
    const int x0 = std::max(-radius, -column), x1 = std::min(radius, width - 1 - column);
    const int side = 2 * radius + 1;
    for (int j = y0; j <= y1; ++j) {
        const T* r = rows[row + j] + column;
        const int32_t* m = mask + size_t(j + radius) * side + radius;
        for (int i = x0; i <= x1; ++i) {
            if (!m[i])
                continue;
            const int g = r[i];
            // The difference may be negative, which is why w points to the middle of the table.
            const int64_t weight = w[c - g];
            S += weight;
            Tsum += g * weight;
        }
    }
    // Adding S / 2 rounds to nearest; with no weight at all the pixel keeps its value.
    return S > 0 ? T((Tsum + S / 2) / S) : T(c);
}

}  // namespace

uint8_t RangeWeightedSample8(const uint8_t* const* rows, int column, int row, int width, int height, int radius,
                             const int32_t* mask, const RangeWeightTable& table) {
    return Sample(rows, column, row, width, height, radius, mask, table);
}

uint16_t RangeWeightedSample16(const uint16_t* const* rows, int column, int row, int width, int height, int radius,
                               const int32_t* mask, const RangeWeightTable& table) {
    return Sample(rows, column, row, width, height, radius, mask, table);
}
