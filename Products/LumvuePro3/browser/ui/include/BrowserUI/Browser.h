// The browser frame of manage mode: one per frame record, a top-level frame whose panes live
// under a wxAuiManager. It is the hub of manage mode: panes, dialogs, plug-ins and workers reach
// it through IBrowser, observe it, and ask it for items through its request handler. So far it
// wears the chrome (strip with the mode bar, one tool bar, the status bar, a docked pane) around
// the file list.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <string>

#include <wx/aui/framemanager.h>
#include <wx/frame.h>

#include <wx/eventfilter.h>
#include <wx/timer.h>

#include "Browser/FileCommands.h"
#include "Browser/FolderChangeWatcher.h"
#include "Browser/PhotoEditors.h"
#include "Browser/PopupMenuHook.h"
#include "Browser/BrowserUpdates.h"
#include "Browser/CatalogCommands.h"
#include "Browser/ColorManager.h"
#include "Browser/FrameLayout.h"
#include "Browser/FrameMessages.h"
#include "Browser/FrameRules.h"
#include "Browser/StatusTexts.h"
#include "Browser/TaskMessages.h"
#include "Browser/ViewCommands.h"
#include "Browser/WorkerRules.h"
#include "Browser/IBrowser.h"
#include "BrowserUI/BrowserCommandGroup.h"
#include "Browser/RequestObjects.h"
#include "Browser/SelectionProperties.h"
#include "BrowserNavigation/ModeReturnState.h"
#include "BrowserNavigation/ViewFilter.h"
#include "BrowserTrees/CategoryQuerySource.h"
#include "Chrome/MenuModel.h"
#include "Chrome/ToolBarModel.h"
#include "ChromeUI/ChromeState.h"
#include "Data/BrowseParams.h"
#include "Data/CatalogSeam.h"
#include "Data/DirEntryRefCountPtr.h"
#include "Data/DirRefTable.h"
#include "Foundation/ThreadStore.h"
#include "Options/ThumbnailOptions.h"
#include "Browser/OptionsHandOver.h"
#include "PlugIns/CmdExtList.h"
#include "PlugIns/PaneExtensions.h"
#include "Shell/Associations.h"
#include "FileList/FileListMessages.h"
#include "FileList/SavedSelection.h"
#include "FileListUI/ScanVisibleRanges.h"

class CAnimateControl;
class CBrowseAndScanManager;
class CMountWatcher;
class CDataManager;
class CPrivateFolderRoot;
class CAdvancedFileListCtrl;
class CFileListController;
class CImageCache;
class CLumvueDockingControlBar;
class wxMenu;
class CTaskPaneBar;
class CTaskWnd;
class CVykTabbedControlBar;
class CLumvueMenuAndModeBar;
class CLumvueStatusBar;
class CLumvueToolBar;
class COptions;
class CPropertyBar2;
class CCategoryAccelUpdater;
class CCategoryTreeCtrl;
class CrossModeNotificationFilter;
class CSelectiveBrowsingTree;
struct CombinedSelection;
struct SelectiveBrowsingEntry;

// The command that opens the tool-bar customisation dialog (View menu).
inline constexpr int kViewCustomizeCommand = 2016;
// View › Properties: shows or hides the properties pane.
inline constexpr int kViewPropertiesCommand = 2003;
// View › Search shows or hides the search pane; Find (the task pane's Search task) shows it.
inline constexpr int kSearchPaneCommand = 2007;
inline constexpr int kFindCommand = 2035;

// Window messages (wxThreadEvent ids) that bring a frame a table of changed items to refresh:
// from the application's broadcast, and from the catalog's changed-file notices (WM_USER + 19125).
// The event carries the frame's own copy of the table (DirEntryTablePayload).
inline constexpr int kDirEntriesChangedMessage = 20148;
inline constexpr int kChangedDirEntriesMessage = 20149;
using DirEntryTablePayload = std::shared_ptr<const CDirRefTable>;


// The timers of the frame (wxTimer ids).
inline constexpr int kClipboardTimer = 6;
inline constexpr int kChangedFoldersTimer = 8;  // the watchers' reports wait for quiet
inline constexpr int kTaskPaneTimer = 9;
inline constexpr int kCategoryKeysTimer = 16;
// Once, soon after the start: the viewer frame is made, hidden, before the first picture needs it.
inline constexpr int kViewerFrameTimer = 15;
inline constexpr int kViewerFrameDelayMs = 300;
// The frame's own commands (menu and tool bar).
inline constexpr int kFileNewWindowCommand = 2024;
// Navigation: the view filter's history, the parent folder (Backspace only from the file list),
// refresh (timer 7 drops a second one within its time), into the selected folder, the viewer on
// the selection, the next and previous picture, the checks for new files, and cataloguing the
// folder tree's or the selection's folders.
inline constexpr int kBackCommand = 2172, kForwardCommand = 2021, kUpCommand = 2022, kBackspaceCommand = 2157;
inline constexpr int kRefreshCommand = 2143, kBrowseIntoCommand = 2139;
inline constexpr int kViewImageCommand = 2137, kViewImagesCommand = 2142;
inline constexpr int kNextImageCommand = 1992, kPreviousImageCommand = 1993;
inline constexpr int kCheckNewFilesCommand = 2398, kAutoCheckNewFilesCommand = 2399;
inline constexpr int kCatalogueTreeCommand = 21993, kCatalogueSelectedCommand = 22005;
inline constexpr int kListFocusTimer = 10, kListFocusDelayMs = 50;
// The toolkit's menu ids stop at 32767: the Tools menu's editor items take these, each one
// for its editor's command 33000 + n.
inline constexpr int kEditorMenuFirstId = 31000, kEditorMenuLastId = 31999;
// Tools > Compare: the application opens the selected pictures in the comparison window.
inline constexpr int kToolsCompareCommand = 2528;
inline constexpr int kPostedCommand = 2057;  // IBrowser::PostCommand
// The layout's commands (View menu and keys).
inline constexpr int kViewMenuBarCommand = 2149, kViewStatusBarCommand = 2151, kViewToolBarCommand = 2154;
inline constexpr int kViewFileListUpperBarCommand = 2152, kViewFileListLowerBarCommand = 2153;
inline constexpr int kViewFullScreenCommand = 2075, kEscapeCommand = 2162, kViewMaximizeFileListCommand = 2181;
// Opens the path box's list when it is closed, and closes it otherwise.
inline constexpr int kPathBoxListCommand = 2194;
inline constexpr int kViewResetCommand = 2107, kViewResetCommand2 = 21781, kSecondWorkspaceCommand = 21782;
inline constexpr int kWorkspacesCommand = 2101, kWorkspacesCommand2 = 21780;
inline constexpr int kTabCommand = 2235, kShiftTabCommand = 2229;
// The View menu's selective browsing (the view filter's combined mode with its pane).
inline constexpr int kViewSelectiveBrowsingCommand = 2437;
// The background engine's change notice (WM_APP + 400) and the gallery's burn request (WM_APP + 14,
// a GalleryFolderPayload).
inline constexpr int kBackgroundEngineMessage = 33168;
inline constexpr int kGalleryToDiscMessage = 32782;
using GalleryFolderPayload = std::shared_ptr<std::wstring>;
// The list-size worker's answer for the file list (WM_USER + 26): the text in the event's string.
inline constexpr int kListSizeMessage = 1050;
// The frame's own start-up step, posted at the end of its creation (WM_APP + 12): it runs once the
// message loop does.
inline constexpr int kStartupStepMessage = 32780;
// A drive event (WM_APP + 11): the mount point in the string, the DriveEvent in the int.
inline constexpr int kDriveEventMessage = 32779;
// The catalog's asset notice (WM_USER + 19123): the notification's value in the int.
inline constexpr int kAssetsUpdatedMessage = 20147;

// Hides the task pane's private-folder tasks (while private folders are not allowed).
void HidePrivateFolderTasks(CTaskWnd& tasks);
// The Edit menu (after File) and the View menu's style, grouping and sort submenus.
void AddViewCommandMenus(MenuModel& menus);
// The Edit menu's rating, image-basket and tagged-items commands and the Tools menu's automatic
// rotation, develop and edit modes, original restore and colour-management switch.
void AddOrganiseMenus(MenuModel& menus);
// The top-level menu of that text; null when there is none.
MenuItem* FindMenu(MenuModel& menus, const std::wstring& text);
// The File menu's private folder commands (where private folders are allowed).
void AddPrivateFolderMenus(MenuModel& menus);
// The Tools menu's batch processing (BrowserFileCommands.cpp).
void AddBatchMenus(MenuModel& menus);
// The Tools menu's wallpaper and plug-in settings commands.
void AddPlugInMenus(MenuModel& menus);
// The Go menu (refresh, the checks for new files, the viewer) and the File menu's cataloguing.
void AddNavigationMenus(MenuModel& menus);
// The Database menu: the catalog's maintenance and the files beside the images.
void AddCatalogMenus(MenuModel& menus);
// The hand-overs: File › Acquire, the Tools menu's other programs and picture sounds, the Help menu.
void AddHandOverMenus(MenuModel& menus);

// Tools › Synchronisation Jobs: New Job, the jobs and the known memory cards (BrowserSyncCommands.cpp).
void AddSyncMenus(MenuModel& menus);
struct AcquireRecord;

// The hand-over commands (BrowserHandOverCommands.cpp); the photo frame's 21079 and Get Photos'
// 2028 are the menus' hook's (Browser/PopupMenuHook.h).
inline constexpr int kDeviceDetectorCommand = 2413, kVideoWizardCommand = 10463,
                     kScreenCaptureToolCommand = 2396, kUploaderCommand = 2894, kFileAssociationsCommand = 2052,
                     kFileExtensionsCommand = 21262;
inline constexpr int kContextHelpCommand = 2211, kHelpTableOfContentsCommand = 2872, kHelpWhatsNewCommand = 2210,
                     kReleaseNotesCommand = 21297;
inline constexpr int kHelpSupportCommand = 2023, kHelpSubscribeCommand = 2209, kHelpWebSiteCommand = 2874,
                     kHelpTutorialsCommand = 21683, kHelpForumCommand = 21684, kHelpTipsCommand = 21685;
inline constexpr int kSoundPlayCommand = 2491, kSoundStopCommand = 2189, kSoundToggleCommand = 2171,
                     kSoundEditCommand = 2190, kSoundDeleteCommand = 2191;
inline constexpr int kImportFromFolderCommand = 21654, kImportFromScannerCommand = 21655,
                     kImportFromDeviceCommand = 21656, kAcquireScannerCommand = 2532, kAcquirePhoneCommand = 2538;
enum class AudioMode;
class SoundAnnotationPlayer;

class CSearchBar;
class CViewFilterCtrl;

// File > Import Image List...: an image list (".ais") taken in as a new category.
inline constexpr int kImportImageListCommand = 2225;

class CBrowser : public wxFrame, public IBrowser, public Observer, public IRequestHandler {
public:
    // `keyPath` is the application key under which "ModeWndPos" lives.
    CBrowser(const wxString& title, std::wstring keyPath);
    ~CBrowser() override;

    // The command groups the frame owns (BrowserUI/BrowserCommandGroup.h), and the table that
    // routes each command id and menu update to the group of the id.
    // FindCommands answers null for a group not made yet (the frame's own windows ask while
    // the frame is being made).
    template <class Group>
    Group* FindCommands() const {
        for (const auto& group : commandGroups_)
            if (auto* found = dynamic_cast<Group*>(group.get())) return found;
        return nullptr;
    }
    template <class Group>
    Group& Commands() const {
        if (Group* found = FindCommands<Group>()) return *found;
        throw std::logic_error("the frame has no such command group");
    }
    const CBrowserCommandTable& CommandTable() const { return commandTable_; }

    // First showing: the shared placement ("ModeWndPos"), maximised when nothing is stored.
    // `show` other than -1 overrides the show command (a start in the tray shows minimised).
    int InitialShow(int show = -1);

    // -- Mode switches (BrowserModeSwitch.cpp) --
    // Back from the viewer or the online frame: the captured look again, the shared placement,
    // the pane that had the focus.
    void ActivateFromViewer(bool refresh) override;
    void ActivateFromOnline() override;
    // Runs when the user closes the frame, after "ModeWndPos" was written; the application closes
    // the frame record there. Without one the frame destroys itself.
    void SetCloseHandler(std::function<void(CBrowser*)> handler) { closeHandler_ = std::move(handler); }

    // The catalog's data manager and the browse-and-scan manager this frame asks; its tasks
    // post to `windowId` (the frame's id in the window registry). Null managers detach the
    // frame: nothing runs for it from then on.
    // `imageCache` is the frame record's (the frame shows its thumbnails from it); null detaches.
    void AttachData(CDataManager* dataManager, CBrowseAndScanManager* browseManager, uint32_t windowId,
                    CImageCache* imageCache);
    // Lists `path` through the view filter and scans what it lists; false when the folder cannot
    // be had.
    bool BrowseFolder(const std::wstring& path);
    // The view filter's first listing (its default folder, the user's pictures folder), or the
    // default folder again once it has started.
    bool BrowseDefaultFolder();
    CViewFilter* GetViewFilter() override { return m_viewFilter.get(); }
    CMetadataTreeProvider* GetMetadataTreeProvider() override { return m_metadataProvider.get(); }
    // A provider over `dataManager`'s catalog (none without one), handed to the category pane's
    // tree and the view filter.
    void AttachMetadataProvider(CDataManager* dataManager);
    void RunQuickSearch(const std::wstring& text) override;
    void ShowQuickSearchOptions() override;
    // Tools > Options..., on `page` when not 0, and what the frame does with the dialog's outcome.
    void ShowOptionsDialog(int page = 0);
    // The frame's steps after the dialog reported `report`; true when one of them listed the
    // shown folders again.
    bool ApplyOptionsDialogReport(const OptionsDialogReport& report, bool listingStopped);
    // The strip above the file list (path box, quick search box); null before the windows.
    CViewFilterCtrl* GetViewFilterCtrl() const { return m_viewFilterCtrl; }

    // The list's text when it is empty, as the view filter's state chooses it.
    void ApplyEmptyListText();
    // The close-time save: the frame's work stopped, its state saved, its workers ended before
    // the image basket saves. The steps it ran last, in order, for the close tests.
    void CloseTimeSave();
    enum class CloseStep { kCancelWork, kEmbedCatalogInfo, kKeysAndPanes, kTimersAndWatchers, kFileListRestored,
                           kChrome, kStates, kWorkersAndBasket };
    // The frame's own state as its tests check it, read at once.
    struct Facts {
        // Timer 9 (the task pane's state) runs while the frame is the shown mode; the viewer
        // frame's timer once after the start.
        bool taskPaneTimerRunning = false, viewerFrameTimerRunning = false;
        // The times the frame listed its folders again (refreshed in place or browsed anew).
        int refreshes = 0;
        // The steps the last close-time save ran, and whether it wrote the layout (not when it
        // was saved minimised).
        std::vector<CloseStep> closeSteps;
        bool closedWithLayout = false;
        // The selection the file list takes after its next listing.
        SavedSelection pendingSelection;
        // The flags of the last file-list sync this frame applied (0 before any).
        int lastAppliedSync = 0;
        // The start-up step has run (the message loop had started).
        bool startupStepRan = false;
        // The category keys' rebuilds (timer 16) so far.
        int categoryKeyRebuilds = 0;
        // The layout was saved while the frame was minimised.
        bool layoutSavedMinimized = false;
        // The workspace list's commands as its pop-up last built them.
        WorkspaceCommandMap workspaceCommands;
    };
    Facts GetFacts() const;
    // The embedding of catalog information into the files at close (its subsystem sets it).
    void SetCatalogInfoEmbedder(std::function<void()> embed) { m_embedCatalogInfo = std::move(embed); }
    // Tests answer whether Shift is held.
    void SetShiftKeyTest(std::function<bool()> test) { m_shiftDown = std::move(test); }
    // IBrowser: shows a recorded selection again (the view filter's steps call it).
    void BrowseFolder(const CHistoryItem& item) override;
    // The file list of the centre pane and its controller, which shows the view filter's listing.
    // A new controller takes the list whenever data is attached (its thumbnail fetcher keeps the
    // image cache it was made with); there is always one.
    CAdvancedFileListCtrl* GetFileList() const { return fileList_; }
    CFileListController* GetFileListController() const { return fileListController_.get(); }
    // The file list shows the view filter's listing again (its list-changed notice).
    void ShowViewFilterListing();
    const std::wstring& GetBrowsedFolder() const { return browsedFolder_; }
    bool IsWatchingFolder(const std::wstring& path) const { return m_folderWatcher.IsWatching(path); }
    int SetFoldersExcluded(wxWindow* owner, int exclude, const CDirRefTable& items, int showMessages,
                           int skipChecks) override;
    // The frame's own writes into the shown folder happen with its watch stopped (the write
    // would come back as a change of another program); the calls nest.
    int StopFolderWatchers() override;
    void StartFolderWatchers() override;

    using IBrowser::BrowseFolder;
    using wxFrame::Update;

    // IBrowser. What needs a pane, the view filter or the viewer keeps the interface's default
    // until its subsystem comes.
    int GetConsumerValue() override { return m_nConsumerValue; }
    void SetConsumerValue(int value) override { m_nConsumerValue = value; }
    // The folders of `items` (folder shortcuts included) are listed; other items are left out.
    void BrowseItems(const CDirRefTable& items, int, int) override;
    void StartListFocusStep() override { m_listFocusTimer.StartOnce(kListFocusDelayMs); }
    // The viewer of the frame's record opens on the viewable items (one item opened: the active
    // list's, where the viewer's "view all" asks so) and the frame hides; `editMode` and
    // `developMode` go on to it, `asGiven` takes the table as it is, `missingCheck` goes to the
    // missing-file check. Shift (with neither mode) opens a stand-alone viewer beside the frame.
    void OpenViewer(CDirRefTable items, int position, bool several, int editMode, int asGiven, int missingCheck,
                    int developMode) override;
    // The category tree's selection (a CategoryQuerySource) goes to the view filter.
    void BrowseQuery(CQuerySource* source) override;
    // The calendar's selected date ranges go to the view filter.
    void BrowseDateRanges(const std::vector<CCalendarDateRange>& ranges) override;
    void RefreshFolders(int value) override;
    void RefreshCategories(int value) override;
    void PostUpdate(UpdateType* update) override;
    void OnDirEntriesUpdated(const CDirRefTable& items) override;
    // The search pane's criteria go to the view filter (an observer of the frame), which lists
    // what the catalog finds; a stop resets the list's filter (kind 32).
    void StartSearch(SearchUpdatedUT* search) override;
    void StopSearch() override;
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
    void OnOptionsUpdated(int value, bool refresh) override;
    void SetPendingSelection(const CDirRefTable& items) override;
    void EvaluateSelection(const CDirRefTable& items) override;
    void NotifyKinds46And45() override;
    bool IsCustomOrderActive() override;
    void ApplyCustomOrder() override;
    void StartTimer(const std::wstring& text) override;
    void StopTimer(int flag) override;
    void GetItems(int source, CDirRefTable& items, bool selected) override;
    void GetItemCount(int source, int& count) override;
    void GetFocusedItem(DirEntryRefCountPtr& item, int source) override;
    bool OnOverlayClicked(const DirEntryRefCountPtr& item, int x, int y, int kind, int flag) override;
    void RefreshView() override;
    void RefreshFileList() override;
    void ClearSearchText() override;
    void PostCommand() override;
    wxWindow* GetFocusedPaneWnd() override;
    bool GetSingleSelectedItem(DirEntryRefCountPtr& item) override;
    CCmdExtList* GetCmdExtList() override;
    // The summary of the file list's selection that the command rules read; brought up to date
    // when read after the selection changed (a "select all" changes it once per row).
    const CSelectionProperties& GetFileListSelectionProperties();
    // The folder set as current, else the one folder the list shows in single-folder mode (a
    // folder listed from the tree, the path box or a start sets none).
    void GetCurrentFolder(DirEntryRefCountPtr& item) override;
    void SetCurrentFolder(const DirEntryRefCountPtr& item) override;
    int ShowFrame() override;
    CComponentManager* GetComponentManager() override { return &Components(); }
    void SetNotificationHandlers(CDBNotificationHandlers* handlers) override { m_pNotificationHandlers = handlers; }
    void NotifyKind44() override { NotifyKind(kUpdateRefresh); }
    void SetBatchUpdating(int on) override { m_batchUpdates = std::max(0, m_batchUpdates + (on ? 1 : -1)); }
    bool IsBatchUpdating() override { return m_batchUpdates > 0; }
    bool IsHiddenForComparison() override { return m_bHiddenForComparison; }
    int GetPlayingSoundItem() override;
    void GetSelection(CDirRefTable& selection) override { selection = SelectedItems(); }
    // The comparison window is shown: the frame hides until it closes (ShowFrame).
    void HideForComparison() {
        m_bHiddenForComparison = true;
        Hide();
    }
    const std::vector<ShortcutEntry>* GetAccelTable() override { return &shortcuts_; }
    void RebuildAccelerators(const std::vector<ShortcutEntry>& keys) override;
    void SetTimer() override;
    void CopyAccelerators() override;
    wxWindow* GetFrameWnd() override { return this; }
    COptions* GetOptions() override { return options_.get(); }
    CDataManager* GetDataManager() override { return dataManager_; }
    CLumvueColorManager* GetColorManager() override { return colorManager_.get(); }
    CDBNotificationHandlers* GetNotificationHandlers() override { return m_pNotificationHandlers; }
    CBrowseAndScanManager* GetBrowseManager() override { return browseManager_; }
    CImageCache* GetImageCache() override { return imageCache_; }
    bool GetNoBarState() override { return m_bNoBarState; }
    void PostFileListSync(int flags) override;
    void PostCalendarDescriptionSync(const CalendarDateRecord& date, const std::wstring& description) override;

    void SelectAfterBrowse(const std::wstring& path) override;
    // The image basket lets go of the private items.
    void OnPrivateFolderClosed() override;
    bool OnIdleTurn() override { return false; }

    // Observer: kind 43 rebuilds the category keys, kind 61 from another frame takes its
    // file-list settings; the work runs later on the user-interface thread.
    int32_t Update(Observable* source, UpdateType* update) override;
    // IRequestHandler: the focused item, the selected items, the metadata tags; null otherwise.
    RequestObjectBase* HandleRequest(const PI_GUID& id) override;

    // The thumbnail-size control moved (`final` once it is let go).
    void ApplyThumbnailSize(bool final);
    // The thumbnail cell of the file list (the thumbnail options' size, or another frame's).
    ThumbSize GetThumbnailSize() const { return thumbSize_; }
    // Cancels every running browse or scan of this frame's manager.
    void CancelBrowsing();
    // The pane kind the frame focuses when it is activated next; -1 for none.
    int GetFocusPane() const { return m_nFocusPane; }
    void SetFocusPane(int kind) { m_nFocusPane = kind; }
    // The frame's temporary sound file (empty when it could not be made).
    const std::string& AudioTempFile() const { return m_audioTempFile; }
    // Waits for the frame's workers (the list-size worker) to end.
    void StopWorkers(bool wait) { m_threadStore.StopAllThreads(wait ? 1 : 0); }

    wxWindow* FileListArea() const;
    CLumvueMenuAndModeBar* MenuStrip() const { return strip_; }
    CLumvueToolBar* ToolBar() const { return toolBar_; }
    CLumvueStatusBar* StatusBar() const { return statusBar_; }
    wxAuiManager& Manager() { return manager_; }
    CPropertyBar2* PropertyBar() const { return propertyBar_; }

    // The keyboard shortcuts in force (the customisation dialog's, saved with the chrome).
    const std::vector<ShortcutEntry>& Shortcuts() const { return shortcuts_; }
    // Opens the customisation dialog (command 2016); on closing the bar and the shortcuts take
    // its choice, the chrome state is saved and the other browser frames get the shared keys.
    void Customize();

    // -- The shared step of the organise commands (BrowserOrganiseCommands.cpp) --
    // After a file changed in place: its cached picture goes, it is catalogued again and the
    // panes hear of it.
    void RefreshChangedFile(const DirEntryRefCountPtr& item);
    // What the last OpenViewer asked for: the items, the start and the mode (0 view, 1 develop,
    // 2 edit). The application's viewer takes it.
    struct ViewerRequest {
        CDirRefTable items;
        int start = 0;
        bool selection = false;
        int mode = 0;
    };
    std::optional<ViewerRequest> TakeViewerRequest() { return std::exchange(m_viewerRequest, std::nullopt); }
    const std::optional<ViewerRequest>& PendingViewerRequest() const { return m_viewerRequest; }
    // The tool bar's buttons and the shortcuts as the dialog leaves them.
    void ApplyCustomization(const std::vector<int>& buttons, const std::vector<ShortcutEntry>& shortcuts);
    // Shared shortcuts (commands 8000 to 9500) from another frame's dialog replace this frame's own.
    void TakeSharedShortcuts(const std::vector<ShortcutEntry>& shared);
    // Writes the layout, the bar's buttons and the shortcuts under the application key.
    bool SaveChrome(bool withLayout = true);

    // -- The active pane (BrowserFileCommands.cpp) --
    // The pane the file commands are meant for (an ActivePane code): the first pane met walking
    // up from the focus window, else the one found last (the file list at first).
    int GetActivePane();
    // The active pane's selection: the image basket's or the folder tree's, else the file list's.
    CDirRefTable ActivePaneItems(int pane);

    // -- Worker notifications and the commands' shared steps (BrowserWorkerMessages.cpp) --
    // Cancels the manager's running tasks (without waiting) and remembers it, so that the
    // listing comes back when the work ends (ResumeBrowsing); false when nothing ran.
    bool StopBrowsing();
    void ResumeBrowsing();
    // The shown folders listed again where they are, the selection kept.
    void RelistInPlace();
    // The frame's scan settings as the file list's options ask now.
    void RenewScanParam();
    // With two or more browser or viewer frames shown: says so (message 1508) and answers true.
    bool RefuseWhenSeveralFrames();
    // Hides the tray icon for the length of a work that must not be disturbed; the caller shows
    // it again with the application's RefreshTrayWindow. False when no icon was shown.
    bool SuspendTrayIcon();
    // Shows the image basket pane and puts `items` into it.
    void AddToImageBasket(const CDirRefTable& items);
    // Watches the shown folders while the file list's "AutoRefresh" is on, and no others.
    void WatchShownFolders();
    // Brings the listing of `folder` in line with the disk: the new items are announced to
    // every frame (selected when `select` and the options say so), the vanished ones taken out,
    // and the list shows the folder again. `changed` tells whether anything was compared; false
    // when the manager holds no listing of the folder or the folder cannot be read.
    bool SyncFolderWithDisk(const DirEntryRefCountPtr& folder, bool select, bool& changed);
    // The folder watchers' reports, the drive events and the start-up checks are their group's
    // (BrowserUI/BrowserWorkerMessages.h).

    // -- Layout: panes, bars, full screen, workspaces (BrowserLayout.cpp) --
    // The pane window of a docking pane (a tab group's member too); null when it was not made.
    CLumvueDockingControlBar* FindDockingPane(const char* name) const;
    // Shown: its own pane, or a tab of a shown group.
    bool IsPaneVisible(const DockingPaneSpec& pane) const;
    void ShowPane(const DockingPaneSpec& pane, bool show, bool activate);
    // Shows the pane in front (its tab too); a pane that just came fills itself from the options.
    void BringPaneForward(const DockingPaneSpec& pane);
    // The search pane shown and active with its content made; null when the frame has none.
    CSearchBar* ShowSearchPane();
    // The folder tree, preview, category tree, calendar, favourites and the main tool bar.
    void ShowMainPanes();
    bool IsFullScreenMode() const { return m_bFullScreen; }
    void SetFullScreenMode(bool on);
    bool IsFileListMaximized() const { return m_bFileListMaximized; }
    void MaximizeFileList(bool on);
    // The layout saved under the current workspace, the folder tree shown when it is hidden.
    void LoadDockState();
    // The workspace names (strings 2386, 2387, 21778) and the product P of the keys.
    static std::wstring WorkspaceName(int stringId);
    static std::wstring ProductName();
    bool LoadWorkspace(const std::wstring& name);
    bool SaveWorkspace(const std::wstring& name, bool tell);
    void ResetWorkspace();
    void OpenSecondWorkspace();
    // First use: the current layout becomes the default workspace when there is none.
    void EnsureDefaultWorkspace();
    void RunWorkspaceDialog();
    // Fills the workspace pop-up (the View menu's) with the saved workspaces.
    void FillWorkspaceMenu(wxMenu& menu);
    // The hook every menu of the frame passes just before it opens, the strip's and the context
    // menus alike: the dynamic lists are filled from the frame's caches and what is not loaded goes.
    void PreparePopupMenu(std::vector<MenuItem>& popup);
    // The ids the menus last gave (categories, workspaces, synchronisation jobs).
    const PopupMenuMaps& MenuMaps() const { return m_menuMaps; }

    // The acquire hand-over (WM_APP + 7) with its value and record: nothing while an acquire
    // wizard runs; the installed hand-over, else an inserted drive's root is listed.
    void HandAcquireRecord(int value, const std::shared_ptr<AcquireRecord>& record);
    // Opens the comparison window that `create` makes and hides the frame behind it, only once the
    // window exists and shows: a window that cannot be made leaves the frame as it was.
    bool ShowBehindComparison(const std::function<wxTopLevelWindow*()>& create);
    void CycleFocus(bool forward) override;

    // The bars', dialogs' and news messages are their group's (BrowserUI/BrowserMessages.h).

    // The status bar and the task pane's state are the status group's (BrowserUI/BrowserStatus.h).
    CTaskPaneBar* TaskPane() const { return m_pTaskPaneBar; }

    // Where the frame's start went (the start-up benchmark's split): building the art and bars,
    // restoring the saved layout, and from the first showing to its first completed paint.
    struct StartupSplit {
        double artMs = 0, perspectiveMs = 0, paintMs = 0;
        bool painted = false;  // the first paint has completed
    };
    const StartupSplit& GetStartupSplit() const { return split_; }

private:
    void CreateDockingPanes();
    void DockPanes();
    void BindLayout();
    void BindMessages();
    void TogglePane(int command);
    // Shows or hides the pane (its tab in a group) without laying the frame out again.
    void ShowPaneQuietly(const DockingPaneSpec& pane, bool show, bool activate);
    void ToggleBar(wxWindow* bar);
    ChromeState CurrentChromeState();
    void ApplyChromeState(const ChromeState& state);
    // The tab groups' membership as a layout record keeps it.
    void ApplyGroupRecord(const wxString& layout);
    void RestoreChrome();
    // The tool bar's commands without those of the private folders while they are not allowed.
    static std::vector<int> AllowedButtons(const std::vector<int>& commands);
    void SetShortcuts(std::vector<ShortcutEntry> shortcuts);
    // The key table without the category keys (what the user's keys are saved as).
    std::vector<ShortcutEntry> UserShortcuts() const;
    void AddButton(CLumvueToolBar& bar, int command);

    void BindHub();
    // The image basket's items when it is the active pane and holds some, else the file list's.
    CDirRefTable ActiveListItems();
    // -- The selective browsing pane (BrowserViewCommands.cpp) --
    // The View menu's selective browsing: the view combines what it lists now (or stops), and
    // the selective browsing pane shows while it combines.
    void ToggleSelectiveBrowsing();
    void SyncSelectiveBrowsingPane();
    void Notify(UpdateType& update);
    void NotifyKind(int32_t kind);
    // What a file-list sync takes from the frame that sent it.
    struct SyncedListSettings {
        ThumbSize thumbSize;
        int style = 0;
        bool filmStrip = false;
        int sortTag = 0, sortReverse = 0;
    };
    SyncedListSettings ListSettingsOf(IBrowser* sender) const;
    void ApplyFileListSync(int flags, const SyncedListSettings& sender);
    void RegisterRequestHandler();
    // The selection a component asks for: the active pane's (image basket, burn basket), else the file list's.
    CDirRefTable RequestedSelection();
    void FocusPane();
    void RememberFocusPane();
    std::vector<PaneWindow> PaneWindows() const;
    void OnCharHook(wxKeyEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnStartupStep(wxThreadEvent& event);
    bool TryBefore(wxEvent& event) override;
    void MakeAudioTempFile();
    void BrowseFolders(const CDirRefTable& folders);
    void BindWorkerMessages();
    void OnBrowseFinished(bool fromManager, const void* taskID);
    // The selection a command left for the next listing: its ids and its focused item.
    void ApplyPendingSelection();
    // Makes a new controller of the file list for the attached data; DropFileListController
    // lets it go (the list shows nothing then).
    void AttachFileListController();
    void DropFileListController();
    // The file list's items, its selection and focused item (through its controller).
    CDirRefTable ListedItems() const;
    CDirRefTable SelectedItems() const;
    // The plug-ins' commands, menus and pane extensions are their group's (BrowserPlugInCommands.h).
    // The kind of the pane with the focus (the file list when none has it).
    PaneKind ActivePaneKind();
    class CImageBasket* ImageBasketList() const;
    // The category pane's tree; null while the pane has none.
    class CCategoryTreeCtrl* CategoryTreeControl() const;
    DirEntryRefCountPtr FocusedListItem() const;
    // Selects and focuses the listed item of `path`; false when it is not listed.
    bool SelectListedPath(const std::wstring& path);

    void OnClose(wxCloseEvent& event);
    void OnFirstPaint(wxPaintEvent& event);
    void OnDirEntryTable(wxThreadEvent& event);
    void OnBrowseMessage(wxThreadEvent& event);

    // The file list as the view filter sees it: the listing changed, or shows nothing.
    struct ViewFilterList : IViewFilterList {
        explicit ViewFilterList(CBrowser& frame) : frame(frame) {}
        void PostListChanged(int32_t wparam) override;
        CBrowser& frame;
    };
    // What the view filter takes into its combined mode: the selection it listed before.
    struct ViewFilterFrame : IViewFilterFrame {
        explicit ViewFilterFrame(CBrowser& frame) : frame(frame) {}
        void CollectPaneFolders(CDirRefTable& out) override { out = folders; }
        void CollectPaneCategories(std::vector<CCategory>& c, std::vector<int32_t>& r, CViewFilter::ValueTable& v,
                                   int32_t& type) override {
            c = categories, r = ratings, v = values, type = browsingType;
        }
        void CollectPaneDateRanges(std::vector<CCalendarDateRange>& out) override { out = ranges; }
        void ShowRemovableDriveWarning() override;
        int32_t ShowCDDriveWarning() override;
        CBrowser& frame;
        CDirRefTable folders;
        std::vector<CCategory> categories;
        std::vector<int32_t> ratings;
        CViewFilter::ValueTable values;
        int32_t browsingType = 0;
        std::vector<CCalendarDateRange> ranges;
    };
    void SearchListed();
    // The browsed folders become the view filter's; false when it lists none.
    bool FollowViewFilter();
    // Mouse buttons 4 and 5 over any window of the frame.
    struct HistoryButtons : wxEventFilter {
        explicit HistoryButtons(CBrowser& frame) : frame(frame) { wxEvtHandler::AddFilter(this); }
        ~HistoryButtons() override { wxEvtHandler::RemoveFilter(this); }
        int FilterEvent(wxEvent& event) override;
        CBrowser& frame;
    };

    wxAuiManager manager_;
    std::optional<ViewerRequest> m_viewerRequest;
    CAdvancedFileListCtrl* fileList_ = nullptr;
    bool m_fileListWindowsMade = false;  // every bar and image of the file-list area was found
    CDataManager* dataManager_ = nullptr;
    CBrowseAndScanManager* browseManager_ = nullptr;
    CImageCache* imageCache_ = nullptr;  // the frame record's
    uint32_t windowId_ = 0;
    void* browseWindow_ = nullptr;  // the window id as the tasks carry it
    CScanParam scanParam_;
    std::wstring browsedFolder_;
    std::vector<std::wstring> watchedFolders_;
    int m_watchStops = 0;  // StopFolderWatchers not yet matched by StartFolderWatchers
    CDirRefTable browsedFolders_;
    // The list's controller over the view filter's listing; the destructor lets it go before
    // the filter. The scan asks the list's visible items through it.
    std::unique_ptr<CFileListController> fileListController_;
    CScanVisibleRanges m_scanRanges;
    CLumvueMenuAndModeBar* strip_ = nullptr;
    CLumvueToolBar* toolBar_ = nullptr;
    CLumvueStatusBar* statusBar_ = nullptr;
    CPropertyBar2* propertyBar_ = nullptr;
    std::wstring keyPath_;
    std::unique_ptr<COptions> options_;
    // After the options: it reads them until it goes.
    std::unique_ptr<CLumvueColorManager> colorManager_;
    std::vector<ShortcutEntry> shortcuts_;
    StartupSplit split_;
    bool m_firstPaintSeen = false;
    std::chrono::steady_clock::time_point shownAt_;
    std::function<void(CBrowser*)> closeHandler_;
    std::vector<CloseStep> m_closeSteps;
    bool m_closedWithLayout = false;
    std::function<void()> m_embedCatalogInfo;
    std::function<bool()> m_shiftDown;
    int m_refreshes = 0;
    wxTimer m_listFocusTimer{this, kListFocusTimer};
    bool m_bFocusPending = false;
    std::wstring m_pendingFocusItem;

    // The command groups over the frame, the frame's own commands first, and their table.
    class CommandHost;
    std::unique_ptr<IBrowserCommandHost> commandHost_;
    std::vector<std::unique_ptr<CBrowserCommandGroup>> commandGroups_;
    CBoundCommandGroup* frameCommands_ = nullptr;
    CBrowserCommandTable commandTable_;

    // The hub's state. Declared last so that it goes first: the workers end before anything
    // they read.
    CDBNotificationHandlers* m_pNotificationHandlers = nullptr;
    int m_nConsumerValue = 0;
    int m_nFocusPane = kPaneFileList;
    int m_nActivePane = kActiveFileList;
    wxWindow* m_hLastFocusPane = nullptr;
    DirEntryRefCountPtr m_currentFolder;
    SavedSelection m_pendingSelectionIds;
    CSelectionProperties m_fileListSelection{kPaneFileList};
    bool m_fileListSelectionStale = true;
    std::wstring m_strClipboardText;
    bool m_bHiddenForComparison = false;
    bool m_bNoBarState = false;
    bool m_bModalActive = false;
    PopupMenuMaps m_menuMaps;
    bool m_searchRunning = false;  // a search was started and its listing has not come yet
    ThumbSize thumbSize_;
    int m_lastAppliedSync = 0;
    wxTimer m_clipboardTimer{this, kClipboardTimer};
    wxTimer m_categoryKeysTimer{this, kCategoryKeysTimer};
    bool m_bAccelTimerRunning = false, m_bAccelTimerPending = false;
    int m_categoryKeyRebuilds = 0;
    bool m_startupStepRan = false;
    std::string m_audioTempFile;
    std::unique_ptr<CrossModeNotificationFilter> m_pCrossModeFilter;
    // The category tree's keys in the key table; it has none until the tree comes.
    std::unique_ptr<CCategoryAccelUpdater> m_pCategoryAccelUpdater;
    // The layout's state.
    struct GroupMember {
        CVykTabbedControlBar* group = nullptr;
        wxString caption;
        int order = 0;
    };
    std::map<std::string, CLumvueDockingControlBar*> m_panes;
    std::map<std::string, GroupMember> m_groupMembers;
    CTaskPaneBar* m_pTaskPaneBar = nullptr;
    bool m_bFullScreen = false, m_bWasZoomed = false;
    std::vector<std::pair<wxWindow*, bool>> m_fullScreenBars;
    bool m_bFileListMaximized = false;
    std::vector<std::pair<std::string, bool>> m_savedBars;
    bool m_bLayoutSavedMinimized = false;
    WorkspaceCommandMap m_workspaceCommands;
    wxTimer m_taskPaneTimer{this, kTaskPaneTimer};
    wxTimer m_viewerFrameTimer{this, kViewerFrameTimer};
    CThreadStore m_threadStore;
    // Made with the frame and bound to its managers when they are attached; goes before them.
    ViewFilterList m_viewFilterList{*this};
    ViewFilterFrame m_viewFilterFrame{*this};
    std::unique_ptr<HistoryButtons> m_historyButtons;
    // The metadata section's fields and values, over the attached catalog; made and let go with it.
    std::unique_ptr<CMetadataTreeProvider> m_metadataProvider;
    std::unique_ptr<CViewFilter> m_viewFilter = std::make_unique<CViewFilter>();
    CViewFilterCtrl* m_viewFilterCtrl = nullptr;  // a window of the file-list area
    int m_batchUpdates = 0;  // SetBatchUpdating's depth
    // The watch of the folder the list shows; goes first, so no notice is queued to a frame
    // that is going.
    FolderChangeWatcher m_folderWatcher;
    // The command that stopped the browsing.
    bool m_bScanInterrupted = false;
};
