// Clouds: fractal Perlin noise over the image, shaped by an exponential falloff and tinted.
#pragma once

#include "ImageLib/FilterParams.h"
#include "ImageLib/ImageFilter.h"

// The record's fields as the clouds read them. Doubles above 1 are percentages (80.0 = 0.8).
struct CloudSettings {
    int octaves = 1;           // octaves: 1 .. 16
    double persistence = 0.0;  // value2: amplitude ratio of successive octaves, 0 .. 1
    double frequency = 0.0;    // value3: base frequency in cycles per pixel, 1e-4 .. 1
    int levelOffset = 0;       // strength: subtracted from the noise scaled to 0 .. 255
    double falloff = 1.0;      // value5: base of the falloff, 0 .. 1 (1 gives black)
    uint32_t seed = 0;         // value6: 0 is the published permutation; others shuffle it
    COLORREF color = 0;        // color: white gives grey clouds
};
CloudSettings ReadCloudSettings(const CCloudParams& params);

// 255 - falloff^v x 255 with v = max(0, (n + 1) / 2 x 255 - level offset), n the noise image
// value (`PerlinNoise::ImageRow`) of the pixel.
double CloudValue(const CloudSettings& s, double n);

class CClouds : public CImageFilter {
public:
    CClouds() { m_supportedFormats = {40, 48}; }
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
};
