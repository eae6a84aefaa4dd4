// A folder of a kind a scratch folder cannot be (a catalogued disc, an archive, an offline
// medium), set as an item's parent where a test needs one.
#pragma once

#include <string>
#include <utility>

#include "Data/DataManager.h"
#include "Data/VirtualFolder.h"

class KindFolder : public CVirtualFolder {
public:
    KindFolder(CDataManager& manager, FolderKind kind, std::wstring path, bool offline = false)
        : CVirtualFolder(manager, kind, std::move(path)), m_offline(offline) {}
    bool IsOfflineMedia() const override { return m_offline; }

private:
    bool m_offline;
};
