// The colour group's pages on the screen, in the group's sheet, over a host that hands out a
// picture and its histogram, makes a colour-select tool, and renders the current page as the edit
// manager does: picks and hovers from the tool, the swatch, reset, settings texts, the automatic
// strength, the HSL and RGB sliders with their strips, and the pages' pictures in the light and
// dark scheme.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/statbox.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/edits/VykEdit.h"
#include "Edit/ColourPages.h"
#include "Develop/RegisterAllFilters.h"
#include "Edit/ChannelMixerPage.h"
#include "Edit/FilterPageFactory.h"
#include "Edit/HslRgbPages.h"
#include "Edit/PixelReaders.h"
#include "Edit/IntSettingsText.h"
#include "EditUI/AdvancedHSLDlg.h"
#include "EditUI/ChannelMixerDlg.h"
#include "EditUI/DragTool.h"
#include "EditUI/TabCtrlSetColors.h"
#include "ControlsUI/tone/CurveControl.h"
#include "ImageLib/ColorSpace.h"
#include "EditUI/ColorAutoDlg.h"
#include "EditUI/ColorCastDlg.h"
#include "EditUI/ColorHSLDlg.h"
#include "EditUI/ColorRGBDlg.h"
#include "EditUI/ColorTemperatureDlg.h"
#include "ControlsUI/FlatComboBox.h"
#include "Edit/FilterGroupPlan.h"
#include "EditUI/ColourCorrectionPages.h"
#include "EditUI/DlgPopupSliders.h"
#include "EditUI/EditDIBView.h"
#include "EditEngines/Vibrance.h"
#include "EditUI/FilterControls.h"
#include "EditUI/FilterGroupDialogs.h"
#include "EditUI/PickerTools.h"
#include "EditUI/PresetControlsDialog.h"
#include "EditUI/SchemeBrushes.h"
#include "EditUI/SurveyButton.h"
#include "EditUI/TabFilterPage.h"
#include "EditWindowTesting.h"
#include "Effects/ImageHistogram.h"
#include "GtkTheme/ThemeVariant.h"
#include "FakeFilterHost.h"
#include "PageWindowTesting.h"
#include "ImageLibTesting/TestImages.h"
#include "ProgramTesting/ScreenArea.h"
#include "ProgramTesting/TextContrast.h"
#include "ReferenceImage.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace ColourPagesWindowTest_cpp {
namespace {
namespace {

// The manager's side: a picture with its counts, the colour-select tool it makes, and renders.
class ColourHost : public FakeFilterHost {
public:
    CDIBPtr source;
    ImageHistogram histogram;
    int renders = 0;
    std::unique_ptr<CColorSelectTool> pick;
    std::unique_ptr<CDragTool> drag;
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
        DeleteTool();  // one tool at a time, as the edit view has
        if (id == CDragTool::kId) {
            drag = std::make_unique<CDragTool>();
            return static_cast<CSubject*>(drag.get());
        }
        pick = std::make_unique<CColorSelectTool>();
        return static_cast<CSubject*>(pick.get());
    }
    void* GetTool() override {
        if (drag) return static_cast<CSubject*>(drag.get());
        return pick ? static_cast<CSubject*>(pick.get()) : nullptr;
    }
    void DeleteTool() override {
        pick.reset();
        drag.reset();
    }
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
        ASSERT_TRUE(registry.Begin("colour-ui"));
        RegisterColourCorrectionPages();
        // The filters that split pictures into bands make one filter per band by its type, as
        // the program does from its start.
        RegisterAllFilters();
        host.source = Picture();
    }
    void TearDown() override {
        Close();
        registry.End();
    }
    // The colour group in a frame showing the page of `pageClass`.
    void Open(const char* pageClass, int scheme = 0, wxSize size = wxSize(320, 300)) {
        frame = ShowPageFrame("colour", wxPoint(0, 0), size, scheme);
        ASSERT_NE(frame, nullptr);
        group = std::make_unique<CColorDlg>(host.source->GetPixelFormat(), -1);
        host.group = group.get();
        ASSERT_NE(group->FindMember(pageClass), nullptr);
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
    CColorHSLDlg* Hsl() { return dynamic_cast<CColorHSLDlg*>(group->FindMember("CColorHSLDlg")); }
    // The advanced page with two bands raised, in a scheme, against its reference.
    void AdvancedPicture(int scheme) {
        const std::string name = std::string("colour-advanced-hsl-page-") + (scheme ? "dark" : "light");
        SCOPED_TRACE(name);
        Open("CAdvancedHSLDlg", scheme, wxSize(320, 600));
        CAdvancedHSLDlg* page = Advanced();
        ASSERT_NE(page, nullptr);
        AdvancedHslSettings stored = page->GetSettingsValues();
        stored.bands[0][2] = 90;
        stored.bands[0][5] = -60;
        CPresetItem item = Item(WriteAdvancedHslSettings(stored));
        page->LoadSettings(&item, 0);
        const wxImage shot = Shot(page);
        KeepShot(shot, name);
        std::vector<wxRect> faint;
        if (scheme) faint.push_back(wxRect(page->GetVibranceSlider()->GetPosition(), wxSize(180, 24)));
        EXPECT_TRUE(MatchesReference(shot, name, faint));
        Close();
    }
    CAdvancedHSLDlg* Advanced() { return dynamic_cast<CAdvancedHSLDlg*>(group->FindMember("CAdvancedHSLDlg")); }
    CChannelMixerDlg* Mixer() { return dynamic_cast<CChannelMixerDlg*>(group->FindMember("CChannelMixerDlg")); }
    CColorRGBDlg* Rgb() { return dynamic_cast<CColorRGBDlg*>(group->FindMember("CColorRGBDlg")); }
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

    EditBundle bundle;
    PageTestRegistry registry;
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

namespace {

// The page's slider `id` moved as the user does, by typing into its edit; false when the page
// never took the value.
template <class Page, class Value>
bool TypeInto(Page* page, int id, int value, Value read) {
    CSafeFancySlider* slider = page->GetSlider(id);
    if (!slider || !slider->GetEdit()) return false;
    slider->GetEdit()->SetValue(wxString::Format("%d", value));
    return Pump([&] { return read() == value; });
}

CDIBPtr HueRampOf(CHueStripPage* page) {
    CDIBPtr ramp;
    const wxSize size = page->GetSpectrumView()->GetClientSize();
    CreateHueRamp(&ramp, size.x, size.y);
    return ramp;
}

// A 16-bit picture of the same warm ramp: 64-bit pixels, red first.
CDIBPtr DeepPicture() {
    CDIBPtr image = testimg::Blank(96, 64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) {
            uint16_t* w = testimg::P64(image, x, y);
            const int v = (30 + x * 2) * 257;
            w[0] = uint16_t(std::min(65535, v + 5000 + y * 100)), w[1] = uint16_t(v), w[2] = uint16_t(v * 2 / 3);
            w[3] = 65535;
        }
    return image;
}

}  // namespace

// Each slider the user moves renders once and rebuilds the adjusted strip once; the picture is
// the vibrance engine with the page's tables and then the colour balance, and the second strip is
// the same adjustment of the spectrum, shown in its view.
TEST_F(ColourPagesWindowTest, HslSlidersRenderTheEngineAndTheStrip) {
    Open("CColorHSLDlg", 0, wxSize(320, 640));
    CColorHSLDlg* page = Hsl();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->HasEffect(0), 0);
    const CDIBPtr ramp = HueRampOf(page);
    EXPECT_TRUE(testimg::SameBytes(page->GetSpectrum(), ramp));
    EXPECT_EQ(page->GetSpectrumView()->GetImage().Get(), page->GetSpectrum().Get());

    const struct {
        int id, value;
        int HslPageValues::*field;
        int ColourBalance::*channel;
    } moves[] = {{CColorHSLDlg::kSaturation, 30, &HslPageValues::saturation, nullptr},
                 {CColorHSLDlg::kHue, -40, &HslPageValues::hue, nullptr},
                 {CColorHSLDlg::kVibrance, 60, &HslPageValues::vibrance, nullptr},
                 {CColorHSLDlg::kLightness, -20, &HslPageValues::lightness, nullptr},
                 {CColorHSLDlg::kBlue, 25, nullptr, &ColourBalance::blue}};
    for (const auto& move : moves) {
        SCOPED_TRACE(move.id);
        const int renders = host.renders, strips = page->GetStripUpdateCount();
        ASSERT_TRUE(TypeInto(page, move.id, move.value, [&] {
            return move.field ? page->GetValues().*move.field : page->GetValues().balance.*move.channel;
        }));
        EXPECT_EQ(host.renders, renders + 1);
        EXPECT_EQ(page->GetStripUpdateCount(), strips + 1);
    }
    EXPECT_EQ(page->GetValues(), (HslPageValues{60, -40, 30, -20, {0, 0, 25}}));
    EXPECT_EQ(page->HasEffect(0), 1);

    CVibrance filter;
    HslVibranceRecord record;
    const CDIBPtr rendered = host.Render();
    const CImagePtr expected = RenderHsl(filter, record, host.source, page->GetValues(), nullptr, nullptr);
    EXPECT_TRUE(testimg::SameBytes(rendered, expected));
    EXPECT_FALSE(SamePixels(rendered, host.source));
    const CImagePtr strip = RenderHsl(filter, record, ramp, page->GetValues(), nullptr, nullptr);
    EXPECT_TRUE(testimg::SameBytes(page->GetAdjustedStrip(), strip));
    EXPECT_EQ(page->GetAdjustedView()->GetImage().Get(), page->GetAdjustedStrip().Get());
}

// A text sets every slider, missing names to 0, rebuilding the strip once per slider it changes
// and rendering once; a text that is no command changes nothing; the reset button brings all to
// 0 with one render and one strip per slider that was not at 0, and only the render when all were.
TEST_F(ColourPagesWindowTest, HslTextsAndReset) {
    Open("CColorHSLDlg", 0, wxSize(320, 640));
    CColorHSLDlg* page = Hsl();
    ASSERT_NE(page, nullptr);
    const auto counts = [&] { return std::pair{host.renders, page->GetStripUpdateCount()}; };
    auto [renders, strips] = counts();
    CPresetItem red = Item(WriteIntSettings(L"Hue", {{L"Red", 20}}));
    page->LoadSettings(&red, 0);
    EXPECT_EQ(page->GetValues(), (HslPageValues{0, 0, 0, 0, {20, 0, 0}}));
    EXPECT_EQ(page->GetSlider(CColorHSLDlg::kRed)->GetValue(), 20);
    EXPECT_EQ(counts(), std::pair(renders + 1, strips + 1));

    std::tie(renders, strips) = counts();
    CPresetItem shifted = Item(WriteIntSettings(L"Hue", {{L"Hue", 50}, {L"Saturation", 30}}));
    page->LoadSettings(&shifted, 0);  // Red goes back to 0: three sliders change
    EXPECT_EQ(page->GetValues(), (HslPageValues{0, 50, 30, 0, {}}));
    EXPECT_EQ(counts(), std::pair(renders + 1, strips + 3));
    std::wstring text;
    page->GetSettings(text);
    EXPECT_EQ(text, WriteHslSettings(page->GetValues()));

    std::tie(renders, strips) = counts();
    CPresetItem other = Item(L"nonsense");
    page->LoadSettings(&other, 0);
    EXPECT_EQ(page->GetValues(), (HslPageValues{0, 50, 30, 0, {}}));
    EXPECT_EQ(counts(), std::pair(renders, strips));

    ClickWindow(page->GetResetButton());
    EXPECT_TRUE(Pump([&] { return host.renders == renders + 1; }));
    EXPECT_EQ(page->GetValues(), HslPageValues{});
    EXPECT_EQ(page->GetSlider(CColorHSLDlg::kHue)->GetValue(), 0);
    EXPECT_EQ(counts(), std::pair(renders + 1, strips + 2));
    EXPECT_EQ(page->HasEffect(0), 0);
    std::tie(renders, strips) = counts();
    page->Reset();
    EXPECT_EQ(counts(), std::pair(renders + 1, strips));
}

// Red -100 takes the red out of every pixel and 100 doubles it up to the depth's maximum, at 8
// and 16 bits a channel, the render being the colour balance of the picture; a slider moved by
// the user makes the second strip the balance of the spectrum.
TEST_F(ColourPagesWindowTest, RgbPageBalancesTheChannels) {
    for (int bits : {24, 64}) {
        SCOPED_TRACE(bits);
        host.source = bits == 24 ? Picture() : DeepPicture();
        Open("CColorRGBDlg");
        CColorRGBDlg* page = Rgb();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->HasEffect(0), 0);
        const int most = bits == 24 ? 255 : 65535;
        const auto redAt = [&](const CDIBPtr& image, int x, int y) {
            return bits == 24 ? int(testimg::P24(image, x, y)[2]) : int(testimg::P64(image, x, y)[0]);
        };
        for (int red : {-100, 100}) {
            CPresetItem item = Item(WriteIntSettings(L"ColorRGB", {{L"Red", red}}));
            page->LoadSettings(&item, 0);
            EXPECT_EQ(page->GetSlider(CColorRGBDlg::kRed)->GetValue(), red);
            const CDIBPtr rendered = host.Render();
            ASSERT_FALSE(rendered.IsNull());
            EXPECT_TRUE(testimg::SameBytes(rendered, RenderColourBalance(host.source, page->GetBalance(), nullptr,
                                                                         nullptr)));
            for (auto [x, y] : {std::pair{0, 0}, std::pair{50, 30}, std::pair{95, 63}})
                EXPECT_EQ(redAt(rendered, x, y), red < 0 ? 0 : std::min(most, 2 * redAt(host.source, x, y)));
        }
        const int strips = page->GetStripUpdateCount(), renders = host.renders;
        ASSERT_TRUE(TypeInto(page, CColorRGBDlg::kGreen, -30, [&] { return page->GetBalance().green; }));
        EXPECT_EQ(host.renders, renders + 1);
        EXPECT_EQ(page->GetStripUpdateCount(), strips + 1);
        EXPECT_TRUE(testimg::SameBytes(page->GetAdjustedStrip(),
                                       RenderColourBalance(HueRampOf(page), page->GetBalance(), nullptr, nullptr)));
        EXPECT_EQ(page->GetAdjustedView()->GetImage().Get(), page->GetAdjustedStrip().Get());
        Close();
    }
}

// The mixer starts at 30/59/11/0 and renders the mix of the picture; the second strip is the mix
// of the spectrum. The reset button renders only through the sliders it changes, nothing when all
// are in place; Reset and a text render once, rebuilding the strip once per slider changed.
TEST_F(ColourPagesWindowTest, ChannelMixerSlidersResetAndTexts) {
    Open("CChannelMixerDlg", 0, wxSize(320, 600));
    CChannelMixerDlg* page = Mixer();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetValues(), ChannelMixerValues{});
    for (auto [id, value] : {std::pair{CChannelMixerDlg::kRed, 30}, std::pair{CChannelMixerDlg::kGreen, 59},
                             std::pair{CChannelMixerDlg::kBlue, 11}, std::pair{CChannelMixerDlg::kBrightness, 0}})
        EXPECT_EQ(page->GetSlider(id)->GetValue(), value);
    const auto counts = [&] { return std::pair{host.renders, page->GetStripUpdateCount()}; };
    auto [renders, strips] = counts();
    ASSERT_TRUE(TypeInto(page, CChannelMixerDlg::kBrightness, 20, [&] { return page->GetValues().brightness; }));
    EXPECT_EQ(counts(), std::pair(renders + 1, strips + 1));
    EXPECT_TRUE(testimg::SameBytes(host.Render(), RenderChannelMixer(host.source, page->GetValues(), nullptr, nullptr)));
    EXPECT_TRUE(testimg::SameBytes(page->GetAdjustedStrip(),
                                   RenderChannelMixer(HueRampOf(page), page->GetValues(), nullptr, nullptr)));

    std::tie(renders, strips) = counts();
    ClickWindow(page->GetResetButton());
    EXPECT_TRUE(Pump([&] { return page->GetValues() == ChannelMixerValues{}; }));
    EXPECT_EQ(page->GetSlider(CChannelMixerDlg::kBrightness)->GetValue(), 0);
    EXPECT_EQ(counts(), std::pair(renders + 1, strips + 1));
    std::tie(renders, strips) = counts();
    int presses = 0;
    page->GetResetButton()->Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) {
        ++presses;
        event.Skip();
    });
    ClickWindow(page->GetResetButton());
    ASSERT_TRUE(Pump([&] { return presses == 1; }));
    EXPECT_EQ(counts(), std::pair(renders, strips));

    CPresetItem grey = Item(WriteIntSettings(L"ChannelMixer", {{L"Red", 50}, {L"Green", 50}, {L"Blue", 50}, {L"Brightness", -10}}));
    page->LoadSettings(&grey, 0);
    EXPECT_EQ(page->GetValues(), (ChannelMixerValues{50, 50, 50, -10}));
    EXPECT_EQ(counts(), std::pair(renders + 1, strips + 4));
    std::tie(renders, strips) = counts();
    page->Reset();
    EXPECT_EQ(counts(), std::pair(renders + 1, strips + 4));
    page->Reset();
    EXPECT_EQ(counts(), std::pair(renders + 2, strips + 4));
    EXPECT_EQ(page->HasEffect(0), 1);
}

// Resting the pointer on a weight slider shows that channel alone in the frame, captioned by its
// string, once the first render has made the previews (at 16 bits a channel reduced to 8); the
// same slider again changes nothing, and the last channel stays when the pointer leaves.
TEST_F(ColourPagesWindowTest, ChannelMixerHoverShowsOneChannel) {
    for (int bits : {24, 64}) {
        SCOPED_TRACE(bits);
        host.source = testimg::Blank(90, 60, bits);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 90; ++x) {
                if (bits == 24) {
                    uint8_t* p = testimg::P24(host.source, x, y);
                    p[0] = 30, p[1] = 200, p[2] = 100;
                } else {
                    uint16_t* w = testimg::P64(host.source, x, y);
                    w[0] = 100 * 257, w[1] = 200 * 257, w[2] = 30 * 257, w[3] = 65535;
                }
            }
        Open("CChannelMixerDlg", 0, wxSize(320, 600));
        CChannelMixerDlg* page = Mixer();
        ASSERT_NE(page, nullptr);
        // The pointer moved onto the slider's face, back once the page has heard of it.
        int notices = 0;
        page->Bind(EVT_CONTROL_NOTIFY, [&](wxEvent& event) {
            if (static_cast<CControlEvent&>(event).Message() == WM_FANCYSLIDER_HOVER) ++notices;
            event.Skip();
        });
        const auto hover = [&](int id) {
            wxWindow* slider = page->GetSlider(id)->GetBitmapSlider();
            wxUIActionSimulator mouse;
            const int before = notices;
            mouse.MouseMove(slider->ClientToScreen(wxPoint(slider->GetClientSize().x / 2, slider->GetClientSize().y / 2)));
            return Pump([&] { return notices > before; });
        };
        ASSERT_TRUE(hover(CChannelMixerDlg::kBlue));  // no previews before the first render
        EXPECT_EQ(page->GetShownChannel(), kMixerHoverNone);

        ASSERT_FALSE(host.Render().IsNull());
        const struct {
            int id, code, grey;
            unsigned caption;
        } channels[] = {{CChannelMixerDlg::kBlue, kMixerHoverBlue, 30, 27195},
                        {CChannelMixerDlg::kRed, kMixerHoverRed, 100, 27194},
                        {CChannelMixerDlg::kGreen, kMixerHoverGreen, 200, 27196}};
        for (const auto& channel : channels) {
            SCOPED_TRACE(channel.code);
            const CDIBPtr& preview = page->GetChannelPreview(channel.code);
            ASSERT_FALSE(preview.IsNull());
            EXPECT_EQ(preview->GetBitCount(), 24);
            EXPECT_TRUE(testimg::SameBytes(preview, testimg::Flat24(preview->GetWidth(), preview->GetHeight(),
                                                                    channel.grey, channel.grey, channel.grey)));
            ASSERT_TRUE(hover(channel.id));
            EXPECT_EQ(page->GetShownChannel(), channel.code);
            EXPECT_EQ(page->GetPreviewFrame()->GetLabel(), wxString(LoadResourceString(nullptr, channel.caption)));
            // The frame shows that channel's grey (a picture of one colour: the first shot that
            // has it).
            wxWindow* shown = page->GetPreviewWindow();
            EXPECT_TRUE(Pump([&] {
                shown->Update();
                const wxImage shot = CaptureScreenArea(wxRect(shown->GetScreenPosition(), shown->GetClientSize()));
                return shot.IsOk() && shot.GetRed(shot.GetWidth() / 2, shot.GetHeight() / 2) == channel.grey;
            }, 100));
        }
        // The preview keeps the picture's shape, inside the frame.
        const wxRect place = page->GetPreviewWindow()->GetRect();
        EXPECT_TRUE(page->GetPreviewFrame()->GetRect().Contains(place));
        EXPECT_NEAR(double(place.width) / place.height, 1.5, 0.05);
        // The same slider again, then the brightness slider (no channel of its own): the green
        // channel stays.
        const wxString caption = page->GetPreviewFrame()->GetLabel();
        ASSERT_TRUE(hover(CChannelMixerDlg::kGreen));
        EXPECT_EQ(page->GetShownChannel(), kMixerHoverGreen);
        EXPECT_EQ(page->GetPreviewFrame()->GetLabel(), caption);
        wxWindow* brightness = page->GetSlider(CChannelMixerDlg::kBrightness)->GetBitmapSlider();
        wxUIActionSimulator().MouseMove(brightness->ClientToScreen(wxPoint(brightness->GetClientSize().x / 2, 4)));
        ASSERT_TRUE(Pump([&] { return brightness->GetScreenRect().Contains(wxGetMousePosition()); }));
        EXPECT_EQ(page->GetShownChannel(), kMixerHoverGreen);
        Close();
    }
}

namespace {

// A picture of one colour of hue `hue`, half saturated.
CDIBPtr PictureOfHue(double hue) {
    uint8_t r = 0, g = 0, b = 0;
    HSLToRGB(float(hue), 0.5f, 0.5f, &r, &g, &b);
    return testimg::Flat24(8, 4, b, g, r);
}

HueTable Flat(int32_t value) {
    HueTable table;
    table.fill(value);
    return table;
}

}  // namespace

// The page observes the drag tool while active; a drag started on a pixel of hue 0.95 and moved
// 20 pixels up raises band 7 (weight 0.511) and band 0 (0.515) of the saturation tab to 10 each,
// renders once, and the render is the engine with the tables of those bands over the flat curve.
TEST_F(ColourPagesWindowTest, AdvancedHslDragRaisesTheBandsUnderThePointer) {
    host.source = PictureOfHue(0.95);
    Open("CAdvancedHSLDlg", 0, wxSize(320, 600));
    CAdvancedHSLDlg* page = Advanced();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(host.drag, nullptr);
    EXPECT_EQ(host.made, CDragTool::kId);
    EXPECT_EQ(host.hint.nameId, 26133);
    EXPECT_EQ(host.hint.iconId, 27383);
    EXPECT_EQ(page->HasEffect(0), 0);
    EXPECT_EQ(page->GetTables().saturation, Flat(128));

    DragToolEvent drag;
    drag.kind = kDragStarted;
    drag.start.point = drag.current.point = {100, 100};
    drag.current.nx = drag.current.ny = 0.5;
    host.drag->Notify(CDragTool::kDragEvent, &drag);
    const int renders = host.renders;
    drag.kind = kDragMoved;
    drag.current.point = {100, 80};
    host.drag->Notify(CDragTool::kDragEvent, &drag);
    EXPECT_EQ(host.renders, renders + 1);
    for (int band = 0; band < kAdvancedHslBands; ++band) {
        SCOPED_TRACE(band);
        const bool picked = band == 0 || band == 7;
        EXPECT_EQ(page->GetBandSlider(0, band)->GetBitmapSlider()->GetPos(), picked ? 10 : 0);
        EXPECT_EQ(page->GetSettingsValues().bands[0][band], picked ? 13 : 0);  // 10 x 1.28, rounded
        EXPECT_EQ(page->GetSettingsValues().bands[1][band], 0);
    }
    const HueTable expected =
        CombinedHueTable(page->GetSettingsValues().bands[0], Flat(128), page->GetCurve()->GetClientSize().x);
    EXPECT_EQ(page->GetTables().saturation, expected);
    EXPECT_EQ(page->GetTables().brightness, Flat(128));
    EXPECT_EQ(page->HasEffect(0), 1);

    AdvancedHslTables tables;
    tables.saturation = expected;
    AdvancedHslEngineTables engine;
    CVibrance filter;
    const CDIBPtr rendered = host.Render();
    EXPECT_TRUE(testimg::SameBytes(rendered, filter.Run(host.source, AdvancedHslRecord(tables, 0, {}, engine))));
    EXPECT_FALSE(SamePixels(rendered, host.source));
}

// The main slider typed to 50 (64 on the engine's scale) lifts the shown curve 64 pixels and
// renders once; the tab's table is the bands over the lifted curve's sample.
TEST_F(ColourPagesWindowTest, AdvancedHslMainSliderLiftsTheCurve) {
    Open("CAdvancedHSLDlg", 0, wxSize(320, 600));
    CAdvancedHSLDlg* page = Advanced();
    ASSERT_NE(page, nullptr);
    const auto before = page->GetCurve()->GetPoints();
    ASSERT_EQ(before.size(), 2u);
    const int renders = host.renders;
    page->GetMainSlider(0)->GetEdit()->SetValue("50");
    ASSERT_TRUE(Pump([&] { return page->GetSettingsValues().mainValues[0] == 64; }));
    EXPECT_EQ(host.renders, renders + 1);
    EXPECT_EQ(page->GetCurve()->State().GetOffset(), 64);
    const auto after = page->GetCurve()->GetPoints();
    ASSERT_EQ(after.size(), 2u);
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i][1], before[i][1] - 64);
    const std::vector<int> sampled = page->GetCurve()->Sample(kHueTableSize);
    HueTable sample{};
    std::copy(sampled.begin(), sampled.begin() + kHueTableSize, sample.begin());
    EXPECT_GT(sample[128], 128);
    EXPECT_EQ(page->GetTables().saturation,
              CombinedHueTable(page->GetSettingsValues().bands[0], sample, page->GetCurve()->GetClientSize().x));
}

// A click on a tab of the strip shows that tab's main slider and bands, and only them.
TEST_F(ColourPagesWindowTest, AdvancedHslTabsShowTheirSliders) {
    Open("CAdvancedHSLDlg", 0, wxSize(320, 600));
    CAdvancedHSLDlg* page = Advanced();
    ASSERT_NE(page, nullptr);
    for (int tab : {1, 2, 0}) {
        SCOPED_TRACE(tab);
        RECT item{};
        ASSERT_TRUE(page->GetTabStrip()->GetItemRect(tab, &item));
        ClickWindow(page->GetTabStrip(), wxPoint((item.left + item.right) / 2, (item.top + item.bottom) / 2));
        ASSERT_TRUE(Pump([&] { return page->GetCurrentTab() == tab; }));
        for (int other = 0; other < kAdvancedHslTabs; ++other) {
            EXPECT_EQ(page->GetMainSlider(other)->IsShown(), other == tab);
            for (int band = 0; band < kAdvancedHslBands; ++band)
                EXPECT_EQ(page->GetBandSlider(other, band)->IsShown(), other == tab);
        }
        EXPECT_EQ(page->GetCurve()->State().GetBackground(), tab + 1);
    }
}

// A click on the ">" button beside the vibrance slider opens the avoidance pop-up at the pointer
// with the page's four values; a move of its skin strength renders once, and the render is the
// engine with that value: at full vibrance a skin pixel is spared less. Escape closes it keeping
// the value, which the next pop-up starts from and the page's text carries; the page's end takes
// the pop-up with it.
TEST_F(ColourPagesWindowTest, AdvancedHslAvoidancePopupSetsHowMuchSkinIsSpared) {
    host.source = PictureOfHue(0.054);
    for (int scheme : {0, 2}) {
        const std::string name = std::string("colour-advanced-hsl-avoidance-") + (scheme ? "dark" : "light");
        SCOPED_TRACE(name);
        Open("CAdvancedHSLDlg", scheme, wxSize(320, 600));
        CAdvancedHSLDlg* page = Advanced();
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->GetAvoidanceButton(), nullptr);
        EXPECT_TRUE(page->GetAvoidanceButton()->IsShownOnScreen());
        EXPECT_FALSE(page->GetAvoidanceButton()->GetRect().Intersects(page->GetVibranceSlider()->GetRect()));
        page->GetVibranceSlider()->GetEdit()->SetValue("100");
        ASSERT_TRUE(Pump([&] { return page->GetSettingsValues().vibrance == 128; }));
        CVibrance filter;
        AdvancedHslEngineTables engine;
        const CDIBPtr spared = host.Render();
        EXPECT_TRUE(testimg::SameBytes(spared, filter.Run(host.source, AdvancedHslRecord(page->GetTables(), 128, {}, engine))));

        ClickWindow(page->GetAvoidanceButton());
        ASSERT_TRUE(Pump([&] { return page->GetAvoidancePopup() && page->GetAvoidancePopup()->IsShownOnScreen(); }));
        CDlgPopupSliders* popup = page->GetAvoidancePopup();
        const wxPoint pointer = wxGetMousePosition(), corner = popup->GetScreenPosition();
        EXPECT_LE(std::abs(corner.x - pointer.x) + std::abs(corner.y - pointer.y), 4) << "at the pointer";
        ASSERT_EQ(popup->GetSliderCount(), 4);
        const std::pair<const wchar_t*, int> shown[] = {{L"Skin avoidance strength", 85},
                                                        {L"Lip avoidance strength", 85},
                                                        {L"Skin avoidance range", 50},
                                                        {L"Lip avoidance range", 50}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(popup->GetSlider(i)->GetLabel(), shown[i].first);
            EXPECT_EQ(popup->GetSlider(i)->GetValue(), shown[i].second);
        }
        wxImage popupShot;
        Pump([&] {
            popup->Refresh();
            popup->wxWindow::Update();
            popupShot = CaptureScreenArea(popup->GetScreenRect());
            return popupShot.IsOk() && Painted(popupShot);
        });
        KeepShot(popupShot, name);
        EXPECT_TRUE(MatchesReference(popupShot, name));

        const int renders = host.renders;
        popup->GetSlider(0)->GetEdit()->SetValue("0");
        ASSERT_TRUE(Pump([&] { return page->GetSettingsValues().avoidance.skinStrength == 0; }));
        EXPECT_EQ(host.renders, renders + 1);
        EXPECT_EQ(page->GetSettingsValues().avoidance, (VibranceAvoidance{0, 85, 50, 50}));
        const CDIBPtr unspared = host.Render();
        EXPECT_TRUE(testimg::SameBytes(
            unspared, filter.Run(host.source, AdvancedHslRecord(page->GetTables(), 128, {0, 85, 50, 50}, engine))));
        EXPECT_FALSE(SamePixels(unspared, spared)) << "the skin hue is no longer spared";

        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        popup->GetEventHandler()->ProcessEvent(escape);
        EXPECT_FALSE(popup->IsShown());
        EXPECT_EQ(page->GetSettingsValues().avoidance.skinStrength, 0);
        std::wstring text;
        page->GetSettings(text);
        EXPECT_NE(text.find(L"\"VibranceSkinAvoidanceStrength\">0<"), std::wstring::npos) << text;

        ClickWindow(page->GetAvoidanceButton());
        ASSERT_TRUE(Pump([&] { return page->GetAvoidancePopup() && page->GetAvoidancePopup()->IsShownOnScreen(); }));
        const wxWeakRef<CDlgPopupSliders> second = page->GetAvoidancePopup();
        EXPECT_EQ(second->GetSlider(0)->GetValue(), 0) << "the next pop-up starts from the page's values";
        Close();
        EXPECT_TRUE(Pump([&] { return second.get() == nullptr; })) << "gone with the page";
    }
}

// A text's stored 128 shows as 100 and -64 as -50; its vibrance is not read; reset gives every
// table 128 and the engine's tables 0.
TEST_F(ColourPagesWindowTest, AdvancedHslTextsAndReset) {
    Open("CAdvancedHSLDlg", 0, wxSize(320, 600));
    CAdvancedHSLDlg* page = Advanced();
    ASSERT_NE(page, nullptr);
    AdvancedHslSettings stored = page->GetSettingsValues();
    stored.bands[0][3] = 128;
    stored.bands[2][5] = -64;
    stored.mainValues[1] = 32;
    stored.vibrance = 77;
    CPresetItem item = Item(WriteAdvancedHslSettings(stored));
    const int renders = host.renders;
    page->LoadSettings(&item, 0);
    EXPECT_EQ(host.renders, renders + 1);
    EXPECT_EQ(page->GetBandSlider(0, 3)->GetBitmapSlider()->GetPos(), 100);
    EXPECT_EQ(page->GetBandSlider(2, 5)->GetBitmapSlider()->GetPos(), -50);
    EXPECT_EQ(page->GetMainSlider(1)->GetEdit()->GetValue(), "25");
    EXPECT_EQ(page->GetVibranceSlider()->GetEdit()->GetValue(), "0");
    EXPECT_EQ(page->GetSettingsValues().vibrance, 0);
    EXPECT_NE(page->GetTables().saturation, Flat(128));
    EXPECT_EQ(page->HasEffect(0), 1);

    page->Reset();
    EXPECT_EQ(page->HasEffect(0), 0);
    for (const HueTable* table : {&page->GetTables().saturation, &page->GetTables().brightness, &page->GetTables().hue})
        EXPECT_EQ(*table, Flat(128));
    AdvancedHslEngineTables engine;
    AdvancedHslRecord(page->GetTables(), 0, {}, engine);
    EXPECT_EQ(engine.saturationByHue, Flat(0));
    EXPECT_EQ(engine.hueShiftByHue, Flat(0));
    EXPECT_EQ(engine.lightnessByHue, Flat(0));
    EXPECT_EQ(page->GetBandSlider(0, 3)->GetBitmapSlider()->GetPos(), 0);
}

namespace {

struct PresetNames : IDefaultConfigListSet {
    std::vector<std::pair<std::wstring, std::wstring>> entries;  // name, text
    void AddDefaultConfig(const DefaultConfig& config) override {
        entries.emplace_back(config.name, std::wstring(config.data, config.size / sizeof(wchar_t) - 1));
    }
};

}  // namespace

// Each page's built-in presets by their names in the bundle, each applied giving its own text
// back; the advanced page has none. The HSL page describes itself, the others by their title.
TEST_F(ColourPagesWindowTest, TheNewPagesPresetsAndDescriptions) {
    const struct {
        const char* pageClass;
        std::vector<std::wstring> names;
        std::wstring description;
    } pages[] = {{"CColorHSLDlg", {L"More Saturation", L"Less Saturation", L"Shift Hues"},
                  L"Vibrance, hue, saturation and lightness of all colours, then the colour balance"},
                 {"CColorRGBDlg", {L"More Green"}, L"RGB"},
                 {"CChannelMixerDlg", {L"Luminance"}, L"Channel Mixer"},
                 {"CAdvancedHSLDlg", {}, L"Advanced HSL"}};
    for (const auto& row : pages) {
        SCOPED_TRACE(row.pageClass);
        Open(row.pageClass, 0, wxSize(320, 600));
        auto* page = dynamic_cast<CFilterPageBase*>(group->FindMember(row.pageClass));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetDescription(), row.description);
        PresetNames list;
        EXPECT_EQ(page->AddDefaultPresets(&list), row.names.empty() ? 0 : 1);
        ASSERT_EQ(list.entries.size(), row.names.size());
        for (size_t i = 0; i < row.names.size(); ++i) {
            EXPECT_EQ(list.entries[i].first, row.names[i]);
            CPresetItem item = Item(list.entries[i].second);
            page->LoadSettings(&item, 0);
            std::wstring text;
            page->GetSettings(text);
            EXPECT_EQ(text, list.entries[i].second);
        }
        Close();
    }
}

TEST_F(ColourPagesWindowTest, TheStripPagesPictures) {
    for (int scheme : {0, 2})
        for (const char* pageClass : {"CColorHSLDlg", "CColorRGBDlg", "CChannelMixerDlg", "CAdvancedHSLDlg"}) {
            const std::string_view kind = pageClass;
            const bool hsl = kind == "CColorHSLDlg", mixer = kind == "CChannelMixerDlg";
            if (kind == "CAdvancedHSLDlg") {
                AdvancedPicture(scheme);
                continue;
            }
            const std::string name = std::string(hsl ? "colour-hsl-page-" : mixer ? "colour-mixer-page-" : "colour-rgb-page-") +
                                     (scheme ? "dark" : "light");
            SCOPED_TRACE(name);
            Open(pageClass, scheme, wxSize(320, hsl ? 640 : mixer ? 600 : 400));
            CPresetItem item = Item(hsl     ? WriteIntSettings(L"Hue", {{L"Hue", 40}, {L"Saturation", -30}, {L"Red", 20}})
                                    : mixer ? WriteIntSettings(L"ChannelMixer", {{L"Red", 60}, {L"Green", 30}, {L"Blue", 10}, {L"Brightness", 10}})
                                            : WriteIntSettings(L"ColorRGB", {{L"Red", 60}, {L"Blue", -40}}));
            CHueStripPage* page = hsl ? static_cast<CHueStripPage*>(Hsl()) : mixer ? static_cast<CHueStripPage*>(Mixer()) : Rgb();
            ASSERT_NE(page, nullptr);
            page->LoadSettings(&item, 0);
            if (mixer) {
                // The red channel alone in the frame, as resting on the Red slider shows it.
                ASSERT_FALSE(host.Render().IsNull());
                wxWindow* slider = Mixer()->GetSlider(CChannelMixerDlg::kRed)->GetBitmapSlider();
                wxUIActionSimulator mouse;
                mouse.MouseMove(slider->ClientToScreen(wxPoint(slider->GetClientSize().x / 2, slider->GetClientSize().y / 2)));
                ASSERT_TRUE(Pump([&] { return Mixer()->GetShownChannel() == kMixerHoverRed; }));
                mouse.MouseMove(frame->ClientToScreen(wxPoint(310, 590)));  // the pointer off the slider's face
                Pump([] { return false; }, 20);
            }
            const wxImage shot = Shot(page);
            KeepShot(shot, name);
            std::vector<wxRect> faint;
            if (scheme)
                for (int id : hsl     ? std::vector<int>{27410, 26352, 26354, 26356, 26308, 26309, 26310}
                              : mixer ? std::vector<int>{26308, 26309, 26310, 26311}
                                      : std::vector<int>{26308, 26309, 26310})
                    faint.push_back(wxRect(page->GetSlider(id)->GetPosition(), wxSize(180, 24)));
            EXPECT_TRUE(MatchesReference(shot, name, faint));
            Close();
        }
}

namespace {

// The value whose presence makes the colour group show its temperature page.
void SwitchTemperaturePageOn() {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kColorTemperatureSwitchKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    const DWORD on = 1;
    ASSERT_EQ(RegSetValueExW(key, kColorTemperatureSwitchValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on),
                             sizeof on),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// A list's choice as the user makes it: the selection, then the list's event.
void Choose(CFlatComboBox* list, int index) {
    list->SetSelection(index);
    wxCommandEvent choice(wxEVT_COMBOBOX, list->GetId());
    choice.SetEventObject(list);
    choice.SetInt(index);
    list->GetEventHandler()->ProcessEvent(choice);
}

CColorTemperatureDlg* Temperature(CColorDlg& group) {
    return dynamic_cast<CColorTemperatureDlg*>(group.FindMember("CColorTemperatureDlg"));
}

}  // namespace

// With its switch on, the group shows the temperature page: it installs the colour-select tool;
// its estimate stays disabled until the first render has measured the picture's light, then
// gives a warm picture a low temperature; a light source sets both sliders and renders once; a
// strength typed into its slider renders without computing a colour; a click in the picture
// finds its temperature; reset gives 3,000 K's colour; the render is the two cast runs.
TEST_F(ColourPagesWindowTest, TemperaturePageEstimatesChoosesAndPicks) {
    SwitchTemperaturePageOn();
    Open("CColorTemperatureDlg", 0, wxSize(320, 420));
    CColorTemperatureDlg* page = Temperature(*group);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(host.pick, nullptr);
    EXPECT_EQ(host.made, CColorSelectTool::kId);
    EXPECT_EQ(host.pick->GetState(), 3);
    EXPECT_EQ(page->GetState().temperatureColour, TemperatureColours().OfTemperature(3000, kTemperatureOptionsDefault));
    for (int id : {CColorTemperatureDlg::kWorkingSpace, CColorTemperatureDlg::kReferenceWhite,
                   CColorTemperatureDlg::kCompanding, CColorTemperatureDlg::kLightSource})
        ASSERT_NE(page->GetCombo(id), nullptr) << id;
    EXPECT_EQ(page->GetCombo(CColorTemperatureDlg::kWorkingSpace)->GetSelection(), 4);
    EXPECT_EQ(page->GetCombo(CColorTemperatureDlg::kReferenceWhite)->GetSelection(), 2);
    EXPECT_EQ(page->GetCombo(CColorTemperatureDlg::kCompanding)->GetSelection(), 2);
    EXPECT_EQ(page->GetCombo(CColorTemperatureDlg::kLightSource)->GetCount(), kLightSources.size());

    // Nothing measured yet: the estimate cannot be pressed, and asked directly it does nothing.
    EXPECT_FALSE(page->GetEstimateButton()->IsEnabled());
    int renders = host.renders;
    const ColourTemperatureState unmeasured = page->GetState();
    page->Estimate();
    EXPECT_EQ(page->GetState(), unmeasured);
    EXPECT_EQ(host.renders, renders);
    host.Render();
    ASSERT_TRUE(Pump([&] { return page->GetEstimateButton()->IsEnabled(); }));
    wxCommandEvent press(wxEVT_BUTTON, CColorTemperatureDlg::kEstimate);
    press.SetEventObject(page->GetEstimateButton());
    page->GetEstimateButton()->GetEventHandler()->ProcessEvent(press);
    EXPECT_EQ(host.renders, renders + 1);
    EXPECT_LT(page->GetState().temperature, 5000) << "the picture is warm";
    EXPECT_EQ(page->GetTemperatureSlider()->GetValue(), page->GetState().temperature);
    EXPECT_EQ(page->GetTintSlider()->GetValue(), page->GetState().tint);

    renders = host.renders;
    Choose(page->GetCombo(CColorTemperatureDlg::kLightSource), 4);  // Tungsten
    EXPECT_EQ(host.renders, renders + 1);
    EXPECT_EQ(page->GetTemperatureSlider()->GetValue(), 2850);
    EXPECT_EQ(page->GetTintSlider()->GetValue(), 0);
    EXPECT_EQ(page->GetCombo(CColorTemperatureDlg::kLightSource)->GetSelection(), 4);
    EXPECT_EQ(page->GetState().temperatureColour, TemperatureColours().OfTemperature(2850, kTemperatureOptionsDefault));
    EXPECT_TRUE(SamePixels(host.Render(), RenderColourTemperature(host.source, page->GetState())));

    // The strength, typed as the user does: one render, no colour computed.
    const int computed = page->GetColours().Computations();
    const ColourTemperatureState before = page->GetState();
    renders = host.renders;
    page->GetStrengthSlider()->GetEdit()->SetValue("40");
    ASSERT_TRUE(Pump([&] { return page->GetState().strength == 40; }));
    EXPECT_EQ(host.renders, renders + 1);
    EXPECT_EQ(page->GetColours().Computations(), computed);
    EXPECT_EQ(page->GetState().temperatureColour, before.temperatureColour);
    EXPECT_EQ(page->GetState().tintColour, before.tintColour);

    // A list option recomputes the temperature colour in that colour system.
    renders = host.renders;
    Choose(page->GetCombo(CColorTemperatureDlg::kWorkingSpace), 0);
    EXPECT_EQ(host.renders, renders + 1);
    EXPECT_EQ(page->GetState().options, (TemperatureOptions{0, 2, 2}));
    EXPECT_EQ(page->GetState().temperatureColour, TemperatureColours().OfTemperature(2850, {0, 2, 2}));

    // Hovering changes nothing; a click finds the temperature that neutralises the colour.
    uint8_t hover[3] = {10, 200, 30};
    renders = host.renders;
    host.pick->Notify(CColorSelectTool::kHoverEvent, hover);
    EXPECT_EQ(host.renders, renders);
    const PickedColour warm = TemperatureColours().OfTemperature(3600, {0, 2, 2});
    uint8_t bgr[3] = {warm[0], warm[1], warm[2]};
    host.pick->Notify(CColorSelectTool::kPickedEvent, bgr);
    EXPECT_EQ(host.renders, renders + 1);
    EXPECT_NEAR(page->GetTemperatureSlider()->GetValue(), 3600, 60);
    EXPECT_EQ(page->GetCombo(CColorTemperatureDlg::kLightSource)->GetSelection(), 0);

    renders = host.renders;
    page->ResetControls();
    EXPECT_EQ(host.renders, renders + 1);
    EXPECT_EQ(page->GetStrengthSlider()->GetValue(), 100);
    EXPECT_EQ(page->GetTemperatureSlider()->GetValue(), 3000);
    EXPECT_EQ(page->GetTintSlider()->GetValue(), 0);
    EXPECT_EQ(page->GetCombo(CColorTemperatureDlg::kWorkingSpace)->GetSelection(), 4);
    EXPECT_EQ(page->GetState().temperatureColour, TemperatureColours().OfTemperature(3000, kTemperatureOptionsDefault));
    EXPECT_NE(page->GetState().temperatureColour, kWhitePick);

    // A saved text comes back on a fresh group's page.
    std::wstring text;
    page->GetSettings(text);
    Close();
    Open("CColorTemperatureDlg", 0, wxSize(320, 420));
    CPresetItem item = Item(text);
    Temperature(*group)->LoadSettings(&item, 0);
    EXPECT_EQ(Temperature(*group)->GetState().temperature, 3000);
    EXPECT_EQ(Temperature(*group)->GetTemperatureSlider()->GetValue(), 3000);

    // Leaving the page ends the tool.
    Temperature(*group)->OnDeactivate();
    EXPECT_EQ(host.pick, nullptr);
}

// Without the switch the group has no temperature page.
TEST_F(ColourPagesWindowTest, TemperaturePageNeedsItsSwitch) {
    Open("CColorCastDlg");
    EXPECT_EQ(Temperature(*group), nullptr);
}

// The temperature page after a light source and a render, in both schemes, against its references; the
// swatch's text names the colour shown above its diagonal.
TEST_F(ColourPagesWindowTest, TheTemperaturePagesPictures) {
    SwitchTemperaturePageOn();
    for (int scheme : {0, 2}) {
        const std::string name = std::string("colour-temperature-page-") + (scheme ? "dark" : "light");
        SCOPED_TRACE(name);
        Open("CColorTemperatureDlg", scheme, wxSize(320, 420));
        CColorTemperatureDlg* page = Temperature(*group);
        ASSERT_NE(page, nullptr);
        Choose(page->GetCombo(CColorTemperatureDlg::kLightSource), 5);
        // Rendered once, as the host does on opening: the estimate is ready.
        host.Render();
        ASSERT_TRUE(Pump([&] { return page->GetEstimateButton()->IsEnabled(); }));
        const PickedColour shown = TemperatureSwatchColour(page->GetState());
        EXPECT_EQ(page->GetSwatchText()->GetLabel(),
                  wxString::Format("Colour %d,%d,%d", shown[2], shown[1], shown[0]));
        const wxImage shot = Shot(page);
        KeepShot(shot, name);
        std::vector<wxRect> faint;
        if (scheme)
            for (wxWindow* slider : std::initializer_list<wxWindow*>{page->GetStrengthSlider(), page->GetTemperatureSlider(),
                                                                      page->GetTintSlider()})
                faint.push_back(wxRect(slider->GetPosition(), wxSize(180, 24)));
        EXPECT_TRUE(MatchesReference(shot, name, faint));
        Close();
    }
}

// The cast page's preset box shows its preset, "Green Cast", and the temperature page its preset
// box and light-source list, readably in the light and the dark scheme, on the toolkit's light
// and dark variant: the pages' text colour is made for their face, the boxes' fields are the
// toolkit's.
TEST_F(ColourPagesWindowTest, TheFlatComboBoxesReadInBothSchemes) {
    SwitchTemperaturePageOn();
    for (int scheme : {0, 2})
        for (bool dark : {false, true})
            for (const char* pageClass : {"CColorCastDlg", "CColorTemperatureDlg"}) {
                const std::string name = std::string(pageClass) + (scheme ? "-combos-dark" : "-combos-light") +
                                         (dark ? "-on-dark-toolkit" : "-on-light-toolkit");
                SCOPED_TRACE(name);
                ASSERT_TRUE(SetThemeVariant(dark ? ThemeVariant::kDark : ThemeVariant::kLight));
                Open(pageClass, scheme, wxSize(320, 420));
                // What the edit manager asks of a group it opens: the page's presets, and its
                // defaults when it has none stored.
                group->IsPending();
                group->NothingToApply();
                auto* page = dynamic_cast<CTabFilterPage*>(group->GetCurrentPage());
                ASSERT_NE(page, nullptr);
                ASSERT_NE(page->GetPresetStrip(), nullptr);
                std::vector<CFlatComboBox*> combos{page->GetPresetStrip()->Combo()};
                if (auto* temperature = dynamic_cast<CColorTemperatureDlg*>(page))
                    combos.push_back(temperature->GetCombo(CColorTemperatureDlg::kLightSource));
                else
                    EXPECT_EQ(combos[0]->GetValue(), "Green Cast");
                for (CFlatComboBox* combo : combos) {
                    ASSERT_NE(combo, nullptr);
                    SCOPED_TRACE(combo->GetValue().utf8_string());
                    ASSERT_FALSE(combo->GetValue().empty());
                    const wxRect text(combo->GetScreenPosition() + combo->GetTextRect().GetPosition(), combo->GetTextRect().GetSize());
                    wxImage shot;
                    // Painted in the variant once the field has its darkness and something on it.
                    Pump([&] {
                        combo->Refresh();
                        combo->Update();
                        shot = CaptureScreenArea(text);
                        if (!shot.IsOk() || !ShowsMoreThanOneColour(shot)) return false;
                        const wxColour field = looks::Background(shot, wxRect(shot.GetSize()));
                        return (looks::Luminance(field.Red(), field.Green(), field.Blue()) < 0.5) == dark;
                    });
                    ASSERT_TRUE(shot.IsOk());
                    EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(shot.GetSize())));
                }
                KeepShot(PageShot(dynamic_cast<wxWindow*>(page), frame), name);
                Close();
            }
    SetThemeVariant(ThemeVariant::kLight);
}

}  // namespace
}  // namespace ColourPagesWindowTest_cpp
