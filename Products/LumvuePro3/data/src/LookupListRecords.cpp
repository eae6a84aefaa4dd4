// Lookup lists of the catalog.
#include "Data/AssetStoreParts.h"
#include "Data/CatalogSeam.h"

#include "AssetStoreSupport.h"

using namespace assetstore;

bool CLookupListRecords::GetLookupListItems(int64_t listID, std::vector<CDBLookupListItemRec>& items) {
    items.clear();
    if (listID == 0) return true;
    return OK(m_link.catalog.GetLookupListItems(listID, items));
}
bool CLookupListRecords::GetLookupListItemsOf(int64_t listID, CollectionClass<CDBLookupListItemRec>& items) {
    return OK(m_link.catalog.GetLookupListItemsOf(listID, items));
}
bool CLookupListRecords::AddLookupListItem(CDBLookupListItemRec& item) { return OK(m_link.catalog.AddLookupListItem(item)); }
bool CLookupListRecords::EditLookupListItem(const CDBLookupListItemRec& item) {
    return OK(m_link.catalog.EditLookupListItem(item));
}
bool CLookupListRecords::DeleteLookupListItem(int64_t itemID) { return OK(m_link.catalog.DeleteLookupListItem(itemID)); }
int32_t CLookupListRecords::GetLookupListItemInfo(int64_t itemID, CDBLookupListItemRec& item) {
    return m_link.catalog.GetLookupListItemInfo(itemID, item);
}

int64_t CLookupListRecords::AddLookupList(int32_t first, int32_t second, bool flag) {
    CDBLookupListRec record;
    record.Name = std::to_wstring(first);
    record.KeyName = std::to_wstring(second);
    record.IsKeyHidden = record.IsKeyAutomatic = flag ? kDBYes : kDBNo;
    return OK(m_link.catalog.AddLookupList(record)) ? record.ID : 0;
}

int64_t CLookupListRecords::FindLookupList(int32_t number) {
    std::vector<CDBLookupListRec> lists;
    if (!OK(m_link.catalog.GetLookupListList(lists))) return 0;
    const std::wstring name = std::to_wstring(number);
    for (const CDBLookupListRec& list : lists)
        if (list.Name == name) return list.ID;
    return 0;
}
