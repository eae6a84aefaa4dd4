// The frame records of the open catalogs, the data managers they use, and the broadcasts that
// reach every open frame. On the UI thread, except the two posts, which any thread may call.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "BrowserTrees/CategoryTreeCache.h"
#include "Data/DirEntryRefCountPtr.h"
#include "LumvueAppUI/BrowserViewerTreo.h"

class CBrowser;
class CDBNotificationHandlers;
class CDataManager;
class CDirRefTable;
class CWindowRegistry;
class IBrowser;
class wxFrame;

class CFrameRecords {
public:
    explicit CFrameRecords(CWindowRegistry& windows);
    ~CFrameRecords();
    CFrameRecords(const CFrameRecords&) = delete;
    CFrameRecords& operator=(const CFrameRecords&) = delete;

    // The catalog's notification fan-out; each record's browser frame is registered with it
    // while the record is open.
    void SetNotificationHandlers(CDBNotificationHandlers* handlers) { notifications_ = handlers; }
    // A new record for `browser`, registered in the window registry.
    void Add(CBrowser* browser, CDataManager* dataManager = nullptr);
    // Forgets the record of `browser` (its windows leave the registry; nothing is destroyed) and
    // lets go of its data manager. False when no record holds it.
    bool Remove(CBrowser* browser, CBrowserViewerTreo* removed = nullptr);
    // The record of `browser` shows `viewer` (registered in its place of an earlier one), or
    // none. False when no record holds `browser`.
    bool SetViewerFrame(CBrowser* browser, wxFrame* viewer);
    const std::vector<CBrowserViewerTreo>& All() const { return records_; }
    bool Empty() const { return records_.empty(); }

    // Viewer frames, then browser and online frames.
    std::vector<wxFrame*> GetFrameWindows() const;
    int CountVisibleFrames() const;
    CBrowser* GetBrowserFrameAt(size_t record) const;
    // The browser frame of the record that holds `frame` (any of its frames); null for none.
    CBrowser* GetBrowserFrame(wxFrame* frame) const;
    // The mode-return state of the record that holds `frame` (any of its frames); null for none.
    ModeReturnState* GetModeReturnState(const wxWindow* frame) const;
    CBrowser* GetActiveBrowserFrame() const;

    // Data managers: the application owns them; a record uses one. A data manager that no
    // record uses any more is closed when a frame lets go of it.
    CDataManager* AdoptDataManager(std::unique_ptr<CDataManager> dataManager);
    // True when `dataManager` was closed (no record uses it).
    bool ReleaseDataManager(CDataManager* dataManager);
    size_t DataManagerCount() const { return dataManagers_.size(); }
    bool OwnsDataManager(const CDataManager* dataManager) const;
    // The category tree of each catalog; a data manager's tree leaves with it.
    CCategoryTreeCache& CategoryTrees() { return categoryTrees_; }

    // Broadcasts. "Frames" are the browser and viewer frames; some reach browser frames only.
    void NotifyDirEntriesAdded(const DirEntryRefCountPtr& folder, const CDirRefTable& items, bool select) const;
    void RemoveDirEntriesFromFrames(const CDirRefTable& items) const;  // browser frames
    // Each frame gets its own copy of the table in a message (20148, 20149); a frame that is
    // gone by then never sees it. Returns how many frames it was posted to. Any thread.
    int PostDirEntriesToFrames(const CDirRefTable& items) const;
    int PostChangedDirEntriesToFrames(const CDirRefTable& items) const;
    void NotifyDirEntrySwapped(const DirEntryRefCountPtr& oldItem, const DirEntryRefCountPtr& newItem) const;
    void ResumeBrowsingInFrames() const;       // browser frames
    void OnPrivateFolderClosed() const;        // browser frames
    void ClosePrivateFolderInFrames() const;   // browser frames
    // Every frame's idle work; true when any of them wants another idle turn.
    bool IdleTurn() const;

private:
    template <typename F>
    void ForEachFrame(bool viewers, F&& f) const;  // browser frames, and viewer frames with `viewers`
    int PostToFrames(int message, const CDirRefTable& items) const;

    CWindowRegistry& windows_;
    CDBNotificationHandlers* notifications_ = nullptr;
    // Held by the UI thread while it changes the records and by posting threads while they read
    // them (the UI thread reads them without it). Taken before the registry's lock.
    mutable std::mutex recordsLock_;
    std::vector<CBrowserViewerTreo> records_;
    std::vector<std::unique_ptr<CDataManager>> dataManagers_;
    CCategoryTreeCache categoryTrees_;  // after the managers: the trees go first
};
