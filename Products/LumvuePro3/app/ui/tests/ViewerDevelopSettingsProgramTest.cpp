// The viewer's develop settings commands in the started program, with xclip as the other program
// on the clipboard: Image › Develop › Paste gives the shown picture the settings another program
// offers in the "Lumvue Develop Settings" format, Copy Develop Settings puts them back there
// (read by xclip and xmllint), and Paste on the next picture gives it the same settings, read
// back from the pictures' XMP sidecars by exiftool.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;
using testing_program::WaitUntil;

namespace {

const std::string kTarget = "'Lumvue Develop Settings'";

class ViewerDevelopSettingsProgramTest : public LumvueProgramTest {
protected:
    ViewerDevelopSettingsProgramTest() : LumvueProgramTest("viewer-develop-settings") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        folder_ = root_ / "pictures";
        for (const auto& [name, colour] : {std::pair{"a.jpg", "#c82828"}, {"b.jpg", "#28c828"}})
            Output("convert -size 320x200 xc:'" + std::string(colour) + "' -quality 95 " + (folder_ / name).string());
    }
    // An xclip still serving (the program never took the clipboard) would answer the next
    // tests' clipboard queries: it ends with the test.
    void TearDown() override {
        if (xclip_ > 0) ::kill(xclip_, SIGTERM);
        LumvueProgramTest::TearDown();
    }
    // The develop settings that exiftool reads from the XMP sidecar kept for picture `name`.
    std::string SidecarSettings(const std::string& name) {
        return Output("find " + folder_.string() + " -name '" + name + ".xmp' -print0 | xargs -0 -r exiftool -q -m -s -G1 "
                      "-XMP:all 2>&1 | grep -i develop");
    }
    // Image › Develop › the entry of `key` chosen (events marked just before).
    void ChooseFromDevelopMenu(const std::string& viewer, const std::string& key) {
        ASSERT_TRUE(Events().OpenMenu(viewer, "alt+i", "Image")) << Events().Since();
        // "d" marks Develop (Display shares the letter and comes later); Right opens it.
        Output("xdotool key d");
        PressAndWaitFor("xdotool key Right", "submenu opened");
        Events().Mark();
        Output("xdotool key " + key);
    }
    // The same, waiting until the menus have closed.
    void DevelopMenu(const std::string& viewer, const std::string& key) {
        ChooseFromDevelopMenu(viewer, key);
        ASSERT_FALSE(WaitForEvent("menu closed", {"\"title\":\"Image\""}).empty()) << Events().Since();
    }
    fs::path folder_;
    pid_t xclip_ = -1;
};

}  // namespace

TEST_F(ViewerDevelopSettingsProgramTest, CopyThenPasteOnTheNextPictureCarriesTheSettings) {
    // Another program offers an exposure of 0.65 as a block with its terminator.
    const fs::path block = root_ / "offered.bin";
    Output("printf '%s' '<?xml version=\"1.0\"?><command><name>Develop</name><parameters><int id=\"Exposure.Active\">1</int>"
           "<float id=\"Exposure.Exposure\">0.65</float></parameters></command>' | iconv -f UTF-8 -t UTF-16LE > " +
           block.string() + " && printf '\\0\\0' >> " + block.string());
    // In the foreground (-quiet), so that its id is the serving process's.
    xclip_ = std::stoi(Output("xclip -quiet -selection clipboard -t " + kTarget + " -i " + block.string() +
                              " >/dev/null 2>&1 & echo $!"));
    ASSERT_GT(xclip_, 0);

    const fs::path log = root_ / "program.log";
    Events().Mark();
    const pid_t pid = Start({"a.jpg"}, log, folder_);
    const std::string viewer = FindWindow(pid, "^a\\.jpg - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("image painted", {"\"item\":\"a.jpg\""}).empty()) << ReadFile(log);
    EXPECT_EQ(SidecarSettings("a.jpg") + SidecarSettings("b.jpg"), "");

    // Paste: a.jpg takes the offered settings.
    DevelopMenu(viewer, "p");
    std::string a;
    ASSERT_TRUE(WaitUntil([&] { return (a = SidecarSettings("a.jpg")).find("0.65") != std::string::npos; }, 10s, 100ms))
        << a << ReadFile(log);

    // Copy Develop Settings… asks which groups; all are ticked the first time, and OK copies: the
    // clipboard is ours now, with a.jpg's settings of the pasted group written by us (xclip
    // offered "0.65").
    ChooseFromDevelopMenu(viewer, "c");
    const std::string shown = WaitForEvent("dialog shown", {"\"dialog\":\"copy settings\""});
    ASSERT_FALSE(shown.empty()) << Events().Since();
    Output("xdotool mousemove " + std::to_string(EventNumber(shown, "okX")) + " " + std::to_string(EventNumber(shown, "okY")) +
           " click 1");
    ASSERT_FALSE(WaitForEvent("dialog closed", {"\"dialog\":\"copy settings\"", "\"ok\":true"}).empty()) << Events().Since();
    std::string copied;
    ASSERT_TRUE(WaitUntil(
        [&] {
            copied = Output("xclip -selection clipboard -t " + kTarget + " -o 2>/dev/null | iconv -f UTF-16LE -t UTF-8 | "
                            "tr -d '\\000' | xmllint --xpath 'string(//float[@id=\"Exposure.Exposure\"])' - 2>&1");
            return copied == "0.650000\n";
        },
        10s, 200ms))
        << copied << ReadFile(log);

    // The next picture, then Paste: b.jpg has the same settings.
    Events().Mark();
    Output("xdotool windowfocus --sync " + viewer + " key Right");
    ASSERT_FALSE(WaitForEvent("image painted", {"\"item\":\"b.jpg\""}).empty()) << Events().Since();
    DevelopMenu(viewer, "p");
    std::string b;
    ASSERT_TRUE(WaitUntil([&] { return (b = SidecarSettings("b.jpg")).find("0.65") != std::string::npos; }, 10s, 100ms))
        << b << ReadFile(log);
    EXPECT_EQ(b.substr(b.find(':')), a.substr(a.find(':'))) << "the same settings";

    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}
