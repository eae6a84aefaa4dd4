// The folder objects of catalogued discs: "Offline Media" lists the catalogued discs, and a
// catalogued disc (or a folder on one) lists its folders from the catalog, never from a disc.
// Virtual paths: the disc's name, then "\" and the path on the disc.
#pragma once

#include <string>

#include "Data/DirEntryRefCountPtr.h"
#include "Data/VirtualFolder.h"

class COfflineFolder : public CVirtualFolder {
public:
    COfflineFolder(CDataManager& manager, std::wstring path)
        : CVirtualFolder(manager, FolderKindOffline, std::move(path), false) {}
    // One folder item per catalogued disc, in the catalog's order.
    int ListItems(CDirRefTable& table, bool showHidden, bool preview, const std::atomic<bool>* cancel) override;
    bool HasSubfolders() override;
    bool IsOfflineMedia() const override { return true; }
    bool IsCatalogFolder() const override { return false; }
    bool IsExcluded(bool) override { return false; }
};

class CNorrith : public CVirtualFolder {
public:
    // `isRoot`: the object of a catalogued disc's own root.
    CNorrith(bool isRoot, CDataManager& manager, std::wstring path)
        : CVirtualFolder(manager, FolderKindNorrith, std::move(path), isRoot) {}
    // The child folders recorded in the catalog.
    int ListItems(CDirRefTable& table, bool showHidden, bool preview, const std::atomic<bool>* cancel) override;
    bool HasSubfolders() override;
    bool IsOfflineMedia() const override { return true; }
    bool IsExcluded(bool) override { return false; }

    // The disc name and the catalog folder path ("\" for the disc's root) of a virtual path.
    static void SplitVirtualPath(const std::wstring& path, std::wstring& disc, std::wstring& folder);

private:
    // The catalog record of this folder; false when the disc or the folder is not catalogued.
    bool ReadFolderRecord(CDBFolderRec& record);
};

// A folder item of a virtual path below "Offline Media" with its folder object attached.
DirEntryRefCountPtr MakeNorrithEntry(CDataManager& manager, const std::wstring& path, bool isRoot);
