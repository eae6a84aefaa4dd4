/*
 * Keeps a crop rectangle as fractions of a preview picture and edits it by mouse, under an
 * optional width-to-height ratio and an optional polygon of valid area. Pointer positions pass
 * through FitRect, the preview's place in the client area, before they become fractions or preview
 * pixels. Press fixes the handle and the starting rectangle, DragStep derives the new crop from
 * that start, and Release ends the drag and notifies observers. ConstrainCrop applies ratio and
 * polygon in whole preview pixels. m_crop is the current rectangle, while m_committed outlives
 * ClearCrop so that RestoreCrop can bring it back.
 */
#include "Edit/GeometryCropModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "DevelopProcessor/ValidAreaPolygon.h"
#include "Edit/CropRectModel.h"
#include "Edit/Subject.h"
#include "Win/MulDiv.h"

namespace {

// round(x): x + 0.5 truncated toward zero.
int Round(double x) { return int(x + 0.5); }

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// The handle whose side stays put while `handle` is dragged: the polygon fit keeps it.
int OppositeAnchor(int handle) {
    // Corners pair up as 1 with 4 and 2 with 3, sides as 5 with 8 and 6 with 7. Any other handle
    // gives 0, which ConstrainCrop takes as having no fixed side.
    static constexpr int kOpposite[9] = {0, 4, 3, 2, 1, 8, 7, 6, 5};
    return handle >= 1 && handle <= 8 ? kOpposite[handle] : 0;
}

}  // namespace

void GeometryCropModel::SetPreviewSize(int width, int height) {
    const bool valid = width > 0 && height > 0;
    // Exchanged width and height are taken as a quarter turn, for which the rescaling below would
    // be wrong, so the crop's fractions are left alone.
    const bool turned = width == m_height && height == m_width;
    if (m_width > 0 && m_height > 0 && valid && m_shown && !turned) {
        // The same picture at another size: the part it covers stays where it was.
        const double fx = double(width) / m_width, fy = double(height) / m_height;
        // The crop keeps its pixel size and its distance from the centre: when the width doubles,
        // 0 to 1 becomes 0.25 to 0.75. When the preview shrinks, parts falling outside are clamped
        // to the edge.
        m_crop = {Clamp01((m_crop.left - 0.5) / fx + 0.5), Clamp01((m_crop.top - 0.5) / fy + 0.5),
                  Clamp01((m_crop.right - 0.5) / fx + 0.5), Clamp01((m_crop.bottom - 0.5) / fy + 0.5)};
    }
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
}

void GeometryCropModel::SetValidArea(const POINT* points, int count, const POINT* anchor, int mode) {
    m_mode = mode;
    m_polygon.clear();
    // Negative coordinates are raised to 0. Null points leave the polygon empty.
    for (int i = 0; points && i < count; ++i) m_polygon.push_back({std::max<LONG>(points[i].x, 0), std::max<LONG>(points[i].y, 0)});
    m_anchor = anchor ? *anchor : POINT{0, 0};
}

RECT GeometryCropModel::ToPixels(const NormalizedRect& r) const {
    // Scaling by the size less one makes 1.0 the last pixel rather than one past it: in a width of
    // 101, 0.5 is pixel 50 and 1.0 pixel 100.
    const double w = m_width - 1, h = m_height - 1;
    return {Round(w * r.left), Round(h * r.top), Round(w * r.right), Round(h * r.bottom)};
}

NormalizedRect GeometryCropModel::FromPixels(const RECT& r) const {
    // At least 1, so a preview one pixel wide or high does not divide by zero.
    const double w = std::max(m_width - 1, 1), h = std::max(m_height - 1, 1);
    return {r.left / w, r.top / h, r.right / w, r.bottom / h};
}

RECT GeometryCropModel::GetCropPixels() const { return m_width > 0 && m_height > 0 ? ToPixels(m_crop) : RECT{}; }

double GeometryCropModel::FitScale() const {
    if (m_width <= 0 || m_height <= 0) return 1.0;
    // The smaller ratio lets both sides fit: an 800 x 400 preview in a 400 x 300 client gives 0.5.
    // Anything above 0.99 counts as full size, so the preview is not enlarged.
    const double s = std::min(double(m_clientHeight) / m_height, double(m_clientWidth) / m_width);
    return s > 0.99 ? 1.0 : s;
}

RECT GeometryCropModel::FitRect() const {
    const double s = FitScale();
    const int w = int(m_width * s), h = int(m_height * s);
    // Centred in the client area. The left or top can be slightly negative, because a preview up
    // to about one percent too large is still shown at full size.
    const int left = (m_clientWidth - w) / 2, top = (m_clientHeight - h) / 2;
    return {left, top, left + w, top + h};
}

void GeometryCropModel::ClientToNormalized(int x, int y, double* nx, double* ny) const {
    const RECT fit = FitRect();
    // Divided by the size less one, to match ToPixels: the last fitted pixel gives 1. Points
    // outside the fitted picture are clamped to its edge.
    const double w = fit.right - fit.left - 1, h = fit.bottom - fit.top - 1;
    *nx = w > 0 ? Clamp01((x - fit.left) / w) : 0;
    *ny = h > 0 ? Clamp01((y - fit.top) / h) : 0;
}

POINT GeometryCropModel::ClientToPreview(int x, int y) const {
    const RECT fit = FitRect();
    const int w = fit.right - fit.left, h = fit.bottom - fit.top;
    if (w <= 0 || h <= 0) return {};
    // Not clamped, so points outside the fitted picture give coordinates outside the preview. The
    // 64-bit product prevents overflow before the division.
    return {LONG(int64_t(m_width) * (x - fit.left) / w), LONG(int64_t(m_height) * (y - fit.top) / h)};
}

RECT GeometryCropModel::CropClientRect() const {
    const RECT fit = FitRect();
    if (!m_shown) return fit;
    const int w = fit.right - fit.left, h = fit.bottom - fit.top;
    return {fit.left + Round(w * m_crop.left), fit.top + Round(h * m_crop.top), fit.left + Round(w * m_crop.right),
            fit.top + Round(h * m_crop.bottom)};
}

bool GeometryCropModel::IsValidPoint(int x, int y) const {
    if (HasPolygon()) {
        // The polygon is held in preview pixels, so the client point is converted before the test.
        const POINT p = ClientToPreview(x, y);
        return PointInPolygon(m_polygon.data(), int(m_polygon.size()), m_mode, p.x, p.y);
    }
    const RECT fit = FitRect();
    return x >= fit.left && x < fit.right && y >= fit.top && y < fit.bottom;
}

int GeometryCropModel::HitTest(int flags, int x, int y) const {
    // Bits 4 and 8, Shift and Ctrl in Windows mouse messages, suppress the handles, so a press
    // with either one starts a new rectangle even on top of the old.
    if (!m_shown || (flags & (4 | 8))) return 0;
    return HitTestCropHandle(CropClientRect(), FitRect(), x, y, kZone);
}

bool GeometryCropModel::SetNormalizedCrop(const NormalizedRect& rect) {
    // An equal rectangle counts as no change, and then m_shown is left as it was too.
    if (rect == m_crop) return false;
    m_crop = m_committed = rect;
    m_shown = true;
    return true;
}

void GeometryCropModel::SetCropRatio(double widthPerHeight, bool autoCrop) {
    m_widthPerHeight = widthPerHeight;
    if (m_shown) {
        // The ratio is tried on a copy, so the crop and its committed value change just when the
        // constraint alters something. A ratio of 0 or less means free proportions.
        NormalizedRect copy = m_crop;
        if (ConstrainCrop(&copy, nullptr)) SetNormalizedCrop(copy);
    }
    if (autoCrop) AutoCrop();
}

void GeometryCropModel::AutoCrop() {
    const RECT old = ToPixels(m_crop);
    const POINT centre{(old.left + old.right) / 2, (old.top + old.bottom) / 2};
    NormalizedRect crop;
    RECT largest{};
    // With a polygon, the largest rectangle inside it is taken. Without one, or when that search
    // fails, the default rectangle is constrained about the old crop's centre, and stays as it is
    // if ConstrainCrop changes nothing.
    if (HasPolygon() && m_width > 0 &&
        LargestRectInPolygon(m_polygon.data(), int(m_polygon.size()), m_mode, m_anchor, m_widthPerHeight > 0,
                             m_widthPerHeight, &largest))
        crop = FromPixels(largest);
    else
        ConstrainCrop(&crop, &centre);
    m_crop = m_committed = crop;
    m_shown = true;
}

void GeometryCropModel::ClearCrop() {
    m_crop = {};
    m_shown = false;
}

void GeometryCropModel::RestoreCrop() {
    // Works on a copy, so the committed rectangle keeps its own shape however often it is restored
    // under different ratios. A result equal to the default rectangle counts as no crop.
    NormalizedRect r = m_committed;
    ConstrainCrop(&r, nullptr);
    m_crop = r;
    m_shown = !(r == NormalizedRect{});
}

// Returns true only when the pixel rectangle changed and was written back; on false, *rect is
// untouched. A null centre means the rectangle's own centre.
bool GeometryCropModel::ConstrainCrop(NormalizedRect* rect, const POINT* centre) const {
    if (!rect || m_width < 2 || m_height < 2) return false;
    const bool polygon = HasPolygon();
    const double q = m_widthPerHeight;
    if (!polygon && q <= 0) return false;
    const RECT px = ToPixels(*rect);
    const int w = px.right - px.left, h = px.bottom - px.top;
    if (!polygon && h > 0 && double(w) / h == q) return false;
    const int W1 = m_width - 1, H1 = m_height - 1;
    RECT out = px;
    const POINT* points = m_polygon.data();
    const int count = int(m_polygon.size());
    if (polygon) {
        const POINT c = centre ? *centre : POINT{(px.left + px.right) / 2, (px.top + px.bottom) / 2};
        // During a drag, the fit holds the side or corner opposite the handle; otherwise it works
        // about the centre.
        const int anchor = m_dragging ? OppositeAnchor(m_handle) : kFitAboutCentre;
        if (m_dragging && anchor == 0) return false;
        if (!FitRectInPolygon(points, count, m_mode, &out, c, q > 0, q, anchor)) return false;
    } else if (m_dragging) {
        const int handle = m_handle;
        if (handle == 5 || handle == 8) {
            // The dragged edge sets the height; the width follows about the old centre.
            const int cx = (px.left + px.right) / 2;
            int height = h, width = Round(height * q);
            // Twice the distance to the nearer edge is the widest that still fits about cx. With
            // W1 = 100, cx = 80, ratio 2 and height 30, the width 60 is cut to 40 and the height
            // follows to 20.
            const int room = 2 * std::min(cx, W1 - cx);
            if (width > room) width = room, height = Round(width / q);
            out.left = cx - width / 2, out.right = out.left + width;
            if (handle == 5) out.top = px.bottom - height;
            else out.bottom = px.top + height;
        } else if (handle == 6 || handle == 7) {
            const int cy = (px.top + px.bottom) / 2;
            int width = w, height = Round(width / q);
            const int room = 2 * std::min(cy, H1 - cy);
            if (height > room) height = room, width = Round(height * q);
            out.top = cy - height / 2, out.bottom = out.top + height;
            if (handle == 6) out.left = px.right - width;
            else out.right = px.left + width;
        } else if (handle >= 1 && handle <= 4) {
            const bool movesLeft = handle == 1 || handle == 3, movesTop = handle == 1 || handle == 2;
            // The corner opposite the dragged one stays fixed, and the room is measured from it to
            // the picture's edge on the dragged side.
            const int fixedX = movesLeft ? px.right : px.left, fixedY = movesTop ? px.bottom : px.top;
            const int roomX = movesLeft ? fixedX : W1 - fixedX, roomY = movesTop ? fixedY : H1 - fixedY;
            int width = w, height = h;
            // The side too short for the ratio is lengthened: 100 x 80 at ratio 2 becomes 160 x
            // 80. The two room checks after this shrink it again if it leaves the picture.
            if (h <= 0 || double(w) / h > q) height = Round(w / q);
            else width = Round(h * q);
            if (width > roomX) width = roomX, height = Round(width / q);
            if (height > roomY) height = roomY, width = Round(height * q);
            out.left = movesLeft ? fixedX - width : fixedX, out.right = out.left + width;
            out.top = movesTop ? fixedY - height : fixedY, out.bottom = out.top + height;
        } else {
            // Reached when the whole rectangle is moved; its size does not change, so the ratio
            // needs no new fit.
            return false;
        }
    } else {
        const POINT c = centre ? *centre : POINT{(px.left + px.right) / 2, (px.top + px.bottom) / 2};
        // Keeps the area while changing the shape: 200 x 100 at ratio 0.5 becomes 100 x 200,
        // unless the picture is too small for it.
        int width = std::min(int(std::sqrt(double(w) * h * q)), W1);
        int height = Round(width / q);
        if (height > H1) height = H1, width = std::min(Round(q * H1), W1);
        // Near an edge the rectangle is pushed back inside rather than shrunk. The size was
        // limited to W1 and H1 before, so the clamp's upper bound cannot fall below 0.
        out.left = std::clamp(int(c.x) - width / 2, 0, W1 - width);
        out.top = std::clamp(int(c.y) - height / 2, 0, H1 - height);
        out.right = out.left + width, out.bottom = out.top + height;
    }
    // When no pixel changes, the caller keeps its exact fractions instead of rounded ones.
    if (out == px) return false;
    *rect = FromPixels(out);
    return true;
}

bool GeometryCropModel::Press(int flags, int x, int y) {
    if (!IsValidPoint(x, y)) return false;
    m_dragging = true;
    m_dragStart = m_crop;
    m_press = {x, y};
    m_handle = HitTest(flags, x, y);
    // Away from the handles a new rectangle begins with no size at the pointer and grows by handle
    // 4, its right bottom corner. Running DragStep at once replaces the old crop before the first
    // move.
    if (m_handle == 0) {
        double nx = 0, ny = 0;
        ClientToNormalized(x, y, &nx, &ny);
        m_crop = {0, 0, 0, 0};
        m_dragStart = {nx, ny, nx, ny};
        m_handle = 4;
        DragStep(x, y);
        m_shown = true;
    }
    return true;
}

void GeometryCropModel::DragStep(int x, int y) {
    double nx = 0, ny = 0, px = 0, py = 0;
    ClientToNormalized(x, y, &nx, &ny);
    ClientToNormalized(m_press.x, m_press.y, &px, &py);
    const double dx = nx - px, dy = ny - py;
    // Starts from the rectangle at the press and adds the whole movement since, so rounding and
    // constraints from earlier steps do not build up.
    NormalizedRect c = m_dragStart;
    // Handles 1 to 4 are the corners left top, right top, left bottom and right bottom; 5 to 8 are
    // the top, left, right and bottom sides; 9 moves the whole rectangle.
    switch (m_handle) {
        case 1: c.left += dx, c.top += dy; break;
        case 2: c.right += dx, c.top += dy; break;
        case 3: c.left += dx, c.bottom += dy; break;
        case 4: c.right += dx, c.bottom += dy; break;
        case 5: c.top += dy; break;
        case 6: c.left += dx; break;
        case 7: c.right += dx; break;
        case 8: c.bottom += dy; break;
        case 9:
            if (HasPolygon()) {
                // The rectangle is held in preview pixels, so the pointer's movement is taken in
                // preview pixels too: the crop then follows the pointer at every fitted scale.
                const RECT start = ToPixels(m_dragStart);
                const POINT now = ClientToPreview(x, y), from = ClientToPreview(m_press.x, m_press.y);
                const int ox = now.x - from.x, oy = now.y - from.y;
                RECT moved{};
                // When no allowed place is found, the crop stays where the last step left it.
                if (ConstrainMovedRect(m_polygon.data(), int(m_polygon.size()), m_mode, start.left + ox, start.top + oy,
                                       start.right + ox, start.bottom + oy, &moved)) {
                    m_crop = m_committed = FromPixels(moved);
                    m_shown = true;
                }
                return;
            }
            c = {c.left + dx, c.top + dy, c.right + dx, c.bottom + dy};
            // What sticks out on one side is added to the other, so the size is kept: -0.1 to 0.3
            // becomes 0 to 0.4. The opposite side must be changed before the overshoot is cleared.
            if (c.left < 0) c.right -= c.left, c.left = 0;
            if (c.right > 1) c.left -= c.right - 1, c.right = 1;
            if (c.top < 0) c.bottom -= c.top, c.top = 0;
            if (c.bottom > 1) c.top -= c.bottom - 1, c.bottom = 1;
            break;
        default: return;
    }
    // MirrorIfCrossed works on m_crop and may change m_handle. It has to run before ConstrainCrop,
    // which expects ordered sides and uses the handle to decide what stays fixed.
    m_crop = c;
    MirrorIfCrossed(x, y);
    c = {Clamp01(m_crop.left), Clamp01(m_crop.top), Clamp01(m_crop.right), Clamp01(m_crop.bottom)};
    ConstrainCrop(&c, nullptr);
    m_crop = m_committed = c;
    m_shown = true;
}

void GeometryCropModel::MirrorIfCrossed(int x, int y) {
    // The drag goes on as the opposite handle from where the pointer is now: the start copy takes
    // the exchanged sides, so the moving side keeps following the pointer without a jump.
    if (m_crop.right < m_crop.left) {
        // Dragging the right side from 0.6 to 0.2 with the left at 0.4 gives 0.2 to 0.4. That
        // becomes the new start, and further movement is measured from the present x.
        std::swap(m_crop.left, m_crop.right);
        m_dragStart.left = m_crop.left, m_dragStart.right = m_crop.right;
        m_press.x = x;
        m_handle = MirrorHandleX(m_handle);
    }
    if (m_crop.bottom < m_crop.top) {
        std::swap(m_crop.top, m_crop.bottom);
        m_dragStart.top = m_crop.top, m_dragStart.bottom = m_crop.bottom;
        m_press.y = y;
        m_handle = MirrorHandleY(m_handle);
    }
}

bool GeometryCropModel::Release() {
    // A release without an accepted press is ignored and sends no event.
    if (!m_dragging || m_handle == 0) return false;
    m_dragging = false;
    m_events.Notify(kGeometryCropReleased, &m_crop);
    return true;
}

int GeometryCropModel::WheelValue(int flags, int delta) {
    const int scaled = delta * ((flags & (4 | 8)) ? 10 : 1);
    // 120 is one wheel notch in Windows. A partial notch of 60 truncates to 0, while a full one
    // with Shift or Ctrl gives 10.
    return int16_t(uint16_t(scaled)) / 120;
}

int GeometryCropModel::GridStep() const {
    const RECT fit = FitRect();
    const int shorterFit = std::min(fit.right - fit.left, fit.bottom - fit.top);
    // The spacing is at most a sixth of the fitted picture's shorter side, but not less than 5
    // pixels.
    int spacing = std::min(m_gridSpacing, shorterFit / 6);
    if (spacing <= 4) spacing = 5;
    const RECT crop = CropClientRect();
    const int shorterCrop = std::min(crop.right - crop.left, crop.bottom - crop.top);
    // The grid needs at least three whole steps across the crop's shorter side, otherwise 0 is
    // returned: at spacing 20, 60 pixels give 20 and 59 give 0.
    return shorterCrop / spacing > 2 ? spacing : 0;
}

GeometryOverlayAlphas GeometryCropModel::OverlayAlphas(double o, int shorterSide) const {
    GeometryOverlayAlphas a;
    if (m_shadeLevel != 0) {
        // n is the shade at o = 1, and the shade rises to 255 as o falls to 0. A level of -10
        // gives n = 51.
        const int n = MulDiv(m_shadeLevel, 255, -50);
        a.shade = int((1 - o) * (255 - n) + n);
    }
    a.frame = int(o * 255);
    a.grid = int(o * 50);
    const int guides = int(o * 100);
    // Guides fade in proportion on small crops: at o = 1 a shorter side of 50 gives 50 instead of
    // 100. A negative side gives 0.
    a.guides = shorterSide >= 100 ? guides : std::max(0, guides * shorterSide / 100);
    return a;
}
