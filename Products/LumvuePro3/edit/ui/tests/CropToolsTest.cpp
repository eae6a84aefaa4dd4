// The three crop tools in an edit view with mouse events and a recording observer: the
// rectangular crop on a 400 x 300 picture (a new rectangle, a resize by the bottom-right handle,
// a move, the start from a selection, and its painting: shade, thirds, frame and handles), the
// develop crop's overlay shown and faded out, and the free-angle crop's first click and drag.
// Reference pictures per colour scheme.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "Edit/EditMaskBuffer.h"
#include "EditUI/CropTool.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/FreeAngleCropTool.h"
#include "EditUI/GeometryCropTool.h"
#include "Foundation/ResourceModule.h"
#include "ImageLibTesting/TestImages.h"
#include "CanvasWindowTest.h"
#include "ReferenceImage.h"

namespace CropToolsTest_cpp {
namespace {

using namespace testimg;

namespace {

// Coloured 10 x 10 squares with a ramp, so that shade and lines show on every part.
CDIBPtr Picture(int width, int height) {
    CDIBPtr image = Blank(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = P24(image, x, y);
            const int cell = (x / 10 + y / 10) % 2;
            p[0] = uint8_t(cell ? 210 : 70);
            p[1] = uint8_t(100 + y % 10 * 12);
            p[2] = uint8_t((x * 255) / width);
        }
    return image;
}

wxColour At(const wxImage& image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

struct Recorder : IObserver {
    std::vector<int> codes;
    std::vector<RECT> rects;
    std::vector<int> indexes;
    int wheel = 0;
    void Update(int code, void* data) override {
        codes.push_back(code);
        if (code == kGeometryCropWheel) wheel = *static_cast<int*>(data);
        if (code == kCropRectChanged) rects.push_back(*static_cast<RECT*>(data));
        if (code == kFreeAnglePointDrag) indexes.push_back(static_cast<FreeAnglePointDrag*>(data)->index);
    }
};

struct CropToolsTest : CanvasWindowTest {
    static void SetUpTestSuite() {
        static ResourceModule module;
        std::wstring error;
        ASSERT_TRUE(LoadResourceFiles(CONTROLS_ARTWORK, module, error));
        SetDefaultResourceModule(&module);
    }
    void SetUp() override {
        OpenCanvas("crop tools", wxSize(600, 400), [this](wxWindow* parent) {
            return edit = new CEditDIBView(parent, wxID_ANY, wxPoint(0, 0), wxSize(600, 400));
        });
        ASSERT_TRUE(Pump([&] { return view->IsShownOnScreen(); }));
        scheme = wxSystemSettings::GetAppearance().IsDark() ? "dark" : "light";
    }
    void TearDown() override {
        edit->SetTool(nullptr);
        CanvasWindowTest::TearDown();
    }
    void Shot(const wxImage& shot, const std::string& name) {
        if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) shot.SaveFile(std::string(dir) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
    }
    void Mouse(wxEventType type, int x, int y, bool left, bool shift = false) {
        wxMouseEvent e(type);
        e.SetPosition(wxPoint(x, y));
        e.m_leftDown = left;
        e.m_shiftDown = shift;
        e.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(e);
    }
    // Hover, press, the moves with the button held, release.
    void Drag(POINT from, std::initializer_list<POINT> moves) {
        Mouse(wxEVT_MOTION, from.x, from.y, false);
        Mouse(wxEVT_LEFT_DOWN, from.x, from.y, true);
        for (const POINT& p : moves) Mouse(wxEVT_MOTION, p.x, p.y, true);
        const POINT end = moves.size() ? *(moves.end() - 1) : from;
        Mouse(wxEVT_LEFT_UP, end.x, end.y, false);
    }

    CEditDIBView* edit = nullptr;  // the canvas `view` as the edit view it is
    std::string scheme;
};

}  // namespace

TEST_F(CropToolsTest, CropToolDrawsResizesAndMovesTheRectangle) {
    ShowImage(Picture(400, 300));
    const CDIBPtr original = Picture(400, 300);
    CCropTool tool;
    Recorder recorder;
    tool.Attach(&recorder);
    edit->SetTool(&tool);
    const CanvasGeometry& g = view->GetGeometry();
    const RECT image = tool.Model().ImageClientRect(g);
    ASSERT_EQ(image.right - image.left, 400);
    EXPECT_EQ(tool.GetCropRect(), (RECT{100, 75, 300, 225})) << "the visible image shrunk by a quarter a side";
    EXPECT_FALSE(tool.IsFromSelection());

    // A new rectangle from a press outside the old one.
    const POINT at{image.left + 40, image.top + 30};
    Drag(at, {{at.x + 60, at.y + 40}, {at.x + 160, at.y + 120}});
    EXPECT_EQ(tool.GetCropRect(), (RECT{40, 30, 200, 150}));
    ASSERT_GE(recorder.rects.size(), 3u);
    EXPECT_EQ(recorder.rects.front(), (RECT{40, 30, 40, 30}));
    EXPECT_EQ(recorder.rects.back(), (RECT{40, 30, 200, 150}));

    // Resized by the bottom-right handle, then moved from the inside.
    Drag({image.left + 200, image.top + 150}, {{image.left + 230, image.top + 170}});
    EXPECT_EQ(tool.GetCropRect(), (RECT{40, 30, 230, 170}));
    Drag({image.left + 100, image.top + 100}, {{image.left + 150, image.top + 120}});
    EXPECT_EQ(tool.GetCropRect(), (RECT{90, 50, 280, 190}));
    EXPECT_EQ(tool.GetCropSize(), (SIZE{190, 140}));

    // A double click inside asks the dialog to apply.
    Mouse(wxEVT_LEFT_DCLICK, image.left + 180, image.top + 120, true);
    EXPECT_EQ(recorder.codes.back(), kCropDoubleClick);

    // The picture: white outside the image, the image shaded outside the crop, plain inside.
    const wxImage shot = Painted();
    const CDIBPtr source = view->GetImage();
    const uint8_t* inside = P24(source, 150, 100);
    EXPECT_EQ(At(shot, image.left + 150, image.top + 100), wxColour(inside[2], inside[1], inside[0]));
    const uint8_t* outside = P24(source, 20, 20);
    const wxColour shaded = At(shot, image.left + 20, image.top + 20);
    EXPECT_NEAR(shaded.Red(), outside[2] * (255 - 204) / 255, 2) << "black at alpha 204 over the cut-away part";
    EXPECT_EQ(At(shot, 5, 5), *wxWHITE);
    const RECT handle = CropHandleSquare(tool.Model().CropClientRect(g), 4);
    EXPECT_EQ(At(shot, handle.left + 4, handle.top + 4), wxColour(255, 200, 0));
    EXPECT_TRUE(MatchesReference(shot, "crop-tool-" + scheme));
    Shot(shot, "crop-tool-" + scheme);

    // Outside the image nothing happens.
    recorder.rects.clear();
    Drag({5, 5}, {{30, 30}});
    EXPECT_TRUE(recorder.rects.empty());
    EXPECT_EQ(tool.GetCropRect(), (RECT{90, 50, 280, 190}));
    EXPECT_TRUE(SameBytes(view->GetImage(), original)) << "the tool never changes the image";
}

TEST_F(CropToolsTest, CropToolStartsFromTheSelection) {
    ShowImage(Picture(400, 300));
    EditMaskBuffer mask(400, 300);
    mask.DrawShape(50, 40, 210, 160, 0, 1);
    RECT bounds{};
    mask.GetBounds(&bounds);
    edit->SetSelectionMask(&mask);
    CCropTool tool;
    edit->SetTool(&tool);
    EXPECT_TRUE(tool.IsFromSelection());
    EXPECT_EQ(tool.GetCropRect(), bounds);
    RECT after{};
    mask.GetBounds(&after);
    EXPECT_EQ(after, (RECT{}));
    edit->SetTool(nullptr);
    edit->SetSelectionMask(nullptr);
}

TEST_F(CropToolsTest, GeometryCropOverlayShownAndFadedOut) {
    ShowImage(Picture(400, 300));
    CGeometryCropTool tool;
    Recorder recorder;
    tool.Attach(&recorder);
    edit->SetTool(&tool);
    tool.SetCropImage(Picture(400, 300));
    tool.SetNormalizedCrop({0.2, 0.2, 0.7, 0.8}, true);
    const RECT fit = tool.Model().FitRect();
    wxImage shown = Painted();
    EXPECT_TRUE(MatchesReference(shown, "geometry-crop-shown-" + scheme));
    Shot(shown, "geometry-crop-shown-" + scheme);
    EXPECT_EQ(At(shown, 2, 2), *wxBLACK) << "the client outside the preview is black";

    tool.SetOverlayHidden(true, true);
    ASSERT_TRUE(Pump([&] { return !tool.IsFading(); }));
    EXPECT_EQ(tool.GetOverlayOpacity(), 0.0);
    const wxImage hidden = Painted();
    EXPECT_TRUE(MatchesReference(hidden, "geometry-crop-hidden-" + scheme));
    Shot(hidden, "geometry-crop-hidden-" + scheme);
    EXPECT_EQ(At(hidden, fit.left + 20, fit.top + 20), *wxBLACK) << "the shade is opaque black";
    const RECT crop = tool.Model().CropClientRect();
    EXPECT_EQ(At(hidden, crop.left, crop.top + 40), At(hidden, crop.left + 1, crop.top + 40)) << "no frame";

    // A Shift press on the frame starts a new crop; its release reports the crop.
    tool.SetOverlayHidden(false, true);
    ASSERT_TRUE(Pump([&] { return !tool.IsFading(); }));
    const int x = crop.right, y = (crop.top + crop.bottom) / 2;
    Mouse(wxEVT_LEFT_DOWN, x, y, true, true);
    Mouse(wxEVT_MOTION, x + 30, y + 40, true, true);
    Mouse(wxEVT_LEFT_UP, x + 30, y + 40, false);
    ASSERT_FALSE(recorder.codes.empty());
    EXPECT_EQ(recorder.codes.back(), kGeometryCropReleased);
    EXPECT_NEAR(tool.Model().CropClientRect().left, x, 1) << "the new crop starts at the press";
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = -240;
    wheel.m_controlDown = true;
    view->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(recorder.codes.back(), kGeometryCropWheel);
    EXPECT_EQ(recorder.wheel, -20);
    Mouse(wxEVT_LEFT_DCLICK, x, y, true);
    EXPECT_EQ(recorder.codes.back(), kGeometryCropDoubleClick);
}

TEST_F(CropToolsTest, FreeAngleCropFirstClickThenCornerFour) {
    ShowImage(Picture(400, 300));
    CFreeAngleCropTool tool;
    Recorder recorder;
    tool.Attach(&recorder);
    FreeAngleQuad quad;
    tool.SetOption(CFreeAngleCropTool::kOptionQuad, &quad);
    edit->SetTool(&tool);
    const RECT image = view->GetGeometry().ImageToWindowRect({0, 0, 400, 300});
    Drag({image.left + 100, image.top + 100}, {{image.left + 120, image.top + 110}});
    ASSERT_EQ(recorder.codes.size(), 3u);
    EXPECT_EQ(recorder.codes[0], kFreeAngleFirstClick);
    EXPECT_EQ(recorder.codes[1], kFreeAnglePointDrag);
    EXPECT_EQ(recorder.indexes, std::vector<int>{4});
    EXPECT_EQ(recorder.codes[2], kFreeAngleReleased);
    EXPECT_TRUE(tool.Gestures().IsStarted());
}

// Below 100 % the tool paints from its copy at the on-screen size, shaded from a darkened copy;
// a paint after a move redraws only around the crop and gives the picture a whole paint gives.
TEST_F(CropToolsTest, ZoomedOutRepaintsAroundTheCropAsAWholePaintWould) {
    ShowImage(Picture(800, 600));
    view->SetZoom(1, 2);
    CCropTool tool;
    edit->SetTool(&tool);
    const RECT image = tool.Model().ImageClientRect(view->GetGeometry());
    ASSERT_EQ(image.right - image.left, 400);
    tool.SetCropRect(100, 100, 500, 400);
    const wxImage before = Painted();
    const wxPoint p(image.left + 62, image.top + 62);  // image pixel (124, 124): inside, then outside
    tool.SetCropRect(300, 250, 700, 550);
    const wxImage moved = Painted();
    EXPECT_NEAR(At(moved, p.x, p.y).Red(), At(before, p.x, p.y).Red() * 51 / 255.0, 1.0) << "black at alpha 204";
    EXPECT_NEAR(At(moved, p.x, p.y).Green(), At(before, p.x, p.y).Green() * 51 / 255.0, 1.0);

    CCropTool fresh;
    edit->SetTool(&fresh);
    fresh.SetCropRect(300, 250, 700, 550);
    const wxImage whole = Painted();
    ASSERT_EQ(whole.GetSize(), moved.GetSize());
    EXPECT_EQ(memcmp(whole.GetData(), moved.GetData(), size_t(whole.GetWidth()) * whole.GetHeight() * 3), 0);
    Shot(moved, "crop-tool-zoomed-" + scheme);
    edit->SetTool(nullptr);
}

// A picture of 16 bits a channel is shown through its high bytes.
TEST_F(CropToolsTest, CropToolShowsSixteenBitPicturesThroughTheirHighBytes) {
    CDIBPtr deep = Blank(400, 300, 64);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            uint16_t* p = P64(deep, x, y);
            p[0] = 0x8012, p[1] = 0x40FF, p[2] = 0x2000, p[3] = 0xFFFF;  // red, green, blue
        }
    ShowImage(deep);
    CCropTool tool;
    edit->SetTool(&tool);
    const RECT image = tool.Model().ImageClientRect(view->GetGeometry());
    const wxImage shot = Painted();
    EXPECT_EQ(At(shot, image.left + 200, image.top + 150), wxColour(0x80, 0x40, 0x20)) << "inside the crop";
}

}  // namespace
}  // namespace CropToolsTest_cpp
