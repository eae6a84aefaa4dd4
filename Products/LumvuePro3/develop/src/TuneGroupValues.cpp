/*
 * Holds the arithmetic behind the white balance controls and the clipping read-out. Slider
 * positions and kelvin convert through one anchor table, and preset rows map to list positions,
 * camera modes and temperature/tint pairs. The balance functions turn a neutral colour, a raw
 * sample or a whole image into such a pair by way of one shared ColorTemperatureModel, and each
 * result is clamped before it is handed out. Those that can fail return false and leave out as it
 * was.
 */
#include "DevelopMode/TuneGroupValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Develop/ColorTemperature.h"
#include "Develop/WhiteBalanceEstimate.h"
#include "DevelopProcessor/DevelopRunState.h"

namespace {

// One anchor per 20 slider positions: -100 is 1850 K, 0 is 4990 K, 100 is 50000 K. Both
// conversions need the values ascending.
constexpr int kAnchors[11] = {1850, 2850, 3350, 3800, 4200, 4990, 5500, 6500, 7500, 9300, 50000};

const ColorTemperatureModel& Model() {
    static const ColorTemperatureModel model;
    return model;
}

}  // namespace

// Squaring the fraction makes the steps finer just above an anchor. Position 10 lies halfway from
// 4990 to 5500, so 0.25 * 510 rounds to 128 and gives 5118.
int SliderToKelvin(int position) {
    position = std::clamp(position, -100, 100);
    const int a = position + 100;
    // At position 100 the segment index is already 10; the cap on j keeps it inside the table.
    const int i = std::min(a / 20, 10), j = std::min(i + 1, 10);
    const double f = position == 100 ? 1.0 : (a - 20 * i) / 20.0;
    return kAnchors[i] + int(std::floor(f * f * (kAnchors[j] - kAnchors[i]) + 0.5));
}

int KelvinToSlider(int kelvin) {
    kelvin = std::clamp(kelvin, kLowestKelvin, kHighestKelvin);
    int segment = 9;
    for (int i = 1; i <= 10; ++i)
        if (kAnchors[i] >= kelvin) {
            segment = i - 1;
            break;
        }
    const double share = double(kelvin - kAnchors[segment]) / (kAnchors[segment + 1] - kAnchors[segment]);
    // The square root undoes the squaring, and the cast drops the fraction toward zero: 5000 K
    // gives 2, which converts back to 4995 K.
    return int((std::sqrt(share) + segment) * 20 - 100);
}

// A row's index is its identity: RowOfCameraMode and the row constants refer to it, so a new order
// needs those changed too.
const std::array<WhiteBalancePreset, kPresetRows> kWhiteBalancePresets = {{
    {4990, 0, 27065},   // as shot
    {4990, 0, 27064},   // auto
    {5500, 10, 26985},  // daylight
    {6500, 10, 27017},  // cloudy
    {7500, 10, 27019},  // shade
    {2850, 0, 26992},   // tungsten
    {3800, 21, 26951},  // fluorescent
    {5500, 0, 27020},   // flash
    {4990, 0, 26113},   // custom
}};

// List positions shift with the image: without raw data or an as-shot record, auto is at position
// 0 and custom at 1. RowAtPosition and PositionOfRow translate, with -1 for no match.
std::vector<int> WhiteBalanceListRows(bool raw, bool hasAsShotRecord) {
    std::vector<int> rows;
    if (raw || hasAsShotRecord) rows.push_back(kAsShotRow);
    rows.push_back(kAutoRow);
    if (raw)
        for (int row = 2; row < kCustomRow; ++row) rows.push_back(row);
    rows.push_back(kCustomRow);
    return rows;
}

int RowAtPosition(const std::vector<int>& rows, int position) {
    return position >= 0 && size_t(position) < rows.size() ? rows[size_t(position)] : -1;
}

int PositionOfRow(const std::vector<int>& rows, int row) {
    const auto found = std::find(rows.begin(), rows.end(), row);
    return found == rows.end() ? -1 : int(found - rows.begin());
}

int RowOfCameraMode(int mode) {
    switch (mode) {
        case 1: return 2;
        case 2: return 3;
        case 3: return 4;
        case 4: return 5;
        case 5: return 6;
        case 6: return 7;
        case 7: return kAutoRow;
        default: return -1;
    }
}

// Both values must match exactly: 5500 K with tint 10 is row 2, with tint 0 row 7, and 5501 K is
// custom.
int PresetRowFor(bool asShot, bool absolute, int kelvin, int tint) {
    if (asShot) return kAsShotRow;
    if (!absolute) return kCustomRow;
    for (int row = 0; row < kCustomRow; ++row)
        if (kWhiteBalancePresets[size_t(row)].kelvin == kelvin && kWhiteBalancePresets[size_t(row)].tint == tint)
            return row;
    return kCustomRow;
}

TemperatureTint ClampedBalance(int kelvin, int tint) {
    return {std::clamp(kelvin, kLowestKelvin, kHighestKelvin), std::clamp(tint, -100, 100)};
}

TemperatureTint BalanceOfNeutralColor(const uint8_t bgr[3]) {
    int kelvin = 4990, tint = 0;
    Model().FindTemperatureTintForColor(bgr, &kelvin, &tint);
    return ClampedBalance(kelvin, tint);
}

bool BalanceOfCameraMultipliers(const double* multipliers, const RAWDecodeData& camera, TemperatureTint& out) {
    int kelvin = 4990, tint = 0;
    if (!Model().FindTemperatureTintForMultipliers(multipliers, camera.XYZToCamera(), camera.ColorCount(), &kelvin,
                                                   &tint))
        return false;
    out = ClampedBalance(kelvin, tint);
    return true;
}

bool BalanceOfRawSample(const uint16_t sample[4], const RAWDecodeData& camera, TemperatureTint& out) {
    const int channels = camera.ColorCount() == 4 ? 4 : 3;
    double largest = 0;
    for (int c = 0; c < channels; ++c) largest = std::max(largest, double(sample[c]));
    double multipliers[4] = {1, 1, 1, 1};
    for (int c = 0; c < channels; ++c) {
        // The fourth colour counts from its black level; a channel at (or below) its zero has no
        // multiplier that makes the spot grey.
        const double value = double(sample[c]) - (c == 3 ? camera.FourthChannelOffset() : 0);
        if (value <= 0) return false;
        // A three-channel sample of 1000, 2000, 500 gives multipliers 2, 1, 4, which bring the
        // channels level.
        multipliers[c] = largest / value;
    }
    return BalanceOfCameraMultipliers(multipliers, camera, out);
}

bool EstimateAutoBalance(const CDIBPtr& source, bool raw, const RAWDecodeData* camera, TemperatureTint& out) {
    if (source.IsNull() || !source->GetBits()) return false;
    const BITMAPINFOHEADER* header = &source->GetBitmapInfo()->bmiHeader;
    // Raw data yields channel gains that need the camera's matrix; other images yield an
    // illuminant colour that the model takes directly.
    if (raw) {
        if (!camera) return false;
        double gains[4] = {1, 1, 1, 1};
        if (!EstimateChannelGains(header, source->GetBits(), gains, camera->ColorCount() == 4)) return false;
        return BalanceOfCameraMultipliers(gains, *camera, out);
    }
    float red = 1, green = 1, blue = 1;
    if (!EstimateIlluminant(header, source->GetBits(), &red, &green, &blue)) return false;
    int kelvin = 4990, tint = 0;
    Model().FindTemperatureTint(red, green, blue, &kelvin, &tint);
    out = ClampedBalance(kelvin, tint);
    return true;
}

std::wstring ClippingText(double fraction) {
    // The negated test also sends NaN to the empty text.
    if (!(fraction >= 0.0001)) return {};
    // "%5.2f%%" without the locale's decimal mark: the read-out always shows a point.
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, fraction * 100, std::chars_format::fixed, 2).ptr;
    std::wstring text(digits, end);
    // Pads the number to five characters: 0.0123 becomes " 1.23%", while 1 gives "100.00%" without
    // padding.
    if (text.size() < 5) text.insert(0, 5 - text.size(), L' ');
    return text + L"%";
}
