// The brightness and automatic exposure pages on the screen, in the exposure group's sheet, over a
// host that hands out a picture and its histogram and renders the current page as the edit
// manager does: the automatic button after the first preview, the brightness caption, radio
// switching, reset, grey sources, settings texts, and both pages' pictures in the light and the
// dark scheme.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/BitmapSlider.h"
#include "ControlsUI/ButtonST.h"
#include "ControlsUI/VykRadioButton.h"
#include "ControlsUI/edits/VykEdit.h"
#include "Edit/ExposurePages.h"
#include "Edit/FilterPageFactory.h"
#include "EditUI/ExposureAutoDlg.h"
#include "EditUI/ExposureBrightnessDlg.h"
#include "EditUI/ExposureFilterPages.h"
#include "EditUI/FilterControls.h"
#include "EditUI/FilterGroupDialogs.h"
#include "EditUI/SchemeBrushes.h"
#include "EditWindowTesting.h"
#include "PageWindowTesting.h"
#include "Effects/ImageHistogram.h"
#include "FakeFilterHost.h"
#include "ImageLib/EffectParams.h"
#include "ImageLibTesting/TestImages.h"
#include "ProgramTesting/ScreenArea.h"
#include "ReferenceImage.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace BrightnessAutoPagesWindowTest_cpp {
namespace {
namespace {

// The manager's side: a picture, its counts, and the render requests; Render runs the group as the
// manager's preview does (the source handed to the sheet first).
class PictureHost : public FakeFilterHost {
public:
    CDIBPtr source;
    ImageHistogram histogram;
    bool histograms = true;
    int renders = 0;
    CFilterGroupDialog* group = nullptr;

    int UpdatePreview(int restart) override {
        ++renders;
        return FakeFilterHost::UpdatePreview(restart);
    }
    void GetSourceImage(CDIBPtr* out) override { *out = source; }
    const void* GetHistogram(const CDIBPtr& image) override {
        if (!histograms || image.IsNull() || !histogram.Compute(image)) return nullptr;
        return &histogram;
    }
    CDIBPtr Render(int options = 0) {
        CDIBPtr out;
        group->SetSourceImage(source);
        if (!group->Run(source, &out, source->GetRect(), 1, 1, nullptr, nullptr, options)) out.Release();
        return out;
    }
};

// A dim picture with a colour cast: dark, middle and bright parts, so that the automatic modes
// have something to do.
CDIBPtr Picture(int bits = 24) {
    CDIBPtr image = testimg::Blank(96, 64, bits);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) {
            const int v = 30 + x * 140 / 95;
            const int r = std::min(255, v + y / 2), g = v, b = v * 3 / 4;
            if (bits == 8) {
                image->GetScanLine(image->MemoryRowOf(y))[x] = uint8_t(v);
            } else {
                uint8_t* p = testimg::P24(image, x, y);
                p[0] = uint8_t(b), p[1] = uint8_t(g), p[2] = uint8_t(r);
            }
        }
    return image;
}

struct BrightnessAutoPagesWindowTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(registry.Begin("brightness-ui"));
        RegisterExposureBrightnessAutoPages();
        host.source = Picture();
    }
    void TearDown() override {
        Close();
        registry.End();
    }
    // The exposure group in a frame showing page `tab` (0 brightness, 1 automatic: the two pages
    // registered here).
    void Open(int tab, int scheme = 0) {
        frame = ShowPageFrame("exposure", wxPoint(0, 0), wxSize(320, 560), scheme);
        ASSERT_NE(frame, nullptr);
        group = std::make_unique<CExposureDlg>(host.source->GetPixelFormat(), -1);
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
    CExposureBrightnessDlg* Brightness() {
        return dynamic_cast<CExposureBrightnessDlg*>(group->FindMember("CExposureBrightnessDlg"));
    }
    CExposureAutoDlg* Automatic() { return dynamic_cast<CExposureAutoDlg*>(group->FindMember("CExposureAutoDlg")); }

    // A value typed into a slider's edit, as the user does: the slider tells the page.
    static void Type(CSafeFancySlider* slider, int value) {
        ASSERT_NE(slider->GetEdit(), nullptr);
        slider->GetEdit()->SetValue(wxString::Format("%d", value));
        Pump([] { return true; }, 5);
    }
    static void Click(wxWindow* window, wxPoint at = wxDefaultPosition) { ClickWindow(window, at); }
    static CPresetItem Item(const std::wstring& text) { return PresetItemOf(text); }
    wxImage Shot(wxWindow* page) { return PageShot(page, frame); }

    EditBundle bundle;
    PageTestRegistry registry;
    PictureHost host;
    wxFrame* frame = nullptr;
    std::unique_ptr<CExposureDlg> group;
};

}  // namespace

// The automatic button waits for the estimate of the first preview (an apply makes none); a click
// then sets brightness to the estimate and renders once, leaving contrast at the estimate's 0 and
// fill light where it was.
TEST_F(BrightnessAutoPagesWindowTest, TheAutomaticButtonAfterTheFirstPreview) {
    Open(0);
    CExposureBrightnessDlg* page = Brightness();
    ASSERT_NE(page, nullptr);
    CVykButtonST* automatic = page->GetAutomaticButton();
    EXPECT_FALSE(automatic->IsEnabled());
    ASSERT_FALSE(host.Render(kRenderFinalImage).IsNull());
    EXPECT_FALSE(page->GetEstimate().Exists()) << "no estimate from the picture being applied";
    EXPECT_FALSE(automatic->IsEnabled());

    ASSERT_FALSE(host.Render().IsNull());
    ASSERT_TRUE(page->GetEstimate().Exists());
    EXPECT_TRUE(automatic->IsEnabled());
    const int expected = BrightnessForEv(page->GetEstimate().ev);
    ASSERT_GT(expected, 0) << "the dim picture is brightened";

    Type(page->GetSlider(CExposureBrightnessDlg::kFillLight), 30);
    ASSERT_EQ(page->GetState().fillLight, 30);
    const int renders = host.renders;
    Click(automatic);
    ASSERT_TRUE(Pump([&] { return page->GetState().brightness == expected; }));
    EXPECT_EQ(page->GetSlider(CExposureBrightnessDlg::kBrightness)->GetValue(), expected);
    EXPECT_EQ(page->GetState().contrast, 0);
    EXPECT_EQ(page->GetState().fillLight, 30);
    EXPECT_EQ(host.renders, renders + 1);
    EXPECT_EQ(page->HasEffect(0), 1);
}

// The brightness slider's caption shows its value in EV, and each change asks for a render.
TEST_F(BrightnessAutoPagesWindowTest, TheBrightnessCaptionShowsEv) {
    Open(0);
    CExposureBrightnessDlg* page = Brightness();
    CSafeFancySlider* brightness = page->GetSlider(CExposureBrightnessDlg::kBrightness);
    EXPECT_EQ(brightness->GetBitmapSlider()->GetLabel(), "Brightness = +0.00 eV");
    struct Step {
        int value;
        const char* caption;
    } steps[] = {{100, "Brightness = +3.00 eV"}, {-50, "Brightness = -1.50 eV"}};
    for (const Step& s : steps) {
        const int renders = host.renders;
        Type(brightness, s.value);
        EXPECT_EQ(page->GetState().brightness, s.value);
        EXPECT_EQ(brightness->GetBitmapSlider()->GetLabel(), s.caption);
        EXPECT_EQ(host.renders, renders + 1);
    }
    // A loaded text sets the sliders and the caption and renders once.
    const int renders = host.renders;
    CPresetItem item = Item(DefaultBrightnessPresets()[0]);
    page->LoadSettings(&item, 0);
    EXPECT_EQ(page->GetState(), (BrightnessState{25, 0, 50, 0}));
    EXPECT_EQ(page->GetSlider(CExposureBrightnessDlg::kFillLight)->GetValue(), 50);
    EXPECT_EQ(brightness->GetBitmapSlider()->GetLabel(), "Brightness = +0.75 eV");
    EXPECT_EQ(host.renders, renders + 1);
    page->Reset();
    EXPECT_EQ(page->HasEffect(0), 0);
    EXPECT_EQ(brightness->GetValue(), 0);
}

// A click on a radio checks it alone, sets the mode and renders once; the reset button goes back to
// strength 20 per channel and leaves the warning box as it is.
TEST_F(BrightnessAutoPagesWindowTest, RadioSwitchingAndReset) {
    Open(1);
    CExposureAutoDlg* page = Automatic();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetState(), (AutoExposureState{20, kAutoPerChannel, 0}));
    EXPECT_TRUE(page->GetModeButton(kAutoPerChannel)->GetValue());
    EXPECT_TRUE(page->GetModeButton(kAutoColour)->IsEnabled());
    const CDIBPtr perChannel = host.Render();
    ASSERT_FALSE(perChannel.IsNull());

    for (int mode : {kAutoLuminance, kAutoColour, kAutoPerChannel}) {
        SCOPED_TRACE(mode);
        const int renders = host.renders;
        Click(page->GetModeButton(mode), wxPoint(CVykRadioButton::MarkWidth / 2, page->GetModeButton(mode)->GetClientSize().y / 2));
        ASSERT_TRUE(Pump([&] { return page->GetState().mode == mode; }));
        Pump([] { return false; }, 50);  // any second request would have come by now
        EXPECT_EQ(host.renders, renders + 1);
        for (int other : {kAutoLuminance, kAutoPerChannel, kAutoColour})
            EXPECT_EQ(page->GetModeButton(other)->GetValue(), other == mode) << other;
        const CDIBPtr rendered = host.Render();
        ASSERT_FALSE(rendered.IsNull());
        if (mode != kAutoPerChannel) {
            EXPECT_FALSE(testimg::SameBytes(rendered, perChannel)) << "another mode, another picture";
        }
    }

    Click(page->GetWarningButton());
    ASSERT_TRUE(Pump([&] { return page->GetState().warning == 1; }));
    Type(page->GetStrengthSlider(), 70);
    EXPECT_EQ(page->GetState().strength, 70);
    Click(page->GetModeButton(kAutoColour), wxPoint(CVykRadioButton::MarkWidth / 2, 10));
    ASSERT_TRUE(Pump([&] { return page->GetState().mode == kAutoColour; }));
    page->ResetControls();
    EXPECT_EQ(page->GetState(), (AutoExposureState{20, kAutoPerChannel, 1}));
    EXPECT_EQ(page->GetStrengthSlider()->GetValue(), 20);
    EXPECT_TRUE(page->GetModeButton(kAutoPerChannel)->GetValue());
    EXPECT_EQ(page->GetWarningButton()->GetCheck(), 1);
    EXPECT_EQ(ReadExposureWarningState(), 1);
}

// Texts: "Levels" 5 is the automatic colour mode, a strength outside the slider is held to it; a
// render without the host's histogram answers false.
TEST_F(BrightnessAutoPagesWindowTest, SettingsTextsAndTheHostsHistogram) {
    Open(1);
    CExposureAutoDlg* page = Automatic();
    CPresetItem item = Item(L"<command name=\"ExposureAuto\"><parameters><int id=\"Strength\">400</int>"
                            L"<int id=\"Levels\">5</int></parameters></command>");
    page->LoadSettings(&item, 0);
    EXPECT_EQ(page->GetState(), (AutoExposureState{100, kAutoColour, 0}));
    EXPECT_TRUE(page->GetModeButton(kAutoColour)->GetValue());
    EXPECT_FALSE(page->GetModeButton(kAutoPerChannel)->GetValue());
    EXPECT_EQ(page->GetStrengthSlider()->GetValue(), 100);
    std::wstring text;
    page->GetSettings(text);
    AutoExposureState read;
    ASSERT_TRUE(ReadAutoExposureSettings(text, read));
    EXPECT_EQ(read.mode, kAutoColour);

    EXPECT_FALSE(host.Render().IsNull());
    host.histograms = false;
    CDIBPtr out;
    EXPECT_EQ(page->RenderFilteredImage(host.source, &out, host.source->GetRect(), 1, 1, nullptr, nullptr, 0), 0);
    EXPECT_TRUE(out.IsNull());
}

// On a grey source both pages hide the warning box and its caption, the automatic colour radio is
// off, and the levels modes render with the grey operations.
TEST_F(BrightnessAutoPagesWindowTest, AGreySource) {
    host.source = Picture(8);
    ASSERT_EQ(host.source->GetPixelFormat(), PF_GRAY8);
    Open(0);
    CExposureBrightnessDlg* brightness = Brightness();
    EXPECT_FALSE(brightness->GetWarningButton()->IsShown());
    EXPECT_FALSE(brightness->GetWarningCaption()->IsShown());
    const CDIBPtr levelled = host.Render();
    ASSERT_FALSE(levelled.IsNull());
    EXPECT_EQ(levelled->GetBitCount(), 8);

    group->SelectPage(1);
    CExposureAutoDlg* automatic = Automatic();
    ASSERT_TRUE(Pump([&] { return static_cast<wxWindow*>(automatic)->IsShownOnScreen(); }));
    EXPECT_FALSE(automatic->GetWarningButton()->IsShown());
    EXPECT_FALSE(automatic->GetWarningCaption()->IsShown());
    EXPECT_FALSE(automatic->GetModeButton(kAutoColour)->IsEnabled());
    struct Call {
        std::string operation;
        double percent;
    };
    std::vector<Call> calls;
    AutoExposureOperations spy = StandardAutoExposureOperations();
    spy.greyLevels = [&](const CDIBPtr& s, double dark, double, PixelProgressFunc, void*) {
        calls.push_back({"grey levels", dark});
        return CImagePtr(s);
    };
    spy.greyLuminance = [&](const CDIBPtr& s, double dark, double, PixelProgressFunc, void*) {
        calls.push_back({"grey luminance", dark});
        return CImagePtr(s);
    };
    automatic->SetOperations(spy);
    ASSERT_FALSE(host.Render().IsNull());
    CPresetItem item = Item(DefaultAutoExposurePreset());
    automatic->LoadSettings(&item, 0);
    ASSERT_FALSE(host.Render().IsNull());
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].operation, "grey levels");
    EXPECT_NEAR(calls[0].percent, ClippingPercent(20), 1e-12);
    EXPECT_EQ(calls[1].operation, "grey luminance");
    EXPECT_NEAR(calls[1].percent, ClippingPercent(40), 1e-12);
}

// The warning overlay in previews only, inverted by the E key, through the group's one rule.
TEST_F(BrightnessAutoPagesWindowTest, TheWarningOverlay) {
    Open(0);
    CExposureBrightnessDlg* page = Brightness();
    CPresetItem item = Item(WriteBrightnessSettings({100, 0, 0, 1}));
    page->LoadSettings(&item, 0);
    const CDIBPtr final = host.Render(kRenderFinalImage);
    const CDIBPtr marked = host.Render();
    const CDIBPtr inverted = host.Render(kRenderEKeyDown);
    ASSERT_FALSE(final.IsNull());
    ASSERT_FALSE(marked.IsNull());
    EXPECT_TRUE(testimg::SameBytes(final, inverted));
    EXPECT_FALSE(testimg::SameBytes(final, marked)) << "+3 EV clips the bright part: marked in the preview";
}

TEST_F(BrightnessAutoPagesWindowTest, ThePagesPictures) {
    for (int scheme : {0, 2}) {
        for (int tab : {0, 1}) {
            const std::string name = std::string(tab ? "auto-exposure-page-" : "brightness-page-") +
                                     (scheme ? "dark" : "light");
            SCOPED_TRACE(name);
            Open(tab, scheme);
            host.Render();  // the estimate: the automatic button shows enabled
            auto* page = dynamic_cast<wxWindow*>(group->GetCurrentPage());
            ASSERT_NE(page, nullptr);
            const wxImage shot = Shot(page);
            KeepShot(shot, name);
            // The fancy slider draws its caption black in every scheme (the controls' own look, as
            // on the described slider pages): on the dark scheme's panel that text is faint.
            std::vector<wxRect> faint;
            if (scheme) {
                std::vector<wxWindow*> sliders;
                if (tab) sliders = {Automatic()->GetStrengthSlider()};
                else
                    for (int id : {CExposureBrightnessDlg::kBrightness, CExposureBrightnessDlg::kContrast,
                                   CExposureBrightnessDlg::kFillLight})
                        sliders.push_back(Brightness()->GetSlider(id));
                for (wxWindow* slider : sliders) faint.push_back(wxRect(slider->GetPosition(), wxSize(180, 24)));
            }
            EXPECT_TRUE(MatchesReference(shot, name, faint));
            Close();
        }
    }
}

}  // namespace
}  // namespace BrightnessAutoPagesWindowTest_cpp
