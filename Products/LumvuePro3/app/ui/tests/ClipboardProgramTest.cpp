// The file clipboard in the started program: in the Folders pane a folder clicked and Ctrl+C, then
// another folder clicked and Ctrl+V, copies the first folder into the second on disk; pictures
// pasted where their names exist bring the replace dialog.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <wx/image.h>

#include "FoundationUI/WindowPlacement.h"
#include "LooksRight.h"
#include "FolderTreeSteps.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace ClipboardProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The frame at 1024 × 700: the first sub-folder's row of Pictures in the tree.
const wxRect kFirstSubFolderRow(96, 154, 36, 20);
// The replace dialog's "Apply to all" box and its Skip button.
const wxPoint kApplyToAll(19, 502), kSkip(231, 538);

using testing_program::Output;
using testing_program::ReadFile;

class ClipboardProgramTest : public FolderTreeProgramTest {
protected:
    ClipboardProgramTest() : FolderTreeProgramTest() {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
    }
    // A click whose answer shows on the window (a row selected, a box ticked, the window gone):
    // done once it is painted.
    void Click(const std::string& frame, int x, int y) {
        ActAndSettle(frame, [&] {
            Output("xdotool mousemove --window " + frame + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
        });
    }
    // Ctrl+C, done once the program offers the clipboard (its targets can be asked for).
    static void Copy() {
        Output("xdotool key ctrl+c");
        EXPECT_TRUE(testing_program::WaitUntil(
            [] { return !Output("timeout 2 xclip -selection clipboard -o -t TARGETS 2>/dev/null").empty(); }, 10s))
            << "nothing on the clipboard";
    }
    // Starts the program with `pictures` as the Pictures folder and opens it in the Folders pane,
    // so that its sub-folders are the rows from kFirstSubFolderRow down; the frame, empty when
    // none came.
    std::string StartWithPicturesOpen(const fs::path& pictures, const fs::path& log, pid_t& pid) {
        std::ofstream(root_ / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << pictures.string() << "\"\n";
        Events().Mark();
        pid = Start({}, log);
        const std::string frame = FindFrame(pid);
        if (frame.empty()) return frame;
        // The tree opens at the listed Pictures.
        EXPECT_FALSE(WaitForEvent("listing complete").empty()) << Events().Since();
        // The keys go to the frame with the focus; its activation gives the focus to the file
        // list, so the frame is activated before the tree is clicked.
        Output("xdotool windowfocus --sync " + frame);
        // The folder's children are listed on a worker: the rows are clicked once they are drawn.
        EXPECT_TRUE(OpenPicturesInTheTree(
            frame, [](const wxImage& shot) { return looks::TextIsReadable(shot, kFirstSubFolderRow); }))
            << "the sub-folders' rows";
        return frame;
    }
};

}  // namespace

TEST_F(ClipboardProgramTest, CtrlCOnAFolderAndCtrlVOnAnotherCopiesItThere) {
    // The tree stands on the home folder, Pictures one of its folders, with "beach" and "zoo" in it.
    const fs::path pictures = root_ / "home/Pictures";
    fs::create_directories(pictures / "beach");
    fs::create_directories(pictures / "zoo");
    std::ofstream(pictures / "beach/sand.jpg") << "not a picture";
    const fs::path log = root_ / "clipboard.log";
    pid_t pid = 0;
    const std::string frame = StartWithPicturesOpen(pictures, log, pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    const int middle = kFirstSubFolderRow.y + kFirstSubFolderRow.height / 2;
    Click(frame, kFirstSubFolderRow.x + 10, middle);  // beach, listed: the tree keeps the focus
    Copy();
    Click(frame, kFirstSubFolderRow.x + 10, middle + kFirstSubFolderRow.height);  // zoo
    Output("xdotool key ctrl+v");

    const fs::path copied = pictures / "zoo/beach/sand.jpg";
    for (int i = 0; i < 100 && !fs::exists(copied); ++i) std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(fs::exists(copied)) << ReadFile(log);
    EXPECT_TRUE(fs::exists(pictures / "beach/sand.jpg")) << "a copy keeps the original";

    ExpectClosesAndEnds(frame, pid, log);
}

// A copy that meets names already in the target: twenty pictures copied from one folder with
// Ctrl+C and pasted with Ctrl+V onto another folder in the Folders pane, where three of their names
// exist, bring the replace dialog once; Skip with "Apply to all" keeps the three and copies the
// other seventeen.
TEST_F(ClipboardProgramTest, APasteMeetingExistingNamesAsksOnceAndSkipsThemAll) {
    const fs::path pictures = root_ / "home/Pictures";
    fs::create_directories(pictures / "beach");
    fs::create_directories(pictures / "zoo");
    Output("convert -size 160x120 xc:'#d02020' " + (pictures / "beach/p00.jpg").string());
    for (int i = 1; i < 20; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "p%02d.jpg", i);
        fs::copy_file(pictures / "beach/p00.jpg", pictures / "beach" / name);
    }
    // Three of the names exist in zoo already, as green pictures of another size.
    for (const char* name : {"p03.jpg", "p07.jpg", "p15.jpg"})
        Output("convert -size 80x60 xc:'#20a020' " + (pictures / "zoo" / name).string());
    const auto greenBytes = fs::file_size(pictures / "zoo/p03.jpg");

    const fs::path log = root_ / "replace.log";
    pid_t pid = 0;
    const std::string frame = StartWithPicturesOpen(pictures, log, pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    const int middle = kFirstSubFolderRow.y + kFirstSubFolderRow.height / 2;
    Click(frame, kFirstSubFolderRow.x + 10, middle);  // beach: its twenty pictures are listed
    bool listed = false;
    for (int i = 0; i < 100 && !listed; ++i) {
        const wxColour c = looks::PixelAt(Shot(frame), kFirstCell.x + 50, kFirstCell.y + 37);
        listed = c.Red() > 150 && c.Green() < 80 && c.Blue() < 80;
        if (!listed) std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(listed) << "beach's pictures are not listed";
    Click(frame, kFirstCell.x + 50, kFirstCell.y + 37);
    Events().Mark();
    Output("xdotool key shift+End");
    EXPECT_FALSE(WaitForEvent("selection changed", {"\"count\":20,"}).empty()) << Events().Since();
    Copy();
    Click(frame, kFirstSubFolderRow.x + 10, middle + kFirstSubFolderRow.height);  // zoo
    Output("xdotool key ctrl+v");

    const std::string dialog = FindWindow(pid, "^Replace File$");
    ASSERT_FALSE(dialog.empty()) << ReadFile(log);
    // The two pictures side by side, their verdict readable, once the dialog is painted.
    SettledShot(dialog);
    const wxImage shown = Shot(dialog, "replace.png");
    ASSERT_TRUE(shown.IsOk());
    EXPECT_TRUE(looks::TextIsReadable(shown, wxRect(4, 4, 320, 22))) << "the verdict";
    Click(dialog, kApplyToAll.x, kApplyToAll.y);
    Click(dialog, kSkip.x, kSkip.y);

    // Every other picture arrives (the last ones come after the last name that exists, so no second
    // question held them up), and the three keep their own pictures.
    for (int i = 0; i < 100 && std::distance(fs::directory_iterator(pictures / "zoo"), fs::directory_iterator()) < 20; ++i)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(std::distance(fs::directory_iterator(pictures / "zoo"), fs::directory_iterator()), 20) << ReadFile(log);
    for (const char* name : {"p03.jpg", "p07.jpg", "p15.jpg"})
        EXPECT_EQ(Output("identify -format '%wx%h' " + (pictures / "zoo" / name).string()), "80x60") << name;
    EXPECT_EQ(fs::file_size(pictures / "zoo/p03.jpg"), greenBytes);
    EXPECT_EQ(Output("identify -format '%wx%h' " + (pictures / "zoo/p04.jpg").string()), "160x120");
    ExpectClosesAndEnds(frame, pid, log);
}

}  // namespace
}  // namespace ClipboardProgramTest_cpp
