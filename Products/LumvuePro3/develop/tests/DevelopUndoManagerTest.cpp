// The develop history: what a run of records leaves (steps, texts, the redo states), the ends of
// the history, its bound over a long session, and the as-shot update of every state.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DevelopMode/DevelopUndoManager.h"

namespace DevelopUndoManagerTest_cpp {
namespace {
namespace {

// Fixed texts, so that the expectations do not follow the bundle's wording.
std::wstring FixedText(unsigned id, const wchar_t*) {
    switch (id) {
        case kUndoPrefixText: return L"Undo ";
        case kRedoPrefixText: return L"Redo ";
        // The preset's name takes the place of %s: "Warm" gives "Preset <Warm>", and "Undo Preset
        // <Warm>" with the prefix.
        case kPresetSnapshotText: return L"Preset <%s>";
        case kResetAllSnapshotText: return L"All reset";
        case kResetToOriginalSnapshotText: return L"Original";
        case kLastUsedSnapshotText: return L"Last used";
        case kPasteSnapshotText: return L"Pasted";
        default: return L"?";
    }
}

// Everything but the exposure keeps its default, so two such states differ in this one value only.
CDevelopParams WithExposure(double exposure) {
    CDevelopParams p;
    p.exposure = exposure;
    return p;
}

CDevelopParams WithSaturation(int saturation) {
    CDevelopParams p;
    p.saturation = saturation;
    return p;
}

// One row of the table: the steps to run and the history they must leave. The count includes the
// opened state, and current is a zero-based index, so an untouched history has count 1 and current
// 0.
struct HistoryCase {
    const char* name;
    std::function<void(CDevelopUndoManager&)> run;  // after Reset(CDevelopParams())
    int count;
    int current;
    const wchar_t* undo;  // nullptr: no undo text
    const wchar_t* redo;
};

class DevelopUndoHistory : public testing::TestWithParam<HistoryCase> {};

TEST_P(DevelopUndoHistory, LeavesTheStepsAndTexts) {
    const HistoryCase& c = GetParam();
    CDevelopUndoManager undo;
    // Set before anything is recorded, so that no text of the history can come from another
    // source.
    undo.SetTextSource(FixedText);
    undo.Reset(CDevelopParams());
    c.run(undo);
    EXPECT_EQ(undo.GetCount(), c.count);
    EXPECT_EQ(undo.GetCurrent(), c.current);
    // Both answers follow from the position: with count 2 and current 0 there is nothing to undo,
    // but 0 + 1 < 2 leaves one state to redo.
    EXPECT_EQ(undo.CanUndo(), c.current > 0);
    EXPECT_EQ(undo.CanRedo(), c.current + 1 < c.count);
    // A marker that shows whether a getter answering false left the caller's string alone; it is
    // set again before the redo text is asked for.
    std::wstring text = L"unchanged";
    EXPECT_EQ(undo.GetUndoText(text), c.undo != nullptr);
    EXPECT_EQ(text, c.undo ? c.undo : L"unchanged");
    text = L"unchanged";
    EXPECT_EQ(undo.GetRedoText(text), c.redo != nullptr);
    EXPECT_EQ(text, c.redo ? c.redo : L"unchanged");
}

const HistoryCase kHistoryCases[] = {
    {"OpenedOnly", [](CDevelopUndoManager&) {}, 1, 0, nullptr, nullptr},
    {"OneSliderMovedFiveTimes",
     [](CDevelopUndoManager& u) {
         // Successive changes under one title merge into a single step, hence two states: the
         // opened one and the last exposure.
         for (int i = 1; i <= 5; ++i) u.RecordChange(WithExposure(0.1 * i), L"Exposure");
     },
     2, 1, L"Undo Exposure", nullptr},
    {"SameGroupTitleInAnotherCaseIsAnotherStep",
     [](CDevelopUndoManager& u) {
         // Titles are compared with their case, so these two do not merge.
         u.RecordChange(WithExposure(0.1), L"Exposure");
         u.RecordChange(WithExposure(0.2), L"exposure");
     },
     3, 2, L"Undo exposure", nullptr},
    {"GroupsAThenBThenA",
     [](CDevelopUndoManager& u) {
         // Only the newest state can take a further change. The last Exposure does not join the
         // first, as Colour lies between them, which gives 1 + 3 states.
         u.RecordChange(WithExposure(0.1), L"Exposure");
         u.RecordChange(WithSaturation(10), L"Colour");
         u.RecordChange(WithExposure(0.3), L"Exposure");
     },
     4, 3, L"Undo Exposure", nullptr},
    {"PresetThatChangesNothingRecordsNothingAndDropsRedo",
     [](CDevelopUndoManager& u) {
         // Two changes give three states; the step back stands on index 1 and fills out with its
         // settings. Recording the same settings as a preset adds no state, yet the Colour state
         // ahead is removed, leaving count 2 and the Exposure text.
         u.RecordChange(WithExposure(0.1), L"Exposure");
         u.RecordChange(WithSaturation(10), L"Colour");
         CDevelopParams out;
         u.StepBack(out);
         u.RecordPreset(out, L"Warm");
     },
     2, 1, L"Undo Exposure", nullptr},
    {"UndoThenChangeDropsRedo",
     [](CDevelopUndoManager& u) {
         u.RecordChange(WithExposure(0.1), L"Exposure");
         CDevelopParams out;
         u.StepBack(out);
         // The new state takes the place of the undone Exposure, so the count stays 2 and nothing
         // is left to redo.
         u.RecordChange(WithSaturation(10), L"Colour");
     },
     2, 1, L"Undo Colour", nullptr},
    {"UndoToTheOpenedState",
     [](CDevelopUndoManager& u) {
         u.RecordChange(WithExposure(0.1), L"Exposure");
         CDevelopParams out;
         // The redo text names the state that would be returned to, not the one now shown.
         u.StepBack(out);
     },
     2, 0, nullptr, L"Redo Exposure"},
    {"PresetTextNamesThePreset", [](CDevelopUndoManager& u) { u.RecordPreset(WithExposure(1), L"Warm"); }, 2, 1,
     L"Undo Preset <Warm>", nullptr},
    {"ResetAllText", [](CDevelopUndoManager& u) { u.RecordResetAll(WithExposure(1)); }, 2, 1, L"Undo All reset",
     nullptr},
    {"ResetToOriginalText", [](CDevelopUndoManager& u) { u.RecordResetToOriginal(WithExposure(1)); }, 2, 1,
     L"Undo Original", nullptr},
    {"LastUsedText", [](CDevelopUndoManager& u) { u.RecordLastUsed(WithExposure(1)); }, 2, 1, L"Undo Last used",
     nullptr},
    {"PasteText", [](CDevelopUndoManager& u) { u.RecordPaste(WithExposure(1)); }, 2, 1, L"Undo Pasted", nullptr},
    {"ChangesOfOtherKindsNeverMerge",
     [](CDevelopUndoManager& u) {
         // Neither two pastes nor two presets of the same name merge; only RecordChange steps do
         // in this table. Four records and the opened state make 5.
         u.RecordPaste(WithExposure(1));
         u.RecordPaste(WithExposure(2));
         u.RecordPreset(WithExposure(3), L"Warm");
         u.RecordPreset(WithExposure(4), L"Warm");
     },
     5, 4, L"Undo Preset <Warm>", nullptr},
};

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DevelopUndoHistory, testing::ValuesIn(kHistoryCases),
                         [](const testing::TestParamInfo<HistoryCase>& info) { return info.param.name; });

TEST(DevelopUndoManager, UndoReturnsToTheStateBeforeTheFirstMoveAndRedoToTheLast) {
    CDevelopUndoManager undo;
    undo.Reset(WithExposure(0.5));
    // The exposures run from 0.6 to 1.0 and merge, so one step back must pass over all five to
    // 0.5, and one step forward must give the last, not the first.
    for (int i = 1; i <= 5; ++i) undo.RecordChange(WithExposure(0.5 + 0.1 * i), L"Exposure");
    CDevelopParams out;
    ASSERT_TRUE(undo.StepBack(out));
    EXPECT_TRUE(out.IsSame(WithExposure(0.5)));
    ASSERT_TRUE(undo.StepForward(out));
    EXPECT_TRUE(out.IsSame(WithExposure(1.0)));
}

TEST(DevelopUndoManager, StepsAtTheEndsAnswerFalseAndLeaveTheRecord) {
    CDevelopUndoManager undo;
    // A value that no recorded state holds, so any write to out by a refused step would show.
    const CDevelopParams untouched = WithSaturation(77);
    CDevelopParams out = untouched;
    EXPECT_FALSE(undo.StepBack(out)) << "an empty history";
    EXPECT_FALSE(undo.StepForward(out));
    undo.Reset(CDevelopParams());
    EXPECT_FALSE(undo.StepBack(out));
    // The history now stands on its newest state, index 1, so the refused step forward must not
    // move it.
    undo.RecordChange(WithExposure(1), L"Exposure");
    EXPECT_FALSE(undo.StepForward(out));
    EXPECT_TRUE(out.IsSame(untouched));
    EXPECT_EQ(undo.GetCurrent(), 1);
}

// Hours on one image: the history stays bounded, keeps the opened state and walks back to the
// oldest state it kept.
TEST(DevelopUndoManager, ALongSessionKeepsTheOpenedStateAndTheNewestStates) {
    CDevelopUndoManager undo;
    const CDevelopParams opened = WithSaturation(-5);
    undo.Reset(opened);
    // Must exceed kMaxUndoSnapshots, or nothing would be dropped and the bound would go untested.
    constexpr int kChanges = 2000;
    for (int i = 1; i <= kChanges; ++i) {
        CDevelopParams p;
        p.exposure = 0.001 * i;
        p.saturation = i;
        undo.RecordChange(p, i % 2 ? L"Exposure" : L"Colour");  // alternating groups: no merging
    }
    // The bound counts the states after the opened one, which is kept in addition at index 0.
    EXPECT_EQ(undo.GetCount(), kMaxUndoSnapshots + 1);
    EXPECT_EQ(undo.GetAt(0)->kind, kSnapshotOpened);
    EXPECT_TRUE(undo.GetAt(0)->params.IsSame(opened));
    CDevelopParams out;
    int steps = 0;
    CDevelopParams oldestKept;
    while (undo.StepBack(out)) {
        ++steps;
        // The walk starts at index kMaxUndoSnapshots and each step lowers it by one, so this step
        // reaches index 1, the oldest change still held.
        if (steps == kMaxUndoSnapshots - 1) oldestKept = out;
    }
    EXPECT_EQ(steps, kMaxUndoSnapshots);
    // The newest state has saturation 2000 and each older one has 1 less. With a bound of 100, for
    // example, index 1 would hold 2000 - 100 + 1 = 1901.
    EXPECT_EQ(oldestKept.saturation, kChanges - kMaxUndoSnapshots + 1);
    // The last successful step filled out with the opened state, and the refused one that ended
    // the loop left it there.
    EXPECT_TRUE(out.IsSame(opened));
}

// The camera's as-shot white balance and curves reach every state that follows the camera, the
// opened state and the redo states included; the user's own values stay.
TEST(DevelopUndoManager, AsShotValuesReachEveryStateThatFollowsTheCamera) {
    struct Row {
        int asShot;
        int curvesActive;
    };
    // All four combinations, because white balance and curves follow the camera independently: {0,
    // 0} keeps its own temperature but takes the camera's curves, and {1, 1} does the reverse.
    const Row rows[] = {{1, 0}, {0, 0}, {1, 1}, {0, 1}};
    CDevelopParams camera;
    camera.wbAbsTemperature = 5150, camera.wbAbsTint = 7;
    camera.cameraCurves[2].nodeCount = 3;
    camera.cameraCurves[2].nodesX[1] = 0.4, camera.cameraCurves[2].nodesY[1] = 0.6;

    CDevelopUndoManager undo;
    std::vector<CDevelopParams> states;
    for (size_t i = 0; i < std::size(rows); ++i) {
        CDevelopParams p;
        p.saturation = int(i);  // every state differs
        p.wbAsShot = rows[i].asShot;
        p.wbAbsTemperature = 3000, p.wbAbsTint = -2;
        p.cameraCurvesActive = rows[i].curvesActive;
        // Differs from the camera's first curve, which keeps its default gamma of 1.0, so the
        // check below can tell whose curve a state holds.
        p.cameraCurves[0].gamma = 1.5;
        states.push_back(p);
        // The first state opens the history; the others get the kinds 2, 3 and 4, so no two
        // records share a kind and each row keeps its own index.
        if (i == 0) undo.Reset(p);
        else undo.Record(p, int(i) + 1, L"");
    }
    CDevelopParams out;
    // Must come before UpdateAsShot, so that the update meets a state ahead of the current one as
    // well.
    undo.StepBack(out);  // the last state is a redo state now
    undo.UpdateAsShot(camera);

    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(testing::Message() << "state " << i);
        const CDevelopParams& p = undo.GetAt(int(i))->params;
        EXPECT_EQ(p.wbAbsTemperature, rows[i].asShot ? 5150 : 3000);
        EXPECT_EQ(p.wbAbsTint, rows[i].asShot ? 7 : -2);
        EXPECT_EQ(p.cameraCurvesActive, rows[i].curvesActive);
        const DevelopCurve& expected2 = rows[i].curvesActive ? states[i].cameraCurves[2] : camera.cameraCurves[2];
        EXPECT_EQ(p.cameraCurves[2], expected2);
        EXPECT_DOUBLE_EQ(p.cameraCurves[0].gamma, rows[i].curvesActive ? 1.5 : 1.0);
        // The update must not touch settings that do not come from the camera; the saturation also
        // proves that state i is still row i.
        EXPECT_EQ(p.saturation, int(i));
    }
}

}  // namespace
}  // namespace
}  // namespace DevelopUndoManagerTest_cpp
