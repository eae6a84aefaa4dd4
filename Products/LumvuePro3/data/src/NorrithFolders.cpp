/*
 * Shows discs recorded in the catalog as read-only folders whose listings come from catalog
 * records, not from the medium. A virtual path is the disc's name followed by a backslash path,
 * and it is split again at each lookup: the first part finds the disc's root record, the rest the
 * folder record beneath it. Listing therefore needs the asset store but no disc, while opening a
 * picture goes through BindDisc and GetLocalPath to a real file. The bound disc is kept in m_disc
 * between calls and is used under m_discLock.
 */
#include "Data/NorrithFolders.h"

#include "Data/AssetStore.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Data/DiscIdentity.h"
#include "Data/FindData.h"
#include "Data/NorrithCatalog.h"
#include "ImageDocument/Image.h"
#include "Win/WidePath.h"

namespace {

// Without an asset store the list is empty, so callers see no discs instead of an error.
std::vector<CDBFolderRootRec> CataloguedDiscs(CDataManager& manager) {
    std::vector<CDBFolderRootRec> roots;
    if (CAssetStore* store = manager.GetAssetStore()) store->GetFolderRootsOfType(kNorrithRootType, roots);
    return roots;
}

bool Cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(); }

// A catalogued disc itself shows an optical disc; its folders and pictures show by their names.
class CNorrithRootEntry : public CDirEntry {
public:
    using CDirEntry::CDirEntry;
    IconRef GetIcon(bool large) const override {
        IconRef icon;
        icon.themeName = L"media-optical";
        icon.size = large ? IconRef::kLarge : IconRef::kSmall;
        return icon;
    }
};

}  // namespace

DirEntryRefCountPtr MakeNorrithEntry(CDataManager& manager, const std::wstring& path, bool isRoot) {
    FindData data;
    // "Disc\a\b" gives "b". Without a backslash rfind answers npos, npos + 1 wraps to 0 and the
    // whole path is the name.
    data.name = path.substr(path.rfind(L'\\') + 1);
    data.attributes = kAttrDirectory | kAttrReadOnly;
    DirEntryRefCountPtr entry(isRoot ? new CNorrithRootEntry(path, data) : new CDirEntry(path, data));
    entry->AttachFolder(std::make_shared<CNorrith>(isRoot, manager, path));
    return entry;
}

int COfflineFolder::ListItems(CDirRefTable& table, bool, bool, const std::atomic<bool>* cancel) {
    for (const CDBFolderRootRec& root : CataloguedDiscs(m_manager)) {
        if (Cancelled(cancel)) return 0;
        table.Add(MakeNorrithEntry(m_manager, root.Name, true));
    }
    return 1;
}

bool COfflineFolder::HasSubfolders() { return !CataloguedDiscs(m_manager).empty(); }

// "Disc\a\b" gives "Disc" and "\a\b"; "Disc" alone gives "Disc" and "\". The folder part keeps its
// leading backslash, and GetLocalPath recognises the disc's root by the single "\".
void CNorrith::SplitVirtualPath(const std::wstring& path, std::wstring& disc, std::wstring& folder) {
    const size_t slash = path.find(L'\\');
    disc = path.substr(0, slash);
    folder = slash == std::wstring::npos ? L"\\" : path.substr(slash);
}

bool CNorrith::ReadFolderRecord(CDBFolderRec& record) {
    CAssetStore* store = m_manager.GetAssetStore();
    std::wstring disc, folder;
    SplitVirtualPath(GetPath(), disc, folder);
    CDBFolderRootRec root;
    return store && store->GetNorrithRootRecByName(disc, root) && store->GetFolderInfo(root.ID, folder, record);
}

CNorrith::~CNorrith() = default;

int CNorrith::ListItems(CDirRefTable& table, bool showHidden, bool preview, const std::atomic<bool>* cancel) {
    CDBFolderRec record;
    CAssetStore* store = m_manager.GetAssetStore();
    // Success implies that the asset store was there, which is why store is used below without a
    // test.
    if (!ReadFolderRecord(record)) return 0;
    std::vector<CDBFolderRec> children;
    // A preview shows pictures alone, so subfolders are left out of it.
    if (!preview) {
        if (!store->GetChildList(record.ID, children)) return 0;
        for (const CDBFolderRec& child : children) {
            if (Cancelled(cancel)) return 0;
            table.Add(MakeNorrithEntry(m_manager, GetPath() + L'\\' + child.Name, false));
        }
    }
    AssetRecordList assets;
    if (!store->GetFolderAssets(record.ID, assets)) return 0;
    int previewed = 0;
    for (const auto& asset : assets) {
        if (Cancelled(cancel)) return 0;
        // Files that are not pictures do not use up the preview limit, because previewed counts
        // added items.
        if (preview && (previewed >= kPreviewLimit || !m_manager.IsImageFile(asset->Name))) continue;
        FindData data;
        data.name = asset->Name;
        data.attributes = kAttrReadOnly;
        // A negative recorded size would wrap to a huge unsigned number, so it becomes 0.
        data.size = asset->FileSize > 0 ? static_cast<uint64_t>(asset->FileSize) : 0;
        DirEntryRefCountPtr item(new CDirEntry(GetPath() + L'\\' + asset->Name, data));
        // The disc's files are not on disk: the item reaches the catalog through this folder.
        item->SetParentFolder(weak_from_this().lock());
        table.Add(item);
        ++previewed;
    }
    (void)showHidden;
    return 1;
}

// First looks for the disc in the drives as they are and binds it when found; then
// EnsureDiscInserted has to answer with a drive, also when m_disc is already set. The lock is held
// throughout, so a second caller waits while the first one's disc is being asked for.
bool CNorrith::BindDisc(int flags, const std::wstring& name) {
    CAssetStore* store = m_manager.GetAssetStore();
    if (!store) return false;
    std::lock_guard lock(m_discLock);
    if (!m_disc) {
        std::wstring discID, label;
        LookupNorrithDisc(*store, name, discID, label);
        if (auto drive = FindDriveWithDisc(ListDiscDrives(m_drives), discID, label)) m_disc = OpenDiscAt(*drive);
    }
    const auto drive = EnsureDiscInserted(*store, m_drives, name, flags);
    if (!drive) return false;
    if (!m_disc) m_disc = OpenDiscAt(*drive);
    return true;
}

bool CNorrith::GetLocalPath(const std::wstring& path, std::filesystem::path& out, int flags) {
    std::wstring disc, rest;
    SplitVirtualPath(path, disc, rest);
    // With kSkipBinding the disc bound by an earlier call is used as it is. BindDisc has released
    // the lock when it returns, so it can be taken again below.
    if (!(flags & kSkipBinding) && !BindDisc(flags, disc)) return false;
    std::lock_guard lock(m_discLock);
    if (!m_disc || !m_disc->IsInDrive()) return false;
    const std::filesystem::path& root = m_disc->Drive().root;
    if (rest == L"\\") return out = root, true;
    auto found = FindPathNoCase(root, rest);  // ".." and the like give nothing
    if (!found) return false;
    out = *found;
    return true;
}

std::unique_ptr<Image> CNorrith::CreateImageSource(const std::wstring& path, int flags) {
    if (flags & kSkipBinding) return nullptr;
    std::filesystem::path local;
    // The prompt flag sits one bit higher in this method's flags: CreateImage passes kNoPrompt <<
    // 1, and the shift brings it back to kNoPrompt. The mask drops the other bits.
    if (!GetLocalPath(path, local, (flags >> 1) & kNoPrompt)) return nullptr;
    const std::wstring file = win::WideOfPath(local);
    return std::make_unique<Image>(file.c_str());
}

std::unique_ptr<Image> CNorrith::CreateImage(const std::wstring& path) {
    return CreateImageSource(path, kNoPrompt << 1);
}

// Asks with kNoPrompt, so testing a folder's state does not request the disc from the user.
bool CNorrith::IsUnavailable() {
    CAssetStore* store = m_manager.GetAssetStore();
    std::wstring disc, folder;
    SplitVirtualPath(GetPath(), disc, folder);
    return !store || !EnsureDiscInserted(*store, m_drives, disc, kNoPrompt);
}

int64_t CNorrith::GetItemsCatalogFolderID() {
    CDBFolderRec record;
    return ReadFolderRecord(record) ? record.ID : 0;
}

bool CNorrith::HasSubfolders() {
    CDBFolderRec record;
    std::vector<CDBFolderRec> children;
    // ReadFolderRecord has to come first: it fails without an asset store, and the store is
    // dereferenced right after it.
    return ReadFolderRecord(record) && m_manager.GetAssetStore()->GetChildList(record.ID, children) &&
           !children.empty();
}
