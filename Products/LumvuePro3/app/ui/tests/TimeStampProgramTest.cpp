// The time-stamp wizard in the started program: three JPEGs that exiftool dated, all selected,
// Tools › Time Stamps… opens the wizard; the EXIF date/time original chosen on its page, the shift
// by +1:30:00 (the mode and offset stored from an earlier run), Start: exiftool reads the shifted
// dates and the frame lists them as the dates taken. Each page is kept in the light and the dark
// scheme. The viewer's Tools › Batch › Adjust Time Stamp… does the same for the picture on show.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace TimeStampProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

const char* const kNames[] = {"a-red", "b-green", "c-blue"};
// In the wizard: the EXIF date's radio on page 1, and the forward button (Next, Start, Close).
const wxPoint kExifRadio(31, 91), kModifiedRadio(31, 121), kNextButton(332, 398);

class TimeStampProgramTest : public LumvueProgramTest {
protected:
    TimeStampProgramTest() : LumvueProgramTest("time-stamp") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
        MakePictures({{kNames[0], "#d02020"}, {kNames[1], "#20a020"}, {kNames[2], "#2020d0"}});
        StoreUserDword(kAppKey, L"BatchTimeStampDestination", 3);
        StoreUserDword(kAppKey, L"BatchTimeStampHours", 1);
        StoreUserDword(kAppKey, L"BatchTimeStampMinutes", 30);
        StoreUserDword(kAppKey, L"BatchTimeStampSeconds", 0);
    }
    fs::path Picture(int i) const { return root_ / "pictures" / (std::string(kNames[i]) + ".jpg"); }
    // Under load GTK now and then drops a press on a button it has just made sensitive; a dropped
    // press changes nothing, so the wizard's forward button is pressed again until `event` came
    // (never once it has). The event's line, or empty.
    std::string PressForwardUntil(const std::string& wizard, const std::string& event,
                                  const std::vector<std::string>& parts) {
        std::string line;
        for (int press = 0; press < 5 && line.empty(); ++press) {
            ClickFromOutside(wizard, kNextButton);
            line = WaitForEvent(event, parts, 10s);
        }
        return line;
    }
    std::string Original(int i) {
        return Output("exiftool -s3 -DateTimeOriginal '" + Picture(i).string() + "'");
    }
    // Starts the program on its three pictures, selects them all and opens Tools › Time Stamps…:
    // the wizard's window, or empty (the failure added).
    std::string OpenFromTheBrowser(pid_t& pid, std::string& frame) {
        frame = StartAndSelectAll(log_, 3, pid);
        if (frame.empty() || !Events().OpenMenu(frame, "alt+t", "Tools")) {
            ADD_FAILURE() << "the frame's Tools menu\n" << Events().Since();
            return {};
        }
        Events().Mark();
        // The item has no letter (all of its name's are taken): it stands right above Convert,
        // which stands right above Batch Processing, whose letter, shared with Plug-in Help,
        // selects it without running it.
        Output("xdotool key h Up Up Return");
        if (WaitForEvent("time stamp wizard shown", {"\"files\":3"}).empty()) {
            ADD_FAILURE() << "the wizard\n" << Events().Since() << ReadFile(log_);
            return {};
        }
        return FindWindow(pid, "^Time Stamps$");
    }
    // Chooses the stamp whose radio is at `radio` and runs the stored shift over the wizard's
    // `files` files to the end, keeping each page's shot named with `suffix` when one is given.
    // Empty when the run ended without lines; else the step that did not come.
    std::string RunTheStoredShift(const std::string& wizard, const wxPoint& radio, int files,
                                  const std::string& suffix = {}) {
        const auto keep = [&](const std::string& page) {
            if (!suffix.empty()) KeepForReader(SettledShot(wizard), "time-stamp-" + page + suffix);
        };
        // From outside the control each time: GTK takes no click on a control that became
        // sensitive under a pointer resting on it.
        Events().Mark();
        ClickFromOutside(wizard, radio);
        keep("source");
        if (PressForwardUntil(wizard, "time stamp destination shown", {"\"mode\":3", "\"sync\":4"}).empty())
            return "page 2\n" + Events().Since();
        keep("destination");
        // Start; the page refuses presses while its run goes on.
        if (PressForwardUntil(wizard, "time stamp item", {}).empty()) return "the start\n" + Events().Since();
        const std::string processed = "\"processed\":" + std::to_string(files);
        if (WaitForEvent("batch run ended", {processed, "\"cancelled\":false"}).empty())
            return "the run's end\n" + Events().Since() + ReadFile(log_);
        keep("progress");
        // Close ends the wizard.
        const std::string changed = "\"changed\":" + std::to_string(files);
        if (PressForwardUntil(wizard, "time stamp run", {"\"finished\":true", changed, "\"log\":0"}).empty())
            return "the wizard's end\n" + Events().Since() + ReadFile(log_);
        return {};
    }
    fs::path log_;
};

}  // namespace

TEST_F(TimeStampProgramTest, ToolsTimeStampsShiftsTheExifDatesOfTheSelection) {
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        StoreColorScheme(kAppKey, scheme);
        // The same dates for each scheme's run (a new modification time each, so that the
        // program reads them again), which the writer leaves as they are.
        std::string modified;
        for (int i = 0; i < 3; ++i) {
            Output("exiftool -q -q -overwrite_original '-DateTimeOriginal=2019:05:05 1" + std::to_string(i) +
                   ":00:00' '" + Picture(i).string() + "'");
            Output("touch -d '201" + std::to_string(scheme + i) + "-01-01 12:00:00' '" + Picture(i).string() + "'");
            modified += Output("stat -c %Y '" + Picture(i).string() + "'");
        }
        const std::string suffix = scheme ? "-dark.png" : ".png";
        pid_t pid = 0;
        std::string frame;
        const std::string wizard = OpenFromTheBrowser(pid, frame);
        ASSERT_FALSE(wizard.empty());
        ASSERT_EQ(RunTheStoredShift(wizard, kExifRadio, 3, suffix), "");
        EXPECT_EQ(Original(0), "2019:05:05 11:30:00\n");
        EXPECT_EQ(Original(1), "2019:05:05 12:30:00\n");
        EXPECT_EQ(Original(2), "2019:05:05 13:30:00\n");
        std::string after;
        for (int i = 0; i < 3; ++i) after += Output("stat -c %Y '" + Picture(i).string() + "'");
        EXPECT_EQ(after, modified);
        // The frame lists the shifted dates as the dates taken.
        const std::string listing = WaitForEvent("listing complete", {"\"count\":3"});
        ASSERT_FALSE(listing.empty()) << Events().Since();
        EXPECT_EQ(Events().ListedItems(listing), "a-red.jpg|5/5/2019 11:30:00 AM|0\nb-green.jpg|5/5/2019 12:30:00 PM|0\n"
                                                 "c-blue.jpg|5/5/2019 1:30:00 PM|0\n");
        KeepForReader(SettledShot(frame), "time-stamp-frame" + suffix);
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
}

// The modified times shifted by +1:30:00 stay so once the frame has scanned the changed files
// again: the scan reads them and touches nothing.
TEST_F(TimeStampProgramTest, ShiftedModifiedTimesOutlastTheFramesScan) {
    std::vector<long long> before;
    for (int i = 0; i < 3; ++i) {
        Output("touch -d '2016-03-0" + std::to_string(i + 1) + " 12:00:00 UTC' '" + Picture(i).string() + "'");
        before.push_back(std::stoll(Output("stat -c %Y '" + Picture(i).string() + "'")));
    }
    pid_t pid = 0;
    std::string frame;
    const std::string wizard = OpenFromTheBrowser(pid, frame);
    ASSERT_FALSE(wizard.empty());
    ASSERT_EQ(RunTheStoredShift(wizard, kModifiedRadio, 3), "");
    // The frame's scan of the changed files has ended once it lists them again.
    ASSERT_FALSE(WaitForEvent("listing complete", {"\"count\":3"}).empty()) << Events().Since();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::stoll(Output("stat -c %Y '" + Picture(i).string() + "'")), before[size_t(i)] + 5400) << i;
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

// In the viewer opened on a picture, Tools › Batch › Adjust Time Stamp… changes the picture on
// show the same way.
TEST_F(TimeStampProgramTest, TheViewersAdjustTimeStampShiftsThePictureOnShow) {
    Output("exiftool -q -q -overwrite_original '-DateTimeOriginal=2019:05:05 10:00:00' '" + Picture(0).string() + "'");
    Events().Mark();
    const pid_t pid = Start({"a-red.jpg"}, log_, root_ / "pictures");
    const std::string viewer = FindWindow(pid, "^a-red\\.jpg - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log_);
    ASSERT_FALSE(WaitForEvent("image painted", {"\"item\":\"a-red.jpg\""}).empty()) << Events().Since();
    ASSERT_TRUE(Events().OpenMenu(viewer, "alt+t", "Tools")) << Events().Since();
    PressSubmenuKey("b");
    Events().Mark();
    Output("xdotool key t");
    ASSERT_FALSE(WaitForEvent("time stamp wizard shown", {"\"files\":1"}).empty()) << Events().Since() << ReadFile(log_);
    const std::string wizard = FindWindow(pid, "^Time Stamps$");
    ASSERT_FALSE(wizard.empty());
    ASSERT_EQ(RunTheStoredShift(wizard, kExifRadio, 1), "");
    EXPECT_EQ(Original(0), "2019:05:05 11:30:00\n");
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

}  // namespace
}  // namespace TimeStampProgramTest_cpp
