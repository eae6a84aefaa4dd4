// The artistic group's wind, furry edges and coloured edges pages on the screen, in the group's
// sheet over a host that renders the current page as the edit manager does: each page starts at
// its reset state and renders its filter's answer, its use-original boxes switch their pickers,
// the angle typed into its edit reaches the render, settings texts load with the model's rules,
// the built-in presets arrive, and the pages' pictures in both schemes are left to look at.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "ControlsUI/FancySlider.h"
#include "ControlsUI/FlatComboBox.h"
#include "ControlsUI/choosers/AngleCtrlBlock.h"
#include "ControlsUI/choosers/ColorPicker.h"
#include "Develop/RegisterAllFilters.h"
#include "Edit/PagePresets.h"
#include "Edit/PresetList.h"
#include "EditUI/ControlGroupWrappers.h"
#include "EditUI/EdgeEffectDlgs.h"
#include "EditUI/FilterControls.h"
#include "EditUI/FilterGroupDialogs.h"
#include "EditUI/SliderTabFilterPage.h"
#include "EditWindowTesting.h"
#include "FakeFilterHost.h"
#include "ImageLibTesting/TestImages.h"
#include "PageWindowTesting.h"
#include "TitledRegistry.h"

namespace EdgeEffectPagesWindowTest_cpp {
namespace {
namespace {

using PictureHost = RenderingFilterHost;

struct EdgeEffectPagesWindowTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(registry.Begin("edge-pages"));
        RegisterEdgeEffectPages();
        RegisterSliderFilterPages();
        RegisterAllFilters();
        // The group offers the pages its registry lists.
        host.registry = &titled.registry;
        // Edges for the kernels to find: a noisy picture.
        host.source = testimg::Noise(64, 48, 24);
    }
    void TearDown() override {
        Close();
        registry.End();
    }
    // The artistic group on the page of class `name`.
    template <class Page> Page* Open(const char* name, int scheme = 0) {
        frame = ShowPageFrame("edges", wxPoint(0, 0), wxSize(320, 640), scheme);
        EXPECT_NE(frame, nullptr);
        group = std::make_unique<CArtisticDlg>(host.source->GetPixelFormat(), &host);
        host.group = group.get();
        auto* page = dynamic_cast<Page*>(group->FindMember(name));
        EXPECT_NE(page, nullptr);
        const auto& pages = group->GetPages();
        const int tab = int(std::find(pages.begin(), pages.end(), page) - pages.begin());
        EXPECT_TRUE(ShowGroupSheet(*group, host, frame, tab));
        return page;
    }
    void Close() {
        group.reset();
        host.group = nullptr;
        if (frame) frame->Destroy();
        frame = nullptr;
        wxTheApp->SetTopWindow(nullptr);
        wxTheApp->ProcessIdle();
    }
    // The page as the screen shows it, left for a person to look at.
    void Shoot(wxWindow* page, const std::string& name) { KeepShot(PageShot(page, frame), name); }

    EditBundle bundle;
    PageTestRegistry registry;
    TitledRegistry titled;
    PictureHost host;
    wxFrame* frame = nullptr;
    std::unique_ptr<CArtisticDlg> group;
};

}  // namespace

TEST_F(EdgeEffectPagesWindowTest, TheWindPageStreaksThePictureFromItsControls) {
    auto* page = Open<CWindDlg>("CWindDlg");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetState(), WindState{});
    EXPECT_EQ(page->GetAngle()->GetBlock()->Edit()->GetValue(), "160");
    EXPECT_EQ(page->GetAngle()->GetBlock()->Edit()->GetId(), CAngleCtrlWrapper::kEditId);
    EXPECT_EQ(page->GetList(CWindDlg::kEdgeList)->GetSelection(), 0) << "preset 3 is the first entry";
    EXPECT_TRUE(page->GetPicker(CWindDlg::kWindPicker)->State().Enabled());
    EXPECT_FALSE(page->GetPicker(CWindDlg::kBackgroundPicker)->State().Enabled()) << "the original background";
    const CDIBPtr streaked = host.Render();
    ASSERT_FALSE(streaked.IsNull());
    EXPECT_TRUE(testimg::SameBytes(streaked, RenderWind(host.source, WindState{}, nullptr, nullptr)));
    EXPECT_FALSE(testimg::SameBytes(streaked, host.source)) << "the wind streaks the picture";

    // The background's box cleared by the user: its picker comes alive and the page renders.
    int before = host.renders;
    ClickWindow(page->GetCheck(CWindDlg::kBackgroundOriginal), wxPoint(6, page->GetCheck(CWindDlg::kBackgroundOriginal)->GetSize().y / 2));
    ASSERT_TRUE(Pump([&] { return page->GetState().useOriginalBackground == 0; }));
    EXPECT_TRUE(page->GetPicker(CWindDlg::kBackgroundPicker)->State().Enabled());
    EXPECT_GT(host.renders, before);
    // An angle typed into the edit: the dial follows and the render takes it.
    wxTextCtrl* edit = page->GetAngle()->GetBlock()->Edit();
    edit->SetValue("45");
    ASSERT_TRUE(Pump([&] { return page->GetState().angle == 45; }));
    EXPECT_EQ(page->GetAngle()->GetBlock()->Dial()->GetAngle(), 45);
    WindState expected = page->GetState();
    EXPECT_TRUE(testimg::SameBytes(host.Render(), RenderWind(host.source, expected, nullptr, nullptr)));

    // A text with angle 0 shows 0; an edge preset the list lacks leaves it unselected.
    WindState stored = page->GetState();
    stored.angle = 0;
    stored.edges = {-1, 30};
    CPresetItem item = PresetItemOf(WriteWindSettings(stored));
    WindState read = page->GetState();
    ASSERT_TRUE(ReadWindSettings(PresetText(item), read));
    page->LoadSettings(&item, 0);
    EXPECT_EQ(page->GetState(), read);
    EXPECT_EQ(edit->GetValue(), "0");
    EXPECT_EQ(page->GetList(CWindDlg::kEdgeList)->GetSelection(), wxNOT_FOUND);
    // Reset brings the start back.
    page->Reset();
    EXPECT_EQ(page->GetState(), WindState{});
    KeptPresets presets;
    EXPECT_EQ(page->AddDefaultPresets(&presets), 1);
    ASSERT_EQ(presets.entries.size(), 8u);
    EXPECT_EQ(presets.entries[0].first, L"Breeze");
    ExpectPresetsRoundTrip(page, 8);
}

TEST_F(EdgeEffectPagesWindowTest, TheFurryEdgesPageKeepsItsFilterAndReadsItsAngle) {
    auto* page = Open<CFurryEdgesDlg>("CFurryEdgesDlg");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetState(), FurryEdgesState{});
    EXPECT_EQ(page->GetAngle()->GetBlock()->Edit()->GetValue(), "90");
    EXPECT_EQ(page->GetList(CFurryEdgesDlg::kEdgeList)->GetSelection(), 5) << "preset 8, the sixth entry";
    const CDIBPtr first = host.Render();
    ASSERT_FALSE(first.IsNull());
    // The same request again, with the kept edge map, gives the same picture.
    EXPECT_TRUE(testimg::SameBytes(host.Render(), first));
    // The user's choice of another kernel reaches the state at the next change.
    CFlatComboBox* list = page->GetList(CFurryEdgesDlg::kEdgeList);
    list->SetSelection(0);
    wxCommandEvent choice(wxEVT_COMBOBOX, list->GetId());
    choice.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(choice);
    EXPECT_EQ(page->GetState().edges, (EdgeKernelChoice{0, 3}));
    std::wstring text;
    page->GetSettings(text);
    FurryEdgesState written;
    ASSERT_TRUE(ReadFurryEdgesSettings(text, written));
    EXPECT_EQ(written.edges.preset, 3) << std::string(text.begin(), text.end());
    ExpectPresetsRoundTrip(page, 1);
    KeptPresets presets;
    page->AddDefaultPresets(&presets);
    CPresetItem item = PresetItemOf(presets.entries[0].second);
    page->LoadSettings(&item, 0);
    EXPECT_EQ(page->GetState().frequency, 345);
    EXPECT_EQ(page->GetSlider(CFurryEdgesDlg::kFurLength)->GetValue(), 302);
    EXPECT_EQ(page->GetAngle()->GetAngle(true), 0);
}

TEST_F(EdgeEffectPagesWindowTest, TheColouredEdgesPresetSetsItsBoxListsAndIntensity) {
    auto* page = Open<CColoredEdgesDlg>("CColoredEdgesDlg");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetState(), ColouredEdgesState{});
    EXPECT_TRUE(page->GetCheck(CColoredEdgesDlg::kUseBlur)->GetValue());
    // Another state first, so that the preset has something to change.
    ColouredEdgesState stored;
    stored.intensity = 70, stored.useBlur = 0;
    stored.edges = ChooseKernelByPosition(kEdgeDetectListPresets, 2, stored.edges);
    stored.blur = ChooseKernelByPosition(kEdgeBlurListPresets, 4, stored.blur);
    CPresetItem other = PresetItemOf(WriteColouredEdgesSettings(stored));
    page->LoadSettings(&other, 0);
    EXPECT_FALSE(page->GetCheck(CColoredEdgesDlg::kUseBlur)->GetValue());
    EXPECT_EQ(page->GetList(CColoredEdgesDlg::kBlurList)->GetSelection(), 4);
    KeptPresets presets;
    page->AddDefaultPresets(&presets);
    ASSERT_EQ(presets.entries.size(), 1u);
    CPresetItem builtIn = PresetItemOf(presets.entries[0].second);
    page->LoadSettings(&builtIn, 0);
    EXPECT_TRUE(page->GetCheck(CColoredEdgesDlg::kUseBlur)->GetValue());
    EXPECT_EQ(page->GetList(CColoredEdgesDlg::kEdgeList)->GetSelection(), 5);
    EXPECT_EQ(page->GetList(CColoredEdgesDlg::kBlurList)->GetSelection(), 0);
    EXPECT_EQ(page->GetSlider(CColoredEdgesDlg::kIntensity)->GetValue(), 20);
    const CDIBPtr edged = host.Render();
    ASSERT_FALSE(edged.IsNull());
    EXPECT_TRUE(testimg::SameBytes(edged, RenderColouredEdges(host.source, page->GetState(), nullptr, nullptr)));
    // The built-in preset is written with the ids the page reads: it comes back byte for byte.
    ExpectPresetsRoundTrip(page, 1);
}

TEST_F(EdgeEffectPagesWindowTest, ThePagesInBothSchemes) {
    for (int scheme : {0, 2}) {
        const std::string suffix = scheme ? "-dark" : "-light";
        auto* wind = Open<CWindDlg>("CWindDlg", scheme);
        ASSERT_NE(wind, nullptr);
        Shoot(wind, "edge-page-wind" + suffix);
        Close();
        auto* furry = Open<CFurryEdgesDlg>("CFurryEdgesDlg", scheme);
        ASSERT_NE(furry, nullptr);
        Shoot(furry, "edge-page-furry" + suffix);
        Close();
        auto* coloured = Open<CColoredEdgesDlg>("CColoredEdgesDlg", scheme);
        ASSERT_NE(coloured, nullptr);
        Shoot(coloured, "edge-page-coloured" + suffix);
        Close();
    }
}

}  // namespace
}  // namespace EdgeEffectPagesWindowTest_cpp
