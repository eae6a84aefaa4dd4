/*
 * Shows a picture scaled into a small window and reports the colour that is clicked. SetPicture
 * copies the picture into m_source, FitInto sizes the window to it, and PaintBuffer scales it into
 * m_buffer when needed. Painting and picking both read that buffer, so the reported colour is the
 * one on screen. m_stale marks the buffer for rebuilding after a new picture or size.
 */
#include "EditUI/WatermarkColourPicker.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "ControlsUI/ControlEvents.h"
#include "Edit/PreparedWatermark.h"
#include "EditUI/ViewToolCursors.h"

CWatermarkColourPicker::CWatermarkColourPicker(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                               const wxSize& size)
    : wxWindow(parent, id, pos, size, wxFULL_REPAINT_ON_RESIZE, "WkDibViewWndClass") {
    // wxAutoBufferedPaintDC requires this style, and it has to be set before the first paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    const wxCursor cursor = LoadIconCursor(kCursorIcon, 5, 25);
    if (cursor.IsOk())
        SetCursor(cursor);
    Bind(wxEVT_PAINT, &CWatermarkColourPicker::OnPaint, this);
    Bind(wxEVT_LEFT_UP, &CWatermarkColourPicker::OnLeftUp, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        m_stale = true;
        e.Skip();
    });
}

// Makes its own RGB copy of the pixels. A null or empty picture leaves m_source invalid, and the
// window then shows a plain face colour.
void CWatermarkColourPicker::SetPicture(CDIBPtr picture) {
    m_picture = std::move(picture);
    m_source = wxImage();
    if (!m_picture.IsNull() && m_picture->GetWidth() > 0 && m_picture->GetHeight() > 0) {
        const int width = m_picture->GetWidth(), height = m_picture->GetHeight();
        m_source.Create(width, height, false);
        unsigned char* rgb = m_source.GetData();
        uint8_t bgr[3];
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x, rgb += 3) {
                m_picture->GetPixelRGB(x, y, bgr);
                // GetPixelRGB delivers blue first, while wxImage stores red first.
                rgb[0] = bgr[2], rgb[1] = bgr[1], rgb[2] = bgr[0];
            }
    }
    m_stale = true;
    Refresh(false);
}

bool CWatermarkColourPicker::FitInto(const wxRect& area) {
    if (!m_source.IsOk())
        return false;
    // GetRight is the last column inside the area, and a RECT ends one past it: x 14 with width 88
    // gives 101, passed as 102.
    const RECT r = FitWatermarkPicker({area.x, area.y, area.GetRight() + 1, area.GetBottom() + 1},
                                      m_source.GetWidth(), m_source.GetHeight());
    SetSize(wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    m_stale = true;
    return true;
}

wxColour CWatermarkColourPicker::GetBorderColour() const {
    return wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
}

// Rebuilds the buffer only when it is stale or the client size has changed, so repeated paints and
// clicks cost no scaling.
const wxImage& CWatermarkColourPicker::PaintBuffer() {
    const wxSize size = GetClientSize();
    if (!m_stale && m_buffer.IsOk() && m_buffer.GetSize() == size)
        return m_buffer;
    m_buffer.Create(std::max(size.x, 1), std::max(size.y, 1), false);
    const wxColour fill = m_source.IsOk() ? GetBorderColour() : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    m_buffer.SetRGB(wxRect(m_buffer.GetSize()), fill.Red(), fill.Green(), fill.Blue());
    const int inner = kWatermarkPickerBorder;
    // The strict comparison leaves at least one pixel inside the border, since an image cannot be
    // scaled to zero size.
    if (m_source.IsOk() && size.x > 2 * inner && size.y > 2 * inner)
        // A direct copy of pixels, stretched: the colour under the pointer is one of the picture's.
        m_buffer.Paste(m_source.Scale(size.x - 2 * inner, size.y - 2 * inner, wxIMAGE_QUALITY_NEAREST), inner, inner);
    m_stale = false;
    return m_buffer;
}

// A point outside the buffer gives 0, the same value as black.
COLORREF CWatermarkColourPicker::ColourAt(wxPoint point) {
    const wxImage& buffer = PaintBuffer();
    if (point.x < 0 || point.y < 0 || point.x >= buffer.GetWidth() || point.y >= buffer.GetHeight())
        return 0;
    return RGB(buffer.GetRed(point.x, point.y), buffer.GetGreen(point.x, point.y), buffer.GetBlue(point.x, point.y));
}

void CWatermarkColourPicker::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.DrawBitmap(wxBitmap(PaintBuffer()), 0, 0);
}

void CWatermarkColourPicker::OnLeftUp(wxMouseEvent& event) {
    CControlEvent picked(kColourPicked, this);
    // The colour travels as the event's first integer, which the watermark page turns back into a
    // COLORREF.
    picked.WithInts(long(ColourAt(event.GetPosition())));
    NotifyOwner(picked);
    event.Skip();
}
