// The file-list area of the started program over a Pictures folder of twelve made JPEGs grouped
// by their first letters: the bar above the list, the groups pane beside it, the bottom bar with
// the thumbnail-size control, in the light and the dark scheme; View › Bars › File List Upper Bar hides
// the bar above the list and shows it again; the film strip's preview of the chosen picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <wx/image.h>

#include "FoundationUI/WindowPlacement.h"
#include "LooksRight.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "ScreenText.h"
#include "TestEventLog.h"

namespace FileListAreaProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {


using testing_program::Output;
using testing_program::ReadFile;

class FileListAreaProgramTest : public LumvueProgramTest {
protected:
    FileListAreaProgramTest() : LumvueProgramTest() {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        SetValue(L"VerifyFileAssocs", 0);  // no picture-type question
        SetValue(L"GroupingFieldTag", 4);  // the file names' first letters
        WINDOWPLACEMENT placement;
        placement.showCmd = SW_SHOWNORMAL;
        placement.rcNormalPosition = {0, 0, 1024, 700};
        const auto bytes = PlacementToBytes(placement);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kAppKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, L"ModeWndPos", 0, REG_BINARY, bytes.data(), DWORD(bytes.size()));
        RegCloseKey(key);
        registry::CloseHives();
        // Five, four and three pictures of one colour per letter.
        const std::pair<const char*, const char*> letters[] = {{"a", "#d02020"}, {"b", "#20a020"}, {"c", "#2040d0"}};
        const int counts[] = {5, 4, 3};
        for (int l = 0; l < 3; ++l)
            for (int i = 0; i < counts[l]; ++i)
                Output(std::string("convert -size 240x180 xc:'") + letters[l].second + "' " +
                       (root_ / "pictures" / (std::string(letters[l].first) + std::to_string(i + 1))).string() + ".jpg");
    }
    void SetValue(const wchar_t* name, DWORD value) { StoreUserDword(kAppKey, name, value); }
};

}  // namespace

TEST_F(FileListAreaProgramTest, TheCompleteAreaInTheLightAndTheDarkScheme) {
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        SetValue(L"ColorScheme", DWORD(scheme));
        const fs::path log = root_ / ("area" + std::to_string(scheme) + ".log");
        const pid_t pid = Start({}, log);
        const std::string frame = FindFrame(pid);
        ASSERT_FALSE(frame.empty()) << ReadFile(log);
        // The pictures arrive with their thumbnails; one missing differs by about 7,500 pixels.
        const double tolerated = 400;
        const std::string reference = LUMVUE_TEST_DATA + "/browser-file-list-area-scheme" +
                                      std::to_string(scheme) + ".png";
        ExpectLook(frame, reference, tolerated, {kPathBoxVaries});
        const wxImage shot = Shot(frame, "area.png");
        // The groups pane's entries and the bars' row read well.
        EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(274, 200, 100, 100))) << "groups pane";
        // The folder pane's third tab and the quick search box's prompt read whole.
        EXPECT_NE(TextIn(root_ / "area.png", wxRect(166, 86, 96, 20), root_ / "crop.png").find("Favourites"),
                  std::string::npos);
        EXPECT_NE(TextIn(root_ / "area.png", wxRect(650, 69, 112, 20), root_ / "crop.png").find("Quick search"),
                  std::string::npos);
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
    }
}

TEST_F(FileListAreaProgramTest, TheViewMenuHidesAndShowsTheBarAboveTheList) {
    SetValue(L"ColorScheme", 2);
    const fs::path log = root_ / "bars.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    const double tolerated = 400;
    ASSERT_LT(WaitForLookOutside(frame, LUMVUE_TEST_DATA + "/browser-file-list-area-scheme2.png", tolerated, kPathBoxText), tolerated);
    // View's sub-menu of the list's area, its entry u; done once the menu has closed, which is
    // once its command has run.
    auto toggle = [&] {
        ASSERT_TRUE(Events().OpenMenu(frame, "alt+v", "View")) << Events().Since();
        PressSubmenuKey("a");
        Events().Mark();
        Output("xdotool key u");
        ASSERT_FALSE(WaitForEvent("menu closed", {"\"title\":\"View\""}).empty()) << Events().Since();
    };
    toggle();
    ExpectLook(frame, LUMVUE_TEST_DATA + "/browser-file-list-no-upper-bar.png", tolerated, {kPathBoxVaries});
    toggle();
    ExpectLook(frame, LUMVUE_TEST_DATA + "/browser-file-list-area-scheme2.png", tolerated, {kPathBoxVaries});
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}

// A right click on the bottom bar opens the bars' menu, whose File List Upper Bar hides the bar
// above the list.
TEST_F(FileListAreaProgramTest, TheBarsMenuOfARightClickHidesTheBarAboveTheList) {
    SetValue(L"ColorScheme", 2);
    const fs::path log = root_ / "barsmenu.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    const double tolerated = 400;
    ASSERT_LT(WaitForLookOutside(frame, LUMVUE_TEST_DATA + "/browser-file-list-area-scheme2.png", tolerated, kPathBoxText), tolerated);
    // Beside the bottom bar's one button.
    // Its menu takes the key once it is on the screen.
    ASSERT_TRUE(ActAndWaitForPopup([&] { Output("xdotool mousemove --window " + frame + " 400 661 click 3"); }));
    Output("xdotool key u");
    ExpectLook(frame, LUMVUE_TEST_DATA + "/browser-file-list-no-upper-bar.png", tolerated, {kPathBoxVaries});
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}

namespace {

// In the film strip: the first picture of the strip below the pane, and the middle of the pane.
const wxPoint kFilmStripCell(530, 518);
const wxPoint kFilmStripPreview(570, 280);

// A number the program stored under its key; `missing` when there is none.
DWORD StoredValue(const wchar_t* name, DWORD missing = 0) {
    registry::CloseHives();
    HKEY key = nullptr;
    DWORD value = missing, size = sizeof value, type = 0;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kAppKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS)
            value = missing;
        RegCloseKey(key);
    }
    return value;
}

// Drags the thumb of the size slider from where the size 100 puts it (near the slider's left end,
// right of the smaller icon) to `toX` in steps of `step` pixels, and lets go.
void DragSizeSlider(const std::string& frame, int toX, int step) {
    // The thumb moves as a hand moves it: a press, then one step every 40 ms (the pace is the
    // gesture, not a wait for a state; given at once, the steps reach the slider as one jump).
    Output("xdotool mousemove --window " + frame + " 725 661 mousedown 1");
    std::this_thread::sleep_for(100ms);
    for (int x = 725 + step; x <= toX; x += step) {
        Output("xdotool mousemove --window " + frame + " " + std::to_string(x) + " 661");
        std::this_thread::sleep_for(40ms);
    }
    Output("xdotool mouseup 1");
}

// How many of a "first screen painted" line's pictures were decoded for its cell (a `width` x
// `height` picture fitted into it), and how many pictures it names.
std::pair<int, int> PicturesMadeForTheCell(const std::string& line, int width, int height, int* cellWidth = nullptr) {
    int cx = 0, cy = 0;
    const size_t at = line.find("\"thumbWidth\":");
    if (at == std::string::npos || std::sscanf(line.c_str() + at, "\"thumbWidth\":%d,\"thumbHeight\":%d", &cx, &cy) != 2)
        return {0, 0};
    if (cellWidth) *cellWidth = cx;
    const double scale = std::min(1.0, std::min(cx / double(width), cy / double(height)));
    const std::string fitted = "\"width\":" + std::to_string(int(width * scale + 0.5)) + ",\"height\":" +
                               std::to_string(int(height * scale + 0.5)) + "}";
    int made = 0, named = 0;
    for (size_t p = line.find(fitted); p != std::string::npos; p = line.find(fitted, p + 1)) ++made;
    for (size_t p = line.find("\"name\":"); p != std::string::npos; p = line.find("\"name\":", p + 1)) ++named;
    return {made, named};
}

}  // namespace

// The slider of the bottom row dragged to the right and let go: the list shows the pictures at the
// larger cell, and the size is stored for the next start.
TEST_F(FileListAreaProgramTest, TheSizeSliderDraggedListsAtTheNewSizeAndIsKept) {
    SetValue(L"ColorScheme", 2);
    const fs::path log = root_ / "slider.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    const double tolerated = 400;
    ASSERT_LT(WaitForLookOutside(frame, LUMVUE_TEST_DATA + "/browser-file-list-area-scheme2.png", tolerated, kPathBoxText), tolerated);
    Events().Mark();
    DragSizeSlider(frame, 760, 5);
    // The size let go of is kept and the folder listed again at it: the look is compared once the
    // list has painted a whole screen at the cell's size (292 x 219, the reference's). Which size
    // the one-colour pictures were decoded at does not show (a screen of the same items at the
    // same size is told once, so the drag's own screen at that size may be the last one told).
    ASSERT_FALSE(WaitForEvent("listing complete", {}, 30s).empty()) << Events().Since();
    EXPECT_FALSE(WaitForEvent("first screen painted", {"\"thumbWidth\":292,"}, 30s).empty()) << Events().Since();
    ExpectLook(frame, LUMVUE_TEST_DATA + "/browser-file-list-larger.png", tolerated, {kPathBoxVaries});
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
    EXPECT_GT(StoredValue(L"ThumbWidth"), 100u);
}

// The slider dragged to its right end: the cells grow to the largest size, and each picture on the
// screen is made again from its file at that size (the catalog kept it at the start's size), as
// the test event log's decoded sizes of the whole screen tell.
TEST_F(FileListAreaProgramTest, TheSlidersLargestSizeMakesThePicturesAtTheCellSize) {
    for (const auto& entry : fs::directory_iterator(root_ / "pictures")) fs::remove(entry.path());
    for (int i = 1; i <= 4; ++i)
        Output("convert -size 1600x1200 gradient:'#3060c0'-'#e0a040' " + (root_ / "pictures").string() + "/a" +
               std::to_string(i) + ".jpg");
    TestEventLog events(root_ / "events.jsonl");
    const fs::path log = root_ / "largest.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_FALSE(events.WaitFor("first screen painted", {"\"cells\":4"}).empty()) << events.Since();
    events.Mark();
    DragSizeSlider(frame, 1020, 20);
    // The screens painted at the new size, until one shows every picture at it.
    std::string whole;
    int cellWidth = 0;
    testing_program::WaitUntil(
        [&] {
            for (const std::string& line : events.LinesOf("first screen painted")) {
                int cell = 0;
                const auto [made, named] = PicturesMadeForTheCell(line, 1600, 1200, &cell);
                if (cell < 300) continue;
                cellWidth = cell;
                if (named > 0 && made == named) whole = line;
            }
            return !whole.empty();
        },
        30s, 100ms);
    EXPECT_GE(cellWidth, 300) << events.Since();
    EXPECT_FALSE(whole.empty()) << "cell width " << cellWidth << "\n" << events.Since();
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}

// More pictures than a screen holds, catalogued at the start's size by an earlier start, and the
// slider dragged to its right end: the screen shown and the last one scrolled to paint each cell
// from a picture made at the new cell size, not the catalog's smaller one drawn larger.
TEST_F(FileListAreaProgramTest, EveryScreenAfterTheSliderShowsPicturesMadeAtTheNewSize) {
    for (const auto& entry : fs::directory_iterator(root_ / "pictures")) fs::remove(entry.path());
    const fs::path pictures = root_ / "pictures";
    Output("convert -size 800x600 gradient:'#3060c0'-'#e0a040' " + (pictures / "a01.jpg").string());
    for (int i = 2; i <= 40; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "a%02d.jpg", i);
        fs::copy_file(pictures / "a01.jpg", pictures / name);
    }
    TestEventLog events(root_ / "events.jsonl");
    const fs::path first = root_ / "first.log";
    pid_t pid = Start({}, first);
    ASSERT_FALSE(FindFrame(pid).empty()) << ReadFile(first);
    ASSERT_FALSE(events.WaitFor("listing complete", {"\"count\":40"}).empty()) << events.Since();
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(first);

    events.Mark();
    const fs::path log = root_ / "every.log";
    pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_FALSE(events.WaitFor("first screen painted", {"\"thumbWidth\":100,"}).empty()) << events.Since();
    events.Mark();
    DragSizeSlider(frame, 1020, 20);
    // A whole screen at the largest size whose pictures were all made for it, ending at `last`.
    auto madeForTheNewSize = [&](const std::string& last) {
        std::string whole;
        testing_program::WaitUntil(
            [&] {
                for (const std::string& line : events.LinesOf("first screen painted")) {
                    int cell = 0;
                    const auto [made, named] = PicturesMadeForTheCell(line, 800, 600, &cell);
                    if (cell >= 300 && named > 0 && made == named &&
                        (last.empty() || line.find("\"last\":\"" + last + "\"") != std::string::npos))
                        whole = line;
                }
                return !whole.empty();
            },
            30s, 100ms);
        return whole;
    };
    EXPECT_FALSE(madeForTheNewSize({}).empty()) << events.Since();
    events.Mark();
    Output("xdotool windowfocus --sync " + frame + " key End");
    EXPECT_FALSE(madeForTheNewSize("a40.jpg").empty()) << events.Since();
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}

// The film strip: a click on a picture of the strip shows it in the pane above, with the pane's bar
// below it, in the light and the dark scheme; the pane's menu sets the preview's zoom, which the
// frame keeps.
TEST_F(FileListAreaProgramTest, TheFilmStripPreviewsTheChosenPictureAndItsMenuSetsTheZoom) {
    SetValue(L"FilmstripMode", 1);
    SetValue(L"PreviewMode", 4);
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        SetValue(L"ColorScheme", DWORD(scheme));
        const fs::path log = root_ / ("filmstrip" + std::to_string(scheme) + ".log");
        Events().Mark();
        const pid_t pid = Start({}, log);
        const std::string frame = FindFrame(pid);
        ASSERT_FALSE(frame.empty()) << ReadFile(log);
        const double tolerated = 400;
        const std::string reference =
            LUMVUE_TEST_DATA + "/browser-film-strip-scheme" + std::to_string(scheme) + ".png";
        // The first screen can be painted before the listing has made its letter groups: the
        // strip's cells then stand one group header further left, and a click there chooses the
        // next picture. The click comes once the listing is complete, and is made again when it
        // chose nothing; it chooses the first picture of the strip in either scheme, so that no
        // reference records another.
        EXPECT_FALSE(WaitForEvent("first screen painted").empty()) << Events().Since();
        EXPECT_FALSE(WaitForEvent("listing complete", {R"("count":12)"}).empty()) << Events().Since();
        std::string chosen;
        for (int attempt = 0; attempt < 2 && chosen.empty(); ++attempt) {
            Events().Mark();
            Output("xdotool mousemove --window " + frame + " " + std::to_string(kFilmStripCell.x) + " " +
                   std::to_string(kFilmStripCell.y) + " click 1");
            chosen = WaitForEvent("selection changed", {R"("count":1)"}, 5s);
        }
        EXPECT_NE(chosen.find(R"("focused":"a1.jpg")"), std::string::npos) << chosen;
        const double differing = WaitForLookOutside(frame, reference, tolerated, kPathBoxText);
        EXPECT_GE(differing, 0);
        EXPECT_LT(differing, tolerated);
        if (scheme == 2) {
            // Half Size from the pane's menu.
            // The pane's menu takes the key once it is on the screen; its command has run once the
            // menu has gone.
            const std::vector<std::string> before = Popups();
            ASSERT_TRUE(ActAndWaitForPopup([&] {
                Output("xdotool mousemove --window " + frame + " " + std::to_string(kFilmStripPreview.x) + " " +
                       std::to_string(kFilmStripPreview.y) + " click 3");
            }));
            Output("xdotool key h");
            EXPECT_TRUE(testing_program::WaitUntil([&] { return Popups() == before; }, 20s, 50ms));
        }
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
    }
    EXPECT_EQ(StoredValue(L"PreviewMode", 99), 1u);
}

}  // namespace
}  // namespace FileListAreaProgramTest_cpp
