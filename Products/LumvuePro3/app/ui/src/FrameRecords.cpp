/*
 * Keeps one record for each open browser frame, with its viewer, window ids, browse managers and
 * image cache, and owns the data managers that the records point to. A manager comes in through
 * AdoptDataManager, is tied to a frame by Add, and is closed when Remove takes the last record
 * that uses it. News reaches the frames in two ways: ForEachFrame calls them directly, while
 * PostToFrames queues events by window id. recordsLock_ covers changes to the list and the walk in
 * PostToFrames.
 */
#include "LumvueAppUI/FrameRecords.h"

#include "LumvueAppUI/DBNotificationHandlers.h"

#include <algorithm>

#include <wx/app.h>

#include "BrowserUI/Browser.h"
#include "Data/ArchiveFolder.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/DataManager.h"
#include "Data/DirRefTable.h"
#include "Data/ImageCache.h"
#include "FoundationUI/UiThread.h"
#include "LumvueAppUI/WindowRegistry.h"

CFrameRecords::CFrameRecords(CWindowRegistry& windows)
    : windows_(windows), categoryTrees_([](std::function<void()> task) {
          // The toolkit queues it for its own thread; without an application nothing runs.
          if (wxTheApp) wxTheApp->CallAfter(std::move(task));
      }) {}

CFrameRecords::~CFrameRecords() {
    for (const auto& record : records_) {
        windows_.Unregister(record.m_browserWindowId);
        windows_.Unregister(record.m_viewerWindowId);
    }
    // The managers are members and are destroyed after this body, so each pointer still names a
    // live object here.
    for (const auto& owned : dataManagers_) CArchiveFolder::Passwords().RemoveEntriesOf(owned.get());
}

void CFrameRecords::Add(CBrowser* browser, CDataManager* dataManager) {
    CBrowserViewerTreo record;
    record.m_pBrowser = browser;
    record.m_pDataManager = dataManager;
    record.m_browserWindowId = windows_.Register(browser);
    if (notifications_) notifications_->Register(record.m_browserWindowId);
    if (dataManager) {
        // Every slot gets a manager of its own. The frame is handed plain pointers to the first
        // one and to the cache, while the record holds the shares, so Remove must detach the frame
        // before it resets them.
        for (auto& manager : record.m_browseManagers) manager = std::make_shared<CBrowseAndScanManager>(dataManager);
        record.m_imageCache = std::make_shared<CImageCache>(dataManager);
        browser->AttachData(dataManager, record.m_browseManagers[0].get(), record.m_browserWindowId,
                            record.m_imageCache.get());
    }
    std::lock_guard lock(recordsLock_);
    records_.push_back(record);
}

bool CFrameRecords::Remove(CBrowser* browser, CBrowserViewerTreo* removed) {
    CBrowserViewerTreo record;
    {
        std::lock_guard lock(recordsLock_);
        const auto it = std::find_if(records_.begin(), records_.end(),
                                     [browser](const CBrowserViewerTreo& r) { return r.m_pBrowser == browser; });
        if (it == records_.end()) return false;
        record = *it;
        // Erased before the clean-up: ReleaseDataManager below would otherwise still find this
        // record using the manager and refuse to close it. The local copy keeps the browse
        // managers and cache alive until they are reset in order.
        records_.erase(it);
    }
    if (notifications_) {
        notifications_->Unregister(record.m_browserWindowId);
        notifications_->Unregister(record.m_viewerWindowId);
    }
    windows_.Unregister(record.m_browserWindowId);
    windows_.Unregister(record.m_viewerWindowId);
    // The frame lets go of its managers, whose threads end before the data manager may close.
    browser->AttachData(nullptr, nullptr, 0, nullptr);
    for (auto& manager : record.m_browseManagers) manager.reset();
    record.m_imageCache.reset();  // after the scans that fill it
    // Their panes queue to themselves (the properties pane's keyword reload, asked for by a
    // worker's notice): a frame destroyed later would still run those on the closed catalog.
    DropQueuedEventsOfTree(*browser);
    if (record.m_pViewer) DropQueuedEventsOfTree(*record.m_pViewer);
    if (record.m_pDataManager) ReleaseDataManager(record.m_pDataManager);
    // The caller gets the frame pointers, since no frame is destroyed here, but the managers and
    // cache are already reset. m_pDataManager may name a manager that was just closed, so it must
    // not be followed.
    if (removed) *removed = record;
    return true;
}

bool CFrameRecords::SetViewerFrame(CBrowser* browser, wxFrame* viewer) {
    std::lock_guard lock(recordsLock_);
    const auto it = std::find_if(records_.begin(), records_.end(),
                                 [browser](const CBrowserViewerTreo& r) { return r.m_pBrowser == browser; });
    if (it == records_.end()) return false;
    // The viewer hears the catalog's asset notices (20147) while it is the record's.
    if (notifications_) notifications_->Unregister(it->m_viewerWindowId);
    windows_.Unregister(it->m_viewerWindowId);
    it->m_pViewer = viewer;
    // A null viewer leaves the id at 0, which PostToFrames skips. The earlier viewer frame is only
    // forgotten, not destroyed.
    it->m_viewerWindowId = viewer ? windows_.Register(viewer) : 0;
    if (notifications_ && it->m_viewerWindowId) notifications_->Register(it->m_viewerWindowId);
    return true;
}

// Viewers come first, then each record's browser and online frame. Two records with all three
// frames give viewer 1, viewer 2, browser 1, online 1, browser 2, online 2.
std::vector<wxFrame*> CFrameRecords::GetFrameWindows() const {
    std::vector<wxFrame*> frames;
    for (const auto& record : records_)
        if (record.m_pViewer) frames.push_back(record.m_pViewer);
    for (const auto& record : records_)
        for (wxFrame* frame : {static_cast<wxFrame*>(record.m_pBrowser), record.m_pOnline})
            if (frame) frames.push_back(frame);
    return frames;
}

// The online frame is not counted. A record whose browser is hidden behind a shown viewer counts
// as one.
int CFrameRecords::CountVisibleFrames() const {
    int visible = 0;
    for (const auto& record : records_)
        for (wxFrame* frame : {static_cast<wxFrame*>(record.m_pBrowser), record.m_pViewer})
            if (frame && frame->IsShown()) ++visible;
    return visible;
}

CBrowser* CFrameRecords::GetBrowserFrameAt(size_t record) const {
    return record < records_.size() ? records_[record].m_pBrowser : nullptr;
}

CBrowser* CFrameRecords::GetBrowserFrame(wxFrame* frame) const {
    // Without the null test, a null frame would match the first record that has no viewer or
    // online frame.
    for (const auto& record : records_)
        if (frame && (frame == record.m_pBrowser || frame == record.m_pViewer || frame == record.m_pOnline))
            return record.m_pBrowser;
    return nullptr;
}

ModeReturnState* CFrameRecords::GetModeReturnState(const wxWindow* frame) const {
    for (const auto& record : records_)
        if (frame && (frame == record.m_pBrowser || frame == record.m_pViewer || frame == record.m_pOnline))
            return record.m_modeReturn.get();
    return nullptr;
}

CBrowser* CFrameRecords::GetActiveBrowserFrame() const {
    for (const auto& record : records_)
        if (record.m_pBrowser && record.m_pBrowser->IsActive()) return record.m_pBrowser;
    // With no browser active, for instance while a viewer is in front, the oldest remaining record
    // answers, so a result does not prove that the browser has the focus.
    return records_.empty() ? nullptr : records_.front().m_pBrowser;
}

CDataManager* CFrameRecords::AdoptDataManager(std::unique_ptr<CDataManager> dataManager) {
    if (!dataManager) return nullptr;
    dataManagers_.push_back(std::move(dataManager));
    // The pointer stays valid as the vector grows, because only the owning pointers move, not the
    // managers.
    return dataManagers_.back().get();
}

// Only addresses are compared, so it may be asked about a manager that is already closed, as
// CloseFrameRecord does after Remove.
bool CFrameRecords::OwnsDataManager(const CDataManager* dataManager) const {
    return std::any_of(dataManagers_.begin(), dataManagers_.end(),
                       [dataManager](const auto& owned) { return owned.get() == dataManager; });
}

bool CFrameRecords::ReleaseDataManager(CDataManager* dataManager) {
    if (!dataManager) return false;
    // Frames may share a manager: with two records on it, removing the first leaves it open and
    // removing the second closes it.
    if (std::any_of(records_.begin(), records_.end(),
                    [dataManager](const CBrowserViewerTreo& r) { return r.m_pDataManager == dataManager; }))
        return false;
    const auto it = std::find_if(dataManagers_.begin(), dataManagers_.end(),
                                 [dataManager](const auto& owned) { return owned.get() == dataManager; });
    if (it == dataManagers_.end()) return false;  // not ours, or closed already
    // Its archives' passwords go with it.
    CArchiveFolder::Passwords().RemoveEntriesOf(dataManager);
    // Both removals use the manager's address as the key and must come before the erase, which
    // destroys it.
    categoryTrees_.Remove(dataManager);
    dataManagers_.erase(it);
    return true;
}

template <typename F>
void CFrameRecords::ForEachFrame(bool viewers, F&& f) const {
    // A copy: a frame's reaction may close a record (its windows go at the next idle).
    const auto records = records_;
    for (const auto& record : records) {
        if (record.m_pBrowser) f(*static_cast<IBrowser*>(record.m_pBrowser));
        // The cast gives null for a missing viewer as well as for a frame that is no IBrowser.
        if (auto* viewer = dynamic_cast<IBrowser*>(record.m_pViewer); viewer && viewers) f(*viewer);
    }
}

void CFrameRecords::NotifyDirEntriesAdded(const DirEntryRefCountPtr& folder, const CDirRefTable& items,
                                          bool select) const {
    ForEachFrame(true, [&](IBrowser& frame) { frame.OnDirEntriesAdded(folder, items, select); });
}

void CFrameRecords::RemoveDirEntriesFromFrames(const CDirRefTable& items) const {
    ForEachFrame(false, [&](IBrowser& frame) { frame.RemoveDirEntries(items); });
}

// Returns how many windows the event was posted to, not how many records there are: one record
// with a viewer can give 2.
int CFrameRecords::PostToFrames(int message, const CDirRefTable& items) const {
    int posted = 0;
    std::lock_guard lock(recordsLock_);
    for (const auto& record : records_)
        for (uint32_t id : {record.m_browserWindowId, record.m_viewerWindowId}) {
            if (!id) continue;
            auto* event = new wxThreadEvent(wxEVT_THREAD, message);
            // Each event carries its own copy of the table, as the handler runs later, when the
            // caller's items may be gone.
            event->SetPayload(DirEntryTablePayload(std::make_shared<const CDirRefTable>(items)));
            if (windows_.Post(id, event)) ++posted;
        }
    return posted;
}

int CFrameRecords::PostDirEntriesToFrames(const CDirRefTable& items) const {
    return PostToFrames(kDirEntriesChangedMessage, items);
}

int CFrameRecords::PostChangedDirEntriesToFrames(const CDirRefTable& items) const {
    return PostToFrames(kChangedDirEntriesMessage, items);
}

void CFrameRecords::NotifyDirEntrySwapped(const DirEntryRefCountPtr& oldItem,
                                          const DirEntryRefCountPtr& newItem) const {
    ForEachFrame(true, [&](IBrowser& frame) { frame.OnDirEntrySwapped(oldItem, newItem); });
}

void CFrameRecords::ResumeBrowsingInFrames() const {
    ForEachFrame(false, [](IBrowser& frame) { frame.ResumeBrowsing(); });
}

void CFrameRecords::OnPrivateFolderClosed() const {
    ForEachFrame(false, [](IBrowser& frame) { frame.OnPrivateFolderClosed(); });
}

void CFrameRecords::ClosePrivateFolderInFrames() const { OnPrivateFolderClosed(); }

bool CFrameRecords::IdleTurn() const {
    bool more = false;
    // The call stands first in the test so that every frame gets its turn; the other way round,
    // frames after the first one wanting more would be skipped.
    ForEachFrame(true, [&](IBrowser& frame) { more = frame.OnIdleTurn() || more; });
    return more;
}
