// The frame's road from a source to the viewer: the browse operations' common tail, back,
// forward and up, refresh with its throttle, the checks for new files, opening the viewer,
// handing the selection to photo editors, and cataloguing folders.
#include "BrowserUI/BrowserNavigationCommands.h"
#include "BrowserUI/BrowserModeSwitch.h"

#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserFocus.h"
#include "BrowserUI/BrowserSelection.h"

#include <sys/stat.h>

#include <wx/utils.h>

#include "Browser/NavigationRules.h"
#include "Browser/PopupMenuHook.h"
#include "BrowserNavigation/CatalogRequest.h"
#include "BrowserUI/ImageBasket.h"
#include "BrowserUI/OrphanHandler.h"
#include "BrowserUI/ScanWizard.h"
#include "BrowserUI/ConfigPhotoEditors.h"
#include "BrowserUI/PopupTemplate.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "Data/Asset.h"
#include "Data/DirEntry.h"
#include "Data/ItemQueries.h"
#include "Data/VirtualFolder.h"
#include "FileListUI/FileListController.h"
#include "FoundationUI/WindowHelpers.h"
#include "FoundationUI/WindowPlacement.h"
#include "AppInterface/ILumvueApp.h"
#include "Options/Options.h"
#include "Win/TempFolder.h"
#include "Foundation/TestEvents.h"
#include "Win/WidePath.h"

namespace {

// OpenViewer saves the frame's window placement under this name, beneath the frame's own key path,
// before the viewer takes over.
constexpr const wchar_t* kModeWndPos = L"ModeWndPos";
// Length of the one-shot timer that RefreshOnce starts: with F5 pressed at 0 ms and again at 300
// ms, the second press lists nothing.
constexpr int kRefreshThrottleMs = 500;
// OpenViewer stops the task pane timer before it hands over to the viewer; a return after that
// which keeps the browser on screen starts it again with this period.
constexpr int kTaskPanePeriodMs = 200;
constexpr UINT kProductCaption = 100, kNothingToViewText = 1060, kMissingFileText = 1433, kMissingFileCaption = 647;
constexpr const wchar_t* kEditorMenu = L"Open in Photo Edito&r";
constexpr int kConfigureEditorsCommand = 2184;

// A picture a decoder reads (the viewer shows it).
bool IsViewableImage(const DirEntryRefCountPtr& item) {
    // Null items and folders are answered before the asset is asked for, so callers may pass table
    // entries unchecked.
    if (!item || item->IsFolder(true, true)) return false;
    const std::shared_ptr<CAsset> asset = item->GetAsset();
    return asset && asset->IsReadableImage();
}

// The volume an item lies on (0 when it cannot be read).
uint64_t VolumeOf(const DirEntryRefCountPtr& item) {
    // Two items that cannot be read both get 0, so equal numbers mean one volume only when they
    // are not 0.
    struct stat info {};
    return item && ::stat(win::PathOfWide(item->GetPath()).c_str(), &info) == 0 ? uint64_t(info.st_dev) : 0;
}

CatalogueCandidate CatalogueCandidateOf(const DirEntryRefCountPtr& item) {
    // The virtual folder is asked for only when the item is a folder. A null item gives a
    // candidate of three falses and volume 0, so callers need no test of their own and their
    // indexes stay in step with the table.
    const std::shared_ptr<CVirtualFolder> folder = item && item->IsFolder(true, true) ? item->GetFolder() : nullptr;
    return {item && item->IsFolder(true, true), item && item->IsExcluded(), folder && folder->IsOfflineMedia(),
            VolumeOf(item)};
}

}  // namespace

void AddNavigationMenus(MenuModel& menus) {
    auto check = [](int command, const wchar_t* text) {
        MenuItem item = MenuItem::Command(command, text);
        item.checkable = true;
        return item;
    };
    // The match is on the exact menu text, ampersand included, and only among top-level popups.
    const auto view = std::find_if(menus.menus.begin(), menus.menus.end(),
                                   [](const MenuItem& m) { return m.popup && m.text == L"&View"; });
    // When there is no View menu the end iterator is used as it is, since stepping past it would
    // be invalid; the new menu then comes last. With File, Edit, View and Tools it goes in at
    // index 3, ahead of Tools.
    menus.menus.insert(view == menus.menus.end() ? view : view + 1,
                       MenuItem::Popup(L"&Go", {MenuItem::Command(kRefreshCommand, L"&Refresh\tF5"),
                                                MenuItem::Command(kCheckNewFilesCommand, L"Check for &New Files"),
                                                check(kAutoCheckNewFilesCommand, L"&Automatically Check for New Files"),
                                                MenuItem::Separator(),
                                                MenuItem::Command(kBrowseIntoCommand, L"&Browse Folder"),
                                                MenuItem::Command(kViewImageCommand, L"&View Picture"),
                                                MenuItem::Command(kNextImageCommand, L"Ne&xt Picture"),
                                                MenuItem::Command(kPreviousImageCommand, L"&Previous Picture")}));
    // File is looked up only after the insertion above, because inserting a top-level menu can
    // move the others and would leave a pointer from FindMenu dangling.
    if (MenuItem* file = FindMenu(menus, L"&File")) {
        const auto at = std::find_if(file->items.begin(), file->items.end(),
                                     [](const MenuItem& m) { return m.command == kCatalogueFoldersCommand; });
        // The two commands are placed relative to the existing catalogue command; a File menu
        // without that command gets neither of them.
        if (at != file->items.end())
            file->items.insert(at + 1, {MenuItem::Command(kCatalogueSelectedCommand, L"Catalogue Selected Fo&lders"),
                                        MenuItem::Command(kCatalogueTreeCommand, L"Catalogue Tree Folder&s")});
    }
}

// Handlers and update rules registered here read the host's state when they run, not when they are
// bound, so the enabled state of a command is never cached in this class. Several handlers repeat
// the test of their rule, because the state may have changed since the last update event.
CNavigationCommands::CNavigationCommands(IBrowserCommandHost& host) : CBoundCommandGroup(host, "navigation") {
    UsePhotoEditorIcons();
    photoEditors_.Open(host_.KeyPath() + L"\\Editors");
    FillEditorMenu();
    // The callable is copied into the bound lambda: the helper's parameter is gone long before an
    // event arrives.
    auto command = [this](int id, auto run) { Bind(wxEVT_MENU, [run](wxCommandEvent&) { run(); }, id); };
    auto rule = [this](int id, auto enabled) { Bind(wxEVT_UPDATE_UI, [enabled](wxUpdateUIEvent& e) { e.Enable(enabled()); }, id); };
    command(kRefreshCommand, [this] { RefreshOnce(); });
    command(kBackCommand, [this] { GoBack(); });
    command(kForwardCommand, [this] { GoForward(); });
    rule(kBackCommand, [this] { return CanGoBack(); });
    rule(kForwardCommand, [this] { return CanGoForward(); });
    command(kUpCommand, [this] { GoUp(); });
    command(kBackspaceCommand, [this] { GoUp(); });
    rule(kUpCommand, [this] { return CanGoUp(); });
    // Backspace runs the same GoUp as the Up command, but is enabled only while the file list is
    // the active pane.
    rule(kBackspaceCommand, [this] { return host_.ActivePane() == kActiveFileList && CanGoUp(); });
    command(kBrowseIntoCommand, [this] { BrowseIntoSelection(); });
    rule(kBrowseIntoCommand, [this] {
        const CDirRefTable items = ActiveSelection();
        return items.GetCount() == 1 && items.GetAt(0) && items.GetAt(0)->IsFolder(true, true);
    });
    command(kViewImageCommand, [this] { ViewSelection(); });
    command(kViewImagesCommand, [this] { ViewSelection(); });
    // One folder in the selection, or one item that no longer exists, turns the command off for
    // the whole selection: five pictures and a folder leave it disabled.
    rule(kViewImageCommand, [this] {
        const CSelectionProperties& selection = host_.FileListSelection();
        return !selection.GetAnyFolder() && selection.GetAnyImage() && selection.GetAllExist();
    });
    command(kNextImageCommand, [this] { if (CFileListController* list = host_.FileListController()) list->FocusNext(FALSE); });
    command(kPreviousImageCommand, [this] { if (CFileListController* list = host_.FileListController()) list->FocusPrevious(FALSE); });
    // The count is tested before the focus is asked about, so an empty list disables both this
    // command and its counterpart.
    rule(kNextImageCommand, [this] {
        CFileListController* list = host_.FileListController();
        return list && list->GetItemCount(1) > 0 && !list->IsLastFocused();
    });
    rule(kPreviousImageCommand, [this] {
        CFileListController* list = host_.FileListController();
        return list && list->GetItemCount(1) > 0 && !list->IsFirstFocused();
    });
    command(kCheckNewFilesCommand, [this] { CheckForNewFiles(); });
    command(kAutoCheckNewFilesCommand, [this] { ToggleAutoCheckForNewFiles(); });
    // The tick comes from the stored option at each update rather than from a flag kept here, so
    // it also follows a change made elsewhere.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        COptions* options = host_.Browser().GetOptions();
        e.Check(options && options->GetFileListOptions().Lock()->m_autoRefresh != 0);
    }, kAutoCheckNewFilesCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { OpenInPhotoEditor(e.GetId()); }, PhotoEditorList::kDefaultEditorCommand);
    // The editors dialog; the menu, filled as it opens, shows the list as the dialog leaves it.
    Bind(wxEVT_MENU,
         [this](wxCommandEvent&) {
             CConfigPhotoEditors dialog(host_.Window(), photoEditors_);
             dialog.ShowModal();
         },
         kConfigureEditorsCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { OpenInPhotoEditor(e.GetId()); }, PhotoEditorList::kFirstEditorCommand,
         PhotoEditorList::kLastEditorCommand);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(CanOpenInPhotoEditor(e.GetId())); },
         PhotoEditorList::kDefaultEditorCommand);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(CanOpenInPhotoEditor(e.GetId())); },
         PhotoEditorList::kFirstEditorCommand, PhotoEditorList::kLastEditorCommand);
    // The Tools submenu uses its own id range, parallel to the editor commands. Adding this
    // distance turns one into the other: kEditorMenuFirstId + 3 becomes kFirstEditorCommand + 3.
    // The two ranges must therefore keep the same order.
    constexpr int kMenuToCommand = PhotoEditorList::kFirstEditorCommand - kEditorMenuFirstId;
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { OpenInPhotoEditor(e.GetId() + kMenuToCommand); }, kEditorMenuFirstId,
         kEditorMenuLastId);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(CanOpenInPhotoEditor(e.GetId() + kMenuToCommand)); },
         kEditorMenuFirstId, kEditorMenuLastId);
    for (int id : {kCatalogueTreeCommand, kCatalogueSelectedCommand}) {
        // The id is captured by value because the loop variable is gone when the handler runs. The
        // folder list is worked out again here, so a selection that changed after the last rule
        // update cannot start the wizard with nothing.
        command(id, [this, id] {
            const CDirRefTable folders = CatalogueFolderList(id);
            if (folders.GetCount() > 0) CatalogueFolders(&folders);
        });
        rule(id, [this, id] { return CatalogueFolderList(id).GetCount() > 0; });
    }
    // The folder scan wizard over the selected folders; with none, over the folders of its last run.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        CDirRefTable selected, folders;
        host_.Browser().GetItems(kSourceFileList, selected, true);
        for (int i = 0; i < selected.GetCount(); ++i)
            if (const DirEntryRefCountPtr& item = selected.GetAt(i); item && item->IsFolder()) folders.Add(item);
        // The table is a local of this handler, so the pointer is good only until CatalogueFolders
        // returns.
        CatalogueFolders(folders.GetCount() ? &folders : nullptr);
    }, kCatalogueFoldersCommand);
}

// The active pane is asked for at each call, so the same command can act on different items as the
// focus moves between panes.
CDirRefTable CNavigationCommands::ActiveSelection() { return host_.PaneSelection(host_.ActivePane()); }

// -- History -------------------------------------------------------------------------------------

void CNavigationCommands::GoBack() {
    // The four history methods test for a browse manager first and do nothing, or answer false,
    // without one.
    if (host_.Browser().GetBrowseManager()) host_.Browser().GetViewFilter()->GoBack();
}

void CNavigationCommands::GoForward() {
    if (host_.Browser().GetBrowseManager()) host_.Browser().GetViewFilter()->GoForward();
}

bool CNavigationCommands::CanGoBack() {
    return host_.Browser().GetBrowseManager() && host_.Browser().GetViewFilter()->CanGoBack();
}

bool CNavigationCommands::CanGoForward() {
    return host_.Browser().GetBrowseManager() && host_.Browser().GetViewFilter()->CanGoForward();
}

// -- Browsing ------------------------------------------------------------------------------------

void CNavigationCommands::RefreshOnce() {
    // A second refresh within the throttle's time is dropped.
    if (!refreshAllowed_) return;
    // Cleared before the work starts, so that a refresh requested while this one is still running
    // is dropped as well.
    refreshAllowed_ = false;
    host_.CountRefresh();
    IBrowser& frame = host_.Browser();
    frame.RefreshFileList();
    // Relisting the folders is left out while the view filter has not been started; the file list
    // is refreshed either way.
    if (frame.GetViewFilter()->IsStarted()) frame.GetViewFilter()->RelistFolders();
    host_.ApplyEmptyListText();
    // The timer starts after the work, so the throttle counts from the end of a refresh: one that
    // takes 800 ms holds off the next until about 1300 ms after it began.
    refreshTimer_.StartOnce(kRefreshThrottleMs);
}

bool CNavigationCommands::CanGoUp() {
    return host_.Browser().GetBrowseManager() && host_.Browser().GetViewFilter()->CanBrowseParent();
}

void CNavigationCommands::GoUp() {
    if (!CanGoUp()) return;
    CViewFilter* filter = host_.Browser().GetViewFilter();
    CDirRefTable left;
    // The folders must be read before BrowseParent, because afterwards the filter describes the
    // parent and the folder just left could no longer be found.
    filter->GetFolders(left, false);
    filter->BrowseParent();
    if (left.GetCount() == 0 || !left.GetAt(0)) return;
    // The parent's listing selects the folder that was left, not what the list remembered.
    CDirRefTable one;
    // When several folders were on show, only the first of them becomes the pending selection.
    one.Add(left.GetAt(0));
    host_.Browser().SetPendingSelection(one);
    if (CFileListController* list = host_.FileListController()) list->SetPendingSelection(SavedSelection());
}

void CNavigationCommands::BrowseIntoSelection() {
    const CDirRefTable items = ActiveSelection();
    if (items.GetCount() == 1 && items.GetAt(0) && items.GetAt(0)->IsFolder(true, true))
        host_.Browser().BrowseItems(items, 0, 0);
}

void CNavigationCommands::CheckForNewFiles() {
    CDirRefTable folders;
    // Works on the folders the view filter shows now. Each is synchronised by a call of its own,
    // and null entries are passed over.
    host_.Browser().GetViewFilter()->GetFolders(folders, false);
    bool changed = false;
    for (int i = 0; i < folders.GetCount(); ++i)
        if (const DirEntryRefCountPtr& folder = folders.GetAt(i)) host_.SyncFolderWithDisk(folder, true, changed);
}

void CNavigationCommands::ToggleAutoCheckForNewFiles() {
    {
        // The inner scope releases the options lock before WatchShownFolders runs, so that call
        // can read the same options without meeting this method's own lock.
        auto fileList = host_.Browser().GetOptions()->GetFileListOptions();
        auto lock = fileList.Lock();
        lock->m_autoRefresh = lock->m_autoRefresh ? 0 : 1;
        lock->Save();
    }
    // On: the shown folders are watched at once; off: none is.
    host_.WatchShownFolders();
}

// -- The viewer ----------------------------------------------------------------------------------

void CNavigationCommands::ViewSelection() {
    const CDirRefTable items = ActiveSelection();
    const DirEntryRefCountPtr focused = host_.FocusedListItem();
    // Finds where the focused item stands within the selection, so the viewer starts on it: with
    // ids 11, 12 and 13 selected and the focus on 12, position is 1. It stays 0 when nothing is
    // focused or the focused item is not selected.
    int position = 0;
    for (int i = 0; focused && i < items.GetCount(); ++i)
        if (items.GetAt(i) && items.GetAt(i)->GetUniqueID() == focused->GetUniqueID()) {
            position = i;
            break;
        }
    host_.Browser().OpenViewer(items, position, items.GetCount() > 1, 0, 0, 0, 0);
}

// Works in two stages. Up to the branch for a second viewer an early return leaves the task pane
// timer running; once that timer is stopped, each return that keeps the browser on screen has to
// start it again.
void CBrowserHub::OpenViewer(CDirRefTable items, int position, bool several, int editMode, int asGiven,
                             int missingCheck, int developMode) {
    frame_.m_viewerFrameTimer.Stop();  // the viewer is made now if it is needed
    wxBusyCursor wait;
    // The key is read once, up front, because a message box further down could outlast the key
    // press. When m_shiftDown is set it answers in place of the keyboard.
    const bool shift = frame_.m_shiftDown ? frame_.m_shiftDown() : wxGetKeyState(WXK_SHIFT);
    ILumvueApp* app = GetLumvueApp();
    // The way back: the look of manage mode waits in the record.
    if (ModeReturnState* state = app ? app->GetModeReturnState(&frame_) : nullptr) {
        state->SetReturnTarget(true, {});
        state->CaptureFromBrowser(frame_.Commands<CModeSwitchCommands>(),
                                  GetNoBarState() ? ModeReturnState::kNoBarStateMode : 0);
    }
    // The editor list's registry form is written when it changed (an unchanged one is there).
    if (PhotoEditorList& editors = frame_.Commands<CNavigationCommands>().PhotoEditors(); editors.IsModified())
        editors.Save();
    if (frame_.fileListController_) frame_.fileListController_->SaveSelection(nullptr);
    SaveWindowPlacement(frame_.keyPath_.c_str(), kModeWndPos, &frame_);

    auto candidates = [](const CDirRefTable& table) {
        std::vector<ViewerCandidate> described;
        described.reserve(size_t(table.GetCount()));
        for (int i = 0; i < table.GetCount(); ++i) {
            const DirEntryRefCountPtr& item = table.GetAt(i);
            const bool image = IsViewableImage(item);
            // A null item is described as no image instead of being left out, so that the indexes
            // in the plan also fit the table.
            described.push_back({item ? item->GetUniqueID() : -1, image, image});
        }
        return described;
    };
    const bool viewAll = frame_.options_->GetViewerOptions().Lock()->GetViewerViewAll() != 0;
    CDirRefTable listed;
    // The lambda fills listed only if the planning calls it. Afterwards fromActiveList tells which
    // of the two tables the kept indexes belong to.
    const OpenViewerPlan plan =
        PlanOpenViewer(candidates(items), position, several, {editMode, asGiven, missingCheck, developMode}, viewAll, [&] {
            listed = frame_.selection_->ActiveListItems();
            return candidates(listed);
        });
    if (plan.NothingToView()) {
        MessageBoxIDs(nullptr, &frame_, kNothingToViewText, kProductCaption, MB_OK);
        return;
    }
    CDirRefTable& source = plan.fromActiveList ? listed : items;
    // Everything viewable (the usual list of pictures): the table goes on as it is.
    CDirRefTable picked;
    if (int(plan.kept.size()) != source.GetCount()) {
        picked.Reserve(int(plan.kept.size()));
        for (int index : plan.kept) picked.Add(source.GetAt(index));
    }
    const CDirRefTable& viewable = int(plan.kept.size()) == source.GetCount() ? source : picked;
    // plan.position counts in the filtered table, not in the source: with kept {0, 2, 4}, position
    // 1 is source item 2.
    const DirEntryRefCountPtr item = viewable.GetAt(plan.position);
    // A true answer ends the call here, before the task pane timer has been touched.
    if (COrphanHandler::CheckItem(&frame_, item, missingCheck)) return;

    // Shift counts only for plain viewing. With edit or develop mode asked for, the call goes on
    // to the frame's own viewer.
    if (shift && !editMode && !developMode) {
        // A second viewer of its own; this frame stays as it is.
        if (IViewerWindow* viewer = app ? app->CreateStandaloneViewer() : nullptr)
            if (viewer->OpenItems(viewable, plan.position, false, false)) viewer->ShowViewer();
        return;
    }
    frame_.m_taskPaneTimer.Stop();
    const std::shared_ptr<CVirtualFolder> parent = item->GetParentFolder();
    const int32_t parentKind = parent ? parent->GetKind() : FolderKindInvalid;
    const bool onDisc = parentKind == FolderKindNorrith;
    const bool inArchive = parentKind == FolderKindArchive || parentKind == FolderKindPrivateArchive;
    std::error_code error;
    // An empty path counts as missing for any kind of folder. The disk test is left out for the
    // kinds above, since a path inside an archive names no file that exists() could find. With the
    // error code passed, a path that cannot be examined counts as missing instead of throwing.
    const bool missing = item->GetPath().empty() ||
                         (!onDisc && !inArchive && !std::filesystem::exists(win::PathOfWide(item->GetPath(true)), error));
    if (missing) {
        // An item of a FolderKindNorrith folder gets here only with an empty path, and then no box
        // is shown.
        if (!onDisc) MessageBoxIDs(nullptr, &frame_, kMissingFileText, kMissingFileCaption, MB_OK);
        frame_.m_taskPaneTimer.Start(kTaskPanePeriodMs);
        return;
    }
    // Stored before the viewer window is asked for, so that a viewer made by that call can already
    // find it, and cleared once the items are open. The last value is 1 for develop, 2 for edit
    // and 0 for viewing; develop wins when both flags are set.
    frame_.m_viewerRequest = CBrowser::ViewerRequest{viewable, plan.position, several,
                                                     developMode ? 1
                                                     : editMode  ? 2
                                                                 : 0};
    bool created = false;
    IViewerWindow* viewer = app ? app->GetViewerWindow(this, true, &created) : nullptr;
    if (!viewer) {
        frame_.m_taskPaneTimer.Start(kTaskPanePeriodMs);
        return;
    }
    NotifyKind(kUpdateKind46);
    // Focus and bars are recorded while the frame is still visible, since hiding it moves the
    // focus away.
    frame_.focus_->Remember();
    frame_.chrome_->Save();
    viewer->PrepareShow(developMode != 0);
    if (!viewer->OpenItems(viewable, plan.position, editMode != 0, developMode != 0)) {
        // Refused: the browser stays, and stays working.
        frame_.m_taskPaneTimer.Start(kTaskPanePeriodMs);
        return;
    }
    frame_.m_viewerRequest.reset();
    // The viewer first, then the browser goes: the same picture as a topmost juggle, without
    // stacking states that the window manager owns. Its floating panes are its children.
    viewer->ShowViewer();
    frame_.Hide();
    // Sent only on the path that hid the frame: a second viewer opened with Shift reports no mode
    // switch.
    test_events::Event("mode switched").Add("to", "view");
}

// -- Photo editors -------------------------------------------------------------------------------

const PhotoEditor* CNavigationCommands::EditorOfCommand(int command) const {
    // The result may be null, for the default as for a numbered editor, and both callers test it.
    return command == PhotoEditorList::kDefaultEditorCommand ? photoEditors_.DefaultEntry()
                                                             : photoEditors_.EntryForCommand(command);
}

// Edits a copy of the host's menus and sets it back at the end. The earlier submenu is erased
// first, so running this again does not leave two of them.
void CNavigationCommands::FillEditorMenu() {
    MenuModel menus = host_.Menus();
    MenuItem* tools = FindMenu(menus, L"&Tools");
    if (!tools) return;
    std::erase_if(tools->items, [](const MenuItem& m) { return m.popup && m.text == kEditorMenu; });
    // Before the separator that leads to the options; the pop-up hook fills it (AddMenuSources).
    auto at = std::find_if(tools->items.rbegin(), tools->items.rend(), [](const MenuItem& m) { return m.separator; });
    // The search runs backwards, and base() of a reverse iterator points one past its element,
    // hence the extra step. In {A, separator, B} the separator is found at index 1 and (at +
    // 1).base() is index 1 too, so the submenu goes in ahead of it.
    tools->items.insert(at == tools->items.rend() ? tools->items.end() : (at + 1).base(),
                        MenuItem::Popup(kEditorMenu, {MenuItem::Command(kEditorsMarker, L" ")}));
    host_.SetMenus(menus);
}

void CNavigationCommands::AddMenuSources(PopupMenuSources& sources) const {
    // The menu is built from the template anew on each call, so it shows the editor list as it
    // stands at that moment. The ids given out here are those that the constructor translates into
    // editor commands.
    sources.editorsMenu = PopupTemplate(kEditorsTemplateMenu, 0);
    FillEditorsMenu(sources.editorsMenu, photoEditors_, kEditorMenuFirstId, kEditorMenuLastId);
}

namespace {

std::vector<EditorCandidate> EditorCandidates(const CDirRefTable& items) {
    std::vector<EditorCandidate> described;
    // One entry is made per table position, null items included, because EditorItems answers with
    // indexes that are used on the table itself.
    for (int i = 0; i < items.GetCount(); ++i) {
        const DirEntryRefCountPtr& item = items.GetAt(i);
        described.push_back({IsViewableImage(item), item && itemquery::HasMediaType(*item.GetPointer())});
    }
    return described;
}

}  // namespace

bool CNavigationCommands::CanOpenInPhotoEditor(int command) {
    const PhotoEditor* editor = EditorOfCommand(command);
    return editor && CanOpenInEditor(editor, EditorCandidates(ActiveSelection()));
}

bool CNavigationCommands::OpenInPhotoEditor(int command) {
    const PhotoEditor* editor = EditorOfCommand(command);
    if (!editor) return false;
    const CDirRefTable items = ActiveSelection();
    std::vector<std::wstring> paths;
    // The unchecked dereference relies on EditorItems never choosing an entry described as neither
    // image nor media, which is how a null item appears.
    for (int index : EditorItems(*editor, EditorCandidates(items))) paths.push_back(items.GetAt(index)->GetPath());
    if (paths.empty()) {
        MessageBoxIDs(nullptr, host_.Window(), kNothingToViewText, kProductCaption, MB_OK);
        return false;
    }
    EditorLaunch launch = PlanEditorLaunch(*editor, paths);
    // The list file lives in the user's own temporary folder, and stays for the editor.
    if (!WriteEditorListFile(launch, win::UserTempFolder().string())) return false;
    return StartEditor(launch);  // an editor that cannot start is not reported
}

// -- Cataloguing ---------------------------------------------------------------------------------

CDirRefTable CNavigationCommands::CatalogueFolderList(int command) {
    CDirRefTable folders;
    if (command == kCatalogueSelectedCommand) {
        const CDirRefTable selection = ActiveSelection();
        std::vector<CatalogueCandidate> described;
        for (int i = 0; i < selection.GetCount(); ++i) described.push_back(CatalogueCandidateOf(selection.GetAt(i)));
        for (int index : CatalogueSelection(described)) folders.Add(selection.GetAt(index));
        return folders;
    }
    // The folder tree has no check boxes yet: its current folder is the list.
    DirEntryRefCountPtr currentFolder;
    host_.Browser().GetCurrentFolder(currentFolder);
    if (!currentFolder) return folders;
    const CatalogueCandidate current = CatalogueCandidateOf(currentFolder);
    // The answer is used only as a yes or no for the current folder, since no checked folders are
    // passed in.
    if (!CatalogueCheckedFolders({}, &current).empty()) folders.Add(currentFolder);
    return folders;
}

void CNavigationCommands::CatalogueFolders(const CDirRefTable* folders) {
    // Tested before anything is suspended, so this return has nothing to put back.
    if (host_.RefuseWhenSeveralFrames()) return;
    wxBusyCursor busy;
    // Both answers are kept so that the end of the call undoes only what it did itself: browsing
    // that was not running is not resumed. The watchers are stopped and started without such a
    // test.
    const bool trayHidden = host_.SuspendTrayIcon();
    const bool stopped = host_.StopBrowsing();
    host_.Browser().StopFolderWatchers();
    // Whatever the wizard does, the frame comes back in this order.
    struct Restore {
        // Work in the destructor also covers leaving by an exception. The object is made after the
        // suspending calls and before the wizard, so it runs once the wizard has returned.
        IBrowserCommandHost& host;
        bool trayHidden, stopped;
        ~Restore() {
            host.Browser().StartFolderWatchers();
            if (ILumvueApp* app = GetLumvueApp(); app && trayHidden) app->RefreshTrayWindow();
            if (stopped) host.Browser().ResumeBrowsing();
            if (CFileListController* list = host.FileListController()) list->RequestVisibleThumbnails(1);
        }
    } restore{host_, trayHidden, stopped};
    RunScanWizard(&host_.Browser(), folders);
}
