// The base tree control on screen, driven by real clicks and keys: the selection map against the
// click rules with and without the strip, the anchor, the busy count, CTRL hot tracking, and the
// native tree's own keys, type-ahead and expanders kept.
#include "BrowserTreesUI/BaseTreeCtrl.h"
#include "BrowserTreesUI/TreeCtrlSelector.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/uiaction.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/ControlEvents.h"
#include "WindowTesting.h"

namespace BaseTreeCtrlTest_cpp {
namespace {
namespace {

constexpr uintptr_t kUnselectable = 99;

class TestTree : public CBaseTreeCtrl {
public:
    using CBaseTreeCtrl::CBaseTreeCtrl;
    std::vector<std::pair<std::string, std::string>> hotChanges;
    bool vetoEmptyExpansion = true;
    int vetoes = 0;
    std::set<const TreeNode*> fullRow;

    bool CanSelectItem(const TreeItem& item) const override {
        return CBaseTreeCtrl::CanSelectItem(item) && GetItemData(item) != kUnselectable;
    }
    bool IsFullRowItem(const TreeItem& item) const override { return fullRow.count(item.Node()) > 0; }
    void OnHotItemChanged(const TreeItem& oldItem, const TreeItem& newItem) override {
        hotChanges.emplace_back(GetItemText(oldItem).ToStdString(), GetItemText(newItem).ToStdString());
    }

protected:
    bool OnItemExpanding(const TreeItem& item, bool expand) override {
        // As the folder trees do while a loader lists the children: not yet.
        if (expand && vetoEmptyExpansion && !GetChildItem(item)) {
            ++vetoes;
            return false;
        }
        return true;
    }
};

class BaseTree : public ::testing::Test {
protected:
    wxFrame* frame = nullptr;
    CTreeCtrlSelector* strip = nullptr;
    TestTree* tree = nullptr;
    std::vector<long> actions;
    TreeItem documents, music, photos, y2024, y2025, june, pictures, locked;

    void Make(bool withStrip, long style = 0) {
        ApplyUiColorScheme(0);
        frame = new wxFrame(nullptr, wxID_ANY, "trees", wxPoint(0, 0), wxSize(340, 320));
        auto* panel = new wxWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(340, 320));
        panel->Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& e) {
            if (e.Message() == kTreeSelChangedMessage) actions.push_back(e.First());
        });
        if (withStrip) strip = new CTreeCtrlSelector(panel, wxID_ANY, &Bundle(), wxPoint(0, 0), wxSize(20, 300));
        tree = new TestTree(panel, wxID_ANY, strip, wxPoint(withStrip ? 20 : 0, 0), wxSize(300, 300), style);
        if (strip) strip->SetTree(tree);
        documents = Add("documents");
        music = Add("music");
        photos = Add("photos");
        y2024 = Add("2024", photos);
        y2025 = Add("2025", photos);
        june = Add("june", y2025);
        pictures = Add("pictures");
        locked = Add("locked", {}, kUnselectable);
        frame->Show();
        Settle();
    }
    void TearDown() override {
        if (frame) frame->Destroy();
        Settle(2);
    }
    TreeItem Add(const char* text, const TreeItem& parent = {}, uintptr_t data = 1) {
        TreeItemSpec spec;
        spec.text = text;
        spec.data = data;
        return tree->InsertItem(spec, parent);
    }
    std::string Selection() const {
        std::set<std::string> names;
        for (const TreeItem& item : tree->GetSelectedItems()) names.insert(tree->GetItemText(item).ToStdString());
        std::string out;
        for (const std::string& n : names) out += (out.empty() ? "" : ",") + n;
        return out;
    }
    // The native selection always equals the map.
    void ExpectNativeEqualsMap() const {
        for (TreeItem v = tree->GetRootItem(); v; v = tree->GetNextVisibleItem(v))
            EXPECT_EQ(tree->IsItemSelectedNatively(v), tree->IsItemSelected(v)) << tree->GetItemText(v);
    }
    wxPoint LabelPoint(const TreeItem& item) const {
        const wxRect r = tree->GetItemRect(item, true);
        return tree->ClientToScreen(wxPoint(r.x + std::min(r.width / 2, 8), r.y + r.height / 2));
    }
    wxPoint BlankPoint(const TreeItem& item) const {
        const wxRect r = tree->GetItemRect(item, true);
        return tree->ClientToScreen(wxPoint(r.GetRight() + 40, r.y + r.height / 2));
    }
    wxPoint ExpanderPoint(const TreeItem& item) const {
        const wxRect r = tree->GetItemRect(item, true);
        // One indent unit holds the expander just before the cell (3 pixels before the text).
        const TreeItem child = tree->GetChildItem(item);
        int unit = 24;
        if (child && tree->IsItemVisible(child)) unit = tree->GetItemRect(child, true).x - r.x;
        return tree->ClientToScreen(wxPoint(r.x - 3 - unit / 2, r.y + r.height / 2));
    }
    void Click(const wxPoint& at, int modifiers = 0) {
        wxUIActionSimulator sim;
        sim.MouseMove(at);
        Settle(3);
        if (modifiers & wxMOD_CONTROL) sim.KeyDown(WXK_CONTROL);
        if (modifiers & wxMOD_SHIFT) sim.KeyDown(WXK_SHIFT);
        Settle(2);
        sim.MouseClick();
        Settle(5);
        if (modifiers & wxMOD_SHIFT) sim.KeyUp(WXK_SHIFT);
        if (modifiers & wxMOD_CONTROL) sim.KeyUp(WXK_CONTROL);
        Settle(5);
    }
    void Keys(const char* text) {
        wxUIActionSimulator sim;
        sim.Text(text);
        Settle(10);
    }
    void Key(int key) {
        wxUIActionSimulator sim;
        sim.Char(key);
        Settle(10);
    }
};

}  // namespace

TEST_F(BaseTree, BlankRowSpaceLeavesTheMap) {
    Make(false);
    Click(LabelPoint(music));
    EXPECT_EQ(Selection(), "music");
    ASSERT_EQ(actions, std::vector<long>{kTreeSelByClick});
    Click(BlankPoint(documents));
    EXPECT_EQ(Selection(), "music");
    EXPECT_EQ(actions.size(), 1u);
    ExpectNativeEqualsMap();
    // Below the last row: nothing either.
    Click(tree->ClientToScreen(wxPoint(60, 290)));
    EXPECT_EQ(Selection(), "music");
}

TEST_F(BaseTree, WithoutTheStripModifiersAreFlatClicks) {
    Make(false);
    Click(LabelPoint(documents));
    Click(LabelPoint(music), wxMOD_CONTROL);
    EXPECT_EQ(Selection(), "music");
    Click(LabelPoint(pictures), wxMOD_SHIFT);
    EXPECT_EQ(Selection(), "pictures");
    EXPECT_EQ(actions, (std::vector<long>{kTreeSelByClick, kTreeSelByClick, kTreeSelByClick}));
    ExpectNativeEqualsMap();
}

TEST_F(BaseTree, WithTheStripControlTogglesAndShiftMakesRanges) {
    Make(true);
    Click(LabelPoint(documents));
    Click(LabelPoint(music), wxMOD_CONTROL);
    EXPECT_EQ(Selection(), "documents,music");
    const TreeItem caret = tree->GetCaretItem();
    Click(LabelPoint(documents), wxMOD_CONTROL);  // on a selected item: out
    EXPECT_EQ(Selection(), "music");
    EXPECT_EQ(tree->GetCaretItem(), caret);  // the caret is not ours to move
    ExpectNativeEqualsMap();
    // A range from the anchor (the last clicked) over the visible selectable rows.
    Click(LabelPoint(pictures), wxMOD_SHIFT);
    EXPECT_EQ(Selection(), "documents,music,photos,pictures");
    EXPECT_EQ(tree->GetAnchor(), pictures);
    Click(LabelPoint(locked), wxMOD_SHIFT);  // not selectable: refused, nothing changes
    EXPECT_EQ(Selection(), "documents,music,photos,pictures");
    EXPECT_EQ(actions.back(), kTreeSelByModifier);
    ExpectNativeEqualsMap();
}

TEST_F(BaseTree, ShiftWithoutAShownAnchor) {
    Make(true);
    // No anchor yet: a plain click, and with CTRL a CTRL click.
    Click(LabelPoint(music), wxMOD_SHIFT);
    EXPECT_EQ(Selection(), "music");
    tree->Expand(photos);
    Settle();
    Click(LabelPoint(y2024));
    EXPECT_EQ(tree->GetAnchor(), y2024);
    // The anchor's branch closes: a SHIFT click selects the clicked item alone, not a range
    // down to the last row.
    tree->Expand(photos, CTreeCtrl::ExpandCode::Collapse);
    Settle();
    Click(LabelPoint(documents), wxMOD_SHIFT);
    EXPECT_EQ(Selection(), "documents");
    tree->ClearSelection();
    EXPECT_EQ(Selection(), "");
    ExpectNativeEqualsMap();
}

TEST_F(BaseTree, NativeKeysTypeAheadAndExpandersStay) {
    Make(true);
    Click(LabelPoint(documents));
    ASSERT_EQ(Selection(), "documents");
    Key(WXK_DOWN);
    EXPECT_EQ(tree->GetCaretItem(), music);
    EXPECT_EQ(Selection(), "music");  // a keyboard move takes the map with it
    EXPECT_EQ(actions.back(), kTreeSelByKeyboard);
    Keys("ph");
    Key(WXK_ESCAPE);  // closes the search field
    EXPECT_EQ(tree->GetCaretItem(), photos);
    EXPECT_EQ(Selection(), "photos");
    ExpectNativeEqualsMap();

    // The expander is the native tree's: it opens, and the map stays.
    const size_t before = actions.size();
    Click(ExpanderPoint(photos));
    EXPECT_TRUE(tree->IsItemExpanded(photos));
    EXPECT_EQ(Selection(), "photos");
    EXPECT_EQ(actions.size(), before);
}

TEST_F(BaseTree, AVetoedExpansionWaitsForItsChildren) {
    Make(true);
    TreeItemSpec lazy;
    lazy.text = "later";
    lazy.children = 1;
    const TreeItem later = tree->InsertItem(lazy);
    Settle();
    Click(ExpanderPoint(later));
    EXPECT_EQ(tree->vetoes, 1);
    EXPECT_FALSE(tree->IsItemExpanded(later));
    EXPECT_EQ(tree->GetNextVisibleItem(later), TreeItem());
    // The loader reports back: children inserted, then expanded.
    tree->InsertItems(later, std::vector<TreeItemSpec>(3));
    EXPECT_TRUE(tree->Expand(later));
    Settle();
    EXPECT_TRUE(tree->IsItemExpanded(later));
    EXPECT_TRUE(tree->GetNextVisibleItem(later));
}

TEST_F(BaseTree, BusyCountAndCursor) {
    Make(false);
    tree->BeginBusy();
    EXPECT_EQ(tree->GetBusyCount(), 1);
    EXPECT_TRUE(tree->IsShowingWaitCursor());
    tree->EndBusy();
    tree->EndBusy();
    EXPECT_EQ(tree->GetBusyCount(), 0);
    EXPECT_FALSE(tree->IsShowingWaitCursor());
    // Lowered from a worker: counted at once, the cursor set on the window's thread.
    tree->BeginBusy();
    tree->BeginBusy();
    std::thread worker([this] {
        tree->EndBusy();
        tree->EndBusy();
        tree->EndBusy();
    });
    worker.join();
    EXPECT_EQ(tree->GetBusyCount(), 0);
    Settle();
    EXPECT_FALSE(tree->IsShowingWaitCursor());
    tree->BeginBusy();
    tree->ClearBusy();
    EXPECT_EQ(tree->GetBusyCount(), 0);
}

TEST_F(BaseTree, ControlHotTrackingEndsWithTheKey) {
    Make(false);
    tree->SetFocus();
    Settle();
    wxUIActionSimulator sim;
    // Releasing CTRL with nothing hot still reports a change to none.
    sim.MouseMove(tree->ClientToScreen(wxPoint(150, 290)));
    Settle(3);
    sim.KeyDown(WXK_CONTROL);
    Settle(3);
    sim.KeyUp(WXK_CONTROL);
    Settle(5);
    ASSERT_EQ(tree->hotChanges.size(), 1u);
    EXPECT_EQ(tree->hotChanges[0], (std::pair<std::string, std::string>{"", ""}));
    // Moving over rows with CTRL held makes them hot, one change each.
    sim.KeyDown(WXK_CONTROL);
    Settle(3);
    sim.MouseMove(LabelPoint(music));
    Settle(5);
    sim.MouseMove(BlankPoint(photos));  // any part of the row
    Settle(5);
    EXPECT_EQ(tree->GetHotItem(), photos);
    sim.KeyUp(WXK_CONTROL);
    Settle(5);
    EXPECT_FALSE(tree->GetHotItem());
    ASSERT_EQ(tree->hotChanges.size(), 4u);
    EXPECT_EQ(tree->hotChanges[1], (std::pair<std::string, std::string>{"", "music"}));
    EXPECT_EQ(tree->hotChanges[2], (std::pair<std::string, std::string>{"music", "photos"}));
    EXPECT_EQ(tree->hotChanges[3], (std::pair<std::string, std::string>{"photos", ""}));
    // Without CTRL nothing becomes hot.
    sim.MouseMove(LabelPoint(documents));
    Settle(5);
    EXPECT_FALSE(tree->GetHotItem());
}

TEST_F(BaseTree, RowsByIndexCountTwoRowItems) {
    Make(true, wxDV_VARIABLE_LINE_HEIGHT);
    tree->SetItemIntegral(documents, 2);
    tree->fullRow.insert(documents.Node());
    Settle();
    EXPECT_EQ(tree->GetItemByVisibleRow(0), documents);
    EXPECT_EQ(tree->GetItemByVisibleRow(1), documents);
    EXPECT_EQ(tree->GetItemByVisibleRow(2), music);
    EXPECT_EQ(tree->GetItemByVisibleRow(5), locked);
    EXPECT_FALSE(tree->GetItemByVisibleRow(6));
    EXPECT_FALSE(tree->GetItemByVisibleRow(-1));
    EXPECT_EQ(tree->GetItemRect(documents).height, 2 * tree->GetItemHeight());
    // A full-row item is selected by a click anywhere on its row.
    Click(BlankPoint(documents));
    EXPECT_EQ(Selection(), "documents");
    EXPECT_TRUE(tree->SelectByVisibleRow(2, false));
    EXPECT_EQ(Selection(), "music");
}

TEST_F(BaseTree, NodesCutMarksAndTheCaretOrDropItem) {
    Make(false);
    int nodeA = 0, nodeB = 0;
    tree->MapNode(&nodeA, music);
    tree->MapNode(&nodeB, june);
    EXPECT_EQ(tree->FindItemOfNode(&nodeA), music);
    EXPECT_FALSE(tree->FindItemOfNode(nullptr));
    tree->SelectNode(&nodeA);
    EXPECT_EQ(Selection(), "music");
    tree->DeleteItem(y2025);  // a node whose item is gone has none
    EXPECT_FALSE(tree->FindItemOfNode(&nodeB));
    tree->SelectNode(&nodeB);
    EXPECT_EQ(Selection(), "music");

    for (const TreeItem& item : {documents, photos, y2024}) tree->SetItemState(item, kTreeStateCut, kTreeStateCut);
    tree->ClearCutMarks();
    EXPECT_EQ(tree->GetItemState(documents, kTreeStateCut), 0u);
    EXPECT_EQ(tree->GetItemState(photos, kTreeStateCut), kTreeStateCut);  // only the first item's subtree
    tree->ClearCutMarks(photos);
    EXPECT_EQ(tree->GetItemState(y2024, kTreeStateCut), 0u);

    uintptr_t data = 7;
    tree->SelectCaret(music);
    EXPECT_EQ(tree->GetSelectedOrCaretItem(&data), music);
    EXPECT_EQ(data, 1u);
    tree->SelectDropTarget(pictures);
    EXPECT_EQ(tree->GetSelectedOrCaretItem(&data), pictures);
    tree->SelectDropTarget({});
    tree->SetItemData(music, 0);
    EXPECT_FALSE(tree->GetSelectedOrCaretItem(&data));  // without item data: none
    EXPECT_EQ(data, 0u);
}

TEST_F(BaseTree, ExpandAllOpensEveryBranch) {
    Make(false);
    tree->ExpandAll(photos);
    Settle();
    EXPECT_TRUE(tree->IsItemExpanded(photos));
    EXPECT_TRUE(tree->IsItemExpanded(y2025));
    EXPECT_TRUE(tree->IsItemVisible(june));
}

}  // namespace
}  // namespace BaseTreeCtrlTest_cpp
