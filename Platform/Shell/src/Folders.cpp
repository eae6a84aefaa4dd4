#include "Shell/Folders.h"

#include <glib.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "Win/TextCodec.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

std::wstring Wide(const char* utf8) { return utf8 ? win::Utf8ToWide(utf8) : std::wstring(); }

const char* AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : nullptr;
}

std::wstring Text(const fs::path& path) { return win::Utf8ToWide(path.string()); }

}  // namespace

fs::path UserHomePath(std::error_code& error) {
    error.clear();
    if (const char* home = AbsoluteVariable("HOME")) return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    passwd entry {};
    passwd* found = nullptr;
    int r;
    while ((r = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (size_t(1) << 20))
        buffer.resize(buffer.size() * 2);
    if (r == 0 && found && found->pw_dir && found->pw_dir[0] == '/') return found->pw_dir;
    error = std::error_code(ENOENT, std::generic_category());
    return {};
}

fs::path BaseFolderPath(BaseFolder folder, std::error_code& error) {
    struct Base {
        const char* variable;
        const char* below;
    };
    static constexpr Base kBases[] = {{"XDG_DATA_HOME", ".local/share"},
                                      {"XDG_STATE_HOME", ".local/state"},
                                      {"XDG_CONFIG_HOME", ".config"},
                                      {"XDG_CACHE_HOME", ".cache"}};
    const Base& base = kBases[int(folder)];
    error.clear();
    if (const char* set = AbsoluteVariable(base.variable)) return set;
    const fs::path home = UserHomePath(error);
    return home.empty() ? fs::path() : home / base.below;
}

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
