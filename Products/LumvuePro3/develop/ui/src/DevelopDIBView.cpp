/*
 * Paints one image pixel for pixel in the middle of a child window, or a line of text when there
 * is none, and reports left-button drags over it through Notify. SetImage stores the picture and
 * repaints, and Draw does the painting for OnPaint. The mouse handlers share m_dragging: a press
 * sets it, moves are reported while it is set, and both a release and a lost capture clear it
 * through EndDrag.
 */
#include "DevelopModeUI/DevelopDIBView.h"

#include <algorithm>

#include <wx/dcbuffer.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/ResourceImages.h"
#include "DevelopMode/DetailPreview.h"
#include "DevelopMode/DevelopUndoManager.h"
#include "ImageLibUI/DrawDIB.h"

namespace {

wxColour Colour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

// The resource's cursor, or the system's look of it where the bundle has none.
wxCursor CursorOf(unsigned id, wxStockCursor fallback) {
    const wxCursor cursor = LoadResourceCursor(nullptr, id);
    return cursor.IsOk() ? cursor : wxCursor(fallback);
}

}  // namespace

CDevelopDIBView::~CDevelopDIBView() {
    if (HasCapture()) ReleaseMouse();
}

bool CDevelopDIBView::Create(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size) {
    // wxAutoBufferedPaintDC in OnPaint needs this style, which also leaves every pixel to Draw.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(parent, id, position, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE)) return false;
    m_hand = CursorOf(kHandCursor, wxCURSOR_HAND);
    m_grabbing = CursorOf(kDraggingCursor, wxCURSOR_SIZING);
    Bind(wxEVT_PAINT, &CDevelopDIBView::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CDevelopDIBView::OnLeftDown, this);
    // A press soon after a release comes as a double click: it starts a drag all the same.
    Bind(wxEVT_LEFT_DCLICK, &CDevelopDIBView::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CDevelopDIBView::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CDevelopDIBView::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CDevelopDIBView::OnCaptureLost, this);
    return true;
}

// A null image is allowed: Draw then shows its text and a press starts no drag. A drag under way
// goes on when the image changes, and Update repaints at once instead of leaving the paint for
// later.
void CDevelopDIBView::SetImage(const CDIBPtr& image) {
    m_image = image;
    ShowCursor();
    Refresh(false);
    Update();
}

void CDevelopDIBView::Draw(wxDC& dc) {
    const EditModeColorSet colours = EditModeColors();
    const wxSize size = GetClientSize();
    const RECT client{0, 0, size.x, size.y};
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(Colour(colours.currentGroupBack)));
    if (m_image.IsNull()) {
        dc.DrawRectangle(0, 0, size.x, size.y);
        dc.SetFont(GetFont());
        dc.SetTextForeground(Colour(ReadableTextOn(colours.currentGroupBack, colours.text)));
        const wxString text = DevelopText(kNoImageText, L"Choose an area in the picture");
        const wxSize extent = dc.GetTextExtent(text);
        dc.DrawText(text, (size.x - extent.x) / 2, (size.y - extent.y) / 2);
        return;
    }
    const RECT image = detail_preview::CentredImageRect(client, m_image->GetWidth(), m_image->GetHeight());
    // The rest of the client around the image: the bands above and below, then the sides.
    const LONG top = std::max(image.top, client.top), bottom = std::min(image.bottom, client.bottom);
    if (top > 0) dc.DrawRectangle(0, 0, size.x, top);
    if (bottom < size.y) dc.DrawRectangle(0, bottom, size.x, size.y - bottom);
    if (image.left > 0) dc.DrawRectangle(0, top, image.left, bottom - top);
    if (image.right < size.x) dc.DrawRectangle(image.right, top, size.x - image.right, bottom - top);
    // Only the part inside the client goes to the screen, pixel for pixel.
    const LONG left = std::max(image.left, client.left), right = std::min(image.right, client.right);
    // Where the image is larger than the client its rect starts at a negative place. A rect from
    // -50 to 250 in a client 200 wide gives left 0 and right 200, with the source read from column
    // 50.
    if (right > left && bottom > top)
        DrawDIBPart(m_image, dc, left, top, right - left, bottom - top, left - image.left, top - image.top, right - left,
                    bottom - top);
}

void CDevelopDIBView::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    Draw(dc);
}

void CDevelopDIBView::Tell(int event, const wxPoint& at) {
    POINT point{at.x, at.y};
    Notify(event, &point);
}

void CDevelopDIBView::OnLeftDown(wxMouseEvent& event) {
    event.Skip();  // the group becomes current
    if (m_image.IsNull() || m_dragging) return;
    m_dragging = true;
    Tell(kDragStarted, event.GetPosition());
    // With the capture, moves and the release still arrive when the pointer has left the window.
    if (!HasCapture()) CaptureMouse();
    ShowCursor();
}

void CDevelopDIBView::OnMotion(wxMouseEvent& event) {
    if (m_dragging) Tell(kDragMoved, event.GetPosition());
    ShowCursor();
}

void CDevelopDIBView::OnLeftUp(wxMouseEvent& event) {
    event.Skip();
    if (m_dragging) EndDrag(event.GetPosition());
}

void CDevelopDIBView::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // The event carries no position, so the pointer's place on the screen is used.
    if (m_dragging) EndDrag(ScreenToClient(wxGetMousePosition()));
}

// The flag is cleared first, so nothing that runs from the release or the notification can end the
// same drag twice.
void CDevelopDIBView::EndDrag(const wxPoint& at) {
    m_dragging = false;
    if (HasCapture()) ReleaseMouse();
    Tell(kDragEnded, at);
    ShowCursor();
}

void CDevelopDIBView::ShowCursor() {
    SetCursor(m_image.IsNull() ? wxNullCursor : m_dragging ? m_grabbing : m_hand);
}
