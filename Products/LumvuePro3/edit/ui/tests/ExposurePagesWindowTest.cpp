// The curves and levels pages on the screen, in the exposure group's sheet as the edit manager
// opens it, over a host that hands out a picture and a colour-select tool of its own: a curve node
// dragged, the channel switched, the eyedroppers' two clicks with a pick sent by the tool, the
// black marker dragged, and both pages' pictures in the light and the dark scheme.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/uiaction.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/ButtonST.h"
#include "ControlsUI/FlatComboBox.h"
#include "ControlsUI/tone/CurveControl.h"
#include "ControlsUI/tone/HistogramMarker.h"
#include "Edit/ExposurePages.h"
#include "Edit/FilterPageFactory.h"
#include "EditUI/CurvesDlg.h"
#include "EditUI/EditViewTool.h"
#include "EditUI/ExposureFilterPages.h"
#include "EditUI/ExposureLevelsDlg.h"
#include "EditUI/FilterControls.h"
#include "EditUI/FilterGroupDialogs.h"
#include "EditUI/PickerTools.h"
#include "EditUI/SchemeBrushes.h"
#include "EditWindowTesting.h"
#include "PageWindowTesting.h"
#include "FakeFilterHost.h"
#include "ImageLibTesting/TestImages.h"
#include "ProgramTesting/ScreenArea.h"
#include "ReferenceImage.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace ExposurePagesWindowTest_cpp {
namespace {
namespace {

// The colour-select tool as the levels page drives it: it keeps the states it is put in.
struct PickTool : CEditViewTool {
    std::vector<int> states;
    void SetState(int state) override { states.push_back(state); }
    int GetState() override { return states.empty() ? 0 : states.back(); }
};

// The manager's side: a picture, a count of render requests, and the tool it makes.
class ExposureHost : public FakeFilterHost {
public:
    CDIBPtr source;
    int renders = 0;
    std::unique_ptr<PickTool> pick;
    ToolGuid made{};
    int mayChange = 0;

    int UpdatePreview(int restart) override {
        ++renders;
        return FakeFilterHost::UpdatePreview(restart);
    }
    void GetSourceImage(CDIBPtr* out) override { *out = source; }
    void* CreateTool(ToolGuid id, const ToolInfo*) override {
        made = id;
        pick = std::make_unique<PickTool>();
        return static_cast<CSubject*>(pick.get());
    }
    void* GetTool() override { return pick ? static_cast<CSubject*>(pick.get()) : nullptr; }
    void DeleteTool() override { pick.reset(); }
    int SourceMayChange() override { return mayChange; }
};

// A picture with dark, middle and bright parts, so that the histograms have a shape.
CDIBPtr Picture() {
    CDIBPtr image = testimg::Blank(96, 64, 24);
    for (int y = 0; y < 64; ++y) {
        uint8_t* row = image->GetScanLine(y);
        for (int x = 0; x < 96; ++x) {
            const int v = (x * 255) / 95;
            row[x * 3] = uint8_t(v * 3 / 4), row[x * 3 + 1] = uint8_t(v), row[x * 3 + 2] = uint8_t(std::min(255, v + y));
        }
    }
    return image;
}

struct ExposurePagesWindowTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(registry.Begin("exposure-ui"));
        RegisterExposureFilterPages();
        host.source = Picture();
    }
    void TearDown() override {
        group.reset();
        if (frame) frame->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        wxTheApp->ProcessIdle();
        registry.End();
    }
    // The exposure group in a frame, showing its page `tab` (0 levels, 1 curves: the two pages
    // registered here).
    void Open(int tab, int scheme = 0) {
        frame = ShowPageFrame("exposure", wxPoint(0, 0), wxSize(320, 640), scheme);
        ASSERT_NE(frame, nullptr);
        group = std::make_unique<CExposureDlg>(host.source->GetPixelFormat(), -1);
        ASSERT_EQ(group->GetPageCount(), 2);
        ASSERT_TRUE(ShowGroupSheet(*group, host, frame, tab));
    }
    CCurvesDlg* Curves() { return dynamic_cast<CCurvesDlg*>(group->FindMember("CCurvesDlg")); }
    CExposureLevelsDlg* Levels() { return dynamic_cast<CExposureLevelsDlg*>(group->FindMember("CExposureLevelsDlg")); }

    static void Drag(wxWindow* window, wxPoint from, wxPoint to) {
        wxUIActionSimulator mouse;
        mouse.MouseMove(window->ClientToScreen(from));
        Pump([] { return true; }, 20);
        mouse.MouseDown();
        Pump([] { return true; }, 20);
        for (int i = 1; i <= 8; ++i) {
            mouse.MouseMove(window->ClientToScreen(from + (to - from) * i / 8));
            Pump([] { return true; }, 5);
        }
        mouse.MouseUp();
        Pump([&] { return !window->HasCapture(); });
    }
    static void Click(wxWindow* window, wxPoint at = wxDefaultPosition) { ClickWindow(window, at); }
    wxImage Shot(wxWindow* page) { return PageShot(page, frame); }

    EditBundle bundle;
    PageTestRegistry registry;
    ExposureHost host;
    wxFrame* frame = nullptr;
    std::unique_ptr<CExposureDlg> group;
};

}  // namespace

// A node dragged up from the middle of the composite curve lifts the composite table there, asks
// for renders, and leaves the other curves alone; the page then has an effect.
TEST_F(ExposurePagesWindowTest, DraggingACurveNode) {
    Open(1);
    CCurvesDlg* page = Curves();
    ASSERT_NE(page, nullptr);
    CCurveControl* curve = page->GetCurveControl();
    ASSERT_EQ(curve->GetClientSize(), wxSize(CurveSet::kControlWidth, CurveSet::kControlHeight));
    EXPECT_EQ(page->GetTableSize(), 256);
    EXPECT_EQ(page->HasEffect(0), 0);
    const std::vector<int32_t> before = page->GetTables().tables[kCurveComposite];
    const int renders = host.renders;

    Drag(curve, wxPoint(96, 98), wxPoint(96, 50));
    ASSERT_TRUE(Pump([&] { return page->GetCurves().Count(kCurveComposite) == 3 && !curve->State().IsDragging(); }));
    const std::vector<int32_t>& after = page->GetTables().tables[kCurveComposite];
    ASSERT_EQ(after.size(), 256u);
    EXPECT_GT(after[128], before[128] + 40);
    EXPECT_EQ(page->GetCurves().Count(kCurveRed), 2);
    EXPECT_EQ(page->HasEffect(0), 1);
    EXPECT_GT(host.renders, renders);

    // The settings text carries the new node and reads back as it stands.
    std::wstring text;
    page->GetSettings(text);
    CurveSet read;
    ASSERT_TRUE(ReadCurvesSettings(text, CurveSet::kControlWidth, CurveSet::kControlHeight, read));
    EXPECT_EQ(read.Nodes(kCurveComposite), page->GetCurves().Nodes(kCurveComposite));

    page->Reset();
    EXPECT_EQ(page->HasEffect(0), 0);
}

// The combo's entries name their channels by text: green shows the green curve, its strips and its
// histogram; a one-click change of the control's curve lands on green only.
TEST_F(ExposurePagesWindowTest, SwitchingTheChannel) {
    Open(1);
    CCurvesDlg* page = Curves();
    ASSERT_NE(page, nullptr);
    CFlatComboBox* combo = page->GetChannelCombo();
    ASSERT_EQ(combo->GetCount(), 4u);
    const int renders = host.renders;
    combo->SetSelection(2);
    wxCommandEvent choose(wxEVT_COMBOBOX, combo->GetId());
    choose.SetEventObject(combo);
    choose.SetInt(2);
    combo->GetEventHandler()->ProcessEvent(choose);
    EXPECT_EQ(page->GetCurves().channel, kCurveGreen);
    EXPECT_EQ(page->GetCurves().selection, 2);
    EXPECT_EQ(page->GetGradient(true)->GetChannel(), kCurveGreen);
    EXPECT_EQ(page->GetGradient(false)->GetChannel(), kCurveGreen);
    EXPECT_EQ(host.renders, renders + 1);

    Drag(page->GetCurveControl(), wxPoint(150, 45), wxPoint(150, 20));
    ASSERT_TRUE(Pump([&] { return page->GetCurves().Count(kCurveGreen) == 3; }));
    EXPECT_EQ(page->GetCurves().Count(kCurveComposite), 2);
    EXPECT_NE(page->GetTables().tables[kCurveGreen], page->GetTables().tables[kCurveRed]);
}

// The first click on an eyedropper makes it pending and puts the tool in its pick state; a pick
// changes nothing until the same eyedropper is clicked again; then the pick sets the black point,
// the swatch and the edits. A click on the active eyedropper ends picking.
TEST_F(ExposurePagesWindowTest, EyedropperTwoClicks) {
    Open(0);
    CExposureLevelsDlg* page = Levels();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(host.pick, nullptr);
    EXPECT_EQ(host.made, CColorSelectTool::kId);
    CVykButtonST* black = page->GetPickerButton(kBlackPicker);
    unsigned char bgr[3] = {40, 80, 200};  // luminance 0.30 × 200 + 0.59 × 80 + 0.11 × 40 = 111.6

    Click(black);
    ASSERT_TRUE(Pump([&] { return page->GetEyedroppers().pending == kBlackPicker; }));
    EXPECT_EQ(page->GetEyedroppers().active, kNoPicker);
    EXPECT_EQ(host.pick->states, std::vector<int>{2});
    EXPECT_EQ(black->GetCheck(), 1);
    host.pick->Notify(CColorSelectTool::kPickedEvent, bgr);
    EXPECT_EQ(page->GetState().black[kLevelsLuminance], 0);

    Click(black);
    ASSERT_TRUE(Pump([&] { return page->GetEyedroppers().active == kBlackPicker; }));
    const int renders = host.renders;
    host.pick->Notify(CColorSelectTool::kPickedEvent, bgr);
    EXPECT_EQ(page->GetState().black[kLevelsLuminance], 111);
    EXPECT_EQ(page->GetEdit(CExposureLevelsDlg::kBlackEdit)->GetValue(), "111");
    EXPECT_EQ(page->GetSwatchColour(), (std::array<unsigned char, 3>{40, 80, 200}));
    EXPECT_EQ(page->GetMarker()->GetMarker(CHistogramMarkerState::kBlack), 111);
    EXPECT_GT(host.renders, renders);

    Click(black);
    ASSERT_TRUE(Pump([&] { return page->GetEyedroppers().active == kNoPicker; }));
    EXPECT_EQ(host.pick->states, (std::vector<int>{2, 2, 0}));
    EXPECT_EQ(black->GetCheck(), 0);
}

// The black marker dragged to the right moves the luminance black point with its edit and clip
// percentage, and asks for a render.
TEST_F(ExposurePagesWindowTest, DraggingTheBlackMarker) {
    Open(0);
    CExposureLevelsDlg* page = Levels();
    ASSERT_NE(page, nullptr);
    CHistogramMarker* marker = page->GetMarker();
    const int renders = host.renders;
    const int x0 = marker->ValueToX(0), x1 = marker->ValueToX(60);
    Drag(marker, wxPoint(x0, marker->GetClientSize().y - 3), wxPoint(x1, marker->GetClientSize().y - 3));
    ASSERT_TRUE(Pump([&] { return page->GetState().black[kLevelsLuminance] > 30; }))
        << page->GetState().black[kLevelsLuminance];
    const int black = page->GetState().black[kLevelsLuminance];
    EXPECT_EQ(page->GetEdit(CExposureLevelsDlg::kBlackEdit)->GetValue(), wxString::Format("%d", black));
    EXPECT_NE(page->GetEdit(CExposureLevelsDlg::kBlackClipEdit)->GetValue(), " 0.00");
    EXPECT_GT(host.renders, renders);
    EXPECT_EQ(page->HasEffect(0), 1);
}

// Typing black = white - 1 is refused and becomes white - 2 when the edit is left.
TEST_F(ExposurePagesWindowTest, ARefusedBlackIsClampedOnLeaving) {
    Open(0);
    CExposureLevelsDlg* page = Levels();
    ASSERT_NE(page, nullptr);
    wxTextCtrl* black = page->GetEdit(CExposureLevelsDlg::kBlackEdit);
    black->SetValue("254");
    EXPECT_EQ(page->GetState().black[kLevelsLuminance], 0);
    // The focus leaving as the toolkit tells it (a display without a window manager moves no focus).
    wxFocusEvent left(wxEVT_KILL_FOCUS, black->GetId());
    left.SetEventObject(black);
    black->GetEventHandler()->ProcessEvent(left);
    EXPECT_EQ(page->GetState().black[kLevelsLuminance], 253);
    EXPECT_EQ(black->GetValue(), "253");
    EXPECT_EQ(page->GetMarker()->GetMarker(CHistogramMarkerState::kBlack), 253);
}

// Both pages in the light and the dark scheme.
TEST_F(ExposurePagesWindowTest, ThePagesPictures) {
    for (int scheme : {0, 2}) {
        for (int tab : {0, 1}) {
            const std::string name = std::string(tab ? "curves-page-" : "levels-page-") + (scheme ? "dark" : "light");
            SCOPED_TRACE(name);
            Open(tab, scheme);
            auto* page = dynamic_cast<wxWindow*>(group->GetCurrentPage());
            ASSERT_NE(page, nullptr);
            const wxImage shot = Shot(page);
            KeepShot(shot, name);
            EXPECT_TRUE(MatchesReference(shot, name));
            group.reset();
            frame->Destroy();
            frame = nullptr;
            wxTheApp->ProcessIdle();
        }
    }
}

namespace {

// The preset strip's side: what a page hands over, read back as the strip reads it.
struct PresetSink : IDefaultConfigListSet {
    std::vector<std::pair<std::wstring, std::wstring>> added;
    void AddDefaultConfig(const DefaultConfig& config) override {
        const std::vector<wchar_t> data(config.data, config.data + config.size / sizeof(wchar_t));
        added.emplace_back(config.name, std::wstring(data.data(), wcsnlen(data.data(), data.size())));
    }
};

// A 48-bit strip of the given red, green and blue words.
CDIBPtr Strip48(const std::vector<std::array<int, 3>>& rgb) {
    CDIBPtr image = testimg::Blank(int(rgb.size()), 1, 64);
    auto* words = reinterpret_cast<uint16_t*>(image->GetScanLine(0));
    for (size_t x = 0; x < rgb.size(); ++x)
        for (int c = 0; c < 3; ++c) words[x * 4 + size_t(c)] = uint16_t(rgb[x][size_t(c)]);
    return image;
}

int Word(const CDIBPtr& image, int x, int c) { return reinterpret_cast<const uint16_t*>(image->GetScanLine(0))[x * 4 + c]; }

}  // namespace

// The built-in presets reach the strip whole: their byte count covers every wide character.
TEST_F(ExposurePagesWindowTest, BuiltInPresetsReachTheStripWhole) {
    Open(1);
    PresetSink curves, levels;
    ASSERT_EQ(Curves()->AddDefaultPresets(&curves), 1);
    ASSERT_EQ(Levels()->AddDefaultPresets(&levels), 1);
    ASSERT_EQ(curves.added.size(), 1u);
    EXPECT_EQ(curves.added[0].first, L"Contrast Boost");
    EXPECT_EQ(curves.added[0].second, DefaultCurvesPreset());
    ASSERT_EQ(levels.added.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(levels.added[i].second, DefaultLevelsPresets()[i]);

    // Applied, the curves preset stands in the control unscaled.
    CPresetItem item{L"Contrast Boost", std::vector<wchar_t>(curves.added[0].second.begin(), curves.added[0].second.end())};
    item.data.push_back(0);
    Curves()->LoadSettings(&item, 0);
    EXPECT_EQ(Curves()->GetCurveControl()->GetPoints(), (std::vector<CCurveState::Pair>{{30, 10}, {60, 80}}));
}

// A host whose source may change: the final render of a 48-bit source samples 65,536 entries even
// though the page worked with 256, and the identity leaves the words as they are.
TEST_F(ExposurePagesWindowTest, AFinalRenderSamplesAtTheSourcesDepth) {
    host.mayChange = 1;
    Open(1);
    CCurvesDlg* page = Curves();
    ASSERT_EQ(page->GetTableSize(), 256);
    const CDIBPtr deep = Strip48({{0, 1, 2}, {257, 1000, 40000}, {65535, 65534, 30000}});
    host.source = deep;
    CDIBPtr out;
    ASSERT_EQ(page->RenderFilteredImage(deep, &out, RECT{}, 1, 1, nullptr, nullptr, kRenderFinalImage), 1);
    EXPECT_EQ(page->GetTables().size, 65536);
    for (int x = 0; x < 3; ++x)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(Word(out, x, c), Word(deep, x, c)) << x << "," << c;
}

// Black 1 on a 48-bit source is black 257: a word of 257 goes to 0, the top stays.
TEST_F(ExposurePagesWindowTest, LevelsOnA48BitSourceUseItsScale) {
    Open(0);
    CExposureLevelsDlg* page = Levels();
    page->GetEdit(CExposureLevelsDlg::kBlackEdit)->SetValue("1");
    ASSERT_EQ(page->GetState().black[kLevelsLuminance], 1);
    const CDIBPtr deep = Strip48({{257, 257, 257}, {514, 514, 514}, {65535, 65535, 65535}});
    CDIBPtr out;
    ASSERT_EQ(page->RenderFilteredImage(deep, &out, RECT{}, 1, 1, nullptr, nullptr, kRenderFinalImage), 1);
    EXPECT_EQ(Word(out, 0, 0), 0);
    EXPECT_GT(Word(out, 1, 0), 0);
    EXPECT_EQ(Word(out, 2, 1), 65535);
}

// The warning button keeps its state per user and turns the overlay on in previews only; the E
// key inverts it.
TEST_F(ExposurePagesWindowTest, TheWarningButton) {
    Open(1);
    CCurvesDlg* page = Curves();
    ASSERT_EQ(ReadExposureWarningState(), 0);
    Click(page->GetWarningButton());
    ASSERT_TRUE(Pump([&] { return ReadExposureWarningState() == 1; }));
    page->Reset();
    // Red pushed to the top over the whole range: the overlay paints it.
    std::wstring text = WriteCurvesSettings([] {
        CurveSet c;
        c.SetNodes(kCurveRed, {{0, 0}, {191, 0}});
        c.warning = 1;
        return c;
    }());
    CPresetItem item{L"", std::vector<wchar_t>(text.begin(), text.end())};
    item.data.push_back(0);
    page->LoadSettings(&item, 0);
    const CDIBPtr source = testimg::Blank(2, 1, 24);
    source->GetScanLine(0)[1] = 100;  // green of the first pixel
    CDIBPtr preview, final, inverted;
    ASSERT_EQ(page->RenderFilteredImage(source, &preview, RECT{}, 1, 1, nullptr, nullptr, 0), 1);
    ASSERT_EQ(page->RenderFilteredImage(source, &final, RECT{}, 1, 1, nullptr, nullptr, kRenderFinalImage), 1);
    ASSERT_EQ(page->RenderFilteredImage(source, &inverted, RECT{}, 1, 1, nullptr, nullptr, kRenderEKeyDown), 1);
    EXPECT_EQ(testimg::Pixel(final, 0, 0), 0xFF6400u);    // red up, green kept
    EXPECT_NE(testimg::Pixel(preview, 0, 0), 0xFF6400u);  // marked
    EXPECT_EQ(testimg::Pixel(inverted, 0, 0), 0xFF6400u); // E inverts the box
}

// The tolerance dialog's value is kept per user and written into both clip edits, which moves the
// current channel's points to that share of the picture's pixels.
TEST_F(ExposurePagesWindowTest, TheToleranceMovesThePoints) {
    Open(0);
    CExposureLevelsDlg* page = Levels();
    EXPECT_EQ(page->GetState().tolerance, 0.1);
    page->SetToleranceDialogRunner([](double& tolerance) {
        EXPECT_EQ(tolerance, 0.1);
        tolerance = 5;
        return true;
    });
    page->RunAutomaticCommand(CExposureLevelsDlg::kTolerance);
    EXPECT_EQ(ReadExposureTolerance(), 5.0);
    EXPECT_EQ(page->GetState().tolerance, 5.0);
    EXPECT_EQ(page->GetEdit(CExposureLevelsDlg::kBlackClipEdit)->GetValue(), "5.00");
    EXPECT_EQ(page->GetEdit(CExposureLevelsDlg::kWhiteClipEdit)->GetValue(), "5.00");
    EXPECT_GT(page->GetState().black[kLevelsLuminance], 0);
    EXPECT_LT(page->GetState().white[kLevelsLuminance], 255);
    EXPECT_EQ(page->GetEdit(CExposureLevelsDlg::kBlackEdit)->GetValue(),
              wxString::Format("%d", page->GetState().black[kLevelsLuminance]));

    // Automatic levels on the luminance: the points from the host's histogram, the channel
    // luminance; a host without a histogram object changes nothing.
    const LevelsState before = page->GetState();
    page->RunAutomaticCommand(CExposureLevelsDlg::kLuminanceRange);
    EXPECT_EQ(page->GetState().black, before.black);
    // The menu's command, as the automatic button's menu sends it.
    wxCommandEvent command(wxEVT_MENU, CExposureLevelsDlg::kDarkestBrightest);
    page->GetEventHandler()->ProcessEvent(command);
    EXPECT_EQ(page->GetState().channel, kLevelsRed);
    EXPECT_EQ(page->GetChannelCombo()->GetSelection(), 1);
    EXPECT_LE(page->GetState().black[kLevelsRed], page->GetState().white[kLevelsRed] - 2);
}

}  // namespace
}  // namespace ExposurePagesWindowTest_cpp
