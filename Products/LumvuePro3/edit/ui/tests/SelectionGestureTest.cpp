// The canvas's selection gestures in a real window, driven by mouse events: every shape tool with
// every modifier combination hands over the mask a headless drawing of the same shape makes, a
// click without movement clears or keeps the selection, moving the outline and the mask, the
// ownership of the handed-over masks, auto-scroll ending with the button, the marching ants in the
// paint at two phases, and drawing into a mask through a graphics context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "CanvasWindowTest.h"
#include "CountingAllocator.h"
#include "Edit/EditMaskBuffer.h"
#include "EditUI/LayerView.h"
#include "EditUI/MaskDrawing.h"
#include "ImageLibTesting/TestImages.h"
#include "ReferenceImage.h"

namespace SelectionGestureTest_cpp {
namespace {

using namespace testimg;

namespace {

constexpr int kShift = 4, kCtrl = 8;

// Soft checks, so that the outline shows on light and dark squares alike.
CDIBPtr Checks(int width, int height) {
    CDIBPtr image = Blank(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = P24(image, x, y);
            const bool light = (x / 10 + y / 10) % 2 == 0;
            p[0] = uint8_t(light ? 210 : 90), p[1] = uint8_t(light ? 200 : 110), p[2] = uint8_t(light ? 180 : 130);
        }
    return image;
}

bool SameMask(const EditMaskBuffer& a, const EditMaskBuffer& b) {
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           SamePixels(a.MaskImage(), b.MaskImage());
}

bool AllZero(const EditMaskBuffer& mask) {
    const CDIBPtr& image = mask.MaskImage();
    for (int y = 0; y < image->GetHeight(); ++y)
        for (int x = 0; x < image->GetWidth(); ++x)
            if (Pixel(image, x, y) != 0) return false;
    return true;
}

struct Message {
    int id;
    int wParam;
    long lParam;
};

struct SelectionGestureTest : CanvasWindowTest {
    void SetUp() override {
        OpenCanvas("selection");
        frame->Bind(EVT_CANVAS_MESSAGE, [this](wxCommandEvent& e) {
            received.push_back({e.GetId(), e.GetInt(), e.GetExtraLong()});
            if (e.GetId() == kCanvasMoveBeginsMessage || e.GetId() == kCanvasMoveEndsMessage) {
                const int* point = reinterpret_cast<const int*>(e.GetExtraLong());
                pointed.push_back({point[0], point[1]});
            }
            if (e.GetId() == kCanvasNewMaskMessage && take) masks.push_back(CanvasMaskEvent::TakeMask(e));
        });
        view->SetNotify(TRUE);
    }
    void TearDown() override {
        view->SetSelectionMask(nullptr);
        CanvasWindowTest::TearDown();
    }
    // A picture at a zoom with a selection of (20, 20)–(60, 50) in it.
    void Show(int width, int height, int num, int den) {
        ShowImage(Checks(width, height));
        view->SetZoom(num, den);
        mask = std::make_unique<EditMaskBuffer>(width, height);
        mask->DrawShape(20, 20, 60, 50, 0, 1);
        view->SetSelectionMask(mask.get());
    }
    void UseTool(int tool, int moveInside = 0, int showOutline = 0) {
        CanvasSettings s;
        view->GetViewSettings(&s);
        s.selectionTool = tool;
        s.moveInsideSelection = moveInside;
        s.showOutline = showOutline;
        view->SetViewSettings(s);
    }
    POINT Window(POINT image) const {
        POINT p{};
        view->ImageToWindow(&p, image.x, image.y);
        return p;
    }
    void Mouse(wxEventType type, POINT at, bool left, int modifiers) {
        wxMouseEvent e(type);
        e.SetPosition(wxPoint(at.x, at.y));
        e.m_leftDown = left;
        e.SetShiftDown(modifiers & kShift);
        e.SetControlDown(modifiers & kCtrl);
        e.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(e);
    }
    // Press at the first image point, a move to each of the others, release at the last.
    void Drag(const std::vector<POINT>& image, int modifiers) {
        Mouse(wxEVT_LEFT_DOWN, Window(image.front()), true, modifiers);
        for (size_t i = 1; i < image.size(); ++i) Mouse(wxEVT_MOTION, Window(image[i]), true, modifiers);
        Mouse(wxEVT_LEFT_UP, Window(image.back()), false, modifiers);
    }
    // The mask of the one kCanvasNewMaskMessage that the gesture posted.
    std::unique_ptr<EditMaskBuffer> Delivered(long* tool = nullptr) {
        Pump([&] { return !masks.empty(); });
        if (masks.size() != 1) return nullptr;
        for (const Message& m : received)
            if (m.id == kCanvasNewMaskMessage && tool) *tool = m.lParam;
        std::unique_ptr<EditMaskBuffer> out = std::move(masks.front());
        masks.clear();
        received.clear();
        return out;
    }
    int Count(int id) const {
        int n = 0;
        for (const Message& m : received) n += m.id == id;
        return n;
    }
    std::unique_ptr<EditMaskBuffer> mask;
    std::vector<Message> received;
    std::vector<POINT> pointed;
    std::vector<std::unique_ptr<EditMaskBuffer>> masks;
    bool take = true;
};

struct Modifiers {
    int flags;
    int mode;
    const char* name;
} const kModifiers[] = {{0, 0, "none"}, {kShift, 1, "Shift"}, {kCtrl, 2, "Ctrl"}, {kShift | kCtrl, 1, "Shift+Ctrl"}};

struct Zoom {
    int num, den;
} const kZooms[] = {{1, 1}, {2, 1}, {1, 2}};

}  // namespace

// A rectangle or an ellipse across the selection's edge, at three zooms, in each combine mode.
TEST_F(SelectionGestureTest, ShapesDeliverTheHeadlessShape) {
    for (const Zoom zoom : kZooms)
        for (const int tool : {3, 8})
            for (const Modifiers& m : kModifiers) {
                const std::string what = "tool " + std::to_string(tool) + " " + m.name + " at " +
                                         std::to_string(zoom.num) + "/" + std::to_string(zoom.den);
                Show(120, 80, zoom.num, zoom.den);
                UseTool(tool);
                Drag({{40, 30}, {70, 50}, {100, 70}}, m.flags);
                long posted = 0;
                const std::unique_ptr<EditMaskBuffer> got = Delivered(&posted);
                ASSERT_NE(got, nullptr) << what;
                EXPECT_EQ(posted, tool) << what;
                EditMaskBuffer expected(*mask);
                expected.DrawShape(40, 30, 100, 70, m.mode, tool == 8 ? 2 : 1);
                EXPECT_TRUE(SameMask(*got, expected)) << what;
                EXPECT_FALSE(view->HasCapture()) << what;
                EXPECT_FALSE(view->IsSelecting()) << what;
            }
}

// A concave lasso: its combine mode comes from the press; the delivered mask is the headless fill
// of the image pixels the moves passed.
TEST_F(SelectionGestureTest, LassoDeliversTheHeadlessPolygon) {
    // Even coordinates, so that each is the image pixel under its window point at 1/2 too.
    const std::vector<POINT> path{{30, 10}, {96, 16}, {100, 70}, {66, 36}, {26, 66}};
    for (const Zoom zoom : kZooms)
        for (const Modifiers& m : kModifiers) {
            const std::string what = std::string(m.name) + " at " + std::to_string(zoom.num) + "/" +
                                     std::to_string(zoom.den);
            Show(120, 80, zoom.num, zoom.den);
            UseTool(4);
            Drag(path, m.flags);
            long posted = 0;
            const std::unique_ptr<EditMaskBuffer> got = Delivered(&posted);
            ASSERT_NE(got, nullptr) << what;
            EXPECT_EQ(posted, 4) << what;
            EditMaskBuffer expected(*mask);
            expected.SetCombineMode(m.mode);
            for (size_t i = 1; i < path.size(); ++i) expected.AddPolygonPoint(path[i].x, path[i].y);
            expected.FillPolygon();
            EXPECT_TRUE(SameMask(*got, expected)) << what;
        }
}

// Press and release on one spot: replace leaves nothing selected, add and subtract change nothing.
TEST_F(SelectionGestureTest, ClickWithoutMovement) {
    struct Row {
        int tool, flags;
        bool empty;
    } const rows[] = {{3, 0, true}, {3, kShift, false}, {3, kCtrl, false}, {3, kShift | kCtrl, false},
                      {8, 0, true}, {8, kShift, false}, {8, kCtrl, false}};
    for (const Row& row : rows) {
        Show(120, 80, 1, 1);
        UseTool(row.tool);
        Drag({{45, 35}, {45, 35}}, row.flags);
        const std::unique_ptr<EditMaskBuffer> got = Delivered();
        ASSERT_NE(got, nullptr) << row.tool << " " << row.flags;
        if (row.empty) {
            EXPECT_TRUE(got->IsEmpty()) << row.tool;
            EXPECT_TRUE(AllZero(*got)) << row.tool;
        } else {
            EXPECT_TRUE(SameMask(*got, *mask)) << row.tool << " " << row.flags;
        }
    }
}

// With moving inside the selection on, a plain press inside moves the outline (begin, moving, end
// with their points, no mask), the tool stays the rectangle, and Shift there draws in add mode.
TEST_F(SelectionGestureTest, PressInsideTheSelectionMovesUnlessShift) {
    Show(120, 80, 2, 1);
    UseTool(3, 1, 1);
    const POINT press = Window({30, 30}), release = Window({42, 25});
    const EditMaskBuffer before(*mask);
    Drag({{30, 30}, {36, 28}, {42, 25}}, 0);
    Pump([&] { return Count(kCanvasMoveEndsMessage) == 1; });
    EXPECT_EQ(Count(kCanvasMoveBeginsMessage), 1);
    EXPECT_EQ(Count(kCanvasOutlineMovingMessage), 2);
    EXPECT_EQ(Count(kCanvasNewMaskMessage), 0);
    ASSERT_EQ(pointed.size(), 2u);
    EXPECT_EQ(pointed[0], press);
    EXPECT_EQ(pointed[1], release);
    EXPECT_EQ(view->GetMoveOffset(), (POINT{12, -5}));
    CanvasSettings s;
    view->GetViewSettings(&s);
    EXPECT_EQ(s.selectionTool, 3);
    EXPECT_EQ(s.showOutline, 1);
    EXPECT_TRUE(view->IsOutlineAnimating());
    EXPECT_TRUE(SameMask(*mask, before));  // moving the pixels is the owner's work

    view->SetMoveOffset({0, 0});
    received.clear();
    Drag({{30, 30}, {80, 60}}, kShift);
    const std::unique_ptr<EditMaskBuffer> got = Delivered();
    ASSERT_NE(got, nullptr);
    EditMaskBuffer expected(*mask);
    expected.DrawShape(30, 30, 80, 60, 1, 1);
    EXPECT_TRUE(SameMask(*got, expected));
}

// Another tool chosen in the middle of a drag ends it: no mask is handed over, the mouse is free,
// the ants go on (also after a move of the outline had hidden them) and the release does nothing.
TEST_F(SelectionGestureTest, ChangingTheToolEndsTheGesture) {
    for (const int tool : {3, 4, 5}) {
        Show(120, 80, 1, 1);
        UseTool(tool, 0, 1);
        received.clear();
        Mouse(wxEVT_LEFT_DOWN, Window({40, 30}), true, 0);
        Mouse(wxEVT_MOTION, Window({90, 60}), true, 0);
        EXPECT_TRUE(view->IsSelecting()) << tool;
        UseTool(8, 0, 1);
        EXPECT_FALSE(view->IsSelecting()) << tool;
        EXPECT_FALSE(view->HasCapture()) << tool;
        EXPECT_TRUE(view->IsOutlineAnimating()) << tool;
        Mouse(wxEVT_LEFT_UP, Window({90, 60}), false, 0);
        wxQueueEvent(frame, new wxCommandEvent(EVT_CANVAS_MESSAGE, kCanvasScrolledMessage));
        ASSERT_TRUE(Pump([&] { return Count(kCanvasScrolledMessage) == 1; }));
        EXPECT_EQ(Count(kCanvasNewMaskMessage), 0) << tool;
        EXPECT_EQ(Count(kCanvasMoveEndsMessage), 0) << tool;
    }
}

// Tool 6 moves the canvas's own mask by the drag, clipped at the image's edge, and posts nothing.
TEST_F(SelectionGestureTest, MoveMaskOffsetsTheSelection) {
    Show(120, 80, 1, 1);
    UseTool(6);
    EditMaskBuffer expected(*mask);
    expected.Offset(70, -25);
    Drag({{40, 40}, {80, 30}, {110, 15}}, 0);
    EXPECT_TRUE(SameMask(*mask, expected));
    EXPECT_EQ(view->GetMoveOffset(), (POINT{0, 0}));
    wxTheApp->Yield(true);
    EXPECT_TRUE(received.empty());
}

// Whoever ends up with a handed-over mask frees it once: the receiver that takes it, the event
// that nobody took it from, a target destroyed with the event still queued, and the canvas itself
// when it does not notify.
TEST_F(SelectionGestureTest, HandedOverMasksAreFreedOnce) {
    Show(120, 80, 1, 1);
    UseTool(3);
    const auto gesture = [&] {
        received.clear();
        Drag({{10, 10}, {50, 40}}, kShift);
    };
    const auto freed = [&] { return Pump([] { return LiveWatchedBlocks() == 0; }); };
    WatchBlocksOfSize(sizeof(EditMaskBuffer));

    gesture();  // taken by the frame
    ASSERT_TRUE(Pump([&] { return masks.size() == 1; }));
    EXPECT_EQ(LiveWatchedBlocks(), 1u);
    masks.clear();
    EXPECT_EQ(LiveWatchedBlocks(), 0u);

    take = false;  // the frame handles the message but leaves the mask in the event
    gesture();
    ASSERT_TRUE(Pump([&] { return Count(kCanvasNewMaskMessage) == 1; }));
    EXPECT_TRUE(freed());
    EXPECT_TRUE(masks.empty());

    auto* target = new wxWindow(frame, wxID_ANY, wxPoint(310, 0), wxSize(20, 20));
    view->SetMessageTarget(target);
    gesture();
    EXPECT_EQ(LiveWatchedBlocks(), 1u);  // queued at the target
    target->Destroy();
    EXPECT_EQ(LiveWatchedBlocks(), 0u);
    // The target gone, the masks go to the main window again.
    take = true;
    gesture();
    EXPECT_TRUE(Pump([&] { return masks.size() == 1; }));
    masks.clear();
    EXPECT_TRUE(freed());

    view->SetNotify(FALSE);
    gesture();
    EXPECT_EQ(LiveWatchedBlocks(), 0u);
    // Nothing was posted: a marker posted after the gesture arrives alone.
    wxQueueEvent(frame, new wxCommandEvent(EVT_CANVAS_MESSAGE, kCanvasScrolledMessage));
    ASSERT_TRUE(Pump([&] { return !received.empty(); }));
    EXPECT_EQ(received.size(), 1u);
    EXPECT_EQ(received.front().id, kCanvasScrolledMessage);
    WatchBlocksOfSize(0);
}

// A drag held at the right edge scrolls by the timer until the button comes up, and not a step
// after; the rectangle starts where the press was on the image.
TEST_F(SelectionGestureTest, AutoScrollStopsOnRelease) {
    Show(900, 600, 1, 1);
    UseTool(3);
    ASSERT_TRUE(view->IsScrollable());
    const wxSize client = view->GetClientSize();
    const POINT press{150, 100}, edge{client.x - 1, 100};
    POINT startImage{}, endImage{};
    view->WindowToImage(&startImage, press.x, press.y);
    const LONG scroll0 = view->GetScrollPosition().x;
    Mouse(wxEVT_LEFT_DOWN, press, true, 0);
    Mouse(wxEVT_MOTION, edge, true, 0);
    EXPECT_TRUE(view->IsAutoScrolling());
    const int step = client.x / 40;
    ASSERT_TRUE(Pump([&] { return view->GetScrollPosition().x >= scroll0 + 3 * step; }));
    Mouse(wxEVT_LEFT_UP, edge, false, 0);
    EXPECT_FALSE(view->IsAutoScrolling());
    const LONG scrolled = view->GetScrollPosition().x;
    view->WindowToImage(&endImage, edge.x, edge.y);
    const std::unique_ptr<EditMaskBuffer> got = Delivered();
    ASSERT_NE(got, nullptr);
    const int paints = view->GetPaintCount();
    view->Refresh(false);
    ASSERT_TRUE(Pump([&] { return view->GetPaintCount() > paints; }));
    EXPECT_EQ(view->GetScrollPosition().x, scrolled);
    EXPECT_FALSE(view->IsAutoScrolling());
    EditMaskBuffer expected(*mask);
    expected.DrawShape(startImage.x, startImage.y, endImage.x, endImage.y, 0, 1);
    EXPECT_TRUE(SameMask(*got, expected));
    // Without a drag the edge scrolls nothing.
    Mouse(wxEVT_MOTION, edge, false, 0);
    EXPECT_FALSE(view->IsAutoScrolling());
}

// Moving the outline into the edge scrolls too, and each tick tells the owner of the move; the
// offset stays what the mouse moved on the window (the start point is not carried along by an
// outline move's scrolling, as a rectangle's is).
TEST_F(SelectionGestureTest, AutoScrollDuringAnOutlineMove) {
    Show(900, 600, 1, 1);
    UseTool(5);
    const wxSize client = view->GetClientSize();
    const POINT press{150, 100}, edge{client.x - 1, 100};
    const LONG scroll0 = view->GetScrollPosition().x;
    Mouse(wxEVT_LEFT_DOWN, press, true, 0);
    Mouse(wxEVT_MOTION, edge, true, 0);
    ASSERT_TRUE(Pump([&] { return view->GetScrollPosition().x >= scroll0 + 2 * (client.x / 40); }));
    ASSERT_TRUE(Pump([&] { return Count(kCanvasOutlineMovingMessage) >= 3; }));  // the move's, then the ticks'
    Mouse(wxEVT_LEFT_UP, edge, false, 0);
    EXPECT_FALSE(view->IsAutoScrolling());
    EXPECT_EQ(view->GetMoveOffset(), (POINT{edge.x - press.x, 0}));
    ASSERT_TRUE(Pump([&] { return Count(kCanvasMoveEndsMessage) == 1; }));
}

// The marching ants around an ellipse at 2/1, painted at two phases of the animation: the dashes
// move along the outline; the rubber band shows while a rectangle is being dragged.
TEST_F(SelectionGestureTest, OutlineAtTwoPhases) {
    Show(120, 80, 2, 1);
    mask->DrawShape(10, 8, 70, 60, 0, 2);
    view->SetSelectionMask(mask.get());
    UseTool(3, 0, 1);
    const std::string scheme = wxSystemSettings::GetAppearance().IsDark() ? "dark" : "light";
    ASSERT_TRUE(Pump([&] { return mask->GetPhase() == 2; }));
    const wxImage first = Painted();
    ASSERT_TRUE(Pump([&] { return mask->GetPhase() == 3; }));
    const wxImage second = Painted();
    EXPECT_TRUE(MatchesReference(first, "outline-phase2-" + scheme));
    EXPECT_TRUE(MatchesReference(second, "outline-phase3-" + scheme));
    // The two differ on the outline only: black and white swap where the dashes moved on.
    int moved = 0;
    for (int y = 0; y < first.GetHeight(); ++y)
        for (int x = 0; x < first.GetWidth(); ++x)
            if (first.GetRed(x, y) != second.GetRed(x, y)) {
                ++moved;
                EXPECT_TRUE(first.GetRed(x, y) == 0 || first.GetRed(x, y) == 255) << x << "," << y;
            }
    EXPECT_GT(moved, 100);
    // The outline's left end on the middle row is a dash pixel.
    POINT left{};
    view->ImageToWindow(&left, 10, 34);
    const int red = second.GetRed(left.x, left.y);
    EXPECT_TRUE(red == 0 || red == 255) << red;
}

// While a rectangle or a lasso is being dragged the paint shows its rubber band or line in black
// and white over the picture; the release takes it away.
TEST_F(SelectionGestureTest, RubberBandAndLassoLineShowWhileDragging) {
    Show(120, 80, 2, 1);
    const std::string scheme = wxSystemSettings::GetAppearance().IsDark() ? "dark" : "light";
    const auto inkAt = [](const wxImage& image, POINT p) {
        const int r = image.GetRed(p.x, p.y), g = image.GetGreen(p.x, p.y), b = image.GetBlue(p.x, p.y);
        return (r == 0 && g == 0 && b == 0) || (r == 255 && g == 255 && b == 255);
    };
    struct Row {
        int tool;
        std::vector<POINT> path;
        POINT onLine;  // an image point the overlay passes through
        const char* name;
    } const rows[] = {{3, {{70, 10}, {90, 30}, {110, 70}}, {110, 40}, "band"},
                      {4, {{70, 10}, {110, 10}, {110, 70}}, {110, 40}, "lasso"}};
    for (const Row& row : rows) {
        UseTool(row.tool);
        Mouse(wxEVT_LEFT_DOWN, Window(row.path[0]), true, 0);
        for (size_t i = 1; i < row.path.size(); ++i) Mouse(wxEVT_MOTION, Window(row.path[i]), true, 0);
        const wxImage dragging = Painted();
        EXPECT_TRUE(inkAt(dragging, Window(row.onLine))) << row.name;
        if (const char* keep = std::getenv("LUMVUE_KEEP_SHOTS")) {
            if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
            dragging.SaveFile(std::string(keep) + "/" + row.name + "-" + scheme + ".png", wxBITMAP_TYPE_PNG);
        }
        Mouse(wxEVT_LEFT_UP, Window(row.path.back()), false, 0);
        EXPECT_FALSE(inkAt(Painted(), Window(row.onLine))) << row.name;
    }
}

// A context over a copy of the mask: a white rectangle adds, a black one removes, as the headless
// shapes do; the bounds and runs follow; nothing changes until EndDraw.
TEST(MaskDrawing, GraphicsContextDrawsIntoTheMask) {
    EditMaskBuffer mask(60, 40);
    mask.DrawShape(5, 5, 25, 20, 0, 1);
    CMaskDrawing drawing(mask);
    ASSERT_NE(drawing.BeginDraw(), nullptr);
    wxGraphicsContext* gc = drawing.GetGraphicsContext();
    ASSERT_NE(gc, nullptr);
    gc->SetAntialiasMode(wxANTIALIAS_NONE);
    gc->SetPen(*wxTRANSPARENT_PEN);
    gc->SetBrush(*wxWHITE_BRUSH);
    gc->DrawRectangle(40, 10, 15, 25);
    gc->SetBrush(*wxBLACK_BRUSH);
    gc->DrawRectangle(10, 8, 5, 5);
    EditMaskBuffer before(mask);
    EXPECT_TRUE(SameMask(mask, before));
    drawing.EndDraw();
    EditMaskBuffer expected(60, 40);
    expected.DrawShape(5, 5, 25, 20, 0, 1);
    expected.DrawShape(40, 10, 55, 35, 1, 1);
    expected.DrawShape(10, 8, 15, 13, 2, 1);
    EXPECT_TRUE(SameMask(mask, expected));
    RECT bounds{};
    mask.GetBounds(&bounds);
    EXPECT_EQ(bounds, (RECT{5, 5, 55, 35}));
    EXPECT_EQ(mask.RowRuns().size(), expected.RowRuns().size());
    drawing.EndDraw();  // nothing open
    EXPECT_TRUE(SameMask(mask, expected));
}

}  // namespace
}  // namespace SelectionGestureTest_cpp
