/*
 * Keeps lookup lists, their items, and the values by which assets refer to those items. Most
 * methods pass a label, a table and a small lambda to Read or Change of ifops; the two deletes
 * that span several tables make their own checks and end in Report. Dependent records come first
 * in a delete: a list must be empty and unused, while an item takes its values with it. No state
 * is held here, since each call reaches its tables through GetCore().
 */
#include "Catalog/connection/DBLookupListInterface.h"

#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/tables/DBFieldDefnTables.h"
#include "Catalog/tables/DBLookupTables.h"
#include "Catalog/tables/DBTypeTables.h"
#include "InterfaceOps.h"
#include "Win/TextCodec.h"

using ifops::Change;
using ifops::Read;
using ifops::Report;

int CDBLookupListInterface::GetLookupListList(CollectionClass<CDBLookupListRec>* out) {
    return Read("CDBLookupListInterface::GetLookupListList", ifops::Tables(GetCore())->GetLookupListTable(), out,
                [](auto& t, auto& o) { return t.GetRecordList(o); });
}

int CDBLookupListInterface::AddLookupList(CDBLookupListRec* record) {
    return Change("CDBLookupListInterface::AddLookupList", GetCore(), ifops::Tables(GetCore())->GetLookupListTable(),
                  record, [](auto& t, auto& r) { return t.AddRecord(r); });
}

int CDBLookupListInterface::EditLookupList(CDBLookupListRec* record) {
    return Change("CDBLookupListInterface::EditLookupList", GetCore(),
                  ifops::Tables(GetCore())->GetLookupListTable(), record,
                  [](auto& t, auto& r) { return t.EditRecord(r); });
}

// Deletes a list only when nothing depends on it. Each check hands back a code other than
// CDBS_SUCCESS to stop the chain, and that code is what the caller gets. A list that still has
// items is therefore refused before the field sets are asked, and its record stays.
int CDBLookupListInterface::DeleteLookupList(int64_t listId) {
    const char* label = "CDBLookupListInterface::DeleteLookupList";
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBTableManager* m = ifops::Tables(GetCore());
    CDBLookupListItemTable* items = m->GetLookupListItemTable();
    CDBFieldSetFieldTable* fields = m->GetFieldSetFieldTable();
    CDBLookupListTable* lists = m->GetLookupListTable();
    if (!items || !fields || !lists) return Report(label, CDBS_TABLE_NOT_OPEN);
    int result = items->ListHasItems(listId);
    if (result == CDBS_SUCCESS) result = fields->IsLookupListInUse(listId);
    if (result == CDBS_SUCCESS) result = lists->DeleteByID(listId);
    return Report(label, result);
}

int CDBLookupListInterface::GetLookupListItemList(int64_t listId, CollectionClass<CDBLookupListItemRec>* out) {
    return Read("CDBLookupListInterface::GetLookupListItemList", ifops::Tables(GetCore())->GetLookupListItemTable(),
                out, [&](auto& t, auto& o) { return t.GetItemList(listId, o); });
}

int CDBLookupListInterface::GetLookupListItemIDByKey(int64_t listId, const wchar_t* key, int64_t* itemId) {
    const char* label = "CDBLookupListInterface::GetLookupListItemIDByKey";
    // A list id of 0 is refused here along with null pointers. The key reaches the table as UTF-8,
    // so it must be converted before the search.
    if (listId == 0 || !key || !itemId) return Report(label, CDBS_INVALID_ARGUMENT);
    CDBLookupListItemTable* items = ifops::Tables(GetCore())->GetLookupListItemTable();
    return Report(label, items ? items->FindItemByKey(listId, win::WideToUtf8(key), itemId) : CDBS_TABLE_NOT_OPEN);
}

int CDBLookupListInterface::GetLookupListItemInfo(int64_t itemId, CDBLookupListItemRec* record) {
    return Read("CDBLookupListInterface::GetLookupListItemInfo", ifops::Tables(GetCore())->GetLookupListItemTable(),
                record, [&](auto& t, auto& r) { return t.GetItem(itemId, r); });
}

int CDBLookupListInterface::AddLookupListItem(CDBLookupListItemRec* record) {
    CDBLookupListTable* lists = ifops::Tables(GetCore())->GetLookupListTable();
    return Change("CDBLookupListInterface::AddLookupListItem", GetCore(),
                  ifops::Tables(GetCore())->GetLookupListItemTable(), record, [&](auto& t, auto& r) {
                      // The list record decides whether the key of the new item is automatic, so
                      // it is read before the item is added. An item whose ListID names no
                      // readable list is refused with the code of that read.
                      if (!lists) return int(CDBS_TABLE_NOT_OPEN);
                      CDBLookupListRec list;
                      int result = lists->GetRecord(r.ListID, list);
                      if (result != CDBS_SUCCESS) return result;
                      return t.AddRecord(list.IsKeyAutomatic == kDBYes, r);
                  });
}

// Adds the item with the automatic-key argument fixed at 0 and does not read the list, unlike
// AddLookupListItem. Here nothing checks that ListID names a list.
int CDBLookupListInterface::AddLookupListItemRec(CDBLookupListItemRec* record) {
    return Change("CDBLookupListInterface::AddLookupListItemRec", GetCore(),
                  ifops::Tables(GetCore())->GetLookupListItemTable(), record,
                  [](auto& t, auto& r) { return t.AddRecord(0, r); });
}

int CDBLookupListInterface::EditLookupListItem(CDBLookupListItemRec* record) {
    return Change("CDBLookupListInterface::EditLookupListItem", GetCore(),
                  ifops::Tables(GetCore())->GetLookupListItemTable(), record,
                  [](auto& t, auto& r) { return t.EditRecord(r); });
}

int CDBLookupListInterface::DeleteLookupListItem(int64_t itemId) {
    const char* label = "CDBLookupListInterface::DeleteLookupListItem";
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBTableManager* m = ifops::Tables(GetCore());
    CDBLookupValueItemTable* values = m->GetLookupValueItemTable();
    CDBLookupListItemTable* items = m->GetLookupListItemTable();
    if (!values || !items) return Report(label, CDBS_TABLE_NOT_OPEN);
    // No asset may keep a value that names a missing item: the values go first.
    int result = values->DeleteItemValues(itemId);
    // CDBS_NOT_FOUND only means that no asset used the item, so the item may still go. Another
    // failure keeps the item, because values naming it may remain.
    if (result == CDBS_SUCCESS || result == CDBS_NOT_FOUND) result = items->DeleteByID(itemId);
    return Report(label, result);
}

int CDBLookupListInterface::DeleteAllLookupListItemsItems() {
    return ifops::DeleteAll("CDBLookupListInterface::DeleteAllLookupListItemsItems", GetCore(),
                            ifops::Tables(GetCore())->GetLookupListItemTable());
}

int CDBLookupListInterface::AddLookupValueItem(CDBLookupValueItemRec* record) {
    return Change("CDBLookupListInterface::AddLookupValueItem", GetCore(),
                  ifops::Tables(GetCore())->GetLookupValueItemTable(), record, [](auto& t, auto& r) {
                      bool found = false;
                      int result = t.ValueExists(r.AssetID, r.FieldID, r.ItemID, &found);
                      // An existing value ends the call with CDBS_SUCCESS and no second row.
                      // Adding asset 7, field 3, item 12 twice leaves one record, so callers may
                      // repeat the call. A failed check adds nothing either.
                      if (result != CDBS_SUCCESS || found) return result;
                      return t.AddRecord(r);
                  });
}
