// The task pane over a store file the test writes: state switching, collapsed groups kept across
// switches and restarts, empty and hidden cases, and the scheme change.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include <filesystem>
#include <fstream>

#include "Chrome/TaskPaneXml.h"
#include "Chrome/UiColorScheme.h"
#include "ChromeUI/TaskPaneBar.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/lists/TaskWnd.h"
#include "WindowTesting.h"

namespace TaskPaneBarTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Runs the task pane in a real frame over a two-state store file that SetUp writes, so state
// switches, saving and painting go through the pane's own code. Open builds the window, and the
// helpers read groups back from the task control by walking its top-level ids until 0. The two
// states hold identical groups, so any difference between them in Expanded comes from what a test
// collapsed or opened.
constexpr int kStateA = 9, kStateB = 40;  // CalendarPane_DayView, FileList_SingleImageSelected

class TaskPaneBarTest : public testing::Test {
protected:
    // The folder is emptied first because its name depends only on the process id, so flags saved
    // by the previous test would otherwise be loaded here. The third group's true is its collapsed
    // flag, which is why an untouched state reads {true, true, false, true}. Open comes last, once
    // the strings and the store file exist.
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("taskpanebar-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        for (const auto& [name, id] : TaskPaneCommandTable()) module_.SetString(UINT(id), L"Prompt\n" + name);
        XMLTaskPane pane;
        for (const wchar_t* state : {L"CalendarPane_DayView", L"FileList_SingleImageSelected"})
            pane.states.push_back({state,
                                   {{L"First", false, {{L"EDIT_COPY"}, {L"EDIT_CUT"}}},
                                    {L"Second", false, {{L"RATING_1"}}},
                                    {L"Third", true, {{L"RATING_2"}}},
                                    {L"Fourth", false, {{L"RATING_3"}}}}});
        const auto bytes = WriteTaskPaneXml(pane);
        std::ofstream(folder_ / "ProTaskPaneStates.xml", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        Open();
    }
    void TearDown() override {
        frame_->Destroy();
        // Destroy on a wxFrame defers the deletion to the event loop, so the loop has to run
        // before the folder goes: the pane saves its file there as it is destroyed.
        Settle(2);
        // The colour scheme is not part of the fixture, so a test that changes it would affect the
        // next one without this.
        SetUiColorScheme(2);
        fs::remove_all(folder_);
    }

    void Open() {
        frame_ = new wxFrame(nullptr, wxID_ANY, "Task pane", wxDefaultPosition, wxSize(240, 400));
        // The frame is the pane's parent and deletes it, so bar_ dangles after Destroy until Open
        // runs again. module_ is passed by address and has to outlive the pane.
        bar_ = new CTaskPaneBar(frame_, folder_, &module_);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(bar_, 1, wxEXPAND);
        frame_->SetSizer(sizer);
        frame_->Show();
        Settle();
    }
    // Destroys the pane (saving its file) and opens it again.
    void Restart() {
        frame_->Destroy();
        Settle(2);
        Open();
    }

    CTaskWnd& Tasks() { return *bar_->GetTaskWnd(); }
    std::vector<wxString> Captions() {
        std::vector<wxString> captions;
        for (int id = Tasks().GetFirstTopLevel(); id; id = Tasks().GetNextSibling(id))
            captions.push_back(Tasks().GetGroupCaption(id));
        return captions;
    }
    std::vector<bool> Expanded() {
        std::vector<bool> expanded;
        for (int id = Tasks().GetFirstTopLevel(); id; id = Tasks().GetNextSibling(id))
            expanded.push_back(Tasks().IsExpanded(id));
        return expanded;
    }
    // Walks siblings from the first group, so index counts from 0 and has to be below the number
    // of groups. Ids are looked up afresh on each call, as a state switch may replace them.
    int Group(int index) {
        int id = Tasks().GetFirstTopLevel();
        while (index-- > 0) id = Tasks().GetNextSibling(id);
        return id;
    }

    fs::path folder_;
    ResourceModule module_;
    wxFrame* frame_ = nullptr;
    CTaskPaneBar* bar_ = nullptr;
};

TEST_F(TaskPaneBarTest, ShowsTheStatesGroupsAndTasks) {
    // No state has been shown yet.
    EXPECT_EQ(bar_->GetCurrentState(), -1);
    EXPECT_EQ(bar_->MakeTaskPaneInfo("Tasks").best_size, wxSize(130, 130));
    bar_->ShowState(kStateB);
    EXPECT_EQ(bar_->GetCurrentState(), kStateB);
    EXPECT_EQ(Captions(), (std::vector<wxString>{"First", "Second", "Third", "Fourth"}));
    EXPECT_EQ(Expanded(), (std::vector<bool>{true, true, false, true}));
    const int copy = Tasks().GetFirstChild(Group(0));
    // The first task of "First" is EDIT_COPY, and 2104 is the command id it resolves to.
    EXPECT_EQ(Tasks().GetCommandId(copy), 2104);
}

TEST_F(TaskPaneBarTest, TheStateShownIsNotRebuilt) {
    bar_->ShowState(kStateA);
    const int first = Group(0);
    Tasks().Expand(first, false);  // as the user would
    bar_->ShowState(kStateA);
    // An unchanged id shows that the group itself survived, not just an equal copy of it.
    EXPECT_EQ(Group(0), first);
    EXPECT_FALSE(Tasks().IsExpanded(first));
}

TEST_F(TaskPaneBarTest, CollapsedGroupsSurviveSwitchesAndRestarts) {
    bar_->ShowState(kStateA);
    // Both directions are covered: from {true, true, false, true}, closing group 0 and opening
    // group 2 gives {false, true, true, true}.
    Tasks().Expand(Group(0), false);
    Tasks().Expand(Group(2), true);
    bar_->ShowState(kStateB);
    EXPECT_EQ(Expanded(), (std::vector<bool>{true, true, false, true})) << "B keeps its own flags";
    bar_->ShowState(kStateA);
    EXPECT_EQ(Expanded(), (std::vector<bool>{false, true, true, true}));
    Restart();
    bar_->ShowState(kStateA);
    EXPECT_EQ(Expanded(), (std::vector<bool>{false, true, true, true}));
}

TEST_F(TaskPaneBarTest, StatesWithoutGroupsEmptyThePane) {
    for (int empty : {30, 36, 37, 0}) {
        // Groups are shown before each empty state, so the emptiness comes from the switch and not
        // from the round before.
        bar_->ShowState(kStateA);
        ASSERT_FALSE(Captions().empty());
        bar_->ShowState(empty);
        EXPECT_TRUE(Captions().empty()) << empty;
        EXPECT_EQ(bar_->GetCurrentState(), empty);
    }
}

TEST_F(TaskPaneBarTest, AHiddenPaneChangesNothing) {
    bar_->ShowState(kStateA);
    Tasks().Expand(Group(1), false);
    bar_->Hide();
    bar_->ShowState(kStateB);
    // The request made while hidden is dropped, not postponed: showing the pane again still gives
    // state A with group 1 collapsed.
    EXPECT_EQ(bar_->GetCurrentState(), kStateA);
    bar_->Show();
    EXPECT_EQ(Expanded(), (std::vector<bool>{true, false, false, true}));
}

TEST_F(TaskPaneBarTest, SchemeChangeRepaintsInTheNewColours) {
    // Set before the state is shown, so the pane starts with scheme 0's colours and the later
    // change can be seen.
    SetUiColorScheme(0);
    bar_->ShowState(kStateA);
    Tasks().Expand(Group(3), false);
    EXPECT_EQ(Tasks().Pane().normal[TaskColorSet::kItemText], GetUiColorCell(0, 87));
    ApplyUiColorScheme(2);  // the dark scheme: light task text
    Settle(5);
    // If both schemes had the same colour in this cell, the next check would pass without any
    // repaint.
    EXPECT_NE(GetUiColorCell(0, 87), GetUiColorCell(2, 87));
    EXPECT_EQ(Tasks().Pane().normal[TaskColorSet::kItemText], GetUiColorCell(2, 87));
    EXPECT_EQ(Tasks().Pane().normal[TaskColorSet::kCaptionText], GetUiColorCell(2, 92));
    EXPECT_EQ(Expanded(), (std::vector<bool>{true, true, false, false})) << "what the user collapsed stays";
}

TEST_F(TaskPaneBarTest, ATaskReachesTheFrameAsACommand) {
    bar_->ShowState(kStateA);
    int received = 0;
    frame_->Bind(wxEVT_MENU, [&](wxCommandEvent& event) { received = event.GetId(); });
    // Execute only returns the command id, so the test builds the menu event itself. Sent to the
    // task window's parent, it reaches the frame's handler because command events travel up the
    // parent chain.
    std::optional<int> command = Tasks().Pane().Execute(Tasks().GetFirstChild(Group(0)));
    ASSERT_TRUE(command);
    wxCommandEvent event(wxEVT_MENU, *command);
    event.SetEventObject(&Tasks());
    Tasks().GetParent()->ProcessWindowEvent(event);
    EXPECT_EQ(received, 2104);
}

}  // namespace
}  // namespace
}  // namespace TaskPaneBarTest_cpp
