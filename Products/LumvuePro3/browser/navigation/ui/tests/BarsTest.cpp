// The file list's tool bar telling its parent when it shows or hides, the list's label edit held
// in place, and the filter caption bar against its reference pictures.
#include "BrowserNavigationUI/FileListToolBar.h"
#include "BrowserNavigationUI/FilterCaptionBar.h"
#include "BrowserNavigationUI/ListViewEdit.h"

#include <gtest/gtest.h>

#include <wx/artprov.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <vector>

#include "BrowserNavigationUI/NavigationMessages.h"
#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/ControlEvents.h"
#include "LooksRight.h"
#include "ReferenceImage.h"
#include "NavigationTesting.h"
#include "WindowTesting.h"

namespace BarsTest_cpp {
namespace {
namespace {

class Bars : public ::testing::Test {
protected:
    wxFrame* frame = nullptr;
    wxWindow* wrapper = nullptr;
    std::vector<long> shown;

    void SetUp() override {
        UseTestBundle();
        ApplyUiColorScheme(0);
        frame = new wxFrame(nullptr, wxID_ANY, "bars", wxPoint(0, 0), wxSize(420, 200));
        wrapper = new wxWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(420, 200));
        wrapper->Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& e) {
            if (e.Message() == kFileListToolBarShownMessage) shown.push_back(e.First());
        });
        frame->Show();
        Settle();
    }
    void TearDown() override {
        frame->Destroy();
        Settle(3);
    }
};

TEST_F(Bars, TheToolBarPostsItsShowFlagToItsParent) {
    auto* bar = new CFileListToolBar(wrapper);
    bar->AddTool(2016, "Sort", wxArtProvider::GetBitmapBundle(wxART_GO_DOWN, wxART_TOOLBAR, wxSize(16, 16)));
    bar->Realize();
    EXPECT_FALSE(bar->UsesLargeImages());
    bar->Hide();
    EXPECT_TRUE(shown.empty()) << "posted, not sent";
    Settle();
    bar->Show();
    Settle();
    EXPECT_EQ(shown, (std::vector<long>{0, 1}));
    EXPECT_EQ(CFileListToolBar::Title(), LoadResourceString(nullptr, 1082));
}

TEST_F(Bars, TheListsEditStaysWhereTheListPutIt) {
    auto* edit = new CListViewEdit(wrapper, wxID_ANY, "name", wxPoint(0, 0), wxSize(50, 20));
    edit->SetRect({10, 20, 110, 40});
    const wxRect held(11, 22, 100, 22);
    EXPECT_EQ(edit->GetRect(), held);
    // The list moves its edit box as it sees fit; the box stays.
    edit->SetSize(0, 0, 30, 10);
    edit->Move(200, 100);
    Settle();
    EXPECT_EQ(edit->GetRect(), held);
    edit->SetRect({0, 0, 60, 18});
    EXPECT_EQ(edit->GetRect(), wxRect(1, 2, 60, 20));
}

TEST_F(Bars, TheCaptionBarMatchesItsReferences) {
    auto* caption = new CFilterCaptionBar(wrapper, 115, wxPoint(0, 0), wxSize(300, CFilterCaptionBar::kHeight));
    EXPECT_EQ(caption->GetBestSize().y, CFilterCaptionBar::kHeight);
    caption->SetCaption("Pictures / Holidays 2025",
                        wxArtProvider::GetBitmapBundle(wxART_FOLDER, wxART_OTHER, wxSize(16, 16)));
    for (int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        wxBitmap bitmap(caption->GetClientSize());
        {
            wxMemoryDC dc(bitmap);
            caption->PaintTo(dc);
        }
        const wxImage shot = bitmap.ConvertToImage();
        EXPECT_TRUE(MatchesReference(shot, "caption-bar-scheme" + std::to_string(scheme)));
        // The bar's ground is the caption colour and its text stands out from it with the whole
        // contrast of the scheme's caption pair (white on 0x889DA5: 2.8:1, below the 4.5:1 of
        // body text, hence the bold type).
        EXPECT_EQ(looks::PixelAt(shot, 299, 1), UiColour(GetUiFilterCaptionColor()));
        EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(24, 2, 180, 16),
                                          looks::ContrastRatio(UiColour(GetUiFilterCaptionColor()),
                                                               UiColour(GetUiFilterCaptionTextColor())) - 0.05));
    }
    ApplyUiColorScheme(0);
}

}  // namespace
}  // namespace
}  // namespace BarsTest_cpp
