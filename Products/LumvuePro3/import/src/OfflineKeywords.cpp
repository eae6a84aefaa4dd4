/*
 * Handles the values of one keyword field across a set of import records. Count parses each
 * record's text into keyword IDs and tallies them, Fill splits the owner's list into assigned and
 * available rows from that tally, and SetAll writes one chosen list to the records. The owner
 * links the three, as it turns names into IDs and IDs back into names or records.
 */
#include "Import/OfflineKeywords.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "Data/DataManager.h"
#include "Data/MetadataHandler.h"
#include "Import/ImportFileMetadata.h"

// A record that is null, lacks the field or gives no text adds no keyword, yet it counts in
// files.size(). With ID 9 in two of three records, its count is 2 and partial becomes 1.
AssignedMultiValues OfflineKeywords::Count(const Files& files, int32_t fieldId, CMultiValueOwner& owner,
                                           CDataManager* manager) {
    owner.Reload(manager);
    AssignedMultiValues counted;
    std::unordered_map<int64_t, size_t> index;
    for (const CImportFileMetadata* file : files) {
        const int at = file ? file->FindValue(fieldId) : -1;
        const MetadataValue* value = at >= 0 ? file->GetValues().GetAt(at) : nullptr;
        std::wstring text;
        if (!value || !value->GetText(text)) continue;
        // ParseValues names each item once, so each record counts a keyword once.
        AssignedMultiValues named;
        owner.ParseValues(text, nullptr, named, manager);
        for (const AssignedMultiValue& keyword : named) {
            if (keyword.itemID == 0) continue;  // a name the catalog refused
            const auto [it, added] = index.try_emplace(keyword.itemID, counted.size());
            if (added) counted.push_back({keyword.itemID, 0, 0});
            ++counted[it->second].count;
        }
    }
    for (AssignedMultiValue& keyword : counted)
        if (size_t(keyword.count) != files.size()) keyword.partial = 1;
    return counted;
}

// Assigned rows follow the order of counted, available rows that of the owner. An ID the owner
// does not know appears in neither.
void OfflineKeywords::Fill(const AssignedMultiValues& counted, const CMultiValueOwner& owner,
                           MultiValueRows& assigned, MultiValueRows& available) {
    assigned.clear();
    available.clear();
    std::unordered_map<int64_t, uint32_t> known;
    known.reserve(owner.GetCount());
    for (uint32_t i = 0; i < owner.GetCount(); ++i) known.emplace(owner.GetItemID(i), i);
    std::unordered_set<int64_t> shown;
    for (const AssignedMultiValue& keyword : counted) {
        const auto it = known.find(keyword.itemID);
        // The insert both marks the keyword as shown, which keeps it out of the available rows
        // below, and drops a repeat in counted.
        if (it == known.end() || !shown.insert(keyword.itemID).second) continue;
        assigned.push_back({keyword.itemID, owner.GetItemName(it->second),
                            keyword.partial ? MultiValueAssignment::kHeldBySome : MultiValueAssignment::kHeldByAll});
    }
    for (uint32_t i = 0; i < owner.GetCount(); ++i)
        if (!shown.count(owner.GetItemID(i))) available.push_back({owner.GetItemID(i), owner.GetItemName(i), -1});
}

// The value is built once, before the loop, so a missing manager, handler or field or a refused
// list returns false with no record changed.
bool OfflineKeywords::SetAll(const Files& files, int32_t fieldId, const AssignedMultiValues& values,
                             const CMultiValueOwner& owner, CDataManager* manager) {
    CMetadataHandler* handler = manager ? manager->GetMetadataHandler() : nullptr;
    const MetadataField* field = handler ? handler->GetField(fieldId) : nullptr;
    MetadataValueArray records;
    owner.BuildRecords(values, records);
    // BuildRecords leaves an empty record for an ID the list lacks.
    records.erase(std::remove_if(records.begin(), records.end(), [](const CDBLookupListItemRec& r) { return r.ID == 0; }),
                  records.end());
    MetadataValue value;
    if (!field || !value.SetList(field, records)) return false;
    for (CImportFileMetadata* file : files)
        if (file) file->SetValue(value);
    return true;
}
