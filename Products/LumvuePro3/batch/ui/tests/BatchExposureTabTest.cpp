// The exposure tab in the wizard: its four sub-pages, the mode the selected one stores, loading
// without extra previews, a curve dragged into the record, and shots of the levels and curves
// pages.
#include <gtest/gtest.h>

#include <wx/notebook.h>
#include <wx/uiaction.h>

#include "BatchOperations/BatchExposure.h"
#include "BatchUI/BatchProcessExposure.h"
#include "BatchWizard/BatchExposureRules.h"
#include "ControlsUI/FancySlider.h"
#include "BatchWizard/BatchOperationRows.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/ButtonST.h"
#include "ControlsUI/tone/HistogramMarker.h"
#include "ControlsUI/tone/CurveControl.h"
#include "BatchWizardFixture.h"
#include "ReferenceImage.h"
#include "ScreenCapture.h"

namespace BatchExposureTabTest_cpp {
namespace {
namespace {

using Wizard = CBatchProcessWizard;
using Page = CBatchProcessMainPage;

// Adds the exposure tab to the wizard fixture for the length of each test, with short ways to open
// the tab and reach its record.
class BatchExposureTabTest : public batchtest::BatchWizardTest {
protected:
    // The base is set up first and the tab registered on top of it; TearDown goes the other way
    // round.
    void SetUp() override {
        BatchWizardTest::SetUp();
        RegisterBatchExposureTab();
    }
    void TearDown() override {
        // Replaces the registered page with an empty entry, so the registration does not outlive
        // the test.
        RegisterFilterPage("CDialogBatchProcessExposure", {});
        BatchWizardTest::TearDown();
    }
    // Selects the exposure row and returns the tab then showing, or null if it is of another type;
    // the tests therefore assert the pointer before using it.
    static CDialogBatchProcessExposure* OpenExposure(Page& page) {
        page.SelectRow(RowOfType(CBatchProfile::kExposure));
        Settle(3);
        return dynamic_cast<CDialogBatchProcessExposure*>(page.GetCurrentTab());
    }
    // Gives the page's own record, not a copy, so a test sees what the tab stores and can change
    // values before a load. Null if the operation has another type.
    static CBatchExposure* Record(Page& page) {
        return dynamic_cast<CBatchExposure*>(page.GetOperation(CBatchProfile::kExposure));
    }
};

TEST_F(BatchExposureTabTest, TheSelectedSubPageDecidesTheStoredMode) {
    MakePictures(1);
    RunWizard([&](Wizard&, Page& page) {
        CDialogBatchProcessExposure* tab = OpenExposure(page);
        ASSERT_NE(tab, nullptr);
        ASSERT_EQ(tab->GetTabs()->GetPageCount(), 4u);
        EXPECT_EQ(tab->GetSelectedSubPage(), kExposureBrightPage) << "a fresh record's mode is 11";
        CBatchExposure* record = Record(page);
        ASSERT_NE(record, nullptr);

        // The stored mode is not the page's index, so the pairs are spelled out. Brightness comes
        // last because it is the page already open: every selection is then a real change of page,
        // and the round ends where it began.
        const struct {
            int page, mode;
        } cases[] = {{kExposureCurvesPage, 14}, {kExposureLevelsPage, 12}, {kExposureAutoPage, 13}, {kExposureBrightPage, 11}};
        for (const auto& c : cases) {
            const int before = Renders();
            tab->SelectSubPage(c.page);
            Settle(2);
            // One preview for each change of page; a sub-page asking for its own as well would
            // make it two.
            EXPECT_EQ(Renders(), before + 1) << c.page;
            EXPECT_EQ(record->GetCurrentTab(), c.mode);
            EXPECT_EQ(record->GetPageFlag(), 1);
            EXPECT_EQ(record->IsEnabled(), 1);
        }

        // The hidden pages store what they show too.
        tab->GetBrightPage()->GetSlider(CDialogBatchProcessExposureBright::kGammaSlider)->SetPosition(100);
        // The brightness page is showing at this point and the automatic page is hidden. Both
        // values have to be in the record after the move to the curves page, whose mode is the one
        // stored.
        tab->GetAutoPage()->GetStrengthSlider()->SetPosition(-50);
        tab->SelectSubPage(kExposureCurvesPage);
        Settle(2);
        EXPECT_EQ(record->GetCurrentTab(), 14);
        EXPECT_EQ(record->GetGamma(), 100);
        // The record keeps the slider position and derives the value from it: position 100 means a
        // gamma of 10.0, and automatic strength -50 means an amount of 0.0.
        EXPECT_DOUBLE_EQ(record->GetGammaValue(), 10.0);
        EXPECT_EQ(record->GetAutoStrength(), -50);
        EXPECT_DOUBLE_EQ(record->GetAutoAmount(), 0.0);
        // An untouched curve is a straight line with just its two end points.
        ASSERT_EQ(record->GetRGBCurvePoints().size(), 2u);
        const wxSize control = tab->GetCurvesPage()->GetCurveControl()->GetClientSize();
        // Points are in the control's pixels, with y counted downwards, so the line starts at the
        // bottom left (0, height) and ends at the top right (width, 0). The control's size is
        // stored with them because the pixels mean nothing without it.
        EXPECT_EQ(record->GetRGBCurvePoints()[0], (BatchCurvePoint{0, control.y}));
        EXPECT_EQ(record->GetRGBCurvePoints()[1], (BatchCurvePoint{control.x, 0}));
        EXPECT_EQ(record->GetControlWidth(), control.x);
        EXPECT_EQ(record->GetControlHeight(), control.y);
    });
}

TEST_F(BatchExposureTabTest, AnUnknownModeOpensTheAutomaticPageWithOnePreview) {
    MakePictures(1);
    RunWizard([&](Wizard&, Page& page) {
        CDialogBatchProcessExposure* tab = OpenExposure(page);
        ASSERT_NE(tab, nullptr);
        CBatchExposure* record = Record(page);
        // 99 is none of the four modes 11 to 14, so the tab has to fall back to a page of its own
        // choice.
        record->SetCurrentTab(99);
        int before = Renders();
        // The second argument marks a first load: with 1 the controls are filled silently, with 0
        // the same load also asks for a preview.
        tab->LoadFromOperation(record, 1);
        Settle(2);
        EXPECT_EQ(Renders(), before) << "a first load asks no preview";
        EXPECT_EQ(tab->GetSelectedSubPage(), kExposureAutoPage);
        // Counted again, so that the second load is measured on its own.
        before = Renders();
        tab->LoadFromOperation(record, 0);
        Settle(2);
        EXPECT_EQ(Renders(), before + 1) << "one preview from the container, none from the sub-pages";
        // The unknown 99 has given way to 13, the mode of the automatic page that was shown for
        // it.
        EXPECT_EQ(record->GetCurrentTab(), 13);
    });
}

TEST_F(BatchExposureTabTest, ResettingOnePageClearsEveryWarning) {
    MakePictures(1);
    RunWizard([&](Wizard&, Page& page) {
        CDialogBatchProcessExposure* tab = OpenExposure(page);
        ASSERT_NE(tab, nullptr);
        // Raises the warning through the container, while the reset below is called on a single
        // page; the other three pages can only be cleared if that reset reaches them through the
        // tab.
        tab->SetExposureWarning(true);
        tab->GetBrightPage()->Reset();
        Settle(2);
        // The list names the base class because the four pages have different types, from which no
        // common element type could be deduced.
        for (CBatchExposureSubPage* sub : std::initializer_list<CBatchExposureSubPage*>{
                 tab->GetBrightPage(), tab->GetLevelsPage(), tab->GetAutoPage(), tab->GetCurvesPage()})
            EXPECT_FALSE(sub->GetWarning());
        EXPECT_EQ(Record(page)->GetCurveWarning(), 0);
    });
}

TEST_F(BatchExposureTabTest, DraggingTheCurveStoresItsPoints) {
    MakePictures(1);
    RunWizard([&](Wizard& wizard, Page& page) {
        CDialogBatchProcessExposure* tab = OpenExposure(page);
        ASSERT_NE(tab, nullptr);
        tab->SelectSubPage(kExposureCurvesPage);
        // The simulator moves the real pointer to screen positions, so the wizard has to be in
        // front or another window would get the mouse.
        wizard.Raise();
        Settle(20);
        CCurveControl* curve = tab->GetCurvesPage()->GetCurveControl();
        const wxSize size = curve->GetClientSize();
        // Two counters are compared at the end: previews asked for, and those among them that were
        // asked for with a delay.
        const int before = Renders(), delayedBefore = preview_->delayedRenders;
        // The middle of the straight line, pulled up, as a hand does it.
        const wxPoint from(size.x / 2, size.y / 2), to(size.x / 2, size.y / 3);
        wxUIActionSimulator mouse;
        mouse.MouseMove(curve->ClientToScreen(from));
        Settle(5);
        mouse.MouseDown();
        Settle(5);
        for (int i = 1; i <= 4; ++i) {
            // Moves in four steps so that the control sees a drag and not a jump; at i = 4 the
            // offset is the full distance, so the pointer ends exactly on the target.
            mouse.MouseMove(curve->ClientToScreen(from + (to - from) * i / 4));
            Settle(3);
        }
        mouse.MouseUp();
        // The simulated events arrive through the system's queue, so the test waits until the
        // control has let go of the mouse and ended its drag before it reads any points.
        ASSERT_TRUE(SettleUntil([&] { return !curve->HasCapture() && !curve->State().IsDragging(); }));
        ASSERT_EQ(tab->GetCurvesPage()->GetPoints(kCurveComposite).size(), 3u) << "the page captured the point";
        const BatchCurvePoints points = Record(page)->GetRGBCurvePoints();
        ASSERT_EQ(points.size(), 3u);
        // The new point lies between the two ends, hence index 1, and is stored in control pixels
        // just where the mouse was released.
        EXPECT_EQ(points[1], (BatchCurvePoint{to.x, to.y}));
        // Only more than before, not one more, since a drag may report several changes on its way.
        EXPECT_GT(Renders(), before);
        // Each change asks once, and the preview gathers them on its timer.
        EXPECT_EQ(preview_->delayedRenders - delayedBefore, Renders() - before);
    });
}

TEST_F(BatchExposureTabTest, APickInThePreviewCountsOnceTheEyedropperIsLatched) {
    MakePictures(1);
    RunWizard([&](Wizard&, Page& page) {
        CDialogBatchProcessExposure* tab = OpenExposure(page);
        ASSERT_NE(tab, nullptr);
        tab->SelectSubPage(kExposureLevelsPage);
        Settle(3);
        CDialogBatchProcessExposureLevels* levels = tab->GetLevelsPage();
        ASSERT_TRUE(preview_->GetPixelPicker()) << "the levels page's tool picks on the preview";
        CVykButtonST* black = levels->GetPickerButton(kBlackPicker);
        ASSERT_TRUE(black->IsEnabled());
        // Sends the button's command event straight to its handlers, so no real mouse is needed. A
        // hand-made event has no sender until one is set.
        auto press = [&] {
            wxCommandEvent click(wxEVT_BUTTON, black->GetId());
            click.SetEventObject(black);
            black->GetEventHandler()->ProcessEvent(click);
            Settle(3);
        };
        // Blue 10, green 20, red 30.
        const unsigned char bgr[3] = {10, 20, 30};
        CBatchExposure* record = Record(page);
        // The first press only arms the eyedropper, leaving it pending; the second latches it, and
        // picks count from then on.
        press();
        EXPECT_EQ(levels->GetEyedroppers().pending, kBlackPicker);
        preview_->GetPixelPicker()(bgr);
        Settle(2);
        EXPECT_EQ(levels->GetLevels().black[kLevelsLuminance], 0) << "an armed eyedropper picks nothing";
        press();
        const int before = Renders();
        preview_->GetPixelPicker()(bgr);
        Settle(2);
        EXPECT_EQ(Renders(), before + 1);
        // Luminance is a weighted value: the plain mean of 10, 20 and 30 would be 20, not 21. The
        // channels below take their own bytes, red from the last one, which shows that the blue,
        // green, red order is respected.
        EXPECT_EQ(record->GetLevel(CBatchExposure::kLuminance).black, 21);
        EXPECT_EQ(record->GetLevel(CBatchExposure::kRed).black, 30);
        EXPECT_EQ(record->GetLevel(CBatchExposure::kGreen).black, 20);
        EXPECT_EQ(record->GetLevel(CBatchExposure::kBlue).black, 10);
        EXPECT_EQ(levels->GetEdit(CDialogBatchProcessExposureLevels::kBlackEdit)->GetValue(), "21");
        // The picked colour is kept in the order it came in, blue first.
        EXPECT_EQ(levels->GetPickedColour(), (std::array<unsigned char, 3>{10, 20, 30}));
        press();
        EXPECT_EQ(levels->GetEyedroppers().Pressed(), kNoPicker) << "the third press releases it";

        // The grey eyedropper's gamma puts the grey marker at the picked level, as the editor's
        // page does: a quarter grey (64 of 0 … 255 after a reset) gives gamma
        // 10^(1 − 2 × 63 ÷ 253), about 3.177, which the marker shows at level 64.
        levels->Reset();
        Settle(2);
        CVykButtonST* grey = levels->GetPickerButton(kGreyPicker);
        // Two presses again, to arm and then latch; the helper above is bound to the black button.
        for (int i = 0; i < 2; ++i) {
            wxCommandEvent click(wxEVT_BUTTON, grey->GetId());
            click.SetEventObject(grey);
            grey->GetEventHandler()->ProcessEvent(click);
            Settle(3);
        }
        const unsigned char quarter[3] = {64, 64, 64};
        preview_->GetPixelPicker()(quarter);
        Settle(2);
        EXPECT_NEAR(levels->GetLevels().gamma[kLevelsLuminance], 3.177, 1e-3);
        // One level of tolerance, because the marker's place is worked back from the gamma and may
        // be rounded.
        EXPECT_NEAR(levels->GetMarker()->GetMarker(CHistogramMarkerState::kGrey), 64, 1);

        // Leaving the levels page takes its tool off the preview.
        page.SelectRow(RowOfType(CBatchProfile::kSepia));
        Settle(3);
        EXPECT_FALSE(preview_->GetPixelPicker());
    });
}

// The four sub-pages shot in the light and the dark scheme for a person to look at; the levels
// and curves pages compared with their references in the light one.
TEST_F(BatchExposureTabTest, TheSubPagesLookAsTheirReferences) {
    MakePictures(1);
    for (const int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        RunWizard([&](Wizard& wizard, Page& page) {
            CDialogBatchProcessExposure* tab = OpenExposure(page);
            // A failed ASSERT returns from the lambda only, so the loop goes on to the next scheme
            // and the light scheme is still restored at the end.
            ASSERT_NE(tab, nullptr);
            for (const auto& [sub, name] : {std::pair{kExposureBrightPage, std::string("batch-exposure-brightness")},
                                            std::pair{kExposureLevelsPage, std::string("batch-exposure-levels")},
                                            std::pair{kExposureAutoPage, std::string("batch-exposure-automatic")},
                                            std::pair{kExposureCurvesPage, std::string("batch-exposure-curves")}}) {
                tab->SelectSubPage(sub);
                // The shot is taken from the screen, so a window lying over the wizard would end
                // up in the picture.
                wizard.Raise();
                Settle(20);
                const wxImage shot = CaptureFromScreen(tab);
                ASSERT_TRUE(shot.IsOk());
                const std::string file = scheme == 0 ? name : name + "-dark";
                // Saved before the comparison and for every page and scheme, but only when the
                // variable names a directory.
                if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) shot.SaveFile(std::string(dir) + "/" + file + ".png");
                if (scheme == 0 && sub != kExposureAutoPage && sub != kExposureBrightPage) {
                    EXPECT_TRUE(MatchesReference(shot, name));
                }
            }
        });
    }
    // Back to the light scheme for the tests that follow.
    ApplyUiColorScheme(0);
}

}  // namespace
}  // namespace
}  // namespace BatchExposureTabTest_cpp
