// The search pane in the started program: View › Search shows it beside the categories, a file
// name typed into its quick search and Enter list the one catalogued picture of that name; the
// advanced group's Add button adds a criterion.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "FoundationUI/WindowPlacement.h"
#include "LooksRight.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace SearchProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {


using testing_program::Output;
using testing_program::ReadFile;
using testing_program::WaitUntil;

class SearchProgramTest : public LumvueProgramTest {
protected:
    SearchProgramTest() : LumvueProgramTest() {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
    }
    // Differing pixels a look of the browser frame may have beside its reference.
    static constexpr double kTolerated = 400;
    // Three pictures of one colour each, listed with their thumbnails (and so catalogued by the
    // listing's scan): the frame, or empty when the program did not come to that.
    std::string StartListingThreePictures(pid_t& pid, const fs::path& log) {
        MakePictures({{"a-red", "#d02020"}, {"b-green", "#20a020"}, {"c-blue", "#2040d0"}});
        pid = Start({}, log);
        const std::string frame = FindFrame(pid);
        if (frame.empty() ||
            !(WaitForLookOutside(frame, LUMVUE_TEST_DATA + "/browser-pictures.png", kTolerated, kPathBoxText) < kTolerated))
            return {};
        return frame;
    }
    // Ctrl+F from the file list (clicked in its empty part) shows the search pane; the click and
    // the key reach the program in this order. Done once the pane is painted.
    void ShowSearchPane(const std::string& frame) {
        EXPECT_TRUE(ActAndSettle(frame, [&] {
                        ClickAt(frame, wxPoint(600, 600));
                        Output("xdotool key ctrl+f");
                    }).IsOk())
            << "no search pane";
    }
    // A click whose answer shows on `window`: done once it is painted, so that the next click or
    // key meets what this one brought.
    void ClickAndSettle(const std::string& window, const wxPoint& at) {
        ActAndSettle(window, [&] { ClickAt(window, at); });
    }
};

}  // namespace

TEST_F(SearchProgramTest, FileNameTypedInTheSearchPaneListsThatFileAlone) {
    const fs::path log = root_ / "search.log";
    pid_t pid = -1;
    const std::string frame = StartListingThreePictures(pid, log);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    const double tolerated = kTolerated;

    // View › Search: the pane shows with the quick search's file-name field taking the keys.
    ASSERT_TRUE(Events().ChooseFromMenu(frame, "alt+v", "View", "s")) << Events().Since();
    ExpectLook(frame, LUMVUE_TEST_DATA + "/browser-search-pane.png", tolerated, {kPathBoxVaries});

    Output("xdotool type --delay 40 'b-green*'");
    Output("xdotool key Return");
    ExpectLook(frame, LUMVUE_TEST_DATA + "/browser-search-found.png", tolerated, {kPathBoxVaries});
    // One item in the list: the first cell holds a picture, the one beside it none.
    const wxImage shot = Shot(frame);
    const wxColour list = looks::PixelAt(shot, 600, 600);
    EXPECT_TRUE(looks::HasContent(shot, wxRect(kFirstCell.x, kFirstCell.y, 100, 75), list));
    EXPECT_FALSE(looks::HasContent(shot, wxRect(kFirstCell.x + kCellPitch, kFirstCell.y, 100, 75), list));

    // The advanced group's Add button picks a field; its criterion shows as a sentence in the list.
    const wxRect criteria(812, 372, 136, 130);
    EXPECT_FALSE(looks::HasContent(shot, criteria, looks::PixelAt(shot, criteria.x + 4, criteria.y + 100)));
    ClickAt(frame, wxPoint(985, 383));
    const std::string picker = FindWindow(pid, "^Choose Search Fields$");
    ASSERT_FALSE(picker.empty()) << ReadFile(log);
    // The first field ticked (the list has the keys when the picker opens), then OK.
    SettledShot(picker);
    ActAndSettle(picker, [&] { PressKeys(picker, "Home space"); });
    PressKeys(picker, "Return");
    ExpectLook(frame, LUMVUE_TEST_DATA + "/browser-search-criterion.png", tolerated, {kPathBoxVaries});
    const wxImage added = Shot(frame);
    EXPECT_TRUE(looks::TextIsReadable(added, wxRect(criteria.x, criteria.y, criteria.width, 22))) << "the criterion's sentence";

    ExpectClosesAndEnds(frame, pid, log);
}

// A word of one picture's caption typed into the quick search's words and Enter list that picture
// alone: the caption is given on the catalog tab of View › Properties first, and Ctrl+F shows the pane.
TEST_F(SearchProgramTest, WordOfACaptionTypedInTheSearchPaneListsThatPictureAlone) {
    const fs::path log = root_ / "search-word.log";
    pid_t pid = -1;
    const std::string frame = StartListingThreePictures(pid, log);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);

    // The green picture's caption, typed on the catalog tab.
    ASSERT_TRUE(Events().ChooseFromMenu(frame, "alt+v", "View", "p")) << Events().Since();
    Events().Mark();
    ClickAt(frame, wxPoint(411, 149));
    ASSERT_FALSE(WaitForEvent("properties shown", {"\"count\":1"}).empty()) << Events().Since();
    SettledShot(frame);
    ClickAndSettle(frame, wxPoint(950, 138));
    // The caption field ends the typing at Return, before the click of the pane's showing below.
    Output("xdotool type --delay 30 'Boats in the harbour'");
    Output("xdotool key Return");

    // Ctrl+F (Find) from the file list shows the pane; the word into "Words to find", then Enter.
    ShowSearchPane(frame);
    KeepForReader(Shot(frame), "search-word-pane.png");
    ClickAndSettle(frame, wxPoint(875, 198));
    Output("xdotool type --delay 40 harbour");
    Output("xdotool key Return");
    // The list then holds the green picture alone, in its first cell.
    const auto found = [&] {
        const wxImage shot = Shot(frame);
        const wxColour list = looks::PixelAt(shot, 600, 600);
        const wxColour first = looks::PixelAt(shot, kFirstCell.x + 50, kFirstCell.y + 37);
        return first.Green() > 140 && first.Red() < 80 &&
               !looks::HasContent(shot, wxRect(kFirstCell.x + kCellPitch, kFirstCell.y, 100, 75), list);
    };
    bool listed = false;
    for (int i = 0; i < 50 && !(listed = found()); ++i) std::this_thread::sleep_for(200ms);
    KeepForReader(Shot(frame), "search-word-found.png");
    EXPECT_TRUE(listed) << "the green picture alone";

    ExpectClosesAndEnds(frame, pid, log);
}

// The basic search in the started program: with the chosen folders as the scope, the quick
// search's link takes the folder browsed now, Add folder takes a folder never browsed through the
// folder chooser, and Search (the fast option off) first brings that folder into the catalog, so
// the list shows the pictures of both folders.
TEST_F(SearchProgramTest, TheBasicSearchTakesTheBrowsedFolderAndOneAddedThroughTheChooser) {
    Output("convert -size 480x360 xc:'#d02020' " + (root_ / "pictures" / "a-red.jpg").string());
    Output("convert -size 480x360 xc:'#20a020' " + (root_ / "pictures" / "b-green.jpg").string());
    fs::create_directories(root_ / "home" / "holiday");
    Output("convert -size 480x360 xc:'#2040d0' " + (root_ / "home" / "holiday" / "c-blue.jpg").string());
    const fs::path log = root_ / "search-folders.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    const auto shot = [&](const std::string& window, const char* name) {
        KeepForReader(Shot(window), name);
    };
    const auto cellHolds = [&](int cell, const std::function<bool(const wxColour&)>& colour) {
        return colour(looks::PixelAt(Shot(frame), kFirstCell.x + 50 + cell * kCellPitch, kFirstCell.y + 37));
    };
    const auto green = [](const wxColour& c) { return c.Green() > 140 && c.Red() < 80; };
    const auto blue = [](const wxColour& c) { return c.Blue() > 160 && c.Red() < 80; };
    ASSERT_TRUE(WaitUntil([&] { return cellHolds(1, green); }, 10s)) << "the pictures folder is listed";

    // Ctrl+F from the file list shows the pane; the scope becomes the chosen folders.
    ShowSearchPane(frame);
    ClickAndSettle(frame, wxPoint(820, 301));
    // The link: the browsed folder into the basic search's folders.
    const wxRect folders(810, 486, 200, 60), secondFolder(810, 512, 200, 14);
    const wxImage linked = ActAndSettle(frame, [&] { ClickAt(frame, wxPoint(913, 329)); });
    EXPECT_TRUE(looks::TextIsReadable(linked, wxRect(folders.x, folders.y, folders.width, 20))) << "the browsed folder";
    EXPECT_FALSE(looks::HasContent(linked, secondFolder, looks::PixelAt(linked, 812, 540)));

    // Add folder: in the chooser, home opened and its holiday folder chosen.
    ClickAt(frame, wxPoint(972, 471));
    const std::string chooser = FindWindow(pid, "^Choose Folder$");
    ASSERT_FALSE(chooser.empty()) << ReadFile(log);
    SettledShot(chooser);
    ClickAndSettle(chooser, wxPoint(25, 58));
    ClickAndSettle(chooser, wxPoint(100, 79));
    shot(chooser, "folders-chooser.png");
    ClickAt(chooser, wxPoint(285, 438));
    // The chooser asks again, in a window of its own, until Cancel.
    std::string again;
    WaitUntil([&] { return !(again = OtherWindow(pid, "^Choose Folder$", chooser)).empty(); }, 10s, 50ms);
    ASSERT_FALSE(again.empty()) << ReadFile(log);
    PressKeys(again, "Escape");
    EXPECT_TRUE(WaitUntil([&] { return !testing_program::IsWindowViewable(again); }, 10s, 50ms));
    wxImage added;
    WaitForShot(frame, [&](const wxImage& now) {
        added = now;
        return looks::HasContent(now, secondFolder, looks::PixelAt(now, 812, 540));
    });
    shot(frame, "folders-added.png");
    EXPECT_TRUE(looks::HasContent(added, secondFolder, looks::PixelAt(added, 812, 540))) << "the chosen folder";

    // The folder options: the fast search off (a new set of folders starts with every option on).
    const std::vector<std::string> before = Popups();
    ASSERT_TRUE(ActAndWaitForPopup([&] { ClickAt(frame, wxPoint(944, 471)); })) << "no list of the folder options";
    std::string list;
    for (const std::string& id : Popups())
        if (std::find(before.begin(), before.end(), id) == before.end()) list = id;
    // The list drops down below the button: the second item's check box (screen co-ordinates).
    ActAndSettle(list, [] { Output("xdotool mousemove 946 517 click 1"); });
    // A click beside the list closes it.
    ClickAt(frame, wxPoint(840, 471));
    EXPECT_TRUE(WaitUntil([&] { return !testing_program::IsWindowViewable(list); }, 10s, 50ms));

    // Search: the pre-scan brings the holiday folder into the catalog, then all three are listed.
    ClickAt(frame, wxPoint(984, 660));
    // The results come in the catalog's order, which is not sorted by a column: the three
    // pictures are found whatever their order. The thumbnails are made side by side, and a loaded
    // machine (the whole window suite) has taken more than 20 s for one of them.
    const auto red = [](const wxColour& c) { return c.Red() > 160 && c.Green() < 80; };
    const auto cellsHold = [&](const std::function<bool(const wxColour&)>& colour) {
        const wxImage now = Shot(frame);
        for (int cell = 0; cell < 3; ++cell)
            if (colour(looks::PixelAt(now, kFirstCell.x + 50 + cell * kCellPitch, kFirstCell.y + 37))) return true;
        return false;
    };
    const bool listed = WaitUntil([&] { return cellsHold(blue); }, 60s);
    const bool othersListed = WaitUntil([&] { return cellsHold(red) && cellsHold(green); }, 60s);
    shot(frame, "folders-found.png");
    EXPECT_TRUE(listed) << "the picture of the folder never browsed before";
    EXPECT_TRUE(othersListed) << "the pictures of the browsed folder";

    ExpectClosesAndEnds(frame, pid, log);
}

}  // namespace
}  // namespace SearchProgramTest_cpp
