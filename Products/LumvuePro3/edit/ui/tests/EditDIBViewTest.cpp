// The edit view in a real window: a preview at another zoom and at the view's zoom, the fitted
// drawing with its patterned margin, the grid and the overlay text (reference pictures per colour
// scheme), a tool that takes a right press as a left one, the paint flags, linked views scrolled
// once each, forwarded keys, and the wheel hook that takes the program's wheel turns.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "ControlsUI/WheelRouting.h"
#include "Edit/FilterBase.h"
#include "Edit/FilterGrid.h"
#include "EditManager/EditMgr.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/EditViewTool.h"
#include "Foundation/ResourceModule.h"
#include "ImageLibTesting/TestImages.h"
#include "ReferenceImage.h"
#include "ViewerTesting/PlainHostCallbacks.h"

namespace EditDIBViewTest_cpp {
namespace {

using namespace testimg;

namespace {

// Coloured 8 x 8 squares, or in `tint` a plain ramp, so that the preview differs from the image.
CDIBPtr Pattern(int width, int height, bool tint = false) {
    CDIBPtr image = Blank(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = P24(image, x, y);
            const int cell = (x / 8 + y / 8) % 2;
            p[0] = uint8_t(tint ? 40 : cell ? 200 : 60);
            p[1] = uint8_t(tint ? (x * 2) & 0xFF : 90 + y % 8 * 10);
            p[2] = uint8_t(tint ? 220 - cell * 60 : (x * 3 + y) & 0xFF);
        }
    return image;
}

wxColour At(const wxImage& image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

wxColour Bgr(const uint8_t* p) { return wxColour(p[2], p[1], p[0]); }

}  // namespace
}  // namespace
}  // namespace EditDIBViewTest_cpp

void PrintTo(const wxColour& c, std::ostream* os) { *os << c.GetAsString(wxC2S_HTML_SYNTAX).ToStdString(); }

namespace EditDIBViewTest_cpp {
namespace {
namespace {

struct RecordingTool : CEditViewTool {
    std::vector<std::string> calls;
    int leftAnswer = 0;
    int draws = 0;
    CEditDIBView* view = nullptr;
    void SetView(CEditDIBView* v) override { view = v; }
    int OnLButtonDown(int flags, int, int) override {
        calls.push_back("left" + std::to_string(flags));
        return leftAnswer;
    }
    int OnRButtonDown(int flags, int, int) override {
        calls.push_back("right" + std::to_string(flags));
        return 0;
    }
    int OnMouseWheel(int, int delta, int, int) override {
        calls.push_back("wheel" + std::to_string(delta));
        return 1;
    }
    int GetState() override { return 0; }
    void Draw(wxDC& dc) override {
        ++draws;
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(*wxGREEN_BRUSH);
        dc.DrawRectangle(0, 0, 6, 6);  // the tool's mark in the back buffer's corner
    }
};

struct EditViewTest : ::testing::Test {
    static void SetUpTestSuite() {
        static ResourceModule module;
        std::wstring error;
        ASSERT_TRUE(LoadResourceFiles(CONTROLS_ARTWORK, module, error));
        SetDefaultResourceModule(&module);
    }
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "edit view", wxPoint(0, 0), wxSize(700, 400));
        wxTheApp->SetTopWindow(frame);
        view = new CEditDIBView(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
        other = new wxPanel(frame, wxID_ANY, wxPoint(350, 0), wxSize(200, 200));
        frame->Show();
        ASSERT_TRUE(Pump([&] { return view->IsShownOnScreen(); }));
    }
    void TearDown() override {
        frame->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        wxTheApp->ProcessIdle();
    }
    template <class Done>
    bool Pump(Done done) {
        for (int i = 0; i < 5000 && !done(); ++i) {
            wxTheApp->Yield(true);
            wxMilliSleep(1);
        }
        return done();
    }
    // Sets the image and waits for the canvas's own message that lays it out.
    void ShowImage(CEditDIBView* v, const CDIBPtr& image) {
        if (!laidOut.count(v)) {
            laidOut[v] = 0;
            v->Bind(EVT_CANVAS_MESSAGE, [this, v](wxCommandEvent& e) {
                ++laidOut[v];
                e.Skip();
            }, kCanvasImageSetMessage);
        }
        const int before = laidOut[v];
        v->SetImage(image);
        ASSERT_TRUE(Pump([&] { return laidOut[v] > before; }));
    }
    wxImage Painted(CEditDIBView* v = nullptr) {
        v = v ? v : view;
        const wxSize size = v->GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(wxColour(1, 2, 3)));
            dc.Clear();
            v->Paint(dc, wxRect(size));
        }
        return bitmap.ConvertToImage();
    }
    void Mouse(wxEventType type, int x, int y, bool left, bool right = false) {
        wxMouseEvent e(type);
        e.SetPosition(wxPoint(x, y));
        e.m_leftDown = left;
        e.m_rightDown = right;
        e.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(e);
    }

    wxFrame* frame = nullptr;
    CEditDIBView* view = nullptr;
    wxPanel* other = nullptr;
    std::map<CEditDIBView*, int> laidOut;  // the canvas's layout messages per view
};

}  // namespace

// A preview rendered at half the resolution lands doubled over the image; one at the view's zoom
// of 2/1 that spans the image follows the scroll; the fitted drawing keeps its margin; the grid,
// the text and the tool's mark come through the same back buffer.
TEST_F(EditViewTest, PreviewsLandWhereTheImageWouldWithGridTextAndTool) {
    const std::string scheme = wxSystemSettings::GetAppearance().IsDark() ? "dark" : "light";
    ShowImage(view, Pattern(240, 160));
    view->SetBackgroundColour(0x00404040);
    RecordingTool tool;
    CFilterGrid grid;

    // Preview zoom 1/2 while the view shows 1/1: each preview pixel covers 2 x 2 window pixels
    // (the canvas's nearest scaling puts the block's second pixel one on).
    const CDIBPtr half = Pattern(120, 80, true);
    view->SetPreviewZoom(1, 2);
    view->SetPreviewImage(half, 1, 1, 0);
    wxImage shot = Painted();
    const POINT s = view->GetScrollPosition();  // centred: negative
    for (const POINT p : {POINT{37, 21}, POINT{0, 0}, POINT{119, 79}})
        EXPECT_EQ(At(shot, 2 * p.x + 1 - s.x, 2 * p.y + 1 - s.y), Bgr(P24(half, p.x, p.y))) << p.x;
    EXPECT_EQ(At(shot, 5, 5), wxColour(0x40, 0x40, 0x40)) << "the uncovered area takes the background";
    EXPECT_TRUE(MatchesReference(shot, "edit-view-1-2-" + scheme));

    // At 2/1, scrolled: a preview of the whole image at the view's zoom, and one of only the
    // visible part (starting at the first visible pixel), land exactly where the image is.
    view->SetZoom(2, 1);
    view->ScrollBy(37, 21);
    const CDIBPtr base = view->GetImage();
    view->SetPreviewImage(CDIBPtr(), 0, 0, 0);
    const wxImage plain = Painted();
    view->SetPreviewImage(base, 1, 1, 1);
    const wxImage wholeShot = Painted();
    const size_t bytes = size_t(plain.GetWidth()) * plain.GetHeight() * 3;
    ASSERT_EQ(wholeShot.GetSize(), plain.GetSize());
    EXPECT_EQ(memcmp(wholeShot.GetData(), plain.GetData(), bytes), 0) << "the whole image as its own preview";
    RECT visible{};
    view->GetVisibleImageRect(&visible);
    const int cw = visible.right - visible.left + 1, ch = visible.bottom - visible.top + 1;
    CDIBPtr part = Blank(cw, ch, 24);
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) memcpy(P24(part, x, y), P24(base, visible.left + x, visible.top + y), 3);
    view->SetPreviewImage(part, 0, 0, 1);
    const wxImage partShot = Painted();
    ASSERT_EQ(partShot.GetSize(), plain.GetSize());
    EXPECT_EQ(memcmp(partShot.GetData(), plain.GetData(), bytes), 0) << "the visible part as the preview";

    // The grid and the tool's mark come through the back buffer.
    const CDIBPtr full = Pattern(240, 160, true);
    view->SetPreviewImage(full, 1, 1, 1);
    view->SetFilterGrid(&grid);
    grid.ShowGrid(1);
    view->SetTool(&tool);
    EXPECT_EQ(tool.view, view);
    shot = Painted();
    EXPECT_EQ(At(shot, 2, 2), *wxGREEN) << "the tool drew into the back buffer";
    EXPECT_GT(tool.draws, 0);
    EXPECT_NE(At(shot, 50, 120), At(shot, 48, 120)) << "a grid line at x 50";
    EXPECT_TRUE(MatchesReference(shot, "edit-view-2-1-" + scheme));
    view->SetTool(nullptr);
    view->SetFilterGrid(nullptr);

    // Fitted: a wide preview, scaled to the client minus the margins, with the pattern around.
    const CDIBPtr wide = Pattern(560, 100, true);
    view->SetPreviewImage(wide, 1, 1, 1);
    view->SetFitMode(1);
    shot = Painted();
    PreviewDrawing at;
    const wxSize client = view->GetClientSize();
    ASSERT_TRUE(FitPlacement(client.x, client.y, 560, 100, &at));
    EXPECT_EQ(at.x0, -10);
    const int top = -at.y0, bottom = top + (100 * at.num + at.den / 2) / at.den;  // rounded as the canvas does
    // The preview's blue is 40 everywhere; the margin's grey is not.
    for (const wxPoint p : {wxPoint(10, top), wxPoint(150, top + 10), wxPoint(client.x - 11, bottom - 1)})
        EXPECT_EQ(At(shot, p.x, p.y).Blue(), 40) << p.x << "," << p.y;
    for (const wxPoint p : {wxPoint(9, top + 5), wxPoint(150, top - 1), wxPoint(150, bottom), wxPoint(client.x - 10 + 1, top + 5)})
        EXPECT_NE(At(shot, p.x, p.y).Blue(), 40) << p.x << "," << p.y;
    bool patterned = false;  // the margin is not one colour
    for (int x = 0; x < 16 && !patterned; ++x) patterned = At(shot, x, bottom + 4) != At(shot, 0, bottom + 4);
    EXPECT_TRUE(patterned);
    EXPECT_TRUE(MatchesReference(shot, "edit-view-fit-" + scheme));
    view->SetFitMode(0);

    // The overlay text over the preview.
    view->SetZoom(1, 1);
    view->SetPreviewImage(Pattern(240, 160, true), 1, 1, 1);
    view->SetOverlayText(L"Preview: Sharpen");
    view->ShowOverlayText(1);
    shot = Painted();
    EXPECT_TRUE(MatchesReference(shot, "edit-view-text-" + scheme));
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) {
        shot.SaveFile(std::string(dir) + "/edit-view-text-" + scheme + ".png", wxBITMAP_TYPE_PNG);
        view->SetPreviewImage(Pattern(560, 100, true), 1, 1, 1);
        view->SetFitMode(1);
        Painted().SaveFile(std::string(dir) + "/edit-view-fit-" + scheme + ".png", wxBITMAP_TYPE_PNG);
    }
}

// 16 bits per channel are shown through their high bytes.
TEST_F(EditViewTest, SixteenBitPreviewsShowTheirHighBytes) {
    ShowImage(view, Pattern(240, 160));
    CDIBPtr wide = Blank(240, 160, 64);
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 240; ++x) {
            auto* p = reinterpret_cast<uint16_t*>(wide->GetScanLine(wide->MemoryRowOf(y))) + size_t(x) * 4;
            p[0] = 0x8012, p[1] = 0x40FF, p[2] = 0x2000, p[3] = 0xFFFF;  // red, green, blue
        }
    view->SetPreviewImage(wide, 1, 1, 1);
    const wxImage shot = Painted();
    const POINT s = view->GetScrollPosition();
    EXPECT_EQ(At(shot, 20 - s.x, 20 - s.y), wxColour(0x80, 0x40, 0x20));
}

TEST_F(EditViewTest, ARightPressTakenAsALeftOneNeverReachesTheRightHandler) {
    ShowImage(view, Pattern(240, 160));
    RecordingTool tool;
    view->SetTool(&tool);
    Mouse(wxEVT_RIGHT_DOWN, 30, 30, false, true);
    tool.leftAnswer = 1;
    Mouse(wxEVT_RIGHT_DOWN, 30, 30, false, true);
    EXPECT_EQ(tool.calls, (std::vector<std::string>{"left2", "right2", "left2"}));
    view->SetTool(nullptr);
}

TEST_F(EditViewTest, NothingIsPaintedUntilBothPaintFlagsAreSet) {
    ShowImage(view, Pattern(240, 160));
    view->SetPreviewImage(Pattern(240, 160, true), 1, 1, 1);
    view->SetPaintEnabledB(0);
    EXPECT_EQ(At(Painted(), 150, 100), wxColour(1, 2, 3));
    view->SetPaintEnabledA(0);
    view->SetPaintEnabledB(1);
    EXPECT_EQ(At(Painted(), 150, 100), wxColour(1, 2, 3));
    const int before = view->GetPaintCount();
    view->SetPaintEnabledA(1);  // the missed paint comes now
    ASSERT_TRUE(Pump([&] { return view->GetPaintCount() > before; }));
    EXPECT_NE(At(Painted(), 150, 100), wxColour(1, 2, 3));
}

// A page that shows the grid before it changes anything has no preview yet: the plain picture
// takes the same grid lines as a preview of that picture would (over the picture, not the
// background around it), and none once it is hidden.
TEST_F(EditViewTest, TheGridShowsOverThePictureWithoutAPreview) {
    ShowImage(view, Pattern(240, 160));
    view->SetBackgroundColour(0x00404040);
    const wxImage plain = Painted();
    CFilterGrid grid;
    view->SetFilterGrid(&grid);
    grid.ShowGrid(1);
    const wxImage gridded = Painted();
    EXPECT_NE(At(gridded, 50, 120), At(plain, 50, 120)) << "a dark line at x 50";
    EXPECT_NE(At(gridded, 51, 120), At(plain, 51, 120)) << "its light line beside it";
    EXPECT_EQ(At(gridded, 75, 120), At(plain, 75, 120)) << "between the lines";
    EXPECT_EQ(At(gridded, 5, 100), At(plain, 5, 100)) << "the background beside the picture keeps its colour";

    view->SetPreviewImage(view->GetImage(), 1, 1, 1);
    const wxImage previewed = Painted();
    ASSERT_EQ(previewed.GetSize(), gridded.GetSize());
    EXPECT_EQ(memcmp(previewed.GetData(), gridded.GetData(), size_t(gridded.GetWidth()) * gridded.GetHeight() * 3), 0)
        << "the lines lie where the preview's do";

    view->SetPreviewImage(CDIBPtr(), 0, 0, 0);
    grid.ShowGrid(0);
    const wxImage hidden = Painted();
    EXPECT_EQ(memcmp(hidden.GetData(), plain.GetData(), size_t(plain.GetWidth()) * plain.GetHeight() * 3), 0);
    view->SetFilterGrid(nullptr);
}

TEST_F(EditViewTest, LinkedViewsScrollOnceEachAndTheGridComesBack) {
    auto* second = new CEditDIBView(frame, wxID_ANY, wxPoint(0, 210), wxSize(300, 150));
    ASSERT_TRUE(Pump([&] { return second->IsShownOnScreen(); }));
    ShowImage(view, Pattern(1200, 900));
    ShowImage(second, Pattern(1200, 900));
    view->SetLinkedView(second);
    second->SetLinkedView(view);
    struct Listener : IEditViewScrollListener {
        int told = 0;
        void OnViewScrolled(CEditDIBView*) override { ++told; }
    } listener;
    view->SetScrollListener(&listener);
    second->SetScrollListener(&listener);
    CFilterGrid grid;
    grid.ShowGrid(1);
    view->SetFilterGrid(&grid);
    const POINT a = view->GetScrollPosition(), b = second->GetScrollPosition();
    view->ScrollBy(40, 25);
    EXPECT_EQ(view->GetScrollPosition(), (POINT{a.x + 40, a.y + 25}));
    EXPECT_EQ(second->GetScrollPosition(), (POINT{b.x + 40, b.y + 25}));
    EXPECT_EQ(listener.told, 1) << "the mirrored step tells no listener";
    EXPECT_EQ(grid.IsShown(), 1);
    second->ScrollBy(-10, 0);
    EXPECT_EQ(view->GetScrollPosition(), (POINT{a.x + 30, a.y + 25}));
    // Without links the partner stays.
    view->ScrollByUnlinked(5, 0, 0);
    EXPECT_EQ(second->GetScrollPosition(), (POINT{b.x + 30, b.y + 25}));
    EXPECT_EQ(view->GetLinkedView(), second);
    view->SetFilterGrid(nullptr);
}

TEST_F(EditViewTest, ForwardedKeysGoToTheMainWindow) {
    std::vector<int> keys;
    frame->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& e) { keys.push_back(e.GetKeyCode()); });
    view->SetForwardKeys(1);
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_RIGHT;
    key.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(key);
    EXPECT_TRUE(keys.empty()) << "posted, not sent";
    ASSERT_TRUE(Pump([&] { return !keys.empty(); }));
    EXPECT_EQ(keys, std::vector<int>{WXK_RIGHT});
}

// From the move that arms it until the pointer leaves, every wheel turn of the program reaches
// the hooked view's tool; one hook at a time, and the view's destruction removes it.
TEST_F(EditViewTest, TheWheelHookTakesTurnsOverOtherWindows) {
    ShowImage(view, Pattern(240, 160));
    RecordingTool tool;
    view->SetTool(&tool);
    view->SetWheelHook(1);
    Mouse(wxEVT_MOTION, 20, 20, false);
    ASSERT_EQ(CEditDIBView::GetWheelHookView(), view);
    int otherTurns = 0;
    other->Bind(wxEVT_MOUSEWHEEL, [&](wxMouseEvent&) { ++otherTurns; });
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = -120;
    wheel.m_wheelDelta = 120;
    wheel.SetPosition(wxPoint(50, 50));
    wheel.SetEventObject(other);
    other->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(tool.calls, std::vector<std::string>{"wheel-120"});
    EXPECT_EQ(otherTurns, 0);

    auto* late = new CEditDIBView(frame, wxID_ANY, wxPoint(0, 210), wxSize(100, 100));
    late->SetWheelHook(1);
    wxMouseEvent move(wxEVT_MOTION);
    move.SetEventObject(late);
    late->GetEventHandler()->ProcessEvent(move);
    EXPECT_EQ(CEditDIBView::GetWheelHookView(), view) << "one hooked view at a time";

    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    leave.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(leave);
    EXPECT_EQ(CEditDIBView::GetWheelHookView(), nullptr);
    other->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(otherTurns, 1);

    late->GetEventHandler()->ProcessEvent(move);  // tracked already: arms nothing again
    Mouse(wxEVT_MOTION, 21, 20, false);
    ASSERT_EQ(CEditDIBView::GetWheelHookView(), view);
    late->Destroy();  // destroying any view removes the hook
    EXPECT_EQ(CEditDIBView::GetWheelHookView(), nullptr);
    view->SetTool(nullptr);
}

// Through a real edit manager and a host: in the develop layout a press on the main view makes
// the tab manager show the second view, which pans from the press until the release brings the
// main view back; while the host's drawing tool holds the mouse, presses and moves go to the host
// (repeated moves once) and the view does not pan.
TEST_F(EditViewTest, TheHostAndTheSecondViewTakeTheMouseAsTheManagerSays) {
    struct FilterHost : IFilterHostDialog {
        int develop = 1;
        void SetTimer(int, int) override {}
        void KillTimer(int) override {}
        int IsDevelopLayout() override { return develop; }
    } filterHost;
    struct Tabs : IViewTabNavigation {
        CEditDIBView* second = nullptr;
        int shown = 0;
        std::vector<int> switches;
        int ShowsSecondView() override { return shown; }
        void SwitchToSecondView(int show) override { switches.push_back(show), shown = show; }
        void TakeOverPan(int x, int y) override { second->TakeOverPan(x, y); }
        void PassScroll(int vertical, int code, int position) override {
            if (vertical) second->OnVScroll(code, position);
            else second->OnHScroll(code, position);
        }
    } tabs;
    struct Host : PlainHostCallbacks {
        IViewTabNavigation* tabs = nullptr;
        int captured = 0;
        std::vector<std::string> calls;
        IViewTabNavigation* GetViewTabNavigation() override { return tabs; }
        int IsForwardCaptured() override { return captured; }
        int OnToolButtonDown(int flags, int x, int y) override { return Note("down", flags, x, y); }
        int OnToolButtonUp(int flags, int x, int y) override { return Note("up", flags, x, y); }
        int OnToolMouseMove(int flags, int x, int y) override { return Note("move", flags, x, y); }
        int Note(const char* what, int flags, int x, int y) {
            calls.push_back(std::string(what) + std::to_string(flags) + "," + std::to_string(x) + "," + std::to_string(y));
            return 1;
        }
    } host;
    host.tabs = &tabs;
    CEditMgr manager;
    manager.Initialize(nullptr, nullptr, &filterHost, &host, 0, nullptr);
    auto* second = new CEditDIBView(frame, wxID_ANY, wxPoint(0, 210), wxSize(300, 150));
    tabs.second = second;
    ShowImage(view, Pattern(1200, 900));
    ShowImage(second, Pattern(1200, 900));
    view->SetEditMgr(&manager);
    second->SetEditMgr(&manager);

    const POINT mainBefore = view->GetScrollPosition(), before = second->GetScrollPosition();
    Mouse(wxEVT_LEFT_DOWN, 100, 100, true);
    EXPECT_EQ(tabs.switches, std::vector<int>{1});
    EXPECT_EQ(second->IsNavigating(), 1);
    EXPECT_FALSE(view->IsPanning());
    const auto onSecond = [&](wxEventType type, int x, int y, bool left) {
        wxMouseEvent e(type);
        e.SetPosition(wxPoint(x, y));
        e.m_leftDown = left;
        e.SetEventObject(second);
        second->GetEventHandler()->ProcessEvent(e);
    };
    onSecond(wxEVT_MOTION, 80, 90, true);
    EXPECT_EQ(second->GetScrollPosition(), (POINT{before.x + 20, before.y + 10}));
    onSecond(wxEVT_LEFT_UP, 80, 90, false);
    EXPECT_EQ(tabs.switches, (std::vector<int>{1, 0}));
    EXPECT_EQ(second->IsNavigating(), 0);
    EXPECT_EQ(view->GetScrollPosition(), mainBefore);
    EXPECT_TRUE(host.calls.empty()) << "navigation forwards nothing";

    // The edit layout, the host's tool holding the mouse.
    filterHost.develop = 0;
    host.captured = 1;
    Mouse(wxEVT_LEFT_DOWN, 100, 100, true);
    Mouse(wxEVT_MOTION, 90, 100, true);
    Mouse(wxEVT_MOTION, 90, 100, true);
    Mouse(wxEVT_LEFT_UP, 90, 100, false);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"down1,100,100", "move1,90,100", "up1,90,100"}));
    EXPECT_EQ(view->GetScrollPosition(), mainBefore) << "the canvas did not pan";
    EXPECT_EQ(tabs.switches.size(), 2u);
}

// The partner link outlives neither view; with follow 0 the partner stays and stays linked; the
// listener hears of a scroll only while the view can scroll.
TEST_F(EditViewTest, PartnersScrollTogetherAndForgetAViewThatGoes) {
    auto* second = new CEditDIBView(frame, wxID_ANY, wxPoint(0, 210), wxSize(300, 150));
    ASSERT_TRUE(Pump([&] { return second->IsShownOnScreen(); }));
    ShowImage(view, Pattern(1200, 900));
    ShowImage(second, Pattern(1200, 900));
    view->SetPartnerView(second);
    second->SetPartnerView(view);
    struct Listener : IEditViewScrollListener {
        int told = 0;
        void OnViewScrolled(CEditDIBView*) override { ++told; }
    } listener;
    view->SetScrollListener(&listener);
    const POINT b = second->GetScrollPosition();
    view->ScrollByEx(30, 20, 0);
    EXPECT_EQ(second->GetScrollPosition(), b);
    EXPECT_EQ(listener.told, 0);
    EXPECT_EQ(view->GetPartnerView(), second);
    view->ScrollByEx(30, 20, 1);
    EXPECT_EQ(second->GetScrollPosition(), (POINT{b.x + 30, b.y + 20}));
    EXPECT_EQ(listener.told, 1);

    // A picture smaller than the view does not scroll: nobody is told.
    ShowImage(view, Pattern(100, 80));
    ASSERT_FALSE(view->IsScrollable());
    view->ScrollByEx(5, 5, 1);
    EXPECT_EQ(listener.told, 1);
    view->SetScrollListener(nullptr);

    second->Destroy();
    wxTheApp->ProcessIdle();
    EXPECT_EQ(view->GetPartnerView(), nullptr);
    view->ScrollByEx(1, 1, 1);  // nothing left to follow

    // The other way round: the view that goes first leaves its partner free.
    auto* third = new CEditDIBView(frame, wxID_ANY, wxPoint(0, 210), wxSize(300, 150));
    auto* fourth = new CEditDIBView(frame, wxID_ANY, wxPoint(310, 210), wxSize(300, 150));
    third->SetPartnerView(fourth);
    fourth->SetPartnerView(third);
    delete third;
    EXPECT_EQ(fourth->GetPartnerView(), nullptr);
}

TEST_F(EditViewTest, ToolCaptionAndOverlayAccessors) {
    RecordingTool tool;
    EXPECT_EQ(view->GetViewTool(), nullptr);
    view->SetViewTool(&tool);
    EXPECT_EQ(view->GetViewTool(), &tool);
    EXPECT_EQ(tool.view, view) << "a new tool is set up with the view";
    view->SetViewTool(nullptr);
    EXPECT_EQ(view->GetViewTool(), nullptr);
    EXPECT_EQ(view->HasOverlayImage(), 0);
    view->SetOverlayImage(Pattern(4, 4));
    EXPECT_EQ(view->HasOverlayImage(), 1);
    view->SetOverlayImage(CDIBPtr());
    EXPECT_EQ(view->HasOverlayImage(), 0);
    view->SetCaption(L"After");
    view->ShowCaption(1);
    EXPECT_EQ(view->GetCaption(), L"After");
    EXPECT_EQ(view->IsCaptionShown(), 1);
    EXPECT_EQ(view->GetEditMgr(), nullptr);
}

}  // namespace
}  // namespace EditDIBViewTest_cpp
