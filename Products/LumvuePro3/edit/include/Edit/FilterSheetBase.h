// The part of a filter sheet that needs no window: its pages, the group interface forwarded to
// the current page, the order of initialising, activating and changing pages, the pages the
// filter registry offers, and the last used tab. CTabFilterSheet (EditUI) supplies the windows
// through the hooks at the end.
//
// The manager's names of the group operations stand for the sheet's thus: SetSourceImage for
// SetPreviewImage, Run for Render, GetCaption for GetTitle, OnApplied for ResetPage, HasChanges
// for HasEffect, IsPending for LoadPresetSet (of the page's description), OnClosing for
// SavePresetSet, NothingToApply for AddDefaultPresetsToControls, BeginApply for
// StoreLastUsedPreset, Refresh for OnImageChanged, HasOwnHistory for IsToolGroup,
// SetPageArgument and ReopenEffects for SetReturnToEffects and GetReturnToEffects, SetHint for
// SetStatusText, ManagesApplyButton for QueryPageFlag, PageHook for the page's OnPageHook,
// GetQualityMode for GetRenderMode, TakeMaskBuffer for SetSelectionMask; DevelopNotify,
// IsModified, OnHostMoved and OnHostKey keep the page's names.
#pragma once

#include <string>
#include <vector>

#include "Edit/FilterBase.h"
#include "Edit/FilterPageBase.h"

class ResourceModule;

// The registry key of the sheets' last used tabs (one DWORD per sheet, named by the sheet).
inline constexpr const wchar_t* kLastUsedTabKey = L"Software\\Vyk Systems\\Corvelle\\Version 1.0\\Last Used Tab";
// The stored tab of `sheetName`; 0 when missing or outside 0 to pageCount - 1.
int ReadLastUsedTab(const std::wstring& sheetName, int pageCount);
// False when the registry refused it.
bool StoreLastUsedTab(const std::wstring& sheetName, int index);

// Pages whose preset selection is cleared each time they are shown (their title strings).
inline constexpr UINT kClearsPresetsTitle1 = 26651, kClearsPresetsTitle2 = 26986;

class CFilterSheetBase : public IFilterBase {
public:
    explicit CFilterSheetBase(std::wstring name, const ResourceModule* module = nullptr)
        : m_name(std::move(name)), m_module(module) {}

    // ---- the group interface ----
    void GetFilterInfo(FilterInfo* info, IFilterCB* host) override;
    void SetSourceImage(const CDIBPtr& image) override;
    int Run(const CDIBPtr& source, CDIBPtr* result, RECT rect, int numerator, int denominator,
            PixelProgressFunc progress, void* context, int options) override;
    std::wstring GetCaption(int flag) override;
    std::wstring GetName() override { return m_name; }
    int LoadSettings(CPresetItem* item, int flag) override;
    int StoreSettings(CPresetItem* item, int flag) override;
    int AddDefaultPresets(IDefaultConfigListSet* list) override;
    void SelectPage(int index) override;
    int GetPageCount() override { return int(m_pages.size()); }
    void KeepCurrentPageOnly() override;
    void OnApplied() override;
    int HasChanges(int flag) override;
    int IsPending() override;
    void OnClosing() override;
    void NothingToApply() override;
    void SetPixelFormat(int code) override { m_pixelFormat = code; }
    void BeginApply() override;
    void SetPageSourceImage(const CDIBPtr& image) override;
    void Refresh() override;
    int GetHelpId() override;
    void SelectLastUsedPreset() override;
    void SetPageArgument(int returnToEffects) override { m_returnToEffects = returnToEffects; }
    int ReopenEffects() override { return m_returnToEffects; }
    void SetHint(const std::wstring& text) override;
    void DevelopCapture(int value) override;
    int ManagesApplyButton() override;
    int DevelopNotify() override;
    int IsModified() override;
    CFilterPageBase* GetCurrentPage() override;
    int GetQualityMode() override;
    int PageHook() override;
    int OnHostMoved() override;
    int OnHostKey(int key) override;
    void DevelopSetValue(int first, int second) override;
    int TakeMaskBuffer(EditMaskBuffer* buffer) override;

    // The description of the current page (names its preset set); empty without a page.
    std::wstring GetDescription();

    // ---- the sheet's own ----
    // Appends a page (null is ignored); the order of adding is the order of the tabs.
    void AddPage(CFilterPageBase* page);
    // Whether the host's filter registry offers the filter titled by string `titleId`: an entry
    // that is not hidden, and marked ones only when the host allows them. 0 without a host.
    int IsFilterAvailable(UINT titleId);
    void ActivatePage(int index);
    // The page tab strip's selection is changing, and has changed to `index` (the user's click).
    void OnSelChanging();
    void OnSelChange(int index);

    IFilterCB* m_host = nullptr;
    int IsThemed() const { return m_themed; }
    int IsFullHeight() const { return m_fullHeight; }
    int GetPixelFormat() const { return m_pixelFormat; }
    const std::vector<CFilterPageBase*>& GetPages() const { return m_pages; }

protected:
    // Steps of the window's initialisation that need no window: every page's tab information,
    // accelerators, tab, window and activation in turn (only the last page's view tool is
    // kept), then the last used tab.
    void InitialisePages();
    void SelectLastUsedTab() { SelectPage(ReadLastUsedTab(m_name, GetPageCount())); }

    // ---- what the window supplies ----
    // The page tab strip's selection (-1 for none), and setting it.
    virtual int GetTabSelection() const = 0;
    virtual void SetTabSelection(int index) = 0;
    virtual bool HasTabWindow() const = 0;
    virtual void InsertTab(int index, const std::wstring& title) = 0;
    virtual void DeleteTab(int index) = 0;
    // Creates the page's window, places it and leaves it hidden.
    virtual void CreatePageWindow(CFilterPageBase* page) = 0;
    virtual void ShowPageWindow(CFilterPageBase* page, bool show) = 0;
    virtual void LoadPageAccelerators(CFilterPageBase* page, int resourceId) = 0;
    // The host's frame redraws its frame.
    virtual void RedrawHostFrame() {}
    // The title strip carries the activated page's title.
    virtual void ShowPageTitle(const std::wstring& /*title*/) {}

    // Shows `index`'s page and hides the others.
    void ShowOnly(int index);

    std::vector<CFilterPageBase*> m_pages;  // members of the concrete sheet, not owned
    std::wstring m_name;
    const ResourceModule* m_module;
    int32_t m_pixelFormat = 0;  // set by the manager before it opens the group
    int32_t m_returnToEffects = 0;
    int32_t m_fullHeight = 0;
    int32_t m_themed = 1;
};
