// The edit canvas's arithmetic without a window: the zoom as numerator and denominator, the scroll
// position (the window pixel of the zoomed image at the client's top-left) and its limits, the
// mappings between image and window pixels, the rectangles one drawing covers, the layer frame's
// handles, the scroll-bar actions and the brush cursor's shape.
#pragma once

#include "Win/WinTypes.h"

#include <cstdint>
#include <vector>

// Window messages of the canvas, as event ids (WM_APP is 0x8000).
inline constexpr int kCanvasOutlineMovingMessage = 0x8000 + 147;
inline constexpr int kCanvasMoveBeginsMessage = 0x8000 + 148;
inline constexpr int kCanvasMoveEndsMessage = 0x8000 + 149;
inline constexpr int kCanvasNewMaskMessage = 0x8000 + 150;     // 32918
inline constexpr int kCanvasScrolledMessage = 0x8000 + 154;    // 32922, lParam 0 horizontal, 1 vertical
inline constexpr int kCanvasMouseLeftMessage = 0x8000 + 155;   // 32923
inline constexpr int kCanvasNeedSourcePointMessage = 32959;    // WM_APP + 191, from the repair brush
inline constexpr int kCanvasImageSetMessage = 0x8000 + 192;    // 32960, posted to itself

// Scroll-bar actions with their Windows numbers (SB_LINELEFT ... SB_ENDSCROLL).
enum ScrollAction : int {
    kScrollLineLeft = 0,
    kScrollLineRight = 1,
    kScrollPageLeft = 2,
    kScrollPageRight = 3,
    kScrollThumbPosition = 4,
    kScrollThumbTrack = 5,
    kScrollLeft = 6,
    kScrollRight = 7,
    kScrollEnd = 8,
};

// What one drawing of an image covers: the part of the image (source, image pixels) and where it
// lands (dest, window pixels). Below 100 % the source is not extended; at 100 % and above it is
// extended by one pixel each side, clipped to the image, so that partly visible pixels are drawn.
struct CanvasDrawRects {
    RECT source;
    RECT dest;
};
// False (nothing to draw) when the source or the destination has no area.
bool ComputeDrawRects(int imageWidth, int imageHeight, const RECT& client, int scrollX, int scrollY, int num, int den,
                      CanvasDrawRects* out);

class CanvasGeometry {
public:
    void SetImageSize(int width, int height);
    void SetClientSize(int width, int height);
    // Stores the zoom only (no layout); a numerator or denominator below 1 is refused.
    bool SetZoom(int num, int den);

    int Num() const { return m_num; }
    int Den() const { return m_den; }
    double ZoomFactor() const { return double(m_num) / double(m_den); }
    int ImageWidth() const { return m_imageWidth; }
    int ImageHeight() const { return m_imageHeight; }
    int ClientWidth() const { return m_clientWidth; }
    int ClientHeight() const { return m_clientHeight; }
    int ZoomedWidth() const;
    int ZoomedHeight() const;

    POINT Scroll() const { return {m_scrollX, m_scrollY}; }
    POINT ScrollMin() const { return {m_minX, m_minY}; }
    POINT ScrollMax() const { return {m_maxX, m_maxY}; }

    // New limits for the zoomed size and the client, then the scroll position that puts the image
    // point `centre` (null: the origin) at the client's centre, clamped. True when it moved.
    bool Layout(const POINT* centre);
    // The image point at the centre of the visible part of the image.
    POINT VisibleCentre() const;
    // Moves by (dx, dy) clamped to the limits; answers the change made.
    POINT ScrollBy(int dx, int dy);
    // The position a scroll-bar action asks for on one axis (horizontal when `vertical` is false);
    // `thumb` is the reported thumb position. kScrollEnd answers the current position.
    int ScrollBarTarget(bool vertical, int action, int thumb) const;

    // x' = (x + scrollX) × den / num with integer division; `remainder` (optional) gets what the
    // divisions left.
    POINT WindowToImage(int x, int y, POINT* remainder = nullptr) const;
    POINT ImageToWindow(int x, int y) const;
    RECT WindowToImageRect(const RECT& window) const;
    RECT ImageToWindowRect(const RECT& image) const;
    // The image rectangle under the client area, each corner clamped to 0 ... size - 1.
    RECT VisibleImageRect() const;
    bool IsScrollable() const;

private:
    int m_imageWidth = 0, m_imageHeight = 0;
    int m_clientWidth = 0, m_clientHeight = 0;
    int m_num = 1, m_den = 1;
    int m_scrollX = 0, m_scrollY = 0;
    int m_minX = 0, m_minY = 0, m_maxX = 0, m_maxY = 0;
};

// The eight handles of the layer frame (window rectangle, right and bottom exclusive): 1 top-left,
// 2 top centre, 3 top-right, 4 left centre, 5 right centre, 6 bottom-left, 7 bottom centre,
// 8 bottom-right; each an 8 × 8 square centred on its point. Other numbers answer an empty rectangle.
RECT FrameHandleRect(const RECT& frame, int handle);
// The first handle (1 to 8) whose square holds the point; 0 for none or an empty frame.
int HitTestFrameHandle(const RECT& frame, int x, int y);

// The brush cursor's picture: a square of `side` pixels, black, with a white circle outline of
// `diameter` window pixels centred in it and, for small brushes, four white marks at the edges.
struct BrushCursorShape {
    int side = 20;
    int diameter = 2;
    std::vector<POINT> marks;
};
// For a brush of `size` image pixels at zoom num / den (a size below 1 counts as 1).
BrushCursorShape MakeBrushCursorShape(int size, int num, int den);
