// The brightness page of the exposure group without its window: brightness as an exposure change
// in EV (slider value x 3 / 100), contrast and fill light, all three through one levels record,
// the automatic values from an exposure estimate made once per page, its "ExposureBrightness"
// settings text and its two built-in presets. The editor's CExposureBrightnessDlg shows it; the
// render is the brightness operation's (BrightnessOperation/BrightnessRender.h).
#pragma once

#include <array>
#include <string>

#include "ImageLib/DIB.h"
#include "ImageLib/PixelFormat.h"
#include "ImageOps/OperationNames.h"

// The three sliders run from -100 to 100 and start at 0.
inline constexpr int kBrightnessSliderMin = -100, kBrightnessSliderMax = 100;

struct BrightnessState {
    int brightness = 0;  // EV x 100 / 3
    int contrast = 0;
    int fillLight = 0;   // percent
    int warning = 0;     // the exposure-warning box
    bool HasEffect() const { return brightness != 0 || contrast != 0 || fillLight != 0; }
    bool operator==(const BrightnessState&) const = default;
};

// The exposure change of a brightness slider value, in EV.
double BrightnessEv(int brightness);
// The brightness slider's caption for a value: "<caption> = +1.50 eV".
std::wstring BrightnessCaption(const std::wstring& caption, int brightness);
// The slider value of an exposure change (EV x 100 / 3, to the nearest, held to the slider).
int BrightnessForEv(double ev);

// The levels record of a render: the full input range of the source's depth (white 65,535 for 64
// bits a pixel, else 255), the contrast, the exposure in EV, gamma 1 and fill light / 100.
LevelRecord BrightnessLevels(int bitCount, const BrightnessState& state);
// The page's render: the brightness operation on the state's tone; empty on failure.
CImagePtr RenderBrightness(const CDIBPtr& source, const BrightnessState& state, PixelProgressFunc progress,
                           void* context, int overlay);

// The exposure estimate behind the automatic button: made once, on a preview, and kept.
struct ExposureEstimate {
    double ev = 0.0;
    int contrast = -1;  // -1 until an estimate exists
    bool Exists() const { return contrast != -1; }
    // Estimates on `source` (its own histogram, both percentages 0.1) unless an estimate exists;
    // true when one exists afterwards. A failure leaves none, so the next render tries again.
    bool MakeOnce(const CDIBPtr& source, PixelProgressFunc progress, void* context);
    // The state with the automatic brightness and contrast; fill light unchanged.
    BrightnessState Apply(BrightnessState state) const;
};

// "ExposureBrightness" with the ints "Brightness", "Contrast", "FillLight" and "Warning".
std::wstring WriteBrightnessSettings(const BrightnessState& state);
// A missing value reads as 0 and the sliders are held to their range (texts come from presets and
// other pages). False, and the state unchanged, for a text that is no command.
bool ReadBrightnessSettings(const std::wstring& text, BrightnessState& state);
// The built-in presets, named by strings 26671 and 26674, in that order.
inline constexpr unsigned kBrightnessPresetNames[2] = {26671, 26674};
std::array<std::wstring, 2> DefaultBrightnessPresets();
