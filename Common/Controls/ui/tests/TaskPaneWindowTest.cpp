// The task pane on screen: the gallery of both looks, commands from clicks, the keyboard's focus
// frame and embedded windows placed outside painting.
#include "ControlsUI/lists/TaskWnd.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include <vector>

#include "ReferenceImage.h"
#include "WindowTesting.h"

namespace TaskPaneWindowTest_cpp {
namespace {
namespace {

// Fixed colours, so that the pictures do not follow the desktop's.
const TaskSystemColors kColours{RGB(58, 110, 165), RGB(166, 202, 240), RGB(192, 192, 192), RGB(0, 0, 0),
                                RGB(10, 36, 106), RGB(128, 128, 128)};

// An item that paints itself: it asks for 12 pixels of height and fills a bar of 6 with 3 left
// free above and below.
class Strip : public CTaskDrawCallback {
public:
    int GetHeight() const override { return 12; }
    void Draw(wxDC& dc, const wxRect& rect) override {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(200, 80, 40)));
        dc.DrawRectangle(rect.x + 10, rect.y + 3, rect.width - 20, 6);
    }
};

// Builds a pane with three groups: one with commands, a disabled command and a self-painted strip,
// a special one, and one that is collapsed. Commands sent to the parent panel are collected by id.
class TaskPaneWindow : public ::testing::Test {
protected:
    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    CTaskWnd* pane = nullptr;
    std::vector<int> commands;
    // The pane is given a pointer to this member, so the frame is destroyed in TearDown while the
    // strip still exists.
    Strip strip;
    int g1 = 0, g2 = 0, g3 = 0, open = 0, save = 0, off = 0;

    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "tasks", wxPoint(0, 0), wxSize(240, 360));
        panel = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(240, 360));
        panel->Bind(wxEVT_MENU, [this](wxCommandEvent& e) { commands.push_back(e.GetId()); });
        pane = new CTaskWnd(&Bundle());
        ASSERT_TRUE(pane->Create(panel, wxPoint(0, 0), wxSize(220, 340)));
        // A temporary pane model works out the derived colours from the fixed system colours, and
        // the window under test then takes them over.
        const CTaskPane defaults(kColours, 20);
        pane->SetColors(true, defaults.background1, defaults.background2, false, defaults.normal, defaults.special);
        pane->SetHeaderHeight(20);
        pane->LockUpdate();
        g1 = pane->AddGroup("File tasks");
        open = pane->AddButton(g1, 501, "Open the picture", false, 3620);
        save = pane->AddButton(g1, 502, "Save a copy", true);
        off = pane->AddButton(g1, 503, "Print (off)", false, 3621);  // a grey icon
        pane->SetEnabled(off, false);
        pane->AddOwnerDraw(g1, &strip);
        g2 = pane->AddGroup("Details", true);
        pane->AddButton(g2, 504, "Show the details");
        g3 = pane->AddGroup("Collapsed");
        pane->AddButton(g3, 505, "Hidden");
        pane->Expand(g3, false);
        pane->UnlockUpdate();
        frame->Show();
        Settle();
    }
    void TearDown() override {
        frame->Destroy();
        Settle(2);
    }
    wxPoint CentreOf(int id) const {
        // The hit rectangle is in content coordinates, so the scroll position is taken off before
        // converting to the screen: a rectangle from 100 to 120 with a scroll of 30 has its centre
        // at y 80 in the window.
        const RECT& r = pane->Pane().GetObject(id)->hit;
        return pane->ClientToScreen(wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2 - pane->Pane().ScrollPosition()));
    }
};

}  // namespace

TEST_F(TaskPaneWindow, Gallery) {
    // Hot command (underlined) and a focus frame on the second one.
    const RECT& hit = pane->Pane().GetObject(open)->hit;
    // The model is driven directly, without real mouse or key events, so the picture does not
    // depend on where the pointer is. The press puts the focus on the first command and Down moves
    // it to the second.
    pane->Pane().MouseMove(hit.left + 25, hit.top + 2);
    pane->Pane().ButtonDown(hit.left + 25, hit.top + 2);
    bool handled = false;
    pane->Pane().Key(TaskKey::Down, handled);
    wxBitmap bitmap(220, 340, 24);
    {
        wxMemoryDC dc(bitmap);
        pane->DrawContent(dc);
    }
    EXPECT_TRUE(MatchesReference(bitmap.ConvertToImage(), "task-pane"));
}

TEST_F(TaskPaneWindow, ClickingATaskSendsItsCommand) {
    wxUIActionSimulator sim;
    sim.MouseMove(CentreOf(save));
    Settle(5);
    sim.MouseClick();
    Settle();
    EXPECT_EQ(commands, std::vector<int>{502});

    sim.MouseMove(CentreOf(g3));  // a collapsed group opens on a click
    Settle(5);
    sim.MouseClick();
    Settle();
    EXPECT_TRUE(pane->IsExpanded(g3));
    // Opening a group is not a command, so the list still holds just the one from before.
    EXPECT_EQ(commands.size(), 1u);
}

TEST_F(TaskPaneWindow, TabAndDownMoveTheFocusFrame) {
    wxUIActionSimulator sim;
    sim.MouseMove(CentreOf(g1));
    Settle(5);
    sim.MouseClick();  // collapses the first group and focuses it
    Settle();
    EXPECT_EQ(pane->Pane().focusedItem, g1);
    sim.MouseMove(pane->ClientToScreen(wxPoint(5, 330)));  // away, keeping the keyboard focus
    Settle(5);
    if (wxWindow::FindFocus() != pane) pane->SetFocus();  // a lost focus comes back to the first group
    Settle();
    EXPECT_EQ(pane->Pane().focusedItem, g1);
    sim.Char(WXK_TAB);
    Settle();
    // The collapsed group's commands are passed over, since they cannot be seen.
    EXPECT_EQ(pane->Pane().focusedItem, g2);  // the first group is collapsed: on to the next
    sim.Char(WXK_DOWN);
    Settle();
    EXPECT_EQ(pane->Pane().focusedItem, pane->GetFirstChild(g2));
    EXPECT_TRUE(pane->Pane().GetObject(pane->GetFirstChild(g2))->IsFocused());
    sim.Char(WXK_RETURN);
    Settle();
    EXPECT_EQ(commands, std::vector<int>{504});
}

TEST_F(TaskPaneWindow, EmbeddedWindowsFollowTheLayout) {
    auto* child = new wxPanel(panel, wxID_ANY, wxDefaultPosition, wxSize(150, 40));
    const int item = pane->AddWindow(g2, child);
    ASSERT_NE(item, 0);
    // The child was made on the panel; adding it to the pane moves it under the pane as its new
    // parent.
    EXPECT_EQ(child->GetParent(), pane);
    Settle();
    EXPECT_TRUE(child->IsShown());
    const RECT& r = pane->Pane().GetObject(item)->layout;
    // Nothing is scrolled here, so the item's layout rectangle and the child's position in the
    // window agree.
    EXPECT_EQ(child->GetPosition(), wxPoint(r.left, r.top));
    pane->Expand(g2, false);
    // There is no Settle between folding the group and this check, so the child must be hidden by
    // Expand itself and not by a later paint.
    EXPECT_FALSE(child->IsShown());
    pane->Expand(g2, true);
    EXPECT_TRUE(child->IsShown());
    auto* other = new wxPanel(panel, wxID_ANY, wxDefaultPosition, wxSize(150, 30));
    // The item keeps its id and only its window changes: the old one is hidden, the new one shown.
    EXPECT_TRUE(pane->ReplaceWindow(item, other));
    EXPECT_FALSE(child->IsShown());
    EXPECT_TRUE(other->IsShown());
    EXPECT_EQ(pane->GetWindow(item), other);
    EXPECT_TRUE(pane->Remove(g2));
    // Removing the group takes its items along, so the id no longer finds a window. The embedded
    // window is hidden but not deleted, which is why it can still be asked below.
    EXPECT_EQ(pane->GetWindow(item), nullptr);
    EXPECT_FALSE(other->IsShown());
}

}  // namespace
}  // namespace TaskPaneWindowTest_cpp
