// The file tab of the properties pane in the started program: View › Properties and a picture
// clicked in the list show its name, size and dates; ticking Read-only takes the file's write bits
// away and unticking gives the owner's back; a picture with a sound beside it shows the audio page.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "FoundationUI/WindowPlacement.h"
#include "LooksRight.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace FilePageProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {


// Where the page's name value and its Read-only box lie in the frame of 1024 × 700.
const wxRect kNameValue(876, 120, 140, 18);
const wxPoint kReadOnlyBox(816, 281);
// What the frame shows of the run's own moment, left out of its comparisons: the page's created,
// modified and accessed rows (the file system sets the creation time, a read the access time),
// and the date under the sound's cell (the sound is made while the program runs).
const testing_program::VaryingArea kPageDates{wxRect(876, 204, 148, 62), testing_program::kMasked,
                                             "the created and accessed times are the run's"};
const testing_program::VaryingArea kSoundDate{wxRect(506, 242, 120, 18), testing_program::kMasked,
                                             "the sound is made during the run and dated then"};
// The location row shows the run's own temporary folder, whose name holds the test's process id:
// the shortened path differs with the id's length.
const testing_program::VaryingArea kLocation{wxRect(876, 142, 148, 18), testing_program::kMasked,
                                            "the run's temporary folder is named by its process id"};

using testing_program::Output;
using testing_program::ReadFile;

class FilePageProgramTest : public LumvueProgramTest {
protected:
    FilePageProgramTest() : LumvueProgramTest() {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kAppKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const DWORD off = 0;  // no picture-type question
        RegSetValueExW(key, L"VerifyFileAssocs", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&off), sizeof off);
        const DWORD file = 4;  // the file tab first
        RegSetValueExW(key, L"DefaultPropertyTab", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&file), sizeof file);
        WINDOWPLACEMENT placement;
        placement.showCmd = SW_SHOWNORMAL;
        placement.rcNormalPosition = {0, 0, 1024, 700};
        const auto bytes = PlacementToBytes(placement);
        RegSetValueExW(key, L"ModeWndPos", 0, REG_BINARY, bytes.data(), DWORD(bytes.size()));
        RegCloseKey(key);
        registry::CloseHives();
    }
    static std::string Mode(const fs::path& file) { return Output("stat -c %A '" + file.string() + "'"); }

    // A click on the cell of `item` at `at`, once the list tells that the item has the focus.
    void ClickItem(const std::string& frame, const wxPoint& at, const std::string& item) {
        Events().Mark();
        ClickAt(frame, at);
        EXPECT_FALSE(WaitForEvent("selection changed", {"\"focused\":\"" + item + "\""}).empty()) << item;
    }
};

}  // namespace

TEST_F(FilePageProgramTest, ViewPropertiesShowsThePicturesFileFactsAndReadOnlyTakesItsWriteBits) {
    const fs::path red = root_ / "pictures" / "a-red.jpg", green = root_ / "pictures" / "b-green.jpg";
    Output("convert -size 480x360 xc:'#d02020' '" + red.string() + "'");
    Output("convert -size 480x360 xc:'#20a020' '" + green.string() + "'");
    // The harness gives both one fixed date before the start, so the page's dates read the same
    // in every run.
    const fs::path log = root_ / "filepage.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    const double tolerated = 400;
    ASSERT_LT(WaitForLookOutside(frame, LUMVUE_TEST_DATA + "/browser-pictures-two.png", tolerated, kPathBoxText), tolerated);

    ASSERT_TRUE(Events().ChooseFromMenu(frame, "alt+v", "View", "p")) << Events().Since();
    ClickItem(frame, wxPoint(314, 174), "a-red.jpg");
    // With what varies from run to run left out, the page matches its reference to the pixel.
    const double none = 1;
    ExpectLook(frame, LUMVUE_TEST_DATA + "/browser-file-page.png", none, {kPageDates, kLocation, kPathBoxVaries});
    const wxImage shot = Shot(frame);
    EXPECT_TRUE(looks::TextIsReadable(shot, kNameValue)) << "the name";
    EXPECT_EQ(Mode(red), "-rw-r--r--\n");

    Output("xdotool mousemove --window " + frame + " " + std::to_string(kReadOnlyBox.x) + " " +
           std::to_string(kReadOnlyBox.y) + " click 1");
    for (int i = 0; i < 50 && Mode(red) != "-r--r--r--\n"; ++i) std::this_thread::sleep_for(100ms);
    EXPECT_EQ(Mode(red), "-r--r--r--\n");
    Output("xdotool mousemove --window " + frame + " " + std::to_string(kReadOnlyBox.x) + " " +
           std::to_string(kReadOnlyBox.y) + " click 1");
    for (int i = 0; i < 50 && Mode(red) != "-rw-r--r--\n"; ++i) std::this_thread::sleep_for(100ms);
    EXPECT_EQ(Mode(red), "-rw-r--r--\n");
    EXPECT_EQ(Mode(green), "-rw-r--r--\n");

    // A sound recorded for the green one, beside it, made now by another program: the list shows
    // it beside the pictures once the folder's watch tells the frame.
    Output("python3 -c \"import wave; w = wave.open('" + (root_ / "pictures" / "b-green.wav").string() +
           "', 'wb'); w.setnchannels(1); w.setsampwidth(2); w.setframerate(8000); w.writeframes(bytes(8000))\"");
    // The green picture has its sound: the audio page with the player shows below the file page.
    ClickItem(frame, wxPoint(410, 150), "b-green.jpg");
    ExpectLook(frame, LUMVUE_TEST_DATA + "/browser-audio-page.png", none,
               {kPageDates, kSoundDate, kLocation, kPathBoxVaries});

    ExpectClosesAndEnds(frame, pid, log);
}

}  // namespace
}  // namespace FilePageProgramTest_cpp
