/*
 * Checks the survey and magnifier windows against a live ImageView in a real frame. The fixture
 * shows a 400 x 200 page at zoom 1 in a 200 x 100 client, and the expected rectangles are worked
 * out from those sizes. The first tests link a companion to the view, drive one side and read the
 * other. The outline test needs only a host frame and a lens, and compares pixels read from the
 * screen and from PaintTo.
 */
#include "ImageLibUI/CompanionWindows.h"

#include "ImageLib/DIBManager.h"
#include "ImageLibTesting/TestImages.h"
#include "ImageLibUI/ImageView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/utils.h>

namespace CompanionWindowsTest_cpp {
namespace {

using namespace testimg;

namespace {

struct CompanionTest : ::testing::Test {
    void SetUp() override {
        InitDIBManager();
        frame = new wxFrame(nullptr, wxID_ANY, "companions", wxDefaultPosition, wxSize(500, 400));
        // The outer size above includes borders and title bar; the tests depend on this exact
        // client size.
        frame->SetClientSize(200, 100);
        frame->Show();
        view = std::make_unique<ImageView>(frame);
        auto* image = new Image;
        image->SetFromDIB(Noise(400, 200, 24));
        // kOwnsImage passes deletion to the view, so the bare new has no delete here.
        view->SetImage(image, ImageView::kOwnsImage);
        // At zoom 1 a zoomed pixel is a page pixel, so the scroll limits are 400 - 200 = 200 and
        // 200 - 100 = 100.
        view->SetZoom(1.0);
    }
    void TearDown() override {
        // The view goes while its parent frame still exists.
        view.reset();
        frame->Destroy();
        // Destroy only queues a top-level window for deletion; idle processing carries it out
        // before the next test.
        wxTheApp->ProcessIdle();
    }
    wxFrame* frame = nullptr;
    std::unique_ptr<ImageView> view;
};

TEST_F(CompanionTest, SurveyKeepsTwoToOneAndItsDragScrollsTheView) {
    SurveyWindow* survey = CreateSurveyWindow(frame);
    survey->SetView(view.get());
    survey->SetPicture(Noise(400, 200, 24));
    EXPECT_EQ(survey->GetClientSize(), wxSize(200, 100));
    // A 200 x 100 view over a 400 x 200 page: the frame is a quarter of the survey.
    EXPECT_EQ(survey->GetFrame(), (RECT{0, 0, 100, 50}));
    // The survey is at half the page's scale, so (150, 75) is page point (300, 150). Centring the
    // view there puts its corner at (300 - 100, 150 - 50), exactly the scroll limit.
    survey->MoveViewTo(150, 75);
    EXPECT_EQ(view->GetScrollPosition(), (POINT{200, 100}));
    EXPECT_EQ(survey->GetFrame(), (RECT{100, 50, 200, 100}));
    // Page point (-80, 20) would put the corner at (-180, -30); both axes are held at 0.
    survey->MoveViewTo(-40, 10);
    EXPECT_EQ(view->GetScrollPosition(), (POINT{0, 0}));
    // Without the move-the-view flag the view stays.
    survey->SetMoveView(false);
    // The same point scrolled to (200, 100) above, so staying at the origin is the flag's doing.
    survey->MoveViewTo(150, 75);
    EXPECT_EQ(view->GetScrollPosition(), (POINT{0, 0}));
}

TEST_F(CompanionTest, MagnifierFollowsTheMouse) {
    MagnifierSettings settings;
    settings.docked = true;
    settings.lensSize = 120;
    view->SetMagnifierSettings(settings);
    MagnifyWindow* docked = CreateMagnifierWindow(frame);
    view->SetMagnifierWindow(docked);
    view->EnableMagnifier(true);
    EXPECT_EQ(docked->GetClientSize(), wxSize(120, 120));
    view->ScrollBy(50, 30);
    view->MagnifierMouseAt(10, 20);
    // The centre is in picture pixels: scroll plus mouse, 50 + 10 and 30 + 20.
    EXPECT_EQ(docked->GetCentre(), (POINT{60, 50}));
    view->SetZoom(2.0);
    view->MagnifierMouseAt(10, 20);
    // Zooming may move the scroll position, so it is read back; dividing by the zoom of 2 turns
    // zoomed pixels into picture pixels.
    const POINT s = view->GetScrollPosition();
    EXPECT_EQ(docked->GetCentre(), (POINT{LONG((s.x + 10) / 2), LONG((s.y + 20) / 2)}));
    view->EnableMagnifier(false);
}

// The docked lens draws the view's picture: a new picture replaces the one the view let go of.
TEST_F(CompanionTest, MagnifierDrawsThePictureTheViewShows) {
    MagnifierSettings settings;
    settings.docked = true;
    view->SetMagnifierSettings(settings);
    MagnifyWindow* docked = CreateMagnifierWindow(frame);
    view->SetMagnifierWindow(docked);
    view->EnableMagnifier(true);
    EXPECT_EQ(docked->GetDocument(), view->GetImage());
    auto* next = new Image;
    next->SetFromDIB(Noise(300, 150, 24));
    view->SetImage(next, ImageView::kOwnsImage);  // the first picture is deleted here
    EXPECT_EQ(docked->GetDocument(), next);
    wxBitmap bitmap(docked->GetClientSize());
    wxMemoryDC dc(bitmap);
    // Painting makes the lens use its document, so a pointer kept to the deleted picture would be
    // followed here.
    docked->PaintTo(dc);
    view->EnableMagnifier(false);
    EXPECT_EQ(docked->GetDocument(), nullptr);
}

// The lens's outline: outside the ellipse the parent shows, on the screen and in what the window
// paints as its outline changes.
TEST_F(CompanionTest, MagnifierOutlineShowsTheParentOutsideTheEllipse) {
    auto* host = new wxFrame(nullptr, wxID_ANY, "outline", wxPoint(600, 40), wxSize(200, 200));
    // A background unlike the lens's red lets a pixel's colour tell which window drew it.
    host->SetBackgroundColour(wxColour(10, 200, 30));
    host->Show();
    MagnifyWindow* lens = CreateMagnifierWindow(host);
    lens->Move(20, 20);
    MagnifierSettings settings;
    settings.shape = 1;
    settings.lensSize = 60;
    lens->SetSettings(settings);
    lens->SetColours(wxColour(200, 0, 0), wxColour(200, 0, 0));
    // Showing, moving and shaping reach the screen through events, so the pixels are read only
    // after 20 rounds of about 10 ms.
    for (int i = 0; i < 20; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const wxColour parent(10, 200, 30), red(200, 0, 0);
    // The ellipse in the 60 x 60 lens has its centre near (30, 30) and a radius of 30. (7, 7) is
    // about 32.5 away and so outside, though well within the square; (30, 3) is 27 away and
    // inside.
    const std::vector<wxPoint> corners{{1, 1}, {58, 1}, {1, 58}, {58, 58}, {7, 7}}, inside{{30, 30}, {30, 3}, {3, 30}};
    {
        wxScreenDC screen;
        auto at = [&](const wxPoint& p) {
            wxColour c;
            screen.GetPixel(lens->ClientToScreen(p), &c);
            return c;
        };
        for (const wxPoint& p : corners)
            EXPECT_TRUE(at(p) == parent) << p.x << "," << p.y;
        for (const wxPoint& p : inside)
            EXPECT_TRUE(at(p) == red) << p.x << "," << p.y;
    }
    struct Step { const char* what; std::function<void()> change; int outline; wxColour corner; };
    // The steps run in order on one lens, each starting from the state the last one left. In the
    // last, settings.shape is still 1, so outline 0 shows that docked overrides the shape.
    const Step steps[] = {
        {"ellipse", [] {}, 1, parent},
        // Docking squares the lens but keeps the outline.
        {"docked", [&] { lens->SetDocked(true); }, 1, parent},
        {"rectangle", [&] { lens->SetShape(0); }, 0, red},
        {"ellipse again", [&] { lens->SetDocked(false), lens->SetShape(1); }, 1, parent},
        // A docked record is a rectangle throughout.
        {"docked record", [&] { settings.docked = true, lens->SetSettings(settings); }, 0, red},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(lens->GetOutline(), step.outline) << step.what;
        wxBitmap bitmap(60, 60, 24);
        {
            wxMemoryDC dc(bitmap);
            // A colour that is neither the parent's nor the lens's makes any corner PaintTo leaves
            // untouched fail the check.
            dc.SetBackground(wxBrush(wxColour(1, 2, 3)));
            dc.Clear();
            lens->PaintTo(dc);
        }
        // The memory DC has gone out of scope by now, which releases the bitmap for conversion.
        const wxImage out = bitmap.ConvertToImage();
        auto at = [&](const wxPoint& p) { return wxColour(out.GetRed(p.x, p.y), out.GetGreen(p.x, p.y), out.GetBlue(p.x, p.y)); };
        for (const wxPoint& p : corners)
            EXPECT_TRUE(at(p) == step.corner) << step.what << " " << p.x << "," << p.y;
        for (const wxPoint& p : inside)
            EXPECT_TRUE(at(p) == red) << step.what << " " << p.x << "," << p.y;
    }
    host->Destroy();
    wxTheApp->ProcessIdle();
}

}  // namespace
}  // namespace
}  // namespace CompanionWindowsTest_cpp
