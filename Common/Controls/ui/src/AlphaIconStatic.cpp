#include "ControlsUI/AlphaIconStatic.h"

#include "ControlsUI/ParentBackground.h"

#include <wx/dcbuffer.h>

bool CAlphaIconStatic::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const ResourceModule* module,
                              UINT groupIconId, int width, int height) {
    HBITMAP section = LoadAlphaIconWithMask(module, groupIconId, width, height, nullptr);
    m_bitmap = AlphaBitmapFromSection(section);
    DeleteObject(section);
    if (!m_bitmap.IsOk())
        return false;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(parent, id, pos, wxSize(width, height), wxBORDER_NONE))
        return false;
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        Render(dc);
    });
    return true;
}

void CAlphaIconStatic::SetMode(int mode) {
    if (mode == m_mode || !m_bitmap.IsOk())
        return;
    m_mode = mode;
    if (GetParent())
        GetParent()->RefreshRect(wxRect(GetPosition(), m_bitmap.GetSize()));
    Refresh();
}

void CAlphaIconStatic::Render(wxDC& dc) {
    PaintParentBackground(this, dc, wxRect(GetClientSize()));
    BlendAlphaBitmap(dc, 0, 0, 0, 0, 0, 0, m_bitmap, m_mode, false);
}

CAlphaIconStatic* SubclassAlphaIconStatic(wxWindow* control, UINT groupIconId, int width, int height,
                                          const ResourceModule* module) {
    if (!control || !control->GetParent())
        return nullptr;
    auto* icon = new CAlphaIconStatic;
    if (!icon->Create(control->GetParent(), control->GetId(), control->GetPosition(), module, groupIconId, width,
                      height)) {
        delete icon;
        return nullptr;
    }
    icon->MoveAfterInTabOrder(control);
    control->Destroy();
    return icon;
}
