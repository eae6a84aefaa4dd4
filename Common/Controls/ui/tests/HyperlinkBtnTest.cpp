// The link button: one enter and one leave per crossing of its hot area, and no click from a press
// outside it.
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/HyperlinkBtn.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <vector>

namespace HyperlinkBtnTest_cpp {
namespace {
namespace {

void Mouse(wxWindow* window, wxEventType type, wxPoint at) {
    wxMouseEvent event(type);
    event.SetPosition(at);
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

}  // namespace

TEST(HyperlinkBtn, EntersAndLeavesOnceAndClicksOnlyInItsHotArea) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "link button", wxDefaultPosition, wxSize(300, 100));
    auto* panel = new wxPanel(frame);
    frame->Show();  // a press captures the mouse
    auto* button = new CHyperlinkBtn;
    ASSERT_TRUE(button->Create(panel, 61, wxPoint(0, 0), wxSize(250, 24)));
    button->SetLink(wxBitmap(), "Open the catalogue", 16, false, false);
    std::vector<int> messages;
    std::vector<wxWindow*> senders;
    panel->Bind(EVT_CONTROL_NOTIFY, [&](CControlEvent& e) {
        messages.push_back(e.Message());
        senders.push_back(e.Sender());
    });
    int clicks = 0;
    panel->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++clicks; });

    const wxRect hot = button->HotArea();
    EXPECT_EQ(hot.x, 20);
    EXPECT_GT(hot.width, 20);
    EXPECT_LT(hot.GetRight(), 250);

    Mouse(button, wxEVT_MOTION, {5, 10});  // left of the text
    Mouse(button, wxEVT_MOTION, {30, 10});
    Mouse(button, wxEVT_MOTION, {35, 12});
    Mouse(button, wxEVT_MOTION, {hot.GetRight() + 5, 12});
    Mouse(button, wxEVT_LEAVE_WINDOW, {260, 12});
    EXPECT_EQ(messages, (std::vector<int>{CHyperlinkBtn::EnterMessage, CHyperlinkBtn::LeaveMessage}));
    EXPECT_EQ(senders, (std::vector<wxWindow*>{button, button}));

    Mouse(button, wxEVT_LEFT_DOWN, {5, 10});
    Mouse(button, wxEVT_LEFT_UP, {5, 10});
    EXPECT_EQ(clicks, 0);
    Mouse(button, wxEVT_LEFT_DOWN, {30, 10});
    Mouse(button, wxEVT_LEFT_UP, {30, 10});
    EXPECT_EQ(clicks, 1);

    // In bold style all of it is hot.
    button->SetLink(wxBitmap(), "Open", 16, true, false);
    EXPECT_EQ(button->HotArea(), wxRect(0, 0, 250, 24));
    frame->Destroy();
    wxTheApp->Yield(true);
}

}  // namespace
}  // namespace HyperlinkBtnTest_cpp
