// An ordered tree of objects keyed by integer ids. Ids count up from 1000 and are never reused;
// lookups go through a hash table from id to {node, index in the parent's children}, so a removal
// renumbers the siblings that followed the removed node.
#pragma once

#include "Foundation/IntHashMap.h"
#include "Foundation/Table.h"

template <class T>
class NAryTree {
public:
    static constexpr int kFirstId = 1000;
    static constexpr int kBuckets = 2729;

    // With `owner` set the tree deletes the objects of removed nodes.
    explicit NAryTree(bool owner = false) : m_owner(owner), m_map(kBuckets) {}
    ~NAryTree() { RemoveAll(); }
    NAryTree(const NAryTree&) = delete;
    NAryTree& operator=(const NAryTree&) = delete;

    void SetOwner(bool owner) { m_owner = owner; }
    int GetRoot() const { return m_root ? m_root->id : 0; }

    // Parent 0 creates the root (once; 0 when there is one). After 0, or an id that is no child of
    // the parent, appends; otherwise the node lands right after that child. 0 when the parent is
    // unknown.
    int Insert(T* object, int parentId, int afterId) {
        if (parentId == 0) {
            if (m_root) return 0;
            m_root = new Node{m_nextId++, object, nullptr};
            Register(m_root, 0);
            return m_root->id;
        }
        Entry* parent = Find(parentId);
        if (!parent) return 0;
        Node* node = new Node{m_nextId++, object, parent->node};
        Table<Node, Node*>& children = parent->node->children;
        int index = children.GetCount();
        if (afterId != 0) {
            Entry* after = Find(afterId);
            if (after && after->node->parent == parent->node) index = after->index + 1;
        }
        children.InsertAt(index, node);
        Renumber(parent->node, index + 1);
        Register(node, index);
        return node->id;
    }

    // Removes the node and everything below it; removing the root empties the tree.
    bool Remove(int id) {
        Entry* entry = Find(id);
        if (!entry) return false;
        Node* node = entry->node;
        const int index = entry->index;
        while (node->children.GetCount() > 0) Remove(node->children.GetAt(node->children.GetCount() - 1)->id);
        if (node->parent) {
            node->parent->children.RemoveAt(index);
            Renumber(node->parent, index);
        } else {
            m_root = nullptr;
        }
        delete entry;
        m_map.Remove(id);
        if (m_owner) delete node->object;
        delete node;
        return true;
    }

    void RemoveAll() {
        if (m_root) Remove(m_root->id);
    }

    T* GetObject(int id) const {
        const Entry* entry = Find(id);
        return entry ? entry->node->object : nullptr;
    }
    int GetParent(int id) const {
        const Entry* entry = Find(id);
        return entry && entry->node->parent ? entry->node->parent->id : 0;
    }
    int GetFirstChild(int id) const { return ChildAt(id, 0); }
    int GetLastChild(int id) const {
        const Entry* entry = Find(id);
        return entry ? ChildAt(id, entry->node->children.GetCount() - 1) : 0;
    }
    int GetNextSibling(int id) const { return Sibling(id, +1); }
    int GetPrevSibling(int id) const { return Sibling(id, -1); }
    int GetChildCount(int id) const {
        const Entry* entry = Find(id);
        return entry ? entry->node->children.GetCount() : 0;
    }
    // The index of the node among its parent's children; -1 when unknown.
    int GetIndex(int id) const {
        const Entry* entry = Find(id);
        return entry ? entry->index : -1;
    }
    int GetCount() const { return m_map.GetCount(); }

private:
    struct Node {
        int id;
        T* object;
        Node* parent;
        Table<Node, Node*> children{32, nullptr};
    };
    struct Entry {
        Node* node;
        int index;
    };

    Entry* Find(int id) const {
        bool found = false;
        void** slot = m_map.Lookup(id, found);
        return found ? static_cast<Entry*>(*slot) : nullptr;
    }
    void Register(Node* node, int index) { m_map.Add(node->id, new Entry{node, index}); }
    void Renumber(Node* parent, int from) {
        for (int i = from; i < parent->children.GetCount(); ++i) Find(parent->children.GetAt(i)->id)->index = i;
    }
    int ChildAt(int id, int index) const {
        const Entry* entry = Find(id);
        const Node* child = entry ? entry->node->children.GetAt(index) : nullptr;
        return child ? child->id : 0;
    }
    int Sibling(int id, int step) const {
        const Entry* entry = Find(id);
        if (!entry || !entry->node->parent) return 0;
        const Node* sibling = entry->node->parent->children.GetAt(entry->index + step);
        return sibling ? sibling->id : 0;
    }

    bool m_owner;
    mutable IntHashMap m_map;  // lookups move its cursor
    Node* m_root = nullptr;
    int m_nextId = kFirstId;
};
