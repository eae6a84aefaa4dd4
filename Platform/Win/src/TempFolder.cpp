#include "Win/TempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>

#include "Win/BaseFolders.h"

namespace win {
namespace fs = std::filesystem;

namespace {

// Ours and closed to others, as it is now: a link, another user's folder or one open to others is
// refused even when it was made by us.
bool IsPrivateFolder(const fs::path& folder) {
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 0077) == 0;
}

// The last resort, without a runtime or cache folder: "lumvue-<uid>" in the shared folder, one
// folder for every start of the user's programs, used only while it is a folder of ours that only
// we may enter (0700, not a link). Another user can make that name first; then a fresh folder
// under a name nobody knew beforehand serves this process. Either is kept while it stays ours and
// $TMPDIR names the same folder.
fs::path ProcessTempFolder() {
    static std::mutex lock;
    static fs::path made;
    std::error_code ec;
    const fs::path shared = fs::temp_directory_path(ec);
    if (ec) return {};
    std::lock_guard hold(lock);
    if (!made.empty() && made.parent_path() == shared && IsPrivateFolder(made)) return made;
    const std::string stable = (shared / ("lumvue-" + std::to_string(::getuid()))).string();
    struct stat st {};
    if ((::mkdir(stable.c_str(), 0700) == 0 || errno == EEXIST) && ::lstat(stable.c_str(), &st) == 0 &&
        S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 07777) == 0700) {
        made = stable;
        return made;
    }
    std::string pattern = stable + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) return {};
    made = pattern;
    return made;
}

}  // namespace

bool MakePrivateFolder(const fs::path& folder) {
    const std::string path = folder.string();
    for (size_t pos = 1; (pos = path.find('/', pos)) != std::string::npos; ++pos)
        if (::mkdir(path.substr(0, pos).c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return IsPrivateFolder(folder);
}

fs::path PrivateUserFolder(const fs::path& inRuntime, const fs::path& inCache) {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
        std::error_code ec;
        const fs::path folder = runtime / inRuntime;
        if (fs::is_directory(runtime, ec) && MakePrivateFolder(folder)) return folder;
    }
    std::error_code error;
    const fs::path cache = BaseFolderPath(BaseFolder::Cache, error);
    if (cache.empty()) return {};
    const fs::path folder = cache / inCache;
    return MakePrivateFolder(folder) ? folder : fs::path();
}

fs::path UserTempFolder() {
    const fs::path folder = PrivateUserFolder("lumvue/tmp", "lumvue/tmp");
    return folder.empty() ? ProcessTempFolder() : folder;
}

}  // namespace win
