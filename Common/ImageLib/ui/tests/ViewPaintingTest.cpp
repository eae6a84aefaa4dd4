// Painting options, the background, the right-button and edge-scrolling tools and the companions'
// newer parts, each read back from what the view drew.
#include "ImageLibUI/CompanionWindows.h"
#include "ImageLibUI/ImageView.h"
#include "ImageLibUI/TileImage.h"
#include "PaintedView.h"

#include "ImageLib/DIBManager.h"
#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <memory>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/utils.h>

namespace ViewPaintingTest_cpp {
namespace {

using namespace testimg;

namespace {

wxColour At(const wxImage& image, int x, int y) { return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)); }

struct PaintingTest : ::testing::Test {
    void SetUp() override {
        InitDIBManager();
        frame = new wxFrame(nullptr, wxID_ANY, "painting", wxDefaultPosition, wxSize(300, 200));
        frame->SetClientSize(200, 100);
        frame->Show();
        view = std::make_unique<PaintedView>(frame);
    }
    void TearDown() override {
        view.reset();
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    void Show(const CDIBPtr& picture, double zoom) {
        auto* image = new Image;
        ASSERT_EQ(image->SetFromDIB(picture), 1);
        view->SetImage(image, ImageView::kOwnsImage);
        view->SetZoom(zoom);
        view->ScrollTo(POINT{0, 0});
    }
    template <class Done>
    void PumpUntil(Done done) {
        for (int i = 0; i < 5000 && !done(); ++i) {
            wxTheApp->ProcessPendingEvents();
            wxMilliSleep(1);
        }
    }
    wxFrame* frame = nullptr;
    std::unique_ptr<PaintedView> view;
};

TEST_F(PaintingTest, GammaAppliesAtOneToOneWithoutTheCopy) {
    Show(Flat24(64, 48, 200, 150, 100), 1.0);
    EXPECT_EQ(At(view->Painted(64, 48), 10, 10), wxColour(100, 150, 200));
    view->SetGamma(2.2);
    GammaTable table;
    table.SetGamma(2.2);
    const wxImage out = view->Painted(64, 48);
    EXPECT_EQ(At(out, 10, 10), wxColour(table.Table8(100), table.Table8(150), table.Table8(200)));
    EXPECT_NE(table.Table8(100), 100);
    // Enlarged too.
    view->SetZoom(4.0);
    EXPECT_EQ(At(view->Painted(64, 48), 10, 10), wxColour(table.Table8(100), table.Table8(150), table.Table8(200)));
}

// A display transform runs over the painted rows after the gamma, at every zoom, from every
// thread of the paint; without one the picture is drawn as it is.
TEST_F(PaintingTest, DisplayTransformRunsAfterTheGamma) {
    struct Invert : DisplayTransform {
        void Apply(uint8_t* bgr, int pixels) const override {
            for (int i = 0; i < pixels * 3; ++i) bgr[i] = uint8_t(255 - bgr[i]);
        }
    };
    Show(Flat24(64, 48, 200, 150, 100), 1.0);
    view->SetDisplayTransform(std::make_shared<Invert>());
    GammaTable table;
    table.SetGamma(2.2);
    for (double zoom : {1.0, 0.5, 3.0}) {
        view->SetZoom(zoom);
        view->ScrollTo(POINT{0, 0});
        EXPECT_EQ(At(view->Painted(64, 48), 10, 10), wxColour(155, 105, 55)) << zoom;
    }
    view->SetZoom(1.0);
    view->SetGamma(2.2);
    EXPECT_EQ(At(view->Painted(64, 48), 10, 10),
              wxColour(255 - table.Table8(100), 255 - table.Table8(150), 255 - table.Table8(200)));
    view->SetGamma(1.0);
    view->SetDisplayTransform(nullptr);
    EXPECT_EQ(At(view->Painted(64, 48), 10, 10), wxColour(100, 150, 200));
}

// With the enhanced-picture blit option a 1:1 paint goes through area averaging, which must still
// give every pixel as it is.
TEST_F(PaintingTest, EnhancedPictureBlitDrawsOneToOneByAveragingExactly) {
    const CDIBPtr picture = Noise(64, 48, 24);
    Show(picture, 1.0);
    view->SetEnhancedPictureBlit(true);
    EXPECT_TRUE(view->GetEnhancedPictureBlit());
    const wxImage out = view->Painted(64, 48);
    int wrong = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint8_t* p = P24(picture, x, y);
            wrong += At(out, x, y) != wxColour(p[2], p[1], p[0]);
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(PaintingTest, ClippingMarksShowRedAndGreenAtOneToOneAndEnlarged) {
    CDIBPtr picture = Flat24(8, 8, 90, 90, 90);
    const uint8_t white[3] = {255, 255, 255}, almost[3] = {254, 255, 255}, black[3] = {0, 0, 0}, dark[3] = {0, 1, 0};
    std::memcpy(P24(picture, 1, 1), white, 3);
    std::memcpy(P24(picture, 2, 1), almost, 3);  // blue 254: not above the threshold
    std::memcpy(P24(picture, 1, 2), black, 3);
    std::memcpy(P24(picture, 2, 2), dark, 3);
    ClippingMarks marks;
    marks.highlights = marks.shadows = true;
    for (int mode : {0, 2}) {
        for (double zoom : {1.0, 4.0}) {
            Show(picture, zoom);
            view->SetResampleMode(mode);
            view->SetClippingMarks(marks);
            const wxImage out = view->Painted(32, 32);
            const int z = int(zoom), c = z / 2;
            const std::string where = "mode " + std::to_string(mode) + " zoom " + std::to_string(zoom);
            EXPECT_EQ(At(out, z + c, z + c), wxColour(255, 0, 0)) << where;
            EXPECT_EQ(At(out, 2 * z + c, z + c), wxColour(255, 255, 254)) << where;
            EXPECT_EQ(At(out, z + c, 2 * z + c), wxColour(0, 255, 0)) << where;
            EXPECT_EQ(At(out, 2 * z + c, 2 * z + c), wxColour(0, 1, 0)) << where;
            EXPECT_EQ(At(out, 5 * z + c, 5 * z + c), wxColour(90, 90, 90)) << where;
            view->SetClippingMarks(ClippingMarks{});
        }
    }
}

TEST_F(PaintingTest, BackgroundIsTheColourOrTheTiledDocument) {
    Show(Flat24(64, 48, 10, 10, 200), 1.0);
    view->SetBackgroundColor(wxColour(9, 80, 7));
    wxImage out = view->Painted(100, 80);
    EXPECT_EQ(At(out, 10, 10), wxColour(200, 10, 10));
    EXPECT_EQ(At(out, 90, 70), wxColour(9, 80, 7));

    // A 2 x 2 tile, phased by the inner window's place in its parent and the scroll position.
    CDIBPtr tile = Blank(2, 2, 24);
    for (int i = 0; i < 4; ++i)
        P24(tile, i % 2, i / 2)[2] = uint8_t(10 * (i + 1));
    Image background;
    ASSERT_EQ(background.SetFromDIB(tile), 1);
    view->SetBackgroundImage(&background);
    const wxPoint at = view->GetWindow()->GetPosition();
    out = view->Painted(100, 80);
    for (const wxPoint p : {wxPoint(70, 60), wxPoint(71, 60), wxPoint(70, 61), wxPoint(99, 79)}) {
        const int tx = (at.x + p.x) % 2, ty = (at.y + p.y) % 2;
        EXPECT_EQ(At(out, p.x, p.y), wxColour(uint8_t(10 * (ty * 2 + tx + 1)), 0, 0)) << p.x << "," << p.y;
    }
    EXPECT_EQ(At(out, 10, 10), wxColour(200, 10, 10));
    // A background that cannot draw falls back to the colour.
    Image empty;
    view->SetBackgroundImage(&empty);
    EXPECT_EQ(At(view->Painted(100, 80), 90, 70), wxColour(9, 80, 7));
    view->SetBackgroundImage(nullptr);
}

TEST_F(PaintingTest, TileImageCoversItsInclusiveRectangleAtThePhase) {
    CDIBPtr picture = Blank(3, 2, 24);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            P24(picture, x, y)[1] = uint8_t(40 * (y * 3 + x + 1));
    Image image;
    ASSERT_EQ(image.SetFromDIB(picture), 1);
    wxBitmap bitmap(10, 10, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(1, 2, 3)));
        dc.Clear();
        EXPECT_EQ(TileImage(dc, RECT{1, 1, 6, 7}, &image, 2, -1), 1);
        EXPECT_EQ(TileImage(dc, RECT{1, 1, 6, 7}, nullptr, 0, 0), 0);
    }
    const wxImage out = bitmap.ConvertToImage();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 1 && x <= 6 && y >= 1 && y <= 7;
            const int tx = ((2 + x) % 3 + 3) % 3, ty = ((-1 + y) % 2 + 2) % 2;
            const wxColour want = inside ? wxColour(0, uint8_t(40 * (ty * 3 + tx + 1)), 0) : wxColour(1, 2, 3);
            ASSERT_EQ(At(out, x, y), want) << x << "," << y;
        }
}

TEST_F(PaintingTest, ForcedScreenDepthsAskForPalettes) {
    Show(Flat24(64, 48, 3, 2, 1), 1.0);
    EXPECT_EQ(view->DecodeRequest().bitsPerPixel, 24);
    view->SetScreenDepth(8);
    view->SetPaletteOptions(3, 1);
    EXPECT_EQ(view->DecodeRequest().bitsPerPixel, 8);
    EXPECT_EQ(view->DecodeRequest().paletteMode, 3);
    view->SetScreenDepth(15);
    EXPECT_EQ(view->DecodeRequest().bitsPerPixel, 16);
    EXPECT_EQ(view->DecodeRequest().paletteMode, 1);
    view->SetUseScreenDepth(false);
    EXPECT_EQ(view->DecodeRequest().bitsPerPixel, 24);
    // A paletted page still paints through its colour table.
    CDIBPtr indexed = Blank(8, 8, 8);
    RGBQUAD* table = indexed->GetPalette();
    table[0] = RGBQUAD{30, 20, 10, 0};
    Show(indexed, 1.0);
    EXPECT_EQ(At(view->Painted(8, 8), 3, 3), wxColour(10, 20, 30));
}

// A vector page that draws its left half blue and its right half yellow at any size.
class Halves : public VectorPage {
public:
    RECT GetBounds() const override { return RECT{0, 0, 1000, 500}; }
    bool Render(CDIB& target) const override {
        ++renders;
        for (int y = 0; y < target.GetHeight(); ++y)
            for (int x = 0; x < target.GetWidth(); ++x) {
                uint8_t* p = target.GetScanLine(y) + 3 * x;
                const bool left = x < target.GetWidth() / 2;
                p[0] = left ? 255 : 0, p[1] = left ? 0 : 255, p[2] = left ? 0 : 255;
            }
        return true;
    }
    mutable int renders = 0;
};

TEST_F(PaintingTest, VectorPagesAreDrawnAtTheZoomedSize) {
    auto* image = new Image;
    ASSERT_EQ(image->SetFromDIB(Flat24(40, 20, 0, 0, 0)), 1);
    IImage::Page* page = image->GetPage(0);
    ASSERT_NE(page, nullptr);
    auto* halves = new Halves;
    page->display.Release();
    page->metafile = halves;
    page->flags |= 0x2;  // the document owns it
    view->SetImage(image, ImageView::kOwnsImage);
    view->SetZoom(4.0);  // 160 x 80 in 200 x 100: no scrolling
    const wxImage whole = view->Painted(160, 80);
    EXPECT_EQ(At(whole, 70, 40), wxColour(0, 0, 255));
    EXPECT_EQ(At(whole, 90, 40), wxColour(255, 255, 0));
    EXPECT_EQ(halves->renders, 1);
    // Scrolled at 8x (320 x 160): the client's left edge shows the page from x = 100, still blue.
    view->SetZoom(8.0);
    view->ScrollTo(POINT{100, 0});
    const wxImage scrolled = view->Painted(200, 100);
    EXPECT_EQ(At(scrolled, 50, 50), wxColour(0, 0, 255));
    EXPECT_EQ(At(scrolled, 70, 50), wxColour(255, 255, 0));
    view->Painted(200, 100);
    EXPECT_EQ(halves->renders, 2);  // once a zoom
    // The lens draws the page at its scale around the centre: at 2x, file point (20, 10) is the
    // middle of the page, blue to its left and yellow to its right.
    wxBitmap lens(16, 16, 24);
    {
        wxMemoryDC dc(lens);
        MagnifierSettings settings;
        settings.shape = 0;
        settings.magnification = 2.0;
        DrawLens(dc, wxRect(0, 0, 16, 16), settings, image, POINT{20, 10}, 1.0);
    }
    const wxImage drawn = lens.ConvertToImage();
    EXPECT_EQ(At(drawn, 4, 8), wxColour(0, 0, 255));
    EXPECT_EQ(At(drawn, 12, 8), wxColour(255, 255, 0));
    // The survey window shows the page drawn small.
    SurveyWindow* survey = CreateSurveyWindow(frame);
    view->ShowSurveyWindow(survey);
    PumpUntil([&] { return !survey->GetDisplayPicture().IsNull(); });
    ASSERT_FALSE(survey->GetDisplayPicture().IsNull());
    const CDIBPtr small = survey->GetDisplayPicture();
    EXPECT_EQ(small->GetWidth(), 2 * small->GetHeight());
    EXPECT_GT(P24(small, small->GetWidth() / 4, small->GetHeight() / 2)[0], 200);  // blue
    EXPECT_LT(P24(small, 3 * small->GetWidth() / 4, small->GetHeight() / 2)[0], 50);
}

TEST_F(PaintingTest, RightDragPansWithAToolAndEdgeDragsScrollOnTimerTwo) {
    Show(Flat24(64, 48, 5, 5, 5), 4.0);  // 256 x 192 in 200 x 100
    // The standard tool leaves the right button to the context menu.
    view->OnRButtonDown(100, 50);
    view->OnMouseMove(80, 40, true);
    view->OnRButtonUp(80, 40);
    EXPECT_EQ(view->GetScrollPosition(), (POINT{0, 0}));
    for (bool zoomTool : {true, false}) {
        view->ScrollTo(POINT{0, 0});
        zoomTool ? view->SetZoomTool() : view->SetSelectionTool();
        view->OnRButtonDown(100, 50);
        EXPECT_FALSE(view->ScrolledWithTool());
        view->OnMouseMove(90, 45, true);
        view->OnRButtonUp(80, 40);
        EXPECT_EQ(view->GetScrollPosition(), (POINT{20, 10})) << zoomTool;
        EXPECT_TRUE(view->ScrolledWithTool());
    }

    // A selection drag held at the left edge scrolls by a fortieth of the width each tick; at the
    // picture's edge nothing moves but the timer runs until the mouse leaves the edge.
    view->EnableSelection(true);
    view->SetSelectionTool();
    view->ScrollTo(POINT{12, 0});
    view->OnLButtonDown(100, 50, false);
    ASSERT_TRUE(view->IsSelecting());
    view->OnMouseMove(0, 50);
    EXPECT_TRUE(view->IsAutoScrolling());
    view->OnAutoScrollTimer(POINT{0, 50});
    EXPECT_EQ(view->GetScrollPosition().x, 7);
    view->OnAutoScrollTimer(POINT{0, 50});
    view->OnAutoScrollTimer(POINT{0, 50});
    EXPECT_EQ(view->GetScrollPosition().x, 0);
    EXPECT_TRUE(view->IsAutoScrolling());
    view->OnAutoScrollTimer(POINT{50, 50});
    EXPECT_FALSE(view->IsAutoScrolling());
    view->OnLButtonUp(50, 90);
    // The anchor stayed on its picture point: (100 + 12) / 4 = 28 file pixels.
    EXPECT_EQ(view->GetSelection(), (RECT{13, 13, 28, 23}));
}

TEST_F(PaintingTest, ReductionsHandTheirOwnRowsToTheEnhancer) {
    Show(Flat24(400, 200, 30, 30, 200), 0.5);
    frame->SetClientSize(200, 100);
    view->GetEnhancer().SetFilterType(ViewEnhancer::kNegative);
    view->SetEnhancement(true);
    const wxSize client = view->GetWindow()->GetClientSize();
    ASSERT_EQ(client, wxSize(200, 100));
    view->Painted(client.x, client.y);
    PumpUntil([&] { return !view->GetEnhancer().GetResult().IsNull(); });
    const CDIBPtr result = view->GetEnhancer().GetResult();
    ASSERT_FALSE(result.IsNull());
    // The job is the 200 x 100 rows the paint drew, not the 400 x 200 picture.
    EXPECT_TRUE(view->GetEnhancer().ScreenSized());
    EXPECT_EQ(result->GetWidth(), 200);
    EXPECT_EQ(result->GetHeight(), 100);
    EXPECT_EQ(At(view->Painted(client.x, client.y), 150, 80), wxColour(55, 225, 225));
    // Switched off, the view draws its own reduction again.
    view->SetEnhancement(false);
    EXPECT_EQ(At(view->Painted(client.x, client.y), 150, 80), wxColour(200, 30, 30));
}

TEST_F(PaintingTest, SurveyResamplesOnItsWorkerAndADragPausesTheEnhancement) {
    Show(Noise(400, 200, 24), 1.0);
    SurveyWindow* survey = CreateSurveyWindow(frame);
    view->ShowSurveyWindow(survey);
    EXPECT_EQ(survey->GetClientSize(), wxSize(200, 100));
    PumpUntil([&] { return !survey->GetDisplayPicture().IsNull(); });
    ASSERT_FALSE(survey->GetDisplayPicture().IsNull());
    EXPECT_EQ(survey->GetDisplayPicture()->GetWidth(), 200);
    EXPECT_EQ(survey->GetDisplayPicture()->GetHeight(), 100);

    view->SetEnhancement(true);
    survey->BeginDrag(150, 75);
    EXPECT_FALSE(view->IsEnhancementOn());
    EXPECT_EQ(view->GetScrollPosition(), (POINT{200, 100}));
    survey->EndDrag();
    EXPECT_TRUE(view->IsEnhancementOn());

    // Two pictures in quick succession: only the second is shown.
    survey->SetPicture(Noise(800, 400, 24, 3));
    survey->SetPicture(Flat24(400, 200, 0, 99, 0));
    PumpUntil([&] { return !survey->GetDisplayPicture().IsNull(); });
    ASSERT_FALSE(survey->GetDisplayPicture().IsNull());
    EXPECT_NEAR(P24(survey->GetDisplayPicture(), 50, 50)[1], 99, 1);
    // A view that goes leaves the survey without it.
    view.reset();
    survey->MoveViewTo(10, 10);
}

TEST_F(PaintingTest, MagnifierColoursShapeAndSmoothing) {
    CDIBPtr halves = Flat24(2, 1, 0, 0, 0);
    std::memset(P24(halves, 1, 0), 255, 3);
    auto draw = [&](const MagnifierSettings& settings, const LensColours& colours, Image* image) {
        wxBitmap bitmap(16, 16, 24);
        {
            wxMemoryDC dc(bitmap);
            DrawLens(dc, wxRect(0, 0, 16, 16), settings, image, POINT{1, 0}, 1.0, colours);
        }
        return bitmap.ConvertToImage();
    };
    MagnifierSettings settings;
    settings.shape = 0;
    LensColours colours;
    colours.top = wxColour(200, 0, 0), colours.bottom = wxColour(0, 0, 200), colours.border = wxColour(0, 250, 0);
    wxImage out = draw(settings, colours, nullptr);
    // The border along the edges (the corners are smoothed by the toolkit).
    EXPECT_EQ(At(out, 8, 0), wxColour(0, 250, 0));
    EXPECT_EQ(At(out, 0, 8), wxColour(0, 250, 0));
    EXPECT_GT(out.GetRed(8, 1), 150);
    EXPECT_GT(out.GetBlue(8, 14), 150);

    // A lens of 16 pixels over the 2 x 1 page at scale 8: replication gives only black and white,
    // filter A shades between them.
    Image image;
    ASSERT_EQ(image.SetFromDIB(halves), 1);
    settings.magnification = 8.0;
    for (int smoothing : {0, 2}) {
        settings.smoothing = smoothing;
        out = draw(settings, colours, &image);
        bool shaded = false;
        // The page's one row fills lens rows 4 to 11.
        for (int x = 1; x < 15; ++x)
            shaded |= out.GetRed(x, 8) > 20 && out.GetRed(x, 8) < 235;
        EXPECT_EQ(shaded, smoothing == 2);
    }

    MagnifyWindow* docked = CreateMagnifierWindow(frame);
    settings.docked = true;
    docked->SetSettings(settings);
    docked->SetShape(1);
    EXPECT_EQ(docked->GetSettings().shape, 0);
    docked->SetColours(wxColour(1, 2, 3), wxColour(4, 5, 6));
    docked->SetBorderColour(wxColour(7, 8, 9));
    EXPECT_EQ(docked->GetColours().bottom, wxColour(4, 5, 6));
    EXPECT_EQ(docked->GetColours().border, wxColour(7, 8, 9));
}

}  // namespace
}  // namespace
}  // namespace ViewPaintingTest_cpp
