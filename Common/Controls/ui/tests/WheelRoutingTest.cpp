/*
 * Sends synthetic wheel turns to a panel nested in another and checks which of the two receives
 * them. The fixture's handlers add up the rotation per panel, so one turn shows as 120 and a
 * wrongly repeated one as 240. Registered targets and the redirect mode live outside the fixture,
 * so the tests remove what they register and TearDown switches the mode off.
 */
#include "ControlsUI/WheelRouting.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>

namespace WheelRoutingTest_cpp {
namespace {
namespace {

class WheelWindows : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "wheel", wxPoint(40, 40), wxSize(300, 200));
        target = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(200, 150));
        // Lies inside `target`, so a turn over it can be claimed by the outer panel.
        child = new wxPanel(target, wxID_ANY, wxPoint(20, 20), wxSize(60, 40));
        target->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) { targetTurns += e.GetWheelRotation(); });
        child->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) { childTurns += e.GetWheelRotation(); });
        frame->Show();
        // At least 100 ms of event handling, so that the frame is really on the screen before a
        // test turns the wheel.
        for (int i = 0; i < 20; ++i) {
            wxTheApp->Yield(true);
            wxMilliSleep(5);
        }
    }
    void TearDown() override {
        EnableMouseWheelRedirect(false);
        frame->Destroy();
        wxTheApp->Yield(true);
    }
    // A wheel turn as the toolkit delivers it: to the window under the pointer.
    void Turn(wxWindow* over) {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.SetEventObject(over);
        wheel.SetId(over->GetId());
        wheel.SetPosition(wxPoint(5, 5));
        wheel.m_wheelRotation = 120;
        wheel.m_wheelDelta = 120;
        // Handled synchronously, so the counters can be read as soon as Turn() returns.
        over->GetEventHandler()->ProcessEvent(wheel);
    }

    wxFrame* frame = nullptr;
    wxPanel* target = nullptr;
    wxPanel* child = nullptr;
    int targetTurns = 0;
    int childTurns = 0;
};

}  // namespace

TEST_F(WheelWindows, TurnsOverAChildGoToTheTarget) {
    Turn(child);
    EXPECT_EQ(childTurns, 120);  // nothing registered
    childTurns = 0;

    ASSERT_TRUE(AddMouseWheelTarget(target));
    // Registrations are counted, so this second one needs a removal of its own.
    ASSERT_TRUE(AddMouseWheelTarget(target));
    Turn(child);
    EXPECT_EQ(targetTurns, 120);
    EXPECT_EQ(childTurns, 0);
    EXPECT_TRUE(RemoveMouseWheelTarget(target));
    Turn(child);
    EXPECT_EQ(targetTurns, 240);  // registered twice: one removal is not enough
    EXPECT_TRUE(RemoveMouseWheelTarget(target));
    Turn(child);
    EXPECT_EQ(targetTurns, 240);
    EXPECT_EQ(childTurns, 120);
}

TEST_F(WheelWindows, DestroyedTargetsAreSkipped) {
    // Placed from x = 210, beside the 200-pixel target, and registered first, so the search has to
    // get past it.
    auto* doomed = new wxPanel(frame, wxID_ANY, wxPoint(210, 0), wxSize(50, 50));
    ASSERT_TRUE(AddMouseWheelTarget(doomed));
    ASSERT_TRUE(AddMouseWheelTarget(target));
    doomed->Destroy();
    wxTheApp->Yield(true);
    Turn(child);
    EXPECT_EQ(targetTurns, 120);
    EXPECT_TRUE(RemoveMouseWheelTarget(target));
    // Destruction already ended the registration, so there is nothing left to remove.
    EXPECT_FALSE(RemoveMouseWheelTarget(doomed));
}

TEST_F(WheelWindows, RedirectModeConsumesTurns) {
    // The mode has to be on for the redirect window to take the child's turn.
    EnableMouseWheelRedirect(true);
    ASSERT_TRUE(AddMouseWheelRedirect(target));
    Turn(child);  // the child lies inside the redirect window
    EXPECT_EQ(targetTurns, 120);
    EXPECT_EQ(childTurns, 0);
    EXPECT_TRUE(RemoveMouseWheelRedirect(target));
}

}  // namespace
}  // namespace WheelRoutingTest_cpp
