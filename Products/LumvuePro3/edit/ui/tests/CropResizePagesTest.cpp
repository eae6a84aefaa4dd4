// The crop page in its group's sheet beside an edit view with the real crop tool: a double click
// inside the rectangle applies the cut, typing a width with the proportion kept shapes the
// rectangle and leaves the typed text alone, the ratio list's custom entry and delete button (with
// its question answered No and Yes) against the registry, the landscape swap; the page's picture
// in the light and the dark scheme. The resize page: typing a width updates the height and the
// percentages but never the edit being typed, its presets round trip, Apply is offered only for a
// new size; its picture in both schemes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/FlatComboBox.h"
#include "Edit/CropRatioStore.h"
#include "Edit/FilterPageFactory.h"
#include "EditUI/CropPage.h"
#include "EditUI/CropTool.h"
#include "EditUI/ResizePage.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/EditViewTools.h"
#include "EditUI/FilterControls.h"
#include "EditUI/FilterDlg.h"
#include "EditUI/FilterGroupDialogs.h"
#include "EditUI/FreeAngleCropTool.h"
#include "ControlsUI/ButtonST.h"
#include "EditWindowTesting.h"
#include "FakeFilterHost.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "ImageLibTesting/TestImages.h"
#include "PageWindowTesting.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ScreenArea.h"
#include "ReferenceImage.h"
#include "Registry/RegistryStore.h"

namespace CropResizePagesTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace testimg;

namespace {

// The edit manager's part the crop page uses: the view's tools made by identifier, the picture,
// and applying the open group to it.
class CropHost : public FakeFilterHost {
public:
    explicit CropHost(CEditDIBView* view) : view(view) {}
    ~CropHost() override { slot.Delete(); }
    void* CreateTool(ToolGuid id, const ToolInfo*) override { return slot.Create(view, id, this); }
    void* GetTool() override { return slot.Get(); }
    void DeleteTool() override { slot.Delete(); }
    void GetSourceImage(CDIBPtr* out) override {
        if (out) *out = picture;
    }
    int ApplyFilter(int keepOpen) override {
        keptOpen.push_back(keepOpen);
        CDIBPtr result;
        if (group && group->Run(picture, &result, picture->GetRect(), 1, 1, nullptr, nullptr, 2) == 1) applied = result;
        return 1;
    }
    CEditDIBView* view;
    CEditViewToolSlot slot;
    CFilterGroupDialog* group = nullptr;
    CDIBPtr picture, applied;
    std::vector<int> keptOpen;
};

CDIBPtr Bands(int width, int height) {
    CDIBPtr image = Blank(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = P24(image, x, y);
            p[0] = uint8_t(110 + (x + y) % 40), p[1] = uint8_t(130 + x % 50), p[2] = uint8_t(150 + y % 60);
        }
    return image;
}

// The program's strings as the default module, so that the pages show their own texts.
struct ProgramStrings {
    ResourceModule module;
    const ResourceModule* previous = GetDefaultResourceModule();
    ProgramStrings() {
        std::wstring error;
        LoadStringTableFile(std::string(LUMVUE_BUNDLE) + "/strings.txt", module, error);
        SetDefaultResourceModule(&module);
    }
    ~ProgramStrings() { SetDefaultResourceModule(previous); }
};

struct CropPageTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(registry.Begin("crop-page"));
        RegisterCropPage();
        ResetUiColorSchemeForTesting();
        SetUiColorScheme(0);
        frame = new wxFrame(nullptr, wxID_ANY, "crop page", wxPoint(0, 0), wxSize(640, 640));
        wxTheApp->SetTopWindow(frame);
        view = new CEditDIBView(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
        host = std::make_unique<CropHost>(view);
        // The page asks its grandparent, the filter dialog, to apply: here the frame.
        frame->Bind(EVT_FILTER_HOST_APPLY, [this](wxCommandEvent& e) { host->ApplyFilter(int(e.GetExtraLong())); });
        frame->Show();
        ASSERT_TRUE(Pump([&] { return view->IsShownOnScreen(); }));
        host->picture = Bands(300, 200);
        view->SetImage(host->picture);
        group = std::make_unique<CCropDlgParent>(40, 0);
        host->group = group.get();
        FilterInfo info;
        group->GetFilterInfo(&info, host.get());
        wxWindow* window = nullptr;
        ASSERT_EQ(group->CreateSheet(frame, &window), 1);
        window->SetSize(wxRect(310, 0, 320, 620));
        view->SetSize(wxRect(0, 0, 300, 200));
        group->SelectPage(0);
        ASSERT_TRUE(Pump([&] { return window->IsShownOnScreen(); }));
        page = dynamic_cast<CCropDlg*>(group->GetCurrentPage());
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->CropTool(), nullptr);
    }
    void TearDown() override {
        group.reset();
        host.reset();
        frame->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        wxTheApp->ProcessIdle();
        registry.End();
    }
    wxPoint ScreenOfImage(int x, int y) {
        POINT c{};
        view->ImageToWindow(&c, x, y);
        return view->ClientToScreen(wxPoint(c.x, c.y));
    }
    int ListIndexOf(const wxString& name) {
        CFlatComboBox* list = page->GetRatioList();
        for (unsigned i = 0; i < list->GetCount(); ++i)
            if (list->GetString(i) == name) return int(i);
        return -1;
    }
    static SIZE SizeOf(const RECT& r) { return {r.right - r.left, r.bottom - r.top}; }

    ProgramStrings strings;
    PageTestRegistry registry;
    wxFrame* frame = nullptr;
    CEditDIBView* view = nullptr;
    std::unique_ptr<CropHost> host;
    std::unique_ptr<CFilterGroupDialog> group;
    CCropDlg* page = nullptr;
};

}  // namespace

TEST_F(CropPageTest, StartsOnTheMiddleHalfWithTheDefaultsListed) {
    const RECT r = page->CropTool()->GetCropRect();
    EXPECT_EQ(r.left, 75);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right, 225);
    EXPECT_EQ(r.bottom, 150);
    EXPECT_EQ(page->GetWidthEdit()->GetValue(), "150");
    EXPECT_EQ(page->GetHeightEdit()->GetValue(), "100");
    // The image's own proportion, the eleven defaults, the custom entry; none chosen.
    EXPECT_EQ(page->GetRatioList()->GetCount(), 13u);
    EXPECT_EQ(page->GetRatioList()->GetSelection(), wxNOT_FOUND);
    EXPECT_FALSE(page->GetDeleteButton()->IsEnabled());
    EXPECT_FALSE(page->GetResolutionEdit()->IsEnabled());
    EXPECT_EQ(page->GetEstimateLabel()->GetLabel(), "---");
}

TEST_F(CropPageTest, ADoubleClickInsideTheRectangleAppliesTheCut) {
    wxUIActionSimulator mouse;
    mouse.MouseMove(ScreenOfImage(150, 100));
    Pump([] { return true; }, 20);
    mouse.MouseDblClick();
    ASSERT_TRUE(Pump([&] { return !host->applied.IsNull(); }));
    EXPECT_EQ(host->applied->GetWidth(), 150);
    EXPECT_EQ(host->applied->GetHeight(), 100);
    EXPECT_EQ(Pixel(host->applied, 0, 0), Pixel(host->picture, 75, 50));
    EXPECT_EQ(host->keptOpen, std::vector<int>{0});
}

TEST_F(CropPageTest, TypingAWidthKeepsTheProportionAndTheTypedText) {
    page->ClickKeepProportion(true);
    EXPECT_EQ(page->GetRatioList()->GetSelection(), 0);
    CNumEdit* width = page->GetWidthEdit();
    width->SetFocus();
    width->SelectAll();
    ASSERT_TRUE(Pump([&] { return width->HasFocus(); }));
    wxUIActionSimulator keys;
    keys.Text("120");
    ASSERT_TRUE(Pump([&] { return width->GetValue() == "120" && page->GetHeightEdit()->GetValue() == "80"; }))
        << width->GetValue() << " x " << page->GetHeightEdit()->GetValue();
    const SIZE size = SizeOf(page->CropTool()->GetCropRect());
    EXPECT_EQ(size.cx, 120);
    EXPECT_EQ(size.cy, 80);
    EXPECT_TRUE(page->GetLandscapeBox()->GetValue());
    // Beyond the picture the box is held to what fits.
    width->SelectAll();
    keys.Text("900");
    ASSERT_TRUE(Pump([&] { return width->GetValue() == "300"; })) << width->GetValue();
    EXPECT_EQ(page->GetHeightEdit()->GetValue(), "200");
}

TEST_F(CropPageTest, UnitsShowThePrintSizeAtTheResolution) {
    page->ChooseUnit(kCropInches);
    EXPECT_TRUE(page->GetResolutionEdit()->IsEnabled());
    EXPECT_EQ(page->GetWidthEdit()->GetValue(), "0.50");
    // A new resolution keeps the printed size.
    page->GetResolutionEdit()->SetValue("600");
    EXPECT_EQ(SizeOf(page->CropTool()->GetCropRect()).cx, 300);
    const CDIBPtr& picture = host->picture;
    CDIBPtr cut;
    ASSERT_EQ(page->RenderFilteredImage(picture, &cut, picture->GetRect(), 1, 1, nullptr, nullptr, 2), 1);
    EXPECT_EQ(H(cut)->biXPelsPerMeter, 23622);
    EXPECT_TRUE(page->GetSourceSizeLabel()->GetLabel().EndsWith(" 300 x 200"));
}

TEST_F(CropPageTest, TheRatioListsCommands) {
    // "4 x 3": portrait 4/3 unless landscape is checked; the rectangle takes it.
    const int fourByThree = ListIndexOf("4 x 3");
    ASSERT_GT(fourByThree, 0);
    page->ChooseRatio(fourByThree);
    EXPECT_DOUBLE_EQ(page->GetRatio(), 4.0 / 3);
    EXPECT_TRUE(page->GetKeepBox()->GetValue());
    EXPECT_TRUE(page->GetDeleteButton()->IsEnabled());
    SIZE size = SizeOf(page->CropTool()->GetCropRect());
    EXPECT_NEAR(double(size.cy) / size.cx, 4.0 / 3, 0.02);
    page->ClickLandscape(true);
    EXPECT_DOUBLE_EQ(page->GetRatio(), 3.0 / 4);
    size = SizeOf(page->CropTool()->GetCropRect());
    EXPECT_NEAR(double(size.cy) / size.cx, 3.0 / 4, 0.02);

    // The custom entry: 7 x 5 stored once, chosen again the second time.
    page->SetRatioAsker([](int& w, int& h) { return w = 7, h = 5, true; });
    page->ChooseRatio(int(page->GetRatioList()->GetCount()) - 1);
    const int custom = ListIndexOf("7 x 5");
    ASSERT_GT(custom, 0);
    EXPECT_EQ(page->GetRatioList()->GetSelection(), custom);
    EXPECT_DOUBLE_EQ(page->GetRatio(), 5.0 / 7);
    page->ChooseRatio(int(page->GetRatioList()->GetCount()) - 1);
    EXPECT_EQ(page->GetRatioList()->GetCount(), 14u);
    EXPECT_EQ(page->GetRatioList()->GetSelection(), custom);
    // Cancel leaves nothing chosen and the proportion free.
    page->SetRatioAsker([](int&, int&) { return false; });
    page->ChooseRatio(int(page->GetRatioList()->GetCount()) - 1);
    EXPECT_EQ(page->GetRatioList()->GetSelection(), wxNOT_FOUND);
    EXPECT_FALSE(page->GetKeepBox()->GetValue());

    // Delete asks: No keeps list and registry, Yes removes both.
    std::wstring asked;
    bool answer = false;
    page->SetQuestion([&](const std::wstring& text, const std::wstring&) { return asked = text, answer; });
    page->ChooseRatio(custom);
    ASSERT_EQ(page->GetRatioList()->GetSelection(), custom);
    ASSERT_TRUE(page->GetDeleteButton()->IsEnabled());
    wxCommandEvent press(wxEVT_BUTTON, CCropDlg::kDeleteRatio);
    press.SetEventObject(page->GetDeleteButton());
    page->GetDeleteButton()->ProcessWindowEvent(press);
    ASSERT_FALSE(asked.empty());
    EXPECT_NE(asked.find(L"7 x 5"), std::wstring::npos);
    EXPECT_EQ(ListIndexOf("7 x 5"), custom);
    RegistryKey key;
    EXPECT_EQ(key.OpenReadKey(HKEY_CURRENT_USER, (std::wstring(kCropRatiosKey) + L"\\7 x 5").c_str()), 0);
    answer = true;
    page->DeleteSelectedRatio();
    EXPECT_EQ(ListIndexOf("7 x 5"), -1);
    EXPECT_EQ(page->GetRatioList()->GetSelection(), wxNOT_FOUND);
    EXPECT_FALSE(page->GetDeleteButton()->IsEnabled());
    EXPECT_NE(key.OpenReadKey(HKEY_CURRENT_USER, (std::wstring(kCropRatiosKey) + L"\\7 x 5").c_str()), 0);
    // The first entry is never deleted.
    page->ChooseRatio(0);
    asked.clear();
    page->DeleteSelectedRatio();
    EXPECT_TRUE(asked.empty());
}

TEST_F(CropPageTest, SettingsRoundTripThroughThePage) {
    page->ChooseUnit(kCropMillimetres);
    page->ChooseRatio(ListIndexOf("5 x 8"));
    std::wstring text;
    page->GetSettings(text);
    page->ChooseUnit(kCropPixels);
    page->CropTool()->SetCropRect(0, 0, 10, 10);
    const CPresetItem item = PresetItemOf(text);
    page->LoadSettings(const_cast<CPresetItem*>(&item), 0);
    std::wstring again;
    page->GetSettings(again);
    EXPECT_EQ(again, text);
    EXPECT_EQ(page->GetUnit(), kCropMillimetres);
}

// The page as the screen shows it, in both schemes, against its references.
TEST_F(CropPageTest, PictureOfThePage) {
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        group.reset();
        host->slot.Delete();
        frame->Hide();
        // Each scheme's frame in a place of its own, so that the last one cannot be in the shot.
        wxFrame* shotFrame = ShowPageFrame("crop page picture", wxPoint(scheme * 160, 0), wxSize(300, 480), scheme);
        ASSERT_NE(shotFrame, nullptr);
        std::unique_ptr<CFilterGroupDialog> shown = std::make_unique<CCropDlgParent>(40, 0);
        ASSERT_TRUE(ShowGroupSheet(*shown, *host, shotFrame, 0));
        auto* shownPage = dynamic_cast<wxWindow*>(shown->GetCurrentPage());
        const wxImage shot = PageShot(shownPage, shotFrame);
        ASSERT_TRUE(shot.IsOk());
        const std::string name = std::string("crop-page-") + (scheme ? "dark" : "light");
        KeepShot(shot, name);
        // The resolution is disabled in pixels: its grey text is meant to be faint.
        const wxRect faint = dynamic_cast<CCropDlg*>(shown->GetCurrentPage())->GetResolutionEdit()->GetRect();
        EXPECT_TRUE(MatchesReference(shot, name, {faint})) << name;
        shown.reset();
        shotFrame->Destroy();
        wxTheApp->ProcessIdle();
    }
}

namespace {

class PictureHost : public FakeFilterHost {
public:
    void GetSourceImage(CDIBPtr* out) override {
        if (out) *out = picture;
    }
    CDIBPtr picture;
};

struct ResizePageTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(registry.Begin("resize-page"));
        RegisterResizePage();
        host.picture = Blank(2000, 1500, 24);
    }
    void TearDown() override {
        group.reset();
        if (frame) frame->Destroy();
        wxTheApp->ProcessIdle();
        registry.End();
    }
    CResizeDlg* Open(int scheme, wxPoint at = wxPoint(0, 0)) {
        frame = ShowPageFrame("resize page", at, wxSize(320, 560), scheme);
        if (!frame) return nullptr;
        group = std::make_unique<CResizeDlgParent>(40, 0);
        if (!ShowGroupSheet(*group, host, frame, 0)) return nullptr;
        return dynamic_cast<CResizeDlg*>(group->GetCurrentPage());
    }
    ProgramStrings strings;
    PageTestRegistry registry;
    PictureHost host;
    wxFrame* frame = nullptr;
    std::unique_ptr<CFilterGroupDialog> group;
};

}  // namespace

TEST_F(ResizePageTest, TypingAWidthUpdatesTheOthersButNotTheTypedEdit) {
    CResizeDlg* page = Open(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->HasEffect(0), 0) << "the source's own size";
    CNumEdit* width = page->GetEdit(ResizeField::PixelWidth);
    width->SetFocus();
    width->SelectAll();
    ASSERT_TRUE(Pump([&] { return width->HasFocus(); }));
    wxUIActionSimulator keys;
    // The first key leaves "1" (the target is held to 3 pixels, the edit is not rewritten).
    keys.Char('1');
    ASSERT_TRUE(Pump([&] { return width->GetValue() == "1"; })) << width->GetValue();
    EXPECT_EQ(page->GetEdit(ResizeField::PixelHeight)->GetValue(), "3");
    keys.Text("000");
    ASSERT_TRUE(Pump([&] { return width->GetValue() == "1000"; })) << width->GetValue();
    EXPECT_EQ(page->GetEdit(ResizeField::PixelHeight)->GetValue(), "750");
    EXPECT_EQ(page->GetEdit(ResizeField::PercentWidth)->GetValue(), "50");
    EXPECT_EQ(page->GetEdit(ResizeField::PercentHeight)->GetValue(), "50");
    EXPECT_EQ(page->HasEffect(0), 1);
    CDIBPtr result;
    ASSERT_EQ(page->RenderFilteredImage(host.picture, &result, host.picture->GetRect(), 1, 1, nullptr, nullptr, 2), 1);
    EXPECT_EQ(result->GetWidth(), 1000);
    EXPECT_EQ(result->GetHeight(), 750);
}

TEST_F(ResizePageTest, PresetsRoundTripAndTheCustomAspectNamesItsNumbers) {
    CResizeDlg* page = Open(0);
    ASSERT_NE(page, nullptr);
    ExpectPresetsRoundTrip(page, 5);
    page->SetRatioAsker([](int& w, int& h) { return w = 16, h = 9, true; });
    page->ChooseAspect(int(page->GetAspectList()->GetCount()) - 1);
    EXPECT_DOUBLE_EQ(page->Model().AspectRatio(), 0.5625);
    EXPECT_TRUE(page->GetAspectList()->GetString(page->GetAspectList()->GetCount() - 1).EndsWith("(16x9)"));
}

TEST_F(ResizePageTest, PictureOfThePage) {
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        CResizeDlg* page = Open(scheme, wxPoint(scheme * 160, 0));
        ASSERT_NE(page, nullptr);
        const wxImage shot = PageShot(page, frame);
        ASSERT_TRUE(shot.IsOk());
        const std::string name = std::string("resize-page-") + (scheme ? "dark" : "light");
        KeepShot(shot, name);
        // The edits of the other modes are disabled: their grey text is meant to be faint.
        std::vector<wxRect> faint;
        for (ResizeField f : {ResizeField::PercentWidth, ResizeField::PercentHeight, ResizeField::PrintWidth,
                              ResizeField::PrintHeight})
            faint.push_back(page->GetEdit(f)->GetRect());
        for (int id : {CResizeDlg::kUnitList, CResizeDlg::kResolutionList})
            faint.push_back(page->FindWindow(id)->GetRect());
        EXPECT_TRUE(MatchesReference(shot, name, faint)) << name;
        group.reset();
        frame->Destroy();
        frame = nullptr;
        wxTheApp->ProcessIdle();
    }
}

// The free-angle box hands the picture to the free-angle crop tool with the rectangle the crop
// tool had; a drag around it outside turns it, applying cuts the turned rectangle upright, and
// Reset stands it upright again. Unchecked, the crop tool comes back with its rectangle.
TEST_F(CropPageTest, TheFreeAngleModeTurnsTheRectangleAndCutsItUpright) {
    const wxImage before = testing_frame::CaptureClient(view);
    wxUIActionSimulator mouse;
    wxCheckBox* box = page->GetFreeAngleBox();
    ASSERT_NE(box, nullptr);
    mouse.MouseMove(box->ClientToScreen(wxPoint(8, box->GetSize().y / 2)));
    Pump([] { return true; }, 20);
    mouse.MouseClick();
    ASSERT_TRUE(Pump([&] { return page->IsFreeAngle() && page->FreeAngleTool() != nullptr; }));
    EXPECT_FALSE(page->GetWidthEdit()->IsEnabled());
    EXPECT_FALSE(page->GetRatioList()->IsEnabled());
    // From right of the rectangle's middle (150, 100) round to below it, outside all the way.
    mouse.MouseMove(ScreenOfImage(260, 100));
    Pump([] { return true; }, 20);
    mouse.MouseDown();
    for (int step = 1; step <= 6; ++step) {
        const double a = step * 0.05;  // radians, clockwise on the screen
        mouse.MouseMove(ScreenOfImage(150 + int(110 * std::cos(a)), 100 + int(110 * std::sin(a))));
        Pump([] { return true; }, 5);
    }
    mouse.MouseUp();
    ASSERT_TRUE(Pump([&] { return std::fabs(page->GetFreeAngleCrop().GetUpright().angle) > 10; }))
        << page->GetFreeAngleCrop().GetUpright().angle;
    const FreeAngleCropModel::Upright turned = page->GetFreeAngleCrop().GetUpright();
    EXPECT_NEAR(turned.width, 150, 1e-6);
    EXPECT_NEAR(turned.height, 100, 1e-6);
    EXPECT_NEAR(turned.centre.x, 150, 1e-6);
    const auto differing = [&](const wxImage& shot) {
        int n = 0;
        for (int i = 0; i < shot.GetWidth() * shot.GetHeight() * 3; ++i)
            n += shot.GetData()[i] != before.GetData()[i];
        return n;
    };
    ASSERT_TRUE(Pump([&] { return differing(testing_frame::CaptureClient(view)) > 200; })) << "the turned rectangle shows";
    KeepShot(testing_frame::CaptureClient(view), "crop-free-angle-turned");

    host->ApplyFilter(0);
    ASSERT_FALSE(host->applied.IsNull());
    EXPECT_EQ(host->applied->GetWidth(), 150);
    EXPECT_EQ(host->applied->GetHeight(), 100);

    // Reset stands the rectangle upright again where the mode began.
    page->Reset();
    EXPECT_NEAR(page->GetFreeAngleCrop().GetUpright().angle, 0, 1e-9);
    EXPECT_NEAR(page->GetFreeAngleCrop().GetCorners()[0].x, 75, 1e-9);

    page->SetFreeAngle(false);
    ASSERT_NE(page->CropTool(), nullptr);
    EXPECT_TRUE(page->GetWidthEdit()->IsEnabled());
    EXPECT_EQ(SizeOf(page->CropTool()->GetCropRect()).cx, 150);
}

}  // namespace
}  // namespace CropResizePagesTest_cpp
