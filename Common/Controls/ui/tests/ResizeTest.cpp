// The layout cores on real windows.
#include "Controls/DlgItemResizer.h"
#include "Controls/ResizeLayout.h"
#include "ControlsUI/ControlHost.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>

namespace ResizeTest_cpp {
namespace {

TEST(ResizeWindows, ResizingMovesAnchoredControls) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "resize");
    auto* panel = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
    auto* ok = new wxButton(panel, 10, "OK", wxPoint(200, 160), wxSize(80, 30));
    auto* list = new wxPanel(panel, 11, wxPoint(10, 10), wxSize(280, 140));
    auto* hidden = new wxPanel(panel, 12, wxPoint(250, 10), wxSize(40, 20));
    CWindowControlHost host(panel);
    CResizeLayout layout;
    layout.Init(&host, 300, 200);
    // Tied to the right and bottom with its size kept, the button moves by the growth of 100 x 60:
    // from (200, 160) to (300, 220).
    ASSERT_TRUE(layout.AddControl(10, 0, AnchorRight | AnchorWidth | AnchorBottom | AnchorHeight));
    // Tied to opposite sides, the list stretches instead: 280 + 100 = 380 wide and 140 + 60 = 200
    // high.
    ASSERT_TRUE(layout.AddControl(11, 0, AnchorLeft | AnchorRight | AnchorTop | AnchorBottom));
    CDlgItemResizer resizer(&host);
    resizer.Add(12, ResizeKeepLeft | ResizeHideOutside);

    // The panel is resized first because the resizer is given no size and has only its host to
    // ask, while the layout is told the new size.
    panel->SetSize(400, 260);
    layout.Resize(400, 260);
    resizer.Resize();
    EXPECT_EQ(ok->GetRect(), wxRect(300, 220, 80, 30));
    EXPECT_EQ(list->GetRect(), wxRect(10, 10, 380, 200));
    EXPECT_TRUE(hidden->IsShown());

    // At a width of 200 the control at x = 250 falls outside and is hidden; at 300 it fits again
    // and must return.
    panel->SetSize(200, 200);
    resizer.Resize();
    EXPECT_FALSE(hidden->IsShown());
    panel->SetSize(300, 200);
    resizer.Resize();
    EXPECT_TRUE(hidden->IsShown());
    frame->Destroy();
    wxTheApp->Yield(true);
}

}  // namespace
}  // namespace ResizeTest_cpp
