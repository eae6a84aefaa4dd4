// The Tune tab's exposure, white balance and histogram groups without their windows: the
// temperature scale of the white-balance slider, its preset rows and list, the picker's and the
// automatic balance's temperature and tint, and the clipping read-outs' text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Develop/CameraWhiteBalance.h"
#include "ImageLib/DIB.h"

struct RAWDecodeData;


// ---- temperature scale: 11 anchors, one every 20 positions; position 0 is 4990 K
inline constexpr int kLowestKelvin = 1850, kHighestKelvin = 50000;
int SliderToKelvin(int position);
int KelvinToSlider(int kelvin);

// ---- preset rows
struct WhiteBalancePreset {
    int kelvin, tint;
    unsigned text;  // string resource of the list entry
};
inline constexpr int kAsShotRow = 0, kAutoRow = 1, kCustomRow = 8, kPresetRows = 9;
extern const std::array<WhiteBalancePreset, kPresetRows> kWhiteBalancePresets;

// The rows the list shows, in order: as shot for a RAW image or one with the camera's record,
// the six fixed presets for RAW images, auto and custom always.
std::vector<int> WhiteBalanceListRows(bool raw, bool hasAsShotRecord);
// The row of a list position (-1 past the list) and the position of a row (-1 when not shown).
int RowAtPosition(const std::vector<int>& rows, int position);
int PositionOfRow(const std::vector<int>& rows, int row);
// The row whose text names the camera's mode beside the as-shot entry; -1 for another mode.
int RowOfCameraMode(int mode);
// The row loaded settings select: as shot when flagged, custom for relative settings, else the
// first fixed row with exactly these absolute values, else custom.
int PresetRowFor(bool asShot, bool absolute, int kelvin, int tint);

// ---- temperature and tint found for a neutral spot, a light or camera multipliers
struct TemperatureTint {
    int kelvin = 0, tint = 0;
    bool operator==(const TemperatureTint&) const = default;
};
// Limited to the scale (1850..50000 K) and the tint slider (-100..100).
TemperatureTint ClampedBalance(int kelvin, int tint);
// A neutral spot of an ordinary image, bytes blue, green, red.
TemperatureTint BalanceOfNeutralColor(const uint8_t bgr[3]);
// Camera white-balance multipliers (or channel gains) through the camera's matrix; false when
// they fit no temperature.
bool BalanceOfCameraMultipliers(const double* multipliers, const RAWDecodeData& camera, TemperatureTint& out);
// A neutral spot of a RAW image: four 16-bit camera values, the fourth (of a four-colour camera)
// less the record's fourth-channel offset; false when a channel is at its zero or the multipliers
// fit no temperature.
bool BalanceOfRawSample(const uint16_t sample[4], const RAWDecodeData& camera, TemperatureTint& out);
// The automatic balance of the image to sample; false without an image, for a RAW image without
// camera record, and when the estimate rejects the image (the caller keeps its values then).
bool EstimateAutoBalance(const CDIBPtr& source, bool raw, const RAWDecodeData* camera, TemperatureTint& out);

// ---- histogram group: a clipped share 0..1 as its read-out, empty below 0.0001 (0.01 %)
std::wstring ClippingText(double fraction);
