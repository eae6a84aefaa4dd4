// The arithmetic of the angle control ("AngleControl"): the angle in radians (screen
// orientation, y downwards), the dragged handle, the dial's and the ball's geometry and what a
// paint reports. The window in ControlsUI paints these and feeds the mouse in.
#pragma once

#include "ImageLib/DIB.h"
#include "Win/WinTypes.h"

class CAngleState {
public:
    // Messages 1034-1043 as the owners know them; 1036 and 1040 are the notifications.
    static constexpr int ACM_SETANGLE = 1034, ACM_GETANGLE = 1035, ACN_ANGLE = 1036, ACM_SETANGLEDOUBLE = 1037,
                         ACM_GETANGLEDOUBLE = 1038, ACM_SETDOUBLEMODE = 1039, ACN_DISTANCE = 1040,
                         ACM_SETBALLMODE = 1041, ACM_SETINTERACTIVE = 1042, ACM_SETPOLAR = 1043;

    // The handle starts at (width / 2.1, height / 1.9).
    CAngleState(int width = 0, int height = 0);
    void SetClientSize(int width, int height);
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Degrees in the owners' orientation (counter-clockwise); true when the angle changed, that is
    // by more than 0.01 radian, and the control must repaint.
    bool SetAngle(int degrees);
    bool SetAngleDouble(double degrees);
    int GetAngle() const;
    double GetAngleDouble() const;
    double Radians() const { return m_angle; }

    // Program-wide: the dial reports its angle as a double instead of an int.
    static void SetDoubleMode(bool on);
    static bool DoubleMode();

    void SetBallMode(bool on) { m_ball = on; }
    bool BallMode() const { return m_ball; }
    void SetInteractive(bool on) { m_interactive = on; }
    bool Interactive() const { return m_interactive; }
    // Places the handle at `fraction` of half the width from the centre, in the direction of
    // `degrees` (screen orientation), and asks the next ball paint to report.
    void SetPolar(int degrees, float fraction);

    // The mouse: a press starts a drag only on an interactive control (false: ignored).
    bool ButtonDown(int x, int y);
    bool MouseMove(int x, int y);
    void ButtonUp() { m_dragging = false; }
    bool IsDragging() const { return m_dragging; }
    POINT Handle() const { return m_handle; }

    // What a paint tells the parent.
    struct Report {
        bool angle = false;     // ACN_ANGLE is due
        double value = 0;       // the angle in the owners' degrees, 360 - u
        int rounded = 0;        // trunc(value + 0.5), the int form
        bool distance = false;  // ACN_DISTANCE follows (ball look)
        float distanceValue = 0;
    };

    // The dial, laid out for one paint. While dragging, the angle follows the handle first.
    struct Dial {
        int size = 0, margin = 0, diameter = 0, centre = 0, hub = 0;
        POINT tip{}, left{}, right{};  // the needle's end and the pointer triangle's base
    };
    Dial PaintDial(Report& report);

    // The ball, laid out for one paint. While dragging or when asked to report, the angle follows
    // the handle; the spot stays inside the ball.
    struct Ball {
        int size = 0, radius = 0;  // radius = size / 2, the ball's centre on both axes
        double spotX = 0, spotY = 0;
        int discs[3] = {};             // radii of the 0.3, 0.6 and 0.99 lightness discs
        COLORREF colors[4] = {};       // lightness 0.15 (ground), 0.3, 0.6, 0.99
    };
    Ball PaintBall(Report& report);

private:
    bool Follow(double x, double y, double centreX, double centreY);
    Report MakeReport(bool changed) const;

    int m_width = 0, m_height = 0;
    POINT m_handle{};
    bool m_dragging = false;
    double m_angle = 0;
    bool m_ball = false;
    bool m_reportNow = true;
    bool m_interactive = true;
};

// The ball's picture: a 24-bit image of width x height with the ground, the three discs on the
// spot, blurred (radius trunc(width x 0.25 + 0.5)) and cut round with `background` outside the
// ball. Empty for a size of 0.
CDIBPtr RenderAngleBall(const CAngleState::Ball& ball, int width, int height, COLORREF background);
