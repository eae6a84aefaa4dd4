// Random reads of 4 KiB records by index: CRecordFile (pread through its index blocks and
// byte-bounded cache) against SQLite, the project's other store, reading the same records
// with `SELECT data FROM t WHERE id=?`, and the mapped reader of the same file beside both.
// Each iteration is 100,000 reads from 10,000 records (40 MB, far beyond the 1 MiB cache).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "Catalog/util/MappedRecordFile.h"
#include "Catalog/util/RecordFile.h"

namespace {

// Drawing 100,000 reads from 10,000 records gives each record about ten reads per iteration on
// average, so repeats are common but spread out.
constexpr int kRecords = 10000;
constexpr int kRecordSize = 4096;
constexpr int kReads = 100000;

struct Store {
    std::filesystem::path dir;
    std::string records, database;
    std::vector<int> order;  // the indexes read, the same for every store
};

// The store is built on the first call and kept in a function-local static, so whichever benchmark
// runs first pays for the writing. Each benchmark calls this before its timed loop, which keeps
// that cost out of the figures.
const Store& TheStore() {
    static const Store store = [] {
        Store s;
        // mkdtemp overwrites the six X characters in place, which is why the path goes into a
        // writable string first.
        std::string t = (std::filesystem::temp_directory_path() / "lumvue-recordbench-XXXXXX").string();
        s.dir = ::mkdtemp(t.data());
        s.records = (s.dir / "images.db").string();
        s.database = (s.dir / "images.sqlite").string();
        // The fixed seed makes the record bytes and the read order repeat from run to run. Both
        // come from this one generator, so changing the record count or size also changes the
        // order drawn later.
        std::mt19937 random(206);
        std::vector<uint8_t> data(kRecordSize);
        CRecordFile file;
        file.Create(s.records.c_str(), 0);
        sqlite3* db = nullptr;
        sqlite3_open(s.database.c_str(), &db);
        // The BEGIN left open here puts all the inserts into one transaction, ended by the COMMIT
        // below. Otherwise each insert would be a transaction of its own.
        sqlite3_exec(db, "CREATE TABLE t(id INTEGER PRIMARY KEY, data BLOB); BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?, ?)", -1, &insert, nullptr);
        for (int i = 0; i < kRecords; ++i) {
            for (auto& b : data) b = uint8_t(random());
            file.WriteRecord(data.data(), i, kRecordSize);
            sqlite3_bind_int(insert, 1, i);
            // SQLITE_STATIC means SQLite keeps the pointer without copying, so the buffer must
            // stay unchanged until the step has run. It is refilled only in the next round.
            sqlite3_bind_blob(insert, 2, data.data(), kRecordSize, SQLITE_STATIC);
            sqlite3_step(insert);
            // A stepped statement must be reset before new values can be bound to it.
            sqlite3_reset(insert);
        }
        // The statement goes first, because sqlite3_close refuses to close a connection that still
        // has one.
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        file.Close();
        for (int i = 0; i < kReads; ++i) s.order.push_back(int(random() % kRecords));
        std::atexit([] { std::filesystem::remove_all(TheStore().dir); });
        return s;
    }();
    return store;
}

void BM_RecordFileRandomRead(benchmark::State& state) {
    const Store& s = TheStore();
    CRecordFile file;
    // After SkipWithError the timed loop below is not entered, so no read is tried on a file that
    // failed to open.
    if (file.Open(s.records.c_str(), CRecordFile::kModeReadOnly) != 0) state.SkipWithError("open");
    for (auto _ : state) {
        uint64_t sum = 0;
        for (int index : s.order) {
            const uint8_t* data = nullptr;
            int length = 0;
            file.ReadRecord(index, &data, nullptr, &length);
            // Adding the last byte, index 4095 of a full record, makes the loop use the data it
            // fetched. It is taken before ReleaseRecord, while the record is still held.
            sum += data[length - 1];
            file.ReleaseRecord(index, false);
        }
        benchmark::DoNotOptimize(sum);
    }
    // Counting reads rather than iterations makes the reported rate records per second: 3
    // iterations count as 300,000 items.
    state.SetItemsProcessed(state.iterations() * kReads);
}
BENCHMARK(BM_RecordFileRandomRead)->Unit(benchmark::kMillisecond);

void BM_RecordFileRandomRead_SQLite(benchmark::State& state) {
    const Store& s = TheStore();
    sqlite3* db = nullptr;
    sqlite3_open_v2(s.database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    // The statement is prepared once outside the loop, so parsing the SQL is not timed; each read
    // costs a bind, a step and a reset.
    sqlite3_prepare_v2(db, "SELECT data FROM t WHERE id=?", -1, &select, nullptr);
    for (auto _ : state) {
        uint64_t sum = 0;
        for (int index : s.order) {
            sqlite3_bind_int(select, 1, index);
            if (sqlite3_step(select) == SQLITE_ROW) {
                const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(select, 0));
                // The blob pointer is valid only until the statement is stepped again, reset or
                // finalized, so the byte is added before the reset.
                sum += data[sqlite3_column_bytes(select, 0) - 1];
            }
            sqlite3_reset(select);
        }
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kReads);
}
BENCHMARK(BM_RecordFileRandomRead_SQLite)->Unit(benchmark::kMillisecond);

void BM_RecordFileRandomRead_Mapped(benchmark::State& state) {
    const Store& s = TheStore();
    CMappedRecordFile file;
    if (file.Open(s.records.c_str(), CMappedRecordFile::kReadOnly) != 0) state.SkipWithError("open");
    for (auto _ : state) {
        uint64_t sum = 0;
        for (int index : s.order) {
            const uint8_t* data = nullptr;
            int length = 0;
            // Unlike the CRecordFile loop, this one has no release call to pair with the read.
            file.Read(index, &data, nullptr, &length);
            sum += data[length - 1];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kReads);
}
BENCHMARK(BM_RecordFileRandomRead_Mapped)->Unit(benchmark::kMillisecond);

}  // namespace
