// The light-curve display with synthesized mouse input: the light equaliser's display reports
// drags, wheel notches and double-clicks to its parent as edit records and level messages (a
// table of gestures), the plain display edits its own curves and rescales its axes, a display
// that is not interactive ignores the mouse, and the flat and a shaped curve pair against their
// references in the light and the dark scheme.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "Chrome/UiColorScheme.h"
#include "EditUI/LightCurveCtl.h"
#include "EditWindowTesting.h"
#include "ReferenceImage.h"

namespace LightCurveCtlWindowTest_cpp {
namespace {

namespace lcv = light_curve_view;

namespace {

// What the display told its parent: the message, its first value and the record when it had one.
struct Heard {
    int message;
    long first;
    bool withRecord;
    lcv::LightCurveEdit edit;
};

class LightCurveCtlWindowTest : public testing::Test {
protected:
    void SetUp() override {
        ResetUiColorSchemeForTesting();
        SetUiColorScheme(0);
        frame = new wxFrame(nullptr, wxID_ANY, "light curves", wxPoint(0, 0), wxSize(300, 200));
        parent = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
        parent->Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& event) {
            Heard h{event.Message(), event.First(), event.GetClientData() != nullptr, {}};
            if (h.withRecord) h.edit = *static_cast<const lcv::LightCurveEdit*>(event.GetClientData());
            heard.push_back(h);
        });
        frame->Show();
        ASSERT_TRUE(Pump([&] { return frame->IsShownOnScreen(); }));
    }
    void TearDown() override {
        frame->Destroy();
        wxTheApp->ProcessIdle();
        ResetUiColorSchemeForTesting();
    }
    template <class Control>
    Control* Make(bool interactive = true) {
        auto* control = new Control;
        EXPECT_TRUE(control->Create(parent, 27096, wxPoint(10, 10), wxSize(256, 120)));
        control->SetInteractive(interactive);
        return control;
    }
    static void Mouse(wxWindow* window, wxEventType type, wxPoint at, bool left, bool right, bool shift = false,
                      int wheel = 0) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.m_leftDown = left;
        event.m_rightDown = right;
        event.SetShiftDown(shift);
        event.m_wheelRotation = wheel;
        event.m_wheelDelta = 120;
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }
    // Press at (x, 60), a first move of one pixel that starts the drag, then `dy` pixels up.
    static void Drag(wxWindow* window, int x, int dy, bool right, bool shift = false) {
        const wxPoint start(x, 60);
        Mouse(window, right ? wxEVT_RIGHT_DOWN : wxEVT_LEFT_DOWN, start, !right, right, shift);
        Mouse(window, wxEVT_MOTION, start + wxPoint(0, 1), !right, right, shift);
        Mouse(window, wxEVT_MOTION, start + wxPoint(0, -dy), !right, right, shift);
        Mouse(window, right ? wxEVT_RIGHT_UP : wxEVT_LEFT_UP, start + wxPoint(0, -dy), false, false, shift);
    }
    std::vector<Heard> Records() const {
        std::vector<Heard> records;
        for (const Heard& h : heard)
            if (h.withRecord) records.push_back(h);
        return records;
    }
    wxImage Picture(CLCELightCurveCtl& control) {
        control.FinishAnimation();
        wxBitmap bitmap(control.GetClientSize(), 24);
        wxMemoryDC dc(bitmap);
        control.Draw(dc, control.GetClientSize());
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }

    wxFrame* frame = nullptr;
    wxPanel* parent = nullptr;
    std::vector<Heard> heard;
};

}  // namespace

TEST_F(LightCurveCtlWindowTest, TheEqualiserDisplayReportsEachGestureAsARecord) {
    struct Case {
        const char* name;
        std::function<void(wxWindow*)> gesture;
        std::vector<lcv::LightCurveEdit> records;  // kind, darkening, level, delta
    };
    const Case cases[] = {
        {"left drag 30 up", [](wxWindow* w) { Drag(w, 128, 30, false); }, {{0, 0, 0, 0}, {1, 0, 128, 50}, {2, 0, 0, 0}}},
        {"right drag 30 up", [](wxWindow* w) { Drag(w, 128, 30, true); }, {{0, 0, 0, 0}, {1, 1, 128, -50}, {2, 0, 0, 0}}},
        {"left drag with Shift", [](wxWindow* w) { Drag(w, 64, 6, false, true); },
         {{0, 0, 0, 0}, {1, 1, 64, -10}, {2, 0, 0, 0}}},
        {"wheel forward", [](wxWindow* w) { Mouse(w, wxEVT_MOUSEWHEEL, {128, 40}, false, false, false, 120); },
         {{3, 0, 128, 1}}},
        {"wheel back", [](wxWindow* w) { Mouse(w, wxEVT_MOUSEWHEEL, {0, 40}, false, false, false, -120); },
         {{3, 0, 0, -1}}},
        {"wheel with Shift", [](wxWindow* w) { Mouse(w, wxEVT_MOUSEWHEEL, {256, 40}, false, false, true, 120); },
         {{3, 1, 255, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLCELightEQCurveCtl* control = Make<CLCELightEQCurveCtl>();
        heard.clear();
        c.gesture(control);
        const std::vector<Heard> records = Records();
        ASSERT_EQ(records.size(), c.records.size());
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].edit.kind, c.records[i].kind) << i;
            EXPECT_EQ(records[i].edit.darkening, c.records[i].darkening) << i;
            EXPECT_EQ(records[i].edit.level, c.records[i].level) << i;
            EXPECT_EQ(records[i].edit.delta, c.records[i].delta) << i;
            EXPECT_EQ(records[i].message, CLCELightCurveCtl::kEditMessage);
        }
        // The equaliser's display never edits its curves itself.
        double gains[256];
        control->GetBrighteningCurve(gains);
        for (double g : gains) ASSERT_EQ(g, 1.0);
        EXPECT_FALSE(control->HasCapture());
        control->Destroy();
    }
}

TEST_F(LightCurveCtlWindowTest, DoubleClicksSendTheirLevel) {
    CLCELightEQCurveCtl* control = Make<CLCELightEQCurveCtl>();
    ASSERT_EQ(control->GetClientSize().x % 2, 0);
    const int middle = control->GetClientSize().x / 2;
    Mouse(control, wxEVT_LEFT_DCLICK, {middle, 40}, false, false);
    Mouse(control, wxEVT_LEFT_DCLICK, {middle, 40}, false, false, true);
    Mouse(control, wxEVT_RIGHT_DCLICK, {0, 40}, false, false);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].message, CLCELightCurveCtl::kBrighteningLevelMessage);
    EXPECT_EQ(heard[0].first, 128) << "MulDiv rounds 127.5 up";
    EXPECT_EQ(heard[1].message, CLCELightCurveCtl::kDarkeningLevelMessage);
    EXPECT_EQ(heard[2].message, CLCELightCurveCtl::kDarkeningLevelMessage);
    EXPECT_EQ(heard[2].first, 0);
}

TEST_F(LightCurveCtlWindowTest, ThePlainDisplayEditsItsCurvesAndFollowsThemWithItsAxes) {
    CLCELightCurveCtl* control = Make<CLCELightCurveCtl>();
    control->FinishAnimation();
    EXPECT_DOUBLE_EQ(control->GetBrighteningTarget(), 1.05 * 1.05) << "a flat curve: b = 1.05, 3 < 25";
    Drag(control, 128, 20, false);
    double gains[256];
    control->GetBrighteningCurve(gains);
    EXPECT_GT(gains[128], 1.0);
    EXPECT_NEAR(gains[0], 1.0, 0.05);
    for (const Heard& h : heard) EXPECT_FALSE(h.withRecord);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back().message, CLCELightCurveCtl::kEditMessage);
    EXPECT_EQ(heard.back().first, 0);
    // The axis grows with the curve's peak, and the saved copy is what the drag began from.
    control->FinishAnimation();
    EXPECT_GT(control->GetBrighteningTarget(), 1.1025);
    EXPECT_TRUE(std::isfinite(control->GetShownBrighteningScale()));
    ASSERT_NE(control->SavedBrighteningCurve(), nullptr);
    EXPECT_DOUBLE_EQ(control->SavedBrighteningCurve()[128], 1.0);
    // A wheel notch adds to the curve as it stands.
    const double before = gains[128];
    Mouse(control, wxEVT_MOUSEWHEEL, {128, 40}, false, false, false, 120);
    control->GetBrighteningCurve(gains);
    EXPECT_GT(gains[128], before);
}

TEST_F(LightCurveCtlWindowTest, ADisplayThatIsNotInteractiveIgnoresTheMouse) {
    CLCELightEQCurveCtl* control = Make<CLCELightEQCurveCtl>(false);
    Drag(control, 128, 30, false);
    Mouse(control, wxEVT_MOUSEWHEEL, {128, 40}, false, false, false, 120);
    Mouse(control, wxEVT_LEFT_DCLICK, {128, 40}, false, false);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(control->GetBrighteningMarker(), lcv::kNoMarker);
}

TEST_F(LightCurveCtlWindowTest, FlatAndShapedCurvesMatchTheirReferences) {
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        SetUiColorScheme(scheme);
        const std::string suffix = scheme == 0 ? "-light" : "-dark";
        CLCELightCurveCtl* control = Make<CLCELightCurveCtl>();
        control->SetColorsFromScheme();
        const wxImage flat = Picture(*control);
        KeepShot(flat, "light-curve-flat" + suffix);
        EXPECT_TRUE(MatchesReference(flat, "light-curve-flat" + suffix));
        // A brightening bump in the shadows, darkening in the highlights, a marker at 64 and the
        // pre-edit copy shown as a line.
        double b[256], d[256];
        CLCELightCurve::Gaussian(60, 1, 1.5, 40, b);
        CLCELightCurve::Gaussian(200, 1, 0.8, 30, d);
        control->SaveCurves();
        control->SetBrighteningCurve(b);
        control->SetDarkeningCurve(d);
        control->SetMarkers(64, 200);
        const wxImage shaped = Picture(*control);
        KeepShot(shaped, "light-curve-shaped" + suffix);
        EXPECT_TRUE(MatchesReference(shaped, "light-curve-shaped" + suffix));
        control->Destroy();
    }
}

// The strip over the areas in both schemes: the grey ramp with a histogram's two series in front
// and the level marks; the strip's top row is the ramp's grey, the areas keep their colours.
TEST_F(LightCurveCtlWindowTest, TheStripLayersMatchTheirReferences) {
    int32_t before[256], after[256];
    for (int v = 0; v < 256; ++v) {
        before[v] = 1000 - std::abs(v - 90) * 8 > 0 ? 1000 - std::abs(v - 90) * 8 : 0;
        after[v] = 600 - std::abs(v - 150) * 5 > 0 ? 600 - std::abs(v - 150) * 5 : 0;
    }
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        SetUiColorScheme(scheme);
        const std::string suffix = scheme == 0 ? "-light" : "-dark";
        CLCELightCurveCtl* control = Make<CLCELightCurveCtl>();
        control->SetColorsFromScheme();
        const wxImage plain = Picture(*control);
        control->ShowStripLayer(CLCELightCurveCtl::kRampLayer, true);
        control->ShowStripLayer(CLCELightCurveCtl::kFirstHistogramLayer, true);
        control->SetStripHistogram(0, before, after);
        const wxImage strip = Picture(*control);
        KeepShot(strip, "light-curve-strip" + suffix);
        EXPECT_TRUE(MatchesReference(strip, "light-curve-strip" + suffix));
        // Far from both series the ramp shows: dark at the left, light at the right.
        EXPECT_LT(strip.GetRed(3, 2), 40);
        EXPECT_GT(strip.GetRed(250, 2), 215);
        // The bottom rows, in the darkening area, are as they were without the strip.
        EXPECT_EQ(strip.GetRed(128, 117), plain.GetRed(128, 117));
        control->Destroy();
    }
}

}  // namespace
}  // namespace LightCurveCtlWindowTest_cpp
