// Reading the stored image basket of 1,000 paths and making its items, beside the plain way:
// the same 1,000 values read through RegistryKey and one statx per path.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Browser/ImageBasketStore.h"
#include "Data/DataManager.h"
#include "Foundation/RegistryKey.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

// The fixture names a temporary folder for the hives, makes the picture files and saves their
// paths as the basket; both benchmarks then read those stored values. One goes through LoadPaths
// and asks a data manager for an item per path, the other opens the key itself, decodes each value
// and calls statx. Each counts what it found and reports an error on a shortfall, so an incomplete
// read can't pass for a fast one.
constexpr int kPaths = 1000;
const std::wstring kApp = L"Software\\Lumvue Bench";

struct Fixture {
    fs::path root;
    std::vector<std::wstring> paths;
    Fixture() {
        root = fs::temp_directory_path() / ("basketbench-" + std::to_string(::getpid()));
        fs::create_directories(root / "hives");
        fs::create_directories(root / "photos");
        ::setenv("LUMVUE_REGISTRY_DIR", (root / "hives").c_str(), 1);
        registry::CloseHives();
        for (int i = 0; i < kPaths; ++i) {
            const fs::path file = root / "photos" / ("IMG_" + std::to_string(10000 + i) + ".jpg");
            std::ofstream(file) << 'x';
            paths.push_back(file.wstring());
        }
        image_basket::SavePaths(HKEY_CURRENT_USER, kApp, paths);
    }
    ~Fixture() {
        // The hives lie under root, so they are closed before the tree is removed.
        registry::CloseHives();
        fs::remove_all(root);
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_LoadBasket(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        // Making the manager, and destroying it with its items below, stays outside the measured
        // time.
        state.PauseTiming();
        auto manager = std::make_unique<CDataManager>();  // no item cached from the last round
        state.ResumeTiming();
        std::vector<std::wstring> paths;
        image_basket::LoadPaths(HKEY_CURRENT_USER, kApp, paths);
        int found = 0;
        // A null entry adds nothing, so found reaches 1000 only if every path gave an item.
        for (const std::wstring& path : paths) found += manager->GetDirEntry(path) ? 1 : 0;
        if (found != kPaths) state.SkipWithError("items missing");
        state.PauseTiming();
        manager.reset();
        state.ResumeTiming();
    }
    (void)f;
}
BENCHMARK(BM_LoadBasket)->Unit(benchmark::kMillisecond);

// The peer: each value read through RegistryKey into a buffer, then statx of its path.
void BM_RegistryKeyAndStatx(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        RegistryKey key;
        // Opened anew in each round, so the cost of opening the key is part of the peer's time.
        if (key.Open(HKEY_CURRENT_USER, (kApp + L"\\Image Basket\\Files").c_str()) != ERROR_SUCCESS) {
            state.SkipWithError("no key");
            break;
        }
        int found = 0;
        for (int i = 0; i < kPaths; ++i) {
            BYTE buffer[8192];
            // Set again for each value, since size goes in as the buffer's capacity and comes back
            // as the bytes read, which the decoding below relies on.
            DWORD size = sizeof buffer, type = 0;
            // Values are named by their index, "0" to "999"; one that can't be read is passed over
            // and shows up in the count.
            if (key.QueryValue(std::to_wstring(i).c_str(), &type, buffer, &size) != ERROR_SUCCESS) continue;
            const std::string path = win::WideToUtf8(win::Utf16LEToWide(buffer, size));
            struct statx st;
            if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &st) == 0) ++found;
        }
        if (found != kPaths) state.SkipWithError("values missing");
    }
    (void)f;
}
BENCHMARK(BM_RegistryKeyAndStatx)->Unit(benchmark::kMillisecond);

}  // namespace
