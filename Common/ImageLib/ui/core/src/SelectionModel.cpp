/*
 * Stateless geometry for a selection frame: finding and moving its handles, converting it between
 * client, zoomed and file coordinates, and choosing the cursor. Handles are numbered 1 to 8 row by
 * row from the top left, skipping the centre, and 0 means none. A dragged frame in client pixels
 * goes through FrameToZoomed, which adds the scroll and clamps to the picture, and then through
 * ZoomedToFile; SelectionInSpace converts the other way.
 */
#include "ImageViewCore/SelectionModel.h"

#include <algorithm>
#include <utility>

POINT HandleCentre(const RECT& f, int handle) {
    const LONG mx = (f.left + f.right) / 2, my = (f.top + f.bottom) / 2;
    switch (handle) {
    case 1: return POINT{f.left, f.top};
    case 2: return POINT{mx, f.top};
    case 3: return POINT{f.right, f.top};
    case 4: return POINT{f.left, my};
    case 5: return POINT{f.right, my};
    case 6: return POINT{f.left, f.bottom};
    case 7: return POINT{mx, f.bottom};
    case 8: return POINT{f.right, f.bottom};
    default: return POINT{};
    }
}

int HitTestHandle(const RECT& frame, POINT p) {
    for (int handle = 1; handle <= 8; ++handle) {
        const POINT c = HandleCentre(frame, handle);
        // The hit box is 8 pixels wide and half-open, from c - 4 to c + 3. Where boxes overlap on
        // a small frame, the lowest handle number wins.
        if (p.x >= c.x - 4 && p.x < c.x + 4 && p.y >= c.y - 4 && p.y < c.y + 4)
            return handle;
    }
    return 0;
}

// Moves the edges that belong to the handle, keeps the frame normalised and returns the handle to
// go on dragging. With left 10 and right 20, moving handle 5 by -15 puts right at 5; the edges
// swap to 5 and 10 and the drag continues as handle 4.
int MoveHandle(RECT& f, int handle, int dx, int dy) {
    const bool left = handle == 1 || handle == 4 || handle == 6, right = handle == 3 || handle == 5 || handle == 8;
    const bool top = handle >= 1 && handle <= 3, bottom = handle >= 6 && handle <= 8;
    if (left)
        f.left += dx;
    if (right)
        f.right += dx;
    if (top)
        f.top += dy;
    if (bottom)
        f.bottom += dy;
    // Equal edges count as a flip too, so the handle already changes when the frame reaches zero
    // width or height.
    const bool flipX = f.left >= f.right, flipY = f.top >= f.bottom;
    if (flipX)
        std::swap(f.left, f.right);
    if (flipY)
        std::swap(f.top, f.bottom);
    if (!flipX && !flipY)
        return handle;
    // Middle handles swap with their opposite on any flip; corners mirror on the axes that flipped.
    static const int horizontal[9] = {0, 3, 7, 1, 5, 4, 8, 2, 6};
    static const int vertical[9] = {0, 6, 7, 8, 5, 4, 1, 2, 3};
    static const int both[9] = {0, 8, 7, 6, 5, 4, 3, 2, 1};
    return flipX && flipY ? both[handle] : flipX ? horizontal[handle] : vertical[handle];
}

POINT AutoScrollDelta(POINT p, SIZE client) {
    auto step = [](LONG v, LONG side) -> LONG {
        // Scrolling starts within two pixels of a side or beyond it, by a fortieth of that side:
        // 20 pixels for a client of 800, and none for a side under 40.
        const int s = v >= side - 2 ? 1 : v <= 1 ? -1 : 0;
        return side / 40 * s;
    };
    return POINT{step(p.x, client.cx), step(p.y, client.cy)};
}

RECT FrameToZoomed(const RECT& frame, POINT scroll, double zoom, SIZE fileSize) {
    const LONG zw = static_cast<LONG>(fileSize.cx * zoom + 0.5), zh = static_cast<LONG>(fileSize.cy * zoom + 0.5);
    // The corners are sorted first, so a frame dragged up or to the left works like any other. One
    // wholly outside the picture collapses to an empty rectangle in the clamp below.
    const RECT z{std::min(frame.left, frame.right) + scroll.x, std::min(frame.top, frame.bottom) + scroll.y,
                 std::max(frame.left, frame.right) + scroll.x, std::max(frame.top, frame.bottom) + scroll.y};
    return RECT{std::clamp<LONG>(z.left, 0, zw), std::clamp<LONG>(z.top, 0, zh), std::clamp<LONG>(z.right, 0, zw),
                std::clamp<LONG>(z.bottom, 0, zh)};
}

RECT ZoomedToFile(const RECT& z, double zoom) {
    auto file = [zoom](LONG v) { return static_cast<LONG>(v / zoom + 0.5); };
    return RECT{file(z.left), file(z.top), file(z.right), file(z.bottom)};
}

RECT FrameToSelection(const RECT& frame, POINT scroll, double zoom, SIZE fileSize) {
    if (zoom <= 0)
        return RECT{};
    const RECT z = FrameToZoomed(frame, scroll, zoom, fileSize);
    // The minimum is measured in zoomed pixels, so the file rectangle can still come out empty: at
    // zoom 8, 8 to 11 rounds to 1 and 1.
    if (z.right - z.left <= 2 || z.bottom - z.top <= 2)
        return RECT{};
    return ZoomedToFile(z, zoom);
}

namespace {
bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
}  // namespace

RECT SelectionInSpace(const RECT& s, int space, POINT scroll, double zoom) {
    // An empty selection passes through unchanged; shifting it by the scroll would give it
    // meaningless coordinates.
    if (IsEmpty(s) || space == kFileSpace)
        return s;
    auto zoomed = [zoom](LONG v) { return static_cast<LONG>(v * zoom + 0.5); };
    // Only client space subtracts the scroll: file 10 to 20 at zoom 2 with scroll 5 becomes 15 to
    // 35.
    const POINT off = space == kClientSpace ? scroll : POINT{};
    return RECT{zoomed(s.left) - off.x, zoomed(s.top) - off.y, zoomed(s.right) - off.x, zoomed(s.bottom) - off.y};
}

RECT DragRectInSpace(POINT anchor, POINT mouse, int space, POINT scroll, double zoom, SIZE fileSize) {
    if (zoom <= 0)
        return RECT{};
    const RECT z = FrameToZoomed(RECT{anchor.x, anchor.y, mouse.x, mouse.y}, scroll, zoom, fileSize);
    // There is no minimum size here, unlike in FrameToSelection. An empty result stays in zoomed
    // coordinates whatever space was asked for, so callers should test for emptiness before using
    // its position.
    if (IsEmpty(z) || space == kZoomedSpace)
        return z;
    if (space == kFileSpace)
        return ZoomedToFile(z, zoom);
    return RECT{z.left - scroll.x, z.top - scroll.y, z.right - scroll.x, z.bottom - scroll.y};
}

// The order of the tests is the priority: selecting beats zooming, zooming beats panning, and the
// hidden cursor applies only to a picture that cannot scroll.
ViewCursor ChooseViewCursor(const CursorState& s) {
    if (s.selecting || (s.selectionEnabled && (s.shift || s.selectionTool))) {
        // Handles 1 to 8 size corners and sides: the diagonals, the top and bottom, the left and right.
        constexpr ViewCursor sizing[] = {ViewCursor::SizeNWSE, ViewCursor::SizeNS, ViewCursor::SizeNESW,
                                         ViewCursor::SizeWE,   ViewCursor::SizeWE, ViewCursor::SizeNESW,
                                         ViewCursor::SizeNS,   ViewCursor::SizeNWSE};
        return s.handle >= 1 && s.handle <= 8 ? sizing[s.handle - 1] : ViewCursor::Selection;
    }
    if (s.insideSelection || s.zoomTool)
        return ViewCursor::Zoom;
    if (s.scrollable && !s.decoding)
        return s.panning ? ViewCursor::GrabbingHand : ViewCursor::OpenHand;
    // A picture that fits shows no cursor under the option, the hourglass neither.
    if (!s.scrollable && s.hideCursor && !s.ctrlOrButton)
        return ViewCursor::Hidden;
    return s.decoding ? ViewCursor::ArrowBusy : ViewCursor::Arrow;
}
