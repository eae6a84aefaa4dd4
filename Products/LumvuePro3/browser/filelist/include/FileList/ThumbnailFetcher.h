// The worker of a file list that keeps the thumbnails of the rows about to be shown in the
// frame's image cache: it takes the newest request of its queue, walks the visible rows and a
// page or more around them, and reports each thumbnail it made by the item's unique ID.
//
// The user-interface thread refills its item table while the worker walks, so the worker never
// reads that table: the list publishes an immutable snapshot of its items and groups whenever
// it changes them, and the worker pins the snapshot that is current when it takes a request.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "Data/DirEntryRefCountPtr.h"
#include "FileList/ThumbRequest.h"
#include "Win/WinTypes.h"

class CDirRefTable;
class CGroupTable;
class CImageCache;

// The items of a list in display order and the same items in their groups, as one moment saw them.
struct ItemSnapshot {
    std::vector<DirEntryRefCountPtr> items;
    std::vector<std::vector<DirEntryRefCountPtr>> groups;

    static std::shared_ptr<const ItemSnapshot> Make(const CDirRefTable& items, CGroupTable* groups);
    int32_t GetCount() const { return int32_t(items.size()); }
    int32_t GetGroupCount() const { return int32_t(groups.size()); }
    int32_t GetGroupItemCount(int32_t group) const;
    // Empty outside the table.
    DirEntryRefCountPtr GetItem(int32_t index) const;
    DirEntryRefCountPtr GetGroupItem(int32_t group, int32_t index) const;
    // The same without a copy of the handle (each drop of a handle takes the handles' lock);
    // null outside the table. The snapshot keeps the item.
    const DirEntryRefCountPtr* FindItem(int32_t index) const;
    const DirEntryRefCountPtr* FindGroupItem(int32_t group, int32_t index) const;
};

// The image cache as the fetcher asks it: 0 failed, 1 already present, 2 made now. A decode
// under way gives up at its next progress step once `cancel` is set.
class IThumbnailMaker {
public:
    virtual ~IThumbnailMaker() = default;
    virtual int32_t PrepareThumbnail(const DirEntryRefCountPtr& item, int32_t width, int32_t height,
                                     const SIZE* displaySize, BOOL useEmbedded, int32_t mode,
                                     const std::atomic<bool>* cancel) = 0;
};

// The frame's image cache behind that question. Mode 1 (fixed-size range requests) fits a
// smaller cached picture again; embedded thumbnails allow the fast decode.
class CImageCacheThumbnailMaker : public IThumbnailMaker {
public:
    explicit CImageCacheThumbnailMaker(CImageCache* cache) : m_cache(cache) {}
    int32_t PrepareThumbnail(const DirEntryRefCountPtr& item, int32_t width, int32_t height, const SIZE* displaySize,
                             BOOL useEmbedded, int32_t mode, const std::atomic<bool>* cancel) override;

private:
    CImageCache* m_cache;
};

class ThumbnailFetcher {
public:
    struct Hooks {
        // The cell size of the thumbnail options, with or without the fixed-size flag.
        std::function<SIZE(bool fixed)> thumbSize;
        std::function<BOOL()> useEmbedded;
        // A thumbnail was made for the item of this unique ID. Runs on the fetcher's thread.
        std::function<void(int32_t id)> made;
        // The worker took a request and is about to walk it (the list hands over the ranges it
        // shows). Runs on the fetcher's thread.
        std::function<void()> turn;
    };

    // Starts the thread "ThumbFetcherThreadFunc" through the thread layer; without a thread
    // layer nothing is fetched.
    ThumbnailFetcher(IThumbnailMaker* maker, Hooks hooks);
    // Stops with the 2000 ms limit and then always waits for the thread to end, so nothing of
    // the fetcher is freed under it.
    ~ThumbnailFetcher();
    ThumbnailFetcher(const ThumbnailFetcher&) = delete;
    ThumbnailFetcher& operator=(const ThumbnailFetcher&) = delete;

    ThumbRequestQueue& Queue() { return m_queue; }
    void Publish(std::shared_ptr<const ItemSnapshot> snapshot);
    std::shared_ptr<const ItemSnapshot> Current();
    // 1 range requests at the fixed size; 0 list requests over the groups.
    void SetMode(int32_t mode) { m_mode.store(mode); }
    int32_t GetMode() const { return m_mode.load(); }

    // Stops the queue, cancels a running decode and raises the thread's priority, then polls
    // every 20 ms for at most timeout / 20 steps; true when the thread has ended.
    bool Stop(uint32_t timeoutMs, int* polls = nullptr);
    bool IsRunning() const { return m_thread.load() != 0; }

    static void ClampRange(int32_t* from, int32_t* to, int32_t count);
    // 1 done, 2 a newer request is pending, 0 stopped or an index outside the snapshot.
    int32_t FetchRange(const ItemSnapshot& items, int32_t from, int32_t to, int32_t direction, const SIZE& size);
    void FetchRequestRange(const ItemSnapshot& items, ThumbRequest request, int32_t direction, const SIZE& size);
    void FetchRequestList(const ItemSnapshot& items, const ThumbRequest& request, int32_t direction,
                          const SIZE& size);
    int32_t FetchGroupedRange(const ItemSnapshot& items, int32_t group, int32_t index, int32_t endOrCount,
                              BOOL isCount, int32_t direction, const SIZE& size);

private:
    static uint32_t ThreadProc(void* data);
    void Run();
    // Prepares one item and reports it when made; false for an empty slot.
    bool Prepare(const DirEntryRefCountPtr* item, const SIZE& size);

    IThumbnailMaker* m_maker;
    Hooks m_hooks;
    ThumbRequestQueue m_queue;
    std::atomic<int32_t> m_mode{1};
    std::atomic<bool> m_cancel{false};
    std::mutex m_snapshotLock;
    std::shared_ptr<const ItemSnapshot> m_snapshot;
    std::atomic<uint32_t> m_thread{0};  // the thread clears it as its last action
    uint32_t m_tid = 0;                 // kept for the final wait
};
