// Two caches that a run of asset reads keeps for its length, so that many assets of one
// folder read the folder records once: the folder's path and root, and whether the
// folder lies on a removable medium. They are never invalidated: a folder moved during
// the run keeps its first answer.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class CDBAssetRec;
class CDBConnectionCore;

class CDBFolderPath {
public:
    explicit CDBFolderPath(CDBConnectionCore* core) : m_core(core) {}
    virtual ~CDBFolderPath() = default;

    // Sets the asset's folder path ("Photos\2009\") and folder-root id; a failure leaves
    // the record and the cache as they were.
    int FillAssetFolderPath(CDBAssetRec* asset);

private:
    struct Item {
        int64_t rootId;
        std::wstring path;
    };
    CDBConnectionCore* m_core;
    std::map<int64_t, Item> m_items;
};

class CDBIsFolderRemovable {
public:
    // The bit of the first loaded-field word that says the removable flag is set.
    static constexpr uint32_t kRemovableLoaded = 0x20000000;

    explicit CDBIsFolderRemovable(CDBConnectionCore* core) : m_core(core) {}
    virtual ~CDBIsFolderRemovable() = default;

    int IsFolderRemovable(int64_t folderId, bool* removable);
    int FillAssetRemovable(CDBAssetRec* asset);

private:
    CDBConnectionCore* m_core;
    std::map<int64_t, bool> m_flags;
};
