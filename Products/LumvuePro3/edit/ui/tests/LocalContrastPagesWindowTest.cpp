// The local-contrast group's simple page on the screen, in the group's sheet over a host that
// makes the view's real drag tool: the render beside the filter run on its own, the automatic
// button waiting for the first analysis and then proposing the values, clicks on the picture
// through the drag tool (left brightens, right darkens, both in that order), reset, the presets
// through page and text, and the page's picture in both schemes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <wx/frame.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/ButtonST.h"
#include "Develop/CommandListDocument.h"
#include "Develop/LCELightCurve.h"
#include "Develop/LocalContrastEnhancement.h"
#include "Develop/RegisterAllFilters.h"
#include "Edit/FilterPageFactory.h"
#include "Edit/LceRenderFrame.h"
#include "EditUI/DragTool.h"
#include "EditUI/FilterControls.h"
#include "EditUI/FilterGroupDialogs.h"
#include "EditUI/LCELightCurveDlg.h"
#include "EditUI/LCELightEQDlg.h"
#include "EditUI/LCESimple2Dlg.h"
#include "EditUI/LightCurveCtl.h"
#include "EditUI/TabCtrlSetColors.h"
#include "ControlsUI/FancySlider.h"
#include "ControlsUI/FlatComboBox.h"
#include "Edit/LightEqBands.h"
#include "Foundation/ResourceModule.h"
#include "EditUI/LocalContrastPages.h"
#include "EditUI/SmallViewTools.h"
#include "EditWindowTesting.h"
#include "FakeFilterHost.h"
#include "LcePictures.h"
#include "ImageLibTesting/TestImages.h"
#include "PageWindowTesting.h"
#include "ReferenceImage.h"

namespace LocalContrastPagesWindowTest_cpp {
namespace {

using namespace lce_render;

namespace {

class ToolHost : public FakeFilterHost {
public:
    CDIBPtr source;
    int renders = 0;
    CFilterGroupDialog* group = nullptr;
    std::unique_ptr<CEditViewTool> own;

    ~ToolHost() override { own.reset(); }
    int UpdatePreview(int restart) override {
        ++renders;
        return FakeFilterHost::UpdatePreview(restart);
    }
    void GetSourceImage(CDIBPtr* out) override { *out = source; }
    void* CreateTool(ToolGuid id, const ToolInfo*) override {
        own = CreateSmallViewTool(id);
        return GetTool();
    }
    void* GetTool() override { return own ? static_cast<CSubject*>(own.get()) : nullptr; }
    void DeleteTool() override { own.reset(); }
    CDIBPtr Render(int numerator = 1, int denominator = 1) {
        CDIBPtr out;
        group->SetSourceImage(source);
        if (!group->Run(source, &out, source->GetRect(), numerator, denominator, nullptr, nullptr, 0)) out.Release();
        return out;
    }
};

struct LocalContrastPagesWindowTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(registry.Begin("local-contrast-ui"));
        RegisterLocalContrastPages();
        RegisterAllFilters();
        host.source = LceContrastCard(160, 100, 10);
    }
    void TearDown() override {
        group.reset();
        host.own.reset();
        if (frame) frame->Destroy();
        frame = nullptr;
        wxTheApp->SetTopWindow(nullptr);
        wxTheApp->ProcessIdle();
        registry.End();
    }
    void Open(int scheme = 0, wxSize size = wxSize(320, 360)) {
        frame = ShowPageFrame("local contrast", wxPoint(0, 0), size, scheme);
        ASSERT_NE(frame, nullptr);
        group = std::make_unique<CLCEDlg>(host.source->GetPixelFormat(), -1);
        host.group = group.get();
        ASSERT_EQ(group->GetPageCount(), 3);
        ASSERT_TRUE(ShowGroupSheet(*group, host, frame, 0));
        page = dynamic_cast<CLCESimple2Dlg*>(group->FindMember("CLCESimple2Dlg"));
        ASSERT_NE(page, nullptr);
    }
    LceSimpleState Shown() const {
        return {page->GetSlider(CLCESimple2Dlg::kShadows)->GetValue(), page->GetSlider(CLCESimple2Dlg::kMidtones)->GetValue(),
                page->GetSlider(CLCESimple2Dlg::kHighlights)->GetValue(), page->GetWarningButton()->GetCheck() ? 1 : 0};
    }
    // The drag tool's record of an event at (nx, ny) with `flags`.
    void Drag(int kind, double nx, double ny, int flags) {
        auto* tool = dynamic_cast<CDragTool*>(host.own.get());
        ASSERT_NE(tool, nullptr);
        DragToolEvent event;
        event.kind = kind;
        event.start.nx = event.current.nx = nx;
        event.start.ny = event.current.ny = ny;
        event.flags = flags;
        tool->Notify(CDragTool::kDragEvent, &event);
    }

    EditBundle bundle;
    PageTestRegistry registry;
    ToolHost host;
    wxFrame* frame = nullptr;
    std::unique_ptr<CLCEDlg> group;
    CLCESimple2Dlg* page = nullptr;
};

}  // namespace

// The preview is the filter's own answer for the values; the automatic button waits for it and
// then proposes what the analysed curve proposes.
TEST_F(LocalContrastPagesWindowTest, TheSimplePageRendersAndProposesFromItsAnalysis) {
    Open();
    EXPECT_EQ(page->GetHelpId(), 12350);
    EXPECT_EQ(page->HandlesEKey(), 1);
    EXPECT_FALSE(page->GetAutomaticButton()->IsEnabled());
    CPresetItem item = PresetItemOf(WriteLceSimpleSettings({40, 25, -35, 0}));
    page->LoadSettings(&item, 0);
    EXPECT_EQ(Shown(), (LceSimpleState{40, 25, -35, 0}));
    EXPECT_EQ(page->HasEffect(0), 1);
    const CDIBPtr rendered = host.Render();
    ASSERT_FALSE(rendered.IsNull());

    EXPECT_TRUE(testimg::SameBytes(rendered, LceSimpleAlone(host.source, 0.40, 0.25, -0.35)));

    CLCELightCurve alone;
    LceAnalyseAlone(alone, host.source);
    ASSERT_TRUE(page->GetAutomaticButton()->IsEnabled());
    LceSimpleState proposed{40, 25, -35, 0};
    ASSERT_TRUE(ProposeZones(alone, proposed));
    const int before = host.renders;
    ClickWindow(page->GetAutomaticButton());
    ASSERT_TRUE(Pump([&] { return host.renders > before; }));
    EXPECT_EQ(Shown(), proposed);

    ClickWindow(page->FindWindow(CLCESimple2Dlg::kReset));
    ASSERT_TRUE(Pump([&] { return Shown() == LceSimpleState{}; }));
    EXPECT_EQ(page->HasEffect(0), 0);
    // The presets carry no "Warning" (the toggle stays as it is); each shows its values.
    KeptPresets presets;
    ASSERT_EQ(page->AddDefaultPresets(&presets), 1);
    ASSERT_EQ(presets.entries.size(), 3u);
    const LceSimpleState values[3] = {{30, 20, 0, 0}, {0, 0, -30, 0}, {30, 20, -30, 0}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(presets.entries[i].first.empty());
        CPresetItem preset = PresetItemOf(presets.entries[i].second);
        page->LoadSettings(&preset, 0);
        EXPECT_EQ(Shown(), values[i]) << i;
        std::wstring text;
        page->GetSettings(text);
        EXPECT_EQ(text, WriteLceSimpleSettings(values[i]));
    }
}

// A press on the picture adjusts the values for the tones under it: the left button for the
// brightening tone, the right for the darkening one, both buttons in that order; outside the
// analysis nothing happens.
TEST_F(LocalContrastPagesWindowTest, ClicksOnThePictureAdjustForTheTonesUnderThem) {
    Open();
    ASSERT_FALSE(host.Render().IsNull());
    page->OnActivate();
    ASSERT_NE(dynamic_cast<CDragTool*>(host.own.get()), nullptr);

    CLCELightCurve alone;
    LceAnalyseAlone(alone, host.source);
    CLocalContrastEnhancement probe;
    ASSERT_EQ(probe.PrepareMinMax(host.source, 50, 50, 1, 2, 0, nullptr, nullptr), 1);
    const double nx = 0.3, ny = 0.6;
    int mx = 0, mn = 0;
    ASSERT_EQ(probe.ProbeLocalLevels(48, 60, &mx, &mn, nullptr), 1);

    struct Case {
        int kind, flags, darkening, brightening;
    };
    const Case cases[] = {{6, 0x0001, -1, mx}, {1, 0x0002, mn, -1}, {7, 0, mn, mx}};
    for (const Case& c : cases) {
        CPresetItem start = PresetItemOf(WriteLceSimpleSettings({10, -20, 30, 0}));
        page->LoadSettings(&start, 0);
        LceSimpleState expected{10, -20, 30, 0};
        ASSERT_TRUE(AdjustZonesToTones(alone, expected, c.darkening, c.brightening));
        const int before = host.renders;
        Drag(c.kind, nx, ny, c.flags);
        EXPECT_EQ(Shown(), expected) << c.kind;
        EXPECT_EQ(page->GetState(), expected) << c.kind;
        EXPECT_GT(host.renders, before);
    }
    // Both buttons: brightening first, then darkening.
    CPresetItem start = PresetItemOf(WriteLceSimpleSettings({10, -20, 30, 0}));
    page->LoadSettings(&start, 0);
    LceSimpleState expected{10, -20, 30, 0};
    AdjustZonesToTones(alone, expected, -1, mx);
    AdjustZonesToTones(alone, expected, mn, -1);
    Drag(6, nx, ny, 0x0003);
    EXPECT_EQ(Shown(), expected);
    // Column 0 of the analysis is outside it.
    const LceSimpleState now = Shown();
    Drag(6, 0.0, ny, 0x0001);
    EXPECT_EQ(Shown(), now);
}

// The page as the screen shows it, in the light and the dark scheme.
TEST_F(LocalContrastPagesWindowTest, ThePageInBothSchemes) {
    for (int scheme : {0, 2}) {
        Open(scheme);
        ASSERT_FALSE(host.Render().IsNull());
        const wxImage shot = PageShot(page, frame);
        ASSERT_TRUE(shot.IsOk());
        const std::string name = std::string("lce-simple-") + (scheme ? "dark" : "light");
        KeepShot(shot, name);
        // The fancy slider draws its caption black in every scheme (the controls' own look).
        std::vector<wxRect> faint;
        if (scheme)
            for (int id : {CLCESimple2Dlg::kShadows, CLCESimple2Dlg::kMidtones, CLCESimple2Dlg::kHighlights})
                faint.push_back(wxRect(page->GetSlider(id)->GetPosition(), wxSize(180, 24)));
        EXPECT_TRUE(MatchesReference(shot, name, faint));
        group.reset();
        host.own.reset();
        frame->Destroy();
        frame = nullptr;
        wxTheApp->ProcessIdle();
    }
}

namespace {

using namespace light_eq;

// The filter's own answer for the light equaliser's bands, contrast and fill light on `source`.
CDIBPtr LceLightEqAlone(const CDIBPtr& source, const LceSettings& settings) {
    CLCELightCurve curve;
    LceAnalyseAlone(curve, source);
    curve.SetEqualiserPoints(settings.bands.count, settings.bands.brightening.values.data(),
                             settings.bands.darkening.values.data(), kLightEqBrighteningWeight, kLightEqDarkeningWeight);
    double brightening[256], darkening[256];
    curve.GetBrighteningCurve(brightening);
    curve.GetDarkeningCurve(darkening);
    CLCEParams params;
    params.brighteningCurve = brightening;
    params.darkeningCurve = darkening;
    params.maxRadius = params.minRadius = std::min(source->GetWidth(), source->GetHeight()) / 2;
    params.logCurveStrength = settings.fillLight;
    params.contrastStrength = settings.contrast;
    CLocalContrastEnhancement filter;
    return filter.Run(source, params);
}

struct LightEqPageWindowTest : LocalContrastPagesWindowTest {
    // The group opens on its first page; the light equaliser is its second tab.
    void OpenLightEq(int scheme = 0) {
        Open(scheme, wxSize(320, 720));
        wxWindow* tabs = group->GetPageTabs();
        RECT r{};
        ASSERT_TRUE(group->GetPageTabs()->GetItemRect(1, &r));
        ClickWindow(tabs, wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        ASSERT_TRUE(Pump([&] {
            eq = dynamic_cast<CLCELightEQDlg*>(group->GetCurrentPage());
            return eq && eq->IsShownOnScreen();
        }));
    }
    int Band(bool darkening, int i) const { return eq->GetBandSlider(darkening, i)->GetValue(); }
    void ChooseBands(int entry) {
        CFlatComboBox* list = eq->GetBandCountList();
        list->SetSelection(entry);
        wxCommandEvent chosen(wxEVT_COMBOBOX, list->GetId());
        chosen.SetEventObject(list);
        chosen.SetInt(entry);
        list->ProcessWindowEvent(chosen);
    }
    void Load(const LceSettings& settings) {
        CPresetItem item = PresetItemOf(WriteLceSettings(settings));
        eq->LoadSettings(&item, 0);
    }
    // One notch of the wheel over the slider, as the user turns it.
    static void TurnWheel(CFancySlider* slider, int rotation) {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.m_wheelRotation = rotation;
        wheel.m_wheelDelta = 120;
        wheel.SetEventObject(slider->GetBitmapSlider());
        slider->GetBitmapSlider()->GetEventHandler()->ProcessEvent(wheel);
    }
    CLCELightEQDlg* eq = nullptr;
};

LceSettings HandBands(int count, std::initializer_list<double> brightening, std::initializer_list<double> darkening) {
    LceSettings s;
    s.bands.count = count;
    std::copy(brightening.begin(), brightening.end(), s.bands.brightening.values.begin());
    std::copy(darkening.begin(), darkening.end(), s.bands.darkening.values.begin());
    s.bands.autoBrightening = s.bands.autoDarkening = 0;
    return s;
}

}  // namespace

// Reached through the group's tab; the preview is the filter's own answer for the bands, and
// contrast or fill light change it.
TEST_F(LightEqPageWindowTest, TheTabOpensThePageAndItsRenderIsTheFilters) {
    OpenLightEq();
    EXPECT_EQ(eq->GetHelpId(), 12350);
    EXPECT_EQ(eq->HandlesEKey(), 1);
    EXPECT_FALSE(eq->GetAutomaticButton()->IsEnabled());
    LceSettings settings = HandBands(5, {0.2, 0.5, 0.3, 0.1, 0}, {0, 0.1, 0.4, 0.2, 0.3});
    settings.contrast = 20;
    settings.fillLight = 35;
    Load(settings);
    EXPECT_EQ(Band(false, 1), 50);
    EXPECT_EQ(Band(true, 2), -40);
    EXPECT_EQ(eq->GetSlider(CLCELightEQDlg::kContrast)->GetValue(), 20);
    const CDIBPtr rendered = host.Render();
    ASSERT_FALSE(rendered.IsNull());
    EXPECT_TRUE(testimg::SameBytes(rendered, LceLightEqAlone(host.source, settings)));
    EXPECT_TRUE(eq->GetAutomaticButton()->IsEnabled());

    // Fill light alone changes the picture.
    TurnWheel(eq->GetSlider(CLCELightEQDlg::kFillLight), -120);
    ASSERT_TRUE(Pump([&] { return eq->GetState().fillLight != 35; }));
    settings.fillLight = eq->GetSlider(CLCELightEQDlg::kFillLight)->GetValue();
    EXPECT_EQ(eq->GetState().fillLight, settings.fillLight);
    const CDIBPtr without = host.Render();
    ASSERT_FALSE(without.IsNull());
    EXPECT_FALSE(testimg::SameBytes(without, rendered));
    EXPECT_TRUE(testimg::SameBytes(without, LceLightEqAlone(host.source, settings)));

    std::wstring text;
    eq->GetSettings(text);
    LceSettings back;
    ASSERT_TRUE(ReadLceSettings(text, back));
    EXPECT_EQ(back.bands.count, 5);
    EXPECT_EQ(back.contrast, 20);
}

// The band count list: nine to three destroys sliders 4 to 9, clears the first three amounts and
// keeps the count for the next page.
TEST_F(LightEqPageWindowTest, TheBandCountListRebuildsTheSlidersAndKeepsTheCount) {
    OpenLightEq();
    ChooseBands(4);
    ASSERT_EQ(eq->GetState().bands.count, 9);
    Load([] {
        LceSettings s = HandBands(9, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}, {0.9, 0.8, 0.7});
        return s;
    }());
    for (int i = 0; i < 9; ++i) EXPECT_NE(eq->GetBandSlider(false, i), nullptr) << i;
    const int before = host.renders;
    ChooseBands(1);
    EXPECT_EQ(eq->GetState().bands.count, 3);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(eq->GetBandSlider(false, i) != nullptr, i < 3) << i;
        EXPECT_EQ(eq->GetBandSlider(true, i) != nullptr, i < 3) << i;
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Band(false, i), 0);
        EXPECT_EQ(Band(true, i), 0);
    }
    EXPECT_GT(host.renders, before);
    EXPECT_EQ(ReadStoredBandCount(5), 3);
    // The display's width shared among the bands, 24 pixels each.
    const wxRect display = eq->GetCurveDisplay()->GetRect();
    const wxRect last = eq->GetBandSlider(false, 2)->GetRect();
    EXPECT_EQ(last.x, display.x + 2 * ((display.width - 24) / 2));
    EXPECT_EQ(last.GetBottom() + 1, display.y - 2);
}

// A band slider moved by hand sets its band, marks the strength's caption and renders; the
// strength slider then fills the bands again and the mark goes.
TEST_F(LightEqPageWindowTest, ABandSliderEditMarksTheCaptionAndTheStrengthClearsIt) {
    OpenLightEq();
    ChooseBands(2);
    ASSERT_FALSE(host.Render().IsNull());
    CSafeFancySlider* strength = eq->GetSlider(CLCELightEQDlg::kBrighteningStrength);
    const wxString base = strength->GetLabel();
    const int before = host.renders;
    TurnWheel(eq->GetBandSlider(false, 2), 120);
    ASSERT_TRUE(Pump([&] { return host.renders > before; }));
    const int moved = Band(false, 2);
    EXPECT_GT(moved, 0);
    EXPECT_DOUBLE_EQ(eq->GetState().bands.brightening.values[2], moved / 100.0);
    EXPECT_EQ(eq->GetState().bands.autoBrightening, 0);
    ASSERT_FALSE(host.Render().IsNull());
    EXPECT_NE(strength->GetLabel(), base);
    EXPECT_TRUE(strength->GetLabel().StartsWith(base + " ("));

    TurnWheel(strength, 120);
    ASSERT_TRUE(Pump([&] { return eq->GetState().bands.autoBrightening == 1; }));
    ASSERT_FALSE(host.Render().IsNull());
    EXPECT_EQ(strength->GetLabel(), base);
    EXPECT_GT(eq->GetState().bands.brightening.values[0] + eq->GetState().bands.brightening.values[2], 0);
}

// Drags on the picture through the drag tool: a press does nothing, a move with the left button
// raises the brightening bands near the brightening tone under the press, the right button the
// darkening ones; a release keeps the amounts as the next drag's start.
TEST_F(LightEqPageWindowTest, DragsOnThePictureMoveTheBandsNearTheToneUnderThem) {
    OpenLightEq();
    ChooseBands(2);
    ASSERT_FALSE(host.Render().IsNull());
    eq->OnActivate();
    ASSERT_NE(dynamic_cast<CDragTool*>(host.own.get()), nullptr);
    CLocalContrastEnhancement probe;
    ASSERT_EQ(probe.PrepareMinMax(host.source, 50, 50, 1, 2, 0, nullptr, nullptr), 1);
    int mx = 0, mn = 0;
    ASSERT_EQ(probe.ProbeLocalLevels(48, 60, &mx, &mn, nullptr), 1);

    auto send = [&](int kind, int startY, int currentY, int flags) {
        auto* tool = dynamic_cast<CDragTool*>(host.own.get());
        DragToolEvent event;
        event.kind = kind;
        event.start.nx = event.current.nx = 0.3;
        event.start.ny = event.current.ny = 0.6;
        event.start.point.y = startY;
        event.current.point.y = currentY;
        event.flags = flags;
        tool->Notify(CDragTool::kDragEvent, &event);
    };
    struct Case {
        int flags;
        bool darkening;
        int tone;
    };
    for (const Case& c : {Case{0x0001, false, mx}, Case{0x0002, true, mn}}) {
        const LceSettings start = eq->GetState();
        send(kDragPressed, 100, 100, c.flags);
        EXPECT_EQ(eq->GetState().bands.brightening.values, start.bands.brightening.values);
        send(kDragStarted, 100, 100, c.flags);
        // 40 pixels up brightens, down darkens.
        send(kDragMoved, 100, c.darkening ? 140 : 60, c.flags);
        send(kDragReleased, 100, c.darkening ? 140 : 60, c.flags);
        BandSet expected = c.darkening ? start.bands.darkening : start.bands.brightening;
        expected.start = expected.values;
        EditBands(expected, 5, c.tone, 40, false);
        const LightEqBands& now = eq->GetState().bands;
        EXPECT_EQ((c.darkening ? now.darkening : now.brightening).values, expected.values) << c.flags;
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Band(c.darkening, i), BandSliderOf(expected.values[size_t(i)], c.darkening));
        EXPECT_EQ(c.darkening ? now.autoDarkening : now.autoBrightening, 0);
    }
    // Outside the analysis nothing moves.
    const LceSettings now = eq->GetState();
    auto* tool = dynamic_cast<CDragTool*>(host.own.get());
    DragToolEvent outside;
    outside.kind = kDragMoved;
    outside.flags = 0x0001;
    outside.current.point.y = -50;
    tool->Notify(CDragTool::kDragEvent, &outside);
    EXPECT_EQ(eq->GetState().bands.brightening.values, now.bands.brightening.values);
}

// The page with five and with nine bands, in the light and the dark scheme.
TEST_F(LightEqPageWindowTest, ThePageInBothSchemes) {
    for (int scheme : {0, 2})
        for (int entry : {2, 4}) {
            OpenLightEq(scheme);
            ChooseBands(entry);
            Load(HandBands(kBandCounts[size_t(entry)], {0.2, 0.5, 0.3, 0.6, 0.1, 0.4, 0.7, 0.2, 0.3},
                           {0.1, 0.3, 0.2, 0.5, 0.4, 0.1, 0.2, 0.6, 0.3}));
            ASSERT_FALSE(host.Render().IsNull());
            const int last = eq->GetState().bands.count - 1;
            ASSERT_TRUE(Pump([&] { return eq->GetBandSlider(true, last)->IsShownOnScreen(); }));
            wxTheApp->Yield(true);
            const wxImage shot = PageShot(eq, frame);
            ASSERT_TRUE(shot.IsOk());
            const std::string name =
                "lce-light-eq-" + std::to_string(kBandCounts[size_t(entry)]) + (scheme ? "-dark" : "-light");
            KeepShot(shot, name);
            // The fancy slider draws its caption black in every scheme (the controls' own look):
            // on the dark scheme's panel that text is faint.
            std::vector<wxRect> faint;
            if (scheme)
                for (int id : {CLCELightEQDlg::kBrighteningStrength, CLCELightEQDlg::kDarkeningStrength,
                               CLCELightEQDlg::kContrast, CLCELightEQDlg::kFillLight})
                    faint.push_back(wxRect(eq->GetSlider(id)->GetPosition(), wxSize(180, 24)));
            EXPECT_TRUE(MatchesReference(shot, name, faint));
            group.reset();
            host.own.reset();
            frame->Destroy();
            frame = nullptr;
            wxTheApp->ProcessIdle();
        }
}

// The automatic button waits for a render, then sets both strengths from the analysis and fills
// the bands from them; a wheel notch on the picture moves the bands near the tone by at most a
// hundredth at once; reset clears every band and the four sliders.
TEST_F(LightEqPageWindowTest, AutomaticBandsWheelStepsAndReset) {
    OpenLightEq();
    ChooseBands(2);
    Load(HandBands(5, {0.9, 0.9, 0.9, 0.9, 0.9}, {0.9, 0.9, 0.9, 0.9, 0.9}));
    EXPECT_FALSE(eq->GetAutomaticButton()->IsEnabled());
    ASSERT_FALSE(host.Render().IsNull());
    ASSERT_TRUE(eq->GetAutomaticButton()->IsEnabled());

    // The curve as the page's display holds it: the analysis and the equaliser's weights.
    CLCELightCurve alone;
    LceAnalyseAlone(alone, host.source);
    alone.SetMaxBrighteningFac(kLightEqBrighteningWeight);
    alone.SetMaxDarkeningFac(kLightEqDarkeningWeight);
    LceSettings expected = eq->GetState();
    expected.brighteningStrength = int(std::trunc(std::fabs(alone.GetAutomaticBrighteningCompression()) * 100 + 0.5));
    expected.darkeningStrength = int(std::trunc(std::fabs(alone.GetAutomaticDarkeningCompression(0.001) / 2) * 100 + 0.5));
    ASSERT_TRUE(BuildAutomaticBands(alone, expected, true, true));
    const int before = host.renders;
    ClickWindow(eq->GetAutomaticButton());
    ASSERT_TRUE(Pump([&] { return host.renders > before; }));
    EXPECT_EQ(eq->GetSlider(CLCELightEQDlg::kBrighteningStrength)->GetValue(), expected.brighteningStrength);
    EXPECT_EQ(eq->GetSlider(CLCELightEQDlg::kDarkeningStrength)->GetValue(), expected.darkeningStrength);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(eq->GetState().bands.brightening.values[size_t(i)], expected.bands.brightening.values[size_t(i)], 1e-12);
        EXPECT_EQ(Band(false, i), BandSliderOf(expected.bands.brightening.values[size_t(i)], false)) << i;
    }
    EXPECT_EQ(eq->GetState().bands.autoBrightening, 1);
    EXPECT_EQ(eq->GetState().bands.autoDarkening, 1);

    eq->OnActivate();
    auto* tool = dynamic_cast<CDragTool*>(host.own.get());
    ASSERT_NE(tool, nullptr);
    for (int step = 0; step < 3; ++step) {
        const LightEqBands start = eq->GetState().bands;
        DragToolEvent wheel;
        wheel.kind = kDragWheel;
        wheel.current.nx = 0.3, wheel.current.ny = 0.6;
        wheel.wheelDelta = 120;
        tool->Notify(CDragTool::kDragEvent, &wheel);
        const LightEqBands& now = eq->GetState().bands;
        double moved = 0;
        for (int i = 0; i < 5; ++i) {
            const double d = now.brightening.values[size_t(i)] - start.brightening.values[size_t(i)];
            EXPECT_GE(d, 0) << i;
            EXPECT_LE(d, 0.01 + 1e-12) << i;
            moved += d;
        }
        EXPECT_GT(moved, 0) << step;
        EXPECT_EQ(now.brightening.start, now.brightening.values) << "kept at once";
        EXPECT_EQ(now.autoBrightening, 0);
    }

    ClickWindow(eq->FindWindow(CLCELightEQDlg::kReset));
    ASSERT_TRUE(Pump([&] { return eq->HasEffect(0) == 0; }));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Band(false, i), 0);
    EXPECT_EQ(eq->GetSlider(CLCELightEQDlg::kBrighteningStrength)->GetValue(), 0);
    EXPECT_EQ(eq->GetState().bands.autoBrightening, 1);
    EXPECT_EQ(eq->GetState().bands.count, 5);
}

namespace {

void MouseOn(wxWindow* window, wxEventType type, wxPoint at, bool left, bool right) {
    wxMouseEvent event(type);
    event.SetPosition(at);
    event.m_leftDown = left;
    event.m_rightDown = right;
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

// A drag of `dy` pixels (upwards positive) at client x of the display with the left or right button.
void DragOn(wxWindow* display, int x, int dy, bool right) {
    const wxPoint start(x, 60);
    MouseOn(display, right ? wxEVT_RIGHT_DOWN : wxEVT_LEFT_DOWN, start, !right, right);
    MouseOn(display, wxEVT_MOTION, start + wxPoint(0, -1), !right, right);  // the drag begins
    MouseOn(display, wxEVT_MOTION, start + wxPoint(0, -dy), !right, right);
    MouseOn(display, right ? wxEVT_RIGHT_UP : wxEVT_LEFT_UP, start + wxPoint(0, -dy), false, false);
}

int XOfLevel(wxWindow* window, int level) {
    const int w = window->GetClientSize().x;
    for (int x = 0; x <= w; ++x)
        if (light_curve_view::LevelAtX(x, w) == level) return x;
    return -1;
}

}  // namespace

// Drags on the curve display move the bands near the level under them (the right button the
// darkening ones); with A held every band of the side moves alike and none leaves 0..1.
TEST_F(LightEqPageWindowTest, DragsOnTheDisplayMoveTheBands) {
    OpenLightEq();
    ChooseBands(2);
    eq->SetAllBandsKey(0);
    CLCELightEQCurveCtl* display = eq->GetCurveDisplay();
    const int middle = XOfLevel(display, 128);
    ASSERT_GE(middle, 0);
    const int before = host.renders;
    DragOn(display, middle, 50, false);
    const int centre = Band(false, 2);
    EXPECT_GT(centre, 0);
    EXPECT_EQ(Band(false, 0), 0);
    EXPECT_LT(Band(false, 1), centre);
    EXPECT_EQ(Band(false, 1), Band(false, 3));
    EXPECT_EQ(eq->GetState().bands.autoBrightening, 0);
    EXPECT_GT(host.renders, before);
    DragOn(display, middle, -30, true);
    EXPECT_LT(Band(true, 2), 0);
    EXPECT_EQ(Band(true, 0), 0);

    eq->SetAllBandsKey(1);
    DragOn(display, middle, 400, false);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Band(false, i), 100) << i;
}

// ---- the light-curve page ----

namespace {

struct LightCurvePageWindowTest : LightEqPageWindowTest {
    // The light curves are the group's third tab.
    void OpenLightCurves(int scheme = 0) {
        Open(scheme, wxSize(320, 720));
        wxWindow* tabs = group->GetPageTabs();
        RECT r{};
        ASSERT_TRUE(group->GetPageTabs()->GetItemRect(2, &r));
        ClickWindow(tabs, wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        ASSERT_TRUE(Pump([&] {
            curves = dynamic_cast<CLCELightCurveDlg*>(group->GetCurrentPage());
            return curves && curves->IsShownOnScreen();
        }));
        curves->SetHeldKeys(0, 0);
    }
    // The first render and the automatic curves it brings (with their own render).
    void FirstRender() {
        const int before = host.renders;
        ASSERT_FALSE(host.Render().IsNull());
        ASSERT_TRUE(Pump([&] { return host.renders > before; }));
    }
    void LoadText(const std::wstring& text) {
        CPresetItem item = PresetItemOf(text);
        curves->LoadSettings(&item, 0);
    }
    int Slider(int id) const { return curves->GetSlider(id)->GetValue(); }
    std::array<double, 256> Brightening() const {
        std::array<double, 256> a{};
        curves->GetCurve().GetBrighteningCurve(a.data());
        return a;
    }
    std::array<double, 256> Darkening() const {
        std::array<double, 256> a{};
        curves->GetCurve().GetDarkeningCurve(a.data());
        return a;
    }
    // A drag tool record of `kind` pressed at y0 and now at y1 over the picture's point (nx, ny).
    void DragFrom(int kind, int y0, int y1, int flags, double nx = 0.3, double ny = 0.6) {
        auto* tool = dynamic_cast<CDragTool*>(host.own.get());
        ASSERT_NE(tool, nullptr);
        DragToolEvent event;
        event.kind = kind;
        event.start.nx = event.current.nx = nx;
        event.start.ny = event.current.ny = ny;
        event.start.point.y = y0;
        event.current.point.y = y1;
        event.flags = flags;
        tool->Notify(CDragTool::kDragEvent, &event);
    }
    // The local levels the page's analysis (scale 10: radius 50) finds at (0.3, 0.6).
    std::pair<int, int> TonesThere() const {
        CLocalContrastEnhancement probe;
        EXPECT_EQ(probe.PrepareMinMax(host.source, 50, 50, 1, 2, 0, nullptr, nullptr), 1);
        int mx = 0, mn = 0;
        EXPECT_EQ(probe.ProbeLocalLevels(48, 60, &mx, &mn, nullptr), 1);
        return {mx, mn};
    }
    CLCELightCurveDlg* curves = nullptr;
};

std::wstring CompressionsText(int brightening, int darkening, int contrast) {
    CEITCCXMLParser doc;
    doc.CreateCommand(L"Light Curves");
    doc.SetInt(L"BrighteningCompression", brightening);
    doc.SetInt(L"DarkeningCompression", darkening);
    doc.SetInt(L"Contrast", contrast);
    std::wstring text;
    doc.GetXML(text);
    return text;
}

}  // namespace

// Reached through the group's third tab. The controls that need an analysis wait for the first
// render; the automatic curves follow its histograms at once, and the preview is then the
// filter's own answer for them.
TEST_F(LightCurvePageWindowTest, TheTabOpensThePageAndTheFirstAnalysisBuildsItsCurves) {
    OpenLightCurves();
    EXPECT_EQ(curves->GetHelpId(), 12350);
    EXPECT_EQ(curves->HandlesEKey(), 1);
    EXPECT_EQ(curves->GetTitle(0), L"Local Contrast");
    for (int id : {CLCELightCurveDlg::kBrighteningCompression, CLCELightCurveDlg::kDarkeningAmplitude,
                   CLCELightCurveDlg::kScale})
        EXPECT_FALSE(curves->GetSlider(id)->IsEnabled()) << id;
    EXPECT_FALSE(curves->GetAutomaticButton()->IsEnabled());
    EXPECT_TRUE(curves->GetSlider(CLCELightCurveDlg::kContrast)->IsEnabled());

    LoadText(CompressionsText(16, 25, 10));  // hundredths of the compressions: sliders 40 and 50
    EXPECT_EQ(Slider(CLCELightCurveDlg::kBrighteningCompression), 40);
    EXPECT_EQ(Slider(CLCELightCurveDlg::kDarkeningCompression), 50);
    EXPECT_EQ(Slider(CLCELightCurveDlg::kContrast), 10);
    FirstRender();

    CLCELightCurve alone;
    LceAnalyseAlone(alone, host.source);
    ASSERT_EQ(alone.BuildAutomaticBrighteningCurve(0.16, 0.01, 1.0, 5), 1);
    ASSERT_EQ(alone.BuildAutomaticDarkeningCurve(0.25, 0.001, 1.0, 5), 1);
    double brightening[256], darkening[256];
    alone.GetBrighteningCurve(brightening);
    alone.GetDarkeningCurve(darkening);
    for (int i = 0; i < 256; ++i) {
        ASSERT_DOUBLE_EQ(Brightening()[size_t(i)], brightening[i]) << i;
        ASSERT_DOUBLE_EQ(Darkening()[size_t(i)], darkening[i]) << i;
    }
    EXPECT_TRUE(curves->GetAutomaticButton()->IsEnabled());
    EXPECT_TRUE(curves->GetSlider(CLCELightCurveDlg::kScale)->IsEnabled());

    CLCEParams params;
    params.brighteningCurve = brightening;
    params.darkeningCurve = darkening;
    params.maxRadius = params.minRadius = 50;
    params.contrastStrength = 10;
    CLocalContrastEnhancement filter;
    const CDIBPtr rendered = host.Render();
    ASSERT_FALSE(rendered.IsNull());
    EXPECT_TRUE(testimg::SameBytes(rendered, filter.Run(host.source, params)));
    EXPECT_FALSE(testimg::SameBytes(rendered, host.source));

    // A turn of the scale slider reaches the page's state and the render's radius.
    TurnWheel(curves->GetSlider(CLCELightCurveDlg::kScale), -120);
    ASSERT_TRUE(Pump([&] { return curves->GetState().scale != 10; }));
    EXPECT_EQ(curves->GetState().scale, Slider(CLCELightCurveDlg::kScale));
    ASSERT_FALSE(host.Render().IsNull());
}

// A drag up the picture raises the brightening curve around the tone under the press, from where
// the drag began, and marks the compression slider as set by hand; the right button shapes the
// darkening curve; with A held the amplitude slider moves by the drag instead.
TEST_F(LightCurvePageWindowTest, DragsOnThePictureShapeTheCurvesOrMoveTheAmplitudes) {
    OpenLightCurves();
    FirstRender();
    curves->OnActivate();
    const auto [mx, mn] = TonesThere();
    const auto before = Brightening();
    const std::wstring base = curves->GetSlider(CLCELightCurveDlg::kBrighteningCompression)->GetLabel().ToStdWstring();

    const int renders = host.renders;
    const int darkeningAmplitude = Slider(CLCELightCurveDlg::kDarkeningAmplitude);
    DragFrom(kDragStarted, 50, 50, 0x0001);
    DragFrom(kDragMoved, 50, 40, 0x0001);
    const auto ten = Brightening();
    // The darkening side is untouched, its slider too.
    EXPECT_EQ(Slider(CLCELightCurveDlg::kDarkeningAmplitude), darkeningAmplitude);
    DragFrom(kDragMoved, 50, 30, 0x0001);
    const auto twenty = Brightening();
    DragFrom(kDragMoved, 50, 40, 0x0001);
    DragFrom(kDragReleased, 50, 40, 0x0001);
    EXPECT_GT(ten[size_t(mx)], before[size_t(mx)]);
    EXPECT_GT(twenty[size_t(mx)], ten[size_t(mx)]);
    EXPECT_EQ(Brightening(), ten) << "each step goes from where the drag began";
    EXPECT_EQ(curves->GetState().autoBrightening, 0);
    EXPECT_EQ(curves->GetState().autoDarkening, 1);
    EXPECT_GT(host.renders, renders);
    EXPECT_EQ(curves->GetCurveDisplay()->GetBrighteningMarker(), mx);
    ASSERT_FALSE(host.Render().IsNull());
    const wxString marked = curves->GetSlider(CLCELightCurveDlg::kBrighteningCompression)->GetLabel();
    EXPECT_NE(marked.ToStdWstring(), base);
    EXPECT_NE(marked.Find(LoadResourceString(nullptr, CLCELightCurveDlg::kManualMark)), wxNOT_FOUND);
    EXPECT_EQ(curves->GetSlider(CLCELightCurveDlg::kDarkeningCompression)->GetLabel().Find(
                  LoadResourceString(nullptr, CLCELightCurveDlg::kManualMark)),
              wxNOT_FOUND);

    // The right button, dragged down, deepens the darkening curve at the darkening tone.
    const auto dark = Darkening();
    DragFrom(kDragStarted, 50, 50, 0x0002);
    DragFrom(kDragMoved, 50, 70, 0x0002);
    DragFrom(kDragReleased, 50, 70, 0x0002);
    EXPECT_GT(Darkening()[size_t(mn)], dark[size_t(mn)]);
    EXPECT_EQ(curves->GetState().autoDarkening, 0);

    // With A held the drag moves the brightening amplitude by its rise since the last record.
    curves->SetHeldKeys(0, 1);
    const int amplitude = Slider(CLCELightCurveDlg::kBrighteningAmplitude);
    DragFrom(kDragStarted, 50, 50, 0x0001);
    DragFrom(kDragMoved, 50, 44, 0x0001);
    DragFrom(kDragMoved, 50, 41, 0x0001);
    DragFrom(kDragReleased, 50, 41, 0x0001);
    EXPECT_EQ(Slider(CLCELightCurveDlg::kBrighteningAmplitude), std::min(amplitude + 9, 200));
    EXPECT_EQ(curves->GetState().brighteningAmplitude, Slider(CLCELightCurveDlg::kBrighteningAmplitude));

    // Moving the compression slider builds the automatic curve again and takes the mark away.
    curves->SetHeldKeys(0, 0);
    TurnWheel(curves->GetSlider(CLCELightCurveDlg::kBrighteningCompression), 120);
    ASSERT_TRUE(Pump([&] { return curves->GetState().autoBrightening == 1; }));
    ASSERT_FALSE(host.Render().IsNull());
    EXPECT_EQ(curves->GetSlider(CLCELightCurveDlg::kBrighteningCompression)->GetLabel().ToStdWstring(), base);

    // Off the analysis nothing moves.
    const auto now = Brightening();
    DragFrom(kDragStarted, 50, 50, 0x0001, 0.0, 0.6);
    DragFrom(kDragMoved, 50, 10, 0x0001, 0.0, 0.6);
    EXPECT_EQ(Brightening(), now);
}

// A drag on the curve display shapes that curve by hand and tells the amplitude slider what it
// amounts to; a double click on the picture fits the compression to the tone (with Ctrl it adds
// a bump by hand); the automatic button and reset set the sliders as they say.
TEST_F(LightCurvePageWindowTest, TheDisplayDoubleClicksTheAutomaticButtonAndReset) {
    OpenLightCurves();
    FirstRender();
    curves->OnActivate();
    CLCELightCurveCtl* display = curves->GetCurveDisplay();
    const int middle = XOfLevel(display, 128);
    ASSERT_GE(middle, 0);
    DragOn(display, middle, 40, false);
    EXPECT_EQ(curves->GetState().autoBrightening, 0);
    EXPECT_EQ(Slider(CLCELightCurveDlg::kBrighteningAmplitude),
              SliderOfBrighteningAmplitude(curves->GetCurve().GetBrighteningAmplitude(0.01)));

    const auto [mx, mn] = TonesThere();
    DragFrom(kDragDoubleClick, 50, 50, 0x0001);
    EXPECT_EQ(Slider(CLCELightCurveDlg::kBrighteningCompression),
              SliderOfCompression(CLCELightCurve::LevelWeight(mx)));
    EXPECT_EQ(curves->GetState().autoBrightening, 1);
    DragFrom(kDragDoubleClick, 50, 50, 0x0002);
    EXPECT_EQ(Slider(CLCELightCurveDlg::kDarkeningCompression),
              SliderOfCompression(CLCELightCurve::InverseLevelWeight(mn)));
    const LceLightCurveState fitted = curves->GetState();
    curves->SetHeldKeys(1, 0);
    const auto before = Brightening();
    DragFrom(kDragDoubleClick, 50, 50, 0x0001);
    EXPECT_EQ(curves->GetState().autoBrightening, 0);
    EXPECT_EQ(curves->GetState().brighteningCompression, fitted.brighteningCompression);
    EXPECT_NE(Brightening(), before);
    curves->SetHeldKeys(0, 0);

    CLCELightCurve alone;
    LceAnalyseAlone(alone, host.source);
    const int renders = host.renders;
    ClickWindow(curves->GetAutomaticButton());
    ASSERT_TRUE(Pump([&] { return host.renders > renders; }));
    EXPECT_EQ(Slider(CLCELightCurveDlg::kBrighteningCompression),
              SliderOfCompression(alone.GetAutomaticBrighteningCompression()));
    EXPECT_EQ(Slider(CLCELightCurveDlg::kDarkeningCompression), 0);
    EXPECT_EQ(Slider(CLCELightCurveDlg::kBrighteningAmplitude), 100);
    EXPECT_EQ(curves->GetState().autoBrightening, 1);

    LoadText(CompressionsText(49, 36, -20));
    ASSERT_EQ(Slider(CLCELightCurveDlg::kContrast), -20);
    ClickWindow(curves->FindWindow(CLCELightCurveDlg::kReset));
    ASSERT_TRUE(Pump([&] { return curves->GetState() == LceLightCurveState{}; }));
    for (int id : {CLCELightCurveDlg::kBrighteningCompression, CLCELightCurveDlg::kDarkeningCompression,
                   CLCELightCurveDlg::kContrast, CLCELightCurveDlg::kFillLight})
        EXPECT_EQ(Slider(id), 0) << id;
    EXPECT_EQ(Slider(CLCELightCurveDlg::kScale), 10);
    EXPECT_EQ(Slider(CLCELightCurveDlg::kDarkeningAmplitude), 100);

    KeptPresets presets;
    ASSERT_EQ(curves->AddDefaultPresets(&presets), 1);
    ASSERT_EQ(presets.entries.size(), 1u);
    EXPECT_EQ(presets.entries[0].first, L"Default");
}

// A text whose brightening curve was shaped by hand gives that curve back on a new page, through
// its first analysis too, while its automatic darkening side is built from that analysis.
TEST_F(LightCurvePageWindowTest, AHandShapedCurveComesBackThroughTheFirstAnalysis) {
    OpenLightCurves();
    FirstRender();
    curves->OnActivate();
    DragFrom(kDragStarted, 50, 50, 0x0001);
    DragFrom(kDragMoved, 50, 25, 0x0001);
    DragFrom(kDragReleased, 50, 25, 0x0001);
    // The darkening amplitude, not its compression: hundredths of a compression cannot hold the
    // lowest slider positions.
    TurnWheel(curves->GetSlider(CLCELightCurveDlg::kDarkeningAmplitude), 120);
    ASSERT_TRUE(Pump([&] { return curves->GetState().darkeningAmplitude != 100; }));
    std::wstring text;
    curves->GetSettings(text);
    const auto shaped = Brightening();
    const LceLightCurveState state = curves->GetState();
    ASSERT_EQ(state.autoBrightening, 0);

    group.reset();
    host.own.reset();
    frame->Destroy();
    frame = nullptr;
    wxTheApp->ProcessIdle();
    OpenLightCurves();
    LoadText(text);
    FirstRender();
    EXPECT_EQ(curves->GetState().autoBrightening, 0);
    for (int i = 0; i < 256; ++i) ASSERT_NEAR(Brightening()[size_t(i)], shaped[size_t(i)], 1e-5 * shaped[size_t(i)]) << i;
    CLCELightCurve alone;
    LceAnalyseAlone(alone, host.source);
    ASSERT_EQ(alone.BuildAutomaticDarkeningCurve(CompressionOfSlider(state.darkeningCompression), 0.001,
                                                 DarkeningAmplitudeOfSlider(state.darkeningAmplitude), 5),
              1);
    double darkening[256];
    alone.GetDarkeningCurve(darkening);
    for (int i = 0; i < 256; ++i) ASSERT_DOUBLE_EQ(Darkening()[size_t(i)], darkening[i]) << i;
    EXPECT_EQ(curves->GetState().darkeningAmplitude, state.darkeningAmplitude);
}

// The page with a shaped brightening curve, in the light and the dark scheme.
TEST_F(LightCurvePageWindowTest, ThePageInBothSchemes) {
    for (int scheme : {0, 2}) {
        OpenLightCurves(scheme);
        LoadText(CompressionsText(36, 16, 0));
        FirstRender();
        curves->GetCurveDisplay()->FinishAnimation();
        wxTheApp->Yield(true);
        const wxImage shot = PageShot(curves, frame);
        ASSERT_TRUE(shot.IsOk());
        const std::string name = std::string("lce-light-curves-") + (scheme ? "dark" : "light");
        KeepShot(shot, name);
        // The fancy slider draws its caption black in every scheme (the controls' own look).
        std::vector<wxRect> faint;
        if (scheme)
            for (int id : {CLCELightCurveDlg::kBrighteningCompression, CLCELightCurveDlg::kBrighteningAmplitude,
                           CLCELightCurveDlg::kDarkeningCompression, CLCELightCurveDlg::kDarkeningAmplitude,
                           CLCELightCurveDlg::kScale, CLCELightCurveDlg::kContrast, CLCELightCurveDlg::kFillLight})
                faint.push_back(wxRect(curves->GetSlider(id)->GetPosition(), wxSize(180, 24)));
        EXPECT_TRUE(MatchesReference(shot, name, faint));
        group.reset();
        host.own.reset();
        frame->Destroy();
        frame = nullptr;
        wxTheApp->ProcessIdle();
    }
}

}  // namespace
}  // namespace LocalContrastPagesWindowTest_cpp
