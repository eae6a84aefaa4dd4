#include "Shell/Folders.h"

#include <glib.h>
#include <unistd.h>

#include <climits>

#include "Win/TextCodec.h"

namespace shell {
namespace {

std::wstring Wide(const char* utf8) { return utf8 ? win::Utf8ToWide(utf8) : std::wstring(); }

}  // namespace

// GLib reads the environment and user-dirs.dirs at its first call and keeps them.
std::wstring HomeFolder() { return Wide(g_get_home_dir()); }
std::wstring DataHome() { return Wide(g_get_user_data_dir()); }
std::wstring CacheHome() { return Wide(g_get_user_cache_dir()); }
std::wstring ConfigHome() { return Wide(g_get_user_config_dir()); }

std::wstring UserFolderPath(UserFolder folder) {
    switch (folder) {
        case UserFolder::Desktop: {
            std::wstring desktop = Wide(g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP));
            return desktop.empty() ? HomeFolder() + L"/Desktop" : desktop;
        }
        case UserFolder::PublicShare: return Wide(g_get_user_special_dir(G_USER_DIRECTORY_PUBLIC_SHARE));
        case UserFolder::Pictures: {
            std::wstring pictures = Wide(g_get_user_special_dir(G_USER_DIRECTORY_PICTURES));
            if (!pictures.empty()) return pictures;
            [[fallthrough]];
        }
        case UserFolder::Documents: {
            std::wstring documents = Wide(g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS));
            return documents.empty() ? HomeFolder() : documents;
        }
    }
    return {};
}

std::wstring ProgramPath() {
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (n <= 0 || size_t(n) >= sizeof buffer) return {};
    return win::Utf8ToWide(std::string(buffer, size_t(n)));
}

}  // namespace shell
