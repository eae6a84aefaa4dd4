/*
 * Shows and edits the metadata of a set of import records as rows of a property list.
 * AddOfflineMetadataItems builds the rows from a fixed table; SetFiles takes the records, and
 * Reload fills the rows the records agree on and notes the other fields in m_mixed. Commit turns
 * the edit of one row into a value and writes it to all records, or removes the field.
 * SaveToPreset and ApplyPreset carry values through preset tags, integers and list entries as
 * numbers and the rest as text. Records changed elsewhere need a Reload before m_mixed can be
 * relied on.
 */
#include "Import/OfflinePropertyValues.h"

#include <cwctype>
#include <memory>
#include <span>
#include <unordered_map>

#include "Data/AssetStore.h"
#include "Data/DataManager.h"
#include "Data/MetadataHandler.h"
#include "Foundation/ResourceModule.h"
#include "Import/ImportFileMetadata.h"
#include "Import/ImportSettings.h"

namespace {

// Empty text counts as blank too, since the loop then finds no character to object to.
bool IsBlank(const std::wstring& text) {
    for (const wchar_t c : text)
        if (!std::iswspace(c)) return false;
    return true;
}

// Both kinds are read and written through GetInt and SetInt, and a preset stores them as one
// number.
bool IsIntegerKind(int32_t kind) { return kind == MetadataField::kInteger || kind == MetadataField::kYesNo; }

// Values of these kinds are lists of lookup entries, which a preset stores by their IDs and not by
// their names.
bool IsListKind(int32_t kind) {
    return kind == MetadataField::kClosedList || kind == MetadataField::kOpenList || kind == MetadataField::kOpenList2;
}

// A value that holds nothing to write: no text, or only blanks. An integer is a value even where
// its field shows no text for it (untagged has no text without the language resources).
bool HoldsNothing(const MetadataValue& value) {
    int32_t number = 0;
    if (IsIntegerKind(value.GetKind()) && value.GetInt(&number)) return false;
    std::wstring text;
    value.GetText(text);
    return IsBlank(text);
}

// The result stays -1 when the value sets no field ID.
int32_t FieldOf(const MetadataValue& value) {
    int32_t id = -1;
    value.GetFieldID(&id);
    return id;
}

// One row of the metadata tab.
enum class RowKind { kHeader, kText, kTagged, kKeywords, kLookup };
// field and label are read for each kind of row, while limit has a use for text and keyword rows
// only. Commit cuts a text only when the limit is above 0, so 0 means no cut.
struct OfflineRow {
    RowKind kind;
    int32_t field;  // the group for a header
    UINT label;
    int limit;
};

// The order is the order on screen, and it carries meaning: each row belongs to the nearest header
// above it. A row moved past a header changes its group, and the table must begin with a header.
constexpr OfflineRow kOfflineRows[] = {
    {RowKind::kHeader, kOfflineCatalogGroup, 17063, 0},
    {RowKind::kText, 17, 17077, 3072},
    {RowKind::kText, 20, 17076, 3072},
    {RowKind::kTagged, COfflinePropertyTaggedListItem::kField, 17212, 0},
    {RowKind::kKeywords, 22, 17079, 0},
    {RowKind::kHeader, kOfflineExifGroup, 17204, 0},
    {RowKind::kText, 62, 35014, 3072},
    {RowKind::kText, 68, 35020, 3072},
    {RowKind::kHeader, kOfflineIptcGroup, 17206, 0},
    {RowKind::kText, 376, 17188, 3072},
    {RowKind::kText, 377, 17190, 3072},
    {RowKind::kKeywords, 358, 17170, 0},
    {RowKind::kLookup, 355, 17167, 0},
    {RowKind::kText, 375, 17187, 3072},
    {RowKind::kText, 364, 17176, 0},
    {RowKind::kText, 373, 17185, 3072},
    {RowKind::kText, 374, 17186, 3072},
    {RowKind::kText, 366, 17178, 3072},
    {RowKind::kText, 367, 17179, 3072},
    {RowKind::kText, 368, 17180, 3072},
    {RowKind::kText, 369, 17181, 3},
    {RowKind::kText, 370, 17182, 3072},
};

}  // namespace

COfflinePropertyTaggedListItem::COfflinePropertyTaggedListItem(CPropertyListItem* header, int groupID,
                                                               std::wstring label, std::wstring value, bool editable)
    : CPropertyListItem(header, kField, std::move(label), std::move(value), editable, false, groupID, 0),
      m_taggedText(LoadResourceStringOr(nullptr, kTaggedString, L"yes")),
      m_untaggedText(LoadResourceStringOr(nullptr, kUntaggedString, L"no")) {}

// header and group hold the last header met and are handed to each row that follows it. The
// handler may be null: it only supplies the fallback label, and without it a field such as 17
// falls back to the label "17".
void AddOfflineMetadataItems(CPropertyItemArray& items, const CMetadataHandler* handler) {
    CPropertyListItem* header = nullptr;
    int group = 0;
    for (const OfflineRow& row : kOfflineRows) {
        const std::wstring fallback = row.kind == RowKind::kHeader ? std::wstring()
                                      : handler                    ? handler->GetFieldName(row.field)
                                                                   : std::to_wstring(row.field);
        std::wstring label = LoadResourceStringOr(nullptr, row.label, fallback.c_str());
        switch (row.kind) {
        case RowKind::kHeader:
            group = row.field;
            header = new CPropertyListItemHeader(std::move(label), group);
            items.AddItem(header);
            break;
        case RowKind::kText:
            items.AddItem(new CPropertyListItem(header, row.field, std::move(label), L"", true, false, group, row.limit));
            break;
        case RowKind::kTagged: items.AddItem(new COfflinePropertyTaggedListItem(header, group, std::move(label), L"", true)); break;
        case RowKind::kKeywords: {
            auto* keywords = new COfflinePropertyListItemMultiline(header, group, row.field, std::move(label), L"", true,
                                                                   true, row.limit);
            keywords->SetLineCount(1);
            items.AddItem(keywords);
            break;
        }
        case RowKind::kLookup:
            items.AddItem(new CPropertyListItemSingleLookupList(header, group, row.field, std::move(label), L"", true));
            break;
        }
    }
}

// The pointers are kept and used again by Reload, Commit and both preset methods, so the records
// must outlive their use here. Unlike in the category and keyword code, none of them may be null.
void COfflinePropertyValues::SetFiles(const std::vector<CImportFileMetadata*>& files) {
    m_files = files;
    Reload();
}

// A field is uniform when each record holds a value equal to the first record's; otherwise it is
// mixed. With three records where the first two have equal titles and the third has none, the
// count ends at 2, below 3, so the field is mixed and its row stays empty. With no records the
// rows are just cleared.
void COfflinePropertyValues::Reload() {
    for (int i = 0; i < m_items.GetCount(); ++i) m_items.GetItem(i)->SetValueText(std::wstring());
    m_mixed.clear();
    if (m_files.empty()) return;
    // The first record's values, each counted by the records that hold an equal one.
    std::vector<const MetadataValue*> first;
    std::vector<size_t> counts;
    // Maps a field to its index in first and counts, which grow together. The pointers in first
    // refer to values inside the first record, so no record may be changed while this method runs.
    std::unordered_map<int32_t, size_t> slot;
    const auto& values = m_files.front()->GetValues();
    first.reserve(size_t(values.GetCount()));
    for (int i = 0; i < values.GetCount(); ++i) {
        const MetadataValue* value = values.GetAt(i);
        // A field listed twice in the first record keeps its first value, because emplace refuses
        // the second.
        if (!value || !slot.emplace(FieldOf(*value), first.size()).second) continue;
        first.push_back(value);
        counts.push_back(1);
    }
    for (size_t r = 1; r < m_files.size(); ++r) {
        const auto& others = m_files[r]->GetValues();
        for (int i = 0; i < others.GetCount(); ++i) {
            const MetadataValue* value = others.GetAt(i);
            if (!value) continue;
            const int32_t field = FieldOf(*value);
            const auto it = slot.find(field);
            if (it == slot.end())
                m_mixed.insert(field);  // the first record lacks it
            else if (value->Equals(*first[it->second]))
                ++counts[it->second];
        }
    }
    std::unordered_map<int32_t, const MetadataValue*> uniform;
    for (size_t i = 0; i < first.size(); ++i) {
        const int32_t field = FieldOf(*first[i]);
        // A count below the number of records covers both a differing value and a record that
        // lacks the field, a case the loop above never sees as a mismatch.
        if (counts[i] < m_files.size())
            m_mixed.insert(field);
        else
            uniform.emplace(field, first[i]);
    }
    for (int i = 0; i < m_items.GetCount(); ++i) {
        CPropertyListItem* item = m_items.GetItem(i);
        if (item->IsHeader()) continue;
        const auto it = uniform.find(item->GetFieldIndex());
        if (it == uniform.end()) continue;
        // The tagged row takes a flag and makes its own text from it, so it must be told apart
        // before the general path sets the value's text.
        if (auto* tagged = dynamic_cast<COfflinePropertyTaggedListItem*>(item)) {
            int32_t number = 0;
            it->second->GetInt(&number);
            tagged->SetTagged(number != 0);
            continue;
        }
        std::wstring text;
        it->second->GetText(text);
        item->SetValueText(std::move(text));
    }
}

// A null value means removal. The field parameter is used only then, since a value carries its own
// field.
void COfflinePropertyValues::WriteToRecords(int32_t field, const MetadataValue* value) {
    for (CImportFileMetadata* record : m_files) {
        if (value)
            record->SetValue(*value);
        else
            record->RemoveValue(field);
    }
}

// Each kind of edit either fills value or sets remove, and the shared end writes the outcome to
// the records. All other returns come before WriteToRecords, so they leave the records and m_mixed
// as they were. The row itself may already show the new text by then.
OfflineCommit COfflinePropertyValues::Commit(CPropertyListItem& row, const EditContent& content, CDataManager* manager) {
    CMetadataHandler* handler = manager ? manager->GetMetadataHandler() : nullptr;
    const MetadataField* field = handler ? handler->GetField(row.GetFieldIndex()) : nullptr;
    if (!field) return OfflineCommit::kNothing;
    MetadataValue value;
    bool remove = false;
    switch (row.GetEditKind()) {
    case kEditCheckBox: {
        auto* tagged = dynamic_cast<COfflinePropertyTaggedListItem*>(&row);
        if (!tagged) return OfflineCommit::kNothing;
        // The click flips what the row shows, and content is not used. A mixed field starts from
        // the row's current state, and afterwards all records get the same 1 or 0.
        tagged->SetTagged(!tagged->IsTagged());
        value.SetInt(field, tagged->IsTagged() ? 1 : 0);
        break;
    }
    case kEditText: {
        EditContent text = content;
        // A pasted text may run past what the editor takes.
        if (row.GetTextLimit() > 0 && text.text.size() > size_t(row.GetTextLimit())) text.text.resize(size_t(row.GetTextLimit()));
        row.SetValueText(text.text);
        // Blank text removes the field and skips BuildEditValue, so clearing a number field is not
        // reported as an invalid number.
        if (IsBlank(text.text)) {
            remove = true;
            break;
        }
        const EditBuild build = BuildEditValue(row, field, text, manager, DirEntryRefCountPtr(), value);
        if (build == EditBuild::kInvalidNumber) return OfflineCommit::kInvalidNumber;
        if (build != EditBuild::kValue) return OfflineCommit::kNothing;
        if (IsListKind(field->GetKind())) {
            // The names as the catalog spells them, without the dropped repeats.
            std::wstring shown;
            value.GetText(shown);
            row.SetValueText(std::move(shown));
        }
        break;
    }
    case kEditLookupList: {
        row.SetValueText(content.text);
        std::vector<CDBLookupListItemRec> entries;
        row.GetLookupItems(entries);
        // An index equal to the number of entries passes on purpose: with 4 entries, 0 to 3 choose
        // one and 4 means "none". An empty list returns here, so "none" has no effect without
        // entries.
        if (entries.empty() || content.entry < 0 || size_t(content.entry) > entries.size()) return OfflineCommit::kNothing;
        // The entry after the catalog's is "none". The value takes the entry the row was given,
        // which names it even where the field has not loaded it yet.
        remove = size_t(content.entry) == entries.size();
        if (!remove) value.SetList(field, MetadataValueArray{entries[size_t(content.entry)]});
        break;
    }
    default: return OfflineCommit::kNothing;
    }
    // A value can turn out empty even after it was built. An untagged 0 is not such a case, as
    // HoldsNothing accepts any integer, so it is written and not removed.
    if (!remove) remove = HoldsNothing(value);
    WriteToRecords(row.GetFieldIndex(), remove ? nullptr : &value);
    // All records now agree on this field. Without this, SaveToPreset would go on leaving it out
    // until the next Reload.
    m_mixed.erase(row.GetFieldIndex());
    return OfflineCommit::kWritten;
}

// The first record can stand for all of them, because fields in m_mixed are passed over. A value
// that gives no number or no list entries adds no tag; the unique_ptr frees the one begun for it.
void COfflinePropertyValues::SaveToPreset(ImportOrganizePreset& preset) const {
    if (m_files.empty()) return;
    const auto& values = m_files.front()->GetValues();
    for (int i = 0; i < values.GetCount(); ++i) {
        const MetadataValue* value = values.GetAt(i);
        if (!value || IsMixed(FieldOf(*value))) continue;
        auto tag = std::make_unique<BaseTagInfo>();
        tag->tag = FieldOf(*value);
        const int32_t kind = value->GetKind();
        if (IsIntegerKind(kind)) {
            int32_t number = 0;
            if (!value->GetInt(&number)) continue;
            tag->type = BaseTagInfo::kNumbers;
            // A negative number survives the trip: -1 is stored as 4294967295, and the cast in
            // ApplyPreset turns it back into -1.
            tag->numbers.push_back(uint32_t(number));
        } else if (IsListKind(kind)) {
            MetadataValueArray list;
            if (!value->GetList(list) || list.empty()) continue;
            tag->type = BaseTagInfo::kNumbers;
            for (const CDBLookupListItemRec& item : list) tag->numbers.push_back(uint32_t(uint64_t(item.ID)));
        } else {
            std::wstring text;
            value->GetText(text);
            tag->type = BaseTagInfo::kTexts;
            tag->texts.push_back(text);
        }
        preset.tags.Add(tag.release());
    }
}

// A linked list ID of 0 means the field has no list. A failed read returns an empty list, never a
// partly filled one.
std::vector<CDBLookupListItemRec> COfflinePropertyValues::FetchLookupItems(CDataManager* manager, int32_t field) {
    std::vector<CDBLookupListItemRec> items;
    CMetadataHandler* handler = manager ? manager->GetMetadataHandler() : nullptr;
    const int64_t listID = handler ? handler->GetFieldLinkedDBID(field) : 0;
    CAssetStore* store = listID != 0 ? manager->GetAssetStore() : nullptr;
    if (!store || !store->GetLookupListItems(listID, items)) items.clear();
    return items;
}

// The preset replaces the old metadata and is not merged into it: all values go first, even when
// there is no handler and nothing can be put back. Tags with an unknown field, no usable number or
// only blank text are passed over, and the closing Reload shows what was written.
void COfflinePropertyValues::ApplyPreset(const ImportOrganizePreset& preset, CDataManager* manager) {
    for (CImportFileMetadata* record : m_files) record->RemoveAllValues();
    CMetadataHandler* handler = manager ? manager->GetMetadataHandler() : nullptr;
    for (int t = 0; handler && t < preset.tags.GetCount(); ++t) {
        const BaseTagInfo* tag = preset.tags.GetAt(t);
        if (!tag || tag->tag == BaseTagInfo::kCategoryTag) continue;
        const MetadataField* field = handler->GetField(tag->tag);
        if (!field) continue;
        MetadataValue value;
        bool built = false;
        const int32_t kind = field->GetKind();
        if (tag->type == BaseTagInfo::kTexts) {
            built = value.SetString(field, tag->texts.empty() ? std::wstring() : std::wstring(tag->texts[0]));
        } else if (tag->type == BaseTagInfo::kNumbers && !tag->numbers.empty()) {
            if (IsIntegerKind(kind)) {
                built = value.SetInt(field, int32_t(tag->numbers.front()));
            } else if (IsListKind(kind)) {
                // A stored number is an ID's low half; only an ID whose high half is 0 matches it.
                // A single lookup takes the first number alone.
                const std::vector<CDBLookupListItemRec> entries = FetchLookupItems(manager, tag->tag);
                // numbers is not empty here, so taking the first element is within range. For a
                // closed list with numbers {4, 9} only 4 is looked up, even if no entry matches
                // it; an open list looks up both and keeps those found.
                const size_t count = kind == MetadataField::kClosedList ? 1 : tag->numbers.size();
                MetadataValueArray matched;
                for (const uint32_t number : std::span(tag->numbers).first(count))
                    for (const CDBLookupListItemRec& entry : entries)
                        if (uint64_t(entry.ID) == number) {
                            matched.push_back(entry);
                            break;
                        }
                built = !matched.empty() && value.SetList(field, matched);
            }
        }
        if (built && !HoldsNothing(value)) WriteToRecords(tag->tag, &value);
    }
    Reload();
}
