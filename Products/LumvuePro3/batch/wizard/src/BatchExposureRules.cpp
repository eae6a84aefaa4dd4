/*
 * Translates between the batch exposure record and the values the wizard's exposure page works
 * with: tabs, channel numbers, slider positions and curve points. The paired switches map a code
 * one way and back, and each sends an unknown value to a default, so no caller has to handle a
 * failure. LoadLevels and StoreLevels carry the four levels channels between the record and a
 * LevelsState, with kRecordChannels bridging their different orders. ApplyBatchPick changes only
 * the LevelsState, so a pick reaches the record when StoreLevels runs.
 */
#include "BatchWizard/BatchExposureRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "BatchOperations/BatchExposure.h"

namespace {

std::wstring Widen(const char* text) { return std::wstring(text, text + std::char_traits<char>::length(text)); }

// The page's channels (0 red, 1 blue, 2 green, 3 luminance) in the record's order.
constexpr int kRecordChannels[4] = {kLevelsLuminance, kLevelsRed, kLevelsGreen, kLevelsBlue};

// The bytes come in the order blue, green, red. The weighted sum is cut, not rounded: pure red (0,
// 0, 255) gives 76.
int Luminance(const unsigned char bgr[3]) { return int(0.30 * bgr[2] + 0.59 * bgr[1] + 0.11 * bgr[0]); }

}  // namespace

int ExposurePageOfMode(int currentTab) {
    switch (currentTab) {
    case CBatchExposure::kTabBrightness: return kExposureBrightPage;
    case CBatchExposure::kTabLevel: return kExposureLevelsPage;
    case CBatchExposure::kTabCurve: return kExposureCurvesPage;
    default: return kExposureAutoPage;
    }
}

int ExposureModeOfPage(int page) {
    switch (page) {
    case kExposureBrightPage: return CBatchExposure::kTabBrightness;
    case kExposureLevelsPage: return CBatchExposure::kTabLevel;
    case kExposureCurvesPage: return CBatchExposure::kTabCurve;
    default: return CBatchExposure::kTabAutoExposure;
    }
}

// The scale is logarithmic over two decades: position 0 gives 0.1, 50 gives the neutral 1.0 and
// 100 gives 10.
double GammaOfSlider(int position) { return std::pow(10.0, 2.0 * position / 100.0 - 1.0); }

double AutoStrengthFactor(int strength) {
    const double s = strength / 50.0;
    return s >= 0 ? 0.5 * std::pow(10.0, s) / std::pow(0.5, s) : 0.5 * (s + 1.0);
}

// The plus flag keeps the sign on positive values too, so 150 with the caption "Exposure" reads
// "Exposure = +1.50 eV".
std::wstring ExposureCaption(const std::wstring& caption, int hundredths) {
    char value[32];
    std::snprintf(value, sizeof value, "%+.02f", hundredths / 100.0);
    return caption + L" = " + Widen(value) + L" eV";
}

std::wstring GammaCaption(const std::wstring& caption, int position) {
    char value[32];
    std::snprintf(value, sizeof value, "%.02f", GammaOfSlider(position));
    return caption + L" = " + Widen(value);
}

int LevelsChannelOfCode(int code) {
    switch (code) {
    case CBatchExposure::kLevelRed: return kLevelsRed;
    case CBatchExposure::kLevelGreen: return kLevelsGreen;
    case CBatchExposure::kLevelBlue: return kLevelsBlue;
    default: return kLevelsLuminance;
    }
}

int LevelsCodeOfChannel(int channel) {
    switch (channel) {
    case kLevelsRed: return CBatchExposure::kLevelRed;
    case kLevelsGreen: return CBatchExposure::kLevelGreen;
    case kLevelsBlue: return CBatchExposure::kLevelBlue;
    default: return CBatchExposure::kLevelLuminance;
    }
}

int CurveChannelOfCode(int code) {
    switch (code) {
    case CBatchExposure::kCurveChannelRed: return kCurveRed;
    case CBatchExposure::kCurveChannelGreen: return kCurveGreen;
    case CBatchExposure::kCurveChannelBlue: return kCurveBlue;
    default: return kCurveComposite;
    }
}

int CurveCodeOfChannel(int channel) {
    switch (channel) {
    case kCurveRed: return CBatchExposure::kCurveChannelRed;
    case kCurveGreen: return CBatchExposure::kCurveChannelGreen;
    case kCurveBlue: return CBatchExposure::kCurveChannelBlue;
    default: return CBatchExposure::kCurveChannelRGB;
    }
}

// Searches kRecordChannels backwards, from page channel to record position; a channel outside the
// table gets kRGB.
int ExposureRecordIndex(int channel) {
    for (int index = 0; index < 4; ++index)
        if (kRecordChannels[index] == channel) return index;
    return CBatchExposure::kRGB;
}

void ApplyBatchPick(LevelsState& levels, int picker, const unsigned char bgr[3]) {
    // LevelsState::channel indexes arrays of four further down, so a value out of range falls back
    // to luminance.
    const int current = levels.channel >= 0 && levels.channel < 4 ? levels.channel : kLevelsLuminance;
    // The current channel first, with the luminance (grey: the red byte); then each colour
    // channel with its own byte, which for a colour channel shown wins.
    const std::pair<int, int> steps[4] = {{current, picker == kGreyPicker ? bgr[2] : Luminance(bgr)},
                                          {kLevelsRed, bgr[2]},
                                          {kLevelsGreen, bgr[1]},
                                          {kLevelsBlue, bgr[0]}};
    for (const auto& [c, v] : steps) {
        switch (picker) {
        case kBlackPicker: levels.SetBlack(c, v); break;
        case kWhitePicker: levels.SetWhite(c, v); break;
        // The editor's rule, so that a picked grey puts the grey marker where the editor's page does.
        case kGreyPicker: levels.SetGamma(c, LevelsState::GammaForGrey(v, levels.black[size_t(c)], levels.white[size_t(c)])); break;
        // An unknown picker ends the loop in its first round, before anything was changed.
        default: return;
        }
    }
}

void LoadLevels(const CBatchExposure& record, LevelsState& levels) {
    ReadBatchLevels(record, levels);
    levels.channel = LevelsChannelOfCode(record.GetLevelChannel());
    // Every channel is normalized, not just the one shown, because StoreLevels later writes all
    // four back.
    for (int c = 0; c < 4; ++c) levels.Normalize(c);
}

void StoreLevels(const LevelsState& levels, CBatchExposure& record) {
    for (int index = 0; index < 4; ++index) {
        // The loop runs in record order and looks up the page channel, so the arrays of
        // LevelsState must not be indexed with the record index itself.
        const size_t c = size_t(kRecordChannels[index]);
        record.SetLevel(index, BatchLevelRecord{levels.black[c], levels.gamma[c], levels.white[c]});
    }
    record.SetLevelChannel(LevelsCodeOfChannel(levels.channel));
    record.SetLevelWarning(levels.warning ? 1 : 0);
}

// The y axis runs downwards: the line goes from the bottom left corner to the top right one.
BatchCurvePoints StraightCurve(int width, int height) { return {{0, height}, {width, 0}}; }

BatchCurvePoints SanitizeCurvePoints(BatchCurvePoints points, int width, int height) {
    for (BatchCurvePoint& point : points) {
        // Clamping comes before the sort because it can create equal x values: with width 255, x
        // of -5, 0 and 300 become 0, 0 and 255, and two points remain. The inner max keeps the
        // upper bound from falling below 0, which std::clamp does not allow.
        point.x = std::clamp(point.x, 0, std::max(width, 0));
        point.y = std::clamp(point.y, 0, std::max(height, 0));
    }
    // Stable: of two points at one x the one listed first stays.
    std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    // std::unique compares neighbours only and thus relies on the sort above.
    points.erase(std::unique(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.x == b.x; }),
                 points.end());
    // The points are in x order by now, so a cut drops those furthest to the right.
    if (points.size() > size_t(CBatchCubicCurve::kMaxPoints)) points.resize(size_t(CBatchCubicCurve::kMaxPoints));
    if (points.size() < 2) return StraightCurve(width, height);
    return points;
}
