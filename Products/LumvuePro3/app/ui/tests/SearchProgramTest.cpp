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
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr const wchar_t* kAppKey = L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3";

using testing_program::Output;
using testing_program::ReadFile;
using testing_program::WaitUntil;

class SearchProgramTest : public testing_program::ProgramHarness {
protected:
    SearchProgramTest() : ProgramHarness(LUMVUE_PROGRAM) {}
    void SetUp() override {
        ProgramHarness::SetUp();
        StoreQuietNormalStart(kAppKey);
    }
};

}  // namespace

TEST_F(SearchProgramTest, FileNameTypedInTheSearchPaneListsThatFileAlone) {
    for (const auto& [name, colour] : {std::pair{"a-red", "#d02020"}, std::pair{"b-green", "#20a020"},
                                       std::pair{"c-blue", "#2040d0"}})
        Output(std::string("convert -size 480x360 xc:'") + colour + "' " + (root_ / "pictures" / name).string() + ".jpg");
    const fs::path log = root_ / "search.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindWindow(pid, "^Lumvue Pro$");
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    // The three pictures are listed, and so catalogued by the listing's scan.
    const double tolerated = 400;
    ASSERT_LT(WaitForLookOutside(frame, LUMVUE_TEST_DATA "/browser-pictures.png", tolerated, kPathBoxText), tolerated);

    // View › Search: the pane shows with the quick search's file-name field taking the keys.
    PressMenuKey(frame, "alt+v");
    Output("xdotool key s");
    std::this_thread::sleep_for(800ms);
    double differing = WaitForLookOutside(frame, LUMVUE_TEST_DATA "/browser-search-pane.png", tolerated, kPathBoxText);
    EXPECT_GE(differing, 0);
    EXPECT_LT(differing, tolerated);

    Output("xdotool type --delay 40 'b-green*'");
    Output("xdotool key Return");
    differing = WaitForLookOutside(frame, LUMVUE_TEST_DATA "/browser-search-found.png", tolerated, kPathBoxText);
    EXPECT_GE(differing, 0);
    EXPECT_LT(differing, tolerated);
    // One item in the list: the first cell holds a picture, the one beside it none.
    const wxImage shot = Shot(frame);
    const wxColour list = looks::PixelAt(shot, 600, 600);
    EXPECT_TRUE(looks::HasContent(shot, wxRect(243, 142, 100, 75), list));
    EXPECT_FALSE(looks::HasContent(shot, wxRect(361, 142, 100, 75), list));

    // The advanced group's Add button picks a field; its criterion shows as a sentence in the list.
    const wxRect criteria(812, 372, 136, 130);
    EXPECT_FALSE(looks::HasContent(shot, criteria, looks::PixelAt(shot, criteria.x + 4, criteria.y + 100)));
    Output("xdotool mousemove --window " + frame + " 985 383 click 1");
    const std::string picker = FindWindow(pid, "^Choose Search Fields$");
    ASSERT_FALSE(picker.empty()) << ReadFile(log);
    // The first field ticked (the list has the keys when the picker opens), then OK.
    std::this_thread::sleep_for(800ms);
    Output("xdotool windowfocus --sync " + picker + " key Home space");
    std::this_thread::sleep_for(300ms);
    Output("xdotool windowfocus --sync " + picker + " key Return");
    differing = WaitForLookOutside(frame, LUMVUE_TEST_DATA "/browser-search-criterion.png", tolerated, kPathBoxText);
    EXPECT_GE(differing, 0);
    EXPECT_LT(differing, tolerated);
    const wxImage added = Shot(frame);
    EXPECT_TRUE(looks::TextIsReadable(added, wxRect(criteria.x, criteria.y, criteria.width, 22))) << "the criterion's sentence";

    ASSERT_TRUE(CloseWindow(frame));
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}

// A word of one picture's caption typed into the quick search's words and Enter list that picture
// alone: the caption is given on the catalog tab of View › Properties first, and Ctrl+F shows the pane.
TEST_F(SearchProgramTest, WordOfACaptionTypedInTheSearchPaneListsThatPictureAlone) {
    for (const auto& [name, colour] : {std::pair{"a-red", "#d02020"}, std::pair{"b-green", "#20a020"},
                                       std::pair{"c-blue", "#2040d0"}})
        Output(std::string("convert -size 480x360 xc:'") + colour + "' " + (root_ / "pictures" / name).string() + ".jpg");
    const fs::path log = root_ / "search-word.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindWindow(pid, "^Lumvue Pro$");
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    const double tolerated = 400;
    ASSERT_LT(WaitForLookOutside(frame, LUMVUE_TEST_DATA "/browser-pictures.png", tolerated, kPathBoxText), tolerated);

    // The green picture's caption, typed on the catalog tab.
    PressMenuKey(frame, "alt+v");
    Output("xdotool key p");
    std::this_thread::sleep_for(500ms);
    Output("xdotool mousemove --window " + frame + " 411 149 click 1");
    std::this_thread::sleep_for(1500ms);
    Output("xdotool mousemove --window " + frame + " 950 138 click 1");
    std::this_thread::sleep_for(300ms);
    Output("xdotool type --delay 30 'Boats in the harbour'");
    Output("xdotool key Return");
    std::this_thread::sleep_for(800ms);

    // Ctrl+F (Find) from the file list shows the pane; the word into "Words to find", then Enter.
    Output("xdotool mousemove --window " + frame + " 600 600 click 1");
    std::this_thread::sleep_for(300ms);
    Output("xdotool key ctrl+f");
    std::this_thread::sleep_for(800ms);
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) Shot(frame).SaveFile(wxString(dir) + "/search-word-pane.png", wxBITMAP_TYPE_PNG);
    Output("xdotool mousemove --window " + frame + " 875 198 click 1");
    std::this_thread::sleep_for(300ms);
    Output("xdotool type --delay 40 harbour");
    Output("xdotool key Return");
    // The list then holds the green picture alone, in its first cell.
    const auto found = [&] {
        const wxImage shot = Shot(frame);
        const wxColour list = looks::PixelAt(shot, 600, 600);
        const wxColour first = looks::PixelAt(shot, 293, 179);
        return first.Green() > 140 && first.Red() < 80 && !looks::HasContent(shot, wxRect(361, 142, 100, 75), list);
    };
    bool listed = false;
    for (int i = 0; i < 50 && !(listed = found()); ++i) std::this_thread::sleep_for(200ms);
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) Shot(frame).SaveFile(wxString(dir) + "/search-word-found.png", wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(listed) << "the green picture alone";

    ASSERT_TRUE(CloseWindow(frame));
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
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
    const std::string frame = FindWindow(pid, "^Lumvue Pro$");
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    const auto shot = [&](const std::string& window, const char* name) {
        if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) Shot(window).SaveFile(wxString(dir) + "/" + name, wxBITMAP_TYPE_PNG);
    };
    const auto cellHolds = [&](int cell, const std::function<bool(const wxColour&)>& colour) {
        return colour(looks::PixelAt(Shot(frame), kFirstCell.x + 50 + cell * kCellPitch, kFirstCell.y + 37));
    };
    const auto green = [](const wxColour& c) { return c.Green() > 140 && c.Red() < 80; };
    const auto blue = [](const wxColour& c) { return c.Blue() > 160 && c.Red() < 80; };
    ASSERT_TRUE(WaitUntil([&] { return cellHolds(1, green); }, 10s)) << "the pictures folder is listed";

    // Ctrl+F from the file list shows the pane; the scope becomes the chosen folders.
    Output("xdotool mousemove --window " + frame + " 600 600 click 1");
    std::this_thread::sleep_for(300ms);
    Output("xdotool key ctrl+f");
    std::this_thread::sleep_for(800ms);
    Output("xdotool mousemove --window " + frame + " 820 301 click 1");
    std::this_thread::sleep_for(800ms);
    // The link: the browsed folder into the basic search's folders.
    Output("xdotool mousemove --window " + frame + " 913 329 click 1");
    std::this_thread::sleep_for(800ms);
    const wxRect folders(810, 486, 200, 60), secondFolder(810, 512, 200, 14);
    const wxImage linked = Shot(frame);
    EXPECT_TRUE(looks::TextIsReadable(linked, wxRect(folders.x, folders.y, folders.width, 20))) << "the browsed folder";
    EXPECT_FALSE(looks::HasContent(linked, secondFolder, looks::PixelAt(linked, 812, 540)));

    // Add folder: in the chooser, home opened and its holiday folder chosen.
    Output("xdotool mousemove --window " + frame + " 972 471 click 1");
    const std::string chooser = FindWindow(pid, "^Choose Folder$");
    ASSERT_FALSE(chooser.empty()) << ReadFile(log);
    std::this_thread::sleep_for(800ms);
    Output("xdotool mousemove --window " + chooser + " 25 58 click 1");
    std::this_thread::sleep_for(800ms);
    Output("xdotool mousemove --window " + chooser + " 100 79 click 1");
    std::this_thread::sleep_for(500ms);
    shot(chooser, "folders-chooser.png");
    Output("xdotool mousemove --window " + chooser + " 285 438 click 1");
    std::this_thread::sleep_for(800ms);
    // The chooser asks again until Cancel.
    const std::string again = FindWindow(pid, "^Choose Folder$");
    ASSERT_FALSE(again.empty()) << ReadFile(log);
    Output("xdotool windowfocus --sync " + again + " key Escape");
    std::this_thread::sleep_for(800ms);
    const wxImage added = Shot(frame);
    shot(frame, "folders-added.png");
    EXPECT_TRUE(looks::HasContent(added, secondFolder, looks::PixelAt(added, 812, 540))) << "the chosen folder";

    // The folder options: the fast search off (a new set of folders starts with every option on).
    Output("xdotool mousemove --window " + frame + " 944 471 click 1");
    std::this_thread::sleep_for(800ms);
    // The list drops down below the button: the second item's check box (screen co-ordinates).
    Output("xdotool mousemove 946 517 click 1");
    std::this_thread::sleep_for(500ms);
    // A click beside the list closes it.
    Output("xdotool mousemove --window " + frame + " 840 471 click 1");
    std::this_thread::sleep_for(500ms);

    // Search: the pre-scan brings the holiday folder into the catalog, then all three are listed.
    Output("xdotool mousemove --window " + frame + " 984 660 click 1");
    // The thumbnails are made side by side: each cell is waited for, not only the last.
    const bool listed = WaitUntil([&] { return cellHolds(2, blue) && !cellHolds(2, green); }, 20s);
    const bool firstListed = WaitUntil([&] { return cellHolds(1, green); }, 20s);
    shot(frame, "folders-found.png");
    EXPECT_TRUE(listed) << "the picture of the folder never browsed before";
    EXPECT_TRUE(firstListed);

    ASSERT_TRUE(CloseWindow(frame));
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}
