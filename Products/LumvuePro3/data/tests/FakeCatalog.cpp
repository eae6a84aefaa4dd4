/*
 * Answers catalog requests from vectors, maps and sets in memory, so that tests can prepare data
 * and inspect what was asked. A request normally begins with ENTER, which takes the mutex, counts
 * the call by name and returns at once if a test has scripted a status for that name. The set-up
 * helpers take the same mutex but are neither counted nor scripted. New records draw their IDs
 * from NextID. Streamed queries gather their records first and then deliver them from threads of
 * their own, which the destructor joins.
 */
#include "FakeCatalog.h"

#include <algorithm>
#include <cwctype>
#include <memory>
#include <tuple>

// A macro, because the lock must live in the calling method's scope and the return must leave that
// method. The lock is then held until the method ends. The last line has no semicolon, so the
// caller supplies it.
#define ENTER(request)                         \
    std::lock_guard lock(m_mutex);             \
    if (int32_t scripted = Enter(request)) return scripted

namespace {
// The status for success. Scripts use 0 to mean "no script", so success here has to be a different
// number.
constexpr int32_t kOK = 513;
// Returned when no record fits the request; many methods below write the same number as a literal.
constexpr int32_t kNotFound = 1017;
constexpr int32_t kInvalidArgument = 1030;  // the catalog's refusal of a request without a date field

// Records kept by ID: replaced, erased and read as the catalog does.
template <class Record>
int32_t ReplaceByID(std::vector<Record>& records, const Record& record) {
    // The whole record is overwritten, so a field the caller left at its default replaces the
    // stored value.
    for (Record& existing : records)
        if (existing.ID == record.ID) return existing = record, kOK;
    return kNotFound;
}
// std::erase_if returns how many records went, and zero of them means the ID was unknown.
template <class Record>
int32_t EraseByID(std::vector<Record>& records, int64_t id) {
    return std::erase_if(records, [&](const Record& record) { return record.ID == id; }) ? kOK : kNotFound;
}
}

// The threads use this object's members, so they must finish before those are destroyed;
// destroying a thread that is still joinable would also end the program. A stream callback that
// never returns would block here.
FakeCatalog::~FakeCatalog() {
    for (std::thread& stream : m_streams) stream.join();
}

// Expects the mutex to be held, as ENTER arranges. The call is counted even if its scripted status
// then refuses it, and 0 tells ENTER to carry on.
int32_t FakeCatalog::Enter(const char* request) {
    ++m_counts[request];
    auto it = m_scripts.find(request);
    return it == m_scripts.end() ? 0 : it->second;
}

// The status applies to each later request of that name until Script is called with 0. The name
// must be the text given to ENTER, which can differ from the method: GetAssetRecord goes by
// "GetAssetInfo" and GetLookupListItems by "GetLookupListItemList".
void FakeCatalog::Script(const std::string& request, int32_t status) {
    std::lock_guard lock(m_mutex);
    if (status)
        m_scripts[request] = status;
    else
        m_scripts.erase(request);
}

// Uses find, so asking about a request that was not made gives 0 without adding an entry.
int FakeCatalog::Count(const std::string& request) const {
    std::lock_guard lock(m_mutex);
    auto it = m_counts.find(request);
    return it == m_counts.end() ? 0 : it->second;
}

// Scripted statuses stay in force; only the counts start again.
void FakeCatalog::ResetCounts() {
    std::lock_guard lock(m_mutex);
    m_counts.clear();
}

// Unlike AddCategory, accepts any root ID, so a test can set up records that the request itself
// would refuse.
int64_t FakeCatalog::AddCategoryRecord(int64_t parentID, const std::wstring& name, int64_t rootID) {
    std::lock_guard lock(m_mutex);
    CDBCategoryRec record;
    record.ID = NextID();
    record.ParentID = parentID;
    record.RootID = rootID;
    record.Name = name;
    categories[record.ID] = record;
    return record.ID;
}

int64_t FakeCatalog::AddFileTypeRecord(const std::wstring& name, const std::wstring& extensions) {
    std::lock_guard lock(m_mutex);
    CDBFileTypeRec record;
    record.ID = NextID();
    record.Name = name;
    record.ExtensionList = extensions;
    fileTypes.push_back(record);
    return record.ID;
}

// One text serves as both the name and the system path.
int64_t FakeCatalog::AddRoot(const std::wstring& type, const std::wstring& name) {
    std::lock_guard lock(m_mutex);
    CDBFolderRootRec root;
    root.ID = NextID();
    root.RootType = type;
    root.Name = root.SysPath = name;
    roots.push_back(root);
    return root.ID;
}

// The folder is plain text, handed back later as FullPath; it has no link to the folders map.
// Categories are not checked for existence either.
int64_t FakeCatalog::AddAssetRecord(const std::wstring& folder, const std::wstring& name,
                                    std::vector<int64_t> inCategories) {
    std::lock_guard lock(m_mutex);
    const int64_t id = NextID();
    m_assets[id] = {folder, name};
    for (int64_t category : inCategories) categoryAssets[category].insert(id);
    return id;
}

int32_t FakeCatalog::CreateCatalog(const std::wstring& path) {
    // Runs before the mutex is taken, so the hook may itself make requests, and it runs even when
    // a scripted status then refuses the creation.
    if (onCreate) onCreate();
    ENTER("CreateCatalog");
    createdCatalogs.push_back(path);
    return kOK;
}

// Forgets the catalog's holds of both kinds at once. A catalog whose holds were released one by
// one still has an empty entry, so dropping it succeeds; one that was not held gives 614.
int32_t FakeCatalog::DropConnections(const std::wstring& catalog) {
    ENTER("DropConnections");
    return m_holds.erase(catalog) ? kOK : 614;
}

int32_t FakeCatalog::HoldConnection(const std::wstring& catalog, CatalogHoldKind kind, int32_t) {
    ENTER("HoldConnection");
    std::set<int>& holds = m_holds[catalog];
    // A first hold conflicts only with another first hold, while another kind needs the catalog
    // free of holds. So kHoldFirst twice gives 618, another kind after kHoldFirst gives 618, but
    // kHoldFirst after another kind succeeds.
    if (kind == kHoldFirst ? holds.count(kHoldFirst) != 0 : !holds.empty()) return 618;
    holds.insert(kind);
    return kOK;
}

// Gives 614 both for an unknown catalog and for a kind that is not held.
int32_t FakeCatalog::ReleaseConnection(const std::wstring& catalog, CatalogHoldKind kind) {
    ENTER("ReleaseConnection");
    auto it = m_holds.find(catalog);
    if (it == m_holds.end() || !it->second.erase(kind)) return 614;
    return kOK;
}

// The folder is ignored: the lowest ID with exactly this name wins.
int32_t FakeCatalog::GetAssetID(int64_t, const std::wstring& name, int32_t, int64_t& id) {
    ENTER("GetAssetID");
    for (const auto& [assetID, asset] : m_assets)
        if (asset.name == name) return id = assetID, kOK;
    return 1017;
}

int32_t FakeCatalog::GetAssetRecord(int64_t assetID, CDBAssetRec& record) {
    ENTER("GetAssetInfo");
    auto it = m_assets.find(assetID);
    if (it == m_assets.end()) return 1017;
    record.AssetID = assetID;
    record.Name = it->second.name;
    record.FullPath = it->second.folder;
    return kOK;
}

// Each mask word covers its own set of fields: the name's bit is in word 0, the offline flag's in
// word 1. Other changed fields are accepted without being stored.
int32_t FakeCatalog::EditAsset(CDBAssetRec& record) {
    ENTER("EditAsset");
    auto it = m_assets.find(record.AssetID);
    if (it == m_assets.end()) return 1017;
    if (record.ChangedMask[0] & AssetMask1::Name) it->second.name = record.Name;
    if (record.ChangedMask[1] & AssetMask2::DatabaseUpdateOff) {
        // Any value other than kDBYes takes the asset off the offline list; GetOfflineEditList
        // reads this set.
        if (record.DatabaseUpdateOff == kDBYes) offlineEdited.insert(record.AssetID);
        else offlineEdited.erase(record.AssetID);
    }
    return kOK;
}

// Only the asset entry goes; its category memberships and thumbnails stay in their own maps.
int32_t FakeCatalog::DeleteAsset(int64_t assetID) {
    ENTER("DeleteAsset");
    return m_assets.erase(assetID) ? kOK : 1017;
}

// Keeps the IDs of each call as one group, so a test can tell two notifications of one asset from
// one notification of two.
int32_t FakeCatalog::FireUpdateAssetsNotification(const std::vector<int64_t>& ids, const CDBAssetRec&, bool) {
    ENTER("FireUpdateAssetsNotification");
    notifications.push_back(ids);
    return kOK;
}

// Absence is not an error here: the status is kOK and exists is false, whereas GetThumbnailInfo
// gives 1017.
int32_t FakeCatalog::DoesThumbnailExist(int64_t assetID, int32_t kind, bool& exists) {
    ENTER("DoesThumbnailExist");
    exists = std::any_of(thumbnails.begin(), thumbnails.end(), [&](const auto& t) {
        return t.second.AssetID == assetID && t.second.ThumbDefnID == kind;
    });
    return kOK;
}

int32_t FakeCatalog::GetThumbnailInfo(int64_t assetID, int32_t kind, CDBThumbnailRec& record) {
    ENTER("GetThumbnailInfo");
    for (const auto& [id, thumbnail] : thumbnails)
        if (thumbnail.AssetID == assetID && thumbnail.ThumbDefnID == kind) return record = thumbnail, kOK;
    return 1017;
}

// Has no ENTER of its own: GetThumbnailInfo takes the lock, and the call is counted and scripted
// under that name. The key is used as the thumbnail kind, cut to 32 bits.
int32_t FakeCatalog::GetThumbnailInfoByKey(int64_t assetID, int64_t key, CDBThumbnailRec& record) {
    return GetThumbnailInfo(assetID, int32_t(key), record);
}

int32_t FakeCatalog::GetTotalThumbnailSize(double& bytes) {
    ENTER("GetTotalThumbnailSize");
    bytes = 0;
    for (const auto& [id, thumbnail] : thumbnails) bytes += thumbnail.GetDataSize();
    return kOK;
}

// Builds new records that the caller owns, with the rules copied in as raw data.
int32_t FakeCatalog::GetSyncDeviceList(std::vector<std::unique_ptr<CDBSyncDeviceRec>>& out) {
    ENTER("GetSyncDeviceList");
    out.clear();
    for (const auto& [id, device] : syncDevices) {
        auto& record = *out.emplace_back(std::make_unique<CDBSyncDeviceRec>());
        record.ID = id;
        record.Name = device.name;
        record.DeviceIdent = device.deviceIdent;
        record.IsPush = device.isPush;
        record.IsPull = device.isPull;
        record.SetData(device.rules.data(), uint32_t(device.rules.size()));
    }
    return kOK;
}

// The bytes are copied out of the record, so the stored device does not depend on the caller's
// buffer.
int32_t FakeCatalog::AddSyncDevice(CDBSyncDeviceRec& device) {
    ENTER("AddSyncDevice");
    device.ID = NextID();
    syncDevices[device.ID] = {device.Name, device.DeviceIdent, device.IsPush, device.IsPull,
                              std::vector<uint8_t>(device.GetData(), device.GetData() + device.GetDataSize())};
    return kOK;
}

// Replaces name, identifier and rules; the push and pull settings stay as they were added.
int32_t FakeCatalog::EditSyncDevice(const CDBSyncDeviceRec& device) {
    ENTER("EditSyncDevice");
    auto it = syncDevices.find(device.ID);
    if (it == syncDevices.end()) return 1017;
    it->second.name = device.Name;
    it->second.deviceIdent = device.DeviceIdent;
    it->second.rules.assign(device.GetData(), device.GetData() + device.GetDataSize());
    return kOK;
}

// Joins of the device remain in syncJoins until they are deleted one by one.
int32_t FakeCatalog::DeleteSyncDevice(int64_t id) {
    ENTER("DeleteSyncDevice");
    return syncDevices.erase(id) ? kOK : 1017;
}

int32_t FakeCatalog::GetJoinSyncDeviceAssetListBySyncDevice(int64_t device, std::vector<CDBJoinSyncDeviceAssetRec>& out) {
    ENTER("GetJoinSyncDeviceAssetListBySyncDevice");
    out.clear();
    for (const auto& [id, join] : syncJoins)
        if (join.SyncDeviceID == device) out.push_back(join);
    return kOK;
}

int32_t FakeCatalog::AddJoinSyncDeviceAsset(CDBJoinSyncDeviceAssetRec& join) {
    ENTER("AddJoinSyncDeviceAsset");
    join.ID = NextID();
    syncJoins[join.ID] = join;
    return kOK;
}

int32_t FakeCatalog::DeleteJoinSyncDeviceAsset(int64_t id) {
    ENTER("DeleteJoinSyncDeviceAsset");
    return syncJoins.erase(id) ? kOK : 1017;
}

// An asset has at most one thumbnail of each kind by this route. A second call for the same pair
// replaces the data but keeps the ID, which is written to the caller's record before the copy so
// that record and map key agree.
int32_t FakeCatalog::SetThumbnailInfo(CDBThumbnailRec& record) {
    ENTER("SetThumbnailInfo");
    for (auto& [id, thumbnail] : thumbnails) {
        if (thumbnail.AssetID != record.AssetID || thumbnail.ThumbDefnID != record.ThumbDefnID) continue;
        record.ID = id;
        thumbnail = record;
        return kOK;
    }
    record.ID = NextID();
    thumbnails[record.ID] = record;
    return kOK;
}

int32_t FakeCatalog::DeleteThumbnail(int64_t id) {
    ENTER("DeleteThumbnail");
    return thumbnails.erase(id) ? kOK : 1017;
}

// The key is root, parent and exact name. The excluded flag matters only when a folder is created:
// an existing one is returned with the flag it already has.
int32_t FakeCatalog::GetFolderInfo(int64_t rootID, int64_t parentID, const std::wstring& name, bool create,
                                   bool excluded, CDBFolderRec& record) {
    ENTER("GetFolderInfo");
    const auto key = std::make_tuple(rootID, parentID, name);
    auto it = folders.find(key);
    if (it == folders.end()) {
        if (!create) return 1017;
        CDBFolderRec added;
        added.ID = NextID();
        added.RootID = rootID;
        added.ParentID = parentID;
        added.Name = name;
        added.Excluded = excluded ? kDBYes : kDBNo;
        // emplace returns the position of the new entry, so the copy below serves found and
        // created folders alike.
        it = folders.emplace(key, added).first;
    }
    record = it->second;
    return kOK;
}

int32_t FakeCatalog::GetFolderRootList(std::vector<CDBFolderRootRec>& out) {
    ENTER("GetFolderRootList");
    out = roots;
    return kOK;
}

int32_t FakeCatalog::EditFolderRoot(const CDBFolderRootRec& record) {
    ENTER("EditFolderRoot");
    for (CDBFolderRootRec& root : roots)
        if (root.ID == record.ID) return root = record, kOK;
    return 1017;
}

int32_t FakeCatalog::GetAssetTypeList(std::vector<CDBAssetTypeRec>& out) {
    ENTER("GetAssetTypeList");
    out = assetTypes;
    return kOK;
}

int32_t FakeCatalog::AddAssetType(CDBAssetTypeRec& record) {
    ENTER("AddAssetType");
    record.ID = NextID();
    assetTypes.push_back(record);
    return kOK;
}

namespace {

// "*" any run, "?" one character, "\" quotes the next; letters compare without case.
bool Matches(const wchar_t* pattern, const wchar_t* text) {
    // Pattern and text advance together and must end together, so a match covers the whole text.
    // "*jpg*" against "PNG;JPG": the first star is tried at each position until "jpg*" fits at
    // "JPG", and the last star then takes the empty rest.
    for (;; ++pattern, ++text) {
        if (*pattern == L'*') {
            // The rest of the pattern is tried before the end of the text is tested, which lets a
            // star stand for nothing at all.
            for (const wchar_t* t = text;; ++t) {
                if (Matches(pattern + 1, t)) return true;
                if (!*t) return false;
            }
        }
        if (!*pattern) return !*text;
        if (!*text) return false;
        wchar_t p = *pattern;
        // A quoted character skips the "?" test, so "\?" fits only a question mark. A backslash
        // that ends the pattern stands for itself.
        if (p == L'\\' && pattern[1]) p = *++pattern;
        else if (p == L'?') continue;
        if (std::towupper(p) != std::towupper(*text)) return false;
    }
}

}  // namespace

// The pattern is matched against the type's whole extension list, and an empty one lists the types
// unfiltered. Patterns are logged only for requests that get past ENTER.
int32_t FakeCatalog::GetFileTypeList(const std::wstring& pattern, std::vector<CDBFileTypeRec>& out) {
    ENTER("GetFileTypeList");
    patterns.push_back(pattern);
    out.clear();
    for (const CDBFileTypeRec& type : fileTypes)
        if (pattern.empty() || Matches(pattern.c_str(), type.ExtensionList.c_str())) out.push_back(type);
    return kOK;
}

// The new ID goes to the caller and into one link per field set, which
// GetFieldSetDefnListForFileType reads back.
int32_t FakeCatalog::AddFileType(const std::wstring& name, const std::wstring& extensions,
                                 const std::vector<int64_t>& sets, int64_t& id) {
    ENTER("AddFileType");
    CDBFileTypeRec record;
    record.ID = id = NextID();
    record.Name = name;
    record.ExtensionList = extensions;
    fileTypes.push_back(record);
    for (int64_t set : sets) fileTypeFieldSets.emplace_back(id, set);
    return kOK;
}

int32_t FakeCatalog::EditFileType(const CDBFileTypeRec& record) {
    ENTER("EditFileType");
    return ReplaceByID(fileTypes, record);
}

// Field set links are left alone; RemoveAllFieldSetDefnForFileType clears them.
int32_t FakeCatalog::DeleteFileType(int64_t id) {
    ENTER("DeleteFileType");
    return EraseByID(fileTypes, id);
}

int32_t FakeCatalog::RemoveAllFieldSetDefnForFileType(int64_t id) {
    ENTER("RemoveAllFieldSetDefnForFileType");
    std::erase_if(fileTypeFieldSets, [&](const auto& join) { return join.first == id; });
    return kOK;
}

int32_t FakeCatalog::AddFileTypeToAssetType(int64_t fileType, int64_t assetType) {
    ENTER("AddFileTypeToAssetType");
    fileTypeAssetTypes.emplace_back(fileType, assetType);
    return kOK;
}

// The join gets an ID for the caller, but the stored link consists of the two sides only.
int32_t FakeCatalog::AddFieldSetDefnToFileType(int64_t fileType, int64_t set, int64_t& join) {
    ENTER("AddFieldSetDefnToFileType");
    fileTypeFieldSets.emplace_back(fileType, set);
    join = NextID();
    return kOK;
}

// Only the ID of each field set is filled in, because the links hold nothing else about it.
int32_t FakeCatalog::GetFieldSetDefnListForFileType(int64_t fileType, std::vector<CDBFieldSetDefnRec>& out) {
    ENTER("GetFieldSetDefnListForFileType");
    out.clear();
    for (const auto& [type, set] : fileTypeFieldSets) {
        if (type != fileType) continue;
        CDBFieldSetDefnRec record;
        record.ID = set;
        out.push_back(record);
    }
    return kOK;
}

// Gives the fields IDs without storing them; GetFieldSetFieldsOf does not reflect what was added
// here.
int32_t FakeCatalog::AddFieldSetFields(int64_t, std::vector<CDBFieldSetFieldRec>& fields) {
    ENTER("AddFieldSetFields");
    for (CDBFieldSetFieldRec& field : fields) field.ID = NextID();
    return kOK;
}

// A fixed answer of two fields, 7001 and 7002, whatever set is asked for. Counted as
// "GetFieldSetFieldList".
int32_t FakeCatalog::GetFieldSetFieldsOf(int64_t, std::vector<CDBFieldSetFieldRec>& fields) {
    ENTER("GetFieldSetFieldList");
    fields.assign(2, CDBFieldSetFieldRec());
    fields[0].ID = 7001;
    fields[1].ID = 7002;
    return kOK;
}

int32_t FakeCatalog::AddFieldSetDefn(CDBFieldSetDefnRec& record) {
    ENTER("AddFieldSetDefn");
    record.ID = NextID();
    return kOK;
}

int32_t FakeCatalog::AddFieldToFieldDefn(int64_t, int64_t) {
    ENTER("AddFieldToFieldDefn");
    return kOK;
}

// Appended to a log across calls; the file types themselves do not change.
int32_t FakeCatalog::UpdateFileAndImageTypes(const std::vector<CDBUpdateFileAndImageTypeRec>& updates) {
    ENTER("UpdateFileAndImageTypes");
    typeUpdates.insert(typeUpdates.end(), updates.begin(), updates.end());
    return kOK;
}

int32_t FakeCatalog::GetLookupListItems(int64_t listID, std::vector<CDBLookupListItemRec>& out) {
    ENTER("GetLookupListItemList");
    out.clear();
    for (const CDBLookupListItemRec& item : lookupItems)
        if (item.ListID == listID) out.push_back(item);
    return kOK;
}

int32_t FakeCatalog::AddLookupListItem(CDBLookupListItemRec& item) {
    ENTER("AddLookupListItem");
    item.ID = NextID();
    lookupItems.push_back(item);
    return kOK;
}

int32_t FakeCatalog::GetCategoryInfo(int64_t id, CDBCategoryRec& record) {
    ENTER("GetCategoryInfo");
    auto it = categories.find(id);
    if (it == categories.end()) return 1017;
    record = it->second;
    return kOK;
}

// A root ID of zero or less is refused before an ID is drawn. Otherwise the caller's record is
// completed with its ID, root and parent, and then stored as a copy.
int32_t FakeCatalog::AddCategory(int64_t rootID, int64_t parentID, int32_t, CDBCategoryRec& record, int64_t& id) {
    ENTER("AddCategory");
    if (rootID <= 0) return 1030;
    id = record.ID = NextID();
    record.RootID = rootID;
    record.ParentID = parentID;
    categories[record.ID] = record;
    return kOK;
}

int32_t FakeCatalog::EditCategory(const CDBCategoryRec& record, bool) {
    ENTER("EditCategory");
    auto it = categories.find(record.ID);
    if (it == categories.end()) return 1017;
    it->second = record;
    return kOK;
}

// Memberships go with the category, but its subcategories stay and keep pointing at the deleted
// ID.
int32_t FakeCatalog::DeleteCategory(int64_t id, int32_t) {
    ENTER("DeleteCategory");
    categoryAssets.erase(id);
    return categories.erase(id) ? kOK : 1017;
}

// The top category of a root is the one with ParentID 0; if there were several, the lowest ID
// would be returned.
int32_t FakeCatalog::GetCategoryIDByRootID(int64_t rootID, int64_t& id) {
    ENTER("GetCategoryIDByRootID");
    for (const auto& [categoryID, record] : categories)
        if (record.RootID == rootID && record.ParentID == 0) return id = categoryID, kOK;
    return 1017;
}

// Reports success even for an unknown root, since the result of EraseByID is not used.
int32_t FakeCatalog::DeleteCategoryRoot(int64_t rootID) {
    ENTER("DeleteCategoryRoot");
    std::erase_if(categories, [&](const auto& entry) { return entry.second.RootID == rootID; });
    EraseByID(categoryRoots, rootID);
    return kOK;
}

int32_t FakeCatalog::GetCategoryRootList(std::vector<CDBCategoryRootRec>& out) {
    ENTER("GetCategoryRootList");
    out = categoryRoots;
    return kOK;
}

// Without createTop the caller gets 0 for the top category; with it, a category is made with the
// root's name and icon.
int32_t FakeCatalog::AddCategoryRoot(CDBCategoryRootRec& root, int64_t& top, bool createTop) {
    ENTER("AddCategoryRoot");
    root.ID = NextID();
    categoryRoots.push_back(root);
    top = 0;
    if (createTop) {
        CDBCategoryRec record;
        record.ID = top = NextID();
        record.RootID = root.ID;
        record.Name = root.Name;
        record.IconID = root.IconID;
        categories[record.ID] = record;
    }
    return kOK;
}

int32_t FakeCatalog::EditCategoryRoot(const CDBCategoryRootRec& root, bool) {
    ENTER("EditCategoryRoot");
    return ReplaceByID(categoryRoots, root);
}

namespace {
// The category and everything below it, parents first.
std::vector<int64_t> Subtree(const std::map<int64_t, CDBCategoryRec>& categories, int64_t top) {
    // The list is result and work queue in one: children are appended while the loop is still
    // moving along it. With 2 and 3 below 1, and 4 below 2, it grows to 1, 2, 3, 4. It is walked
    // by index because push_back may move the elements. Parent links must not form a loop, or the
    // list would grow without end.
    std::vector<int64_t> ids{top};
    for (size_t i = 0; i < ids.size(); ++i)
        for (const auto& [id, record] : categories)
            if (record.ParentID == ids[i]) ids.push_back(id);
    return ids;
}
}  // namespace

int32_t FakeCatalog::GetCategoryTree(int64_t, int64_t category, int32_t, CDBCategoryTree& tree) {
    ENTER("GetCategoryTree");
    if (!categories.contains(category)) return kNotFound;
    // Copies are handed over, so changes to the tree's records do not reach the store. Parents are
    // added before their children.
    for (int64_t id : Subtree(categories, category)) tree.Add(id, new CDBCategoryRec(categories[id]));
    return kOK;
}

int32_t FakeCatalog::MoveCategoryTree(int64_t category, int64_t root, int64_t parent, int64_t) {
    ENTER("MoveCategoryTree");
    if (!categories.contains(category)) return kNotFound;
    // Only the top of the moved tree gets a new parent: the rest refer to IDs that do not change.
    // The root ID, however, is held by each category and must be rewritten in the whole subtree.
    categories[category].ParentID = parent;
    for (int64_t id : Subtree(categories, category)) categories[id].RootID = root;
    return kOK;
}

int32_t FakeCatalog::CopyCategoryTree(int64_t category, int64_t root, int64_t parent, int64_t, int64_t& newID) {
    ENTER("CopyCategoryTree");
    if (!categories.contains(category)) return kNotFound;
    // Maps old IDs to new ones, seeded with the old parent leading to the new. Copying 5 (parent
    // 1) with child 6 to parent 9 starts with 1 to 9; if 5 becomes 20, its parent is 9, and 6
    // becomes 21 with parent 20.
    std::map<int64_t, int64_t> copies{{categories[category].ParentID, parent}};
    // Relies on Subtree listing parents first, so that a child finds its parent's new ID. The list
    // is complete before the first copy is stored, so copies are not copied again.
    for (int64_t id : Subtree(categories, category)) {
        CDBCategoryRec copy = categories[id];
        copy.ID = copies[id] = NextID();
        copy.ParentID = copies[copy.ParentID];
        copy.RootID = root;
        categories[copy.ID] = copy;
    }
    newID = copies[category];
    return kOK;
}

// Memberships are sets, so adding an asset twice has no further effect. The category need not have
// a record.
int32_t FakeCatalog::AddAssetsToCategory(int64_t id, const std::vector<int64_t>& ids, bool) {
    ENTER("AddAssetsToCategory");
    categoryAssets[id].insert(ids.begin(), ids.end());
    return kOK;
}

int32_t FakeCatalog::RemoveAssetsFromCategory(int64_t id, const std::vector<int64_t>& ids) {
    ENTER("RemoveAssetsFromCategory");
    for (int64_t asset : ids) categoryAssets[id].erase(asset);
    return kOK;
}

int32_t FakeCatalog::GetAssetCategories(int64_t asset, std::vector<int64_t>& ids) {
    ENTER("GetAssetCategories");
    ids.clear();
    for (const auto& [category, assets] : categoryAssets)
        if (assets.contains(asset)) ids.push_back(category);
    return kOK;
}

// One asset in one category is enough for true; an empty list of IDs gives false.
int32_t FakeCatalog::AreAssetsInCategories(const CDBIDVector& ids, bool& any) {
    ENTER("AreAssetsInCategories");
    any = false;
    for (const auto& [category, assets] : categoryAssets)
        for (int i = 0; i < ids.GetCount(); ++i) any = any || assets.contains(ids.GetAt(i));
    return kOK;
}

int32_t FakeCatalog::MatchAssetCategories(const std::vector<int64_t>& assets, const std::vector<int64_t>& categories,
                                          int32_t mode, std::vector<int32_t>& flags) {
    ENTER("MatchAssetCategories");
    // Uses find because operator[] would add an empty category to the map.
    const auto holds = [&](int64_t category, int64_t asset) {
        const auto found = categoryAssets.find(category);
        return found != categoryAssets.end() && found->second.contains(asset);
    };
    flags.clear();
    for (int64_t asset : assets) {
        bool match = false;
        // Bit 0x8 is tested first and asks for assets in no category, ignoring the given list; 0x4
        // asks for membership in each listed category; otherwise one is enough. For an asset only
        // in A, asked about A and B: 0x8 gives 0, 0x4 gives 0, neither bit gives 1.
        if (mode & 0x8) {
            match = std::none_of(categoryAssets.begin(), categoryAssets.end(),
                                 [&](const auto& entry) { return entry.second.contains(asset); });
        } else if (mode & 0x4) {
            // std::all_of is true for an empty list, so without this test an empty list would
            // match each asset.
            match = !categories.empty() &&
                    std::all_of(categories.begin(), categories.end(), [&](int64_t c) { return holds(c, asset); });
        } else {
            match = std::any_of(categories.begin(), categories.end(), [&](int64_t c) { return holds(c, asset); });
        }
        flags.push_back(match ? 1 : 0);
    }
    return kOK;
}

int32_t FakeCatalog::UncategorizeAssets(const std::vector<int64_t>& ids, bool) {
    ENTER("UncategorizeAssets");
    for (auto& [category, assets] : categoryAssets)
        for (int64_t asset : ids) assets.erase(asset);
    return kOK;
}

// Assets in both categories end up once in the target. The two IDs must differ, as the source is
// erased afterwards.
int32_t FakeCatalog::MergeCategories(int64_t id, int64_t into) {
    ENTER("MergeCategories");
    categoryAssets[into].insert(categoryAssets[id].begin(), categoryAssets[id].end());
    categoryAssets.erase(id);
    categories.erase(id);
    return kOK;
}

// The results count categories, not assets. For assets 1 and 2, with A holding both, B holding
// only 1 and C neither, all is 1 and some is 1; C is not counted.
int32_t FakeCatalog::GetCategoryStatusList(int64_t, const std::vector<int64_t>& ids, int32_t& some, int32_t& all) {
    ENTER("GetCategoryStatusList");
    some = all = 0;
    // Not a structured binding: clang 14 cannot capture one in a lambda.
    for (const auto& entry : categoryAssets) {
        const std::set<int64_t>& assets = entry.second;
        const auto held = std::count_if(ids.begin(), ids.end(), [&](int64_t id) { return assets.contains(id); });
        if (held != 0) ++(size_t(held) == ids.size() ? all : some);
    }
    return kOK;
}

// An unknown or empty category still succeeds, but leaves no notification.
int32_t FakeCatalog::AnnounceCategory(int64_t category) {
    ENTER("AnnounceCategory");
    const auto it = categoryAssets.find(category);
    if (it != categoryAssets.end() && !it->second.empty())
        notifications.emplace_back(it->second.begin(), it->second.end());
    return kOK;
}

int32_t FakeCatalog::GetCategoryStatusEntries(int64_t, const std::vector<int64_t>& ids,
                                              std::vector<CategoryStatusEntry>& entries) {
    ENTER("GetCategoryStatusEntries");
    entries.clear();
    // A set, so that an ID given twice counts once and the comparison with wanted.size() stays
    // right.
    const std::set<int64_t> wanted(ids.begin(), ids.end());
    for (const auto& [category, assets] : categoryAssets) {
        size_t held = 0;
        for (int64_t asset : wanted) held += assets.count(asset);
        // State 2 means the category holds each of the wanted assets, 1 only part of them.
        // Categories holding none get no entry, so an empty request gives an empty list.
        if (held) entries.push_back({category, held == wanted.size() ? 2 : 1});
    }
    return kOK;
}

int32_t FakeCatalog::EditLookupListItem(const CDBLookupListItemRec& item) {
    ENTER("EditLookupListItem");
    return ReplaceByID(lookupItems, item);
}

int32_t FakeCatalog::DeleteLookupListItem(int64_t id) {
    ENTER("DeleteLookupListItem");
    return EraseByID(lookupItems, id);
}

int32_t FakeCatalog::GetLookupListItemInfo(int64_t id, CDBLookupListItemRec& out) {
    ENTER("GetLookupListItemInfo");
    for (const CDBLookupListItemRec& item : lookupItems)
        if (item.ID == id) return out = item, kOK;
    return kNotFound;
}

int32_t FakeCatalog::GetCategoryAssetJoinList(int64_t id, bool subcategories,
                                              std::vector<CDBJoinCategoryAssetRec>& joins) {
    ENTER("GetCategoryAssetJoinList");
    joins.clear();
    std::set<int64_t> wanted{id};
    // Passes repeat until one adds nothing. With 5 below 9 and 9 below 3, starting from 3: the
    // first pass skips 5 and adds 9, the second adds 5, the third adds nothing. Without
    // subcategories the loop does not run.
    for (bool grew = subcategories; grew;) {  // parents come in any order
        grew = false;
        for (const auto& [categoryID, record] : categories)
            if (wanted.contains(record.ParentID) && wanted.insert(categoryID).second) grew = true;
    }
    // Both sets are ordered, so joins come by category ID and then by asset ID, not by SortOrder.
    for (int64_t category : wanted)
        for (int64_t asset : categoryAssets[category]) {
            CDBJoinCategoryAssetRec join;
            join.CategoryID = category;
            join.AssetID = asset;
            // A join without a stored order keeps the record's default.
            if (const auto order = sortOrders.find({category, asset}); order != sortOrders.end())
                join.SortOrder = order->second;
            joins.push_back(join);
        }
    return kOK;
}

// Gives each record the state chosen by the test and logs one entry per record, not one per call.
int32_t FakeCatalog::GetScanInfo(const std::vector<CDBAssetRec*>& records, const ScanInfoRequest& request) {
    ENTER("GetScanInfo");
    for (CDBAssetRec* record : records) {
        record->UpdateStatus = scanState;
        scans.emplace_back(record, request);
    }
    return kOK;
}

int32_t FakeCatalog::GetRatingStatusList(const std::vector<int64_t>& ids, std::map<int32_t, int32_t>& statuses) {
    ENTER("GetRatingStatusList");
    // Counted apart from the result, so an asset without a rating returns 1017 before statuses is
    // touched.
    std::map<int32_t, size_t> counts;
    for (int64_t id : ids) {
        auto it = ratings.find(id);
        if (it == ratings.end()) return 1017;
        ++counts[it->second];
    }
    // 2 means the whole selection has this rating, 1 only part of it: ratings 4, 4 give 4 the
    // value 2, while 5, 5, 3 give both 5 and 3 the value 1.
    for (const auto& [rating, count] : counts) statuses[rating] = count == ids.size() ? 2 : 1;
    return kOK;
}

int32_t FakeCatalog::GetOfflineEditList(bool edited, uint32_t, uint32_t, const std::vector<int64_t>&,
                                        AssetRecordList& assets) {
    ENTER("GetOfflineEditList");
    for (const auto& [id, asset] : m_assets) {
        // One test serves both requests: edited selects the assets in the set, and its opposite
        // the ones outside it.
        if (offlineEdited.contains(id) != edited) continue;
        auto record = std::make_unique<CDBAssetRec>();
        record->AssetID = id;
        record->Name = asset.name;
        record->FullPath = asset.folder;
        const auto root = assetRoots.find(id);
        // Assets without an entry in assetRoots are reported under root 1.
        record->FolderRootID = root == assetRoots.end() ? 1 : root->second;
        assets.push_back(std::move(record));
    }
    return kOK;
}

int32_t FakeCatalog::GetFolderRootRec(int64_t rootID, CDBFolderRootRec& record) {
    ENTER("GetFolderRootRec");
    for (const CDBFolderRootRec& root : roots)
        if (root.ID == rootID) {
            record = root;
            return kOK;
        }
    return 1017;
}

// Adds to the sizes already in the items, so the caller must start them at the value it wants to
// count from.
int32_t FakeCatalog::GetThumbnailSizes(std::vector<ThumbnailSizeItem>& items) {
    ENTER("GetThumbnailSizes");
    for (ThumbnailSizeItem& item : items)
        for (const auto& [id, thumbnail] : thumbnails)
            if (thumbnail.AssetID == item.assetID) item.size += thumbnail.GetDataSize();
    return kOK;
}

// Compares the path with the name part of the folder's key and ignores the parent, so a folder is
// found only if it was stored under that very text.
int32_t FakeCatalog::GetFolderInfoByPath(int64_t rootID, const std::wstring& path, CDBFolderRec& record) {
    ENTER("GetFolderInfoByPath");
    for (const auto& [key, folder] : folders)
        if (std::get<0>(key) == rootID && std::get<2>(key) == path) return record = folder, kOK;
    return 1017;
}

int32_t FakeCatalog::GetLookupListItemsOf(int64_t listID, CollectionClass<CDBLookupListItemRec>& items) {
    ENTER("GetLookupListItemsOf");
    for (const CDBLookupListItemRec& item : lookupItems) {
        if (item.ListID != listID) continue;
        auto copy = std::make_unique<CDBLookupListItemRec>(item);
        // The collection takes over the pointer only if Add succeeds; otherwise copy still owns
        // the record and frees it.
        if (items.Add(item.ID, copy.get())) copy.release();
    }
    return kOK;
}

// Looks only at thumbnails of kind 1. If there is none, info is left unchanged.
int32_t FakeCatalog::FillCalendarThumbnail(CDBDateInfoRec& info, int32_t) {
    ENTER("FillCalendarThumbnail");
    for (const auto& [id, thumbnail] : thumbnails)
        if (thumbnail.AssetID == info.AssetID && thumbnail.ThumbDefnID == 1) {
            info.ThumbAssetID = info.AssetID;
            info.SetData(thumbnail.GetData(), thumbnail.GetDataSize());
            return kOK;
        }
    return 1017;
}

int32_t FakeCatalog::FillCalendarThumbnailOfDay(CDBDateInfoRec& info, const DateFilter& selection) {
    // The date requests call this hook before taking the mutex, so it may change the data, for
    // instance through AddDatedAsset, or hold the request up without blocking others.
    if (beforeDateRequest) beforeDateRequest();
    ENTER("FillCalendarThumbnailOfDay");
    lastDateFilter = selection;
    // Reset before the checks, so a refused request does not leave an earlier day's asset in the
    // record.
    info.ThumbAssetID = 0;
    info.NeedsThumbnail = true;
    if (!selection.dateField) return kInvalidArgument;
    // Assets come in time order, so the first one on the day is the earliest. A day without assets
    // still succeeds, with NeedsThumbnail left true.
    for (const DatedAsset& asset : DatedAssetsOf(selection)) {
        if (CDBDate(asset.when) != info.Date) continue;
        info.ThumbAssetID = asset.id;
        info.NeedsThumbnail = false;
        break;
    }
    return kOK;
}

// Appends to the caller's texts. Asking about an unknown field adds an empty entry for it and
// returns no texts.
int32_t FakeCatalog::GetAutoCategoryItems(int64_t fieldID, std::vector<std::wstring>& texts) {
    ENTER("GetAutoCategoryItems");
    const auto& items = autoCategoryItems[fieldID];
    texts.insert(texts.end(), items.begin(), items.end());
    return kOK;
}

// Counts the ordinary assets, not the dated ones, and reports one date whatever the filter says.
int32_t FakeCatalog::GetDateCount(const DateFilter& filter, int64_t& assets, int64_t& dates) {
    ENTER("GetDateCount");
    lastDateFilter = filter;
    assets = int64_t(m_assets.size());
    dates = 1;
    return kOK;
}

// Dated assets are kept apart from m_assets: the date requests see them, but GetAssetList does
// not.
int64_t FakeCatalog::AddDatedAsset(int64_t assetType, const CDBTimestamp& when) {
    std::lock_guard lock(m_mutex);
    m_dated.push_back({NextID(), assetType, when});
    return m_dated.back().id;
}

void FakeCatalog::RemoveDatedAssets() {
    std::lock_guard lock(m_mutex);
    m_dated.clear();
}

// Takes no lock, so callers must hold the mutex, as they do after ENTER. Of the filter only the
// asset types are applied, and an empty list admits each type. The stable sort keeps assets with
// equal times in the order they were added.
std::vector<FakeCatalog::DatedAsset> FakeCatalog::DatedAssetsOf(const DateFilter& filter) const {
    std::vector<DatedAsset> out;
    for (const DatedAsset& asset : m_dated)
        if (filter.assetTypes.empty() ||
            std::find(filter.assetTypes.begin(), filter.assetTypes.end(), asset.type) != filter.assetTypes.end())
            out.push_back(asset);
    std::stable_sort(out.begin(), out.end(), [](const DatedAsset& a, const DatedAsset& b) { return a.when < b.when; });
    return out;
}

int32_t FakeCatalog::GetDateCountByUnit(const DateFilter& filter, const CDBTimestamp& from, const CDBTimestamp& to,
                                        int32_t unit, std::vector<CDBDateCountRec>& counts) {
    if (beforeDateRequest) beforeDateRequest();
    ENTER("GetDateCountByUnit");
    lastDateFilter = filter;
    counts.clear();
    if (!filter.dateField || unit < 0 || unit > 3) return kInvalidArgument;
    for (const DatedAsset& asset : DatedAssetsOf(filter)) {
        // Both bounds are inclusive, and an empty one leaves that side open.
        if ((!from.IsEmpty() && asset.when < from) || (!to.IsEmpty() && asset.when > to)) continue;
        // The first instant of the asset's year, month, day or hour.
        SYSTEMTIME group = asset.when.GetSystemTime();
        // Each test clears what is finer than the unit. For 17 May 2024, 13:45, unit 0 gives 1
        // January 00:00, unit 1 gives 1 May 00:00, unit 2 gives 17 May 00:00 and unit 3 gives 17
        // May 13:00.
        if (unit < 1) group.wMonth = 1;
        if (unit < 2) group.wDay = 1;
        if (unit < 3) group.wHour = 0;
        group.wMinute = group.wSecond = group.wMilliseconds = 0;
        const CDBTimestamp date(group);
        // Comparing with the last group is enough because the assets are sorted by time: a group
        // that has been left cannot come back.
        if (counts.empty() || counts.back().Date != date) {
            counts.emplace_back();
            counts.back().Date = date;
        }
        counts.back().AssetIDs.Add(asset.id);
    }
    return kOK;
}

int32_t FakeCatalog::GetDateRange(const DateFilter& filter, CDBTimestamp& first, CDBTimestamp& last) {
    if (beforeDateRequest) beforeDateRequest();
    ENTER("GetDateRange");
    lastDateFilter = filter;
    if (!filter.dateField) return kInvalidArgument;
    const std::vector<DatedAsset> dated = DatedAssetsOf(filter);
    // With no matching assets both ends are empty timestamps, and the request still succeeds.
    first = dated.empty() ? CDBTimestamp() : dated.front().when;
    last = dated.empty() ? CDBTimestamp() : dated.back().when;
    return kOK;
}

// Strictly later than from, so passing each result back in steps through the distinct times and
// ends with kNotFound.
int32_t FakeCatalog::GetNextDate(const DateFilter& filter, const CDBTimestamp& from, CDBTimestamp& next) {
    if (beforeDateRequest) beforeDateRequest();
    ENTER("GetNextDate");
    lastDateFilter = filter;
    if (!filter.dateField) return kInvalidArgument;
    for (const DatedAsset& asset : DatedAssetsOf(filter))
        if (asset.when > from) return next = asset.when, kOK;
    return kNotFound;
}

int32_t FakeCatalog::GetPreviousDate(const DateFilter& filter, const CDBTimestamp& from, CDBTimestamp& previous) {
    if (beforeDateRequest) beforeDateRequest();
    ENTER("GetPreviousDate");
    lastDateFilter = filter;
    if (!filter.dateField) return kInvalidArgument;
    const std::vector<DatedAsset> dated = DatedAssetsOf(filter);
    // Walks backwards, so the first earlier time found is the nearest one.
    for (auto it = dated.rbegin(); it != dated.rend(); ++it)
        if (it->when < from) return previous = it->when, kOK;
    return kNotFound;
}

int32_t FakeCatalog::GetAssetList(const AssetQuery& query, AssetRecordList& out) {
    ENTER("GetAssetList");
    lastQuery = query;
    for (const auto& [id, asset] : m_assets) {
        // Without categories each asset qualifies; with several, membership in one is enough. The
        // list of IDs then narrows the result further, so both conditions must hold.
        bool wanted = query.categoryIDs.empty();
        for (int64_t category : query.categoryIDs) {
            auto it = categoryAssets.find(category);
            wanted = wanted || (it != categoryAssets.end() && it->second.count(id));
        }
        if (!wanted) continue;
        if (!query.ids.empty() && std::find(query.ids.begin(), query.ids.end(), id) == query.ids.end()) continue;
        auto record = std::make_unique<CDBAssetRec>();
        record->AssetID = id;
        record->Name = asset.name;
        record->FullPath = asset.folder;
        out.push_back(std::move(record));
    }
    return kOK;
}

int32_t FakeCatalog::StreamAssetQuery(const AssetQuery& query, AssetBatchCallback callback) {
    // A batch size of zero leaves the query to the base class and starts no thread here.
    if (streamBatch == 0) return CNullCatalog::StreamAssetQuery(query, std::move(callback));
    auto records = std::make_shared<AssetRecordList>();
    // Runs before the lock below is taken, since GetAssetList takes the same mutex. It also counts
    // the query, and a scripted failure reaches the caller through the callback, because this
    // method itself returns kOK.
    const int32_t status = GetAssetList(query, *records);
    std::lock_guard lock(m_mutex);
    // The thread keeps the records alive through its shared pointer, and this object through the
    // join in the destructor. The hook and callback run on that thread without the mutex.
    m_streams.emplace_back([this, status, records, callback = std::move(callback)] {
        const size_t total = records->size();
        // Five records with a batch size of 2 give batches of 2, 2 and 1 with progress 40, 80 and
        // 100, the third being final. An empty result still sends one final batch, at 100.
        for (size_t index = 0, done = 0;; ++index) {
            if (beforeBatch) beforeBatch(index);
            AssetRecordList batch;
            const size_t end = std::min(total, done + streamBatch);
            for (; done < end; ++done) batch.push_back(std::move((*records)[done]));
            // A failed query ends with its first batch, and a failure set by failAt with the batch
            // of that index. The records of that batch are passed along with the failing status.
            const bool failing = status != kOK || index >= failAt;
            const bool final = failing || done == total;
            ++batchesSent;
            const int32_t progress = total ? int32_t(100 * done / total) : 100;
            // A true result from the callback asks to stop; the thread then ends without sending a
            // final batch.
            if (callback(failing ? (status != kOK ? status : failStatus) : kOK, progress, batch, final)) {
                streamStopped = true;
                return;
            }
            if (final) return;
        }
    });
    return kOK;
}

int32_t FakeCatalog::BackupCatalog(const std::wstring&) {
    ENTER("BackupCatalog");
    return kOK;
}

// Ignores the path: the test chooses the kind for any catalog.
int32_t FakeCatalog::GetNorrithVersion(const std::wstring&, int32_t& kind) {
    ENTER("GetNorrithVersion");
    kind = versionKind;
    return kOK;
}

int32_t FakeCatalog::ConvertDatabase(const std::wstring& target, int32_t, const CDBConverterIDs&,
                                     const std::wstring&) {
    ENTER("ConvertDatabase");
    convertedInto.push_back(target);
    // Runs with the mutex held, unlike onCreate. The target is logged first, and stays logged even
    // if convertStatus reports a failure.
    if (onConvert) onConvert(target);
    return convertStatus;
}

// The root gets an ID but goes to imported, not to roots, so GetFolderRootList does not show it.
int32_t FakeCatalog::ImportCatalogFromCD(const std::wstring& folder, CDBFolderRootRec& root, int32_t) {
    ENTER("ImportCatalogFromCD");
    importedFrom.push_back(folder);
    root.ID = NextID();
    imported.push_back(root);
    return kOK;
}

#undef ENTER
