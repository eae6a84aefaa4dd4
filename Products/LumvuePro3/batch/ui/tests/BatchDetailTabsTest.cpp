// The sharpness, noise removal and sepia tabs inside the batch wizard: opened from the operation
// list, each loads its record; a change while ready reaches the record and asks for a preview,
// and values set while a tab fills its controls reach neither.
#include <gtest/gtest.h>

#include "BatchOperations/BatchColor.h"
#include "BatchOperations/BatchDetail.h"
#include "BatchTabsFixture.h"
#include "ChromeUI/UiDrawing.h"
#include "EditUI/FilterControls.h"

namespace BatchDetailTabsTest_cpp {
namespace {

using namespace batchtest;

namespace {

using Page = CBatchProcessMainPage;
using Wizard = CBatchProcessWizard;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class BatchDetailTabsTest : public BatchTabsTest {};

TEST_F(BatchDetailTabsTest, TheSharpnessSlidersWriteTheRecordAndTheResetChangesTheRecordItself) {
    RunWizard([&](Wizard&, Page& page) {
        auto* record = static_cast<CBatchSharpness*>(Operation(page, CBatchProfile::kSharpness));
        // Set before the tab opens, because opening loads the record. Both values differ from the
        // reset's 100 and 1, so controls that were never loaded would be noticed.
        record->SetAmount(150);
        record->SetSoftenThreshold(0);
        auto* tab = Open<CDialogBatchSharpness>(page, CBatchProfile::kSharpness);
        ASSERT_NE(tab, nullptr) << "the sharpness row opens the sharpness tab";
        EXPECT_EQ(tab->GetSlider(CDialogBatchSharpness::kAmount)->GetValue(), 150);
        EXPECT_FALSE(tab->GetSoftenBox()->GetValue());
        // A store would have switched the operation on, so a 0 here shows that filling the
        // controls was not taken for a user's change.
        EXPECT_EQ(record->IsEnabled(), 0) << "loading stores nothing";

        struct Move {
            int slider, value;
        };
        for (const Move& move : {Move{CDialogBatchSharpness::kAmount, 220}, Move{CDialogBatchSharpness::kRadius, 12},
                                 Move{CDialogBatchSharpness::kThreshold, 40}}) {
            // Counted afresh for each move: exactly one preview may follow, so a slider that
            // reports its change twice fails here.
            const int before = Renders();
            tab->MoveSlider(move.slider, move.value);
            EXPECT_EQ(Renders(), before + 1) << move.slider;
        }
        EXPECT_EQ(record->GetAmount(), 220);
        EXPECT_EQ(record->GetRadius(), 12);
        EXPECT_EQ(record->GetThreshold(), 40);
        EXPECT_EQ(record->IsEnabled(), 1) << "a change switches the operation on";
        // The box was loaded clear from threshold 0, so one click ticks it and stores 1.
        Click(tab->GetSoftenBox(), wxEVT_CHECKBOX);
        EXPECT_EQ(record->GetSoftenThreshold(), 1);

        // A record loaded again (as showing the tab does) leaves it alone while the sliders move.
        record->SetAmount(90);
        // The moves above left the switch at 1. It is cleared so that a store during the load
        // would show as 1 again.
        record->SetEnabled(0);
        // The load pulls the amount slider from 220 back to 90. If that movement counted as an
        // edit, it would store and enable the record.
        tab->LoadFromOperation(record, 1);
        EXPECT_EQ(record->GetAmount(), 90);
        EXPECT_EQ(record->IsEnabled(), 0);

        // Starts from amount 90, radius 12 and threshold 40, so all three have to change; the
        // slider checked last shows that the controls follow the record.
        tab->ResetRecord();
        EXPECT_EQ(record->GetAmount(), 100);
        EXPECT_EQ(record->GetRadius(), 5);
        EXPECT_EQ(record->GetThreshold(), 10);
        EXPECT_EQ(record->GetSoftenThreshold(), 1);
        EXPECT_EQ(tab->GetSlider(CDialogBatchSharpness::kAmount)->GetValue(), 100);
    });
}

TEST_F(BatchDetailTabsTest, NoiseRemovalLoadsAnUnknownOptionAsDespeckleAndStoresIt) {
    RunWizard([&](Wizard&, Page& page) {
        auto* record = static_cast<CBatchNoiseRemoval*>(Operation(page, CBatchProfile::kNoiseRemoval));
        // 7 matches no option button. The tab shows despeckle for it, but the record keeps 7 until
        // something is stored.
        record->SetOption(7);
        record->SetAmount(60);
        auto* tab = Open<CDialogBatchNoiseReduction>(page, CBatchProfile::kNoiseRemoval);
        ASSERT_NE(tab, nullptr) << "the noise removal row opens its tab";
        EXPECT_TRUE(tab->GetOptionButton(CBatchNoiseRemoval::kDespeckle)->GetValue());
        // Despeckle has no strengths to set, so the amount slider is disabled although the record
        // carries an amount of 60.
        EXPECT_FALSE(tab->GetSlider(CDialogBatchNoiseReduction::kAmount)->IsEnabled());
        EXPECT_EQ(record->IsEnabled(), 0) << "loading stores nothing";
        EXPECT_EQ(record->GetOption(), 7);

        const int before = Renders();
        // A store writes the whole tab and not just the slider that moved, so this one move also
        // replaces option 7 by the despeckle shown.
        tab->MoveSlider(CDialogBatchNoiseReduction::kColorNoise, 70);
        EXPECT_EQ(Renders(), before + 1);
        EXPECT_EQ(record->GetOption(), CBatchNoiseRemoval::kDespeckle) << "Option 7 stores 4";
        EXPECT_EQ(record->GetColorNoiseReduction(), 70);

        // Choosing an option does two things: it enables or disables the sliders to suit, and it
        // stores the option.
        Click(tab->GetOptionButton(CBatchNoiseRemoval::kHybrid), wxEVT_RADIOBUTTON);
        EXPECT_TRUE(tab->GetSlider(CDialogBatchNoiseReduction::kAmount)->IsEnabled()) << "hybrid has strengths";
        EXPECT_EQ(record->GetOption(), CBatchNoiseRemoval::kHybrid);
        Click(tab->GetOptionButton(CBatchNoiseRemoval::kPlus), wxEVT_RADIOBUTTON);
        EXPECT_FALSE(tab->GetSlider(CDialogBatchNoiseReduction::kColorNoise)->IsEnabled());
        EXPECT_EQ(record->GetOption(), CBatchNoiseRemoval::kPlus);

        // Works on the controls, where the sharpness tab's ResetRecord changes the record. The
        // record follows through the store in the refresh: plus becomes hybrid, and colour noise
        // goes from 70 to 50.
        tab->ResetControls();
        EXPECT_EQ(tab->GetShownOption(), CBatchNoiseRemoval::kHybrid);
        EXPECT_EQ(tab->GetSlider(CDialogBatchNoiseReduction::kAmount)->GetValue(), 25);
        EXPECT_EQ(record->GetOption(), CBatchNoiseRemoval::kHybrid) << "the refresh after the reset stores it";
        EXPECT_EQ(record->GetColorNoiseReduction(), 50);
    });
}

TEST_F(BatchDetailTabsTest, TheSepiaTabLeavesItsSwitchToTheList) {
    RunWizard([&](Wizard&, Page& page) {
        CBatchProOperation* record = Operation(page, CBatchProfile::kSepia);
        auto* tab = Open<CDialogBatchSepia>(page, CBatchProfile::kSepia);
        ASSERT_NE(tab, nullptr) << "the sepia row opens the sepia tab";
        // Even a direct store leaves the switch at 0, unlike in the sharpness tab, where a change
        // sets it to 1. Only toggling the row turns sepia on.
        tab->StoreToOperation(record);
        EXPECT_EQ(record->IsEnabled(), 0);
        page.ToggleRow(RowOfType(CBatchProfile::kSepia));
        EXPECT_EQ(record->IsEnabled(), 1);
        EXPECT_EQ(page.GetHelpContext(), 1649);
    });
}

TEST_F(BatchDetailTabsTest, TheTabsLookAsTheirReferences) {
    for (const int scheme : {0, 2}) {
        // Applied before the wizard is built, so each scheme gets a wizard whose controls are
        // created under it.
        ApplyUiColorScheme(scheme);
        RunWizard([&](Wizard&, Page& page) {
            const std::string suffix = scheme == 0 ? "" : "-dark";
            Shoot(Open<CDialogBatchSharpness>(page, CBatchProfile::kSharpness), "batch-sharpness-tab" + suffix,
                  scheme == 0);
            // Set before the tab opens, since the tab reads the option when it loads.
            static_cast<CBatchNoiseRemoval*>(Operation(page, CBatchProfile::kNoiseRemoval))->SetOption(2);
            Shoot(Open<CDialogBatchNoiseReduction>(page, CBatchProfile::kNoiseRemoval),
                  "batch-noise-removal-tab" + suffix, scheme == 0);
        });
    }
    // Puts the light scheme back, so that tests running later in the same process do not start in
    // the dark one.
    ApplyUiColorScheme(0);
}

}  // namespace
}  // namespace
}  // namespace BatchDetailTabsTest_cpp
