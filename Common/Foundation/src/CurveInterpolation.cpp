#include "Foundation/CurveInterpolation.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
// The single-precision value of pi, as the curves were always computed with it.
constexpr double kPi = double(3.1415927f);
}

double CosineInterpolate(double a, double b, double t) {
    const double w = (1.0 - std::cos(t * kPi)) / 2.0;
    return (1.0 - w) * a + w * b;
}

CurveInterpolator::CurveInterpolator() = default;

void CurveInterpolator::SetPoints(const int (*points)[2], int count) {
    if (!points || count < 0) count = 0;
    m_count = std::min(count, kMaxPoints);
    for (int i = 0; i < m_count; ++i) {
        m_x[i] = points[i][0];
        m_y[i] = points[i][1];
    }
}

void CurveInterpolator::SetPointsFromList(const ControlPointList& list) {
    m_count = std::min(list.GetSize(), kMaxPoints);
    for (int i = 0; i < m_count; ++i) {
        m_x[i] = list[i].x;
        m_y[i] = list[i].y;
    }
}

void CurveInterpolator::CopyPointsTo(int (*points)[2], const ControlPointList& list) const {
    if (!points) return;
    const int n = std::min(m_count, list.GetSize());
    for (int i = 0; i < n; ++i) {
        points[i][0] = list[i].x;
        points[i][1] = list[i].y;
    }
}

void CurveInterpolator::Prepare() {
    if (m_mode == kCosine) return;
    std::fill(std::begin(m_b), std::end(m_b), 0.0);
    std::fill(std::begin(m_c), std::end(m_c), 0.0);
    std::fill(std::begin(m_d), std::end(m_d), 0.0);
    if (m_count < 2) return;
    const int n = m_count - 1;
    for (int i = 0; i < n; ++i) {
        m_h[i] = m_x[i + 1] - m_x[i];
        if (!(m_h[i] > 0)) return;
    }
    m_l[0] = 1;
    m_mu[0] = 0;
    m_z[0] = 0;
    m_l[n] = 1;
    m_z[n] = 0;
    m_c[n] = 0;
    for (int i = 1; i < n; ++i) {
        m_alpha[i] = 3 * (m_y[i + 1] - m_y[i]) / m_h[i] - 3 * (m_y[i] - m_y[i - 1]) / m_h[i - 1];
        m_l[i] = 2 * (m_x[i + 1] - m_x[i - 1]) - m_h[i - 1] * m_mu[i - 1];
        m_mu[i] = m_h[i] / m_l[i];
        m_z[i] = (m_alpha[i] - m_h[i - 1] * m_z[i - 1]) / m_l[i];
    }
    for (int j = n - 1; j >= 0; --j) {
        m_c[j] = m_z[j] - m_mu[j] * m_c[j + 1];
        m_b[j] = (m_y[j + 1] - m_y[j]) / m_h[j] - m_h[j] * (m_c[j + 1] + 2 * m_c[j]) / 3;
        m_d[j] = (m_c[j + 1] - m_c[j]) / (3 * m_h[j]);
    }
}

double CurveInterpolator::Evaluate(double x) const {
    if (m_count < 2 || !(x >= m_x[0]) || !(x <= m_x[m_count - 1])) return 0;
    // Last i with x_i <= x, kept inside the last segment.
    int i = int(std::upper_bound(m_x, m_x + m_count, x) - m_x) - 1;
    i = std::clamp(i, 0, m_count - 2);
    const double t = x - m_x[i];
    const double width = m_x[i + 1] - m_x[i];
    const double u = width != 0 ? t / width : 0;
    switch (m_mode) {
        case kCosine: return CosineInterpolate(m_y[i], m_y[i + 1], u);
        case kLinear: return (1 - u) * m_y[i] + u * m_y[i + 1];
        default: return m_y[i] + m_b[i] * t + m_c[i] * t * t + m_d[i] * t * t * t;
    }
}

void CurveInterpolator::Sample(int* table, double yRange, double firstX, double lastX, double yMin,
                               int samples) const {
    if (!table || samples <= 0) return;
    const double n = samples;
    const double step = (lastX - firstX) / n;
    for (int k = 0; k < samples; ++k) {
        double x = firstX + k * step;
        if (m_count > 0) x = std::clamp(x, m_x[0], m_x[m_count - 1]);
        const double y = Evaluate(x);
        double v = n - (y - yMin) / yRange * n + 0.5;
        // A zero range or wild points must not make the conversion undefined.
        if (std::isnan(v)) v = 0;
        v = std::clamp(v, double(INT_MIN), double(INT_MAX));
        table[k] = int(v);
    }
}

void ControlPoint::SetPosition(int px, int py) {
    x = px;
    y = py;
    left = x - halfSize;
    top = y - halfSize;
    right = x + halfSize;
    bottom = y + halfSize;
}

bool ControlPoint::IsOnHandle(int px, int py) const { return px >= left && px < right && py >= top && py < bottom; }

bool ControlPoint::HitTest(int px, int py) const {
    return px >= left - kHitMargin && px < right + kHitMargin && py >= top - kHitMargin && py < bottom + kHitMargin;
}

COLORREF ControlPoint::GetPenColor() const {
    if (selected) return RGB(0, 0, 255);
    if (hot) return RGB(255, 255, 0);
    return RGB(255, 255, 255);
}

int ControlPointList::Insert(int x, int y) {
    auto at = std::find_if(m_points.begin(), m_points.end(), [x](const ControlPoint& p) { return p.x > x; });
    m_points.insert(at, ControlPoint(x, y));
    return 1;
}

int ControlPointList::Remove(int index) {
    if (index < 0 || index >= GetSize()) return 0;
    m_points.erase(m_points.begin() + index);
    return 1;
}

int ControlPointList::HitTest(int x, int y) const {
    for (int i = 0; i < GetSize(); ++i)
        if (m_points[size_t(i)].HitTest(x, y)) return i;
    return -1;
}

int ControlPointList::FindX(int x) const {
    for (int i = 0; i < GetSize(); ++i)
        if (m_points[size_t(i)].x == x) return i;
    return -1;
}
