// The levels pages' strip of black, grey and white markers: geometry from the window size, the
// value axis, the rules that keep the markers in order, the grey marker as a gamma, and the mouse.
// The window (ControlsUI/tone/HistogramMarker.h) paints the triangles and tells its parent.
#pragma once

#include "Win/WinTypes.h"

#include <array>

class CHistogramMarkerState {
public:
    enum Type { kNone = 0, kBlack = 1, kGrey = 2, kWhite = 3 };

    // Geometry of a strip `width` × `height` pixels.
    void SetGeometry(int width, int height);

    void SetMaximum(int maximum) { m_maximum = maximum; }
    int GetMaximum() const { return m_maximum; }
    // Sets and normalises one marker; black or white carry grey along when proportional.
    void SetMarker(int type, int value);
    int GetMarker(int type) const;
    // Black and white as given, grey from the gamma; a gamma of 0 or below changes nothing.
    void SetLevels(int black, int white, double gamma);
    void SetGamma(double gamma);
    double GetGamma() const;
    double GetGreyRatio() const;

    // The axis: value to x, and x back to a value limited to 0..maximum (and the type's limits).
    int ValueToX(int value) const;
    int XToValue(int x, int type = kNone) const;

    int HitTest(int x, int y) const;
    int Nearest(int x) const;

    // Mouse; true when the parent is told of a move.
    bool ButtonDown(int x, int y);
    bool MouseMove(int x, int y);
    void ButtonUp() { m_dragged = kNone; }
    int GetDragged() const { return m_dragged; }

    // The triangle of a marker: apex, base right, base left.
    std::array<POINT, 3> Triangle(int type) const;

    int x0 = 0, axisWidth = 0, markerHeight = 0, markerBase = 0;
    bool proportional = true;
    int blackLimit = 255;
    int whiteLimit = 0;
    bool limitsOn = false;

private:
    void Normalise(int type);
    void UpdateRatio();
    bool MoveTo(int type, int value);
    int GreyForGamma(double gamma) const;

    int m_maximum = 255;
    int m_black = 0, m_grey = 128, m_white = 255;
    int m_dragged = kNone;
    double m_ratio = 128.0 / 255.0;
};
