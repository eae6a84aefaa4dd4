#include "Data/AssetStore.h"

#include <syslog.h>

#include <cmath>
#include <cwctype>

#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/FileFolder.h"
#include "Foundation/ThreadLib.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace {

constexpr int32_t kOK = kCatalogCreated;  // 513
constexpr int32_t kBackupItemMissing = 1047;
constexpr int32_t kFieldsExist = 1025;
constexpr int32_t kCatalogCrashed = 1513;
constexpr int32_t kDateField = 14;  // the metadata field that dates an asset

constexpr const wchar_t* kDiscRootType = L"Norrith";

bool OK(int32_t status) { return status == kOK; }

std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text) c = wchar_t(std::towupper(wint_t(c)));
    return text;
}
bool EqualNoCase(const std::wstring& a, const std::wstring& b) { return a.size() == b.size() && Upper(a) == Upper(b); }

// Browse and scan threads never wait for the user.
bool OnWorkerThread() {
    const std::wstring name = ThreadLib::GetThreadName(ThreadLib::GetCurrentThreadId());
    return name == L"BrowserThreadFunc" || name == L"ScannerThreadFunc";
}

void ReportDatabaseCrash(const std::wstring& call, const std::wstring& file) {
    const std::wstring text =
        L"Database crash\nError code: COMErrUnknown\nCall: " + call + L"\nFilename: " + file + L"\n";
    const DataManagerHooks& hooks = GetDataManagerHooks();
    if (!OnWorkerThread() && hooks.ShowMessage) {
        hooks.ShowMessage(kMessagePlainText, text);
        return;
    }
    syslog(LOG_ERR, "%s", win::WideToUtf8(text).c_str());
}

// Whether the comma-separated list holds `item` as a whole entry, case ignored.
bool ListHolds(const std::wstring& list, const std::wstring& item) {
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(L',', start);
        if (end == std::wstring::npos) end = list.size();
        if (EqualNoCase(list.substr(start, end - start), item)) return true;
        start = end + 1;
    }
    return false;
}

std::vector<std::wstring> SplitList(const std::wstring& list) {
    std::vector<std::wstring> items;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(L',', start);
        if (end == std::wstring::npos) end = list.size();
        if (end > start) items.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

// The pattern language of the file-type list: "*" any run, "?" one character, "\" quotes.
std::wstring EscapePattern(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'*' || c == L'?' || c == L'\\') out += L'\\';
        out += c;
    }
    return out;
}

std::vector<int64_t> IDsOf(const AssetRecordList& assets) {
    std::vector<int64_t> ids;
    ids.reserve(assets.size());
    for (const auto& asset : assets)
        if (asset) ids.push_back(asset->AssetID);
    return ids;
}

}  // namespace

CAssetStore::CAssetStore(ICatalog& catalog, CDataManager* manager, std::wstring catalogPath)
    : m_catalog(catalog), m_manager(manager), m_path(std::move(catalogPath)) {}

// ---- Connections

bool CAssetStore::CloseConnections() { return OK(m_catalog.DropConnections(m_path)); }

bool CAssetStore::LockCatalog() {
    if (!OK(m_catalog.HoldConnection(m_path, kHoldFirst, 0))) return false;
    m_bound = kHoldFirst;
    return true;
}

bool CAssetStore::UnlockCatalog() {
    const int32_t status = m_catalog.ReleaseConnection(m_path, kHoldFirst);
    m_bound = 0;
    return OK(status);
}

bool CAssetStore::LockCatalogWithMode(int32_t mode) {
    if (!OK(m_catalog.HoldConnection(m_path, kHoldSecond, mode))) return false;
    m_bound = kHoldSecond;
    return true;
}

bool CAssetStore::UnlockCatalogWithMode() {
    const int32_t status = m_catalog.ReleaseConnection(m_path, kHoldSecond);
    m_bound = 0;
    return OK(status);
}

// ---- Assets

bool CAssetStore::AddAsset(const std::wstring& name, int64_t folderID, int64_t fileTypeID, int64_t& id) {
    CDBAssetRec record;
    record.Name = name;
    record.FolderID = folderID;
    record.FileTypeID = fileTypeID;
    record.ChangedMask[0] = record.PresentMask[0] = AssetMask1::Name | AssetMask1::FolderID | AssetMask1::FileTypeID;
    id = 0;
    return OK(m_catalog.AddAsset(record, id));
}

int32_t CAssetStore::GetAssetID(int64_t folderID, const std::wstring& name, int32_t flag, int64_t& id,
                                int32_t& found) {
    const int32_t status = m_catalog.GetAssetID(folderID, name, flag, id);
    found = OK(status) ? 1 : 0;
    if (status == kCatalogCrashed) ReportDatabaseCrash(L"GetAssetID", name);
    return status;
}

int32_t CAssetStore::GetAssetIDList(std::vector<CDBQueryAssetNameRec>& names) { return m_catalog.GetAssetIDList(names); }
int32_t CAssetStore::EditAsset(CDBAssetRec& record) { return m_catalog.EditAsset(record); }
int32_t CAssetStore::UpdateAssetList(CDBAssetRec& record, bool add) { return m_catalog.UpdateAssets({&record}, add); }
bool CAssetStore::GetAssetInfo(int64_t assetID, CDBAssetRec& record) {
    return OK(m_catalog.GetAssetRecord(assetID, record));
}

bool CAssetStore::CopyAsset(int64_t& assetID, int64_t folderID, const std::wstring& name) {
    int64_t id = assetID;
    if (!OK(m_catalog.CopyAsset(id, folderID, name))) return false;
    assetID = id;
    return true;
}

bool CAssetStore::RenameAsset(int64_t assetID, const std::wstring& name) {
    CDBAssetRec record;
    if (!GetAssetInfo(assetID, record)) return false;
    record.Name = name;
    record.ChangedMask[0] = AssetMask1::Name;
    record.ChangedMask[1] = 0;
    return OK(m_catalog.EditAsset(record));
}

bool CAssetStore::SetAssetFolder(int64_t assetID, int64_t folderID) {
    return OK(m_catalog.SetAssetFolder(assetID, folderID));
}
bool CAssetStore::DeleteAsset(int64_t assetID) { return OK(m_catalog.DeleteAsset(assetID)); }
bool CAssetStore::GetTaggedAssets(std::vector<int64_t>& ids) { return OK(m_catalog.GetTaggedAssets(ids)); }
bool CAssetStore::UpdateAssets(const std::vector<CDBAssetRec*>& records, bool add) {
    return OK(m_catalog.UpdateAssets(records, add));
}
bool CAssetStore::FireUpdateAssetsNotification(const std::vector<int64_t>& ids, const CDBAssetRec& changes) {
    return OK(m_catalog.FireUpdateAssetsNotification(ids, changes, false));
}

bool CAssetStore::NotifyAssetsChanged(const std::vector<int64_t>& ids) {
    if (ids.empty()) return true;  // nobody to tell
    CDBAssetRec changes;
    changes.ChangedMask[0] = changes.ChangedMask[1] = 0x20;
    return OK(m_catalog.FireUpdateAssetsNotification(ids, changes, true));
}

bool CAssetStore::AreAssetsInCategories(const std::vector<int64_t>& assetIDs, bool& any) {
    CDBIDVector ids;
    for (int64_t id : assetIDs) ids.Add(id);
    return OK(m_catalog.AreAssetsInCategories(ids, any));
}
bool CAssetStore::GetScanInfo(const std::vector<CDBAssetRec*>& records, const ScanInfoRequest& request) {
    return OK(m_catalog.GetScanInfo(records, request));
}
bool CAssetStore::GetRatingStatusList(const std::vector<int64_t>& assetIDs, std::map<int32_t, int32_t>& ratings) {
    return OK(m_catalog.GetRatingStatusList(assetIDs, ratings));
}
bool CAssetStore::GetOfflineEditList(bool edited, uint32_t word1, uint32_t word2, const std::vector<int64_t>& fieldIDs,
                                     AssetRecordList& assets) {
    return OK(m_catalog.GetOfflineEditList(edited, word1, word2, fieldIDs, assets));
}

// ---- Thumbnails

int32_t CAssetStore::DoesThumbnailExist(int64_t assetID, bool& exists) {
    exists = false;
    if (assetID == 0) return 0;
    return m_catalog.DoesThumbnailExist(assetID, 1, exists);
}

bool CAssetStore::DeleteThumbnails(int64_t assetID) {
    if (assetID == 0) return false;
    for (int32_t kind : {2, 1}) {
        CDBThumbnailRec record;
        if (!OK(m_catalog.GetThumbnailInfo(assetID, kind, record)) || record.ID == 0) continue;  // none of this kind
        if (!OK(m_catalog.DeleteThumbnail(record.ID))) return false;
    }
    return true;
}

bool CAssetStore::DoAnyThumbnailsExistInFolder(int64_t folderID, bool& any) {
    return OK(m_catalog.DoAnyThumbnailsExistInFolder(folderID, any));
}
bool CAssetStore::DeleteThumbnailsInFolder(int64_t folderID) { return OK(m_catalog.DeleteThumbnailsInFolder(folderID)); }
bool CAssetStore::GetThumbnailCount(int64_t& count) { return OK(m_catalog.GetThumbnailCount(count)); }
bool CAssetStore::GetTotalThumbnailSize(double& bytes) { return OK(m_catalog.GetTotalThumbnailSize(bytes)); }
bool CAssetStore::GetThumbnailSizes(std::vector<ThumbnailSizeItem>& items) {
    return OK(m_catalog.GetThumbnailSizes(items));
}

bool CAssetStore::GetThumbnailRecord(int64_t assetID, bool large, CDBThumbnailRec& record) {
    return assetID != 0 && OK(m_catalog.GetThumbnailInfo(assetID, large ? 2 : 1, record));
}

bool CAssetStore::LoadThumbnailRecordByKey(int64_t assetID, int64_t key, CDBThumbnailRec& record) {
    return assetID != 0 && key != 0 && OK(m_catalog.GetThumbnailInfoByKey(assetID, key, record));
}

void CAssetStore::FitThumbnailSize(int32_t width, int32_t height, int32_t boxWidth, int32_t boxHeight,
                                   int32_t& outWidth, int32_t& outHeight) {
    outWidth = width;
    outHeight = height;
    if (width <= 0 || height <= 0) return;
    const double scale = std::min(double(boxWidth) / width, double(boxHeight) / height);
    if (scale > 1) return;
    outWidth = std::max(1, int32_t(width * scale + 0.5));
    outHeight = std::max(1, int32_t(height * scale + 0.5));
}

// ---- Folder roots and folders

bool CAssetStore::GetFolderRootRec(int64_t rootID, CDBFolderRootRec& record) {
    return OK(m_catalog.GetFolderRootRec(rootID, record));
}
bool CAssetStore::GetFolderRootList(std::vector<CDBFolderRootRec>& roots) {
    return OK(m_catalog.GetFolderRootList(roots));
}
bool CAssetStore::GetFolderRootRecByPath(const std::wstring& displayKey, CDBFolderRootRec& record) {
    return OK(m_catalog.GetFolderRootRecByPath(displayKey, record));
}

bool CAssetStore::GetNorrithRootRecByName(const std::wstring& name, CDBFolderRootRec& record) {
    std::vector<CDBFolderRootRec> roots;
    if (!GetFolderRootList(roots)) return false;
    for (const CDBFolderRootRec& root : roots) {
        if (root.RootType != kDiscRootType || !EqualNoCase(root.Name, name)) continue;
        record = root;
        return true;
    }
    return false;
}

int32_t CAssetStore::AddFolderRoot(CDBFolderRootRec& record) { return m_catalog.AddFolderRoot(record); }
int32_t CAssetStore::EditFolderRoot(const CDBFolderRootRec& record) { return m_catalog.EditFolderRoot(record); }
bool CAssetStore::DeleteFolderRoot(int64_t rootID) { return OK(m_catalog.DeleteFolderRoot(rootID)); }
bool CAssetStore::GetLocalFolderRootRecs(std::vector<CDBFolderRootRec>& roots) {
    return OK(m_catalog.GetLocalFolderRootRecs(roots));
}

bool CAssetStore::GetFolderRootsOfType(const std::wstring& type, std::vector<CDBFolderRootRec>& roots) {
    roots.clear();
    std::vector<CDBFolderRootRec> all;
    if (!GetFolderRootList(all)) return false;
    for (const CDBFolderRootRec& root : all)
        if (root.RootType == type) roots.push_back(root);
    return true;
}

bool CAssetStore::FindNorrithRoot(const std::wstring& name, int64_t& rootID) {
    CDBFolderRootRec root;
    if (!GetNorrithRootRecByName(name, root)) return false;
    rootID = root.ID;
    return true;
}

bool CAssetStore::RenameNorrithRoot(const std::wstring& oldName, const std::wstring& newName) {
    CDBFolderRootRec root;
    if (!GetNorrithRootRecByName(oldName, root)) return false;
    root.Name = newName;
    root.SysPath = newName;
    return OK(m_catalog.EditFolderRoot(root));
}

bool CAssetStore::GetFolderID(int64_t rootID, const std::wstring& path, int64_t& id) {
    return OK(m_catalog.GetFolderID(rootID, path, id));
}
bool CAssetStore::GetFolderInfo(int64_t rootID, int64_t parentID, const std::wstring& name, bool create,
                                bool excluded, CDBFolderRec& record) {
    return OK(m_catalog.GetFolderInfo(rootID, parentID, name, create, excluded, record));
}
bool CAssetStore::GetFolderInfoByID(int64_t folderID, CDBFolderRec& record) {
    return folderID != 0 && OK(m_catalog.GetFolderInfoByID(folderID, record));
}
bool CAssetStore::GetFolderInfo(int64_t rootID, const std::wstring& path, CDBFolderRec& record) {
    return OK(m_catalog.GetFolderInfoByPath(rootID, path, record));
}

bool CAssetStore::GetFolderPath(int64_t folderID, std::wstring& path) {
    std::wstring found;
    if (!OK(m_catalog.GetFolderPath(folderID, found))) return false;
    path = std::move(found);
    return true;
}

bool CAssetStore::EditFolder(const CDBFolderRec& record) { return OK(m_catalog.EditFolder(record)); }

bool CAssetStore::RenameFolder(int64_t folderID, const std::wstring& name) {
    CDBFolderRec record;
    if (!GetFolderInfoByID(folderID, record)) return false;
    record.Name = name;
    return EditFolder(record);
}

bool CAssetStore::SetFolderState(int64_t folderID, const CDBFolderRec* state) {
    CDBFolderRec record;
    if (!GetFolderInfoByID(folderID, record)) return false;
    if (state) record.Attributes = state->Attributes;
    return EditFolder(record);
}

bool CAssetStore::GetFolderAttributes(int64_t folderID, int32_t& attributes) {
    CDBFolderRec record;
    if (!GetFolderInfoByID(folderID, record)) return false;
    attributes = record.Attributes;
    return true;
}

bool CAssetStore::DeleteFolder(int64_t folderID) { return OK(m_catalog.DeleteFolder(folderID)); }
bool CAssetStore::MoveFolderTree(int64_t folderID, int64_t newParentID) {
    return OK(m_catalog.MoveFolderTree(folderID, newParentID));
}
bool CAssetStore::SetFolderExclusionState(int64_t folderID, bool excluded) {
    return OK(m_catalog.SetFolderExclusionState(folderID, excluded));
}
bool CAssetStore::GetChildList(int64_t folderID, std::vector<CDBFolderRec>& children) {
    return OK(m_catalog.GetChildList(folderID, children));
}
bool CAssetStore::GetExclusionPaths(std::vector<std::wstring>& paths) { return OK(m_catalog.GetExclusionPaths(paths)); }
bool CAssetStore::RebindFolder(int64_t folderID, int64_t rootID) { return OK(m_catalog.RebindFolder(folderID, rootID)); }

// ---- File types, asset types and field sets

bool CAssetStore::GetAssetTypeList(std::vector<CDBAssetTypeRec>& types) {
    if (!OK(m_catalog.GetAssetTypeList(types))) return false;
    int64_t folder = 0;
    if (FindAssetType(types, L"Folder", folder)) m_folderType = folder;
    return true;
}

int64_t CAssetStore::AddAssetType(const std::wstring& name, const std::wstring& description) {
    CDBAssetTypeRec record;
    record.Name = name;
    record.Description = description;
    return OK(m_catalog.AddAssetType(record)) ? record.ID : 0;
}

bool CAssetStore::FindAssetType(const std::vector<CDBAssetTypeRec>& types, const std::wstring& name, int64_t& id) {
    for (const CDBAssetTypeRec& type : types) {
        if (!EqualNoCase(type.Name, name)) continue;
        id = type.ID;
        return true;
    }
    return false;
}

int64_t CAssetStore::FindFileTypeByExtension(const std::wstring& extension) {
    // An extension holding the list separator can never be a whole item.
    if (extension.empty() || extension.find(L',') != std::wstring::npos) return 0;
    std::vector<CDBFileTypeRec> types;
    if (!OK(m_catalog.GetFileTypeList(L"*" + EscapePattern(extension) + L"*", types))) return 0;
    for (const CDBFileTypeRec& type : types)
        if (ListHolds(type.ExtensionList, extension)) return type.ID;
    return 0;
}

int64_t CAssetStore::AddFileType(const std::wstring& name, const std::wstring& extensions,
                                 const std::vector<int64_t>& fieldSets) {
    int64_t id = 0;
    if (!OK(m_catalog.AddFileType(name, extensions, {}, id))) return 0;
    for (int64_t set : fieldSets) AddFieldSetDefnToFileType(id, set);
    return id;
}

bool CAssetStore::EditFileType(const CDBFileTypeRec& record) { return OK(m_catalog.EditFileType(record)); }

bool CAssetStore::DeleteFileType(int64_t id) {
    m_catalog.RemoveAllFieldSetDefnForFileType(id);
    return OK(m_catalog.DeleteFileType(id));
}

int32_t CAssetStore::AddFileTypeToAssetType(int64_t fileTypeID, int64_t assetTypeID) {
    return m_catalog.AddFileTypeToAssetType(fileTypeID, assetTypeID);
}

int32_t CAssetStore::AddFieldSetDefnToFileType(int64_t fileTypeID, int64_t fieldSetID) {
    int64_t join = 0;
    return m_catalog.AddFieldSetDefnToFileType(fileTypeID, fieldSetID, join);
}

int64_t CAssetStore::AddFieldSetDefn(int32_t clientNumber) {
    CDBFieldSetDefnRec record;
    record.Name = std::to_string(clientNumber);
    record.ClientID = clientNumber;
    return OK(m_catalog.AddFieldSetDefn(record)) ? record.ID : 0;
}

int64_t CAssetStore::FindFieldSetDefn(int32_t clientNumber) {
    std::vector<CDBFieldSetDefnRec> sets;
    if (!OK(m_catalog.GetFieldSetDefnList(sets))) return 0;
    const std::string name = std::to_string(clientNumber);
    for (const CDBFieldSetDefnRec& set : sets)
        if (set.Name == name) return set.ID;
    return 0;
}

int32_t CAssetStore::GetFieldSetFieldList(int64_t defnID, std::vector<CDBFieldSetFieldRec>& fields) {
    const int32_t status = m_catalog.GetFieldSetFieldsOf(defnID, fields);
    if (!OK(status)) fields.clear();
    return status;
}

int32_t CAssetStore::GetOrCreateFieldSet(int32_t clientNumber, std::vector<CDBFieldSetFieldRec>& fields,
                                         int64_t& defnID) {
    if (defnID != 0) return GetFieldSetFieldList(defnID, fields);
    defnID = AddFieldSetDefn(clientNumber);
    if (defnID == 0) return 0;
    int32_t status = m_catalog.AddFieldSetFields(defnID, fields);
    if (status == kFieldsExist) status = GetFieldSetFieldList(defnID, fields);
    for (const CDBFieldSetFieldRec& field : fields) status = m_catalog.AddFieldToFieldDefn(field.ID, defnID);
    return status;
}

int32_t CAssetStore::GetFieldSetDefnListForFileType(int64_t fileTypeID, std::vector<CDBFieldSetDefnRec>& sets) {
    return m_catalog.GetFieldSetDefnListForFileType(fileTypeID, sets);
}

int32_t CAssetStore::GetFieldSetFieldInfo(int64_t fieldID, CDBFieldSetFieldRec& field) {
    return m_catalog.GetFieldSetFieldInfo(fieldID, field);
}
int32_t CAssetStore::GetFieldSetDefnIDsOrderByClientID(std::map<int32_t, int64_t>& ids) {
    return m_catalog.GetFieldSetDefnIDsOrderByClientID(ids);
}
int32_t CAssetStore::UpdateClientID(int64_t fieldID, int32_t clientID) {
    return m_catalog.UpdateClientID(fieldID, clientID);
}

void CAssetStore::AttachBaseFieldSets(const std::vector<int64_t>& fieldSets) {
    for (int64_t fileType : {1, 2}) {
        std::vector<CDBFieldSetDefnRec> has;
        GetFieldSetDefnListForFileType(fileType, has);
        for (int64_t set : fieldSets) {
            bool attached = false;
            for (const CDBFieldSetDefnRec& h : has) attached = attached || h.ID == set;
            if (!attached) AddFieldSetDefnToFileType(fileType, set);
        }
    }
}

int32_t CAssetStore::MergeFileType(const std::wstring& name, const std::wstring& extensions, FileTypeMerge& merge) {
    if (!merge.loaded) {
        merge.loaded = true;
        m_catalog.GetFileTypeList(L"", merge.types);
        merge.visited.assign(merge.types.size(), false);
        for (size_t i = 0; i < merge.types.size(); ++i) merge.names.emplace(merge.types[i].Name, i);
    }
    if (merge.names.count(name)) return 1;

    int32_t result = 0;
    const std::vector<std::wstring> wanted = SplitList(extensions);
    for (size_t i = 0; i < merge.types.size(); ++i) {
        CDBFileTypeRec& type = merge.types[i];
        if (merge.visited[i] || type.ExtensionList.empty()) continue;
        // Older catalogs named a type after its own extension list.
        if (type.Name != type.ExtensionList + L" Files") continue;
        bool matches = false;
        for (const std::wstring& extension : wanted) matches = matches || ListHolds(type.ExtensionList, extension);
        if (!matches) continue;
        merge.visited[i] = true;
        merge.changed.push_back(type.ID);
        if (result == 2) {
            merge.duplicates.push_back(type.ID);
            continue;
        }
        merge.names.erase(type.Name);
        type.Name = name;
        type.ExtensionList = extensions;
        merge.names.emplace(name, i);
        m_catalog.EditFileType(type);
        result = 2;
    }
    return result;
}

// ---- Lookup lists

bool CAssetStore::GetLookupListItems(int64_t listID, std::vector<CDBLookupListItemRec>& items) {
    items.clear();
    if (listID == 0) return true;
    return OK(m_catalog.GetLookupListItems(listID, items));
}
bool CAssetStore::GetLookupListItemsOf(int64_t listID, CollectionClass<CDBLookupListItemRec>& items) {
    return OK(m_catalog.GetLookupListItemsOf(listID, items));
}
bool CAssetStore::AddLookupListItem(CDBLookupListItemRec& item) { return OK(m_catalog.AddLookupListItem(item)); }
bool CAssetStore::EditLookupListItem(const CDBLookupListItemRec& item) {
    return OK(m_catalog.EditLookupListItem(item));
}
bool CAssetStore::DeleteLookupListItem(int64_t itemID) { return OK(m_catalog.DeleteLookupListItem(itemID)); }
int32_t CAssetStore::GetLookupListItemInfo(int64_t itemID, CDBLookupListItemRec& item) {
    return m_catalog.GetLookupListItemInfo(itemID, item);
}

int64_t CAssetStore::AddLookupList(int32_t first, int32_t second, bool flag) {
    CDBLookupListRec record;
    record.Name = std::to_wstring(first);
    record.KeyName = std::to_wstring(second);
    record.IsKeyHidden = record.IsKeyAutomatic = flag ? kDBYes : kDBNo;
    return OK(m_catalog.AddLookupList(record)) ? record.ID : 0;
}

int64_t CAssetStore::FindLookupList(int32_t number) {
    std::vector<CDBLookupListRec> lists;
    if (!OK(m_catalog.GetLookupListList(lists))) return 0;
    const std::wstring name = std::to_wstring(number);
    for (const CDBLookupListRec& list : lists)
        if (list.Name == name) return list.ID;
    return 0;
}

// ---- Sync devices

bool CAssetStore::GetSyncDeviceList(std::vector<std::unique_ptr<CDBSyncDeviceRec>>& devices) {
    return OK(m_catalog.GetSyncDeviceList(devices));
}
bool CAssetStore::AddSyncDevice(CDBSyncDeviceRec& device) { return OK(m_catalog.AddSyncDevice(device)); }
bool CAssetStore::EditSyncDevice(const CDBSyncDeviceRec& device) { return OK(m_catalog.EditSyncDevice(device)); }
bool CAssetStore::DeleteSyncDevice(int64_t id) { return OK(m_catalog.DeleteSyncDevice(id)); }
bool CAssetStore::GetJoinSyncDeviceAssetListBySyncDevice(int64_t deviceID,
                                                         std::vector<CDBJoinSyncDeviceAssetRec>& joins) {
    return OK(m_catalog.GetJoinSyncDeviceAssetListBySyncDevice(deviceID, joins));
}
bool CAssetStore::AddJoinSyncDeviceAsset(CDBJoinSyncDeviceAssetRec& join) {
    return OK(m_catalog.AddJoinSyncDeviceAsset(join));
}
bool CAssetStore::DeleteJoinSyncDeviceAsset(int64_t id) { return OK(m_catalog.DeleteJoinSyncDeviceAsset(id)); }

// ---- Categories

bool CAssetStore::GetCategoryInfo(int64_t id, CDBCategoryRec& record) {
    return OK(m_catalog.GetCategoryInfo(id, record));
}
bool CAssetStore::GetCategoryRootList(std::vector<CDBCategoryRootRec>& roots) {
    return OK(m_catalog.GetCategoryRootList(roots));
}
bool CAssetStore::AddCategoryRoot(CDBCategoryRootRec& root, int64_t& topCategory, bool createTop) {
    return OK(m_catalog.AddCategoryRoot(root, topCategory, createTop));
}
bool CAssetStore::GetCategoryTree(int64_t rootID, int64_t categoryID, int32_t depth, CDBCategoryTree& tree) {
    return OK(m_catalog.GetCategoryTree(rootID, categoryID, depth, tree));
}
bool CAssetStore::GetCategoryIDByRootID(int64_t rootID, int64_t& categoryID) {
    return OK(m_catalog.GetCategoryIDByRootID(rootID, categoryID));
}
bool CAssetStore::IsAssetCategorized(const std::vector<int64_t>& assetIDs, std::vector<int32_t>& flags) {
    return OK(m_catalog.IsAssetCategorized(assetIDs, flags));
}
bool CAssetStore::SetSortOrder(int64_t categoryID, int64_t assetID, int32_t order) {
    return OK(m_catalog.SetSortOrder(categoryID, assetID, order));
}
bool CAssetStore::GetCategoryStatusList(int64_t id, const std::vector<int64_t>& assetIDs, int32_t& status1,
                                        int32_t& status2) {
    return OK(m_catalog.GetCategoryStatusList(id, assetIDs, status1, status2));
}
bool CAssetStore::GetCategoryAssetJoinList(int64_t categoryID, bool subcategories,
                                           std::vector<CDBJoinCategoryAssetRec>& joins) {
    return OK(m_catalog.GetCategoryAssetJoinList(categoryID, subcategories, joins));
}
bool CAssetStore::GetAutoCategoryItems(int64_t fieldID, std::vector<std::wstring>& texts) {
    return OK(m_catalog.GetAutoCategoryItems(fieldID, texts));
}

bool CAssetStore::AddCategory(int64_t rootID, int64_t parentID, const std::wstring& name, int64_t& id) {
    CDBCategoryRec record;
    record.Name = name;
    record.RootID = rootID;
    int64_t added = 0;
    id = 0;
    if (!OK(m_catalog.AddCategory(rootID, parentID, -1, record, added))) return false;
    id = added;
    return true;
}

// The store tells the catalog's listeners itself, so the requests go quiet and unannounced.
bool CAssetStore::AddAssetsToCategory(int64_t categoryID, const std::vector<int64_t>& ids, bool noNotify) {
    if (!OK(m_catalog.AddAssetsToCategory(categoryID, ids, true))) return false;
    if (!noNotify) NotifyAssetsChanged(ids);
    return true;
}

bool CAssetStore::RemoveAssetsFromCategory(int64_t categoryID, const std::vector<int64_t>& ids) {
    const bool done = OK(m_catalog.RemoveAssetsFromCategory(categoryID, ids));
    NotifyAssetsChanged(ids);
    return done;
}

bool CAssetStore::UncategorizeAssets(const std::vector<int64_t>& ids, bool noNotify) {
    const bool done = OK(m_catalog.UncategorizeAssets(ids, true));
    if (!noNotify) NotifyAssetsChanged(ids);
    return done;
}

bool CAssetStore::EditCategory(const CCategory& category, bool notify) {
    if (!OK(m_catalog.EditCategory(category.GetRecord(), false))) return false;
    if (notify) NotifyCategoryAssets(category.GetID());
    return true;
}

bool CAssetStore::DeleteCategory(int64_t categoryID, int32_t option) {
    NotifyCategoryAssets(categoryID);  // afterwards nobody knows which assets it held
    return OK(m_catalog.DeleteCategory(categoryID, option));
}

bool CAssetStore::NotifyCategoryOfRoot(int64_t rootID) {
    int64_t categoryID = 0;
    return GetCategoryIDByRootID(rootID, categoryID) && NotifyCategoryAssets(categoryID);
}

bool CAssetStore::DeleteCategoryRoot(int64_t rootID) {
    NotifyCategoryOfRoot(rootID);
    return OK(m_catalog.DeleteCategoryRoot(rootID));
}

bool CAssetStore::EditCategoryRoot(const CDBCategoryRootRec& root, bool notify) {
    if (!OK(m_catalog.EditCategoryRoot(root, false))) return false;
    if (notify) NotifyCategoryOfRoot(root.ID);
    return true;
}

bool CAssetStore::MoveCategoryTree(int64_t categoryID, int64_t rootID, int64_t parentID, int64_t topID) {
    NotifyCategoryAssets(categoryID);
    return OK(m_catalog.MoveCategoryTree(categoryID, rootID, parentID, topID));
}

bool CAssetStore::CopyCategoryTree(int64_t categoryID, int64_t rootID, int64_t parentID, int64_t topID,
                                   int64_t& newID) {
    NotifyCategoryAssets(categoryID);
    return OK(m_catalog.CopyCategoryTree(categoryID, rootID, parentID, topID, newID));
}

bool CAssetStore::MergeCategories(int64_t categoryID, int64_t intoID) {
    NotifyCategoryAssets(categoryID);
    return OK(m_catalog.MergeCategories(categoryID, intoID));
}

bool CAssetStore::NotifyCategoryAssets(int64_t categoryID) {
    AssetQuery query;
    query.kind = 2;
    query.categoryIDs = {categoryID};
    AssetRecordList assets;
    if (!OK(m_catalog.GetAssetList(query, assets))) return false;
    NotifyAssetsChanged(IDsOf(assets));
    return true;
}

// ---- Calendar dates

bool CAssetStore::GetDateInfoByDate(const CDBTimestamp& date, CDBDateInfoRec& info) {
    return OK(m_catalog.GetDateInfoByDate(date, info));
}
bool CAssetStore::GetDateInfoByID(int64_t id, CDBDateInfoRec& info) { return OK(m_catalog.GetDateInfoByID(id, info)); }
bool CAssetStore::GetDateInfoList(std::vector<CDBDateInfoRec>& infos) { return OK(m_catalog.GetDateInfoList(infos)); }
bool CAssetStore::GetDateInfoListByDate(const CDBTimestamp& from, const CDBTimestamp& to,
                                        std::vector<CDBDateInfoRec>& infos) {
    return OK(m_catalog.GetDateInfoListByDate(from, to, infos));
}
bool CAssetStore::UpdateDateInfoByDate(const CDBTimestamp& date, CDBDateInfoRec& info) {
    return OK(m_catalog.UpdateDateInfoByDate(date, info));
}
bool CAssetStore::UpdateDateInfoRecs(std::vector<CDBDateInfoRec>& infos) {
    return OK(m_catalog.UpdateDateInfoRecs(infos));
}
bool CAssetStore::DeleteDateInfoByDate(const CDBTimestamp& date) { return OK(m_catalog.DeleteDateInfoByDate(date)); }
bool CAssetStore::AddDateInfo(CDBDateInfoRec& info) { return OK(m_catalog.AddDateInfo(info)); }
bool CAssetStore::EditDateInfo(const CDBDateInfoRec& info) { return OK(m_catalog.EditDateInfo(info)); }
bool CAssetStore::DeleteDateInfo(int64_t id) { return OK(m_catalog.DeleteDateInfo(id)); }
bool CAssetStore::FillCalendarThumbnail(CDBDateInfoRec& info, int32_t options) {
    return OK(m_catalog.FillCalendarThumbnail(info, options));
}

bool CAssetStore::BuildDateFilter(bool imagesAndMedia, const DateQueryFilter& filter, DateFilter& out) {
    out = {};
    if (imagesAndMedia) {
        out.assetTypes = {m_imageType, m_mediaType};
    } else if (!filter.all) {
        if (filter.images) out.assetTypes.push_back(m_imageType);
        if (filter.folders) out.assetTypes.push_back(m_folderType);
        if (filter.media) out.assetTypes.push_back(m_mediaType);
        if (filter.archives) out.assetTypes.push_back(m_archiveType);
        if (!filter.archives && !filter.images && !filter.media) return false;  // folders alone count nothing
    }
    if (!filter.ownDateField && m_manager) {
        if (CMetadataHandler* handler = m_manager->GetMetadataHandler())
            if (const MetadataField* field = handler->GetField(kDateField)) out.dateField = field->GetDBID();
    }
    return true;
}

bool CAssetStore::GetDateCount(bool imagesAndMedia, const DateQueryFilter& filter, int64_t& assets, int64_t& dates) {
    assets = dates = 0;
    DateFilter query;
    if (!BuildDateFilter(imagesAndMedia, filter, query)) return true;
    return OK(m_catalog.GetDateCount(query, assets, dates));
}

bool CAssetStore::GetDateRange(bool imagesAndMedia, const DateQueryFilter& filter, CDBTimestamp& first,
                               CDBTimestamp& last) {
    DateFilter query;
    if (!BuildDateFilter(imagesAndMedia, filter, query)) return true;
    return OK(m_catalog.GetDateRange(query, first, last));
}

bool CAssetStore::GetNextDate(bool imagesAndMedia, const DateQueryFilter& filter, const CDBTimestamp& from,
                              CDBTimestamp& next) {
    DateFilter query;
    if (!BuildDateFilter(imagesAndMedia, filter, query)) return true;
    return OK(m_catalog.GetNextDate(query, from, next));
}

bool CAssetStore::GetPreviousDate(bool imagesAndMedia, const DateQueryFilter& filter, const CDBTimestamp& from,
                                  CDBTimestamp& previous) {
    DateFilter query;
    if (!BuildDateFilter(imagesAndMedia, filter, query)) return true;
    return OK(m_catalog.GetPreviousDate(query, from, previous));
}

// ---- Queries

bool CAssetStore::AddQueryFolders(const CDirRefTable& folders, AssetQuery& query) {
    if (!m_manager) return false;
    for (int i = 0; i < folders.GetCount(); ++i) {
        DirEntryRefCountPtr item = folders.GetAt(i);
        if (item && item->IsShortcut()) item = m_manager->GetDirEntry(item->GetPath(true));  // its target
        const std::shared_ptr<CFileFolder> folder = item ? item->EnsureFolder() : nullptr;
        int64_t id = 0;
        if (!folder || !folder->EnsureCatalogFolder(true, &id) || id == 0) return false;
        query.folderIDs.push_back(id);
    }
    return true;
}

void CAssetStore::AddQueryCategories(const std::vector<CCategory>& categories, AssetQuery& query) {
    for (const CCategory& category : categories) query.categoryIDs.push_back(category.GetID());
}

bool CAssetStore::StartAssetQuery(const AssetQuery& query) { return OK(m_catalog.PostAssetQuery(m_path, query)); }

bool CAssetStore::Search(const AssetQuery& query, AssetBatchCallback callback) {
    return OK(m_catalog.StreamAssetQuery(query, std::move(callback)));
}

bool CAssetStore::StartFullTextSearch(int64_t value, const std::wstring& text, const std::vector<int32_t>& values) {
    return OK(m_catalog.PostFullTextSearch(m_path, value, text, values));
}

bool CAssetStore::CountAssets(const AssetQuery& query, int64_t& count) {
    AssetRecordList assets;
    if (!OK(m_catalog.GetAssetList(query, assets))) return false;
    count = int64_t(assets.size());
    return true;
}

std::wstring CAssetStore::JoinAssetPath(const std::wstring& folder, const std::wstring& name) {
#ifdef _WIN32
    if (folder.size() == 2 || (folder.size() == 3 && folder[1] == L':')) return folder.substr(0, 2) + L"\\" + name;
    constexpr wchar_t kSeparator = L'\\';
#else
    constexpr wchar_t kSeparator = L'/';
#endif
    std::wstring path = folder;
    while (!path.empty() && path.back() == kSeparator) path.pop_back();
    return path + kSeparator + name;
}

bool CAssetStore::QueryItems(const AssetQuery& query, CDirRefTable& items) {
    AssetRecordList assets;
    if (!OK(m_catalog.GetAssetList(query, assets))) return false;
    for (const auto& asset : assets) {
        if (!asset) continue;
        asset->FullPath = JoinAssetPath(asset->FullPath, asset->Name);
        asset->PresentMask[0] |= AssetMask1::FullPath;
        if (!m_manager) continue;
        if (DirEntryRefCountPtr item = m_manager->GetDirEntry(asset->FullPath)) items.Add(item);
    }
    return true;
}

bool CAssetStore::GetFolderAssets(int64_t folderID, AssetRecordList& assets) {
    return GetAssetsOfSource(folderID, AssetQuery(), assets);
}

bool CAssetStore::GetAssetsOfSource(int64_t folderID, const AssetQuery& query, AssetRecordList& assets) {
    AssetQuery narrowed = query;
    narrowed.kind = 2;
    narrowed.folderIDs = {folderID};
    return OK(m_catalog.GetAssetList(narrowed, assets));
}

// ---- Backup

bool CAssetStore::BackupInit() {
    if (!OK(m_catalog.BackupInit(m_path))) return false;
    m_bound = 3;  // the backup's own connection
    return true;
}

bool CAssetStore::BackupUninit() {
    const int32_t status = m_catalog.BackupUninit();
    m_bound = 0;
    return OK(status);
}

bool CAssetStore::BackupCatalog(const std::wstring& path) {
    const int32_t status = m_catalog.BackupCatalog(path);
    return OK(status) || status == kBackupItemMissing;
}

bool CAssetStore::AddAssetBackupRec(int64_t assetID, const std::wstring& path) {
    std::vector<CDBBackupAssetRec> records(1);
    records[0].AssetID = assetID;
    records[0].SourcePath = path;
    return OK(m_catalog.BackupAddAssetBackupRecs(records));
}

// ---- Helpers

bool LocalTimeToUtc(const SYSTEMTIME& local, SYSTEMTIME& utc) {
    FILETIME localFile{}, utcFile{};
    return SystemTimeToFileTime(&local, &localFile) && LocalFileTimeToFileTime(&localFile, &utcFile) &&
           FileTimeToSystemTime(&utcFile, &utc);
}

bool UtcToLocalTime(const SYSTEMTIME& utc, SYSTEMTIME& local) {
    FILETIME utcFile{}, localFile{};
    return SystemTimeToFileTime(&utc, &utcFile) && FileTimeToLocalFileTime(&utcFile, &localFile) &&
           FileTimeToSystemTime(&localFile, &local);
}

SYSTEMTIME ParseDateTimeText(const std::wstring& text) {
    const std::wstring buffer = text.substr(0, 1999);
    const auto number = [&](size_t from, size_t count) {
        WORD value = 0;
        for (size_t i = from; i < from + count && i < buffer.size(); ++i) {
            if (buffer[i] < L'0' || buffer[i] > L'9') break;
            value = WORD(value * 10 + (buffer[i] - L'0'));
        }
        return value;
    };
    SYSTEMTIME time{};
    time.wYear = number(0, 4);
    time.wMonth = number(4, 2);
    time.wDay = number(6, 2);
    time.wHour = number(8, 2);
    time.wMinute = number(11, 2);
    time.wSecond = number(14, 2);
    time.wMilliseconds = number(17, 3);
    return time;
}
