// The import of an export folder of 20,000 pictures into a new catalog: the import run (the
// remembered path, the roots read and paired, the drive roots, the merge as a job) beside the
// catalog's merge of the same folder asked for directly (the ImportCatalog request, which calls
// MergeFromCatalog) in the same program (goal: at most 1.1 times the direct merge). Each run gets
// a new empty catalog, made outside the timing.
#include <benchmark/benchmark.h>

#include <map>

#include "BackupTestCatalog.h"
#include "Maintenance/CatalogImport.h"
#include "ScratchFolder.h"
#include "UntimedCatalog.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPictures = 20000;

struct NoPage : CCatalogImportPage {
    void SetRow(int, Row) override {}
    void SetProgress(int) override {}
};

struct Source {
    Source() {
        BackupTestCatalog other;
        if (!other.Open(scratch.path() / "other")) return;
        for (int i = 0; i < kPictures; ++i)
            if (other.AddPicture(scratch.path() / "pictures" / std::to_string(i % 20) / ("IMG_" + std::to_string(i) + ".JPG"),
                                 1) == 0)
                return;
        auto handle = other.Layer().Requests().CreateDatabase(other.Folder().wstring());
        ready = other.Layer().Requests().ExportCatalog(handle.get(), 1, 0, 0, Export().wstring().c_str(), nullptr, 0,
                                                       L"", L"") == 513;
    }
    fs::path Export() const { return scratch.path() / "export"; }
    ScratchFolder scratch;
    bool ready = false;
    int runs = 0;
};

Source& TheSource() {
    static Source source;
    return source;
}

std::unique_ptr<BackupTestCatalog> NewCatalog(benchmark::State& state, Source& source) {
    return NewUntimedCatalog(state, source.scratch.path(), source.runs);
}

void ImportRun(benchmark::State& state) {
    Source& source = TheSource();
    if (!source.ready) return state.SkipWithError("the export could not be made");
    const CVolumeQuery volumes;
    for (auto _ : state) {
        std::unique_ptr<BackupTestCatalog> current = NewCatalog(state, source);
        if (!current) return state.SkipWithError("no catalog");
        CCatalogImport import(current->Catalog(), current->Folder().wstring(), {}, nullptr, volumes);
        NoPage page;
        if (import.Run({false, source.Export().wstring(), false}, page) != 513) return state.SkipWithError("import failed");
        state.PauseTiming();
        current.reset();
        state.ResumeTiming();
    }
}

void DirectMerge(benchmark::State& state) {
    Source& source = TheSource();
    if (!source.ready) return state.SkipWithError("the export could not be made");
    for (auto _ : state) {
        std::unique_ptr<BackupTestCatalog> current = NewCatalog(state, source);
        if (!current) return state.SkipWithError("no catalog");
        auto handle = current->Layer().Requests().CreateDatabase(current->Folder().wstring());
        std::map<std::wstring, int64_t> roots;
        if (current->Layer().Requests().ImportCatalog(handle.get(), 1, source.Export().wstring().c_str(), 0, 17216, L"",
                                                      L"", &roots) != 513)
            return state.SkipWithError("merge failed");
        state.PauseTiming();
        handle.reset();
        current.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(ImportRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(DirectMerge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
