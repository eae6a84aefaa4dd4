/*
 * Converts between image pixels and window pixels for a canvas with a zoom of num/den and a scroll
 * position, and works out what to draw. The setters only store their values; the scroll limits and
 * position are brought up to date by Layout, so it has to run after a change of image size, client
 * size or zoom. ScrollBy then moves within those stored limits. The free functions at the end
 * place a frame's handles and size the brush cursor.
 */
#include "Edit/CanvasGeometry.h"

#include "Win/MulDiv.h"

#include <algorithm>

namespace {

// Limits of one axis: equal and negative (centring) when the zoomed image is the smaller.
void AxisLimits(int zoomed, int client, int* minimum, int* maximum) {
    // An image zoomed to 300 in a client of 500 gets both limits at -100. The scroll position is
    // subtracted when drawing, so the image starts at window position 100, and equal limits leave
    // that axis nothing to scroll.
    if (zoomed < client) {
        *minimum = *maximum = -(client - zoomed) / 2;
    } else {
        *minimum = 0;
        *maximum = zoomed - client;
    }
}

LONG Clamp(LONG v, LONG lo, LONG hi) { return std::max(lo, std::min(v, hi)); }

}  // namespace

bool ComputeDrawRects(int imageWidth, int imageHeight, const RECT& client, int scrollX, int scrollY, int num, int den,
                      CanvasDrawRects* out) {
    if (imageWidth <= 0 || imageHeight <= 0 || num <= 0 || den <= 0 || !out) return false;
    // MulDiv rounds to nearest, which can step past a partly visible pixel. At zoom 4/1 with
    // scroll 6, 6/4 rounds to 2, yet image pixel 1 covers zoomed columns 4 to 7 and still shows.
    // The extra pixel on each side brings it back.
    const int e = num >= den ? 1 : 0;
    RECT& s = out->source;
    s.left = std::max(0, MulDiv(client.left + scrollX, den, num) - e);
    s.top = std::max(0, MulDiv(client.top + scrollY, den, num) - e);
    s.right = std::min(imageWidth, MulDiv(client.right + scrollX, den, num) + e);
    s.bottom = std::min(imageHeight, MulDiv(client.bottom + scrollY, den, num) + e);
    if (s.right <= s.left || s.bottom <= s.top) return false;
    RECT& d = out->dest;
    // The destination is computed from the whole source pixels, not from the client area, so it
    // may reach beyond the client: in the example above, source pixel 1 starts at 4 - 6 = -2.
    const int left = MulDiv(s.left, num, den), top = MulDiv(s.top, num, den);
    d.left = left - scrollX;
    d.top = top - scrollY;
    d.right = d.left + (MulDiv(s.right, num, den) - left);
    d.bottom = d.top + (MulDiv(s.bottom, num, den) - top);
    // A narrow source strip can round to nothing when zoomed out: one pixel at 1/4 gives a width
    // of 0, and there is nothing to draw.
    return d.right > d.left && d.bottom > d.top;
}

void CanvasGeometry::SetImageSize(int width, int height) {
    m_imageWidth = std::max(0, width);
    m_imageHeight = std::max(0, height);
}

void CanvasGeometry::SetClientSize(int width, int height) {
    m_clientWidth = std::max(0, width);
    m_clientHeight = std::max(0, height);
}

// Both numbers serve as divisors in the conversions, so values below 1 are refused and the former
// zoom stays.
bool CanvasGeometry::SetZoom(int num, int den) {
    if (num < 1 || den < 1) return false;
    m_num = num;
    m_den = den;
    return true;
}

int CanvasGeometry::ZoomedWidth() const { return std::max(0, MulDiv(m_imageWidth, m_num, m_den)); }
int CanvasGeometry::ZoomedHeight() const { return std::max(0, MulDiv(m_imageHeight, m_num, m_den)); }

// The centre is given in image pixels. Without one the origin is used, which the clamp turns into
// the top left position. The result tells whether the scroll position changed.
bool CanvasGeometry::Layout(const POINT* centre) {
    AxisLimits(ZoomedWidth(), m_clientWidth, &m_minX, &m_maxX);
    AxisLimits(ZoomedHeight(), m_clientHeight, &m_minY, &m_maxY);
    const POINT c = centre ? *centre : POINT{};
    const int x = Clamp(MulDiv(c.x, m_num, m_den) - m_clientWidth / 2, m_minX, m_maxX);
    const int y = Clamp(MulDiv(c.y, m_num, m_den) - m_clientHeight / 2, m_minY, m_maxY);
    const bool moved = x != m_scrollX || y != m_scrollY;
    m_scrollX = x;
    m_scrollY = y;
    return moved;
}

// Gives image pixels, the form Layout takes. To keep the same spot in view across a zoom change,
// ask for it before SetZoom, since it uses the current zoom.
POINT CanvasGeometry::VisibleCentre() const {
    // A centred image (negative scroll) shows whole along that axis: its centre is its middle.
    const int x = std::min(m_clientWidth, ZoomedWidth()) / 2 + std::max(0, m_scrollX);
    const int y = std::min(m_clientHeight, ZoomedHeight()) / 2 + std::max(0, m_scrollY);
    return {MulDiv(x, m_den, m_num), MulDiv(y, m_den, m_num)};
}

// Returns the distance really moved after clamping, which may be less than asked, or zero at a
// limit.
POINT CanvasGeometry::ScrollBy(int dx, int dy) {
    const int x = Clamp(LONG(int64_t(m_scrollX) + dx), m_minX, m_maxX);
    const int y = Clamp(LONG(int64_t(m_scrollY) + dy), m_minY, m_maxY);
    const POINT change{x - m_scrollX, y - m_scrollY};
    m_scrollX = x;
    m_scrollY = y;
    return change;
}

// Targets may lie outside the limits, such as -step when scrolling left from 0; ScrollBy is where
// the limits are applied. A line step is a tenth of the client but at least 1, so a tiny view
// still moves.
int CanvasGeometry::ScrollBarTarget(bool vertical, int action, int thumb) const {
    const int client = vertical ? m_clientHeight : m_clientWidth;
    const int position = vertical ? m_scrollY : m_scrollX;
    const int step = std::max(1, client / 10);
    switch (action) {
    case kScrollLineLeft: return position - step;
    case kScrollLineRight: return position + step;
    case kScrollPageLeft: return position - client;
    case kScrollPageRight: return position + client;
    case kScrollThumbPosition:
    case kScrollThumbTrack: return thumb;
    case kScrollLeft: return 0;
    case kScrollRight: return vertical ? m_maxY : m_maxX;
    default: return position;
    }
}

// Division truncates here, unlike MulDiv, so a window point maps to the image pixel covering it.
// The remainder counts in 1/num of an image pixel: at 3/2, position 5 gives 10, hence pixel 3 and
// remainder 1. Left of a centred image the remainder is negative.
POINT CanvasGeometry::WindowToImage(int x, int y, POINT* remainder) const {
    const int64_t wx = (int64_t(x) + m_scrollX) * m_den, wy = (int64_t(y) + m_scrollY) * m_den;
    if (remainder) *remainder = {LONG(wx % m_num), LONG(wy % m_num)};
    return {LONG(wx / m_num), LONG(wy / m_num)};
}

POINT CanvasGeometry::ImageToWindow(int x, int y) const {
    return {LONG(int64_t(x) * m_num / m_den - m_scrollX), LONG(int64_t(y) * m_num / m_den - m_scrollY)};
}

RECT CanvasGeometry::WindowToImageRect(const RECT& window) const {
    const POINT a = WindowToImage(window.left, window.top), b = WindowToImage(window.right, window.bottom);
    return {a.x, a.y, b.x, b.y};
}

RECT CanvasGeometry::ImageToWindowRect(const RECT& image) const {
    const POINT a = ImageToWindow(image.left, image.top), b = ImageToWindow(image.right, image.bottom);
    return {a.x, a.y, b.x, b.y};
}

RECT CanvasGeometry::VisibleImageRect() const {
    const RECT r = WindowToImageRect({0, 0, m_clientWidth, m_clientHeight});
    // Both corners are held to existing pixels: for a width of 100, right is at most 99, not 100.
    const LONG w = std::max(0, m_imageWidth - 1), h = std::max(0, m_imageHeight - 1);
    return {Clamp(r.left, 0, w), Clamp(r.top, 0, h), Clamp(r.right, 0, w), Clamp(r.bottom, 0, h)};
}

bool CanvasGeometry::IsScrollable() const {
    return ZoomedWidth() > m_clientWidth || ZoomedHeight() > m_clientHeight;
}

// Handles are numbered from 1, row by row, leaving out the middle: 1 to 3 along the top, 4 and 5
// at the sides, 6 to 8 along the bottom. Other numbers give an empty rectangle.
RECT FrameHandleRect(const RECT& frame, int handle) {
    const LONG cx = (frame.left + frame.right) / 2, cy = (frame.top + frame.bottom) / 2;
    static constexpr int kColumn[8] = {0, 1, 2, 0, 2, 0, 1, 2};
    static constexpr int kRow[8] = {0, 0, 0, 1, 1, 2, 2, 2};
    if (handle < 1 || handle > 8) return {};
    const LONG xs[3] = {frame.left, cx, frame.right}, ys[3] = {frame.top, cy, frame.bottom};
    const LONG x = xs[kColumn[handle - 1]], y = ys[kRow[handle - 1]];
    return {x - 4, y - 4, x + 4, y + 4};
}

int HitTestFrameHandle(const RECT& frame, int x, int y) {
    if (frame.right <= frame.left || frame.bottom <= frame.top) return 0;
    // Squares of a small frame overlap; the lowest number wins there.
    for (int handle = 1; handle <= 8; ++handle) {
        const RECT r = FrameHandleRect(frame, handle);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return handle;
    }
    return 0;
}

BrushCursorShape MakeBrushCursorShape(int size, int num, int den) {
    BrushCursorShape shape;
    int d = (num > 0 && den > 0) ? int(int64_t(std::max(size, 0)) * num / den) : 0;
    // The shape's side stays at 20 or more even when the brush is smaller. Size 3 at 1/1 keeps a
    // diameter of 3 in a side of 20, and gets four marks at the edges: (0,10), (19,10), (9,0) and
    // (9,19).
    shape.side = d < 20 ? 20 : d;
    if (d <= 1) d = 2;
    shape.diameter = d;
    if (d <= 10) {
        const int s = shape.side;
        shape.marks = {{0, s / 2}, {s - 1, s / 2}, {s / 2 - 1, 0}, {s / 2 - 1, s - 1}};
    }
    return shape;
}
