// The repair tool page on the screen, in the drawing-tool group's sheet beside a real view tab
// manager: the brush widths it hands the viewer's drawing-tool settings, the drawing tool its
// radios choose, texts that change only the controls, the reset, the tools' status texts, the
// selection outline it hides while shown and gives back (also to no view), and its picture in
// both schemes.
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
#include "ControlsUI/FancySlider.h"
#include "ControlsUI/VykRadioButton.h"
#include "Edit/FilterPageFactory.h"
#include "Edit/IntSettingsText.h"
#include "Edit/ViewTabIndex.h"
#include "EditUI/EditSlotView.h"
#include "EditUI/FilterControls.h"
#include "EditUI/FilterGroupDialogs.h"
#include "EditUI/RepairToolPage.h"
#include "EditUI/SchemeBrushes.h"
#include "EditUI/SurveyButton.h"
#include "EditUI/ViewTabManager.h"
#include "EditWindowTesting.h"
#include "FakeFilterHost.h"
#include "Foundation/ResourceModule.h"
#include "ImageLibTesting/TestImages.h"
#include "PageWindowTesting.h"
#include "ReferenceImage.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Viewer/DrawingToolSettings.h"
#include "ViewerTesting/PlainHostCallbacks.h"

namespace RepairToolPageWindowTest_cpp {
namespace {
namespace {

// The viewer's side: its drawing-tool settings, the tools chosen, the brush cursor's updates and
// the edit view it shows (none until a test gives one).
struct ToolSettingsHost : PlainHostCallbacks {
    DrawSettings settings = MakeViewerDrawingToolSettings({});
    std::vector<int> tools;
    int cursorUpdates = 0;
    wxWindow* view = nullptr;
    int SelectEditTool(int tool, int) override { return tools.push_back(tool), 1; }
    DrawSettings* GetDrawSettings() override { return &settings; }
    void UpdateBrushCursor() override { ++cursorUpdates; }
    HostWindowHandle GetEditView() override { return view; }
};

class PageHost : public FakeFilterHost {
public:
    ToolSettingsHost* app = nullptr;
    int refreshes = 0;
    IHostAppCB* GetHost() override { return app; }
    int UpdatePreview(int restart) override { return ++refreshes, FakeFilterHost::UpdatePreview(restart); }
};

struct RepairToolPageWindowTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(registry.Begin("repair-ui"));
        RegisterRepairToolPage();
        host.app = &app;
    }
    void TearDown() override {
        Close();
        registry.End();
    }
    // A frame with the view tab manager showing a picture at its top, the group's sheet below.
    void OpenFrame(int scheme = 0) {
        frame = ShowPageFrame("repair", wxPoint(0, 0), wxSize(320, 640), scheme);
        ASSERT_NE(frame, nullptr);
        tabs = ShowViewTabs(frame, app, testimg::Noise(120, 80, 24), wxSize(300, 200));
        ASSERT_NE(tabs, nullptr);
    }
    void OpenGroup(int pixelFormat = 40) {
        group = std::make_unique<CDrawingToolDlgParent>(pixelFormat, 0, -1);
        if (!ShowGroupSheet(*group, host, frame, 0, wxRect(0, 210, 300, 400))) {
            ASSERT_EQ(group->GetPageCount(), 0);
        }
    }
    void Close() {
        group.reset();
        if (frame) frame->Destroy();
        frame = nullptr, tabs = nullptr;
        wxTheApp->SetTopWindow(nullptr);
        wxTheApp->ProcessIdle();
    }
    CRepairToolDlg* Page() { return dynamic_cast<CRepairToolDlg*>(group->FindMember("CRepairToolDlg")); }
    int Outline() { return OutlineFlagOf(tabs->GetEditedView()); }
    void SetOutline(int show) { SetOutlineFlagOf(tabs->GetEditedView(), show); }
    // A value typed into a slider's edit, as the user does: the slider tells the page.
    static void Type(CSafeFancySlider* slider, int value) {
        ASSERT_NE(slider->GetEdit(), nullptr);
        slider->GetEdit()->SetValue(wxString::Format("%d", value));
        Pump([] { return true; }, 5);
    }
    static void ClickRadio(CVykRadioButton* radio) {
        ClickWindow(radio, wxPoint(CVykRadioButton::MarkWidth / 2, radio->GetClientSize().y / 2));
    }

    EditBundle bundle;
    PageTestRegistry registry;
    ToolSettingsHost app;
    PageHost host;
    wxFrame* frame = nullptr;
    CViewTabManager* tabs = nullptr;
    std::unique_ptr<CDrawingToolDlgParent> group;
};

TEST_F(RepairToolPageWindowTest, OnlyColourPicturesOfEightOrSixteenBitsGetThePage) {
    OpenFrame();
    for (auto [format, pages] : {std::pair{40, 1}, std::pair{48, 1}, std::pair{72, 0}, std::pair{80, 0}}) {
        SCOPED_TRACE(format);
        OpenGroup(format);
        EXPECT_EQ(group->GetPageCount(), pages);
        group.reset();
    }
}

TEST_F(RepairToolPageWindowTest, OpeningHandsTheBrushItsWidthsAndShowsTheStart) {
    OpenFrame();
    app.settings.brushWidth = 3, app.settings.featherWidth = 9;
    OpenGroup();
    CRepairToolDlg* page = Page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(app.settings.brushWidth, 20);
    EXPECT_EQ(app.settings.featherWidth, 4);
    EXPECT_GE(app.cursorUpdates, 1);
    EXPECT_TRUE(page->GetHealButton()->GetValue());
    EXPECT_FALSE(page->GetCloneButton()->GetValue());
    EXPECT_EQ(page->GetStatusText(), LoadResourceString(nullptr, CRepairToolDlg::kStartStatusText));
    EXPECT_EQ(page->GetTitle(0), LoadResourceString(nullptr, CRepairToolDlg::kTitleText));
    EXPECT_GE(host.refreshes, 1);
    // Nothing to preview and nothing to apply.
    CDIBPtr out;
    EXPECT_EQ(page->RenderFilteredImage(testimg::Noise(8, 8, 24), &out, RECT{0, 0, 8, 8}, 1, 1, nullptr, nullptr, 0), 0);
    EXPECT_EQ(page->HasEffect(0), 0);
    ASSERT_FALSE(host.infos.empty());
    EXPECT_EQ(host.infos.back().flags, CRepairToolDlg::kTabFlags);
    EXPECT_EQ(host.infos.back().runFlags, CRepairToolDlg::kTabKind);
}

TEST_F(RepairToolPageWindowTest, TheSlidersSetTheBrushAndTheFeatherWidths) {
    OpenFrame();
    OpenGroup();
    CRepairToolDlg* page = Page();
    struct Row {
        int nib, feathering, brush, feather;
    } rows[] = {{50, 35, 50, 17}, {50, 0, 50, 0}, {7, 100, 7, 7}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.nib * 1000 + row.feathering);
        const int refreshes = host.refreshes;
        Type(page->GetNibSlider(), row.nib);
        Type(page->GetFeatheringSlider(), row.feathering);
        EXPECT_EQ(app.settings.brushWidth, row.brush);
        EXPECT_EQ(app.settings.featherWidth, row.feather);
        EXPECT_GT(host.refreshes, refreshes);
    }
    std::wstring text;
    page->GetSettings(text);
    EXPECT_EQ(text, WriteRepairSettings({1, 7, 100}));

    ClickWindow(page->GetResetButton());
    ASSERT_TRUE(Pump([&] { return app.settings.brushWidth == 20; }));
    EXPECT_EQ(page->GetNibSlider()->GetValue(), 20);
    EXPECT_EQ(page->GetFeatheringSlider()->GetValue(), 20);
    EXPECT_EQ(app.settings.featherWidth, 4);
}

TEST_F(RepairToolPageWindowTest, TheRadiosChooseTheDrawingTool) {
    OpenFrame();
    OpenGroup();
    CRepairToolDlg* page = Page();
    page->SetStatusText(LoadResourceString(nullptr, 26967));
    ClickRadio(page->GetCloneButton());
    ASSERT_TRUE(Pump([&] { return !app.tools.empty(); }));
    EXPECT_EQ(app.tools, std::vector<int>{19});
    EXPECT_EQ(page->GetStatusText(), LoadResourceString(nullptr, CRepairToolDlg::kStartStatusText));
    ClickRadio(page->GetHealButton());
    ASSERT_TRUE(Pump([&] { return app.tools.size() == 2; }));
    EXPECT_EQ(app.tools.back(), 24);
}

// A text sets the controls only: the tool in use and the brush widths stay until the user acts.
TEST_F(RepairToolPageWindowTest, ATextSetsTheControlsButNotTheToolOrTheBrush) {
    OpenFrame();
    OpenGroup();
    CRepairToolDlg* page = Page();
    ClickRadio(page->GetCloneButton());
    ASSERT_TRUE(Pump([&] { return app.tools.size() == 1; }));
    struct Case {
        const char* what;
        std::wstring text;
        bool heal;
        int nib, feathering;
    } cases[] = {
        {"healing", WriteIntSettings(L"HealingBrush", {{L"Healing", 1}, {L"NibWidth", 40}, {L"FeatheringRadius", 30}}),
         true, 40, 30},
        {"nib 0 is 1", WriteIntSettings(L"HealingBrush", {{L"Healing", 0}, {L"NibWidth", 0}, {L"FeatheringRadius", 30}}),
         false, 1, 30},
        {"nothing in it", WriteIntSettings(L"HealingBrush", {}), false, 1, 0},
        {"no command: all stay", L"<junk", false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPresetItem item = PresetItemOf(c.text);
        page->LoadSettings(&item, 0);
        Pump([] { return true; }, 5);
        EXPECT_EQ(page->GetHealButton()->GetValue(), c.heal);
        EXPECT_EQ(page->GetCloneButton()->GetValue(), !c.heal);
        EXPECT_EQ(page->GetNibSlider()->GetValue(), c.nib);
        EXPECT_EQ(page->GetFeatheringSlider()->GetValue(), c.feathering);
        EXPECT_EQ(app.tools, std::vector<int>{19});
        EXPECT_EQ(app.settings.brushWidth, 20);
        EXPECT_EQ(app.settings.featherWidth, 4);
    }
}

// The brushes' status texts reach the page through the group.
TEST_F(RepairToolPageWindowTest, TheToolsStatusTextsShowOnThePage) {
    OpenFrame();
    OpenGroup();
    group->SetHint(L"Source set. Paint with the left mouse button.");
    EXPECT_EQ(Page()->GetStatusText(), L"Source set. Paint with the left mouse button.");
}

// While the page is shown the view draws no outline; switched away from or closed, the view has
// the flag it had before, whichever it was.
TEST_F(RepairToolPageWindowTest, TheOutlineIsHiddenWhileShownAndGivenBack) {
    OpenFrame();
    app.view = tabs->GetEditedView();
    for (int before : {1, 0}) {
        SCOPED_TRACE(before);
        SetOutline(before);
        OpenGroup();
        EXPECT_EQ(Outline(), 0);
        group->OnSelChanging();
        EXPECT_EQ(Outline(), before);
        group->SelectPage(0);
        EXPECT_EQ(Outline(), 0);
        group.reset();
        EXPECT_EQ(Outline(), before);
    }
}

// Opened without an edit view, the page later leaves a view's outline as it is.
TEST_F(RepairToolPageWindowTest, WithoutAViewTheOutlineIsLeftAlone) {
    OpenFrame();
    OpenGroup();
    ASSERT_NE(Page(), nullptr);
    SetOutline(1);
    app.view = tabs->GetEditedView();
    group->OnSelChanging();
    EXPECT_EQ(Outline(), 1);
    app.view = nullptr;
    group.reset();
    EXPECT_EQ(Outline(), 1);
}

TEST_F(RepairToolPageWindowTest, ThePagesPicture) {
    for (int scheme : {0, 2}) {
        const std::string name = std::string("repair-page-") + (scheme ? "dark" : "light");
        SCOPED_TRACE(name);
        OpenFrame(scheme);
        OpenGroup();
        auto* page = dynamic_cast<wxWindow*>(group->GetCurrentPage());
        ASSERT_NE(page, nullptr);
        // The pointer an earlier click left over a control would show it hot.
        wxUIActionSimulator().MouseMove(frame->GetScreenRect().GetBottomRight() + wxPoint(40, 40));
        const wxImage shot = PageShot(page, frame);
        KeepShot(shot, name);
        // The fancy slider draws its caption black in every scheme (docs/filter-pages.md).
        std::vector<wxRect> faint;
        if (scheme)
            for (wxWindow* slider : {static_cast<wxWindow*>(Page()->GetNibSlider()), static_cast<wxWindow*>(Page()->GetFeatheringSlider())})
                faint.push_back(wxRect(slider->GetPosition(), wxSize(180, 24)));
        EXPECT_TRUE(MatchesReference(shot, name, faint));
        Close();
    }
}

}  // namespace
}  // namespace
}  // namespace RepairToolPageWindowTest_cpp
