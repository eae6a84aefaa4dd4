// The browser frame as the hub of manage mode: what panes, dialogs, plug-ins, workers and the
// application ask of it (IBrowser), its own observer of the frames' updates, and its answers to
// component requests. The frame is this hub: panes observe it and the application casts its
// frames to it, so the frame derives from it. The hub forwards each answer to the part of the
// frame that owns its subject: the items and selection (BrowserUI/BrowserSelection.h), the focus
// among the panes (BrowserUI/BrowserFocus.h) and the command groups; what is left here reaches
// the frame's windows and data through the frame they belong to.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Browser/FrameRules.h"
#include "Browser/IBrowser.h"
#include "Browser/OptionsHandOver.h"
#include "Browser/RequestObjects.h"
#include "Browser/SelectionProperties.h"
#include "FileList/SavedSelection.h"
#include "Foundation/Observer.h"
#include "Options/ThumbnailOptions.h"

class CBrowser;
class wxTopLevelWindow;

class CBrowserHub : public IBrowser, public Observer, public IRequestHandler {
public:
    explicit CBrowserHub(CBrowser& frame) : frame_(frame) {}

    int GetConsumerValue() override { return m_nConsumerValue; }
    void SetConsumerValue(int value) override { m_nConsumerValue = value; }

    // -- Listings --
    // Lists `path` through the view filter and scans what it lists; false when the folder cannot
    // be had. The listings are CBrowserListing's.
    bool BrowseFolder(const std::wstring& path);
    // Shows a recorded selection again (the view filter's steps call it).
    void BrowseFolder(const CHistoryItem& item) override;
    // The view filter's first listing (its default folder, the user's pictures folder), or the
    // default folder again once it has started.
    bool BrowseDefaultFolder();
    // The file list shows the view filter's listing again (its list-changed notice).
    void ShowViewFilterListing();
    const std::wstring& GetBrowsedFolder() const;
    bool IsWatchingFolder(const std::wstring& path) const;
    // A provider over `dataManager`'s catalog (none without one), handed to the category pane's
    // tree and the view filter.
    void AttachMetadataProvider(CDataManager* dataManager);
    // The folders of `items` (folder shortcuts included) are listed; other items are left out.
    void BrowseItems(const CDirRefTable& items, int, int) override;
    // The category tree's selection (a CategoryQuerySource) goes to the view filter.
    void BrowseQuery(CQuerySource* source) override;
    // The calendar's selected date ranges go to the view filter.
    void BrowseDateRanges(const std::vector<CCalendarDateRange>& ranges, int control = 0) override;
    // The view filter's mode has the calendar's bit.
    int IsFilteringByCalendarDates() override;
    CViewFilter* GetViewFilter() override;
    CMetadataTreeProvider* GetMetadataTreeProvider() override;
    void RunQuickSearch(const std::wstring& text) override;
    void ShowQuickSearchOptions() override;
    // The search pane's criteria go to the view filter (an observer of the frame), which lists
    // what the catalog finds; a stop resets the list's filter (kind 32).
    void StartSearch(SearchUpdatedUT* search) override;
    void StopSearch() override;
    void StartListFocusStep() override;
    void SelectAfterBrowse(const std::wstring& path) override;
    bool IsCustomOrderActive() override;
    void ApplyCustomOrder() override;
    int SetFoldersExcluded(wxWindow* owner, int exclude, const CDirRefTable& items, int showMessages,
                           int skipChecks) override;
    // New Disc: the multisession warning while its option asks, then the folder tree, shown,
    // catalogues the disc in a drive; 1 when a disc was made.
    int SelectDiscFolder(int, int) override;
    // The frame's own writes into the shown folder happen with its watch stopped (the write
    // would come back as a change of another program); the calls nest.
    int StopFolderWatchers() override;
    void StartFolderWatchers() override;

    // -- Browse and scan work --
    void ResumeBrowsing() override;
    // The frame's scan settings as the file list's options ask now.
    void RenewScanParam();
    // With two or more browser or viewer frames shown: says so (message 1508) and answers true.
    bool RefuseWhenSeveralFrames();
    // Hides the tray icon for the length of a work that must not be disturbed; the caller shows
    // it again with the application's RefreshTrayWindow. False when no icon was shown.
    bool SuspendTrayIcon();

    // -- The viewer and the other modes --
    // The viewer of the frame's record opens on the viewable items (one item opened: the active
    // list's, where the viewer's "view all" asks so) and the frame hides; `editMode` and
    // `developMode` go on to it, `asGiven` takes the table as it is, `missingCheck` goes to the
    // missing-file check. Shift (with neither mode) opens a stand-alone viewer beside the frame.
    void OpenViewer(CDirRefTable items, int position, bool several, int editMode, int asGiven, int missingCheck,
                    int developMode) override;
    // Back from the viewer or the online frame: the captured look again, the shared placement,
    // the pane that had the focus.
    void ActivateFromViewer(bool refresh) override;
    void ActivateFromOnline() override;
    int ShowFrame() override;
    bool IsHiddenForComparison() override { return m_bHiddenForComparison; }
    // Opens the comparison window that `create` makes and hides the frame behind it until the
    // window closes (ShowFrame), only once the window exists and shows: a window that cannot be
    // made leaves the frame as it was.
    bool ShowBehindComparison(const std::function<wxTopLevelWindow*()>& create);

    // -- Updates to the frame's observers --
    void RefreshFolders(int value) override;
    void RefreshCategories(int value) override;
    void PostUpdate(UpdateType* update) override;
    void OnDirEntriesUpdated(const CDirRefTable& items) override;
    void OnDirEntrySwapped(const DirEntryRefCountPtr& oldItem, const DirEntryRefCountPtr& newItem) override;
    void OnDirEntriesAdded(const DirEntryRefCountPtr& folder, const CDirRefTable& items, bool select) override;
    void RemoveDirEntries(const CDirRefTable& items) override;
    void OnDirEntriesChanged(const CDirRefTable& items) override;
    void OnSelectionChanged(const CDirRefTable& selection) override;
    void UpdateListSizeText(int listKind) override;
    void NotifyAndRelist(UpdateType* update) override;
    void NotifyKind32AndRelist() override;
    void NotifyKind38() override { NotifyKind(kUpdateKind38); }
    void NotifyKind37() override { NotifyKind(kUpdateKind37); }
    void NotifyKind44() override { NotifyKind(kUpdateRefresh); }
    void NotifyKinds46And45() override;
    void OnOptionsUpdated(int value, bool refresh) override;
    // Tools > Options..., on `page` when not 0, and what the frame does with the dialog's outcome.
    void ShowOptionsDialog(int page = 0);
    // The frame's steps after the dialog reported `report`; true when one of them listed the
    // shown folders again.
    bool ApplyOptionsDialogReport(const OptionsDialogReport& report, bool listingStopped);
    void RefreshView() override;
    void RefreshFileList() override;
    void ClearSearchText() override;
    void PostFileListSync(int flags) override;
    // The thumbnail-size control moved (`final` once it is let go).
    void ApplyThumbnailSize(bool final);
    // The thumbnail cell of the file list (the thumbnail options' size, or another frame's).
    ThumbSize GetThumbnailSize() const;
    void PostCalendarDescriptionSync(const CalendarDateRecord& date, const std::wstring& description) override;
    void SetBatchUpdating(int on) override { m_batchUpdates = std::max(0, m_batchUpdates + (on ? 1 : -1)); }
    bool IsBatchUpdating() override { return m_batchUpdates > 0; }
    // The image basket lets go of the private items.
    void OnPrivateFolderClosed() override;

    // -- Items and selection --
    void SetPendingSelection(const CDirRefTable& items) override;
    void EvaluateSelection(const CDirRefTable& items) override;
    // The summary of the file list's selection that the command rules read (CBrowserSelection).
    const CSelectionProperties& GetFileListSelectionProperties();
    void GetItems(int source, CDirRefTable& items, bool selected) override;
    void GetItemCount(int source, int& count) override;
    void GetFocusedItem(DirEntryRefCountPtr& item, int source) override;
    bool GetSingleSelectedItem(DirEntryRefCountPtr& item) override;
    void GetSelection(CDirRefTable& selection) override;
    bool OnOverlayClicked(const DirEntryRefCountPtr& item, int x, int y, int kind, int flag) override;
    // The folder set as current, else the one folder the list shows in single-folder mode (a
    // folder listed from the tree, the path box or a start sets none).
    void GetCurrentFolder(DirEntryRefCountPtr& item) override;
    void SetCurrentFolder(const DirEntryRefCountPtr& item) override;
    int GetPlayingSoundItem() override;
    // The pane the file commands are meant for (an ActivePane code, CBrowserFocus).
    int GetActivePane();

    // -- Keys, focus and timers --
    void StartTimer(const std::wstring& text) override;
    void StopTimer(int flag) override;
    void PostCommand() override;
    wxWindow* GetFocusedPaneWnd() override;
    void CycleFocus(bool forward) override;
    // The pane kind the frame focuses when it is activated next; -1 for none.
    int GetFocusPane() const;
    void SetFocusPane(int kind);
    const std::vector<ShortcutEntry>* GetAccelTable() override;
    void RebuildAccelerators(const std::vector<ShortcutEntry>& keys) override;
    void SetTimer() override;
    void CopyAccelerators() override;

    // -- What the frame holds --
    wxWindow* GetFrameWnd() override;
    COptions* GetOptions() override;
    CDataManager* GetDataManager() override;
    CLumvueColorManager* GetColorManager() override;
    CBrowseAndScanManager* GetBrowseManager() override;
    CImageCache* GetImageCache() override;
    CCmdExtList* GetCmdExtList() override;
    CComponentManager* GetComponentManager() override { return &Components(); }
    void SetNotificationHandlers(CDBNotificationHandlers* handlers) override { m_pNotificationHandlers = handlers; }
    CDBNotificationHandlers* GetNotificationHandlers() override { return m_pNotificationHandlers; }
    bool GetNoBarState() override;

    // Observer: kind 43 rebuilds the category keys, kind 61 from another frame takes its
    // file-list settings; the work runs later on the user-interface thread.
    int32_t Update(Observable* source, UpdateType* update) override;
    // IRequestHandler: the focused item, the selected items, the metadata tags; null otherwise.
    RequestObjectBase* HandleRequest(const PI_GUID& id) override;

protected:
    void Notify(UpdateType& update);
    void NotifyKind(int32_t kind);
    // A browse of the manager (or of the filter) ended.
    void OnBrowseFinished(bool fromManager, const void* taskID);

    // The hub's state.
    CDBNotificationHandlers* m_pNotificationHandlers = nullptr;
    int m_nConsumerValue = 0;
    bool m_bHiddenForComparison = false;
    int m_lastAppliedSync = 0;
    int m_batchUpdates = 0;  // SetBatchUpdating's depth

private:
    // What a file-list sync takes from the frame that sent it.
    struct SyncedListSettings {
        ThumbSize thumbSize;
        int style = 0;
        bool filmStrip = false;
        int sortTag = 0, sortReverse = 0;
    };
    SyncedListSettings ListSettingsOf(IBrowser* sender) const;
    void ApplyFileListSync(int flags, const SyncedListSettings& sender);

    CBrowser& frame_;
};
