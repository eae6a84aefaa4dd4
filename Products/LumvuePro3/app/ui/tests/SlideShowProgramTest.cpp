// Slide shows in the started program over a folder of three JPEGs: the browser's Tools › Slide
// Shows › Start Slide Show plays the selection full screen at once (or asks first on the source
// page when "MediaDontAsk" is 0), Configure Slide Show... shows the settings dialog whose OK starts
// the show, and so do the viewer's Tools › Slide Show and Slide Show Settings... over the viewer's
// list, and the CPU engine when a setting forces it; Escape ends the show and the frame stays.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "FakeScreenSaver.h"
#include "Foundation/RegistryKey.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "Win/TextCodec.h"

// Last: Xlib's macros (None, Bool, Status) would change the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace SlideShowProgramTest_cpp {
namespace {
namespace {

namespace fs = std::filesystem;
using testing_program::Output;
using testing_program::ReadFile;

constexpr const char* kShowTitle = "^Vyk Slideshow$";

class SlideShowProgramTest : public LumvueProgramTest {
protected:
    SlideShowProgramTest() : LumvueProgramTest("slideshow") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
        MakePictures({{"a", "#c03030"}, {"b", "#30a030"}, {"c", "#3030c0"}}, {}, "160x120");
    }
    // The show of three items is on the screen, kept for the reader; Escape ends it.
    void SeeShowAndEnd(pid_t pid, const std::string& shot) {
        ASSERT_FALSE(WaitForEvent("slide show started", {"\"items\":3"}).empty()) << Events().Since() << ReadFile(log_);
        const std::string show = FindWindow(pid, kShowTitle);
        ASSERT_FALSE(show.empty()) << ReadFile(log_);
        KeepForReader(SettledShot(show), shot);
        Output("xdotool windowfocus --sync " + show + " key Escape");
        EXPECT_TRUE(WaitForWindowGone(pid, kShowTitle));
    }
    // The settings dialog is up and takes keys, on `page` with `pages`; kept for the reader, then
    // its OK (the default button) starts the show.
    void SeeDialogAndPressOk(pid_t pid, const std::string& page, const std::string& pages, const std::string& shot) {
        ASSERT_FALSE(WaitForEvent("slide show dialog shown", {"\"page\":\"" + page + "\"", pages}).empty())
            << Events().Since() << ReadFile(log_);
        const std::string dialog = FindWindow(pid, "^Slide Show$");
        ASSERT_FALSE(dialog.empty()) << ReadFile(log_);
        KeepForReader(SettledShot(dialog), shot);
        Events().Mark();
        Output("xdotool windowfocus --sync " + dialog + " key Return");
    }
    // The browser over the `files` pictures, all selected, with Tools › Slide Shows open and
    // `command` enabled in it.
    void OpenBrowserSlideShows(pid_t& pid, int command, int files = 3) {
        const std::string frame = StartAndSelectAll(log_, files, pid);
        ASSERT_FALSE(frame.empty());
        PressMenuKey(frame, "alt+t");
        PressSubmenuKey("i");
        ASSERT_FALSE(WaitForEvent("submenu opened", {"\"id\":" + std::to_string(command) + ",\"enabled\":true"}).empty())
            << Events().Since();
        Events().Mark();
    }
    // The browser's Start Slide Show over the `files` selected pictures, playing `items` slides on
    // `engine`.
    void StartBrowserShow(pid_t& pid, const std::string& engine, int files = 3, int items = 3) {
        ASSERT_NO_FATAL_FAILURE(OpenBrowserSlideShows(pid, 2042, files));
        Output("xdotool key s");
        const std::string slides = "\"items\":" + std::to_string(items);
        ASSERT_FALSE(WaitForEvent("slideshow started", {"\"engine\":\"" + engine + "\"", slides}).empty())
            << Events().Since() << ReadFile(log_);
    }
    // Moves the pointer over the show a few pixels at a time until `seen` answers true: the show's
    // first motion only says where the pointer is, the next ones bring its controls.
    static bool MoveOverShowUntil(const std::function<bool()>& seen) {
        int step = 0;
        return testing_program::WaitUntil(
            [&] {
                ++step;
                Output("xdotool mousemove --sync " + std::to_string(300 + 10 * (step % 5)) + " 300");
                return seen();
            },
            testing_program::kHangBound);
    }
    // The started show's control panel once a mouse move over the show has faded it in to its
    // 210 of 255; its place on the screen.
    wxRect ShowControlPanel(pid_t pid) {
        const bool faded = MoveOverShowUntil([&] {
            for (const std::string& line : Events().LinesOf("control panel alpha"))
                if (line.find("\"alpha\":210") != std::string::npos) return true;
            return false;
        });
        EXPECT_TRUE(faded) << Events().Since();
        panel_ = FindWindow(pid, "^Slide Show Controls$");
        EXPECT_FALSE(panel_.empty()) << ReadFile(log_);
        if (!faded || panel_.empty()) return {};
        const std::string geometry = Output("xdotool getwindowgeometry --shell " + panel_);
        const auto value = [&](const std::string& name) {
            const size_t at = geometry.find(name + "=");
            return at == std::string::npos ? -1 : std::stoi(geometry.substr(at + name.size() + 1));
        };
        return wxRect(value("X"), value("Y"), value("WIDTH"), value("HEIGHT"));
    }
    // A click on the shown control panel `panel` at `dx` from the middle of its buttons (the play
    // button is centred 20 above the bottom of the 80-pixel panel; next, 32 pixels wide as the
    // play button, lies 10 pixels right of it).
    static void ClickPanelButton(const wxRect& panel, int dx) {
        Output("xdotool mousemove --sync " + std::to_string(panel.x + panel.width / 2 + dx) + " " +
               std::to_string(panel.y + 44) + " click 1");
    }
    // A music folder of two one-second WAVs (made by the test's own sound source), set as the
    // show's "MusicFolder"; the sounds go to a clocked silent sink.
    void StoreMusicFolder() {
        SetEnvironment("LUMVUE_AUDIO_SINK", "fakesink sync=true");
        const fs::path music = root_ / "music";
        fs::create_directories(music);
        for (const char* name : {"1.wav", "2.wav"}) {
            const std::string second = "audiotestsrc num-buffers=10 samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=1";
            Output("gst-launch-1.0 -q " + second + " ! wavenc ! filesink location='" + (music / name).string() + "'");
            ASSERT_TRUE(fs::exists(music / name)) << name;
        }
        {
            RegistryKey key;
            ASSERT_EQ(key.CreateWriteKey(HKEY_CURRENT_USER, kAppKey), ERROR_SUCCESS);
            ASSERT_EQ(key.SetString(L"SlideShowMusicFolder", win::Utf8ToWide(music.string()).c_str()), ERROR_SUCCESS);
        }
        registry::CloseHives();
    }
    // The viewer over the pictures with its Tools menu open.
    void OpenViewerTools(pid_t& pid, const std::string& picture = "a") {
        Events().Mark();
        pid = Start({picture + ".jpg"}, log_, root_ / "pictures");
        const std::string viewer = FindWindow(pid, picture + "\\.jpg - Lumvue Pro$");
        ASSERT_FALSE(viewer.empty()) << ReadFile(log_);
        ASSERT_FALSE(WaitForEvent("image painted").empty()) << Events().Since();
        ASSERT_TRUE(Events().OpenMenu(viewer, "alt+t", "Tools")) << Events().Since();
        Events().Mark();
    }
    void EndProgram(pid_t pid) {
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
    fs::path log_;
    std::string panel_;  // the control panel's window, once ShowControlPanel found it
};

// The threads of process `pid` by their names (GStreamer names each of its streaming threads
// after its element and pad, "wavparse0:sink").
std::vector<std::string> ThreadNames(pid_t pid) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        names.push_back(name);
    }
    return names;
}
// The threads of `pid` but GLib's D-Bus worker, which the first bus connection starts and which
// stays for the process's life whatever the connection's owner does.
size_t ThreadsButTheBusWorker(pid_t pid) {
    const std::vector<std::string> names = ThreadNames(pid);
    return size_t(std::count_if(names.begin(), names.end(), [](const std::string& name) { return name != "gdbus"; }));
}
size_t StreamingThreads(pid_t pid) {
    const std::vector<std::string> names = ThreadNames(pid);
    return size_t(std::count_if(names.begin(), names.end(),
                                [](const std::string& name) { return name.find(':') != std::string::npos; }));
}
// Where the top-level window that holds X window `window` (decimal id) stands among the root's
// children, bottom first (a window manager's frame counts for the window it holds); -1 when the
// window is not there.
int StackingIndex(const std::string& window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return -1;
    const Window root = DefaultRootWindow(display);
    Window at = Window(std::stoul(window)), top = 0;
    for (int depth = 0; depth < 16 && at && !top; ++depth) {
        Window rootOf = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, at, &rootOf, &parent, &children, &count)) break;
        if (children) XFree(children);
        if (parent == root) top = at;
        at = parent;
    }
    int index = -1;
    Window rootOf = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (top && XQueryTree(display, root, &rootOf, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i)
            if (children[i] == top) index = int(i);
        if (children) XFree(children);
    }
    XCloseDisplay(display);
    return index;
}

// The monitors of the test's display as RandR 1.5 gives them (what the toolkit's displays are).
std::vector<wxRect> Monitors() {
    std::vector<wxRect> monitors;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return monitors;
    int count = 0;
    if (XRRMonitorInfo* info = XRRGetMonitors(display, DefaultRootWindow(display), True, &count)) {
        for (int i = 0; i < count; ++i) monitors.emplace_back(info[i].x, info[i].y, info[i].width, info[i].height);
        XRRFreeMonitors(info);
    }
    XCloseDisplay(display);
    return monitors;
}

// The names in `folder`, its sub-folders' included.
std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> files;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) files.insert(entry.path().string());
    return files;
}

constexpr const char* kBasicOnly = "\"pages\":[{\"name\":\"basic\"},{\"name\":\"advanced\"},{\"name\":\"text\"}]";
constexpr const char* kSourceAndBasic = "\"pages\":[{\"name\":\"source\"},{\"name\":\"basic\"},{\"name\":\"advanced\"},{\"name\":\"text\"}]";

}  // namespace

TEST_F(SlideShowProgramTest, TheBrowsersStartSlideShowPlaysTheSelection) {
    pid_t pid = 0;
    ASSERT_NO_FATAL_FAILURE(OpenBrowserSlideShows(pid, 2042));
    Output("xdotool key s");
    SeeShowAndEnd(pid, "program-browser-slide-show.png");
    EndProgram(pid);
}

// With a display time of one second the GL show moves on by itself: its first three slides come
// in forward order, each after the first through one of the chosen transitions; Escape ends it
// for that reason.
TEST_F(SlideShowProgramTest, TheStartedShowMovesOnByItselfInForwardOrderWithItsTransitions) {
    StoreUserDword(kAppKey, L"SlideShowDelay", 1);
    pid_t pid = 0;
    ASSERT_NO_FATAL_FAILURE(StartBrowserShow(pid, "GL"));
    ASSERT_FALSE(WaitForEvent("slide shown", {"\"position\":2"}).empty()) << Events().Since();
    const std::vector<std::string> slides = Events().LinesOf("slide shown");
    ASSERT_GE(slides.size(), 3u);
    const char* const names[] = {"a.jpg", "b.jpg", "c.jpg"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(slides[size_t(i)]);
        EXPECT_EQ(EventNumber(slides[size_t(i)], "position"), i);
        EXPECT_NE(slides[size_t(i)].find("\"name\":\"" + std::string(names[i]) + "\""), std::string::npos);
        // The first slide comes with the start; the others through a named transition.
        EXPECT_EQ(slides[size_t(i)].find("\"transition\":\"\"") == std::string::npos, i > 0);
    }
    const std::string show = FindWindow(pid, kShowTitle);
    ASSERT_FALSE(show.empty()) << ReadFile(log_);
    Output("xdotool windowfocus --sync " + show + " key Escape");
    EXPECT_FALSE(WaitForEvent("slideshow closed", {"\"reason\":\"escape\""}).empty()) << Events().Since();
    EXPECT_TRUE(WaitForWindowGone(pid, kShowTitle));
    EndProgram(pid);
}

// Without a window manager, on either engine, the full-screen show takes the keyboard from the
// frame whose menu started it: Escape typed to whatever has the focus (nothing gives the show the
// focus first) ends the show for that reason, and the frame is there again.
TEST_F(SlideShowProgramTest, EscapeTypedWithoutFocusingTheShowEndsIt) {
    for (const bool cpu : {false, true}) {
        SCOPED_TRACE(cpu ? "CPU engine" : "GL engine");
        StoreUserDword(kAppKey, L"SlideShowForceCpuEngine", cpu ? 1 : 0);
        StoreUserDword(kAppKey, L"SlideShowShowSlideshowWarning", 0);
        pid_t pid = 0;
        ASSERT_NO_FATAL_FAILURE(StartBrowserShow(pid, cpu ? "CPU" : "GL"));
        const std::string show = FindWindow(pid, kShowTitle);
        ASSERT_FALSE(show.empty()) << ReadFile(log_);
        // The show asks for the focus once the server has mapped it; a key before that would be
        // the frame's, as it is for any program.
        EXPECT_TRUE(testing_program::WaitUntil([&] { return Output("xdotool getwindowfocus") == show + "\n"; },
                                               testing_program::kHangBound))
            << Output("xdotool getwindowfocus") << " has the focus, the show is " << show;
        Output("xdotool key Escape");
        EXPECT_FALSE(WaitForEvent("slideshow closed", {"\"reason\":\"escape\""}).empty()) << Events().Since();
        EXPECT_TRUE(WaitForWindowGone(pid, kShowTitle));
        EXPECT_FALSE(FindFrame(pid).empty());
        EndProgram(pid);
    }
}

// With the longest display time only the key moves the show on: Right starts the transition to
// the second slide, whose first frame is told before the slide is shown through it.
TEST_F(SlideShowProgramTest, RightStartsTheTransitionToTheNextSlide) {
    StoreUserDword(kAppKey, L"SlideShowDelay", 30);
    pid_t pid = 0;
    ASSERT_NO_FATAL_FAILURE(StartBrowserShow(pid, "GL"));
    const std::string show = FindWindow(pid, kShowTitle);
    ASSERT_FALSE(show.empty()) << ReadFile(log_);
    Events().Mark();
    Output("xdotool windowfocus --sync " + show + " key Right");
    const std::string frame = WaitForEvent("slide transition frame", {"\"engine\":\"GL\""});
    ASSERT_FALSE(frame.empty()) << Events().Since();
    const std::string shown = WaitForEvent("slide shown", {"\"position\":1", "\"name\":\"b.jpg\""});
    ASSERT_FALSE(shown.empty()) << Events().Since();
    // The frame names the transition that the slide is shown through.
    const size_t named = frame.find("\"transition\":");
    ASSERT_NE(named, std::string::npos);
    const std::string transition = frame.substr(named, frame.find('"', named + 14) + 1 - named);
    EXPECT_NE(shown.find(transition), std::string::npos) << frame << "\n" << shown;
    EXPECT_EQ(frame.find("\"transition\":\"\""), std::string::npos) << frame;
    Output("xdotool windowfocus --sync " + show + " key Escape");
    EXPECT_TRUE(WaitForWindowGone(pid, kShowTitle));
    EndProgram(pid);
}

// A three-page TIFF beside the three JPEGs gives a slide a page, shown after them in play order.
TEST_F(SlideShowProgramTest, AThreePageTiffGivesThreeSlides) {
    StoreUserDword(kAppKey, L"SlideShowDelay", 1);
    Output("convert -size 160x120 xc:'#c0c030' xc:'#30c0c0' xc:'#c030c0' '" + (root_ / "pictures" / "d.tif").string() +
           "'");
    pid_t pid = 0;
    ASSERT_NO_FATAL_FAILURE(StartBrowserShow(pid, "GL", 4, 6));
    ASSERT_FALSE(WaitForEvent("slide shown", {"\"position\":5", "\"name\":\"d.tif\""}).empty()) << Events().Since();
    int pages = 0;
    for (const std::string& line : Events().LinesOf("slide shown"))
        if (line.find("\"name\":\"d.tif\"") != std::string::npos) ++pages;
    EXPECT_EQ(pages, 3) << Events().Since();
    const std::string show = FindWindow(pid, kShowTitle);
    ASSERT_FALSE(show.empty()) << ReadFile(log_);
    Output("xdotool windowfocus --sync " + show + " key Escape");
    EXPECT_TRUE(WaitForWindowGone(pid, kShowTitle));
    EndProgram(pid);
}

// The started show's control panel: hidden until the mouse moves over the show, then faded in to
// its 210 of 255 above it; its next button moves the counter from the first picture to the second,
// and Escape typed into the panel ends the show.
TEST_F(SlideShowProgramTest, TheStartedShowsControlPanelFadesInOnAMouseMoveAndGoesOn) {
    pid_t pid = 0;
    ASSERT_NO_FATAL_FAILURE(OpenBrowserSlideShows(pid, 2042));
    Output("xdotool key s");
    ASSERT_FALSE(WaitForEvent("control panel counter", {"\"current\":1,\"total\":3"}).empty()) << Events().Since();
    const wxRect panel = ShowControlPanel(pid);
    ASSERT_GT(panel.width, 0);
    KeepForReader(SettledShot(panel_), "program-slide-show-control-panel.png");
    const auto click = [&](int dx) { ClickPanelButton(panel, dx); };
    // Paused first, so that only the click on next moves the show on from where it is.
    click(0);
    ASSERT_FALSE(WaitForEvent("control panel released", {"\"paused\":1"}).empty()) << Events().Since();
    const std::vector<std::string> counts = Events().LinesOf("control panel counter");
    ASSERT_FALSE(counts.empty());
    const size_t at = counts.back().find("\"current\":");
    const int current = std::stoi(counts.back().substr(at + 10));
    Events().Mark();
    click(16 + 10 + 16);
    const std::string following = "\"current\":" + std::to_string(current % 3 + 1) + ",\"total\":3";
    ASSERT_FALSE(WaitForEvent("control panel counter", {following}).empty()) << Events().Since();
    Output("xdotool windowfocus --sync " + panel_ + " key Escape");
    EXPECT_TRUE(WaitForWindowGone(pid, kShowTitle));
    EndProgram(pid);
}

// With a display time of one second, the control panel's pause holds the show: while three
// display times pass by the show's own clock no slide comes; its next then moves on, and its
// close ends the show for that reason.
TEST_F(SlideShowProgramTest, TheControlPanelsPauseHoldsTheShowItsNextMovesOnAndItsCloseEndsIt) {
    StoreUserDword(kAppKey, L"SlideShowDelay", 1);
    pid_t pid = 0;
    ASSERT_NO_FATAL_FAILURE(StartBrowserShow(pid, "GL"));
    const wxRect panel = ShowControlPanel(pid);
    ASSERT_GT(panel.width, 0);
    ClickPanelButton(panel, 0);
    ASSERT_FALSE(WaitForEvent("control panel released", {"\"paused\":1"}).empty()) << Events().Since();
    // A transition under way when the pause came has been told by the first display time held.
    ASSERT_FALSE(WaitForEvent("slideshow held", {"\"display times\":1"}).empty()) << Events().Since();
    Events().Mark();
    ASSERT_FALSE(WaitForEvent("slideshow held", {"\"display times\":4"}).empty()) << Events().Since();
    EXPECT_TRUE(Events().LinesOf("slide shown").empty()) << Events().Since();
    Events().Mark();
    ClickPanelButton(panel, 16 + 10 + 16);
    ASSERT_FALSE(WaitForEvent("slide shown").empty()) << Events().Since();
    Events().Mark();
    Output("xdotool mousemove --sync " + std::to_string(panel.x + panel.width - 30) + " " +
           std::to_string(panel.y + panel.height / 2) + " click 1");
    EXPECT_FALSE(WaitForEvent("slideshow closed", {"\"reason\":\"close button\""}).empty()) << Events().Since();
    EXPECT_TRUE(WaitForWindowGone(pid, kShowTitle));
    EndProgram(pid);
}

// The control panel comes above the full-screen show whenever it fades in: without a window
// manager, and under one (openbox, which raises a window that is clicked), also after a click on
// the show beside it.
TEST_F(SlideShowProgramTest, TheControlPanelStaysAboveTheShowWithAndWithoutAWindowManager) {
    for (const bool manager : {false, true}) {
        SCOPED_TRACE(manager ? "under openbox" : "without a window manager");
        if (manager) {
            ASSERT_TRUE(StartWindowManager()) << "openbox did not take the screen";
        }
        pid_t pid = 0;
        ASSERT_NO_FATAL_FAILURE(StartBrowserShow(pid, "GL"));
        const std::string show = FindWindow(pid, kShowTitle);
        ASSERT_FALSE(show.empty()) << ReadFile(log_);
        const wxRect panel = ShowControlPanel(pid);
        ASSERT_GT(panel.width, 0);
        EXPECT_GT(StackingIndex(panel_), StackingIndex(show));
        // A click on the show beside the panel (which a window manager answers by raising the
        // show); once the panel has faded in again it is above the show again.
        Output("xdotool mousemove --sync " + std::to_string(panel.x + panel.width / 2) + " " +
               std::to_string(std::max(panel.y - 100, 10)) + " click 1");
        EXPECT_TRUE(MoveOverShowUntil([&] {
            return testing_program::IsWindowViewable(panel_) && StackingIndex(panel_) > StackingIndex(show);
        })) << Output("xwininfo -root -children");
        Output("xdotool windowfocus --sync " + show + " key Escape");
        EXPECT_TRUE(WaitForWindowGone(pid, kShowTitle));
        EndProgram(pid);
    }
}

// The show covers the display nearest the frame that started it: the frame moved onto the second
// of two monitors side by side, the show's window is that monitor's.
TEST_F(SlideShowProgramTest, TheShowCoversTheDisplayNearestTheFrame) {
    const std::vector<wxRect> monitors = Monitors();
    if (monitors.size() < 2)
        GTEST_SKIP() << "the test's X server has one monitor: Xvfb has a single output, and the toolkit counts "
                        "no RandR monitor without an output";
    pid_t pid = 0;
    const std::string frame = StartAndSelectAll(log_, 3, pid);
    ASSERT_FALSE(frame.empty());
    Output("xdotool windowmove --sync " + frame + " " + std::to_string(monitors[1].x + 20) + " " +
           std::to_string(monitors[1].y + 20));
    ASSERT_NO_FATAL_FAILURE(StartSlideShowFromTools(frame, log_, 3));
    const std::string show = FindWindow(pid, kShowTitle);
    ASSERT_FALSE(show.empty()) << ReadFile(log_);
    EXPECT_TRUE(testing_program::WaitUntil([&] { return ScreenRect(show) == monitors[1]; },
                                           testing_program::kHangBound))
        << ScreenRect(show).x << "," << ScreenRect(show).width;
    Output("xdotool windowfocus --sync " + show + " key Escape");
    EXPECT_TRUE(WaitForWindowGone(pid, kShowTitle));
    EndProgram(pid);
}

// On a private session bus with a stand-in for the desktop's saver: the show asks it to stay away
// while it plays (with its music) and lets it go at its end; then no streaming thread of the
// show's sounds remains, a second show leaves no more threads than the first did, and no file is
// left in the program's temporary folder.
TEST_F(SlideShowProgramTest, TheShowHoldsTheDesktopsSaverOffWhileItPlaysAndLeavesNothingBehind) {
    fake_screen_saver::PrivateSessionBus bus;
    ASSERT_FALSE(bus.Address().empty()) << "no dbus-daemon";
    SetEnvironment("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    fake_screen_saver::FakeSaver saver(bus.Address());
    ASSERT_NO_FATAL_FAILURE(StoreMusicFolder());
    pid_t pid = 0;
    ASSERT_NO_FATAL_FAILURE(OpenBrowserSlideShows(pid, 2042));
    const size_t threadsBefore = ThreadsButTheBusWorker(pid);
    const std::set<std::string> filesBefore = FilesIn(root_ / "tmp");
    Output("xdotool key s");
    ASSERT_FALSE(WaitForEvent("slideshow started", {"\"engine\":\"GL\""}).empty()) << Events().Since();
    ASSERT_FALSE(WaitForEvent("music started", {"\"name\":\"1.wav\""}).empty()) << Events().Since();
    const std::vector<std::string> inhibited{"Inhibit Lumvue"};
    EXPECT_TRUE(testing_program::WaitUntil([&] { return saver.Calls() == inhibited; }, testing_program::kHangBound))
        << testing::PrintToString(saver.Calls());
    // The check below sees the sound's threads at all: while the music plays they are there.
    EXPECT_TRUE(testing_program::WaitUntil([&] { return StreamingThreads(pid) > 0; }, testing_program::kHangBound))
        << testing::PrintToString(ThreadNames(pid));
    const std::string show = FindWindow(pid, kShowTitle);
    ASSERT_FALSE(show.empty()) << ReadFile(log_);
    Output("xdotool windowfocus --sync " + show + " key Escape");
    ASSERT_FALSE(WaitForEvent("slideshow closed", {"\"reason\":\"escape\""}).empty()) << Events().Since();
    EXPECT_TRUE(WaitForWindowGone(pid, kShowTitle));
    const std::vector<std::string> released{"Inhibit Lumvue", "UnInhibit 4711"};
    EXPECT_TRUE(testing_program::WaitUntil([&] { return saver.Calls() == released; }, testing_program::kHangBound))
        << testing::PrintToString(saver.Calls());
    EXPECT_TRUE(testing_program::WaitUntil([&] { return StreamingThreads(pid) == 0; }, testing_program::kHangBound))
        << testing::PrintToString(ThreadNames(pid));
    // A pool that the first show starts may stay for the program's life; a second show adds nothing
    // that stays.
    const size_t threadsAfter = ThreadsButTheBusWorker(pid);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty());
    ASSERT_NO_FATAL_FAILURE(StartSlideShowFromTools(frame, log_, 3));
    const std::string again = FindWindow(pid, kShowTitle);
    ASSERT_FALSE(again.empty()) << ReadFile(log_);
    Output("xdotool windowfocus --sync " + again + " key Escape");
    EXPECT_TRUE(WaitForWindowGone(pid, kShowTitle));
    EXPECT_TRUE(testing_program::WaitUntil(
        [&] { return StreamingThreads(pid) == 0 && ThreadsButTheBusWorker(pid) <= threadsAfter; },
        testing_program::kHangBound))
        << threadsBefore << " threads before the first show, " << threadsAfter << " after it, now "
        << testing::PrintToString(ThreadNames(pid));
    EXPECT_EQ(FilesIn(root_ / "tmp"), filesBefore);
    EndProgram(pid);
}

// The task pane's Create group, collapsed at first: its header clicked opens it, the wheel over
// the pane brings its first task (Slide Show, 2042) into view, and a click on it plays the
// selection as the menu's command does.
TEST_F(SlideShowProgramTest, TheTaskPanesSlideShowTaskPlaysTheSelection) {
    pid_t pid = 0;
    const std::string frame = StartAndSelectAll(log_, 3, pid);
    ASSERT_FALSE(frame.empty());
    // The piece of the last layout's line from `start` on: its "x" and "y" are that entry's.
    const auto entryOf = [](const std::string& line, const std::string& start) {
        const size_t at = line.find(start);
        return at == std::string::npos ? std::string() : line.substr(at);
    };
    const auto click = [&](const std::string& entry) {
        Output("xdotool mousemove " + std::to_string(EventNumber(entry, "x")) + " " +
               std::to_string(EventNumber(entry, "y")) + " click 1");
    };
    // View › Tasks shows the pane, which lays out its groups.
    ASSERT_TRUE(Events().OpenMenu(frame, "alt+v", "View")) << Events().Since();
    Events().Mark();
    Output("xdotool key k");
    std::string laidOut = WaitForEvent("task pane laid out", {"{\"caption\":\"Create\",\"expanded\":false"});
    ASSERT_FALSE(laidOut.empty()) << Events().Since();
    Events().Mark();
    click(entryOf(laidOut, "{\"caption\":\"Create\""));
    laidOut = WaitForEvent("task pane laid out", {"{\"caption\":\"Create\",\"expanded\":true"});
    ASSERT_FALSE(laidOut.empty()) << Events().Since();
    const std::string task = "{\"command\":2042,\"enabled\":true";
    for (int turn = 0; turn < 40 && entryOf(laidOut, task).empty(); ++turn) {
        const std::string header = entryOf(laidOut, "{\"caption\":\"Create\"");
        Events().Mark();
        Output("xdotool mousemove " + std::to_string(EventNumber(header, "x")) + " " +
               std::to_string(EventNumber(header, "y")) + " click 5");
        laidOut = WaitForEvent("task pane laid out");
        ASSERT_FALSE(laidOut.empty()) << "the wheel did not scroll the pane\n" << Events().Since();
    }
    ASSERT_FALSE(entryOf(laidOut, task).empty()) << laidOut;
    KeepForReader(SettledShot(frame), "program-task-pane-create.png");
    Events().Mark();
    click(entryOf(laidOut, task));
    ASSERT_FALSE(WaitForEvent("task run", {"\"command\":2042"}).empty()) << entryOf(laidOut, task).substr(0, 80) << "\n"
                                                                           << Events().Since();
    SeeShowAndEnd(pid, "program-task-pane-slide-show.png");
    EndProgram(pid);
}

TEST_F(SlideShowProgramTest, TheBrowsersConfigureSlideShowAsksThenPlays) {
    pid_t pid = 0;
    ASSERT_NO_FATAL_FAILURE(OpenBrowserSlideShows(pid, 2201));
    Output("xdotool key c");
    SeeDialogAndPressOk(pid, "basic", kSourceAndBasic, "program-slide-show-dialog.png");
    SeeShowAndEnd(pid, "program-configured-slide-show.png");
    EndProgram(pid);
}

// With "MediaDontAsk" 0 the three selected files make Start Slide Show ask on the source page.
TEST_F(SlideShowProgramTest, TheBrowsersStartSlideShowAsksWhenTheSituationSaysSo) {
    StoreUserDword(kAppKey, L"SlideShowMediaDontAsk", 0);
    pid_t pid = 0;
    ASSERT_NO_FATAL_FAILURE(OpenBrowserSlideShows(pid, 2042));
    Output("xdotool key s");
    SeeDialogAndPressOk(pid, "source", kSourceAndBasic, "program-slide-show-source-page.png");
    SeeShowAndEnd(pid, "program-asked-slide-show.png");
    EndProgram(pid);
}

TEST_F(SlideShowProgramTest, TheViewersSlideShowSettingsAsksThenPlays) {
    pid_t pid = 0;
    ASSERT_NO_FATAL_FAILURE(OpenViewerTools(pid));
    Output("xdotool key i");
    SeeDialogAndPressOk(pid, "basic", kBasicOnly, "program-viewer-slide-show-dialog.png");
    SeeShowAndEnd(pid, "program-viewer-configured-slide-show.png");
    EndProgram(pid);
}

// The setting forces the CPU engine (its notice switched off): the same command plays on it.
TEST_F(SlideShowProgramTest, TheCpuEngineForcedBySettingPlaysTheSelection) {
    StoreUserDword(kAppKey, L"SlideShowForceCpuEngine", 1);
    StoreUserDword(kAppKey, L"SlideShowShowSlideshowWarning", 0);
    pid_t pid = 0;
    ASSERT_NO_FATAL_FAILURE(StartBrowserShow(pid, "CPU"));
    SeeShowAndEnd(pid, "program-cpu-slide-show.png");
    EndProgram(pid);
}

// The CPU show with a long display time and no repeat, so that only the bar moves it on: a mouse
// move brings its play bar, each Next shows the following picture, the last one brings the end
// screen by itself; the bar hides once the pointer has left it, and the end screen's "Exit" ends
// the show for that reason and leaves the frame.
TEST_F(SlideShowProgramTest, TheCpuShowsPlayBarComesOnAMouseMoveItsNextAdvancesAndItsEndScreenExits) {
    StoreUserDword(kAppKey, L"SlideShowForceCpuEngine", 1);
    StoreUserDword(kAppKey, L"SlideShowShowSlideshowWarning", 0);
    StoreUserDword(kAppKey, L"SlideShowDelay", 30);
    StoreUserDword(kAppKey, L"SlideShowRepeat", 0);
    pid_t pid = 0;
    ASSERT_NO_FATAL_FAILURE(StartBrowserShow(pid, "CPU"));
    const std::string show = FindWindow(pid, kShowTitle);
    ASSERT_FALSE(show.empty()) << ReadFile(log_);
    std::string shown;
    ASSERT_TRUE(MoveOverShowUntil([&] {
        for (const std::string& line : Events().LinesOf("playbar"))
            if (line.find("\"next x\"") != std::string::npos) shown = line;
        return !shown.empty();
    })) << Events().Since();
    KeepForReader(SettledShot(show), "program-cpu-slide-show-play-bar.png");
    const int x = EventNumber(shown, "next x"), y = EventNumber(shown, "next y");
    // Each click comes after a move of one pixel: a synchronous move to where the pointer already
    // is would wait for a motion that never comes.
    for (const char* name : {"b.jpg", "c.jpg"}) {
        Events().Mark();
        Output("xdotool mousemove --sync " + std::to_string(x + 1) + " " + std::to_string(y) + " mousemove --sync " +
               std::to_string(x) + " " + std::to_string(y) + " click 1");
        ASSERT_FALSE(WaitForEvent("slide shown", {"\"name\":\"" + std::string(name) + "\""}).empty())
            << Events().Since();
    }
    const std::string end = WaitForEvent("slide end screen");
    ASSERT_FALSE(end.empty()) << Events().Since();
    const std::string exit =
        std::to_string(EventNumber(end, "exit x")) + " " + std::to_string(EventNumber(end, "exit y"));
    Events().Mark();
    Output("xdotool mousemove --sync " + exit);
    ASSERT_FALSE(WaitForEvent("playbar", {"\"what\":\"shown\",\"value\":0"}).empty()) << Events().Since();
    KeepForReader(SettledShot(show), "program-cpu-slide-show-end-screen.png");
    Output("xdotool click 1");
    EXPECT_FALSE(WaitForEvent("slideshow closed", {"\"reason\":\"exit link\""}).empty()) << Events().Since();
    EXPECT_TRUE(WaitForWindowGone(pid, kShowTitle));
    EndProgram(pid);
}

// A music folder of two one-second WAVs set on the advanced page's value: the first plays with the
// show, the second when the first has ended.
TEST_F(SlideShowProgramTest, TheMusicFolderPlaysItsFirstWavWithTheShowAndTheSecondAfterIt) {
    ASSERT_NO_FATAL_FAILURE(StoreMusicFolder());
    pid_t pid = 0;
    ASSERT_NO_FATAL_FAILURE(StartBrowserShow(pid, "GL"));
    ASSERT_FALSE(WaitForEvent("music started", {"\"name\":\"1.wav\""}).empty()) << Events().Since();
    ASSERT_FALSE(WaitForEvent("music started", {"\"name\":\"2.wav\""}).empty()) << Events().Since();
    const std::string show = FindWindow(pid, kShowTitle);
    ASSERT_FALSE(show.empty()) << ReadFile(log_);
    Output("xdotool windowfocus --sync " + show + " key Escape");
    EXPECT_TRUE(WaitForWindowGone(pid, kShowTitle));
    EndProgram(pid);
}

// Configure Slide Show... with the header template of the files' IPTC caption typed on the text
// page and the layout of two images chosen on the basic page: the show lays out two pictures
// with the first file's caption above, and the dialog opened again reads both back.
TEST_F(SlideShowProgramTest, TheConfiguredHeaderAndTwoImagesLayoutShowAndReadBack) {
    if (std::system("command -v exiftool >/dev/null") != 0) GTEST_SKIP() << "exiftool missing";
    for (const auto& [name, caption] : {std::pair{"a", "Red barn"}, {"b", "Green field"}, {"c", "Blue lake"}})
        Output(std::string("exiftool -q -overwrite_original -IPTC:Caption-Abstract='") + caption +
               "' -XMP-dc:Description='" + caption + "' '" + (root_ / "pictures" / name).string() + ".jpg'");
    StoreUserDword(kAppKey, L"SlideShowUseHeader", 1);
    StoreUserDword(kAppKey, L"SlideShowDelay", 1);
    pid_t pid = 0;
    ASSERT_NO_FATAL_FAILURE(OpenBrowserSlideShows(pid, 2201));
    Output("xdotool key c");
    const std::string basic = WaitForEvent("slide show page shown", {"\"page\":\"basic\""});
    ASSERT_FALSE(basic.empty()) << Events().Since();
    const std::string dialog = FindWindow(pid, "^Slide Show$");
    ASSERT_FALSE(dialog.empty()) << ReadFile(log_);
    // The layout box's list, open at "None", down to "Two images at a time".
    const size_t windows = Windows(pid).size();
    Output("xdotool mousemove --sync " + std::to_string(EventNumber(basic, "layoutX")) + " " +
           std::to_string(EventNumber(basic, "layoutY")) + " click 1");
    ASSERT_TRUE(testing_program::WaitUntil([&] { return Windows(pid).size() > windows; }, testing_program::kHangBound));
    Output("xdotool key --delay 100 Down Down Return");
    // The text page, by its tab; the header's text box takes the template.
    const size_t tab = basic.find("{\"name\":\"text\"");
    ASSERT_NE(tab, std::string::npos) << basic;
    Events().Mark();
    Output("xdotool mousemove --sync " + std::to_string(EventNumber(basic.substr(tab), "x")) + " " +
           std::to_string(EventNumber(basic.substr(tab), "y")) + " click 1");
    const std::string text = WaitForEvent("slide show page shown", {"\"page\":\"text\""});
    ASSERT_FALSE(text.empty()) << Events().Since();
    EXPECT_EQ(EventNumber(text, "layout"), 2) << text;
    Output("xdotool mousemove --sync " + std::to_string(EventNumber(text, "headerX")) + " " +
           std::to_string(EventNumber(text, "headerY")) + " click 1 key ctrl+a");
    Output("xdotool type --delay 50 '<IPTC:Caption>'");
    KeepForReader(SettledShot(dialog), "program-slide-show-text-page.png");
    Events().Mark();
    Output("xdotool key Return");
    const std::string started = WaitForEvent("slideshow started", {"\"engine\":\"GL\""});
    ASSERT_FALSE(started.empty()) << Events().Since() << ReadFile(log_);
    EXPECT_EQ(EventNumber(started, "display kind"), 2) << started;
    const std::string first = WaitForEvent("slide shown", {"\"position\":0"});
    EXPECT_NE(first.find("\"header\":\"Red barn\""), std::string::npos) << first;
    // The second slide joins the first on the right half; the screen shows both, red beside green.
    ASSERT_FALSE(WaitForEvent("slide shown", {"\"position\":1", "\"header\":\"Green field\""}).empty())
        << Events().Since();
    const std::string show = FindWindow(pid, kShowTitle);
    ASSERT_FALSE(show.empty()) << ReadFile(log_);
    const wxImage shot = SettledShot(show);
    KeepForReader(shot, "program-slide-show-two-images.png");
    ASSERT_TRUE(shot.IsOk());
    const auto near = [&](int x, int r, int g, int b) {
        const int y = shot.GetHeight() / 2;
        return std::abs(shot.GetRed(x, y) - r) < 24 && std::abs(shot.GetGreen(x, y) - g) < 24 &&
               std::abs(shot.GetBlue(x, y) - b) < 24;
    };
    EXPECT_TRUE(near(shot.GetWidth() / 4, 0xc0, 0x30, 0x30));
    EXPECT_TRUE(near(shot.GetWidth() * 3 / 4, 0x30, 0xa0, 0x30));
    Output("xdotool windowfocus --sync " + show + " key Escape");
    EXPECT_TRUE(WaitForWindowGone(pid, kShowTitle));
    // Opened again, the dialog holds what the first one stored.
    Events().Mark();
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty());
    PressMenuKey(frame, "alt+t");
    PressSubmenuKey("i");
    ASSERT_FALSE(WaitForEvent("submenu opened", {"\"id\":2201,\"enabled\":true"}).empty()) << Events().Since();
    Events().Mark();
    Output("xdotool key c");
    const std::string again = WaitForEvent("slide show dialog shown");
    ASSERT_FALSE(again.empty()) << Events().Since();
    EXPECT_NE(again.find("\"header\":\"<IPTC:Caption>\""), std::string::npos) << again;
    EXPECT_EQ(EventNumber(again, "layout"), 2) << again;
    const std::string reopened = FindWindow(pid, "^Slide Show$");
    ASSERT_FALSE(reopened.empty()) << ReadFile(log_);
    EXPECT_TRUE(CloseWindow(reopened));
    EXPECT_TRUE(WaitForWindowGone(pid, "^Slide Show$"));
    EndProgram(pid);
}

// A picture's sound beside it ("a.wav", one second made by sox) plays while the picture is shown
// when the show plays the items' sounds.
TEST_F(SlideShowProgramTest, APicturesSoundBesideItPlaysWhileItIsShown) {
    if (std::system("command -v sox >/dev/null") != 0) GTEST_SKIP() << "sox missing";
    SetEnvironment("LUMVUE_AUDIO_SINK", "fakesink sync=true");
    Output("sox -n -r 22050 -c 1 '" + (root_ / "pictures" / "a.wav").string() + "' synth 1 sine 440");
    ASSERT_TRUE(fs::exists(root_ / "pictures" / "a.wav"));
    StoreUserDword(kAppKey, L"SlideShowPlayExif", 1);
    pid_t pid = 0;
    // The sound is listed beside the three pictures, and is no slide of its own.
    ASSERT_NO_FATAL_FAILURE(StartBrowserShow(pid, "GL", 4, 3));
    EXPECT_FALSE(WaitForEvent("annotation started", {"\"name\":\"a.wav\""}).empty()) << Events().Since();
    const std::string show = FindWindow(pid, kShowTitle);
    ASSERT_FALSE(show.empty()) << ReadFile(log_);
    Output("xdotool windowfocus --sync " + show + " key Escape");
    EXPECT_TRUE(WaitForWindowGone(pid, kShowTitle));
    EndProgram(pid);
}

// The viewer on its second picture: the show plays the viewer's list (the folder's three pictures,
// from the list's first), and after Escape the viewer is there again on the same picture.
TEST_F(SlideShowProgramTest, TheViewersSlideShowPlaysItsList) {
    pid_t pid = 0;
    ASSERT_NO_FATAL_FAILURE(OpenViewerTools(pid, "b"));
    Output("xdotool key s");
    ASSERT_FALSE(WaitForEvent("slide shown", {"\"position\":0", "\"name\":\"a.jpg\""}).empty()) << Events().Since();
    SeeShowAndEnd(pid, "program-viewer-slide-show.png");
    EXPECT_FALSE(WaitForEvent("slideshow closed", {"\"reason\":\"escape\""}).empty()) << Events().Since();
    EXPECT_FALSE(FindWindow(pid, "^b\\.jpg - Lumvue Pro$").empty())
        << Output("xdotool search --pid " + std::to_string(pid) + " --name .");
    EndProgram(pid);
}

}  // namespace
}  // namespace SlideShowProgramTest_cpp
