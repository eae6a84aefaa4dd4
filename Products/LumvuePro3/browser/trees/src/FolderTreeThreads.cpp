// The folder tree's workers: the populate queue and thread, the child check, the refresh, one
// thread per walk, and their start and stop. Each worker is registered in a thread store before
// it runs and leaves the running count as its very last step.
#include "BrowserTrees/FolderTree.h"

#include "Data/DirEntry.h"
#include "Data/VirtualFolder.h"
#include "Foundation/ThreadLib.h"

namespace {
constexpr int kPriorityBelowNormal = 1, kPriorityNormal = 2, kPriorityAboveNormal = 3;
}

// Everything one walk thread needs. BrowseToEntry creates it and deletes it if the thread can't
// start; otherwise WalkThread owns it.
struct CFolderTree::WalkJob {
    CFolderTree* tree;
    DirEntryRefCountPtr item;
    std::unique_ptr<IFolderOperation> operation;  // handed on with kind 5, else deleted here
    FolderJobPtr job;
};

// ---- the populate queue ---------------------------------------------------------------------

bool CFolderTree::PopulateQueue::Push(Request request) {
    {
        std::lock_guard lock(m_lock);
        // After Stop, requests are refused, so none can be left waiting for a thread that has
        // ended.
        if (!m_running) return false;
        m_requests.push_back(std::move(request));
    }
    // Sent after the lock is released, so the woken thread doesn't run straight into it.
    m_ready.notify_one();
    return true;
}

bool CFolderTree::PopulateQueue::Take(Request& request) {
    std::unique_lock lock(m_lock);
    // Stopping wins over waiting requests: Take then returns false even if some are queued.
    m_ready.wait(lock, [&] { return !m_running || !m_requests.empty(); });
    if (!m_running) return false;
    request = std::move(m_requests.front());
    m_requests.pop_front();
    return true;
}

void CFolderTree::PopulateQueue::Clear() {
    // Declared before the lock, so it is destroyed after the lock is released. The node references
    // in it are thus let go outside the queue's lock.
    std::deque<Request> dropped;
    std::lock_guard lock(m_lock);
    dropped.swap(m_requests);
}

void CFolderTree::PopulateQueue::Stop() {
    std::deque<Request> dropped;
    {
        std::lock_guard lock(m_lock);
        // Changed under the lock, so a thread between testing the condition and falling asleep
        // can't miss the stop.
        m_running = false;
        dropped.swap(m_requests);
    }
    m_ready.notify_all();
}

// ---- starting and stopping ------------------------------------------------------------------

uint32_t CFolderTree::StartWorker(uint32_t (*routine)(void*), void* data, CThreadStore& store,
                                  const CThreadStore::QuitPtr& record, int priority) {
    // Created suspended so that its priority is set and its record is in the store before the
    // first instruction runs. On 0 nothing was registered, and the caller takes back its count.
    const uint32_t tid = ThreadLib::CreateSuspendedThread(routine, data, 1);
    if (!tid) return 0;
    ThreadLib::SetPriority(tid, priority);
    store.AddThread(record, tid);
    ThreadLib::StartThread(tid);
    return tid;
}

void CFolderTree::StartThreadsOnce(std::once_flag& flag, uint32_t (*routine)(void*), CThreadStore::QuitPtr& record,
                                   int priority) {
    std::call_once(flag, [&] {
        // The record must exist before the thread does, because each routine copies it at its
        // start.
        record.Reset(new CThreadStore::CQuitThread);
        // Raised before the start, as a quick thread could otherwise lower the count before it was
        // raised. A failed start lowers it again.
        ++m_running;
        if (!StartWorker(routine, this, m_workers, record, priority)) WorkerEnded();
    });
}

void CFolderTree::WorkerEnded() { --m_running; }

void CFolderTree::CancelSelectionWork() {
    // The tree lock is taken before the job lock; code that needs both must keep that order.
    CTreeLock hold(*this);
    std::lock_guard lock(m_jobLock);
    // Waiting requests are dropped and the running listing is flagged. The thread itself lives on
    // and gives its next request a fresh job, which this cancel doesn't touch.
    if (m_currentPopulate) {
        m_populateQueue.Clear();
        m_currentPopulate->cancel.store(true, std::memory_order_release);
        if (m_populateQuit && m_populateQuit->GetThread())
            ThreadLib::SetPriority(m_populateQuit->GetThread(), kPriorityAboveNormal);
    }
    // Sets the flags only. Each walk takes its own job off the list when it ends.
    for (const FolderJobPtr& walk : m_walkJobs) walk->cancel.store(true, std::memory_order_release);
    m_walks.StopAllThreads(0);
}

CFolderTree::~CFolderTree() {
    StopWorkers();
}

void CFolderTree::StopWorkers() {
    // Comes first, so that later requests turn back before starting a thread. Then the queue is
    // closed, running jobs are cancelled, and sleeping threads are woken to see that they should
    // quit.
    m_stopping.store(true);
    m_populateQueue.Stop();
    {
        std::lock_guard lock(m_jobLock);
        if (m_currentPopulate) m_currentPopulate->cancel.store(true);
        for (const FolderJobPtr& walk : m_walkJobs) walk->cancel.store(true);
    }
    m_walks.StopAllThreads(0);
    m_workers.StopAllThreads(0);  // sets the three quit records and raises the threads
    ++m_checkCount;               // wakes the waiting threads to see their records
    ++m_refreshCount;
    // Workers use the tree's members up to their last step, so the members must not be destroyed
    // until the count has reached zero.
    m_running.GetZeroEvent().Wait();
    m_running.Get();  // the last worker has left the count's lock too
}

// ---- populate -------------------------------------------------------------------------------

void CFolderTree::ExpandNode(CDirEntryTreeNode* node, int userFlag) {
    if (!node || m_stopping.load()) return;
    // The thread starts with the first node to be expanded, and later calls just queue. The
    // queue's reference keeps the node alive until its turn.
    StartThreadsOnce(m_populateStarted, &PopulateThread, m_populateQuit, kPriorityBelowNormal);
    m_populateQueue.Push({DirEntryTreeNodeRef(node), userFlag});
}

uint32_t CFolderTree::PopulateThread(void* data) {
    auto* tree = static_cast<CFolderTree*>(data);
    const CThreadStore::QuitPtr record = tree->m_populateQuit;
    Request request;
    while (tree->m_populateQueue.Take(request)) {
        if (record->IsQuitRequested()) break;
        auto job = std::make_shared<CFolderJob>();
        job->thread = record;
        {
            // Published under the job lock, so a cancel from another thread either finds this job
            // or comes before it.
            std::lock_guard lock(tree->m_jobLock);
            tree->m_currentPopulate = job;
        }
        tree->PopulateNode(request.node.Get(), request.userFlag, job);
        {
            std::lock_guard lock(tree->m_jobLock);
            tree->m_currentPopulate.reset();
        }
        // Cleared before waiting again; otherwise an idle thread would keep the last node alive.
        request = {};
    }
    // Leaving through the quit test still holds a request. It must go before the count is lowered,
    // since the tree may be gone right after that.
    request = {};
    record->Detach();
    tree->WorkerEnded();
    return 0;
}

// ---- child check ----------------------------------------------------------------------------

void CFolderTree::OnNodeShown(CDirEntryTreeNode* node) {
    if (!node || m_stopping.load()) return;
    StartThreadsOnce(m_checkStarted, &ChildCheckThread, m_checkQuit, kPriorityBelowNormal);
    {
        std::lock_guard lock(m_checkLock);
        // Queued before the count is raised. The other way round, the thread could wake to an
        // empty queue, lower the count and leave this node waiting.
        m_checkQueue.emplace_back(node);
    }
    ++m_checkCount;
}

uint32_t CFolderTree::ChildCheckThread(void* data) {
    auto* tree = static_cast<CFolderTree*>(data);
    const CThreadStore::QuitPtr record = tree->m_checkQuit;
    for (;;) {
        tree->m_checkCount.GetNonZeroEvent().Wait();
        // One step for each queued node. StopWorkers raises the count without queuing a node, so
        // the quit test comes before the queue is read.
        --tree->m_checkCount;
        if (record->IsQuitRequested()) break;
        DirEntryTreeNodeRef node;
        {
            std::lock_guard lock(tree->m_checkLock);
            if (tree->m_checkQueue.empty()) continue;
            node = std::move(tree->m_checkQueue.front());
            tree->m_checkQueue.pop_front();
        }
        bool excluded = false;
        if (const DirEntryRefCountPtr item = tree->GetDirEntry(node.Get())) {
            const std::shared_ptr<CVirtualFolder> folder = item->IsFolder() ? item->GetFolder() : nullptr;
            excluded = folder && folder->IsExcluded(true);
        }
        const int answer = tree->HasChildFolders(node.Get());
        if (record->IsQuitRequested()) break;
        CTreeLock hold(*tree);
        CFolderTreeNode* folderNode = AsFolder(node.Get());
        // The check ran without the tree lock, so the node may have been removed since.
        if (folderNode->IsRemoved()) continue;
        const int before = folderNode->HasChildren();
        folderNode->SetHasChildren(answer);
        // An unchanged answer is not reported, except for an excluded folder, which is reported
        // each time it is checked.
        if (before != answer || excluded) {
            auto update = std::make_unique<TreeUT>(kUpdateTreeNodeChanged);
            update->node = folderNode;
            update->value = answer;
            tree->Post(std::move(update));
        }
    }
    {
        std::deque<DirEntryTreeNodeRef> dropped;
        std::lock_guard lock(tree->m_checkLock);
        dropped.swap(tree->m_checkQueue);
    }
    record->Detach();
    tree->WorkerEnded();
    return 0;
}

// ---- refresh --------------------------------------------------------------------------------

void CFolderTree::StartRefresh(int showArchives, int showHidden) {
    if (m_stopping.load()) return;
    StartThreadsOnce(m_refreshStarted, &RefreshThread, m_refreshQuit, kPriorityNormal);
    CTreeLock hold(*this);
    // The count stays at 1 until the refresh has finished, so a running one also turns new
    // requests away. Test and raise happen under the tree lock, and two callers can't both pass.
    if (m_refreshCount.Get() != 0) return;  // one is pending: its settings stay
    m_showHidden = showHidden;
    m_showArchives = showArchives;
    ++m_refreshCount;
}

uint32_t CFolderTree::RefreshThread(void* data) {
    auto* tree = static_cast<CFolderTree*>(data);
    const CThreadStore::QuitPtr record = tree->m_refreshQuit;
    for (;;) {
        // Unlike the child check, the count is lowered after the work and not before it.
        tree->m_refreshCount.GetNonZeroEvent().Wait();
        if (record->IsQuitRequested()) break;
        auto job = std::make_shared<CFolderJob>();
        job->thread = record;
        tree->RefreshSubtree(tree->Root(), job);
        if (record->IsQuitRequested()) break;
        // The end is posted and the count lowered within one hold of the lock, so StartRefresh
        // can't accept a new refresh before the old one's end is posted.
        CTreeLock hold(*tree);
        tree->Post(std::make_unique<TreeUT>(kUpdateTreeJobEnded));
        --tree->m_refreshCount;
    }
    // Also clears the step StopWorkers added to wake the thread. The end is posted here as well,
    // so a refresh cut short by quitting still reports one.
    tree->m_refreshCount.Set(0);
    tree->Post(std::make_unique<TreeUT>(kUpdateTreeJobEnded));
    record->Detach();
    tree->WorkerEnded();
    return 0;
}

// ---- walks ----------------------------------------------------------------------------------

void CFolderTree::BrowseToEntry(const DirEntryRefCountPtr& item, std::unique_ptr<IFolderOperation> operation) {
    if (!item || m_stopping.load()) return;
    auto* walk = new WalkJob{this, item, std::move(operation), std::make_shared<CFolderJob>()};
    CThreadStore::QuitPtr record(new CThreadStore::CQuitThread);
    walk->job->thread = record;
    {
        std::lock_guard lock(m_jobLock);
        // Listed before the thread starts, so that a cancel arriving right away reaches this walk
        // too.
        m_walkJobs.push_back(walk->job);
    }
    ++m_running;
    if (!StartWorker(&WalkThread, walk, m_walks, record, kPriorityAboveNormal)) {
        {
            std::lock_guard lock(m_jobLock);
            m_walkJobs.remove(walk->job);
        }
        delete walk;
        WorkerEnded();
    }
}

uint32_t CFolderTree::WalkThread(void* data) {
    // Takes over the job from BrowseToEntry, so it is freed however the walk ends.
    std::unique_ptr<WalkJob> walk(static_cast<WalkJob*>(data));
    CFolderTree* tree = walk->tree;
    tree->WalkToEntry(walk->item, walk->operation, walk->job);
    {
        std::lock_guard lock(tree->m_jobLock);
        tree->m_walkJobs.remove(walk->job);
    }
    // Copied out because the next step frees the job that holds it. Item and operation are
    // released there too, while the tree is still certain to exist.
    const CThreadStore::QuitPtr record = walk->job->thread;
    walk.reset();
    record->Detach();
    tree->WorkerEnded();
    return 0;
}

// Climbs from the item to the first folder the tree knows, then lists downward until the item has
// a node. For "/a/b/c" with "/a" known, "/a" is listed again, then "/a/b", and "c" is looked up.
// On 0 the operation was not handed on and is deleted with the job.
int CFolderTree::WalkToEntry(const DirEntryRefCountPtr& item, std::unique_ptr<IFolderOperation>& operation,
                             const FolderJobPtr& job) {
    if (job->IsCancelled()) return 0;
    {
        CTreeLock hold(*this);
        if (CFolderTreeNode* node = FindNode(item)) {
            NotifyBrowseFinished(node, std::move(operation));
            return 1;
        }
    }
    // The ancestors up to the first one the tree knows, nearest first.
    std::vector<DirEntryRefCountPtr> ancestors;
    DirEntryTreeNodeRef known;
    // The top may be listed by another worker while this one climbs: a climb that began before
    // the top was known is made once more before the entry counts as outside the tree.
    bool climbedWithTopListed = IsPopulated(GetRoot()) != 0;
    for (DirEntryRefCountPtr step = item;;) {
        if (job->IsCancelled()) return 0;
        step = GetParentItem(step);
        if (!step) {
            // A virtual top (the desktop's root) is no folder's parent: until it is listed, the
            // home folder below it is not known either, so it is listed once and the climb redone.
            if (IsPopulated(GetRoot())) {
                if (climbedWithTopListed) return 0;
                climbedWithTopListed = true;
                ancestors.clear();
                step = item;
                continue;
            }
            climbedWithTopListed = true;
            PopulateNode(GetRoot(), 0, job);
            if (job->IsCancelled() || !IsPopulated(GetRoot())) return 0;
            ancestors.clear();
            step = item;
            continue;
        }
        // Held as a reference, since the node may be removed while the thread works without the
        // lock.
        known = FindNodeRef(step);
        if (known) break;
        ancestors.push_back(step);
    }
    // Listed again, so that folders made since the last listing are found.
    Populate(known.Get(), 0, job, true);
    if (job->IsCancelled()) return 0;
    // From the top down, because a folder gets its node when its parent is listed. If one is
    // missing after that, being filtered out or gone, the walk ends.
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
        const DirEntryTreeNodeRef node = FindNodeRef(*it);
        if (!node) return 0;
        PopulateNode(node.Get(), 0, job);
        if (job->IsCancelled()) return 0;
    }
    CTreeLock hold(*this);
    NotifyBrowseFinished(FindNode(item), std::move(operation));
    return 1;
}
