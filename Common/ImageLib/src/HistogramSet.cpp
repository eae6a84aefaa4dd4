/*
 * Manages three histogram slots, fills them from an image or from ready-made counts, and answers
 * statistical questions about the slot in use. Filling goes through the counting functions, folds
 * 65536-bin results down to 256 and then computes the peaks. The pixel count, bin count and grey
 * flag belong to the whole set, so filling another slot replaces them, while queries combine them
 * with the data of the slot in use.
 */
#include "ImageLib/HistogramSet.h"

#include "ImageLib/HistogramCounting.h"
#include "ImageLib/PixelFormat.h"

#include <algorithm>

CHistogramSet::CHistogramSet() = default;

// Compares the set-wide values and all three slots; which slot is in use makes no difference.
bool CHistogramSet::operator==(const CHistogramSet& o) const {
    if (m_pixels != o.m_pixels || m_bins != o.m_bins || m_grey != o.m_grey)
        return false;
    for (int i = 0; i < 3; ++i)
        if (!m_data[i].Equals(o.m_data[i]))
            return false;
    return true;
}

int CHistogramSet::ComputeOne(const CDIBPtr& image, int index) {
    CHistogramData& h = At(index);
    if (image.IsNull() || !image->GetBits() || !image->GetBitmapInfo()) {
        h.SetValid(0);
        return 0;
    }
    // Multiplied in 64 bits and capped, so a huge image yields INT32_MAX instead of an overflowed
    // count.
    m_pixels = int(std::min<int64_t>(int64_t(image->GetWidth()) * image->GetHeight(), INT32_MAX));
    const BITMAPINFOHEADER* header = &image->GetBitmapInfo()->bmiHeader;
    const uint8_t* bits = image->GetBits();
    const int format = image->GetPixelFormat();
    const int bpp = image->GetBitCount();
    int ok = 0;
    if (format == PF_GRAY8 || format == PF_GRAY16) {
        // Reset must come before counting, because it gives the arrays the size the counter writes
        // into. It also leaves the colour channels at zero, which the grey test further down
        // relies on.
        h.Reset(256);
        ok = format == PF_GRAY8 ? CountGreyHistogram(header, bits, h.Luminance())
                                : CountGrey16Histogram(header, bits, h.Luminance());
    } else if (bpp == 24 || bpp == 8 || bpp == 4 || bpp == 1) {
        h.Reset(256);
        ok = CountColorHistograms(header, bits, h.Red(), h.Green(), h.Blue(), h.Luminance());
    } else if (bpp == 64) {
        // 64-bit pixels are counted at full 16-bit resolution, which needs 65536 bins, and are
        // folded afterwards.
        h.Reset(65536);
        ok = CountColorHistograms(header, bits, h.Red(), h.Green(), h.Blue(), h.Luminance());
        h.FoldTo256();
    }
    // Also reached for a depth that none of the branches handles, since ok is still 0. SetValid(0)
    // clears any partial counts.
    if (!ok) {
        h.SetValid(0);
        return 0;
    }
    h.SetValid(1);
    h.ComputeMaxima();
    m_bins = 256;
    // The grey counters fill luminance only, so the red and green peaks stay 0. A colour image
    // with at least one pixel has some nonzero red bin.
    m_grey = h.Maximum(0) == 0 && h.Maximum(1) == 0 ? 1 : 0;
    return 1;
}

int CHistogramSet::Compute(const CDIBPtr& image) {
    if (!image.IsNull() && image->GetBits() && image->GetBitmapInfo() && ComputeOne(image, 0)) {
        // A fresh computation goes into slot 0 and makes it the one that queries read. On failure
        // all three slots are invalidated instead.
        m_inUse = 0;
        return 1;
    }
    for (auto& h : m_data)
        h.SetValid(0);
    return 0;
}

// Accepts 256 or 65536 bins per channel and needs all four arrays; otherwise the slot is
// invalidated and 0 returned. The pixel total is taken from the caller as given and not derived
// from the bins.
int CHistogramSet::SetData(const int32_t* red, const int32_t* green, const int32_t* blue, const int32_t* luminance,
                           int bins, int pixels, int index) {
    CHistogramData& h = At(index);
    m_pixels = pixels;
    if ((bins != 256 && bins != 65536) || !red || !green || !blue || !luminance) {
        h.SetValid(0);
        return 0;
    }
    h.Reset(bins);
    const int32_t* in[4] = {red, green, blue, luminance};
    for (int i = 0; i < 4; ++i)
        std::copy(in[i], in[i] + bins, h.Array(i));
    // Has no effect on 256 bins. The peaks are computed afterwards, since merged bins can hold
    // larger counts than any single source bin.
    h.FoldTo256();
    m_bins = 256;
    h.SetValid(1);
    h.ComputeMaxima();
    return 1;
}

// An index outside 0..2 is ignored and the current slot stays in use.
void CHistogramSet::SetInUse(int index) {
    if (index >= 0 && index <= 2)
        m_inUse = index;
}

void CHistogramSet::SetValid(int index, int flag) { At(index).SetValid(flag); }

int CHistogramSet::GetMaxCount(bool red, bool green, bool blue, bool luminance) const {
    const CHistogramData& h = InUse();
    int m = 0;
    const bool chosen[4] = {red, green, blue, luminance};
    for (int i = 0; i < 4; ++i)
        if (chosen[i])
            m = std::max(m, int(h.Maximum(i)));
    return m;
}

// The numbering here is red, blue, green, luminance, which differs from the red, green, blue,
// luminance order of the stored arrays and peaks. Any other number selects luminance.
const int32_t* CHistogramSet::Channel(int channel) const {
    switch (channel) {
    case 0: return GetRed();
    case 1: return GetBlue();
    case 2: return GetGreen();
    default: return GetLuminance();
    }
}

void CHistogramSet::GetRangeStatistics(int channel, int low, int high, double* percentBelow, int* countBelow,
                                       double* percentInside, int* countInside, double* percentAbove,
                                       int* countAbove, int* mean, int* median) const {
    const int bins = InUse().GetBinCount();
    const int32_t* a = Channel(channel);
    // Both limits are brought into the bin range and high is never below low: with 256 bins, low
    // 300 and high 10 both become 255.
    low = std::clamp(low, 0, std::max(bins - 1, 0));
    high = std::max(std::min(high, bins - 1), low);
    int64_t below = 0, inside = 0, above = 0, weighted = 0, running = 0;
    int med = 0;
    bool medianDone = false;
    const int64_t half = m_pixels / 2;
    for (int level = 0; level < bins; ++level) {
        const int64_t n = a[level];
        if (level < low)
            below += n;
        else if (level > high)
            above += n;
        else
            inside += n;
        // The mean covers the whole channel, not just low to high. Two pixels at level 10 and one
        // at 20 give 40 / 3, stored as 13.
        weighted += int64_t(level) * n;
        if (!medianDone) {
            running += n;
            if (running < half)
                med = level;
            else
                medianDone = true;
        }
    }
    const int64_t sum = below + inside + above;
    // Null outputs are skipped. Percentages relate to the sum of the bins, and an empty histogram
    // gives zeros instead of a division by zero.
    auto put = [&](double* percent, int* count, int64_t value) {
        if (percent)
            *percent = sum ? double(value) / double(sum) * 100 : 0.0;
        if (count)
            *count = sum ? int(value) : 0;
    };
    put(percentBelow, countBelow, below);
    put(percentInside, countInside, inside);
    put(percentAbove, countAbove, above);
    if (mean)
        *mean = sum ? int(weighted / sum) : 0;
    if (median)
        *median = sum ? med : 0;
}

// Walks from the dark or the bright end and returns the first level where the running count
// exceeds the given share of the pixels. For 1000 pixels and 0.25 the threshold is 250; bins of
// 200 and 100 at levels 0 and 1 give level 1 from the bottom.
int CHistogramSet::FindPercentileLevel(int channel, double fraction, bool fromBottom) const {
    const int bins = InUse().GetBinCount();
    const int32_t* a = Channel(channel);
    const int64_t threshold = int64_t(double(m_pixels) * fraction);
    int64_t sum = 0;
    for (int i = 0; i < bins; ++i) {
        const int level = fromBottom ? i : bins - 1 - i;
        sum += a[level];
        if (sum > threshold)
            return level;
    }
    // Reached when the threshold is never exceeded, for example with no bins, whichever direction
    // was chosen.
    return 0;
}
