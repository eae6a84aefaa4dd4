// The strip above the file list in the started program: a folder path typed into the path box
// and Enter list that folder (a Backspace typed on the way edits the text and does not go up a
// folder), the history keeps the folder across a restart, and a word typed into the quick search
// box lists the catalogued picture it names.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include <wx/image.h>

#include "LooksRight.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace FilterStripProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Inside the path box and the quick search box of a frame 1024 pixels wide.
const wxPoint kPathBox(420, 79), kQuickSearch(690, 79);

using testing_program::Output;
using testing_program::ReadFile;

bool Near(const wxColour& c, int r, int g, int b) {
    return std::abs(c.Red() - r) < 40 && std::abs(c.Green() - g) < 40 && std::abs(c.Blue() - b) < 40;
}

class FilterStripProgramTest : public LumvueProgramTest {
protected:
    FilterStripProgramTest() : LumvueProgramTest("filter-strip") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        MakePictures({{"a-red", "#d02020"}, {"b-green", "#20a020"}});
        fs::create_directories(root_ / "elsewhere" / "trip");
        Output("convert -size 480x360 xc:'#e0d020' " + (root_ / "elsewhere" / "trip" / "sun.jpg").string());
    }
    wxColour Cell(const std::string& frame, int cell) {
        return looks::PixelAt(Shot(frame), kFirstCell.x + kCellPitch * cell + 50, kFirstCell.y + 37);
    }
    bool WaitFor(const std::function<bool()>& done) {
        return testing_program::WaitUntil(done, std::chrono::milliseconds(10000), std::chrono::milliseconds(100));
    }
    // The pictures folder listed: red, then green.
    bool ListsPictures(const std::string& frame) {
        return Near(Cell(frame, 0), 0xd0, 0x20, 0x20) && Near(Cell(frame, 1), 0x20, 0xa0, 0x20);
    }
    // The trip folder listed: its yellow picture alone.
    bool ListsTrip(const std::string& frame) {
        const wxImage shot = Shot(frame);
        const wxColour list = looks::PixelAt(shot, 600, 600);
        return Near(looks::PixelAt(shot, kFirstCell.x + 50, kFirstCell.y + 37), 0xe0, 0xd0, 0x20) &&
               !looks::HasContent(shot, wxRect(kFirstCell.x + kCellPitch, kFirstCell.y, 100, 75), list);
    }
    // A click into a box of the strip, done once the box shows that it has the focus.
    void ClickInto(const std::string& frame, const wxPoint& at) {
        ActAndSettle(frame, [&] {
            Output("xdotool mousemove --window " + frame + " " + std::to_string(at.x) + " " + std::to_string(at.y) +
                   " click 1");
        });
    }
};

}  // namespace

TEST_F(FilterStripProgramTest, TypedFolderIsListedAndStaysInTheHistoryAcrossARestart) {
    const fs::path log = root_ / "strip.log";
    pid_t pid = Start({}, log);
    std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_TRUE(WaitFor([&] { return ListsPictures(frame); })) << ReadFile(log);

    // The folder's path typed over the field's text with one letter too many, taken back by
    // Backspace: the field edits, the list does not go up a folder.
    ClickInto(frame, kPathBox);
    Output("xdotool key ctrl+a");
    Output("xdotool type --delay 20 '" + (root_ / "elsewhere" / "tripx").string() + "'");
    Output("xdotool key BackSpace");
    // A key that must change nothing of the list leaves no state to wait for: it is given time.
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(ListsPictures(frame)) << "Backspace went to the frame";
    Events().Mark();
    Output("xdotool key Return");
    // The list has the keys once it has listed the folder: typing the picture's first letter
    // selects it, and its cell lights up below the thumbnail.
    EXPECT_FALSE(WaitForEvent("listing complete", {"\"count\":1,"}).empty()) << Events().Since();
    EXPECT_TRUE(WaitFor([&] { return ListsTrip(frame); })) << ReadFile(log);
    const wxPoint belowThumbnail(kFirstCell.x + 50, kFirstCell.y + 100);
    const wxColour unselected = looks::PixelAt(SettledShot(frame), belowThumbnail.x, belowThumbnail.y);
    Output("xdotool key s");
    EXPECT_TRUE(WaitFor([&] {
        const wxColour now = looks::PixelAt(Shot(frame), belowThumbnail.x, belowThumbnail.y);
        return std::abs(now.Red() - unselected.Red()) + std::abs(now.Green() - unselected.Green()) > 60;
    })) << "the path box kept the keys";

    // The pictures folder again, then a restart: the trip folder is in the list, second.
    ClickInto(frame, kPathBox);
    Output("xdotool key ctrl+a");
    Output("xdotool type --delay 20 '" + (root_ / "pictures").string() + "'");
    Output("xdotool key Return");
    ASSERT_TRUE(WaitFor([&] { return ListsPictures(frame); })) << ReadFile(log);
    ExpectClosesAndEnds(frame, pid, log);

    pid = Start({}, log);
    frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_TRUE(WaitFor([&] { return ListsPictures(frame); })) << ReadFile(log);
    ClickInto(frame, kPathBox);
    // The list is a window of its own above the frame, which takes the keys once on the screen;
    // the whole screen shows it.
    ASSERT_TRUE(ActAndWaitForPopup([] { Output("xdotool key F4"); })) << "no history list";
    if (std::getenv("LUMVUE_SHOT_DIR")) KeepForReader(SettledShot("root"), "strip-history.png");
    Output("xdotool key Down Return");
    EXPECT_TRUE(WaitFor([&] { return ListsTrip(frame); })) << "the trip folder picked from the history";
    ExpectClosesAndEnds(frame, pid, log);
}

TEST_F(FilterStripProgramTest, WordTypedInTheQuickSearchBoxListsThePictureItNames) {
    const fs::path log = root_ / "quick.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    // Listed, and so catalogued by the listing's scan.
    ASSERT_FALSE(WaitForEvent("listing complete").empty()) << Events().Since();
    ASSERT_TRUE(WaitFor([&] { return ListsPictures(frame); })) << ReadFile(log);
    ClickInto(frame, kQuickSearch);
    Output("xdotool type --delay 40 'b-green'");
    Output("xdotool key Return");
    const auto foundGreen = [&] {
        const wxImage shot = Shot(frame);
        const wxColour list = looks::PixelAt(shot, 600, 600);
        return Near(looks::PixelAt(shot, kFirstCell.x + 50, kFirstCell.y + 37), 0x20, 0xa0, 0x20) &&
               !looks::HasContent(shot, wxRect(kFirstCell.x + kCellPitch, kFirstCell.y, 100, 75), list);
    };
    EXPECT_TRUE(WaitFor(foundGreen)) << ReadFile(log);
    KeepForReader(Shot(frame), "strip-quick-search.png");
    ExpectClosesAndEnds(frame, pid, log);
}

}  // namespace
}  // namespace FilterStripProgramTest_cpp
