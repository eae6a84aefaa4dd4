// Asset lists and searches of the request-layer catalog: the same criteria run at once on the
// handle, stream from the request layer's worker, or are posted for the layer to run.
#include <map>
#include <unordered_set>

#include "Catalog/connection/DBSearch.h"
#include "Catalog/records/AssetRecords.h"
#include "Data/RequestLayerCatalog.h"
#include "RequestLayerCatalogParts.h"

using requestlayer::Collection;
using requestlayer::DataOrNull;
using Requests = CDatabaseRequestManager;

namespace {

// Every column, the folder path among them (which the data layer joins with the name); the
// removable flag asks the folder's volume and stays out.
constexpr uint32_t kQueryMask1 = ~uint32_t(CDBSearch::kReadRemovable);
constexpr uint32_t kQueryMask2 = ~0u;

int32_t ValueAt(const AssetQuery& query, size_t index) {
    return index < query.values.size() ? query.values[index] : 0;
}

// The criteria as the catalog's search takes them: the first text is the name mask, the
// others the words of an "any of" search looked for in the text fields; the numbers are the date
// field, a reserved value, the search options and the two word-search options (the first the
// lookup field), in that order.
CAsyncGetAssetListArgs SearchArgsOf(const AssetQuery& query) {
    CAsyncGetAssetListArgs args;
    if (!query.texts.empty()) {
        args.SearchText = query.texts.front();
        args.Strings.assign(query.texts.begin() + 1, query.texts.end());
    }
    args.StringIDs = query.textFieldIDs;
    // The catalog's search wants some criterion besides words: without one every asset is a
    // candidate, by name.
    const bool none = args.SearchText.empty() && query.folderIDs.empty() && query.categoryIDs.empty() &&
                      query.dateRanges.empty() && query.phrases.empty() && query.activities.empty();
    if (none) args.SearchText = L"*";
    args.FolderIDs = query.folderIDs;
    args.CategoryIDs = query.categoryIDs;
    args.DateRanges = query.dateRanges;
    args.Phrases = query.phrases;
    args.Activities = query.activities;
    args.Value8 = ValueAt(query, 0);
    args.Value9 = ValueAt(query, 1);
    args.SearchFlags = ValueAt(query, 2);
    args.StringOption1 = ValueAt(query, 3);
    args.StringOption2 = ValueAt(query, 4);
    args.Value23 = int64_t((uint64_t(kQueryMask2) << 32) | kQueryMask1);
    return args;
}

// A query naming assets and nothing else reads them by ID; the catalog's search has no such
// criterion, so with other criteria the IDs narrow what it finds.
bool IDsOnly(const AssetQuery& query) {
    return !query.ids.empty() && query.texts.empty() && query.folderIDs.empty() && query.categoryIDs.empty() &&
           query.dateRanges.empty() && query.phrases.empty() && query.activities.empty();
}

// Moves the records the IDs allow (all without IDs) from a collection into the list.
void Take(CollectionClass<CDBAssetRec>& records, const std::unordered_set<int64_t>& ids, AssetRecordList& out) {
    for (std::unique_ptr<CDBAssetRec>& record : Collection<CDBAssetRec>::TakeFrom(records))
        if (ids.empty() || ids.contains(record->AssetID)) out.push_back(std::move(record));
}

const wchar_t* TextOrNull(const std::wstring& text) {
    return text.empty() ? nullptr : text.c_str();
}

// The catalog names a folder by its path below its root, in parts joined by backslashes; the data
// layer by its path in the file system. A root at an absolute system path (a volume's mount
// point) gives the folder's path there; the paths of other roots (discs, network servers) stay.
using RootPaths = std::map<int64_t, std::wstring>;

void ToLocalPath(const RootPaths& roots, CDBAssetRec& record) {
    const auto root = roots.find(record.FolderRootID);
    if (root == roots.end() || record.FullPath.starts_with(L'/')) return;
    std::wstring path = root->second;
    if (path.empty() || path.back() != L'/') path += L'/';
    for (wchar_t c : record.FullPath) {
        if (c == L'\\') c = L'/';
        if (c == L'/' && path.back() == L'/') continue;
        path += c;
    }
    record.FullPath = path;
}

void ToLocalPaths(const RootPaths& roots, AssetRecordList& records) {
    for (const std::unique_ptr<CDBAssetRec>& record : records)
        if (record) ToLocalPath(roots, *record);
}

}  // namespace

RootPaths CRequestLayerCatalog::LocalRootPaths() {
    std::vector<CDBFolderRootRec> roots;
    RootPaths paths;
    if (GetFolderRootList(roots) != CDBR_SUCCESS) return paths;
    for (const CDBFolderRootRec& root : roots)
        if (root.SysPath.starts_with(L'/')) paths[root.ID] = root.SysPath;
    return paths;
}

int32_t CRequestLayerCatalog::GetAssetList(const AssetQuery& query, AssetRecordList& out) {
    out.clear();
    CollectionClass<CDBAssetRec> found;
    int32_t status;
    if (IDsOnly(query)) {
        status = Run([&](Requests& r, CLocalDatabase* db) {
            return r.GetAssetInfo(db, query.ids.data(), int(query.ids.size()), nullptr, 0, kQueryMask1, kQueryMask2,
                                  &found);
        });
    } else {
        const CAsyncGetAssetListArgs args = SearchArgsOf(query);
        std::vector<const wchar_t*> words;
        for (const std::wstring& word : args.Strings) words.push_back(TextOrNull(word));
        status = Run([&](Requests& r, CLocalDatabase* db) {
            return r.GetAssetList(db, TextOrNull(args.SearchText), DataOrNull(args.FolderIDs), int(args.FolderIDs.size()),
                                  DataOrNull(args.CategoryIDs), int(args.CategoryIDs.size()),
                                  DataOrNull(args.DateRanges), int(args.DateRanges.size()), args.Value8,
                                  DataOrNull(args.Phrases), int(args.Phrases.size()), DataOrNull(args.Activities),
                                  int(args.Activities.size()), DataOrNull(words), int(words.size()),
                                  DataOrNull(args.StringIDs), int(args.StringIDs.size()),
                                  args.StringOption1, uint32_t(args.SearchFlags), nullptr, 0, kQueryMask1,
                                  kQueryMask2, &found);
        });
    }
    if (status == CDBR_SUCCESS) {
        Take(found, {query.ids.begin(), query.ids.end()}, out);
        ToLocalPaths(LocalRootPaths(), out);
    }
    return status;
}

int32_t CRequestLayerCatalog::StreamAssetQuery(const AssetQuery& query, AssetBatchCallback callback) {
    // Read by ID there is nothing to stream: the whole list comes at once.
    if (IDsOnly(query)) return CatalogRequests::StreamAssetQuery(query, std::move(callback));
    CAsyncGetAssetListArgs args = SearchArgsOf(query);
    // The worker may call after this returns: the callback owns what it reads.
    args.Callback = [callback = std::move(callback), ids = std::unordered_set<int64_t>(query.ids.begin(), query.ids.end()),
                     roots = LocalRootPaths()](const CRequestStatus& status, CQueryPayload payload, int finished) {
        AssetRecordList records;
        if (auto* batch = payload.Get<CollectionClass<CDBAssetRec>>()) Take(*batch, ids, records);
        ToLocalPaths(roots, records);
        return callback(status.Code, status.Percent, records, finished != 0) ? 1 : 0;
    };
    // A handle of its own, which the layer deletes when the search ends.
    std::unique_ptr<CLocalDatabase> handle = m_requests.CreateDatabase(m_path);
    return m_requests.AsyncGetAssetList(handle, std::move(args));
}

int32_t CRequestLayerCatalog::PostAssetQuery(const std::wstring& catalog, const AssetQuery& query) {
    std::unique_ptr<CLocalDatabase> handle = m_requests.CreateDatabase(catalog.empty() ? m_path : catalog);
    return m_requests.AsyncGetAssetList(handle, SearchArgsOf(query));
}

int32_t CRequestLayerCatalog::GetOfflineEditList(bool edited, uint32_t word1, uint32_t word2,
                                                 const std::vector<int64_t>& fieldIDs, AssetRecordList& out) {
    Collection<CDBAssetRec> assets;
    CDBIDVector fields;
    for (int64_t id : fieldIDs) fields.Add(id);
    const int32_t status = Run([&](Requests& r, CLocalDatabase* db) {
        return r.GetOfflineEditList(db, &assets, edited ? 1 : 0, word1, word2, &fields);
    });
    out.clear();
    if (status != CDBR_SUCCESS) return status;
    out = assets.Release();
    // The folders as the file system names them, as the other asset lists give them.
    if (word1 & AssetMask1::FullPath) ToLocalPaths(LocalRootPaths(), out);
    return status;
}

int32_t CRequestLayerCatalog::GetAssetInfoByKey(uint64_t key, uint32_t word1, uint32_t word2,
                                                CollectionClass<CDBAssetRec>& out) {
    // The key is a folder's: its assets, read with the caller's columns.
    const int64_t folder = int64_t(key);
    const int32_t status = Run([&](Requests& r, CLocalDatabase* db) {
        return r.GetAssetList(db, nullptr, &folder, 1, nullptr, 0, nullptr, 0, 0, nullptr, 0, nullptr, 0, nullptr, 0,
                              nullptr, 0, 0, 0, nullptr, 0, word1, word2, &out);
    });
    if (status == CDBR_SUCCESS && (word1 & AssetMask1::FullPath)) {
        const RootPaths roots = LocalRootPaths();
        for (CDBAssetRec* record = out.GetFirst(); record; record = out.GetNext()) ToLocalPath(roots, *record);
    }
    return status;
}

int32_t CRequestLayerCatalog::GetTaggedAssets(std::vector<int64_t>& ids) {
    ids.clear();
    CollectionClass<CDBAssetRec> tagged;
    const CDBIDVector none;
    const uint32_t masks[2] = {0, 0};
    const int32_t status =
        Run([&](Requests& r, CLocalDatabase* db) { return r.GetTaggedAssets(db, &none, masks, &tagged); });
    if (status == CDBR_SUCCESS)
        for (CDBAssetRec* record = tagged.GetFirst(); record; record = tagged.GetNext()) ids.push_back(record->AssetID);
    return status;
}

int32_t CRequestLayerCatalog::MatchAssetCategories(const std::vector<int64_t>& assets,
                                                   const std::vector<int64_t>& categories, int32_t mode,
                                                   std::vector<int32_t>& flags) {
    flags.clear();
    if (assets.empty()) return CDBR_SUCCESS;  // the catalog refuses an empty table
    std::vector<int> answers(assets.size(), 0);
    const int32_t status = Run([&](Requests& r, CLocalDatabase* db) {
        return r.AreAssetsInCategories(db, &assets, &answers, &categories, uint32_t(mode));
    });
    if (status == CDBR_SUCCESS) flags.assign(answers.begin(), answers.end());
    return status;
}

int32_t CRequestLayerCatalog::AreAssetsInCategories(const CDBIDVector& assets, bool& any) {
    // Whether some category holds any of the assets: the categorised flags of each.
    any = false;
    if (assets.GetCount() == 0) return CDBR_SUCCESS;
    std::vector<int64_t> ids;
    for (int i = 0; i < assets.GetCount(); ++i) ids.push_back(assets.GetAt(i));
    std::vector<int32_t> flags;
    const int32_t status = IsAssetCategorized(ids, flags);
    for (int32_t flag : flags) any = any || flag != 0;
    return status;
}
