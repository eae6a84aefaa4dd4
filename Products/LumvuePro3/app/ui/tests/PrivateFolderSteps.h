// The steps of making the first private folder in the started program: the password dialog
// answered with one password typed twice.
#pragma once

#include <string>

#include "ProgramTesting/ProgramHarness.h"

inline constexpr const char* kPrivateFolderPassword = "moon river";

// Types the password into both fields of the dialog `create`; the caller presses Return.
inline void TypePrivateFolderPasswordTwice(const std::string& create) {
    using testing_program::Output;
    Output("xdotool windowfocus --sync " + create + " type --delay 50 '" + kPrivateFolderPassword + "'");
    Output("xdotool key Tab");
    Output(std::string("xdotool type --delay 50 '") + kPrivateFolderPassword + "'");
}
