/*
 * Shows a picture unscaled and centred in a panel. SetPicture keeps the picture and drops the old
 * bitmap; Paint builds a new bitmap when it is first needed and reuses it until the picture
 * changes.
 */
#include "BatchClassicUI/PicturePreview.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

#include "ImageLibUI/DrawDIB.h"

CBatchPicturePreview::CBatchPicturePreview(wxWindow* parent, int id, const wxSize& size, const char* name)
    : wxPanel(parent, id, wxDefaultPosition, size, wxBORDER_SUNKEN) {
    SetName(name);
    // wxAutoBufferedPaintDC needs this style; erasing is then left to Paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
}

void CBatchPicturePreview::SetPicture(const CDIBPtr& picture) {
    m_picture = picture;
    m_bitmap = wxBitmap();
    Refresh();
}

wxSize CBatchPicturePreview::GetPictureSize() const {
    return m_picture.IsNull() ? wxSize() : wxSize(m_picture->GetWidth(), m_picture->GetHeight());
}

void CBatchPicturePreview::Paint() {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(GetBackgroundColour());
    dc.Clear();
    // The bitmap is made when the picture is painted: pictures replaced before a paint (quick
    // renders) cost nothing.
    if (!m_bitmap.IsOk() && !m_picture.IsNull() && m_picture->GetWidth() > 0 && m_picture->GetHeight() > 0) {
        m_bitmap = wxBitmap(m_picture->GetWidth(), m_picture->GetHeight(), 24);
        // Ends with this block, so the bitmap is no longer selected into it when it is drawn
        // below.
        wxMemoryDC memory(m_bitmap);
        DrawDIB(m_picture, memory, m_picture->GetRect());
    }
    if (!m_bitmap.IsOk()) return;
    const wxSize area = GetClientSize();
    // A picture 300 wide in an area of 200 starts at -50 and is cropped on both sides.
    dc.DrawBitmap(m_bitmap, (area.x - m_bitmap.GetWidth()) / 2, (area.y - m_bitmap.GetHeight()) / 2);
}
