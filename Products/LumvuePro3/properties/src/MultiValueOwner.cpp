#include "Properties/MultiValueOwner.h"

#include <algorithm>

#include "Data/AssetStore.h"
#include "Data/CatalogRequests.h"
#include "Data/DataManager.h"
#include "Data/MetadataField.h"
#include "Data/MetadataHandler.h"
#include "PropsItemAccess.h"

void CMultiValueOwner::Reload(CDataManager* manager) {
    if (!manager) return;
    m_items.clear();
    CMetadataHandler* handler = manager->GetMetadataHandler();
    CAssetStore* store = manager->GetAssetStore();
    if (!handler || !store) return;
    const int64_t listID = handler->GetFieldLinkedDBID(m_fieldIndex);
    if (listID == 0 || !store->GetLookupListItems(listID, m_items)) m_items.clear();
    std::sort(m_items.begin(), m_items.end(), LookupItemLess);
}

int64_t CMultiValueOwner::AddItem(const std::wstring& name, CDataManager* manager) {
    CMetadataHandler* handler = manager ? manager->GetMetadataHandler() : nullptr;
    if (!handler) return 0;
    CDBLookupListItemRec item;
    if (!handler->AddLookupItem(m_fieldIndex, name, &item)) item.ID = 0;
    Reload(manager);
    return item.ID;
}

bool CMultiValueOwner::DeleteItem(int64_t itemID, CDataManager* manager) {
    CMetadataHandler* handler = manager ? manager->GetMetadataHandler() : nullptr;
    if (!handler) return false;
    const bool deleted = handler->DeleteLookupListItem(m_fieldIndex, itemID);
    Reload(manager);
    return deleted;
}

bool CMultiValueOwner::RenameItem(int64_t itemID, const std::wstring& name, CDataManager* manager) {
    CMetadataHandler* handler = manager ? manager->GetMetadataHandler() : nullptr;
    if (!handler) return false;
    const bool renamed = handler->RenameLookupListItem(m_fieldIndex, itemID, name);
    Reload(manager);
    return renamed;
}

void CMultiValueOwner::ParseValues(const std::wstring& text, const std::vector<std::wstring>* partialNames,
                                   AssignedMultiValues& values, CDataManager* manager, std::wstring_view separators) {
    if (!manager) return;
    auto take = [&](std::wstring_view token) {
        const size_t first = token.find_first_not_of(L' ');
        if (first == std::wstring_view::npos) return;
        const std::wstring name(token.substr(first, token.find_last_not_of(L' ') - first + 1));
        const auto cached = std::find_if(m_items.begin(), m_items.end(),
                                         [&](const CDBLookupListItemRec& item) { return item.Value == name; });
        if (cached == m_items.end()) {
            values.push_back({AddItem(name, manager), 0, 0});
            return;
        }
        const int64_t id = cached->ID;
        if (std::any_of(values.begin(), values.end(), [&](const AssignedMultiValue& v) { return v.itemID == id; }))
            return;
        const bool partial =
            partialNames && std::find(partialNames->begin(), partialNames->end(), name) != partialNames->end();
        values.push_back({id, 0, partial ? 1 : 0});
    };
    if (separators.empty()) return take(text);
    const std::wstring_view all(text);
    for (size_t pos = 0; pos < all.size();) {
        const size_t end = std::min(all.find_first_of(separators, pos), all.size());
        take(all.substr(pos, end - pos));
        pos = end + 1;
    }
}

const CDBLookupListItemRec* CMultiValueOwner::FindCached(int64_t itemID) const {
    for (const CDBLookupListItemRec& item : m_items)
        if (item.ID == itemID) return &item;
    return nullptr;
}

void CMultiValueOwner::BuildRecords(const AssignedMultiValues& values, MetadataValueArray& records) const {
    records.assign(values.size(), CDBLookupListItemRec());
    for (size_t i = 0; i < values.size(); ++i)
        if (const CDBLookupListItemRec* item = FindCached(values[i].itemID)) records[i] = *item;
}

int32_t CMultiValueOwner::BuildRecordsForSelection(const CDirRefTable& selection, bool singleOnly,
                                                   const AssignedMultiValues& values,
                                                   MetadataValueArray& records) const {
    if (singleOnly && selection.GetCount() != 1) return int32_t(selection.GetCount());
    BuildRecords(values, records);
    return 0;
}

MultiValueWriteResult CMultiValueOwner::WriteValues(bool hasPartial, const CDirRefTable& selection,
                                                    const AssignedMultiValues& values, CDataManager* manager,
                                                    IFolderWatchControl* watch, bool keepUnknown) {
    MultiValueWriteResult result;
    CMetadataHandler* handler = manager ? manager->GetMetadataHandler() : nullptr;
    const MetadataField* field = handler ? handler->GetField(m_fieldIndex) : nullptr;
    if (!field || selection.GetCount() == 0) return result;
    const int32_t count = int32_t(selection.GetCount());
    const bool perItem = (hasPartial && count > 1) || keepUnknown;

    MetadataValueArray shared;
    BuildRecords(values, shared);
    if (watch) watch->SuspendFolderWatch();
    for (int32_t i = 0; i < count; ++i) {
        const DirEntryRefCountPtr item = selection.GetAt(i);
        MetadataValueArray records;
        if (perItem) {
            MetadataValue current;
            MetadataValueArray held;
            if (props::ReadField(item, m_fieldIndex, current, 0)) current.GetList(held);
            AssignedMultiValues kept;
            for (const AssignedMultiValue& value : values) {
                const bool holds = std::any_of(held.begin(), held.end(),
                                               [&](const CDBLookupListItemRec& r) { return r.ID == value.itemID; });
                if (!value.partial || holds || !(hasPartial && count > 1)) kept.push_back(value);
            }
            BuildRecords(kept, records);
            if (keepUnknown)
                for (const CDBLookupListItemRec& r : held)
                    if (r.ID == 0 ? !r.Value.empty() : !FindCached(r.ID)) records.push_back(r);
        }
        MetadataValue value;
        // A field that takes no list is never written (an unbound value would clear it).
        if (value.SetList(field, perItem ? records : shared) && props::WriteField(item, m_fieldIndex, value)) {
            ++result.written;
        } else if (result.failed++ == 0) {
            result.firstFailed = i;
        }
    }
    if (watch) watch->ResumeFolderWatch();
    return result;
}

bool CMultiValueOwner::IsValueUnusedInField(CDataManager* manager, int32_t fieldIndex, int64_t itemID) {
    if (itemID == 0) return true;
    if (!manager) return false;
    CMetadataHandler* handler = manager->GetMetadataHandler();
    CAssetStore* store = manager->GetAssetStore();
    if (!handler || !store) return false;
    const MetadataField* field = handler->GetField(fieldIndex);
    const int64_t fieldDBID = field ? field->GetDBID() : 0;
    AssetQuery query;
    query.phrases.emplace_back(std::to_string(fieldDBID), 8, std::to_wstring(itemID), nullptr, nullptr);
    int64_t found = 0;
    return store->CountAssets(query, found) && found == 0;
}

bool CMultiValueOwner::IsValueUnused(CDataManager* manager, int64_t itemID) {
    return IsValueUnusedInField(manager, m_fieldIndex, itemID);
}
