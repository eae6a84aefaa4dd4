/*
 * Keeps the parent, child and sibling links of an owned node tree in step, and searches such a
 * tree for metadata fields. A move is an unlink followed by an append, and a delete frees the
 * subtree from the bottom up. A field lookup finds the table of the group first, then the field
 * inside it.
 */
#include "Data/Tree.h"

#include "Data/MetadataHandler.h"

CTree::~CTree() {
    DeleteChildren(m_root);
    delete m_root;
}

// The node must already be out of its old sibling list, because its former neighbours are not
// touched here. The parent's last child is read before SetLastChild, or the node would become its
// own predecessor.
void CTree::AppendChild(Node* parent, Node* node) {
    node->SetParent(parent);
    node->SetPrevSibling(parent->GetLastChild());
    if (Node* last = parent->GetLastChild())
        last->SetNextSibling(node);
    else
        parent->SetFirstChild(node);
    parent->SetLastChild(node);
    node->SetNextSibling(nullptr);
}

void CTree::Unlink(Node* node) {
    Node* parent = node->GetParent();
    Node* prev = node->GetPrevSibling();
    Node* next = node->GetNextSibling();
    if (prev)
        prev->SetNextSibling(next);
    else if (parent)
        parent->SetFirstChild(next);
    if (next)
        next->SetPrevSibling(prev);
    else if (parent)
        parent->SetLastChild(prev);
    node->SetParent(nullptr);
    node->SetPrevSibling(nullptr);
    node->SetNextSibling(nullptr);
}

// The children stay attached, so the whole subtree moves. The parent must not lie inside that
// subtree, or the links would form a loop.
void CTree::MoveNode(Node* parent, Node* node) {
    Unlink(node);
    AppendChild(parent, node);
}

void CTree::DeleteChildren(Node* node) {
    for (Node* child = node->GetFirstChild(); child;) {
        // Read before the delete, since the link goes away with the child.
        Node* next = child->GetNextSibling();
        DeleteChildren(child);
        delete child;
        child = next;
    }
    node->SetFirstChild(nullptr);
    node->SetLastChild(nullptr);
}

void CTree::DeleteNode(Node* node) {
    if (!node || node == m_root) return;
    DeleteChildren(node);
    Unlink(node);
    delete node;
}

MetadataFieldTable::MetadataFieldTable(const MetadataFieldGroup& group, int32_t groupID,
                                       const CMetadataHandler& registry, uint32_t mask)
    : m_groupID(groupID), m_name(group.name) {
    for (int32_t id : group.fields) {
        const MetadataField* field = registry.GetField(id);
        // A zero mask admits all fields the registry knows. Otherwise one shared bit is enough:
        // mask 6 takes flags 2 but not flags 1.
        if (field && (mask == 0 || (field->GetPresentationFlags() & mask))) AddField(*field);
    }
}

const MetadataField* MetadataFieldTable::FindField(int32_t fieldID) const {
    for (const auto& field : m_fields)
        if (field->GetID() == fieldID) return field.get();
    return nullptr;
}

// Searches depth first, testing a node before its children, so the first match in that order wins.
const MetadataFieldTable* MetadataFieldTree::FindTable(int32_t groupID, const Node* start) const {
    if (!start) start = GetRoot();
    const auto* node = static_cast<const MetadataFieldTreeNode*>(start);
    if (node->GetTable() && node->GetTable()->GetGroupID() == groupID) return node->GetTable();
    for (const Node* child = start->GetFirstChild(); child; child = child->GetNextSibling())
        if (const MetadataFieldTable* found = FindTable(groupID, child)) return found;
    return nullptr;
}

const MetadataField* MetadataFieldTree::FindField(int32_t groupID, int32_t fieldID) const {
    const MetadataFieldTable* table = FindTable(groupID);
    return table ? table->FindField(fieldID) : nullptr;
}
