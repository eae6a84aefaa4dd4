// The base of every catalog table: one open table of the xBase engine inside one
// catalog connection. It fixes the catalog's file conventions (the file trio in the
// catalog folder, the auto-increment key field and the TS time stamp, the ID_TAG and
// ID_ND_TAG tags), creates and opens tables with an automatic repair, and gives every
// table typed field access by name, record deletion by id, bulk mode, locking, copies,
// maintenance and the merge import of another catalog's table.
//
// Every operation answers a catalog status code; engine results pass through
// MapCodeBaseResult (50 -> 1027, 20 -> 1025, 80 -> 1039, negative -> 1015).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include <string_view>
#include <unordered_map>

#include "Catalog/records/DBStatus.h"
#include "Win/WinTypes.h"

struct CODE4;
struct DATA4;
struct FIELD4;
struct TAG4;
struct FIELD4INFOS;
struct TAG4INFOS;
class CDBConnectionCore;
class CDBProgress;
class CQueryResultQueue;
class CTableFileHold;

class CDBIDVector;

class CDBTableBase {
public:
    // Creation flags of CreateFromDefinition.
    enum : int {
        kNoKeyField = 0x01,        // no key field and no id tags
        kKeyNotAutoIncrement = 0x02,
        kNoTimestamp = 0x04,
        kTimestampNotAuto = 0x08,
        kSmallMemoBlocks = 0x10,   // memo blocks of 64 bytes, else 512
        kMemoOption = 0x20,
        kDuplicateKeys = 0x40,     // the id tags accept duplicates
        kTemporaryFlags = 0x0F,
    };

    explicit CDBTableBase(CDBConnectionCore* core);
    virtual ~CDBTableBase();
    CDBTableBase(const CDBTableBase&) = delete;
    CDBTableBase& operator=(const CDBTableBase&) = delete;

    virtual int Create() = 0;
    virtual int CreateFromInfo(const char* path, int closeAfter);
    virtual int OpenByName(const char* name, int flag);
    virtual int Open(int flag) = 0;
    virtual int Close();
    virtual int AddDefaultRecords() { return CDBS_SUCCESS; }

    // One search's reads of the records it found (ascending): those the table's handle keeps
    // are served from memory while nobody changed the table since they were read, the others
    // read in runs at the start (d4readSpanBegin), and so are the memos of `memos` in them, in
    // the memo file's order (d4readSpanMemos). Failed() is an engine error of the start.
    class ReadSpan {
    public:
        ReadSpan(const CDBTableBase& table, const std::vector<long>& records, const std::vector<FIELD4*>& memos = {});
        ~ReadSpan();
        ReadSpan(const ReadSpan&) = delete;
        ReadSpan& operator=(const ReadSpan&) = delete;
        int Failed() const { return m_failed; }

    private:
        DATA4* m_data;
        int m_failed = 0;
    };
    virtual int DeleteByID(int64_t id);
    virtual int UndeleteByID(int64_t id);
    virtual void ReservedHook() {}
    virtual int BeginBulkUpdate(int lockTable);
    virtual int EndBulkUpdate();
    virtual int CopyTo(const char* folder, const char* name, CDBProgress* progress, int emptyOnly);
    virtual int CopyToFolder(const char* folder, int mode, const char* name, CDBProgress* progress, int emptyOnly);
    virtual int CopyRecordsFrom(CDBTableBase* source, int progressValue, CQueryResultQueue* queue);
    virtual int ImportFrom(CDBTableBase* source, int flags, CDBProgress* progress);
    virtual int Pack(int progressValue, CDBProgress* progress);
    virtual int CompressMemo(int progressValue, CDBProgress* progress);
    virtual int Reindex(int progressValue, CDBProgress* progress);
    virtual int Flush();
    virtual int FindImportMatch(CDBTableBase* source, int* found, int64_t* sourceId, int64_t* existingId);
    virtual int MergeImportedRecord(CDBTableBase* source, int64_t existingId, int flags);
    virtual int AddImportedRecord(CDBTableBase* source, int64_t* newId, int flags);
    virtual int IsImportWanted(CDBTableBase* source, int* wanted);
    virtual int AppendRecordCopy(CDBTableBase* source, int64_t* newId);
    // The class's own tags (not the id tags), its key field and creation flags, exactly
    // as its CreateTable makes them.
    virtual int GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) = 0;
    virtual int CreateTable(const char* path, int flags) = 0;

    // Names other parts of the catalog use.
    int GetKeyAndTags(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) {
        return GetIndexInfo(tags, keyFieldName, createFlags, alias);
    }
    int DescribeIndexes(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) {
        return GetIndexInfo(tags, keyFieldName, createFlags, alias);
    }
    int CreateWithKey(const char* keyField, FIELD4INFOS* fields, TAG4INFOS* tags, const char* path, int flags) {
        return CreateFromDefinition(keyField, fields, tags, path, flags);
    }

    int CreateFromDefinition(const char* keyField, FIELD4INFOS* fields, TAG4INFOS* tags, const char* path,
                             int flags);
    int BuildFieldCache();
    // Takes the handle that replaced the open one (the engine's structure changes close
    // the old handle and answer a new one) and rebuilds the name caches.
    int AdoptHandle(DATA4* data);
    int RefreshFieldCache() { return BuildFieldCache(); }
    FIELD4* GetField(const char* name) const;
    FIELD4* GetMemoField(const char* name) const;
    // Moves whenever the name caches are rebuilt or dropped: a field found by name is the
    // table's for as long as this stays.
    uint32_t FieldsGeneration() const { return m_fieldsGeneration; }
    TAG4* GetTag(const char* name) const;
    DATA4* GetData() const { return m_data; }
    CODE4* GetCodeBase() const;
    CDBConnectionCore* GetCore() const { return m_core; }
    // Serves another connection from now on: a kept engine context, with its open tables, is
    // taken by the next connection of the catalog (CDBConnectionCore::Open).
    virtual void Rebind(CDBConnectionCore* core) { m_core = core; }
    bool IsOpen() const { return m_data != nullptr; }
    int IsBulkUpdate() const { return m_bulk; }
    // Whether a batch of this connection, or a hold for one change (below), has the whole
    // table locked: no other writer can change it, and record and append locks are not taken
    // one by one.
    bool HoldsBatchLock() const;
    // Whether a batch of this connection has the table locked (a hold alone does not count):
    // what the batch writes is published only when it ends, all of it or none.
    bool InLockedBatch() const;
    // Inside such a batch, with no change of this handle unwritten: the generation of the
    // handle's view of the table, which every change of the handle moves. What was read in
    // one generation holds for all of it. False (and nothing set) outside.
    bool InUnchangedBatch(uint64_t& generation);
    // Holds the whole table for one change of several of its rows (one asset's join or value
    // rows): the rows' key changes are collected and written once per tag, in one index
    // write, at EndHold, instead of row by row. Other writers wait for the hold as for a
    // record lock. Holds nest; inside a batch that has the table locked they cost nothing.
    // Only for a short change: nothing that waits for another lock may run under it.
    int Hold();
    int EndHold(int earlierResult);
    int MapCodeBaseResult(int engineResult);
    // Fails a field access by a name the table does not have (logged).
    int MissingField(const char* name, bool write);
    // The data file path of a table name (an absolute name stands as it is).
    std::string BuildTablePath(const char* name, const char* extension) const;

    // 1060 for a catalog table of a read-only connection, else 1013: every changing call of
    // the base (append, write, delete, recall, pack, reindex, memo compression) asks first,
    // so that a write never reaches the engine on files opened for reading. Temporary
    // tables, which searches fill in every mode, are writable.
    int RefuseReadOnly() const;
    bool IsTemporary() const { return m_temporary; }

    int LockRecord(long recordNumber);
    // Takes the table's append lock until UnlockTable, so that the test for an existing
    // row and the append after it are one step for every program (held already inside a
    // batch that locked the table).
    int LockAppend();
    int UnlockTable(int earlierResult);
    int WriteRecord();
    int SeekDouble(int64_t key);
    int SeekNextDouble(int64_t key);
    int SeekString(const std::string& key);
    int SeekNextString(const std::string& key);
    int SeekByID(int64_t id, bool* found, int numeric);
    int CheckIDExists(int64_t id);
    int DeleteAllRecords();
    int CopyCurrentRecordTo(CDBTableBase* target);
    int ResetAutoIncrement();
    // Numbering on again after ResetAutoIncrement (the next id follows the largest given).
    int RestoreAutoIncrement();

    // Typed access by field name. A name that is no field of the table reads as 0 or
    // empty text (logged) and refuses a write with 1015.
    int64_t GetInt64Field(const char* name);
    int SetInt64Field(const char* name, int64_t value);
    int GetIntField(const char* name);
    int SetIntField(const char* name, int8_t value);
    void GetStringField(const char* name, std::wstring& out);
    std::wstring GetStringField(const char* name);
    int SetStringField(const char* name, const wchar_t* value);
    void GetMemoString(const char* name, std::wstring& out);
    int SetMemoString(const char* name, const wchar_t* value);
    // The same reads of a field already found (not null).
    static int64_t Int64Of(FIELD4* field);
    static void StringOf(FIELD4* field, std::wstring& out);

    static int FormatTimestamp(const FILETIME* value, std::string& out);
    int SetTimestamp(FILETIME* value, FIELD4* field, int stampNow);
    int SetDateTimeField(const char* name, const FILETIME* value);
    int ReadDateTime(FILETIME* out, FIELD4* field);
    void GetDateTimeField(const char* name, FILETIME* out);
    int CompareTimestamp(FILETIME value);
    static int CompareFileTimes(FILETIME a, FILETIME b, int granularity);
    // A double-quoted literal of the text that the engine's expressions read back as it
    // stands, whatever quotes it holds.
    static void MakeStringLiteral(const wchar_t* text, std::string& out);
    // The records whose key in a tag of numbers or dates lies within the bounds (null: an
    // open end; strict: the bound's own key left out), appended in key order without any
    // record read. 0, 1 when `limit` (0: none) records were appended and more are left, or
    // the engine's code.
    static int TagRecordsInRange(TAG4* tag, const double* low, bool lowStrict, const double* high, bool highStrict,
                                 std::vector<long>& out, size_t limit = 0);
    // The records whose key in the tag begins with `prefix`, appended in key order without any
    // record read. 0, or the engine's code.
    static int TagRecordsWithPrefix(TAG4* tag, const std::string& prefix, std::vector<long>& out);
    // The record numbers of the ids by the id tag's keys, in record order (an id without a
    // record has none). 0, or the engine's code.
    int RecordNumbersOfIDs(const std::vector<int64_t>& ids, std::vector<long>& records);
    // The records keyed by each of `ids` in a tag of numbers, as (id, record) pairs appended in
    // the tag's order (ids ascending, one id's records as the tag holds them), without any
    // record read. 0, or the engine's code.
    static int TagRecordsOfKeys(TAG4* tag, const std::vector<int64_t>& ids, std::vector<std::pair<int64_t, long>>& out);
    // Writes the record this handle changed and has not written yet (as a seek does first),
    // so that a walk of the tags' keys sees it.
    int WritePendingRecord();
    static void BuildDateTimeRange(const char* field, FILETIME from, FILETIME to, std::string& out);
    // The bounds of that range as DATETIME() texts: `low` (strictly above it when `lowStrict`)
    // and `high` (inclusive); an empty text is an open end, and both are empty for no range.
    static void DateTimeRangeBounds(FILETIME from, FILETIME to, std::string& low, bool& lowStrict,
                                    std::string& high);

    // The repairs that opening runs; each works on the files by path, never while
    // another program has the table open.
    int FixDBFHeader(const char* dataFilePath);
    int FixDBFIndex(const char* dataFilePath);
    // The records the last header repair cut off (a count beyond the records present),
    // whose rows in other tables then name nothing.
    long RecordsLostInRepair() const { return m_recordsLostInRepair; }
    void ForgetRecordsLostInRepair() { m_recordsLostInRepair = 0; }
    // Called by the header repair before it cuts `lost` records off, so that a table whose
    // records other tables name can make the loss outlive a crash or a failed open; a
    // failure refuses the repair. Nothing by default.
    virtual int BeforeRecordsLost(const char* dataFilePath, long lost);
    // The memo file's header (block size, free pointer) made to fit the file: 1064 when it
    // cannot be, 1056 when the table is busy.
    int FixFPTHeader(const char* dataFilePath);
    int FixDBFIsFileAccessible(const char* dataFilePath);
    int ReportImportProgress(CDBProgress* progress);
    // The walk every import runs: checks the source, reports this table, empties the id map and
    // visits the source's undeleted records in ID_ND_TAG order until `visit` answers other than
    // CDBS_SUCCESS; answers that, or the engine's failure.
    int WalkImportSource(CDBTableBase* source, CDBProgress* progress, const std::function<int()>& visit);
    // Records what a source id became, unless an earlier record of that id already became one.
    void MapImportedId(int64_t sourceId, int64_t newId);

    // Source id -> id in this catalog (-1: no counterpart), filled by ImportFrom.
    std::map<int64_t, int64_t>& GetIDMap() { return m_idMap; }
    const char* GetAlias() const;

    // Visits this table's undeleted records in ID_ND_TAG order whose ASSET_ID is in `assetIds`
    // (every record when the list is empty) until `visit` answers other than CDBS_SUCCESS, and
    // answers that (or the engine's failure).
    int ForEachRecordOfAssets(const CDBIDVector& assetIds, const std::function<int()>& visit);

protected:
    // CreateFromInfo; with a key field, the copy numbers it and stamps TS.
    int CreateLayoutCopy(const char* path, int closeAfter, const char* keyField);
    void TraceRepair(const wchar_t* source, const std::wstring& text);

private:
    // Runs `repair` under the exclusive hold of the file (the open's, or one of its own).
    template <class Fn>
    int WithHold(const char* path, Fn repair);
    int KeepDamagedCopy(const std::string& path);
    static void LookUpKnown(TAG4* tag, const std::vector<std::pair<uint64_t, long>>& keys,
                            const std::vector<int64_t>& ids, std::vector<long>& records);
    int LockedTableOperation(int (*operation)(DATA4*));
    int ChangeDeletionByID(int64_t id, const char* tagName, bool remove);
    int ProgressStep(CDBProgress* progress, int progressValue, unsigned stringId);

    std::map<int64_t, int64_t> m_idMap;
    // Every (key, record) of ID_TAG from one walk, the keys as their bytes read big-endian (so
    // that they sort as the tag does), kept while the engine has seen no change of the table
    // since: searches that come back to the same table ask again and again.
    struct IDRecords {
        bool current = false;
        DATA4* data = nullptr;  // the handle they were read through
        uint64_t generation = 0;
        size_t sought = 0;  // ids found by descents of the tag in this generation
        std::vector<std::pair<uint64_t, long>> keys;
    } m_idRecords;
    // The ids CheckIDExists found in one generation of a locked batch (the categories of the
    // joins a batch adds, asked again for every asset).
    struct BatchIDs {
        uint64_t generation = 0;
        std::vector<int64_t> ids;  // in order
    } m_batchIDs;
    CDBConnectionCore* m_core;
    int m_bulk = 0;
    int m_holds = 0;
    DATA4* m_data = nullptr;
    // Caches by upper-case name, looked up without building a string.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    template <class T>
    using NameMap = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;
    NameMap<FIELD4*> m_fields;
    NameMap<FIELD4*> m_memoFields;
    NameMap<TAG4*> m_tags;
    // Record loops ask for the same few names, as literals: the last field found for a
    // name pointer, confirmed by comparing the name itself. Room for a record's reading of
    // some dozen names without two of them taking turns in one slot.
    struct RecentField {
        const char* name = nullptr;
        FIELD4* field = nullptr;
    };
    mutable RecentField m_recent[64];
    uint32_t m_fieldsGeneration = 1;
    CTableFileHold* m_hold = nullptr;  // held while the open repairs the table
    long m_recordsLostInRepair = 0;
    bool m_temporary = false;          // an engine temporary table (no file name)
};

// Loads a catalog string by id with the table name put in for its "%s".
std::wstring FormatCatalogString(unsigned id, const std::wstring& name);
