// Loading every group of a fresh container beside a bare loop of value reads over
// the same names; SaveAll in one write batch beside the same saves made one durable
// transaction per value.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Options/Options.h"
#include "Registry/RegistryStore.h"

namespace {

// Each benchmark builds its own Hive, which points the registry store at a temporary folder and
// fills it by loading and saving a container. AllValues then walks the stored keys from kKey down,
// giving the raw-call benchmarks the names the groups wrote. Both load benchmarks divide the
// growth of the store's global read count by the iterations. The Hive must be the first local in a
// benchmark: locals die in reverse order, so containers that save on destruction finish before the
// folder goes.
const std::wstring kKey = L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3";

// One list serves the seeding, the timed load and the batch save, so a getter added here enters
// all three together.
void LoadEveryGroup(COptions& options) {
    options.GetOnlineFileListOptions();
    options.GetOnlineThumbnailOptions();
    options.GetBurnBasketOptions();
    options.GetViewerOptions();
    options.GetGenericOptions();
    options.GetDisplayOptions();
    options.GetFolderTreeOptions();
    options.GetCategoryTreeOptions();
    options.GetCalendarViewOptions();
    options.GetMoveCopyOptions();
    options.GetFileOperationOptions();
    options.GetBrowserOptions();
    options.GetScannerOptions();
    options.GetSearchOptions();
    options.GetAcquireOptions();
    options.GetFileCacheOptions();
    options.GetColorMgtOptions();
    for (int i = 0; i < COptions::kColorMgtInstances; ++i) options.GetColorMgtOptionsAt(i);
    options.GetPropertiesOptions();
    options.GetCompareOptions();
    options.GetRawProcessFileListOptions();
}

// A hive in a folder of its own, holding every value of every group once.
struct Hive {
    Hive() {
        // mkdtemp replaces the X's in place, so this must be a writable array; setenv copies the
        // text, so the array may die with the constructor.
        char tmpl[] = "/tmp/lumvue-options-bench-XXXXXX";
        if (!mkdtemp(tmpl)) abort();
        dir = tmpl;
        setenv("LUMVUE_REGISTRY_DIR", tmpl, 1);
        registry::CloseHives();
        COptions options(kKey);
        LoadEveryGroup(options);
        options.SaveAll();
    }
    ~Hive() {
        // The hives are closed before their folder is removed.
        registry::CloseHives();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

// Every key the groups use (the application key and those below it) with the names
// of its values, as the groups stored them.
struct KeyValues {
    std::wstring path;
    std::vector<std::wstring> names;
};

// Appends a key before its subkeys, depth first. A key that can't be opened adds nothing, and its
// subtree is skipped.
void Collect(const std::wstring& path, std::vector<KeyValues>& out) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    KeyValues kv{path, {}};
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        // The call overwrites length with the name's length without the terminator, so the full
        // capacity is set again for every index.
        DWORD length = 256;
        if (RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        kv.names.emplace_back(name, length);
    }
    // Subkey names are gathered first so that this key's handle is closed before the recursion,
    // leaving one handle open at a time.
    std::vector<std::wstring> subKeys;
    for (DWORD i = 0;; ++i) {
        DWORD length = 256;
        if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        subKeys.emplace_back(name, length);
    }
    RegCloseKey(key);
    out.push_back(std::move(kv));
    for (const std::wstring& sub : subKeys) Collect(path + L"\\" + sub, out);
}

std::vector<KeyValues> AllValues() {
    std::vector<KeyValues> all;
    Collect(kKey, all);
    return all;
}

double ValueCount(const std::vector<KeyValues>& all) {
    size_t n = 0;
    for (const auto& kv : all) n += kv.names.size();
    return double(n);
}

void BM_ColdLoadOfEveryGroup(benchmark::State& state) {
    Hive hive;
    const uint64_t before = registry::Counts().reads;
    for (auto _ : state) {
        // A new container per iteration keeps groups loaded in one pass from serving the next.
        auto options = std::make_unique<COptions>(kKey);
        LoadEveryGroup(*options);
        state.PauseTiming();
        options.reset();  // the groups save themselves on the way out
        state.ResumeTiming();
    }
    // Pausing stops the clock but not the read count, so reads made while the container is deleted
    // are included. The figure is taken before AllValues runs, which keeps that walk's own calls
    // out of it. A growth of 300 over 3 iterations reports 100.
    state.counters["reads"] = double(registry::Counts().reads - before) / double(state.iterations());
    state.counters["values"] = ValueCount(AllValues());
}
BENCHMARK(BM_ColdLoadOfEveryGroup)->Unit(benchmark::kMillisecond);

void BM_BareQueryLoopOverTheSameNames(benchmark::State& state) {
    Hive hive;
    const std::vector<KeyValues> all = AllValues();
    // Taken after AllValues, so only the loop's calls are counted.
    const uint64_t before = registry::Counts().reads;
    for (auto _ : state) {
        for (const KeyValues& kv : all) {
            HKEY key = nullptr;
            RegOpenKeyExW(HKEY_CURRENT_USER, kv.path.c_str(), 0, KEY_READ, &key);
            for (const std::wstring& name : kv.names) {
                BYTE data[512];
                // The query replaces size with the value's byte count, so it starts again at 512
                // for each name.
                DWORD size = sizeof data, type = 0;
                benchmark::DoNotOptimize(RegQueryValueExW(key, name.c_str(), nullptr, &type, data, &size));
            }
            RegCloseKey(key);
        }
    }
    state.counters["reads"] = double(registry::Counts().reads - before) / double(state.iterations());
    state.counters["values"] = ValueCount(all);
}
BENCHMARK(BM_BareQueryLoopOverTheSameNames)->Unit(benchmark::kMillisecond);

void BM_SaveAllInOneBatch(benchmark::State& state) {
    Hive hive;
    COptions options(kKey);
    // Loaded once outside the timing; each iteration saves the same groups again.
    LoadEveryGroup(options);
    for (auto _ : state) options.SaveAll();
}
BENCHMARK(BM_SaveAllInOneBatch)->Unit(benchmark::kMillisecond);

// The same writes without a batch, as the store made them before: every value the
// groups write, written again with its own durable transaction.
void BM_SaveAllOneTransactionPerValue(benchmark::State& state) {
    Hive hive;
    const std::vector<KeyValues> all = AllValues();
    struct Value {
        // Shared by all values of one key and closed once through keys, after the timed loop.
        HKEY key;
        std::wstring name;
        DWORD type;
        std::vector<BYTE> data;
    };
    std::vector<Value> values;
    std::vector<HKEY> keys;
    for (const KeyValues& kv : all) {
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, kv.path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        keys.push_back(key);
        for (const std::wstring& name : kv.names) {
            Value v{key, name, 0, std::vector<BYTE>(512)};
            DWORD size = DWORD(v.data.size());
            RegQueryValueExW(key, name.c_str(), nullptr, &v.type, v.data.data(), &size);
            // Trims the buffer to the bytes read: a four-byte number goes from 512 to 4, so the
            // timed write stores the original length.
            v.data.resize(size);
            values.push_back(std::move(v));
        }
    }
    for (auto _ : state) {
        for (const Value& v : values) RegSetValueExW(v.key, v.name.c_str(), 0, v.type, v.data.data(), DWORD(v.data.size()));
    }
    state.counters["values"] = double(values.size());
    for (HKEY key : keys) RegCloseKey(key);
}
// The count is fixed at 3 instead of being chosen by the library from the running time.
BENCHMARK(BM_SaveAllOneTransactionPerValue)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
