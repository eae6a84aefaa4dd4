// The user-defined group's convolution page on the screen, in the group's sheet over a host that
// renders the current page as the edit manager does: typing into the grid and the size label, the
// list's kernels, a kernel text from outside refused whole, clear and reset, and the page's
// picture in both schemes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "ControlsUI/ButtonST.h"
#include "ControlsUI/FlatComboBox.h"
#include "Develop/CommandListDocument.h"
#include "Develop/RegisterAllFilters.h"
#include "EditUI/FilterControls.h"
#include "EditUI/FilterGroupDialogs.h"
#include "EditUI/UserDefinedConvolutionDlg.h"
#include "EditWindowTesting.h"
#include "FakeFilterHost.h"
#include "ImageLib/Convolve.h"
#include "ImageLibTesting/TestImages.h"
#include "PageWindowTesting.h"
#include "ReferenceImage.h"

namespace UserConvolutionPageWindowTest_cpp {
namespace {
namespace {

// The pages' host over one picture.
using PictureHost = RenderingFilterHost;

std::wstring Wide(const char16_t* text) { return std::wstring(text, text + std::char_traits<char16_t>::length(text)); }

// CConvolve's own answer for `kernel`.
CDIBPtr Convolved(const CDIBPtr& source, const ConvolutionPreset& kernel) {
    CConvolve filter;
    CConvolveParams params;
    params.kernel = kernel.kernel;
    params.kernelSize = kernel.size;
    params.divisor = kernel.divisor;
    params.bias = kernel.offset;
    return filter.Run(source, params);
}

struct UserConvolutionPageWindowTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(registry.Begin("convolution-ui"));
        RegisterUserDefinedConvolutionPage();
        RegisterAllFilters();
        host.source = testimg::Noise(48, 32, 24);
    }
    void TearDown() override {
        Close();
        registry.End();
    }
    void Open(int scheme = 0) {
        frame = ShowPageFrame("convolution", wxPoint(0, 0), wxSize(340, 460), scheme);
        ASSERT_NE(frame, nullptr);
        group = std::make_unique<CUserDefinedDlg>(host.source->GetPixelFormat());
        host.group = group.get();
        ASSERT_EQ(group->GetPageCount(), 1);
        ASSERT_TRUE(ShowGroupSheet(*group, host, frame, 0));
        page = dynamic_cast<CUserDefinedConvolutionDlg*>(group->FindMember("CUserDefinedConvolutionDlg"));
        ASSERT_NE(page, nullptr);
    }
    void Close() {
        group.reset();
        page = nullptr;
        host.group = nullptr;
        if (frame) frame->Destroy();
        frame = nullptr;
        wxTheApp->SetTopWindow(nullptr);
        wxTheApp->ProcessIdle();
    }
    // Types `text` over what the edit holds, as the user does.
    static void TypeInto(wxTextCtrl* edit, const char* text) {
        edit->SetFocus();
        ASSERT_TRUE(Pump([&] { return wxWindow::FindFocus() == edit; }));
        edit->SelectAll();
        wxUIActionSimulator keys;
        keys.Text(text);
        ASSERT_TRUE(Pump([&] { return edit->GetValue() == text; }));
    }
    wxString SizeLabel() const { return page->GetSizeLabel()->GetLabel(); }

    EditBundle bundle;
    PageTestRegistry registry;
    PictureHost host;
    wxFrame* frame = nullptr;
    std::unique_ptr<CUserDefinedDlg> group;
    CUserDefinedConvolutionDlg* page = nullptr;
};

}  // namespace

// Typed into the grid, the size label follows the farthest non-zero cell and each edit renders
// CConvolve's answer; the divisor typed as 0 reaches the filter as it is.
TEST_F(UserConvolutionPageWindowTest, TypingIntoTheGridUpdatesTheSizeLabel) {
    Open();
    EXPECT_EQ(SizeLabel(), "0x0");
    EXPECT_TRUE(testimg::SameBytes(host.Render(), host.source)) << "an empty kernel copies the picture";

    const int before = host.renders;
    TypeInto(page->GetCell(3, 3), "2");
    ASSERT_TRUE(Pump([&] { return SizeLabel() == "1x1"; }));
    EXPECT_GT(host.renders, before);
    TypeInto(page->GetCell(2, 4), "-1");
    ASSERT_TRUE(Pump([&] { return SizeLabel() == "3x3"; }));
    TypeInto(page->GetCell(0, 6), "1");
    ASSERT_TRUE(Pump([&] { return SizeLabel() == "7x7"; }));
    TypeInto(page->GetDivisorEdit(), "0");
    ASSERT_TRUE(Pump([&] { return page->GetKernel().divisor == 0; }));
    TypeInto(page->GetCell(0, 6), "0");
    ASSERT_TRUE(Pump([&] { return SizeLabel() == "3x3"; }));

    const ConvolutionPreset& kernel = page->GetKernel();
    EXPECT_EQ(kernel.kernel[4], 2);
    EXPECT_EQ(kernel.kernel[2], -1);
    EXPECT_TRUE(testimg::SameBytes(host.Render(), Convolved(host.source, kernel)));
}

// The list fills the grid with its kernel; an edited cell keeps the kernel's name in the settings.
TEST_F(UserConvolutionPageWindowTest, TheListsKernelFillsTheGridAndKeepsItsName) {
    Open();
    CFlatComboBox* list = page->GetKernelList();
    ASSERT_EQ(list->GetCount(), unsigned(kConvolutionListCount));
    EXPECT_EQ(list->GetSelection(), wxNOT_FOUND);
    list->SetSelection(20);
    wxCommandEvent choose(wxEVT_COMBOBOX, list->GetId());
    choose.SetEventObject(list);
    choose.SetInt(20);
    list->GetEventHandler()->ProcessEvent(choose);
    EXPECT_EQ(Wide(page->GetKernel().name), L"Sobel North 3x3");
    EXPECT_EQ(SizeLabel(), "3x3");
    EXPECT_EQ(page->GetCell(2, 2)->GetValue(), "-1");
    EXPECT_EQ(page->GetCell(4, 3)->GetValue(), "2");

    TypeInto(page->GetCell(3, 3), "5");
    std::wstring settings;
    page->GetSettings(settings);
    EXPECT_NE(settings.find(L"Sobel North 3x3,3,-1,-2,-1,0,5,0,1,2,1,1,0"), std::wstring::npos) << settings;

    // A 5 x 5 kernel whose outer ring is zero shows as 3 x 3 once the grid is read back.
    CPresetItem ringed = PresetItemOf(WriteUserConvolutionSettings([] {
        ConvolutionPreset kernel;
        kernel.size = 5;
        kernel.divisor = 1;
        kernel.kernel[12] = 1;
        kernel.kernel[6] = 3;
        return kernel;
    }()));
    page->LoadSettings(&ringed, 0);
    EXPECT_EQ(SizeLabel(), "3x3");
    EXPECT_EQ(list->GetSelection(), wxNOT_FOUND) << "an empty name is no entry's";
}

// A settings text names a list entry ignoring case; one naming none leaves the list unselected;
// a malformed kernel text changes nothing.
TEST_F(UserConvolutionPageWindowTest, SettingsSelectTheEntryByNameAndRefuseMalformedKernels) {
    Open();
    ConvolutionPreset laplacian;
    GetConvolutionPreset(&laplacian, 17);
    std::u16string shouted = u"LAPLACIAN 5X5";
    std::copy(shouted.begin(), shouted.end() + 1, laplacian.name);
    CPresetItem item = PresetItemOf(WriteUserConvolutionSettings(laplacian));
    page->LoadSettings(&item, 0);
    EXPECT_EQ(page->GetKernelList()->GetSelection(), 9);
    EXPECT_EQ(SizeLabel(), "5x5");

    std::wstring before;
    page->GetSettings(before);
    for (const wchar_t* filter : {L"short,3,1,1", L"big,8,1,0", L"neg,-1,1,0", L"Sobel, North,1,1,1,0"}) {
        CEITCCXMLParser doc;
        doc.CreateCommand(L"UserDefinedConvolution");
        doc.SetString(L"Filter", filter);
        std::wstring text;
        doc.GetXML(text);
        CPresetItem bad = PresetItemOf(text);
        page->LoadSettings(&bad, 0);
        std::wstring after;
        page->GetSettings(after);
        EXPECT_EQ(after, before) << filter;
        EXPECT_EQ(page->GetKernelList()->GetSelection(), 9) << filter;
        EXPECT_EQ(SizeLabel(), "5x5") << filter;
    }

    laplacian.name[0] = u'X';
    CPresetItem unknown = PresetItemOf(WriteUserConvolutionSettings(laplacian));
    page->LoadSettings(&unknown, 0);
    EXPECT_EQ(page->GetKernelList()->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(page->GetCell(3, 3)->GetValue(), "24") << "the grid still shows the kernel";
    ExpectPresetsRoundTrip(page, 1);
}

// Clear empties the grid and keeps the name; reset empties it and blanks the size label.
TEST_F(UserConvolutionPageWindowTest, ClearAndResetEmptyTheGrid) {
    Open();
    page->ChooseListKernel(18);  // Emboss: offset 128
    ASSERT_EQ(page->GetOffsetEdit()->GetValue(), "128");
    auto* clear = dynamic_cast<wxWindow*>(page->FindWindow(CUserDefinedConvolutionDlg::kClear));
    ASSERT_NE(clear, nullptr);
    const int before = host.renders;
    ClickWindow(clear);
    ASSERT_TRUE(Pump([&] { return host.renders > before && page->GetKernel().size == 0; }));
    EXPECT_EQ(page->GetOffsetEdit()->GetValue(), "0");
    EXPECT_EQ(page->GetDivisorEdit()->GetValue(), "1");
    EXPECT_EQ(page->GetKernelList()->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(SizeLabel(), "0x0");
    EXPECT_EQ(Wide(page->GetKernel().name), L"Emboss 3x3");

    page->ChooseListKernel(0);
    auto* reset = dynamic_cast<wxWindow*>(page->FindWindow(CUserDefinedConvolutionDlg::kReset));
    ASSERT_NE(reset, nullptr);
    ClickWindow(reset);
    ASSERT_TRUE(Pump([&] { return page->GetKernel().size == 0; }));
    EXPECT_EQ(SizeLabel(), " ");
    EXPECT_EQ(page->GetCell(2, 2)->GetValue(), "0");
}

TEST_F(UserConvolutionPageWindowTest, ThePagesPicture) {
    for (int scheme : {0, 2}) {
        const std::string name = std::string("user-convolution-page-") + (scheme ? "dark" : "light");
        SCOPED_TRACE(name);
        Open(scheme);
        page->ChooseListKernel(25);  // High Pass 3x3, the sharpening kernel
        const wxImage shot = PageShot(page, frame);
        KeepShot(shot, name);
        EXPECT_TRUE(MatchesReference(shot, name));
        Close();
    }
}

}  // namespace
}  // namespace UserConvolutionPageWindowTest_cpp
