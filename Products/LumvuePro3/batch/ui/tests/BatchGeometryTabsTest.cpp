// The crop, resize and rotate tabs inside the batch wizard on a generated 3000 × 2000 picture
// with a 300 × 200 preview: opened from the operation list, each loads its record, a change
// stores it and asks for a preview, and values set while a tab fills its controls store nothing.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/tglbtn.h>

#include "BatchTabsFixture.h"
#include "BatchOperations/BatchCrop.h"
#include "BatchOperations/BatchFilterGeometry.h"
#include "BatchOperations/BatchProResize.h"
#include "BatchOperations/BatchProRotate.h"
#include "BatchUI/BatchCropTab.h"
#include "BatchUI/BatchGeometryTabs.h"
#include "BatchUI/BatchResizeTab.h"
#include "BatchUI/BatchRotateTab.h"
#include "BatchWizard/BatchGeometryTabRules.h"
#include "BatchWizard/BatchOperationRows.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/choosers/AngleControl.h"
#include "ControlsUI/edits/NumericEdit.h"
#include "ControlsUI/edits/VykEdit.h"
#include "ReferenceImage.h"
#include "ScreenCapture.h"
#include "Win/MulDiv.h"

namespace BatchGeometryTabsTest_cpp {
namespace {

using namespace batchtest;

namespace {

using Page = CBatchProcessMainPage;
using Wizard = CBatchProcessWizard;
using Resize = CBatchProResize;

// The fixture adds nothing of its own and just gives these tests their suite name. They share one
// pattern: the operation's record is filled through Operation before Open shows its tab, because
// loading happens on opening. After a change, the record is read once WaitForStore has seen the
// store.
class BatchGeometryTabsTest : public BatchTabsTest {};

TEST_F(BatchGeometryTabsTest, TheCropTabLoadsItsRecordStoresAChangeAndMarksTheRectangleOnThePreview) {
    RunWizard([&](Wizard&, Page& page) {
        auto* crop = static_cast<CBatchCrop*>(Operation(page, CBatchProfile::kCrop));
        // Both values go into the record before the tab is opened, so the list entry and the
        // ticked button checked below show what loading did.
        crop->SetProportionId(4);
        crop->SetOrientation(CBatchCrop::kPortrait);
        auto* tab = Open<CDialogBatchCrop>(page, CBatchProfile::kCrop);
        ASSERT_NE(tab, nullptr) << "the crop row opens the crop tab";
        EXPECT_EQ(CTabFilterPageEx::GetComboSelectedData(tab->GetProportionList()), 4);
        EXPECT_TRUE(tab->GetOrientationButton(CBatchCrop::kPortrait)->GetValue());
        EXPECT_EQ(crop->IsEnabled(), 0) << "loading stores nothing";
        const std::optional<RECT> portrait = tab->PreviewCropRect();
        ASSERT_TRUE(portrait);
        // The preview is 300 wide, so 75 to 225 is a centred strip of 150: (300 - 150) / 2 = 75.
        // Over the full preview height of 200 that is a ratio of 3 to 4.
        EXPECT_EQ(portrait->left, 75);
        EXPECT_EQ(portrait->right, 225);

        // The count is taken after the tab has opened, so previews asked for while opening do not
        // count towards the one expected for the click.
        const int opened = Renders();
        Click(tab->GetOrientationButton(CBatchCrop::kAutomatic), wxEVT_RADIOBUTTON);
        ASSERT_TRUE(WaitForStore(crop));
        EXPECT_EQ(crop->GetOrientation(), CBatchCrop::kAutomatic);
        EXPECT_EQ(crop->GetProportionId(), 4);
        // The extra turns give a second, late preview the chance to arrive; without them the exact
        // count below could pass too early.
        Settle(5);
        EXPECT_EQ(Renders(), opened + 1) << "one preview for the change";
        // The rectangle given to the crop tool: GetCropRect of 3000 × 2000 in preview pixels.
        RECT full{};
        // The record answers in picture pixels and the tab in preview pixels. Both axes shrink by
        // ten here, so an edge at 1500 would lie at 150. The expected edges go through MulDiv so
        // that the division is rounded in one known way.
        ASSERT_TRUE(crop->GetCropRect(3000, 2000, full));
        const std::optional<RECT> shown = tab->PreviewCropRect();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->left, MulDiv(full.left, 300, 3000));
        EXPECT_EQ(shown->top, MulDiv(full.top, 200, 2000));
        EXPECT_EQ(shown->right, MulDiv(full.right, 300, 3000));
        EXPECT_EQ(shown->bottom, MulDiv(full.bottom, 200, 2000));
    });
}

TEST_F(BatchGeometryTabsTest, TheCustomRatioKeepsItsPartsOnCancelAndMarksARatioWithoutARectangle) {
    RunWizard([&](Wizard&, Page& page) {
        auto* tab = Open<CDialogBatchCrop>(page, CBatchProfile::kCrop);
        ASSERT_NE(tab, nullptr);
        // The first asker holds a reference to this local, so it must not outlive the step. The
        // second one, which captures nothing, takes its place further down.
        int asked = 0;
        CDialogBatchCrop::SetRatioAsker([&](wxWindow*, int& width, int& height) {
            ++asked;
            return false;
        });
        // Picking the custom entry calls the asker. Its false means cancel, so the parts stay at 1
        // and 1, which is still a usable ratio.
        Pick(tab->GetProportionList(), CBatchCrop::kCustom);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(tab->GetCustomWidth(), 1);
        EXPECT_EQ(tab->GetCustomHeight(), 1);
        EXPECT_TRUE(tab->HasValidProportion());
        CDialogBatchCrop::SetRatioAsker([](wxWindow*, int& width, int& height) {
            width = 0, height = 5;
            return true;
        });
        // Picking the custom entry again has to call the asker again, since the 5 can come from
        // nowhere else. This time the answer is true, so even the unusable parts 0 and 5 are taken
        // over and shown in the list's text.
        Pick(tab->GetProportionList(), CBatchCrop::kCustom);
        EXPECT_EQ(tab->GetCustomHeight(), 5);
        EXPECT_FALSE(tab->HasValidProportion()) << "marked: 0 x 5 gives no rectangle";
        EXPECT_FALSE(tab->PreviewCropRect()) << "the tool gets no new rectangle";
        EXPECT_NE(tab->GetProportionList()->GetStringSelection().Find("(0 x 5)"), wxNOT_FOUND);
        auto* crop = static_cast<CBatchCrop*>(Operation(page, CBatchProfile::kCrop));
        // The unusable ratio is stored all the same. It is GetCropRect that turns it down by
        // returning false, so callers have to check that result before they use the rectangle.
        ASSERT_TRUE(WaitForStore(crop));
        EXPECT_EQ(crop->GetCustomWidth(), 0);
        RECT rect{};
        EXPECT_FALSE(crop->GetCropRect(3000, 2000, rect)) << "and the filter no result";
    });
}

TEST_F(BatchGeometryTabsTest, TheResizeTabClampsConvertsAndKeepsOneFitBoxTicked) {
    RunWizard([&](Wizard&, Page& page) {
        auto* record = static_cast<CBatchProResize*>(Operation(page, CBatchProfile::kResize));
        // Pixel size and fit to width are set before opening, so the tab must come up with just
        // the width box ticked and the height following from the width.
        record->SetType(Resize::kPixelDimensions);
        record->SetFit(Resize::kFitWidth);
        auto* tab = Open<CDialogBatchProcessResize>(page, CBatchProfile::kResize);
        ASSERT_NE(tab, nullptr) << "the resize row opens the resize tab";
        EXPECT_EQ(CTabFilterPageEx::GetComboSelectedData(tab->GetTypeList()), Resize::kPixelDimensions);
        EXPECT_TRUE(tab->GetWidthBox()->GetValue());
        EXPECT_FALSE(tab->GetHeightBox()->GetValue());
        EXPECT_EQ(record->IsEnabled(), 0) << "loading stores nothing";
        // The width of 800 leads and the height keeps the proportion: 2000 × 800 / 3000 = 533.3,
        // shown as 533.
        EXPECT_EQ(tab->GetResultText(), L"3000 \u00D7 2000 \u2192 800 \u00D7 533 pixels");

        // Typing 0 and 70000 into the width and leaving the edit.
        for (const auto& [typed, kept] : {std::pair{"0", 1}, std::pair{"70000", 32767}}) {
            // Setting the text is followed by leaving the edit, the step after which the limits
            // must hold. Widths run from 1 to 32767, so 0 is raised to 1 and 70000 lowered to
            // 32767. The values are read from the tab's working copy; the record is looked at
            // after the wait at the end.
            tab->GetEdit(CDialogBatchProcessResize::kWidthEdit)->SetValue(typed);
            tab->LeaveEdit(CDialogBatchProcessResize::kWidthEdit);
            EXPECT_EQ(tab->GetWorking().GetPixelWidth(), kept) << typed;
        }
        // The height starts on the lower limit, so a step of -1 would give 0. The refusal has to
        // leave both the spin position and the working copy at 1.
        tab->GetEdit(CDialogBatchProcessResize::kHeightEdit)->SetValue("1");
        EXPECT_FALSE(tab->StepSpin(CDialogBatchProcessResize::kHeightSpin, -1)) << "a step below 1 pixel is refused";
        EXPECT_EQ(tab->GetSpinPosition(CDialogBatchProcessResize::kHeightSpin), 1);
        EXPECT_EQ(tab->GetWorking().GetPixelHeight(), 1);

        // Keeping the proportion, the boxes are radio buttons; the only ticked one stays.
        Click(tab->GetWidthBox(), wxEVT_CHECKBOX);
        EXPECT_TRUE(tab->GetWidthBox()->GetValue()) << "the only ticked box";
        // Ticking the height moves the fit over to it: the width box is cleared and the width edit
        // goes off, because the width now follows from the height.
        Click(tab->GetHeightBox(), wxEVT_CHECKBOX);
        EXPECT_EQ(tab->GetWorking().GetFit(), Resize::kFitHeight);
        EXPECT_FALSE(tab->GetWidthBox()->GetValue());
        EXPECT_FALSE(tab->GetEdit(CDialogBatchProcessResize::kWidthEdit)->IsEnabled());
        // Stretching drops the proportion, so the two boxes become independent. The height is
        // still ticked from the step before, and the click on the width adds to it instead of
        // replacing it.
        Click(tab->GetAspectButton(Resize::kStretch), wxEVT_RADIOBUTTON);
        Click(tab->GetWidthBox(), wxEVT_CHECKBOX);
        EXPECT_EQ(tab->GetWorking().GetFit(), Resize::kFitWidthAndHeight) << "stretching ticks both";

        // A print size of 6 x 4 inches in millimetres; A4 sets millimetres.
        Pick(tab->GetTypeList(), Resize::kPrintDimensions);
        // The change of unit converts the numbers and rounds to the nearest whole one: 6 × 25.4 =
        // 152.4 gives 152, and 4 × 25.4 = 101.6 gives 102.
        Pick(tab->GetUnitList(), Resize::kMillimetres);
        EXPECT_EQ(tab->GetWorking().GetPrintWidth(), 152);
        EXPECT_EQ(tab->GetWorking().GetPrintHeight(), 102);
        EXPECT_EQ(tab->GetEdit(CDialogBatchProcessResize::kWidthEdit)->GetValue(), 152);
        // Going back to inches first makes the millimetres found after the preset the preset's own
        // doing, not a leftover of the conversion above.
        Pick(tab->GetUnitList(), Resize::kInches);
        tab->ChoosePreset(19);  // "A4"
        EXPECT_EQ(tab->GetWorking().GetPrintWidth(), 210);
        EXPECT_EQ(tab->GetWorking().GetPrintHeight(), 297);
        EXPECT_EQ(CTabFilterPageEx::GetComboSelectedData(tab->GetUnitList()), Resize::kMillimetres);
        tab->GetResolutionBox()->SetValue("abc");

        // One wait covers all the changes above, so the record is expected to hold the last state:
        // the print type, the preset's 210 millimetres and the resolution typed last.
        ASSERT_TRUE(WaitForStore(record));
        EXPECT_EQ(record->GetType(), Resize::kPrintDimensions);
        EXPECT_EQ(record->GetPrintUnit(), Resize::kMillimetres);
        EXPECT_EQ(record->GetPrintWidth(), 210);
        EXPECT_EQ(record->GetPrintResolution(), 0) << "\"abc\" stores 0";
    });
}

TEST_F(BatchGeometryTabsTest, TheResizeTabMarksASizeNoPictureCanHave) {
    RunWizard([&](Wizard&, Page& page) {
        auto* record = static_cast<CBatchProResize*>(Operation(page, CBatchProfile::kResize));
        record->SetType(Resize::kPercent);
        auto* tab = Open<CDialogBatchProcessResize>(page, CBatchProfile::kResize);
        ASSERT_NE(tab, nullptr);
        EXPECT_FALSE(tab->IsResultMarked());
        // 10000 percent is a factor of 100, so 3000 × 2000 would become 300000 × 200000. Just the
        // width is typed; the height has to follow to 10000 by itself, which is waited for
        // separately below.
        tab->GetEdit(CDialogBatchProcessResize::kWidthEdit)->SetValue("10000");
        ASSERT_TRUE(WaitForStore(record));
        EXPECT_TRUE(SettleUntil([&] { return tab->IsResultMarked(); })) << "300000 pixels wide";
        EXPECT_EQ(tab->GetResultText(), L"Too large: no picture can be this size");
        EXPECT_TRUE(SettleUntil([&] { return record->GetPercentHeight() == 10000; })) << "kept in proportion";
        SIZE canvas{}, picture{};
        // The same record is given to the filter's own calculation, so the mark in the tab and the
        // filter's refusal are checked against each other.
        EXPECT_FALSE(CBatchFilterResize::ResultSizes(*record, 3000, 2000, nullptr, canvas, picture))
            << "the filter refuses it";
        // The mark must go away again once the size is possible: 50 percent of 3000 × 2000 is 1500
        // × 1000.
        tab->GetEdit(CDialogBatchProcessResize::kWidthEdit)->SetValue("50");
        EXPECT_TRUE(SettleUntil([&] { return !tab->IsResultMarked(); }));
        EXPECT_EQ(tab->GetResultText(), L"3000 \u00D7 2000 \u2192 1500 \u00D7 1000 pixels");
    });
}

TEST_F(BatchGeometryTabsTest, TheRotateTabTakesQuickChoicesTypedAnglesTheDialAndALine) {
    RunWizard([&](Wizard&, Page& page) {
        auto* record = static_cast<CBatchProRotate*>(Operation(page, CBatchProfile::kRotate));
        // 270 - 360 = -90, the same angle that button 1 stands for. The record says custom,
        // though, and the tab must show that and not pick the button by the angle.
        record->SetAngle(270);
        record->SetOption(CBatchProRotate::kCustomAngle);
        auto* tab = Open<CDialogBatchRotate>(page, CBatchProfile::kRotate);
        ASSERT_NE(tab, nullptr) << "the rotate row opens the rotate tab";
        EXPECT_DOUBLE_EQ(tab->GetAngle(), -90) << "270 loads as -90";
        EXPECT_EQ(tab->GetChoice(), kRotateCustomChoice);
        EXPECT_EQ(record->IsEnabled(), 0) << "loading stores nothing";
        EXPECT_FALSE(tab->GetStraightenButton(CDialogBatchRotate::kStraightenA)->IsEnabled())
            << "no straighten tool over this preview";

        const int opened = Renders();
        Click(tab->GetChoiceButton(1), wxEVT_RADIOBUTTON);
        EXPECT_EQ(tab->GetAngleText(), "-90");
        ASSERT_TRUE(WaitForStore(record));
        EXPECT_EQ(record->GetOption(), CBatchProRotate::kLeft90);
        EXPECT_DOUBLE_EQ(record->GetAngle(), -90);
        // At least one more preview is asked for here; unlike in the crop test, the exact number
        // is left open.
        EXPECT_GE(Renders(), opened + 1);

        struct Typed {
            const char* text;
            double angle;
            int choice;
        };
        // Angles are brought back by a full turn: 270 - 360 = -90 and 400 - 360 = 40. The order of
        // the rows matters: 12.5 moves the choice from button 1 to custom, and 270 then finds
        // custom selected and leaves it so.
        for (const Typed& t : {Typed{"12.5", 12.5, kRotateCustomChoice}, Typed{"270", -90, kRotateCustomChoice},
                               Typed{"400", 40, kRotateCustomChoice}}) {
            tab->TypeAngle(t.text);
            EXPECT_DOUBLE_EQ(tab->GetAngle(), t.angle) << t.text;
            EXPECT_EQ(tab->GetChoice(), t.choice) << t.text;
        }
        // The same 270 as in the table now meets button 2 instead of custom, and the button stays
        // selected although the angle becomes -90.
        Click(tab->GetChoiceButton(2), wxEVT_RADIOBUTTON);
        tab->TypeAngle("270");
        EXPECT_DOUBLE_EQ(tab->GetAngle(), -90);
        EXPECT_EQ(tab->GetChoice(), 2) << "a quarter turn keeps the choice";

        // The dial turned by a drag from its centre towards its right edge.
        tab->TypeAngle("12.5");
        CAngleControl* dial = tab->GetDial();
        const wxSize size = dial->GetClientSize();
        for (const auto& [type, x] : {std::pair{wxEVT_LEFT_DOWN, size.x - 4}, std::pair{wxEVT_MOTION, size.x - 3},
                                      std::pair{wxEVT_LEFT_UP, size.x - 3}}) {
            // An event made by hand carries no button state, so the left button is marked as down
            // for the press and the move; otherwise the move would not count as a drag. The move
            // also lands one pixel beside the press.
            wxMouseEvent mouse(type);
            mouse.SetPosition(wxPoint(x, size.y / 2));
            mouse.m_leftDown = type != wxEVT_LEFT_UP;
            mouse.SetEventObject(dial);
            dial->GetEventHandler()->ProcessEvent(mouse);
        }
        Settle(3);
        EXPECT_NE(tab->GetAngleText(), "12.50") << "the dial changed the edit";
        // Turning the angle into a dial position and back must give the same angle, which holds
        // when the angle is one the dial can stand on.
        EXPECT_NEAR(tab->GetAngle(), AngleOfDialPosition(DialPositionOfAngle(tab->GetAngle())), 1e-9);

        // A line drawn with the straighten tool after its vertical button.
        tab->StartStraighten(CDialogBatchRotate::kStraightenA);
        double line = 5;
        tab->Update(6, &line);
        EXPECT_DOUBLE_EQ(tab->GetAngle(), 85);
        EXPECT_TRUE(SettleUntil([&] { return record->GetAngle() == 85; }));
    });
}

TEST_F(BatchGeometryTabsTest, TheTabsLookAsTheirReferences) {
    for (const int scheme : {0, 2}) {
        // The scheme is applied before the wizard is built, and each scheme gets a wizard of its
        // own. The records are filled before each tab opens so that the pictures show loaded
        // values.
        ApplyUiColorScheme(scheme);
        RunWizard([&](Wizard&, Page& page) {
            const std::string suffix = scheme == 0 ? "" : "-dark";
            static_cast<CBatchCrop*>(Operation(page, CBatchProfile::kCrop))->SetProportionId(4);
            Shoot(Open<CDialogBatchCrop>(page, CBatchProfile::kCrop), "batch-crop-tab" + suffix, scheme == 0);
            static_cast<CBatchProResize*>(Operation(page, CBatchProfile::kResize))->SetType(Resize::kPrintDimensions);
            Shoot(Open<CDialogBatchProcessResize>(page, CBatchProfile::kResize), "batch-resize-tab" + suffix,
                  scheme == 0);
            auto* rotate = static_cast<CBatchProRotate*>(Operation(page, CBatchProfile::kRotate));
            rotate->SetAngle(12.5);
            rotate->SetOption(CBatchProRotate::kCustomAngle);
            Shoot(Open<CDialogBatchRotate>(page, CBatchProfile::kRotate), "batch-rotate-tab" + suffix, scheme == 0);
        });
    }
    // The scheme outlasts the wizard, so it is set back for the tests that run after this one.
    ApplyUiColorScheme(0);
}

}  // namespace
}  // namespace
}  // namespace BatchGeometryTabsTest_cpp
