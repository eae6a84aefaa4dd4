// The catalog's service for lookup lists, their items and single value rows.
#pragma once

#include <cstdint>

#include "Catalog/connection/DBInterfaceBase.h"
#include "Foundation/CollectionClass.h"

class CDBLookupListRec;
class CDBLookupListItemRec;
class CDBLookupValueItemRec;

class CDBLookupListInterface : public CDBInterfaceBase {
public:
    using CDBInterfaceBase::CDBInterfaceBase;

    int GetLookupListList(CollectionClass<CDBLookupListRec>* out);
    int AddLookupList(CDBLookupListRec* record);
    int EditLookupList(CDBLookupListRec* record);
    // 1018 while the list has live items or a field definition uses it; items never go with it.
    int DeleteLookupList(int64_t listId);
    int GetLookupListItemList(int64_t listId, CollectionClass<CDBLookupListItemRec>* out);
    int GetLookupListItemIDByKey(int64_t listId, const wchar_t* key, int64_t* itemId);
    int GetLookupListItemInfo(int64_t itemId, CDBLookupListItemRec* record);
    // Reads the item's list first; a list with generated keys gives the item its id as key.
    int AddLookupListItem(CDBLookupListItemRec* record);
    // The caller's key as it stands; no list lookup.
    int AddLookupListItemRec(CDBLookupListItemRec* record);
    int EditLookupListItem(CDBLookupListItemRec* record);
    // Deletes the value rows that use the item, then the item.
    int DeleteLookupListItem(int64_t itemId);
    int DeleteAllLookupListItemsItems();
    // An existing row of the same asset, field and item is success and adds nothing.
    int AddLookupValueItem(CDBLookupValueItemRec* record);
};
