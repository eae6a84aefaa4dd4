// The frame as its command groups see it (BrowserUI/BrowserCommandGroup.h), and as its selection,
// focus, listing and notices see it (their narrow sides of it).
#pragma once

#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserChrome.h"
#include "BrowserUI/BrowserFocus.h"
#include "BrowserUI/BrowserListing.h"
#include "BrowserUI/BrowserNotices.h"
#include "BrowserUI/BrowserPaneLayout.h"
#include "BrowserUI/BrowserSelection.h"

// One object stands behind seven interfaces, so a method that several of them declare with the
// same signature is overridden once and answers for all. Being nested in CBrowser, it may use the
// frame's private members, while the parts that hold it see just their own interface. A change to
// a shared override therefore reaches every part that calls it.
class CBrowser::CommandHost final : public IBrowserCommandHost,
                                    public IBrowserSelectionHost,
                                    public IBrowserFocusHost,
                                    public IBrowserListingHost,
                                    public IBrowserNoticesHost,
                                    public IBrowserLayoutHost,
                                    public IBrowserChromeHost {
public:
    // Only the reference is stored, so the host can be made before the frame's parts. Calls that
    // go through layout_, listing_, focus_ or selection_ need those parts to exist by then.
    explicit CommandHost(CBrowser& frame) : frame_(frame) {}
    wxWindow* Window() override { return &frame_; }
    IBrowser& Browser() override { return frame_; }
    CDataManager* DataManager() override { return frame_.dataManager_; }
    int ActivePane() override { return frame_.focus_->ActivePane(); }
    CDirRefTable PaneSelection(int pane) override;
    // The reference leads to data kept by the basket or the frame, and which of them depends on
    // the focus at the time of the call. Ask again after a focus change and do not keep it.
    const CSelectionProperties& ActiveListSelection() override;
    // Stays with the file list wherever the focus is, unlike ActiveListSelection, which may turn
    // to the image basket.
    const CSelectionProperties& FileListSelection() override { return frame_.GetFileListSelectionProperties(); }
    // This is the frame's one set of maps, given out for writing. The code that fills a menu
    // records there what its commands stand for, and the handler reads it when a command arrives,
    // so a copy would break that link.
    PopupMenuMaps& MenuMaps() override { return frame_.m_menuMaps; }
    CCategoryTreeCtrl* CategoryTree() override;
    void ListAgainThroughViewFilter() override;
    // The frame keeps ownership. The pointer is null while there is no controller, so callers test
    // it.
    CFileListController* FileListController() override { return frame_.fileListController_.get(); }
    void Notify(UpdateType& update) override { frame_.Notify(update); }
    // Tells whether the pane exists, not whether it can be seen; IsPaneVisible and IsPaneInFront
    // answer that.
    bool HasPane(const DockingPaneSpec& pane) override { return frame_.layout_->FindDockingPane(pane.name) != nullptr; }
    void BringPaneForward(const DockingPaneSpec& pane) override { frame_.layout_->BringPaneForward(pane); }
    void BrowseFolders(const CDirRefTable& folders) override { frame_.listing_->BrowseFolders(folders); }
    int FocusedPaneKind() override { return frame_.focus_->FocusedPaneKind(); }
    CImageBasket* ImageBasket() override;
    CDirRefTable ListedItems() override { return frame_.selection_->ListedItems(); }
    CDirRefTable SelectedListItems() override { return frame_.selection_->SelectedItems(); }
    DirEntryRefCountPtr FocusedListItem() override { return frame_.selection_->FocusedListItem(); }
    // The chrome loads and saves its state under this key, so a different value would make it read
    // another frame's layout, buttons and shortcuts.
    const std::wstring& KeyPath() override { return frame_.keyPath_; }
    const std::string& AudioTempFile() override { return frame_.AudioTempFile(); }
    void OpenInViewerMode(int mode) override;
    bool LeaveForOnlineFrame() override;
    // A plain flag, not a count: after two calls with true, a single false clears it.
    void SetModal(bool modal) override { frame_.m_bModalActive = modal; }
    void HandAcquireRecord(int value, const std::shared_ptr<AcquireRecord>& record) override;
    MenuModel Menus() override;
    void SetMenus(const MenuModel& menus) override;
    void ApplyEmptyListText() override { frame_.listing_->ApplyEmptyListText(); }
    void CountRefresh() override { frame_.listing_->CountRefresh(); }
    void WatchShownFolders() override { frame_.listing_->WatchShownFolders(); }
    bool SyncFolderWithDisk(const DirEntryRefCountPtr& folder, bool select, bool& changed) override;
    bool RefuseWhenSeveralFrames() override { return frame_.RefuseWhenSeveralFrames(); }
    bool SuspendTrayIcon() override { return frame_.SuspendTrayIcon(); }
    bool StopBrowsing() override { return frame_.listing_->StopBrowsing(); }
    void CancelBrowsing() override { frame_.listing_->CancelBrowsing(); }
    CPropertyBar2* PropertyBar() override { return frame_.propertyBar_; }
    CCategoryTreeCtrl* CategoryTreeIfMade() override;
    bool IsPaneVisible(const DockingPaneSpec& pane) override { return frame_.layout_->IsPaneVisible(pane); }
    bool IsPaneInFront(const DockingPaneSpec& pane) override { return frame_.layout_->IsPaneInFront(pane); }
    void ShowPane(const DockingPaneSpec& pane, bool show, bool activate) override { frame_.layout_->ShowPane(pane, show, activate); }
    void SetFocusPane(int kind) override { frame_.focus_->SetFocusPaneKind(kind); }
    void RefreshChangedFile(const DirEntryRefCountPtr& item) override;
    void AddToImageBasket(const CDirRefTable& items) override;
    int ThumbnailWidth() override { return frame_.thumbSize_.cx; }
    void ClearScanInterrupted() override { frame_.listing_->ClearScanInterrupted(); }
    void ScanItemsAgain(CDirRefTable& items) override;
    void StopWatchingShownFolders() override { frame_.listing_->StopWatchingShownFolders(); }
    CDirRefTable BrowsedFolders() override { return frame_.listing_->BrowsedFolders(); }
    // Null when no pane of that name is found. DockingPaneWindow makes the same lookup but returns
    // a plain wxWindow, which spares its callers the pane's type.
    CLumvueDockingControlBar* DockingPane(const char* name) override { return frame_.layout_->FindDockingPane(name); }
    void RelistInPlace() override { frame_.listing_->RelistInPlace(); }
    void BrowseFolder(const std::wstring& path) override { frame_.listing_->BrowseFolder(path); }
    void ShowOptionsDialog(int page) override { frame_.ShowOptionsDialog(page); }
    void ToggleSelectiveBrowsing() override;
    void SyncSelectiveBrowsingPane() override;
    void ShowViewFilterListing() override { frame_.listing_->ShowListing(); }
    CLumvueStatusBar* StatusBar() override { return frame_.statusBar_; }
    CTaskPaneBar* TaskPane() override { return frame_.m_pTaskPaneBar; }
    // Changes made to panes through this manager show only after its Update is called, as
    // PlaceLayout does at its end.
    wxAuiManager& Manager() override { return frame_.manager_; }
    CLumvueMenuAndModeBar* MenuStrip() override { return frame_.strip_; }
    // The chrome uses the tool bar without a null test when it restores, saves or customises, so
    // the bar must exist before RestoreChrome is called.
    CLumvueToolBar* ToolBar() override { return frame_.toolBar_; }
    CAdvancedFileListCtrl* FileList() override { return frame_.fileList_; }
    ChromeState WorkspaceChrome() override;
    void ApplyWorkspaceChrome(const ChromeState& state) override;

    // IBrowserSelectionHost (its list, basket, active pane and Notify are the groups' too).
    CViewFilter* ViewFilter() override { return frame_.m_viewFilter.get(); }
    void SelectionChanged() override;
    // IBrowserFocusHost.
    wxWindow* Frame() override { return &frame_; }
    wxWindow* FileListWindow() override;
    wxWindow* DockingPaneWindow(const char* name) override;
    bool IsGroupTab(const DockingPaneSpec& pane) override { return frame_.layout_->IsGroupTab(pane); }
    void FrameFocused() override;
    // IBrowserListingHost (its window, managers, list, options dialog and Notify are the groups' too).
    CBrowseAndScanManager* BrowseManager() override { return frame_.browseManager_; }
    // Dereferences the pointer at once, so the options must be set before the first call; callers
    // get a reference and make no null test.
    COptions& Options() override { return *frame_.options_; }
    void FolderListed(const DirEntryRefCountPtr& folder) override;
    // Passes the file list's pane kind, so the size text is updated for that list and not for the
    // basket.
    void ListingShown() override { frame_.UpdateListSizeText(kPaneFileList); }
    bool KeepsCustomOrder() override;
    void BrowsingStopped() override;
    // IBrowserNoticesHost (its frame, list, view filter, options and Notify are the others' too).
    void ShowSearchPaneForUpdate() override { frame_.layout_->ShowSearchPane(); }
    void SelectionStale() override { frame_.selection_->MarkStale(); }
    // IBrowserLayoutHost (its manager, strip, tool bar and status bar are the groups' too).
    wxFrame& TopFrame() override { return frame_; }
    wxWindow* FileListArea() override { return frame_.FileListArea(); }
    CLumvueDockingControlBar* MakePane(const char* name) override;
    void FillShownPane() override;
    // The tool bar and the pane manager must be ready by now, since restoring places the stored
    // layout on them. With nothing stored, the default shortcuts are set.
    void RestoreChrome() override { frame_.chrome_->Restore(); }
    // IBrowserChromeHost (its window, frame, key and bars are the groups' too).
    void Customizing(bool open) override;
    // Edits the given list in place. UserShortcuts passes a copy, so the keys in use keep the
    // category entries while the saved ones lack them.
    void RemoveCategoryKeys(std::vector<ShortcutEntry>& keys) override;

private:
    // Not owned: the frame must outlive this object and whatever still calls it.
    CBrowser& frame_;
};
