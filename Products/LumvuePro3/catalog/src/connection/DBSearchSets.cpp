// Searches on index sets: each criterion gives the set of asset record numbers its tag
// holds (the folder tag, a date or numeric column's tag over a range, the category join's
// pair tag), the sets are intersected before any asset record is read, and only the
// result's records are read, in record order. A request with a criterion no tag answers
// (text, lookup and word conditions, activities, tagged or uncategorized options) runs in
// the stages instead.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>
#include <strings.h>

#include "Catalog/connection/DBConnectionCore.h"
#include "Catalog/connection/DBSearch.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/FieldValues.h"
#include "Catalog/records/QueryRecords.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBCategoryTables.h"
#include "Catalog/tables/DBFolderTable.h"
#include "Catalog/tables/DBTempLVITable.h"
#include "XBase/XBase.h"

namespace {

using RecordSet = std::vector<long>;

void Normalize(RecordSet& set) {
    // A set of several key walks (the folders') comes as runs in record order, since one key's
    // records follow each other in it: few runs are merged in pairs, which costs less than a sort.
    std::vector<size_t> runs{0};
    for (size_t i = 1; i < set.size(); ++i)
        if (set[i] < set[i - 1]) runs.push_back(i);
    if (runs.size() * 16 <= set.size()) {
        runs.push_back(set.size());
        while (runs.size() > 2) {
            std::vector<size_t> merged{0};
            for (size_t r = 0; r + 2 < runs.size(); r += 2) {
                std::inplace_merge(set.begin() + ptrdiff_t(runs[r]), set.begin() + ptrdiff_t(runs[r + 1]),
                                   set.begin() + ptrdiff_t(runs[r + 2]));
                merged.push_back(runs[r + 2]);
            }
            if (runs.size() % 2 == 0) merged.push_back(runs.back());  // an odd run out waits for the next round
            runs = std::move(merged);
        }
    } else {
        std::sort(set.begin(), set.end());
    }
    set.erase(std::unique(set.begin(), set.end()), set.end());
}

RecordSet Intersection(const RecordSet& a, const RecordSet& b) {
    RecordSet out;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

// A column's own tag: on the column alone, over every record.
TAG4* ColumnTag(DATA4* data, const std::string& column) {
    TAG4* tag = d4tag(data, column.c_str());
    if (!tag || t4filter(tag)[0] || ::strcasecmp(t4expr(tag), column.c_str()) != 0) return nullptr;
    return tag;
}

// The parsed conditions a search checks on the records it reads, freed on every way out.
struct Expressions {
    std::vector<EXPR4*> held;
    Expressions() = default;
    Expressions(const Expressions&) = delete;
    Expressions& operator=(const Expressions&) = delete;
    ~Expressions() {
        for (EXPR4* e : held) expr4free(e);
    }
};

}  // namespace

int CDBSearch::IndexSetSearch(const std::string& filter, bool& done) {
    done = false;
    if (!m_indexSets || !m_activities.empty() || m_wordSearch || m_restriction ||
        (m_relations & ~uint32_t(kLookupSearch | kAllItemsLookup)) != 0 ||
        (m_options & (kTaggedOnly | kUntaggedOnly | kUncategorized)) ||
        ((m_options & kCategorySubtrees) && (m_options & kAllCategories)))
        return CDBS_SUCCESS;
    DATA4* asset = m_assets->GetData();
    TAG4* folderTag = m_assets->GetTag("F_ID_TAG");
    TAG4* idTag = m_assets->GetTag("ID_TAG");
    CDBTableBase* joins = m_manager->GetTable(CDBTableManager::kJoinCategoryAsset);
    TAG4* pairTag = joins ? joins->GetTag("CAJ_TAG") : nullptr;
    if (!asset || !folderTag || !idTag || !d4field(asset, t4expr(folderTag))) return CDBS_SUCCESS;

    CDBTableBase* values = m_manager->GetTable(CDBTableManager::kLookupValueItem);
    if (!m_lookupSets.empty() && (!values || !values->GetTag("FSF_LLI_TG"))) return CDBS_SUCCESS;

    // Every criterion's tag is found before any set is made: otherwise the stages run. A
    // phrase on the asset's own columns that no tag answers is checked on the records read.
    std::vector<Ranged> ranged;
    Expressions expressions;
    for (const auto& phrase : m_phrases) {
        Ranged n;
        if (PhraseRanges(*phrase, n.column, n.ranges) && (n.tag = ColumnTag(asset, n.column))) {
            ranged.push_back(std::move(n));
            continue;
        }
        std::string text;
        switch (SetPhrase(*phrase, text)) {
        case kLookupPhrase:
            continue;  // m_lookupSets
        case kRecordCheck:
            if (EXPR4* e = expr4parse(asset, text.c_str())) {
                expressions.held.push_back(e);
                continue;
            }
            return CDBS_SUCCESS;
        default:
            return CDBS_SUCCESS;
        }
    }
    if (!m_dateRanges.empty()) {
        CDBFieldSetFieldRec field;
        Ranged dates;
        if (ReadField(m_dateFieldId, field) != CDBS_SUCCESS || !(dates.tag = ColumnTag(asset, field.ColumnName)))
            return CDBS_SUCCESS;
        dates.column = field.ColumnName;
        // The bounds are the engine's own DATETIME() values, as in the filter.
        auto value = [&](const std::string& text, double& out) {
            EXPR4* e = expr4parse(asset, text.c_str());
            if (!e) return false;
            out = expr4double(e);
            expr4free(e);
            return true;
        };
        for (const CDBDateRangeRec& range : m_dateRanges) {
            std::string low, high;
            ValueRange v;
            CDBTableBase::DateTimeRangeBounds(range.Start.GetFileTime(), range.End.GetFileTime(), low, v.lowStrict,
                                              high);
            if (low.empty() && high.empty()) continue;  // an empty range adds no condition
            v.hasLow = !low.empty(), v.hasHigh = !high.empty();
            if ((v.hasLow && !value(low, v.low)) || (v.hasHigh && !value(high, v.high))) return CDBS_SUCCESS;
            dates.ranges.push_back(v);
        }
        if (!dates.ranges.empty()) ranged.push_back(std::move(dates));
    }
    if (m_categoryIds.GetCount() > 0 && !pairTag) return CDBS_SUCCESS;
    done = true;
    if (int r = m_assets->WritePendingRecord(); r != CDBS_SUCCESS) return r;
    if (int r = joins ? joins->WritePendingRecord() : CDBS_SUCCESS; r != CDBS_SUCCESS) return r;
    if (int r = values && !m_lookupSets.empty() ? values->WritePendingRecord() : CDBS_SUCCESS; r != CDBS_SUCCESS)
        return r;

    // The folders are a range criterion on the folder tag like the others, one range for each run of
    // consecutive ids, walked first: a search without a join set lists its folders whole, as a
    // folder listing does, and one with a join set far smaller than them checks its records' folder.
    if (m_folderIds.GetCount() > 0) {
        std::vector<int64_t> ids;
        for (int i = 0; i < m_folderIds.GetCount(); ++i) {
            CDBIDVector tree;
            if (m_options & kFolderSubtrees) {
                if (int r = m_manager->GetFolderTable()->GetSubtreeIDs(m_folderIds.GetAt(i), tree); r != CDBS_SUCCESS)
                    return r;
            } else {
                tree.Add(m_folderIds.GetAt(i));
            }
            ids.insert(ids.end(), tree.GetIDs().begin(), tree.GetIDs().end());
        }
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        Ranged folders;
        folders.tag = folderTag;
        folders.column = t4expr(folderTag);
        for (size_t i = 0; i < ids.size(); ++i) {
            ValueRange v;
            v.hasLow = v.hasHigh = true;
            v.low = double(ids[i]);
            while (i + 1 < ids.size() && ids[i + 1] == ids[i] + 1) ++i;
            v.high = double(ids[i]);
            folders.ranges.push_back(v);
        }
        ranged.insert(ranged.begin(), std::move(folders));
    }
    std::vector<RecordSet> sets;
    if (m_categoryIds.GetCount() > 0) {
        // The pair tag's keys hold the asset ids: no join row is read.
        const bool all = (m_options & kAllCategories) != 0;
        std::vector<std::vector<int64_t>> perCategory;
        const std::set<int64_t> given(m_categoryIds.GetIDs().begin(), m_categoryIds.GetIDs().end());
        for (int64_t category : given) {
            CDBIDVector ids;
            if (m_options & kCategorySubtrees) {
                if (int r = m_manager->GetCategoryTable()->GetSubtreeIDs(category, ids); r != CDBS_SUCCESS) return r;
            } else {
                ids.Add(category);
            }
            std::vector<int64_t> assets;
            for (int64_t id : ids.GetIDs()) {
                char prefix[32];
                std::snprintf(prefix, sizeof prefix, "%010" PRId64, id);
                struct Walk {
                    const char* prefix;
                    std::vector<int64_t>* assets;
                } walk{prefix, &assets};
                int r = t4keyScan(pairTag, prefix, 10,
                                  [](void* context, const char* key, long) -> int {
                                      auto& w = *static_cast<Walk*>(context);
                                      if (std::memcmp(key, w.prefix, 10) != 0) return 1;
                                      w.assets->push_back(std::strtoll(std::string(key + 10, 10).c_str(), nullptr, 10));
                                      return 0;
                                  },
                                  &walk);
                if (r < 0) return joins->MapCodeBaseResult(r);
            }
            std::sort(assets.begin(), assets.end());
            assets.erase(std::unique(assets.begin(), assets.end()), assets.end());
            perCategory.push_back(std::move(assets));
        }
        std::vector<int64_t> assets = perCategory.empty() ? std::vector<int64_t>{} : perCategory[0];
        for (size_t i = 1; i < perCategory.size(); ++i) {
            std::vector<int64_t> joined;
            if (all)
                std::set_intersection(assets.begin(), assets.end(), perCategory[i].begin(), perCategory[i].end(),
                                      std::back_inserter(joined));
            else
                std::set_union(assets.begin(), assets.end(), perCategory[i].begin(), perCategory[i].end(),
                               std::back_inserter(joined));
            assets = std::move(joined);
        }
        // Asset ids become record numbers through the id tag's keys.
        RecordSet set;
        if (int r = m_assets->RecordNumbersOfIDs(assets, set); r < 0) return m_assets->MapCodeBaseResult(r);
        sets.push_back(std::move(set));
    }
    for (const LookupSet& lookup : m_lookupSets) {
        // Any item: the union of their holders; every item: the intersection.
        std::vector<int64_t> assets;
        for (size_t i = 0; i < lookup.pairs.size(); ++i) {
            std::vector<int64_t> holders;
            if (int r = LookupHolders(lookup.pairs[i].first, lookup.pairs[i].second, holders); r != CDBS_SUCCESS)
                return r;
            if (i == 0) {
                assets = std::move(holders);
                continue;
            }
            std::vector<int64_t> joined;
            if (lookup.all)
                std::set_intersection(assets.begin(), assets.end(), holders.begin(), holders.end(),
                                      std::back_inserter(joined));
            else
                std::set_union(assets.begin(), assets.end(), holders.begin(), holders.end(),
                               std::back_inserter(joined));
            assets = std::move(joined);
        }
        RecordSet set;
        if (int r = m_assets->RecordNumbersOfIDs(assets, set); r < 0) return m_assets->MapCodeBaseResult(r);
        sets.push_back(std::move(set));
    }
    // A range far wider than a set already made is checked on that set's records instead:
    // its walk stops once it holds many times the records they are.
    std::vector<const Ranged*> checks;
    for (const Ranged& n : ranged) {
        size_t limit = 0;
        for (const RecordSet& set : sets)
            limit = std::min(limit ? limit : SIZE_MAX, std::max<size_t>(64, m_wideRange * set.size()));
        RecordSet set;
        bool wide = false;
        for (const ValueRange& v : n.ranges) {
            const size_t left = limit ? (set.size() < limit ? limit - set.size() : 1) : 0;
            int r = CDBTableBase::TagRecordsInRange(n.tag, v.hasLow ? &v.low : nullptr, v.lowStrict,
                                                    v.hasHigh ? &v.high : nullptr, v.highStrict, set, left);
            if (r < 0) return m_assets->MapCodeBaseResult(r);
            if ((wide = r == 1)) break;
        }
        if (wide) {
            checks.push_back(&n);
            continue;
        }
        Normalize(set);
        sets.push_back(std::move(set));
    }
    if (sets.empty()) {
        done = false;
        return CDBS_SUCCESS;
    }
    std::sort(sets.begin(), sets.end(), [](const RecordSet& a, const RecordSet& b) { return a.size() < b.size(); });
    RecordSet result = std::move(sets[0]);
    for (size_t i = 1; i < sets.size() && !result.empty(); ++i) result = Intersection(result, sets[i]);
    // The stages' filter holds the online term; the category shortcut has none.
    return ReadRecords(result, !filter.empty(), checks, expressions.held);
}

int CDBSearch::LookupHolders(int64_t fieldId, int64_t itemId, std::vector<int64_t>& assets) {
    CDBTableBase* values = m_manager->GetTable(CDBTableManager::kLookupValueItem);
    DATA4* data = values->GetData();
    std::string key = CDBTempLVITable::PairKey(fieldId, itemId);
    // The live rows' keys hold the asset ids (a catalog made before that tag reads the rows).
    FIELD4* pair = d4field(data, "FSF_LLI_CB");
    if (TAG4* holders = values->GetTag("FLA_ND_TAG"); holders && pair && size_t(f4len(pair)) >= key.size()) {
        key.resize(size_t(f4len(pair)), ' ');
        struct Walk {
            const std::string* prefix;
            std::vector<int64_t>* assets;
        } walk{&key, &assets};
        const int r = t4keyScan(holders, key.data(), int(key.size()),
                                [](void* context, const char* k, long) -> int {
                                    auto& w = *static_cast<Walk*>(context);
                                    if (std::memcmp(k, w.prefix->data(), w.prefix->size()) != 0) return 1;
                                    int64_t id = 0;  // STRZERO's ten digits
                                    for (const char* d = k + w.prefix->size(); d != k + w.prefix->size() + 10; ++d)
                                        id = id * 10 + (*d - '0');
                                    w.assets->push_back(id);
                                    return 0;
                                },
                                &walk);
        if (r < 0) return values->MapCodeBaseResult(r);
        std::sort(assets.begin(), assets.end());
        assets.erase(std::unique(assets.begin(), assets.end()), assets.end());
        return CDBS_SUCCESS;
    }
    RecordSet records;
    int r = CDBTableBase::TagRecordsWithPrefix(values->GetTag("FSF_LLI_TG"), key, records);
    if (r < 0) return values->MapCodeBaseResult(r);
    // The tag holds deleted rows too: each row is read, in record order, for its asset.
    Normalize(records);
    for (long record : records) {
        ++m_rowsVisited;
        if ((r = d4go(data, record)) != r4success) {
            if (r < 0) return values->MapCodeBaseResult(r);
            continue;
        }
        if (!d4deleted(data)) assets.push_back(values->GetInt64Field("ASSET_ID"));
    }
    std::sort(assets.begin(), assets.end());
    assets.erase(std::unique(assets.begin(), assets.end()), assets.end());
    return CDBS_SUCCESS;
}

int CDBSearch::ReadRecords(const std::vector<long>& records, bool onlineStrict,
                           const std::vector<const Ranged*>& checks, const std::vector<EXPR4*>& expressions) {
    DATA4* asset = m_assets->GetData();
    const long count = d4recCount(asset);
    // A check compares the column's value as its tag's key holds it.
    std::vector<std::pair<FIELD4*, const Ranged*>> fields;
    for (const Ranged* c : checks) {
        FIELD4* field = d4field(asset, c->column.c_str());
        if (!field) return m_assets->MapCodeBaseResult(-1);
        fields.emplace_back(field, c);
    }
    auto passes = [&] {
        for (auto& [field, c] : fields) {
            const double v = f4double(field);
            bool in = false;
            for (const ValueRange& r : c->ranges)
                in = in || ((!r.hasLow || (r.lowStrict ? v > r.low : v >= r.low)) &&
                            (!r.hasHigh || (r.highStrict ? v < r.high : v <= r.high)));
            if (!in) return false;
        }
        for (EXPR4* e : expressions)
            if (expr4true(e) <= 0) return false;
        return true;
    };
    const CDBTableBase::ReadSpan span(*m_assets, records, m_assets->MemoFieldsRead(m_readMask1, m_readMask2));
    if (span.Failed()) return m_assets->MapCodeBaseResult(span.Failed());
    size_t done = 0;
    for (long record : records) {
        ++done;
        ++m_rowsVisited;
        if (record < 1 || record > count) continue;
        if (int r = d4go(asset, record); r != r4success) {
            if (r < 0) return m_assets->MapCodeBaseResult(r);
            continue;
        }
        if (d4deleted(asset)) continue;
        if (onlineStrict && m_assets->GetInt64Field("VYKONLINE") != 0) continue;
        if (!passes()) continue;
        const int64_t id = m_assets->GetInt64Field("ASSET_ID");
        if (int r = Deliver(id, int(100 * done / records.size()), false); r != CDBS_SUCCESS) return r;
    }
    return Finish();
}
