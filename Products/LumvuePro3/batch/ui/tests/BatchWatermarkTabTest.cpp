// The watermark tab inside the batch wizard: the built-in logo a fifth of the input's shorter side
// and centred on a fresh record, a PNG with alpha chosen through the image open dialog (its
// thumbnail, its alpha, its size stored), an unreadable recent entry giving way to the logo with a
// message, the colour key's clamped values, the misc page's kinds and values, the watermark tool
// on the preview (handed the logo at the preview's scale, its notices after a move or a resize
// setting the place, a drag with the mouse on an edit view followed by the place only at its end),
// and the two pages' looks in the light and the dark scheme.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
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
#include "EditUI/WatermarkTool.h"
#include "ImageLibUI/ImageOpenDialog.h"

namespace BatchWatermarkTabTest_cpp {
namespace {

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
    // Opened, and the preview's render settled: the tab sets its tool, as after every render,
    // and hands it the watermark.
    Tab* OpenWithTool(Page& page, CWatermarkTool*& tool) {
        Tab* tab = Open<Tab>(page, CBatchProfile::kImageOverlay);
        preview_->ToolRefreshDue();
        tool = tab ? dynamic_cast<CWatermarkTool*>(tab->GetTool()) : nullptr;
        if (tool) SettleUntil([&] { return tool->GetWatermarkDescription() != nullptr; });
        return tab;
    }
    // The operation switched on by a change (its first store), and the new tool that its render
    // sets, which then stays while the tab is shown.
    void SwitchOn(Page& page, Tab* tab, CWatermarkTool*& tool) {
        tab->GetMiscPage()->MoveOpacity(90);
        ASSERT_TRUE(WaitForStore(Overlay(page)));
        preview_->ToolRefreshDue();
        tool = dynamic_cast<CWatermarkTool*>(tab->GetTool());
        ASSERT_NE(tool, nullptr);
    }
    static RECT Placement(const CWatermarkTool* tool) {
        const WatermarkDescription* d = tool->GetWatermarkDescription();
        return d ? d->placement : RECT{};
    }
};

// The logo is 400 × 400 on the 3000 × 2000 input, centred at (1300, 800): a tenth on the preview.
constexpr RECT kLogoOnInput{1300, 800, 1700, 1200}, kLogoOnPreview{130, 80, 170, 120};

TEST_F(BatchWatermarkTabTest, TheTabSetsTheWatermarkToolAndHandsItTheLogoAtThePreviewsScale) {
    RunWizard([&](Wizard&, Page& page) {
        CWatermarkTool* tool = nullptr;
        Tab* tab = OpenWithTool(page, tool);
        ASSERT_NE(tab, nullptr);
        ASSERT_NE(tool, nullptr) << "the tab sets the watermark tool on the preview";
        const WatermarkDescription* d = tool->GetWatermarkDescription();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(tab->GetMiscPage()->GetRect(), kLogoOnInput);
        EXPECT_EQ(d->placement, kLogoOnPreview);
        EXPECT_EQ(d->fileName, L"[Lumvue]");
        EXPECT_EQ(d->opacity, 100);
        EXPECT_EQ(d->useMask, 1) << "the logo's own alpha shapes it";
        EXPECT_EQ(d->useColourKey, 0);
        EXPECT_TRUE(d->image.IsSameBlock(tab->GetImagePage()->GetPicture().GetColorImage()));

        // A change on a page reaches the tool and the record.
        CBatchImageOverlay* record = Overlay(page);
        ASSERT_NO_FATAL_FAILURE(SwitchOn(page, tab, tool));
        EXPECT_EQ(tool->GetWatermarkDescription()->opacity, 90);
        tab->GetImagePage()->CheckColourKey(true);
        tab->GetImagePage()->SetKeyColour(0, 200);
        tab->GetImagePage()->SetKeyColour(2, 10);
        ASSERT_TRUE(SettleUntil([&] {
            return tool->GetWatermarkDescription()->useColourKey == 1 && record->GetImage().GetBlue() == 10;
        }));
        EXPECT_EQ(tool->GetWatermarkDescription()->keyColour, COLORREF(200 | 10 << 16)) << "red in the low byte";
        EXPECT_EQ(tool->GetWatermarkDescription()->useMask, 0);
        EXPECT_EQ(record->GetImage().GetRed(), 200);
        EXPECT_EQ(tab->GetTool(), tool) << "the tool stays while the operation is on";
    });
}

struct ToolNoticeRow {
    const char* name;
    RECT noticed;  // preview pixels
    RECT input;    // the misc page's place afterwards
};

class BatchWatermarkToolNoticeTest : public BatchWatermarkTabTest, public ::testing::WithParamInterface<ToolNoticeRow> {};

TEST_P(BatchWatermarkToolNoticeTest, TheToolsNoticeAfterAGestureSetsThePlaceAndSize) {
    const ToolNoticeRow& row = GetParam();
    RunWizard([&](Wizard&, Page& page) {
        CWatermarkTool* tool = nullptr;
        Tab* tab = OpenWithTool(page, tool);
        ASSERT_NE(tool, nullptr);
        CBatchImageOverlay* record = Overlay(page);
        RECT noticed = row.noticed;
        tool->Notify(CWatermarkTool::kPlacementEvent, &noticed);
        EXPECT_EQ(tab->GetMiscPage()->GetRect(), row.input);
        ASSERT_TRUE(WaitForStore(record));
        const CBatchImageOverlayMisc& misc = record->GetMisc();
        EXPECT_EQ(misc.GetWidth(), row.input.right - row.input.left);
        EXPECT_EQ(misc.GetHeight(), row.input.bottom - row.input.top);
        // The page's kinds, percent from the left and from the bottom, hold the place.
        EXPECT_EQ(misc.GetHorizontalOption(), kPercentFromLeft);
        EXPECT_EQ(misc.GetHorizontalValue(), ConvertSideValue(row.input.left, kPixelsFromLeft, kPercentFromLeft, 3000, 2000));
        EXPECT_EQ(misc.GetVerticalOption(), kPercentFromBottom);
        EXPECT_EQ(misc.GetVerticalValue(), ConvertSideValue(row.input.bottom, kPixelsFromTop, kPercentFromBottom, 3000, 2000));
        // The first store switched the operation on: the preview renders its input anew and the
        // tab sets a new tool once that render settled, handed the watermark where the tab has it.
        preview_->ToolRefreshDue();
        tool = dynamic_cast<CWatermarkTool*>(tab->GetTool());
        ASSERT_NE(tool, nullptr);
        const RECT expected{row.input.left / 10, row.input.top / 10, row.input.right / 10, row.input.bottom / 10};
        EXPECT_TRUE(SettleUntil([&] { return Placement(tool) == expected; })) << Placement(tool).left;
    });
}

INSTANTIATE_TEST_SUITE_P(
    Notices, BatchWatermarkToolNoticeTest,
    ::testing::Values(ToolNoticeRow{"Moved", {20, 30, 60, 70}, {200, 300, 600, 700}},
                      // Beyond the preview's right edge: back so that it ends at the last column.
                      ToolNoticeRow{"MovedBeyondTheRightEdge", {280, 20, 320, 60}, {2600, 200, 3000, 600}},
                      ToolNoticeRow{"MovedBeyondTheTopLeft", {-30, -10, 10, 30}, {0, 0, 400, 400}},
                      ToolNoticeRow{"Resized", {100, 50, 180, 110}, {1000, 500, 1800, 1100}}),
    [](const auto& info) { return std::string(info.param.name); });

// The tool on an edit view showing the preview picture, dragged with the mouse: the watermark
// follows the pointer on the preview, the tab's place only once the button is released.
TEST_F(BatchWatermarkTabTest, AMouseDragOnThePreviewMovesTheWatermarkAndThePlaceFollowsAtTheEnd) {
    RunWizard([&](Wizard&, Page& page) {
        CWatermarkTool* tool = nullptr;
        Tab* tab = OpenWithTool(page, tool);
        ASSERT_NE(tool, nullptr);
        CBatchImageOverlay* record = Overlay(page);
        ASSERT_NO_FATAL_FAILURE(SwitchOn(page, tab, tool));
        auto* frame = new wxFrame(nullptr, wxID_ANY, "watermark preview", wxPoint(0, 0), wxSize(360, 260));
        auto* view = new CEditDIBView(frame, wxID_ANY, wxPoint(0, 0), wxSize(320, 220));
        frame->Show();
        view->SetImage(preview_->image);
        view->SetZoom(1, 1);
        Settle(5);
        view->SetTool(tool);
        tab->RefreshViewTool();
        ASSERT_EQ(tool->GetWatermarkRect(), kLogoOnPreview);
        const auto mouse = [&](wxEventType type, int x, int y, bool left) {
            POINT c{};
            view->ImageToWindow(&c, x, y);
            wxMouseEvent e(type);
            e.SetPosition(wxPoint(c.x, c.y));
            e.m_leftDown = left;
            e.SetEventObject(view);
            view->GetEventHandler()->ProcessEvent(e);
        };
        mouse(wxEVT_LEFT_DOWN, 145, 95, true);
        for (int step = 1; step <= 5; ++step) mouse(wxEVT_MOTION, 145 + 6 * step, 95 + 4 * step, true);
        EXPECT_EQ(tool->GetWatermarkRect(), (RECT{160, 100, 200, 140})) << "the preview follows the pointer";
        Settle(5);
        EXPECT_EQ(tab->GetMiscPage()->GetRect(), kLogoOnInput) << "the place waits for the end of the drag";
        const int storedLeft = record->GetMisc().GetHorizontalValue();
        EXPECT_EQ(storedLeft, 43) << "1300 of 3000";
        mouse(wxEVT_LEFT_UP, 175, 115, false);
        EXPECT_EQ(tab->GetMiscPage()->GetRect(), (RECT{1600, 1000, 2000, 1400}));
        ASSERT_TRUE(SettleUntil([&] { return record->GetMisc().GetHorizontalValue() != storedLeft; }));
        EXPECT_EQ(record->GetMisc().GetHorizontalValue(), 53) << "1600 of 3000";
        EXPECT_EQ(record->GetMisc().GetVerticalValue(), 30) << "600 of 2000 from the bottom";
        EXPECT_EQ(tab->GetTool(), tool) << "the tool stays while the operation is on";
        EXPECT_TRUE(SettleUntil([&] { return Placement(tool) == RECT{160, 100, 200, 140}; }));
        EXPECT_EQ(tool->GetWatermarkRect(), (RECT{160, 100, 200, 140})) << "handed back where it was dropped";

        // Escape during the next drag puts the watermark back; the place stays.
        mouse(wxEVT_LEFT_DOWN, 175, 115, true);
        for (int step = 1; step <= 3; ++step) mouse(wxEVT_MOTION, 175 + 10 * step, 115, true);
        ASSERT_EQ(tool->GetWatermarkRect().left, 190);
        // As the toolkit sends it first, before any dialog around the view sees it.
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        escape.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(escape);
        EXPECT_EQ(tool->GetWatermarkRect(), (RECT{160, 100, 200, 140}));
        mouse(wxEVT_LEFT_UP, 205, 115, false);
        Settle(5);
        EXPECT_EQ(tool->GetWatermarkRect(), (RECT{160, 100, 200, 140}));
        EXPECT_EQ(tab->GetMiscPage()->GetRect(), (RECT{1600, 1000, 2000, 1400})) << "a drag given up places nothing";
        view->SetTool(nullptr);
        frame->Destroy();
        Settle(3);
    });
}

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
        EXPECT_EQ(messages_[0], BatchText(CDialogBatchProcessWatermark::kUnreadable).ToStdWstring());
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
}  // namespace
}  // namespace BatchWatermarkTabTest_cpp
