// The export of 20 generated 24-megapixel JPEGs (develop settings empty: the picture as decoded)
// to JPEG 1600 pixels wide through the program's codec, decoded at full size; beside vipsthumbnail
// making the same 1600-pixel JPEGs of the same files in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BatchRaw/PlugInRawExportCodec.h"
#include "BatchRaw/RawExportRun.h"
#include "CodecPlugIns.h"
#include "PlugIns/PlugInKinds.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

// The file names have two digits, so more than 100 files would repeat names.
constexpr int kFiles = 20;

// The sources, made once per run: one 6000 × 4000 gradient compressed by cjpeg, copied; the
// folder goes when the run ends.
struct BenchFolder {
    fs::path path;
    // The error_code form of remove_all reports a failed removal without an exception, which must
    // not leave a destructor.
    ~BenchFolder() {
        std::error_code error;
        fs::remove_all(path, error);
    }
};

// The static is built on the first call, whichever benchmark makes it, and destroyed at normal
// program exit. Both benchmarks therefore read the same files.
const fs::path& Sources() {
    static const BenchFolder root{[] {
        // The process number keeps runs at the same time out of each other's folders.
        const fs::path dir = fs::temp_directory_path() / ("raw-export-bench-" + std::to_string(getpid()));
        fs::create_directories(dir / "in");
        const std::string first = (dir / "in" / "P00.jpg").string();
        const std::string make = "convert -size 6000x4000 'gradient:#e0a040-#2040a0' ppm:- | cjpeg -quality 90 -outfile '" +
                                 first + "'";
        if (std::system(make.c_str()) != 0) std::abort();
        // 100 + i without its first digit pads the number: 1 becomes 101 and then "01", giving P01
        // to P19 beside P00.
        for (int i = 1; i < kFiles; ++i)
            fs::copy_file(first, dir / "in" / ("P" + std::to_string(100 + i).substr(1) + ".jpg"));
        return dir;
    }()};
    return root.path;
}

std::vector<fs::path> SourceFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(Sources() / "in")) files.push_back(entry.path());
    return files;
}

// Empties the output folder, so an iteration does not find the pictures of the one before.
void FreshFolder(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
}

void BM_ExportRun(benchmark::State& state) {
    // The codec is made once, outside the measured loop.
    CPlugInRawExportCodec codec(L"Software\\Lumvue Bench", &CodecPlugIns());
    std::vector<RawExportFile> files;
    for (const fs::path& file : SourceFiles()) files.push_back({win::Utf8ToWide(file.string()), false});
    const fs::path out = Sources() / "export";
    for (auto _ : state) {
        // Clearing the folder and filling in the options are not measured; making the run object
        // and running it are.
        state.PauseTiming();
        FreshFolder(out);
        ProcessingOptions set;
        set.FormatID = PI_FORMAT_ID('J', 'P', 'G', 0);
        set.Enabled = 1;
        set.OutputDir = win::Utf8ToWide(out.string());
        // Only the first of the three size slots is on, with a width of 1600.
        set.SizeEnabled = {1, 0, 0};
        set.FullSize = {0, 0, 0};
        set.Width = {1600, 0, 0};
        ProcessingOptionsList sets = {set};
        state.ResumeTiming();
        CRawExportRun run(codec, nullptr);
        run.Run(files, sets, L"");
        // A run that skipped files would look fast, so the time counts only if 20 outputs were
        // created.
        if (run.Summary().created != kFiles) state.SkipWithError("not every output was written");
    }
}
// One iteration exports the 20 files, so the time shown is for the whole set.
BENCHMARK(BM_ExportRun)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_VipsThumbnail(benchmark::State& state) {
    // vipsthumbnail puts the source's base name in place of %s. One command names the 20 files, so
    // the cost of starting the process is measured once per iteration.
    std::string command = "vipsthumbnail --size 1600 -o '" + (Sources() / "vips").string() + "/%s.jpg'";
    for (const fs::path& file : SourceFiles()) command += " '" + file.string() + "'";
    for (auto _ : state) {
        state.PauseTiming();
        FreshFolder(Sources() / "vips");
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0) state.SkipWithError("vipsthumbnail failed");
    }
}
BENCHMARK(BM_VipsThumbnail)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
