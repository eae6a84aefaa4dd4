// The stages of a search: every stage walks an engine relation restricted to the current
// result and writes the ids it takes into a temporary id table of its own, which then
// becomes the current result; the last one is read back into asset records.
#include <algorithm>
#include <map>
#include <set>

#include "Catalog/connection/DBConnectionCore.h"
#include "Catalog/connection/DBSearch.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/FieldValues.h"
#include "Catalog/records/Queues.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBCategoryTables.h"
#include "Catalog/tables/DBFolderPath.h"
#include "Catalog/tables/DBFolderTable.h"
#include "Catalog/tables/DBSubTableBase.h"
#include "Catalog/tables/DBTempIDTable.h"
#include "Catalog/tables/DBTempLVITable.h"
#include "Win/CaseMapping.h"
#include "Win/TextCodec.h"
#include "XBase/XBase.h"

namespace {

// A relation freed on every way out.
struct Relation {
    RELATE4* r;
    explicit Relation(RELATE4* relation) : r(relation) {}
    ~Relation() {
        // Freeing the master frees its slaves too; the 0 leaves the tables open, as they belong to
        // others.
        if (r) relate4free(r, 0);
    }
    Relation(const Relation&) = delete;
    Relation& operator=(const Relation&) = delete;
};

// The selected tag of a table, put back on every way out.
struct TagScope {
    DATA4* data;
    TAG4* saved;
    // The current tag is read before the new one is selected. Declare this before a relation on
    // the same table, so that the relation is gone when the tag goes back.
    TagScope(DATA4* d, TAG4* tag) : data(d), saved(d4tagSelected(d)) { d4tagSelect(d, tag); }
    ~TagScope() { d4tagSelect(data, saved); }
    TagScope(const TagScope&) = delete;
    TagScope& operator=(const TagScope&) = delete;
};

// Adds a table to a relation; the expression is evaluated on the master and sought in the slave's
// tag. With relate4exact the slave gives one matching row, with relate4scan every one. When
// nothing matches, relate4skipRec drops the master row, so the slave filters, while relate4blank
// keeps it with a blank slave record.
RELATE4* Slave(RELATE4* master, CDBTableBase* table, const char* expression, const char* tag, int type, int action) {
    RELATE4* slave = relate4createSlave(master, table->GetData(), expression, table->GetTag(tag));
    if (slave) {
        relate4type(slave, type);
        relate4errorAction(slave, action);
    }
    return slave;
}

// The pieces of a text between blanks and tabs, upper-cased.
std::vector<std::wstring> Pieces(const std::wstring& text) {
    std::vector<std::wstring> pieces;
    std::wstring upper = win::SimpleUpperWide(text);
    size_t i = 0;
    while (i < upper.size()) {
        size_t end = upper.find_first_of(L" \t", i);
        if (end == std::wstring::npos) end = upper.size();
        // Runs of blanks give no empty pieces. Punctuation stays attached: "red, blue" gives
        // "RED," and "BLUE".
        if (end > i) pieces.push_back(upper.substr(i, end - i));
        i = end + 1;
    }
    return pieces;
}

}  // namespace

// The table is returned even when it could not be created, so the result must be tested before the
// table is used.
std::unique_ptr<CDBTempIDTable> CDBSearch::NewIDTable(int* result) {
    auto table = std::make_unique<CDBTempIDTable>(m_core);
    *result = table->Create();
    return table;
}

// Runs the row function over every row of a relation and stops at its first failure. Reaching the
// end is success; any other code of the engine becomes an error. With skipMaster the walk goes on
// by master records, for stages that need no more than one visit to each.
int CDBSearch::Walk(RELATE4* relation, bool skipMaster, const std::function<int()>& row) {
    if (!m_optimize) relate4optimizeSet(relation, 0);
    int r = relate4top(relation);
    while (r == r4success) {
        ++m_rowsVisited;
        if (int result = row(); result != CDBS_SUCCESS) return result;
        r = skipMaster ? relate4skipMaster(relation, 1) : relate4skip(relation, 1);
    }
    return r == r4eof ? CDBS_SUCCESS : m_assets->MapCodeBaseResult(r < 0 ? r : -1);
}

// Links the master's ASSET_ID to the current result and drops rows whose asset is not in it.
// Without a current result nothing is restricted, and the stage sees its whole table.
int CDBSearch::RestrictToCurrent(RELATE4* relation, bool exact) {
    if (!m_current || !m_current->IsOpen()) return CDBS_SUCCESS;
    return Slave(relation, m_current, "ASSET_ID", "TEMPID_TAG", exact ? relate4exact : relate4scan, relate4skipRec)
               ? CDBS_SUCCESS
               : m_assets->MapCodeBaseResult(-1);
}

// Chooses the cheapest plan: a mask alone scans names, categories alone go straight to their
// stage, and other requests try index sets before the stages. Init must have succeeded first. The
// stages run one after another, each narrowing m_current, and the delivery comes last.
int CDBSearch::DoSearch() {
    static const wchar_t* const kLabel = L"CDBSearch::DoSearch";
    m_core->Trace(kLabel, L"Search Do Start");
    m_rowsVisited = 0;
    if (!m_output && !m_queue) return CDBS_INVALID_ARGUMENT;
    if (m_queue) m_batch = std::make_unique<CollectionClass<CDBAssetRec>>();
    // A join table left closed (damaged at the opening) refuses the searches that need it by
    // name, before any relation over it fails as an engine error.
    const bool categories = m_categoryIds.GetCount() > 0 || (m_options & kUncategorized) ||
                            (m_wordSearch && (m_options & kWordsInCategoryNames));
    if (int r = categories ? m_manager->RequireOpen(CDBTableManager::kJoinCategoryAsset, L"a search by category")
                           : int(CDBS_SUCCESS);
        r != CDBS_SUCCESS)
        return r;
    if (int r = m_activities.empty()
                    ? int(CDBS_SUCCESS)
                    : m_manager->RequireOpen(CDBTableManager::kJoinActivityAsset, L"a search by activity");
        r != CDBS_SUCCESS)
        return r;
    // The untagged option narrows a search too, so it rules the shortcuts out as well.
    const bool onlyNames = m_folderIds.GetCount() == 0 && m_dateRanges.empty() && m_phrases.empty() &&
                           m_activities.empty() && !m_wordSearch && !(m_options & (kTaggedOnly | kUntaggedOnly)) &&
                           !m_restriction;
    int result = CDBS_SUCCESS;
    if (!m_mask.empty() && onlyNames && m_categoryIds.GetCount() == 0 && !(m_options & kUncategorized)) {
        result = MaskScan();
        m_core->Trace(kLabel, L"End of DoSearch(), only doing FileMask search");
        return result;
    }
    if (m_mask.empty() && onlyNames && m_categoryIds.GetCount() > 0) {
        bool done = false;
        // An empty filter is enough here, as nothing but categories was asked for. If index sets
        // do not answer, done stays false and the category stage runs over the whole join table.
        result = IndexSetSearch({}, done);
        if (result == CDBS_SUCCESS && !done) result = CategoryStage(true);
        m_core->Trace(kLabel, L"End of DoCategoryQuery(), only doing Category search");
        return result;
    }
    // The filter first: a request that index sets can answer needs no stage tables.
    std::string filter;
    // Besides the text, this fills the relation flags, sub-tables and lookup sets, so the checks,
    // the index plan and the main stage all have to come after it.
    result = BuildFilter(filter);
    if (result == CDBS_SUCCESS && (m_relations & kRelateAssetType))
        result = m_manager->RequireOpen(CDBTableManager::kJoinAssetTypeFileType, L"a search by asset type");
    if (result == CDBS_SUCCESS) {
        bool done = false;
        result = IndexSetSearch(filter, done);
        if (result != CDBS_SUCCESS || done) {
            // Removes the calculations registered for this search, so their names are free for the
            // next.
            if (result == CDBS_SUCCESS) code4calcReset(m_assets->GetCodeBase());
            m_core->Trace(kLabel, L"Search Do End (index sets)");
            return result;
        }
    }
    if (result == CDBS_SUCCESS && m_folderIds.GetCount() > 0) {
        m_folders = NewIDTable(&result);
        for (int i = 0; result == CDBS_SUCCESS && i < m_folderIds.GetCount(); ++i) {
            CDBIDVector ids;
            // With the subtree option each folder brings in everything below it. All ids go into
            // one table, because an asset in any of the folders will do.
            if (m_options & kFolderSubtrees)
                result = m_manager->GetFolderTable()->GetSubtreeIDs(m_folderIds.GetAt(i), ids);
            else
                ids.Add(m_folderIds.GetAt(i));
            if (result == CDBS_SUCCESS) result = m_folders->AddIDs(ids);
        }
    }
    if (result == CDBS_SUCCESS && (m_relations & kLookupSearch)) result = MakeLookupTables();
    // The main stage creates the first current result; the stages after it only remove assets, so
    // each has less to visit than the one before.
    if (result == CDBS_SUCCESS) result = MainStage(filter);
    if (result == CDBS_SUCCESS && (m_options & kTaggedOnly)) result = TaggedStage(true);
    if (result == CDBS_SUCCESS && (m_options & kUntaggedOnly)) result = TaggedStage(false);
    if (result == CDBS_SUCCESS && !m_activities.empty()) result = ActivityStage();
    // The two options exclude each other: when categories are given, the uncategorized option is
    // ignored.
    if (result == CDBS_SUCCESS && m_categoryIds.GetCount() > 0)
        result = CategoryStage(false);
    else if (result == CDBS_SUCCESS && (m_options & kUncategorized))
        result = UncategorizedStage();
    if (result == CDBS_SUCCESS && m_wordSearch) result = WordSearch();
    m_core->Trace(kLabel, L"Search just before FillAssetRecList");
    if (result == CDBS_SUCCESS) {
        // Without a current result there is nothing to read, but a queue still gets its closing
        // post.
        result = m_current && m_current->IsOpen() ? ReadBack() : Finish();
        if (result == CDBS_SUCCESS) code4calcReset(m_assets->GetCodeBase());
    }
    m_core->Trace(kLabel, L"Search Do End");
    return result;
}

// Collects the assets that hold at least one of the requested items, by seeking each pair in the
// lookup value index. It decides no phrase: whether "all of them" holds is left to the counting in
// MainStage.
int CDBSearch::LookupCandidates(std::unique_ptr<CDBTempIDTable>& candidates) {
    CDBTableBase* values = m_manager->GetTable(CDBTableManager::kLookupValueItem);
    int result = CDBS_SUCCESS;
    candidates = NewIDTable(&result);
    if (result != CDBS_SUCCESS) return result;
    DATA4* data = values->GetData();
    TagScope tag(data, values->GetTag("FSF_LLI_TG"));
    for (auto [field, item] : m_lookupPairs) {
        const std::string key = CDBTempLVITable::PairKey(field, item);
        // Finds the first row with the key, then follows the rows that share it. A negative code
        // is an error; other codes only mean that no more rows match.
        int r = values->SeekString(key);
        for (; r == r4success; r = values->SeekNextString(key)) {
            ++m_rowsVisited;
            if (d4deleted(data)) continue;
            int64_t id = values->GetInt64Field("ASSET_ID");
            if (int added = candidates->AddIDList(&id, 1); added != CDBS_SUCCESS) return added;
        }
        if (r < 0) return values->MapCodeBaseResult(r);
    }
    return CDBS_SUCCESS;
}

// Evaluates the filter over one relation with the assets as master. Candidates, folders and the
// restriction filter the assets; file types and sub-tables are there to supply columns. The
// candidate table is declared before the relation, so it outlives the relation that points at it.
int CDBSearch::MainStage(const std::string& filter) {
    CDBTableManager& m = *m_manager;
    const bool lookup = (m_relations & kLookupSearch) != 0;
    // Lookup phrases: only the assets holding one of their items are candidates, so the
    // relation visits those instead of every asset.
    std::unique_ptr<CDBTempIDTable> candidates;
    if (lookup)
        if (int r = LookupCandidates(candidates); r != CDBS_SUCCESS) return r;
    Relation relation(relate4init(m_assets->GetData()));
    if (!relation.r) return m_assets->MapCodeBaseResult(-1);
    bool ok = true;
    if (candidates)
        ok &= Slave(relation.r, candidates.get(), "ASSET_ID", "TEMPID_TAG", relate4exact, relate4skipRec) != nullptr;
    if (m_folders) ok &= Slave(relation.r, m_folders.get(), "FOLDER_ID", "TEMPID_TAG", relate4exact, relate4skipRec) != nullptr;
    if (m_restriction)
        ok &= Slave(relation.r, m_restriction.get(), "ASSET_ID", "TEMPID_TAG", relate4exact, relate4skipRec) != nullptr;
    CDBTableBase* values = m.GetTable(CDBTableManager::kLookupValueItem);
    if (lookup) {
        // Scans all value rows of an asset. The shared table drops rows that belong to no phrase;
        // the table of each set is linked with a blank, so a row may match one phrase and miss
        // another without being lost.
        RELATE4* lv = Slave(relation.r, values, "ASSET_ID", "ASS_ID_TAG", relate4scan, relate4skipRec);
        ok &= lv && Slave(lv, m_sharedLookup.get(), "FSF_LLI_CB", "FSFLLVITAG", relate4exact, relate4skipRec);
        for (CDBTempLVITable* t = m_lookupTables->GetFirst(); ok && t; t = m_lookupTables->GetNext())
            ok &= Slave(lv, t, "FSF_LLI_CB", "FSFLLVITAG", relate4exact, relate4blank) != nullptr;
    }
    CDBTableBase* join = m.GetTable(CDBTableManager::kJoinAssetTypeFileType);
    if (m_relations & (kRelateFileType | kRelateAssetType)) {
        // Linked with a blank, so an asset without a known file type still reaches the filter.
        RELATE4* types = Slave(relation.r, m.GetTable(CDBTableManager::kFileType), "FILE_TP_ID", "ID_TAG",
                               relate4exact, relate4blank);
        ok &= types != nullptr;
        if (types && (m_relations & kRelateAssetType))
            ok &= Slave(types, join, "FILE_TP_ID", "FTYPID_TAG", relate4scan, relate4blank) != nullptr;
    }
    // An asset without a row in a sub-table stays in the relation with blank columns; the filter
    // then decides about it.
    for (auto& [id, table] : m_subTables)
        ok &= Slave(relation.r, table, "ASSET_ID", "ID_ND_TAG", relate4exact, relate4blank) != nullptr;
    // The sort by asset is needed by the lookup counting below, which expects all rows of one
    // asset to come together.
    if (!ok || relate4querySet(relation.r, filter.c_str()) < 0 || relate4sortSet(relation.r, "ASSET_ID") < 0)
        return m_assets->MapCodeBaseResult(-1);
    relate4skipEnable(relation.r, 1);

    int result = CDBS_SUCCESS;
    m_main = NewIDTable(&result);
    if (result != CDBS_SUCCESS) return result;
    m_current = m_main.get();
    DATA4* asset = m_assets->GetData();
    int64_t lastAsset = 0;
    return Walk(relation.r, !lookup, [&] {
        // A relation can also return records marked as deleted, so each row is tested here, and
        // the rows of the linked tables with it.
        if (d4deleted(asset)) return int(CDBS_SUCCESS);
        if (lookup && d4deleted(values->GetData())) return int(CDBS_SUCCESS);
        // The end-of-file test comes first, because a blank link leaves the join table without a
        // current record to test.
        if (!lookup && (m_relations & kRelateAssetType) && !d4eof(join->GetData()) && d4deleted(join->GetData()))
            return int(CDBS_SUCCESS);
        int64_t id = m_assets->GetInt64Field("ASSET_ID");
        if (lookup) {
            // The counts gather over the rows of one asset and start again at the next. An asset
            // is taken only at the row where every set is satisfied: with "all of 3 and 9" that is
            // not before both rows have been seen.
            if (id != lastAsset) m_lookupTables->ResetCounts();
            lastAsset = id;
            m_lookupTables->CountMatches();
            if (!m_lookupTables->AllMatched()) return int(CDBS_SUCCESS);
        }
        return m_main->AddIDList(&id, 1);
    });
}

// Keeps the tagged or the untagged assets of the current result.
int CDBSearch::TaggedStage(bool tagged) {
    int result = CDBS_SUCCESS;
    auto& table = tagged ? m_tagged : m_untagged;
    table = NewIDTable(&result);
    if (result != CDBS_SUCCESS) return result;
    DATA4* asset = m_assets->GetData();
    // For tagged assets the index tag does the choosing, as the row function tests only deletion
    // there. For untagged ones the walk covers the assets in general and the TAGGED column
    // decides.
    TagScope tag(asset, m_assets->GetTag(tagged ? "TAGGEDTAG" : "ID_ND_TAG"));
    Relation relation(relate4init(asset));
    if (!relation.r) return m_assets->MapCodeBaseResult(-1);
    // Restricted to the current result, so that the stages before it keep their say.
    if (int r = RestrictToCurrent(relation.r, true); r != CDBS_SUCCESS) return r;
    result = Walk(relation.r, true, [&] {
        if (d4deleted(asset) || (!tagged && m_assets->GetIntField("TAGGED") == 1)) return int(CDBS_SUCCESS);
        int64_t id = m_assets->GetInt64Field("ASSET_ID");
        return table->AddIDList(&id, 1);
    });
    // Changed only after the walk, whose relation still reads the previous result.
    m_current = table.get();
    return result;
}

// Walks the activity join table instead of the assets, so an asset comes up once for each matching
// activity row.
int CDBSearch::ActivityStage() {
    int result = CDBS_SUCCESS;
    m_activity = NewIDTable(&result);
    if (result != CDBS_SUCCESS) return result;
    CDBTableBase* joins = m_manager->GetTable(CDBTableManager::kJoinActivityAsset);
    Relation relation(relate4init(joins->GetData()));
    if (!relation.r) return m_assets->MapCodeBaseResult(-1);
    if (int r = RestrictToCurrent(relation.r, true); r != CDBS_SUCCESS) return r;
    // Counts against the same limit as the filter, since the activities form one long OR
    // expression as well.
    if (int r = AddTerms(int(m_activities.size())); r != CDBS_SUCCESS) return r;
    if (relate4querySet(relation.r, BuildActivityExpression().c_str()) < 0) return m_assets->MapCodeBaseResult(-1);
    result = Walk(relation.r, false, [&] {
        if (d4deleted(joins->GetData())) return int(CDBS_SUCCESS);
        int64_t id = joins->GetInt64Field("ASSET_ID");
        return m_activity->AddIDList(&id, 1);
    });
    m_current = m_activity.get();
    return result;
}

// Keeps the assets that belong to the chosen categories: to any of them, or with kAllCategories to
// every one. With direct set there is no earlier result to narrow, and the stage delivers its own
// result.
int CDBSearch::CategoryStage(bool direct) {
    int result = CDBS_SUCCESS;
    m_category = NewIDTable(&result);
    std::unique_ptr<CDBTempIDTable> categories;
    if (result == CDBS_SUCCESS) categories = NewIDTable(&result);
    const bool subtrees = (m_options & kCategorySubtrees) != 0, all = (m_options & kAllCategories) != 0;
    std::vector<std::unique_ptr<CDBTempIDTable>> perCategory;
    CDBCategoryTable* tree = m_manager->GetCategoryTable();
    for (int i = 0; result == CDBS_SUCCESS && i < m_categoryIds.GetCount(); ++i) {
        CDBIDVector ids;
        if (subtrees)
            result = tree->GetSubtreeIDs(m_categoryIds.GetAt(i), ids);
        else
            ids.Add(m_categoryIds.GetAt(i));
        if (result == CDBS_SUCCESS) result = categories->AddIDs(ids);
        // One table for each chosen category is needed only when "all" meets subtrees: a row may
        // then name a subcategory, and the tables tell which of the chosen ones it lies under.
        if (result == CDBS_SUCCESS && subtrees && all) {
            perCategory.push_back(NewIDTable(&result));
            if (result == CDBS_SUCCESS) result = perCategory.back()->AddIDs(ids);
        }
    }
    if (result != CDBS_SUCCESS) return result;

    CDBTableBase* joins = m_manager->GetTable(CDBTableManager::kJoinCategoryAsset);
    // Asset order is essential here, since the state kept for each asset below assumes that its
    // rows are adjacent.
    TagScope tag(joins->GetData(), joins->GetTag("ASS_ID_TAG"));
    Relation relation(relate4init(joins->GetData()));
    // Brings the asset record along for the deletion test, and drops join rows whose asset no
    // longer exists.
    if (!relation.r || !Slave(relation.r, m_assets, "ASSET_ID", "ID_TAG", relate4exact, relate4skipRec))
        return m_assets->MapCodeBaseResult(-1);
    if (int r = RestrictToCurrent(relation.r, true); r != CDBS_SUCCESS) return r;
    bool ok = Slave(relation.r, categories.get(), "CAT_ID", "TEMPID_TAG", relate4exact, relate4skipRec) != nullptr;
    // Linked with a blank: a row under one chosen category usually is not under the others and
    // must not be dropped for that.
    for (auto& t : perCategory)
        ok &= Slave(relation.r, t.get(), "CAT_ID", "TEMPID_TAG", relate4exact, relate4blank) != nullptr;
    if (!ok) return m_assets->MapCodeBaseResult(-1);

    // Rows come in asset order: the per-asset state restarts at each new asset id, and an
    // asset in several of the categories is taken once.
    int64_t current = 0, taken = 0;
    int rowsOfAsset = 0;
    std::vector<char> marks(perCategory.size());
    // A category given twice is still one category to belong to.
    const int wanted = int(std::set<int64_t>(m_categoryIds.GetIDs().begin(), m_categoryIds.GetIDs().end()).size());
    result = Walk(relation.r, false, [&] {
        if (d4deleted(joins->GetData()) || d4deleted(m_assets->GetData())) return int(CDBS_SUCCESS);
        int64_t id = joins->GetInt64Field("ASSET_ID");
        if (id != current) {
            current = id;
            rowsOfAsset = 0;
            std::fill(marks.begin(), marks.end(), 0);
        }
        ++rowsOfAsset;
        bool take = true;
        if (all && subtrees) {
            // No match leaves the slave at its end, so that is tested before its id is read. With
            // chosen categories A and B, a row under A sets the first mark and a later row under B
            // the second; only then is the asset taken. One row can set several marks.
            for (size_t k = 0; k < perCategory.size(); ++k)
                if (!d4eof(perCategory[k]->GetData()) && perCategory[k]->GetInt64Field("TEMPID") > 0) marks[k] = 1;
            take = std::all_of(marks.begin(), marks.end(), [](char c) { return c != 0; });
        } else if (all) {
            // Without subtrees each remaining row is one chosen category. With 2 wanted, an asset
            // is taken at its second row, and one with a single row never is.
            take = rowsOfAsset == wanted;
        }
        // Stops an asset from being added again at its later rows; comparing with the last one
        // taken is enough because rows come in asset order.
        if (!take || id == taken) return int(CDBS_SUCCESS);
        taken = id;
        return m_category->AddIDList(&id, 1);
    });
    if (result != CDBS_SUCCESS) return result;
    m_current = m_category.get();
    return direct ? ReadBack() : CDBS_SUCCESS;
}

// Shares m_category with the category stage, which DoSearch never runs in the same search.
int CDBSearch::UncategorizedStage() {
    int result = CDBS_SUCCESS;
    m_category = NewIDTable(&result);
    if (result != CDBS_SUCCESS) return result;
    DATA4* asset = m_assets->GetData();
    TagScope tag(asset, m_assets->GetTag("ID_TAG"));
    Relation relation(relate4init(asset));
    if (!relation.r) return m_assets->MapCodeBaseResult(-1);
    if (int r = RestrictToCurrent(relation.r, true); r != CDBS_SUCCESS) return r;
    // The blank link is what keeps assets without a category in the walk; the query then selects
    // exactly the rows where the join table is blank.
    if (!Slave(relation.r, m_manager->GetTable(CDBTableManager::kJoinCategoryAsset), "ASSET_ID", "ASS_ID_TAG",
               relate4exact, relate4blank) ||
        relate4querySet(relation.r, BuildUncategorizedExpression().c_str()) < 0)
        return m_assets->MapCodeBaseResult(-1);
    result = Walk(relation.r, true, [&] {
        if (d4deleted(asset)) return int(CDBS_SUCCESS);
        int64_t id = m_assets->GetInt64Field("ASSET_ID");
        return m_category->AddIDList(&id, 1);
    });
    m_current = m_category.get();
    return result;
}

// ---- word search ----

int CDBSearch::WordSearch() {
    int result = CDBS_SUCCESS;
    m_wordResult = NewIDTable(&result);
    if (result != CDBS_SUCCESS) return result;
    const bool restricted = m_current && m_current->IsOpen();
    // With an empty result there is nothing to search, so the new and equally empty table becomes
    // current without any relation being built.
    if (restricted && d4recCount(m_current->GetData()) == 0) {
        m_current = m_wordResult.get();
        return CDBS_SUCCESS;
    }
    // Option 0x200 is the only way to search words over the whole catalog.
    if (!restricted && !(m_options & kWordsOverCatalog)) return CDBS_SUCCESS;

    CDBTableManager& m = *m_manager;
    // All fields are read and checked before the first relation, so a wrong field id or kind stops
    // the stage before any rows are read.
    std::vector<CDBFieldSetFieldRec> texts;
    for (int64_t id : m_textFieldIds) {
        texts.emplace_back();
        if (int r = ReadField(id, texts.back()); r != CDBS_SUCCESS) return r;
        if (texts.back().DataType != kDBFieldString && texts.back().DataType != kDBFieldMemo)
            return CDBS_INVALID_ARGUMENT;
    }
    CDBFieldSetFieldRec lookup;
    if (m_lookupFieldId) {
        if (int r = ReadField(m_lookupFieldId, lookup); r != CDBS_SUCCESS) return r;
        if (lookup.DataType != kDBFieldMultiLookupList && lookup.DataType != kDBFieldMultiStringList)
            return CDBS_INVALID_ARGUMENT;
    }
    DATA4* asset = m_assets->GetData();

    // Asset columns (a sub-table's column through its relation), at most 18.
    std::vector<CDBTableBase*> textTables;
    std::vector<std::string> textColumns;
    for (const auto& t : texts) {
        CDBTableBase* table = m_assets;
        if (t.FieldSetTableID) {
            table = m_assets->GetSubTableByID(t.FieldSetTableID);
            if (!table) return CDBS_TABLE_UNAVAILABLE;
        }
        textTables.push_back(table);
        textColumns.push_back(t.ColumnName);
    }
    // One walk for each text column, all adding to the same result, so an asset needs to match in
    // only one of them.
    for (size_t i = 0; i < texts.size() && i < 18; ++i) {
        Relation relation(relate4init(asset));
        if (!relation.r) return m_assets->MapCodeBaseResult(-1);
        if (int r = RestrictToCurrent(relation.r, true); r != CDBS_SUCCESS) return r;
        // Several columns can share a sub-table, which must be linked only once. All the tables
        // are linked in every walk, because the whole-word test in WordRows reads every column and
        // not just the one queried.
        std::set<CDBTableBase*> related;
        for (CDBTableBase* table : textTables)
            if (table != m_assets && related.insert(table).second &&
                !Slave(relation.r, table, "ASSET_ID", "ID_ND_TAG", relate4exact, relate4blank))
                return m_assets->MapCodeBaseResult(-1);
        const char* alias = textTables[i] == m_assets ? nullptr : textTables[i]->GetAlias();
        std::string query =
            BuildWordTerms(alias, textColumns[i].c_str(), m_options & kAllWords) + " .AND. .NOT. DELETED()";
        if (relate4querySet(relation.r, query.c_str()) < 0) return m_assets->MapCodeBaseResult(-1);
        if (int r = WordRows(relation.r, textTables, textColumns, m_assets, false, *m_wordResult); r != CDBS_SUCCESS)
            return r;
    }

    // The single-text sources: lookup values, folder names, category names.
    struct Source {
        CDBTableBase* master;
        CDBTableBase* named;
        const char* link;
        const char* column;
        const char* calculation;
    };
    std::vector<Source> sources;
    if (m_lookupFieldId)
        sources.push_back({m.GetTable(CDBTableManager::kLookupValueItem), m.GetTable(CDBTableManager::kLookupListItem),
                           "LLITEM_ID", "VALUE", "LLIStringORExp"});
    if (m_options & kWordsInFolderNames)
        sources.push_back({m_assets, m.GetTable(CDBTableManager::kFolder), "FOLDER_ID", "NAME", "CStringORExp"});
    if (m_options & kWordsInCategoryNames)
        sources.push_back({m.GetTable(CDBTableManager::kJoinCategoryAsset), m.GetTable(CDBTableManager::kCategory),
                           "CAT_ID", "NAME", "CStringORExp"});
    for (const Source& s : sources) {
        if (!s.master || !s.named) return CDBS_TABLE_UNAVAILABLE;
        Relation relation(relate4init(s.master->GetData()));
        if (!relation.r || !Slave(relation.r, s.named, s.link, "ID_TAG", relate4exact, relate4skipRec))
            return m_assets->MapCodeBaseResult(-1);
        if (int r = RestrictToCurrent(relation.r, true); r != CDBS_SUCCESS) return r;
        // Whether an asset holds all the words is decided over all its rows, so the
        // calculation asks each row for any.
        std::string terms = BuildWordTerms(s.named->GetAlias(), s.column, false);
        EXPR4* expr = expr4parse(s.master->GetData(), terms.c_str());
        if (!expr || expr4calcCreate(m_assets->GetCodeBase(), expr, s.calculation) < 0)
            return m_assets->MapCodeBaseResult(-1);
        std::string query = std::string(s.calculation) + "() .AND. .NOT. DELETED()";
        // The value table holds the items of all lookup fields, so the rows are cut down to the
        // one field asked for.
        if (s.master == m.GetTable(CDBTableManager::kLookupValueItem))
            query = "FLD_SET_ID = " + std::to_string(m_lookupFieldId) + " .AND. " + query;
        if (relate4querySet(relation.r, query.c_str()) < 0) return m_assets->MapCodeBaseResult(-1);
        if (int r = WordRows(relation.r, {s.named}, {s.column}, s.master, true, *m_wordResult); r != CDBS_SUCCESS)
            return r;
    }
    // Set only now: each walk above restricts itself to the result from before the word search,
    // and an earlier change would have later sources search only the hits so far.
    m_current = m_wordResult.get();
    return CDBS_SUCCESS;
}

// Decides which rows of a word query count. In column mode each row is an asset and is settled at
// once; in single-text mode an asset may have many rows, so its words are gathered first and
// judged after the walk.
int CDBSearch::WordRows(RELATE4* relation, const std::vector<CDBTableBase*>& textTables,
                        const std::vector<std::string>& textColumns, CDBTableBase* idSource, bool singleText,
                        CDBTempIDTable& target) {
    const bool whole = (m_options & kWholeWords) != 0, all = (m_options & kAllWords) != 0;
    std::vector<std::wstring> words;
    for (const auto& w : m_words) words.push_back(win::SimpleUpperWide(w));
    // Which of the words a text holds (whole words, or anywhere in it).
    auto found = [&](const std::wstring& text, std::vector<char>& hits) {
        std::wstring upper = win::SimpleUpperWide(text);
        // For the word "art", the text "Smart" matches only when words may occur anywhere, while
        // "Smart Art" also matches as a whole word. A search word with a blank in it never equals
        // a piece.
        std::vector<std::wstring> pieces = whole ? Pieces(text) : std::vector<std::wstring>{};
        for (size_t k = 0; k < words.size(); ++k)
            if (whole ? std::find(pieces.begin(), pieces.end(), words[k]) != pieces.end()
                      : upper.find(words[k]) != std::wstring::npos)
                hits[k] = 1;
    };
    auto read = [](CDBTableBase* table, const std::string& column) {
        std::wstring text;
        // Memo text and plain columns are read in different ways, and a column may be either.
        if (table->GetMemoField(column.c_str()))
            table->GetMemoString(column.c_str(), text);
        else
            table->GetStringField(column.c_str(), text);
        return text;
    };
    auto every = [](const std::vector<char>& hits) {
        return std::all_of(hits.begin(), hits.end(), [](char c) { return c != 0; });
    };
    auto any = [](const std::vector<char>& hits) {
        return std::any_of(hits.begin(), hits.end(), [](char c) { return c != 0; });
    };
    std::map<int64_t, std::vector<char>> perAsset;  // single texts: the words each asset holds
    int result = Walk(relation, false, [&] {
        int64_t id = idSource->GetInt64Field("ASSET_ID");
        if (singleText) {
            // The same entry is found again for every row of the asset, so the hits add up. If one
            // category is named "Red" and another "Car", the asset holds both words.
            auto& hits = perAsset.try_emplace(id, words.size(), 0).first->second;
            found(read(textTables[0], textColumns[0]), hits);
            return int(CDBS_SUCCESS);
        }
        // Without the whole-word option the engine's query has already decided and the row is
        // taken as it is. Otherwise the query is only a first selection, and the texts are read
        // again.
        bool take = !whole;
        for (size_t c = 0; whole && !take && c < textTables.size(); ++c) {
            std::vector<char> hits(words.size(), 0);
            found(read(textTables[c], textColumns[c]), hits);
            // The hits start afresh for each column, so "all words" means all of them within one
            // column.
            take = all ? every(hits) : any(hits);
        }
        return take ? target.AddIDList(&id, 1) : int(CDBS_SUCCESS);
    });
    for (auto& [id, hits] : perAsset) {
        if (result != CDBS_SUCCESS) break;
        if (all ? every(hits) : any(hits)) result = target.AddIDList(&id, 1);
    }
    return result;
}

// ---- delivery ----

// The name-tag keys that every name the mask can match begins with: the literal start of
// each pattern before its first wildcard. None when a pattern has no such start (a
// pattern without '*' matches anywhere in the name).
static std::vector<std::string> MaskPrefixes(const std::vector<std::wstring>& patterns) {
    std::vector<std::string> prefixes;
    for (const std::wstring& pattern : patterns) {
        // One pattern without a literal start is enough to give up on prefixes, since seeking only
        // the others would miss the names it matches.
        if (pattern.find(L'*') == std::wstring::npos) return {};
        // "img*.jpg" gives "img" and so the key "IMG"; "*.jpg" has an empty start and forces the
        // full scan.
        std::wstring start = pattern.substr(0, pattern.find_first_of(L"*?[\\"));
        if (start.empty()) return {};
        std::string key = win::SimpleUpperUtf8(win::WideToUtf8(start));
        // Cutting a key only widens what is read, because MatchesMask still tests every name in
        // full.
        if (key.size() > 240) key.resize(240);
        prefixes.push_back(key);
    }
    return prefixes;
}

int CDBSearch::MaskScan() {
    DATA4* asset = m_assets->GetData();
    // The ids are collected first and delivered later: Deliver positions the asset table on its
    // own records, which would throw the scan off its place.
    std::vector<int64_t> ids;
    auto consider = [&] {
        ++m_rowsVisited;
        if (d4deleted(asset) || m_assets->GetInt64Field("VYKONLINE") != 0) return;
        if ((m_options & kNoFolderEntries) && m_assets->GetInt64Field("FILE_TP_ID") == 1) return;
        if (!MatchesMask(m_assets->GetStringField("NAME"))) return;
        ids.push_back(m_assets->GetInt64Field("ASSET_ID"));
    };
    const std::vector<std::string> prefixes = MaskPrefixes(m_patterns);
    int r = r4success;
    if (!prefixes.empty()) {
        // Every pattern starts with literal text: only the names that begin with it are read.
        TagScope tag(asset, m_assets->GetTag("NAME_TAG"));
        for (const std::string& prefix : prefixes) {
            // Rows come in name order, so the seek lands on the first name with the prefix and the
            // loop ends at the first without it.
            for (r = m_assets->SeekString(prefix); r == r4success; r = m_assets->SeekNextString(prefix)) consider();
            if (r < 0) return m_assets->MapCodeBaseResult(r);
        }
        // A name can begin with several prefixes: for "a*;ab*" the file "abc" is read twice and
        // has to be reported once. The full scan meets each record only once and needs no such
        // step.
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    } else {
        TagScope tag(asset, m_assets->GetTag("ONLINE_TAG"));
        for (r = d4top(asset); r == r4success; r = d4skip(asset, 1)) consider();
        if (r != r4eof) return m_assets->MapCodeBaseResult(r < 0 ? r : -1);
    }
    // The percentage counts the ids handled, delivered or not: three ids give 33, 66 and 100.
    for (size_t i = 0; i < ids.size(); ++i)
        if (int result = Deliver(ids[i], int(100 * (i + 1) / ids.size())); result != CDBS_SUCCESS) return result;
    return Finish();
}

int CDBSearch::ReadBack() {
    // Reads the ids of the last result in record order, without a tag, and delivers them only
    // after the table has been read to its end.
    DATA4* data = m_current->GetData();
    TagScope tag(data, nullptr);
    std::vector<int64_t> ids;
    int r = d4top(data);
    for (; r == r4success; r = d4skip(data, 1))
        if (!d4deleted(data)) ids.push_back(m_current->GetInt64Field("TEMPID"));
    if (r != r4eof) return m_assets->MapCodeBaseResult(r < 0 ? r : -1);
    for (size_t i = 0; i < ids.size(); ++i)
        if (int result = Deliver(ids[i], int(100 * (i + 1) / ids.size())); result != CDBS_SUCCESS) return result;
    return Finish();
}

// Loads one asset and hands it to the output. Assets that fail the last tests are passed over with
// success, so they do not end the delivery.
int CDBSearch::Deliver(int64_t assetId, int percent, bool seek) {
    auto rec = std::make_unique<CDBAssetRec>();
    // The folder path and the removable flag are taken out of the mask and filled by their own
    // helpers further down, after the tests, so no work goes into assets that are not delivered.
    const uint32_t mask1 = m_readMask1 & ~(kReadFolderPath | kReadRemovable);
    if (int r = m_assets->GetAssetWithFieldValues(assetId, mask1, m_readMask2, m_readFields, *rec, seek ? 1 : 0);
        r != CDBS_SUCCESS)
        return r;
    // The table stands on the asset: online assets are never delivered.
    if (m_assets->GetInt64Field("VYKONLINE") == 1) return CDBS_SUCCESS;
    if ((m_options & kNoFolderEntries) && m_assets->GetInt64Field("FILE_TP_ID") == 1) return CDBS_SUCCESS;
    // The stages do not look at the mask, so this is where it narrows their results.
    if (!m_patterns.empty() && !MatchesMask(m_assets->GetStringField("NAME"))) return CDBS_SUCCESS;
    if (m_readMask1 & kReadFolderPath)
        if (int r = CDBFolderPath(m_core).FillAssetFolderPath(rec.get()); r != CDBS_SUCCESS) return r;
    if (m_readMask1 & kReadRemovable)
        if (int r = CDBIsFolderRemovable(m_core).FillAssetRemovable(rec.get()); r != CDBS_SUCCESS) return r;
    CollectionClass<CDBAssetRec>* target = m_queue ? m_batch.get() : m_output;
    // Ownership passes to the collection only when Add accepts the record; otherwise the record is
    // freed here.
    if (target->Add(assetId, rec.get())) rec.release();
    if (m_queue && m_batch->GetCount() >= kBatchSize) return Post(percent, 0);
    return CDBS_SUCCESS;
}

// Hands over the whole batch and starts a new one, so Deliver can go on adding. A refused post is
// reported as cancelled, which ends the delivery loop.
int CDBSearch::Post(int percent, int code) {
    CQueryPayload payload(std::move(m_batch));
    m_batch = std::make_unique<CollectionClass<CDBAssetRec>>();
    return m_queue->PostResult(std::move(payload), code, percent) ? CDBS_SUCCESS : CDBS_CANCELLED;
}

// Posts what is left in the batch, even if that is nothing, with code 513 where the batches before
// it carry 0. With a plain collection there is nothing left to do.
int CDBSearch::Finish() { return m_queue ? Post(100, 513) : CDBS_SUCCESS; }
