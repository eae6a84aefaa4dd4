// Starting a program when the user logs on: a desktop entry in
// $XDG_CONFIG_HOME/autostart. It stands for a Run value of the system registry
// (LumvuePro3's `Lumvue`, the photo frame's `FramoriaPro3`): the program starts at
// log-on while the entry exists, has a command and is not hidden.
#pragma once

#include <string>
#include <vector>

namespace shell {

// A program's entry: its file in the autostart folder and the Name it shows.
struct AutostartEntry {
    const char* file;
    const char* name;
};
inline constexpr AutostartEntry kLumvueAutostart{"lumvue-pro3.desktop", "Lumvue"};

// $XDG_CONFIG_HOME/autostart/<entry's file>
std::wstring AutostartEntryPath(const AutostartEntry& entry = kLumvueAutostart);

// True when the entry exists, its Exec is not empty and it is not Hidden=true.
bool IsAutostartEnabled(const AutostartEntry& entry = kLumvueAutostart);
// The command of the entry split into arguments; false when there is no usable entry.
bool ReadAutostartCommand(std::vector<std::wstring>& argv, const AutostartEntry& entry = kLumvueAutostart);
// Writes the entry (atomically) that runs `program` with `arguments`; false on failure.
bool EnableAutostart(const std::wstring& program, const std::vector<std::wstring>& arguments,
                     const AutostartEntry& entry = kLumvueAutostart);
// Removes the entry; true when it is gone.
bool DisableAutostart(const AutostartEntry& entry = kLumvueAutostart);

// Desktop-entry command lines: an argument holding a reserved character is quoted,
// with ", `, $ and \ escaped inside the quotes; "%" is doubled. The result is the
// Exec text before the string escaping of the file.
std::string QuoteExecArgument(const std::string& argument);
// The reverse for a whole Exec text (already unescaped as a string); false for an
// unterminated quote.
bool SplitExec(const std::string& exec, std::vector<std::string>& argv);

}  // namespace shell
