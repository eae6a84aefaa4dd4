/*
 * Checks how a child window gets the background of its parent. PaintParentBackground lets a parent
 * that implements IParentBackground do the drawing, and otherwise fills with the parent's
 * background colour. Painted runs that call on a small bitmap and returns one pixel, which the
 * test compares for a child of each kind of parent. The test ends by setting and releasing a
 * button's picture.
 */
#include "ControlsUI/ParentBackground.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>

namespace ParentBackgroundTest_cpp {
namespace {
namespace {

// A parent whose background is a left-to-right ramp; it paints what lies under the child.
class RampPanel : public wxPanel, public IParentBackground {
public:
    using wxPanel::wxPanel;
    void PaintBackgroundFor(wxWindow* child, wxDC& dc, const wxRect& rect) override {
        // Converts the child's x to the parent's: the child at 100 with a rect starting at 0 must
        // come out with red 100.
        const int x = child->GetPosition().x + rect.x;
        dc.SetBrush(wxBrush(wxColour(uint8_t(x), 0, 0)));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(rect);
    }
};

wxColour Painted(wxWindow* child) {
    wxBitmap bitmap(4, 4, 24);
    wxMemoryDC dc(bitmap);
    PaintParentBackground(child, dc, wxRect(0, 0, 4, 4));
    wxColour c;
    dc.GetPixel(1, 1, &c);
    return c;
}

}  // namespace

TEST(ParentBackground, PaintersPaintOthersGiveTheirColour) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "background");
    auto* ramp = new RampPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(200, 50));
    auto* onRamp = new wxPanel(ramp, wxID_ANY, wxPoint(100, 10), wxSize(20, 20));
    auto* plain = new wxPanel(frame, wxID_ANY, wxPoint(0, 60), wxSize(200, 50));
    plain->SetBackgroundColour(wxColour(10, 200, 30));
    auto* onPlain = new wxPanel(plain, wxID_ANY, wxPoint(5, 5), wxSize(20, 20));
    EXPECT_EQ(Painted(onRamp), wxColour(100, 0, 0));
    EXPECT_EQ(Painted(onPlain), wxColour(10, 200, 30));

    auto* button = new wxButton(plain, wxID_ANY, "Go");
    wxBitmap picture(16, 16, 24);
    SetButtonBitmap(button, picture);
    EXPECT_TRUE(button->GetBitmap().IsOk());
    DestroyButtonImageList(button);
    frame->Destroy();
    wxTheApp->Yield(true);
}

}  // namespace
}  // namespace ParentBackgroundTest_cpp
