// Range weights of the edge-preserving smoothing: one weight for every difference of two samples,
// and the range-weighted mean of a window around a sample.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class RangeWeightTable {
public:
    // maximum: 255 for 8-bit, 65535 for 16-bit samples.
    explicit RangeWeightTable(int maximum) : m_maximum(maximum) {}
    // W(d) = trunc(2^bits x base^(-(d / maximum)^2 / sigma^2)) for d = -maximum .. maximum; a
    // sigma that is not positive keeps only W(0). False when memory runs out.
    bool Fill(int bits, double base, double sigma);
    int32_t Weight(int d) const { return m_weights[size_t(d + m_maximum)]; }
    const int32_t* Centre() const { return m_weights.data() + m_maximum; }
    void Release() { std::vector<int32_t>().swap(m_weights); }

private:
    int m_maximum;
    std::vector<int32_t> m_weights;
};

// Over the window positions of the (2 radius + 1)^2 `mask` that lie inside the plane, with c the
// sample at (column, row): (T + S / 2) / S for S = sum W(c - g) and T = sum g W(c - g). `rows`
// points at the row pointers of the whole plane.
uint8_t RangeWeightedSample8(const uint8_t* const* rows, int column, int row, int width, int height, int radius,
                             const int32_t* mask, const RangeWeightTable& table);
uint16_t RangeWeightedSample16(const uint16_t* const* rows, int column, int row, int width, int height, int radius,
                               const int32_t* mask, const RangeWeightTable& table);
