// The file list's commands in the started program: Enter opens the viewer, the list's context
// menu (a right click, Shift+F10 or the menu key) deletes into the desktop's trash, rename names a file in place or in the rename dialog, a
// click on a selected name renames it, and typing a name's start selects that item.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <filesystem>
#include <thread>

#include <wx/image.h>

#include "Foundation/RegistryKey.h"
#include "FoundationUI/WindowPlacement.h"
#include "LooksRight.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "QuietStart.h"

namespace FileListCommandsProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

class FileListCommandsProgramTest : public LumvueProgramTest {
protected:
    FileListCommandsProgramTest() : LumvueProgramTest("filelist-commands") {}

    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        SetValue(L"VerifyFileAssocs", 0);
        // No confirmation stands between the menu's delete and the trash.
        SetValue(L"ConfirmDelete", 0);
        WINDOWPLACEMENT placement;
        placement.showCmd = SW_SHOWNORMAL;
        placement.rcNormalPosition = {0, 0, 1024, 700};
        const auto bytes = PlacementToBytes(placement);
        HKEY key = OpenAppKey();
        RegSetValueExW(key, L"ModeWndPos", 0, REG_BINARY, bytes.data(), DWORD(bytes.size()));
        RegCloseKey(key);
        registry::CloseHives();
        MakePictures({{"a-red", "#d02020"}, {"b-green", "#20a020"}});
    }
    HKEY OpenAppKey() {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kAppKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }
    void SetValue(const wchar_t* name, DWORD value) {
        HKEY key = OpenAppKey();
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
        registry::CloseHives();
    }
    // Starts the program and waits for both thumbnails; the frame's window.
    std::string StartWithThumbnails(pid_t& pid) {
        pid = Start({}, log_);
        const std::string frame = FindFrame(pid);
        if (frame.empty()) return {};
        for (int i = 0; i < 200; ++i) {
            const wxImage shot = Shot(frame);
            const wxColour first = looks::PixelAt(shot, kFirstCell.x + 50, kFirstCell.y + 37);
            const wxColour second = looks::PixelAt(shot, kFirstCell.x + kCellPitch + 50, kFirstCell.y + 37);
            if (first.Red() > 150 && first.Green() < 80 && second.Green() > 120 && second.Red() < 80) return frame;
            std::this_thread::sleep_for(50ms);
        }
        return {};
    }
    // A click on the cell, done once its answer is there: the list's menu on the screen for the
    // right button, the selection told for the left (none comes for a cell selected already,
    // which the wait's end lets pass).
    void Click(const std::string& frame, int cell, int button) {
        Events().Mark();
        Output("xdotool mousemove --window " + frame + " " + std::to_string(kFirstCell.x + kCellPitch * cell + 50) + " " +
               std::to_string(kFirstCell.y + 37) + " click " + std::to_string(button));
        if (button == 3) {
            EXPECT_FALSE(WaitForEvent("menu shown").empty()) << Events().Since();
        } else {
            WaitForEvent("selection changed", {}, 3s);
        }
    }
    // A key that opens the list's menu, done once the menu is on the screen and takes keys.
    void MenuKey(const std::string& key) {
        Events().Mark();
        Output("xdotool key " + key);
        EXPECT_FALSE(WaitForEvent("menu shown").empty()) << key << "\n" << Events().Since();
    }
    bool WaitFor(const std::function<bool()>& done) {
        return testing_program::WaitUntil(done, std::chrono::milliseconds(5000), std::chrono::milliseconds(50));
    }
    // The whole screen, the list's menu included, beside the test's output to be looked at.
    void KeepScreen(const std::string& name) {
        Shot("root", name);
        std::error_code ignored;
        fs::copy_file(root_ / name, fs::current_path(ignored) / ("filelist-commands-" + name),
                      fs::copy_options::overwrite_existing, ignored);
    }
    void Finish(pid_t pid) {
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }

    fs::path log_;
};

}  // namespace

TEST_F(FileListCommandsProgramTest, EnterAndADoubleClickOpenTheFocusedPictureInTheViewer) {
    pid_t pid = 0;
    const std::string frame = StartWithThumbnails(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    Click(frame, 1, 1);
    Output("xdotool key Return");
    std::string viewer;
    // The viewer shows the focused picture (its name in the title).
    ASSERT_TRUE(WaitFor([&] { return !(viewer = FindWindow(pid, "^b-green\\.jpg - Lumvue Pro$")).empty() && viewer != frame; }))
        << ReadFile(log_);
    // Back to the browser; a double click opens the viewer again.
    Events().Mark();
    Output("xdotool mousemove --window " + viewer + " " + ModeButtonAt(0) + " click 1");
    ASSERT_TRUE(WaitFor([&] { return FindFrame(pid) == frame; }));
    // The browser takes clicks once it is back and painted.
    EXPECT_FALSE(WaitForEvent("mode switched", {"\"to\":\"manage\""}).empty()) << Events().Since();
    SettledShot(frame);
    Output("xdotool mousemove --window " + frame + " " + std::to_string(kFirstCell.x + 50) + " " +
           std::to_string(kFirstCell.y + 37) + " click --repeat 2 --delay 80 1");
    EXPECT_TRUE(WaitFor([&] { return FindWindow(pid, "^a-red\\.jpg - Lumvue Pro$") == viewer; })) << ReadFile(log_);
    Finish(pid);
}

TEST_F(FileListCommandsProgramTest, TheContextMenusDeleteMovesThePictureToTheTrash) {
    pid_t pid = 0;
    const std::string frame = StartWithThumbnails(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    const fs::path photo = root_ / "pictures" / "a-red.jpg";
    Click(frame, 0, 1);
    Click(frame, 0, 3);
    Output("xdotool key d");
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(photo); })) << ReadFile(log_);
    EXPECT_TRUE(fs::exists(root_ / "data/Trash/files/a-red.jpg"));
    // The list follows: the green picture moves into the first cell.
    EXPECT_TRUE(WaitFor([&] {
        const wxColour first = looks::PixelAt(Shot(frame), kFirstCell.x + 50, kFirstCell.y + 37);
        return first.Green() > 120 && first.Red() < 80;
    }));
    Finish(pid);
}

// The keyboard's menu keys open the list's own menu on the focused picture (Shift+F10 is not the
// Shift that asks for the desktop's menu).
TEST_F(FileListCommandsProgramTest, ShiftF10AndTheMenuKeyOpenTheListsOwnMenuOnTheFocusedPicture) {
    SetEnvironment("GTK_THEME", "Adwaita");
    pid_t pid = 0;
    const std::string frame = StartWithThumbnails(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    Click(frame, 0, 1);
    MenuKey("shift+F10");
    KeepScreen("context-menu-light.png");
    Output("xdotool key d");
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(root_ / "pictures" / "a-red.jpg"); })) << ReadFile(log_);
    // The list is listed again without the deleted picture before the next click lands on it.
    EXPECT_FALSE(WaitForEvent("listing complete", {"\"count\":1"}).empty()) << Events().Since();
    EXPECT_TRUE(WaitFor([&] {
        const wxColour first = looks::PixelAt(Shot(frame), kFirstCell.x + 50, kFirstCell.y + 37);
        return first.Green() > 120 && first.Red() < 80;
    }));
    Click(frame, 0, 1);
    MenuKey("Menu");
    Output("xdotool key d");
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(root_ / "pictures" / "b-green.jpg"); })) << ReadFile(log_);
    EXPECT_TRUE(fs::exists(root_ / "data/Trash/files/b-green.jpg"));
    Finish(pid);
}

TEST_F(FileListCommandsProgramTest, TheListsMenuInTheDarkTheme) {
    SetEnvironment("GTK_THEME", "Adwaita:dark");
    pid_t pid = 0;
    const std::string frame = StartWithThumbnails(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    Click(frame, 0, 1);
    Click(frame, 0, 3);
    KeepScreen("context-menu-dark.png");
    Output("xdotool key Escape");
    Finish(pid);
}

TEST_F(FileListCommandsProgramTest, RenameNamesInPlaceWithLabelsAndInTheDialogWithout) {
    for (DWORD labels : {1u, 0u}) {
        SetValue(L"ShowLabels", labels);
        pid_t pid = 0;
        const std::string frame = StartWithThumbnails(pid);
        ASSERT_FALSE(frame.empty()) << ReadFile(log_);
        const fs::path from = root_ / "pictures" / (labels ? "b-green.jpg" : "in-place.jpg");
        const std::string to = labels ? "in-place.jpg" : "from-dialog.jpg";
        Click(frame, 1, 1);
        Click(frame, 1, 3);
        Events().Mark();
        Output("xdotool key n");
        // The dialog takes the keys once it is painted (the menu closes with it); the name's own
        // editor once the menu has closed, which is once the command has opened it.
        if (!labels) {
            const std::string dialog = FindWindow(pid, "^Rename$");
            ASSERT_FALSE(dialog.empty()) << "the rename dialog";
            SettledShot(dialog);
        } else {
            EXPECT_FALSE(WaitForEvent("menu closed").empty()) << Events().Since();
            SettledShot(frame);
        }
        Output("xdotool key ctrl+a");
        Output("xdotool type " + to);
        Output("xdotool key Return");
        EXPECT_TRUE(WaitFor([&] { return fs::exists(root_ / "pictures" / to) && !fs::exists(from); }))
            << labels << ReadFile(log_);
        Finish(pid);
    }
}

TEST_F(FileListCommandsProgramTest, AClickOnTheSelectedNameRenamesAndTypingFindsAName) {
    pid_t pid = 0;
    const std::string frame = StartWithThumbnails(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    // The first click selects the red picture; a second one on its name, after a pause that
    // makes it no double click, opens the editor.
    Click(frame, 0, 1);
    // Longer than the toolkit's double-click time (400 ms) since the first click.
    std::this_thread::sleep_for(700ms);
    // The name's line right under the picture, in the pointer's frame coordinates; the editor takes the
    // keys once it is on the screen.
    ActAndSettle(frame, [&] {
        Output("xdotool mousemove --window " + frame + " " + std::to_string(kFirstCell.x + 50) + " " +
               std::to_string(kFirstCell.y + 91) + " click 1");
    });
    Output("xdotool key ctrl+a");
    Output("xdotool type trip.jpg");
    Output("xdotool key Return");
    EXPECT_TRUE(WaitFor([&] { return fs::exists(root_ / "pictures" / "trip.jpg"); })) << ReadFile(log_);
    EXPECT_FALSE(fs::exists(root_ / "pictures" / "a-red.jpg"));
    // The list has the keys back once it shows the new name: typing "b" focuses and selects only
    // the green picture, which Delete then takes.
    SettledShot(frame);
    Events().Mark();
    Output("xdotool type b");
    EXPECT_FALSE(WaitForEvent("selection changed", {"\"focused\":\"b-green.jpg\""}).empty()) << Events().Since();
    Output("xdotool key Delete");
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(root_ / "pictures" / "b-green.jpg"); })) << ReadFile(log_);
    EXPECT_TRUE(fs::exists(root_ / "pictures" / "trip.jpg"));
    Finish(pid);
}

}  // namespace
}  // namespace FileListCommandsProgramTest_cpp
