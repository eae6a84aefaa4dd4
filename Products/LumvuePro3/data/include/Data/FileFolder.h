// A folder of the file system, listed into file items.
#pragma once

#include <atomic>
#include <string>

#include "Data/DataManager.h"

class CFileFolder {
public:
    enum ListMode { kListAll = 0, kListPreview = 1 };
    // A preview listing stops after this many items.
    static constexpr int kPreviewCount = 4;

    CFileFolder(CDataManager& manager, std::wstring path) : m_manager(manager), m_path(std::move(path)) {}

    // Adds the folder's entries to `table` ("." and ".." left out; dot files only when
    // `showHidden`). Symbolic links are listed as links, never followed. A set `cancel`
    // stops the listing and keeps what was added. Returns 0 or an errno.
    int EnumerateItems(CDirRefTable& table, bool showHidden, ListMode mode = kListAll,
                       const std::atomic<bool>* cancel = nullptr) const;

    const std::wstring& GetPath() const { return m_path; }

private:
    CDataManager& m_manager;
    std::wstring m_path;
};
