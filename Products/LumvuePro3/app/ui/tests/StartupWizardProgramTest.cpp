// The start-up wizard and the workspace profiles as a new user meets them in the started program:
// the wizard opens by itself at the first start and steps to its start-folder page; unticked, it
// stays closed at the next start and opens from Help; View › Workspaces › Workspaces… opens the
// profile dialog, whose New… saves the layout as a profile and whose Rename… moves it whole to
// another name. Shots of both windows in the light and the dark scheme go to LUMVUE_SHOT_DIR.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "LumvueProgramTest.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace StartupWizardProgramTest_cpp {
namespace {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

class StartupWizardProgramTest : public LumvueProgramTest {
protected:
    StartupWizardProgramTest() : LumvueProgramTest("startup-wizard-program") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        TurnStartupWizardOn();
    }

    // The wizard's window, once its page `page` is shown.
    std::string WaitForWizardPage(pid_t pid, int page) {
        if (WaitForEvent("startup wizard page", {"\"page\":" + std::to_string(page) + ","}, 30s).empty()) return {};
        return FindWindow(pid, "Welcome to Lumvue Pro");
    }
    static DWORD StoredDword(const wchar_t* name) {
        registry::CloseHives();
        HKEY key = nullptr;
        DWORD value = 0xFFFFFFFF, size = sizeof value;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kAppKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
            RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
            RegCloseKey(key);
        }
        registry::CloseHives();
        return value;
    }
    static bool ProfileExists(const std::wstring& name) {
        registry::CloseHives();
        HKEY key = nullptr;
        const std::wstring path = std::wstring(kAppKey) + L"\\Lumvue Pro\\" + name;
        const bool found = RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS;
        if (found) RegCloseKey(key);
        registry::CloseHives();
        return found;
    }
    // Every value of the profile `name` and of the keys below it, as "sub-key|value|type|data"
    // lines in the registry's order; empty when the profile is missing.
    static std::vector<std::string> ProfileValues(const std::wstring& name) {
        registry::CloseHives();
        std::vector<std::string> lines;
        const std::function<void(const std::wstring&, const std::wstring&)> walk = [&](const std::wstring& path,
                                                                                      const std::wstring& below) {
            HKEY key = nullptr;
            if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
            for (DWORD i = 0;; ++i) {
                wchar_t value[256];
                DWORD length = 256, type = 0, size = 0;
                if (RegEnumValueW(key, i, value, &length, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
                std::vector<BYTE> data(size + 1);
                RegQueryValueExW(key, value, nullptr, &type, data.data(), &size);
                lines.push_back(win::WideToUtf8(below + L"|" + std::wstring(value, length)) + "|" + std::to_string(type) +
                                "|" + std::string(data.begin(), data.begin() + size));
            }
            std::vector<std::wstring> children;
            for (DWORD i = 0;; ++i) {
                wchar_t child[256];
                DWORD length = 256;
                if (RegEnumKeyExW(key, i, child, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
                children.emplace_back(child, length);
            }
            RegCloseKey(key);
            for (const std::wstring& child : children) walk(path + L"\\" + child, below + L"/" + child);
        };
        walk(std::wstring(kAppKey) + L"\\Lumvue Pro\\" + name, L"");
        registry::CloseHives();
        return lines;
    }
    // In the profile dialog `profiles`: New… named `name`, whose OK closes the dialog for the
    // frame to save its layout under it; the frame tells so in a box, which Return closes.
    void SaveAsNewWorkspace(pid_t pid, const std::string& profiles, const std::string& name) {
        Output("timeout 5 xdotool windowfocus --sync " + profiles + " key alt+n");
        const std::string naming = FindWindow(pid, "^Workspace Name$");
        ASSERT_FALSE(naming.empty()) << Events().Since();
        const std::vector<std::string> before = Windows(pid);
        Events().Mark();
        Output("timeout 5 xdotool windowfocus --sync " + naming + " type " + name);
        Output("timeout 5 xdotool key Return");
        ASSERT_FALSE(WaitForEvent("workspace saved", {"\"name\":\"" + name + "\"", "\"saved\":true"}).empty())
            << Events().Since();
        const std::string box = NewWindow(pid, before);
        ASSERT_FALSE(box.empty()) << "the frame's note";
        Output("timeout 5 xdotool windowfocus --sync " + box + " key Return");
        ASSERT_TRUE(WizardCloses(pid, box));
    }
    // The window `window` of `pid` is gone from the screen within 10 s.
    static bool WizardCloses(pid_t pid, const std::string& window) {
        return testing_program::WaitUntil([&] {
            const std::vector<std::string> shown = Windows(pid);
            return std::find(shown.begin(), shown.end(), window) == shown.end();
        }, 10s, 50ms);
    }
    // Whether the process has WebKit mapped: it is loaded with the first web view only.
    static bool MapsWebKit(pid_t pid) {
        return ReadFile("/proc/" + std::to_string(pid) + "/maps").find("libwebkit2gtk") != std::string::npos;
    }
    // The WebKit web processes below the program `pid` (in their sandbox's process, where one
    // runs): one stands behind each web view.
    static int WebProcesses(pid_t pid) {
        std::map<pid_t, pid_t> parents;
        std::vector<pid_t> web;
        for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
            const std::string stat = ReadFile(entry.path() / "stat");
            const size_t name = stat.find(" ("), end = stat.rfind(") ");
            if (name == std::string::npos || end == std::string::npos) continue;
            std::istringstream rest(stat.substr(end + 2));
            std::string state;
            pid_t parent = 0;
            rest >> state >> parent;
            const pid_t process = std::atoi(stat.c_str());
            parents[process] = parent;
            if (stat.compare(name + 2, 9, "WebKitWeb") == 0) web.push_back(process);
        }
        return int(std::count_if(web.begin(), web.end(), [&](pid_t process) {
            for (pid_t at = process; at > 1; at = parents.count(at) ? parents[at] : 0)
                if (at == pid) return true;
            return false;
        }));
    }
    // The window the window manager names active (`_NET_ACTIVE_WINDOW`), as xdotool numbers windows;
    // empty without one.
    static std::string ActiveWindow() {
        const std::string text = Output("xprop -root _NET_ACTIVE_WINDOW 2>/dev/null");
        const size_t hex = text.find("0x");
        if (hex == std::string::npos) return {};
        const unsigned long id = std::stoul(text.substr(hex), nullptr, 16);
        return id ? std::to_string(id) : std::string();
    }
    // The windows the window manager stacks, from the bottom up (`_NET_CLIENT_LIST_STACKING`).
    static std::vector<std::string> Stacking() {
        const std::string text = Output("xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null");
        std::vector<std::string> ids;
        for (size_t hex = text.find("0x"); hex != std::string::npos; hex = text.find("0x", hex + 2))
            ids.push_back(std::to_string(std::stoul(text.substr(hex), nullptr, 16)));
        return ids;
    }
    // `window` stands above `below` in the window manager's stacking.
    static bool StacksAbove(const std::string& window, const std::string& below) {
        const std::vector<std::string> ids = Stacking();
        const auto upper = std::find(ids.begin(), ids.end(), window), lower = std::find(ids.begin(), ids.end(), below);
        return upper != ids.end() && lower != ids.end() && upper > lower;
    }
    // Opens View › Workspaces › Workspaces… in `frame`; the profile dialog's window.
    std::string OpenWorkspaces(pid_t pid, const std::string& frame) {
        Events().Mark();
        PressMenuKey(frame, "alt+v");
        PressSubmenuKey("w");
        Output("timeout 5 xdotool key w");
        if (WaitForEvent("profiles listed", {}).empty()) return {};
        return FindWindow(pid, "^Workspaces$");
    }
};

TEST_F(StartupWizardProgramTest, AFirstStartOpensTheWizardAndHelpAndViewOpenItAndTheProfiles) {
    MakePictures({{"sea", "blue"}, {"sky", "white"}});
    const fs::path log = root_ / "first.log";
    Events().Mark();
    pid_t pid = Start({}, log);
    // The first start: the wizard over the frame, on its welcome page with Back off.
    std::string wizard = WaitForWizardPage(pid, 1);
    ASSERT_FALSE(wizard.empty()) << Events().Since() << ReadFile(log);
    EXPECT_NE(WaitForEvent("startup wizard page", {"\"back\":false", "\"next\":true"}), "");
    // Next eight times: page 9 is the start folder's panel.
    for (int page = 2; page <= 9; ++page) {
        Events().Mark();
        Output("timeout 5 xdotool windowfocus --sync " + wizard + " key alt+n");
        ASSERT_FALSE(WaitForEvent("startup wizard page", {"\"page\":" + std::to_string(page) + ","}).empty())
            << page << "\n" << Events().Since();
    }
    EXPECT_NE(WaitForEvent("startup wizard page", {"\"page\":9,", "\"panel\":1", "\"back\":true"}), "");
    KeepForReader(SettledShot(wizard), "startup-wizard-start-folder.png");
    // Unticked, the wizard stays closed at the next start; Escape closes it saving nothing else.
    Output("timeout 5 xdotool windowfocus --sync " + wizard + " key alt+s");
    Output("timeout 5 xdotool windowfocus --sync " + wizard + " key Escape");
    ASSERT_TRUE(WizardCloses(pid, wizard));
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty());
    ExpectClosesAndEnds(frame, pid, log);
    EXPECT_EQ(StoredDword(L"ShowStartupWizard"), 0u);

    for (const DWORD scheme : {DWORD(0), DWORD(2)}) {
        SCOPED_TRACE(scheme == 0 ? "light" : "dark");
        StoreColorScheme(kAppKey, scheme);
        const std::string suffix = scheme == 0 ? "light" : "dark";
        const fs::path again = root_ / ("again-" + suffix + ".log");
        Events().Mark();
        pid = Start({}, again);
        const std::string second = FindFrame(pid);
        ASSERT_FALSE(second.empty()) << ReadFile(again);
        ASSERT_FALSE(WaitForEvent("listing complete", {}).empty()) << Events().Since();
        EXPECT_FALSE(MapsWebKit(pid)) << "a start without a web view loads no WebKit";
        // Help › Start-up Wizard opens it: the first wizard page this start shows.
        PressMenuKey(second, "alt+h");
        Output("timeout 5 xdotool key u");
        wizard = WaitForWizardPage(pid, 1);
        ASSERT_FALSE(wizard.empty()) << Events().Since();
        EXPECT_TRUE(MapsWebKit(pid)) << "the wizard's web view loaded it";
        EXPECT_EQ(Events().LinesOf("startup wizard page").size(), 1u) << "the wizard opened by itself";
        KeepForReader(SettledShot(wizard), "startup-wizard-" + suffix + ".png");
        Output("timeout 5 xdotool windowfocus --sync " + wizard + " key Escape");
        ASSERT_TRUE(WizardCloses(pid, wizard));

        // View › Workspaces › Workspaces… opens the profile dialog.
        std::string profiles = OpenWorkspaces(pid, second);
        ASSERT_FALSE(profiles.empty()) << Events().Since();
        KeepForReader(SettledShot(profiles), "workspaces-opened-" + suffix + ".png");
        if (scheme == 0) {
            // The layout saved as "Mine": its key holds the frame's layout.
            ASSERT_FALSE(ProfileExists(L"Mine"));
            SaveAsNewWorkspace(pid, profiles, "Mine");
            ASSERT_TRUE(WizardCloses(pid, profiles));
            const std::vector<std::string> saved = ProfileValues(L"Mine");
            EXPECT_FALSE(saved.empty()) << "the layout under the profile's key";
            // Listed and chosen when the dialog opens again; Rename… (its name selected, so that
            // typing replaces it) moves it whole to "Ours", and the list follows.
            profiles = OpenWorkspaces(pid, second);
            ASSERT_FALSE(profiles.empty()) << Events().Since();
            EXPECT_NE(WaitForEvent("profiles listed", {"\"selected\":\"Mine\""}), "") << Events().Since();
            Events().Mark();
            Output("timeout 5 xdotool windowfocus --sync " + profiles + " key alt+r");
            const std::string renaming = FindWindow(pid, "^Workspace Name$");
            ASSERT_FALSE(renaming.empty()) << Events().Since();
            Output("timeout 5 xdotool windowfocus --sync " + renaming + " type Ours");
            Output("timeout 5 xdotool key Return");
            const std::string listed = WaitForEvent("profiles listed", {"\"selected\":\"Ours\""});
            ASSERT_FALSE(listed.empty()) << Events().Since();
            EXPECT_EQ(listed.find("Mine"), std::string::npos) << listed;
            EXPECT_FALSE(ProfileExists(L"Mine")) << "the old profile is gone";
            EXPECT_EQ(ProfileValues(L"Ours"), saved) << "with every value under the new name";
            KeepForReader(SettledShot(profiles), "workspaces-renamed-" + suffix + ".png");
        } else {
            // The renamed profile is listed after a restart.
            EXPECT_NE(WaitForEvent("profiles listed", {"Ours"}), "") << Events().Since();
        }
        Output("timeout 5 xdotool windowfocus --sync " + profiles + " key Escape");
        ASSERT_TRUE(WizardCloses(pid, profiles));
        ExpectClosesAndEnds(second, pid, again);
    }
}

// Under a window manager the wizard that opens by itself is the active window above the frame, at
// the first start and at a later one alike: a modal wizard behind the frame would take every
// click and key while nobody sees it.
TEST_F(StartupWizardProgramTest, TheWizardOfEachStartIsTheActiveWindowAboveTheFrame) {
    if (!StartWindowManager()) GTEST_SKIP() << "openbox missing" << ReadFile(root_ / "openbox.log");
    MakePictures({{"sea", "blue"}});
    for (const char* start : {"first", "later"}) {
        SCOPED_TRACE(start);
        const fs::path log = root_ / (std::string(start) + ".log");
        Events().Mark();
        const pid_t pid = Start({}, log);
        const std::string wizard = WaitForWizardPage(pid, 1);
        ASSERT_FALSE(wizard.empty()) << Events().Since() << ReadFile(log);
        const std::string frame = FindFrame(pid);
        ASSERT_FALSE(frame.empty()) << ReadFile(log);
        // The frame has listed its folder behind the wizard: what the start shows has come.
        ASSERT_FALSE(WaitForEvent("listing complete", {}, 30s).empty()) << Events().Since();
        EXPECT_TRUE(testing_program::WaitUntil([&] { return ActiveWindow() == wizard; }, 10s))
            << "active " << ActiveWindow() << ", the wizard " << wizard << ", the frame " << frame;
        EXPECT_TRUE(StacksAbove(wizard, frame)) << Output("xprop -root _NET_CLIENT_LIST_STACKING");
        KeepForReader(SettledShot("root"), std::string("startup-wizard-") + start + "-start.png");
        EXPECT_GT(WebProcesses(pid), 0) << "the wizard's pages";
        Output("timeout 5 xdotool windowfocus --sync " + wizard + " key Escape");
        ASSERT_TRUE(WizardCloses(pid, wizard));
        // Closed, the wizard's web views are gone with their processes.
        EXPECT_TRUE(testing_program::WaitUntil([&] { return WebProcesses(pid) == 0; }, 20s)) << WebProcesses(pid);
        ExpectClosesAndEnds(frame, pid, log);
        EXPECT_EQ(StoredDword(L"ShowStartupWizard"), 1u) << "still ticked";
    }
}

}  // namespace
}  // namespace
}  // namespace StartupWizardProgramTest_cpp
