/*
 * Runs a tabbed sheet of filter pages: it shows one page at a time, remembers the last used tab in
 * the registry and passes the host's calls to the current page. Pages are added first,
 * GetFilterInfo stores the host, and InitialisePages then creates the tabs and windows. A change
 * of tab goes through OnSelChanging for the old page and OnSelChange for the new one. Tab numbers
 * and positions in m_pages must always match, since the current page is found through the tab
 * selection.
 */
#include "Edit/FilterSheetBase.h"

#include "Edit/FilterRegistry.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"

int ReadLastUsedTab(const std::wstring& sheetName, int pageCount) {
    RegistryKey key;
    DWORD index = 0;
    if (key.OpenReadKey(HKEY_CURRENT_USER, kLastUsedTabKey) != 0 || key.QueryDWORDValue(sheetName.c_str(), index) != 0)
        index = 0;
    key.Close();
    // The unsigned comparison also refuses huge stored values. With 3 pages a stored 2 is kept and
    // a stored 5 gives 0, as does any value when there are no pages.
    return index < DWORD(std::max(pageCount, 0)) ? int(index) : 0;
}

bool StoreLastUsedTab(const std::wstring& sheetName, int index) {
    // A negative index means no tab; cast to DWORD it would be stored as a huge number.
    if (index < 0) return false;
    RegistryKey key;
    return key.OpenWriteKey(HKEY_CURRENT_USER, kLastUsedTabKey) == 0 && key.SetDWORD(sheetName.c_str(), DWORD(index)) == 0;
}

// ---- pages ----------------------------------------------------------------------------------

void CFilterSheetBase::AddPage(CFilterPageBase* page) {
    if (page) m_pages.push_back(page);
}

// Null when no tab is selected or the selection has no page, which is why the methods below test
// the result before use.
CFilterPageBase* CFilterSheetBase::GetCurrentPage() {
    const int selection = GetTabSelection();
    return selection >= 0 && selection < GetPageCount() ? m_pages[selection] : nullptr;
}

// Without a host or its registry, no filter counts as available.
int CFilterSheetBase::IsFilterAvailable(UINT titleId) {
    CFilterRegistry* registry = m_host ? m_host->GetFilterRegistry() : nullptr;
    return registry && registry->IsFilterAvailable(titleId, m_host->AllowsMarkedFilters() != 0) ? 1 : 0;
}

// The other pages are hidden before the wanted one is shown, so two pages do not overlap on
// screen. An index outside the range hides them all.
void CFilterSheetBase::ShowOnly(int index) {
    for (int i = 0; i < GetPageCount(); ++i)
        if (i != index) ShowPageWindow(m_pages[i], false);
    if (index >= 0 && index < GetPageCount()) ShowPageWindow(m_pages[index], true);
}

// The page's window is shown before OnActivate runs, and the host receives the page's tab
// information before its frame is redrawn.
void CFilterSheetBase::ActivatePage(int index) {
    if (index < 0 || index >= GetPageCount()) return;
    CFilterPageBase* page = m_pages[index];
    ShowPageWindow(page, true);
    page->OnActivate();
    FilterTabInfo info{};
    page->GetTabInfo(&info, m_host);
    if (m_host) m_host->SetFilterInfo(info, 1);
    RedrawHostFrame();
    const std::wstring title = LimitTitle(page->GetTitle(0));
    ShowPageTitle(title);
    for (UINT id : {kClearsPresetsTitle1, kClearsPresetsTitle2}) {
        const std::wstring clears = LoadResourceString(m_module, id);
        // A string that could not be loaded is empty and must not match a page without a title.
        if (!clears.empty() && title == clears) {
            page->ClearPresetSelection();
            break;
        }
    }
}

// Switches the page without storing the tab as last used or updating the preview; OnSelChange does
// both.
void CFilterSheetBase::SelectPage(int index) {
    // An index outside the pages would leave no page shown and none current.
    if (!HasTabWindow() || index < 0 || index >= GetPageCount()) return;
    SetTabSelection(index);
    ShowOnly(index);
    ActivatePage(index);
}

// Must run before the tab selection moves, because GetCurrentPage then still finds the page being
// left. The host saves the presets before that page is deactivated.
void CFilterSheetBase::OnSelChanging() {
    if (m_host) {
        m_host->SavePresets();
        m_host->SavePreviewBarState();
    }
    if (CFilterPageBase* page = GetCurrentPage()) page->OnDeactivate();
}

// The counterpart of OnSelChanging: the preview bar state saved there is restored once the new
// page is active, and only then is the preview updated.
void CFilterSheetBase::OnSelChange(int index) {
    ShowOnly(index);
    ActivatePage(index);
    StoreLastUsedTab(m_name, index);
    if (m_host) {
        m_host->RestorePreviewBarState();
        m_host->UpdatePreview(0);
    }
}

void CFilterSheetBase::KeepCurrentPageOnly() {
    const int current = GetTabSelection();
    // Runs backwards so that a removal does not shift the positions still to be visited. With tab
    // 2 of four current, 3, 1 and 0 go and the kept page ends at 0. Erasing drops only the sheet's
    // pointer and does not delete the page.
    for (int i = GetPageCount() - 1; i >= 0; --i) {
        if (i == current) continue;
        DeleteTab(i);
        m_pages.erase(m_pages.begin() + i);
    }
    SelectPage(0);
}

// Each page is activated once as its tab is made, so the last page is the one left selected.
// Another start page needs a SelectPage call afterwards.
void CFilterSheetBase::InitialisePages() {
    for (int i = 0; i < GetPageCount(); ++i) {
        CFilterPageBase* page = m_pages[i];
        FilterTabInfo info{};
        page->GetTabInfo(&info, m_host);
        // One page of full height is enough to mark the whole sheet.
        if (info.flags & kFullHeightPage) m_fullHeight = 1;
        LoadPageAccelerators(page, m_host ? m_host->GetAcceleratorId() : 0);
        InsertTab(i, info.name);
        CreatePageWindow(page);
        SetTabSelection(i);
        ActivatePage(i);
        // Only the last page's view tool outlives the initialisation.
        if (i != GetPageCount() - 1 && m_host) m_host->DeleteTool();
    }
}

// ---- the group interface --------------------------------------------------------------------

void CFilterSheetBase::GetFilterInfo(FilterInfo* info, IFilterCB* host) {
    // The host is stored even when no information is asked for, and it may be null, so later uses
    // test it.
    m_host = host;
    if (!info) return;
    info->flags = 6;
    info->runFlags = 7;
    SetTabTitle(*info, m_name);
}

void CFilterSheetBase::SetSourceImage(const CDIBPtr& image) {
    if (CFilterPageBase* page = GetCurrentPage()) page->SetPreviewImage(image);
}

int CFilterSheetBase::Run(const CDIBPtr& source, CDIBPtr* result, RECT rect, int numerator, int denominator,
                          PixelProgressFunc progress, void* context, int options) {
    CFilterPageBase* page = GetCurrentPage();
    if (!page) return 0;
    // Done before rendering, so the page's preset list no longer marks a preset when it has no
    // current entry.
    if (page->HasPresets()) page->ClearPresetSelection();
    return page->RenderFilteredImage(source, result, rect, numerator, denominator, progress, context, options);
}

std::wstring CFilterSheetBase::GetCaption(int flag) {
    CFilterPageBase* page = GetCurrentPage();
    return page ? LimitTitle(page->GetTitle(flag)) : std::wstring();
}

std::wstring CFilterSheetBase::GetDescription() {
    CFilterPageBase* page = GetCurrentPage();
    return page ? LimitTitle(page->GetDescription()) : std::wstring();
}

// Answers 1 even when there was no item or no page to load into.
int CFilterSheetBase::LoadSettings(CPresetItem* item, int flag) {
    if (item)
        if (CFilterPageBase* page = GetCurrentPage()) page->LoadSettings(item, flag);
    return 1;
}

int CFilterSheetBase::StoreSettings(CPresetItem* item, int flag) {
    if (item)
        if (CFilterPageBase* page = GetCurrentPage()) page->StoreSettings(item, flag);
    return 1;
}

int CFilterSheetBase::AddDefaultPresets(IDefaultConfigListSet* list) {
    if (list)
        if (CFilterPageBase* page = GetCurrentPage()) page->AddDefaultPresets(list);
    return 1;
}

void CFilterSheetBase::OnApplied() {
    if (CFilterPageBase* page = GetCurrentPage()) page->Reset();
}

int CFilterSheetBase::HasChanges(int flag) {
    CFilterPageBase* page = GetCurrentPage();
    return page ? page->HasEffect(flag) : 0;
}

// More than a query: it makes the current page load the preset set named after its description and
// returns the result of that load.
int CFilterSheetBase::IsPending() {
    CFilterPageBase* page = GetCurrentPage();
    // The preset controls cut the set's name themselves (at 1024 characters, not a title's 260).
    return page ? page->LoadPresetSet(page->GetDescription()) : 0;
}

void CFilterSheetBase::OnClosing() {
    if (CFilterPageBase* page = GetCurrentPage()) page->SavePresetSet();
}

// Has an effect of its own: the current page's preset controls receive the default presets.
void CFilterSheetBase::NothingToApply() {
    if (CFilterPageBase* page = GetCurrentPage()) page->AddDefaultPresetsToControls();
}

void CFilterSheetBase::BeginApply() {
    CFilterPageBase* page = GetCurrentPage();
    if (page && page->HasPresets()) page->StoreLastUsedPreset();
}

void CFilterSheetBase::SetPageSourceImage(const CDIBPtr& image) {
    if (CFilterPageBase* page = GetCurrentPage()) page->SetSourceImage(image);
}

void CFilterSheetBase::Refresh() {
    if (CFilterPageBase* page = GetCurrentPage()) page->OnImageChanged();
}

int CFilterSheetBase::GetHelpId() {
    CFilterPageBase* page = GetCurrentPage();
    return page ? page->GetHelpId() : 0;
}

void CFilterSheetBase::SelectLastUsedPreset() {
    if (CFilterPageBase* page = GetCurrentPage()) page->SelectLastUsedPreset();
}

void CFilterSheetBase::SetHint(const std::wstring& text) {
    if (CFilterPageBase* page = GetCurrentPage()) page->SetStatusText(text);
}

void CFilterSheetBase::DevelopCapture(int value) {
    if (CFilterPageBase* page = GetCurrentPage()) page->DevelopCapture(value);
}

int CFilterSheetBase::ManagesApplyButton() {
    CFilterPageBase* page = GetCurrentPage();
    return page ? page->QueryPageFlag() : 0;
}

// Only the develop page answers these two; every other page keeps the base's answers.
int CFilterSheetBase::DevelopNotify() {
    if (CFilterPageBase* page = GetCurrentPage()) page->DevelopNotify();
    return 0;
}

// Without a page the sheet counts as modified, whereas HasChanges answers 0 in that case.
int CFilterSheetBase::IsModified() {
    CFilterPageBase* page = GetCurrentPage();
    return page ? page->IsModified() : 1;
}

int CFilterSheetBase::GetQualityMode() {
    CFilterPageBase* page = GetCurrentPage();
    return page ? page->GetRenderMode() : 3;
}

int CFilterSheetBase::PageHook() {
    if (CFilterPageBase* page = GetCurrentPage()) page->OnPageHook();
    return 0;
}

int CFilterSheetBase::OnHostMoved() {
    if (CFilterPageBase* page = GetCurrentPage()) page->OnHostMoved();
    return 0;
}

int CFilterSheetBase::OnHostKey(int key) {
    CFilterPageBase* page = GetCurrentPage();
    return page ? page->OnHostKey(key) : 0;
}

void CFilterSheetBase::DevelopSetValue(int first, int second) {
    if (CFilterPageBase* page = GetCurrentPage()) page->DevelopSetValue(first, second);
}

// The result tells who owns the buffer: after 1 it belongs to the page, after 0 still to the
// caller.
int CFilterSheetBase::TakeMaskBuffer(EditMaskBuffer* buffer) {
    // The page keeps or deletes the mask; without one the manager deletes it.
    CFilterPageBase* page = GetCurrentPage();
    if (!page) return 0;
    page->SetSelectionMask(buffer);
    return 1;
}
