// Running another program from a test as a person's shell would not: the arguments as they stand
// (no shell reads them), its output and errors caught together, its exit code.
#pragma once

#include <string>
#include <vector>

namespace wintest {

struct ProgramRun {
    int exitCode = -1;   // -1 when it did not end by itself
    std::string output;  // standard output and error together
};

// Runs `arguments[0]` (a path) with the rest as its arguments; `environment` entries
// ("NAME=value") are added to ours.
ProgramRun RunProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {});

}  // namespace wintest
