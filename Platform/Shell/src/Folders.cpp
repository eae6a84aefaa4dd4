/*
 * Turns the locations known to GLib, the base-folder helpers and /proc into wide-character paths.
 * The home and base-folder getters drop the error code, so their callers see only the resulting
 * text. User folders come from GLib's special directories, with HomeFolder behind Desktop and
 * Documents when no entry is set.
 */
#include "Shell/Folders.h"

#include <glib.h>

#include <climits>

#include "Win/TextCodec.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

// GLib gives null for a folder that is not configured; it becomes an empty string, which is what
// the fallbacks test for.
std::wstring Wide(const char* utf8) { return utf8 ? win::Utf8ToWide(utf8) : std::wstring(); }

std::wstring Text(const fs::path& path) { return win::Utf8ToWide(path.string()); }

}  // namespace

std::wstring HomeFolder() {
    std::error_code error;
    return Text(UserHomePath(error));
}

std::wstring DataHome() {
    std::error_code error;
    return Text(BaseFolderPath(BaseFolder::Data, error));
}

std::wstring CacheHome() {
    std::error_code error;
    return Text(BaseFolderPath(BaseFolder::Cache, error));
}

std::wstring ConfigHome() {
    std::error_code error;
    return Text(BaseFolderPath(BaseFolder::Config, error));
}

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
            // Without a user-dirs entry ~/Pictures is where a user looks, as the user-dirs tool would name it.
            std::error_code error;
            const fs::path named = UserHomePath(error) / "Pictures";
            if (!error && fs::is_directory(named, error)) return Text(named);
            // With neither an entry nor a ~/Pictures folder, the Documents answer is used, and
            // home when that is unset too.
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
    // readlink adds no terminator and does not report truncation, so a result that fills the
    // buffer is refused: with 4096 bytes, 4095 passes and 4096 does not.
    if (n <= 0 || size_t(n) >= sizeof buffer) return {};
    return win::Utf8ToWide(std::string(buffer, size_t(n)));
}

}  // namespace shell
