// The advanced HSL page without its window: the eight hue bands of each tab as bell-shaped bumps
// summed over the curve control's width, the per-hue table each tab makes from its band sum and
// its curve, the vibrance record the three tables fill, the two bands a drag on the image moves
// with their weights, and the sliders' two scales.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ImageLib/DIB.h"
#include "ImageLib/EffectParams.h"

inline constexpr int kAdvancedHslBands = 8;
inline constexpr int kHueTableSize = 256;
using HueTable = std::array<int32_t, kHueTableSize>;
using BandValues = std::array<int, kAdvancedHslBands>;  // on the sliders' -128..128 scale

struct HueBand {
    double centre, width;  // fractions of the hue circle
};
// The same bands on all three tabs; band 0 (red) wraps around the end of the circle.
inline constexpr std::array<HueBand, kAdvancedHslBands> kHueBands = {{{0.0, 0.103},
                                                                       {0.0977, 0.062},
                                                                       {0.1608, 0.082},
                                                                       {0.3098, 0.193},
                                                                       {0.494, 0.1},
                                                                       {0.6594, 0.177},
                                                                       {0.8272, 0.141},
                                                                       {0.9099, 0.082}}};

// The band sum B(x), x = 0..255, over a curve control `controlWidth` pixels wide: for each band
// G(x) = 128 + (-8 v) e^(-(x - C)^2 / (2 s^2)) with C = trunc(centre x width) and s = 150 x band
// width, and band 0 once more centred at 0.999 x width; the nine added as ints, truncating after
// each addition, then divided by 9.
HueTable BandSum(const BandValues& values, int controlWidth);
// The nine bells' shapes e^(-(x - C)^2 / (2 s^2)) over a control width, kept so that a slider move
// recomputes no exponential; the band sum over them is the same to the last bit.
struct HueBells {
    int controlWidth = -1;
    std::array<std::array<double, kHueTableSize>, kAdvancedHslBands + 1> shape{};
};
HueBells MakeHueBells(int controlWidth);
HueTable BandSum(const BandValues& values, const HueBells& bells);
// A tab's per-hue table: entry i = B(i x width / 256, rounded half up, at most 255) + 128 -
// curveSample(i). A flat curve at mid-height samples 128, and bands at 0 sum to 128.
HueTable CombinedHueTable(const BandValues& values, const HueTable& curveSample, int controlWidth);
HueTable CombinedHueTable(const BandValues& values, const HueTable& curveSample, const HueBells& bells);
// The curve control's sample of a height: 256 - y / height x 256 (the top 256, the middle 128).
int CurveSample(int y, int controlHeight);

// The tables of the three tabs, 128 where nothing changes.
struct AdvancedHslTables {
    HueTable saturation, brightness, hue;
    AdvancedHslTables();
};
// The record the page's render gives the vibrance engine: each table as 128 - entry, the amount
// and the avoidance values. The record points into `engineTables`, which must outlive it.
struct VibranceAvoidance {
    int skinStrength = 85, lipStrength = 85, skinRange = 50, lipRange = 50;
    bool operator==(const VibranceAvoidance&) const = default;
};
// The avoidance pop-up's four sliders, in this order: skin strength, lip strength, skin range,
// lip range, each 0..100.
inline constexpr std::array<int, 4> kAvoidanceSliders{7568, 7569, 7570, 7571};
inline constexpr int kAvoidanceMin = 0, kAvoidanceMax = 100;
// The value of the pop-up's slider `id`, or -1 for an id that is none of the four.
int AvoidanceValue(const VibranceAvoidance& avoidance, int id);
// Stores what the pop-up's slider `id` reports, held to 0..100; false (nothing stored) for an id
// that is none of the four.
bool SetAvoidanceValue(VibranceAvoidance& avoidance, int id, int value);
struct AdvancedHslEngineTables {
    HueTable saturationByHue, hueShiftByHue, lightnessByHue;
};
CVibranceParams AdvancedHslRecord(const AdvancedHslTables& tables, int vibrance, const VibranceAvoidance& avoidance,
                                  AdvancedHslEngineTables& engineTables);

// The two bands a drag that starts on `hue` moves: the nearest band (band 0 also measured across
// the end of the circle), then the nearest of the others, the lower band winning a tie; each with
// weight 1 - distance / width inside its width, else 0.
struct BandPick {
    int first = -1, second = -1;
    double firstWeight = 0, secondWeight = 0;
};
BandPick PickBands(double hue);
// A picked band during a drag: start + dy x weight (dy positive when the pointer moved up),
// truncated toward zero and held to the slider's -100..100.
int DraggedBandValue(int startValue, int dy, double weight);
// The hue under a pointer at fractions (nx, ny) of the source: the pixel at column width x nx and
// row height x ny (from the top), rounded half up and kept inside the picture; -1 for a pixel
// without hue (no band then gets any weight); 0 for fractions outside 0..1 or a source without
// pixels.
double HueUnderPointer(const CDIBPtr& source, double nx, double ny);

// A stored value (-128..128 scale) as the -100..100 position a slider is set to: v x 0.78125,
// rounded half away from zero, held to -100..100.
int SliderPositionOfStored(int stored);

// What the page's "Advanced HSL" text carries. Tabs in the strip's order: 0 Saturation,
// 1 Brightness, 2 Hue.
inline constexpr int kAdvancedHslTabs = 3;
inline constexpr int kCurveMinNodes = 2, kCurveMaxNodes = 256;
struct CurvePoint {
    int x = 0, y = 0;  // the curve control's client pixels
    bool operator==(const CurvePoint&) const = default;
};
struct AdvancedHslSettings {
    std::array<std::vector<CurvePoint>, kAdvancedHslTabs> nodes;
    std::array<int, kAdvancedHslTabs> mainValues{};  // -128..128
    std::array<BandValues, kAdvancedHslTabs> bands{};
    int vibrance = 0;
    VibranceAvoidance avoidance;
    int controlWidth = 0, controlHeight = 0;
    bool operator==(const AdvancedHslSettings&) const = default;
};
std::wstring WriteAdvancedHslSettings(const AdvancedHslSettings& settings);
// Reads the curves, the main and band values (held to -128..128) and the control size into
// `settings`; the vibrance and the avoidance values are not read and stay as they are. A text that
// is no command, a node count outside 2..256 or a missing node coordinate refuses the whole text
// and changes nothing: the page keeps its curves, each with at least its two end nodes.
bool ReadAdvancedHslSettings(const std::wstring& text, AdvancedHslSettings& settings);
