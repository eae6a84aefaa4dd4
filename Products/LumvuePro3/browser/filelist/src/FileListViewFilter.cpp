#include "FileList/FileListViewFilter.h"

#include <filesystem>
#include <system_error>

#include "Data/DirEntry.h"

bool IsSameFileItem(const DirEntryRefCountPtr& a, const DirEntryRefCountPtr& b) {
    if (!a || !b) return false;
    if (a == b) return true;
    return IsSameFilePath(a->GetPath(), b->GetPath());
}

bool IsSameFilePath(const std::wstring& pathA, const std::wstring& pathB) {
    if (pathA.empty() || pathB.empty()) return false;
    if (pathA == pathB) return true;
    // Two names of one file are the same file: device and inode decide.
    std::error_code error;
    return std::filesystem::equivalent(std::filesystem::path(pathA), std::filesystem::path(pathB), error) && !error;
}
