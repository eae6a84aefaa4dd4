// Database › Embed Catalog Information in the started program: a picture rated in the catalog is
// waiting; the command asks, writes and sums up, and exiftool then reads the rating in the file's
// XMP; a second run finds nothing waiting. Both schemes, the dialogs kept for the reader.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace EmbedProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

class EmbedProgramTest : public LumvueProgramTest {
protected:
    EmbedProgramTest() : LumvueProgramTest("embed") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
    }
    fs::path log_;
};

}  // namespace

TEST_F(EmbedProgramTest, ARatingWaitingInTheCatalogIsWrittenIntoTheFile) {
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme ? "-dark" : "";
        StoreColorScheme(kAppKey, scheme);
        const fs::path picture = root_ / "pictures" / "sea.jpg";
        fs::remove(picture);
        MakePictures({{"sea", "#3060c0"}}, {}, "96x64");
        Events().Mark();
        const pid_t pid = Start({}, log_);
        const std::string frame = FindFrame(pid);
        ASSERT_FALSE(frame.empty()) << ReadFile(log_);
        ASSERT_FALSE(WaitForEvent("listing complete", {"\"count\":1"}).empty()) << Events().Since();

        // Rated in the catalog (Ctrl+4, then Ctrl+3 in the second run, which the catalog remembers):
        // the file does not hold it yet.
        const std::string rating = scheme ? "3" : "4";
        Events().Mark();
        Output("xdotool windowfocus --sync " + frame + " mousemove --window " + frame + " " +
               std::to_string(kFirstCell.x + 50) + " " + std::to_string(kFirstCell.y + 37) + " click 1");
        ASSERT_FALSE(WaitForEvent("selection changed").empty()) << Events().Since();
        PressKeys(frame, "ctrl+" + rating);
        ASSERT_FALSE(WaitForEvent("rating written", {"\"value\":" + rating}).empty()) << Events().Since();

        // Database › Embed Catalog Information: asked, written, summed up.
        ASSERT_TRUE(Events().OpenMenu(frame, "alt+d", "Database")) << Events().Since();
        Events().Mark();
        Output("xdotool key n");
        ASSERT_FALSE(WaitForEvent("embed confirmation shown", {"\"total\":1"}, 20s).empty())
            << Events().Since() << ReadFile(log_);
        const std::string confirmation = FindWindow(pid, "^Embed Catalog Information$");
        ASSERT_FALSE(confirmation.empty());
        KeepForReader(SettledShot(confirmation), "embed-confirmation" + suffix + ".png");
        Events().Mark();
        PressKeys(confirmation, "Return");
        ASSERT_FALSE(WaitForEvent("embed summary shown", {"\"attempted\":1", "\"failed\":0"}, 30s).empty())
            << Events().Since() << ReadFile(log_);
        const std::string summary = FindWindow(pid, "^Embed Catalog Information$");
        ASSERT_FALSE(summary.empty());
        KeepForReader(SettledShot(summary), "embed-summary" + suffix + ".png");
        PressKeys(summary, "Return");
        EXPECT_EQ(Output("exiftool -s3 -XMP:Rating '" + picture.string() + "'"), rating + "\n")
            << Output("exiftool -a -G1 -s -XMP:all '" + picture.string() + "'");

        // Nothing waits any more: the second run says so.
        ASSERT_TRUE(testing_program::WaitUntil([&] { return !testing_program::IsWindowViewable(summary); }, 10s));
        ASSERT_TRUE(Events().OpenMenu(frame, "alt+d", "Database")) << Events().Since();
        Events().Mark();
        Output("xdotool key n");
        ASSERT_FALSE(WaitForEvent("nothing to embed", {}, 20s).empty()) << Events().Since() << ReadFile(log_);
        const std::string message = FindWindow(pid, "^Lumvue Pro$");
        ASSERT_FALSE(message.empty());
        PressKeys(message, "Return");
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
}

}  // namespace
}  // namespace EmbedProgramTest_cpp
