#include "BrowserSearch/SearchPreScan.h"

#include <filesystem>

#include "BrowserSearch/SearchUpdated.h"
#include "Data/DirEntry.h"

CBrowseParam BuildPreScanRequest(const SearchUpdatedUT& record, bool assetType) {
    CBrowseParam browse;
    browse.folders = record.folders;
    browse.hasFolders = 1;
    browse.browseKind = kBrowseFolderScan;
    browse.imagesOnly = assetType ? 1 : 0;
    return browse;
}

std::optional<std::wstring> CPreScanFolders::FolderToShow(const DirEntryRefCountPtr& item) {
    if (!item) return std::nullopt;
    std::wstring path = std::filesystem::path(item->GetPath()).parent_path().wstring();
    if (path.empty() || path == m_last) return std::nullopt;
    m_last = path;
    return path;
}
