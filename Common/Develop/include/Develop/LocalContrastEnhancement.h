// Local contrast enhancement: each pixel is brightened by the brightening curve looked up with
// its local max level and darkened by the darkening curve looked up with its local min level.
// The local level maps (and, for colour sources, a luminance image) are built once and kept
// while their four parameters stay the same, so a changed curve repeats only the mapping.
#pragma once

#include "ImageLib/FilterParams.h"
#include "ImageLib/ImageFilter.h"

#include <cstdint>
#include <vector>

struct CLCEParams : CFilterParamsOf<CLCEParams> {
    const double* brighteningCurve = nullptr;  // 256 gains per max level, owned by the caller
    const double* darkeningCurve = nullptr;    // 256 factors per min level
    int32_t maxRadius = 0;
    int32_t minRadius = 0;
    int32_t amount = 67;  // percent of the gain applied per channel rather than through luminance
    int32_t logTone = 1;
    int32_t sineTone = 1;
    int32_t useGainTable = 1;
    int32_t levelMethod = 1;
    int32_t scaleDarkening = 1;
    int32_t iterationMode = 2;
    int32_t logCurveStrength = 0;
    int32_t contrastStrength = 0;
    int32_t showClipping = 0;
    RECT rect{};  // empty: the whole image
    int32_t stretchLevels = 0;
};

class CLocalContrastEnhancement : public CImageFilter {
public:
    CLocalContrastEnhancement() { m_supportedFormats = {72, 80, 40, 48}; }

    void SetKeepState(int on) override;
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;

    int PrepareMinMax(const CDIBPtr& source, int maxRadius, int minRadius, int method, int mode, int stretch,
                      FilterProgressFunc progress, void* context);
    int CreateMinMaxDIBs(int maxRadius, int minRadius, int method, int mode, int stretch, FilterProgressFunc progress,
                         void* context);
    // Relates every pixel's value to its local min and max level; the source when `image` is empty.
    int CreateMinMaxHistograms(const CDIBPtr& image);
    // Maps the source rectangle into the output (the rectangle's size, the source's bit count).
    int ApplyFilter(BITMAPINFOHEADER* outHeader, uint8_t* outBits, const BITMAPINFOHEADER* sourceHeader,
                    const uint8_t* sourceBits, const double* brightening, const double* darkening, int amount,
                    int logTone, int sineTone, int scaleDarkening, int useGainTable, int logCurveStrength,
                    int contrastStrength, int showClipping, const RECT& rect, FilterProgressFunc progress,
                    void* context);
    // The perceptual brightening table [level k][value i]; in 16-bit mode a gain per high byte.
    static std::vector<float> BuildGainTable(const double* curve, bool sixteenBit);

    void SetCreateHistograms(int on) { m_createHistograms = on; }
    void SetCountOutputHistogram(int on) { m_countOutput = on; }
    const uint32_t* GetBlackHistogram() const { return m_black.empty() ? nullptr : m_black.data(); }
    const uint32_t* GetWhiteHistogram() const { return m_white.empty() ? nullptr : m_white.data(); }
    const uint32_t* GetValueHistogram() const { return m_valueHistogram; }
    const uint32_t* GetOutputHistogram() const { return m_outputHistogram; }
    void ReleaseLocalImages();
    // x and y (from the top) must lie inside, past column 0 and row 0.
    int ProbeLocalLevels(int x, int y, int* maxLevel, int* minLevel, int* value) const;
    CDIBPtr GetMinImage() const { return m_minImage; }
    CDIBPtr GetMaxImage() const { return m_maxImage; }

private:
    CDIBPtr Source() const { return m_source; }

    CDIBPtr m_source;  // the image the local images were built from
    CDIBPtr m_minImage, m_maxImage, m_luminance;
    int m_cachedMaxRadius = -9999, m_cachedMinRadius = -9999, m_cachedMethod = 1, m_cachedMode = -1;
    int m_keep = 1;
    std::vector<uint32_t> m_black, m_white;  // 256 x 256 each once counted
    uint32_t m_valueHistogram[256] = {};
    uint32_t m_outputHistogram[256] = {};
    int m_createHistograms = 0;
    int m_countOutput = 0;
};
