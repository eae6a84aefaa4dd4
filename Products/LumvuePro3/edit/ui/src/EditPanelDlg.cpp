#include "EditUI/EditPanelDlg.h"

bool CEditPanelDlg::Create(wxWindow* parent) {
    if (!wxPanel::Create(parent, kTemplateId)) return false;
    // Both fill the panel and wait hidden until a page is chosen.
    const wxSize client = GetClientSize();
    m_filterHost = new wxPanel(this, kFilterHostId, wxPoint(0, 0), client);
    m_page = new wxPanel(this, kEditModePageId, wxPoint(0, 0), client);
    m_filterHost->Hide();
    m_page->Hide();
    Bind(wxEVT_SIZE, &CEditPanelDlg::OnSize, this);
    return true;
}

void CEditPanelDlg::ShowPage(int page) {
    if (page != 0 && page != 1) return;
    wxPanel* shown = page == 0 ? m_filterHost : m_page;
    (page == 0 ? m_page : m_filterHost)->Hide();
    shown->Show();
    shown->Layout();
    shown->Refresh();
}

void CEditPanelDlg::OnSize(wxSizeEvent& event) {
    const wxSize client = GetClientSize();
    m_page->SetSize(0, 0, client.x, client.y);
    if (m_pageMode != 1) m_filterHost->SetSize(0, 0, client.x, client.y);
    event.Skip();
}
