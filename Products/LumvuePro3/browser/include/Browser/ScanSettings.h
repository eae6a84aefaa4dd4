// The settings of one run of the folder scan wizard: the folders to catalogue (each with its
// rescan and include-subfolders flags) and the six switches of the scan. Filled from the frame's
// selection or the stored scanner options, saved back when the scan starts. The folder table owns
// its records and never lists one folder twice.
#pragma once

#include <memory>

#include "Foundation/ItemIdList.h"
#include "Foundation/Table.h"

class COptions;
class CDirRefTable;
class CScannerOptions;
class IBrowser;
template <class T>
class OptionsPtr;

class ScanSettings {
public:
    struct ScanFolder {
        ScanFolder() = default;
        ScanFolder(LPCITEMIDLIST list, int rescan, int includeSubfolders)
            : folder(CopyItemIdList(list)), rescan(rescan), includeSubfolders(includeSubfolders) {}
        ~ScanFolder() { FreeItemIdList(folder); }
        ScanFolder(const ScanFolder&) = delete;
        ScanFolder& operator=(const ScanFolder&) = delete;

        LPITEMIDLIST folder = nullptr;  // owned
        int rescan = 0;                 // carried and saved; the scan does not use it
        int includeSubfolders = 1;
    };
    using FolderTable = Table<ScanFolder, ScanFolder*>;

    ScanSettings();
    ScanSettings(const ScanSettings&) = delete;
    ScanSettings& operator=(const ScanSettings&) = delete;

    // With `items`: one folder per item (shortcuts resolved), rescan and subfolders on; without:
    // the stored scan folders. Still none: the browser's default folder. Then the scanner's
    // switches and the file list's "ImportExifMetadata"; create RIP always starts off.
    void Load(COptions& options, const CDirRefTable* items);
    // Replaces the stored scan folders by these, in order, with the five scanner switches.
    void Save(const OptionsPtr<CScannerOptions>& scanner) const;

    // Whether a folder naming the same place is listed.
    bool Contains(LPCITEMIDLIST list) const;
    // Appends the record unless it has no list or its folder is listed already (then it is
    // freed); the record kept, or null.
    ScanFolder* AddFolder(std::unique_ptr<ScanFolder> folder);
    // Frees the record at `index`.
    void RemoveFolder(int index) { folders.DeleteAt(index); }

    void* wizard = nullptr;  // the sheet that owns the settings
    FolderTable folders;
    IBrowser* browser = nullptr;
    int importExifMetadata = 1;
    int buildThumbnails = 1;
    int includeArchives = 0;
    int imagesOnly = 1;
    int importOrganizerInfo = 1;
    int createRip = 0;
};
