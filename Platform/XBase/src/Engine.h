// Internal state behind the opaque handles of XBase.h.
#pragma once

#include "XBase/XBase.h"

#include "CdxFile.h"
#include "Expr.h"
#include "OsFile.h"
#include "PageCache.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace xbase {

// Lock offsets of the data file (as Visual FoxPro places them): the header/append byte,
// record n at kLockBase - n, the whole table as the record range plus the header byte.
inline constexpr uint64_t kLockBase = 0x7FFFFFFEull;
inline constexpr uint64_t kMaxRecords = 0x3FFFFFFEull;
inline constexpr uint64_t kTableLockStart = kLockBase - kMaxRecords;
inline constexpr uint64_t kTableLockLen = kMaxRecords + 1;
// A table taken for one change of several records (d4lockAllShort) leaves out the lowest
// byte, that of the last record number no table reaches, so that another writer who asks the
// kernel what is in its way tells it from a batch's table lock and waits for it.
inline constexpr uint64_t kShortTableLockStart = kTableLockStart + 1;
inline constexpr uint64_t kShortTableLockLen = kTableLockLen - 1;
// Sharing bytes above 4 GiB: every opener holds the first (shared, or exclusive when it
// denies everything), every writer the second (exclusive when it denies writing).
inline constexpr uint64_t kShareOpenByte = 0x100000000ull;
inline constexpr uint64_t kShareWriteByte = 0x100000001ull;
// The single lock byte of the index and memo files.
inline constexpr uint64_t kAuxLockByte = 0x7FFFFFFEull;

class MemoFile;

}  // namespace xbase

struct CODE4 {
    int errorCode = 0;
    std::string errorText;
    std::string textBuffer;
    ERROR4HOOK hook = nullptr;

    int readOnly = 0;
    int accessMode = OPEN4DENY_NONE;
    int lockAttempts = WAIT4EVER;
    int lockDelay = 100;
    // Milliseconds a lock that another writer holds for one change (a record, the append
    // byte) is waited for, with back-off, after the attempts; 0: the attempts alone. The
    // whole-table lock of a batch or a maintenance step is never waited for beyond them.
    int lockWaitShort = 0;
    int lockEnforce = 0;
    int optimize = 0;
    int optimizeWrite = 0;
    long memStartMax = 0;
    int openError = 1;
    int autoOpen = 1;
    int unlockAuto = 1;
    std::string dateFormat = "MM/DD/YY";
    int safety = 1;
    int offError = 0;
    int createTemp = 0;
    int errDefaultUnique = r4uniqueContinue;
    int compatibility = 30;
    int codePage = 0;
    int memSizeBlock = 64;
    int memoOption = 0;

    std::vector<DATA4*> tables;  // open tables, in opening order
    std::map<std::string, std::shared_ptr<xbase::Expr>> calcs;  // by upper-case name
    std::vector<RELATE4*> relations;
    uint64_t generation = 0;  // grows with every change seen by this context
    long pagesRead = 0, pagesWritten = 0;  // index pages, for code4indexStats
    long memoReads = 0;                    // reads of memo files, for code4indexStats
    xbase::PageCache pages;                // index pages of every handle, bounded by memStartMax
    // code4folderScan: the folder read once, and the names in it that may be a table's
    // scratch files or intent records (a dot first, "_xb" within).
    std::string scannedFolder;
    std::vector<std::string> scannedNames;
    bool folderScanned = false;
};

struct FIELD4 {
    DATA4* data = nullptr;
    std::string name;
    char type = 'C';      // letter on disk: C N L D M B I T
    bool binary = false;  // memo written from 'X'
    int len = 0;
    int dec = 0;
    int offset = 0;       // within the record, after the deletion byte
    int marker = 0;       // r4autoIncrement, r4autoTimestamp or 0
    int descriptor = 0;   // index of its 32-byte descriptor
    std::string text;     // f4str / f4dateTime output
    // Memo state of the current record.
    bool memoLoaded = false;
    bool memoChanged = false;
    std::string memo;
};

namespace xbase {

// A deferring handle's changes of one tag not yet in its edited pages: entry -> present, the
// last change of an entry winning. Changes are collected as they come and put in order only
// when something reads them (a seek or unique check of the tag, or the write of the batch):
// a batch's tags that nobody seeks meanwhile sort their thousands of entries once instead of
// placing each in a tree.
class DeferredKeys {
public:
    // One change in entry order. The entry and its state are mutable so that a change can be
    // updated where it stands, and its bytes moved out when the changes leave all at once.
    struct Change {
        mutable std::string entry;
        mutable bool present = false;
    };
    struct ByEntry {
        using is_transparent = void;
        bool operator()(const Change& a, const Change& b) const { return a.entry < b.entry; }
        bool operator()(const Change& a, std::string_view b) const { return a.entry < b; }
        bool operator()(std::string_view a, const Change& b) const { return a < b.entry; }
    };
    using Ordered = std::set<Change, ByEntry>;

    void Set(std::string&& entry, bool present) {
        if (entry > highest_) highest_ = entry;
        pending_.emplace_back(std::move(entry), present);
    }
    // Every change in entry order.
    const Ordered& Sorted();
    // Whether every change's entry lies below `bytes`: a unique check of that key meets none of
    // them, and needs them in no order. An increasing key (a new record's id) lies above all
    // that came before it.
    bool AllBelow(std::string_view bytes) const { return highest_ < bytes; }
    bool empty() const { return pending_.empty() && sorted_.empty(); }
    // At least the number of entries (an entry changed twice may count twice).
    size_t size() const { return pending_.size() + sorted_.size(); }
    void clear() {
        pending_.clear();
        sorted_.clear();
        highest_.clear();
    }
    // Every change in entry order, moved out; none are left.
    std::vector<std::pair<std::string, bool>> Take();

private:
    std::vector<std::pair<std::string, bool>> pending_;  // in the order made
    Ordered sorted_;
    std::string highest_;  // the largest entry changed (none is empty), or empty
};

}  // namespace xbase

struct TAG4 {
    DATA4* data = nullptr;
    std::string name;
    std::string exprText, filterText;
    std::unique_ptr<xbase::Expr> expr, filter;
    char keyType = 'C';
    int keyLen = 0;
    bool unique = false;
    int uniqueMode = 0;  // per handle: r4unique or r4uniqueContinue (0 ignores)
    // Entries, when the tag is held in memory: key bytes followed by the record number
    // big-endian, so that plain byte order is (key, record) order.
    std::set<std::string> entries;
    uint32_t maxRecord = 0;  // no entry names a larger record number
    // The tag's region of the index file as last laid out whole (its header, pages and spare
    // pages; changes in place put further pages anywhere after the directory), the root and
    // the change counter in its header.
    uint32_t imageBase = 0, regionSize = 0, headerCounter = 0, root = 0;
    // The root the header page in the file holds (a commit that keeps it leaves the page as it
    // is) and the tag's place among the directory header's change stamps (-1: none).
    uint32_t fileRoot = 0;
    int stampSlot = -1;
    // Held pages of the tag stamped at least this are current: the tag's counter when another
    // writer last changed it (this handle's own writes put back the pages they change, so
    // they leave the rest of what it holds current).
    uint32_t pagesFrom = 0;
    // Entries are read from the file when first needed (LoadTag), not when the index opens,
    // and dropped when another program changes the tag.
    bool loaded = false;
    // A deferring handle's changes not yet in its edited pages. `edited`: the handle's edited
    // pages hold changes of the tag.
    xbase::DeferredKeys deferred;
    bool edited = false;
};

struct INDEX4 {
    ~INDEX4();  // drops its pages from the context's cache
    DATA4* data = nullptr;
    xbase::OsFile file;
    std::vector<std::unique_ptr<TAG4>> tags;  // creation order
    uint32_t counter = 0;                     // change counter last read or written
    bool dirty = false;
    // The file's size as last read or written. The pages the handle holds of it are in the
    // context's cache, each as the file held it at `counter`.
    uint64_t fileSize = 0;
    // A crashed writer's journal (page images read in place of the file's, not yet written
    // in place) and the record images of the write in progress, which go into its journal.
    std::map<uint32_t, xbase::PageCache::Page> pendingPages;
    std::vector<xbase::CdxRecordImage> pendingRecords, writeRecords;
    // The file's own counter and journal offset under the pending journal: while the file
    // still carries them, nothing changed since the handle read it.
    uint32_t pendingCounter = 0, pendingAt = 0;
    bool lockHeld = false;                    // this handle holds the index lock now
    // The holds of the index lock so far, and the one in which SyncIndex found the file as the
    // handle knows it: nobody else writes while the hold lasts.
    uint64_t holds = 0, syncedHold = 0;
    // A deferring handle (exclusive, or holding the table lock) changes the trees in these
    // pages as it reads them, and writes them at flush or unlock, as a shared write does.
    std::unique_ptr<xbase::CdxTreeEdit> edit;
    uint32_t editStamp = 0;  // the counter of the tag being edited: its cached pages are current
    bool layout = false;     // the tags are held whole (reindex, new tags): laid out at the next write
};

struct FILE4 {
    CODE4* code = nullptr;
    xbase::OsFile file;
};

struct EXPR4 {
    std::shared_ptr<xbase::Expr> expr;
    CODE4* code = nullptr;
    std::string buffer;
};

struct FIELD4INFOS {
    CODE4* code = nullptr;
    std::vector<std::string> names;  // stable storage for the name pointers
    std::vector<FIELD4INFO> items;   // followed by a null entry
};
struct TAG4INFOS {
    CODE4* code = nullptr;
    std::vector<std::string> strings;
    std::vector<TAG4INFO> items;
};

struct DATA4 {
    CODE4* code = nullptr;
    std::string alias;
    std::string path;     // data file
    bool temporary = false;
    bool exclusive = false;  // nobody else can write (denied or temporary)
    xbase::OsFile dbf;
    std::unique_ptr<xbase::MemoFile> memo;
    std::unique_ptr<INDEX4> index;

    // Header image (32 bytes + descriptors + terminator + backlink), kept in memory.
    std::vector<uint8_t> header;
    uint32_t headerLen = 0;
    uint32_t recordLen = 0;
    long recCount = 0;
    bool headerDirty = false;

    std::vector<std::unique_ptr<FIELD4>> fields;
    std::vector<FIELD4*> memoFields;  // those of `fields` of type M, which a move resets
    std::vector<char> record, oldRecord;
    long recNo = 0;  // 0 before positioning; recCount + 1 at end of file
    bool eof = true, bof = true;
    bool changed = false;
    bool appending = false;
    int64_t changeTimeMs = 0;  // time of the first change since the last write

    TAG4* selected = nullptr;
    std::string cursor;  // (key, record) entry of the position in the selected tag
    bool cursorValid = false;
    // Records visited by the skips of the current walk in one direction (+1 or -1): a key
    // another program moves ahead of the walk is not visited again.
    std::vector<bool> walked;
    int walkDirection = 0;

    // Locks held.
    std::set<long> lockedRecords;
    bool tableLocked = false;
    bool appendLocked = false;
    // Read or written under the append lock held since: the record count and the
    // auto-increment field's descriptor, which nobody else changes while it is held.
    bool countHeld = false, nextHeld = false;
    std::vector<long> queuedLocks;  // d4lockAdd; 0 = whole table
    // The record whose `oldRecord` holds the file's bytes read while this handle held its lock,
    // and the index counter the handle knew then (0: none). Until that lock goes nobody else
    // writes the record, so a write replaces its keys without reading it again, unless the
    // index moved meanwhile (another writer putting a dead writer's journal, which may carry
    // the record, in place) or a journal is pending.
    long lockedRead = 0;
    uint32_t lockedReadCounter = 0;

    FIELD4* autoIncrement = nullptr;
    FIELD4* autoTimestamp = nullptr;
    int64_t lastStampMs = 0;

    // Records recently read or written, kept only while nobody else can write (exclusive):
    // a relation reads each row's records once to choose them and again to walk them.
    struct CachedRecord {
        long rec = 0;
        std::vector<char> bytes;
    };
    std::vector<CachedRecord> cache;
    // Records kept within read spans (d4recordCache): the slot of each record, the slots'
    // bytes, the change stamp they were read under.
    struct SpanCache {
        size_t budget = 0, slots = 0, used = 0;
        int spans = 0;
        bool known = false;
        uint64_t stamp = 0;
        // By record number, the slot plus one (0: not kept): four bytes a record of the table
        // once one is kept, while the handle has a budget. A search walks its records in
        // ascending order, so their look-ups walk this in order too, where a hash table's
        // buckets lay anywhere in memory.
        std::vector<uint32_t> slotOf;
        std::vector<uint32_t> recordOf;  // the record of each slot filled, in slot order
        std::unique_ptr<char[]> bytes;   // `slots` records, touched as they fill
        // Memos of kept records read ahead in file order (d4readSpanMemos), by block, up to
        // the budget's bytes: they go with the records, whose stamp covers the memo blocks
        // their pointers name.
        struct Memo {
            std::string text;
            bool binary = false;
        };
        std::unordered_map<uint32_t, Memo> memos;
        size_t memoBytes = 0;
    } kept;

    // Records appended while the handle holds the whole table, not yet in the file: one run
    // from `from`, written before the index and the count that name them (WriteHeldAppends).
    // Nobody else reads past the count, which moves only at the unlock, so holding them back
    // changes nothing another reader sees; this handle reads them from here. `fileEnd` is the
    // file's size when the run began: a dead writer's records below it are still the file's.
    struct HeldAppends {
        uint64_t from = 0;
        int64_t fileEnd = 0;
        std::string bytes;
    } held;

    int64_t seenMtime = 0, seenSize = -1;
    long changeCounter = 0;
    int optimize = 0, optimizeWrite = 0;
    // Grows with every change of this table that the handle writes or sees (see Changed), so
    // that what a caller learnt from its tags outlives other tables' writes.
    uint64_t generation = 0;
};

struct RELATE4;

namespace xbase {

// Errors: sets the context's code and text and calls the hook (negative codes).
int Fail(CODE4* c, int code, const std::string& text, const std::string& d2 = {},
         const std::string& d3 = {});
const char* DefaultErrorText(int code);
int ErrnoToError(int err, int fallback);

// Table internals shared by the modules.
int FlushRecord(DATA4* d);             // writes a changed record (keys, stamp, memos)
int ReadRecord(DATA4* d, long recNo);  // loads the buffer of record recNo
void ForgetCachedRecords(DATA4* d);    // after the data file changed beneath the cache
void BlankBuffer(DATA4* d, std::vector<char>& buffer);
int RefreshCount(DATA4* d);            // shared mode: re-reads the record count
int TakeCount(DATA4* d, uint32_t count);  // the count the file holds, checked against its size
// Reads the record count (`count`) and the descriptor of the auto-increment field `next` (when
// given) in one read: the header bytes from the count to the descriptor's end.
int ReadCountAndNext(DATA4* d, bool count, FIELD4* next, uint32_t& n);
int SyncIndex(DATA4* d);               // shared mode: reloads the index when it changed
int LoadTag(DATA4* d, TAG4* t);        // reads the tag's entries when not yet read
// The table's records, count or index changed as the handle sees them: its generation and its
// context's move.
inline void Changed(DATA4* d) {
    ++d->generation;
    ++d->code->generation;
}
int LoadAllTags(DATA4* d);
// A seek in a tag not yet read: walks its pages from the root to the first counted entry at or
// after `target` (empty entry at the end), or with `backward` the last one below it, that `also`
// (when given) takes. `done` is false when the tag must be read whole.
int SeekTagPages(DATA4* d, TAG4* t, const std::string& target, std::string& entry, bool& done, bool backward = false,
                 const std::function<bool(uint32_t)>& also = {});
// The same walk handing `stop` each counted (key, record) from `target` on (or below it, in
// reverse) until it returns true; `target` is left just past the last one handed out.
int ScanTagPages(DATA4* d, TAG4* t, std::string& target, bool backward,
                 const std::function<bool(const std::string&, uint32_t)>& stop, bool& done);
// Hands `stop` each counted (key, record) of the tag at or after `from` in order until it
// returns true: page by page, or from the tag held whole.
int ScanTag(DATA4* d, TAG4* t, const std::string& from, const std::function<bool(const std::string&, uint32_t)>& stop);
class TagRun;
// Writes the index file (under its lock); `rebuilt`: every tag laid out from these runs, one a
// tag in creation order, sorted.
int WriteIndex(DATA4* d, const std::vector<TagRun>* rebuilt = nullptr);
// A shared write's key changes, made in place in the tags' pages (index lock held exclusively,
// the handle up to date). An empty entry is none; `skip` leaves the new one out.
struct KeyChange {
    TAG4* tag = nullptr;
    std::string oldEntry, newEntry;
    bool skip = false;
};
int WriteKeysInPlace(DATA4* d, const std::vector<KeyChange>& changes);
// A deferring handle's collected changes of the tag go into its edited pages (one pass over
// the leaves they fall in); PublishDeferred writes every tag's as one shared write would.
int ApplyDeferred(DATA4* d, TAG4* t);
int PublishDeferred(DATA4* d);  // index lock held exclusively
// What a handle holds of its index beyond the context's cache: edited pages, collected
// changes and tags held whole (entries counted by their bytes).
size_t HeldIndexBytes(const INDEX4* ix);
// Entries naming records from `from` on are dropped (as deferred changes of a deferring handle).
int DropUncountedEntries(DATA4* d, uint32_t from);
// An opener with write access: records a dead writer left past the count are cut off, their
// keys dropped first, when nobody else writes the table.
int CutUncountedTail(DATA4* d);
// Whether a tag's current pages hold `key` for a record other than `rec` (index lock held).
int UniqueClash(DATA4* d, TAG4* t, const std::string& key, uint32_t rec, bool& clash);
int WriteHeader(DATA4* d);
// The header's change stamp, renewed after a write of records (never for a temporary table):
// readers that keep records learn from it that theirs may be old.
inline constexpr uint64_t kChangeStampOffset = 16;
void RenewStamp(DATA4* d, std::vector<uint8_t>& header);  // a new stamp into a header image
int StampChange(DATA4* d);
void DropKeptRecords(DATA4* d);
const std::string& MemoText(FIELD4* f);  // the memo of the current buffer
// Recomputes every tag from the records and writes the index laid out anew (0, or the failure;
// a failed write leaves the tags held whole, laid out at the next write).
int RebuildIndex(DATA4* d);
// Reads every counted record and hands each tag's entry of it (filters applied) to visit.
int VisitRecordEntries(DATA4* d, const std::function<void(long, TAG4*, std::string&&)>& visit);
// The whole index file (lock held), with a crashed writer's journal applied to the image;
// the pages and records it holds are returned.
int ReadIndexFile(DATA4* d, std::vector<uint8_t>& image, std::vector<uint32_t>& pages,
                  std::vector<CdxRecordImage>& records);
int ReplayJournal(DATA4* d);                  // index lock held exclusively
void OverlayRecord(DATA4* d, uint64_t pos, char* buffer);  // a pending journal's record
// Reads records as this handle holds them: the file's bytes, then its held appends.
bool ReadRecordBytes(DATA4* d, uint64_t pos, char* buffer, size_t len);
int WriteHeldAppends(DATA4* d);  // puts the held appends into the file (0, or the failure)

// The index lock within one call; calls nested inside it take nothing more.
class IndexLock {
public:
    IndexLock(INDEX4* ix, bool exclusive, bool active)
        : ix_(ix), active_(active && !ix->lockHeld), lock_(ix->file, kAuxLockByte, exclusive, active_) {
        if (active_) {
            ix_->lockHeld = true;
            ++ix_->holds;
        }
    }
    ~IndexLock() {
        if (active_) ix_->lockHeld = false;
    }
    IndexLock(const IndexLock&) = delete;
    IndexLock& operator=(const IndexLock&) = delete;

private:
    INDEX4* ix_;
    bool active_;
    ByteLock lock_;
};
int ReloadFiles(DATA4* d);             // after maintenance replaced the files
bool Shared(const DATA4* d);           // others may change the files now
long LockAttempt(DATA4* d, uint64_t start, uint64_t len);  // 0 or r4locked
std::string EntryOf(const std::string& key, uint32_t rec);
void AssignEntry(std::string& entry, std::string_view key, uint32_t rec);  // EntryOf into `entry`
uint32_t EntryRecord(const std::string& entry);
bool DropUncounted(TAG4* t, uint32_t from);  // drops entries naming records >= from
inline char TrailFor(const TAG4* t) { return t->keyType == 'C' ? ' ' : '\0'; }  // the key's pad byte
int OpenIndexFile(DATA4* d, const std::string& path, bool create);
int64_t NowMs();
int WriteIndexHeld(DATA4* d);
int MarkChanged(DATA4* d);          // same, the caller holding the index lock
int ParseHeader(DATA4* d, int64_t fileSize);
std::string RandomName();           // 64 random bits in hex, for names nobody can guess
// Before a table's files are opened: finishes a replacement of its files that a crash
// interrupted after it was decided (its intent record) and removes scratch files that dead
// processes left beside it (Maintenance.cpp). Fails when an interrupted replacement cannot be
// finished.
int TidyBeforeOpen(CODE4* c, const std::string& dbfPath);
int BuildTagsFromInfo(DATA4* d, const TAG4INFO* tags, std::vector<std::unique_ptr<TAG4>>& out);
// Remembers the stamped record `rec` about to be written, when its file is followed; the stamp
// noted, or 0. A write that then fails forgets it again.
int64_t NoteOwnWrite(DATA4* d, long rec);
void ForgetOwnWrite(DATA4* d, long rec, int64_t stamp);

}  // namespace xbase
