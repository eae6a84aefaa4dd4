// Point filters of the effect set on 24-bit images: solarize, threshold, posterize and add noise.
#pragma once

#include "ImageLib/FilterParams.h"
#include "ImageLib/ImageFilter.h"

#include <array>
#include <cstdint>

// Every channel replaced by its entry: n levels (held to 2..255), each step one entry longer than
// the one before it, as looks saved with this filter expect.
std::array<uint8_t, 256> PosterizeTable(int levels);

// Inverts pixels whose brightness (R + G + B) / 3 lies above the level (value2 set) or below it
// (value2 clear); the level is held to 0..255.
class CSolarize : public CImageFilter {
public:
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    int GetTypeId() const override { return 11; }
    int SupportsThreads() const override { return 1; }
    std::wstring GetDisplayName() const override { return L"Solarize"; }
    static int Solarize(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                        const uint8_t* sourceBits, const CSolarizeParams& params);
};

// White where the brightness lies above the level, else black.
class CThreshold : public CImageFilter {
public:
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    int GetTypeId() const override { return 14; }
    int SupportsThreads() const override { return 1; }
    std::wstring GetDisplayName() const override { return L"Threshold"; }
    static int Threshold(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                         const uint8_t* sourceBits, const CThresholdParams& params);
};

class CPosterize : public CImageFilter {
public:
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    int GetTypeId() const override { return 33; }
    int SupportsThreads() const override { return 1; }
    std::wstring GetDisplayName() const override { return L"Posterize"; }
    static int Posterize(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                         const uint8_t* sourceBits, const CPosterizeParams& params);
};

// Uniform noise on a share of the pixels (amount of 1024, held to 1..1000) in
// [-intensity, intensity) (value2, held to 1..255); value3 adds a random tint of at most the
// `tint` bytes (0x00BBGGRR) per channel, value4 weights the chance by the distance from
// `reference`, value5 gives one noise value per pixel. Every row seeds the generator from
// (seed, row), so one seed gives one image at any thread count; the filter therefore runs its
// bands on the whole source (alternate split).
class CAddNoise : public CImageFilter {
public:
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    int GetTypeId() const override { return 30; }
    int SupportsThreads() const override { return 1; }
    int UseAlternateSplit() const override { return 1; }
    std::wstring GetDisplayName() const override { return L"Add noise"; }
    static int AddNoise(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                        const uint8_t* sourceBits, const CAddNoiseParams& params);
};
