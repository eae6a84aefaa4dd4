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

// The screen's pixel at `at` is within 6 of `colour` in each channel.
bool ScreenNear(POINT at, const std::array<int, 3>& colour) {
    const std::string text = Output("import -window root -crop 1x1+" + std::to_string(at.x) + "+" + std::to_string(at.y) +
                                    " -depth 8 txt:- 2>/dev/null");
    std::smatch match;
    if (!std::regex_search(text, match, std::regex("\\(([0-9]+),([0-9]+),([0-9]+)"))) return false;
    for (int c = 0; c < 3; ++c)
        if (std::abs(std::stoi(match[c + 1]) - colour[size_t(c)]) > 6) return false;
    return true;
}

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
        if (events_.WaitFor("frame menu", {}, 5s).empty()) return {};
        Output("xdotool key o");
        return FindWindow(pid, "^Photo Frame Options$");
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
                                           std::string::npos; }, 5s))
            << "the frame wears the program's icons";
    }
    // The picture at 95 % over the screen's grey.
    EXPECT_TRUE(WaitUntil([&] { return ScreenNear({1280 - kWidth / 2 - 35, 35 + kHeight / 2}, Over(0x30, 0x60, 0xc0)); }, 10s));
    // The frame's own pixels: the theme's border and shadow around the folder's first picture.
    EXPECT_LT(WaitForLook(window, FRAMORIA_REFERENCES "/framoria-first-frame.png", 200), 200);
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
                                     {instance::kPhotoFrameHandOver, instance::kPhotoFrameFolderCommand, 0, {}}, 5s),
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
                                     5s),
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
        EXPECT_FALSE(events_.WaitFor("frame fade", {"\"level\":" + std::to_string(level) + "}"}, 5s).empty()) << level;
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
    std::string menu = events_.WaitFor("frame menu", {}, 5s);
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
    menu = events_.WaitFor("frame menu", {}, 5s);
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
    const std::string menu = events_.WaitFor("frame menu", {}, 5s);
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
    EXPECT_FALSE(events_.WaitFor("slide timer", {"\"section\":\"Frame1\"", "\"period\":1000"}, 5s).empty())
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

TEST_F(FrameWindowProgram, ANewDurationChosenInTheOptionsSetsTheFramesPace) {
    MakePictures({{"a", "#3060c0"}, {"b", "#c06030"}, {"c", "#30c060"}});
    const pid_t pid = StartFrames();
    EXPECT_FALSE(events_.WaitFor("slide timer", {"\"section\":\"Frame1\"", "\"period\":10000"}, 5s).empty())
        << "the default ten seconds";
    const std::string first = Drawn("Frame1");
    const std::string dialog = OpenOptions(pid, first);
    ASSERT_FALSE(dialog.empty()) << ReadFile(log_);
    // As typed: past the folder, Browse and the subfolder box to the duration, its first position
    // (one second), then OK.
    events_.Mark();
    Output("xdotool windowfocus --sync " + dialog + " key --delay 100 Tab Tab Tab Home Return");
    EXPECT_FALSE(events_.WaitFor("slide timer", {"\"section\":\"Frame1\"", "\"period\":1000"}, 5s).empty())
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
    EXPECT_TRUE(WaitUntil([&] { return Output("xdotool getwindowgeometry " + window).find(want) != std::string::npos; }, 5s))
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
    EXPECT_TRUE(WaitUntil([&] { return !testing_program::IsViewable(std::to_string(Field(second, "window"))); }, 5s));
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
    // The hive as sqlite3 reads it: only the first frame kept its place, and one frame is counted.
    registry::CloseHives();
    const std::string stored = Output("sqlite3 '" + (root_ / "reg/user.db").string() +
                                      "' \"select k.name || '/' || v.name from vals v join keys k on v.key = k.id"
                                      " where v.name in ('TopLeft', 'FrameWndCount') order by 1\"");
    EXPECT_EQ(stored, "Frame1/TopLeft\nSettings/FrameWndCount\n");
    {
        RegistryKey settings;
        ASSERT_EQ(settings.Open(HKEY_CURRENT_USER, (std::wstring(framoria::kProfileKey) + L"\\Settings").c_str()), ERROR_SUCCESS);
        EXPECT_EQ(settings.GetDWORD(L"FrameWndCount", 0), 1u);
    }
    registry::CloseHives();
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
    EXPECT_TRUE(WaitUntil([&] { return !menu.Item("New Frame").second; }, 5s)) << "New Frame greyed at 16 frames";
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
    ASSERT_FALSE(events_.WaitFor("frame menu", {}, 5s).empty()) << ReadFile(log_);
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
    ASSERT_FALSE(events_.WaitFor("frame menu", {}, 5s).empty()) << ReadFile(log_);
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
    ASSERT_FALSE(events_.WaitFor("frame menu", {}, 5s).empty()) << ReadFile(log_);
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
    fs::create_symlink(LUMVUE_GLIMVEX, bin_ / "Glimvex");
    {
        // LumvuePro3's first start: no start-up wizard, no question about file associations.
        RegistryKey key;
        ASSERT_EQ(key.OpenWriteKey(HKEY_CURRENT_USER, kLumvueKey), ERROR_SUCCESS);
        key.SetDWORD(L"ShowStartupWizard", 0);
        key.SetDWORD(L"VerifyFileAssocs", 0);
        registry::CloseHives();
    }
    const fs::path picture = root_ / "pictures/harbour.jpg";
    MakePicture(picture, "#3060c0", "640x480");
    const pid_t pid = StartFrames();
    const std::string first = Drawn("Frame1", {Quoted(picture)});
    ASSERT_FALSE(first.empty()) << ReadFile(log_);
    Hover(first, kWidth / 2, kHeight / 2);
    Output("xdotool click --repeat 2 --delay 80 1");
    std::string viewer;
    EXPECT_TRUE(WaitUntil([&] {
        viewer = Output("xdotool search --onlyvisible --name '^harbour\\.jpg - Glimvex$' 2>/dev/null | head -1");
        return !viewer.empty();
    }, 20s)) << ReadFile(log_);
    if (!viewer.empty()) {
        viewer.pop_back();
        ShotForReader(viewer, "framoria-glimvex-viewer.png");
        const std::string glimvex = ProcessOfWindow(viewer);
        Output("xdotool windowfocus --sync " + viewer + " key Escape");
        // Gone, with what it writes at its end written: the test's folders go after it.
        EXPECT_TRUE(WaitUntil([&] { return Ended(glimvex); }, 10s)) << "Escape ends the viewer";
    }
    // Show in Lumvue Pro from the frame's menu: Glimvex takes "/si" and starts LumvuePro3 with it.
    events_.Mark();
    Hover(first, kWidth / 2, kHeight / 2);
    Output("xdotool click 3");
    ASSERT_FALSE(events_.WaitFor("frame menu", {}, 5s).empty()) << ReadFile(log_);
    Output("xdotool key s");
    const std::string listed = events_.WaitFor("listing complete", {"\"folder\":\"" + picture.parent_path().string() + "\""}, 60s);
    EXPECT_FALSE(listed.empty()) << events_.Since() << ReadFile(log_);
    EXPECT_FALSE(events_.WaitFor("selection changed", {"\"count\":1", "\"focused\":\"harbour.jpg\""}).empty()) << events_.Since();
    // The browser's title names the listed folder, once it has taken it.
    std::string browser;
    EXPECT_TRUE(WaitUntil([&] {
        browser = Output("xdotool search --onlyvisible --name '^pictures - Lumvue Pro$' 2>/dev/null | head -1");
        return !browser.empty();
    }, 10s)) << Output("xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null");
    if (!browser.empty()) browser.pop_back(), ShotForReader(browser, "framoria-lumvue-browser.png");
    // LumvuePro3 runs in a session of its own: "/kill" asks it to end, and the test waits until it has.
    const std::string lumvue = browser.empty() ? std::string() : ProcessOfWindow(browser);
    EXPECT_EQ(Wait(Start({"/kill"}, root_ / "lumvue-kill.log", {}, LUMVUE_MAIN_PROGRAM)), 0) << ReadFile(root_ / "lumvue-kill.log");
    EXPECT_TRUE(WaitUntil([&] { return Ended(lumvue); }, 20s)) << "LumvuePro3 " << lumvue << " ends";
    EXPECT_EQ(RunWithoutDisplay({"/kill"}, root_ / "kill.log"), 0) << ReadFile(root_ / "kill.log");
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

}  // namespace

// Last: Xlib's macros would clash with the names above.
#include "Compositor.h"
