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

namespace BatchColorTabTest_cpp {
namespace {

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

// While the colour cast page shows, a click on the preview takes the pixel there as what should
// be grey: a warm grey was lit by a lower temperature than a cool one, the light becomes custom,
// the white point the model's colour of that temperature, and the preview follows once.
TEST_F(BatchColorTabTest, AGreyPickedOnThePreviewSetsTheLightThatExplainsItsCast) {
    RunWizard([&](Wizard&, Page& page) {
        CBatchColor* record = Color(page);
        auto* tab = Open<Tab>(page, CBatchProfile::kColor);
        ASSERT_NE(tab, nullptr);
        Settle(3);
        ASSERT_TRUE(preview_->GetPixelPicker()) << "the colour cast page picks on the preview";
        Cast* cast = tab->GetColorCastPage();
        cast->ChooseLightSource(kLightSourceTungsten);
        ColorTemperatureModel model;
        model.SetRanges(1500, 50000, -150, 150);
        int temperatures[2] = {};
        // Blue, green, red: an orange grey, then a bluish one.
        const unsigned char warm[3] = {110, 150, 190}, cool[3] = {190, 150, 110};
        for (const auto* bgr : {warm, cool}) {
            const int before = Renders();
            preview_->GetPixelPicker()(bgr);
            Settle(2);
            EXPECT_EQ(Renders(), before + 1);
            const int temperature = cast->GetSlider(Cast::kTemperature)->GetValue();
            temperatures[bgr == warm ? 0 : 1] = temperature;
            EXPECT_EQ(cast->GetLightSourceList()->GetSelection(), kLightSourceCustom);
            EXPECT_EQ(cast->GetWhitePoint(), COLORREF(model.TemperatureToColor(temperature) & 0xFFFFFF));
            EXPECT_EQ(record->GetTemperature(), temperature);
            EXPECT_EQ(record->GetTint(), cast->GetSlider(Cast::kTint)->GetValue());
            EXPECT_EQ(record->GetWhitePoint(), kLightSourceCustom);
        }
        EXPECT_LT(temperatures[0], kNeutralTemperature) << "an orange cast comes from warm light";
        EXPECT_GT(temperatures[1], kNeutralTemperature) << "a blue cast from cold light";

        // The saturation page has no picker of its own; leaving the row takes the tool off.
        page.SelectRow(RowOfType(CBatchProfile::kSepia));
        Settle(3);
        EXPECT_FALSE(preview_->GetPixelPicker());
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
}  // namespace
}  // namespace BatchColorTabTest_cpp
