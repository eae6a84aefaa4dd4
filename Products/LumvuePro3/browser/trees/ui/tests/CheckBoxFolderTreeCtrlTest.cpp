// The check-box folder tree over folders each test makes: ticks spread to the shown
// descendants and are inherited by folders that arrive later, excluded folders have no box,
// and presses beside the box neither select nor tick.
#include "BrowserTreesUI/CheckBoxFolderTreeCtrl.h"

#include <wx/frame.h>
#include <wx/uiaction.h>

#include <set>

#include "Browser/IBrowser.h"
#include "ChromeUI/UiDrawing.h"
#include "TreeTestSupport.h"
#include "WindowTesting.h"

namespace CheckBoxFolderTreeCtrlTest_cpp {
namespace {
namespace {

// The state-image numbers the tree is built with, and the values Box reads back. A row without a
// box reads as 0, so neither number may be 0.
constexpr int kTicked = 2, kUnticked = 3;

class ScanTree : public CCheckBoxFolderTreeCtrl {
public:
    ScanTree(wxWindow* parent, CDirEntryTree* model)
        : CCheckBoxFolderTreeCtrl(parent, nullptr, model, nullptr, kTopDesktop, kTicked, kUnticked, wxID_ANY,
                                  wxPoint(0, 0), wxSize(320, 400)) {
        InitStateImages();
    }
    // Bare folder names, not paths, so a name is excluded at whatever depth it turns up.
    std::set<std::string> excluded;

protected:
    // Keeps a folder's state bits in memory. A record starts at 0, and its mere existence matters
    // too, since HasRecord tells an own state from an inherited one.
    class Record : public CStateStorage {
    public:
        unsigned GetState() const override { return m_bits; }
        void SetState(unsigned bits) override { m_bits = bits; }

    private:
        unsigned m_bits = 0;
    };
    std::unique_ptr<CStateStorage> CreateStateStorage(const TreeItem&) override { return std::make_unique<Record>(); }
    // Compares the last path component alone: with "skip" in the set, top/skip is excluded, while
    // top/skip/below is not itself a match. A null entry counts as not excluded.
    bool IsExcludedFolder(const DirEntryRefCountPtr& entry) const override {
        return entry && excluded.count(fs::path(entry->GetPath()).filename().string()) > 0;
    }
};

class CheckBoxTree : public TreeTest {
protected:
    wxFrame* frame = nullptr;
    ScanTree* tree = nullptr;
    std::unique_ptr<CFolderTree> model;

    // The model is rooted at the scratch folder, but its sub-folder top is marked as the desktop
    // item and the tree is asked for kTopDesktop, so Top() stands for top and its children are the
    // folders a test made there.
    void Make(const std::set<std::string>& excluded = {}) {
        ApplyUiColorScheme(0);
        auto top = Item(m_scratch.Make("top"));
        top->SetFixedItemKind(CDirEntry::kItemDesktop);
        model = std::make_unique<CFolderTree>(Item(m_scratch.Path()), 0, 0, 0, 0);
        frame = new wxFrame(nullptr, wxID_ANY, "scan", wxPoint(0, 0), wxSize(320, 400));
        tree = new ScanTree(frame, model.get());
        // Must be set before the events run in SettleUntil below, because rows that arrive there
        // are checked against these names.
        tree->excluded = excluded;
        frame->Show();
        ASSERT_TRUE(SettleUntil([&] { return Top().IsOk(); }));
    }
    // The tree holds a bare pointer to the model. Destroying a frame is deferred to the event
    // loop, so the events run first and the model goes only after the windows. The frame is null
    // if Make never got that far.
    void TearDown() override {
        if (frame) frame->Destroy();
        Settle(2);
        model.reset();
        TreeTest::TearDown();
    }
    // Tests the condition before each round, so one that already holds costs no wait. It is
    // evaluated once more at the end, so it must be repeatable; false means 400 rounds were not
    // enough.
    bool SettleUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 400 && !done(); ++i) Settle(1);
        return done();
    }
    TreeItem Top() const { return tree->GetRootItem(); }
    // Looks at direct children only and gives an empty item when none has that text.
    TreeItem Child(const TreeItem& parent, const std::string& text) const {
        for (TreeItem c = tree->GetChildItem(parent); c; c = tree->GetNextSiblingItem(c))
            if (tree->GetItemText(c) == text) return c;
        return {};
    }
    // Fills the node through the model, then waits until exactly this many child rows stand in the
    // tree. Excluded folders count as rows as well: a, b and skip make 3. Expanding comes last,
    // once there are rows to show.
    void Load(const TreeItem& item, size_t children) {
        ASSERT_EQ(model->PopulateNode(tree->NodeOf(item), 1, std::make_shared<CFolderJob>()), 1);
        ASSERT_TRUE(SettleUntil([&] {
            size_t n = 0;
            for (TreeItem c = tree->GetChildItem(item); c; c = tree->GetNextSiblingItem(c)) ++n;
            return n == children;
        }));
        tree->Expand(item);
        Settle(3);
    }
    // The state-image number sits above the low 12 bits of the item state, so 0x2000 reads as 2,
    // which is kTicked.
    int Box(const TreeItem& item) const { return int(tree->GetItemState(item, kTreeStateImageMask) >> 12); }
    bool HasRecord(const TreeItem& item) const { return tree->FindStateStorage(tree->GetItemDirEntry(item)) != nullptr; }
    // The simulator works in screen coordinates, hence the conversion. The move is settled before
    // the press so that the tree has seen the pointer arrive.
    void Click(const wxPoint& at) {
        wxUIActionSimulator sim;
        sim.MouseMove(tree->ClientToScreen(at));
        Settle(3);
        sim.MouseClick();
        Settle(5);
    }
};

TEST_F(CheckBoxTree, ATickOnAnUnloadedFolderIsInheritedLater) {
    m_scratch.Make("top/a/a1");
    m_scratch.Make("top/b");
    Make();
    // No record anywhere: unticked.
    EXPECT_EQ(Box(Top()), kUnticked);
    // Ticked while a and b have no rows yet, so the record can go to the top folder alone.
    tree->SetItemCheckState(Top(), tree->CheckedBits());
    EXPECT_TRUE(tree->IsItemChecked(Top()));
    Load(Top(), 2);
    const TreeItem a = Child(Top(), "a"), b = Child(Top(), "b");
    EXPECT_EQ(Box(a), kTicked);
    EXPECT_EQ(Box(b), kTicked);
    // Inherited, no record of their own.
    EXPECT_TRUE(HasRecord(Top()));
    EXPECT_FALSE(HasRecord(a));
    EXPECT_FALSE(HasRecord(b));
}

TEST_F(CheckBoxTree, ATickSpreadsToShownDescendantsButNotUpwards) {
    m_scratch.Make("top/a/a1");
    m_scratch.Make("top/b");
    m_scratch.Make("top/skip/below");
    Make({"skip"});
    Load(Top(), 3);
    const TreeItem a = Child(Top(), "a"), b = Child(Top(), "b"), skip = Child(Top(), "skip");
    // Loads a1 before the tick, so that it is a shown row and gets a record of its own instead of
    // inheriting.
    Load(a, 1);
    const TreeItem a1 = tree->GetChildItem(a);
    // The excluded folder has no box.
    EXPECT_EQ(Box(skip), 0);

    tree->SetItemCheckState(Top(), tree->CheckedBits());
    for (const TreeItem& item : {a, b, a1}) {
        EXPECT_EQ(Box(item), kTicked) << tree->GetItemText(item);
        EXPECT_TRUE(HasRecord(item)) << tree->GetItemText(item);
    }
    EXPECT_EQ(Box(skip), 0);
    EXPECT_FALSE(HasRecord(skip));

    // Unticking a reaches down to a1 only; the parent keeps its tick although one of its children
    // has lost its own.
    tree->SetItemCheckState(a, tree->UncheckedBits());
    EXPECT_EQ(Box(a), kUnticked);
    EXPECT_EQ(Box(a1), kUnticked);
    EXPECT_EQ(Box(Top()), kTicked);
    EXPECT_EQ(Box(b), kTicked);
}

TEST_F(CheckBoxTree, OnlyTheBoxTicksAndNothingSelects) {
    m_scratch.Make("top/a");
    Make();
    Load(Top(), 1);
    const TreeItem a = Child(Top(), "a");
    const wxRect label = tree->GetItemRect(a, true);
    // Gives the way from the label back to the box: label.x less TextLeft() is the left edge of
    // the cell, and half of stateWidth further is the middle of the box. With 60, 40 and 16 the
    // press lands at x = 28.
    const TreeCellLayout layout = tree->CellLayout(a);
    // The label and the space beside it.
    Click(wxPoint(label.x + 4, label.y + label.height / 2));
    Click(wxPoint(label.GetRight() + 30, label.y + label.height / 2));
    EXPECT_EQ(Box(a), kUnticked);
    EXPECT_EQ(tree->GetSelectedCount(), 0u);
    EXPECT_FALSE(tree->IsItemSelectedNatively(a));
    // The box.
    Click(wxPoint(label.x - layout.TextLeft() + layout.stateWidth / 2, label.y + label.height / 2));
    EXPECT_EQ(Box(a), kTicked);
    EXPECT_EQ(tree->GetSelectedCount(), 0u);
    // A double click opens nothing and ticks nothing more than its two presses.
    wxUIActionSimulator sim;
    // Aimed at the label, so the tick expected afterwards is the one left by the press on the box.
    sim.MouseMove(tree->ClientToScreen(wxPoint(label.x + 4, label.y + label.height / 2)));
    Settle(3);
    sim.MouseDblClick();
    Settle(5);
    EXPECT_EQ(Box(a), kTicked);
    EXPECT_EQ(tree->GetSelectedCount(), 0u);
}

}  // namespace
}  // namespace
}  // namespace CheckBoxFolderTreeCtrlTest_cpp
