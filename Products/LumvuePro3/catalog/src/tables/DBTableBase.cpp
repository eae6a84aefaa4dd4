/*
 * Wraps one CodeBase table: creating or opening it, with repair of damaged files, locking, and
 * typed access to fields by name. CreateFromDefinition, OpenByName and AdoptHandle supply the
 * handle and fill the name caches that GetField, GetMemoField and GetTag read; Close drops both.
 * Writers lock, change the record buffer, call WriteRecord and unlock, and the lock calls do
 * nothing while a batch or a Hold covers the table. Further down, index tags are read directly for
 * ranges, prefixes and id lists. Some methods return catalog codes and others raw engine codes, so
 * check which before comparing a result.
 */
#include "Catalog/tables/DBTableBase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <tuple>
#include <type_traits>

#include "Catalog/connection/DBConnectionCore.h"
#include "Catalog/records/DBTime.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/tables/DBTempIDTable.h"
#include "Foundation/ResourceModule.h"
#include "TableFileHold.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"
#include "XBase/XBase.h"

namespace fs = std::filesystem;

namespace {

// Changes ASCII letters only, so the bytes of a UTF-8 sequence stay as they are and the result
// does not depend on the locale.
std::string UpperName(std::string_view name) {
    std::string out(name);
    for (char& ch : out)
        if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
    return out;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// Tries the name as given, then in upper case, then trimmed and in upper case. The first try
// builds no string, which keeps the usual lookup cheap. A null or unknown name gives null.
template <class Map>
typename Map::mapped_type Lookup(const Map& map, const char* name) {
    if (!name) return nullptr;
    auto it = map.find(std::string_view(name));  // names come upper case as a rule
    if (it == map.end()) it = map.find(UpperName(name));
    if (it == map.end()) it = map.find(UpperName(TrimBlanks(name)));
    return it == map.end() ? nullptr : it->second;
}

std::wstring Widen(const char* text) { return text ? win::Utf8ToWide(text) : std::wstring(); }

// A record lock taken by one operation and released on every path out of it.
class ScopedRecordLock {
public:
    explicit ScopedRecordLock(CDBTableBase& table) : m_table(table) {}
    ~ScopedRecordLock() {
        // The result of this unlock is lost, so a path that must report it calls Unlock instead.
        if (m_held) m_table.UnlockTable(CDBS_SUCCESS);
    }
    int Lock(long record) {
        int result = m_table.LockRecord(record);
        m_held = result == CDBS_SUCCESS;
        return result;
    }
    int Unlock(int earlierResult) {
        // Cleared before the unlock so that the destructor does not unlock a second time.
        m_held = false;
        return m_table.UnlockTable(earlierResult);
    }

private:
    CDBTableBase& m_table;
    bool m_held = false;
};

// Days since 1970-01-01 -> proleptic Gregorian date.
void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    // Moves day 0 to 1 March of year 0, so the leap day falls at the end of each counted year. For
    // z = 0 this gives 719468, era 4, day 135080 of the era, year 369 of the era and day 306 of
    // that year, which comes out as 1970-01-01.
    z += 719468;
    // Division truncates towards zero, so negative days are shifted first to land in the era
    // below.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the counted year that began in March, so they belong to the next
    // calendar year.
    y += m <= 2;
}

// The Julian day number of 1970-01-01, which links the day numbers stored in date-time fields to
// CivilFromDays.
constexpr int64_t kJulianDayOf1970 = 2440588;

}  // namespace

std::wstring FormatCatalogString(unsigned id, const std::wstring& name) {
    std::wstring text = LoadResourceString(GetDefaultResourceModule(), id);
    // Without a resource text the bare name is returned, so the caller still has something to
    // show. Otherwise the first %s is replaced, and a text without one comes back unchanged.
    if (text.empty()) return name;
    if (size_t at = text.find(L"%s"); at != std::wstring::npos) text.replace(at, 2, name);
    return text;
}

CDBTableBase::CDBTableBase(CDBConnectionCore* core) : m_core(core) {}

CDBTableBase::~CDBTableBase() { Close(); }

CODE4* CDBTableBase::GetCodeBase() const { return m_core ? m_core->GetCodeBase() : nullptr; }

const char* CDBTableBase::GetAlias() const { return m_data ? d4alias(m_data) : ""; }

// Positive engine codes not listed here, such as the answer of a seek that lands after the key,
// count as success. A caller that needs to know whether a key was found must look at the engine's
// code before mapping it.
int CDBTableBase::MapCodeBaseResult(int engineResult) {
    switch (engineResult) {
    case r4locked: return CDBS_LOCKED;
    case r4unique: return CDBS_DUPLICATE_KEY;
    case r4noTag: return CDBS_TAG_NOT_FOUND;
    default: return engineResult < 0 ? m_core->TranslateEngineError(engineResult) : CDBS_SUCCESS;
    }
}

std::string CDBTableBase::BuildTablePath(const char* name, const char* extension) const {
    std::string base = name;
    // A name that starts with a slash is a full path; others go after the catalog path, which is
    // joined without a separator and so must end with its own.
    if (base.empty() || base.front() != '/') base = m_core->GetDBPathA() + base;
    return base + "." + extension;
}

// Reading a missing field is logged and returns success, so the getters go on with 0 or an empty
// text. Writing one is recorded as an engine failure and returned, because the value would be
// lost.
int CDBTableBase::MissingField(const char* name, bool write) {
    std::wstring text = L"Table " + Widen(GetAlias()) + L" has no field " + Widen(name);
    if (write) return m_core->RecordEngineFailure(e4fieldName, text);
    CDBConnectionCore::WriteErrorLog(CDBS_ENGINE_ERROR, CDBConnectionCore::kError, text.c_str());
    return CDBS_SUCCESS;
}

void CDBTableBase::TraceRepair(const wchar_t* source, const std::wstring& text) { m_core->Trace(source, text.c_str()); }

// ---- creating, opening, closing ----

int CDBTableBase::CreateFromDefinition(const char* keyField, FIELD4INFOS* fields, TAG4INFOS* tags, const char* path,
                                       int flags) {
    // A path makes a named table that is created and closed again; a null path makes a temporary
    // table that stays open in this object. The key field, the TS stamp and the two id tags are
    // appended to the caller's own lists, so lists used for a second create would hold them twice.
    if (!fields || !tags) return CDBS_INVALID_ARGUMENT;
    CODE4* c = GetCodeBase();
    if (!c) return CDBS_NO_ENGINE;
    if (!(flags & kNoKeyField)) {
        int r = field4infoAdd(fields, keyField, 'B', 8, 0, (flags & kKeyNotAutoIncrement) ? 0 : r4autoIncrement);
        if (int mapped = MapCodeBaseResult(r); mapped != CDBS_SUCCESS) return mapped;
    }
    if (!(flags & kNoTimestamp)) {
        int r = field4infoAdd(fields, "TS", '7', 8, 0, (flags & kTimestampNotAuto) ? 0 : r4autoTimestamp);
        if (int mapped = MapCodeBaseResult(r); mapped != CDBS_SUCCESS) return mapped;
    }
    if (!(flags & kNoKeyField)) {
        int unique = (flags & kDuplicateKeys) ? 0 : r4unique;
        int r = tag4infoAdd(tags, "ID_TAG", keyField, nullptr, unique, 0);
        if (int mapped = MapCodeBaseResult(r); mapped != CDBS_SUCCESS) return mapped;
        // The filter keeps deleted records out of this tag, so lookups through it see live
        // records. ID_TAG has no filter, which is how UndeleteByID can find a deleted record.
        r = tag4infoAdd(tags, "ID_ND_TAG", keyField, ".NOT. DELETED()", unique, 0);
        if (int mapped = MapCodeBaseResult(r); mapped != CDBS_SUCCESS) return mapped;
    }

    std::string dbfPath;
    int savedAccess = 0, savedReadOnly = 0;
    if (path) {
        dbfPath = BuildTablePath(path, "dbf");
        // The index and memo files go as well as the table, so that no leftover from an earlier
        // table of this name remains beside the new one.
        for (const char* ext : {"dbf", "cdx", "fpt"}) {
            std::string file = BuildTablePath(path, ext);
            std::error_code ec;
            if (fs::exists(file, ec) && !fs::remove(file, ec)) return m_core->RecordSystemError(ec.value());
        }
    } else {
        Close();
        // These settings belong to the shared engine object and not to this table, so they are put
        // back below on success and on failure.
        code4createTemp(c, 1);
        savedAccess = code4accessMode(c, OPEN4DENY_RW);
        savedReadOnly = code4readOnly(c, 0);
    }
    code4memSizeBlock(c, (flags & kSmallMemoBlocks) ? 64 : 512);
    code4memoOption(c, (flags & kMemoOption) ? 1 : 0);
    // Clears an error left by earlier work, which would otherwise be read back as a failure of
    // this create.
    error4set(c, 0);
    DATA4* created = d4create(c, path ? dbfPath.c_str() : nullptr, field4infoList(fields), tag4infoList(tags));
    int result = CDBS_SUCCESS;
    if (int err = error4code(c); err != 0 || !created) result = m_core->TranslateEngineError(err ? err : e4create);

    // A named table leaves m_data alone; it has to be opened with OpenByName before use.
    if (path) {
        if (created) {
            int closed = d4close(created);
            if (closed < 0 && result == CDBS_SUCCESS) result = m_core->TranslateEngineError(closed);
        }
        return result;
    }
    // The handle is kept only after a create without error. RefuseReadOnly uses m_temporary to let
    // such a table be written even when the catalog is read-only.
    m_data = result == CDBS_SUCCESS ? created : nullptr;
    m_temporary = m_data != nullptr;
    if (!m_data && created) d4close(created);
    if (m_data) result = BuildFieldCache();
    code4createTemp(c, 0);
    code4accessMode(c, savedAccess);
    code4readOnly(c, savedReadOnly);
    return result;
}

int CDBTableBase::AdoptHandle(DATA4* data) {
    // The handle now belongs to this object, and Close or the destructor ends it. Close an earlier
    // table first, as its handle is overwritten here.
    m_data = data;
    return BuildFieldCache();
}

int CDBTableBase::BuildFieldCache() {
    std::fill(std::begin(m_recent), std::end(m_recent), RecentField{});
    // Moves each time the field pointers are replaced or dropped, here and in Close, so a pointer
    // noted under another generation is out of date.
    ++m_fieldsGeneration;
    m_fields.clear();
    m_memoFields.clear();
    m_tags.clear();
    if (!m_data) return CDBS_TABLE_NOT_OPEN;
    for (int j = 1, n = d4numFields(m_data); j <= n; ++j) {
        FIELD4* field = d4fieldJ(m_data, j);
        if (!field) return m_core->TranslateEngineError(e4fieldName);
        // Memo fields (M and X) go to a map of their own, so GetField does not find them and
        // GetMemoField finds nothing else.
        int type = f4type(field);
        (type == 'M' || type == 'X' ? m_memoFields : m_fields)[UpperName(f4name(field))] = field;
    }
    for (TAG4* tag = d4tagNext(m_data, nullptr); tag; tag = d4tagNext(m_data, tag))
        m_tags[UpperName(t4alias(tag))] = tag;
    return CDBS_SUCCESS;
}

FIELD4* CDBTableBase::GetField(const char* name) const {
    if (!name) return nullptr;
    // Literals lie side by side, a few bytes apart: the pointer is mixed so that neighbours
    // spread over the slots.
    constexpr size_t kSlots = std::extent_v<decltype(m_recent)>;
    // The multiplication carries the low pointer bits upwards and the shift keeps the top six of
    // them. The mask therefore needs a slot count that is a power of two and at most 64.
    RecentField& recent = m_recent[(reinterpret_cast<uintptr_t>(name) * 0x9E3779B97F4A7C15ull) >> 58 & (kSlots - 1)];
    // An equal pointer is not enough, since a buffer may be filled with another name, so the text
    // is compared too. A name that was not found has a null field here and is looked up again.
    if (recent.name == name && recent.field && std::strcmp(f4name(recent.field), name) == 0) return recent.field;
    FIELD4* field = Lookup(m_fields, name);
    recent = {name, field};
    return field;
}
FIELD4* CDBTableBase::GetMemoField(const char* name) const { return Lookup(m_memoFields, name); }
TAG4* CDBTableBase::GetTag(const char* name) const { return Lookup(m_tags, name); }

int CDBTableBase::OpenByName(const char* name, int /*flag*/) {
    if (!name) return CDBS_INVALID_ARGUMENT;
    // With a table already open the call succeeds at once and does not look at the name; close
    // first to switch tables.
    if (m_data) return CDBS_SUCCESS;
    CODE4* c = GetCodeBase();
    if (!c) return CDBS_NO_ENGINE;
    const std::string path = BuildTablePath(name, "dbf");
    std::error_code ec;
    if (!fs::exists(path, ec)) return CDBS_TABLE_FILE_MISSING;

    // Returns 0 with m_data set, or an engine code with no handle kept. The error is set again
    // after the close, so it is still the engine's current error for the code that follows.
    auto tryOpen = [&]() -> int {
        error4set(c, 0);
        DATA4* opened = d4open(c, path.c_str());
        int err = error4code(c);
        if (opened && err == 0) {
            m_data = opened;
            return 0;
        }
        if (opened) {
            d4close(opened);
            error4set(c, err);
        }
        return err ? err : e4open;
    };

    const bool mayRepair = m_core->GetAccessMode() != CDBConnectionCore::kReadOnly;
    // Put back after the loop, which is why each way out of the loop is a break and not a return.
    const int savedOff = code4offError(c, 1);
    // Each repair gets one try, which bounds the loop: an error that comes back after its repair
    // falls through to the translation at the end.
    bool headerTried = false, indexTried = false, memoTried = false;
    int result = CDBS_SUCCESS;
    for (int err = tryOpen();;) {
        if (err == 0) break;
        if (mayRepair && err == e4data && !headerTried) {
            headerTried = true;
            int repair = FixDBFHeader(path.c_str());
            err = tryOpen();
            // The file opened although the repair reported a failure; the handle is dropped and
            // the repair's verdict is returned further down.
            if (err == 0 && repair != CDBS_SUCCESS) Close();
            // A count the repair lowered leaves keys of records that are gone: the check drops
            // them (as an append would) and proves the tags whole, else the index is rebuilt.
            if (err == 0 && repair == CDBS_SUCCESS) {
                // A failed check is passed on as e4index, so the next round takes the index branch
                // as though the open had failed with it.
                if (INDEX4* index = d4index(m_data, nullptr); index && i4check(index) < 0) {
                    Close();
                    err = e4index;
                    continue;
                }
                error4set(c, 0);
            }
            // A header the repair judged beyond it answers with the repair's verdict.
            if (repair != CDBS_SUCCESS && (err == 0 || err == e4data)) {
                if (err) error4set(c, 0);
                result = repair;
                break;
            }
            continue;
        }
        // The engine cannot open the file or its index (which the engine reports as an
        // error of its own), or the index is damaged (a crash in the middle of an index
        // write): each takes the road of the index rebuild. Running out of descriptors is
        // an engine error and never starts a repair.
        if (mayRepair && (err == r4noOpen || err == e4open || err == e4index) && !indexTried) {
            indexTried = true;
            CTableFileHold hold;
            // Lets both repair steps work under the same hold. The pointer is cleared before the
            // local object goes out of scope, as it would dangle otherwise.
            m_hold = &hold;
            int repair = FixDBFIsFileAccessible(path.c_str());
            if (repair == CDBS_SUCCESS) {
                repair = FixDBFIndex(path.c_str());
                // An inaccessible file keeps its own code, since the data may be intact; other
                // failures of the rebuild are reported as a damaged table.
                if (repair != CDBS_SUCCESS && repair != CDBS_TABLE_FILE_INACCESSIBLE) repair = CDBS_TABLE_DAMAGED;
            }
            m_hold = nullptr;
            hold.Release();
            if (repair != CDBS_SUCCESS) {
                result = repair;
                break;
            }
            err = tryOpen();
            continue;
        }
        // A damaged memo file has its own repair, and its own answer when beyond it.
        if (err == e4memo) {
            // A read-only catalog, or a memo file still failing after its repair, ends here
            // without a further write to the file.
            if (!mayRepair || memoTried) {
                error4set(c, 0);
                result = CDBS_MEMO_FILE_DAMAGED;
                break;
            }
            memoTried = true;
            if (int repair = FixFPTHeader(path.c_str()); repair != CDBS_SUCCESS) {
                error4set(c, 0);
                result = repair;
                break;
            }
            err = tryOpen();
            continue;
        }
        // A file that is there but cannot be opened (held by a program that denies sharing) is
        // inaccessible, whether or not this open may repair.
        if (!mayRepair && err == r4noOpen) {
            error4set(c, 0);
            result = CDBS_TABLE_FILE_INACCESSIBLE;
            break;
        }
        result = m_core->TranslateEngineError(err);
        break;
    }
    code4offError(c, savedOff);
    if (result == CDBS_SUCCESS) {
        result = BuildFieldCache();
        // A failed open must leave no handle, or the next OpenByName would find m_data set and
        // report success.
        if (result != CDBS_SUCCESS) Close();
    }
    return result;
}

int CDBTableBase::Close() {
    std::fill(std::begin(m_recent), std::end(m_recent), RecentField{});
    ++m_fieldsGeneration;
    // The maps hold pointers into the open table, so they are emptied before d4close makes those
    // pointers invalid.
    m_fields.clear();
    m_memoFields.clear();
    m_tags.clear();
    if (!m_data) return CDBS_SUCCESS;
    int r = d4close(m_data);
    m_data = nullptr;
    // Locks end with the handle, so the batch and hold counters start from zero for the next
    // table.
    m_bulk = m_holds = 0;
    return MapCodeBaseResult(r);
}

// ---- records ----

// Finds the id in a tag, then marks or recalls its record under the record's lock.
int CDBTableBase::ChangeDeletionByID(int64_t id, const char* tagName, bool remove) {
    if (!m_data) return CDBS_TABLE_NOT_OPEN;
    if (int refused = RefuseReadOnly(); refused != CDBS_SUCCESS) return refused;
    d4tagSelect(m_data, GetTag(tagName));
    int r = d4seekDouble(m_data, double(id));
    if (r < 0) return MapCodeBaseResult(r);
    // A positive code means the seek stopped on another record or at the end, and that record must
    // not be changed.
    if (r != 0) return CDBS_NOT_FOUND;
    ScopedRecordLock lock(*this);
    int result = lock.Lock(d4recNo(m_data));
    if (result != CDBS_SUCCESS) return result;
    // Undeleting a live record changes nothing and still succeeds.
    if (remove)
        result = MapCodeBaseResult(d4delete(m_data));
    else if (d4deleted(m_data))
        result = MapCodeBaseResult(d4recall(m_data));
    return lock.Unlock(result);
}

// The tag lists live records only, so deleting an id a second time answers CDBS_NOT_FOUND.
int CDBTableBase::DeleteByID(int64_t id) { return ChangeDeletionByID(id, "ID_ND_TAG", true); }

// Through ID_TAG, which also names deleted records.
int CDBTableBase::UndeleteByID(int64_t id) { return ChangeDeletionByID(id, "ID_TAG", false); }

int CDBTableBase::BeginBulkUpdate(int lockTable) {
    if (!m_data) return CDBS_TABLE_NOT_OPEN;
    // The engine answers these two settings with their previous values, never a failure.
    d4optimize(m_data, 1);
    d4optimizeWrite(m_data, 1);
    int result = lockTable ? MapCodeBaseResult(d4lockAll(m_data)) : CDBS_SUCCESS;
    // When the table lock fails, EndBulkUpdate takes the two settings back and m_bulk is 0, so
    // later calls lock record by record.
    if (result == CDBS_SUCCESS)
        m_bulk = 1;
    else
        EndBulkUpdate();
    return result;
}

int CDBTableBase::EndBulkUpdate() {
    if (!m_data) return CDBS_SUCCESS;
    d4optimizeWrite(m_data, -1);
    d4optimize(m_data, -1);
    m_bulk = 0;
    // A batch ends durable: what it wrote is on the disc before the batch counts as done.
    return Flush();
}

int CDBTableBase::Flush() { return m_data ? MapCodeBaseResult(d4flush(m_data)) : CDBS_TABLE_NOT_OPEN; }

int CDBTableBase::RefuseReadOnly() const {
    // A temporary table can be written in a read-only catalog, because it is not one of the
    // catalog's own files.
    return !m_temporary && m_core && m_core->GetAccessMode() == CDBConnectionCore::kReadOnly ? CDBS_READ_ONLY
                                                                                              : CDBS_SUCCESS;
}

int CDBTableBase::LockRecord(long recordNumber) {
    // With the whole table covered, a record lock adds nothing. UnlockTable makes the same test,
    // so the two calls stay paired in either case.
    if (HoldsBatchLock()) return CDBS_SUCCESS;
    return MapCodeBaseResult(d4lock(m_data, recordNumber));
}

bool CDBTableBase::HoldsBatchLock() const { return m_holds > 0 || InLockedBatch(); }

bool CDBTableBase::InLockedBatch() const {
    // The kBatchNoLocks option means that a batch has no table lock to rely on, so record locks
    // are taken as usual inside it.
    return m_bulk && !(m_core->GetOptimizationFlags() & CDBConnectionCore::kBatchNoLocks);
}

bool CDBTableBase::InUnchangedBatch(uint64_t& generation) {
    // A change of this handle not yet written (a delete is written at the next move) has not
    // moved the generation yet.
    return m_data && InLockedBatch() && !d4changed(m_data, -1) && d4seenChanges(m_data, &generation) == 0;
}

int CDBTableBase::Hold() {
    if (!m_data) return CDBS_TABLE_NOT_OPEN;
    if (int refused = RefuseReadOnly(); refused != CDBS_SUCCESS) return refused;
    // Inside a batch, or on a temporary table, nothing is counted and m_holds stays 0, so the
    // matching EndHold does nothing. Nested holds count up: two calls give 2, and the table is
    // released by the second EndHold.
    if (m_holds > 0 || HoldsBatchLock() || m_temporary) {
        if (m_holds > 0) ++m_holds;
        return CDBS_SUCCESS;
    }
    int result = MapCodeBaseResult(d4lockAllShort(m_data));
    if (result == CDBS_SUCCESS) m_holds = 1;
    return result;
}

int CDBTableBase::EndHold(int earlierResult) {
    // The count must reach 0 before UnlockTable is called, since UnlockTable does nothing while a
    // hold is counted.
    if (m_holds == 0 || --m_holds > 0) return earlierResult;
    return UnlockTable(earlierResult);
}

int CDBTableBase::LockAppend() {
    if (!m_data) return CDBS_TABLE_NOT_OPEN;
    if (int refused = RefuseReadOnly(); refused != CDBS_SUCCESS) return refused;
    // The append lock is skipped under the same rule as in LockRecord; UnlockTable releases it
    // otherwise.
    if (HoldsBatchLock()) return CDBS_SUCCESS;
    return MapCodeBaseResult(d4lockAppend(m_data));
}

int CDBTableBase::UnlockTable(int earlierResult) {
    if (HoldsBatchLock()) return earlierResult;
    int unlocked = MapCodeBaseResult(d4unlock(m_data));
    // The first failure is the one worth reporting, so the unlock result is returned only when all
    // went well before it.
    return earlierResult == CDBS_SUCCESS ? unlocked : earlierResult;
}

int CDBTableBase::WriteRecord() {
    if (int refused = RefuseReadOnly(); refused != CDBS_SUCCESS) {
        d4changed(m_data, 0);  // the refused change is dropped, never flushed later
        return refused;
    }
    return MapCodeBaseResult(d4write(m_data, -1));
}
// These four seeks return the raw engine code, where 0 is an exact match, and expect an open table
// with the wanted tag selected. Ids travel as doubles, the type of the key field, and are exact up
// to 2 to the power of 53.
int CDBTableBase::SeekDouble(int64_t key) { return d4seekDouble(m_data, double(key)); }
int CDBTableBase::SeekNextDouble(int64_t key) { return d4seekNextDouble(m_data, double(key)); }
int CDBTableBase::SeekString(const std::string& key) { return d4seek(m_data, key.c_str()); }
int CDBTableBase::SeekNextString(const std::string& key) { return d4seekNext(m_data, key.c_str()); }

// A missing id is no failure: the result is success and found is false, so callers have to test
// found. The numeric route selects the tag and moves the table to the record; the other seeks the
// id as text and fails when the tag does not exist.
int CDBTableBase::SeekByID(int64_t id, bool* found, int numeric) {
    if (found) *found = false;
    if (!m_data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = GetTag("ID_ND_TAG");
    int r;
    if (numeric) {
        d4tagSelect(m_data, tag);
        r = d4seekDouble(m_data, double(id));
    } else {
        if (!tag) return CDBS_TAG_NOT_FOUND;
        std::string key = std::to_string(id);
        r = t4seekN(tag, key.c_str(), int(key.size()), 1);
    }
    if (found) *found = r == 0;
    return MapCodeBaseResult(r);
}

int CDBTableBase::CheckIDExists(int64_t id) {
    if (!m_data) return CDBS_TABLE_NOT_OPEN;
    uint64_t generation = 0;
    const bool batch = InUnchangedBatch(generation);
    // Nobody else changes a table the batch has locked, and this handle's changes move the
    // generation: an id found in this one is there still. A batch of many ids keeps the last.
    if (!batch || generation != m_batchIDs.generation || m_batchIDs.ids.size() >= 4096) m_batchIDs.ids.clear();
    m_batchIDs.generation = generation;
    std::vector<int64_t>& known = m_batchIDs.ids;
    // The list is kept sorted for this search, and the same position serves as the insertion point
    // below.
    const auto at = std::lower_bound(known.begin(), known.end(), id);
    if (batch && at != known.end() && *at == id) return CDBS_SUCCESS;
    TAG4* tag = GetTag("ID_ND_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    // The key answers: the record is not read, and the table stays where it was.
    const std::string key = std::to_string(id);
    const int r = t4seekN(tag, key.c_str(), int(key.size()), 0);
    if (r == 0) {
        // The position is still valid because nothing has touched the list since the search.
        // Outside a locked batch nothing is remembered, as others may delete the record at any
        // time.
        if (batch) known.insert(at, id);
        return CDBS_SUCCESS;
    }
    const int mapped = MapCodeBaseResult(r);
    // A key that is not there gives a positive engine code, which maps to success and must be
    // turned into CDBS_ID_NOT_FOUND here.
    return mapped != CDBS_SUCCESS ? mapped : CDBS_ID_NOT_FOUND;
}

int CDBTableBase::DeleteAllRecords() {
    if (!m_data) return CDBS_TABLE_NOT_OPEN;
    if (int refused = RefuseReadOnly(); refused != CDBS_SUCCESS) return refused;
    // Every record changes: the table is locked for the whole walk, as the catalog's
    // shared mode requires a lock before a change.
    return LockedTableOperation([](DATA4* data) {
        int r = d4top(data);
        while (r == 0) {
            if (int deleted = d4delete(data); deleted < 0) return deleted;
            r = d4skip(data, 1);
        }
        // The walk normally ends with the positive end-of-file code; a negative one stops the
        // operation before the pack.
        if (r < 0) return r;
        r = d4flush(data);
        // The deletion marks are flushed first, and the pack then removes the marked records from
        // the file.
        return r < 0 ? r : d4pack(data);
    });
}

// Appends the current record to the target and writes it at once. Each field must exist in the
// target by name; a missing one ends the copy with an error. No lock is taken here, so a shared
// target has to be locked by the caller.
int CDBTableBase::CopyCurrentRecordTo(CDBTableBase* target) {
    if (!m_data || !target || !target->m_data) return CDBS_TABLE_NOT_OPEN;
    DATA4* to = target->m_data;
    int result = MapCodeBaseResult(d4appendStart(to, 0));
    if (result == CDBS_SUCCESS) result = MapCodeBaseResult(d4blank(to));
    if (result != CDBS_SUCCESS) return result;
    for (int j = 1, n = d4numFields(m_data); j <= n; ++j) {
        FIELD4* from = d4fieldJ(m_data, j);
        const char* name = f4name(from);
        int type = f4type(from);
        if (type == 'M' || type == 'X') {
            FIELD4* memo = target->GetMemoField(name);
            if (!memo) return target->MissingField(name, true);
            std::string bytes(f4memoPtr(from) ? f4memoPtr(from) : "", f4memoLen(from));
            if (type == 'M') {
                // The trimming is done on wide text, so the memo is decoded and encoded again,
                // while bytes of type X are copied unchanged.
                std::wstring text = win::Utf8ToWide(bytes);
                text.erase(text.find_last_not_of(L' ') + 1);
                bytes = win::WideToUtf8(text);
            }
            result = MapCodeBaseResult(f4memoAssignN(memo, bytes.data(), unsigned(bytes.size())));
        } else {
            FIELD4* field = target->GetField(name);
            if (!field) return target->MissingField(name, true);
            result = MapCodeBaseResult(f4assignField(field, from));
        }
        if (result != CDBS_SUCCESS) return result;
    }
    result = MapCodeBaseResult(d4append(to));
    if (result != CDBS_SUCCESS) return result;
    return MapCodeBaseResult(d4write(to, -1));
}

int CDBTableBase::ResetAutoIncrement() {
    // Turns the engine's automatic numbering off so that records can be appended with the ids they
    // bring; no counter is set back. Pair it with RestoreAutoIncrement.
    if (m_data) d4autoIncrementOff(m_data);
    return CDBS_SUCCESS;
}

int CDBTableBase::RestoreAutoIncrement() {
    if (m_data) d4autoIncrementOn(m_data);
    return CDBS_SUCCESS;
}

// ---- typed fields ----

int64_t CDBTableBase::GetInt64Field(const char* name) {
    FIELD4* field = GetField(name);
    // The comma expression logs the missing field and returns 0, so a caller cannot tell this from
    // a stored 0.
    if (!field) return MissingField(name, false), 0;
    return Int64Of(field);
}

int64_t CDBTableBase::Int64Of(FIELD4* field) {
    double x = f4double(field);
    // The cast cuts off the fraction, so half is added away from zero first: 2.6 becomes 3.1 and
    // then 3, and -2.6 becomes -3.1 and then -3.
    return int64_t(x < 0 ? x - 0.5 : x + 0.5);
}

int CDBTableBase::SetInt64Field(const char* name, int64_t value) {
    FIELD4* field = GetField(name);
    if (!field) return MissingField(name, true);
    return MapCodeBaseResult(f4assignDouble(field, double(value)));
}

int CDBTableBase::GetIntField(const char* name) {
    FIELD4* field = GetField(name);
    if (!field) return MissingField(name, false), 0;
    return f4int(field);
}

// The parameter type limits the value to -128 to 127; larger numbers need SetInt64Field.
int CDBTableBase::SetIntField(const char* name, int8_t value) {
    FIELD4* field = GetField(name);
    if (!field) return MissingField(name, true);
    return MapCodeBaseResult(f4assignLong(field, long(value)));
}

void CDBTableBase::GetStringField(const char* name, std::wstring& out) {
    out.clear();
    FIELD4* field = GetField(name);
    if (!field) {
        MissingField(name, false);
        return;
    }
    StringOf(field, out);
}

void CDBTableBase::StringOf(FIELD4* field, std::wstring& out) {
    // Mostly blanks: the padding goes 32 bytes at a time (four words, none waiting for the
    // one before), then eight.
    const char* bytes = f4ptr(field);
    // In a 40 byte field holding Rome, the first loop drops the last 32 blanks, the second stops
    // at the word with the letters, and the byte loop cuts the four blanks left.
    size_t n = size_t(f4len(field));
    constexpr uint64_t kBlanks = 0x2020202020202020ULL;
    for (uint64_t w[4]; n >= 32; n -= 32) {
        std::memcpy(w, bytes + n - 32, 32);
        // One other byte in the block stops the loop; the smaller steps then find where the text
        // ends.
        if (((w[0] ^ kBlanks) | (w[1] ^ kBlanks) | (w[2] ^ kBlanks) | (w[3] ^ kBlanks)) != 0) break;
    }
    for (uint64_t word; n >= 8; n -= 8) {
        std::memcpy(&word, bytes + n - 8, 8);
        if (word != kBlanks) break;
    }
    while (n && bytes[n - 1] == ' ') --n;
    out = win::Utf8ToWide(std::string_view(bytes, n));
}

std::wstring CDBTableBase::GetStringField(const char* name) {
    std::wstring out;
    GetStringField(name, out);
    return out;
}

int CDBTableBase::SetStringField(const char* name, const wchar_t* value) {
    FIELD4* field = GetField(name);
    if (!field) return MissingField(name, true);
    // Cut on a character boundary, never in the middle of a UTF-8 sequence.
    std::string text = win::TruncateUtf8(win::WideToUtf8(value ? value : L""), size_t(f4len(field)));
    return MapCodeBaseResult(f4assignN(field, text.data(), unsigned(text.size())));
}

void CDBTableBase::GetMemoString(const char* name, std::wstring& out) {
    out.clear();
    FIELD4* field = GetMemoField(name);
    if (!field) {
        MissingField(name, false);
        return;
    }
    const char* bytes = f4memoPtr(field);
    // Memos carry their own length and no padding, so trailing blanks are part of the text and are
    // kept, unlike in StringOf.
    out = win::Utf8ToWide(std::string_view(bytes ? bytes : "", f4memoLen(field)));
}

int CDBTableBase::SetMemoString(const char* name, const wchar_t* value) {
    FIELD4* field = GetMemoField(name);
    if (!field) return MissingField(name, true);
    std::string text = win::WideToUtf8(value ? value : L"");
    return MapCodeBaseResult(f4memoAssignN(field, text.data(), unsigned(text.size())));
}

// ---- date-times ----

int CDBTableBase::FormatTimestamp(const FILETIME* value, std::string& out) {
    // Builds the text that f4assignDateTime takes: 4 March 2021, 05:06:07.089 becomes
    // 2021030405:06:07.089. A date out of range returns CDBS_BAD_DATE and leaves the text empty.
    out.clear();
    SYSTEMTIME st = CDBTimestamp(value ? *value : FILETIME{}).GetSystemTime();
    if (st.wYear > 3000 || st.wMonth > 12 || st.wDay >= 32 || st.wHour > 24 || st.wMinute > 60 || st.wSecond > 60 ||
        st.wMilliseconds >= 1000)
        return CDBS_BAD_DATE;
    char text[32];
    snprintf(text, sizeof text, "%04d%02d%02d%02d:%02d:%02d.%03d", st.wYear, st.wMonth, st.wDay, st.wHour,
             st.wMinute, st.wSecond, st.wMilliseconds);
    out = text;
    return CDBS_SUCCESS;
}

int CDBTableBase::SetTimestamp(FILETIME* value, FIELD4* field, int stampNow) {
    // A null field stands for the record's own TS stamp.
    if (!field) field = GetField("TS");
    if (!field) return MissingField("TS", true);
    // The current time is also written to the caller's variable, so it learns which stamp was
    // stored; value must not be null in this case.
    if (stampNow) GetSystemTimeAsFileTime(value);
    std::string text;
    int result = FormatTimestamp(value, text);
    if (result != CDBS_SUCCESS) return result;
    // Changes the record buffer only; the caller still has to write the record.
    return MapCodeBaseResult(f4assignDateTime(field, text.c_str()));
}

int CDBTableBase::SetDateTimeField(const char* name, const FILETIME* value) {
    FIELD4* field = GetField(name);
    if (!field) return MissingField(name, true);
    // SetTimestamp takes a pointer it may write to, so it gets a copy and the caller's value stays
    // constant.
    FILETIME copy = value ? *value : FILETIME{};
    return SetTimestamp(&copy, field, 0);
}

int CDBTableBase::ReadDateTime(FILETIME* out, FIELD4* field) {
    *out = FILETIME{};
    if (!field) field = GetField("TS");
    if (!field) return MissingField("TS", false), 1;
    // The field holds two little-endian 32-bit numbers, the Julian day and the milliseconds since
    // midnight. Day 2440588 with 45296789 reads as 1970-01-01 12:34:56.789.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(f4ptr(field));
    auto le32 = [](const unsigned char* p) {
        return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    };
    auto blank = [](const unsigned char* p) { return std::memcmp(p, "    ", 4) == 0; };
    SYSTEMTIME st{};
    // An unset field is filled with blanks, which would otherwise be taken for a very large
    // number. Blanks count as 0 and leave that part of the date empty.
    int32_t day = blank(bytes) ? 0 : le32(bytes);
    int32_t ms = blank(bytes + 4) ? 0 : le32(bytes + 4);
    if (day != 0) {
        int64_t y;
        unsigned m, d;
        CivilFromDays(int64_t(day) - kJulianDayOf1970, y, m, d);
        // A year outside this range would not fit the date structure sensibly, so the date part
        // stays zero.
        if (y >= 0 && y <= 9999) {
            st.wYear = WORD(y);
            st.wMonth = WORD(m);
            st.wDay = WORD(d);
        }
    }
    if (ms > 0) {
        int hour = ms / 3600000;
        st.wHour = WORD(hour >= 100 ? 0 : hour);
        st.wMinute = WORD(ms / 60000 % 60);
        st.wSecond = WORD(ms / 1000 % 60);
        st.wMilliseconds = WORD(ms % 1000);
    }
    CDBTimestamp stamp;
    // When the parts make no valid time, out keeps the zero it was given at the start, so a blank
    // field reads as an empty time.
    if (stamp.SetSystemTime(st)) *out = stamp.GetFileTime();
    return 1;
}

void CDBTableBase::GetDateTimeField(const char* name, FILETIME* out) {
    FIELD4* field = GetField(name);
    if (!field) {
        *out = FILETIME{};
        MissingField(name, false);
        return;
    }
    ReadDateTime(out, field);
}

// Compares with the TS stamp of the current record: negative when value is earlier, 0 when equal,
// positive when later.
int CDBTableBase::CompareTimestamp(FILETIME value) {
    FILETIME stored;
    ReadDateTime(&stored, nullptr);
    return int(CompareFileTime(&value, &stored));
}

int CDBTableBase::CompareFileTimes(FILETIME a, FILETIME b, int granularity) {
    // The range is 0 for the year, 1 for the month, 2 for the day and 3 for the hour. Other
    // numbers give -1, the same answer as for an earlier time, so callers must pass a valid one.
    if (granularity < 0 || granularity > 3) return -1;
    SYSTEMTIME x = CDBTimestamp(a).GetSystemTime(), y = CDBTimestamp(b).GetSystemTime();
    int xs[] = {x.wYear, x.wMonth, x.wDay, x.wHour}, ys[] = {y.wYear, y.wMonth, y.wDay, y.wHour};
    // Compares from the year downwards and stops at the first difference. 31 May 2020 and 1 June
    // 2020 are equal at granularity 0, while at 1 the first is earlier.
    for (int i = 0; i <= granularity; ++i)
        if (xs[i] != ys[i]) return xs[i] < ys[i] ? -1 : 1;
    return 0;
}

void CDBTableBase::MakeStringLiteral(const wchar_t* text, std::string& out) {
    std::wstring literal = L"\"";
    for (const wchar_t* p = text ? text : L""; *p; ++p) {
        // A double quote would end the literal, so the literal is closed, the quote is added as a
        // single-quoted piece and a new literal is opened: a"b becomes "a" + '"' + "b".
        if (*p == L'"')
            literal += L"\" + '\"' + \"";
        else
            literal += *p;
    }
    literal += L'"';
    out = win::WideToUtf8(literal);
}

// Appends the record numbers whose keys lie in the range, in key order. A null bound leaves that
// side open. Returns a negative engine code on failure, 1 when the limit cut the list short and 0
// when it is complete.
int CDBTableBase::TagRecordsInRange(TAG4* tag, const double* low, bool lowStrict, const double* high,
                                    bool highStrict, std::vector<long>& out, size_t limit) {
    struct Range {
        std::string low, high;
        bool lowStrict, highStrict;
        std::vector<long>* out;
        size_t end;
        // The limit counts new entries only: with 3 records already in out and a limit of 10, the
        // walk stops at 13. A limit of 0 means no limit.
        bool limited;
    } range{{}, {}, lowStrict, highStrict, &out, limit ? out.size() + limit : SIZE_MAX, false};
    auto key = [&](double value) {
        // Numbers are turned into the index's own byte form, whose order memcmp follows. The
        // buffer has at least 8 bytes even for a shorter key, and a failed conversion gives an
        // empty key, reported as e4parm.
        std::string k(size_t(std::max(t4keyLen(tag), 8)), '\0');
        const int n = t4keyDouble(tag, value, k.data());
        k.resize(size_t(n > 0 ? n : 0));
        return k;
    };
    if (low && (range.low = key(*low)).empty()) return e4parm;
    if (high && (range.high = key(*high)).empty()) return e4parm;
    const int rc = t4keyScan(tag, range.low.data(), int(range.low.size()),
                     [](void* context, const char* k, long record) -> int {
                         auto& r = *static_cast<Range*>(context);
                         // The scan starts at the low key itself, so a strict bound has to step
                         // over the entries equal to it. Returning 0 goes on and 1 ends the walk.
                         if (r.lowStrict && !r.low.empty() && std::memcmp(k, r.low.data(), r.low.size()) == 0)
                             return 0;
                         if (!r.high.empty()) {
                             const int c = std::memcmp(k, r.high.data(), r.high.size());
                             if (c > 0 || (c == 0 && r.highStrict)) return 1;
                         }
                         // Tested when a further match turns up, so a range with exactly as many
                         // records as the limit still counts as complete.
                         if (r.out->size() == r.end) return r.limited = true, 1;
                         r.out->push_back(record);
                         return 0;
                     },
                     &range);
    return rc < 0 ? rc : range.limited ? 1 : 0;
}

CDBTableBase::ReadSpan::ReadSpan(const CDBTableBase& table, const std::vector<long>& records,
                                 const std::vector<FIELD4*>& memos)
    : m_data(table.GetData()) {
    if (!m_data) return;
    // A failure leaves m_data null and the code in m_failed, so the destructor ends a span only
    // when one is open.
    if (const int r = d4readSpanBegin(m_data, records.data(), long(records.size())); r < 0) {
        m_failed = r;
        m_data = nullptr;
        return;
    }
    if (memos.empty()) return;
    if (const int r = d4readSpanMemos(m_data, memos.data(), int(memos.size()), records.data(), long(records.size()));
        r < 0) {
        m_failed = r;
        // The record span has already begun at this point, and with m_data cleared the destructor
        // would no longer end it.
        d4readSpanEnd(m_data);
        m_data = nullptr;
    }
}

CDBTableBase::ReadSpan::~ReadSpan() {
    if (m_data) d4readSpanEnd(m_data);
}

int CDBTableBase::WritePendingRecord() {
    DATA4* data = GetData();
    // The negative argument only asks for the changed mark and does not set it. Going to the
    // record that is already current makes the engine write the pending change, so that the tags
    // match it.
    if (!data || d4changed(data, -1) <= 0) return CDBS_SUCCESS;
    const int r = d4go(data, d4recNo(data));
    return r < 0 ? MapCodeBaseResult(r) : CDBS_SUCCESS;
}

namespace {
uint64_t KeyBits(const char* key) {
    uint64_t bits = 0;
    // The first byte ends up highest, so comparing two numbers gives the same order as memcmp on
    // the keys.
    for (int i = 0; i < 8; ++i) bits = bits << 8 | uint8_t(key[i]);
    return bits;
}
}  // namespace

// Adds the record numbers of the ids to records, then sorts and removes duplicates over the whole
// list, including what was in it before. Unknown ids are left out without an error, deleted
// records are included because ID_TAG lists them, and failures come back as engine codes.
int CDBTableBase::RecordNumbersOfIDs(const std::vector<int64_t>& ids, std::vector<long>& records) {
    // The tag is read directly below, so a change still waiting in the record buffer has to reach
    // it first.
    if (int r = WritePendingRecord(); r != CDBS_SUCCESS) return e4write;
    TAG4* tag = GetTag("ID_TAG");
    if (!tag) return e4tagName;
    uint64_t generation = 0;
    if (int r = d4seenChanges(m_data, &generation); r < 0) return r;
    IDRecords& known = m_idRecords;
    // The remembered keys hold only for this handle and this change generation; either one moving
    // throws them away and starts the count of sought ids again.
    if (known.generation != generation || known.data != m_data) {
        known.current = false;
        known.keys = {};
        known.sought = 0;
        known.generation = generation;
        known.data = m_data;
    }
    // A descent costs about what a walk of 32 keys does: once this request's ids and those
    // sought since the table last changed are that many for the table's size, one walk of every
    // key costs about what the descents did, and it serves the next requests too while the
    // table stays as it is (the searches of a session ask again and again, whatever other tables
    // they write meanwhile). Searches of a few ids never pay for it.
    constexpr size_t kDense = 32;
    // In a table of 6400 records the walk starts once 200 ids have been asked for, as 200 * 32 is
    // 6400. Keys of another length than 8 bytes cannot be packed by KeyBits and use the descents
    // instead.
    if (!known.current && t4keyLen(tag) == 8 &&
        (known.sought + ids.size()) * kDense >= size_t(std::max(0L, d4recCount(m_data)))) {
        known.keys.clear();
        const int r = t4keyScan(tag, nullptr, 0,
                                [](void* context, const char* key, long record) -> int {
                                    static_cast<IDRecords*>(context)->keys.emplace_back(KeyBits(key), record);
                                    return 0;
                                },
                                &known);
        if (r < 0) {
            known.keys = {};
            return r;
        }
        // Taken as current only when nothing moved while the walk ran.
        uint64_t after = 0;
        known.current = d4seenChanges(m_data, &after) == 0 && after == generation;
        // The keys answer this request in either case; they are kept for later ones only when the
        // generation held still.
        LookUpKnown(tag, known.keys, ids, records);
        if (!known.current) known.keys = {};
    } else if (known.current) {
        LookUpKnown(tag, known.keys, ids, records);
    } else {
        std::vector<std::pair<int64_t, long>> found;
        if (int r = TagRecordsOfKeys(tag, ids, found); r < 0) return r;
        for (const auto& [id, record] : found) records.push_back(record);
        known.sought += ids.size();
    }
    // Sorted by record number, the list can be read in file order, and repeated numbers are
    // neighbours that unique can remove.
    std::sort(records.begin(), records.end());
    records.erase(std::unique(records.begin(), records.end()), records.end());
    return 0;
}

void CDBTableBase::LookUpKnown(TAG4* tag, const std::vector<std::pair<uint64_t, long>>& keys,
                               const std::vector<int64_t>& ids, std::vector<long>& records) {
    // Ids asked for in ascending order (a set's are) are sought onwards from the one before, in
    // steps that double: each costs about the log of its distance from the last instead of the
    // log of the whole table, and the keys it reads lie near those just read.
    auto from = keys.begin();  // every key before it is below the last id's
    uint64_t last = 0;
    for (int64_t id : ids) {
        char key[8];
        if (t4keyDouble(tag, double(id), key) != 8) continue;
        const uint64_t bits = KeyBits(key);
        // An id lower than the one before may lie ahead of the starting point, so the search
        // begins again at the first key.
        if (bits < last) from = keys.begin();
        last = bits;
        auto low = from, high = from;
        // From index 10 the probes fall on 10, 12, 15 and 20 while the keys there are too small.
        // Each failed probe moves low just past it, and the step is cut at the end of the list.
        for (size_t step = 1; high != keys.end() && high->first < bits; step *= 2) {
            low = high + 1;
            high = low + ptrdiff_t(std::min(step, size_t(keys.end() - low)));
        }
        // Record numbers start at 1, so pairing the key with 0 lands on the first entry of that
        // key.
        auto at = std::lower_bound(low, high, std::pair<uint64_t, long>(bits, 0));
        // Stays on the first match and not behind it, so the same id asked for twice in a row is
        // found both times.
        from = at;
        for (; at != keys.end() && at->first == bits; ++at) records.push_back(at->second);
    }
}

int CDBTableBase::TagRecordsWithPrefix(TAG4* tag, const std::string& prefix, std::vector<long>& out) {
    struct Prefix {
        const std::string* text;
        std::vector<long>* records;
    } match{&prefix, &out};
    // The keys are sorted, so those with the prefix lie together: the scan starts at the prefix
    // and ends at the first key without it. Records are added in key order, and an empty prefix
    // takes in the whole tag.
    return t4keyScan(tag, prefix.data(), int(prefix.size()),
                     [](void* context, const char* key, long record) -> int {
                         auto& m = *static_cast<Prefix*>(context);
                         if (std::memcmp(key, m.text->data(), m.text->size()) != 0) return 1;
                         m.records->push_back(record);
                         return 0;
                     },
                     &match);
}

// Appends a pair of id and record for each matching key. An id without a key adds nothing, and one
// with several records adds several pairs, in tag order and not in the order of ids.
int CDBTableBase::TagRecordsOfKeys(TAG4* tag, const std::vector<int64_t>& ids,
                                   std::vector<std::pair<int64_t, long>>& out) {
    std::vector<int64_t> sorted(ids);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // A descent costs about what a walk of 32 keys does: ids closer than that to the one
    // before are found by walking on from it, the others by a descent of their own. (Keys are
    // about as dense as the ids: an id tag holds one per id, a parent tag one per child.)
    constexpr int64_t kWalkGap = 32;
    struct Match {
        std::vector<std::string> keys;
        std::vector<int64_t> ids;
        size_t next = 0;
        std::vector<std::pair<int64_t, long>>* out;
    } match{{}, {}, 0, &out};
    std::string key(size_t(std::max(t4keyLen(tag), 8)), '\0');
    for (size_t first = 0, last; first < sorted.size(); first = last) {
        // Ids 5, 20 and 100 form two runs: 20 is 15 past 5 and joins it, while 100 is 80 further
        // on and gets a descent of its own.
        for (last = first + 1; last < sorted.size() && sorted[last] - sorted[last - 1] <= kWalkGap;) ++last;
        match.keys.clear();
        match.ids.assign(sorted.begin() + ptrdiff_t(first), sorted.begin() + ptrdiff_t(last));
        match.next = 0;
        for (int64_t id : match.ids) {
            const int n = t4keyDouble(tag, double(id), key.data());
            if (n <= 0) return e4parm;
            match.keys.emplace_back(key.data(), size_t(n));
        }
        // One walk from the run's first key, matched against its keys in order (they sort as
        // the numbers do), ended past its last.
        const std::string& from = match.keys.front();
        const int r = t4keyScan(tag, from.data(), int(from.size()),
                                [](void* context, const char* k, long record) -> int {
                                    auto& m = *static_cast<Match*>(context);
                                    // Wanted keys below the current one have no entry left in the
                                    // tag, so they are passed over. The position stays put after a
                                    // match, which lets further records under the same key match
                                    // too.
                                    while (m.next < m.keys.size() &&
                                           std::memcmp(k, m.keys[m.next].data(), m.keys[m.next].size()) > 0)
                                        ++m.next;
                                    if (m.next == m.keys.size()) return 1;
                                    if (std::memcmp(k, m.keys[m.next].data(), m.keys[m.next].size()) == 0)
                                        m.out->emplace_back(m.ids[m.next], record);
                                    return 0;
                                },
                                &match);
        if (r < 0) return r;
    }
    return 0;
}

// Writes both ends as DATETIME expressions. A time without a year counts as an open end; with both
// open, low and high stay empty.
void CDBTableBase::DateTimeRangeBounds(FILETIME from, FILETIME to, std::string& low, bool& lowStrict,
                                      std::string& high) {
    low.clear(), high.clear();
    lowStrict = false;
    SYSTEMTIME f = CDBTimestamp(from).GetSystemTime(), t = CDBTimestamp(to).GetSystemTime();
    char buffer[256];
    auto bound = [&](const SYSTEMTIME& s, int year, int month, int day) {
        snprintf(buffer, sizeof buffer, "DATETIME( %d, %d, %d, %d, %d, %d, %d)", year, month, day, s.wHour,
                 s.wMinute, s.wSecond, s.wMilliseconds);
        return std::string(buffer);
    };
    if (f.wYear) low = bound(f, f.wYear, f.wMonth, f.wDay);
    if (t.wYear) high = bound(t, t.wYear, t.wMonth, t.wDay);
    // Only an end: the start is just after the blank date.
    if (!f.wYear && t.wYear) low = bound(f, 1000, 1, 1), lowStrict = true;
}

void CDBTableBase::BuildDateTimeRange(const char* field, FILETIME from, FILETIME to, std::string& out) {
    out.clear();
    std::string low, high;
    bool lowStrict = false;
    DateTimeRangeBounds(from, to, low, lowStrict, high);
    const std::string name = field;
    // An end without a start needs no branch, since DateTimeRangeBounds then supplies a low bound
    // that is strictly after a blank date. With neither given, out stays empty and sets no
    // condition.
    if (!low.empty() && !high.empty())
        out = "(" + name + (lowStrict ? " > " : " >= ") + low + " .AND. " + name + " <= " + high + ")";
    else if (!low.empty())
        out = name + " >= " + low;
}

// ---- merge hooks (a table class that takes part in merging overrides them) ----

int CDBTableBase::FindImportMatch(CDBTableBase*, int* found, int64_t*, int64_t*) {
    // The default clears found and also answers CDBS_NOT_SUPPORTED, so that a class without
    // matching is not taken for one that found no match.
    if (found) *found = 0;
    return CDBS_NOT_SUPPORTED;
}
int CDBTableBase::MergeImportedRecord(CDBTableBase*, int64_t, int) { return CDBS_SUCCESS; }
int CDBTableBase::AddImportedRecord(CDBTableBase*, int64_t*, int) { return CDBS_SUCCESS; }
int CDBTableBase::IsImportWanted(CDBTableBase*, int* wanted) {
    // Without an override each record counts as wanted.
    if (wanted) *wanted = 1;
    return CDBS_SUCCESS;
}
int CDBTableBase::AppendRecordCopy(CDBTableBase*, int64_t*) { return CDBS_SUCCESS; }

// Calls visit with the table on each live record of the given assets, or of all assets when the
// list is empty. The first failure of visit ends the walk and is returned. As visit runs in the
// middle of the walk, it must not move this table.
int CDBTableBase::ForEachRecordOfAssets(const CDBIDVector& assetIds, const std::function<int()>& visit) {
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    // Declared before the relation because the relation uses this table's handle, which must stay
    // open until relate4free.
    std::unique_ptr<CDBTempIDTable> chosen;
    if (assetIds.GetCount() > 0) {
        chosen = std::make_unique<CDBTempIDTable>(GetCore());
        CDBIDVector ids(assetIds);
        int result = chosen->Create();
        if (result == CDBS_SUCCESS) result = chosen->AddIDs(ids);
        if (result != CDBS_SUCCESS) return result;
    }
    RELATE4* relation = relate4init(data);
    if (!relation) return MapCodeBaseResult(-1);
    if (chosen) {
        RELATE4* slave = relate4createSlave(relation, chosen->GetData(), "ASSET_ID", chosen->GetTag("TEMPID_TAG"));
        if (!slave) {
            relate4free(relation, 0);
            return MapCodeBaseResult(-1);
        }
        // This does the filtering: a record whose ASSET_ID has no match in the temporary table is
        // skipped and not reported as an error.
        relate4errorAction(slave, relate4skipRec);
    }
    d4tagSelect(data, GetTag("ID_ND_TAG"));
    int result = CDBS_SUCCESS;
    int r = relate4top(relation);
    for (; r == 0 && result == CDBS_SUCCESS; r = relate4skip(relation, 1))
        if (!d4deleted(data)) result = visit();
    // The zero leaves the tables open, as both belong to their own objects.
    relate4free(relation, 0);
    // The failure of visit comes first; a positive r is only the end of the walk.
    return result == CDBS_SUCCESS && r < 0 ? MapCodeBaseResult(r) : result;
}
