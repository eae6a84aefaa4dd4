// The layout list box in a bare frame on A4 paper: its items and pictures, its picture in the
// light and the dark colour scheme, and the keyboard, which never stops on a heading.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "ImageLib/DIBManager.h"
#include "PrintUI/LayoutListBox.h"
#include "PrintBundle.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ScreenArea.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "ReferenceImage.h"

namespace LayoutListBoxTest_cpp {
namespace {

namespace fs = std::filesystem;
using testing_frame::PumpUntil;

using printtest::Bundle;

class LayoutListBoxTest : public testing_frame::FrameHarness {
protected:
    LayoutListBoxTest() : FrameHarness("lumvue-layout-list") {}
    // The pictures are read into images as the program's start makes them.
    static void SetUpTestSuite() { InitDIBManager(); }
    void SetUp() override {
        FrameHarness::SetUp();
        previous_ = GetDefaultResourceModule();
        SetDefaultResourceModule(&Bundle());
        ResetUiColorSchemeForTesting();
        SetUiColorScheme(0);
        frame_ = new wxFrame(nullptr, wxID_ANY, "Layouts", wxDefaultPosition, wxSize(380, 560));
        list_ = new CLayoutListBox(frame_);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(list_, 1, wxEXPAND | wxALL, 8);
        frame_->SetSizer(sizer);
        frame_->Layout();
        list_->CreateLayouts();
        // A4 in inches.
        list_->Fill(2100, 2970, false, 1);
        frame_->Show();
        ASSERT_TRUE(PumpUntil([&] { return list_->IsShownOnScreen(); }));
    }
    void TearDown() override {
        frame_->Destroy();
        testing_frame::Pump();
        ResetUiColorSchemeForTesting();
        SetDefaultResourceModule(previous_);
        FrameHarness::TearDown();
    }

    int SelectedLayoutId() const {
        const CLayoutList::LayoutParam* entry = list_->List().GetItem(list_->GetSelection());
        return entry ? entry->layoutId : -1;
    }

    wxFrame* frame_ = nullptr;
    CLayoutListBox* list_ = nullptr;
    const ResourceModule* previous_ = nullptr;
};

TEST_F(LayoutListBoxTest, ListsAllButTheMetricLayoutsOfA4WithTheirPictures) {
    EXPECT_EQ(list_->GetItemCount(), 16u);
    EXPECT_EQ(SelectedLayoutId(), 1);
    ASSERT_EQ(list_->Pictures().size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(kLayoutPictureIds[i]);
        const wxBitmap& picture = list_->Pictures()[i];
        ASSERT_TRUE(picture.IsOk());
        EXPECT_EQ(picture.GetSize(), wxSize(48, 64));
        EXPECT_NE(picture.GetMask(), nullptr);
        // The toolkit's own BMP reader sees the same pixels: magenta round the page, the page's
        // edge at (4, 6).
        wxImage file;
        ASSERT_TRUE(file.LoadFile((fs::path(LUMVUE_BUNDLE) / "bitmaps" / (std::to_string(kLayoutPictureIds[i]) + ".bmp")).string(),
                                  wxBITMAP_TYPE_BMP));
        const wxImage shown = picture.ConvertToImage();
        ASSERT_EQ(file.GetSize(), shown.GetSize());
        // Where the file has magenta, the shown picture is masked; elsewhere it has the file's colour.
        ASSERT_TRUE(shown.HasMask());
        const wxColour mask(shown.GetMaskRed(), shown.GetMaskGreen(), shown.GetMaskBlue());
        int differing = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 48; ++x) {
                const wxColour read(file.GetRed(x, y), file.GetGreen(x, y), file.GetBlue(x, y));
                const wxColour seen(shown.GetRed(x, y), shown.GetGreen(x, y), shown.GetBlue(x, y));
                differing += read == wxColour(255, 0, 255) ? seen != mask : seen != read;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(wxColour(file.GetRed(0, 0), file.GetGreen(0, 0), file.GetBlue(0, 0)), wxColour(255, 0, 255));
        EXPECT_NE(wxColour(file.GetRed(4, 6), file.GetGreen(4, 6), file.GetBlue(4, 6)), wxColour(255, 0, 255));
    }
    EXPECT_EQ(std::wstring(list_->List().ItemName(*list_->List().GetItem(0))), LoadResourceString(nullptr, 13405));
}

// The list's picture in each scheme, once two captures in a row agree (no paint half done).
TEST_F(LayoutListBoxTest, LooksAsRecordedInTheLightAndTheDarkScheme) {
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        SetUiColorScheme(scheme);
        RedoUiColours(frame_);
        const wxColour back = UiColour(GetUiListBackColor());
        const wxRect area(list_->GetScreenPosition() + list_->GetClientAreaOrigin(), list_->GetClientSize());
        wxImage shot;
        // Painted in this scheme once the bottom-right corner, below the last item, shows its
        // background.
        ASSERT_TRUE(PumpUntil([&] {
            shot = CaptureScreenArea(area);
            const int x = shot.GetWidth() - 4, y = shot.GetHeight() - 4;
            return shot.IsOk() && wxColour(shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)) == back;
        }));
        ASSERT_TRUE(PumpUntil([&] {
            const wxImage next = CaptureScreenArea(area);
            const bool same = next.IsOk() && next.GetSize() == shot.GetSize() &&
                              std::equal(next.GetData(), next.GetData() + next.GetWidth() * next.GetHeight() * 3,
                                         shot.GetData());
            shot = next;
            return same;
        }));
        EXPECT_TRUE(MatchesReference(shot, scheme == 0 ? "layout-list-a4-light" : "layout-list-a4-dark"));
    }
}

// Every key that moves goes from layout to layout; a heading is never selected, and a key with
// no layout further on leaves the selection.
TEST_F(LayoutListBoxTest, TheKeyboardNeverSelectsAHeading) {
    std::vector<int> selections;
    list_->Bind(wxEVT_LISTBOX, [&](wxCommandEvent& event) {
        selections.push_back(event.GetSelection());
        event.Skip();
    });
    list_->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == list_; }));
    // A key that has no layout further on (layout 0 here) leaves the selection; the next key
    // shows where it stayed, since it starts from there.
    const struct {
        int key;
        int layoutId;
    } steps[] = {
        {WXK_DOWN, 2}, {WXK_DOWN, 3}, {WXK_DOWN, 4}, {WXK_UP, 3},  {WXK_END, 9},      {WXK_UP, 8},
        {WXK_DOWN, 9}, {WXK_DOWN, 0}, {WXK_UP, 8},   {WXK_HOME, 1}, {WXK_UP, 0},      {WXK_DOWN, 2},
        {WXK_HOME, 1}, {WXK_PAGEUP, 0}, {WXK_DOWN, 2}, {WXK_PAGEDOWN, -1},
    };
    wxUIActionSimulator keys;
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "key " << step.key << " to layout " << step.layoutId);
        const size_t before = selections.size();
        keys.Char(step.key);
        if (step.layoutId == 0) continue;
        if (step.layoutId < 0) {
            // A page down lands on a layout further down.
            ASSERT_TRUE(PumpUntil([&] { return selections.size() > before; }));
            EXPECT_GT(list_->GetSelection(), 2);
        } else {
            ASSERT_TRUE(PumpUntil([&] { return SelectedLayoutId() == step.layoutId; }));
        }
        EXPECT_EQ(list_->List().GetCurSel(), list_->GetSelection());
    }
    ASSERT_FALSE(selections.empty());
    for (int index : selections) EXPECT_GT(list_->List().GetItem(index)->layoutId, 0) << index;
}

}  // namespace
}  // namespace LayoutListBoxTest_cpp
