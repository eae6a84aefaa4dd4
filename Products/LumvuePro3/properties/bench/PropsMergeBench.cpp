// The catalog page's merge of caption, author, notes, rating and keywords over a selection held
// in memory, beside SQLite grouping the same rows in an in-memory database.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <condition_variable>
#include <mutex>

#include "Foundation/ThreadLib.h"
#include "Properties/PropsDatabaseRequestManager.h"
#include "PropsFixture.h"

namespace {

// Times the same merge twice at each selection size: once through the request manager and once as
// a SQL query. BM_WorkerMerge builds its items before timing, then sends one request per iteration
// and blocks in Wait until the sink has stored that request's serial. The mutex guards the serial,
// and because it is stored, a result posted before Wait begins is not missed. Wait tests for
// equality and has no timeout, so a request must be waited for before the next one is sent.
// BM_SqliteGroupBy fills its tables with the same pattern of values and times only the query.
struct Done : IPropsResultSink {
    void PostResult(std::unique_ptr<PropsResult> result) override {
        std::lock_guard lock(mutex);
        if (result->message == PropsResult::kCategories) last = result->serial, ended.notify_all();
    }
    void Wait(uint32_t serial) {
        std::unique_lock lock(mutex);
        ended.wait(lock, [&] { return last == serial; });
    }
    std::mutex mutex;
    std::condition_variable ended;
    uint32_t last = 0;
};

// Seven distinct texts per stem, however large the selection: item 9 gets stem + "2".
std::wstring Text(const wchar_t* stem, int i) { return stem + std::to_wstring(i % 7); }

void BM_WorkerMerge(benchmark::State& state) {
    ThreadLib::Init(0);
    {
        // The inner block destroys the manager, the items and the sink before ThreadLib::Shutdown
        // runs.
        PropsManager f;
        const int count = int(state.range(0));
        CDirRefTable items;
        for (int i = 0; i < count; ++i) {
            const DirEntryRefCountPtr item = MakeItem(std::to_wstring(i) + L".jpg");
            // Only the first element names std::pair; the type is deduced from it, so the others
            // can be bare braces.
            for (auto [field, stem] : {std::pair{19, L"caption"}, {17, L"author"}, {20, L"notes"}}) {
                MetadataValue value;
                value.SetString(f.handler->GetField(field), Text(stem, i));
                item->SetMetadataValue(field, value, 2, true);
            }
            MetadataValue rating;
            rating.SetInt(f.handler->GetField(21), i % 5);
            item->SetMetadataValue(21, rating, 2, true);
            // Every item holds "sea" and one of three others: item 4 gets ID 3 with the name "k1".
            SetList(f.handler, item, 22, {{1, L"sea"}, {2 + i % 3, Text(L"k", i % 3)}});
            items.Add(item);
        }
        // Declared before the request manager, so it is destroyed after it.
        Done done;
        CPropsDatabaseRequestManager requests(&f.manager);
        requests.Start(&done);
        for (auto _ : state) {
            uint32_t serial = 0;
            requests.SetRequest(std::make_unique<CDirRefTable>(items), &serial);
            done.Wait(serial);
        }
        requests.Stop();
    }
    ThreadLib::Shutdown();
}
// Real time, because the benchmark's own thread sleeps in Wait while the merge runs and its CPU
// time would leave that work out.
BENCHMARK(BM_WorkerMerge)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SqliteGroupBy(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, "CREATE TABLE items(id INTEGER, caption TEXT, author TEXT, notes TEXT, rating INTEGER);"
                     "CREATE TABLE keywords(item INTEGER, name TEXT);", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* keyword = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO items VALUES(?,?,?,?,?)", -1, &insert, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO keywords VALUES(?,?)", -1, &keyword, nullptr);
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i % 7);
        sqlite3_bind_int(insert, 1, i);
        // SQLITE_TRANSIENT makes SQLite copy the text, since the temporary string is gone after
        // this statement.
        sqlite3_bind_text(insert, 2, ("caption" + n).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, ("author" + n).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, ("notes" + n).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 5, i % 5);
        sqlite3_step(insert);
        // A stepped statement must be reset before new values can be bound to it.
        sqlite3_reset(insert);
        for (const std::string& name : {std::string("sea"), "k" + std::to_string(i % 3)}) {
            sqlite3_bind_int(keyword, 1, i);
            sqlite3_bind_text(keyword, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(keyword);
            sqlite3_reset(keyword);
        }
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(keyword);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_stmt* merge = nullptr;
    // For 1000 items the counts are 7, 7, 7 and 5, then 1000 for "sea" and 334, 333 and 333 for
    // the others, so rows ends at 2026.
    sqlite3_prepare_v2(db,
                       "SELECT 'c', COUNT(*) FROM (SELECT lower(caption) FROM items GROUP BY lower(caption)) "
                       "UNION ALL SELECT 'a', COUNT(*) FROM (SELECT lower(author) FROM items GROUP BY lower(author)) "
                       "UNION ALL SELECT 'n', COUNT(*) FROM (SELECT lower(notes) FROM items GROUP BY lower(notes)) "
                       "UNION ALL SELECT 'r', COUNT(*) FROM (SELECT rating FROM items GROUP BY rating) "
                       "UNION ALL SELECT name, COUNT(*) FROM keywords GROUP BY name",
                       -1, &merge, nullptr);
    for (auto _ : state) {
        int64_t rows = 0;
        while (sqlite3_step(merge) == SQLITE_ROW) rows += sqlite3_column_int64(merge, 1);
        // Rewinds the prepared query so that the next iteration runs it from the start.
        sqlite3_reset(merge);
        benchmark::DoNotOptimize(rows);
    }
    // Finalized first, as sqlite3_close refuses to close a connection that still has open
    // statements.
    sqlite3_finalize(merge);
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteGroupBy)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
