/*
 * Drives a two-pane splitter with synthetic mouse events and checks the panes' rectangles at first
 * layout, during a drag, after its release, at the minimum width and after a resize. The steps
 * build on each other: each press is aimed at the place where the previous drag left the bar.
 */
#include "ControlsUI/SimpleSplitter.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>

namespace SplitterTest_cpp {
namespace {
namespace {

void Send(wxWindow* window, wxEventType type, int x) {
    wxMouseEvent event(type);
    event.SetEventObject(window);
    event.SetPosition(wxPoint(x, 50));
    // The button counts as held for a press and for every motion, even one sent outside a drag.
    event.m_leftDown = type != wxEVT_LEFT_UP;
    window->GetEventHandler()->ProcessEvent(event);
}

}  // namespace

TEST(SplitterWindow, DragMovesThePanesOnlyAtRelease) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "splitter", wxDefaultPosition, wxSize(400, 300));
    auto* host = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(303, 200));
    auto* splitter = new CSimpleSplitter(2, 1, 30, 3);
    ASSERT_TRUE(splitter->Create(host, wxID_ANY));
    auto* left = new wxPanel(splitter);
    auto* right = new wxPanel(splitter);
    splitter->SetPane(0, left);
    splitter->SetPane(1, right);
    frame->Show();
    wxTheApp->Yield(true);
    splitter->SetSize(303, 200);
    // Of the 303 pixels the bar takes 3, and each pane gets half of the remaining 300.
    EXPECT_EQ(left->GetRect(), wxRect(0, 0, 150, 200));
    EXPECT_EQ(right->GetRect(), wxRect(153, 0, 150, 200));

    Send(splitter, wxEVT_LEFT_DOWN, 151);
    Send(splitter, wxEVT_MOTION, 101);
    EXPECT_EQ(left->GetRect().width, 150);  // not yet
    Send(splitter, wxEVT_LEFT_UP, 101);
    // The bar was gripped at 151 and released at 101, so it moved 50 to the left: 150 - 50 = 100.
    EXPECT_EQ(left->GetRect(), wxRect(0, 0, 100, 200));
    EXPECT_EQ(right->GetRect(), wxRect(103, 0, 200, 200));

    Send(splitter, wxEVT_LEFT_DOWN, 101);
    Send(splitter, wxEVT_MOTION, 0);  // stops at the minimum
    Send(splitter, wxEVT_LEFT_UP, 0);
    EXPECT_EQ(left->GetRect().width, 30);
    Send(splitter, wxEVT_MOTION, 200);  // no drag running
    EXPECT_EQ(left->GetRect().width, 30);

    const auto shares = splitter->GetPaneSizes();
    splitter->SetSize(606, 200);  // shares persist across resizes
    EXPECT_EQ(splitter->GetPaneSizes(), shares);
    // The left pane held 30 of 300, a tenth; a tenth of 606 - 3 = 603 gives 60.
    EXPECT_EQ(left->GetRect().width, 60);
    frame->Destroy();
    wxTheApp->Yield(true);
}

}  // namespace
}  // namespace SplitterTest_cpp
