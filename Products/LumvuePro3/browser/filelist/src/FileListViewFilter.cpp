#include "FileList/FileListViewFilter.h"

#include <filesystem>
#include <system_error>

#include "Data/DirEntry.h"
#include "Win/WidePath.h"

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
    return std::filesystem::equivalent(win::PathOfWide(pathA), win::PathOfWide(pathB), error) && !error;
}
