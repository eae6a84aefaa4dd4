/*
 * Holds a freely turned crop rectangle as four corners in picture pixels, vertical axis down, and
 * changes it by events given in fractions with the axis up. Apply converts an event and moves one
 * corner, one side or the whole rectangle; WriteQuad converts the result back into eight
 * normalized points. GetUpright describes the same corners as centre, size and lean, from which
 * CutFreeAngleCrop turns the picture and cuts a level rectangle. Neighbouring indices are
 * neighbouring corners, and the dragging code relies on that order. Events are refused until
 * SetImageSize has given a positive size.
 */
#include "Edit/FreeAngleCropModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Develop/FreeAngleRotate.h"
#include "Edit/CropPageModel.h"
#include "Edit/RotateFlipModel.h"

namespace {

FreeAnglePoint Minus(FreeAnglePoint a, FreeAnglePoint b) { return {a.x - b.x, a.y - b.y}; }
FreeAnglePoint Plus(FreeAnglePoint a, FreeAnglePoint b) { return {a.x + b.x, a.y + b.y}; }
FreeAnglePoint Times(FreeAnglePoint a, double f) { return {a.x * f, a.y * f}; }
double Dot(FreeAnglePoint a, FreeAnglePoint b) { return a.x * b.x + a.y * b.y; }
double Length(FreeAnglePoint a) { return std::hypot(a.x, a.y); }

}  // namespace

void FreeAngleCropModel::SetImageSize(int width, int height) {
    width = std::max(width, 0), height = std::max(height, 0);
    // Corners follow the picture's scale, so x = 50 in a width of 200 becomes 25 in a width of
    // 100. Without an old size there is nothing to divide by, and they stay as they are.
    if (m_width > 0 && m_height > 0)
        for (FreeAnglePoint& c : m_corners)
            c = {c.x * width / m_width, c.y * height / m_height};
    m_width = width;
    m_height = height;
}

void FreeAngleCropModel::SetRect(double left, double top, double right, double bottom) {
    m_corners = {FreeAnglePoint{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

FreeAnglePoint FreeAngleCropModel::ToPixels(FreeAnglePoint p) const { return {p.x * m_width, (1 - p.y) * m_height}; }

bool FreeAngleCropModel::Apply(int event, const void* data) {
    // Null data is refused for every event, so a release notification, which carries none, ends
    // here with false.
    if (!data || m_width <= 0 || m_height <= 0)
        return false;
    switch (event) {
        case kFreeAngleFirstClick: {
            // The click is where the new rectangle grows from: corner 4 follows the drag.
            const auto* at = static_cast<const double*>(data);
            const FreeAnglePoint p = ToPixels({at[0], at[1]});
            m_corners = {p, p, p, p};
            return true;
        }
        case kFreeAnglePointDrag: {
            const auto& drag = *static_cast<const FreeAnglePointDrag*>(data);
            if (drag.index < 0 || drag.index > 7)
                return false;
            const FreeAnglePoint to = ToPixels({drag.x, drag.y});
            // Odd indices are side midpoints and even ones are corners at half the index: index 4
            // drags corner 2, index 7 the side between corners 3 and 0.
            if (drag.index % 2)
                DragSide(drag.index, to);
            else
                DragCorner(drag.index / 2, to);
            return true;
        }
        case kFreeAngleMove: {
            const auto* change = static_cast<const double*>(data);
            // The vertical change is negated because pixel rows count downward: 0.1 upward in a
            // height of 400 is -40 pixels.
            const FreeAnglePoint by{change[0] * m_width, -change[1] * m_height};
            for (FreeAnglePoint& c : m_corners)
                c = Plus(c, by);
            return true;
        }
        case kFreeAngleRotate: {
            // The tool measures with the vertical axis up, so a positive change turns the
            // rectangle anticlockwise on the screen.
            const double a = *static_cast<const double*>(data), cs = std::cos(a), sn = std::sin(a);
            // Taken once before the loop, since corners already turned would otherwise shift the
            // centre for the rest.
            const FreeAnglePoint centre = GetUpright().centre;
            for (FreeAnglePoint& c : m_corners) {
                const FreeAnglePoint d = Minus(c, centre);
                // With a quarter turn, the offset (10, 0) becomes (0, -10): the point on the right
                // goes to the top.
                c = {centre.x + d.x * cs + d.y * sn, centre.y - d.x * sn + d.y * cs};
            }
            return true;
        }
        default: return false;
    }
}

void FreeAngleCropModel::DragCorner(int corner, FreeAnglePoint to) {
    // The opposite corner stays; the sides keep their direction (the first side's, level when the
    // rectangle has no size yet), and the two other corners follow.
    const int opposite = (corner + 2) % 4, next = (opposite + 1) % 4, previous = (opposite + 3) % 4;
    const FreeAnglePoint anchor = m_corners[size_t(opposite)];
    FreeAnglePoint along = Minus(m_corners[1], m_corners[0]);
    // Side 3 to 2 runs the same way as side 0 to 1, so it can give the direction when the first
    // side has no length.
    if (Length(along) < 1e-9)
        along = Minus(m_corners[2], m_corners[3]);
    const double length = Length(along);
    const FreeAnglePoint u = length < 1e-9 ? FreeAnglePoint{1, 0} : Times(along, 1 / length);
    const FreeAnglePoint v{-u.y, u.x};
    const FreeAnglePoint d = Minus(to, anchor);
    // Splits the diagonal from the anchor into its parts along the two side directions; each part
    // leads to one of the two other corners, which keeps the angles right.
    const FreeAnglePoint du = Times(u, Dot(d, u)), dv = Times(v, Dot(d, v));
    // Corners 0 → 1 run along u, so from any corner its neighbour one step on (for corners 0 and
    // 2) or back (for 1 and 3) lies along u.
    const bool nextAlongU = opposite % 2 == 0;
    m_corners[size_t(corner)] = to;
    // With corner 0 as the anchor at (0, 0) and level sides, dragging corner 2 to (30, 20) puts
    // corner 1 at (30, 0) and corner 3 at (0, 20).
    m_corners[size_t(next)] = Plus(anchor, nextAlongU ? du : dv);
    m_corners[size_t(previous)] = Plus(anchor, nextAlongU ? dv : du);
}

void FreeAngleCropModel::DragSide(int midpoint, FreeAnglePoint to) {
    // The side between the midpoint's corners moves along its normal through the pointer; the
    // opposite side stays.
    const size_t a = size_t(midpoint - 1) / 2, b = size_t((midpoint + 1) % 8) / 2;
    const FreeAnglePoint side = Minus(m_corners[b], m_corners[a]);
    const double length = Length(side);
    // A side without length has no normal, so the drag changes nothing and no division by zero
    // occurs.
    if (length < 1e-9)
        return;
    const FreeAnglePoint normal{-side.y / length, side.x / length};
    const FreeAnglePoint middle = Times(Plus(m_corners[a], m_corners[b]), 0.5);
    // Pointer movement along the side drops out. For a side from (0, 0) to (10, 0) and the pointer
    // at (7, -4), the shift is (0, -4).
    const FreeAnglePoint by = Times(normal, Dot(Minus(to, middle), normal));
    m_corners[a] = Plus(m_corners[a], by);
    m_corners[b] = Plus(m_corners[b], by);
}

void FreeAngleCropModel::WriteQuad(FreeAngleQuad& quad) const {
    // The inverse of ToPixels; without a picture size it yields default points instead of dividing
    // by zero.
    const auto normalized = [this](FreeAnglePoint p) -> FreeAnglePoint {
        if (m_width <= 0 || m_height <= 0)
            return {};
        return {p.x / m_width, 1 - p.y / m_height};
    };
    for (size_t i = 0; i < 4; ++i) {
        quad.points[2 * i] = normalized(m_corners[i]);
        // The odd slots take the middle between a corner and the next one, corner 3 pairing with
        // corner 0.
        quad.points[2 * i + 1] = normalized(Times(Plus(m_corners[i], m_corners[(i + 1) % 4]), 0.5));
    }
}

FreeAngleCropModel::Upright FreeAngleCropModel::GetUpright() const {
    Upright r;
    for (const FreeAnglePoint& c : m_corners)
        r.centre = Plus(r.centre, Times(c, 0.25));
    // Of the four side directions the one pointing most to the right is the top side's, so the
    // cut never stands the picture on its side.
    const FreeAnglePoint sides[2] = {Minus(m_corners[1], m_corners[0]), Minus(m_corners[3], m_corners[0])};
    FreeAnglePoint u{1, 0};
    double best = -1;
    // Two adjacent sides, each tried both ways, cover the four directions. For a rectangle the
    // winner leans at most 45 degrees from level. If both sides lack length, the level default
    // stays.
    for (const FreeAnglePoint& s : sides) {
        const double length = Length(s);
        if (length < 1e-9)
            continue;
        for (const double sign : {1.0, -1.0}) {
            const FreeAnglePoint d = Times(s, sign / length);
            if (d.x > best)
                best = d.x, u = d;
        }
    }
    const FreeAnglePoint v{-u.y, u.x};
    // In a rectangle one of the two sides lies along u and the other adds nothing, so the sum is
    // right whichever side was chosen. Sides (0, 10) and (-20, 0) give width 20, height 10 and
    // angle 0.
    r.width = std::fabs(Dot(sides[0], u)) + std::fabs(Dot(sides[1], u));
    r.height = std::fabs(Dot(sides[0], v)) + std::fabs(Dot(sides[1], v));
    r.angle = std::atan2(u.y, u.x) * 180 / std::numbers::pi;
    return r;
}

// Returns false for a null source, for a rectangle whose rounded width or height is below 1, and
// when turning fails.
bool CutFreeAngleCrop(const CDIBPtr& source, const FreeAngleCropModel& crop, CDIBPtr& result) {
    if (source.IsNull())
        return false;
    const FreeAngleCropModel::Upright r = crop.GetUpright();
    const int width = int(std::lround(r.width)), height = int(std::lround(r.height));
    if (width < 1 || height < 1)
        return false;
    // Turning anticlockwise by the lean stands the rectangle upright.
    const double turn = std::fmod(360.0 - r.angle, 360.0);
    CDIBPtr turned = source;
    POINT centre{LONG(std::lround(r.centre.x)), LONG(std::lround(r.centre.y))};
    // A level rectangle is cut straight from the source without resampling. Otherwise the turn is
    // the lean's negative brought into 0 to 360: a lean of 10 gives 350, one of -10 gives 10.
    if (std::fabs(r.angle) > 1e-9) {
        CFreeAngleRotate filter;
        RotateRenderInput input;
        input.fill = 0;
        input.interpolation = 1;
        turned = RotateFreely(filter, source, turn, input);
        if (turned.IsNull())
            return false;
        // The centre was measured in the unturned picture, so it has to go through the same turn
        // before the cut is placed around it.
        RotatePoints(source->GetWidth(), source->GetHeight(), -turn, &centre, 1);
    }
    // The right and bottom edges are built from the left and top ones, which keeps odd sizes
    // exact: centre 10 and width 5 give 8 to 13.
    const RECT cut{centre.x - width / 2, centre.y - height / 2, centre.x - width / 2 + width,
                   centre.y - height / 2 + height};
    return CutCrop(turned, cut, kCropPixels, 0, result);
}
