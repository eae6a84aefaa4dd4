// Turns the edit canvas's mouse and key input into selecting, moving and resizing layers. The
// canvas hands it window points while tool input is on; it maps them to image pixels itself.
#pragma once

#include "Foundation/BitmapTypes.h"

class CLayer;
class CLayerManager;
class ILayerCanvas;

// Who else hears of the canvas's input while layers are shown (window coordinates). None of the
// edit mode's own parts installs one; a tool may.
class LayerInputListener {
public:
    virtual ~LayerInputListener() = default;
    virtual void OnLButtonDown(int flags, int x, int y) = 0;
    virtual void OnLButtonUp(int flags, int x, int y) = 0;
    virtual void OnMouseMove(int flags, int x, int y) = 0;
    virtual void OnDoubleClick(int flags, int x, int y) = 0;
    virtual void OnLayerSelected(CLayer* layer, BOOL selected) = 0;
    virtual void OnKeyDown(int key, int repeat, int flags) = 0;
};

// The handle (numbered as on the frame: 1 top-left, 2 top, 3 top-right, 4 left, 5 right,
// 6 bottom-left, 7 bottom, 8 bottom-right) that is being dragged once the rectangle (l, t, r, b)
// has turned inside out: across (l >= r), down (t >= b) or both. Unchanged for a proper rectangle.
int FlipHandle(int handle, int l, int t, int r, int b);

// How far each edge moves (ResizeBy's arguments) when `handle` is dragged by (dx, dy); all zero
// for a number that is no handle.
struct LayerEdgeDeltas {
    int left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const LayerEdgeDeltas&, const LayerEdgeDeltas&) = default;
};
LayerEdgeDeltas ResizeStepForHandle(int handle, int dx, int dy);

class CLayerController {
public:
    CLayerController() = default;
    CLayerController(const CLayerController&) = delete;
    CLayerController& operator=(const CLayerController&) = delete;
    virtual ~CLayerController() = default;

    void SetView(ILayerCanvas* view) { m_view = view; }
    void SetManager(CLayerManager* manager) { m_manager = manager; }
    void SetListener(LayerInputListener* listener) { m_listener = listener; }
    ILayerCanvas* GetView() const { return m_view; }
    CLayer* GetCurrentLayer() const { return m_current; }
    int GetDraggedHandle() const { return m_handle; }
    BOOL IsDragging() const { return m_dragging; }
    BOOL IsResizing() const { return m_resizing; }

    // Makes the layer current; a selectable one becomes the only selected layer.
    void SelectLayer(CLayer* layer);

    // The canvas's input, in window coordinates (flags: 1 left, 2 right, 4 Shift, 8 Ctrl).
    virtual void OnLButtonDown(int flags, int x, int y);
    virtual void OnMouseMove(int flags, int x, int y);
    virtual void OnLButtonUp(int flags, int x, int y);
    virtual void OnDoubleClick(int flags, int x, int y);
    virtual void OnKeyDown(int key, int repeat, int flags);

    // Starts resizing the current layer by `handle` from the image point (x, y).
    void BeginResize(int handle, int x, int y);
    // Gives up a move or resize under way: the layer goes back where the gesture began and its
    // handler hears OnCancelDrag instead of an end. Escape and a lost mouse capture do this.
    // False when no gesture was under way.
    BOOL CancelDrag();
    // Swaps the dragged handle when the rectangle (l, t, r, b) turned inside out.
    void FlipHandle(int l, int t, int r, int b);
    // The listener hears of it; the frame moves to the layer (handles when it is resizable).
    void OnLayerSelected(CLayer* layer, BOOL selected);
    // The frame follows the current layer, or goes when there is none.
    void UpdateFrame();
    void OnLayerRemoved(CLayer* layer);

private:
    // The move or resize step of a drag to the window point (x, y); nothing without a drag.
    void DragTo(int x, int y);
    ILayerCanvas* m_view = nullptr;
    CLayerManager* m_manager = nullptr;
    POINT m_last{};
    RECT m_gestureStart{};  // the current layer's rectangle when the move or resize began
    BOOL m_givenUp = FALSE;  // the gesture was given up before its release
    BOOL m_dragging = FALSE;
    BOOL m_resizing = FALSE;
    CLayer* m_current = nullptr;
    int m_handle = 1;
    LayerInputListener* m_listener = nullptr;
    BOOL m_captured = FALSE;
};
