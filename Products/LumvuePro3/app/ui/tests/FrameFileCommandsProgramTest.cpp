// The frame's file commands in the started program, read back with tools we did not write: the
// copy key puts the selected files where xclip reads them (their URIs name the files for gio, the
// HTML form passes xmllint with one IMG per file, a cut reads "cut" in the file managers' list);
// Edit › Copy Image puts the picture there for ImageMagick;
// File › Open shows the image open dialog; Edit › Delete asks and moves the file to the trash.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "LooksRight.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "Win/UriList.h"

namespace FrameFileCommandsProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {


class FrameFileCommandsProgramTest : public LumvueProgramTest {
protected:
    FrameFileCommandsProgramTest() : LumvueProgramTest("frame-file-commands") {}

    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
        for (const auto& [name, colour] : {std::pair{"a red", "#d02020"}, std::pair{"b-green", "#20a020"}})
            Output(std::string("convert -size 480x360 xc:'") + colour + "' '" + (root_ / "pictures" / name).string() +
                   ".jpg'");
    }
    bool WaitFor(const std::function<bool()>& done, int tenths = 100) {
        return testing_program::WaitUntil(done, std::chrono::milliseconds(tenths * 100), std::chrono::milliseconds(100));
    }
    // Starts the program and waits for both thumbnails.
    std::string StartWithThumbnails(pid_t& pid) {
        pid = Start({}, log_);
        const std::string frame = FindFrame(pid);
        if (frame.empty()) return {};
        const bool shown = WaitFor([&] {
            const wxImage shot = Shot(frame);
            const wxColour first = looks::PixelAt(shot, kFirstCell.x + 50, kFirstCell.y + 37);
            const wxColour second = looks::PixelAt(shot, kFirstCell.x + kCellPitch + 50, kFirstCell.y + 37);
            return first.Red() > 150 && first.Green() < 80 && second.Green() > 120 && second.Red() < 80;
        });
        return shown ? frame : std::string();
    }
    // A click on the first cell, done once the list has selected its picture alone.
    void ClickFirstCell(const std::string& frame) {
        Events().Mark();
        Output("xdotool mousemove --window " + frame + " " + std::to_string(kFirstCell.x + 50) + " " +
               std::to_string(kFirstCell.y + 37) + " click 1");
        EXPECT_FALSE(WaitForEvent("selection changed", {"\"count\":1,\"focused\":\"a red.jpg\""}).empty())
            << Events().Since();
    }
    void Menu(const std::string& frame, const std::string& menu, const char* key) {
        PressMenuKey(frame, std::string("alt+") + menu);
        Output(std::string("xdotool key ") + key);
    }
    std::string Clipboard(const std::string& target) {
        return Output("xclip -selection clipboard -o -t " + target + " 2>/dev/null");
    }
    std::vector<std::string> Windows(pid_t pid, const std::string& title) {
        std::istringstream lines(Output("xdotool search --all --onlyvisible --pid " + std::to_string(pid) + " --name '" +
                                        title + "' 2>/dev/null"));
        std::vector<std::string> ids;
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) ids.push_back(line);
        return ids;
    }
    void Finish(pid_t pid) {
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }

    fs::path log_;
};

}  // namespace

TEST_F(FrameFileCommandsProgramTest, CopyAndCutPutTheFilesWhereOtherProgramsReadThem) {
    pid_t pid = 0;
    const std::string frame = StartWithThumbnails(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    const fs::path red = root_ / "pictures" / "a red.jpg", green = root_ / "pictures" / "b-green.jpg";

    ClickFirstCell(frame);
    Output("xdotool key ctrl+c");
    std::string uris;
    ASSERT_TRUE(WaitFor([&] { return !(uris = Clipboard("text/uri-list")).empty(); })) << ReadFile(log_);
    EXPECT_EQ(uris, win::FileUri(red.wstring()) + "\r\n");
    EXPECT_EQ(Output("gio info '" + win::FileUri(red.wstring()) + "' | sed -n 's/^local path: //p'"), red.string() + "\n");

    // Both files: two URIs, two IMG elements of well-formed HTML, the paths as text.
    ASSERT_TRUE(Events().ChooseFromMenu(frame, "alt+e", "Edit", "a")) << Events().Since();  // Select All
    Output("xdotool key ctrl+c");
    ASSERT_TRUE(WaitFor([&] { return win::ReadUriList(Clipboard("text/uri-list")).files.size() == 2; }))
        << Clipboard("text/uri-list");
    EXPECT_EQ(win::ReadUriList(Clipboard("text/uri-list")).files,
              (std::vector<std::wstring>{red.wstring(), green.wstring()}));
    const fs::path html = root_ / "clipboard.html";
    std::ofstream(html) << Clipboard("text/html");
    EXPECT_EQ(Output("xmllint --html --noout '" + html.string() + "' 2>&1; echo $?"), "0\n") << ReadFile(html);
    EXPECT_EQ(Output("xmllint --html --xpath 'count(//img)' '" + html.string() + "' 2>/dev/null"), "2\n");
    EXPECT_EQ(Clipboard("'text/plain;charset=utf-8'"), red.string() + "\r\n" + green.string());
    EXPECT_EQ(Clipboard("x-special/gnome-copied-files").rfind("copy\n", 0), 0u);

    Output("xdotool key ctrl+x");
    EXPECT_TRUE(WaitFor([&] { return Clipboard("x-special/gnome-copied-files").rfind("cut\n", 0) == 0; }))
        << Clipboard("x-special/gnome-copied-files");
    EXPECT_TRUE(fs::exists(red) && fs::exists(green)) << "a cut moves nothing until it is pasted";
    Finish(pid);
}

TEST_F(FrameFileCommandsProgramTest, CopyImagePutsThePictureOnTheClipboard) {
    pid_t pid = 0;
    const std::string frame = StartWithThumbnails(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    ClickFirstCell(frame);
    Menu(frame, "e", "y");  // Copy Image
    // ImageMagick reads the picture the clipboard offers: the red picture's size and colour.
    std::string picture;
    ASSERT_TRUE(WaitFor([&] {
        picture = Output("xclip -selection clipboard -o -t image/png 2>/dev/null | identify -format '%w %h' - 2>/dev/null");
        return !picture.empty();
    })) << ReadFile(log_);
    EXPECT_EQ(picture, "480 360");
    const std::string colour = Output("xclip -selection clipboard -o -t image/png 2>/dev/null | "
                                      "convert - -format '%[fx:int(255*p{240,180}.r)] %[fx:int(255*p{240,180}.g)]' info:-");
    int red = 0, green = 0;
    std::istringstream(colour) >> red >> green;
    EXPECT_GT(red, 150) << colour;
    EXPECT_LT(green, 80) << colour;
    Finish(pid);
}

TEST_F(FrameFileCommandsProgramTest, FileOpenShowsTheImageOpenDialog) {
    pid_t pid = 0;
    const std::string frame = StartWithThumbnails(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    Menu(frame, "f", "o");
    const std::string dialog = Output("timeout 20 xdotool search --sync --onlyvisible --pid " + std::to_string(pid) +
                                      " --name '^Open$' 2>/dev/null");
    EXPECT_FALSE(dialog.empty()) << ReadFile(log_);
    if (!dialog.empty()) Output("xdotool windowfocus --sync " + dialog.substr(0, dialog.find('\n')) + " key Escape");
    EXPECT_TRUE(WaitFor([&] { return Windows(pid, "^Open$").empty(); }));
    Finish(pid);
}

TEST_F(FrameFileCommandsProgramTest, EditDeleteAsksThenMovesTheFileToTheTrash) {
    pid_t pid = 0;
    const std::string frame = StartWithThumbnails(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    const fs::path red = root_ / "pictures" / "a red.jpg";
    ClickFirstCell(frame);
    Menu(frame, "e", "d");
    // The question comes first: nothing has gone while it is open. It is found by its caption:
    // any other window of the program (the closing menu, a tooltip) may be gone when focused.
    std::vector<std::string> question;
    ASSERT_TRUE(WaitFor([&] {
        question.clear();
        for (const std::string& id : Windows(pid, "^Lumvue Pro$"))
            if (id != frame) question.push_back(id);
        return !question.empty();
    })) << ReadFile(log_);
    EXPECT_TRUE(fs::exists(red));
    Output("xdotool windowfocus --sync " + question.front() + " key Return");
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(red); })) << ReadFile(log_);
    EXPECT_TRUE(fs::exists(root_ / "data/Trash/files/a red.jpg"));
    Finish(pid);
}

}  // namespace
}  // namespace FrameFileCommandsProgramTest_cpp
