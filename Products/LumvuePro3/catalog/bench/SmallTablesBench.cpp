// The small tables against SQLite on the same rows: the field-set definition list from its
// cache and refilled after another connection's change, against a SQLite SELECT of the
// rows; the merge of a 10,000-list lookup table into a catalog holding half of them,
// against SQLite's match-or-insert per row in one transaction.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Catalog/connection/DBConnectionCore.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/tables/DBFieldSetTables.h"
#include "Catalog/tables/DBTypeTables.h"
#include "XBase/XBase.h"

namespace fs = std::filesystem;

namespace {

// Both sides of the definition fixture get this many rows, so a list call returns 1,000 records
// from either.
constexpr int kDefinitions = 1000;
// The source holds all of these and the merge target starts with the even-numbered half, so a
// merge has 5,000 lists to match and 5,000 to add.
constexpr int kLists = 10000;

// Opens a separate connection at each call, so two calls on one folder behave as two clients. The
// caller owns the result and must keep it alive longer than the tables built on it, which are
// given its bare pointer.
std::unique_ptr<CDBConnectionCore> Connect(const fs::path& folder) {
    auto core = std::make_unique<CDBConnectionCore>();
    core->SetPath(folder.wstring().c_str(), 1);
    core->CreateContext(CDBConnectionCore::kShared);
    return core;
}

// Makes a new directory at each call and leaves its removal to the caller. The two environment
// variables belong to the process and are overwritten, so they point into the directory made last.
fs::path ScratchFolder() {
    std::string t = (fs::temp_directory_path() / "catalog-small-bench-XXXXXX").string();
    fs::path dir = ::mkdtemp(t.data());
    ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    ::setenv("LUMVUE_REGISTRY_DIR", (dir / "reg").c_str(), 1);
    return dir;
}

std::wstring ListName(int i) { return L"List " + std::to_wstring(i); }

// Holds the same definitions in a catalog table, opened through two connections, and in SQLite.
// Members are initialised in the order of declaration, which matters here: the folder comes before
// the connections and the connections before their tables.
struct DefinitionFixture {
    fs::path dir = ScratchFolder();
    // Two connections share one folder, so that a change made through the second is a foreign
    // change to the first.
    std::unique_ptr<CDBConnectionCore> core = Connect(dir / "cat"), other = Connect(dir / "cat");
    CDBFieldSetDefnTable defs{core.get()}, theirs{other.get()};
    sqlite3* db = nullptr;

    DefinitionFixture() {
        // The table is created once, through the first connection, and must exist before either of
        // them opens it.
        defs.Create();
        defs.Open(0);
        theirs.Open(0);
        sqlite3_open((dir / "defs.sqlite").c_str(), &db);
        // The BEGIN at the end of this string stays open over the insert loop and is closed by the
        // COMMIT after it.
        sqlite3_exec(db, "CREATE TABLE defs(FSD_ID INTEGER PRIMARY KEY, NAME TEXT, CLIENT_ID INTEGER, TS INTEGER);"
                         "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO defs(NAME, CLIENT_ID, TS) VALUES(?, ?, 0)", -1, &insert, nullptr);
        // The bulk update is the table's counterpart to that transaction and has to be ended
        // before the lists are read.
        defs.BeginBulkUpdate(1);
        for (int i = 0; i < kDefinitions; ++i) {
            CDBFieldSetDefnRec r;
            r.Name = "Field set " + std::to_string(i);
            // Client ids run from 0 to 999, while SQLite numbers its rows from 1, so "Field set 0"
            // has FSD_ID 1.
            r.ClientID = i;
            defs.AddRecord(r);
            sqlite3_bind_text(insert, 1, r.Name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 2, i);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        defs.EndBulkUpdate();
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    // Tables and database are closed before the folder is removed. The connections themselves go
    // afterwards, when the members are destroyed.
    ~DefinitionFixture() {
        defs.Close();
        theirs.Close();
        sqlite3_close(db);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void BM_FieldSetList_Cached(benchmark::State& state) {
    DefinitionFixture f;
    CollectionClass<CDBFieldSetDefnRec> warm;
    // This first call is kept out of the timing: it fills the cache from which the measured calls
    // are then answered.
    f.defs.GetRecordList(warm);
    for (auto _ : state) {
        CollectionClass<CDBFieldSetDefnRec> list;
        f.defs.GetRecordList(list);
        benchmark::DoNotOptimize(list.GetCount());
    }
}
BENCHMARK(BM_FieldSetList_Cached)->Unit(benchmark::kMicrosecond);

// Each pass makes the first connection's cache stale through the second connection and then times
// one list call, which has to refill it. The wait and the rename are not timed.
void BM_FieldSetList_AfterOtherConnectionsChange(benchmark::State& state) {
    DefinitionFixture f;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Another connection renames a definition: the file's write time moves on.
        ::usleep(1000);
        CollectionClass<CDBFieldSetDefnRec> theirs;
        f.theirs.GetRecordList(theirs);
        // This is a copy, so the edit doesn't touch the list it came from. Find is dereferenced
        // directly, which relies on a definition with id 1 being present.
        CDBFieldSetDefnRec r = *theirs.Find(1);
        // The rising number gives the definition a different name at each pass.
        r.Name = "Renamed " + std::to_string(++n);
        f.theirs.EditRecord(r);
        state.ResumeTiming();
        CollectionClass<CDBFieldSetDefnRec> list;
        f.defs.GetRecordList(list);
        benchmark::DoNotOptimize(list.GetCount());
    }
}
BENCHMARK(BM_FieldSetList_AfterOtherConnectionsChange)->Unit(benchmark::kMicrosecond);

// Builds the same collection of records from a SELECT, so the cost of making the record objects is
// included and not just that of stepping over rows.
void BM_FieldSetList_SqliteSelect(benchmark::State& state) {
    DefinitionFixture f;
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(f.db, "SELECT FSD_ID, NAME, CLIENT_ID, TS FROM defs ORDER BY FSD_ID", -1, &select, nullptr);
    for (auto _ : state) {
        CollectionClass<CDBFieldSetDefnRec> list;
        while (sqlite3_step(select) == SQLITE_ROW) {
            auto r = std::make_unique<CDBFieldSetDefnRec>();
            r->ID = sqlite3_column_int64(select, 0);
            // SQLite's text pointer holds good only until the next step or reset, so the name is
            // taken over at once. The cast is needed because SQLite returns unsigned characters.
            r->Name = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
            r->ClientID = sqlite3_column_int(select, 2);
            r->Timestamp.SetValue(uint64_t(sqlite3_column_int64(select, 3)));
            // The collection owns the record once Add has accepted it, and only then is it
            // released. If Add refuses, the unique_ptr still frees it.
            if (list.Add(r->ID, r.get())) r.release();
        }
        sqlite3_reset(select);
        benchmark::DoNotOptimize(list.GetCount());
    }
    // Comes before the fixture closes the database at the end of the function, since sqlite3_close
    // fails while a statement is left.
    sqlite3_finalize(select);
}
BENCHMARK(BM_FieldSetList_SqliteSelect)->Unit(benchmark::kMicrosecond);

// A source catalog of kLists lists and a target template that holds every second one.
struct MergeFixture {
    fs::path dir = ScratchFolder();
    // The source stays open for the whole benchmark and is read by each merge, whereas the target
    // is replaced at each pass.
    std::unique_ptr<CDBConnectionCore> sourceCore = Connect(dir / "source");
    CDBLookupListTable source{sourceCore.get()};

    MergeFixture() {
        source.Create();
        source.Open(0);
        // The template's connection is local to the constructor. It is declared before its table,
        // so it is destroyed after it.
        auto templateCore = Connect(dir / "template");
        CDBLookupListTable target(templateCore.get());
        target.Create();
        target.Open(0);
        source.BeginBulkUpdate(1);
        target.BeginBulkUpdate(1);
        for (int i = 0; i < kLists; ++i) {
            CDBLookupListRec r;
            r.Name = ListName(i);
            r.KeyName = L"Key";
            source.AddRecord(r);
            // Even numbers go into the template as well: List 0, List 2 and so on up to List 9998,
            // which makes 5,000.
            if (i % 2 == 0) target.AddRecord(r);
        }
        source.EndBulkUpdate();
        target.EndBulkUpdate();
        // The template is closed here because ResetTarget copies its files from disk later.
        target.Close();
    }
    ~MergeFixture() {
        source.Close();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // A fresh copy of the half-filled target.
    void ResetTarget() {
        std::error_code ec;
        // The old target has to go first, because fs::copy without further options reports an
        // error on a file that already exists. On the first pass there is nothing to remove, which
        // is no error. The copy takes the files directly in the template folder, not those in
        // subfolders.
        fs::remove_all(dir / "target", ec);
        fs::copy(dir / "template", dir / "target", ec);
    }
};

// Each pass merges into a new copy of the template, because a merged target would already hold all
// the lists and the next merge would have nothing to add.
void BM_LookupListMerge_ImportFrom(benchmark::State& state) {
    MergeFixture f;
    for (auto _ : state) {
        state.PauseTiming();
        f.ResetTarget();
        auto core = Connect(f.dir / "target");
        auto target = std::make_unique<CDBLookupListTable>(core.get());
        target->Open(0);
        state.ResumeTiming();
        // The bulk update is begun and ended within the timed part, just as the SQLite version
        // counts its BEGIN and COMMIT.
        target->BeginBulkUpdate(1);
        int result = target->ImportFrom(&f.source, 0, nullptr);
        target->EndBulkUpdate();
        state.PauseTiming();
        // The count shows that matching worked: 5,000 present plus 5,000 added gives 10,000. Had
        // the matched lists been added again, it would be 15,000.
        if (result != CDBS_SUCCESS || d4recCount(target->GetData()) != kLists) state.SkipWithError("merge failed");
        // The table is destroyed while the timer is paused and while its connection still exists.
        target.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LookupListMerge_ImportFrom)->Unit(benchmark::kMillisecond)->Iterations(3);

// Walks the source and looks up each name in the target, then updates the row found or inserts a
// new one. The source is filled once; the target is rebuilt outside the timing at each pass.
void BM_LookupListMerge_Sqlite(benchmark::State& state) {
    fs::path dir = ScratchFolder();
    sqlite3* db = nullptr;
    sqlite3_open((dir / "lists.sqlite").c_str(), &db);
    // Source and target are created from the same column list, so values can be passed on by
    // position.
    const char* columns = "(LUL_ID INTEGER PRIMARY KEY, NAME TEXT, KEY_NAME TEXT, VALUE_NAME TEXT, IS_KEY_HD INTEGER, "
                          "IS_KEY_AT INTEGER, TS INTEGER)";
    sqlite3_exec(db, ("CREATE TABLE source" + std::string(columns) + "; BEGIN").c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO source(NAME, KEY_NAME) VALUES(?, 'Key')", -1, &insert, nullptr);
    for (int i = 0; i < kLists; ++i) {
        std::string name = "List " + std::to_string(i);
        sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        // SQLite ids start at 1, so List 0 has id 1 and the odd ids are the even-numbered lists,
        // the same half as in the template. The index on NAME serves the lookup made for each
        // source row.
        sqlite3_exec(db,
                     ("DROP TABLE IF EXISTS target; CREATE TABLE target" + std::string(columns) +
                      "; CREATE INDEX target_name ON target(NAME);"
                      "INSERT INTO target(NAME, KEY_NAME) SELECT NAME, KEY_NAME FROM source WHERE LUL_ID % 2 = 1")
                         .c_str(),
                     nullptr, nullptr, nullptr);
        state.ResumeTiming();
        // The statements are prepared at each pass, because the target they refer to has just been
        // dropped and created again.
        sqlite3_stmt *walk = nullptr, *find = nullptr, *update = nullptr, *add = nullptr;
        sqlite3_prepare_v2(db, "SELECT LUL_ID, NAME, KEY_NAME, VALUE_NAME, IS_KEY_HD, IS_KEY_AT FROM source", -1, &walk,
                           nullptr);
        sqlite3_prepare_v2(db, "SELECT LUL_ID FROM target WHERE NAME = ?", -1, &find, nullptr);
        sqlite3_prepare_v2(db, "UPDATE target SET KEY_NAME = ?, VALUE_NAME = ?, IS_KEY_HD = ?, IS_KEY_AT = ? WHERE LUL_ID = ?",
                           -1, &update, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO target(NAME, KEY_NAME, VALUE_NAME, IS_KEY_HD, IS_KEY_AT) VALUES(?, ?, ?, ?, ?)",
                           -1, &add, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        while (sqlite3_step(walk) == SQLITE_ROW) {
            sqlite3_bind_value(find, 1, sqlite3_column_value(walk, 1));
            if (sqlite3_step(find) == SQLITE_ROW) {
                // Source columns 2 to 5 go to parameters 1 to 4, from KEY_NAME to IS_KEY_AT. The
                // fifth parameter is the id of the row found, which must be read before find is
                // reset.
                for (int c = 2; c <= 5; ++c) sqlite3_bind_value(update, c - 1, sqlite3_column_value(walk, c));
                sqlite3_bind_int64(update, 5, sqlite3_column_int64(find, 0));
                sqlite3_step(update);
                sqlite3_reset(update);
            } else {
                // Here column and parameter numbers agree, as the insert takes NAME too. Columns
                // that are NULL in the source are passed on as NULL.
                for (int c = 1; c <= 5; ++c) sqlite3_bind_value(add, c, sqlite3_column_value(walk, c));
                sqlite3_step(add);
                sqlite3_reset(add);
            }
            // A lookup that has found a row is still active, and SQLite rejects a new binding on
            // it until it is reset.
            sqlite3_reset(find);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        for (sqlite3_stmt* s : {walk, find, update, add}) sqlite3_finalize(s);
    }
    sqlite3_close(db);
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_LookupListMerge_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
