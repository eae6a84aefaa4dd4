// The watermark tool on a real edit view over a 400 x 300 picture: the first placement over the
// middle half, the description's placement taken, a drag that moves the layer without preparing
// again, a corner resize with kept proportions where the larger change wins and the release that
// prepares at full quality once; Escape during a resize puts the layer back at full quality and
// tells nobody; the colour key shows the picture through; a picture of the
// layer in the light and the dark scheme. The colour picker reports the picture's pixel under a
// click and the border's colour on the border, read from what it painted, also once the page
// let go of the picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "Chrome/UiColorScheme.h"
#include "Edit/LayerManager.h"
#include "Edit/Subject.h"
#include "Edit/ToolLayerStack.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/WatermarkColourPicker.h"
#include "EditUI/WatermarkTool.h"
#include "ControlsUI/ControlEvents.h"
#include "CanvasWindowTest.h"
#include "EditWindowTesting.h"
#include "ImageLibTesting/TestImages.h"
#include "ProgramTesting/ScreenArea.h"
#include "ReferenceImage.h"

namespace WatermarkToolTest_cpp {
namespace {

using namespace testimg;

namespace {

// What a page hears of the tool: each event's code and rectangle.
struct PlacementRecorder : IObserver {
    std::vector<std::pair<int, RECT>> events;
    void Update(int code, void* data) override { events.push_back({code, *static_cast<RECT*>(data)}); }
};

CDIBPtr Photo() {
    CDIBPtr image = Blank(400, 300, 24);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            uint8_t* p = P24(image, x, y);
            p[0] = uint8_t(100 + (x + y) % 50), p[1] = uint8_t(140 + x % 40), p[2] = uint8_t(90 + y % 60);
        }
    return image;
}

// A 40 x 20 watermark: a blue card with a magenta hole in its left half, magenta being the key.
constexpr COLORREF kMagenta = RGB(255, 0, 255);
CDIBPtr Card() {
    CDIBPtr card = Flat24(40, 20, 200, 80, 20);
    for (int y = 4; y < 16; ++y)
        for (int x = 4; x < 16; ++x) {
            uint8_t* p = P24(card, x, y);
            p[0] = 255, p[1] = 0, p[2] = 255;
        }
    return card;
}

wxColour At(const wxImage& image, wxPoint p) { return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y)); }

struct WatermarkToolTest : EditViewToolTest {
    void SetUp() override {
        OpenEditView("watermark", photo);
        tool.Attach(&page);
    }
    std::unique_ptr<WatermarkDescription> Description(RECT placement) {
        auto d = std::make_unique<WatermarkDescription>();
        d->image = card;
        d->opacity = 100;
        d->useColourKey = 1;
        d->keyColour = kMagenta;
        d->keepProportions = 1;
        d->scale = 0.5;
        d->placement = placement;
        d->fileName = L"/pictures/card.bmp";
        return d;
    }

    EditBundle bundle;
    CDIBPtr photo = Photo(), card = Card();
    CWatermarkTool tool;
    PlacementRecorder page;
};

}  // namespace

TEST_F(WatermarkToolTest, EscapeDuringAResizePutsTheLayerBackAtFullQualityAndTellsNobody) {
    edit->SetTool(&tool);
    tool.SetWatermarkDescription(Description({100, 75, 300, 175}));
    Mouse(wxEVT_LEFT_DOWN, Client(300, 175), true);
    Mouse(wxEVT_MOTION, Client(340, 185), true);
    ASSERT_TRUE(tool.IsResizing());
    ASSERT_EQ(tool.GetWatermarkRect(), (RECT{100, 75, 340, 195}));
    page.events.clear();
    wxKeyEvent escape(wxEVT_KEY_DOWN);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(edit);
    edit->GetEventHandler()->ProcessEvent(escape);
    EXPECT_FALSE(tool.IsResizing());
    EXPECT_EQ(tool.GetWatermarkRect(), (RECT{100, 75, 300, 175}));
    EXPECT_EQ(tool.GetWatermarkLayer()->GetRect(), (RECT{100, 75, 300, 175}));
    EXPECT_FALSE(tool.GetPrepared().WasFast());
    EXPECT_EQ(tool.GetPrepared().GetImage()->GetWidth(), 200);
    Mouse(wxEVT_LEFT_UP, Client(340, 185), false);
    EXPECT_EQ(tool.GetWatermarkRect(), (RECT{100, 75, 300, 175})) << "the release ends nothing";
    EXPECT_TRUE(page.events.empty()) << "nobody hears of a resize given up";
}

TEST_F(WatermarkToolTest, TheLayerMovesAndResizesInProportionAndPreparesOnceAtTheEnd) {
    edit->SetTool(&tool);
    ASSERT_NE(tool.GetWatermarkLayer(), nullptr);
    EXPECT_EQ(edit->GetLayerManager(), tool.GetWatermarkLayer()->GetManager());
    EXPECT_EQ(tool.GetWatermarkRect(), (RECT{100, 75, 300, 225})) << "the middle half of the picture";
    ASSERT_EQ(page.events.size(), 1u);
    EXPECT_EQ(page.events[0].second, (RECT{100, 75, 300, 225}));
    EXPECT_TRUE(tool.GetWatermarkLayer()->IsSelected());

    tool.SetWatermarkDescription(Description({100, 75, 300, 175}));
    EXPECT_EQ(tool.GetWatermarkRect(), (RECT{100, 75, 300, 175}));
    EXPECT_EQ(tool.GetWatermarkLayer()->GetRect(), (RECT{100, 75, 300, 175}));
    const int prepared = tool.GetPrepared().GetPreparationCount();
    EXPECT_EQ(prepared, 1);
    // Through the key's hole the picture; the card elsewhere (five times the card's pixels).
    const CDIBPtr shown = edit->GetImage();
    EXPECT_EQ(Pixel(shown, 100 + 50, 75 + 50), Pixel(photo, 150, 125)) << "the hole";
    EXPECT_EQ(Pixel(shown, 100 + 150, 75 + 50), 0x1450C8u) << "the card";

    // A drag inside moves it: the page hears of the end, nothing is prepared again.
    page.events.clear();
    Mouse(wxEVT_LEFT_DOWN, Client(250, 100), true);
    Mouse(wxEVT_MOTION, Client(260, 105), true);
    Mouse(wxEVT_MOTION, Client(270, 110), true);
    Mouse(wxEVT_LEFT_UP, Client(270, 110), false);
    EXPECT_EQ(tool.GetWatermarkRect(), (RECT{120, 85, 320, 185}));
    ASSERT_EQ(page.events.size(), 1u);
    EXPECT_EQ(page.events[0].second, (RECT{120, 85, 320, 185}));
    EXPECT_EQ(tool.GetPrepared().GetPreparationCount(), prepared);

    // The bottom-right corner dragged 40 right and 10 down: the width's change wins and the
    // height follows by the scale (20); the release prepares once more, at full quality.
    page.events.clear();
    Mouse(wxEVT_LEFT_DOWN, Client(320, 185), true);
    Mouse(wxEVT_MOTION, Client(360, 195), true);
    EXPECT_TRUE(tool.IsResizing());
    EXPECT_EQ(tool.GetWatermarkRect(), (RECT{120, 85, 360, 205}));
    const int duringDrag = tool.GetPrepared().GetPreparationCount();
    EXPECT_EQ(duringDrag, prepared + 1);
    Mouse(wxEVT_LEFT_UP, Client(360, 195), false);
    EXPECT_FALSE(tool.IsResizing());
    EXPECT_EQ(tool.GetPrepared().GetPreparationCount(), duringDrag + 1);
    EXPECT_FALSE(tool.GetPrepared().WasFast());
    EXPECT_EQ(tool.GetPrepared().GetImage()->GetWidth(), 240);
    EXPECT_EQ(tool.GetPrepared().GetImage()->GetHeight(), 120);
    EXPECT_EQ(tool.GetWatermarkLayer()->GetRect(), (RECT{120, 85, 360, 205}));
    ASSERT_FALSE(page.events.empty());
    EXPECT_EQ(page.events.back().second, (RECT{120, 85, 360, 205})) << "told at the resize step";
    EXPECT_EQ(tool.GetWatermarkDescription()->placement, (RECT{120, 85, 360, 205}));

    // The tool goes: the view shows its picture again.
    edit->SetTool(nullptr);
}

TEST_F(WatermarkToolTest, ReferencePicturesOfTheWatermarkLayer) {
    edit->SetTool(&tool);
    tool.SetWatermarkDescription(Description({150, 100, 270, 160}));
    for (int scheme : {0, 2}) {
        ResetUiColorSchemeForTesting();
        SetUiColorScheme(scheme);
        const wxImage shot = Painted();
        EXPECT_EQ(At(shot, Client(150 + 100, 100 + 30)), wxColour(20, 80, 200)) << "the card";
        const std::string name = std::string("watermark-layer-") + (scheme ? "dark" : "light");
        KeepShot(shot, name);
        EXPECT_TRUE(MatchesReference(shot, name)) << name;
    }
}

TEST_F(WatermarkToolTest, TheColourPickerReportsThePixelUnderAClickOrTheBorder) {
    auto* picker = new CWatermarkColourPicker(frame);
    std::vector<COLORREF> picked;
    frame->Bind(EVT_CONTROL_NOTIFY, [&](CControlEvent& e) {
        if (e.Message() == CWatermarkColourPicker::kColourPicked)
            picked.push_back(COLORREF(e.First()));
    });
    EXPECT_FALSE(picker->FitInto(wxRect(0, 0, 200, 100))) << "no picture to fit";
    {
        // The page's own reference goes at once; the window keeps the picture it shows.
        CDIBPtr shown = Card();
        picker->SetPicture(shown);
    }
    ASSERT_FALSE(picker->GetPicture().IsNull());
    ASSERT_TRUE(picker->FitInto(wxRect(10, 10, 200, 100)));
    EXPECT_EQ(picker->GetRect(), wxRect(88, 48, 44, 24)) << "the card and its border, centred";
    auto click = [&](wxPoint at) {
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.SetPosition(at);
        up.SetEventObject(picker);
        picker->GetEventHandler()->ProcessEvent(up);
    };
    const wxColour border = picker->GetBorderColour();
    click({2 + 30, 2 + 10});  // the card's blue
    click({2 + 8, 2 + 8});    // its magenta hole
    click({0, 12});           // the border
    click({43, 23});          // the border's last pixel
    EXPECT_EQ(picked, (std::vector<COLORREF>{RGB(20, 80, 200), kMagenta,
                                             RGB(border.Red(), border.Green(), border.Blue()),
                                             RGB(border.Red(), border.Green(), border.Blue())}));
    for (int scheme : {0, 2}) {
        ResetUiColorSchemeForTesting();
        SetUiColorScheme(scheme);
        picker->Refresh();
        wxImage shot;
        ASSERT_TRUE(Pump([&] {
            picker->Update();
            shot = CaptureScreenArea(wxRect(picker->GetScreenPosition(), picker->GetSize()));
            return shot.IsOk() && shot.GetRed(32, 12) == 20 && shot.GetGreen(32, 12) == 80 && shot.GetBlue(32, 12) == 200;
        }));
        EXPECT_EQ(wxColour(shot.GetRed(0, 12), shot.GetGreen(0, 12), shot.GetBlue(0, 12)), border) << "painted as read";
        const std::string name = std::string("watermark-picker-") + (scheme ? "dark" : "light");
        KeepShot(shot.Scale(shot.GetWidth() * 4, shot.GetHeight() * 4, wxIMAGE_QUALITY_NEAREST), name);
        EXPECT_TRUE(MatchesReference(shot, name)) << name;
    }
}

}  // namespace
}  // namespace WatermarkToolTest_cpp
