// The channel mixer page without its window: a monochrome mix of red, green and blue plus a
// brightness offset, the one-channel previews shown while the pointer rests on a weight slider
// (their weights, captions and place in the preview frame), its "ChannelMixer" settings text and
// its built-in preset.
#pragma once

#include <array>
#include <string>

#include "ImageLib/DIB.h"
#include "ImageLib/FilterParams.h"
#include "ImageLib/PixelFormat.h"
#include "ImageOps/ImagePtr.h"

// The weights run from 0 to 100 percent, the brightness from -100 to 100.
inline constexpr int kMixerWeightMax = 100, kMixerBrightnessMin = -100, kMixerBrightnessMax = 100;

struct ChannelMixerValues {
    int red = 30, green = 59, blue = 11;  // the page's first values and its reset
    int brightness = 0;                   // in 8-bit steps; the mixer moves 16-bit channels 256 times as far
    bool operator==(const ChannelMixerValues&) const = default;
};

CChannelMixerParams ChannelMixerRecord(const ChannelMixerValues& values);
// The mix of a render; empty when nothing came out.
CImagePtr RenderChannelMixer(const CDIBPtr& source, const ChannelMixerValues& values, PixelProgressFunc progress,
                             void* context);

// The hover codes of the weight sliders, and what a preview of one channel shows.
enum MixerHoverCode { kMixerHoverNone = 0, kMixerHoverRed = 1, kMixerHoverGreen = 2, kMixerHoverBlue = 3 };
// The weights of the preview of one channel alone (100 for that channel, brightness 0); the
// values of no channel for another code.
ChannelMixerValues ChannelPreviewValues(int hoverCode);
// The preview frame's caption string for a code: 27194 red, 27196 green, 27195 blue, 0 (an empty
// caption) for any other.
unsigned ChannelPreviewCaption(int hoverCode);
// Where the preview of a source of the given size lies in a frame (page coordinates): the largest
// rectangle of the source's shape inside the frame's inner width (frame width - 10) and height
// (frame height - 25), centred across the frame, its bottom 5 pixels above the frame's. Empty
// for an empty source or frame.
RECT ChannelPreviewRect(RECT frame, int sourceWidth, int sourceHeight);
// The source resized to width x height and made 24-bit, then mixed as red, green and blue alone
// (in that order); all three empty when any step gives nothing.
std::array<CDIBPtr, 3> MakeChannelPreviews(const CDIBPtr& source, int width, int height);

// "ChannelMixer" with the ints "Red", "Green", "Blue", "Brightness". Reading: a missing value
// reads as 0 and each is held to its slider (texts come from presets and other pages); false, and
// the values unchanged, for a text that is no command.
std::wstring WriteChannelMixerSettings(const ChannelMixerValues& values);
bool ReadChannelMixerSettings(const std::wstring& text, ChannelMixerValues& values);
// The built-in preset, named by string 26696: the first values.
inline constexpr unsigned kChannelMixerPresetName = 26696;
std::wstring DefaultChannelMixerPreset();
