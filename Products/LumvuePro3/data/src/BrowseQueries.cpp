// Browse kinds 1 and 3: the catalog's answers to a search, a category, the whole catalog or a
// combined search, as one flat master-list entry. A search's batches arrive on the catalog's
// request thread while the browser thread waits for the run to end.
#include <algorithm>
#include <memory>
#include <semaphore>
#include <unordered_map>

#include "Data/Asset.h"
#include "Data/AssetStore.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/CatalogSeam.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/QueryMerge.h"

namespace {

// What one query run needs: the task, the flat entry being filled and the merge of the runs.
struct QueryContext {
    QueryContext(CBrowserThreadParam& param, CBrowseScanTask& task, CDataManager& dataManager)
        : param(param), task(task), dataManager(dataManager) {}

    CBrowserThreadParam& param;
    CBrowseScanTask& task;
    CDataManager& dataManager;
    CDirRefTable entry;
    int32_t mergeMode = kMergeNone;
    int32_t runs = 1, runsDone = 0;  // of a combined search
    CQueryMerge merge;
    bool failed = false;
    bool stopped = false;               // the run's batches stopped before the final one
    std::binary_semaphore runEnded{0};  // released by the batch that ends the run

    // The request's progress within the run, as a part of all the runs.
    int32_t ProgressOf(int32_t request) const {
        return int32_t((int64_t(runsDone) * 100 + std::clamp(request, 0, 100)) / std::max(runs, 1));
    }
};

// The item of a catalog record: its folder and name joined into the full path.
DirEntryRefCountPtr ItemOf(CDataManager& manager, CDBAssetRec& record) {
    std::wstring path;
    if (!CDataManager::NormalisePath(CAssetStore::JoinAssetPath(record.FullPath, record.Name), path)) return {};
    record.FullPath = path;
    record.PresentMask[0] |= AssetMask1::FullPath;
    return manager.GetDirEntry(path);
}

QueryHits HitsOf(QueryContext& context, AssetRecordList& records) {
    QueryHits hits;
    hits.reserve(records.size());
    for (const auto& record : records) {
        if (context.task.IsCancelled()) break;
        if (!record) continue;
        if (DirEntryRefCountPtr item = ItemOf(context.dataManager, *record))
            hits.push_back({std::move(item), record->AssetID});
    }
    return hits;
}

CDirRefTable TableOf(const QueryHits& hits) {
    CDirRefTable table;
    for (const QueryHit& hit : hits) table.Add(hit.item);
    return table;
}

bool IsLastRun(int32_t mode) { return mode == kMergeNone || mode == kMergeAddLast || mode == kMergeAllOfLast; }

void AddEntry(QueryContext& context) {
    context.param.manager->SetListing({}, context.entry);
}

// One batch of a run's answer; false when the query is to stop.
bool TakeBatch(QueryContext& context, int32_t status, int32_t progress, AssetRecordList& records, bool final) {
    CBrowseScanTask& task = context.task;
    if (task.IsCancelled()) return false;
    if (status != kCatalogCreated) {
        task.PostFilteredTable(CDirRefTable());
        context.failed = true;
        return false;
    }
    QueryHits batch = HitsOf(context, records);
    if (task.IsCancelled()) return false;
    if (!context.merge.Merge(context.mergeMode, final, batch)) {  // waits for more
        if (task.GetPlainFinish()) task.ReportProgress(context.ProgressOf(progress));
        return true;
    }
    CDirRefTable delivered = TableOf(batch);
    for (int32_t i = 0; i < delivered.GetCount(); ++i) context.entry.Add(delivered.GetAt(i));
    const bool last = final && IsLastRun(context.mergeMode);
    if (!task.GetPlainFinish()) {
        if (last) AddEntry(context);
        return true;
    }
    CBrowseAndScanManager& manager = *context.param.manager;
    const BrowseViewCallbacks view = CBrowseAndScanManager::GetViewCallbacks();
    CDirRefTable filtered;
    if (view.filter) view.filter(manager.GetViewCallbackContext(1), &delivered, &filtered, 0);
    else filtered = delivered;
    if (task.IsCancelled()) return false;
    if (view.takeFiltered) view.takeFiltered(manager.GetViewCallbackContext(2), &filtered);
    if (!last) {
        task.ReportProgress(context.ProgressOf(progress));
        task.PostPartialTable(filtered);
        return true;
    }
    AddEntry(context);
    task.SetItems(context.entry);
    task.DeliverResults();
    task.PostFilteredTable(filtered);
    return true;
}

// Runs one query, its batches taken on the catalog's thread as they come, and waits for its end;
// false when the query is to stop.
bool Run(QueryContext& context, const AssetQuery& query) {
    context.stopped = false;
    const auto batch = [&context](int32_t status, int32_t progress, AssetRecordList& records, bool final) {
        const bool goOn = TakeBatch(context, status, progress, records, final);
        if (!goOn) context.stopped = true;
        // The waiting browser thread frees the context once released: nothing touches it after.
        if (final || !goOn) context.runEnded.release();
        return !goOn;
    };
    CAssetStore* store = context.dataManager.GetAssetStore();
    if (!store || !store->Search(query, batch)) {
        AssetRecordList none;
        TakeBatch(context, kCatalogNoDatabase, 0, none, true);
        return false;
    }
    context.runEnded.acquire();
    ++context.runsDone;
    return !context.stopped;
}

// The category's assets, each tagged with its place in the category from its join record.
void CategoryQuery(QueryContext& context, int64_t categoryID) {
    CAssetStore* store = context.dataManager.GetAssetStore();
    std::vector<CDBJoinCategoryAssetRec> joins;
    if (!store || !store->GetCategoryAssetJoinList(categoryID, false, joins) || joins.empty()) return;
    AssetQuery query;
    std::unordered_map<int64_t, const CDBJoinCategoryAssetRec*> joinOf;
    for (const CDBJoinCategoryAssetRec& join : joins)
        if (joinOf.emplace(join.AssetID, &join).second) query.ids.push_back(join.AssetID);
    AssetRecordList records;
    if (store->GetCatalog().GetAssetList(query, records) != kCatalogCreated) return;
    for (QueryHit& hit : HitsOf(context, records)) {
        const auto join = joinOf.find(hit.asset);
        if (join == joinOf.end()) continue;
        if (const std::shared_ptr<CAsset> asset = hit.item->GetAsset())
            asset->TakeStoredSortPosition(join->second->SortOrder, join->second->CategoryID);
        context.entry.Add(hit.item);
    }
    if (context.task.IsCancelled()) return;
    AddEntry(context);
}

void AddCategories(const std::vector<CCategory>& categories, AssetQuery& query) {
    CAssetStore::AddQueryCategories(categories, query);
}

// The name mask comes first even when empty: a word must never be taken for it.
void AddTexts(const std::wstring& mask, const std::vector<std::wstring>& words, AssetQuery& query) {
    if (mask.empty() && words.empty()) return;
    query.texts.push_back(mask);
    query.texts.insert(query.texts.end(), words.begin(), words.end());
}

bool HasCriteria(const CBrowseParam& param) {
    return param.folders.GetCount() > 0 || !param.categories.empty() || !param.dateRanges.empty() || !param.phrases.empty() ||
           !param.activities.empty() || !param.strings.empty() || !param.identifiers.empty() ||
           !param.searches.empty() || !param.text.empty() || !param.secondText.empty() || param.queryFlags != 0;
}

AssetQuery SearchOf(const CBrowseParam& param) {
    AssetQuery query;
    AddCategories(param.categories, query);
    for (const CCalendarDateRange& range : param.dateRanges) {
        CDBDateRangeRec rec;
        range.GetStartDate(rec.Start);
        range.GetEndDate(rec.End);
        query.dateRanges.push_back(rec);
    }
    query.phrases = param.phrases;
    query.activities = param.activities;
    std::vector<std::wstring> words = param.strings;
    if (!param.secondText.empty()) words.push_back(param.secondText);
    AddTexts(param.text, words, query);
    // The identifiers name the fields the words are looked for in, not assets.
    query.textFieldIDs = param.identifiers;
    query.values = {param.queryValues[0], param.queryValues[1], param.queryFlags, param.moreQueryValues[0],
                    param.moreQueryValues[1]};
    return query;
}

AssetQuery SearchOf(const CSingleSearchParam& search) {
    AssetQuery query;
    AddCategories(search.categories, query);
    query.phrases = search.phrases;
    AddTexts(search.text, search.strings, query);
    query.textFieldIDs = search.identifiers;
    // The further field is the words' lookup field, which the catalog takes after the search
    // options (the first two values are the date field's).
    query.values = {0, 0, search.flags & ~CSingleSearchParam::kAllOf, search.values[0], search.value};
    return query;
}

// The "all of" searches first (narrowing), then the others (adding what lies in them).
void CombinedSearch(QueryContext& context) {
    std::vector<const CSingleSearchParam*> allOf, others;
    for (const CSingleSearchParam& search : context.param.searches)
        (search.flags & CSingleSearchParam::kAllOf ? allOf : others).push_back(&search);
    context.runs = int32_t(allOf.size() + others.size());
    for (size_t i = 0; i < allOf.size(); ++i) {
        context.mergeMode = i + 1 == allOf.size() && others.empty() ? kMergeAllOfLast : kMergeAllOf;
        if (!Run(context, SearchOf(*allOf[i]))) return;
    }
    for (size_t i = 0; i < others.size(); ++i) {
        context.mergeMode = i + 1 == others.size() ? kMergeAddLast : kMergeAdd;
        if (!Run(context, SearchOf(*others[i]))) return;
    }
}

}  // namespace

void GetItemsForAssetIDs(CDataManager* manager, CDirRefTable& out, const CDBIDVector& assetIDs) {
    CAssetStore* store = manager ? manager->GetAssetStore() : nullptr;
    if (!store || assetIDs.GetCount() == 0) return;
    AssetQuery query;
    for (int i = 0; i < assetIDs.GetCount(); ++i) query.ids.push_back(assetIDs.GetAt(i));
    AssetRecordList records;
    if (store->GetCatalog().GetAssetList(query, records) != kCatalogCreated) return;
    for (const auto& record : records)
        if (record)
            if (DirEntryRefCountPtr item = ItemOf(*manager, *record)) out.Add(item);
}

int32_t CatalogQuery(CBrowserThreadParam& param) {
    CBrowseScanTask& task = *param.task;
    CBrowseAndScanManager& manager = *param.manager;
    CDataManager* dataManager = manager.GetDataManager();
    manager.ClearListing();
    if (task.GetPlainFinish()) task.ReportProgress(0);
    if (!dataManager) return task.IsCancelled() ? 0 : 1;
    QueryContext context(param, task, *dataManager);
    const auto group = [&] { return CBrowseAndScanManager::GetRoutines().group(param); };
    switch (param.queryKind) {
    case 0:
        if (HasCriteria(param)) {
            AssetQuery query = SearchOf(param);
            // Route 1 asks for the records of the identifiers alone.
            if (param.queryRoute == 1) {
                query = AssetQuery();
                query.ids = param.identifiers;
                query.values = {param.identifierQueryValue};
            }
            // A search within folders finds only what lies in them; a folder the catalog cannot
            // name finds nothing, never the whole catalog.
            CAssetStore* store = dataManager->GetAssetStore();
            const bool scoped = param.queryRoute == 1 || param.folders.GetCount() == 0 ||
                                (store && store->AddQueryFolders(param.folders, query));
            if (scoped) Run(context, query);
        }
        if (task.IsCancelled()) return 0;
        return task.GetPlainFinish() ? 1 : group();
    case 1:
        if (!param.categories.empty()) CategoryQuery(context, param.categories.front().GetID());
        return task.IsCancelled() ? 0 : group();
    case 2:
        Run(context, AssetQuery());
        return task.IsCancelled() ? 0 : group();
    case 3:
        if (param.searches.empty()) return task.GetPlainFinish() ? 1 : group();
        CombinedSearch(context);
        if (task.IsCancelled()) return 0;
        return task.GetPlainFinish() ? 1 : group();
    default:
        return 1;
    }
}
