// Point filters of the colour dialogs and batch steps: the channel mixer (monochrome from a
// weighted mix), the colour cast removal and the saturation. 24-bit and 64-bit images.
#pragma once

#include "ImageLib/ImageFilter.h"

class CChannelMixer : public CImageFilter {
public:
    CChannelMixer() { m_supportedFormats = {40, 48}; }
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    int GetTypeId() const override { return 26; }
    int SupportsThreads() const override { return 1; }
    int UseAlternateSplit() const override { return 1; }
    std::wstring GetDisplayName() const override { return L"Channel mixer"; }

    // Rows of the parameters' band (all rows without a destination); 1 done, 0 null or cancelled.
    static int Mix8(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                    const uint8_t* sourceBits, const CChannelMixerParams& params);
    static int Mix16(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                     const uint8_t* sourceBits, const CChannelMixerParams& params);
};

// Strength in percent and the colour that should have been neutral. Callers set both.
struct CColorCastParams : CFilterParamsOf<CColorCastParams> {
    int32_t strength = 0;
    uint8_t blue = 0, green = 0, red = 0;
    uint8_t reserved = 0;
};

class CColorCast : public CImageFilter {
public:
    CColorCast() { m_supportedFormats = {40, 48}; }
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;

    // Divides each channel by its gain; 1 done, 0 null, another depth or cancelled. The image
    // operations know it as AdjustColorCastRoutine.
    static int Apply(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                     const uint8_t* sourceBits, const CColorCastParams& params);
};
inline int AdjustColorCastRoutine(BITMAPINFOHEADER* destHeader, uint8_t* destBits,
                                  const BITMAPINFOHEADER* sourceHeader, const uint8_t* sourceBits,
                                  const CColorCastParams& params) {
    return CColorCast::Apply(destHeader, destBits, sourceHeader, sourceBits, params);
}

class CSaturation : public CImageFilter {
public:
    CSaturation() { m_supportedFormats = {40, 48}; }
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    int GetTypeId() const override { return 29; }
    int SupportsThreads() const override { return 1; }
    std::wstring GetDisplayName() const override { return L"Saturation"; }

    static int Saturate8(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                         const uint8_t* sourceBits, const CSaturationParams& params);
    static int Saturate16(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                          const uint8_t* sourceBits, const CSaturationParams& params);
};
