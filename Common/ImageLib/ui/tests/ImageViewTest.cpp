#include "ImageLibUI/ImageView.h"
#include "PaintedView.h"

#include "ImageDocument/ImageWrapper.h"
#include "ImageLib/DIBManager.h"
#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

namespace ImageViewTest_cpp {
namespace {

using namespace testimg;

namespace {


// Four flat quadrants, red, green, blue and white, of a 64 x 48 picture.
CDIBPtr Quadrants() {
    CDIBPtr picture = Blank(64, 48, 24);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = P24(picture, x, y);
            const bool right = x >= 32, bottom = y >= 24;
            const uint8_t rgb[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
            const uint8_t* c = rgb[(bottom ? 2 : 0) + (right ? 1 : 0)];
            p[0] = c[2], p[1] = c[1], p[2] = c[0];
        }
    return picture;
}

wxColour At(const wxImage& image, int x, int y) { return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)); }

void ExpectNear(const wxColour& got, const wxColour& want, const char* where) {
    EXPECT_NEAR(got.Red(), want.Red(), 8) << where;
    EXPECT_NEAR(got.Green(), want.Green(), 8) << where;
    EXPECT_NEAR(got.Blue(), want.Blue(), 8) << where;
}

struct ViewFixture : ::testing::Test {
    void SetUp() override {
        InitDIBManager();
        frame = new wxFrame(nullptr, wxID_ANY, "view", wxDefaultPosition, wxSize(300, 200));
        frame->SetClientSize(200, 100);
        frame->Show();
        view = std::make_unique<PaintedView>(frame);
        image = new Image;
        ASSERT_EQ(image->SetFromDIB(Quadrants()), 1);
    }
    void TearDown() override {
        view.reset();
        if (frame)
            frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    wxFrame* frame = nullptr;
    std::unique_ptr<PaintedView> view;
    Image* image = nullptr;
};

TEST_F(ViewFixture, PaintsTheDecodedPictureAtOneTwoAndFitZoom) {
    view->SetImage(image, ImageView::kOwnsImage);
    const wxColour red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), white(255, 255, 255), black(0, 0, 0);

    struct Case { double zoom; int probe; wxColour tl, tr, bl, br; };
    // At 1:1 the quadrants are 32 x 24; at 2x 64 x 48; fit to 32 x 24 makes them 16 x 12.
    view->SetZoom(1.0);
    wxImage out = view->Painted(64, 48);
    ExpectNear(At(out, 10, 10), red, "1:1 top left");
    ExpectNear(At(out, 50, 10), green, "1:1 top right");
    ExpectNear(At(out, 10, 40), blue, "1:1 bottom left");
    ExpectNear(At(out, 50, 40), white, "1:1 bottom right");
    EXPECT_EQ(view->GetImageRect(), (RECT{68, 26, 132, 74}));

    view->SetZoom(2.0);
    EXPECT_EQ(view->GetZoomedPageSize(), (SIZE{128, 96}));
    out = view->Painted(128, 96);
    ExpectNear(At(out, 20, 20), red, "2x top left");
    ExpectNear(At(out, 100, 20), green, "2x top right");
    ExpectNear(At(out, 20, 80), blue, "2x bottom left");
    ExpectNear(At(out, 100, 80), white, "2x bottom right");

    view->SetFitSize(32, 24);
    EXPECT_DOUBLE_EQ(view->GetZoom(), 0.5);
    out = view->Painted(40, 30);
    ExpectNear(At(out, 4, 4), red, "fit top left");
    ExpectNear(At(out, 28, 20), white, "fit bottom right");
    ExpectNear(At(out, 36, 28), black, "fit outside the page");
}

TEST_F(ViewFixture, ScrollingMovesThePictureWithinTheLimits) {
    view->SetImage(image, ImageView::kOwnsImage);
    view->SetZoom(4.0);  // 256 x 192 in a 200 x 100 client
    // Zooming in kept the centre: the position is at the limits already.
    EXPECT_EQ(view->GetScrollPosition(), (POINT{56, 92}));
    EXPECT_EQ(view->ScrollTo(POINT{0, 0}), (POINT{-56, -92}));
    EXPECT_EQ(view->ScrollBy(1000, 1000), (POINT{56, 92}));
    EXPECT_EQ(view->ScrollBy(10, 10), (POINT{0, 0}));
    // The bottom-right quadrant now fills the client's bottom right.
    const wxImage out = view->Painted(200, 100);
    ExpectNear(At(out, 190, 90), wxColour(255, 255, 255), "scrolled");
    EXPECT_EQ(view->ScrollTo(POINT{-5, 0}), (POINT{-56, -92}));
}

TEST_F(ViewFixture, PlaceholderOnlyWhenItFitsThePage) {
    view->SetImage(image, ImageView::kOwnsImage);
    EXPECT_TRUE(view->SetPlaceholder(Blank(32, 24, 24)));
    EXPECT_FALSE(view->SetPlaceholder(Blank(32, 32, 24)));
    EXPECT_FALSE(view->SetPlaceholder(Blank(32, 24, 32)));
    EXPECT_TRUE(view->SetPlaceholder(CDIBPtr()));
}

TEST_F(ViewFixture, ShowImageTakesTheWrappedDocument) {
    CImageWrapper wrapper(image);
    IImageView& face = *view;
    EXPECT_EQ(face.ShowImage(&wrapper, ImageView::kOwnsImage, 0), 1);
    EXPECT_EQ(view->GetImage(), image);
    EXPECT_EQ(view->GetZoomedPageSize(), (SIZE{64, 48}));
    // A null interface clears the view (and frees the document it owned).
    EXPECT_EQ(face.ShowImage(nullptr), 1);
    EXPECT_EQ(view->GetImage(), nullptr);
}

TEST_F(ViewFixture, TheCursorFollowsPanningAndSelection) {
    view->SetImage(image, ImageView::kOwnsImage);
    auto expectCursor = [&](ViewCursor cursor, const char* where) {
        EXPECT_EQ(view->GetViewCursor(), cursor) << where;
        EXPECT_TRUE(view->GetWindow()->GetCursor().IsSameAs(view->GetCursorOf(cursor))) << where;
    };
    view->UpdateCursor(10, 10, false);
    expectCursor(ViewCursor::Arrow, "a picture that fits");
    view->SetZoom(4.0);  // 256 x 192 in 200 x 100
    view->UpdateCursor(100, 50, false);
    expectCursor(ViewCursor::OpenHand, "a scrollable picture");
    view->OnLButtonDown(100, 50, false);
    view->UpdateCursor(100, 50, false);
    expectCursor(ViewCursor::GrabbingHand, "panning");
    view->OnLButtonUp(100, 50);
    view->EnableSelection(true);
    view->UpdateCursor(100, 50, true);
    expectCursor(ViewCursor::Selection, "Shift with selection enabled");
    // The zoom tool leaves a click to the subclass: no panning, no selection.
    view->SetZoomTool();
    view->UpdateCursor(100, 50, false);
    expectCursor(ViewCursor::Zoom, "the zoom tool");
    view->OnLButtonDown(100, 50, false);
    EXPECT_FALSE(view->IsPanning() || view->IsSelecting());
    view->OnLButtonUp(100, 50);
    view->SetSelectionTool();
    EXPECT_FALSE(view->IsZoomTool());
    view->OnLButtonDown(100, 50, false);
    EXPECT_TRUE(view->IsSelecting());
    view->OnLButtonUp(100, 50);
}

TEST_F(ViewFixture, DestroyingTheParentFirstLeavesTheViewUsable) {
    view->SetImage(image, ImageView::kOwnsImage);
    frame->Destroy();
    frame = nullptr;
    wxTheApp->ProcessIdle();  // deletes the frame, and with it the inner window
    EXPECT_EQ(view->GetWindow(), nullptr);
    view->SetZoom(2.0);
    view.reset();
}

}  // namespace

namespace {

class SelectingView : public PaintedView {
public:
    using PaintedView::PaintedView;
    void OnSelectionMade() override { ++made; }
    int made = 0;
};

TEST_F(ViewFixture, DragsPanOrSelectInFilePixels) {
    SelectingView selecting(frame);
    auto* picture = new Image;
    picture->SetFromDIB(Quadrants());
    selecting.SetImage(picture, ImageView::kOwnsImage);
    selecting.SetZoom(4.0);  // 256 x 192 in 200 x 100
    selecting.ScrollTo(POINT{0, 0});
    // Without selection a drag pans: the picture follows the mouse.
    selecting.OnLButtonDown(100, 50, false);
    EXPECT_TRUE(selecting.IsPanning());
    selecting.OnMouseMove(80, 40);
    selecting.OnLButtonUp(80, 40);
    EXPECT_EQ(selecting.GetScrollPosition(), (POINT{20, 10}));
    // With selection and Shift a drag selects; the selection is in file pixels.
    selecting.EnableSelection(true);
    selecting.OnLButtonDown(20, 10, true);
    EXPECT_TRUE(selecting.IsSelecting());
    selecting.OnMouseMove(60, 50);
    selecting.OnLButtonUp(60, 50);
    EXPECT_EQ(selecting.GetSelection(), (RECT{10, 5, 20, 15}));
    EXPECT_EQ(selecting.made, 1);
    // The bottom-right handle dragged past the left edge flips the selection.
    selecting.ShowHandles(true);
    selecting.OnLButtonDown(60, 50, false);
    selecting.OnMouseMove(0, 50);
    selecting.OnLButtonUp(0, 50);
    EXPECT_EQ(selecting.GetSelection(), (RECT{5, 5, 10, 15}));
    EXPECT_EQ(selecting.made, 2);
    // A frame of two zoomed pixels or less is no selection.
    selecting.OnLButtonDown(100, 80, true);
    selecting.OnLButtonUp(101, 81);
    EXPECT_EQ(selecting.GetSelection(), RECT{});
    EXPECT_EQ(selecting.made, 2);
}

}  // namespace

namespace {

TEST_F(ViewFixture, TheEnhancedPictureReplacesTheReducedOne) {
    view->SetImage(image, ImageView::kOwnsImage);
    view->SetFitSize(32, 24);
    view->GetEnhancer().SetFilterType(ViewEnhancer::kNegative);
    view->SetEnhancement(true);
    const wxSize client = view->GetWindow()->GetClientSize();
    wxImage out = view->Painted(client.x, client.y);
    EXPECT_NEAR(out.GetRed(4, 4), 255, 8);  // red, not yet enhanced
    for (int i = 0; i < 2000 && view->GetEnhancer().GetResult().IsNull(); ++i) {
        wxTheApp->ProcessPendingEvents();
        wxMilliSleep(1);
    }
    ASSERT_FALSE(view->GetEnhancer().GetResult().IsNull());
    out = view->Painted(client.x, client.y);
    EXPECT_NEAR(out.GetRed(4, 4), 0, 8);  // the negative of red is cyan
    EXPECT_NEAR(out.GetGreen(4, 4), 255, 8);
    // Scrolling or zooming drops the enhancement.
    view->SetZoom(1.0);
    EXPECT_TRUE(view->GetEnhancer().GetResult().IsNull());
}

}  // namespace

namespace {

// Each paint path against a reference computed here: the weights of the source samples around a
// screen pixel, along one axis, for an enlargement by a whole factor.
enum class Kind { Nearest, Linear, Cubic, Halve };

std::vector<std::pair<int, double>> Weights(Kind kind, int out, int factor) {
    if (kind == Kind::Halve)
        return {{2 * out, 0.5}, {2 * out + 1, 0.5}};
    const int i = out / factor;
    const double t = double(out % factor) / factor;
    switch (kind) {
    case Kind::Nearest: return {{i, 1.0}};
    case Kind::Linear: return {{i, 1 - t}, {i + 1, t}};
    default:  // the cubic through the four samples around, at -1, 0, 1 and 2
        return {{i - 1, -t * (t - 1) * (t - 2) / 6},
                {i, (t + 1) * (t - 1) * (t - 2) / 2},
                {i + 1, -(t + 1) * t * (t - 2) / 2},
                {i + 2, (t + 1) * t * (t - 1) / 6}};
    }
}

TEST_F(ViewFixture, EachPaintPathMatchesItsReference) {
    // Moderate values, so that the cubic's overshoot stays within 0 to 255.
    constexpr int kWidth = 16, kHeight = 12;
    CDIBPtr picture = Blank(kWidth, kHeight, 24);
    uint32_t seed = 7;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c)
                P24(picture, x, y)[c] = uint8_t(60 + (seed = seed * 1664525 + 1013904223) % 131);
    ASSERT_EQ(image->SetFromDIB(picture), 1);
    view->SetImage(image, ImageView::kOwnsImage);

    struct Case { int mode; double zoom; Kind kind; };
    const Case cases[] = {
        {2, 1.0, Kind::Nearest},  // pixel copy
        {2, 4.0, Kind::Nearest},  // replication
        {0, 4.0, Kind::Linear},   // filter A above three times
        {1, 4.0, Kind::Cubic},    // filter B
        {0, 2.0, Kind::Cubic},    // filter B up to three times, whatever the mode
        {2, 0.5, Kind::Halve},    // area averaging
    };
    for (const Case& c : cases) {
        view->SetResampleMode(c.mode);
        view->SetZoom(c.zoom);
        const int width = int(kWidth * c.zoom), height = int(kHeight * c.zoom), factor = std::max(1, int(c.zoom));
        const wxImage out = view->Painted(width, height);
        int worst = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int channel = 0; channel < 3; ++channel) {
                    double want = 0;
                    for (const auto& [row, wy] : Weights(c.kind, y, factor))
                        for (const auto& [col, wx] : Weights(c.kind, x, factor))
                            want += wy * wx *
                                    P24(picture, std::clamp(col, 0, kWidth - 1), std::clamp(row, 0, kHeight - 1))[2 - channel];
                    const unsigned char* rgb = out.GetData() + 3 * (y * width + x);
                    worst = std::max(worst, int(std::abs(rgb[channel] - want) + 0.5));
                }
        EXPECT_LE(worst, 2) << "mode " << c.mode << " zoom " << c.zoom;
    }
}

}  // namespace

namespace {

// A 1200 x 600 page in the 200 x 100 client scrolls at every zoom asked: 300 x 150 at 25 %.
TEST_F(ViewFixture, ScrollFractionAndTheFarEdgesAtEachZoom) {
    auto* page = new Image;
    ASSERT_EQ(page->SetFromDIB(Blank(1200, 600, 24)), 1);
    EXPECT_EQ(view->GetScrollFraction(), (std::array<double, 2>{0.0, 0.0})) << "no document";
    EXPECT_FALSE(view->IsScrolledToRight());
    view->SetImage(page, ImageView::kOwnsImage);
    delete image;
    image = nullptr;
    for (double zoom : {0.25, 1.0, 4.0}) {
        SCOPED_TRACE(zoom);
        view->SetZoom(zoom);
        const SIZE zoomed = view->GetZoomedPageSize();
        ASSERT_EQ(zoomed.cx, LONG(1200 * zoom));
        const POINT limit{zoomed.cx - 200, zoomed.cy - 100};
        ASSERT_EQ(view->GetScrollLimit(), limit);
        struct Case { POINT at; bool right, bottom; };
        const Case cases[] = {{{0, 0}, false, false},
                              {{limit.x, 0}, true, false},
                              {{0, limit.y}, false, true},
                              {{limit.x - 1, limit.y - 1}, false, false},
                              {{limit.x, limit.y}, true, true}};
        for (const Case& c : cases) {
            view->ScrollTo(c.at);
            ASSERT_EQ(view->GetScrollPosition(), c.at);
            const std::array<double, 2> f = view->GetScrollFraction();
            EXPECT_DOUBLE_EQ(f[0], double(c.at.x) / zoomed.cx) << c.at.x;
            EXPECT_DOUBLE_EQ(f[1], double(c.at.y) / zoomed.cy) << c.at.y;
            EXPECT_EQ(view->IsScrolledToRight(), c.right) << c.at.x << "," << c.at.y;
            EXPECT_EQ(view->IsScrolledToBottom(), c.bottom) << c.at.x << "," << c.at.y;
        }
    }
    // A page that fits scrolls on neither axis, so it is at no far edge.
    view->SetZoom(0.1);
    EXPECT_EQ(view->GetScrollLimit(), (POINT{0, 0}));
    EXPECT_FALSE(view->IsScrolledToRight());
    EXPECT_FALSE(view->IsScrolledToBottom());
    view->SetImage(nullptr);
    EXPECT_EQ(view->GetScrollFraction(), (std::array<double, 2>{0.0, 0.0}));
}

// A Shift drag across a scroll: the drag rectangle and then the selection agree in client,
// zoomed and file pixels, and the selection stays on the same part of the page as it scrolls.
TEST_F(ViewFixture, SelectionAndDragRectanglesAgreeInTheThreeSpaces) {
    auto* page = new Image;
    ASSERT_EQ(page->SetFromDIB(Blank(1200, 600, 24)), 1);
    view->SetImage(page, ImageView::kOwnsImage);
    delete image;
    image = nullptr;
    view->EnableSelection(true);
    auto file = [](LONG v, double zoom) { return LONG(v / zoom + 0.5); };
    for (double zoom : {0.25, 1.0, 4.0}) {
        SCOPED_TRACE(zoom);
        view->ClearSelection();
        view->SetZoom(zoom);
        const POINT limit = view->GetScrollLimit();
        view->ScrollTo(POINT{limit.x / 2, limit.y / 2});
        const POINT start = view->GetScrollPosition();
        view->OnLButtonDown(20, 10, true);
        view->OnMouseMove(120, 70);
        ASSERT_TRUE(view->IsSelecting());
        EXPECT_EQ(view->ScrollBy(30, 15), (POINT{30, 15}));
        view->OnMouseMove(150, 80);
        const POINT s = view->GetScrollPosition();
        // The anchor stays on its picture point; the mouse end is where the mouse is now.
        const RECT zoomed{20 + start.x, 10 + start.y, 150 + s.x, 80 + s.y};
        EXPECT_EQ(view->GetDragRect(kZoomedSpace), zoomed);
        EXPECT_EQ(view->GetDragRect(kClientSpace), (RECT{zoomed.left - s.x, zoomed.top - s.y, 150, 80}));
        const RECT inFile{file(zoomed.left, zoom), file(zoomed.top, zoom), file(zoomed.right, zoom),
                          file(zoomed.bottom, zoom)};
        EXPECT_EQ(view->GetDragRect(kFileSpace), inFile);

        view->OnLButtonUp(150, 80);
        ASSERT_FALSE(view->IsSelecting());
        EXPECT_EQ(view->GetSelectionRect(kFileSpace), inFile) << "the selection is what was dragged";
        const RECT z = view->GetSelectionRect(kZoomedSpace);
        // Back from file pixels the sides are within half a file pixel of the dragged ones.
        EXPECT_LE(std::abs(z.left - zoomed.left), zoom / 2 + 0.5);
        EXPECT_LE(std::abs(z.bottom - zoomed.bottom), zoom / 2 + 0.5);
        RECT client = view->GetSelectionRect(kClientSpace);
        EXPECT_EQ(client, (RECT{z.left - s.x, z.top - s.y, z.right - s.x, z.bottom - s.y}));
        EXPECT_TRUE(view->IsPointInSelection((client.left + client.right) / 2, (client.top + client.bottom) / 2));
        EXPECT_TRUE(view->IsPointInSelection(client.left, client.top));
        EXPECT_FALSE(view->IsPointInSelection(client.right, client.top));
        EXPECT_FALSE(view->IsPointInSelection(client.left, client.top - 1));

        // Scrolling moves only the client rectangle.
        view->ScrollBy(-7, -3);
        EXPECT_EQ(view->GetSelectionRect(kFileSpace), inFile);
        EXPECT_EQ(view->GetSelectionRect(kZoomedSpace), z);
        client = view->GetSelectionRect(kClientSpace);
        EXPECT_EQ(client.left, z.left - s.x + 7);
        EXPECT_EQ(client.bottom, z.bottom - s.y + 3);
        // No drag runs any more.
        EXPECT_EQ(view->GetDragRect(kFileSpace).right - view->GetDragRect(kFileSpace).left, 0);
    }
}

// With handles shown but no selection, a drag from near the top-left corner grabs no handle of
// an empty frame: it selects from where the button went down.
TEST_F(ViewFixture, NoHandleToGrabWithoutASelection) {
    view->SetImage(image, ImageView::kOwnsImage);
    view->SetZoom(1.0);  // 64 x 48: fits, so a left drag selects
    view->EnableSelection(true);
    view->ShowHandles(true);
    view->OnLButtonDown(2, 2, false);
    view->OnMouseMove(40, 30);
    view->OnLButtonUp(40, 30);
    EXPECT_EQ(view->GetSelectionRect(kFileSpace), (RECT{2, 2, 40, 30}));
}

TEST_F(ViewFixture, ToolQueriesAndTheHiddenCursor) {
    struct Case { void (ImageView::*set)(); bool standard, selectionOnly, zoomOnly; };
    const Case cases[] = {{&ImageView::SetSelectionTool, false, true, false},
                          {&ImageView::SetZoomTool, false, false, true},
                          {&ImageView::SetStandardTool, true, false, false}};
    for (const Case& c : cases) {
        (view.get()->*c.set)();
        EXPECT_EQ(view->IsStandardTool(), c.standard);
        EXPECT_EQ(view->IsSelectionToolOnly(), c.selectionOnly);
        EXPECT_EQ(view->IsZoomToolOnly(), c.zoomOnly);
    }
    view->SetImage(image, ImageView::kOwnsImage);
    view->SetZoom(1.0);  // 64 x 48: fits
    view->SetHideCursor(true);
    view->UpdateCursor(10, 10, false);
    EXPECT_EQ(view->GetViewCursor(), ViewCursor::Hidden);
    view->UpdateCursor(10, 10, false, true);
    EXPECT_EQ(view->GetViewCursor(), ViewCursor::Arrow) << "Ctrl or a button shows it";
    view->SetZoom(4.0);  // scrolls: the hand shows
    view->UpdateCursor(10, 10, false);
    EXPECT_EQ(view->GetViewCursor(), ViewCursor::OpenHand);
    view->SetHideCursor(false);
    view->SetZoom(1.0);
    view->UpdateCursor(10, 10, false);
    EXPECT_EQ(view->GetViewCursor(), ViewCursor::Arrow);
}

}  // namespace
}  // namespace
}  // namespace ImageViewTest_cpp
