// The file clipboard in the started program: in the Folders pane a folder clicked and Ctrl+C, then
// another folder clicked and Ctrl+V, copies the first folder into the second on disk.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "FoundationUI/WindowPlacement.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr const wchar_t* kAppKey = L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3";
// The frame at 1024 × 700: Pictures's expand button in the tree, and its first sub-folder's row.
const wxPoint kPicturesExpander(49, 143);
const wxRect kFirstSubFolderRow(96, 154, 36, 20);

using testing_program::Output;
using testing_program::ReadFile;

class ClipboardProgramTest : public testing_program::ProgramHarness {
protected:
    ClipboardProgramTest() : ProgramHarness(LUMVUE_PROGRAM) {}
    void SetUp() override {
        ProgramHarness::SetUp();
        StoreQuietNormalStart(kAppKey);
    }
    void Click(const std::string& frame, int x, int y) {
        Output("xdotool mousemove --window " + frame + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
        std::this_thread::sleep_for(800ms);
    }
};

}  // namespace

TEST_F(ClipboardProgramTest, CtrlCOnAFolderAndCtrlVOnAnotherCopiesItThere) {
    // The tree stands on the home folder, Pictures one of its folders, with "beach" and "zoo" in it.
    const fs::path pictures = root_ / "home/Pictures";
    fs::create_directories(pictures / "beach");
    fs::create_directories(pictures / "zoo");
    std::ofstream(pictures / "beach/sand.jpg") << "not a picture";
    std::ofstream(root_ / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << pictures.string() << "\"\n";
    const fs::path log = root_ / "clipboard.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindWindow(pid, "^Lumvue Pro$");
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    std::this_thread::sleep_for(3s);  // the tree opens at the listed Pictures
    // The keys go to the frame with the focus; its activation gives the focus to the file list,
    // so the frame is activated before the tree is clicked.
    Output("xdotool windowfocus --sync " + frame);
    std::this_thread::sleep_for(500ms);

    Click(frame, kPicturesExpander.x, kPicturesExpander.y);
    const int middle = kFirstSubFolderRow.y + kFirstSubFolderRow.height / 2;
    Click(frame, kFirstSubFolderRow.x + 10, middle);  // beach, listed: the tree keeps the focus
    Output("xdotool key ctrl+c");
    std::this_thread::sleep_for(500ms);
    Click(frame, kFirstSubFolderRow.x + 10, middle + kFirstSubFolderRow.height);  // zoo
    Output("xdotool key ctrl+v");

    const fs::path copied = pictures / "zoo/beach/sand.jpg";
    for (int i = 0; i < 100 && !fs::exists(copied); ++i) std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(fs::exists(copied)) << ReadFile(log);
    EXPECT_TRUE(fs::exists(pictures / "beach/sand.jpg")) << "a copy keeps the original";

    ASSERT_TRUE(CloseWindow(frame));
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}
