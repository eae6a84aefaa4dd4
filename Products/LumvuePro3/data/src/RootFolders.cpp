/*
 * Works out the user's private data folder, creates it when needed, and lists the special entries
 * of the root folder. The folder's name comes from a string resource and its base from the
 * environment, or from the executable's own folder if neither variable holds an absolute path.
 */
#include "Data/RootFolders.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Foundation/ResourceModule.h"
#include "Win/TextCodec.h"

namespace {

constexpr int32_t kPrivateDirectoryNameID = 17159, kPrivateDirectoryFailedID = 17160;

// Makes the folder and its missing parents; the last one only for its owner.
bool MakeFolderPath(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    // An existing path is accepted here and keeps its mode; the stat below then makes sure that it
    // is a folder.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool GetPrivateFolderPath(std::wstring& path) {
    namespace fs = std::filesystem;
    const std::wstring name = LoadResourceString(nullptr, kPrivateDirectoryNameID);
    // The name must be a single path component: appending an absolute one with operator/ would
    // replace the base.
    if (name.empty() || name.find(L'/') != std::wstring::npos) return false;
    fs::path base;
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (data && *data == '/') {
        base = fs::path(data) / "lumvue";
    } else if (home && *home == '/') {
        base = fs::path(home) / ".local" / "share" / "lumvue";
    } else {
        std::error_code error;
        base = fs::read_symlink("/proc/self/exe", error).parent_path();
    }
    const fs::path folder = base / win::WideToUtf8(name);
    // Set before the folder is made, because the failure message shows it; cleared again on
    // failure.
    path = win::Utf8ToWide(folder.string());
    if (folder.string().size() < PATH_MAX && MakeFolderPath(folder)) return true;
    if (const auto show = GetDataManagerHooks().ShowMessage) show(kPrivateDirectoryFailedID, path);
    path.clear();
    return false;
}

CRootFolder::CRootFolder(CDataManager& manager, std::wstring path)
    : CVirtualFolder(manager, FolderKindRoot, std::move(path), false) {}

int CRootFolder::ListItems(CDirRefTable& table, bool, bool, const std::atomic<bool>*) {
    // The order of these indexes is the order in the table, and entries that come back null are
    // left out.
    for (int index : {CFolderFactory::kDesktopEntry, CFolderFactory::kPrivateFolderEntry,
                      CFolderFactory::kOfflineMediaEntry, CFolderFactory::kPrivateRootEntry})
        if (DirEntryRefCountPtr entry = m_manager.GetFolderFactory().GetSpecialEntry(index)) table.Add(entry);
    return 1;
}
