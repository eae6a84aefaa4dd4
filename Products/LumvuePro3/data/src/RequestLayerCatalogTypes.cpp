// The request-layer catalog's file types, asset types, field sets and lookup lists.
#include "Data/AssetStore.h"
#include "Data/RequestLayerCatalog.h"
#include "RequestLayerCatalogParts.h"

using requestlayer::Collection;
using requestlayer::Fill;
using Requests = CDatabaseRequestManager;

// The request writes into a local CountedArray. Run's status, that array and the caller's vector
// then go to Fill, whose result is the answer; the other getters here that end in Fill take the
// same path. The lambda captures locals by reference, so it must be done with by the time Run
// returns.
int32_t CRequestLayerCatalog::GetAssetTypeList(std::vector<CDBAssetTypeRec>& types) {
    CountedArray<CDBAssetTypeRec> list;
    return Fill(Run([&](Requests& r, CLocalDatabase* db) { return r.GetAssetTypeList(db, &list); }), list, types);
}

// The caller's own record goes to the request by pointer, so whatever the request writes into it
// reaches the caller. AddFieldSetDefn, AddLookupListItem and AddLookupList pass theirs the same
// way.
int32_t CRequestLayerCatalog::AddAssetType(CDBAssetTypeRec& record) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.AddAssetType(db, &record); });
}

int32_t CRequestLayerCatalog::GetFileTypeList(const std::wstring& pattern, std::vector<CDBFileTypeRec>& types) {
    CountedArray<CDBFileTypeRec> list;
    // c_str() points into the caller's string, which must stay unchanged until the request has
    // returned.
    return Fill(Run([&](Requests& r, CLocalDatabase* db) { return r.GetFileTypeList(db, pattern.c_str(), &list); }),
                list, types);
}

int32_t CRequestLayerCatalog::FindFileTypeByExtension(const std::wstring& extension, int64_t& id) {
    // The asset store's look-up over GetFileTypeList: one rule for matching an extension list.
    id = CAssetStore(*this).FindFileTypeByExtension(extension);
    // The status is CDBR_SUCCESS whatever the look-up answers, so a caller has to judge the
    // outcome by id.
    return CDBR_SUCCESS;
}

// Adds the file type and its links to fieldSets inside one Run call. If adding the type fails, id
// stays 0. If a link fails, the loop stops there with id already set: for sets {3, 8} and a
// failure on 8, the link to 3 has been made and the status is the one for 8.
int32_t CRequestLayerCatalog::AddFileType(const std::wstring& name, const std::wstring& extension,
                                          const std::vector<int64_t>& fieldSets, int64_t& id) {
    CDBFileTypeRec record;
    record.Name = name;
    record.ExtensionList = extension;
    id = 0;
    return Run([&](Requests& r, CLocalDatabase* db) {
        int status = r.AddFileType(db, &record);
        if (status != CDBR_SUCCESS) return status;
        // The request hands the new ID back in the record, and the links below need it, so the
        // type has to be added first.
        id = record.ID;
        for (int64_t set : fieldSets) {
            int64_t join = 0;
            if ((status = r.AddFieldSetDefnToFileType(db, set, id, &join)) != CDBR_SUCCESS) return status;
        }
        // The cast keeps the lambda's deduced return type the same on each return; the others give
        // the int status.
        return int(CDBR_SUCCESS);
    });
}

int32_t CRequestLayerCatalog::EditFileType(const CDBFileTypeRec& record) {
    // The request takes a pointer to a record it may change, so it gets a copy and the caller's
    // const record stays as it was.
    CDBFileTypeRec copy = record;
    return Run([&](Requests& r, CLocalDatabase* db) { return r.EditFileType(db, &copy); });
}

int32_t CRequestLayerCatalog::DeleteFileType(int64_t id) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.DeleteFileType(db, id); });
}

int32_t CRequestLayerCatalog::RemoveAllFieldSetDefnForFileType(int64_t fileTypeID) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.RemoveAllFieldSetDefnForFileType(db, fileTypeID); });
}

int32_t CRequestLayerCatalog::AddFileTypeToAssetType(int64_t fileTypeID, int64_t assetTypeID) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.AddFileTypeToAssetType(db, fileTypeID, assetTypeID); });
}

int32_t CRequestLayerCatalog::AddFieldSetDefnToFileType(int64_t fileTypeID, int64_t fieldSetID, int64_t& joinID) {
    joinID = 0;
    return Run([&](Requests& r, CLocalDatabase* db) {
        // The request takes the field set before the file type, the reverse of this method's own
        // parameters. Both are int64_t, so the compiler would not notice a swap.
        return r.AddFieldSetDefnToFileType(db, fieldSetID, fileTypeID, &joinID);
    });
}

int32_t CRequestLayerCatalog::GetFieldSetDefnListForFileType(int64_t fileTypeID,
                                                             std::vector<CDBFieldSetDefnRec>& sets) {
    // The catalog answers the sets' IDs; their records come from the list of every set.
    sets.clear();
    CountedArray<int64_t> ids;
    CountedArray<CDBFieldSetDefnRec> all;
    // Both requests share one Run call, and the list of every set is read only if the IDs came
    // back successfully. On failure the caller gets the status and an empty vector.
    const int32_t status = Run([&](Requests& r, CLocalDatabase* db) {
        const int found = r.GetFieldSetDefnListForFileType(db, fileTypeID, &ids);
        return found == CDBR_SUCCESS ? r.GetFieldSetDefnList(db, &all) : found;
    });
    if (status != CDBR_SUCCESS) return status;
    for (int64_t id : ids) {
        // Each ID gives one record, in the order of ids. An ID without a match still gets a record
        // with just its ID filled in: for ids {5, 9} where only set 5 is listed, the second result
        // has ID 9 and default values.
        CDBFieldSetDefnRec record;
        record.ID = id;
        for (const CDBFieldSetDefnRec& set : all)
            if (set.ID == id) record = set;
        sets.push_back(record);
    }
    return status;
}

int32_t CRequestLayerCatalog::AddFieldSetDefn(CDBFieldSetDefnRec& record) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.AddFieldSetDefn(db, &record); });
}

int32_t CRequestLayerCatalog::GetFieldSetDefnList(std::vector<CDBFieldSetDefnRec>& sets) {
    CountedArray<CDBFieldSetDefnRec> list;
    return Fill(Run([&](Requests& r, CLocalDatabase* db) { return r.GetFieldSetDefnList(db, &list); }), list, sets);
}

int32_t CRequestLayerCatalog::GetFieldSetFieldsOf(int64_t defnID, std::vector<CDBFieldSetFieldRec>& fields) {
    CountedArray<CDBFieldSetFieldRec> list;
    // Set 0 would be every field of the catalog.
    if (defnID == 0) {
        // This return bypasses Fill, so the caller's old fields have to be cleared here.
        fields.clear();
        return CDBR_NO_HANDLE;
    }
    return Fill(Run([&](Requests& r, CLocalDatabase* db) { return r.GetFieldSetFieldList(db, defnID, &list); }), list,
                fields);
}

// The set's ID is left unnamed because it is not used. The records go to the request in place, as
// pointer and count, so what it writes to them shows in the caller's vector.
int32_t CRequestLayerCatalog::AddFieldSetFields(int64_t, std::vector<CDBFieldSetFieldRec>& fields) {
    // The fields join their set afterwards (AddFieldToFieldDefn), as the asset store does.
    return Run([&](Requests& r, CLocalDatabase* db) {
        return r.AddFieldSetFields(db, fields.data(), int(fields.size()), nullptr, 0);
    });
}

int32_t CRequestLayerCatalog::AddFieldToFieldDefn(int64_t fieldID, int64_t defnID) {
    // The request wants somewhere to put the join's ID; it is dropped here, whereas
    // AddFieldSetDefnToFileType returns its own.
    int64_t join = 0;
    return Run([&](Requests& r, CLocalDatabase* db) { return r.AddFieldToFieldDefn(db, fieldID, defnID, &join); });
}

int32_t CRequestLayerCatalog::GetFieldSetFieldInfo(int64_t fieldID, CDBFieldSetFieldRec& field) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.GetFieldSetFieldInfo(db, fieldID, &field); });
}

int32_t CRequestLayerCatalog::GetFieldSetDefnIDsOrderByClientID(std::map<int32_t, int64_t>& ids) {
    ids.clear();
    return Run([&](Requests& r, CLocalDatabase* db) { return r.GetFieldSetDefnIDsOrderByClientID(db, &ids); });
}

// The request fills two local containers, which are converted to the caller's types only on
// success. Both outputs are cleared before the status is checked, so a failure leaves them empty
// rather than holding earlier entries.
int32_t CRequestLayerCatalog::GetFieldSetFieldIDsOrderByClientID(ClientID2DBFSFMap& bindings,
                                                                 vClientID2LookupListID& lists) {
    std::map<int32_t, std::pair<int64_t, int32_t>> clients;
    std::vector<std::pair<int32_t, int64_t>> lookupLists;
    const int32_t status = Run([&](Requests& r, CLocalDatabase* db) {
        return r.GetFieldSetFieldIDsOrderByClientID(db, &clients, &lookupLists);
    });
    bindings.clear();
    lists.clear();
    if (status != CDBR_SUCCESS) return status;
    // A client ID 7 mapped to the pair (42, 3) becomes bindings[7] with 42 and 3 in that order.
    // The lookup lists below stay a sequence, so repeated client IDs are kept there.
    for (const auto& [client, field] : clients) bindings[client] = CatalogFieldBinding{field.first, field.second};
    for (const auto& [client, list] : lookupLists) lists.push_back(ClientIDLookupListIDPair{client, list});
    return status;
}

int32_t CRequestLayerCatalog::GetFieldSetFieldList(std::vector<CDBFieldSetFieldRec>& fields) {
    CountedArray<CDBFieldSetFieldRec> list;
    // Passing 0 asks for the fields of the whole catalog, the case that GetFieldSetFieldsOf
    // refuses.
    return Fill(Run([&](Requests& r, CLocalDatabase* db) { return r.GetFieldSetFieldList(db, 0, &list); }), list,
                fields);
}

int32_t CRequestLayerCatalog::UpdateClientID(int64_t fieldDBID, int32_t clientID) {
    // The catalog changes the record it is given: the field's record is read first.
    return Run([&](Requests& r, CLocalDatabase* db) {
        CDBFieldSetFieldRec field;
        const int status = r.GetFieldSetFieldInfo(db, fieldDBID, &field);
        return status == CDBR_SUCCESS ? r.UpdateClientID(db, &field, clientID) : status;
    });
}

int32_t CRequestLayerCatalog::UpdateFileAndImageTypes(const std::vector<CDBUpdateFileAndImageTypeRec>& changes) {
    Collection<CDBUpdateFileAndImageTypeRec> list;
    // Each change is copied to the heap and added under its position, so three changes get the
    // keys 0, 1 and 2 and the caller's vector is not touched.
    for (size_t i = 0; i < changes.size(); ++i) list.Add(int64_t(i), new CDBUpdateFileAndImageTypeRec(changes[i]));
    return Run([&](Requests& r, CLocalDatabase* db) { return r.UpdateFileAndImageTypes(db, &list); });
}

int32_t CRequestLayerCatalog::GetLookupListItems(int64_t listID, std::vector<CDBLookupListItemRec>& items) {
    CountedArray<CDBLookupListItemRec> list;
    return Fill(Run([&](Requests& r, CLocalDatabase* db) { return r.GetLookupListItemList(db, listID, &list); }), list,
                items);
}

int32_t CRequestLayerCatalog::GetLookupListItemsOf(int64_t listID, CollectionClass<CDBLookupListItemRec>& items) {
    // The same request as in GetLookupListItems, but it writes straight into the caller's
    // collection. Nothing is cleared here first.
    return Run([&](Requests& r, CLocalDatabase* db) { return r.GetLookupListItemList(db, listID, &items); });
}

int32_t CRequestLayerCatalog::AddLookupListItem(CDBLookupListItemRec& item) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.AddLookupListItem(db, &item); });
}

int32_t CRequestLayerCatalog::EditLookupListItem(const CDBLookupListItemRec& item) {
    CDBLookupListItemRec copy = item;
    return Run([&](Requests& r, CLocalDatabase* db) { return r.EditLookupListItem(db, &copy); });
}

int32_t CRequestLayerCatalog::DeleteLookupListItem(int64_t itemID) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.DeleteLookupListItem(db, itemID); });
}

int32_t CRequestLayerCatalog::GetLookupListItemInfo(int64_t itemID, CDBLookupListItemRec& item) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.GetLookupListItemInfo(db, itemID, &item); });
}

int32_t CRequestLayerCatalog::AddLookupList(CDBLookupListRec& list) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.AddLookupList(db, &list); });
}

int32_t CRequestLayerCatalog::GetLookupListList(std::vector<CDBLookupListRec>& lists) {
    CountedArray<CDBLookupListRec> list;
    return Fill(Run([&](Requests& r, CLocalDatabase* db) { return r.GetLookupListList(db, &list); }), list, lists);
}
