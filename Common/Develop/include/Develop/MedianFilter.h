// Median of a small window around every sample (square, plus or X shape), each channel on its
// own, and the Crimmins despeckle of isolated bright and dark specks.
#pragma once

#include "ImageLib/ImageFilter.h"

// Mode: 0 the 3 x 3 square, 1 the plus (centre and its four edge neighbours), 2 the X (centre
// and its four diagonal neighbours). Callers set it.
struct CMedianParams : CFilterParamsOf<CMedianParams> {
    int32_t mode = 0;
};

class CMedian : public CImageFilter {
public:
    CMedian() { m_supportedFormats = {72, 80, 40, 48}; }
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    int GetTypeId() const override { return 31; }
    int SupportsThreads() const override { return 1; }
    int UseAlternateSplit() const override { return 1; }
    std::wstring GetDisplayName() const override { return L"Median"; }

    // Rows of the band (all rows without a destination) of 8-bit grey and 24-bit or of 16-bit grey
    // and 64-bit images; 1 done, 0 a missing pointer, another depth or a cancel.
    static int MedianRows8(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                           const uint8_t* sourceBits, const CMedianParams& params);
    static int MedianRows16(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                            const uint8_t* sourceBits, const CMedianParams& params);
};

struct CDespeckleParams : CFilterParamsOf<CDespeckleParams> {};

class CDespeckle : public CImageFilter {
public:
    CDespeckle() { m_supportedFormats = {72, 80, 40, 48}; }
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;

    static int DespeckleChannels8(BITMAPINFOHEADER* resultHeader, uint8_t* resultBits,
                                  const BITMAPINFOHEADER* sourceHeader, const uint8_t* sourceBits,
                                  const CFilterParams& params);
    static int DespeckleChannels16(BITMAPINFOHEADER* resultHeader, uint8_t* resultBits,
                                   const BITMAPINFOHEADER* sourceHeader, const uint8_t* sourceBits,
                                   const CFilterParams& params);
    // One hull step in both sweeps over a plane of (width + 2) x (height + 2) samples whose border
    // repeats the edge; `scratch` is of the same size.
    static void HullPass8(int dx, int dy, int polarity, int width, int height, uint8_t* plane, uint8_t* scratch);
    static void HullPass16(int dx, int dy, int polarity, int width, int height, uint16_t* plane, uint16_t* scratch);
};
