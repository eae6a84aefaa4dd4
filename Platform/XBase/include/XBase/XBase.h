// The xBase table engine: Visual FoxPro style tables (.dbf data, .cdx compound index,
// .fpt memo) behind a C-style API over opaque handles. The file layouts are described
// byte by byte in docs/xbase-format.md; the choices the engine makes in docs/xbase.md.
//
// A context (CODE4) holds settings, the error state and the open tables. A context and
// everything opened in it are used by one thread at a time; different contexts may be
// used by different threads and processes on the same files, kept apart by file locks.
#pragma once

#include <cstddef>
#include <cstdint>

struct CODE4;
struct DATA4;
struct FIELD4;
struct TAG4;
struct INDEX4;
struct RELATE4;
struct EXPR4;
struct FILE4;
struct FIELD4INFOS;
struct TAG4INFOS;

// Library version checked by code4init.
inline constexpr long XBASE4_VERSION = 10001;

// Results. 0 success; positive values report a position or a refusal; negative values
// are errors (the context's error code is set and the error hook called).
enum : int {
    r4success = 0,
    r4found = 1,
    r4after = 2,
    r4eof = 3,
    r4bof = 4,
    r4entry = 5,         // no such record
    r4unique = 20,       // a unique tag refused the key: nothing written
    r4uniqueContinue = 25,  // a unique tag left the key out: the record was written
    r4locked = 50,
    r4noCreate = 60,     // the file exists and safety is on
    r4noOpen = 70,       // the file cannot be opened (with code4openError 0)
    r4noTag = 80,
};

enum : int {
    e4close = -10,
    e4create = -20,
    e4len = -30,
    e4lock = -50,        // a change to a record that is not locked (code4lockEnforce)
    e4open = -60,
    e4permiss = -70,     // the table was opened read-only
    e4access = -80,      // the file is held by another opener that denies sharing
    e4numFiles = -90,    // out of file descriptors
    e4read = -100,
    e4remove = -110,
    e4rename = -120,
    e4unlock = -140,
    e4write = -150,
    e4data = -200,       // not a valid data file
    e4fieldName = -210,
    e4fieldType = -220,
    e4recordLen = -230,
    e4memo = -250,       // damaged memo file
    e4index = -310,      // damaged index file
    e4tagName = -330,
    e4unique = -340,
    e4tagInfo = -350,    // bad tag definition (key too long, descending, bad expression)
    e4expr = -400,       // expression syntax
    e4exprType = -410,   // expression operand types
    e4exprName = -420,   // unknown field, alias or function
    e4info = -910,
    e4memory = -920,
    e4parm = -930,       // bad argument
    e4struct = -940,     // bad field definition
    e4version = -950,    // library version mismatch
    e4relate = -960,
};

// Field markers of FIELD4INFO::nulls.
enum : int { r4autoIncrement = 195, r4autoTimestamp = 200 };
// Relation types and error actions.
enum : int { relate4blank = 105, relate4skipRec = 106, relate4exact = 108, relate4scan = 109 };
// Sharing of opened files (code4accessMode).
enum : int { OPEN4DENY_NONE = 0, OPEN4DENY_RW = 1, OPEN4DENY_WRITE = 2 };
inline constexpr int WAIT4EVER = -1;

// Field and tag definitions for d4create (arrays ended by an entry whose name is null).
struct FIELD4INFO {
    const char* name;
    short type;          // 'C', 'N', 'L', 'D', 'M', 'X', 'B', 'I', 'T' or '7'
    unsigned short len;
    unsigned short dec;
    unsigned short nulls;  // marker: 0, r4autoIncrement or r4autoTimestamp
};
struct TAG4INFO {
    const char* name;
    const char* expression;
    const char* filter;    // null or empty: no filter
    short unique;          // 0, r4unique or r4uniqueContinue
    unsigned short descending;  // must be 0
};

// Index page traffic of a context, for tests and benchmarks.
struct INDEX4STATS {
    long pagesRead;     // 512-byte index pages read by the context's handles
    long pagesWritten;  // index pages written, journal pages included
    long pagesCached;   // index pages the open handles hold in memory now (tags held whole included)
    long memoReads;     // reads of memo files by the context's handles
};

using ERROR4HOOK = void (*)(CODE4*, int err, long err2, const char* desc1, const char* desc2,
                            const char* desc3);

// ---- Context ----
CODE4* code4initVersion(long version);
inline CODE4* code4init() { return code4initVersion(XBASE4_VERSION); }
int code4initUndo(CODE4* c);   // closes everything and frees the context
int code4close(CODE4* c);      // closes every table
int code4flush(CODE4* c);
int code4optStart(CODE4* c);
int code4optSuspend(CODE4* c);
int code4lock(CODE4* c);       // takes every queued lock, all or none
void code4lockClear(CODE4* c);
int code4unlock(CODE4* c);
void code4calcReset(CODE4* c); // forgets every named calculation
// Settings: each returns the previous value.
int code4readOnly(CODE4* c, int value);
int code4accessMode(CODE4* c, int value);
int code4lockAttempts(CODE4* c, int value);
int code4lockDelay(CODE4* c, int milliseconds);
// How long (milliseconds) a lock another writer holds for a single change is waited for
// beyond the attempts, with back-off; a whole-table lock is not. 0 (the default): no longer.
int code4lockWaitShort(CODE4* c, int milliseconds);
int code4lockEnforce(CODE4* c, int value);
int code4optimize(CODE4* c, int value);
int code4optimizeWrite(CODE4* c, int value);
long code4memStartMax(CODE4* c, long value);
// Fills `stats` (counts since code4init or the last reset); reset 1 starts the counts anew.
int code4indexStats(CODE4* c, INDEX4STATS* stats, int reset);
// Reads `folder` once for the scratch files and intent records of every table in it, which
// each open otherwise looks for by reading the folder again: until code4folderScan(c, NULL),
// an open in that folder whose table has none in this reading reads nothing more (one whose
// table has some tidies as always). For opening the many tables of one folder at once.
int code4folderScan(CODE4* c, const char* folder);
int code4openError(CODE4* c, int value);
int code4autoOpen(CODE4* c, int value);
int code4unlockAuto(CODE4* c, int value);
int code4dateFormatSet(CODE4* c, const char* format);
int code4safety(CODE4* c, int value);
int code4offError(CODE4* c, int value);
int code4createTemp(CODE4* c, int value);
int code4errDefaultUnique(CODE4* c, int value);
int code4compatibility(CODE4* c, int value);
int code4codePage(CODE4* c, int value);
int code4memSizeBlock(CODE4* c, int value);
int code4memoOption(CODE4* c, int value);
ERROR4HOOK code4errorHookSet(CODE4* c, ERROR4HOOK hook);

// ---- Errors ----
int error4code(CODE4* c);
int error4set(CODE4* c, int value);   // returns the previous code
// Text of `code`: the full description of the last error when `code` is the current one.
const char* error4text(CODE4* c, int code);

// ---- Field and tag definition lists ----
FIELD4INFOS* field4infoCreate(CODE4* c);
int field4infoAdd(FIELD4INFOS* list, const char* name, int type, int len, int dec, int marker);
int field4infoCount(const FIELD4INFOS* list);
FIELD4INFO* field4infoAt(FIELD4INFOS* list, int index);  // 0-based; editable
const FIELD4INFO* field4infoList(const FIELD4INFOS* list);  // ended by a null name
void field4infoFree(FIELD4INFOS* list);
TAG4INFOS* tag4infoCreate(CODE4* c);
int tag4infoAdd(TAG4INFOS* list, const char* name, const char* expression, const char* filter,
                int unique, int descending);
int tag4infoCount(const TAG4INFOS* list);
TAG4INFO* tag4infoAt(TAG4INFOS* list, int index);
const TAG4INFO* tag4infoList(const TAG4INFOS* list);
void tag4infoFree(TAG4INFOS* list);

// ---- Tables ----
DATA4* d4open(CODE4* c, const char* path);
DATA4* d4create(CODE4* c, const char* path, const FIELD4INFO* fields, const TAG4INFO* tags);
int d4close(DATA4* d);
const char* d4alias(DATA4* d);
const char* d4fileName(DATA4* d);
// The device and inode of the file the handle holds open: `file` 0 the data file, 1 the memo
// file, 2 the index. 0, or r4noOpen when the table has no such file open. A caller compares
// them with a folder's listing to learn whether the table's files were replaced or removed.
int d4fileIdentity(DATA4* d, int file, uint64_t* device, uint64_t* inode);
int d4readOnly(DATA4* d);
CODE4* d4codeBase(DATA4* d);
DATA4* d4copyTable(DATA4* d, const char* destPathNoExt);
int d4zap(DATA4* d, long first, long last);
int d4pack(DATA4* d);
int d4memoCompress(DATA4* d);
int d4reindex(DATA4* d);
int d4flush(DATA4* d);
DATA4* d4fieldsAdd(DATA4* d, int count, const FIELD4INFO* fields);
DATA4* d4fieldsRemove(DATA4* d, int count, const char* const* names);
FIELD4INFOS* d4fieldInfo(DATA4* d);
int d4optimize(DATA4* d, int value);
int d4optimizeWrite(DATA4* d, int value);
int d4autoIncrementOff(DATA4* d);
// Numbers appends again after d4autoIncrementOff, on from the largest key given meanwhile.
int d4autoIncrementOn(DATA4* d);
int d4autoTimestampOff(DATA4* d);
FIELD4* d4autoIncrementField(DATA4* d);
int d4autoIncrementNextSet(DATA4* d, int64_t next);
long d4changeCounter(DATA4* d);
// After looking at the table's count and index as a seek does: a number that moves whenever
// this handle writes a record of the table or sees its count or index changed by another
// handle, so that what a caller learnt from the table's tags holds while it stays the same,
// whatever other tables are written meanwhile. 0, or an error.
int d4seenChanges(DATA4* d, uint64_t* generation);

// This process's own writes to a data file, so that a watcher of the file can tell another
// program's writes from ours. While a file (by device and inode) is followed, each record this
// process writes there is remembered with the time stamp the write gives it (UTC milliseconds,
// as in the record), noted before the record reaches the file. Following is counted: each
// `on` 1 needs an `on` 0. The answer is 0.
int code4followOwnWrites(uint64_t device, uint64_t inode, int on);
// 1 when this process's last write of `recNo` in the followed file gave it `stamp`, else 0. The
// record is forgotten unless its noted write is newer than `stamp` (not in the file yet).
int code4takeOwnWrite(uint64_t device, uint64_t inode, long recNo, int64_t stamp);

// ---- Records ----
int d4top(DATA4* d);
int d4bottom(DATA4* d);
int d4skip(DATA4* d, long n);
int d4go(DATA4* d, long recNo);
long d4recNo(DATA4* d);
long d4recCount(DATA4* d);
int d4eof(DATA4* d);
int d4bof(DATA4* d);
int d4deleted(DATA4* d);
int d4delete(DATA4* d);
int d4recall(DATA4* d);
int d4blank(DATA4* d);
int d4appendStart(DATA4* d, int useMemoEntries);
int d4append(DATA4* d);
int d4write(DATA4* d, long recNo);   // recNo -1: the current record
int d4changed(DATA4* d, int flag);   // flag -1 only reads
// Every record from the first to the count, in record order, as d4go would read each, but read
// from the file in runs of records instead of one read each: `visit` gets the record number and
// the record's bytes (the deletion byte first; a field's bytes at f4offset) and ends the walk by
// returning nonzero. This handle's changed record is written first; its current record stays.
// 0, or an error.
int d4readRecords(DATA4* d, int (*visit)(void* context, long recNo, const char* record), void* context);
// Records served from memory while nobody changed the table. Every write of this engine to a
// table's records or header leaves a new change stamp in the header's reserved bytes 16-23
// (where other readers of the format find nothing); a handle given a budget (bytes; 0, the
// default, keeps none) keeps the records its d4go reads within a read span, and a span's start
// checks the stamp once, dropping what it kept when the table changed. Outside a span every
// read is the file's, as without a budget. A writer that is not this engine leaves no stamp and
// is not seen: the files are this engine's to write. 0, or an error.
int d4recordCache(DATA4* d, long bytes);
// Starts a span (spans nest; the outermost checks). `records` (ascending, may be null) are the
// records the span will read: those not kept yet are read at once, neighbours together in runs.
int d4readSpanBegin(DATA4* d, const long* records, long count);
int d4readSpanEnd(DATA4* d);
// Within a span: the memos of `fields` (memo fields of `d`) in `records` (as for the span's
// start) are read in the memo file's order, one read for each run of blocks lying close
// together, and kept with the records; f4memoStr and the like then serve them from memory.
// Memos of records not kept, or beyond the budget, are read when asked for, as without the
// call; so is a damaged memo, whose read reports it. 0, or an error.
int d4readSpanMemos(DATA4* d, FIELD4* const* fields, int fieldCount, const long* records, long count);

// ---- Seeks and tags ----
int d4seek(DATA4* d, const char* key);
int d4seekN(DATA4* d, const char* key, int len);
int d4seekDouble(DATA4* d, double key);
int d4seekNext(DATA4* d, const char* key);
int d4seekNextDouble(DATA4* d, double key);
TAG4* d4tag(DATA4* d, const char* name);
TAG4* d4tagDefault(DATA4* d);
void d4tagSelect(DATA4* d, TAG4* tag);
TAG4* d4tagSelected(DATA4* d);
TAG4* d4tagNext(DATA4* d, TAG4* tag);
int d4numTags(DATA4* d);
const char* t4alias(TAG4* t);
const char* t4expr(TAG4* t);
const char* t4filter(TAG4* t);
int t4unique(TAG4* t);
int t4uniqueSet(TAG4* t, int mode);
int t4seekN(TAG4* t, const char* key, int len, int positionRecord);
// The tag's key length, and the key of a number in a tag that is not of characters (a date or
// date-time is its day number with the time as a fraction of the day): keyLen bytes into
// `key`. -1 for a character tag.
int t4keyLen(TAG4* t);
int t4keyDouble(TAG4* t, double value, char* key);
// Walks the tag's keys in order from the first not below `from` (its first `fromLen` bytes;
// the whole tag when 0) without reading or moving any record: `visit` gets each key (keyLen
// bytes) and its record number, and ends the walk by returning nonzero. Keys of records past
// the record count are left out, and so is this handle's change not yet written (it stays
// as it is). 0, or an error.
int t4keyScan(TAG4* t, const char* from, int fromLen, int (*visit)(void* context, const char* key, long recNo),
              void* context);
INDEX4* d4index(DATA4* d, const char* name);   // null: the production index
INDEX4* i4create(DATA4* d, const char* name, const TAG4INFO* tags);
int i4reindex(INDEX4* i);
int i4tagAdd(INDEX4* i, const TAG4INFO* tags);
TAG4INFOS* i4tagInfo(INDEX4* i);
// Checks the index file against itself and the records: 0, or e4index naming the file, the
// tag and the first defect. Takes the table lock for its duration when not held.
int i4check(INDEX4* i);

// ---- Fields ----
FIELD4* d4field(DATA4* d, const char* name);
FIELD4* d4fieldJ(DATA4* d, int j);   // 1-based
int d4numFields(DATA4* d);
DATA4* f4data(FIELD4* f);
const char* f4name(FIELD4* f);
int f4type(FIELD4* f);               // 'T' for date-time, 'X' for binary memo
int f4len(FIELD4* f);
int f4offset(FIELD4* f);             // where its bytes start in a record's bytes (after the deletion byte)
int f4decimals(FIELD4* f);
char* f4ptr(FIELD4* f);
const char* f4str(FIELD4* f);
double f4double(FIELD4* f);
int f4int(FIELD4* f);
long f4long(FIELD4* f);
int f4true(FIELD4* f);
int f4assign(FIELD4* f, const char* text);
int f4assignN(FIELD4* f, const char* data, unsigned len);
int f4assignDouble(FIELD4* f, double value);
int f4assignLong(FIELD4* f, long value);
int f4assignInt(FIELD4* f, int value);
int f4assignField(FIELD4* to, FIELD4* from);
int f4assignDateTime(FIELD4* f, const char* text);  // "YYYYMMDDhh:mm:ss.ttt"
const char* f4dateTime(FIELD4* f);                   // same form; empty text when blank
int f4blank(FIELD4* f);
const char* f4memoStr(FIELD4* f);
const char* f4memoPtr(FIELD4* f);
unsigned f4memoLen(FIELD4* f);
int f4memoAssign(FIELD4* f, const char* text);
int f4memoAssignN(FIELD4* f, const char* data, unsigned len);

// ---- Locks ----
int d4lock(DATA4* d, long recNo);
int d4lockAll(DATA4* d);
// The whole table for one change of several records (one asset's rows of a join table): the
// handle defers its keys and publishes them once at d4unlock, as under d4lockAll, but another
// writer waits for this lock as for a record lock (code4lockWaitShort) instead of giving up
// after the attempts. Held only for one short change.
int d4lockAllShort(DATA4* d);
int d4lockAppend(DATA4* d);
int d4lockAdd(DATA4* d, long recNo);
int d4lockAddAll(DATA4* d);
int d4unlock(DATA4* d);

// ---- Relations ----
RELATE4* relate4init(DATA4* master);
RELATE4* relate4createSlave(RELATE4* master, DATA4* slave, const char* masterExpr, TAG4* slaveTag);
int relate4type(RELATE4* r, int type);
int relate4errorAction(RELATE4* r, int action);
int relate4querySet(RELATE4* r, const char* expr);
int relate4sortSet(RELATE4* r, const char* expr);
int relate4skipEnable(RELATE4* r, int enable);
int relate4optimizeSet(RELATE4* r, int enable);  // 0: always the full scan (for checking)
int relate4top(RELATE4* r);
int relate4bottom(RELATE4* r);
int relate4skip(RELATE4* r, long n);
int relate4skipMaster(RELATE4* r, long n);
long relate4count(RELATE4* r);
DATA4* relate4data(RELATE4* r);
int relate4free(RELATE4* r, int closeFiles);

// ---- Expressions ----
EXPR4* expr4parse(DATA4* d, const char* text);
int expr4calcCreate(CODE4* c, EXPR4* e, const char* name);  // takes ownership of e
void expr4free(EXPR4* e);
int expr4type(EXPR4* e);       // 'C', 'N', 'D', 'T' or 'L'
int expr4len(EXPR4* e);        // key length of the result
double expr4double(EXPR4* e);
int expr4true(EXPR4* e);
int expr4vary(EXPR4* e, const char** result);  // character result; returns its length

// ---- Low-level files ----
FILE4* file4open(CODE4* c, const char* path, int readOnly);
int file4close(FILE4* f);
long long file4len(FILE4* f);
int file4lenSet(FILE4* f, long long len);
unsigned file4read(FILE4* f, long long pos, void* buffer, unsigned len);
int file4write(FILE4* f, long long pos, const void* buffer, unsigned len);
