// Whose plug-in code may run: a plug-in runs with all the user's rights, so a file that another
// user put there or could change is never loaded.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "PlugIns/PlugInManager.h"

std::string PlugInPathRefusal(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::string("it cannot be examined (") + std::strerror(errno) + ")";
    if (st.st_uid != 0 && st.st_uid != ::getuid())
        return "it belongs to user " + std::to_string(st.st_uid) + ", neither root nor this user";
    if (st.st_mode & S_IWOTH) return "every user may write it";
    if (st.st_mode & S_IWGRP) return "its group may write it";
    return {};
}

std::string PlugInFileRefusal(const std::string& path) {
    // Whoever may write the folder may put another file under the plug-in's name.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (std::string why = PlugInPathRefusal(folder.empty() ? "." : folder.string()); !why.empty())
        return "its folder is refused: " + why;
    return PlugInPathRefusal(path);
}
