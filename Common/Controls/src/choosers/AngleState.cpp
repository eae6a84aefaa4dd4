/*
 * Holds the angle of a round chooser drawn as a dial or a ball. Mouse input only stores the handle
 * position; the angle follows it when PaintDial or PaintBall runs, and these fill the report of
 * the change, so both alter state and belong to the normal flow of a drag. m_angle is in radians
 * and grows clockwise on the screen because y points down, while the degrees given out are 360
 * minus that. RenderAngleBall turns the geometry from PaintBall into a picture.
 */
#include "Controls/choosers/AngleState.h"

#include "Effects/AntialiasAroundCircle.h"
#include "Effects/GaussianBlur.h"
#include "ImageLib/ColorSpace.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/FilterParams.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// The two constants differ in their last digits; both are kept, so that stored angles read back
// exactly as they always did.
constexpr double kToRadians = 57.29577791868205;
constexpr double kToDegrees = 57.295827908797776;
// In radians, so changes of up to about 0.57 degrees are ignored, whether set or dragged.
constexpr double kMinChange = 0.01;

// One setting shared by all instances, not a property of a single control.
std::atomic<bool> g_doubleMode{false};

}  // namespace

CAngleState::CAngleState(int width, int height) { SetClientSize(width, height); }

void CAngleState::SetClientSize(int width, int height) {
    const bool first = m_width == 0 && m_height == 0;
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    // Only the first sizing from 0 by 0 places the handle, at 95, 52 for 200 by 100. Later sizes
    // leave it where the user put it.
    if (first) m_handle = {LONG(m_width / 2.1), LONG(m_height / 1.9)};
}

bool CAngleState::SetAngleDouble(double degrees) {
    const double angle = (360 - degrees) / kToRadians;
    // Written as a negated comparison so that NaN is refused too.
    if (!(std::fabs(angle - m_angle) > kMinChange)) return false;
    m_angle = angle;
    return true;
}

bool CAngleState::SetAngle(int degrees) { return SetAngleDouble(degrees); }

// An angle dragged into the upper half is negative; it counts from 360 like the paint's report,
// instead of reading back above 360.
int CAngleState::GetAngle() const {
    // Dragging straight up leaves about -1.57 here, or -90 degrees; adding 360 gives 270, and the
    // result is 90.
    double u = m_angle * kToDegrees;
    if (u < 0) u += 360;
    const int c = int(u + 0.5);
    return int(360 - c + 0.5);
}

double CAngleState::GetAngleDouble() const {
    double u = m_angle * 180 / 3.1415927;
    if (u < 0) u += 360;
    return 360 - u;
}

void CAngleState::SetDoubleMode(bool on) { g_doubleMode = on; }
bool CAngleState::DoubleMode() { return g_doubleMode; }

// Places the handle at a fraction of half the width from the centre. The degrees run clockwise
// here, so 90 puts it below the centre, which a square ball then reports as 270. The angle itself
// changes only at the next paint.
void CAngleState::SetPolar(int degrees, float fraction) {
    const float r = float(m_width / 2) * fraction;
    const float a = float(degrees) * 0.0174532925f;
    const float cx = float(m_width / 2), cy = float(m_height / 2);
    m_handle = {LONG(cx + std::cos(a) * r), LONG(cy + std::sin(a) * r)};
    m_reportNow = true;
}

bool CAngleState::ButtonDown(int x, int y) {
    if (!m_interactive) return false;
    m_handle = {x, y};
    m_dragging = true;
    return true;
}

bool CAngleState::MouseMove(int x, int y) {
    if (!m_dragging) return false;
    m_handle = {x, y};
    return true;
}

bool CAngleState::Follow(double x, double y, double centreX, double centreY) {
    const double angle = std::atan2(y - centreY, x - centreX);
    if (!(std::fabs(angle - m_angle) > kMinChange)) return false;
    m_angle = angle;
    return true;
}

CAngleState::Report CAngleState::MakeReport(bool changed) const {
    Report report;
    if (!changed) return report;
    // Despite its name, the constant is the number of degrees in a radian. SetAngleDouble divides
    // by the same one, so values agree: -0.5 becomes -28.65, then 331.35, and is reported as
    // 28.65, rounded 29.
    double u = m_angle * kToRadians;
    if (u < 0) u += 360;
    report.angle = true;
    report.value = 360 - u;
    report.rounded = int(report.value + 0.5);
    return report;
}

// A size of 200 gives a margin of 20, a diameter of 180, a centre at 90, a hub of 4 and R = 50.
CAngleState::Dial CAngleState::PaintDial(Report& report) {
    Dial dial;
    dial.size = std::min(m_width, m_height);
    dial.margin = int(dial.size * 2 * 0.05);
    dial.diameter = dial.size - dial.margin;
    const int c = dial.centre = dial.diameter / 2;
    dial.hub = int(dial.diameter * 0.025);
    // Must come before the angle is read for the points below, or the needle would lag one paint
    // behind the mouse. Outside a drag nothing is followed or reported.
    const bool changed = m_dragging && Follow(m_handle.x, m_handle.y, c, c);
    const double a = m_angle;
    const int R = (dial.diameter - 4 * dial.margin) / 2;
    dial.tip = {LONG(c + int(std::cos(a) * c)), LONG(c + int(std::sin(a) * c))};
    // The side points lie a quarter radian, about 14 degrees, to either side of the tip.
    dial.left = {LONG(c + int(std::cos(a - 0.25) * R)), LONG(c + int(std::sin(a - 0.25) * R))};
    dial.right = {LONG(c + int(std::cos(a + 0.25) * R)), LONG(c + int(std::sin(a + 0.25) * R))};
    report = MakeReport(changed);
    return dial;
}

CAngleState::Ball CAngleState::PaintBall(Report& report) {
    Ball ball;
    ball.size = std::min(m_width, m_height);
    const int v = ball.radius = ball.size / 2;
    const double dx = m_handle.x - v, dy = m_handle.y - v;
    const double distance = std::hypot(dx, dy);
    // A handle outside the ball is pulled back to the rim in the same direction: 100 away with a
    // radius of 50 is scaled by 0.5. The division happens only for a distance above v, so never by
    // zero.
    const double scale = distance > v ? v / distance : 1.0;
    ball.spotX = v + dx * scale;
    ball.spotY = v + dy * scale;
    const float saturation = m_interactive ? 0.9f : 0.1f;
    const float lightness[4] = {0.15f, 0.3f, 0.6f, 0.99f};
    for (int i = 0; i < 4; ++i) {
        uint8_t r, g, b;
        HSLToRGB(0.6f, saturation, lightness[i], &r, &g, &b);
        ball.colors[i] = RGB(r, g, b);
    }
    ball.discs[0] = int(ball.size * 0.85 * 0.5);
    ball.discs[1] = int(ball.size * 0.5 * 0.5);
    ball.discs[2] = int(ball.size * 0.25 * 0.5);

    report = Report();
    if (m_dragging || m_reportNow) {
        const bool changed = Follow(m_handle.x, m_handle.y, v, v);
        // A drag reports only when the angle moved by more than kMinChange; m_reportNow forces a
        // report after SetPolar even if it did not.
        if (changed || m_reportNow) {
            report = MakeReport(true);
            report.distance = true;
            // Each axis is limited to the radius, so the distance is at most the square root of 2.
            // A control of no size reports 0 instead of dividing by zero.
            if (v > 0) {
                const float ax = std::min(float(std::fabs(dx)), float(v));
                const float ay = std::min(float(std::fabs(dy)), float(v));
                report.distanceValue = std::sqrt(ax * ax + ay * ay) / float(v);
            }
        }
    }
    // Cleared on every paint, so SetPolar causes exactly one forced report.
    m_reportNow = false;
    return ball;
}

namespace {

// Needs a 24-bit image, as it writes three bytes per pixel in blue, green, red order. The loops
// are clipped to the picture, so the centre may lie near or beyond an edge.
void FillDisc(CDIB& image, int cx, int cy, int radius, COLORREF color) {
    const int w = image.GetWidth(), h = image.GetHeight();
    const double r2 = double(radius) * radius;
    for (int y = std::max(cy - radius, 0); y < std::min(cy + radius, h); ++y) {
        uint8_t* row = image.GetScanLine(image.MemoryRowOf(y));
        // Measures from the middle of the pixel, which keeps the disc symmetric about its centre.
        const double fy = y + 0.5 - cy;
        for (int x = std::max(cx - radius, 0); x < std::min(cx + radius, w); ++x) {
            const double fx = x + 0.5 - cx;
            if (fx * fx + fy * fy > r2) continue;
            row[3 * x] = GetBValue(color);
            row[3 * x + 1] = GetGValue(color);
            row[3 * x + 2] = GetRValue(color);
        }
    }
}

}  // namespace

CDIBPtr RenderAngleBall(const CAngleState::Ball& ball, int width, int height, COLORREF background) {
    const CDIBManagerPtr manager = GetDIBManager();
    if (!manager || width <= 0 || height <= 0) return {};
    CDIBPtr image = manager->CreateDIB(width, height, 24);
    if (image.IsNull()) return {};
    for (int y = 0; y < height; ++y) {
        // Goes by memory row without MemoryRowOf, since every row gets the same colour.
        uint8_t* row = image->GetScanLine(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = GetBValue(ball.colors[0]);
            row[3 * x + 1] = GetGValue(ball.colors[0]);
            row[3 * x + 2] = GetRValue(ball.colors[0]);
        }
    }
    const int cx = int(ball.spotX), cy = int(ball.spotY);
    // Drawn from the largest disc to the smallest, so each lighter one stays visible on top.
    for (int i = 0; i < 3; ++i) FillDisc(*image, cx, cy, ball.discs[i], ball.colors[i + 1]);

    // A picture this small is done in one band: no band workers, which need the filters
    // registered by type.
    CGaussianBlurParams blur;
    // The blur grows with the picture: a width of 100 gives a radius of 25, which melts the hard
    // discs into a gradient.
    blur.radius = int(width * 0.25 + 0.5);
    blur.allowThreads = 0;
    CDIBPtr blurred = CGaussianBlur().Run(image, blur);
    // A filter that yields nothing is passed over: the unblurred or uncut picture is used instead,
    // so null is returned only when no image could be made at all.
    if (!blurred.IsNull()) image = blurred;
    CAntialiasAroundCircleParams round;
    round.color = background;
    round.allowThreads = 0;
    CDIBPtr cut = CAntialiasAroundCircle().Run(image, round);
    return cut.IsNull() ? image : cut;
}
