// The rating strip and the tag box: the value of a position, clicks inside and outside the
// captured strip, Escape, hover tracking, the tag box's cycle, and their pictures.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include "ChromeUI/RatingPopup.h"
#include "ChromeUI/TaggingWnd.h"
#include "ChromeUI/UiDrawing.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "ReferenceImage.h"
#include "WindowTesting.h"

namespace RatingAndTaggingTest_cpp {
namespace {
namespace {

// Exercises the rating strip and the tag box as children of one panel, with mouse and key events
// handed straight to the window. The fixture installs the resources and colours first, then counts
// in `ratingSent_` and `taggingSent_` the change events that reach the panel with id 100. A test
// compares those counts with the control's own value, since the strip also reports clicks and keys
// that change nothing. Pictures come from Render, so those tests need no painting on screen.
// TearDown puts back the module and scheme that other tests share.
class SmallWindows : public testing::Test {
protected:
    void SetUp() override {
        // Loaded once and kept for the life of the process, as the default module is a pointer to
        // it.
        static const ResourceModule bundle = [] {
            ResourceModule m;
            std::wstring error;
            EXPECT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, m, error));
            return m;
        }();
        previous_ = GetDefaultResourceModule();
        SetDefaultResourceModule(&bundle);
        FillUiColorSchemeTable();
        frame_ = new wxFrame(nullptr, wxID_ANY, "small", wxPoint(0, 0), wxSize(300, 200));
        panel_ = new wxPanel(frame_);
        // The comparison adds 1 or 0, so an event with another id is not counted.
        panel_->Bind(EVT_RATING_CHANGED, [this](wxCommandEvent& e) { ratingSent_ += e.GetId() == 100; });
        panel_->Bind(EVT_TAGGING_CHANGED, [this](wxCommandEvent& e) { taggingSent_ += e.GetId() == 100; });
        frame_->Show();
        Settle(2);
    }
    void TearDown() override {
        frame_->Destroy();
        Settle(2);
        SetDefaultResourceModule(previous_);
        SetUiColorScheme(2);
    }

    // The position is relative to the window and may lie outside it, which is how a window that
    // has captured the mouse sees clicks elsewhere.
    static void Mouse(wxWindow* window, wxEventType type, int x, int y) {
        wxMouseEvent event(type);
        event.SetEventObject(window);
        event.SetPosition(wxPoint(x, y));
        event.m_leftDown = type == wxEVT_LEFT_DOWN;
        window->ProcessWindowEvent(event);
    }

    const ResourceModule* previous_ = nullptr;
    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    int ratingSent_ = 0;
    int taggingSent_ = 0;
};

}  // namespace

TEST(RatingValue, OfAPositionAcrossTheStrip) {
    // Each value is 16 pixels wide: 15 / 16 + 1 is 1, 16 / 16 + 1 is 2 and 79 / 16 + 1 is 5. From
    // 80 on the value is 0, no rating, up to 97, the last column of the strip. Left of the strip
    // it stays at 1.
    const std::pair<int, int> cases[] = {{-5, 1}, {0, 1}, {15, 1}, {16, 2}, {79, 5}, {80, 0}, {85, 0}, {97, 0}};
    for (const auto& [x, value] : cases) EXPECT_EQ(CRatingPopup::ValueAt(x), value) << x;
}

TEST_F(SmallWindows, RatingPopupStartsHiddenAtItsSize) {
    auto* popup = new CRatingPopup(panel_, true);
    EXPECT_FALSE(popup->IsShown());
    EXPECT_EQ(popup->GetId(), 100);
    EXPECT_EQ(popup->GetName(), "Rating");
    EXPECT_EQ(popup->GetRect(), wxRect(0, 0, 98, 18));
    EXPECT_EQ(popup->GetRating(), 0);
    popup->MoveTo(30, 40);
    // Only the position changes; the size stays at 98 by 18.
    EXPECT_EQ(popup->GetRect(), wxRect(30, 40, 98, 18));
}

TEST_F(SmallWindows, ClicksChooseInsideTheCapturedStripOnly) {
    auto* popup = new CRatingPopup(panel_, true);
    // With tracking off a click takes the value under its own position; with it on, it would take
    // the value the pointer last hovered over.
    popup->SetTrackHover(false);
    popup->SetRating(3);
    popup->ShowPopup(true);
    EXPECT_TRUE(popup->HasCapture());
    // 79, 17 is the last column of value 5 in the bottom row, so it still counts as inside. After
    // it the rating stays at 5, though a click at 200 points at 0 and one at 40, 30 points at 3.
    const struct {
        int x, y, chosen;
    } clicks[] = {{85, 5, 0}, {0, 5, 1}, {40, 5, 3}, {79, 17, 5},
                  // Outside the strip: the pointed value follows, the chosen one stays.
                  {-5, 5, 5}, {200, 5, 5}, {40, 30, 5}, {40, -1, 5}};
    int sent = 0;
    for (const auto& click : clicks) {
        Mouse(popup, wxEVT_LEFT_DOWN, click.x, click.y);
        EXPECT_EQ(popup->GetRating(), click.chosen) << click.x << "," << click.y;
        EXPECT_EQ(popup->GetHoverValue(), CRatingPopup::ValueAt(click.x));
        // Clicks outside count as well, so the parent gets an event even when the rating has not
        // changed.
        EXPECT_EQ(ratingSent_, ++sent) << "every click tells the parent";
    }
    popup->Hide();
    // Hiding has to give the capture back, or the mouse would stay tied to a hidden window.
    EXPECT_FALSE(popup->HasCapture());
}

TEST_F(SmallWindows, EscapeTellsTheParentWithTheRatingUnchanged) {
    auto* popup = new CRatingPopup(panel_, false);
    popup->SetRating(4);
    popup->ShowPopup(true);
    EXPECT_FALSE(popup->HasCapture()) << "no capture mode";
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_ESCAPE;
    key.SetEventObject(popup);
    popup->ProcessWindowEvent(key);
    EXPECT_EQ(ratingSent_, 1);
    EXPECT_EQ(popup->GetRating(), 4);
    // The same event object is sent again with another key; the count stays at 1, so only Escape
    // is reported here.
    key.m_keyCode = 'A';
    popup->ProcessWindowEvent(key);
    EXPECT_EQ(ratingSent_, 1);
}

TEST_F(SmallWindows, HoverFollowsThePointerAfterTheFirstPaint) {
    auto* popup = new CRatingPopup(panel_, true);
    popup->SetRating(2);
    popup->ShowPopup(false);
    // No event has run since it was shown, so it has not painted yet.
    ASSERT_FALSE(popup->HasBeenPainted());
    Mouse(popup, wxEVT_MOTION, 70, 5);
    // Position 70 would give 70 / 16 + 1 = 5. The hover value is still the rating, 2, because
    // movement is ignored until the strip has painted.
    EXPECT_EQ(popup->GetHoverValue(), 2);
    // Painting depends on the event loop, so this asks repeatedly but gives up after 200 rounds
    // instead of hanging.
    for (int i = 0; i < 200 && !popup->HasBeenPainted(); ++i) {
        popup->Refresh();
        popup->Update();
        Settle(1);
    }
    ASSERT_TRUE(popup->HasBeenPainted());
    Mouse(popup, wxEVT_MOTION, 70, 5);
    EXPECT_EQ(popup->GetHoverValue(), 5);
    // With tracking on, the click takes the pointed value, wherever it lands inside.
    Mouse(popup, wxEVT_LEFT_DOWN, 10, 5);
    // By its position, 10 would mean a rating of 1; the 5 comes from the movement to 70 just
    // before.
    EXPECT_EQ(popup->GetRating(), 5);
    // Shown again, it waits for a paint once more.
    popup->Hide();
    popup->ShowPopup(false);
    EXPECT_FALSE(popup->HasBeenPainted());
}

TEST_F(SmallWindows, RatingPopupMatchesItsReferences) {
    auto* popup = new CRatingPopup(panel_, false);
    for (int scheme : {0, 2}) {
        SetUiColorScheme(scheme);
        for (int hover : {3, 0}) {
            // Setting the rating also sets the value drawn as pointed at, so no mouse event is
            // needed for these pictures.
            popup->SetRating(hover);
            EXPECT_TRUE(MatchesReference(popup->Render().ConvertToImage(),
                                         "rating-hover" + std::to_string(hover) + "-scheme" + std::to_string(scheme)));
        }
    }
    // Without the border the frame takes the fill.
    popup->SetBorder(false);
    const wxImage plain = popup->Render().ConvertToImage();
    // The corner pixel belongs to the frame, so it shows which colour the frame got. The expected
    // colour is read under the scheme the loop ended with.
    EXPECT_EQ(wxColour(plain.GetRed(0, 0), plain.GetGreen(0, 0), plain.GetBlue(0, 0)), UiColour(GetUiPropertyBackColor()));
}

TEST_F(SmallWindows, TaggingBoxTurnsMixedIntoTaggedThenUntagged) {
    auto* box = new CTaggingWnd(panel_);
    EXPECT_TRUE(box->IsShown());
    EXPECT_EQ(box->GetId(), 100);
    EXPECT_EQ(box->GetName(), "Tagging");
    EXPECT_EQ(box->GetRect(), wxRect(0, 0, 17, 17));
    box->MoveTo(20, 30);
    EXPECT_EQ(box->GetRect(), wxRect(20, 30, 17, 17));
    box->SetState(2);
    // From mixed, 2, the clicks give 1, 0 and 1: mixed is left with the first click and does not
    // come back by clicking.
    for (int expected : {1, 0, 1}) {
        Mouse(box, wxEVT_LEFT_DOWN, 8, 8);
        EXPECT_EQ(box->GetState(), expected);
    }
    // One event for each of the three clicks; neither SetState nor MoveTo added to the count.
    EXPECT_EQ(taggingSent_, 3);
}

TEST_F(SmallWindows, TaggingBoxMatchesItsReferences) {
    auto* box = new CTaggingWnd(panel_);
    for (int state : {0, 1, 2}) {
        box->SetState(state);
        const wxImage image = box->Render().ConvertToImage();
        EXPECT_TRUE(MatchesReference(image, "tagging-state" + std::to_string(state)));
        // The corner is checked in each state, so the frame stays black whatever the box shows
        // inside.
        EXPECT_EQ(wxColour(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0)), *wxBLACK) << "its frame";
    }
}

}  // namespace
}  // namespace RatingAndTaggingTest_cpp
