// The vignette tab inside the batch wizard: opened from the operation list it loads its record;
// the outside operation shows its picker or strength slider, the clouds' strength crosses as 150
// less the slider, storing marks the record as edited here, and the reset comes back to a black
// colour.
#include <gtest/gtest.h>

#include <wx/statbox.h>

#include "BatchOperations/BatchVignette.h"
#include "BatchTabsFixture.h"
#include "BatchWizard/BatchVignetteTabRules.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/choosers/ColorPicker.h"
#include "EditUI/FilterControls.h"

namespace BatchVignetteTabTest_cpp {
namespace {

using namespace batchtest;

namespace {

using Page = CBatchProcessMainPage;
using Wizard = CBatchProcessWizard;
using Tab = CDialogBatchProcessVignette;

class BatchVignetteTabTest : public BatchTabsTest {};

TEST_F(BatchVignetteTabTest, TheOutsideOperationShowsItsControlAndCloudsCrossAs150LessTheSlider) {
    RunWizard([&](Wizard&, Page& page) {
        auto* record = static_cast<CBatchVignette*>(Operation(page, CBatchProfile::kVignette));
        record->SetOperation(kVignetteClouds);
        record->SetSetting(120);
        record->SetRound(0);
        auto* tab = Open<Tab>(page, CBatchProfile::kVignette);
        ASSERT_NE(tab, nullptr) << "the vignette row opens the vignette tab";
        EXPECT_EQ(tab->GetSlider(Tab::kSetting)->GetValue(), 30) << "Setting 120 for clouds shows 30";
        EXPECT_TRUE(tab->GetShapeButton(false)->GetValue());
        EXPECT_TRUE(tab->GetSlider(Tab::kSetting)->IsShown());
        EXPECT_FALSE(tab->GetColourPicker()->IsShown());
        EXPECT_EQ(record->IsEnabled(), 0) << "loading stores nothing";
        EXPECT_EQ(record->GetPageFlag(), 0);

        const int before = Renders();
        tab->MoveSlider(Tab::kClear, 300);
        EXPECT_EQ(Renders(), before + 1);
        EXPECT_EQ(record->GetClear(), 300);
        EXPECT_EQ(record->GetSetting(), 120);
        EXPECT_EQ(record->GetPageFlag(), 1) << "edited in the tab";

        // Edges: nothing shows, and the stored strength is the hidden slider's last one.
        tab->MoveSlider(Tab::kSetting, 40);
        EXPECT_EQ(record->GetSetting(), 110);
        tab->ChooseOperation(4);
        EXPECT_FALSE(tab->GetFrame()->IsShown());
        EXPECT_FALSE(tab->GetColourPicker()->IsShown());
        EXPECT_FALSE(tab->GetSlider(Tab::kSetting)->IsShown());
        EXPECT_EQ(record->GetOperation(), 4);
        EXPECT_EQ(record->GetSetting(), 40);

        // Blur takes its own range and start.
        tab->ChooseOperation(2);
        EXPECT_TRUE(tab->GetSlider(Tab::kSetting)->IsShown());
        EXPECT_EQ(record->GetSetting(), 10);

        tab->ResetControls();
        EXPECT_EQ(tab->GetOperationList()->GetSelection(), 0);
        EXPECT_TRUE(tab->GetColourPicker()->IsShown());
        EXPECT_EQ(tab->GetColourPicker()->GetColor(), COLORREF(0));
        EXPECT_EQ(record->GetOperation(), 0);
        EXPECT_EQ(record->GetClear(), 216);
        EXPECT_EQ(record->GetRound(), 1);
    });
}

// Edited in the tab until the main page's Next hands the set to the run.
TEST_F(BatchVignetteTabTest, NextClearsTheEditedMarkThatStoringSets) {
    RunWizard([&](Wizard&, Page& page) {
        auto* record = static_cast<CBatchVignette*>(Operation(page, CBatchProfile::kVignette));
        auto* tab = Open<Tab>(page, CBatchProfile::kVignette);
        ASSERT_NE(tab, nullptr);
        tab->MoveSlider(Tab::kTransition, 350);
        ASSERT_EQ(record->GetPageFlag(), 1);
        ASSERT_TRUE(page.PrepareNext());
        EXPECT_EQ(record->GetPageFlag(), 0);
        EXPECT_EQ(record->GetTransition(), 350);
    });
}

TEST_F(BatchVignetteTabTest, TheFilterColourCrossesAsAColourRefBothWays) {
    RunWizard([&](Wizard&, Page& page) {
        auto* record = static_cast<CBatchVignette*>(Operation(page, CBatchProfile::kVignette));
        record->SetFilterRed(0x12), record->SetFilterGreen(0x34), record->SetFilterBlue(0x56);
        auto* tab = Open<Tab>(page, CBatchProfile::kVignette);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->GetColourPicker()->GetColor(), COLORREF(0x00563412)) << "red in the low byte";
        tab->GetColourPicker()->SetColor(false, 0x00ABCDEF);
        tab->MoveSlider(Tab::kHorizontal, 400);
        EXPECT_EQ(record->GetFilterRed(), 0xEF);
        EXPECT_EQ(record->GetFilterGreen(), 0xCD);
        EXPECT_EQ(record->GetFilterBlue(), 0xAB);
    });
}

TEST_F(BatchVignetteTabTest, TheTabLooksAsItsReference) {
    for (const int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        RunWizard([&](Wizard&, Page& page) {
            static_cast<CBatchVignette*>(Operation(page, CBatchProfile::kVignette))->SetOperation(2);
            Shoot(Open<Tab>(page, CBatchProfile::kVignette), scheme == 0 ? "batch-vignette-tab" : "batch-vignette-tab-dark",
                  scheme == 0);
        });
    }
    ApplyUiColorScheme(0);
}

}  // namespace
}  // namespace
}  // namespace BatchVignetteTabTest_cpp
