// The rename of several pictures in the started program: File › Rename (F2) on three selected
// pictures opens the rename wizard, whose preview lists the template's names; its Rename gives
// the pictures those names, the sidecar of one following its picture, and the list shows them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <wx/gdicmn.h>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace BatchRenameProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

// The fixed start's field on the wizard's template tab.
const wxPoint kFixedStartField(385, 171);

class BatchRenameProgramTest : public LumvueProgramTest {
protected:
    BatchRenameProgramTest() : LumvueProgramTest("batch-rename") {}

    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        // The rename's journal goes to a state folder of the test's own.
        SetEnvironment("XDG_STATE_HOME", (root_ / "state").string());
        StoreQuietNormalStart(kAppKey);
        MakePictures({{"a-red", "#d02020"}, {"b-green", "#20a020"}, {"c-blue", "#2020d0"}});
        std::ofstream(root_ / "pictures" / "a-red.jpg.xmp") << "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>\n";
    }
    // Every file of the pictures folder with a checksum of its bytes.
    std::map<std::string, size_t> Pictures() {
        std::map<std::string, size_t> files;
        for (const auto& entry : fs::directory_iterator(root_ / "pictures"))
            files[entry.path().filename().string()] = std::hash<std::string>{}(ReadFile(entry.path()));
        return files;
    }
    // Starts the program, selects every picture and opens the rename with F2; the wizard's window.
    std::string OpenRename(pid_t& pid, std::string& frame) {
        Events().Mark();
        pid = Start({}, log_);
        frame = FindFrame(pid);
        if (frame.empty()) return {};
        EXPECT_FALSE(WaitForEvent("listing complete", {"\"count\":3"}).empty()) << Events().Since();
        Events().Mark();
        Output("xdotool mousemove --window " + frame + " " + std::to_string(kFirstCell.x + 50) + " " +
               std::to_string(kFirstCell.y + 37) + " click 1");
        WaitForEvent("selection changed", {}, 3s);
        Events().Mark();
        Output("xdotool key ctrl+a");
        EXPECT_FALSE(WaitForEvent("selection changed", {"\"count\":3"}).empty()) << Events().Since();
        Output("xdotool key F2");
        return FindWindow(pid, "^Batch rename$");
    }
    void Finish(pid_t pid) {
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }

    fs::path log_;
};

}  // namespace

TEST_F(BatchRenameProgramTest, F2OnThreePicturesRenamesThemAsThePreviewShowsAndTheSidecarFollows) {
    StoreColorScheme(kAppKey, 0);  // light; a new installation's scheme is dark
    const std::map<std::string, size_t> before = Pictures();
    pid_t pid = 0;
    std::string frame;
    const std::string wizard = OpenRename(pid, frame);
    ASSERT_FALSE(wizard.empty()) << "the rename wizard\n" << ReadFile(log_);
    EXPECT_FALSE(WaitForEvent("rename wizard shown", {"\"files\":3"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-rename-wizard.png");
    Events().Mark();
    // The template field has the focus with its text selected; then the fixed start's field.
    Output("xdotool type --delay 30 trip_##");
    Output("xdotool windowfocus --sync " + wizard + " mousemove --window " + wizard + " " +
           std::to_string(kFixedStartField.x) + " " + std::to_string(kFixedStartField.y) + " click 1");
    Output("xdotool key ctrl+a");
    Output("xdotool type --delay 30 5");
    EXPECT_FALSE(WaitForEvent("rename preview", {"\"names\":\"trip_05.jpg|trip_06.jpg|trip_07.jpg\""}).empty())
        << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-rename-wizard-preview.png");
    Events().Mark();
    Output("xdotool key Return");
    EXPECT_FALSE(WaitForEvent("batch rename", {"\"error\":0", "\"renamed\":4"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-rename-wizard-done.png");
    Output("xdotool key Return");  // Close
    EXPECT_FALSE(WaitForEvent("rename wizard ended", {"\"finished\":true"}).empty()) << Events().Since();
    EXPECT_FALSE(WaitForEvent("listing complete", {"trip_05.jpg", "trip_06.jpg", "trip_07.jpg"}).empty())
        << Events().Since();
    const std::map<std::string, size_t> expected = {{"trip_05.jpg", before.at("a-red.jpg")},
                                                         {"trip_05.jpg.xmp", before.at("a-red.jpg.xmp")},
                                                         {"trip_06.jpg", before.at("b-green.jpg")},
                                                         {"trip_07.jpg", before.at("c-blue.jpg")}};
    EXPECT_EQ(Pictures(), expected) << "every picture under its new name with its own bytes";
    KeepForReader(SettledShot(frame), "batch-rename-done.png");
    Finish(pid);
}

TEST_F(BatchRenameProgramTest, TheWizardInTheDarkScheme) {
    StoreColorScheme(kAppKey, 2);
    pid_t pid = 0;
    std::string frame;
    const std::string wizard = OpenRename(pid, frame);
    ASSERT_FALSE(wizard.empty()) << ReadFile(log_);
    EXPECT_FALSE(WaitForEvent("rename wizard shown", {"\"files\":3"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-rename-wizard-dark.png");
    Events().Mark();
    Output("xdotool key Escape");
    EXPECT_FALSE(WaitForEvent("rename wizard ended", {"\"finished\":false"}).empty()) << Events().Since();
    EXPECT_EQ(Pictures().size(), 4u) << "Cancel renames nothing";
    EXPECT_TRUE(fs::exists(root_ / "pictures" / "a-red.jpg"));
    Finish(pid);
}

TEST_F(BatchRenameProgramTest, TheStartPutsBackTheOldNamesOfARunThatDied) {
    const std::map<std::string, size_t> before = Pictures();
    // What a run killed after its temporary names leaves: the files under those names and the
    // journal of a process that is gone.
    const fs::path pictures = root_ / "pictures", journals = root_ / "state" / "Lumvue";
    fs::create_directories(journals);
    fs::rename(pictures / "a-red.jpg", pictures / "vykaaaaaa");
    fs::rename(pictures / "b-green.jpg", pictures / "vykbbbbbb");
    std::ofstream(journals / "rename-journal-999999-1.json")
        << "{\"version\":1,\"phase\":\"new\",\"entries\":[{\"folder\":\"" << pictures.string()
        << "\",\"old\":\"a-red.jpg\",\"temporary\":\"vykaaaaaa\",\"new\":\"b-green.jpg\"},{\"folder\":\""
        << pictures.string() << "\",\"old\":\"b-green.jpg\",\"temporary\":\"vykbbbbbb\",\"new\":\"x.jpg\"}]}\n";
    StoreColorScheme(kAppKey, 0);
    Events().Mark();
    const pid_t pid = Start({}, log_);
    const std::string question = FindWindow(pid, "^Batch rename$");
    ASSERT_FALSE(question.empty()) << "the question about the unfinished rename\n" << ReadFile(log_);
    KeepForReader(SettledShot(question), "batch-rename-unfinished.png");
    Output("xdotool windowfocus --sync " + question + " key Return");
    EXPECT_FALSE(WaitForEvent("unfinished rename", {"\"answer\":\"old names\""}).empty()) << Events().Since();
    EXPECT_FALSE(FindFrame(pid).empty());
    EXPECT_EQ(Pictures(), before) << "every file under its old name with its own bytes";
    EXPECT_FALSE(fs::exists(journals / "rename-journal-999999-1.json")) << "a journal done with goes";
    Finish(pid);
}

}  // namespace
}  // namespace BatchRenameProgramTest_cpp
