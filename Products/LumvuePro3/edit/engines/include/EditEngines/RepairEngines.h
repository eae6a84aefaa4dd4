// The healing engines: CExtractTexture turns a patch into grey texture centred on 128, CRepair
// adds such a texture to a smooth base, and COutsideIn fills an area from the pixels around it (a
// central disc, or a band along a painted stroke). CRepairBrush (RepairBrush.h) chains them.
//
// COutsideIn works on 24-bit pictures (blue, green, red); the texture and the repair also on 16
// bits a channel (format 48, 64 bits a pixel), where the grey level and the centre 128 count 257
// a level. All three run as one band on the calling thread. The progress callback is called as
// (data, row, rowCount) after each row; 0 cancels the run, which then gives an empty result.
#pragma once

#include "ImageLib/FilterParams.h"
#include "ImageLib/ImageFilter.h"

#include <cstdint>
#include <vector>

struct CExtractTextureParams : CFilterParamsOf<CExtractTextureParams> {
    int32_t greyOffset = 128;  // grey level that maps to 128
};

struct CRepairParams : CFilterParamsOf<CRepairParams> {
    int32_t flag = 0;  // set by the heal brush; not read
    CDIBPtr textureImage;  // centred on 128, the source's size and bit count
    CDIBPtr baseImage;     // smooth base, the source's size and bit count
};

struct COutsideInParams : CFilterParamsOf<COutsideInParams> {
    int32_t strokeWidth = 0;
    int32_t alongStroke = 0;  // non-zero: along the stroke; 0: the central disc
    std::vector<POINT> strokePoints;  // rows counted from the top
};

// Grey of a pixel: (blue + green + red) / 3 in integers.
inline int GreyOf(const uint8_t* pixel) { return (pixel[0] + pixel[1] + pixel[2]) / 3; }

class CExtractTexture : public CImageFilter {
public:
    CExtractTexture() { m_supportedFormats = {40, 48}; }
    ~CExtractTexture() override;
    // Each pixel becomes grey - greyOffset + 128, limited to 0..255, on all three channels.
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
};

class CRepair : public CImageFilter {
public:
    CRepair() { m_supportedFormats = {40, 48}; }
    ~CRepair() override;
    // base + (texture's first sample - 128) on each channel, limited to 0..255. The source gives
    // only the geometry; texture and base must have its size and bit count, or the run fails.
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
};

class COutsideIn : public CImageFilter {
public:
    ~COutsideIn() override;
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;

    // Disc mode's radius: trunc(sqrt(w^2 + h^2) x 0.4).
    static int DiscRadius(int width, int height);
};
