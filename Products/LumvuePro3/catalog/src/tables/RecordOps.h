// The record steps that the catalog's small tables share: appends, edits guarded by the
// time stamp, reads by id and the first match of a filter.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Catalog/connection/DBConnectionCore.h"
#include "Catalog/records/DBTime.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/tables/DBTableBase.h"
#include "Catalog/tables/DBTempIDTable.h"
#include "XBase/XBase.h"

namespace recordops {

// The temporary table of a partial copy: ids and time stamps kept as copied.
constexpr int kPartialCopyFlags = CDBTableBase::kKeyNotAutoIncrement | CDBTableBase::kTimestampNotAuto |
                                  CDBTableBase::kSmallMemoBlocks | CDBTableBase::kMemoOption;

struct FieldSpec {
    const char* name;
    char type;  // '7' the date-time of milliseconds
    int width;
};

// Creates the table's files (or, without a path, its temporary table) from its field
// list and the tags and key its GetIndexInfo names.
inline int CreateLayout(CDBTableBase& table, const char* path, int flags, std::initializer_list<FieldSpec> specs) {
    std::unique_ptr<FIELD4INFOS, void (*)(FIELD4INFOS*)> fields(field4infoCreate(table.GetCodeBase()), field4infoFree);
    std::unique_ptr<TAG4INFOS, void (*)(TAG4INFOS*)> tags(tag4infoCreate(table.GetCodeBase()), tag4infoFree);
    if (!fields || !tags) return CDBS_INVALID_ARGUMENT;
    for (const FieldSpec& f : specs)
        if (field4infoAdd(fields.get(), f.name, f.type, f.width, 0, 0) < 0) return CDBS_INVALID_ARGUMENT;
    std::string key;
    int createFlags = 0;
    int result = table.GetIndexInfo(tags.get(), &key, &createFlags, path);
    if (result != CDBS_SUCCESS) return result;
    return table.CreateFromDefinition(key.c_str(), fields.get(), tags.get(), path, flags | createFlags);
}

// The index description of a join: one plain tag per id field, the key "ID".
struct TagSpec {
    const char* tag;
    const char* field;
};
inline int JoinIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags,
                         std::initializer_list<TagSpec> specs) {
    if (tags)
        for (const TagSpec& s : specs) tag4infoAdd(tags, s.tag, s.field, nullptr, 0, 0);
    *keyFieldName = "ID";
    *createFlags = 0;
    return CDBS_SUCCESS;
}

// A 32-bit value into an integer field (the base's integer setter takes a flag byte).
inline int SetInt32(CDBTableBase& table, const char* name, int32_t value) {
    FIELD4* field = table.GetField(name);
    if (!field) return table.SetIntField(name, 0);  // the base logs and answers the missing field
    return table.MapCodeBaseResult(f4assignLong(field, long(value)));
}

// A date-time field from a time; no time leaves the field blank.
inline int SetDateTime(CDBTableBase& table, const char* name, const CDBTimestamp& value) {
    if (value.IsEmpty()) {
        FIELD4* field = table.GetField(name);
        return field ? table.MapCodeBaseResult(f4blank(field)) : table.SetDateTimeField(name, nullptr);
    }
    FILETIME when = value.GetFileTime();
    return table.SetDateTimeField(name, &when);
}

inline CDBTimestamp ReadStamp(CDBTableBase& table) {
    FILETIME stamp;
    table.ReadDateTime(&stamp, nullptr);
    return CDBTimestamp(stamp);
}

// Appends one record under the lock the caller holds: `assign` fills the blank buffer.
// On success the table stands on the new record; a refused record never reaches the file.
template <class Fn>
int AppendHeld(CDBTableBase& table, Fn assign) {
    DATA4* data = table.GetData();
    if (int refused = table.RefuseReadOnly(); refused != CDBS_SUCCESS) return refused;
    int result = table.MapCodeBaseResult(d4appendStart(data, 0));
    if (result != CDBS_SUCCESS) return result;
    d4blank(data);
    result = assign();
    if (result == CDBS_SUCCESS) return table.MapCodeBaseResult(d4append(data));
    // Moving away drops the append.
    d4changed(data, 0);
    d4top(data);
    return result;
}

// Appends one record: `assign` fills the blank buffer. On success the table stands on
// the new record; the append lock is released (kept inside a batch, and with `keepLock`
// until the caller's UnlockTable).
template <class Fn>
int Append(CDBTableBase& table, Fn assign, bool keepLock = false) {
    if (!table.GetData()) return CDBS_TABLE_NOT_OPEN;
    int result = AppendHeld(table, assign);
    return keepLock && result == CDBS_SUCCESS ? result : table.UnlockTable(result);
}

// Appends one record unless `exists` finds its equal (answering 1016 or another code
// than 1013), both under the table's append lock: two programs never add one row twice.
// With `keepLock` a successful append keeps the lock until the caller's UnlockTable, so
// that what the caller adds after the row is seen by others only with it.
template <class Exists, class Fn>
int AppendUnique(CDBTableBase& table, Exists exists, Fn assign, bool keepLock = false) {
    if (!table.GetData()) return CDBS_TABLE_NOT_OPEN;
    int result = table.LockAppend();
    if (result != CDBS_SUCCESS) return result;
    // Seeks see the rows other programs appended only once the count is read again.
    d4recCount(table.GetData());
    result = exists();
    if (result != CDBS_SUCCESS) return table.UnlockTable(result);
    return Append(table, assign, keepLock);
}

// AppendUnique with `before` between the check and the append, for rows elsewhere that
// the record needs; when `before` or the append fails, `undo` takes them back while the
// lock is still held. The record is appended last, so others find it only complete, and
// a writer that waited for the lock never takes up a row that is about to go.
template <class Exists, class Before, class Fn, class Undo>
int AppendUniqueAfter(CDBTableBase& table, Exists exists, Before before, Fn assign, Undo undo) {
    if (!table.GetData()) return CDBS_TABLE_NOT_OPEN;
    int result = table.LockAppend();
    if (result != CDBS_SUCCESS) return result;
    d4recCount(table.GetData());
    result = exists();
    if (result != CDBS_SUCCESS) return table.UnlockTable(result);
    result = before();
    if (result == CDBS_SUCCESS) result = AppendHeld(table, assign);
    if (result != CDBS_SUCCESS) undo();
    return table.UnlockTable(result);
}

// Writes a record's own key while the table's numbering is switched off
// (ResetAutoIncrement); otherwise the engine numbers the record.
inline int SetOwnKey(CDBTableBase& table, const char* keyField, int64_t id) {
    return d4autoIncrementField(table.GetData()) ? int(CDBS_SUCCESS) : table.SetInt64Field(keyField, id);
}

// Positions the table on the live record of `id` (ID_ND_TAG): 1017 when there is none.
inline int GoToID(CDBTableBase& table, int64_t id) {
    if (!table.GetData()) return CDBS_TABLE_NOT_OPEN;
    bool found = false;
    int result = table.SeekByID(id, &found, 1);
    if (result == CDBS_SUCCESS && !found) result = CDBS_NOT_FOUND;
    return result;
}

// Overwrites the record the table stands on unless its stored stamp differs from `stamp`
// (1031, nothing written); `stamp` then holds the row's new stamp. The record lock reads the
// record again, so a change made since it was positioned is seen.
template <class Fn>
int EditPositioned(CDBTableBase& table, CDBTimestamp& stamp, Fn assign) {
    DATA4* data = table.GetData();
    int result = table.LockRecord(d4recNo(data));
    if (result != CDBS_SUCCESS) return result;
    if (ReadStamp(table) != stamp) {
        result = CDBS_RECORD_CHANGED;
    } else {
        result = assign();
        if (result == CDBS_SUCCESS) result = table.WriteRecord();
        else d4changed(data, 0);  // a half-assigned record is never written
        if (result == CDBS_SUCCESS) stamp = ReadStamp(table);
    }
    return table.UnlockTable(result);
}

// Overwrites the live record of `id` as EditPositioned does.
template <class Fn>
int EditByID(CDBTableBase& table, int64_t id, CDBTimestamp& stamp, Fn assign) {
    int result = GoToID(table, id);
    return result == CDBS_SUCCESS ? EditPositioned(table, stamp, assign) : result;
}

// Calls `visit` on every live record that the expression selects, until it fails.
template <class Fn>
int ForEachMatch(CDBTableBase& table, const std::string& filter, Fn visit) {
    DATA4* data = table.GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    RELATE4* relation = relate4init(data);
    if (!relation) return table.MapCodeBaseResult(-1);
    std::string query = "(" + filter + ") .AND. .NOT. DELETED()";
    int r = relate4querySet(relation, query.c_str());
    int result = CDBS_SUCCESS;
    if (r == 0) r = relate4top(relation);
    while (r == 0) {
        result = visit();
        if (result != CDBS_SUCCESS) break;  // the table stays on this record
        r = relate4skip(relation, 1);
    }
    relate4free(relation, 0);
    if (result != CDBS_SUCCESS) return result;
    return r < 0 ? table.MapCodeBaseResult(r) : CDBS_SUCCESS;
}

// Adds to `out` the `idField` of every live record whose `matchField` holds `value`.
template <class Ids>
int CollectIds(CDBTableBase& table, const char* matchField, int64_t value, const char* idField, Ids& out) {
    return ForEachMatch(table, std::string(matchField) + " = " + std::to_string(value), [&] {
        out.Add(table.GetInt64Field(idField));
        return int(CDBS_SUCCESS);
    });
}

// Positions the table on the first live record that the expression selects.
inline int FindFirst(CDBTableBase& table, const std::string& filter, bool* found) {
    *found = false;
    int result = ForEachMatch(table, filter, [&] {
        *found = true;
        return int(CDBS_CANCELLED);  // stops the walk on the match
    });
    return *found ? CDBS_SUCCESS : result;
}

// Walks the live records in id order, calling `visit` on each until it fails.
template <class Fn>
int ForEachLive(CDBTableBase& table, Fn visit) {
    DATA4* data = table.GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    d4tagSelect(data, table.GetTag("ID_ND_TAG"));
    int r = d4top(data);
    for (; r == 0; r = d4skip(data, 1))
        if (int result = visit(); result != CDBS_SUCCESS) return result;
    return r < 0 ? table.MapCodeBaseResult(r) : CDBS_SUCCESS;
}

// Copies the table into the folder without the records of one category root (CAT_ROOTID);
// a root of 0, or mode bit 0x01 clear, copies every record. `copy` is an empty table of
// the same class; it is closed again on every path.
inline int CopyExcludingRoot(CDBTableBase& table, CDBTableBase& copy, const char* folder, int mode, int64_t rootId,
                             const char* name, CDBProgress* progress) {
    if (rootId == 0 || !(mode & 0x01)) return table.CopyToFolder(folder, mode, name, progress, 0);
    if (!table.GetData() || !folder) return CDBS_TABLE_NOT_OPEN;
    int result = copy.CreateTable(nullptr, CDBTableBase::kKeyNotAutoIncrement);
    if (result == CDBS_SUCCESS)
        result = ForEachLive(table, [&] {
            return table.GetInt64Field("CAT_ROOTID") == rootId ? int(CDBS_SUCCESS) : table.CopyCurrentRecordTo(&copy);
        });
    if (result == CDBS_SUCCESS) result = copy.CopyTo(folder, name && *name ? name : table.GetAlias(), progress, 0);
    copy.Close();
    return result;
}

// Adds one record per live record (id order) to the caller's collection, which takes
// them; a refused record ends the walk with 1025. `keep` may skip a record.
template <class Rec, class Collection, class Fill, class Keep>
int ListInto(CDBTableBase& table, Collection& out, Fill fill, Keep keep) {
    return ForEachLive(table, [&] {
        if (!keep()) return int(CDBS_SUCCESS);
        auto record = std::make_unique<Rec>();
        fill(*record);
        if (!out.Add(record->ID, record.get())) return int(CDBS_DUPLICATE_KEY);
        record.release();
        return int(CDBS_SUCCESS);
    });
}
template <class Rec, class Collection, class Fill>
int ListInto(CDBTableBase& table, Collection& out, Fill fill) {
    return ListInto<Rec>(table, out, fill, [] { return true; });
}

// Copies the source's current record into the table and answers the new record's key.
inline int CopyRecord(CDBTableBase& target, CDBTableBase* source, const char* key, int64_t* newId) {
    int result = source ? source->CopyCurrentRecordTo(&target) : CDBS_INVALID_ARGUMENT;
    if (result == CDBS_SUCCESS && newId) *newId = target.GetInt64Field(key);
    return result;
}

// The id that a merge gave the source record `id` of `table` (0: none).
inline int64_t MappedID(CDBTableBase* table, int64_t id) {
    if (!table) return 0;
    auto it = table->GetIDMap().find(id);
    return it == table->GetIDMap().end() ? 0 : it->second;
}

// The two ids a join record pairs.
struct JoinIds {
    const char* firstField;
    int64_t first;
    const char* secondField;
    int64_t second;
};
inline int SetJoinIds(CDBTableBase& table, const JoinIds& ids) {
    int r = table.SetInt64Field(ids.firstField, ids.first);
    return r == CDBS_SUCCESS ? table.SetInt64Field(ids.secondField, ids.second) : r;
}
// Positions the table on the first live join of the two ids; its "ID" when asked.
inline int FindJoin(CDBTableBase& table, const JoinIds& ids, int* found, int64_t* joinId) {
    bool match = false;
    int result = FindFirst(table,
                           std::string(ids.firstField) + " = " + std::to_string(ids.first) + " .AND. " +
                               ids.secondField + " = " + std::to_string(ids.second),
                           &match);
    *found = match;
    if (match && joinId) *joinId = table.GetInt64Field("ID");
    return result;
}

// An id field of a join and the table whose import mapped the ids it points to.
struct MappedField {
    const char* field;
    CDBTableBase* table;
};

// Imports the source's current join record: a copy under a new "ID" whose id fields hold the
// ids their tables' imports gave them.
inline int CopyJoinMapped(CDBTableBase& target, CDBTableBase* source, std::initializer_list<MappedField> fields,
                          int64_t* newId) {
    std::vector<int64_t> mapped;
    for (const MappedField& f : fields) mapped.push_back(MappedID(f.table, source->GetInt64Field(f.field)));
    int result = target.AppendRecordCopy(source, newId);
    if (result != CDBS_SUCCESS) return result;
    result = target.LockRecord(d4recNo(target.GetData()));
    if (result != CDBS_SUCCESS) return result;
    size_t i = 0;
    for (const MappedField& f : fields)
        if (result == CDBS_SUCCESS) result = target.SetInt64Field(f.field, mapped[i++]);
    if (result == CDBS_SUCCESS) result = target.WriteRecord();
    return target.UnlockTable(result);
}

// A text as a literal padded to the field's width, so that `=` compares the whole field.
inline std::string PaddedLiteral(CDBTableBase& table, const char* field, const std::wstring& text) {
    std::string literal;
    CDBTableBase::MakeStringLiteral(text.c_str(), literal);
    FIELD4* f = table.GetField(field);
    return "PADR(" + literal + "," + std::to_string(f ? f4len(f) : 0) + ")";
}

// Ends a walk whose records loop: logged, 1054.
inline int ReportLoop(CDBTableBase& table, int64_t id) {
    std::string alias = table.GetAlias() ? table.GetAlias() : "";
    std::wstring text = std::wstring(alias.begin(), alias.end()) + L": the parent chain of record " +
                        std::to_wstring(id) + L" loops";
    CDBConnectionCore::WriteErrorLog(CDBS_TABLE_DAMAGED, CDBConnectionCore::kError, text.c_str());
    return CDBS_TABLE_DAMAGED;
}

// The live record `top` and its descendants, depth first with parents before children;
// `children` (id, ids) appends a record's child ids in order. A record met twice ends
// the walk with 1054, as does any failure, with `ids` empty.
template <class Children>
int WalkTree(CDBTableBase& table, int64_t top, Children children, std::vector<int64_t>& ids) {
    ids.clear();
    int result = GoToID(table, top);
    if (result != CDBS_SUCCESS) return result;
    std::unordered_set<int64_t> seen;
    std::vector<int64_t> stack{top};
    while (!stack.empty()) {
        int64_t id = stack.back();
        stack.pop_back();
        if (!seen.insert(id).second) result = ReportLoop(table, id);
        std::vector<int64_t> below;
        if (result == CDBS_SUCCESS) result = children(id, below);
        if (result != CDBS_SUCCESS) {
            ids.clear();
            return result;
        }
        ids.push_back(id);
        stack.insert(stack.end(), below.rbegin(), below.rend());
    }
    return CDBS_SUCCESS;
}

// The ids a walk found, in walk order; none when the walk failed.
template <class Ids>
int CopyWalk(int result, const std::vector<int64_t>& walk, Ids& ids) {
    ids.RemoveAll();
    if (result == CDBS_SUCCESS)
        for (int64_t id : walk) ids.Add(id);
    return result;
}

// Reads the record of every id a walk found into `tree`, which owns them; empty on any failure.
template <class Rec, class Tree, class Read>
int ReadWalk(int result, const std::vector<int64_t>& walk, Tree& tree, Read read) {
    for (size_t i = 0; result == CDBS_SUCCESS && i < walk.size(); ++i) {
        auto rec = std::make_unique<Rec>();
        rec->ID = walk[i];
        result = read(*rec);
        if (result == CDBS_SUCCESS && tree.Add(rec->ID, rec.get())) rec.release();
    }
    if (result != CDBS_SUCCESS) tree.RemoveAll();
    return result;
}

// The child ids of `parent` on a tag keyed by the parent id, in tag order.
inline int ChildIDs(CDBTableBase& table, const char* tagName, const char* keyField, int64_t parent,
                    std::vector<int64_t>& ids) {
    DATA4* data = table.GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = table.GetTag(tagName);
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(data, tag);
    int r = table.SeekDouble(parent);
    for (; r == 0; r = table.SeekNextDouble(parent)) ids.push_back(table.GetInt64Field(keyField));
    return r < 0 ? table.MapCodeBaseResult(r) : CDBS_SUCCESS;
}

// Walks up from `id` through `parentField` to a record whose parent is 0, calling
// `visit` on each; a loop ends with 1054.
template <class Fn>
int WalkUp(CDBTableBase& table, int64_t id, const char* parentField, Fn visit) {
    std::unordered_set<int64_t> seen;
    while (id != 0) {
        if (!seen.insert(id).second) return ReportLoop(table, id);
        int result = GoToID(table, id);
        if (result == CDBS_SUCCESS) result = visit();
        if (result != CDBS_SUCCESS) return result;
        id = table.GetInt64Field(parentField);
    }
    return CDBS_SUCCESS;
}

// A table that a relation matches on the master's expression through one of its tags;
// master records without a match are skipped.
struct RelatedTable {
    CDBTableBase* table;
    const char* masterExpr;
    const char* tag;
};

// Copies into `copy` (a temporary table of the same layout) each live record, in id
// order, that every related table matches and `keep` accepts; `adjust` then may change
// the copied record, on which `copy` stands.
template <class Keep, class Adjust>
int CopyRelated(CDBTableBase& table, CDBTableBase& copy, std::initializer_list<RelatedTable> related, Keep keep,
                Adjust adjust) {
    DATA4* data = table.GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    RELATE4* relation = relate4init(data);
    if (!relation) return table.MapCodeBaseResult(-1);
    for (const RelatedTable& r : related) {
        RELATE4* slave = relate4createSlave(relation, r.table->GetData(), r.masterExpr, r.table->GetTag(r.tag));
        if (!slave) {
            relate4free(relation, 0);
            return table.MapCodeBaseResult(-1);
        }
        relate4errorAction(slave, relate4skipRec);
    }
    d4tagSelect(data, table.GetTag("ID_ND_TAG"));
    int result = CDBS_SUCCESS;
    int r = relate4top(relation);
    for (; r == 0 && result == CDBS_SUCCESS; r = relate4skip(relation, 1)) {
        if (d4deleted(data) || !keep()) continue;
        result = table.CopyCurrentRecordTo(&copy);
        if (result == CDBS_SUCCESS) result = adjust();
    }
    relate4free(relation, 0);
    return result == CDBS_SUCCESS && r < 0 ? table.MapCodeBaseResult(r) : result;
}

// Copies into the folder, through `copy` (an empty temporary table of the same class), the
// records of the chosen assets, or every record when none is chosen; `copy` is closed after.
inline int CopyForAssets(CDBTableBase& table, CDBTableBase& copy, const char* folder, const CDBIDVector& assetIds,
                         CDBProgress* progress) {
    if (!table.GetData() || !folder) return CDBS_TABLE_NOT_OPEN;
    CDBTempIDTable chosen(table.GetCore());
    if (assetIds.GetCount() > 0) {
        CDBIDVector ids(assetIds);
        int result = chosen.Create();
        if (result == CDBS_SUCCESS) result = chosen.AddIDs(ids);
        if (result != CDBS_SUCCESS) return result;
    }
    int result = copy.CreateTable(nullptr, CDBTableBase::kKeyNotAutoIncrement);
    if (result != CDBS_SUCCESS) return result;
    auto keepAll = [] { return true; };
    auto asCopied = [] { return int(CDBS_SUCCESS); };
    if (chosen.GetData())
        result = CopyRelated(table, copy, {{&chosen, "ASSET_ID", "TEMPID_TAG"}}, keepAll, asCopied);
    else
        result = CopyRelated(table, copy, {}, keepAll, asCopied);
    if (result == CDBS_SUCCESS) result = copy.CopyTo(folder, table.GetAlias(), progress, 0);
    copy.Close();
    return result;
}

// Marks the live record of `id` deleted under its lock.
// Deletes the current record, whose lock the caller took, and gives the lock up.
inline int DeleteLockedRecord(CDBTableBase& table) {
    int result = table.MapCodeBaseResult(d4delete(table.GetData()));
    if (result == CDBS_SUCCESS) result = table.WriteRecord();
    return table.UnlockTable(result);
}

inline int DeleteRecordByID(CDBTableBase& table, int64_t id) {
    int result = GoToID(table, id);
    if (result == CDBS_SUCCESS) result = table.LockRecord(d4recNo(table.GetData()));
    if (result != CDBS_SUCCESS) return result;
    return DeleteLockedRecord(table);
}

// The rows whose `tagName` key is `parent`: their `keyField` ids and record numbers.
inline int ChildRows(CDBTableBase& table, const char* tagName, const char* keyField, int64_t parent,
                     std::vector<std::pair<int64_t, long>>& rows) {
    DATA4* data = table.GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = table.GetTag(tagName);
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(data, tag);
    int r = table.SeekDouble(parent);
    for (; r == 0; r = table.SeekNextDouble(parent)) rows.emplace_back(table.GetInt64Field(keyField), d4recNo(data));
    return r < 0 ? table.MapCodeBaseResult(r) : CDBS_SUCCESS;
}

// Deletes a row found just before (its `keyField` id and record number) by going to its record
// instead of seeking its id again; a record that no longer is that live row (another writer
// changed it since) is sought by id, as DeleteRecordByID does.
inline int DeleteFoundRow(CDBTableBase& table, const char* keyField, int64_t id, long record) {
    DATA4* data = table.GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    auto stillThere = [&] { return !d4deleted(data) && table.GetInt64Field(keyField) == id; };
    int r = d4go(data, record);
    if (r < 0) return table.MapCodeBaseResult(r);
    if (r != 0 || !stillThere()) return DeleteRecordByID(table, id);
    int result = table.LockRecord(record);
    if (result != CDBS_SUCCESS) return result;
    if (!stillThere()) return table.UnlockTable(DeleteRecordByID(table, id));  // read again under the lock
    return DeleteLockedRecord(table);
}

}  // namespace recordops
