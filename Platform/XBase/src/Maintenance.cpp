// Maintenance: pack, zap, memo compression, reindex, copies and changes of structure.
// A rebuilt table is first written completely beside the old one, under a new scratch name
// in the table's own folder; an exclusive table then has its files swapped in through an
// intent record (FileSwap.h: a crash leaves the old files or the new ones), a shared one
// (whose files other programs hold open) has the new content copied over its own files.
#include "Engine.h"
#include "FileSwap.h"
#include "MemoFile.h"

#include "Win/ByteCursor.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <functional>
#include <strings.h>
#include <utility>
#include <vector>
#include <unistd.h>

using namespace xbase;
namespace fs = std::filesystem;

namespace {


std::string Sibling(const std::string& path, const char* ext) { return fs::path(path).replace_extension(ext).string(); }
std::string NameOf(const std::string& path) { return fs::path(path).filename().string(); }

int CopyContent(CODE4* c, OsFile& from, OsFile& to) {
    int64_t size = from.size();
    std::vector<char> buf(1 << 20);
    for (int64_t pos = 0; pos < size;) {
        size_t n = static_cast<size_t>(std::min<int64_t>(size - pos, static_cast<int64_t>(buf.size())));
        if (!from.readAt(static_cast<uint64_t>(pos), buf.data(), n)) return Fail(c, e4read, from.path() + ": cannot read");
        if (!to.writeAt(static_cast<uint64_t>(pos), buf.data(), n)) return Fail(c, e4write, to.path() + ": cannot write");
        pos += static_cast<int64_t>(n);
    }
    if (!to.truncate(static_cast<uint64_t>(size))) return Fail(c, e4write, to.path() + ": cannot write");
    return 0;
}

// Copies the complete new file over `target` (a shared or temporary table's own file).
int CopyOver(DATA4* d, OsFile& target, OsFile& fresh) {
    int rc = CopyContent(d->code, fresh, target);
    if (rc == 0 && !d->temporary && !target.sync()) rc = Fail(d->code, e4write, target.path() + ": cannot flush");
    return rc;
}

// After a failure of a decided swap: what is left the next open finishes.
int SwapFailed(CODE4* c, const std::string& path, int err, bool decided) {
    return Fail(c, e4rename, path + (decided ? ": the new files are in place only in part (the next open finishes the change): "
                                             : ": cannot replace: ") + std::strerror(err), path);
}

// After the records were rewritten: no current record, every tag rebuilt, all flushed.
int FinishRewrite(DATA4* d) {
    d->recNo = 0;
    d->eof = d->bof = false;
    BlankBuffer(d, d->record);
    d->oldRecord = d->record;
    d->lockedRead = 0;
    d->cursorValid = false;
    if (int rc = RebuildIndex(d); rc < 0) return rc;
    return d4flush(d);
}

// Rewrites the table keeping the records for which keep(recNo) holds and copying their
// memos into a fresh memo file; then rebuilds every tag.
int Rebuild(DATA4* d, const std::function<bool(long, bool)>& keep) {
    CODE4* c = d->code;
    if (d->dbf.readOnly()) return Fail(c, e4permiss, d->path + ": the table was opened read-only", d->path);
    int rc = d4flush(d);
    if (rc < 0) return rc;
    if (!d->exclusive && !d->tableLocked) {
        // Held for the rebuild only.
        if ((rc = d4lockAll(d)) != 0) return rc;
        rc = Rebuild(d, keep);
        int u = d4unlock(d);
        return rc ? rc : u;
    }
    // The scratch copy: a new name beside the table (for a temporary table, in its private
    // folder), never through a link or over another file. A copy made to be copied over the
    // table needs no name once created.
    const bool rename = d->exclusive && !d->temporary;
    std::string newDbf, newFpt;
    OsFile out;
    int err = EEXIST;
    for (int again = 0; err == EEXIST && again < 8; ++again) {
        const std::string base = ScratchName(d->path);
        newDbf = base + ".dbf";
        newFpt = base + ".fpt";
        err = out.create(newDbf, true, d->temporary);
    }
    if (err) return Fail(c, ErrnoToError(err, e4create), newDbf + ": cannot create: " + std::strerror(err));
    if (!rename) ::unlink(newDbf.c_str());
    std::unique_ptr<MemoFile> memo;
    std::string merr;
    if (d->memo) {
        memo = std::make_unique<MemoFile>();
        if ((rc = memo->Create(newFpt, d->memo->blockSize(), merr, d->temporary, true))) {
            if (rename) ::unlink(newDbf.c_str());
            return Fail(c, rc, merr);
        }
        if (!rename) ::unlink(newFpt.c_str());
    }
    auto cleanup = [&]() {
        if (!rename) return;
        ::unlink(newDbf.c_str());
        if (memo) ::unlink(newFpt.c_str());
    };
    long kept = 0;
    std::vector<char> rec(d->recordLen);
    for (long r = 1; r <= d->recCount; ++r) {
        if (!d->dbf.readAt(d->headerLen + uint64_t(r - 1) * d->recordLen, rec.data(), d->recordLen)) {
            cleanup();
            return Fail(c, e4read, d->path + ": cannot read record " + std::to_string(r), d->path);
        }
        if (!keep(r, rec[0] == '*')) continue;
        for (auto& f : d->fields) {
            if (f->type != 'M' || !memo) continue;
            uint8_t* p = reinterpret_cast<uint8_t*>(rec.data() + 1 + f->offset);
            std::string text;
            bool binary = false;
            uint32_t block = 0;
            if ((rc = d->memo->Read(win::Load32(p, win::ByteOrder::Little), text, binary, merr)) || (rc = memo->Write(block, text, binary, false, false, merr))) {
                cleanup();
                return Fail(c, rc, merr, d->path, f->name);
            }
            win::Store32(p, block, win::ByteOrder::Little);
        }
        if (!out.writeAt(d->headerLen + uint64_t(kept) * d->recordLen, rec.data(), d->recordLen)) {
            cleanup();
            return Fail(c, e4write, newDbf + ": cannot write");
        }
        ++kept;
    }
    std::vector<uint8_t> header = d->header;
    win::Store32(&header[4], static_cast<uint32_t>(kept), win::ByteOrder::Little);
    RenewStamp(d, header);
    const char eofMark = 0x1A;
    if (!out.writeAt(0, header.data(), header.size()) ||
        !out.writeAt(d->headerLen + uint64_t(kept) * d->recordLen, &eofMark, 1) ||
        (rename && !out.sync()) || (memo && (memo->Flush(merr) || (rename && !memo->file().sync())))) {
        cleanup();
        return Fail(c, e4write, newDbf + ": cannot write");
    }
    if (rename) {
        out.close();
        if (memo) memo->file().close();
        FileSwap swap;
        if (memo) swap.renames.emplace_back(NameOf(newFpt), NameOf(d->memo->file().path()));
        swap.renames.emplace_back(NameOf(newDbf), NameOf(d->dbf.path()));
        bool decided = false;
        if ((err = CommitSwap(d->path, swap, decided))) {
            if (!decided) cleanup();
            return SwapFailed(c, d->path, err, decided);
        }
        for (OsFile* f : {memo ? &d->memo->file() : nullptr, &d->dbf}) {
            if (!f) continue;
            const std::string path = f->path();
            if ((err = f->open(path, false, false))) return Fail(c, ErrnoToError(err, e4open), path + ": cannot reopen: " + std::strerror(err));
        }
        // The renamed file is a new open file description: take the sharing lock again.
        d->dbf.lock(kShareOpenByte, 1, true, false);
        d->dbf.lock(kShareWriteByte, 1, true, false);
    } else if ((memo && (rc = CopyOver(d, d->memo->file(), memo->file())) < 0) || (rc = CopyOver(d, d->dbf, out)) < 0) {
        return rc;
    }
    if (memo && d->memo->Reload(merr)) return Fail(c, e4memo, merr);
    std::memcpy(d->header.data(), header.data(), 32);
    ForgetCachedRecords(d);
    d->recCount = kept;
    d->headerDirty = false;
    return FinishRewrite(d);
}

}  // namespace

int d4pack(DATA4* d) {
    if (!d) return e4parm;
    return Rebuild(d, [](long, bool deleted) { return !deleted; });
}

namespace {

// Removing every record needs no copy: the files are cut back to their headers in place.
int ZapAll(DATA4* d) {
    CODE4* c = d->code;
    if (d->dbf.readOnly()) return Fail(c, e4permiss, d->path + ": the table was opened read-only", d->path);
    int rc = FlushRecord(d);
    if (rc < 0) return rc;
    if (!d->exclusive && !d->tableLocked) {
        if ((rc = d4lockAll(d)) != 0) return rc;
        rc = ZapAll(d);
        int u = d4unlock(d);
        return rc ? rc : u;
    }
    d->held.bytes.clear();  // appended records not yet written go with the rest
    const char eofMark = 0x1A;
    if (!d->dbf.truncate(d->headerLen) || !d->dbf.writeAt(d->headerLen, &eofMark, 1))
        return Fail(c, e4write, d->path + ": cannot cut the table back", d->path);
    d->recCount = 0;
    ForgetCachedRecords(d);
    if ((rc = WriteHeader(d)) < 0) return rc;
    if (d->memo) {
        std::string err;
        if ((rc = d->memo->Clear(err))) return Fail(c, rc, err);
    }
    return FinishRewrite(d);
}

}  // namespace

int d4zap(DATA4* d, long first, long last) {
    if (!d) return e4parm;
    if (first <= 1 && last >= d4recCount(d)) return ZapAll(d);
    return Rebuild(d, [first, last](long r, bool) { return r < first || r > last; });
}

int d4memoCompress(DATA4* d) {
    if (!d) return e4parm;
    if (!d->memo) return 0;
    return Rebuild(d, [](long, bool) { return true; });
}

int d4reindex(DATA4* d) {
    if (!d) return e4parm;
    if (!d->index) return 0;
    return RebuildIndex(d);
}

DATA4* d4copyTable(DATA4* d, const char* destPathNoExt) {
    if (!d || !destPathNoExt) return nullptr;
    CODE4* c = d->code;
    if (d4flush(d) < 0) return nullptr;
    std::string dest = destPathNoExt;
    std::string destDbf = dest + ".dbf";
    std::error_code ec;
    if (c->safety && fs::exists(destDbf, ec)) {
        c->errorCode = r4noCreate;
        c->errorText = destDbf + ": file exists";
        return nullptr;
    }
    struct Part {
        OsFile* from;
        const char* ext;
    };
    std::vector<Part> parts{{&d->dbf, ".dbf"}};
    if (d->memo) parts.push_back({&d->memo->file(), ".fpt"});
    if (d->index) parts.push_back({&d->index->file, ".cdx"});
    for (auto& p : parts) {
        std::string target = dest + p.ext, scratch = target + ".xbtmp";
        OsFile out;
        int err = out.create(scratch, false);
        if (err) {
            Fail(c, ErrnoToError(err, e4create), scratch + ": cannot create: " + std::strerror(err));
            return nullptr;
        }
        ByteLock lock(*p.from, kAuxLockByte, false, p.ext[1] != 'd' && !d->exclusive);
        if (CopyContent(c, *p.from, out) < 0 || !out.sync() || ::rename(scratch.c_str(), target.c_str()) != 0) {
            ::unlink(scratch.c_str());
            if (c->errorCode >= 0) Fail(c, e4rename, target + ": cannot write the copy");
            return nullptr;
        }
    }
    if (!d->index) fs::remove(dest + ".cdx", ec);
    if (!d->memo) fs::remove(dest + ".fpt", ec);
    int savedAccess = c->accessMode, savedRo = c->readOnly;
    c->accessMode = OPEN4DENY_NONE;
    c->readOnly = 0;
    DATA4* copy = d4open(c, destDbf.c_str());
    c->accessMode = savedAccess;
    c->readOnly = savedRo;
    return copy;
}

namespace {

// A new table with `fields` (and the old tags) filled from the old records by field name;
// it replaces the old files and the new handle is returned (the old one is closed).
// Whether an expression names the field (a whole word, without case).
bool NamesField(const char* expression, const char* field) {
    if (!expression) return false;
    const size_t n = strlen(field);
    for (const char* p = expression; (p = strcasestr(p, field)) != nullptr; ++p) {
        auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; };
        if ((p == expression || !word(p[-1])) && !word(p[n])) return true;
    }
    return false;
}

DATA4* Restructure(DATA4* d, const FIELD4INFOS* fields, int droppedCount = 0, const char* const* dropped = nullptr) {
    CODE4* c = d->code;
    if (d->temporary || d->dbf.readOnly()) {
        Fail(c, e4parm, d->path + ": the structure of this table cannot change");
        return nullptr;
    }
    if (d4flush(d) < 0) return nullptr;
    const std::string path = d->path, scratch = ScratchName(path);
    TAG4INFOS* tags = d->index ? i4tagInfo(d->index.get()) : nullptr;
    if (tags && droppedCount > 0) {
        // Tags on a removed field go with it.
        TAG4INFOS* kept = tag4infoCreate(c);
        for (int i = 0; i < tag4infoCount(tags); ++i) {
            const TAG4INFO* t = tag4infoAt(tags, i);
            bool names = false;
            for (int j = 0; j < droppedCount; ++j)
                names = names || NamesField(t->expression, dropped[j]) || NamesField(t->filter, dropped[j]);
            if (!names) tag4infoAdd(kept, t->name, t->expression, t->filter, t->unique, t->descending);
        }
        tag4infoFree(tags);
        tags = kept;
    }
    int savedSafety = c->safety;
    c->safety = 0;
    // The records go in first and the tags are built once after them: a key insert per
    // record and tag would cost far more.
    DATA4* n = d4create(c, scratch.c_str(), field4infoList(fields), nullptr);
    c->safety = savedSafety;
    if (!n) {
        tag4infoFree(tags);
        return nullptr;
    }
    d4autoIncrementOff(n);
    d4autoTimestampOff(n);
    // The numbering continues where the old table stood.
    if (d->autoIncrement && n->autoIncrement)
        std::memcpy(n->header.data() + 32 + n->autoIncrement->descriptor * 32 + 19,
                    d->header.data() + 32 + d->autoIncrement->descriptor * 32 + 19, 10);
    // Each new field and the old field of its name, matched once.
    std::vector<std::pair<FIELD4*, FIELD4*>> pairs;
    for (auto& f : n->fields)
        for (auto& g : d->fields)
            if (strcasecmp(f->name.c_str(), g->name.c_str()) == 0) pairs.emplace_back(f.get(), g.get());
    int rc = 0;
    for (long r = 1; r <= d->recCount && rc >= 0; ++r) {
        if ((rc = d4go(d, r)) != 0) break;
        if ((rc = d4appendStart(n, 0)) < 0 || (rc = d4blank(n)) < 0) break;
        for (auto& [to, from] : pairs) rc = rc < 0 ? rc : f4assignField(to, from);
        n->record[0] = d->record[0];
        if (rc >= 0) rc = d4append(n);
    }
    if (rc >= 0 && tags && tag4infoCount(tags) > 0 && !i4create(n, nullptr, tag4infoList(tags))) rc = -1;
    tag4infoFree(tags);
    bool failed = rc < 0 || rc == r4unique;
    if (d4close(n) < 0) failed = true;  // closed on every path: the scratch files go below
    // Data first, then the swap: the new files in the order fpt, cdx, dbf over their live names
    // (as found, whatever their case), and the live files the new table lacks removed.
    FileSwap swap;
    int err = 0;
    std::error_code ec;
    for (const char* ext : {".fpt", ".cdx", ".dbf"}) {
        const std::string fresh = scratch + ext, live = ResolveCaseInsensitive(Sibling(path, ext));
        if (fs::exists(fresh, ec)) {
            if (!failed && !err) err = SyncFile(fresh);
            swap.renames.emplace_back(NameOf(fresh), NameOf(live));
        } else if (fs::exists(live, ec)) {
            swap.removals.push_back(NameOf(live));
        }
    }
    bool decided = false;
    if (!failed && !err) err = CommitSwap(path, swap, decided);
    if (failed || (err && !decided)) {
        for (const char* ext : {".dbf", ".fpt", ".cdx"}) ::unlink((scratch + ext).c_str());
        if (err) SwapFailed(c, path, err, false);
        else if (rc >= 0) Fail(c, e4write, path + ": cannot copy the records");
        return nullptr;
    }
    // The old handle stays open until the new one is: on a failure the caller keeps it.
    if (err) {
        SwapFailed(c, path, err, true);
        return nullptr;
    }
    DATA4* replaced = d4open(c, path.c_str());
    if (replaced) d4close(d);
    return replaced;
}

}  // namespace

DATA4* d4fieldsAdd(DATA4* d, int count, const FIELD4INFO* fields) {
    if (!d || count < 0 || (count && !fields)) return nullptr;
    FIELD4INFOS* all = d4fieldInfo(d);
    for (int i = 0; i < count; ++i)
        field4infoAdd(all, fields[i].name, fields[i].type, fields[i].len, fields[i].dec, fields[i].nulls);
    DATA4* n = Restructure(d, all);
    field4infoFree(all);
    return n;
}

DATA4* d4fieldsRemove(DATA4* d, int count, const char* const* names) {
    if (!d || count < 0 || (count && !names)) return nullptr;
    FIELD4INFOS* all = field4infoCreate(d->code);
    FIELD4INFOS* old = d4fieldInfo(d);
    for (int i = 0; i < field4infoCount(old); ++i) {
        const FIELD4INFO* f = field4infoAt(old, i);
        bool drop = false;
        for (int j = 0; j < count; ++j) drop = drop || strcasecmp(names[j], f->name) == 0;
        if (!drop) field4infoAdd(all, f->name, f->type, f->len, f->dec, f->nulls);
    }
    field4infoFree(old);
    DATA4* n = Restructure(d, all, count, names);
    field4infoFree(all);
    return n;
}
