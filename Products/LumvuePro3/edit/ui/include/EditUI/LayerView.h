// The edit canvas: one image at a rational zoom (the 35 levels of Edit/ZoomLevels.h), centred when
// it is smaller than the window and scrollable when larger, with an optional caption, the active
// layer's frame with eight handles, a circular brush cursor, display gamma and the owner's display
// transform. Base of the edit mode's views. It keeps no copy of the pixels: it draws from the image
// it is given, through one row buffer and a frame of the client's size made at each resize.
#pragma once

#include "Edit/CanvasGeometry.h"
#include "Edit/LayerCanvas.h"
#include "Edit/ZoomLevels.h"
#include "Edit/ZoomOutRenderer.h"
#include "Foundation/BitmapTypes.h"
#include "ImageLib/DIB.h"
#include "ImageLib/DisplayTransform.h"
#include "ImageLib/GammaTable.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/timer.h>
#include <wx/weakref.h>
#include <wx/window.h>

typedef struct _cairo_surface cairo_surface_t;

struct CanvasPixels;
struct EditMaskBuffer;

// The canvas's window messages (Edit/CanvasGeometry.h: kCanvas...Message) as events: the id is the
// message number, GetInt the wParam, GetExtraLong the lParam.
wxDECLARE_EVENT(EVT_CANVAS_MESSAGE, wxCommandEvent);

// The new selection mask of kCanvasNewMaskMessage (GetExtraLong: the tool, 3 or 8, or 4 for the
// lasso). The event owns the mask until a receiver takes it, so a mask that nobody takes (the
// target went away with the event still queued, or no handler took it) is freed with the event.
class CanvasMaskEvent : public wxCommandEvent {
public:
    CanvasMaskEvent(std::unique_ptr<EditMaskBuffer> mask, int tool);
    CanvasMaskEvent(const CanvasMaskEvent& other);
    ~CanvasMaskEvent() override;
    wxEvent* Clone() const override { return new CanvasMaskEvent(*this); }
    // The mask, now the caller's; null once taken.
    std::unique_ptr<EditMaskBuffer> TakeMask();
    // The same for an event that a handler of EVT_CANVAS_MESSAGE got as a command event: null
    // for any other event.
    static std::unique_ptr<EditMaskBuffer> TakeMask(wxCommandEvent& event);

private:
    std::unique_ptr<EditMaskBuffer> m_mask;
};

// The settings record the owners read and write whole, in this order.
struct CanvasSettings {
    int display8Bit = 1;       // a change redraws on an 8-bit screen
    int display16Bit = 1;      // a change redraws on a 16-bit screen
    double gamma = 1.0;        // display gamma
    int selectionTool = 1;     // 1 none (left drag pans), 3 rectangle, 4 lasso, 5 move selection, 6 move mask, 8 ellipse
    int leaveMode = 0;         // 4: leaving the window posts kCanvasMouseLeftMessage
    int option1 = 1;           // stored only
    int option2 = 0;           // stored only
    int showOutline = 0;       // draw the selection outline; on starts the outline timer
    int rubberBand = 0;        // a rectangle or ellipse drag shows its rubber band
    int moveInsideSelection = 0;
    int brushCursor = 0;       // show the circular brush cursor
    int option3 = 1;           // stored only
    int ownCursor = 0;         // the subclass sets the cursor
};

// The layer model reaches it as its ILayerCanvas: the operations of that name below answer it, and
// the layer controller (Edit/LayerController.h) gets the mouse and the keys while tool input is on.
class CLayerView : public wxWindow, public ILayerCanvas {
public:
    static constexpr int kOutlineTimerId = 2;
    static constexpr int kOutlineTimerMs = 100;
    static constexpr int kAutoScrollTimerId = 3;
    static constexpr int kAutoScrollTimerMs = 30;
    // An unset gesture coordinate.
    static constexpr int kUnsetPoint = 0x7fff;

    CLayerView();
    CLayerView(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, const wxString& name = "CLayerView");
    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, const wxString& name = "CLayerView");
    ~CLayerView() override;

    // The image shown; posts kCanvasImageSetMessage to itself, which re-centres.
    void SetImage(CDIBPtr image, BOOL redraw = TRUE) override;
    CDIBPtr* GetImageCopy(CDIBPtr* out) const;
    const CDIBPtr& GetImage() const override { return m_image; }

    // The scroll bars shown (as the picture's size asks) or hidden; the view scrolls either way.
    void ShowScrollBars(bool show);
    bool AreScrollBarsShown() const { return m_scrollBars; }
    // Keeps the image point at the visible centre where it is; nothing when unchanged.
    void SetZoom(int num, int den, BOOL updateBrush = FALSE);
    void GetZoom(int* num, int* den) const;
    double GetZoomFactor() const { return m_geometry.ZoomFactor(); }
    // The owners' zoom commands: one level in or out, 1/1, the largest level that shows the whole
    // image (not above 1/1).
    void ZoomIn();
    void ZoomOut();
    void ZoomActualSize();
    void ZoomToFit();

    void UpdateLayout(const POINT* imageCentre, BOOL redraw);
    virtual void ScrollBy(int dx, int dy);
    POINT GetScrollPosition() const { return m_geometry.Scroll(); }
    const CanvasGeometry& GetGeometry() const { return m_geometry; }

    POINT* WindowToImage(POINT* out, int x, int y, POINT* remainder = nullptr) const override;
    POINT* ImageToWindow(POINT* out, int x, int y) const;
    RECT* WindowToImageRect(RECT* out, const RECT& window) const;
    RECT* ImageToWindowRect(RECT* out, const RECT& image) const;
    void InvalidateImageRect(const RECT* image, BOOL erase = FALSE) override;
    void InvalidateImageRectInflated(const RECT* image, BOOL erase = FALSE) override;
    RECT* GetVisibleImageRect(RECT* out) const;
    BOOL IsScrollable() const { return m_geometry.IsScrollable(); }

    void SetFrameRect(const RECT* image, BOOL handles) override;
    void InvalidateFrame(BOOL erase = FALSE) override;
    void GetHandleRect(const RECT* frame, RECT* out, int handle) const;
    int HitTestHandle(int x, int y) const override;

    void SetBrushSize(int size);
    void ShowBrushCursor(int x, int y, BOOL eraseOld);
    void HideBrushCursor();
    // The brush cursor's picture: its side and the pixels that the paint inverts (1) or leaves (0).
    int GetBrushCursorSide() const { return m_brushSide; }
    const std::vector<uint8_t>& GetBrushCursorMask() const { return m_brushMask; }

    void SetViewSettings(const CanvasSettings& settings);
    void GetViewSettings(CanvasSettings* out) const { *out = m_settings; }

    // Colour management is the display transform that the owner makes (its colour manager caches it
    // per profiles and intents); the canvas runs it after the gamma over the rows it paints.
    void SetDisplayTransform(std::shared_ptr<const DisplayTransform> transform);
    const std::shared_ptr<const DisplayTransform>& GetDisplayTransform() const { return m_transform; }
    void SetColorManagement(BOOL on, const wchar_t* displayProfile, const wchar_t* targetProfile, BOOL proof);

    void SetCaption(const std::wstring& text);
    void ShowCaption(BOOL show);
    void SetBackgroundColour(COLORREF colour);
    COLORREF GetCanvasBackground() const { return m_background; }
    // Whether 64-bit images are painted at all (1).
    void Set16BitDisplay(BOOL on);

    // The selection's hooks (the selection gestures attach here).
    // The mask stays the owner's; a new one (or the same one changed) redraws its outline.
    void SetSelectionMask(EditMaskBuffer* mask);
    EditMaskBuffer* GetSelectionMask() const { return m_mask; }
    // Where the outline is drawn relative to the mask, in image pixels: a move of the outline
    // (tool 5) leaves it there until the owner has moved the pixels and sets it back.
    POINT GetMoveOffset() const { return m_moveOffset; }
    void SetMoveOffset(POINT offset);
    // The gesture's press point (window pixels, kUnsetPoint when none) and the release point of
    // the last outline move: what the lParam of kCanvasMoveBeginsMessage and
    // kCanvasMoveEndsMessage points at (two ints each).
    POINT GetGestureStart() const { return m_gestureStart; }
    POINT GetMoveEndPoint() const { return m_moveEnd; }
    bool IsSelecting() const { return m_captured; }
    bool IsAutoScrolling() const { return m_scrollTimer.IsRunning(); }
    void SetLayerManager(CLayerManager* manager) override { m_layerManager = manager; }
    void SetLayerController(CLayerController* controller) override { m_layerController = controller; }
    CLayerManager* GetLayerManager() const { return m_layerManager; }
    CLayerController* GetLayerController() const { return m_layerController; }
    void EnableToolInput(BOOL on) { m_toolInput = on; }
    // Off: presses start no pan, selection or layer drag and the controller hears nothing; a pan
    // that runs goes on and ends with the release. The edit view switches it around its calls.
    void EnableMouseHandling(BOOL on) { m_mouseHandling = on; }
    BOOL IsMouseHandlingEnabled() const { return m_mouseHandling; }
    // The rest of what the layer model asks of the canvas.
    void InvalidateCanvas() override;
    void UpdateCanvas() override;
    void CaptureCanvasMouse() override;
    void ReleaseCanvasMouse() override;
    COLORREF GetHighlightColour() const override;
    // Where selection notifications go (null: the application's main window).
    void SetMessageTarget(wxWindow* target) { m_messageTarget = target; }
    // Post kCanvasScrolledMessage after scroll-bar actions.
    void SetNotify(BOOL on) { m_notify = on; }

    void SetHighQualityZoomOut(BOOL on);
    void SetZoomCacheEnabled(BOOL on);
    const ZoomOutRenderer* GetZoomOutRenderer() const { return m_renderer.get(); }
    void StopPanning();
    void StopSelectionAnimation();
    bool IsOutlineAnimating() const { return m_outlineTimer.IsRunning(); }
    bool IsPanning() const { return m_panning; }

    // Draws the part of `image` that the client rectangle shows at the given view; `out` gets its
    // window rectangle. 0 when nothing was drawn.
    BOOL DrawImage(const CDIBPtr& image, const RECT* client, wxDC& dc, RECT* out, int scrollX, int scrollY, int num,
                   int den);
    BOOL DrawImageAtCurrentView(const CDIBPtr& image, const RECT* client, wxDC& dc, RECT* out);
    // One whole paint of `area` (client pixels) into a context: what the paint handler draws.
    virtual void Paint(wxDC& dc, const wxRect& area);
    // Completed paints, for tests that wait for a repaint.
    int GetPaintCount() const { return m_paintCount; }
    // What a drawing tool shows over the picture (the clone brush's source marker), drawn last in
    // every paint, in window pixels; an empty function draws nothing.
    void SetPaintOverlay(std::function<void(wxDC&)> overlay);

    // The scroll-bar actions (ScrollAction numbers), as the scroll events give them.
    virtual void OnHScroll(int action, int thumb);
    virtual void OnVScroll(int action, int thumb);

protected:
    // The input handlers (key flags: 1 left, 2 right, 4 Shift, 8 Ctrl, 16 middle button), which the
    // edit view overrides and calls inside its own.
    virtual void OnLButtonDown(int flags, int x, int y);
    virtual void OnLButtonUp(int flags, int x, int y);
    virtual void OnRButtonDown(int flags, int x, int y);
    virtual void OnRButtonUp(int flags, int x, int y);
    virtual void OnLButtonDblClk(int flags, int x, int y);
    virtual void OnMouseMove(int flags, int x, int y);

    // Hooks of the subclasses and the selection gestures: the overlay drawn in the paint, the
    // outline timer's tick (steps the marching ants), a scroll by (dx, dy) window pixels (the
    // drag's start point moves by it), and a change of the selection tool (the running gesture
    // ends). A subclass that overrides one of the last three calls this class's own.
    virtual void DrawSelectionOverlay(wxDC& dc) {}
    // What a subclass blends into the painted picture (`picture`, window pixels, within the
    // writable `pixels.area`) before the outline and the overlays: the edit view's guide grid.
    virtual void PaintOverPicture(const CanvasPixels& /*pixels*/, const RECT& /*picture*/) {}
    // The picture the paint shows: the image, unless a subclass lays another of its size over it.
    virtual const CDIBPtr& PaintedImage() const { return m_image; }
    virtual void OnOutlineTimer();
    virtual void OnViewScrolled(int dx, int dy);
    virtual void ResetSelectionTool();
    bool ToolInput() const;

    void PostToMainWindow(int message, int wParam, long lParam);
    void PostToMessageTarget(int message, int wParam, long lParam);

    // The key press (the layer controller's while tool input is on), the end of a resize, and
    // the pointer leaving the window: hooks of the edit view, which calls the key handler inside.
    virtual void OnKeyMessage(wxKeyEvent& event);
    virtual void OnSizeChanged() {}
    virtual void OnMouseLeftWindow() {}
    void StartPan(int x, int y);
    void DrawCaption(wxDC& dc);
    void DrawPaintOverlay(wxDC& dc) {
        if (m_paintOverlay) m_paintOverlay(dc);
    }
    // A subclass that paints without this class's Paint counts its paints here.
    void CountPaint() { ++m_paintCount; }

private:
    void Init();
    void OnPaintEvent(wxPaintEvent& event);
    void OnSizeEvent(wxSizeEvent& event);
    void OnScrollEvent(wxScrollWinEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnTimerEvent(wxTimerEvent& event);
    void OnMessage(wxCommandEvent& event);
    void OnScrollBar(bool vertical, int action, int thumb);
    void PostTo(wxWindow* target, int message, int wParam, long lParam);
    void PanTo(int x, int y);
    void UpdateScrollBars(bool redraw);
    void ResizeBuffers(int width, int height);
    void RebuildPalette();
    void RefreshBrushArea();
    class PaintTarget;
    bool TargetPixels(wxDC& dc, const RECT& area, CanvasPixels* out) const;
    bool FramePixels(const RECT& area, CanvasPixels* out) const;
    bool DrawRows(const CDIBPtr& image, const CanvasPixels& pixels, const RECT& client, RECT* out, int sx, int sy,
                  int num, int den);
    void BlitFrame(wxDC& dc, const RECT& area);
    void FillBackground(const CanvasPixels& pixels, const RECT& image);
    void InvertBrushCursor(const CanvasPixels& pixels);
    void DrawFrame(wxDC& dc);

    // The selection gestures (SelectionGestures.cpp).
    class OutlineLayer;
    void InitSelectionGestures();
    void SelectionPress(int flags, int x, int y);
    void SelectionMove(int flags, int x, int y);
    void SelectionRelease(int flags, int x, int y);
    void OnAutoScrollTimer(wxTimerEvent& event);
    void StopAutoScroll();
    void StartOutlineAnimation();
    void FollowOutlineMove(int flags);
    POINT ImagePoint(POINT window) const;
    void PostNewMask(int tool);
    void FollowOutlineView(POINT* offset);
    void DrawOutlineSteps();
    void PaintOutline(const CanvasPixels& pixels);
    void DrawGestureOverlay(wxDC& dc);
    wxRect RubberBand() const;
    void RefreshRubberBand();
    void EndGesture();

    int m_tracking = 0;
    CDIBPtr m_image;
    CanvasGeometry m_geometry;
    RECT m_frame{};
    int m_frameHandles = 0;
    int m_brushSize = -1;
    std::vector<uint8_t> m_row;        // 24-bit destination rows, one per band, sized with the client
    size_t m_rowCapacity = 0;          // pixels of each
    int m_bands = 1;
    std::vector<int32_t> m_columns;    // source column of each destination column, for one drawing
    COLORREF m_background = 0;
    CLayerManager* m_layerManager = nullptr;
    CLayerController* m_layerController = nullptr;
    int m_brushSide = 0;
    std::vector<uint8_t> m_brushMask;  // side × side, 1 where the cursor inverts
    int m_panX = 0, m_panY = 0;
    bool m_panning = false;
    bool m_scrollBars = true;
    int m_brushX = 0, m_brushY = 0;
    bool m_brushDrawn = false;
    bool m_brushAllowed = true;
    BOOL m_toolInput = TRUE;
    BOOL m_mouseHandling = TRUE;
    int m_lastFlags = 0, m_lastX = -1, m_lastY = -1;
    std::wstring m_caption;
    std::unique_ptr<ZoomOutRenderer> m_renderer;
    int m_rendererNum = 0, m_rendererDen = 0;
    POINT m_rendererScroll{};
    wxWeakRef<wxWindow> m_messageTarget;
    BOOL m_showCaption = FALSE;
    BOOL m_highQuality = FALSE;
    BOOL m_show16Bit = TRUE;
    BOOL m_colorManagement = FALSE, m_proof = FALSE;
    std::wstring m_displayProfile, m_targetProfile;
    CanvasSettings m_settings;
    EditMaskBuffer* m_mask = nullptr;
    BOOL m_notify = FALSE;
    std::vector<PALETTEENTRY> m_palette;  // for 8-bit screens
    GammaTable m_gamma;
    BOOL m_cacheEnabled = FALSE;
    std::shared_ptr<const DisplayTransform> m_transform;
    // The client's pixels for contexts that cannot be written directly, rebuilt at each resize.
    cairo_surface_t* m_frameSurface = nullptr;
    wxTimer m_outlineTimer;
    int m_paintCount = 0;

    // The running selection gesture: window points (kUnsetPoint when unset), the working copy of
    // the mask that a rectangle, ellipse or lasso edits, and the outline's offsets in image pixels.
    int m_gestureTool = 0;
    bool m_captured = false;  // a gesture holds the mouse; every move and release step needs it
    bool m_dragging = false;  // a drag with a tool other than 1 (scrolling moves its start point)
    bool m_leftHeld = false;
    POINT m_gestureStart{kUnsetPoint, kUnsetPoint}, m_gestureEnd{kUnsetPoint, kUnsetPoint};
    POINT m_lastMouse{kUnsetPoint, kUnsetPoint}, m_previousMouse{kUnsetPoint, kUnsetPoint};
    POINT m_moveEnd{kUnsetPoint, kUnsetPoint};
    POINT m_moveOffset{}, m_startOffset{}, m_previousOffset{};
    std::unique_ptr<EditMaskBuffer> m_working;
    wxTimer m_scrollTimer;
    // The marching ants, kept between the outline timer's steps (a long outline takes several).
    std::unique_ptr<OutlineLayer> m_outline;
    std::function<void(wxDC&)> m_paintOverlay;
};
