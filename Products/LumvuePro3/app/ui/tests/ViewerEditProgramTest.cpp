// The viewer's edits of the shown picture in the started program: the Image menu's greyscale and
// automatic levels change the picture opened from the command line, and File › Save As writes the
// result through the save dialog; djpeg reads the written file back.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr const wchar_t* kAppKey = L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3";

using testing_program::Output;
using testing_program::ReadFile;

class ViewerEditProgramTest : public testing_program::ProgramHarness {
protected:
    ViewerEditProgramTest() : ProgramHarness(LUMVUE_PROGRAM) {}
    void SetUp() override {
        ProgramHarness::SetUp();
        StoreQuietNormalStart(kAppKey);
    }
};

}  // namespace

TEST_F(ViewerEditProgramTest, GreyscaleAutoLevelsAndSaveAsFromTheMenus) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    // A colour ramp from dark red to mid orange: greyscale drops its colour, the levels stretch it.
    Output("convert -size 240x160 gradient:'#401010'-'#c08040' -rotate 90 " + (folder / "ramp.jpg").string());
    const fs::path log = root_ / "viewer-edit.log";
    const pid_t pid = Start({"ramp.jpg"}, log, folder);
    const std::string viewer = FindWindow(pid, "^ramp\\.jpg - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    std::this_thread::sleep_for(1s);
    // Image › Greyscale, then Image › Auto Levels.
    Output("xdotool windowfocus --sync " + viewer + " key alt+i");
    std::this_thread::sleep_for(300ms);
    Output("xdotool key y");
    std::this_thread::sleep_for(500ms);
    Output("xdotool windowfocus --sync " + viewer + " key alt+i");
    std::this_thread::sleep_for(300ms);
    Output("xdotool key v");
    std::this_thread::sleep_for(500ms);
    // File › Save As, a name typed into the chooser.
    Output("xdotool windowfocus --sync " + viewer + " key alt+f");
    std::this_thread::sleep_for(300ms);
    Output("xdotool key a");
    const std::string dialog = FindWindow(pid, "^Save As$");
    ASSERT_FALSE(dialog.empty()) << ReadFile(log);
    std::this_thread::sleep_for(1500ms);
    const fs::path saved = folder / "levelled.jpg";
    // The path pasted into the name box whole: typed, the chooser's completion list opens
    // half-way and takes the keys that follow.
    const auto typeName = [&] {
        Output("printf '%s' '" + saved.string() + "' | xclip -selection clipboard -i >/dev/null 2>&1");
        Output("xdotool windowfocus --sync " + dialog + " mousemove --window " + dialog + " 250 32 click 1");
        std::this_thread::sleep_for(200ms);
        Output("xdotool key --clearmodifiers ctrl+a ctrl+v");
        std::this_thread::sleep_for(300ms);
    };
    typeName();
    // The completion list may take a Return and a loaded machine may lose keys: a second Return,
    // then the name pasted again.
    for (int attempt = 0; attempt < 4 && !fs::exists(saved); ++attempt) {
        if (attempt == 2) typeName();
        Output("xdotool windowfocus --sync " + dialog + " key Return");
        testing_program::WaitUntil([&] { return fs::exists(saved); }, 8s);
        if (Output("xwininfo -id " + dialog + " 2>/dev/null").find("IsViewable") == std::string::npos) break;
    }
    ASSERT_TRUE(fs::exists(saved)) << ReadFile(log);
    std::this_thread::sleep_for(300ms);
    // djpeg decodes the written picture; it is grey, and its levels reach from near black to near white.
    const std::string ppm = (root_ / "levelled.ppm").string();
    ASSERT_EQ(Output("djpeg -pnm '" + saved.string() + "' > '" + ppm + "' && echo ok"), "ok\n");
    const std::string stats = Output("convert '" + ppm + "' -colorspace HSL -channel G -separate -format '%[fx:maxima] ' info: ; "
                                     "convert '" + ppm + "' -colorspace Gray -format '%[fx:minima] %[fx:maxima]' info:");
    double saturation = 1, darkest = 1, brightest = 0;
    ASSERT_EQ(std::sscanf(stats.c_str(), "%lf %lf %lf", &saturation, &darkest, &brightest), 3) << stats;
    EXPECT_LT(saturation, 0.08) << stats;
    EXPECT_LT(darkest, 0.05) << stats;
    EXPECT_GT(brightest, 0.95) << stats;
    EXPECT_EQ(Output("identify -format '%wx%h' '" + saved.string() + "'"), "160x240");
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}
