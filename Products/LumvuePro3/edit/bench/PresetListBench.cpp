// Switching tabs writes the page's preset set and activating a page reads it: a set of 200
// presets of 2 KB each saved and loaded through the registry store, beside the same 200 values
// written in one transaction and read back with the SQLite C API directly, on a database with the
// hives' journal and durability (WAL, synchronous FULL).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Edit/PresetList.h"
#include "Registry/RegistryStore.h"

namespace {

constexpr int kPresets = 200;
constexpr size_t kTextChars = 1024;  // 2 KB stored: twice the characters

std::wstring Text(int i) {
    std::wstring text = L"<Noise amount=\"" + std::to_wstring(i) + L"\" detail=\"";
    text.resize(kTextChars - 3, L'a' + i % 26);
    return text + L"\"/>";
}

struct Folder {
    std::filesystem::path path;
    Folder() {
        char tmpl[] = "/tmp/lumvue-preset-bench-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~Folder() { std::filesystem::remove_all(path); }
};

// `save` and `load`: which halves each iteration runs (the set is saved once before either way).
void SaveAndLoad(benchmark::State& state, bool save, bool load) {
    Folder folder;
    setenv("LUMVUE_REGISTRY_DIR", folder.path.c_str(), 1);
    registry::CloseHives();
    PresetList list;
    list.Load(L"Noise");
    for (int i = 0; i < kPresets; ++i) {
        const std::wstring text = Text(i);
        list.SaveAs(L"Preset " + std::to_wstring(i), std::vector<wchar_t>(text.begin(), text.end()), [] { return true; });
    }
    if (list.Save() != ERROR_SUCCESS) state.SkipWithError("save failed");
    PresetList read;
    read.Load(L"Noise");
    for (auto _ : state) {
        if (save && list.Save() != ERROR_SUCCESS) state.SkipWithError("save failed");
        if (load) read.Load(L"Noise");
        benchmark::DoNotOptimize(read.Count());
    }
    if (read.Count() != kPresets) state.SkipWithError("wrong count");
    registry::CloseHives();
    unsetenv("LUMVUE_REGISTRY_DIR");
}

void BM_PresetSetSaveAndLoad(benchmark::State& state) { SaveAndLoad(state, true, true); }
BENCHMARK(BM_PresetSetSaveAndLoad)->Unit(benchmark::kMillisecond);
// The two halves alone, to show where the time goes.
void BM_PresetSetSave(benchmark::State& state) { SaveAndLoad(state, true, false); }
BENCHMARK(BM_PresetSetSave)->Unit(benchmark::kMillisecond);
void BM_PresetSetLoad(benchmark::State& state) { SaveAndLoad(state, false, true); }
BENCHMARK(BM_PresetSetLoad)->Unit(benchmark::kMillisecond);

// The save that rewrites the whole set: the stored order differs from the list's from its first
// value on (the lists alternate between two orders), so every value is deleted and written again.
void BM_PresetSetSaveReordered(benchmark::State& state) {
    Folder folder;
    setenv("LUMVUE_REGISTRY_DIR", folder.path.c_str(), 1);
    registry::CloseHives();
    PresetList lists[2];
    for (int order = 0; order < 2; ++order) {
        lists[order].Load(L"Noise");
        for (int n = 0; n < kPresets; ++n) {
            const int i = order == 0 ? n : kPresets - 1 - n;
            const std::wstring text = Text(i);
            lists[order].SaveAs(L"Preset " + std::to_wstring(i), std::vector<wchar_t>(text.begin(), text.end()),
                                [] { return true; });
        }
    }
    int turn = 0;
    for (auto _ : state)
        if (lists[turn++ % 2].Save() != ERROR_SUCCESS) state.SkipWithError("save failed");
    registry::CloseHives();
    unsetenv("LUMVUE_REGISTRY_DIR");
}
BENCHMARK(BM_PresetSetSaveReordered)->Unit(benchmark::kMillisecond);

void BM_SqliteSameValues(benchmark::State& state) {
    Folder folder;
    sqlite3* db = nullptr;
    sqlite3_open((folder.path / "peer.db").c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                     "CREATE TABLE vals(name TEXT PRIMARY KEY, data BLOB) WITHOUT ROWID;",
                 nullptr, nullptr, nullptr);
    std::vector<std::string> names;
    std::vector<std::vector<uint8_t>> values;
    for (int i = 0; i < kPresets; ++i) {
        names.push_back("Preset " + std::to_string(i));
        values.push_back(EncodePresetValue(Text(i)));
    }
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO vals VALUES(?, ?)", -1, &insert, nullptr);
    sqlite3_prepare_v2(db, "SELECT name, data FROM vals", -1, &select, nullptr);
    size_t read = 0;
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN IMMEDIATE; DELETE FROM vals;", nullptr, nullptr, nullptr);
        for (int i = 0; i < kPresets; ++i) {
            sqlite3_bind_text(insert, 1, names[size_t(i)].c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_blob(insert, 2, values[size_t(i)].data(), int(values[size_t(i)].size()), SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        read = 0;
        while (sqlite3_step(select) == SQLITE_ROW) read += size_t(sqlite3_column_bytes(select, 1));
        sqlite3_reset(select);
        benchmark::DoNotOptimize(read);
    }
    if (read != size_t(kPresets) * 2 * kTextChars) state.SkipWithError("wrong bytes");
    sqlite3_finalize(insert);
    sqlite3_finalize(select);
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteSameValues)->Unit(benchmark::kMillisecond);

}  // namespace
