// What comes back to the browser frame from other threads: the browse-and-scan manager's
// listings, scans and progress, the watchers of the shown folders, the mount table's drive
// events and the catalog's asset notices; and the shared steps the catalog and tool commands
// use around them (stopping and resuming the browsing, one frame only, the tray icon, a folder
// brought in line with the disk).
#include <algorithm>
#include <atomic>
#include <mutex>

#include <wx/app.h>
#include <wx/utils.h>

#include "Browser/AssetReloadWorker.h"
#include "Browser/JoinSignup.h"
#include "Browser/NewsletterService.h"
#include "BrowserUI/AnimateControl.h"
#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserListing.h"
#include "BrowserUI/BrowserSelection.h"
#include "BrowserCommandHost.h"
#include "BrowserUI/BrowserStatus.h"
#include "BrowserUI/BrowserWorkerMessages.h"
#include "BrowserUI/ExcludedFoldersProgressDialog.h"
#include "BrowserUI/FrameNotices.h"
#include "BrowserUI/ImageBasket.h"
#include "BrowserUI/JoinCommunityDlg.h"
#include "ChromeUI/DockingPanes.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/Volumes.h"
#include "FileListUI/AdvancedFileListCtrl.h"
#include "FileListUI/FileListController.h"
#include "FoundationUI/WindowHelpers.h"
#include "MaintenanceUI/DBMaintenance.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "Foundation/ThreadLib.h"
#include "AppInterface/ILumvueApp.h"
#include "Notify/ViewerUpdates.h"
#include "Options/DisplayOptions.h"
#include "Options/FileListOptions.h"
#include "Options/GlobalOptions.h"
#include "Options/Options.h"
#include "PlugIns/PlugInManager.h"

namespace {
constexpr UINT kCaptionString = 1034;
constexpr UINT kSeveralFramesString = 1508;
constexpr UINT kBusyTextString = 1582;

// Whether `path` is `folder` or lies below it (whole components).
bool IsAtOrBelow(const std::wstring& path, const std::wstring& folder) {
    if (folder.empty() || path.compare(0, folder.size(), folder) != 0) return false;
    return path.size() == folder.size() || folder.back() == L'/' || path[folder.size()] == L'/';
}

std::atomic<bool> g_acquireWizardRunning{false};
AcquireHandOver& TheAcquireHandOver() {
    static AcquireHandOver handOver;
    return handOver;
}
// Set on the user-interface thread, asked on the mount watches' threads: a copy is taken under
// the lock.
std::mutex g_driveArrivalLock;
std::shared_ptr<const DriveArrivalTest> g_driveArrivalTest;
std::shared_ptr<const DriveArrivalTest> TheDriveArrivalTest() {
    std::lock_guard lock(g_driveArrivalLock);
    return g_driveArrivalTest;
}
}  // namespace

void SetDriveArrivalTest(DriveArrivalTest test) {
    auto shared = test ? std::make_shared<const DriveArrivalTest>(std::move(test)) : nullptr;
    std::lock_guard lock(g_driveArrivalLock);
    g_driveArrivalTest = std::move(shared);
}

bool IsAcquireWizardRunning() { return g_acquireWizardRunning.load(); }
void SetAcquireWizardRunning(bool running) { g_acquireWizardRunning.store(running); }
void SetAcquireHandOver(AcquireHandOver handOver) { TheAcquireHandOver() = std::move(handOver); }

void CBrowser::BindWorkerMessages() {
    for (int message : {kBrowseFinishedMessage, kItemUpdatedByIDMessage, kScanResultsMessage, kScanProgressMessage,
                        kPartialTableMessage, kFilteredTableMessage, kItemUpdatedMessage, kPlainFinishedMessage,
                        kThumbnailCountMessage})
        Bind(wxEVT_THREAD, &CBrowser::OnBrowseMessage, this, message);
    Bind(wxEVT_THREAD,
         [this](wxThreadEvent& event) {
             // The record goes with the event, whether the hand-over runs or not.
             commandHost_->HandAcquireRecord(event.GetInt(), event.GetPayload<AcquirePayload>());
         },
         kAcquireMessage);
    // The catalog's asset notice reaches the frame only by post; the panes hear it as kind 35.
    Bind(wxEVT_THREAD,
         [this](wxThreadEvent& event) {
             DatabaseAssetUpdatedUT update;
             update.kind = kUpdateDatabaseAsset;
             update.value = event.GetInt();
             Notify(update);
             // Another program wrote the asset: its listed items are read again on a worker of the
             // frame's store (which the frame waits for before it goes) and redrawn.
             const auto* notice = dynamic_cast<const AssetNoticeEvent*>(&event);
             CDirRefTable items = notice ? ItemsOfAsset(selection_->ListedItems(), notice->assetID) : CDirRefTable();
             if (items.GetCount() > 0)
                 StartAssetReloadWorker(m_threadStore, std::move(items), [this](const std::vector<uint32_t>& ids) {
                     for (uint32_t id : ids) {
                         auto* redraw = new wxThreadEvent(wxEVT_THREAD, kItemUpdatedByIDMessage);
                         redraw->SetInt(int(id));
                         wxQueueEvent(this, redraw);
                     }
                 });
         },
         kAssetsUpdatedMessage);
}

void CBrowser::CommandHost::HandAcquireRecord(int value, const AcquirePayload& record) {
    if (IsAcquireWizardRunning()) return;
    if (const AcquireHandOver& handOver = TheAcquireHandOver()) {
        handOver(frame_, value, record);
        return;
    }
    // Until the import subsystem takes drives, an inserted drive is listed.
    if (record && record->kind == 0 && !record->path.empty()) frame_.BrowseFolder(record->path);
}

// -- The browse-and-scan manager ----------------------------------------------------------------

void CBrowser::OnBrowseMessage(wxThreadEvent& event) {
    // Whatever the event carries goes with it, handled or not.
    if (!browseManager_) return;  // detached: the frame record is closing
    switch (event.GetId()) {
        case kBrowseFinishedMessage: OnBrowseFinished(event.GetInt() != 0, event.GetPayload<const void*>()); break;
        // A made thumbnail: the list paints it (the scan's pictures are in the image cache).
        case kItemUpdatedByIDMessage: fileListController_->RedrawItemById(event.GetInt()); break;
        case kItemUpdatedMessage:
            if (const auto item = event.GetPayload<BrowseItemPayload>(); item && *item)
                fileListController_->RedrawItemById((*item)->GetUniqueID());
            break;
        case kPartialTableMessage:
        case kFilteredTableMessage:
            // A listing in steps: the filter's hooks took each table before it was posted.
            fileListController_->ShowListing();
            break;
        case kScanResultsMessage: {
            ++m_finishedScans;
            Commands<CBrowserStatus>().StopBusyAnimation();
            fileListController_->ShowListingFinished(false, false, {}, {});
            if (const auto table = event.GetPayload<BrowseTablePayload>()) OnDirEntriesUpdated(*table);
            // The status bar told the selection's dates before the scan had read them.
            Commands<CBrowserStatus>().ScheduleStatusBar();
            // The scan filled in every item's metadata: what the list shows now is the whole listing.
            if (test_events::Enabled()) {
                CDirRefTable shown;
                m_viewFilter->GetFolders(shown, true);
                fileListController_->NoteListingComplete(shown.GetCount() > 0 ? shown.GetAt(0)->GetPath() : std::wstring());
            }
            // A command that stopped the browsing has its listing back now.
            ResumeBrowsing();
            // The details fit their columns to what the scan filled in.
            if (fileList_ && fileListController_->GetViewStyle() == CFileListControllerBase::kDetails &&
                options_->GetFileListOptions().Lock()->m_columnAutoWidth)
                fileList_->AutoFitColumns();
            break;
        }
        case kScanProgressMessage: {
            CBrowserStatus& status = Commands<CBrowserStatus>();
            status.SetBusyAnimation(BusyAfterProgress(status.BusyAnimation(), event.GetInt(), event.GetExtraLong()));
            break;
        }
        case kPlainFinishedMessage:
            // A refresh's browse ended: the list and its status show it.
            Commands<CBrowserStatus>().StopBusyAnimation();
            Commands<CBrowserStatus>().ScheduleStatusBar();
            UpdateListSizeText(kPaneFileList);
            break;
        case kThumbnailCountMessage: {
            CBrowserStatus& status = Commands<CBrowserStatus>();
            status.SetBusyAnimation(
                BusyAfterStatus(status.BusyAnimation(), event.GetInt(), LoadResourceString(nullptr, kBusyTextString)));
            break;
        }
        default: break;
    }
}

void CBrowserHub::OnBrowseFinished(bool fromManager, const void* taskID) {
    const auto task =
        taskID ? frame_.browseManager_->GetTaskList().Find(static_cast<const CBrowseScanTask*>(taskID)) : nullptr;
    // A search's task may be gone when its end arrives: the search is over all the same.
    if (fromManager && !task) return frame_.listing_->SearchListed();
    // The listing is in the view filter's group table (its hooks took it).
    ShowViewFilterListing();
    frame_.selection_->ApplyPending();
    // A browse stopped after its end was posted keeps its listing but is not scanned.
    if (!fromManager || task->IsCancelled()) return;
    // The scan counts in its task's table; the list's ranges name items of the listing.
    frame_.m_scanRanges.SetScanTable(*task);
    RenewScanParam();
    frame_.browseManager_->StartScanForTask(&frame_.scanParam_, taskID);
    frame_.listing_->WatchShownFolders();
    frame_.Commands<CBrowserStatus>().ScheduleStatusBar();
}

void CBrowserHub::RenewScanParam() {
    // The scan as the file list's options ask now; the frame's cell, cache and visible-range hook stay.
    CScanParam scan =
        BuildScanParam(*frame_.options_, frame_.scanParam_.thumbWidth, frame_.scanParam_.thumbHeight, true);
    scan.visibleRange = frame_.scanParam_.visibleRange;
    scan.context = frame_.scanParam_.context;
    scan.imageCache = frame_.scanParam_.imageCache;
    scan.window = frame_.scanParam_.window;
    frame_.scanParam_ = scan;
}

// -- Shared steps of the commands ---------------------------------------------------------------

bool CBrowserHub::RefuseWhenSeveralFrames() {
    int visible = 0;
    if (ILumvueApp* app = GetLumvueApp()) {
        visible = app->CountVisibleFrames();
    } else {
        for (wxWindow* window : wxTopLevelWindows)
            if (dynamic_cast<CBrowser*>(window) && window->IsShown()) ++visible;
    }
    if (visible < 2) return false;
    ShowMessageFromIds(&frame_, kCaptionString, kSeveralFramesString, MB_OK | MB_ICONINFORMATION);
    return true;
}

bool CBrowserHub::SuspendTrayIcon() {
    // The icon goes through the tray window; the user's option stays as it is, so that a save
    // of the options meanwhile keeps it.
    ILumvueApp* app = GetLumvueApp();
    return app && app->HideTrayIcon();
}

void CBrowser::CommandHost::AddToImageBasket(const CDirRefTable& items) {
    for (const DockingPaneSpec& pane : DockingPanes())
        if (std::string_view(pane.name) == "ImageBasket" && !frame_.layout_->IsPaneVisible(pane))
            frame_.layout_->ShowPane(pane, true, true);
    auto* bar = dynamic_cast<CImageBasketBar*>(frame_.layout_->FindDockingPane("ImageBasket"));
    CImageBasket* basket = bar ? bar->EnsureBasket() : nullptr;
    if (items.GetCount() > 0 && basket) basket->AddItems(items);
}

// -- The watchers of the shown folders ----------------------------------------------------------

CWorkerMessages::CWorkerMessages(IBrowserCommandHost& host)
    : CBrowserCommandGroup(host), changedFoldersTimer_(host.Window(), kChangedFoldersTimer) {
    wxWindow* frame = host_.Window();
    frame->Bind(wxEVT_THREAD, [this](wxThreadEvent& event) {
        const auto notice = event.GetPayload<std::shared_ptr<FolderChangeNotice>>();
        if (!notice) return;
        // A burst of reports restarts the wait: the folder is refreshed once it is quiet.
        changedFoldersTimer_.Stop();
        changedFoldersTimer_.StartOnce(changedFolders_.Report(notice->path, notice->kind));
    }, kFolderChangeMessage);
    frame->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { RefreshChangedFolders(); }, kChangedFoldersTimer);
    frame->Bind(wxEVT_THREAD, [this](wxThreadEvent& event) {
        OnDriveEvent(event.GetString().ToStdWstring(), event.GetInt());
    }, kDriveEventMessage);
}

CWorkerMessages::~CWorkerMessages() = default;

void CWorkerMessages::RefreshChangedFolders() {
    int mode = 0;  // every report of the watchers is a change of the folder's entries
    const std::vector<std::wstring> paths = changedFolders_.Take(mode);
    if (!host_.Browser().GetBrowseManager()) return;
    const CDirRefTable browsed = host_.BrowsedFolders();
    for (const std::wstring& path : paths)
        for (int i = 0; i < browsed.GetCount(); ++i) {
            const DirEntryRefCountPtr folder = browsed.GetAt(i);
            if (!folder || folder->GetPath() != path) continue;
            host_.CancelBrowsing();
            // Another program's files do not take the user's selection.
            bool changed = false;
            host_.SyncFolderWithDisk(folder, false, changed);
            if (changed) ++folderSyncs_;
            break;
        }
}

bool CBrowser::CommandHost::SyncFolderWithDisk(const DirEntryRefCountPtr& folder, bool select, bool& changed) {
    changed = false;
    if (!folder || !frame_.browseManager_) return false;
    CDirRefTable known;
    int32_t mixed = 0;
    if (!frame_.browseManager_->FindListing(folder->GetPath(), known, mixed)) return false;
    CDirRefTable added, vanished;
    if (!CompareWithDisk(folder, known, added, vanished, mixed != 0)) return false;
    ILumvueApp* app = GetLumvueApp();
    if (added.GetCount() > 0) {
        // The next comparison counts them as known.
        for (int i = 0; i < added.GetCount(); ++i) frame_.browseManager_->AddToListing(added.GetAt(i));
        const CDirRefTable selected = frame_.selection_->SelectedItems();
        const DirEntryRefCountPtr focused = frame_.selection_->FocusedListItem();
        bool autoSelect = false;
        {
            auto fileList = frame_.options_->GetFileListOptions();
            autoSelect = fileList.Lock()->m_autoSelectNewFiles != 0;
        }
        const bool selectNew = ShouldSelectNewItems(added, select, autoSelect);
        if (app)
            app->NotifyDirEntriesAdded(folder, added, selectNew);
        else
            frame_.OnDirEntriesAdded(folder, added, selectNew);
        if (!selectNew) {
            std::vector<int32_t> ids;
            for (int i = 0; i < selected.GetCount(); ++i)
                if (const DirEntryRefCountPtr item = selected.GetAt(i)) ids.push_back(item->GetUniqueID());
            frame_.fileListController_->SelectIdentifiersFocus(ids, focused ? focused->GetUniqueID() : -1);
        }
    }
    if (vanished.GetCount() > 0) {
        for (int i = 0; i < vanished.GetCount(); ++i) frame_.browseManager_->RemoveFromListing(vanished.GetAt(i));
        if (app)
            app->RemoveDirEntriesFromFrames(vanished);
        else
            frame_.RemoveDirEntries(vanished);
    }
    // Listed again in place, read afresh and scanned (the new items get their thumbnails),
    // with the selection kept; browsing anew would add a history step per change.
    frame_.fileListController_->SaveSelection(nullptr);
    frame_.m_viewFilter->RelistFolders();
    changed = true;
    return true;
}

// -- Drive events -------------------------------------------------------------------------------

void CWorkerMessages::StartWatchingMounts() {
    // The mount table stands in for the shell's drive notices; a report reaches the frame by post.
    mountWatcher_ = std::make_unique<CMountWatcher>();
    wxWindow* frame = host_.Window();
    const bool started = mountWatcher_->Start([frame](const std::vector<MountEntry>& added,
                                                      const std::vector<MountEntry>& removed) {
        for (const auto* list : {&added, &removed})
            for (const MountEntry& mount : *list) {
                const int type = GetMountDriveType(mount);
                const bool removable = type == kDriveRemovable || type == kDriveCdRom;
                auto* event = new wxThreadEvent(wxEVT_THREAD, kDriveEventMessage);
                event->SetString(mount.mountPoint);
                event->SetInt(DriveEventOfMount(list == &added, removable));
                wxQueueEvent(frame, event);
                // A card or disc that offers an import becomes a drive request after the refresh.
                if (list != &added) continue;
                if (const auto offers = TheDriveArrivalTest(); offers && (*offers)(mount)) {
                    auto* request = new wxThreadEvent(wxEVT_THREAD, kAcquireMessage);
                    const std::wstring& point = mount.mountPoint;
                    request->SetPayload(std::make_shared<AcquireRecord>(
                        AcquireRecord{0, point.ends_with(L'/') ? point : point + L"/"}));
                    wxQueueEvent(frame, request);
                }
            }
    });
    if (!started) mountWatcher_.reset();
}

void CWorkerMessages::StopWatchingMounts() { mountWatcher_.reset(); }

void CWorkerMessages::OnDriveEvent(const std::wstring& path, int32_t code) {
    if (!driveEvents_.Accept(path, code)) return;
    ++driveEventsHandled_;
    // The data layer's folder factory follows the mount table itself; the frame shows it.
    const CDirRefTable browsed = host_.BrowsedFolders();
    bool listShowsDrive = false;
    for (int i = 0; i < browsed.GetCount(); ++i)
        if (const DirEntryRefCountPtr folder = browsed.GetAt(i); folder && IsAtOrBelow(folder->GetPath(), path))
            listShowsDrive = true;
    // The list refreshes what it shows of the drive; otherwise the folder tree shows the drive.
    if (listShowsDrive)
        host_.Browser().RefreshFileList();
    else
        host_.Browser().RefreshFolders(0);
}

// -- The start-up step --------------------------------------------------------------------------

void CWorkerMessages::RunStartupChecks() {
    ILumvueApp* app = GetLumvueApp();
    StartupFacts facts;
    facts.noBarState = host_.Browser().GetNoBarState();
    facts.firstRun = app && app->IsFirstRun();
    facts.showBackupReminder = host_.Browser().GetOptions()->GetDisplayOptions().Lock()->m_showBackupReminder != 0;
    // Asked only with the reminder on: the first check stores the time it starts counting from.
    facts.backupDue = facts.showBackupReminder && host_.DataManager() && CDBMaintenance::IsBackupDue(host_.KeyPath());
    // The update check comes with the news client: until then no update server answers.
    facts.updatesDisabled = true;
    facts.showStartupWizard = app && app->GetGlobalOptions() && app->GetGlobalOptions()->m_showStartupWizard != 0;
    const std::wstring language = SignupLanguageCode(ThreadLib::GetLanguageId());
    // The sign-up is offered only where it can be sent: to the news service's address when one
    // is set (the tests may hand their own way).
    SignupUpload upload = signupUpload_;
    if (!upload)
        if (std::string address = SignupServiceAddress(); !address.empty())
            upload = [address](const std::wstring& xml) {
                wxBusyCursor busy;
                return UploadNewsletterXML(address, xml);
            };
    facts.signupDue = upload && ShouldShowSignup(language, host_.KeyPath(), SignupNow());
    const StartupPlan plan = PlanStartup(facts);
    test_events::Event("startup checks").Add("backupDue", facts.backupDue ? 1 : 0)
        .Add("backupReminder", plan.backupReminder ? 1 : 0);
    if (plan.firstRunWork) {
        if (CPlugInManager* plugIns = host_.DataManager() ? host_.DataManager()->GetPlugInManager() : nullptr)
            plugIns->DisableReplacedPlugIns(ReplacedPlugInPairs());
        CopyOlderBatchMetadata(host_.KeyPath());
    }
    if (plan.backupReminder && host_.RefuseWhenSeveralFrames()) return;
    // The wizard keeps the focus it took (the frame's activation gives a pane the focus otherwise).
    if (plan.startupWizard && app) app->RunStartupWizard(host_.Window());
    startupPlan_ = plan;
    if (plan.signup) {
        host_.SetModal(true);
        RunJoinCommunity(host_.KeyPath(), language, host_.Window(), upload);
        host_.SetModal(false);
    }
}
