// The stored selection read at start-up: ViewFilterStore::Read of 500 folders (with a few of
// every other kind), beside the peer of the same run: the same values read with plain
// RegQueryValueExW calls into buffers, nothing decoded.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../tests/ViewFilterTesting.h"
#include "BrowserNavigation/ViewFilterStore.h"
#include "Foundation/RegistryKey.h"

namespace {

// Fill writes under this key and both benchmarks read from it, so their times are for the same
// stored values.
constexpr const wchar_t* kKey = L"Software\\Lumvue Bench\\ViewFilterStore";

// Both benchmarks call this first, in whichever order or selection they run; the static
// initialiser does the writing once per process, and later calls return at once.
void Fill() {
    static const bool done = [] {
        // Comes before the key is opened below, so that the writes land in the registry set up
        // here.
        navtest::UseOwnRegistry();
        ViewFilterStore store;
        for (int i = 0; i < 500; ++i) {
            const std::string name = "/home/someone/Pictures/2024/trip-" + std::to_string(i);
            std::vector<uint8_t> list;
            // Starts at 1 to step over the leading slash, which would otherwise give an empty
            // first component.
            size_t start = 1;
            while (start < name.size()) {
                const size_t slash = std::min(name.find('/', start), name.size());
                // The length counts its own two bytes: "home" becomes 6, 0, then four letters. The
                // high byte can stay 0 because the longest component here gives 10.
                list.push_back(uint8_t(slash - start + 2));
                list.push_back(0);
                list.insert(list.end(), name.begin() + ptrdiff_t(start), name.begin() + ptrdiff_t(slash));
                start = slash + 1;
            }
            // A zero length ends the list, so the one for trip-0 takes 6 + 9 + 10 + 6 + 8 + 2 = 41
            // bytes.
            list.insert(list.end(), {0, 0});
            store.folderLists.push_back(std::move(list));
        }
        store.archiveFolders = {L"/home/someone/Pictures/a.zip/x", L"/home/someone/Pictures/b.zip/y"};
        store.categories = {1, 2, 3, 4};
        store.ratings = {5};
        store.dateRanges = {{133603416302500000ULL, 133604280302500000ULL}};
        RegistryKey key;
        key.Open(HKEY_CURRENT_USER, kKey);
        store.Write(key, true);
        return true;
    }();
    (void)done;
}

void ViewFilterStoreRead(benchmark::State& state) {
    Fill();
    RegistryKey key;
    key.Open(HKEY_CURRENT_USER, kKey);
    for (auto _ : state) {
        // The result dies at the end of each pass, so freeing its lists is timed too.
        const ViewFilterStore store = ViewFilterStore::Read(key, true);
        benchmark::DoNotOptimize(store.folderLists.data());
    }
}
BENCHMARK(ViewFilterStoreRead)->Unit(benchmark::kMicrosecond);

// Peer: every value the reader asks for, by plain calls (size, then the bytes).
void PlainRegQueryValueExW(benchmark::State& state) {
    Fill();
    HKEY key = nullptr;
    RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key);
    const wchar_t* const names[] = {
        ViewFilterStore::kMode,        ViewFilterStore::kTOC,         ViewFilterStore::kDiscCount,
        ViewFilterStore::kArchiveCount, ViewFilterStore::kFolderCount, ViewFilterStore::kFolderSize,
        ViewFilterStore::kArchives,    ViewFilterStore::kFolders,     ViewFilterStore::kBrowsingType,
        ViewFilterStore::kCatCount,    ViewFilterStore::kCats,        ViewFilterStore::kRatingCount,
        ViewFilterStore::kRatings,     ViewFilterStore::kMetadataSize, ViewFilterStore::kRangeCount,
        ViewFilterStore::kRanges};
    // Kept outside the loop, so its capacity is reused and passes after the first need not
    // allocate.
    std::vector<BYTE> buffer;
    for (auto _ : state) {
        for (const wchar_t* name : names) {
            DWORD type = 0, size = 0;
            if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) continue;
            // The two extra bytes keep data() non-null for an empty value; a null pointer would
            // make the next call a mere size query.
            buffer.resize(size + 2);
            RegQueryValueExW(key, name, nullptr, &type, buffer.data(), &size);
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    RegCloseKey(key);
}
BENCHMARK(PlainRegQueryValueExW)->Unit(benchmark::kMicrosecond);

}  // namespace
