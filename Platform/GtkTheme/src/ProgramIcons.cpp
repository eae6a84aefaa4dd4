/*
 * Finds a program's icon files by name and loads them as GTK's default window icons. The list is
 * ordered by the size in the file name, and loading keeps the order it is given, skipping files
 * that can't be read.
 */
#include "GtkTheme/ProgramIcons.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

std::vector<std::filesystem::path> ProgramIconFiles(const std::filesystem::path& folder, const std::string& name) {
    std::vector<std::pair<long, std::filesystem::path>> sized;
    std::error_code error;
    // With the error_code, a missing folder gives an empty list instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string file = entry.path().filename().string();
        const std::string prefix = name + "-";
        if (file.rfind(prefix, 0) != 0 || entry.path().extension() != ".png") continue;
        char* end = nullptr;
        const long size = std::strtol(file.c_str() + prefix.size(), &end, 10);
        // The number must run right up to the extension: "app-48.png" gives 48, while
        // "app-48x48.png" stops at "x48.png" and is left out.
        if (size > 0 && std::string(end) == ".png") sized.emplace_back(size, entry.path());
    }
    std::sort(sized.begin(), sized.end());
    std::vector<std::filesystem::path> files;
    for (auto& [size, path] : sized) files.push_back(std::move(path));
    return files;
}

bool SetProgramIcons(const std::vector<std::filesystem::path>& pngFiles) {
    GList* icons = nullptr;
    for (const std::filesystem::path& file : pngFiles)
        if (GdkPixbuf* icon = gdk_pixbuf_new_from_file(file.c_str(), nullptr)) icons = g_list_append(icons, icon);
    if (!icons) return false;
    gtk_window_set_default_icon_list(icons);  // takes its own references
    g_list_free_full(icons, g_object_unref);
    return true;
}
