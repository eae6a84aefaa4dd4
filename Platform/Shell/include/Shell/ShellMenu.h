// The desktop's side of the file menu of our lists: the applications that open every one of the
// chosen files, the file manager's own windows over D-Bus (org.freedesktop.FileManager1), and the
// files' locations. The menu itself is window code (ShellUI/ShellContextMenu.h).
#pragma once

#include <string>
#include <vector>

namespace shell {

struct ShellMenuApp {
    std::string id;     // the desktop entry's id
    std::wstring name;  // the name the desktop shows
};

struct ShellMenuModel {
    std::vector<std::string> uris;   // one per path, in the caller's order
    std::vector<std::wstring> paths;
    std::vector<ShellMenuApp> apps;  // those that take the content type of every path
    bool fileManager = false;        // a file manager answers on the session bus
};

// False for an empty table and when any path does not exist. Each path stands for itself,
// wherever it lies.
bool BuildShellMenu(const std::vector<std::wstring>& paths, ShellMenuModel& model);

// Starts the application with the URIs as its arguments; false when it cannot be started.
bool LaunchApplication(const std::string& appId, const std::vector<std::string>& uris);

// Whether org.freedesktop.FileManager1 has an owner on the session bus (or can be started).
bool FileManagerAvailable();
// Calls ShowItems or ShowItemProperties (the method's name) with the URIs; false on any failure.
bool CallFileManager(const char* method, const std::vector<std::string>& uris);

// The paths one a line, as "Copy Location" puts them on the clipboard.
std::wstring LocationText(const std::vector<std::wstring>& paths);

}  // namespace shell
