// The field sets: their definitions (cached across connections by the engine's change
// counter), the sub-tables that hold their values and their joins to file types.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Catalog/tables/DBTableBase.h"
#include "Foundation/CollectionClass.h"

class CDBFieldSetDefnRec;
class CDBFieldSetTableRec;
class CDBIDVector;

class CDBFieldSetDefnTable : public CDBTableBase {
public:
    explicit CDBFieldSetDefnTable(CDBConnectionCore* core);
    ~CDBFieldSetDefnTable() override;

    int Create() override { return CreateTable("FieldSetDefn", 0); }
    int Open(int flag) override { return OpenByName("FieldSetDefn", flag); }
    int Close() override;
    int GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) override;
    int CreateTable(const char* path, int flags) override;
    int DeleteByID(int64_t id) override;
    // A merged definition matches by its whole name without case.
    int FindImportMatch(CDBTableBase* source, int* found, int64_t* sourceId, int64_t* existingId) override;
    int MergeImportedRecord(CDBTableBase* source, int64_t existingId, int flags) override;
    int AddImportedRecord(CDBTableBase* source, int64_t* newId, int flags) override {
        return AppendRecordCopy(source, newId);
    }
    int AppendRecordCopy(CDBTableBase* source, int64_t* newId) override;

    int AddRecord(CDBFieldSetDefnRec& record);
    // Writes the name; a stored definition keeps its client id.
    int EditRecord(CDBFieldSetDefnRec& record);
    int DeleteRecord(int64_t id) { return DeleteByID(id); }
    // Copies of every live definition, from the cache while nobody changed the file.
    int GetRecordList(CollectionClass<CDBFieldSetDefnRec>& out);
    // Client id -> definition id over every record; a live definition wins over a
    // deleted one of the same client id.
    int GetClientIDMap(std::map<int32_t, int64_t>& out);

private:
    void Invalidate() { m_marker = -1; }

    CollectionClass<CDBFieldSetDefnRec> m_cache;
    long m_marker = -1;  // the change counter the cache was filled at; -1 invalid
};

class CDBFieldSetTableTable : public CDBTableBase {
public:
    explicit CDBFieldSetTableTable(CDBConnectionCore* core) : CDBTableBase(core) {}

    int Create() override { return CreateTable("FieldSetTable", 0); }
    int Open(int flag) override { return OpenByName("FieldSetTable", flag); }
    int GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) override;
    int CreateTable(const char* path, int flags) override;
    int ImportFrom(CDBTableBase*, int, CDBProgress* progress) override { return ReportImportProgress(progress); }

    // The whole name as stored.
    int GetIDByName(const char* name, int64_t* id);
    // Adds the name (trimmed) unless a live one equal without case and blanks exists:
    // then 1016 with that record's id.
    int AddRecord(CDBFieldSetTableRec& record);
    int EditRecord(CDBFieldSetTableRec& record);
    int GetRecord(int64_t id, CDBFieldSetTableRec& record);
    int GetRecordList(CollectionClass<CDBFieldSetTableRec>& out);

private:
    void Fill(CDBFieldSetTableRec& record);
};

class CDBJoinFieldSetFileTypeTable : public CDBTableBase {
public:
    // The tables whose ids the joins name (checked on add, translated in merges).
    CDBJoinFieldSetFileTypeTable(CDBConnectionCore* core, CDBTableBase* fieldSets, CDBTableBase* fileTypes)
        : CDBTableBase(core), m_fieldSets(fieldSets), m_fileTypes(fileTypes) {}

    int Create() override { return CreateTable("JoinFieldSetFileType", 0); }
    int Open(int flag) override { return OpenByName("JoinFieldSetFileType", flag); }
    int GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) override;
    int CreateTable(const char* path, int flags) override;
    int FindImportMatch(CDBTableBase* source, int* found, int64_t* sourceId, int64_t* existingId) override;
    int AddImportedRecord(CDBTableBase* source, int64_t* newId, int flags) override;
    int AppendRecordCopy(CDBTableBase* source, int64_t* newId) override;

    // 1016 for an existing pair, 1058 when either side does not exist.
    int AddRecord(int64_t fieldSetId, int64_t fileTypeId, int64_t* joinId);
    // The same append without the checks.
    int AddJoin(int64_t fieldSetId, int64_t fileTypeId);
    int FindJoin(int64_t fieldSetId, int64_t fileTypeId, int* found, int64_t* joinId);
    int GetJoinIDsByFieldSet(int64_t fieldSetId, CDBIDVector& out);
    int GetJoinIDsByFileType(int64_t fileTypeId, CDBIDVector& out);
    int GetFieldSetIDsByFileType(int64_t fileTypeId, CDBIDVector& out);

private:
    int64_t Translate(CDBTableBase* table, int64_t id);

    CDBTableBase* m_fieldSets;
    CDBTableBase* m_fileTypes;
};
