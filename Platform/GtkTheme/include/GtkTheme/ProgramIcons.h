// The icon of every window of the program: the pictures a window manager shows in the task bar,
// the window switcher and the title bar (_NET_WM_ICON), for windows that set none of their own.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The program's icons in `folder`: "<name>-<size>.png", smallest first.
std::vector<std::filesystem::path> ProgramIconFiles(const std::filesystem::path& folder, const std::string& name);

// Reads the PNG files (one size each) and makes them the default icons of every window made from
// now on. False, and the defaults unchanged, when none of them can be read. Call once, after the
// toolkit is started.
bool SetProgramIcons(const std::vector<std::filesystem::path>& pngFiles);
