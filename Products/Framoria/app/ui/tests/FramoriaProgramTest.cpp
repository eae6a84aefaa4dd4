// Framoria started as a person starts it, two processes at a time, in hermetic registry, XDG and
// runtime folders: its switches, its single instance and channel, and the failures of its start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "FramoriaApp/StartSteps.h"
#include "FramoriaProgram.h"
#include "Instance/Instance.h"
#include "ProgramTesting/TextContrast.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Shell/Autostart.h"
#include "Win/TextCodec.h"

namespace FramoriaProgramTest_cpp {
namespace {
namespace {

TEST_F(FramoriaProgram, KillWithNoneRunningRemovesTheEntryAndSendsNothing) {
    WriteAutostartEntry();
    ASSERT_TRUE(shell::EnableAutostart(L"/opt/LumvuePro3", {}));  // LumvuePro3's stays
    const fs::path log = root_ / "kill.log";
    EXPECT_EQ(RunWithoutDisplay({"/kill"}, log), 0) << ReadFile(log);
    EXPECT_FALSE(fs::exists(entry_));
    EXPECT_TRUE(fs::exists(win::WideToUtf8(shell::AutostartEntryPath())));
    EXPECT_TRUE(instance::IsProgramAbsent(instance::kPhotoFrameInstance)) << "nothing was started";
    EXPECT_EQ(ReadFile(log).find("another instance"), std::string::npos) << ReadFile(log);
}

TEST_F(FramoriaProgram, KillEndsTheRunningInstance) {
    const fs::path firstLog = root_ / "first.log";
    const pid_t first = StartFirst(firstLog);
    WriteAutostartEntry();
    EXPECT_EQ(RunWithoutDisplay({"/kill"}, root_ / "kill.log"), 0) << ReadFile(root_ / "kill.log");
    EXPECT_EQ(Wait(first), 0) << ReadFile(firstLog);
    EXPECT_NE(ReadFile(firstLog).find("Framoria: hand-over 16"), std::string::npos) << ReadFile(firstLog);
    EXPECT_FALSE(fs::exists(entry_));
    EXPECT_TRUE(instance::IsProgramAbsent(instance::kPhotoFrameInstance));
}

TEST_F(FramoriaProgram, LaterStartsYieldOnceEachAndNearSwitchesAreNone) {
    const fs::path firstLog = root_ / "first.log";
    const pid_t first = StartFirst(firstLog);
    EXPECT_EQ(ReadFile(firstLog).find("without its own folder"), std::string::npos);
    // None of these is "/kill": each is a later start, which only asks the first and ends.
    const std::vector<std::vector<std::string>> starts{{}, {"/kill", "x"}, {" /kill"}, {"/KILL"}, {"/nodefaultfolder"}};
    for (size_t i = 0; i < starts.size(); ++i) {
        const fs::path log = root_ / ("later" + std::to_string(i) + ".log");
        EXPECT_EQ(RunWithoutDisplay(starts[i], log), 0) << i << ": " << ReadFile(log);
        EXPECT_EQ(Count(ReadFile(firstLog), "Framoria: hand-over 21"), i + 1) << i << ": " << ReadFile(firstLog);
    }
    EXPECT_FALSE(instance::IsProgramAbsent(instance::kPhotoFrameInstance));
    EXPECT_EQ(RunWithoutDisplay({"/kill"}, root_ / "kill.log"), 0);
    EXPECT_EQ(Wait(first), 0) << ReadFile(firstLog);
}

TEST_F(FramoriaProgram, NearSwitchesStartNormallyWhenNoneRuns) {
    const std::vector<std::vector<std::string>> starts{{"/KILL"}, {" /kill"}, {"/kill", "x"}};
    for (size_t i = 0; i < starts.size(); ++i) {
        const fs::path log = root_ / ("start" + std::to_string(i) + ".log");
        const pid_t pid = StartFirst(log, starts[i]);
        EXPECT_EQ(RunWithoutDisplay({"/kill"}, root_ / "kill.log"), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
    }
}

TEST_F(FramoriaProgram, HandedFolderIsAnsweredOnlyAfterItWasTaken) {
    const fs::path firstLog = root_ / "first.log";
    const pid_t first = StartFirst(firstLog, {"/nodefaultfolder"});
    EXPECT_NE(ReadFile(firstLog).find("started without its own folder"), std::string::npos) << ReadFile(firstLog);
    // As the browser hands a folder over: "Folder" under the exchange key, then code 9.
    const std::wstring folder = win::Utf8ToWide((root_ / "pictures").string());
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3\\PromavoExchange", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::vector<uint8_t> text = win::WideToUtf16LE(folder, true);
    RegSetValueExW(key, L"Folder", 0, REG_SZ, text.data(), DWORD(text.size()));
    RegCloseKey(key);
    registry::CloseHives();
    const instance::SendResult sent = instance::SendHandOver(
        instance::kPhotoFrameInstance,
        {instance::kPhotoFrameHandOver, instance::kPhotoFrameFolderCommand, 0, "Lumvue Promavo 1"}, 20s);
    EXPECT_EQ(sent, instance::SendResult::Taken);
    // The handler's work is done by the time the reply came: no waiting here.
    EXPECT_NE(ReadFile(firstLog).find("Framoria: folder " + (root_ / "pictures").string() + " for Lumvue Promavo 1"),
              std::string::npos)
        << ReadFile(firstLog);
    EXPECT_EQ(RunWithoutDisplay({"/kill"}, root_ / "kill.log"), 0);
    EXPECT_EQ(Wait(first), 0) << ReadFile(firstLog);
}

TEST_F(FramoriaProgram, MissingLanguageFallsBackAndMissingPlugInIsTold) {
    SetEnvironment("LUMVUE_REGISTRY_MACHINE_WRITABLE", "1");
    const DWORD german = 1031;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vyk Systems\\ResourceLangID", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, win::Utf8ToWide(program_).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&german),
                   sizeof german);
    RegCloseKey(key);
    registry::CloseHives();
    const fs::path log = root_ / "german.log";
    const pid_t german1031 = StartFirst(log);
    EXPECT_NE(ReadFile(log).find("language 1031 falls back to 1033"), std::string::npos) << ReadFile(log);
    EXPECT_EQ(RunWithoutDisplay({"/kill"}, root_ / "kill.log"), 0);
    EXPECT_EQ(Wait(german1031), 0) << ReadFile(log);

    // Without the standard decoder plug-in: text 104 under the program's caption, then the end.
    fs::remove(bin_ / "PlugIns/IDE_VykStd.apl");
    const fs::path noPlugIn = root_ / "no-plugin.log";
    const pid_t pid = Start({}, noPlugIn);
    const std::string box = FindWindow(pid, "^Lumvue Promavo$");
    ASSERT_FALSE(box.empty()) << ReadFile(noPlugIn);
    EXPECT_NE(ReadFile(noPlugIn).find("IDE_VykStd.apl is missing"), std::string::npos);
    // Closed as its close button closes it: no key that a busy machine could give another window.
    ASSERT_TRUE(CloseWindow(box));
    EXPECT_EQ(Wait(pid), 0) << ReadFile(noPlugIn);
    EXPECT_EQ(ReadFile(noPlugIn).find("Framoria: started"), std::string::npos);

    // Without even the 1033 bundle: silently the end.
    fs::remove_all(bin_ / "Resources/1033/Framoria");
    EXPECT_EQ(Wait(Start({}, root_ / "no-bundle.log")), 0) << ReadFile(root_ / "no-bundle.log");
    EXPECT_TRUE(Output("xdotool search --onlyvisible --name '^Lumvue Promavo$' 2>/dev/null").empty());
}

TEST_F(FramoriaProgram, ThemesWithoutButtonsAreToldWith109AndTheStartEnds) {
    // Only the shipped theme without buttons: no theme can lend a frame its buttons.
    fs::remove_all(bin_ / "Framoria Themes");
    fs::create_directories(bin_ / "Framoria Themes");
    fs::copy(fs::path(FRAMORIA_THEMES) / "Paper", bin_ / "Framoria Themes/Paper", fs::copy_options::recursive);
    for (const char* scheme : {"Adwaita", "Adwaita:dark"}) {
        SCOPED_TRACE(scheme);
        SetEnvironment("GTK_THEME", scheme);
        const fs::path log = root_ / "no-buttons.log";
        fs::remove(log);
        const pid_t pid = Start({}, log);
        const std::string box = FindWindow(pid, "^Lumvue Promavo$");
        ASSERT_FALSE(box.empty()) << ReadFile(log);
        // The box reads as text 109 ("No photo-frame theme with buttons was found ..."), read off
        // the screen once it is drawn.
        std::set<std::string> words;
        EXPECT_TRUE(WaitForShot(box, [&](const wxImage& shot) {
            words.clear();
            for (const looks::ShotWord& word : looks::WordsIn(shot)) words.insert(word.text);
            return words.count("theme") && words.count("buttons") && words.count("start.");
        })) << ::testing::PrintToString(words);
        ShotForReader(box, std::string("framoria-no-theme-") + (scheme[7] ? "dark" : "light") + ".png");
        ASSERT_TRUE(CloseWindow(box));
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
        EXPECT_NE(ReadFile(log).find("no photo-frame theme with buttons in " + (bin_ / "Framoria Themes").string()),
                  std::string::npos)
            << ReadFile(log);
        EXPECT_EQ(ReadFile(log).find("Framoria: started"), std::string::npos);
    }
}

}  // namespace
}  // namespace
}  // namespace FramoriaProgramTest_cpp
