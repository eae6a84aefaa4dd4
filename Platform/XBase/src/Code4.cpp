// The context: settings, the error state and hook, definition lists and raw files.
#include "Engine.h"
#include "Steps.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

using namespace xbase;

namespace xbase {

namespace {
StepHook g_stepHook = nullptr;
}  // namespace

void SetStepHook(StepHook hook) { g_stepHook = hook; }

void PassStep(const char* step) {
    if (g_stepHook) g_stepHook(step);
}

int Fail(CODE4* c, int code, const std::string& text, const std::string& d2, const std::string& d3) {
    if (!c) return code;
    c->errorCode = code;
    c->errorText = text.empty() ? DefaultErrorText(code) : text;
    if (code < 0 && c->hook) c->hook(c, code, 0, c->errorText.c_str(), d2.c_str(), d3.c_str());
    return code;
}

const char* DefaultErrorText(int code) {
    switch (code) {
        case 0: return "no error";
        case r4unique: return "unique key refused";
        case r4uniqueContinue: return "unique key left out";
        case r4locked: return "locked by another user";
        case r4noCreate: return "file exists";
        case r4noOpen: return "file cannot be opened";
        case r4noTag: return "no tag";
        case e4close: return "closing a file";
        case e4create: return "creating a file";
        case e4len: return "file length";
        case e4lock: return "record not locked before being changed";
        case e4open: return "opening a file";
        case e4permiss: return "table opened read-only";
        case e4access: return "file held by another opener";
        case e4numFiles: return "out of file descriptors";
        case e4read: return "reading a file";
        case e4remove: return "removing a file";
        case e4rename: return "renaming a file";
        case e4unlock: return "unlocking";
        case e4write: return "writing a file";
        case e4data: return "not a valid data file";
        case e4fieldName: return "unknown field name";
        case e4fieldType: return "unknown field type";
        case e4recordLen: return "record length";
        case e4memo: return "damaged memo file";
        case e4index: return "damaged index file";
        case e4tagName: return "bad tag name";
        case e4unique: return "unique key error";
        case e4tagInfo: return "bad tag definition";
        case e4expr: return "expression syntax";
        case e4exprType: return "expression types";
        case e4exprName: return "unknown name in expression";
        case e4info: return "unexpected information";
        case e4memory: return "out of memory";
        case e4parm: return "bad argument";
        case e4struct: return "bad field definition";
        case e4version: return "library version mismatch";
        case e4relate: return "relation error";
        default: return "error";
    }
}

int ErrnoToError(int err, int fallback) {
    if (err == EMFILE || err == ENFILE) return e4numFiles;
    if (err == ENOMEM) return e4memory;
    return fallback;
}

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace xbase

CODE4* code4initVersion(long version) {
    if (version != XBASE4_VERSION) return nullptr;
    return new CODE4();
}

int code4initUndo(CODE4* c) {
    if (!c) return e4parm;
    int rc = code4close(c);
    while (!c->relations.empty()) relate4free(c->relations.back(), 0);
    delete c;
    return rc < 0 ? rc : 0;
}

int code4close(CODE4* c) {
    if (!c) return e4parm;
    int rc = 0;
    while (!c->tables.empty()) {
        int r = d4close(c->tables.back());
        if (r < 0 && rc == 0) rc = r;
    }
    return rc;
}

int code4flush(CODE4* c) {
    int rc = 0;
    for (DATA4* d : c->tables) {
        int r = d4flush(d);
        if (r < 0 && rc == 0) rc = r;
    }
    return rc;
}

int code4optStart(CODE4* c) { return c ? 0 : e4parm; }
int code4optSuspend(CODE4* c) { return c ? 0 : e4parm; }
void code4calcReset(CODE4* c) {
    if (c) c->calcs.clear();
}

#define XBASE_SETTING(name, member)                 \
    int name(CODE4* c, int value) {                 \
        int old = c->member;                        \
        c->member = value;                          \
        return old;                                 \
    }
XBASE_SETTING(code4readOnly, readOnly)
XBASE_SETTING(code4accessMode, accessMode)
XBASE_SETTING(code4lockAttempts, lockAttempts)
XBASE_SETTING(code4lockDelay, lockDelay)
XBASE_SETTING(code4lockWaitShort, lockWaitShort)
XBASE_SETTING(code4lockEnforce, lockEnforce)
XBASE_SETTING(code4optimize, optimize)
XBASE_SETTING(code4optimizeWrite, optimizeWrite)
XBASE_SETTING(code4openError, openError)
XBASE_SETTING(code4autoOpen, autoOpen)
XBASE_SETTING(code4unlockAuto, unlockAuto)
XBASE_SETTING(code4safety, safety)
XBASE_SETTING(code4offError, offError)
XBASE_SETTING(code4createTemp, createTemp)
XBASE_SETTING(code4errDefaultUnique, errDefaultUnique)
XBASE_SETTING(code4compatibility, compatibility)
XBASE_SETTING(code4codePage, codePage)
XBASE_SETTING(code4memoOption, memoOption)
#undef XBASE_SETTING

int code4memSizeBlock(CODE4* c, int value) {
    int old = c->memSizeBlock;
    if (value >= 1 && value <= 65535) c->memSizeBlock = value;
    return old;
}
long code4memStartMax(CODE4* c, long value) {
    long old = c->memStartMax;
    c->memStartMax = value;
    c->pages.SetLimit(value);
    return old;
}
int code4indexStats(CODE4* c, INDEX4STATS* stats, int reset) {
    if (!c || !stats) return e4parm;
    stats->pagesRead = c->pagesRead;
    stats->pagesWritten = c->pagesWritten;
    // Tags held whole and a deferring handle's collected changes count as the pages their
    // entries fill; its edited pages as themselves.
    size_t held = 0;
    for (DATA4* d : c->tables)
        if (d->index) held += xbase::HeldIndexBytes(d->index.get());
    stats->pagesCached = static_cast<long>(c->pages.Size() + (held + xbase::kCdxPage - 1) / xbase::kCdxPage);
    stats->memoReads = c->memoReads;
    if (reset) c->pagesRead = c->pagesWritten = c->memoReads = 0;
    return 0;
}
int code4dateFormatSet(CODE4* c, const char* format) {
    if (!format) return Fail(c, e4parm, "date format missing");
    c->dateFormat = format;
    return 0;
}
ERROR4HOOK code4errorHookSet(CODE4* c, ERROR4HOOK hook) {
    ERROR4HOOK old = c->hook;
    c->hook = hook;
    return old;
}

int error4code(CODE4* c) { return c ? c->errorCode : e4parm; }
int error4set(CODE4* c, int value) {
    int old = c->errorCode;
    c->errorCode = value;
    if (value == 0) c->errorText.clear();
    return old;
}
const char* error4text(CODE4* c, int code) {
    if (c && code == c->errorCode && !c->errorText.empty()) return c->errorText.c_str();
    return DefaultErrorText(code);
}

// ---- Definition lists ----

FIELD4INFOS* field4infoCreate(CODE4* c) {
    auto* l = new FIELD4INFOS();
    l->code = c;
    l->items.push_back(FIELD4INFO{nullptr, 0, 0, 0, 0});
    return l;
}

int field4infoAdd(FIELD4INFOS* l, const char* name, int type, int len, int dec, int marker) {
    if (!l || !name || !*name) return l ? Fail(l->code, e4parm, "field definition without a name") : e4parm;
    l->names.emplace_back(name);
    l->items.back() = FIELD4INFO{nullptr, static_cast<short>(type), static_cast<unsigned short>(len),
                                 static_cast<unsigned short>(dec), static_cast<unsigned short>(marker)};
    l->items.push_back(FIELD4INFO{nullptr, 0, 0, 0, 0});
    for (size_t i = 0; i < l->names.size(); ++i) l->items[i].name = l->names[i].c_str();
    return 0;
}
int field4infoCount(const FIELD4INFOS* l) { return l ? static_cast<int>(l->items.size()) - 1 : 0; }
FIELD4INFO* field4infoAt(FIELD4INFOS* l, int i) {
    return l && i >= 0 && i < field4infoCount(l) ? &l->items[static_cast<size_t>(i)] : nullptr;
}
const FIELD4INFO* field4infoList(const FIELD4INFOS* l) { return l ? l->items.data() : nullptr; }
void field4infoFree(FIELD4INFOS* l) { delete l; }

TAG4INFOS* tag4infoCreate(CODE4* c) {
    auto* l = new TAG4INFOS();
    l->code = c;
    l->items.push_back(TAG4INFO{nullptr, nullptr, nullptr, 0, 0});
    return l;
}

int tag4infoAdd(TAG4INFOS* l, const char* name, const char* expression, const char* filter, int unique,
                int descending) {
    if (!l || !name || !*name || !expression || !*expression)
        return l ? Fail(l->code, e4parm, "tag definition without a name or expression") : e4parm;
    l->strings.emplace_back(name);
    l->strings.emplace_back(expression);
    l->strings.emplace_back(filter ? filter : "");
    l->items.back() = TAG4INFO{nullptr, nullptr, nullptr, static_cast<short>(unique),
                               static_cast<unsigned short>(descending)};
    l->items.push_back(TAG4INFO{nullptr, nullptr, nullptr, 0, 0});
    for (size_t i = 0; i + 1 < l->items.size(); ++i) {
        l->items[i].name = l->strings[3 * i].c_str();
        l->items[i].expression = l->strings[3 * i + 1].c_str();
        l->items[i].filter = l->strings[3 * i + 2].empty() ? nullptr : l->strings[3 * i + 2].c_str();
    }
    return 0;
}
int tag4infoCount(const TAG4INFOS* l) { return l ? static_cast<int>(l->items.size()) - 1 : 0; }
TAG4INFO* tag4infoAt(TAG4INFOS* l, int i) {
    return l && i >= 0 && i < tag4infoCount(l) ? &l->items[static_cast<size_t>(i)] : nullptr;
}
const TAG4INFO* tag4infoList(const TAG4INFOS* l) { return l ? l->items.data() : nullptr; }
void tag4infoFree(TAG4INFOS* l) { delete l; }

// ---- Raw files ----

FILE4* file4open(CODE4* c, const char* path, int readOnly) {
    if (!c || !path) return nullptr;
    auto f = std::make_unique<FILE4>();
    f->code = c;
    std::string p = ResolveCaseInsensitive(path);
    int err = f->file.open(p, readOnly || c->readOnly, false);
    if (err) {
        if (!c->openError && err != EMFILE && err != ENFILE) {
            c->errorCode = r4noOpen;
            c->errorText = p + ": " + std::strerror(err);
            return nullptr;
        }
        Fail(c, ErrnoToError(err, e4open), p + ": cannot open: " + std::strerror(err));
        return nullptr;
    }
    return f.release();
}

int file4close(FILE4* f) {
    if (!f) return e4parm;
    bool ok = f->file.sync();
    CODE4* c = f->code;
    std::string path = f->file.path();
    delete f;
    return ok ? 0 : Fail(c, e4close, path + ": cannot flush");
}

long long file4len(FILE4* f) { return f ? f->file.size() : static_cast<long long>(e4parm); }

int file4lenSet(FILE4* f, long long len) {
    if (!f) return e4parm;
    if (len < 0) return Fail(f->code, e4parm, f->file.path() + ": negative length");
    if (!f->file.truncate(static_cast<uint64_t>(len))) return Fail(f->code, e4len, f->file.path() + ": cannot set the length");
    return 0;
}

unsigned file4read(FILE4* f, long long pos, void* buffer, unsigned len) {
    if (!f || pos < 0 || !buffer) return 0;
    ssize_t n = f->file.readSome(static_cast<uint64_t>(pos), buffer, len);
    if (n < 0) {
        Fail(f->code, e4read, f->file.path() + ": cannot read");
        return 0;
    }
    return static_cast<unsigned>(n);
}

int file4write(FILE4* f, long long pos, const void* buffer, unsigned len) {
    if (!f) return e4parm;
    if (pos < 0 || !buffer) return Fail(f->code, e4parm, f->file.path() + ": bad write position or buffer");
    if (!f->file.writeAt(static_cast<uint64_t>(pos), buffer, len)) return Fail(f->code, e4write, f->file.path() + ": cannot write");
    return 0;
}
