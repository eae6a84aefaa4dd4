/*
 * Keeps an editable curve as control points in client pixels, with y growing downwards, and turns
 * it into sampled values and drawable shapes. Mouse calls edit the point list, while the
 * interpolator holds a separate copy that is refreshed by Load. Sample reloads that copy itself,
 * but CurveLine uses whatever was loaded last, so an edit needs a Load before it shows there. The
 * other shape methods return an empty list when their overlay is off or lacks usable data.
 */
#include "Controls/tone/CurveState.h"

#include "ImageLib/ColorSpace.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps converted values defined whatever the points or settings are.
LONG ToLong(double v) { return std::isfinite(v) ? LONG(std::clamp(v, -1e9, 1e9)) : 0; }

}  // namespace

// Starts with the diagonal from bottom left to top right and loads it at once, so the interpolator
// has a curve before the first edit.
CCurveState::CCurveState(int width, int height) : m_width(width), m_height(height) {
    m_points.Insert(0, height);
    m_points.Insert(width, 0);
    LockEnds();
    Load();
}

// Existing points keep their pixel positions; nothing is rescaled to the new size.
void CCurveState::SetClientSize(int width, int height) {
    m_width = width;
    m_height = height;
}

void CCurveState::Load() {
    m_interpolator.SetPointsFromList(m_points);
    m_interpolator.Prepare();
    // Remembers the x span that was really loaded. CurveLine clamps to it, and the point list may
    // change before the next Load.
    m_loadedFirst = m_points.GetSize() ? m_points[0].x : 0;
    m_loadedLast = m_points.GetSize() ? m_points[m_interpolator.GetCount() - 1].x : 0;
}

// The hot flag on the two ends stops ButtonUp from removing them when they are dropped outside;
// they can still be dragged.
void CCurveState::LockEnds() {
    if (m_points.GetSize() == 0) return;
    m_points[0].hot = 1;
    m_points[m_points.GetSize() - 1].hot = 1;
}

std::vector<int> CCurveState::Sample(int count) {
    // Loading first brings in points changed by the mouse or SetOffset since the last Load.
    Load();
    if (count <= 0) return {};
    std::vector<int> values(size_t(count), 0);
    m_interpolator.Sample(values.data(), m_height, 0, m_width, 0, count);
    return values;
}

void CCurveState::SetPoints(const std::vector<Pair>& pairs) {
    // A curve needs two ends, so a shorter list gives the default line instead.
    if (pairs.size() < 2) {
        Reset();
        return;
    }
    m_points = ControlPointList();
    // Pairs beyond the interpolator's capacity are dropped from the end of the input.
    const size_t n = std::min(pairs.size(), size_t(CurveInterpolator::kMaxPoints));
    for (size_t i = 0; i < n; ++i) m_points.Insert(pairs[i][0], pairs[i][1]);
    // A drag in progress refers to an index in the old list, so it ends here.
    m_dragging = false;
    LockEnds();
    Load();
}

std::vector<CCurveState::Pair> CCurveState::GetPoints() const {
    // The point list itself: the interpolator is loaded from it only when a curve is sampled or
    // drawn, so its count lags behind a point just added or removed by the mouse.
    const int n = std::min(m_points.GetSize(), int(CurveInterpolator::kMaxPoints));
    std::vector<Pair> pairs(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) pairs[size_t(i)] = {m_points[i].x, m_points[i].y};
    return pairs;
}

void CCurveState::Reset() {
    m_offset = 0;
    // Background 0 starts as a rising diagonal; any other starts as a flat line at half height,
    // whose ends agree as the wrap-around in MouseMove requires.
    const int bottom = m_background == 0 ? m_height : m_height / 2;
    const int top = m_background == 0 ? 0 : m_height / 2;
    m_points = ControlPointList();
    m_points.Insert(0, bottom);
    m_points.Insert(m_width, top);
    m_dragging = false;
    LockEnds();
    Load();
}

// Keeps its own set object instead of the caller's pointer; null clears the histogram.
void CCurveState::SetHistogram(const CHistogramSet* set) {
    if (set) m_histogram = *set;
    else m_histogram.reset();
}

bool CCurveState::SetOffset(int offset) {
    if (offset == m_offset) return false;
    // Moves each point by the difference from the previous offset, so repeated calls don't add up:
    // going from 0 to 10 takes y 100 to 90, and going back to 0 restores 100. The interpolator
    // isn't reloaded here.
    for (int i = 0; i < m_points.GetSize(); ++i)
        m_points[i].SetPosition(m_points[i].x, m_points[i].y + m_offset - offset);
    m_offset = offset;
    return true;
}

// Leaves the points alone; the starting line that suits the new background comes with Reset.
bool CCurveState::SetBackground(int background) {
    const bool changed = background != m_background;
    m_background = background;
    return changed;
}

// The caller must supply 256 readable values. Null leaves the earlier reference in place.
void CCurveState::SetReference(const int* values) {
    if (!values) return;
    if (!m_reference) m_reference = std::make_unique<std::array<int, 256>>();
    std::copy(values, values + 256, m_reference->begin());
}

// A point placed beyond an end replaces that end instead of extending the curve past it. With ends
// at 0 and 200, adding x 210 removes the point at 200 and makes 210 the new end.
bool CCurveState::AddPoint(int x, int y, bool startDrag) {
    const int count = m_points.GetSize();
    if (count > 0 && x < m_points[0].x) m_points.Remove(0);
    else if (count > 0 && x > m_points[count - 1].x) m_points.Remove(count - 1);
    // The interpolator holds at most 256 points.
    if (m_points.HitTest(x, y) >= 0 || m_points.FindX(x) >= 0 || m_points.GetSize() >= CurveInterpolator::kMaxPoints)
        return m_points.GetSize() != count;
    m_points.Insert(x, y);
    LockEnds();
    // The index is looked up after insertion because the point's place in the list depends on its
    // x.
    const int index = m_points.FindX(x);
    m_points[index].selected = 1;
    if (startDrag) {
        m_dragging = true;
        m_dragged = index;
    }
    return true;
}

bool CCurveState::ButtonDown(int x, int y) {
    m_mouseX = x;
    m_mouseY = y;
    const int hit = m_points.HitTest(x, y);
    // Grabbing an existing point changes no curve data, hence false; a click elsewhere creates a
    // point that is dragged straight away.
    if (hit >= 0) {
        m_points[hit].selected = 1;
        m_dragging = true;
        m_dragged = hit;
        return false;
    }
    return AddPoint(x, y, true);
}

bool CCurveState::MouseMove(int x, int y) {
    m_mouseX = x;
    m_mouseY = y;
    if (!m_dragging || m_dragged < 0 || m_dragged >= m_points.GetSize()) return false;
    const int last = m_points.GetSize() - 1;
    // An inner point stays at least one pixel from each neighbour, which keeps the order and
    // leaves no two points on one x. Between neighbours at 40 and 60 it can move from 41 to 59.
    const int low = m_dragged == 0 ? 0 : m_points[m_dragged - 1].x + 1;
    const int high = m_dragged == last ? m_width : m_points[m_dragged + 1].x - 1;
    // Nested min and max accept low above high, where std::clamp would be undefined; low wins
    // then.
    const int px = std::max(low, std::min(x, high));
    // The stored y stays inside the client area even when the mouse leaves it. ButtonUp tests the
    // raw mouse y to decide on removal.
    const int py = std::clamp(y, 0, std::max(m_height, 0));
    m_points[m_dragged].SetPosition(px, py);
    // On a colour field the curve wraps around: both ends share their height.
    if (m_background != 0 && last > 0) {
        if (m_dragged == 0) m_points[last].SetPosition(m_points[last].x, py);
        else if (m_dragged == last) m_points[0].SetPosition(m_points[0].x, py);
    }
    return true;
}

bool CCurveState::ButtonUp(int x, int y) {
    m_mouseX = x;
    m_mouseY = y;
    // A release without a drag adds a point, unless one is already hit or shares its x.
    if (!m_dragging) return AddPoint(x, y, false);
    bool changed = false;
    // Dropping an inner point above or below the area deletes it. The hot ends are exempt, so the
    // curve keeps its span.
    if ((y < 0 || y > m_height) && m_dragged >= 0 && m_dragged < m_points.GetSize() && !m_points[m_dragged].hot) {
        m_points.Remove(m_dragged);
        changed = true;
    }
    if (m_dragged >= 0 && m_dragged < m_points.GetSize()) m_points[m_dragged].selected = 0;
    m_dragging = false;
    m_dragged = -1;
    return changed;
}

// The fields run hue across the width. Background 1 fades saturation downwards, 2 darkens
// downwards, and 3 shifts the hue with height.
COLORREF CCurveState::FieldColour(int background, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0 || background < 1 || background > 3) return RGB(0, 0, 0);
    const float fx = float(x) / float(width);
    const float fy = float(y) / float(height);
    float hue = fx, saturation = 0.5f, lightness = 0.5f;
    if (background == 1) {
        saturation = 1 - fy;
    } else if (background == 2) {
        saturation = 0.9f;
        lightness = 1 - fy;
    } else {
        // The shift runs from -0.25 at the top to 0.25 at the bottom, so hue can leave 0 to 1 and
        // is wrapped once: the top left corner gives -0.25, which becomes 0.75.
        hue = 0.5f * (fy - 0.5f) + fx;
        if (hue > 1) hue -= 1;
        if (hue < 0) hue += 1;
    }
    uint8_t r = 0, g = 0, b = 0;
    HSLToRGB(hue, saturation, lightness, &r, &g, &b);
    return RGB(r, g, b);
}

std::vector<int> CCurveState::GridX() const {
    std::vector<int> x;
    // Integer division makes all steps equal and leaves the remainder at the far side: width 255
    // gives steps of 31 and a last line at 217.
    for (int k = 0; k < 8; ++k) x.push_back(k * (m_width / 8));
    return x;
}

std::vector<int> CCurveState::GridY() const {
    std::vector<int> y;
    for (int k = 0; k < 8; ++k) y.push_back(k * (m_height / 8));
    return y;
}

std::vector<POINT> CCurveState::MarkerTriangle() const {
    if (!m_showMarker) return {};
    const LONG m = ToLong(std::trunc(double(m_width) * m_markerPos));
    // The triangle points down, with its tip 14 pixels below the top edge at the marker position.
    return {{m - 7, 0}, {m, 14}, {m + 7, 0}};
}

std::vector<POINT> CCurveState::ReferenceLine() const {
    if (!m_showReference || !m_reference || m_width <= 0) return {};
    const int mid = int(m_height * 0.5 + 0.5);
    std::vector<POINT> line;
    for (int x = 0; x < m_width; ++x) {
        // Spreads the 256 entries over the width. Value 128 lands on the middle line and larger
        // values go down: at height 200, value 64 gives y 50.
        const int j = std::clamp(int(256.0 / m_width * x), 0, 255);
        line.push_back({x, ToLong(mid + ((*m_reference)[size_t(j)] - 128) / 128.0 * mid)});
    }
    return line;
}

std::vector<POINT> CCurveState::HistogramPolygon() const {
    // A height of 0 has no scale; nothing is drawn.
    if (m_showHistogram != 1 || !m_histogram || !m_histogram->IsValid() || m_height <= 0) return {};
    const CHistogramSet& h = *m_histogram;
    // Channel 1 is blue and 2 is green here, while GetMaxCount takes green before blue; the flags
    // below are crossed to match.
    const int32_t* counts = m_channel == 0 ? h.GetRed() : m_channel == 1 ? h.GetBlue() : m_channel == 2 ? h.GetGreen()
                                                                                                       : h.GetLuminance();
    const int peak = h.GetMaxCount(m_channel == 0, m_channel == 2, m_channel == 1, m_channel < 0 || m_channel > 2);
    const double s = double(peak) / m_height;
    const int m = *std::max_element(counts, counts + 256);
    // Both values are divisors below, so an empty channel yields no polygon.
    if (s == 0 || m <= 0) return {};
    std::vector<POINT> polygon;
    for (int i = 0; i < 256; ++i) {
        const double x = 1 + i * (m_width - 2) / 255.0;
        // The 0.625 power lifts small counts: with height 100 and both maxima 1000, a count of 10
        // becomes 56, then 5.6 pixels, where a linear scale would give 1. Negative counts are
        // taken as 0, since the power needs a non-negative base.
        const double c = std::max(counts[i], 0);
        polygon.push_back({ToLong(x), ToLong(m_height - std::trunc(std::pow(c / m, 0.625) * m) / s)});
    }
    // These two points close the shape along the bottom edge, from right to left.
    polygon.push_back({m_width - 1, m_height - 1});
    polygon.push_back({1, m_height - 1});
    return polygon;
}

COLORREF CCurveState::HistogramColour() const {
    switch (m_channel) {
        case 0: return RGB(215, 0, 0);
        case 1: return RGB(0, 0, 215);
        case 2: return RGB(0, 215, 0);
        default: return RGB(128, 128, 128);
    }
}

std::vector<POINT> CCurveState::GammaLine() const {
    // A gamma of 0 or below has no exponent; no curve then.
    if (!m_showGamma || !(m_gamma > 0) || m_width <= 0) return {};
    std::vector<POINT> line{{0, m_height}};
    // Plots x to the power 1/gamma, measured up from the bottom: at 256 by 256 with gamma 2, x 64
    // gives half the height, y 128.
    for (int x = 0; x < m_width; ++x)
        line.push_back({x, ToLong(m_height - std::trunc(std::pow(double(x) / m_width, 1 / m_gamma) * m_height + 0.5))});
    return line;
}

std::vector<POINT> CCurveState::CurveLine() const {
    std::vector<POINT> line;
    const double step = double(m_width) / kSteps;
    // Runs from right to left and yields kSteps + 1 points.
    for (int i = kSteps; i >= 0; --i) {
        const double x = i * step;
        // Left and right of the loaded points the curve continues flat at the end values. Ordering
        // the two bounds keeps std::clamp valid even if they are reversed.
        const double v = m_interpolator.Evaluate(std::clamp(x, double(std::min(m_loadedFirst, m_loadedLast)),
                                                            double(std::max(m_loadedFirst, m_loadedLast))));
        line.push_back({ToLong(x + 0.5), ToLong(v + 0.5)});
    }
    return line;
}
