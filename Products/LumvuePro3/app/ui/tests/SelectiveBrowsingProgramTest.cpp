// Selective browsing in the started program over a Pictures folder of two made JPEGs: View ›
// Selective Browsing combines what the view lists and shows the pane beside the list with the
// Pictures folder's entry; a click on the entry selects that folder's pictures in the list.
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
#include "TestEventLog.h"

namespace SelectiveBrowsingProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {


bool IsRed(const wxColour& c) { return c.Red() > 150 && c.Green() < 80 && c.Blue() < 80; }

// The left edge of the first cell's red picture on its row, -1 for none.
int RedLeft(const wxImage& shot, int y) {
    for (int x = 0; x < shot.GetWidth(); ++x)
        if (IsRed(looks::PixelAt(shot, x, y))) return x;
    return -1;
}

class SelectiveBrowsingProgramTest : public LumvueProgramTest {
protected:
    SelectiveBrowsingProgramTest() : LumvueProgramTest("selective-browsing") {}

    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
        events_ = TestEventLog(root_ / "events.jsonl");
        SetEnvironment("LUMVUE_TEST_EVENTS", events_.File().string());
        MakePictures({{"a-red", "#d02020"}, {"b-red", "#c01818"}});
    }
    bool WaitFor(const std::function<bool()>& done) {
        return testing_program::WaitUntil(done, std::chrono::milliseconds(10000), std::chrono::milliseconds(50));
    }
    // The row through the first pictures of the list.
    const int kRow = kFirstCell.y + 37;
    // Waits for the pictures, then View › Selective Browsing; answers where the first picture
    // started before the pane came (-1 when a step failed).
    int ShowThePane(const std::string& frame) {
        // One shot answers both: a second one may catch the list while it repaints.
        int before = -1;
        if (!WaitFor([&] { return (before = RedLeft(Shot(frame), kRow)) >= 0; })) return -1;
        // The letter is shared with the calendar pane's item, which comes first; the second
        // press reaches it (the open menu takes the keys in their order).
        if (!events_.OpenMenu(frame, "alt+v", "View")) return -1;
        Output("xdotool key l");
        Output("xdotool key l");
        Output("xdotool key Return");
        // The pane takes the list's left side: the pictures move right.
        if (!WaitFor([&] { return RedLeft(Shot(frame), kRow) > before + 60; })) return -1;
        return before;
    }
    fs::path log_;
    TestEventLog events_{fs::path()};  // the program's test event log
};

}  // namespace

TEST_F(SelectiveBrowsingProgramTest, TheViewMenuShowsThePaneAndItsFolderEntrySelectsTheFolder) {
    const pid_t pid = Start({}, log_);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    const int row = kRow;
    const int before = ShowThePane(frame);
    ASSERT_GE(before, 0) << ReadFile(log_);
    Keep(frame, "selective-browsing-combined.png");

    // The folder entry is the first row under the folders header, below the info strip; the pane
    // has filled its rows once the frame stops changing.
    const wxImage shot = SettledShot(frame);
    // The pane starts where the list's cells started (less their margin); its info strip is
    // 75 pixels high and the folders header two rows of 20.
    const int paneLeft = before - 9;
    const int entryY = kFirstCell.y + 106;
    const wxColour plain = looks::PixelAt(shot, paneLeft + 60, entryY);
    // The cell's frame beside its picture, as before the pane came.
    const int cellX = RedLeft(shot, row) - (before - (kFirstCell.x - 5));
    const wxColour unselected = looks::PixelAt(shot, cellX, row);
    Output("xdotool mousemove --window " + frame + " " + std::to_string(paneLeft + 40) + " " + std::to_string(entryY) +
           " click 1");
    // The entry is current (filled) and the folder's pictures are selected (their cells framed).
    EXPECT_TRUE(WaitFor([&] { return looks::PixelAt(Shot(frame), paneLeft + 60, entryY) != plain; }))
        << "entry current; the program's events:\n" << ReadFile(events_.File());
    EXPECT_TRUE(WaitFor([&] { return looks::PixelAt(Shot(frame), cellX, row) != unselected; })) << "items selected";
    Keep(frame, "selective-browsing-selected.png");
    ExpectClosesAndEnds(frame, pid, log_);
}

namespace {

// The pane's menus in the light (0) and the dark (2) colour scheme.
class SelectiveBrowsingMenuProgramTest : public SelectiveBrowsingProgramTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        SelectiveBrowsingProgramTest::SetUp();
        StoreColorScheme(kAppKey, DWORD(GetParam()));
    }
    std::string Theme() const { return GetParam() == 2 ? "dark" : "light"; }
    // Opens a menu with a click of `button` at a point of the frame, keeps the screen with the
    // menu over the frame, and chooses the item of `key`.
    void Choose(const std::string& frame, int x, int y, int button, const std::string& key, const std::string& name) {
        ASSERT_TRUE(ActAndWaitForPopup([&] { ClickAt(frame, wxPoint(x, y), button); })) << "no menu: " << name;
        // The menu is a window of its own: the screen shows it over the frame, once painted.
        SettledShot("root");
        Keep("root", "selective-browsing-" + name + "-" + Theme() + ".png");
        Output("xdotool key " + key);
    }
};

}  // namespace

// The folders header's menu takes the folders out of the view and back; the folder entry's menu
// takes the folder out of the combination, and the list empties.
TEST_P(SelectiveBrowsingMenuProgramTest, TheMenusTakeTheFoldersOutOfTheViewAndTheFolderOutOfTheSelection) {
    const pid_t pid = Start({}, log_);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    const int before = ShowThePane(frame);
    ASSERT_GE(before, 0) << ReadFile(log_);
    const int paneLeft = before - 9;
    const auto shown = [&] { return RedLeft(Shot(frame), kRow) >= 0; };
    ASSERT_TRUE(shown());

    // The folders header's text, above the entry: "Use in the View" off, then on again.
    const int headerY = kFirstCell.y + 76, entryY = kFirstCell.y + 106;
    Choose(frame, paneLeft + 50, headerY, 1, "u", "header-menu");
    EXPECT_TRUE(WaitFor([&] { return !shown(); })) << "the folders left the view";
    Choose(frame, paneLeft + 50, headerY, 1, "u", "header-menu-off");
    EXPECT_TRUE(WaitFor(shown)) << "the folders are back in the view";

    // A right click on the folder entry: "Remove from the Selection".
    Choose(frame, paneLeft + 40, entryY, 3, "r", "entry-menu");
    EXPECT_TRUE(WaitFor([&] { return !shown(); })) << "the folder left the selection";
    Keep(frame, "selective-browsing-removed-" + Theme() + ".png");
    ExpectClosesAndEnds(frame, pid, log_);
}

INSTANTIATE_TEST_SUITE_P(Schemes, SelectiveBrowsingMenuProgramTest, testing::Values(0, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("Light") : std::string("Dark");
                         });

// A category chosen in the category pane joins the combination and the list keeps only the
// pictures that have it (none here); the pane's menu takes it out again: the pictures come back
// and the category pane no longer selects it.
TEST_F(SelectiveBrowsingProgramTest, TheCategoryEntrysMenuTakesTheCategoryOutAndTheCategoryPaneFollows) {
    const pid_t pid = Start({}, log_);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    const int before = ShowThePane(frame);
    ASSERT_GE(before, 0) << ReadFile(log_);
    const auto shown = [&] { return RedLeft(Shot(frame), kRow) >= 0; };
    // People in the category pane, as a person clicks its name.
    const wxPoint people(900, 206);
    const wxColour plain = looks::PixelAt(Shot(frame), people.x + 30, people.y);
    Output("xdotool mousemove --window " + frame + " " + std::to_string(people.x) + " " + std::to_string(people.y) +
           " click 1");
    EXPECT_TRUE(WaitFor([&] { return !shown(); })) << "no picture has the category";
    EXPECT_NE(looks::PixelAt(Shot(frame), people.x + 30, people.y), plain) << "selected in the category pane";
    Keep(frame, "selective-browsing-category.png");

    // The category's entry: under the categories header and its one-line subgroup.
    const int paneLeft = before - 9, categoryY = kFirstCell.y + 185;
    ASSERT_TRUE(ActAndWaitForPopup([&] { ClickAt(frame, wxPoint(paneLeft + 40, categoryY), 3); }))
        << "no menu at the category's right click";
    SettledShot("root");
    Keep("root", "selective-browsing-category-menu.png");
    Output("xdotool key r");
    EXPECT_TRUE(WaitFor(shown)) << "the pictures are back";
    EXPECT_TRUE(WaitFor([&] { return looks::PixelAt(Shot(frame), people.x + 30, people.y) == plain; }))
        << "the category pane let it go";
    Keep(frame, "selective-browsing-category-removed.png");
    ExpectClosesAndEnds(frame, pid, log_);
}

}  // namespace
}  // namespace SelectiveBrowsingProgramTest_cpp
