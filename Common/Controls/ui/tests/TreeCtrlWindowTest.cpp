// The tree adapter on screen: visible walks over open and closed branches, row geometry and hit
// tests against the toolkit's own rows, label editing from real keys, sorting that keeps the
// open branches and the selection, and deleting what is being edited or hovered.
#include "ControlsUI/trees/TreeCtrl.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>
#include <vector>

#include "WindowTesting.h"

namespace TreeCtrlWindowTest_cpp {
namespace {
namespace {

class TestTree : public CTreeCtrl {
public:
    using CTreeCtrl::CTreeCtrl;
    std::vector<std::string> ends;  // "text" or "cancel"
    bool refuse = false;
    bool reopenOnRefusal = false;
    int caretMoves = 0;

protected:
    bool OnEndLabelEdit(const TreeItem& item, const wxString& text, bool cancelled) override {
        ends.push_back(cancelled ? "cancel" : text.ToStdString());
        if (cancelled) return false;
        if (refuse && reopenOnRefusal) {
            // As the folder trees do: the edit opens again on the same item.
            TreeItem again = item;
            CallAfter([this, again] { EditItem(again); });
        }
        return !refuse;
    }
    void OnCaretChanged(const TreeItem&) override { ++caretMoves; }
};

class TreeWindow : public ::testing::Test {
protected:
    wxFrame* frame = nullptr;
    TestTree* tree = nullptr;
    wxImageList images{16, 16, false};
    TreeItem a, a1, a11, a2, b, b1, c;

    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "tree", wxPoint(0, 0), wxSize(320, 300));
        tree = new TestTree(frame, wxID_ANY, wxPoint(0, 0), wxSize(320, 300), wxDV_MULTIPLE);
        wxBitmap square(16, 16, 24);
        {
            wxMemoryDC dc(square);
            dc.SetBackground(*wxGREEN_BRUSH);
            dc.Clear();
        }
        images.Add(square);
        tree->SetNormalImageList(&images);
        a = Add("a");
        a1 = Add("a1", a);
        a11 = Add("a11", a1);
        a2 = Add("a2", a);
        b = Add("b");
        b1 = Add("b1", b);
        c = Add("c");
        frame->Show();
        Settle();
    }
    void TearDown() override {
        frame->Destroy();
        Settle(2);
    }
    TreeItem Add(const char* text, const TreeItem& parent = {}) {
        TreeItemSpec spec;
        spec.text = text;
        spec.image = 0;
        return tree->InsertItem(spec, parent);
    }
    std::string Walk(bool backwards = false) const {
        std::string out;
        TreeItem item = tree->GetRootItem();
        if (backwards)
            for (TreeItem n = item; n; n = tree->GetNextVisibleItem(n)) item = n;
        for (; item; item = backwards ? tree->GetPrevVisibleItem(item) : tree->GetNextVisibleItem(item)) {
            if (!out.empty()) out += ",";
            out += tree->GetItemText(item).ToStdString();
        }
        return out;
    }
    wxPoint Screen(const wxPoint& p) const { return tree->ClientToScreen(p); }
    void Type(const char* keys) {
        wxUIActionSimulator sim;
        sim.Text(keys);
        Settle(10);
    }
    void Key(int key) {
        wxUIActionSimulator sim;
        sim.Char(key);
        Settle(10);
    }
};

}  // namespace

TEST_F(TreeWindow, VisibleWalkFollowsOpenBranches) {
    struct Step {
        const char* name;
        std::function<void()> act;
        const char* expected;
    } steps[] = {
        {"all closed", [] {}, "a,b,c"},
        {"a open", [&] { tree->Expand(a); }, "a,a1,a2,b,c"},
        {"a1 open", [&] { tree->Expand(a1); }, "a,a1,a11,a2,b,c"},
        {"a closed", [&] { tree->Expand(a, CTreeCtrl::ExpandCode::Collapse); }, "a,b,c"},
        // The native tree closes the open branches inside a closed one.
        {"a toggled open again", [&] { tree->Expand(a, CTreeCtrl::ExpandCode::Toggle); }, "a,a1,a2,b,c"},
        {"b open", [&] { tree->Expand(b); }, "a,a1,a2,b,b1,c"},
    };
    for (const Step& step : steps) {
        step.act();
        Settle(2);
        const std::string forward = Walk();
        EXPECT_EQ(forward, step.expected) << step.name;
        // Backwards is the same rows in reverse.
        std::string reversed;
        for (size_t end = forward.size(); end > 0;) {
            const size_t comma = forward.rfind(',', end - 1);
            const size_t start = comma == std::string::npos ? 0 : comma + 1;
            if (!reversed.empty()) reversed += ",";
            reversed += forward.substr(start, end - start);
            end = comma == std::string::npos ? 0 : comma;
        }
        EXPECT_EQ(Walk(true), reversed) << step.name;
    }
    // A closed branch's rows are not visible and walk nowhere.
    EXPECT_FALSE(tree->IsItemVisible(a11));
    EXPECT_FALSE(tree->GetNextVisibleItem(a11));
    EXPECT_TRUE(tree->GetItemRect(a11).IsEmpty());
    // Programmatic expansion of an item without inserted children is refused.
    EXPECT_FALSE(tree->Expand(c));
    EXPECT_EQ(tree->GetFirstVisibleItem(), a);
    EXPECT_EQ(tree->GetNextItem(a1, TreeNext::Parent), a);
    EXPECT_EQ(tree->GetNextItem(a1, TreeNext::Next), a2);
    EXPECT_EQ(tree->GetNextItem(a2, TreeNext::Previous), a1);
    EXPECT_EQ(tree->GetNextItem(a, TreeNext::Child), a1);
}

TEST_F(TreeWindow, RowsAndHitsMatchTheToolkitsRows) {
    tree->Expand(a);
    tree->Expand(a1);
    tree->SetItemHeight(24);
    Settle();
    const wxRect ra = tree->GetItemRect(a), ra1 = tree->GetItemRect(a1), ra11 = tree->GetItemRect(a11);
    EXPECT_EQ(ra.height, 24);
    EXPECT_EQ(ra1.y, ra.y + 24);
    EXPECT_EQ(ra11.y, ra1.y + 24);
    const wxRect ta = tree->GetItemRect(a, true), ta1 = tree->GetItemRect(a1, true), ta11 = tree->GetItemRect(a11, true);
    const int unit = ta1.x - ta.x;
    EXPECT_GT(unit, 8);
    EXPECT_EQ(ta11.x - ta1.x, unit);  // one unit per level
    struct Case {
        const char* name;
        TreeItem item;
        wxRect text;
        int dx;  // from the label's left
        unsigned expected;
    } cases[] = {
        {"label of a", a, ta, 3, kTreeHitOnLabel},
        {"label of a11", a11, ta11, 3, kTreeHitOnLabel},
        {"icon of a1", a1, ta1, -8, kTreeHitOnIcon},
        {"expander of a1", a1, ta1, -16 - 3 - unit / 2, kTreeHitOnButton},
        {"indent of a11", a11, ta11, -16 - 3 - unit - unit / 2, kTreeHitOnIndent},
        {"right of a", a, ta, ta.width + 30, kTreeHitOnRight},
    };
    for (const Case& c : cases) {
        unsigned flags = 0;
        const TreeItem hit = tree->HitTest(wxPoint(c.text.x + c.dx, c.text.y + c.text.height / 2), &flags);
        EXPECT_EQ(hit, c.item) << c.name;
        EXPECT_EQ(flags, c.expected) << c.name;
    }
    unsigned flags = 0;
    EXPECT_FALSE(tree->HitTest(wxPoint(20, 290), &flags));
    EXPECT_EQ(flags, kTreeHitNowhere);
}

TEST_F(TreeWindow, StaleHandlesAnswerNoneEverywhere) {
    tree->Expand(a);
    TreeItem gone = a1;
    ASSERT_TRUE(tree->DeleteItem(a1));
    Settle(2);
    EXPECT_FALSE(a11.IsOk());
    for (const TreeItem& stale : {gone, a11}) {
        EXPECT_FALSE(tree->GetNextItem(stale, TreeNext::Next));
        EXPECT_FALSE(tree->GetNextVisibleItem(stale));
        EXPECT_FALSE(tree->GetPrevVisibleItem(stale));
        EXPECT_TRUE(tree->GetItemRect(stale).IsEmpty());
        EXPECT_EQ(tree->GetItemState(stale), 0u);
        EXPECT_FALSE(tree->Expand(stale));
        EXPECT_FALSE(tree->EditItem(stale));
        EXPECT_FALSE(tree->InsertItem("x", stale));
    }
    EXPECT_EQ(Walk(), "a,a2,b,c");
    EXPECT_EQ(tree->GetCount(), 5u);
}

TEST_F(TreeWindow, SelectionChangesMadeHereAreNotUserMoves) {
    tree->SetNativeSelection({a, b});
    tree->SelectCaret(c);
    tree->SetItemState(b, 0, kTreeStateSelected);
    tree->DeleteItem(a);
    Settle();
    EXPECT_EQ(tree->caretMoves, 0);
    EXPECT_FALSE(tree->IsItemSelectedNatively(b));
    // A real key is the user's.
    tree->SetNativeSelection({c});
    tree->SetFocus();
    Settle();
    EXPECT_EQ(tree->caretMoves, 0);
    Key(WXK_UP);
    EXPECT_EQ(tree->caretMoves, 1);
    EXPECT_EQ(tree->GetItemText(tree->GetCaretItem()), "b");
}

TEST_F(TreeWindow, SortingKeepsOpenBranchesAndSelection) {
    const TreeItem z = Add("0z");  // sorts first
    const TreeItem z1 = Add("z1", z);
    tree->Expand(z);
    tree->Expand(a);
    tree->SetNativeSelection({a2, b});
    Settle(2);
    tree->SortChildren({});
    Settle(2);
    EXPECT_EQ(Walk(), "0z,z1,a,a1,a2,b,c");
    EXPECT_TRUE(tree->IsItemSelectedNatively(a2));
    EXPECT_TRUE(tree->IsItemSelectedNatively(b));
    EXPECT_TRUE(z1.IsOk());
    EXPECT_EQ(tree->caretMoves, 0);
}

// A branch inside a closed one, filled, sorted and cut before the toolkit ever listed it (as the
// category pane fills a field's values): the toolkit is told nothing of rows it never held, and
// they come in order when the branches open.
TEST_F(TreeWindow, SortingAndDeletingInABranchTheToolkitNeverListed) {
    const TreeItem p = Add("a3", a);
    Settle(2);
    for (const char* text : {"p3", "p1", "p2"}) Add(text, p);
    tree->SortChildren(p);
    tree->DeleteItem(tree->GetNextItem(tree->GetNextItem(p, TreeNext::Child), TreeNext::Next));
    Settle(2);
    tree->Expand(a);
    tree->Expand(p);
    Settle(2);
    EXPECT_EQ(Walk(), "a,a1,a2,a3,p1,p3,b,c");
}

TEST_F(TreeWindow, LabelEditEndsByKeys) {
    tree->SetEditLabelsEnabled(true);
    tree->SetLabelLimit(8);
    // Escape ends without accepting.
    ASSERT_TRUE(tree->EditItem(b));
    Settle();
    ASSERT_TRUE(tree->IsEditingLabel());
    Type("renamed");
    Key(WXK_ESCAPE);
    EXPECT_FALSE(tree->IsEditingLabel());
    EXPECT_EQ(tree->GetItemText(b), "b");
    ASSERT_EQ(tree->ends.size(), 1u);
    EXPECT_EQ(tree->ends[0], "cancel");

    // Enter accepts, cut to the limit.
    ASSERT_TRUE(tree->EditItem(b));
    Settle();
    Type("longer than eight");
    Key(WXK_RETURN);
    EXPECT_EQ(tree->GetItemText(b), "longer t");

    // A refused end keeps the label, and the owner opens the edit again.
    tree->refuse = tree->reopenOnRefusal = true;
    ASSERT_TRUE(tree->EditItem(c));
    Settle();
    Type("bad");
    Key(WXK_RETURN);
    Settle();
    EXPECT_EQ(tree->GetItemText(c), "c");
    EXPECT_EQ(tree->ends.back(), "bad");
    EXPECT_TRUE(tree->IsEditingLabel());
    EXPECT_EQ(tree->GetEditItem(), c);
    tree->refuse = tree->reopenOnRefusal = false;
    Key(WXK_ESCAPE);
    EXPECT_FALSE(tree->IsEditingLabel());

    // Without label editing nothing opens.
    tree->SetEditLabelsEnabled(false);
    EXPECT_FALSE(tree->EditItem(a));
}

TEST_F(TreeWindow, DeletingASubtreeWhileItsLabelIsEdited) {
    tree->SetEditLabelsEnabled(true);
    tree->Expand(a);
    tree->Expand(a1);
    Settle(2);
    ASSERT_TRUE(tree->EditItem(a11));
    Settle();
    ASSERT_TRUE(tree->IsEditingLabel());
    tree->SelectDropTarget(a1);
    tree->DeleteItem(a);
    Settle();
    EXPECT_FALSE(tree->IsEditingLabel());
    EXPECT_FALSE(tree->GetDropHilightItem());
    EXPECT_EQ(Walk(), "b,c");
    tree->Refresh();
    tree->Update();
    Settle();
}

TEST_F(TreeWindow, TooltipsFollowTheRowUnderTheMouse) {
    int asked = 0;
    tree->SetRowTooltipProvider([&](const TreeItem& item) {
        ++asked;
        return item == c ? wxString() : "about " + tree->GetItemText(item);
    });
    wxUIActionSimulator sim;
    auto over = [&](const TreeItem& item, int dx) {
        const wxRect r = tree->GetItemRect(item, true);
        sim.MouseMove(Screen(wxPoint(r.x + dx, r.y + r.height / 2)));
        Settle(5);
    };
    over(b, 2);
    EXPECT_EQ(tree->GetToolTipText(), "about b");
    over(b, 6);  // the same row asks once
    EXPECT_EQ(asked, 1);
    over(a, 2);
    EXPECT_EQ(tree->GetToolTipText(), "about a");
    over(c, 2);  // a row without a tip shows none
    EXPECT_EQ(tree->GetToolTipText(), "");
}

// A window drawn beside the rows (the trees' check strip) repaints whenever rows move: rows
// added one by one or in a batch push those below them down, as deleting and opening do.
TEST_F(TreeWindow, EveryChangeOfTheRowsIsTold) {
    int told = 0;
    tree->SetRowsMovedHandler([&] { ++told; });
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"a root row added", [&] { Add("d"); }},
        {"a child row added", [&] { Add("b2", b); }},
        {"rows added in a batch", [&] { tree->InsertItems({}, std::vector<TreeItemSpec>(2)); }},
        {"a row deleted", [&] { tree->DeleteItem(c); }},
        {"a branch opened", [&] { tree->Expand(b); }},
    };
    for (const auto& [change, make] : changes) {
        const int before = told;
        make();
        Settle();
        EXPECT_GT(told, before) << change;
    }
}

}  // namespace
}  // namespace TreeCtrlWindowTest_cpp
