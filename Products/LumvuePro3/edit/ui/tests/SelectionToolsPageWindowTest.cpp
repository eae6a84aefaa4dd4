// The selection tools page on the screen, in the selections group's sheet beside a real view tab
// manager whose edited view shows a selection the test owns: the drawing tools its radios choose
// and the wand's settings, the choices remembered, invert, clear, the swap that waits for a
// replaced selection, the mask shown while its button is held, the saved selections (checked with
// ImageMagick), and its picture in both schemes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "ControlsUI/ButtonST.h"
#include "ControlsUI/FancySlider.h"
#include "ControlsUI/FlatComboBox.h"
#include "ControlsUI/VykRadioButton.h"
#include "Edit/EditMaskBuffer.h"
#include "Edit/FilterPageFactory.h"
#include "EditUI/EditSlotView.h"
#include "EditUI/FilterControls.h"
#include "EditUI/FilterGroupDialogs.h"
#include "EditUI/LayerView.h"
#include "EditUI/PresetControlsDialog.h"
#include "EditUI/SelectionToolsPage.h"
#include "EditUI/ViewTabManager.h"
#include "ImageDocumentTesting/CodecPlugIns.h"
#include "EditWindowTesting.h"
#include "FakeFilterHost.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImageLib/DIBManager.h"
#include "ImageLibTesting/TestImages.h"
#include "ModalTesting.h"
#include "PageWindowTesting.h"
#include "ProgramTesting/FrameTesting.h"
#include "ReferenceImage.h"
#include "Viewer/DrawingToolSettings.h"
#include "ViewerTesting/PlainHostCallbacks.h"

namespace SelectionToolsPageWindowTest_cpp {
namespace {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 120, kHeight = 80;

// The viewer's side: its drawing-tool settings, the tools chosen with their options, and the edit
// view it shows.
struct SelectionHost : PlainHostCallbacks {
    DrawSettings settings = MakeViewerDrawingToolSettings({});
    std::vector<std::pair<int, int>> tools;
    wxWindow* view = nullptr;
    int SelectEditTool(int tool, int option) override { return tools.emplace_back(tool, option), 1; }
    DrawSettings* GetDrawSettings() override { return &settings; }
    HostWindowHandle GetEditView() override { return view; }
};

class PageHost : public FakeFilterHost {
public:
    SelectionHost* app = nullptr;
    CDIBPtr source;
    IHostAppCB* GetHost() override { return app; }
    void GetSourceImage(CDIBPtr* out) override { *out = source; }
};

std::string CommandOutput(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
        pclose(pipe);
    }
    return text;
}

// The mask's value at (x, y), y from the top.
int MaskAt(const EditMaskBuffer& mask, int x, int y) {
    const CDIBPtr& image = mask.MaskImage();
    return image->GetScanLine(image->MemoryRowOf(y))[x];
}

struct SelectionToolsPageWindowTest : ::testing::Test {
    // Saved selections are written and read by the codec plug-ins, in this process.
    static void SetUpTestSuite() {
        InitDIBManager();
        plugIns = new CPlugInManager;
        LoadCodecPlugIns(*plugIns, (fs::temp_directory_path() / ("lumvue-selections-journal-" + std::to_string(::getpid()))).string());
    }
    static void TearDownTestSuite() {
        SetImagePlugInManager(nullptr);
        delete plugIns;
        plugIns = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(registry.Begin("selections-ui"));
        folder = fs::path(registry.dir) / "Saved Selections";
        RegisterSelectionToolsPage(folder);
        host.app = &app;
        previousHandler = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            messages.push_back(text);
            return answer;
        });
    }
    void TearDown() override {
        Close();
        SetMessageBoxHandler(previousHandler);
        registry.End();
    }
    // A frame with the view tab manager showing a picture at its top, the group's sheet below;
    // the edited view shows the test's selection.
    void OpenFrame(int scheme = 0) {
        frame = ShowPageFrame("selections", wxPoint(0, 0), wxSize(320, 760), scheme);
        ASSERT_NE(frame, nullptr);
        host.source = testimg::Noise(kWidth, kHeight, 24);
        tabs = ShowViewTabs(frame, app, host.source, wxSize(300, 180));
        ASSERT_NE(tabs, nullptr);
        app.view = tabs->GetEditedView();
        View()->SetSelectionMask(&mask);
    }
    void OpenGroup(int pixelFormat = 40) {
        group = std::make_unique<CSelectionsDlg>(pixelFormat, -1);
        if (!ShowGroupSheet(*group, host, frame, 0, wxRect(0, 190, 300, 560))) {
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
    CSelectionToolsDlg* Page() { return dynamic_cast<CSelectionToolsDlg*>(group->FindMember("CSelectionToolsDlg")); }
    CLayerView* View() { return tabs->GetEditedView(); }
    int Outline() { return OutlineFlagOf(View()); }
    void SetOutline(int show) { SetOutlineFlagOf(View(), show); }
    static void ClickRadio(CVykRadioButton* radio) {
        ClickWindow(radio, wxPoint(CVykRadioButton::MarkWidth / 2, radio->GetClientSize().y / 2));
    }
    static void Choose(CFlatComboBox* list, int index) {
        list->SetSelection(index);
        wxCommandEvent event(wxEVT_COMBOBOX, list->GetId());
        event.SetEventObject(list);
        event.SetInt(index);
        list->ProcessWindowEvent(event);
    }
    // The save button, with `name` typed into the name dialog and OK (or Cancel when `ok` is false).
    void SaveAs(const std::wstring& name, bool ok = true) {
        WhenModal<CPresetNameDlg>([name, ok](CPresetNameDlg& dialog) {
            dialog.NameEdit()->ChangeValue(wxString(name));
            wxCommandEvent press(wxEVT_BUTTON, ok ? wxID_OK : wxID_CANCEL);
            dialog.ProcessWindowEvent(press);
        });
        Page()->SaveSelection();
    }
    std::vector<std::wstring> Listed() {
        std::vector<std::wstring> names;
        for (unsigned i = 0; i < Page()->GetSavedList()->GetCount(); ++i)
            names.push_back(Page()->GetSavedList()->GetString(i).ToStdWstring());
        return names;
    }
    std::string Bytes(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static inline CPlugInManager* plugIns = nullptr;
    EditBundle bundle;
    PageTestRegistry registry;
    fs::path folder;
    SelectionHost app;
    PageHost host;
    EditMaskBuffer mask{kWidth, kHeight};
    wxFrame* frame = nullptr;
    CViewTabManager* tabs = nullptr;
    std::unique_ptr<CSelectionsDlg> group;
    MessageBoxHandler previousHandler;
    std::vector<std::wstring> messages;
    int answer = IDOK;
};

TEST_F(SelectionToolsPageWindowTest, ColourAndGreyPicturesGetThePage) {
    OpenFrame();
    for (auto [format, pages] : {std::pair{40, 1}, std::pair{48, 1}, std::pair{72, 1}, std::pair{80, 0}}) {
        SCOPED_TRACE(format);
        OpenGroup(format);
        EXPECT_EQ(group->GetPageCount(), pages);
        group.reset();
    }
}

// It opens on the lasso; the radios choose the drawing tools, the rectangle's forms its option,
// and the wand's controls (shown only for the wand) set the wand's settings.
TEST_F(SelectionToolsPageWindowTest, TheRadiosChooseTheToolsAndTheWandTakesItsSettings) {
    OpenFrame();
    OpenGroup();
    CSelectionToolsDlg* page = Page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(app.tools, (std::vector<std::pair<int, int>>{{3, 0}}));
    EXPECT_TRUE(page->GetRadio(CSelectionToolsDlg::kFreeRadio)->GetValue());
    EXPECT_EQ(page->GetDescriptionText()->GetLabel().ToStdWstring().substr(0, 6), L"Lasso:");
    EXPECT_FALSE(page->GetThresholdSlider()->IsShown());
    EXPECT_FALSE(page->GetRadio(CSelectionToolsDlg::kEllipseForm)->IsShown());
    EXPECT_EQ(page->HasEffect(0), 0);
    EXPECT_EQ(page->HasPresets(), 0);
    ASSERT_FALSE(host.infos.empty());
    EXPECT_EQ(host.infos.back().flags, CSelectionToolsDlg::kTabFlags);

    ClickRadio(page->GetRadio(CSelectionToolsDlg::kRectangleRadio));
    ASSERT_TRUE(Pump([&] { return app.tools.size() == 2; }));
    EXPECT_EQ(app.tools.back(), (std::pair{2, 0}));
    ASSERT_TRUE(page->GetRadio(CSelectionToolsDlg::kEllipseForm)->IsShown());
    ClickRadio(page->GetRadio(CSelectionToolsDlg::kEllipseForm));
    ASSERT_TRUE(Pump([&] { return app.tools.size() == 3; }));
    EXPECT_EQ(app.tools.back(), (std::pair{2, 1}));
    EXPECT_TRUE(page->GetRadio(CSelectionToolsDlg::kRectangleRadio)->GetValue());

    ClickRadio(page->GetRadio(CSelectionToolsDlg::kWandRadio));
    ASSERT_TRUE(Pump([&] { return app.tools.size() == 4; }));
    EXPECT_EQ(app.tools.back(), (std::pair{13, 0}));
    EXPECT_FALSE(page->GetRadio(CSelectionToolsDlg::kEllipseForm)->IsShown());
    ASSERT_TRUE(page->GetThresholdSlider()->IsShown());
    page->GetThresholdSlider()->GetEdit()->SetValue("77");
    ASSERT_TRUE(Pump([&] { return app.settings.magicWandThreshold == 77; }));
    ClickRadio(page->GetRadio(CSelectionToolsDlg::kGlobalMode));
    ASSERT_TRUE(Pump([&] { return app.settings.magicWandMode == 1; }));
    for (int type : {2, 1, 0}) {
        Choose(page->GetColourTypeList(), type);
        EXPECT_EQ(app.settings.magicWandColorType, type);
    }
    Choose(page->GetColourTypeList(), 2);

    // Closed, the page leaves its choices for the next time.
    group.reset();
    EXPECT_EQ(ReadSelectionPageChoices(), (SelectionPageChoices{3, 77, 2}));
    app.tools.clear();
    OpenGroup();
    EXPECT_EQ(app.tools, (std::vector<std::pair<int, int>>{{13, 0}}));
    EXPECT_TRUE(Page()->GetRadio(CSelectionToolsDlg::kWandRadio)->GetValue());
    EXPECT_EQ(Page()->GetThresholdSlider()->GetValue(), 77);
    EXPECT_EQ(app.settings.magicWandColorType, 2);
}

// A remembered type without a radio checks none of the shown ones, blanks the description and
// leaves the view's tool as it was.
TEST_F(SelectionToolsPageWindowTest, ARememberedTypeWithoutARadioChoosesNoTool) {
    OpenFrame();
    struct Case {
        int type;
        int checked;  // the shown radio checked; 0 for none
        std::vector<std::pair<int, int>> tools;
    } cases[] = {{4, 0, {}}, {5, 0, {}}, {1, 0, {}}, {2, CSelectionToolsDlg::kRectangleRadio, {{2, 0}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        StoreSelectionPageChoices({c.type, 20, 0});
        app.tools.clear();
        OpenGroup();
        for (int id : {CSelectionToolsDlg::kFreeRadio, CSelectionToolsDlg::kRectangleRadio, CSelectionToolsDlg::kWandRadio})
            EXPECT_EQ(Page()->GetRadio(id)->GetValue(), id == c.checked) << id;
        EXPECT_EQ(app.tools, c.tools);
        EXPECT_EQ(Page()->GetDescriptionText()->GetLabel().Trim().IsEmpty(), c.checked == 0 && c.type != 1);
        group.reset();
    }
}

TEST_F(SelectionToolsPageWindowTest, InvertAndClearChangeTheViewsSelection) {
    OpenFrame();
    OpenGroup();
    mask.DrawShape(10, 10, 30, 20, 0, 1);
    ClickWindow(Page()->GetButton(CSelectionToolsDlg::kInvert));
    ASSERT_TRUE(Pump([&] { return MaskAt(mask, 0, 0) == 255; }));
    EXPECT_EQ(MaskAt(mask, 15, 15), 0);
    EXPECT_EQ(View()->GetSelectionMask(), &mask);
    ClickWindow(Page()->GetButton(CSelectionToolsDlg::kClear));
    ASSERT_TRUE(Pump([&] { return mask.IsEmpty(); }));
    EXPECT_EQ(MaskAt(mask, 0, 0), 0);
}

// The swap waits for a selection that a selection tool replaced (the manager hands it over); an
// empty one is nothing to go back to. Swapping twice comes back.
TEST_F(SelectionToolsPageWindowTest, SwapWaitsForAReplacedSelectionAndGoesBackAndForth) {
    OpenFrame();
    OpenGroup();
    CVykButtonST* swap = Page()->GetButton(CSelectionToolsDlg::kSwap);
    EXPECT_FALSE(swap->IsEnabled());
    EXPECT_EQ(group->TakeMaskBuffer(new EditMaskBuffer(kWidth, kHeight)), 1);
    EXPECT_FALSE(swap->IsEnabled());
    auto* replaced = new EditMaskBuffer(kWidth, kHeight);
    replaced->DrawShape(50, 40, 60, 50, 0, 1);
    group->TakeMaskBuffer(replaced);
    EXPECT_TRUE(swap->IsEnabled());
    mask.DrawShape(10, 10, 30, 20, 0, 1);
    ClickWindow(swap);
    ASSERT_TRUE(Pump([&] { return MaskAt(mask, 55, 45) == 255; }));
    EXPECT_EQ(MaskAt(mask, 15, 15), 0);
    ClickWindow(swap);
    ASSERT_TRUE(Pump([&] { return MaskAt(mask, 15, 15) == 255; }));
    EXPECT_EQ(MaskAt(mask, 55, 45), 0);
}

// Held, the button shows the mask as the picture (white where selected, black elsewhere) with no
// outline; released, the picture and the outline come back.
TEST_F(SelectionToolsPageWindowTest, HoldingShowMaskShowsTheMaskWithoutTheOutline) {
    OpenFrame();
    OpenGroup();
    mask.DrawShape(0, 0, kWidth / 2, kHeight, 0, 1);
    SetOutline(1);
    auto* view = dynamic_cast<CEditDIBView*>(View());
    ASSERT_NE(view, nullptr);
    wxImage before;
    Pump([&] {
        view->Refresh();
        view->Update();
        before = testing_frame::CaptureClient(view);
        return false;
    }, 20);
    CVykButtonST* show = Page()->GetButton(CSelectionToolsDlg::kShowMask);
    wxUIActionSimulator mouse;
    mouse.MouseMove(show->GetScreenRect().GetPosition() + show->GetSize() / 2);
    Pump([] { return true; }, 20);
    mouse.MouseDown();
    ASSERT_TRUE(Pump([&] { return Page()->IsShowingMask(); }));
    EXPECT_EQ(Outline(), 0);
    EXPECT_EQ(view->HasOverlayImage(), 1);
    // The picture is centred in the view at 1:1: its left half white, its right half black.
    POINT left{}, right{};
    view->ImageToWindow(&left, 10, kHeight / 2);
    view->ImageToWindow(&right, kWidth - 10, kHeight / 2);
    wxImage held;
    ASSERT_TRUE(Pump([&] {
        view->Refresh();
        view->Update();
        held = testing_frame::CaptureClient(view);
        return held.GetRed(left.x, left.y) == 255 && held.GetRed(right.x, right.y) == 0;
    }));
    EXPECT_EQ(held.GetGreen(left.x, left.y), 255);
    KeepShot(held, "selection-mask-held");
    mouse.MouseUp();
    ASSERT_TRUE(Pump([&] { return !Page()->IsShowingMask(); }));
    EXPECT_EQ(Outline(), 1);
    EXPECT_EQ(view->HasOverlayImage(), 0);
    EXPECT_EQ(View()->GetSelectionMask(), &mask);
    wxImage after;
    EXPECT_TRUE(Pump([&] {
        view->Refresh();
        view->Update();
        after = testing_frame::CaptureClient(view);
        return after.GetRed(right.x, right.y) == before.GetRed(right.x, right.y);
    }, 200)) << before.GetRed(right.x, right.y) << " " << after.GetRed(right.x, right.y);
    KeepShot(before, "selection-mask-before");
    KeepShot(after, "selection-mask-after");
}

// Saved, a selection is an 8-bit grey BMP that ImageMagick reads at the mask's size; it is listed,
// comes back as the selection, and replacing or deleting it asks first.
TEST_F(SelectionToolsPageWindowTest, ASavedSelectionIsAGreyBmpThatComesBack) {
    OpenFrame();
    OpenGroup();
    mask.DrawShape(10, 10, 30, 20, 0, 1);
    SaveAs(L"sky");
    const fs::path sky = folder / "sky.bmp";
    ASSERT_TRUE(fs::exists(sky)) << (messages.empty() ? std::string() : std::string(messages[0].begin(), messages[0].end()));
    EXPECT_EQ(CommandOutput("identify -format '%w %h %r %z' '" + sky.string() + "'"), "120 80 PseudoClass Gray  8");
    // ImageMagick's own pixels: white inside the rectangle, black outside.
    EXPECT_EQ(CommandOutput("convert '" + sky.string() + "' -format '%[fx:int(255*p{15,15}.r)] %[fx:int(255*p{40,40}.r)]' info:"),
              "255 0");
    EXPECT_EQ(Listed(), std::vector<std::wstring>{L"sky"});
    EXPECT_TRUE(Page()->GetButton(CSelectionToolsDlg::kDelete)->IsEnabled());

    // Another selection under the same name: Cancel keeps the file, OK replaces it.
    const std::string saved = Bytes(sky);
    mask.Invert();
    answer = IDCANCEL;
    SaveAs(L"sky");
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(Bytes(sky), saved);
    answer = IDOK;
    SaveAs(L"sky");
    EXPECT_NE(Bytes(sky), saved);
    mask.Invert();
    SaveAs(L"sky");
    // Cancel in the name dialog saves nothing.
    messages.clear();
    SaveAs(L"never", false);
    EXPECT_FALSE(fs::exists(folder / "never.bmp"));
    EXPECT_TRUE(messages.empty());

    // Loaded over another selection, it is the selection again; the view keeps its own mask.
    mask.Clear();
    mask.DrawShape(60, 40, 70, 50, 0, 1);
    Choose(Page()->GetSavedList(), 0);
    EXPECT_EQ(MaskAt(mask, 15, 15), 255);
    EXPECT_EQ(MaskAt(mask, 65, 45), 0);
    EXPECT_EQ(View()->GetSelectionMask(), &mask);

    // Delete: No keeps it, Yes removes it.
    messages.clear();
    answer = IDNO;
    ClickWindow(Page()->GetButton(CSelectionToolsDlg::kDelete));
    ASSERT_TRUE(Pump([&] { return messages.size() == 1; }));
    EXPECT_TRUE(fs::exists(sky));
    answer = IDYES;
    ClickWindow(Page()->GetButton(CSelectionToolsDlg::kDelete));
    ASSERT_TRUE(Pump([&] { return messages.size() == 2; }));
    EXPECT_FALSE(fs::exists(sky));
    EXPECT_TRUE(Listed().empty());
    EXPECT_FALSE(Page()->GetButton(CSelectionToolsDlg::kDelete)->IsEnabled());
}

// A name becomes a file name: anything that is not one plain name in the folder is refused with
// a message and writes nothing, in the folder or beside it.
TEST_F(SelectionToolsPageWindowTest, NamesThatAreNoPlainFileNameAreRefused) {
    OpenFrame();
    OpenGroup();
    mask.DrawShape(10, 10, 30, 20, 0, 1);
    for (const std::wstring& name : {std::wstring(L""), std::wstring(L"."), std::wstring(L".."), std::wstring(L"../x"),
                                     std::wstring(L"a/b"), std::wstring(L"a\\b"), std::wstring(300, L'n'), std::wstring(L"a\x01" L"b")}) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        messages.clear();
        SaveAs(name);
        EXPECT_EQ(messages.size(), 1u);
    }
    EXPECT_FALSE(fs::exists(folder) && !fs::is_empty(folder));
    EXPECT_FALSE(fs::exists(folder.parent_path() / "x.bmp"));
    EXPECT_TRUE(Listed().empty());
}

// Only 8-bit grey BMPs of the picture's size are listed; one that fails when chosen keeps the
// selection and says so.
TEST_F(SelectionToolsPageWindowTest, OnlyGreyMasksOfThePicturesSizeAreListedAndABadOneKeepsTheSelection) {
    fs::create_directories(folder);
    const auto convert = [&](const std::string& made, const std::string& file) {
        CommandOutput("convert " + made + " 'BMP3:" + (folder / file).string() + "'");
        ASSERT_TRUE(fs::exists(folder / file)) << file;
    };
    convert("-size 80x120 gradient:black-white -rotate 90 -colorspace gray -depth 8 -type Palette -compress none", "fits.bmp");
    convert("-size 80x120 gradient:black-white -colorspace gray -depth 8 -type Palette -compress none", "turned.bmp");
    convert("-size 120x80 xc:red -type TrueColor", "colour.bmp");
    std::ofstream(folder / "corrupt.bmp") << "BM not a picture";
    OpenFrame();
    OpenGroup();
    EXPECT_EQ(Listed(), std::vector<std::wstring>{L"fits"});

    mask.DrawShape(10, 10, 30, 20, 0, 1);
    fs::resize_file(folder / "fits.bmp", 200);  // cut after the listing
    Choose(Page()->GetSavedList(), 0);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(MaskAt(mask, 15, 15), 255);
    EXPECT_EQ(MaskAt(mask, 50, 50), 0);
    EXPECT_TRUE(Listed().empty());
}

TEST_F(SelectionToolsPageWindowTest, ThePagesPicture) {
    for (int scheme : {0, 2}) {
        const std::string name = std::string("selection-page-") + (scheme ? "dark" : "light");
        SCOPED_TRACE(name);
        OpenFrame(scheme);
        StoreSelectionPageChoices({3, 20, 0});
        OpenGroup();
        auto* page = dynamic_cast<wxWindow*>(group->GetCurrentPage());
        ASSERT_NE(page, nullptr);
        // The pointer an earlier click left over a control would show it hot.
        wxUIActionSimulator().MouseMove(frame->GetScreenRect().GetBottomRight() + wxPoint(40, 40));
        const wxImage shot = PageShot(page, frame);
        KeepShot(shot, name);
        // The fancy slider draws its caption black in every scheme (docs/filter-pages.md).
        std::vector<wxRect> faint;
        if (scheme) faint.push_back(wxRect(Page()->GetThresholdSlider()->GetPosition(), wxSize(180, 24)));
        EXPECT_TRUE(MatchesReference(shot, name, faint));
        Close();
    }
}

}  // namespace
}  // namespace
}  // namespace SelectionToolsPageWindowTest_cpp
