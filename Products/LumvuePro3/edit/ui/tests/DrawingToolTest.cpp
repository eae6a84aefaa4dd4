// The drawing tools on a real edit view, driven by mouse events through a host that forwards them
// as the viewer frame does, over an edit manager whose open dialog keeps its own step history: the
// clone brush's right press, drag and release (the cloned area, what stays, the stroke with its
// source marker as a picture), a release off the picture, a stroke that paints nothing, the
// message of a press without a source, presses while the original tab is shown, and the magic
// wand's modes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <wx/settings.h>

#include "DrawingToolTesting.h"
#include "Edit/ViewTabIndex.h"
#include "EditUI/RepairTool.h"
#include "EditUI/ViewTabManager.h"
#include "ReferenceImage.h"

namespace DrawingToolTest_cpp {
namespace {
namespace {

using namespace drawingtest;

TEST_F(DrawingToolTest, TheHostGivesTheCloneBrushFullOpacity) {
    EXPECT_EQ(host.settings.opacityPercent, 100);
    host.driver.SetDrawingTool(CDrawingTool::kRepair, &host.settings);
    EXPECT_EQ(host.settings.opacityPercent, 80);
    host.driver.SetDrawingTool(CDrawingTool::kMagicWand, &host.settings);
    EXPECT_EQ(host.settings.opacityPercent, 80);
    for (int id : {0, 2, 3, 13, 24, 19}) {
        host.driver.SetDrawingTool(id, &host.settings);
        ASSERT_NE(host.driver.GetTool(), nullptr) << id;
        EXPECT_EQ(host.driver.GetTool()->GetToolId(), id);
        const bool brush = id == 19 || id == 24;
        EXPECT_EQ(host.driver.GetTool()->IsBrushTool(0), brush) << id;
        EXPECT_EQ(host.driver.GetTool()->SupportsPixelFormat(72), !brush) << id;
        EXPECT_EQ(host.driver.GetTool()->SupportsPixelFormat(40), 1) << id;
        EXPECT_EQ(host.driver.GetTool()->SupportsPixelFormat(48), id != 24) << id;
    }
    EXPECT_EQ(host.driver.GetTool()->SupportsPixelFormat(48), 1);
    EXPECT_EQ(CreateDrawingTool(7, &host), nullptr);
}

TEST_F(DrawingToolTest, ARightPressAndALeftDragCloneTheSourceArea) {
    const std::vector<POINT> stroke{{120, 70}, {130, 74}, {140, 78}, {150, 80}};
    RightClick(Window(50, 75));
    ASSERT_TRUE(Clone()->Stroke().HasSource());
    std::vector<POINT> windowPoints;
    for (POINT p : stroke) windowPoints.push_back(Window(p.x, p.y));
    Drag(windowPoints, false);
    ASSERT_TRUE(Clone()->IsStroking());
    // While the stroke lasts the view shows the working copy with the source marker over it.
    EXPECT_NE(view->GetImage().Get(), Working().Get());
    EXPECT_TRUE(Clone()->IsMarkerShown());
    EXPECT_EQ(Clone()->GetMarker().x, 80);
    EXPECT_EQ(Clone()->GetMarker().y, 85);
    const wxImage during = Painted();
    KeepShot(during, "clone-stroke");
    const std::string scheme = wxSystemSettings::GetAppearance().IsDark() ? "dark" : "light";
    EXPECT_TRUE(MatchesReference(during, "clone-stroke-" + scheme));

    Mouse(wxEVT_LEFT_UP, windowPoints.back(), false);
    EXPECT_FALSE(Clone()->IsStroking());
    EXPECT_FALSE(Clone()->IsMarkerShown());
    EXPECT_EQ(view->GetImage().Get(), Working().Get());
    ASSERT_EQ(manager.CanUndo(), 1);
    EXPECT_GE(filterHost.buttonRefreshes, 1);
    const POINT offset{50 - 120, 75 - 70};
    const RECT bounds{120 - 12, 70 - 12, 150 + 12, 80 + 12};
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            const uint64_t now = Pixel(Working(), x, y);
            const bool interior = Distance2(x, y, stroke) <= 4.5 * 4.5;
            const bool outside = x < bounds.left || x >= bounds.right || y < bounds.top || y >= bounds.bottom;
            if (interior) {
                ASSERT_EQ(now, Pixel(original, x + offset.x, y + offset.y)) << x << "," << y;
            } else if (outside) {
                ASSERT_EQ(now, Pixel(original, x, y)) << x << "," << y;
            }
        }
}

TEST_F(DrawingToolTest, AStrokeReleasedOffThePictureKeepsWhatItPainted) {
    // The source far enough to the left that the stroke never reads what it painted.
    RightClick(Window(10, 40));
    // From (150, 40) right to the picture's edge and 30 pixels past it.
    const POINT past{Window(199, 40).x + 30, Window(199, 40).y};
    ASSERT_LT(past.x, view->GetClientSize().x);
    Drag({Window(150, 40), Window(170, 40), Window(185, 40), past});
    ASSERT_EQ(manager.CanUndo(), 1);
    const POINT offset{10 - 150, 0};
    for (int x = 150; x <= 199; x += 7) EXPECT_EQ(Pixel(Working(), x, 40), Pixel(original, x + offset.x, 40)) << x;
    EXPECT_FALSE(SameBytes(Working(), original));
    manager.Undo();
    EXPECT_TRUE(SameBytes(Working(), original));
}

// A 16-bit picture: the view shows the 8-bit copy during the stroke, the picture gets the stroke
// at its own depth, and the undo gives back every word.
TEST_F(DrawingToolTest, ASixteenBitPictureGetsTheStrokeAtItsOwnDepth) {
    CDIBPtr deep = Fixture64(200, 150, [](int, int) { return uint16_t(0x8081); });
    const CDIBPtr before = GetDIBManager()->CopyDIB(deep);
    manager.SetWorkingImage(deep);
    // The dialog opens on the 16-bit picture (its first undo goes back to that one).
    ASSERT_EQ(manager.OpenFilterGroup(L"HEALING_BRUSH", 0, 0, 0), 1);
    RightClick(Window(40, 75));
    Drag({Window(120, 75), Window(130, 78)}, false);
    EXPECT_EQ(view->GetImage()->GetBitCount(), 24);
    Mouse(wxEVT_LEFT_UP, Window(130, 78), false);
    ASSERT_EQ(Working()->GetBitCount(), 64);
    ASSERT_EQ(manager.CanUndo(), 1);
    // Inside the stroke each word is its source's, low byte and all.
    for (int x = 120; x <= 130; ++x) {
        const uint16_t* now = P64(Working(), x, 75);
        const uint16_t* source = P64(before, x - 80, 75);
        EXPECT_EQ(now[0], source[0]) << x;
        EXPECT_EQ(now[1], source[1]) << x;
    }
    // A second stroke with the same offset; its undo step covers all it painted, feather and all.
    host.settings.featherWidth = 4;
    const CDIBPtr afterFirst = GetDIBManager()->CopyDIB(Working());
    Drag({Window(150, 100), Window(170, 110), Window(175, 120)});
    ASSERT_EQ(manager.CanUndo(), 2);
    EXPECT_FALSE(SameBytes(Working(), afterFirst));
    manager.Undo();
    EXPECT_TRUE(SameBytes(Working(), afterFirst));
    manager.Undo();
    EXPECT_TRUE(SameBytes(Working(), before));
}

TEST_F(DrawingToolTest, AStrokeThatPaintsNothingCommitsNothing) {
    // The source at the top-left corner: every source box would reach past the picture's edge.
    RightClick(Window(2, 2));
    Drag({Window(100, 80), Window(95, 78)});
    EXPECT_EQ(manager.CanUndo(), 0);
    EXPECT_TRUE(SameBytes(Working(), original));
    EXPECT_EQ(view->GetImage().Get(), Working().Get());
}

TEST_F(DrawingToolTest, APressWithoutASourceTellsTheFrameOnce) {
    Mouse(wxEVT_LEFT_DOWN, Window(100, 80), true);
    Mouse(wxEVT_LEFT_UP, Window(100, 80), false);
    Mouse(wxEVT_LEFT_DOWN, Window(90, 70), true);
    Mouse(wxEVT_LEFT_UP, Window(90, 70), false);
    ASSERT_TRUE(Pump([&] { return needSource >= 2; }));
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(needSource, 2);
    EXPECT_FALSE(Clone()->IsStroking());
    EXPECT_EQ(manager.CanUndo(), 0);
}

// The magic wand over a picture of two halves, with a selection across the middle.
struct WandCase {
    const char* name;
    bool shift, control;
    // Selected afterwards: red outside the rectangle, blue inside it, blue outside it.
    bool redOutside, blueInside, blueOutside;
};

const WandCase kWandCases[] = {
    {"none replaces", false, false, true, false, false},
    {"Shift adds", true, false, true, true, false},
    {"Ctrl subtracts", false, true, false, true, false},
    {"both add", true, true, true, true, false},
};

TEST_F(DrawingToolTest, TheWandReplacesAddsOrSubtractsByTheKeys) {
    CDIBPtr halves = Blank(200, 150, 24);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) P24(halves, x, y)[x < 100 ? 2 : 0] = 200;
    manager.SetWorkingImage(halves);
    for (const WandCase& c : kWandCases) {
        EditMaskBuffer mask(200, 150);
        mask.DrawShape(80, 50, 120, 100, 0, 1);
        view->SetSelectionMask(&mask);
        host.driver.SetDrawingTool(CDrawingTool::kMagicWand, &host.settings);
        host.selections.clear();
        const POINT at = Window(20, 20);
        Mouse(wxEVT_LEFT_DOWN, at, true, false, c.shift, c.control);
        Mouse(wxEVT_LEFT_UP, at, false, false, c.shift, c.control);
        ASSERT_EQ(host.selections.size(), 1u) << c.name;
        const EditMaskBuffer& got = *host.selections[0].mask;
        EXPECT_EQ(host.selections[0].name, L"Magic wand selection");
        EXPECT_EQ(got.ContainsPoint(10, 10), c.redOutside) << c.name;
        EXPECT_EQ(got.ContainsPoint(110, 60), c.blueInside) << c.name;
        EXPECT_EQ(got.ContainsPoint(150, 10), c.blueOutside) << c.name;
        EXPECT_EQ(got.ContainsPoint(90, 60), !c.control || c.shift) << c.name;  // red inside the rectangle
        view->SetSelectionMask(nullptr);
    }
}

TEST_F(DrawingToolTest, TheWandIgnoresPointsOffThePictureAndConvertsGrey) {
    host.driver.SetDrawingTool(CDrawingTool::kMagicWand, &host.settings);
    CCloneTool* none = Clone();
    EXPECT_EQ(none, nullptr);
    host.driver.GetTool()->OnButtonUp(200, 10, 0);
    host.driver.GetTool()->OnButtonUp(-1, 10, 0);
    EXPECT_TRUE(host.selections.empty());

    // A grey picture: dark left, light right.
    CDIBPtr grey = GetDIBManager()->CreateGrayDIB(200, 150);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) grey->GetScanLine(grey->MemoryRowOf(y))[x] = x < 100 ? 30 : 220;
    manager.SetWorkingImage(grey);
    host.settings.magicWandColorType = 1;  // by luminance: grey has no hue
    host.driver.GetTool()->OnButtonUp(150, 40, 0);
    ASSERT_EQ(host.selections.size(), 1u);
    EXPECT_FALSE(host.selections[0].mask->ContainsPoint(20, 100));
}

// In the view tab manager: presses of either brush while the original tab is shown do nothing,
// and the message of a press without a source reaches the frame once although the tab manager
// gets it too.
TEST(DrawingToolTabs, PressesWhileTheOriginalTabIsShownAreIgnored) {
    EditBundle bundle;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "tabs", wxPoint(0, 0), wxSize(500, 400));
    wxTheApp->SetTopWindow(frame);
    auto* tabs = new CViewTabManager;
    tabs->Create(frame);
    tabs->CreateControls(1);
    frame->Show();
    ToolHost host;
    CEditMgr manager;
    FakeCanvas canvas;
    FakePanel panel;
    StrokeDialogHost filterHost;
    manager.Initialize(&canvas, &panel, &filterHost, &host, 0, nullptr);
    manager.SetWorkingImage(Fixture(200, 150));
    host.manager = &manager, host.view = tabs->GetEditedView(), host.frame = frame;
    int frameHeard = 0, tabsHeard = 0;
    frame->Bind(EVT_CANVAS_MESSAGE, [&](wxCommandEvent&) { ++frameHeard; }, kCanvasNeedSourcePointMessage);
    tabs->Bind(EVT_CANVAS_MESSAGE, [&](wxCommandEvent& e) { ++tabsHeard, e.Skip(); }, kCanvasNeedSourcePointMessage);
    // Both brushes: the clone brush and the heal brush.
    for (int id : {CDrawingTool::kClone, CDrawingTool::kRepair}) {
        SCOPED_TRACE(id);
        frameHeard = tabsHeard = 0;
        host.driver.SetDrawingTool(id, &host.settings);
        CDrawingTool* tool = host.driver.GetTool();
        const auto hasSource = [&] {
            if (auto* clone = dynamic_cast<CCloneTool*>(tool)) return clone->Stroke().HasSource();
            return static_cast<CRepairTool*>(tool)->HasSource();
        };
        tabs->SelectTab(OriginalTabIndex(), TRUE);
        EXPECT_FALSE(tool->IsEditTabActive());
        EXPECT_EQ(tool->OnButtonDown(50, 50, CDrawingTool::kRight), 0);
        EXPECT_FALSE(hasSource());
        tabs->SelectTab(EditedTabIndex(), TRUE);
        EXPECT_TRUE(tool->IsEditTabActive());
        EXPECT_EQ(tool->OnButtonDown(50, 50, CDrawingTool::kLeft), 0);
        ASSERT_TRUE(Pump([&] { return frameHeard >= 1 && tabsHeard >= 1; }));
        wxTheApp->ProcessPendingEvents();
        EXPECT_EQ(frameHeard, 1);
        EXPECT_EQ(tabsHeard, 1);
        // With a source, a left press on the original tab starts no stroke either.
        EXPECT_EQ(tool->OnButtonDown(50, 50, CDrawingTool::kRight), 0);
        EXPECT_TRUE(hasSource());
        tabs->SelectTab(OriginalTabIndex(), TRUE);
        EXPECT_EQ(tool->OnButtonDown(60, 60, CDrawingTool::kLeft), 0);
        tabs->SelectTab(EditedTabIndex(), TRUE);
    }
    host.driver.SetDrawingTool(0, nullptr);
    frame->Destroy();
    wxTheApp->SetTopWindow(nullptr);
    wxTheApp->ProcessIdle();
}

}  // namespace
}  // namespace
}  // namespace DrawingToolTest_cpp
