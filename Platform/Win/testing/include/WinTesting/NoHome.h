// Running a test's work as a user without a home folder: $HOME and the XDG base variables unset,
// and (when the tests run as root) a user the password database does not know, so that nothing
// can name a per-user folder. The work runs in a child process; the test program keeps its own
// environment and rights.
#pragma once

#include <functional>
#include <string>

namespace wintest {

// The child's exit code (the work's answer, 0..255), or -1 when it could not run.
// `unknownUser` is false when the tests do not run as root: the user then keeps a home folder in
// the password database.
int RunWithoutHome(const std::function<int()>& work, bool& unknownUser);

// Starts `program` (no arguments) as such a user, without $LUMVUE_REGISTRY_DIR either, its standard
// error appended to `log` (made writable for that user): the program's exit code, or -1.
int RunProgramWithoutHome(const std::string& program, const std::string& log, bool& unknownUser);

}  // namespace wintest
