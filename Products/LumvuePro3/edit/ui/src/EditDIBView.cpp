/*
 * Shows the picture or a filter preview in a window and passes user input on to a router. Mouse,
 * key, wheel, scroll and focus events go to m_router, which acts by calling back into this class
 * to reach the tool, the host, the tabs or the base view. Painting gives the tool the first
 * chance, then falls back to the plain picture or to a preview composed in a back buffer. Event
 * data the router doesn't carry, such as the key event, is held in a member for the length of one
 * call. Partner links are kept on both sides, so either view may be destroyed first.
 */
#include "EditUI/EditDIBView.h"

#include "Foundation/TestEvents.h"

#include <algorithm>

#include <cairo.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/region.h>

#include "CanvasOutline.h"
#include "ControlsUI/ResourceImages.h"
#include "ControlsUI/WheelRouting.h"
#include "Edit/FilterGrid.h"
#include "EditManager/EditMgr.h"
#include "EditUI/EditViewTool.h"
#include "EditUI/ToolPaintContext.h"
#include "ImageLib/BitDepth.h"
#include "Viewer/HostCallbacks.h"

namespace {

constexpr int kHitClient = 1;        // HTCLIENT
constexpr int kMouseMoveMessage = 512;

// RECT keeps its right and bottom edges just outside the area: x 10 with width 5 gives left 10 and
// right 15. ToWx is the exact reverse.
RECT ToRect(const wxRect& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }
wxRect ToWx(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// A COLORREF has red in its lowest byte, then green, then blue, so 0xFF8000 is red 0, green 128,
// blue 255.
wxColour Colour(COLORREF c) { return wxColour(c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF); }

// Packs buttons and modifiers into the bits of a Windows mouse message, so a left press with Shift
// held is 1 + 4 = 5.
int Flags(const wxMouseEvent& e) {
    return (e.LeftIsDown() ? 1 : 0) | (e.RightIsDown() ? 2 : 0) | (e.ShiftDown() ? 4 : 0) | (e.ControlDown() ? 8 : 0) |
           (e.MiddleIsDown() ? 16 : 0);
}

// The key flags of a key message's lParam high word: bit 14 (30) a repeat, bit 15 (31) a release.
int KeyFlags(const wxKeyEvent& e, bool down) {
    // A release sets both bits whether or not the key was repeating, as Windows does: the key was
    // down before and is now going up. A first press gives 0 and a repeated one 0x4000.
    return (e.IsAutoRepeat() ? 0x4000 : 0) | (down ? 0 : 0xC000);
}

}  // namespace

CEditDIBView::CEditDIBView() = default;

CEditDIBView::CEditDIBView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           const wxString& name) {
    Create(parent, id, pos, size, name);
}

bool CEditDIBView::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                          const wxString& name) {
    // The window must exist before Init binds handlers to it. On failure nothing has been set up.
    // A view made with the default constructor isn't usable until this has been called.
    if (!CLayerView::Create(parent, id, pos, size, name)) return false;
    Init();
    return true;
}

// Binds just the events listed here. Left button, right button and move events arrive through the
// overrides of the base view's handlers further down. It runs once per window, since binding twice
// would deliver each event twice.
void CEditDIBView::Init() {
    m_openHand = LoadResourceCursor(nullptr, kPanCursor);
    m_closedHand = LoadResourceCursor(nullptr, kPanningCursor);
    m_panCursor = m_openHand;
    Bind(wxEVT_MOUSEWHEEL, &CEditDIBView::OnWheelEvent, this);
    Bind(wxEVT_RIGHT_DCLICK, &CEditDIBView::OnRightDoubleClick, this);
    Bind(wxEVT_KEY_UP, &CEditDIBView::OnKeyUpEvent, this);
    Bind(wxEVT_KILL_FOCUS, &CEditDIBView::OnKillFocusEvent, this);
    Bind(wxEVT_SET_CURSOR, &CEditDIBView::OnSetCursorEvent, this);
}

CEditDIBView::~CEditDIBView() {
    // Whichever view installed it: the hook must not outlive the views it serves.
    if (GetMouseWheelHookWindow()) RemoveMouseWheelHook();
    // The device context goes before the bitmap that is selected into it.
    m_backDC.reset();
    // Takes this view off its partner's list. The loop after it clears the link in the views that
    // point here, so that no later scroll reaches a destroyed view.
    SetPartnerView(nullptr);
    for (CEditDIBView* view : m_partneredBy) view->m_linkedView = nullptr;
}

// The link runs one way: this view's scrolling is passed to the partner, and a pair that follows
// each other needs a call on each side. The partner's list records who points at it, for its
// destructor. Setting the same partner again leaves one entry, because the old one is erased
// first. Null ends the link.
void CEditDIBView::SetPartnerView(CEditDIBView* view) {
    if (m_linkedView) std::erase(m_linkedView->m_partneredBy, this);
    m_linkedView = view;
    if (view) view->m_partneredBy.push_back(this);
}

// ---- owners' operations ----

void CEditDIBView::SetTool(CEditViewTool* tool) {
    // The view does not own the tool. With null, painting skips the tool's steps altogether.
    m_tool = tool;
    if (m_tool) m_tool->SetView(this);
}

void CEditDIBView::SetOverlayText(const std::wstring& text) {
    m_overlayText = text;
    CLayerView::SetCaption(text);
}

void CEditDIBView::ShowOverlayText(int show) {
    // Kept here as well as in the base, because the base draws the caption over the plain picture
    // while Compose tests this flag for the preview.
    m_showText = show;
    CLayerView::ShowCaption(show);
}

// Replaces the preview and clears the rescale flag that belonged to the last one. A null image
// brings back the plain picture at the next paint.
int CEditDIBView::SetPreviewImage(CDIBPtr image, int fullWidth, int fullHeight, int atCurrentZoom) {
    m_rescale = 0;
    m_preview = std::move(image);
    m_spansFullWidth = fullWidth;
    m_spansFullHeight = fullHeight;
    m_atCurrentZoom = atCurrentZoom;
    int num = 1, den = 1;
    GetZoom(&num, &den);
    // The zoom at the moment the preview arrives, for example 0.5 at 1:2. DrawPreview passes it to
    // the placement together with the zoom of the moment. The cast keeps 1 / 2 from becoming 0.
    m_ratioAtPreview = double(num) / den;
    Refresh(false);
    return 1;
}

// Only stores the pair: the next paint uses it, and none is requested here.
void CEditDIBView::SetPreviewZoom(int num, int den) {
    m_previewNum = num;
    m_previewDen = den;
}

void CEditDIBView::SetZoomWithPreview(int num, int den, BOOL notify) {
    // Stored before the zoom changes, so whatever SetZoom sets off already finds the matching
    // preview zoom.
    SetPreviewZoom(num, den);
    SetZoom(num, den, notify);
}

// Takes effect at the next paint, where the placement gets the factors together with m_rescale.
void CEditDIBView::SetRescaleFactors(double sx, double sy) {
    m_rescaleX = sx;
    m_rescaleY = sy;
}

int CEditDIBView::GetImageWidth() const { return GetImage().IsNull() ? 0 : GetImage()->GetWidth(); }
int CEditDIBView::GetImageHeight() const { return GetImage().IsNull() ? 0 : GetImage()->GetHeight(); }

void CEditDIBView::SetFitMode(int fit) {
    m_fit = fit;
    Refresh(false);
}

// Two independent switches, and painting needs both. Turning on the second one repaints, but only
// if a paint was really dropped in between, so a short off and on costs nothing.
void CEditDIBView::SetPaintEnabledA(int enabled) {
    m_paintEnabledA = enabled;
    if (m_paintEnabledA && m_paintEnabledB && m_missedPaint) Refresh(false);
}

void CEditDIBView::SetPaintEnabledB(int enabled) {
    m_paintEnabledB = enabled;
    if (m_paintEnabledA && m_paintEnabledB && m_missedPaint) Refresh(false);
}

void CEditDIBView::ScrollByUnlinked(int dx, int dy, int withLinks) {
    if (withLinks) {
        ScrollBy(dx, dy);
        return;
    }
    // The partner and the listener are put aside during the scroll, so the router's calls to
    // ScrollLinkedView and TellScrollListener find nobody. The pointer is changed directly and not
    // through SetPartnerView, because the partner's list must stay as it is.
    CEditDIBView* linked = m_linkedView;
    IEditViewScrollListener* listener = m_scrollListener;
    m_linkedView = nullptr;
    m_scrollListener = nullptr;
    ScrollBy(dx, dy);
    m_linkedView = linked;
    m_scrollListener = listener;
}

// The override sends the scroll through the router, which is where the partner view and the
// listener get their share.
void CEditDIBView::ScrollBy(int dx, int dy) { m_router.ScrollBy(dx, dy); }

void CEditDIBView::OnHScroll(int action, int thumb) { m_router.ScrollBar(false, action, thumb); }
void CEditDIBView::OnVScroll(int action, int thumb) { m_router.ScrollBar(true, action, thumb); }

void CEditDIBView::TakeOverPan(int x, int y) {
    // Carries on a pan at the given point. The focus moves here so that the keys which follow come
    // to this view.
    StartPan(x, y);
    SetFocus();
    m_router.BeginNavigation();
}

// Gives null when no hook is installed and also when the hook's window is another kind of window.
CEditDIBView* CEditDIBView::GetWheelHookView() { return dynamic_cast<CEditDIBView*>(GetMouseWheelHookWindow()); }

// ---- painting ----

void CEditDIBView::Paint(wxDC& dc, const wxRect& area) {
    // Left unpainted while an owner swaps images; the paint comes when both flags are set again.
    if (!m_paintEnabledA || !m_paintEnabledB) {
        m_missedPaint = true;
        return;
    }
    m_missedPaint = false;
    if (m_tool) {
        // Lets the tool reach this paint's device context during OnPaint. A nonzero answer means
        // the tool has drawn the whole view and nothing more is to be added. Otherwise the scope
        // ends before the normal drawing starts.
        CToolPaintScope scope(this, dc);
        if (m_tool->OnPaint()) {
            CountPaint();
            return;
        }
    }
    if (m_preview.IsNull()) {
        CLayerView::Paint(dc, area);
        // A tool's overlay shows over the plain picture too (no filter preview yet, or none).
        if (m_tool) m_tool->Draw(dc);
        return;
    }
    // The fitted drawing redraws the whole client area, the other one only the area to be painted.
    if (m_fit) DrawFitted(dc);
    else DrawPreview(dc, area);
    CountPaint();
}

// The plain picture, shown while a page has changed nothing yet, takes the grid as the preview
// does: over the picture only, on the same window-pixel lines, so ticking the grid shows it
// before any change.
void CEditDIBView::PaintOverPicture(const CanvasPixels& pixels, const RECT& picture) {
    if (!m_grid || !m_grid->IsShown()) return;
    const RECT& area = pixels.area;
    const RECT clip{std::max(area.left, picture.left), std::max(area.top, picture.top),
                    std::min(area.right, picture.right), std::min(area.bottom, picture.bottom)};
    // Nothing of the picture lies in the area being painted.
    if (clip.right <= clip.left || clip.bottom <= clip.top) return;
    const wxSize client = GetClientSize();
    // The client area as seen from the corner of the clip. With the clip starting at x 40 in a
    // window 300 wide, it runs from -40 to 260, so the grid lines fall on the same window pixels
    // whichever part is repainted.
    const RECT lines{-clip.left, -clip.top, client.x - clip.left, client.y - clip.top};
    m_grid->DrawGrid(reinterpret_cast<uint8_t*>(pixels.Row(clip.top) + clip.left), clip.right - clip.left,
                     clip.bottom - clip.top, ptrdiff_t(pixels.stride), 4, &lines);
}

// The overlay image replaces the picture only if both have the same width and height, so the zoom
// and scroll worked out for the picture hold for it too. If it differs in size, or if either is
// missing, the base's picture is used.
const CDIBPtr& CEditDIBView::PaintedImage() const {
    const CDIBPtr& image = CLayerView::PaintedImage();
    const bool fits = !m_overlayImage.IsNull() && !image.IsNull() && m_overlayImage->GetWidth() == image->GetWidth() &&
                      m_overlayImage->GetHeight() == image->GetHeight();
    return fits ? m_overlayImage : image;
}

const CDIBPtr& CEditDIBView::DisplayPreview() {
    // 16 bits per channel show their high bytes: the canvas reads 64-bit pixels so in place, and
    // 16-bit grey is converted once per preview.
    if (m_preview.IsNull() || m_preview->GetBitCount() != 16 || !m_preview->IsGrayscale()) return m_preview;
    // The cached conversion is tied to the image object it was made from, so a new preview object
    // is converted at its first paint and later paints reuse the result.
    if (m_displayedFrom.Get() != m_preview.Get()) {
        m_displayedFrom = m_preview;
        m_displayed = ConvertGray16To24(m_preview);
    }
    return m_displayed;
}

// The buffer is kept between paints and made again when the client size changes. Null means there
// is nothing to draw on, because the client area is empty or the bitmap couldn't be made, and
// callers must test for it.
wxMemoryDC* CEditDIBView::BackBuffer() {
    const wxSize client = GetClientSize();
    if (client.x <= 0 || client.y <= 0) return nullptr;
    if (!m_backDC || m_backBitmap.GetWidth() != client.x || m_backBitmap.GetHeight() != client.y) {
        // The old context must let go of the bitmap before that is replaced. If the new bitmap
        // fails, m_backDC stays empty and the next call tries again.
        m_backDC.reset();
        m_backBitmap = wxBitmap(client.x, client.y, 24);
        if (!m_backBitmap.IsOk()) return nullptr;
        m_backDC = std::make_unique<wxMemoryDC>(m_backBitmap);
    }
    return m_backDC->IsOk() ? m_backDC.get() : nullptr;
}

// Collects everything the position depends on and leaves the arithmetic to PreviewPlacement, which
// gets the values in one struct and doesn't need the view.
void CEditDIBView::DrawPreview(wxDC& dc, const wxRect& paintRect) {
    int num = 1, den = 1;
    GetZoom(&num, &den);
    PreviewPlacementInput in;
    in.num = num, in.den = den;
    in.previewNum = m_previewNum, in.previewDen = m_previewDen;
    in.ratioAtPreview = m_ratioAtPreview;
    in.scroll = GetScrollPosition();
    in.spansFullWidth = m_spansFullWidth, in.spansFullHeight = m_spansFullHeight;
    in.atCurrentZoom = m_atCurrentZoom;
    in.rescale = m_rescale, in.rescaleX = m_rescaleX, in.rescaleY = m_rescaleY;
    in.baseWidth = GetImageWidth(), in.baseHeight = GetImageHeight();
    // Cut to the client area, because the back buffer is no larger than that.
    const RECT paint = ToRect(paintRect.Intersect(wxRect(GetClientSize())));
    Compose(dc, paint, PreviewPlacement(in), false);
}

void CEditDIBView::DrawFitted(wxDC& dc) {
    const wxSize client = GetClientSize();
    PreviewDrawing at;
    if (!FitPlacement(client.x, client.y, m_preview->GetWidth(), m_preview->GetHeight(), &at)) at = {0, 0, 0, 1};
    Compose(dc, ToRect(wxRect(client)), at, true);
}

// Draws the layers from the bottom up in the back buffer and then copies it to the window, so no
// half-drawn state is seen. The order matters: picture, grid, margins, caption, tool, overlay.
void CEditDIBView::Compose(wxDC& dc, const RECT& paint, const PreviewDrawing& at, bool fitted) {
    wxMemoryDC* back = BackBuffer();
    if (!back) return;
    const wxSize client = GetClientSize();
    const RECT clientRect{0, 0, client.x, client.y};
    RECT covered{};
    const CDIBPtr& shown = DisplayPreview();
    // When there is no image or the drawing fails, nothing counts as covered and the whole paint
    // area is filled as margin.
    if (shown.IsNull() || !DrawImage(shown, &paint, *back, &covered, at.x0, at.y0, at.num, at.den)) covered = {};
    if (m_grid && m_grid->IsShown()) {
        auto* cr = static_cast<cairo_t*>(back->GetHandle());
        cairo_surface_t* surface = cr ? cairo_get_target(cr) : nullptr;
        // The grid is written straight into the pixels, which only an image surface exposes. On
        // another kind of surface it is left out.
        if (surface && cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE) {
            // Cairo requires a flush before its pixels are touched directly and mark_dirty
            // afterwards. Otherwise pending drawing could be missing, or the change could go
            // unnoticed.
            cairo_surface_flush(surface);
            m_grid->DrawGrid(cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                             cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface), 4,
                             &clientRect);
            cairo_surface_mark_dirty(surface);
        }
    }
    // Fills what the picture left open. Painting 0 to 800 with the picture covering 100 to 700
    // over the full height leaves two strips, each 100 wide. As this comes after the grid, it also
    // wipes grid lines that fell on the margins.
    if (covered.left != paint.left || covered.top != paint.top || covered.right != paint.right ||
        covered.bottom != paint.bottom) {
        wxRegion rest(ToWx(paint));
        if (covered.right > covered.left && covered.bottom > covered.top) rest.Subtract(ToWx(covered));
        back->SetDeviceClippingRegion(rest);
        wxBrush fill(Colour(GetCanvasBackground()));
        if (fitted) {
            // The fitted view takes a pattern for its margins and falls back to the plain canvas
            // colour if the resource can't be loaded.
            const wxBitmap pattern = LoadResourceBitmap(nullptr, kMarginPattern);
            if (pattern.IsOk()) fill = wxBrush(pattern);
        }
        // Without this, DrawRectangle would add an outline in the current pen.
        back->SetPen(*wxTRANSPARENT_PEN);
        back->SetBrush(fill);
        back->DrawRectangle(ToWx(paint));
        // The buffer outlives this call, so a clip left in place would also cut the caption, the
        // tool's drawing and later paints.
        back->DestroyClippingRegion();
    }
    if (m_showText) DrawCaption(*back);
    if (m_tool) m_tool->Draw(*back);
    DrawPaintOverlay(*back);
    dc.Blit(0, 0, client.x, client.y, back, 0, 0, wxCOPY);
}

// ---- input ----

void CEditDIBView::Deliver(ViewMouse message, int flags, int x, int y) { m_router.Mouse(message, flags, x, y); }

// These overrides don't call the base handlers. The router decides whether the base sees the
// message and reaches it through BaseMouse.
void CEditDIBView::OnLButtonDown(int flags, int x, int y) { Deliver(ViewMouse::LButtonDown, flags, x, y); }
void CEditDIBView::OnLButtonUp(int flags, int x, int y) { Deliver(ViewMouse::LButtonUp, flags, x, y); }
void CEditDIBView::OnRButtonDown(int flags, int x, int y) { Deliver(ViewMouse::RButtonDown, flags, x, y); }
void CEditDIBView::OnRButtonUp(int flags, int x, int y) { Deliver(ViewMouse::RButtonUp, flags, x, y); }
void CEditDIBView::OnLButtonDblClk(int flags, int x, int y) { Deliver(ViewMouse::LButtonDblClk, flags, x, y); }
void CEditDIBView::OnMouseMove(int flags, int x, int y) { Deliver(ViewMouse::MouseMove, flags, x, y); }

void CEditDIBView::OnRightDoubleClick(wxMouseEvent& event) {
    m_key = nullptr;
    Deliver(ViewMouse::RButtonDblClk, Flags(event), event.GetX(), event.GetY());
}

void CEditDIBView::OnWheelEvent(wxMouseEvent& event) {
    // The router takes wheel positions in screen coordinates, as Windows gives them, while the
    // event has them relative to the window.
    const wxPoint screen = ClientToScreen(event.GetPosition());
    // Not taken by the tool: the toolkit's own wheel scrolling of the window goes on.
    if (!m_router.MouseWheel(Flags(event), event.GetWheelRotation(), screen.x, screen.y)) event.Skip();
}

void CEditDIBView::OnMouseLeftWindow() { m_router.MouseLeave(); }

void CEditDIBView::OnKeyMessage(wxKeyEvent& event) {
    // Set for the length of the call, so that BaseKeyDown, DefaultHandling and PostKeyToMainWindow
    // can get at the event itself. It is cleared right after, because the event doesn't outlive
    // its handler.
    m_key = &event;
    m_router.Key(true, event.GetKeyCode(), KeyFlags(event, true), 1);
    m_key = nullptr;
}

void CEditDIBView::OnKeyUpEvent(wxKeyEvent& event) {
    m_key = &event;
    m_router.Key(false, event.GetKeyCode(), KeyFlags(event, false), 1);
    m_key = nullptr;
}

void CEditDIBView::OnKillFocusEvent(wxFocusEvent& event) {
    event.Skip();  // the toolkit's own focus handling goes on in any case
    // The window receiving the focus, which may be null. ToolKillFocus reads it from here because
    // the router's call has no argument for it.
    m_focusWindow = event.GetWindow();
    m_router.KillFocus();
    m_focusWindow = nullptr;
}

void CEditDIBView::OnSetCursorEvent(wxSetCursorEvent& event) {
    // When the router has taken care of the cursor, the view's current one is handed to the event.
    // Otherwise the toolkit chooses.
    if (m_router.SetCursor(kHitClient, kMouseMoveMessage)) event.SetCursor(GetCursor());
    else event.Skip();
}

void CEditDIBView::OnSizeChanged() { m_router.Size(); }

// Calls the base handlers by their qualified names. A plain call would land in the overrides above
// and go round through the router again.
void CEditDIBView::Base(ViewMouse message, int flags, int x, int y, bool handling) {
    EnableMouseHandling(handling);
    switch (message) {
        case ViewMouse::LButtonDown: CLayerView::OnLButtonDown(flags, x, y); break;
        case ViewMouse::LButtonUp: CLayerView::OnLButtonUp(flags, x, y); break;
        case ViewMouse::RButtonDown: CLayerView::OnRButtonDown(flags, x, y); break;
        case ViewMouse::RButtonUp: CLayerView::OnRButtonUp(flags, x, y); break;
        case ViewMouse::LButtonDblClk: CLayerView::OnLButtonDblClk(flags, x, y); break;
        case ViewMouse::MouseMove: CLayerView::OnMouseMove(flags, x, y); break;
        // The base is given no right double click, so the message ends here.
        case ViewMouse::RButtonDblClk: break;
    }
    // Handling is always switched on again, whatever was passed, so the choice holds for this one
    // message.
    EnableMouseHandling(TRUE);
}

// ---- the router's collaborators ----

IHostAppCB* CEditDIBView::Host() const { return m_editMgr ? m_editMgr->GetHost() : nullptr; }

// Null without an edit manager or without a host.
IViewTabNavigation* CEditDIBView::Tabs() const {
    IHostAppCB* host = Host();
    return host ? host->GetViewTabNavigation() : nullptr;
}

// Like the other Tool methods it uses m_tool without a test, so the router may call it only when a
// tool is set. ToolState is the exception.
int CEditDIBView::ToolMouse(ViewMouse message, int flags, int x, int y) {
    switch (message) {
        case ViewMouse::LButtonDown: return m_tool->OnLButtonDown(flags, x, y);
        case ViewMouse::LButtonUp: return m_tool->OnLButtonUp(flags, x, y);
        case ViewMouse::RButtonDown: return m_tool->OnRButtonDown(flags, x, y);
        case ViewMouse::RButtonUp: return m_tool->OnRButtonUp(flags, x, y);
        case ViewMouse::LButtonDblClk: return m_tool->OnLButtonDblClk(flags, x, y);
        case ViewMouse::RButtonDblClk: return m_tool->OnRButtonDblClk(flags, x, y);
        case ViewMouse::MouseMove: return m_tool->OnMouseMove(flags, x, y);
    }
    return 0;
}

int CEditDIBView::ToolWheel(int flags, int delta, int x, int y) { return m_tool->OnMouseWheel(flags, delta, x, y); }
int CEditDIBView::ToolMouseLeave() { return m_tool->OnMouseLeave(); }
int CEditDIBView::ToolSetCursor(int hitTest, int message) { return m_tool->OnSetCursor(this, hitTest, message); }
int CEditDIBView::ToolKillFocus() { return m_tool->OnKillFocus(m_focusWindow); }
// -1 tells the router that there is no tool.
int CEditDIBView::ToolState() { return m_tool ? m_tool->GetState() : -1; }

int CEditDIBView::HostCaptured() {
    IHostAppCB* host = Host();
    return host ? host->IsForwardCaptured() : 0;
}

void CEditDIBView::HostButtonDown(int flags, int x, int y) {
    if (IHostAppCB* host = Host()) host->OnToolButtonDown(flags, x, y);
}

void CEditDIBView::HostButtonUp(int flags, int x, int y) {
    if (IHostAppCB* host = Host()) host->OnToolButtonUp(flags, x, y);
}

void CEditDIBView::HostMouseMove(int flags, int x, int y) {
    if (IHostAppCB* host = Host()) host->OnToolMouseMove(flags, x, y);
}

void CEditDIBView::HostSetCursor(int, int) {
    IHostAppCB* host = Host();
    if (!host) return;
    // The two arguments say nothing about the pointer, so its position and the buttons are asked
    // for at this moment and turned into view coordinates and the flag bits used for mouse
    // messages.
    const wxMouseState mouse = wxGetMouseState();
    const wxPoint at = ScreenToClient(mouse.GetPosition());
    host->UpdateToolCursor((mouse.LeftIsDown() ? 1 : 0) | (mouse.RightIsDown() ? 2 : 0) | (mouse.ShiftDown() ? 4 : 0) |
                               (mouse.ControlDown() ? 8 : 0),
                           at.x, at.y);
}

bool CEditDIBView::DevelopLayout() { return m_editMgr && m_editMgr->IsDevelopLayout(); }
bool CEditDIBView::RefreshSuspended() { return m_editMgr && m_editMgr->IsRefreshSuspended(); }

void CEditDIBView::RefreshPreviews(int main, int second, int now, int keep) {
    if (m_editMgr) m_editMgr->RequestPreview(main, second, now, keep);
}

void CEditDIBView::RefreshAfterScroll(int main, int second) {
    if (m_editMgr) m_editMgr->RefreshAfterScroll(main, second);
}

// This and the three calls below go straight to the tabs, so they require that Tabs() is not null.
bool CEditDIBView::ShowsSecondView() { return Tabs()->ShowsSecondView() != 0; }
void CEditDIBView::SwitchToSecondView(int show) { Tabs()->SwitchToSecondView(show); }
void CEditDIBView::SecondViewTakesPan(int x, int y) { Tabs()->TakeOverPan(x, y); }
void CEditDIBView::ScrollActiveView(bool vertical, int code, int position) { Tabs()->PassScroll(vertical, code, position); }

void CEditDIBView::BaseMouse(ViewMouse message, int flags, int x, int y, bool handling) {
    Base(message, flags, x, y, handling);
}

// The base wants the toolkit's event and not its parts, so the arguments are ignored and the event
// held in m_key is passed on. Outside a key message there is none and nothing happens.
void CEditDIBView::BaseKeyDown(int, int, int) {
    if (m_key) CLayerView::OnKeyMessage(*m_key);
}

void CEditDIBView::BaseScrollBar(bool vertical, int code, int position) {
    // Qualified calls again, since OnVScroll and OnHScroll of this class lead back to the router.
    if (vertical) CLayerView::OnVScroll(code, position);
    else CLayerView::OnHScroll(code, position);
}

void CEditDIBView::DefaultHandling() {
    // Skipping hands the key back to the toolkit for its normal processing.
    if (m_key) m_key->Skip();
}

// Any value other than kPanningCursor gives the open hand.
const wxCursor& CEditDIBView::PanCursor(int resource) { return resource == kPanningCursor ? m_closedHand : m_openHand; }

void CEditDIBView::SetPanCursor(int resource) {
    // A missing resource leaves the cursor as it is.
    const wxCursor& cursor = PanCursor(resource);
    if (!cursor.IsOk()) return;
    m_panCursor = cursor;
    SetCursor(m_panCursor);
}

void CEditDIBView::SetArrowCursor() { SetCursor(wxCursor(wxCURSOR_ARROW)); }

void CEditDIBView::InstallWheelHook() {
    // There is one hook for all views: if a window already holds it, this does nothing and that
    // window keeps it. The function installed below refers to this view, which is one more reason
    // why the destructor removes the hook.
    if (GetMouseWheelHookWindow()) return;
    InstallMouseWheelHook(this, [this](int flags, int delta, int x, int y) { m_router.MouseWheel(flags, delta, x, y); });
}

void CEditDIBView::RemoveWheelHook() {
    if (GetMouseWheelHookWindow()) RemoveMouseWheelHook();
}

void CEditDIBView::PostKeyToMainWindow(bool, int, int, int) {
    wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (!main || !m_key) return;
    // The queue is worked off after the current handler has returned and its event is gone, so a
    // copy is posted. wxQueueEvent takes ownership of that copy.
    auto* copy = static_cast<wxKeyEvent*>(m_key->Clone());
    copy->SetEventObject(main);
    wxQueueEvent(main->GetEventHandler(), copy);
}

void CEditDIBView::InvalidateAll(bool erase, bool update) {
    Refresh(erase);
    // Refresh merely marks the window for painting, while Update has the paint done before
    // returning.
    if (update) Update();
}

int CEditDIBView::GridShown() { return m_grid ? m_grid->IsShown() : 0; }

void CEditDIBView::ShowGrid(int shown) {
    if (m_grid) m_grid->ShowGrid(shown);
}

void CEditDIBView::ScrollLinkedView(int dx, int dy) {
    // The last 0 keeps the partner from passing the scroll on. Two views partnered with each other
    // would otherwise send it back and forth.
    if (m_linkedView) m_linkedView->ScrollByUnlinked(dx, dy, 0);
}

void CEditDIBView::TellScrollListener() {
    if (m_scrollListener) m_scrollListener->OnViewScrolled(this);
}

// Adds the rectangle twice, in window pixels and in image pixels, and returns the former. Despite
// the local name, that one is measured from the top-level window's corner and not from the
// screen's.
RECT AddImageRectFields(test_events::Event& event, const CEditDIBView& view, const RECT& image) {
    const RECT screen = ImageRectInTopWindow(view, image);
    event.Add("left", int(screen.left))
        .Add("top", int(screen.top))
        .Add("right", int(screen.right))
        .Add("bottom", int(screen.bottom))
        .Add("imageLeft", int(image.left))
        .Add("imageTop", int(image.top))
        .Add("imageRight", int(image.right))
        .Add("imageBottom", int(image.bottom));
    return screen;
}

RECT ImageRectInTopWindow(const CEditDIBView& view, const RECT& image) {
    POINT a{}, b{};
    // Converting two opposite corners is enough, because the placement scales and shifts but
    // doesn't turn the image.
    view.ImageToWindow(&a, image.left, image.top);
    view.ImageToWindow(&b, image.right, image.bottom);
    const wxWindow* top = wxGetTopLevelParent(const_cast<CEditDIBView*>(&view));
    // With the view at 300, 200 on the screen and its top-level window at 100, 50, the origin is
    // 200, 150, so a point at 10, 20 in the view becomes 210, 170. Without a top-level window
    // nothing is subtracted and the result is in screen coordinates.
    const wxPoint origin = view.GetScreenPosition() - (top ? top->GetScreenPosition() : wxPoint());
    return {origin.x + a.x, origin.y + a.y, origin.x + b.x, origin.y + b.y};
}
