/*
 * Checks the linked node tree behind the metadata fields, first as a bare structure and then as a
 * search over field tables. Nodes are made with new and handed to a tree, which deletes them with
 * their subtree or at its own end; a counting node type makes those deletions visible. The later
 * tests hang field tables in a tree, by hand or through the metadata handler, and look fields up
 * by group and field ID.
 */
#include <gtest/gtest.h>

#include "Data/MetadataHandler.h"
#include "Data/Tree.h"

namespace TreeTest_cpp {
namespace {
namespace {

// Shared by the nodes of a test and never reset by them, so a test that counts must zero it first.
int g_deleted = 0;

struct CountedNode : CTree::Node {
    ~CountedNode() override { ++g_deleted; }
};

// The table holds the one field given. The node comes back as a raw pointer that nothing here
// frees, so the caller must append it to a tree.
MetadataFieldTree::MetadataFieldTreeNode* TableNode(int32_t group, int32_t fieldID) {
    auto table = std::make_unique<MetadataFieldTable>(group, L"g");
    table->AddField(MetadataField(fieldID, 0, 0, 0, false, false, 0, true, 0, 0));
    return new MetadataFieldTree::MetadataFieldTreeNode(std::move(table));
}

}  // namespace

TEST(CTree, AppendMoveAndDelete) {
    g_deleted = 0;
    {
        CTree tree(new CountedNode);
        CTree::Node* root = tree.GetRoot();
        CTree::Node *a = new CountedNode, *b = new CountedNode, *c = new CountedNode;
        for (CTree::Node* n : {a, b, c}) tree.AppendChild(root, n);
        EXPECT_EQ(root->GetFirstChild(), a);
        EXPECT_EQ(root->GetLastChild(), c);
        EXPECT_EQ(b->GetPrevSibling(), a);
        EXPECT_EQ(b->GetNextSibling(), c);
        EXPECT_EQ(c->GetParent(), root);

        tree.MoveNode(root, a);  // under its own parent: it becomes the last child
        EXPECT_EQ(root->GetFirstChild(), b);
        EXPECT_EQ(root->GetLastChild(), a);
        EXPECT_EQ(b->GetPrevSibling(), nullptr);
        EXPECT_EQ(a->GetPrevSibling(), c);

        CTree::Node* d = new CountedNode;
        tree.AppendChild(b, d);
        tree.MoveNode(c, d);  // the only child leaves: b has none
        EXPECT_EQ(b->GetFirstChild(), nullptr);
        EXPECT_EQ(b->GetLastChild(), nullptr);
        EXPECT_EQ(c->GetFirstChild(), d);
        EXPECT_EQ(d->GetParent(), c);

        tree.DeleteNode(b);  // the first of three
        EXPECT_EQ(root->GetFirstChild(), c);
        EXPECT_EQ(c->GetPrevSibling(), nullptr);
        EXPECT_EQ(g_deleted, 1);
        // One deletion so far, plus c and the d moved below it, makes 3.
        tree.DeleteNode(c);  // with its child
        EXPECT_EQ(g_deleted, 3);
        EXPECT_EQ(root->GetFirstChild(), a);
        EXPECT_EQ(root->GetLastChild(), a);
        tree.DeleteNode(root);  // never the root
        EXPECT_EQ(g_deleted, 3);
    }
    // The tree's end frees what was left, the root and a: 3 + 2 = 5.
    EXPECT_EQ(g_deleted, 5);
}

TEST(MetadataFieldTree, FindsInPreOrder) {
    MetadataFieldTree tree;
    auto* first = TableNode(1, 10);
    tree.AppendChild(tree.GetRoot(), first);
    tree.AppendChild(first, TableNode(2, 20));
    tree.AppendChild(tree.GetRoot(), TableNode(2, 21));  // the same group again, met later
    EXPECT_NE(tree.FindField(2, 20), nullptr);
    // The search stops at the first table of group 2 in pre-order, the one below `first`, and that
    // holds only field 20.
    EXPECT_EQ(tree.FindField(2, 21), nullptr);
    EXPECT_EQ(tree.FindField(7, 10), nullptr);
    EXPECT_EQ(tree.FindTable(1)->GetCount(), 1u);
}

TEST(MetadataFieldTree, BuiltFromTheHandlerGroups) {
    CMetadataHandler handler;
    handler.Load();
    const auto tree = handler.BuildFieldTree();
    const MetadataField* type = tree->FindField(3, 43);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetDisplayOrder(), 2);
    EXPECT_EQ(tree->FindField(1, 43), nullptr);
    // Children of the root in the handler's order, the scheme groups after the handler's own.
    std::vector<const MetadataFieldTable*> tables;
    // The cast is unchecked, so it relies on the root's children all being field tree nodes.
    for (CTree::Node* n = tree->GetRoot()->GetFirstChild(); n; n = n->GetNextSibling())
        tables.push_back(static_cast<MetadataFieldTree::MetadataFieldTreeNode*>(n)->GetTable());
    ASSERT_EQ(tables.size(), 6u);
    EXPECT_EQ(tables[1]->GetGroupID(), 2);
    EXPECT_EQ(tables[1]->GetCount(), 22u);
    ASSERT_NE(tables[3], nullptr);
    EXPECT_EQ(tables[3]->GetGroupID(), 4);
}

}  // namespace
}  // namespace TreeTest_cpp
