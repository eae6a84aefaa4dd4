// The drawing tools' window-test setting: a real edit view in a frame of its own, over an edit
// manager whose open dialog keeps its own step history, and a host that hands the view's presses,
// moves and releases to the tool as the viewer frame does. Mouse events go to the view.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CanvasWindowTest.h"
#include "Edit/CanvasGeometry.h"
#include "Edit/EditMaskBuffer.h"
#include "EditManagerFakes.h"
#include "EditUI/DrawingTool.h"
#include "EditUI/EditDIBView.h"
#include "EditWindowTesting.h"
#include "ImageLibTesting/TestImages.h"
#include "PlainDrawingToolHost.h"
#include "Viewer/DrawingToolSettings.h"
#include "Viewer/HostCallbacks.h"

namespace drawingtest {

using namespace testimg;


// Colour changes in x and y, so that a pixel shows where it came from.
inline CDIBPtr Fixture(int w, int h) {
    CDIBPtr image = Blank(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = P24(image, x, y);
            p[0] = uint8_t(x), p[1] = uint8_t(y * 255 / h), p[2] = uint8_t((x / 10 + y / 10) % 2 ? 220 : 60);
        }
    return image;
}

// A 16-bit picture whose words change in x and y (their low bytes too); `third` gives the third
// word of each pixel.
template <class Third>
CDIBPtr Fixture64(int w, int h, Third third) {
    CDIBPtr image = Blank(w, h, 64);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint16_t* p = P64(image, x, y);
            p[0] = uint16_t(x * 300 + 77), p[1] = uint16_t(y * 400 + 33), p[2] = third(x, y), p[3] = 0;
        }
    return image;
}

// The viewer frame's side as the tools see it: the edit view, the manager, the settings; the
// view's presses reach the tool as the frame hands them on.
class ToolHost : public FakeEditHost, public PlainDrawingToolHost {
public:
    CLayerView* view = nullptr;
    wxWindow* frame = nullptr;
    CDrawingToolDriver driver{this};
    struct Selection {
        std::unique_ptr<EditMaskBuffer> mask;
        std::wstring name;
    };
    std::vector<Selection> selections;

    int IsForwardCaptured() override { return driver.IsCaptured(); }
    int OnToolButtonDown(int flags, int x, int y) override { return driver.ButtonDown(*view, flags, x, y); }
    int OnToolMouseMove(int, int x, int y) override { return driver.MouseMove(*view, x, y), 0; }
    int OnToolButtonUp(int flags, int x, int y) override { return driver.ButtonUp(*view, flags, x, y); }

    HostWindowHandle GetToolEditView() override { return static_cast<wxWindow*>(view); }
    HostWindowHandle GetToolFrame() override { return frame; }
    void SetToolSelection(const EditMaskBuffer& mask, const wchar_t* name) override {
        selections.push_back({std::make_unique<EditMaskBuffer>(mask), name});
    }
};

// The drawing tools' dialog as the manager sees it: its timers are not run, its undo buttons are
// counted. (Not the manager tests' filter host: another class of that name lives beside these tests.)
class StrokeDialogHost : public IFilterHostDialog {
public:
    int buttonRefreshes = 0;
    void SetTimer(int, int) override {}
    void KillTimer(int) override {}
    void RefreshButtons() override { ++buttonRefreshes; }
};

struct DrawingToolTest : CanvasWindowTest {
    EditBundle bundle;
    ToolHost host;
    FakeCanvas canvas;
    FakePanel panel;
    StrokeDialogHost filterHost;
    CEditMgr manager;
    CEditDIBView* editView = nullptr;
    CDIBPtr original;
    int needSource = 0;

    void SetUp() override {
        OpenCanvas("drawing tools", wxSize(320, 240), [](wxWindow* parent) {
            return new CEditDIBView(parent, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
        });
        editView = static_cast<CEditDIBView*>(view);
        frame->Bind(EVT_CANVAS_MESSAGE, [this](wxCommandEvent&) { ++needSource; }, kCanvasNeedSourcePointMessage);
        manager.Initialize(&canvas, &panel, &filterHost, &host, 0, nullptr);
        // The drawing tools' dialog keeps its own step history, into which the strokes go.
        manager.SetDialogFactory([](const FilterDialogRequest& request) {
            return std::unique_ptr<IFilterBase>(std::make_unique<FakeDialog>(request.className, 1));
        });
        host.manager = &manager, host.view = view, host.frame = frame;
        editView->SetEditMgr(&manager);
        editView->SetForwardToHost(1);
        original = Fixture(200, 150);
        manager.SetWorkingImage(GetDIBManager()->CopyDIB(original));
        ASSERT_EQ(manager.OpenFilterGroup(L"HEALING_BRUSH", 0, 0, 0), 1);
        ShowImage(manager.GetWorkingImage());
        host.settings.brushWidth = 12;
        host.settings.featherWidth = 0;
        host.settings.opacityPercent = 50;
        host.driver.SetDrawingTool(CDrawingTool::kClone, &host.settings);
    }
    void TearDown() override {
        host.driver.SetDrawingTool(0, nullptr);
        CanvasWindowTest::TearDown();
    }
    POINT Window(int x, int y) const {
        POINT p{};
        view->ImageToWindow(&p, x, y);
        return p;
    }
    void Mouse(wxEventType type, POINT at, bool left, bool right = false, bool shift = false, bool control = false) {
        wxMouseEvent e(type);
        e.SetPosition(wxPoint(at.x, at.y));
        e.m_leftDown = left, e.m_rightDown = right, e.m_shiftDown = shift, e.m_controlDown = control;
        e.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(e);
    }
    void RightClick(POINT at) {
        Mouse(wxEVT_RIGHT_DOWN, at, false, true);
        Mouse(wxEVT_RIGHT_UP, at, false);
    }
    // A left drag through image points (the last one may lie off the picture, in window pixels).
    void Drag(const std::vector<POINT>& windowPoints, bool release = true) {
        Mouse(wxEVT_LEFT_DOWN, windowPoints.front(), true);
        for (size_t i = 1; i < windowPoints.size(); ++i) Mouse(wxEVT_MOTION, windowPoints[i], true);
        if (release) Mouse(wxEVT_LEFT_UP, windowPoints.back(), false);
    }
    CCloneTool* Clone() { return dynamic_cast<CCloneTool*>(host.driver.GetTool()); }
    const CDIBPtr& Working() const { return manager.GetWorkingImage(); }
};

// The distance of (x, y) to the polyline through `points`, squared.
inline double Distance2(int x, int y, const std::vector<POINT>& points) {
    double best = 1e18;
    for (size_t i = 0; i < points.size(); ++i) {
        const POINT a = points[i], b = points[i + 1 < points.size() ? i + 1 : i];
        const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
        double t = l2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / l2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double ex = x - (a.x + t * dx), ey = y - (a.y + t * dy);
        best = std::min(best, ex * ex + ey * ey);
    }
    return best;
}

}  // namespace drawingtest
