// The channel mixer tab inside the batch wizard: opened from the operation list it loads its
// record, each slider writes its own field and asks for one preview, the mixed strip is the
// luminance of every hue, the pointer over a weight slider shows the preview picture's channel,
// and the reset shows the grey weights.
#include <gtest/gtest.h>

#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "BatchOperations/BatchColor.h"
#include "BatchTabsFixture.h"
#include "BatchUI/BatchChannelMixerTab.h"
#include "ChromeUI/UiDrawing.h"
#include "Develop/RegisterAllFilters.h"
#include "Edit/ChannelMixerPage.h"
#include "EditUI/FilterControls.h"
#include "ImageLib/ColorSpace.h"

namespace BatchChannelMixerTabTest_cpp {
namespace {

using namespace batchtest;

namespace {

using Page = CBatchProcessMainPage;
using Wizard = CBatchProcessWizard;
using Tab = CDialogBatchChannelMixer;

// Adds to the common wizard fixture the filters the mixer needs, a picture whose channels are
// known at each point, and pointer motion that needs no real mouse.
class BatchChannelMixerTabTest : public BatchTabsTest {
protected:
    // The mixer splits a picture into bands, each run by a filter the registry makes, as the
    // program registers them at its start.
    void SetUp() override {
        BatchTabsTest::SetUp();
        RegisterAllFilters();
    }
    // A 300 x 200 preview picture in three upright bands: pure red, pure green, pure blue.
    void PaintBands() {
        preview_->image = GetDIBManager()->CreateDIB(300, 200, 24);
        const CDIB& picture = *preview_->image;
        for (int y = 0; y < 200; ++y) {
            uint8_t* row = picture.GetScanLine(y);  // blue, green, red
            // x / 100 is 0, 1 or 2 for the three bands and steps back from the red byte to green
            // and blue. At x = 150 it writes byte 450 + 2 - 1 = 451, the green one.
            for (int x = 0; x < 300; ++x) row[3 * x + 2 - x / 100] = 255;
        }
    }
    // The event is handed straight to the slider's handlers. Its event object is set by hand, as a
    // handler shared by several sliders needs it to tell them apart.
    static void MoveOver(wxWindow* slider) {
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetEventObject(slider);
        slider->GetEventHandler()->ProcessEvent(motion);
    }
    static int GreyAt(const CDIBPtr& image, int x, int y) {
        uint8_t bgr[3];
        image->GetPixelRGB(x, y, bgr);
        // In a grey pixel the three bytes are equal, so green stands for them all.
        return bgr[1];
    }
};

TEST_F(BatchChannelMixerTabTest, EachSliderWritesItsOwnFieldAndAsksForOnePreview) {
    RunWizard([&](Wizard&, Page& page) {
        auto* record = static_cast<CBatchChannelMixer*>(Operation(page, CBatchProfile::kChannelMixer));
        // Four different values, none of them equal to the value its slider is moved to below, so
        // a swapped field shows up and each move counts as a change.
        record->SetRed(40), record->SetGreen(50), record->SetBlue(10), record->SetBrightness(-20);
        auto* tab = Open<Tab>(page, CBatchProfile::kChannelMixer);
        // ASSERT returns from the lambda only; control then goes back to RunWizard.
        ASSERT_NE(tab, nullptr) << "the channel mixer row opens its tab";
        EXPECT_EQ(record->IsEnabled(), 0) << "loading stores nothing";
        struct Case {
            int slider, value;
            int32_t (CBatchChannelMixer::*field)() const;
        } cases[] = {{Tab::kRed, 70, &CBatchChannelMixer::GetRed},
                     {Tab::kGreen, 20, &CBatchChannelMixer::GetGreen},
                     {Tab::kBlue, 90, &CBatchChannelMixer::GetBlue},
                     {Tab::kBrightness, 35, &CBatchChannelMixer::GetBrightness}};
        for (const Case& c : cases) {
            EXPECT_EQ(tab->GetSlider(c.slider)->GetValue(), (record->*c.field)()) << c.slider << " loaded";
            // Taken anew for each slider, since the record keeps the values of the moves before.
            const std::array<int, 4> before{record->GetRed(), record->GetGreen(), record->GetBlue(),
                                            record->GetBrightness()};
            // Previews are counted from here, so those made by opening the tab don't matter.
            const int renders = Renders();
            tab->MoveSlider(c.slider, c.value);
            EXPECT_EQ(Renders(), renders + 1) << c.slider;
            EXPECT_EQ((record->*c.field)(), c.value) << c.slider;
            const std::array<int, 4> after{record->GetRed(), record->GetGreen(), record->GetBlue(),
                                           record->GetBrightness()};
            int changed = 0;
            for (size_t i = 0; i < 4; ++i) changed += before[i] != after[i] ? 1 : 0;
            EXPECT_EQ(changed, 1) << c.slider << ": only its own field";
        }
        EXPECT_EQ(record->IsEnabled(), 1);

        // Values put on while the tab fills its controls change neither the record nor the preview.
        CBatchChannelMixer other;
        // 5 differs from the 70 that the first case left in the wizard's record, so the checks
        // below can tell the two records apart: the slider must show 5 while the record still
        // holds 70.
        other.SetRed(5);
        const int renders = Renders();
        tab->LoadFromOperation(&other, 1);
        EXPECT_EQ(Renders(), renders);
        EXPECT_EQ(record->GetRed(), 70);
        EXPECT_EQ(tab->GetSlider(Tab::kRed)->GetValue(), 5);
    });
}

TEST_F(BatchChannelMixerTabTest, TheMixedStripIsTheLuminanceOfEveryHue) {
    RunWizard([&](Wizard&, Page& page) {
        auto* tab = Open<Tab>(page, CBatchProfile::kChannelMixer);
        ASSERT_NE(tab, nullptr);
        // The reset gives the weights 30, 59 and 11 with brightness 0, which the expected
        // luminance below is built on.
        tab->ResetControls();
        const CDIBPtr strip = tab->GetMixedSpectrum();
        ASSERT_FALSE(strip.IsNull());
        const int width = strip->GetWidth();
        ASSERT_EQ(width, tab->GetSpectrum()->GetWidth());
        int worst = 0;
        for (int x = 0; x < width; ++x) {
            uint8_t r = 0, g = 0, b = 0;
            // The hue runs from 0 to just under 1 across the strip, at full saturation and middle
            // lightness, so each column is a pure hue.
            HSLToRGB(float(x) / float(width), 1.0f, 0.5f, &r, &g, &b);
            const double luminance = (30.0 * r + 59.0 * g + 11.0 * b) / 100.0;
            // The top and bottom rows must both match, as the grey depends on the column alone.
            for (int y : {0, strip->GetHeight() - 1}) {
                uint8_t bgr[3];
                strip->GetPixelRGB(x, y, bgr);
                EXPECT_EQ(bgr[0], bgr[2]) << "grey at " << x;
                // Rounded to whole steps, so that either neighbour of a half passes. Pure red
                // gives 30 * 255 / 100 = 76.5: a grey of 76 or 77 counts as 1, while 75 counts as
                // 2 and fails.
                worst = std::max(worst, int(std::abs(bgr[1] - luminance) + 0.5));
            }
        }
        EXPECT_LE(worst, 1);
        // The view shows the strip as it is now: a bitmap made once per change.
        auto* view = dynamic_cast<wxStaticBitmap*>(tab->FindWindow(Tab::kResultView));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetBitmap().GetWidth(), width);
        tab->MoveSlider(Tab::kRed, 100);
        // Column 0 is hue 0, pure red, where the red weight alone decides the grey. The comparison
        // needs strip to keep the picture from before the move, so the tab must make a new one
        // instead of painting over it.
        EXPECT_GT(GreyAt(tab->GetMixedSpectrum(), 0, 0), GreyAt(strip, 0, 0)) << "pure red is lighter with its weight up";
    });
}

TEST_F(BatchChannelMixerTabTest, ThePointerOverAWeightSliderShowsThatChannelOfThePreview) {
    RunWizard([&](Wizard&, Page& page) {
        // Painted before the row is selected, so that the tab finds the bands when it makes its
        // thumbnails.
        PaintBands();
        page.SelectRow(RowOfType(CBatchProfile::kChannelMixer));
        Settle(3);
        auto* tab = dynamic_cast<Tab*>(page.GetCurrentTab());
        ASSERT_NE(tab, nullptr);
        const CDIBPtr& red = tab->GetChannelThumbnail(kMixerHoverRed);
        ASSERT_FALSE(red.IsNull()) << "made from the preview picture";
        // The 3:2 picture in the frame's 126 x 95 room: the full width.
        EXPECT_EQ(red->GetWidth(), 126);
        // 126 * 200 / 300 = 84, which fits into 95. Filling the height instead would need a width
        // of about 142, more than the frame has.
        EXPECT_EQ(red->GetHeight(), 84);
        // A third is 42 pixels, so the samples lie at x = 21, 63 and 105. These are the middles of
        // the bands, away from the edges where scaling may blend two colours.
        const int third = red->GetWidth() / 3;
        struct Case {
            int channel;
            std::array<int, 3> bands;  // the grey of the red, green and blue bands
        } cases[] = {{kMixerHoverRed, {255, 0, 0}}, {kMixerHoverGreen, {0, 255, 0}}, {kMixerHoverBlue, {0, 0, 255}}};
        for (const Case& c : cases)
            for (int band = 0; band < 3; ++band)
                EXPECT_NEAR(GreyAt(tab->GetChannelThumbnail(c.channel), band * third + third / 2, 60), c.bands[size_t(band)],
                            2)
                    << c.channel << " band " << band;

        // 0 means that no channel is shown before the pointer has been over a weight slider.
        EXPECT_EQ(tab->GetShownChannel(), 0);
        MoveOver(tab->GetSlider(Tab::kRed));
        EXPECT_EQ(tab->GetShownChannel(), kMixerHoverRed);
        EXPECT_EQ(tab->GetChannelText()->GetLabel(), BatchText(27194));
        EXPECT_EQ(tab->GetChannelRedraws(), 1);
        MoveOver(tab->GetSlider(Tab::kRed));
        EXPECT_EQ(tab->GetChannelRedraws(), 1) << "the red slider hovered twice redraws once";
        MoveOver(tab->GetSlider(Tab::kBrightness));
        EXPECT_EQ(tab->GetShownChannel(), kMixerHoverRed) << "the brightness slider shows nothing of its own";
        EXPECT_EQ(tab->GetChannelRedraws(), 1);
        // Going from red to blue is a real change of channel, so the count rises by one, to 2, and
        // the label changes with it.
        MoveOver(tab->GetSlider(Tab::kBlue));
        EXPECT_EQ(tab->GetShownChannel(), kMixerHoverBlue);
        EXPECT_EQ(tab->GetChannelText()->GetLabel(), BatchText(27195));
        EXPECT_EQ(tab->GetChannelRedraws(), 2);
    });
}

TEST_F(BatchChannelMixerTabTest, ResetShowsTheGreyWeightsAndTheRefreshStoresThem) {
    RunWizard([&](Wizard&, Page& page) {
        auto* record = static_cast<CBatchChannelMixer*>(Operation(page, CBatchProfile::kChannelMixer));
        // Each value differs from the one the reset gives, 80 against 30 for red and 10 against 11
        // for blue, so a control left alone by the reset is noticed.
        record->SetRed(80), record->SetGreen(10), record->SetBlue(10), record->SetBrightness(50);
        auto* tab = Open<Tab>(page, CBatchProfile::kChannelMixer);
        ASSERT_NE(tab, nullptr);
        const int renders = Renders();
        tab->ResetControls();
        // Four sliders change, yet the reset may ask for one preview only, not one for each
        // slider.
        EXPECT_EQ(Renders(), renders + 1);
        for (const auto& [slider, value] : {std::pair{Tab::kRed, 30}, std::pair{Tab::kGreen, 59},
                                           std::pair{Tab::kBlue, 11}, std::pair{Tab::kBrightness, 0}})
            EXPECT_EQ(tab->GetSlider(slider)->GetValue(), value) << slider;
        EXPECT_EQ(record->GetRed(), 30) << "the refresh after the reset stores it";
        EXPECT_EQ(record->GetBrightness(), 0);
    });
}

TEST_F(BatchChannelMixerTabTest, TheTabLooksAsItsReference) {
    for (const int scheme : {0, 2}) {
        // Set before the wizard opens, so that each run builds its windows under the scheme it is
        // shot in.
        ApplyUiColorScheme(scheme);
        RunWizard([&](Wizard&, Page& page) {
            PaintBands();
            page.SelectRow(RowOfType(CBatchProfile::kChannelMixer));
            Settle(3);
            auto* tab = dynamic_cast<Tab*>(page.GetCurrentTab());
            ASSERT_NE(tab, nullptr);
            // Puts the red channel into the shot, as the tab shows none until a weight slider is
            // hovered.
            MoveOver(tab->GetSlider(Tab::kRed));
            Shoot(tab, scheme == 0 ? "batch-mixer-tab" : "batch-mixer-tab-dark", scheme == 0);
        });
    }
    // The scheme outlives the wizard, so it is put back for the tests that follow. A failed ASSERT
    // in the lambda doesn't skip this line.
    ApplyUiColorScheme(0);
}

}  // namespace
}  // namespace
}  // namespace BatchChannelMixerTabTest_cpp
