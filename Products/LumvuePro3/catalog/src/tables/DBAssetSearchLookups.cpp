/*
 * Answers lookups over the asset table, by engine relations with a filter or by a full search, and
 * hands back asset ids, records or dates. The date lookups share one path: ForEachDated turns a
 * DateQuery and a time range into a filter, orders the rows by the date column's tag and feeds
 * them to a callback through Walk. The lookup by folder name uses Walk too, after storing the
 * matching folder ids in a temporary table that the asset relation joins to. Folder and category
 * collections go through CDBSearch instead. Id and date-count containers are added to, not
 * cleared.
 */
#include "Catalog/tables/DBAssetSearchLookups.h"

#include <set>

#include "Catalog/connection/DBSearch.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/QueryRecords.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBTempIDTable.h"
#include "Win/CaseMapping.h"
#include "Win/TextCodec.h"
#include "XBase/XBase.h"

namespace assetlookups {
namespace {

// Owns a relation for one scope. Copying is off because two owners would free the same relation
// twice.
struct Relation {
    RELATE4* r;
    explicit Relation(RELATE4* relation) : r(relation) {}
    ~Relation() {
        // The 0 leaves the related data files open; the table objects go on using them after the
        // relation is gone.
        if (r) relate4free(r, 0);
    }
    Relation(const Relation&) = delete;
    Relation& operator=(const Relation&) = delete;
};

// Walks the relation's rows until `row` answers other than 1013.
template <class Row>
int Walk(CDBTableBase& table, RELATE4* relation, bool backwards, Row row) {
    // With no matching rows the first positioning call answers end or begin of file, so the loop
    // is skipped and the walk counts as a success.
    int r = backwards ? relate4bottom(relation) : relate4top(relation);
    while (r == r4success) {
        // CDBS_CANCELLED lets a callback stop early without an error, which FindNearestDate relies
        // on. Other failures reach the caller unchanged.
        if (int result = row(); result != CDBS_SUCCESS) return result == CDBS_CANCELLED ? CDBS_SUCCESS : result;
        r = relate4skip(relation, backwards ? -1 : 1);
    }
    return r == r4eof || r == r4bof ? CDBS_SUCCESS : table.MapCodeBaseResult(r < 0 ? r : -1);
}

// The sum is done in int64_t so that a negative shift works on the unsigned stored value.
CDBTimestamp Shifted(const CDBTimestamp& t, int64_t milliseconds) {
    CDBTimestamp out;
    out.SetValue(uint64_t(int64_t(t.GetValue()) + milliseconds * int64_t(CDBTimestamp::kTicksPerMillisecond)));
    return out;
}

// Runs `row` over the live, local assets whose date lies in [from, to] (either may be
// empty: open), in date order or its reverse, within the query's flag and asset types.
template <class Row>
int ForEachDated(CDBTableManager& tables, const DateQuery& query, const CDBTimestamp& from, const CDBTimestamp& to,
                 bool backwards, Row row) {
    CDBAssetTable* assets = tables.GetAssetTable();
    CDBTableBase* joins = tables.GetTable(CDBTableManager::kJoinAssetTypeFileType);
    if (!assets || !joins) return CDBS_TABLE_UNAVAILABLE;
    // The tag named after the date column supplies the row order, so a column without one is
    // refused.
    TAG4* tag = assets->GetTag(query.dateColumn.c_str());
    if (!tag) return CDBS_FIELD_KIND_UNSUPPORTED;
    // Declared outside the relation's block so that the temporary table outlives the relation that
    // reads it.
    std::unique_ptr<CDBTempIDTable> fileTypes;
    if (!query.assetTypeIds.empty()) {
        // The query names asset types, but asset rows are related by FILE_TP_ID, so the join table
        // translates. If asset type 3 is joined to file types 10 and 12, the temporary table
        // receives 10 and 12.
        std::set<int64_t> wanted(query.assetTypeIds.begin(), query.assetTypeIds.end());
        CDBIDVector ids;
        DATA4* data = joins->GetData();
        int r = d4top(data);
        for (; r == r4success; r = d4skip(data, 1))
            if (!d4deleted(data) && wanted.count(joins->GetInt64Field("ASST_TP_ID")))
                ids.Add(joins->GetInt64Field("FILE_TP_ID"));
        if (r != r4eof) return joins->MapCodeBaseResult(r < 0 ? r : -1);
        fileTypes = std::make_unique<CDBTempIDTable>(assets->GetCore());
        if (int c = fileTypes->Create(); c != CDBS_SUCCESS) return c;
        if (int c = fileTypes->AddIDs(ids); c != CDBS_SUCCESS) return c;
    }
    std::string filter;
    CDBTableBase::BuildDateTimeRange(query.dateColumn.c_str(), from.GetFileTime(), to.GetFileTime(), filter);
    // An empty range text would leave the .AND. parts below without a left side, so a condition on
    // the date column takes its place.
    if (filter.empty()) filter = query.dateColumn + " > DATETIME( 1000, 1, 1, 0, 0, 0, 0)";
    filter += " .AND. VYKONLINE = 0 .AND. .NOT. DELETED()";
    // The flag value excludes: with flagValue 2, rows holding 2 are dropped and the rest stay.
    if (!query.flagColumn.empty()) filter += " .AND. " + query.flagColumn + " <> " + std::to_string(query.flagValue);

    DATA4* data = assets->GetData();
    TAG4* saved = d4tagSelected(data);
    // The relation follows the master table's selected tag, so the tag is chosen before
    // relate4init. The former tag is put back once the inner block has freed the relation.
    d4tagSelect(data, tag);
    int result = CDBS_SUCCESS;
    {
        Relation relation(relate4init(data));
        if (!relation.r) result = assets->MapCodeBaseResult(-1);
        if (result == CDBS_SUCCESS && fileTypes) {
            // With relate4skipRec set below, an asset without a partner in the temporary table is
            // dropped, which makes the join act as a filter on file type.
            RELATE4* slave = relate4createSlave(relation.r, fileTypes->GetData(), "FILE_TP_ID",
                                                fileTypes->GetTag("TEMPID_TAG"));
            if (!slave) result = assets->MapCodeBaseResult(-1);
            else relate4errorAction(slave, relate4skipRec);
        }
        if (result == CDBS_SUCCESS && relate4querySet(relation.r, filter.c_str()) < 0)
            result = assets->MapCodeBaseResult(-1);
        if (result == CDBS_SUCCESS) {
            FIELD4* field = assets->GetField(query.dateColumn.c_str());
            result = Walk(*assets, relation.r, backwards, [&] {
                FILETIME when{};
                assets->ReadDateTime(&when, field);
                return row(CDBTimestamp(when), assets->GetInt64Field("ASSET_ID"));
            });
        }
    }
    d4tagSelect(data, saved);
    return result;
}

// The first moment of the period of `t` at the granularity (0 year, 1 month, 2 day).
CDBTimestamp PeriodStart(const CDBTimestamp& t, int granularity) {
    // The time fields stay zero, so the result is midnight. 19 August 2021 gives 1 January 2021
    // for 0, 1 August 2021 for 1 and 19 August 2021 for 2.
    SYSTEMTIME s = t.GetSystemTime();
    SYSTEMTIME p{};
    p.wYear = s.wYear;
    p.wMonth = granularity >= 1 ? s.wMonth : 1;
    p.wDay = granularity >= 2 ? s.wDay : 1;
    return CDBTimestamp(p);
}

int SearchOne(CDBAssetTable& assets, int64_t id, bool folder, CollectionClass<CDBAssetRec>& out) {
    // The id is this function's own copy, so the address given to Init stays valid until DoSearch
    // has returned.
    CDBSearch search(&assets);
    int r = folder ? search.Init(nullptr, &id, 1, nullptr, 0, nullptr, 0, 0, nullptr, 0, nullptr, 0,
                                 CDBSearch::kFolderSubtrees, &out, nullptr)
                   : search.Init(nullptr, nullptr, 0, &id, 1, nullptr, 0, 0, nullptr, 0, nullptr, 0,
                                 CDBSearch::kCategorySubtrees, &out, nullptr);
    return r == CDBS_SUCCESS ? search.DoSearch() : r;
}

}  // namespace

int CollectFolderAssetsBySearch(CDBAssetTable& assets, int64_t folderId, CollectionClass<CDBAssetRec>& out) {
    return SearchOne(assets, folderId, true, out);
}

int CollectCategoryAssetsBySearch(CDBAssetTable& assets, int64_t categoryId, CollectionClass<CDBAssetRec>& out) {
    return SearchOne(assets, categoryId, false, out);
}

int CollectLocalAssetsInNamedFolders(CDBTableManager& tables, const wchar_t* word, CDBIDVector& ids) {
    CDBAssetTable* assets = tables.GetAssetTable();
    CDBTableBase* folders = tables.GetTable(CDBTableManager::kFolder);
    if (!assets || !folders) return CDBS_TABLE_UNAVAILABLE;
    if (!word || !*word) return CDBS_SUCCESS;
    // Names that begin with the word: a comparison runs over the right operand's length.
    std::string literal;
    CDBTableBase::MakeStringLiteral(win::SimpleUpperWide(word).c_str(), literal);
    CDBTempIDTable matches(assets->GetCore());
    if (int r = matches.Create(); r != CDBS_SUCCESS) return r;
    {
        // The folder ids are gathered first and stored after the walk. The word "trip" becomes
        // "TRIP" and finds both "Trip Rome" and "Tripod".
        CDBIDVector found;
        Relation relation(relate4init(folders->GetData()));
        std::string query = "UPPER(NAME) = " + literal + " .AND. .NOT. DELETED()";
        if (!relation.r || relate4querySet(relation.r, query.c_str()) < 0) return folders->MapCodeBaseResult(-1);
        int r = Walk(*folders, relation.r, false, [&] {
            found.Add(folders->GetInt64Field("FOLDER_ID"));
            return int(CDBS_SUCCESS);
        });
        if (r == CDBS_SUCCESS) r = matches.AddIDs(found);
        if (r != CDBS_SUCCESS) return r;
    }
    Relation relation(relate4init(assets->GetData()));
    if (!relation.r) return assets->MapCodeBaseResult(-1);
    // Joining on FOLDER_ID keeps the assets that lie directly in a matching folder; subfolders
    // count only if their own names match.
    RELATE4* slave = relate4createSlave(relation.r, matches.GetData(), "FOLDER_ID", matches.GetTag("TEMPID_TAG"));
    if (!slave || relate4errorAction(slave, relate4skipRec) < 0 ||
        relate4querySet(relation.r, "VYKONLINE = 0 .AND. .NOT. DELETED()") < 0)
        return assets->MapCodeBaseResult(-1);
    return Walk(*assets, relation.r, false, [&] {
        ids.Add(assets->GetInt64Field("ASSET_ID"));
        return int(CDBS_SUCCESS);
    });
}

int CountAssetsByDate(CDBTableManager& tables, const DateQuery& query, const CDBTimestamp& from,
                      const CDBTimestamp& to, int granularity, CollectionClass<CDBDateCountRec>& out) {
    if (granularity < 0 || granularity > 2) return CDBS_INVALID_ARGUMENT;
    return ForEachDated(tables, query, from, to, false, [&](const CDBTimestamp& when, int64_t assetId) {
        CDBTimestamp start = PeriodStart(when, granularity);
        // The period's start in milliseconds is the key, so all dates of one period meet in one
        // record. At month granularity, 3 May and 28 May of the same year share the key of 1 May.
        const int64_t key = int64_t(start.GetValue() / CDBTimestamp::kTicksPerMillisecond);
        CDBDateCountRec* record = out.Find(key);
        if (!record) {
            record = new CDBDateCountRec;
            record->Date = start;
            out.Add(key, record);
        }
        record->AssetIDs.Add(assetId);
        return int(CDBS_SUCCESS);
    });
}

int FindNearestDate(CDBTableManager& tables, const DateQuery& query, const CDBTimestamp& reference, bool forward,
                    CDBTimestamp* out) {
    bool found = false;
    CDBTimestamp none;
    // The range includes its ends, so the reference is moved by one millisecond to leave itself
    // out. From 10:00:00.000, a forward search starts at 10:00:00.001 and reads upwards; a
    // backward one ends at 09:59:59.999 and reads downwards.
    int r = ForEachDated(tables, query, forward ? Shifted(reference, 1) : none, forward ? none : Shifted(reference, -1),
                         !forward, [&](const CDBTimestamp& when, int64_t) {
                             *out = when;
                             found = true;
                             return int(CDBS_CANCELLED);  // the first row is the answer
                         });
    // Walk reports an early stop and an empty range alike as success, so the found flag tells them
    // apart. On CDBS_NOT_FOUND the output is left untouched.
    return r == CDBS_SUCCESS && !found ? CDBS_NOT_FOUND : r;
}

int CollectAssetsOnDay(CDBTableManager& tables, const DateQuery& query, const CDBTimestamp& date, CDBIDVector& out) {
    CDBTimestamp start = PeriodStart(date, 2);
    // One millisecond short of 24 hours, so that midnight of the next day is not counted: the
    // range runs from 00:00:00.000 to 23:59:59.999.
    CDBTimestamp end = Shifted(start, 86400000 - 1);
    return ForEachDated(tables, query, start, end, false, [&](const CDBTimestamp&, int64_t assetId) {
        out.Add(assetId);
        return int(CDBS_SUCCESS);
    });
}

}  // namespace assetlookups
