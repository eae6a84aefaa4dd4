/*
 * Tells which control belongs to each vignette operation for the area outside, and converts
 * between slider values and stored settings.
 */
#include "BatchWizard/BatchVignetteTabRules.h"

namespace {

using V = VignetteOutside;

// "color", "saturation", "blur", "clouds", "edges", "radial waves", "radial blue", "zoom blue",
// "crayon", "dauber", "pixelate", "old", "glowing edges", "ripple".
const VignetteOutside kOutside[kVignetteOperationCount] = {
    {V::kPicker, 0, 0, 0},         {V::kNothing, 0, 0, 0},        {V::kSlider, 50, 10, 26912},
    {V::kSlider, 150, 50, 26936},  {V::kNothing, 0, 0, 0},        {V::kSlider, 1000, 300, 26849},
    {V::kSlider, 75, 9, 26746},    {V::kSlider, 100, 40, 26746},  {V::kNothing, 0, 0, 0},
    {V::kSlider, 100, 40, 26746},  {V::kSlider, 100, 10, 26908},  {V::kSlider, 200, 180, 26941},
    {V::kSlider, 200, 180, 26831}, {V::kSlider, 200, 21, 26850},
};

}  // namespace

// Positions outside the table give no value instead of reading past it.
std::optional<VignetteOutside> VignetteOutsideOf(int position) {
    if (position < 0 || position >= kVignetteOperationCount) return std::nullopt;
    return kOutside[position];
}

// Clouds run backwards: slider 50 stores 100. The 150 matches the first number of the clouds entry
// in kOutside, so both must change together.
int VignetteSettingOfSlider(int position, int value) { return position == kVignetteClouds ? 150 - value : value; }

// The same subtraction undoes itself: setting 100 returns to slider 50.
int VignetteSliderOfSetting(int position, int setting) {
    return position == kVignetteClouds ? 150 - setting : setting;
}
