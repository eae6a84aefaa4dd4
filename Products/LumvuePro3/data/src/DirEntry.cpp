/*
 * Implements the item that stands for one path, with its find data, shortcut target, folder
 * object, catalog asset and metadata values. The name lock guards these; the target and the asset
 * are worked out outside it, and stored under it after a check that no other thread was first or
 * that the path still holds. SetPath lets go of folder objects tied to the old path, and
 * DetachFromDataManager lets go of what refers to the manager. Catalog questions go through
 * GetAsset, and several methods answer for a shortcut through its target.
 */
#include "Data/DirEntry.h"
#include "Data/FileOperationEngine.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cwchar>
#include <cwctype>
#include <algorithm>
#include <vector>

#include "Data/ArchiveFolder.h"
#include "Data/Asset.h"
#include "Data/AssetStore.h"
#include "Data/DataManager.h"
#include "Data/ExtensionTable.h"
#include "Data/FileFolder.h"
#include "Data/FileOperation.h"
#include "Data/MetadataValue.h"
#include "Data/Sidecar.h"
#include "Foundation/ItemIdList.h"
#include "Foundation/ResourceModule.h"
#include "Win/TextCodec.h"

namespace {
// Relaxed increments are enough, since the counter only has to hand out distinct numbers and
// orders no other data.
std::atomic<int32_t> g_nextUniqueID{1};
}

// By field ID: a sorted vector, since sorts and groupings read one value per item many times.
struct DirEntryValues {
    using Entry = std::pair<int32_t, MetadataValue>;
    std::vector<Entry> values;

    // Returns the first entry whose field is not less than the one asked for, so callers must
    // still compare the ID. With fields 18 and 76 stored, Find(40) gives the entry of 76, which is
    // also the place to insert 40.
    std::vector<Entry>::iterator Find(int32_t field) {
        return std::lower_bound(values.begin(), values.end(), field,
                                [](const Entry& e, int32_t f) { return e.first < f; });
    }
};

CDirEntry::CDirEntry(std::wstring path, const FindData& data, CDataManager* owner)
    : m_uniqueID(g_nextUniqueID.fetch_add(1, std::memory_order_relaxed)),
      m_owner(owner),
      m_path(std::move(path)),
      m_data(data) {}

CDirEntry::CDirEntry(std::wstring path, FindData&& data, CDataManager* owner)
    : m_uniqueID(g_nextUniqueID.fetch_add(1, std::memory_order_relaxed)),
      m_owner(owner),
      m_path(std::move(path)),
      m_data(std::move(data)) {}

// An item without a manager: its find data holds a name only, and its catalog questions can be
// answered only through a parent folder set later.
CDirEntry::CDirEntry(std::wstring path, std::wstring name)
    : m_uniqueID(g_nextUniqueID.fetch_add(1, std::memory_order_relaxed)), m_owner(nullptr),
      m_path(std::move(path)) {
    m_data.name = std::move(name);
}

void CDirEntry::SetPath(std::wstring path) {
    std::shared_ptr<CVirtualFolder> previous;  // the folder object of the old path
    std::shared_ptr<CVirtualFolder> holder;    // and the one that held the item there
    {
        std::lock_guard lock(m_nameLock);
        m_path = path;
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path becomes the
        // name; "/a/b.jpg" gives "b.jpg".
        m_data.name = m_path.substr(m_path.rfind(L'/') + 1);
        // Lets GetParentFolder notice that the item moved while it worked outside the lock.
        ++m_moves;
        holder = std::move(m_holder);
        // File-system and archive folder objects name their paths: the next use makes the
        // new path's. An archive's is told first, so that its open state and password follow.
        if (m_folder && (m_folder->GetKind() == FolderKindFile || m_folder->GetKind() == FolderKindArchive))
            previous = std::move(m_folder);
        // The asset keeps its record and follows on the next question (GetAsset), which makes
        // the new place's folder object outside every lock.
    }
    // Called once the name lock is released, because the folder model takes locks of its own.
    if (previous) previous->SetPath(path);
}

// The whole URL serves as both path and name.
CDirEntryURL::CDirEntryURL(std::wstring url) : CDirEntry(url, url) {}

// Resolves on first use and keeps the result. A failed attempt also clears m_resolvePending, so
// later calls return null at once, without touching the disk, until one asks for a refresh. With
// cachedOnly nothing is resolved at all.
DirEntryRefCountPtr CDirEntry::ResolveShortcut(bool refresh, bool cachedOnly) {
    if (cachedOnly) {
        std::lock_guard lock(m_nameLock);
        return m_target;
    }
    if ((m_resolvePending.load() || refresh) && IsShortcut()) {
        DirEntryRefCountPtr previous;  // released outside the name lock: the handle lock comes first
        {
            std::lock_guard lock(m_nameLock);
            // Emptying m_target first makes the test below fail on a refresh, so that the link is
            // read again.
            if (refresh) previous = std::move(m_target);
            if (!m_target.IsNull()) return m_target;
        }
        DirEntryRefCountPtr found;
        wchar_t* text = nullptr;
        if (::ResolveShortcut(GetPath().c_str(), &text, true, nullptr) == S_OK && text) {
            const std::wstring target = text;
            delete[] text;
            // A target with "://" becomes a URL item and is not looked for on disk; other targets
            // must exist there.
            if (target.find(L"://") != std::wstring::npos) {
                found = new CDirEntryURL(target);
            } else {
                struct stat st;
                if (stat(win::WideToUtf8(target).c_str(), &st) != 0) {  // a deleted target
                    m_resolvePending = false;
                    return {};
                }
                if (CDataManager* owner = GetDataManager()) found = owner->GetDirEntry(target);
            }
        }
        // A link to itself has no target: kept, it would hold its own item for ever.
        if (!found.IsNull() && !(found == this)) {
            // Another thread may have stored a target meanwhile; the first one stays, so that
            // callers share one item. The spare is freed after the lock, as found was declared
            // before it.
            std::lock_guard lock(m_nameLock);
            if (m_target.IsNull()) m_target = found;
        }
        m_resolvePending = false;
    }
    std::lock_guard lock(m_nameLock);
    return m_target;
}

// With useTarget a shortcut without a target gives an empty path, not its own. Only one step is
// followed: a target that is itself a shortcut gives its own path.
std::wstring CDirEntry::GetPath(bool useTarget) const {
    if (useTarget && IsShortcut()) {
        DirEntryRefCountPtr target = const_cast<CDirEntry*>(this)->ResolveShortcut();
        return target.IsNull() ? std::wstring() : target->GetPath(false);
    }
    return GetPath();
}

// A shortcut whose target cannot be resolved reports the size of the link itself.
uint64_t CDirEntry::GetFileSize() {
    if (IsShortcut())
        if (DirEntryRefCountPtr target = ResolveShortcut(); !target.IsNull()) return target->GetFileSize();
    std::lock_guard lock(m_nameLock);
    return m_data.size;
}

// Reads the file again before taking the lock, so no disk access happens under it. Name and
// attributes stay as they were; on failure nothing changes.
bool CDirEntry::RefreshFindData() {
    FindData read;
    if (ReadFindData(AT_FDCWD, win::WideToUtf8(GetPath()).c_str(), read) != 0) return false;
    if (read.IsDirectory() != IsFolder()) return false;  // another kind of item took the name
    std::lock_guard lock(m_nameLock);
    m_data.size = read.size;
    m_data.modified = read.modified;
    m_data.created = read.created;
    m_data.device = read.device;
    m_data.inode = read.inode;
    return true;
}

// Without resolve only an already cached target counts, so a shortcut not yet resolved answers
// false without disk access. With resolve, a shortcut lacking a target falls back to its own
// folder flag.
bool CDirEntry::IsFolder(bool useTarget, bool resolve) {
    if (!useTarget || !IsShortcut()) return IsFolder();
    DirEntryRefCountPtr target = resolve ? ResolveShortcut() : ResolveShortcut(false, true);
    if (!target.IsNull()) return target->IsFolder(false, resolve);
    return resolve ? IsFolder() : false;
}

bool CDirEntry::IsContainerFile() const {
    return !IsFolder() && CArchiveFolder::IsArchivePath(GetPath());
}

// Makes the folder object on first use, for folders and archive files. Null for other files and
// for items without a manager, unless AttachFolder supplied one.
std::shared_ptr<CVirtualFolder> CDirEntry::GetFolder() {
    CDataManager* owner = GetDataManager();
    const bool container = IsContainerFile();
    std::lock_guard lock(m_nameLock);
    // One folder object per path, kept by the folder factory's root.
    if (!m_folder && (IsFolder() || container) && owner) m_folder = owner->MakeFolderObject(m_path);
    return m_folder;
}

// Null also when the folder object is of another class, so it answers whether this is a plain
// file-system folder.
std::shared_ptr<CFileFolder> CDirEntry::EnsureFolder() {
    return std::dynamic_pointer_cast<CFileFolder>(GetFolder());
}

void CDirEntry::DetachFromDataManager() {
    m_owner.store(nullptr, std::memory_order_release);
    std::shared_ptr<CVirtualFolder> gone, holder;  // freed outside the name lock
    std::shared_ptr<DirEntryValues> values;  // their fields belong to the manager's handler
    std::shared_ptr<CAsset> asset;             // it refers to the manager
    // Declared after the pointers above, the guard is destroyed before them, which is what puts
    // their release outside the lock.
    std::lock_guard lock(m_nameLock);
    gone = std::move(m_folder);
    holder = std::move(m_holder);
    values = std::move(m_values);
    asset = std::move(m_asset);
}

// Returns the asset for the item's current path, shared by all items of that path, or null without
// a manager. A kept asset that is at an old path is moved along first; otherwise one is made and
// shared through the manager.
std::shared_ptr<CAsset> CDirEntry::GetAsset() {
    CDataManager* manager = GetCatalogManager();
    if (!manager) return nullptr;
    // The folder object is made outside the name lock: the folder model takes its own locks. An item
    // listed by a folder that is not its path's (a disc's pictures) keeps that folder.
    std::shared_ptr<CVirtualFolder> linked;
    const auto parentOf = [manager, &linked](const std::wstring& path) -> std::shared_ptr<CVirtualFolder> {
        if (linked) return linked;
        // "/a/b.jpg" gives the folder "/a", and "/b.jpg" gives "/", where cutting at slash 0 would
        // leave an empty path. A path without a slash has no parent.
        const size_t slash = path.rfind(L'/');
        return slash == std::wstring::npos ? nullptr : manager->MakeFolderObject(slash == 0 ? L"/" : path.substr(0, slash));
    };
    for (;;) {
        std::shared_ptr<CAsset> kept;
        std::wstring path;
        bool moved = false;
        {
            std::lock_guard lock(m_nameLock);
            kept = m_asset;
            linked = m_parentFolder;
            if (kept && !kept->IsAt(m_path)) {
                moved = true;
                path = m_path;
            }
        }
        if (!kept) break;
        if (!moved) return kept;
        kept->SetPath(path, parentOf(path));  // asked again in case the item moved once more
    }
    const std::wstring path = GetPath();
    // The items of one path share one asset.
    auto asset = manager->ShareAsset(path, std::make_shared<CAsset>(*manager, path, parentOf(path)));
    std::lock_guard lock(m_nameLock);
    // Kept only if no other thread stored one and the item is still at the path the asset was made
    // for. After a move the asset is returned to this caller but not kept, so the next call starts
    // from the new path.
    if (!m_asset && m_path == path) m_asset = std::move(asset);
    return m_asset ? m_asset : asset;
}

// 0 without a catalog manager. With lookUp false only the ID the asset already knows is given.
int64_t CDirEntry::GetAssetID(bool lookUp) {
    std::shared_ptr<CAsset> asset = GetAsset();
    return !asset ? 0 : lookUp ? asset->GetAssetID() : asset->GetKnownAssetID();
}

// Folders answer through their folder object and folder shortcuts through their target; a broken
// folder shortcut is not excluded. Everything else, including a folder without a folder object,
// asks the asset.
bool CDirEntry::IsExcluded() {
    if (IsFolder()) {
        if (std::shared_ptr<CVirtualFolder> folder = GetFolder()) return folder->IsExcluded(false);
    } else if (IsFolderShortcut()) {
        const DirEntryRefCountPtr target = ResolveFolderShortcut();
        return target && target->IsExcluded();
    }
    std::shared_ptr<CAsset> asset = GetAsset();
    return asset && asset->IsExcluded();
}

bool CDirEntry::CanBeExcluded() {
    if (GetFolder()) return true;
    const DirEntryRefCountPtr target = IsFolderShortcut() ? ResolveFolderShortcut() : DirEntryRefCountPtr();
    return target && target->GetFolder() != nullptr;
}

// Works on folders, archives and shortcuts to them; a plain file has no folder object and gets
// false.
bool CDirEntry::SetExcluded(bool excluded) {
    std::shared_ptr<CVirtualFolder> folder = GetFolder();
    if (!folder && IsFolderShortcut()) {
        const DirEntryRefCountPtr target = ResolveFolderShortcut();
        return target && target->SetExcluded(excluded);
    }
    if (!folder) return false;
    // An unchanged state succeeds before the next step, so no catalog record is created just to
    // confirm it.
    if (folder->IsExcluded(false) == excluded) return true;
    int64_t id = 0;
    // The flag is set only once the folder has a catalog record, hence the demand for a non-zero
    // ID.
    if (!folder->EnsureCatalogFolder(true, &id) || id == 0) return false;
    return folder->SetExcluded(excluded) == 1;
}

// A folder set by SetParentFolder comes first, then the kept holder, and last the asset's parent,
// which is the costly question.
std::shared_ptr<CVirtualFolder> CDirEntry::GetParentFolder() {
    uint32_t moves = 0;
    {
        std::lock_guard lock(m_nameLock);
        if (m_parentFolder) return m_parentFolder;
        if (m_holder) return m_holder;
        moves = m_moves;
    }
    const std::shared_ptr<CAsset> asset = GetAsset();
    std::shared_ptr<CVirtualFolder> holder = asset ? asset->GetParentFolder() : nullptr;
    // Kept for the lists' many questions, unless the item moved meanwhile.
    std::lock_guard lock(m_nameLock);
    // If m_moves went from 3 to 4 during the lookup, the holder belongs to the old path: it is
    // returned this once but not kept.
    if (holder && moves == m_moves) m_holder = holder;
    return holder;
}

void CDirEntry::SetParentFolder(std::shared_ptr<CVirtualFolder> folder) {
    std::lock_guard lock(m_nameLock);
    m_parentFolder = std::move(folder);
}

// Items without a manager of their own borrow the one of the folder that lists them.
CDataManager* CDirEntry::GetCatalogManager() {
    if (CDataManager* manager = GetDataManager()) return manager;
    std::lock_guard lock(m_nameLock);
    return m_parentFolder ? &m_parentFolder->GetDataManager() : nullptr;
}

bool CDirEntry::IsInUnavailableFolder() {
    const std::shared_ptr<CVirtualFolder> parent = GetParentFolder();
    return parent && parent->IsUnavailable();
}

bool CDirEntry::IsUnavailable() {
    const CDataManager* manager = GetCatalogManager();
    if (manager && manager->IsUnavailableMode()) return true;
    // IsFolder is asked without following targets, so a shortcut to a folder is judged by the
    // folder it lies in, as a file is. A folder's own state is left to IsFolderUnavailable.
    return !IsFolder(false, true) && IsInUnavailableFolder();
}

bool CDirEntry::IsFolderUnavailable() {
    const std::shared_ptr<CVirtualFolder> folder = GetFolder();
    return folder && folder->IsUnavailable();
}

// Fetches a thumbnail from the catalog store; a shortcut shows its target's. The output is written
// only on success, so a caller's image survives a false result.
bool CDirEntry::GetCatalogThumbnail(CDIBPtr& out, int32_t width, int32_t height) {
    const bool shortcut = IsShortcut();
    const DirEntryRefCountPtr target = shortcut ? ResolveShortcut() : DirEntryRefCountPtr();
    if (shortcut && !target) return false;
    CDirEntry& item = target ? *target.GetPointer() : *this;
    CDataManager* manager = item.GetCatalogManager();
    CAssetStore* store = manager ? manager->GetAssetStore() : nullptr;
    if (!store) return false;
    // Tries the ID the asset already knows, then looks the name up in the parent's catalog folder.
    // If neither gives one, there is no thumbnail to load.
    int64_t assetID = item.GetAssetID(false);
    if (assetID == 0) {
        const std::shared_ptr<CVirtualFolder> parent = item.GetParentFolder();
        const int64_t folderID = parent ? parent->GetItemsCatalogFolderID() : 0;
        int32_t found = 0;
        if (folderID <= 0 || store->GetAssetID(folderID, item.GetName(), 0, assetID, found) != kCatalogCreated ||
            !found)
            return false;
    }
    CDIBPtr image;
    // With both sizes positive a fitted thumbnail is loaded, and the store is told whether the
    // item is excluded. Without a size the stored one is loaded, but not for an excluded item.
    if (width > 0 && height > 0)
        image = store->LoadFittedThumbnail(assetID, item.IsExcluded(), width, height);
    else if (!item.IsExcluded())
        store->LoadThumbnail(assetID, image, false);
    if (image.IsNull()) return false;
    out = image;
    return true;
}

// GetFolder then returns this object without asking the manager. SetPath drops only file-system
// and archive folders, so an attached folder of another kind stays through a move.
void CDirEntry::AttachFolder(std::shared_ptr<CVirtualFolder> folder) {
    std::lock_guard lock(m_nameLock);
    m_folder = std::move(folder);
}

int32_t CDirEntry::GetFolderKind() {
    const std::shared_ptr<CVirtualFolder> folder = GetFolder();
    return folder ? folder->GetKind() : FolderKindInvalid;
}

// The order of the cases matters: a shortcut hands the request to its target first, then a folder
// that runs its own operations takes it, and only then do ordinary folders and archives go to the
// engine.
int32_t CDirEntry::DoFileOperation(CFileOperationRequest* request) {
    if (IsShortcut()) {
        // A shortcut to a folder runs the request in its target.
        DirEntryRefCountPtr target = ResolveShortcut();
        // Without the test for itself, a shortcut that is its own target would call this method
        // without end.
        if (target.IsNull() || target == this) return kFileOpNoFolder;
        return target->DoFileOperation(request);
    }
    // The private folders keep their items in archives of their own and run requests themselves.
    if (const std::shared_ptr<CVirtualFolder> folder = GetFolder(); folder && folder->RunsOwnFileOperations())
        return folder->DoFileOperation(request);
    // An archive, or a folder inside one, takes requests as a folder does.
    std::wstring archive, member;
    if (!EnsureFolder() && !CArchiveFolder::SplitArchivePath(GetPath(), archive, member)) return kFileOpNoFolder;
    // A request that brings its own run function is carried out by that; otherwise the engine does
    // it.
    return request->run ? request->run(request, GetPath()) : RunFileOperation(request, GetPath());
}

static bool HasExtensionNoCase(const std::wstring& name, const wchar_t* extension) {
    const size_t n = wcslen(extension);
    // The name must be longer than the extension, so a file called just ".url" does not count.
    // "a.URL" has 5 characters against 4: it is compared from position 1 and matches.
    return name.size() > n && wcsncasecmp(name.c_str() + name.size() - n, extension, n) == 0;
}

bool CDirEntry::IsShortcut() const {
    // Needs no lock: the methods here leave the attributes as they were at construction.
    if (m_data.attributes & kAttrReparsePoint) return true;
    // Read in place: every folder test of every item asks, and a copy of the name costs more.
    std::lock_guard lock(m_nameLock);
    const std::wstring& name = m_data.name;
    // The three extensions end in "l", "p" and "k": their last letter rules most names out.
    if (name.empty()) return false;
    const wint_t last = std::towlower(wint_t(name.back()));
    if (last != L'l' && last != L'p' && last != L'k') return false;
    return HasExtensionNoCase(name, L".url") || HasExtensionNoCase(name, L".desktop") ||
           HasExtensionNoCase(name, L".lnk");
}

// Uses the folder object only if there already is one, copied so that its kind is asked outside
// the lock; a list of names does not create folder objects.
std::wstring CDirEntry::GetDisplayName() const {
    const std::wstring name = GetName();
    std::shared_ptr<CVirtualFolder> folder;
    {
        std::lock_guard lock(m_nameLock);
        folder = m_folder;
    }
    if (folder && !IsShortcut()) {
        std::wstring shown;
        const std::wstring path = GetPath();
        switch (folder->GetKind()) {
        case FolderKindOffline:
            shown = LoadResourceString(nullptr, kOfflineMediaNameID);
            break;
        case FolderKindPrivateRoot:
            shown = LoadResourceString(nullptr, kPrivateFolderNameID);
            break;
        case FolderKindNull: {
            const size_t slash = path.rfind(L'/');
            shown = slash == std::wstring::npos ? L"?" : path.substr(slash + 1);
            break;
        }
        // Leaves the text empty, so the return below gives the whole path. The other kinds fall
        // back to the path too when their text is empty.
        case FolderKindRoot:
            break;
        default:
            shown = name;
        }
        return shown.empty() ? path : shown;
    }
    const size_t dot = name.rfind(L'.');
    // A dot at position 0 starts a hidden file's name, not an extension, so ".profile" is shown
    // whole.
    if (IsFolder() || dot == std::wstring::npos || dot == 0) return name;
    // Link files lose their extension, so "Site.url" shows as "Site". A symbolic link keeps its
    // own, unless the extension table hides it.
    if ((IsShortcut() && !(m_data.attributes & kAttrReparsePoint)) ||
        CExtensionTable::Get().IsExtensionHidden(name))
        return name.substr(0, dot);
    return name;
}

// Values stored in the item win over the asset's record. The name field is never stored: it is
// built from the display name on each call, and needs the manager's handler for its definition.
bool CDirEntry::GetMetadataValue(int32_t fieldID, MetadataValue& value, int32_t readMode, bool) {
    if (fieldID != kNameField) {
        {
            std::lock_guard lock(m_nameLock);
            if (m_values) {
                auto it = m_values->Find(fieldID);
                if (it != m_values->values.end() && it->first == fieldID) {
                    value = it->second;
                    return true;
                }
            }
        }
        // What the file's scan did not give, the asset answers from its record.
        std::shared_ptr<CAsset> asset = GetAsset();
        return asset && asset->GetMetadataValue(fieldID, value, readMode);
    }
    CDataManager* manager = GetDataManager();
    CMetadataHandler* handler = manager ? manager->GetMetadataHandler() : nullptr;
    return handler && value.SetString(handler->GetField(kNameField), GetDisplayName());
}

// Later reads go to the asset's record until new values are set.
void CDirEntry::ForgetMetadataValues() {
    std::lock_guard lock(m_nameLock);
    m_values.reset();
}

// Changes only the item's own copy, not the catalog or the file; callers such as WriteCaptionField
// store the value in the asset themselves.
bool CDirEntry::SetMetadataValue(int32_t fieldID, const MetadataValue& value, int32_t, bool) {
    if (fieldID == kNameField) return false;
    // A value without content or without a field definition removes the stored entry. That
    // succeeds even if there was none, and creates no empty list.
    const bool empty = !value.HasValue() || value.IsEmpty() || !value.GetField();
    std::lock_guard lock(m_nameLock);
    if (!m_values) {
        if (empty) return true;
        m_values = std::make_shared<DirEntryValues>();
    }
    auto it = m_values->Find(fieldID);
    const bool found = it != m_values->values.end() && it->first == fieldID;
    if (empty) {
        if (found) m_values->values.erase(it);
    } else if (found) {
        it->second = value;
    } else {
        // Find gave the first greater field, so inserting there keeps the order its binary search
        // relies on: 40 goes between 18 and 76.
        m_values->values.emplace(it, fieldID, value);
    }
    return true;
}

// The rule is the manager's, so folders and items without a manager answer false, and
// GetXmpSidecarPath then uses the ordinary naming.
bool CDirEntry::UsesRawSidecarRule() const {
    const CDataManager* manager = GetDataManager();
    return manager && !IsFolder() && manager->UsesRawSidecarRule(GetPath());
}

std::wstring CDirEntry::GetXmpSidecarPath() const { return ::GetXmpSidecarPath(GetPath(), UsesRawSidecarRule()); }
