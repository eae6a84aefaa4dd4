// Framoria's photo frames on a composited screen of the test's own, driven as a person drives
// them (the pointer through XTest) and read back through the program's test events, the window
// system and the registry: where a frame stands, what it shows, its buttons and their fade, its
// menu, the browser's folder, the picture commands and what closing a frame keeps.
#include <gtest/gtest.h>

#include <signal.h>

#include <array>
#include <cctype>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include "Foundation/RegistryKey.h"
#include "FramoriaApp/StartSteps.h"
#include "FramoriaProgram.h"
#include "ProgramTesting/FakeTrayPanel.h"
#include "Instance/Instance.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

// A compositing manager owns the screen's compositor selection (Compositor.h, included last).
inline bool Composited();

namespace FrameWindowProgramTest_cpp {
namespace {

namespace {

constexpr const wchar_t* kLumvueKey = L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3";
constexpr const wchar_t* kExchangeKey = L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3\\PromavoExchange";

// The shipped default theme's frame: 320 x 240 at the medium size, 28-pixel buttons at y = 40,
// 4 pixels inside the picture area; the centres of Pause and Next.
constexpr int kWidth = 320, kHeight = 240;
constexpr int kButtonY = 54, kPreviousX = 54, kPauseX = 90, kNextX = 126;


// A colour blended at 95 % over the grey of an empty screen.
std::array<int, 3> Over(int red, int green, int blue) {
    auto over = [](int c) { return (c * 95 + 128 * 5) / 100; };
    return {over(red), over(green), over(blue)};
}

// The screen's pixel at `at`; all -1 when it could not be read.
std::array<int, 3> ScreenColour(POINT at) {
    const std::string text = Output("import -window root -crop 1x1+" + std::to_string(at.x) + "+" + std::to_string(at.y) +
                                    " -depth 8 txt:- 2>/dev/null");
    std::smatch match;
    if (!std::regex_search(text, match, std::regex("\\(([0-9]+),([0-9]+),([0-9]+)"))) return {-1, -1, -1};
    return {std::stoi(match[1]), std::stoi(match[2]), std::stoi(match[3])};
}

// Two colours within 6 of each other in each channel.
bool Near(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    for (int c = 0; c < 3; ++c)
        if (a[size_t(c)] < 0 || std::abs(a[size_t(c)] - b[size_t(c)]) > 6) return false;
    return true;
}

// The screen's pixel at `at` is within 6 of `colour` in each channel.
bool ScreenNear(POINT at, const std::array<int, 3>& colour) { return Near(ScreenColour(at), colour); }

// A number field of an event line, or -1.
long Field(const std::string& line, const std::string& name) {
    const std::regex pattern("\"" + name + "\":(-?[0-9]+)");
    std::smatch match;
    return std::regex_search(line, match, pattern) ? std::stol(match[1]) : -1;
}

class FrameWindowProgram : public FramoriaProgram {
protected:
    void SetUp() override {
        FramoriaProgram::SetUp();
        // The frames are translucent only where a compositor runs.
        compositor_ = Start({}, root_ / "xcompmgr.log", {}, "/usr/bin/xcompmgr");
        ASSERT_TRUE(WaitUntil(Composited, 10s)) << ReadFile(root_ / "xcompmgr.log");
        Output("xdotool mousemove 5 1000");
    }
    // Sets a value of the program's profile, before it starts.
    static void SetProfile(const std::wstring& section, const wchar_t* name, const std::wstring* text, DWORD number = 0) {
        RegistryKey key;
        ASSERT_EQ(key.OpenWriteKey(HKEY_CURRENT_USER, (std::wstring(framoria::kProfileKey) + L"\\" + section).c_str()),
                  ERROR_SUCCESS);
        if (text) key.SetString(name, text->c_str());
        else key.SetDWORD(name, number);
        registry::CloseHives();
    }
    static void SetExchangeFolder(const fs::path& folder) {
        RegistryKey key;
        ASSERT_EQ(key.OpenWriteKey(HKEY_CURRENT_USER, kExchangeKey), ERROR_SUCCESS);
        key.SetString(L"Folder", win::Utf8ToWide(folder.string()).c_str());
        registry::CloseHives();
    }
    // The frame `section`'s drawing that holds every part, waiting for it.
    std::string Drawn(const std::string& section, std::vector<std::string> parts = {}) {
        parts.push_back("\"section\":\"" + section + "\"");
        return events_.WaitFor("frame drawn", parts, 10s);
    }
    // A started Framoria whose first frame has drawn.
    pid_t StartFrames(const std::vector<std::string>& args = {}) {
        log_ = root_ / ("framoria-" + std::to_string(++starts_) + ".log");
        const pid_t pid = StartFirst(log_, args);
        EXPECT_FALSE(Drawn("Frame1").empty()) << ReadFile(log_);
        return pid;
    }
    // The last drawing of `section`.
    std::string LastDrawn(const std::string& section) {
        std::string last;
        for (const std::string& line : events_.LinesOf("frame drawn"))
            if (line.find("\"section\":\"" + section + "\"") != std::string::npos) last = line;
        return last;
    }
    static std::string Quoted(const fs::path& file) { return "\"file\":\"" + file.string() + "\""; }
    void Hover(const std::string& drawn, int x, int y) {
        Output("xdotool mousemove " + std::to_string(Field(drawn, "x") + x) + " " + std::to_string(Field(drawn, "y") + y));
    }
    // The frame's options dialog opened from its menu as a person opens it; its window, empty when
    // it did not open.
    std::string OpenOptions(pid_t pid, const std::string& drawn) {
        Hover(drawn, kWidth / 2, kHeight / 2);
        Output("xdotool click 3");
        if (events_.WaitFor("frame menu", {}, 20s).empty()) return {};
        Output("xdotool key o");
        return FindWindow(pid, "^Photo Frame Options$");
    }

    // The real fast viewer beside Framoria, which finds LumvuePro3 beside itself; LumvuePro3's first
    // start with no start-up wizard and no question about file associations.
    void UseTheRealViewerAndBrowser() {
        fs::create_symlink(LUMVUE_GLIMVEX, bin_ / "Glimvex");
        RegistryKey key;
        ASSERT_EQ(key.OpenWriteKey(HKEY_CURRENT_USER, kLumvueKey), ERROR_SUCCESS);
        key.SetDWORD(L"ShowStartupWizard", 0);
        key.SetDWORD(L"VerifyFileAssocs", 0);
        registry::CloseHives();
    }
    // A double click on the frame `drawn` opens Glimvex's window on its `picture` (kept for the
    // reader as `viewerShot`), which Escape ends; Show in Lumvue Pro from the frame's menu then has
    // Glimvex hand "/si" on to LumvuePro3, whose browser lists the picture's folder with it
    // selected. The browser's window; empty when none came.
    std::string ViewThenShowInLumvuePro(const std::string& drawn, const fs::path& picture, const std::string& viewerShot) {
        Hover(drawn, kWidth / 2, kHeight / 2);
        Output("xdotool click --repeat 2 --delay 80 1");
        const std::string title = std::regex_replace(picture.filename().string(), std::regex("\\."), "\\.") + " - Glimvex";
        std::string viewer;
        EXPECT_TRUE(WaitUntil([&] {
            viewer = Output("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null | head -1");
            return !viewer.empty();
        }, 30s)) << picture << ReadFile(log_);
        if (!viewer.empty()) {
            viewer.pop_back();
            ShotForReader(viewer, viewerShot);
            const std::string glimvex = ProcessOfWindow(viewer);
            Output("xdotool windowfocus --sync " + viewer + " key Escape");
            // Gone, with what it writes at its end written: the test's folders go after it.
            EXPECT_TRUE(WaitUntil([&] { return Ended(glimvex); }, 10s)) << "Escape ends the viewer";
        }
        events_.Mark();
        Hover(drawn, kWidth / 2, kHeight / 2);
        Output("xdotool click 3");
        if (events_.WaitFor("frame menu", {}, 20s).empty()) {
            ADD_FAILURE() << "no frame menu" << ReadFile(log_);
            return {};
        }
        Output("xdotool key s");
        const std::string folder = picture.parent_path().string();
        EXPECT_FALSE(events_.WaitFor("listing complete", {"\"folder\":\"" + folder + "\""}, 60s).empty())
            << events_.Since() << ReadFile(log_);
        EXPECT_FALSE(events_.WaitFor("selection changed", {"\"count\":1", "\"focused\":\"" + picture.filename().string() + "\""})
                         .empty())
            << events_.Since();
        // The browser's title names the listed folder, once it has taken it.
        std::string browser;
        EXPECT_TRUE(WaitUntil([&] {
            browser = Output("xdotool search --onlyvisible --name '^" + picture.parent_path().filename().string() +
                             " - Lumvue Pro$' 2>/dev/null | head -1");
            return !browser.empty();
        }, 10s)) << Output("xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null");
        if (!browser.empty()) browser.pop_back();
        return browser;
    }
    // LumvuePro3 started by Glimvex runs in a session of its own: "/kill" asks it to end, and the
    // test waits until the process that showed `browser` has.
    void EndLumvue(const std::string& browser) {
        const std::string lumvue = browser.empty() ? std::string() : ProcessOfWindow(browser);
        EXPECT_EQ(Wait(Start({"/kill"}, root_ / "lumvue-kill.log", {}, LUMVUE_MAIN_PROGRAM)), 0) << ReadFile(root_ / "lumvue-kill.log");
        EXPECT_TRUE(WaitUntil([&] { return Ended(lumvue); }, 20s)) << "LumvuePro3 " << lumvue << " ends";
    }

    // The hive as sqlite3 reads it after the program ended: only the first frame kept its place,
    // and one frame is counted.
    void ExpectOnlyTheFirstFramesPlaceKept() {
        registry::CloseHives();
        const std::string stored = Output("sqlite3 '" + (root_ / "reg/user.db").string() +
                                          "' \"select k.name || '/' || v.name from vals v join keys k on v.key = k.id"
                                          " where v.name in ('TopLeft', 'FrameWndCount') order by 1\"");
        EXPECT_EQ(stored, "Frame1/TopLeft\nSettings/FrameWndCount\n");
        {
            RegistryKey settings;
            ASSERT_EQ(settings.Open(HKEY_CURRENT_USER, (std::wstring(framoria::kProfileKey) + L"\\Settings").c_str()),
                      ERROR_SUCCESS);
            EXPECT_EQ(settings.GetDWORD(L"FrameWndCount", 0), 1u);
        }
        registry::CloseHives();
    }
    // The process that shows `window`, as xdotool reads it; empty when it cannot tell.
    static std::string ProcessOfWindow(const std::string& window) {
        std::string pid = Output("xdotool getwindowpid " + window + " 2>/dev/null");
        while (!pid.empty() && !std::isdigit(static_cast<unsigned char>(pid.back()))) pid.pop_back();
        return pid;
    }
    // A process that is not the test's child has ended once the system no longer lists it.
    static bool Ended(const std::string& pid) {
        std::error_code none;
        return pid.empty() || !fs::exists("/proc/" + pid, none);
    }

    fs::path log_;
    int starts_ = 0;
    pid_t compositor_ = -1;
};

TEST_F(FrameWindowProgram, AFirstStartShowsOneFrameTopRightWithTheFoldersFirstPicture) {
    MakePictures({{"a", "#3060c0"}, {"b", "#c06030"}});
    const pid_t pid = StartFrames();
    const std::string drawn = Drawn("Frame1", {Quoted(root_ / "pictures/a.jpg")});
    ASSERT_FALSE(drawn.empty()) << events_.Since() << ReadFile(log_);
    EXPECT_NE(drawn.find("\"title\":\"Lumvue Promavo 1\""), std::string::npos) << drawn;
    // 35 pixels in from the first monitor's top and right edges (the screen is 1280 wide).
    EXPECT_EQ(Field(drawn, "x"), 1280 - kWidth - 35);
    EXPECT_EQ(Field(drawn, "y"), 35);
    EXPECT_EQ(Field(drawn, "width"), kWidth);
    EXPECT_EQ(Field(drawn, "height"), kHeight);
    EXPECT_EQ(Field(drawn, "alpha"), 95 * 255 / 100);  // the default opacity with the pointer outside
    // The window system knows it as the program's, and the picture is on the screen.
    const std::string window = std::to_string(Field(drawn, "window"));
    EXPECT_NE(Output("xprop -id " + window + " WM_CLASS").find("\"Framoria\""), std::string::npos);
    if (fs::is_directory(bin_ / "Resources/AppIcons")) {
        EXPECT_TRUE(WaitUntil([&] { return Output("xprop -id " + window + " -notype _NET_WM_ICON").find("Icon (128 x 128)") !=
                                           std::string::npos; }, 20s))
            << "the frame wears the program's icons";
    }
    // The picture at 95 % over the screen's grey.
    EXPECT_TRUE(WaitUntil([&] { return ScreenNear({1280 - kWidth / 2 - 35, 35 + kHeight / 2}, Over(0x30, 0x60, 0xc0)); }, 10s));
    // The frame's own pixels: the theme's border and shadow around the folder's first picture.
    EXPECT_LT(WaitForLook(window, FRAMORIA_REFERENCES + "/framoria-first-frame.png", 200), 200);
    ShotForReader("root", "framoria-first-frame.png");
    EXPECT_EQ(RunWithoutDisplay({"/kill"}, root_ / "kill.log"), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

TEST_F(FrameWindowProgram, OnAScreenWithoutACompositorTheFrameShowsOpaque) {
    // The compositor goes before the program starts: the frame's windows are made for a plain
    // screen.
    ASSERT_EQ(::kill(compositor_, SIGTERM), 0);
    Wait(compositor_);
    ASSERT_TRUE(WaitUntil([] { return !Composited(); }, 10s));
    // A grey desktop, so that what the frame shows at its edges is told from the screen's black.
    Output("display -size 1280x1024 -window root xc:'#808080' 2>/dev/null");
    ASSERT_TRUE(ScreenNear({5, 5}, {0x80, 0x80, 0x80}));
    MakePictures({{"a", "#3060c0"}});
    const pid_t pid = StartFrames();
    const std::string drawn = Drawn("Frame1", {Quoted(root_ / "pictures/a.jpg")});
    ASSERT_FALSE(drawn.empty()) << events_.Since() << ReadFile(log_);
    const int left = int(Field(drawn, "x")), top = int(Field(drawn, "y"));
    // The picture at full strength, not 95 % over the screen: no constant alpha without a
    // compositor.
    EXPECT_TRUE(WaitUntil([&] { return ScreenNear({left + kWidth / 2, top + kHeight / 2}, {0x30, 0x60, 0xc0}); }, 10s));
    // The theme's soft shadow at the outer edge is nearly transparent: shown as its premultiplied
    // pixels, black.
    EXPECT_TRUE(ScreenNear({left, top + kHeight / 2}, {0, 0, 0}));
    EXPECT_TRUE(ScreenNear({left + kWidth / 2, top + kHeight - 1}, {0, 0, 0}));
    EXPECT_TRUE(ScreenNear({left - 1, top + kHeight / 2}, {0x80, 0x80, 0x80}));
    ShotForReader("root", "framoria-plain-screen.png");
    EXPECT_EQ(RunWithoutDisplay({"/kill"}, root_ / "kill.log"), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

TEST_F(FrameWindowProgram, StartRestoresAtLeastOneAndAtMostSixteenFrames) {
    MakePictures({{"a", "#3060c0"}});
    const std::pair<DWORD, int> rows[] = {{0, 1}, {3, 3}, {1000000, 16}};
    for (const auto& [stored, made] : rows) {
        SCOPED_TRACE(stored);
        SetProfile(L"Settings", L"FrameWndCount", nullptr, stored);
        events_.Mark();
        const pid_t pid = StartFrames();
        // Every restored frame has drawn once before the program says it started.
        std::set<std::string> sections;
        const std::regex section("\"section\":\"(Frame[0-9]+)\"");
        for (const std::string& line : events_.LinesOf("frame drawn"))
            if (std::smatch match; std::regex_search(line, match, section)) sections.insert(match[1]);
        EXPECT_EQ(int(sections.size()), made);
        EXPECT_EQ(RunWithoutDisplay({"/kill"}, root_ / "kill.log"), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
}

TEST_F(FrameWindowProgram, TheBrowsersFolderMakesANewFrameAndLeavesItsWindowNumber) {
    MakePictures({{"a", "#3060c0"}});
    const fs::path other = root_ / "other";
    fs::create_directories(other);
    MakePicture(other / "z.jpg", "#20a040");
    const pid_t pid = StartFrames();
    SetExchangeFolder(other);
    // A running program gets code 9 with no text: a new frame for "Folder".
    EXPECT_EQ(instance::SendHandOver(instance::kPhotoFrameInstance,
                                     {instance::kPhotoFrameHandOver, instance::kPhotoFrameFolderCommand, 0, {}}, 20s),
              instance::SendResult::Taken);
    const std::string drawn = Drawn("Frame2", {Quoted(other / "z.jpg"), "\"title\":\"Lumvue Promavo 2\""});
    ASSERT_FALSE(drawn.empty()) << events_.Since() << ReadFile(log_);
    registry::CloseHives();
    RegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kExchangeKey), ERROR_SUCCESS);
    DWORD window = 0;
    std::wstring folder = L"unread";
    EXPECT_EQ(key.QueryDWORDValue(L"HWND", window), ERROR_SUCCESS);
    EXPECT_EQ(long(window), Field(drawn, "window"));
    key.QueryStringValue(L"Folder", folder);
    EXPECT_EQ(folder, L"");
    key.Close();
    registry::CloseHives();
    EXPECT_EQ(RunWithoutDisplay({"/kill"}, root_ / "kill.log"), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

TEST_F(FrameWindowProgram, AStartWithoutItsFolderShowsTheFolderTheBrowserNamesForTheFirstFrame) {
    MakePictures({{"a", "#3060c0"}});
    const fs::path other = root_ / "other";
    fs::create_directories(other);
    MakePicture(other / "z.jpg", "#20a040");
    const pid_t pid = StartFrames({"/nodefaultfolder"});
    EXPECT_NE(LastDrawn("Frame1").find("\"file\":\"\""), std::string::npos) << "the first frame waits";
    SetExchangeFolder(other);
    EXPECT_EQ(instance::SendHandOver(instance::kPhotoFrameInstance,
                                     {instance::kPhotoFrameHandOver, instance::kPhotoFrameFolderCommand, 0,
                                      "Lumvue Promavo 1"},
                                     20s),
              instance::SendResult::Taken);
    EXPECT_FALSE(Drawn("Frame1", {Quoted(other / "z.jpg")}).empty()) << events_.Since();
    for (const std::string& line : events_.LinesOf("frame drawn"))
        EXPECT_EQ(line.find("\"section\":\"Frame2\""), std::string::npos) << "no second frame";
    registry::CloseHives();
    RegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kExchangeKey), ERROR_SUCCESS);
    DWORD window = 0;
    EXPECT_NE(key.QueryDWORDValue(L"HWND", window), ERROR_SUCCESS) << "the first frame writes no window";
    key.Close();
    registry::CloseHives();
    EXPECT_EQ(RunWithoutDisplay({"/kill"}, root_ / "kill.log"), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

TEST_F(FrameWindowProgram, HoverShowsTheButtonsOpaqueAndLeavingFadesThem) {
    MakePictures({{"a", "#3060c0"}, {"b", "#c06030"}});
    const pid_t pid = StartFrames();
    const std::string first = Drawn("Frame1", {Quoted(root_ / "pictures/a.jpg")});
    events_.Mark();
    Hover(first, kWidth / 2, kHeight / 2);
    const std::string hovered = Drawn("Frame1", {"\"alpha\":255", "\"buttons\":true"});
    ASSERT_FALSE(hovered.empty()) << events_.Since();
    ShotForReader("root", "framoria-hover.png");
    // Off the frame, the buttons fade over five levels and go on the sixth tick.
    events_.Mark();
    Output("xdotool mousemove 5 1000");
    for (const int level : {205, 155, 105, 55, 5, -1})
        EXPECT_FALSE(events_.WaitFor("frame fade", {"\"level\":" + std::to_string(level) + "}"}, 20s).empty()) << level;
    const std::vector<std::string> fades = events_.LinesOf("frame fade");
    ASSERT_EQ(fades.size(), 6u) << events_.Since();
    // The last tick tells its level before it draws the frame without its buttons.
    const std::string faded = Drawn("Frame1", {"\"buttons\":false"});
    ASSERT_FALSE(faded.empty()) << events_.Since();
    EXPECT_EQ(Field(faded, "alpha"), 242);
    EXPECT_EQ(RunWithoutDisplay({"/kill"}, root_ / "kill.log"), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

TEST_F(FrameWindowProgram, NextShowsTheNextPictureAndPauseTurnsTheMenusItemToResume) {
    MakePictures({{"a", "#3060c0"}, {"b", "#c06030"}, {"c", "#30c060"}});
    const pid_t pid = StartFrames();
    const std::string first = Drawn("Frame1", {Quoted(root_ / "pictures/a.jpg")});
    Hover(first, kWidth / 2, kHeight / 2);
    ASSERT_FALSE(Drawn("Frame1", {"\"buttons\":true"}).empty());
    Hover(first, kNextX, kButtonY);
    Output("xdotool click 1");
    EXPECT_FALSE(Drawn("Frame1", {Quoted(root_ / "pictures/b.jpg")}).empty()) << events_.Since();

    // Pause: the menu offers Resume in its place.
    Hover(first, kPauseX, kButtonY);
    Output("xdotool click 1");
    Hover(first, kWidth / 2, kHeight / 2 + 30);
    events_.Mark();
    Output("xdotool click 3");
    std::string menu = events_.WaitFor("frame menu", {}, 20s);
    ASSERT_FALSE(menu.empty()) << events_.Since();
    EXPECT_NE(menu.find(R"({"text":"Resume","id":32779,"enabled":true})"), std::string::npos) << menu;
    EXPECT_EQ(menu.find("\"id\":32781"), std::string::npos) << menu;
    EXPECT_EQ(menu.find("\"id\":32782"), std::string::npos) << menu;
    EXPECT_NE(menu.find(R"("id":32789,"enabled":true)"), std::string::npos) << menu;
    EXPECT_NE(menu.find(R"("id":32785,"enabled":true)"), std::string::npos) << "Options opens its dialog";
    ShotForReader("root", "framoria-menu.png");
    Output("xdotool key Escape");

    // The shown picture's file gone: the picture's items are greyed.
    fs::remove(root_ / "pictures/b.jpg");
    events_.Mark();
    Output("xdotool click 3");
    menu = events_.WaitFor("frame menu", {}, 20s);
    for (const char* id : {"32789", "32790", "32783"})
        EXPECT_NE(menu.find(std::string("\"id\":") + id + ",\"enabled\":false"), std::string::npos) << id << menu;
    Output("xdotool key Escape");
    EXPECT_EQ(RunWithoutDisplay({"/kill"}, root_ / "kill.log"), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

TEST_F(FrameWindowProgram, TheSlideTimerWrapsAndThePreviousPauseAndPlayButtonsActOnTheShow) {
    MakePictures({{"a", "#3060c0"}, {"b", "#c06030"}, {"c", "#30c060"}});
    SetProfile(L"Settings", L"SlideDuration", nullptr, 1);
    const pid_t pid = StartFrames();
    const std::string first = Drawn("Frame1", {Quoted(root_ / "pictures/a.jpg")});
    ASSERT_FALSE(first.empty()) << events_.Since() << ReadFile(log_);
    const auto picture = [&](const std::string& name) { return Quoted(root_ / "pictures" / name); };
    // Untouched, the show steps through the folder every second and starts again.
    for (const char* name : {"b.jpg", "c.jpg", "a.jpg"}) {
        EXPECT_FALSE(Drawn("Frame1", {picture(name)}).empty()) << name << events_.Since();
        events_.Mark();
    }

    // Pause: once the menu offers Resume the show waits, on whichever picture the timer had reached.
    Hover(first, kWidth / 2, kHeight / 2);
    ASSERT_FALSE(Drawn("Frame1", {"\"buttons\":true"}).empty());
    Hover(first, kPauseX, kButtonY);
    Output("xdotool click 1");
    Hover(first, kWidth / 2, kHeight / 2 + 30);
    Output("xdotool click 3");
    const std::string menu = events_.WaitFor("frame menu", {}, 20s);
    ASSERT_NE(menu.find(R"({"text":"Resume","id":32779,"enabled":true})"), std::string::npos) << menu;
    Output("xdotool key Escape");
    // The hover's drawings since the wrap name the picture.
    const std::string paused = LastDrawn("Frame1");
    const std::vector<std::string> names{"a.jpg", "b.jpg", "c.jpg"};
    int index = 0;
    while (index < 3 && paused.find(picture(names[size_t(index)])) == std::string::npos) ++index;
    ASSERT_LT(index, 3) << paused;

    // Previous steps back to the first picture, and there it only rings: Next then shows the second.
    events_.Mark();
    for (; index > 0; --index) {
        Hover(first, kPreviousX, kButtonY);
        Output("xdotool click 1");
        ASSERT_FALSE(Drawn("Frame1", {picture(names[size_t(index - 1)])}).empty()) << events_.Since();
    }
    events_.Mark();
    Hover(first, kPreviousX, kButtonY);
    Output("xdotool click 1");
    Hover(first, kNextX, kButtonY);
    Output("xdotool click 1");
    EXPECT_FALSE(Drawn("Frame1", {picture("b.jpg")}).empty()) << events_.Since();
    for (const std::string& line : events_.LinesOf("frame drawn"))
        EXPECT_EQ(line.find(picture("c.jpg")), std::string::npos) << "Previous at the first picture does not wrap";
    events_.Mark();
    Hover(first, kPreviousX, kButtonY);
    Output("xdotool click 1");
    EXPECT_FALSE(Drawn("Frame1", {picture("a.jpg")}).empty()) << "Previous from the second: " << events_.Since();
    EXPECT_TRUE(events_.LinesOf("slide timer").empty()) << "paused: " << events_.Since();

    // Play, in Pause's place, starts the timer again and the show goes on.
    events_.Mark();
    Hover(first, kPauseX, kButtonY);
    Output("xdotool click 1");
    EXPECT_FALSE(events_.WaitFor("slide timer", {"\"section\":\"Frame1\"", "\"period\":1000"}, 20s).empty())
        << events_.Since();
    EXPECT_FALSE(Drawn("Frame1", {picture("b.jpg")}).empty()) << events_.Since();
    EXPECT_EQ(RunWithoutDisplay({"/kill"}, root_ / "kill.log"), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

TEST_F(FrameWindowProgram, OptionsFromTheFramesMenuOpensItsDialogAndCancelLeavesTheFrameAsItWas) {
    MakePictures({{"a", "#3060c0"}});
    const pid_t pid = StartFrames();
    const std::string first = Drawn("Frame1");
    const std::string dialog = OpenOptions(pid, first);
    ASSERT_FALSE(dialog.empty()) << ReadFile(log_);
    ShotForReader(dialog, "framoria-options.png");
    events_.Mark();
    Output("xdotool windowfocus --sync " + dialog + " key Escape");
    // Closed, the frame is drawn again at its own opacity where it stood.
    const std::string after = Drawn("Frame1", {"\"alpha\":242"});
    ASSERT_FALSE(after.empty()) << events_.Since();
    EXPECT_EQ(Field(after, "x"), Field(first, "x"));
    EXPECT_EQ(Field(after, "y"), Field(first, "y"));
    EXPECT_EQ(RunWithoutDisplay({"/kill"}, root_ / "kill.log"), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

// Under a window manager the frame stays where it stands while its options dialog is open and after
// it closes: the screen shows it at the same place throughout.
TEST_F(FrameWindowProgram, UnderAWindowManagerTheFrameStaysInPlaceWhileItsOptionsAreOpen) {
    if (Output("command -v openbox").empty()) GTEST_SKIP() << "openbox missing";
    Start({}, root_ / "openbox.log", {}, "/usr/bin/openbox");
    ASSERT_TRUE(WaitUntil([] { return Output("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("0x") != std::string::npos; }, 10s));
    MakePictures({{"a", "#3060c0"}});
    const pid_t pid = StartFrames();
    const std::string first = Drawn("Frame1");
    ASSERT_FALSE(first.empty()) << events_.Since();
    const std::string window = std::to_string(Field(first, "window"));
    const std::string stands =
        "Position: " + std::to_string(Field(first, "x")) + "," + std::to_string(Field(first, "y")) + " (screen: 0)";
    const auto place = [&] {
        const std::string geometry = Output("xdotool getwindowgeometry " + window);
        const size_t at = geometry.find("Position: ");
        return at == std::string::npos ? std::string() : geometry.substr(at, geometry.find('\n', at) - at);
    };
    ASSERT_TRUE(WaitUntil([&] { return place() == stands; }, 10s)) << place() << " wanted " << stands;
    const std::string dialog = OpenOptions(pid, first);
    ASSERT_FALSE(dialog.empty()) << ReadFile(log_);
    ShotForReader("root", "framoria-options-over-the-frame.png");
    EXPECT_EQ(place(), stands) << "with the options open";
    events_.Mark();
    Output("xdotool windowfocus --sync " + dialog + " key Escape");
    ASSERT_FALSE(Drawn("Frame1", {"\"alpha\":242"}).empty()) << events_.Since();
    EXPECT_EQ(place(), stands) << "after the options";
    EXPECT_EQ(RunWithoutDisplay({"/kill"}, root_ / "kill.log"), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

TEST_F(FrameWindowProgram, ANewDurationChosenInTheOptionsSetsTheFramesPace) {
    MakePictures({{"a", "#3060c0"}, {"b", "#c06030"}, {"c", "#30c060"}});
    const pid_t pid = StartFrames();
    EXPECT_FALSE(events_.WaitFor("slide timer", {"\"section\":\"Frame1\"", "\"period\":10000"}, 20s).empty())
        << "the default ten seconds";
    const std::string first = Drawn("Frame1");
    const std::string dialog = OpenOptions(pid, first);
    ASSERT_FALSE(dialog.empty()) << ReadFile(log_);
    // As typed: past the folder, Browse and the subfolder box to the duration, its first position
    // (one second), then OK.
    events_.Mark();
    Output("xdotool windowfocus --sync " + dialog + " key --delay 100 Tab Tab Tab Home Return");
    EXPECT_FALSE(events_.WaitFor("slide timer", {"\"section\":\"Frame1\"", "\"period\":1000"}, 20s).empty())
        << events_.Since();
    // The pictures now change every second.
    Output("xdotool mousemove 5 1000");
    EXPECT_FALSE(Drawn("Frame1", {Quoted(root_ / "pictures/c.jpg")}).empty()) << events_.Since();
    EXPECT_EQ(RunWithoutDisplay({"/kill"}, root_ / "kill.log"), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

TEST_F(FrameWindowProgram, AFadeBlendsThePicturesOnTheScreenAndTheNextChangeKeepsThePace) {
    MakePictures({{"a", "#3060c0"}, {"b", "#c06030"}});
    SetProfile(L"Settings", L"SlideDuration", nullptr, 2);
    SetProfile(L"Settings", L"Transition", nullptr, 2);
    const pid_t pid = StartFrames();
    const std::string first = Drawn("Frame1", {Quoted(root_ / "pictures/a.jpg")});
    ASSERT_FALSE(first.empty()) << events_.Since() << ReadFile(log_);
    const POINT centre{LONG(Field(first, "x") + kWidth / 2), LONG(Field(first, "y") + kHeight / 2)};
    const auto blue = Over(0x30, 0x60, 0xc0), orange = Over(0xc0, 0x60, 0x30);
    ASSERT_TRUE(WaitUntil([&] { return ScreenNear(centre, blue); }, 10s));
    // Within the fade the screen shows neither picture whole: the first fading out, then the
    // second coming in.
    events_.Mark();
    const auto between = [&] { return !ScreenNear(centre, blue) && !ScreenNear(centre, orange); };
    EXPECT_TRUE(WaitUntil(between, 10s)) << "no step of the fade on the screen";
    ShotForReader("root", "framoria-fade.png");
    EXPECT_TRUE(WaitUntil([&] { return ScreenNear(centre, orange); }, 10s)) << "the second picture after the fade";
    // The fade's end starts the slide timer again at the frame's two seconds.
    EXPECT_FALSE(events_.WaitFor("slide timer", {"\"section\":\"Frame1\"", "\"period\":2000"}, 10s).empty())
        << events_.Since();
    EXPECT_EQ(RunWithoutDisplay({"/kill"}, root_ / "kill.log"), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

TEST_F(FrameWindowProgram, ADragMovesTheFrameByThePointersOffset) {
    MakePictures({{"a", "#3060c0"}});
    const pid_t pid = StartFrames();
    const std::string first = Drawn("Frame1");
    const std::string window = std::to_string(Field(first, "window"));
    Hover(first, 100, 120);
    Output("xdotool mousedown 1");
    Output("xdotool mousemove_relative -- -150 0");
    Output("xdotool mousemove_relative -- -150 200");
    Output("xdotool mouseup 1");
    const std::string want = "Position: " + std::to_string(Field(first, "x") - 300) + "," + std::to_string(35 + 200);
    EXPECT_TRUE(WaitUntil([&] { return Output("xdotool getwindowgeometry " + window).find(want) != std::string::npos; }, 20s))
        << Output("xdotool getwindowgeometry " + window) << " wanted " << want;
    EXPECT_EQ(RunWithoutDisplay({"/kill"}, root_ / "kill.log"), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

TEST_F(FrameWindowProgram, ClosingTheSecondFrameKeepsNothingAndTheFirstKeepsItsPlace) {
    MakePictures({{"a", "#3060c0"}});
    SetProfile(L"Settings", L"FrameWndCount", nullptr, 2);
    const pid_t pid = StartFrames();
    const std::string first = Drawn("Frame1"), second = Drawn("Frame2");
    ASSERT_FALSE(second.empty()) << events_.Since();
    // Both stored at "10,10": the first docks to the corner 10 pixels away, the second stands 2
    // pixels right of it.
    EXPECT_EQ(Field(LastDrawn("Frame1"), "x"), 0);
    EXPECT_EQ(Field(second, "x"), kWidth + 2);
    ASSERT_TRUE(CloseWindow(std::to_string(Field(second, "window"))));
    EXPECT_TRUE(WaitUntil([&] { return !testing_program::IsWindowViewable(std::to_string(Field(second, "window"))); }, 20s));
    registry::CloseHives();
    {
        RegistryKey frame2, settings;
        std::wstring corner;
        if (frame2.Open(HKEY_CURRENT_USER, (std::wstring(framoria::kProfileKey) + L"\\Frame2").c_str()) == ERROR_SUCCESS) {
            EXPECT_NE(frame2.QueryStringValue(L"TopLeft", corner), ERROR_SUCCESS);
        }
        ASSERT_EQ(settings.Open(HKEY_CURRENT_USER, (std::wstring(framoria::kProfileKey) + L"\\Settings").c_str()), ERROR_SUCCESS);
        EXPECT_EQ(settings.GetDWORD(L"FrameWndCount", 0), 2u);
    }
    registry::CloseHives();
    // The last frame closed ends the program.
    ASSERT_TRUE(CloseWindow(std::to_string(Field(first, "window"))));
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    RegistryKey frame1, settings;
    std::wstring corner;
    ASSERT_EQ(frame1.Open(HKEY_CURRENT_USER, (std::wstring(framoria::kProfileKey) + L"\\Frame1").c_str()), ERROR_SUCCESS);
    EXPECT_EQ(frame1.QueryStringValue(L"TopLeft", corner), ERROR_SUCCESS);
    EXPECT_EQ(corner, L"0,0");
    ASSERT_EQ(settings.Open(HKEY_CURRENT_USER, (std::wstring(framoria::kProfileKey) + L"\\Settings").c_str()), ERROR_SUCCESS);
    EXPECT_EQ(settings.GetDWORD(L"FrameWndCount", 0), 1u);
}

TEST_F(FrameWindowProgram, KillClosesEveryFrameAndTheNextStartRestoresTheFirstWhereItStood) {
    MakePictures({{"a", "#3060c0"}});
    SetProfile(L"Frame1", L"TopLeft", std::make_unique<std::wstring>(L"400,300").get());
    SetProfile(L"Settings", L"FrameWndCount", nullptr, 2);
    WriteAutostartEntry();
    const pid_t pid = StartFrames();
    ASSERT_FALSE(Drawn("Frame2").empty()) << events_.Since();
    EXPECT_EQ(RunWithoutDisplay({"/kill"}, root_ / "kill.log"), 0) << ReadFile(root_ / "kill.log");
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    EXPECT_FALSE(fs::exists(entry_)) << "the start at log-on is gone";
    ExpectOnlyTheFirstFramesPlaceKept();
    // The next start: one frame, where the first stood.
    events_.Mark();
    const pid_t again = StartFrames();
    const std::string drawn = Drawn("Frame1", {Quoted(root_ / "pictures/a.jpg")});
    EXPECT_EQ(Field(drawn, "x"), 400);
    EXPECT_EQ(Field(drawn, "y"), 300);
    // "started" comes once every frame the start makes is made and drawn.
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(log_).find("Framoria: started") != std::string::npos; }, 10s)) << ReadFile(log_);
    EXPECT_EQ(events_.Since().find("\"section\":\"Frame2\""), std::string::npos) << "no second frame";
    EXPECT_EQ(RunWithoutDisplay({"/kill"}, root_ / "kill2.log"), 0);
    EXPECT_EQ(Wait(again), 0) << ReadFile(log_);
}

TEST_F(FrameWindowProgram, TheEndOfTheSessionClosesTheFramesAndKeepsTheFirstFramesPlace) {
    MakePictures({{"a", "#3060c0"}});
    SetProfile(L"Frame1", L"TopLeft", std::make_unique<std::wstring>(L"400,300").get());
    SetProfile(L"Settings", L"FrameWndCount", nullptr, 1);
    const pid_t pid = StartFrames();
    EXPECT_EQ(Field(Drawn("Frame1"), "x"), 400);
    // What the desktop sends at log-out.
    ::kill(pid, SIGTERM);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    RegistryKey frame1;
    std::wstring corner;
    ASSERT_EQ(frame1.Open(HKEY_CURRENT_USER, (std::wstring(framoria::kProfileKey) + L"\\Frame1").c_str()), ERROR_SUCCESS);
    EXPECT_EQ(frame1.QueryStringValue(L"TopLeft", corner), ERROR_SUCCESS);
    EXPECT_EQ(corner, L"400,300");
}

// The program's tray menu as a panel reads it over the bus: an item's id and whether it is enabled.
class TrayMenu {
public:
    TrayMenu(const std::string& address, std::string item) : item_(std::move(item)) {
        bus_ = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        if (!bus_) return;
        GVariant* menu = g_dbus_connection_call_sync(
            bus_, item_.c_str(), "/org/ayatana/NotificationItem/framoria", "org.freedesktop.DBus.Properties", "Get",
            g_variant_new("(ss)", "org.kde.StatusNotifierItem", "Menu"), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 5000,
            nullptr, nullptr);
        if (!menu) return;
        GVariant* value = nullptr;
        g_variant_get(menu, "(v)", &value);
        path_ = g_variant_get_string(value, nullptr);
        g_variant_unref(value);
        g_variant_unref(menu);
    }
    ~TrayMenu() {
        if (bus_) g_object_unref(bus_);
    }
    bool Ok() const { return bus_ && !path_.empty(); }
    // The item labelled `label`: its id (-1 without one) and whether it is enabled.
    std::pair<int, bool> Item(const std::string& label) {
        GVariant* layout = g_dbus_connection_call_sync(bus_, item_.c_str(), path_.c_str(), "com.canonical.dbusmenu", "GetLayout",
                                                       g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)),
                                                       nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        if (!layout) return {-1, false};
        GVariant* tree = g_variant_get_child_value(layout, 1);
        const int id = testing_program::FindMenuItem(tree, label);
        g_variant_unref(tree);
        g_variant_unref(layout);
        if (id < 0) return {-1, false};
        GVariant* enabled = g_dbus_connection_call_sync(bus_, item_.c_str(), path_.c_str(), "com.canonical.dbusmenu",
                                                        "GetProperty", g_variant_new("(is)", id, "enabled"), nullptr,
                                                        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        bool on = true;  // a menu leaves out the property of an enabled item
        if (enabled) {
            GVariant* value = nullptr;
            g_variant_get(enabled, "(v)", &value);
            on = g_variant_get_boolean(value);
            g_variant_unref(value);
            g_variant_unref(enabled);
        }
        return {id, on};
    }
    bool Click(int id) {
        GVariant* clicked = g_dbus_connection_call_sync(
            bus_, item_.c_str(), path_.c_str(), "com.canonical.dbusmenu", "Event",
            g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        if (clicked) g_variant_unref(clicked);
        return clicked != nullptr;
    }
    // Whether the icon's program still holds its name on the bus.
    bool ItemOnBus() {
        GVariant* owned = g_dbus_connection_call_sync(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                                      "NameHasOwner", g_variant_new("(s)", item_.c_str()), G_VARIANT_TYPE("(b)"),
                                                      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        gboolean has = FALSE;
        if (owned) {
            g_variant_get(owned, "(b)", &has);
            g_variant_unref(owned);
        }
        return has;
    }

private:
    GDBusConnection* bus_ = nullptr;
    std::string item_, path_;
};

TEST_F(FrameWindowProgram, TheTrayMenuMakesFramesUpToSixteenAndExitEndsTheProgram) {
    MakePictures({{"a", "#3060c0"}});
    testing_program::FakeTrayPanel panel;
    ASSERT_TRUE(panel.Ready()) << "no bus for the tray";
    SetEnvironment("DBUS_SESSION_BUS_ADDRESS", panel.Address());
    SetProfile(L"Settings", L"FrameWndCount", nullptr, 15);
    const pid_t pid = StartFrames();
    const std::string item = panel.WaitForItem();
    ASSERT_FALSE(item.empty()) << ReadFile(log_);
    TrayMenu menu(panel.Address(), item);
    ASSERT_TRUE(menu.Ok());
    // Fifteen frames: New Frame makes the sixteenth, and then it is greyed.
    const auto [newFrame, enabled] = menu.Item("New Frame");
    ASSERT_GE(newFrame, 0);
    EXPECT_TRUE(enabled);
    ASSERT_TRUE(menu.Click(newFrame));
    EXPECT_FALSE(Drawn("Frame16").empty()) << events_.Since();
    EXPECT_TRUE(WaitUntil([&] { return !menu.Item("New Frame").second; }, 20s)) << "New Frame greyed at 16 frames";
    // Exit ends the program, and its icon goes with it.
    const int exit = menu.Item("Exit").first;
    ASSERT_GE(exit, 0);
    ASSERT_TRUE(menu.Click(exit));
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    EXPECT_FALSE(menu.ItemOnBus());
}

TEST_F(FrameWindowProgram, WallpaperGoesToTheDesktopsSettingsOrTellsWhyNot) {
    MakePictures({{"a", "#3060c0"}});
    // The desktop's settings in a file the test reads back.
    SetEnvironment("GSETTINGS_BACKEND", "keyfile");
    const fs::path keyfile = root_ / "config/glib-2.0/settings/keyfile";
    pid_t pid = StartFrames();
    std::string first = Drawn("Frame1");
    Hover(first, kWidth / 2, kHeight / 2);
    Output("xdotool click 3");
    ASSERT_FALSE(events_.WaitFor("frame menu", {}, 20s).empty()) << ReadFile(log_);
    Output("xdotool key w");
    EXPECT_TRUE(WaitUntil([&] { return ReadFile(keyfile).find("picture-uri='file://") != std::string::npos; }, 10s))
        << ReadFile(keyfile) << ReadFile(log_);
    EXPECT_EQ(RunWithoutDisplay({"/kill"}, root_ / "kill.log"), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);

    // Without the desktop's schema the setter takes nothing, and the frame says so.
    // The desktop's shared data without its settings' schemas.
    fs::create_directories(root_ / "no-schemas");
    for (const char* kept : {"mime", "icons", "themes"}) fs::create_symlink(fs::path("/usr/share") / kept, root_ / "no-schemas" / kept);
    SetEnvironment("XDG_DATA_DIRS", (root_ / "no-schemas").string());
    events_.Mark();
    pid = StartFrames();
    first = Drawn("Frame1");
    Hover(first, kWidth / 2, kHeight / 2);
    Output("xdotool click 3");
    ASSERT_FALSE(events_.WaitFor("frame menu", {}, 20s).empty()) << ReadFile(log_);
    Output("xdotool key w");
    const std::string message = FindWindow(pid, "^Lumvue Promavo$");
    ASSERT_FALSE(message.empty()) << ReadFile(log_);
    ShotForReader(message, "framoria-wallpaper-failed.png");
    Output("xdotool windowfocus --sync " + message + " key Return");
    EXPECT_EQ(RunWithoutDisplay({"/kill"}, root_ / "kill.log"), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

TEST_F(FrameWindowProgram, ThePictureCommandsHandThePathToGlimvexAsOneArgument) {
    // A Glimvex that writes down what it was given, one argument a line.
    const fs::path given = root_ / "given.txt";
    std::ofstream(bin_ / "Glimvex") << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << given.string()
                                    << ".part'\nmv '" << given.string() << ".part' '" << given.string() << "'\n";
    fs::permissions(bin_ / "Glimvex", fs::perms::owner_all);
    const fs::path picture = root_ / "pictures/a \"quoted\" name.jpg";
    MakePicture(picture, "#3060c0");
    const pid_t pid = StartFrames();
    const std::string first = Drawn("Frame1");
    ASSERT_NE(first.find("quoted"), std::string::npos) << first;
    Hover(first, kWidth / 2, kHeight / 2);
    Output("xdotool click --repeat 2 --delay 80 1");
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(given); }, 10s));
    EXPECT_EQ(ReadFile(given), picture.string() + "\n");
    fs::remove(given);
    // Browse from the menu: "/si" first, as the fast viewer hands such a start to the browser.
    Output("xdotool click 3");
    ASSERT_FALSE(events_.WaitFor("frame menu", {}, 20s).empty()) << ReadFile(log_);
    Output("xdotool key s");
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(given); }, 10s));
    EXPECT_EQ(ReadFile(given), "/si\n" + picture.string() + "\n");
    EXPECT_EQ(RunWithoutDisplay({"/kill"}, root_ / "kill.log"), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

// The real fast viewer beside Framoria, which finds LumvuePro3 beside itself: a double click on the
// frame's picture opens Glimvex's window on it, and Show in Lumvue Pro hands it through Glimvex's
// "/si" to LumvuePro3, whose browser lists its folder with the picture selected.
TEST_F(FrameWindowProgram, ADoubleClickOpensGlimvexOnThePictureAndShowInLumvueProSelectsItInTheBrowser) {
    UseTheRealViewerAndBrowser();
    const fs::path picture = root_ / "pictures/harbour.jpg";
    MakePicture(picture, "#3060c0", "640x480");
    const pid_t pid = StartFrames();
    const std::string first = Drawn("Frame1", {Quoted(picture)});
    ASSERT_FALSE(first.empty()) << ReadFile(log_);
    const std::string browser = ViewThenShowInLumvuePro(first, picture, "framoria-glimvex-viewer.png");
    if (!browser.empty()) ShotForReader(browser, "framoria-lumvue-browser.png");
    EndLumvue(browser);
    EXPECT_EQ(RunWithoutDisplay({"/kill"}, root_ / "kill.log"), 0) << ReadFile(root_ / "kill.log");
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

// The way a new user goes, in one run: the camera's folder on the desktop, its pace and fade set in
// the options, the buttons, the fast viewer and the browser, a second frame from the tray dropped
// near an edge, a third from LumvuePro3's Tools menu, a later start, and "/kill". A shot of the
// screen at every step is left for the reader.
TEST_F(FrameWindowProgram, FromTheFirstStartToKillAsANewUserGoesWithAShotAtEveryStep) {
    const fs::path pictures = root_ / "pictures", second = root_ / "second";
    ASSERT_EQ(std::system(("'" + FRAMORIA_PHOTO_FOLDER + "' '" + pictures.string() + "' 3000 2000 >/dev/null").c_str()), 0);
    // A camera's thumbnail beside its photographs, which sorts first and is never shown.
    fs::copy_file(pictures / "100_0002.jpg", pictures / "100_0000.thm.jpg");
    fs::create_directories(second);
    MakePictures({{"s1", "#3060c0"}, {"s2", "#c06030"}, {"s3", "#30c060"}, {"s4", "#c0c030"}, {"s5", "#30c0c0"},
                  {"s6", "#c030c0"}, {"s7", "#606060"}},
                 second);
    UseTheRealViewerAndBrowser();
    testing_program::FakeTrayPanel panel;
    ASSERT_TRUE(panel.Ready()) << "no bus for the tray";
    SetEnvironment("DBUS_SESSION_BUS_ADDRESS", panel.Address());
    const auto fileOf = [](const std::string& drawn) {
        std::smatch match;
        return std::regex_search(drawn, match, std::regex("\"file\":\"([^\"]*)\"")) ? match[1].str() : std::string();
    };

    // 1. The first start over an empty profile: one frame 35 pixels from the top and right edges,
    // showing the sorted folder's first photograph once the whole folder was listed, translucent.
    const pid_t pid = StartFrames();
    const std::string first = Drawn("Frame1", {Quoted(pictures / "100_0001.jpg")});
    ASSERT_FALSE(first.empty()) << events_.Since() << ReadFile(log_);
    EXPECT_EQ(Field(first, "x"), 1280 - kWidth - 35);
    EXPECT_EQ(Field(first, "y"), 35);
    EXPECT_EQ(Field(first, "width"), kWidth);
    EXPECT_EQ(Field(first, "height"), kHeight);
    EXPECT_EQ(Field(first, "alpha"), 242);
    const POINT centre{LONG(Field(first, "x") + kWidth / 2), LONG(Field(first, "y") + kHeight / 2)};
    // The screen's grey shows through the shadow at the frame's outer edge, where a screen without
    // a compositor shows black.
    EXPECT_TRUE(WaitUntil([&] {
        const auto edge = ScreenColour({LONG(Field(first, "x")), centre.y});
        return edge[0] > 0x60 && edge[1] > 0x60 && edge[2] > 0x60;
    }, 10s)) << "the shadow is translucent";
    for (const std::string& line : events_.LinesOf("frame drawn"))
        EXPECT_EQ(line.find(".thm"), std::string::npos) << line;
    ShotForReader("root", "framoria-scenario-1-first-frame.png");

    // 2. Two seconds and the fade, set in the frame's options dialog as typed: past the folder,
    // Browse and the subfolder box to the duration (its second position), on to the transition's
    // last entry, back to the slider and OK.
    std::string dialog = OpenOptions(pid, first);
    ASSERT_FALSE(dialog.empty()) << ReadFile(log_);
    ShotForReader(dialog, "framoria-scenario-2-options.png");
    events_.Mark();
    Output("xdotool windowfocus --sync " + dialog + " key --delay 100 Tab Tab Tab Home Right Tab Tab End shift+Tab shift+Tab Return");
    ASSERT_FALSE(events_.WaitFor("slide timer", {"\"section\":\"Frame1\"", "\"period\":2000"}, 20s).empty()) << events_.Since();
    Output("xdotool mousemove 5 1000");
    // The photograph as it shows again once the dialog has gone from over it.
    ASSERT_TRUE(WaitUntil([&] { return !testing_program::IsWindowViewable(dialog); }, 20s));
    ASSERT_FALSE(Drawn("Frame1", {"\"alpha\":242"}).empty()) << events_.Since();
    const auto before = ScreenColour(centre);
    // Within the fade the screen shows neither photograph: two shots of it, each unlike both.
    std::array<int, 3> fading[2];
    for (int shot = 0; shot < 2; ++shot) {
        EXPECT_TRUE(WaitUntil([&] {
            fading[shot] = ScreenColour(centre);
            return !Near(fading[shot], before) && (shot == 0 || !Near(fading[shot], fading[0]));
        }, 10s)) << "step " << shot << " of the fade";
        ShotForReader("root", "framoria-scenario-2-fade-" + std::to_string(shot + 1) + ".png");
    }
    // The fade's end starts the timer again at two seconds, over the next photograph.
    events_.Mark();
    ASSERT_FALSE(events_.WaitFor("slide timer", {"\"section\":\"Frame1\"", "\"period\":2000"}, 15s).empty()) << events_.Since();
    const auto after = ScreenColour(centre);
    EXPECT_FALSE(Near(after, before)) << "the next photograph";
    for (const auto& colour : fading) EXPECT_FALSE(Near(colour, after)) << "a step of the fade is not the next photograph";

    // 3. Hover: the five buttons, opaque; Pause (the menu offers Resume), Next, Play; leaving fades
    // them.
    events_.Mark();
    Hover(first, kWidth / 2, kHeight / 2);
    ASSERT_FALSE(Drawn("Frame1", {"\"alpha\":255", "\"buttons\":true"}).empty()) << events_.Since();
    ShotForReader("root", "framoria-scenario-3-hover.png");
    Hover(first, kPauseX, kButtonY);
    Output("xdotool click 1");
    Hover(first, kWidth / 2, kHeight / 2 + 30);
    events_.Mark();
    Output("xdotool click 3");
    const std::string menu = events_.WaitFor("frame menu", {}, 20s);
    EXPECT_NE(menu.find(R"({"text":"Resume","id":32779,"enabled":true})"), std::string::npos) << menu;
    Output("xdotool key Escape");
    ShotForReader("root", "framoria-scenario-3-paused.png");
    // Paused, only Next changes the photograph; the first press may end a running fade instead.
    events_.Mark();
    Hover(first, kNextX, kButtonY);
    Output("xdotool click 1");
    const std::string next = Drawn("Frame1");
    ASSERT_FALSE(next.empty()) << events_.Since();
    const std::string shown = fileOf(LastDrawn("Frame1"));
    // A few pixels aside on the button, so that the two presses are no double click.
    events_.Mark();
    Hover(first, kNextX + 8, kButtonY);
    Output("xdotool click 1");
    std::string changed;
    EXPECT_TRUE(WaitUntil([&] {
        changed = fileOf(LastDrawn("Frame1"));
        return !changed.empty() && changed != shown;
    }, 10s)) << shown << events_.Since();
    events_.Mark();
    Hover(first, kPauseX, kButtonY);
    Output("xdotool click 1");
    EXPECT_FALSE(events_.WaitFor("slide timer", {"\"section\":\"Frame1\"", "\"period\":2000"}, 20s).empty()) << "Play";
    events_.Mark();
    Output("xdotool mousemove 5 1000");
    EXPECT_FALSE(events_.WaitFor("frame fade", {"\"level\":-1}"}, 10s).empty()) << events_.Since();
    ShotForReader("root", "framoria-scenario-3-left.png");

    // 4. A double click opens Glimvex on the photograph; Show in Lumvue Pro hands it through
    // Glimvex's "/si" to LumvuePro3, whose browser selects it.
    // Paused again, so that the photograph stays while the viewer opens.
    events_.Mark();
    Hover(first, kWidth / 2, kHeight / 2);
    ASSERT_FALSE(Drawn("Frame1", {"\"buttons\":true"}).empty()) << events_.Since();
    Hover(first, kPauseX, kButtonY);
    Output("xdotool click 1");
    Hover(first, kWidth / 2, kHeight / 2);
    const fs::path viewed = fileOf(LastDrawn("Frame1"));
    ASSERT_FALSE(viewed.empty());
    const std::string browser = ViewThenShowInLumvuePro(first, viewed, "framoria-scenario-4-glimvex.png");
    ShotForReader("root", "framoria-scenario-4-browser.png");
    EndLumvue(browser);

    // 5. The tray menu's New Frame: a second frame where the corner rule puts it (over the first,
    // as no frame was saved yet); dragged away and dropped 20 pixels from the left edge, it docks
    // to that edge once the pointer leaves it.
    const std::string item = panel.WaitForItem();
    ASSERT_FALSE(item.empty()) << ReadFile(log_);
    TrayMenu tray(panel.Address(), item);
    ASSERT_TRUE(tray.Ok());
    events_.Mark();
    ASSERT_TRUE(tray.Click(tray.Item("New Frame").first));
    const std::string frame2 = Drawn("Frame2");
    ASSERT_FALSE(frame2.empty()) << events_.Since();
    EXPECT_EQ(Field(frame2, "x"), 1280 - kWidth - 35);
    EXPECT_EQ(Field(frame2, "y"), 35);
    const std::string window2 = std::to_string(Field(frame2, "window"));
    Hover(frame2, kWidth / 2, kHeight / 2 + 40);
    Output("xdotool mousedown 1");
    Output("xdotool mousemove_relative -- -400 150");
    Output("xdotool mousemove_relative -- " + std::to_string(20 - Field(frame2, "x") + 400) + " 150");
    Output("xdotool mouseup 1");
    Output("xdotool mousemove 640 1000");
    const std::string docked = "Position: 0," + std::to_string(35 + 300);
    EXPECT_TRUE(WaitUntil([&] { return Output("xdotool getwindowgeometry " + window2).find(docked) != std::string::npos; }, 20s))
        << Output("xdotool getwindowgeometry " + window2) << " wanted " << docked;
    ShotForReader("root", "framoria-scenario-5-two-frames.png");

    // 6. LumvuePro3 over the second folder: Tools › Show in Photo Frame adds a third frame showing
    // it; the hand-over leaves "Folder" empty and no "HWND".
    events_.Mark();
    const pid_t lumvueStart = Start({"/si", (second / "s1.jpg").string()}, root_ / "lumvue-second.log", {}, LUMVUE_MAIN_PROGRAM);
    EXPECT_FALSE(events_.WaitFor("listing complete", {"\"folder\":\"" + second.string() + "\""}, 60s).empty())
        << events_.Since() << ReadFile(root_ / "lumvue-second.log");
    std::string secondBrowser;
    EXPECT_TRUE(WaitUntil([&] {
        secondBrowser = Output("xdotool search --onlyvisible --name '^second - Lumvue Pro$' 2>/dev/null | head -1");
        return !secondBrowser.empty();
    }, 20s));
    ASSERT_FALSE(secondBrowser.empty()) << ReadFile(root_ / "lumvue-second.log");
    secondBrowser.pop_back();
    ASSERT_TRUE(events_.OpenMenu(secondBrowser, "alt+t", "Tools")) << events_.Since();
    Output("xdotool key f");
    const std::string frame3 = Drawn("Frame3", {Quoted(second / "s1.jpg")});
    EXPECT_FALSE(frame3.empty()) << events_.Since() << ReadFile(root_ / "lumvue-second.log");
    EXPECT_FALSE(events_.WaitFor("photo frame handed", {"\"started\":false,\"taken\":true"}, 30s).empty()) << events_.Since();
    registry::CloseHives();
    {
        RegistryKey key;
        ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kExchangeKey), ERROR_SUCCESS);
        std::wstring folder = L"unread";
        DWORD window = 0;
        key.QueryStringValue(L"Folder", folder);
        EXPECT_EQ(folder, L"");
        EXPECT_NE(key.QueryDWORDValue(L"HWND", window), ERROR_SUCCESS) << "the browser took the window number";
    }
    registry::CloseHives();
    ShotForReader("root", "framoria-scenario-6-three-frames.png");
    EXPECT_EQ(Wait(Start({"/kill"}, root_ / "lumvue-kill2.log", {}, LUMVUE_MAIN_PROGRAM)), 0);
    EXPECT_EQ(Wait(lumvueStart), 0) << ReadFile(root_ / "lumvue-second.log");

    // 7. A later start ends at once; the first rings and brings its open options dialog forward.
    // The screen's windows from the top down (xwininfo lists the root's children so) hold `upper`
    // before `lower`.
    const auto above = [](const std::string& upper, const std::string& lower) {
        const auto hex = [](const std::string& id) {
            std::ostringstream text;
            text << "0x" << std::hex << std::stoul(id);
            return text.str();
        };
        std::istringstream ids(Output("timeout 5 xwininfo -root -children | sed -n 's/^ *\\(0x[0-9a-f]*\\) .*/\\1/p'"));
        for (std::string id; ids >> id;) {
            if (id == hex(upper)) return true;
            if (id == hex(lower)) return false;
        }
        return false;
    };
    dialog = OpenOptions(pid, first);
    ASSERT_FALSE(dialog.empty()) << ReadFile(log_);
    // The user went on in the second frame, which came over the dialog.
    Output("xdotool windowraise " + window2 + " windowfocus --sync " + window2);
    ASSERT_TRUE(WaitUntil([&] { return above(window2, dialog); }, 20s));
    const size_t handOvers = Count(ReadFile(log_), "Framoria: hand-over 21");
    EXPECT_EQ(RunWithoutDisplay({}, root_ / "later.log"), 0) << ReadFile(root_ / "later.log");
    EXPECT_EQ(Count(ReadFile(log_), "Framoria: hand-over 21"), handOvers + 1) << ReadFile(log_);
    EXPECT_TRUE(WaitUntil([&] { return above(dialog, window2); }, 20s)) << "the dialog came forward";
    ShotForReader("root", "framoria-scenario-7-later-start.png");
    Output("xdotool windowfocus --sync " + dialog + " key Escape");
    EXPECT_TRUE(WaitUntil([&] { return !testing_program::IsWindowViewable(dialog); }, 20s));

    // 8. "/kill": every frame closes, the program ends, the start at log-on goes; the hive keeps
    // only the first frame's place and one frame; the next start restores one frame there.
    WriteAutostartEntry();
    EXPECT_EQ(RunWithoutDisplay({"/kill"}, root_ / "kill.log"), 0) << ReadFile(root_ / "kill.log");
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    EXPECT_FALSE(fs::exists(entry_));
    ShotForReader("root", "framoria-scenario-8-killed.png");
    ExpectOnlyTheFirstFramesPlaceKept();
    events_.Mark();
    const pid_t again = StartFrames();
    const std::string restored = Drawn("Frame1");
    EXPECT_EQ(Field(restored, "x"), Field(first, "x"));
    EXPECT_EQ(Field(restored, "y"), Field(first, "y"));
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(log_).find("Framoria: started") != std::string::npos; }, 10s)) << ReadFile(log_);
    EXPECT_EQ(events_.Since().find("\"section\":\"Frame2\""), std::string::npos) << "no second frame";
    ShotForReader("root", "framoria-scenario-8-restored.png");
    EXPECT_EQ(RunWithoutDisplay({"/kill"}, root_ / "kill2.log"), 0);
    EXPECT_EQ(Wait(again), 0) << ReadFile(log_);
}

}  // namespace

// Last: Xlib's macros would clash with the names above.

}  // namespace
}  // namespace FrameWindowProgramTest_cpp

#include "Compositor.h"
