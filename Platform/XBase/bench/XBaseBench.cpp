// The engine against SQLite on an asset-like table: 47 fields, 1,022-byte records,
// 18 tags (indexes), memos. Results and the machine: docs/xbase-bench.md. Writes and opens
// are timed by the clock (they wait on the disk); rates are per second of real time.
#include "XBase/XBase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One column of the shared layout. `type` is the XBase type letter, and OpenSqlite turns it into a
// SQLite type; `len` is the width in bytes within the record, which the SQLite side does not use.
struct Col {
    const char* name;
    char type;
    int len;
};

// 9 B + 10 I + 9 T + 12 flag I + 5 M + NAME C520 + PATH C249 = 47 fields, 1,021 bytes + deletion byte.
std::vector<Col> Schema() {
    // The list holds 45 columns: 8 B (64 bytes), 10 I (40), 8 T (64), 12 flag I (48), 5 M (20) and
    // the two C (769), 1,005 bytes in all. The two automatic fields that CreateAssetTable adds
    // bring another 16, which gives the 1,021. The order matters as well: OpenSqlite,
    // InsertStatement and BindAsset all walk this list, and parameter numbers and column positions
    // follow from it.
    std::vector<Col> s;
    for (const char* n : {"FOLDER_ID", "FILE_TP_ID", "ASST_TP_ID", "SIZE", "RSVDB1", "RSVDB2", "RSVDB3", "RSVDB4"}) s.push_back({n, 'B', 8});
    for (const char* n : {"CRC", "SORT_ORDER", "ATTRS", "WIDTH", "HEIGHT", "BPP", "NUM_PAGES", "RATING", "RSVDINT1", "RSVDINT2"}) s.push_back({n, 'I', 4});
    for (const char* n : {"FTMODIFIED", "FTCREATED", "FTACCESSED", "VYKDATE", "EXIFDATE", "LMTSCNCMPL", "RECCREDATE", "RAWDATE"}) s.push_back({n, 'T', 8});
    for (const char* n : {"ISREADONLY", "ISHIDDEN", "HASASAUDIO", "HASEMCPROF", "HASEXIFSCN", "IMGEDITED", "DEVELOPED", "VYKDBUPOFF", "HASVYKDBSC", "VYKONLINE", "TAGGED", "RPPUSED"}) s.push_back({n, 'I', 4});
    for (const char* n : {"CAPTION", "AUTHOR", "NOTES", "RPP", "RSVDMEMO1"}) s.push_back({n, 'M', 4});
    s.push_back({"NAME", 'C', 520});
    s.push_back({"PATH", 'C', 249});
    return s;  // + ASSET_ID (B, auto-increment) and TS (T, auto-timestamp) = 47
}

// One index described for both engines. `expr` and `filter` are XBase expressions, with a null
// filter for a tag over all records; `sqlExpr` is the SQLite counterpart, and null means that
// OpenSqlite makes no index from this entry.
struct TagDef {
    const char* name;
    const char* expr;
    const char* filter;
    const char* sqlExpr;
};
// The last two entries have no SQL expression: ASSET_ID is the INTEGER PRIMARY KEY in SQLite, so
// the table itself is ordered by it, and OpenSqlite writes the index for undeleted ids by hand.
// FOLDNAME packs folder and name into one string key, zero-padded so that text order equals number
// order (folder 7 becomes 0000000007 and sorts before 0000000012); SQLite uses a two-column index
// instead.
const TagDef kTags[] = {
    {"NAME_TAG", "LEFT(UPPER(NAME),100)", nullptr, "upper(substr(NAME,1,100))"},
    {"FOLD_TAG", "FOLDER_ID", nullptr, "FOLDER_ID"},
    {"FTYPE_TAG", "FILE_TP_ID", nullptr, "FILE_TP_ID"},
    {"ATYPE_TAG", "ASST_TP_ID", nullptr, "ASST_TP_ID"},
    {"CRC_TAG", "CRC", nullptr, "CRC"},
    {"SIZE_TAG", "SIZE", nullptr, "SIZE"},
    {"WIDTH_TAG", "WIDTH", nullptr, "WIDTH"},
    {"HEIGHT_TAG", "HEIGHT", nullptr, "HEIGHT"},
    {"RATING_TAG", "RATING", nullptr, "RATING"},
    {"MOD_TAG", "FTMODIFIED", nullptr, "FTMODIFIED"},
    {"CRE_TAG", "FTCREATED", nullptr, "FTCREATED"},
    {"EXIF_TAG", "EXIFDATE", nullptr, "EXIFDATE"},
    {"VYK_TAG", "VYKDATE", nullptr, "VYKDATE"},
    {"SORT_TAG", "SORT_ORDER", nullptr, "SORT_ORDER"},
    {"TAGGEDTAG", "TAGGED", "TAGGED > 0 .AND. .NOT. DELETED()", "TAGGED"},
    {"FOLDNAME", "STRZERO(FOLDER_ID,10)+LEFT(UPPER(NAME),40)", nullptr, "FOLDER_ID, upper(substr(NAME,1,40))"},
    {"ID_TAG", "ASSET_ID", nullptr, nullptr},
    {"ID_ND_TAG", "ASSET_ID", ".NOT. DELETED()", nullptr},
};

// The tables of one run live in one folder, removed when the program ends (they come to some
// 470 MB, and a run that leaves them fills the disk after a few dozen).
struct ScratchFolder {
    // The process id in the name keeps two runs at the same time out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("xbase-bench-" + std::to_string(::getpid()));
    ScratchFolder() { fs::create_directories(dir); }
    ~ScratchFolder() {
        // The error_code overload reports a failed removal here instead of throwing, since an
        // exception that leaves a destructor would end the program.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

std::string Scratch(const std::string& name) {
    // Created at the first call and destroyed at normal program exit, so tables cached by TableOf,
    // BigTable, DbOf and BigDb stay available to later benchmarks of the same run.
    static ScratchFolder folder;
    return (folder.dir / name).string();
}

// Scatters consecutive records over the name order, so appends do not simply land at the end of
// the name index: 0 gives IMG_0, 1 gives IMG_7919, and 127 gives 1005713 % 1000003, IMG_5710. The
// modulus is prime and does not divide the factor, so names are distinct for i from 0 to 1000002.
// The seek benchmarks rebuild a stored name from its number alone.
std::string NameOf(long i) { return "IMG_" + std::to_string((i * 7919) % 1000003) + "_photo.jpg"; }

// ---- The engine ----

DATA4* CreateAssetTable(CODE4* c, const std::string& path) {
    // The field and tag lists are built on the heap, handed to d4create and freed right after it,
    // so they have to live until that call returns. The caller owns the returned table and closes
    // it before it releases the context.
    FIELD4INFOS* f = field4infoCreate(c);
    for (const auto& col : Schema()) field4infoAdd(f, col.name, col.type, col.len, 0, 0);
    field4infoAdd(f, "ASSET_ID", 'B', 8, 0, r4autoIncrement);
    field4infoAdd(f, "TS", 'T', 8, 0, r4autoTimestamp);
    TAG4INFOS* t = tag4infoCreate(c);
    // The rfind test with position 0 means "starts with ID_", which holds for ID_TAG and
    // ID_ND_TAG. Those two get r4unique; a new tag whose name begins that way would become unique
    // too.
    for (const auto& tag : kTags)
        tag4infoAdd(t, tag.name, tag.expr, tag.filter, std::string(tag.name).rfind("ID_", 0) == 0 ? r4unique : 0, 0);
    // The bulk and shared benchmarks create the same path again in each iteration, so the create
    // has to be allowed to replace the files already there.
    code4safety(c, 0);
    DATA4* d = d4create(c, path.c_str(), field4infoList(f), tag4infoList(t));
    field4infoFree(f);
    tag4infoFree(t);
    return d;
}

// Starts a record and fills it but does not append it: the caller must follow with d4append, and
// in shared mode release the lock. The values depend on i alone and match those of BindAsset, so
// both engines store the same data. For i = 100: folder 101, file type 5, size 101300, width 4000,
// height 3023, rating 4, tagged 1. Fields not named here keep what d4blank gives them.
void FillAsset(DATA4* d, long i) {
    d4appendStart(d, 0);
    d4blank(d);
    f4assign(d4field(d, "NAME"), NameOf(i).c_str());
    f4assign(d4field(d, "PATH"), "/home/user/Pictures/2024/summer");
    f4assignDouble(d4field(d, "FOLDER_ID"), static_cast<double>(i % 1000 + 1));
    f4assignDouble(d4field(d, "FILE_TP_ID"), static_cast<double>(i % 12 + 1));
    f4assignDouble(d4field(d, "SIZE"), static_cast<double>(100000 + i * 13 % 5000000));
    f4assignLong(d4field(d, "CRC"), static_cast<long>(i * 2654435761u % 2147483647));
    f4assignLong(d4field(d, "WIDTH"), 4000 + i % 100);
    f4assignLong(d4field(d, "HEIGHT"), 3000 + i % 77);
    f4assignLong(d4field(d, "RATING"), i % 6);
    // One record in 50 is tagged, so the filtered TAGGEDTAG holds about 2,000 keys for 100,000
    // records while the unfiltered tags hold one per record.
    f4assignLong(d4field(d, "TAGGED"), i % 50 == 0);
    f4assignDateTime(d4field(d, "FTMODIFIED"), "2024070113:05:09.007");
    f4memoAssign(d4field(d, "CAPTION"), "A caption of moderate length for the photo");
}

// The caller owns the context and ends it with code4initUndo after closing its tables. `access`
// applies to the tables opened or created through it afterwards: OPEN4DENY_RW for exclusive use,
// OPEN4DENY_NONE for shared. With WAIT4EVER a held lock makes a call wait instead of fail.
CODE4* Context(int access) {
    CODE4* c = code4init();
    code4accessMode(c, access);
    code4errDefaultUnique(c, r4unique);
    code4lockAttempts(c, WAIT4EVER);
    return c;
}

// Index pages read and written per operation (code4indexStats), beside the time.
void PageCounters(benchmark::State& state, CODE4* c, double operations) {
    // Call this after the loop and before the context is released. Callers read the statistics
    // once just before their loop and drop the result, so that the opening of the table is left
    // out of the figures. `operations` is the count to divide by: iterations, or iterations times
    // the batch size.
    INDEX4STATS s{};
    code4indexStats(c, &s, 1);
    state.counters["pages_read"] = static_cast<double>(s.pagesRead) / operations;
    state.counters["pages_written"] = static_cast<double>(s.pagesWritten) / operations;
}

void BM_XBaseBulkAppend(benchmark::State& state) {
    const long n = state.range(0);
    // Creating and closing the table are inside the timed loop, so the cost of setting up 18 tags
    // and of whatever is written at close is spread over the n appends.
    for (auto _ : state) {
        CODE4* c = Context(OPEN4DENY_RW);
        DATA4* d = CreateAssetTable(c, Scratch("bulk"));
        d4lockAll(d);
        for (long i = 0; i < n; ++i) FillAsset(d, i), d4append(d);
        d4close(d);
        code4initUndo(c);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_XBaseBulkAppend)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_XBaseSharedAppend(benchmark::State& state) {
    const long n = state.range(0);
    for (auto _ : state) {
        CODE4* c = Context(OPEN4DENY_NONE);
        // The table is created, closed and then reopened by name, so the appends go through an
        // ordinary shared open. This setup is part of the measured time.
        d4close(CreateAssetTable(c, Scratch("shared")));
        DATA4* d = d4open(c, Scratch("shared").c_str());
        for (long i = 0; i < n; ++i) {
            FillAsset(d, i);
            d4append(d);
            // Unlocking after each append makes every record a full lock and unlock cycle, the
            // counterpart of one SQLite autocommit.
            d4unlock(d);
        }
        d4close(d);
        code4initUndo(c);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_XBaseSharedAppend)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A table of n records made in bulk, copied to `name` for a benchmark that changes it.
std::string TableOf(long n, const std::string& name) {
    // The base table is cached per record count and reused by each benchmark that asks for the
    // same n. It must not be opened for writing; only the copies are changed.
    const std::string base = Scratch("table" + std::to_string(n));
    // The .dbf stands for the whole trio. The table is closed and its context released before the
    // copy below, so that the files are complete when they are copied.
    if (!fs::exists(base + ".dbf")) {
        CODE4* c = Context(OPEN4DENY_RW);
        DATA4* d = CreateAssetTable(c, base);
        for (long i = 0; i < n; ++i) FillAsset(d, i), d4append(d);
        d4close(d);
        code4initUndo(c);
    }
    // Google Benchmark may call a benchmark function several times while it looks for an iteration
    // count. Overwriting the copy on each call gives every attempt a table of exactly n records
    // again, without the appends of the one before. No handle may still be open on the copy.
    const std::string copy = Scratch(name);
    for (const char* ext : {".dbf", ".fpt", ".cdx"})
        fs::copy_file(base + ext, copy + ext, fs::copy_options::overwrite_existing);
    return copy;
}

// Appends in shared mode into a table of n records, `batch` at a time: one append and its unlock,
// or a batch under the table lock, whose changes go into the pages they touch, not a layout of
// the whole index.
void AppendInto(benchmark::State& state, const char* name, long batch) {
    const long n = state.range(0);
    CODE4* c = Context(OPEN4DENY_NONE);
    DATA4* d = d4open(c, TableOf(n, name).c_str());
    INDEX4STATS reset{};
    code4indexStats(c, &reset, 1);
    // New records carry on the numbering after the n already there (0 to n-1), so their names do
    // not repeat existing ones. The table grows while it is measured: 50 iterations with a batch
    // of 100 add 5,000 records.
    long i = n;
    for (auto _ : state) {
        // A single append takes no table lock here; the unlock at the end of the iteration serves
        // both cases.
        if (batch > 1) d4lockAll(d);
        for (long k = 0; k < batch; ++k) FillAsset(d, i++), d4append(d);
        d4unlock(d);
    }
    // Read before d4close, so pages written by the close itself are not in the counters. Dividing
    // by iterations times batch gives pages per record, comparable between the single and the
    // batched runs.
    PageCounters(state, c, static_cast<double>(state.iterations() * batch));
    state.SetItemsProcessed(state.iterations() * batch);
    d4close(d);
    code4initUndo(c);
}

void BM_XBaseSharedAppendInto(benchmark::State& state) { AppendInto(state, "into", 1); }
BENCHMARK(BM_XBaseSharedAppendInto)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A batch of 100 appends under the table lock (lock, appends, unlock).
void BM_XBaseBatchAppendInto(benchmark::State& state) { AppendInto(state, "batch", 100); }
BENCHMARK(BM_XBaseBatchAppendInto)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Edits one field of a random record in shared mode: seek, lock, assign, write, unlock.
void BM_XBaseSharedEdit(benchmark::State& state) {
    const long n = state.range(0);
    CODE4* c = Context(OPEN4DENY_NONE);
    DATA4* d = d4open(c, TableOf(n, "edit").c_str());
    // Selects the index that the seeks by id go through; without it they would not search by
    // ASSET_ID.
    d4tagSelect(d, d4tag(d, "ID_ND_TAG"));
    INDEX4STATS reset{};
    code4indexStats(c, &reset, 1);
    std::mt19937 rng(4);
    for (auto _ : state) {
        // Automatic ids run from 1 to n, so the remainder is shifted by one: with n = 10000, 0
        // becomes 1 and 9999 becomes 10000. The seek comes first because the lock needs the record
        // number it finds.
        d4seekDouble(d, static_cast<double>(rng() % n + 1));
        d4lock(d, d4recNo(d));
        // RATING has its own tag, so a changed value also moves a key in the index. About one draw
        // in six repeats the value already stored, and then the key stays the same.
        f4assignLong(d4field(d, "RATING"), static_cast<long>(rng() % 6));
        d4write(d, -1);
        d4unlock(d);
    }
    PageCounters(state, c, static_cast<double>(state.iterations()));
    d4close(d);
    code4initUndo(c);
}
BENCHMARK(BM_XBaseSharedEdit)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Shared by the large-table benchmarks of both engines. Valid ids are 1 to kBig, and valid
// arguments of NameOf are 0 to kBig - 1.
constexpr long kBig = 100000;

const std::string& BigTable() {
    // The lambda runs once, at the first call, and later calls return the stored path. Several
    // benchmarks read this one table, so a benchmark that writes must take a copy from TableOf
    // instead, or the later results would depend on the order of the runs.
    static std::string path = [] {
        std::string p = Scratch("big");
        CODE4* c = Context(OPEN4DENY_RW);
        DATA4* d = CreateAssetTable(c, p);
        for (long i = 0; i < kBig; ++i) FillAsset(d, i), d4append(d);
        d4close(d);
        code4initUndo(c);
        return p;
    }();
    return path;
}

void BM_XBaseSeekId(benchmark::State& state) {
    // The argument is an access mode, not a size: the benchmark is registered once exclusive and
    // once shared.
    CODE4* c = Context(static_cast<int>(state.range(0)));
    DATA4* d = d4open(c, BigTable().c_str());
    d4tagSelect(d, d4tag(d, "ID_ND_TAG"));
    std::mt19937 rng(1);
    for (auto _ : state) {
        double id = static_cast<double>(rng() % kBig + 1);
        // d4seekDouble returns 0 for an exact match. Every drawn id exists, so any other result
        // marks the run as failed rather than timing misses.
        if (d4seekDouble(d, id) != 0) state.SkipWithError("missing id");
        benchmark::DoNotOptimize(f4double(d4field(d, "SIZE")));
    }
    d4close(d);
    code4initUndo(c);
}
BENCHMARK(BM_XBaseSeekId)->Arg(OPEN4DENY_RW)->Arg(OPEN4DENY_NONE);

// Open of the 100,000-record table in shared mode and the first id seek, close included.
void BM_XBaseOpenAndSeek(benchmark::State& state) {
    CODE4* c = Context(OPEN4DENY_NONE);
    // Builds the table before the clock starts. Without this call, the first iteration would
    // include the making of 100,000 records if no earlier benchmark had done so.
    BigTable();
    INDEX4STATS reset{};
    code4indexStats(c, &reset, 1);
    std::mt19937 rng(5);
    for (auto _ : state) {
        // The context stays open across iterations, so what is timed is the opening of the table,
        // not the setup of the engine.
        DATA4* d = d4open(c, BigTable().c_str());
        d4tagSelect(d, d4tag(d, "ID_ND_TAG"));
        if (d4seekDouble(d, static_cast<double>(rng() % kBig + 1)) != 0) state.SkipWithError("missing id");
        benchmark::DoNotOptimize(f4double(d4field(d, "SIZE")));
        d4close(d);
    }
    PageCounters(state, c, static_cast<double>(state.iterations()));
    code4initUndo(c);
}
BENCHMARK(BM_XBaseOpenAndSeek)->Unit(benchmark::kMicrosecond)->UseRealTime();

// An id seek right after another handle (its own context, as another program) wrote a record.
void BM_XBaseSeekAfterWrite(benchmark::State& state) {
    const std::string path = TableOf(kBig, "afterwrite");
    // Two contexts keep the handles apart: the reader cannot find the change in its own state and
    // has to notice it through the files. Both open the same copy in shared mode.
    CODE4* w = Context(OPEN4DENY_NONE);
    CODE4* c = Context(OPEN4DENY_NONE);
    DATA4* writer = d4open(w, path.c_str());
    DATA4* d = d4open(c, path.c_str());
    d4tagSelect(writer, d4tag(writer, "ID_ND_TAG"));
    d4tagSelect(d, d4tag(d, "ID_ND_TAG"));
    INDEX4STATS reset{};
    code4indexStats(c, &reset, 1);
    std::mt19937 rng(6);
    for (auto _ : state) {
        // The write is kept off the clock, so the time covers just the reader's seek and field
        // read. The written and the sought id are separate draws and rarely the same record; what
        // is measured is the effect of a changed table, not the reading of the changed row.
        state.PauseTiming();
        d4seekDouble(writer, static_cast<double>(rng() % kBig + 1));
        d4lock(writer, d4recNo(writer));
        f4assignLong(d4field(writer, "RATING"), static_cast<long>(rng() % 6));
        d4write(writer, -1);
        d4unlock(writer);
        state.ResumeTiming();
        if (d4seekDouble(d, static_cast<double>(rng() % kBig + 1)) != 0) state.SkipWithError("missing id");
        benchmark::DoNotOptimize(f4double(d4field(d, "SIZE")));
    }
    // Taken from the reader's context `c`, to match the timed part, not from the writer's `w`.
    PageCounters(state, c, static_cast<double>(state.iterations()));
    d4close(d);
    d4close(writer);
    code4initUndo(c);
    code4initUndo(w);
}
BENCHMARK(BM_XBaseSeekAfterWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_XBaseSeekName(benchmark::State& state) {
    CODE4* c = Context(OPEN4DENY_RW);
    DATA4* d = d4open(c, BigTable().c_str());
    d4tagSelect(d, d4tag(d, "NAME_TAG"));
    std::mt19937 rng(2);
    for (auto _ : state) {
        std::string key = NameOf(static_cast<long>(rng() % kBig));
        // The tag is built on UPPER(NAME), so the key must be in capitals: number 1 is sought as
        // IMG_7919_PHOTO.JPG. Names stay far below the 100 characters the tag keeps, so the key is
        // complete. The cast to unsigned char is needed because toupper is undefined for negative
        // values other than EOF.
        for (auto& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (d4seek(d, key.c_str()) != 0) state.SkipWithError("missing name");
    }
    d4close(d);
    code4initUndo(c);
}
BENCHMARK(BM_XBaseSeekName);

// One step of a walk by name in shared mode (pages through the bounded cache).
void BM_XBaseSkipName(benchmark::State& state) {
    CODE4* c = Context(static_cast<int>(state.range(0)));
    DATA4* d = d4open(c, BigTable().c_str());
    d4tagSelect(d, d4tag(d, "NAME_TAG"));
    // The walk needs a starting position, which is set before the clock starts. After the last
    // record d4skip returns nonzero and d4top starts again from the first, so the loop can run for
    // more steps than there are records; it fails only if both calls do.
    d4top(d);
    for (auto _ : state)
        if (d4skip(d, 1) != 0 && d4top(d) != 0) state.SkipWithError("walk failed");
    d4close(d);
    code4initUndo(c);
}
BENCHMARK(BM_XBaseSkipName)->Arg(OPEN4DENY_RW)->Arg(OPEN4DENY_NONE);

void BM_XBaseFolderQuery(benchmark::State& state) {
    CODE4* c = Context(OPEN4DENY_RW);
    // Set before d4create below, which passes no file name for its table of ids.
    code4createTemp(c, 1);
    DATA4* d = d4open(c, BigTable().c_str());
    // Both arrays end with an entry whose name is null, which marks the end of the list for
    // d4create.
    FIELD4INFO f[] = {{"TEMPID", 'B', 8, 0, 0}, {nullptr, 0, 0, 0, 0}};
    TAG4INFO t[] = {{"TEMPID_TAG", "TEMPID", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    DATA4* ids = d4create(c, nullptr, f, t);
    std::mt19937 rng(3);
    RELATE4* r = relate4init(d);
    // The asset table is the master and the id list the slave: ASSET_ID of each asset is looked up
    // in TEMPID_TAG. With relate4skipRec an asset without a match is left out, so the relation
    // yields the assets whose id is in the list, as the IN clause does in the SQLite version.
    RELATE4* s = relate4createSlave(r, ids, "ASSET_ID", d4tag(ids, "TEMPID_TAG"));
    relate4errorAction(s, relate4skipRec);
    relate4querySet(r, ".NOT. DELETED()");
    long found = 0;
    for (auto _ : state) {
        // Empties the list for the next round; the end of the range is far above any record number
        // it can reach. Emptying and filling the list are timed, as binding the 100 parameters is
        // for SQLite.
        d4zap(ids, 1, 1000000000);
        for (int i = 0; i < 100; ++i) {
            d4appendStart(ids, 0);
            f4assignDouble(d4field(ids, "TEMPID"), static_cast<double>(rng() % kBig + 1));
            d4append(ids);
        }
        // relate4top runs the query anew against the current list, and a nonzero code ends the
        // walk. Draws may repeat, so a round can find slightly fewer than 100 rows; the "rows"
        // counter shows the average per iteration.
        for (int rc = relate4top(r); rc == 0; rc = relate4skip(r, 1)) {
            benchmark::DoNotOptimize(f4str(d4field(d, "NAME")));
            ++found;
        }
    }
    state.counters["rows"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
    // The relation refers to both tables, so it is freed before they are closed.
    relate4free(r, 0);
    d4close(ids);
    d4close(d);
    code4initUndo(c);
}
BENCHMARK(BM_XBaseFolderQuery)->Unit(benchmark::kMicrosecond);

// Rebuild of all 18 tags of the 100,000-record table from its records, written to the file
// (close included), on a copy opened exclusively.
void BM_XBaseReindex(benchmark::State& state) {
    const std::string path = TableOf(kBig, "reindex");
    CODE4* c = Context(OPEN4DENY_RW);
    DATA4* d = d4open(c, path.c_str());
    for (auto _ : state)
        if (d4reindex(d) != 0 || d4flush(d) != 0) state.SkipWithError("reindex failed");
    // Items are records, not keys, so the rate is records per second with all their tags rebuilt.
    state.SetItemsProcessed(state.iterations() * kBig);
    d4close(d);
    code4initUndo(c);
}
BENCHMARK(BM_XBaseReindex)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- SQLite, same schema and indexes ----

sqlite3* OpenSqlite(const std::string& path, bool fresh) {
    if (fresh) {
        // The -wal and -shm files go with the database. A log left behind by an earlier file of
        // the same name does not belong to the new one.
        for (const char* ext : {"", "-wal", "-shm"}) fs::remove(path + ext);
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // The journal mode is stored in the database file, but synchronous belongs to the connection,
    // so this has to run at every open. In WAL mode with NORMAL a commit does not wait for a disk
    // sync; syncs come with checkpoints. That shapes all the autocommit figures.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    if (fresh) {
        // DELETED takes the place of the XBase deletion byte. These three columns come first,
        // which fixes the positions the SELECT benchmarks rely on: FOLDER_ID is 3 and SIZE is 6,
        // counted from 0.
        std::string sql = "CREATE TABLE asset(ASSET_ID INTEGER PRIMARY KEY AUTOINCREMENT, TS INTEGER, DELETED INTEGER";
        for (const auto& col : Schema())
            sql += std::string(", ") + col.name + (col.type == 'C' || col.type == 'M' ? " TEXT" : col.type == 'B' ? " REAL" : " INTEGER");
        sql += ");";
        for (const auto& tag : kTags) {
            // Skips ID_TAG and ID_ND_TAG, leaving 16 indexes from the table; ID_ND below makes 17.
            // The WHERE text is a fixed translation of the TAGGEDTAG filter, the one entry that
            // has both a filter and an SQL expression.
            if (!tag.sqlExpr) continue;
            sql += std::string("CREATE INDEX ") + tag.name + " ON asset(" + tag.sqlExpr + ")" + (tag.filter ? " WHERE TAGGED > 0 AND DELETED = 0" : "") + ";";
        }
        sql += "CREATE INDEX ID_ND ON asset(ASSET_ID) WHERE DELETED = 0;";
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    return db;
}

// Names every column except ASSET_ID, which SQLite assigns. Parameter 1 is TS and 2 to 46 are the
// Schema columns in order, while DELETED is a literal 0; BindAsset depends on this numbering. The
// caller finalizes the statement.
sqlite3_stmt* InsertStatement(sqlite3* db) {
    std::string sql = "INSERT INTO asset(TS, DELETED";
    std::string values = "?, 0";
    for (const auto& col : Schema()) {
        sql += std::string(", ") + col.name;
        values += ", ?";
    }
    sql += ") VALUES (" + values + ")";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    return st;
}

void BindAsset(sqlite3_stmt* st, long i) {
    // A statement that has been stepped must be reset before new values can be bound; otherwise
    // the bind calls return SQLITE_MISUSE and the old values stay.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    sqlite3_bind_int64(st, 1, 1720000000000 + i);
    int k = 1;
    const std::string name = NameOf(i);
    // `k` goes up before use, so the first column gets parameter 2. Named columns are tested
    // before the fallbacks by type; NAME and PATH are type C and would otherwise be bound as empty
    // text. NAME needs SQLITE_TRANSIENT because the local string is gone before the caller steps
    // the statement, while literals can be STATIC. The FTMODIFIED number is the instant FillAsset
    // writes as text, in milliseconds since 1970 taken as UTC.
    for (const auto& col : Schema()) {
        ++k;
        std::string n = col.name;
        if (n == "NAME") sqlite3_bind_text(st, k, name.c_str(), -1, SQLITE_TRANSIENT);
        else if (n == "PATH") sqlite3_bind_text(st, k, "/home/user/Pictures/2024/summer", -1, SQLITE_STATIC);
        else if (n == "FOLDER_ID") sqlite3_bind_int64(st, k, i % 1000 + 1);
        else if (n == "FILE_TP_ID") sqlite3_bind_int64(st, k, i % 12 + 1);
        else if (n == "SIZE") sqlite3_bind_double(st, k, static_cast<double>(100000 + i * 13 % 5000000));
        else if (n == "CRC") sqlite3_bind_int64(st, k, static_cast<long>(i * 2654435761u % 2147483647));
        else if (n == "WIDTH") sqlite3_bind_int(st, k, static_cast<int>(4000 + i % 100));
        else if (n == "HEIGHT") sqlite3_bind_int(st, k, static_cast<int>(3000 + i % 77));
        else if (n == "RATING") sqlite3_bind_int(st, k, static_cast<int>(i % 6));
        else if (n == "TAGGED") sqlite3_bind_int(st, k, i % 50 == 0);
        else if (n == "FTMODIFIED") sqlite3_bind_int64(st, k, 1719839109007);
        else if (n == "CAPTION") sqlite3_bind_text(st, k, "A caption of moderate length for the photo", -1, SQLITE_STATIC);
        else if (col.type == 'C' || col.type == 'M') sqlite3_bind_text(st, k, "", -1, SQLITE_STATIC);
        else sqlite3_bind_int(st, k, 0);
    }
}

void BM_SQLiteBulkInsert(benchmark::State& state) {
    const long n = state.range(0);
    for (auto _ : state) {
        sqlite3* db = OpenSqlite(Scratch("bulk.db"), true);
        sqlite3_stmt* st = InsertStatement(db);
        // One transaction around all rows, the counterpart of the table lock in the XBase bulk
        // run. The statement is prepared once and reused, so parsing is not repeated per row.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (long i = 0; i < n; ++i) {
            BindAsset(st, i);
            sqlite3_step(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        // Finalized before the close, since sqlite3_close refuses with SQLITE_BUSY while a
        // statement is still open.
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SQLiteBulkInsert)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SQLiteAutocommitInsert(benchmark::State& state) {
    const long n = state.range(0);
    for (auto _ : state) {
        sqlite3* db = OpenSqlite(Scratch("auto.db"), true);
        sqlite3_stmt* st = InsertStatement(db);
        // With no BEGIN, each step is a transaction of its own.
        for (long i = 0; i < n; ++i) {
            BindAsset(st, i);
            sqlite3_step(st);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SQLiteAutocommitInsert)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A database of n assets made in one transaction, copied to `name`.
std::string DbOf(long n, const std::string& name) {
    const std::string base = Scratch("db" + std::to_string(n) + ".db");
    if (!fs::exists(base)) {
        sqlite3* db = OpenSqlite(base, true);
        sqlite3_stmt* st = InsertStatement(db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (long i = 0; i < n; ++i) {
            BindAsset(st, i);
            sqlite3_step(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(st);
        // Moves everything from the log into the main file, because only that file is copied
        // below.
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const std::string copy = Scratch(name);
    // Clears the log files of an earlier copy under this name, which would not match the fresh
    // database file. As with TableOf, each call thus starts again from exactly n rows.
    for (const char* ext : {"-wal", "-shm"}) fs::remove(copy + ext);
    fs::copy_file(base, copy, fs::copy_options::overwrite_existing);
    return copy;
}

void BM_SQLiteAutocommitInsertInto(benchmark::State& state) {
    const long n = state.range(0);
    sqlite3* db = OpenSqlite(DbOf(n, "into.db"), false);
    sqlite3_stmt* st = InsertStatement(db);
    // Row numbers go on after the n stored ones, as in AppendInto, so both engines add the same
    // records.
    long i = n;
    for (auto _ : state) {
        BindAsset(st, i++);
        sqlite3_step(st);
    }
    state.SetItemsProcessed(state.iterations());
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(BM_SQLiteAutocommitInsertInto)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SQLiteBatchInsertInto(benchmark::State& state) {
    const long n = state.range(0), batch = 100;
    sqlite3* db = OpenSqlite(DbOf(n, "batch.db"), false);
    sqlite3_stmt* st = InsertStatement(db);
    long i = n;
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (long k = 0; k < batch; ++k) {
            BindAsset(st, i++);
            sqlite3_step(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * batch);
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(BM_SQLiteBatchInsertInto)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SQLiteAutocommitUpdate(benchmark::State& state) {
    const long n = state.range(0);
    sqlite3* db = OpenSqlite(DbOf(n, "edit.db"), false);
    sqlite3_stmt* st = nullptr;
    // TS is set by hand here, while in the XBase table it is an automatic timestamp field. RATING
    // is indexed, so this update changes an index as well.
    sqlite3_prepare_v2(db, "UPDATE asset SET RATING = ?, TS = ? WHERE ASSET_ID = ?", -1, &st, nullptr);
    std::mt19937 rng(4);
    for (auto _ : state) {
        sqlite3_reset(st);
        sqlite3_bind_int(st, 1, static_cast<int>(rng() % 6));
        sqlite3_bind_int64(st, 2, 1720000000000);
        sqlite3_bind_int64(st, 3, static_cast<long>(rng() % n + 1));
        sqlite3_step(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(BM_SQLiteAutocommitUpdate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();

const std::string& BigDb() {
    // Built once, at the first call, and shared by the benchmarks that only read; those that write
    // take a copy from DbOf.
    static std::string path = [] {
        std::string p = Scratch("big.db");
        sqlite3* db = OpenSqlite(p, true);
        sqlite3_stmt* st = InsertStatement(db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (long i = 0; i < kBig; ++i) {
            BindAsset(st, i);
            sqlite3_step(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(st);
        sqlite3_close(db);
        return p;
    }();
    return path;
}

void BM_SQLiteSeekId(benchmark::State& state) {
    sqlite3* db = OpenSqlite(BigDb(), false);
    sqlite3_stmt* st = nullptr;
    // The test on DELETED mirrors the filter of ID_ND_TAG, the tag the XBase seek uses. Column 6,
    // read below, is SIZE.
    sqlite3_prepare_v2(db, "SELECT * FROM asset WHERE ASSET_ID = ? AND DELETED = 0", -1, &st, nullptr);
    std::mt19937 rng(1);
    for (auto _ : state) {
        sqlite3_reset(st);
        sqlite3_bind_int64(st, 1, static_cast<long>(rng() % kBig + 1));
        if (sqlite3_step(st) != SQLITE_ROW) state.SkipWithError("missing id");
        benchmark::DoNotOptimize(sqlite3_column_double(st, 6));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(BM_SQLiteSeekId);

// Open, prepare, the first SELECT by id, close.
void BM_SQLiteOpenAndSelect(benchmark::State& state) {
    // Builds the database off the clock, as in the XBase version.
    BigDb();
    std::mt19937 rng(5);
    for (auto _ : state) {
        sqlite3* db = OpenSqlite(BigDb(), false);
        sqlite3_stmt* st = nullptr;
        // Prepared inside the loop on purpose of the measurement: a new connection has to read the
        // schema, with its 17 indexes, before it can compile the statement.
        sqlite3_prepare_v2(db, "SELECT * FROM asset WHERE ASSET_ID = ? AND DELETED = 0", -1, &st, nullptr);
        sqlite3_bind_int64(st, 1, static_cast<long>(rng() % kBig + 1));
        if (sqlite3_step(st) != SQLITE_ROW) state.SkipWithError("missing id");
        benchmark::DoNotOptimize(sqlite3_column_double(st, 6));
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
}
BENCHMARK(BM_SQLiteOpenAndSelect)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A SELECT by id right after another connection's autocommit UPDATE.
void BM_SQLiteSelectAfterCommit(benchmark::State& state) {
    const std::string path = DbOf(kBig, "afterwrite.db");
    sqlite3* writer = OpenSqlite(path, false);
    sqlite3* db = OpenSqlite(path, false);
    sqlite3_stmt *up = nullptr, *st = nullptr;
    sqlite3_prepare_v2(writer, "UPDATE asset SET RATING = ?, TS = ? WHERE ASSET_ID = ?", -1, &up, nullptr);
    sqlite3_prepare_v2(db, "SELECT * FROM asset WHERE ASSET_ID = ? AND DELETED = 0", -1, &st, nullptr);
    std::mt19937 rng(6);
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3_reset(up);
        sqlite3_bind_int(up, 1, static_cast<int>(rng() % 6));
        sqlite3_bind_int64(up, 2, 1720000000000);
        sqlite3_bind_int64(up, 3, static_cast<long>(rng() % kBig + 1));
        sqlite3_step(up);
        state.ResumeTiming();
        // The previous iteration left this statement on a row, which keeps its read snapshot open;
        // WAL lets the writer commit meanwhile. The reset ends that snapshot, so the next step
        // starts a new read that sees the commit. It is inside the timed part.
        sqlite3_reset(st);
        sqlite3_bind_int64(st, 1, static_cast<long>(rng() % kBig + 1));
        if (sqlite3_step(st) != SQLITE_ROW) state.SkipWithError("missing id");
        benchmark::DoNotOptimize(sqlite3_column_double(st, 6));
    }
    sqlite3_finalize(up);
    sqlite3_finalize(st);
    sqlite3_close(db);
    sqlite3_close(writer);
}
BENCHMARK(BM_SQLiteSelectAfterCommit)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SQLiteSeekName(benchmark::State& state) {
    sqlite3* db = OpenSqlite(BigDb(), false);
    sqlite3_stmt* st = nullptr;
    // The expression is written as in the index made from NAME_TAG; SQLite uses an index on an
    // expression only when the query contains the same expression.
    sqlite3_prepare_v2(db, "SELECT * FROM asset WHERE upper(substr(NAME,1,100)) = ? LIMIT 1", -1, &st, nullptr);
    std::mt19937 rng(2);
    for (auto _ : state) {
        std::string key = NameOf(static_cast<long>(rng() % kBig));
        for (auto& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_ROW) state.SkipWithError("missing name");
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(BM_SQLiteSeekName);

void BM_SQLiteStepName(benchmark::State& state) {
    sqlite3* db = OpenSqlite(BigDb(), false);
    sqlite3_stmt* st = nullptr;
    // Ordering by the indexed expression lets SQLite follow the index instead of sorting all rows.
    // Each iteration takes one row; at the end, the comma expression in the loop resets the
    // statement and steps to the first row again.
    sqlite3_prepare_v2(db, "SELECT * FROM asset ORDER BY upper(substr(NAME,1,100))", -1, &st, nullptr);
    for (auto _ : state)
        if (sqlite3_step(st) != SQLITE_ROW && (sqlite3_reset(st), sqlite3_step(st)) != SQLITE_ROW) state.SkipWithError("walk failed");
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(BM_SQLiteStepName);

void BM_SQLiteFolderQuery(benchmark::State& state) {
    sqlite3* db = OpenSqlite(BigDb(), false);
    std::string sql = "SELECT NAME FROM asset WHERE DELETED = 0 AND ASSET_ID IN (";
    // Gives 100 placeholders, with a comma before each but the first. Parameters are numbered from
    // 1, hence the bounds of the bind loop below. An id drawn twice still returns its row once.
    for (int i = 0; i < 100; ++i) sql += i ? ",?" : "?";
    sql += ")";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    std::mt19937 rng(3);
    long found = 0;
    for (auto _ : state) {
        sqlite3_reset(st);
        for (int i = 1; i <= 100; ++i) sqlite3_bind_int64(st, i, static_cast<long>(rng() % kBig + 1));
        while (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
            ++found;
        }
    }
    state.counters["rows"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(BM_SQLiteFolderQuery)->Unit(benchmark::kMicrosecond);

// REINDEX of the same 17 indexes over a copy of the 100,000-row database.
void BM_SQLiteReindex(benchmark::State& state) {
    sqlite3* db = OpenSqlite(DbOf(kBig, "reindex.db"), false);
    // REINDEX with a table name rebuilds all the indexes of that table. No transaction is open, so
    // each run commits by itself and the commit is part of the time.
    for (auto _ : state)
        if (sqlite3_exec(db, "REINDEX asset", nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("REINDEX failed");
    state.SetItemsProcessed(state.iterations() * kBig);
    sqlite3_close(db);
}
BENCHMARK(BM_SQLiteReindex)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
