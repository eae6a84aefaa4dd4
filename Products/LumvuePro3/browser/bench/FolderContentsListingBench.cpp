// The folder contents listing of 10,000 items with five columns (measured, written and saved),
// beside find -printf writing the names and sizes of the same files to a file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Browser/FolderContentsListing.h"

namespace fs = std::filesystem;

namespace {

// Both benchmarks share a fixture, made on first use and before their timed loops, that writes the
// files to a temporary folder. The table asks the fixture for its items and cell texts, which come
// from memory, and the finished text is saved under the fixture's root. The peer instead has find
// walk the photos folder on disk.
constexpr int kItems = 10000;

struct Fixture : IListingSource {
    fs::path root;
    std::vector<std::wstring> names;
    Fixture() {
        root = fs::temp_directory_path() / ("listingbench-" + std::to_string(::getpid()));
        fs::create_directories(root / "photos");
        for (int i = 0; i < kItems; ++i) {
            // Counting from 10000 keeps the numbers five digits long, IMG_10000.jpg to
            // IMG_19999.jpg, so name order is index order.
            const std::string name = "IMG_" + std::to_string(10000 + i) + ".jpg";
            // Sizes run from 0 to 96 bytes and start over: file 97 is empty again, file 100 holds
            // 3 bytes. Item and CellText repeat this formula, so change all three together.
            std::ofstream(root / "photos" / name) << std::string(size_t(i % 97), 'x');
            names.push_back(std::wstring(name.begin(), name.end()));
        }
    }
    ~Fixture() override { fs::remove_all(root); }
    int GroupCount() override { return 1; }
    int GroupItemCount(int) override { return kItems; }
    ListedItem Item(int, int index) override { return {index, false, uint64_t(index % 97)}; }
    // What a details view shows: the name, the size, the type, a date and the dimensions.
    std::wstring CellText(int, int index, int column) override {
        switch (column) {
        case 0: return names[size_t(index)];
        case 1: return std::to_wstring(index % 97) + L" bytes";
        case 2: return L"JPEG Image";
        case 3: return L"31/12/2026 10:00";
        default: return L"4000 x 3000";
        }
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_FolderContentsListing(benchmark::State& state) {
    Fixture& f = Shared();
    ListingTexts texts{L"Contents of", L"at", L"on", L"[1 folder: photos]", L"10:00", L"31/12/2026", L"files", L"folders", L"bytes"};
    for (auto _ : state) {
        // One heading for each column that CellText answers, 0 to 4.
        FolderContentsTable table(f, {L"Name", L"Size", L"Type", L"Date Modified", L"Dimensions"});
        const std::optional<std::wstring> text = table.Generate(texts, [](int, int) { return true; });
        std::error_code error;
        if (!text || !SaveListing(f.root, *text, error)) state.SkipWithError("the listing was not written");
    }
}
BENCHMARK(BM_FolderContentsListing)->Unit(benchmark::kMillisecond);

void BM_FindPrintfPeer(benchmark::State& state) {
    Fixture& f = Shared();
    // The output goes beside the photos folder, not into it, so find doesn't list its own result.
    const std::string command =
        "find '" + (f.root / "photos").string() + "' -type f -printf '%f %s\\n' > '" + (f.root / "find.txt").string() + "'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("find failed");
}
BENCHMARK(BM_FindPrintfPeer)->Unit(benchmark::kMillisecond);

}  // namespace
