// What the layer model needs of the window that shows it: the edit canvas (EditUI's CLayerView)
// answers it, and tests answer it without a window. Coordinates as everywhere on the canvas: window
// points are client pixels, image points pixels of the composite, rectangles exclude right and
// bottom.
#pragma once

#include "Foundation/BitmapTypes.h"
#include "ImageLib/DIB.h"

class CLayerManager;
class CLayerController;

class ILayerCanvas {
public:
    virtual ~ILayerCanvas() = default;

    // The image shown (empty: nothing), and whether the canvas repaints for it.
    virtual void SetImage(CDIBPtr image, BOOL redraw = TRUE) = 0;
    virtual const CDIBPtr& GetImage() const = 0;
    virtual POINT* WindowToImage(POINT* out, int x, int y, POINT* remainder = nullptr) const = 0;
    // The frame handle (1 to 8) under a window point, 0 for none.
    virtual int HitTestHandle(int x, int y) const = 0;
    // The current layer's frame in image pixels (null: none) and whether its handles show.
    virtual void SetFrameRect(const RECT* image, BOOL handles) = 0;
    virtual void InvalidateFrame(BOOL erase = FALSE) = 0;
    virtual void InvalidateImageRect(const RECT* image, BOOL erase = FALSE) = 0;
    // The same, grown by 8 window pixels each side (the frame's handles stand out that far).
    virtual void InvalidateImageRectInflated(const RECT* image, BOOL erase = FALSE) = 0;
    virtual void SetLayerManager(CLayerManager* manager) = 0;
    virtual void SetLayerController(CLayerController* controller) = 0;

    // The whole client area, without erasing; and a repaint of what is invalid, at once.
    virtual void InvalidateCanvas() = 0;
    virtual void UpdateCanvas() = 0;
    // The mouse held by the canvas during a drag, and let go.
    virtual void CaptureCanvasMouse() = 0;
    virtual void ReleaseCanvasMouse() = 0;
    // The system's selection colour (0x00BBGGRR) that highlighted layers are tinted with.
    virtual COLORREF GetHighlightColour() const = 0;
};
