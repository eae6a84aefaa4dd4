// The editor's one-click effects as rows of a table: a fresh filter, its record with one value
// in every field (or the defaults), and the generated picture of the golden references.
#pragma once

#include "Effects/DisplacementEffects.h"
#include "Effects/EdgeEffects.h"
#include "Effects/RecolourEffects.h"
#include "Effects/StreakEffects.h"
#include "Effects/TextureEffects.h"

#include "ImageLibTesting/TestImages.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct EditorEffectCase {
    std::string name;
    std::function<std::unique_ptr<CImageFilter>()> make;
    // The defaults, or every field set to `v` when `all` is true.
    std::function<std::unique_ptr<CFilterParams>(bool all, int v)> record;
    int smallestSide = 1;  // a convolution needs the picture at least as large as its kernel
};

template <class Filter, class Params, class Fill>
EditorEffectCase EditorCase(const char* name, Fill fill, int smallestSide = 1) {
    return {name, [] { return std::make_unique<Filter>(); },
            [fill](bool all, int v) {
                auto p = std::make_unique<Params>();
                if (all)
                    fill(*p, v);
                return std::unique_ptr<CFilterParams>(std::move(p));
            },
            smallestSide};
}

inline std::vector<EditorEffectCase> EditorEffectCases() {
    return {
        EditorCase<CColorSwap, CColorSwapParams>("CColorSwap", [](CColorSwapParams& p, int v) {
            p.value1 = COLORREF(v), p.value2 = p.value3 = p.value4 = p.value5 = v;
        }),
        EditorCase<CMirror, CMirrorParams>("CMirror", [](CMirrorParams& p, int v) { p.value1 = p.value2 = v; }),
        EditorCase<CSunspot, CSunspotParams>("CSunspot",
                                             [](CSunspotParams& p, int v) { p.value1 = p.value2 = p.value3 = v; }),
        EditorCase<CBathroomWindow, CBathroomWindowParams>(
            "CBathroomWindow", [](CBathroomWindowParams& p, int v) { p.value1 = p.value2 = v; }),
        EditorCase<CWater, CWaterParams>("CWater", [](CWaterParams& p, int v) {
            p.value1 = p.value2 = p.value3 = p.value4 = p.value5 = p.value6 = p.value7 = p.value8 = v;
        }),
        EditorCase<CPixelExplosion, CPixelExplosionParams>("CPixelExplosion", [](CPixelExplosionParams& p, int v) {
            p.value1 = p.value2 = p.value3 = p.value4 = p.value5 = p.value6 = v;
        }),
        EditorCase<COutline, COutlineParams>("COutline", [](COutlineParams& p, int v) {
            p.value1 = v % 1000, p.value2 = p.value3 = p.value4 = p.value5 = p.value6 = v;
        }),
        EditorCase<CGranite, CGraniteParams>("CGranite",
                                             [](CGraniteParams& p, int v) { p.value1 = p.value2 = p.value3 = v; }),
        EditorCase<CSheetMetal, CSheetMetalParams>("CSheetMetal", [](CSheetMetalParams& p, int v) {
            p.value1 = p.value2 = p.value3 = p.value4 = v, p.value5 = COLORREF(v);
        }),
        EditorCase<CContours, CContoursParams>("CContours", [](CContoursParams& p, int v) {
            p.value1 = p.value2 = p.value3 = p.value4 = p.value5 = v;
        }, 3),
        EditorCase<CColoredEdges, CColoredEdgesParams>("CColoredEdges", [](CColoredEdgesParams& p, int v) {
            p.value1 = v, p.value2 = COLORREF(v), p.value5 = v;
            p.value3.size = p.value4.size = v;  // a kernel record from a preset file
            p.value3.divisor = v;
        }, 7),
        EditorCase<CLinearBlur, CLinearBlurParams>("CLinearBlur",
                                                   [](CLinearBlurParams& p, int v) { p.value1 = p.value2 = v; }),
        EditorCase<CRain, CRainParams>("CRain", [](CRainParams& p, int v) {
            p.value1 = p.value2 = p.value3 = p.value5 = p.value6 = p.value7 = v, p.value8 = COLORREF(v);
            p.value4 = std::min(v, 100);  // the count of streaks is held, but large is slow
        }),
        EditorCase<CWind, CWindParams>("CWind", [](CWindParams& p, int v) {
            p.value1 = p.value2 = p.value3 = p.value5 = p.value6 = p.value7 = p.value10 = v;
            p.value4 = p.value8 = COLORREF(v);
            p.value9.size = v;
        }, 7),
    };
}

// A 64 x 48 picture with smooth ramps, a bright disc, a grey band and hard edges, so that every
// effect has colours, greys and edges to work on.
inline CDIBPtr EditorEffectsPicture(int w = 64, int h = 48) {
    CDIBPtr image = testimg::Blank(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = testimg::P24(image, x, y);
            int r = 255 * x / (w - 1), g = 255 * y / (h - 1), b = 128 + 100 * ((x / 8 + y / 8) % 2) - 50;
            if (std::hypot(x - 0.6 * w, y - 0.4 * h) < 0.2 * h)
                r = 250, g = 230, b = 40;
            if (y >= h * 3 / 4 && y < h * 7 / 8)
                r = g = b = 40 + 3 * x;
            p[0] = uint8_t(b), p[1] = uint8_t(g), p[2] = uint8_t(r);
        }
    return image;
}
