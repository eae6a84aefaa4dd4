// Copy to Folder in the started program: both thumbnails selected, Edit › Copy to Folder… opens
// the destination dialog, a new folder typed into its combo is created on request and both files
// are copied into it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "LooksRight.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace MoveCopyProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {


// Run in the light and the dark desktop theme, which the program follows; the dialog's picture is
// kept beside the output.
class MoveCopyProgramTest : public LumvueProgramTest, public testing::WithParamInterface<std::string> {
protected:
    MoveCopyProgramTest() : LumvueProgramTest("move-copy") {}

    void SetUp() override {
        LumvueProgramTest::SetUp();
        SetEnvironment("GTK_THEME", GetParam());
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
        StoreDesktopColorScheme(kAppKey);
        MakePictures({{"a-red", "#d02020"}, {"b-green", "#20a020"}});
    }
    bool WaitFor(const std::function<bool()>& done, int tenths = 100) {
        return testing_program::WaitUntil(done, std::chrono::milliseconds(tenths * 100), std::chrono::milliseconds(100));
    }
    wxColour Cell(const std::string& frame, int cell) {
        return looks::PixelAt(Shot(frame), kFirstCell.x + kCellPitch * cell + 50, kFirstCell.y + 37);
    }
    // The program's windows titled `title`.
    std::vector<std::string> Windows(pid_t pid, const std::string& title) {
        std::istringstream lines(Output("xdotool search --all --onlyvisible --pid " + std::to_string(pid) + " --name '" +
                                        title + "' 2>/dev/null"));
        std::vector<std::string> ids;
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) ids.push_back(line);
        return ids;
    }
    // Edit's entry of `key`, done once the menu has closed: its command has run.
    void Edit(const std::string& frame, const std::string& key) {
        ASSERT_TRUE(Events().ChooseFromMenu(frame, "alt+e", "Edit", key)) << Events().Since();
    }
    // Edit's entry of `key` that opens a dialog, which keeps the menu's command running.
    void EditOpeningADialog(const std::string& frame, const std::string& key) {
        ASSERT_TRUE(Events().OpenMenu(frame, "alt+e", "Edit")) << Events().Since();
        Output("xdotool key " + key);
    }
    // `text` typed over what the dialog's focused combo shows, done once the dialog shows it.
    void TypeOver(const std::string& dialog, const std::string& text) {
        Output("xdotool windowfocus --sync " + dialog + " key ctrl+a");
        ActAndSettle(dialog, [&] { Output("xdotool type --delay 20 '" + text + "'"); });
    }

    fs::path log_;
};

}  // namespace

TEST_P(MoveCopyProgramTest, CopyToFolderCopiesTheSelectionIntoANewTypedFolder) {
    const pid_t pid = Start({}, log_);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    ASSERT_TRUE(WaitFor([&] {
        const wxColour first = Cell(frame, 0), second = Cell(frame, 1);
        return first.Red() > 150 && first.Green() < 80 && second.Green() > 120 && second.Red() < 80;
    })) << "both thumbnails";

    Edit(frame, "a");  // Select All
    std::error_code ignored;
    std::string theme = GetParam();
    std::replace(theme.begin(), theme.end(), ':', '-');
    SettledShot(frame);
    Shot(frame, "frame.png");
    fs::copy_file(root_ / "frame.png", fs::current_path(ignored) / ("move-copy-frame-" + theme + ".png"),
                  fs::copy_options::overwrite_existing, ignored);
    EditOpeningADialog(frame, "c");  // Copy to Folder...
    std::vector<std::string> dialogs;
    ASSERT_TRUE(WaitFor([&] { return (dialogs = Windows(pid, "^Copy to Folder$")).size() == 1; })) << ReadFile(log_);
    SettledShot(dialogs[0]);
    Shot(dialogs[0], "dialog.png");
    fs::copy_file(root_ / "dialog.png", fs::current_path(ignored) / ("move-copy-" + theme + ".png"),
                  fs::copy_options::overwrite_existing, ignored);

    // The combo has the focus: the new folder is typed over what it shows.
    const fs::path target = root_ / "elsewhere" / "new" / "copies";
    TypeOver(dialogs[0], target.string());
    Output("xdotool windowfocus --sync " + dialogs[0] + " key Return");  // OK is the default button

    // The folder is missing: the question whether to create it comes under the same title.
    std::vector<std::string> question;
    ASSERT_TRUE(WaitFor([&] {
        question = Windows(pid, "^Copy to Folder$");
        return question.size() == 2;
    })) << ReadFile(log_);
    const std::string box = question[0] == dialogs[0] ? question[1] : question[0];
    Output("xdotool windowfocus --sync " + box + " key Return");

    EXPECT_TRUE(WaitFor([&] { return fs::exists(target / "a-red.jpg") && fs::exists(target / "b-green.jpg"); }))
        << ReadFile(log_);
    EXPECT_TRUE(fs::exists(root_ / "pictures" / "a-red.jpg")) << "a copy keeps the original";
    EXPECT_TRUE(WaitFor([&] { return Windows(pid, "^Copy to Folder$").empty(); })) << "the dialog ended";
    ExpectClosesAndEnds(frame, pid, log_);
}

// An archive whose one member's bytes no longer match its checksum: Extract to Folder… extracts
// the sound members straight into the chosen folder and lists the broken one in the error list.
TEST_P(MoveCopyProgramTest, ExtractToFolderListsTheBrokenMemberAndExtractsTheOthers) {
    for (const auto& name : {"a-red.jpg", "b-green.jpg"}) fs::remove(root_ / "pictures" / name);
    const fs::path archive = root_ / "pictures" / "bundle.zip";
    Output("/usr/bin/python3 -c \"import sys, zipfile\n"
           "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED) as z:\n"
           " z.writestr('sound.txt', 'all is well here')\n"
           " z.writestr('broken.txt', 'THESE BYTES WILL CHANGE')\n"
           " z.writestr('also-sound.txt', 'and here too')\n"
           "data = open(sys.argv[1], 'rb').read().replace(b'THESE BYTES WILL CHANGE', b'THESE BYTES DID CHANGE!')\n"
           "open(sys.argv[1], 'wb').write(data)\" '" + archive.string() + "'");
    ASSERT_TRUE(fs::exists(archive));
    const pid_t pid = Start({}, log_);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    ASSERT_FALSE(WaitForEvent("first screen painted").empty()) << Events().Since();
    Events().Mark();
    Output("xdotool mousemove --window " + frame + " " + std::to_string(kFirstCell.x + 50) + " " +
           std::to_string(kFirstCell.y + 37) + " click 1");
    ASSERT_FALSE(WaitForEvent("selection changed", {"\"focused\":\"bundle.zip\""}).empty()) << Events().Since();
    EditOpeningADialog(frame, "x");  // Extract to Folder...
    std::vector<std::string> dialogs;
    ASSERT_TRUE(WaitFor([&] { return (dialogs = Windows(pid, "^Extract to Folder$")).size() == 1; })) << ReadFile(log_);
    const fs::path target = root_ / "extracted";
    TypeOver(dialogs[0], target.string());
    Output("xdotool windowfocus --sync " + dialogs[0] + " key Return");
    // The missing folder's question, then the error list, each under the same title.
    std::string box;
    ASSERT_TRUE(WaitFor([&] {
        for (const std::string& id : Windows(pid, "^Extract to Folder$"))
            if (id != dialogs[0]) box = id;
        return !box.empty();
    })) << ReadFile(log_);
    Output("xdotool windowfocus --sync " + box + " key Return");
    // The warning that the extraction stopped at the broken member, then the list of failures.
    std::vector<std::string> stopped;
    ASSERT_TRUE(WaitFor([&] { return !(stopped = Windows(pid, "^Extract$")).empty(); })) << ReadFile(log_);
    Output("xdotool windowfocus --sync " + stopped[0] + " key Return");
    std::string errors;
    ASSERT_TRUE(WaitFor([&] {
        for (const std::string& id : Windows(pid, "^Extract to Folder$"))
            if (id != dialogs[0] && id != box) errors = id;
        return !errors.empty();
    })) << "no error list " << Output("ls -la " + target.string() + "; cat " + target.string() + "/broken.txt") << ReadFile(log_);
    SettledShot(errors);
    Shot(errors, "errors.png");
    std::error_code ignored;
    std::string theme = GetParam();
    std::replace(theme.begin(), theme.end(), ':', '-');
    fs::copy_file(root_ / "errors.png", fs::current_path(ignored) / ("extract-errors-" + theme + ".png"),
                  fs::copy_options::overwrite_existing, ignored);
    // unzip reads the sound members as the program wrote them, and finds the broken one bad.
    for (const auto& name : {"sound.txt", "also-sound.txt"})
        EXPECT_EQ(Output("unzip -p '" + archive.string() + "' " + name + " | cmp - '" + (target / name).string() +
                         "' && echo same"),
                  "same\n")
            << name;
    EXPECT_NE(Output("unzip -t '" + archive.string() + "' broken.txt 2>&1").find("bad CRC"), std::string::npos);
    EXPECT_FALSE(fs::exists(target / "broken.txt")) << "a broken member leaves no file behind";
    Output("xdotool windowfocus --sync " + errors + " key Return");
    EXPECT_TRUE(WaitFor([&] { return Windows(pid, "^Extract to Folder$").empty(); })) << "the dialogs ended";
    ExpectClosesAndEnds(frame, pid, log_);
}

INSTANTIATE_TEST_SUITE_P(Themes, MoveCopyProgramTest, testing::Values("Adwaita", "Adwaita:dark"),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param == "Adwaita" ? std::string("Light") : std::string("Dark");
                         });

}  // namespace
}  // namespace MoveCopyProgramTest_cpp
