// The comparison window from the started program: two or four thumbnails selected in the browser
// and Tools › Compare open them side by side in the comparison window while the browser hides;
// its layout buttons change the number of pictures shown, Remove takes the active picture out, and
// closing it shows the browser again and stores the window's placement. The strip below the
// pictures ticks the ones to keep, and its finish shows the browser with those selected.
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <thread>

#include <wx/image.h>

#include "LooksRight.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "ScreenText.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace ComparisonProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const char* const kPictures[4][2] = {{"a-red", "#d02020"}, {"b-green", "#20a020"}, {"c-blue", "#2040d0"},
                                     {"d-yellow", "#e0d020"}};

using testing_program::IsWindowViewable;
using testing_program::Output;
using testing_program::ReadFile;

class ComparisonProgramTest : public LumvueProgramTest {
protected:
    ComparisonProgramTest() : LumvueProgramTest("comparison") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        log_ = root_ / "program.log";
        for (const auto& [name, colour] : kPictures)
            Output(std::string("convert -size 480x360 xc:'") + colour + "' " + (root_ / "pictures" / name).string() +
                   ".jpg");
    }
    wxPoint Cell(int cell) const { return {kFirstCell.x + kCellPitch * cell + 50, kFirstCell.y + 37}; }
    // Starts the program and waits for the first thumbnail; the frame's window.
    std::string StartWithThumbnails(pid_t& pid) {
        pid = Start({}, log_);
        const std::string frame = FindFrame(pid);
        if (frame.empty()) return {};
        const bool shown = testing_program::WaitUntil([&] {
            const wxColour last = looks::PixelAt(Shot(frame), Cell(3).x, Cell(3).y);
            return last.Red() > 150 && last.Green() > 150 && last.Blue() < 80;
        }, 10s, 50ms);
        return shown ? frame : std::string();
    }
    void Select(const std::string& frame, int count) {
        Events().Mark();
        for (int cell = 0; cell < count; ++cell) {
            Output("xdotool mousemove --window " + frame + " " + std::to_string(Cell(cell).x) + " " +
                   std::to_string(Cell(cell).y) + (cell ? " keydown ctrl click 1 keyup ctrl" : " click 1"));
        }
        // Clicks reach the list in their order: the selection is whole once it counts them all.
        EXPECT_FALSE(WaitForEvent("selection changed", {"\"count\":" + std::to_string(count) + ","}).empty())
            << Events().Since();
    }
    // Tools › Compare (its letter p) from the frame's menu; the comparison's window.
    std::string OpenComparison(pid_t pid, const std::string& frame) {
        std::string opened;
        for (int attempt = 0; attempt < 3 && opened.empty(); ++attempt) {
            PressMenuKey(frame, "alt+t");
            Output("xdotool key p");
            opened = FindWindow(pid, "^Compare Pictures");
        }
        return opened;
    }
    static bool IsColour(const wxImage& shot, int x, int y, int picture) {
        const wxColour want(kPictures[picture][1]);
        const wxColour c = looks::PixelAt(shot, x, y);
        return std::abs(c.Red() - want.Red()) < 24 && std::abs(c.Green() - want.Green()) < 24 &&
               std::abs(c.Blue() - want.Blue()) < 24;
    }
    // Where the pictures' places end: the thumbnail strip and its bar lie below.
    static int PlacesBottom(const wxImage& shot) { return shot.GetHeight() - kStripHeight; }
    // Whether the window's places show the picture: its colour covers a picture's area, not a
    // button's red cross.
    bool Shows(const wxImage& shot, int picture) {
        int samples = 0;
        for (int y = 40; y < PlacesBottom(shot); y += 6)
            for (int x = 0; x < shot.GetWidth(); x += 6) samples += IsColour(shot, x, y, picture);
        return samples > 100;
    }
    // How many of the pictures the window's places show (all but `leftOut`).
    int ColoursShown(const wxImage& shot, int leftOut = -1) {
        int found = 0;
        for (int i = 0; i < 4; ++i)
            if (i != leftOut) found += Shows(shot, i);
        return found;
    }
    // The centre of the picture's thumbnail in the strip; (-1, -1) while it is not drawn. The
    // thumbnails lie below the places' last rows, which may show the same picture.
    wxPoint StripThumbnail(const wxImage& shot, int picture) {
        long sx = 0, sy = 0, n = 0;
        for (int y = shot.GetHeight() - kThumbnailsTop; y < shot.GetHeight(); y += 2)
            for (int x = 0; x < shot.GetWidth(); x += 2)
                if (IsColour(shot, x, y, picture)) sx += x, sy += y, ++n;
        return n > 50 ? wxPoint(int(sx / n), int(sy / n)) : wxPoint(-1, -1);
    }
    static constexpr int kStripHeight = 300;
    // Starts the program, selects the first `count` pictures and compares them; the comparison's
    // window once it shows them all (empty on failure), the browser's in `frame`.
    std::string StartComparing(pid_t& pid, std::string& frame, int count) {
        frame = StartWithThumbnails(pid);
        if (frame.empty()) return {};
        Select(frame, count);
        const std::string compare = OpenComparison(pid, frame);
        if (compare.empty() || !testing_program::WaitUntil([&] { return ColoursShown(Shot(compare)) == count; }, 10s))
            return {};
        return compare;
    }
    void CloseComparisonAndEnd(pid_t pid, const std::string& frame, const std::string& compare) {
        ASSERT_TRUE(CloseWindow(compare));
        EXPECT_TRUE(testing_program::WaitUntil([&] { return IsWindowViewable(frame); }, 20s));
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
    // A dialog of the program besides those given: the question a command asks.
    std::string OtherWindow(pid_t pid, const std::vector<std::string>& known) {
        std::string found;
        testing_program::WaitUntil([&] {
            std::istringstream lines(Output("xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
                                            " --name '.' 2>/dev/null"));
            for (std::string line; std::getline(lines, line);)
                if (!line.empty() && std::find(known.begin(), known.end(), line) == known.end() &&
                    testing_program::IsDialog(line))
                    found = line;
            return !found.empty();
        }, testing_program::kHangBound);
        return found;
    }
    // The comparison's tool bar button of a layout (one to four pictures), the first ones of the bar.
    void ClickLayout(const std::string& window, int count) {
        const std::string x = std::to_string(14 + 23 * (count - 1));
        ActAndSettle(window, [&] { Output("xdotool mousemove --window " + window + " " + x + " 14 click 1"); });
    }
    // The centre of a button of the first place's own tool bar (0 Previous ... 5 Delete, 6 Mark),
    // found by the Mark button's green tick under the left, red picture; (-1, -1) while it is not drawn.
    // The strip's thumbnails lie this far above the window's bottom edge and lower.
    static constexpr int kThumbnailsTop = 200;
    static wxPoint SlotButton(const wxImage& shot, int button) {
        long sx = 0, sy = 0, n = 0;
        for (int y = 40; y < shot.GetHeight() - kThumbnailsTop; ++y)
            for (int x = 0; x < shot.GetWidth() / 2; ++x) {
                const wxColour c = looks::PixelAt(shot, x, y);
                if (c.Green() > c.Red() + 60 && c.Green() > c.Blue() + 60) sx += x, sy += y, ++n;
            }
        if (n < 10) return {-1, -1};
        return {int(sx / n) + (button - 6) * kSlotButtonPitch, int(sy / n)};
    }
    static constexpr int kSlotButtonPitch = 24;
    // The tool bar's Buttons button and the arrow of the histogram's channel menu.
    inline static const wxPoint kButtonsButton{570, 14}, kChannelsButton{478, 14};
    void Click(const std::string& window, wxPoint at) {
        Output("xdotool mousemove --window " + window + " " + std::to_string(at.x) + " " + std::to_string(at.y) +
               " click 1");
    }
    // A delete's question answered with Return: the red picture goes to the trash and its place
    // shows the green one.
    void ExpectRedTrashedAfterTheQuestion(pid_t pid, const std::string& frame, const std::string& compare) {
        const std::string question = OtherWindow(pid, {frame, compare});
        ASSERT_FALSE(question.empty()) << "no question";
        Output("xdotool windowfocus --sync " + question + " key Return");
        const fs::path red = root_ / "pictures" / "a-red.jpg";
        EXPECT_TRUE(testing_program::WaitUntil([&] { return !fs::exists(red); }, 20s)) << ReadFile(log_);
        EXPECT_TRUE(fs::exists(root_ / "data/Trash/files/a-red.jpg"));
        EXPECT_TRUE(testing_program::WaitUntil([&] {
            const wxImage shot = Shot(compare);
            return !Shows(shot, 0) && Shows(shot, 1);
        }, 20s));
    }
    // The value of the application's key, or -1.
    static long StoredNumber(const wchar_t* name) {
        registry::CloseHives();
        HKEY key = nullptr;
        long value = -1;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kAppKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
            DWORD type = 0, number = 0, size = sizeof number;
            if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&number), &size) == ERROR_SUCCESS)
                value = long(number);
            RegCloseKey(key);
        }
        registry::CloseHives();
        return value;
    }
    // What tesseract reads in `area` of a shot kept under `shot`, dark text on light and light on
    // dark alike (`psm` 7: one line, 6: a block).
    std::string TextIn(const std::string& shot, const wxRect& area, const char* psm = "6") {
        return ::TextIn(root_ / shot, area, root_ / "crop.png", psm, 300);
    }
    // A number of the last event `name` whose line holds `part`, whatever the mark; -1 for none.
    int LastNumber(const std::string& name, const std::string& part, const std::string& key) {
        std::string last;
        for (const std::string& line : Events().Lines())
            if (line.find("\"event\":\"" + name + "\"") != std::string::npos && line.find(part) != std::string::npos)
                last = line;
        const size_t at = last.find("\"" + key + "\":");
        return at == std::string::npos ? -1 : std::stoi(last.substr(at + key.size() + 3));
    }
    // Clicks the selection bar's button 1 to 4 where the bar last placed it.
    void ClickBarButton(const std::string& window, int button) {
        const std::string part = "selection bar placed";
        Click(window, {LastNumber(part, "", "x" + std::to_string(button)), LastNumber(part, "", "y")});
    }
    // The middle of the strip row's mark box where a paint last showed it.
    wxPoint MarkBox(int row) {
        const std::string part = "\"row\":" + std::to_string(row) + ",";
        return {LastNumber("strip mark box painted", part, "x"), LastNumber("strip mark box painted", part, "y")};
    }
    static std::string WithoutBlanks(std::string text) {
        std::erase_if(text, [](char c) { return c == ' '; });
        return text;
    }
    fs::path log_;
};

}  // namespace

TEST_F(ComparisonProgramTest, TheStripsChoiceSelectsTheChosenPictureInTheBrowser) {
    for (const std::string theme : {"Adwaita", "Adwaita:dark"}) {
        SCOPED_TRACE(theme);
        SetEnvironment("GTK_THEME", theme);
        pid_t pid = 0;
        std::string frame;
        const std::string compare = StartComparing(pid, frame, 4);
        ASSERT_FALSE(compare.empty()) << ReadFile(log_);
        // One place (its key 1), showing red: green and yellow are then only in the strip.
        Output("xdotool windowfocus --sync " + compare + " key 1");
        wxPoint green, yellow;
        ASSERT_TRUE(testing_program::WaitUntil([&] {
            const wxImage shot = Shot(compare);
            green = StripThumbnail(shot, 1), yellow = StripThumbnail(shot, 3);
            return ColoursShown(shot) == 1 && green.x >= 0 && yellow.x >= 0;
        }, 10s)) << "the strip shows no thumbnails";
        const std::string strip = std::string("strip-") + (theme == "Adwaita" ? "light" : "dark") + ".png";
        Keep(compare, strip, "comparison-" + strip);
        // The selection bar's second button unticks every row (the first run's finish tagged
        // yellow, so the second opens with it ticked).
        // Each step once the window shows what the one before brought.
        ActAndSettle(compare, [&] { ClickBarButton(compare, 2); });
        // Green ticked by the space bar; Enter on yellow chooses it: every tick goes, yellow's
        // is set, and the comparison finishes.
        ActAndSettle(compare, [&] {
            Output("xdotool mousemove --window " + compare + " " + std::to_string(green.x) + " " + std::to_string(green.y) +
                   " click 1");
        });
        ActAndSettle(compare, [] { Output("xdotool key space"); });
        ActAndSettle(compare, [&] {
            Output("xdotool mousemove --window " + compare + " " + std::to_string(yellow.x) + " " +
                   std::to_string(yellow.y) + " click 1");
        });
        Events().Mark();
        Output("xdotool key Return");
        EXPECT_TRUE(testing_program::WaitUntil([&] { return IsWindowViewable(frame); }, 20s)) << ReadFile(log_);
        EXPECT_TRUE(testing_program::WaitUntil([&] { return !IsWindowViewable(compare); }, 20s));
        // The browser's selection is the chosen picture alone.
        EXPECT_FALSE(WaitForEvent("selection changed", {"\"count\":1,", "\"focused\":\"d-yellow.jpg\""}).empty())
            << Events().Since();
        const std::string kept = std::string("kept-") + (theme == "Adwaita" ? "light" : "dark") + ".png";
        Keep(frame, kept, "comparison-" + kept);
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
}

// The selection bar under the strip: Mark All marks the four pictures without a question, a click
// on a mark box unmarks its picture and leaves the selection as it is, and OK finishes with the
// marked pictures selected in the browser; in a second comparison Cancel closes the window at once.
TEST_F(ComparisonProgramTest, TheSelectionBarMarksAllAndItsOkAndCancelEndTheComparison) {
    for (const std::string theme : {"Adwaita", "Adwaita:dark"}) {
        SCOPED_TRACE(theme);
        SetEnvironment("GTK_THEME", theme);
        const bool light = theme == "Adwaita";
        pid_t pid = 0;
        std::string frame;
        const std::string compare = StartComparing(pid, frame, 4);
        ASSERT_FALSE(compare.empty()) << ReadFile(log_);
        ASSERT_FALSE(WaitForEvent("selection bar placed", {}).empty()) << Events().Since();
        ASSERT_TRUE(testing_program::WaitUntil([&] { return MarkBox(3).x >= 0; }, 10s)) << Events().Since();
        const std::string shot = std::string("selection-bar-") + (light ? "light" : "dark") + ".png";
        Keep(compare, shot, "comparison-" + shot);
        if (!light) {
            // Cancel: the window goes at once and the browser shows again.
            ClickBarButton(compare, 4);
            EXPECT_TRUE(testing_program::WaitUntil([&] { return !IsWindowViewable(compare); }, 20s));
            EXPECT_TRUE(testing_program::WaitUntil([&] { return IsWindowViewable(frame); }, 20s)) << ReadFile(log_);
            EXPECT_EQ(Run({"/kill"}), 0);
            EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
            continue;
        }
        Events().Mark();
        ClickBarButton(compare, 1);
        EXPECT_FALSE(WaitForEvent("strip marks", {"\"row\":3,", "\"marks\":4,"}).empty()) << Events().Since();
        EXPECT_TRUE(Events().WaitFor("message shown", {}, std::chrono::milliseconds(0)).empty()) << Events().Since();
        // The first picture selected, then yellow's mark box: yellow alone loses its mark.
        const wxImage whole = Shot(compare);
        const wxPoint red = StripThumbnail(whole, 0);
        ASSERT_GE(red.x, 0);
        ActAndSettle(compare, [&] { Click(compare, red); });
        Events().Mark();
        ActAndSettle(compare, [&] { Click(compare, MarkBox(3)); });
        EXPECT_FALSE(WaitForEvent("strip marks", {"\"row\":3,", "\"marked\":false,", "\"marks\":3,",
                                                  "\"selected\":1,", "\"first\":0"})
                         .empty())
            << Events().Since();
        Keep(compare, "selection-bar-marked-light.png", "comparison-selection-bar-marked-light.png");
        // OK: the browser shows again with the three marked pictures selected.
        Events().Mark();
        ClickBarButton(compare, 3);
        EXPECT_TRUE(testing_program::WaitUntil([&] { return IsWindowViewable(frame); }, 20s)) << ReadFile(log_);
        EXPECT_TRUE(testing_program::WaitUntil([&] { return !IsWindowViewable(compare); }, 20s));
        EXPECT_FALSE(WaitForEvent("selection changed", {"\"count\":3,"}).empty()) << Events().Since();
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
}

// A strip cell's Open in Viewer shows the strip's pictures in the small viewer, the selection
// mark's (the last clicked) first and then the others in the strip's order; Right steps to the
// next, Escape closes it; the comparison window takes no input while the viewer is open.
TEST_F(ComparisonProgramTest, TheStripsOpenInViewerShowsThePicturesWhileTheWindowWaits) {
    pid_t pid = 0;
    std::string frame;
    const std::string compare = StartComparing(pid, frame, 3);
    ASSERT_FALSE(compare.empty()) << ReadFile(log_);
    // One place: the other pictures are then only in the strip.
    Output("xdotool windowfocus --sync " + compare + " key 1");
    wxPoint green, blue;
    ASSERT_TRUE(testing_program::WaitUntil([&] {
        const wxImage shot = Shot(compare);
        green = StripThumbnail(shot, 1), blue = StripThumbnail(shot, 2);
        return ColoursShown(shot) == 1 && green.x >= 0 && blue.x >= 0;
    }, 10s)) << "the strip shows no thumbnails";
    const auto at = [&](wxPoint p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
    // Green and blue selected, then the menu of blue's cell; "o" is the entry's mnemonic.
    ActAndSettle(compare, [&] { Output("xdotool mousemove --window " + compare + " " + at(green) + " click 1"); });
    ActAndSettle(compare, [&] {
        Output("xdotool mousemove --window " + compare + " " + at(blue) + " keydown ctrl click 1 keyup ctrl");
    });
    // The pointer rests on blue: its info tip comes up first, and the right click opens the menu
    // all the same.
    Output("xdotool mousemove_relative 1 1");
    ASSERT_TRUE(testing_program::WaitUntil([] { return !Popups().empty(); }, 20s)) << "blue's info tip";
    const std::vector<std::string> tip = Popups();
    Events().Mark();
    ASSERT_TRUE(ActAndWaitForPopup(
        [&] { Output("xdotool mousemove --window " + compare + " " + at(blue) + " click 3"); }))
        << "the cell's menu\n" << Events().Since();
    Events().Mark();
    Output("xdotool key o");
    EXPECT_FALSE(WaitForEvent("image view opened", {"\"files\":3,", "\"ownerEnabled\":false"}).empty())
        << Events().Since();
    EXPECT_FALSE(WaitForEvent("image view shown", {"\"index\":0", "c-blue.jpg"}).empty()) << Events().Since();
    const std::string viewer = FindWindow(pid, "^Lumvue Pro - .*@ [0-9]+%$");
    ASSERT_FALSE(viewer.empty()) << Events().Since();
    PressKeys(viewer, "Right");
    EXPECT_FALSE(WaitForEvent("image view shown", {"\"index\":1", "a-red.jpg"}).empty()) << Events().Since();
    PressKeys(viewer, "Escape");
    EXPECT_FALSE(WaitForEvent("image view closed", {"\"ownerEnabled\":true"}).empty()) << Events().Since();
    EXPECT_TRUE(WaitForWindowGone(pid, "^Lumvue Pro - .*@ [0-9]+%$"));
    CloseComparisonAndEnd(pid, frame, compare);
}

// Ctrl+A and Delete in the strip with the delete question off: the four pictures go to the trash
// and the strip and the places empty. Before that, a thumbnail's info tip shows its file, its size,
// its picture and the date the catalog gives it.
TEST_F(ComparisonProgramTest, TheStripsCtrlAAndDeleteSendEveryPictureToTheTrash) {
    StoreUserDword(kAppKey, L"ConfirmDelete", 0);
    for (const std::string theme : {"Adwaita", "Adwaita:dark"}) {
        SCOPED_TRACE(theme);
        // The program draws in its own scheme: light 0, dark 2.
        StoreColorScheme(kAppKey, theme == "Adwaita" ? 0 : 2);
        SetEnvironment("GTK_THEME", theme);
        for (const auto& [name, colour] : kPictures)
            Output(std::string("convert -size 480x360 xc:'") + colour + "' " + (root_ / "pictures" / name).string() +
                   ".jpg");
        pid_t pid = 0;
        std::string frame;
        const std::string compare = StartComparing(pid, frame, 4);
        ASSERT_FALSE(compare.empty()) << ReadFile(log_);
        wxPoint thumbnails[4];
        ASSERT_TRUE(testing_program::WaitUntil([&] {
            const wxImage shot = Shot(compare);
            for (int i = 0; i < 4; ++i)
                if ((thumbnails[i] = StripThumbnail(shot, i)).x < 0) return false;
            return true;
        }, 10s)) << "the strip does not show the four thumbnails";
        const std::string strip = std::string("strip-four-") + (theme == "Adwaita" ? "light" : "dark") + ".png";
        Keep(compare, strip, "comparison-" + strip);
        const auto at = [](wxPoint p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
        Events().Mark();
        ActAndSettle(compare, [&] { Output("xdotool mousemove --window " + compare + " " + at(thumbnails[0]) + " click 1"); });
        Output("xdotool mousemove --window " + compare + " " + at(thumbnails[1]));
        EXPECT_FALSE(WaitForEvent("strip info tip", {"b-green.jpg\\u000a2.3 KB\\u000a480x360x24b"}).empty())
            << Events().Since();
        Output("xdotool key ctrl+a");
        Output("xdotool key Delete");
        for (const auto& [name, colour] : kPictures) {
            const fs::path file = root_ / "pictures" / (std::string(name) + ".jpg");
            EXPECT_TRUE(testing_program::WaitUntil([&] { return !fs::exists(file); }, 20s)) << name << ReadFile(log_);
            EXPECT_TRUE(fs::exists(root_ / "data/Trash/files" / (std::string(name) + ".jpg"))) << name;
        }
        EXPECT_TRUE(testing_program::WaitUntil([&] {
            const wxImage shot = Shot(compare);
            for (int i = 0; i < 4; ++i)
                if (StripThumbnail(shot, i).x >= 0 || Shows(shot, i)) return false;
            return true;
        }, 20s)) << "the strip or the places still show a picture";
        CloseComparisonAndEnd(pid, frame, compare);
        fs::remove_all(root_ / "data/Trash");
    }
}

// Dragging the red thumbnail past the blue one (the third) puts it after blue: the strip shows
// the new order and the one place keeps showing red. A release within 25 pixels of the press
// moves nothing.
TEST_F(ComparisonProgramTest, DraggingAStripThumbnailReordersTheStrip) {
    pid_t pid = 0;
    std::string frame;
    const std::string compare = StartComparing(pid, frame, 4);
    ASSERT_FALSE(compare.empty()) << ReadFile(log_);
    Output("xdotool windowfocus --sync " + compare + " key 1");
    wxPoint red, green, blue;
    ASSERT_TRUE(testing_program::WaitUntil([&] {
        const wxImage shot = Shot(compare);
        red = StripThumbnail(shot, 0), green = StripThumbnail(shot, 1), blue = StripThumbnail(shot, 2);
        return ColoursShown(shot) == 1 && red.x >= 0 && green.x >= 0 && blue.x >= 0 && StripThumbnail(shot, 3).x >= 0;
    }, 10s)) << "the strip shows no thumbnails";
    // The press, a few small steps for the toolkit to see a drag, then the way to `to`.
    const auto drag = [&](wxPoint from, wxPoint to) {
        const auto at = [&](wxPoint p) {
            return " mousemove --window " + compare + " " + std::to_string(p.x) + " " + std::to_string(p.y);
        };
        std::string script = "xdotool" + at(from) + " sleep 0.2 mousedown 1";
        for (int step = 1; step <= 4; ++step) script += at(from + wxPoint(2 * step, 0)) + " sleep 0.1";
        for (int step = 1; step <= 8; ++step)
            script += at(wxPoint(from.x + (to.x - from.x) * step / 8, from.y + (to.y - from.y) * step / 8)) + " sleep 0.15";
        Output(script + " sleep 0.3 mouseup 1");
    };
    Events().Mark();
    drag(red, wxPoint(blue.x + 40, blue.y));
    ASSERT_FALSE(WaitForEvent("strip drag", {}).empty()) << Events().Since();
    ASSERT_FALSE(WaitForEvent("strip drag ended", {}).empty()) << Events().Since();
    EXPECT_FALSE(WaitForEvent("strip dropped", {"\"own\":true", "\"moved\":true"}).empty()) << Events().Since();
    EXPECT_FALSE(WaitForEvent("strip reordered", {"b-green.jpg"}).empty()) << Events().Since();
    EXPECT_TRUE(testing_program::WaitUntil([&] {
        const wxImage shot = Shot(compare);
        const wxPoint r = StripThumbnail(shot, 0), g = StripThumbnail(shot, 1), b = StripThumbnail(shot, 2);
        return g.x >= 0 && g.x < b.x && b.x < r.x && Shows(shot, 0);
    }, 20s)) << "red does not stand after blue";
    Keep(compare, "strip-reordered.png");

    // A drag released 20 pixels from its press is refused there and leaves green first.
    const wxPoint start = StripThumbnail(Shot(compare), 1);
    Events().Mark();
    drag(start, start + wxPoint(20, 0));
    EXPECT_FALSE(WaitForEvent("strip drag ended", {"\"effect\":0"}).empty()) << Events().Since();
    EXPECT_TRUE(WaitForEvent("strip reordered", {}, std::chrono::milliseconds(0)).empty()) << Events().Since();
    const wxImage after = Shot(compare);
    EXPECT_LT(StripThumbnail(after, 1).x, StripThumbnail(after, 2).x);
    EXPECT_LT(StripThumbnail(after, 2).x, StripThumbnail(after, 0).x);
    CloseComparisonAndEnd(pid, frame, compare);
}

TEST_F(ComparisonProgramTest, DeleteMovesTheActivePictureToTheTrashAndAPermanentDeleteAlwaysAsks) {
    pid_t pid = 0;
    std::string frame;
    const std::string compare = StartComparing(pid, frame, 2);
    ASSERT_FALSE(compare.empty()) << ReadFile(log_);
    const fs::path red = root_ / "pictures" / "a-red.jpg";
    // Shift+Delete, and Ctrl+Shift+Delete too, would remove the file for good: both ask, and
    // Escape keeps it.
    for (const char* keys : {"shift+Delete", "ctrl+shift+Delete"}) {
        SCOPED_TRACE(keys);
        Output("xdotool windowfocus --sync " + compare + " key " + keys);
        const std::string question = OtherWindow(pid, {frame, compare});
        ASSERT_FALSE(question.empty()) << "no question";
        Output("xdotool windowfocus --sync " + question + " key Escape");
        // Once the question has gone, its answer has been given.
        EXPECT_TRUE(testing_program::WaitUntil([&] { return !IsWindowViewable(question); }, 20s, 50ms));
        EXPECT_TRUE(fs::exists(red));
    }
    // Delete asks too; Return moves the picture to the trash and the comparison lets it go.
    Output("xdotool windowfocus --sync " + compare + " key Delete");
    ExpectRedTrashedAfterTheQuestion(pid, frame, compare);
    CloseComparisonAndEnd(pid, frame, compare);
}

TEST_F(ComparisonProgramTest, APlacesOwnDeleteMovesItsPictureToTheTrashAfterTheQuestion) {
    pid_t pid = 0;
    std::string frame;
    const std::string compare = StartComparing(pid, frame, 2);
    ASSERT_FALSE(compare.empty()) << ReadFile(log_);
    wxPoint deleteButton(-1, -1);
    ASSERT_TRUE(testing_program::WaitUntil([&] { return (deleteButton = SlotButton(Shot(compare), 5)).x >= 0; }, 20s));
    Keep(compare, "place-buttons.png");
    Output("xdotool mousemove --window " + compare + " " + std::to_string(deleteButton.x) + " " +
           std::to_string(deleteButton.y) + " sleep 0.3 click 1");
    ExpectRedTrashedAfterTheQuestion(pid, frame, compare);
    CloseComparisonAndEnd(pid, frame, compare);
}

// The file's type follows the name typed: a ".png" name is written as PNG, not in the source's JPEG.
TEST_F(ComparisonProgramTest, APlacesSaveAsWritesItsPictureUnderTheNameTheDialogTakes) {
    pid_t pid = 0;
    std::string frame;
    const std::string compare = StartComparing(pid, frame, 2);
    ASSERT_FALSE(compare.empty()) << ReadFile(log_);
    const struct {
        const char* name;
        const char* type;  // as ImageMagick's identify names it
    } cases[] = {{"saved-red.jpg", "JPEG"}, {"saved-red.png", "PNG"}};
    for (const auto& c : cases) {
        wxPoint saveAs(-1, -1);
        ASSERT_TRUE(testing_program::WaitUntil([&] { return (saveAs = SlotButton(Shot(compare), 4)).x >= 0; }, 20s));
        Click(compare, saveAs);
        const std::string dialog = FindWindow(pid, "^Save As$");
        ASSERT_FALSE(dialog.empty()) << ReadFile(log_);
        SettledShot(dialog);
        const fs::path saved = root_ / c.name;
        testing_program::AnswerFileChooser(dialog, saved, [&] { return fs::exists(saved); }, wxPoint(250, 32));
        ASSERT_TRUE(fs::exists(saved)) << c.name << "\n" << ReadFile(log_);
        testing_program::WaitUntil([&] { return !IsWindowViewable(dialog); }, 20s);
        // Written whole once ImageMagick reads it as a picture.
        testing_program::WaitUntil([&] { return Output("identify -format '%m' '" + saved.string() + "' 2>/dev/null") != ""; }, 20s);
        // ImageMagick reads a picture of the red picture's size and colour, of the type the name says.
        EXPECT_EQ(Output("identify -format '%m %wx%h' '" + saved.string() + "'"), std::string(c.type) + " 480x360")
            << c.name;
        int r = 0, g = 0, b = 0;
        ASSERT_EQ(std::sscanf(Output("identify -format '%[fx:int(255*mean.r)] %[fx:int(255*mean.g)] %[fx:int(255*mean.b)]' '" +
                                     saved.string() + "'").c_str(), "%d %d %d", &r, &g, &b), 3);
        EXPECT_NEAR(r, 0xd0, 12) << c.name;
        EXPECT_NEAR(g, 0x20, 12) << c.name;
        EXPECT_NEAR(b, 0x20, 12) << c.name;
    }
    EXPECT_TRUE(fs::exists(root_ / "pictures" / "a-red.jpg"));
    CloseComparisonAndEnd(pid, frame, compare);
}

TEST_F(ComparisonProgramTest, TheTextsButtonShowsEachPicturesTextUnderItAndIsKept) {
    pid_t pid = 0;
    std::string frame;
    const std::string compare = StartComparing(pid, frame, 2);
    ASSERT_FALSE(compare.empty()) << ReadFile(log_);
    const auto textShown = [&] {
        // The strip's text lies just above the place's own tool bar: dark text on the pane's light strip
        // or light on dark, either way more than the bar's few grey shades.
        const wxImage shot = Shot(compare);
        const wxPoint mark = SlotButton(shot, 6);
        if (mark.x < 0) return false;
        int light = 0;
        for (int y = std::max(0, mark.y - 40); y < mark.y - 14; ++y)
            for (int x = 12; x < shot.GetWidth() / 2 - 12; ++x) light += looks::PixelAt(shot, x, y).Red() > 180 &&
                                                                 looks::PixelAt(shot, x, y).Green() > 180;
        return light > 20;
    };
    // The tool bar's last button.
    Output("xdotool mousemove --window " + compare + " 547 14 click 1");
    EXPECT_TRUE(testing_program::WaitUntil(textShown, 20s));
    Keep(compare, "texts.png");
    CloseComparisonAndEnd(pid, frame, compare);
    // The switch is kept with the comparison's other options.
    EXPECT_EQ(StoredNumber(L"CompareText"), 1);
}

// The tool bar's last button opens the dialog of the fields the texts, the thumbnails and the
// properties panel show; Escape closes it and the comparison takes its keys again.
TEST_F(ComparisonProgramTest, TheDisplayFieldsButtonOpensItsDialog) {
    for (const std::string theme : {"Adwaita", "Adwaita:dark"}) {
        SCOPED_TRACE(theme);
        SetEnvironment("GTK_THEME", theme);
        pid_t pid = 0;
        std::string frame;
        const std::string compare = StartComparing(pid, frame, 2);
        ASSERT_FALSE(compare.empty()) << ReadFile(log_);
        Output("xdotool mousemove --window " + compare + " 643 14 click 1");
        const std::string dialog = FindWindow(pid, "^Properties Display$");
        ASSERT_FALSE(dialog.empty()) << ReadFile(log_);
        SettledShot(dialog);
        Keep(dialog, std::string("display-fields-") + (theme == "Adwaita" ? "light" : "dark") + ".png");
        Output("xdotool windowfocus --sync " + dialog + " key Escape");
        EXPECT_TRUE(testing_program::WaitUntil([&] { return !IsWindowViewable(dialog); }, 20s));
        Output("xdotool windowfocus --sync " + compare + " key 1");
        EXPECT_TRUE(testing_program::WaitUntil([&] { return ColoursShown(Shot(compare)) == 1; }, 20s));
        CloseComparisonAndEnd(pid, frame, compare);
    }
}

TEST_F(ComparisonProgramTest, TheDifferenceKeyShowsHowTwoPicturesOfOneSizeDiffer) {
    pid_t pid = 0;
    std::string frame;
    const std::string compare = StartComparing(pid, frame, 2);
    ASSERT_FALSE(compare.empty()) << ReadFile(log_);
    Output("xdotool windowfocus --sync " + compare + " key d");
    const std::string difference = FindWindow(pid, "^Difference Images");
    ASSERT_FALSE(difference.empty()) << ReadFile(log_);
    EXPECT_NE(Output("xdotool getwindowname " + difference).find("Image 1: a-red.jpg Image 2: b-green.jpg"),
              std::string::npos);
    // Red against green in hue: the JPEG's red lies just below 360 degrees, above green's 120, so
    // the first picture has the larger hue everywhere and the picture is red.
    EXPECT_TRUE(testing_program::WaitUntil([&] {
        const wxImage shot = Shot(difference);
        if (!shot.IsOk()) return false;
        const wxColour centre = looks::PixelAt(shot, 200, 250);
        return centre.Red() > 100 && centre.Green() < 40;
    }, 20s));
    Keep(difference, "difference.png");
    ASSERT_TRUE(CloseWindow(difference));
    EXPECT_TRUE(testing_program::WaitUntil([&] { return !IsWindowViewable(difference); }, 20s, 50ms));
    // The comparison takes keys again: one picture.
    Output("xdotool windowfocus --sync " + compare + " key 1");
    EXPECT_TRUE(testing_program::WaitUntil([&] { return ColoursShown(Shot(compare)) == 1; }, 20s));
    CloseComparisonAndEnd(pid, frame, compare);
}

// The properties panel docks at the right edge, so the single picture, centred in what is left,
// moves to the left: where the red picture's middle lies across the window, or -1.
static int RedMiddle(const wxImage& shot) {
    long sx = 0, n = 0;
    for (int y = 40; y < shot.GetHeight() - 300; y += 4)
        for (int x = 0; x < shot.GetWidth(); x += 4) {
            const wxColour c = looks::PixelAt(shot, x, y);
            if (c.Red() > 160 && c.Green() < 70 && c.Blue() < 70) sx += x, ++n;
        }
    return n > 100 ? int(sx / n) : -1;
}

TEST_F(ComparisonProgramTest, ThePropertiesKeyShowsThePanelBesideTheSinglePictureAndItIsKept) {
    for (const std::string theme : {"Adwaita", "Adwaita:dark"}) {
        SCOPED_TRACE(theme);
        SetEnvironment("GTK_THEME", theme);
        const std::string variant = theme == "Adwaita" ? "light" : "dark";
        pid_t pid = 0;
        std::string frame;
        const std::string compare = StartComparing(pid, frame, 2);
        ASSERT_FALSE(compare.empty()) << ReadFile(log_);
        // Two pictures: the key does nothing.
        Output("xdotool windowfocus --sync " + compare + " key i");
        // A key that must change nothing leaves no state to wait for: it is given time to act.
        std::this_thread::sleep_for(500ms);
        EXPECT_EQ(ColoursShown(Shot(compare)), 2);
        // One picture (1), then the panel (I): the picture makes room for it.
        Output("xdotool windowfocus --sync " + compare + " key 1");
        int alone = -1;
        ASSERT_TRUE(testing_program::WaitUntil([&] {
            const wxImage shot = Shot(compare);
            return ColoursShown(shot) == 1 && (alone = RedMiddle(shot)) > 0;
        }, 20s));
        Output("xdotool windowfocus --sync " + compare + " key i");
        EXPECT_TRUE(testing_program::WaitUntil([&] { return RedMiddle(Shot(compare)) < alone - 80; }, 20s))
            << "the picture stays where it was";
        SettledShot(compare);
        Keep(compare, "properties-" + variant + ".png");
        // Two pictures hide it; one picture shows it again, as it is switched on.
        Output("xdotool windowfocus --sync " + compare + " key 2");
        EXPECT_TRUE(testing_program::WaitUntil([&] { return ColoursShown(Shot(compare)) == 2; }, 20s));
        Output("xdotool windowfocus --sync " + compare + " key 1");
        EXPECT_TRUE(testing_program::WaitUntil([&] {
            const wxImage shot = Shot(compare);
            return ColoursShown(shot) == 1 && RedMiddle(shot) > 0 && RedMiddle(shot) < alone - 80;
        }, 20s)) << "colours " << ColoursShown(Shot(compare)) << ", middle " << RedMiddle(Shot(compare)) << " of " << alone;
        Keep(compare, "properties-again-" + variant + ".png");
        CloseComparisonAndEnd(pid, frame, compare);
        EXPECT_EQ(StoredNumber(L"PropertiesPanel"), 1) << "kept with the comparison's options";
        // The next comparison, down to one picture, shows it at once; the key hides it and it
        // stays off. (Compare itself needs two pictures.)
        pid = 0;
        frame = StartWithThumbnails(pid);
        ASSERT_FALSE(frame.empty()) << ReadFile(log_);
        Select(frame, 2);
        const std::string one = OpenComparison(pid, frame);
        ASSERT_FALSE(one.empty()) << ReadFile(log_);
        Output("xdotool windowfocus --sync " + one + " key 1");
        int beside = -1;
        EXPECT_TRUE(testing_program::WaitUntil([&] {
            const wxImage shot = Shot(one);
            return ColoursShown(shot) == 1 && (beside = RedMiddle(shot)) > 0;
        }, 10s)) << "the panel beside the single picture";
        Output("xdotool windowfocus --sync " + one + " key i");
        EXPECT_TRUE(testing_program::WaitUntil([&] { return RedMiddle(Shot(one)) > beside + 80; }, 20s))
            << "the panel stays";
        CloseComparisonAndEnd(pid, frame, one);
        EXPECT_EQ(StoredNumber(L"PropertiesPanel"), 0);
    }
}

TEST_F(ComparisonProgramTest, ToolsCompareShowsTheSelectedPicturesAndTheBrowserHidesUntilItCloses) {
    for (const std::string theme : {"Adwaita", "Adwaita:dark"}) {
        SCOPED_TRACE(theme);
        SetEnvironment("GTK_THEME", theme);
        pid_t pid = 0;
        const std::string frame = StartWithThumbnails(pid);
        ASSERT_FALSE(frame.empty()) << ReadFile(log_);
        Select(frame, 2);
        const std::string compare = OpenComparison(pid, frame);
        ASSERT_FALSE(compare.empty()) << ReadFile(log_);
        EXPECT_TRUE(testing_program::WaitUntil([&] { return !IsWindowViewable(frame); }, 20s)) << "the browser stays shown";
        // The two selected pictures, side by side; the title names the active one.
        EXPECT_TRUE(testing_program::WaitUntil([&] { return ColoursShown(Shot(compare)) == 2; }, 10s));
        EXPECT_NE(Output("xdotool getwindowname " + compare).find("a-red.jpg"), std::string::npos);
        Keep(compare, std::string("two-") + (theme == "Adwaita" ? "light" : "dark") + ".png");
        // Four pictures asked for with two items: the button is disabled, the two stay.
        ClickLayout(compare, 4);
        EXPECT_EQ(ColoursShown(Shot(compare)), 2);
        // One picture.
        ClickLayout(compare, 1);
        EXPECT_TRUE(testing_program::WaitUntil([&] { return ColoursShown(Shot(compare)) == 1; }, 20s));
        // Closing shows the browser again.
        ASSERT_TRUE(CloseWindow(compare));
        EXPECT_TRUE(testing_program::WaitUntil([&] { return IsWindowViewable(frame); }, 20s)) << ReadFile(log_);

        // Four selected: four pictures.
        Select(frame, 4);
        const std::string four = OpenComparison(pid, frame);
        ASSERT_FALSE(four.empty()) << ReadFile(log_);
        EXPECT_TRUE(testing_program::WaitUntil([&] { return ColoursShown(Shot(four)) == 4; }, 10s));
        Keep(four, std::string("four-") + (theme == "Adwaita" ? "light" : "dark") + ".png");
        // Three, then two pictures by the layout buttons.
        ClickLayout(four, 3);
        EXPECT_TRUE(testing_program::WaitUntil([&] { return ColoursShown(Shot(four)) == 3; }, 20s));
        ClickLayout(four, 2);
        EXPECT_TRUE(testing_program::WaitUntil([&] { return ColoursShown(Shot(four)) == 2; }, 20s));
        // Remove (the tool bar's last button) takes the active red picture out; its place shows
        // another one.
        Output("xdotool mousemove --window " + four + " 404 14 click 1");
        EXPECT_TRUE(testing_program::WaitUntil(
            [&] { return ColoursShown(Shot(four)) == 2 && ColoursShown(Shot(four), 0) == 2; }, 20s));
        Keep(four, std::string("removed-") + (theme == "Adwaita" ? "light" : "dark") + ".png");
        ASSERT_TRUE(CloseWindow(four));
        EXPECT_TRUE(testing_program::WaitUntil([&] { return IsWindowViewable(frame); }, 20s));
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
        // Closing stored the comparison's placement under the application's key.
        registry::CloseHives();
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kAppKey, 0, KEY_READ, &key), ERROR_SUCCESS);
        DWORD type = 0, size = 0;
        EXPECT_EQ(RegQueryValueExW(key, L"ImageCompareWndPos", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, DWORD(REG_BINARY));
        // The window's own rectangle (it was not maximised) and its workspace with the strip.
        DWORD left = 0;
        size = sizeof left;
        EXPECT_EQ(RegQueryValueExW(key, L"IC_WindowLeft", nullptr, &type, reinterpret_cast<BYTE*>(&left), &size),
                  ERROR_SUCCESS);
        char16_t layout[4096] = {};  // the store's strings are UTF-16
        size = sizeof layout - sizeof(char16_t);
        ASSERT_EQ(RegQueryValueExW(key, L"ComparatorLayout", nullptr, &type, reinterpret_cast<BYTE*>(layout), &size),
                  ERROR_SUCCESS);
        EXPECT_NE(std::u16string(layout).find(u"ThumbnailPane"), std::u16string::npos);
        RegCloseKey(key);
        registry::CloseHives();
    }
}

// Two pictures that exiftool tagged: the strips under them, their thumbnails' captions and the
// properties panel show their exposure values through the comparison's default fields (exposure
// bias, exposure time, F-number, ISO speed), and the ISO speed the green picture lacks shows as
// nothing, never as a raw "<Group:Field>" reference. Read back by tesseract, light and dark.
TEST_F(ComparisonProgramTest, TheStripsAndThePanelShowThePicturesExposureValues) {
    if (Output("command -v tesseract").empty()) GTEST_SKIP() << "tesseract-ocr missing";
    const fs::path red = root_ / "pictures" / "a-red.jpg", green = root_ / "pictures" / "b-green.jpg";
    Output("exiftool -q -overwrite_original -ExposureCompensation=+0.7 -ExposureTime=1/250 -FNumber=5.6 -ISO=200 '" +
           red.string() + "'");
    Output("exiftool -q -overwrite_original -ExposureCompensation=-1 -ExposureTime=1/60 -FNumber=8 '" +
           green.string() + "'");
    ASSERT_EQ(Output("exiftool -s3 -n -ExposureCompensation -ExposureTime -FNumber -ISO '" + red.string() + "'"),
              "0.7\n0.004\n5.6\n200\n");
    ASSERT_EQ(Output("exiftool -s3 -n -ExposureCompensation -ExposureTime -FNumber -ISO '" + green.string() + "'"),
              "-1\n0.01666666667\n8\n");
    // A window wide enough for the values, the texts under the places, and the panel whenever one
    // picture is shown, its list tall enough for both row groups.
    StoreUserDword(kAppKey, L"CompareText", 1);
    StoreUserDword(kAppKey, L"PropertiesPanel", 1);
    StoreUserDword(kAppKey, L"CompareMaximized", 0);
    for (const auto& [name, value] : {std::pair{L"IC_WindowLeft", 0}, std::pair{L"IC_WindowTop", 0},
                                      std::pair{L"IC_WindowRight", 1200}, std::pair{L"IC_WindowBottom", 900}})
        StoreUserDword(kAppKey, name, DWORD(value));
    StoreUserDword((std::wstring(kAppKey) + L"\\Comparator\\BCGPControlBar-59649").c_str(), L"SplitterPos", 330);
    for (const DWORD scheme : {0u, 2u}) {
        const std::string variant = scheme == 0 ? "light" : "dark";
        SCOPED_TRACE(variant);
        StoreColorScheme(kAppKey, scheme);
        pid_t pid = 0;
        std::string frame;
        const std::string compare = StartComparing(pid, frame, 2);
        ASSERT_FALSE(compare.empty()) << ReadFile(log_);
        // Each place's text: the strip just above its own tool bar, whose Mark button's green
        // tick is the one green in the left half above the thumbnail pane (265 pixels with its bar).
        std::string left, right;
        const auto stripsRead = [&] {
            const wxImage shot = Shot(compare, "strips.png");
            const int half = shot.GetWidth() / 2;
            int tickTop = -1;
            for (int y = 40; y < shot.GetHeight() - 270 && tickTop < 0; ++y)
                for (int x = 0; x < half && tickTop < 0; ++x) {
                    const wxColour c = looks::PixelAt(shot, x, y);
                    if (c.Green() > c.Red() + 60 && c.Green() > c.Blue() + 60) tickTop = y;
                }
            if (tickTop < 0) return false;
            left = TextIn("strips.png", wxRect(0, tickTop - 46, half, 42));
            right = TextIn("strips.png", wxRect(half, tickTop - 46, half, 42));
            return left.find("1/250") != std::string::npos && right.find("1/60") != std::string::npos;
        };
        EXPECT_TRUE(testing_program::WaitUntil(stripsRead, 10s, 500ms)) << left << "\n" << right;
        Keep(compare, "exposure-strips-" + variant + ".png");
        EXPECT_NE(left.find("0.70"), std::string::npos) << left;
        EXPECT_NE(left.find("5.6"), std::string::npos) << left;
        EXPECT_NE(right.find("1.00"), std::string::npos) << right;
        EXPECT_NE(right.find("f/8"), std::string::npos) << right;
        for (const std::string& text : {left, right}) EXPECT_EQ(text.find('<'), std::string::npos) << text;
        // The thumbnails' captions: the same fields under each name, the red one's ISO speed too.
        const int bottom = Shot(compare, "strips.png").GetHeight();
        // The captions wrap under the names, in cells 120 pixels apart, above the 24-pixel bar.
        const std::string redCell = WithoutBlanks(TextIn("strips.png", wxRect(0, bottom - 107, 120, 40)));
        const std::string greenCell = WithoutBlanks(TextIn("strips.png", wxRect(120, bottom - 107, 120, 40)));
        EXPECT_NE(redCell.find("1/250"), std::string::npos) << redCell;
        EXPECT_NE(redCell.find("ISO200"), std::string::npos) << redCell;
        EXPECT_NE(greenCell.find("1/60"), std::string::npos) << greenCell;
        EXPECT_EQ(greenCell.find("ISO"), std::string::npos) << greenCell;

        // One picture: the panel beside it lists the red picture's values, then the green one's.
        // Its metadata rows are read column by column, the labels apart from the values.
        Output("xdotool windowfocus --sync " + compare + " key 1");
        std::string labels, values;
        const auto panelReads = [&](const char* wanted) {
            return testing_program::WaitUntil([&] {
                const wxImage shot = Shot(compare, "panel.png");
                const int right = shot.GetWidth();
                labels = WithoutBlanks(TextIn("panel.png", wxRect(right - 298, 192, 96, 86)));
                values = WithoutBlanks(TextIn("panel.png", wxRect(right - 196, 192, 196, 86)));
                return values.find(wanted) != std::string::npos;
            }, 10s, 500ms);
        };
        EXPECT_TRUE(panelReads("1/250")) << labels << "\n" << values;
        Keep(compare, "exposure-panel-" + variant + ".png");
        EXPECT_NE(values.find("0.70"), std::string::npos) << values;
        EXPECT_NE(values.find("5.6"), std::string::npos) << values;
        EXPECT_NE(values.find("ISO200"), std::string::npos) << values;
        Output("xdotool windowfocus --sync " + compare + " key Next");
        EXPECT_TRUE(panelReads("1/60")) << labels << "\n" << values;
        Keep(compare, "exposure-panel-green-" + variant + ".png");
        EXPECT_NE(values.find("f/8"), std::string::npos) << values;
        // The ISO speed the picture lacks leaves no row, as it leaves no text in the strip.
        EXPECT_EQ(labels.find("ISO"), std::string::npos) << labels;
        EXPECT_EQ(values.find("ISO"), std::string::npos) << values;
        EXPECT_EQ(values.find('<'), std::string::npos) << values;
        CloseComparisonAndEnd(pid, frame, compare);
        // The browser reads the files again at the next start only when they changed.
        Output("touch '" + red.string() + "' '" + green.string() + "'");
    }
}

// The tool bar's Buttons button hides the places' previous and next buttons and the histogram's
// channel menu leaves out the red channel: both are kept, and the next comparison, after a
// restart, opens without the buttons and with the channels as they were left.
TEST_F(ComparisonProgramTest, TheButtonsAndTheHistogramChannelsAreKeptAcrossARestart) {
    const auto buttonsShown = [&](const std::string& compare) { return SlotButton(Shot(compare), 6).x >= 0; };
    for (const DWORD scheme : {0u, 2u}) {
        SCOPED_TRACE(scheme);
        StoreColorScheme(kAppKey, scheme);
        StoreUserDword(kAppKey, L"PrevNextButtons", 1);
        StoreUserDword(kAppKey, L"CompareHistRed", 1);
        const std::string suffix = scheme == 0 ? "-light" : "-dark";
        pid_t pid = 0;
        std::string frame;
        std::string compare = StartComparing(pid, frame, 2);
        ASSERT_FALSE(compare.empty()) << ReadFile(log_);
        ASSERT_TRUE(testing_program::WaitUntil([&] { return buttonsShown(compare); }, 20s)) << "no buttons at first";
        // The Buttons button stands after Texts (547).
        Output("xdotool mousemove --window " + compare + " " + std::to_string(kButtonsButton.x) + " " +
               std::to_string(kButtonsButton.y) + " click 1");
        EXPECT_TRUE(testing_program::WaitUntil([&] { return !buttonsShown(compare); }, 20s)) << "the buttons stayed";
        Keep(compare, "no-buttons" + suffix + ".png");
        // The arrow beside the histogram button: its menu's Red, once the menu is on the screen.
        ASSERT_TRUE(ActAndWaitForPopup([&] {
            Output("xdotool mousemove --window " + compare + " " + std::to_string(kChannelsButton.x) + " " +
                   std::to_string(kChannelsButton.y) + " click 1");
        })) << "no channel menu";
        Output("import -window root '" + (root_ / "channels.png").string() + "'");
        KeepForReader(LoadShot(root_ / "channels.png"), "comparison-channels" + suffix + ".png");
        Output("xdotool key r");
        EXPECT_TRUE(testing_program::WaitUntil([&] { return StoredNumber(L"CompareHistRed") == 0; }, 20s))
            << "the red channel was not written at once";
        CloseComparisonAndEnd(pid, frame, compare);
        EXPECT_EQ(StoredNumber(L"PrevNextButtons"), 0);

        // After a restart the places open without their buttons.
        compare = StartComparing(pid, frame, 2);
        ASSERT_FALSE(compare.empty()) << ReadFile(log_);
        // The pictures are shown; buttons that must not come are looked for once the window holds still.
        EXPECT_LT(SlotButton(SettledShot(compare), 6).x, 0) << "the buttons came back";
        EXPECT_EQ(StoredNumber(L"CompareHistRed"), 0);
        Keep(compare, "restarted" + suffix + ".png");
        CloseComparisonAndEnd(pid, frame, compare);
    }
}

namespace {

// A text value under the application key, for the program the test starts next.
void StoreUserString(const wchar_t* name, const std::wstring& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kAppKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The store keeps strings as UTF-16LE bytes.
    const std::vector<uint8_t> bytes = win::WideToUtf16LE(value, true);
    RegSetValueExW(key, name, 0, REG_SZ, bytes.data(), DWORD(bytes.size()));
    RegCloseKey(key);
    registry::CloseHives();
}

// The colour `hex` (an sRGB colour) as ImageMagick's colour management sends it to a monitor of
// the `monitor` profile: what a colour-managed place must show.
wxColour ThroughMonitorProfile(const char* hex, const std::string& monitor) {
    const std::string text = Output(std::string("convert -size 1x1 xc:'") + hex +
                                    "' -profile /usr/share/color/icc/sRGB.icc -profile '" + monitor +
                                    "' -depth 8 -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:");
    int r = -1, g = -1, b = -1;
    std::istringstream(text) >> r >> g >> b;
    return r < 0 ? wxColour() : wxColour(r, g, b);
}

// Whether `colour` covers a picture's area in the left or the right half of the places.
bool HalfShows(const wxImage& shot, bool right, const wxColour& colour) {
    int samples = 0;
    const int from = right ? shot.GetWidth() / 2 : 0, to = right ? shot.GetWidth() : shot.GetWidth() / 2;
    for (int y = 40; y < shot.GetHeight() - 300; y += 6)
        for (int x = from; x < to; x += 6) {
            const wxColour c = looks::PixelAt(shot, x, y);
            samples += std::abs(c.Red() - colour.Red()) < 12 && std::abs(c.Green() - colour.Green()) < 12 &&
                       std::abs(c.Blue() - colour.Blue()) < 12;
        }
    return samples > 100;
}

}  // namespace

// The tool bar's Colour Management button opens the active place's own colour settings: with the
// monitor's profile set to Adobe RGB, ticking "Use color management" makes the red picture on the
// left show through the profile while the green one on the right keeps its numbers, and the
// right place's settings still have the switch off.
TEST_F(ComparisonProgramTest, ColourManagementShowsTheActivePictureThroughTheMonitorProfile) {
    const std::string monitor = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc";
    ASSERT_TRUE(fs::exists(monitor));
    const wxColour red(kPictures[0][1]), green(kPictures[1][1]);
    const wxColour managedRed = ThroughMonitorProfile(kPictures[0][1], monitor);
    ASSERT_TRUE(managedRed.IsOk());
    for (const DWORD scheme : {0u, 2u}) {
        SCOPED_TRACE(scheme);
        StoreColorScheme(kAppKey, scheme);
        StoreUserDword(kAppKey, L"ColorMgt-Enabled", 0);
        StoreUserString(L"ColorMgt-MonitorProfile", std::wstring(monitor.begin(), monitor.end()));
        const std::string suffix = scheme == 0 ? "-light" : "-dark";
        pid_t pid = 0;
        std::string frame;
        const std::string compare = StartComparing(pid, frame, 2);
        ASSERT_FALSE(compare.empty()) << ReadFile(log_);
        const wxImage before = Shot(compare);
        ASSERT_TRUE(HalfShows(before, false, red) && HalfShows(before, true, green));
        // The button stands after Buttons; the left place is the active one.
        Click(compare, {kButtonsButton.x + 23, kButtonsButton.y});
        const std::string settings = OtherWindow(pid, {frame, compare});
        ASSERT_FALSE(settings.empty()) << "no settings dialog";
        ASSERT_TRUE(testing_program::WaitUntil([&] { return IsWindowViewable(settings); }, 20s));
        ShotForReader(settings, "comparison-colour-settings" + suffix + ".png");
        // The switch stands at its top left, OK in its bottom row left of Cancel and Help.
        std::istringstream geometry(Output("xdotool getwindowgeometry --shell " + settings));
        int width = 0, height = 0;
        for (std::string line; std::getline(geometry, line);) {
            if (line.rfind("WIDTH=", 0) == 0) width = std::stoi(line.substr(6));
            if (line.rfind("HEIGHT=", 0) == 0) height = std::stoi(line.substr(7));
        }
        ASSERT_GT(width, 300);
        Click(settings, {16, 22});
        Click(settings, {width - 230, height - 22});
        EXPECT_TRUE(testing_program::WaitUntil([&] { return !IsWindowViewable(settings); }, 20s)) << "the dialog stayed";
        EXPECT_TRUE(testing_program::WaitUntil([&] {
            const wxImage shot = Shot(compare);
            return HalfShows(shot, false, managedRed) && HalfShows(shot, true, green);
        }, 20s)) << "the left picture is not shown through the profile";
        Keep(compare, "colour-managed" + suffix + ".png");
        // The right place has settings of its own: its dialog (the switch off, as the shot shows)
        // cancelled, both places show as before.
        Click(compare, {Shot(compare).GetWidth() * 3 / 4, 200});
        Click(compare, {kButtonsButton.x + 23, kButtonsButton.y});
        const std::string other = OtherWindow(pid, {frame, compare});
        ASSERT_FALSE(other.empty()) << "no settings dialog for the right place";
        ASSERT_TRUE(testing_program::WaitUntil([&] { return IsWindowViewable(other); }, 20s));
        ShotForReader(other, "comparison-colour-settings-right" + suffix + ".png");
        Output("xdotool windowfocus --sync " + other + " key Escape");
        EXPECT_TRUE(testing_program::WaitUntil([&] { return !IsWindowViewable(other); }, 20s)) << "the dialog stayed";
        const wxImage after = Shot(compare);
        EXPECT_TRUE(HalfShows(after, false, managedRed) && HalfShows(after, true, green));
        CloseComparisonAndEnd(pid, frame, compare);
    }
}

}  // namespace
}  // namespace ComparisonProgramTest_cpp
