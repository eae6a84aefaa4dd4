// The described slider page on the screen with a fake host: made through the page factory by
// title, the sunspot page with its point tool (its filter faked here) and the perspective page,
// a slider moved asks for one render, a picked point sets sliders 1 and 2, group buttons clicked,
// settings carried to a fresh page, and the picture of a page with every control kind in the
// light and the dark scheme.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/FancySlider.h"
#include "Edit/FilterPageFactory.h"
#include "Edit/SliderPageCatalogue.h"
#include "EditUI/FilterControls.h"
#include "EditUI/SliderTabFilterPage.h"
#include "EditUI/TabFilterSheet.h"
#include "Develop/RegisterAllFilters.h"
#include "EditEngines/RegisterEditEngines.h"
#include "EditWindowTesting.h"
#include "FakeFilterHost.h"
#include "ImageLib/EffectParams.h"
#include "ImageLib/FilterRegistry.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/ImageFilter.h"
#include "ImageLib/PixelFormat.h"
#include "ImageLibTesting/TestImages.h"
#include "ProgramTesting/ScreenArea.h"
#include "ReferenceImage.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace SliderTabFilterPageTest_cpp {
namespace {
namespace {

// The sunspot filter until the effect library registers it: a copy of the source that keeps
// the record it was given.
CSunspotParams g_sunspot;
struct FakeSunspot : CImageFilter {
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override {
        g_sunspot = dynamic_cast<const CSunspotParams&>(params);
        CDIBPtr copy = testimg::Blank(source->GetWidth(), source->GetHeight(), 24);
        std::memcpy(copy->GetBits(), source->GetBits(), source->GetImageSize());
        return copy;
    }
};

int Refreshes(const FakeFilterHost& host, int argument) {
    return int(std::count(host.log.begin(), host.log.end(), "Refresh(" + std::to_string(argument) + ")"));
}

struct SliderTabFilterPageTest : ::testing::Test {
    void SetUp() override {
        ResetUiColorSchemeForTesting();
        SetUiColorScheme(0);
        RegisterSliderFilterPages();
        frame = new wxFrame(nullptr, wxID_ANY, "slider page", wxPoint(0, 0), wxSize(300, 560));
        wxTheApp->SetTopWindow(frame);
        frame->Show();
        ASSERT_TRUE(Pump([&] { return frame->IsShownOnScreen(); }));
    }
    void TearDown() override {
        page.reset();
        frame->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        wxTheApp->ProcessIdle();
        ResetUiColorSchemeForTesting();
    }
    // The page of that title as a group dialog gets it, shown in the frame.
    CSliderTabFilterPage* Open(UINT title, FakeFilterHost& on) {
        FilterPageArgs args;
        args.sliderTitleId = title;
        std::unique_ptr<CFilterPageBase> made = CreateFilterPage("CSliderTabFilterPage", args);
        page.reset(dynamic_cast<CSliderTabFilterPage*>(made.release()));
        if (!page)
            return nullptr;
        Show(on);
        return page.get();
    }
    void Show(FakeFilterHost& on) {
        FilterTabInfo info;
        page->GetTabInfo(&info, &on);
        page->CreatePage(frame);
        page->SetSize(frame->GetClientSize());
        Pump([&] { return page->IsShownOnScreen(); });
    }

    // The page as the screen shows it, once two captures in a row agree.
    bool SettledPageShot(wxImage& shot) {
        shot = wxImage();
        return Pump([&] {
            page->Refresh();
            page->wxPanel::Update();
            wxTheApp->Yield(true);
            const wxImage next = CaptureScreenArea(page->GetScreenRect());
            const bool same = shot.IsOk() && next.IsOk() && next.GetSize() == shot.GetSize() &&
                              std::equal(next.GetData(), next.GetData() + next.GetWidth() * next.GetHeight() * 3,
                                         shot.GetData());
            shot = next;
            return same;
        });
    }

    EditBundle bundle;
    wxFrame* frame = nullptr;
    std::unique_ptr<CSliderTabFilterPage> page;
    FakeFilterHost host;
};

TEST_F(SliderTabFilterPageTest, TheFactoryMakesCataloguePagesOnly) {
    FilterPageArgs args;
    args.sliderTitleId = 12345;
    EXPECT_EQ(CreateFilterPage("CSliderTabFilterPage", args), nullptr);
    args.sliderTitleId = 26781;
    auto blinds = CreateFilterPage("CSliderTabFilterPage", args);
    ASSERT_NE(blinds, nullptr);
    EXPECT_EQ(blinds->GetTitle(0), L"Blinds");
    EXPECT_EQ(blinds->GetHelpId(), 12904);
    FilterTabInfo info;
    EXPECT_EQ(blinds->GetTabInfo(&info, &host), 1);
    EXPECT_EQ(info.flags, 7u);
    EXPECT_EQ(info.runFlags, 261u);
    EXPECT_EQ(std::wstring(info.name), L"Blinds");
    EXPECT_EQ(blinds->HasPresets(), 1);
}

TEST_F(SliderTabFilterPageTest, SunspotFollowsItsSlidersAndThePickedPoint) {
    RegisterFilterFactory(0, "CSunspot", [] { return std::unique_ptr<CImageFilter>(new FakeSunspot); });
    ASSERT_NE(Open(26734, host), nullptr);
    EXPECT_EQ(page->GetLayout().sliders.at(0).top, 60);  // below the preset controls
    page->OnActivate();
    ASSERT_NE(host.tool, nullptr);
    EXPECT_TRUE(page->GetTool() == host.tool);

    // Each change of a slider (a turn of the wheel over it) asks for one render.
    host.Clear();
    auto turnWheel = [&](CFancySlider* slider) {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.m_wheelRotation = 120;
        wheel.m_wheelDelta = 120;
        wheel.SetEventObject(slider->GetBitmapSlider());
        slider->GetBitmapSlider()->GetEventHandler()->ProcessEvent(wheel);
    };
    turnWheel(page->GetSlider(2));
    ASSERT_TRUE(Pump([&] { return Refreshes(host, 0) == 1; }));
    turnWheel(page->GetSlider(2));
    ASSERT_TRUE(Pump([&] { return Refreshes(host, 0) == 2; }));
    wxTheApp->Yield(true);
    EXPECT_EQ(Refreshes(host, 0), 2);
    EXPECT_EQ(page->GetSlider(2)->GetValue(), 47);

    // A click on the picture: x and y in thousandths on sliders 1 and 2, one render.
    host.Clear();
    double xy[2] = {0.2509, 0.7};
    host.tool->Notify(CSliderTabFilterPage::kPointPicked, xy);
    EXPECT_EQ(page->GetSlider(0)->GetValue(), 250);
    EXPECT_EQ(page->GetSlider(1)->GetValue(), 700);
    wxTheApp->Yield(true);
    EXPECT_EQ(Refreshes(host, 0), 1);

    CDIBPtr source = testimg::Noise(40, 30, 24), result;
    ASSERT_EQ(page->RenderFilteredImage(source, &result, RECT{0, 0, 40, 30}, 1, 1, nullptr, nullptr, 0), 1);
    EXPECT_TRUE(testimg::SameBytes(result, source));
    EXPECT_EQ(g_sunspot.value1, 250);
    EXPECT_EQ(g_sunspot.value2, 700);
    EXPECT_EQ(g_sunspot.value3, 47);
    RegisterFilterFactory(0, "CSunspot", nullptr);
}

TEST_F(SliderTabFilterPageTest, PagesWithoutTheirFilterOrToolRenderNothing) {
    // Mirror's filter comes with the effect library's later filters: nothing until then.
    ASSERT_NE(Open(26726, host), nullptr);
    CDIBPtr source = testimg::Noise(20, 10, 24), result;
    if (!CreateFilterByName("CMirror")) {
        EXPECT_EQ(page->RenderFilteredImage(source, &result, RECT{0, 0, 20, 10}, 1, 1, nullptr, nullptr, 0), 0);
    }

    // The perspective page renders only over the perspective tool; its frame's change renders
    // with 1, its colour box with 0.
    ASSERT_NE(Open(26892, host), nullptr);
    page->OnActivate();
    ASSERT_NE(host.tool, nullptr);  // the fake host's tool is no perspective tool
    EXPECT_EQ(page->RenderFilteredImage(source, &result, RECT{0, 0, 20, 10}, 1, 1, nullptr, nullptr, 0), 0);
    EXPECT_TRUE(result.IsNull());
    host.Clear();
    host.tool->Notify(CSliderTabFilterPage::kPerspectiveChanged, nullptr);
    EXPECT_EQ(host.log, std::vector<std::string>{"Refresh(1)"});
    host.Clear();
    wxCheckBox* box = page->GetColourCheck();
    ASSERT_NE(box, nullptr);
    box->SetValue(true);
    wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
    click.SetEventObject(box);
    click.SetInt(1);
    box->ProcessWindowEvent(click);
    EXPECT_EQ(Refreshes(host, 0), 1);
    EXPECT_EQ(page->GetValues().colourCheck, 1);
}

// The "DistortCorrect" group's sheet as the group dialog makes it: its pages from the factory.
class DistortCorrectSheet : public CTabFilterSheet {
public:
    explicit DistortCorrectSheet(FakeFilterHost* host) : CTabFilterSheet(L"Slider page test") {
        m_host = host;
        for (UINT title : {26892u, 26870u}) {
            FilterPageArgs args;
            args.sliderTitleId = title;
            pages.emplace_back(dynamic_cast<CSliderTabFilterPage*>(CreateFilterPage("CSliderTabFilterPage", args).release()));
            AddPage(pages.back().get());
        }
    }
    ~DistortCorrectSheet() override {
        for (auto& page : pages) page.reset();  // the pages' windows before the sheet's
    }
    std::vector<std::unique_ptr<CSliderTabFilterPage>> pages;
};

TEST_F(SliderTabFilterPageTest, ThePerspectivePageInItsSheet) {
    char folder[] = "/tmp/lumvue-sliderpage-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    setenv("LUMVUE_REGISTRY_DIR", folder, 1);
    registry::CloseHives();
    {
        DistortCorrectSheet sheet(&host);
        wxWindow* window = nullptr;
        ASSERT_EQ(sheet.CreateSheet(frame, &window), 1);
        ASSERT_TRUE(Pump([&] { return sheet.IsShownOnScreen(); }));
        host.Clear();
        sheet.SelectPage(0);
        CSliderTabFilterPage* perspective = sheet.pages[0].get();
        ASSERT_TRUE(Pump([&] { return perspective->IsShownOnScreen(); }));
        // Its tool is the host's (a plain subject here, no perspective tool): nothing renders.
        ASSERT_NE(host.tool, nullptr);
        EXPECT_TRUE(perspective->GetTool() == host.tool);
        CDIBPtr source = testimg::Noise(20, 10, 24), result;
        EXPECT_EQ(perspective->RenderFilteredImage(source, &result, RECT{0, 0, 20, 10}, 1, 1, nullptr, nullptr, 0), 0);
        // The grid's check box asks for one render.
        host.Clear();
        auto* grid = dynamic_cast<wxCheckBox*>(perspective->GetGroupButton(0, 0));
        ASSERT_NE(grid, nullptr);
        wxUIActionSimulator mouse;
        mouse.MouseMove(grid->GetScreenRect().GetLeftTop() + wxPoint(6, grid->GetSize().y / 2));
        mouse.MouseClick();
        ASSERT_TRUE(Pump([&] { return grid->GetValue(); }));
        EXPECT_EQ(Refreshes(host, 0), 1);
        EXPECT_EQ(FilterGridButton(38, perspective->Description(), perspective->GetValues()), 1);
    }
    registry::CloseHives();
    std::filesystem::remove_all(folder);
    unsetenv("LUMVUE_REGISTRY_DIR");
}

TEST_F(SliderTabFilterPageTest, EveryCataloguePageCarriesItsControlsToAFreshPage) {
    for (const CatalogueGroup& group : SliderPageCatalogue())
        for (const CataloguePage& listed : group.pages) {
            if (!listed.sliderPage)
                continue;
            SCOPED_TRACE(listed.titleId);
            ASSERT_NE(Open(listed.titleId, host), nullptr);
            const SliderPageDescription& d = page->Description();
            SliderPageValues v = page->GetValues();
            ASSERT_EQ(v, DefaultValues(d));
            for (size_t i = 0; i < d.sliders.size(); ++i)
                v.sliders[i] = d.sliders[i].maximum;
            if (d.hasAngle)
                v.angle = 123;
            for (size_t g = 0; g < d.groups.size(); ++g)
                SetGroupButton(d, v, int(g), d.groups[g].present[1] ? 1 : 0, 1);
            if (d.hasColorPicker) {
                v.colour = RGB(1, 2, 3);
                if (d.colorPicker.hasCheckBox)
                    v.colourCheck = !v.colourCheck;
            }
            if (d.randomSeed)
                v.seed = 42;
            page->SetValues(v);
            ASSERT_EQ(page->GetValues(), v);
            std::wstring text;
            page->GetSettings(text);
            CPresetItem item;
            item.data.assign(text.begin(), text.end());
            ASSERT_NE(Open(listed.titleId, host), nullptr);
            page->LoadSettings(&item, 0);
            EXPECT_EQ(page->GetValues(), v);
        }
}

// A page with every control kind.
void DescribeEveryKind(SliderPageDescription& d) {
    d.effect = 23, d.titleId = 26792, d.tabFlags = 5, d.tabKind = 5;
    d.AddSlider(L"Wave length", 1, 20, 10);
    d.AddSlider(L"Amplitude", 0, 100, 20);
    d.SetAngle(L"Direction", 30);
    d.SetColorPicker({L"Fill colour", L"Keep the picture at the edges", 1, 0, RGB(40, 120, 200)});
    d.AddButtonGroup(L"Radio", L"One", L"Two", 1, 1, 0, L"Three", 0);
    d.AddButtonGroup(L"Check", L"First", L"Second", 0, 1, 0);
    d.EnableRandomSeed();
    d.SetPointTool(0, 1);
}

TEST_F(SliderTabFilterPageTest, GroupsAndSettingsOfAPageWithEveryControlKind) {
    page = std::make_unique<CSliderTabFilterPage>();
    DescribeEveryKind(page->Description());
    Show(host);
    // A click on the radio group's second button unchecks the first and third; check boxes keep
    // their own states.
    auto* two = dynamic_cast<wxRadioButton*>(page->GetGroupButton(0, 1));
    ASSERT_NE(two, nullptr);
    wxUIActionSimulator mouse;
    mouse.MouseMove(two->GetScreenRect().GetLeftTop() + wxPoint(6, two->GetSize().y / 2));
    mouse.MouseClick();
    ASSERT_TRUE(Pump([&] { return two->GetValue(); }));
    SliderPageValues v = page->GetValues();
    EXPECT_EQ(v.buttons[0], (std::array<int, 3>{0, 1, 0}));
    EXPECT_EQ(v.buttons[1], (std::array<int, 3>{1, 0, 0}));
    auto* second = dynamic_cast<wxCheckBox*>(page->GetGroupButton(1, 1));
    ASSERT_NE(second, nullptr);
    mouse.MouseMove(second->GetScreenRect().GetLeftTop() + wxPoint(6, second->GetSize().y / 2));
    mouse.MouseClick();
    ASSERT_TRUE(Pump([&] { return second->GetValue(); }));
    EXPECT_EQ(page->GetValues().buttons[1], (std::array<int, 3>{1, 1, 0}));

    // Everything changed, saved, and loaded on a fresh page of the same description.
    v = page->GetValues();
    v.sliders[0] = 3, v.sliders[1] = 77, v.angle = 200, v.colour = RGB(9, 8, 7), v.colourCheck = 1, v.seed = 321;
    page->SetValues(v);
    std::wstring text;
    page->GetSettings(text);
    CPresetItem item;
    item.data.assign(text.begin(), text.end());
    item.data.push_back(0);
    page = std::make_unique<CSliderTabFilterPage>();
    DescribeEveryKind(page->Description());
    Show(host);
    host.Clear();
    page->LoadSettings(&item, 0);
    EXPECT_EQ(page->GetValues(), v);
    EXPECT_EQ(Refreshes(host, 0), 1);
    // Reset brings every default back.
    page->Reset();
    EXPECT_EQ(page->GetValues(), DefaultValues(page->Description()));
    // A new seed lies in 1..999.
    for (int i = 0; i < 200; ++i) {
        page->NewRandomSeed();
        const int seed = page->GetValues().seed;
        ASSERT_GE(seed, 1);
        ASSERT_LE(seed, 999);
    }
}

// A 64 x 48 picture, dark blue left of column 32 and light yellow from it, with a red square over
// columns 24..39 and rows 16..31 (from the top), and the mask of that square; at 24 bits, or 16
// bits a channel (64-bit pixels, red, green, blue, alpha).
constexpr int kHoleLeft = 24, kHoleRight = 40, kHoleTop = 16, kHoleBottom = 32;
bool InHole(int x, int y) { return x >= kHoleLeft && x < kHoleRight && y >= kHoleTop && y < kHoleBottom; }
std::array<int, 3> TwoColoursWithAnObject(int x, int y) {  // b, g, r
    if (InHole(x, y)) return {20, 20, 230};
    return x < 32 ? std::array<int, 3>{120, 40, 30} : std::array<int, 3>{90, 220, 240};
}
CDIBPtr ObjectPicture(int bits) {
    CDIBPtr picture = testimg::Blank(64, 48, bits);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            for (int c = 0; c < 3; ++c) {
                const int v = TwoColoursWithAnObject(x, y)[size_t(c)];
                if (bits == 24)
                    testimg::P24(picture, x, y)[c] = uint8_t(v);
                else
                    testimg::P64(picture, x, y)[2 - c] = uint16_t(v * 257 + 3);  // low bytes of its own
            }
    return picture;
}
CDIBPtr ObjectMask() {
    CDIBPtr mask = GetDIBManager()->CreateGrayDIB(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            mask->GetScanLine(47 - y)[x] = InHole(x, y) ? 255 : 0;
    return mask;
}
// Channel c (blue, green, red) of pixel (x, y from the top), at 8 bits.
int Channel(const CDIBPtr& image, int x, int y, int c) {
    return image->GetBitCount() == 24 ? testimg::P24(image, x, y)[c] : testimg::P64(image, x, y)[2 - c] >> 8;
}
wxImage Picture(const CDIBPtr& image, int magnify) {
    wxImage shown(image->GetWidth() * magnify, image->GetHeight() * magnify);
    for (int y = 0; y < shown.GetHeight(); ++y)
        for (int x = 0; x < shown.GetWidth(); ++x)
            shown.SetRGB(x, y, uint8_t(Channel(image, x / magnify, y / magnify, 2)),
                         uint8_t(Channel(image, x / magnify, y / magnify, 1)),
                         uint8_t(Channel(image, x / magnify, y / magnify, 0)));
    return shown;
}

// The inpainting page with the real filter over a host that hands it a selection: without one it
// renders nothing and has no effect; with one the red object is gone, the blue and the yellow meet
// within a pixel of column 32 in the filled rows, and what lies away from the square stays as it
// was; a 48-bit picture keeps even its low bytes outside the square. The page and the pictures
// are left in both schemes for a person to look at.
TEST_F(SliderTabFilterPageTest, TheInpaintingPageFillsTheSelectionTheHostHandsIt) {
    // The filter and the band filters of its edge map, as the program registers them.
    RegisterAllFilters();
    RegisterEditEngines();
    ASSERT_NE(Open(27450, host), nullptr);
    EXPECT_EQ(page->GetTitle(0), L"Inpainting");
    EXPECT_NE(page->GetSlider(8), nullptr);
    EXPECT_EQ(page->GetSlider(9), nullptr);
    EXPECT_NE(page->FindWindow(CSliderTabFilterPage::kSelectionHint), nullptr);
    for (int bits : {24, 64}) {
        SCOPED_TRACE(bits);
        const CDIBPtr picture = ObjectPicture(bits);
        ASSERT_EQ(picture->GetPixelFormat(), bits == 24 ? PF_RGB24 : PF_RGB48);
        host.selection.Release();
        CDIBPtr filled;
        EXPECT_EQ(page->HasEffect(0), 0);
        EXPECT_EQ(page->RenderFilteredImage(picture, &filled, picture->GetRect(), 1, 1, nullptr, nullptr, 0), 0);
        host.selection = testimg::Blank(32, 24, 8);
        EXPECT_EQ(page->RenderFilteredImage(picture, &filled, picture->GetRect(), 1, 1, nullptr, nullptr, 0), 0)
            << "a selection of another size fills nothing";
        host.selection = ObjectMask();
        EXPECT_EQ(page->HasEffect(0), 1);
        ASSERT_EQ(page->RenderFilteredImage(picture, &filled, picture->GetRect(), 1, 1, nullptr, nullptr, 0), 1);
        ASSERT_FALSE(filled.IsNull());
        EXPECT_EQ(filled->GetBitCount(), bits);
        for (int y = 0; y < 48; ++y) {
            int edge = -1;
            for (int x = 0; x < 64; ++x) {
                const int b = Channel(filled, x, y, 0), g = Channel(filled, x, y, 1), r = Channel(filled, x, y, 2);
                if (InHole(x, y)) {
                    EXPECT_FALSE(r > 200 && g < 60 && b < 60) << "red left at " << x << "," << y;
                    if (edge < 0 && g > 130) edge = x;
                } else if (x < kHoleLeft - 8 || x >= kHoleRight + 8 || y < kHoleTop - 8 || y >= kHoleBottom + 8) {
                    for (int c = 0; c < 3; ++c)
                        ASSERT_EQ(Channel(filled, x, y, c), TwoColoursWithAnObject(x, y)[size_t(c)]) << x << "," << y;
                }
            }
            if (y >= kHoleTop && y < kHoleBottom) {
                EXPECT_GE(edge, 31) << "row " << y;
                EXPECT_LE(edge, 33) << "row " << y;
            }
        }
        if (bits == 64) {
            ASSERT_EQ(filled->GetPixelFormat(), PF_RGB48);
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x) {
                    if (!InHole(x, y)) {
                        ASSERT_TRUE(std::equal(testimg::P64(picture, x, y), testimg::P64(picture, x, y) + 3,
                                               testimg::P64(filled, x, y)))
                            << x << "," << y;
                    }
                }
        }
        KeepShot(Picture(picture, 4), "inpainting-page-before-" + std::to_string(bits));
        KeepShot(Picture(filled, 4), "inpainting-page-filled-" + std::to_string(bits));
    }
    wxUIActionSimulator().MouseMove(frame->GetScreenRect().GetBottomRight() + wxPoint(20, 20));
    for (int scheme : {0, 2}) {
        SetUiColorScheme(scheme);
        page->ApplySchemeColours();
        wxImage shot;
        ASSERT_TRUE(SettledPageShot(shot));
        KeepShot(shot, std::string("inpainting-page") + (scheme ? "-dark" : "-light"));
    }
}

TEST_F(SliderTabFilterPageTest, APageWithEveryControlKindLooksAsRecorded) {
    page = std::make_unique<CSliderTabFilterPage>();
    DescribeEveryKind(page->Description());
    Show(host);
    wxUIActionSimulator().MouseMove(frame->GetScreenRect().GetBottomRight() + wxPoint(20, 20));
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        SetUiColorScheme(scheme);
        page->ApplySchemeColours();
        const std::string name = std::string("slider-page-every-kind") + (scheme == 0 ? "-light" : "-dark");
        wxImage shot;
        ASSERT_TRUE(SettledPageShot(shot));
        KeepShot(shot, name);
        EXPECT_TRUE(MatchesReference(shot, name));
    }
}

}  // namespace
}  // namespace
}  // namespace SliderTabFilterPageTest_cpp
