// The property-display dialog: three tabs over the three records, the properties panel's page
// always naming the file, the field list's clear button, and Cancel leaving the records alone.
#include "CompareUI/ComparePropsDlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "LooksRight.h"
#include "ScreenCapture.h"
#include "CompareShots.h"
#include "WindowTesting.h"

namespace ComparePropsDlgTest_cpp {
namespace {
namespace {

class ComparePropsDialog : public ::testing::Test {
protected:
    void SetUp() override {
        UseShotTheme();
        frame_ = new wxFrame(nullptr, wxID_ANY, "compare");
        records_[0].metaDataFields = L"<EXIF:Model>";
        records_[1].showFileSize = 0;
        records_[2].showFileName = 0;  // a stored 0 still reads back as 1
    }
    void TearDown() override {
        frame_->Destroy();
        Settle(2);
    }
    template <class T>
    static T* Find(wxWindow* page, int id) {
        return dynamic_cast<T*>(page->FindWindow(id));
    }

    wxFrame* frame_ = nullptr;
    ComparePropsRecords records_;
};

TEST_F(ComparePropsDialog, TabsPagesAndTheirValues) {
    CDlgComparePropsMain dialog(frame_, [](wxWindow*) { return std::wstring(L"<EXIF:Lens>"); });
    dialog.SetRecords(records_);
    dialog.Show();
    Settle(5);
    ASSERT_EQ(dialog.GetTabs()->GetPageCount(), 3u);
    EXPECT_EQ(dialog.GetTabs()->GetPageText(0), "Image");

    // The properties panel's page: no file-name box, and the file name reads back as 1.
    CDlgComparePropSetup* panel = dialog.GetPage(2);
    EXPECT_FALSE(Find<wxCheckBox>(panel, kPropsShowFileName)->IsShown());
    EXPECT_EQ(panel->Read().showFileName, 1);
    EXPECT_FALSE(Find<wxCheckBox>(panel, kPropsFieldNames)->IsEnabled()) << "no fields: no labels";
    // The picker's fields go in at the caret and enable the labels box.
    panel->PickFields();
    EXPECT_EQ(panel->Read().metaDataFields, L"<EXIF:Lens>");
    EXPECT_TRUE(Find<wxCheckBox>(panel, kPropsFieldNames)->IsEnabled());
    EXPECT_TRUE(Find<wxButton>(panel, kPropsClearFields)->IsEnabled());

    // The first page's field list: clearing it disables the button, the labels box stays as it was.
    CDlgComparePropSetup* image = dialog.GetPage(0);
    auto* clear = Find<wxButton>(image, kPropsClearFields);
    auto* labels = Find<wxCheckBox>(image, kPropsFieldNames);
    ASSERT_TRUE(clear->IsEnabled());
    EXPECT_TRUE(labels->IsEnabled());
    wxCommandEvent click(wxEVT_BUTTON, kPropsClearFields);
    click.SetEventObject(clear);
    clear->ProcessWindowEvent(click);
    EXPECT_FALSE(clear->IsEnabled());
    EXPECT_TRUE(labels->IsEnabled());
    EXPECT_EQ(image->Read().metaDataFields, L"");
    Find<wxTextCtrl>(image, kPropsFieldList)->SetValue("<IPTC:City>");
    EXPECT_TRUE(clear->IsEnabled());
    EXPECT_EQ(image->Read().metaDataFields, L"<IPTC:City>");
    Find<wxCheckBox>(dialog.GetPage(1), kPropsShowDate)->SetValue(true);
    EXPECT_EQ(dialog.GetPage(1)->Read().showDate, 1);
    EXPECT_EQ(dialog.GetPage(1)->Read().showMetaData, 1) << "not on the page: kept";

    Settle(20);
    const wxImage shot = CaptureFromScreen(&dialog);
    ASSERT_TRUE(shot.IsOk());
    SaveShot(shot, "compare-props");
    // Inside each page (a GTK notebook places its pages below the tabs by its own measure).
    for (int page = 0; page < 3; ++page) EXPECT_TRUE(looks::ControlsInsideTheirWindows(dialog.GetPage(page)));
    EXPECT_TRUE(looks::LabelsAreReadable(&dialog, shot, dialog.GetScreenPosition()));
}

TEST_F(ComparePropsDialog, OkReadsThePagesAndCancelLeavesTheRecords) {
    for (const int answer : {wxID_CANCEL, wxID_OK}) {
        CDlgComparePropsMain dialog(frame_);
        EXPECT_EQ(dialog.FindWindow(kPropsPickFields), nullptr) << "no picker without the catalog";
        dialog.SetRecords(records_);
        wxTimer press;
        press.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            Find<wxCheckBox>(dialog.GetPage(1), kPropsShowFileSize)->SetValue(true);
            wxCommandEvent button(wxEVT_BUTTON, answer);
            button.SetEventObject(dialog.FindWindow(answer));
            dialog.FindWindow(answer)->ProcessWindowEvent(button);
        });
        press.StartOnce(200);
        EXPECT_EQ(dialog.ShowModal(), answer);
        const ComparePropsRecords& after = dialog.GetRecords();
        EXPECT_EQ(after[1].showFileSize, answer == wxID_OK ? 1 : 0);
        EXPECT_EQ(after[0].metaDataFields, L"<EXIF:Model>");
        EXPECT_EQ(after[2].showFileName, answer == wxID_OK ? 1 : 0);
    }
}

}  // namespace
}  // namespace
}  // namespace ComparePropsDlgTest_cpp
