// The editor's rectangular crop without a window: the rectangle in image pixels, its hit zones in
// client pixels, the drag with its limits, handle mirroring, fixed ratio and automatic scrolling,
// and the size and ratio commands of the crop dialog. The crop tool (EditUI/CropTool.h) feeds it
// the view's mouse and mapping and paints what it holds; the model never touches the image.
#pragma once

#include "Edit/CanvasGeometry.h"
#include "Win/WinTypes.h"

class CSubject;
struct EditMaskBuffer;

// Rectangle handles shared by the rectangle tools: 1 top-left, 2 top-right, 3 bottom-left,
// 4 bottom-right, 5 top edge, 6 left edge, 7 right edge, 8 bottom edge, 9 inside, 0 none.
inline constexpr int kCropNoHandle = 0;
inline constexpr int kCropMoveHandle = 9;

// The events the crop tool sends its observers.
inline constexpr int kCropRectChanged = 2;  // data: the RECT, image pixels
inline constexpr int kCropDoubleClick = 3;  // data: none

// The first handle (1 to 9) whose zone holds the client point: corners are squares of half-side
// `zone` around the corners, edges bands of ±zone between them, the inside the rectangle shrunk by
// `zone`; nothing outside the rectangle grown by `zone` and clipped to `imageClient`.
int HitTestCropHandle(const RECT& cropClient, const RECT& imageClient, int x, int y, int zone = 10);
// The 8 x 8 square drawn for a handle (1 to 8); empty for others.
RECT CropHandleSquare(const RECT& cropClient, int handle);
// The handle on the other side of the horizontal (x) or vertical axis.
int MirrorHandleX(int handle);
int MirrorHandleY(int handle);
// The rectangle brought to the height ÷ width ratio `heightPerWidth` by moving the sides that
// `handle` drags: too tall shortens the height (rounded), too wide the width (truncated).
RECT ApplyRatioRule(RECT r, int handle, double heightPerWidth);
// How far a client point lies within `margin` pixels of the client's edges, per axis (negative
// toward the left or top); 0 elsewhere.
POINT AutoScrollOvershoot(const RECT& client, int x, int y, int margin = 30);

// What the crop's drag asks of the view it runs in.
class ICropScrollPort {
public:
    virtual ~ICropScrollPort() = default;
    // Scrolls the view's content by (dx, dy) client pixels as far as it can, repaints and updates.
    virtual void ScrollViewBy(int dx, int dy) = 0;
};

class CropRectModel {
public:
    static constexpr int kAutoScrollMargin = 30;

    // `events` hears kCropRectChanged and kCropDoubleClick (the tool itself).
    explicit CropRectModel(CSubject& events) : m_events(events) {}

    const RECT& GetCropRect() const { return m_rect; }
    // Stored, then clamped into the image (right and bottom to its size, left and top to 0).
    void SetCropRect(int left, int top, int right, int bottom, int imageWidth, int imageHeight);
    // The default rectangle: the visible part of the image shrunk by a quarter on each side.
    void SetDefaultRect(const CanvasGeometry& g);
    // Starts from a selection with non-empty bounds: the rectangle takes them, the selection is
    // cleared and the flag set (true). Otherwise nothing changes.
    bool StartFromSelection(EditMaskBuffer* selection);
    void ClearFromSelection() { m_fromSelection = false; }
    bool IsFromSelection() const { return m_fromSelection; }

    // Required height ÷ width while dragging; 0 free.
    void SetAspectRatio(double heightPerWidth) { m_heightPerWidth = heightPerWidth; }
    double GetAspectRatio() const { return m_heightPerWidth; }
    int GetShadeLevel() const { return m_shadeLevel; }
    void SetShadeLevel(int level) { m_shadeLevel = level; }
    // The black shade's alpha: the low byte of level × 255 ÷ −50 (−40 gives 204).
    static int ShadeAlpha(int level);

    // The rectangle grows or shrinks about its centre (right and bottom take half the change);
    // 0, and nothing changes, when the result would leave the image.
    int SetCropSize(int width, int height, int imageWidth, int imageHeight);
    // The ratio shapes the rectangle once (and, with keepRatio, every later drag); answers the
    // rectangle's size afterwards.
    SIZE ApplyAspectRatio(double heightPerWidth, bool fromWholeImage, bool keepRatio, int imageWidth, int imageHeight);

    int GetActiveHandle() const { return m_handle; }
    // The handle under a client point, which becomes the one the next press drags.
    int HoverAt(const CanvasGeometry& g, int x, int y);
    bool IsDragging() const { return m_dragging; }
    const RECT& GetDragLimits() const { return m_limits; }
    // The press: ignored outside the image; on a handle its edges snap to the point, elsewhere a
    // new empty rectangle starts there (kCropRectChanged). True when a drag began.
    bool Press(const CanvasGeometry& g, int x, int y);
    // One drag step; true when the rectangle changed (kCropRectChanged was sent).
    bool Move(const CanvasGeometry& g, int x, int y, ICropScrollPort* port);
    // Ends the drag. A rectangle narrower or lower than one image pixel gives way to the one
    // before the press, and the observers hear of it.
    void Release();
    // The double click: kCropDoubleClick on the inside (true), else nothing.
    bool DoubleClick(const CanvasGeometry& g, int x, int y);

    RECT ImageClientRect(const CanvasGeometry& g) const;
    RECT CropClientRect(const CanvasGeometry& g) const { return g.ImageToWindowRect(m_rect); }

private:
    void ComputeDragLimits(const CanvasGeometry& g, POINT p);
    void ApplyDelta(int dx, int dy);
    void FollowScroll(const CanvasGeometry& g);
    void Changed();

    CSubject& m_events;
    RECT m_rect{300, 300, 600, 600};
    RECT m_limits{};
    int m_handle = kCropNoHandle;
    double m_heightPerWidth = 0;
    int m_shadeLevel = -40;
    POINT m_last{};
    bool m_dragging = false;
    bool m_fromSelection = false;
    RECT m_beforePress{};
    POINT m_scroll{};  // the view's scroll position that m_last and m_limits belong to
};
