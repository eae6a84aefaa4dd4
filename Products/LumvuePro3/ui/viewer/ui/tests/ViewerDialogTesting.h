// What the helper windows' tests share: the window-test library's in-process part
// (ProgramTesting/FrameTesting.h) with the language bundle as the default module and registry
// hives of their own.
#pragma once

#include <filesystem>

#include "ProgramTesting/FrameTesting.h"

using testing_frame::Click;
using testing_frame::RunModal;

// Loads Resources/1033 as the default module and gives the registry a scratch folder; once.
inline void UseTestBundle() {
    testing_frame::UseStringTable(std::filesystem::path(LUMVUE_RESOURCES) / "strings.txt", /*scratchRegistry=*/true);
}
