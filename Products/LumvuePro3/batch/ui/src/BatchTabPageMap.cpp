#include "BatchUI/BatchTabPageMap.h"

#include <mutex>

#include <wx/settings.h>

#include "BatchUI/TabFilterPageEx.h"
#include "BatchWizard/BatchOperationRows.h"

namespace {

std::mutex g_lock;

std::map<std::string, BatchTabFactory>& Factories() {
    static std::map<std::string, BatchTabFactory> factories;
    return factories;
}

}  // namespace

BatchTabFactory RegisterBatchTab(const std::string& className, BatchTabFactory factory) {
    std::lock_guard lock(g_lock);
    BatchTabFactory previous = Factories()[className];
    if (factory)
        Factories()[className] = std::move(factory);
    else
        Factories().erase(className);
    return previous;
}

BatchTabFactory FindBatchTab(const std::string& className) {
    std::lock_guard lock(g_lock);
    const auto found = Factories().find(className);
    return found == Factories().end() ? BatchTabFactory() : found->second;
}

CBatchTabPageMap::~CBatchTabPageMap() {
    for (auto& [type, page] : m_pages) page->Destroy();
}

CTabFilterPageEx* CBatchTabPageMap::Create(int type, wxWindow* area, IFilterCB* filterHost,
                                           IBatchProcessHostCB* batchHost, CBatchProOperation* operation) {
    if (CTabFilterPageEx* page = Find(type)) return page;
    const BatchOperationRow* row = FindOperationRow(type);
    const BatchTabFactory factory = row ? FindBatchTab(row->tabClass) : BatchTabFactory();
    CTabFilterPageEx* page = factory ? factory() : nullptr;
    if (!page) return nullptr;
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
    if (CTabFilterPageEx* current = GetCurrent()) {
        current->DeactivateTool();
        current->Hide();
    }
    CTabFilterPageEx* page = Find(type);
    m_currentType = page ? type : -1;
    if (!page) return;
    if (!page->HasPreviewTool()) page->ActivateTool();
    page->LoadFromOperation(operation, 0);
    page->Show();
}
