// The tone and colour curve editor ("CurveControl"): control points placed, dragged and removed
// on a grid over a colour field, with an optional histogram, gamma curve, reference curve and
// position marker. The owner reads the curve back as a table with Sample. Points and mouse rules
// live in CCurveState.
#pragma once

#include "Controls/tone/CurveState.h"

#include <wx/bitmap.h>
#include <wx/window.h>

#include <vector>

class CCurveControl : public wxWindow {
public:
    // Sent to the parent whenever the points change.
    static constexpr int CVN_CHANGED = 1036;

    CCurveControl() = default;
    CCurveControl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    // `count` values, 0 at the bottom edge to `count` at the top.
    std::vector<int> Sample(int count) { return m_state.Sample(count); }
    void SetPoints(const std::vector<CCurveState::Pair>& pairs);
    std::vector<CCurveState::Pair> GetPoints() const { return m_state.GetPoints(); }
    void Reset();
    // Copied; null forgets it.
    void SetHistogram(const CHistogramSet* set) { m_state.SetHistogram(set); }
    // 0 red, 1 blue, 2 green, 3 luminance.
    void SetChannel(int channel) { m_state.SetChannel(channel); }
    // Drawn only for exactly 1.
    void ShowHistogram(int show) { m_state.ShowHistogram(show); }
    void SetGamma(double gamma);
    void ShowGamma(int show) { m_state.ShowGamma(show); }
    void SetOffset(int offset);
    void SetBackground(int background);
    void SetReference(const int* values);
    void ShowMarker(int show);
    void SetMarkerPos(float position);
    void SetInterpolation(int mode);
    void SetOffsetOnly(int offset);
    void ShowReference(int show);

    const CCurveState& State() const { return m_state; }
    // Paints the control into `dc` over its client size.
    void Draw(wxDC& dc);

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void Changed();
    // What lies behind the curve: the field, the grid, the marker, the reference line and the
    // histogram.
    void DrawBackdrop(wxDC& dc);

    // The backdrop as last drawn and what it was drawn from: a drag moves only the curve and its
    // points, so the histogram's polygon is filled once, not at every move.
    struct Backdrop {
        int width = 0, height = 0, background = 0;
        std::vector<POINT> marker, reference, histogram;
        COLORREF histogramColour = 0;
        wxColour face;
        bool operator==(const Backdrop& other) const;
    };
    Backdrop BackdropNow() const;

    CCurveState m_state{0, 0};
    wxBitmap m_field;  // the colour field, kept until the background or the size changes
    wxBitmap m_backdrop;
    Backdrop m_backdropDrawn;
};

// Other pages register the window class before they make the control; nothing needs registering
// here.
bool RegisterCurveControlClass();
