// The light and contrast tab inside the batch wizard: opened from the operation list it loads
// its record; a slider moved with automatic settings on ends them in the live record at once,
// automatic values are taken once until they are reset (handed on by the page from its preview),
// the boxes drive the sliders' enabling, and the reset shows the defaults.
#include <gtest/gtest.h>

#include <wx/tglbtn.h>

#include "BatchOperations/BatchDetail.h"
#include "BatchTabsFixture.h"
#include "ChromeUI/UiDrawing.h"
#include "EditUI/FilterControls.h"

namespace BatchLceTabTest_cpp {
namespace {

using namespace batchtest;

namespace {

using Page = CBatchProcessMainPage;
using Wizard = CBatchProcessWizard;
using Tab = CDialogBatchLCE;

// The suite has no additions to the shared fixture. In contrast to the geometry tabs, changes here
// are checked right after the call, without waiting for a store, because this tab writes to the
// live record at once.
class BatchLceTabTest : public BatchTabsTest {};

TEST_F(BatchLceTabTest, ASliderMovedWithAutomaticSettingsEndsThemInTheLiveRecordAtOnce) {
    RunWizard([&](Wizard&, Page& page) {
        auto* record = static_cast<CBatchLCE*>(Operation(page, CBatchProfile::kLCE));
        // Automatic settings are put into the record before opening, together with a colour boost
        // of 40. The boost slider stays usable under automatic settings while the brightening
        // level does not, so the boost is the one that can be moved to end them.
        record->SetUseAutoSettings(1);
        record->SetColorBoost(40);
        auto* tab = Open<Tab>(page, CBatchProfile::kLCE);
        ASSERT_NE(tab, nullptr) << "the light and contrast row opens its tab";
        EXPECT_TRUE(tab->GetBox(Tab::kAutomatic)->GetValue());
        EXPECT_EQ(tab->GetSlider(Tab::kColorBoost)->GetValue(), 40);
        EXPECT_FALSE(tab->GetSlider(Tab::kBrighteningLevel)->IsEnabled()) << "automatic: the levels are the filter's";
        EXPECT_TRUE(tab->GetSlider(Tab::kColorBoost)->IsEnabled());
        EXPECT_EQ(record->IsEnabled(), 0) << "loading stores nothing";

        const int before = Renders();
        // No event loop turn lies between the move and the checks: the preview, the cleared box,
        // the stored 55 and the page flag all have to be there when MoveSlider returns.
        tab->MoveSlider(Tab::kColorBoost, 55);
        EXPECT_EQ(Renders(), before + 1);
        EXPECT_FALSE(tab->GetBox(Tab::kAutomatic)->GetValue());
        EXPECT_EQ(record->GetUseAutoSettings(), 0);
        EXPECT_EQ(record->GetColorBoost(), 55);
        EXPECT_EQ(record->GetPageFlag(), 1) << "edited in the tab";
        EXPECT_TRUE(tab->GetSlider(Tab::kBrighteningLevel)->IsEnabled());

        // Brightening off: its sliders go off, the darkening ones follow their box.
        tab->ClickBox(Tab::kBrightening);
        EXPECT_EQ(record->GetBrighteningEnable(), 0);
        EXPECT_FALSE(tab->GetSlider(Tab::kBrighteningCompression)->IsEnabled());
        EXPECT_TRUE(tab->GetSlider(Tab::kDarkeningLevel)->IsEnabled());
        tab->ClickBox(Tab::kDarkening);
        EXPECT_FALSE(tab->GetSlider(Tab::kDarkeningCompression)->IsEnabled());
    });
}

TEST_F(BatchLceTabTest, AutomaticValuesAreTakenOnceUntilTheyAreReset) {
    RunWizard([&](Wizard&, Page& page) {
        auto* record = static_cast<CBatchLCE*>(Operation(page, CBatchProfile::kLCE));
        auto* tab = Open<Tab>(page, CBatchProfile::kLCE);
        ASSERT_NE(tab, nullptr);
        tab->ClickBox(Tab::kAutomatic);
        ASSERT_TRUE(tab->GetBox(Tab::kAutomatic)->GetValue());
        EXPECT_EQ(record->GetUseAutoSettings(), 1);
        CBatchLCE first, second;
        first.SetBrighteningLevel(140), first.SetColorBoost(20);
        second.SetBrighteningLevel(60), second.SetColorBoost(90);
        // The first values are taken and block later ones until ResetAutoValues: 140 goes in, 60
        // is ignored, and after the reset the same 60 goes in. Without that block each new preview
        // could move the sliders again.
        tab->SetAutoValues(&first);
        EXPECT_EQ(tab->GetSlider(Tab::kBrighteningLevel)->GetValue(), 140);
        EXPECT_EQ(tab->GetSlider(Tab::kColorBoost)->GetValue(), 20);
        tab->SetAutoValues(&second);
        EXPECT_EQ(tab->GetSlider(Tab::kBrighteningLevel)->GetValue(), 140) << "the second is ignored";
        tab->ResetAutoValues();
        tab->SetAutoValues(&second);
        EXPECT_EQ(tab->GetSlider(Tab::kBrighteningLevel)->GetValue(), 60);
        EXPECT_TRUE(tab->GetBox(Tab::kAutomatic)->GetValue()) << "values put on by the filter keep automatic on";

        // The reset starts from automatic on with the level at 60, so it has to move the sliders
        // back and turn automatic off as well.
        tab->ResetControls();
        for (const auto& [slider, value] : {std::pair{Tab::kBrighteningLevel, 100}, std::pair{Tab::kBrighteningCompression, 0},
                                           std::pair{Tab::kDarkeningLevel, 100}, std::pair{Tab::kDarkeningCompression, 0},
                                           std::pair{Tab::kColorBoost, 67}})
            EXPECT_EQ(tab->GetSlider(slider)->GetValue(), value) << slider;
        EXPECT_EQ(record->GetColorBoost(), 67) << "the refresh after the reset stores it";
        EXPECT_EQ(record->GetUseAutoSettings(), 0);
    });
}

// The page hands the preview's automatic values to the tab and keeps the first until the row is
// shown again, which resets the preview's filter as well.
TEST_F(BatchLceTabTest, ThePreviewsAutomaticValuesReachTheTabUntilTheRowIsShownAgain) {
    RunWizard([&](Wizard&, Page& page) {
        auto* tab = Open<Tab>(page, CBatchProfile::kLCE);
        ASSERT_NE(tab, nullptr);
        // Opening the row already causes resets, so the number is kept and the later check asks
        // for more than that, not for a fixed count.
        const int resetsOnOpen = preview_->lceResets;
        EXPECT_GE(resetsOnOpen, 1) << "showing the row resets the preview's filter";
        tab->ClickBox(Tab::kAutomatic);
        CBatchLCE first, second;
        first.SetBrighteningLevel(140);
        second.SetBrighteningLevel(60);
        // The values enter by way of the preview, so this covers the page's part in passing them
        // on, which the direct SetAutoValues calls above leave out.
        preview_->LceAutoValuesDue(first);
        EXPECT_EQ(tab->GetSlider(Tab::kBrighteningLevel)->GetValue(), 140);
        preview_->LceAutoValuesDue(second);
        EXPECT_EQ(tab->GetSlider(Tab::kBrighteningLevel)->GetValue(), 140) << "the first values are kept";

        // Another row has to be shown in between so that the light and contrast row is really
        // shown again. Open must return the same tab object: the 60 is then accepted because the
        // block was lifted, not because a new tab started fresh.
        page.SelectRow(RowOfType(CBatchProfile::kSepia));
        Settle(3);
        ASSERT_EQ(Open<Tab>(page, CBatchProfile::kLCE), tab);
        EXPECT_GT(preview_->lceResets, resetsOnOpen);
        ASSERT_TRUE(tab->GetBox(Tab::kAutomatic)->GetValue());
        preview_->LceAutoValuesDue(second);
        EXPECT_EQ(tab->GetSlider(Tab::kBrighteningLevel)->GetValue(), 60);
    });
}

TEST_F(BatchLceTabTest, TheTabLooksAsItsReference) {
    for (const int scheme : {0, 2}) {
        // Each scheme is applied before its wizard is built, and the first one is restored after
        // the loop for the tests that follow.
        ApplyUiColorScheme(scheme);
        RunWizard([&](Wizard&, Page& page) {
            Shoot(Open<Tab>(page, CBatchProfile::kLCE), scheme == 0 ? "batch-lce-tab" : "batch-lce-tab-dark", scheme == 0);
        });
    }
    ApplyUiColorScheme(0);
}

}  // namespace
}  // namespace
}  // namespace BatchLceTabTest_cpp
