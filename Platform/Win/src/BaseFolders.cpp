#include "Win/BaseFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace win {
namespace fs = std::filesystem;

namespace {

const char* AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : nullptr;
}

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

}  // namespace win
