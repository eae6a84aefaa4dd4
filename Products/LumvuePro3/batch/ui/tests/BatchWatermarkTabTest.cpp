// The watermark tab inside the batch wizard: the built-in logo a fifth of the input's shorter side
// and centred on a fresh record, a PNG with alpha chosen through the image open dialog (its
// thumbnail, its alpha, its size stored), an unreadable recent entry giving way to the logo with a
// message, the colour key's clamped values, the misc page's kinds and values, and the two pages'
// looks in the light and the dark scheme.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>

#include "BatchOperations/BatchImageOverlay.h"
#include "BatchTabsFixture.h"
#include "BatchWizard/TextOverlayPlacement.h"
#include "Edit/WatermarkHistory.h"
#include "Win/TextCodec.h"
#include "ChromeUI/UiDrawing.h"
#include "EditUI/FilterControls.h"
#include "ImageLibUI/ImageOpenDialog.h"

using namespace batchtest;

namespace {

using Page = CBatchProcessMainPage;
using Wizard = CBatchProcessWizard;
using Tab = CDialogBatchProcessWaterMarkMain;

class BatchWatermarkTabTest : public BatchTabsTest {
protected:
    // A 40 × 30 PNG whose left half is opaque red and right half half-transparent blue.
    fs::path MakeLogo(const std::string& name) {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        wxImage image(40, 30);
        image.InitAlpha();
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                image.SetRGB(x, y, x < 20 ? 255 : 0, 0, x < 20 ? 0 : 255);
                image.SetAlpha(x, y, x < 20 ? 255 : 128);
            }
        const fs::path path = dir_ / name;
        EXPECT_TRUE(image.SaveFile(path.string(), wxBITMAP_TYPE_PNG));
        return path;
    }
    static CBatchImageOverlay* Overlay(Page& page) {
        return static_cast<CBatchImageOverlay*>(page.GetOperation(CBatchProfile::kImageOverlay));
    }
};

TEST_F(BatchWatermarkTabTest, AFreshRecordShowsTheLogoAFifthOfTheInputAndCentred) {
    RunWizard([&](Wizard&, Page& page) {
        CBatchImageOverlay* record = Overlay(page);
        auto* tab = Open<Tab>(page, CBatchProfile::kImageOverlay);
        ASSERT_NE(tab, nullptr) << "the watermark row opens the watermark tab";
        CDialogBatchProcessWatermark* image = tab->GetImagePage();
        CDialogBatchProcessWaterMarkEffect* misc = tab->GetMiscPage();
        EXPECT_EQ(image->GetPath(), L"[Lumvue]");
        EXPECT_TRUE(image->GetThumbnail()->IsShown());
        EXPECT_TRUE(image->GetAlphaBox()->GetValue());
        EXPECT_FALSE(image->GetColourSpin(0)->IsEnabled());
        // 0.2 × 2000 on the 3000 × 2000 input, in its middle: percent from the left of 1300 and
        // from the bottom of 1200.
        EXPECT_EQ(misc->Width(), 400);
        EXPECT_EQ(misc->GetRect().left, 1300);
        EXPECT_EQ(misc->GetRect().top, 800);
        EXPECT_EQ(misc->GetKind(true), kPercentFromLeft);
        EXPECT_EQ(misc->GetValueSpin(true)->GetValue(), 43);
        EXPECT_EQ(misc->GetKind(false), kPercentFromBottom);
        EXPECT_EQ(misc->GetValueSpin(false)->GetValue(), 40);
        EXPECT_EQ(record->IsEnabled(), 0) << "loading stores nothing";

        const int before = Renders();
        misc->MoveOpacity(60);
        EXPECT_EQ(Renders(), before + 1);
        EXPECT_EQ(record->IsEnabled(), 1);
        EXPECT_EQ(record->GetModified(), 1);
        EXPECT_EQ(record->GetMisc().GetOpacity(), 60);
        EXPECT_EQ(record->GetMisc().GetWidth(), 400);
        EXPECT_EQ(record->GetMisc().GetHorizontalOption(), kPercentFromLeft);
        EXPECT_EQ(record->GetMisc().GetHorizontalValue(), 43);
        EXPECT_EQ(record->GetMisc().GetVerticalOption(), kPercentFromBottom);
        EXPECT_EQ(record->GetImage().GetPath(), L"[Lumvue]");
    });
}

TEST_F(BatchWatermarkTabTest, APngWithAlphaChosenByBrowsingIsShownListedAndStoredAtItsSize) {
    const fs::path logo = MakeLogo("logo.png");
    RunWizard([&](Wizard&, Page& page) {
        CBatchImageOverlay* record = Overlay(page);
        auto* tab = Open<Tab>(page, CBatchProfile::kImageOverlay);
        ASSERT_NE(tab, nullptr);
        CDialogBatchProcessWatermark* image = tab->GetImagePage();
        WhenModal<CImageOpenDialog> choose([&](CImageOpenDialog* dialog) {
            dialog->SelectPaths({logo.wstring()});
            dialog->EndModal(wxID_OK);
        });
        Click(image->GetBrowseButton(), wxEVT_BUTTON);
        ASSERT_TRUE(choose.ran);
        EXPECT_EQ(image->GetPath(), logo.wstring());
        EXPECT_TRUE(image->GetThumbnail()->IsShown());
        EXPECT_EQ(image->GetThumbnail()->GetBitmap().GetWidth(), 40) << "smaller than the frame: its own size";
        EXPECT_TRUE(image->GetAlphaBox()->IsEnabled()) << "the PNG has an alpha channel";
        EXPECT_EQ(image->GetHistory().back(), logo.wstring());
        EXPECT_EQ(image->GetRecentList()->GetStringSelection(), L"logo.png");
        EXPECT_EQ(record->GetImage().GetPath(), logo.wstring());
        ASSERT_TRUE(record->GetImage().IsPictureLoaded());
        EXPECT_FALSE(record->GetImage().GetAlphaImage().IsNull());
        EXPECT_EQ(record->GetImage().GetApplyAlphaChannel(), 1);
        EXPECT_EQ(record->GetMisc().GetWidth(), 40);
        EXPECT_EQ(record->GetMisc().GetHeight(), 30);
        // Centred on the input: (3000 − 40) / 2 = 1480 from the left.
        EXPECT_EQ(tab->GetMiscPage()->GetRect().left, 1480);
    });
}

TEST_F(BatchWatermarkTabTest, AnUnreadableRecentEntryGivesWayToTheLogoWithAMessage) {
    const fs::path gone = dir_ / "gone.png";
    ASSERT_TRUE(WriteWatermarkHistory({L"[Lumvue]", gone.wstring()}));
    RunWizard([&](Wizard&, Page& page) {
        auto* tab = Open<Tab>(page, CBatchProfile::kImageOverlay);
        ASSERT_NE(tab, nullptr);
        CDialogBatchProcessWatermark* image = tab->GetImagePage();
        ASSERT_EQ(image->GetHistory().size(), 2u);
        messages_.clear();
        image->GetRecentList()->SetSelection(1);
        wxCommandEvent pick(wxEVT_CHOICE, image->GetRecentList()->GetId());
        pick.SetEventObject(image->GetRecentList());
        pick.SetInt(1);
        image->GetRecentList()->GetEventHandler()->ProcessEvent(pick);
        ASSERT_EQ(messages_.size(), 1u);
        // The bundle's text (26988) or the tab's own: the logo takes the picture's place.
        EXPECT_NE(messages_[0].find(L"logo"), std::wstring::npos) << win::WideToUtf8(messages_[0]);
        EXPECT_EQ(image->GetPath(), L"[Lumvue]");
        EXPECT_EQ(image->GetHistory(), std::vector<std::wstring>{L"[Lumvue]"});
        EXPECT_EQ(image->GetRecentList()->GetSelection(), 0);
        EXPECT_TRUE(image->GetThumbnail()->IsShown()) << "the logo is drawn, never an empty overlay";
    });
    EXPECT_EQ(ReadWatermarkHistory(), std::vector<std::wstring>{L"[Lumvue]"}) << "written back when the tab goes";
}

TEST_F(BatchWatermarkTabTest, TheColourKeyTakesClampedValuesAndExcludesTheAlpha) {
    RunWizard([&](Wizard&, Page& page) {
        CBatchImageOverlay* record = Overlay(page);
        auto* tab = Open<Tab>(page, CBatchProfile::kImageOverlay);
        ASSERT_NE(tab, nullptr);
        CDialogBatchProcessWatermark* image = tab->GetImagePage();
        Click(image->GetColourKeyBox(), wxEVT_CHECKBOX);
        EXPECT_FALSE(image->GetAlphaBox()->GetValue());
        EXPECT_TRUE(image->GetColourSpin(1)->IsEnabled());
        const struct {
            int channel, typed, shown;
        } rows[] = {{0, 300, 255}, {1, -4, 0}, {2, 17, 17}};
        for (const auto& row : rows) {
            image->SetKeyColour(row.channel, row.typed);
            EXPECT_EQ(image->GetColourSpin(row.channel)->GetValue(), row.shown) << row.typed;
        }
        EXPECT_EQ(record->GetImage().GetApplyTransparency(), 1);
        EXPECT_EQ(record->GetImage().GetApplyAlphaChannel(), 0);
        EXPECT_EQ(record->GetImage().GetKeyColor(), COLORREF(RGB(255, 0, 17)));
        Click(image->GetAlphaBox(), wxEVT_CHECKBOX);
        EXPECT_FALSE(image->GetColourKeyBox()->GetValue());
        EXPECT_FALSE(image->GetColourSpin(1)->IsEnabled());
    });
}

TEST_F(BatchWatermarkTabTest, TheMiscPagesKindsKeepThePlaceAndTypedValuesMoveIt) {
    RunWizard([&](Wizard&, Page& page) {
        CBatchImageOverlay* record = Overlay(page);
        auto* tab = Open<Tab>(page, CBatchProfile::kImageOverlay);
        ASSERT_NE(tab, nullptr);
        tab->SelectSubPage(1);
        CDialogBatchProcessWaterMarkEffect* misc = tab->GetMiscPage();
        // The place stays; the value is counted from the right: 3000 − 1700.
        misc->ChooseKind(true, kPixelsFromRight);
        EXPECT_EQ(misc->GetValueSpin(true)->GetValue(), 1300);
        EXPECT_EQ(misc->GetRect().left, 1300);
        misc->TypeValue(true, 10);
        EXPECT_EQ(misc->GetRect().right, 2990);
        misc->ChooseKind(false, kPixelsFromTop);
        misc->TypeValue(false, 25);
        EXPECT_EQ(misc->GetRect().top, 25);
        misc->ChooseBlend(2);
        EXPECT_EQ(record->GetCurrentTab(), CBatchImageOverlay::kTabMisc);
        EXPECT_EQ(record->GetMisc().GetHorizontalOption(), kPixelsFromRight);
        EXPECT_EQ(record->GetMisc().GetHorizontalValue(), 10);
        EXPECT_EQ(record->GetMisc().GetVerticalOption(), kPixelsFromTop);
        EXPECT_EQ(record->GetMisc().GetVerticalValue(), 25);
        EXPECT_EQ(record->GetMisc().GetBlendingMode(), 2);

        // A stored record comes back as it was; the reset centres again.
        tab->LoadFromOperation(record, 0);
        EXPECT_EQ(misc->GetRect().right, 2990);
        EXPECT_EQ(misc->GetRect().top, 25);
        EXPECT_EQ(misc->GetBlendList()->GetSelection(), 2);
        misc->Reset();
        EXPECT_EQ(misc->GetRect().left, 1300);
        EXPECT_EQ(misc->GetKind(false), kPercentFromBottom);
        EXPECT_EQ(record->GetMisc().GetBlendingMode(), 0);
    });
}

TEST_F(BatchWatermarkTabTest, ThePagesLookAsTheirReferences) {
    for (const int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        RunWizard([&](Wizard&, Page& page) {
            auto* tab = Open<Tab>(page, CBatchProfile::kImageOverlay);
            ASSERT_NE(tab, nullptr);
            ShootSubPages(tab, tab->GetTabs(), {"batch-watermark-image", "batch-watermark-misc"},
                          scheme == 0 ? "" : "-dark", scheme == 0);
        });
    }
    ApplyUiColorScheme(0);
}

}  // namespace
