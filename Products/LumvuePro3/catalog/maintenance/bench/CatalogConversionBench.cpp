// The whole conversion run of a 7.0 catalog of 50,000 assets (written by Perl's XBase module)
// into a current catalog, without rescan and optimisation: the private work folder, the
// temporary catalog, the roots paired, the conversion, the ratings cleared, the merge and the
// work files removed. Beside it in the same program, the peer: the 7.0 converter alone into a new
// temporary catalog and the landed merge of that catalog called directly (goal: the run at most
// 1.1 times the peer). Each run gets a new current catalog, made outside the timing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BackupTestCatalog.h"
#include "Converters/CatalogConverters.h"
#include "Maintenance/CatalogConversion.h"
#include "ScratchFolder.h"
#include "UntimedCatalog.h"

namespace {

namespace fs = std::filesystem;

constexpr int kAssets = 50000;

struct Source {
    Source() {
        RegisterCatalogConverters();
        // The script writes five assets of its own beside the extra ones (one of them deleted).
        const std::string command = "/usr/bin/perl " + std::string(LUMVUE_CONVERTER_DATA) + "/write_70_catalog.pl " +
                                    Old().string() + " assets=" + std::to_string(kAssets - 4) + " >/dev/null";
        ready = std::system(command.c_str()) == 0;
    }
    fs::path Old() const { return scratch.path() / "old70"; }
    ScratchFolder scratch;
    bool ready = false;
    int runs = 0;
};

Source& TheSource() {
    static Source source;
    return source;
}

// What the metadata handler hands the converters, read from the current catalog as the test of
// the run reads it: the keyword field and its list, the image-type list, the two field sets every
// file type gets, and the rating's field that the run clears.
void FillIDs(ICatalog& catalog, CDBConverterIDs& ids, int64_t& ratingField) {
    std::vector<CDBFieldSetDefnRec> sets;
    if (catalog.GetFieldSetDefnList(sets) != 513 || sets.size() < 2) return;
    ids.IDs[18] = sets[0].ID;
    ids.IDs[19] = sets[1].ID;
    for (const CDBFieldSetDefnRec& set : sets) {
        std::vector<CDBFieldSetFieldRec> fields;
        catalog.GetFieldSetFieldsOf(set.ID, fields);
        for (const CDBFieldSetFieldRec& field : fields) {
            if (field.DisplayName == L"Keywords") ids.IDs[12] = field.ID, ids.IDs[15] = field.LookupListID;
            if (field.ColumnName == "RATING") ratingField = field.ID;
        }
    }
    std::vector<CDBLookupListRec> lists;
    if (catalog.GetLookupListList(lists) != 513) return;
    for (const CDBLookupListRec& list : lists)
        if (list.Name == L"ImageType") ids.IDs[16] = list.ID;
}

std::unique_ptr<BackupTestCatalog> NewCatalog(benchmark::State& state, Source& source) {
    return NewUntimedCatalog(state, source.scratch.path(), source.runs);
}

void ConversionRunOf70Catalog(benchmark::State& state) {
    Source& source = TheSource();
    if (!source.ready) return state.SkipWithError("the 7.0 catalog could not be written");
    const CVolumeQuery volumes;
    for (auto _ : state) {
        std::unique_ptr<BackupTestCatalog> current = NewCatalog(state, source);
        if (!current) return state.SkipWithError("no catalog");
        MaintenanceWizardState wizard;
        wizard.kind = kConvertWizard;
        wizard.catalogFolder = current->Folder().wstring() + L"/";
        wizard.sourceKind = 4;
        wizard.sources[4] = source.Old().wstring();
        wizard.rescan = 0;
        wizard.optimize = 0;
        ConversionRun run;
        run.catalog = &current->Catalog();
        run.volumes = &volumes;
        run.cacheFolder = (source.scratch.path() / "cache").wstring();
        FillIDs(current->Catalog(), run.ids, run.ratingField);
        RunConversion(wizard, run);
        if (run.status != 513 || wizard.result != kMaintenanceSucceeded) return state.SkipWithError("the run failed");
        state.PauseTiming();
        current.reset();
        state.ResumeTiming();
    }
    state.counters["assets"] = kAssets;
}

void ConverterAndMerge(benchmark::State& state) {
    Source& source = TheSource();
    if (!source.ready) return state.SkipWithError("the 7.0 catalog could not be written");
    for (auto _ : state) {
        std::unique_ptr<BackupTestCatalog> current = NewCatalog(state, source);
        if (!current) return state.SkipWithError("no catalog");
        const std::wstring work = (source.scratch.path() / ("direct" + std::to_string(source.runs))).wstring();
        const std::wstring folder = current->Folder().wstring() + L"/";
        std::unique_ptr<ICatalog> temporary = current->Catalog().OpenOtherCatalog(work);
        if (!temporary || temporary->CreateCatalog(work) != 513 || temporary->HoldConnection(work, kHoldFirst, 0) != 513)
            return state.SkipWithError("no temporary catalog");
        ICatalog::OlderCatalogConversion conversion;
        conversion.kind = 4;
        conversion.source = source.Old().wstring();
        int64_t ratingField = 0;
        FillIDs(current->Catalog(), conversion.ids, ratingField);
        if (temporary->ConvertOlderCatalog(conversion, {}) != 513) return state.SkipWithError("the conversion failed");
        if (current->Catalog().HoldConnection(folder, kHoldFirst, 0) != 513) return state.SkipWithError("no hold");
        const int32_t merged = current->Catalog().MergeHeldCatalog(
            *temporary, 2, {}, {}, [](int32_t, int, const std::wstring&) { return true; });
        current->Catalog().ReleaseConnection(folder, kHoldFirst);
        if (merged != 513) return state.SkipWithError("the merge failed");
        state.PauseTiming();
        temporary->DeleteCatalog();
        temporary->ReleaseConnection(work, kHoldFirst);
        temporary.reset();
        std::error_code ec;
        fs::remove_all(work, ec);
        current.reset();
        state.ResumeTiming();
    }
    state.counters["assets"] = kAssets;
}

BENCHMARK(ConversionRunOf70Catalog)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(ConverterAndMerge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
