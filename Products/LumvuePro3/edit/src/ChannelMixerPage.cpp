/*
 * Turns the channel mixer's four values into a filter run, into settings text and back, and into
 * three small single-channel previews with their captions and position. The previews go through
 * the same RenderChannelMixer as a full run, only with fixed weights on a reduced picture.
 */
#include "Edit/ChannelMixerPage.h"

#include <algorithm>

#include "Develop/ColorFilters.h"
#include "Edit/IntSettingsText.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/PixelFormat.h"
#include "ImageOps/GeometryOps.h"

CChannelMixerParams ChannelMixerRecord(const ChannelMixerValues& values) {
    CChannelMixerParams params;
    params.red = values.red;
    params.green = values.green;
    params.blue = values.blue;
    params.constant = values.brightness;
    return params;
}

CImagePtr RenderChannelMixer(const CDIBPtr& source, const ChannelMixerValues& values, PixelProgressFunc progress,
                             void* context) {
    if (source.IsNull())
        return {};
    CChannelMixerParams params = ChannelMixerRecord(values);
    params.progressFunc = progress;
    params.progressData = context;
    CChannelMixer mixer;
    return CImagePtr(mixer.Run(source, params));
}

// The hovered channel gets weight 100 and the others 0, without brightness. A code that names no
// channel leaves all weights at 0.
ChannelMixerValues ChannelPreviewValues(int hoverCode) {
    return {hoverCode == kMixerHoverRed ? 100 : 0, hoverCode == kMixerHoverGreen ? 100 : 0,
            hoverCode == kMixerHoverBlue ? 100 : 0, 0};
}

unsigned ChannelPreviewCaption(int hoverCode) {
    switch (hoverCode) {
    case kMixerHoverRed: return 27194;
    case kMixerHoverGreen: return 27196;
    case kMixerHoverBlue: return 27195;
    default: return 0;
    }
}

RECT ChannelPreviewRect(RECT frame, int sourceWidth, int sourceHeight) {
    // The frame loses 5 pixels at the left, right and bottom, and at least 20 at the top. A 200 x
    // 100 source in a 110 x 125 frame at the origin has 100 x 100 to fill, becomes 100 x 50 and
    // lands at {5, 70, 105, 120}.
    const int innerWidth = frame.right - frame.left - 10, innerHeight = frame.bottom - frame.top - 25;
    if (sourceWidth <= 0 || sourceHeight <= 0 || innerWidth <= 0 || innerHeight <= 0)
        return {};
    const double ratio = double(sourceWidth) / sourceHeight;
    double width, height;
    if (ratio > 1) {
        width = innerWidth;
        height = innerWidth / ratio;
        if (height > innerHeight) {
            // Scaled down to the inner height: the width is then the ratio x that height, worked
            // out directly so that whole sizes stay whole.
            width = ratio * innerHeight;
            height = innerHeight;
        }
    } else {
        height = innerHeight;
        width = ratio * innerHeight;
    }
    // A very long, thin picture could truncate to 0 in one direction, hence the minimum of 1.
    const int w = std::max(1, int(width)), h = std::max(1, int(height));
    const int left = frame.left + (frame.right - frame.left - w) / 2;
    const int bottom = frame.bottom - 5;
    return {left, bottom - h, left + w, bottom};
}

std::array<CDIBPtr, 3> MakeChannelPreviews(const CDIBPtr& source, int width, int height) {
    if (source.IsNull() || width <= 0 || height <= 0) return {};
    CImagePtr small;
    // Scaling comes first so that the conversion and the three mixer runs work on the small
    // picture.
    ResizeDIB(small, source, width, height, 0);
    if (small.IsNull()) return {};
    const CDIBPtr eightBits = ConvertDIBFormat(small, PF_RGB24);
    if (eightBits.IsNull()) return {};
    std::array<CDIBPtr, 3> previews;
    for (int code : {kMixerHoverRed, kMixerHoverGreen, kMixerHoverBlue}) {
        // The index relies on the three hover codes being 1, 2 and 3. One failed run discards the
        // whole set, so a caller gets either three previews or none.
        previews[code - 1] = RenderChannelMixer(eightBits, ChannelPreviewValues(code), nullptr, nullptr);
        if (previews[code - 1].IsNull()) return {};
    }
    return previews;
}

std::wstring WriteChannelMixerSettings(const ChannelMixerValues& values) {
    return WriteIntSettings(L"ChannelMixer", {{L"Red", values.red},
                                              {L"Green", values.green},
                                              {L"Blue", values.blue},
                                              {L"Brightness", values.brightness}});
}

bool ReadChannelMixerSettings(const std::wstring& text, ChannelMixerValues& values) {
    // Reading goes into a local copy, so a failed read leaves the caller's values as they were.
    // The names must match those written by WriteChannelMixerSettings. Numbers out of range are
    // clamped rather than refused: a weight of -5 becomes 0.
    ChannelMixerValues next;
    if (!ReadIntSettings(text, {{L"Red", &next.red},
                                {L"Green", &next.green},
                                {L"Blue", &next.blue},
                                {L"Brightness", &next.brightness}}))
        return false;
    auto weight = [](int v) { return std::clamp(v, 0, kMixerWeightMax); };
    values = {weight(next.red), weight(next.green), weight(next.blue),
              std::clamp(next.brightness, kMixerBrightnessMin, kMixerBrightnessMax)};
    return true;
}

std::wstring DefaultChannelMixerPreset() { return WriteChannelMixerSettings(ChannelMixerValues()); }
