// The start-up wizard and the workspace profiles as a new user meets them in the started program:
// the wizard opens by itself at the first start and steps to its start-folder page; unticked, it
// stays closed at the next start and opens from Help; View › Workspaces › Workspaces… saves the
// layout under a new name and renames it. Shots of both windows in the light and the dark scheme
// go to LUMVUE_SHOT_DIR.
#include <string>

#include "LumvueProgramTest.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace {

using namespace std::chrono_literals;
using testing_program::Output;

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
    // Opens View › Workspaces › Workspaces… in `frame`; the profile dialog's window.
    std::string OpenWorkspaces(pid_t pid, const std::string& frame) {
        Events().Mark();
        PressMenuKey(frame, "alt+v");
        PressSubmenuKey("w");
        Output("xdotool key w");
        if (WaitForEvent("profiles listed", {}).empty()) return {};
        return FindWindow(pid, "^Workspaces$");
    }
};

TEST_F(StartupWizardProgramTest, AFirstStartOpensTheWizardAndTheWorkspacesAreNamedAndRenamed) {
    MakePictures({"sea", "sky"});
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
        Output("xdotool windowfocus --sync " + wizard + " key alt+n");
        ASSERT_FALSE(WaitForEvent("startup wizard page", {"\"page\":" + std::to_string(page) + ","}).empty())
            << page << "\n" << Events().Since();
    }
    EXPECT_NE(WaitForEvent("startup wizard page", {"\"page\":9,", "\"panel\":1", "\"back\":true"}), "");
    ShotForReader(wizard, "startup-wizard-start-folder.png");
    // Unticked, the wizard stays closed at the next start; Escape closes it saving nothing else.
    Output("xdotool windowfocus --sync " + wizard + " key alt+s");
    Output("xdotool windowfocus --sync " + wizard + " key Escape");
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
        // Help › Start-up Wizard opens it: the first wizard page this start shows.
        PressMenuKey(second, "alt+h");
        Output("xdotool key u");
        wizard = WaitForWizardPage(pid, 1);
        ASSERT_FALSE(wizard.empty()) << Events().Since();
        EXPECT_EQ(Events().LinesOf("startup wizard page").size(), 1u) << "the wizard opened by itself";
        ShotForReader(wizard, "startup-wizard-" + suffix + ".png");
        Output("xdotool windowfocus --sync " + wizard + " key Escape");

        // View › Workspaces › Workspaces…: New names a workspace, the frame saves the layout under it.
        const std::string name = "Evening" + suffix, renamed = "Night" + suffix;
        std::string profiles = OpenWorkspaces(pid, second);
        ASSERT_FALSE(profiles.empty()) << Events().Since();
        Events().Mark();
        Output("xdotool windowfocus --sync " + profiles + " key alt+n");
        const std::string add = FindWindow(pid, "^Workspace Name$");
        ASSERT_FALSE(add.empty());
        Output("xdotool windowfocus --sync " + add + " type " + name);
        Output("xdotool key Return");
        // The frame tells that it saved the workspace.
        const std::string told = NewWindow(pid, {second});
        ASSERT_FALSE(told.empty());
        Output("xdotool windowfocus --sync " + told + " key Return");
        // Open again: the new workspace is the last choice; Rename gives it another name.
        profiles = OpenWorkspaces(pid, second);
        ASSERT_FALSE(profiles.empty());
        EXPECT_NE(Events().LinesOf("profiles listed").back().find("\"selected\":\"" + name + "\""), std::string::npos)
            << Events().Since();
        Events().Mark();
        Output("xdotool windowfocus --sync " + profiles + " key alt+r");
        const std::string rename = FindWindow(pid, "^Workspace Name$");
        ASSERT_FALSE(rename.empty());
        Output("xdotool windowfocus --sync " + rename + " type " + renamed);
        Output("xdotool key Return");
        ASSERT_FALSE(WaitForEvent("profiles listed", {"\"selected\":\"" + renamed + "\""}).empty()) << Events().Since();
        ShotForReader(profiles, "workspaces-" + suffix + ".png");
        Output("xdotool windowfocus --sync " + profiles + " key Escape");
        ExpectClosesAndEnds(second, pid, again);
        EXPECT_TRUE(ProfileExists(win::Utf8ToWide(renamed)));
        EXPECT_FALSE(ProfileExists(win::Utf8ToWide(name)));
    }
}

}  // namespace
