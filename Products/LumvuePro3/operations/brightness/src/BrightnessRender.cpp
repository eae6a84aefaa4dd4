/*
 * Turns the page's slider values into a tone, the tone into a levels record, and runs that record
 * over the source image.
 */
#include "BrightnessOperation/BrightnessRender.h"

#include "ImageOps/ToneOps.h"

// Brightness 25 becomes an exposure of 0.75 EV; the tone's own brightness and gamma keep their
// neutral 0 and 1.
BrightnessTone BrightnessToneOf(const BrightnessState& state) {
    BrightnessTone tone;
    tone.exposure = BrightnessEv(state.brightness);
    tone.contrast = state.contrast;
    tone.fillLight = state.fillLight;
    return tone;
}

ToneLevels BrightnessToneLevels(const BrightnessTone& tone, int bitCount) {
    ToneLevels levels;
    levels.black = 0;
    levels.white = bitCount == 64 ? 65535 : 255;
    levels.contrast = tone.contrast;
    levels.brightness = tone.brightness;
    levels.exposure = tone.exposure;
    levels.gamma = tone.gamma;
    levels.curve = tone.fillLight / 100.0;
    return levels;
}

// The region and scale are ignored: the whole source is rendered at its own size.
CDIBPtr RenderBrightnessTone(const BrightnessTone& tone, const CDIBPtr& source, const RECT&, OperationScale,
                             OperationProgress progress, int clipWarning) {
    // The null test has to come first, as the others read through the handle.
    if (source.IsNull() || !source->GetBits() || !kBrightnessRow.formats.Takes(source->GetPixelFormat())) return {};
    CImagePtr result;
    ApplyLevels(result, source, BrightnessToneLevels(tone, source->GetBitCount()), progress.callback,
                progress.context, clipWarning);
    return result.IsNull() ? CDIBPtr() : result.GetDIB();
}
