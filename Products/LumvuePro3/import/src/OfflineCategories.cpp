/*
 * Works on the category IDs held by a set of import records. Count tallies them, and StateOf reads
 * from that tally whether no, some or all records carry a category. ApplyClick and SetAll write
 * changed lists back to the records, skipping null ones. SaveToPreset and FromPreset carry a list
 * of IDs through a preset as 32-bit numbers, and AsAssigned gives a plain list the form of a tally
 * with nothing partial.
 */
#include "Import/OfflineCategories.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "Import/ImportFileMetadata.h"
#include "Import/ImportSettings.h"

// Entries keep the order in which their IDs first appear; index gives an ID's place in counted,
// and lastRecord runs parallel to it. Records {5, 5, 7} and {5} give 5 a count of 2 and 7 a count
// of 1.
AssignedMultiValues OfflineCategories::Count(const Files& files) {
    AssignedMultiValues counted;
    std::unordered_map<int64_t, size_t> index;
    std::vector<int64_t> ids;
    std::vector<size_t> lastRecord;  // per entry, the record that counted it last
    for (size_t record = 0; record < files.size(); ++record) {
        if (!files[record]) continue;
        files[record]->GetCategoryIds(ids);
        for (const int64_t id : ids) {
            const auto [it, added] = index.try_emplace(id, counted.size());
            if (added) counted.push_back({id, 0, 0}), lastRecord.push_back(SIZE_MAX);
            // A record that names a category twice carries it once.
            if (lastRecord[it->second] != record) ++counted[it->second].count, lastRecord[it->second] = record;
        }
    }
    // A null record is still part of files.size(), so one null entry makes every category partial.
    for (AssignedMultiValue& value : counted)
        if (size_t(value.count) < files.size()) value.partial = 1;
    return counted;
}

OfflineCategories::State OfflineCategories::StateOf(const AssignedMultiValues& counted, int64_t categoryId) {
    for (const AssignedMultiValue& value : counted)
        if (value.itemID == categoryId) return value.partial ? kAssignedToSome : kAssignedToAll;
    return kUnassigned;
}

// The ID is taken out before it may be added, so turning on a category the record lists once does
// not double it; it moves to the end.
void OfflineCategories::ApplyClick(const Files& files, int64_t categoryId, uint32_t value) {
    std::vector<int64_t> ids;
    for (CImportFileMetadata* file : files) {
        if (!file) continue;
        file->GetCategoryIds(ids);
        if (const auto it = std::find(ids.begin(), ids.end(), categoryId); it != ids.end()) ids.erase(it);
        if (value == kClickedOn) ids.push_back(categoryId);
        file->SetCategoryIds(ids);
    }
}

void OfflineCategories::SaveToPreset(const std::vector<int64_t>& checked, ImportOrganizePreset& preset) {
    if (checked.empty()) return;
    auto info = std::make_unique<BaseTagInfo>();
    info->tag = BaseTagInfo::kCategoryTag;
    info->type = BaseTagInfo::kNumbers;
    info->numbers.reserve(checked.size());
    // Only the low 32 bits are stored: 4294967301 is written as 5.
    for (const int64_t id : checked) info->numbers.push_back(uint32_t(uint64_t(id) & 0xFFFFFFFFu));
    preset.tags.Add(info.release());
}

std::vector<int64_t> OfflineCategories::FromPreset(const ImportOrganizePreset& preset) {
    std::vector<int64_t> ids;
    for (int i = 0; i < preset.tags.GetCount(); ++i) {
        const BaseTagInfo* info = preset.tags.GetAt(i);
        if (!info || info->tag != BaseTagInfo::kCategoryTag) continue;
        for (const uint32_t number : info->numbers) ids.push_back(int64_t(number));
        break;
    }
    return ids;
}

AssignedMultiValues OfflineCategories::AsAssigned(const std::vector<int64_t>& ids) {
    AssignedMultiValues values;
    values.reserve(ids.size());
    for (const int64_t id : ids) values.push_back({id, 1, 0});
    return values;
}

void OfflineCategories::SetAll(const Files& files, const std::vector<int64_t>& ids) {
    for (CImportFileMetadata* file : files)
        if (file) file->SetCategoryIds(ids);
}
