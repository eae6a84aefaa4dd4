// The browser frame as the hub of manage mode: its observers and updates, the IBrowser
// operations that need no pane of a later subsystem, and the answers to component requests.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>

#include <wx/app.h>
#include <wx/wupdlock.h>

#include "BrowserFrameSides.h"
#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserCatalogCommands.h"
#include "BrowserUI/BrowserFocus.h"
#include "BrowserUI/BrowserListing.h"
#include "BrowserUI/BrowserNotices.h"
#include "BrowserUI/BrowserOrganiseCommands.h"
#include "BrowserUI/BrowserSelection.h"
#include "BrowserNavigation/ViewFilter.h"
#include "BrowserUI/BrowserStatus.h"
#include "BrowserUI/BrowserWorkerMessages.h"
#include "BrowserUI/BrowserViewCommands.h"
#include "BrowserSearch/SavedSearchList.h"
#include "BrowserUI/ImageBasket.h"
#include "BrowserUI/ScanWizard.h"
#include "BrowserTreesUI/CategoryTreeBar.h"
#include "BrowserTreesUI/CategoryTreeCtrl.h"
#include "FileListUI/FileListController.h"
#include "FileListUI/AdvancedFileListCtrl.h"
#include "ChromeUI/DockingPanes.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/DirEntry.h"
#include "Data/ImageCache.h"
#include "LumvueApp/CategoryAccelUpdater.h"
#include "LumvueApp/CrossModeNotificationFilter.h"
#include "AppInterface/ILumvueApp.h"
#include "LumvueApp/StartupSteps.h"
#include "Options/Options.h"
#include "Options/ThumbnailOptions.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/WindowMapping.h"
#include "Win/TextCodec.h"

void CBrowser::BindHub() {
    SetMinSize(wxSize(300, 200));
    thumbSize_ = {160, 120};
    MakeAudioTempFile();
    // The cross-mode filter observes first: the other frames hear of a sync as this one does.
    m_pCrossModeFilter = std::make_unique<CrossModeNotificationFilter>(this, [](IBrowser* frame) {
        ILumvueApp* app = GetLumvueApp();
        return app ? app->GetOtherFrames(frame) : std::vector<IBrowser*>();
    });
    AddObserverRanked(static_cast<Observer*>(this), kFrameObserverRankFrame);
    m_pCategoryAccelUpdater = std::make_unique<CCategoryAccelUpdater>(this, nullptr);

    Bind(wxEVT_CHAR_HOOK, &CBrowser::OnCharHook, this);
    // A new system scheme repaints the frame once, not window by window.
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
        wxWindowUpdateLocker lock(this);
        event.Skip();
    });
    // Minimised: the pane with the focus gets it back when the frame comes back.
    Bind(wxEVT_ICONIZE, [this](wxIconizeEvent& event) {
        event.Skip();
        if (event.IsIconized() && focus_->FocusPaneKind() == kPaneNone) focus_->Remember();
    });
    Bind(wxEVT_ACTIVATE, &CBrowser::OnActivate, this);
    Bind(wxEVT_TIMER, &CBrowser::OnTimer, this, kClipboardTimer);
    Bind(wxEVT_TIMER, &CBrowser::OnTimer, this, kCategoryKeysTimer);
    Bind(wxEVT_THREAD, [this](wxThreadEvent& e) { Commands<CBrowserStatus>().ShowListSize(e.GetString()); },
         kListSizeMessage);
    Bind(wxEVT_THREAD, &CBrowser::OnStartupStep, this, kStartupStepMessage);
    frameCommands_->Bind(wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, wxID_EXIT);
    frameCommands_->Bind(wxEVT_MENU, [this](wxCommandEvent&) { BrowseDefaultFolder(); }, wxID_HOME);
    frameCommands_->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(browseManager_ != nullptr); }, wxID_HOME);
    m_historyButtons = std::make_unique<HistoryButtons>(*this);
    frameCommands_->Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        DirEntryRefCountPtr item;
        ILumvueApp* app = GetLumvueApp();
        if (app && GetSingleSelectedItem(item)) app->OpenBrowserFrameOn(item);
    }, kFileNewWindowCommand);
    frameCommands_->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        DirEntryRefCountPtr item;
        e.Enable(GetLumvueApp() && GetSingleSelectedItem(item));
    }, kFileNewWindowCommand);
    // File > Import Image List: the category pane's tree takes it in (and shows the new row);
    // with the pane not made yet a hidden tree of the catalog's categories takes it in.
    frameCommands_->Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        auto* pane = dynamic_cast<CCategoryTreeBar*>(layout_->FindDockingPane("CategoryTree"));
        if (CCategoryTreeCtrl* tree = pane ? pane->GetTreeCtrl() : nullptr) {
            tree->ImportImageList();
            return;
        }
        ILumvueApp* app = GetLumvueApp();
        if (!app || !GetDataManager()) return;
        auto* hidden = new CBaseCategoryTreeCtrl(this, this, app->GetCategoryTree(GetDataManager(), true), nullptr,
                                                 CBaseCategoryTreeCtrl::kCategoriesHead);
        hidden->Hide();
        hidden->BuildTree();
        hidden->ImportImageList();
        hidden->Destroy();
    }, kImportImageListCommand);
    frameCommands_->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(GetDataManager() != nullptr); }, kImportImageListCommand);
    // Posted last: its handler runs once the message loop runs.
    QueueEvent(new wxThreadEvent(wxEVT_THREAD, kStartupStepMessage));
}

void CBrowser::MakeAudioTempFile() {
    // A name of our own in our own temporary folder, open to nobody else; the frame removes it.
    const std::filesystem::path folder = startup::UserTempFolder();
    if (folder.empty()) return;
    std::string pattern = (folder / "LumvueAudioXXXXXX.wav").string();
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0) return;
    ::fchmod(fd, 0600);
    ::close(fd);
    m_audioTempFile = pattern;
}

void CBrowser::OnStartupStep(wxThreadEvent&) {
    if (m_startupStepRan) return;
    m_startupStepRan = true;
    // Once: the metadata tags are asked of the frame whether it has the focus or not.
    RegisterInterface(kRequestMetadataTagList, static_cast<IRequestHandler*>(this));
    // The start's own windows (the wizard, the reminders) are modal over the frame: shown before
    // the window manager has the frame, they stood behind it once it came.
    CallWhenMapped(*this, [this] {
        Commands<CWorkerMessages>().RunStartupChecks();
        if (Commands<CWorkerMessages>().GetStartupPlan().backupReminder) Commands<CCatalogCommands>().RunBackupReminder();
        Commands<CWorkerMessages>().StartWatchingMounts();
        if (!m_bNoBarState) m_viewerFrameTimer.StartOnce(kViewerFrameDelayMs);
    });
}

bool CBrowser::TryBefore(wxEvent& event) {
    // The usage tracker counts the plain commands (menus, keys and buttons).
    if (event.GetEventType() == wxEVT_MENU)
        if (ILumvueApp* app = GetLumvueApp()) app->CountCommand(event.GetId());
    return wxFrame::TryBefore(event);
}

// -- The parts that answer a subject -------------------------------------------------------------

IBrowserSelectionSide* CBrowserHub::SelectionSide() { return frame_.selection_.get(); }
IBrowserListingSide* CBrowserHub::ListingSide() { return frame_.listing_.get(); }
IBrowserFocusSide* CBrowserHub::FocusSide() { return frame_.focus_.get(); }
IBrowserUpdateSide* CBrowserHub::UpdateSide() { return frame_.notices_.get(); }

// -- What the frame holds ------------------------------------------------------------------------

wxWindow* CBrowserHub::GetFrameWnd() { return &frame_; }
COptions* CBrowserHub::GetOptions() { return frame_.options_.get(); }
CDataManager* CBrowserHub::GetDataManager() { return frame_.dataManager_; }
CLumvueColorManager* CBrowserHub::GetColorManager() { return frame_.colorManager_.get(); }
CBrowseAndScanManager* CBrowserHub::GetBrowseManager() { return frame_.browseManager_; }
CImageCache* CBrowserHub::GetImageCache() { return frame_.imageCache_; }
bool CBrowserHub::GetNoBarState() { return frame_.m_bNoBarState; }
CViewFilter* CBrowserHub::GetViewFilter() { return frame_.m_viewFilter.get(); }
CMetadataTreeProvider* CBrowserHub::GetMetadataTreeProvider() { return frame_.m_metadataProvider.get(); }
const std::vector<ShortcutEntry>* CBrowserHub::GetAccelTable() { return &frame_.chrome_->Shortcuts(); }
const std::wstring& CBrowserHub::GetBrowsedFolder() const { return frame_.listing_->BrowsedFolder(); }
bool CBrowserHub::IsWatchingFolder(const std::wstring& path) const { return frame_.listing_->IsWatching(path); }

// -- Listings -----------------------------------------------------------------------------------

bool CBrowserHub::BrowseFolder(const std::wstring& path) { return frame_.listing_->BrowseFolder(path); }
bool CBrowserHub::BrowseDefaultFolder() { return frame_.listing_->BrowseDefaultFolder(); }
void CBrowserHub::ShowViewFilterListing() { frame_.listing_->ShowListing(); }
int CBrowserHub::GetFocusPane() const { return frame_.focus_->FocusPaneKind(); }
void CBrowserHub::SetFocusPane(int kind) { frame_.focus_->SetFocusPaneKind(kind); }
int CBrowserHub::GetActivePane() { return frame_.focus_->ActivePane(); }
ThumbSize CBrowserHub::GetThumbnailSize() const { return frame_.thumbSize_; }
void CBrowserHub::StartListFocusStep() { frame_.m_listFocusTimer.StartOnce(kListFocusDelayMs); }

// -- Items and selection ------------------------------------------------------------------------

const CSelectionProperties& CBrowserHub::GetFileListSelectionProperties() { return frame_.selection_->FileListProperties(); }

// -- Updates ------------------------------------------------------------------------------------

void CBrowserHub::Notify(UpdateType& update) {
    const int32_t notified = NotifyObservers(&update);
    // A notification from inside one of this frame's own observers is dropped by the subject.
    assert(notified && "nested notification of the browser frame");
    (void)notified;
}

void CBrowserHub::NotifyKind(int32_t kind) {
    UpdateType update(kind);
    Notify(update);
}

int32_t CBrowserHub::Update(Observable* source, UpdateType* update) {
    if (!update) return 0;
    switch (update->kind) {
        case kUpdateCategoriesRefresh:
            // Later, on this thread: this runs inside the subject's notification.
            frame_.CallAfter([this] { SetTimer(); });
            return 1;
        case kUpdateFileListSync: {
            const auto* sync = dynamic_cast<const FileListSyncUT*>(update);
            if (!sync) return 0;
            if (sync->sender == static_cast<IBrowser*>(this)) return 1;  // our own
            // What the sender shows is read now: it may be gone when the work runs.
            const SyncedListSettings settings = ListSettingsOf(sync->sender);
            const int flags = sync->flags;
            frame_.CallAfter([this, flags, settings] { ApplyFileListSync(flags, settings); });
            return 1;
        }
        default: return 0;
    }
}

CBrowserHub::SyncedListSettings CBrowserHub::ListSettingsOf(IBrowser* sender) const {
    SyncedListSettings settings;
    settings.thumbSize = frame_.thumbSize_;
    if (auto* frame = dynamic_cast<CBrowser*>(sender)) settings.thumbSize = frame->GetThumbnailSize();
    COptions* options = sender ? sender->GetOptions() : nullptr;
    if (!options) options = frame_.options_.get();
    auto list = options->GetFileListOptions();
    auto lock = list.Lock();
    settings.style = lock->m_flStyle;
    settings.filmStrip = lock->m_filmStripMode != 0;
    settings.sortTag = lock->m_sortFieldTag;
    settings.sortReverse = lock->m_sortReverse;
    return settings;
}

void CBrowserHub::ApplyFileListSync(int flags, const SyncedListSettings& sender) {
    if (flags & kSyncViewSettings) {
        // The sender's view mode and thumbnail size.
        frame_.thumbSize_ = sender.thumbSize;
        bool same = false;
        {
            auto list = frame_.options_->GetFileListOptions();
            auto lock = list.Lock();
            same = lock->m_flStyle == sender.style && (lock->m_filmStripMode != 0) == sender.filmStrip;
        }
        if (!same) frame_.Commands<CViewCommands>().SetViewMode(sender.style, sender.filmStrip);
    }
    if (flags & kSyncThumbnailSize) {
        {
            COptions options(frame_.keyPath_, OptionsAccess::kReadsOnly);
            frame_.thumbSize_ = options.GetThumbnailOptions().Lock()->GetThumbSize(0);
        }
        if (frame_.imageCache_) frame_.imageCache_->SetBudget(frame_.thumbSize_.cx, frame_.thumbSize_.cy, false);
    }
    // Another frame's sort: this frame sorts its listing by the same field and direction.
    if (flags & kSyncResort) {
        {
            auto list = frame_.options_->GetFileListOptions();
            auto lock = list.Lock();
            lock->m_sortFieldTag = sender.sortTag;
            lock->m_sortReverse = sender.sortReverse;
        }
        frame_.Commands<CViewCommands>().Resort();
    }
    m_lastAppliedSync = flags;
}

void CBrowserHub::ApplyThumbnailSize(bool final) {
    if (!final) return;  // the list follows the slider itself
    {
        COptions options(frame_.keyPath_, OptionsAccess::kReadsOnly);
        frame_.thumbSize_ = options.GetThumbnailOptions().Lock()->GetThumbSize(0);
    }
    if (frame_.imageCache_) frame_.imageCache_->SetBudget(frame_.thumbSize_.cx, frame_.thumbSize_.cy, false);
    RefreshView();
    PostFileListSync(kSyncThumbnailSize);
}

void CBrowserHub::PostCommand() {
    wxCommandEvent* command = new wxCommandEvent(wxEVT_MENU, kPostedCommand);
    frame_.QueueEvent(command);
}

bool CBrowserHub::ShowBehindComparison(const std::function<wxTopLevelWindow*()>& create) {
    wxTopLevelWindow* comparison = create ? create() : nullptr;
    if (!comparison) return false;
    comparison->Show();
    if (!comparison->IsShown()) return false;
    m_bHiddenForComparison = true;
    frame_.Hide();
    return true;
}

int CBrowserHub::ShowFrame() {
    m_bHiddenForComparison = false;
    frame_.Show();
    // The items a comparison kept are selected as the frame comes back.
    frame_.selection_->ApplyPending();
    return 1;
}

// -- Items --------------------------------------------------------------------------------------

bool CBrowserHub::OnOverlayClicked(const DirEntryRefCountPtr& item, int x, int y, int kind, int flag) {
    if (kind == kOrientationMarkKind) return frame_.Commands<COrganiseCommands>().OnOrientationMarkClicked(item, flag != 0);
    OverlayItemFacts facts;
    facts.empty = !item;
    // The marks' tests and the panes they open come with the file list and the panes; until
    // then only the tag command has somewhere to go.
    facts.selectionCount = frame_.fileListController_->GetSelectedCount();
    switch (DecideOverlayClick(kind, flag != 0, facts)) {
        case OverlayAction::kTagSelection: frame_.QueueEvent(new wxCommandEvent(wxEVT_MENU, kTagCommand)); return true;
        default: return false;  // nothing that would act on it is there yet
    }
}

// -- Component requests -------------------------------------------------------------------------

RequestObjectBase* CBrowserHub::HandleRequest(const PI_GUID& id) {
    if (SameGuid(id, kRequestMetadataTagList)) {
        // The browser options keep no tags of their own yet: an empty list.
        return new RequestObjectMetadataTagList;
    }
    if (SameGuid(id, kRequestFocusedItem) || SameGuid(id, kRequestSelectedItems)) {
        DirEntryRefCountPtr item;
        if (SameGuid(id, kRequestFocusedItem)) GetFocusedItem(item, kSourceFocusedPane);
        CDirRefTable selected;
        if (SameGuid(id, kRequestSelectedItems)) selected = frame_.selection_->RequestedSelection();
        return AnswerItemRequest(id, item, selected, frame_.dataManager_ != nullptr);
    }
    // The component host's item table: there is no component host yet.
    return nullptr;
}
