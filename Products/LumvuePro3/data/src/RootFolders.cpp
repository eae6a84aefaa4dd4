#include "Data/RootFolders.h"

#include "Data/DataManager.h"

CRootFolder::CRootFolder(CDataManager& manager, std::wstring path)
    : CVirtualFolder(manager, FolderKindRoot, std::move(path), false) {}

int CRootFolder::ListItems(CDirRefTable& table, bool, bool, const std::atomic<bool>*) {
    for (int index : {CFolderFactory::kDesktopEntry, CFolderFactory::kPrivateFolderEntry,
                      CFolderFactory::kOfflineMediaEntry, CFolderFactory::kPrivateRootEntry})
        if (DirEntryRefCountPtr entry = m_manager.GetFolderFactory().GetSpecialEntry(index)) table.Add(entry);
    return 1;
}
