// The rotate, flip, red-eye and vignette pages in their groups' sheets beside an edit view, with
// a host that makes the view's real tools: a line drawn with the mouse straightens the picture,
// renders agree with the engines' own answers, a click on each eye corrects it, a click on the
// picture moves the vignette's centre, the filter's buffers are kept while the request stays,
// and the pages' pictures in the light and the dark scheme. The red-eye tool as the page makes
// it, driven by presses on the view: a click on an eye moves the box onto it and the applied
// correction is the engine's answer there, a click on the cheek applies nothing and says so; with
// a fake locator a detected eye is cut to the visible picture, drags draw new boxes and presses
// near the box move and resize it; pictures of the box's outline.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <wx/stattext.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/uiaction.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/ButtonST.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/FancySlider.h"
#include "ControlsUI/FlatComboBox.h"
#include "ControlsUI/choosers/ColorPicker.h"
#include "Develop/FreeAngleRotate.h"
#include "Develop/RegisterAllFilters.h"
#include "Edit/FilterGrid.h"
#include "Edit/EditMaskBuffer.h"
#include "Edit/FilterPageFactory.h"
#include "Edit/ToolLayerStack.h"
#include "EditEngines/Border.h"
#include "EditUI/BorderPage.h"
#include "EditUI/DlgPopupSliders.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/FilterControls.h"
#include "EditUI/FilterGroupDialogs.h"
#include "EditUI/PickerTools.h"
#include "EditUI/RedeyePage.h"
#include "EditUI/RedeyeTool.h"
#include "EditUI/RotateFlipPages.h"
#include "EditUI/SmallViewTools.h"
#include "EditUI/ThumbnailPopupWnd.h"
#include "EditUI/VignettePage.h"
#include "ImageDocumentTesting/CodecPlugIns.h"
#include "EditUI/ViewTabManager.h"
#include "Edit/ViewTabIndex.h"
#include "ViewerTesting/PlainHostCallbacks.h"
#include "EditWindowTesting.h"
#include "PageWindowTesting.h"
#include "Effects/RedEye.h"
#include "Effects/RedEyeCorrection.h"
#include "Effects/RedEyeSearch.h"
#include "Effects/Vignette.h"
#include "FakeFilterHost.h"
#include "Foundation/RegistryKey.h"
#include "ImageLibTesting/TestImages.h"
#include "RedEyeFace.h"
#include "ImageOps/GeometryOps.h"
#include "ProgramTesting/ScreenArea.h"
#include "ReferenceImage.h"
#include "Registry/RegistryStore.h"

namespace GeometryPagesTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace testimg;

namespace {

// The host: the log of the fake, and the tools the pages ask for, shown on the edit view.
// Applying runs the open group on the picture, as the edit manager's apply does.
class ToolHost : public FakeFilterHost {
public:
    explicit ToolHost(CEditDIBView* view) : view(view) {}
    ~ToolHost() override { DeleteTool(); }
    void* CreateTool(ToolGuid id, const ToolInfo*) override {
        DeleteTool();
        if (id == CRedeyeTool::kId) {
            auto redeye = std::make_unique<CRedeyeTool>(this);
            if (locator)
                redeye->SetLocator(locator);
            own = std::move(redeye);
        } else {
            own = CreateSmallViewTool(id);
        }
        // The view starts the tool on itself (SetView), once.
        if (own)
            view->SetTool(own.get());
        return GetTool();
    }
    void* GetTool() override { return own ? static_cast<CSubject*>(own.get()) : nullptr; }
    void DeleteTool() override {
        if (view)
            view->SetTool(nullptr);
        own.reset();
    }
    void CreateFilterGrid() override {
        if (!grid)
            grid = std::make_unique<CFilterGrid>();
    }
    void* GetFilterGrid() override { return grid.get(); }
    IHostAppCB* GetHost() override { return app; }
    void DeleteFilterGrid() override { grid.reset(); }
    int ApplyFilter(int keepOpen) override {
        keptOpen.push_back(keepOpen);
        CDIBPtr result;
        if (group && group->Run(picture, &result, picture->GetRect(), 1, 1, nullptr, nullptr, 2) == 1)
            applied = result;
        // The manager tells the dialog after applying, and the red-eye page starts its tool again.
        if (group && resetsOnApply)
            group->OnApplied();
        return 1;
    }
    void ShowStatusText(const wchar_t* text) override { statusTexts.push_back(text); }

    CEditDIBView* view;
    std::unique_ptr<CEditViewTool> own;
    std::unique_ptr<CFilterGrid> grid;
    IHostAppCB* app = nullptr;
    CRedeyeTool::Locator locator;
    CFilterGroupDialog* group = nullptr;
    CDIBPtr picture, applied;
    std::vector<int> keptOpen;
    std::vector<std::wstring> statusTexts;
    bool resetsOnApply = false;
};

// The vignette filter, counting what the page asks of it and failing when told.
struct CountingVignette : CVignette {
    void SetKeepState(int on) override {
        keeps.push_back(on);
        CVignette::SetKeepState(on);
    }
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override {
        last = dynamic_cast<const CVignetteParams&>(params);
        ++runs;
        return fail ? CDIBPtr() : CVignette::RunBasic(source, params);
    }
    std::vector<int> keeps;
    CVignetteParams last;
    int runs = 0;
    bool fail = false;
};

// The border engine, keeping the record of its last run.
struct RecordingBorder : CBorder {
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override {
        last = dynamic_cast<const CBorderParams&>(params);
        ++runs;
        return CBorder::RunBasic(source, params);
    }
    CBorderParams last;
    int runs = 0;
};

// The host of a page that asks for the whole picture.
class SourceHost : public ToolHost {
public:
    using ToolHost::ToolHost;
    void GetSourceImage(CDIBPtr* out) override {
        if (out)
            *out = whole;
    }
    CDIBPtr whole;
};

CDIBPtr Rotated(const CDIBPtr& source, int angle) {
    CImagePtr result;
    RotateDIB(result, source, angle);
    return result.GetDIB();
}

// Soft bands, so that the box stands out in the pictures.
CDIBPtr Bands(int width, int height) {
    CDIBPtr image = Blank(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = P24(image, x, y);
            p[0] = uint8_t(110 + (x + y) % 40), p[1] = uint8_t(130 + x % 50), p[2] = uint8_t(150 + y % 60);
        }
    return image;
}

using redeyeface::Face;
using redeyeface::kEyes;

struct GeometryPagesTest : ::testing::Test {
    void SetUp() override {
        dir = fs::temp_directory_path() / ("geometry-pages-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        ::setenv("LUMVUE_REGISTRY_DIR", dir.c_str(), 1);
        registry::CloseHives();
        ClearFilterPageRegistrations();
        RegisterRotateFlipPages();
        RegisterRedeyePage();
        RegisterVignettePage();
        RegisterBorderPage();
        // The engines run their bands through filters made by class name.
        RegisterAllFilters();
        ResetUiColorSchemeForTesting();
        SetUiColorScheme(0);
        frame = new wxFrame(nullptr, wxID_ANY, "geometry pages", wxPoint(0, 0), wxSize(640, 640));
        wxTheApp->SetTopWindow(frame);
        view = new CEditDIBView(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
        view->Bind(EVT_CANVAS_MESSAGE, [this](wxCommandEvent& e) {
            ++imageSets;
            e.Skip();
        }, kCanvasImageSetMessage);
        host = std::make_unique<SourceHost>(view);
        frame->Show();
        ASSERT_TRUE(Pump([&] { return view->IsShownOnScreen(); }));
    }
    void TearDown() override {
        group.reset();
        host.reset();
        frame->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        wxTheApp->ProcessIdle();
        ClearFilterPageRegistrations();
        ResetUiColorSchemeForTesting();
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        fs::remove_all(dir);
    }
    void ShowImage(const CDIBPtr& image) {
        host->picture = image;
        const int before = imageSets;
        view->SetImage(image);
        ASSERT_TRUE(Pump([&] { return imageSets > before; }));
    }
    // The group's sheet beside the view, its first page activated.
    void OpenGroup(std::unique_ptr<CFilterGroupDialog> made) {
        group = std::move(made);
        host->group = group.get();
        FilterInfo info;
        group->GetFilterInfo(&info, host.get());
        wxWindow* window = nullptr;
        ASSERT_EQ(group->CreateSheet(frame, &window), 1);
        sheet = window;
        sheet->SetSize(wxRect(310, 0, 320, 620));
        // Alone in the frame meanwhile, the view was made to fill it.
        view->SetSize(wxRect(0, 0, 300, 200));
        group->SelectPage(0);
        ASSERT_TRUE(Pump([&] { return sheet->IsShownOnScreen(); }));
    }
    template <class Page> Page* Current() { return dynamic_cast<Page*>(group->GetCurrentPage()); }
    // The picture on the view, and the red-eye group beside it, whose page made the tool.
    void OpenRedEye(const CDIBPtr& picture) {
        ShowImage(picture);
        OpenGroup(std::make_unique<CRedEyeDlgParent>(40));
        page = Current<CRedeyeDlgManual>();
        ASSERT_NE(page, nullptr);
        tool = dynamic_cast<CRedeyeTool*>(host->own.get());
        ASSERT_NE(tool, nullptr) << "the page's activation made the tool";
    }
    void Click(wxPoint at) {
        Mouse(wxEVT_LEFT_DOWN, at, true);
        Mouse(wxEVT_LEFT_UP, at, false);
    }
    void Drag(wxPoint from, wxPoint to) {
        Mouse(wxEVT_LEFT_DOWN, from, true);
        Mouse(wxEVT_MOTION, {(from.x + to.x) / 2, (from.y + to.y) / 2}, true);
        Mouse(wxEVT_MOTION, to, true);
        Mouse(wxEVT_LEFT_UP, to, false);
    }
    int Applies() const { return int(host->keptOpen.size()); }
    wxImage Painted() {
        const wxSize size = view->GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        {
            wxMemoryDC dc(bitmap);
            view->Paint(dc, wxRect(size));
        }
        return bitmap.ConvertToImage();
    }
    wxPoint Client(int x, int y) {
        POINT c{};
        view->ImageToWindow(&c, x, y);
        return {c.x, c.y};
    }
    void Mouse(wxEventType type, wxPoint at, bool left) {
        wxMouseEvent e(type);
        e.SetPosition(at);
        e.m_leftDown = left;
        e.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(e);
    }
    int Refreshes() const { return int(std::count(host->log.begin(), host->log.end(), "Refresh(0)")); }
    // The page as the screen shows it, once drawn: its own colour in its bottom corner.
    static wxImage Shot(wxWindow* page) {
        const wxSize size(std::min(page->GetClientSize().x, page->GetMinSize().x),
                          std::min(page->GetClientSize().y, page->GetMinSize().y));
        wxImage shot;
        const bool drawn = Pump([&] {
            page->Refresh();
            page->wxWindow::Update();
            shot = CaptureScreenArea(wxRect(page->GetScreenPosition(), size));
            const wxColour back = page->GetBackgroundColour();
            return shot.IsOk() && shot.GetRed(size.x - 3, size.y - 3) == back.Red() &&
                   shot.GetGreen(size.x - 3, size.y - 3) == back.Green() &&
                   shot.GetBlue(size.x - 3, size.y - 3) == back.Blue();
        }, 200);
        return drawn ? shot : wxImage();
    }
    // The group's page `className` opened afresh in the light and the dark scheme, its picture
    // against its references.
    template <class Make> void LookAt(Make make, const std::string& className, const std::string& name) {
        frame->Hide();
        for (int scheme : {0, 2}) {
            ResetUiColorSchemeForTesting();
            SetUiColorScheme(scheme);
            // A frame of its own over the test's, with a sheet made in the scheme.
            auto* shotFrame = new wxFrame(nullptr, wxID_ANY, "page picture", wxPoint(0, 0), wxSize(340, 640));
            FakeFilterHost plain;
            std::unique_ptr<CFilterGroupDialog> shown = make();
            FilterInfo info;
            shown->GetFilterInfo(&info, &plain);
            wxWindow* window = nullptr;
            ASSERT_EQ(shown->CreateSheet(shotFrame, &window), 1);
            shotFrame->Show();
            window->SetSize(wxRect(0, 0, 320, 620));
            auto* page = dynamic_cast<CTabFilterPage*>(shown->FindMember(className));
            ASSERT_NE(page, nullptr);
            for (int i = 0; i < shown->GetPageCount(); ++i)
                if (shown->GetPages()[size_t(i)] == page)
                    shown->SelectPage(i);
            ASSERT_TRUE(Pump([&] { return page->IsShownOnScreen(); }));
            const wxImage shot = Shot(page);
            ASSERT_TRUE(shot.IsOk());
            const std::string full = name + (scheme ? "-dark" : "-light");
            KeepShot(shot, full);
            EXPECT_TRUE(MatchesReference(shot, full)) << full;
            shown.reset();
            shotFrame->Destroy();
            wxTheApp->ProcessIdle();
        }
        ResetUiColorSchemeForTesting();
        SetUiColorScheme(0);
        frame->Show();
    }
    // A radio chosen as a click does: checked, then the page told.
    static void Choose(wxRadioButton* radio) {
        radio->SetValue(true);
        wxCommandEvent e(wxEVT_RADIOBUTTON, radio->GetId());
        e.SetEventObject(radio);
        e.SetInt(1);
        radio->GetEventHandler()->ProcessEvent(e);
    }

    EditBundle bundle;
    fs::path dir;
    wxFrame* frame = nullptr;
    CEditDIBView* view = nullptr;
    std::unique_ptr<SourceHost> host;
    std::unique_ptr<CFilterGroupDialog> group;
    wxWindow* sheet = nullptr;
    int imageSets = 0;
    CRedeyeDlgManual* page = nullptr;
    CRedeyeTool* tool = nullptr;
};

}  // namespace

// A line drawn on the view in the horizontal mode becomes the fine angle; the render is the
// engine's own answer for that angle; quarter radios, grid and settings texts.
TEST_F(GeometryPagesTest, TheRotatePageStraightensByADrawnLine) {
    const CDIBPtr picture = testimg::Noise(240, 160, 24);
    ShowImage(picture);
    OpenGroup(std::make_unique<CRotateDlg>(40, -1));
    auto* page = Current<CRotateAngleDlg>();
    ASSERT_NE(page, nullptr);
    auto* tool = dynamic_cast<CRotateAngleTool*>(host->own.get());
    ASSERT_NE(tool, nullptr) << "the page's activation made the angle tool";
    ASSERT_NE(page->GetFineAngleCaption(), nullptr);
    EXPECT_EQ(page->GetFineAngleCaption()->GetLabel(), "Fine angle: none");
    EXPECT_FALSE(page->GetFineAngleCaption()->GetRect().Intersects(page->GetSlider()->GetRect()))
        << "the angle text stands clear of the slider it names";

    // A real click on the button: it takes its check state, then tells the page.
    CVykButtonST* straighten = page->GetStraightenButton(StraightenMode::Horizontal);
    wxUIActionSimulator mouse;
    mouse.MouseMove(straighten->ClientToScreen(wxPoint(10, 10)));
    Pump([] { return false; }, 20);
    mouse.MouseClick();
    ASSERT_TRUE(Pump([&] { return straighten->GetCheck() == 1; }));
    Mouse(wxEVT_LEFT_DOWN, Client(20, 100), true);
    Mouse(wxEVT_MOTION, Client(120, 91), true);
    Mouse(wxEVT_MOTION, Client(220, 82), true);
    Mouse(wxEVT_LEFT_UP, Client(220, 82), false);
    // The line falls 18 in 200 to the right: turned back by its angle.
    const double line = std::atan2(Client(220, 82).y - Client(20, 100).y, Client(220, 82).x - Client(20, 100).x) *
                        180 / M_PI;
    EXPECT_EQ(page->GetAngle().quarter, 0);
    EXPECT_NEAR(page->GetAngle().fine, -line, 1e-9);
    EXPECT_EQ(page->GetSlider()->GetValue(), FineAngleTenths(-line));
    EXPECT_EQ(page->GetFineAngleCaption()->GetLabel().ToStdWstring(), page->FineAngleCaption());
    EXPECT_NE(page->GetFineAngleCaption()->GetLabel(), "Fine angle: none");
    EXPECT_EQ(page->GetStraightenButton(StraightenMode::Horizontal)->GetCheck(), 0);
    ASSERT_NE(host->grid, nullptr);
    EXPECT_EQ(host->grid->IsShown(), 1) << "the grid comes back after the line";
    EXPECT_EQ(page->HasEffect(0), 1);

    // The sheet's render is the free rotation of that angle, cropped.
    CDIBPtr rendered;
    ASSERT_EQ(group->Run(picture, &rendered, picture->GetRect(), 1, 1, nullptr, nullptr, 2), 1);
    CFreeAngleRotate engine;
    CDIBPtr expected;
    RotateRenderInput input;
    input.angle = page->GetAngle();
    ASSERT_TRUE(RenderRotation(engine, picture, expected, input));
    EXPECT_TRUE(testimg::SamePixels(rendered, expected));
    EXPECT_LT(rendered->GetWidth(), 240);

    // A quarter radio: quarter 1 and a render of the turned picture.
    // The three built-in presets carry the angle, the white fill and auto-crop, and no grid.
    struct Presets : IDefaultConfigListSet {
        void AddDefaultConfig(const DefaultConfig& config) override {
            names.push_back(config.name);
            texts.emplace_back(config.data, config.size / sizeof(wchar_t) - 1);
        }
        std::vector<std::wstring> names, texts;
    } presets;
    EXPECT_EQ(page->AddDefaultPresets(&presets), 1);
    ASSERT_EQ(presets.texts.size(), 3u);
    EXPECT_EQ(presets.names[1], L"Rotate 180\u00B0");
    for (size_t i = 0; i < 3; ++i) {
        RotateSettings preset;
        ASSERT_TRUE(ReadRotateSettings(presets.texts[i], preset));
        EXPECT_DOUBLE_EQ(preset.angle, 90.0 * double(i + 1));
        EXPECT_EQ(preset.colour, 0x00FFFFFFu);
        EXPECT_EQ(preset.autoCrop, 1);
        EXPECT_EQ(presets.texts[i].find(L"Grid"), std::wstring::npos);
    }

    page->Reset();
    EXPECT_EQ(page->HasEffect(0), 0);
    Choose(page->GetQuarterRadio(1));
    EXPECT_EQ(page->GetAngle().quarter, 1);
    EXPECT_TRUE(page->GetQuarterRadio(1)->GetValue());
    ASSERT_EQ(group->Run(picture, &rendered, picture->GetRect(), 1, 1, nullptr, nullptr, 2), 1);
    EXPECT_TRUE(testimg::SamePixels(rendered, Rotated(picture, 90)));

    // The grid box alone makes the page applicable once.
    page->Reset();
    page->GetGridBox()->SetValue(false);
    wxCommandEvent toggled(wxEVT_CHECKBOX, CRotateAngleDlg::kGrid);
    toggled.SetEventObject(page->GetGridBox());
    page->GetGridBox()->GetEventHandler()->ProcessEvent(toggled);
    EXPECT_EQ(page->GetShowGrid(), 0);
    EXPECT_EQ(page->HasEffect(0), 1);
    EXPECT_EQ(page->HasEffect(0), 0);

    // Loading 200 degrees with the fill: quarter 2 and 20, the fill radio and its picker on, the
    // grid box as the page keeps it.
    RotateSettings s{200, 0x000000FF, 0, 1};
    page->ApplySettingsText(WriteRotateSettings(s));
    EXPECT_EQ(page->GetAngle(), (RotateAngle{2, 20}));
    EXPECT_TRUE(page->GetQuarterRadio(2)->GetValue());
    EXPECT_EQ(page->GetSlider()->GetValue(), 200);
    EXPECT_TRUE(page->GetFillRadio()->GetValue());
    EXPECT_TRUE(page->GetColourPicker()->State().Enabled());
    EXPECT_EQ(page->GetColourPicker()->GetColor(), 0x000000FFu);
    EXPECT_FALSE(page->GetGridBox()->GetValue());
    std::wstring text;
    page->GetSettings(text);
    RotateSettings back;
    ASSERT_TRUE(ReadRotateSettings(text, back));
    EXPECT_DOUBLE_EQ(back.angle, 200);

    LookAt([] { return std::make_unique<CRotateDlg>(40, -1); }, "CRotateAngleDlg", "rotate-page");
    group.reset();
    registry::CloseHives();
    EXPECT_EQ(ReadRotateShowGrid(), 0) << "the grid box is remembered when the page goes";
}

TEST_F(GeometryPagesTest, TheFlipPageMirrors) {
    const CDIBPtr picture = testimg::Noise(5, 3, 24);
    OpenGroup(std::make_unique<CRotateDlg>(40, -1));
    group->SelectPage(1);
    auto* page = Current<CFlipDlg>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->HasEffect(0), 0);
    page->GetBox(true)->SetValue(true);
    page->GetBox(false)->SetValue(true);
    EXPECT_EQ(page->HasEffect(0), 1);
    CDIBPtr rendered;
    ASSERT_EQ(group->Run(picture, &rendered, picture->GetRect(), 1, 1, nullptr, nullptr, 0), 1);
    EXPECT_TRUE(testimg::SamePixels(rendered, Rotated(picture, 180)));
    page->Reset();
    EXPECT_EQ(page->HasEffect(0), 0);
    page->ApplySettingsText(WriteFlipSettings({0, 1}));
    EXPECT_FALSE(page->GetBox(true)->GetValue());
    EXPECT_TRUE(page->GetBox(false)->GetValue());
    LookAt([] { return std::make_unique<CRotateDlg>(40, -1); }, "CFlipDlg", "flip-page");
}

// A click on each eye marks it; applying after each leaves no red-eye pixel in the discs and
// nothing changed outside the marks. First use reads the defaults; the reset writes nothing
// until the page goes; a cancelled custom colour keeps the old one.
TEST_F(GeometryPagesTest, TheRedEyePageCorrectsEachClickedEye) {
    CDIBPtr picture = Face();
    const CDIBPtr original = Face();
    ShowImage(picture);
    OpenGroup(std::make_unique<CRedEyeDlgParent>(40));
    auto* page = Current<CRedeyeDlgManual>();
    ASSERT_NE(page, nullptr);
    auto* tool = dynamic_cast<CRedeyeTool*>(host->own.get());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(page->GetAmountSlider()->GetValue(), 50);
    EXPECT_EQ(page->GetColourList()->GetSelection(), 0);
    EXPECT_TRUE(page->GetOutlineBox()->GetValue());
    EXPECT_EQ(tool->GetAmount(), 50);
    EXPECT_EQ(tool->IsBoxIdle(), 1);
    EXPECT_EQ(tool->GetCustomColor(), 0u);
    EXPECT_EQ(page->HasEffect(0), 0) << "nothing marked yet";

    std::vector<RECT> marks;
    for (const POINT eye : kEyes) {
        Mouse(wxEVT_LEFT_DOWN, Client(eye.x, eye.y), true);
        Mouse(wxEVT_LEFT_UP, Client(eye.x, eye.y), false);
        ASSERT_EQ(page->HasEffect(0), 1);
        marks.push_back(tool->GetMarkRect());
        CDIBPtr corrected;
        ASSERT_EQ(group->Run(picture, &corrected, picture->GetRect(), 1, 1, nullptr, nullptr, 2), 1);
        picture = corrected;
        ShowImage(picture);
    }
    int red = 0, changedOutside = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint8_t* p = testimg::P24(picture, x, y);
            bool inDisc = false, inMark = false;
            for (size_t i = 0; i < 2; ++i) {
                inDisc |= redeyeface::InPupil(x, y, kEyes[i]);
                inMark |= x >= marks[i].left && x < marks[i].right && y >= marks[i].top && y < marks[i].bottom;
            }
            red += inDisc && IsRedEyePixel(p[2], p[1], p[0]);
            changedOutside += !inMark && testimg::Pixel(picture, x, y) != testimg::Pixel(original, x, y);
        }
    EXPECT_EQ(red, 0);
    EXPECT_EQ(changedOutside, 0);

    // The custom entry with the dialog cancelled: the old colour, and still the custom entry.
    page->SetColourChooser([](COLORREF&) { return false; });
    page->ChooseColourIndex(kCustomEyeColour);
    EXPECT_EQ(page->GetColourList()->GetSelection(), kCustomEyeColour);
    EXPECT_EQ(tool->GetColorIndex(), kCustomEyeColour);
    EXPECT_EQ(page->GetChoices().customColor, 0u);
    page->SetColourChooser([](COLORREF& c) { return c = 0x00204060, true; });
    page->ChooseColourIndex(kCustomEyeColour);
    EXPECT_EQ(tool->GetCustomColor(), 0x00204060u);

    page->GetAmountSlider()->SetValue(80);
    page->ResetChoices();
    EXPECT_EQ(page->GetAmountSlider()->GetValue(), 50);
    EXPECT_EQ(tool->GetColorIndex(), 0);
    EXPECT_EQ(page->HasEffect(0), 0) << "the reset clears the mark";
    RegistryKey key;
    EXPECT_NE(key.OpenReadKey(HKEY_CURRENT_USER, kRedEyeKey), 0) << "nothing written before the page goes";
    page->GetAmountSlider()->SetValue(65);
    group.reset();
    registry::CloseHives();
    EXPECT_EQ(ReadRedEyeChoices(), (RedEyeChoices{65, 0, 0x00204060, 1}));
    LookAt([] { return std::make_unique<CRedEyeDlgParent>(40); }, "CRedeyeDlgManual", "redeye-page");
}

// Without a tool the page answers no, and a red-eye group on another format has no page.
TEST_F(GeometryPagesTest, TheRedEyePageNeedsItsToolAndItsFormats) {
    CRedeyeDlgManual page;
    FilterTabInfo info;
    page.GetTabInfo(&info, host.get());
    EXPECT_EQ(info.flags, 14468u);
    EXPECT_EQ(info.runFlags, 21u);
    EXPECT_EQ(page.HasEffect(0), 0);
    CDIBPtr result;
    EXPECT_EQ(page.RenderFilteredImage(Face(), &result, RECT{0, 0, 64, 64}, 1, 1, nullptr, nullptr, 0), 0);
    EXPECT_TRUE(result.IsNull());
    for (int format : {8, 24, 32, 72})
        EXPECT_EQ(CRedEyeDlgParent(format).GetPageCount(), 0) << format;
    EXPECT_EQ(CRedEyeDlgParent(48).GetPageCount(), 1);
}

// The vignette page's controls into the filter's record, the centre from a click on the view,
// the operation frame, the buffers kept while the request stays, and a loaded text.
TEST_F(GeometryPagesTest, TheVignettePageFollowsItsControlsAndTheClick) {
    const CDIBPtr picture = testimg::Noise(200, 100, 24);
    ShowImage(picture);
    OpenGroup(std::make_unique<CFramesAndBordersDlgParent>(40, -1));
    auto* page = dynamic_cast<CVignetteDlg*>(group->FindMember("CVignetteDlg"));
    ASSERT_NE(page, nullptr);
    for (int i = 0; i < group->GetPageCount(); ++i)
        if (group->GetPages()[size_t(i)] == page)
            group->SelectPage(i);
    auto counting = std::make_unique<CountingVignette>();
    CountingVignette* filter = counting.get();
    page->SetFilter(std::move(counting));

    // A click on the picture a quarter in and a quarter down: 250 and 750.
    ASSERT_NE(dynamic_cast<CPointSelectTool*>(host->own.get()), nullptr);
    host->Clear();
    Mouse(wxEVT_LEFT_DOWN, Client(50, 25), true);
    Mouse(wxEVT_LEFT_UP, Client(50, 25), false);
    EXPECT_EQ(page->GetValues().hPos, 250);
    EXPECT_EQ(page->GetValues().vPos, 750);
    EXPECT_EQ(Refreshes(), 1);

    // Operation 3 with its setting at 50: the filter gets 100.
    page->ChooseOperation(3);
    EXPECT_TRUE(page->GetFrame()->IsShown());
    EXPECT_TRUE(page->GetSlider(CVignetteDlg::kSetting)->IsShown());
    EXPECT_FALSE(page->GetColourPicker()->IsShown());
    EXPECT_EQ(page->GetValues().setting, 50);
    const RECT whole = picture->GetRect();
    CDIBPtr rendered;
    ASSERT_EQ(group->Run(picture, &rendered, whole, 1, 2, nullptr, nullptr, 0), 1);
    EXPECT_EQ(filter->last.value8, 3);
    EXPECT_EQ(filter->last.value10, 100);
    EXPECT_EQ(filter->last.value1, 250);
    // Two renders of the same request keep the buffers; another scale frees them first.
    ASSERT_EQ(group->Run(picture, &rendered, whole, 1, 2, nullptr, nullptr, 0), 1);
    ASSERT_EQ(group->Run(picture, &rendered, whole, 1, 1, nullptr, nullptr, 0), 1);
    EXPECT_EQ(filter->keeps, (std::vector<int>{0, 1, 0}));
    // Another pixel format at the same scale and region frees them too.
    const CDIBPtr deep = testimg::Noise(200, 100, 64);
    ASSERT_EQ(group->Run(deep, &rendered, whole, 1, 1, nullptr, nullptr, 0), 1);
    ASSERT_EQ(group->Run(picture, &rendered, whole, 1, 1, nullptr, nullptr, 0), 1);
    EXPECT_EQ(filter->keeps, (std::vector<int>{0, 1, 0, 0, 0}));
    // A failed render leaves the key of the last success.
    filter->fail = true;
    EXPECT_EQ(group->Run(picture, &rendered, whole, 1, 2, nullptr, nullptr, 0), 0);
    filter->fail = false;
    ASSERT_EQ(group->Run(picture, &rendered, whole, 1, 1, nullptr, nullptr, 0), 1);
    EXPECT_EQ(filter->keeps.back(), 1) << "the request matches the last success";

    // Operations without a setting hide the frame, the slider and the picker; the slider keeps
    // its value.
    for (int operation : {1, 4, 8}) {
        page->ChooseOperation(operation);
        EXPECT_FALSE(page->GetFrame()->IsShown()) << operation;
        EXPECT_FALSE(page->GetSlider(CVignetteDlg::kSetting)->IsShown()) << operation;
        EXPECT_FALSE(page->GetColourPicker()->IsShown()) << operation;
        EXPECT_EQ(page->GetValues().setting, 50) << operation;
    }
    page->ChooseOperation(0);
    EXPECT_TRUE(page->GetColourPicker()->IsShown());
    EXPECT_FALSE(page->GetSlider(CVignetteDlg::kSetting)->IsShown());

    // A loaded text: the stretch back to 0, the setting at the loaded operation's default.
    VignetteValues saved;
    saved.operation = 11, saved.setting = 7, saved.stretch = 500, saved.hPos = 100;
    page->ApplySettingsText(WriteVignetteSettings(saved));
    EXPECT_EQ(page->GetValues().stretch, 0);
    EXPECT_EQ(page->GetValues().setting, 180);
    EXPECT_EQ(page->GetValues().hPos, 100);
    EXPECT_EQ(page->GetOperationList()->GetSelection(), 11);

    page->Reset();
    EXPECT_EQ(page->GetValues(), VignetteValues{});
    LookAt([] { return std::make_unique<CFramesAndBordersDlgParent>(40, -1); }, "CVignetteDlg", "vignette-page");
}

// Shown, the vignette page fits the whole picture into the edit view's window.
TEST_F(GeometryPagesTest, TheVignettePageFitsThePictureWhenShown) {
    auto* tabs = new CViewTabManager;
    ASSERT_TRUE(tabs->Create(frame));
    tabs->CreateControls(1);
    tabs->SetSize(0, 210, 300, 400);
    struct Host : PlainHostCallbacks {
        wxWindow* view = nullptr;
        HostWindowHandle GetEditView() override { return view; }
    } callbacks;
    tabs->SetHost(&callbacks);
    const CDIBPtr image = testimg::Noise(800, 600, 24);
    tabs->SetOriginalImage(image);
    tabs->SetEditedImage(image, 800);
    tabs->SelectTab(EditedTabIndex(), TRUE);
    ASSERT_TRUE(Pump([&] { return tabs->GetEditedView()->GetImageWidth() == 800; }));
    ASSERT_EQ(tabs->SetZoom(2, 1, FALSE, FALSE, FALSE), 1);
    ASSERT_EQ(tabs->GetZoomPercent(), 200);
    callbacks.view = tabs->GetEditedView();
    host->app = &callbacks;
    OpenGroup(std::make_unique<CFramesAndBordersDlgParent>(40, -1));
    ASSERT_NE(group->FindMember("CVignetteDlg"), nullptr);
    EXPECT_LT(tabs->GetZoomPercent(), 100);
    group.reset();
    host->app = nullptr;
}

// The search's own answer at the eye becomes the box; the applied picture is the engine's
// correction of that box. A click on the cheek changes nothing, applies nothing and says so;
// with detection off a click applies at the box as it stands.
TEST_F(GeometryPagesTest, AClickOnAnEyeCorrectsItAndAClickOnTheCheekSaysNothingWasFound) {
    const CDIBPtr face = redeyeface::Face();
    OpenRedEye(face);
    EXPECT_EQ(view->GetLayerManager(), &tool->GetLayerStack()->GetLayers());
    EXPECT_TRUE(SamePixels(view->GetImage(), face)) << "the stack's composite shows the picture as it was";
    EXPECT_EQ(tool->GetBoxRect(), RECT{}) << "no selection: no box until a click or a drag";
    EXPECT_EQ(page->HasEffect(0), 0);
    // A box of no size has no pictures, and making them again does nothing, not even a render.
    const int refreshes = Refreshes();
    tool->RefreshBox();
    EXPECT_TRUE(tool->GetBoxLayer()->GetImage().IsNull());
    EXPECT_EQ(Refreshes(), refreshes);

    const POINT eye = redeyeface::kEyes[0];
    RECT expected{};
    ASSERT_EQ(IP_RedeyeRectFromPoint(H(face), face->GetBits(), eye.x, eye.y, &expected, 0, 0), 1);
    Click(Client(eye.x, eye.y));
    EXPECT_EQ(tool->GetBoxRect(), expected);
    EXPECT_EQ(page->HasEffect(0), 1);
    ASSERT_EQ(host->keptOpen, std::vector<int>{1});
    ASSERT_FALSE(host->applied.IsNull());
    EXPECT_TRUE(SamePixels(host->applied, CorrectRedEyeDIB(face, 50, expected, 0, 0, nullptr, nullptr)));
    int red = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint8_t* p = P24(host->applied, x, y);
            red += redeyeface::InPupil(x, y, eye) && IsRedEyePixel(p[2], p[1], p[0]);
        }
    EXPECT_EQ(red, 0) << "the pupil darkened";
    EXPECT_TRUE(host->statusTexts.empty());

    Click(Client(32, 52));
    EXPECT_EQ(tool->GetBoxRect(), expected) << "the box stays";
    EXPECT_EQ(Applies(), 1) << "nothing is corrected again";
    ASSERT_EQ(host->statusTexts.size(), 1u);
    EXPECT_EQ(host->statusTexts[0], CRedeyeTool::kNoEyeText);

    tool->SetAutoDetect(0);
    Click(Client(32, 52));
    EXPECT_EQ(tool->GetBoxRect(), expected);
    EXPECT_EQ(host->keptOpen, (std::vector<int>{1, 1})) << "detection off: applied at the box";

    // The page goes, and its tool with it: the view shows the picture again, with no layers.
    group.reset();
    host->DeleteTool();
    EXPECT_TRUE(view->GetImage().IsSameBlock(face));
    EXPECT_EQ(view->GetLayerManager(), nullptr);
}

// With a fake locator on a larger picture: the eye reaching beyond the picture is cut to it; a
// drag of 4 pixels draws a new box from the press point, one of 3 is a click; presses inside the
// box move it and presses on its handle resize it, never applying, and the box is not idle
// while it moves.
TEST_F(GeometryPagesTest, DragsDrawNewBoxesAndPressesNearTheBoxMoveOrResizeIt) {
    std::vector<POINT> asked;
    host->locator = [&](const CDIBPtr& picture, POINT at, RECT* eye) {
        EXPECT_EQ(picture->GetWidth(), 240);
        asked.push_back(at);
        *eye = {200, 130, 260, 190};
        return true;
    };
    OpenRedEye(Bands(240, 160));
    ASSERT_FALSE(view->IsScrollable()) << "the whole picture shows";

    Click(Client(210, 140));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (POINT{210, 140}));
    EXPECT_EQ(tool->GetBoxRect(), (RECT{200, 130, 240, 160})) << "cut to the visible picture";
    EXPECT_EQ(Applies(), 1);

    // 4 pixels: a new box from the press point to the pointer; the locator is not asked.
    const wxPoint from = Client(40, 40);
    Mouse(wxEVT_LEFT_DOWN, from, true);
    Mouse(wxEVT_MOTION, {from.x + 3, from.y + 1}, true);
    EXPECT_EQ(tool->GetBoxRect(), (RECT{200, 130, 240, 160})) << "3 pixels draw nothing yet";
    Mouse(wxEVT_MOTION, Client(70, 60), true);
    EXPECT_EQ(tool->IsBoxIdle(), 0);
    Mouse(wxEVT_LEFT_UP, Client(70, 60), false);
    EXPECT_EQ(tool->GetBoxRect(), (RECT{40, 40, 71, 61}));
    EXPECT_EQ(tool->IsBoxIdle(), 1);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(Applies(), 2);

    // 3 pixels and back: a click, which asks the locator.
    Drag(Client(150, 20), Client(153, 23));
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(Applies(), 3);
    tool->SetBoxRect({40, 40, 80, 70});

    // Inside the box: moved by the drag.
    Drag(Client(50, 50), Client(60, 55));
    EXPECT_EQ(tool->GetBoxRect(), (RECT{50, 45, 90, 75}));
    // 3 pixels out from the bottom-right corner, on its handle: resized.
    const wxPoint corner = Client(90, 75);
    Drag({corner.x + 3, corner.y + 3}, {corner.x + 23, corner.y + 13});
    EXPECT_EQ(tool->GetBoxRect(), (RECT{50, 45, 110, 85}));
    // 7 pixels out, beyond the handle: the layer frame's press still, which changes nothing.
    const wxPoint moved = Client(110, 85);
    Drag({moved.x + 7, moved.y + 7}, {moved.x + 27, moved.y + 17});
    EXPECT_EQ(tool->GetBoxRect(), (RECT{50, 45, 110, 85}));
    // 8 pixels left of the left edge, off any handle: the layer frame's, so nothing changes.
    Click(Client(50 - 8, 60));
    EXPECT_EQ(tool->GetBoxRect(), (RECT{50, 45, 110, 85}));
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(Applies(), 3) << "presses on the box never apply";
    // 9 pixels left: the tool's again, a click that moves the box onto the "eye".
    Click(Client(50 - 9, 60));
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_EQ(Applies(), 4);

    // As in the program, applying starts the page's tool again on a stack of its own: the drag
    // that drew the box has let the mouse go before, and the new stack is the view's.
    host->resetsOnApply = true;
    Drag(Client(150, 100), Client(180, 120));
    EXPECT_EQ(Applies(), 5);
    EXPECT_FALSE(view->HasCapture());
    EXPECT_EQ(tool->GetBoxRect(), RECT{}) << "started again, without a selection";
    EXPECT_EQ(view->GetLayerManager(), &tool->GetLayerStack()->GetLayers());
}

// The box's outline in the chosen colour over the picture, with the layer frame's handles, in the
// light and the dark scheme.
TEST_F(GeometryPagesTest, ReferencePicturesOfTheBoxOutline) {
    host->locator = [](const CDIBPtr&, POINT, RECT* eye) { return *eye = {70, 40, 150, 100}, true; };
    OpenRedEye(Bands(240, 160));
    tool->SetShowOutline(1);
    tool->SetColorIndex(kCustomEyeColour);
    tool->SetCustomColor(RGB(255, 200, 0));
    Click(Client(100, 60));
    ASSERT_EQ(tool->GetBoxRect(), (RECT{70, 40, 150, 100}));
    // On the outline's left side, between the frame's handles.
    const wxPoint edge = Client(70 + 3, 55), inside = Client(100, 70);
    for (int scheme : {0, 2}) {
        ResetUiColorSchemeForTesting();
        SetUiColorScheme(scheme);
        view->Refresh();
        const wxImage shot = Painted();
        EXPECT_EQ(wxColour(shot.GetRed(edge.x, edge.y), shot.GetGreen(edge.x, edge.y), shot.GetBlue(edge.x, edge.y)),
                  wxColour(255, 200, 0))
            << "the outline in the custom colour";
        const uint8_t* p = P24(host->picture, 100, 70);
        EXPECT_EQ(wxColour(shot.GetRed(inside.x, inside.y), shot.GetGreen(inside.x, inside.y),
                           shot.GetBlue(inside.x, inside.y)),
                  wxColour(p[2], p[1], p[0]))
            << "the picture through the box";
        const std::string name = std::string("redeye-box-") + (scheme ? "dark" : "light");
        KeepShot(shot, name);
        EXPECT_TRUE(MatchesReference(shot, name)) << name;
    }
}

// A selection becomes the box, and goes: the correction is not confined to it as well.
TEST_F(GeometryPagesTest, TheRedEyeBoxStartsOnTheSelection) {
    EditMaskBuffer selection(240, 160);
    selection.DrawShape(50, 40, 90, 70, 0, 1);
    RECT bounds{};
    selection.GetBounds(&bounds);
    ASSERT_LT(bounds.left, bounds.right);
    view->SetSelectionMask(&selection);
    OpenRedEye(Bands(240, 160));
    EXPECT_EQ(tool->GetBoxRect(), bounds);
    EXPECT_EQ(tool->GetBoxLayer()->GetRect(), bounds);
    EXPECT_TRUE(selection.IsEmpty());
    EXPECT_EQ(page->HasEffect(0), 1);
    group.reset();
    host->DeleteTool();
    view->SetSelectionMask(nullptr);
}

namespace {

// A slider moved to `value` as the user moves it: the value, then the notice to the page.
void MoveSlider(CFancySlider* slider, int value) {
    static_cast<CSafeFancySlider*>(slider)->SetValue(value);
    CControlEvent moved(WM_FANCYSLIDER_CHANGED, slider);
    NotifyOwner(moved);
}

void Check(wxCheckBox* box, bool on) {
    box->SetValue(on);
    wxCommandEvent e(wxEVT_CHECKBOX, box->GetId());
    e.SetEventObject(box);
    e.SetInt(on);
    box->GetEventHandler()->ProcessEvent(e);
}

void Press(wxWindow* button) {
    wxCommandEvent e(wxEVT_BUTTON, button->GetId());
    e.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(e);
}

}  // namespace

// In the borders group's sheet: the page's render is the engine's own answer for the record the
// page's values make, the result size is the engine's, the mode's controls show, a colour clicked
// on the picture fills the background, and a bevel-strength move reuses every mask.
TEST_F(GeometryPagesTest, TheBorderPageFramesThePictureAsTheEngineDoes) {
    const CDIBPtr picture = testimg::Noise(120, 80, 24);
    host->whole = picture;
    ShowImage(picture);
    OpenGroup(std::make_unique<CFramesAndBordersDlgParent>(40, -1));
    auto* page = Current<CBorderDlg>();
    ASSERT_NE(page, nullptr) << "the border page is the group's first";
    auto recording = std::make_unique<RecordingBorder>();
    RecordingBorder* filter = recording.get();
    page->SetFilter(std::move(recording));
    ASSERT_NE(dynamic_cast<CColorSelectTool*>(host->own.get()), nullptr) << "a colour background picks on the picture";

    // The drop shadow: its sliders and the angle show, the bevel's do not.
    host->Clear();
    Check(static_cast<wxCheckBox*>(page->GetControl(CBorderDlg::kShadow)), true);
    EXPECT_EQ(page->GetValues().mode, kBorderShadow);
    EXPECT_EQ(Refreshes(), 1);
    EXPECT_TRUE(page->GetSlider(CBorderDlg::kShadowBlur)->IsShown());
    EXPECT_FALSE(page->GetSlider(CBorderDlg::kBevelSize)->IsShown());
    EXPECT_TRUE(page->GetControl(CBorderDlg::kAngle)->IsShown());
    EXPECT_EQ(static_cast<wxStaticBox*>(page->GetControl(CBorderDlg::kEffectFrame))->GetLabel(), L"Drop shadow");

    // The colour of a clicked pixel fills the background.
    const uint8_t bgr[3] = {10, 120, 230};
    page->Update(CColorSelectTool::kPickedEvent, const_cast<uint8_t*>(bgr));
    EXPECT_EQ(page->GetValues().background, RGB(230, 120, 10));
    EXPECT_EQ(static_cast<CColorPicker*>(page->GetControl(CBorderDlg::kColour))->GetColor(), RGB(230, 120, 10));

    const RECT whole = picture->GetRect();
    CDIBPtr rendered;
    ASSERT_EQ(group->Run(picture, &rendered, whole, 1, 1, nullptr, nullptr, 0), 1);
    const CBorderParams expected =
        BuildBorderParams(page->GetValues(), 1, 1, {120, 80}, CDIBPtr(), L"", CDIBPtr(), L"");
    CBorder fresh;
    const CDIBPtr reference = fresh.Run(picture, expected);
    ASSERT_FALSE(reference.IsNull());
    EXPECT_TRUE(testimg::SamePixels(rendered, reference));
    const SIZE size = CBorder::ComputeOutputSize(picture, expected);
    EXPECT_EQ(rendered->GetWidth(), size.cx);
    EXPECT_EQ(rendered->GetHeight(), size.cy);
    EXPECT_GT(size.cx, 120);
    EXPECT_EQ(page->GetResultSizeText(), wxString::Format("Size: %d x %d", int(size.cx), int(size.cy)));

    // A preview at half size is made for the whole picture: the margins are the whole's halved.
    const CDIBPtr half = testimg::Noise(60, 40, 24);
    ASSERT_EQ(group->Run(half, &rendered, half->GetRect(), 1, 2, nullptr, nullptr, 0), 1);
    EXPECT_EQ(filter->last.referenceWidth, 120);
    EXPECT_EQ(page->GetResultSizeText(), wxString::Format("Size: %d x %d", int(size.cx), int(size.cy)));

    // The bevel: at 1:2 the strength 50 reaches the engine as 63; moving only the strength
    // renders with every mask kept.
    Check(static_cast<wxCheckBox*>(page->GetControl(CBorderDlg::kBevel)), true);
    EXPECT_FALSE(static_cast<wxCheckBox*>(page->GetControl(CBorderDlg::kShadow))->GetValue());
    EXPECT_EQ(page->GetValues().mode, kBorderBevel);
    EXPECT_FALSE(page->GetSlider(CBorderDlg::kEdgeBlur)->IsShown());
    EXPECT_TRUE(page->GetSlider(CBorderDlg::kBevelStrength)->IsShown());
    ASSERT_EQ(group->Run(half, &rendered, half->GetRect(), 1, 2, nullptr, nullptr, 0), 1);
    KeepShot(Shot(page), "border-page-bevel");
    EXPECT_EQ(filter->last.embossSize, 63);
    EXPECT_EQ(filter->last.lightAngle, 405);
    const int blurs = filter->GetBlurCount();
    host->Clear();
    MoveSlider(page->GetSlider(CBorderDlg::kBevelStrength), 80);
    EXPECT_EQ(Refreshes(), 1);
    ASSERT_EQ(group->Run(half, &rendered, half->GetRect(), 1, 2, nullptr, nullptr, 0), 1);
    EXPECT_EQ(filter->last.embossSize, 100);
    EXPECT_EQ(filter->GetBlurCount(), blurs) << "no mask is built again";

    // The overall margin moves all four; the record carries them in tenths.
    MoveSlider(page->GetSlider(CBorderDlg::kMargin), 20);
    EXPECT_EQ(page->GetValues().marginLeft, 20);
    ASSERT_EQ(group->Run(picture, &rendered, whole, 1, 1, nullptr, nullptr, 0), 1);
    EXPECT_EQ(filter->last.marginTop, 200);

    // The margin popup: four sliders (top, bottom, right, left) starting at the margins held to
    // 0..100; each move sets its margin and renders; Escape closes it keeping them.
    BorderValues wide = page->GetValues();
    wide.marginRight = 130;
    page->ApplySettingsText(WriteBorderSettings(wide));
    Press(page->GetControl(CBorderDlg::kMarginPopup));
    CDlgPopupSliders* popup = page->GetMarginPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsShown());
    ASSERT_EQ(popup->GetSliderCount(), 4);
    EXPECT_EQ(popup->GetSlider(0)->GetValue(), 20);
    EXPECT_EQ(popup->GetSlider(2)->GetValue(), 100) << "the right margin 130, held to the slider";
    wxImage popupShot;
    Pump([&] {
        popup->Refresh();
        popup->wxWindow::Update();
        popupShot = CaptureScreenArea(popup->GetScreenRect());
        // Drawn: the first slider's edit box, white, near its right end.
        const wxRect edit(popup->GetSlider(0)->GetRect().GetRight() - 40, popup->GetSlider(0)->GetRect().y + 8, 1, 1);
        return popupShot.IsOk() && popup->GetSlider(0)->IsShownOnScreen() &&
               popupShot.GetRed(edit.x, edit.y) == 255 && popupShot.GetBlue(edit.x, edit.y) == 255;
    });
    KeepShot(popupShot, "border-margin-popup");
    host->Clear();
    MoveSlider(popup->GetSlider(0), 0);
    MoveSlider(popup->GetSlider(3), 33);
    EXPECT_EQ(page->GetValues().marginTop, 0);
    EXPECT_EQ(page->GetValues().marginLeft, 33);
    EXPECT_EQ(page->GetValues().marginRight, 130);
    EXPECT_EQ(Refreshes(), 2);
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    popup->GetEventHandler()->ProcessEvent(escape);
    EXPECT_FALSE(popup->IsShown());
    EXPECT_EQ(page->GetValues().marginTop, 0);
    KeepShot(Shot(page), "border-page-margins");
    MoveSlider(page->GetSlider(CBorderDlg::kMargin), 25);
    EXPECT_EQ(page->GetValues().marginTop, 5);
    EXPECT_EQ(page->GetValues().marginRight, 135);
    MoveSlider(page->GetSlider(CBorderDlg::kMargin), 20);

    // Settings through the page and back; reset.
    std::wstring text;
    page->GetSettings(text);
    page->Reset();
    EXPECT_EQ(page->GetValues().mode, kBorderPlain);
    page->ApplySettingsText(text);
    EXPECT_EQ(page->GetValues().mode, kBorderBevel);
    EXPECT_EQ(page->GetValues().bevelStrength, 80);
    EXPECT_EQ(page->GetValues().marginTop, 0);
    EXPECT_EQ(page->GetValues().marginLeft, 33);
    EXPECT_TRUE(static_cast<wxCheckBox*>(page->GetControl(CBorderDlg::kBevel))->GetValue());
    page->Reset();
    EXPECT_EQ(page->GetValues().background, RGB(255, 255, 255));
    LookAt([] { return std::make_unique<CFramesAndBordersDlgParent>(40, -1); }, "CBorderDlg", "border-page");
}

// The edge and texture lists from two folders: only the six pictures' endings, previous and next
// within the list, a chosen picture handed to the engine once decoded (the same image at every
// render, so that its caches serve), a picture that does not decode treated as none.
TEST_F(GeometryPagesTest, TheBorderPagePicturesComeFromItsFolders) {
    const fs::path shared = dir / "shared", user = dir / "user";
    fs::create_directories(shared / "edges" / "x.png");
    fs::create_directories(shared / "textures");
    fs::create_directories(user / "edges");
    for (const fs::path& file : {shared / "edges" / "a.png", shared / "edges" / "b.PNG", user / "edges" / "c.jpg",
                                 shared / "edges" / "x.png" / "notes.txt", shared / "textures" / "broken.png"})
        std::ofstream(file) << "x";
    const CDIBPtr picture = testimg::Noise(120, 80, 24);
    host->whole = picture;
    ShowImage(picture);
    OpenGroup(std::make_unique<CFramesAndBordersDlgParent>(40, -1));
    auto* page = Current<CBorderDlg>();
    ASSERT_NE(page, nullptr);
    int decodes = 0;
    page->SetPictureDecoder([&](const std::wstring& path, int width, int height) -> CDIBPtr {
        ++decodes;
        if (path.find(L"broken") != std::wstring::npos)
            return {};
        return testimg::Flat24(width, height, 200, 200, 200);
    });
    page->SetPictureFolders({shared / "edges", user / "edges"}, {shared / "textures"});
    EXPECT_EQ(page->GetEdges(), (std::vector<std::wstring>{(shared / "edges" / "a.png").wstring(),
                                                           (shared / "edges" / "b.PNG").wstring(),
                                                           (user / "edges" / "c.jpg").wstring()}));
    auto recording = std::make_unique<RecordingBorder>();
    RecordingBorder* filter = recording.get();
    page->SetFilter(std::move(recording));

    auto* picked = static_cast<wxRadioButton*>(page->GetControl(CBorderDlg::kEdgePicture));
    Choose(picked);
    EXPECT_TRUE(page->GetControl(CBorderDlg::kEdgeFrame)->IsShown());
    wxWindow* previous = page->GetControl(CBorderDlg::kEdgePrevious);
    wxWindow* next = page->GetControl(CBorderDlg::kEdgeNext);
    EXPECT_FALSE(previous->IsEnabled());
    EXPECT_TRUE(next->IsEnabled());
    EXPECT_TRUE(page->GetControl(CBorderDlg::kEdgeBrowse)->IsEnabled());
    EXPECT_FALSE(page->GetControl(CBorderDlg::kTextureBrowse)->IsShown());
    Press(next);
    Press(next);
    EXPECT_EQ(page->EdgePath(), (user / "edges" / "c.jpg").wstring());
    EXPECT_FALSE(next->IsEnabled());
    EXPECT_TRUE(previous->IsEnabled());
    Press(next);  // at the end: nothing
    EXPECT_EQ(page->GetValues().edgeIndex, 2);

    CDIBPtr rendered;
    ASSERT_EQ(group->Run(picture, &rendered, picture->GetRect(), 1, 1, nullptr, nullptr, 0), 1);
    EXPECT_EQ(filter->last.maskFromFile, 1);
    EXPECT_EQ(filter->last.maskPath, (user / "edges" / "c.jpg").wstring());
    ASSERT_FALSE(filter->last.maskImage.IsNull());
    EXPECT_EQ(filter->last.maskImage->GetPixelFormat(), PF_GRAY8);
    const CDIB* mask = filter->last.maskImage.Get();
    const int decoded = decodes;
    ASSERT_EQ(group->Run(picture, &rendered, picture->GetRect(), 1, 1, nullptr, nullptr, 0), 1);
    EXPECT_EQ(filter->last.maskImage.Get(), mask);
    EXPECT_EQ(decodes, decoded) << "decoded once per picture and size";

    // The texture that does not decode: no texture, the colour fills, the render still frames.
    Choose(static_cast<wxRadioButton*>(page->GetControl(CBorderDlg::kTextureBackground)));
    EXPECT_EQ(host->own, nullptr) << "no colour picking over a texture";
    EXPECT_FALSE(page->GetControl(CBorderDlg::kTextureNext)->IsEnabled());
    ASSERT_EQ(group->Run(picture, &rendered, picture->GetRect(), 1, 1, nullptr, nullptr, 0), 1);
    EXPECT_EQ(filter->last.textureMode, 0);
    EXPECT_EQ(page->GetValues().textureBackground, 1);
    KeepShot(Shot(page), "border-page-pictures");

    // An index beyond the list selects nothing, and next then picks the first.
    std::wstring text;
    page->GetSettings(text);
    BorderValues v;
    ASSERT_TRUE(ReadBorderSettings(text, v));
    v.edgeIndex = 9;
    v.edgePicture = 1;
    page->ApplySettingsText(WriteBorderSettings(v));
    EXPECT_EQ(page->EdgePath(), L"");
    EXPECT_TRUE(next->IsEnabled());
    EXPECT_FALSE(previous->IsEnabled());
    Press(next);
    EXPECT_EQ(page->EdgePath(), (shared / "edges" / "a.png").wstring());
    page->GetSettings(text);
    ASSERT_TRUE(ReadBorderSettings(text, v));
    EXPECT_EQ(v.edgeIndex, 0);
}

// The thumbnail popup over the group: the list's pictures as tiles (one that does not decode stays
// a white tile), the current one selected; each pick reaches the page at once and renders; Escape
// gives back the picture it opened on, Enter keeps the last pick. With no textures the texture
// popup cannot be opened. In the light and the dark scheme, against references.
TEST_F(GeometryPagesTest, TheThumbnailPopupPreviewsEachPickAndEscapeGivesBackTheFirst) {
    const fs::path edges = dir / "edges", textures = dir / "textures";
    fs::create_directories(edges);
    fs::create_directories(textures);
    const std::vector<std::wstring> paths{(edges / "arch.png").wstring(), (edges / "broken.png").wstring(),
                                          (edges / "wave.png").wstring()};
    for (const std::wstring& path : paths)
        std::ofstream(fs::path(path)) << "x";
    // Decoded on the popup's loader thread: no shared state.
    const auto decode = [](const std::wstring& path, int width, int height) -> CDIBPtr {
        if (path.find(L"broken") != std::wstring::npos)
            return {};
        const bool arch = path.find(L"arch") != std::wstring::npos;
        return testimg::Flat24(width, height, arch ? 40 : 200, arch ? 160 : 80, arch ? 220 : 40);
    };
    const CDIBPtr picture = testimg::Noise(120, 80, 24);
    host->whole = picture;
    ShowImage(picture);
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        ResetUiColorSchemeForTesting();
        SetUiColorScheme(scheme);
        OpenGroup(std::make_unique<CFramesAndBordersDlgParent>(40, -1));
        auto* page = Current<CBorderDlg>();
        ASSERT_NE(page, nullptr);
        page->SetPictureDecoder(decode);
        page->SetPictureFolders({edges}, {textures});
        Choose(static_cast<wxRadioButton*>(page->GetControl(CBorderDlg::kTextureBackground)));
        EXPECT_FALSE(page->GetControl(CBorderDlg::kTextureBrowse)->IsEnabled()) << "no textures to browse";
        Choose(static_cast<wxRadioButton*>(page->GetControl(CBorderDlg::kColourBackground)));
        Choose(static_cast<wxRadioButton*>(page->GetControl(CBorderDlg::kEdgePicture)));
        ASSERT_EQ(page->EdgePath(), paths[0]);

        Press(page->GetControl(CBorderDlg::kEdgeBrowse));
        CThumbnailPopupWnd* popup = page->GetThumbnailPopup();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(Pump([&] { return popup->IsShownOnScreen() && !popup->IsLoading(); }));
        EXPECT_EQ(popup->GetScreenRect(), page->PopupCover()->GetScreenRect());
        EXPECT_EQ(popup->GetPaths(), paths);
        ASSERT_EQ(popup->GetNames(), (std::vector<wxString>{"arch", "broken", "wave"}));
        EXPECT_EQ(popup->GetSelection(), 0) << "the current edge";
        // Tiles in rows as wide as the window allows.
        EXPECT_EQ(popup->TileRect(1).GetTopLeft() - popup->TileRect(0).GetTopLeft(),
                  wxPoint(CThumbnailPopupWnd::kCellWidth, 0));
        EXPECT_EQ(popup->GetThumbnailCount(), 2) << "the broken picture keeps its white tile";
        wxImage shot;
        Pump([&] {
            popup->Refresh();
            popup->Update();
            shot = CaptureScreenArea(popup->GetScreenRect());
            return shot.IsOk() && popup->GetButton(CThumbnailPopupWnd::kCancelId)->IsShownOnScreen();
        });
        const std::string name = std::string("border-thumbnail-popup") + (scheme ? "-dark" : "-light");
        KeepShot(shot, name);
        EXPECT_TRUE(MatchesReference(shot, name)) << name;

        // The popup follows the window it covers.
        wxWindow* cover = page->PopupCover();
        const wxRect covered = cover->GetScreenRect();
        cover->SetSize(cover->GetSize() - wxSize(20, 30));
        EXPECT_TRUE(Pump([&] {
            return cover->GetScreenRect() != covered && popup->GetScreenRect() == cover->GetScreenRect();
        }));
        cover->SetSize(covered.GetSize());

        // A pick previews at once; Escape gives back the first.
        host->Clear();
        const auto click = [&](int tile, wxEventType type) {
            wxMouseEvent e(type);
            e.SetPosition(popup->TileRect(tile).GetTopLeft() + wxPoint(10, 10));
            e.SetEventObject(popup->GetGrid());
            popup->GetGrid()->GetEventHandler()->ProcessEvent(e);
        };
        click(2, wxEVT_LEFT_DOWN);
        EXPECT_EQ(popup->GetSelection(), 2);
        EXPECT_EQ(page->EdgePath(), paths[2]);
        EXPECT_EQ(Refreshes(), 1);
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        popup->GetGrid()->GetEventHandler()->ProcessEvent(escape);
        EXPECT_EQ(page->EdgePath(), paths[0]);
        ASSERT_TRUE(Pump([&] { return page->GetThumbnailPopup() == nullptr; }));

        // Enter keeps the last pick.
        Press(page->GetControl(CBorderDlg::kEdgeBrowse));
        popup = page->GetThumbnailPopup();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(Pump([&] { return popup->IsShownOnScreen(); }));
        click(1, wxEVT_LEFT_DOWN);
        wxKeyEvent enter(wxEVT_CHAR_HOOK);
        enter.m_keyCode = WXK_RETURN;
        popup->GetGrid()->GetEventHandler()->ProcessEvent(enter);
        ASSERT_TRUE(Pump([&] { return page->GetThumbnailPopup() == nullptr; }));
        EXPECT_EQ(page->EdgePath(), paths[1]);
        // The picture that does not decode frames as none: the render still succeeds.
        CDIBPtr rendered;
        EXPECT_EQ(group->Run(picture, &rendered, picture->GetRect(), 1, 1, nullptr, nullptr, 0), 1);

        // Closing the group with a popup open closes the popup.
        Press(page->GetControl(CBorderDlg::kEdgeBrowse));
        wxWeakRef<CThumbnailPopupWnd> open = page->GetThumbnailPopup();
        ASSERT_TRUE(open);
        group.reset();
        EXPECT_TRUE(Pump([&] { return !open; }));
    }
    ResetUiColorSchemeForTesting();
}

// The texture pop-up over a folder the test makes with ImageMagick: eight small PNG and JPEG
// pictures, a broken JPEG, a text named like a picture and a ".jpeg" the lists do not take. It
// lists the nine by name, decodes the eight through the codec plug-ins into tiles of their own
// colours, and leaves the broken one's tile white.
TEST_F(GeometryPagesTest, TheThumbnailPopupListsAndDecodesARealFolder) {
    CPlugInManager plugIns;
    LoadCodecPlugIns(plugIns, (dir / "journal").string());
    const fs::path edges = dir / "edges", textures = dir / "textures";
    fs::create_directories(edges);
    fs::create_directories(textures);
    struct Made {
        const char* name;
        int red, green, blue;
    };
    const Made made[] = {{"a1.png", 200, 30, 30}, {"a2.jpg", 30, 180, 40},  {"a3.png", 40, 60, 210},
                         {"a4.jpg", 220, 200, 40}, {"a5.png", 30, 200, 200}, {"a6.jpg", 180, 40, 190},
                         {"a7.png", 90, 90, 90},   {"a8.jpg", 250, 140, 20}};
    const auto colour = [](const Made& m) {
        char text[16];
        std::snprintf(text, sizeof text, "#%02x%02x%02x", m.red, m.green, m.blue);
        return std::string(text);
    };
    for (const Made& m : made)
        ASSERT_EQ(std::system(("convert -size 12x10 xc:'" + colour(m) + "' -quality 95 '" + (textures / m.name).string() + "'").c_str()), 0);
    ASSERT_EQ(std::system(("convert -size 12x10 xc:white '" + (textures / "scan.jpeg").string() + "'").c_str()), 0);
    std::ofstream(textures / "photo.jpg.txt") << "not a picture";
    std::ofstream(textures / "broken.jpg", std::ios::binary) << "\xFF\xD8\xFF\xE0 not the rest";
    ASSERT_EQ(std::system(("convert -size 12x10 xc:gray '" + (edges / "edge.png").string() + "'").c_str()), 0);

    ShowImage(testimg::Noise(120, 80, 24));
    OpenGroup(std::make_unique<CFramesAndBordersDlgParent>(40, -1));
    auto* page = Current<CBorderDlg>();
    ASSERT_NE(page, nullptr);
    page->SetPictureFolders({edges}, {textures});
    Choose(static_cast<wxRadioButton*>(page->GetControl(CBorderDlg::kTextureBackground)));
    ASSERT_TRUE(page->GetControl(CBorderDlg::kTextureBrowse)->IsEnabled());
    Press(page->GetControl(CBorderDlg::kTextureBrowse));
    CThumbnailPopupWnd* popup = page->GetThumbnailPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(Pump([&] { return popup->IsShownOnScreen() && !popup->IsLoading(); }));
    EXPECT_EQ(popup->GetNames(), (std::vector<wxString>{"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "broken"}));
    EXPECT_EQ(popup->GetThumbnailCount(), 8) << "the broken picture decodes to nothing";

    // Each tile's middle on the screen, in the picture's colour (JPEG within a few levels).
    wxWindow* grid = popup->GetGrid();
    for (size_t i = 0; i <= std::size(made); ++i) {
        SCOPED_TRACE(i);
        const wxRect tile = popup->TileRect(int(i));
        const wxPoint middle = grid->ClientToScreen(tile.GetTopLeft() + wxPoint(tile.width / 2, tile.height / 2));
        wxImage shot;
        ASSERT_TRUE(Pump([&] {
            grid->Refresh();
            grid->Update();
            shot = CaptureScreenArea(wxRect(middle, wxSize(1, 1)));
            return shot.IsOk();
        }));
        const int want[3] = {i < std::size(made) ? made[i].red : 255, i < std::size(made) ? made[i].green : 255,
                             i < std::size(made) ? made[i].blue : 255};
        EXPECT_NEAR(shot.GetRed(0, 0), want[0], 6);
        EXPECT_NEAR(shot.GetGreen(0, 0), want[1], 6);
        EXPECT_NEAR(shot.GetBlue(0, 0), want[2], 6);
    }
    popup->Cancel();
    ASSERT_TRUE(Pump([&] { return page->GetThumbnailPopup() == nullptr; }));
    group.reset();
    SetImagePlugInManager(nullptr);
}

// While the border page is shown the edit view fits the whole framed picture and has no scroll
// bars, also when zoomed in (its whole window shows the picture); leaving the page, or closing the
// group on it, gives them back.
TEST_F(GeometryPagesTest, TheBorderPageHidesTheViewScrollBarsWhileShown) {
    auto* tabs = new CViewTabManager;
    ASSERT_TRUE(tabs->Create(frame));
    tabs->CreateControls(1);
    tabs->SetSize(0, 210, 300, 400);
    struct Host : PlainHostCallbacks {
        wxWindow* view = nullptr;
        HostWindowHandle GetEditView() override { return view; }
    } callbacks;
    tabs->SetHost(&callbacks);
    const CDIBPtr image = testimg::Noise(800, 600, 24);
    tabs->SetOriginalImage(image);
    tabs->SetEditedImage(image, 800);
    tabs->SelectTab(EditedTabIndex(), TRUE);
    ASSERT_TRUE(Pump([&] { return tabs->GetEditedView()->GetImageWidth() == 800; }));
    CEditSlotView* edited = tabs->GetEditedView();
    // The bars take room from the window: zoomed in, its client area is smaller than when the whole
    // picture fits.
    ASSERT_EQ(tabs->ZoomToFit(3, TRUE), 1);
    ASSERT_TRUE(Pump([&] { return edited->GetClientSize().x > 0; }));
    const wxSize bare = edited->GetClientSize();
    const auto zoomIn = [&] { tabs->SetZoom(2, 1, FALSE, FALSE, FALSE); };
    zoomIn();
    ASSERT_TRUE(Pump([&] { return edited->GetClientSize() != bare; })) << "at 200 % the bars show";
    callbacks.view = edited;
    host->app = &callbacks;
    for (bool closeOnPage : {false, true}) {
        SCOPED_TRACE(closeOnPage);
        OpenGroup(std::make_unique<CFramesAndBordersDlgParent>(40, -1));
        ASSERT_NE(Current<CBorderDlg>(), nullptr);
        EXPECT_LE(tabs->GetZoomPercent(), 100);
        EXPECT_FALSE(edited->AreScrollBarsShown());
        zoomIn();
        EXPECT_EQ(tabs->GetZoomPercent(), 200);
        EXPECT_LE(edited->GetScrollRange(wxHORIZONTAL), 1) << "no bars, even zoomed in";
        EXPECT_TRUE(Pump([&] { return edited->GetClientSize() == bare; }));
        if (!closeOnPage) {
            group->OnSelChanging();
            group->OnSelChange(1);
            EXPECT_TRUE(edited->AreScrollBarsShown());
        }
        group.reset();
        EXPECT_TRUE(edited->AreScrollBarsShown());
        zoomIn();
        EXPECT_GT(edited->GetScrollRange(wxHORIZONTAL), 1);
        EXPECT_TRUE(Pump([&] { return edited->GetClientSize() != bare; })) << "the bars are back";
    }
    host->app = nullptr;
}

}  // namespace
}  // namespace GeometryPagesTest_cpp
