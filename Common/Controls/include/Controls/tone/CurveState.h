// The curve control's block: control points kept in x order, the interpolator they load, the
// mouse rules that add, drag and remove points, and the arithmetic of its picture. The window
// (ControlsUI/tone/CurveControl.h) feeds the mouse in and draws what the picture functions give.
#pragma once

#include "Foundation/CurveInterpolation.h"
#include "ImageLib/HistogramSet.h"
#include "Win/WinTypes.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

class CCurveState {
public:
    using Pair = std::array<int, 2>;

    // A client area of `width` × `height`; the curve starts as the rising diagonal.
    CCurveState(int width, int height);

    void SetClientSize(int width, int height);
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Loads the points, prepares the interpolator and samples `count` values, 0 at the bottom
    // edge to `count` at the top.
    std::vector<int> Sample(int count);
    // The first 256 pairs, ordered by x; fewer than two give the reset curve.
    void SetPoints(const std::vector<Pair>& pairs);
    // As many points as the interpolator last loaded.
    std::vector<Pair> GetPoints() const;
    void Reset();
    // Copied, so that the owner need not keep it alive; null forgets it.
    void SetHistogram(const CHistogramSet* set);
    void SetChannel(int channel) { m_channel = channel; }
    void ShowHistogram(int show) { m_showHistogram = show; }
    void SetGamma(double gamma) { m_gamma = gamma; }
    void ShowGamma(int show) { m_showGamma = show; }
    // Moves every point by the change; true when it changed.
    bool SetOffset(int offset);
    void SetOffsetOnly(int offset) { m_offset = offset; }
    // True when it changed, so that the cached colour field is dropped.
    bool SetBackground(int background);
    void SetReference(const int* values);
    void ShowReference(int show) { m_showReference = show; }
    void ShowMarker(int show) { m_showMarker = show; }
    void SetMarkerPos(float position) { m_markerPos = position; }
    void SetInterpolation(int mode) { m_interpolator.SetMode(mode); }

    int GetOffset() const { return m_offset; }
    int GetBackground() const { return m_background; }
    double GetGamma() const { return m_gamma; }
    const ControlPointList& Points() const { return m_points; }

    // Mouse; each answers whether the points changed (the owner is told then).
    bool ButtonDown(int x, int y);
    bool MouseMove(int x, int y);
    bool ButtonUp(int x, int y);
    bool IsDragging() const { return m_dragging; }
    // The cross cursor: while dragging or over a point.
    bool WantsCross(int x, int y) const { return m_dragging || m_points.HitTest(x, y) >= 0; }

    // Picture. The colour field's pixel for backgrounds 1-3 (black otherwise).
    static COLORREF FieldColour(int background, int x, int y, int width, int height);
    std::vector<int> GridX() const;
    std::vector<int> GridY() const;
    // Empty unless shown.
    std::vector<POINT> MarkerTriangle() const;
    std::vector<POINT> ReferenceLine() const;
    std::vector<POINT> HistogramPolygon() const;
    COLORREF HistogramColour() const;
    std::vector<POINT> GammaLine() const;
    std::vector<POINT> CurveLine() const;

    static constexpr int kSteps = 256;

private:
    void Load();
    void LockEnds();
    bool AddPoint(int x, int y, bool startDrag);

    int m_width, m_height;
    int m_mouseX = 0, m_mouseY = 0;
    bool m_dragging = false;
    int m_dragged = -1;
    ControlPointList m_points;
    CurveInterpolator m_interpolator;
    int m_loadedFirst = 0, m_loadedLast = 0;  // x range the interpolator holds
    std::optional<CHistogramSet> m_histogram;
    int m_channel = 0;
    int m_showHistogram = 0;
    int m_showGamma = 0;
    double m_gamma = 1.0;
    int m_offset = 0;
    int m_background = 0;
    std::unique_ptr<std::array<int, 256>> m_reference;
    int m_showMarker = 0;
    float m_markerPos = 0;
    int m_showReference = 0;
};
