// Tools › Plug-in Settings in the started program opens the plug-in settings dialog with a Help
// button; Help asks the program's help callback, which opens the help book at the dialog's topic.
// The dialog is looked at in the light and the dark colour scheme.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "TestEventLog.h"

namespace PlugInSettingsProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {


using testing_program::Output;
using testing_program::ReadFile;

class PlugInSettingsProgramTest : public LumvueProgramTest {
protected:
    PlugInSettingsProgramTest() : LumvueProgramTest("plugin-settings-program") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        events_ = TestEventLog(root_ / "events.jsonl");
        SetEnvironment("LUMVUE_TEST_EVENTS", events_.File().string());
    }
    TestEventLog events_{fs::path()};
};

}  // namespace

TEST_F(PlugInSettingsProgramTest, TheSettingsDialogsHelpOpensTheProgramsHelp) {
    // The program draws its windows in its own colour scheme: light (0), then dark (2).
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        StoreColorScheme(kAppKey, DWORD(scheme));
        const std::string theme = "scheme" + std::to_string(scheme);
        const fs::path log = root_ / "settings.log";
        events_.Mark();
        const pid_t pid = Start({}, log);
        const std::string frame = FindFrame(pid);
        ASSERT_FALSE(frame.empty()) << ReadFile(log);
        // Tools › Plug-in Settings... by its letter; the dialog keeps the menu's command running.
        std::string dialog;
        for (int attempt = 0; attempt < 3 && dialog.empty(); ++attempt) {
            ASSERT_TRUE(events_.OpenMenu(frame, "alt+t", "Tools")) << events_.Since();
            Output("xdotool key s");
            dialog = FindWindow(pid, "^Plug-ins$");
        }
        ASSERT_FALSE(dialog.empty()) << ReadFile(log);
        const wxImage looks = SettledShot(dialog);
        EXPECT_TRUE(looks.IsOk());
        if (const char* dir = std::getenv("LUMVUE_SHOTS")) {
            looks.SaveFile(std::string(dir) + "/program-plugin-settings-" + theme + ".png", wxBITMAP_TYPE_PNG);
        }
        events_.Mark();
        Output("xdotool windowfocus --sync " + dialog + " key alt+h");
        // The help window over the modal dialog is modal too: the callback answers once it closes.
        const std::string help = FindWindow(pid, "^Help: ");
        ASSERT_FALSE(help.empty()) << ReadFile(log);
        if (const char* dir = std::getenv("LUMVUE_SHOTS")) {
            SettledShot(help).SaveFile(std::string(dir) + "/program-plugin-help-" + theme + ".png", wxBITMAP_TYPE_PNG);
        }
        CloseWindow(help);
        const std::string asked = events_.WaitFor("help asked", {"\"request\":1"});
        EXPECT_FALSE(asked.empty()) << events_.Since();
        // The dialog takes the keys again once the help window has gone.
        EXPECT_TRUE(testing_program::WaitUntil([&] { return !testing_program::IsWindowViewable(help); }, 10s)) << "the help window stays";
        Output("xdotool windowfocus --sync " + dialog + " key Escape");
        EXPECT_TRUE(WaitForWindowGone(pid, "^Plug-ins$")) << ReadFile(log);
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
    }
}

}  // namespace
}  // namespace PlugInSettingsProgramTest_cpp
