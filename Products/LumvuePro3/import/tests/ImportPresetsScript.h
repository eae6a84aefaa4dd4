// The second reader and writer of the preset values (import_presets.py beside this file), run
// through python3.
#pragma once

#include <gtest/gtest.h>
#include <stdio.h>

#include <string>

namespace import_presets {

// The script's standard output; the test fails when it does.
inline std::string RunScript(const std::string& arguments) {
    const std::string command = std::string(PYTHON3) + " '" + IMPORT_PRESETS_SCRIPT + "' " + arguments;
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
    EXPECT_EQ(pipe ? pclose(pipe) : -1, 0) << command << "\n" << out;
    return out;
}

}  // namespace import_presets
