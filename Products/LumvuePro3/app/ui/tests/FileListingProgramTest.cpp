// Tools › Generate File List in the started program: the listing of the shown folder is written in
// the program's own temporary folder and handed to the desktop's application for text, which
// receives its URI; iconv decodes it and it names every picture. Database › Export RAW Parameters
// ends in the summary dialog. Both schemes, with the dialog kept for the reader.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace FileListingProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

class FileListingProgramTest : public LumvueProgramTest {
protected:
    FileListingProgramTest() : LumvueProgramTest("file-listing") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
        MakePictures({{"a-red", "#d02020"}, {"b-green", "#20a020"}}, {}, "96x64");
        // The desktop's application for text: a script that records its arguments.
        record_ = root_ / "text-application.txt";
        InstallRecordingApplication("text/plain", record_);
    }
    fs::path log_, record_;
};

}  // namespace

TEST_F(FileListingProgramTest, GenerateFileListOpensTheListingAndExportEndsInTheSummary) {
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme ? "-dark" : "";
        StoreColorScheme(kAppKey, scheme);
        fs::remove(record_);
        pid_t pid = -1;
        const std::string frame = StartAndSelectAll(log_, 2, pid);
        ASSERT_FALSE(frame.empty());

        // Tools › Generate File List has no letter of its own: it stands three below Batch Processing,
        // whose letter selects it without running it.
        ASSERT_TRUE(Events().OpenMenu(frame, "alt+t", "Tools")) << Events().Since();
        Events().Mark();
        Output("xdotool key h Down Down Down Return");
        const std::string written = WaitForEvent("file list written", {"\"files\":2", "\"folders\":0"}, 20s);
        ASSERT_FALSE(written.empty()) << Events().Since() << ReadFile(log_);
        ASSERT_TRUE(testing_program::WaitUntil([&] { return !ReadFile(record_).empty(); }, 20s)) << ReadFile(log_);
        // GIO hands a local file's URI over as its path.
        // After the count of arguments, the one handed over.
        std::string handed = ReadFile(record_);
        handed = handed.substr(handed.find('\n') + 1);
        handed = handed.substr(0, handed.find('\n'));
        if (handed.rfind("file://", 0) == 0) handed = handed.substr(7);
        const fs::path listing = handed;
        EXPECT_EQ(listing.filename(), "Folder-Contents.txt");
        // Our own temporary folder, which no other user may enter.
        struct stat folder {};
        ASSERT_EQ(::stat(listing.parent_path().c_str(), &folder), 0);
        EXPECT_EQ(folder.st_mode & 0777, 0700u);
        const std::string text = Output("iconv -f UTF-16 -t UTF-8 '" + listing.string() + "'");
        EXPECT_NE(text.find("a-red.jpg"), std::string::npos) << text;
        EXPECT_NE(text.find("b-green.jpg"), std::string::npos) << text;
        EXPECT_NE(text.find("2 files    0 folders"), std::string::npos) << text;

        // Database › Export RAW Parameters of both pictures ends in the summary dialog.
        ASSERT_TRUE(Events().OpenMenu(frame, "alt+d", "Database")) << Events().Since();
        Events().Mark();
        Output("xdotool key w");
        ASSERT_FALSE(WaitForEvent("rpp summary shown", {"Export RAW Parameters"}, 20s).empty()) << Events().Since();
        const std::string summary = FindWindow(pid, "^Export RAW Parameters$");
        ASSERT_FALSE(summary.empty()) << ReadFile(log_);
        KeepForReader(SettledShot(summary), "rpp-export-summary" + suffix + ".png");
        Output("xdotool windowfocus --sync " + summary + " key Return");
        EXPECT_TRUE(testing_program::WaitUntil([&] { return !testing_program::IsWindowViewable(summary); }, 10s));
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
}

}  // namespace
}  // namespace FileListingProgramTest_cpp
