/*
 * Tracks the crop rectangle through hovering, dragging, scrolling and resizing. The rectangle is
 * kept in image pixels, while the last pointer position and the drag limits are in client
 * coordinates and must be shifted whenever the view scrolls. HoverAt picks the handle that Press
 * then grabs, Move turns pointer steps into image deltas for ApplyDelta, and Release ends the drag
 * or restores the earlier rectangle. A ratio above zero, stored as height per width, shapes both
 * the limits and the result.
 */
#include "Edit/CropRectModel.h"

#include <algorithm>
#include <cmath>

#include "Edit/EditMaskBuffer.h"
#include "Edit/Subject.h"
#include "Win/MulDiv.h"

namespace {

// Right and bottom are exclusive, so an empty or inverted rectangle holds no point. The hit test
// relies on this.
bool Holds(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

RECT Grown(RECT r, int dx, int dy) { return {r.left - dx, r.top - dy, r.right + dx, r.bottom + dy}; }

RECT Intersection(const RECT& a, const RECT& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

RECT Union(const RECT& a, const RECT& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// round(x): x + 0.5 truncated toward zero.
int Round(double x) { return int(x + 0.5); }

// Handles 1 to 4 are the top left, top right, bottom left and bottom right corners; 5 to 8 are the
// top, left, right and bottom edges. A corner answers true on both axes, an edge on one, and the
// inside on neither.
bool MovesLeft(int h) { return h == 1 || h == 3 || h == 6; }
bool MovesRight(int h) { return h == 2 || h == 4 || h == 7; }
bool MovesTop(int h) { return h == 1 || h == 2 || h == 5; }
bool MovesBottom(int h) { return h == 3 || h == 4 || h == 8; }
bool IsCorner(int h) { return h >= 1 && h <= 4; }

}  // namespace

int HitTestCropHandle(const RECT& c, const RECT& imageClient, int x, int y, int zone) {
    // Clipping to the image keeps the part of a handle zone that hangs over the image's border
    // from being hit.
    if (!Holds(Intersection(Grown(c, zone, zone), imageClient), x, y)) return kCropNoHandle;
    const RECT zones[9] = {
        {c.left - zone, c.top - zone, c.left + zone, c.top + zone},
        {c.right - zone, c.top - zone, c.right + zone, c.top + zone},
        {c.left - zone, c.bottom - zone, c.left + zone, c.bottom + zone},
        {c.right - zone, c.bottom - zone, c.right + zone, c.bottom + zone},
        {c.left + zone, c.top - zone, c.right - zone, c.top + zone},
        {c.left - zone, c.top + zone, c.left + zone, c.bottom - zone},
        {c.right - zone, c.top + zone, c.right + zone, c.bottom - zone},
        {c.left + zone, c.bottom - zone, c.right - zone, c.bottom + zone},
        {c.left + zone, c.top + zone, c.right - zone, c.bottom - zone},
    };
    // The order decides overlaps: corners come before edges, and the inside comes last. On a
    // rectangle 10 wide with a zone of 8, the top edge's zone would run from left + 8 to left + 2,
    // so it is never hit and the corners win.
    for (int i = 0; i < 9; ++i)
        if (Holds(zones[i], x, y)) return i + 1;
    return kCropNoHandle;
}

// The squares are 8 pixels wide, centred on the corner or the middle of the edge. A value that is
// not a corner or an edge yields an empty rectangle.
RECT CropHandleSquare(const RECT& c, int handle) {
    POINT p{};
    switch (handle) {
        case 1: p = {c.left, c.top}; break;
        case 2: p = {c.right, c.top}; break;
        case 3: p = {c.left, c.bottom}; break;
        case 4: p = {c.right, c.bottom}; break;
        case 5: p = {(c.left + c.right) / 2, c.top}; break;
        case 6: p = {c.left, (c.top + c.bottom) / 2}; break;
        case 7: p = {c.right, (c.top + c.bottom) / 2}; break;
        case 8: p = {(c.left + c.right) / 2, c.bottom}; break;
        default: return {};
    }
    return {p.x - 4, p.y - 4, p.x + 4, p.y + 4};
}

// Handles without a left or right side come back unchanged.
int MirrorHandleX(int h) {
    switch (h) {
        case 1: return 2;
        case 2: return 1;
        case 3: return 4;
        case 4: return 3;
        case 6: return 7;
        case 7: return 6;
        default: return h;
    }
}

int MirrorHandleY(int h) {
    switch (h) {
        case 1: return 3;
        case 3: return 1;
        case 2: return 4;
        case 4: return 2;
        case 5: return 8;
        case 8: return 5;
        default: return h;
    }
}

// Brings the rectangle to q by shrinking one side, so the result never leaves the area passed in.
// The side opposite the handle stays put. A 200 by 200 area with q 0.5 and handle 4 keeps its top
// and gets a height of 100; with q 2 it keeps its left and gets a width of 100. A width of zero is
// returned as is, since it has no ratio.
RECT ApplyRatioRule(RECT r, int h, double q) {
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (q <= 0 || width <= 0) return r;
    const double e = double(height) / width;
    if (e > q) {
        const int g = int(width * q + 0.5);
        if (h == 3 || h == 4 || h == 6 || h == 8) r.bottom = r.top + g;
        else r.top = r.bottom - g;
    } else if (e < q) {
        const int g = int(height / q);
        if (h == 2 || h == 4 || h == 7 || h == 8) r.right = r.left + g;
        else r.left = r.right - g;
    }
    return r;
}

// The result is signed and zero away from the borders. With a client width of 800 and a margin of
// 20, x 795 gives 15 and x 5 gives -15.
POINT AutoScrollOvershoot(const RECT& c, int x, int y, int margin) {
    POINT o{};
    if (x > c.right - margin) o.x = x - (c.right - margin);
    else if (x < c.left + margin) o.x = x - (c.left + margin);
    if (y > c.bottom - margin) o.y = y - (c.bottom - margin);
    else if (y < c.top + margin) o.y = y - (c.top + margin);
    return o;
}

// Maps 0 to -50 onto an alpha of 0 to 255, so -40 gives 204.
int CropRectModel::ShadeAlpha(int level) { return MulDiv(level, 255, -50) & 0xFF; }

void CropRectModel::SetCropRect(int left, int top, int right, int bottom, int imageWidth, int imageHeight) {
    m_rect = {std::max(left, 0), std::max(top, 0), std::min(right, imageWidth), std::min(bottom, imageHeight)};
}

void CropRectModel::SetDefaultRect(const CanvasGeometry& g) {
    RECT r = ImageClientRect(g);
    // An axis on which the image fills the window takes the window's extent.
    if (g.ZoomedWidth() >= g.ClientWidth()) r.left = 0, r.right = g.ClientWidth();
    if (g.ZoomedHeight() >= g.ClientHeight()) r.top = 0, r.bottom = g.ClientHeight();
    // A quarter comes off each side, leaving the middle half: an extent of 800 loses 200 at both
    // ends and keeps 400.
    const int dx = Round(0.25 * (r.right - r.left)), dy = Round(0.25 * (r.bottom - r.top));
    m_rect = g.WindowToImageRect(Grown(r, -dx, -dy));
}

bool CropRectModel::StartFromSelection(EditMaskBuffer* selection) {
    if (!selection) return false;
    RECT bounds{};
    selection->GetBounds(&bounds);
    // An empty selection is refused before anything changes. Otherwise the bounds are taken over
    // first and the selection is cleared after.
    if (bounds.right <= bounds.left || bounds.bottom <= bounds.top) return false;
    m_rect = bounds;
    selection->Clear();
    m_fromSelection = true;
    return true;
}

int CropRectModel::SetCropSize(int width, int height, int imageWidth, int imageHeight) {
    // One axis: the far side takes half the change, the near side the rest, and a side that
    // would pass the image hands its excess to the other.
    auto split = [](int low, int high, int wanted, int limit, LONG* outLow, LONG* outHigh) {
        // Growing 100..200 to 251 is a change of 151: the high side gets 75 and the low side 76,
        // giving 24..275. With a limit of 260 the excess of 15 moves to the low side, giving
        // 9..260.
        const int change = wanted - (high - low);
        int newHigh = high + change / 2, newLow = low - (change - change / 2);
        if (newHigh > limit) newLow -= newHigh - limit, newHigh = limit;
        if (newLow < 0) newHigh += -newLow, newLow = 0;
        *outLow = newLow, *outHigh = newHigh;
        // Fails when the wanted length exceeds the limit, because the excess then comes back round
        // to the high side.
        return newLow >= 0 && newHigh <= limit;
    };
    RECT r{};
    if (width < 0 || height < 0) return 0;
    if (!split(m_rect.left, m_rect.right, width, imageWidth, &r.left, &r.right) ||
        !split(m_rect.top, m_rect.bottom, height, imageHeight, &r.top, &r.bottom))
        return 0;
    // Stored after both axes have succeeded, so a refused size leaves the rectangle as it was.
    m_rect = r;
    return 1;
}

SIZE CropRectModel::ApplyAspectRatio(double q, bool fromWholeImage, bool keepRatio, int imageWidth, int imageHeight) {
    m_heightPerWidth = q;
    if (fromWholeImage) m_rect = {0, 0, imageWidth, imageHeight};
    if (q > 0) {
        // The longer side is kept as the longer side of the result. From 300 by 200 with q 1.5, c
        // is 450 and c / q is 300, which is less, so the height becomes 300 and the width 200.
        // With q 0.5 the width stays 300 and the height becomes 150.
        const int m = std::max(m_rect.right - m_rect.left, m_rect.bottom - m_rect.top);
        const int c = Round(m * q);
        int width = m, height = int(m * q);
        if (Round(c / q) < c) width = int(m / q), height = m;
        // The longer side may not fit across the image the other way round (a portrait ratio on
        // a landscape picture): the rectangle is then the largest of the ratio that fits.
        if (height > imageHeight && imageHeight > 0) height = imageHeight, width = int(imageHeight / q);
        if (width > imageWidth && imageWidth > 0) width = imageWidth, height = int(imageWidth * q);
        SetCropSize(width, height, imageWidth, imageHeight);
    }
    // Without keepRatio the ratio shapes the rectangle this once and later drags are free.
    if (!keepRatio) m_heightPerWidth = 0;
    return {m_rect.right - m_rect.left, m_rect.bottom - m_rect.top};
}

RECT CropRectModel::ImageClientRect(const CanvasGeometry& g) const {
    return g.ImageToWindowRect({0, 0, g.ImageWidth(), g.ImageHeight()});
}

int CropRectModel::HoverAt(const CanvasGeometry& g, int x, int y) {
    // During a drag the handle belongs to ApplyDelta, which mirrors it when sides cross, so
    // hovering must not replace it.
    if (!m_dragging) m_handle = HitTestCropHandle(CropClientRect(g), ImageClientRect(g), x, y);
    return m_handle;
}

bool CropRectModel::Press(const CanvasGeometry& g, int x, int y) {
    const RECT image = ImageClientRect(g);
    if (!Holds(image, x, y)) return false;
    m_beforePress = m_rect;
    const POINT at = g.WindowToImage(x, y);
    if (m_handle != kCropNoHandle) {
        RECT& r = m_rect;
        // The grabbed sides jump to the pointer, which may have been anywhere within the handle's
        // zone. The move handle matches none of these tests and leaves the rectangle alone.
        if (MovesTop(m_handle)) r.top = at.y;
        if (MovesBottom(m_handle)) r.bottom = at.y;
        if (MovesLeft(m_handle)) r.left = at.x;
        if (MovesRight(m_handle)) r.right = at.x;
        // On a small rectangle the jump can pass the opposite side. The rectangle then collapses
        // to zero size on that axis instead of turning inside out.
        if (r.bottom < r.top) {
            if (MovesTop(m_handle)) r.bottom = r.top;
            else r.top = r.bottom;
        }
        if (r.right < r.left) {
            if (MovesLeft(m_handle)) r.right = r.left;
            else r.left = r.right;
        }
        ComputeDragLimits(g, {x, y});
    } else {
        // A press away from the handles starts a new rectangle from a single point. Handle 1 is
        // just a start, since ApplyDelta mirrors it to suit the direction of the drag.
        m_rect = {at.x, at.y, at.x, at.y};
        m_handle = 1;
        m_limits = image;
        Changed();
    }
    m_dragging = true;
    m_last = {x, y};
    m_scroll = g.Scroll();
    return true;
}

// The limits apply to the pointer, not to the rectangle, and hold client coordinates.
void CropRectModel::ComputeDragLimits(const CanvasGeometry& g, POINT p) {
    const RECT I = ImageClientRect(g);
    const RECT r = CropClientRect(g);
    const int h = m_handle;
    if (h == kCropMoveHandle) {
        // The pointer keeps its distance to the sides. With an image from 0 to 800, a rectangle
        // from 100 to 300 and the pointer at 150, x may run from 50 to 650, where the rectangle
        // touches the image's borders.
        m_limits = {I.left + p.x - r.left, I.top + p.y - r.top, I.right + p.x - r.right, I.bottom + p.y - r.bottom};
        return;
    }
    const double q = m_heightPerWidth;
    if (q <= 0) {
        const int dx = MovesLeft(h) ? p.x - r.left : MovesRight(h) ? p.x - r.right : 0;
        const int dy = MovesTop(h) ? p.y - r.top : MovesBottom(h) ? p.y - r.bottom : 0;
        m_limits = {I.left + dx, I.top + dy, I.right + dx, I.bottom + dy};
        return;
    }
    const LONG L = r.left, T = r.top, R = r.right, B = r.bottom;
    auto rule = [q](int k, RECT area) { return ApplyRatioRule(area, k, q); };
    switch (h) {
        case 1:
        case 4: {
            // Both corners on this diagonal share one area. For an 800 by 600 image at the origin,
            // q 1 and the pointer at 300, 200, the first rule gives a left of 100 and a top of 0,
            // and the second extends that to 700, 600. The pointer lies on the area's diagonal.
            const RECT a = rule(1, {I.left, I.top, p.x, p.y});
            m_limits = rule(4, {a.left, a.top, I.right, I.bottom});
            break;
        }
        case 2:
        case 3: {
            const RECT a = rule(2, {R, I.top, I.right, T});
            m_limits = rule(3, {I.left, a.top, a.right, I.bottom});
            break;
        }
        // An edge may be dragged past the opposite one, so the ratio's areas on both sides of the
        // fixed edge are joined. They start at the left or top side because ApplyDelta grows the
        // other axis from there.
        case 5: m_limits = Union(rule(2, {L, I.top, I.right, B}), rule(4, {L, B, I.right, I.bottom})); break;
        case 6: m_limits = Union(rule(3, {I.left, T, R, I.bottom}), rule(4, {R, T, I.right, I.bottom})); break;
        case 7: m_limits = Union(rule(4, {L, T, I.right, I.bottom}), rule(3, {I.left, T, L, I.bottom})); break;
        case 8: m_limits = Union(rule(4, {L, T, I.right, I.bottom}), rule(2, {L, I.top, I.right, T})); break;
        default: m_limits = I; break;
    }
}

bool CropRectModel::Move(const CanvasGeometry& g, int x, int y, ICropScrollPort* port) {
    if (!m_dragging) return false;
    // Whatever scrolled the view since the last step (the scroll bars, the wheel) moved the
    // content under the client points the drag keeps.
    FollowScroll(g);
    // std::clamp needs its low bound not to exceed the high one, and the inner max ensures that
    // when the limits are inverted.
    x = std::clamp<int>(x, m_limits.left, std::max(m_limits.left, m_limits.right));
    y = std::clamp<int>(y, m_limits.top, std::max(m_limits.top, m_limits.bottom));

    const POINT overshoot = AutoScrollOvershoot({0, 0, g.ClientWidth(), g.ClientHeight()}, x, y, kAutoScrollMargin);
    if (port && (overshoot.x || overshoot.y)) {
        // Only what the view really scrolled moves the points back; at the end of the range the
        // point stays held at the drag limit.
        const POINT before = g.Scroll();
        // The geometry must be the live one that the port scrolls, because its offset is read
        // before and after the call.
        port->ScrollViewBy(overshoot.x, overshoot.y);
        x -= g.Scroll().x - before.x;
        y -= g.Scroll().y - before.y;
        FollowScroll(g);
    }

    // Both points are converted before subtracting, so at a steady scroll position the steps add
    // up to the full distance and rounding does not build up.
    const POINT now = g.WindowToImage(x, y), last = g.WindowToImage(m_last.x, m_last.y);
    int dx = now.x - last.x, dy = now.y - last.y;
    if (m_handle == 5 || m_handle == 8) dx = 0;
    if (m_handle == 6 || m_handle == 7) dy = 0;
    const RECT old = m_rect;
    ApplyDelta(dx, dy);
    m_last = {x, y};
    if (m_rect == old) return false;
    Changed();
    return true;
}

// Content moves against the scroll: when the offset goes from 100 to 130, a last point at 400
// becomes 370. Storing the new offset makes a repeated call harmless.
void CropRectModel::FollowScroll(const CanvasGeometry& g) {
    const int sx = g.Scroll().x - m_scroll.x, sy = g.Scroll().y - m_scroll.y;
    m_scroll = g.Scroll();
    m_last.x -= sx, m_last.y -= sy;
    m_limits = {m_limits.left - sx, m_limits.top - sy, m_limits.right - sx, m_limits.bottom - sy};
}

void CropRectModel::ApplyDelta(int dx, int dy) {
    RECT& r = m_rect;
    const int h = m_handle;
    const double q = m_heightPerWidth;
    if (h == kCropMoveHandle) {
        r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
        return;
    }
    if (IsCorner(h)) {
        // The dragged corner moves; passing the opposite corner on an axis mirrors the handle there.
        const POINT fixed{MovesLeft(h) ? r.right : r.left, MovesTop(h) ? r.bottom : r.top};
        const POINT moved{(MovesLeft(h) ? r.left : r.right) + dx, (MovesTop(h) ? r.top : r.bottom) + dy};
        int handle = h;
        // With handle 4 on 100..200, a dx of -150 puts the moving side at 50, past the fixed one
        // at 100. The handle becomes 3 and the rectangle spans 50..100.
        if (MovesLeft(h) ? moved.x > fixed.x : moved.x < fixed.x) handle = MirrorHandleX(handle);
        if (MovesTop(h) ? moved.y > fixed.y : moved.y < fixed.y) handle = MirrorHandleY(handle);
        m_handle = handle;
        r = {std::min(fixed.x, moved.x), std::min(fixed.y, moved.y), std::max(fixed.x, moved.x),
             std::max(fixed.y, moved.y)};
        // The mirrored handle is passed, not the original, so that the fixed corner stays in place
        // while the ratio trims the rectangle.
        if (q > 0) r = ApplyRatioRule(r, handle, q);
        return;
    }
    // An edge moves on its axis and swaps with the opposite edge when it passes it.
    if (h == 5 || h == 8) {
        int moving = (h == 5 ? r.top : r.bottom) + dy, other = h == 5 ? r.bottom : r.top;
        if (h == 5 ? moving > other : moving < other) m_handle = MirrorHandleY(h);
        r.top = std::min(moving, other), r.bottom = std::max(moving, other);
        // The width follows the height and the left side stays: a height of 90 with q 1.5 gives a
        // width of 60.
        if (q > 0) r.right = r.left + Round((r.bottom - r.top) / q);
    } else if (h == 6 || h == 7) {
        int moving = (h == 6 ? r.left : r.right) + dx, other = h == 6 ? r.right : r.left;
        if (h == 6 ? moving > other : moving < other) m_handle = MirrorHandleX(h);
        r.left = std::min(moving, other), r.right = std::max(moving, other);
        if (q > 0) r.bottom = r.top + Round(q * (r.right - r.left));
    }
}

void CropRectModel::Release() {
    if (!m_dragging) return;
    m_dragging = false;
    // A press and release without a real drag leaves less than one pixel, so the rectangle from
    // before the press returns. Listeners are told because they may already have been given the
    // empty one.
    if (m_rect.right - m_rect.left < 1 || m_rect.bottom - m_rect.top < 1) {
        m_rect = m_beforePress;
        Changed();
    }
}

bool CropRectModel::DoubleClick(const CanvasGeometry& g, int x, int y) {
    // Tests the point afresh, since m_handle may still hold what the last press or drag left
    // there.
    if (HitTestCropHandle(CropClientRect(g), ImageClientRect(g), x, y) != kCropMoveHandle) return false;
    m_events.Notify(kCropDoubleClick, nullptr);
    return true;
}

// Called for pointer-driven changes. The methods that set the rectangle, its size or its ratio
// directly do not notify, so their callers must update whatever depends on it.
void CropRectModel::Changed() { m_events.Notify(kCropRectChanged, &m_rect); }
