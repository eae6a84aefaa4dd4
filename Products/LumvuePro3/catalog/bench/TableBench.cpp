// The table base against the engine and SQLite: a record loop through the typed
// accessors and the same loop in direct engine calls; the index rebuild of the repair
// against SQLite's REINDEX; a temporary id table joined to a table against SQLite's
// temporary-table join. Each pair runs in this one binary on the same rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "Catalog/connection/DBConnectionCore.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/tables/DBTableBase.h"
#include "Catalog/tables/DBTempIDTable.h"
#include "Win/TextCodec.h"
#include "XBase/XBase.h"

namespace fs = std::filesystem;

namespace {

// The rows are numbered 1 to 100,000 on the SQLite side. The throughput figures multiply by this
// count, and the id list of the join has to stay below it.
constexpr int kRows = 100000;

// Four tags of the kinds the catalog uses: a name, two ids and a composite key.
class BenchTable : public CDBTableBase {
public:
    // The core is passed on as a bare pointer, so it must outlive the table.
    BenchTable(CDBConnectionCore* core, std::string name) : CDBTableBase(core), m_name(std::move(name)) {}
    int Create() override { return CreateTable(m_name.c_str(), 0); }
    int Open(int flag) override { return OpenByName(m_name.c_str(), flag); }
    // Collects the fields and tags in two engine lists, asks GetIndexInfo for the tags and the
    // key, and hands everything to CreateFromDefinition. ITEM_ID isn't among the fields; it is
    // passed as the key name. The lists are freed here whatever the result.
    int CreateTable(const char* path, int flags) override {
        FIELD4INFOS* fields = field4infoCreate(GetCodeBase());
        TAG4INFOS* tags = tag4infoCreate(GetCodeBase());
        field4infoAdd(fields, "NAME", 'C', 100, 0, 0);
        field4infoAdd(fields, "FOLDER_ID", 'B', 8, 0, 0);
        field4infoAdd(fields, "RATING", 'I', 4, 0, 0);
        field4infoAdd(fields, "WHEN", '7', 8, 0, 0);
        std::string key;
        int createFlags = 0;
        GetIndexInfo(tags, &key, &createFlags, nullptr);
        int result = CreateFromDefinition(key.c_str(), fields, tags, path, flags);
        field4infoFree(fields);
        tag4infoFree(tags);
        return result;
    }
    // Adds the two tags on the name and reports the key field. It writes through key and flags
    // without a check, so a caller has to pass both; the last argument is ignored.
    int GetIndexInfo(TAG4INFOS* tags, std::string* key, int* flags, const char*) override {
        // The filter keeps deleted records out of this tag, and upper case makes the order
        // independent of the case of the name.
        tag4infoAdd(tags, "NAME_TAG", "LEFT(UPPER(NAME),60)", ".NOT. DELETED()", 0, 0);
        // The zeros make the text order agree with the numeric one: folder 42 with IMG_17.jpg
        // gives 0000000042IMG_17.JPG, and folder 9 sorts before folder 10. Unlike the tag above,
        // this one has no filter.
        tag4infoAdd(tags, "FOLDERNAME", "STRZERO(FOLDER_ID,10)+LEFT(UPPER(NAME),20)", nullptr, 0, 0);
        *key = "ITEM_ID";
        *flags = 0;
        return CDBS_SUCCESS;
    }

private:
    std::string m_name;
};

// Holds the same rows in a catalog table and in an SQLite file, for all the benchmarks below.
// Those that rebuild an index leave the rows unchanged, so the order in which they run doesn't
// alter what the others read.
struct Fixture {
    fs::path dir;
    std::unique_ptr<CDBConnectionCore> core;
    std::unique_ptr<BenchTable> table;
    sqlite3* db = nullptr;

    // Draws each row once and writes it to both sides, so names, folders and ratings agree between
    // them.
    Fixture() {
        std::string t = (fs::temp_directory_path() / "catalog-bench-XXXXXX").string();
        // mkdtemp fills in the X characters in the buffer itself and returns its address, from
        // which dir is set.
        dir = ::mkdtemp(t.data());
        ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
        ::setenv("LUMVUE_REGISTRY_DIR", (dir / "reg").c_str(), 1);
        core = std::make_unique<CDBConnectionCore>();
        // The path is set before the context is created on it, and the table is created and opened
        // only after that.
        core->SetPath((dir / "cat").wstring().c_str(), 1);
        core->CreateContext(CDBConnectionCore::kExclusive);
        table = std::make_unique<BenchTable>(core.get(), "Items");
        table->Create();
        table->Open(0);
        sqlite3_open((dir / "items.sqlite").c_str(), &db);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; CREATE TABLE items(ITEM_ID INTEGER PRIMARY KEY, NAME TEXT, FOLDER_ID "
                     "INTEGER, RATING INTEGER, WHEN_ INTEGER); BEGIN;",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO items VALUES(?,?,?,?,?)", -1, &insert, nullptr);
        // A fixed seed gives the same rows in every run. The draws are taken in the order name,
        // folder, rating, so adding one in between would change all the rows after it.
        std::mt19937 rng(7);
        table->BeginBulkUpdate(0);
        for (int i = 1; i <= kRows; ++i) {
            std::wstring name = L"IMG_" + std::to_wstring(rng() % 1000000) + L".jpg";
            int64_t folder = rng() % 500;
            int rating = int(rng() % 6);
            // The record is started, filled field by field and added by d4append, so the fields
            // have to be set between these two calls. No value is set for ITEM_ID here, while the
            // SQLite row is given i.
            d4appendStart(table->GetData(), 0);
            table->SetStringField("NAME", name.c_str());
            table->SetInt64Field("FOLDER_ID", folder);
            table->SetIntField("RATING", int8_t(rating));
            f4assignDateTime(table->GetField("WHEN"), "2009070413:05:09.007");
            d4append(table->GetData());
            // SQLite takes the text as UTF-8, so the wide name is converted first.
            std::string utf8 = win::WideToUtf8(name);
            sqlite3_bind_int64(insert, 1, i);
            sqlite3_bind_text(insert, 2, utf8.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 3, folder);
            sqlite3_bind_int(insert, 4, rating);
            sqlite3_bind_int64(insert, 5, 1246712709007);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        table->EndBulkUpdate();
        sqlite3_finalize(insert);
        // The indexes are built after the load, not row by row. There are four, to match the tags
        // of the table. The two on ITEM_ID repeat what the primary key already offers, but they
        // give REINDEX the same number of indexes to rebuild.
        sqlite3_exec(db,
                     "COMMIT; CREATE INDEX name_tag ON items(upper(substr(NAME,1,60)));"
                     "CREATE INDEX foldername ON items(FOLDER_ID, upper(substr(NAME,1,20)));"
                     "CREATE INDEX id_tag ON items(ITEM_ID); CREATE INDEX id_nd_tag ON items(ITEM_ID);",
                     nullptr, nullptr, nullptr);
    }
    // The table goes before the core it points to, and both go before the folder with their files
    // is removed.
    ~Fixture() {
        sqlite3_close(db);
        table.reset();
        core.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Built at the first call, which the benchmarks make ahead of their timing loop, and kept until
// the program ends.
Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// Five fields of every live record through the table base's accessors.
void BM_RecordLoop_TableBase(benchmark::State& state) {
    BenchTable& t = *Shared().table;
    for (auto _ : state) {
        int64_t sum = 0;
        std::wstring name;
        FILETIME when{};
        // With no tag selected the records come in their stored order. The selection is a state of
        // the shared table, so it is made again at each pass and not taken over from another
        // benchmark.
        d4tagSelect(t.GetData(), nullptr);
        // d4top and d4skip return zero while there is a record, so the end of the table or an
        // error ends the loop.
        for (int r = d4top(t.GetData()); r == 0; r = d4skip(t.GetData(), 1)) {
            if (d4deleted(t.GetData())) continue;
            t.GetStringField("NAME", name);
            sum += t.GetInt64Field("FOLDER_ID") + t.GetIntField("RATING") + t.GetInt64Field("ITEM_ID");
            t.GetDateTimeField("WHEN", &when);
            sum += int64_t(name.size()) + when.dwLowDateTime;
        }
        // The sum takes something from each of the five fields and is handed to the benchmark
        // library, so the compiler can't drop the reads.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RecordLoop_TableBase)->Unit(benchmark::kMillisecond);

// The same loop in direct engine calls, with the same conversions.
void BM_RecordLoop_Engine(benchmark::State& state) {
    // The fields are looked up once, ahead of the loop, whereas the accessors above are given a
    // name for each record. These pointers belong to the open table and must not be kept beyond
    // this function, since the index benchmark closes and reopens it.
    BenchTable& t = *Shared().table;
    DATA4* d = t.GetData();
    FIELD4* nameField = d4field(d, "NAME");
    FIELD4* folder = d4field(d, "FOLDER_ID");
    FIELD4* rating = d4field(d, "RATING");
    FIELD4* id = d4field(d, "ITEM_ID");
    FIELD4* whenField = d4field(d, "WHEN");
    for (auto _ : state) {
        int64_t sum = 0;
        std::wstring name;
        FILETIME when{};
        d4tagSelect(d, nullptr);
        for (int r = d4top(d); r == 0; r = d4skip(d, 1)) {
            if (d4deleted(d)) continue;
            // The engine's field is not ended by a zero and is padded with blanks to its width of
            // 100, so the length comes from f4len. IMG_17.jpg is left with 10 characters once the
            // 90 blanks are cut.
            std::string_view text(f4ptr(nameField), size_t(f4len(nameField)));
            while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
            name = win::Utf8ToWide(text);
            double x = f4double(folder), y = f4double(id);
            // The ids are read as doubles. Adding 0.5 before the cut rounds to the nearest whole
            // number, so 41.9999 becomes 42; this holds for values from zero up, as they are here.
            sum += int64_t(x + 0.5) + f4int(rating) + int64_t(y + 0.5);
            t.ReadDateTime(&when, whenField);
            sum += int64_t(name.size()) + when.dwLowDateTime;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RecordLoop_Engine)->Unit(benchmark::kMillisecond);

// The repair's index rebuild (beside the old index, renamed into place) of four tags.
void BM_FixDBFIndex(benchmark::State& state) {
    // The table is closed within the timed part, as the rebuild works on the file by its path. It
    // is opened again with the timer paused, also after a failed rebuild, because the other
    // benchmarks expect the shared table to be open.
    Fixture& f = Shared();
    std::string path = f.table->BuildTablePath("Items", "dbf");
    for (auto _ : state) {
        f.table->Close();
        int result = f.table->FixDBFIndex(path.c_str());
        if (result != CDBS_SUCCESS) state.SkipWithError("FixDBFIndex failed");
        state.PauseTiming();
        f.table->Open(0);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FixDBFIndex)->Unit(benchmark::kMillisecond);

// The engine's own reindex of the same table, for scale.
void BM_EngineReindex(benchmark::State& state) {
    BenchTable& t = *Shared().table;
    // The table stays open here, so unlike the rebuild above this has no closing in its time.
    for (auto _ : state) d4reindex(t.GetData());
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_EngineReindex)->Unit(benchmark::kMillisecond);

void BM_FixDBFIndex_SqliteReindex(benchmark::State& state) {
    sqlite3* db = Shared().db;
    // REINDEX with a table name rebuilds all the indexes of that table, here the four made by the
    // fixture.
    for (auto _ : state) sqlite3_exec(db, "REINDEX items;", nullptr, nullptr, nullptr);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FixDBFIndex_SqliteReindex)->Unit(benchmark::kMillisecond);

// 10,000 ids into a temporary id table, then the relation that visits their records.
void BM_TempIDJoin(benchmark::State& state) {
    Fixture& f = Shared();
    std::vector<int64_t> ids;
    // Gives 1, 10, 19 and so on up to 9999 * 9 + 1 = 89,992, which stays within the 100,000 rows
    // and spreads the ids over most of the table.
    for (int i = 0; i < 10000; ++i) ids.push_back(int64_t(i) * 9 + 1);
    for (auto _ : state) {
        // A new id table is made at each pass, so creating, filling and discarding it is part of
        // the measured time.
        CDBTempIDTable temp(f.core.get());
        temp.Create();
        temp.AddIDList(ids.data(), int(ids.size()));
        RELATE4* r = relate4init(f.table->GetData());
        // The items are the master and the id table is the slave: ITEM_ID is evaluated for each
        // item and looked up in TEMPID_TAG.
        RELATE4* slave = relate4createSlave(r, temp.GetData(), "ITEM_ID", temp.GetTag("TEMPID_TAG"));
        // An item whose id isn't in the list is skipped. Without this the walk would also visit
        // the items that have no match.
        relate4errorAction(slave, relate4skipRec);
        int64_t n = 0;
        for (int rc = relate4top(r); rc == 0; rc = relate4skip(r, 1)) n += f.table->GetInt64Field("FOLDER_ID");
        // The zero leaves the files open, which the shared table needs. The relation is freed
        // before temp goes out of scope, as it refers to that table.
        relate4free(r, 0);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_TempIDJoin)->Unit(benchmark::kMillisecond);

// Goes through the same steps in SQL: create the id table, fill it, join it and drop it, all
// within the timed part.
void BM_TempIDJoin_Sqlite(benchmark::State& state) {
    sqlite3* db = Shared().db;
    for (auto _ : state) {
        // The index is created before the filling because the duplicate check searches by it for
        // each id.
        sqlite3_exec(db, "CREATE TEMP TABLE tempid(TEMPID INTEGER); CREATE INDEX temp.tempid_tag ON tempid(TEMPID);",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* find = nullptr;
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "SELECT 1 FROM tempid WHERE TEMPID = ?", -1, &find, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO tempid VALUES(?)", -1, &insert, nullptr);
        for (int i = 0; i < 10000; ++i) {
            // The same duplicate check before each insert as the id table makes.
            sqlite3_bind_int64(find, 1, int64_t(i) * 9 + 1);
            bool present = sqlite3_step(find) == SQLITE_ROW;
            // The reset comes before the continue, so find can take its next value whichever way
            // the pass ends.
            sqlite3_reset(find);
            if (present) continue;
            sqlite3_bind_int64(insert, 1, int64_t(i) * 9 + 1);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(find);
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_stmt* join = nullptr;
        sqlite3_prepare_v2(db, "SELECT FOLDER_ID FROM items JOIN tempid ON items.ITEM_ID = tempid.TEMPID", -1, &join,
                           nullptr);
        int64_t n = 0;
        while (sqlite3_step(join) == SQLITE_ROW) n += sqlite3_column_int64(join, 0);
        // The join is finalized before the table is dropped, since a statement still reading it
        // would make the DROP fail, and the next pass would then find the table already there.
        sqlite3_finalize(join);
        sqlite3_exec(db, "DROP TABLE tempid", nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_TempIDJoin_Sqlite)->Unit(benchmark::kMillisecond);

}  // namespace
