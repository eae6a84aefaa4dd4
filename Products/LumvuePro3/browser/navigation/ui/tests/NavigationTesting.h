// What the navigation windows' tests share: the window-test library's in-process part
// (ProgramTesting/FrameTesting.h) with the language bundle as the default module.
#pragma once

#include <filesystem>

#include "ProgramTesting/FrameTesting.h"

using testing_frame::CaptureClient;
using testing_frame::Click;
using testing_frame::RunModal;

// Loads Resources/1033's string table as the default module; once.
inline void UseTestBundle() { testing_frame::UseStringTable(std::filesystem::path(LUMVUE_RESOURCES) / "strings.txt"); }
