// The catalog page's caption write: a 60-character caption to 1,000 catalogued items through
// TextFieldWriteJob over the in-memory catalog, beside 1,000 single-row UPDATEs in one SQLite
// transaction in memory (the peer). Goal: within 3 times the peer.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Properties/CatalogFieldWrites.h"
#include "PropsFixture.h"
#include "Win/TextCodec.h"

namespace {

// Times two ways of giving the same number of items a new caption: the job over the fixture's
// catalog, and prepared updates on an SQLite table. Both prepare their items before the timed loop
// and count kItems per round, so the rates compare directly.
constexpr int kItems = 1000;

void BM_CaptionWriteJob(benchmark::State& state) {
    PropsManager f;
    // mkdtemp replaces the X's in place, so the name must be a writable array.
    char name[] = "/tmp/lumvue-captionbench-XXXXXX";
    const std::filesystem::path folder = mkdtemp(name);
    TextFieldWriteJob job;
    job.control = kCaptionEditId;
    job.manager = &f.manager;
    for (int i = 0; i < kItems; ++i) {
        const std::filesystem::path file = folder / (std::to_string(i) + ".jpg");
        std::ofstream(file) << "x";
        const std::wstring path = win::Utf8ToWide(file.string());
        f.catalog.AddAsset(path, {});
        job.items.Add(f.manager.GetDirEntry(path));
    }
    // The counter part runs from 1000 to 9999 and so always has four digits: 56 + 4 keeps the
    // caption at 60 characters.
    int round = 0;
    for (auto _ : state) {
        // A new text each round: an unchanged value would not be written.
        job.text = std::wstring(56, L'c') + std::to_wstring(1000 + round++ % 9000);
        benchmark::DoNotOptimize(WriteTextFieldJob(job));
    }
    state.SetItemsProcessed(state.iterations() * kItems);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CaptionWriteJob)->Unit(benchmark::kMillisecond);

void BM_SqliteUpdatesPeer(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, "CREATE TABLE assets(id INTEGER PRIMARY KEY, caption TEXT)", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < kItems; ++i)
        sqlite3_exec(db, ("INSERT INTO assets VALUES(" + std::to_string(i) + ", '')").c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE assets SET caption = ? WHERE id = ?", -1, &update, nullptr);
    int round = 0;
    for (auto _ : state) {
        const std::string text = std::string(56, 'c') + std::to_string(1000 + round++ % 9000);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < kItems; ++i) {
            // SQLITE_STATIC makes SQLite use the text without copying it, so it must live until
            // the step is done.
            sqlite3_bind_text(update, 1, text.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int(update, 2, i);
            sqlite3_step(update);
            // A stepped statement must be reset before new values can be bound.
            sqlite3_reset(update);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    // The statement goes first, as sqlite3_close refuses a connection that still has one.
    sqlite3_finalize(update);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_SqliteUpdatesPeer)->Unit(benchmark::kMillisecond);

}  // namespace
