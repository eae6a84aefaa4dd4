/*
 * Sends a notification from a child panel to the frame that owns it and checks that number,
 * payload and sender arrive unchanged, then that an event outliving its sender is refused.
 */
#include "ControlsUI/ControlEvents.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>

namespace ControlEventsTest_cpp {
namespace {

TEST(ControlEvents, OwnersGetTheMessageNumberAndPayload) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "events");
    auto* control = new wxPanel(frame);
    int message = 0;
    long first = 0;
    double value = 0;
    wxString text;
    wxWindow* sender = nullptr;
    frame->Bind(EVT_CONTROL_NOTIFY, [&](CControlEvent& e) {
        message = e.Message();
        first = e.First();
        value = e.Value();
        text = e.Text();
        sender = e.Sender();
    });
    CControlEvent event(1024 + 12, control);
    event.WithInts(7, 8).WithValue(0.25).WithText("angle");
    EXPECT_TRUE(NotifyOwner(event));
    EXPECT_EQ(message, 1036);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(value, 0.25);
    EXPECT_EQ(text, "angle");
    EXPECT_EQ(sender, control);

    // A child window is destroyed at once, unlike a frame, so the reference is already empty on
    // the next line. With no sender there is no owner to notify, and NotifyOwner returns false.
    CControlEvent late(5, control);
    control->Destroy();
    EXPECT_EQ(late.Sender(), nullptr);  // the sender is held weakly
    EXPECT_FALSE(NotifyOwner(late));
    frame->Destroy();
    wxTheApp->Yield(true);
}

}  // namespace
}  // namespace ControlEventsTest_cpp
