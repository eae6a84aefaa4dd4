// The tree's model without a window: structure after insert and delete sequences with the
// notices the control gets, callback items asked only on demand, stale handles, and the hit-test
// arithmetic of the cell layout.
#include "ControlsUI/trees/TreeCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TreeCtrlModelTest_cpp {
namespace {
namespace {

// Counts what the control would be told.
struct CountingNotifier : wxDataViewModelNotifier {
    // The item counters grow by single notices and by the size of each batch; the batch counters
    // grow by one per batch. The overrides return the counter just raised, which is non-zero and
    // so reads as success.
    int added = 0, addedBatches = 0, deleted = 0, deletedBatches = 0, changed = 0, cleared = 0;
    bool ItemAdded(const wxDataViewItem&, const wxDataViewItem&) override { return ++added; }
    bool ItemsAdded(const wxDataViewItem&, const wxDataViewItemArray& items) override {
        added += int(items.size());
        return ++addedBatches;
    }
    bool ItemDeleted(const wxDataViewItem&, const wxDataViewItem&) override { return ++deleted; }
    bool ItemsDeleted(const wxDataViewItem&, const wxDataViewItemArray& items) override {
        deleted += int(items.size());
        return ++deletedBatches;
    }
    bool ItemChanged(const wxDataViewItem&) override { return ++changed; }
    bool ValueChanged(const wxDataViewItem&, unsigned) override { return true; }
    bool Cleared() override { return ++cleared; }
    void Resort() override {}
};

// The model is reference counted and starts with one reference, so DecRef deletes it. It owns the
// notifier added to it and deletes that too, so notes must not be touched after the model is gone.
struct Fixture {
    CTreeCtrlModel* model = new CTreeCtrlModel;
    CountingNotifier* notes = new CountingNotifier;
    Fixture() { model->AddNotifier(notes); }
    ~Fixture() { model->DecRef(); }
};

TreeItemSpec Named(const char* text) {
    TreeItemSpec spec;
    spec.text = text;
    return spec;
}

// An empty parent stands for the top level, and a handle that tests false ends the walk.
std::string Children(const CTreeCtrlModel& model, const TreeItem& parent) {
    std::string out;
    for (TreeItem c = model.FirstChild(parent); c; c = model.NextSibling(c)) {
        if (!out.empty()) out += ",";
        out += model.Text(c).ToStdString();
    }
    return out;
}

// The toolkit's view of the same children.
std::string ViewChildren(const CTreeCtrlModel& model, const wxDataViewItem& parent) {
    // Asking for the children is not neutral: from then on the model treats the branch as listed
    // by the control and sends notices for changes in it. Tests that count notices depend on
    // whether this was called before. Each child is also checked to lead back to the parent.
    wxDataViewItemArray items;
    model.GetChildren(parent, items);
    std::string out;
    for (const wxDataViewItem& item : items) {
        if (!out.empty()) out += ",";
        wxVariant value;
        model.GetValue(value, item, 0);
        out += value.GetString().ToStdString();
        EXPECT_EQ(model.GetParent(item), parent);
    }
    return out;
}

}  // namespace

TEST(TreeCtrlModel, InsertPositionsGiveTheChildrenAndOneNoticeEach) {
    struct Case {
        const char* name;
        TreeInsert where;
        const char* after;  // for After
        const char* expected;
    } cases[] = {
        {"first", TreeInsert::First, nullptr, "new,b,d"},
        {"last", TreeInsert::Last, nullptr, "b,d,new"},
        {"sorted between", TreeInsert::Sort, nullptr, "b,d,new"},
        {"after the first", TreeInsert::After, "b", "b,new,d"},
        {"after the last", TreeInsert::After, "d", "b,d,new"},
    };
    for (const Case& c : cases) {
        Fixture f;
        const TreeItem b = f.model->Insert({}, Named("b"));
        const TreeItem d = f.model->Insert({}, Named("d"));
        // Cases without an anchor pass d as well; "first" shows that it is ignored, since the new
        // row still comes ahead of b.
        const TreeItem after = c.after && std::string(c.after) == "b" ? b : d;
        f.model->Insert({}, Named("new"), c.where, after);
        EXPECT_EQ(Children(*f.model, {}), c.expected) << c.name;
        EXPECT_EQ(ViewChildren(*f.model, wxDataViewItem()), c.expected) << c.name;
        // One single notice for each of b, d and the new row.
        EXPECT_EQ(f.notes->added, 3) << c.name;
        EXPECT_EQ(f.notes->addedBatches, 0) << c.name;
    }
    // By character code "C" would come before "b"; ignoring case it lands between b and d, and
    // then "a" goes to the front.
    Fixture f;
    f.model->Insert({}, Named("b"));
    f.model->Insert({}, Named("d"));
    f.model->Insert({}, Named("C"), TreeInsert::Sort);  // case does not count
    f.model->Insert({}, Named("a"), TreeInsert::Sort);
    EXPECT_EQ(Children(*f.model, {}), "a,b,C,d");
}

TEST(TreeCtrlModel, BatchesAreOneNoticeAndKeepTheirOrder) {
    Fixture f;
    const TreeItem parent = f.model->Insert({}, Named("parent"));
    // A row the control holds as a leaf comes back as a container; its child comes with it.
    f.model->Insert(parent, Named("old"));
    // The parent is taken out and added again, which makes one deletion and, with its first
    // insertion, two additions. The child gets no notice of its own.
    EXPECT_EQ(f.notes->deleted, 1);
    EXPECT_EQ(f.notes->added, 2);
    EXPECT_EQ(ViewChildren(*f.model, parent.ToView()), "old");  // the control lists the branch
    // A batch put first keeps its own order; three single insertions at the front would give
    // z,y,x.
    const auto first = f.model->InsertBatch(parent, {Named("x"), Named("y"), Named("z")}, TreeInsert::First);
    const auto last = f.model->InsertBatch(parent, {Named("p"), Named("q")}, TreeInsert::Last);
    EXPECT_EQ(Children(*f.model, parent), "x,y,z,old,p,q");
    EXPECT_EQ(ViewChildren(*f.model, parent.ToView()), "x,y,z,old,p,q");
    EXPECT_EQ(f.notes->addedBatches, 2);
    // Two from the set-up, then three and two rows from the batches.
    EXPECT_EQ(f.notes->added, 2 + 5);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(f.model->Text(first[1]), "y");
    EXPECT_EQ(f.model->Parent(last[0]), parent);
    // The parent, "old" and the five batch rows.
    EXPECT_EQ(f.model->Count(), 7u);
    // Parents straight from the node, as the toolkit asks them.
    EXPECT_EQ(f.model->GetParent(last[1].ToView()), parent.ToView());
    EXPECT_EQ(f.model->GetParent(parent.ToView()), wxDataViewItem());
    // Depth counts from 0 at the top level.
    EXPECT_EQ(f.model->Depth(last[1]), 1);
    EXPECT_TRUE(f.model->InsertBatch(parent, {}).empty());
    EXPECT_EQ(f.notes->addedBatches, 2);  // an empty batch tells nothing
    // Under a branch the control has not listed, a batch is no notice at all: the control
    // lists the children in one pass when it opens the branch.
    f.model->TakeUnlistedInsert();  // what the first insertion left
    // The flag was taken just before, so finding it set below can only come from this batch.
    f.model->InsertBatch(first[0], {Named("deep"), Named("deeper")});
    EXPECT_EQ(f.notes->addedBatches, 2);
    EXPECT_TRUE(f.model->TakeUnlistedInsert());
    EXPECT_EQ(ViewChildren(*f.model, first[0].ToView()), "deep,deeper");
}

TEST(TreeCtrlModel, ChildrenStillToComeShowOnePlaceholderRow) {
    Fixture f;
    TreeItemSpec lazy = Named("lazy");
    // Promises children without inserting any, which is what makes the branch show a placeholder.
    lazy.children = 1;
    const TreeItem item = f.model->Insert({}, lazy);
    const TreeItem leaf = f.model->Insert({}, Named("leaf"));
    EXPECT_FALSE(f.model->IsContainer(leaf.ToView()));
    EXPECT_TRUE(f.model->IsContainer(item.ToView()));
    EXPECT_TRUE(f.model->IsContainer(wxDataViewItem()));
    wxDataViewItemArray rows;
    EXPECT_EQ(f.model->GetChildren(leaf.ToView(), rows), 0u);
    ASSERT_EQ(f.model->GetChildren(item.ToView(), rows), 1u);
    // The id of a view item is the node's own address, so it can be cast straight back.
    auto* placeholder = static_cast<TreeNode*>(rows[0].GetID());
    EXPECT_TRUE(CTreeCtrlModel::IsPlaceholder(placeholder));
    EXPECT_FALSE(f.model->IsContainer(rows[0]));
    EXPECT_EQ(f.model->GetParent(rows[0]), item.ToView());
    EXPECT_FALSE(f.model->FirstChild(item));  // the walks never see it
    EXPECT_TRUE(f.model->HasChildren(item));

    // The first real child takes its place: the placeholder leaves, the children are listed
    // when the control asks.
    const int added = f.notes->added;
    f.model->Insert(item, Named("child"));
    // Only the placeholder leaves. Unlike a leaf that gets its first child, this row is already a
    // container and need not be taken out and added again.
    EXPECT_EQ(f.notes->deleted, 1);
    EXPECT_EQ(f.notes->added, added);
    EXPECT_EQ(ViewChildren(*f.model, item.ToView()), "child");

    // A leaf whose flag is turned on comes back as a container with its placeholder.
    f.model->SetChildren(leaf, 1);
    // The second deletion and the extra addition are the leaf itself, swapped for a container.
    EXPECT_EQ(f.notes->deleted, 2);
    EXPECT_EQ(f.notes->added, added + 1);
    EXPECT_TRUE(f.model->IsContainer(leaf.ToView()));
    rows.clear();
    // This call also puts the placeholder in front of the control, which is why turning the flag
    // off next has a row to delete.
    EXPECT_EQ(f.model->GetChildren(leaf.ToView(), rows), 1u);
    f.model->SetChildren(leaf, 0);  // the placeholder shown leaves
    EXPECT_EQ(f.notes->deleted, 3);
    rows.clear();
    EXPECT_EQ(f.model->GetChildren(leaf.ToView(), rows), 0u);
}

TEST(TreeCtrlModel, DeletingASubtreeLeavesEveryHandleStale) {
    Fixture f;
    const TreeItem a = f.model->Insert({}, Named("a"));
    const TreeItem b = f.model->Insert({}, Named("b"));
    const TreeItem a1 = f.model->Insert(a, Named("a1"));
    const TreeItem a11 = f.model->Insert(a1, Named("a11"));
    const TreeItem copy = a1;
    // Taken after the insertions, because giving a leaf its first child already sends a deletion.
    const int deleted = f.notes->deleted;
    ASSERT_TRUE(f.model->Delete(a));
    EXPECT_EQ(f.notes->deleted, deleted + 1);  // the subtree leaves the control with its top
    EXPECT_EQ(Children(*f.model, {}), "b");
    EXPECT_EQ(f.model->Count(), 1u);
    // Pointers, so that the handles themselves are tested. The copy was made before the deletion
    // and has to go stale with the rest.
    for (const TreeItem* stale : {&a, &a1, &a11, &copy}) {
        EXPECT_FALSE(stale->IsOk());
        EXPECT_EQ(stale->Node(), nullptr);
        EXPECT_EQ(*stale, TreeItem());
        EXPECT_EQ(f.model->Text(*stale), "");
        EXPECT_FALSE(f.model->FirstChild(*stale));
        EXPECT_FALSE(f.model->NextSibling(*stale));
        EXPECT_FALSE(f.model->Parent(*stale));
        EXPECT_EQ(f.model->Data(*stale), 0u);
        // A stale handle compares equal to an empty one, and an empty parent means the top level.
        // The insertion must still be refused, or the orphan would turn up beside b; the count
        // after the loop confirms that it did not.
        EXPECT_FALSE(f.model->Insert(*stale, Named("orphan")));
        EXPECT_FALSE(f.model->Delete(*stale));
        EXPECT_FALSE(f.model->SetText(*stale, "x"));
    }
    EXPECT_EQ(f.model->Count(), 1u);
    EXPECT_TRUE(b.IsOk());
    f.model->DeleteAll();
    // Emptying the tree is told as one clearing, whatever the number of rows.
    EXPECT_EQ(f.notes->cleared, 1);
    EXPECT_FALSE(b.IsOk());
    EXPECT_EQ(f.model->Count(), 0u);
    EXPECT_EQ(ViewChildren(*f.model, wxDataViewItem()), "");
}

TEST(TreeCtrlModel, SortingHandsTheChildrenBackInOneBatch) {
    Fixture f;
    const TreeItem parent = f.model->Insert({}, Named("p"));
    f.model->InsertBatch(parent, {Named("c"), Named("a"), Named("b")});
    // The branch has to be listed first; an unlisted one is sorted without notices, and the counts
    // below would stay at 0.
    EXPECT_EQ(ViewChildren(*f.model, parent.ToView()), "c,a,b");  // the control lists the branch
    // The set-up already sent a batch or may have, so counting starts afresh here.
    f.notes->addedBatches = f.notes->deletedBatches = 0;
    int before = 0, after = 0;
    const auto byText = [&](const TreeItem& x, const TreeItem& y) { return f.model->Text(x) < f.model->Text(y); };
    // The two hooks run around the change: one before the rows leave the control and one after
    // they are back, so each is expected once.
    f.model->SortChildren(parent, byText, [&] { ++before; }, [&] { ++after; });
    EXPECT_EQ(Children(*f.model, parent), "a,b,c");
    EXPECT_EQ(ViewChildren(*f.model, parent.ToView()), "a,b,c");
    EXPECT_EQ(f.notes->deletedBatches, 1);
    EXPECT_EQ(f.notes->addedBatches, 1);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    f.model->SortChildren(parent, byText, [&] { ++before; }, [&] { ++after; });  // already in order
    // Children already in order leave the control alone: no batch and no call of the hooks.
    EXPECT_EQ(f.notes->addedBatches, 1);
    EXPECT_EQ(before, 1);
}

TEST(TreeCtrlModel, ABranchTheControlNeverListedIsSortedAndCutWithoutNotices) {
    Fixture f;
    const TreeItem parent = f.model->Insert({}, Named("p"));
    // Nothing asks for the children after this, so the branch stays unlisted until the last line.
    f.model->InsertBatch(parent, {Named("c"), Named("a"), Named("b")});
    f.notes->added = f.notes->deleted = 0;
    f.model->SortChildren(parent, [&](const TreeItem& x, const TreeItem& y) { return f.model->Text(x) < f.model->Text(y); });
    // After sorting, the first child is "a", which leaves b and c.
    f.model->Delete(f.model->FirstChild(parent));
    // The counters only grow, so a sum of 0 means that both are 0; batches would show here too,
    // since their rows are counted in.
    EXPECT_EQ(f.notes->added + f.notes->deleted, 0);
    EXPECT_EQ(ViewChildren(*f.model, parent.ToView()), "b,c");
}

namespace {
struct CountingSource : ITreeItemSource {
    int texts = 0, images = 0, children = 0;
    wxString GetItemText(const TreeItem&) override {
        ++texts;
        return "from the owner";
    }
    int GetItemImage(const TreeItem&, bool selected) override {
        ++images;
        return selected ? 2 : 1;
    }
    bool ItemHasChildren(const TreeItem&) override {
        ++children;
        return true;
    }
};
}  // namespace

TEST(TreeCtrlModel, CallbackItemsAskTheOwnerOnlyWhenAsked) {
    // Declared before the fixture so that it outlives the model, which is given a pointer to it.
    CountingSource source;
    Fixture f;
    f.model->SetSource(&source);
    TreeItemSpec spec;
    spec.textCallback = spec.imageCallback = true;
    // -1 leaves the question of children to the owner, where 1 and 0 answer it outright.
    spec.children = -1;
    spec.data = 42;
    const TreeItem item = f.model->Insert({}, spec);
    EXPECT_EQ(source.texts + source.images + source.children, 0);  // inserting asks nothing
    wxVariant value;
    f.model->GetValue(value, item.ToView(), 0);
    EXPECT_EQ(value.GetString(), "from the owner");
    wxDataViewItemArray rows;
    // No child was inserted, so the one row is the placeholder.
    EXPECT_EQ(f.model->GetChildren(item.ToView(), rows), 1u);  // the owner said it has children
    EXPECT_EQ(f.model->Image(item, true), 2);
    // Each question was needed once above and reached the owner exactly once.
    EXPECT_EQ(source.texts, 1);
    EXPECT_EQ(source.children, 1);
    EXPECT_EQ(source.images, 1);
    EXPECT_EQ(f.model->Data(item), 42u);
    EXPECT_FALSE(f.model->SetText(item, "mine"));  // the owner's text stays the owner's
    f.model->SetSource(nullptr);
}

TEST(TreeCtrlModel, HitFlagsAlongARowAtEachDepth) {
    TreeCellLayout layout;
    layout.stateWidth = 16;
    layout.iconWidth = 16;
    layout.textWidth = 40;  // text from 35 to 75, right edge 78
    const int unit = 20;
    struct Case {
        int depth;
        int offset;  // from the cell's left
        bool button;
        unsigned expected;
    } cases[] = {
        {0, -25, true, kTreeHitOnIndent},  // before the first expander: outside the row's levels
        {0, -10, true, kTreeHitOnButton},  {0, -10, false, kTreeHitOnIndent},
        {1, -30, true, kTreeHitOnIndent},  {1, -1, true, kTreeHitOnButton},
        {2, -20, true, kTreeHitOnButton},  {2, -21, true, kTreeHitOnIndent},
        {0, 0, true, kTreeHitOnStateIcon}, {1, 15, false, kTreeHitOnStateIcon},
        {2, 16, false, kTreeHitOnIcon},    {0, 31, false, kTreeHitOnIcon},
        {1, 32, false, kTreeHitOnLabel},   {2, 77, false, kTreeHitOnLabel},
        {0, 78, false, kTreeHitOnRight},   {1, 400, true, kTreeHitOnRight},
    };
    for (const Case& c : cases) {
        // A row at depth d has d + 1 columns of 20 before its cell, the last one for the expander.
        // At depth 2 the cell starts at 60: offset -20 is x 40, the first pixel of the expander,
        // and -21 is x 39, already indent. From the cell on, 0 to 15 is the state icon, 16 to 31
        // the icon, 32 to 77 the label, and 78 onwards the right.
        const int cellLeft = (c.depth + 1) * unit;
        EXPECT_EQ(ClassifyTreeHit(cellLeft + c.offset, cellLeft, unit, c.button, layout), c.expected)
            << "depth " << c.depth << " offset " << c.offset;
    }
    // Without image lists the label starts at the cell.
    TreeCellLayout plain;
    plain.textWidth = 10;
    // The same offset 0 that hits the state icon in the table above hits the label here.
    EXPECT_EQ(ClassifyTreeHit(20, 20, unit, false, plain), kTreeHitOnLabel);
}

}  // namespace
}  // namespace TreeCtrlModelTest_cpp
