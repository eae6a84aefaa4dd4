#include "ImageLibUI/CompanionWindows.h"

#include "ImageLib/DIBManager.h"
#include "ImageLibTesting/TestImages.h"
#include "ImageLibUI/ImageView.h"

#include <gtest/gtest.h>

#include <memory>

#include <wx/app.h>
#include <wx/frame.h>

using namespace testimg;

namespace {

struct CompanionTest : ::testing::Test {
    void SetUp() override {
        InitDIBManager();
        frame = new wxFrame(nullptr, wxID_ANY, "companions", wxDefaultPosition, wxSize(500, 400));
        frame->SetClientSize(200, 100);
        frame->Show();
        view = std::make_unique<ImageView>(frame);
        auto* image = new Image;
        image->SetFromDIB(Noise(400, 200, 24));
        view->SetImage(image, ImageView::kOwnsImage);
        view->SetZoom(1.0);
    }
    void TearDown() override {
        view.reset();
        frame->Destroy();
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
    survey->MoveViewTo(150, 75);
    EXPECT_EQ(view->GetScrollPosition(), (POINT{200, 100}));
    EXPECT_EQ(survey->GetFrame(), (RECT{100, 50, 200, 100}));
    survey->MoveViewTo(-40, 10);
    EXPECT_EQ(view->GetScrollPosition(), (POINT{0, 0}));
    // Without the move-the-view flag the view stays.
    survey->SetMoveView(false);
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
    EXPECT_EQ(docked->GetCentre(), (POINT{60, 50}));
    view->SetZoom(2.0);
    view->MagnifierMouseAt(10, 20);
    const POINT s = view->GetScrollPosition();
    EXPECT_EQ(docked->GetCentre(), (POINT{LONG((s.x + 10) / 2), LONG((s.y + 20) / 2)}));
    view->EnableMagnifier(false);
}

}  // namespace
