// The colour tab inside the batch wizard: opened from the operation list it shows the sub-page the
// record names; the light-source presets set temperature and tint and recolour the white point, a
// slider moved makes the light custom, the neutral defaults show dashes, the temperature slider's
// step follows its value, and a store writes the selected sub-page and both pages' values. The
// two sub-pages' looks in the light and the dark scheme.
#include <gtest/gtest.h>

#include <wx/notebook.h>
#include <wx/stattext.h>

#include "BatchOperations/BatchColor.h"
#include "BatchTabsFixture.h"
#include "BatchUI/BatchColorTab.h"
#include "BatchWizard/BatchColorTabRules.h"
#include "ChromeUI/UiDrawing.h"
#include "EditUI/FilterControls.h"

using namespace batchtest;

namespace {

using Page = CBatchProcessMainPage;
using Wizard = CBatchProcessWizard;
using Tab = CDialogBatchColor;
using Cast = CDialogBatchColorCast;

class BatchColorTabTest : public BatchTabsTest {
protected:
    static CBatchColor* Color(Page& page) { return static_cast<CBatchColor*>(page.GetOperation(CBatchProfile::kColor)); }
};

TEST_F(BatchColorTabTest, TheRecordsTabOpensItsSubPage) {
    for (const auto& [currentTab, subPage] : {std::pair{8, 1}, {7, 0}, {3, 0}}) {
        RunWizard([&](Wizard&, Page& page) {
            Color(page)->SetCurrentTab(currentTab);
            auto* tab = Open<Tab>(page, CBatchProfile::kColor);
            ASSERT_NE(tab, nullptr) << "the colour row opens the colour tab";
            EXPECT_EQ(tab->GetSelectedSubPage(), subPage) << currentTab;
            EXPECT_EQ(Color(page)->IsEnabled(), 0) << "loading stores nothing";
        });
    }
}

TEST_F(BatchColorTabTest, PresetsAndSlidersSetTheLightAndTheWhitePoint) {
    RunWizard([&](Wizard&, Page& page) {
        CBatchColor* record = Color(page);
        auto* tab = Open<Tab>(page, CBatchProfile::kColor);
        ASSERT_NE(tab, nullptr);
        Cast* cast = tab->GetColorCastPage();
        EXPECT_EQ(cast->GetColourText()->GetLabel(), L"R: ---  G: ---  B: ---") << "the neutral defaults";

        const int before = Renders();
        cast->ChooseLightSource(kLightSourceTungsten);
        EXPECT_EQ(Renders(), before + 1);
        EXPECT_EQ(cast->GetSlider(Cast::kTemperature)->GetValue(), 2850);
        EXPECT_EQ(cast->GetSlider(Cast::kTint)->GetValue(), 0);
        // Tungsten light is orange: more red than blue in the white point.
        EXPECT_GT(GetRValue(cast->GetWhitePoint()), GetBValue(cast->GetWhitePoint()) + 40);
        EXPECT_NE(cast->GetColourText()->GetLabel().Find(L"R: "), wxNOT_FOUND);
        EXPECT_EQ(cast->GetColourText()->GetLabel().Find(L"-"), wxNOT_FOUND);
        EXPECT_EQ(record->GetWhitePoint(), kLightSourceTungsten);
        EXPECT_EQ(record->GetTemperature(), 2850);
        EXPECT_EQ(record->GetCastRed(), int(GetRValue(cast->GetWhitePoint())));

        // The tint makes the light custom and keeps the white point.
        const COLORREF whitePoint = cast->GetWhitePoint();
        cast->MoveSlider(Cast::kTint, 40);
        EXPECT_EQ(cast->GetLightSourceList()->GetSelection(), kLightSourceCustom);
        EXPECT_EQ(cast->GetWhitePoint(), whitePoint);
        EXPECT_EQ(record->GetTint(), 40);
        EXPECT_EQ(record->GetWhitePoint(), kLightSourceCustom);

        cast->Reset();
        EXPECT_EQ(cast->GetWhitePoint(), COLORREF(RGB(255, 255, 255)));
        EXPECT_EQ(record->GetTemperature(), kNeutralTemperature);
        EXPECT_EQ(record->GetStrength(), 100);
        EXPECT_EQ(cast->GetColourText()->GetLabel(), L"R: ---  G: ---  B: ---");
    });
}

TEST_F(BatchColorTabTest, StoringFromTheSaturationPageWritesTabEightAndTheCastToo) {
    RunWizard([&](Wizard&, Page& page) {
        CBatchColor* record = Color(page);
        auto* tab = Open<Tab>(page, CBatchProfile::kColor);
        ASSERT_NE(tab, nullptr);
        tab->GetColorCastPage()->MoveSlider(Cast::kStrength, 60);
        EXPECT_EQ(record->GetCurrentTab(), CBatchColor::kTabColorCast);
        tab->SelectSubPage(1);
        tab->GetSaturationPage()->MoveSlider(-35);
        EXPECT_EQ(record->GetCurrentTab(), CBatchColor::kTabSaturation);
        EXPECT_EQ(record->GetSaturation(), -35);
        EXPECT_EQ(record->GetStrength(), 60);
        EXPECT_EQ(record->GetPageFlag(), 1) << "edited in the tab";
        tab->GetSaturationPage()->Reset();
        EXPECT_EQ(record->GetSaturation(), 0);
    });
}

TEST_F(BatchColorTabTest, TheSubPagesLookAsTheirReferences) {
    for (const int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        RunWizard([&](Wizard&, Page& page) {
            auto* tab = Open<Tab>(page, CBatchProfile::kColor);
            ASSERT_NE(tab, nullptr);
            tab->GetColorCastPage()->ChooseLightSource(kLightSourceTungsten);
            ShootSubPages(tab, tab->GetTabs(), {"batch-color-cast", "batch-saturation"}, scheme == 0 ? "" : "-dark",
                          scheme == 0);
        });
    }
    ApplyUiColorScheme(0);
}

}  // namespace
