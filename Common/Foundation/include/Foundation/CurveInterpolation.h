// Smooth curves through up to 256 control points (natural cubic spline, cosine
// or linear segments), sampled into integer lookup tables, and the editable
// control points behind them. Drawing the handles lives in FoundationUI.
#pragma once

#include <vector>

#include "Win/WinTypes.h"

class ControlPointList;

// (1 - w)·a + w·b with w = (1 - cos(t·π)) / 2.
double CosineInterpolate(double a, double b, double t);

class CurveInterpolator {
public:
    static constexpr int kMaxPoints = 256;
    enum Mode { kLinear = 0, kCosine = 1, kSpline = 2 };

    CurveInterpolator();

    // More than kMaxPoints pairs: only the first kMaxPoints are taken.
    void SetPoints(const int (*points)[2], int count);
    void SetPointsFromList(const ControlPointList& list);
    void CopyPointsTo(int (*points)[2], const ControlPointList& list) const;
    int GetCount() const { return m_count; }
    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }

    // Spline coefficients; nothing in cosine mode. With fewer than two points
    // or x values not strictly increasing, the coefficients stay zero.
    void Prepare();
    // 0 outside [x0, xlast] or with fewer than two points.
    double Evaluate(double x) const;
    // table[k] = N - (y - yMin) / yRange · N + 0.5 (truncated), x clamped to the points.
    void Sample(int* table, double yRange, double firstX, double lastX, double yMin, int samples) const;

private:
    double m_x[kMaxPoints] = {};
    double m_y[kMaxPoints] = {};
    double m_d[kMaxPoints] = {};
    double m_l[kMaxPoints] = {};
    double m_mu[kMaxPoints] = {};
    double m_z[kMaxPoints] = {};
    double m_alpha[kMaxPoints] = {};
    double m_b[kMaxPoints] = {};
    double m_h[kMaxPoints] = {};
    double m_c[kMaxPoints] = {};
    int m_count = 0;
    int m_mode = kSpline;
};

class ControlPoint {
public:
    static constexpr int kHandleHalfSize = 3;
    static constexpr int kHitMargin = 5;

    ControlPoint() = default;
    ControlPoint(int x, int y) { SetPosition(x, y); }

    void SetPosition(int x, int y);
    // Left and top inclusive, right and bottom exclusive.
    bool IsOnHandle(int x, int y) const;
    // The handle square widened by kHitMargin on every side.
    bool HitTest(int x, int y) const;
    // Outline colour: blue when selected, else yellow when hot, else white.
    COLORREF GetPenColor() const;

    int x = 0;
    int y = 0;
    int halfSize = kHandleHalfSize;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int hot = 0;
    int selected = 0;
};

static_assert(sizeof(ControlPoint) == 36, "nine 32-bit values");

// Points kept ordered by x by Insert.
class ControlPointList {
public:
    // Before the first point with a greater x; an equal x goes behind. Returns 1.
    int Insert(int x, int y);
    int Remove(int index);
    int HitTest(int x, int y) const;
    int FindX(int x) const;
    int GetSize() const { return int(m_points.size()); }
    ControlPoint& operator[](int index) { return m_points[size_t(index)]; }
    const ControlPoint& operator[](int index) const { return m_points[size_t(index)]; }

private:
    std::vector<ControlPoint> m_points;
};
