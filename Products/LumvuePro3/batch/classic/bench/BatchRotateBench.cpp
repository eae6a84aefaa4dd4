// The lossless quarter turn of 50 JPEGs of 12 megapixels through the batch rotate (into an output
// folder, with its EXIF update) beside jpegtran -rotate 90 over the same files, in the same run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "BatchClassic/BatchRotate.h"
#include "BatchBenchRun.h"
#include "BatchTestTools.h"

namespace fs = std::filesystem;

namespace {

// The same count drives the fixture, the loops and the reported items, so the two rates are
// directly comparable.
constexpr int kPictures = 50;
constexpr const wchar_t* kKey = L"Software\\Lumvue Bench\\Rotate";

const fs::path& Fixture() {
    // Made once on the first call; both benchmarks only read these sources and write their results
    // elsewhere.
    static const TemporaryFolder root{MakeTwelveMegapixelJpegs("rotatebench", kPictures, 7)};
    return root.path;
}

fs::path Picture(int i) { return BenchPicture(Fixture(), i); }

void BM_BatchRotateJpegs(benchmark::State& state) {
    BatchBenchRun run(Fixture(), kPictures);
    for (auto _ : state) {
        // A new object per round keeps OutputPaths from carrying entries over, which the size
        // check at the end of the round depends on.
        CBatchRotate rotate(nullptr, &run.changed, &run.added, &run.removed, L"LumvuePro3.chm");
        rotate.LoadSettings(kKey, run.OutFolder(), &run.items);
        // One operation, the right turn, is set for all items, the counterpart of jpegtran's 90
        // degrees clockwise.
        rotate.ApplyToAll = 1;
        rotate.CurrentOperation = CBatchRotate::kRotateRight;
        rotate.FileOutput = CBatchRotate::kIntoFolder;
        rotate.OutputFolder = run.OutFolder();
        rotate.Overwrite = CBatchOperation::kOverwriteReplace;
        for (int i = 0; i < kPictures; ++i) rotate.RotateItem(i, {}, nullptr);
        if (rotate.OutputPaths.size() != size_t(kPictures)) state.SkipWithError("a picture was not turned");
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}

void BM_JpegtranRotate90(benchmark::State& state) {
    const fs::path out = Fixture() / "theirs";
    fs::create_directories(out);
    for (auto _ : state) {
        for (int i = 0; i < kPictures; ++i) {
            const fs::path target = out / ("p" + std::to_string(i) + ".jpg");
            // With -outfile the picture goes to the target file and not to standard output, so a
            // good run leaves nothing for Shell to return. Any text that does come back is treated
            // as a failure.
            if (!Shell("jpegtran -rotate 90 -outfile '" + target.string() + "' '" + Picture(i).string() + "'").empty())
                state.SkipWithError("jpegtran failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}

}  // namespace

// Wall-clock time puts both on one scale, because jpegtran's work happens in child processes.
BENCHMARK(BM_BatchRotateJpegs)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_JpegtranRotate90)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
