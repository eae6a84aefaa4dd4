// The properties pane of the browser and viewer frames: the selected items' pages under a tab
// strip. It follows its frame's notifications (posting its own messages, so that no refresh runs
// inside a notification), asks the frame for the items, and reaches the frame for the pages.
#pragma once

#include <array>
#include <atomic>
#include <functional>

#include <wx/button.h>

#include "ChromeUI/DockingPanes.h"
#include "Data/DirEntryRefCountPtr.h"
#include "Data/DirRefTable.h"
#include "Foundation/Observer.h"
#include "Properties/PropertyPaneRules.h"

class CDataManager;
class CPropertyDialog;
class CPropertyTabCtrl;
class CPropsScrollingWnd;
class IBrowser;
class wxKeyEvent;
class wxThreadEvent;

// The pane's own messages, posted to itself.
inline constexpr int kPaneRefreshAllMessage = 1125;      // the update kind: commit, re-read, refresh
inline constexpr int kPaneRefreshPagesMessage = 1126;    // refresh the pages (not the no-selection page)
inline constexpr int kPaneReloadKeywordsMessage = 1127;  // the catalog page reloads its keywords
// A notification from another thread, copied and handed to the pane's thread.
inline constexpr int kPaneForeignUpdateMessage = 1128;
// The frame's commands the pane sends for Page Down and Page Up.
inline constexpr int kNextItemCommand = 1992;
inline constexpr int kPreviousItemCommand = 1993;
inline constexpr int kPropertyTabCtrlId = 3913;
inline constexpr int kPaneCaptionMenu = 11180;
inline constexpr int kPaneTitleString = 988;

class CPropertyBar2 : public CLumvueDockingControlBar, public Observer {
public:
    // Makes the page of `slot` as a child of `host`, or null when the pane goes without it.
    using PageFactory = std::function<CPropertyDialog*(PageSlot slot, CPropertyBar2* pane, IBrowser* frame,
                                                       wxWindow* host)>;
    // `frame` may be null: the pane then shows only the no-selection tab and stores nothing.
    // Without a factory the pane takes DefaultPropertyPages.
    CPropertyBar2(wxWindow* parent, CDataManager* dataManager, IBrowser* frame, PageFactory factory = {});
    ~CPropertyBar2() override;

    int32_t Update(Observable* source, UpdateType* update) override;

    int GetSelectionCount() const { return m_selection.GetCount(); }
    // The caller asks only while the count is at least 1.
    void GetFirstSelected(DirEntryRefCountPtr& item) const { item = m_selection.GetAt(0); }
    void GetSelection(CDirRefTable& selection) const { selection = m_selection; }
    // The frame tells its observers that the selected items' data changed; with `evaluate` it
    // also re-evaluates its command states.
    void NotifyItemsModified(bool evaluate);
    void NotifyItemsChanged();
    void BrowseItems(CDirRefTable items, int value);
    // The items of the frame's current view.
    void GetFrameItems(CDirRefTable& items);
    // True for an empty selection; false at the first item outside a read-only location.
    bool AreAllSelectedInReadOnlyLocation();
    // Whether the keyboard focus is on a field of the catalog page.
    bool IsCatalogPageFocused();
    // The catalog page's category tree and keywords box (the pane builds its pages first when it
    // was never shown); null without a catalog page that has them.
    wxWindow* GetCategoryTree();
    wxWindow* GetKeywordsEdit();
    void SelectPreviousTab();
    void SelectNextTab();
    void SelectCatalogTab();
    // Shows the current tab's pages anew.
    virtual void ReselectCurrentTab(int unused);
    void RelayoutPages();
    // The preferred tab into the frame's properties options; nothing without a frame.
    void SaveState();
    // Page Down and Page Up: the open editor commits, the frame moves to the next or previous
    // item. True when the key was consumed.
    bool TranslateNavigationKey(const wxKeyEvent& event);

    CDataManager* GetDataManager() const { return m_dataManager; }
    IBrowser* GetFrame() const { return m_frame; }
    CPropertyTabCtrl* GetTabCtrl() const { return m_tabs; }
    CPropsScrollingWnd* GetPageHost() const { return m_host; }
    CPropertyDialog* GetPage(PageSlot slot) const { return m_pages[size_t(slot)]; }
    int GetCurrentTab() const { return m_currentTab; }
    int GetPreferredTab() const { return m_preferredTab; }
    // The pane's caption: the title, and " - " and the current tab's label for a selection.
    const wxString& GetCaption() const { return m_caption; }
    // The caption menu's button; shown only while the custom tab is current.
    wxButton* GetMenuButton() const { return m_menuButton; }

protected:
    void CreateContent() override;
    // The caption's buttons follow the current tab.
    void CreateCaptionButtons();

private:
    void CreatePages();
    void LayoutChildren();
    void ApplyUpdate(int32_t kind, uint32_t optionFlags);
    void Post(int message, int value);
    void OnRefreshAll(wxThreadEvent& event);
    void OnForeignUpdate(wxThreadEvent& event);
    void RequerySelection(bool currentItem);
    void RebuildTabs();
    void ShowTabPages(int previousTab, bool focus);
    void OnTabSelChange(wxCommandEvent& event);
    void RefreshPages(bool withNoSelection);
    void CommitPages();
    void SetCaption(const wxString& caption);
    void OnShowPane(wxShowEvent& event);
    void OnMenuButton();
    std::wstring TabLabel(int tab) const;

    std::atomic<bool> m_destroyed{false};  // read by notifications from any thread
    CPropertyTabCtrl* m_tabs = nullptr;
    std::array<CPropertyDialog*, kPageSlotCount> m_pages{};
    CPropsScrollingWnd* m_host = nullptr;
    CDirRefTable m_selection;
    CDataManager* m_dataManager;
    IBrowser* m_frame;
    int m_currentTab = 0;
    int m_preferredTab = kInitialPreferredTab;
    TabScrollMemory m_scroll;
    wxSize m_size;  // the size the saved positions were taken at
    PageFactory m_factory;
    wxString m_caption;
    bool m_captionPending = false;
    wxButton* m_menuButton = nullptr;
};

// The pages of the pane until each page's own kind exists: the catalog page, the no-selection page
// and a file page that names the selected items (the first five); every other slot stays empty.
CPropertyDialog* DefaultPropertyPages(PageSlot slot, CPropertyBar2* pane, IBrowser* frame, wxWindow* host);
