#include "Data/FileOperationEngine.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wchar.h>

#include <cwchar>
#include <filesystem>
#include <functional>
#include <map>

#include "Data/ArchiveFolder.h"
#include "Data/Asset.h"
#include "Data/AssetStore.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/DeleteOperationTables.h"
#include "Data/DirEntry.h"
#include "Data/Originals.h"
#include "Data/VirtualFolder.h"
#include "Foundation/ResourceModule.h"
#include "Shell/FileOperations.h"
#include "Win/TextCodec.h"
#include "Win/WinError.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxNameBytes = NAME_MAX;

std::string U8(const std::wstring& s) { return win::WideToUtf8(s); }
fs::path P(const std::wstring& s) { return fs::path(U8(s)); }

std::wstring Text(int32_t id, const wchar_t* fallback) {
    return LoadResourceStringOr(nullptr, UINT(id), fallback);
}

bool Exists(const std::wstring& path) {
    struct stat st {};
    return !path.empty() && ::lstat(U8(path).c_str(), &st) == 0;
}

bool IsDirectory(const std::wstring& path) {
    struct stat st {};
    return ::lstat(U8(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsLink(const std::wstring& path) {
    struct stat st {};
    return ::lstat(U8(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.rfind(L'/');
    if (slash == std::wstring::npos) return {};
    return slash == 0 ? std::wstring(L"/") : path.substr(0, slash);
}

std::wstring NameOf(const std::wstring& path) {
    const size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring Combine(const std::wstring& folder, const std::wstring& name) {
    return folder.empty() || folder.back() == L'/' ? folder + name : folder + L"/" + name;
}

std::wstring ExtensionOf(const std::wstring& name) {
    const size_t dot = name.rfind(L'.'), slash = name.rfind(L'/');
    return dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash) ? std::wstring() : name.substr(dot);
}

// The name with its extension (from the last dot) replaced; `extension` carries its dot.
std::wstring ReplaceExtension(const std::wstring& name, const std::wstring& extension) {
    const std::wstring old = ExtensionOf(name);
    return name.substr(0, name.size() - old.size()) + extension;
}

bool SameFolder(const std::wstring& a, const std::wstring& b) {
    return a == b || (!a.empty() && !b.empty() && shell::SameFile(P(a), P(b)));
}

bool TooLong(const std::wstring& name, const std::wstring& path) {
    return U8(name).size() > kMaxNameBytes || U8(path).size() >= PATH_MAX;
}

int32_t Ask(CFileOperationRequest& request, FileOperationProgress& progress, int32_t kind) {
    progress.kind = kind;
    return request.progress ? request.progress(&progress) : 0;
}

bool Confirm(const CFileOperationRequest& request, int32_t textID, const std::wstring& argument) {
    return request.ui.confirm && request.ui.confirm(nullptr, textID, argument) == 1;
}

int32_t SystemError(FileOperationProgress& progress, DWORD code) {
    if (code == ERROR_REQUEST_ABORTED) return kFileOpCancelled;
    progress.systemError = code;
    return kFileOpSystemError;
}

// A sub-request that carries its parent's window, callbacks and progress.
void InheritFrom(CFileOperationRequest& sub, const CFileOperationRequest& parent, int32_t code) {
    sub.owner = parent.owner;
    sub.manager = parent.manager;
    sub.flags = parent.flags;
    sub.operation = code;
    sub.progress = parent.progress;
    sub.progressContext = parent.progressContext;
    sub.ui = parent.ui;
}

// The children of a folder as items, in the order the folder lists them; an archive's folder
// lists its members.
void ListChildren(CDataManager* manager, const std::wstring& folder, CDirRefTable& children) {
    if (ArchiveHolding(manager, folder)) {
        CArchiveFolder(*manager, folder).ListItems(children, true, false, nullptr);
        return;
    }
    DIR* dir = ::opendir(U8(folder).c_str());
    if (!dir) return;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        children.Add(manager->GetDirEntry(Combine(folder, win::Utf8ToWide(name))));
    }
    ::closedir(dir);
}

// The file to read for a piece: an archive member is extracted first (kept while it is
// current); empty when it cannot be.
const std::wstring& LocalSource(CDataManager* manager, CFileOperationEngine::Paths& paths) {
    if (paths.local.empty()) {
        if (!IsArchiveMember(paths.source)) paths.local = paths.source;
        else if (auto archive = ArchiveHolding(manager, paths.source))
            if (std::wstring local; archive->GetLocalFilePath(paths.source, local)) paths.local = std::move(local);
    }
    return paths.local;
}

bool IsFolderPiece(const DirEntryRefCountPtr& item, const std::wstring& path) {
    return IsArchiveMember(path) ? item->IsFolder() : IsDirectory(path);
}

// What an archive's change answers, as a result of the operations.
int32_t ArchiveResult(int32_t change, FileOperationProgress* progress) {
    switch (change) {
    case CArchiveFolder::kChangeDone: return 0;
    case CArchiveFolder::kNameExists: return kFileOpTargetExists;
    case CArchiveFolder::kRefusedCharacter:
    case CArchiveFolder::kUnwritableName: return kFileOpBadCharacter;
    default: return progress ? SystemError(*progress, ERROR_WRITE_FAULT) : kFileOpFailed;
    }
}

// Renames a member, also over one that has the name: that one is parked under a free name first
// and deleted only once the rename is done; a failed rename brings it back.
int32_t RenameMemberReplacing(CArchiveFolder& archive, const std::wstring& from, const std::wstring& to) {
    if (!archive.Exists(to)) return archive.RenameItem(from, to);
    std::wstring parked;
    for (int n = 1; parked.empty() || archive.Exists(parked); ++n) parked = to + L".replaced-" + std::to_wstring(n);
    if (const int32_t r = archive.RenameItem(to, parked)) return r;
    const int32_t r = archive.RenameItem(from, to);
    if (r == CArchiveFolder::kChangeDone) archive.DeleteItems({parked});
    else archive.RenameItem(parked, to);
    return r;
}

// The views learn that an archive's content changed: the archive file's item is announced.
void AnnounceArchiveChange(CDataManager* manager, const std::wstring& archivePath, uint32_t flags) {
    const DataManagerHooks& hooks = GetDataManagerHooks();
    if (!manager || (flags & kFileOpNoNotify) || !hooks.OnItemsChanged) return;
    const DirEntryRefCountPtr item = manager->GetDirEntry(archivePath);
    if (item.IsNull()) return;
    CDirRefTable changed;
    changed.Add(item);
    hooks.OnItemsChanged(&changed);
}

void DeleteDevelopedOfRaw(CDataManager* manager, const std::wstring& path) {
    if (!manager || !manager->UsesRawSidecarRule(path)) return;
    DirEntryRefCountPtr item = manager->GetDirEntry(path);
    if (!item.IsNull()) CDevelopedController(manager).DeleteDevelopedVersion(item);
}

// ---- the catalog side ----

// A link, a ".url", ".desktop" or ".lnk" file: its catalog records are its target's.
bool IsShortcutPath(const std::wstring& path) {
    const std::wstring extension = ExtensionOf(NameOf(path));
    return IsLink(path) || wcscasecmp(extension.c_str(), L".url") == 0 ||
           wcscasecmp(extension.c_str(), L".desktop") == 0 || wcscasecmp(extension.c_str(), L".lnk") == 0;
}

// The asset of the item at `path`: 0 for a shortcut, for an item of an excluded folder and for
// one the catalog does not hold.
int64_t AssetOf(CDataManager* manager, const std::wstring& path) {
    if (!manager || IsShortcutPath(path)) return 0;
    CAsset asset(*manager, path, manager->MakeFolderObject(FolderOf(path)));
    return asset.GetAssetID();
}

// The catalog record of the folder at `path`, made with `create` (and its parents') when
// missing; 0 without one. `excluded` tells whether the folder is kept out of the catalog.
int64_t CatalogFolderOf(CDataManager* manager, const std::wstring& path, bool create, bool* excluded = nullptr) {
    std::shared_ptr<CVirtualFolder> folder = manager ? manager->MakeFolderObject(path) : nullptr;
    int64_t id = 0;
    if (!folder || !folder->EnsureCatalogFolder(create, &id)) id = 0;
    if (excluded) *excluded = !folder || folder->IsExcluded(false);
    return id;
}

// A copy gets a copy of its source's record, untagged, in place of the replaced target's.
void CopyCatalogRecord(CDataManager* manager, int64_t source, int64_t replaced, const std::wstring& target) {
    if (source <= 0) return;
    bool excluded = true;
    const int64_t folder = CatalogFolderOf(manager, FolderOf(target), true, &excluded);
    CAssetStore* store = manager->GetAssetStore();
    if (excluded || folder <= 0 || !store) return;
    if (replaced > 0) store->DeleteAsset(replaced);
    int64_t id = source;
    if (!store->CopyAsset(id, folder, NameOf(target))) return;
    CDBAssetRec record;
    if (store->GetAssetInfo(id, record) && record.Tagged != kDBNo) {
        record.Tagged = kDBNo;
        record.ChangedMask[0] = 0;
        record.ChangedMask[1] = AssetMask2::Tagged;
        store->EditAsset(record);
    }
}

// What the catalog holds of a piece before it moves: its asset, its folder's record and, for a
// folder, its own.
struct CatalogPlace {
    int64_t asset = 0, parent = 0, folder = 0;
};

CatalogPlace CatalogPlaceOf(CDataManager* manager, const std::wstring& path) {
    CatalogPlace place;
    if (!manager || IsShortcutPath(path)) return place;
    place.asset = AssetOf(manager, path);
    place.parent = CatalogFolderOf(manager, FolderOf(path), false);
    if (IsDirectory(path)) place.folder = CatalogFolderOf(manager, path, false);
    return place;
}

// The moved or renamed piece keeps its records under its new name and folder. A record of the
// replaced target goes, so that one file has one record; a piece moved into an excluded folder
// loses its record, which the catalog no longer keeps for it.
void MoveCatalogRecords(CDataManager* manager, const CatalogPlace& place, const std::wstring& source,
                        const std::wstring& target, int64_t replaced, uint32_t flags) {
    CAssetStore* store = manager && (place.asset > 0 || place.folder > 0) ? manager->GetAssetStore() : nullptr;
    if (!store) return;
    const bool renamed = NameOf(source) != NameOf(target);
    bool excluded = true;
    const int64_t folder = CatalogFolderOf(manager, FolderOf(target), true, &excluded);
    if (place.folder > 0 && folder > 0) {
        if (renamed) store->RenameFolder(place.folder, NameOf(target));
        if (folder != place.parent) store->MoveFolderTree(place.folder, folder);
        if (flags & kFileOpFolderIncluded)
            if (auto moved = manager->MakeFolderObject(target); moved && moved->IsFixedMedia()) moved->SetExcluded(false);
    }
    if (place.asset <= 0) return;
    if (excluded || folder <= 0) {
        store->DeleteAsset(place.asset);
        return;
    }
    if (replaced > 0 && replaced != place.asset) store->DeleteAsset(replaced);
    if (renamed) store->RenameAsset(place.asset, NameOf(target));
    if (folder != place.parent) store->SetAssetFolder(place.asset, folder);
}

}  // namespace

std::shared_ptr<CArchiveFolder> ArchiveHolding(CDataManager* manager, const std::wstring& path) {
    std::wstring archive, member;
    if (!manager || path.empty() || !CArchiveFolder::SplitArchivePath(path, archive, member)) return nullptr;
    return std::make_shared<CArchiveFolder>(*manager, path);
}

bool IsArchiveMember(const std::wstring& path) {
    std::wstring archive, member;
    return !path.empty() && CArchiveFolder::SplitArchivePath(path, archive, member) && !member.empty();
}

int32_t PlanCopyOrMove(CFileOperationRequest& request, const std::wstring& targetPath) {
    for (auto& entry : request.entries) {
        const std::wstring source = entry->item->GetPath();
        if (!IsFolderPiece(entry->item, source)) continue;
        if (targetPath == source || (targetPath.size() > source.size() && targetPath.compare(0, source.size(), source) == 0 &&
                                     targetPath[source.size()] == L'/'))
            return kFileOpQuiet;
        if (shell::IsSameOrInside(P(targetPath), P(source))) return kFileOpQuiet;
    }
    return 0;
}

// ---- the engine ----

int32_t CFileOperationEngine::Run(CFileOperationRequest& request, const std::wstring& targetPath) {
    FileOperationProgress progress;
    progress.context = request.progressContext;
    progress.targetFolder = targetPath;
    m_nodes.clear();
    for (auto& entry : request.entries) {
        const int main = int(m_nodes.size());
        const std::wstring folder = FolderOf(entry->item->GetPath());
        m_nodes.push_back({entry->item, {}, -1, false});
        for (int i = 0; i < entry->companions.GetCount(); ++i) {
            const DirEntryRefCountPtr companion = entry->companions.GetAt(i);
            m_nodes.push_back({companion, {}, main, !SameFolder(FolderOf(companion->GetPath()), folder)});
        }
    }
    progress.count = progress.count2 = int32_t(m_nodes.size());
    m_originalsPath.clear();
    m_archive = ArchiveHolding(m_manager, targetPath);
    int32_t result = 0;
    for (size_t i = 0; i < m_nodes.size() && result == 0; ++i) {
        if (m_nodes[i].main >= 0) {
            result = ProcessCompanion(i, targetPath, request, progress, false);
            if (result) break;
            continue;
        }
        const int32_t r = ProcessItem(i, targetPath, request, progress);
        if (r == kFileOpNothingToDo || r == kFileOpSkipped) {
            const int main = int(i);
            while (i + 1 < m_nodes.size() && m_nodes[i + 1].main == main) ++i;  // its companions stay
            continue;
        }
        result = r;
    }
    m_nodes.clear();
    return result;
}

int32_t CFileOperationEngine::ProcessItem(size_t index, const std::wstring& targetPath, CFileOperationRequest& request,
                                          FileOperationProgress progress) {
    Paths paths;
    if (int32_t r = PrepareNames(index, targetPath, request, paths)) return r;
    // Archive members carry UTF-8 names; only the characters no name may hold are refused.
    if (m_archive && paths.targetName.find_first_of(L"*?\"<>|") != std::wstring::npos) return kFileOpBadCharacter;
    progress.transferred = 0;
    progress.index = progress.index2 = int32_t(index);
    progress.item = m_nodes[index].item;
    progress.targetName = &paths.targetName;
    if (request.progress && Ask(request, progress, 0) == 0) return kFileOpCancelled;
    const int32_t r = DispatchItem(index, request, progress, paths);
    switch (r) {
    case kFileOpCancelled:
    case kFileOpEmptyItem:
    case kFileOpNoRoom:
    case kFileOpTooLong:
    case kFileOpBadCharacter:
    case kFileOpNothingToDo:
        return r;
    default:
        if (r != kFileOpSkipped) request.AddProcessedItem(m_nodes[index].item);
        return r;
    }
}

int32_t CFileOperationEngine::ProcessCompanion(size_t index, const std::wstring& targetPath,
                                               CFileOperationRequest& request, const FileOperationProgress& progress,
                                               bool quiet) {
    const Node& node = m_nodes[index];
    const std::wstring companion = node.item->GetPath();
    int32_t r = 0;
    if (!node.keptOriginal) {
        r = ProcessItem(index, targetPath, request, progress);
    } else if (m_archive) {
        // Into an archive the kept original goes into the originals folder among the members.
        if (m_originalsPath.empty()) m_originalsPath = Combine(targetPath, COriginalsController::GetOriginalsFolderName());
        if (!m_archive->Exists(m_originalsPath)) {
            if (!CArchiveFolder(*m_manager, targetPath).CreateFolder(m_originalsPath)) return 0;
            request.createdPaths.push_back(m_originalsPath);
        }
        r = ProcessItem(index, m_originalsPath, request, progress);
    } else {
        // The kept original goes into the target's originals folder, never into itself.
        if (m_originalsPath.empty()) m_originalsPath = Combine(targetPath, COriginalsController::GetOriginalsFolderName());
        if (!IsDirectory(targetPath) || SameFolder(targetPath, FolderOf(companion))) return 0;
        if (!IsDirectory(m_originalsPath)) {
            if (::mkdir(U8(m_originalsPath).c_str(), 0777) != 0) return 0;
            request.createdPaths.push_back(m_originalsPath);
        }
        DirEntryRefCountPtr folder = m_manager ? m_manager->GetDirEntry(m_originalsPath) : DirEntryRefCountPtr();
        if (!folder.IsNull())
            if (auto object = folder->GetFolder(); object && !object->IsExcluded(false)) object->SetExcluded(true);
        DirEntryRefCountPtr saved = request.target;
        if (!folder.IsNull()) request.target = folder;
        r = ProcessItem(index, m_originalsPath, request, progress);
        request.target = saved;
    }
    if (r == 0 || r == kFileOpNothingToDo) return 0;  // a done piece is among the processed items already
    if (quiet) return r;
    // The rest of this item's companions go quietly, then the run ends with this failure.
    auto saved = request.progress;
    request.progress = nullptr;
    for (size_t i = index + 1; i < m_nodes.size() && m_nodes[i].main == node.main; ++i)
        ProcessCompanion(i, targetPath, request, progress, true);
    request.progress = saved;
    return r;
}

int32_t CFileOperationEngine::PrepareNames(size_t index, const std::wstring& targetPath, CFileOperationRequest& request,
                                           Paths& paths) {
    const Node& node = m_nodes[index];
    if (node.item.IsNull()) return kFileOpEmptyItem;
    paths.source = node.item->GetPath();
    if (paths.source.empty()) return kFileOpNoRoom;
    paths.targetName = NameOf(node.newName.empty() ? paths.source : node.newName);
    if (paths.source == L"/") paths.targetName = L"(root)";
    if (node.main < 0 && !request.newName.empty() && request.entries.size() == 1) paths.targetName = request.newName;
    if (request.operation == kFileOpShortcut) {
        const std::wstring& name = paths.targetName;
        if (IsDirectory(paths.source) || (IsLink(paths.source) && fs::is_directory(P(paths.source))))
            paths.targetName = !name.empty() && name.back() == L'.' ? name + L"lnk" : name + L".lnk";
        else paths.targetName = ReplaceExtension(name, L".lnk");
    }
    paths.targetFolder = targetPath;
    paths.target = Combine(targetPath, paths.targetName);
    if (TooLong(paths.targetName, paths.target)) return kFileOpTooLong;
    paths.sourceFolder = FolderOf(paths.source);
    return 0;
}

int32_t CFileOperationEngine::DispatchItem(size_t index, CFileOperationRequest& request,
                                           FileOperationProgress& progress, Paths& paths) {
    for (;;) {
        int32_t r;
        switch (request.operation) {
        case kFileOpCopy: r = CopyItem(index, request, progress, paths); break;
        case kFileOpMove: r = MoveItem(index, request, progress, paths); break;
        case kFileOpShortcut: r = CreateShortcut(index, request, progress, paths); break;
        case kFileOpExtract: r = ExtractItem(index, request, progress, paths); break;
        default: return kFileOpEmptyItem;
        }
        bool ends;
        switch (request.operation) {
        case kFileOpCopy:
            ends = r == kFileOpCancelled || r == kFileOpNoRoom || r == kFileOpTooLong || r == kFileOpBadCharacter ||
                   r == kFileOpNothingToDo || r == kFileOpTargetExists;
            break;
        case kFileOpExtract:
            ends = r == kFileOpCancelled || r == kFileOpNoRoom || r == kFileOpTooLong || r == kFileOpNothingToDo;
            break;
        default:
            ends = r == kFileOpNothingToDo || r == kFileOpCancelled || r == kFileOpSkipped || r == kFileOpNoRoom ||
                   r == kFileOpTooLong || r == kFileOpBadCharacter;
        }
        if (ends || r == 0 || !request.progress) return r;
        progress.error = r;
        switch (Ask(request, progress, 2)) {
        case 0: return kFileOpCancelled;
        case 1: progress.systemError = 0; continue;  // retry the step
        case 2: return kFileOpSkipped;
        default: return r;
        }
    }
}

void CFileOperationEngine::FollowNewName(size_t mainIndex, const std::wstring& newName) {
    const std::wstring itemPath = m_nodes[mainIndex].item->GetPath();
    const bool raw = m_manager && m_manager->UsesRawSidecarRule(itemPath);
    for (size_t i = mainIndex + 1; i < m_nodes.size() && m_nodes[i].main == int(mainIndex); ++i) {
        const std::wstring extension = ExtensionOf(m_nodes[i].item->GetPath());
        if (m_nodes[i].keptOriginal) m_nodes[i].newName = newName;
        else if (wcscasecmp(extension.c_str(), L".xmp") != 0 || raw) m_nodes[i].newName = ReplaceExtension(newName, extension);
        else m_nodes[i].newName = newName + L".xmp";
    }
}

// The user's answer about a target that exists: 0 goes on under the name in the buffer (the
// target path and the companions' names follow it); otherwise the result the piece ends with:
// -1000 without a progress callback, -7 for cancel, -11 for a copy's -1, else `declined`.
int32_t CFileOperationEngine::AskToReplace(size_t index, CFileOperationRequest& request,
                                           FileOperationProgress& progress, Paths& paths, int32_t declined) {
    if (!request.progress) return kFileOpNothingToDo;
    const int32_t answer = Ask(request, progress, 1);
    if (answer == 0) return kFileOpCancelled;
    if (answer != 2) return answer == -1 && request.operation == kFileOpCopy ? kFileOpTargetExists : declined;
    paths.target = Combine(paths.targetFolder, paths.targetName);
    if (m_nodes[index].main < 0) FollowNewName(index, paths.targetName);
    return 0;
}

// ---- copy ----

int32_t CFileOperationEngine::CopyItem(size_t index, CFileOperationRequest& request, FileOperationProgress& progress,
                                       Paths& paths) {
    const bool main = m_nodes[index].main < 0;
    const DirEntryRefCountPtr item = m_nodes[index].item;
    // Whether the target exists, asked once and again only when its name changes.
    bool exists = TargetExists(paths.target);
    if (main) {
        if (paths.source == paths.target || (!m_archive && exists && shell::SameFile(P(paths.source), P(paths.target)))) {
            // A copy onto itself gets a copy name.
            std::wstring name = Text(kTextCopyOf, L"Copy of ") + paths.targetName;
            for (int n = 2; TargetExists(Combine(paths.targetFolder, name)); ++n) {
                wchar_t buffer[600];
                const std::wstring format = Text(kTextCopyNumberOf, L"Copy (%d) of %ls");
                std::swprintf(buffer, 600, format.c_str(), n, paths.targetName.c_str());
                name = buffer;
            }
            paths.targetName = name;
            paths.target = Combine(paths.targetFolder, name);
            exists = false;
        }
        FollowNewName(index, paths.targetName);
    }
    if (TooLong(paths.targetName, paths.target)) return kFileOpTooLong;
    const bool member = IsArchiveMember(paths.source);
    struct stat source {};
    const bool folder = member ? item->IsFolder() : ::lstat(U8(paths.source).c_str(), &source) == 0 && S_ISDIR(source.st_mode);
    if (folder) return m_archive ? CopyIntoArchive(item, request, progress, paths) : CopyFolder(item, request, progress, paths);
    if (exists && main) {
        // A main item that is not copied takes its companions with it: they are skipped, so
        // that the target's own sidecar and original are never replaced by the source's.
        if (int32_t r = AskToReplace(index, request, progress, paths, kFileOpNothingToDo)) return r;
        exists = TargetExists(paths.target);
        if (!m_archive && exists) DeleteDevelopedOfRaw(m_manager, paths.target);
    }
    if (m_archive) return CopyIntoArchive(item, request, progress, paths);
    return CopyFile(item, request, progress, paths, !member && S_ISLNK(source.st_mode), exists);
}

int32_t CFileOperationEngine::CopyFile(const DirEntryRefCountPtr& item, CFileOperationRequest& request,
                                       FileOperationProgress& progress, Paths& paths, bool link, bool existed) {
    const bool catalog = !(request.flags & kFileOpNoCatalogCopy) && !item->IsShortcut() && !link &&
                         !IsArchiveMember(paths.source);
    const int64_t replaced = catalog && existed ? AssetOf(m_manager, paths.target) : 0;
    DWORD code;
    if (link) {
        std::error_code ec;
        const fs::path link = fs::read_symlink(P(paths.source), ec);
        code = ec ? ERROR_FILE_NOT_FOUND : shell::CreateSymbolicLink(link, P(paths.target), existed);
    } else {
        shell::CopyOptions options;
        options.replace = existed;
        options.progress = [&](uint64_t done, uint64_t total) {
            if (!request.progress) return true;
            progress.transferred = done;
            progress.total = total;
            return Ask(request, progress, 0) != 0;
        };
        const std::wstring& source = LocalSource(m_manager, paths);
        code = source.empty() ? ERROR_FILE_NOT_FOUND : shell::CopyFile(P(source), P(paths.target), options);
    }
    if (code) return SystemError(progress, code);
    (existed ? request.replacedPaths : request.createdPaths).push_back(paths.target);
    if (existed && m_manager) {
        if (DirEntryRefCountPtr old = m_manager->FindCachedDirEntry(paths.target); !old.IsNull())
            m_manager->RemoveDirEntry(old, false, !(request.flags & kFileOpNoNotify));
    }
    if (catalog) CopyCatalogRecord(m_manager, AssetOf(m_manager, paths.source), replaced, paths.target);
    return 0;
}

int32_t CFileOperationEngine::CopyFolder(const DirEntryRefCountPtr& item, CFileOperationRequest& request,
                                         FileOperationProgress& progress, Paths& paths) {
    const bool made = !IsDirectory(paths.target);
    const bool member = IsArchiveMember(paths.source);
    if (made) {
        struct stat st {};
        st.st_mode = 0755;
        if (!member) ::stat(U8(paths.source).c_str(), &st);
        if (::mkdir(U8(paths.target).c_str(), (st.st_mode & 07777) | 0700) != 0) return kFileOpNoTargetFolder;
        request.createdPaths.push_back(paths.target);
    }
    if (request.operation == kFileOpCopy && !(request.flags & kFileOpNoCatalogCopy) && !item->IsShortcut() && !member) {
        CopyCatalogRecord(m_manager, AssetOf(m_manager, paths.source), 0, paths.target);
        // A new copy of a folder on fixed media is catalogued as its source is, or as asked.
        std::shared_ptr<CVirtualFolder> source = m_manager ? m_manager->MakeFolderObject(paths.source) : nullptr;
        if (made && source && source->IsFixedMedia()) {
            const bool excluded = !(request.flags & kFileOpFolderIncluded) && source->IsExcluded(false);
            CatalogFolderOf(m_manager, paths.target, true);
            m_manager->MakeFolderObject(paths.target)->SetExcluded(excluded);
        }
    }
    CDirRefTable children;
    ListChildren(m_manager, paths.source, children);
    const int32_t r = RunOnChildren(request, children, paths.target, false);
    if (request.operation == kFileOpMove && r == 0) RemoveMovedFolder(item, request, paths.source);
    (void)progress;
    return r;
}

// The request's operation on `children` (of one folder) into `target`, as a sub-request whose
// extraction failures become the request's. With `lifted` the children stand in the request's
// place (no folder of theirs was made), so the files they made are the request's too.
int32_t CFileOperationEngine::RunOnChildren(CFileOperationRequest& request, const CDirRefTable& children,
                                            const std::wstring& target, bool lifted) {
    CFileOperationRequest sub;
    InheritFrom(sub, request, request.operation);
    sub.target = m_manager->GetDirEntry(target);
    sub.SetItems(children);
    sub.EnsureCompanionFiles();
    const int32_t r = CFileOperationEngine(m_manager).Run(sub, target);
    request.extractionFailures.insert(request.extractionFailures.end(), sub.extractionFailures.begin(),
                                      sub.extractionFailures.end());
    if (lifted) {
        request.createdPaths.insert(request.createdPaths.end(), sub.createdPaths.begin(), sub.createdPaths.end());
        request.replacedPaths.insert(request.replacedPaths.end(), sub.replacedPaths.begin(), sub.replacedPaths.end());
    }
    return r;
}

// A folder whose contents all went: removed from its archive, or from the disk when empty,
// and then from the catalog too (its assets left with its contents).
void CFileOperationEngine::RemoveMovedFolder(const DirEntryRefCountPtr& item, CFileOperationRequest& request,
                                             const std::wstring& source) {
    if (IsArchiveMember(source)) {
        if (auto archive = ArchiveHolding(m_manager, source)) archive->DeleteItems({source});
    } else if (::rmdir(U8(source).c_str()) == 0 && m_manager) {
        m_manager->RemoveDirEntry(item, true, !(request.flags & kFileOpNoNotify));
    }
}

bool CFileOperationEngine::TargetExists(const std::wstring& path) const {
    return m_archive ? m_archive->Exists(path) : Exists(path);
}

// ---- archives ----

int32_t CFileOperationEngine::CopyIntoArchive(const DirEntryRefCountPtr& item, CFileOperationRequest& request,
                                              FileOperationProgress& progress, Paths& paths) {
    if (IsFolderPiece(item, paths.source)) {
        const bool made = !m_archive->Exists(paths.target);
        if (made) {
            if (!CArchiveFolder(*m_manager, paths.targetFolder).CreateFolder(paths.target)) return kFileOpNoTargetFolder;
            request.createdPaths.push_back(paths.target);
        }
        CDirRefTable children;
        ListChildren(m_manager, paths.source, children);
        CFileOperationRequest sub;
        InheritFrom(sub, request, request.operation);
        sub.target = request.target;
        sub.SetItems(children);
        sub.EnsureCompanionFiles();
        const int32_t r = CFileOperationEngine(m_manager).Run(sub, paths.target);
        if (request.operation == kFileOpMove && r == 0) RemoveMovedFolder(item, request, paths.source);
        return r;
    }
    const std::wstring& source = LocalSource(m_manager, paths);
    if (source.empty()) return SystemError(progress, ERROR_FILE_NOT_FOUND);
    bool replaced = false;
    const int32_t r = ArchiveResult(m_archive->AddFile(source, paths.target, &replaced), &progress);
    if (r == 0) (replaced ? request.replacedPaths : request.createdPaths).push_back(paths.target);
    return r;
}

// A move within one archive renames the member; any other move that involves an archive copies
// the piece and then removes the source.
int32_t CFileOperationEngine::MoveThroughArchive(size_t index, CFileOperationRequest& request,
                                                 FileOperationProgress& progress, Paths& paths) {
    const bool main = m_nodes[index].main < 0;
    const DirEntryRefCountPtr item = m_nodes[index].item;
    std::wstring archive, member;
    if (m_archive && CArchiveFolder::SplitArchivePath(paths.source, archive, member) && !member.empty() &&
        archive == m_archive->GetArchiveFilePath()) {
        if (main) FollowNewName(index, paths.targetName);
        if (main && m_archive->Exists(paths.target))
            if (int32_t r = AskToReplace(index, request, progress, paths, kFileOpSkipped)) return r;
        const bool over = m_archive->Exists(paths.target);
        const int32_t r = ArchiveResult(RenameMemberReplacing(*m_archive, paths.source, paths.target), &progress);
        if (r == 0) (over ? request.replacedPaths : request.createdPaths).push_back(paths.target);
        return r;
    }
    const bool folder = IsFolderPiece(item, paths.source);
    const int32_t r = CopyItem(index, request, progress, paths);
    if (r != 0 || folder) return r;  // a folder's contents moved one by one and it went after them
    if (IsArchiveMember(paths.source)) {
        auto from = ArchiveHolding(m_manager, paths.source);
        if (!from || from->DeleteItems({paths.source}) != CArchiveFolder::kChangeDone)
            return SystemError(progress, ERROR_WRITE_FAULT);
        AnnounceArchiveChange(m_manager, from->GetArchiveFilePath(), request.flags);
        return 0;
    }
    if (const DWORD code = shell::DeleteTree(P(paths.source))) return SystemError(progress, code);
    if (m_manager) m_manager->RemoveDirEntry(item, true, !(request.flags & kFileOpNoNotify));
    return 0;
}

// Extracting a member (or a folder of members) into a folder on disk: an extracted copy is
// copied into place, never over an existing file without the user's yes. A member that cannot
// be extracted is listed among the request's extraction failures. An archive file itself
// stands for its members, which go straight into the target folder.
int32_t CFileOperationEngine::ExtractItem(size_t index, CFileOperationRequest& request, FileOperationProgress& progress,
                                          Paths& paths) {
    const DirEntryRefCountPtr item = m_nodes[index].item;
    if (!IsArchiveMember(paths.source)) {
        if (!ArchiveHolding(m_manager, paths.source)) return kFileOpEmptyItem;
        // An archive that cannot be opened is a failure of the run, never an empty success.
        CDirRefTable members;
        if (!CArchiveFolder(*m_manager, paths.source).ListItems(members, true, false, nullptr)) {
            request.extractionFailures.push_back(NameOf(paths.source));
            return 0;
        }
        return RunOnChildren(request, members, paths.targetFolder, true);
    }
    if (item->IsFolder()) return CopyFolder(item, request, progress, paths);
    if (LocalSource(m_manager, paths).empty()) {
        request.extractionFailures.push_back(paths.source.substr(paths.source.rfind(L'/') + 1));
        return 0;
    }
    if (Exists(paths.target))
        if (int32_t r = AskToReplace(index, request, progress, paths, kFileOpNothingToDo)) return r;
    return CopyFile(item, request, progress, paths, false, Exists(paths.target));
}

// ---- move ----

// The moved item keeps naming where it was, so that the request's results list it as gone;
// the data manager makes a new item for the new place when it is asked.
void CFileOperationEngine::Moved(const DirEntryRefCountPtr& item, bool notify) {
    if (m_manager) m_manager->RemoveDirEntry(item, false, notify);
}

int32_t CFileOperationEngine::MoveItem(size_t index, CFileOperationRequest& request, FileOperationProgress& progress,
                                       Paths& paths) {
    const bool main = m_nodes[index].main < 0;
    const DirEntryRefCountPtr item = m_nodes[index].item;
    if (main && SameFolder(paths.sourceFolder, paths.targetFolder) && NameOf(paths.source) == paths.targetName)
        return kFileOpNothingToDo;
    if (m_archive || IsArchiveMember(paths.source)) return MoveThroughArchive(index, request, progress, paths);
    if (main) FollowNewName(index, paths.targetName);
    const bool existed = Exists(paths.target);
    const bool notify = !(request.flags & kFileOpNoNotify);
    const CatalogPlace place = CatalogPlaceOf(m_manager, paths.source);
    const bool replacing = !main && existed && !IsDirectory(paths.source);
    int64_t replaced = replacing ? AssetOf(m_manager, paths.target) : 0;
    DWORD code = replacing ? shell::MoveReplacing(P(paths.source), P(paths.target))
                           : shell::MoveNoReplace(P(paths.source), P(paths.target));
    if (code == 0) {
        (existed ? request.replacedPaths : request.createdPaths).push_back(paths.target);
        MoveCatalogRecords(m_manager, place, paths.source, paths.target, replaced, request.flags);
        Moved(item, notify);
        return 0;
    }
    if (IsDirectory(paths.source) && existed && IsDirectory(paths.target)) {
        const int32_t r = CopyFolder(item, request, progress, paths);
        request.replacedPaths.push_back(paths.target);
        return r;
    }
    if (!existed || code != ERROR_ALREADY_EXISTS) return SystemError(progress, code);
    if (int32_t r = AskToReplace(index, request, progress, paths, kFileOpSkipped)) return r;
    const bool over = Exists(paths.target);
    if (over) DeleteDevelopedOfRaw(m_manager, paths.target);
    replaced = over ? AssetOf(m_manager, paths.target) : 0;
    code = over ? shell::MoveReplacing(P(paths.source), P(paths.target))
                : shell::MoveNoReplace(P(paths.source), P(paths.target));
    if (code) return SystemError(progress, code);
    (over ? request.replacedPaths : request.createdPaths).push_back(paths.target);
    MoveCatalogRecords(m_manager, place, paths.source, paths.target, replaced, request.flags);
    Moved(item, notify);
    return 0;
}

// ---- shortcuts ----

int32_t CFileOperationEngine::CreateShortcut(size_t index, CFileOperationRequest& request,
                                             FileOperationProgress& progress, Paths& paths) {
    const DirEntryRefCountPtr item = m_nodes[index].item;
    if (item.IsNull()) return kFileOpEmptyItem;
    std::wstring source = paths.source;
    if (IsLink(source)) {
        std::error_code ec;
        const fs::path resolved = fs::canonical(P(source), ec);
        if (ec) return kFileOpEmptyItem;
        source = win::Utf8ToWide(resolved.string());
    }
    bool replace = false;
    if (Exists(paths.target)) {
        if (request.entries.size() > 1) return kFileOpNothingToDo;
        if (!Confirm(request, kTextReplaceShortcut, paths.targetName)) return kFileOpTargetExists;
        replace = true;
    }
    if (DWORD code = shell::CreateSymbolicLink(P(source), P(paths.target), replace)) return SystemError(progress, code);
    request.createdPaths.push_back(paths.target);
    return replace ? kFileOpNothingToDo : 0;
}

// ---- the folder's dispatch ----

int32_t RunFileOperation(CFileOperationRequest* request, const std::wstring& folderPath) {
    if (!request) return kFileOpFailed;
    request->EnsureCompanionFiles();
    switch (request->operation) {
    case kFileOpDelete: return DeleteItems(*request, true);
    case kFileOpRename: return RenameItems(*request);
    case kFileOpCopy:
    case kFileOpMove:
        if (int32_t r = PlanCopyOrMove(*request, folderPath)) return r;
        [[fallthrough]];
    case kFileOpShortcut:
    case kFileOpExtract: {
        CDataManager* manager = request->target.IsNull() ? nullptr : request->target->GetDataManager();
        if (!manager) manager = request->manager;
        const size_t failures = request->extractionFailures.size();
        const int32_t r = CFileOperationEngine(manager).Run(*request, folderPath);
        // An extraction that left members behind says so once; the result stays the run's.
        if (request->extractionFailures.size() > failures && GetDataManagerHooks().ShowMessage)
            GetDataManagerHooks().ShowMessage(kTextExtractionStopped, request->extractionFailures[failures]);
        std::wstring archive, member;
        if (CArchiveFolder::SplitArchivePath(folderPath, archive, member))
            AnnounceArchiveChange(manager, archive, request->flags);
        return r;
    }
    default: return kFileOpEmptyItem;
    }
}

// ---- delete ----

namespace {

// The entries whose items lie inside one archive file (exact path).
struct ArchiveGroup {
    std::wstring archive;
    CFileOpFileDeleteOperationTable entries;
};

// Sorts an entry into its archive's group, in the order the archives first appear, or into
// the plain list. The archive file itself is a plain item.
void GroupItemForDelete(FileOperationEntry* entry, std::vector<ArchiveGroup>& archives,
                        CFileOpFileDeleteOperationTable& plain, CFileOperationRequest& request, CDataManager* manager) {
    if (request.ui.cancelBackgroundWork) request.ui.cancelBackgroundWork(entry->item);
    const std::wstring path = entry->item->GetPath();
    std::wstring archive, member;
    if (!CArchiveFolder::SplitArchivePath(path, archive, member) || member.empty()) {
        plain.Add(entry);
        return;
    }
    // The archive that holds the item may be one nested inside the file on disk.
    if (manager) archive = CArchiveFolder(*manager, FolderOf(path)).GetArchivePath();
    auto group = std::find_if(archives.begin(), archives.end(), [&](const ArchiveGroup& g) { return g.archive == archive; });
    if (group != archives.end()) {
        group->entries.Add(entry);
        return;
    }
    archives.push_back(ArchiveGroup{archive, {}});
    archives.back().entries.Add(entry);
}

// Whether deleting the item needs the user's yes: a member is judged by its listed kind.
bool NeedsConfirmation(const CFileOperationRequest& request, const DirEntryRefCountPtr& item, bool inArchive) {
    bool folder = item->IsFolder();
    bool readOnly = false;
    if (!inArchive) {
        struct stat st {};
        if (::lstat(U8(item->GetPath()).c_str(), &st) != 0) return false;
        folder = S_ISDIR(st.st_mode);
        readOnly = !(st.st_mode & S_IWUSR);
    }
    if (!(request.flags & (folder ? kFileOpNoConfirmFolders : kFileOpNoConfirmFiles))) return true;
    return readOnly && !(request.flags & kFileOpNoConfirmReadOnly);
}

// Each archive deletes its group in one change; a failing archive stops the later ones. The
// items each archive hands back go to `deleted`. False when an archive failed.
bool DeleteFromArchives(const std::vector<ArchiveGroup>& archives, CDataManager* manager,
                        CFileOperationRequest& request, CDirRefTable& deleted) {
    for (const ArchiveGroup& group : archives) {
        if (!manager) return false;
        CArchiveFolder folder(*manager, group.archive);
        if (folder.DeleteItems(group.entries, deleted) != CArchiveFolder::kChangeDone) return false;
        request.flags |= kFileOpNoConfirmFiles;  // later groups do not ask again
        AnnounceArchiveChange(manager, group.archive, request.flags);
        // The members' companions go in a second change, once their items are gone.
        CDirEntryDeleteOperationTable companions;
        for (int i = 0; i < group.entries.GetCount(); ++i) companions.AddAll(&group.entries.GetAt(i)->companions);
        if (companions.GetCount()) folder.DeleteItems(companions, deleted);
    }
    return true;
}

// Deletes one path to the trash or for good; `permanent` tells which way it went. A path the
// trash cannot take is deleted for good only when `askFirst` is clear or the user says yes.
DWORD DeleteOne(const CFileOperationRequest& request, const std::wstring& path, bool& permanent, bool askFirst) {
    if (!permanent) {
        const DWORD code = shell::Trash(P(path));
        if (code != ERROR_NOT_SUPPORTED) return code;
        if (askFirst && !Confirm(request, kTextDeleteForGood, NameOf(path))) return ERROR_CANCELLED;
        permanent = true;
    }
    return shell::DeleteTree(P(path));
}

void AfterItemDeleted(CDataManager* manager, const DirEntryRefCountPtr& item, bool notify) {
    if (!manager || item.IsNull()) return;
    DeleteDevelopedOfRaw(manager, item->GetPath());
    manager->RemoveDirEntry(item, true, notify);
}

}  // namespace

int32_t DeleteItems(CFileOperationRequest& request, bool gatherCompanions) {
    if (request.operation != kFileOpDelete) return kFileOpEmptyItem;
    if (gatherCompanions) request.EnsureCompanionFiles();
    if (request.entries.empty()) return kFileOpCancelled;
    CDataManager* manager = request.target.IsNull() ? nullptr : request.target->GetDataManager();
    std::vector<ArchiveGroup> archives;
    CFileOpFileDeleteOperationTable plain;
    bool confirm = false;
    for (auto& entry : request.entries)
        if (!manager) manager = entry->item->GetDataManager();
    if (!manager) manager = request.manager;  // archive-listed items belong to no manager
    for (auto& entry : request.entries) GroupItemForDelete(entry.get(), archives, plain, request, manager);
    for (const ArchiveGroup& group : archives)
        for (int i = 0; i < group.entries.GetCount(); ++i)
            confirm = confirm || NeedsConfirmation(request, group.entries.GetAt(i)->item, true);
    for (int i = 0; i < plain.GetCount(); ++i) confirm = confirm || NeedsConfirmation(request, plain.GetAt(i)->item, false);
    if (confirm && request.ui.confirm &&
        request.ui.confirm(nullptr, request.entries.size() == 1 ? 1585 : 1586, NameOf(request.entries[0]->item->GetPath())) != 1)
        return kFileOpCancelled;
    const bool notify = !(request.flags & kFileOpNoNotify);

    CDirRefTable fromArchives;
    bool failed = !DeleteFromArchives(archives, manager, request, fromArchives);
    bool anyGone = fromArchives.GetCount() > 0;
    // The first failure is the one the user is told about, with its cause.
    std::wstring failedPath = failed && !archives.empty() ? archives.front().archive : std::wstring();
    DWORD failedCode = 0;
    for (int i = 0; i < plain.GetCount(); ++i) {
        FileOperationEntry* entry = plain.GetAt(i);
        const std::wstring path = entry->item->GetPath();
        bool permanent = request.flags & kFileOpPermanent;
        const DWORD code = DeleteOne(request, path, permanent, true);
        if (code == ERROR_CANCELLED) continue;
        if (code && !failed) failedPath = path, failedCode = code;
        if (code) failed = true;
        // A file that was already gone was not deleted here: its item stays, and so does the
        // picture a window still shows of it.
        if (code == ERROR_FILE_NOT_FOUND || Exists(path)) continue;
        anyGone = true;
        AfterItemDeleted(manager, entry->item, notify);
        request.AddProcessedItem(entry->item);
        // Its companions go the same way, quietly, now that the item is gone.
        for (int c = 0; c < entry->companions.GetCount(); ++c) {
            const DirEntryRefCountPtr companion = entry->companions.GetAt(c);
            bool same = permanent;
            DeleteOne(request, companion->GetPath(), same, false);
            if (!Exists(companion->GetPath())) {
                AfterItemDeleted(manager, companion, notify);
                request.AddProcessedItem(companion);
            }
        }
    }
    for (int i = 0; i < fromArchives.GetCount(); ++i) {
        AfterItemDeleted(manager, fromArchives.GetAt(i), notify);
        request.AddProcessedItem(fromArchives.GetAt(i));
    }
    if (failed && request.ui.reportError)
        request.ui.reportError(&request, failedPath, failedCode ? kFileOpSystemError : kFileOpFailed, failedCode);
    if (failed && !anyGone) return kFileOpFailed;
    return anyGone ? 0 : kFileOpCancelled;
}

// ---- rename ----

namespace {

// Whether `wanted` names another item than the one at `old`: on the disk another file (a
// case-only rename names the file itself), in an archive another member.
bool NameTaken(const std::shared_ptr<CArchiveFolder>& archive, const std::wstring& old, const std::wstring& wanted) {
    if (wanted == old) return false;
    if (archive) return archive->Exists(wanted);
    return Exists(wanted) && !shell::SameFile(P(old), P(wanted));
}

// The name a companion takes when its item is renamed to `name`; empty for one that keeps its own.
std::wstring CompanionName(const DirEntryRefCountPtr& companion, const std::wstring& name, bool raw) {
    const std::wstring path = companion->GetPath(), extension = ExtensionOf(path);
    if (wcscasecmp(extension.c_str(), L".thm") == 0) return ReplaceExtension(name, extension);
    if (wcscasecmp(extension.c_str(), L".xmp") == 0) return raw ? ReplaceExtension(name, extension) : name + extension;
    if (NameOf(FolderOf(path)) == COriginalsController::GetOriginalsFolderName()) return name;
    return {};
}

// Renames one item to `request.newName`. A main item whose new name is taken, on the disk or by
// the name one of its companions would take (`companionsTaken`), takes the first free name of
// the group, "b (2).jpg", "b (3).jpg"...; a companion never replaces anything.
int32_t RenameItem(const DirEntryRefCountPtr& item, CFileOperationRequest& request, bool companion, bool& extensionChanged,
                   const std::function<bool(const std::wstring& name)>& companionsTaken) {
    extensionChanged = false;
    if (item.IsNull()) return kFileOpFailed;
    const std::wstring old = item->GetPath();
    const std::wstring folder = FolderOf(old);
    if (folder.empty()) return kFileOpFailed;
    CDataManager* manager = item->GetDataManager();
    std::wstring wanted = Combine(folder, request.newName);
    if (wanted == old) return 0;
    if (request.newName.empty() || request.newName.find(L'/') != std::wstring::npos) return kFileOpFailed;
    if (TooLong(request.newName, wanted)) return kFileOpTooLong;
    const bool inArchive = IsArchiveMember(old);
    if (!companion && !(inArchive ? item->IsFolder() : IsDirectory(old)) &&
        wcscasecmp(ExtensionOf(NameOf(old)).c_str(), ExtensionOf(request.newName).c_str()) != 0) {
        extensionChanged = true;
        if (request.owner && request.flags == kFileOpAskExtension && !Confirm(request, kTextChangeExtension, NameOf(old)))
            return kFileOpCancelled;
    }
    if (inArchive) {
        // Inside an archive the archive renames and refuses a taken name; a companion's name that
        // is taken refuses the whole group, before anything is renamed.
        auto archive = ArchiveHolding(manager ? manager : request.manager, old);
        if (!archive) return kFileOpNoFolder;
        if (!companion && companionsTaken(request.newName)) return kFileOpTargetExists;
        const int32_t r = ArchiveResult(archive->RenameItem(old, wanted), nullptr);
        if (r == kFileOpTargetExists && !companion && GetDataManagerHooks().ShowMessage)
            GetDataManagerHooks().ShowMessage(kTextFolderNameTaken, NameOf(old));
        if (r == 0) AnnounceArchiveChange(manager ? manager : request.manager, archive->GetArchiveFilePath(), request.flags);
        return r;
    }
    const bool itself = Exists(wanted) && shell::SameFile(P(old), P(wanted));
    if (IsDirectory(old) && Exists(wanted) && !itself) {
        if (!companion && GetDataManagerHooks().ShowMessage) GetDataManagerHooks().ShowMessage(kTextFolderNameTaken, NameOf(old));
        return kFileOpTargetExists;
    }
    const CatalogPlace place = CatalogPlaceOf(manager, old);
    if (!companion) {
        const auto taken = [&](const std::wstring& path) {
            return NameTaken(nullptr, old, path) || companionsTaken(NameOf(path));
        };
        if (taken(wanted) && (request.flags & kFileOpExactName)) return kFileOpTargetExists;
        if (taken(wanted)) {
            // A free name for the whole group beside the taken one: "b (2).jpg", "b (3).jpg"...
            const std::wstring extension = ExtensionOf(request.newName);
            const std::wstring stem = wanted.substr(0, wanted.size() - extension.size());
            for (int n = 2; taken(wanted); ++n) wanted = stem + L" (" + std::to_wstring(n) + L")" + extension;
            request.newName = NameOf(wanted);
        }
    }
    // A companion's name was found free with its item's: one taken since stays as it is.
    const DWORD code = shell::MoveNoReplace(P(old), P(wanted));
    if (code || !Exists(wanted)) return code == ERROR_ALREADY_EXISTS ? kFileOpTargetExists : kFileOpFailed;
    MoveCatalogRecords(manager, place, old, wanted, 0, request.flags);
    if (manager) manager->RenameCachedItems(old, wanted, !(request.flags & kFileOpNoNotify));
    return 0;
}

}  // namespace

int32_t RenameItems(CFileOperationRequest& request) {
    if (request.entries.size() != 1) return kFileOpFailed;
    FileOperationEntry& entry = *request.entries[0];
    const DirEntryRefCountPtr item = entry.item;
    const std::wstring itemPath = item->GetPath();
    CDataManager* manager = item->GetDataManager() ? item->GetDataManager() : request.manager;
    const bool raw = item->GetDataManager() && item->GetDataManager()->UsesRawSidecarRule(itemPath);
    const std::shared_ptr<CArchiveFolder> archive =
        IsArchiveMember(itemPath) ? ArchiveHolding(manager, itemPath) : nullptr;
    // The name of the first companion that the item's new name `name` would make take another
    // item's name (empty when none would).
    const auto takenCompanion = [&](const std::wstring& name) {
        for (int i = 0; i < entry.companions.GetCount(); ++i) {
            const DirEntryRefCountPtr companion = entry.companions.GetAt(i);
            const std::wstring newName = CompanionName(companion, name, raw);
            if (newName.empty()) continue;
            const std::wstring wanted = Combine(FolderOf(companion->GetPath()), newName);
            if (NameTaken(archive, companion->GetPath(), wanted)) return wanted;
        }
        return std::wstring();
    };
    bool extensionChanged = false;
    const int32_t r = RenameItem(item, request, false, extensionChanged,
                                 [&](const std::wstring& name) { return !takenCompanion(name).empty(); });
    if (r == kFileOpTargetExists && archive) {
        // Refused in an archive for a companion's sake: the message names the member in the way.
        const std::wstring inTheWay = takenCompanion(request.newName);
        if (!inTheWay.empty() && request.ui.reportError) request.ui.reportError(&request, inTheWay, r, 0);
    }
    if (r) return r;
    const std::wstring name = request.newName;
    const auto none = [](const std::wstring&) { return false; };
    for (int i = 0; i < entry.companions.GetCount(); ++i) {
        const DirEntryRefCountPtr companion = entry.companions.GetAt(i);
        request.newName = CompanionName(companion, name, raw);
        if (request.newName.empty()) continue;
        bool ignored = false;
        RenameItem(companion, request, true, ignored, none);
    }
    request.newName = name;
    return 0;
}

// ---- new folders ----

bool CreateNewFolder(const DirEntryRefCountPtr& folder, std::wstring& path) {
    if (folder.IsNull()) return false;
    DirEntryRefCountPtr target = folder->IsShortcut() ? folder->ResolveShortcut() : folder;
    if (target.IsNull()) return false;
    const std::wstring parent = target->GetPath();
    if (parent.empty()) return false;
    const std::wstring base = Text(kTextNewFolderName, L"New Folder");
    // The private folders make their folders inside their archives.
    const std::shared_ptr<CVirtualFolder> object = target->GetFolder();
    const bool own = object && object->RunsOwnFileOperations();
    const auto taken = [&](const std::wstring& path) { return own ? object->Exists(path) : Exists(path); };
    std::wstring candidate = Combine(parent, base);
    for (int n = 2; taken(candidate); ++n) candidate = Combine(parent, base + L" (" + std::to_wstring(n) + L")");
    if (own ? object->CreateFolderAt(candidate) != 1 : ::mkdir(U8(candidate).c_str(), 0777) != 0) return false;
    path = candidate;
    return true;
}
