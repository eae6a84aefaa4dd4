#include "BatchClassicUI/PicturePreview.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

#include "ImageLibUI/DrawDIB.h"

CBatchPicturePreview::CBatchPicturePreview(wxWindow* parent, int id, const wxSize& size, const char* name)
    : wxPanel(parent, id, wxDefaultPosition, size, wxBORDER_SUNKEN) {
    SetName(name);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
}

void CBatchPicturePreview::SetPicture(const CDIBPtr& picture) {
    m_picture = picture;
    m_bitmap = wxBitmap();
    if (!picture.IsNull() && picture->GetWidth() > 0 && picture->GetHeight() > 0) {
        m_bitmap = wxBitmap(picture->GetWidth(), picture->GetHeight(), 24);
        wxMemoryDC dc(m_bitmap);
        DrawDIB(picture, dc, picture->GetRect());
    }
    Refresh();
}

void CBatchPicturePreview::Paint() {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(GetBackgroundColour());
    dc.Clear();
    if (!m_bitmap.IsOk()) return;
    const wxSize area = GetClientSize();
    dc.DrawBitmap(m_bitmap, (area.x - m_bitmap.GetWidth()) / 2, (area.y - m_bitmap.GetHeight()) / 2);
}
