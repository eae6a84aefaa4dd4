// The folder scan wizard (folders to catalogue, each with two flags, and five
// switches of the scan) and the choices of the search pane and dialogs.
#pragma once

#include "Foundation/ItemIdList.h"
#include "Foundation/Table.h"
#include "Options/OptionsTemplate.h"

// Keeps two settings groups on COptionsTemplate, each tied to a key path given at construction,
// with Load and Save moving the values. The scan group owns its folder records in a table and
// reaches them by index, while its five switches go through plain accessors. The search group has
// no accessors: its callers use the public members directly. In both groups a change touches
// memory only until the group is saved, and SetDefaults does nothing.
class CScannerOptions : public COptionsTemplate {
public:
    // Owns its item-id list and frees it when the record goes. Copying is ruled out because two
    // records holding one list would free it twice, which is why the table stores pointers to
    // records.
    struct ScannerFolder {
        ScannerFolder() = default;
        ~ScannerFolder() { FreeItemIdList(folder); }
        ScannerFolder(const ScannerFolder&) = delete;
        ScannerFolder& operator=(const ScannerFolder&) = delete;

        LPITEMIDLIST folder = nullptr;
        int rescan = 0;
        int includeSubfolders = 1;
    };
    using FolderTable = Table<ScannerFolder, ScannerFolder*>;

    explicit CScannerOptions(std::wstring keyPath);
    ~CScannerOptions() override;

    void Load() override;
    void Save() override;
    void SetDefaults() override {}

    int GetFolderCount() const { return m_folders.GetCount(); }
    // Null outside 0 to count - 1; the record stays the group's.
    ScannerFolder* GetFolder(int index) const { return m_folders.GetAt(index); }
    // The two flags come in the opposite order to the record's fields, subfolders first and then
    // rescan. Both are int, so swapped arguments compile without a warning.
    void AddFolder(LPCITEMIDLIST folder, int includeSubfolders, int rescan);
    void RemoveFolder(int index) { m_folders.DeleteAt(index); }
    void RemoveAllFolders() { m_folders.RemoveAll(); }

    int GetBuildThumbnails() const { return m_buildThumbnails; }
    void SetBuildThumbnails(int v) { m_buildThumbnails = v; }
    int GetIncludeArchives() const { return m_includeArchives; }
    void SetIncludeArchives(int v) { m_includeArchives = v; }
    int GetImagesOnly() const { return m_imagesOnly; }
    void SetImagesOnly(int v) { m_imagesOnly = v; }
    int GetImportOrganiserInfo() const { return m_importOrganiserInfo; }
    void SetImportOrganiserInfo(int v) { m_importOrganiserInfo = v; }
    int GetCreateRip() const { return m_createRip; }
    void SetCreateRip(int v) { m_createRip = v; }

private:
    FolderTable m_folders;
    int m_buildThumbnails = 1;
    int m_includeArchives = 0;
    int m_imagesOnly = 1;
    int m_importOrganiserInfo = 1;
    int m_createRip = 1;
};

class CSearchOptions : public COptionsTemplate {
public:
    explicit CSearchOptions(std::wstring keyPath);
    ~CSearchOptions() override;

    void Load() override;
    void Save() override;
    void SetDefaults() override {}

    int m_quickFlags = 0x5D;
    int m_basicFlags = 3;
    int m_searchType = 0;
    int m_paneFlags = 7;
    int m_useBrowserSettings = 1;
    int m_fastDBSearch = 1;
};
