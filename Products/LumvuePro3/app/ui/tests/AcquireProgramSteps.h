// The steps of the program tests that bring pictures in through File › Acquire: the scanner the
// SANE test backend stands for (configured through SANE_CONFIG_DIR for the started program), the
// scanner wizard walked up to the scanner's own window, scans at chosen resolutions, and the
// phone wizard run over a phone folder until its Finish browses the copies. On the import dialog's
// steps, as the tests that bring pictures in by both ways use them together.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Foundation/RegistryKey.h"
#include "Import/MobilePhoneSync.h"
#include "ImportProgramSteps.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "Registry/RegistryStore.h"

class AcquireProgramTest : public ImportDialogProgramTest {
protected:
    using ImportDialogProgramTest::ImportDialogProgramTest;

    // One test scanner for the next start, XDG's pictures folder at `pictures`, and the scanner
    // wizard's choices of a run before: that scanner, several scans (into one file with
    // `multiPage`), named "Scan ###" from 1, straight into the pictures folder.
    void StoreTestScanner(const std::filesystem::path& pictures, bool multiScan, bool multiPage) {
        const std::filesystem::path sane = root_ / "sane";
        std::filesystem::create_directories(sane);
        std::filesystem::create_directories(pictures);
        std::ofstream(sane / "dll.conf") << "test\n";
        std::ofstream(sane / "test.conf") << "number_of_devices 1\nresolution 50\n";
        SetEnvironment("SANE_CONFIG_DIR", sane.string());
        std::ofstream(root_ / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << pictures.string() << "\"\n";
        RegistryKey key;
        ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kAppKey), ERROR_SUCCESS);
        ASSERT_EQ(key.SetString(L"AcquireTWAINSource", L"Noname frontend-tester"), ERROR_SUCCESS);
        ASSERT_EQ(key.SetDWORD(L"TwainWizardMultiScan", multiScan ? 1 : 0), ERROR_SUCCESS);
        ASSERT_EQ(key.SetDWORD(L"TwainWizardMultiPage", multiPage ? 1 : 0), ERROR_SUCCESS);
        ASSERT_EQ(key.SetString(L"TwainWizardFilename", L"Scan ###"), ERROR_SUCCESS);
        ASSERT_EQ(key.SetDWORD(L"TwainWizardSequence", 1), ERROR_SUCCESS);
        const uint8_t emptyName[] = {0, 0, 0, 0};
        ASSERT_EQ(key.SetValue(L"TwainNewFolder", emptyName, sizeof emptyName, REG_BINARY), ERROR_SUCCESS);
        ASSERT_EQ(key.SetDWORD(L"TwainNewFolderMode", 0), ERROR_SUCCESS);
        key.Close();
        registry::CloseHives();
    }

    // The test scanner stored (several scans into one file, in `pictures`), the program started with
    // its log at `log` and the scanner wizard opened to the scanner's window: the program's id, its
    // frame in `frame`, the wizard and the scanner's window (the failure added otherwise).
    pid_t StartAtTheScanner(const std::filesystem::path& pictures, const std::filesystem::path& log, std::string& frame,
                            std::string& wizard, std::string& scanner) {
        StoreTestScanner(pictures, true, true);
        if (HasFatalFailure()) return -1;
        Events().Mark();
        const pid_t pid = Start({}, log);
        frame = FindFrame(pid);
        EXPECT_FALSE(frame.empty()) << testing_program::ReadFile(log);
        if (!frame.empty()) OpenScanner(pid, frame, wizard, scanner);
        return pid;
    }

    // File › Acquire › Scanner Wizard… in `frame` of `pid`, Next through the source, mode and
    // name pages: `wizard` and the scanner's window in `scanner` (the failure added otherwise).
    void OpenScanner(pid_t pid, const std::string& frame, std::string& wizard, std::string& scanner) {
        PressMenuKey(frame, "alt+f");
        PressSubmenuKey("q");
        Events().Mark();
        testing_program::Output("xdotool key w");
        ASSERT_FALSE(WaitForEvent("acquire wizard page", {"\"page\":117", "\"next\":true"}).empty()) << Events().Since();
        wizard = FindWindow(pid, "^Lumvue Pro Wizard$");
        ASSERT_FALSE(wizard.empty()) << Events().Since();
        for (const int page : {202, 203, 205}) {
            Events().Mark();
            PressKeys(wizard, "alt+n");
            ASSERT_FALSE(WaitForEvent("acquire wizard page", {"\"page\":" + std::to_string(page)}).empty())
                << page << "\n" << Events().Since();
        }
        scanner = FindWindow(pid, "^Noname frontend-tester$");
        ASSERT_FALSE(scanner.empty()) << Events().Since();
        ASSERT_FALSE(WaitForEvent("acquire source dialog shown").empty()) << Events().Since();
    }

    // One scan in the scanner's window at `dpi` (typed into its resolution box, or the box left as
    // it is for 0), until the wizard has received `received` files in all.
    void Scan(const std::string& scanner, int dpi, int received) {
        if (dpi > 0) {
            PressKeys(scanner, "alt+r ctrl+a");
            TypeText(scanner, std::to_string(dpi));
            // Tab hands the typed number to the box before the scan reads it.
            PressKeys(scanner, "Tab");
        }
        Events().Mark();
        PressKeys(scanner, "alt+s");
        ASSERT_FALSE(WaitForEvent("acquire images received", {"\"count\":" + std::to_string(received)}).empty())
            << Events().Since();
    }

    // The scanner wizard's order page (205) past its pages: Next assembles them without an
    // error, and Finish on the last page (121) makes the frame show `file`, the first new one.
    void FinishScanWizard(const std::string& wizard, const std::string& file) {
        Events().Mark();
        PressKeys(wizard, "alt+n");
        const std::string assembled = WaitForEvent("acquire pages assembled");
        ASSERT_FALSE(assembled.empty()) << Events().Since();
        EXPECT_NE(assembled.find("\"code\":0,"), std::string::npos) << assembled;
        ASSERT_FALSE(WaitForEvent("acquire wizard page", {"\"page\":121"}).empty()) << Events().Since();
        Events().Mark();
        PressKeys(wizard, "alt+f");
        EXPECT_FALSE(WaitForEvent("selection changed", {"\"focused\":\"" + file + "\""}).empty()) << Events().Since();
    }

    // The phone wizard's settings for the next start: `phone` copied into `destination`, which
    // Finish browses.
    static void StorePhone(const std::filesystem::path& phone, const std::filesystem::path& destination) {
        {
            CMobilePhoneSyncSettings settings(HKEY_CURRENT_USER, kAppKey);
            settings.sourceFolder = phone.wstring();
            settings.destinationFolder = destination.wstring();
            settings.enableBrowseToFolder = 1;
        }
        registry::CloseHives();
    }

    // File › Acquire › From Mobile Phone… in `frame` of `pid`: Next copies `copied` photos, Next
    // and Finish, until the frame lists the run's folder under `destination`. Shot as `shot`.
    void CopyFromPhone(pid_t pid, const std::string& frame, int copied, const std::filesystem::path& destination,
                       const std::string& shot) {
        PressMenuKey(frame, "alt+f");
        PressSubmenuKey("q");
        Events().Mark();
        testing_program::Output("xdotool key m");
        ASSERT_FALSE(WaitForEvent("phone wizard page", {"\"page\":\"welcome\""}).empty()) << Events().Since();
        const std::string wizard = FindWindow(pid, "^Mobile Phone Wizard$");
        ASSERT_FALSE(wizard.empty()) << Events().Since();
        Events().Mark();
        PressKeys(wizard, "alt+n");
        ASSERT_FALSE(
            WaitForEvent("phone wizard page", {"\"page\":\"copy\"", "\"copied\":" + std::to_string(copied) + ","}).empty())
            << Events().Since();
        Keep(wizard, shot);
        Events().Mark();
        PressKeys(wizard, "alt+n");
        ASSERT_FALSE(WaitForEvent("phone wizard page", {"\"page\":\"finish\""}).empty()) << Events().Since();
        Events().Mark();
        PressKeys(wizard, "alt+f");
        ASSERT_FALSE(WaitForEvent("listing complete", {"\"folder\":\"" + destination.string() + "/"}).empty())
            << Events().Since();
        EXPECT_TRUE(WaitForWindowGone(pid, "^Mobile Phone Wizard$"));
    }
};
