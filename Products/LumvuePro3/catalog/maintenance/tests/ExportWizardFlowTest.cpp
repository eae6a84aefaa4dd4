// The export's and the optimisation's page rules: which controls are on, when Next is allowed,
// the options kept across modes, and the summary's texts.
#include <gtest/gtest.h>

#include "ExportTestChoices.h"
#include "Maintenance/ExportWizardFlow.h"

namespace ExportWizardFlowTest_cpp {
namespace {

using Flow = CExportOptionsFlow;

// Each case sends one flow object through a series of clicks and checks both sides after a click:
// the view for the controls, and `choices` for what was stored. The flow works on the caller's
// record, which the test reads directly, so `choices` has to outlive the flow.
TEST(ExportWizardFlow, OptionPageEnablesTheOptionsOfTextModeAndKeepsThemAcrossModes) {
    struct Step {
        int radio;  // 0: a box instead
        int box;
        bool next;
        bool enabledA, enabledC;
        int mode, variant;
    };
    struct Case {
        const char* what;
        size_t selected;
        std::vector<Step> steps;
        // Option C once the steps are done. The second case expects 1 after a switch to a folder
        // copy: leaving text mode turns the box off but keeps its value.
        int optionCAfter;
    };
    // A text file stores mode 1 and variant 1, a folder copy 0 and 0, a copy of the selection 0
    // and 1, so the variant means nothing without the mode. In the first case text mode refuses
    // Next until option A is set, refuses it again when the second toggle clears A, and the folder
    // copy allows it with no option at all. Option C's box is on only where something is selected.
    const Case cases[] = {
        {"no selection", 0,
         {{Flow::kTextFile, 0, false, true, false, 1, 1},
          {0, Flow::kOptionA, true, true, false, 1, 1},
          {0, Flow::kOptionA, false, true, false, 1, 1},
          {Flow::kFolderCopy, 0, true, false, false, 0, 0}},
         0},
        {"option C left set for a folder copy", 2,
         {{Flow::kTextFile, 0, false, true, true, 1, 1},
          {0, Flow::kOptionC, true, true, true, 1, 1},
          {Flow::kFolderCopy, 0, true, false, false, 0, 0}},
         1},
        {"a copy of the selection", 2, {{Flow::kSelectionCopy, 0, true, false, false, 0, 1}}, 0},
    };
    for (const Case& c : cases) {
        ExportChoices choices;
        // With 2 selected the list becomes {7, 7}; the expectations depend only on whether it is
        // empty, not on the value 7.
        choices.selection.assign(c.selected, 7);
        Flow flow(choices);
        flow.OnActivate();
        EXPECT_EQ(flow.Current().checkedRadio, Flow::kFolderCopy) << c.what;
        EXPECT_EQ(flow.Current().selectionCopyEnabled, c.selected > 0) << c.what;
        EXPECT_TRUE(flow.Current().textFileEnabled) << c.what;
        EXPECT_TRUE(flow.Current().nextAllowed) << c.what;
        int n = 0;
        for (const Step& s : c.steps) {
            if (s.radio) flow.Choose(s.radio);
            else flow.ToggleOption(s.box);
            const Flow::View& view = flow.Current();
            EXPECT_EQ(view.nextAllowed, s.next) << c.what << " step " << n;
            EXPECT_EQ(view.optionEnabled[0], s.enabledA) << c.what << " step " << n;
            EXPECT_EQ(view.optionEnabled[2], s.enabledC) << c.what << " step " << n;
            EXPECT_EQ(choices.mode, s.mode) << c.what << " step " << n;
            EXPECT_EQ(choices.variant, s.variant) << c.what << " step " << n++;
        }
        EXPECT_EQ(choices.optionC, c.optionCAfter) << c.what;
    }
}

// The first two expectations read the view as the constructor left it: a stored option shows as
// checked even while its box is off.
TEST(ExportWizardFlow, OptionPageShowsKeptOptionsAndRefusesNextInTextModeWithoutOne) {
    ExportChoices choices;
    choices.optionB = 1;
    Flow flow(choices);
    EXPECT_TRUE(flow.Current().optionChecked[1]);
    EXPECT_FALSE(flow.Current().optionEnabled[1]);
    // The record is changed behind the flow's back here, so the refusal below holds only if
    // OnActivate works the view out again from `choices`.
    choices.mode = 1;
    choices.optionB = 0;
    flow.OnActivate();  // back from the next page in text mode with every option cleared
    EXPECT_FALSE(flow.Current().nextAllowed);
}

TEST(ExportWizardFlow, DestinationPageNeedsAFolderAndInTextModeAName) {
    struct Case {
        int mode;
        const wchar_t *folder, *name;
        bool nameEnabled, next;
    };
    // A folder copy with a folder and no name may go on, since the name box is off in that mode.
    // In text mode both are needed: "/x" without a name and "a" without a folder are each refused.
    const Case cases[] = {{0, L"", L"", false, false}, {0, L"/x", L"", false, true}, {1, L"/x", L"", true, false},
                          {1, L"", L"a", true, false}, {1, L"/x", L"a", true, true}};
    for (const Case& c : cases) {
        ExportChoices choices;
        choices.mode = c.mode;
        const CExportDestinationFlow::View view = CExportDestinationFlow(choices).Update(c.folder, c.name);
        EXPECT_EQ(view.fileNameEnabled, c.nameEnabled) << c.mode << " " << c.folder << " " << c.name;
        EXPECT_EQ(view.nextAllowed, c.next) << c.mode << " " << c.folder << " " << c.name;
    }
}

// Next follows either option, the detail control only the optimisation. With orphans alone Next is
// allowed while the detail stays off.
TEST(ExportWizardFlow, OptimisationPageAllowsNextWhileAnOptionIsSet) {
    struct Case {
        bool optimise, orphans, detail, next;
    };
    for (const Case& c : {Case{false, false, false, false}, Case{true, false, true, true}, Case{false, true, false, true},
                          Case{true, true, true, true}}) {
        const OptimiseOptionsView view = OptimiseOptionsOf(c.optimise, c.orphans);
        EXPECT_EQ(view.detailEnabled, c.detail) << c.optimise << c.orphans;
        EXPECT_EQ(view.nextAllowed, c.next) << c.optimise << c.orphans;
    }
}

TEST(ExportWizardFlow, SummaryNamesWhatIsExportedAndWhere) {
    struct Case {
        const char* what;
        int mode, variant, a, b, c;
        unsigned heading, list0, list1;
        const wchar_t* line4;
    };
    const Case cases[] = {
        {"whole copy", 0, 0, 0, 0, 0, 6059, 0, 0, L"  /x/Export"},
        {"copy of the selection", 0, 1, 0, 0, 1, 11504, 0, 0, L"  /x/Export"},
        {"keywords and categories", 1, 1, 1, 1, 0, 6228, 6238, 6233, L"  /x/Export/list.txt"},
        {"assets with categories", 1, 1, 0, 1, 1, 11502, 6238, 0, L"  /x/Export/list.txt"},
        {"assets alone", 1, 1, 0, 0, 1, 11503, 0, 0, L"  /x/Export/list.txt"},
    };
    for (const Case& c : cases) {
        ExportChoices choices = ExportTestChoices(c.mode, c.variant, c.a, c.b, c.c);
        const MaintenanceSummary summary = ExportSummaryOf(choices);
        EXPECT_EQ(summary.line1, 6138u) << c.what;
        EXPECT_EQ(summary.line2, c.heading) << c.what;
        EXPECT_EQ(summary.line3, 6067u) << c.what;
        EXPECT_EQ(summary.list[0], c.list0) << c.what;
        EXPECT_EQ(summary.list[1], c.list1) << c.what;
        EXPECT_EQ(summary.line4, c.line4) << c.what;
    }
    // The optimisation summary keeps a text and its argument in separate fields, so both numbers
    // of a line are checked.
    const MaintenanceSummary optimise = OptimiseSummaryOf(true, false);
    EXPECT_EQ(optimise.line1, 6078u);
    EXPECT_EQ(optimise.line1Argument, 6141u);
    EXPECT_EQ(optimise.line3, 6140u);
    EXPECT_EQ(optimise.line3Argument, 6142u);
}

}  // namespace
}  // namespace ExportWizardFlowTest_cpp
