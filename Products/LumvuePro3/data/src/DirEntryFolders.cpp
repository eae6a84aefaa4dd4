// The folder services of a file item: what may be done with it where it lies, what its own
// folder takes, its catalog folder record's marks and sort, and folder shortcuts.
#include "Data/DirEntry.h"

#include <sys/stat.h>

#include <cstdlib>

#include "Data/Asset.h"
#include "Data/DataManager.h"
#include "Data/DirRefTable.h"
#include "Data/PrivateFolderRoot.h"
#include "Data/VirtualFolder.h"
#include "Win/TextCodec.h"

namespace {

bool IsHomePath(const std::wstring& path) {
    const char* home = getenv("HOME");
    std::wstring key;
    return home && *home && CDataManager::NormalisePath(win::Utf8ToWide(home), key) && key == path;
}

// The private folder's directory is a folder of the file system like any other.
bool IsFixedItem(int32_t kind) {
    return kind != CDirEntry::kItemOrdinary && kind != CDirEntry::kItemOnline && kind != CDirEntry::kItemPrivateDirectory;
}

}  // namespace

int32_t CDirEntry::GetItemKind() const {
    static const std::wstring online = CDataManager::kOnlineRootPrefix;
    if (const int32_t fixed = m_fixedKind.load(std::memory_order_acquire)) return fixed;
    {
        std::lock_guard lock(m_nameLock);
        if (m_folder) {
            switch (m_folder->GetKind()) {
            case FolderKindRoot: return kItemTopRoot;
            case FolderKindOffline: return kItemOfflineMediaRoot;
            case FolderKindPrivateRoot: return kItemPrivateFolderRoot;
            default: break;
            }
        }
        if (m_path.compare(0, online.size(), online) == 0 &&
            (m_path.size() == online.size() || m_path[online.size()] == L'/'))
            return kItemOnline;
    }
    return IsFolder() && IsHomePath(GetPath()) ? kItemDesktop : kItemOrdinary;
}

bool CDirEntry::IsOnlineItem() const { return GetItemKind() == kItemOnline; }

bool CDirEntry::HasNoFolderObject() const {
    std::lock_guard lock(m_nameLock);
    return !m_folder;
}

namespace {

// One question of the folder that holds the item; false when none does.
bool AskHolder(CDirEntry& item, bool (CVirtualFolder::*question)(CDirEntry&)) {
    const std::shared_ptr<CVirtualFolder> parent = item.GetParentFolder();
    return parent && (parent.get()->*question)(item);
}

}  // namespace

bool CDirEntry::CanRename() { return GetItemKind() != kItemDesktop && AskHolder(*this, &CVirtualFolder::CanRename); }
bool CDirEntry::CanDelete() { return !IsFixedItem(GetItemKind()) && AskHolder(*this, &CVirtualFolder::CanDelete); }
bool CDirEntry::CanCopy() { return !IsFixedItem(GetItemKind()) && AskHolder(*this, &CVirtualFolder::CanCopy); }
bool CDirEntry::CanMove() { return !IsFixedItem(GetItemKind()) && AskHolder(*this, &CVirtualFolder::CanMove); }

void CDirEntry::GetCapabilities(bool& canDelete, bool& canRename, bool& canMove, bool& canCopy, bool& isFileSystem) {
    const int32_t kind = GetItemKind();
    if (IsFixedItem(kind)) {
        // Nothing moves the fixed items; only the home folder is of the file system. (The
        // private folder root cannot be deleted either: no operation takes it.)
        canDelete = canRename = canMove = canCopy = false;
        isFileSystem = kind == kItemDesktop;
        return;
    }
    const std::shared_ptr<CVirtualFolder> parent = GetParentFolder();
    if (!parent) return;
    ItemCapabilities answers;
    parent->GetCapabilities(*this, answers);
    canDelete = answers.canDelete;
    canRename = answers.canRename;
    canMove = answers.canMove;
    canCopy = answers.canCopy;
    // A folder on disk holds only items of the file system (a catalogued disc's folders lie
    // below the offline-media root). Otherwise an archive's holder says whether it is of the
    // file system; any other item is when it is entered as a folder, or lies in one that is.
    if (answers.isFileSystem) {
        isFileSystem = true;
        return;
    }
    const std::shared_ptr<CVirtualFolder> folder = GetFolder();
    const int32_t own = folder ? folder->GetKind() : FolderKindInvalid;
    if (own == FolderKindArchive || own == FolderKindPrivateArchive) isFileSystem = answers.isFileSystem;
    else isFileSystem = (folder ? own : parent->GetKind()) != FolderKindNorrith;
}

bool CDirEntry::IsReadOnlyLocation(int32_t /*reserved*/, bool useTarget) {
    if (useTarget && IsShortcut()) {
        const DirEntryRefCountPtr target = ResolveShortcut();
        if (target && target != this) return target->IsReadOnlyLocation(0, false);
    }
    // The fixed items ask their holder too: their own answers say nothing of where they lie.
    const std::shared_ptr<CVirtualFolder> parent = GetParentFolder();
    if (!parent) return false;
    ItemCapabilities answers;
    parent->GetCapabilities(*this, answers);
    return !answers.canRename && !answers.canDelete && !answers.canMove;
}

bool CDirEntry::IsCatalogReadOnly(int32_t /*reserved*/, bool useTarget) {
    if (useTarget && IsShortcut()) {
        const DirEntryRefCountPtr target = ResolveShortcut();
        if (target && target != this) return target->IsCatalogReadOnly(0, false);
    }
    const CDataManager* manager = GetCatalogManager();
    if (manager && manager->IsCatalogReadOnly()) return true;
    // Only a folder can be a volume's root; a file spares the look at the mounts.
    if (!IsFolder()) return false;
    const std::shared_ptr<CAsset> asset = GetAsset();
    return asset && !asset->CanHoldCatalogData();
}

bool CDirEntry::IsInFileSystem() {
    bool canDelete = false, canRename = false, canMove = false, canCopy = false, isFileSystem = false;
    GetCapabilities(canDelete, canRename, canMove, canCopy, isFileSystem);
    return isFileSystem;
}

bool CDirEntry::IsReadOnly() {
    const std::shared_ptr<CAsset> asset = GetAsset();
    bool readOnly = false;
    return asset && asset->IsReadOnly(readOnly, 0) && readOnly;
}

bool CDirEntry::Exists(bool refresh) {
    if (const std::shared_ptr<CAsset> asset = GetAsset()) return asset->Exists(refresh);
    // A folder: the folder that holds it answers, else the disk.
    const std::wstring path = GetPath();
    if (const std::shared_ptr<CVirtualFolder> parent = GetParentFolder()) return parent->Exists(path);
    struct stat st;
    return lstat(win::WideToUtf8(path).c_str(), &st) == 0;
}

namespace {

bool AskAsset(CDirEntry& item, bool (CAsset::*question)(bool&, int), bool& present, int mode) {
    present = false;
    const std::shared_ptr<CAsset> asset = item.GetAsset();
    return asset && (asset.get()->*question)(present, mode);
}

}  // namespace

bool CDirEntry::HasExif(bool& present, int mode) { return AskAsset(*this, &CAsset::HasExif, present, mode); }
bool CDirEntry::HasIptc(bool& present, int mode) { return AskAsset(*this, &CAsset::HasIptc, present, mode); }
bool CDirEntry::HasTextMetadata(bool& present, int mode) {
    return AskAsset(*this, &CAsset::HasTextMetadata, present, mode);
}

bool CDirEntry::CanAddItems() {
    if (GetItemKind() == kItemTopRoot) return false;
    const std::shared_ptr<CVirtualFolder> folder = GetFolder();
    return folder && folder->AllowsItemOperations();
}

bool CDirEntry::AllowsItemOperation(int32_t operation, int32_t flags) {
    const std::shared_ptr<CVirtualFolder> folder = GetFolder();
    return folder && folder->AllowsItemOperation(operation, flags);
}

int32_t CDirEntry::GetItemOperationMask() {
    const std::shared_ptr<CVirtualFolder> folder = GetFolder();
    return folder ? folder->GetItemOperationMask() : 0;
}

bool CDirEntry::CanCreateFolders(std::wstring* message) {
    const std::shared_ptr<CVirtualFolder> folder = GetFolder();
    return folder && folder->CanCreateFolders(message);
}

bool CDirEntry::CanCreateFiles(std::wstring* message) {
    const std::shared_ptr<CVirtualFolder> folder = GetFolder();
    return folder && folder->CanCreateFiles(message);
}

bool CDirEntry::CanCreateLinks(std::wstring* message) {
    const std::shared_ptr<CVirtualFolder> folder = GetFolder();
    return folder && folder->CanCreateLinks(message);
}

int32_t CDirEntry::GetDriveType() {
    const std::shared_ptr<CVirtualFolder> folder = GetFolder();
    return folder ? folder->GetDriveType() : 0;
}

bool CDirEntry::IsOnFixedMedia() {
    const std::shared_ptr<CVirtualFolder> folder = GetFolder();
    return folder && folder->IsOnFixedMedia();
}

int32_t CDirEntry::GetFolderState() {
    const std::shared_ptr<CVirtualFolder> folder = GetFolder();
    return folder ? folder->GetState() : 0;
}

bool CDirEntry::ContainsItem(const DirEntryRefCountPtr& item) {
    const std::shared_ptr<CVirtualFolder> folder = GetFolder();
    return folder && item && folder->ContainsPath(GetPath(), item->GetPath());
}

bool CDirEntry::IsChildFolder(const std::wstring& path) {
    const std::shared_ptr<CVirtualFolder> folder = GetFolder();
    return folder && folder->IsBrowsableFolder(path);
}

bool CDirEntry::IsArchiveFolder(bool useTarget) {
    if (useTarget && IsShortcut())
        if (DirEntryRefCountPtr target = ResolveShortcut(); target && target != this) return target->IsArchiveFolder(false);
    const int32_t kind = GetFolderKind();
    return kind == FolderKindArchive || kind == FolderKindPrivateArchive;
}

bool CDirEntry::IsCatalogOnlyFolder(bool useTarget) {
    if (useTarget && IsShortcut())
        if (DirEntryRefCountPtr target = ResolveShortcut(); target && target != this)
            return target->IsCatalogOnlyFolder(false);
    return GetFolderKind() == FolderKindNorrith;
}

bool CDirEntry::IsBrowsableFolder() {
    if (const std::shared_ptr<CVirtualFolder> folder = GetFolder()) return folder->GetKind() != FolderKindNorrith;
    const std::shared_ptr<CVirtualFolder> parent = GetParentFolder();
    return parent && parent->GetKind() != FolderKindNorrith;
}

DirEntryRefCountPtr CDirEntry::GetPrivateArchiveEntry() {
    if (GetItemKind() != kItemPrivateFolderRoot) return {};
    const auto root = std::dynamic_pointer_cast<CPrivateFolderRoot>(GetFolder());
    if (!root || !root->IsUnlocked()) return {};
    return root->GetDataManager().GetDirEntry(win::Utf8ToWide(root->Store().GetOpenedPath().string()));
}

namespace {

// The folder object of a folder whose catalog record may be read or written: none for a file,
// an archive, and a folder kept out of the catalog.
std::shared_ptr<CVirtualFolder> CatalogRecordFolder(CDirEntry& item) {
    std::shared_ptr<CVirtualFolder> folder = item.GetFolder();
    if (!folder || folder->GetKind() == FolderKindArchive || folder->GetKind() == FolderKindPrivateArchive ||
        !folder->IsCatalogFolder() || folder->IsExcluded(false))
        return nullptr;
    return folder;
}

}  // namespace

bool CDirEntry::SetFolderTypeFlag(bool set) {
    const std::shared_ptr<CVirtualFolder> folder = CatalogRecordFolder(*this);
    return folder && folder->EnsureCatalogFolder(true, nullptr) && folder->SetCustomSort(set) == 1;
}

bool CDirEntry::HasFolderTypeFlag(bool useTarget) {
    if (useTarget && IsShortcut()) {
        const DirEntryRefCountPtr target = ResolveShortcut();
        return target && target != this && target->HasFolderTypeFlag(false);
    }
    const std::shared_ptr<CVirtualFolder> folder = CatalogRecordFolder(*this);
    return folder && folder->EnsureCatalogFolder(false, nullptr) && folder->HasCustomSort();
}

bool CDirEntry::GetFolderSort(int32_t& sort, bool& descending, bool useTarget) {
    if (useTarget && IsShortcut())
        if (DirEntryRefCountPtr target = ResolveShortcut(); target && target != this)
            return target->GetFolderSort(sort, descending, false);
    const std::shared_ptr<CVirtualFolder> folder = CatalogRecordFolder(*this);
    if (!folder || !folder->EnsureCatalogFolder(false, nullptr)) return false;
    int32_t order = -1, reverse = 0;
    const int found = folder->GetSortOrder(&order, &reverse);
    sort = order;
    descending = reverse == 1;
    return found == 1;
}

bool CDirEntry::SetFolderSort(int32_t sort, bool descending, bool useTarget) {
    if (useTarget && IsShortcut())
        if (DirEntryRefCountPtr target = ResolveShortcut(); target && target != this)
            return target->SetFolderSort(sort, descending, false);
    const std::shared_ptr<CVirtualFolder> folder = CatalogRecordFolder(*this);
    return folder && folder->EnsureCatalogFolder(true, nullptr) && folder->SetSortOrder(sort, descending ? 1 : 0) == 1;
}

bool CDirEntry::IsFolderShortcut() {
    if (m_isFolderShortcut.load() == 0) {
        // A link has no folder object of its own: the folder that holds it knows its target.
        const std::shared_ptr<CVirtualFolder> parent = IsShortcut() ? GetParentFolder() : nullptr;
        if (!parent) return false;
        m_isFolderShortcut.store(parent->IsShortcut(*this) ? 1 : -1);
    }
    return m_isFolderShortcut.load() == 1;
}

DirEntryRefCountPtr CDirEntry::ResolveFolderShortcut(bool refresh) {
    // The target is kept by its path, never held: a link inside its own target (or two links into
    // each other's folders) would otherwise keep the items alive for ever.
    CDataManager* manager = GetDataManager();
    if ((m_folderShortcutPending.load() || refresh || !manager) && IsShortcut()) {
        DirEntryRefCountPtr found;
        if (const std::shared_ptr<CVirtualFolder> parent = GetParentFolder()) {
            found = parent->ResolveFolderShortcut(*this, refresh);
            m_isFolderShortcut.store(found ? 1 : -1);
        }
        std::wstring path = found ? found->GetPath() : std::wstring();
        {
            std::lock_guard lock(m_nameLock);
            m_folderTargetPath = std::move(path);
        }
        m_folderShortcutPending = false;
        return found;
    }
    std::wstring path;
    {
        std::lock_guard lock(m_nameLock);
        path = m_folderTargetPath;
    }
    return path.empty() || !manager ? DirEntryRefCountPtr() : manager->GetDirEntry(path);
}

int32_t CDirEntry::EnumerateItems(CDirRefTable& table, bool showHidden, bool preview,
                                  const std::atomic<bool>* cancel) {
    if (IsShortcut()) {
        // One step: the target is a folder itself, never another link.
        const DirEntryRefCountPtr target = ResolveFolderShortcut();
        return target && target != this ? target->EnumerateItems(table, showHidden, preview, cancel) : 0;
    }
    const std::shared_ptr<CVirtualFolder> folder = GetFolder();
    return folder ? folder->ListItems(table, showHidden, preview, cancel) : 0;
}
