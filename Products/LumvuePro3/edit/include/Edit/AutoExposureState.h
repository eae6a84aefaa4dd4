// The automatic exposure page of the exposure group without its window: a strength and three
// modes (automatic levels per channel, automatic levels on the luminance, automatic colour), the
// clipping percentage a strength gives, which operation each mode runs on a colour or a grey
// source, the "ExposureAuto" settings text and its built-in preset.
#pragma once

#include <functional>
#include <string>

#include "ImageLib/DIB.h"
#include "ImageLib/PixelFormat.h"
#include "ImageOps/ImagePtr.h"

struct ImageHistogram;
struct CAutoColorParams;

// The modes by their "Levels" value in settings texts.
enum AutoExposureMode : int { kAutoLuminance = 0, kAutoPerChannel = 1, kAutoColour = 2 };
inline constexpr int kAutoStrengthMin = 1, kAutoStrengthMax = 100, kAutoStrengthDefault = 20;

struct AutoExposureState {
    int strength = kAutoStrengthDefault;
    int mode = kAutoPerChannel;
    int warning = 0;  // the exposure-warning box
    bool operator==(const AutoExposureState&) const = default;
};

// The share of pixels, in percent, the automatic levels clip at each end: with p = (s - 51) / 100,
// 0.5 x 10^p / 0.4^p - 0.24 for p >= 0 and 0.5 x (p + 1) - 0.24 below.
double ClippingPercent(int strength);
// The mode of a "Levels" value: 0 and 1 their own, any other number automatic colour.
int AutoModeOfLevels(int levels);

// "ExposureAuto" with the ints "Strength", "Levels" and "Warning".
std::wstring WriteAutoExposureSettings(const AutoExposureState& state);
// The strength (missing = 0) is held to 1..100; a missing "Levels" reads as 0, as one that is no
// number does. False, and the state unchanged, for a text that is no command.
bool ReadAutoExposureSettings(const std::wstring& text, AutoExposureState& state);
// The built-in preset, named by string 26674: strength 40 on the luminance.
inline constexpr unsigned kAutoExposurePresetName = 26674;
std::wstring DefaultAutoExposurePreset();

// The operations the modes run, so that a test can see which one ran with what.
struct AutoExposureOperations {
    // Colour sources: measured on the histogram object, with the overlay flag.
    std::function<CImagePtr(const CDIBPtr&, double dark, double bright, const ImageHistogram*, PixelProgressFunc, void*,
                            int overlay)>
        perChannel, luminance;
    // 8-bit grey sources: measured on a histogram of their own.
    std::function<CImagePtr(const CDIBPtr&, double dark, double bright, PixelProgressFunc, void*)> greyLevels,
        greyLuminance;
    std::function<CDIBPtr(const CDIBPtr&, const CAutoColorParams&)> autoColour;
};
// The image library's automatic levels and the automatic colour engine.
const AutoExposureOperations& StandardAutoExposureOperations();

// The page's render of `source` in the state's mode; empty on failure (no histogram included).
CDIBPtr RenderAutoExposure(const CDIBPtr& source, const AutoExposureState& state, const ImageHistogram* histogram,
                           PixelProgressFunc progress, void* context, int overlay,
                           const AutoExposureOperations& operations = StandardAutoExposureOperations());
