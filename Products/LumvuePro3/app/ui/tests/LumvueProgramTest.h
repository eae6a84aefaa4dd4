// The fixture of the program tests: LumvuePro3 (LUMVUE_PROGRAM) started through the window-test
// library (Common/Foundation/ui/testing: hermetic folders, the test event log, keys and clicks,
// looks compared with references and their text read for contrast), under the program's own
// settings key.
#pragma once

#include <string>
#include <vector>

#include "ProgramTesting/ProgramHarness.h"

// The program's settings key, where the tests store what it reads at its start.
inline constexpr const wchar_t* kAppKey = L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3";

class LumvueProgramTest : public testing_program::ProgramHarness {
protected:
    explicit LumvueProgramTest(std::string prefix = "program-test") : ProgramHarness(LUMVUE_PROGRAM, std::move(prefix)) {}

    // The program's browser frame, found by its role (its title names the shown folder); empty
    // after 10 s without.
    static std::string FindFrame(pid_t pid) { return FindWindowOfRole(pid, kFrameRole); }
    // The program's browser frames shown now.
    static std::vector<std::string> Frames(pid_t pid) { return WindowsOfRole(pid, kFrameRole); }
    // The role the program gives its browser frames.
    static constexpr const char* kFrameRole = "browser";
};
