// The viewer as a user meets it in the started program: a double-click on a thumbnail opens the
// picture, the arrow keys step through the folder's pictures (the text file left out, no wrap at
// the end), Escape hands the window back to the browser, Enter opens the focused picture again,
// and F11 goes full screen, which Escape leaves before it returns to the browser. A picture named
// on the command line opens in the viewer alone, also when a running instance takes it over.
// What a new user meets besides: the first start's picture-type question in the frame's bar with
// nothing else in the way, "/kill" and the exit switch with it open, a folder argument listed,
// a folder entered from the list that comes back from the viewer alone, and the selection's size.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <wx/image.h>

#include "LooksRight.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "TestEventLog.h"

namespace ViewerEndToEndProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {


class ViewerEndToEndProgramTest : public LumvueProgramTest {
protected:
    ViewerEndToEndProgramTest() : LumvueProgramTest("viewer-end-to-end") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
    }
    bool WaitFor(const std::function<bool()>& done) {
        return testing_program::WaitUntil(done, std::chrono::milliseconds(10000), std::chrono::milliseconds(50));
    }
    static bool Viewable(const std::string& window) {
        return Output("xwininfo -id " + window + " 2>/dev/null").find("IsViewable") != std::string::npos;
    }
    // Without FindWindow's wait: the check that a window is absent must not take its 10 s. The
    // title is matched anywhere in either of the window's names, so "^...$" finds the viewer too.
    // The viewer against its reference picture; the status bar's decode time is the run's own.
    void ExpectLooks(const std::string& viewer, const char* reference) {
        const wxRect decodeTime(550, 678, 130, 22);
        const double differing =
            WaitForLookOutside(viewer, std::string(LUMVUE_TEST_DATA) + "/" + reference, 400, decodeTime);
        EXPECT_GE(differing, 0) << reference;
        EXPECT_LT(differing, 400) << reference;
    }
    static std::string VisibleNow(pid_t pid, const std::string& title) {
        return Output("xdotool search --onlyvisible --pid " + std::to_string(pid) + " --name '" + title + "' 2>/dev/null");
    }
    // The entries of the strip's menu `title` as the frame's updates left them when it opened,
    // "text" -> enabled, pop-ups included; the menu is closed again.
    std::map<std::string, bool> MenuEntries(TestEventLog& eventLog, const std::string& frame, const std::string& title) {
        std::map<std::string, bool> entries;
        const std::string altKey = "alt+" + std::string(1, char(std::tolower(title[0])));
        if (!eventLog.OpenMenu(frame, altKey, title)) return entries;
        const std::string line = eventLog.WaitFor("menu opened", {"\"title\":\"" + title + "\""});
        static const std::regex entry(
            R"re(\{"text":"((?:[^"\\]|\\.)*)",(?:"id":[0-9]+,)?"enabled":(true|false)(?:,"help":"(?:[^"\\]|\\.)*")?(?:,"key":"[^"]*")?\})re");
        for (auto it = std::sregex_iterator(line.begin(), line.end(), entry); it != std::sregex_iterator(); ++it)
            entries[(*it)[1].str()] = (*it)[2].str() == "true";
        eventLog.Mark();
        Output("xdotool key Escape");
        eventLog.WaitFor("menu closed", {"\"title\":\"" + title + "\""});
        return entries;
    }
    // Five distinct photographs of 3000 x 2000 and one of 6000 x 4000 compressed by cjpeg, a PNG and
    // a text file.
    fs::path MakePictures() {
        const fs::path pictures = root_ / "pictures";
        fs::create_directories(pictures);
        const char* colours[] = {"#c02020", "#20a020", "#2040c0", "#c0a020", "#a020a0"};
        for (int i = 0; i < 5; ++i)
            Output(std::string("convert -size 3000x2000 gradient:'") + colours[i] + "'-black ppm:- | cjpeg -quality 90 > " +
                   (pictures / (std::string(1, char('a' + i)) + ".jpg")).string());
        Output("convert -size 640x480 xc:'#20a0a0' " + (pictures / "f.png").string());
        // The size of a camera's picture, last in the list.
        Output("convert -size 6000x4000 gradient:'#a0a0a0'-black ppm:- | cjpeg -quality 90 > " + (pictures / "g.jpg").string());
        std::ofstream(pictures / "notes.txt") << "not a picture\n";
        return pictures;
    }
};

}  // namespace

TEST_F(ViewerEndToEndProgramTest, DoubleClickArrowsEscapeEnterAndFullScreen) {
    const fs::path pictures = MakePictures();

    const fs::path log = root_ / "program.log";
    const fs::path events = root_ / "events.jsonl";
    SetEnvironment("LUMVUE_TEST_EVENTS", events.string());
    const pid_t pid = Start({}, log);
    const std::string browser = FindFrame(pid);
    ASSERT_FALSE(browser.empty()) << ReadFile(log);
    // The third thumbnail (blue) is listed.
    const wxPoint third(kFirstCell.x + 2 * kCellPitch + 50, kFirstCell.y + 12);
    ASSERT_TRUE(WaitFor([&] {
        const wxColour c = looks::PixelAt(Shot(browser), third.x, third.y);
        return c.Blue() > 100 && c.Red() < 60;
    })) << ReadFile(log);

    // A double-click opens the viewer on it; the browser is no longer mapped.
    Output("xdotool mousemove --window " + browser + " " + std::to_string(third.x) + " " + std::to_string(third.y) +
           " click --repeat 2 --delay 80 1");
    std::string viewer;
    ASSERT_TRUE(WaitFor([&] { return !(viewer = FindWindow(pid, "^c\\.jpg - Lumvue Pro$")).empty(); })) << ReadFile(log);
    EXPECT_TRUE(WaitFor([&] { return Viewable(viewer) && !Viewable(browser); }));
    // Seven pictures: the text file is left out.
    TestEventLog eventLog(events);
    EXPECT_FALSE(eventLog.WaitFor("viewer opened", {R"("item":"c.jpg","position":2,"count":7})"}).empty())
        << eventLog.Since();
    EXPECT_FALSE(eventLog.WaitFor("image painted", {R"("item":"c.jpg","position":2,)"}).empty()) << eventLog.Since();
    ExpectLooks(viewer, "viewer-opened.png");

    // Right, Right, Left: each step's picture painted whole at its place; then to the last
    // picture, where Right stays.
    const auto key = [&](const char* name) { Output("timeout 5 xdotool windowfocus --sync " + viewer + " key " + name); };
    const auto shows = [&](const char* title) {
        return WaitFor([&] { return FindWindow(pid, std::string("^") + title + " - Lumvue Pro$") == viewer; });
    };
    const std::pair<const char*, const char*> steps[] = {{"Right", R"("item":"d.jpg","position":3,)"},
                                                         {"Right", R"("item":"e.jpg","position":4,)"},
                                                         {"Left", R"("item":"d.jpg","position":3,)"},
                                                         {"Right", R"("item":"e.jpg","position":4,)"},
                                                         {"Right", R"("item":"f.png","position":5,)"},
                                                         {"Right", R"("item":"g.jpg","position":6,"width":)"}};
    for (const auto& [name, painted] : steps) {
        eventLog.Mark();
        key(name);
        EXPECT_FALSE(eventLog.WaitFor("image painted", {painted}).empty()) << name << ": " << eventLog.Since();
    }
    EXPECT_TRUE(shows("g\\.jpg"));
    // At the last picture Right changes nothing; Left then paints the one before, and nothing came
    // between the two keys.
    eventLog.Mark();
    key("Right");
    key("Left");
    EXPECT_FALSE(eventLog.WaitFor("image painted", {R"("item":"f.png","position":5,)"}).empty()) << eventLog.Since();
    EXPECT_EQ(eventLog.LinesOf("image painted").size(), 1u) << eventLog.Since();
    key("Right");
    EXPECT_TRUE(shows("g\\.jpg"));
    ExpectLooks(viewer, "viewer-last.png");
    key("Left");
    key("Left");
    key("Left");
    EXPECT_TRUE(shows("d\\.jpg"));
    // One notch of the wheel towards the user steps one picture: Left then comes back to where the
    // notch started (a notch that stepped twice would leave Left on e.jpg).
    eventLog.Mark();
    Output("timeout 5 xdotool mousemove --window " + viewer + " 500 300 click 5");
    EXPECT_FALSE(eventLog.WaitFor("image painted", {R"("item":"e.jpg","position":4,)"}).empty()) << eventLog.Since();
    key("Left");
    EXPECT_FALSE(eventLog.WaitFor("image painted", {R"("item":"d.jpg","position":3,)"}).empty()) << eventLog.Since();
    EXPECT_EQ(eventLog.LinesOf("image painted").size(), 2u) << eventLog.Since();
    EXPECT_TRUE(shows("d\\.jpg"));

    // Escape: the browser again with the picture shown last focused and selected, the viewer hidden.
    eventLog.Mark();
    key("Escape");
    ASSERT_TRUE(WaitFor([&] { return Viewable(browser) && !Viewable(viewer); })) << ReadFile(log);
    EXPECT_FALSE(eventLog.WaitFor("selection changed", {R"("count":1,"focused":"d.jpg")"}).empty()) << eventLog.Since();
    const std::string switches = ReadFile(events);
    const size_t toView = switches.find(R"("event":"mode switched","to":"view"})");
    EXPECT_NE(toView, std::string::npos) << switches;
    EXPECT_NE(switches.find(R"("event":"mode switched","to":"manage"})", toView), std::string::npos) << switches;
    // Enter opens the focused picture, the one the viewer showed last.
    Output("timeout 5 xdotool windowfocus --sync " + browser + " key Return");
    ASSERT_TRUE(WaitFor([&] { return Viewable(viewer); })) << ReadFile(log);
    EXPECT_TRUE(shows("d\\.jpg"));

    // F11 covers the screen; Escape leaves full screen and stays; Escape again returns.
    const std::string screen = Output("xwininfo -root | grep -E 'Width|Height'");
    const auto fullScreen = [&] { return Output("xwininfo -id " + viewer + " | grep -E 'Width|Height'") == screen; };
    // F11 toggles every time: in, out, in again.
    for (const bool in : {true, false, true}) {
        key("F11");
        EXPECT_TRUE(WaitFor([&] { return fullScreen() == in; })) << in << Output("xwininfo -id " + viewer) << screen;
    }
    key("Escape");
    EXPECT_TRUE(WaitFor([&] { return Output("xwininfo -id " + viewer + " | grep -E 'Width|Height'") != screen; }));
    EXPECT_TRUE(Viewable(viewer));
    eventLog.Mark();
    key("Escape");
    EXPECT_TRUE(WaitFor([&] { return Viewable(browser) && !Viewable(viewer); })) << ReadFile(log);
    EXPECT_FALSE(eventLog.WaitFor("mode switched", {R"("to":"manage")"}).empty()) << eventLog.Since();

    // File > Exit ends the program.
    PressMenuKey(browser, "alt+f");
    Output("xdotool key x");
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}

TEST_F(ViewerEndToEndProgramTest, AFileArgumentOpensTheViewerAlone) {
    const fs::path pictures = MakePictures();

    const fs::path log = root_ / "program.log";
    const pid_t pid = Start({(pictures / "b.jpg").string()}, log);
    std::string viewer;
    ASSERT_TRUE(WaitFor([&] { return !(viewer = FindWindow(pid, "^b\\.jpg - Lumvue Pro$")).empty(); })) << ReadFile(log);
    // The viewer is the only window mapped: the browser never showed.
    EXPECT_TRUE(Viewable(viewer));
    EXPECT_EQ(VisibleNow(pid, "Lumvue Pro"), viewer + "\n") << ReadFile(log);
    ExpectLooks(viewer, "viewer-argument.png");

    const auto key = [&](const char* name) { Output("timeout 5 xdotool windowfocus --sync " + viewer + " key " + name); };
    const auto shows = [&](const std::string& title) {
        return WaitFor([&] { return FindWindow(pid, "^" + title + " - Lumvue Pro$") == viewer; });
    };
    // Right steps to the next picture of the file's folder.
    key("Right");
    EXPECT_TRUE(shows("c\\.jpg")) << ReadFile(log);

    // Later starts from another folder name their pictures relative to it, odd names among them:
    // each ends at once and the running viewer shows its picture. (A name that is not ASCII ended
    // the program; the focus waits then waited for a window that had gone, which hung the test:
    // each xdotool wait has its time limit.)
    const fs::path elsewhere = root_ / "elsewhere" / "start here";
    fs::create_directories(elsewhere);
    const std::vector<std::vector<std::string>> starts = {
        {"../../pictures/d.jpg"},
        {"with blank.jpg"},
        {"it's \"quoted\" $HOME.jpg"},
        {"--", "-dash.jpg"},
        {"\u00e9t\u00e9 \u65e5\u672c.jpg"},
    };
    for (const auto& args : starts) {
        const std::string name = fs::path(args.back()).filename().string();
        if (name != "d.jpg") fs::copy_file(pictures / "a.jpg", elsewhere / name);
        EXPECT_EQ(Run(args, elsewhere), 0) << name << ReadFile(root_ / "second.log");
        EXPECT_TRUE(WaitFor([&] { return Output("xdotool getwindowname " + viewer) == name + " - Lumvue Pro\n"; }))
            << name << ": " << Output("xdotool getwindowname " + viewer) << ReadFile(log);
    }
    // Back to the pictures' folder for what follows.
    EXPECT_EQ(Run({"c.jpg"}, pictures), 0) << ReadFile(root_ / "second.log");
    EXPECT_TRUE(shows("c\\.jpg")) << ReadFile(log);

    // Escape shows the browser on the file's folder, whose second thumbnail is the green b.jpg.
    key("Escape");
    std::string browser;
    EXPECT_TRUE(WaitFor([&] {
        browser = VisibleNow(pid, "Lumvue Pro");
        browser = browser.substr(0, browser.find('\n'));
        return !browser.empty() && browser != viewer && !Viewable(viewer);
    })) << ReadFile(log);
    EXPECT_TRUE(WaitFor([&] {
        const wxColour c = looks::PixelAt(Shot(browser), kFirstCell.x + kCellPitch + 50, kFirstCell.y + 12);
        return c.Green() > 100 && c.Red() < 60;
    })) << ReadFile(log);
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}

TEST_F(ViewerEndToEndProgramTest, AMissingFileArgumentStartsTheBrowserAlone) {
    const fs::path picture = root_ / "pictures" / "b.jpg";
    fs::create_directories(picture.parent_path());
    Output("convert -size 600x400 gradient:'#20a020'-black ppm:- | cjpeg > " + picture.string());
    const fs::path log = root_ / "program.log";
    const pid_t pid = Start({(root_ / "missing.jpg").string()}, log);
    // The one window is the browser, not an empty viewer: a picture handed over later opens in
    // a window of its own.
    const std::string first = FindFrame(pid);
    ASSERT_FALSE(first.empty()) << ReadFile(log);
    EXPECT_NE(ReadFile(log).find("missing.jpg: there is no such file"), std::string::npos) << ReadFile(log);
    EXPECT_EQ(Run({picture.string()}), 0) << ReadFile(root_ / "second.log");
    const std::string viewer = FindWindow(pid, "^b\\.jpg - Lumvue Pro$");
    EXPECT_FALSE(viewer.empty()) << ReadFile(log);
    EXPECT_NE(viewer, first);
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}

namespace {

// The windows of `pid` on screen that carry a title, but `frame`.
std::string OtherTitledWindows(pid_t pid, const std::string& frame) {
    std::string others;
    std::istringstream ids(Output("xdotool search --onlyvisible --pid " + std::to_string(pid) + " --name '' 2>/dev/null"));
    for (std::string id; std::getline(ids, id);)
        if (id != frame && Output("xdotool getwindowname " + id + " 2>/dev/null") != "\n")
            others += id + ": " + Output("xdotool getwindowname " + id + " 2>/dev/null");
    return others;
}

}  // namespace

TEST_F(ViewerEndToEndProgramTest, AFirstStartAsksInItsFrameAndEndsWhateverIsOpen) {
    MakePictures();
    // A fresh home: the picture types are checked at start, and no program is their default.
    StoreUserDword(kAppKey, L"VerifyFileAssocs", 1);
    const fs::path log = root_ / "program.log";
    const fs::path events = root_ / "events.jsonl";
    SetEnvironment("LUMVUE_TEST_EVENTS", events.string());
    TestEventLog eventLog(events);
    pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    // The question is in the frame's bar; the frame is the only window and takes the keys.
    EXPECT_FALSE(eventLog.WaitFor("question shown", {"JPEG"}).empty()) << eventLog.Since() << ReadFile(log);
    EXPECT_FALSE(eventLog.WaitFor("listing complete").empty()) << eventLog.Since();
    EXPECT_EQ(OtherTitledWindows(pid, frame), "");
    eventLog.Mark();
    // The bar moves the list down by its height: the click is on the lower part of the picture.
    Output("timeout 5 xdotool windowfocus --sync " + frame + " mousemove --window " + frame + " " +
           std::to_string(kFirstCell.x + 50) + " " + std::to_string(kFirstCell.y + 60) + " click 1");
    EXPECT_FALSE(eventLog.WaitFor("selection changed", {R"("count":1,"focused":"a.jpg")"}).empty()) << eventLog.Since();
    // "/kill" ends it with the question open.
    EXPECT_EQ(Run({"/kill"}), 0) << ReadFile(root_ / "second.log");
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);

    // The exit switch ends a start that asks, at its first whole screen.
    SetEnvironment("LUMVUE_EXIT_AFTER_FIRST_SCREEN", "1");
    pid = Start({}, log);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}

TEST_F(ViewerEndToEndProgramTest, FolderArgumentsAndAFolderEnteredFromTheList) {
    const fs::path pictures = MakePictures();
    // A folder of its own, first in the list: a picture under 1000 bytes (its size is shown in
    // bytes, exactly) and one more.
    const fs::path trip = pictures / "a-trip";
    fs::create_directories(trip);
    Output("convert -size 8x8 xc:'#c02020' " + (trip / "small.jpg").string());
    Output("convert -size 300x200 xc:'#2040c0' " + (trip / "wide.jpg").string());
    const fs::path other = root_ / "elsewhere";
    Output("convert -size 300x200 xc:'#20a020' " + (other / "green.jpg").string());

    const fs::path log = root_ / "program.log";
    const fs::path events = root_ / "events.jsonl";
    SetEnvironment("LUMVUE_TEST_EVENTS", events.string());
    TestEventLog eventLog(events);
    // A folder argument lists that folder; a later start's folder is listed by the running one.
    const pid_t pid = Start({trip.string() + "/"}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    EXPECT_FALSE(eventLog.WaitFor("listing complete", {"\"folder\":\"" + trip.string() + "\"", R"("count":2)"}).empty())
        << eventLog.Since();
    eventLog.Mark();
    EXPECT_EQ(Run({other.string()}), 0) << ReadFile(root_ / "second.log");
    EXPECT_FALSE(eventLog.WaitFor("listing complete", {"\"folder\":\"" + other.string() + "\"", R"("count":1)"}).empty())
        << eventLog.Since();
    eventLog.Mark();
    EXPECT_EQ(Run({pictures.string()}), 0) << ReadFile(root_ / "second.log");
    EXPECT_FALSE(eventLog.WaitFor("listing complete", {"\"folder\":\"" + pictures.string() + "\""}).empty())
        << eventLog.Since();

    // The folder entered with a double-click in the list; a click selects its small picture, whose
    // size the status bar gives as the selection's, stat's to the byte.
    const auto doubleClickFirst = [&] {
        Output("timeout 5 xdotool windowfocus --sync " + frame + " mousemove --window " + frame + " " +
               std::to_string(kFirstCell.x + 50) + " " + std::to_string(kFirstCell.y + 12) +
               " click --repeat 2 --delay 80 1");
    };
    eventLog.Mark();
    doubleClickFirst();
    EXPECT_FALSE(eventLog.WaitFor("listing complete", {"\"folder\":\"" + trip.string() + "\"", R"("count":2)"}).empty())
        << eventLog.Since();
    eventLog.Mark();
    Output("timeout 5 xdotool mousemove --window " + frame + " " + std::to_string(kFirstCell.x + 50) + " " +
           std::to_string(kFirstCell.y + 12) + " click 1");
    const std::string selected = std::to_string(fs::file_size(trip / "small.jpg"));
    EXPECT_FALSE(eventLog.WaitFor("status shown", {R"("count":"1 item selected ()" + selected + " ", R"("item":"small.jpg")"}).empty())
        << selected << "\n" << eventLog.Since();

    // Open the picture, Escape: the folder it came from is listed again, alone.
    eventLog.Mark();
    doubleClickFirst();
    EXPECT_FALSE(eventLog.WaitFor("viewer opened", {R"("item":"small.jpg")"}).empty()) << eventLog.Since();
    std::string viewer;
    ASSERT_TRUE(WaitFor([&] { return !(viewer = FindWindow(pid, "^small\\.jpg - Lumvue Pro$")).empty(); })) << ReadFile(log);
    eventLog.Mark();
    Output("timeout 5 xdotool windowfocus --sync " + viewer + " key Escape");
    EXPECT_FALSE(eventLog.WaitFor("mode switched", {R"("to":"manage")"}).empty()) << eventLog.Since();
    EXPECT_FALSE(eventLog.WaitFor("selection changed", {R"("focused":"small.jpg")"}).empty()) << eventLog.Since();
    for (const std::string& line : eventLog.LinesOf("listing complete"))
        EXPECT_NE(line.find("\"folder\":\"" + trip.string() + "\""), std::string::npos) << line.substr(0, 300);
    for (const std::string& line : eventLog.LinesOf("caption shown"))
        EXPECT_EQ(line.find("folders"), std::string::npos) << line;

    // Manage mode's Help › About shows the program's about box.
    ASSERT_TRUE(eventLog.OpenMenu(frame, "alt+h", "Help")) << eventLog.Since();
    Output("xdotool key a");
    EXPECT_FALSE(FindWindow(pid, "About").empty()) << ReadFile(log);
    Output("xdotool key Escape");
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}

// The manage mode's menus walked with nothing selected and again with a picture selected, as
// their entries stand when they open: the commands on a selection are off, then on; the commands
// that wait for a window of their own are off either way; what always works is on. (That every
// entry shown has a command group to run it is the frame's command table test.)
// The frame's title names the listed folder before the program's name, as the window list shows
// it; "Show the full path in the title bar" gives the folder's whole path instead.
TEST_F(ViewerEndToEndProgramTest, TheTitleNamesTheListedFolder) {
    const fs::path trip = root_ / "pictures" / "a trip";
    fs::create_directories(trip);
    Output("convert -size 300x200 xc:'#2040c0' '" + (trip / "wide.jpg").string() + "'");
    struct Row {
        DWORD fullPath;
        std::string title;
    };
    for (const Row& row : {Row{0, "a trip - Lumvue Pro"}, Row{1, trip.string() + " - Lumvue Pro"}}) {
        SCOPED_TRACE(row.title);
        StoreUserDword(kAppKey, L"ShowFullPathInTitle", row.fullPath);
        const fs::path log = root_ / ("title-" + std::to_string(row.fullPath) + ".log");
        const pid_t pid = Start({trip.string()}, log);
        const std::string frame = FindFrame(pid);
        ASSERT_FALSE(frame.empty()) << ReadFile(log);
        const auto title = [&] { return Output("xdotool getwindowname " + frame + " 2>/dev/null"); };
        EXPECT_TRUE(WaitFor([&] { return title() == row.title + "\n"; })) << title();
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
    }
}

// A first start shows the frame maximised; un-maximised as a window manager's button does it, the
// frame comes back at its normal size, not at the smallest it allows.
TEST_F(ViewerEndToEndProgramTest, AFirstMaximisedFrameUnMaximisesToItsNormalSize) {
    if (Output("command -v openbox").empty() || Output("command -v wmctrl").empty())
        GTEST_SKIP() << "openbox or wmctrl missing";
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kAppKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    RegDeleteValueW(key, L"ModeWndPos");  // no placement stored yet
    RegCloseKey(key);
    registry::CloseHives();
    const std::string manager = Output("openbox >/dev/null 2>&1 & echo $!");
    const fs::path log = root_ / "maximised.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    const auto state = [&] { return Output("xprop -id " + frame + " _NET_WM_STATE"); };
    EXPECT_TRUE(WaitFor([&] { return state().find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos; })) << state();
    Output("wmctrl -i -r " + frame + " -b remove,maximized_vert,maximized_horz");
    EXPECT_TRUE(WaitFor([&] { return state().find("MAXIMIZED") == std::string::npos; })) << state();
    const auto geometry = [&] { return Output("xdotool getwindowgeometry " + frame); };
    EXPECT_TRUE(WaitFor([&] { return geometry().find("Geometry: 1024x700") != std::string::npos; })) << geometry();
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
    Output("kill " + manager);
}

TEST_F(ViewerEndToEndProgramTest, TheMenusOfferWhatWorksWithASelectionAndWithout) {
    MakePictures();
    const fs::path log = root_ / "program.log";
    const fs::path events = root_ / "events.jsonl";
    SetEnvironment("LUMVUE_TEST_EVENTS", events.string());
    TestEventLog eventLog(events);
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_FALSE(eventLog.WaitFor("first screen painted").empty()) << eventLog.Since();
    const std::vector<std::string> titles = {"File", "Edit", "View", "Go", "Database", "Tools", "Help"};
    const auto walk = [&] {
        std::map<std::string, std::map<std::string, bool>> menus;
        for (const std::string& title : titles) {
            menus[title] = MenuEntries(eventLog, frame, title);
            EXPECT_FALSE(menus[title].empty()) << title;
        }
        return menus;
    };
    const auto without = walk();
    eventLog.Mark();
    Output("timeout 5 xdotool windowfocus --sync " + frame + " mousemove --window " + frame + " " +
           std::to_string(kFirstCell.x + 50) + " " + std::to_string(kFirstCell.y + 12) + " click 1");
    ASSERT_FALSE(eventLog.WaitFor("selection changed", {R"("count":1,"focused":"a.jpg")"}).empty()) << eventLog.Since();
    const auto with = walk();

    const struct {
        const char* menu;
        const char* entry;
        bool withoutSelection, withSelection;
    } rules[] = {
        // On the selection.
        {"File", "Open with Application", false, true},
        {"File", "Edit with Application", false, true},
        {"Edit", "Cut", false, true},
        {"Edit", "Copy", false, true},
        {"Edit", "Delete", false, true},
        {"Edit", "Rename", false, true},
        {"Edit", "Captions...", false, true},
        {"Edit", "Toggle Tag", false, true},
        {"Edit", "Copy to Folder...", false, true},
        {"Edit", "Move to Folder...", false, true},
        {"Tools", "Rotate Clockwise", false, true},
        {"Tools", "Rotate Counter-clockwise", false, true},
        {"Database", "Rebuild Thumbnails", false, true},
        // A picture is no archive.
        {"Edit", "Extract to Folder...", false, false},
        // Waiting for its window.
        {"View", "Burn Basket", false, false},
        // Always there.
        {"Database", "Restore...", true, true},
        {"Database", "Folder Maintenance...", true, true},
        {"Database", "Import Catalog...", true, true},
        {"Database", "Convert Catalog...", true, true},
        {"File", "Open\u2026", true, true},
        {"File", "New Folder", true, true},
        {"File", "Exit", true, true},
        {"Edit", "Select All", true, true},
        {"Go", "Refresh", true, true},
        {"Tools", "Options...", true, true},
        {"Help", "About Lumvue Pro", true, true},
    };
    for (const auto& rule : rules) {
        SCOPED_TRACE(std::string(rule.menu) + " \u203a " + rule.entry);
        const auto& before = without.at(rule.menu);
        const auto& after = with.at(rule.menu);
        ASSERT_EQ(before.count(rule.entry), 1u);
        ASSERT_EQ(after.count(rule.entry), 1u);
        EXPECT_EQ(before.at(rule.entry), rule.withoutSelection) << "with nothing selected";
        EXPECT_EQ(after.at(rule.entry), rule.withSelection) << "with a.jpg selected";
    }
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}

// The frame, its properties pane, the delete prompt and the viewer under the light and the dark
// theme, the program's colours following it, each kept for a reader (LUMVUE_SHOT_DIR): the prompt
// asks its question, and every word tesseract reads on them stands out from its ground by 4.5:1.
TEST_F(ViewerEndToEndProgramTest, TheFrameThePromptAndTheViewerReadWellInEitherTheme) {
    MakePictures();
    // The program's colours follow the desktop's theme.
    StoreDesktopColorScheme(kAppKey);
    for (const std::string theme : {"Adwaita", "Adwaita:dark"}) {
        SCOPED_TRACE(theme);
        SetEnvironment("GTK_THEME", theme);
        const std::string look = theme == "Adwaita" ? "light" : "dark";
        const fs::path log = root_ / ("looks-" + look + ".log");
        const fs::path events = root_ / ("looks-" + look + ".jsonl");
        SetEnvironment("LUMVUE_TEST_EVENTS", events.string());
        TestEventLog eventLog(events);
        const pid_t pid = Start({}, log);
        const std::string frame = FindFrame(pid);
        ASSERT_FALSE(frame.empty()) << ReadFile(log);
        ASSERT_FALSE(eventLog.WaitFor("first screen painted").empty()) << eventLog.Since();
        eventLog.Mark();
        Output("timeout 5 xdotool windowfocus --sync " + frame + " mousemove --window " + frame + " " +
               std::to_string(kFirstCell.x + 50) + " " + std::to_string(kFirstCell.y + 12) + " click 1");
        ASSERT_FALSE(eventLog.WaitFor("status shown", {R"("item":"a.jpg")"}).empty()) << eventLog.Since();
        const wxImage shown = SettledShot(frame);
        KeepForReader(shown, "end-to-end-frame-" + look + ".png");
        EXPECT_TRUE(looks::ShotTextIsReadable(shown)) << "the frame";

        // Delete asks first; nothing has gone while it is open.
        Output("timeout 5 xdotool windowfocus --sync " + frame + " key Delete");
        std::string prompt;
        ASSERT_TRUE(WaitFor([&] { return !(prompt = OtherTitledWindows(pid, frame)).empty(); })) << ReadFile(log);
        prompt = prompt.substr(0, prompt.find(':'));
        const wxImage asked = SettledShot(prompt);
        KeepForReader(asked, "end-to-end-delete-prompt-" + look + ".png");
        std::string words;
        for (const looks::ShotWord& word : looks::WordsIn(asked)) words += word.text + " ";
        EXPECT_NE(words.find("Delete"), std::string::npos) << "the prompt's question: " << words;
        EXPECT_TRUE(looks::ShotTextIsReadable(asked)) << "the prompt";
        Output("timeout 5 xdotool windowfocus --sync " + prompt + " key Escape");
        ASSERT_TRUE(WaitFor([&] { return OtherTitledWindows(pid, frame).empty(); }));
        EXPECT_TRUE(fs::exists(root_ / "pictures" / "a.jpg"));

        // The viewer on the picture.
        eventLog.Mark();
        Output("timeout 5 xdotool windowfocus --sync " + frame + " key Return");
        EXPECT_FALSE(eventLog.WaitFor("image painted", {R"("item":"a.jpg")"}).empty()) << eventLog.Since();
        const std::string viewer = FindWindow(pid, "^a\\.jpg - Lumvue Pro$");
        ASSERT_FALSE(viewer.empty()) << ReadFile(log);
        const wxImage viewed = SettledShot(viewer);
        KeepForReader(viewed, "end-to-end-viewer-" + look + ".png");
        EXPECT_TRUE(looks::ShotTextIsReadable(viewed)) << "the viewer";
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
    }
}

}  // namespace
}  // namespace ViewerEndToEndProgramTest_cpp
