// Where the keys go after a step that took them away, in the started program: the answer to the
// picture-type question in the frame's bar and a folder entered with a double-click leave the file
// list taking the arrow keys, and in edit mode the keys shown beside Edit › Undo and Redo undo and
// redo the picture's edit.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <wx/image.h>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "TestEventLog.h"

namespace KeyboardFocusProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

// The question bar's No button, and how far the bar moves the list down.
const wxPoint kQuestionBarNo(820, 85);
constexpr int kQuestionBarHeight = 48;

class KeyboardFocusProgramTest : public LumvueProgramTest {
protected:
    KeyboardFocusProgramTest() : LumvueProgramTest("keyboard-focus") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
    }
    // Small pictures of their own colours in the folder the program lists at its start.
    fs::path MakePictures(const fs::path& folder, const std::vector<std::string>& names) {
        fs::create_directories(folder);
        const char* colours[] = {"#c02020", "#20a020", "#2040c0", "#c0a020"};
        for (size_t i = 0; i < names.size(); ++i)
            Output(std::string("convert -size 300x200 xc:'") + colours[i % 4] + "' '" + (folder / names[i]).string() + "'");
        return folder;
    }
    // The first cell of the list clicked: a.jpg selected, the list holding the focus.
    bool SelectFirst(const std::string& frame, int below = 0) {
        Events().Mark();
        Output("timeout 5 xdotool windowfocus --sync " + frame + " mousemove --window " + frame + " " +
               std::to_string(kFirstCell.x + 50) + " " + std::to_string(kFirstCell.y + 12 + below) + " click 1");
        return !Events().WaitFor("selection changed", {R"("count":1,"focused":"a.jpg")"}).empty();
    }
};

// The first start's question in the frame's bar, answered with a click on its No: the bar goes and
// the arrow keys move the list's selection again, with no click into the list first.
TEST_F(KeyboardFocusProgramTest, TheInformationBarsAnswerGivesTheKeysBackToTheList) {
    MakePictures(root_ / "pictures", {"a.jpg", "b.jpg", "c.jpg"});
    StoreUserDword(kAppKey, L"VerifyFileAssocs", 1);
    const fs::path log = root_ / "program.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_FALSE(Events().WaitFor("question shown").empty()) << Events().Since() << ReadFile(log);
    ASSERT_FALSE(Events().WaitFor("listing complete", {R"("count":3)"}).empty()) << Events().Since();
    ASSERT_TRUE(SelectFirst(frame, kQuestionBarHeight)) << Events().Since();
    KeepForReader(SettledShot(frame), "focus-question-bar.png");
    Events().Mark();
    ClickAt(frame, kQuestionBarNo);
    ASSERT_FALSE(Events().WaitFor("question answered").empty()) << Events().Since();
    Events().Mark();
    Output("timeout 5 xdotool key Right");
    EXPECT_FALSE(Events().WaitFor("selection changed", {R"("focused":"b.jpg")"}, 10s).empty()) << Events().Since();
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}

}  // namespace
}  // namespace KeyboardFocusProgramTest_cpp
