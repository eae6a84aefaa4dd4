// The image comparison window: up to four of the browser's selected pictures side by side in the
// image bar's slots, with its tool bar of layouts, zoom modes and locks. It opens from the
// browser's Tools menu, which hides the browser until the comparison closes.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <wx/aui/aui.h>
#include <wx/frame.h>

#include "Compare/ComparatorRules.h"
#include "Compare/ICompareHost.h"
#include "Data/DirRefTable.h"

class CImageBar;
class CLumvueToolBar;
class COptions;
class IBrowser;
class Image;

class CImageComparator : public wxFrame, public ICompareHost {
public:
    // The items are copied: the comparison keeps its own list. Its placement is also stored under
    // the application's key `appKey`.
    CImageComparator(const CDirRefTable& items, COptions* options, IBrowser* browser, std::wstring appKey);
    ~CImageComparator() override;

    bool CreateComparator();
    // The first fill: as many slots as items, up to four.
    void LoadItems();
    void UpdateTitle();
    // The layouts: 1 to 4 slots.
    void ShowPanes(int count);
    void SetZoomMode(int mode);
    // Takes `item` out of the comparison: the slot that showed it takes another picture, and the
    // later items' slots, documents and marks follow their new numbers.
    void RemoveItem(int item);

    CImageBar* GetImageBar() const { return m_imageBar; }
    CLumvueToolBar* GetCommandBar() const { return m_toolBar; }
    int GetPaneCount() const { return m_paneCount; }
    bool IsSinglePaneMode() const { return m_singlePane; }
    const CDirRefTable& GetItems() const { return m_items; }
    ComparatorState GetState() const;

    // ICompareHost
    bool IsSingleImageMode() const override { return m_singlePane; }
    bool IsExplicitZoom() const override { return m_zoomKept; }
    int GetZoomMode() const override { return m_zoomMode; }
    bool IsPanLocked() const override { return m_panLock; }
    bool IsZoomLocked() const override { return m_zoomLock; }
    bool IsPropertiesPanelShown() const override { return false; }
    int GetItemCount() const override { return m_items.GetCount(); }
    std::wstring GetItemPath(int item) const override;
    bool IsItemMarked(int item) const override;
    Image* GetItemDocument(int item) override;
    std::wstring GetItemCaption(int item) override;
    void OnActiveItemChanged(int item) override;
    void OnSlotItemStepped(int slot, int item) override;
    void RefreshPropertiesPanel(int) override {}
    void OnSlotImageShown(int slot) override;
    // The categories of the comparison window are not built yet: no submenu.
    std::vector<CompareMenuEntry> GetCategoryMenu(int) override { return {}; }
    bool OpenFileIntoSlot(const std::wstring& path, int slot) override;
    void OnSlotCommand(int command, int slot) override;
    void OnSurveyZoom(int percent) override;
    void OnSlotResized(int) override {}

private:
    void CreateToolBar();
    void RestorePlacement();
    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    void OnClose(wxCloseEvent& event);
    void SaveState();
    void ApplyZoomMode(bool all);
    void ApplyZoomModeTo(int slot);
    void FillPanes();
    // The histograms and the exposure warnings, stored in the compare options.
    void ToggleDisplayOption(int command);

    CDirRefTable m_items;
    COptions* m_options = nullptr;
    IBrowser* m_browser = nullptr;
    std::wstring m_appKey;
    wxAuiManager m_manager;
    CImageBar* m_imageBar = nullptr;
    CLumvueToolBar* m_toolBar = nullptr;
    // The documents of multi-slot mode, one per item opened, kept until the window goes.
    std::map<int, std::unique_ptr<Image>> m_documents;
    std::map<int, bool> m_marked;
    bool m_zoomKept = false;
    bool m_singlePane = false;
    int m_paneCount = 4;
    int m_zoomMode = 3;
    bool m_panLock = false;
    bool m_zoomLock = true;
};
