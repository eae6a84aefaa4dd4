// The HSL and RGB colour pages without their windows: the HSL page's vibrance, hue, saturation and
// lightness as uniform per-hue tables for the vibrance engine, the colour balance both pages end
// with, their "Hue" and "ColorRGB" settings texts and their built-in presets.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ImageLib/DIB.h"
#include "ImageLib/EffectParams.h"
#include "ImageLib/PixelFormat.h"
#include "ImageOps/ImagePtr.h"

class CVibrance;

// Every slider of both pages runs from -100 to 100 and starts at 0.
inline constexpr int kColourSliderMin = -100, kColourSliderMax = 100;

// The red, green and blue balance: each channel x (1 + value / 100).
struct ColourBalance {
    int red = 0, green = 0, blue = 0;
    bool HasEffect() const { return red != 0 || green != 0 || blue != 0; }
    bool operator==(const ColourBalance&) const = default;
};

struct HslPageValues {
    int vibrance = 0, hue = 0, saturation = 0, lightness = 0;
    ColourBalance balance;
    bool HasEffect() const {
        return vibrance != 0 || hue != 0 || saturation != 0 || lightness != 0 || balance.HasEffect();
    }
    bool operator==(const HslPageValues&) const = default;
};

// The vibrance record of the HSL page and the three tables it points to, which the page owns.
struct HslVibranceRecord {
    std::array<int32_t, 256> saturationByHue{}, hueShiftByHue{}, lightnessByHue{};
    CVibranceParams params;
    HslVibranceRecord();
    HslVibranceRecord(const HslVibranceRecord&) = delete;
    HslVibranceRecord& operator=(const HslVibranceRecord&) = delete;
    // Every hue alike from the sliders: each table entry and the amount = slider x 1.28, truncated
    // toward zero (a slider at 100 gives 128; the engine holds the amount to 100).
    void Fill(const HslPageValues& values);
};

// The colour balance of a render; empty when nothing came out.
CImagePtr RenderColourBalance(const CDIBPtr& source, const ColourBalance& balance, PixelProgressFunc progress,
                              void* context);
// The HSL page's render: the vibrance engine with the filled record, then the colour balance with
// the render's progress. Empty when either gives nothing.
CImagePtr RenderHsl(CVibrance& filter, HslVibranceRecord& record, const CDIBPtr& source, const HslPageValues& values,
                    PixelProgressFunc progress, void* context);

// "Hue" with the ints "Vibrance", "Hue", "Saturation", "Lightness", "Red", "Green", "Blue".
std::wstring WriteHslSettings(const HslPageValues& values);
// "ColorRGB" with the ints "Red", "Green", "Blue".
std::wstring WriteRgbSettings(const ColourBalance& balance);
// A missing value reads as 0 and the sliders are held to their range (texts come from presets and
// other pages, whose names they may share). False, and the values unchanged, for a text that is
// no command.
bool ReadHslSettings(const std::wstring& text, HslPageValues& values);
bool ReadRgbSettings(const std::wstring& text, ColourBalance& balance);

// The built-in presets, named by the strings given, in that order. The hue shift's name has an id
// of its own: the one given for it names the curves page's preset here.
inline constexpr unsigned kHslPresetNames[3] = {26675, 26684, 26665};
inline constexpr unsigned kRgbPresetNames[1] = {26638};
std::array<std::wstring, 3> DefaultHslPresets();
std::array<std::wstring, 1> DefaultRgbPresets();
