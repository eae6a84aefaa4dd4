// The quick-search box: words with `+`, `|` and `-`, each looked up in the full-text word
// index (and, on request, in file, folder and category names), combined left to right.
#include <cwchar>
#include <vector>

#include "Catalog/connection/DBConnectionCore.h"
#include "Catalog/connection/DBQueryInterface.h"
#include "Catalog/connection/DBSearch.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/Queues.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBFTSTables.h"
#include "Catalog/tables/DBFolderPath.h"
#include "InterfaceOps.h"
#include "XBase/XBase.h"

namespace {
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }
}  // namespace

bool CDBQueryInterface::NextWord(const std::wstring& text, size_t& position, std::wstring& word, int& mode) {
    size_t i = position;
    if (i == 0)
        while (i < text.size() && IsBlank(text[i])) ++i;
    mode = 0;
    bool blank = false;
    wchar_t last = 0;  // the last operator of this walk
    for (; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (IsBlank(c)) {
            blank = true;
        } else if (c == L'+') {
            if (last == L'|' || last == L'-') return false;
            mode = 1, last = c;
        } else if (c == L'-') {
            if (last == L'|') return false;
            mode = 3, last = c;
        } else if (c == L'|') {
            if (last == L'+' || last == L'-') return false;
            mode = 2, last = c;
        } else {
            break;
        }
    }
    if (i >= text.size()) return false;
    if (mode == 0 && blank) mode = 1;
    size_t end = i;
    while (end < text.size() && !IsBlank(text[end]) && text[end] != L'+' && text[end] != L'|') ++end;
    word = text.substr(i, end - i);
    position = end;
    return true;
}

std::wstring CDBQueryInterface::TrimWord(const std::wstring& word) {
    static const wchar_t* const kCut = L"~`!@#^&*()+={}[]|-_\\:;'\",<.>/?";
    size_t first = word.find_first_not_of(kCut);
    if (first == std::wstring::npos) return {};
    return word.substr(first, word.find_last_not_of(kCut) - first + 1);
}

int CDBQueryInterface::WordAssets(const std::wstring& word, uint32_t options, CDBIDVector& ids) {
    CDBTableManager& tables = *GetCore()->GetTableManager();
    CDBAssetTable* assets = tables.GetAssetTable();
    const std::wstring trimmed = TrimWord(word);
    if (!trimmed.empty()) {
        CDBJoinAssetFTSSearchWordTable* index = tables.GetJoinAssetFTSSearchWordTable();
        if (!index) return CDBS_TABLE_UNAVAILABLE;
        if (int r = tables.RequireOpen(CDBTableManager::kJoinAssetFTSSearchWord, L"a full-text search");
            r != CDBS_SUCCESS)
            return r;
        if (int r = index->GetAssetsForWord(trimmed, ids); r != CDBS_SUCCESS) return r;
    }
    if (options & kCategoryNames) {
        // The word as typed, as a whole word in category names, over every local asset.
        CollectionClass<CDBAssetRec> found;
        CDBSearch search(assets);
        const wchar_t* words[] = {word.c_str()};
        int r = search.Init(L"", nullptr, 0, nullptr, 0, nullptr, 0, 0, nullptr, 0, nullptr, 0,
                            CDBSearch::kWordSearch | CDBSearch::kWordsInCategoryNames | CDBSearch::kWholeWords |
                                CDBSearch::kWordsOverCatalog,
                            &found, nullptr);
        if (r == CDBS_SUCCESS) r = search.InitStringORSearch(words, 1, nullptr, 0, 0);
        if (r == CDBS_SUCCESS) r = search.SetReadFields(nullptr, 0, 0, 0);
        if (r == CDBS_SUCCESS) r = search.DoSearch();
        if (r != CDBS_SUCCESS) return r;
        CDBIDVector more;
        for (CDBAssetRec* rec = found.GetFirst(); rec; rec = found.GetNext()) more.Add(rec->AssetID);
        ids.AddMissing(more);
    }
    if ((options & kFileNames) && !trimmed.empty()) {
        CDBIDVector more;
        if (int r = assets->CollectLocalAssetsByName(trimmed.c_str(), more); r != CDBS_SUCCESS) return r;
        ids.AddMissing(more);
    }
    if ((options & kFolderNames) && !trimmed.empty()) {
        CDBIDVector more;
        if (int r = assets->CollectLocalAssetsInNamedFolders(trimmed.c_str(), more); r != CDBS_SUCCESS)
            return r;
        ids.AddMissing(more);
    }
    return CDBS_SUCCESS;
}

int CDBQueryInterface::FullTextSearch(const wchar_t* text, uint32_t options, const int64_t* readFieldIds,
                                      int readFieldCount, uint32_t mask1, uint32_t mask2,
                                      CollectionClass<CDBAssetRec>* output, CQueryResultQueue* queue) {
    return ifops::Report("CDBQueryInterface::FullTextSearch", [&]() -> int {
        if (!output && !queue) return CDBS_INVALID_ARGUMENT;
        CDBAssetTable* assets = Assets();
        if (!assets) return CDBS_TABLE_UNAVAILABLE;
        if (!queue) output->RemoveAll();
        const std::wstring query = text ? text : L"";
        CDBIDVector result;
        size_t position = 0;
        std::wstring word;
        int mode = 0;
        while (NextWord(query, position, word, mode)) {
            if (mode == 0) result.RemoveAll();
            if ((mode == 1 || mode == 3) && result.GetCount() == 0) continue;
            CDBIDVector found;
            // A failing look-up is the search's failure, not an empty word.
            if (int r = WordAssets(word, options, found); r != CDBS_SUCCESS) return r;
            switch (mode) {
            case 0: result.AppendAll(found); break;
            case 1: result.Intersect(found); break;
            case 2: result.AddMissing(found); break;
            default: result.RemoveEach(found); break;
            }
        }

        CDBIDVector readFields;
        readFields.AddArray(readFieldIds, readFieldIds ? readFieldCount : 0);
        const uint32_t columns = mask1 & ~(CDBSearch::kReadFolderPath | CDBSearch::kReadRemovable);
        auto batch = std::make_unique<CollectionClass<CDBAssetRec>>();
        CollectionClass<CDBAssetRec>* target = queue ? batch.get() : output;
        // The found assets are read in record order, each where it stands: no seek per asset.
        std::vector<long> records;
        if (int r = assets->RecordNumbersOfIDs(result.GetIDs(), records); r < 0) return assets->MapCodeBaseResult(r);
        DATA4* data = assets->GetData();
        const CDBTableBase::ReadSpan span(*assets, records, assets->MemoFieldsRead(columns, mask2));
        if (span.Failed()) return assets->MapCodeBaseResult(span.Failed());
        const int n = int(records.size());
        for (int k = 0; k < n; ++k) {
            const int at = d4go(data, records[size_t(k)]);
            if (at < 0) return assets->MapCodeBaseResult(at);
            if (at != r4success || d4deleted(data)) continue;
            auto rec = std::make_unique<CDBAssetRec>();
            const int64_t id = assets->GetInt64Field("ASSET_ID");
            int r = assets->GetAssetWithFieldValues(id, columns, mask2, readFields, *rec, 0);
            if (r == CDBS_SUCCESS && (mask1 & CDBSearch::kReadFolderPath))
                r = CDBFolderPath(GetCore()).FillAssetFolderPath(rec.get());
            if (r == CDBS_SUCCESS && (mask1 & CDBSearch::kReadRemovable))
                r = CDBIsFolderRemovable(GetCore()).FillAssetRemovable(rec.get());
            if (target->Add(id, rec.get())) rec.release();
            if (r != CDBS_SUCCESS) return r;
            if (queue && batch->GetCount() >= CDBSearch::kBatchSize) {
                if (!queue->PostResult(CQueryPayload(std::move(batch)), 0, int(100LL * (k + 1) / n)))
                    return CDBS_CANCELLED;
                batch = std::make_unique<CollectionClass<CDBAssetRec>>();
                target = batch.get();
            }
        }
        if (queue && !queue->PostResult(CQueryPayload(std::move(batch)), 513, 100)) return CDBS_CANCELLED;
        return CDBS_SUCCESS;
    }());
}
