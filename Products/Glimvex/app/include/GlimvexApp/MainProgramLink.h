// How the fast viewer starts the main program LumvuePro3 with a start's arguments. A running main
// program takes them from the landed one through its own channel (docs/startup.md), so no
// registry hand-over is prepared here.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace glimvex {

// Results of StartMainProgram (the shell's codes): above 32 started.
inline constexpr int kStarted = 33;
inline constexpr int kNotFound = 2;        // no such file
inline constexpr int kRefused = 5;         // not allowed to run it
inline constexpr int kNotAProgram = 11;    // not an executable format
inline constexpr int kNoFolder = 3;        // neither "InstallDir" nor our own folder known

class MainProgramLink {
public:
    MainProgramLink() = default;

    // True when no main program runs (its lock is probed, never taken).
    bool IsMainProgramAbsent() const;
    // The main program's file: "InstallDir" of the HKLM application key joined as a path with
    // "LumvuePro3" when the value is set, else beside `ownProgram`. Empty when neither is known.
    static std::filesystem::path MainProgramPath(const std::filesystem::path& ownProgram);
    // Starts the main program with `arguments` as its argument vector (no shell, no quoting), in
    // its own folder and detached into a session of its own. One of the codes above.
    int StartMainProgram(const std::vector<std::wstring>& arguments) const;
    // The running program's file (/proc/self/exe).
    static std::filesystem::path OwnProgram();
};

// 0 when the main program started, else StartMainProgram's code.
int HandOverToMainProgram(const std::vector<std::wstring>& arguments);

}  // namespace glimvex
