/*
 * Gathers the folders and switches for a scan and writes them back to the scanner options. Load
 * takes the folders from the given items or, when items is null, from the stored scanner options,
 * and falls back to the browser's default folder if the list is still empty. Each folder passes
 * through AddFolder, which keeps the list free of duplicates. Save then replaces the stored
 * folders with this list.
 */
#include "Browser/ScanSettings.h"

#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Options/BrowserOptions.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"
#include "Options/ScannerOptions.h"

namespace {
void DeleteFolder(ScanSettings::ScanFolder* folder) { delete folder; }
}  // namespace

ScanSettings::ScanSettings() : folders(FolderTable::kInitialCapacity, DeleteFolder) { folders.m_owner = 1; }

bool ScanSettings::Contains(LPCITEMIDLIST list) const {
    for (int i = 0; i < folders.GetCount(); ++i)
        if (IsSameItemIdList(folders.GetAt(i)->folder, list)) return true;
    return false;
}

ScanSettings::ScanFolder* ScanSettings::AddFolder(std::unique_ptr<ScanFolder> folder) {
    // The refusal comes before release(), so a folder that is a duplicate or has no item list is
    // still owned by the unique_ptr and is freed on return.
    if (!folder || !folder->folder || Contains(folder->folder)) return nullptr;
    ScanFolder* kept = folder.release();
    folders.Add(kept);
    return kept;
}

void ScanSettings::Load(COptions& options, const CDirRefTable* items) {
    if (items) {
        for (int i = 0; i < items->GetCount(); ++i) {
            const DirEntryRefCountPtr& item = items->GetAt(i);
            if (!item) continue;
            LPITEMIDLIST list = GetItemIdListFromPath(item->GetPath(true).c_str());
            AddFolder(std::make_unique<ScanFolder>(list, 1, 1));
            FreeItemIdList(list);
        }
    } else if (auto scanner = options.GetScannerOptions(); !!scanner) {
        auto locked = scanner.Lock();
        for (int i = 0; i < locked->GetFolderCount(); ++i) {
            const CScannerOptions::ScannerFolder* stored = locked->GetFolder(i);
            AddFolder(std::make_unique<ScanFolder>(stored->folder, stored->rescan, stored->includeSubfolders));
        }
    }
    // This also catches a given selection from which no folder could be added, not just empty
    // stored options.
    if (folders.GetCount() == 0)
        if (auto browserOptions = options.GetBrowserOptions(); !!browserOptions) {
            LPITEMIDLIST list = nullptr;
            browserOptions.Lock()->GetDefaultFolderPIDL(&list);
            if (list) AddFolder(std::make_unique<ScanFolder>(list, 1, 1));
            FreeItemIdList(list);
        }
    // The switches come from the stored options even when the folders came from items; without
    // scanner options they keep their present values.
    if (auto scanner = options.GetScannerOptions(); !!scanner) {
        auto locked = scanner.Lock();
        buildThumbnails = locked->GetBuildThumbnails();
        includeArchives = locked->GetIncludeArchives();
        imagesOnly = locked->GetImagesOnly();
        importOrganizerInfo = locked->GetImportOrganiserInfo();
    }
    if (auto list = options.GetFileListOptions(); !!list) importExifMetadata = list.Lock()->m_importExifMetadata;
    // A RIP is made only when asked for in this run.
    createRip = 0;
}

void ScanSettings::Save(const OptionsPtr<CScannerOptions>& scanner) const {
    if (!scanner) return;
    auto locked = scanner.Lock();
    locked->RemoveAllFolders();
    for (int i = 0; i < folders.GetCount(); ++i) {
        const ScanFolder* folder = folders.GetAt(i);
        // includeSubfolders goes before rescan here, while Load passes rescan first when it builds
        // a ScanFolder.
        locked->AddFolder(folder->folder, folder->includeSubfolders, folder->rescan);
    }
    locked->SetBuildThumbnails(buildThumbnails);
    locked->SetIncludeArchives(includeArchives);
    locked->SetImagesOnly(imagesOnly);
    locked->SetImportOrganiserInfo(importOrganizerInfo);
    locked->SetCreateRip(createRip);
    locked->Save();
}
