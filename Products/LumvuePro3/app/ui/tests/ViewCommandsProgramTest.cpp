// The frame's view and selection commands in the started program over a Pictures folder of two
// made JPEGs (red, then green): View › Display Style restyles the list and back, Group By › Date by
// Month groups it with the groups pane and None ungroups it, Sort By › Descending turns the order,
// and the Edit menu selects all, none, the inverse and by rating.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include <wx/image.h>

#include "FoundationUI/WindowPlacement.h"
#include "LooksRight.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

constexpr const wchar_t* kAppKey = L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3";
bool IsRed(const wxColour& c) { return c.Red() > 150 && c.Green() < 80 && c.Blue() < 80; }
bool IsGreen(const wxColour& c) { return c.Green() > 120 && c.Red() < 80 && c.Blue() < 80; }

class ViewCommandsProgramTest : public testing_program::ProgramHarness {
protected:
    ViewCommandsProgramTest() : ProgramHarness(LUMVUE_PROGRAM, "view-commands") {}

    void SetUp() override {
        ProgramHarness::SetUp();
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
        // Taken in different months, so that a grouping by month gives two groups.
        for (const auto& [name, colour, date] : {std::tuple{"a-red", "#d02020", "2024:03:05 10:00:00"},
                                                 std::tuple{"b-green", "#20a020", "2024:07:09 10:00:00"}}) {
            const std::string path = (root_ / "pictures" / name).string() + ".jpg";
            Output(std::string("convert -size 480x360 xc:'") + colour + "' " + path);
            Output(std::string("exiftool -q -overwrite_original -DateTimeOriginal='") + date + "' " + path);
        }
    }
    wxColour Cell(const std::string& frame, int cell) {
        return looks::PixelAt(Shot(frame), kFirstCell.x + kCellPitch * cell + 50, kFirstCell.y + 37);
    }
    bool WaitFor(const std::function<bool()>& done) {
        return testing_program::WaitUntil(done, std::chrono::milliseconds(5000), std::chrono::milliseconds(50));
    }
    // Opens a top-level menu by its letter and walks the letters of `keys` through it.
    void Menu(const std::string& frame, const std::string& menu, std::initializer_list<const char*> keys) {
        Output("xdotool windowfocus --sync " + frame + " key alt+" + menu);
        for (const char* key : keys) {
            std::this_thread::sleep_for(300ms);
            Output(std::string("xdotool key ") + key);
        }
        std::this_thread::sleep_for(400ms);
    }
    std::string Start(pid_t& pid) {
        pid = testing_program::ProgramHarness::Start({}, log_);
        const std::string frame = FindWindow(pid, "^Lumvue Pro$");
        if (frame.empty() || !WaitFor([&] { return IsRed(Cell(frame, 0)) && IsGreen(Cell(frame, 1)); })) return {};
        return frame;
    }
    // The window's look beside the test's output, to be looked at after the run.
    void Keep(const std::string& frame, const std::string& name) {
        Shot(frame, name);
        std::error_code ignored;
        fs::copy_file(root_ / name, fs::current_path(ignored) / ("view-commands-" + name),
                      fs::copy_options::overwrite_existing, ignored);
    }
    void Finish(const std::string& frame, pid_t pid) {
        ASSERT_TRUE(CloseWindow(frame));
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }

    fs::path log_;
};

}  // namespace

TEST_F(ViewCommandsProgramTest, DetailsAndBackToThumbnailsRestyleTheList) {
    pid_t pid = 0;
    const std::string frame = Start(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    Menu(frame, "v", {"d", "d"});
    // Rows of text: no picture where the first cell was.
    EXPECT_TRUE(WaitFor([&] { return !IsRed(Cell(frame, 0)) && !IsGreen(Cell(frame, 1)); })) << "details";
    Keep(frame, "details.png");
    Menu(frame, "v", {"d", "t"});
    EXPECT_TRUE(WaitFor([&] { return IsRed(Cell(frame, 0)) && IsGreen(Cell(frame, 1)); })) << "thumbnails again";
    Finish(frame, pid);
}

TEST_F(ViewCommandsProgramTest, GroupByMonthGroupsTheListAndNoneUngroupsIt) {
    pid_t pid = 0;
    const std::string frame = Start(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    Menu(frame, "v", {"g", "m"});
    // The month headers push the pictures down and the groups pane takes the list's left side.
    EXPECT_TRUE(WaitFor([&] { return !IsRed(Cell(frame, 0)); })) << "grouped";
    Keep(frame, "grouped.png");
    Menu(frame, "v", {"g", "n"});
    EXPECT_TRUE(WaitFor([&] { return IsRed(Cell(frame, 0)) && IsGreen(Cell(frame, 1)); })) << "ungrouped";
    Finish(frame, pid);
}

TEST_F(ViewCommandsProgramTest, SortDescendingTurnsTheOrderAndAscendingTurnsItBack) {
    pid_t pid = 0;
    const std::string frame = Start(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    Menu(frame, "v", {"y", "d"});
    EXPECT_TRUE(WaitFor([&] { return IsGreen(Cell(frame, 0)) && IsRed(Cell(frame, 1)); })) << "descending";
    Menu(frame, "v", {"y", "a"});
    EXPECT_TRUE(WaitFor([&] { return IsRed(Cell(frame, 0)) && IsGreen(Cell(frame, 1)); })) << "ascending";
    Finish(frame, pid);
}

TEST_F(ViewCommandsProgramTest, EditMenuSelectsAllNoneAndTheInverse) {
    pid_t pid = 0;
    const std::string frame = Start(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    // The cell's frame beside the picture shows the selection.
    const wxPoint beside(kFirstCell.x - 5, kFirstCell.y + 37);
    auto cellFrame = [&](int cell) { return looks::PixelAt(Shot(frame), beside.x + kCellPitch * cell, beside.y); };
    const wxColour plain = cellFrame(0);
    Menu(frame, "e", {"a"});
    EXPECT_TRUE(WaitFor([&] { return cellFrame(0) != plain && cellFrame(1) != plain; })) << "all selected";
    const wxColour selected = cellFrame(0);
    Menu(frame, "e", {"n"});
    EXPECT_TRUE(WaitFor([&] { return cellFrame(0) == plain && cellFrame(1) == plain; })) << "none selected";
    Menu(frame, "e", {"v"});
    EXPECT_TRUE(WaitFor([&] { return cellFrame(0) == selected && cellFrame(1) == selected; })) << "inverted";
    Menu(frame, "e", {"v"});
    EXPECT_TRUE(WaitFor([&] { return cellFrame(0) == plain && cellFrame(1) == plain; })) << "inverted back";
    // By rating: neither picture has five stars, both are unrated.
    Menu(frame, "e", {"r", "5"});
    EXPECT_TRUE(WaitFor([&] { return cellFrame(0) == plain && cellFrame(1) == plain; })) << "five stars";
    Menu(frame, "e", {"r", "u"});
    EXPECT_TRUE(WaitFor([&] { return cellFrame(0) == selected && cellFrame(1) == selected; })) << "the unrated";
    Finish(frame, pid);
}
