// Browse kinds 1 and 3: the catalog's answers to a search, a category, the whole catalog or a
// combined search, as one flat master-list entry. The catalog answers each run on the browser
// thread in one final batch; a batch goes through the same steps a streamed one would.
#include <memory>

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
    int32_t progress = 0;  // percent of the runs done once this run ends
    CQueryMerge merge;
    bool failed = false;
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
bool TakeBatch(QueryContext& context, int32_t status, AssetRecordList& records, bool final) {
    CBrowseScanTask& task = context.task;
    if (task.IsCancelled()) return false;
    if (status != kCatalogCreated) {
        task.PostFilteredTable(CDirRefTable());
        context.failed = true;
        return false;
    }
    QueryHits batch = HitsOf(context, records);
    if (task.IsCancelled()) return false;
    if (!context.merge.Merge(context.mergeMode, final, batch)) return true;  // waits for more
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
        task.ReportProgress(context.progress);
        task.PostPartialTable(filtered);
        return true;
    }
    AddEntry(context);
    task.SetItems(context.entry);
    task.DeliverResults();
    task.PostFilteredTable(filtered);
    return true;
}

// Runs one query and hands its answer to the batch steps; false when the query is to stop.
bool Run(QueryContext& context, const AssetQuery& query) {
    CAssetStore* store = context.dataManager.GetAssetStore();
    AssetRecordList records;
    const int32_t status = store ? store->GetCatalog().GetAssetList(query, records) : kCatalogNoDatabase;
    return TakeBatch(context, status, records, true);
}

void AddCategories(const std::vector<CCategory>& categories, AssetQuery& query) {
    CAssetStore::AddQueryCategories(categories, query);
}

bool HasCriteria(const CBrowseParam& param) {
    return !param.categories.empty() || !param.dateRanges.empty() || !param.phrases.empty() ||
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
    if (!param.text.empty()) query.texts.push_back(param.text);
    query.texts.insert(query.texts.end(), param.strings.begin(), param.strings.end());
    if (!param.secondText.empty()) query.texts.push_back(param.secondText);
    query.ids = param.identifiers;
    query.values = {param.queryValues[0], param.queryValues[1], param.queryFlags, param.moreQueryValues[0],
                    param.moreQueryValues[1]};
    return query;
}

AssetQuery SearchOf(const CSingleSearchParam& search) {
    AssetQuery query;
    AddCategories(search.categories, query);
    query.phrases = search.phrases;
    if (!search.text.empty()) query.texts.push_back(search.text);
    query.texts.insert(query.texts.end(), search.strings.begin(), search.strings.end());
    query.ids = search.identifiers;
    query.values = {search.values[0], search.values[1], search.flags & ~CSingleSearchParam::kAllOf, search.value};
    return query;
}

// The "all of" searches first (narrowing), then the others (adding what lies in them).
void CombinedSearch(QueryContext& context) {
    std::vector<const CSingleSearchParam*> allOf, others;
    for (const CSingleSearchParam& search : context.param.searches)
        (search.flags & CSingleSearchParam::kAllOf ? allOf : others).push_back(&search);
    const size_t runs = allOf.size() + others.size();
    for (size_t i = 0; i < allOf.size(); ++i) {
        context.mergeMode = i + 1 == allOf.size() && others.empty() ? kMergeAllOfLast : kMergeAllOf;
        context.progress = int32_t(100 * (i + 1) / runs);
        if (!Run(context, SearchOf(*allOf[i]))) return;
    }
    for (size_t i = 0; i < others.size(); ++i) {
        context.mergeMode = i + 1 == others.size() ? kMergeAddLast : kMergeAdd;
        context.progress = int32_t(100 * (allOf.size() + i + 1) / runs);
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
            Run(context, query);
        }
        if (task.IsCancelled()) return 0;
        return task.GetPlainFinish() ? 1 : group();
    case 1: {
        if (param.categories.empty()) return group();
        AssetQuery query;
        query.kind = 2;
        query.categoryIDs = {param.categories.front().GetID()};
        Run(context, query);
        return task.IsCancelled() ? 0 : group();
    }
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
