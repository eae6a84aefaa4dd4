// The search pane in the started program: View › Search shows it beside the categories, a file
// name typed into its quick search and Enter list the one catalogued picture of that name; the
// advanced group's Add button adds a criterion.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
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
    Output("xdotool windowfocus --sync " + frame + " key alt+v");
    std::this_thread::sleep_for(300ms);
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
    const wxRect criteria(812, 352, 136, 130);
    EXPECT_FALSE(looks::HasContent(shot, criteria, looks::PixelAt(shot, criteria.x + 4, criteria.y + 100)));
    Output("xdotool mousemove --window " + frame + " 985 363 click 1");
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
    Output("xdotool windowfocus --sync " + frame + " key alt+v");
    std::this_thread::sleep_for(300ms);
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
