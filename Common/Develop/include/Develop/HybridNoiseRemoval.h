// Impulse noise removal by a conditional multi-scale hybrid median: each sample is compared with
// hybrid medians over four window sizes, largest first, and replaced by the first one that lies
// closer to it than that size's threshold. Colour images work on luma and chroma planes.
#pragma once

#include "ImageLib/EffectParams.h"
#include "ImageLib/ImageFilter.h"

// The four radii (largest first) and their thresholds in sample units.
struct HybridScales {
    int radius[4];
    int64_t threshold[4];
};
HybridScales MakeHybridScales(int size, double threshold, bool sixteenBit);

// The hybrid median of radius r at (x, y) of a plane of `stride` samples a row; the sample
// itself within r of the border.
template <class T>
T HybridMedian(const T* plane, int64_t stride, int width, int height, int x, int y, int r);

class CHybridNoiseRemoval : public CImageFilter {
public:
    CHybridNoiseRemoval() { m_supportedFormats = {40, 48}; }
    // Takes CHybridMedianNoiseRemovalParams or CHybridMedianNoiseRemovalForRawProcessorParams
    // (whose chrominance threshold is 0: chroma stays).
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    int GetTypeId() const override { return 9; }
    int SupportsThreads() const override { return 1; }
    int GetBandOverlap(int bandHeight, const CFilterParams& params) const override;
    std::wstring GetDisplayName() const override { return L"Hybrid noise"; }
};
