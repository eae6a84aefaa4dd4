// The vignette tab's outside operations without a window: what each of the fourteen shows in the
// tab (the colour picker, nothing, or the strength slider with its range, start and caption), and
// the strength between the slider and the record (the clouds' record holds 150 − the slider).
#pragma once

#include <optional>

#include "Win/WinTypes.h"

struct VignetteOutside {
    enum Shows { kPicker, kNothing, kSlider };
    Shows shows;
    int maximum;   // the slider's range is 1 to this
    int start;     // the slider's value when the operation is chosen
    UINT caption;  // the slider's caption
};

inline constexpr int kVignetteOperationCount = 14;
inline constexpr int kVignetteClouds = 3;

// The row of list position 0-13; nothing for any other position, which keeps the slider as it is.
std::optional<VignetteOutside> VignetteOutsideOf(int position);
// The record's Setting of a slider value and back.
int VignetteSettingOfSlider(int position, int value);
int VignetteSliderOfSetting(int position, int setting);
