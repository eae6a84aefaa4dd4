// Levels, exposure, contrast, gamma and saturation through one lookup table per image (or per
// channel), with optional marks on clipped pixels. Source and result are raw images of the same
// size and bit count (8, 24 or 64 bits); the caller creates the result.
#pragma once

#include "Foundation/BitmapTypes.h"
#include "ImageLib/PixelFormat.h"

#include <cstdint>

struct ToneLevels {
    int32_t black = 0;       // input black point, in sample units
    int32_t white = 255;     // input white point, above black
    int32_t contrast = 0;    // weight of the sine contrast curve, / 50
    int32_t brightness = 0;  // percent of the maximum sample
    double exposure = 0.0;   // stops
    double gamma = 1.0;      // samples raised to 1 / gamma
    double curve = 0.0;      // shadow/highlight curve and saturation amount
};

// 1 on success; 0 for another layout, black >= white, a gamma that is not positive, or a cancel.
int ApplyToneLevels(const BITMAPINFOHEADER* sourceHeader, const uint8_t* sourceBits, BITMAPINFOHEADER* resultHeader,
                    uint8_t* resultBits, const ToneLevels* tone, PixelProgressFunc progress, void* userData,
                    int clipMarks);
// 24-bit or 64-bit only; each record gives black, white and gamma of its channel.
int ApplyChannelLevels(const BITMAPINFOHEADER* sourceHeader, const uint8_t* sourceBits,
                       BITMAPINFOHEADER* resultHeader, uint8_t* resultBits, const ToneLevels* red,
                       const ToneLevels* green, const ToneLevels* blue, PixelProgressFunc progress,
                       void* userData, int clipMarks);

// (ln(1 + k^power (base^(x^power) - 1)) / ln(base))^(1 / power): the identity at k = 1.
double ExposureCurve(double x, double k, double base, double power);
inline double ExposureCurve500(double x, double k) { return ExposureCurve(x, k, 500, 3); }

// The names the image library's levels operations use.
inline constexpr auto& LevelsMap = ApplyToneLevels;
inline constexpr auto& LevelsMapRGB = ApplyChannelLevels;
