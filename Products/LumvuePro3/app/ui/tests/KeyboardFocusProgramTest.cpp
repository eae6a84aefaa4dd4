// Where the keys go after a step that took them away, in the started program: the answer to the
// picture-type question in the frame's bar and a folder entered with a double-click leave the file
// list taking the arrow keys, and in edit mode the keys shown beside Edit › Undo and Redo undo and
// redo the picture's edit.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <string>

#include <wx/image.h>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "TestEventLog.h"
#include "ViewerEditProgramTesting.h"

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

// A folder entered with a double-click in the list: once it is listed, Right moves the selection in
// the new listing, with no click into the list first.
TEST_F(KeyboardFocusProgramTest, AFolderEnteredWithADoubleClickTakesTheKeys) {
    // Under the home folder, where the folder tree follows the folder entered.
    const fs::path pictures = root_ / "home" / "photos";
    const fs::path trip = MakePictures(pictures / "a-trip", {"a.jpg", "b.jpg", "c.jpg"});
    MakePictures(pictures, {"x.jpg"});
    const fs::path log = root_ / "program.log";
    const pid_t pid = Start({pictures.string()}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_FALSE(Events().WaitFor("listing complete", {R"("count":2)"}).empty()) << Events().Since();
    Events().Mark();
    // The folder comes first in the list.
    Output("timeout 5 xdotool windowfocus --sync " + frame + " mousemove --window " + frame + " " +
           std::to_string(kFirstCell.x + 50) + " " + std::to_string(kFirstCell.y + 12) + " click --repeat 2 --delay 80 1");
    ASSERT_FALSE(Events().WaitFor("listing complete", {"\"folder\":\"" + trip.string() + "\"", R"("count":3)"}).empty())
        << Events().Since();
    KeepForReader(SettledShot(frame), "focus-entered-folder.png");
    Events().Mark();
    Output("timeout 5 xdotool key Right");
    EXPECT_FALSE(Events().WaitFor("selection changed", {R"("focused":"b.jpg")"}, 10s).empty()) << Events().Since();
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}

// Edit mode's history keys on a red picture greyed by Image › Greyscale: the Edit menu shows Ctrl+Z
// beside Undo and Ctrl+Y beside Redo; Ctrl+Z brings the red back, Ctrl+Y and Ctrl+Shift+Z the grey,
// with the keys given to the window as a person gives them, after the menus.
class EditHistoryKeys : public viewer_edit_testing::ViewerEditProgramTest {};

TEST_F(EditHistoryKeys, CtrlZUndoesAndCtrlYAndCtrlShiftZRedo) {
    const fs::path folder = MakeTestPicture("red.jpg", "-size 640x480 xc:'#d02020' ");
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme ? "-dark.png" : ".png";
        const fs::path log = root_ / ("program-" + std::to_string(scheme) + ".log");
        pid_t pid = 0;
        const std::string viewer = StartOnRedPicture(folder, scheme, log, pid);
        ASSERT_FALSE(viewer.empty()) << ReadFile(log);
        ASSERT_TRUE(EnterEditMode(viewer)) << events_.Since();
        // The picture's middle on the edit canvas.
        const auto pixel = [&] {
            const wxImage shot = Shot(viewer);
            return std::array<int, 3>{shot.GetRed(664, 350), shot.GetGreen(664, 350), shot.GetBlue(664, 350)};
        };
        const auto red = [&] {
            const std::array<int, 3> c = pixel();
            return c[0] > 170 && c[1] < 80 && c[2] < 80;
        };
        const auto grey = [&] {
            const std::array<int, 3> c = pixel();
            return std::abs(c[0] - c[1]) < 10 && std::abs(c[1] - c[2]) < 10;
        };
        const auto until = [](const std::function<bool()>& done) {
            return testing_program::WaitUntil(done, 10s, 100ms);
        };
        ASSERT_TRUE(until(red)) << ReadFile(log);
        ASSERT_TRUE(ChooseByTitle(viewer, viewer_edit_testing::kEditModeImageTitle, "Image", "y")) << events_.Since();
        ASSERT_TRUE(until(grey)) << ReadFile(log);

        // The Edit menu names the keys beside its entries.
        events_.Mark();
        ClickAt(viewer, viewer_edit_testing::kEditModeEditTitle);
        const std::string opened = events_.WaitFor("menu opened", {"\"title\":\"Edit\""});
        EXPECT_NE(opened.find(R"({"text":"Undo","id":2311,"enabled":true,"key":"Ctrl+Z"})"), std::string::npos)
            << opened;
        EXPECT_NE(opened.find(R"({"text":"Redo","id":2312,"enabled":false,"key":"Ctrl+Y"})"), std::string::npos)
            << opened;
        KeepForReader(ScreenShot(viewer), "focus-edit-menu" + suffix);
        events_.Mark();
        Output("xdotool key Escape");
        ASSERT_FALSE(events_.WaitFor("menu closed", {"\"title\":\"Edit\""}).empty()) << events_.Since();

        const struct {
            const char* keys;
            bool undone;
        } steps[] = {{"ctrl+z", true}, {"ctrl+y", false}, {"ctrl+z", true}, {"ctrl+shift+z", false}};
        for (const auto& step : steps) {
            SCOPED_TRACE(step.keys);
            PressKeys(viewer, step.keys);
            EXPECT_TRUE(step.undone ? until(red) : until(grey)) << ReadFile(log);
        }
        KeepForReader(SettledShot(viewer), "focus-edit-keys-redone" + suffix);
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    }
}

}  // namespace
}  // namespace KeyboardFocusProgramTest_cpp
