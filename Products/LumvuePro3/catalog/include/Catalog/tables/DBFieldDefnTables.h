// The field definitions: one record per column an asset can carry (FieldSetField), and
// their membership in field sets (JoinFieldDefn). Both keep their live records in memory,
// stamped with the engine's change counter, so that another connection's edit or delete
// (which keeps the record count) still refreshes them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/tables/DBTableBase.h"
#include "Foundation/CollectionClass.h"

class CDBIDVector;

class CDBFieldSetFieldTable : public CDBTableBase {
public:
    explicit CDBFieldSetFieldTable(CDBConnectionCore* core) : CDBTableBase(core) {}
    ~CDBFieldSetFieldTable() override;

    int Create() override { return CreateTable("FieldSetField", 0); }
    int Open(int flag) override { return OpenByName("FieldSetField", flag); }
    int Close() override;
    int DeleteByID(int64_t id) override;
    // Field definitions are never merged from another catalog.
    int ImportFrom(CDBTableBase*, int, CDBProgress* progress) override { return ReportImportProgress(progress); }
    int AppendRecordCopy(CDBTableBase* source, int64_t* newId) override;
    int GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) override;
    int CreateTable(const char* path, int flags) override;

    // Appends a definition; with `generateColumnName` its column is "COL" and its id in five
    // or more digits. A display name that a live definition has answers 1025.
    int AddRecord(CDBFieldSetFieldRec& record, int generateColumnName);
    // The current record.
    int ReadRecord(CDBFieldSetFieldRec& record);
    int GetFieldByID(int64_t id, CDBFieldSetFieldRec& record);
    // By display name, exactly.
    int GetFieldByName(const std::wstring& name, CDBFieldSetFieldRec& record);
    // The first live definition (in id order) of a client id: the look-up that holds in
    // every language.
    int GetFieldByClientID(int32_t clientId, CDBFieldSetFieldRec& record);
    // Copies of every live definition in id order.
    int GetFieldList(CollectionClass<CDBFieldSetFieldRec>& out);
    // Client id -> {definition id, data type} (the first definition of a client id wins;
    // client id 0 is passed over), and {client id, lookup list} for those with a list.
    int GetFieldIDsOrderByClientID(std::map<int32_t, std::pair<int64_t, int32_t>>& clients,
                                   std::vector<std::pair<int32_t, int64_t>>& lookupLists);
    int SetRelID(CDBFieldSetFieldRec& record, int64_t relatedId);
    int SetClientID(CDBFieldSetFieldRec& record, int32_t clientId);
    // 1018 while a live definition takes its values from the list, else 1013.
    int IsLookupListInUse(int64_t listId);

private:
    int LoadCache();
    int RefreshCache();
    int SetField(CDBFieldSetFieldRec& record, const char* field, int64_t value, bool wide);
    void Invalidate() { m_marker = -1; }

    CDBFieldSetFieldRecStrMap m_cache;
    long m_marker = -1;  // the change counter the cache was filled at; -1 stale
};

class CDBJoinFieldDefnTable : public CDBTableBase {
public:
    // The tables whose ids the joins name.
    CDBJoinFieldDefnTable(CDBConnectionCore* core, CDBFieldSetFieldTable* fields, CDBTableBase* fieldSets)
        : CDBTableBase(core), m_fields(fields), m_fieldSets(fieldSets) {}
    ~CDBJoinFieldDefnTable() override;

    int Create() override { return CreateTable("JoinFieldDefn", 0); }
    int Open(int flag) override { return OpenByName("JoinFieldDefn", flag); }
    int Close() override;
    int DeleteByID(int64_t id) override;
    int FindImportMatch(CDBTableBase* source, int* found, int64_t* sourceId, int64_t* existingId) override;
    int MergeImportedRecord(CDBTableBase*, int64_t, int) override;
    int AddImportedRecord(CDBTableBase* source, int64_t* newId, int flags) override;
    int AppendRecordCopy(CDBTableBase* source, int64_t* newId) override;
    int GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) override;
    int CreateTable(const char* path, int flags) override;

    // 1016 for a live pair, 1057 when the field or the set does not exist.
    int AddRecord(int64_t fieldId, int64_t fieldSetId, int64_t* joinId);
    int FindJoin(int64_t fieldId, int64_t fieldSetId, int* found, int64_t* joinId);
    // The definitions joined to the set, each under its id; a missing one is passed over
    // (the answer is that of the last lookup).
    int GetFieldsOfSet(int64_t fieldSetId, CollectionClass<CDBFieldSetFieldRec>& out);
    int GetJoinIDsOfSet(int64_t fieldSetId, CDBIDVector& out);
    int GetJoinIDsOfField(int64_t fieldId, CDBIDVector& out);

private:
    int RefreshCache();
    void Invalidate() { m_marker = -1; }

    CDBFieldSetFieldTable* m_fields;
    CDBTableBase* m_fieldSets;
    CollectionClass<CDBJoinFieldDefnRec> m_cache;
    long m_marker = -1;
};
