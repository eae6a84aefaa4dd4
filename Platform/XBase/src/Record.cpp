// Records: positioning, the write path (memos, record, keys, header in that order),
// appends with auto-increment and time stamps, seeks, tags and locks.
#include "Engine.h"
#include "MemoFile.h"
#include "Steps.h"
#include "TagRun.h"

#include "Win/ByteCursor.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <random>
#include <strings.h>
#include <thread>
#include <unistd.h>

using namespace xbase;

namespace xbase {

DATA4::CachedRecord* CacheSlot(DATA4* d, long rec);

namespace {

void ForgetKeptRecord(DATA4* d, long rec);
bool ReadsJournalRecords(const DATA4* d);

uint64_t RecordPos(const DATA4* d, long rec) { return d->headerLen + uint64_t(rec - 1) * d->recordLen; }

// Hands `visit` records 1 to `count` in order as this handle holds them (a pending journal's
// laid over the file's), read about 256 KiB at a time, until it returns true. 0, or the failure.
template <class Visit>
int ReadRecordRuns(DATA4* d, long count, const Visit& visit) {
    const size_t len = d->recordLen;
    if (len == 0 || count < 1) return 0;
    const long per = std::max<long>(1, static_cast<long>((size_t{256} << 10) / len));
    std::vector<char> run(static_cast<size_t>(std::min(per, count)) * len);
    for (long first = 1; first <= count; first += per) {
        const long n = std::min(per, count - first + 1);
        if (!ReadRecordBytes(d, RecordPos(d, first), run.data(), static_cast<size_t>(n) * len))
            return Fail(d->code, e4read, d->path + ": cannot read records from " + std::to_string(first), d->path);
        for (long k = 0; k < n; ++k) {
            char* record = run.data() + static_cast<size_t>(k) * len;
            OverlayRecord(d, RecordPos(d, first + k), record);
            if (visit(first + k, record)) return 0;
        }
    }
    return 0;
}

void ResetMemos(DATA4* d) {
    // Every move of the record comes here: the memo fields alone are walked, not the
    // descriptors of all fields, each apart in memory.
    for (FIELD4* f : d->memoFields) {
        f->memoLoaded = false;
        f->memoChanged = false;
        f->memo.clear();
    }
}

TAG4* DefaultTag(DATA4* d) {
    if (d->selected) return d->selected;
    return d->index && !d->index->tags.empty() ? d->index->tags.front().get() : nullptr;
}

void PositionEof(DATA4* d) {
    d->recNo = d->recCount + 1;
    d->eof = true;
    d->bof = d->recCount == 0;
    BlankBuffer(d, d->record);
    d->oldRecord = d->record;
    d->lockedRead = 0;
    d->changed = false;
    d->appending = false;
    ResetMemos(d);
    if (d->selected) {
        d->cursor.assign(static_cast<size_t>(d->selected->keyLen) + 4, '\xFF');
        d->cursorValid = true;
    }
}

// Entries of the current buffer in a table's tags, or "" where the record does not pass a
// tag's filter. Tags share expressions and filters (the id tag of all records and the one of
// live records, a pair's tags of live and of deleted rows, ".NOT. DELETED()" on most): each is
// evaluated once for the buffer, not once a tag, as every append and rewrite asks for them all.
// The keys are written one after the other into one buffer, so that an entry is the one string
// made for it.
class CurrentEntries {
public:
    std::string Of(TAG4* t, long rec) {
        const std::optional<std::string_view> key = KeyOf(t);
        if (!key) return {};
        std::string entry;
        AssignEntry(entry, *key, static_cast<uint32_t>(rec));
        return entry;
    }
    // The key alone (valid until the next call), or none where the record is filtered out.
    std::optional<std::string_view> KeyOf(TAG4* t) {
        if (t->filter && !Once(filters_, t->filterText, [t] { return t->filter->IsTrue(); })) return std::nullopt;
        const auto [at, len] = Once(keys_, t->exprText, [this, t] {
            if (keyBytes_.empty()) keyBytes_.reserve(512);
            const size_t from = keyBytes_.size();
            t->expr->AppendKey(keyBytes_);
            return std::pair{from, keyBytes_.size() - from};
        });
        return std::string_view(keyBytes_).substr(at, len);
    }
    // For the next record: what was evaluated goes, the buffer's room stays.
    void Clear() {
        keyBytes_.clear();
        keys_.count = 0;
        filters_.count = 0;
    }

private:
    // A table's tags share a few expressions: past the first of them, one is evaluated again.
    static constexpr size_t kKept = 8;
    template <class Value>
    struct Kept {
        std::array<std::pair<const std::string*, Value>, kKept> items;
        size_t count = 0;
    };
    // The value of `text` evaluated first, or now.
    template <class Value, class Eval>
    static Value Once(Kept<Value>& kept, const std::string& text, Eval eval) {
        for (size_t i = 0; i < kept.count; ++i)
            if (*kept.items[i].first == text) return kept.items[i].second;
        const Value value = eval();
        if (kept.count < kKept) kept.items[kept.count++] = {&text, value};
        return value;
    }
    std::string keyBytes_;
    Kept<std::pair<size_t, size_t>> keys_;  // a key's place in keyBytes_
    Kept<bool> filters_;
};

int64_t StampOf(const char* p) {
    int32_t day, ms;
    std::memcpy(&day, p, 4);
    std::memcpy(&ms, p + 4, 4);
    if (day <= 0 || std::memcmp(p, "    ", 4) == 0) return 0;
    if (ms < 0 || ms >= 86400000) ms = 0;
    return (int64_t{day} - 2440588) * 86400000 + ms;
}

void PutStamp(char* p, int64_t ms) {
    int32_t day = static_cast<int32_t>(ms / 86400000 + 2440588);
    int32_t part = static_cast<int32_t>(ms % 86400000);
    std::memcpy(p, &day, 4);
    std::memcpy(p + 4, &part, 4);
}

void ApplyTimestamp(DATA4* d) {
    FIELD4* f = d->autoTimestamp;
    if (!f || f->marker != r4autoTimestamp) return;
    char* p = d->record.data() + 1 + f->offset;
    int64_t previous = d->appending ? 0 : StampOf(d->oldRecord.data() + 1 + f->offset);
    int64_t stamp = std::max(d->changeTimeMs ? d->changeTimeMs : NowMs(), previous + 1);
    PutStamp(p, stamp);
}

int WriteMemos(DATA4* d, bool all) {
    if (!d->memo) return 0;
    for (auto& f : d->fields) {
        if (f->type != 'M') continue;
        char* p = d->record.data() + 1 + f->offset;
        uint32_t block = win::Load32(reinterpret_cast<uint8_t*>(p), win::ByteOrder::Little);
        if (!f->memoChanged && !(all && block)) continue;
        const std::string& text = MemoText(f.get());
        if (d->code->errorCode < 0 && !f->memoLoaded) return d->code->errorCode;
        std::string err;
        // A shared table never rewrites blocks in place: a reader may hold the old ones.
        int rc = d->memo->Write(block, text, f->binary, !all && d->exclusive, Shared(d), err);
        if (rc) return Fail(d->code, rc, err);
        // An exclusive handle rewrites blocks in place: what it read ahead of them is gone.
        d->kept.memos.clear();
        d->kept.memoBytes = 0;
        win::Store32(reinterpret_cast<uint8_t*>(p), block, win::ByteOrder::Little);
        f->memoChanged = false;
    }
    return 0;
}

}  // namespace

// A writer that died between its keys and the header's count left entries naming records
// beyond the count. The append that takes such a number drops them first, or a seek for the
// dead key would land on the new, unrelated record.
bool DropUncounted(TAG4* t, uint32_t from) {
    if (t->maxRecord < from) return false;
    bool dropped = false;
    for (auto it = t->entries.begin(); it != t->entries.end();) {
        if (EntryRecord(*it) >= from) {
            it = t->entries.erase(it);
            dropped = true;
        } else {
            ++it;
        }
    }
    t->maxRecord = from - 1;
    return dropped;
}

bool ReadRecordBytes(DATA4* d, uint64_t pos, char* buffer, size_t len) {
    const DATA4::HeldAppends& h = d->held;
    if (h.bytes.empty() || pos + len <= h.from) return d->dbf.readAt(pos, buffer, len);
    if (pos + len > h.from + h.bytes.size()) return false;
    const size_t inFile = pos < h.from ? static_cast<size_t>(h.from - pos) : 0;
    if (inFile && !d->dbf.readAt(pos, buffer, inFile)) return false;
    std::memcpy(buffer + inFile, h.bytes.data() + (pos + inFile - h.from), len - inFile);
    return true;
}

int WriteHeldAppends(DATA4* d) {
    DATA4::HeldAppends& h = d->held;
    if (h.bytes.empty()) return 0;
    static const char kEndMark = 0x1A;
    h.bytes.push_back(kEndMark);
    const bool written = d->dbf.writeAt(h.from, h.bytes.data(), h.bytes.size());
    h.bytes.pop_back();
    if (!written) return Fail(d->code, e4write, d->path + ": cannot write the appended records", d->path);
    PassStep("held records written");
    h.bytes.clear();
    return 0;
}

namespace {

// A batch holds at most this much of its appended records before it writes them.
constexpr size_t kHeldAppendsMax = size_t{1} << 20;

// Writes a record's image (an append's ends with the end mark) where this handle keeps it:
// an append while the handle holds the whole table joins the held run (the end mark left to
// the run's write), a held record written again changes in the run, the rest goes to the file.
int WriteRecordImage(DATA4* d, long rec, const std::string& image, bool append, int64_t fileEnd) {
    DATA4::HeldAppends& h = d->held;
    const uint64_t pos = RecordPos(d, rec), heldEnd = h.from + h.bytes.size();
    if (!h.bytes.empty() && pos >= h.from && pos + d->recordLen <= heldEnd) {
        std::memcpy(h.bytes.data() + (pos - h.from), image.data(), d->recordLen);
        return 0;
    }
    const bool hold = append && d->tableLocked && !d->exclusive;
    if (hold && !h.bytes.empty() && pos == heldEnd && h.bytes.size() < kHeldAppendsMax) {
        h.bytes.append(image, 0, d->recordLen);
        return 0;
    }
    if (int rc = WriteHeldAppends(d); rc < 0) return rc;
    if (hold) {
        h.from = pos;
        h.fileEnd = fileEnd;
        h.bytes.assign(image, 0, d->recordLen);
        return 0;
    }
    if (!d->dbf.writeAt(pos, image.data(), image.size()))
        return Fail(d->code, e4write, d->path + ": cannot write record " + std::to_string(rec), d->path);
    return 0;
}

// Writes the record and maintains every tag, under the index lock when shared.
int WriteRecordAndKeys(DATA4* d, long rec, bool append) {
    const bool shared = Shared(d);
    INDEX4* ix = d->index.get();
    std::optional<IndexLock> lock;
    bool readUnderLock = false;
    if (ix) {
        lock.emplace(ix, true, shared);
        int rc = SyncIndex(d);
        readUnderLock = rc == 0 && !append && d->lockedRead == rec && d->lockedRecords.count(rec) &&
                        !ReadsJournalRecords(d) && ix->counter == d->lockedReadCounter;
        if (rc == 0) rc = ReplayJournal(d);
        if (rc < 0) return rc;
    }
    // The keys to replace are those of the record as the file holds it now, under its lock:
    // another program may have changed it since this handle read it, unless the handle read it
    // under the lock it still holds (lockedRead).
    if (ix && !append && shared && !readUnderLock) {
        if (!d->dbf.readAt(RecordPos(d, rec), d->oldRecord.data(), d->recordLen))
            return Fail(d->code, e4read, d->path + ": cannot read record " + std::to_string(rec), d->path);
        OverlayRecord(d, RecordPos(d, rec), d->oldRecord.data());
    }
    // An append takes a record number a dead writer may have used: its record is in the file
    // (written before its keys), and its keys, whichever are still there, go first.
    // Held appends are past the size the file had when they began, and nobody else writes
    // the table meanwhile: that size still tells where a dead writer's records end.
    const int64_t fileEnd = !ix || !append ? 0 : d->held.bytes.empty() ? d->dbf.size() : d->held.fileEnd;
    std::vector<char> dead;
    if (ix && append && fileEnd >= static_cast<int64_t>(RecordPos(d, rec) + d->recordLen)) {
        dead.resize(d->recordLen);
        if (!d->dbf.readAt(RecordPos(d, rec), dead.data(), d->recordLen)) dead.clear();
    }
    std::vector<KeyChange> changes;
    int result = 0;
    // The expressions of the unfiltered unique tags whose new key clashed with nothing: a
    // filtered tag of the same expression holds a subset of their entries (the id tag of live
    // records beside the one of all records) and cannot clash either. A tag past the first few
    // is checked itself.
    std::array<const std::string*, 8> clear;
    size_t clearCount = 0;
    std::string key;  // a unique check's, its buffer kept for the next tag's
    if (ix) {
        changes.reserve(ix->tags.size());  // one a tag: a table of many tags moved them over and over
        CurrentEntries now, before;
        for (auto& t : ix->tags) {
            KeyChange ch{t.get(), {}, now.Of(t.get(), rec)};
            if (!append || !dead.empty()) {
                std::swap(d->record, append ? dead : d->oldRecord);
                ch.oldEntry = before.Of(t.get(), rec);
                std::swap(d->record, append ? dead : d->oldRecord);
            }
            if (ch.oldEntry == ch.newEntry) {
                // A dead record's key may be gone already (a check drops them): add it anyway.
                if (!append || ch.newEntry.empty()) continue;
                ch.oldEntry.clear();
            }
            const bool covered = t->filter && std::any_of(clear.begin(), clear.begin() + clearCount,
                                                          [&](const std::string* e) { return *e == t->exprText; });
            if (t->unique && !ch.newEntry.empty() && !covered) {
                // The tag's pages as they are now (under the index lock when shared), with what
                // this handle deferred.
                key.assign(ch.newEntry, 0, ch.newEntry.size() - 4);
                bool clash = false;
                if (int rc = UniqueClash(d, t.get(), key, static_cast<uint32_t>(rec), clash); rc < 0) return rc;
                if (!clash && !t->filter && clearCount < clear.size()) clear[clearCount++] = &t->exprText;
                if (clash) {
                    if (t->uniqueMode == r4unique) {
                        d->code->errorText = d->path + ": tag " + t->name + " refused a duplicate key";
                        return r4unique;
                    }
                    ch.skip = true;
                    if (t->uniqueMode == r4uniqueContinue) result = r4uniqueContinue;
                }
            }
            changes.push_back(std::move(ch));
        }
    }
    std::string image(d->record.begin(), d->record.end());
    if (append) image.push_back(0x1A);
    if (DATA4::CachedRecord* slot = CacheSlot(d, rec)) slot->rec = 0;
    ForgetKeptRecord(d, rec);
    const bool indexNow = ix && shared && !changes.empty();
    if (indexNow) {
        // The record goes into the index write's journal: a crash leaves both or neither.
        ix->writeRecords.push_back({RecordPos(d, rec), std::move(image)});
    } else if (int rc = WriteRecordImage(d, rec, image, append, fileEnd); rc < 0) {
        return rc;
    } else if (!append) {
        // A new record is seen by its count, which the header's write stamps; a rewritten one
        // only by the stamp.
        if (int rc = StampChange(d); rc < 0) return rc;
    }
    for (auto& ch : changes) {
        if (ch.tag->loaded) {  // a tag held in memory follows the change
            if (!ch.oldEntry.empty()) ch.tag->entries.erase(ch.oldEntry);
            if (!ch.newEntry.empty() && !ch.skip) {
                ch.tag->entries.insert(ch.newEntry);
                ch.tag->maxRecord = std::max(ch.tag->maxRecord, static_cast<uint32_t>(rec));
            }
        }
        if (ch.tag == d->selected && !ch.newEntry.empty() && !ch.skip) {
            d->cursor = ch.newEntry;
            d->cursorValid = true;
        }
        if (!shared) {  // deferred: collected, written at flush or unlock; the entries move in
            if (!ch.oldEntry.empty()) ch.tag->deferred.Set(std::move(ch.oldEntry), false);
            if (!ch.newEntry.empty() && !ch.skip) ch.tag->deferred.Set(std::move(ch.newEntry), true);
        }
    }
    if (indexNow) {
        if (int rc = WriteKeysInPlace(d, changes); rc < 0) return rc;
    } else if (ix && !changes.empty()) {
        ix->dirty = true;
        // A long batch writes what it collected once that outgrows a bound, so that its memory
        // does not grow with the work (four times the page cache, at least 16 MiB).
        const size_t bound = std::max<size_t>(size_t{16} << 20, 4 * d->code->pages.Capacity() * kCdxPage);
        if (HeldIndexBytes(ix) > bound)
            if (int rc = WriteIndex(d); rc < 0) return rc;
    }
    d->oldRecord = d->record;
    d->lockedRead = 0;
    d->changed = false;
    d->changeTimeMs = 0;
    Changed(d);
    return result;
}

}  // namespace

void BlankBuffer(DATA4* d, std::vector<char>& buffer) {
    buffer.assign(d->recordLen, ' ');
    for (auto& f : d->fields) {
        char* p = buffer.data() + 1 + f->offset;
        if (f->type == 'B' || f->type == 'I' || f->type == 'T' || f->type == 'M')
            std::memset(p, 0, static_cast<size_t>(f->len));
    }
}

const std::string& MemoText(FIELD4* f) {
    if (f->memoLoaded || f->type != 'M') return f->memo;
    DATA4* d = f->data;
    f->memoLoaded = true;
    f->memo.clear();
    if (!d->memo) return f->memo;
    uint32_t block = win::Load32(reinterpret_cast<const uint8_t*>(d->record.data() + 1 + f->offset), win::ByteOrder::Little);
    if (d->kept.spans > 0 && block != 0) {
        const auto it = d->kept.memos.find(block);
        if (it != d->kept.memos.end()) {
            f->memo = it->second.text;
            return f->memo;
        }
    }
    bool binary;
    std::string err;
    int rc = d->memo->Read(block, f->memo, binary, err);
    if (rc) {
        f->memo.clear();
        Fail(d->code, rc, err, d->memo->file().path(), f->name);
    }
    return f->memo;
}

DATA4::CachedRecord* CacheSlot(DATA4* d, long rec) {
    if (!d->exclusive) return nullptr;
    // About 1 MiB per handle, between 16 and 256 records.
    const size_t slots = std::clamp<size_t>((size_t{1} << 20) / d->recordLen, 16, 256);
    if (d->cache.size() != slots) d->cache.assign(slots, {});
    return &d->cache[static_cast<size_t>(rec) % slots];
}

void ForgetCachedRecords(DATA4* d) {
    // Records moved (a pack or a zap): what was learnt of their places is gone too.
    d->cache.clear();
    DropKeptRecords(d);
    Changed(d);
}

namespace {

bool IsKept(const DATA4::SpanCache& k, long rec) {
    return rec >= 0 && static_cast<size_t>(rec) < k.slotOf.size() && k.slotOf[static_cast<size_t>(rec)] != 0;
}

// Whether this handle reads the index with a journal applied that is not in place yet (a
// writer killed after its commit, or one putting it in place now): the journal's records
// are read over the file's, and no stamp has moved for them until they are in the file.
// Records kept before might then be older than what the handle's index names.
bool ReadsJournalRecords(const DATA4* d) { return d->index && !d->index->pendingRecords.empty(); }

const char* KeptRecord(DATA4* d, long rec) {
    DATA4::SpanCache& k = d->kept;
    if (k.spans == 0) return nullptr;
    if (ReadsJournalRecords(d)) {
        // None is served nor kept until the journal is in place, whose writer renews the stamp.
        if (k.used) DropKeptRecords(d);
        return nullptr;
    }
    if (!IsKept(k, rec)) return nullptr;
    const size_t slot = k.slotOf[static_cast<size_t>(rec)] - 1;
    // The slots fill in the order a search first read its records, which the next search of
    // them follows: the next slot is fetched into the cache while this record is used, not
    // waited for on memory when it is asked for.
    if (slot + 1 < k.used) {
        const char* next = k.bytes.get() + (slot + 1) * d->recordLen;
        for (size_t line = 0; line < d->recordLen; line += 64) __builtin_prefetch(next + line);
    }
    return k.bytes.get() + slot * d->recordLen;
}

void ForgetKeptRecord(DATA4* d, long rec) {
    if (IsKept(d->kept, rec)) d->kept.slotOf[static_cast<size_t>(rec)] = 0;
}

void KeepRecord(DATA4* d, long rec, const char* bytes) {
    DATA4::SpanCache& k = d->kept;
    if (k.spans == 0 || k.budget < d->recordLen || ReadsJournalRecords(d)) return;
    if (!k.bytes) {
        k.slots = k.budget / d->recordLen;
        k.bytes.reset(new char[k.slots * d->recordLen]);  // untouched until filled
    }
    // Full: what is kept stays until the table changes; the rest is read from the file.
    if (k.used == k.slots || rec < 1 || IsKept(k, rec)) return;
    if (static_cast<size_t>(rec) >= k.slotOf.size())
        k.slotOf.resize(std::max(static_cast<size_t>(rec) + 1, static_cast<size_t>(d->recCount) + 1));
    std::memcpy(k.bytes.get() + k.used * d->recordLen, bytes, d->recordLen);
    k.slotOf[static_cast<size_t>(rec)] = static_cast<uint32_t>(++k.used);
    k.recordOf.push_back(static_cast<uint32_t>(rec));
}

uint64_t NextStamp() {
    // Another writer's stamp must never equal the one a reader saw: random 64 bits, mixed from a
    // per-process seed and a counter (splitmix64), never 0, which a new table holds.
    static const uint64_t seed = [] {
        std::random_device rd;
        return (uint64_t{rd()} << 32) ^ rd() ^ (uint64_t(::getpid()) << 16);
    }();
    static std::atomic<uint64_t> counter{0};
    uint64_t z = seed + 0x9E3779B97F4A7C15ull * (counter.fetch_add(1, std::memory_order_relaxed) + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return z ? z : 1;
}

}  // namespace

void RenewStamp(DATA4* d, std::vector<uint8_t>& header) {
    if (d->temporary || header.size() < kChangeStampOffset + 8) return;
    const uint64_t stamp = NextStamp();
    win::Store32(&header[kChangeStampOffset], static_cast<uint32_t>(stamp), win::ByteOrder::Little);
    win::Store32(&header[kChangeStampOffset + 4], static_cast<uint32_t>(stamp >> 32), win::ByteOrder::Little);
}

int StampChange(DATA4* d) {
    if (d->temporary || d->dbf.readOnly()) return 0;
    RenewStamp(d, d->header);
    if (!d->dbf.writeAt(kChangeStampOffset, d->header.data() + kChangeStampOffset, 8))
        return Fail(d->code, e4write, d->path + ": cannot write the header", d->path);
    return 0;
}

void DropKeptRecords(DATA4* d) {
    // The records' memory goes back too: a handle holds kept records only while they serve.
    // The look-up array stays, cleared where slots named records: the next search after a
    // change fills it again without another array of the table's size to allocate and zero.
    DATA4::SpanCache& k = d->kept;
    for (uint32_t rec : k.recordOf)
        if (rec < k.slotOf.size()) k.slotOf[rec] = 0;
    k.recordOf.clear();
    k.bytes.reset();
    k.used = 0;
    k.known = false;
    k.memos.clear();
    k.memoBytes = 0;
}

int ReadRecord(DATA4* d, long rec) {
    if (rec > d->recCount) RefreshCount(d);
    if (rec < 1 || rec > d->recCount) return r4entry;
    d->record.resize(d->recordLen);
    d->lockedRead = 0;
    DATA4::CachedRecord* slot = CacheSlot(d, rec);
    if (const char* kept = KeptRecord(d, rec)) {
        std::memcpy(d->record.data(), kept, d->recordLen);
    } else if (slot && slot->rec == rec && slot->bytes.size() == d->recordLen) {
        std::memcpy(d->record.data(), slot->bytes.data(), d->recordLen);
    } else {
        if (!ReadRecordBytes(d, RecordPos(d, rec), d->record.data(), d->recordLen))
            return Fail(d->code, e4read, d->path + ": cannot read record " + std::to_string(rec), d->path);
        OverlayRecord(d, RecordPos(d, rec), d->record.data());
        if (slot) {
            slot->rec = rec;
            slot->bytes.assign(d->record.begin(), d->record.end());
        }
        KeepRecord(d, rec, d->record.data());
        if (d->index && !d->exclusive && d->lockedRecords.count(rec) && !ReadsJournalRecords(d)) {
            d->lockedRead = rec;
            d->lockedReadCounter = d->index->counter;
        }
    }
    d->oldRecord = d->record;
    d->recNo = rec;
    d->eof = d->bof = false;
    d->changed = false;
    d->appending = false;
    ResetMemos(d);
    return 0;
}

namespace {

// Whether the lock in the way of [start, start + len) is another handle's whole-table lock
// (a batch or a maintenance step, held for long) rather than one change's record or append
// lock. The kernel names one conflicting lock; a table lock covers every record byte.
bool HeldByTableLock(const DATA4* d, uint64_t start, uint64_t len, bool exclusive) {
    uint64_t from = 0, to = 0;
    bool known = false;
    if (!d->dbf.conflictingLock(start, len, exclusive, from, to, known)) return !known;  // unknown: as before
    return from <= kTableLockStart && to >= kTableLockStart + kTableLockLen;
}

}  // namespace

long LockAttempt(DATA4* d, uint64_t start, uint64_t len) {
    const bool exclusive = !d->dbf.readOnly();
    const int attempts = d->code->lockAttempts;
    const int waitShort = attempts == WAIT4EVER ? 0 : d->code->lockWaitShort;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitShort);
    auto backOff = std::chrono::microseconds(500);
    for (int i = 0;; ++i) {
        const uint64_t seen = d->dbf.releases();
        if (d->dbf.lock(start, len, exclusive, false)) return 0;
        // Another writer's single change ends within milliseconds: waited for until the bound,
        // retried at once when a handle of this process lets go of this file's lock and after a
        // growing pause otherwise (another program's release is not heard); a batch's table
        // lock gets the attempts only.
        if (waitShort > 0 && std::chrono::steady_clock::now() < deadline &&
            !HeldByTableLock(d, start, len, exclusive)) {
            if (!d->dbf.waitForRelease(seen, backOff))
                backOff = std::min(backOff * 2, std::chrono::microseconds(16000));
            --i;
            continue;
        }
        if (attempts != WAIT4EVER && i + 1 >= std::max(1, attempts)) return r4locked;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max(1, d->code->lockDelay)));
    }
}

int FlushRecord(DATA4* d) {
    if (!d->changed) return 0;
    if (d->appending) {
        // Moving away from an unfinished append drops it.
        d->appending = false;
        d->changed = false;
        return 0;
    }
    if (d->recNo < 1 || d->recNo > d->recCount) {
        d->changed = false;
        return 0;
    }
    if (d->dbf.readOnly()) {
        d->changed = false;
        return Fail(d->code, e4permiss, d->path + ": the table was opened read-only", d->path);
    }
    bool tempLock = false;
    if (Shared(d) && !d->lockedRecords.count(d->recNo)) {
        long rc = LockAttempt(d, kLockBase - static_cast<uint64_t>(d->recNo), 1);
        if (rc) return static_cast<int>(rc);
        tempLock = true;
    }
    ApplyTimestamp(d);
    // Noted before the file holds it: a watcher never takes it for another program's.
    const int64_t noted = NoteOwnWrite(d, d->recNo);
    int rc = WriteMemos(d, false);
    if (rc == 0) rc = WriteRecordAndKeys(d, d->recNo, false);
    if (rc != 0) ForgetOwnWrite(d, d->recNo, noted);
    if (rc == r4unique) {
        d->record = d->oldRecord;
        ResetMemos(d);
        d->changed = false;
    }
    if (tempLock) d->dbf.unlock(kLockBase - static_cast<uint64_t>(d->recNo), 1);
    if (rc == 0 && d->headerDirty && Shared(d)) rc = WriteHeader(d);
    return rc;
}

namespace {

// Every counted record in turn in the buffer, handed to `visit`; the buffer and the position
// are as they were after.
template <class Visit>
int VisitRecords(DATA4* d, const Visit& visit) {
    std::vector<char> saved = d->record;
    long savedRec = d->recNo;
    const int rc = ReadRecordRuns(d, d->recCount, [&](long r, const char* record) {
        std::memcpy(d->record.data(), record, d->recordLen);
        ResetMemos(d);
        visit(r);
        return false;
    });
    d->record = saved;
    d->oldRecord = saved;
    d->lockedRead = 0;
    d->recNo = savedRec;
    ResetMemos(d);
    return rc;
}

}  // namespace

int VisitRecordEntries(DATA4* d, const std::function<void(long, TAG4*, std::string&&)>& visit) {
    CurrentEntries entries;
    return VisitRecords(d, [&](long r) {
        entries.Clear();
        for (auto& t : d->index->tags) {
            std::string e = entries.Of(t.get(), r);
            if (!e.empty()) visit(r, t.get(), std::move(e));
        }
    });
}

int RebuildIndex(DATA4* d) {
    if (!d->index) return 0;
    int rc = FlushRecord(d);
    if (rc < 0) return rc;
    INDEX4* ix = d->index.get();
    std::vector<TagRun> runs;
    runs.reserve(ix->tags.size());
    for (auto& t : ix->tags) {
        runs.emplace_back(static_cast<size_t>(t->keyLen), t->unique);
        runs.back().Reserve(static_cast<size_t>(std::max(d->recCount, 0L)));
    }
    CurrentEntries entries;
    rc = VisitRecords(d, [&](long r) {
        entries.Clear();
        for (size_t i = 0; i < ix->tags.size(); ++i)
            if (const std::optional<std::string_view> key = entries.KeyOf(ix->tags[i].get()))
                runs[i].Add(*key, static_cast<uint32_t>(r));
    });
    if (rc < 0) return rc;
    for (TagRun& run : runs) run.Sort();
    // What the tags held or deferred is replaced by the runs.
    for (auto& t : ix->tags) {
        t->entries.clear();
        t->maxRecord = static_cast<uint32_t>(d->recCount);
        t->loaded = true;
    }
    d->cursorValid = false;
    ix->dirty = ix->layout = true;
    Changed(d);
    rc = WriteIndex(d, &runs);
    if (rc < 0) {
        // Not written: the tags are held whole from the runs, laid out at the next write.
        for (size_t i = 0; i < ix->tags.size(); ++i) {
            TAG4* t = ix->tags[i].get();
            std::string entry;
            for (const CdxKeyRec& e : runs[i].Sorted()) {
                AssignEntry(entry, e.key, e.rec);
                t->entries.emplace_hint(t->entries.end(), entry);
            }
        }
    }
    return rc;
}

}  // namespace xbase

namespace {

// An entry is visible once its record is counted: another program writes the record, then
// the index, then the count, so a reader may meet a key whose record is not yet there.
using EntryIt = std::set<std::string>::const_iterator;
bool Visible(const DATA4* d, const std::string& e) { return EntryRecord(e) <= static_cast<uint32_t>(d->recCount); }
EntryIt Forward(const DATA4* d, const TAG4* t, EntryIt it) {
    while (it != t->entries.end() && !Visible(d, *it)) ++it;
    return it;
}
// The last visible entry before `it`, or end().
EntryIt Backward(const DATA4* d, const TAG4* t, EntryIt it) {
    while (it != t->entries.begin()) {
        --it;
        if (Visible(d, *it)) return it;
    }
    return t->entries.end();
}

void StartWalk(DATA4* d) {
    d->walked.clear();
    d->walkDirection = 0;
}
void MarkWalked(DATA4* d, long rec) {
    if (rec < 1) return;
    if (static_cast<size_t>(rec) >= d->walked.size()) d->walked.resize(static_cast<size_t>(rec) * 2, false);
    d->walked[static_cast<size_t>(rec)] = true;
}

// The first visible entry at or after `target`, or with `backward` the last one below it (with
// `unwalked`, only of records this walk has not visited); empty when there is none. A tag not held whole
// is read page by page through the context's cache, so a walk's memory does not grow with the
// table.
int StepTo(DATA4* d, TAG4* t, const std::string& target, bool backward, bool unwalked, std::string& entry) {
    entry.clear();
    const auto fresh = [d, unwalked](uint32_t rec) { return !unwalked || rec >= d->walked.size() || !d->walked[rec]; };
    bool paged = false;
    if (int rc = SeekTagPages(d, t, target, entry, paged, backward, fresh); rc < 0 || paged) return rc < 0 ? rc : 0;
    if (int rc = LoadTag(d, t); rc < 0) return rc;
    const auto end = t->entries.end();
    auto it = t->entries.lower_bound(target);
    if (!backward) {
        for (it = Forward(d, t, it); it != end && !fresh(EntryRecord(*it)); it = Forward(d, t, std::next(it))) {}
    } else {
        for (it = Backward(d, t, it); it != end && !fresh(EntryRecord(*it)); it = Backward(d, t, it)) {}
    }
    if (it != end) entry = *it;
    return 0;
}
// Past every entry of the tag, for a backward step from the end.
std::string AfterAll(const TAG4* t) { return std::string(static_cast<size_t>(t->keyLen) + 5, '\xFF'); }
// Just after `entry`, for a forward step.
std::string After(const std::string& entry) { return entry + '\0'; }

// Positions on the entry `it` of the selected tag.
int GoEntry(DATA4* d, const std::string& entry) {
    int rc = ReadRecord(d, static_cast<long>(EntryRecord(entry)));
    if (rc < 0) return rc;
    if (rc == r4entry) {
        // The index names a record beyond the table: treat as the end.
        PositionEof(d);
        return r4eof;
    }
    d->cursor = entry;
    d->cursorValid = true;
    MarkWalked(d, d->recNo);
    return 0;
}

int Prepare(DATA4* d) {
    int rc = FlushRecord(d);
    if (rc < 0 || rc == r4locked || rc == r4unique) return rc;
    StartWalk(d);
    rc = RefreshCount(d);
    if (rc < 0) return rc;
    return SyncIndex(d);
}

void EnsureCursor(DATA4* d) {
    if (d->cursorValid || !d->selected) return;
    if (d->eof || d->recNo < 1) {
        d->cursor.assign(static_cast<size_t>(d->selected->keyLen) + 4, d->recNo < 1 ? '\0' : '\xFF');
    } else {
        d->cursor = EntryOf(d->selected->expr->Key(), static_cast<uint32_t>(d->recNo));
    }
    d->cursorValid = true;
}

std::string SeekKey(TAG4* t, const char* key, size_t len) {
    if (t->keyType == 'C') return std::string(key, std::min(len, static_cast<size_t>(t->keyLen)));
    Value v;
    v.s.assign(key, len);
    return ValueToKey(v, t->keyType, t->keyLen);
}

int SeekIn(DATA4* d, TAG4* t, const std::string& key, bool position) {
    std::string entry;
    if (int rc = StepTo(d, t, key, false, false, entry); rc < 0) return rc;
    if (entry.empty()) {
        if (position) PositionEof(d);
        return r4eof;
    }
    bool found = entry.compare(0, key.size(), key) == 0;
    if (position) {
        int rc = ReadRecord(d, static_cast<long>(EntryRecord(entry)));
        if (rc < 0) return rc;
        if (t == d->selected) {
            d->cursor = entry;
            d->cursorValid = true;
        } else {
            d->cursorValid = false;
        }
    }
    return found ? 0 : r4after;
}

int Seek(DATA4* d, const char* key, size_t len, bool next, bool raw = false) {
    if (!d) return e4parm;
    if (!key) return Fail(d->code, e4parm, d->path + ": seek without a key");
    TAG4* t = DefaultTag(d);
    if (!t) return r4noTag;
    int rc = Prepare(d);
    if (rc) return rc;
    std::string k = raw ? std::string(key, len) : SeekKey(t, key, len);
    if (next && !d->eof && d->recNo >= 1) {
        // Where the handle stands in this tag: the walk's own position, or the current record.
        std::string cur;
        if (t == d->selected) {
            EnsureCursor(d);
            cur = d->cursor;
        } else {
            cur = EntryOf(t->expr->Key(), static_cast<uint32_t>(d->recNo));
        }
        if (cur.compare(0, k.size(), k) == 0) {
            std::string entry;
            if ((rc = StepTo(d, t, After(cur), false, false, entry)) < 0) return rc;
            if (entry.empty()) {
                PositionEof(d);
                return r4eof;
            }
            rc = ReadRecord(d, static_cast<long>(EntryRecord(entry)));
            if (rc < 0) return rc;
            if (t == d->selected) {
                d->cursor = entry;
                d->cursorValid = true;
            }
            return entry.compare(0, k.size(), k) == 0 ? 0 : r4after;
        }
    }
    return SeekIn(d, t, k, true);
}

}  // namespace

// ---- Positioning ----

int d4top(DATA4* d) {
    if (!d) return e4parm;
    int rc = Prepare(d);
    if (rc) return rc;
    if (d->selected) {
        std::string entry;
        if ((rc = StepTo(d, d->selected, {}, false, false, entry)) < 0) return rc;
        if (entry.empty()) {
            PositionEof(d);
            return r4eof;
        }
        rc = GoEntry(d, entry);
        d->bof = false;
        return rc;
    }
    if (d->recCount == 0) {
        PositionEof(d);
        return r4eof;
    }
    return ReadRecord(d, 1);
}

int d4bottom(DATA4* d) {
    if (!d) return e4parm;
    int rc = Prepare(d);
    if (rc) return rc;
    if (d->selected) {
        std::string entry;
        if ((rc = StepTo(d, d->selected, AfterAll(d->selected), true, false, entry)) < 0) return rc;
        if (entry.empty()) {
            PositionEof(d);
            return r4eof;
        }
        return GoEntry(d, entry);
    }
    if (d->recCount == 0) {
        PositionEof(d);
        return r4eof;
    }
    return ReadRecord(d, d->recCount);
}

int d4skip(DATA4* d, long n) {
    if (!d) return e4parm;
    int rc = FlushRecord(d);
    if (rc < 0 || rc == r4locked || rc == r4unique) return rc;
    if (d->selected) {
        if ((rc = RefreshCount(d)) < 0) return rc;
        if ((rc = SyncIndex(d)) < 0) return rc;
        TAG4* t = d->selected;
        EnsureCursor(d);
        std::string cur = d->cursor;
        // A turn starts a new walk from the current record.
        const int direction = n > 0 ? 1 : (n < 0 ? -1 : d->walkDirection);
        if (direction != d->walkDirection) {
            StartWalk(d);
            d->walkDirection = direction;
            if (!d->eof) MarkWalked(d, d->recNo);
        }
        std::string next;
        for (long i = 0; i < n; ++i) {
            if ((rc = StepTo(d, t, After(cur), false, true, next)) < 0) return rc;
            if (next.empty()) {
                PositionEof(d);
                return r4eof;
            }
            cur = std::move(next);
        }
        for (long i = 0; i > n; --i) {
            if ((rc = StepTo(d, t, cur, true, true, next)) < 0) return rc;
            if (next.empty()) {
                if ((rc = StepTo(d, t, {}, false, false, next)) < 0) return rc;
                if (next.empty()) {
                    PositionEof(d);
                    return r4eof;
                }
                rc = GoEntry(d, next);
                d->bof = true;
                return rc ? rc : r4bof;
            }
            cur = std::move(next);
        }
        if (n == 0 && d->eof) return r4eof;
        return GoEntry(d, cur);
    }
    long target = (d->eof ? d->recCount + 1 : d->recNo) + n;
    if (target > d->recCount && (rc = RefreshCount(d)) < 0) return rc;
    if (target > d->recCount) {
        PositionEof(d);
        return r4eof;
    }
    if (target < 1) {
        if (d->recCount == 0) {
            PositionEof(d);
            return r4eof;
        }
        rc = ReadRecord(d, 1);
        d->bof = true;
        return rc ? rc : r4bof;
    }
    return ReadRecord(d, target);
}

int d4readRecords(DATA4* d, int (*visit)(void* context, long recNo, const char* record), void* context) {
    if (!d || !visit) return e4parm;
    int rc = FlushRecord(d);
    if (rc < 0 || rc == r4locked || rc == r4unique) return rc;
    if ((rc = RefreshCount(d)) < 0) return rc;
    return ReadRecordRuns(d, d->recCount, [&](long rec, const char* record) { return visit(context, rec, record) != 0; });
}

int d4recordCache(DATA4* d, long bytes) {
    if (!d || bytes < 0) return e4parm;
    DropKeptRecords(d);
    if (bytes == 0) d->kept.slotOf = {};
    d->kept.budget = static_cast<size_t>(bytes);
    return 0;
}

int d4readSpanBegin(DATA4* d, const long* records, long count) {
    if (!d || count < 0 || (count && !records)) return e4parm;
    DATA4::SpanCache& k = d->kept;
    if (k.budget == 0) return 0;
    if (k.spans++ > 0) return 0;  // the outermost span checked
    // The stamp before any record: a write that lands after this read leaves a newer one.
    uint8_t b[8];
    if (!d->dbf.readAt(kChangeStampOffset, b, 8)) {
        k.spans = 0;
        return Fail(d->code, e4read, d->path + ": cannot read the header", d->path);
    }
    const uint64_t stamp = win::Load64(b, win::ByteOrder::Little);
    if (!k.known || stamp != k.stamp || ReadsJournalRecords(d)) DropKeptRecords(d);
    k.known = true;
    k.stamp = stamp;
    if (int rc = RefreshCount(d); rc < 0) {
        k.spans = 0;
        return rc;
    }
    // The records not kept yet, in runs: a gap of unwanted records is read through while it
    // costs less than another read would (about 8 KiB), up to 256 KiB a read.
    const size_t len = d->recordLen;
    if (len == 0 || k.budget < len || ReadsJournalRecords(d)) return 0;
    const long gap = std::max<long>(1, static_cast<long>((size_t{8} << 10) / len));
    const long most = std::max<long>(1, static_cast<long>((size_t{256} << 10) / len));
    std::vector<char> run;
    for (long i = 0; i < count;) {
        const long first = records[i];
        if (first < 1 || first > d->recCount || IsKept(k, first)) {
            ++i;
            continue;
        }
        if (k.bytes && k.used == k.slots) break;
        long j = i + 1, last = first;
        while (j < count && records[j] > last && records[j] <= d->recCount && records[j] - last <= gap &&
               records[j] - first < most) {
            last = records[j];
            ++j;
        }
        const size_t n = static_cast<size_t>(last - first + 1);
        run.resize(n * len);
        if (!ReadRecordBytes(d, RecordPos(d, first), run.data(), run.size())) {
            k.spans = 0;
            return Fail(d->code, e4read, d->path + ": cannot read records from " + std::to_string(first), d->path);
        }
        for (long m = i; m < j; ++m) {
            char* record = run.data() + static_cast<size_t>(records[m] - first) * len;
            OverlayRecord(d, RecordPos(d, records[m]), record);
            KeepRecord(d, records[m], record);
        }
        i = j;
    }
    return 0;
}

int d4readSpanMemos(DATA4* d, FIELD4* const* fields, int fieldCount, const long* records, long count) {
    if (!d || fieldCount < 0 || count < 0 || (fieldCount && !fields) || (count && !records)) return e4parm;
    for (int i = 0; i < fieldCount; ++i)
        if (!fields[i] || fields[i]->data != d || fields[i]->type != 'M') return Fail(d->code, e4parm, "d4readSpanMemos: not a memo field of the table");
    DATA4::SpanCache& k = d->kept;
    // Memos are kept only beside the records whose pointers name them.
    if (!d->memo || k.spans == 0 || k.used == 0 || fieldCount == 0 || ReadsJournalRecords(d)) return 0;
    std::vector<uint32_t> blocks;
    blocks.reserve(static_cast<size_t>(count) * static_cast<size_t>(fieldCount));
    for (long i = 0; i < count; ++i) {
        if (!IsKept(k, records[i])) continue;
        const char* record = k.bytes.get() + (k.slotOf[static_cast<size_t>(records[i])] - 1) * d->recordLen;
        for (int f = 0; f < fieldCount; ++f) {
            const uint32_t block =
                win::Load32(reinterpret_cast<const uint8_t*>(record + 1 + fields[f]->offset), win::ByteOrder::Little);
            if (block != 0 && !k.memos.count(block)) blocks.push_back(block);
        }
    }
    std::sort(blocks.begin(), blocks.end());
    blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
    std::string err;
    const int rc = d->memo->ReadRuns(
        blocks,
        [&k](uint32_t block, std::string&& text, bool binary) {
            // Full: the rest is read when asked for.
            if (k.memoBytes + text.size() > k.budget) return;
            k.memoBytes += text.size();
            k.memos[block] = {std::move(text), binary};
        },
        err);
    return rc ? Fail(d->code, rc, err, d->memo->file().path()) : 0;
}

int d4readSpanEnd(DATA4* d) {
    if (!d) return e4parm;
    if (d->kept.spans > 0) --d->kept.spans;
    return 0;
}

int d4go(DATA4* d, long rec) {
    if (!d) return e4parm;
    int rc = FlushRecord(d);
    if (rc < 0 || rc == r4locked || rc == r4unique) return rc;
    rc = ReadRecord(d, rec);
    d->cursorValid = false;
    StartWalk(d);
    if (rc == r4entry) PositionEof(d);
    return rc;
}

long d4recNo(DATA4* d) { return d ? d->recNo : 0; }
long d4recCount(DATA4* d) {
    if (!d) return e4parm;
    RefreshCount(d);
    return d->recCount;
}
int d4eof(DATA4* d) { return d && d->eof; }
int d4bof(DATA4* d) { return d && d->bof; }
int d4deleted(DATA4* d) { return d && !d->record.empty() && d->record[0] == '*'; }

namespace xbase {
// Marks the buffer changed; refuses when the record must be locked first.
int MarkChanged(DATA4* d) {
    if (d->dbf.readOnly()) return Fail(d->code, e4permiss, d->path + ": the table was opened read-only", d->path);
    if (!d->appending && d->code->lockEnforce && Shared(d) && d->recNo >= 1 && d->recNo <= d->recCount &&
        !d->lockedRecords.count(d->recNo))
        return Fail(d->code, e4lock, d->path + ": record " + std::to_string(d->recNo) + " must be locked before it is changed", d->path);
    if (!d->changed) {
        d->changed = true;
        d->changeTimeMs = NowMs();
    }
    return 0;
}
}  // namespace xbase

int d4delete(DATA4* d) {
    if (!d) return e4parm;
    if (d->record[0] == '*') return 0;
    int rc = MarkChanged(d);
    if (rc) return rc;
    d->record[0] = '*';
    return 0;
}

int d4recall(DATA4* d) {
    if (!d) return e4parm;
    if (d->record[0] != '*') return 0;
    int rc = MarkChanged(d);
    if (rc) return rc;
    d->record[0] = ' ';
    return 0;
}

int d4blank(DATA4* d) {
    if (!d) return e4parm;
    int rc = MarkChanged(d);
    if (rc) return rc;
    char del = d->record[0];
    BlankBuffer(d, d->record);
    d->record[0] = del;
    for (auto& f : d->fields)
        if (f->type == 'M') {
            f->memo.clear();
            f->memoLoaded = true;
            f->memoChanged = true;
        }
    return 0;
}

int d4changed(DATA4* d, int flag) {
    if (!d) return e4parm;
    int old = d->changed;
    if (flag >= 0) d->changed = flag != 0;
    return old;
}

int d4appendStart(DATA4* d, int useMemoEntries) {
    if (!d) return e4parm;
    int rc = FlushRecord(d);
    if (rc < 0 || rc == r4locked) return rc;
    if (d->dbf.readOnly()) return Fail(d->code, e4permiss, d->path + ": the table was opened read-only", d->path);
    // The new record starts as a copy of the buffer; d4append copies the memos it still
    // points to into new blocks (read lazily: a d4blank in between costs nothing).
    (void)useMemoEntries;
    d->appending = true;
    d->changed = true;
    d->changeTimeMs = NowMs();
    d->record[0] = ' ';
    return 0;
}

namespace {

int64_t ReadNext(const uint8_t* e) { return static_cast<int64_t>(win::Load32(e + 19, win::ByteOrder::Little) | (uint64_t{win::Load32(e + 25, win::ByteOrder::Little)} << 32)); }
void PutNext(uint8_t* e, int64_t v) {
    win::Store32(e + 19, static_cast<uint32_t>(static_cast<uint64_t>(v)), win::ByteOrder::Little);
    win::Store32(e + 25, static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32), win::ByteOrder::Little);
}
uint64_t DescriptorPos(FIELD4* f) { return 32 + uint64_t(f->descriptor) * 32; }

int RefreshDescriptor(DATA4* d, FIELD4* f) {
    if (!Shared(d) && !d->appendLocked) return 0;
    if (d->exclusive || (d->appendLocked && d->nextHeld)) return 0;
    uint32_t unused = 0;
    return ReadCountAndNext(d, false, f, unused);
}

int StoreDescriptor(DATA4* d, FIELD4* f) {
    if (d->exclusive || d->tableLocked) {
        d->headerDirty = true;
        return 0;
    }
    if (!d->dbf.writeAt(DescriptorPos(f), d->header.data() + DescriptorPos(f), 32)) {
        d->nextHeld = false;
        return Fail(d->code, e4write, d->path + ": cannot write the field descriptors", d->path);
    }
    return 0;
}

}  // namespace

int xbase::ReadCountAndNext(DATA4* d, bool count, FIELD4* next, uint32_t& n) {
    const uint64_t from = count ? 4 : DescriptorPos(next), to = next ? DescriptorPos(next) + 32 : 8;
    // Read before most seeks of a shared table: the bytes of the common case (the count, and
    // the descriptor of a leading id field) go on the stack.
    std::array<uint8_t, 512> near;
    std::vector<uint8_t> far;
    uint8_t* bytes = near.data();
    if (to - from > near.size()) bytes = (far.resize(to - from), far.data());
    if (!d->dbf.readAt(from, bytes, to - from))
        return Fail(d->code, e4read, d->path + (count ? ": cannot read the record count" : ": cannot read the field descriptors"), d->path);
    if (count) n = win::Load32(bytes, win::ByteOrder::Little);
    if (next) std::memcpy(d->header.data() + DescriptorPos(next), bytes + (DescriptorPos(next) - from), 32);
    d->nextHeld = d->nextHeld || (next && d->appendLocked);
    return 0;
}

int d4append(DATA4* d) {
    if (!d) return e4parm;
    CODE4* c = d->code;
    if (d->dbf.readOnly()) return Fail(c, e4permiss, d->path + ": the table was opened read-only", d->path);
    if (!d->appending) {
        int rc = d4appendStart(d, 0);
        if (rc) return rc;
    }
    int rc = 0;
    if (!d->exclusive && !d->tableLocked && !d->appendLocked) {
        if (LockAttempt(d, kLockBase, 1)) return r4locked;
        d->appendLocked = true;
    }
    // Under the append lock the count and the next number, once read in this hold, change only
    // by this handle; both are read in one read when neither is known.
    if (!d->exclusive && !d->tableLocked && !d->countHeld) {
        uint32_t n = 0;
        if ((rc = ReadCountAndNext(d, true, d->nextHeld ? nullptr : d->autoIncrement, n)) < 0) return rc;
        d->recCount = n;
        d->countHeld = true;
    }
    const long rec = d->recCount + 1;
    if (static_cast<uint64_t>(rec) > kMaxRecords) return Fail(c, e4write, d->path + ": the table is full", d->path);
    if (FIELD4* f = d->autoIncrement) {
        if ((rc = RefreshDescriptor(d, f)) < 0) return rc;
        uint8_t* e = d->header.data() + DescriptorPos(f);
        int64_t next = ReadNext(e);
        int step = e[23] ? e[23] : 1;
        if (f->marker == r4autoIncrement) {
            f4assignDouble(f, static_cast<double>(next));
            PutNext(e, next + step);
        } else {
            // Numbering off: a caller key at or above the stored next value raises it.
            double key = f4double(f);
            if (key >= static_cast<double>(next) && key < 9.0e18) PutNext(e, static_cast<int64_t>(key) + 1);
        }
        if ((rc = StoreDescriptor(d, f)) < 0) return rc;
    }
    if (d->autoTimestamp && d->autoTimestamp->marker == r4autoTimestamp) ApplyTimestamp(d);
    const int64_t noted = NoteOwnWrite(d, rec);
    if ((rc = WriteMemos(d, true)) < 0 || (rc = WriteRecordAndKeys(d, rec, true)) < 0 || rc == r4unique) {
        ForgetOwnWrite(d, rec, noted);
        return rc;
    }
    d->recCount = rec;
    if (!d->exclusive && !d->tableLocked) {
        int h = WriteHeader(d);
        if (h < 0) {
            d->countHeld = d->nextHeld = false;  // read again: the file may hold either
            return h;
        }
    } else {
        d->headerDirty = true;
    }
    d->appending = false;
    d->recNo = rec;
    d->eof = d->bof = false;
    if (!d->exclusive && !d->tableLocked && LockAttempt(d, kLockBase - static_cast<uint64_t>(rec), 1) == 0)
        d->lockedRecords.insert(rec);
    if (d->selected && !d->cursorValid) EnsureCursor(d);
    return rc;
}

int d4write(DATA4* d, long rec) {
    if (!d) return e4parm;
    if (rec != -1 && rec != d->recNo) return Fail(d->code, e4parm, d->path + ": d4write writes only the current record", d->path);
    if (d->appending) return d4append(d);
    return FlushRecord(d);
}

int d4autoIncrementOff(DATA4* d) {
    if (!d) return e4parm;
    if (d->autoIncrement) d->autoIncrement->marker = 0;
    return 0;
}
int d4autoIncrementOn(DATA4* d) {
    if (!d) return e4parm;
    if (d->autoIncrement) d->autoIncrement->marker = r4autoIncrement;
    return 0;
}
int d4autoTimestampOff(DATA4* d) {
    if (!d) return e4parm;
    if (d->autoTimestamp) d->autoTimestamp->marker = 0;
    return 0;
}
FIELD4* d4autoIncrementField(DATA4* d) {
    return d && d->autoIncrement && d->autoIncrement->marker == r4autoIncrement ? d->autoIncrement : nullptr;
}
int d4autoIncrementNextSet(DATA4* d, int64_t next) {
    if (!d || !d->autoIncrement) return d ? Fail(d->code, e4parm, "the table has no auto-increment field") : e4parm;
    bool took = false;
    if (!d->exclusive && !d->tableLocked && !d->appendLocked) {
        if (LockAttempt(d, kLockBase, 1)) return r4locked;
        took = true;
    }
    PutNext(d->header.data() + DescriptorPos(d->autoIncrement), next);
    int rc = d->exclusive ? (d->headerDirty = true, 0)
                          : (d->dbf.writeAt(DescriptorPos(d->autoIncrement), d->header.data() + DescriptorPos(d->autoIncrement), 32)
                                 ? 0 : Fail(d->code, e4write, d->path + ": cannot write the field descriptors"));
    if (took) d->dbf.unlock(kLockBase, 1);
    return rc;
}

// ---- Seeks ----

int d4seek(DATA4* d, const char* key) { return Seek(d, key, key ? std::strlen(key) : 0, false); }
int d4seekN(DATA4* d, const char* key, int len) { return Seek(d, len >= 0 ? key : nullptr, len >= 0 ? static_cast<size_t>(len) : 0, false); }
int d4seekNext(DATA4* d, const char* key) { return Seek(d, key, key ? std::strlen(key) : 0, true); }

namespace {
int SeekDouble(DATA4* d, double v, bool next) {
    if (!d) return e4parm;
    TAG4* t = DefaultTag(d);
    if (!t) return r4noTag;
    if (t->keyType == 'C') {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.0f", v);
        return Seek(d, buf, std::strlen(buf), next);
    }
    std::string k = EncodeDoubleKey(v);
    if (t->keyType == 'L') k = v != 0 ? "T" : "F";
    return Seek(d, k.data(), k.size(), next, true);
}
}  // namespace

int d4seekDouble(DATA4* d, double v) { return SeekDouble(d, v, false); }
int d4seekNextDouble(DATA4* d, double v) { return SeekDouble(d, v, true); }

// ---- Tags ----

TAG4* d4tag(DATA4* d, const char* name) {
    if (!d || !name || !d->index) return nullptr;
    std::string n = name;
    while (!n.empty() && n.back() == ' ') n.pop_back();
    for (auto& t : d->index->tags)
        if (::strcasecmp(t->name.c_str(), n.c_str()) == 0) return t.get();
    return nullptr;
}
TAG4* d4tagDefault(DATA4* d) { return d ? DefaultTag(d) : nullptr; }
void d4tagSelect(DATA4* d, TAG4* t) {
    if (!d) return;
    if (d->selected != t) {
        d->cursorValid = false;
        StartWalk(d);
    }
    d->selected = t;
}
TAG4* d4tagSelected(DATA4* d) { return d ? d->selected : nullptr; }
TAG4* d4tagNext(DATA4* d, TAG4* t) {
    if (!d || !d->index || d->index->tags.empty()) return nullptr;
    auto& v = d->index->tags;
    if (!t) return v.front().get();
    for (size_t i = 0; i + 1 < v.size(); ++i)
        if (v[i].get() == t) return v[i + 1].get();
    return nullptr;
}
int d4numTags(DATA4* d) { return d && d->index ? static_cast<int>(d->index->tags.size()) : 0; }
const char* t4alias(TAG4* t) { return t ? t->name.c_str() : nullptr; }
const char* t4expr(TAG4* t) { return t ? t->exprText.c_str() : nullptr; }
const char* t4filter(TAG4* t) { return t ? t->filterText.c_str() : nullptr; }
int t4unique(TAG4* t) { return t && t->unique ? t->uniqueMode : 0; }
int t4uniqueSet(TAG4* t, int mode) {
    if (!t) return e4parm;
    if (!t->unique) return 0;
    if (mode != r4unique && mode != r4uniqueContinue && mode != 0) return Fail(t->data->code, e4parm, "unique mode must be 0, 20 or 25");
    t->uniqueMode = mode;
    return 0;
}

int t4seekN(TAG4* t, const char* key, int len, int positionRecord) {
    if (!t) return e4parm;
    if (!key || len < 0) return Fail(t->data->code, e4parm, "t4seekN: no key");
    DATA4* d = t->data;
    // Without positioning the buffer stays as it is, but records others appended still count.
    int rc = positionRecord ? Prepare(d) : RefreshCount(d);
    if (rc == 0 && !positionRecord) rc = SyncIndex(d);
    if (rc) return rc;
    return SeekIn(d, t, SeekKey(t, key, static_cast<size_t>(len)), positionRecord != 0);
}

int t4keyLen(TAG4* t) { return t ? t->keyLen : e4parm; }

int t4keyDouble(TAG4* t, double value, char* key) {
    if (!t || !key) return e4parm;
    if (t->keyType == 'C') return -1;
    const std::string k = t->keyType == 'L' ? std::string(value != 0 ? "T" : "F") : EncodeDoubleKey(value);
    std::memcpy(key, k.data(), k.size());
    return static_cast<int>(k.size());
}

int d4seenChanges(DATA4* d, uint64_t* generation) {
    if (!d || !generation) return e4parm;
    int rc = RefreshCount(d);
    if (rc == 0) rc = SyncIndex(d);
    if (rc) return rc;
    *generation = d->generation;
    return 0;
}

int t4keyScan(TAG4* t, const char* from, int fromLen, int (*visit)(void* context, const char* key, long recNo),
              void* context) {
    if (!t || !visit || fromLen < 0 || (fromLen && !from)) return e4parm;
    DATA4* d = t->data;
    // As a seek that does not position: records others appended count, and this handle's
    // own unwritten change (an append under way) stays as it is, unseen.
    int rc = RefreshCount(d);
    if (rc == 0) rc = SyncIndex(d);
    if (rc) return rc;
    const std::string start(from ? from : "", static_cast<size_t>(fromLen));
    return ScanTag(d, t, start, [&](const std::string& key, uint32_t rec) {
        return visit(context, key.data(), static_cast<long>(rec)) != 0;
    });
}

// ---- Locks ----

namespace {

void ReleaseAll(DATA4* d) {
    // Every lock of the range is one of these: a handle that holds none lets go of nothing.
    const bool holds = d->tableLocked || d->appendLocked || !d->lockedRecords.empty();
    if (!d->exclusive && holds) d->dbf.unlock(kTableLockStart, kTableLockLen);
    d->lockedRecords.clear();
    d->lockedRead = 0;
    d->tableLocked = false;
    d->appendLocked = false;
    d->countHeld = d->nextHeld = false;
}

int AutoUnlock(DATA4* d) {
    CODE4* c = d->code;
    if (c->unlockAuto == 1) return code4unlock(c);
    if (c->unlockAuto == 2) return d4unlock(d);
    return 0;
}

// After taking the whole table: see what others wrote before, then own it.
int TookTable(DATA4* d) {
    d->tableLocked = false;
    // Another handle's appends moved the next number on; under the table lock it is taken
    // from the header this handle holds (in the count's read, when both are wanted).
    int rc = 0;
    FIELD4* next = d->autoIncrement;
    if (next && !(d->appendLocked && (d->countHeld || d->nextHeld))) {
        uint32_t n = 0;
        rc = ReadCountAndNext(d, true, next, n);
        if (rc == 0) rc = TakeCount(d, n);
    } else {
        rc = RefreshCount(d);
        if (rc == 0 && next) rc = RefreshDescriptor(d, next);
    }
    if (rc == 0 && d->index) {
        // A crashed writer's journal goes in place before this handle reads records alone.
        const bool writer = !d->index->file.readOnly();
        IndexLock lock(d->index.get(), writer, true);
        rc = SyncIndex(d);
        if (rc == 0 && writer) rc = ReplayJournal(d);
    }
    if (rc == 0 && d->memo) {
        std::string err;
        uint8_t h[4];
        (void)h;
        rc = d->memo->Reload(err) ? Fail(d->code, e4memo, err) : 0;
    }
    d->tableLocked = true;
    return rc;
}

}  // namespace

namespace xbase {

// Readers that read to the end of the file (not to the count) would see the records a writer
// left past the count when it died between its records and the count (an append, or a batch
// holding the table). They go, their keys first, when nobody else writes the table: one
// attempt at the whole-table lock, which a live writer between its records and its count holds
// a part of.
int CutUncountedTail(DATA4* d) {
    if (d->dbf.readOnly() || d->temporary) return 0;
    auto end = [d] { return uint64_t{d->headerLen} + uint64_t(d->recCount) * d->recordLen; };
    if (const int64_t size = d->dbf.size(); size < 0 || uint64_t(size) <= end() + 1) return 0;
    const bool shared = !d->exclusive;
    if (shared) {
        if (!d->dbf.lock(kTableLockStart, kTableLockLen, true, false)) return 0;
        if (int rc = TookTable(d); rc < 0) {
            ReleaseAll(d);
            return rc;
        }
    }
    int rc = 0;
    if (const int64_t size = d->dbf.size(); size > 0 && uint64_t(size) > end() + 1) {
        if (d->index) rc = DropUncountedEntries(d, static_cast<uint32_t>(d->recCount) + 1);
        if (rc == 0 && d->index && d->index->dirty) rc = WriteIndex(d);
        static const uint8_t kEndMark = 0x1A;
        if (rc == 0 && (!d->dbf.truncate(end()) || !d->dbf.writeAt(end(), &kEndMark, 1)))
            rc = Fail(d->code, e4write, d->path + ": cannot cut the records past the count", d->path);
        ForgetCachedRecords(d);
    }
    if (shared) {
        const int u = d4unlock(d);
        if (rc == 0) rc = u;
    }
    return rc;
}

}  // namespace xbase

int d4lock(DATA4* d, long rec) {
    if (!d) return e4parm;
    if (d->exclusive || d->tableLocked || d->lockedRecords.count(rec)) return 0;
    int rc = AutoUnlock(d);
    if (rc < 0) return rc;
    if (LockAttempt(d, kLockBase - static_cast<uint64_t>(rec), 1)) return r4locked;
    d->lockedRecords.insert(rec);
    // A record read before the lock may be stale.
    if (rec == d->recNo && !d->changed && !d->eof) ReadRecord(d, rec);
    return 0;
}

namespace {

int LockTable(DATA4* d, uint64_t start, uint64_t len) {
    if (!d) return e4parm;
    if (d->exclusive || d->tableLocked) return 0;
    int rc = AutoUnlock(d);
    if (rc < 0) return rc;
    if (LockAttempt(d, start, len)) return r4locked;
    return TookTable(d);
}

}  // namespace

int d4lockAll(DATA4* d) { return LockTable(d, kTableLockStart, kTableLockLen); }
int d4lockAllShort(DATA4* d) { return LockTable(d, kShortTableLockStart, kShortTableLockLen); }

int d4lockAppend(DATA4* d) {
    if (!d) return e4parm;
    if (d->exclusive || d->tableLocked || d->appendLocked) return 0;
    if (LockAttempt(d, kLockBase, 1)) return r4locked;
    d->appendLocked = true;
    return 0;
}

int d4lockAdd(DATA4* d, long rec) {
    if (!d) return e4parm;
    d->queuedLocks.push_back(rec);
    return 0;
}
int d4lockAddAll(DATA4* d) { return d4lockAdd(d, 0); }

int code4lock(CODE4* c) {
    if (!c) return e4parm;
    struct Taken {
        DATA4* d;
        long rec;
    };
    std::vector<Taken> taken;
    for (DATA4* d : c->tables) {
        for (long rec : d->queuedLocks) {
            if (d->exclusive || d->tableLocked || (rec && d->lockedRecords.count(rec))) continue;
            uint64_t start = rec ? kLockBase - static_cast<uint64_t>(rec) : kTableLockStart;
            uint64_t len = rec ? 1 : kTableLockLen;
            if (LockAttempt(d, start, len)) {
                for (auto& t : taken) {
                    if (t.rec) {
                        t.d->dbf.unlock(kLockBase - static_cast<uint64_t>(t.rec), 1);
                        t.d->lockedRecords.erase(t.rec);
                        t.d->lockedRead = 0;
                    } else {
                        ReleaseAll(t.d);
                    }
                }
                return r4locked;
            }
            taken.push_back({d, rec});
            if (rec) {
                d->lockedRecords.insert(rec);
            } else {
                int rc = TookTable(d);
                if (rc < 0) return rc;
            }
        }
    }
    code4lockClear(c);
    return 0;
}

void code4lockClear(CODE4* c) {
    if (!c) return;
    for (DATA4* d : c->tables) d->queuedLocks.clear();
}

int d4unlock(DATA4* d) {
    if (!d) return e4parm;
    int rc = FlushRecord(d);
    if (rc > 0 && rc != r4uniqueContinue) rc = 0;
    if (d->tableLocked && !d->dbf.readOnly()) {
        // What was deferred while the table was ours goes out before others may look.
        int r = 0;
        d->tableLocked = false;
        // The records first, then the keys that name them, then the count.
        r = WriteHeldAppends(d);
        if (r == 0 && d->index && d->index->dirty) r = WriteIndex(d);
        if (r == 0 && d->headerDirty) r = WriteHeader(d);
        if (r == 0) PassStep("count written");
        if (r == 0 && d->memo) {
            std::string err;
            if (d->memo->Flush(err)) r = Fail(d->code, e4write, err);
        }
        d->tableLocked = true;
        if (r < 0 && rc == 0) rc = r;
    }
    // Records that could not be written go: the count that would name them was not written.
    d->held.bytes.clear();
    ReleaseAll(d);
    return rc < 0 ? rc : 0;
}

int code4unlock(CODE4* c) {
    if (!c) return e4parm;
    int rc = 0;
    for (DATA4* d : c->tables) {
        int r = d4unlock(d);
        if (r < 0 && rc == 0) rc = r;
    }
    return rc;
}
