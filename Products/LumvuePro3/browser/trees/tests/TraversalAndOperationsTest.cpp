// The walks over a tree's items, and the folder operations applied to a fake tree control.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "BrowserTrees/FolderOperations.h"
#include "BrowserTrees/TreeTraversal.h"

namespace TraversalAndOperationsTest_cpp {
namespace {
namespace {

// Owns nothing: the items are locals of the test and children are plain pointers to them. The
// parent is left null here and filled in by FakeSource.
struct FakeItem {
    std::string name;
    std::vector<FakeItem*> children;
    FakeItem* parent = nullptr;
};

class FakeSource : public ITreeItemWalkSource<FakeItem*> {
public:
    // Sets the parents below the top row. The top items themselves keep a null parent, which is
    // how the sibling lookup knows to search the top row.
    explicit FakeSource(std::vector<FakeItem*> top) : m_top(std::move(top)) {
        for (FakeItem* item : m_top) Link(item);
    }
    FakeItem* GetRootItem() override { return m_top.empty() ? nullptr : m_top.front(); }
    FakeItem* GetNextSiblingItem(FakeItem* item) override {
        const std::vector<FakeItem*>& row = item->parent ? item->parent->children : m_top;
        // Comparing i + 1 with the size avoids subtracting from an unsigned zero, and leaves out
        // the last item, which has no next sibling.
        for (size_t i = 0; i + 1 < row.size(); ++i)
            if (row[i] == item) return row[i + 1];
        return nullptr;
    }
    FakeItem* GetChildItem(FakeItem* item) override { return item->children.empty() ? nullptr : item->children.front(); }

private:
    static void Link(FakeItem* item) {
        for (FakeItem* child : item->children) {
            child->parent = item;
            Link(child);
        }
    }
    std::vector<FakeItem*> m_top;
};

class Names : public INodeConsumer<FakeItem*> {
public:
    // A space follows every name, the last one too, so expected strings end with a space.
    void Consume(FakeItem* item) override { visited += item->name + " "; }
    std::string visited;
};

}  // namespace

TEST(TreeTraversal, DepthFirstIsPreOrderAndBreadthFirstIsLevelOrder) {
    // Leaves are declared first because a parent takes the addresses of its children.
    FakeItem a11{"A11", {}}, a1{"A1", {&a11}}, a2{"A2", {}}, a{"A", {&a1, &a2}}, b{"B", {}};
    struct Row {
        std::vector<FakeItem*> top;
        std::string depth, breadth;
    } rows[] = {
        {{&a, &b}, "A A1 A11 A2 B ", "A B A1 A2 A11 "},
        {{&b}, "B ", "B "},
        {{}, "", ""},
    };
    // The same items serve several rows, each with a source of its own: in the second row B is the
    // only top item and so has no sibling. The last row has no root, and both walks must visit
    // nothing.
    for (const Row& row : rows) {
        FakeSource source(row.top);
        Names depth, breadth;
        DepthFirstTreeTraversal<FakeItem*>(source, depth).Run();
        BreadthFirstTreeTraversal<FakeItem*>(source, breadth).Run();
        EXPECT_EQ(depth.visited, row.depth);
        EXPECT_EQ(breadth.visited, row.breadth);
    }
}

namespace {

// A tree control reduced to what the operations change.
class FakeTreeView : public IFolderTreeView {
public:
    void ExpandItem(FolderTreeItem item) override { expanded.insert(item); }
    void SetItemSelectedState(FolderTreeItem item) override { stateBits.insert(item); }
    void SelectCaret(FolderTreeItem item) override { caret = item; }
    void SetAnchorItem(FolderTreeItem item) override { anchor = item; }
    void ClearSelection() override { selection.clear(); }
    void AddToSelection(FolderTreeItem item) override { selection.insert(item); }

    // State bits are recorded apart from the selection, so setting an item's selected state can be
    // told from adding it to the selection.
    std::set<FolderTreeItem> expanded, stateBits, selection;
    FolderTreeItem caret = nullptr, anchor = nullptr;
};

}  // namespace

TEST(FolderOperations, EachChangesOnlyWhatItIsFor) {
    int earlier = 0, before = 0, target = 0;
    // Three distinct addresses serve as items: e is selected beforehand, c has the caret and
    // anchor, t is the target. Any part that an operation moves or leaves alone is therefore
    // visible.
    FolderTreeItem e = &earlier, c = &before, t = &target;
    struct Row {
        const char* name;
        std::unique_ptr<IFolderOperation> operation;
        std::set<FolderTreeItem> selection, stateBits, expanded;
        FolderTreeItem caret, anchor;
    };
    // For the easy selection the first number decides whether e stays selected and the second
    // whether caret and anchor move to t; the target is selected in all four combinations. The
    // plain select moves caret and anchor but leaves the selection to the control.
    Row rows[] = {
        {"easy keep 0 select 1", std::make_unique<EasySelectFolderOperation>(0, 1), {t}, {}, {}, t, t},
        {"easy keep 1 select 1", std::make_unique<EasySelectFolderOperation>(1, 1), {e, t}, {}, {}, t, t},
        {"easy keep 0 select 0", std::make_unique<EasySelectFolderOperation>(0, 0), {t}, {}, {}, c, c},
        {"easy keep 1 select 0", std::make_unique<EasySelectFolderOperation>(1, 0), {e, t}, {}, {}, c, c},
        {"selected state", std::make_unique<SetFolderItemSelectedOperation>(), {e}, {t}, {}, c, c},
        {"select", std::make_unique<SelectFolderItemOperation>(), {e}, {}, {}, t, t},
        {"expand", std::make_unique<ExpandFolderOperation>(), {e}, {}, {t}, c, c},
    };
    // Each row starts from a fresh view in the same state, so no operation sees the effect of the
    // one before.
    for (Row& row : rows) {
        FakeTreeView view;
        view.selection = {e};
        view.caret = view.anchor = c;
        row.operation->Apply(view, t);
        EXPECT_EQ(view.selection, row.selection) << row.name;
        EXPECT_EQ(view.stateBits, row.stateBits) << row.name;
        EXPECT_EQ(view.expanded, row.expanded) << row.name;
        EXPECT_EQ(view.caret, row.caret) << row.name;
        EXPECT_EQ(view.anchor, row.anchor) << row.name;
    }
}

}  // namespace
}  // namespace TraversalAndOperationsTest_cpp
