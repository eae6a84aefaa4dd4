// A folder of the file system: lists its entries into file items and answers whether
// files and subfolders may be created in it. The probes and the drive type are worked
// out once per folder object, under the folder's lock, and kept.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <mutex>
#include <string>

#include "Data/DataManager.h"
#include "Data/Mounts.h"
#include "Data/VirtualFolder.h"

class CFileFolder : public CVirtualFolder {
public:
    // A preview listing stops after this many images.
    static constexpr int kPreviewCount = 4;

    CFileFolder(CDataManager& manager, std::wstring path, bool isVolumeRoot = false);

    // Adds the folder's entries to `table` ("." and ".." left out; dot files only when
    // `showHidden`). Symbolic links are listed as links, never followed. A preview takes
    // only images, and at most four. Returns 1 when complete, 0 when cancelled or when the
    // folder cannot be read (`error` then holds the errno, when given).
    int EnumerateItems(CDirRefTable& table, bool showHidden, bool preview = false,
                       const std::atomic<bool>* cancel = nullptr, int* error = nullptr) const;

    // Creates and removes a temporary file (a subfolder); a failure keeps the system's text.
    bool CanCreateFiles(std::wstring* message = nullptr) override;
    bool CanCreateFolders(std::wstring* message = nullptr) override;
    int ListItems(CDirRefTable& table, bool showHidden, bool preview, const std::atomic<bool>* cancel) override {
        return EnumerateItems(table, showHidden, preview, cancel);
    }
    bool HasSubfolders() override { return HasChildren(false, true, true); }

    // Whether the folder has subfolders (or, with `withFiles`, any entry). With `useCache`
    // a previous answer is reused.
    bool HasChildren(bool withFiles, bool includeHidden, bool useCache);

    int GetDriveType() override;
    bool IsOnFixedMedia() override {
        const int type = GetDriveType();
        return type != kDriveRemovable && type != kDriveCdRom;
    }

    // An item leaves this folder (rename, delete, move) when the user may write and search the
    // folder, the folder's file system is writable, the item is no mount point and, in a sticky
    // folder, the user owns the item or the folder; it is copied when the user may read it (and
    // search it, for a folder).
    void GetCapabilities(CDirEntry& item, ItemCapabilities& out) override;
    bool AllowsItemOperations() override { return true; }
    bool AllowsItemOperation(int32_t, int32_t) override { return true; }
    // A symbolic link or a desktop link file whose target is a folder (one step: a link to a
    // link is no folder shortcut, so loops end); its target's item.
    bool IsShortcut(CDirEntry& item) override { return !ResolveFolderShortcut(item, false).IsNull(); }
    DirEntryRefCountPtr ResolveFolderShortcut(CDirEntry& item, bool refresh) override;
    // A directory itself, not a link to one nor an archive.
    bool IsBrowsableFolder(const std::wstring& path) override;
    // A child of this folder is looked up from the folder itself: one name, not the whole path
    // (a selection asks it of every item afresh).
    bool Exists(const std::wstring& path) const override;

    // How long the folder's own rights are kept: a list asks for thousands of items at once.
    static constexpr int64_t kRightsLifetimeNs = 1'000'000'000;

private:
    struct Rights {
        int64_t readAt = 0;  // steady clock, ns; 0: never read
        uid_t user = 0;      // the effective user they were read for
        bool changeable = false;
        bool sticky = false;
        uid_t owner = 0;
        dev_t device = 0;
    };
    Rights GetRights() const;

    struct Probe {
        bool done = false;
        bool result = true;
        std::wstring message;
    };
    bool RunProbe(Probe& probe, bool folder, std::wstring* message);

    std::mutex m_lock;  // the probes and the children cache
    Probe m_fileProbe;
    Probe m_folderProbe;
    int m_children[2][2] = {{-1, -1}, {-1, -1}};  // [withFiles][includeHidden]: -1 unknown
    std::atomic<int> m_driveType{0};
    mutable std::mutex m_rightsLock;
    mutable Rights m_rights;
    const std::string m_childPrefix;  // the folder's path in UTF-8 with "/"
    const uint64_t m_serial;          // of this folder object, unique in the process
};
