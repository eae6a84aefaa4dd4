// The tables that describe kinds of things: the thumbnail sizes the catalog stores, the
// file types with their extension lists and the lookup lists (image types, keywords,
// ratings...).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "Catalog/tables/DBTableBase.h"
#include "Foundation/CollectionClass.h"

class CDBThumbDefnRec;
class CDBFileTypeRec;
class CDBLookupListRec;

class CDBThumbDefnTable : public CDBTableBase {
public:
    explicit CDBThumbDefnTable(CDBConnectionCore* core) : CDBTableBase(core) {}

    int Create() override { return CreateTable("ThumbDefn", 0); }
    int Open(int flag) override { return OpenByName("ThumbDefn", flag); }
    int GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) override;
    int CreateTable(const char* path, int flags) override;
    // Definitions 1 and 2 of a new catalog: 240 × 240, then 120 × 120, quality 70.
    int AddDefaultRecords() override;
    int ImportFrom(CDBTableBase*, int, CDBProgress* progress) override { return ReportImportProgress(progress); }
    int AppendRecordCopy(CDBTableBase* source, int64_t* newId) override;

    int AddRecord(CDBThumbDefnRec& record);
    int EditRecord(CDBThumbDefnRec& record);
    int GetRecordList(CollectionClass<CDBThumbDefnRec>& out);
};

class CDBFileTypeTable : public CDBTableBase {
public:
    explicit CDBFileTypeTable(CDBConnectionCore* core) : CDBTableBase(core) {}

    int Create() override { return CreateTable("FileType", 0); }
    int Open(int flag) override { return OpenByName("FileType", flag); }
    int GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) override;
    int CreateTable(const char* path, int flags) override;
    // A merged file type matches by its first known extension, one without extensions by
    // its whole name.
    int FindImportMatch(CDBTableBase* source, int* found, int64_t* sourceId, int64_t* existingId) override;
    int AddImportedRecord(CDBTableBase* source, int64_t* newId, int flags) override {
        return AppendRecordCopy(source, newId);
    }
    int AppendRecordCopy(CDBTableBase* source, int64_t* newId) override;

    // Writes the record's own id when the table's numbering is off (a restore).
    int AddRecord(CDBFileTypeRec& record);
    int EditRecord(CDBFileTypeRec& record);
    // With a filter, only the types whose extension list holds it (wildcards allowed),
    // without regard to case.
    int GetRecordList(const wchar_t* extensionFilter, CollectionClass<CDBFileTypeRec>& out);
    // The whole name, without regard to case.
    int GetRecordByName(const wchar_t* name, CDBFileTypeRec& record);
    // The current record.
    int ReadRecord(CDBFileTypeRec& record) {
        Fill(record);
        return CDBS_SUCCESS;
    }

private:
    int BuildExtensionMap();
    void Fill(CDBFileTypeRec& record);

    std::map<std::wstring, int64_t> m_extensions;  // upper-case extension -> id
    bool m_extensionsBuilt = false;
};

class CDBLookupListTable : public CDBTableBase {
public:
    // Adds one item to a list: list id, key, display text, whether keys are automatic.
    using ItemAdder = std::function<int(int64_t listId, const char* key, const std::wstring& text, bool keyAutomatic)>;

    explicit CDBLookupListTable(CDBConnectionCore* core) : CDBTableBase(core) {}

    int Create() override { return CreateTable("LookupList", 0); }
    int Open(int flag) override { return OpenByName("LookupList", flag); }
    int GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) override;
    int CreateTable(const char* path, int flags) override;
    // A merged list matches by its whole name (with case); a match takes the source's keys.
    // Within a merge the names are looked up in memory, filled once from the live lists.
    int ImportFrom(CDBTableBase* source, int flags, CDBProgress* progress) override;
    int FindImportMatch(CDBTableBase* source, int* found, int64_t* sourceId, int64_t* existingId) override;
    int MergeImportedRecord(CDBTableBase* source, int64_t existingId, int flags) override;
    int AddImportedRecord(CDBTableBase* source, int64_t* newId, int flags) override {
        return AppendRecordCopy(source, newId);
    }
    int AppendRecordCopy(CDBTableBase* source, int64_t* newId) override;

    int AddRecord(CDBLookupListRec& record);
    int EditRecord(CDBLookupListRec& record);
    int GetRecord(int64_t id, CDBLookupListRec& record);
    int GetRecordList(CollectionClass<CDBLookupListRec>& out);
    // The whole name, with case.
    int GetRecordByName(const wchar_t* name, CDBLookupListRec& record);

    int CreateImageTypeList(int64_t* id);
    int CreateMediaTypeList(int64_t* id);
    int CreateKeywordList(int64_t* id);
    // The "Rating" list and its six items "0" to "5", added through `addItem` (the
    // lookup-list item table's add).
    int CreateRatingList(int64_t* id, const ItemAdder& addItem);
    int CreateList(const wchar_t* name, int64_t* id, int keyAutomatic);

private:
    int CreateStandardList(const wchar_t* name, int8_t keyHidden, int8_t keyAutomatic, int64_t* id);
    void Fill(CDBLookupListRec& record);

    bool m_merging = false;
    bool m_namesBuilt = false;
    std::map<std::wstring, int64_t> m_names;  // name -> first live list of it, during a merge
};
