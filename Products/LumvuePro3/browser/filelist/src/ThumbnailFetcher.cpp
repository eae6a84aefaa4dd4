/*
 * Prepares thumbnails on a worker thread, first for the requested items and then for their
 * surroundings. Publish swaps in a snapshot of the lists, and Run picks up the current one for
 * each request it gets from the queue, so the lists can change while a fetch is under way. The
 * mode chooses between the flat walk of FetchRequestRange and the grouped one of FetchRequestList;
 * both go item by item through Prepare to the maker. Between items they look for a newer request
 * or a stop, which ends the walk early.
 */
#include "FileList/ThumbnailFetcher.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "Data/DirRefTable.h"
#include "Data/GroupTable.h"
#include "Data/ImageCache.h"
#include "Foundation/ThreadLib.h"

namespace {
constexpr uint32_t kPollMs = 20;
constexpr int32_t kForward = 1;
}  // namespace

// Collects the entries into vectors of its own, so the worker reads these and not the live tables.
// The groups may be null, which leaves the snapshot without any.
std::shared_ptr<const ItemSnapshot> ItemSnapshot::Make(const CDirRefTable& items, CGroupTable* groups) {
    auto snapshot = std::make_shared<ItemSnapshot>();
    const int32_t count = items.GetCount();
    snapshot->items.reserve(size_t(std::max(0, count)));
    for (int32_t i = 0; i < count; ++i) snapshot->items.push_back(items.GetAt(i));
    if (groups) {
        const int32_t groupCount = groups->GetGroupCount();
        snapshot->groups.resize(size_t(std::max(0, groupCount)));
        for (int32_t g = 0; g < groupCount; ++g) {
            const int32_t n = groups->GetItemCount(g, true);
            for (int32_t i = 0; i < n; ++i) snapshot->groups[size_t(g)].push_back(groups->GetItem(g, i));
        }
    }
    return snapshot;
}

// Answers 0 for an unknown group, which lets FindGroupItem reject a bad group and a bad index with
// one test.
int32_t ItemSnapshot::GetGroupItemCount(int32_t group) const {
    return group >= 0 && group < GetGroupCount() ? int32_t(groups[size_t(group)].size()) : 0;
}

// The pointer leads into the snapshot's own vector and holds only as long as the snapshot lives.
const DirEntryRefCountPtr* ItemSnapshot::FindItem(int32_t index) const {
    return index >= 0 && index < GetCount() ? &items[size_t(index)] : nullptr;
}

const DirEntryRefCountPtr* ItemSnapshot::FindGroupItem(int32_t group, int32_t index) const {
    if (index < 0 || index >= GetGroupItemCount(group)) return nullptr;
    return &groups[size_t(group)][size_t(index)];
}

// Hands out a handle of its own, empty when the index is out of range.
DirEntryRefCountPtr ItemSnapshot::GetItem(int32_t index) const {
    const DirEntryRefCountPtr* item = FindItem(index);
    return item ? *item : DirEntryRefCountPtr();
}

DirEntryRefCountPtr ItemSnapshot::GetGroupItem(int32_t group, int32_t index) const {
    const DirEntryRefCountPtr* item = FindGroupItem(group, index);
    return item ? *item : DirEntryRefCountPtr();
}

int32_t CImageCacheThumbnailMaker::PrepareThumbnail(const DirEntryRefCountPtr& item, int32_t width, int32_t height,
                                                    const SIZE* displaySize, BOOL useEmbedded, int32_t mode,
                                                    const std::atomic<bool>* cancel) {
    if (!m_cache) return 0;
    // Without a display size the minimum is 0 by 0.
    const int32_t minWidth = displaySize ? displaySize->cx : 0;
    const int32_t minHeight = displaySize ? displaySize->cy : 0;
    return m_cache->PrepareImage(item, width, height, minWidth, minHeight, useEmbedded != 0, true, mode != 0, cancel);
}

ThumbnailFetcher::ThumbnailFetcher(IThumbnailMaker* maker, Hooks hooks) : m_maker(maker), m_hooks(std::move(hooks)) {
    // An empty snapshot from the start means Current has something to return before the first
    // Publish.
    m_snapshot = std::make_shared<const ItemSnapshot>();
    // Created suspended so that the thread id is stored before the thread runs. A thread that
    // ended at once would otherwise set m_thread to 0 first, the id would overwrite it, and Stop
    // would wait for a thread already gone.
    const uint32_t tid = ThreadLib::CreateSuspendedThread(&ThreadProc, this, 0);
    if (!tid) return;
    m_tid = tid;
    m_thread.store(tid);
    ThreadLib::SetThreadName(tid, L"ThumbFetcherThreadFunc");
    ThreadLib::StartThread(tid);
}

ThumbnailFetcher::~ThumbnailFetcher() {
    Stop(2000);
    // m_tid keeps the id after ThreadProc has cleared m_thread, so the end of the thread itself
    // can still be awaited.
    if (m_tid) {
        // The limit above only bounds the polite wait; members may go only once the thread has.
        while (!ThreadLib::WaitForThread(m_tid, 100) && ThreadLib::GetThreadState(m_tid) != ThreadLib::Ended) {
        }
    }
}

void ThumbnailFetcher::Publish(std::shared_ptr<const ItemSnapshot> snapshot) {
    // Null becomes an empty snapshot, because Run dereferences the current one without a check.
    if (!snapshot) snapshot = std::make_shared<const ItemSnapshot>();
    std::lock_guard guard(m_snapshotLock);
    m_snapshot = std::move(snapshot);
}

std::shared_ptr<const ItemSnapshot> ThumbnailFetcher::Current() {
    // The pointer is copied under the lock; the copy keeps the snapshot alive after Publish has
    // replaced it.
    std::lock_guard guard(m_snapshotLock);
    return m_snapshot;
}

// Asks the worker to end and waits for a limited time. False means it is still running, so the
// object must not go yet. The queue's stop wakes a sleeping worker, while the cancel flag reaches
// a preparation already in progress through the maker.
bool ThumbnailFetcher::Stop(uint32_t timeoutMs, int* polls) {
    m_queue.Stop();
    m_cancel.store(true);
    if (polls) *polls = 0;
    const uint32_t tid = m_thread.load();
    if (!tid) return true;
    ThreadLib::SetPriority(tid, 3);
    // Polls in whole steps: 2000 ms makes at most 100 of them, and a limit below 20 ms checks the
    // state without sleeping.
    for (uint32_t step = 0; step < timeoutMs / kPollMs && m_thread.load() != 0; ++step) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
        if (polls) ++*polls;
    }
    return m_thread.load() == 0;
}

uint32_t ThumbnailFetcher::ThreadProc(void* data) {
    auto* self = static_cast<ThumbnailFetcher*>(data);
    self->Run();
    // The thread's last use of the object; Stop takes the 0 as the sign that Run has returned.
    self->m_thread.store(0);
    return 1;
}

void ThumbnailFetcher::Run() {
    ThumbRequest request;
    int32_t direction = 0;
    while (m_queue.Wait(request, direction)) {
        if (m_hooks.turn) m_hooks.turn();
        // Held for the whole request, so indexes and items stay consistent even if a new list is
        // published meanwhile.
        const std::shared_ptr<const ItemSnapshot> items = Current();
        if (m_mode.load()) {
            const SIZE size = m_hooks.thumbSize ? m_hooks.thumbSize(true) : SIZE{80, 80};
            FetchRequestRange(*items, request, direction, size);
        } else {
            const SIZE size = m_hooks.thumbSize ? m_hooks.thumbSize(false) : SIZE{100, 75};
            FetchRequestList(*items, request, direction, size);
        }
    }
}

// With no items both ends become 0, which is still not a valid index, so callers must rule out an
// empty list themselves.
void ThumbnailFetcher::ClampRange(int32_t* from, int32_t* to, int32_t count) {
    const int32_t last = std::max(0, count - 1);
    *from = std::clamp(*from, 0, last);
    *to = std::clamp(*to, 0, last);
}

// False means there was no item to prepare, and it ends the walk. What the maker answers does not
// matter for this: after a failure the walk goes on to the next item.
bool ThumbnailFetcher::Prepare(const DirEntryRefCountPtr* slot, const SIZE& size) {
    if (!slot || !*slot) return false;
    const DirEntryRefCountPtr& item = *slot;
    const BOOL useEmbedded = m_hooks.useEmbedded ? m_hooks.useEmbedded() : 1;
    const SIZE display = m_hooks.thumbSize ? m_hooks.thumbSize(false) : size;
    const int32_t answer =
        m_maker ? m_maker->PrepareThumbnail(item, size.cx, size.cy, &display, useEmbedded, m_mode.load(), &m_cancel)
                : 0;
    // Only the answer 2 is announced, and the hook runs on the worker thread.
    if (answer == 2 && m_hooks.made) m_hooks.made(item->GetUniqueID());
    return true;
}

// Returns 1 when the range is done, 2 when a newer request waits, and 0 on a stop or a missing
// item. Callers go on to the next range only after a 1.
int32_t ThumbnailFetcher::FetchRange(const ItemSnapshot& items, int32_t from, int32_t to, int32_t direction,
                                     const SIZE& size) {
    if (m_queue.IsStopped()) return 0;
    const int32_t step = direction == kForward ? 1 : -1;
    for (int32_t i = from;; i += step) {
        // The first item is prepared before the end and the queue are looked at, so the caller
        // must pass ends that fit the direction, and each walk gets at least one item done even
        // under a flood of requests.
        if (!Prepare(items.FindItem(i), size)) return 0;
        const int32_t next = i + step;
        // Tested before the pending check, so a range whose last item is done counts as finished.
        if (step > 0 ? next > to : next < to) return 1;
        if (m_queue.IsPending()) return 2;
        if (m_queue.IsStopped()) return 0;
    }
}

void ThumbnailFetcher::FetchRequestRange(const ItemSnapshot& items, ThumbRequest request, int32_t direction,
                                         const SIZE& size) {
    const int32_t count = items.GetCount();
    if (count <= 0) return;
    // With 4 rows of 6 items k is 8: the first walk below spans (4 + 8) * 6 = 72 items, the second
    // 8 * 6 = 48. With 2 rows the floor of 5 applies.
    const int32_t k = std::max(5, 2 * request.rows);
    int32_t from = request.first, to = request.last;
    ClampRange(&from, &to, count);
    if (from > to) return;
    // The visible page comes first; its surroundings follow only if nothing interrupted it.
    int32_t result = FetchRange(items, from, to, 1, size);
    if (result != 1) return;

    // Walks one side of the page: up from last + 1, or down from first - 1, over `span` items.
    auto walk = [&](bool down, int32_t span) {
        int32_t a = down ? request.first - 1 : request.last + 1;
        int32_t b = down ? request.first - span : request.last + span;
        // Past either end of the list both bounds fall on the same outermost item. It is prepared
        // once more, and the walk can still end with 1 and give the other side its turn.
        ClampRange(&a, &b, count);
        if (down ? a < b : a > b) return 0;
        return FetchRange(items, a, b, down ? 2 : 1, size);
    };
    // The near side first (a page beyond, at least 5 rows), then the far side.
    const bool backwards = direction == 2;
    result = walk(backwards, (request.rows + k) * request.perRow);
    if (result != 1) return;
    walk(!backwards, k * request.perRow);
}

void ThumbnailFetcher::FetchRequestList(const ItemSnapshot& items, const ThumbRequest& request, int32_t direction,
                                        const SIZE& size) {
    if (items.GetCount() <= 0 || request.ranges.empty()) return;
    // All requested parts are done before anything around them, and the first interruption drops
    // the rest.
    for (const IntTriple_tag& part : request.ranges) {
        const int32_t result = FetchGroupedRange(items, part.group, part.first, part.last, 0, kForward, size);
        if (result != 1) return;
    }
    const IntTriple_tag& first = request.ranges.front();
    const IntTriple_tag& last = request.ranges.back();
    const int32_t c = request.listValue;
    auto after = [&] { return FetchGroupedRange(items, last.group, last.last + 1, c, 1, kForward, size); };
    auto before = [&] { return FetchGroupedRange(items, first.group, first.first - 1, c, 1, 2, size); };
    if (direction == 2) {
        if (after() == 1) before();
    } else {
        if (before() == 1) after();
    }
}

// Without isCount, endOrCount is the last index to prepare within the group. With it, the value
// limits the number of steps, and the walk may cross into neighbouring groups. The results mean
// the same as those of FetchRange.
int32_t ThumbnailFetcher::FetchGroupedRange(const ItemSnapshot& items, int32_t group, int32_t index,
                                            int32_t endOrCount, BOOL isCount, int32_t direction, const SIZE& size) {
    if (m_queue.IsStopped()) return 0;
    const bool forward = direction == kForward;
    int32_t remaining = endOrCount;
    for (;;) {
        // Moves on at a group's edge: with 5 items in group 0, index 5 becomes group 1, index 0,
        // and going back, index -1 of group 1 becomes group 0, index 4.
        if (isCount && forward && index >= items.GetGroupItemCount(group) && group < items.GetGroupCount() - 1) {
            ++group;
            index = 0;
        } else if (isCount && !forward && index < 0 && group >= 1) {
            --group;
            index = items.GetGroupItemCount(group) - 1;
        }
        // Reported like the range walk's: a worker never calls into the list window.
        if (!Prepare(items.FindGroupItem(group, index), size)) return 0;
        if (isCount) {
            if (--remaining < 0) return 1;
        } else if (forward ? index >= endOrCount : index <= endOrCount) {
            return 1;
        }
        index += forward ? 1 : -1;
        // A newer request is noticed between two items, so the delay is at most one preparation.
        if (m_queue.IsPending()) return 2;
        if (m_queue.IsStopped()) return 0;
    }
}
