/*
 * Keeps the curves being edited, a tone set and a camera set of four channels each, and turns them
 * into control pixels and back. Shown() picks the curve that the editing methods work on, from the
 * chosen set and channel item. Stored nodes are fractions with y pointing up, while control points
 * are pixels with y pointing down. The black and white levels are tied to the end nodes, so a
 * change of level also moves a node through MoveEndNode and StoreNodes. Load and Write exchange
 * both sets with the develop record.
 */
#include "DevelopMode/DevelopCurvesModel.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace {

constexpr int kMasterItem = 0;
// Channel list item (master, red, green, blue) to the controls' channel code.
constexpr int kCodeOfItem[4] = {3, 0, 2, 1};

// Code 1 is blue and code 2 is green, unlike the list order; another code than 0, 1 or 2 reads the
// luminance.
const int32_t* ChannelCounts(const CHistogramSet& histogram, int code) {
    switch (code) {
    case 0: return histogram.GetRed();
    case 1: return histogram.GetBlue();
    case 2: return histogram.GetGreen();
    default: return histogram.GetLuminance();
    }
}

// The first level from the dark (or the bright) end whose cumulative count exceeds `threshold`.
int LevelFromEnd(const int32_t* counts, int levels, int64_t threshold, bool fromDark) {
    int64_t sum = 0;
    for (int i = 0; i < levels; ++i) {
        const int level = fromDark ? i : levels - 1 - i;
        sum += counts[level];
        // The comparison is strict, so with a threshold of 0 the first level that holds a pixel is
        // found and empty levels are passed over.
        if (sum > threshold) return level;
    }
    // When no count exceeds the threshold the scan gives the far end, which leaves the caller's
    // min and max unnarrowed.
    return fromDark ? levels - 1 : 0;
}

void ClampNodeCounts(DevelopCurveBlock& block) {
    for (DevelopCurve& curve : block) curve.nodeCount = std::clamp(curve.nodeCount, 0, kCurveNodeLimit);
}

}  // namespace

// An item outside 0 to 3 is treated as the master, code 3; ItemOfChannelCode falls back to the
// master in the same way.
int ChannelCodeOfItem(int item) { return item >= 0 && item < 4 ? kCodeOfItem[item] : 3; }

int ItemOfChannelCode(int code) {
    for (int item = 0; item < 4; ++item)
        if (kCodeOfItem[item] == code) return item;
    return kMasterItem;
}

// Goes through the displayed text so that the value kept equals the value shown: 1.239 becomes "
// 1.24" and is read back as 1.24.
double RoundedGamma(double gamma) { return std::wcstod(GammaText(gamma).c_str(), nullptr); }

std::wstring GammaText(double gamma) {
    wchar_t text[32];
    std::swprintf(text, std::size(text), L"%5.2f", gamma);
    return text;
}

std::optional<std::array<int, 2>> AutomaticLevels(const CHistogramSet& histogram, int channelCode, bool greyscale) {
    const int levels = std::min(histogram.GetBinCount(), 256);
    if (!histogram.IsValid() || histogram.GetPixelCount() <= 0 || levels <= 0) return std::nullopt;
    // One pixel in ten thousand may lie outside the levels at each end: for 2,000,000 pixels the
    // threshold is 200, and the level that brings the sum to 201 or more is taken.
    const int64_t threshold = int64_t(histogram.GetPixelCount() * 0.0001);
    std::vector<int> codes{channelCode};
    // For the master of a colour picture the widest range over luminance and the three colours is
    // used, so the levels found do not cut into a single channel that reaches further.
    if (channelCode == 3 && !greyscale) codes = {3, 0, 2, 1};
    std::array<int, 2> result{255, 0};
    for (int code : codes) {
        const int32_t* counts = ChannelCounts(histogram, code);
        if (!counts) return std::nullopt;
        result[0] = std::min(result[0], LevelFromEnd(counts, levels, threshold, true));
        result[1] = std::max(result[1], LevelFromEnd(counts, levels, threshold, false));
    }
    return result;
}

DevelopCurvesModel::DevelopCurvesModel() {
    const CDevelopParams defaults;
    std::copy(std::begin(defaults.toneCurves), std::end(defaults.toneCurves), m_tone.begin());
    std::copy(std::begin(defaults.cameraCurves), std::end(defaults.cameraCurves), m_camera.begin());
    m_cameraDefaults = m_camera;
}

void DevelopCurvesModel::SetGreyscale(bool greyscale) {
    m_greyscale = greyscale;
    if (greyscale) m_item = kMasterItem;
}

bool DevelopCurvesModel::SelectChannelItem(int item) {
    if (item < 0 || item > 3 || (m_greyscale && item != kMasterItem)) return false;
    m_item = item;
    return true;
}

DevelopCurve& DevelopCurvesModel::Shown() { return (m_set == kCameraSet ? m_camera : m_tone)[size_t(m_item)]; }

// `curves` must point to four curves. They become the defaults in any case, but replace the
// working set only while its master curve has no nodes; true means that they did.
bool DevelopCurvesModel::TakeCameraToneData(const DevelopCurve* curves) {
    if (!curves) return false;
    std::copy(curves, curves + 4, m_cameraDefaults.begin());
    ClampNodeCounts(m_cameraDefaults);
    if (m_camera[0].nodeCount > 0) return false;
    m_camera = m_cameraDefaults;
    return true;
}

bool DevelopCurvesModel::Load(const CDevelopParams& in, bool raw) {
    std::copy(std::begin(in.toneCurves), std::end(in.toneCurves), m_tone.begin());
    ClampNodeCounts(m_tone);
    const bool cameraComplete =
        std::all_of(std::begin(in.cameraCurves), std::end(in.cameraCurves), [](const DevelopCurve& c) { return c.nodeCount > 0; });
    // The record's camera curves count only for a RAW picture, with their switch on and nodes in
    // all four; otherwise the defaults last kept by TakeCameraToneData are used.
    if (raw && in.cameraCurvesActive && cameraComplete) {
        std::copy(std::begin(in.cameraCurves), std::end(in.cameraCurves), m_camera.begin());
        ClampNodeCounts(m_camera);
        return false;
    }
    m_camera = m_cameraDefaults;
    // The result does not report success: true means that the camera set was shown and the view
    // has been switched to the tone set.
    if (m_set != kCameraSet) return false;
    m_set = kToneSet;
    return true;
}

void DevelopCurvesModel::Write(CDevelopParams& out, bool active) const {
    std::copy(m_tone.begin(), m_tone.end(), std::begin(out.toneCurves));
    std::copy(m_camera.begin(), m_camera.end(), std::begin(out.cameraCurves));
    out.toneCurvesActive = out.cameraCurvesActive = active ? 1 : 0;
}

std::vector<CurvePoint> DevelopCurvesModel::ShownNodes() const {
    const DevelopCurve& curve = Shown();
    std::vector<CurvePoint> nodes;
    // With a control of 256 x 256, the node (0.5, 0.25) appears at pixel (128, 192), because y is
    // measured down from the top.
    for (int i = 0; i < std::clamp(curve.nodeCount, 0, kCurveNodeLimit); ++i)
        nodes.push_back({int(std::trunc(m_width * curve.nodesX[i] + 0.5)),
                         int(std::trunc(m_height * (1 - curve.nodesY[i]) + 0.5))});
    return nodes;
}

void DevelopCurvesModel::StoreNodes(const std::vector<CurvePoint>& nodes) {
    // Besides leaving the curve alone when there is nothing to store, this guards the divisions by
    // width and height below.
    if (nodes.empty() || m_width <= 0 || m_height <= 0) return;
    DevelopCurve& curve = Shown();
    // Only the master takes its levels from the end nodes; the colour channels keep the levels set
    // by their callers.
    if (m_item == kMasterItem) {
        curve.blackPoint = int(std::trunc(double(nodes.front().x) / m_width * 255 + 0.5));
        curve.whitePoint = int(std::trunc(double(nodes.back().x) / m_width * 255 + 0.5));
    }
    curve.nodeCount = int(std::min(nodes.size(), size_t(kCurveNodeLimit)));
    for (int i = 0; i < curve.nodeCount; ++i) {
        curve.nodesX[i] = double(nodes[size_t(i)].x) / m_width;
        curve.nodesY[i] = 1 - double(nodes[size_t(i)].y) / m_height;
    }
}

void DevelopCurvesModel::MoveEndNode(bool first, int level) {
    std::vector<CurvePoint> nodes = ShownNodes();
    if (nodes.empty()) return;
    const int x = int(std::trunc(level / 255.0 * m_width + 0.5));
    (first ? nodes.front() : nodes.back()).x = x;
    // The moved end node stops one pixel short of its neighbour, so the two do not share an x or
    // change order.
    if (nodes.size() >= 2) {
        if (nodes[0].x >= nodes[1].x) nodes[0].x = nodes[1].x - 1;
        const size_t last = nodes.size() - 1;
        if (nodes[last].x <= nodes[last - 1].x) nodes[last].x = nodes[last - 1].x + 1;
    }
    // For the master this rewrites the levels from whole pixels: at width 128, level 101 goes to x
    // 51 and comes back as 102.
    StoreNodes(nodes);
}

bool DevelopCurvesModel::SetBlack(int value) {
    DevelopCurve& curve = Shown();
    // Black and white stay at least two levels apart: with white at 255 the highest black accepted
    // is 253.
    if (value < 0 || value > curve.whitePoint - 2) return false;
    curve.blackPoint = value;
    MoveEndNode(true, value);
    return true;
}

bool DevelopCurvesModel::SetWhite(int value) {
    DevelopCurve& curve = Shown();
    if (value < curve.blackPoint + 2 || value > 255) return false;
    curve.whitePoint = value;
    MoveEndNode(false, value);
    return true;
}

bool DevelopCurvesModel::SetGamma(double value) {
    // Written as a negated range test so that a NaN, which fails both comparisons, is refused too.
    if (!(value >= kMinCurveGamma && value <= kMaxCurveGamma)) return false;
    Shown().gamma = value;
    return true;
}

int DevelopCurvesModel::CorrectedBlack(int typed) const {
    const int highest = Shown().whitePoint - 2;
    return typed < 0 ? 0 : typed > highest ? highest : typed;
}

// Brings a typed number into the range SetWhite accepts: with black at 10, 5 becomes 12 and 300
// becomes 255.
int DevelopCurvesModel::CorrectedWhite(int typed) const {
    const int lowest = Shown().blackPoint + 2;
    return typed >= 256 ? 255 : typed < lowest ? lowest : typed;
}

double DevelopCurvesModel::CorrectedGamma(double typed) {
    if (!(typed >= kMinCurveGamma)) return kMinCurveGamma;  // also what cannot be read as a number
    return RoundedGamma(std::min(typed, kMaxCurveGamma));
}

std::optional<double> DevelopCurvesModel::SpunGamma(double value, int delta) {
    // `delta` counts hundredths, so 1.00 with 5 gives 1.05; a step past either limit yields no
    // value instead of stopping at the limit.
    const double spun = value + delta / 100.0;
    if (spun < kMinCurveGamma || spun > kMaxCurveGamma) return std::nullopt;
    return RoundedGamma(spun);
}

bool DevelopCurvesModel::SetLevels(std::optional<int> black, std::optional<int> white) {
    DevelopCurve& curve = Shown();
    // A missing level keeps its current value, and the pair is checked as a whole before anything
    // changes. Moving from 10/50 to 60/200 therefore works, where SetBlack(60) alone would be
    // refused.
    const int b = black.value_or(curve.blackPoint), w = white.value_or(curve.whitePoint);
    if (b < 0 || w > 255 || b + 2 > w) return false;
    curve.blackPoint = b;
    curve.whitePoint = w;
    // White moves first to make room: with two nodes at levels 10 and 50 and new levels 60 and
    // 200, the black node would otherwise stop just before 50.
    if (white) MoveEndNode(false, w);
    if (black) MoveEndNode(true, b);
    // The end nodes give the master its levels back; the found ones are what is kept.
    curve.blackPoint = b;
    curve.whitePoint = w;
    return true;
}

void DevelopCurvesModel::ResetLevels() {
    DevelopCurve& curve = Shown();
    // The field is set as well as the node, because StoreNodes writes levels back for the master
    // only. Inner nodes stay where they are.
    curve.whitePoint = 255;
    MoveEndNode(false, 255);
    curve.blackPoint = 0;
    MoveEndNode(true, 0);
    curve.gamma = 1.0;
}
