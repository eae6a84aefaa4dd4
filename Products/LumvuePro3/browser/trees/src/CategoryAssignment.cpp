/*
 * Carries out one job over a list of files and folders: switching a category on or off, setting a
 * rating or setting a tag. Run picks the loop by the job's operation. Category work goes through
 * Batcher, which gathers files for one catalog call, while ratings and tags are written asset by
 * asset. The loops share the job's progress record, looking at its quit flag and posting steps as
 * they go. They use listed items without a null check, so the list has to be sifted first, as
 * JobItems does.
 */
#include "BrowserTrees/CategoryAssignment.h"

#include "Data/Asset.h"
#include "Data/DirEntry.h"

namespace CategoryAssignment {

namespace {

// The roots the file list may show (home aside) and online items stand for no catalogued file.
bool IsVirtualItem(const DirEntryRefCountPtr& item) {
    const int32_t kind = item->GetItemKind();
    return (kind != CDirEntry::kItemOrdinary && kind != CDirEntry::kItemDesktop) || item->IsOnlineItem();
}

// Hands files to the catalog in batches; each file is looked at after the quit flag, and what
// was taken before a quit still goes to the catalog.
class Batcher {
public:
    Batcher(CategoryAssignmentJob& job, CCategoryTree::CCategoryTreeNode* node, bool remove)
        : m_job(job), m_node(node), m_remove(remove) {}
    // Hands over the last, partly filled batch, so the job and the node must outlive the batcher.
    ~Batcher() { Flush(); }
    // False once the job is to stop.
    bool Add(const DirEntryRefCountPtr& item) {
        if (m_job.progress.QuitRequested()) return false;
        m_pending.Add(item);
        m_job.progress.Post(kProgressStepMessage);
        // With a batch size of 50, 120 files go out as 50, 50 and 20, the last from the
        // destructor. A size of 1 or less sends each file alone.
        if (m_pending.GetCount() >= m_job.batchSize) Flush();
        return true;
    }
    void Flush() {
        if (m_pending.GetCount() == 0 || !m_job.tree || !m_node) return;
        if (m_remove) m_job.tree->RemoveFilesFromCategory(m_node, m_pending);
        else m_job.tree->AssignFiles(m_node, m_pending);
        // Emptied after the call, or the next flush would hand the same files over again.
        m_pending.RemoveAll();
    }

private:
    CategoryAssignmentJob& m_job;
    CCategoryTree::CCategoryTreeNode* m_node;
    bool m_remove;
    CDirRefTable m_pending;
};

// The files of a folder (not its sub-folders); false once the job is to stop.
bool AddFolderFiles(const DirEntryRefCountPtr& folder, Batcher& batch) {
    CDirRefTable children;
    folder->EnumerateItems(children, false);
    for (int i = 0; i < children.GetCount(); ++i) {
        const DirEntryRefCountPtr child = JobItem(children.GetAt(i));
        // JobItem follows shortcuts, so a shortcut to a folder is passed over here just as a
        // sub-folder is.
        if (child && !child->IsFolder(true, true) && !batch.Add(child)) return false;
    }
    return true;
}

void RunCategory(CategoryAssignmentJob& job) {
    // All of them carry it: it leaves every file; otherwise those without it get it.
    const bool remove = job.startState == kAssignedAll && (!job.cache || job.cache->state == kAssignedAll);
    {
        // The block ends this batcher before the plan starts, so its remainder reaches the catalog
        // first.
        Batcher batch(job, job.target, remove);
        for (int i = 0; i < job.items.GetCount(); ++i) {
            const DirEntryRefCountPtr item = job.items.GetAt(i);
            if (item->IsFolder(true, true)) {
                // Folders add nothing when the category is being removed or the start state is
                // anything but none. Otherwise mode 0 passes on the files directly inside.
                if (remove || job.startState != kAssignedNone) continue;
                if (job.folderMode == 0 && !AddFolderFiles(item, batch)) break;
                continue;
            }
            if (!batch.Add(item)) break;
        }
    }
    // The plan only assigns, even when the loop above removed. Each entry needs its own batcher
    // because a batcher serves a single node.
    for (FolderCategoryPlan& plan : job.folderPlan) {
        if (job.progress.QuitRequested()) break;
        Batcher batch(job, plan.node, false);
        bool going = true;
        for (int i = 0; i < plan.files.GetCount() && going; ++i) going = batch.Add(plan.files.GetAt(i));
        if (!going) break;
    }
}

// Leaves the file alone unless its current rating equals the required one, where -1 accepts any. A
// rating that cannot be read counts as 0: with required 0 and new 4 such a file gets 4, while one
// rated 2 keeps its 2.
void Rate(CategoryAssignmentJob& job, const DirEntryRefCountPtr& item) {
    const std::shared_ptr<CAsset> asset = item->GetAsset();
    if (!asset) return;
    int32_t current = 0;
    if (!asset->GetRating(current, 0)) current = 0;
    if (job.requiredRating != -1 && job.requiredRating != current) return;
    if (current != job.newRating) asset->SetRating(job.newRating, 0);
}

// Posts one step per listed item, so a folder of 200 files moves the progress by one, yet the quit
// flag is looked at before each of those files.
void RunRating(CategoryAssignmentJob& job) {
    for (int i = 0; i < job.items.GetCount(); ++i) {
        if (job.progress.QuitRequested()) return;
        const DirEntryRefCountPtr item = job.items.GetAt(i);
        job.progress.Post(kProgressStepMessage);
        if (!item->IsFolder(true, true)) {
            Rate(job, item);
            continue;
        }
        if (!job.includeFolderContents) continue;
        CDirRefTable children;
        item->EnumerateItems(children, false);
        for (int c = 0; c < children.GetCount(); ++c) {
            if (job.progress.QuitRequested()) return;
            const DirEntryRefCountPtr child = JobItem(children.GetAt(c));
            if (child && !child->IsFolder(true, true)) Rate(job, child);
        }
    }
}

void RunTagged(CategoryAssignmentJob& job) {
    for (int i = 0; i < job.items.GetCount(); ++i) {
        if (job.progress.QuitRequested()) return;
        job.progress.Post(kProgressStepMessage);
        if (const std::shared_ptr<CAsset> asset = job.items.GetAt(i)->GetAsset()) asset->SetTagged(job.tagValue, 0);
    }
}

}  // namespace

bool TakesNoCategories(const DirEntryRefCountPtr& item) { return !item || IsVirtualItem(item); }

// Follows a shortcut one level only: a target that is again a shortcut, is virtual or has no asset
// ID gives null. An item that is no shortcut is not asked for an asset ID.
DirEntryRefCountPtr JobItem(const DirEntryRefCountPtr& item) {
    if (!item) return {};
    if (item->IsShortcut()) {
        DirEntryRefCountPtr target = item->ResolveShortcut();
        if (!target || target->IsShortcut() || IsVirtualItem(target) || target->GetAssetID(true) == 0) return {};
        return target;
    }
    return IsVirtualItem(item) ? DirEntryRefCountPtr() : item;
}

// Puts targets in place of shortcuts and drops what JobItem refuses. Folders are noted after that
// step, so a shortcut to a folder sets the flag too.
CDirRefTable JobItems(const CDirRefTable& items, bool& hasFolders) {
    hasFolders = false;
    CDirRefTable out;
    for (int i = 0; i < items.GetCount(); ++i) {
        const DirEntryRefCountPtr item = JobItem(items.GetAt(i));
        if (!item) continue;
        if (item->IsFolder(true, true)) hasFolders = true;
        out.Add(item);
    }
    return out;
}

// Files rated 5, 5 and 0 give counts of 2 for rating 5 and 1 for rating 0 out of a total of 3, and
// StateOf turns each pair into a state. Folders, virtual items and empty files stay out of the
// total.
std::array<int, 6> RatingStates(const CDirRefTable& items) {
    std::array<int, 6> counts{};
    int total = 0;
    for (int i = 0; i < items.GetCount(); ++i) {
        const DirEntryRefCountPtr& item = items.GetAt(i);
        if (!item || item->IsFolder(true, true) || IsVirtualItem(item) || item->GetFileSize() == 0) continue;
        int32_t rating = 0;
        const std::shared_ptr<CAsset> asset = item->GetAsset();
        if (!asset || !asset->GetRating(rating, 0)) rating = 0;
        // Keeps the index inside the six counters; an odd rating counts as unrated.
        if (rating < 0 || rating > 5) rating = 0;
        ++counts[size_t(rating)];
        ++total;
    }
    std::array<int, 6> states{};
    for (size_t r = 0; r < 6; ++r) states[r] = total ? StateOf(counts[r], total) : kAssignedNone;
    return states;
}

// The record must really be a CategoryAssignmentJob, as the cast checks nothing. The answer is 1
// and the end is posted even after a quit or for an unknown operation.
uint32_t Run(void* record) {
    auto& job = *static_cast<CategoryAssignmentJob*>(record);
    switch (job.operation) {
        case AssignOperation::kCategory: RunCategory(job); break;
        case AssignOperation::kRating: RunRating(job); break;
        case AssignOperation::kTagged: RunTagged(job); break;
        default: break;
    }
    // Has to come before the end message, since it still reads the job.
    if (job.operation == AssignOperation::kCategory && job.treeWindow)
        job.treeWindow->PostToWindow(kRefreshAssignmentMarksMessage, 1, 0);
    // The last act: the dialog may end (and the record go) as soon as this arrives.
    job.progress.Post(kProgressDoneMessage);
    return 1;
}

}  // namespace CategoryAssignment
