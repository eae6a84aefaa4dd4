/*
 * Turns auto exposure settings into a corrected picture, and into text and back. Text is read into
 * bounded state; rendering bounds the strength again, then hands the picture to one of five
 * operations chosen by mode and pixel format. Those operations arrive as a table of functions, so
 * a caller can pass a set other than the standard one.
 */
#include "Edit/AutoExposureState.h"

#include <algorithm>
#include <cmath>

#include "Edit/IntSettingsText.h"
#include "EditEngines/AutoColor.h"
#include "ImageOps/OperationNames.h"

namespace {

constexpr const wchar_t* kCommand = L"ExposureAuto";

}  // namespace

// Maps slider strength to the amount clipped at both ends: a straight line below 51, and 0.5 ×
// 25^p − 0.24 from there up. Both branches meet at 0.26 for 51, so the curve has no jump; 40 gives
// 0.5 × 0.89 − 0.24 = 0.205 and 100 gives about 2.18.
double ClippingPercent(int strength) {
    const double p = (strength - 51) / 100.0;
    if (p >= 0)
        return 0.5 * std::pow(10.0, p) / std::pow(0.4, p) - 0.24;
    return 0.5 * (p + 1) - 0.24;
}

int AutoModeOfLevels(int levels) {
    if (levels == kAutoLuminance || levels == kAutoPerChannel)
        return levels;
    // Unknown numbers fall back to the colour mode, so a mode read from text is one of the three
    // that rendering handles.
    return kAutoColour;
}

std::wstring WriteAutoExposureSettings(const AutoExposureState& state) {
    return WriteIntSettings(kCommand, {{L"Strength", state.strength}, {L"Levels", state.mode}, {L"Warning", state.warning}});
}

bool ReadAutoExposureSettings(const std::wstring& text, AutoExposureState& state) {
    // The values land in locals first, so a failed read leaves the caller's state untouched.
    int strength = 0, levels = 0, warning = 0;
    if (!ReadIntSettings(text, {{L"Strength", &strength}, {L"Levels", &levels}, {L"Warning", &warning}})) return false;
    state.strength = std::clamp(strength, kAutoStrengthMin, kAutoStrengthMax);
    state.mode = AutoModeOfLevels(levels);
    state.warning = warning ? 1 : 0;
    return true;
}

std::wstring DefaultAutoExposurePreset() { return WriteAutoExposureSettings({40, kAutoLuminance, 0}); }

const AutoExposureOperations& StandardAutoExposureOperations() {
    static const AutoExposureOperations operations{
        [](const CDIBPtr& source, double dark, double bright, const ImageHistogram* histogram,
           PixelProgressFunc progress, void* context, int overlay) {
            CImagePtr result;
            return AutoLevelsPerChannel(result, source, dark, bright, histogram, progress, context, overlay);
        },
        [](const CDIBPtr& source, double dark, double bright, const ImageHistogram* histogram,
           PixelProgressFunc progress, void* context, int overlay) {
            CImagePtr result;
            return AutoLevelsLuminance(result, source, dark, bright, histogram, progress, context, overlay);
        },
        [](const CDIBPtr& source, double dark, double bright, PixelProgressFunc progress, void* context) {
            CImagePtr result;
            return AutoLevelsOwnHistogram(result, source, dark, bright, progress, context);
        },
        [](const CDIBPtr& source, double dark, double bright, PixelProgressFunc progress, void* context) {
            CImagePtr result;
            return AutoLevelsLuminanceOwnHistogram(result, source, dark, bright, progress, context);
        },
        [](const CDIBPtr& source, const CAutoColorParams& params) {
            CAutoColor engine;
            return engine.Run(source, params);
        },
    };
    return operations;
}

CDIBPtr RenderAutoExposure(const CDIBPtr& source, const AutoExposureState& state, const ImageHistogram* histogram,
                           PixelProgressFunc progress, void* context, int overlay,
                           const AutoExposureOperations& operations) {
    // The histogram is required even for grey pictures, whose operations are not given it.
    if (source.IsNull() || !histogram)
        return {};
    const int strength = std::clamp(state.strength, kAutoStrengthMin, kAutoStrengthMax);
    if (state.mode == kAutoColour) {
        CAutoColorParams params;
        // The colour engine gets the strength as a plain fraction, 40 giving 0.4, and not the
        // ClippingPercent curve.
        params.clipLowPercent = params.clipHighPercent = strength / 100.0;
        params.histogram = histogram;
        params.showClipping = overlay;
        params.progressFunc = progress;
        params.progressData = context;
        return operations.autoColour(source, params);
    }
    const double percent = ClippingPercent(strength);
    const bool perChannel = state.mode == kAutoPerChannel;
    // 8-bit grey goes to the operations that take neither histogram nor overlay, so the overlay
    // argument has no effect here.
    if (source->GetPixelFormat() == PF_GRAY8)
        return (perChannel ? operations.greyLevels : operations.greyLuminance)(source, percent, percent, progress,
                                                                              context);
    return (perChannel ? operations.perChannel : operations.luminance)(source, percent, percent, histogram, progress,
                                                                      context, overlay);
}
