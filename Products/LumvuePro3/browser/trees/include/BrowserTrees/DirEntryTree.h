// The model beside every folder tree: a tree of nodes, each holding one file item. The model
// announces every change of its nodes to its observers (the tree controls) as TreeUT kinds and
// follows the frame's news of items added, deleted and changed.
//
// Nodes are counted: the tree holds one use of every node it links, and a notification holds
// the nodes it names until every observer has seen it. A node taken out of the tree is marked
// removed and stays valid as a key until its last holder lets go; its item is no longer read.
//
// Notifications are queued under the tree lock and sent once the lock is released, in the
// order the changes were made: the first thread to let go drains the queue while the others
// return. No lock of the tree is held while an observer runs, so an observer may call the
// model back.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "BrowserTrees/FolderOperations.h"
#include "Data/DirEntryRefCountPtr.h"
#include "Data/DirRefTable.h"
#include "Data/Tree.h"
#include "Foundation/Observer.h"
#include "Foundation/Table.h"
#include "Notify/UpdateKinds.h"

class CDirEntryTreeNode : public CTree::Node {
public:
    explicit CDirEntryTreeNode(DirEntryRefCountPtr item) : m_item(std::move(item)) {}
    ~CDirEntryTreeNode() override = default;

    void AddRef() { m_refs.fetch_add(1, std::memory_order_relaxed); }
    void Release() {
        if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
    // Taken out of its tree; read without a lock.
    bool IsRemoved() const { return m_removed.load(std::memory_order_acquire); }

    CDirEntryTreeNode* Parent() const { return static_cast<CDirEntryTreeNode*>(GetParent()); }
    CDirEntryTreeNode* FirstChild() const { return static_cast<CDirEntryTreeNode*>(GetFirstChild()); }
    CDirEntryTreeNode* NextSibling() const { return static_cast<CDirEntryTreeNode*>(GetNextSibling()); }

private:
    friend class CDirEntryTree;
    DirEntryRefCountPtr m_item;  // under the tree lock
    std::atomic<int32_t> m_refs{0};
    std::atomic<bool> m_removed{false};
    uint32_t m_changes = 0;  // under the tree lock: children added or removed by the frame's news
};

// A counted use of a node.
template <class N>
class TreeNodeRef {
public:
    TreeNodeRef() = default;
    TreeNodeRef(N* node) : m_node(node) {  // NOLINT: a node converts
        if (m_node) m_node->AddRef();
    }
    TreeNodeRef(const TreeNodeRef& other) : TreeNodeRef(other.m_node) {}
    TreeNodeRef(TreeNodeRef&& other) noexcept : m_node(std::exchange(other.m_node, nullptr)) {}
    TreeNodeRef& operator=(TreeNodeRef other) noexcept {
        std::swap(m_node, other.m_node);
        return *this;
    }
    ~TreeNodeRef() {
        if (m_node) m_node->Release();
    }
    N* Get() const { return m_node; }
    N* operator->() const { return m_node; }
    explicit operator bool() const { return m_node != nullptr; }

private:
    N* m_node = nullptr;
};
using DirEntryTreeNodeRef = TreeNodeRef<CDirEntryTreeNode>;

// Node pointers; not owning.
using TreeNodeTable = Table<CDirEntryTreeNode, CDirEntryTreeNode*>;

class TreeUT : public UpdateType {
public:
    explicit TreeUT(int32_t kind = 0) : UpdateType(kind) {}
    CDirEntryTreeNode* parent = nullptr;  // kinds 1, 2, 8
    CDirEntryTreeNode* node = nullptr;    // kinds 1, 3, 4, 6, 8, 67
    TreeNodeTable nodes;                  // kinds 2, 9, 10, 65, 66
    int32_t value = 0;                    // kind 6
    int32_t keepSelection = 0;            // kind 10
    int32_t expand = 0;                   // kind 3
    int32_t setCaret = 0;                 // kind 10
};

// Kind 5. The node is null when the walk's item was filtered out. A receiver that runs the
// operation takes it (TakeOperation) and deletes it; one nobody took goes with the record.
class BrowseFinishedTreeUT : public UpdateType {
public:
    BrowseFinishedTreeUT(CDirEntryTreeNode* node, std::unique_ptr<IFolderOperation> operation)
        : UpdateType(kUpdateTreeBrowseFinished), node(node), m_operation(std::move(operation)) {}
    CDirEntryTreeNode* node;
    IFolderOperation* GetOperation() const { return m_operation.get(); }
    std::unique_ptr<IFolderOperation> TakeOperation() { return std::move(m_operation); }

private:
    std::unique_ptr<IFolderOperation> m_operation;
};

class CDirEntryTree : public Observable, public Observer {
public:
    using CDirEntryTreeNode = ::CDirEntryTreeNode;

    // The tree owns `root` from now.
    explicit CDirEntryTree(CDirEntryTreeNode* root);
    // Observers must have left; nodes still held elsewhere stay valid as keys.
    virtual ~CDirEntryTree();

    CDirEntryTreeNode* GetRoot() const { return m_root; }

    // An empty handle for a null or removed node.
    virtual DirEntryRefCountPtr GetDirEntry(CDirEntryTreeNode* node);
    virtual int32_t CanDeleteNode(CDirEntryTreeNode* node);
    virtual int32_t CanRenameNode(CDirEntryTreeNode* node);
    virtual int32_t QueryNodeA(CDirEntryTreeNode*) { return 1; }
    virtual int32_t QueryNodeB(CDirEntryTreeNode*) { return 1; }
    virtual int32_t IsFileSystemNode(CDirEntryTreeNode* node);
    virtual CDirEntryTreeNode* AddChild(CDirEntryTreeNode* parent, const DirEntryRefCountPtr& item, int notify,
                                        int keepArchives, int populateFirst) = 0;
    virtual void ExpandNode(CDirEntryTreeNode* node, int userFlag) = 0;
    virtual void OnNodeShown(CDirEntryTreeNode* node) = 0;
    virtual void OnFoldersUpdated(const CDirRefTable& /*items*/, int /*keepSelection*/, int /*announceFirst*/,
                                  int /*setCaret*/) {}
    virtual void EasySelect(const DirEntryRefCountPtr& item, int keepSelection) = 0;
    virtual void OnDirEntriesAdded(const DirEntryRefCountPtr& folder, const CDirRefTable& items) = 0;
    virtual void OnDirEntriesDeleted(const CDirRefTable& items) = 0;
    virtual void OnDirEntriesChanged(const CDirRefTable& items) = 0;
    // Announces kind 4 for the node alone, then takes it out with its subtree.
    virtual void RemoveNode(CDirEntryTreeNode* node);
    virtual void OnNodeEvent(intptr_t, intptr_t) {}
    // A debug description of the subtree (the whole tree for null).
    virtual std::wstring Dump(CDirEntryTreeNode* node, int depth);

    // The item's display name; empty without an item.
    std::wstring GetNodeName(CDirEntryTreeNode* node);
    int32_t GetNodeIconIndex(CDirEntryTreeNode* node);
    std::wstring GetNodePath(CDirEntryTreeNode* node);
    // Gives the node another item (the frame swapped one item for another).
    void SetDirEntry(CDirEntryTreeNode* node, const DirEntryRefCountPtr& item);
    size_t GetNodeCount();

    // The frame's news: 13, 14, 15 and 17 are taken (1); every other kind gives 0.
    int32_t Update(Observable* source, UpdateType* update) override;

    // The announcements; each is sent when the tree lock is next released.
    void NotifyNodeAdded(CDirEntryTreeNode* parent, CDirEntryTreeNode* node);
    void NotifyChildrenAdded(CDirEntryTreeNode* parent);
    void NotifyNodesAdded(CDirEntryTreeNode* parent, const TreeNodeTable& nodes);
    void NotifyNodeLoaded(CDirEntryTreeNode* node, int expand);
    void NotifyNodeRemoving(CDirEntryTreeNode* node);
    void NotifyBrowseFinished(CDirEntryTreeNode* node, std::unique_ptr<IFolderOperation> operation);
    void NotifyNodesChanged(const TreeNodeTable& nodes);

protected:
    // The tree lock: re-entrant; the outermost release sends what was queued meanwhile.
    class CTreeLock {
    public:
        explicit CTreeLock(CDirEntryTree& tree) : m_tree(tree) { m_tree.EnterTree(); }
        ~CTreeLock() {
            if (m_held) m_tree.LeaveTree();
        }
        void Unlock() {
            if (m_held) m_tree.LeaveTree();
            m_held = false;
        }
        void Lock() {
            if (!m_held) m_tree.EnterTree();
            m_held = true;
        }
        CTreeLock(const CTreeLock&) = delete;
        CTreeLock& operator=(const CTreeLock&) = delete;

    private:
        CDirEntryTree& m_tree;
        bool m_held = true;
    };

    // Queues a TreeUT whose nodes stay alive until it has been sent.
    void Post(std::unique_ptr<TreeUT> update);
    void Post(std::unique_ptr<BrowseFinishedTreeUT> update);
    // The rest under the tree lock.
    // Links the node as the parent's last child; the tree takes a use of it.
    void LinkChild(CDirEntryTreeNode* parent, CDirEntryTreeNode* node);
    // Takes the node out with its subtree (no announcement).
    void UnlinkSubtree(CDirEntryTreeNode* node);
    // The first live node of an item's unique ID that satisfies `accept`, or null.
    template <class Accept>
    CDirEntryTreeNode* FindIndexed(const CDirEntry& item, Accept accept) const {
        auto [from, to] = m_index.equal_range(item.GetUniqueID());
        for (auto it = from; it != to; ++it)
            if (accept(it->second)) return it->second;
        return nullptr;
    }
    const DirEntryRefCountPtr& ItemOf(CDirEntryTreeNode* node) const { return node->m_item; }
    static uint32_t& ChangesOf(CDirEntryTreeNode* node) { return node->m_changes; }

private:
    void EnterTree();
    void LeaveTree();
    void Drain();

    CDirEntryTreeNode* m_root;
    std::recursive_mutex m_treeLock;
    int m_depth = 0;  // under the tree lock
    // The item's unique ID -> its nodes (one folder may have several).
    std::unordered_multimap<int32_t, CDirEntryTreeNode*> m_index;  // under the tree lock

    struct Queued {
        std::unique_ptr<UpdateType> update;
        std::vector<DirEntryTreeNodeRef> keep;
    };
    std::mutex m_outLock;  // taken inside the tree lock or alone
    std::deque<Queued> m_outbox;
    bool m_draining = false;
};
