// The viewer's commands on the shown file in the started program: Tools › Open in Photo Editor
// hands the file to a configured editor as its one argument, Image › Sound Clip › Delete takes the
// picture's sound away and leaves the picture, the magnifier's power keys step its power, and
// File › Move to Private Folder takes the picture into the private folder, and Tools › Options…
// opens the options dialog. In the manage mode the file list marks the picture whose sound plays,
// and Tools › Options by Page opens the options at the page of each command.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "PrivateFolderSteps.h"
#include "QuietStart.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace ViewerFileCommandsProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;
using testing_program::WaitUntil;

namespace {

class ViewerFileCommandsProgramTest : public LumvueProgramTest {
protected:
    ViewerFileCommandsProgramTest() : LumvueProgramTest("viewer-file-commands") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
    }
    // The viewer started on `name` in `folder`; its window, or empty.
    std::string StartViewer(const fs::path& folder, const std::string& name, const fs::path& log, pid_t& pid) {
        Events().Mark();
        pid = Start({name}, log, folder);
        std::string title = "^";
        for (char c : name) title += c == '.' ? std::string("\\.") : std::string(1, c);
        const std::string viewer = FindWindow(pid, title + " - Lumvue Pro$");
        if (!viewer.empty()) WaitForEvent("image painted", {"\"item\":\"" + name + "\""});
        return viewer;
    }
    // The screen, the open menus with it, left for whoever reads the run.
    void KeepScreen(const std::string& name) {
        Output("import -window root '" + (root_ / name).string() + "'");
        KeepForReader(LoadShot(root_ / name), name);
    }
    void StoreString(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
        HKEY handle = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr),
                  ERROR_SUCCESS);
        // String values are UTF-16LE in the hives, as the registry keeps them.
        const std::vector<uint8_t> bytes = win::WideToUtf16LE(value, true);
        RegSetValueExW(handle, name, 0, REG_SZ, bytes.data(), DWORD(bytes.size()));
        RegCloseKey(handle);
        registry::CloseHives();
    }
};

// Pixels of the picture that are of the playing sound mark's green.
int GreenPixels(const wxImage& shot, const wxRect& area) {
    int found = 0;
    for (int y = area.y; y < area.GetBottom() && y < shot.GetHeight(); ++y)
        for (int x = area.x; x < area.GetRight() && x < shot.GetWidth(); ++x)
            found += shot.GetGreen(x, y) > 150 && shot.GetRed(x, y) < 110 && shot.GetBlue(x, y) < 110;
    return found;
}

}  // namespace

TEST_F(ViewerFileCommandsProgramTest, TheEditorMenuHandsTheShownFileToTheEditorAsOneArgument) {
    const fs::path shots = root_ / "shots";
    fs::create_directories(shots);
    // A name a shell would split and run in the background: the editor must get it whole.
    const fs::path picture = shots / "sea side & more.jpg";
    MakePicture(picture, "#2850c8");
    const fs::path record = root_ / "editor-arguments.txt";
    const fs::path editor = root_ / "editor.sh";
    std::ofstream(editor) << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"[$a]\"; done; } >> '" << record.string()
                          << "'\n";
    fs::permissions(editor, fs::perms::owner_all);
    const std::wstring editors = std::wstring(kAppKey) + L"\\Editors";
    StoreString(editors, L"Recorder", editor.wstring());
    StoreString(editors, L"", L"Recorder");
    for (const DWORD scheme : {0u, 2u}) {
        SCOPED_TRACE(scheme);
        StoreColorScheme(kAppKey, scheme);
        fs::remove(record);
        const std::string suffix = scheme == 0 ? "-light" : "-dark";
        const fs::path log = root_ / ("editor" + suffix + ".log");
        pid_t pid = -1;
        const std::string viewer = StartViewer(shots, picture.filename().string(), log, pid);
        ASSERT_FALSE(viewer.empty()) << ReadFile(log);

        // Tools › Open in Photo Editor lists the editor after the default one; its item starts it.
        ASSERT_TRUE(Events().OpenMenu(viewer, "alt+t", "Tools")) << Events().Since();
        PressSubmenuKey("r");
        KeepScreen("viewer-editors-menu" + suffix + ".png");
        Output("xdotool key 1");
        const std::string once = "1\n[" + picture.string() + "]\n";
        EXPECT_TRUE(WaitUntil([&] { return ReadFile(record) == once; }, 10s)) << ReadFile(record) << ReadFile(log);

        // The default editor is the same one.
        ASSERT_TRUE(Events().OpenMenu(viewer, "alt+t", "Tools")) << Events().Since();
        PressSubmenuKey("r");
        Output("xdotool key d");
        EXPECT_TRUE(WaitUntil([&] { return ReadFile(record) == once + once; }, 10s)) << ReadFile(record) << ReadFile(log);

        // Configure Editors opens the editors' dialog over the viewer.
        ASSERT_TRUE(Events().OpenMenu(viewer, "alt+t", "Tools")) << Events().Since();
        PressSubmenuKey("r");
        Output("xdotool key c");
        const std::string dialog = FindWindow(pid, "^Photo Editors$");
        ASSERT_FALSE(dialog.empty()) << ReadFile(log);
        KeepForReader(SettledShot(dialog), "viewer-editors-dialog" + suffix + ".png");
        Output("xdotool windowfocus --sync " + dialog + " key Escape");
        EXPECT_TRUE(WaitUntil([&] { return !testing_program::IsWindowViewable(dialog); }, 10s));
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    }
}

TEST_F(ViewerFileCommandsProgramTest, DeletingTheSoundClipKeepsThePicture) {
    if (std::system("command -v sox >/dev/null") != 0) GTEST_SKIP() << "sox missing";
    const fs::path shots = root_ / "shots";
    fs::create_directories(shots);
    MakePicture(shots / "a.jpg", "#3060c0");
    Output("sox -n -r 8000 -c 1 -b 16 '" + (shots / "a.wav").string() + "' synth 1 sine 440");
    const fs::path log = root_ / "sound.log";
    pid_t pid = -1;
    const std::string viewer = StartViewer(shots, "a.jpg", log, pid);
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);

    // Image › Sound Clip › Delete asks; Return says yes.
    ASSERT_TRUE(Events().OpenMenu(viewer, "alt+i", "Image")) << Events().Since();
    Output("xdotool key s");
    PressAndWaitFor("xdotool key Right", "submenu opened");
    KeepScreen("viewer-sound-menu.png");
    Output("xdotool key d");
    const std::string question = FindWindow(pid, "^Delete Sound$");
    ASSERT_FALSE(question.empty()) << ReadFile(log);
    Events().Mark();
    Output("xdotool windowfocus --sync " + question + " key Return");
    EXPECT_FALSE(WaitForEvent("sound deleted", {"\"item\":\"a.jpg\""}).empty()) << Events().Since();
    EXPECT_FALSE(fs::exists(shots / "a.wav"));
    EXPECT_TRUE(fs::exists(shots / "a.jpg"));

    // With no sound left the command is off: the menu item does nothing.
    ASSERT_TRUE(Events().OpenMenu(viewer, "alt+i", "Image")) << Events().Since();
    Output("xdotool key s");
    PressAndWaitFor("xdotool key Right", "submenu opened");
    // Once the menu has closed, the command has run if it would.
    Events().Mark();
    Output("xdotool key d Escape Escape");
    EXPECT_FALSE(WaitForEvent("menu closed", {"\"title\":\"Image\""}).empty()) << Events().Since();
    EXPECT_EQ(Output("xdotool search --onlyvisible --name '^Delete Sound$'"), "");
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}

TEST_F(ViewerFileCommandsProgramTest, TheMagnifierPowerKeysStepItsPower) {
    const fs::path shots = root_ / "shots";
    fs::create_directories(shots);
    MakePicture(shots / "a.jpg", "#c08030", "960x720");
    StoreUserDword(kAppKey, L"ViewerShowMagnify", 1);
    const fs::path log = root_ / "magnifier.log";
    pid_t pid = -1;
    const std::string viewer = StartViewer(shots, "a.jpg", log, pid);
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    // The stored power is 1.0 (10): up twice, then down once. A magnifier the stored layout keeps
    // hidden takes no step: View › Magnifier (its letter is Filmstrip's too: the second press).
    Events().Mark();
    PressKeys(viewer, "ctrl+shift+Up");
    if (WaitForEvent("magnifier power", {}, 3s).empty()) {
        ASSERT_TRUE(Events().OpenMenu(viewer, "alt+v", "View")) << Events().Since();
        Events().Mark();
        Output("xdotool key m m Return");
        ASSERT_FALSE(WaitForEvent("menu closed", {"\"title\":\"View\""}).empty()) << Events().Since();
        Events().Mark();
        PressKeys(viewer, "ctrl+shift+Up");
    }
    EXPECT_FALSE(WaitForEvent("magnifier power", {"\"power\":11"}).empty()) << Events().Since() << ReadFile(log);
    Events().Mark();
    PressKeys(viewer, "ctrl+shift+Up");
    EXPECT_FALSE(WaitForEvent("magnifier power", {"\"power\":12"}).empty()) << Events().Since();
    Events().Mark();
    PressKeys(viewer, "ctrl+shift+Down");
    EXPECT_FALSE(WaitForEvent("magnifier power", {"\"power\":11"}).empty()) << Events().Since();
    KeepForReader(SettledShot(viewer), "viewer-magnifier-power.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}

TEST_F(ViewerFileCommandsProgramTest, MoveToPrivateFolderTakesTheShownPictureIn) {
    AllowPrivateFolders(kAppKey);
    const fs::path picture = root_ / "pictures" / "a-red.jpg";
    MakePicture(picture, "#d02020");
    const fs::path folder = root_ / "data/lumvue/data/1";
    const fs::path log = root_ / "program.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("first screen painted").empty()) << ReadFile(log);

    // A private folder of the user's own, made under a password typed twice.
    ASSERT_TRUE(Events().OpenMenu(frame, "alt+f", "File")) << Events().Since();
    Output("xdotool key w");
    const std::string create = FindWindow(pid, "^Create Private Folder$");
    ASSERT_FALSE(create.empty()) << ReadFile(log);
    TypePrivateFolderPasswordTwice(create);
    Events().Mark();
    Output("xdotool key Return");
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(folder / "Restore.zip"); }, 10s)) << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("listing complete", {"\"count\":0"}).empty()) << Events().Since();

    // Back in Pictures, the picture opens in the viewer.
    Events().Mark();
    PressKeys(frame, "alt+Left");
    ASSERT_FALSE(WaitForEvent("listing complete", {"\"count\":1"}).empty()) << Events().Since();
    Events().Mark();
    Output("xdotool mousemove --window " + frame + " " + std::to_string(kFirstCell.x + 50) + " " +
           std::to_string(kFirstCell.y + 37) + " click --repeat 2 --delay 80 1");
    ASSERT_FALSE(WaitForEvent("viewer opened", {"\"item\":\"a-red.jpg\""}).empty()) << Events().Since();
    const std::string viewer = FindWindow(pid, "^a-red\\.jpg - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);

    // File › Move to Private Folder warns first; OK moves the picture in.
    ASSERT_TRUE(Events().OpenMenu(viewer, "alt+f", "File")) << Events().Since();
    KeepScreen("viewer-private-menu.png");
    Output("xdotool key f");
    const std::string warning = FindWindow(pid, "^Private Folder$");
    ASSERT_FALSE(warning.empty()) << ReadFile(log);
    KeepForReader(SettledShot(warning), "viewer-private-warning.png");
    Output("xdotool windowfocus --sync " + warning + " key Return");
    EXPECT_TRUE(WaitUntil([&] { return !fs::exists(picture) && fs::exists(folder / "0.zip"); }, 10s)) << ReadFile(log);
    // The archive holds the picture as it was.
    EXPECT_NE(Output("unzip -l '" + (folder / "0.zip").string() + "' 2>&1").find("a-red.jpg"), std::string::npos);
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

TEST_F(ViewerFileCommandsProgramTest, TheFileListMarksThePictureWhoseSoundPlays) {
    if (std::system("command -v sox >/dev/null") != 0) GTEST_SKIP() << "sox missing";
    const fs::path pictures = root_ / "pictures";
    MakePicture(pictures / "a.jpg", "#3060c0");
    Output("sox -n -r 8000 -c 1 -b 16 '" + (pictures / "a.wav").string() + "' synth 3 sine 440");
    const wxRect cell(kFirstCell.x, kFirstCell.y, kCellPitch, kCellPitch);
    for (const DWORD scheme : {0u, 2u}) {
        SCOPED_TRACE(scheme);
        StoreColorScheme(kAppKey, scheme);
        const std::string suffix = scheme == 0 ? "-light" : "-dark";
        const fs::path log = root_ / ("overlay" + suffix + ".log");
        Events().Mark();
        const pid_t pid = Start({}, log);
        const std::string frame = FindFrame(pid);
        ASSERT_FALSE(frame.empty()) << ReadFile(log);
        ASSERT_FALSE(WaitForEvent("first screen painted").empty()) << ReadFile(log);
        Events().Mark();
        ClickAt(frame, wxPoint(kFirstCell.x + 50, kFirstCell.y + 37));
        ASSERT_FALSE(WaitForEvent("selection changed", {"\"focused\":\"a.jpg\""}).empty()) << Events().Since();
        EXPECT_EQ(GreenPixels(SettledShot(frame), cell), 0) << "a sound mark of one that plays before any plays";

        // Tools › Picture Sound › Play: the cell wears the playing mark until the clip ends.
        ASSERT_TRUE(Events().OpenMenu(frame, "alt+t", "Tools")) << Events().Since();
        Output("xdotool key n");
        Events().Mark();
        Output("xdotool key p");
        ASSERT_FALSE(WaitForEvent("sound started", {"\"item\":\"a.jpg\""}).empty()) << Events().Since();
        wxImage playing;
        EXPECT_TRUE(WaitForShot(frame, [&](const wxImage& shot) { return GreenPixels(playing = shot, cell) > 10; }))
            << "no playing mark";
        KeepForReader(playing, "file-list-sound-playing" + suffix + ".png");
        EXPECT_TRUE(WaitForShot(frame, [&](const wxImage& shot) { return GreenPixels(shot, cell) == 0; }, 60))
            << "the mark stayed after the clip ended";
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    }
}

// Tools › Options… of the viewer opens the program's options dialog on its default page (the
// viewer's options are edited from there as the browser frame's are); Escape closes it and the
// viewer takes its keys again.
TEST_F(ViewerFileCommandsProgramTest, ToolsOptionsOfTheViewerOpensTheOptionsDialog) {
    const fs::path shots = root_ / "shots";
    fs::create_directories(shots);
    MakePicture(shots / "a.jpg", "#3060c0");
    const fs::path log = root_ / "viewer-options.log";
    pid_t pid = -1;
    const std::string viewer = StartViewer(shots, "a.jpg", log, pid);
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    ASSERT_TRUE(Events().OpenMenu(viewer, "alt+t", "Tools")) << Events().Since();
    Events().Mark();
    Output("xdotool key n");  // Optio&ns...
    EXPECT_FALSE(WaitForEvent("options page shown").empty()) << Events().Since();
    const std::string dialog = FindWindow(pid, "^Options$");
    ASSERT_FALSE(dialog.empty()) << ReadFile(log);
    KeepForReader(SettledShot(dialog), "viewer-options.png");
    Output("xdotool windowfocus --sync " + dialog + " key Escape");
    EXPECT_TRUE(WaitUntil([&] { return !testing_program::IsWindowViewable(dialog); }, 10s));
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

TEST_F(ViewerFileCommandsProgramTest, OptionsByPageOpensTheOptionsAtEachPage) {
    // A picture to list: an empty folder paints no first screen.
    MakePicture(root_ / "pictures" / "a.jpg", "#3060c0");
    const fs::path log = root_ / "options.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("first screen painted").empty()) << ReadFile(log);
    // The items' keys and the pages' names.
    const std::pair<const char*, const char*> pages[] = {
        {"u", "User Interface"}, {"p", "Property Pane"}, {"t", "Thumbnail Display"}, {"c", "Color Management"}};
    for (const auto& [key, page] : pages) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(Events().OpenMenu(frame, "alt+t", "Tools")) << Events().Since();
        PressSubmenuKey("b");
        Events().Mark();
        Output(std::string("xdotool key ") + key);
        EXPECT_FALSE(WaitForEvent("options page shown", {std::string("\"page\":\"") + page + "\""}).empty())
            << Events().Since();
        const std::string dialog = FindWindow(pid, "^Options$");
        ASSERT_FALSE(dialog.empty()) << ReadFile(log);
        KeepForReader(SettledShot(dialog), std::string("options-page-") + key + ".png");
        Output("xdotool windowfocus --sync " + dialog + " key Escape");
        ASSERT_TRUE(WaitUntil([&] { return !testing_program::IsWindowViewable(dialog); }, 10s));
    }
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

}  // namespace
}  // namespace ViewerFileCommandsProgramTest_cpp
