// A batch tab made of sub-pages on a notebook that all edit the one operation record (exposure,
// colour, watermark): the tab fills the main page's tab area, its notebook fills the tab, and a
// switch of sub-page asks for a new preview. The container owns its sub-pages until they become
// windows inside the notebook.
#pragma once

#include <vector>

#include "BatchUI/TabFilterPageEx.h"

class wxNotebook;

class CBatchSubPageContainer : public CTabFilterPageEx {
public:
    CBatchSubPageContainer(int templateId, int notebookId) : CTabFilterPageEx(templateId), m_notebookId(notebookId) {}
    ~CBatchSubPageContainer() override;
    // The tab area grows with the wizard: the tab fills it.
    int CreatePage(wxWindow* parent) override { return CreateFillingPanel(parent); }
    // Hands the hosts to the sub-pages, makes them inside the notebook with their titles and
    // selects the first.
    void OnInitDialog() override;

    // Asks the host for a new preview, when the tab is not filling its controls.
    void RefreshPreview();
    // Shows a sub-page as a click on its tab does.
    void SelectSubPage(int page);
    int GetSelectedSubPage() const;
    wxNotebook* GetTabs() const { return m_tabs; }

protected:
    // The sub-pages in notebook order; given once, by the constructor of the container.
    void SetSubPages(std::vector<CTabFilterPageEx*> pages) { m_subPages = std::move(pages); }
    const std::vector<CTabFilterPageEx*>& SubPages() const { return m_subPages; }

    wxNotebook* m_tabs = nullptr;

private:
    int m_notebookId;
    std::vector<CTabFilterPageEx*> m_subPages;
    bool m_made = false;  // the sub-pages are windows of the notebook
};
