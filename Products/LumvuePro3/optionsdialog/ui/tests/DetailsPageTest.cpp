// The details view page reached through the browser frame's Tools > Options...: its picture, the
// four boxes set from the file-list group, the column picker, whose OK sets the fields-changed flag
// without marking the page, and restore followed by Cancel, which keeps the stored values.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/timer.h>

#include "LooksRight.h"
#include "OptionsDialogUI/OptionsDetailsDlg.h"
#include "OptionsDialogUI/OptionsDlg.h"
#include "OptionsTestHelpers.h"
#include "Data/DataManager.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"
#include "PropertiesUI/PropertyPickers.h"
#include "ReferenceImage.h"
#include "ToolsOptions.h"
#include "WindowTesting.h"

namespace DetailsPageTest_cpp {
namespace {
namespace {

using namespace options_testing;
using Page = COptionsDetailsDlg;

// A frame that hands the dialog its data manager, as the browser does.
class DataFrame : public TestFrame {
public:
    CDataManager* GetDataManager() override { return &data; }
    CDataManager data;
};

class DetailsPageTest : public testing::Test {
protected:
    void SetUp() override {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        UseTestResources();
    }
};

}  // namespace

// Reached from Tools > Options... of the browser frame, below the file list page.
TEST_F(DetailsPageTest, ReachedFromToolsOptions) {
    RunToolsOptions<Page>(L"Software\\Vyk Systems\\DetailsPageToolsTest", nullptr, [](COptionsDlg& dialog, Page& page) {
        EXPECT_EQ(dialog.Tree().GetParent(dialog.Tree().FindPage(Page::kPageNumber)), dialog.Tree().FindPage(135));
        EXPECT_TRUE(page.IsShown());
        Click(&dialog, wxID_CANCEL);
    });
}

TEST_F(DetailsPageTest, BoxesAndTheColumnPicker) {
    DataFrame frame;
    COptions options(L"Software\\Vyk Systems\\DetailsPageTest");
    options.GetFileListOptions().Lock()->m_showGrid = 1;
    int fieldsChanged = 0, modified = -1;
    COptionsDlg dialog(&frame, &options, 1);
    dialog.SetInitialPage(Page::kPageNumber);
    dialog.CallAfter([&] {
        Settle(3);
        auto* shown = dynamic_cast<Page*>(dialog.GetSelectedPage());
        if (!shown) {
            ADD_FAILURE() << "the page is not shown";
            dialog.EndModal(wxID_CANCEL);
            return;
        }
        Page& page = *shown;
        EXPECT_TRUE(dynamic_cast<wxCheckBox*>(page.FindWindow(Page::kShowGrid))->GetValue());
        EXPECT_TRUE(dynamic_cast<wxCheckBox*>(page.FindWindow(Page::kFullRowSelect))->GetValue());
        EXPECT_FALSE(dynamic_cast<wxCheckBox*>(page.FindWindow(Page::kColumnAutoWidth))->GetValue());
        Settle(5);
        const wxImage shot = Capture(&dialog, "options-details");
        ASSERT_TRUE(shot.IsOk());
        EXPECT_TRUE(MatchesReference(shot, "options-details"));
        EXPECT_TRUE(looks::ControlsInsideTheirWindows(&dialog));
        PressOKWhenShown<CPropertyPickerDialog> ok;
        Click(&page, Page::kColumns);
        EXPECT_TRUE(ok.seen) << "the column picker was shown";
        fieldsChanged = dialog.GetFieldsChanged();
        page.RestoreDefaults();
        EXPECT_FALSE(dynamic_cast<wxCheckBox*>(page.FindWindow(Page::kShowGrid))->GetValue());
        Click(&dialog, wxID_CANCEL);
        modified = page.GetModified();
    });
    const OptionsDialogOutcome outcome = RunOptionsDialog(dialog, frame, options);
    EXPECT_EQ(outcome.result, kOptionsDlgCancel);
    EXPECT_EQ(fieldsChanged, 1);
    EXPECT_EQ(outcome.fieldsChanged, 1) << "the picker's OK counts also after Cancel";
    EXPECT_EQ(modified, 0) << "the picker's OK does not mark the page";
    EXPECT_EQ(options.GetFileListOptions().Lock()->m_showGrid, 1) << "Cancel keeps the stored grid";
}

}  // namespace
}  // namespace DetailsPageTest_cpp
