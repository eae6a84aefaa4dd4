// A tree of polymorphic nodes linked by parent, child and sibling pointers, and the tree of
// metadata field groups built on it. A tree owns its nodes: deleting a node deletes its
// subtree.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Data/MetadataField.h"
#include "Data/MetadataFieldGroup.h"

class CMetadataHandler;

class CTree {
public:
    class Node {
    public:
        Node() = default;
        virtual ~Node() = default;
        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;

        Node* GetParent() const { return m_parent; }
        Node* GetFirstChild() const { return m_firstChild; }
        Node* GetLastChild() const { return m_lastChild; }
        Node* GetPrevSibling() const { return m_prev; }
        Node* GetNextSibling() const { return m_next; }
        // Each sets its own link alone.
        void SetParent(Node* node) { m_parent = node; }
        void SetFirstChild(Node* node) { m_firstChild = node; }
        void SetLastChild(Node* node) { m_lastChild = node; }
        void SetPrevSibling(Node* node) { m_prev = node; }
        void SetNextSibling(Node* node) { m_next = node; }

    private:
        Node* m_parent = nullptr;
        Node* m_firstChild = nullptr;
        Node* m_lastChild = nullptr;
        Node* m_prev = nullptr;
        Node* m_next = nullptr;
    };

    explicit CTree(Node* root) : m_root(root) {}
    virtual ~CTree();
    CTree(const CTree&) = delete;
    CTree& operator=(const CTree&) = delete;

    Node* GetRoot() const { return m_root; }
    // Links `node` (with its children) as the parent's last child; the tree owns it from now.
    void AppendChild(Node* parent, Node* node);
    // Unlinks the node with its subtree and appends it under `parent`.
    void MoveNode(Node* parent, Node* node);
    // Deletes the node (never the root) with its subtree.
    void DeleteNode(Node* node);
    // Deletes everything below the node.
    void DeleteChildren(Node* node);

private:
    static void Unlink(Node* node);

    Node* m_root;
};

// The fields of one metadata field group, with the group's ID and name.
class MetadataFieldTable {
public:
    MetadataFieldTable(int32_t groupID, std::wstring name) : m_groupID(groupID), m_name(std::move(name)) {}
    // The group's fields in its order, as the registry holds them; a field missing from the
    // registry is skipped, and a non-zero mask keeps only fields whose presentation flags
    // share a bit with it.
    MetadataFieldTable(const MetadataFieldGroup& group, int32_t groupID, const CMetadataHandler& registry,
                       uint32_t mask);
    int32_t GetGroupID() const { return m_groupID; }
    std::wstring GetName() const { return m_name; }
    void AddField(const MetadataField& field) { m_fields.push_back(std::make_unique<MetadataField>(field)); }
    size_t GetCount() const { return m_fields.size(); }
    // The field at `index` in table order, or null out of range.
    const MetadataField* GetAt(size_t index) const { return index < m_fields.size() ? m_fields[index].get() : nullptr; }
    // The first field with that ID, or null.
    const MetadataField* FindField(int32_t fieldID) const;

private:
    int32_t m_groupID;
    std::wstring m_name;
    std::vector<std::unique_ptr<MetadataField>> m_fields;
};

class MetadataFieldTree : public CTree {
public:
    class MetadataFieldTreeNode : public CTree::Node {
    public:
        explicit MetadataFieldTreeNode(std::unique_ptr<MetadataFieldTable> table = nullptr) : m_table(std::move(table)) {}
        const MetadataFieldTable* GetTable() const { return m_table.get(); }

    private:
        std::unique_ptr<MetadataFieldTable> m_table;
    };

    MetadataFieldTree() : CTree(new MetadataFieldTreeNode) {}

    static Node* GetFirstChild(const Node* node) { return node->GetFirstChild(); }
    static Node* GetNextSibling(const Node* node) { return node->GetNextSibling(); }
    // The first table with that group ID in pre-order below `start` (the root when null).
    const MetadataFieldTable* FindTable(int32_t groupID, const Node* start = nullptr) const;
    const MetadataField* FindField(int32_t groupID, int32_t fieldID) const;
};
