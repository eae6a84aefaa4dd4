#include "Data/PrivateFolderRoot.h"

#include <algorithm>

#include "Data/ArchiveFolder.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Data/FileOperation.h"
#include "Data/FileOperationEngine.h"
#include "Data/FolderFactory.h"
#include "Win/CaseFold.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace fs = std::filesystem;

namespace {

// Moves the typed text into a UTF-8 password and wipes the wide copy.
std::string TakePassword(std::wstring& typed) {
    std::string password = win::WideToUtf8(typed);
    std::fill(typed.begin(), typed.end(), L'\0');
    typed.clear();
    return password;
}

void Forget(std::string& password) {
    std::fill(password.begin(), password.end(), '\0');
    password.clear();
}

// What the store answers, as the file-operation layer says it.
int32_t RequestResult(int stored) {
    switch (stored) {
    case CPrivateFolderStore::kOK: return 0;
    case CPrivateFolderStore::kBadName: return kFileOpBadCharacter;
    case CPrivateFolderStore::kArchiveFailed: return kFileOpNoTargetFolder;
    default: return kFileOpNoFolder;
    }
}

fs::path PathOf(const std::wstring& path) { return fs::path(win::WideToUtf8(path)); }
std::wstring TextOf(const fs::path& path) { return win::Utf8ToWide(path.string()); }

bool IsPlainName(const std::wstring& name) {
    return !name.empty() && name != L"." && name != L".." && name.find(L'/') == std::wstring::npos &&
           name.find_first_of(L"*?\"<>|") == std::wstring::npos;
}

}  // namespace

CPrivateFolderRoot::~CPrivateFolderRoot() {
    std::lock_guard lock(m_handedLock);
    for (int index : m_handed) CArchiveFolder::Passwords().ClearPassword(index);
}

std::shared_ptr<CArchiveFolder> CPrivateFolderRoot::ItemArchive(const fs::path& archive) const {
    auto folder = std::make_shared<CArchiveFolder>(m_manager, TextOf(archive));
    const_cast<CPrivateFolderRoot*>(this)->HandPassword(*folder);
    return folder;
}

int CPrivateFolderRoot::ListItems(CDirRefTable& table, bool showHidden, bool preview, const std::atomic<bool>* cancel) {
    // Each item archive lists its top level as the root's own children.
    for (const fs::path& archive : m_store.ListItemArchives()) {
        if (cancel && cancel->load()) return 0;
        if (!ItemArchive(archive)->ListItems(table, showHidden, preview, cancel) && cancel && cancel->load()) return 0;
    }
    return 1;
}

bool CPrivateFolderRoot::HasSubfolders() {
    for (const fs::path& archive : m_store.ListItemArchives())
        if (ItemArchive(archive)->HasSubfolders()) return true;
    return false;
}

std::wstring CPrivateFolderRoot::OpenedPrefix() const {
    const auto opened = m_store.State();
    return opened ? TextOf(opened->folder) + L"/" : std::wstring();
}

bool CPrivateFolderRoot::IsInside(const std::wstring& path) const {
    const std::wstring opened = OpenedPrefix();
    return !opened.empty() && path.size() > opened.size() && path.compare(0, opened.size(), opened) == 0;
}

void CPrivateFolderRoot::HandPassword(CArchiveFolder& folder) {
    // Under the lock that Lock takes after locking the store: a password handed while it locks
    // is wiped with the others.
    std::lock_guard lock(m_handedLock);
    const auto opened = m_store.State();
    if (!opened || !IsInside(folder.GetArchiveKey())) return;
    CArchiveFolder::CPasswordCache& cache = CArchiveFolder::Passwords();
    const int index = cache.FindOrAdd(folder.GetArchiveKey(), &m_manager);
    cache.SetPassword(index, opened->password);
    if (std::find(m_handed.begin(), m_handed.end(), index) == m_handed.end()) m_handed.push_back(index);
}

void CPrivateFolderRoot::Lock() {
    const std::wstring opened = TextOf(m_store.GetOpenedPath());
    m_store.Lock();
    {
        std::lock_guard lock(m_handedLock);
        for (int index : m_handed) CArchiveFolder::Passwords().ClearPassword(index);
        m_handed.clear();
    }
    if (!opened.empty()) m_manager.GetFolderFactory().OnPathRenamed(opened);
}

DirEntryRefCountPtr CPrivateFolderRoot::FindEntryForPath(const std::wstring& path) const {
    if (!m_store.IsUnlocked()) return {};
    std::wstring relative;
    const std::wstring root = GetPath() + L"/";
    if (!GetPath().empty() && path.size() > root.size() && path.compare(0, root.size(), root) == 0) {
        relative = path.substr(root.size());
    } else if (const std::wstring opened = OpenedPrefix(); IsInside(path) && !opened.empty()) {
        // The part below the item archive.
        const size_t slash = path.find(L'/', opened.size());
        if (slash == std::wstring::npos) return {};
        relative = path.substr(slash + 1);
    }
    if (relative.empty()) return {};
    for (const fs::path& archive : m_store.ListItemArchives()) {
        const std::wstring archivePath = TextOf(archive);
        if (ItemArchive(archive)->Exists(archivePath + L"/" + relative)) return m_manager.GetDirEntry(archivePath);
    }
    return {};
}

int CPrivateFolderRoot::CreateFolder(std::wstring& path) {
    const std::wstring root = GetPath() + L"/";
    if (!m_store.IsUnlocked() || GetPath().empty() || path.size() <= root.size() || path.compare(0, root.size(), root) != 0) return 0;
    const std::wstring name = path.substr(root.size());
    if (!IsPlainName(name) || !FindEntryForPath(path).IsNull()) return 0;
    fs::path archive;
    if (m_store.CreateItemArchive(archive, L"") != CPrivateFolderStore::kOK) return 0;
    if (m_store.CreateFolderIn(archive, win::WideToUtf8(name)) != CPrivateFolderStore::kOK) {
        std::error_code ec;
        fs::remove(archive, ec);
        return 0;
    }
    path = TextOf(archive) + L"/" + name;
    return 1;
}

int32_t CPrivateFolderRoot::AddItems(CFileOperationRequest& request, CArchiveFolder* into) {
    if (!m_store.IsUnlocked() || request.GetEntryCount() == 0) return kFileOpNoFolder;
    request.EnsureCompanionFiles();
    const auto add = [&](const DirEntryRefCountPtr& item) -> int32_t {
        if (item.IsNull()) return 0;
        const std::wstring path = item->GetPath();
        if (path == L"/") return 0;  // a volume's root is passed over
        // The item's folder objects go; the item leaves the normal tree.
        m_manager.GetFolderFactory().OnPathRenamed(path);
        const bool move = request.operation == kFileOpMove;
        fs::path archive;
        std::wstring made;
        int stored;
        if (into) {
            made = into->GetPath() + L"/" + item->GetName();
            if (into->Exists(made)) return kFileOpTargetExists;
            archive = PathOf(into->GetArchiveFilePath());
            stored = m_store.AddItemAt(archive, win::WideToUtf8(into->GetMemberPath()), PathOf(path), move);
        } else {
            bool created = false;
            stored = m_store.MoveItemIn(PathOf(path), move, &archive, &created);
            if (created) made = TextOf(archive);
        }
        if (!archive.empty()) CArchiveFolder(m_manager, TextOf(archive)).Reset();  // its members changed
        if (stored != CPrivateFolderStore::kOK) return RequestResult(stored);
        if (!made.empty()) request.createdPaths.push_back(made);
        request.AddProcessedItem(item);
        // The private folder keeps nothing in the catalog.
        if (move) m_manager.RemoveDirEntry(item, true, !(request.flags & kFileOpNoNotify));
        return 0;
    };
    for (unsigned i = 0; i < request.GetEntryCount(); ++i) {
        FileOperationEntry* entry = request.GetEntry(i);
        if (int32_t r = add(entry->item)) return r;
        for (int c = 0; c < entry->companions.GetCount(); ++c)
            if (int32_t r = add(entry->companions.GetAt(c))) return r;
    }
    return 0;
}

std::vector<fs::path> CPrivateFolderRoot::ArchivesOf(const CFileOperationRequest& request) const {
    std::vector<fs::path> archives;
    const std::wstring opened = OpenedPrefix();
    for (unsigned i = 0; i < request.GetEntryCount(); ++i) {
        const FileOperationEntry* entry = request.GetEntry(i);
        const std::wstring path = entry->item.IsNull() ? std::wstring() : entry->item->GetPath();
        if (!IsInside(path)) continue;
        const fs::path archive = PathOf(path.substr(0, path.find(L'/', opened.size())));
        if (std::find(archives.begin(), archives.end(), archive) == archives.end()) archives.push_back(archive);
    }
    return archives;
}

int32_t CPrivateFolderRoot::ChangeMembers(CFileOperationRequest& request, const std::wstring& folderPath) {
    for (unsigned i = 0; i < request.GetEntryCount(); ++i) {
        const FileOperationEntry* entry = request.GetEntry(i);
        if (entry->item.IsNull() || !IsInside(entry->item->GetPath())) return kFileOpNoFolder;
    }
    const std::vector<fs::path> archives = ArchivesOf(request);
    // The restore records are no item of the private folder.
    if (std::any_of(archives.begin(), archives.end(), [](const fs::path& archive) {
            return win::FoldCase(TextOf(archive.filename())) == win::FoldCase(L"Restore.zip");
        }))
        return kFileOpNoFolder;
    // An item archive named itself is removed only once it holds nothing (0 either way); it is
    // never handed to the trash or renamed.
    const auto isArchive = [&](const std::unique_ptr<FileOperationEntry>& entry) {
        return PathOf(entry->item->GetPath()).parent_path() == m_store.GetOpenedPath();
    };
    const bool archivesOnly = std::all_of(request.entries.begin(), request.entries.end(), isArchive);
    if (!archivesOnly && std::any_of(request.entries.begin(), request.entries.end(), isArchive)) return kFileOpNoFolder;
    if (archivesOnly && request.operation != kFileOpDelete) return kFileOpNoFolder;
    const int32_t r = archivesOnly ? 0 : RunFileOperation(&request, folderPath);
    if (r == 0 && request.operation == kFileOpDelete) {
        for (const fs::path& archive : archives) {
            bool deleted = false;
            m_store.DeleteEmptyArchive(archive, &deleted);
            if (deleted) {
                CArchiveFolder(m_manager, TextOf(archive)).Reset();
                m_manager.GetFolderFactory().OnPathRenamed(TextOf(archive));
            }
        }
    }
    return r;
}

int32_t CPrivateFolderRoot::DoFileOperation(CFileOperationRequest* request) {
    if (!request) return kFileOpFailed;
    if (!m_store.IsUnlocked()) return kFileOpNoFolder;
    switch (request->operation) {
    case kFileOpCopy:
    case kFileOpMove: return AddItems(*request, nullptr);
    case kFileOpDelete:
    case kFileOpRename: return ChangeMembers(*request, GetPath());
    default: return kFileOpNoFolder;
    }
}

bool CPrivateFolderRoot::Unlock(void* owner) {
    if (m_store.IsUnlocked()) return true;
    const PrivateFolderDialogHooks& hooks = GetPrivateFolderDialogHooks();
    if (!hooks.ReportWrongPassword) return false;
    for (;;) {
        std::wstring typed;
        int32_t createNew = 0;
        hooks.ReportWrongPassword(&typed, &createNew, owner);
        std::string password = TakePassword(typed);
        if (createNew) {
            Forget(password);
            return CreateNew(owner);
        }
        if (password.empty()) return false;
        const bool opened = CPrivateFolderStore::CheckPassword(password) == CPrivateFolderStore::kPasswordOK &&
                            m_store.Unlock(password);
        Forget(password);
        if (opened) return true;
        // The last password opened nothing: asked again unless the user stops here.
        if (hooks.TryAgain && !hooks.TryAgain(owner)) return false;
    }
}

bool CPrivateFolderRoot::CreateNew(void* owner) {
    const PrivateFolderDialogHooks& hooks = GetPrivateFolderDialogHooks();
    if (!hooks.CreatePrivateFolder) return false;
    for (;;) {
        std::wstring typed;
        hooks.CreatePrivateFolder(&typed, owner);
        std::string password = TakePassword(typed);
        if (password.empty()) return false;
        const bool made = CPrivateFolderStore::CheckPassword(password) == CPrivateFolderStore::kPasswordOK &&
                          m_store.CreateNew(password);
        Forget(password);
        if (made) return true;
    }
}

std::wstring CPrivateFolderRoot::GetSourcePath(const std::wstring& itemPath) {
    const std::wstring opened = OpenedPrefix();
    if (opened.empty() || itemPath.compare(0, opened.size(), opened) != 0) return {};
    const std::wstring rest = itemPath.substr(opened.size());
    const size_t slash = rest.find(L'/');
    const std::wstring archive = rest.substr(0, slash);
    if (win::FoldCase(win::WideOfPath(win::PathOfWide(archive).extension())) != win::FoldCase(L".zip")) return {};
    return m_store.GetSourcePath(archive, slash == std::wstring::npos ? L"" : rest.substr(slash + 1));
}

void CPrivateFolderRoot::GetCapabilities(CDirEntry& item, ItemCapabilities& out) {
    out = ItemCapabilities();
    if (!IsInside(item.GetPath())) return;
    out.canDelete = out.canRename = out.canMove = out.canCopy = true;
}
