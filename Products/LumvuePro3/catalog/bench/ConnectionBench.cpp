// Whole-catalog operations against SQLite on the same rows: Connect and Disconnect of a
// catalog whose full-text join table holds 600,000 rows, warm and cold (the files' pages
// dropped from the page cache with posix_fadvise), against SQLite opening a database of the
// same tables and reading one row of each; ReindexAll and PackAll of a catalog whose join
// table holds 1,000,000 rows against SQLite's REINDEX and VACUUM of the same rows.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchUtil.h"
#include "Catalog/connection/DBConnection.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/tables/DBFTSTables.h"
#include "XBase/XBase.h"

namespace fs = std::filesystem;

namespace {

using benchutil::DropPages;

// A catalog and a SQLite database holding `rows` full-text joins (one word per 100 rows).
struct Catalog {
    fs::path dir = benchutil::ScratchFolder("catalog-conn-bench");
    // The catalog gets a subfolder of its own beside cat.sqlite, so a cold Connect can drop the
    // pages of the catalog's files without touching the SQLite file.
    std::wstring folder = (dir / "cat").wstring();
    fs::path sqlite = dir / "cat.sqlite";

    explicit Catalog(int rows) {
        CDBConnection c;
        if (int made = c.CreateCatalog(folder.c_str(), 1, 0); made != CDBS_SUCCESS) {
            std::fprintf(stderr, "The catalog cannot be created: %d\n", made);
            std::exit(1);
        }
        CDBTableManager* m = c.GetCore().GetTableManager();
        DATA4* joins = m->GetJoinAssetFTSSearchWordTable()->GetData();
        CDBTableBase* table = m->GetJoinAssetFTSSearchWordTable();
        for (int i = 0; i < rows; ++i) {
            // d4appendStart begins a new record, d4blank clears the record buffer, the setters
            // fill it through the table object over the same DATA4, and d4append writes it. The
            // setters must stand between the two append calls. Row 250, for example, gets word 250
            // / 100 + 1 = 3.
            d4appendStart(joins, 0);
            d4blank(joins);
            table->SetInt64Field("FTSWORD_ID", i / 100 + 1);
            table->SetInt64Field("ASSET_ID", i);
            table->SetInt64Field("FLD_SET_ID", 15);
            d4append(joins);
            // The mark leaves the record in the file: of 600,000 rows, 60,000 stay as deleted
            // records until a pack.
            if (i % 10 == 0) d4delete(joins);  // for the pack
        }
        c.Disconnect();

        sqlite3* db = nullptr;
        sqlite3_open(sqlite.c_str(), &db);
        // The transaction opened here spans the schema and the inserts, and ends with the COMMIT
        // after the DELETE below. Without it each insert would commit on its own.
        std::string schema = "BEGIN;";
        // These tables stay empty. They give SQLite a schema with one table for each catalog
        // table, to be parsed when the file is opened.
        for (int t = 0; t < CDBTableManager::kTableCount; ++t)
            schema += "CREATE TABLE t" + std::to_string(t) + "(id INTEGER PRIMARY KEY, name TEXT, ts INTEGER);";
        schema += "CREATE TABLE joins(id INTEGER PRIMARY KEY, word INTEGER, asset INTEGER, code INTEGER, ts INTEGER);"
                  "CREATE INDEX j1 ON joins(word); CREATE INDEX j2 ON joins(asset);"
                  "CREATE INDEX j3 ON joins(asset, word, code);";
        sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO joins(word, asset, code, ts) VALUES(?, ?, 15, 0)", -1, &insert, nullptr);
        for (int i = 0; i < rows; ++i) {
            sqlite3_bind_int(insert, 1, i / 100 + 1);
            sqlite3_bind_int(insert, 2, i);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        // Asset numbers divisible by 10 are the rows marked as deleted in the catalog, so both
        // stores keep the same live rows, 900,000 of 1,000,000.
        sqlite3_exec(db, "DELETE FROM joins WHERE asset % 10 = 0; COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    ~Catalog() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Catalog& OpenFixture() {
    // Built on the first call, which the benchmarks make before their timed loop, so filling the
    // tables is not measured.
    static Catalog catalog(600000);
    return catalog;
}

Catalog& MaintenanceFixture() {
    static Catalog catalog(1000000);
    return catalog;
}

void BM_ConnectDisconnect(benchmark::State& state) {
    Catalog& c = OpenFixture();
    const bool cold = state.range(0) != 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            // The previous iteration's Connect read pages back into the cache, so they are dropped
            // again before each cold one, with the timer stopped.
            DropPages(c.dir / "cat");
            state.ResumeTiming();
        }
        CDBConnection conn;
        if (conn.Connect(c.folder.c_str(), CDBConnectionCore::kShared) != CDBS_SUCCESS) state.SkipWithError("connect");
        conn.Disconnect();
    }
}
BENCHMARK(BM_ConnectDisconnect)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SQLiteOpenReadOneRowEach(benchmark::State& state) {
    Catalog& c = OpenFixture();
    const bool cold = state.range(0) != 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            DropPages(c.dir);
            state.ResumeTiming();
        }
        sqlite3* db = nullptr;
        sqlite3_open(c.sqlite.c_str(), &db);
        // The loop runs one step past kTableCount, and that last step reads from joins. SQLite
        // reads the schema at the first statement, not in sqlite3_open, so without these queries
        // little of the file would be touched.
        for (int t = 0; t <= CDBTableManager::kTableCount; ++t) {
            std::string sql = t < CDBTableManager::kTableCount ? "SELECT * FROM t" + std::to_string(t) + " LIMIT 1"
                                                               : "SELECT * FROM joins LIMIT 1";
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        }
        sqlite3_close(db);
    }
}
BENCHMARK(BM_SQLiteOpenReadOneRowEach)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The operation is a template argument, so one body serves each CDBTableManager method with this
// signature. The exclusive connection is opened before the loop and stays out of the timing.
template <int (CDBTableManager::*Operation)(int, CDBProgress*)>
void BM_CatalogMaintenance(benchmark::State& state) {
    Catalog& c = MaintenanceFixture();
    CDBConnection conn;
    conn.Connect(c.folder.c_str(), CDBConnectionCore::kExclusive);
    for (auto _ : state)
        if ((conn.GetCore().GetTableManager()->*Operation)(1, nullptr) != CDBS_SUCCESS) state.SkipWithError("failed");
}
// Both operations work on the one shared fixture, and benchmarks run in the order registered, so
// the reindex comes while the marked rows are still in the join table.
BENCHMARK_TEMPLATE(BM_CatalogMaintenance, &CDBTableManager::ReindexAll)->Iterations(2)->Unit(benchmark::kSecond);
BENCHMARK_TEMPLATE(BM_CatalogMaintenance, &CDBTableManager::PackAll)->Iterations(2)->Unit(benchmark::kSecond);

void BM_SQLiteMaintenance(benchmark::State& state) {
    Catalog& c = MaintenanceFixture();
    sqlite3* db = nullptr;
    sqlite3_open(c.sqlite.c_str(), &db);
    const char* sql = state.range(0) == 0 ? "REINDEX" : "VACUUM";
    for (auto _ : state) sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}
BENCHMARK(BM_SQLiteMaintenance)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kSecond);

}  // namespace
