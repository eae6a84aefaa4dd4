// The sliders on screen: the gallery of every parameter-slider look and of the zoom slider,
// notifications, the mouse and keys through the action simulator, the zoom buttons' repeat.
#include "ControlsUI/BitmapSlider.h"
#include "ControlsUI/FancySlider.h"
#include "ControlsUI/FlatComboBox.h"
#include "ControlsUI/ZoomSlider.h"
#include "Controls/edits/EditLocale.h"
#include "Develop/RegisterAllFilters.h"
#include "EditEngines/RegisterEditEngines.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "ReferenceImage.h"
#include "WindowTesting.h"

namespace SlidersTest_cpp {
namespace {
namespace {

// The bevelled channel of the gallery is built by the border engine, not read from an earlier
// run's cache: the cache folder (read once per process) is the tests' own and empty.
const std::filesystem::path kCacheHome = [] {
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and
    // not a string literal. It returns null on failure, and then a fixed folder name is used.
    char pattern[] = "/tmp/sliders-cache-XXXXXX";
    const char* made = mkdtemp(pattern);
    const std::filesystem::path home = made ? made : "/tmp/sliders-cache";
    // This runs while the file's globals are initialised, before a test body can make the process
    // read the cache folder. The 1 replaces a value inherited from the environment.
    setenv("XDG_CACHE_HOME", home.c_str(), 1);
    return home;
}();
// Clears the cache folder when the program ends. The object is defined after kCacheHome in the
// same file, so it is destroyed first and the path is still alive in its destructor.
struct RemoveCacheHome {
    ~RemoveCacheHome() {
        std::error_code error;
        // The overload with an error code reports a failed removal through the code; the throwing
        // one could end the program from inside a destructor.
        std::filesystem::remove_all(kCacheHome, error);
    }
} removeCacheHome;

// Gives each test a shown frame with one panel, whose handler sorts the sliders' notifications
// into the vectors and the counter below. Tests put their sliders on this panel, because only what
// reaches it is recorded.
class Sliders : public ::testing::Test {
protected:
    // SetUserEditLocale is handed the address of this member, so TearDown passes nullptr before
    // the fixture and its locale go away.
    EditLocale locale;  // pinned: '.', ',' and '-'
    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    std::vector<int> changes;  // values reported by fancy sliders
    std::vector<std::pair<long, long>> moves;  // bitmap slider posts: id, position
    int zoomChanges = 0;

    void SetUp() override {
        SetUserEditLocale(&locale);
        frame = new wxFrame(nullptr, wxID_ANY, "sliders", wxPoint(0, 0), wxSize(520, 300));
        panel = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(520, 300));
        panel->SetBackgroundColour(wxColour(240, 240, 240));
        panel->Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& e) {
            // Both sliders tell of a change with the same message.
            if (e.Message() == WM_FANCYSLIDER_CHANGED && dynamic_cast<CFancySlider*>(e.Sender()))
                changes.push_back(static_cast<CFancySlider*>(e.Sender())->GetValue());
            else if (e.Message() == CZoomSlider::kChangedMessage && dynamic_cast<CZoomSlider*>(e.Sender()))
                ++zoomChanges;
            else if (e.Message() == WM_BITMAPSLIDER_MOVED)
                moves.emplace_back(e.First(), e.Second());
        });
        frame->Show();
        Settle();
    }
    // The frame goes first and gets time to settle while the fixture still exists, because the
    // panel's handler writes to its members. The locale is unset after that.
    void TearDown() override {
        frame->Destroy();
        Settle(2);
        SetUserEditLocale(nullptr);
    }

    // Builds a slider in the order the tests rely on: the plain window with its place and size,
    // then the parameters, then the look. The qualified wxWindow::Create is needed because the
    // slider has a Create of its own that takes a style. The panel owns the result.
    CFancySlider* Fancy(int style, float min, float max, float def, int decimals = 0, wxPoint at = {10, 10}) {
        auto* slider = new CFancySlider(&Bundle());
        slider->wxWindow::Create(panel, wxID_ANY, at, wxSize(240, 24));
        slider->SetParams({L"Amount", min, max, def, decimals});
        EXPECT_TRUE(slider->Create(style));
        Settle(3);
        return slider;
    }
};

// The painted parts of a fancy slider (the toolkit's edit is not drawn) at `at`.
void DrawFancy(CFancySlider* slider, wxDC& dc, wxPoint at) {
    // Each part paints from its own (0, 0), so the device origin is moved to where the part stands
    // before it draws. A slider at (4, 2) whose bitmap slider sits at (0, 5) has that one drawn
    // from (4, 7).
    dc.SetDeviceOrigin(at.x, at.y);
    slider->DrawBackground(dc);
    dc.SetDeviceOrigin(at.x + slider->GetBitmapSlider()->GetPosition().x, at.y + slider->GetBitmapSlider()->GetPosition().y);
    slider->GetBitmapSlider()->Draw(dc);
    // A spin control of another type, or none at all, fails the cast and is left out of the
    // picture.
    if (auto* spin = dynamic_cast<CFancySpinButtonCtrl*>(slider->GetSpin())) {
        dc.SetDeviceOrigin(at.x + spin->GetPosition().x, at.y + spin->GetPosition().y);
        spin->Draw(dc);
    }
    dc.SetDeviceOrigin(0, 0);
}

// A fancy slider that counts how often its bitmap slider asks it to paint the caption's box (the
// 18-pixel strip at the slider's top) off screen.
class CountingFancySlider : public CFancySlider {
public:
    using CFancySlider::CFancySlider;
    void PaintBackgroundFor(wxWindow* child, wxDC& dc, const wxRect& rect) override {
        if (rect.height == 18) ++captionBoxesPainted;
        // The real background is still painted, so the caption's colour is judged over the same
        // pixels as without the counter.
        CFancySlider::PaintBackgroundFor(child, dc, rect);
    }
    int captionBoxesPainted = 0;
};

}  // namespace

// The caption's colour is judged over what its box shows once: painted again, the slider does not
// ask its parent again; a changed background behind it or a changed size is judged anew.
TEST_F(Sliders, CaptionColourIsJudgedAgainOnlyWhenWhatItShowsOverChanges) {
    auto* fancy = new CountingFancySlider(&Bundle());
    fancy->wxWindow::Create(panel, wxID_ANY, wxPoint(10, 10), wxSize(240, 24));
    fancy->SetParams({L"Amount", 0, 100, 30, 0});
    ASSERT_TRUE(fancy->Create(0));
    CBitmapSlider* slider = fancy->GetBitmapSlider();
    ASSERT_FALSE(slider->Core().Caption().empty());
    // Draws into a new bitmap each time, so a background remembered between two calls can only be
    // held by the slider, not by the canvas.
    const auto paint = [slider] {
        wxBitmap canvas(slider->GetClientSize().x, slider->GetClientSize().y, 24);
        wxMemoryDC dc(canvas);
        slider->Draw(dc);
    };
    paint();
    EXPECT_EQ(fancy->captionBoxesPainted, 1);
    paint();
    EXPECT_EQ(fancy->captionBoxesPainted, 1) << "painted again over the same background";
    panel->SetBackgroundColour(wxColour(30, 30, 30));
    paint();
    EXPECT_EQ(fancy->captionBoxesPainted, 2) << "the panel behind the fancy slider turned dark";
    paint();
    EXPECT_EQ(fancy->captionBoxesPainted, 2);
    // Only the width changes. The caption's box keeps its 18 pixels of height and so is still
    // recognised by the counter.
    slider->SetSize(slider->GetSize().x - 20, slider->GetSize().y);
    paint();
    EXPECT_EQ(fancy->captionBoxesPainted, 3) << "a narrower caption box";
}

// Every horizontal look tall enough for a caption keeps its groove below the caption's baseline,
// so that the caption is not struck through by it.
TEST_F(Sliders, TheCaptionStandsAboveTheGroove) {
    wxClientDC measure(panel);
    measure.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    int height = 0, descent = 0;
    measure.GetTextExtent("Amount", nullptr, &height, &descent);
    // With a text height of 17 and a descent of 4, the baseline is at 2 + 17 - 4 = 15, and the
    // groove may not begin above row 15.
    const int baseline = 2 + height - descent;  // the caption is drawn 2 pixels down
    for (int style = 0; style < kFancySliderStyleCount; ++style) {
        const FancySliderStyle& look = GetFancySliderStyle(style);
        // Vertical looks and those lower than 24 pixels are outside this rule and are skipped.
        if (look.vertical || look.height < 24) continue;
        CFancySlider* slider = Fancy(style, 0, 100, 30);
        const SliderPicture& channel = slider->GetBitmapSlider()->Bitmaps().Channel();
        ASSERT_FALSE(channel.IsNull()) << style;
        const int x = channel.width / 2;
        // Walks down the middle column from row 1 until the colour differs from that row's; the
        // row reached is taken as the groove's top. The height is tested before the pixel is read,
        // so a column of one colour ends at the channel's height without reading past it.
        int groove = 1;
        while (groove < channel.height && channel.At(x, groove) == channel.At(x, 1)) ++groove;
        EXPECT_GE(groove, baseline) << "look " << style;
        slider->Destroy();
    }
}

TEST_F(Sliders, GalleryOfEveryLookAndTheZoomSlider) {
    // Two columns of 250 pixels, enabled on the left and disabled on the right, with 56 pixels of
    // height for each look and room for 40 of them. The zoom sliders follow at 40 * 56 + 4 = 2244
    // and the bevelled look at 2274. More than 40 looks would run into those rows.
    wxBitmap canvas(2 * 250, 40 * 56 + 30 + 40, 24);
    wxMemoryDC dc(canvas);
    dc.SetBackground(wxBrush(wxColour(240, 240, 240)));
    dc.Clear();
    for (int style = 0; style < kFancySliderStyleCount; ++style) {
        const FancySliderStyle& look = GetFancySliderStyle(style);
        auto* slider = new CFancySlider(&Bundle());
        // A vertical look gets 16 pixels more than its own height. A horizontal one with an edit
        // is made 240 wide, which keeps it inside its 250-pixel column.
        slider->wxWindow::Create(panel, wxID_ANY, wxPoint(0, 0),
                                 look.vertical ? wxSize(look.width, look.height + 16)
                                               : wxSize(look.hasEdit ? 240 : look.width, look.height));
        slider->SetParams({L"Look " + std::to_wstring(style), 0, 100, 30, 0});
        ASSERT_TRUE(slider->Create(style));
        const wxPoint at(4, style * 56 + 2);
        DrawFancy(slider, dc, at);
        slider->Enable(false);
        DrawFancy(slider, dc, at + wxPoint(250, 0));
        // All sliders are created at the panel's (0, 0) and placed only by the drawing offset, so
        // each is removed before the next one is made.
        slider->Destroy();
    }
    // The zoom slider is drawn without its list at x 4 and with it at x 250. Its parts are painted
    // separately: the track 18 pixels in and the list 105 pixels in. The list is touched only in
    // the pass that asked for one.
    for (bool list : {false, true}) {
        auto* zoom = new CZoomSlider(&Bundle());
        zoom->SetShowList(list);
        zoom->SetLogarithmic(true);
        zoom->SetRange(2, 10000, 100);
        ASSERT_TRUE(zoom->Create(panel, wxID_ANY, wxPoint(0, 0)));
        const int x = list ? 250 : 4;
        dc.SetDeviceOrigin(x, 40 * 56 + 4);
        zoom->Draw(dc);
        dc.SetDeviceOrigin(x + 18, 40 * 56 + 4);
        zoom->GetSlider()->Draw(dc);
        if (list) {
            dc.SetDeviceOrigin(x + 105, 40 * 56 + 4);
            zoom->GetList()->DrawFlat(dc);
        }
        dc.SetDeviceOrigin(0, 0);
        zoom->Destroy();
    }
    // Look 0 with a bevelled (kind 1) channel on a warm grey, framed by the border engine.
    RegisterAllFilters();
    RegisterEditEngines();
    const BitmapSliderStyle bevelled{1, RGB(200, 170, 120)};
    const FancySliderStyle& look = GetFancySliderStyle(0);
    auto* styled = new CFancySlider(&Bundle());
    styled->wxWindow::Create(panel, wxID_ANY, wxPoint(0, 0), wxSize(look.hasEdit ? 240 : look.width, look.height));
    styled->SetParams({L"Bevelled", 0, 100, 30, 0});
    ASSERT_TRUE(styled->Create(0, &bevelled));
    DrawFancy(styled, dc, wxPoint(4, 40 * 56 + 34));
    styled->Enable(false);
    DrawFancy(styled, dc, wxPoint(254, 40 * 56 + 34));
    styled->Destroy();
    // The bitmap is released from the DC before it is converted, because wxWidgets does not allow
    // reliable reading of a bitmap that is still selected.
    dc.SelectObject(wxNullBitmap);
    // The right-hand column is every look disabled: its captions are grey on purpose.
    EXPECT_TRUE(MatchesReference(canvas.ConvertToImage(), "sliders-gallery", {wxRect(250, 0, 250, 40 * 56)}));
}

TEST_F(Sliders, BitmapSliderPostsIdAndPositionAndIgnoresInputWhenDisabled) {
    auto* slider = new CBitmapSlider(&Bundle());
    ASSERT_TRUE(slider->Create(panel, 77, wxPoint(10, 60), wxSize(170, 24)));
    ASSERT_TRUE(slider->SetChannelBitmaps(3602, 3603, false, kSliderKeyPixel, 0, 0));
    ASSERT_TRUE(slider->SetThumbBitmaps(3604, 3605, true, kSliderKeyPixel, 0, 0));
    EXPECT_EQ(slider->GetSize(), wxSize(170, 24));
    slider->SetRange(0, 100);
    // Simulated keys go to whichever window has the focus, so the slider must hold it before the
    // first key is sent.
    slider->SetFocus();
    Settle();
    wxUIActionSimulator sim;
    sim.Char(WXK_END);
    Settle();
    sim.Char(WXK_HOME);
    Settle();
    // End moves to the top of the range and Home back to its start. Each post carries the window's
    // id, 77, first and the new position second.
    EXPECT_EQ(moves, (std::vector<std::pair<long, long>>{{77, 100}, {77, 0}}));
    slider->SetEnabled(false);
    moves.clear();
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_END;
    // The event is handed straight to the slider's handler, without the simulator or the focus, so
    // the refusal tested here is the slider's own.
    slider->GetEventHandler()->ProcessEvent(key);
    Settle(3);
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(slider->GetPos(), 0);
}

TEST_F(Sliders, DraggingTheThumbReportsIncreasingValues) {
    CFancySlider* slider = Fancy(0, 0, 100, 0, 0, wxPoint(10, 60));
    CBitmapSlider* bitmap = slider->GetBitmapSlider();
    // The press has to land on the thumb, so its pixel is asked from the slider for position 0
    // instead of being written down as a number.
    const wxPoint start = bitmap->ClientToScreen(wxPoint(bitmap->Core().PositionToPixel(0, false), 12));
    wxUIActionSimulator sim;
    sim.MouseMove(start);
    Settle(3);
    sim.MouseDown();
    Settle(3);
    // Twelve steps of 10 pixels, each given time to be handled, so that the moves are seen one by
    // one and not merged into a single jump. At least five of them must be reported.
    for (int dx = 10; dx <= 120; dx += 10) {
        sim.MouseMove(start + wxPoint(dx, 0));
        Settle(3);
    }
    sim.MouseUp();
    Settle();
    ASSERT_GE(changes.size(), 5u);
    // Strictly greater also rules out the same value being reported twice in a row.
    for (size_t i = 1; i < changes.size(); ++i) EXPECT_GT(changes[i], changes[i - 1]);
    EXPECT_EQ(slider->GetEdit()->GetValue(), std::to_string(slider->GetValue()));
}

TEST_F(Sliders, RightClickResetsOnceOrLeavesTheMenu) {
    CFancySlider* slider = Fancy(0, 0, 100, 40);
    slider->SetPosition(70);
    wxUIActionSimulator sim;
    sim.MouseMove(slider->GetEdit()->GetScreenPosition() + wxPoint(5, 5));
    Settle(3);
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    Settle();
    EXPECT_EQ(slider->GetValue(), 40);
    // Setting 70 from code leaves no entry, so the single 40 is the reset to the default, reported
    // once although a right click is both a press and a release.
    EXPECT_EQ(changes, std::vector<int>{40});
    // The menu key resets too.
    slider->SetPosition(70);
    changes.clear();
    // wxWidgets gives wxDefaultPosition in a context menu event that was asked for by the keyboard
    // and so has no mouse position.
    wxContextMenuEvent key(wxEVT_CONTEXT_MENU, slider->GetId(), wxDefaultPosition);
    key.SetEventObject(slider);
    slider->GetEventHandler()->ProcessEvent(key);
    EXPECT_EQ(changes, std::vector<int>{40});

    // With reset off the click is left to the edit (its own menu).
    slider->SetResetOnRightClick(false);
    slider->SetPosition(70);
    wxMouseEvent down(wxEVT_RIGHT_DOWN);
    down.SetEventObject(slider->GetEdit());
    slider->GetEdit()->GetEventHandler()->ProcessEvent(down);
    wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, slider->GetEdit()->GetId());
    menu.SetEventObject(slider->GetEdit());
    // ProcessEvent returns false when no handler consumed the event, which is what leaves the edit
    // free to show its own menu.
    EXPECT_FALSE(slider->GetEdit()->GetEventHandler()->ProcessEvent(menu));
    EXPECT_EQ(slider->GetValue(), 70);
}

TEST_F(Sliders, TypingMovesTheSliderAndKeepsTheText) {
    CFancySlider* slider = Fancy(0, 5, 100, 30, 2);
    CAMSEditWindow* edit = slider->GetEdit();
    edit->SetFocus();
    edit->SelectAll();
    Settle();
    wxUIActionSimulator sim;
    // The characters arrive one at a time, so the slider may pass through other texts on the way:
    // a lone 1 is below the minimum of 5. For that reason only the last reported value is checked
    // below.
    sim.Text("12.7");
    Settle();
    // The position is whole, so 12.7 puts the thumb at 12, while the edit keeps the text as typed
    // and is not rewritten to match the thumb.
    EXPECT_EQ(slider->GetBitmapSlider()->GetPos(), 12);
    EXPECT_EQ(edit->GetValue(), "12.7");
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back(), 12);
    // Below the minimum nothing moves.
    changes.clear();
    edit->SelectAll();
    sim.Text("3");
    Settle();
    EXPECT_EQ(slider->GetBitmapSlider()->GetPos(), 12);
    EXPECT_TRUE(changes.empty());
}

TEST_F(Sliders, WheelWithShiftMovesAPageAndSameValuesAreNotReported) {
    CFancySlider* slider = Fancy(0, 0, 255, 100);
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = 120;
    wheel.m_wheelDelta = 120;
    wheel.SetShiftDown(true);
    slider->GetEventHandler()->ProcessEvent(wheel);
    // One notch is a rotation of 120. With Shift it moves 25 here, from 100 to 125; without Shift
    // the rotation of -240 is two notches of 1, down to 123.
    EXPECT_EQ(slider->GetValue(), 125);
    wheel.SetShiftDown(false);
    wheel.m_wheelRotation = -240;
    slider->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(slider->GetValue(), 123);
    EXPECT_EQ(changes, (std::vector<int>{125, 123}));
    slider->SetPosition(255);
    changes.clear();
    wheel.m_wheelRotation = 120;
    slider->GetEventHandler()->ProcessEvent(wheel);
    slider->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_TRUE(changes.empty()) << "the value set from code is no change, and the end stops the wheel";
    // Reported 123, set to 200 from code, moved by the user back to 123: a change to report.
    wheel.m_wheelRotation = -120 * 132;
    // From 255, 132 notches down end at 123. After the jump to 200, 77 notches down end at 123
    // again. A slider that compared only with its last reported value would swallow the second
    // report.
    slider->GetEventHandler()->ProcessEvent(wheel);
    slider->SetPosition(200);
    wheel.m_wheelRotation = -120 * 77;
    slider->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(changes, (std::vector<int>{123, 123}));
}

TEST_F(Sliders, ValueRangeIsReported) {
    CFancySlider* slider = Fancy(0, -128, 128, 0);
    slider->SetValueRange(-100, 100);
    slider->SetPosition(64);
    // Positions from -128 to 128 are reported on a scale from -100 to 100: 64 * 100 / 128 = 50.
    // Position -1 comes to about -0.78 and is reported as -1, not cut to 0.
    EXPECT_EQ(slider->GetValue(), 50);
    slider->SetPosition(-1);
    EXPECT_EQ(slider->GetValue(), -1);
}

TEST_F(Sliders, ZoomButtonsAccelerateAndTheListFollows) {
    auto* zoom = new CZoomSlider(&Bundle());
    zoom->SetShowList(true);
    zoom->SetRange(2, 10000, 100);
    ASSERT_TRUE(zoom->Create(panel, wxID_ANY, wxPoint(10, 120)));
    Settle(3);
    EXPECT_EQ(zoom->GetPos(), 100);
    EXPECT_EQ(zoom->GetList()->GetValue(), "100%");
    EXPECT_EQ(zoom->GetList()->GetSelection(), 13);
    // Held for a second: ten ticks of 1, 2, 3 … positions.
    std::vector<int> positions;
    for (int tick = 0; tick < 10; ++tick) {
        // The timer's step is called directly, so the test does not depend on real time. The step
        // grows by one with each call: 100 + 1 = 101, + 2 = 103, + 3 = 106, up to + 10 = 155.
        zoom->Repeat(CZoomSlider::kZoomInTimer);
        positions.push_back(zoom->GetPos());
    }
    EXPECT_EQ(positions, (std::vector<int>{101, 103, 106, 110, 115, 121, 128, 136, 145, 155}));
    Settle(3);
    EXPECT_EQ(zoomChanges, 10);
    EXPECT_EQ(zoom->GetList()->GetValue(), "155%");
    // Typed values: 1 % is below the minimum; 300 % moves.
    zoomChanges = 0;
    zoom->GetList()->SetValue("1%");
    Settle(3);
    // The minimum is 2, so 1% leaves the position at 155. It is not counted either: the single
    // change found further down belongs to 300%.
    EXPECT_EQ(zoom->GetPos(), 155);
    zoom->GetList()->SetValue("300%");
    Settle(3);
    EXPECT_EQ(zoom->GetPos(), 300);
    EXPECT_EQ(zoomChanges, 1);
    // The focus in the list is the composite's.
    zoom->GetList()->SetFocus();
    Settle(3);
    EXPECT_TRUE(zoom->HasFocus());
    auto* other = new wxTextCtrl(panel, wxID_ANY, "", wxPoint(300, 200));
    other->SetFocus();
    Settle(3);
    EXPECT_FALSE(zoom->HasFocus());
}

TEST_F(Sliders, ZoomTrackPressAndReleaseWithoutMovement) {
    auto* zoom = new CZoomSlider(&Bundle());
    zoom->SetRange(0, 100, 0);
    ASSERT_TRUE(zoom->Create(panel, wxID_ANY, wxPoint(10, 160)));
    Settle(3);
    std::vector<std::pair<long, long>> seen;
    // This handler sits on the slider itself and records the scroll code and the position. Skip
    // lets the event go on to other handlers as if this one were not there.
    zoom->Bind(EVT_CONTROL_NOTIFY, [&](CControlEvent& e) {
        if (e.Message() == kZoomScrollMessage)
            seen.emplace_back(e.First(), e.Second());
        e.Skip();
    });
    wxUIActionSimulator sim;
    // Pixel 40 lies to the right of the thumb, which stands at 0, so the click alone must move the
    // position.
    sim.MouseMove(zoom->GetSlider()->ClientToScreen(wxPoint(40, 10)));
    Settle(3);
    sim.MouseClick();
    Settle();
    // A click without movement gives exactly two messages, one track and one end of scroll, and
    // the last one carries the position the slider keeps.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, kZoomThumbTrack);
    EXPECT_EQ(seen[1].first, kZoomEndScroll);
    EXPECT_GT(seen[1].second, 0);
    EXPECT_EQ(zoom->GetPos(), seen[1].second);
}

}  // namespace
}  // namespace SlidersTest_cpp
