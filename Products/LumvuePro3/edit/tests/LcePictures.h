// What the local-contrast pages' tests share: a picture with shadows and highlights in blocks, so
// that the analysis finds tones on both sides, and the light curve as the pages' analysis of it
// leaves the curve, made by the filter itself.
#pragma once

#include <algorithm>
#include <cstdint>

#include <gtest/gtest.h>

#include "Develop/LCELightCurve.h"
#include "Develop/LocalContrastEnhancement.h"
#include "ImageLibTesting/TestImages.h"

inline CDIBPtr LceContrastCard(int w, int h, int block = 8) {
    CDIBPtr image = testimg::Blank(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t v = uint8_t(((x / block + y / block) % 3) * 90 + (x * 7 + y * 3) % 30);
            uint8_t* p = testimg::P24(image, x, y);
            p[0] = v, p[1] = uint8_t(v / 2 + 60), p[2] = uint8_t(255 - v);
        }
    return image;
}

// The analysis at radius min(w, h) / 2 with the pages' level method, its histograms in `curve`.
inline void LceAnalyseAlone(CLCELightCurve& curve, const CDIBPtr& source) {
    CLocalContrastEnhancement filter;
    const int radius = std::min(source->GetWidth(), source->GetHeight()) / 2;
    ASSERT_EQ(filter.PrepareMinMax(source, radius, radius, 1, 2, 0, nullptr, nullptr), 1);
    ASSERT_EQ(filter.CreateMinMaxHistograms(source), 1);
    curve.SetHistograms(filter.GetWhiteHistogram(), filter.GetBlackHistogram());
}

// The filter's own answer for the simple page's values (curve values, -1..1) on `source`.
inline CDIBPtr LceSimpleAlone(const CDIBPtr& source, double shadows, double midtones, double highlights) {
    CLCELightCurve curve;
    LceAnalyseAlone(curve, source);
    curve.BuildZoneCurves(shadows, midtones, highlights);
    double brightening[256], darkening[256];
    curve.GetBrighteningCurve(brightening);
    curve.GetDarkeningCurve(darkening);
    CLCEParams params;
    params.brighteningCurve = brightening;
    params.darkeningCurve = darkening;
    params.maxRadius = params.minRadius = std::min(source->GetWidth(), source->GetHeight()) / 2;
    params.amount = 100;
    CLocalContrastEnhancement filter;
    return filter.Run(source, params);
}
