// Asset queries and searches of the catalog.
#include "Data/AssetStoreParts.h"
#include "Data/CatalogSeam.h"
#include "Data/DataManager.h"
#include "Data/FileFolder.h"

#include "AssetStoreSupport.h"

using namespace assetstore;

// Appends the catalog id of each folder in the table to the query. It stops at the first folder
// that cannot be resolved and returns false, and the ids pushed before that stay in the query. An
// empty table returns true and adds nothing.
bool CAssetQueries::AddQueryFolders(const CDirRefTable& folders, AssetQuery& query) {
    if (!m_link.manager) return false;
    for (int i = 0; i < folders.GetCount(); ++i) {
        DirEntryRefCountPtr item = folders.GetAt(i);
        if (item && item->IsShortcut()) item = m_link.manager->GetDirEntry(item->GetPath(true));  // its target
        const std::shared_ptr<CFileFolder> folder = item ? item->EnsureFolder() : nullptr;
        int64_t id = 0;
        // An id of 0 counts as failure even when the call reports success, so no zero id gets into
        // the query.
        if (!folder || !folder->EnsureCatalogFolder(true, &id) || id == 0) return false;
        query.folderIDs.push_back(id);
    }
    return true;
}

void CAssetQueries::AddQueryCategories(const std::vector<CCategory>& categories, AssetQuery& query) {
    for (const CCategory& category : categories) query.categoryIDs.push_back(category.GetID());
}

bool CAssetQueries::StartAssetQuery(const AssetQuery& query) { return OK(m_link.catalog.PostAssetQuery(m_link.path, query)); }

bool CAssetQueries::Search(const AssetQuery& query, AssetBatchCallback callback) {
    return OK(m_link.catalog.StreamAssetQuery(query, std::move(callback)));
}

bool CAssetQueries::StartFullTextSearch(int64_t value, const std::wstring& text, const std::vector<int32_t>& values) {
    return OK(m_link.catalog.PostFullTextSearch(m_link.path, value, text, values));
}

// Fetches the whole record list just to take its size, so the cost grows with the result. On
// failure count keeps its old value.
bool CAssetQueries::CountAssets(const AssetQuery& query, int64_t& count) {
    AssetRecordList assets;
    if (!OK(m_link.catalog.GetAssetList(query, assets))) return false;
    count = int64_t(assets.size());
    return true;
}

// Joins with exactly one separator: outside Windows "/photos/" and "a.jpg" give "/photos/a.jpg",
// and "/" gives "/a.jpg".
std::wstring CAssetQueries::JoinAssetPath(const std::wstring& folder, const std::wstring& name) {
#ifdef _WIN32
    // A drive root arrives as "C:" or "C:\"; both are cut to two characters, so "a.jpg" becomes
    // "C:\a.jpg".
    if (folder.size() == 2 || (folder.size() == 3 && folder[1] == L':')) return folder.substr(0, 2) + L"\\" + name;
    constexpr wchar_t kSeparator = L'\\';
#else
    constexpr wchar_t kSeparator = L'/';
#endif
    std::wstring path = folder;
    while (!path.empty() && path.back() == kSeparator) path.pop_back();
    return path + kSeparator + name;
}

// Appends to items without clearing it. Records with no directory entry are skipped silently, so
// true means that the catalog answered, not that each asset has an item.
bool CAssetQueries::QueryItems(const AssetQuery& query, CDirRefTable& items) {
    AssetRecordList assets;
    if (!OK(m_link.catalog.GetAssetList(query, assets))) return false;
    for (const auto& asset : assets) {
        if (!asset) continue;
        // Until this line FullPath is used as the folder alone; the name is joined on before the
        // lookup, which needs the complete path.
        asset->FullPath = JoinAssetPath(asset->FullPath, asset->Name);
        asset->PresentMask[0] |= AssetMask1::FullPath;
        if (!m_link.manager) continue;
        if (DirEntryRefCountPtr item = m_link.manager->GetDirEntry(asset->FullPath)) items.Add(item);
    }
    return true;
}

bool CAssetQueries::GetFolderAssets(int64_t folderID, AssetRecordList& assets) {
    return GetAssetsOfSource(folderID, AssetQuery(), assets);
}

bool CAssetQueries::GetAssetsOfSource(int64_t folderID, const AssetQuery& query, AssetRecordList& assets) {
    // Works on a copy, so the caller's query stays as it was. Folders already in it are replaced
    // by folderID, not added to.
    AssetQuery narrowed = query;
    narrowed.kind = 2;
    narrowed.folderIDs = {folderID};
    return OK(m_link.catalog.GetAssetList(narrowed, assets));
}
