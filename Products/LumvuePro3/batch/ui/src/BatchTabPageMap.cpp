/*
 * Creates at most one settings page for each operation type, keeps it in m_pages until the map is
 * destroyed, and shows the page of the selected operation while hiding the previous one.
 */
#include "BatchUI/BatchTabPageMap.h"

#include <memory>

#include <wx/settings.h>

#include "BatchUI/TabFilterPageEx.h"
#include "BatchWizard/BatchOperationRows.h"
#include "Edit/FilterPageFactory.h"

CBatchTabPageMap::~CBatchTabPageMap() {
    for (auto& [type, page] : m_pages) page->Destroy();
}

CTabFilterPageEx* CBatchTabPageMap::Create(int type, wxWindow* area, IFilterCB* filterHost,
                                           IBatchProcessHostCB* batchHost, CBatchProOperation* operation) {
    // A page that already exists is returned as it is, without loading the operation; Select does
    // that.
    if (CTabFilterPageEx* page = Find(type)) return page;
    const BatchOperationRow* row = FindOperationRow(type);
    if (!row) return nullptr;
    FilterPageArgs args;
    args.host = filterHost;
    std::unique_ptr<CFilterPageBase> made = CreateFilterPage(row->tabClass, args);
    auto* page = dynamic_cast<CTabFilterPageEx*>(made.get());
    if (!page) return nullptr;
    // Until here a page of the wrong class is deleted by the unique_ptr. From here each failure
    // must dispose of the page itself, because the right way depends on whether it has a window.
    made.release();
    FilterTabInfo info;
    if (!page->AttachHost(&info, filterHost)) {
        delete page;
        return nullptr;
    }
    page->SetBatchHost(batchHost);
    if (!page->CreatePage(area)) {
        // A page whose window was made goes as a window; one without as an object.
        if (page->GetHandle())
            page->Destroy();
        else
            delete page;
        return nullptr;
    }
    page->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    page->Move(0, 0);
    page->Hide();
    m_pages[type] = page;
    page->LoadFromOperation(operation, 1);
    return page;
}

CTabFilterPageEx* CBatchTabPageMap::Find(int type) const {
    const auto found = m_pages.find(type);
    return found == m_pages.end() ? nullptr : found->second;
}

void CBatchTabPageMap::Select(int type, CBatchProOperation* operation) {
    // The old page gives up its preview tool before the new one activates its own.
    if (CTabFilterPageEx* current = GetCurrent()) {
        current->DeactivateTool();
        current->Hide();
    }
    CTabFilterPageEx* page = Find(type);
    // An unknown type leaves no page current, marked by -1, and nothing shown.
    m_currentType = page ? type : -1;
    if (!page) return;
    if (!page->HasPreviewTool()) page->ActivateTool();
    page->LoadFromOperation(operation, 0);
    page->Show();
}
