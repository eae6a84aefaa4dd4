// The user interface page reached through the browser frame's Tools > Options...: its picture,
// the slider's range and ticks, a picture-information click written into the group before OK
// (and kept by Cancel), and a delay of 50 stored by OK.
#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/slider.h>

#include "LooksRight.h"
#include "OptionsDialogUI/OptionsDlg.h"
#include "OptionsDialogUI/OptionsNewUIDlg.h"
#include "OptionsTestHelpers.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "ReferenceImage.h"
#include "ToolsOptions.h"
#include "WindowTesting.h"

namespace UIPageTest_cpp {
namespace {
namespace {

using namespace options_testing;
using Page = COptionsNewUIDlg;

// Readies what the run of the page needs before each test: a PNG handler for the picture check and
// the test resources, from which the page takes texts such as its preview sizes.
class UIPageTest : public testing::Test {
protected:
    void SetUp() override {
        // wxImage keeps one handler list for the whole process and takes ownership of what is
        // added, so the lookup keeps a later test from adding a second PNG handler.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        UseTestResources();
    }
};

}  // namespace

TEST_F(UIPageTest, InfoClickBeforeOKAndTheDelay) {
    // The steps receive only the dialog and the page, so the frame's options reach them through
    // this pointer. Each run sets it anew, before its dialog opens.
    COptions* kept = nullptr;
    RunToolsOptions<Page>(
        L"Software\\Vyk Systems\\UIPageCancelTest", [&](COptions& options) { kept = &options; },
        [&](COptionsDlg& dialog, Page& page) {
            auto* slider = dynamic_cast<wxSlider*>(page.FindWindow(Page::kPreviewDelay));
            ASSERT_NE(slider, nullptr);
            EXPECT_EQ(slider->GetMin(), 0);
            EXPECT_EQ(slider->GetMax(), 99);
            EXPECT_EQ(slider->GetValue(), 1);
            // The five preview sizes come from the bundle.
            auto* modes = dynamic_cast<wxChoice*>(page.FindWindow(Page::kPreviewMode));
            ASSERT_NE(modes, nullptr);
            ASSERT_EQ(modes->GetCount(), 5u);
            EXPECT_EQ(modes->GetString(0), "Full size");
            EXPECT_EQ(modes->GetString(4), "Fit the pane");
            Settle(5);
            const wxImage shot = Capture(&dialog, "options-user-interface");
            ASSERT_TRUE(shot.IsOk());
            EXPECT_TRUE(MatchesReference(shot, "options-user-interface"));
            EXPECT_TRUE(looks::ControlsInsideTheirWindows(&dialog));
            auto* first = dynamic_cast<wxRadioButton*>(page.FindWindow(Page::kInfoImage0));
            // SetValue sends no event, so the click is built and sent by hand; without it the
            // page's own handler would not run and nothing would be written before OK.
            first->SetValue(true);
            wxCommandEvent click(wxEVT_RADIOBUTTON, Page::kInfoImage0);
            click.SetEventObject(first);
            first->GetEventHandler()->ProcessEvent(click);
            EXPECT_EQ(kept->GetBrowserOptions().Lock()->m_previewShowInfoImage, 0) << "written before OK";
            Click(&dialog, wxID_CANCEL);
            EXPECT_EQ(kept->GetBrowserOptions().Lock()->m_previewShowInfoImage, 0) << "kept by Cancel";
        });
    // A second frame with a key of its own, so what the first run left behind cannot affect the
    // delay.
    RunToolsOptions<Page>(L"Software\\Vyk Systems\\UIPageDelayTest", [&](COptions& options) { kept = &options; },
                          [&](COptionsDlg& dialog, Page& page) {
                              // The slider counts in tens: position 5 is stored as a delay of 50.
                              // No slider event is sent, so OK has to read the position from the
                              // control itself.
                              dynamic_cast<wxSlider*>(page.FindWindow(Page::kPreviewDelay))->SetValue(5);
                              Click(&dialog, wxID_OK);
                              EXPECT_EQ(kept->GetBrowserOptions().Lock()->m_previewDelay, 50);
                          });
}

}  // namespace
}  // namespace UIPageTest_cpp
