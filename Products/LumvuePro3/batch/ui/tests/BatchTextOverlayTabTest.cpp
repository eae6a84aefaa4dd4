// The text overlay tab inside the batch wizard over a 300 × 200 preview of a 3000 × 2000 picture:
// typed text is stored and asks for one refresh; the symbol menu's signs and metadata fields
// replace the selection; the text tool's drag notice turns into the sides' kinds and values; the
// size type
// keeps the drawn size; a value typed outside its range is pulled back; the effect pages store only
// the chosen distortion's values and the bevel's angle within a turn, and an unknown distortion or
// tab changes nothing of what is shown; the tab's pages in the light and the dark scheme.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "BatchOperations/BatchTextOverlay.h"
#include "BatchTabsFixture.h"
#include "BatchUI/BatchTextOverlayEffectPage.h"
#include "BatchUI/BatchTextTool.h"
#include "ControlsUI/choosers/AngleControl.h"
#include "ChromeUI/UiDrawing.h"
#include "EditUI/FilterControls.h"

namespace BatchTextOverlayTabTest_cpp {
namespace {

using namespace batchtest;

namespace {

using Page = CBatchProcessMainPage;
using Wizard = CBatchProcessWizard;
using Tab = CDialogBatchProcessTextOverlay;

class BatchTextOverlayTabTest : public BatchTabsTest {
protected:
    CBatchTextOverlay* Record(Page& page) {
        return static_cast<CBatchTextOverlay*>(Operation(page, CBatchProfile::kTextOverlay));
    }
    // Opened, and the preview's render settled: the tab sets its tool, as after every render.
    Tab* OpenText(Page& page) {
        Tab* tab = Open<Tab>(page, CBatchProfile::kTextOverlay);
        preview_->ToolRefreshDue();
        Settle(3);
        return tab;
    }
};

TEST_F(BatchTextOverlayTabTest, TypedTextIsStoredAndAsksForOneRefresh) {
    RunWizard([&](Wizard&, Page& page) {
        CBatchTextOverlay* record = Record(page);
        Tab* tab = OpenText(page);
        ASSERT_NE(tab, nullptr) << "the text overlay row opens the text overlay tab";
        EXPECT_EQ(record->IsEnabled(), 0) << "loading stores nothing";
        auto* tool = dynamic_cast<CBatchTextTool*>(tab->GetTool());
        ASSERT_NE(tool, nullptr) << "the tab sets the text tool on the preview";

        const int before = Renders();
        tab->GetTextEdit()->SetValue(L"Dunes 100% <Catalog:Nothing>");
        ASSERT_TRUE(WaitForStore(record));
        EXPECT_EQ(record->GetText().GetText(), L"Dunes 100% <Catalog:Nothing>");
        EXPECT_EQ(Renders(), before + 1);
        // The first store switches the operation on: the preview renders the input anew and the
        // tab sets a new tool once that render settled.
        preview_->ToolRefreshDue();
        tool = dynamic_cast<CBatchTextTool*>(tab->GetTool());
        ASSERT_NE(tool, nullptr);
        ASSERT_TRUE(SettleUntil([&] { return tool->GetTextOverlay() != nullptr; }));
        // No catalogued item: the text is drawn as written, the per cent sign as it stands.
        EXPECT_EQ(tool->GetTextOverlay()->text.strText, L"Dunes 100% <Catalog:Nothing>");
        // Laid out on the input, scaled to the preview: a tenth of its sizes.
        const int relative = record->GetText().GetFont().GetSize();
        EXPECT_EQ(tool->GetTextOverlay()->text.nSize, (RelativeFontToPixels(relative, 3000, 2000) + 5) / 10);
    });
}

// The symbol menu: each sign replaces the selection; the metadata command puts the picked fields'
// tokens there, and a cancelled pick changes nothing. Each change is stored.
TEST_F(BatchTextOverlayTabTest, TheSymbolMenuReplacesTheSelectionWithASignOrTheFieldsTokens) {
    RunWizard([&](Wizard&, Page& page) {
        CBatchTextOverlay* record = Record(page);
        Tab* tab = OpenText(page);
        ASSERT_NE(tab, nullptr);
        ASSERT_NE(tab->GetSymbolButton(), nullptr);
        EXPECT_TRUE(tab->CanPickFields()) << "the wizard's frame has its catalog to pick fields from";
        wxTextCtrl* edit = tab->GetTextEdit();
        const struct {
            int command;
            const wchar_t* text;
            long from, to;
            const wchar_t* result;
        } rows[] = {
            {Tab::kRegisteredSign, L"Dunes (R)", 6, 9, L"Dunes \u00AE"},
            {Tab::kCopyrightSign, L"2026 Ann", 0, 0, L"\u00A92026 Ann"},
            {Tab::kTradeMarkSign, L"Dune", 4, 4, L"Dune\u2122"},
        };
        for (const auto& row : rows) {
            edit->SetValue(row.text);
            ASSERT_TRUE(WaitForStore(record));
            edit->SetSelection(row.from, row.to);
            tab->RunSymbolCommand(row.command);
            EXPECT_EQ(edit->GetValue().ToStdWstring(), row.result);
            EXPECT_TRUE(SettleUntil([&] { return record->GetText().GetText() == row.result; }));
        }
        int asked = 0;
        bool answer = true;
        tab->SetFieldPicker([&](wxWindow*, std::wstring& tokens) {
            ++asked;
            tokens = L"<Camera:Camera model><Image:Date taken>";
            return answer;
        });
        EXPECT_TRUE(tab->CanPickFields());
        edit->SetValue(L"Shot on MODEL");
        ASSERT_TRUE(WaitForStore(record));
        edit->SetSelection(8, 13);
        tab->RunSymbolCommand(Tab::kMetadataField);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(edit->GetValue().ToStdWstring(), L"Shot on <Camera:Camera model><Image:Date taken>");
        EXPECT_TRUE(SettleUntil(
            [&] { return record->GetText().GetText() == L"Shot on <Camera:Camera model><Image:Date taken>"; }));
        answer = false;
        edit->SetSelection(0, 4);
        tab->RunSymbolCommand(Tab::kMetadataField);
        EXPECT_EQ(asked, 2);
        EXPECT_EQ(edit->GetValue().ToStdWstring(), L"Shot on <Camera:Camera model><Image:Date taken>")
            << "a cancelled pick leaves the text";
    });
}

struct DragRow {
    const char* name;
    TextBoxSides sides;
    RECT before, after;  // preview pixels of a 300 × 200 preview
    TextBoxSides expected;
};

class BatchTextOverlayDragTest : public BatchTextOverlayTabTest, public ::testing::WithParamInterface<DragRow> {};

TEST_P(BatchTextOverlayDragTest, TheToolsDragNoticeSetsTheSides) {
    const DragRow& row = GetParam();
    RunWizard([&](Wizard&, Page& page) {
        CBatchTextOverlay* record = Record(page);
        CBatchTextOverlayText& text = record->GetText();
        text.SetLeftOffsetType(row.sides.kind[0]);
        text.SetRightOffsetType(row.sides.kind[1]);
        text.SetTopOffsetType(row.sides.kind[2]);
        text.SetBottomOffsetType(row.sides.kind[3]);
        text.SetLeftOffset(row.sides.value[0]);
        text.SetRightOffset(row.sides.value[1]);
        text.SetTopOffset(row.sides.value[2]);
        text.SetBottomOffset(row.sides.value[3]);
        Tab* tab = OpenText(page);
        ASSERT_NE(tab, nullptr);
        auto* tool = dynamic_cast<CBatchTextTool*>(tab->GetTool());
        ASSERT_NE(tool, nullptr);
        TextToolDrag drag{row.after, row.before};
        tool->Notify(CBatchTextTool::kDragEvent, &drag);
        EXPECT_EQ(tab->GetSides(), row.expected);
        ASSERT_TRUE(WaitForStore(record));
        EXPECT_EQ(text.GetLeftOffsetType(), row.expected.kind[0]);
        EXPECT_EQ(text.GetRightOffset(), row.expected.value[1]);
        for (int side = 0; side < 4; ++side)
            EXPECT_EQ(tab->GetSideValue(side)->IsShown(), row.expected.kind[size_t(side)] != kLocationAutomatic) << side;
    });
}

INSTANTIATE_TEST_SUITE_P(
    Drags, BatchTextOverlayDragTest,
    ::testing::Values(
        // Moved right of the middle with the left side automatic: measured from the right.
        DragRow{"MovedNearTheRight",
                {{kLocationAutomatic, kPercentFromRight, kLocationAutomatic, kPercentFromBottom}, {1, 1, 1, 1}},
                {100, 150, 200, 190},
                {180, 150, 280, 190},
                {{kLocationAutomatic, kPercentFromRight, kLocationAutomatic, kPercentFromBottom}, {1, 7, 1, 5}}},
        // Moved near the left edge: the left side takes over in percent, the right goes automatic.
        DragRow{"MovedNearTheLeft",
                {{kLocationAutomatic, kPercentFromRight, kLocationAutomatic, kPercentFromBottom}, {1, 1, 1, 1}},
                {100, 150, 200, 190},
                {30, 150, 130, 190},
                {{kPercentFromLeft, kLocationAutomatic, kLocationAutomatic, kPercentFromBottom}, {10, 1, 1, 5}}},
        // Beyond the left and top edges: back at 0.
        DragRow{"MovedBeyondTheEdges",
                {{kPixelsFromLeft, kPixelsFromRight, kPixelsFromTop, kPixelsFromBottom}, {1000, 1000, 500, 500}},
                {100, 50, 200, 150},
                {-40, -30, 60, 70},
                {{kPixelsFromLeft, kPixelsFromRight, kPixelsFromTop, kPixelsFromBottom}, {0, 2000, 0, 1000}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchTextOverlayTabTest, TheSizeTypeKeepsTheDrawnSizeAndValuesArePulledIntoTheirRanges) {
    RunWizard([&](Wizard&, Page& page) {
        Tab* tab = OpenText(page);
        ASSERT_NE(tab, nullptr);
        tab->GetSizeSlider()->SetValue(50);
        tab->ChooseSizeType(kFontSizePixels);
        // 50 of 1024 of the 3606-pixel diagonal.
        EXPECT_EQ(tab->GetSizeSlider()->GetValue(), 176);
        tab->ChooseSizeType(kFontSizeRelative);
        EXPECT_EQ(tab->GetSizeSlider()->GetValue(), 50);

        // Pixels from left may range from 0 to the right edge.
        tab->ChooseSideKind(0, kPixelsFromLeft);
        wxSpinCtrl* left = tab->GetSideValue(0);
        ASSERT_TRUE(left->IsShown());
        left->SetValue(wxString(L"-500"));
        tab->ClampSideValues();
        EXPECT_EQ(left->GetValue(), 0);
    });
}

using EffectPage = CDialogBatchProcessTextOverlayEffectBase;

TEST_F(BatchTextOverlayTabTest, TheEffectPagesStoreOnlyTheChosenDistortion) {
    RunWizard([&](Wizard&, Page& page) {
        CBatchTextOverlay* record = Record(page);
        record->GetTextEffects().GetEffects().GetDauber().SetIntensity(123);
        record->SetCurrentTab(7);  // no such tab: the text's effects
        Tab* tab = OpenText(page);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->GetPages()->GetSelection(), 2);
        EffectPage* effects = tab->GetEffectPage(false);

        // Swirl, its strength moved: only the swirl's value is written, the dauber's stays.
        effects->ChooseEffect(7);
        effects->GetSlider(EffectPage::kFirstValue)->SetValue(-90);
        CControlEvent moved(WM_FANCYSLIDER_CHANGED, effects->GetSlider(EffectPage::kFirstValue));
        effects->GetEventHandler()->ProcessEvent(moved);
        ASSERT_TRUE(WaitForStore(record));
        const CBatchOverlayEffects& stored = record->GetTextEffects().GetEffects();
        EXPECT_EQ(stored.GetEffect(), 8);
        EXPECT_EQ(stored.GetApply(), 1);
        EXPECT_EQ(stored.GetSwirl().GetStrength(), -90);
        EXPECT_EQ(stored.GetDauber().GetIntensity(), 123);

        // A bevel dial turned past a full turn is kept within one.
        effects->ReportAngle(EffectPage::kBevelAngle, 400);
        EXPECT_TRUE(effects->GetEnableBox(EffectPage::kBevel)->GetValue());
        CBatchTextOverlayTextEffect out;
        effects->StoreEffect(out);
        EXPECT_EQ(out.GetBevel().GetAngle(), 40);

        // Pixelate: both sliders and the square cells box, no angle.
        effects->ChooseEffect(9);
        EXPECT_TRUE(effects->GetSlider(EffectPage::kFirstValue)->IsShown());
        EXPECT_TRUE(effects->GetSlider(EffectPage::kSecondValue)->IsShown());
        EXPECT_TRUE(effects->GetEffectCheck()->IsShown());
        EXPECT_EQ(effects->GetEffectCheck()->GetLabel(), L"Square cells");
        EXPECT_FALSE(effects->GetEffectAngle()->IsShown());

        // A record whose option no distortion has leaves pixelate shown.
        CBatchTextOverlayTextEffect unknown;
        unknown.GetEffects().SetEffect(12);
        effects->LoadEffect(unknown);
        EXPECT_EQ(effects->GetCurrentEffect(), 9);
        EXPECT_EQ(effects->GetEffectList()->GetSelection(), 9);
    });
}

TEST_F(BatchTextOverlayTabTest, ThePagesLookAsTheirReferencesInBothSchemes) {
    for (const int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        RunWizard([&](Wizard& wizard, Page& page) {
            Tab* tab = OpenText(page);
            ASSERT_NE(tab, nullptr);
            tab->GetTextEdit()->ChangeValue(L"Dunes at dawn");
            for (const auto& [number, name] : {std::pair{0, std::string("batch-text-overlay-tab")},
                                              std::pair{1, std::string("batch-text-overlay-box-effects")},
                                              std::pair{2, std::string("batch-text-overlay-text-effects")}}) {
                tab->GetPages()->ChangeSelection(size_t(number));
                wizard.Raise();
                Settle(20);
                const wxImage shot = CaptureFromScreen(tab);
                ASSERT_TRUE(shot.IsOk());
                const std::string file = scheme == 0 ? name : name + "-dark";
                if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) shot.SaveFile(std::string(dir) + "/" + file + ".png");
                EXPECT_TRUE(MatchesReference(shot, file)) << file;
            }
        });
    }
    ApplyUiColorScheme(0);
}

}  // namespace
}  // namespace
}  // namespace BatchTextOverlayTabTest_cpp
