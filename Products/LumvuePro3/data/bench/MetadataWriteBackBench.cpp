// The metadata scan of the 1,000-JPEG set into field values, at 1 and 15 threads, beside the
// metadata benchmark's raw read of the same files; and a caption written through the asset into
// copies of them, beside exiftool and exiv2 setting one XMP text property on the same copies.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Data/Asset.h"
#include "Data/MetadataImport.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "MetadataBenchFiles.h"
#include "BenchDecoders.h"
#include "PlugIns/PlugInManager.h"
#include "SchemeCatalog.h"

namespace fs = std::filesystem;

namespace {

// The static makes the decoders once, on the first call, and keeps them until the process ends;
// further calls cost nothing.
void LoadDecoders() { static BenchDecoders decoders("lumvue-writeback-bench"); }

struct ScanData {
    ScanData() {
        LoadDecoders();
        // Accepts any path as an image, so the outcome doesn't depend on a test of the file.
        data.manager.SetImageTest([](const std::wstring&) { return true; });
        for (const std::string& file : metadata_bench::Files())
            items.push_back(data.manager.GetDirEntry(win::Utf8ToWide(file)));
    }
    // Declared before items, so the items are released before the manager that gave them out.
    SchemeManager data;
    std::vector<DirEntryRefCountPtr> items;
};

// Up to 15 threads may arrive here together; one builds the data while the others wait for the
// static to be ready.
ScanData& Scan() {
    static ScanData scan;
    return scan;
}

void BM_ScanFileMetadata(benchmark::State& state) {
    ScanData& scan = Scan();
    for (auto _ : state) {
        // Each thread starts at its own index and steps by the thread count. With 15 threads,
        // thread 2 takes files 2, 17, 32 and so on, so each file is scanned once per round and no
        // thread needs a lock to pick its work.
        for (size_t i = size_t(state.thread_index()); i < scan.items.size(); i += size_t(state.threads())) {
            Image image(scan.items[i]->GetPath().c_str());
            benchmark::DoNotOptimize(ScanFileMetadata(&image, scan.items[i], -1, scan.data.handler, 1, 2, true));
        }
    }
    // The library adds up the threads' counts, so each reports only its share. Multiplying before
    // dividing keeps the rounding small: 15 rounds of 1,000 files are exactly 1,000 per thread.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(scan.items.size()) / state.threads());
}
BENCHMARK(BM_ScanFileMetadata)->Name("ScanMetadata/Lumvue")->Threads(1)->Threads(15)->UseRealTime();

void BM_RawRead(benchmark::State& state) {
    const std::vector<std::string>& files = metadata_bench::Files();
    // Namespaces and strings are set up ahead of the loop so that the timing holds the reads
    // alone.
    md::RegisterXmpNamespaces();
    metadata_bench::Strings();
    for (auto _ : state) {
        for (size_t i = size_t(state.thread_index()); i < files.size(); i += size_t(state.threads()))
            benchmark::DoNotOptimize(metadata_bench::ReadOurs(files[i]));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(files.size()) / state.threads());
}
BENCHMARK(BM_RawRead)->Name("ScanMetadata/raw read (metadata benchmark)")->Threads(1)->Threads(15)->UseRealTime();

// Fresh copies of the set for each run of a writer, so every writer starts from the same files.
std::vector<fs::path> CopiesFor(const char* writer) {
    // The folder lies beside the original set and carries the writer's name, so the writers don't
    // touch each other's copies.
    const fs::path dir = fs::path(metadata_bench::Files().front()).parent_path() / (std::string("copies-") + writer);
    // Old copies have to go first: copy_file throws when its target already exists.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<fs::path> copies;
    for (const std::string& file : metadata_bench::Files()) {
        copies.push_back(dir / fs::path(file).filename());
        fs::copy_file(file, copies.back());
    }
    return copies;
}

void BM_WriteCaptionThroughAsset(benchmark::State& state) {
    LoadDecoders();
    SchemeManager data;
    data.manager.SetImageTest([](const std::wstring&) { return true; });
    MetadataValue caption;
    caption.SetString(data.handler->GetField(19), L"Boats leaving the harbour");
    // A named variable, because the span passed to the write needs an address to point at.
    const int32_t field = 19;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<fs::path> copies = CopiesFor("asset");
        state.ResumeTiming();
        for (const fs::path& copy : copies) {
            DirEntryRefCountPtr item = data.manager.GetDirEntry(win::Utf8ToWide(copy.string()));
            // The value is set on the item first; the write below is told only which field to
            // store, not its text.
            item->SetMetadataValue(field, caption, 2, true);
            benchmark::DoNotOptimize(item->GetAsset()->WriteMetadataToFile(std::span(&field, 1)));
            item->DetachFromDataManager();
        }
        state.PauseTiming();
        // The next iteration puts new files at the same paths, so the detached items of this one
        // are dropped before it starts, with the clock stopped.
        data.manager.ForgetUnused();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * metadata_bench::kFiles);
}
BENCHMARK(BM_WriteCaptionThroughAsset)->Name("WriteCaption/Lumvue asset")->Unit(benchmark::kMillisecond)->Iterations(3);

// One process over all copies, as a user would run the tool.
void RunTool(benchmark::State& state, const char* writer, const std::string& command) {
    for (auto _ : state) {
        const std::vector<fs::path> copies = CopiesFor(writer);
        // The clock starts after the copies are made, so only the tool's run is timed, including
        // the start of the shell and the process.
        const auto start = std::chrono::steady_clock::now();
        // The folder is quoted but the pattern stands outside the quotes, since the shell would
        // not expand it inside them.
        benchmark::DoNotOptimize(std::system((command + " '" + copies.front().parent_path().string() +
                                              "'/*.jpg > /dev/null 2>&1").c_str()));
        // Takes effect only for benchmarks registered with UseManualTime, as both callers are.
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * metadata_bench::kFiles);
}

void BM_WriteCaptionExiftool(benchmark::State& state) {
    // The inner single quotes keep the caption, which has spaces, one argument. With
    // -overwrite_original the tool leaves no backup copy beside each file.
    RunTool(state, "exiftool", "exiftool -q -overwrite_original '-XMP-dc:Description=Boats leaving the harbour'");
}
BENCHMARK(BM_WriteCaptionExiftool)->Name("WriteCaption/exiftool -overwrite_original")->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_WriteCaptionExiv2(benchmark::State& state) {
    RunTool(state, "exiv2", "exiv2 -M'set Xmp.dc.description Boats leaving the harbour'");
}
BENCHMARK(BM_WriteCaptionExiv2)->Name("WriteCaption/exiv2 -M")->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
