// The viewer frame's tests run over FakeEditManager; this script keeps the fake honest: the same
// calls through the frame's interface get the same answers from the fake (scripted as the
// manager's state is) and from the manager itself.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "EditManagerFakes.h"
#include "ImageLibTesting/TestImages.h"
#include "Viewer/ViewerModes.h"
#include "ViewerTesting/FakeEditManager.h"
#include "ViewerTesting/ModeBarTable.h"

namespace EditManagerScriptTest_cpp {
namespace {
namespace {

struct Step {
    const char* name;
    std::function<std::string(IEditManager&)> run;
};

std::string Same(const CImagePtr& image, const CDIBPtr& expected) {
    if (image.IsNull()) return "empty";
    return image.GetDIB().IsSameBlock(expected) ? "that image" : "another image";
}

TEST(EditManagerScriptTest, TheFakeAndTheManagerAnswerTheFramesScriptAlike) {
    FakeEditHost host;
    const CDIBPtr picture = testimg::Noise(8, 6, 24, 1), source = testimg::Noise(8, 6, 24, 2);
    const std::vector<Step> script = {
        {"prepare", [&](IEditManager& m) { return m.Prepare(&host, true), std::string(); }},
        {"busy", [](IEditManager& m) { return std::to_string(m.IsBusy()); }},
        {"refuses source", [](IEditManager& m) { return std::to_string(m.RefusesNewSource()); }},
        {"sized decode", [](IEditManager& m) { return std::to_string(m.WantsSizedDevelopDecode()); }},
        {"filter changed", [](IEditManager& m) { return std::to_string(m.OpenFilterChangedSettings()); }},
        {"changed", [](IEditManager& m) { return std::to_string(m.HasChangedSettings()); }},
        {"develop changed", [](IEditManager& m) { return std::to_string(m.HasChangedDevelopSettings()); }},
        {"may end", [](IEditManager& m) { return std::to_string(m.MayEndEditMode()); }},
        {"settings text", [](IEditManager& m) {
             std::wstring text;
             return std::to_string(m.GetDevelopSettingsText(text)) + (text.empty() ? "" : " with text");
         }},
        {"no source", [&](IEditManager& m) { return Same(m.GetDevelopSource(), source); }},
        {"working", [&](IEditManager& m) { return m.SetWorkingImage(picture), std::string(); }},
        {"source", [&](IEditManager& m) { return m.DevelopModeSetSourceDIB(source, true), Same(m.GetDevelopSource(), source); }},
        {"developed", [&](IEditManager& m) { return Same(m.GetDevelopedImage(nullptr, nullptr), source); }},
        {"raw decode data", [](IEditManager& m) { return std::to_string(m.DevelopModeSetRAWDecodeData(nullptr, nullptr, L"")); }},
        {"zoom", [](IEditManager& m) { return m.SetEditViewZoom(0.5), std::to_string(m.GetEditViewZoomPercent()); }},
        {"scale", [](IEditManager& m) { return std::to_string(m.GetEditViewScale()); }},
        {"open", [](IEditManager& m) { return std::to_string(m.OpenFilterGroup(L"COLOR", 0, 0, 0)); }},
        {"busy with a dialog", [](IEditManager& m) { return std::to_string(m.IsBusy()); }},
    };

    FakeEditManager fake;
    // The fake scripted as the manager is: no develop page open, so no developed picture.
    fake.script.isDevelopPage = false;
    ManagerOverFakes bench;
    bench.prepare = [](FakeDialog& dialog) { dialog.changes = 0; };
    CEditMgr& manager = bench.manager;
    for (const Step& step : script) {
        const std::string fromFake = step.run(fake), fromManager = step.run(manager);
        EXPECT_EQ(fromFake, fromManager) << step.name;
    }
}

// The frame's whole mode bar table with the busy fact read from the manager: its busy rows are
// pressed from inside a running filter (as a press that the run's pump let through would see it),
// the others while the manager is idle with a group open; the rows of the question about unsaved
// edits both ways.
TEST(EditManagerScriptTest, TheModeBarTableOverTheManager) {
    struct Row {
        ModeBarCase c;
        bool asking;
    };
    std::vector<Row> rows;
    for (const ModeBarCase& c : kModeBarCases) rows.push_back({c, false});
    for (int button : kModeBarButtons)
        for (bool busy : {false, true})
            rows.push_back({{true, false, busy, button, ModeBarAction::nothing, kModeView}, true});
    for (const Row& row : rows) {
        const ModeBarCase& c = row.c;
        SCOPED_TRACE(testing::Message() << c.edit << c.develop << c.busy << " button " << c.button << " asking " << row.asking);
        ManagerOverFakes bench;
        CEditMgr& manager = bench.manager;
        manager.SetWorkingImage(testimg::Noise(4, 3, 24, 1));
        ASSERT_EQ(manager.OpenFilterGroup(L"COLOR", 0, 0, 0), 1);
        ViewerModeState state;
        state.editMode = c.edit;
        state.developMode = c.develop;
        state.queryInProgress = row.asking;
        std::optional<ModeBarAction> action;
        bool busySeen = false;
        const auto press = [&] {
            IEditManager& editor = manager;
            busySeen = editor.IsBusy();
            action = OnModeBarButton(state, c.button, {busySeen, true, 0});
        };
        if (c.busy) {
            bench.dialog->duringRun = press;
            manager.UpdatePreview(1);
            manager.FilterImage(CEditMgr::kTimerPreview);
            ASSERT_EQ(bench.dialog->runs, 1);
        } else {
            press();
        }
        ASSERT_TRUE(action.has_value());
        EXPECT_EQ(busySeen, c.busy);
        EXPECT_EQ(*action, c.action);
        EXPECT_EQ(state.returnMode, c.returnMode);
        EXPECT_FALSE(manager.IsBusy()) << "the run has ended";
    }
}

}  // namespace
}  // namespace
}  // namespace EditManagerScriptTest_cpp
