// The browser frame's commands in groups. A group owns ranges of command ids with their state,
// their enable rules and their handlers, and reaches the frame only through IBrowserCommandHost.
// The frame routes a menu command and a menu update to the group that owns the id through one
// table, which refuses an id owned by two groups when it is made (BrowserUI/BrowserCommandTable.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/event.h>

#include "Chrome/MenuModel.h"
#include "Data/DirEntryRefCountPtr.h"
#include "Data/DirRefTable.h"

class CCategoryTreeCtrl;
class CDataManager;
class CFileListController;
class CImageBasket;
class CLumvueDockingControlBar;
class CLumvueStatusBar;
class CLumvueMenuAndModeBar;
class CLumvueToolBar;
class CAdvancedFileListCtrl;
class wxAuiManager;
class CPropertyBar2;
class UpdateType;
struct DockingPaneSpec;
class CSelectionProperties;
class CTaskPaneBar;
class IBrowser;
class wxWindow;
struct AcquireRecord;
struct PopupMenuMaps;
struct ChromeState;

// Command ids `first` to `last`, both included.
struct CommandRange {
    int first = 0, last = 0;
    bool Contains(int id) const { return id >= first && id <= last; }
};

// What the command groups need of the frame.
class IBrowserCommandHost {
public:
    virtual ~IBrowserCommandHost() = default;
    // The frame's window: the parent of the groups' dialogs and messages.
    virtual wxWindow* Window() = 0;
    // The frame as the panes, plug-ins and workers know it.
    virtual IBrowser& Browser() = 0;
    // The attached catalog's data manager; null while the frame is detached.
    virtual CDataManager* DataManager() = 0;
    // The pane the commands are meant for now (an ActivePane code) and a pane's selection.
    virtual int ActivePane() = 0;
    virtual CDirRefTable PaneSelection(int pane) = 0;
    // The summary of the active list's selection: the image basket's while it has the focus,
    // else the file list's.
    virtual const CSelectionProperties& ActiveListSelection() = 0;
    // The summary of the file list's own selection.
    virtual const CSelectionProperties& FileListSelection() = 0;
    // The ids the menus gave when they last opened (categories, workspaces, jobs, cards); the
    // groups that fill a menu as it opens write them.
    virtual PopupMenuMaps& MenuMaps() = 0;
    // The category pane's tree (made when the pane was not shown yet); null without the pane.
    virtual CCategoryTreeCtrl* CategoryTree() = 0;
    // The shown source listed again through the view filter after its view-by choice changed:
    // the running listing stops and the list keeps its selection for the new one.
    virtual void ListAgainThroughViewFilter() = 0;
    // The file list's controller (there is always one while the frame lives).
    virtual CFileListController* FileListController() = 0;
    // The frame's observers hear of `update`.
    virtual void Notify(UpdateType& update) = 0;
    // A docking pane: whether the frame made it, and shown in front (its tab too).
    virtual bool HasPane(const DockingPaneSpec& pane) = 0;
    virtual void BringPaneForward(const DockingPaneSpec& pane) = 0;
    // The view filter lists `folders`.
    virtual void BrowseFolders(const CDirRefTable& folders) = 0;
    // The kind of the pane with the focus (the file list when none has it; a FrameRules PaneKind).
    virtual int FocusedPaneKind() = 0;
    // The image basket's list; null while the frame has none.
    virtual CImageBasket* ImageBasket() = 0;
    // The file list's items, its selection and its focused item.
    virtual CDirRefTable ListedItems() = 0;
    virtual CDirRefTable SelectedListItems() = 0;
    virtual DirEntryRefCountPtr FocusedListItem() = 0;
    // The application key the frame's settings live under.
    virtual const std::wstring& KeyPath() = 0;
    // The frame's temporary sound file (empty when it could not be made).
    virtual const std::string& AudioTempFile() = 0;
    // The viewer on the selection in its develop (1) or edit (2) mode, or the start item's (0).
    virtual void OpenInViewerMode(int mode) = 0;
    // The online frame takes the frame's place, the look captured for the way back; false when
    // there is none (the frame stays as it was).
    virtual bool LeaveForOnlineFrame() = 0;
    // The frame is modal while a group's dialog or message is up (the keys and timers wait).
    virtual void SetModal(bool modal) = 0;
    // A drive or folder goes the way of the acquire hand-over (value and record as it posts them).
    virtual void HandAcquireRecord(int value, const std::shared_ptr<AcquireRecord>& record) = 0;
    // The frame's menus as its strip shows them, and the strip given new ones.
    virtual MenuModel Menus() = 0;
    virtual void SetMenus(const MenuModel& menus) = 0;
    // The file list's text when it is empty, as the view filter's state chooses it.
    virtual void ApplyEmptyListText() = 0;
    // The frame counts one more listing of its folders again.
    virtual void CountRefresh() = 0;
    // The shown folders are watched while the file list's "AutoRefresh" is on, and no others.
    virtual void WatchShownFolders() = 0;
    // The listing of `folder` brought in line with the disk (the frame's SyncFolderWithDisk).
    virtual bool SyncFolderWithDisk(const DirEntryRefCountPtr& folder, bool select, bool& changed) = 0;
    // With two or more browser or viewer frames shown: says so and answers true.
    virtual bool RefuseWhenSeveralFrames() = 0;
    // The tray icon hidden for a work that must not be disturbed; false when none was shown.
    virtual bool SuspendTrayIcon() = 0;
    // The running listing stopped until ResumeBrowsing; false when nothing ran.
    virtual bool StopBrowsing() = 0;
    // Every running browse or scan of the frame's manager cancelled.
    virtual void CancelBrowsing() = 0;
    // The properties pane; null while the frame has none.
    virtual CPropertyBar2* PropertyBar() = 0;
    // The category pane's tree as it is (null while the pane has not made one).
    virtual CCategoryTreeCtrl* CategoryTreeIfMade() = 0;
    // A docking pane shown (its own pane, or a tab of a shown group), and shown or hidden.
    virtual bool IsPaneVisible(const DockingPaneSpec& pane) = 0;
    virtual void ShowPane(const DockingPaneSpec& pane, bool show, bool activate) = 0;
    // The pane kind the frame focuses when it is activated next (kPaneNone for none).
    virtual void SetFocusPane(int kind) = 0;
    // After a file changed in place: its cached picture goes, it is catalogued again and the
    // panes hear of it.
    virtual void RefreshChangedFile(const DirEntryRefCountPtr& item) = 0;
    // The image basket pane shown with `items` put into it.
    virtual void AddToImageBasket(const CDirRefTable& items) = 0;
    // The width of the file list's thumbnail cell.
    virtual int ThumbnailWidth() = 0;
    // A listing a command stopped was given back already: the end of the work starts none.
    virtual void ClearScanInterrupted() = 0;
    // The thumbnails of `items` made again from their files by an item scan of the frame's own.
    virtual void ScanItemsAgain(CDirRefTable& items) = 0;
    // No folder of the frame is watched any more (until WatchShownFolders).
    virtual void StopWatchingShownFolders() = 0;
    // The folders the file list shows.
    virtual CDirRefTable BrowsedFolders() = 0;
    // The pane window of a docking pane (a tab group's member too); null when it was not made.
    virtual CLumvueDockingControlBar* DockingPane(const char* name) = 0;
    // The shown folders listed again where they are, the selection kept.
    virtual void RelistInPlace() = 0;
    // Lists the folder at `path` through the view filter.
    virtual void BrowseFolder(const std::wstring& path) = 0;
    // Tools › Options on `page` (0: the first), and what the frame does with its outcome.
    virtual void ShowOptionsDialog(int page) = 0;
    // The view combines what it lists now, or stops; the selective browsing pane follows.
    virtual void ToggleSelectiveBrowsing() = 0;
    virtual void SyncSelectiveBrowsingPane() = 0;
    // The file list shows the view filter's listing again.
    virtual void ShowViewFilterListing() = 0;
    // The frame's status bar and its task pane; null while the frame has none.
    virtual CLumvueStatusBar* StatusBar() = 0;
    virtual CTaskPaneBar* TaskPane() = 0;
    // The frame's layout of bars and panes, its menu strip, its main tool bar and the file list's
    // window (there are always these while the frame lives).
    virtual wxAuiManager& Manager() = 0;
    virtual CLumvueMenuAndModeBar* MenuStrip() = 0;
    virtual CLumvueToolBar* ToolBar() = 0;
    virtual CAdvancedFileListCtrl* FileList() = 0;
    // The frame's layout, main tool bar and keys as a workspace saves them (a maximised file
    // list gives its remembered bars back first), and a loaded workspace's put in their place
    // (the maximised list ends: the workspace decides what shows).
    virtual ChromeState WorkspaceChrome() = 0;
    virtual void ApplyWorkspaceChrome(const ChromeState& state) = 0;
};

// The frame is modal for the length of a scope.
class ModalScope {
public:
    explicit ModalScope(IBrowserCommandHost& host) : host_(host) { host_.SetModal(true); }
    ~ModalScope() { host_.SetModal(false); }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    IBrowserCommandHost& host_;
};

class CBrowserCommandGroup {
public:
    explicit CBrowserCommandGroup(IBrowserCommandHost& host) : host_(host) {}
    virtual ~CBrowserCommandGroup() = default;
    CBrowserCommandGroup(const CBrowserCommandGroup&) = delete;
    CBrowserCommandGroup& operator=(const CBrowserCommandGroup&) = delete;

    // The group's name in the table's reports.
    virtual const char* Name() const = 0;
    // The ids it owns.
    virtual std::vector<CommandRange> Commands() const = 0;
    // A command of its ids; a group that leaves one to another handler skips the event.
    virtual void Run(wxCommandEvent& event) = 0;
    // The state of one of its ids as a menu or a button shows it (left as it is by default).
    virtual void UpdateUI(wxUpdateUIEvent& event) { (void)event; }

protected:
    IBrowserCommandHost& host_;
};
