// The canvas in a real window: its messages by their numbers, zooming that keeps the centre,
// panning, the scroll bars' end action, the brush cursor, the display transform, reference
// pictures at 1/3, 1/1 and 3/1 with the caption and the layer frame, and a 5,000-pixel-wide canvas
// painting a 64-bit image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "CanvasWindowTest.h"
#include "Edit/LayerController.h"
#include "EditUI/LayerView.h"
#include "ImageLibTesting/TestImages.h"
#include "ReferenceImage.h"

namespace LayerViewTest_cpp {
namespace {

using namespace testimg;

namespace {

wxColour At(const wxImage& image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// A 24-bit test pattern: a grid of coloured 8 × 8 squares with a one-pixel white border.
CDIBPtr Pattern(int width, int height) {
    CDIBPtr image = Blank(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = P24(image, x, y);
            const bool border = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            const int cell = (x / 8 + y / 8) % 4;
            p[0] = border ? 255 : uint8_t(cell == 1 ? 200 : 40 + x % 8 * 10);
            p[1] = border ? 255 : uint8_t(cell == 2 ? 180 : 30 + y % 8 * 12);
            p[2] = border ? 255 : uint8_t(cell == 3 ? 220 : (x * 3 + y) & 0xFF);
        }
    return image;
}

struct CanvasTest : CanvasWindowTest {
    void SetUp() override {
        OpenCanvas("canvas");
        frame->Bind(EVT_CANVAS_MESSAGE, [this](wxCommandEvent& e) {
            received.push_back({e.GetId(), int(e.GetExtraLong())});
        });
    }
    void Mouse(wxEventType type, int x, int y, bool left) {
        wxMouseEvent e(type);
        e.SetPosition(wxPoint(x, y));
        e.m_leftDown = left;
        e.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(e);
    }
    struct Message {
        int id;
        long lParam;
    };
    std::vector<Message> received;
};

}  // namespace

TEST_F(CanvasTest, MessagesCarryTheirNumbers) {
    int posted = 0;
    view->Bind(EVT_CANVAS_MESSAGE, [&](wxCommandEvent& e) {
        ++posted;
        e.Skip();
    }, 32960);
    view->SetImage(Pattern(600, 400));
    EXPECT_EQ(posted, 0);  // posted, not sent
    ASSERT_TRUE(Pump([&] { return posted == 1; }));
    // Leaving the window posts 32923 only in leave mode 4.
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    view->GetEventHandler()->ProcessEvent(leave);
    CanvasSettings settings;
    view->GetViewSettings(&settings);
    settings.leaveMode = 4;
    view->SetViewSettings(settings);
    view->GetEventHandler()->ProcessEvent(leave);
    // Scroll-bar actions post 32922 with the bar in lParam while the notify flag is on.
    view->OnHScroll(kScrollLineRight, 0);
    view->SetNotify(TRUE);
    view->OnHScroll(kScrollLineRight, 0);
    view->OnVScroll(kScrollPageRight, 0);
    ASSERT_TRUE(Pump([&] { return received.size() >= 3; }));
    wxTheApp->Yield(true);
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].id, 32923);
    EXPECT_EQ(received[1].id, 32922);
    EXPECT_EQ(received[1].lParam, 0);
    EXPECT_EQ(received[2].id, 32922);
    EXPECT_EQ(received[2].lParam, 1);
}

TEST_F(CanvasTest, ZoomStepsKeepTheCentreAndDragsPan) {
    ShowImage(Pattern(1200, 900));
    view->ScrollBy(300, 200);
    const POINT centre = view->GetGeometry().VisibleCentre();
    for (int step = 0; step < 4; ++step) view->ZoomIn();
    int num = 0, den = 0;
    view->GetZoom(&num, &den);
    EXPECT_EQ(FindZoomLevel(num, den), kActualSizeZoomLevel + 4);
    EXPECT_NEAR(view->GetGeometry().VisibleCentre().x, centre.x, 1);
    EXPECT_NEAR(view->GetGeometry().VisibleCentre().y, centre.y, 1);
    for (int step = 0; step < 6; ++step) view->ZoomOut();
    view->GetZoom(&num, &den);
    EXPECT_EQ(FindZoomLevel(num, den), kActualSizeZoomLevel - 2);  // 1/2
    EXPECT_NEAR(view->GetGeometry().VisibleCentre().x, centre.x, 2);
    view->ZoomActualSize();
    EXPECT_DOUBLE_EQ(view->GetZoomFactor(), 1.0);
    // A left drag with selection tool 1 pans by the mouse's way, against it.
    const POINT before = view->GetScrollPosition();
    Mouse(wxEVT_LEFT_DOWN, 100, 100, true);
    EXPECT_TRUE(view->IsPanning());
    Mouse(wxEVT_MOTION, 80, 90, true);
    Mouse(wxEVT_MOTION, 60, 70, true);
    Mouse(wxEVT_LEFT_UP, 60, 70, false);
    EXPECT_FALSE(view->IsPanning());
    EXPECT_EQ(view->GetScrollPosition(), (POINT{before.x + 40, before.y + 30}));
    // A quick drag whose last moves the toolkit merged into the release pans to where the button
    // came up, with either button.
    for (const auto& [down, up] : {std::pair{wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}, std::pair{wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP}}) {
        const POINT start = view->GetScrollPosition();
        Mouse(down, 100, 100, true);
        Mouse(up, 70, 80, false);
        EXPECT_FALSE(view->IsPanning());
        EXPECT_EQ(view->GetScrollPosition(), (POINT{start.x + 30, start.y + 20}));
        Mouse(down, 70, 80, true);
        Mouse(wxEVT_MOTION, 80, 85, true);
        Mouse(up, 100, 100, false);
        EXPECT_EQ(view->GetScrollPosition(), start);
    }
    // The scroll bars' end action redraws without moving.
    const int paints = view->GetPaintCount();
    view->OnHScroll(kScrollEnd, 0);
    view->OnVScroll(kScrollEnd, 999);
    EXPECT_EQ(view->GetScrollPosition(), (POINT{before.x + 40, before.y + 30}));
    EXPECT_TRUE(Pump([&] { return view->GetPaintCount() > paints; }));
    // Fitting shows the whole picture.
    view->ZoomToFit();
    EXPECT_FALSE(view->IsScrollable());
    EXPECT_LT(view->GetScrollPosition().x, 1);
}

TEST_F(CanvasTest, BrushCursorOfTheSmallestBrushesIsTwentySquare) {
    for (int size : {0, 1}) {
        view->SetBrushSize(size);
        EXPECT_EQ(view->GetBrushCursorSide(), 20) << size;
        const std::vector<uint8_t>& mask = view->GetBrushCursorMask();
        ASSERT_EQ(mask.size(), 400u);
        EXPECT_EQ(mask[10 * 20 + 0], 1);   // the four marks
        EXPECT_EQ(mask[10 * 20 + 19], 1);
        EXPECT_EQ(mask[0 * 20 + 9], 1);
        EXPECT_EQ(mask[19 * 20 + 9], 1);
        EXPECT_EQ(mask[9 * 20 + 9] + mask[9 * 20 + 10] + mask[10 * 20 + 9] + mask[10 * 20 + 10], 4);  // the circle
    }
    view->SetZoom(4, 1, TRUE);
    view->SetBrushSize(10);
    EXPECT_EQ(view->GetBrushCursorSide(), 40);
    // Drawn in the paint: the cursor's pixels inverted over the picture, and gone when hidden.
    ShowImage(Flat24(600, 400, 100, 100, 100));
    view->SetZoom(1, 1);
    view->SetBrushSize(30);
    CanvasSettings settings;
    view->GetViewSettings(&settings);
    settings.brushCursor = 1;
    view->SetViewSettings(settings);
    Mouse(wxEVT_MOTION, 100, 80, false);
    const wxImage shown = Painted();
    EXPECT_EQ(At(shown, 100 - 15, 80), wxColour(155, 155, 155));  // the circle's left edge
    EXPECT_EQ(At(shown, 100, 80), wxColour(100, 100, 100));
    view->HideBrushCursor();
    EXPECT_EQ(At(Painted(), 100 - 15, 80), wxColour(100, 100, 100));
}

TEST_F(CanvasTest, DisplayTransformChangesThePaintedPixels) {
    struct Invert : DisplayTransform {
        void Apply(uint8_t* bgr, int pixels) const override {
            for (int i = 0; i < pixels * 3; ++i) bgr[i] = uint8_t(255 - bgr[i]);
        }
    };
    ShowImage(Flat24(800, 600, 200, 150, 100));
    view->SetBackgroundColour(0x00102030);
    const int cx = view->GetClientSize().x / 2, cy = view->GetClientSize().y / 2;
    for (int den : {1, 3}) {
        view->SetZoom(1, den);
        EXPECT_EQ(At(Painted(), cx, cy), wxColour(100, 150, 200)) << den;
        view->SetDisplayTransform(std::make_shared<Invert>());
        EXPECT_EQ(At(Painted(), cx, cy), wxColour(155, 105, 55)) << den;
        view->SetDisplayTransform(nullptr);
        EXPECT_EQ(At(Painted(), cx, cy), wxColour(100, 150, 200)) << den;
    }
    // The background outside the image: 800 / 3 = 267 window pixels, centred.
    EXPECT_EQ(At(Painted(), 2, 2), wxColour(0x30, 0x20, 0x10));
    // The gamma runs first, the transform after it.
    CanvasSettings settings;
    view->GetViewSettings(&settings);
    settings.gamma = 2.2;
    view->SetViewSettings(settings);
    view->SetDisplayTransform(std::make_shared<Invert>());
    GammaTable table;
    table.SetGamma(2.2);
    EXPECT_EQ(At(Painted(), 150, 100), wxColour(255 - table.Table8(100), 255 - table.Table8(150), 255 - table.Table8(200)));
}

// A 64-bit picture shows through its high bytes; with the 16-bit display flag off nothing at all
// is painted; 16-bit grey goes through its 24-bit conversion.
TEST_F(CanvasTest, DeepPicturesAndTheSixteenBitFlag) {
    CDIBPtr deep = Blank(400, 300, 64);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            uint16_t* p = P64(deep, x, y);
            p[0] = 0x1234, p[1] = 0x5678, p[2] = 0x9ABC, p[3] = 0xFFFF;
        }
    ShowImage(deep);
    EXPECT_EQ(At(Painted(), 50, 50), wxColour(0x12, 0x56, 0x9A));
    view->Set16BitDisplay(FALSE);
    EXPECT_EQ(At(Painted(), 50, 50), wxColour(1, 2, 3));  // untouched
    view->Set16BitDisplay(TRUE);
    CDIBPtr grey = GetDIBManager()->CreateDIB(400, 300, 16, 0, nullptr, nullptr, true);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) reinterpret_cast<uint16_t*>(grey->GetScanLine(y))[x] = 0x8000;
    ShowImage(grey);
    const wxColour g = At(Painted(), 50, 50);
    EXPECT_EQ(g.Red(), g.Blue());
    EXPECT_NEAR(g.Red(), 0x80, 1);
}

// The pictures, one set per colour scheme (the caption takes the tooltip colours of the theme).
TEST_F(CanvasTest, ReferencePicturesWithCaptionAndFrame) {
    const std::string scheme = wxSystemSettings::GetAppearance().IsDark() ? "dark" : "light";
    ShowImage(Pattern(240, 160));
    view->SetBackgroundColour(0x00404040);
    view->SetCaption(L"Edited (1 of 3)");
    view->ShowCaption(TRUE);
    const RECT frame{40, 24, 120, 88};
    view->SetFrameRect(&frame, TRUE);
    struct Case {
        int num, den;
        const char* name;
    } cases[] = {{1, 3, "canvas-1-3"}, {1, 1, "canvas-1-1"}, {3, 1, "canvas-3-1"}};
    for (const Case& c : cases) {
        view->SetZoom(c.num, c.den);
        const POINT centre{80, 56};
        view->UpdateLayout(&centre, TRUE);
        const wxImage picture = Painted();
        EXPECT_TRUE(MatchesReference(picture, std::string(c.name) + "-" + scheme)) << c.name;
        if (const char* keep = std::getenv("LUMVUE_KEEP_SHOTS"))
            picture.SaveFile(std::string(keep) + "/" + c.name + "-" + scheme + ".png", wxBITMAP_TYPE_PNG);
    }
    // At 1/1 every image pixel is one window pixel.
    view->SetZoom(1, 1);
    view->UpdateLayout(nullptr, TRUE);
    const wxImage one = Painted();
    const POINT origin = view->GetGeometry().ImageToWindow(0, 0);
    const CDIBPtr pattern = Pattern(240, 160);
    for (int y = 100; y < 150; ++y)
        for (int x = 130; x < 230; ++x) {
            const uint8_t* p = P24(pattern, x, y);
            ASSERT_EQ(At(one, origin.x + x, origin.y + y), wxColour(p[2], p[1], p[0])) << x << "," << y;
        }
}

// The paint handler on the screen: every visible image pixel is one window pixel, after a scroll
// too (the toolkit moves what was there and the canvas paints the uncovered strips).
TEST_F(CanvasTest, OnScreenPaintsShowThePicturePixelForPixel) {
    const CDIBPtr pattern = Pattern(1200, 900);
    ShowImage(pattern);
    const auto grab = [&] {
        const wxSize size = view->GetClientSize();
        wxBitmap shot(size.x, size.y, 24);
        wxClientDC screen(view);
        wxMemoryDC mem(shot);
        mem.Blit(0, 0, size.x, size.y, &screen, 0, 0);
        mem.SelectObject(wxNullBitmap);
        return shot.ConvertToImage();
    };
    // Window pixels (every `step`-th) that do not show the image pixel they map to.
    const auto mismatches = [&](const wxImage& shot, int step) {
        int wrong = 0;
        for (int y = 0; y < shot.GetHeight(); y += step)
            for (int x = 0; x < shot.GetWidth(); x += step) {
                POINT p;
                view->WindowToImage(&p, x, y);
                const uint8_t* q = P24(pattern, p.x, p.y);
                wrong += At(shot, x, y) != wxColour(q[2], q[1], q[0]);
            }
        return wrong;
    };
    const auto repainted = [&] {
        const int paints = view->GetPaintCount();
        view->Refresh(false);
        view->Update();
        EXPECT_TRUE(Pump([&] { return view->GetPaintCount() > paints; }));
        return grab();
    };
    view->ScrollBy(100, 80);
    EXPECT_EQ(mismatches(repainted(), 3), 0);
    // A scroll alone: the strips come from the paint handler, the rest from the moved pixels.
    const int paints = view->GetPaintCount();
    view->ScrollBy(37, 23);
    ASSERT_TRUE(Pump([&] { return view->GetPaintCount() > paints; }));
    EXPECT_EQ(mismatches(grab(), 2), 0);
    EXPECT_EQ(mismatches(repainted(), 3), 0);
}

// A canvas wider than the 4,096 pixels of one classic row paints a deep picture across its width.
TEST_F(CanvasTest, FiveThousandPixelsWidePaintsADeepPicture) {
    view->SetSize(5000, 300);
    ASSERT_TRUE(Pump([&] { return view->GetClientSize().x > 4096; }));
    // 15,100 pixels: wider than the window down to 1/3.
    CDIBPtr deep = Blank(15100, 300, 64);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 15100; ++x) {
            uint16_t* p = P64(deep, x, y);
            p[0] = uint16_t(x << 4), p[1] = 0x8000, p[2] = uint16_t(y << 8), p[3] = 0xFFFF;
        }
    ShowImage(deep);
    for (int den : {1, 2}) {
        view->SetZoom(1, den);
        view->SetHighQualityZoomOut(den == 2);
        const wxImage painted = Painted();
        const int x = view->GetClientSize().x - 1, y = view->GetClientSize().y / 2;
        POINT image;
        view->WindowToImage(&image, x, y);
        EXPECT_EQ(painted.GetGreen(x, y), 0x80) << den;
        if (den == 1) {
            EXPECT_EQ(painted.GetRed(x, y), uint8_t((image.x << 4) >> 8));
        }
    }
    view->SetHighQualityZoomOut(FALSE);
    view->SetZoomCacheEnabled(TRUE);
    view->SetZoom(1, 3);
    Painted();
    ASSERT_NE(view->GetZoomOutRenderer(), nullptr);
    EXPECT_TRUE(view->GetZoomOutRenderer()->HasMaps());
    EXPECT_EQ(Painted().GetGreen(4500, view->GetClientSize().y / 2), 0x80);  // from the maps
    // Scrolling and zooming end the maps' view; the next whole paint records new ones.
    view->ScrollBy(30, 0);
    EXPECT_EQ(view->GetZoomOutRenderer(), nullptr);
    Painted();
    ASSERT_NE(view->GetZoomOutRenderer(), nullptr);
    view->SetZoom(1, 4);
    EXPECT_EQ(view->GetZoomOutRenderer(), nullptr);
}

// The settings record is read and written whole; showing the outline runs the outline timer's hook
// until the animation is stopped, and the overlay hook draws in every paint meanwhile.
TEST_F(CanvasTest, SettingsRoundTripAndTheOutlineTimer) {
    struct Outlined : CLayerView {
        using CLayerView::CLayerView;
        int ticks = 0, overlays = 0;
        void OnOutlineTimer() override { ++ticks; }
        void DrawSelectionOverlay(wxDC&) override { ++overlays; }
    };
    auto* outlined = new Outlined(frame, wxID_ANY, wxPoint(0, 0), wxSize(200, 150));
    CanvasSettings settings;
    outlined->GetViewSettings(&settings);
    EXPECT_EQ(settings.selectionTool, 1);
    EXPECT_EQ(settings.gamma, 1.0);
    EXPECT_EQ(settings.option1 + settings.option2 + settings.option3, 2);
    settings.showOutline = 1;
    settings.leaveMode = 4;
    settings.option2 = 7;
    outlined->SetViewSettings(settings);
    CanvasSettings back;
    outlined->GetViewSettings(&back);
    EXPECT_EQ(back.showOutline, 1);
    EXPECT_EQ(back.leaveMode, 4);
    EXPECT_EQ(back.option2, 7);
    ASSERT_TRUE(Pump([&] { return outlined->ticks >= 2; }));
    const int overlays = outlined->overlays;  // the window's own paints draw it too
    wxBitmap bitmap(200, 150, 24);
    {
        wxMemoryDC dc(bitmap);
        outlined->Paint(dc, wxRect(0, 0, 200, 150));
    }
    EXPECT_EQ(outlined->overlays, overlays + 1);
    EXPECT_TRUE(outlined->IsOutlineAnimating());
    outlined->StopSelectionAnimation();
    EXPECT_FALSE(outlined->IsOutlineAnimating());
    outlined->Destroy();
}

// While tool input is on, a layer controller gets the mouse and the view does not pan.
TEST_F(CanvasTest, ToolInputGoesToTheLayerController) {
    struct Recorder : CLayerController {
        std::vector<std::string> calls;
        void Note(const char* what, int x, int y) { calls.push_back(what + std::to_string(x) + "," + std::to_string(y)); }
        void OnLButtonDown(int, int x, int y) override { Note("down ", x, y); }
        void OnMouseMove(int, int x, int y) override { Note("move ", x, y); }
        void OnLButtonUp(int, int x, int y) override { Note("up ", x, y); }
    } controller;
    ShowImage(Pattern(1200, 900));
    view->SetLayerController(&controller);
    const POINT before = view->GetScrollPosition();
    Mouse(wxEVT_LEFT_DOWN, 50, 60, true);
    Mouse(wxEVT_MOTION, 70, 65, true);
    Mouse(wxEVT_MOTION, 70, 65, true);  // the same move again is dropped
    Mouse(wxEVT_LEFT_UP, 70, 65, false);
    EXPECT_EQ(controller.calls, (std::vector<std::string>{"down 50,60", "move 70,65", "up 70,65"}));
    EXPECT_EQ(view->GetScrollPosition(), before);
    EXPECT_FALSE(view->IsPanning());
    view->EnableToolInput(FALSE);
    Mouse(wxEVT_LEFT_DOWN, 50, 60, true);
    Mouse(wxEVT_MOTION, 40, 60, true);
    Mouse(wxEVT_LEFT_UP, 40, 60, false);
    EXPECT_EQ(controller.calls.size(), 3u);
    EXPECT_EQ(view->GetScrollPosition(), (POINT{before.x + 10, before.y}));
    view->SetLayerController(nullptr);
}

}  // namespace
}  // namespace LayerViewTest_cpp
