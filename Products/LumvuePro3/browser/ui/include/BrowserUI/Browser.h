// The browser frame of manage mode: one per frame record, a top-level frame whose panes live
// under a wxAuiManager. It is the hub of manage mode (BrowserUI/BrowserHub.h: what panes, dialogs,
// plug-ins and workers ask of it through IBrowser, its listings and its request handler); the
// frame itself keeps its windows and the dispatch of commands to their groups; its layout of panes
// and its chrome are parts of their own (BrowserUI/BrowserPaneLayout.h, BrowserUI/BrowserChrome.h).
// So far it wears the chrome (strip with the mode bar, one tool bar, the status bar, a docked
// pane) around the file list.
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
#include "BrowserUI/BrowserChrome.h"
#include "BrowserUI/BrowserCommandTable.h"
#include "BrowserUI/BrowserHub.h"
#include "BrowserUI/BrowserPaneLayout.h"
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
class CBrowserFocus;
class CBrowserListing;
class CBrowserNotices;
class CBrowserSelection;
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
// The Tools menu's batch processing and the folder contents listing (BrowserFileCommands.cpp).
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
inline constexpr int kStartupWizardCommand = 21513;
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

class CBrowser : public wxFrame, public CBrowserHub {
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

    // Runs when the user closes the frame, after "ModeWndPos" was written; the application closes
    // the frame record there. Without one the frame destroys itself.
    void SetCloseHandler(std::function<void(CBrowser*)> handler) { closeHandler_ = std::move(handler); }

    // The catalog's data manager and the browse-and-scan manager this frame asks; its tasks
    // post to `windowId` (the frame's id in the window registry). Null managers detach the
    // frame: nothing runs for it from then on.
    // `imageCache` is the frame record's (the frame shows its thumbnails from it); null detaches.
    void AttachData(CDataManager* dataManager, CBrowseAndScanManager* browseManager, uint32_t windowId,
                    CImageCache* imageCache);
    // The strip above the file list (path box, quick search box); null before the windows.
    CViewFilterCtrl* GetViewFilterCtrl() const { return m_viewFilterCtrl; }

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
    // The file list of the centre pane and its controller, which shows the view filter's listing.
    // A new controller takes the list whenever data is attached (its thumbnail fetcher keeps the
    // image cache it was made with); there is always one.
    CAdvancedFileListCtrl* GetFileList() const { return fileList_; }
    CFileListController* GetFileListController() const { return fileListController_.get(); }

    // The frame's and the hub's own names alike: the window's Update paints, the hub's hears of
    // updates.
    using CBrowserHub::BrowseFolder;
    using wxFrame::Update;
    using CBrowserHub::Update;

    // The frame's temporary sound file (empty when it could not be made).
    const std::string& AudioTempFile() const { return m_audioTempFile; }

    wxWindow* FileListArea() const;
    CLumvueMenuAndModeBar* MenuStrip() const { return strip_; }
    CLumvueToolBar* ToolBar() const { return toolBar_; }
    CLumvueStatusBar* StatusBar() const { return statusBar_; }
    wxAuiManager& Manager() { return manager_; }
    CPropertyBar2* PropertyBar() const { return propertyBar_; }

    // The tool bar's buttons and the keyboard shortcuts with their customisation and saving
    // (BrowserUI/BrowserChrome.h); the docking panes, the bars, full screen and the maximised
    // file list (BrowserUI/BrowserPaneLayout.h).
    CBrowserChrome& Chrome() const { return *chrome_; }
    CBrowserPaneLayout& PaneLayout() const { return *layout_; }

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

    // The folder watchers' reports, the drive events and the start-up checks are their group's
    // (BrowserUI/BrowserWorkerMessages.h).

    // The named workspaces are their group's (BrowserUI/BrowserWorkspaces.h).
    // The hook every menu of the frame passes just before it opens, the strip's and the context
    // menus alike: the dynamic lists are filled from the frame's caches and what is not loaded goes.
    void PreparePopupMenu(std::vector<MenuItem>& popup);
    // The ids the menus last gave (categories, workspaces, synchronisation jobs).
    const PopupMenuMaps& MenuMaps() const { return m_menuMaps; }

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
    // Scans whose results arrived: each had every item of its listing's thumbnail made or found in
    // the catalog (a start's end for a benchmark, whatever part of the list is on screen).
    int CountFinishedScans() const { return m_finishedScans; }

private:
    // The hub's answers read and drive the frame's windows and data.
    friend class CBrowserHub;

    // The frame's commands of the layout (BrowserLayout.cpp).
    void BindLayout();
    void BindMessages();
    void BindHub();
    void OnCharHook(wxKeyEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnStartupStep(wxThreadEvent& event);
    bool TryBefore(wxEvent& event) override;
    void MakeAudioTempFile();
    void BindWorkerMessages();
    // Makes a new controller of the file list for the attached data; DropFileListController
    // lets it go (the list shows nothing then).
    void AttachFileListController();
    void DropFileListController();

    void OnClose(wxCloseEvent& event);
    void OnFirstPaint(wxPaintEvent& event);
    void OnDirEntryTable(wxThreadEvent& event);
    void OnBrowseMessage(wxThreadEvent& event);

    // The frame as the view filter sees it (its list and its frame), and the mouse's history
    // buttons over the frame's windows (BrowserFrameSides.h).
    struct ViewFilterList;
    struct ViewFilterFrame;
    struct HistoryButtons;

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
    StartupSplit split_;
    bool m_firstPaintSeen = false;
    int m_finishedScans = 0;
    std::chrono::steady_clock::time_point shownAt_;
    std::function<void(CBrowser*)> closeHandler_;
    std::vector<CloseStep> m_closeSteps;
    bool m_closedWithLayout = false;
    std::function<void()> m_embedCatalogInfo;
    std::function<bool()> m_shiftDown;
    wxTimer m_listFocusTimer{this, kListFocusTimer};

    // The command groups over the frame, the frame's own commands first, and their table.
    class CommandHost;
    std::unique_ptr<IBrowserCommandHost> commandHost_;
    std::vector<std::unique_ptr<CBrowserCommandGroup>> commandGroups_;
    CBoundCommandGroup* frameCommands_ = nullptr;
    CBrowserCommandTable commandTable_;
    // The parts the hub forwards to, over the command host's narrow sides.
    std::unique_ptr<CBrowserSelection> selection_;
    std::unique_ptr<CBrowserFocus> focus_;
    std::unique_ptr<CBrowserNotices> notices_;
    std::unique_ptr<CBrowserPaneLayout> layout_;
    std::unique_ptr<CBrowserChrome> chrome_;

    // The state behind the hub's answers. Declared last so that it goes first: the workers end
    // before anything they read.
    std::wstring m_strClipboardText;
    bool m_bNoBarState = false;
    bool m_bModalActive = false;
    PopupMenuMaps m_menuMaps;
    ThumbSize thumbSize_;
    wxTimer m_clipboardTimer{this, kClipboardTimer};
    wxTimer m_categoryKeysTimer{this, kCategoryKeysTimer};
    bool m_bAccelTimerRunning = false, m_bAccelTimerPending = false;
    int m_categoryKeyRebuilds = 0;
    bool m_startupStepRan = false;
    std::string m_audioTempFile;
    std::unique_ptr<CrossModeNotificationFilter> m_pCrossModeFilter;
    // The category tree's keys in the key table; it has none until the tree comes.
    std::unique_ptr<CCategoryAccelUpdater> m_pCategoryAccelUpdater;
    // The task pane, as the layout made it.
    CTaskPaneBar* m_pTaskPaneBar = nullptr;
    bool m_bLayoutSavedMinimized = false;
    wxTimer m_taskPaneTimer{this, kTaskPaneTimer};
    wxTimer m_viewerFrameTimer{this, kViewerFrameTimer};
    CThreadStore m_threadStore;
    // Made with the frame and bound to its managers when they are attached; goes before them.
    std::unique_ptr<ViewFilterList> m_viewFilterList;
    std::unique_ptr<ViewFilterFrame> m_viewFilterFrame;
    std::unique_ptr<HistoryButtons> m_historyButtons;
    // The metadata section's fields and values, over the attached catalog; made and let go with it.
    std::unique_ptr<CMetadataTreeProvider> m_metadataProvider;
    std::unique_ptr<CViewFilter> m_viewFilter = std::make_unique<CViewFilter>();
    CViewFilterCtrl* m_viewFilterCtrl = nullptr;  // a window of the file-list area
    // What the list shows, with the watch of the shown folders; goes first, so no notice is
    // queued to a frame that is going.
    std::unique_ptr<CBrowserListing> listing_;
};
