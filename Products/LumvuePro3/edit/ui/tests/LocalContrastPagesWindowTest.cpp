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
#include "Develop/LCELightCurve.h"
#include "Develop/LocalContrastEnhancement.h"
#include "Develop/RegisterAllFilters.h"
#include "Edit/FilterPageFactory.h"
#include "Edit/LceRenderFrame.h"
#include "EditUI/DragTool.h"
#include "EditUI/FilterControls.h"
#include "EditUI/FilterGroupDialogs.h"
#include "EditUI/LCESimple2Dlg.h"
#include "EditUI/LocalContrastPages.h"
#include "EditUI/SmallViewTools.h"
#include "EditWindowTesting.h"
#include "FakeFilterHost.h"
#include "LcePictures.h"
#include "ImageLibTesting/TestImages.h"
#include "PageWindowTesting.h"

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
    void Open(int scheme = 0) {
        frame = ShowPageFrame("local contrast", wxPoint(0, 0), wxSize(320, 360), scheme);
        ASSERT_NE(frame, nullptr);
        group = std::make_unique<CLCEDlg>(host.source->GetPixelFormat(), -1);
        host.group = group.get();
        ASSERT_EQ(group->GetPageCount(), 1);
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

    Bundle bundle;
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
        KeepShot(shot, "lce-simple-page-scheme" + std::to_string(scheme));
        group.reset();
        host.own.reset();
        frame->Destroy();
        frame = nullptr;
        wxTheApp->ProcessIdle();
    }
}
