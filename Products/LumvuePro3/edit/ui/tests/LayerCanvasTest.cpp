// Layers on a real canvas window: mouse events move a movable layer, drag a corner handle of the
// frame and click through a transparent part onto the layer below; the frame follows the current
// layer; a reference picture of the canvas with two layers and the selected frame. And the drawing
// context that tools draw into images with.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "Edit/LayerManager.h"
#include "CanvasWindowTest.h"
#include "EditUI/DIBContext.h"
#include "EditUI/LayerView.h"
#include "ImageLibTesting/TestImages.h"
#include "ReferenceImage.h"

namespace LayerCanvasTest_cpp {
namespace {

using namespace testimg;

namespace {

// Soft diagonal stripes, so that the picture shows where the layers stand.
CDIBPtr Stripes(int width, int height) {
    CDIBPtr image = Blank(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = P24(image, x, y);
            const bool band = (x + y) / 12 % 2 == 0;
            p[0] = uint8_t(band ? 200 : 150), p[1] = uint8_t(band ? 190 : 160), p[2] = uint8_t(band ? 170 : 140);
        }
    return image;
}

struct LayerCanvasTest : CanvasWindowTest {
    void SetUp() override { OpenCanvas("layers"); }
    void TearDown() override {
        layers.reset();
        CanvasWindowTest::TearDown();
    }
    // The stack the edit manager builds for a tool: the working image at the bottom, then the
    // tool's layers; the canvas lays out the composite once its own message arrives.
    void Build() {
        layers = std::make_unique<CLayerManager>(view);
        const int before = imageSets;
        ASSERT_TRUE(layers->CreateCanvas(240, 160));
        ASSERT_TRUE(Pump([&] { return imageSets > before; }));
        CLayer* bottom = layers->AddLayer(new CImageLayerContent(Stripes(240, 160), CDIBPtr()), nullptr, TRUE);
        bottom->SetSelectable(FALSE);
        // Below: a plain blue box. Above it: an orange card with a transparent window in it.
        below = layers->AddLayer(new CImageLayerContent(Flat24(50, 40, 200, 90, 30), CDIBPtr()), nullptr, TRUE);
        below->SetPosition(110, 60);
        below->SetFlags(kLayerMovable | kLayerResizable, kLayerMovable | kLayerResizable);
        CDIBPtr mask = GetDIBManager()->CreateGrayDIB(80, 60);
        std::memset(mask->GetBits(), 255, mask->GetImageSize());
        for (int y = 15; y < 45; ++y)
            for (int x = 40; x < 70; ++x) mask->GetScanLine(mask->MemoryRowOf(y))[x] = 0;
        card = layers->AddLayer(new CImageLayerContent(Flat24(80, 60, 40, 140, 240), mask), nullptr, TRUE);
        card->SetPosition(60, 40);
        card->SetFlags(kLayerMovable | kLayerResizable, kLayerMovable | kLayerResizable);
        layers->Compose();
    }
    POINT Window(int x, int y) const {
        POINT p{};
        view->ImageToWindow(&p, x, y);
        return p;
    }
    void Mouse(wxEventType type, POINT at, bool left) {
        wxMouseEvent e(type);
        e.SetPosition(wxPoint(at.x, at.y));
        e.m_leftDown = left;
        e.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(e);
    }
    void Drag(POINT from, POINT to) {
        Mouse(wxEVT_LEFT_DOWN, from, true);
        Mouse(wxEVT_MOTION, {(from.x + to.x) / 2, (from.y + to.y) / 2}, true);
        Mouse(wxEVT_MOTION, to, true);
        Mouse(wxEVT_LEFT_UP, to, false);
    }
    // The frame's handles at the corners of a layer's rectangle: where the canvas finds them.
    void ExpectFrameOn(const CLayer* layer, const char* what) {
        const RECT r = layer->GetRect();
        const POINT tl = Window(r.left, r.top), br = Window(r.right, r.bottom);
        EXPECT_EQ(view->HitTestHandle(tl.x, tl.y), 1) << what;
        EXPECT_EQ(view->HitTestHandle(br.x, br.y), 8) << what;
    }
    std::unique_ptr<CLayerManager> layers;
    CLayer* below = nullptr;
    CLayer* card = nullptr;
};

wxColour At(const wxImage& image, POINT p) {
    return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y));
}

}  // namespace

TEST_F(LayerCanvasTest, MouseMovesResizesAndClicksThroughLayers) {
    Build();
    EXPECT_EQ(view->GetLayerManager(), layers.get());
    EXPECT_TRUE(view->GetImage().IsSameBlock(layers->GetComposite()));
    // A press on the card's solid part selects it and drags it by (20, 10).
    Drag(Window(65, 45), Window(85, 55));
    EXPECT_TRUE(card->IsSelected());
    EXPECT_EQ(card->GetRect(), (RECT{80, 50, 160, 110}));
    ExpectFrameOn(card, "after the move");
    EXPECT_FALSE(view->HasCapture());
    // Its bottom-right handle, dragged by (12, 6), makes it larger.
    Drag(Window(160, 110), Window(172, 116));
    EXPECT_EQ(card->GetRect(), (RECT{80, 50, 172, 116}));
    EXPECT_EQ(card->GetImage()->GetWidth(), 92);
    ExpectFrameOn(card, "after the resize");
    // The composite follows: the card's colour at its new bottom-right pixel.
    EXPECT_EQ(Pixel(layers->GetComposite(), 171, 115), 0xF08C28u);
    // Through the card's transparent window, onto the box below it.
    const RECT r = card->GetRect();
    const POINT hole = Window(r.left + 57, r.top + 33);
    ASSERT_EQ(layers->HitTest(r.left + 57, r.top + 33), below);
    Mouse(wxEVT_LEFT_DOWN, hole, true);
    Mouse(wxEVT_LEFT_UP, hole, false);
    EXPECT_TRUE(below->IsSelected());
    EXPECT_FALSE(card->IsSelected());
    EXPECT_EQ(layers->GetController()->GetCurrentLayer(), below);
    ExpectFrameOn(below, "after the click through");
    // On the screen: the box shows through the window, the card around it.
    const wxImage picture = Painted();
    EXPECT_EQ(At(picture, hole), wxColour(30, 90, 200));
    EXPECT_EQ(At(picture, Window(r.left + 5, r.top + 5)), wxColour(240, 140, 40));
}

// The canvas with the stack laid out: stripes, the box under the card's window, the card moved,
// and the box's frame with its handles.
TEST_F(LayerCanvasTest, ReferencePictureOfTwoLayersAndTheFrame) {
    Build();
    Drag(Window(65, 45), Window(75, 50));
    const RECT r = card->GetRect();
    const POINT hole = Window(r.left + 50, r.top + 25);
    Mouse(wxEVT_LEFT_DOWN, hole, true);
    Mouse(wxEVT_LEFT_UP, hole, false);
    ASSERT_TRUE(below->IsSelected());
    const std::string scheme = wxSystemSettings::GetAppearance().IsDark() ? "dark" : "light";
    EXPECT_TRUE(MatchesReference(Painted(), "layers-" + scheme));
}

// The manager gone, the canvas shows nothing and hands its input to no one.
TEST_F(LayerCanvasTest, DestroyingTheStackLeavesTheCanvasEmpty) {
    Build();
    layers.reset();
    EXPECT_TRUE(view->GetImage().IsNull());
    EXPECT_EQ(view->GetLayerManager(), nullptr);
    EXPECT_EQ(view->GetLayerController(), nullptr);
    Mouse(wxEVT_LEFT_DOWN, Window(65, 45), true);
    Mouse(wxEVT_LEFT_UP, Window(65, 45), false);
}

// Drawing through the context lands in its image: a filled rectangle on a 24-bit and on a grey
// image, zeroed elsewhere; without a positive size there is neither DC nor image.
TEST(DIBContext, DrawsIntoTheImage) {
    struct Row {
        BOOL grey;
        wxColour colour;
        uint64_t inside;
    } rows[] = {{FALSE, wxColour(250, 20, 10), 0xFA140Au}, {TRUE, wxColour(255, 255, 255), 255u},
                {TRUE, wxColour(90, 120, 150), 120u}};
    for (const Row& row : rows) {
        CDIBContext context(12, 9, row.grey);
        ASSERT_NE(context.GetDC(), nullptr);
        CDIBPtr image = context.GetImage();
        ASSERT_FALSE(image.IsNull());
        EXPECT_EQ(image->GetBitCount(), row.grey ? 8 : 24);
        EXPECT_EQ(Pixel(image, 5, 5), 0u);
        wxDC& dc = *context.GetDC();
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(row.colour));
        dc.DrawRectangle(2, 3, 6, 4);  // x 2..7, y 3..6
        image = context.GetImage();
        EXPECT_EQ(Pixel(image, 2, 3), row.inside) << row.grey;
        EXPECT_EQ(Pixel(image, 7, 6), row.inside) << row.grey;
        EXPECT_EQ(Pixel(image, 8, 6), 0u) << row.grey;
        EXPECT_EQ(Pixel(image, 2, 7), 0u) << row.grey;
        EXPECT_EQ(Pixel(image, 1, 3), 0u) << row.grey;
    }
    for (const SIZE size : {SIZE{0, 5}, SIZE{5, -1}}) {
        CDIBContext none(size.cx, size.cy, FALSE);
        EXPECT_EQ(none.GetDC(), nullptr);
        EXPECT_TRUE(none.GetImage().IsNull());
    }
}

}  // namespace
}  // namespace LayerCanvasTest_cpp
