// The angle control ("AngleControl"): a dial with a needle, or a shaded ball with a light spot,
// that the user drags round to pick a direction. The parent hears ACN_ANGLE (1036) as a
// `CControlEvent` whose `First()` holds the degrees, or whose `Value()` holds them in double mode
// and in the ball look; the ball then sends ACN_DISTANCE (1040) with the distance from the centre
// (0 to the square root of 2) in `Value()`. The arithmetic lives in CAngleState.
#pragma once

#include "Controls/choosers/AngleState.h"

#include <wx/window.h>

class CAngleControl : public wxWindow {
public:
    static constexpr int ACN_ANGLE = CAngleState::ACN_ANGLE;
    static constexpr int ACN_DISTANCE = CAngleState::ACN_DISTANCE;

    CAngleControl() = default;
    CAngleControl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    // Degrees counter-clockwise from the right; a change within 0.01 radian is ignored.
    void SetAngle(int degrees);
    int GetAngle() const { return m_state.GetAngle(); }
    void SetAngleDouble(double degrees);
    double GetAngleDouble() const { return m_state.GetAngleDouble(); }
    // Program-wide: dials report their angle as a double.
    static void SetDoubleMode(bool on) { CAngleState::SetDoubleMode(on); }
    void SetBallMode(bool on);
    void SetInteractive(bool on);
    // Puts the ball's spot at `fraction` of the radius in the direction `degrees` (screen
    // orientation, clockwise) and reports at the next paint.
    void SetPolar(int degrees, float fraction);

    const CAngleState& State() const { return m_state; }
    // Paints the control into `dc` over its client size, and reports what the paint found.
    void Draw(wxDC& dc);

private:
    void DrawDial(wxDC& dc, CAngleState::Report& report);
    void DrawBall(wxDC& dc, CAngleState::Report& report);
    void Notify(const CAngleState::Report& report);
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    CAngleState m_state;
};

// Pages that make the control alone register its class first; nothing needs registering here.
bool RegisterAngleControlClass();
