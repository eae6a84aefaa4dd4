// The small view tools in a real edit view, driven by mouse events with a recording observer:
// the angle line and its angle (none for a click), the point's fractions, the eyedropper's events
// and readout, the preview rectangle, the drag records, the selection's outline and mask, and the
// perspective handles started on the selection. Reference pictures per colour scheme of the angle
// line, the selection outline, the perspective handles and the readout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "Edit/EditMaskBuffer.h"
#include "Edit/SelectionOutline.h"
#include "EditManager/EditMgr.h"
#include "EditUI/DragTool.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/PerspectiveTool.h"
#include "EditUI/PickerTools.h"
#include "EditUI/PreviewLocationTool.h"
#include "EditUI/SelectionTool.h"
#include "EditUI/SmallViewTools.h"
#include "EditUI/ViewToolCursors.h"
#include "Foundation/ResourceModule.h"
#include "ImageLibTesting/TestImages.h"
#include "CanvasWindowTest.h"
#include "ProgramTesting/ScreenArea.h"
#include "ReferenceImage.h"

namespace SmallViewToolsTest_cpp {
namespace {

using namespace testimg;

namespace {

// Soft diagonal bands, so that the overlays stand out and a mean differs from a pixel.
CDIBPtr Picture(int width, int height) {
    CDIBPtr image = Blank(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = P24(image, x, y);
            p[0] = uint8_t(90 + (x + y) % 40), p[1] = uint8_t(120 + x % 50), p[2] = uint8_t(60 + y % 70);
        }
    return image;
}

// What a page hears: each event's code and a copy of its data.
struct Recorder : IObserver {
    struct Event {
        int code;
        std::vector<double> values;  // angle, fractions, colour channels, rectangle, drag record
        CDIBPtr mask;
    };
    std::vector<Event> events;
    std::function<void(int, void*)> answer;  // what the page does in return, if anything
    int sampleMode = 3;
    void Update(int code, void* data) override {
        Event e{code, {}, {}};
        switch (code) {
        case CRotateAngleTool::kAngleEvent: e.values = {*static_cast<double*>(data)}; break;
        case CPointSelectTool::kPointEvent: e.values = {static_cast<double*>(data)[0], static_cast<double*>(data)[1]}; break;
        case CColorSelectTool::kPickedEvent:
        case CColorSelectTool::kHoverEvent:
            if (sampleMode == 4) {
                const auto* c = static_cast<uint16_t*>(data);
                e.values = {double(c[0]), double(c[1]), double(c[2]), double(c[3])};
            } else {
                const auto* c = static_cast<uint8_t*>(data);
                e.values = {double(c[0]), double(c[1]), double(c[2])};
            }
            break;
        case CSetPreviewLocationTool::kMovedEvent: {
            const RECT r = *static_cast<RECT*>(data);
            e.values = {double(r.left), double(r.top), double(r.right), double(r.bottom)};
            break;
        }
        case CDragTool::kDragEvent: {
            const auto& d = *static_cast<DragToolEvent*>(data);
            e.values = {double(d.kind), double(d.start.point.x), double(d.start.point.y), d.start.nx, d.start.ny,
                        double(d.current.point.x), double(d.current.point.y), d.current.nx, d.current.ny,
                        double(d.flags), double(d.wheelDelta)};
            break;
        }
        case CSelectionTool::kMaskEvent: e.mask = *static_cast<CDIBPtr*>(data); break;
        default: break;
        }
        events.push_back(e);
        if (answer)
            answer(code, data);
    }
    std::vector<int> Codes() const {
        std::vector<int> out;
        for (const Event& e : events)
            out.push_back(e.code);
        return out;
    }
};

wxColour At(const wxImage& image, int x, int y) { return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)); }

std::string Scheme() { return wxSystemSettings::GetAppearance().IsDark() ? "dark" : "light"; }

// A picture left for a person to look at, when LUMVUE_SHOT_DIR names a folder.
void Keep(const wxImage& shot, const std::string& name) {
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        shot.SaveFile(std::string(dir) + "/" + name + "-" + Scheme() + ".png", wxBITMAP_TYPE_PNG);
}

// The canvas fixture's frame, waiting and painting around an edit view.
struct SmallViewToolsTest : CanvasWindowTest {
    static void SetUpTestSuite() {
        // The program's bundle with the controls' artwork, as the program holds them.
        static ResourceModule module;
        std::wstring error;
        ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, module, error));
        ASSERT_TRUE(LoadResourceFiles(CONTROLS_ARTWORK, module, error));
        SetDefaultResourceModule(&module);
    }
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "small view tools", wxPoint(0, 0), wxSize(500, 400));
        wxTheApp->SetTopWindow(frame);
        view = editView = new CEditDIBView(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
        editView->SetBackgroundColour(0x00404040);
        frame->Show();
        ASSERT_TRUE(Pump([&] { return view->IsShownOnScreen(); }));
        view->Bind(EVT_CANVAS_MESSAGE, [this](wxCommandEvent& e) {
            ++imageSets;
            e.Skip();
        }, kCanvasImageSetMessage);
    }
    void TearDown() override {
        editView->SetTool(nullptr);
        CanvasWindowTest::TearDown();
    }
    void Use(CEditViewTool& tool, Recorder& recorder) {
        tool.Attach(&recorder);
        editView->SetTool(&tool);
    }
    // The client point of an image point at the view's zoom.
    wxPoint Client(int x, int y) {
        POINT c{};
        view->ImageToWindow(&c, x, y);
        return {c.x, c.y};
    }
    void Mouse(wxEventType type, wxPoint at, bool left, bool right = false) {
        wxMouseEvent e(type);
        e.SetPosition(at);
        e.m_leftDown = left;
        e.m_rightDown = right;
        e.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(e);
    }
    void SetCursorEvent() {
        wxSetCursorEvent e(10, 10);
        e.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(e);
    }
    CEditDIBView* editView = nullptr;
};

}  // namespace

TEST_F(SmallViewToolsTest, EachIdentifierMakesItsTool) {
    EXPECT_NE(dynamic_cast<CRotateAngleTool*>(CreateSmallViewTool(CRotateAngleTool::kId).get()), nullptr);
    EXPECT_NE(dynamic_cast<CPointSelectTool*>(CreateSmallViewTool(CPointSelectTool::kId).get()), nullptr);
    EXPECT_NE(dynamic_cast<CColorSelectTool*>(CreateSmallViewTool(CColorSelectTool::kId).get()), nullptr);
    EXPECT_NE(dynamic_cast<CSetPreviewLocationTool*>(CreateSmallViewTool(CSetPreviewLocationTool::kId).get()), nullptr);
    EXPECT_NE(dynamic_cast<CDragTool*>(CreateSmallViewTool(CDragTool::kId).get()), nullptr);
    EXPECT_NE(dynamic_cast<CSelectionTool*>(CreateSmallViewTool(CSelectionTool::kId).get()), nullptr);
    EXPECT_NE(dynamic_cast<CPerspectiveTool*>(CreateSmallViewTool(CPerspectiveTool::kId).get()), nullptr);
    const ToolGuid crop{0xDD7B12CE, 0xBB99, 0x449C, {0x84, 0x16, 0x78, 0x0F, 0xFA, 0x7F, 0xCA, 0x6A}};
    EXPECT_EQ(CreateSmallViewTool(crop), nullptr) << "another tool's identifier";
    // The cursors' icons are in the program's bundle; a missing one would leave the cursor as is.
    for (const UINT icon : {CColorSelectTool::kCursor2, CColorSelectTool::kCursor13, CColorSelectTool::kCursor4,
                            CRotateAngleTool::kCursorA, CRotateAngleTool::kCursorB})
        EXPECT_TRUE(LoadIconCursor(icon, 16, 16).IsOk()) << icon;
    EXPECT_FALSE(LoadIconCursor(1, 16, 16).IsOk());
}

// The line follows the drag as an overlay; the release reports its angle; a click reports none.
TEST_F(SmallViewToolsTest, TheAngleToolMeasuresTheDrawnLine) {
    ShowImage(Picture(240, 160));
    CRotateAngleTool tool;
    Recorder page;
    Use(tool, page);
    Mouse(wxEVT_LEFT_DOWN, {40, 40}, true);
    EXPECT_FALSE(tool.IsDrawing()) << "inactive, the tool declines";
    Mouse(wxEVT_LEFT_UP, {40, 40}, false);
    tool.SetActive(1);

    Mouse(wxEVT_LEFT_DOWN, Client(20, 140), true);
    Mouse(wxEVT_MOTION, Client(130, 100), true);
    Mouse(wxEVT_MOTION, Client(220, 60), true);
    const wxImage shot = Painted();
    const wxPoint onLine = Client(120, 100);
    const wxColour line = At(shot, onLine.x, onLine.y);  // on the line, its white core smoothed over two rows
    EXPECT_GT(line.Red() + line.Green() + line.Blue(), 3 * 220) << "the white line over the picture";
    EXPECT_TRUE(MatchesReference(shot, "angle-line-" + Scheme()));
    Keep(shot, "angle-line");
    Mouse(wxEVT_LEFT_UP, Client(220, 60), false);
    ASSERT_EQ(page.Codes(), std::vector<int>{6});
    EXPECT_NEAR(page.events[0].values[0], std::atan(-80.0 / 200.0) * 180 / M_PI, 1e-9);
    EXPECT_FALSE(tool.IsDrawing());

    Mouse(wxEVT_LEFT_DOWN, {100, 30}, true);  // vertical, drawn upwards
    Mouse(wxEVT_MOTION, {100, 10}, true);
    Mouse(wxEVT_LEFT_UP, {100, 10}, false);
    Mouse(wxEVT_LEFT_DOWN, {90, 90}, true);  // a click: no line, no 90 degrees
    Mouse(wxEVT_LEFT_UP, {90, 90}, false);
    ASSERT_EQ(page.Codes(), (std::vector<int>{6, 6}));
    EXPECT_EQ(page.events[1].values[0], 90.0);
}

TEST_F(SmallViewToolsTest, ThePointToolReportsFractionsOfTheImage) {
    ShowImage(Picture(240, 160));
    CPointSelectTool tool;
    Recorder page;
    Use(tool, page);
    ASSERT_EQ(tool.PickCentre(), 1);
    Mouse(wxEVT_LEFT_DOWN, Client(60, 0), true);     // the top row: y near 1
    Mouse(wxEVT_LEFT_DOWN, Client(-5, 10), true);    // off the image: nothing
    tool.SetMode(1);
    Mouse(wxEVT_MOTION, Client(239, 159), true);     // dragging picks while the pick mode is on
    ASSERT_EQ(page.Codes(), (std::vector<int>{4, 4, 4}));
    EXPECT_EQ(page.events[0].values, (std::vector<double>{0.5, 0.5}));
    EXPECT_EQ(page.events[1].values, (std::vector<double>{0.25, 1.0}));
    EXPECT_NEAR(page.events[2].values[0], 239.0 / 240, 1e-12);
    EXPECT_NEAR(page.events[2].values[1], 1.0 / 160, 1e-12);
}

// Hover and press report the colour (3 x 3 at 1:1, one pixel at 2:1); the page's values appear
// in the readout beside the pointer, which hides off the image and when the pointer leaves.
TEST_F(SmallViewToolsTest, TheEyedropperReportsAndShowsTheColour) {
    CDIBPtr image = Picture(240, 160);
    for (int y = 20; y < 60; ++y)
        for (int x = 20; x < 60; ++x) {
            uint8_t* p = P24(image, x, y);
            p[0] = 0, p[1] = 0, p[2] = 255;  // pure red
        }
    ShowImage(image);
    CColorSelectTool tool;
    Recorder page;
    page.answer = [&](int code, void* data) {
        const auto* c = static_cast<uint8_t*>(data);
        if (code == CColorSelectTool::kHoverEvent || code == CColorSelectTool::kPickedEvent)
            tool.SetColourValues(c[2], c[1], c[0]);
    };
    Use(tool, page);
    tool.SetState(1);
    SetCursorEvent();  // the first cursor question makes the readout
    CColorSelectInfo* readout = tool.GetReadout();
    ASSERT_NE(readout, nullptr);
    EXPECT_FALSE(readout->IsShown());

    Mouse(wxEVT_MOTION, Client(40, 40), false);
    ASSERT_EQ(page.Codes(), std::vector<int>{8});
    EXPECT_EQ(page.events[0].values, (std::vector<double>{0, 0, 255}));
    EXPECT_FALSE(readout->IsShown()) << "shown from the move after the page's values";
    Mouse(wxEVT_MOTION, Client(41, 40), false);
    ASSERT_TRUE(readout->IsShown());
    EXPECT_EQ(readout->GetPosition(), view->ClientToScreen(Client(41, 40)) + wxPoint(24, -31));
    Mouse(wxEVT_MOTION, Client(41, 40), false);
    EXPECT_EQ(page.events.size(), 2u) << "the same point again samples nothing";

    // On the screen: the swatch and the rows, and the picture through the swatch's round corner.
    const wxRect onScreen = readout->GetScreenRect();
    wxImage screen;
    auto shown = [&] {
        screen = CaptureScreenArea(onScreen);
        return screen.IsOk() && At(screen, onScreen.width / 4, onScreen.height / 2) == wxColour(254, 0, 0);
    };
    ASSERT_TRUE(Pump(shown));
    EXPECT_NE(At(screen, 0, 0), wxColour(254, 0, 0)) << "outside the shape";
    EXPECT_EQ(At(screen, onScreen.width - 1, 0), *wxBLACK) << "the rows' frame";
    Keep(screen, "colour-readout-on-screen");

    const wxSize size = readout->GetClientSize();
    wxBitmap picture(size.x, size.y, 24);
    {
        wxMemoryDC dc(picture);
        dc.SetBackground(wxBrush(wxColour(64, 64, 64)));
        dc.Clear();
        readout->Render(dc);
    }
    const wxImage shot = picture.ConvertToImage();
    EXPECT_EQ(At(shot, size.x / 4, size.y / 2), wxColour(254, 0, 0)) << "pure red a step darker";
    EXPECT_TRUE(MatchesReference(shot, "colour-readout-" + Scheme()));
    Keep(shot, "colour-readout");

    // The press reports event 1; at 1:1 the 3 x 3 mean at the red square's corner, at 2:1 the pixel.
    Mouse(wxEVT_LEFT_DOWN, Client(20, 20), true);
    ASSERT_EQ(page.events.back().code, 1);
    auto mean = [&](int channel) {
        int sum = 0;
        for (int y = 19; y <= 21; ++y)
            for (int x = 19; x <= 21; ++x)
                sum += P24(image, x, y)[channel];
        return double(sum / 9);
    };
    EXPECT_EQ(page.events.back().values, (std::vector<double>{mean(0), mean(1), mean(2)}));
    view->SetZoom(2, 1);
    Mouse(wxEVT_LEFT_DOWN, Client(20, 20), true);
    EXPECT_EQ(page.events.back().values, (std::vector<double>{0, 0, 255}));
    view->SetZoom(1, 1);

    Mouse(wxEVT_MOTION, Client(-3, 40), false);
    EXPECT_FALSE(readout->IsShown()) << "off the image";
    EXPECT_EQ(page.events.size(), 4u) << "and nothing reported";
    Mouse(wxEVT_MOTION, Client(100, 100), false);
    Mouse(wxEVT_MOTION, Client(101, 100), false);
    ASSERT_TRUE(readout->IsShown() || !readout->HasValues());
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    leave.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(leave);
    EXPECT_FALSE(readout->IsShown());
    EXPECT_EQ(readout->GetRed(), -1);

    // Sample mode 4 on a 64-bit image: four channels, weighted 7 x 7 (exactly the flat value here).
    CDIBPtr wide = Blank(240, 160, 64);
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 240; ++x) {
            uint16_t* p = P64(wide, x, y);
            p[0] = 40000, p[1] = 1234, p[2] = 65535, p[3] = 9;
        }
    ShowImage(wide);
    page.sampleMode = 4;
    page.answer = nullptr;
    tool.SetValue(4);
    Mouse(wxEVT_LEFT_DOWN, Client(3, 3), true);
    EXPECT_EQ(page.events.back().values, (std::vector<double>{40000, 1234, 65535, 9}));
}

// Clicks and drags move the rectangle and keep it on the image; a preview as large as the image
// draws no frame.
TEST_F(SmallViewToolsTest, ThePreviewRectangleFollowsClicksOnTheImage) {
    ShowImage(Picture(150, 100));
    CSetPreviewLocationTool tool;
    Recorder page;
    Use(tool, page);
    const wxImage before = Painted();
    Mouse(wxEVT_LEFT_DOWN, Client(70, 40), true);
    ASSERT_EQ(page.Codes(), std::vector<int>{20});
    EXPECT_EQ(page.events[0].values, (std::vector<double>{0, 0, 150, 100}));
    Mouse(wxEVT_LEFT_UP, Client(70, 40), false);
    const wxImage after = Painted();
    EXPECT_EQ(std::memcmp(before.GetData(), after.GetData(), size_t(before.GetWidth()) * before.GetHeight() * 3), 0)
        << "no frame";

    ShowImage(Picture(400, 300));
    view->SetZoom(1, 2);
    editView->SetTool(nullptr);
    const wxImage plain = Painted();
    editView->SetTool(&tool);
    tool.SetPreviewSize(100, 80);
    page.events.clear();
    Mouse(wxEVT_LEFT_DOWN, Client(398, 150), true);  // near the right edge: flush with it
    Mouse(wxEVT_MOTION, Client(200, 20), true);       // dragged up: flush with the top
    Mouse(wxEVT_LEFT_UP, Client(200, 20), false);
    Mouse(wxEVT_MOTION, Client(10, 10), false);       // no drag: nothing
    ASSERT_EQ(page.Codes(), (std::vector<int>{20, 20}));
    EXPECT_EQ(page.events[0].values, (std::vector<double>{300, 110, 400, 190}));
    EXPECT_EQ(page.events[1].values, (std::vector<double>{150, 0, 250, 80}));
    const wxImage framed = Painted();
    const wxPoint corner = Client(150, 0);
    EXPECT_NE(At(framed, corner.x, corner.y + 10), At(plain, corner.x, corner.y + 10)) << "framed";
    Keep(framed, "preview-location");
    Mouse(wxEVT_LEFT_DOWN, {2, 2}, true);  // off the image: the view's own
    EXPECT_FALSE(tool.IsDragging());
}

// The records of a press, a short and a long move, a release, right presses (which arrive twice)
// and wheel turns, with client points and normalized image points.
TEST_F(SmallViewToolsTest, TheDragToolRecordsEveryMouseAction) {
    ShowImage(Picture(240, 160));
    CDragTool tool;
    Recorder page;
    Use(tool, page);
    tool.SetDragThreshold(4, 4);
    const wxPoint centre = Client(120, 80), outside = Client(-24, 80);
    Mouse(wxEVT_LEFT_DOWN, centre, true);
    Mouse(wxEVT_MOTION, centre + wxPoint(2, 3), true);
    Mouse(wxEVT_MOTION, centre + wxPoint(5, 0), true);
    Mouse(wxEVT_MOTION, outside, true);
    Mouse(wxEVT_LEFT_UP, outside, false);
    Mouse(wxEVT_MOTION, centre, false);
    auto kinds = [&] {
        std::vector<int> out;
        for (const auto& e : page.events)
            out.push_back(int(e.values[0]));
        return out;
    };
    EXPECT_EQ(kinds(), (std::vector<int>{6, 0, 1, 2, 4}));
    const auto& moved = page.events[2].values;
    EXPECT_EQ(moved[1], centre.x);
    EXPECT_DOUBLE_EQ(moved[3], 0.5);
    EXPECT_DOUBLE_EQ(moved[4], 0.5);
    EXPECT_DOUBLE_EQ(moved[7], -0.1) << "outside the image, outside [0, 1]";

    page.events.clear();
    Mouse(wxEVT_RIGHT_DOWN, centre, false, true);
    Mouse(wxEVT_RIGHT_UP, centre, false);
    EXPECT_EQ(kinds(), (std::vector<int>{6, 6, 2})) << "two presses, and a release without a drag";

    page.events.clear();
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = -120;
    wheel.m_wheelDelta = 120;
    wheel.SetPosition(centre);
    wheel.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(wheel);
    ASSERT_EQ(kinds(), std::vector<int>{5});
    EXPECT_EQ(page.events[0].values[10], -120);
    EXPECT_DOUBLE_EQ(page.events[0].values[3], 0.5);
}

// A freehand outline drawn in red closes near its start into a mask of the image's layout; a
// release far from the start in any direction leaves it open; polygons close on a double click;
// the colour pick takes the mean at 1:1 and the pixel at 3:1.
TEST_F(SmallViewToolsTest, TheSelectionToolTurnsOutlinesIntoMasks) {
    const CDIBPtr image = Picture(240, 160);
    ShowImage(image);
    CSelectionTool tool;
    Recorder page;
    Use(tool, page);
    const std::vector<wxPoint> loop = {Client(30, 30), Client(200, 40), Client(180, 140), Client(100, 90), Client(40, 130)};
    Mouse(wxEVT_LEFT_DOWN, loop[0], true);
    for (size_t i = 1; i < loop.size(); ++i)
        Mouse(wxEVT_MOTION, loop[i], true);
    ASSERT_TRUE(tool.IsOutlining());
    const wxImage shot = Painted();
    const wxPoint mid = (loop[1] + loop[2]) / 2;
    const wxColour red = At(shot, mid.x, mid.y);
    EXPECT_TRUE(red.Red() > 220 && red.Green() < 40 && red.Blue() < 40) << "the outline drawn in red";
    EXPECT_TRUE(MatchesReference(shot, "selection-outline-" + Scheme()));
    Keep(shot, "selection-outline");

    Mouse(wxEVT_LEFT_UP, loop[0] + wxPoint(55, 0), false);
    EXPECT_TRUE(tool.IsOutlining()) << "55 pixels right: open";
    Mouse(wxEVT_MOTION, loop[0] + wxPoint(-60, 0), true);
    Mouse(wxEVT_LEFT_UP, loop[0] + wxPoint(-60, 0), false);
    EXPECT_TRUE(tool.IsOutlining()) << "60 pixels left: open too";
    Mouse(wxEVT_MOTION, loop[0] + wxPoint(10, 50), true);
    Mouse(wxEVT_LEFT_UP, loop[0] + wxPoint(10, 50), false);
    EXPECT_FALSE(tool.IsOutlining());
    ASSERT_EQ(page.Codes(), std::vector<int>{9});
    const CDIBPtr mask = page.events[0].mask;
    ASSERT_FALSE(mask.IsNull());
    EXPECT_EQ(mask->GetPixelFormat(), image->GetPixelFormat());
    EXPECT_EQ(Pixel(mask, 150, 70), 0xFFFFFFu);
    EXPECT_EQ(Pixel(mask, 5, 5), 0u);
    EXPECT_EQ(Pixel(mask, 100, 120), 0u) << "the notch between the two lobes";

    // A polygon: each click a corner, the double click closes.
    int polygon = CSelectionTool::kPolygon;
    tool.SetOption(0, &polygon);
    for (const wxPoint p : {Client(10, 10), Client(120, 10), Client(120, 100)}) {
        Mouse(wxEVT_LEFT_DOWN, p, true);
        Mouse(wxEVT_LEFT_UP, p, false);
    }
    Mouse(wxEVT_LEFT_DOWN, Client(15, 100), true);
    Mouse(wxEVT_LEFT_DCLICK, Client(15, 100), true);
    EXPECT_TRUE(tool.IsOutlining()) << "far from the first corner: open";
    Mouse(wxEVT_LEFT_UP, Client(15, 100), false);
    Mouse(wxEVT_LEFT_DOWN, Client(12, 14), true);  // a double click near it: its press, then itself
    Mouse(wxEVT_LEFT_UP, Client(12, 14), false);
    Mouse(wxEVT_LEFT_DCLICK, Client(12, 14), true);
    ASSERT_EQ(page.Codes(), (std::vector<int>{9, 9}));
    const std::vector<POINT> corners = {{10, 10}, {120, 10}, {120, 100}, {15, 100}, {15, 100}, {12, 14}};
    EXPECT_TRUE(SameBytes(page.events[1].mask, FillOutlineMask(image, corners)));

    int pick = CSelectionTool::kColourPick;
    tool.SetOption(0, &pick);
    Mouse(wxEVT_LEFT_DOWN, Client(50, 50), true);
    view->SetZoom(3, 1);
    Mouse(wxEVT_LEFT_DOWN, Client(50, 50), true);
    ASSERT_EQ(page.Codes(), (std::vector<int>{9, 9, 1, 1}));
    int mean = 0;
    for (int y = 49; y <= 51; ++y)
        for (int x = 49; x <= 51; ++x)
            mean += P24(image, x, y)[2];
    EXPECT_EQ(page.events[2].values[2], double(mean / 9));
    EXPECT_EQ(page.events[3].values[2], double(P24(image, 50, 50)[2]));
}

// The quadrilateral starts on the selection (which it clears), is drawn with its eight handles,
// moves a corner by a drag and tells each change; Reset takes the whole image again.
TEST_F(SmallViewToolsTest, ThePerspectiveToolStartsOnTheSelectionAndDragsItsHandles) {
    const CDIBPtr picture = Picture(240, 160);
    ShowImage(picture);
    EditMaskBuffer selection(240, 160);
    selection.DrawShape(30, 20, 200, 140, 0, 1);
    view->SetSelectionMask(&selection);
    CEditMgr manager;  // holds its own copy of the selection, for the filter's commit
    ImageRecord record;
    record.image = Blank(320, 200, 24);
    selection.CopyToImage(&record.mask, FALSE);
    manager.SetImage(record);
    ASSERT_FALSE(manager.GetSelectionMask().IsNull());
    editView->SetEditMgr(&manager);
    CPerspectiveTool tool;
    Recorder page;
    Use(tool, page);
    EXPECT_TRUE(tool.StartedFromSelection());
    EXPECT_TRUE(selection.IsEmpty()) << "the selection is cleared";
    EXPECT_TRUE(manager.GetSelectionMask().IsNull()) << "in the manager too";
    EXPECT_EQ(tool.GetSourceBounds(), (RECT{0, 0, 320, 200})) << "the manager's working image";
    EXPECT_EQ(tool.GetCorners()[0].x, 30);
    EXPECT_EQ(tool.GetCorners()[2].y, 140);

    Mouse(wxEVT_LEFT_DOWN, Client(30, 20) + wxPoint(3, -2), true);
    ASSERT_TRUE(tool.IsDragging());
    Mouse(wxEVT_MOTION, Client(60, 45), true);
    Mouse(wxEVT_MOTION, Client(250, 45), true);  // past the top-right corner: one pixel left of it
    Mouse(wxEVT_LEFT_UP, Client(250, 45), false);
    EXPECT_FALSE(tool.IsDragging());
    EXPECT_EQ(page.Codes(), (std::vector<int>{7, 7}));
    EXPECT_EQ(tool.GetCorners()[0].x, 199);
    Mouse(wxEVT_LEFT_DOWN, Client(100, 100), true);  // no handle: nothing starts
    EXPECT_FALSE(tool.IsDragging());
    Mouse(wxEVT_LEFT_UP, Client(100, 100), false);

    Mouse(wxEVT_LEFT_DOWN, Client(199, 45), true);
    Mouse(wxEVT_MOTION, Client(60, 30), true);
    Mouse(wxEVT_LEFT_UP, Client(60, 30), false);
    const wxImage shot = Painted();
    const wxPoint handle = Client(60, 30);
    EXPECT_EQ(At(shot, handle.x, handle.y), wxColour(255, 200, 0));
    EXPECT_TRUE(MatchesReference(shot, "perspective-handles-" + Scheme()));
    Keep(shot, "perspective-handles");

    page.events.clear();
    tool.Reset();
    EXPECT_EQ(page.Codes(), std::vector<int>{7});
    EXPECT_EQ(tool.GetCorners()[2].x, 240);
    EXPECT_EQ(tool.GetCorners()[2].y, 160);
    editView->SetEditMgr(nullptr);
    EXPECT_EQ(tool.GetSourceBounds().right, 0) << "no edit manager";
    view->SetSelectionMask(nullptr);
}

}  // namespace
}  // namespace SmallViewToolsTest_cpp
