#include <vector>

#include "Data/BrowseAndScanManager.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/ImageCache.h"
#include "Data/ScanSteps.h"
#include "Data/Thumbnails.h"

namespace {

// Items up to this far past the start of the visible range count as visible: the cache keeps
// their pictures.
constexpr int32_t kVisibleWindow = CImageCache::kReadAhead;

// The item a step works on: a shortcut's target where it has one.
DirEntryRefCountPtr Target(const DirEntryRefCountPtr& item) {
    if (!item->IsShortcut()) return item;
    DirEntryRefCountPtr target = item->ResolveShortcut();
    return target ? target : item;
}

// The view asks for icons as soon as an item shows; working them out here keeps the
// view from waiting. Only the icon descriptions are made, never window objects.
void PrepareIcons(const DirEntryRefCountPtr& item) {
    (void)item->GetIcon(true);
    (void)item->GetIcon(false);
}

int32_t CountFlags(const std::vector<uint8_t>& flags) {
    int32_t counted = 0;
    for (const uint8_t flag : flags) counted += flag;
    return counted;
}

bool WantsRefinement(CScanThreadParam& param, int32_t counted) { return counted > 0 && RefinesThumbnails(param); }

// The second pass over the items whose first thumbnail asked for it, in list order
// from `start`.
void RefinementPass(CScanThreadParam& param, const BrowseScanRoutines& routines,
                    const std::vector<uint8_t>& flags, int32_t counted, int32_t start) {
    CBrowseScanTask& task = *param.task;
    task.PostCount(counted);
    const auto count = static_cast<int32_t>(flags.size());
    ScanSteps steps;
    int32_t done = 0;
    for (int32_t step = 0; step < count && !task.IsCancelled(); ++step) {
        const int32_t i = (start + step) % count;
        if (!flags[size_t(i)]) continue;
        const DirEntryRefCountPtr item = task.GetItemAt(i);
        const bool visible = i < start + kVisibleWindow;
        steps.Run([&param, &routines, item, visible] { routines.highQualityThumbnail(param, Target(item), visible); },
                  [&task, &done, counted, item] { task.ItemDoneAt(item, done++, counted); });
    }
    steps.Drain();
}

// Runs an item's first thumbnail among the scan's steps; its flag and its report follow in the
// scan's order. A shortcut runs alone: its target may be another item of the same scan.
void RunFirstThumbnail(ScanSteps& steps, CScanThreadParam& param, const BrowseScanRoutines& routines,
                       const DirEntryRefCountPtr& item, const DirEntryRefCountPtr& target, bool visible,
                       uint8_t& flag) {
    auto result = std::make_shared<int32_t>(0);
    if (item->IsShortcut()) steps.Drain();
    steps.Run([&param, &routines, target, visible, result] { *result = routines.firstThumbnail(param, target, visible); },
              [&param, item, result, &flag] {
                  flag = *result ? 1 : 0;
                  param.task->ItemDone(item, true);
              });
    if (item->IsShortcut()) steps.Drain();
}

}  // namespace

int32_t ItemScan(CScanThreadParam& param) {
    CBrowseScanTask& task = *param.task;
    const int32_t count = task.GetItemCount();
    if (count == 0) return 1;
    const BrowseScanRoutines routines = CBrowseAndScanManager::GetRoutines();
    std::vector<uint8_t> flags(size_t(count), 0);
    CUniqueIDSet seen;
    {
        ScanSteps steps;
        for (int32_t i = 0; i < count && !task.IsCancelled(); ++i) {
            const DirEntryRefCountPtr item = task.GetItemAt(i);
            if (!item) continue;
            const int32_t id = item->GetUniqueID();
            if (seen.Contains(&id)) continue;
            seen.Insert(&id);
            RunFirstThumbnail(steps, param, routines, item, Target(item), true, flags[size_t(i)]);
        }
    }
    const int32_t counted = CountFlags(flags);
    if (WantsRefinement(param, counted)) RefinementPass(param, routines, flags, counted, 0);
    return 1;
}

int32_t OrderedScan(CScanThreadParam& param, int32_t /*kind*/) {
    CBrowseScanTask& task = *param.task;
    const int32_t count = task.GetItemCount();
    if (task.GetTotal() == 0 || count == 0) return 1;
    const BrowseScanRoutines routines = CBrowseAndScanManager::GetRoutines();

    // Folders are listed first; the scan starts at the first file and does them last.
    int32_t firstFile = 0;
    int32_t files = 0;
    for (int32_t i = 0; i < count; ++i) {
        const DirEntryRefCountPtr item = task.GetItemAt(i);
        if (item && !item->IsFolder()) {
            if (files++ == 0) firstFile = i;
        }
    }
    CVisibleRangeArray ranges{{firstFile, count - 1}};
    int32_t rangeIndex = 0;
    int32_t position = firstFile;
    int32_t visibleStart = firstFile;

    std::vector<uint8_t> flags(size_t(count), 0);
    CUniqueIDSet seen;
    int32_t handled = 0;
    int32_t filesLeft = files;
    ScanSteps steps;
    while (handled < task.GetTotal() && !task.IsCancelled()) {
        const DirEntryRefCountPtr item = task.GetItemAt(position);
        const int32_t id = item ? item->GetUniqueID() : 0;
        if (item && !seen.Contains(&id)) {
            seen.Insert(&id);
            const DirEntryRefCountPtr target = Target(item);
            PrepareIcons(target);
            const bool visible = position < visibleStart + kVisibleWindow;
            RunFirstThumbnail(steps, param, routines, item, target, visible, flags[size_t(position)]);
            ++handled;
            if (!item->IsFolder()) --filesLeft;
        }

        // Move on: to a newly scrolled-to range, else the next position of the ranges.
        CVisibleRangeArray scrolled;
        if (param.visibleRange && param.visibleRange(param.context, scrolled) && !scrolled.empty()) {
            ranges = scrolled;
            rangeIndex = 0;
            position = visibleStart = ranges.front().first;
            if (position >= count || position < 0) break;
        } else {
            StepVisibleRange(ranges, position, rangeIndex);
            position = ((position % count) + count) % count;
        }
        // Passing over folders (and what was done) while files remain keeps folders last.
        for (int32_t skips = 0; filesLeft >= 2 && skips < count; ++skips) {
            const DirEntryRefCountPtr next = task.GetItemAt(position);
            const int32_t nextID = next ? next->GetUniqueID() : 0;
            if (next && !next->IsFolder() && !seen.Contains(&nextID)) break;
            position = (position + 1) % count;
        }
    }
    steps.Drain();
    const int32_t counted = CountFlags(flags);
    if (WantsRefinement(param, counted)) RefinementPass(param, routines, flags, counted, visibleStart);
    return 1;
}
