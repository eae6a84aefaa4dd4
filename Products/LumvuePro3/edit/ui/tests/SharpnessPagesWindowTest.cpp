// The sharpness group's three pages on the screen, in the group's sheet beside an edit view over a
// host that makes the view's real point tool: the simple page's sign and apply state, the
// unsharp-mask page's detail preview following clicks and presses, the blur page's kinds with
// their controls, a click that moves the zoom centre, an unknown kind, the presets through page
// and text, cancelled renders that free the kept buffers, and the pages' pictures in both schemes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/FlatComboBox.h"
#include "ControlsUI/VykRadioButton.h"
#include "ControlsUI/choosers/AngleCtrlBlock.h"
#include "Develop/RegisterAllFilters.h"
#include "Develop/UnsharpMask.h"
#include "Edit/FilterPageFactory.h"
#include "Edit/IntSettingsText.h"
#include "EditUI/DetailPreviewPanel.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/FilterControls.h"
#include "EditUI/FilterGroupDialogs.h"
#include "EditUI/LayerView.h"
#include "EditUI/NoiseSharpnessPages.h"
#include "EditUI/PickerTools.h"
#include "EditUI/SchemeBrushes.h"
#include "EditUI/SharpnessBlurDlg.h"
#include "EditUI/SharpnessSimpleDlg.h"
#include "EditUI/SharpnessUnsharpMaskDlg.h"
#include "EditUI/SmallViewTools.h"
#include "EditWindowTesting.h"
#include "Effects/SpinZoomBlur.h"
#include "Effects/StreakEffects.h"
#include "FakeFilterHost.h"
#include "Foundation/ResourceModule.h"
#include "ImageLibTesting/TestImages.h"
#include "ImageOps/GeometryOps.h"
#include "ImageOps/ImagePtr.h"
#include "ImageOps/ToneOps.h"
#include "PageWindowTesting.h"
#include "ReferenceImage.h"
#include "Registry/RegistryStore.h"

namespace SharpnessPagesWindowTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// The host: renders the current page as the edit manager does, and makes the view's real tools.
class ViewHost : public FakeFilterHost {
public:
    CDIBPtr source;
    int renders = 0, overlaysCleared = 0;
    CFilterGroupDialog* group = nullptr;
    CEditDIBView* view = nullptr;
    std::unique_ptr<CEditViewTool> own;

    ~ViewHost() override { DeleteTool(); }
    int UpdatePreview(int restart) override {
        ++renders;
        return FakeFilterHost::UpdatePreview(restart);
    }
    void GetSourceImage(CDIBPtr* out) override { *out = source; }
    void ClearViewOverlay() override { ++overlaysCleared; }
    void* CreateTool(ToolGuid id, const ToolInfo*) override {
        DeleteTool();
        own = CreateSmallViewTool(id);
        if (own && view) {
            own->SetView(view);
            view->SetTool(own.get());
        }
        return GetTool();
    }
    void* GetTool() override { return own ? static_cast<CSubject*>(own.get()) : nullptr; }
    void DeleteTool() override {
        if (view) view->SetTool(nullptr);
        own.reset();
    }
    CDIBPtr Render(int numerator = 1, int denominator = 1, PixelProgressFunc progress = nullptr) {
        CDIBPtr out;
        group->SetSourceImage(source);
        if (!group->Run(source, &out, source->GetRect(), numerator, denominator, progress, nullptr, 0)) out.Release();
        return out;
    }
};

int Cancel(void*, int, int) { return 0; }

// A page's own filter, counting what the page asks of it.
template <class Filter> struct Counting : Filter {
    void SetKeepState(int on) override {
        keeps.push_back(on);
        Filter::SetKeepState(on);
    }
    std::vector<int> keeps;
};

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

struct SharpnessPagesWindowTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(registry.Begin("sharpness-ui"));
        RegisterNoiseSharpnessPages();
        RegisterAllFilters();
        host.source = testimg::Noise(200, 120, 24);
    }
    void TearDown() override {
        Close();
        registry.End();
    }
    // The sharpness group in a frame of its own beside an edit view showing the source, on page `tab`.
    void Open(int tab, int scheme = 0) {
        ResetUiColorSchemeForTesting();
        SetUiColorScheme(scheme);
        viewFrame = new wxFrame(nullptr, wxID_ANY, "picture", wxPoint(0, 0), wxSize(300, 200));
        view = new CEditDIBView(viewFrame, wxID_ANY, wxPoint(0, 0), viewFrame->GetClientSize());
        imageSets = 0;
        view->Bind(EVT_CANVAS_MESSAGE, [this](wxCommandEvent& e) {
            ++imageSets;
            e.Skip();
        }, kCanvasImageSetMessage);
        host.view = view;
        viewFrame->Show();
        ASSERT_TRUE(Pump([&] { return view->IsShownOnScreen(); }));
        view->SetImage(host.source);
        ASSERT_TRUE(Pump([&] { return imageSets > 0; }));

        frame = ShowPageFrame("sharpness", wxPoint(320, 0), wxSize(320, 620), scheme);
        ASSERT_NE(frame, nullptr);
        group = std::make_unique<CSharpnessDlg>(host.source->GetPixelFormat(), -1);
        host.group = group.get();
        ASSERT_EQ(group->GetPageCount(), 3);
        ASSERT_TRUE(ShowGroupSheet(*group, host, frame, tab));
    }
    void Close() {
        group.reset();
        host.group = nullptr;
        host.DeleteTool();
        host.view = nullptr;
        if (frame) frame->Destroy();
        if (viewFrame) viewFrame->Destroy();
        frame = viewFrame = nullptr;
        wxTheApp->SetTopWindow(nullptr);
        wxTheApp->ProcessIdle();
    }
    CSharpnessSimpleDlg* Simple() { return dynamic_cast<CSharpnessSimpleDlg*>(group->FindMember("CSharpnessSimpleDlg")); }
    CSharpnessUnsharpMaskDlg* Unsharp() {
        return dynamic_cast<CSharpnessUnsharpMaskDlg*>(group->FindMember("CSharpnessUnsharpMaskDlg"));
    }
    CSharpnessBlurDlg* Blur() { return dynamic_cast<CSharpnessBlurDlg*>(group->FindMember("CSharpnessBlurDlg")); }
    wxPoint ViewPoint(int x, int y) {
        POINT c{};
        view->ImageToWindow(&c, x, y);
        return {c.x, c.y};
    }
    // A press and release of the left button on pixel (x, y) of the picture in the view.
    void ClickView(int x, int y) {
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent e(type);
            e.SetPosition(ViewPoint(x, y));
            e.m_leftDown = type == wxEVT_LEFT_DOWN;
            e.SetEventObject(view);
            view->GetEventHandler()->ProcessEvent(e);
        }
    }
    void ClickAndWaitForRender(wxWindow* window, wxPoint at = wxDefaultPosition) {
        const int before = host.renders;
        ClickWindow(window, at);
        ASSERT_TRUE(Pump([&] { return host.renders > before; }));
    }

    EditBundle bundle;
    PageTestRegistry registry;
    ViewHost host;
    wxFrame* frame = nullptr;
    wxFrame* viewFrame = nullptr;
    CEditDIBView* view = nullptr;
    int imageSets = 0;
    std::unique_ptr<CSharpnessDlg> group;
};

}  // namespace

// The simple page cannot apply at 0; its detailed name and its kernel follow the sign.
TEST_F(SharpnessPagesWindowTest, TheSimplePageSharpensOrSoftens) {
    Open(0);
    CSharpnessSimpleDlg* page = Simple();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->HasEffect(0), 0);
    EXPECT_EQ(page->GetStrengthSlider()->GetValue(), 0);
    EXPECT_EQ(page->GetTitle(1), Text(CSharpnessSimpleDlg::kSharpenText).ToStdWstring());

    CPresetItem item = PresetItemOf(WriteIntSettings(L"SharpSimple", {{L"Strength", -50}}));
    page->LoadSettings(&item, 0);
    EXPECT_EQ(page->GetStrengthSlider()->GetValue(), -50);
    EXPECT_EQ(page->HasEffect(0), 1);
    EXPECT_EQ(page->GetTitle(1), Text(CSharpnessSimpleDlg::kSoftenText).ToStdWstring());
    CImagePtr softened;
    SoftenDIB(softened, host.source, 49);
    EXPECT_TRUE(testimg::SameBytes(host.Render(), softened.GetDIB()));

    ClickAndWaitForRender(page->FindWindow(CSharpnessSimpleDlg::kReset));
    EXPECT_EQ(page->GetStrengthSlider()->GetValue(), 0);
    EXPECT_EQ(page->HasEffect(0), 0);
}

// The detail starts at the view's centre, follows a click on the picture, and shows the crop
// unfiltered while pressed; its filtered crop is the unsharp mask of the crop at 1:1.
TEST_F(SharpnessPagesWindowTest, TheDetailFollowsTheClickAndThePress) {
    Open(1);
    CSharpnessUnsharpMaskDlg* page = Unsharp();
    ASSERT_NE(page, nullptr);
    DetailPreviewPanel* detail = page->GetDetailPanel();
    ASSERT_NE(detail, nullptr);
    ASSERT_NE(dynamic_cast<CPointSelectTool*>(host.own.get()), nullptr);
    ASSERT_TRUE(Pump([&] { return !detail->GetCrop().IsNull(); })) << "the view's centre";
    EXPECT_TRUE(detail->GetHint()->IsShown());
    EXPECT_FALSE(detail->GetInvitation()->IsShown());
    EXPECT_EQ(detail->GetFrame()->GetLabel(), Text(DetailPreviewPanel::kPreviewCaption));

    // A click in the picture's top-left corner: the crop lies in that corner.
    ClickView(5, 5);
    const wxSize area = detail->GetClientSize();
    const CDIBPtr crop = detail->GetCrop();
    ASSERT_FALSE(crop.IsNull());
    EXPECT_EQ(crop->GetWidth(), std::min(area.x, host.source->GetWidth()));
    EXPECT_EQ(crop->GetHeight(), std::min(area.y, host.source->GetHeight()));
    CImagePtr corner;
    CropDIB(corner, host.source, RECT{0, 0, crop->GetWidth(), crop->GetHeight()});
    EXPECT_TRUE(testimg::SamePixels(crop, corner.GetDIB()));
    CUnsharpMask own;
    CUnsharpMaskParams params = UnsharpParams(page->GetState(), 1, 1);
    EXPECT_TRUE(testimg::SameBytes(detail->GetFiltered(), own.Run(crop, params)));

    wxUIActionSimulator mouse;
    mouse.MouseMove(detail->ClientToScreen(wxPoint(area.x / 2, area.y / 2)));
    Pump([] { return true; }, 20);
    mouse.MouseDown();
    ASSERT_TRUE(Pump([&] { return detail->IsPressed(); }));
    EXPECT_EQ(detail->GetFrame()->GetLabel(), Text(DetailPreviewPanel::kOriginalCaption));
    EXPECT_TRUE(detail->Shown() == detail->GetCrop());
    mouse.MouseUp();
    ASSERT_TRUE(Pump([&] { return !detail->IsPressed(); }));
    EXPECT_EQ(detail->GetFrame()->GetLabel(), Text(DetailPreviewPanel::kPreviewCaption));
    EXPECT_TRUE(detail->Shown() == detail->GetFiltered());
}

// The loupe on its own: before a point is chosen a press changes nothing (no caption, no crop to
// show); a point at the picture's corner crops the corner, which a press then shows unfiltered.
TEST(PreviewLoupe, APressBeforeAPointChangesNothingAndACornerPointCropsTheCorner) {
    EditBundle bundle;
    RegisterAllFilters();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "loupe", wxPoint(30, 30), wxSize(320, 300));
    auto* box = new wxStaticBox(frame, wxID_ANY, wxString(), wxPoint(10, 10), wxSize(200, 180));
    auto* loupe = new CPreviewLoupe;
    ASSERT_TRUE(loupe->Create(frame, box, std::make_unique<CUnsharpMask>()));
    frame->Show();
    ASSERT_TRUE(Pump([&] { return loupe->IsShownOnScreen(); }));
    const auto button = [&](wxEventType type) {
        wxMouseEvent e(type);
        e.SetPosition(wxPoint(20, 20));
        e.m_leftDown = type == wxEVT_LEFT_DOWN;
        e.SetEventObject(loupe);
        loupe->GetEventHandler()->ProcessEvent(e);
    };
    const wxString caption = box->GetLabel();
    button(wxEVT_LEFT_DOWN);
    EXPECT_FALSE(loupe->IsPressed());
    EXPECT_EQ(box->GetLabel(), caption);
    EXPECT_TRUE(loupe->GetInvitation()->IsShown());
    button(wxEVT_LEFT_UP);

    const CDIBPtr picture = testimg::Noise(400, 300, 24);
    loupe->SetPoint(picture, 0, 0);
    const CDIBPtr crop = loupe->GetCrop();
    ASSERT_FALSE(crop.IsNull());
    EXPECT_EQ(wxSize(crop->GetWidth(), crop->GetHeight()), loupe->GetClientSize());
    CImagePtr corner;
    CropDIB(corner, picture, RECT{0, 0, crop->GetWidth(), crop->GetHeight()});
    EXPECT_TRUE(testimg::SamePixels(crop, corner.GetDIB()));
    EXPECT_TRUE(loupe->Update(CUnsharpMaskParams{}));
    button(wxEVT_LEFT_DOWN);
    EXPECT_TRUE(loupe->IsPressed());
    EXPECT_EQ(box->GetLabel(), Text(CPreviewLoupe::kOriginalCaption));
    EXPECT_TRUE(loupe->Shown() == loupe->GetCrop());
    button(wxEVT_LEFT_UP);
    EXPECT_TRUE(loupe->Shown() == loupe->GetFiltered());
    frame->Destroy();
    Pump([] { return false; }, 5);
}

// Each kind shows its own controls, brings its range and tells the host its descriptor.
TEST_F(SharpnessPagesWindowTest, EachKindShowsItsControls) {
    Open(2);
    CSharpnessBlurDlg* page = Blur();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetKindBox()->GetCount(), 5u);
    struct Case {
        int kind;
        bool centre, spin, zoom, angle;
        int maximum, strength;
        uint32_t descriptorKind;
    };
    for (const Case c : {Case{kBlurLinear, false, false, false, true, 100, 30, 7},
                         Case{kBlurSpin, true, true, false, false, 100, 10, 5},
                         Case{kBlurSpread, false, false, false, false, 1000, 300, 7},
                         Case{kBlurZoom, true, false, true, false, 1000, 150, 5},
                         Case{kBlurGaussian, false, false, false, false, 50, 10, 7}}) {
        SCOPED_TRACE(c.kind);
        host.Clear();
        const int before = host.renders;
        page->ChooseKind(c.kind);
        EXPECT_EQ(host.renders, before + 1);
        EXPECT_EQ(page->GetKindBox()->GetSelection(), c.kind);
        EXPECT_EQ(page->GetHorizontalSlider()->IsShown(), c.centre);
        EXPECT_EQ(page->GetVerticalSlider()->IsShown(), c.centre);
        EXPECT_EQ(page->GetSpinButton(true)->IsShown(), c.spin);
        EXPECT_EQ(page->GetZoomButton(false)->IsShown(), c.zoom);
        EXPECT_EQ(page->GetAngleBlock()->Dial()->IsShown(), c.angle);
        EXPECT_EQ(page->GetStrengthSlider()->GetValue(), c.strength);
        EXPECT_EQ(int(page->GetStrengthSlider()->Core().Maximum()), c.maximum);
        ASSERT_EQ(host.infos.size(), 1u);
        EXPECT_EQ(host.infos[0].runFlags, c.descriptorKind);
        EXPECT_EQ(host.infos[0].flags, 7u);
        EXPECT_EQ(page->GetTitle(1), Text(kBlurKindNames[size_t(c.kind)]).ToStdWstring());
    }
}

// On the Gaussian kind a click on the picture changes nothing; on the zoom kind it moves the
// centre sliders, a click near the top edge to a vertical value near 1000.
TEST_F(SharpnessPagesWindowTest, AClickMovesTheZoomCentre) {
    Open(2);
    CSharpnessBlurDlg* page = Blur();
    const auto click = [&](int x, int y) { ClickView(x, y); };
    int before = host.renders;
    click(50, 1);
    EXPECT_EQ(host.renders, before);
    EXPECT_EQ(page->GetHorizontalSlider()->GetValue(), 500);

    page->ChooseKind(kBlurZoom);
    before = host.renders;
    click(50, 1);
    EXPECT_EQ(host.renders, before + 1);
    EXPECT_EQ(page->GetHorizontalSlider()->GetValue(), 250);
    EXPECT_GE(page->GetVerticalSlider()->GetValue(), 990);
    EXPECT_EQ(page->GetState().vertical, page->GetVerticalSlider()->GetValue());
    CZoomBlurParams zoom;
    zoom.centreX = 250, zoom.centreY = page->GetState().vertical, zoom.amount = 150, zoom.quality = 1;
    CZoomBlur filter;
    EXPECT_TRUE(testimg::SameBytes(host.Render(), filter.Run(host.source, zoom)));
}

// "Type" 9 selects no kind: the box shows none, the strength keeps its range, nothing renders,
// nothing can be applied, and the view's preview of the last kind is cleared.
TEST_F(SharpnessPagesWindowTest, AnUnknownKindSelectsNothingAndClearsThePreview) {
    Open(2);
    CSharpnessBlurDlg* page = Blur();
    ASSERT_FALSE(host.Render().IsNull());
    const int cleared = host.overlaysCleared;
    CPresetItem item = PresetItemOf(WriteIntSettings(L"SharpBlur", {{L"Strength", 20}, {L"Type", 9}}));
    page->LoadSettings(&item, 0);
    EXPECT_EQ(page->GetKindBox()->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(int(page->GetStrengthSlider()->Core().Maximum()), 50);
    EXPECT_EQ(page->GetStrengthSlider()->GetValue(), 20);
    EXPECT_GT(host.overlaysCleared, cleared);
    EXPECT_EQ(page->HasEffect(0), 0);
    EXPECT_TRUE(host.Render().IsNull());
    EXPECT_EQ(page->GetTitle(1), Text(CSharpnessBlurDlg::kTitleText).ToStdWstring());
}

// Every built-in preset of the three pages: page -> text -> page -> text gives the same bytes.
TEST_F(SharpnessPagesWindowTest, PresetsRoundTripThroughThePages) {
    for (int tab : {0, 1, 2}) {
        SCOPED_TRACE(tab);
        Open(tab);
        ExpectPresetsRoundTrip(dynamic_cast<CFilterPageBase*>(group->GetCurrentPage()), tab == 2 ? 5u : 2u);
        Close();
    }
}

// The pages' own filters keep their buffers while the request stays; a cancelled render answers 0
// and keeps no request, so the next render frees them.
TEST_F(SharpnessPagesWindowTest, ACancelledRenderFreesTheKeptBuffers) {
    const RECT whole = host.source->GetRect();
    const int key = int(host.source->GetImageSize());
    for (int tab : {1, 2}) {
        SCOPED_TRACE(tab);
        Open(tab);
        std::vector<int>* keeps = nullptr;
        if (tab == 1) {
            auto counting = std::make_unique<Counting<CUnsharpMask>>();
            keeps = &counting->keeps;
            Unsharp()->SetFilter(std::move(counting));
        } else {
            auto counting = std::make_unique<Counting<CLinearBlur>>();
            keeps = &counting->keeps;
            Blur()->SetLinearFilter(std::move(counting));
            Blur()->ChooseKind(kBlurLinear);
        }
        auto* page = dynamic_cast<CFilterPageBase*>(group->GetCurrentPage());
        ASSERT_FALSE(host.Render(1, 2).IsNull());
        ASSERT_FALSE(host.Render(1, 2).IsNull());
        EXPECT_TRUE(page->IsSameRenderRequest(1, 2, whole, key));
        EXPECT_TRUE(host.Render(1, 2, Cancel).IsNull());
        EXPECT_FALSE(page->IsSameRenderRequest(1, 2, whole, key)) << "a failed render keeps no request";
        ASSERT_FALSE(host.Render(1, 2).IsNull());
        EXPECT_EQ(*keeps, (std::vector<int>{0, 1, 1, 0}));
        Close();
    }
}

TEST_F(SharpnessPagesWindowTest, ThePagesPictures) {
    const char* names[] = {"sharpen-simple-page-", "unsharp-mask-page-", "blur-page-"};
    for (int scheme : {0, 2}) {
        for (int tab : {0, 1, 2}) {
            const std::string name = std::string(names[tab]) + (scheme ? "dark" : "light");
            SCOPED_TRACE(name);
            Open(tab, scheme);
            auto* page = dynamic_cast<wxWindow*>(group->GetCurrentPage());
            ASSERT_NE(page, nullptr);
            if (tab == 1) {
                ASSERT_TRUE(Pump([&] { return !Unsharp()->GetDetailPanel()->GetFiltered().IsNull(); }));
            }
            const wxImage shot = PageShot(page, frame);
            KeepShot(shot, name);
            // The fancy slider draws its caption black in every scheme (docs/filter-pages.md).
            std::vector<wxRect> faint;
            if (scheme) {
                std::vector<wxWindow*> sliders;
                if (tab == 0) sliders = {Simple()->GetStrengthSlider()};
                if (tab == 1)
                    sliders = {Unsharp()->GetAmountSlider(), Unsharp()->GetRadiusSlider(), Unsharp()->GetThresholdSlider()};
                if (tab == 2) sliders = {Blur()->GetStrengthSlider()};
                for (wxWindow* slider : sliders) faint.push_back(wxRect(slider->GetPosition(), wxSize(180, 24)));
            }
            EXPECT_TRUE(MatchesReference(shot, name, faint));
            Close();
        }
    }
}

}  // namespace
}  // namespace SharpnessPagesWindowTest_cpp
