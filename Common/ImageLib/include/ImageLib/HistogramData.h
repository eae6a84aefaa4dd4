// One set of four histograms (red, green, blue, luminance) with their maxima.
#pragma once

#include "ImageLib/DIB.h"

#include <cstdint>
#include <vector>

class CHistogramData {
public:
    explicit CHistogramData(int bins = 256) { Reset(bins); }
    CHistogramData(const CHistogramData& other) { CopyFrom(other); }
    CHistogramData& operator=(const CHistogramData& other) {
        CopyFrom(other);
        return *this;
    }

    // Arrays of `bins` zeroed counts, maxima 0, valid 1.
    void Reset(int bins);
    void SetValid(int flag);
    int IsValid() const { return m_valid; }
    void FoldTo256();
    void ComputeMaxima();
    bool Equals(const CHistogramData& other) const;
    void CopyFrom(const CHistogramData& other);
    bool operator==(const CHistogramData& other) const { return Equals(other); }

    // The names the histogram set's callers use.
    void Allocate(int bins) { Reset(bins); }
    void FoldTo256Bins() { FoldTo256(); }
    void UpdateMaxima() { ComputeMaxima(); }

    int GetBinCount() const { return m_bins; }
    int32_t* Red() { return m_arrays[0].data(); }
    int32_t* Green() { return m_arrays[1].data(); }
    int32_t* Blue() { return m_arrays[2].data(); }
    int32_t* Luminance() { return m_arrays[3].data(); }
    const int32_t* Array(int i) const { return m_arrays[i].data(); }
    int32_t* Array(int i) { return m_arrays[i].data(); }
    int32_t Maximum(int i) const { return m_maxima[i]; }

    CDIBPtr image;  // stays empty in the histogram set's use

private:
    int m_bins = 0;
    int m_valid = 1;
    std::vector<int32_t> m_arrays[4];
    int32_t m_maxima[4] = {0, 0, 0, 0};
};
