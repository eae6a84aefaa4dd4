#include "BrowserSearch/SearchPreScan.h"

#include "BrowserSearch/SearchUpdated.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/DirEntry.h"

CBrowseParam BuildPreScanRequest(const SearchUpdatedUT& record, bool assetType) {
    CBrowseParam browse;
    browse.folders = record.folders;
    browse.hasFolders = 1;
    browse.browseKind = kBrowseFolderScan;
    browse.imagesOnly = assetType ? 1 : 0;
    return browse;
}

void StartPreScan(CBrowseAndScanManager& manager, const CBrowseParam& request, const CScanParam& scan,
                  const BrowseWindow* window) {
    // The manager cancels every task it runs before it starts this one.
    manager.StartBrowseAndScan(request, &scan, window);
}

std::optional<std::wstring> CPreScanFolders::FolderToShow(const DirEntryRefCountPtr& item) {
    ++m_items;
    if (!item) return std::nullopt;
    // The folder is the path up to its last "/" (the root's is "/"); compared in place, since
    // most items follow one of their own folder.
    const std::wstring path = item->GetPath();
    const size_t slash = path.rfind(L'/');
    if (slash == std::wstring::npos) return std::nullopt;
    const size_t length = slash == 0 ? 1 : slash;
    if (m_last.size() == length && path.compare(0, length, m_last) == 0) return std::nullopt;
    m_last.assign(path, 0, length);
    ++m_changes;
    return m_last;
}
