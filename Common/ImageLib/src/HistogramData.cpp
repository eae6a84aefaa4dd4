/*
 * Stores the channel histograms of one image together with their peak counts and a validity flag.
 * The arrays share one bin count, and peaks are computed on request, not kept in step with the
 * bins.
 */
#include "ImageLib/HistogramData.h"

#include <algorithm>

void CHistogramData::Reset(int bins) {
    if (bins < 0)
        bins = 0;
    if (bins != m_bins) {
        for (auto& a : m_arrays)
            a.assign(size_t(bins), 0);
        m_bins = bins;
    } else {
        for (auto& a : m_arrays)
            std::fill(a.begin(), a.end(), 0);
    }
    std::fill(std::begin(m_maxima), std::end(m_maxima), 0);
    m_valid = 1;
}

void CHistogramData::SetValid(int flag) {
    // Reset sets the flag to 1, so the flag has to be stored after it.
    if (flag == 0)
        Reset(256);
    m_valid = flag;
}

// Merges each run of 256 neighbouring bins: level 4660 (0x1234) ends up in bin 18 (0x12). Any size
// other than 65536 is left alone. Peaks are not refreshed, so ComputeMaxima belongs after this
// call.
void CHistogramData::FoldTo256() {
    if (m_bins != 65536)
        return;
    for (auto& a : m_arrays) {
        std::vector<int32_t> folded(256, 0);
        for (size_t k = 0; k < 256; ++k)
            for (size_t i = 0; i < 256; ++i)
                folded[k] += a[256 * k + i];
        a.swap(folded);
    }
    m_bins = 256;
}

void CHistogramData::ComputeMaxima() {
    for (int i = 0; i < 4; ++i)
        m_maxima[i] = m_arrays[i].empty() ? 0 : *std::max_element(m_arrays[i].begin(), m_arrays[i].end());
}

// Peaks and the image member are not compared.
bool CHistogramData::Equals(const CHistogramData& o) const {
    if (m_bins != o.m_bins || m_valid != o.m_valid)
        return false;
    for (int i = 0; i < 4; ++i)
        if (m_arrays[i] != o.m_arrays[i])
            return false;
    return true;
}

void CHistogramData::CopyFrom(const CHistogramData& o) {
    if (this == &o)
        return;
    m_bins = o.m_bins;
    for (int i = 0; i < 4; ++i) {
        m_arrays[i] = o.m_arrays[i];
        m_maxima[i] = o.m_maxima[i];
    }
    m_valid = o.m_valid;
    image = o.image;
}
