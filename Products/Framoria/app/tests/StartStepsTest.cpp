// The photo frame's start without a window: its switches, settings, screen geometry, the start at
// log-on, the fast viewer's path, the trace and the hand-over inbox.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Controls/ProfileValues.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/Trace.h"
#include "FramoriaApp/HandOverInbox.h"
#include "FramoriaApp/ScreenGeometry.h"
#include "FramoriaApp/Settings.h"
#include "FramoriaApp/StartSteps.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Shell/Autostart.h"
#include "Win/TextCodec.h"

namespace StartStepsTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace framoria;
using namespace std::chrono_literals;

namespace {

// Fresh hives, configuration and pictures folders of the test's own.
class FramoriaStart : public ::testing::Test {
protected:
    // The folder's name holds the process number, so two test programs running at once do not
    // share it. Tests of one program do share it, so what an earlier one left is removed first.
    // Both environment variables are set before the hives are closed, so that the next registry
    // access starts from this test's folder.
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("framoria-start-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        for (const char* sub : {"reg", "config", "pictures", "program"}) fs::create_directories(root_ / sub);
        // SettingsTable relies on this line: with no ImageFolder stored, the pictures folder named
        // here is the default it expects.
        std::ofstream(root_ / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << (root_ / "pictures").string() << "\"\n";
        ::setenv("LUMVUE_REGISTRY_DIR", (root_ / "reg").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        registry::CloseHives();
        SetApplicationProfileKey(kProfileKey);
    }
    // The hives are closed before their folder is deleted. The machine hive is locked again for
    // the tests that follow, since ViewerPathFromInstallDirElseBesideUs unlocks it.
    void TearDown() override {
        registry::CloseHives();
        registry::SetMachineHiveWritable(false);
        fs::remove_all(root_);
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        ::unsetenv("XDG_CONFIG_HOME");
    }
    fs::path root_;
};

// The argument list is judged as a whole: "/kill" followed by "x" gives None although its first
// argument would match alone, and so do the two switches together. A blank at either end or a
// capital letter is enough to miss.
TEST(FramoriaSwitches, OnlyTheWholeLineExactlyIsASwitch) {
    const struct {
        std::vector<std::wstring> arguments;
        StartSwitch expected;
    } cases[] = {
        {{L"/kill"}, StartSwitch::Kill},
        {{L"/nodefaultfolder"}, StartSwitch::NoDefaultFolder},
        {{}, StartSwitch::None},
        {{L"/kill", L"x"}, StartSwitch::None},
        {{L" /kill"}, StartSwitch::None},
        {{L"/KILL"}, StartSwitch::None},
        {{L"/kill "}, StartSwitch::None},
        {{L"/nodefaultfolder", L"/kill"}, StartSwitch::None},
        {{L"/NoDefaultFolder"}, StartSwitch::None},
    };
    // The joined text serves the failure message only. The brackets make blanks visible: " /kill"
    // prints as "[ /kill]".
    for (const auto& c : cases) {
        std::wstring line;
        for (const auto& a : c.arguments) line += L"[" + a + L"]";
        EXPECT_EQ(ReadStartSwitch(c.arguments), c.expected) << win::WideToUtf8(line);
    }
}

TEST_F(FramoriaStart, ProfileTextsReadBackAndFallBack) {
    EXPECT_EQ(GetProfileString(L"Settings", L"ImageFolder", L"none"), L"none");
    ASSERT_TRUE(WriteProfileString(L"Settings", L"ImageFolder", L"/photos/Ümlaut"));
    EXPECT_EQ(GetProfileString(L"Settings", L"ImageFolder", L"none"), L"/photos/Ümlaut");
    // Stored under the program's own key, as REG_SZ.
    RegistryKey key;
    std::wstring stored;
    // Reading through RegistryKey goes round GetProfileString, so a write and a read that agreed
    // on a wrong place would still be caught.
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, (std::wstring(kProfileKey) + L"\\Settings").c_str()), ERROR_SUCCESS);
    ASSERT_EQ(key.QueryStringValue(L"ImageFolder", stored), ERROR_SUCCESS);
    EXPECT_EQ(stored, L"/photos/Ümlaut");
    // A number where a text belongs is no text.
    ASSERT_TRUE(WriteProfileInt(L"Settings", L"StyleName", 3));
    EXPECT_EQ(GetProfileString(L"Settings", L"StyleName", L"fallback"), L"fallback");
}

TEST_F(FramoriaStart, SettingsTable) {
    // The order gives the style indexes used below: Ebony 0, Paper 1, Silver 2.
    const std::vector<std::wstring> themes{L"Ebony", L"Paper", L"Silver"};
    // Stands in for the theme list's look-up: an exact comparison, with -1 for an unknown name.
    // LoadSettings then has to settle on the default theme, so "Gone" ends at Paper's index 1.
    const auto find = [&themes](const std::wstring& name) {
        for (size_t i = 0; i < themes.size(); ++i)
            if (themes[i] == name) return int(i);
        return -1;
    };
    // An empty profile: the picture folder and the defaults, the default theme ("Paper" here).
    FrameSettings empty = LoadSettings(find, L"Paper");
    EXPECT_EQ(empty.imageFolder, win::Utf8ToWide((root_ / "pictures").string()));
    // One comparison covers eight fields. A failure prints both lists, and the position tells
    // which field differs, so both sides must keep the same order.
    EXPECT_EQ((std::vector<int>{empty.includeSub, empty.frameOpacity, empty.slideDuration, empty.sequence,
                                empty.transition, empty.frameSize, empty.alwaysOnTop, empty.startup}),
              (std::vector<int>{1, 95, 10, 0, 0, 1, 0, 0}));
    EXPECT_EQ(empty.styleIndex, 1);

    // "silver" and "SILVER" end at 1, the default, and not at Silver's 2, because the name must
    // match exactly. Ebony's 0 shows that a valid index of zero is not mistaken for a failed
    // look-up.
    const struct {
        const wchar_t* styleName;
        int expected;
    } names[] = {{L"Silver", 2}, {L"Gone", 1}, {L"silver", 1}, {L"SILVER", 1}, {L"", 1}, {L"Ebony", 0}};
    for (const auto& n : names) {
        ASSERT_TRUE(WriteProfileString(kSettingsSection, L"StyleName", n.styleName));
        // The number 2 is Silver's index. As "Gone" still gives 1, a stored number does not step
        // in for a lost name.
        ASSERT_TRUE(WriteProfileInt(kSettingsSection, L"FrameStyle", 2));  // never read
        EXPECT_EQ(LoadSettings(find, L"Paper").styleIndex, n.expected) << win::WideToUtf8(n.styleName);
    }

    // Values as stored, without ranges, under their exact names.
    const std::map<std::wstring, int> stored{{L"IncludeSub", 0},    {L"FrameOpacity", 7}, {L"SlideDuration", 5000},
                                             {L"Sequence", -2},     {L"Transition", 3},   {L"FrameSize", 9},
                                             {L"AlwayOnTop", 1},    {L"Startup", 1}};
    // The entry names are spelled out in the map rather than shared with the program. A key
    // renamed there would show up here as a default, such as opacity 95 in place of 7.
    for (const auto& [entry, value] : stored) ASSERT_TRUE(WriteProfileInt(kSettingsSection, entry.c_str(), value));
    ASSERT_TRUE(WriteProfileString(kSettingsSection, L"ImageFolder", L"/elsewhere"));
    const FrameSettings read = LoadSettings(find, L"Paper");
    EXPECT_EQ(read.imageFolder, L"/elsewhere");
    EXPECT_EQ((std::vector<int>{read.includeSub, read.frameOpacity, read.slideDuration, read.sequence, read.transition,
                                read.frameSize, read.alwaysOnTop, read.startup}),
              (std::vector<int>{0, 7, 5000, -2, 3, 9, 1, 1}));
    // "AlwaysOnTop" is not the key.
    ASSERT_TRUE(WriteProfileInt(kSettingsSection, L"AlwayOnTop", 0));
    // The two entries disagree on purpose, so the 0 read back can only come from the spelling
    // without the "s".
    ASSERT_TRUE(WriteProfileInt(kSettingsSection, L"AlwaysOnTop", 1));
    EXPECT_EQ(LoadSettings(find, L"Paper").alwaysOnTop, 0);
}

// The word "Frame" need not open the section name: "MyFrame3" gives "3". A name without that word,
// or with nothing after it, gives an empty suffix.
TEST(FramoriaSettings, FrameSectionSuffix) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"Frame12", L"12"}, {L"Frame7", L"7"}, {L"Settings", L""}, {L"", L""}, {L"Frame", L""}, {L"MyFrame3", L"3"}};
    for (const auto& [section, suffix] : cases) EXPECT_EQ(GetFrameSectionSuffix(section), suffix) << win::WideToUtf8(section);
}

// The second display begins at x = 1920, so its rectangles test desktop coordinates and not sizes.
// A bar 48 wide at its left edge moves the work area's left side to 1920 + 48 = 1968.
TEST(FramoriaGeometry, TaskBarCutsOnlyTheDisplayThatHoldsIt) {
    const RECT first{0, 0, 1920, 1080}, second{1920, 0, 3200, 1024};
    const struct {
        const char* name;
        RECT secondWork;
        BOOL found;
        int edge;
        RECT secondAfter;
    } cases[] = {
        {"bottom", {1920, 0, 3200, 984}, TRUE, kEdgeBottom, {1920, 0, 3200, 984}},
        {"top", {1920, 30, 3200, 1024}, TRUE, kEdgeTop, {1920, 30, 3200, 1024}},
        {"left", {1968, 0, 3200, 1024}, TRUE, kEdgeLeft, {1968, 0, 3200, 1024}},
        {"right", {1920, 0, 3150, 1024}, TRUE, kEdgeRight, {1920, 0, 3150, 1024}},
        {"whole", second, FALSE, -1, second},
    };
    for (const auto& c : cases) {
        CMonitorList list;
        // Each pair is a display's full rectangle and its work area. The first display's two are
        // equal, so it holds no bar and must come through ExcludeTaskBar unchanged.
        list.EnumMonitors({{first, first}, {second, c.secondWork}});
        RECT bar{};
        // Starts at the value that the "whole" case expects, where there is no bar and so no edge
        // to report.
        int edge = -1;
        EXPECT_EQ(list.GetTaskBarPos(&bar, &edge), c.found) << c.name;
        EXPECT_EQ(edge, c.edge) << c.name;
        list.ExcludeTaskBar();
        ASSERT_EQ(list.GetMonitors().size(), 2u);
        EXPECT_TRUE(list.GetMonitors()[0] == first) << c.name;
        EXPECT_TRUE(list.GetMonitors()[1] == c.secondAfter) << c.name;
    }
    // A new enumeration replaces the list.
    CMonitorList list;
    list.EnumMonitors({{first, first}, {second, second}});
    list.EnumMonitors({{second, second}});
    // Appending would have left three entries, two from the first call and one from the second.
    EXPECT_EQ(list.GetMonitors().size(), 1u);
    RECT bar{};
    int edge = 0;
    EXPECT_EQ(list.GetTaskBarPos(nullptr, &edge), FALSE);
    EXPECT_EQ(list.GetTaskBarPos(&bar, nullptr), FALSE);
}

// Indexes outside 0 to 2 are drawn to the nearest end: -3 gives the smallest size and 7 the
// largest. The heights are three quarters of the widths in whole numbers: 213 * 3 / 4 is 159.75,
// kept as 159.
TEST(FramoriaGeometry, FrameSizesKeepToTheBaseWidth) {
    const struct {
        int index, width, height;
    } sizes[] = {{-3, 213, 159}, {0, 213, 159}, {1, 320, 240}, {2, 640, 480}, {7, 640, 480}};
    for (const auto& s : sizes) {
        int width = 0, height = 0;
        GetFrameSize(kScreenBaseWidth, s.index, &width, &height);
        EXPECT_EQ(width, s.width) << s.index;
        EXPECT_EQ(height, s.height) << s.index;
    }
    // The real screen's width plays no part: the same sizes whatever the displays are.
    for (const RECT screen : {RECT{0, 0, 1024, 768}, RECT{0, 0, 2560, 1440}}) {
        CMonitorList list;
        list.EnumMonitors({{screen, screen}});
        int width = 0, height = 0;
        GetFrameSize(kScreenBaseWidth, 1, &width, &height);
        // Packs both results into one number, 320 * 1000 + 240, so a single check covers width and
        // height.
        EXPECT_EQ(width * 1000 + height, 320240) << screen.right;
    }
    int width = 5;
    // With one of the two pointers null nothing is written, not even through the valid one: the
    // width stays 5.
    GetFrameSize(kScreenBaseWidth, 1, &width, nullptr);
    EXPECT_EQ(width, 5);
}

// The blanks in the program's name are the point: the entry's Exec line has to quote or escape
// them. LumvuePro3's entry is made first and its bytes are kept, to prove at the end that
// Framoria's switching on and off left the neighbour alone.
TEST_F(FramoriaStart, RunAtLogonWritesAValidEntryAndRemovesIt) {
    const fs::path program = root_ / "program" / "Framoria with blank";
    ASSERT_TRUE(shell::EnableAutostart(L"/opt/LumvuePro3", {L"/tray"}));  // LumvuePro3's own
    const std::string lumvueBefore = [] {
        std::ifstream in(win::WideToUtf8(shell::AutostartEntryPath()));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();

    ASSERT_TRUE(SetRunAtLogon(1, program));
    const fs::path entry = root_ / "config/autostart/framoria.desktop";
    // Without an argument AutostartEntryPath means LumvuePro3's entry, with kAutostart Framoria's.
    // Checking the path ties the file read below to the one the program writes.
    ASSERT_EQ(win::WideToUtf8(shell::AutostartEntryPath(kAutostart)), entry.string());
    std::ifstream in(entry);
    std::string line, exec;
    while (std::getline(in, line))
        if (line.rfind("Exec=", 0) == 0) exec = line.substr(5);
    std::vector<std::string> argv;
    // Splits the line back into arguments. The path must return as one argument; unquoted, its
    // last part alone would fall into three words.
    ASSERT_TRUE(shell::SplitExec(exec, argv)) << exec;
    EXPECT_EQ(argv, std::vector<std::string>{program.string()});
    // The default of -1 tells a missing entry from a stored 0 or 1.
    EXPECT_EQ(GetProfileInt(kSettingsSection, L"Startup", -1), 1);
    // A machine without the validator fails the test instead of passing it unchecked.
    if (std::system("command -v desktop-file-validate >/dev/null") == 0)
        EXPECT_EQ(std::system(("desktop-file-validate '" + entry.string() + "'").c_str()), 0);
    else
        ADD_FAILURE() << "desktop-file-validate is not installed";

    ASSERT_TRUE(SetRunAtLogon(0, program));
    EXPECT_FALSE(fs::exists(entry));
    // Switching off stores 0 and does not delete the setting, or the default -1 would come back.
    EXPECT_EQ(GetProfileInt(kSettingsSection, L"Startup", -1), 0);
    std::ifstream lumvue(win::WideToUtf8(shell::AutostartEntryPath()));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(lumvue), {}), lumvueBefore);
    // Removing what is not there is no failure.
    EXPECT_TRUE(SetRunAtLogon(0, program));
}

// The steps follow the order of precedence from the bottom up: no viewer at all gives an empty
// path, then a viewer beside the program is found, then the InstallDir value outranks it.
TEST_F(FramoriaStart, ViewerPathFromInstallDirElseBesideUs) {
    const fs::path program = root_ / "program" / "Framoria";
    EXPECT_EQ(GetViewerPath(program), fs::path()) << "neither";
    // An empty file will do, as the look-up asks for its presence and not for its content.
    std::ofstream(root_ / "program" / "Glimvex") << "";
    EXPECT_EQ(GetViewerPath(program), root_ / "program" / "Glimvex") << "beside";

    // Writing to HKEY_LOCAL_MACHINE needs this switch. TearDown turns it off again, also when an
    // assertion ends the test early.
    registry::SetMachineHiveWritable(true);
    RegistryKey key;
    ASSERT_EQ(key.Open(HKEY_LOCAL_MACHINE, kApplicationKey), ERROR_SUCCESS);
    ASSERT_EQ(key.SetString(L"InstallDir", L"/opt/lumvue/"), ERROR_SUCCESS);
    // The viewer beside the program still exists, so this shows that InstallDir wins. The test
    // makes no file under /opt/lumvue: the path is built from the value alone.
    EXPECT_EQ(GetViewerPath(program), fs::path("/opt/lumvue/Glimvex"));
    ASSERT_EQ(key.SetString(L"InstallDir", L"/opt/lumvue"), ERROR_SUCCESS);
    // Plain joining of the texts would give "/opt/lumvueGlimvex" here.
    EXPECT_EQ(GetViewerPath(program), fs::path("/opt/lumvue/Glimvex")) << "joined as paths";
    ASSERT_EQ(key.SetString(L"InstallDir", L""), ERROR_SUCCESS);
    EXPECT_EQ(GetViewerPath(program), root_ / "program" / "Glimvex") << "an empty value counts as none";
}

// The hook is a plain function without state of its own, so the lines gather in a global, which
// the test must clear first.
std::vector<std::wstring> g_traces;
// Copies the text at once, since the line may lie in a stack buffer that is gone after the trace
// call.
void KeepTrace(const wchar_t* line) { g_traces.emplace_back(line); }

// Fills the stack below the caller, where the next call's buffer will lie, with a character that
// is no terminator: a trace left unended would then run on into it.
[[gnu::noinline]] void SoilStack() {
    // Volatile keeps the writes although nobody reads the array, and the function must not be
    // inlined, so that the array gets a stack frame of its own. Its 8192 characters reach well
    // past a trace buffer of 1024.
    volatile wchar_t soil[8192];
    for (size_t i = 0; i < std::size(soil); ++i) soil[i] = L'#';
}

// The buffer takes 1023 characters and the terminator. "start 42 " uses 9 of them, which leaves
// 1014 for the x's. The stack is soiled anew before each of the three long traces, because every
// call leaves its own remains there.
TEST(FramoriaTrace, LongTracesAreCutInsideTheBuffer) {
    g_traces.clear();
    const TraceHook previous = SetTraceHook(&KeepTrace);
    const std::wstring longText(5000, L'x');
    SoilStack();
    FrameDebugTrace(0, -1, L"start %d %ls", 42, longText.c_str());
    SoilStack();
    FrameDebugTrace(0, -1, L"%ls", std::wstring(1023, L'y').c_str());  // just fits
    SoilStack();
    FrameDebugTrace(0, -1, L"%ls", std::wstring(1024, L'z').c_str());  // one too many
    FrameDebugTrace(1, 4, L"%ls", longText.c_str());  // other levels trace nothing
    FrameDebugTrace(0, -1, nullptr);
    FrameDebugTrace(0, -1, L"short %d", 7);
    // The old hook returns before the first assertion that can leave the test, so a failure does
    // not keep KeepTrace installed for later tests.
    SetTraceHook(previous);
    // Six calls give four lines: the one with level 1 and the one with a null format are dropped.
    // The count is asserted because the lines are then read by index.
    ASSERT_EQ(g_traces.size(), 4u);
    // Cut at the buffer's last place, the start kept, the line ended there.
    EXPECT_EQ(g_traces[0], L"start 42 " + std::wstring(1023 - 9, L'x'));
    EXPECT_EQ(g_traces[1], std::wstring(1023, L'y'));
    EXPECT_EQ(g_traces[2], std::wstring(1023, L'z'));
    EXPECT_EQ(g_traces[3], L"short 7");
}

// Follows a message through each state of the inbox: sent before Serve, while served and after
// Close. kReplyTaken stands for a message whose handler has finished, kReplyHeld for one that was
// not handled.
TEST(FramoriaInbox, AnswersOnlyAfterTheUserInterfaceThreadHandled) {
    CHandOverInbox inbox;
    std::atomic<int> handled{0};
    // Sent before the window is there: it waits.
    auto early = std::async(std::launch::async, [&] {
        return inbox.Deliver({instance::kPhotoFrameHandOver, instance::kPhotoFrameFolderCommand, 0, "early"}, 5s);
    });
    EXPECT_EQ(early.wait_for(200ms), std::future_status::timeout);

    // The "user-interface thread": a worker that runs posted tasks in order.
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<std::function<void()>> tasks;
    bool stop = false;
    // The lock is let go while a task runs, so posting is not held up by a slow handler. Stop is
    // looked at before the queue, so tasks still waiting then are dropped.
    std::thread ui([&] {
        std::unique_lock lock(mutex);
        for (;;) {
            posted.wait(lock, [&] { return stop || !tasks.empty(); });
            if (stop) return;
            auto task = std::move(tasks.front());
            tasks.pop_front();
            lock.unlock();
            task();
            lock.lock();
        }
    });
    // Filled on the worker thread and read here without a lock. That works because the reads come
    // after the replies, and a reply comes after its handler.
    std::vector<std::string> seen;
    inbox.Serve(
        [&](const instance::Message& m) {
            std::this_thread::sleep_for(50ms);  // the reply must wait for this work
            seen.push_back(m.payload);
            ++handled;
        },
        [&](std::function<void()> task) {
            std::lock_guard lock(mutex);
            tasks.push_back(std::move(task));
            posted.notify_one();
        });
    // The count is already 1 when the reply arrives. A reply sent at posting time would find 0
    // here, because the handler sleeps for 50 ms first.
    EXPECT_EQ(early.get(), instance::kReplyTaken);
    EXPECT_EQ(handled.load(), 1);
    EXPECT_EQ(inbox.Deliver({instance::kPhotoFrameHandOver, 21, 0, "late"}), instance::kReplyTaken);
    EXPECT_EQ(handled.load(), 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"early", "late"}));

    inbox.Close();
    // The handler is not run after Close, which the unchanged count of 2 confirms at the end.
    EXPECT_EQ(inbox.Deliver({instance::kPhotoFrameHandOver, 9, 0, "closed"}), instance::kReplyHeld);
    {
        // The flag is set under the mutex, so the worker cannot miss it between testing its
        // condition and going to sleep.
        std::lock_guard lock(mutex);
        stop = true;
        posted.notify_one();
    }
    // The worker uses locals of this test by reference and must end before they do. Between its
    // start and this join only EXPECT checks stand, as an early return with the thread still
    // joinable would terminate the program.
    ui.join();
    EXPECT_EQ(handled.load(), 2);
}

// Serve is never called here, so Deliver gives up after the 100 ms it was granted.
TEST(FramoriaInbox, UnhandledWithinTheWaitIsHeld) {
    CHandOverInbox inbox;
    EXPECT_EQ(inbox.Deliver({instance::kPhotoFrameHandOver, 9, 0, {}}, 100ms), instance::kReplyHeld);
}

}  // namespace
}  // namespace
}  // namespace StartStepsTest_cpp
