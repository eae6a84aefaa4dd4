/*
 * Does the arithmetic behind the Advanced HSL controls. Band values are spread over bell curves
 * and summed into one table by hue, the drawn curve is added, and AdvancedHslRecord turns the
 * finished tables into signed amounts for the engine. Throughout, 128 in a table means no change.
 * For dragging in the picture, HueUnderPointer gives a hue, PickBands the two bands near it with
 * their weights, and DraggedBandValue their new values. Settings travel as text whose names the
 * writer and the reader take from the same table.
 */
#include "Edit/AdvancedHslModel.h"

#include <algorithm>
#include <cmath>

#include "Develop/CommandListDocument.h"
#include "Edit/CurveTables.h"
#include "ImageLib/ColorSpace.h"

namespace {

// Bell k's centre and width in columns; the ninth is red once more at the far end, so that it
// wraps around the circle.
void BellOf(int k, int controlWidth, int& centre, double& sigma) {
    // The ninth bell borrows band 0's width and sits just inside the far edge: for a control 300
    // wide its centre is int(299.7) = 299.
    const int band = k < kAdvancedHslBands ? k : 0;
    centre = k < kAdvancedHslBands ? int(kHueBands[size_t(k)].centre * controlWidth) : int(0.999 * controlWidth);
    // Does not scale with the control: a band width of 0.1 gives 15 columns whatever controlWidth
    // is.
    sigma = 150 * kHueBands[size_t(band)].width;
}

}  // namespace

// The bells depend on the control's width alone, so one set can serve any number of slider changes
// until the width changes.
HueBells MakeHueBells(int controlWidth) {
    HueBells bells;
    bells.controlWidth = controlWidth;
    for (int k = 0; k <= kAdvancedHslBands; ++k) {
        int centre;
        double sigma;
        BellOf(k, controlWidth, centre, sigma);
        GaussianCurve(centre, 0, 1, sigma, bells.shape[size_t(k)].data());
    }
    return bells;
}

// Each of the nine bells adds 128 less 8 times its value times its height, and the sum is divided
// by 9. With zero values that is 1152 / 9 = 128. A value of 100 at the peak of its bell, the other
// values being 0, gives 128 - 800 + 8 * 128 = 352, and 352 / 9 = 39: a positive slider lowers the
// table.
HueTable BandSum(const BandValues& values, const HueBells& bells) {
    std::array<int, kHueTableSize> sum{};
    for (int k = 0; k <= kAdvancedHslBands; ++k) {
        const int value = values[size_t(k < kAdvancedHslBands ? k : 0)];
        for (int x = 0; x < kHueTableSize; ++x) {
            const double g = 128 + (-8.0 * value) * bells.shape[size_t(k)][size_t(x)];
            sum[size_t(x)] = int(sum[size_t(x)] + g);  // truncated after each addition
        }
    }
    HueTable table;
    for (int x = 0; x < kHueTableSize; ++x) table[size_t(x)] = sum[size_t(x)] / 9;
    return table;
}

HueTable BandSum(const BandValues& values, int controlWidth) { return BandSum(values, MakeHueBells(controlWidth)); }

HueTable CombinedHueTable(const BandValues& values, const HueTable& curveSample, const HueBells& bells) {
    // The bands' sum is worked out per pixel of the control: resampled to the table's levels.
    HueTable table = BandSum(values, bells);
    // Has to come before the curve is added: curveSample is already indexed by the table's levels,
    // the bands' sum still by the control's columns.
    ResampleCurveTable(table.data(), bells.controlWidth);
    // The curve counts by its distance from 128 and in the same direction as the sliders: a sample
    // of 192 lowers the entry by 64, a flat curve at 128 changes nothing. The result is not
    // clamped here.
    for (int i = 0; i < kHueTableSize; ++i) table[size_t(i)] += 128 - curveSample[size_t(i)];
    return table;
}

HueTable CombinedHueTable(const BandValues& values, const HueTable& curveSample, int controlWidth) {
    return CombinedHueTable(values, curveSample, MakeHueBells(controlWidth));
}

// y runs downwards, so the top gives 256, the middle 128 and the bottom 0; in a control 200 high,
// y = 50 gives 256 - 64 = 192. Without a height the answer is the neutral 128, which also avoids
// dividing by zero.
int CurveSample(int y, int controlHeight) {
    if (controlHeight <= 0)
        return 128;
    return int(256 - double(y) / controlHeight * 256);
}

AdvancedHslTables::AdvancedHslTables() {
    saturation.fill(128);
    brightness.fill(128);
    hue.fill(128);
}

// Taking the tables from 128 turns the neutral level into 0 and the lowered entry of a positive
// slider into a positive amount: 39 becomes 89. The returned record points into engineTables,
// which must stay alive and in place as long as the record is used.
CVibranceParams AdvancedHslRecord(const AdvancedHslTables& tables, int vibrance, const VibranceAvoidance& avoidance,
                                  AdvancedHslEngineTables& engineTables) {
    SubtractFromConstant(engineTables.saturationByHue.data(), tables.saturation.data(), 128, kHueTableSize);
    SubtractFromConstant(engineTables.hueShiftByHue.data(), tables.hue.data(), 128, kHueTableSize);
    SubtractFromConstant(engineTables.lightnessByHue.data(), tables.brightness.data(), 128, kHueTableSize);
    CVibranceParams params;
    params.amount = vibrance;
    params.saturationByHue = engineTables.saturationByHue.data();
    params.hueShiftByHue = engineTables.hueShiftByHue.data();
    params.lightnessByHue = engineTables.lightnessByHue.data();
    params.skinRange = avoidance.skinRange;
    params.lipRange = avoidance.lipRange;
    params.skinStrength = avoidance.skinStrength;
    params.lipStrength = avoidance.lipStrength;
    return params;
}

namespace {

int* AvoidanceField(VibranceAvoidance& a, int id) {
    // Matched to kAvoidanceSliders by position: the ids there must keep this order, or a slider
    // would change another one's field.
    int* const fields[] = {&a.skinStrength, &a.lipStrength, &a.skinRange, &a.lipRange};
    for (size_t i = 0; i < kAvoidanceSliders.size(); ++i)
        if (kAvoidanceSliders[i] == id) return fields[i];
    return nullptr;
}

}  // namespace

int AvoidanceValue(const VibranceAvoidance& avoidance, int id) {
    // AvoidanceField hands out a pointer for writing, so a const argument has to be copied first.
    VibranceAvoidance copy = avoidance;
    const int* field = AvoidanceField(copy, id);
    return field ? *field : -1;
}

bool SetAvoidanceValue(VibranceAvoidance& avoidance, int id, int value) {
    int* field = AvoidanceField(avoidance, id);
    if (!field) return false;
    *field = std::clamp(value, kAvoidanceMin, kAvoidanceMax);
    return true;
}

namespace {

// Red lies at both ends of the hue circle, so band 0 is also measured from one turn on: with its
// centre at 0, a hue of 0.98 is 0.02 away, not 0.98.
double BandDistance(int band, double hue) {
    const double d = std::fabs(hue - kHueBands[size_t(band)].centre);
    return band == 0 ? std::min(d, std::fabs(hue - 1 - kHueBands[0].centre)) : d;
}

// The nearest band other than `skip`; the search starts from a distance of 1 and band 0.
int NearestBand(double hue, int skip) {
    // The answer if no band is nearer than 1, and never the skipped one. The comparison below is
    // strict, so of two equally near bands the lower number wins.
    int best = skip == 0 ? 1 : 0;
    double bestDistance = 1.0;
    for (int k = 0; k < kAdvancedHslBands; ++k) {
        if (k == skip)
            continue;
        const double d = BandDistance(k, hue);
        if (d < bestDistance)
            best = k, bestDistance = d;
    }
    return best;
}

// Falls in a straight line from 1 at the band's centre to 0 at its width; half the width away
// gives 0.5. The weights of two bands are independent and need not add up to 1.
double BandWeight(int band, double hue) {
    const double d = BandDistance(band, hue), width = kHueBands[size_t(band)].width;
    return d < width ? 1 - d / width : 0.0;
}

}  // namespace

BandPick PickBands(double hue) {
    BandPick pick;
    pick.first = NearestBand(hue, -1);
    // Leaves out the first band, so the two are always different and a drag does not move one band
    // twice.
    pick.second = NearestBand(hue, pick.first);
    pick.firstWeight = BandWeight(pick.first, hue);
    pick.secondWeight = BandWeight(pick.second, hue);
    return pick;
}

int DraggedBandValue(int startValue, int dy, double weight) {
    // Worked out from the start value, with the fraction dropped towards zero: a start of 10 moved
    // by 15 at weight 0.5 gives 17.
    const double moved = std::trunc(startValue + dy * weight);
    return int(std::clamp(moved, -100.0, 100.0));
}

double HueUnderPointer(const CDIBPtr& source, double nx, double ny) {
    // Written as a negated "inside" so that a NaN coordinate is refused as well. Each refusal
    // answers 0.0, which is also a hue a pixel can have.
    if (!(nx >= 0 && nx <= 1 && ny >= 0 && ny <= 1) || source.IsNull() || !source->GetBits())
        return 0.0;
    const int bits = source->GetBitCount();
    if (bits != 24 && bits != 64)
        return 0.0;
    const int w = source->GetWidth(), h = source->GetHeight();
    // The clamp is needed at the far edge: with w = 100, nx = 1 gives column 100, one past the
    // last.
    const int x = std::clamp(int(std::floor(w * nx + 0.5)), 0, w - 1);
    const int y = std::clamp(int(std::floor(h * ny + 0.5)), 0, h - 1);
    // y counts picture rows; MemoryRowOf turns it into the row's place in memory.
    const uint8_t* row = source->GetScanLine(source->MemoryRowOf(y));
    float hue, saturation, lightness;
    if (bits == 24) {
        const uint8_t* p = row + 3 * x;
        // 24-bit pixels are stored blue first, hence the reversed indices; the 64-bit ones below
        // start with red, in 16-bit values with the low byte first.
        RGBToHSL(p[2], p[1], p[0], &hue, &saturation, &lightness);
    } else {
        const uint8_t* p = row + 8 * x;
        RGBToHSL16(p[0] | p[1] << 8, p[2] | p[3] << 8, p[4] | p[5] << 8, &hue, &saturation, &lightness);
    }
    return double(hue);
}

int SliderPositionOfStored(int stored) {
    // The factor is 100 / 128: a stored 128 becomes 100 and 64 becomes 50. Halves go away from
    // zero on both sides, so 16 (12.5) gives 13 and -16 gives -13.
    const double v = stored * 0.78125;
    const double rounded = v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
    return int(std::clamp(rounded, -100.0, 100.0));
}

namespace {

// Names of each tab's values in the text, in the strip's order.
struct TabNames {
    const wchar_t* count;
    const wchar_t* value;  // the main slider, and with 0..7 the bands
    const wchar_t* nodes;  // "<nodes>X%d" and "<nodes>Y%d"
};
// These names are part of the stored text: changing one here would keep the reader from finding
// the values in texts already written.
constexpr TabNames kTabNames[kAdvancedHslTabs] = {{L"NumSaturationNodes", L"Saturation", L"SaturationNodes"},
                                                   {L"NumBrightnessNodes", L"Brightness", L"BlueNodes"},
                                                   {L"NumHueNodes", L"Hue", L"HueNodes"}};
// The node counts (first) and the curves (last) are written brightness, hue, saturation.
constexpr int kCurveOrder[kAdvancedHslTabs] = {1, 2, 0};

std::wstring Numbered(const wchar_t* name, size_t i) { return name + std::to_wstring(i); }

// Wider than the sliders' -100 to 100, because stored values reach 128, which
// SliderPositionOfStored maps to 100.
int HeldValue(int v) { return std::clamp(v, -128, 128); }

}  // namespace

std::wstring WriteAdvancedHslSettings(const AdvancedHslSettings& s) {
    CEITCCXMLParser doc;
    doc.CreateCommand(L"Advanced HSL");
    doc.SetAppendOnly(true);
    // The reader refuses a count outside kCurveMinNodes to kCurveMaxNodes, so a curve has to stay
    // within those limits to be read back.
    for (int tab : kCurveOrder) doc.SetInt(kTabNames[tab].count, int(s.nodes[size_t(tab)].size()));
    doc.SetInt(L"VibranceStrength", s.vibrance);
    doc.SetInt(L"VibranceSkinAvoidanceStrength", s.avoidance.skinStrength);
    doc.SetInt(L"VibranceLipAvoidanceStrength", s.avoidance.lipStrength);
    doc.SetInt(L"VibranceSkinAvoidanceRange", s.avoidance.skinRange);
    doc.SetInt(L"VibranceLipAvoidanceRage", s.avoidance.lipRange);  // spelled so by every reader
    for (int tab = 0; tab < kAdvancedHslTabs; ++tab) doc.SetInt(kTabNames[tab].value, s.mainValues[size_t(tab)]);
    for (int tab = 0; tab < kAdvancedHslTabs; ++tab)
        for (size_t k = 0; k < kAdvancedHslBands; ++k)
            doc.SetInt(Numbered(kTabNames[tab].value, k).c_str(), s.bands[size_t(tab)][k]);
    doc.SetInt(L"CurveControlWidth", s.controlWidth);
    doc.SetInt(L"CurveControlHeight", s.controlHeight);
    for (int tab : kCurveOrder) {
        const std::wstring name = kTabNames[tab].nodes;
        for (size_t i = 0; i < s.nodes[size_t(tab)].size(); ++i) {
            doc.SetInt(Numbered((name + L"X").c_str(), i).c_str(), s.nodes[size_t(tab)][i].x);
            doc.SetInt(Numbered((name + L"Y").c_str(), i).c_str(), s.nodes[size_t(tab)][i].y);
        }
    }
    std::wstring text;
    doc.GetXML(text);
    return text;
}

bool ReadAdvancedHslSettings(const std::wstring& text, AdvancedHslSettings& settings) {
    CEITCCXMLParser doc;
    if (!doc.Parse(text.c_str()) || !doc.GetCommand())
        return false;
    // Filled in apart and moved over at the very end: a text refused halfway leaves the caller's
    // settings as they were.
    AdvancedHslSettings next = settings;
    for (int tab = 0; tab < kAdvancedHslTabs; ++tab) {
        int count = 0;
        // Tested before the count sizes the vector: a negative or huge number in the text must not
        // reach the allocation.
        if (!doc.GetInt(kTabNames[tab].count, count) || count < kCurveMinNodes || count > kCurveMaxNodes)
            return false;
        const std::wstring name = kTabNames[tab].nodes;
        std::vector<CurvePoint> nodes(static_cast<size_t>(count));
        for (size_t i = 0; i < nodes.size(); ++i)
            if (!doc.GetInt(Numbered((name + L"X").c_str(), i).c_str(), nodes[i].x) ||
                !doc.GetInt(Numbered((name + L"Y").c_str(), i).c_str(), nodes[i].y))
                return false;
        next.nodes[size_t(tab)] = std::move(nodes);
        int value = 0;
        // The result is not looked at: a text without this value is still accepted, while a
        // missing node count or coordinate refuses the whole text.
        doc.GetInt(kTabNames[tab].value, value);
        next.mainValues[size_t(tab)] = HeldValue(value);
        for (size_t k = 0; k < kAdvancedHslBands; ++k) {
            int band = 0;
            doc.GetInt(Numbered(kTabNames[tab].value, k).c_str(), band);
            next.bands[size_t(tab)][k] = HeldValue(band);
        }
    }
    // The old control size must not survive beside newly read nodes, whose coordinates belong to
    // the size in the text. A height of 0 makes CurveSample answer 128.
    next.controlWidth = next.controlHeight = 0;
    doc.GetInt(L"CurveControlWidth", next.controlWidth);
    doc.GetInt(L"CurveControlHeight", next.controlHeight);
    settings = std::move(next);
    return true;
}
