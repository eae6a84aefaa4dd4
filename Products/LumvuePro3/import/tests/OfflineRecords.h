// The import records of the offline property list's tests over the in-memory catalog: the
// properties pane's catalog fields with the metadata tab's IPTC category (a closed list) and texts,
// records made of values, and what each record holds of a field afterwards.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Import/ImportFileMetadata.h"
#include "Import/OfflinePropertyValues.h"
#include "PropsFixture.h"

namespace offline_testing {

// Builds import records over an in-memory catalog and reads back what they hold, so that tests can
// compare records without going through the property rows. The field numbers and list IDs here tie
// the two sides together: OfflineCatalog gives the fields their kinds, Text, Number and List make
// values from the handler's field definitions, and AddRecord stores them. Held, HeldNumbers and
// HeldIDs then return one entry per record, in the order of m_records. Names must be in the
// catalog before List is called.
constexpr int32_t kNotes = 20, kTagged = 24, kCatalogKeywords = 22, kKeywords = 358, kCategory = 355, kCaption = 376,
                  kRating = 21, kCountryCode = 369;
constexpr int64_t kKeywordList = 7358, kCategoryList = 7355;

// The catalog fields of the properties pane, with the IPTC category a closed list of its own and
// the caption a text.
struct OfflineCatalog : PropsCatalog {
    // Runs after the PropsCatalog constructor, so these entries replace or extend the kinds and
    // list IDs set there.
    OfflineCatalog() {
        kinds[kCategory] = MetadataField::kClosedList;
        listIDs[kCategory] = kCategoryList;
        kinds[kCaption] = MetadataField::kText;
        kinds[kCountryCode] = MetadataField::kText;
    }
};

struct OfflineRecords {
    int64_t AddName(const std::wstring& name, int64_t list = kKeywordList) { return m_data.AddName(name, list); }
    std::vector<std::wstring> Names(int64_t list) { return m_data.Names(list); }
    MetadataValue Text(int32_t field, const std::wstring& text) const {
        MetadataValue value;
        value.SetString(m_handler->GetField(field), text);
        return value;
    }
    MetadataValue Number(int32_t field, int32_t number) const {
        MetadataValue value;
        value.SetInt(m_handler->GetField(field), number);
        return value;
    }
    // The result follows the order of `names`, not that of the catalog. A name missing from the
    // given list is left out without an error, and the same name in another list does not match.
    MetadataValue List(int32_t field, const std::vector<std::wstring>& names, int64_t list = kKeywordList) const {
        MetadataValueArray items;
        for (const std::wstring& name : names)
            for (const CDBLookupListItemRec& item : m_catalog.lookupItems)
                if (item.ListID == list && item.Value == name) items.push_back(item);
        MetadataValue value;
        value.SetList(m_handler->GetField(field), items);
        return value;
    }
    // The returned pointer is owned by m_records and ends with m_records.clear(); adding more
    // records does not move the object.
    CImportFileMetadata* AddRecord(const std::vector<MetadataValue>& values) {
        m_records.push_back(std::make_unique<CImportFileMetadata>(nullptr));
        for (const MetadataValue& value : values) m_records.back()->SetValue(value);
        return m_records.back().get();
    }
    std::vector<CImportFileMetadata*> Records() const {
        std::vector<CImportFileMetadata*> records;
        for (const auto& record : m_records) records.push_back(record.get());
        return records;
    }
    // Each record's text of the field; nullopt where the record holds none.
    std::vector<std::optional<std::wstring>> Held(int32_t field) const {
        std::vector<std::optional<std::wstring>> held;
        for (const auto& record : m_records) {
            const int at = record->FindValue(field);
            std::wstring text;
            if (at >= 0) record->GetValues().GetAt(at)->GetText(text);
            held.push_back(at >= 0 ? std::optional(text) : std::nullopt);
        }
        return held;
    }
    // A record without the field gives -1, so a real -1 could not be told from a missing value.
    std::vector<int32_t> HeldNumbers(int32_t field) const {
        std::vector<int32_t> held;
        for (const auto& record : m_records) {
            int32_t number = -1;
            const int at = record->FindValue(field);
            if (at >= 0) record->GetValues().GetAt(at)->GetInt(&number);
            held.push_back(number);
        }
        return held;
    }
    // An absent field and an empty list both give an empty entry; use FindValue where the
    // difference matters.
    std::vector<std::vector<int64_t>> HeldIDs(int32_t field) const {
        std::vector<std::vector<int64_t>> held;
        for (const auto& record : m_records) {
            std::vector<int64_t> ids;
            MetadataValueArray list;
            const int at = record->FindValue(field);
            if (at >= 0 && record->GetValues().GetAt(at)->GetList(list))
                for (const CDBLookupListItemRec& item : list) ids.push_back(item.ID);
            held.push_back(ids);
        }
        return held;
    }

    // Header rows are passed over before their field index is looked at. The first match is
    // returned, or nullptr when the list has no row for the field.
    static CPropertyListItem* RowOf(const CPropertyItemArray& items, int32_t field) {
        for (int i = 0; i < items.GetCount(); ++i)
            if (!items.GetItem(i)->IsHeader() && items.GetItem(i)->GetFieldIndex() == field) return items.GetItem(i);
        return nullptr;
    }

    // Has to stay ahead of the references and the handler pointer below, which are initialised
    // from it.
    BasicPropsManager<OfflineCatalog> m_data;
    OfflineCatalog& m_catalog = m_data.catalog;
    CDataManager& m_manager = m_data.manager;
    CMetadataHandler* m_handler = m_data.handler;
    std::vector<std::unique_ptr<CImportFileMetadata>> m_records;
};

}  // namespace offline_testing
