// The file list page, the filters dialog and the two thumbnail pages on screen, reached as the program reaches them: the
// options dialog over the program's page table, the page, then Filters... on it.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/timer.h>

#include "Data/DataManager.h"
#include "Foundation/RegistryKey.h"
#include "LooksRight.h"
#include "OptionsDialogUI/FiltersDlg.h"
#include "OptionsDialogUI/OptionsDlg.h"
#include "OptionsDialogUI/OptionsNewFilelistDlg.h"
#include "OptionsDialogUI/OptionsNewThumbnailDisplayDlg.h"
#include "OptionsDialogUI/OptionsThumbnailAppearance.h"
#include "FileListUI/TilesPickerDialog.h"
#include "ToolsOptions.h"
#include "OptionsTestHelpers.h"
#include "Options/Options.h"
#include "ReferenceImage.h"
#include "WindowTesting.h"

namespace FileListPageTest_cpp {
namespace {
namespace {

using namespace options_testing;

// A frame that hands the dialog its data manager, as the browser does.
class DataFrame : public TestFrame {
public:
    // Hands out the address of the frame's own member, so the pointer is good only while the frame
    // lives. Run's dialog is a local object and has gone before TearDown deletes the frame.
    CDataManager* GetDataManager() override { return &data; }
    // Public so that a test can set the high-quality flag before the dialog opens and read it back
    // after OK.
    CDataManager data;
};

// wxCheckBox::SetValue sends no event, so the click is completed by hand: flip the box, then pass
// its handler the event a user's click would cause. It works on a disabled box too, so callers
// check the enabling themselves. The ASSERT leaves this helper only; the calling test goes on.
void Toggle(wxWindow* parent, int id) {
    auto* box = dynamic_cast<wxCheckBox*>(parent->FindWindow(id));
    ASSERT_NE(box, nullptr) << id;
    box->SetValue(!box->GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, id);
    event.SetEventObject(box);
    // The event carries the state after the flip, because a handler that asks the event whether
    // the box is checked reads this number.
    event.SetInt(box->GetValue());
    box->GetEventHandler()->ProcessEvent(event);
}

// Setting a radio button to true clears the others of its group but sends no event, so the page's
// handler runs through the event made here.
void ChooseRadio(wxWindow* parent, int id) {
    auto* radio = dynamic_cast<wxRadioButton*>(parent->FindWindow(id));
    ASSERT_NE(radio, nullptr) << id;
    radio->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, id);
    event.SetEventObject(radio);
    radio->GetEventHandler()->ProcessEvent(event);
}

// Reads the control's own flag. IsEnabled would also be false when a parent window is disabled, as
// happens to a page while a modal dialog is open over it. The id must exist, since the found
// pointer is used unchecked.
bool Enabled(wxWindow* parent, int id) { return parent->FindWindow(id)->IsThisEnabled(); }
bool Checked(wxWindow* parent, int id) { return dynamic_cast<wxCheckBox*>(parent->FindWindow(id))->GetValue(); }

class FileListPageTest : public testing::Test {
protected:
    void SetUp() override {
        // wxImage keeps its handlers for the whole process and owns them, so the PNG handler is
        // added only if an earlier test has not done it.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        UseTestResources();
        registry::CloseHives();
        frame_ = std::make_unique<DataFrame>();
        options_ = std::make_unique<COptions>(kLumvueRegistryKeyPath);
        // Each test starts from the defaults and changes single fields before it calls Run; the
        // expected values and change flags count on that.
        options_->SetAllDefaults();
    }
    void TearDown() override {
        // The options go before the frame, the reverse of the order in which SetUp made them.
        options_.reset();
        frame_.reset();
        Settle(3);
    }
    // Runs the program's dialog at the file list page; `steps` run inside its loop and get the
    // page, which must be shown.
    template <class Page = COptionsNewFilelistDlg>
    OptionsDialogOutcome Run(std::function<void(COptionsDlg&, Page&)> steps) {
        COptionsDlg dialog(frame_.get(), options_.get(), 1);
        dialog.SetInitialPage(Page::kPageNumber);
        // The call is queued and runs once the modal loop below handles events. `steps` is copied
        // into it, while the dialog is held by reference, which works because the dialog lives
        // until Run returns.
        dialog.CallAfter([&dialog, steps] {
            Settle(3);
            // Gives null both when no page is selected and when the selected page is of another
            // type, so one check covers a wrong page number as well.
            auto* page = dynamic_cast<Page*>(dialog.GetSelectedPage());
            if (page == nullptr) {
                ADD_FAILURE() << "the page is not shown";
            } else {
                steps(dialog, *page);
            }
            // Steps that clicked OK have already ended the loop. Otherwise, also after a failed
            // ASSERT, which leaves only the steps, the dialog is cancelled here; without this the
            // test would hang in the modal loop.
            if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
        });
        return RunOptionsDialog(dialog, *frame_, *options_);
    }
    // Runs `steps` on the filters dialog once it is shown modally over the page.
    static void DriveFilters(wxWindow* page, std::function<void(CFiltersDlg&)> steps) {
        // Call this before the click that opens the filters dialog. That click does not return
        // until the dialog closes, so the steps must already be queued for the dialog's own loop
        // to pick up.
        page->CallAfter([steps] {
            Settle(3);
            auto* dialog = dynamic_cast<CFiltersDlg*>(wxWindow::FindWindowById(CFiltersDlg::kTemplate));
            if (dialog == nullptr || !dialog->IsModal()) {
                ADD_FAILURE() << "the filters dialog is not shown";
                return;
            }
            steps(*dialog);
            // Closes a dialog that the steps left open, so that the click waiting on it can
            // return.
            if (dialog->IsModal()) dialog->EndModal(-1);
        });
    }

    std::unique_ptr<DataFrame> frame_;
    std::unique_ptr<COptions> options_;
};

}  // namespace

TEST_F(FileListPageTest, PageOnScreenWithItsEnableRules) {
    // The lock is a temporary and is released at the end of this statement, before the dialog
    // runs. The 1 must show as the radio box's selection, and it gives the later restore a stored
    // value to differ from.
    options_->GetFileListOptions().Lock()->m_highlightStyle = 1;
    const OptionsDialogOutcome outcome = Run<COptionsNewFilelistDlg>([](COptionsDlg& dialog, COptionsNewFilelistDlg& page) {
        for (const FileListPageRow& row : FileListPageRows()) {
            wxWindow* control = page.FindWindow(row.control);
            ASSERT_NE(control, nullptr) << row.access.name;
            EXPECT_TRUE(control->IsShown()) << row.access.name;
        }
        EXPECT_EQ(dynamic_cast<wxRadioBox*>(page.FindWindow(3307))->GetSelection(), 1);
        EXPECT_TRUE(Enabled(&page, COptionsNewFilelistDlg::kFilters));
        // Compares the button with the box, not with a fixed state, so the rule is tested whatever
        // the box's default is.
        EXPECT_EQ(Enabled(&page, COptionsNewFilelistDlg::kInfoTipFields), Checked(&page, 3253));
        const wxImage shot = Capture(&dialog, "options-file-list");
        ASSERT_TRUE(shot.IsOk());
        EXPECT_TRUE(MatchesReference(shot, "options-file-list"));
        EXPECT_TRUE(looks::LabelsAreReadable(page.FindWindow(3260)->GetParent(), shot, dialog.GetScreenPosition()));
        EXPECT_TRUE(looks::LabelsAreReadable(page.FindWindow(3243)->GetParent(), shot, dialog.GetScreenPosition()));
        EXPECT_TRUE(looks::ControlsInsideTheirWindows(&dialog));

        // Embedded thumbnails off: the high-quality box is disabled and keeps its state.
        EXPECT_TRUE(Enabled(&page, 3246));
        Toggle(&page, 3243);
        EXPECT_FALSE(Enabled(&page, 3246));
        EXPECT_TRUE(Checked(&page, 3246));
        Toggle(&page, 3243);
        EXPECT_TRUE(Enabled(&page, 3246));
        // Text info tips: the fields button follows the box.
        Toggle(&page, 3253);
        EXPECT_EQ(Enabled(&page, COptionsNewFilelistDlg::kInfoTipFields), Checked(&page, 3253));
        // Restore-defaults sets the members only; the rules follow the next click.
        Toggle(&page, 3243);
        page.RestoreDefaults();
        // Copies the members to the controls. This sends no checkbox event, so 3243 shows its tick
        // again while 3246 stays disabled from the toggle before the restore.
        page.UpdateData(false);
        EXPECT_TRUE(Checked(&page, 3243));
        EXPECT_FALSE(Enabled(&page, 3246));
        // Two toggles take the box off and on again: its state ends as restored, but the handler
        // has now run with the box ticked and enables 3246.
        Toggle(&page, 3243);
        Toggle(&page, 3243);
        EXPECT_TRUE(Enabled(&page, 3246));
        Click(&dialog, wxID_OK);
    });
    // Restore gave HighlightStyle 2 and ShowTextInfoTips 0 back: one change, the style.
    EXPECT_EQ(outcome.result, kOptionsDlgOK);
    EXPECT_EQ(outcome.changeFlags, 0x1000);
    EXPECT_EQ(options_->GetFileListOptions().Lock()->m_highlightStyle, 2);
}

TEST_F(FileListPageTest, EmbeddedAndHighQualityWrittenFromDisabledBox) {
    frame_->data.SetHighQualityThumbnails(true);
    const OptionsDialogOutcome outcome = Run<COptionsNewFilelistDlg>([](COptionsDlg& dialog, COptionsNewFilelistDlg& page) {
        // The high-quality box is unticked while it is still enabled; the next toggle then
        // disables it. OK must store the unticked state although the box is disabled.
        Toggle(&page, 3246);
        Toggle(&page, 3243);
        ASSERT_FALSE(Enabled(&page, 3246));
        Click(&dialog, wxID_OK);
    });
    EXPECT_EQ(outcome.result, kOptionsDlgOK);
    // The 0x1000 that the style change gave in the test above, together with 0x80000.
    EXPECT_EQ(outcome.changeFlags, 0x81000);
    EXPECT_EQ(options_->GetFileListOptions().Lock()->m_useEmbeddedThumbnails, 0);
    EXPECT_EQ(options_->GetFileListOptions().Lock()->m_generateHighQualityThumb, 0);
    // The high-quality choice goes to two places: the options group and the frame's data manager.
    EXPECT_FALSE(frame_->data.GetHighQualityThumbnails());
}

TEST_F(FileListPageTest, FiltersDialogFromThePage) {
    // Starts true so that the check after the run fails if the steps stop before they read the
    // page.
    bool pageModified = true;
    const OptionsDialogOutcome outcome = Run<COptionsNewFilelistDlg>([&](COptionsDlg& dialog, COptionsNewFilelistDlg& page) {
        // All files: the four kinds are disabled with their states; "only these" enables them.
        DriveFilters(&page, [](CFiltersDlg& filters) {
            for (int i = 0; i < kFilterValueCount; ++i) {
                const int id = FilterValueRows()[i].control;
                ASSERT_NE(filters.FindWindow(id), nullptr) << id;
                if (i != kFilterAllFiles) {
                    EXPECT_EQ(Enabled(&filters, id), !IsFilterKind(i)) << id;
                }
            }
            EXPECT_TRUE(Checked(&filters, 3123));
            ChooseRadio(&filters, CFiltersDlg::kSomeFiles);
            for (int id : {3095, 3122, 3124, 3123}) EXPECT_TRUE(Enabled(&filters, id)) << id;
            Settle(3);
            const wxImage shot = Capture(&filters, "filters-dialog");
            EXPECT_TRUE(looks::LabelsAreReadable(&filters, shot, filters.GetScreenPosition()));
            EXPECT_TRUE(looks::ControlsInsideTheirWindows(&filters));
            // Goes back to the choice the dialog opened with; otherwise OK would find a change in
            // spite of the double toggle.
            ChooseRadio(&filters, CFiltersDlg::kAllFiles);
            // A box toggled twice is no change: Cancel.
            Toggle(&filters, 3125);
            Toggle(&filters, 3125);
            // Ends the filters dialog's loop, so DriveFilters finds it no longer modal and leaves
            // its result alone.
            Click(&filters, wxID_OK);
            EXPECT_FALSE(filters.IsModal());
        });
        // Returns after the filters dialog has closed, so the next line reads the final count.
        Click(&page, COptionsNewFilelistDlg::kFilters);
        EXPECT_EQ(dialog.GetFiltersChanged(), 0);
        // Untick "Folders" under "only these kinds": OK.
        DriveFilters(&page, [](CFiltersDlg& filters) {
            // Must come before the "Folders" toggle: under all files that box is disabled.
            ChooseRadio(&filters, CFiltersDlg::kSomeFiles);
            Toggle(&filters, 3123);
            Click(&filters, wxID_OK);
        });
        Click(&page, COptionsNewFilelistDlg::kFilters);
        EXPECT_EQ(dialog.GetFiltersChanged(), 1);
        // Read before the dialog's OK. A filter change is counted by the dialog and does not mark
        // the page as modified.
        pageModified = page.GetModified() != 0;
        Click(&dialog, wxID_OK);
    });
    EXPECT_FALSE(pageModified);
    // Nothing on a page changed: the dialog's OK is Cancel, but the group keeps what the filters
    // dialog stored, and the program's next save takes it to the hive.
    EXPECT_EQ(outcome.result, kOptionsDlgCancel);
    EXPECT_EQ(outcome.filtersChanged, 1);
    EXPECT_EQ(options_->GetFileListOptions().Lock()->m_showFolders, 0);
    EXPECT_EQ(options_->GetFileListOptions().Lock()->m_showAllFiles, 0);
    options_->SaveAll();
    RegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kLumvueRegistryKeyPath), ERROR_SUCCESS);
    // The 7 differs from the expected 0, so a value missing from the hive could not pass for a
    // stored one.
    EXPECT_EQ(key.GetDWORD(L"ShowFolders", 7), 0u);
    EXPECT_EQ(key.GetDWORD(L"ShowAllFiles", 7), 0u);
}

TEST_F(FileListPageTest, ThumbnailDisplayPageUntaggedFollowsTagged) {
    {
        // The block ends the lock's life before the dialog opens and needs the same options.
        auto lock = options_->GetThumbnailOptions().Lock();
        lock->SetOverlay(CThumbnailOptions::Tagged, 0);
        // Untagged on with tagged off is a pair the page does not allow, so its initialisation has
        // something to clear.
        lock->SetOverlay(CThumbnailOptions::UnTagged, 1);
    }
    using Page = COptionsNewThumbnailDisplayDlg;
    const OptionsDialogOutcome outcome = Run<Page>([](COptionsDlg& dialog, Page& page) {
        for (const ThumbnailDisplayRow& row : ThumbnailDisplayRows())
            ASSERT_NE(page.FindWindow(row.control), nullptr) << row.name;
        // Initialisation cleared the untagged overlay: it is disabled and unticked.
        EXPECT_FALSE(Enabled(&page, 3243));
        EXPECT_FALSE(Checked(&page, 3243));
        Toggle(&page, 3242);
        EXPECT_TRUE(Enabled(&page, 3243));
        Settle(3);
        const wxImage shot = Capture(&dialog, "options-thumbnail-display");
        ASSERT_TRUE(shot.IsOk());
        EXPECT_TRUE(MatchesReference(shot, "options-thumbnail-display"));
        EXPECT_TRUE(looks::LabelsAreReadable(page.FindWindow(3242)->GetParent(), shot, dialog.GetScreenPosition()));
        EXPECT_TRUE(looks::ControlsInsideTheirWindows(&dialog));
        // Ticks the untagged box, then unticks the tagged one, which both disables and clears the
        // untagged box. The high-quality box of the file list page differs: it keeps its tick when
        // disabled.
        Toggle(&page, 3243);
        Toggle(&page, 3242);
        EXPECT_FALSE(Enabled(&page, 3243));
        EXPECT_FALSE(Checked(&page, 3243));
        // Restore ticks the tagged overlay but leaves the untagged one disabled until a click.
        page.RestoreDefaults();
        page.UpdateData(false);
        EXPECT_TRUE(Checked(&page, 3242));
        EXPECT_FALSE(Enabled(&page, 3243));
        Toggle(&page, 3242);
        Toggle(&page, 3242);
        EXPECT_TRUE(Enabled(&page, 3243));
        // Leaves both overlays off. Tagged was stored as 0 already, so the untagged value going
        // from 1 to 0 is the one difference OK can find.
        Toggle(&page, 3242);
        Click(&dialog, wxID_OK);
    });
    // The page counts as modified: the untagged overlay was stored on and is written as 0.
    EXPECT_EQ(outcome.result, kOptionsDlgOK);
    EXPECT_EQ(outcome.changeFlags, 0x2000);
    EXPECT_EQ(options_->GetThumbnailOptions().Lock()->GetOverlay(CThumbnailOptions::UnTagged), 0);
    EXPECT_EQ(options_->GetThumbnailOptions().Lock()->GetOverlay(CThumbnailOptions::Tagged), 0);
}

namespace {

// SetValue on a slider sends no event, so one is made here. A negative position leaves the slider
// where it is and sends the event alone, which shows what the handler does without a move.
void Slide(wxWindow* parent, int id, int position) {
    auto* slider = dynamic_cast<wxSlider*>(parent->FindWindow(id));
    ASSERT_NE(slider, nullptr) << id;
    if (position >= 0) slider->SetValue(position);
    wxCommandEvent event(wxEVT_SLIDER, id);
    event.SetEventObject(slider);
    event.SetInt(slider->GetValue());
    slider->GetEventHandler()->ProcessEvent(event);
}

int SliderAt(wxWindow* parent, int id) { return dynamic_cast<wxSlider*>(parent->FindWindow(id))->GetValue(); }

}  // namespace

TEST_F(FileListPageTest, AppearancePreviewAtEachRatio) {
    using Page = COptionsThumbnailAppearance;
    // The aspect is height over width: 1.0 is shown as 1:1, 0.75 as 4:3 and 0.9 as 10:9.
    options_->GetThumbnailOptions().Lock()->m_thumbAspect = 1.0f;
    const OptionsDialogOutcome outcome = Run<Page>([](COptionsDlg& dialog, Page& page) {
        EXPECT_EQ(page.FindWindow(Page::kRatioLabel)->GetLabel(), "1:1");
        EXPECT_EQ(page.GetRatioChoice(), 0);
        const struct {
            int click;  // 0: as loaded
            const char* reference;
            const char* label;
        } steps[] = {{0, "options-appearance-square", "1:1"},
                     {Page::kLandscape, "options-appearance-landscape", "4:3"},
                     {Page::kPortrait, "options-appearance-portrait", "3:4"}};
        for (const auto& step : steps) {
            if (step.click) {
                ChooseRadio(&page, step.click);
                Settle(3);
            }
            EXPECT_EQ(page.FindWindow(Page::kRatioLabel)->GetLabel(), step.label);
            const wxImage shot = Capture(&page, step.reference);
            ASSERT_TRUE(shot.IsOk());
            EXPECT_TRUE(MatchesReference(shot, step.reference));
            // (the prints button is disabled, so grey, for a square cell)
            for (int id : {Page::kLandscape, Page::kShadow})
                EXPECT_TRUE(looks::LabelsAreReadable(page.FindWindow(id)->GetParent(), shot, page.GetScreenPosition()));
        }
        EXPECT_TRUE(looks::ControlsInsideTheirWindows(&dialog));
        // A ratio's handler repaints the preview's area only (the radio button repaints itself).
        Settle(5);
        const int painted = page.GetPaintCount();
        // Called directly, with no radio button involved. 1.25 is the portrait value the last step
        // already chose, so the preview must repaint even when the ratio stays the same.
        page.OnFixedRatio(1.25f);
        Settle(5);
        EXPECT_GT(page.GetPaintCount(), painted);
        EXPECT_TRUE(page.PreviewArea().Contains(page.GetLastPaintedBox()))
            << page.GetLastPaintedBox().x << "," << page.GetLastPaintedBox().y << " "
            << page.GetLastPaintedBox().width << "x" << page.GetLastPaintedBox().height;
        // The spacing slider never changes the preview: what repaints is the slider's own place.
        const int before = page.GetPaintCount();
        Slide(&page, Page::kSpacingSlider, 9);
        Settle(5);
        // The page may or may not be painted when the slider moves, so the place is checked only
        // if a paint was counted.
        if (page.GetPaintCount() > before) {
            EXPECT_FALSE(page.PreviewArea().Intersects(page.GetLastPaintedBox()));
        }
        ChooseRadio(&page, Page::kPortrait);
        Click(&dialog, wxID_OK);
    });
    EXPECT_EQ(outcome.result, kOptionsDlgOK);
    EXPECT_EQ(outcome.changeFlags, 0x2000);
    auto lock = options_->GetThumbnailOptions().Lock();
    // Portrait is stored as 1.25, not as 4/3, although its label is 3:4.
    EXPECT_FLOAT_EQ(lock->m_thumbAspect, 1.25f);
    EXPECT_EQ(lock->m_thumbSpacingX, 9);
    EXPECT_EQ(lock->m_thumbSpacingY, 9);
    const ThumbSize size = lock->GetThumbSize(0);
    // Cross-multiplied to stay in whole numbers: 3:4 holds exactly when cx * 4 equals cy * 3, as
    // for 120x160, where both give 480.
    EXPECT_EQ(size.cx * 4, size.cy * 3) << size.cx << "x" << size.cy;
    // Released by hand, because the local would otherwise hold the lock to the end of the test,
    // through the save below.
    lock.Leave();
    options_->SaveAll();
    RegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kLumvueRegistryKeyPath), ERROR_SUCCESS);
    // The hive holds the aspect in thousandths: 1.25 becomes 1250.
    EXPECT_EQ(key.GetDWORD(L"ThumbAspect", 0), 1250u);
}

TEST_F(FileListPageTest, AppearanceSliderAndStyleRules) {
    using Page = COptionsThumbnailAppearance;
    options_->GetThumbnailOptions().Lock()->m_thumbAspect = 0.755f;  // a stored 755
    {
        // The slider shows the truncated hundredth; the first message of either slider moves
        // the aspect to it.
        const OptionsDialogOutcome outcome = Run<Page>([](COptionsDlg& dialog, Page& page) {
            EXPECT_EQ(SliderAt(&page, Page::kAspectSlider), 75);
            EXPECT_FLOAT_EQ(page.Values().aspect, 0.755f);
            // The -1 moves nothing, yet the message makes the page take the aspect from its
            // slider: 0.755 is shown as 75 and becomes 0.75. That equals the landscape value, so
            // the ratio choice turns to 2.
            Slide(&page, Page::kSpacingSlider, -1);
            EXPECT_FLOAT_EQ(page.Values().aspect, 0.75f);
            EXPECT_EQ(page.GetRatioChoice(), 2);
            Click(&dialog, wxID_OK);
        });
        EXPECT_EQ(outcome.result, kOptionsDlgOK);
        EXPECT_FLOAT_EQ(options_->GetThumbnailOptions().Lock()->m_thumbAspect, 0.75f);
    }
    options_->GetThumbnailOptions().Lock()->m_thumbAspect = 1.0f;
    // Only the vertical spacing is set, and the slider must show it; OK later writes the slider's
    // value to both directions.
    options_->GetThumbnailOptions().Lock()->m_thumbSpacingY = 6;
    const OptionsDialogOutcome outcome = Run<Page>([](COptionsDlg& dialog, Page& page) {
        // Prints with a square cell: 4:3, spacing 2.
        EXPECT_EQ(SliderAt(&page, Page::kSpacingSlider), 6);
        // Choosing this style on a square cell changes more than the style: the aspect goes to
        // 0.75, the spacing from 6 to 2, and two other controls are disabled.
        ChooseRadio(&page, Page::kStyle1);
        EXPECT_FLOAT_EQ(page.Values().aspect, 0.75f);
        EXPECT_EQ(page.Values().style, 1);
        EXPECT_EQ(page.GetRatioChoice(), 2);
        EXPECT_EQ(SliderAt(&page, Page::kAspectSlider), 75);
        EXPECT_EQ(SliderAt(&page, Page::kSpacingSlider), 2);
        EXPECT_FALSE(Enabled(&page, Page::kOtherRatio));
        EXPECT_FALSE(Enabled(&page, Page::kHighQuality));
        // Dragging the aspect leaves prints; 3475 and 3241 wait for 12265.
        Slide(&page, Page::kAspectSlider, 90);
        EXPECT_EQ(page.Values().style, 0);
        EXPECT_EQ(page.GetRatioChoice(), 0);
        EXPECT_FALSE(Enabled(&page, Page::kStyle1));
        EXPECT_FALSE(Enabled(&page, Page::kOtherRatio));
        EXPECT_FALSE(Enabled(&page, Page::kHighQuality));
        // The style is 0 already; what counts is the button's handler, which enables the two
        // controls again.
        ChooseRadio(&page, Page::kStyle0);
        EXPECT_TRUE(Enabled(&page, Page::kOtherRatio));
        EXPECT_TRUE(Enabled(&page, Page::kHighQuality));
        // 1 / 0.9 is 10:9.
        EXPECT_EQ(page.FindWindow(Page::kRatioLabel)->GetLabel(), "10:9");
        Click(&dialog, wxID_OK);
    });
    EXPECT_EQ(outcome.result, kOptionsDlgOK);
    auto lock = options_->GetThumbnailOptions().Lock();
    EXPECT_FLOAT_EQ(lock->m_thumbAspect, 0.9f);
    EXPECT_EQ(lock->m_showThumbStyle, 0);
    EXPECT_EQ(lock->m_thumbSpacingX, 2);
    EXPECT_EQ(lock->m_thumbSpacingY, 2);
}


// The fields buttons open the tiles picker in their modes; its OK counts as a change of fields.
TEST_F(FileListPageTest, TheFieldsButtonsOpenTheTilesPickerInTheirModes) {
    struct Case {
        bool displayPage;
        int button;
        int mode;
    } cases[] = {{false, COptionsNewFilelistDlg::kInfoTipFields, TilesPickerModel::kInfoTips},
                 {true, COptionsNewThumbnailDisplayDlg::kThumbnailFields, TilesPickerModel::kThumbnails},
                 {true, COptionsNewThumbnailDisplayDlg::kTilesFields, TilesPickerModel::kTiles}};
    for (const Case& c : cases) {
        // Values no case expects, so a picker that never opens fails both checks below.
        int opened = -1, fieldsChanged = 0;
        // Takes the page as a plain window, so one set of steps serves both page types.
        auto press = [&](COptionsDlg& dialog, wxWindow& page) {
            // The info tip button is disabled while its box is unticked, so the box is ticked
            // first.
            if (!Enabled(&page, c.button)) Toggle(&page, 3253);  // text tips on
            // Must exist before the click, which returns only after the picker has closed. The
            // mode is noted while the picker is still there.
            PressOKWhenShown<CTilesPickerDialog> ok([&](CTilesPickerDialog& picker) { opened = picker.Model().GetMode(); });
            Click(&page, c.button);
            fieldsChanged = dialog.GetFieldsChanged();
        };
        // The page type is a template argument, fixed at compile time, so the choice made at run
        // time needs a branch for each page.
        if (c.displayPage)
            Run<COptionsNewThumbnailDisplayDlg>([&](COptionsDlg& d, COptionsNewThumbnailDisplayDlg& p) { press(d, p); });
        else
            Run<COptionsNewFilelistDlg>([&](COptionsDlg& d, COptionsNewFilelistDlg& p) { press(d, p); });
        EXPECT_EQ(opened, c.mode) << c.button;
        EXPECT_EQ(fieldsChanged, 1) << c.button;
    }
}

}  // namespace
}  // namespace FileListPageTest_cpp
