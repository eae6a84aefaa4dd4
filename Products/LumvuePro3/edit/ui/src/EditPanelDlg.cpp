/*
 * Builds the edit panel from two children that share its whole client area, the filter host and
 * the edit-mode page, and shows one of them at a time. Create must succeed before the other
 * methods run, because they use both children without testing them.
 */
#include "EditUI/EditPanelDlg.h"

#include "EditUI/FilterDlg.h"

bool CEditPanelDlg::Create(wxWindow* parent, const ResourceModule* module) {
    if (!wxPanel::Create(parent, kTemplateId)) return false;
    // Both fill the panel and wait hidden until a page is chosen.
    const wxSize client = GetClientSize();
    m_filterHost = new CFilterDlg;
    m_filterHost->Create(this, kFilterHostId);
    m_filterHost->SetSize(0, 0, client.x, client.y);
    m_page = new CEditModePage;
    m_page->Create(this, kEditModePageId, module);
    m_filterHost->Hide();
    m_page->Hide();
    // Bound only once both children exist, as OnSize dereferences them on the first size event.
    Bind(wxEVT_SIZE, &CEditPanelDlg::OnSize, this);
    return true;
}

wxWindow* CEditPanelDlg::GetFilterHost() const { return m_filterHost; }

void CEditPanelDlg::ShowPage(int page) {
    // Any other number leaves the current page showing.
    if (page != 0 && page != 1) return;
    wxWindow* shown = page == 0 ? static_cast<wxWindow*>(m_filterHost) : m_page;
    (page == 0 ? static_cast<wxWindow*>(m_page) : m_filterHost)->Hide();
    shown->Show();
    shown->Layout();
    shown->Refresh();
    if (page == 1) m_page->OnShown();
}

void CEditPanelDlg::OnSize(wxSizeEvent& event) {
    const wxSize client = GetClientSize();
    m_page->SetSize(0, 0, client.x, client.y);
    if (m_pageMode != 1) m_filterHost->SetSize(0, 0, client.x, client.y);
    event.Skip();
}
