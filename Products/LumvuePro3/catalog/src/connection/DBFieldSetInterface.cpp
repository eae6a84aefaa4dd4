/*
 * Reads and changes field set definitions, field definitions, and the joins that tie fields to
 * sets and sets to file types. Each call looks up its tables afresh from the connection core,
 * passes the work to them and returns a result code labelled with the method's own name. Row
 * deletions that span several tables go through a DeletionLog, so a failure half-way can be
 * undone. Adding or deleting field definitions also changes the columns of the asset table or its
 * sub-tables. Those two methods therefore ask for exclusive access and leave the columns until
 * every row has been dealt with.
 */
#include "Catalog/connection/DBFieldSetInterface.h"

#include "Catalog/CatalogNames.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBFieldDefnTables.h"
#include "Catalog/tables/DBFieldSetTables.h"
#include "Catalog/tables/DBLookupTables.h"
#include "Catalog/tables/DBSubTableBase.h"
#include "InterfaceOps.h"
#include "XBase/XBase.h"

using ifops::Change;
using ifops::Read;
using ifops::Report;

namespace {

// Table pointers for the length of one call. They stay null when there is no table manager, so a
// caller has to test what it uses. Ready() demands all six; a method that needs only one or two
// tests those alone, and so still works when an unrelated table is absent.
struct Tables {
    explicit Tables(CDBConnectionCore* core) {
        if (CDBTableManager* m = ifops::Tables(core)) {
            sets = m->GetFieldSetDefnTable();
            fields = m->GetFieldSetFieldTable();
            fieldJoins = m->GetJoinFieldDefnTable();
            offers = m->GetJoinFieldSetFileTypeTable();
            values = m->GetLookupValueItemTable();
            assets = m->GetAssetTable();
        }
    }
    bool Ready() const { return sets && fields && fieldJoins && offers && values && assets; }
    CDBFieldSetDefnTable* sets = nullptr;
    CDBFieldSetFieldTable* fields = nullptr;
    CDBJoinFieldDefnTable* fieldJoins = nullptr;
    CDBJoinFieldSetFileTypeTable* offers = nullptr;
    CDBLookupValueItemTable* values = nullptr;
    CDBAssetTable* assets = nullptr;
};

// A text column the engine cannot hold (or index) at that width.
bool TooWide(const CDBFieldSetFieldRec& d) {
    // Other data types have no width limit here. The comparisons are strict, so a Size equal to
    // the limit still passes.
    if (d.DataType != kDBFieldString) return false;
    return d.IsIndexed == kDBYes ? d.Size > CDBFieldSetInterface::kMaxIndexedTextSize
                                 : d.Size > CDBFieldSetInterface::kMaxTextSize;
}

// The columns of the definitions, table by table (the asset table or a sub-table).
template <class Fn>
int ForEachColumnTable(CDBAssetTable& assets, CollectionClass<CDBFieldSetFieldRec>& all, Fn change) {
    // Grouping lets change run once per table with that table's whole list, instead of once per
    // column. Definitions with table IDs 0, 0 and 5 give two calls: one for the asset table with
    // two definitions, one for sub-table 5 with a single one. The lists hold copies, so the
    // caller's collection is only walked, not altered.
    std::map<int64_t, CollectionClass<CDBFieldSetFieldRec>> byTable;
    for (CDBFieldSetFieldRec* d = all.GetFirst(); d; d = all.GetNext())
        byTable[d->FieldSetTableID].Add(d->ID, new CDBFieldSetFieldRec(*d));
    // An empty collection gives an empty map, so no table is touched and the result is success.
    // The first result other than success ends the loop and goes back to the caller.
    for (auto& [tableId, list] : byTable) {
        CDBTableBase* table = tableId == 0 ? static_cast<CDBTableBase*>(&assets) : assets.GetSubTableByID(tableId);
        if (!table) return CDBS_TABLE_UNAVAILABLE;
        if (int result = change(*table, list); result != CDBS_SUCCESS) return result;
    }
    return CDBS_SUCCESS;
}

}  // namespace

int CDBFieldSetInterface::GetFieldSetDefnList(CollectionClass<CDBFieldSetDefnRec>* out) {
    return Read("CDBFieldSetInterface::GetFieldSetDefnList", Tables(GetCore()).sets, out,
                [](auto& t, auto& o) { return t.GetRecordList(o); });
}

int CDBFieldSetInterface::GetFieldSetDefnIDsOrderByClientID(std::map<int32_t, int64_t>* out) {
    return Read("CDBFieldSetInterface::GetFieldSetDefnIDsOrderByClientID", Tables(GetCore()).sets, out,
                [](auto& t, auto& o) { return t.GetClientIDMap(o); });
}

int CDBFieldSetInterface::AddFieldSetDefn(CDBFieldSetDefnRec* record) {
    return Change("CDBFieldSetInterface::AddFieldSetDefn", GetCore(), Tables(GetCore()).sets, record,
                  [](auto& t, auto& r) { return t.AddRecord(r); });
}

int CDBFieldSetInterface::EditFieldSetDefn(CDBFieldSetDefnRec* record) {
    return Change("CDBFieldSetInterface::EditFieldSetDefn", GetCore(), Tables(GetCore()).sets, record,
                  [](auto& t, auto& r) { return t.EditRecord(r); });
}

// Deletes the set and its joins, but not the field definitions that belonged to it. Without force,
// a set that is offered to a file type or still has fields is refused with CDBS_IN_USE.
int CDBFieldSetInterface::DeleteFieldSetDefn(int64_t fieldSetId, int force) {
    const char* label = "CDBFieldSetInterface::DeleteFieldSetDefn";
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    Tables t(GetCore());
    if (!t.Ready()) return Report(label, CDBS_TABLE_NOT_OPEN);
    CDBIDVector offers, joins;
    // Both lists of joins are gathered and judged before the first deletion, so a refusal changes
    // nothing. A set with no offers but three fields passes the first test and is stopped by the
    // second; with force set, the three joins are deleted along with it.
    int result = t.offers->GetJoinIDsByFieldSet(fieldSetId, offers);
    if (result == CDBS_SUCCESS && offers.GetCount() > 0 && !force) result = CDBS_IN_USE;
    if (result == CDBS_SUCCESS) result = t.fieldJoins->GetJoinIDsOfSet(fieldSetId, joins);
    if (result == CDBS_SUCCESS && joins.GetCount() > 0 && !force) result = CDBS_IN_USE;
    if (result != CDBS_SUCCESS) return Report(label, result);
    ifops::DeletionLog log;
    // The joins go before the set they point to. On failure Undo is given the failing code, and
    // what it returns is what the caller gets.
    result = log.DeleteAll(t.offers, offers);
    if (result == CDBS_SUCCESS) result = log.DeleteAll(t.fieldJoins, joins);
    if (result == CDBS_SUCCESS) result = log.Delete(t.sets, fieldSetId);
    return Report(label, result == CDBS_SUCCESS ? result : log.Undo(result));
}

int CDBFieldSetInterface::GetFieldSetFieldList(int64_t fieldSetId, CollectionClass<CDBFieldSetFieldRec>* out) {
    const char* label = "CDBFieldSetInterface::GetFieldSetFieldList";
    if (!out) return Report(label, CDBS_INVALID_ARGUMENT);
    Tables t(GetCore());
    if (!t.fields || !t.fieldJoins) return Report(label, CDBS_TABLE_NOT_OPEN);
    // A set ID of 0 asks for every field definition; any other ID follows the joins of that set.
    return Report(label, fieldSetId ? t.fieldJoins->GetFieldsOfSet(fieldSetId, *out) : t.fields->GetFieldList(*out));
}

int CDBFieldSetInterface::GetFieldSetFieldIDsOrderByClientID(std::map<int32_t, std::pair<int64_t, int32_t>>* clients,
                                                             std::vector<std::pair<int32_t, int64_t>>* lookupLists) {
    const char* label = "CDBFieldSetInterface::GetFieldSetFieldIDsOrderByClientID";
    // Both containers are filled by the same table call, so both are required even if the caller
    // wants only one.
    if (!clients || !lookupLists) return Report(label, CDBS_INVALID_ARGUMENT);
    CDBFieldSetFieldTable* fields = Tables(GetCore()).fields;
    return Report(label, fields ? fields->GetFieldIDsOrderByClientID(*clients, *lookupLists) : CDBS_TABLE_NOT_OPEN);
}

int CDBFieldSetInterface::GetFieldSetFieldInfo(int64_t fieldId, CDBFieldSetFieldRec* record) {
    return Read("CDBFieldSetInterface::GetFieldSetFieldInfo", Tables(GetCore()).fields, record,
                [&](auto& t, auto& r) { return t.GetFieldByID(fieldId, r); });
}

int CDBFieldSetInterface::GetFieldSetFieldInfo(const std::wstring& displayName, CDBFieldSetFieldRec* record) {
    return Read("CDBFieldSetInterface::GetFieldSetFieldInfo", Tables(GetCore()).fields, record,
                [&](auto& t, auto& r) { return t.GetFieldByName(displayName, r); });
}

int CDBFieldSetInterface::UpdateClientID(CDBFieldSetFieldRec* record, int32_t clientId) {
    return Change("CDBFieldSetInterface::UpdateClientID", GetCore(), Tables(GetCore()).fields, record,
                  [&](auto& t, auto& r) { return t.SetClientID(r, clientId); });
}

// The new join's ID comes back through joinId; RemoveFieldSetDefnFromFileType needs that ID, not
// the set's or the file type's.
int CDBFieldSetInterface::AddFieldSetDefnToFileType(int64_t fieldSetId, int64_t fileTypeId, int64_t* joinId) {
    return Change("CDBFieldSetInterface::AddFieldSetDefnToFileType", GetCore(), Tables(GetCore()).offers, joinId,
                  [&](auto& t, auto& id) { return t.AddRecord(fieldSetId, fileTypeId, &id); });
}

int CDBFieldSetInterface::AddFieldSetDefnToFileTypeDirect(int64_t fieldSetId, int64_t fileTypeId) {
    const char* label = "CDBFieldSetInterface::AddFieldSetDefnToFileTypeDirect";
    // There is no record or output pointer to give to Change, so the read-only refusal and the
    // test for the table are written out here.
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBJoinFieldSetFileTypeTable* offers = Tables(GetCore()).offers;
    return Report(label, offers ? offers->AddJoin(fieldSetId, fileTypeId) : CDBS_TABLE_NOT_OPEN);
}

int CDBFieldSetInterface::RemoveFieldSetDefnFromFileType(int64_t joinId) {
    const char* label = "CDBFieldSetInterface::RemoveFieldSetDefnFromFileType";
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBJoinFieldSetFileTypeTable* offers = Tables(GetCore()).offers;
    return Report(label, offers ? offers->DeleteByID(joinId) : CDBS_TABLE_NOT_OPEN);
}

int CDBFieldSetInterface::GetFieldSetDefnListForFileType(int64_t fileTypeId, CDBIDVector* fieldSetIds) {
    return Read("CDBFieldSetInterface::GetFieldSetDefnListForFileType", Tables(GetCore()).offers, fieldSetIds,
                [&](auto& t, auto& ids) { return t.GetFieldSetIDsByFileType(fileTypeId, ids); });
}

int CDBFieldSetInterface::RemoveAllFieldSetDefnForFileType(int64_t fileTypeId) {
    const char* label = "CDBFieldSetInterface::RemoveAllFieldSetDefnForFileType";
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBJoinFieldSetFileTypeTable* offers = Tables(GetCore()).offers;
    if (!offers) return Report(label, CDBS_TABLE_NOT_OPEN);
    CDBIDVector ids;
    // The IDs are collected first and deleted through one log, so that Undo covers the whole batch
    // if a deletion part-way fails.
    int result = offers->GetJoinIDsByFileType(fileTypeId, ids);
    ifops::DeletionLog log;
    if (result == CDBS_SUCCESS) result = log.DeleteAll(offers, ids);
    return Report(label, result == CDBS_SUCCESS ? result : log.Undo(result));
}

int CDBFieldSetInterface::DeleteFSDefnFTJoinRecs() {
    return ifops::DeleteAll("CDBFieldSetInterface::DeleteFSDefnFTJoinRecs", GetCore(), Tables(GetCore()).offers);
}

// Joins a field to a set, and only after both have been found to exist, so no join is written for
// an ID that leads nowhere.
int CDBFieldSetInterface::AddFieldToFieldDefn(int64_t fieldId, int64_t fieldSetId, int64_t* joinId) {
    Tables t(GetCore());
    return Change("CDBFieldSetInterface::AddFieldToFieldDefn", GetCore(), t.fieldJoins, joinId,
                  [&](auto& joins, auto& id) {
                      // Change is given only the join table, so the other two are tested here. The
                      // int casts keep all the lambda's return statements at one type, which the
                      // deduced return type requires.
                      if (!t.fields || !t.sets) return int(CDBS_TABLE_NOT_OPEN);
                      // One loop serves both tables through their common base, and the pointer
                      // comparison picks the matching ID. For field 7 and set 3, the first pass
                      // looks for 7 among the fields and the second for 3 among the sets.
                      for (CDBTableBase* table : {static_cast<CDBTableBase*>(t.fields), static_cast<CDBTableBase*>(t.sets)}) {
                          int result = table->CheckIDExists(table == t.fields ? fieldId : fieldSetId);
                          // The tables' own code for a missing ID becomes the general
                          // CDBS_NOT_FOUND; other failures pass through unchanged.
                          if (result != CDBS_SUCCESS) return result == CDBS_ID_NOT_FOUND ? int(CDBS_NOT_FOUND) : result;
                      }
                      return joins.AddRecord(fieldId, fieldSetId, &id);
                  });
}

// Takes the ID of the join that AddFieldToFieldDefn gave out. The field and the set themselves
// both stay.
int CDBFieldSetInterface::RemoveFieldFromDefn(int64_t joinId) {
    const char* label = "CDBFieldSetInterface::RemoveFieldFromDefn";
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBJoinFieldDefnTable* joins = Tables(GetCore()).fieldJoins;
    return Report(label, joins ? joins->DeleteByID(joinId) : CDBS_TABLE_NOT_OPEN);
}

// Adds single definitions, pairs linked to each other, or both in one call. The caller's records
// are worked on in place, so IDs and links are written into them. The definitions are stored first
// and the columns made from them afterwards.
int CDBFieldSetInterface::AddFieldSetFields(CDBFieldSetFieldRec* definitions, int count, FieldPair* pairs,
                                            int pairCount) {
    const char* label = "CDBFieldSetInterface::AddFieldSetFields";
    if (int r = ifops::RequireExclusive(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    // The first test wants at least one of the two inputs to hold something; the second refuses a
    // negative count, or a positive count without its array. Two definitions with pairCount 0 and
    // null pairs pass both, while two definitions with pairCount -1 fail the second.
    if ((!definitions || count <= 0) && (!pairs || pairCount <= 0)) return Report(label, CDBS_INVALID_ARGUMENT);
    if (count < 0 || pairCount < 0 || (count > 0 && !definitions) || (pairCount > 0 && !pairs))
        return Report(label, CDBS_INVALID_ARGUMENT);
    Tables t(GetCore());
    if (!t.Ready()) return Report(label, CDBS_TABLE_NOT_OPEN);
    // Every width is checked before anything is added, the pairs' too.
    for (int i = 0; i < count; ++i)
        if (TooWide(definitions[i])) return Report(label, CDBS_FIELD_TOO_WIDE);
    // A pair must have its main definition; the related one may be null, and the pair is then
    // added like a single definition.
    for (int i = 0; i < pairCount; ++i) {
        if (!pairs[i].main) return Report(label, CDBS_INVALID_ARGUMENT);
        if (TooWide(*pairs[i].main) || (pairs[i].related && TooWide(*pairs[i].related)))
            return Report(label, CDBS_FIELD_TOO_WIDE);
    }

    CollectionClass<CDBFieldSetFieldRec> added;
    std::vector<int64_t> made;  // deleted again on failure
    // The ID is noted in made before the copy is queued in added, so a definition whose copy is
    // turned down as a duplicate is still deleted in the clean-up.
    auto add = [&](CDBFieldSetFieldRec& d) {
        int result = t.fields->AddRecord(d, 1);
        if (result != CDBS_SUCCESS) return result;
        made.push_back(d.ID);
        return added.Add(d.ID, new CDBFieldSetFieldRec(d)) ? int(CDBS_SUCCESS) : int(CDBS_DUPLICATE_KEY);
    };
    int result = CDBS_SUCCESS;
    for (int i = 0; i < count && result == CDBS_SUCCESS; ++i) result = add(definitions[i]);
    for (int i = 0; i < pairCount && result == CDBS_SUCCESS; ++i) {
        CDBFieldSetFieldRec& main = *pairs[i].main;
        // The two records point at each other, so neither link can be complete at the first write.
        // The main one is stored first to get an ID, say 10; the related one goes in with
        // RelatedID 10 and gets 11; then SetRelID ties 10 to 11. That is why main bypasses add:
        // its copy is queued only after the link is made.
        result = t.fields->AddRecord(main, 1);
        if (result != CDBS_SUCCESS) break;
        made.push_back(main.ID);
        if (CDBFieldSetFieldRec* related = pairs[i].related) {
            related->RelatedID = main.ID;
            result = add(*related);
            if (result == CDBS_SUCCESS) result = t.fields->SetRelID(main, related->ID);
        }
        if (result == CDBS_SUCCESS && !added.Add(main.ID, new CDBFieldSetFieldRec(main))) result = CDBS_DUPLICATE_KEY;
    }
    // The columns last: the engine rebuilds a table beside the old one, so a failure
    // there leaves every table as it was, and the definitions go again.
    if (result == CDBS_SUCCESS)
        result = ForEachColumnTable(*t.assets, added, [&](CDBTableBase& table, auto& list) {
            // The new columns of a table are added in one go, and d4reindex then rebuilds its
            // indexes. That is a CodeBase call with its own codes, hence the mapping.
            int r = t.assets->AddColumns(&table, &list);
            return r == CDBS_SUCCESS ? table.MapCodeBaseResult(d4reindex(table.GetData())) : r;
        });
    // Reached from a failure at any step above. If the very first AddRecord failed, made is empty
    // and nothing is deleted.
    if (result != CDBS_SUCCESS)
        for (int64_t id : made) t.fields->DeleteByID(id);
    return Report(label, result);
}

// Deletes each field's joins, lookup values and definition, then drops all the columns together. A
// count of 0 is accepted and changes nothing.
int CDBFieldSetInterface::DeleteFieldSetFields(const int64_t* fieldIds, int count) {
    const char* label = "CDBFieldSetInterface::DeleteFieldSetFields";
    if (int r = ifops::RequireExclusive(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    if (!fieldIds || count < 0) return Report(label, CDBS_INVALID_ARGUMENT);
    Tables t(GetCore());
    if (!t.Ready()) return Report(label, CDBS_TABLE_NOT_OPEN);
    CollectionClass<CDBFieldSetFieldRec> removed;
    ifops::DeletionLog log;
    int result = CDBS_SUCCESS;
    for (int i = 0; i < count && result == CDBS_SUCCESS; ++i) {
        CDBFieldSetFieldRec d;
        result = t.fields->GetFieldByID(fieldIds[i], d);
        if (result != CDBS_SUCCESS) break;
        // The copy is taken before the row goes, because the column step still needs the
        // definition afterwards.
        removed.Add(d.ID, new CDBFieldSetFieldRec(d));
        CDBIDVector joins, rows;
        result = t.fieldJoins->GetJoinIDsOfField(d.ID, joins);
        if (result == CDBS_SUCCESS) result = log.DeleteAll(t.fieldJoins, joins);
        if (result == CDBS_SUCCESS) result = t.values->GetRowIDsOfField(d.ID, rows);
        if (result == CDBS_SUCCESS) result = log.DeleteAll(t.values, rows);
        // A related definition goes only with its date-and-time owner.
        if (result == CDBS_SUCCESS && (d.DataType == kDBFieldDateTime || d.RelatedID == 0))
            result = log.Delete(t.fields, d.ID);
        // With a date-and-time field 10 linked to 11, deleting 10 also reads 11, queues its column
        // and deletes its definition. The caller need not list 11.
        if (result == CDBS_SUCCESS && d.DataType == kDBFieldDateTime && d.RelatedID != 0) {
            CDBFieldSetFieldRec related;  // its column goes too
            result = t.fields->GetFieldByID(d.RelatedID, related);
            if (result == CDBS_SUCCESS) {
                removed.Add(related.ID, new CDBFieldSetFieldRec(related));
                result = log.Delete(t.fields, related.ID);
            }
        }
    }
    // The log records row deletions, not columns, so the columns go only when every row deletion
    // has succeeded. If removing them fails, the rows are handed to Undo.
    if (result == CDBS_SUCCESS)
        result = ForEachColumnTable(*t.assets, removed, [&](CDBTableBase& table, auto& list) {
            return t.assets->RemoveColumns(&table, &list);
        });
    return Report(label, result == CDBS_SUCCESS ? result : log.Undo(result));
}
