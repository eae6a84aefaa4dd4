#include "FileListUI/ViewPane2.h"

#include <wx/dcbuffer.h>

#include "ChromeUI/LumvueVisualStyle.h"

CViewPane2::CViewPane2(wxWindow* parent, std::function<wxWindow*(wxWindow*)> makePreview)
    : wxWindow(parent, kId, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxCLIP_CHILDREN, "ViewPane2"),
      m_makePreview(std::move(makePreview)) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    wxWindow::Show(false);
    Bind(wxEVT_SIZE, &CViewPane2::OnSize, this);
    Bind(wxEVT_PAINT, &CViewPane2::OnPaint, this);
}

bool CViewPane2::Show(bool show) {
    if (show && !m_created) {
        // The children come with the first showing: most users never open the film strip.
        m_created = true;
        if (m_makePreview) m_preview = m_makePreview(this);
        if (m_preview) {
            m_preview->SetId(kPreviewId);
            m_preview->SetName("PreviewCtrl2");
        }
    }
    const bool changed = wxWindow::Show(show);
    if (show && m_preview) m_preview->SetSize(GetClientSize());
    return changed;
}

void CViewPane2::OnSize(wxSizeEvent& event) {
    if (m_preview) m_preview->SetSize(event.GetSize());
    event.Skip();
}

void CViewPane2::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    CLumvueVisualStyle::FillPaneGradient(dc, wxRect(GetClientSize()), false);
}
