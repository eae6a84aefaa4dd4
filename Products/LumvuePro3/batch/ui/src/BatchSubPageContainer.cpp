/*
 * Shows several filter pages as tabs of one notebook, passing them the container's hosts and
 * asking for a new preview when the user changes tabs.
 */
#include "BatchUI/BatchSubPageContainer.h"

#include <wx/notebook.h>

#include "Edit/FilterCB.h"

CBatchSubPageContainer::~CBatchSubPageContainer() {
    // Sub-pages that became windows go with the notebook; the others are objects only.
    if (!m_made)
        for (CTabFilterPageEx* page : m_subPages) delete page;
}

void CBatchSubPageContainer::OnInitDialog() {
    ready = 0;
    m_tabs = new wxNotebook(this, m_notebookId, wxPoint(0, 0), GetParent()->GetClientSize());
    // Hosts and theme are handed over before CreatePage, so they are in place when the pages build
    // their controls.
    for (CTabFilterPageEx* page : m_subPages) {
        FilterTabInfo info;
        page->AttachHost(&info, m_host);
        page->SetBatchHost(GetBatchHost());
        page->SetThemed(IsThemed());
    }
    for (CTabFilterPageEx* page : m_subPages) page->CreatePage(m_tabs);
    // From here the pages are child windows that wxWidgets destroys with their parent; deleting
    // them in the destructor as well would free them twice.
    m_made = true;
    for (CTabFilterPageEx* page : m_subPages) m_tabs->AddPage(page, page->LoadTitle(0));
    m_tabs->SetSelection(0);
    m_tabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        event.Skip();
        RefreshPreview();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        if (m_tabs) m_tabs->SetSize(GetClientSize());
    });
    ready = 1;
}

void CBatchSubPageContainer::RefreshPreview() {
    if (ready && m_host) m_host->UpdatePreview(0);
}

void CBatchSubPageContainer::SelectSubPage(int page) {
    if (m_tabs && page >= 0 && page < int(m_tabs->GetPageCount())) m_tabs->SetSelection(size_t(page));
}

// Gives wxNOT_FOUND until OnInitDialog has made the notebook.
int CBatchSubPageContainer::GetSelectedSubPage() const { return m_tabs ? m_tabs->GetSelection() : wxNOT_FOUND; }
