// The folder objects of the fixed roots: the top of the folder tree, the online storage
// root and the null folder (an item the file system cannot list).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Data/DirEntryRefCountPtr.h"
#include "Data/VirtualFolder.h"

// The top of the tree. Its children are the folder factory's special entries.
class CRootFolder : public CVirtualFolder {
public:
    CRootFolder(CDataManager& manager, std::wstring path);
    int ListItems(CDirRefTable& table, bool showHidden, bool preview, const std::atomic<bool>* cancel) override;
    bool IsExcluded(bool) override { return false; }
    bool IsCatalogFolder() const override { return false; }
};

// The online storage root: the online browser lists it; here it answers the folder questions.
class COnlineFolder : public CVirtualFolder {
public:
    // The root flag of the factory is taken and not kept: an online folder is never a volume root.
    COnlineFolder(bool /*isRoot*/, CDataManager& manager, std::wstring path)
        : CVirtualFolder(manager, FolderKindOnline, std::move(path), false) {}
    int ListItems(CDirRefTable&, bool, bool, const std::atomic<bool>*) override { return 0; }
    bool IsOnline() const override { return true; }
    bool CanCreateFiles(std::wstring* = nullptr) override { return true; }
    bool CanCreateFolders(std::wstring* = nullptr) override { return true; }
};

class CNullFolder : public CVirtualFolder {
public:
    CNullFolder(CDataManager& manager, std::wstring path)
        : CVirtualFolder(manager, FolderKindNull, std::move(path), false) {}
    bool IsExcluded(bool) override { return false; }
    bool IsCatalogFolder() const override { return false; }
};

// The private folder's own directory: "lumvue/<text 17159>" in the user's data folder
// ($XDG_DATA_HOME, else ~/.local/share), beside the program file without either; made (0700,
// with its parents) when missing. False, after message 17160 with the path through the host,
// when it cannot be made or would reach PATH_MAX; then the top root lists no such entry.
bool GetPrivateFolderPath(std::wstring& path);
