// A folder of the file system: lists its entries into file items and answers whether
// files and subfolders may be created in it. The probes and the drive type are worked
// out once per folder object, under the folder's lock, and kept.
#pragma once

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

    CFileFolder(CDataManager& manager, std::wstring path, bool isVolumeRoot = false)
        : CVirtualFolder(manager, FolderKindFile, std::move(path), isVolumeRoot) {}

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
    bool IsOnFixedMedia() {
        const int type = GetDriveType();
        return type != kDriveRemovable && type != kDriveCdRom;
    }

private:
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
};
