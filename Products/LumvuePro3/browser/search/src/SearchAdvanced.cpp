// The advanced search group's criteria.
#include "BrowserSearch/SearchAdvanced.h"

#include <algorithm>

#include "BrowserSearch/SearchPhrases.h"

#include "Catalog/records/DBTime.h"
#include "Data/MetadataField.h"
#include "Win/WinTime.h"

namespace {

// Milliseconds are dropped, so the criterion holds whole seconds.
SYSTEMTIME LocalTimeOf(const CDBTimestamp& stamp) {
    const FILETIME utc = stamp.GetFileTime();
    FILETIME local{};
    SYSTEMTIME time{};
    FileTimeToLocalFileTime(&utc, &local);
    FileTimeToSystemTime(&local, &time);
    time.wMilliseconds = 0;
    return time;
}

// Only text and list criteria can count as empty here; for other kinds BuildPhrases asks no
// question.
bool HasEmptyValue(CSearchProperty& criterion) {
    if (auto* text = dynamic_cast<CStringSearchProperty*>(&criterion)) return text->GetText().empty();
    if (auto* list = dynamic_cast<CListSearchProperty*>(&criterion)) return list->GetChosen().empty();
    return false;
}

}  // namespace

const CriterionRow* CSearchAdvancedModel::FindRow(uint16_t key) const {
    const auto found = byKey_.find(key);
    return found == byKey_.end() ? nullptr : found->second;
}

// The criterion must not be null, and its key should be free, as the map entry is overwritten. The
// map points at the row object itself, which stays put when rows_ grows; the returned reference is
// to the vector's slot and holds only until rows_ next changes.
std::unique_ptr<CriterionRow>& CSearchAdvancedModel::Take(std::unique_ptr<CSearchProperty> criterion) {
    const uint16_t key = KeyOf(criterion->GetFieldDBID());
    rows_.push_back(std::make_unique<CriterionRow>(std::move(criterion)));
    byKey_[key] = rows_.back().get();
    return rows_.back();
}

// Null means no field, a key already in use or a field for which no criterion can be made. The
// modified mark is left to the caller.
CriterionRow* CSearchAdvancedModel::Add(const MetadataField* field) {
    if (!field || byKey_.count(KeyOf(field->GetDBID()))) return nullptr;
    auto criterion = CSearchProperty::Create(database_, field);
    if (!criterion) return nullptr;
    return Take(std::move(criterion)).get();
}

bool CSearchAdvancedModel::AddFromPicker() {
    bool added = false;
    for (;;) {
        std::vector<const MetadataField*> picked;
        if (!host_.PickFields(picked)) break;
        // The picker opens again when nothing was picked or when the last field of the pick was
        // not added. A new field followed by a duplicate asks again; the duplicate followed by the
        // new field does not.
        bool lastFailed = picked.empty();
        for (const MetadataField* field : picked) {
            lastFailed = true;
            if (!field) continue;
            if (byKey_.count(KeyOf(field->GetDBID()))) {
                host_.ShowMessage(kCriterionDuplicateMessage);
                continue;
            }
            if (Add(field)) {
                added = true;
                lastFailed = false;
            }
        }
        if (!lastFailed) break;
    }
    if (added) modified_ = true;
    return added;
}

// The order matters: beforeRemove still sees a complete row, and the key is read from the
// criterion before the row is destroyed.
void CSearchAdvancedModel::Erase(size_t index) {
    CriterionRow& row = *rows_[index];
    if (beforeRemove) beforeRemove(row);
    if (row.criterion()) byKey_.erase(KeyOf(row.criterion()->GetFieldDBID()));
    rows_.erase(rows_.begin() + std::ptrdiff_t(index));
}

int CSearchAdvancedModel::Remove(std::vector<size_t> indexes) {
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    while (!indexes.empty() && indexes.back() >= rows_.size()) indexes.pop_back();
    if (indexes.empty()) return -1;
    // Goes from the highest index down, so that the lower ones still fit. Of five rows, indexes 4,
    // 1, 4 become 1, 4; three rows remain and the result is the smaller of 4 and 2, so 2.
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) Erase(*it);
    modified_ = true;
    if (rows_.empty()) return -1;
    // The row now at the last removed row's index, or the new last row past the end.
    return int(std::min(indexes.back(), rows_.size() - 1));
}

void CSearchAdvancedModel::RemoveAll() {
    // Asks nothing of the rows' fields: a load may follow the loss of one of them.
    while (!rows_.empty()) {
        if (beforeRemove) beforeRemove(*rows_.back());
        rows_.pop_back();
    }
    byKey_.clear();
    modified_ = false;
}

bool CSearchAdvancedModel::BuildPhrases(std::vector<CDBQueryPhraseRec>& phrases, int& editRow) {
    phrases.clear();
    editRow = -1;
    // Runs backwards because Erase may take out the current row without shifting those still to
    // come. The phrases therefore come out in reverse row order.
    for (size_t i = rows_.size(); i-- > 0;) {
        CSearchProperty* criterion = rows_[i]->criterion();
        if (!criterion) continue;
        if (HasEmptyValue(*criterion)) {
            const auto answer = host_.AskEmptyValue(*criterion);
            if (answer == ISearchAdvancedHost::Answer::Cancel) {
                // Rows already removed by a No stay removed. They all lay behind this one, so its
                // index is still right for the caller.
                phrases.clear();
                editRow = int(i);
                return false;
            }
            if (answer == ISearchAdvancedHost::Answer::No) {
                Erase(i);
                continue;
            }
        }
        CDBQueryPhraseRec phrase;
        if (criterion->BuildPhrase(phrase)) phrases.push_back(std::move(phrase));
    }
    return true;
}

void CSearchAdvancedModel::Save(SavedSearch& record) const {
    for (const auto& row : rows_)
        if (row->criterion())
            if (auto saved = row->criterion()->MakeSaved()) record.criteria.push_back(std::move(saved));
}

// Replaces all rows. A criterion is dropped if its field is gone, if its key is already taken, or
// if LoadSaved refuses the stored values, which is tried before a row is made.
void CSearchAdvancedModel::Load(const SavedSearch& record) {
    RemoveAll();
    for (const auto& saved : record.criteria) {
        if (!saved) continue;
        const MetadataField* field = host_.FieldByID(saved->fieldId);
        if (!field || byKey_.count(KeyOf(field->GetDBID()))) continue;
        auto criterion = CSearchProperty::Create(database_, field);
        if (criterion && criterion->LoadSaved(*saved)) Take(std::move(criterion));
    }
    modified_ = false;
}

// Sets the calendar field's date criterion to run from the start of the first range to the end of
// the last, adding a row if there is none. The ranges have to be in date order, and gaps between
// them are covered too.
CriterionRow* CSearchAdvancedModel::SyncCalendarRange(const std::vector<CCalendarDateRange>& ranges,
                                                      int32_t calendarFieldId) {
    if (ranges.empty()) return nullptr;
    // The field's database id is kept, so the host is asked for it again only when the calendar
    // field changes.
    if (calendarFieldId != calendarFieldId_) {
        const MetadataField* field = host_.FieldByID(calendarFieldId);
        if (!field) return nullptr;
        calendarFieldId_ = calendarFieldId;
        calendarFieldDBID_ = field->GetDBID();
    }
    const uint16_t key = KeyOf(calendarFieldDBID_);
    CriterionRow* row = byKey_.count(key) ? byKey_[key] : nullptr;
    // Another kind of criterion under the same key is left alone.
    if (row && !dynamic_cast<CDateSearchProperty*>(row->criterion())) return nullptr;
    if (!row) {
        const MetadataField* field = host_.FieldByID(calendarFieldId_);
        auto criterion = field ? CSearchProperty::Create(database_, field) : nullptr;
        // The cast of a null pointer is null as well, so a missing field and a criterion that is
        // not a date both end here, before any row is added.
        if (!dynamic_cast<CDateSearchProperty*>(criterion.get())) return nullptr;
        row = Take(std::move(criterion)).get();
        modified_ = true;
    }
    auto& date = dynamic_cast<CDateSearchProperty&>(*row->criterion());
    CDBTimestamp start, end;
    date.SetDate(LocalTimeOf(ranges.front().GetStartDate(start)), false);
    date.SetDate(LocalTimeOf(ranges.back().GetEndDate(end)), true);
    date.SetOperator(search::kOperBetween);
    date.Normalize();
    // Told last, when both dates and the operator are in place.
    row->Changed();
    return row;
}
