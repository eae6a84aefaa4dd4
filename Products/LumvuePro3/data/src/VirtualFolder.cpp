/*
 * Ties a folder path to its catalogue record: the root ID is asked for first, then the parents'
 * records, then the folder's own, with the results cached under m_lock. Pending flags tell whether
 * a lookup is still due, so a failed one can be repeated. The exclusion state is held apart in an
 * atomic and can be inherited from the parent. The setters use the cached ID and start no lookup
 * themselves, so EnsureCatalogFolder has to succeed before them.
 */
#include "Data/VirtualFolder.h"

#include <sys/stat.h>

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/FileFolder.h"
#include "Data/FileOperation.h"
#include "ImageDocument/Image.h"
#include "Win/TextCodec.h"

namespace {

// Lookups and edits are held to the same status here; other values count as failure.
bool Answered(int32_t status) { return status == kCatalogCreated; }

uint8_t ExclusionOf(DBTriState flag) {
    return flag == kDBYes ? CVirtualFolder::kExcluded : flag == kDBNo ? CVirtualFolder::kNotExcluded
                                                                      : CVirtualFolder::kExclusionUnknown;
}

// "/a/b" gives "/a", while "/a", "/" and a path without a slash all give "/".
std::wstring ParentPath(const std::wstring& path) {
    const size_t slash = path.rfind(L'/');
    return slash == 0 || slash == std::wstring::npos ? L"/" : path.substr(0, slash);
}

// The folder object of `path`'s parent. Inside an archive the parent has no item on disk; the
// archive file's own parent is a folder as any other.
std::shared_ptr<CVirtualFolder> ParentFolder(CDataManager& manager, FolderKind kind, const std::wstring& path) {
    if (kind == FolderKindArchive) return manager.MakeFolderObject(ParentPath(path));
    DirEntryRefCountPtr parent = manager.GetDirEntry(ParentPath(path));
    return parent ? parent->EnsureFolder() : nullptr;
}

}  // namespace

// Worked out on the first call and then kept for the life of the object.
std::wstring CVirtualFolder::GetBasePath() const {
    std::call_once(m_baseFound, [&] { m_basePath = m_manager.GetFolderFactory().GetRootPath(m_path); });
    return m_basePath;
}

int32_t CVirtualFolder::DoFileOperation(CFileOperationRequest*) { return kFileOpNoFolder; }

DirEntryRefCountPtr CVirtualFolder::ResolveFolderShortcut(CDirEntry&, bool) { return {}; }

std::unique_ptr<Image> CVirtualFolder::CreateImage(const std::wstring& path) {
    return std::make_unique<Image>(path.c_str());
}

// stat follows symbolic links, so a link whose target is gone counts as absent.
bool CVirtualFolder::Exists(const std::wstring& path) const {
    struct stat st;
    return stat(win::WideToUtf8(path).c_str(), &st) == 0;
}

int64_t CVirtualFolder::GetFolderRootID(bool create) {
    std::lock_guard lock(m_lock);
    if (!m_rootIDPending) return m_record.RootID;
    const std::wstring base = GetBasePath();
    // The separator is skipped too, except when the base is "/" and already ends in it. Base
    // "/mnt/usb" and path "/mnt/usb/a/b" give "a/b"; base "/" and path "/home/a" give "home/a".
    const std::wstring relative = m_path.size() > base.size() ? m_path.substr(base.size() + (base == L"/" ? 0 : 1)) : L"";
    bool ntfs = false;
    m_record.RootID = m_manager.GetRootID(base, relative, m_kind, create, &ntfs);
    if (ntfs) m_ntfs.store(true);
    // A root that is not known yet is asked again next time, unless a create was asked.
    if (m_record.RootID != 0 || create) m_rootIDPending = false;
    return m_record.RootID;
}

// A return of 1 does not promise an ID: when the root is unknown the call still succeeds and hands
// out whatever ID the record holds. That is why the recursive call below also tests parentID for
// 0. On a return of 0 the pending flag stays set, so the next call tries again.
int CVirtualFolder::EnsureCatalogFolder(bool create, int64_t* folderID) {
    const bool isRoot = GetBasePath() == m_path;
    // GetFolderRootID takes m_lock itself, so it has to finish before the lock is taken here.
    const int64_t rootID = GetFolderRootID(create);
    std::lock_guard lock(m_lock);
    if (m_folderIDPending) {
        if (rootID == 0) {
            if (create) m_folderIDPending = false;
        } else {
            const uint8_t cached = m_excluded.load();
            // A known exclusion is passed on only when the record may be created, so a new record
            // starts with the state already in the cache.
            const bool excluded = create && cached == kExcluded;
            int64_t parentID = 0;
            std::wstring name = kRootFolderName;
            if (!isRoot) {
                name = m_path.substr(m_path.rfind(L'/') + 1);
                // The parents' records first: locks go from a folder towards its volume root.
                std::shared_ptr<CVirtualFolder> folder = ParentFolder(m_manager, m_kind, m_path);
                if (!folder || !folder->EnsureCatalogFolder(create, &parentID) || parentID == 0) return 0;
            }
            CAssetStore* store = m_manager.GetAssetStore();
            CDBFolderRec record;
            if (!store || !Answered(store->GetCatalog().GetFolderInfo(rootID, parentID, name, create, excluded, record)))
                return 0;
            m_record = record;
            m_record.RootID = rootID;
            // An unknown state in the record must not wipe out an answer the cache already has.
            if (const uint8_t stored = ExclusionOf(record.Excluded); stored != kExclusionUnknown)
                m_excluded.store(stored);
            m_folderIDPending = false;
        }
    }
    if (folderID) *folderID = m_record.ID;
    return 1;
}

int64_t CVirtualFolder::GetCatalogFolderID() const {
    std::lock_guard lock(m_lock);
    return m_record.ID;
}

// With skip set only the cache is read, and an unknown state comes back as false. Otherwise the
// catalogue is asked first, without creating a record, and then the parents up to the base path. A
// base folder with no stored state counts as not excluded.
bool CVirtualFolder::IsExcluded(bool skip) {
    if (!skip && m_excluded.load() == kExclusionUnknown) {
        EnsureCatalogFolder(false, nullptr);
        if (m_excluded.load() == kExclusionUnknown) {
            bool parentExcluded = false;
            if (GetBasePath() != m_path) {
                std::shared_ptr<CVirtualFolder> folder = ParentFolder(m_manager, m_kind, m_path);
                parentExcluded = folder && folder->IsExcluded(false);
            }
            // Another thread may have learnt the answer meanwhile: keep it.
            uint8_t unknown = kExclusionUnknown;
            m_excluded.compare_exchange_strong(unknown, parentExcluded ? kExcluded : kNotExcluded);
        }
    }
    return m_excluded.load() == kExcluded;
}

uint8_t CVirtualFolder::SetExcludedCache(bool excluded) {
    const uint8_t value = excluded ? kExcluded : kNotExcluded;
    m_excluded.store(value);
    return value;
}

// The catalogue is written first, so a failure leaves the cache as it was and sends no notice. The
// cache is updated before OnExclusionChanged, so code reached from there already reads the new
// state.
int CVirtualFolder::SetExcluded(bool excluded) {
    CAssetStore* store = m_manager.GetAssetStore();
    const int64_t id = GetCatalogFolderID();
    if (!store || !Answered(store->GetCatalog().SetFolderExclusionState(id, excluded))) return 0;
    SetExcludedCache(excluded);
    m_manager.OnExclusionChanged(GetBasePath(), m_path, excluded);
    return 1;
}

int CVirtualFolder::RenameInCatalog(const std::wstring& newPath) {
    // A volume root is left alone, and that counts as success.
    if (IsVolumeRoot()) return 1;
    CAssetStore* store = m_manager.GetAssetStore();
    return store && Answered(store->GetCatalog().RenameFolder(GetCatalogFolderID(), newPath)) ? 1 : 0;
}

// Bit 0 of FolderType holds the flag, and the other bits are kept: 6 becomes 7 when set and 6
// again when cleared. The record is read afresh before the edit, and the cached copy changes only
// once the catalogue has accepted it.
int CVirtualFolder::SetCustomSort(bool custom) {
    const int64_t id = GetCatalogFolderID();
    CAssetStore* store = id ? m_manager.GetAssetStore() : nullptr;
    CDBFolderRec record;
    if (!store || !Answered(store->GetCatalog().GetFolderInfoByID(id, record))) return 0;
    record.FolderType = custom ? record.FolderType | 1 : record.FolderType & ~1;
    if (!Answered(store->GetCatalog().EditFolder(record))) return 0;
    std::lock_guard lock(m_lock);
    m_record.FolderType = record.FolderType;
    return 1;
}

bool CVirtualFolder::HasCustomSort() const {
    std::lock_guard lock(m_lock);
    return m_record.FolderType & 1;
}

// Both arguments must be initialised by the caller: without a catalogue ID they are not filled in,
// yet *order is still tested below.
int CVirtualFolder::GetSortOrder(int32_t* order, int32_t* reverse) const {
    int result = 0;
    {
        std::lock_guard lock(m_lock);
        if (m_record.ID != 0) {
            *order = m_record.Sort;
            *reverse = m_record.SortReversed;
            result = 1;
        }
    }
    // Orders below 2 are reported as no order of the folder's own, in the form -1 and 0.
    if (*order < 2) {
        *order = -1;
        *reverse = 0;
        return 0;
    }
    return result;
}

int CVirtualFolder::SetSortOrder(int32_t order, int32_t reverse) {
    const int64_t id = GetCatalogFolderID();
    CAssetStore* store = id ? m_manager.GetAssetStore() : nullptr;
    CDBFolderRec record;
    if (!store || !Answered(store->GetCatalog().GetFolderInfoByID(id, record))) return 0;
    // Stored as 0, which GetSortOrder turns back into -1.
    record.Sort = order == -1 ? 0 : order;
    record.SortReversed = DBTriState(reverse);
    if (!Answered(store->GetCatalog().EditFolder(record))) return 0;
    std::lock_guard lock(m_lock);
    m_record.Sort = record.Sort;
    m_record.SortReversed = record.SortReversed;
    return 1;
}
