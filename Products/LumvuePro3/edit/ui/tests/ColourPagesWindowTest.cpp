// The automatic colour and colour cast pages on the screen, in the colour group's sheet, over a
// host that hands out a picture and its histogram, makes a colour-select tool, and renders the
// current page as the edit manager does: picks and hovers from the tool, the swatch, reset,
// settings texts, the automatic strength, and both pages' pictures in the light and dark scheme.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/edits/VykEdit.h"
#include "Edit/ColourPages.h"
#include "Edit/FilterPageFactory.h"
#include "Edit/IntSettingsText.h"
#include "EditUI/ColorAutoDlg.h"
#include "EditUI/ColorCastDlg.h"
#include "EditUI/ColourCorrectionPages.h"
#include "EditUI/FilterControls.h"
#include "EditUI/FilterGroupDialogs.h"
#include "EditUI/PickerTools.h"
#include "EditUI/SchemeBrushes.h"
#include "EditUI/SurveyButton.h"
#include "EditWindowTesting.h"
#include "Effects/ImageHistogram.h"
#include "FakeFilterHost.h"
#include "ImageLibTesting/TestImages.h"
#include "ProgramTesting/ScreenArea.h"
#include "ReferenceImage.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace {

// The manager's side: a picture with its counts, the colour-select tool it makes, and renders.
class ColourHost : public FakeFilterHost {
public:
    CDIBPtr source;
    ImageHistogram histogram;
    int renders = 0;
    std::unique_ptr<CColorSelectTool> pick;
    ToolGuid made{};
    ToolInfo hint{};
    CFilterGroupDialog* group = nullptr;

    int UpdatePreview(int restart) override {
        ++renders;
        return FakeFilterHost::UpdatePreview(restart);
    }
    void GetSourceImage(CDIBPtr* out) override { *out = source; }
    const void* GetHistogram(const CDIBPtr& image) override {
        if (image.IsNull() || !histogram.Compute(image)) return nullptr;
        return &histogram;
    }
    void* CreateTool(ToolGuid id, const ToolInfo* info) override {
        made = id;
        if (info) hint = *info;
        pick = std::make_unique<CColorSelectTool>();
        return static_cast<CSubject*>(pick.get());
    }
    void* GetTool() override { return pick ? static_cast<CSubject*>(pick.get()) : nullptr; }
    void DeleteTool() override { pick.reset(); }
    CDIBPtr Render() {
        CDIBPtr out;
        group->SetSourceImage(source);
        if (!group->Run(source, &out, source->GetRect(), 1, 1, nullptr, nullptr, 0)) out.Release();
        return out;
    }
};

// A warm ramp: a cast to remove and a range to stretch.
CDIBPtr Picture() {
    CDIBPtr image = testimg::Blank(96, 64, 24);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) {
            uint8_t* p = testimg::P24(image, x, y);
            const int v = 30 + x * 2;
            p[0] = uint8_t(v * 2 / 3), p[1] = uint8_t(v), p[2] = uint8_t(std::min(255, v + 20 + y / 2));
        }
    return image;
}

bool SamePixels(const CDIBPtr& a, const CDIBPtr& b) {
    if (a.IsNull() || b.IsNull()) return false;
    for (int y = 0; y < a->GetHeight(); ++y)
        for (int x = 0; x < a->GetWidth(); ++x)
            if (!std::equal(testimg::P24(a, x, y), testimg::P24(a, x, y) + 3, testimg::P24(b, x, y))) return false;
    return true;
}

struct ColourPagesWindowTest : ::testing::Test {
    void SetUp() override {
        char folder[] = "/tmp/lumvue-colour-ui-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir = folder;
        setenv("LUMVUE_REGISTRY_DIR", dir.c_str(), 1);
        registry::CloseHives();
        ClearFilterPageRegistrations();
        RegisterColourCorrectionPages();
        host.source = Picture();
    }
    void TearDown() override {
        Close();
        ClearFilterPageRegistrations();
        registry::CloseHives();
        std::filesystem::remove_all(dir);
        unsetenv("LUMVUE_REGISTRY_DIR");
        ResetUiColorSchemeForTesting();
    }
    // The colour group in a frame showing the page of `pageClass`.
    void Open(const char* pageClass, int scheme = 0) {
        ResetUiColorSchemeForTesting();
        SetUiColorScheme(scheme);
        frame = new wxFrame(nullptr, wxID_ANY, "colour", wxPoint(0, 0), wxSize(320, 300));
        frame->SetBackgroundColour(SchemeColour(EditorColorRecord::Instance().FaceColor()));
        wxTheApp->SetTopWindow(frame);
        frame->Show();
        ASSERT_TRUE(Pump([&] { return frame->IsShownOnScreen(); }));
        group = std::make_unique<CColorDlg>(host.source->GetPixelFormat(), -1);
        host.group = group.get();
        ASSERT_EQ(group->GetPageCount(), 2);
        FilterInfo info;
        group->GetFilterInfo(&info, &host);
        wxWindow* window = nullptr;
        ASSERT_EQ(group->CreateSheet(frame, &window), 1);
        window->SetSize(frame->GetClientSize());
        for (int tab = 0; tab < group->GetPageCount(); ++tab) {
            group->SelectPage(tab);
            if (group->GetCurrentPage() == group->FindMember(pageClass)) break;
        }
        ASSERT_TRUE(Pump([&] {
            auto* page = dynamic_cast<wxWindow*>(group->GetCurrentPage());
            return page && page == dynamic_cast<wxWindow*>(group->FindMember(pageClass)) && page->IsShownOnScreen();
        }));
    }
    void Close() {
        group.reset();
        host.group = nullptr;
        if (frame) frame->Destroy();
        frame = nullptr;
        wxTheApp->SetTopWindow(nullptr);
        wxTheApp->ProcessIdle();
    }
    CColorCastDlg* Cast() { return dynamic_cast<CColorCastDlg*>(group->FindMember("CColorCastDlg")); }
    CColorAutoDlg* Auto() { return dynamic_cast<CColorAutoDlg*>(group->FindMember("CColorAutoDlg")); }
    static CPresetItem Item(const std::wstring& text) {
        CPresetItem item{L"", std::vector<wchar_t>(text.begin(), text.end())};
        item.data.push_back(0);
        return item;
    }
    // Whether any pixel differs from the first: the window has been drawn.
    static bool Painted(const wxImage& image) {
        const unsigned char* p = image.GetData();
        const size_t bytes = size_t(image.GetWidth()) * size_t(image.GetHeight()) * 3;
        for (size_t i = 3; i < bytes; ++i)
            if (p[i] != p[i % 3]) return true;
        return false;
    }
    wxImage Shot(wxWindow* window) {
        wxImage shot;
        Pump([&] {
            window->Refresh();
            window->Update();
            const wxRect visible = wxRect(window->GetScreenPosition(), window->GetClientSize())
                                       .Intersect(wxRect(frame->GetScreenPosition(), frame->GetClientSize()));
            shot = CaptureScreenArea(visible);
            return shot.IsOk() && Painted(shot);
        });
        return shot;
    }

    Bundle bundle;
    std::filesystem::path dir;
    ColourHost host;
    wxFrame* frame = nullptr;
    std::unique_ptr<CColorDlg> group;
};

}  // namespace

// The page installs the colour-select tool on activation; hovering (event 8) changes neither the
// pick nor the preview; each pick (event 1, also every move of a drag) takes the colour and
// renders once; the render is the correction by that colour.
TEST_F(ColourPagesWindowTest, CastPagePicksFromTheTool) {
    Open("CColorCastDlg");
    CColorCastDlg* page = Cast();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(host.pick, nullptr);
    EXPECT_EQ(host.made, CColorSelectTool::kId);
    EXPECT_EQ(host.hint.nameId, 26118);
    EXPECT_EQ(host.hint.iconId, 26104);
    EXPECT_EQ(host.pick->GetState(), 3);
    EXPECT_EQ(page->GetState(), ColourCastState{});
    EXPECT_TRUE(SamePixels(host.Render(), host.source));  // white: nothing to remove

    uint8_t hover[3] = {10, 200, 30};
    int renders = host.renders;
    host.pick->Notify(CColorSelectTool::kHoverEvent, hover);
    EXPECT_EQ(host.renders, renders);
    EXPECT_EQ(page->GetState().pick, kWhitePick);

    const uint8_t* p = testimg::P24(host.source, 40, 20);
    for (int move = 0; move < 3; ++move) {
        uint8_t bgr[3] = {p[0], uint8_t(p[1] + move), p[2]};
        host.pick->Notify(CColorSelectTool::kPickedEvent, bgr);
        EXPECT_EQ(host.renders, renders + move + 1);
        EXPECT_EQ(page->GetState().pick, (PickedColour{bgr[0], bgr[1], bgr[2]}));
    }
    const CDIBPtr rendered = host.Render();
    EXPECT_TRUE(SamePixels(rendered, RenderColourCast(host.source, page->GetState())));
    EXPECT_FALSE(SamePixels(rendered, host.source));

    // Leaving the page ends the tool.
    page->OnDeactivate();
    EXPECT_EQ(host.pick, nullptr);
}

// Reset after a pick brings back white and 100 with one render; a text's "Color" 255 is pure red
// and the swatch shows it above its diagonal, the corrected colour below.
TEST_F(ColourPagesWindowTest, CastPageResetTextsAndSwatch) {
    Open("CColorCastDlg");
    CColorCastDlg* page = Cast();
    ASSERT_NE(page, nullptr);
    uint8_t bgr[3] = {40, 90, 200};
    host.pick->Notify(CColorSelectTool::kPickedEvent, bgr);
    CPresetItem low = Item(WriteColourCastSettings({{40, 90, 200}, 30}));
    page->LoadSettings(&low, 0);
    EXPECT_EQ(page->GetStrengthSlider()->GetValue(), 30);
    int renders = host.renders;
    page->ResetControls();
    EXPECT_EQ(host.renders, renders + 1);
    EXPECT_EQ(page->GetState(), ColourCastState{});
    EXPECT_EQ(page->GetStrengthSlider()->GetValue(), 100);

    CPresetItem red = Item(WriteIntSettings(L"ColorCast", {{L"Strength", 50}, {L"Color", 255}}));
    page->LoadSettings(&red, 0);
    EXPECT_EQ(page->GetState().pick, (PickedColour{0, 0, 255}));
    const wxImage swatch = Shot(page->GetSwatch());
    ASSERT_TRUE(swatch.IsOk());
    const int w = swatch.GetWidth(), h = swatch.GetHeight();
    const auto at = [&](int x, int y) {
        return std::vector<int>{swatch.GetRed(x, y), swatch.GetGreen(x, y), swatch.GetBlue(x, y)};
    };
    EXPECT_EQ(at(2, 2), (std::vector<int>{255, 0, 0}));
    const PickedColour corrected = CorrectedPick(page->GetState());
    EXPECT_EQ(at(w - 3, h - 3), (std::vector<int>{corrected[2], corrected[1], corrected[0]}));
    EXPECT_NE(corrected, page->GetState().pick);
}

// The automatic colour page renders the engine at its strength on the host's histogram; at 0 it
// has no effect and renders nothing; texts and reset render once each.
TEST_F(ColourPagesWindowTest, AutoPageStrength) {
    Open("CColorAutoDlg");
    CColorAutoDlg* page = Auto();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetStrength(), 20);
    // A value typed into the slider's edit, as the user does: the slider tells the page.
    int renders = host.renders;
    ASSERT_NE(page->GetStrengthSlider()->GetEdit(), nullptr);
    page->GetStrengthSlider()->GetEdit()->SetValue("150");
    EXPECT_TRUE(Pump([&] { return page->GetStrength() == 150; }));
    EXPECT_EQ(host.renders, renders + 1);
    renders = host.renders;
    CPresetItem strong = Item(WriteColourAutoSettings(80));
    page->LoadSettings(&strong, 0);
    EXPECT_EQ(host.renders, renders + 1);
    EXPECT_EQ(page->GetStrengthSlider()->GetValue(), 80);
    ImageHistogram histogram;
    ASSERT_TRUE(histogram.Compute(host.source));
    const CDIBPtr rendered = host.Render();
    EXPECT_TRUE(SamePixels(rendered, RenderColourAuto(host.source, 80, &histogram, nullptr, nullptr)));
    EXPECT_FALSE(SamePixels(rendered, host.source));

    CPresetItem none = Item(WriteIntSettings(L"ColorAuto", {}));
    page->LoadSettings(&none, 0);
    EXPECT_EQ(page->GetStrength(), 0);
    EXPECT_EQ(page->HasEffect(0), 0);
    EXPECT_TRUE(host.Render().IsNull());

    renders = host.renders;
    page->ResetControls();
    EXPECT_EQ(host.renders, renders + 1);
    EXPECT_EQ(page->GetStrengthSlider()->GetValue(), 20);
    EXPECT_EQ(page->HasEffect(0), 1);
}

TEST_F(ColourPagesWindowTest, ThePagesPictures) {
    for (int scheme : {0, 2})
        for (const char* pageClass : {"CColorCastDlg", "CColorAutoDlg"}) {
            const std::string name = std::string(pageClass == std::string("CColorCastDlg") ? "colour-cast-page-"
                                                                                           : "colour-auto-page-") +
                                     (scheme ? "dark" : "light");
            SCOPED_TRACE(name);
            Open(pageClass, scheme);
            if (host.pick) {
                uint8_t bgr[3] = {60, 120, 210};
                host.pick->Notify(CColorSelectTool::kPickedEvent, bgr);
            }
            auto* page = dynamic_cast<wxWindow*>(group->GetCurrentPage());
            ASSERT_NE(page, nullptr);
            const wxImage shot = Shot(page);
            KeepShot(shot, name);
            std::vector<wxRect> faint;
            if (scheme) faint.push_back(wxRect(Cast() == page ? Cast()->GetStrengthSlider()->GetPosition()
                                                              : Auto()->GetStrengthSlider()->GetPosition(),
                                               wxSize(180, 24)));
            EXPECT_TRUE(MatchesReference(shot, name, faint));
            Close();
        }
}
