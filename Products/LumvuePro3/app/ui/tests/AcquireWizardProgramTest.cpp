// The scanner wizard in the started program over SANE's test backend: File › Acquire › Scanner
// Wizard… is enabled and opens it on the last scanner used, Next opens the scanner and the mode
// page (several scans as separate files), whose Next shows the file-name page, whose Next shows
// the organise page and the scanner's own window; two scans there, Close, the organise page's
// Next, Finish, and the frame shows the pictures folder with the first scan selected; in both
// schemes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Foundation/RegistryKey.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace AcquireWizardProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using testing_program::ReadFile;

class AcquireWizardProgramTest : public LumvueProgramTest {
protected:
    AcquireWizardProgramTest() : LumvueProgramTest("acquire-wizard-program") {}

    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
        // SANE's test backend, one scanner, scanning small.
        const fs::path sane = root_ / "sane";
        fs::create_directories(sane);
        std::ofstream(sane / "dll.conf") << "test\n";
        std::ofstream(sane / "test.conf") << "number_of_devices 1\nresolution 50\n";
        SetEnvironment("SANE_CONFIG_DIR", sane.string());
        // The scanner used last, which the source page selects.
        RegistryKey key;
        ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kAppKey), ERROR_SUCCESS);
        ASSERT_EQ(key.SetString(L"AcquireTWAINSource", L"Noname frontend-tester"), ERROR_SUCCESS);
        // Several scans, each a file of its own.
        ASSERT_EQ(key.SetDWORD(L"TwainWizardMultiScan", 1), ERROR_SUCCESS);
        ASSERT_EQ(key.SetDWORD(L"TwainWizardMultiPage", 0), ERROR_SUCCESS);
        // Named as before, straight into the pictures folder: the empty subfolder chosen last.
        ASSERT_EQ(key.SetString(L"TwainWizardFilename", L"Scan ###"), ERROR_SUCCESS);
        const uint8_t emptyName[] = {0, 0, 0, 0};
        ASSERT_EQ(key.SetValue(L"TwainNewFolder", emptyName, sizeof emptyName, REG_BINARY), ERROR_SUCCESS);
        ASSERT_EQ(key.SetDWORD(L"TwainNewFolderMode", 0), ERROR_SUCCESS);
        key.Close();
        registry::CloseHives();
    }

    fs::path log_;
};

TEST_F(AcquireWizardProgramTest, TheScannerWizardScansIntoThePicturesFolderAndTheFrameSelectsTheScan) {
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string name = scheme ? "dark" : "light";
        // A pictures folder of each run's own, so that each scan is the first there.
        const fs::path pictures = root_ / ("pictures-" + name);
        fs::create_directories(pictures);
        std::ofstream(root_ / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << pictures.string() << "\"\n";
        StoreColorScheme(kAppKey, scheme);
        {
            // The run before moved the counter on and offers its pictures folder first.
            RegistryKey key;
            ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kAppKey), ERROR_SUCCESS);
            ASSERT_EQ(key.SetDWORD(L"TwainWizardSequence", 1), ERROR_SUCCESS);
            key.DeleteValue(L"TwainWithinFolder");
            key.Close();
            registry::CloseHives();
        }

        Events().Mark();
        const pid_t pid = Start({}, log_);
        const std::string frame = FindFrame(pid);
        ASSERT_FALSE(frame.empty()) << ReadFile(log_);

        // File › Acquire holds the wizard, enabled.
        PressMenuKey(frame, "alt+f");
        Events().Mark();
        PressSubmenuKey("q");
        const std::string submenu = WaitForEvent("submenu opened");
        EXPECT_NE(submenu.find("\"id\":2532,\"enabled\":true"), std::string::npos) << submenu;
        Events().Mark();
        testing_program::Output("xdotool key w");
        ASSERT_FALSE(WaitForEvent("acquire wizard page", {"\"page\":117", "\"next\":true"}).empty())
            << Events().Since() << ReadFile(log_);
        const std::string wizard = FindWindow(pid, "^Lumvue Pro Wizard$");
        ASSERT_FALSE(wizard.empty()) << Events().Since();
        Keep(wizard, "acquire-wizard-source-" + name + ".png");
        ShotForReader(wizard, "acquire-wizard-source-" + name + ".png");

        // Next opens the scanner; the mode page's Next shows the file-name page, whose Next shows
        // the organise page and the scanner's window.
        Events().Mark();
        PressKeys(wizard, "alt+n");
        ASSERT_FALSE(WaitForEvent("acquire wizard page", {"\"page\":202", "\"next\":true"}).empty()) << Events().Since();
        ShotForReader(wizard, "acquire-wizard-mode-" + name + ".png");
        Events().Mark();
        PressKeys(wizard, "alt+n");
        ASSERT_FALSE(WaitForEvent("acquire wizard page", {"\"page\":203", "\"next\":true"}).empty()) << Events().Since();
        ShotForReader(wizard, "acquire-wizard-filename-" + name + ".png");
        Events().Mark();
        PressKeys(wizard, "alt+n");
        ASSERT_FALSE(WaitForEvent("acquire wizard page", {"\"page\":205", "\"next\":false"}).empty()) << Events().Since();
        const std::string scanner = FindWindow(pid, "^Noname frontend-tester$");
        ASSERT_FALSE(scanner.empty()) << Events().Since() << ReadFile(log_);
        ASSERT_FALSE(WaitForEvent("acquire source dialog shown").empty()) << Events().Since();
        ShotForReader(scanner, "acquire-wizard-scanner-" + name + ".png");

        // Two scans, then Close: the organise page lists them and its Next goes on to the finish
        // page.
        for (const int count : {1, 2}) {
            Events().Mark();
            PressKeys(scanner, "alt+s");
            ASSERT_FALSE(WaitForEvent("acquire scan ended", {"\"ok\":true"}).empty()) << Events().Since() << ReadFile(log_);
            ASSERT_FALSE(WaitForEvent("acquire images received", {"\"count\":" + std::to_string(count)}).empty())
                << Events().Since() << ReadFile(log_);
        }
        Events().Mark();
        PressKeys(scanner, "alt+c");
        ASSERT_FALSE(WaitForEvent("acquire wizard page", {"\"page\":205", "\"next\":true"}).empty()) << Events().Since();
        // The sheet was disabled while the scanner's window was up: its look settles after the event.
        KeepForReader(SettledShot(wizard), "acquire-wizard-organise-" + name + ".png");
        EXPECT_TRUE(fs::exists(pictures / "Scan 001.jpg"));
        EXPECT_TRUE(fs::exists(pictures / "Scan 002.jpg"));
        Events().Mark();
        PressKeys(wizard, "alt+n");
        ASSERT_FALSE(WaitForEvent("acquire wizard page", {"\"page\":121", "\"next\":true"}).empty()) << Events().Since();
        ShotForReader(wizard, "acquire-wizard-finish-" + name + ".png");

        // Finish: the frame shows the folder with the scan selected.
        Events().Mark();
        PressKeys(wizard, "alt+f");
        EXPECT_FALSE(WaitForEvent("selection changed", {"\"focused\":\"Scan 001.jpg\""}).empty())
            << Events().Since() << ReadFile(log_);
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
}

}  // namespace
}  // namespace AcquireWizardProgramTest_cpp
