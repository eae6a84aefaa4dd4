// The watermark page in its group's sheet beside an edit view whose host makes the real
// watermark tool: the logo lands centred at its size, a colour clicked on the thumbnail becomes
// the key, the colour edits correct what is typed, a picture file blended at half opacity
// agrees with ImageMagick's composite of the same files, pictures of the same name in two
// folders stay two entries, a picture that is gone or does not decode says so and the logo
// takes its place; the page in the light and the dark scheme.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <wx/checkbox.h>
#include <wx/frame.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/FancySlider.h"
#include "ControlsUI/FlatComboBox.h"
#include "Edit/FilterPageFactory.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/FilterControls.h"
#include "EditUI/FilterGroupDialogs.h"
#include "EditUI/WatermarkColourPicker.h"
#include "EditUI/WatermarkPage.h"
#include "EditUI/WatermarkTool.h"
#include "ImageDocumentTesting/CodecPlugIns.h"
#include "EditWindowTesting.h"
#include "FakeFilterHost.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImageLib/BitDepth.h"
#include "ImageLibTesting/TestImages.h"
#include "PageWindowTesting.h"
#include "ProgramTesting/ScreenArea.h"

namespace WatermarkPageTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// The host: the watermark tool the page asks for, on the edit view; the whole picture as the
// source.
class WatermarkHost : public FakeFilterHost {
public:
    explicit WatermarkHost(CEditDIBView* view) : view(view) {}
    ~WatermarkHost() override { DeleteTool(); }
    void* CreateTool(ToolGuid id, const ToolInfo*) override {
        DeleteTool();
        if (id == CWatermarkTool::kId) own = std::make_unique<CWatermarkTool>();
        if (own) view->SetTool(own.get());
        return GetTool();
    }
    void* GetTool() override { return own ? static_cast<CSubject*>(own.get()) : nullptr; }
    void DeleteTool() override {
        if (view) view->SetTool(nullptr);
        own.reset();
    }
    void GetSourceImage(CDIBPtr* out) override {
        if (out) *out = picture;
    }
    CEditDIBView* view;
    std::unique_ptr<CEditViewTool> own;
    CDIBPtr picture;
};

// Soft bands, so that the watermark stands out.
CDIBPtr Bands(int width, int height) {
    CDIBPtr image = testimg::Blank(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = testimg::P24(image, x, y);
            p[0] = uint8_t(110 + (x + y) % 40), p[1] = uint8_t(130 + x % 50), p[2] = uint8_t(150 + y % 60);
        }
    return image;
}

wxImage ToImage(const CDIBPtr& dib) {
    wxImage image(dib->GetWidth(), dib->GetHeight(), false);
    for (int y = 0; y < dib->GetHeight(); ++y)
        for (int x = 0; x < dib->GetWidth(); ++x) {
            const uint8_t* p = testimg::P24(dib, x, y);
            image.SetRGB(x, y, p[2], p[1], p[0]);
        }
    return image;
}

int Shell(const std::string& command) { return std::system(command.c_str()); }

struct WatermarkPageTest : ::testing::Test {
    void SetUp() override {
        ClearFilterPageRegistrations();
        RegisterWatermarkPage();
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        LoadCodecPlugIns(plugIns, (settings.dir / "journal").string());
        previousHandler = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            messages.push_back(text);
            return IDOK;
        });
        frame = new wxFrame(nullptr, wxID_ANY, "watermark page", wxPoint(0, 0), wxSize(640, 660));
        wxTheApp->SetTopWindow(frame);
        view = new CEditDIBView(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
        host = std::make_unique<WatermarkHost>(view);
        frame->Show();
        ASSERT_TRUE(Pump([&] { return view->IsShownOnScreen(); }));
    }
    void TearDown() override {
        group.reset();
        host.reset();
        frame->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        wxTheApp->ProcessIdle();
        SetMessageBoxHandler(previousHandler);
        ClearFilterPageRegistrations();
        SetImagePlugInManager(nullptr);
    }
    // The picture on the view and the watermark group beside it; the page's first update done.
    void Open(const CDIBPtr& picture) {
        host->picture = picture;
        view->SetImage(picture);
        group = std::make_unique<CWatermarkDlgParent>(40, -1);
        FilterInfo info;
        group->GetFilterInfo(&info, host.get());
        wxWindow* sheet = nullptr;
        ASSERT_EQ(group->CreateSheet(frame, &sheet), 1);
        sheet->SetSize(wxRect(310, 0, 320, 640));
        view->SetSize(wxRect(0, 0, 300, 200));
        group->SelectPage(0);
        page = dynamic_cast<CWatermarkDlg*>(group->GetCurrentPage());
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(Pump([&] { return page->IsShownOnScreen(); }));
        tool = page->WatermarkTool();
        ASSERT_NE(tool, nullptr) << "the page made the watermark tool";
        Settle();
    }
    // Until the page's scheduled update reached the tool.
    void Settle() { ASSERT_TRUE(Pump([&] { return !page->IsUpdatePending(); })); }
    static void Check(wxCheckBox* box, bool on) {
        box->SetValue(on);
        wxCommandEvent e(wxEVT_CHECKBOX, box->GetId());
        e.SetEventObject(box);
        e.SetInt(on);
        box->GetEventHandler()->ProcessEvent(e);
    }
    // A picture file made by ImageMagick's convert from `made`.
    fs::path Picture(const std::string& name, const std::string& made) {
        const fs::path file = settings.dir / name;
        fs::create_directories(file.parent_path());
        EXPECT_EQ(Shell("convert " + made + "'" + file.string() + "'"), 0);
        return file;
    }
    RECT PlacedRect() const { return tool->GetWatermarkRect(); }

    ScratchSettings settings{"watermark-page"};
    EditBundle bundle;
    CPlugInManager plugIns;
    MessageBoxHandler previousHandler;
    std::vector<std::wstring> messages;
    wxFrame* frame = nullptr;
    CEditDIBView* view = nullptr;
    std::unique_ptr<WatermarkHost> host;
    std::unique_ptr<CFilterGroupDialog> group;
    CWatermarkDlg* page = nullptr;
    CWatermarkTool* tool = nullptr;
};

}  // namespace

TEST_F(WatermarkPageTest, TheLogoLandsCentredAndAColourClickedOnTheThumbnailBecomesTheKey) {
    Open(Bands(1000, 700));
    // A fifth of the shorter side, 140, centred on the picture; shown by the tool's layer.
    EXPECT_EQ(page->GetCurrentFile(), kBuiltInWatermark);
    EXPECT_EQ(PlacedRect(), (RECT{430, 280, 570, 420}));
    ASSERT_FALSE(page->GetPicture().colour.IsNull()) << "the built-in logo";
    EXPECT_EQ(tool->GetPrepared().GetImage()->GetWidth(), 140);
    wxCheckBox* useKey = page->GetCheckBox(CWatermarkDlg::kUseKeyColour);
    wxCheckBox* useAlpha = page->GetCheckBox(CWatermarkDlg::kUseAlpha);
    EXPECT_TRUE(useAlpha->GetValue() && useAlpha->IsEnabled()) << "the logo by its alpha channel";
    EXPECT_FALSE(useKey->GetValue());
    EXPECT_FALSE(page->GetColourEdit(0)->IsEnabled());

    // A click on the thumbnail: its colour there is the key.
    CWatermarkColourPicker* thumbnail = page->GetThumbnail();
    ASSERT_TRUE(thumbnail->IsShown());
    const wxPoint at(thumbnail->GetClientSize().x / 2, thumbnail->GetClientSize().y / 2);
    const COLORREF colour = thumbnail->ColourAt(at);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(at);
    up.SetEventObject(thumbnail);
    thumbnail->GetEventHandler()->ProcessEvent(up);
    EXPECT_TRUE(useKey->GetValue());
    EXPECT_FALSE(useAlpha->GetValue());
    for (int c = 0; c < 3; ++c) {
        EXPECT_TRUE(page->GetColourEdit(c)->IsEnabled());
        EXPECT_EQ(page->GetColourEdit(c)->GetValue(), std::to_string((colour >> (8 * c)) & 0xFF));
    }
    Settle();
    EXPECT_EQ(tool->GetWatermarkDescription()->useColourKey, 1);
    EXPECT_EQ(tool->GetWatermarkDescription()->keyColour, colour);

    // Typed values are held to 0..255; an edit left empty shows 0.
    const struct {
        const char* typed;
        const char* shown;
    } rows[] = {{"300", "255"}, {"-5", "0"}, {"77", "77"}};
    for (const auto& row : rows) {
        page->GetColourEdit(1)->SetValue(row.typed);
        EXPECT_EQ(page->GetColourEdit(1)->GetValue(), row.shown) << row.typed;
    }
    page->GetColourEdit(2)->SetValue("");
    wxFocusEvent left(wxEVT_KILL_FOCUS, page->GetColourEdit(2)->GetId());
    left.SetEventObject(page->GetColourEdit(2));
    page->GetColourEdit(2)->GetEventHandler()->ProcessEvent(left);
    EXPECT_EQ(page->GetColourEdit(2)->GetValue(), "0");

    // Reset: black, and the key box as the logo's load leaves it (unchecked).
    page->ResetChoices();
    for (int c = 0; c < 3; ++c) EXPECT_EQ(page->GetColourEdit(c)->GetValue(), "0");
    EXPECT_FALSE(useKey->GetValue());
    EXPECT_EQ(PlacedRect().left, 430) << "centred again";
}

TEST_F(WatermarkPageTest, APictureWithAlphaAtHalfOpacityBlendsAsImageMagickComposesIt) {
    // A 32 x 32 blue disc on transparency, a soft edge of partial alpha.
    const fs::path mark = Picture("mark.png", "-size 32x32 xc:none -fill '#2040e0' -draw 'circle 16,16 16,3' -blur 0x1 PNG32:");
    const CDIBPtr photo = Bands(200, 150);
    Open(photo);
    ASSERT_TRUE(page->ChooseFile(mark.wstring()));
    EXPECT_TRUE(page->GetCheckBox(CWatermarkDlg::kUseAlpha)->IsEnabled()) << "the picture has an alpha channel";
    Check(page->GetCheckBox(CWatermarkDlg::kUseAlpha), true);
    static_cast<CSafeFancySlider*>(page->GetOpacitySlider())->SetValue(50);
    page->CentreOnPicture();
    Settle();
    EXPECT_EQ(PlacedRect(), (RECT{84, 59, 116, 91}));
    EXPECT_EQ(page->GetHistory().Find(mark.wstring()), 1) << "after the logo";

    CDIBPtr applied;
    ASSERT_EQ(group->Run(photo, &applied, photo->GetRect(), 1, 1, nullptr, nullptr, 2), 1);
    ASSERT_EQ(applied->GetWidth(), 200);
    const fs::path base = settings.dir / "base.png", expected = settings.dir / "expected.png";
    ASSERT_TRUE(ToImage(photo).SaveFile(base.string(), wxBITMAP_TYPE_PNG));
    ASSERT_EQ(Shell("convert '" + base.string() + "' \\( '" + mark.string() +
                  "' -channel A -evaluate multiply 0.5 +channel \\) -geometry +84+59 -composite PNG24:'" +
                  expected.string() + "'"),
              0);
    wxImage reference(expected.string(), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(reference.IsOk());
    const wxImage result = ToImage(applied), before = ToImage(photo);
    int worst = 0, changed = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            for (int c = 0; c < 3; ++c) {
                const int a = result.GetData()[(y * 200 + x) * 3 + c], b = reference.GetData()[(y * 200 + x) * 3 + c];
                worst = std::max(worst, std::abs(a - b));
            }
            changed += result.GetBlue(x, y) != before.GetBlue(x, y);
        }
    KeepShot(result, "watermark-applied");
    EXPECT_LE(worst, 3) << "ImageMagick's composite of the same picture";
    EXPECT_GT(changed, 300) << "the disc is there";
    const uint8_t* middle = testimg::P24(applied, 100, 75);
    const uint8_t* under = testimg::P24(photo, 100, 75);
    EXPECT_NEAR(middle[0], (under[0] + 0xe0) / 2, 2) << "half of the disc's blue";

    // A picture of 16 bits a channel takes the watermark widened to its depth.
    const CDIBPtr deep = ConvertDIBFormat(photo, PF_RGB48);
    CDIBPtr deepApplied;
    ASSERT_EQ(group->Run(deep, &deepApplied, deep->GetRect(), 1, 1, nullptr, nullptr, 2), 1);
    ASSERT_EQ(deepApplied->GetPixelFormat(), PF_RGB48);
    const CDIBPtr narrowed = ConvertDIBFormat(deepApplied, PF_RGB24);
    for (const wxPoint& p : {wxPoint(100, 75), wxPoint(90, 70), wxPoint(10, 10)})
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(testimg::P24(narrowed, p.x, p.y)[c], testimg::P24(applied, p.x, p.y)[c], 2) << p.x << ", " << p.y;
}

TEST_F(WatermarkPageTest, PicturesOfOneNameInTwoFoldersStayTwoAndABrokenOneGivesWayToTheLogo) {
    const fs::path red = Picture("a/mark.png", "-size 64x32 pattern:checkerboard -fill '#e00000' -colorize 50 PNG24:");
    const fs::path green = Picture("b/mark.png", "-size 30x10 xc:'#00e000' PNG24:");
    Open(Bands(200, 150));
    ASSERT_TRUE(page->ChooseFile(red.wstring()));
    ASSERT_TRUE(page->ChooseFile(green.wstring()));
    ASSERT_EQ(page->GetHistory().Count(), 3);
    CFlatComboBox* list = page->GetHistoryList();
    EXPECT_EQ(list->GetString(1), wxString(L"mark.png (" + red.parent_path().wstring() + L")"));
    EXPECT_EQ(list->GetSelection(), 2);
    // The first one's entry loads the first one.
    page->ChooseHistoryEntry(1);
    Settle();
    EXPECT_EQ(page->GetCurrentFile(), red.wstring());
    EXPECT_EQ(page->GetPicture().colour->GetWidth(), 64);

    // Gone from the disc: said, its entry removed, the logo instead.
    fs::remove(green);
    page->ChooseHistoryEntry(2);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(page->GetHistory().Find(green.wstring()), -1);
    EXPECT_EQ(page->GetCurrentFile(), kBuiltInWatermark);
    EXPECT_EQ(list->GetSelection(), 0);

    // A picture that does not decode (its data cut short): said, the logo instead, its entry
    // stays.
    fs::resize_file(red, fs::file_size(red) / 2);
    page->ChooseHistoryEntry(1);
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(page->GetHistory().Find(red.wstring()), 1);
    EXPECT_EQ(page->GetCurrentFile(), kBuiltInWatermark);
    EXPECT_FALSE(page->GetPicture().colour.IsNull());

    // The history outlives the page.
    group.reset();
    EXPECT_EQ(ReadWatermarkHistory(), (std::vector<std::wstring>{kBuiltInWatermark, red.wstring()}));
}

TEST_F(WatermarkPageTest, SettingsWithoutAFileLeaveNothingToApply) {
    Open(Bands(200, 150));
    std::wstring text;
    page->GetSettings(text);
    EXPECT_NE(text.find(L"[Lumvue]"), std::wstring::npos);
    page->ApplySettingsText(L"<?xml version=\"1.0\"?><command><name>WaterMark</name><parameters>"
                            L"<int id=\"Opacity\">60</int></parameters></command>");
    EXPECT_TRUE(page->GetPicture().colour.IsNull());
    EXPECT_FALSE(page->GetThumbnail()->IsShown());
    CDIBPtr applied;
    EXPECT_EQ(group->Run(host->picture, &applied, host->picture->GetRect(), 1, 1, nullptr, nullptr, 2), 0);
    // The logo's document ends with its alpha channel and at its rectangle.
    page->ApplySettingsText(L"<?xml version=\"1.0\"?><command><name>WaterMark</name><parameters>"
                            L"<string id=\"Filename\">[Lumvue]</string><int id=\"ApplyTransColor\">1</int>"
                            L"<string id=\"Rect\">5,6,69,70</string></parameters></command>");
    Settle();
    EXPECT_TRUE(page->GetCheckBox(CWatermarkDlg::kUseAlpha)->GetValue());
    EXPECT_FALSE(page->GetCheckBox(CWatermarkDlg::kUseKeyColour)->GetValue());
    EXPECT_EQ(PlacedRect(), (RECT{5, 6, 69, 70}));
}

TEST_F(WatermarkPageTest, PicturesOfThePage) {
    for (int scheme : {0, 2}) {
        ResetUiColorSchemeForTesting();
        SetUiColorScheme(scheme);
        group.reset();
        Open(Bands(400, 300));
        // A key colour chosen, so that the edits show enabled.
        page->TakeColour(RGB(200, 40, 20), true);
        const wxImage shot = PageShot(page, frame);
        ASSERT_TRUE(shot.IsOk());
        KeepShot(shot, std::string("watermark-page-") + (scheme ? "dark" : "light"));
    }
    ResetUiColorSchemeForTesting();
    SetUiColorScheme(0);
}

}  // namespace
}  // namespace WatermarkPageTest_cpp
