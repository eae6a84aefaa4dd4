// The browser frame's side of a mode switch: the mode bar's four messages, leaving for the
// viewer or the online frame with the look captured into the record's mode-return state, and
// coming back with it applied.
#include "BrowserUI/BrowserModeSwitch.h"
#include "BrowserUI/BrowserFocus.h"
#include "BrowserUI/BrowserListing.h"

#include "BrowserCommandHost.h"

#include "AppInterface/ILumvueApp.h"
#include "BrowserSearchUI/SearchBar.h"
#include "BrowserTreesUI/CategoryTreeBar.h"
#include "BrowserTreesUI/FavoritesTreeBar.h"
#include "BrowserTreesUI/FolderTreeBar.h"
#include "BrowserTreesUI/FolderTreeState.h"
#include "BrowserUI/CalendarBar.h"
#include "ChromeUI/DockingPanes.h"
#include "ChromeUI/ModeBar.h"
#include "FileListUI/FileListController.h"
#include "FoundationUI/WindowPlacement.h"

namespace {

// LeaveForOnlineFrame saves the placement under this name and ActivateFromViewer reads it back, so
// both have to use the same one.
constexpr const wchar_t* kModeWndPos = L"ModeWndPos";
// The open-in-editor command, the same as the mode bar's edit message.
constexpr int kOpenInEditorCommand = 22017;

// The names have to equal those of the docking pane specs, because CaptureTreeState compares the
// two. An unknown key gives an empty name.
const char* TreePaneName(int key) {
    switch (key) {
        case kFolderTreeKey: return "FolderTree";
        case kPrivateFolderTreeKey: return "PrivateFolders";
        case kFavoritesTreeKey: return "Favorites";
        default: return "";
    }
}

// A tree's record as the pane's own kind, which restores it on the tree.
template <class State>
State AsPaneState(const FolderTreeStateRecord& record) {
    State state;
    // Assigns just the record part of the new state; whatever State adds to it keeps its default.
    // State therefore has to derive from FolderTreeStateRecord.
    static_cast<FolderTreeStateRecord&>(state) = record;
    return state;
}

// Lets the category tree's plain state travel as a PaneState. RestorePaneState recovers the kind
// with dynamic_cast, so every pane kind needs a type of its own here.
struct CategoryPaneState : PaneState {
    CategoryTreeState state;
};

struct CalendarPaneState : PaneState {
    CalendarViewState state;
};

// The search pane's own state object, shared with the pane.
struct SearchPaneStateRef : PaneState {
    SearchPaneStatePtr state;
};

}  // namespace

// Each command becomes a range of one, so the ids need not be adjacent.
std::vector<CommandRange> CModeSwitchCommands::Commands() const {
    std::vector<CommandRange> ranges;
    for (int command : {kModeBrowseCommand, kModeViewCommand, kModeOnlineCommand, kOpenInEditorCommand})
        ranges.push_back({command, command});
    return ranges;
}

void CModeSwitchCommands::Run(wxCommandEvent& event) {
    // The editor command is the one id that is translated; the other three are mode messages
    // already.
    OnModeMessage(event.GetId() == kOpenInEditorCommand ? kModeEditCommand : event.GetId());
}

void CModeSwitchCommands::UpdateUI(wxUpdateUIEvent& event) {
    // The other commands keep their state; online mode is disabled when there is no application
    // object or it does not offer that mode.
    if (event.GetId() != kModeOnlineCommand) return;
    const ILumvueApp* app = GetLumvueApp();
    event.Enable(app && app->OffersOnlineMode());
}

// Returns 1 when the message was carried out and 0 when nothing was switched: already browsing, no
// online frame, or an unknown command.
int CModeSwitchCommands::OnModeMessage(int command) {
    IBrowser& frame = host_.Browser();
    switch (command) {
        case kModeBrowseCommand: return 0;  // already the manage-mode frame
        case kModeViewCommand: {
            CDirRefTable items;
            frame.GetItems(kSourceFocusedPane, items, true);
            DirEntryRefCountPtr focused;
            frame.GetFocusedItem(focused, kSourceFocusedPane);
            // Nothing selected: the focused item stands for the selection.
            if (items.GetCount() == 0 && focused) items.Add(focused);
            // The viewer opens at the focused item's place among the items. With ids 5, 9 and 12
            // selected and 9 focused this is 1; a focused item outside the selection leaves it at
            // 0. The ids are compared, not the pointers, so two objects for the same item match.
            int position = 0;
            for (int i = 0; focused && i < items.GetCount(); ++i)
                if (items.GetAt(i) && items.GetAt(i)->GetUniqueID() == focused->GetUniqueID()) {
                    position = i;
                    break;
                }
            // Read before the call below, which moves the items away: C++ does not fix the order
            // in which arguments are evaluated.
            const bool several = items.GetCount() > 1;
            frame.OpenViewer(std::move(items), position, several, 0, 0, 0, 0);
            return 1;
        }
        case kModeEditCommand: host_.OpenInViewerMode(0); return 1;
        case kModeOnlineCommand: return host_.LeaveForOnlineFrame() ? 1 : 0;
        default: return 0;
    }
}

// Works in two stages. Up to the request for the online frame the steps can be undone, and they
// are undone if no frame comes. After that the browse is cancelled, focus and bars are saved, the
// look is captured and the frames change places.
bool CBrowser::CommandHost::LeaveForOnlineFrame() {
    CBrowser& f = frame_;
    if (f.fileListController_) f.fileListController_->ResetThumbnailRequests(false);
    SaveWindowPlacement(f.keyPath_.c_str(), kModeWndPos, &f);
    f.m_taskPaneTimer.Stop();
    ILumvueApp* app = GetLumvueApp();
    bool created = false;
    // Null without an application object as well, so past the check below app is known to be set.
    wxWindow* online = app ? app->GetOnlineFrameFor(&f, &created) : nullptr;
    if (!online) {
        // No online frame: the browser stays, so it must not stay half stopped.
        f.m_taskPaneTimer.Start(200);
        if (f.fileListController_) f.fileListController_->ResetThumbnailRequests(true);
        return false;
    }
    f.NotifyKind(kUpdateKind46);  // the frame leaves for the online mode
    // Ends running browse work before the state is captured and the frame disappears.
    f.listing_->CancelBrowsing();
    // ActivateFromViewer puts this focus back with Restore, so it is remembered while the frame is
    // still shown.
    f.focus_->Remember();
    f.chrome_->Save();
    if (ModeReturnState* state = app->GetModeReturnState(&f)) {
        // The return target is set on the same state object that then captures the look;
        // ActivateFromViewer later applies that state.
        state->SetReturnTarget(created, {});
        state->CaptureFromBrowser(f.Commands<CModeSwitchCommands>(), f.GetNoBarState() ? ModeReturnState::kNoBarStateMode : 0);
    }
    // The online frame comes up first, so one frame is already on screen when the browser hides.
    online->Show();
    f.Hide();  // its floating panes are its children and hide with it
    return true;
}

// The return path for both other modes. The saved look is applied while the window is still to be
// shown, then the window is placed and raised, and focus and timer come last, once the panes are
// back.
void CBrowserHub::ActivateFromViewer(bool refresh) {
    // Taken before anything is applied or shown, since both can move the focus.
    const int focusPane = frame_.focus_->FocusPaneKind();
    ILumvueApp* app = GetLumvueApp();
    if (ModeReturnState* state = app ? app->GetModeReturnState(&frame_) : nullptr) {
        if (frame_.dataManager_) {
            // The two branches differ just in how folders are looked up. The lookup object is a
            // local, so it is good for the ApplyToBrowser call and no longer.
            DataManagerFolders folders(*frame_.dataManager_);
            state->ApplyToBrowser(frame_.Commands<CModeSwitchCommands>(), folders);
        } else {
            NoCatalogFolders none;
            state->ApplyToBrowser(frame_.Commands<CModeSwitchCommands>(), none);
        }
    }
    ShowWindow(&frame_, RestoreModeWindowPlacement(frame_.keyPath_.c_str(), kModeWndPos, &frame_));
    frame_.Raise();
    frame_.focus_->SetFocusPaneKind(focusPane);  // the showing may have changed it
    // Applying the state can already have started a browse through BrowseToFolder. A busy manager
    // means a listing is on its way, and a second one would only repeat it.
    if (refresh && !(frame_.browseManager_ && frame_.browseManager_->IsBusy())) RefreshView();
    if (frame_.fileList_) frame_.fileList_->Refresh();
    NotifyKind(kUpdateFileListLayout);  // back: the file list lays itself out again
    frame_.focus_->Restore();
    // The counterpart of the Stop in LeaveForOnlineFrame. Starting a wxTimer that already runs
    // restarts it, so a start from the show event does no harm.
    frame_.m_taskPaneTimer.Start(200);
}

void CBrowserHub::ActivateFromOnline() { ActivateFromViewer(true); }

// -- The panes' states --

std::unique_ptr<FolderTreeStateRecord> CModeSwitchCommands::CaptureTreeState(int key) {
    CLumvueDockingControlBar* pane = host_.DockingPane(TreePaneName(key));
    if (!pane) return nullptr;
    // A pane that exists but is hidden gives null, the same as a missing one, so its tree is not
    // captured.
    for (const DockingPaneSpec& spec : DockingPanes())
        if (std::string(spec.name) == TreePaneName(key) && !host_.IsPaneVisible(spec)) return nullptr;
    if (auto* folders = dynamic_cast<CFolderTreeBar*>(pane)) return folders->SaveTreeState();
    if (auto* favourites = dynamic_cast<CFavoritesTreeBar*>(pane)) return favourites->CaptureState();
    return nullptr;
}

// True just when the key's pane is a CFavoritesTreeBar; a missing pane gives false.
bool CModeSwitchCommands::HasTreePane(int key) { return dynamic_cast<CFavoritesTreeBar*>(host_.DockingPane(TreePaneName(key))); }

// Each kind of pane takes its own state type, so the pane's class decides how the record is
// converted. A missing pane fails all three casts and nothing is restored.
void CModeSwitchCommands::RestoreTreeState(int key, const FolderTreeStateRecord& state) {
    CLumvueDockingControlBar* pane = host_.DockingPane(TreePaneName(key));
    if (auto* folders = dynamic_cast<CFolderTreeBar*>(pane)) {
        folders->RestoreTreeState(AsPaneState<FolderTreeState>(state));
    } else if (auto* privateFolders = dynamic_cast<CPrivateFolderTreeBar*>(pane)) {
        privateFolders->RestoreState(AsPaneState<PrivateFolderTreeState>(state));
    } else if (auto* favourites = dynamic_cast<CFavoritesTreeBar*>(pane)) {
        favourites->RestoreState(AsPaneState<FavoritesTreeState>(state));
    }
}

void CModeSwitchCommands::CaptureFileListSelection(SavedSelection& selection) {
    // Cleared first, so without a file list the caller gets an empty selection and not an earlier
    // one.
    selection.Clear();
    if (CFileListController* list = host_.FileListController()) list->SaveSelection(&selection);
}

void CModeSwitchCommands::RestoreFileListSelection(const SavedSelection& selection) {
    // Taken by the listing that the return browses.
    if (CFileListController* list = host_.FileListController()) list->SetPendingSelection(selection);
}

bool CModeSwitchCommands::IsListedInFileList(int32_t id) {
    // Fetches the list's items again for every id asked and walks them one by one; null entries
    // are skipped.
    const CDirRefTable listed = host_.ListedItems();
    for (int i = 0; i < listed.GetCount(); ++i)
        if (listed.GetAt(i) && listed.GetAt(i)->GetUniqueID() == id) return true;
    return false;
}

// Null means there is nothing to restore: an unknown part, a missing pane, or a pane that gave no
// state. The state is made before the pane is asked, and the unique_ptr frees it on those returns.
std::unique_ptr<PaneState> CModeSwitchCommands::CapturePaneState(int part) {
    switch (part) {
        case BrowserViewState::kCategoryTreePart: {
            auto* pane = dynamic_cast<CCategoryTreeBar*>(host_.DockingPane("CategoryTree"));
            auto state = std::make_unique<CategoryPaneState>();
            if (!pane || !pane->CaptureState(state->state)) return nullptr;
            // The pointer becomes one to PaneState here and is deleted through that type, so
            // PaneState needs a virtual destructor.
            return state;
        }
        case BrowserViewState::kCalendarPart: {
            auto* pane = dynamic_cast<CCalendarBar*>(host_.DockingPane("Calendar"));
            auto state = std::make_unique<CalendarPaneState>();
            if (!pane || !pane->SaveState(state->state)) return nullptr;
            return state;
        }
        case BrowserViewState::kSearchPart: {
            auto* pane = dynamic_cast<CSearchBar*>(host_.DockingPane("Search"));
            auto state = std::make_unique<SearchPaneStateRef>();
            if (pane) state->state = pane->SaveState();
            if (!state->state) return nullptr;  // a pane never shown holds none
            return state;
        }
        default: return nullptr;
    }
}

// Two things must fit before a pane is touched: the docked pane's class and the state's own type.
// A state captured for another part fails the second cast and is ignored.
void CModeSwitchCommands::RestorePaneState(int part, const PaneState& state) {
    switch (part) {
        case BrowserViewState::kCategoryTreePart:
            if (auto* pane = dynamic_cast<CCategoryTreeBar*>(host_.DockingPane("CategoryTree")))
                if (auto* category = dynamic_cast<const CategoryPaneState*>(&state)) pane->RestoreState(category->state);
            break;
        case BrowserViewState::kCalendarPart:
            if (auto* pane = dynamic_cast<CCalendarBar*>(host_.DockingPane("Calendar")))
                if (auto* calendar = dynamic_cast<const CalendarPaneState*>(&state)) pane->RestoreState(calendar->state);
            break;
        case BrowserViewState::kSearchPart:
            // Hands back the same state object that SaveState returned, not a copy of it.
            if (auto* pane = dynamic_cast<CSearchBar*>(host_.DockingPane("Search")))
                if (auto* search = dynamic_cast<const SearchPaneStateRef*>(&state)) pane->RestoreState(search->state);
            break;
        default: break;
    }
}

CViewFilter* CModeSwitchCommands::GetModeViewFilter() { return host_.Browser().GetViewFilter(); }

void CModeSwitchCommands::BrowseCurrentSourceAgain() { host_.Browser().RefreshView(); }

void CModeSwitchCommands::BrowseToFolder(const DirEntryRefCountPtr& folder) {
    // Passes on the folder's path, not the entry; a null folder leaves the listing as it is.
    if (folder) host_.BrowseFolder(folder->GetPath());
}
