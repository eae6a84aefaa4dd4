// Loading a disc content file of 10,000 entries, beside a plain read of the same bytes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "Data/DiscContent.h"

namespace fs = std::filesystem;

namespace {

// The first call in a process writes the file and later calls return its path. Entry 7, for
// example, gets the path Pictures\7.jpg and the same caption as the others.
const fs::path& ContentFile() {
    static const fs::path path = [] {
        const fs::path file = fs::path(LUMVUE_BENCH_DATA) / "disc-content-10000.dcf";
        fs::create_directories(file.parent_path());
        CDiscContent record;
        record.Header().kind = kDiscKindPictureCD;
        for (int i = 0; i < 10000; ++i) {
            PictItem item;
            item.path = L"Pictures\\" + std::to_wstring(i) + L".jpg";
            item.texts[1] = L"A caption of a picture";
            record.AddPictItem(std::move(item));
        }
        record.SetDiscContentPath(file);
        std::error_code ec;
        record.SaveDiscContent(ec);
        return file;
    }();
    return path;
}

void BM_DiscContent_Load(benchmark::State& state) {
    for (auto _ : state) {
        CDiscContent record;
        record.SetDiscContentPath(ContentFile());
        // Header and entries are both requested, and the entry count is checked too, so a load
        // that reports success with fewer than 10,000 entries still marks the run as an error.
        if (record.LoadDiscContent(CDiscContent::kLoadHeader | CDiscContent::kLoadEntries) != kDiscContentOK ||
            record.Items().size() != 10000)
            state.SkipWithError("load failed");
    }
}

void BM_DiscContent_PlainRead(benchmark::State& state) {
    for (auto _ : state) {
        std::ifstream in(ContentFile(), std::ios::binary);
        // Opening the file, asking for its size and allocating a zero-filled buffer are repeated
        // per iteration and are part of the measured time, not just the read.
        std::vector<char> bytes(fs::file_size(ContentFile()));
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        benchmark::DoNotOptimize(bytes.data());
    }
}

BENCHMARK(BM_DiscContent_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiscContent_PlainRead)->Unit(benchmark::kMillisecond);

}  // namespace
