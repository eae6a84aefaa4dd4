// The black, grey and white markers under a histogram in the levels pages. The markers' order,
// the gamma and the mouse rules live in CHistogramMarkerState; this window paints the triangles
// and tells its parent of every move.
#pragma once

#include "Controls/tone/HistogramMarkerState.h"

#include <wx/window.h>

class CHistogramMarker : public wxWindow {
public:
    // Notifications: first = proportional flag (low word) and grey (high word),
    // second = marker type (low word) and value (high word).
    static constexpr int HMN_MOVED = 1280;
    static constexpr int HMN_DBLCLK = 1281;
    static constexpr int HMN_CONTEXTMENU = 1282;

    CHistogramMarker() = default;
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);
    // Takes the placeholder's place and id; the placeholder is destroyed.
    bool ReplaceControl(wxWindow* placeholder, wxWindowID id);
    // Moves the strip under a histogram rectangle given in the parent's client coordinates.
    bool PlaceBelow(const RECT& histogram);

    void SetMaximum(int maximum);
    void SetMarker(int type, int value);
    int GetMarker(int type) const { return m_state.GetMarker(type); }
    void SetLevels(int black, int white, double gamma);
    void SetGamma(double gamma);
    double GetGamma() const { return m_state.GetGamma(); }
    double GetGreyRatio() const { return m_state.GetGreyRatio(); }
    int ValueToX(int value) const { return m_state.ValueToX(value); }

    // The limits and the proportional flag are set directly by the owners that need them.
    CHistogramMarkerState& State() { return m_state; }

    // Paints the strip into `dc` over its client size (the parent's background first).
    void Draw(wxDC& dc);

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void Notify(int message, int type);

    CHistogramMarkerState m_state;
};
