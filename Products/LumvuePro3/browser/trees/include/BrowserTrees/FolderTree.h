// The model behind every folder tree: one node per folder seen below a root item, kept in line
// with the file system while the user browses. Listing a folder, asking whether a folder has
// sub-folders, walking down to a folder not yet in the tree and re-filtering after a settings
// change run on worker threads the model owns (child check, populate, refresh, one per walk).
//
// The tree lock guards the nodes, their flags and the settings. Listings run without it and
// are merged under it, after checking that the node is still in the tree and that the frame's
// news did not change its children meanwhile (else the folder is listed again). Cancellation
// is cooperative and reaches the listing; destruction stops and joins every worker.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "BrowserTrees/DirEntryTree.h"
#include "BrowserTrees/Interlocked.h"
#include "Foundation/ThreadStore.h"

class CDataManager;

class CFolderTreeNode : public CDirEntryTreeNode {
public:
    explicit CFolderTreeNode(DirEntryRefCountPtr item);
    // The flags are read and written under the tree lock.
    int IsPopulated() const { return m_populated; }
    void SetPopulated(int populated) { m_populated = populated; }
    int IsInFavorites() const { return m_inFavorites; }
    void SetInFavorites(int inFavorites) { m_inFavorites = inFavorites; }
    int HasChildren() const { return m_hasChildren; }
    void SetHasChildren(int hasChildren) { m_hasChildren = hasChildren; }

private:
    int m_populated = 0;
    int m_inFavorites = 0;
    int m_hasChildren = 1;
};

// One unit of background work: its cancel flag, which the listing polls, and the quit record
// of the thread that runs it (none for work on the caller's thread).
struct CFolderJob {
    std::atomic<bool> cancel{false};
    CThreadStore::QuitPtr thread;
    bool IsCancelled() const { return cancel.load(std::memory_order_acquire) || (thread && thread->IsQuitRequested()); }
};
using FolderJobPtr = std::shared_ptr<CFolderJob>;

class CFolderTree : public CDirEntryTree {
public:
    using CFolderTreeNode = ::CFolderTreeNode;
    static constexpr int32_t kFavoritesNameID = 17159;

    // The settings in the order the trees pass them; the root item becomes the root node.
    CFolderTree(const DirEntryRefCountPtr& root, int showArchives, int skipFolderTest, int showHidden,
                int useCatalogAnswers);
    // Stops every worker and waits until all have ended.
    ~CFolderTree() override;

    CFolderTreeNode* AddChild(CDirEntryTreeNode* parent, const DirEntryRefCountPtr& item, int notify,
                              int keepArchives, int populateFirst) override;
    // Queues the node for the populate thread.
    void ExpandNode(CDirEntryTreeNode* node, int userFlag) override;
    // Queues the node for the child check.
    void OnNodeShown(CDirEntryTreeNode* node) override;
    void OnFoldersUpdated(const CDirRefTable& items, int keepSelection, int announceFirst, int setCaret) override;
    void EasySelect(const DirEntryRefCountPtr& item, int keepSelection) override;
    void OnDirEntriesAdded(const DirEntryRefCountPtr& folder, const CDirRefTable& items) override;
    void OnDirEntriesDeleted(const CDirRefTable& items) override;
    void OnDirEntriesChanged(const CDirRefTable& items) override;

    // The searches compare the items' unique IDs; the callers hold the tree lock where they need
    // the answer to stay true. The first match in pre-order; null for a null start.
    CFolderTreeNode* FindNodeBelow(CDirEntryTreeNode* start, const DirEntryRefCountPtr& item);
    CFolderTreeNode* FindNode(const DirEntryRefCountPtr& item);
    // The same for a caller without the lock: the use keeps the node valid.
    DirEntryTreeNodeRef FindNodeRef(const DirEntryRefCountPtr& item);
    CFolderTreeNode* FindChild(CDirEntryTreeNode* parent, const DirEntryRefCountPtr& item);
    CFolderTreeNode* FindDescendant(CDirEntryTreeNode* parent, const DirEntryRefCountPtr& item);
    CFolderTreeNode* FindNodeFrom(const DirEntryRefCountPtr& item, CDirEntryTreeNode* start, int deep);
    // Every node of the subtree (start included, pre-order) whose item is the same file or folder.
    void CollectNodes(const DirEntryRefCountPtr& item, CDirEntryTreeNode* start, TreeNodeTable& nodes);

    // Lists the node's children into nodes on this thread; 1 when they are in. A node already
    // populated is announced again (8 for each child, then 3) without a listing.
    int PopulateNode(CDirEntryTreeNode* node, int userFlag, const FolderJobPtr& job);
    // Whether the node should show an expand button (the file system is asked without the lock).
    int HasChildFolders(CDirEntryTreeNode* node);

    void ExpandEntries(const CDirRefTable& items);
    void SetEntriesSelected(const CDirRefTable& items);
    void SelectEntry(const DirEntryRefCountPtr& item);
    // Walks to the item on a thread of its own; kind 5 hands the node and the operation on.
    void BrowseToEntry(const DirEntryRefCountPtr& item, std::unique_ptr<IFolderOperation> operation);
    // New filter settings for the whole tree; nothing while a refresh is pending.
    void StartRefresh(int showArchives, int showHidden);
    // Lists the private folder's node again once its root is open; 1 when that happened.
    int PopulatePrivateFolder(CDataManager& manager);
    // The private folder's node loses its children once its root is closed (its rows go with
    // them); listed again when next opened. 1 when the node was closed and emptied.
    int ForgetPrivateFolderChildren(CDataManager& manager);
    // Kind 8 for every node below `node` (the root when null), depth first.
    void NotifyChildrenReannounced(CDirEntryTreeNode* node);

    // The flags of a node, read under the tree lock (0 for null).
    int IsPopulated(CDirEntryTreeNode* node);
    int IsInFavorites(CDirEntryTreeNode* node);
    int HasChildren(CDirEntryTreeNode* node);
    // Children of a node, in order (a snapshot).
    std::vector<DirEntryTreeNodeRef> GetChildren(CDirEntryTreeNode* node);
    int GetShowHidden();
    int GetShowArchives();

protected:
    // Stops every worker and waits until all have ended; again is harmless. A derived tree whose
    // overrides the workers call stops them in its own destructor, before its members go.
    void StopWorkers();

    // The node's listable children: folders, folder links, and archives where they are shown.
    // 0 when cancelled or when the folder cannot be read.
    virtual int ListChildren(const DirEntryRefCountPtr& item, CDirRefTable& children, const FolderJobPtr& job,
                             int showArchives, int inFavorites);

private:
    struct Request {
        DirEntryTreeNodeRef node;
        int userFlag;
    };
    // The populate requests: first in, first out; Take waits while running and empty.
    class PopulateQueue {
    public:
        bool Push(Request request);
        bool Take(Request& request);
        void Clear();
        void Stop();

    private:
        std::mutex m_lock;
        std::condition_variable m_ready;
        std::deque<Request> m_requests;
        bool m_running = true;
    };
    struct WalkJob;

    static CFolderTreeNode* AsFolder(CDirEntryTreeNode* node) { return static_cast<CFolderTreeNode*>(node); }
    CFolderTreeNode* Root() const { return AsFolder(GetRoot()); }
    // Under the tree lock.
    // With `relist` a populated node is listed again and gains what it lacks.
    int Populate(CDirEntryTreeNode* node, int userFlag, const FolderJobPtr& job, bool relist);
    CFolderTreeNode* AddChildLocked(CFolderTreeNode* parent, const DirEntryRefCountPtr& item, int keepArchives);
    bool IsFilteredOut(const DirEntryRefCountPtr& item, int keepArchives) const;
    bool IsRootItem(const DirEntryRefCountPtr& item) const;
    void ReannounceLocked(CFolderTreeNode* node, int userFlag);
    void RemoveNodeLocked(CFolderTreeNode* node);
    void RefreshSubtree(CFolderTreeNode* node, const FolderJobPtr& job);
    int WalkToEntry(const DirEntryRefCountPtr& item, std::unique_ptr<IFolderOperation>& operation,
                    const FolderJobPtr& job);
    DirEntryRefCountPtr GetParentItem(const DirEntryRefCountPtr& item);
    void CancelSelectionWork();
    // The six steps of the thread store: registered before it runs.
    uint32_t StartWorker(uint32_t (*routine)(void*), void* data, CThreadStore& store,
                         const CThreadStore::QuitPtr& record, int priority);
    void StartThreadsOnce(std::once_flag& flag, uint32_t (*routine)(void*), CThreadStore::QuitPtr& record,
                          int priority);
    void WorkerEnded();

    static uint32_t PopulateThread(void* tree);
    static uint32_t ChildCheckThread(void* tree);
    static uint32_t RefreshThread(void* tree);
    static uint32_t WalkThread(void* job);

    CDataManager* m_manager;
    // Settings, under the tree lock.
    int m_useCatalog;
    int m_showArchives;
    int m_showHidden;
    std::wstring m_favoritesName;
    int m_skipFolderTest;

    std::mutex m_checkLock;  // taken inside the tree lock or alone
    std::deque<DirEntryTreeNodeRef> m_checkQueue;
    CWhenZero<int> m_checkCount{0, true};  // an int: thousands of rows may be shown at once
    CWhenZero<unsigned char> m_refreshCount{0, true};
    // Running workers; an int, since walks are not bounded in number.
    CWhenZero<int> m_running{0, true};

    CThreadStore m_workers;  // the child-check, populate and refresh threads
    CThreadStore m_walks;
    CThreadStore::QuitPtr m_checkQuit, m_populateQuit, m_refreshQuit;
    std::once_flag m_checkStarted, m_populateStarted, m_refreshStarted;
    std::atomic<bool> m_stopping{false};

    PopulateQueue m_populateQueue;
    std::mutex m_jobLock;  // the current populate job and the walks; taken inside the tree lock or alone
    FolderJobPtr m_currentPopulate;
    std::list<FolderJobPtr> m_walkJobs;
};
