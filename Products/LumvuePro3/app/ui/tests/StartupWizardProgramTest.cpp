// The start-up wizard and the workspace profiles as a new user meets them in the started program:
// the wizard opens by itself at the first start and steps to its start-folder page; unticked, it
// stays closed at the next start and opens from Help; View › Workspaces › Workspaces… opens the
// profile dialog, whose New… saves the layout as a profile and whose Rename… moves it whole to
// another name. Shots of both windows in the light and the dark scheme go to LUMVUE_SHOT_DIR.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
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
        // A new user's start: the wizard is on.
        StoreUserDword(kAppKey, L"ShowStartupWizard", 1);
        // WebKit in the wizard: no GL under Xvfb, and no sandbox where user namespaces are off.
        SetEnvironment("WEBKIT_DISABLE_COMPOSITING_MODE", "1");
        if (std::system("bwrap --ro-bind / / true >/dev/null 2>&1") != 0)
            SetEnvironment("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1");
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

}  // namespace
}  // namespace
}  // namespace StartupWizardProgramTest_cpp
