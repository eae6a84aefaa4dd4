// The fixture of the program tests: LumvuePro3 (LUMVUE_PROGRAM) started through the window-test
// library (Common/Foundation/ui/testing: hermetic folders, the test event log, keys and clicks,
// looks compared with references and their text read for contrast), under the program's own
// settings key.
#pragma once

#include <string>

#include "ProgramTesting/ProgramHarness.h"

// The program's settings key, where the tests store what it reads at its start.
inline constexpr const wchar_t* kAppKey = L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3";

class LumvueProgramTest : public testing_program::ProgramHarness {
protected:
    explicit LumvueProgramTest(std::string prefix = "program-test") : ProgramHarness(LUMVUE_PROGRAM, std::move(prefix)) {}

    // The program's frame, found by its title as a person would find it; empty after 10 s without.
    std::string FindFrame(pid_t pid) { return FindWindow(pid, "^Lumvue Pro$"); }
};
