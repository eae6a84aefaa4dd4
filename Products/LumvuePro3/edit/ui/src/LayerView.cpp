/*
 * Shows one picture in a zoomable, scrollable window and handles the mouse and keys over it.
 * m_geometry holds zoom, scroll and the mapping between window and image; a change of zoom, size
 * or scroll ends in UpdateLayout or ScrollBy, which also drop the cached zoom-out renderer. Paint
 * first writes pixels (picture, background, outline, brush cursor), into the context's own surface
 * or into the canvas's frame, and then draws caption, frame and overlays through the wxDC. Left
 * button, moves and keys go to the layer controller while ToolInput holds, otherwise mostly to
 * panning or selection.
 */
#include "EditUI/LayerView.h"

#include "CanvasOutline.h"
#include "Edit/CanvasDrawing.h"
#include "Edit/LayerController.h"
#include "FoundationUI/SystemUI.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/RowThreads.h"
#include "ImageOps/DisplayOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <cairo.h>
#include <wx/app.h>
#include <wx/control.h>
#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/renderer.h>
#include <wx/settings.h>

wxDEFINE_EVENT(EVT_CANVAS_MESSAGE, wxCommandEvent);

namespace {

// Room in the row buffer beyond the client width: a destination at 17/1 reaches a few enlarged
// pixels past both edges.
constexpr int kRowMargin = 128;
// Threads that draw bands of rows at once, each with a row buffer of its own.
constexpr int kMaxBands = 4;

// Intersection of two half-open rectangles. Without overlap the result is all zeros, so row loops
// over it run zero times: {0,0,10,10} and {10,0,20,10} only touch and give the empty rectangle.
RECT Meet(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) return {};
    return r;
}

RECT ToRect(const wxRect& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }
wxRect ToWx(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Uses the same bit values as the Win32 MK_ flags: the left button with Control held gives 1 + 8 =
// 9.
int Flags(const wxMouseEvent& e) {
    return (e.LeftIsDown() ? 1 : 0) | (e.RightIsDown() ? 2 : 0) | (e.ShiftDown() ? 4 : 0) | (e.ControlDown() ? 8 : 0) |
           (e.MiddleIsDown() ? 16 : 0);
}

// Rows of a drawing into 32-bit pixels in memory: the context's own image surface, or the canvas's
// frame. Opaque in either format.
class FrameSink : public CanvasRowSink {
public:
    explicit FrameSink(const CanvasPixels& pixels) : m_p(pixels) {}
    // A row that does not fit completely is dropped, not clipped, so callers have to clip
    // beforehand. DrawRows does so through job.clip.
    void PutRow(int x, int y, const uint8_t* bgr, int width) override {
        uint32_t* d = DirectRow(x, y, width);
        if (!d) return;
        for (int i = 0; i < width; ++i, bgr += 3) d[i] = OpaquePixel(bgr);
    }
    // Gives the address of pixel x in row y so that a caller can write there without a copy. The
    // whole run must lie inside the area: with columns 10 to 50, x = 40 and width 10 is accepted
    // because 40 + 10 = 50, while width 11 gives null.
    uint32_t* DirectRow(int x, int y, int width) override {
        if (y < m_p.area.top || y >= m_p.area.bottom || x < m_p.area.left || width < 0 || x + width > m_p.area.right)
            return nullptr;
        return m_p.Row(y) + x;
    }

private:
    // A reference, so the pixels must outlive the sink.
    const CanvasPixels& m_p;
};

}  // namespace

CLayerView::CLayerView() = default;

CLayerView::CLayerView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, const wxString& name) {
    Create(parent, id, pos, size, name);
}

bool CLayerView::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                        const wxString& name) {
    // A sunken edge and both scroll bars of its own; the paint covers every pixel, so no erase.
    if (!wxWindow::Create(parent, id, pos, size, wxBORDER_SUNKEN | wxHSCROLL | wxVSCROLL | wxWANTS_CHARS, name))
        return false;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Init();
    return true;
}

// Needs the window to exist already, because the first buffers and the first layout are made from
// its client size.
void CLayerView::Init() {
    m_outlineTimer.SetOwner(this, kOutlineTimerId);
    Bind(wxEVT_PAINT, &CLayerView::OnPaintEvent, this);
    Bind(wxEVT_SIZE, &CLayerView::OnSizeEvent, this);
    for (const wxEventTypeTag<wxScrollWinEvent>& t :
         {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
                          wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK,
                          wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(t, &CLayerView::OnScrollEvent, this);
    for (const wxEventTypeTag<wxMouseEvent>& t :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_LEFT_DCLICK, wxEVT_MOTION})
        Bind(t, &CLayerView::OnMouse, this);
    Bind(wxEVT_LEAVE_WINDOW, &CLayerView::OnLeave, this);
    Bind(wxEVT_KEY_DOWN, &CLayerView::OnKey, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CLayerView::OnCaptureLost, this);
    // Escape during a layer's move or resize gives the gesture up here, before a dialog around
    // the view takes it as its own cancel.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && m_layerController && m_layerController->IsDragging()) {
            m_layerController->CancelDrag();
            return;
        }
        // A char hook that is not skipped ends the key's processing, so without this no other key
        // would reach OnKey.
        event.Skip();
    });
    Bind(wxEVT_TIMER, &CLayerView::OnTimerEvent, this, kOutlineTimerId);
    Bind(EVT_CANVAS_MESSAGE, &CLayerView::OnMessage, this, kCanvasImageSetMessage);
    Bind(EVT_CANVAS_MESSAGE, &CLayerView::OnMessage, this, kCanvasNeedSourcePointMessage);
    InitSelectionGestures();
    const wxSize client = GetClientSize();
    ResizeBuffers(client.x, client.y);
    UpdateLayout(nullptr, FALSE);
}

// The capture has to go before the window does, as wxWidgets does not allow a window to be
// destroyed while it holds the mouse. The frame surface is owned here and freed here.
CLayerView::~CLayerView() {
    m_outlineTimer.Stop();
    m_scrollTimer.Stop();
    if (HasCapture()) ReleaseMouse();
    if (m_frameSurface) cairo_surface_destroy(m_frameSurface);
}

// Fits the row buffer, the column table and the frame surface to the client size. The row buffer
// holds one line of three-byte pixels for each band: a client 800 wide with 4 bands needs (800 +
// 128) * 3 * 4 = 11136 bytes. A size of 0 is raised to 1 so that a surface can still be made for a
// collapsed window.
void CLayerView::ResizeBuffers(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    m_bands = std::clamp(ThreadBudget(), 1, kMaxBands);
    m_rowCapacity = size_t(width + kRowMargin);
    m_row.assign(m_rowCapacity * 3 * size_t(m_bands), 0);
    m_columns.assign(m_rowCapacity, 0);
    // A surface of the right size is kept; the row buffers above are refilled in any case, since
    // the number of bands may have changed.
    if (m_frameSurface && cairo_image_surface_get_width(m_frameSurface) == width &&
        cairo_image_surface_get_height(m_frameSurface) == height)
        return;
    if (m_frameSurface) cairo_surface_destroy(m_frameSurface);
    m_frameSurface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // Cairo reports failure through the status of the returned surface, not through a null
    // pointer. With m_frameSurface null, FramePixels refuses, and only contexts whose own pixels
    // can be written still get the picture.
    if (cairo_surface_status(m_frameSurface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(m_frameSurface);
        m_frameSurface = nullptr;
    }
}

// ---- image and zoom ----

void CLayerView::SetImage(CDIBPtr image, BOOL redraw) {
    m_image = std::move(image);
    // The cached zoom-out data was computed from the previous picture.
    m_renderer.reset();
    // A null picture counts as 0 by 0.
    m_geometry.SetImageSize(m_image.IsNull() ? 0 : m_image->GetWidth(), m_image.IsNull() ? 0 : m_image->GetHeight());
    RebuildPalette();
    if (redraw) Refresh(false);
    // The layout is not redone here. OnMessage does it when the event loop delivers this event, so
    // until then the geometry has the new image size but not yet a layout made for it.
    wxQueueEvent(this, new wxCommandEvent(EVT_CANVAS_MESSAGE, kCanvasImageSetMessage));
}

CDIBPtr* CLayerView::GetImageCopy(CDIBPtr* out) const {
    if (out) *out = m_image;
    return out;
}

void CLayerView::SetZoom(int num, int den, BOOL updateBrush) {
    // Repeating the current ratio returns early, which saves the layout and the repaint.
    if (num < 1 || den < 1 || (num == m_geometry.Num() && den == m_geometry.Den())) return;
    if (m_image.IsNull()) {
        m_geometry.SetZoom(num, den);
        UpdateLayout(nullptr, FALSE);
    } else {
        // Must be read before the zoom changes, while the geometry still describes the old view.
        // UpdateLayout then uses this image point to keep the same part of the picture in the
        // middle.
        const POINT centre = m_geometry.VisibleCentre();
        m_geometry.SetZoom(num, den);
        UpdateLayout(&centre, TRUE);
    }
    // The cursor's mask is made for one zoom, so a new ratio needs a new mask. A negative size is
    // replaced by 1.
    if (updateBrush) SetBrushSize(m_brushSize < 0 ? 1 : m_brushSize);
    Refresh(false);
}

void CLayerView::GetZoom(int* num, int* den) const {
    if (num) *num = m_geometry.Num();
    if (den) *den = m_geometry.Den();
}

// When the chosen level is the ratio already in use, SetZoom returns early and nothing is redrawn.
void CLayerView::ZoomIn() {
    const ZoomLevel level = GetZoomLevel(ZoomLevelIn(m_geometry.Num(), m_geometry.Den()));
    SetZoom(level.num, level.den, TRUE);
}

void CLayerView::ZoomOut() {
    const ZoomLevel level = GetZoomLevel(ZoomLevelOut(m_geometry.Num(), m_geometry.Den()));
    SetZoom(level.num, level.den, TRUE);
}

void CLayerView::ZoomActualSize() { SetZoom(1, 1, TRUE); }

void CLayerView::ZoomToFit() {
    const wxSize client = GetClientSize();
    const ZoomLevel level = GetZoomLevel(
        FitZoomLevel(m_geometry.ImageWidth(), m_geometry.ImageHeight(), client.x, client.y));
    SetZoom(level.num, level.den, TRUE);
}

// Brings geometry and scroll bars in line with the current client size. imageCentre is the image
// point to hold in the middle, or null when there is none to hold. A repaint is requested only if
// Layout reports true and the caller wants one. The renderer goes first because its cache fits
// only one size, zoom and scroll.
void CLayerView::UpdateLayout(const POINT* imageCentre, BOOL redraw) {
    m_renderer.reset();
    const wxSize client = GetClientSize();
    m_geometry.SetClientSize(client.x, client.y);
    if (m_geometry.Layout(imageCentre) && redraw) Refresh(false);
    if (m_scrollBars) UpdateScrollBars(redraw);
}

void CLayerView::ShowScrollBars(bool show) {
    if (show == m_scrollBars)
        return;
    m_scrollBars = show;
    if (show) {
        UpdateScrollBars(true);
    } else {
        // A range of 0 makes wxWidgets hide the bar.
        SetScrollbar(wxHORIZONTAL, 0, 0, 0);
        SetScrollbar(wxVERTICAL, 0, 0, 0);
    }
}

// Thumb and range are both in window pixels: the client size against the size of the zoomed
// picture. A negative scroll position is shown as 0, while the geometry keeps its own value.
void CLayerView::UpdateScrollBars(bool redraw) {
    const POINT s = m_geometry.Scroll();
    SetScrollbar(wxHORIZONTAL, std::max<int>(0, s.x), m_geometry.ClientWidth(), m_geometry.ZoomedWidth(), redraw);
    SetScrollbar(wxVERTICAL, std::max<int>(0, s.y), m_geometry.ClientHeight(), m_geometry.ZoomedHeight(), redraw);
}

// Moves the view by at most the distance asked for. The geometry decides how much of it is
// possible, and only the change it reports goes on to OnViewScrolled, the bars and the window.
// With a change of 0 in both directions nothing further happens.
void CLayerView::ScrollBy(int dx, int dy) {
    const POINT change = m_geometry.ScrollBy(dx, dy);
    m_renderer.reset();
    if (change.x == 0 && change.y == 0) return;
    OnViewScrolled(change.x, change.y);
    const POINT s = m_geometry.Scroll();
    SetScrollPos(wxHORIZONTAL, std::max<int>(0, s.x));
    SetScrollPos(wxVERTICAL, std::max<int>(0, s.y));
    // The contents move against the scroll: scrolling 10 to the right shifts the pixels 10 to the
    // left.
    ScrollWindowArea(this, -change.x, -change.y);
}

void CLayerView::OnHScroll(int action, int thumb) { OnScrollBar(false, action, thumb); }
void CLayerView::OnVScroll(int action, int thumb) { OnScrollBar(true, action, thumb); }

void CLayerView::OnScrollBar(bool vertical, int action, int thumb) {
    if (action == kScrollEnd) {
        // The end of a scroll moves nothing; it repaints the whole window once.
        Refresh(true);
        return;
    }
    // ScrollBy wants a distance, while the geometry answers with a target position: target 120
    // with the view at 100 gives a change of 20.
    const int change = m_geometry.ScrollBarTarget(vertical, action, thumb) -
                       (vertical ? m_geometry.Scroll().y : m_geometry.Scroll().x);
    ScrollBy(vertical ? 0 : change, vertical ? change : 0);
    // The last argument names the axis, 1 for vertical and 0 for horizontal.
    if (m_notify) PostToMainWindow(kCanvasScrolledMessage, 0, vertical ? 1 : 0);
}

void CLayerView::OnScrollEvent(wxScrollWinEvent& event) {
    const wxEventType t = event.GetEventType();
    // The left and right action names serve both axes, so top becomes kScrollLeft and line down
    // becomes kScrollLineRight; the axis is told apart below by calling OnHScroll or OnVScroll.
    // Releasing the thumb is the case that falls through to kScrollEnd.
    const int action = t == wxEVT_SCROLLWIN_TOP            ? kScrollLeft
                       : t == wxEVT_SCROLLWIN_BOTTOM       ? kScrollRight
                       : t == wxEVT_SCROLLWIN_LINEUP       ? kScrollLineLeft
                       : t == wxEVT_SCROLLWIN_LINEDOWN     ? kScrollLineRight
                       : t == wxEVT_SCROLLWIN_PAGEUP       ? kScrollPageLeft
                       : t == wxEVT_SCROLLWIN_PAGEDOWN     ? kScrollPageRight
                       : t == wxEVT_SCROLLWIN_THUMBTRACK   ? kScrollThumbTrack
                                                           : kScrollEnd;
    if (event.GetOrientation() == wxHORIZONTAL) OnHScroll(action, event.GetPosition());
    else OnVScroll(action, event.GetPosition());
}

// ---- mappings ----

POINT* CLayerView::WindowToImage(POINT* out, int x, int y, POINT* remainder) const {
    *out = m_geometry.WindowToImage(x, y, remainder);
    // Returned so that the call can be used inside an expression. out must not be null, as it has
    // just been written through.
    return out;
}

POINT* CLayerView::ImageToWindow(POINT* out, int x, int y) const {
    *out = m_geometry.ImageToWindow(x, y);
    return out;
}

RECT* CLayerView::WindowToImageRect(RECT* out, const RECT& window) const {
    *out = m_geometry.WindowToImageRect(window);
    return out;
}

RECT* CLayerView::ImageToWindowRect(RECT* out, const RECT& image) const {
    *out = m_geometry.ImageToWindowRect(image);
    return out;
}

void CLayerView::InvalidateImageRect(const RECT* image, BOOL erase) {
    if (!image) return;
    RefreshRect(ToWx(m_geometry.ImageToWindowRect(*image)), erase != 0);
}

void CLayerView::InvalidateImageRectInflated(const RECT* image, BOOL erase) {
    if (!image) return;
    // Eight pixels wider on each side than InvalidateImageRect, so that marks on the edge or just
    // outside it are repainted too.
    RefreshRect(ToWx(m_geometry.ImageToWindowRect(*image)).Inflate(8), erase != 0);
}

RECT* CLayerView::GetVisibleImageRect(RECT* out) const {
    *out = m_geometry.VisibleImageRect();
    return out;
}

// ---- frame, handles, brush ----

void CLayerView::SetFrameRect(const RECT* image, BOOL handles) {
    // Null stores an empty rectangle, which InvalidateFrame, HitTestHandle and DrawFrame all take
    // as no frame. Nothing is repainted here. InvalidateFrame covers the frame stored at the
    // moment of the call, so moving a frame takes one call before this and one after it.
    m_frame = image ? *image : RECT{};
    m_frameHandles = handles;
}

void CLayerView::InvalidateFrame(BOOL erase) {
    if (m_frame.right <= m_frame.left || m_frame.bottom <= m_frame.top) return;
    RefreshRect(ToWx(m_geometry.ImageToWindowRect(m_frame)).Inflate(8), erase != 0);
}

// A frame passed in is used as it is, in window coordinates; the stored one is in image
// coordinates and is mapped first.
void CLayerView::GetHandleRect(const RECT* frame, RECT* out, int handle) const {
    *out = FrameHandleRect(frame ? *frame : m_geometry.ImageToWindowRect(m_frame), handle);
}

// The answer is 0 when there is no frame, which OnMouseMove turns into the plain arrow.
int CLayerView::HitTestHandle(int x, int y) const {
    if (m_frame.right <= m_frame.left || m_frame.bottom <= m_frame.top) return 0;
    return HitTestFrameHandle(m_geometry.ImageToWindowRect(m_frame), x, y);
}

// Builds the cursor's mask for a brush size at the current zoom: one byte per pixel of a square, 1
// where InvertBrushCursor flips the picture. The brush area is refreshed both before and after,
// because m_brushSide changes in between and the old cursor may have covered more than the new
// one.
void CLayerView::SetBrushSize(int size) {
    m_brushSize = size;
    if (!m_settings.brushCursor && m_brushDrawn) HideBrushCursor();
    RefreshBrushArea();
    const BrushCursorShape shape = MakeBrushCursorShape(size, m_geometry.Num(), m_geometry.Den());
    const int s = shape.side, d = shape.diameter;
    m_brushSide = s;
    m_brushMask.assign(size_t(s) * s, 0);
    // The outline of a circle of diameter d centred in the square (the pen's one-pixel ring).
    const double c = (s - d) / 2 + (d - 1) / 2.0, r = (d - 1) / 2.0;
    // A pixel belongs to the ring when its distance from the centre is within half a pixel of the
    // radius. For s = 11 and d = 7 the centre is 2 + 3 = 5 and the radius 3: pixel (8, 5) at
    // distance 3 is set, (7, 7) at about 2.83 is set, and (7, 5) at distance 2 is not.
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            const double dist = std::hypot(x - c, y - c);
            if (std::abs(dist - r) < 0.5) m_brushMask[size_t(y) * s + x] = 1;
        }
    // Marks outside the square are dropped; they would otherwise land in another row of the mask
    // or beyond its end.
    for (const POINT& p : shape.marks)
        if (p.x >= 0 && p.x < s && p.y >= 0 && p.y < s) m_brushMask[size_t(p.y) * s + p.x] = 1;
    RefreshBrushArea();
}

// Covers the cursor's square and one pixel around it. With side 11 at x = 100 the cursor spans 95
// to 105 and the refreshed columns run from 94 to 106.
void CLayerView::RefreshBrushArea() {
    if (m_brushSide <= 0) return;
    RefreshRect(wxRect(m_brushX - m_brushSide / 2 - 1, m_brushY - m_brushSide / 2 - 1, m_brushSide + 2, m_brushSide + 2),
                false);
}

void CLayerView::ShowBrushCursor(int x, int y, BOOL eraseOld) {
    // The old place has to be refreshed before the position changes, because RefreshBrushArea
    // works from m_brushX and m_brushY.
    if (eraseOld) RefreshBrushArea();
    m_brushX = x;
    m_brushY = y;
    m_brushDrawn = true;
    RefreshBrushArea();
}

void CLayerView::HideBrushCursor() {
    if (!m_brushDrawn) return;
    m_brushDrawn = false;
    RefreshBrushArea();
}

// ---- settings ----

void CLayerView::SetViewSettings(const CanvasSettings& s) {
    // Compares the new settings with the stored ones and acts only on differences. m_settings is
    // replaced on the last line, so whatever is called before that, ResetSelectionTool included,
    // still sees the old values.
    const int depth = GetScreenColorDepth();
    if ((s.display8Bit != m_settings.display8Bit && depth == 8) ||
        (s.display16Bit != m_settings.display16Bit && depth == 16))
        Refresh(false);
    if (s.gamma != m_settings.gamma) {
        // Only a changed gamma rebuilds the table.
        m_gamma.SetGamma(s.gamma);
        m_renderer.reset();
        RebuildPalette();
        Refresh(false);
    }
    if (s.selectionTool != m_settings.selectionTool) ResetSelectionTool();
    // The timer runs only while the outline is shown. Testing for the change keeps a repeated call
    // with the same settings from restarting it.
    if (s.showOutline && !m_settings.showOutline) m_outlineTimer.Start(kOutlineTimerMs);
    if (!s.showOutline && m_settings.showOutline) m_outlineTimer.Stop();
    if (s.brushCursor != m_settings.brushCursor) {
        if (m_brushDrawn) RefreshBrushArea();
        m_brushDrawn = false;
    }
    m_settings = s;
}

// Ownership is shared, so the transform stays alive for the bare pointer that DrawRows puts into
// its job.
void CLayerView::SetDisplayTransform(std::shared_ptr<const DisplayTransform> transform) {
    m_transform = std::move(transform);
    m_renderer.reset();
    Refresh(false);
}

// Only stores the values and asks for no repaint. A null profile name becomes an empty one.
void CLayerView::SetColorManagement(BOOL on, const wchar_t* displayProfile, const wchar_t* targetProfile, BOOL proof) {
    m_colorManagement = on;
    m_proof = proof;
    m_displayProfile = displayProfile ? displayProfile : L"";
    m_targetProfile = targetProfile ? targetProfile : L"";
}

void CLayerView::SetCaption(const std::wstring& text) {
    m_caption = text;
    if (m_showCaption) Refresh(false);
}

void CLayerView::ShowCaption(BOOL show) {
    m_showCaption = show;
    Refresh(false);
}

void CLayerView::SetBackgroundColour(COLORREF colour) {
    m_background = colour;
    Refresh(false);
}

void CLayerView::Set16BitDisplay(BOOL on) {
    m_show16Bit = on;
    Refresh(false);
}

// Averaged and nearest-pixel drawing fill the renderer with different data, counts for one and
// maps for the other, so a switch starts with an empty cache. The change shows with the next
// paint, which is not requested here.
void CLayerView::SetHighQualityZoomOut(BOOL on) {
    m_highQuality = on;
    m_renderer.reset();
}

void CLayerView::SetZoomCacheEnabled(BOOL on) {
    m_cacheEnabled = on;
    m_renderer.reset();
}

// Only a screen with 8-bit colour gets a palette; on others m_palette stays empty. An image above
// 8 bits gets a general display palette, one of 8 bits or fewer makes its own.
void CLayerView::RebuildPalette() {
    m_palette.clear();
    if (m_image.IsNull() || GetScreenColorDepth() != 8) return;
    m_palette = m_image->GetBitCount() > 8 ? CreateDisplayPalette(m_gamma.GetGamma())
                                            : m_image->CreatePaletteWithGamma(m_gamma.GetGamma());
}

void CLayerView::StopPanning() {
    // Without this test a release of the button could take away a capture that belongs to a
    // selection gesture or to a layer.
    if (!m_panning) return;
    m_panning = false;
    Refresh(false);
    if (HasCapture()) ReleaseMouse();
}

void CLayerView::StopSelectionAnimation() { m_outlineTimer.Stop(); }

// ---- messages ----

void CLayerView::PostToMainWindow(int message, int wParam, long lParam) {
    PostTo(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, message, wParam, lParam);
}

void CLayerView::PostToMessageTarget(int message, int wParam, long lParam) {
    if (m_messageTarget) PostTo(m_messageTarget, message, wParam, lParam);
    else PostToMainWindow(message, wParam, lParam);
}

// Sends a message as a queued event, so the receiver runs later, from the event loop. wxQueueEvent
// takes over the event object, which is why it is not deleted here. Without a target the message
// is dropped.
void CLayerView::PostTo(wxWindow* target, int message, int wParam, long lParam) {
    if (!target) return;
    auto* event = new wxCommandEvent(EVT_CANVAS_MESSAGE, message);
    event->SetInt(wParam);
    event->SetExtraLong(lParam);
    event->SetEventObject(this);
    wxQueueEvent(target->GetEventHandler(), event);
}

void CLayerView::OnMessage(wxCommandEvent& event) {
    if (event.GetId() == kCanvasImageSetMessage) {
        // The layout after SetImage is done here; the centre is taken first so that UpdateLayout
        // has a point to hold.
        const POINT centre = m_geometry.VisibleCentre();
        UpdateLayout(&centre, TRUE);
        Refresh(false);
    } else if (event.GetId() == kCanvasNeedSourcePointMessage) {
        // The brush cursor is allowed again but taken off the picture; the next mouse move can
        // show it.
        m_brushAllowed = true;
        HideBrushCursor();
        Refresh(false);
    }
}

void CLayerView::OnTimerEvent(wxTimerEvent&) {
    // The outline does not advance during a pan.
    if (!m_panning) OnOutlineTimer();
}

// ---- input ----

void CLayerView::StartPan(int x, int y) {
    m_panX = x;
    m_panY = y;
    m_panning = true;
    // The capture keeps moves and the release coming when the pointer leaves the window during the
    // pan.
    if (!HasCapture()) CaptureMouse();
}

// The picture follows the pointer from where the pan last took it.
void CLayerView::PanTo(int x, int y) {
    // Old position minus new: a pointer going from 100 to 105 gives dx = -5, so the view scrolls 5
    // to the left and the picture moves 5 to the right. The position is stored even if ScrollBy
    // stops at an edge, so turning back moves the picture at once.
    const int dx = m_panX - x, dy = m_panY - y;
    m_panX = x, m_panY = y;
    ScrollBy(dx, dy);
}

void CLayerView::OnMouse(wxMouseEvent& event) {
    const int x = event.GetX(), y = event.GetY(), flags = Flags(event);
    const wxEventType t = event.GetEventType();
    if (t == wxEVT_LEFT_DOWN) OnLButtonDown(flags, x, y);
    else if (t == wxEVT_LEFT_DCLICK) OnLButtonDblClk(flags, x, y);
    else if (t == wxEVT_LEFT_UP) OnLButtonUp(flags, x, y);
    else if (t == wxEVT_RIGHT_DOWN) OnRButtonDown(flags, x, y);
    else if (t == wxEVT_RIGHT_UP) OnRButtonUp(flags, x, y);
    else if (t == wxEVT_MOTION) OnMouseMove(flags, x, y);
}

// Decides whether the layer controller gets the input. A true result also guarantees that
// m_layerController is not null, and the handlers rely on this when they call it.
bool CLayerView::ToolInput() const { return m_layerController && m_toolInput && m_mouseHandling; }

// Takes the focus so that keys arrive here, then gives the press to one receiver: the layer
// controller, a pan when the selection tool is 1, or the selection. The brush cursor stays away
// until OnLButtonUp allows it again.
void CLayerView::OnLButtonDown(int flags, int x, int y) {
    SetFocus();
    if (ToolInput()) m_layerController->OnLButtonDown(flags, x, y);
    else if (m_mouseHandling && m_settings.selectionTool == 1) StartPan(x, y);
    else if (m_mouseHandling) SelectionPress(flags, x, y);
    HideBrushCursor();
    m_brushAllowed = false;
}

void CLayerView::OnLButtonDblClk(int flags, int x, int y) {
    SetFocus();
    if (ToolInput()) m_layerController->OnDoubleClick(flags, x, y);
}

// Ends what OnLButtonDown began. Outside the layer controller a running pan is finished first,
// then the selection hears of the release, even after a pan.
void CLayerView::OnLButtonUp(int flags, int x, int y) {
    if (ToolInput()) {
        m_layerController->OnLButtonUp(flags, x, y);
    } else {
        // The toolkit merges the last moves of a quick drag into the release: the pan goes on to
        // where the button came up.
        if (m_panning) PanTo(x, y);
        StopPanning();
        if (m_mouseHandling) SelectionRelease(flags, x, y);
    }
    m_brushAllowed = true;
    if (m_settings.brushCursor) ShowBrushCursor(x, y, TRUE);
}

void CLayerView::OnRButtonDown(int flags, int x, int y) {
    m_brushAllowed = false;
    HideBrushCursor();
    // The right button pans whatever selection tool is set.
    if (m_mouseHandling) StartPan(x, y);
}

void CLayerView::OnRButtonUp(int flags, int x, int y) {
    if (m_panning) PanTo(x, y);
    StopPanning();
    m_brushAllowed = true;
    if (m_settings.brushCursor) ShowBrushCursor(x, y, TRUE);
}

void CLayerView::OnMouseMove(int flags, int x, int y) {
    // The toolkit repeats moves with nothing new; they would scroll or redraw for nothing.
    if (flags == m_lastFlags && x == m_lastX && y == m_lastY) return;
    // Remembered so that the test above can recognise a repeat. Flags count as well: pressing
    // Shift without moving the pointer still goes through.
    m_lastFlags = flags, m_lastX = x, m_lastY = y;
    m_tracking = 1;
    if (!m_settings.ownCursor) {
        // Opposite handles share a cursor, and their numbers add up to 9: 1 and 8, 2 and 7, 3 and
        // 6, 4 and 5. Handle 0 gives the arrow.
        const int handle = HitTestHandle(x, y);
        const wxStockCursor cursor = handle == 1 || handle == 8   ? wxCURSOR_SIZENWSE
                                     : handle == 3 || handle == 6 ? wxCURSOR_SIZENESW
                                     : handle == 4 || handle == 5 ? wxCURSOR_SIZEWE
                                     : handle == 2 || handle == 7 ? wxCURSOR_SIZENS
                                                                  : wxCURSOR_ARROW;
        SetCursor(wxCursor(cursor));
    }
    // The order sets the priority: layer controller, then a running pan, then the selection.
    if (ToolInput()) {
        m_layerController->OnMouseMove(flags, x, y);
    } else if (m_panning) {
        PanTo(x, y);
    } else if (m_mouseHandling) {
        SelectionMove(flags, x, y);
    }
    if (m_settings.brushCursor && m_brushAllowed) ShowBrushCursor(x, y, TRUE);
}

void CLayerView::OnLeave(wxMouseEvent&) {
    OnMouseLeftWindow();
    // Paint draws the brush cursor only while this is set, and the next move over the window sets
    // it again.
    m_tracking = 0;
    HideBrushCursor();
    if (m_settings.leaveMode == 4) PostToMainWindow(kCanvasMouseLeftMessage, 0, 0);
}

void CLayerView::OnKey(wxKeyEvent& event) { OnKeyMessage(event); }

void CLayerView::OnKeyMessage(wxKeyEvent& event) {
    // A key that no tool takes is skipped, so that wxWidgets can go on processing it.
    if (ToolInput()) m_layerController->OnKeyDown(event.GetKeyCode(), 1, event.GetModifiers());
    else event.Skip();
}

void CLayerView::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // The capture is already gone at this point, so the flag is cleared directly; nothing is left
    // for StopPanning to release.
    m_panning = false;
    if (m_captured) EndGesture();
    // A layer's move or resize that lost the mouse is given up, not finished where it was.
    if (m_layerController) m_layerController->CancelDrag();
}

void CLayerView::OnSizeEvent(wxSizeEvent& event) {
    const wxSize client = GetClientSize();
    ResizeBuffers(client.x, client.y);
    // The geometry still has the old client size here. Taking the centre before UpdateLayout sets
    // the new size keeps the same image point in the middle while the window is resized.
    const POINT centre = m_geometry.VisibleCentre();
    UpdateLayout(m_image.IsNull() ? nullptr : &centre, TRUE);
    Refresh(false);
    OnSizeChanged();
    event.Skip();
}

// ---- drawing ----

// The context's own pixels when it draws into an image surface without scaling (a window's paint
// buffer, a memory picture): the paint writes there and nothing is copied afterwards.
bool CLayerView::TargetPixels(wxDC& dc, const RECT& area, CanvasPixels* out) const {
    auto* cr = static_cast<cairo_t*>(dc.GetHandle());
    if (!cr) return false;
    cairo_surface_t* target = cairo_get_target(cr);
    if (!target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    const cairo_format_t format = cairo_image_surface_get_format(target);
    // Pixels are written as 32-bit values, so only the two 32-bit formats qualify.
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return false;
    cairo_matrix_t m;
    // The context's translation and the surface's device offset together say where coordinate (0,
    // 0) lies in the surface. Only a shift by whole pixels is accepted; under scaling, rotation or
    // a fractional shift a context coordinate no longer names exactly one pixel.
    cairo_get_matrix(cr, &m);
    double dx = 0, dy = 0;
    cairo_surface_get_device_offset(target, &dx, &dy);
    const double ox = m.x0 + dx, oy = m.y0 + dy;
    if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || ox != std::floor(ox) || oy != std::floor(oy)) return false;
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    out->surface = target;
    out->data = cairo_image_surface_get_data(target);
    out->stride = size_t(cairo_image_surface_get_stride(target));
    out->originX = int(ox), out->originY = int(oy);
    // The surface's extent in the context's coordinates: with an origin of 5 and a width of 100 it
    // runs from -5 to 95.
    const RECT surface{-out->originX, -out->originY, cairo_image_surface_get_width(target) - out->originX,
                       cairo_image_surface_get_height(target) - out->originY};
    // Rounded inwards, so that pixels only partly inside the clip are not written: 2.5 to 9.5
    // becomes 3 to 9.
    const RECT clip{LONG(std::ceil(x1)), LONG(std::ceil(y1)), LONG(std::floor(x2)), LONG(std::floor(y2))};
    out->area = Meet(Meet(area, surface), clip);
    return out->data != nullptr;
}

// The fallback when the context's own pixels cannot be written. The frame uses window coordinates
// with the origin at 0, and the area is cut to its size, since writes beyond it would leave the
// buffer.
bool CLayerView::FramePixels(const RECT& area, CanvasPixels* out) const {
    if (!m_frameSurface) return false;
    out->surface = m_frameSurface;
    out->data = cairo_image_surface_get_data(m_frameSurface);
    out->stride = size_t(cairo_image_surface_get_stride(m_frameSurface));
    out->originX = out->originY = 0;
    out->area = Meet(area, {0, 0, cairo_image_surface_get_width(m_frameSurface),
                            cairo_image_surface_get_height(m_frameSurface)});
    return out->data != nullptr;
}

// Draws the picture's rows into the given pixels and reports the window rectangle it occupies
// through out. A null or unreadable image, a ratio below 1 or a failing ComputeDrawRects returns
// false with nothing drawn. Below 100 % the work goes to the averaging or map-based renderer where
// one is ready; otherwise rows are drawn by nearest pixel.
bool CLayerView::DrawRows(const CDIBPtr& image, const CanvasPixels& pixels, const RECT& client, RECT* out, int sx,
                          int sy, int num, int den) {
    if (image.IsNull() || num < 1 || den < 1) return false;
    CanvasSourceImage source;
    if (!source.Read(*image)) return false;
    CanvasDrawJob job;
    if (!ComputeDrawRects(source.width, source.height, client, sx, sy, num, den, &job.rects)) return false;
    if (out) *out = job.rects.dest;
    // The zoom-out renderer serves one view: below 100 %, the same ratio and scroll as before.
    const bool reduced = den > num;
    if (m_renderer && !(reduced && num == m_rendererNum && den == m_rendererDen && m_rendererScroll == POINT{sx, sy}))
        m_renderer.reset();
    m_rendererNum = num, m_rendererDen = den, m_rendererScroll = {sx, sy};
    if (size_t(CanvasRowPixels(job.rects)) > m_rowCapacity) {  // only a rectangle larger than the client
        // Capacity, row buffer and column table have to grow together, because the job hands all
        // three to the drawing code as one set.
        m_rowCapacity = size_t(CanvasRowPixels(job.rects));
        m_row.assign(m_rowCapacity * 3 * size_t(m_bands), 0);
        m_columns.assign(m_rowCapacity, 0);
    }
    FrameSink sink(pixels);
    job.image = &source;
    // Only pixels inside the requested rectangle, the picture and the writable area at once may be
    // touched; FrameSink refuses rows that go beyond the last of these.
    job.clip = Meet(Meet(client, job.rects.dest), pixels.area);
    job.num = num, job.den = den, job.scrollX = sx, job.scrollY = sy;
    // Null stands for no gamma step, as a gamma of 1.0 leaves values unchanged.
    job.gamma = m_gamma.GetGamma() != 1.0 ? &m_gamma : nullptr;
    job.transform = m_transform.get();
    job.row = m_row.data();
    job.rowCapacity = m_rowCapacity;
    job.bands = m_bands;
    job.columns = m_columns.data();
    // The job holds bare pointers to locals and members, so it must not be kept beyond this call.
    job.sink = &sink;
    const wxSize size = GetClientSize();
    // Only a call covering the whole client may start a cache. A partial repaint uses an existing
    // renderer but does not create one.
    const bool wholeClient = client.left <= 0 && client.top <= 0 && client.right >= size.x && client.bottom >= size.y;
    const auto makeRenderer = [&] {
        if (m_renderer || !m_cacheEnabled || !wholeClient) return;
        auto renderer = std::make_unique<ZoomOutRenderer>();
        // Init returns 0 on success. If it fails, m_renderer stays null and the picture is drawn
        // without a cache.
        if (renderer->Init(size.x + 100, size.y + 100) == 0) m_renderer = std::move(renderer);
    };
    if (reduced && m_highQuality) {
        // Counts left by an earlier averaged paint of the same view are reused; without them the
        // picture is averaged anew, with a renderer if one could be made.
        if (m_renderer && m_renderer->HasCounts()) return m_renderer->RenderAveragedCached(job);
        makeRenderer();
        return m_renderer ? m_renderer->RenderAveraged(job) : DrawDIBZoomedOut(job);
    }
    if (reduced && m_renderer && m_renderer->HasMaps()) return m_renderer->RenderFromMaps(job);
    if (reduced) makeRenderer();
    // Pictures at 100 % or more come here with no renderer at all.
    return DrawRowsNearest(job, reduced ? m_renderer.get() : nullptr);
}

void CLayerView::BlitFrame(wxDC& dc, const RECT& area) {
    const wxRect r = ToWx(area);
    if (!m_frameSurface || r.IsEmpty()) return;
    if (auto* cr = static_cast<cairo_t*>(dc.GetHandle())) {
        cairo_save(cr);
        // The frame and the context share window coordinates, so an offset of 0 copies each pixel
        // to its own place even when only part of the window is painted.
        cairo_set_source_surface(cr, m_frameSurface, 0, 0);
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        cairo_fill(cr);
        cairo_restore(cr);
        return;
    }
    // A context without Cairo: through an image of the area.
    const uint8_t* data = cairo_image_surface_get_data(m_frameSurface);
    const size_t stride = size_t(cairo_image_surface_get_stride(m_frameSurface));
    // The last argument leaves the memory uncleared, since the loop below writes each pixel.
    wxImage image(r.width, r.height, false);
    unsigned char* out = image.GetData();
    for (int y = 0; y < r.height; ++y) {
        const uint32_t* p = reinterpret_cast<const uint32_t*>(data + stride * size_t(r.y + y)) + r.x;
        // A frame pixel keeps red, green and blue in one integer, while wxImage wants separate
        // bytes in that order: 0x102030 becomes 0x10, 0x20, 0x30.
        for (int x = 0; x < r.width; ++x, out += 3)
            out[0] = uint8_t(p[x] >> 16), out[1] = uint8_t(p[x] >> 8), out[2] = uint8_t(p[x]);
    }
    dc.DrawBitmap(wxBitmap(image, 24), r.x, r.y);
}

// The pixels of `area` in the context: its own when it can be written, else the canvas's frame,
// which Finish then copies in.
class CLayerView::PaintTarget {
public:
    PaintTarget(CLayerView& view, wxDC& dc, const RECT& area) : m_view(view), m_dc(dc) {
        m_direct = view.TargetPixels(dc, area, &pixels);
        m_ok = m_direct || view.FramePixels(area, &pixels);
        // Cairo requires a flush before its pixels are changed directly and a mark-dirty call
        // afterwards, which Finish makes; otherwise it may go on using stale contents.
        if (m_ok) cairo_surface_flush(pixels.surface);
    }
    bool Ok() const { return m_ok; }
    void Finish() {
        if (!m_ok) return;
        cairo_surface_mark_dirty(pixels.surface);
        if (!m_direct) m_view.BlitFrame(m_dc, pixels.area);
        // Cleared so that the destructor's call after an explicit Finish does not copy a second
        // time.
        m_ok = false;
    }
    ~PaintTarget() { Finish(); }
    CanvasPixels pixels;

private:
    CLayerView& m_view;
    wxDC& m_dc;
    bool m_direct = false, m_ok = false;
};

BOOL CLayerView::DrawImage(const CDIBPtr& image, const RECT* client, wxDC& dc, RECT* out, int scrollX, int scrollY,
                           int num, int den) {
    if (!client) return FALSE;
    RECT dest{};
    CanvasDrawRects rects{};
    // Computed here only to learn which area the target has to cover; DrawRows works the
    // rectangles out again for its job.
    if (!ComputeDrawRects(image.IsNull() ? 0 : image->GetWidth(), image.IsNull() ? 0 : image->GetHeight(), *client,
                          scrollX, scrollY, num, den, &rects))
        return FALSE;
    PaintTarget target(*this, dc, Meet(*client, rects.dest));
    if (!target.Ok() || !DrawRows(image, target.pixels, *client, &dest, scrollX, scrollY, num, den)) return FALSE;
    if (out) *out = dest;
    return TRUE;
}

BOOL CLayerView::DrawImageAtCurrentView(const CDIBPtr& image, const RECT* client, wxDC& dc, RECT* out) {
    const POINT s = m_geometry.Scroll();
    return DrawImage(image, client, dc, out, s.x, s.y, m_geometry.Num(), m_geometry.Den());
}

// Fills whatever the picture does not cover. Rows above and below it are filled completely, rows
// beside it in two strips: an area of 0 to 100 with the picture at 20 to 80 gets 0 to 20 and 80 to
// 100. Clamping makes a strip empty when the picture reaches past that edge. An empty picture
// rectangle fills the whole area.
void CLayerView::FillBackground(const CanvasPixels& pixels, const RECT& image) {
    const RECT& r = pixels.area;
    // A COLORREF has red in its lowest byte while the frame has blue there, so the two are
    // swapped: 0x332211 becomes 0xFF112233.
    const uint32_t colour =
        0xFF000000u | (m_background & 0xFF) << 16 | (m_background & 0xFF00) | (m_background >> 16 & 0xFF);
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = pixels.Row(y);
        if (y < image.top || y >= image.bottom || image.right <= image.left) {
            std::fill(row + r.left, row + r.right, colour);
            continue;
        }
        std::fill(row + r.left, row + std::clamp<LONG>(image.left, r.left, r.right), colour);
        std::fill(row + std::clamp<LONG>(image.right, r.left, r.right), row + r.right, colour);
    }
}

// The cursor's pixels inverted, as an exclusive-or copy of its picture would leave them.
void CLayerView::InvertBrushCursor(const CanvasPixels& pixels) {
    if (m_brushSide <= 0) return;
    const RECT& r = pixels.area;
    const int left = m_brushX - m_brushSide / 2, top = m_brushY - m_brushSide / 2;
    for (int j = 0; j < m_brushSide; ++j) {
        const int y = top + j;
        if (y < r.top || y >= r.bottom) continue;
        uint32_t* row = pixels.Row(y);
        for (int i = 0; i < m_brushSide; ++i) {
            const int x = left + i;
            // Flips the three colour bytes and leaves the top byte alone: 0xFF102030 becomes
            // 0xFFEFDFCF.
            if (x >= r.left && x < r.right && m_brushMask[size_t(j) * m_brushSide + i]) row[x] ^= 0xFFFFFF;
        }
    }
}
void CLayerView::DrawCaption(wxDC& dc) {
    if (m_caption.empty()) return;
    const wxSize client = GetClientSize();
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    dc.SetFont(font);
    wxRect inner(4, 4, client.x - 8, client.y - 8);
    // Measured with the font set just above; a text wider than the client less 8 pixels is
    // shortened with an ellipsis at its end.
    const wxString text = wxControl::Ellipsize(wxString(m_caption), dc, wxELLIPSIZE_END, inner.width);
    const wxSize extent = dc.GetTextExtent(text);
    wxRect box(inner.x - 4, inner.y - 4, extent.x + 8, extent.y + 8);
    // Centres the box: a text 100 wide in a client of 400 gives a box 108 wide whose right edge is
    // 107, so it moves by (400 - 107 - 1) / 2 = 146, leaving 146 free on both sides.
    box.x += (client.x - box.GetRight() - 1) / 2;
    const wxColour ink = wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT);
    const wxColour paper = wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK);
    dc.SetPen(wxPen(ink, 1));
    dc.SetBrush(wxBrush(paper));
    dc.DrawRectangle(box);
    dc.SetTextForeground(ink);
    dc.SetTextBackground(paper);
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    dc.DrawLabel(text, box.Deflate(4), wxALIGN_CENTRE);
    // Put back so that text drawn later through the same context, by the overlays for instance,
    // gets no solid background.
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
}

void CLayerView::DrawFrame(wxDC& dc) {
    if (m_frame.right <= m_frame.left || m_frame.bottom <= m_frame.top) return;
    // The frame is stored in image coordinates, so it follows zoom and scroll without being set
    // again.
    const RECT w = m_geometry.ImageToWindowRect(m_frame);
    dc.SetPen(wxPen(*wxBLACK, 1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(ToWx(w));
    wxRendererNative::Get().DrawFocusRect(this, dc, ToWx(w));
    if (!m_frameHandles) return;
    dc.SetPen(wxPen(*wxBLACK, 1));
    dc.SetBrush(wxBrush(wxColour(255, 200, 0)));
    // The same numbers 1 to 8 that OnMouseMove maps to resize cursors.
    for (int handle = 1; handle <= 8; ++handle) dc.DrawRectangle(ToWx(FrameHandleRect(w, handle)));
}

void CLayerView::Paint(wxDC& dc, const wxRect& area) {
    const RECT client = Meet(ToRect(area), ToRect(wxRect(GetClientSize())));
    CDIBPtr shown = PaintedImage();
    if (!shown.IsNull() && shown->GetBitCount() == 64 && !m_show16Bit) return;  // not painted at all
    // Gray pictures with 16 bits are turned into 24-bit ones before they are drawn; the stored
    // image itself is not replaced.
    if (!shown.IsNull() && shown->GetBitCount() == 16 && shown->IsGrayscale()) shown = ConvertGray16To24(shown);
    {
        // The block ends the target's life before anything is drawn through the wxDC. When the
        // frame is used, its pixels are copied into the context at that moment, and a later copy
        // would cover the caption, the frame and the overlays.
        PaintTarget target(*this, dc, client);
        if (target.Ok()) {
            RECT dest{};
            const POINT s = m_geometry.Scroll();
            if (shown.IsNull() ||
                !DrawRows(shown, target.pixels, client, &dest, s.x, s.y, m_geometry.Num(), m_geometry.Den()))
                dest = {};
            // dest is empty when no picture was drawn, so the background then covers the whole
            // area.
            FillBackground(target.pixels, dest);
            PaintOverPicture(target.pixels, dest);
            if (m_settings.showOutline) PaintOutline(target.pixels);
            // Last of the pixel steps, because it inverts whatever is already there, outline
            // included.
            if (m_settings.brushCursor && m_brushDrawn && m_tracking && m_brushAllowed) InvertBrushCursor(target.pixels);
        }
    }
    dc.SetClippingRegion(ToWx(client));
    if (m_showCaption) DrawCaption(dc);
    DrawGestureOverlay(dc);
    if (m_settings.showOutline) DrawSelectionOverlay(dc);
    DrawFrame(dc);
    DrawPaintOverlay(dc);
    dc.DestroyClippingRegion();
    ++m_paintCount;
}

// The overlay is called at the end of each paint, above everything else but inside the clipping
// region; an empty function turns it off.
void CLayerView::SetPaintOverlay(std::function<void(wxDC&)> overlay) {
    m_paintOverlay = std::move(overlay);
    Refresh(false);
}

void CLayerView::OnPaintEvent(wxPaintEvent&) {
    // wxWidgets expects a wxPaintDC in each paint handler, even when Paint returns without
    // drawing. Paint gets the bounding box of the update region, which can be larger than the
    // region itself.
    wxPaintDC dc(this);
    Paint(dc, GetUpdateRegion().GetBox());
}

// ---- what the layer model asks of the canvas ----

void CLayerView::InvalidateCanvas() { Refresh(false); }

// Paints what is already marked right away, whereas InvalidateCanvas only marks the window for a
// later paint.
void CLayerView::UpdateCanvas() { Update(); }

void CLayerView::CaptureCanvasMouse() {
    // wxWidgets stacks captures and wants one release for each, so a capture already held is not
    // taken twice.
    if (!HasCapture()) CaptureMouse();
}

void CLayerView::ReleaseCanvasMouse() {
    // Releasing a mouse that this window does not hold is an error in wxWidgets, hence the test.
    if (HasCapture()) ReleaseMouse();
}

COLORREF CLayerView::GetHighlightColour() const {
    const wxColour c = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    return RGB(c.Red(), c.Green(), c.Blue());
}
