// Parameter records of the effect filters, with their defaults. The meaning of each positional
// field belongs to its filter, which names it where it reads it; the order, types and defaults
// are fixed here. Fields without a default are set by the caller (0 until then).
#pragma once

#include "ImageLib/FilterParams.h"

#include <string>

namespace detail {
inline ConvolutionPreset Preset(unsigned index) {
    ConvolutionPreset p;
    GetConvolutionPreset(&p, index);
    return p;
}
}  // namespace detail

struct CVignetteParams : CFilterParamsOf<CVignetteParams> {
    int32_t value1 = 500;
    int32_t value2 = 500;
    int32_t value3 = 40;
    int32_t value4 = 200;
    int32_t value5 = 1;
    int32_t value6 = 0;
    int32_t value7 = 0;
    int32_t value8 = 0;
    int32_t value9 = 0;
    int32_t value10 = 200;
};

struct CWavesParams : CFilterParamsOf<CWavesParams> {
    int32_t waveAngle = 0;       // degrees: the direction of the lines along which pixels move
    int32_t wavelength = 10;     // lines per radian of the wave
    int32_t amplitude = 20;      // largest shift in pixels
    int32_t keepOwnColour = 0;   // non-zero: a pixel shifted off its line keeps its own colour
    COLORREF fillColour = 0;     // else it takes this one (red, green, blue bytes)
};

struct CLinearBlurParams : CFilterParamsOf<CLinearBlurParams> {
    int32_t value1 = 0;
    int32_t value2 = 50;
};

struct CShearParams : CFilterParamsOf<CShearParams> {
    int32_t value1 = 200;
    int32_t value2 = 0;
    int32_t value3 = 1;
    int32_t value4 = 1;
    COLORREF value5 = 0;
};

struct CBulgeParams : CFilterParamsOf<CBulgeParams> {
    int32_t value1 = 500;
    int32_t value2 = 500;
    int32_t value3 = 300;
    int32_t value4 = 40;
    int32_t value5 = 1;
    int32_t value6 = 1;
    int32_t value7 = 0;
    COLORREF value8 = 0;
    int32_t value9 = 1;
};

struct CWaterDropsParams : CFilterParamsOf<CWaterDropsParams> {
    int32_t dropCount = 300;  // drops to try
    int32_t dropSize = 100;   // largest radius: (dropSize / 3) thousandths of the image diagonal
    int32_t depth = 25;       // refraction strength; negative: no drops are applied
    int32_t seed = 1;         // of the classic runtime generator, so equal seeds place equal drops
    int32_t quality = 1;      // 0 shading only, 1 bilinear refraction, 2 bicubic refraction
};

struct CWeaveParams : CFilterParamsOf<CWeaveParams> {
    int32_t value1 = 100;
    int32_t value2 = 100;
    int32_t value3 = 0;
};

struct CStainedGlassParams : CFilterParamsOf<CStainedGlassParams> {
    int32_t value1 = 4;
    int32_t value2 = 1;
};

struct CRainParams : CFilterParamsOf<CRainParams> {
    int32_t value1 = 280;
    int32_t value2 = 500;
    int32_t value3 = 50;
    int32_t value4 = 500;
    int32_t value5 = 10;
    int32_t value6 = 25;
    int32_t value7 = 3;
    COLORREF value8 = RGB(200,200,200);
};

struct CShiftParams : CFilterParamsOf<CShiftParams> {
    int32_t value1 = 45;
    int32_t value2 = 10;
    int32_t value3 = 50;
    int32_t value4 = 0;
    int32_t value5 = 0;
    int32_t value6 = 10;
};

struct COutlineParams : CFilterParamsOf<COutlineParams> {
    int32_t value1 = 20;
    int32_t value2 = 50;
    int32_t value3 = 1;
    int32_t value4 = 0;
    int32_t value5 = 0;
    int32_t value6 = 0;
};

struct CSkeletonizeParams : CFilterParamsOf<CSkeletonizeParams> {
    int32_t value1 = 0;
    int32_t value2 = 0;
};

// The hybrid median's record without the chrominance threshold.
struct CHybridMedianNoiseRemovalForRawProcessorParams : CFilterParamsOf<CHybridMedianNoiseRemovalForRawProcessorParams> {
    int32_t size = 0;
    double luminanceThreshold = 0.0;
};

struct CContoursParams : CFilterParamsOf<CContoursParams> {
    int32_t value1 = 10;
    int32_t value2 = 8;
    int32_t value3 = 0;
    int32_t value4 = 45;
    int32_t value5 = 0;
};

struct CFurryEdgesParams : CFilterParamsOf<CFurryEdgesParams> {
    int32_t value1 = 200;
    int32_t value2 = 60;
    int32_t value3 = 150;
    ConvolutionPreset value4 = detail::Preset(8);
    int32_t value5 = 0;
    int32_t value6 = 0;
    int32_t value7 = 1;
    COLORREF value8 = RGB(255,255,255);
    int32_t value9 = 90;
    int32_t value10 = 30;
    int32_t value11 = 1;
};

struct CGraniteParams : CFilterParamsOf<CGraniteParams> {
    int32_t value1 = 0;
    int32_t value2 = 1;
    int32_t value3 = 0;
};

struct CScatteredTilesParams : CFilterParamsOf<CScatteredTilesParams> {
    int32_t value1 = 600;
    int32_t value2 = 1;
    int32_t value3 = 1;
    int32_t value4 = 80;
    int32_t value5 = 0;
    int32_t value6 = 1;
};

struct CBlindsParams : CFilterParamsOf<CBlindsParams> {
    int32_t value1 = 0;
    int32_t value2 = 30;
    int32_t value3 = 68;
    int32_t value4 = 0;
};

struct CMirrorParams : CFilterParamsOf<CMirrorParams> {
    int32_t value1 = 500;
    int32_t value2 = 1;
};

struct CSunspotParams : CFilterParamsOf<CSunspotParams> {
    int32_t value1 = 200;
    int32_t value2 = 800;
    int32_t value3 = 45;
};

struct CSwirlParams : CFilterParamsOf<CSwirlParams> {
    int32_t value1 = 500;
    int32_t value2 = 500;
    int32_t value3 = 600;
    int32_t value4 = 100;
    int32_t value5 = 6;
    int32_t value6 = 1;
    int32_t value7 = 1;
    int32_t value8 = 1;
    int32_t value9 = 0;
};

struct CBathroomWindowParams : CFilterParamsOf<CBathroomWindowParams> {
    int32_t value1 = 9;
    int32_t value2 = 1;
};

struct CPixelExplosionParams : CFilterParamsOf<CPixelExplosionParams> {
    int32_t value1 = 500;
    int32_t value2 = 500;
    int32_t value3 = 45;
    int32_t value4 = 1;
    int32_t value5 = 1;
    int32_t value6 = 0;
};

struct CColoredEdgesParams : CFilterParamsOf<CColoredEdgesParams> {
    int32_t value1 = 20;
    int32_t value2 = 0;
    ConvolutionPreset value3 = detail::Preset(8);
    ConvolutionPreset value4 = detail::Preset(0);
    int32_t value5 = 1;
};

struct CWindParams : CFilterParamsOf<CWindParams> {
    int32_t value1 = 160;
    int32_t value2 = 20;
    int32_t value3 = 60;
    COLORREF value4 = RGB(255,255,255);
    int32_t value5 = 50;
    int32_t value6 = 0;
    int32_t value7 = 1;
    int32_t value8 = 0;
    ConvolutionPreset value9 = detail::Preset(3);
    int32_t value10 = 0;
};

struct CWaterParams : CFilterParamsOf<CWaterParams> {
    int32_t value1 = 20;
    int32_t value2 = 5;
    int32_t value3 = 7;
    int32_t value4 = 5;
    int32_t value5 = 7;
    int32_t value6 = 5;
    int32_t value7 = 7;
    int32_t value8 = 7;
};

struct CDropShadowParams : CFilterParamsOf<CDropShadowParams> {
    int32_t value1 = 0;
    int32_t value2 = 0;
};

struct CColorSwapParams : CFilterParamsOf<CColorSwapParams> {
    int32_t value1 = 0;
    int32_t value2 = 50;
    int32_t value3 = 0;
    int32_t value4 = 0;
    int32_t value5 = 500;
};

struct CEmbossParams : CFilterParamsOf<CEmbossParams> {
    int32_t value1 = 0;
    int32_t value2 = 15;
    int32_t value3 = 15;
    int32_t value4 = 1;
};

struct CSheetMetalParams : CFilterParamsOf<CSheetMetalParams> {
    int32_t value1 = 4;
    int32_t value2 = 5;
    int32_t value3 = 45;
    int32_t value4 = 0;
    int32_t value5 = 0;
};

struct CDemosaikParams : CFilterParamsOf<CDemosaikParams> {
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 1;
    int32_t value4 = 1;
    int32_t value5 = 1;
    int32_t value6 = 3;
};

struct CFreeAngleCropParams : CFilterParamsOf<CFreeAngleCropParams> {
    double value1 = 0.0;
    double value2 = 0.0;
    double value3 = 0.0;
    double value4 = 0.0;
    double value5 = 0.0;
    double value6 = 0.0;
    double value7 = 0.0;
    double value8 = 0.0;
    int32_t value9 = 1;
    int32_t value10 = 0;
    double value11 = 1.0;
    int32_t value12 = 0;
    int32_t value13 = 0;
    int32_t value14 = 1;
    int32_t value15 = 1;
    int32_t value16 = 0;
};

struct CSpreadParams : CFilterParamsOf<CSpreadParams> {
    int32_t value1 = 300;
    int32_t value2 = 300;
    int32_t value3 = 0;
    int32_t value4 = 0;
};

struct CDiffuseGlowParams : CFilterParamsOf<CDiffuseGlowParams> {
    int32_t value1 = 15;
};

// The vibrance and hue-range engine's record (CVibrance of the edit engines). The three tables of
// 256 entries are the caller's and are only read; a table left null changes nothing of its
// property. The hue step of a pixel is trunc(hue x 255).
struct CVibranceParams : CFilterParamsOf<CVibranceParams> {
    int32_t amount = 0;                     // vibrance, -100..100 (clamped by the engine)
    const int32_t* saturationByHue = nullptr;  // in 1/64 of the pixel's saturation
    const int32_t* hueShiftByHue = nullptr;    // in 1/256 of a turn; positive values lower the hue
    const int32_t* lightnessByHue = nullptr;   // in channel steps of 8 bits, doubled
    int32_t skinRange = 50;                 // width of the skin bump of the vibrance damping
    int32_t lipRange = 50;                  // width of the lip bumps
    int32_t skinStrength = 85;              // height of the skin bump, in percent
    int32_t lipStrength = 85;               // height of the lip bumps, in percent
};

struct ImageHistogram;

// The automatic colour engine's record (CAutoColor of the edit engines). The histogram is the
// caller's, counted from the source at its depth, and is only read; the base's destination, when
// set, is an image of the source's size and depth that receives the result.
struct CAutoColorParams : CFilterParamsOf<CAutoColorParams> {
    double clipLowPercent = 0.1;   // share of pixels, in percent, clipped at the dark end
    double clipHighPercent = 0.1;  // and at the bright end
    const ImageHistogram* histogram = nullptr;
    int32_t showClipping = 0;      // non-zero: newly clipped pixels are marked red (top) or green (bottom)
};

// The inpainting filter's record (CInpaint of the edit engines). The effect page sets every field
// before a run; the engine clamps them (divisors to at least 1, squares to 1..64, blur reaches to
// 0..248, passes and the distance to at most 10,000). A clone shares the selection mask.
struct CInpaintParams : CFilterParamsOf<CInpaintParams> {
    int32_t fillPasses = 10000;       // most onion-peel passes
    int32_t textureStep = 4;          // every n-th rim pixel of a sampled pass gives a texture item; 99+: no texture stage
    int32_t texturePeriod = 5;        // passes with number mod this = 1 are sampled; items between working copies
    int32_t structureDistance = 10;   // how far an edge is traced; the edge map is rebuilt every this many passes
    int32_t smoothingRadius = 0;      // soft blur over what was filled; 0: none
    int32_t textureReach = 0;         // how much farther a texture target is pushed into the hole
    int32_t texturePatchSize = 8;     // side of the texture squares
    int32_t edgeThreshold = 128;      // threshold level of the edge map
    int32_t structurePatchSize = 8;   // side of the squares copied along edges
    int32_t structurePasses = 1;      // edge propagation passes
    CDIBPtr mask;                     // 8-bit, the source's size; non-zero: fill this pixel
    int32_t showRim = 0;              // non-zero: mark the rim and the edge decisions in colours
};

// The border engine's record. Margins are thousandths of the margin unit, angles degrees,
// colours 0x00BBGGRR. A clone copies the texts and shares the two images.
struct CBorderParams : CFilterParamsOf<CBorderParams> {
    int32_t textureMode = 0;  // 1: the background is textureImage tiled
    COLORREF backgroundColour = 0;
    std::wstring texturePath;
    int32_t maskFromFile = 0;  // 1: the edge mask is maskImage
    std::wstring maskPath;
    int32_t marginTop = 0;
    int32_t marginBottom = 0;
    int32_t marginLeft = 0;
    int32_t marginRight = 0;
    int32_t shadowSoftness = 0;
    int32_t shadowOpacity = 0;  // percent
    int32_t lightAngle = 0;
    int32_t edgeSoftness = 0;
    int32_t bevelWidth = 0;
    int32_t embossSize = 0;
    double distance = 0.0;  // the shadow's distance factor; for the bevel the light's elevation + 0.1
    int32_t colourizeBevel = 1;
    int32_t edgeStyle = 0;  // 0 plain, 1 drop shadow, 2 bevel
    int32_t referenceWidth = 0;  // the full-resolution image the settings were made for
    int32_t referenceHeight = 0;
    CDIBPtr textureImage;  // 24-bit
    CDIBPtr maskImage;     // 8-bit grey
};
