// Tables: the data file header, creating and opening the file trio, the index as the
// handle knows it (tag headers, pages through the context's cache, tags read into memory,
// writes in place or laid out whole), flushing and closing.
#include "CdxFile.h"
#include "Engine.h"
#include "MemoFile.h"
#include "Steps.h"
#include "TagRun.h"

#include "Win/ByteCursor.h"
#include "Win/TempFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <strings.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace xbase;
namespace fs = std::filesystem;

namespace xbase {

namespace {

constexpr uint8_t kVersion = 0x30;
constexpr uint8_t kFlagCdx = 0x01;
constexpr uint8_t kFlagMemo = 0x02;
constexpr size_t kBacklink = 263;


std::string Hex(unsigned v) {
    char b[8];
    std::snprintf(b, sizeof b, "0x%02X", v);
    return b;
}

// Fixed widths of the types that have one.
int FixedWidth(char type) {
    switch (type) {
        case 'L': return 1;
        case 'D': case 'B': case 'T': return 8;
        case 'M': case 'I': return 4;
        default: return 0;
    }
}

}  // namespace

std::string EntryOf(const std::string& key, uint32_t rec) {
    std::string e;
    AssignEntry(e, key, rec);
    return e;
}

void AssignEntry(std::string& entry, std::string_view key, uint32_t rec) {
    // Room for the record and a walk's trailing mark: a long key is copied once, into the
    // buffer the entry already has.
    entry.reserve(key.size() + 5);
    entry.assign(key);
    uint8_t b[4];
    win::Store32(b, rec, win::ByteOrder::Big);
    entry.append(reinterpret_cast<const char*>(b), 4);
}

uint32_t EntryRecord(const std::string& entry) {
    return win::Load32(reinterpret_cast<const uint8_t*>(entry.data()) + entry.size() - 4, win::ByteOrder::Big);
}

bool Shared(const DATA4* d) { return !d->exclusive && !d->tableLocked; }

// Parses and checks the header image; fills the field list.
int ParseHeader(DATA4* d, int64_t fileSize) {
    const std::string& path = d->path;
    CODE4* c = d->code;
    const std::vector<uint8_t>& h = d->header;
    const uint8_t version = h[0];
    if (version != 0x30 && version != 0x31 && version != 0x32)
        return Fail(c, e4data, path + ": version byte " + Hex(version) + " is not a Visual FoxPro table", path);
    d->headerLen = win::Load16(&h[8], win::ByteOrder::Little);
    d->recordLen = win::Load16(&h[10], win::ByteOrder::Little);
    const uint32_t count = win::Load32(&h[4], win::ByteOrder::Little);
    d->fields.clear();
    d->memoFields.clear();
    // The descriptors run up to the terminator byte, which must start a 32-byte slot.
    size_t end = 0;
    for (size_t pos = 32; pos < d->headerLen; pos += 32)
        if (h[pos] == 0x0D) {
            end = pos;
            break;
        }
    if (!end) return Fail(c, e4data, path + ": the field terminator 0x0D is missing", path);
    uint32_t offset = 0;
    for (size_t pos = 32; pos < end; pos += 32) {
        auto f = std::make_unique<FIELD4>();
        const uint8_t* p = &h[pos];
        f->data = d;
        f->name.assign(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), 11));
        f->type = static_cast<char>(p[11]);
        f->len = p[16];
        f->dec = p[17];
        f->binary = (p[18] & 0x04) != 0;
        f->marker = (p[24] == r4autoIncrement || p[24] == r4autoTimestamp) ? p[24] : 0;
        f->descriptor = static_cast<int>((pos - 32) / 32);
        if (f->type == 'F') f->type = 'N';
        if (f->type == 'C') {
            f->len += f->dec * 256;
            f->dec = 0;
        }
        const char* known = "CNLDMBIT";
        if (!std::strchr(known, f->type) || f->type == 0)
            return Fail(c, e4fieldType, path + ": field " + f->name + " has unknown type " + Hex(static_cast<unsigned char>(f->type)), path, f->name);
        int fixed = FixedWidth(f->type);
        if ((fixed && f->len != fixed) || f->len == 0 || (f->type == 'N' && f->len > 20))
            return Fail(c, e4data, path + ": field " + f->name + " of type " + std::string(1, f->type) + " has width " + std::to_string(f->len), path, f->name);
        f->offset = static_cast<int>(offset);
        offset += static_cast<uint32_t>(f->len);
        if (f->marker == r4autoIncrement) d->autoIncrement = f.get();
        if (f->marker == r4autoTimestamp) d->autoTimestamp = f.get();
        if (f->type == 'M') d->memoFields.push_back(f.get());
        d->fields.push_back(std::move(f));
    }
    if (d->fields.empty()) return Fail(c, e4data, path + ": the table has no fields", path);
    if (d->recordLen != offset + 1)
        return Fail(c, e4data, path + ": record length " + std::to_string(d->recordLen) + " does not match the fields (" + std::to_string(offset + 1) + ")", path);
    if (d->headerLen > fileSize)
        return Fail(c, e4data, path + ": header length " + std::to_string(d->headerLen) + " exceeds the file length " + std::to_string(fileSize), path);
    if (uint64_t{d->headerLen} + uint64_t{count} * d->recordLen > uint64_t(fileSize))
        return Fail(c, e4data, path + ": record count " + std::to_string(count) + " runs past the end of the file (" + std::to_string(fileSize) + " bytes)", path);
    d->recCount = count;
    d->countHeld = d->nextHeld = false;
    return 0;
}

int WriteHeader(DATA4* d) {
    if (d->dbf.readOnly()) return 0;
    // The count may name held appends: they go into the file first.
    if (int rc = WriteHeldAppends(d); rc < 0) return rc;
    std::time_t now = std::time(nullptr);
    std::tm tm;
    gmtime_r(&now, &tm);
    d->header[1] = static_cast<uint8_t>(tm.tm_year % 256);
    d->header[2] = static_cast<uint8_t>(tm.tm_mon + 1);
    d->header[3] = static_cast<uint8_t>(tm.tm_mday);
    win::Store32(&d->header[4], static_cast<uint32_t>(d->recCount), win::ByteOrder::Little);
    RenewStamp(d, d->header);
    if (!d->dbf.writeAt(0, d->header.data(), d->header.size()))
        return Fail(d->code, e4write, d->path + ": cannot write the header", d->path);
    d->headerDirty = false;
    return 0;
}

int RefreshCount(DATA4* d) {
    if (!Shared(d) || (d->appendLocked && d->countHeld)) return 0;
    // Under the append lock the next number comes in the same read: the append it is taken for
    // reads it next.
    uint32_t n = 0;
    if (int rc = ReadCountAndNext(d, true, d->appendLocked && !d->nextHeld ? d->autoIncrement : nullptr, n); rc < 0) return rc;
    return TakeCount(d, n);
}

int TakeCount(DATA4* d, uint32_t n) {
    // The count seen before was checked against the file then: only a new one is again.
    if (n != d->recCount) {
        int64_t size = d->dbf.size();
        if (uint64_t{d->headerLen} + uint64_t{n} * d->recordLen > uint64_t(size))
            return Fail(d->code, e4data, d->path + ": record count " + std::to_string(n) + " runs past the end of the file", d->path);
        Changed(d);
        d->recCount = n;
    }
    d->countHeld = d->appendLocked;
    return 0;
}

namespace {

// Makes a tag object from its definition; checks expression, filter and key length.
int MakeTag(DATA4* d, const std::string& name, const std::string& expr, const std::string& filter,
            bool unique, int uniqueMode, std::unique_ptr<TAG4>& out) {
    CODE4* c = d->code;
    auto t = std::make_unique<TAG4>();
    t->data = d;
    t->name = name;
    t->exprText = expr;
    t->filterText = filter;
    int code = 0;
    std::string err;
    t->expr = Expr::Parse(d, expr, code, err);
    if (!t->expr) return Fail(c, code, d->path + ": tag " + name + ": key expression \"" + expr + "\": " + err, d->path, name);
    if (!filter.empty()) {
        t->filter = Expr::Parse(d, filter, code, err);
        if (!t->filter) return Fail(c, code, d->path + ": tag " + name + ": filter \"" + filter + "\": " + err, d->path, name);
        if (t->filter->type() != 'L') return Fail(c, e4tagInfo, d->path + ": tag " + name + ": the filter is not logical", d->path, name);
    }
    char type = t->expr->type();
    t->keyType = type == 'C' ? 'C' : (type == 'L' ? 'L' : 'N');
    if (type == 'D' || type == 'T') t->keyType = type;
    t->keyLen = t->expr->length();
    if (t->keyLen < 1 || t->keyLen > 240)
        return Fail(c, e4tagInfo, d->path + ": tag " + name + ": key length " + std::to_string(t->keyLen) + " is outside 1 to 240", d->path, name);
    t->unique = unique;
    t->uniqueMode = unique ? uniqueMode : 0;
    out = std::move(t);
    return 0;
}

}  // namespace

int ReadIndexFile(DATA4* d, std::vector<uint8_t>& image, std::vector<uint32_t>& pages,
                  std::vector<CdxRecordImage>& records) {
    INDEX4* ix = d->index.get();
    int64_t size = ix->file.size();
    if (size < 0) return Fail(d->code, e4read, ix->file.path() + ": cannot read the index", ix->file.path());
    if (size > (int64_t{1} << 34)) return Fail(d->code, e4index, ix->file.path() + ": index file too large", ix->file.path());
    image.resize(static_cast<size_t>(size));
    if (size && !ix->file.readAt(0, image.data(), image.size()))
        return Fail(d->code, e4read, ix->file.path() + ": cannot read the index", ix->file.path());
    d->code->pagesRead += static_cast<long>((image.size() + kCdxPage - 1) / kCdxPage);
    std::string err;
    if (ApplyCdxJournal(image, ix->file.path(), pages, records, err)) return Fail(d->code, e4index, err, ix->file.path());
    return 0;
}

int ReplayJournal(DATA4* d) {
    INDEX4* ix = d->index.get();
    if (ix->pendingPages.empty()) return 0;
    ix->syncedHold = 0;  // the file's pages change beneath what is held of them
    for (const auto& r : ix->pendingRecords)
        if (!d->dbf.writeAt(r.pos, r.bytes.data(), r.bytes.size()))
            return Fail(d->code, e4write, d->path + ": cannot write a record from the index journal", d->path);
    if (!ix->pendingRecords.empty())
        if (int rc = StampChange(d); rc < 0) return rc;
    ForgetCachedRecords(d);
    for (auto it = ix->pendingPages.rbegin(); it != ix->pendingPages.rend(); ++it)  // the first page, which ends the journal, last
        if (!ix->file.writeAt(it->first, it->second.data(), kCdxPage))
            return Fail(d->code, e4write, ix->file.path() + ": cannot write the index", ix->file.path());
    d->code->pagesWritten += static_cast<long>(ix->pendingPages.size());
    ix->pendingPages.clear();
    ix->pendingRecords.clear();
    return 0;
}

void OverlayRecord(DATA4* d, uint64_t pos, char* buffer) {
    if (!d->index) return;
    for (const auto& r : d->index->pendingRecords)
        if (r.pos == pos) std::memcpy(buffer, r.bytes.data(), std::min<size_t>(r.bytes.size(), d->recordLen));
}

namespace {

// Loads the whole index into memory; tag objects keep their identity across reloads.
int LoadIndexImage(DATA4* d);
int RefreshIndex(DATA4* d);

int LoadIndex(DATA4* d) {
    try {
        return LoadIndexImage(d);
    } catch (const std::bad_alloc&) {
        return Fail(d->code, e4memory, d->index->file.path() + ": not enough memory for the index", d->index->file.path());
    }
}

// The page at `off` as this handle knows the file: a pending journal's image or a held page.
// A pending journal's page or a held one current for a tag last changed at `need` (0 for the
// directory and the tag headers).
const uint8_t* HeldPage(INDEX4* ix, uint32_t off, uint32_t need = 0) {
    auto it = ix->pendingPages.find(off);
    if (it != ix->pendingPages.end()) return it->second.data();
    return ix->data->code->pages.Find(ix, off, need);
}

// Reads [at, at + len) of the file (within the size last seen) into `out`.
bool ReadPages(DATA4* d, uint64_t at, uint64_t len, std::vector<uint8_t>& out) {
    INDEX4* ix = d->index.get();
    out.resize(len);
    if (at + len > ix->fileSize || (len && !ix->file.readAt(at, out.data(), len))) return false;
    d->code->pagesRead += static_cast<long>((len + kCdxPage - 1) / kCdxPage);
    return true;
}

// Reads the pages of [at, at + len) into the cache in one read, stamped with the counter the
// file has (or a lower one).
bool CachePages(DATA4* d, uint64_t at, uint64_t len, uint32_t stamp) {
    std::vector<uint8_t> bytes;
    if (!ReadPages(d, at, len, bytes)) return false;
    if (at == 0 && len >= kCdxPage) stamp = win::Load32(bytes.data() + kCdxCounterOffset, win::ByteOrder::Little);
    for (uint64_t p = 0; p + kCdxPage <= len; p += kCdxPage)
        d->code->pages.Put(d->index.get(), static_cast<uint32_t>(at + p), bytes.data() + p, stamp);
    return true;
}

// A held page, or the file's page read into the cache (the caller holds the index lock).
// The file holds what the handle last saw (counter) while the lock is held.
const uint8_t* FilePage(DATA4* d, uint32_t off, uint32_t need = 0) {
    INDEX4* ix = d->index.get();
    if (const uint8_t* p = HeldPage(ix, off, need)) return p;
    uint8_t page[kCdxPage];
    if (uint64_t{off} + kCdxPage > ix->fileSize || !ix->file.readAt(off, page, kCdxPage)) return nullptr;
    ++d->code->pagesRead;
    return d->code->pages.Put(ix, off, page, ix->counter);
}

// A journal is pending (or the first page cannot be read).
bool JournalPending(DATA4* d) {
    const uint8_t* head = FilePage(d, 0);
    return !head || win::Load32(head + kCdxJournalOffset, win::ByteOrder::Little) != 0;
}

// What a tree walk needs of a tag's header.
CdxTagHeader TagHeader(const TAG4* t) {
    CdxTagHeader h;
    h.name = t->name;
    h.offset = t->imageBase;
    h.root = t->root;
    h.keyLen = t->keyLen;
    return h;
}

// A page as this handle's deferred edit left it, else as FilePage has it.
const uint8_t* EditedPage(DATA4* d, uint32_t off, uint32_t need) {
    if (const CdxTreeEdit* edit = d->index->edit.get())
        if (const uint8_t* p = edit->Held(off)) return p;
    return FilePage(d, off, need);
}

// Pages of a region read whole, which starts at file offset `base`.
CdxPageRead RegionReader(uint32_t base, const std::vector<uint8_t>& region) {
    return [base, &region](uint32_t off) -> const uint8_t* {
        return off >= base && uint64_t{off} - base + kCdxPage <= region.size() ? region.data() + (off - base) : nullptr;
    };
}

// Takes the tag's place from its header: the region runs to the next tag's header or the end.
void PlaceTag(TAG4* t, const CdxTagHeader& h, uint64_t end) {
    t->imageBase = h.offset;
    // Another writer changed the tag: what is held of it from before is stale.
    if (h.counter != t->headerCounter) t->pagesFrom = h.counter;
    t->headerCounter = h.counter;
    t->root = t->fileRoot = h.root;
    t->stampSlot = h.slot;
    const uint64_t size = end > h.offset ? (end - h.offset) / kCdxPage * kCdxPage : 0;
    t->regionSize = static_cast<uint32_t>(size);
}

uint64_t RegionEnd(const std::vector<CdxTagHeader>& headers, size_t i, uint64_t fileSize) {
    return i + 1 < headers.size() ? headers[i + 1].offset : fileSize;
}

int CheckKeyLength(DATA4* d, TAG4* t, const CdxTagHeader& h) {
    if (t->keyLen == h.keyLen) return 0;
    const std::string& path = d->index->file.path();
    return Fail(d->code, e4index, path + ": tag " + h.name + ": key length " + std::to_string(h.keyLen) + " does not match its expression (" + std::to_string(t->keyLen) + ")", path, h.name);
}

int DecodeTag(DATA4* d, TAG4* t, const CdxTagHeader& h, const CdxPageRead& read) {
    INDEX4* ix = d->index.get();
    std::string err;
    if (int rc = CheckKeyLength(d, t, h)) return rc;
    if (ReadCdxEntries(read, ix->fileSize, ix->file.path(), h, TrailFor(t), t->entries, err))
        return Fail(d->code, e4index, err, ix->file.path(), h.name);
    t->maxRecord = 0;
    for (const auto& e : t->entries) t->maxRecord = std::max(t->maxRecord, EntryRecord(e));
    t->loaded = true;
    return 0;
}

void LoadedIndex(DATA4* d, uint32_t counter) {
    INDEX4* ix = d->index.get();
    ix->counter = counter;
    ix->dirty = false;
    ix->edit.reset();
    ix->layout = false;
    for (auto& t : ix->tags) {
        t->deferred.clear();
        t->edited = false;
    }
    Changed(d);
    for (auto& t : ix->tags)
        if (t.get() == d->selected) d->cursorValid = false;
}

constexpr uint64_t kSmallIndexBytes = 64 * 1024;

// Reads the directory and the tag headers into the cache; the whole file into `whole` (journal
// applied) when a journal is pending or the directory does not read from its first 64 KiB.
int ReadIndexHead(DATA4* d, std::vector<CdxTagHeader>& headers, uint32_t& counter, std::vector<uint8_t>& whole) {
    INDEX4* ix = d->index.get();
    const std::string& path = ix->file.path();
    const int64_t size = ix->file.size();
    if (size < 0) return Fail(d->code, e4read, path + ": cannot read the index", path);
    if (size > (int64_t{1} << 34)) return Fail(d->code, e4index, path + ": index file too large", path);
    ix->fileSize = static_cast<uint64_t>(size);
    d->code->pages.Drop(ix, 0);
    whole.clear();
    std::string err;
    std::vector<uint32_t> offsets;
    // The first 64 KiB in one read. An index no larger goes into the cache whole (its walks
    // then read nothing more); of a larger one only the pages the open looks at: putting the
    // first 128 pages of each large table of a catalog cost more than reading them, and each
    // table's pushed out the others'.
    std::vector<uint8_t> head;
    uint32_t headStamp = 0;
    const bool haveHead = uint64_t(size) >= 2 * kCdxPage &&
                          ReadPages(d, 0, std::min<uint64_t>(uint64_t(size), 64 * 1024), head);
    if (haveHead) headStamp = win::Load32(head.data() + kCdxCounterOffset, win::ByteOrder::Little);
    if (haveHead && head.size() <= kSmallIndexBytes)
        for (uint64_t p = 0; p + kCdxPage <= head.size(); p += kCdxPage)
            d->code->pages.Put(ix, static_cast<uint32_t>(p), head.data() + p, headStamp);
    auto headPage = [&](uint32_t off) -> const uint8_t* {
        if (const uint8_t* p = HeldPage(ix, off)) return p;
        if (uint64_t{off} + kCdxPage <= head.size()) return d->code->pages.Put(ix, off, head.data() + off, headStamp);
        return CachePages(d, off, kCdxPage, 0) ? HeldPage(ix, off) : nullptr;
    };
    const CdxPageRead read = [&](uint32_t off) { return headPage(off); };
    bool readWhole = !haveHead || !headPage(0) || JournalPending(d) ||
                     ReadCdxTagOffsets(read, ix->fileSize, path, offsets, err) != 0;
    for (uint32_t off : offsets)
        if (!readWhole && !(headPage(off) && headPage(off + kCdxPage))) readWhole = true;
    if (readWhole) {
        std::vector<uint32_t> targets;
        if (int rc = ReadIndexFile(d, whole, targets, ix->pendingRecords)) return rc;
        if (!targets.empty()) {
            uint8_t b[12];
            if (!ix->file.readAt(kCdxCounterOffset, b, sizeof b)) return Fail(d->code, e4read, path + ": cannot read the index", path);
            ix->pendingCounter = win::Load32(b, win::ByteOrder::Little);
            ix->pendingAt = win::Load32(b + 8, win::ByteOrder::Little);
        }
        for (uint32_t at : targets) std::memcpy(ix->pendingPages[at].data(), whole.data() + at, kCdxPage);
        d->code->pages.Drop(ix, 0);
        ix->fileSize = whole.size();
        if (ReadCdxDirectory(CdxImageReader(whole), whole.size(), path, headers, counter, err)) return Fail(d->code, e4index, err, path);
        return 0;
    }
    if (ReadCdxDirectory(read, ix->fileSize, path, headers, counter, err)) return Fail(d->code, e4index, err, path);
    return 0;
}

int LoadIndexImage(DATA4* d) {
    INDEX4* ix = d->index.get();
    std::vector<CdxTagHeader> headers;
    uint32_t counter = 0;
    std::vector<uint8_t> whole;
    ix->pendingPages.clear();
    ix->pendingRecords.clear();
    {
        IndexLock lock(ix, false, !d->exclusive);
        if (int rc = ReadIndexHead(d, headers, counter, whole)) return rc;
    }
    std::vector<std::unique_ptr<TAG4>> tags;
    for (size_t i = 0; i < headers.size(); ++i) {
        const auto& h = headers[i];
        std::unique_ptr<TAG4> t;
        for (auto& old : ix->tags)
            if (old && ::strcasecmp(old->name.c_str(), h.name.c_str()) == 0) t = std::move(old);
        if (!t) {
            int rc = MakeTag(d, h.name, h.expr, h.filter, (h.options & kCdxUnique) != 0, d->code->errDefaultUnique, t);
            if (rc) return rc;
        }
        if (int rc = CheckKeyLength(d, t.get(), h)) return rc;
        PlaceTag(t.get(), h, RegionEnd(headers, i, ix->fileSize));
        t->entries.clear();
        t->maxRecord = 0;
        t->loaded = false;
        if (!whole.empty())
            if (int rc = DecodeTag(d, t.get(), h, CdxImageReader(whole))) return rc;
        tags.push_back(std::move(t));
    }
    // Tags another program dropped stay as empty objects so handles remain valid.
    for (auto& old : ix->tags)
        if (old) {
            old->entries.clear();
            old->maxRecord = 0;
            old->loaded = true;
            old->regionSize = 0;
            tags.push_back(std::move(old));
        }
    ix->tags = std::move(tags);
    LoadedIndex(d, counter);
    return 0;
}

// After another program's write: reads the directory and the tag headers, then the regions of
// the tags whose header counter moved and that this handle has read. Anything else (tags added,
// dropped or moved, a pending journal) reads the index again from its head.
int RefreshIndex(DATA4* d) {
    INDEX4* ix = d->index.get();
    if (ix->tags.empty() || !ix->pendingPages.empty()) return LoadIndex(d);
    for (auto& t : ix->tags)
        if (t->regionSize == 0) return LoadIndex(d);
    std::vector<CdxTagHeader> headers;
    uint32_t counter = 0;
    std::vector<size_t> changed;
    PageCache& cache = d->code->pages;
    {
        IndexLock lock(ix, false, !d->exclusive);
        const int64_t size = ix->file.size();
        const uint64_t dirEnd = ix->tags.front()->imageBase;
        if (size < 0 || dirEnd > uint64_t(size) || size > (int64_t{1} << 34)) return LoadIndex(d);
        if (uint64_t(size) < ix->fileSize) cache.Drop(ix, uint64_t(size));
        ix->fileSize = uint64_t(size);
        // The directory and the tag headers as the file holds them now.
        cache.Drop(ix, 0, dirEnd);
        for (auto& t : ix->tags) cache.Drop(ix, t->imageBase, t->imageBase + 2 * kCdxPage);
        if (!CachePages(d, 0, dirEnd, 0) || JournalPending(d)) return LoadIndex(d);
        for (auto& t : ix->tags)
            if (!CachePages(d, t->imageBase, 2 * kCdxPage, 0)) return LoadIndex(d);
        std::string err;
        const CdxPageRead read = [d](uint32_t off) { return FilePage(d, off); };
        if (ReadCdxDirectory(read, ix->fileSize, ix->file.path(), headers, counter, err) || headers.size() != ix->tags.size())
            return LoadIndex(d);
        for (size_t i = 0; i < headers.size(); ++i) {
            TAG4* t = ix->tags[i].get();
            if (::strcasecmp(t->name.c_str(), headers[i].name.c_str()) != 0 || t->imageBase != headers[i].offset) return LoadIndex(d);
            if (headers[i].counter != t->headerCounter) changed.push_back(i);
        }
    }
    // A changed tag's held pages are stale by their stamps; one held in memory is read again
    // when next needed.
    for (size_t i : changed) {
        TAG4* t = ix->tags[i].get();
        if (!t->loaded) continue;
        t->entries.clear();
        t->maxRecord = 0;
        t->loaded = false;
    }
    for (size_t i = 0; i < headers.size(); ++i) PlaceTag(ix->tags[i].get(), headers[i], RegionEnd(headers, i, ix->fileSize));
    LoadedIndex(d, counter);
    return 0;
}

// Writes page images through the journal (with the data-file records of the write), then in
// place, the first page last, and cuts the file to `end`.
int CommitPages(DATA4* d, const std::vector<uint32_t>& targets, const std::vector<const uint8_t*>& pages,
                const std::vector<CdxRecordImage>& records, uint64_t end, uint64_t fileSize) {
    INDEX4* ix = d->index.get();
    ix->syncedHold = 0;  // the first page the file holds changes beneath what is held of it
    auto failed = [&] { return Fail(d->code, e4write, ix->file.path() + ": cannot write the index", ix->file.path()); };
    const bool journaled = !records.empty() || targets.size() > 1 || (targets.size() == 1 && targets[0] != 0);
    if (journaled) {
        const uint64_t at = (std::max<uint64_t>(end, fileSize) + kCdxPage - 1) / kCdxPage * kCdxPage;
        uint8_t where[4];
        win::Store32(where, static_cast<uint32_t>(at), win::ByteOrder::Little);
        // Written from where the pages and records are held, not copied into one image first.
        const std::vector<uint8_t> head = BuildCdxJournalHead(targets, records);
        std::vector<OsFile::Piece> journal;
        journal.reserve(1 + pages.size() + records.size());
        journal.push_back({head.data(), head.size()});
        size_t size = head.size();
        for (const uint8_t* page : pages) journal.push_back({page, kCdxPage});
        size += pages.size() * kCdxPage;
        for (const auto& r : records) {
            journal.push_back({r.bytes.data(), r.bytes.size()});
            size += r.bytes.size();
        }
        if (!ix->file.writeAt(at, journal)) return failed();
        PassStep("index journal written");
        if (!ix->file.writeAt(kCdxJournalOffset, where, 4)) return failed();
        PassStep("index journal named");
        d->code->pagesWritten += static_cast<long>((size + kCdxPage - 1) / kCdxPage) + 1;
    }
    for (const auto& r : records)
        if (!d->dbf.writeAt(r.pos, r.bytes.data(), r.bytes.size()))
            return Fail(d->code, e4write, d->path + ": cannot write a record", d->path);
    if (!records.empty()) PassStep("journal's records written");
    // A record past the counted ones is an append: readers see it by the count, which the
    // header's write then stamps (as an append without keys is seen). A rewritten one is seen
    // only by a stamp of its own.
    const uint64_t counted = d->headerLen + uint64_t(d->recCount) * d->recordLen;
    if (std::any_of(records.begin(), records.end(), [&](const CdxRecordImage& r) { return r.pos < counted; }))
        if (int rc = StampChange(d); rc < 0) return rc;
    // In place, runs of adjacent pages in one write each (an edit's pages, held apart in
    // memory, written from where they are: a plain write costs less where they lie together);
    // the first page, which commits, last.
    std::vector<OsFile::Piece> run;
    for (size_t i = targets.size(); i-- > 0;) {
        size_t first = i;
        bool together = true;
        while (first > 0 && targets[first - 1] + kCdxPage == targets[first] && targets[first - 1] != 0) {
            together = together && pages[first - 1] + kCdxPage == pages[first];
            --first;
        }
        run.clear();
        for (size_t k = first; k <= i && !together; ++k) run.push_back({pages[k], kCdxPage});
        if (!(together ? ix->file.writeAt(targets[first], pages[first], (i - first + 1) * kCdxPage) : ix->file.writeAt(targets[first], run)))
            return failed();
        PassStep(first ? "index pages written" : "index first page written");
        i = first;
    }
    d->code->pagesWritten += static_cast<long>(targets.size());
    if ((journaled || end != fileSize) && !ix->file.truncate(end)) return failed();
    PassStep("index cut back");
    return 0;
}

// Lays every tag out anew (a fully packed tree each, the free list emptied); the pages that
// differ from the file are written.
int WriteIndexLocked(DATA4* d, const std::vector<TagRun>* runs = nullptr) {
    INDEX4* ix = d->index.get();
    // Changes in place may have spread any tag's pages over the file, so all are laid out.
    if (!runs)
        if (int rc = LoadAllTags(d); rc < 0) return rc;
    const uint32_t counter = ix->counter + 1;
    std::vector<std::string> names;
    for (auto& t : ix->tags) names.push_back(t->name);
    // Lay out: the directory, then every tag; a tag whose entries and place are unchanged
    // keeps its bytes, which the file already holds.
    std::vector<uint32_t> offsets;
    std::vector<std::pair<TAG4*, std::vector<uint8_t>>> rebuilt;
    size_t total = CdxDirectorySize(names);
    std::vector<CdxKeyRec> held;
    for (size_t k = 0; k < ix->tags.size(); ++k) {
        const auto& t = ix->tags[k];
        const uint32_t base = static_cast<uint32_t>(total);
        {
            if (!runs) {
                held.clear();
                held.reserve(t->entries.size());
                const size_t kl = static_cast<size_t>(t->keyLen);
                for (const std::string& e : t->entries) held.push_back({std::string_view(e.data(), kl), EntryRecord(e)});
            }
            CdxTagImage img;
            img.name = t->name;
            img.expr = t->exprText;
            img.filter = t->filterText;
            img.unique = t->unique;
            img.keyLen = t->keyLen;
            img.trailChar = TrailFor(t.get());
            img.entries = runs ? &(*runs)[k].Sorted() : &held;
            const size_t region = t->regionSize;
            std::vector<uint8_t> image = BuildCdxTag(img, base, counter);
            t->root = win::Load32(image.data(), win::ByteOrder::Little);
            // Each tag owns a region with some room to grow (unused pages are zero), so a
            // tag that gains or loses a page does not move every tag after it.
            const size_t page = kCdxPage, used = image.size();
            size_t size = region;
            if (used > region || used + 64 * page < region) size = (used + 4 * page + 8 * page - 1) / (8 * page) * (8 * page);
            image.resize(size, 0);
            t->imageBase = base;
            t->regionSize = static_cast<uint32_t>(size);
            t->headerCounter = t->pagesFrom = counter;
            t->fileRoot = t->root;
            // Laid out in this order, so their header offsets rise with it; the new
            // directory header's stamps are zero.
            t->stampSlot = rebuilt.size() < size_t(kCdxTagStampSlots) ? int(rebuilt.size()) : -1;
            rebuilt.emplace_back(t.get(), std::move(image));
        }
        offsets.push_back(base);
        total += t->regionSize;
    }
    auto failed = [&] { return Fail(d->code, e4write, ix->file.path() + ": cannot write the index", ix->file.path()); };
    // A crashed writer's journal goes in place first, so the file is what this handle knows.
    std::vector<CdxRecordImage> records = std::move(ix->writeRecords);
    ix->writeRecords.clear();
    if (int rc = ReplayJournal(d); rc < 0) return rc;
    const int64_t fileSize = ix->file.size();
    if (fileSize < 0) return failed();
    // The pages that differ from the file (read under the lock; zero past its end), in file
    // order, the directory's first page first.
    std::vector<uint8_t> directory = BuildCdxDirectory(names, offsets, counter);
    std::vector<uint32_t> targets;
    std::vector<const uint8_t*> pages;
    std::vector<uint8_t> current;
    auto collect = [&](uint64_t at, const std::vector<uint8_t>& bytes) {
        const uint64_t held = at < uint64_t(fileSize) ? std::min<uint64_t>(bytes.size(), uint64_t(fileSize) - at) : 0;
        current.assign(bytes.size(), 0);
        if (held && !ix->file.readAt(at, current.data(), held)) return false;
        d->code->pagesRead += static_cast<long>((held + kCdxPage - 1) / kCdxPage);
        for (size_t p = 0; p + kCdxPage <= bytes.size(); p += kCdxPage)
            if (std::memcmp(bytes.data() + p, current.data() + p, kCdxPage) != 0) {
                targets.push_back(static_cast<uint32_t>(at + p));
                pages.push_back(bytes.data() + p);
            }
        return true;
    };
    if (!collect(0, directory)) return failed();
    for (const auto& [t, image] : rebuilt)
        if (!collect(t->imageBase, image)) return failed();
    if (int rc = CommitPages(d, targets, pages, records, total, uint64_t(fileSize)); rc < 0) return rc;
    d->code->pages.Drop(ix, 0);  // every tag has a new counter; the directory changed
    ix->fileSize = total;
    ix->counter = counter;
    ix->dirty = ix->layout = false;
    // The file holds the tags now (with whatever was deferred): they are read page by page
    // again, not held whole.
    ix->edit.reset();
    for (auto& t : ix->tags) {
        t->entries.clear();
        t->maxRecord = 0;
        t->loaded = false;
        t->deferred.clear();
        t->edited = false;
    }
    return 0;
}

}  // namespace

int LoadTag(DATA4* d, TAG4* t) {
    INDEX4* ix = d->index.get();
    if (t->loaded) return 0;
    // One hold of the index lock for the catch-up and the read: writers wait, so once caught up
    // the header carries the counter the handle knows, or the file is damaged.
    IndexLock lock(ix, false, !d->exclusive);
    for (int attempt = 0; !t->loaded; ++attempt) {
        if (t->regionSize == 0) {
            t->loaded = true;
            break;
        }
        // The tag's region in one read; pages that splits put elsewhere one by one, and only
        // while the header still carries the counter this handle knows.
        std::vector<uint8_t> region;
        uint8_t scratch[kCdxPage];
        uint8_t directory[kCdxPage];
        if (ReadPages(d, t->imageBase, t->regionSize, region) && ix->file.readAt(0, directory, kCdxPage) &&
            CdxTagCounter(directory, region.data(), t->stampSlot) == t->headerCounter) {
            CdxTagHeader h;
            h.name = t->name;
            h.offset = t->imageBase;
            h.root = win::Load32(region.data(), win::ByteOrder::Little);
            h.keyLen = t->keyLen;
            const CdxPageRead inRegion = RegionReader(t->imageBase, region);
            return DecodeTag(d, t, h, [&](uint32_t off) -> const uint8_t* {
                if (const uint8_t* p = inRegion(off)) return p;
                if (!ix->file.readAt(off, scratch, kCdxPage)) return nullptr;
                ++d->code->pagesRead;
                return scratch;
            });
        }
        // Another program wrote since this handle looked: catch up (under the lock) and read again.
        if (attempt > 0 || !Shared(d))
            return Fail(d->code, e4index, ix->file.path() + ": tag " + t->name + ": its header changed beneath the handle", ix->file.path(), t->name);
        if (int rc = SyncIndex(d); rc < 0) return rc;
    }
    return 0;
}

namespace {

// Changes in entry order, the last of an entry's changes kept.
void SortChanges(std::vector<std::pair<std::string, bool>>& changes) {
    // Most tags of a batch take their entries in order already (the ids, the rows by asset):
    // those are left as they came, and one pass tells so and whether an entry changed twice.
    // The rest are ordered by their places, equal entries in the order made, and moved once: a
    // sort moving the entries themselves moved each many times.
    bool inOrder = true, repeated = false;
    for (size_t i = 1; i < changes.size() && inOrder; ++i) {
        const int c = changes[i - 1].first.compare(changes[i].first);
        inOrder = c <= 0;
        repeated = repeated || c == 0;
    }
    if (inOrder && !repeated) return;
    if (!inOrder) {
        // Each place carries sixteen bytes of its entry as two numbers (big-endian, zeros past
        // a short entry), taken past the bytes every entry shares: places whose numbers differ
        // are in that order, and only equal ones compare their entries, which lie apart in
        // memory. Keys of zero-padded numbers share their first eight bytes and more, and a
        // number's key its first eight with every entry of the same number.
        const std::string& first = changes.front().first;
        size_t common = first.size();
        for (const auto& [e, present] : changes) {
            size_t k = 0;
            while (k < common && k < e.size() && e[k] == first[k]) ++k;
            common = k;
            if (common == 0) break;
        }
        struct Place {
            uint64_t head, next;
            uint32_t i;
        };
        const auto bytesAt = [](const std::string& e, size_t from) {
            uint64_t v = 0;
            for (size_t k = from; k < from + 8; ++k) v = v << 8 | (k < e.size() ? static_cast<uint8_t>(e[k]) : 0u);
            return v;
        };
        std::vector<Place> order(changes.size());
        for (uint32_t i = 0; i < order.size(); ++i) {
            const std::string& e = changes[i].first;
            order[i] = {bytesAt(e, common), bytesAt(e, common + 8), i};
        }
        std::sort(order.begin(), order.end(), [&](const Place& a, const Place& b) {
            if (a.head != b.head) return a.head < b.head;
            if (a.next != b.next) return a.next < b.next;
            const int c = changes[a.i].first.compare(changes[b.i].first);
            return c != 0 ? c < 0 : a.i < b.i;
        });
        // An entry changed more than once has its changes side by side, the last one last: the
        // others are left. Only places of equal numbers can be one entry's, so the entries
        // themselves are compared for those alone.
        std::vector<std::pair<std::string, bool>> sorted;
        sorted.reserve(changes.size());
        for (size_t k = 0; k < order.size(); ++k) {
            const Place& place = order[k];
            if (k + 1 < order.size() && order[k + 1].head == place.head && order[k + 1].next == place.next &&
                changes[order[k + 1].i].first == changes[place.i].first)
                continue;
            sorted.push_back(std::move(changes[place.i]));
        }
        changes.swap(sorted);
        return;
    }
    size_t kept = 0;
    for (size_t i = 0; i < changes.size(); ++i) {
        if (i + 1 < changes.size() && changes[i + 1].first == changes[i].first) continue;
        if (kept != i) changes[kept] = std::move(changes[i]);
        ++kept;
    }
    changes.resize(kept);
}

}  // namespace

const DeferredKeys::Ordered& DeferredKeys::Sorted() {
    if (pending_.empty()) return sorted_;
    SortChanges(pending_);
    // In order, each next to the one before: a run past the last entry held costs no search.
    auto hint = !sorted_.empty() && std::prev(sorted_.end())->entry < pending_.front().first ? sorted_.end() : sorted_.begin();
    for (auto& [entry, present] : pending_) {
        auto at = sorted_.emplace_hint(hint, Change{std::move(entry), present});
        at->present = present;  // an entry changed before takes its last change
        hint = std::next(at);
    }
    pending_.clear();
    return sorted_;
}

std::vector<std::pair<std::string, bool>> DeferredKeys::Take() {
    std::vector<std::pair<std::string, bool>> out;
    if (sorted_.empty()) {
        SortChanges(pending_);
        out.swap(pending_);
        highest_.clear();
        return out;
    }
    Sorted();
    out.reserve(sorted_.size());
    // The entries' bytes are moved out and the tree dropped whole: taking its nodes out one by
    // one rebalanced it at each.
    for (const Change& change : sorted_) out.emplace_back(std::move(change.entry), change.present);
    sorted_.clear();
    highest_.clear();
    return out;
}

int ScanTagPages(DATA4* d, TAG4* t, std::string& target, bool backward,
                 const std::function<bool(const std::string&, uint32_t)>& stop, bool& done) {
    INDEX4* ix = d->index.get();
    done = false;
    // Only a tag not held whole (nor dropped by another program: no header) whose pages in the
    // file are the ones this handle knows of (or its own edit of them): no crashed writer's
    // journal waiting.
    if (t->loaded || t->regionSize < 2 * kCdxPage || !ix->pendingPages.empty()) return 0;
    const std::string& path = ix->file.path();
    // What this handle deferred is walked beside the pages, not put into them: a batch's keys
    // change its pages once, when the batch writes them, however often it seeks in between.
    const auto& deferred = t->deferred.Sorted();
    const size_t kl = static_cast<size_t>(t->keyLen);
    // Pages already held are those of the tag's counter last seen. The first page read from the
    // file takes the index lock and checks nobody wrote since; otherwise the handle catches up
    // and walks on from the last entry handed out (a few rounds, then the tag is read whole).
    for (int attempt = 0; attempt < 4 && !t->loaded && t->regionSize >= 2 * kCdxPage; ++attempt) {
        std::optional<IndexLock> lock;
        bool moved = false;
        auto read = [&](uint32_t off) -> const uint8_t* {
            if (off < 2 * kCdxPage || moved) return nullptr;
            if (ix->edit)
                if (const uint8_t* p = ix->edit->Held(off)) return p;
            if (off + kCdxPage > ix->fileSize) return nullptr;
            if (const uint8_t* held = HeldPage(ix, off, t->pagesFrom)) return held;
            if (!lock) {
                lock.emplace(ix, false, !d->exclusive);
                uint8_t head[12];
                moved = !ix->file.readAt(kCdxCounterOffset, head, sizeof head) ||
                        win::Load32(head, win::ByteOrder::Little) != ix->counter || win::Load32(head + 8, win::ByteOrder::Little) != 0;
                ++d->code->pagesRead;
                if (moved) return nullptr;
            }
            return FilePage(d, off, t->pagesFrom);
        };
        const CdxTagHeader h = TagHeader(t);
        auto counted = [&](const std::string& key, uint32_t rec) {
            AssignEntry(target, key, rec);
            if (!backward) target.push_back('\0');
            return rec >= 1 && rec <= static_cast<uint32_t>(d->recCount) && stop(key, rec);
        };
        // The deferred entries in the walk's direction from the target; each added one is handed
        // out in its place among the pages' entries, and a page entry deferred as gone is not.
        auto next = deferred.lower_bound(target), first = next;
        bool stopped = false;
        auto ownBefore = [&](const std::string* entry) {  // the added ones before `entry` (null: all)
            if (!backward) {
                for (; next != deferred.end() && (!entry || next->entry < *entry); ++next)
                    if (next->present && counted(next->entry.substr(0, kl), EntryRecord(next->entry))) return ++next, true;
            } else {
                for (; first != deferred.begin() && (!entry || *entry < std::prev(first)->entry);) {
                    --first;
                    if (first->present && counted(first->entry.substr(0, kl), EntryRecord(first->entry))) return true;
                }
            }
            return false;
        };
        auto merged = [&](const std::string& key, uint32_t rec) {
            if (deferred.empty()) return stopped = counted(key, rec);
            const std::string entry = EntryOf(key, rec);
            if (ownBefore(&entry)) return stopped = true;
            auto& at = backward ? first : next;
            if (!backward && at != deferred.end() && at->entry == entry) {
                if (!(at++)->present) return false;
            } else if (backward && at != deferred.begin() && std::prev(at)->entry == entry) {
                if (!(--at)->present) return false;
            }
            return stopped = counted(key, rec);
        };
        std::string err;
        const int rc = ScanCdxPages(read, path, h, TrailFor(t), target, backward, merged, err);
        if (moved) {
            lock.reset();
            if (int s = SyncIndex(d); s < 0) return s;
            continue;
        }
        if (rc) return Fail(d->code, e4index, err, path, t->name);
        if (!stopped) ownBefore(nullptr);
        done = true;
        return 0;
    }
    return 0;
}

int SeekTagPages(DATA4* d, TAG4* t, const std::string& target, std::string& entry, bool& done, bool backward,
                 const std::function<bool(uint32_t)>& also) {
    entry.clear();
    std::string from = target;
    return ScanTagPages(d, t, from, backward, [&](const std::string& key, uint32_t rec) {
        if (also && !also(rec)) return false;
        entry = EntryOf(key, rec);
        return true;
    }, done);
}

int ScanTag(DATA4* d, TAG4* t, const std::string& from, const std::function<bool(const std::string&, uint32_t)>& stop) {
    std::string target = from;
    bool paged = false;
    if (int rc = ScanTagPages(d, t, target, false, stop, paged); rc < 0 || paged) return rc < 0 ? rc : 0;
    if (int rc = LoadTag(d, t); rc < 0) return rc;
    // Held while the set is walked: a nested scan then sees no other program's write and
    // drops nothing beneath this one.
    IndexLock lock(d->index.get(), false, !d->exclusive);
    const size_t kl = static_cast<size_t>(t->keyLen);
    for (auto it = t->entries.lower_bound(target); it != t->entries.end(); ++it) {
        const uint32_t rec = EntryRecord(*it);
        if (rec <= static_cast<uint32_t>(d->recCount) && stop(it->substr(0, kl), rec)) break;
    }
    return 0;
}

int UniqueClash(DATA4* d, TAG4* t, const std::string& key, uint32_t rec, bool& clash) {
    INDEX4* ix = d->index.get();
    clash = false;
    // A deferring handle's own changes first: entries it added, and those it removed, which
    // its pages may still hold. A key above all of them (a new record's id) meets none.
    static const DeferredKeys::Ordered none;
    const auto& deferred = t->deferred.AllBelow(key) ? none : t->deferred.Sorted();
    for (auto it = deferred.lower_bound(key); it != deferred.end() && it->entry.compare(0, key.size(), key) == 0; ++it)
        if (it->present && EntryRecord(it->entry) != rec) {
            clash = true;
            return 0;
        }
    std::string err;
    const CdxPageRead read = [&](uint32_t off) { return EditedPage(d, off, t->pagesFrom); };
    // A new record's id (or any increasing key) lies past the tree's last entry: the root's last
    // bound tells so, without the descent to the right edge and the pass over its leaf.
    if (t->root % kCdxPage == 0 && t->root >= 2 * kCdxPage && CdxKeyAboveTree(read(t->root), t->keyLen, key)) return 0;
    const int rc = ScanCdxPages(read, ix->file.path(), TagHeader(t), TrailFor(t), key, false, [&](const std::string& k, uint32_t r) {
        if (k.compare(0, key.size(), key) != 0) return true;  // past the key
        if (r == rec) return false;
        auto it = deferred.find(EntryOf(k, r));
        clash = it == deferred.end() || it->present;
        return clash;
    }, err);
    return rc ? Fail(d->code, e4index, err, ix->file.path(), t->name) : 0;
}

namespace {

constexpr int kMaxHeight = 40;  // readers refuse trees deeper than 64

// Pages for an edit of the trees: a held page is current only for the tag it belongs to (the
// one edited, whose counter is `editStamp`); free pages come from the file.
CdxTreeEdit::ReadPage EditSource(DATA4* d) {
    return [d](uint32_t off, bool ofTag, uint8_t* out) {
        INDEX4* ix = d->index.get();
        if (const uint8_t* p = ofTag ? d->code->pages.Find(ix, off, ix->editStamp) : nullptr) {
            std::memcpy(out, p, kCdxPage);
            return true;
        }
        if (!ix->file.readAt(off, out, kCdxPage)) return false;
        ++d->code->pagesRead;
        return true;
    };
}

// The first page of the file (free list, counter) and the file's size, read under the lock.
// Once SyncIndex found the file as the handle knows it in this hold, the first page held is
// the file's: every write of it moves the counter (or sets the journal offset), and nobody
// else writes before the hold ends.
int ReadHead(DATA4* d, uint8_t* head, int64_t& fileSize) {
    INDEX4* ix = d->index.get();
    fileSize = ix->file.size();
    const uint8_t* held = ix->lockHeld && ix->syncedHold == ix->holds ? HeldPage(ix, 0) : nullptr;
    if (held && win::Load32(held + kCdxCounterOffset, win::ByteOrder::Little) == ix->counter &&
        win::Load32(held + kCdxJournalOffset, win::ByteOrder::Little) == 0 && fileSize >= 0) {
        std::memcpy(head, held, kCdxPage);
        return 0;
    }
    if (fileSize < 0 || !ix->file.readAt(0, head, kCdxPage))
        return Fail(d->code, e4read, ix->file.path() + ": cannot read the index", ix->file.path());
    ++d->code->pagesRead;
    return 0;
}

// Writes an edit's changed pages, the touched tags' headers (root, counter) and the directory
// header (free list, counter), which commits, through one journal with the records of the write.
int PublishEdit(DATA4* d, const CdxTreeEdit& edit, const std::vector<TAG4*>& touched, const uint8_t* head,
                uint64_t fileSize) {
    INDEX4* ix = d->index.get();
    const std::string& path = ix->file.path();
    const uint32_t counter = ix->counter + 1;
    // The changed pages are written from where the edit holds them (a batch changes thousands,
    // which a copy each into a map allocated and moved); the directory's first page and the
    // header pages of tags whose root moved, which no edit holds, are made here.
    std::vector<std::pair<uint32_t, const uint8_t*>> images;
    images.reserve(edit.Pages().size() + touched.size() + 1);
    for (const auto& [off, page] : edit.Pages())
        if (edit.Changed(off)) images.emplace_back(off, page.data());
    std::vector<PageCache::Page> made(touched.size() + 1);  // sized once: the images point into it
    uint8_t* first = made[0].data();
    images.emplace_back(0, first);
    std::memcpy(first, head, kCdxPage);
    win::Store32(first + 4, edit.FreeHead(), win::ByteOrder::Little);
    win::Store32(first + 8, counter, win::ByteOrder::Little);
    win::Store32(first + kCdxJournalOffset, 0, win::ByteOrder::Little);
    std::vector<TAG4*> rooted;
    for (TAG4* t : touched) {
        SetCdxTagStamp(first, t->stampSlot, counter);
        // The header page only when its root moved (or the tag has no stamp): it is read from
        // the file, which holds what this handle knows under the lock.
        if (t->stampSlot >= 0 && t->root == t->fileRoot) continue;
        rooted.push_back(t);
        uint8_t* p = made[rooted.size()].data();
        images.emplace_back(t->imageBase, p);
        if (!ix->file.readAt(t->imageBase, p, kCdxPage)) return Fail(d->code, e4read, path + ": cannot read the index", path);
        ++d->code->pagesRead;
        win::Store32(p, t->root, win::ByteOrder::Little);
        win::Store32(p + 8, counter, win::ByteOrder::Little);
    }
    // In file order, as the journal and the writes in place take them, each page once. A page the
    // edit changed that is also made here (only a damaged tree reaches a header page) is written
    // as made here: the stable order leaves it after the edit's image, and the walk from the end
    // keeps the last image of each page.
    const auto samePage = [](const auto& a, const auto& b) { return a.first == b.first; };
    std::stable_sort(images.begin(), images.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    images.erase(images.begin(), std::unique(images.rbegin(), images.rend(), samePage).base());
    std::vector<uint32_t> targets;
    std::vector<const uint8_t*> pages;
    targets.reserve(images.size());
    pages.reserve(images.size());
    for (const auto& [off, page] : images) {
        targets.push_back(off);
        pages.push_back(page);
    }
    std::vector<CdxRecordImage> records = std::move(ix->writeRecords);
    ix->writeRecords.clear();
    const uint64_t end = std::max<uint64_t>(edit.End(), fileSize);
    if (int rc = CommitPages(d, targets, pages, records, end, fileSize); rc < 0) return rc;
    // The pages held of a touched tag stay current (its pagesFrom does not move): the handle
    // was current under the lock, and every page this write changed is put back below at the
    // new counter, every page it freed dropped.
    for (TAG4* t : touched) t->headerCounter = counter;
    for (TAG4* t : rooted) t->fileRoot = t->root;
    ix->counter = counter;
    ix->fileSize = end;
    PageCache& cache = d->code->pages;
    for (const auto& [off, page] : images) {
        if (edit.Freed(off))
            cache.Drop(ix, off, off + kCdxPage);
        else
            cache.Put(ix, off, page, counter);
    }
    // The pages it read and left as they were (the roots and interior pages its descents went
    // through) are current at the new counter too: held, the next commit's descents read them
    // no more from the file. Put last, as the most recent, so a batch's many leaves do not push
    // them out.
    for (const auto& [off, page] : edit.Pages())
        if (!edit.Changed(off)) cache.Put(ix, off, page.data(), counter);
    return 0;
}

// Churn can leave the trees of long keys (two to an interior page) deep: past kMaxHeight the
// tree is laid out again, packed, among the edited pages.
int KeepShallow(DATA4* d, CdxTreeEdit& edit, TAG4* t) {
    if (edit.Height() <= kMaxHeight) return 0;
    std::string err;
    if (edit.Repack(err)) return Fail(d->code, e4index, err, d->index->file.path(), t->name);
    t->root = edit.Root();
    return 0;
}

}  // namespace

int WriteKeysInPlace(DATA4* d, const std::vector<KeyChange>& changes) {
    INDEX4* ix = d->index.get();
    const std::string& path = ix->file.path();
    int64_t fileSize = 0;
    uint8_t head[kCdxPage];
    if (int rc = ReadHead(d, head, fileSize)) return rc;
    CdxTreeEdit edit(EditSource(d), path, win::Load32(head + 4, win::ByteOrder::Little), uint64_t(fileSize));
    std::string err;
    std::vector<TAG4*> touched;
    for (const auto& ch : changes) {
        TAG4* t = ch.tag;
        ix->editStamp = t->pagesFrom;
        edit.SetTag(TagHeader(t), TrailFor(t));
        if ((!ch.oldEntry.empty() && edit.Erase(ch.oldEntry, err)) || (!ch.newEntry.empty() && !ch.skip && edit.Insert(ch.newEntry, err)))
            return Fail(d->code, e4index, err, path, t->name);
        if (std::find(touched.begin(), touched.end(), t) == touched.end()) touched.push_back(t);
        t->root = edit.Root();
        if (int rc = KeepShallow(d, edit, t); rc < 0) return rc;
    }
    return PublishEdit(d, edit, touched, head, uint64_t(fileSize));
}

namespace {

// The handle's edit of the trees, begun from the first page and the size read under the lock.
int StartEdit(DATA4* d, uint8_t* head, int64_t& fileSize) {
    INDEX4* ix = d->index.get();
    if (int rc = ReadHead(d, head, fileSize)) return rc;
    ix->edit = std::make_unique<CdxTreeEdit>(EditSource(d), ix->file.path(), win::Load32(head + 4, win::ByteOrder::Little), uint64_t(fileSize));
    return 0;
}

}  // namespace

int ApplyDeferred(DATA4* d, TAG4* t) {
    if (t->deferred.empty()) return 0;
    INDEX4* ix = d->index.get();
    const std::string& path = ix->file.path();
    if (!ix->edit) {
        int64_t fileSize = 0;
        uint8_t head[kCdxPage];
        if (int rc = StartEdit(d, head, fileSize)) return rc;
    }
    // The entries move out in order, not copied: a batch defers thousands.
    std::vector<CdxTreeEdit::Op> ops = t->deferred.Take();
    ix->editStamp = t->pagesFrom;
    t->edited = true;
    // Applied in runs: a run stops once the tree grew too deep, which is then laid out anew.
    for (size_t next = 0; next < ops.size();) {
        ix->edit->SetTag(TagHeader(t), TrailFor(t));
        std::string err;
        if (ix->edit->Apply(ops, next, kMaxHeight, err)) return Fail(d->code, e4index, err, path, t->name);
        t->root = ix->edit->Root();
        if (int rc = KeepShallow(d, *ix->edit, t); rc < 0) return rc;
    }
    return 0;
}

int DropUncountedEntries(DATA4* d, uint32_t from) {
    INDEX4* ix = d->index.get();
    for (auto& tag : ix->tags) {
        TAG4* t = tag.get();
        if (t->loaded && DropUncounted(t, from)) ix->dirty = true;
        if (t->regionSize < 2 * kCdxPage) continue;
        if (int rc = ApplyDeferred(d, t); rc < 0) return rc;
        std::vector<std::string> dead;
        std::string err;
        const CdxPageRead read = [&](uint32_t off) { return EditedPage(d, off, t->pagesFrom); };
        if (ScanCdxPages(read, ix->file.path(), TagHeader(t), TrailFor(t), {}, false, [&](const std::string& key, uint32_t rec) {
                if (rec >= from) dead.push_back(EntryOf(key, rec));
                return false;
            }, err))
            return Fail(d->code, e4index, err, ix->file.path(), t->name);
        for (auto& e : dead) t->deferred.Set(std::move(e), false);
        if (!dead.empty()) ix->dirty = true;
    }
    return 0;
}

size_t HeldIndexBytes(const INDEX4* ix) {
    size_t held = ix->edit ? ix->edit->Pages().size() * kCdxPage : 0;
    for (const auto& t : ix->tags)
        held += ((t->loaded ? t->entries.size() : 0) + t->deferred.size()) * (static_cast<size_t>(t->keyLen) + 4);
    return held;
}

int PublishDeferred(DATA4* d) {
    INDEX4* ix = d->index.get();
    // An edit begun here reads the first page and the size once: under the exclusive lock held
    // from here to the write nobody else changes them. One begun before, under another hold of
    // the lock, reads them again.
    int64_t fileSize = 0;
    uint8_t head[kCdxPage];
    bool headRead = false;
    for (auto& t : ix->tags) {
        if (!ix->edit && !t->deferred.empty()) {
            if (int rc = StartEdit(d, head, fileSize)) return rc;
            headRead = true;
        }
        if (int rc = ApplyDeferred(d, t.get()); rc < 0) return rc;
    }
    if (ix->edit) {
        if (!headRead)
            if (int rc = ReadHead(d, head, fileSize)) return rc;
        std::vector<TAG4*> touched;
        for (auto& t : ix->tags)
            if (t->edited) touched.push_back(t.get());
        // Kept until written: a failed write can be tried again.
        if (int rc = PublishEdit(d, *ix->edit, touched, head, uint64_t(fileSize)); rc < 0) return rc;
        ix->edit.reset();
        for (TAG4* t : touched) t->edited = false;
    }
    ix->dirty = false;
    return 0;
}

int LoadAllTags(DATA4* d) {
    if (!d->index) return 0;
    for (auto& t : d->index->tags)
        if (int rc = LoadTag(d, t.get()); rc < 0) return rc;
    return 0;
}

int SyncIndex(DATA4* d) {
    if (!d->index || !Shared(d)) return 0;
    INDEX4* ix = d->index.get();
    ix->syncedHold = 0;
    // The change counter and the journal offset (zero once a writer put a journal in place).
    uint8_t b[12];
    if (!ix->file.readAt(kCdxCounterOffset, b, sizeof b))
        return Fail(d->code, e4index, ix->file.path() + ": index header is short", ix->file.path());
    ++d->code->pagesRead;
    const uint32_t counter = win::Load32(b, win::ByteOrder::Little), journal = win::Load32(b + 8, win::ByteOrder::Little);
    if (!ix->pendingPages.empty()) {
        // The handle holds the index with a crashed writer's journal applied (its counter is the
        // journal's): while the file carries that journal still, nobody wrote, and reading the
        // index again at every step would cost the whole file each time.
        if (journal != 0 && journal == ix->pendingAt && counter == ix->pendingCounter) return 0;
        if (journal == 0 && counter == ix->counter) {  // a writer put the journal in place
            ix->pendingPages.clear();
            ix->pendingRecords.clear();
            return 0;
        }
        return RefreshIndex(d);
    }
    // A journal set while the counter is the one this handle knows: a writer committed and
    // was killed before its pages went in place (or is putting them there); its change is read
    // as a new opener reads it, not left for the next writer to show.
    if (counter != ix->counter || journal != 0) return RefreshIndex(d);
    if (ix->lockHeld) ix->syncedHold = ix->holds;
    return 0;
}

int WriteIndex(DATA4* d, const std::vector<TagRun>* rebuilt) {
    // Keys never reach the file before the held records they name.
    if (int rc = WriteHeldAppends(d); rc < 0) return rc;
    if (!d->index) return 0;
    if (d->index->file.readOnly()) return Fail(d->code, e4permiss, d->index->file.path() + ": the index is read-only");
    IndexLock lock(d->index.get(), true, !d->exclusive);
    if (rebuilt) return WriteIndexLocked(d, rebuilt);
    return d->index->layout ? WriteIndexLocked(d) : PublishDeferred(d);
}

int WriteIndexHeld(DATA4* d) { return WriteIndexLocked(d); }

int OpenIndexFile(DATA4* d, const std::string& path, bool create) {
    auto ix = std::make_unique<INDEX4>();
    ix->data = d;
    int err = create ? ix->file.create(path, false, d->temporary) : ix->file.open(path, d->dbf.readOnly(), true);
    if (err) return Fail(d->code, ErrnoToError(err, create ? e4create : e4open), path + ": cannot open the index: " + std::strerror(err), path);
    d->index = std::move(ix);
    if (create) return 0;
    int rc = LoadIndex(d);
    if (rc || d->index->pendingPages.empty() || d->index->file.readOnly()) return rc;
    // A writer died with its journal pending: put it in place now, so that other programs'
    // readers too see the index whole.
    IndexLock lock(d->index.get(), true, !d->exclusive);
    rc = LoadIndex(d);
    return rc ? rc : ReplayJournal(d);
}

int BuildTagsFromInfo(DATA4* d, const TAG4INFO* tags, std::vector<std::unique_ptr<TAG4>>& out) {
    CODE4* c = d->code;
    for (const TAG4INFO* ti = tags; ti && ti->name; ++ti) {
        std::string name = ti->name;
        bool okName = !name.empty() && name.size() <= 10 && (std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_');
        // A '-' inside a name is kept for the catalog's rational columns ("COL00048-N");
        // such a name cannot appear in an expression.
        for (char ch : name) okName = okName && (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-');
        if (!okName) return Fail(c, e4tagName, d->path + ": tag name \"" + name + "\" must be 1 to 10 letters, digits or _", d->path, name);
        for (auto& t : out)
            if (::strcasecmp(t->name.c_str(), name.c_str()) == 0) return Fail(c, e4tagName, d->path + ": tag " + name + " is defined twice", d->path, name);
        if (d->index)
            for (auto& t : d->index->tags)
                if (::strcasecmp(t->name.c_str(), name.c_str()) == 0) return Fail(c, e4tagName, d->path + ": tag " + name + " exists", d->path, name);
        if (ti->descending) return Fail(c, e4tagInfo, d->path + ": tag " + name + ": descending order is not supported", d->path, name);
        if (!ti->expression || !*ti->expression) return Fail(c, e4tagInfo, d->path + ": tag " + name + " has no key expression", d->path, name);
        int mode = ti->unique == r4unique || ti->unique == r4uniqueContinue ? ti->unique : c->errDefaultUnique;
        std::unique_ptr<TAG4> t;
        std::string upper = name;
        for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        int rc = MakeTag(d, upper, ti->expression, ti->filter ? ti->filter : "", ti->unique != 0, mode, t);
        if (rc) return rc;
        out.push_back(std::move(t));
    }
    return 0;
}

}  // namespace xbase

INDEX4::~INDEX4() {
    if (data) data->code->pages.Drop(this, 0);
}

// A name nobody can guess: 64 random bits.
std::string xbase::RandomName() {
    uint64_t bits = 0;
    if (::getrandom(&bits, sizeof bits, 0) != sizeof bits) bits = static_cast<uint64_t>(NowMs()) ^ (uint64_t(::getpid()) << 40);
    char b[17];
    std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(bits));
    return b;
}

namespace {

int OpenFailure(CODE4* c, int err, const std::string& path, const char* what) {
    if (err == EMFILE || err == ENFILE) return Fail(c, e4numFiles, path + ": " + what + ": out of file descriptors", path);
    if (!c->openError) {
        c->errorCode = r4noOpen;
        c->errorText = path + ": " + what + ": " + std::strerror(err);
        return r4noOpen;
    }
    return Fail(c, e4open, path + ": " + what + ": " + std::strerror(err), path);
}

DATA4* OpenTable(CODE4* c, const std::string& requested, bool temporary) {
    std::string path = requested;
    if (fs::path(path).extension().empty()) path += ".dbf";
    path = ResolveCaseInsensitive(path);
    auto d = std::make_unique<DATA4>();
    d->code = c;
    d->path = path;
    d->temporary = temporary;
    d->alias = fs::path(path).stem().string();
    if (!temporary && TidyBeforeOpen(c, path) < 0) return nullptr;
    int err = d->dbf.open(path, c->readOnly != 0, true);
    if (err) {
        OpenFailure(c, err, path, "cannot open the data file");
        return nullptr;
    }
    // Sharing: deny modes are held as locks above 4 GiB for the life of the handle.
    const bool ro = d->dbf.readOnly();
    const bool denyAll = c->accessMode == OPEN4DENY_RW && !temporary;
    if (!temporary) {
        bool ok = d->dbf.lock(kShareOpenByte, 1, denyAll && !ro, false);
        if (ok && !ro) ok = d->dbf.lock(kShareWriteByte, 1, denyAll || c->accessMode == OPEN4DENY_WRITE, false);
        if (!ok) {
            if (!c->openError) {
                c->errorCode = r4noOpen;
                c->errorText = path + ": the file is open elsewhere with sharing denied";
            } else {
                Fail(c, e4access, path + ": the file is open elsewhere with sharing denied", path);
            }
            return nullptr;
        }
    }
    d->exclusive = denyAll || temporary;
    // The header before the length: another program appends the record before it counts it,
    // so a length taken after the count always covers the counted records.
    uint8_t first[32];
    if (!d->dbf.readAt(0, first, 32)) {
        int64_t shortSize = d->dbf.size();
        Fail(c, e4data, path + ": header is short (" + std::to_string(shortSize) + " bytes)", path);
        return nullptr;
    }
    uint32_t headerLen = win::Load16(first + 8, win::ByteOrder::Little);
    int64_t size = d->dbf.size();
    if (headerLen < 32 + 32 + 1 || headerLen > size) {
        Fail(c, e4data, path + ": header length " + std::to_string(headerLen) + " is inconsistent with the file (" + std::to_string(size) + " bytes)", path);
        return nullptr;
    }
    d->header.resize(headerLen);
    if (!d->dbf.readAt(0, d->header.data(), headerLen)) {
        Fail(c, e4read, path + ": cannot read the header", path);
        return nullptr;
    }
    size = d->dbf.size();
    if (ParseHeader(d.get(), size)) return nullptr;
    bool hasMemo = std::any_of(d->fields.begin(), d->fields.end(), [](auto& f) { return f->type == 'M'; });
    if (hasMemo) {
        std::string mpath = ResolveCaseInsensitive(fs::path(path).replace_extension(".fpt").string());
        d->memo = std::make_unique<MemoFile>();
        d->memo->CountReadsIn(&c->memoReads);
        std::string merr;
        int rc = d->memo->Open(mpath, ro, merr);
        if (rc) {
            Fail(c, rc, merr, mpath);
            return nullptr;
        }
    }
    if (c->autoOpen && (d->header[28] & kFlagCdx)) {
        std::string ipath = ResolveCaseInsensitive(fs::path(path).replace_extension(".cdx").string());
        if (OpenIndexFile(d.get(), ipath, false)) return nullptr;
    }
    d->record.assign(d->recordLen, ' ');
    BlankBuffer(d.get(), d->record);
    d->oldRecord = d->record;
    d->recNo = 0;
    d->eof = d->bof = false;
    d->dbf.stamp(d->seenMtime, d->seenSize);
    d->optimize = c->optimize;
    d->optimizeWrite = c->optimizeWrite;
    if (CutUncountedTail(d.get()) < 0) return nullptr;
    d->dbf.stamp(d->seenMtime, d->seenSize);
    c->tables.push_back(d.get());
    return d.release();
}

void RemoveFiles(const std::string& dbfPath) {
    for (const char* ext : {".dbf", ".fpt", ".cdx"}) {
        std::error_code ec;
        fs::remove(fs::path(dbfPath).replace_extension(ext), ec);
    }
}

}  // namespace

DATA4* d4open(CODE4* c, const char* path) {
    if (!c) return nullptr;
    if (!path || !*path) {
        Fail(c, e4parm, "d4open: no file name");
        return nullptr;
    }
    c->errorCode = c->errorCode < 0 ? c->errorCode : 0;
    return OpenTable(c, path, false);
}

DATA4* d4create(CODE4* c, const char* path, const FIELD4INFO* fields, const TAG4INFO* tags) {
    if (!c) return nullptr;
    if (!fields || !fields[0].name) {
        Fail(c, e4struct, "d4create: no fields");
        return nullptr;
    }
    std::string p;
    bool temporary = false;
    if (!path) {
        if (!c->createTemp) {
            Fail(c, e4parm, "d4create: no file name and temporary tables are off");
            return nullptr;
        }
        // Our own folder, closed to other users: a name in the shared one can be predicted
        // and taken, or planted as a link.
        const fs::path dir = win::UserTempFolder();
        if (dir.empty()) {
            Fail(c, e4create, "d4create: the private temporary folder cannot be made or is not ours");
            return nullptr;
        }
        p = (dir / ("xb" + RandomName() + ".dbf")).string();
        temporary = true;
    } else {
        p = path;
        if (fs::path(p).extension().empty()) p += ".dbf";
    }
    // Field definitions.
    std::vector<uint8_t> desc;
    uint32_t recLen = 1;
    bool hasMemo = false;
    std::vector<std::string> names;
    for (const FIELD4INFO* f = fields; f->name; ++f) {
        std::string name = f->name;
        bool okName = !name.empty() && name.size() <= 10 && (std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_');
        // A '-' inside a name is kept for the catalog's rational columns ("COL00048-N");
        // such a name cannot appear in an expression.
        for (char ch : name) okName = okName && (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-');
        for (auto& n : names) okName = okName && ::strcasecmp(n.c_str(), name.c_str()) != 0;
        if (!okName) {
            Fail(c, e4fieldName, p + ": field name \"" + name + "\" is invalid or repeated", p, name);
            return nullptr;
        }
        names.push_back(name);
        char type = static_cast<char>(std::toupper(f->type));
        bool binary = false;
        int len = f->len, dec = f->dec;
        switch (type) {
            case 'C': if (len < 1 || len > 65000) type = 0; dec = len >> 8; break;
            case 'N': case 'F': type = 'N'; if (len < 1 || len > 20 || dec >= len) type = 0; break;
            case 'L': len = 1; dec = 0; break;
            case 'D': len = 8; dec = 0; break;
            case 'X': type = 'M'; binary = true; len = 4; dec = 0; hasMemo = true; break;
            case 'M': len = 4; dec = 0; hasMemo = true; break;
            case 'B': len = 8; if (dec > 18) dec = 0; break;
            case 'I': len = 4; dec = 0; break;
            case 'T': case '7': type = 'T'; len = 8; dec = 0; break;
            default: type = 0; break;
        }
        if (!type) {
            Fail(c, e4fieldType, p + ": field " + name + ": type '" + std::string(1, static_cast<char>(f->type)) + "' width " + std::to_string(f->len) + " cannot be created", p, name);
            return nullptr;
        }
        int marker = f->nulls;
        if ((marker == r4autoIncrement && type != 'B' && type != 'I' && type != 'N') ||
            (marker == r4autoTimestamp && type != 'T') ||
            (marker != 0 && marker != r4autoIncrement && marker != r4autoTimestamp)) {
            Fail(c, e4struct, p + ": field " + name + ": marker " + std::to_string(marker) + " does not suit type " + std::string(1, type), p, name);
            return nullptr;
        }
        uint8_t e[32] = {};
        std::memcpy(e, name.data(), name.size());
        for (int i = 0; i < 11; ++i) e[i] = static_cast<uint8_t>(std::toupper(e[i]));
        e[11] = static_cast<uint8_t>(type);
        win::Store32(e + 12, recLen, win::ByteOrder::Little);
        e[16] = static_cast<uint8_t>(len);
        e[17] = static_cast<uint8_t>(dec);
        e[18] = binary ? 0x04 : 0;
        if (marker == r4autoIncrement) {
            win::Store32(e + 19, 1, win::ByteOrder::Little);  // next value, low 32 bits
            e[23] = 1;           // step
        }
        e[24] = static_cast<uint8_t>(marker);
        desc.insert(desc.end(), e, e + 32);
        recLen += static_cast<uint32_t>(len);
        if (recLen > 65500) {
            Fail(c, e4recordLen, p + ": records would exceed 65500 bytes", p);
            return nullptr;
        }
    }
    std::error_code ec;
    if (!temporary && fs::exists(p, ec)) {
        if (c->safety) {
            c->errorCode = r4noCreate;
            c->errorText = p + ": file exists";
            return nullptr;
        }
        RemoveFiles(p);
    }
    std::vector<uint8_t> header(32 + desc.size() + 1 + kBacklink, 0);
    header[0] = kVersion;
    std::copy(desc.begin(), desc.end(), header.begin() + 32);
    header[32 + desc.size()] = 0x0D;
    win::Store16(&header[8], static_cast<uint16_t>(static_cast<uint32_t>(header.size())), win::ByteOrder::Little);
    win::Store16(&header[10], static_cast<uint16_t>(recLen), win::ByteOrder::Little);
    header[28] = static_cast<uint8_t>((hasMemo ? kFlagMemo : 0));
    header[29] = static_cast<uint8_t>(c->codePage);
    {
        OsFile f;
        int err = f.create(p, false, temporary);
        for (int again = 0; temporary && err == EEXIST && again < 8; ++again) {
            p = (fs::path(p).parent_path() / ("xb" + RandomName() + ".dbf")).string();
            err = f.create(p, false, true);
        }
        if (err) {
            Fail(c, ErrnoToError(err, e4create), p + ": cannot create: " + std::strerror(err), p);
            return nullptr;
        }
        header.push_back(0x1A);
        bool ok = f.writeAt(0, header.data(), header.size());
        header.pop_back();
        if (!ok) {
            Fail(c, e4write, p + ": cannot write the header", p);
            RemoveFiles(p);
            return nullptr;
        }
    }
    if (hasMemo) {
        MemoFile m;
        std::string merr;
        int rc = m.Create(fs::path(p).replace_extension(".fpt").string(), static_cast<uint32_t>(c->memSizeBlock), merr, temporary);
        if (rc) {
            Fail(c, rc, merr, p);
            RemoveFiles(p);
            return nullptr;
        }
    }
    int savedAuto = c->autoOpen, savedAccess = c->accessMode, savedRo = c->readOnly;
    c->autoOpen = 0;
    c->readOnly = 0;
    DATA4* d = OpenTable(c, p, temporary);
    c->autoOpen = savedAuto;
    c->accessMode = savedAccess;
    c->readOnly = savedRo;
    if (!d) {
        RemoveFiles(p);
        return nullptr;
    }
    if (tags && tags[0].name) {
        if (!i4create(d, nullptr, tags)) {
            int code = c->errorCode;
            std::string text = c->errorText;
            d4close(d);
            RemoveFiles(p);
            c->errorCode = code;
            c->errorText = text;
            return nullptr;
        }
    }
    if (temporary) RemoveFiles(p);  // private: the open descriptors keep the files alive
    return d;
}

INDEX4* i4create(DATA4* d, const char* name, const TAG4INFO* tags) {
    if (!d) return nullptr;
    CODE4* c = d->code;
    if (name) {
        Fail(c, e4parm, d->path + ": only the production index is supported");
        return nullptr;
    }
    if (d->dbf.readOnly()) {
        Fail(c, e4permiss, d->path + ": the table is read-only");
        return nullptr;
    }
    if (FlushRecord(d) < 0) return nullptr;
    auto saved = std::move(d->index);
    std::vector<std::unique_ptr<TAG4>> built;
    int rc = BuildTagsFromInfo(d, tags, built);
    if (rc) {
        d->index = std::move(saved);
        return nullptr;
    }
    std::string ipath = fs::path(d->path).replace_extension(".cdx").string();
    if (saved) ipath = saved->file.path();
    saved.reset();
    if (d->selected) d->selected = nullptr;
    if (OpenIndexFile(d, ipath, true)) return nullptr;
    if (d->temporary) {
        std::error_code ec;
        fs::remove(ipath, ec);
    }
    d->index->tags = std::move(built);
    if (RebuildIndex(d) < 0) return nullptr;
    d->header[28] |= kFlagCdx;
    if (WriteHeader(d) < 0) return nullptr;
    return d->index.get();
}

int i4tagAdd(INDEX4* i, const TAG4INFO* tags) {
    if (!i) return e4parm;
    DATA4* d = i->data;
    std::vector<std::unique_ptr<TAG4>> built;
    int rc = BuildTagsFromInfo(d, tags, built);
    if (rc) return rc;
    for (auto& t : built) i->tags.push_back(std::move(t));
    return RebuildIndex(d);
}

int i4reindex(INDEX4* i) {
    if (!i) return e4parm;
    return RebuildIndex(i->data);
}

TAG4INFOS* i4tagInfo(INDEX4* i) {
    if (!i) return nullptr;
    TAG4INFOS* l = tag4infoCreate(i->data->code);
    for (auto& t : i->tags)
        tag4infoAdd(l, t->name.c_str(), t->exprText.c_str(), t->filterText.c_str(), t->unique ? (t->uniqueMode ? t->uniqueMode : r4unique) : 0, 0);
    return l;
}

INDEX4* d4index(DATA4* d, const char* name) {
    if (!d || !d->index) return nullptr;
    if (!name) return d->index.get();
    return ::strcasecmp(fs::path(d->index->file.path()).stem().c_str(), name) == 0 ? d->index.get() : nullptr;
}

int d4flush(DATA4* d) {
    if (!d) return e4parm;
    int rc = FlushRecord(d);
    if (rc < 0) return rc;
    if (d->dbf.readOnly()) return 0;
    if ((rc = WriteHeldAppends(d)) < 0) return rc;
    if (d->index && d->index->dirty && (rc = WriteIndex(d)) < 0) return rc;
    if (d->headerDirty && (rc = WriteHeader(d)) < 0) return rc;
    if (d->memo) {
        std::string err;
        if (d->memo->Flush(err)) return Fail(d->code, e4write, err);
    }
    if (d->temporary) return 0;  // nothing to keep across a crash
    if (d->memo) d->memo->file().sync();
    if (d->index) d->index->file.sync();
    if (!d->dbf.sync()) return Fail(d->code, e4write, d->path + ": cannot flush", d->path);
    return 0;
}

int d4close(DATA4* d) {
    if (!d) return e4parm;
    CODE4* c = d->code;
    int rc = d4flush(d);
    if (rc > 0) rc = 0;
    d4unlock(d);
    auto& v = c->tables;
    v.erase(std::remove(v.begin(), v.end(), d), v.end());
    delete d;
    return rc;
}

const char* d4alias(DATA4* d) { return d ? d->alias.c_str() : nullptr; }
const char* d4fileName(DATA4* d) { return d ? d->path.c_str() : nullptr; }
int d4fileIdentity(DATA4* d, int file, uint64_t* device, uint64_t* inode) {
    if (!d || !device || !inode || file < 0 || file > 2) return e4parm;
    const OsFile* f = file == 0 ? &d->dbf : file == 1 ? (d->memo ? &d->memo->file() : nullptr) : (d->index ? &d->index->file : nullptr);
    struct stat st {};
    if (!f || !f->isOpen() || ::fstat(f->fd(), &st) != 0) return r4noOpen;
    *device = uint64_t(st.st_dev);
    *inode = uint64_t(st.st_ino);
    return 0;
}
int d4readOnly(DATA4* d) { return d ? d->dbf.readOnly() : 0; }
CODE4* d4codeBase(DATA4* d) { return d ? d->code : nullptr; }
int d4optimize(DATA4* d, int value) {
    int old = d->optimize;
    d->optimize = value;
    return old;
}
int d4optimizeWrite(DATA4* d, int value) {
    int old = d->optimizeWrite;
    d->optimizeWrite = value;
    return old;
}

long d4changeCounter(DATA4* d) {
    int64_t m, s;
    if (d && d->dbf.stamp(m, s) && (m != d->seenMtime || s != d->seenSize)) {
        d->seenMtime = m;
        d->seenSize = s;
        ++d->changeCounter;
    }
    return d ? d->changeCounter : 0;
}

FIELD4INFOS* d4fieldInfo(DATA4* d) {
    if (!d) return nullptr;
    FIELD4INFOS* l = field4infoCreate(d->code);
    for (auto& f : d->fields) {
        int type = f->type == 'M' && f->binary ? 'X' : f->type;
        field4infoAdd(l, f->name.c_str(), type, f->len, f->dec, f->marker);
    }
    return l;
}
