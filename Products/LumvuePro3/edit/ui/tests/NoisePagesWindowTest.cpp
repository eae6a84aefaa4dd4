// The noise group's removal and add-noise pages on the screen, in the group's sheet over a host
// that renders the current page as the edit manager does: the radios that turn the sliders off,
// the grey picture's hidden colour slider, settings texts, the pickers' enabling, the seed, the
// presets through page and text, a cancelled render, and both pages' pictures in both schemes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/frame.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/ButtonST.h"
#include "ControlsUI/VykRadioButton.h"
#include "ControlsUI/choosers/ColorPicker.h"
#include "Develop/MedianFilter.h"
#include "Develop/RegisterAllFilters.h"
#include "Edit/FilterPageFactory.h"
#include "Edit/IntSettingsText.h"
#include "EditUI/FilterControls.h"
#include "EditUI/FilterGroupDialogs.h"
#include "EditUI/NoiseAddDlg.h"
#include "EditUI/NoiseRemoveDlg.h"
#include "EditUI/NoiseSharpnessPages.h"
#include "EditUI/SchemeBrushes.h"
#include "EditWindowTesting.h"
#include "Effects/PointEffects.h"
#include "FakeFilterHost.h"
#include "ImageLibTesting/TestImages.h"
#include "PageWindowTesting.h"
#include "ReferenceImage.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace NoisePagesWindowTest_cpp {
namespace {
namespace {

// The pages' host over one picture.
using PictureHost = RenderingFilterHost;

int Cancel(void*, int, int) { return 0; }

struct NoisePagesWindowTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(registry.Begin("noise-ui"));
        RegisterNoiseSharpnessPages();
        // The band runner builds its workers by type id, as the program registers them at start.
        RegisterAllFilters();
        host.source = testimg::Noise(96, 64, 24);
    }
    void TearDown() override {
        Close();
        registry.End();
    }
    // The noise group in a frame showing page `tab` (0 removal, 1 add noise).
    void Open(int tab, int scheme = 0) {
        frame = ShowPageFrame("noise", wxPoint(0, 0), wxSize(320, 560), scheme);
        ASSERT_NE(frame, nullptr);
        group = std::make_unique<CNoiseDlg>(host.source->GetPixelFormat(), -1);
        host.group = group.get();
        ASSERT_EQ(group->GetPageCount(), 2);
        ASSERT_TRUE(ShowGroupSheet(*group, host, frame, tab));
    }
    void Close() {
        group.reset();
        host.group = nullptr;
        if (frame) frame->Destroy();
        frame = nullptr;
        wxTheApp->SetTopWindow(nullptr);
        wxTheApp->ProcessIdle();
    }
    CNoiseRemoveDlg* Removal() { return dynamic_cast<CNoiseRemoveDlg*>(group->FindMember("CNoiseRemoveDlg")); }
    CNoiseAddDlg* Adding() { return dynamic_cast<CNoiseAddDlg*>(group->FindMember("CNoiseAddDlg")); }
    static void ClickRadio(CVykRadioButton* radio) {
        ClickWindow(radio, wxPoint(CVykRadioButton::MarkWidth / 2, radio->GetClientSize().y / 2));
    }
    // Clicks and waits for the one render the click asks for.
    void ClickAndWaitForRender(wxWindow* window, wxPoint at = wxDefaultPosition) {
        const int before = host.renders;
        ClickWindow(window, at);
        ASSERT_TRUE(Pump([&] { return host.renders > before; }));
        Pump([] { return true; }, 20);
        EXPECT_EQ(host.renders, before + 1);
    }

    EditBundle bundle;
    PageTestRegistry registry;
    PictureHost host;
    wxFrame* frame = nullptr;
    std::unique_ptr<CNoiseDlg> group;
};

}  // namespace

// Each radio selects its method and renders once, the filter's own answer: the three medians turn
// both sliders off, the pyramid turns them on again.
TEST_F(NoisePagesWindowTest, RadiosChooseTheMethodAndTheSliders) {
    Open(0);
    CNoiseRemoveDlg* page = Removal();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetState().method, kNoisePyramid);
    EXPECT_TRUE(page->GetLuminanceSlider()->IsEnabled());
    struct Case {
        int radio, method, medianKind;
    };
    for (const Case c : {Case{CNoiseRemoveDlg::kMedianSquare, kNoiseMedianSquare, 0},
                         Case{CNoiseRemoveDlg::kMedianUpright, kNoiseMedianUprightCross, 1},
                         Case{CNoiseRemoveDlg::kMedianDiagonal, kNoiseMedianDiagonalCross, 2}}) {
        SCOPED_TRACE(c.radio);
        auto* radio = dynamic_cast<CVykRadioButton*>(page->FindWindow(c.radio));
        ASSERT_NE(radio, nullptr);
        const int before = host.renders;
        ClickRadio(radio);
        ASSERT_TRUE(Pump([&] { return host.renders > before; }));
        EXPECT_EQ(page->GetState().method, c.method);
        EXPECT_FALSE(page->GetLuminanceSlider()->IsEnabled());
        EXPECT_FALSE(page->GetColourSlider()->IsEnabled());
        CMedian median;
        CMedianParams params;
        params.mode = c.medianKind;
        EXPECT_TRUE(testimg::SameBytes(host.Render(), median.Run(host.source, params)));
    }
    const int before = host.renders;
    ClickRadio(page->GetMethodButton(kNoisePyramid));
    ASSERT_TRUE(Pump([&] { return host.renders > before; }));
    EXPECT_TRUE(page->GetLuminanceSlider()->IsEnabled());
    EXPECT_TRUE(page->GetColourSlider()->IsEnabled());
    EXPECT_EQ(page->GetTitle(0), LoadResourceString(nullptr, CNoiseRemoveDlg::kTitleText));
}

// "Type" 7 checks the diagonal cross with the sliders off and writes back as 3; "Threshold" wins.
TEST_F(NoisePagesWindowTest, RemovalTextsShowOnThePage) {
    Open(0);
    CNoiseRemoveDlg* page = Removal();
    CPresetItem item = PresetItemOf(WriteIntSettings(L"NoiseRemove", {{L"Type", 7}, {L"Threshold", 40}, {L"Luma", 10}}));
    page->LoadSettings(&item, 0);
    EXPECT_TRUE(page->GetMethodButton(kNoiseMedianDiagonalCross)->GetValue());
    EXPECT_FALSE(page->GetMethodButton(kNoisePyramid)->GetValue());
    EXPECT_FALSE(page->GetLuminanceSlider()->IsEnabled());
    EXPECT_EQ(page->GetLuminanceSlider()->GetValue(), 40);
    std::wstring text;
    page->GetSettings(text);
    EXPECT_EQ(text, WriteIntSettings(L"NoiseRemove", {{L"Type", 3}, {L"Luma", 40}, {L"Color", 0}}));

    ClickAndWaitForRender(page->FindWindow(CNoiseRemoveDlg::kReset));
    EXPECT_EQ(page->GetState(), NoiseRemoveState{});
    EXPECT_TRUE(page->GetLuminanceSlider()->IsEnabled());
    EXPECT_EQ(page->GetColourSlider()->GetValue(), kNoiseStrengthDefault);
}

// A grey picture hides the colour slider; its value is still written.
TEST_F(NoisePagesWindowTest, AGreyPictureHidesTheColourSlider) {
    host.source = testimg::Noise(96, 64, 8);
    Open(0);
    CNoiseRemoveDlg* page = Removal();
    EXPECT_FALSE(page->GetColourSlider()->IsShown());
    EXPECT_TRUE(page->GetLuminanceSlider()->IsShown());
    CPresetItem item = PresetItemOf(DefaultNoiseRemovePreset());
    page->LoadSettings(&item, 0);
    std::wstring text;
    page->GetSettings(text);
    EXPECT_EQ(text, DefaultNoiseRemovePreset());
    EXPECT_FALSE(host.Render().IsNull());
}

// The pickers follow the radios and the box, from clicks and from texts.
TEST_F(NoisePagesWindowTest, ThePickersFollowTheirOptions) {
    Open(1);
    CNoiseAddDlg* page = Adding();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->GetNoiseColourPicker()->State().Enabled());
    EXPECT_FALSE(page->GetAreaColourPicker()->State().Enabled());

    int before = host.renders;
    ClickRadio(page->GetColouringButton(kNoiseTinted));
    ASSERT_TRUE(Pump([&] { return host.renders > before; }));
    EXPECT_EQ(page->GetState().adjustColour, 1);
    EXPECT_EQ(page->GetState().monochrome, 0);
    EXPECT_TRUE(page->GetNoiseColourPicker()->State().Enabled());

    before = host.renders;
    ClickWindow(page->GetAreaBox(), wxPoint(8, page->GetAreaBox()->GetClientSize().y / 2));
    ASSERT_TRUE(Pump([&] { return host.renders > before; }));
    EXPECT_EQ(page->GetState().adjustArea, 1);
    EXPECT_TRUE(page->GetAreaColourPicker()->State().Enabled());

    CPresetItem item = PresetItemOf(WriteIntSettings(L"NoiseAdd", {{L"AdjustColor", 0}, {L"AdjustArea", 0},
                                                                  {L"Monochrome", 0}, {L"NoiseColor", 255}}));
    page->LoadSettings(&item, 0);
    EXPECT_TRUE(page->GetColouringButton(kNoiseColoured)->GetValue());
    EXPECT_FALSE(page->GetNoiseColourPicker()->State().Enabled());
    EXPECT_FALSE(page->GetAreaColourPicker()->State().Enabled());
    EXPECT_FALSE(page->GetAreaBox()->GetValue());
    EXPECT_EQ(page->GetNoiseColourPicker()->GetColor(), 255u);
    EXPECT_EQ(page->GetIntensitySlider()->GetValue(), kNoiseIntensityMin) << "no intensity reads as 1";
}

// The seed button draws a seed the edit shows; a typed seed is taken; both render what the filter
// gives for that seed.
TEST_F(NoisePagesWindowTest, TheSeed) {
    Open(1);
    CNoiseAddDlg* page = Adding();
    EXPECT_EQ(page->GetSeedEdit()->GetValue(), "97");
    ClickAndWaitForRender(page->GetNewSeedButton());
    const int drawn = page->GetState().seed;
    EXPECT_GE(drawn, 0);
    EXPECT_LE(drawn, 999);
    EXPECT_EQ(page->GetSeedEdit()->GetValue(), wxString::Format("%d", drawn));

    const int before = host.renders;
    page->GetSeedEdit()->SetValue("12");
    ASSERT_TRUE(Pump([&] { return host.renders > before; }));
    EXPECT_EQ(page->GetState().seed, 12);
    CAddNoise filter;
    CAddNoiseParams params = NoiseAddParams(page->GetState());
    EXPECT_TRUE(testimg::SameBytes(host.Render(), filter.Run(host.source, params)));
    page->GetSeedEdit()->SetValue("");
    EXPECT_EQ(page->GetState().seed, 0);
}

// Every built-in preset: page -> text -> page -> text gives the same bytes.
TEST_F(NoisePagesWindowTest, PresetsRoundTripThroughThePages) {
    for (int tab : {0, 1}) {
        SCOPED_TRACE(tab);
        Open(tab);
        ExpectPresetsRoundTrip(dynamic_cast<CFilterPageBase*>(group->GetCurrentPage()), tab ? 2u : 1u);
        Close();
    }
}

// A cancelled render answers 0, leaves no result and forgets the request, for either page.
TEST_F(NoisePagesWindowTest, ACancelledRenderFails) {
    const RECT whole = host.source->GetRect();
    const int key = int(host.source->GetImageSize());
    for (int tab : {0, 1}) {
        SCOPED_TRACE(tab);
        Open(tab);
        auto* page = dynamic_cast<CFilterPageBase*>(group->GetCurrentPage());
        EXPECT_FALSE(host.Render().IsNull());
        EXPECT_TRUE(page->IsSameRenderRequest(1, 1, whole, key));
        EXPECT_TRUE(host.Render(Cancel).IsNull());
        EXPECT_FALSE(page->IsSameRenderRequest(1, 1, whole, key)) << "a failed render keeps no request";
        Close();
    }
}

TEST_F(NoisePagesWindowTest, ThePagesPictures) {
    for (int scheme : {0, 2}) {
        for (int tab : {0, 1}) {
            const std::string name = std::string(tab ? "noise-add-page-" : "noise-remove-page-") +
                                     (scheme ? "dark" : "light");
            SCOPED_TRACE(name);
            Open(tab, scheme);
            auto* page = dynamic_cast<wxWindow*>(group->GetCurrentPage());
            ASSERT_NE(page, nullptr);
            const wxImage shot = PageShot(page, frame);
            KeepShot(shot, name);
            // The fancy slider draws its caption black in every scheme (docs/filter-pages.md).
            std::vector<wxRect> faint;
            if (scheme) {
                std::vector<wxWindow*> sliders;
                if (tab) sliders = {Adding()->GetIntensitySlider(), Adding()->GetProximitySlider()};
                else sliders = {Removal()->GetLuminanceSlider(), Removal()->GetColourSlider()};
                for (wxWindow* slider : sliders) faint.push_back(wxRect(slider->GetPosition(), wxSize(180, 24)));
            }
            EXPECT_TRUE(MatchesReference(shot, name, faint));
            Close();
        }
    }
}

}  // namespace
}  // namespace NoisePagesWindowTest_cpp
