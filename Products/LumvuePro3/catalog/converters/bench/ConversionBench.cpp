// The conversion of a 7.0 catalog of 50,000 assets (written by Perl's XBase module) into a
// new catalog, beside the merge of an equal catalog of the current format into a new
// catalog (MergeFromCatalog, the peer): both fill an empty catalog with the same records.
// The conversion of a 6.x catalog of 50,000 assets runs beside them, the 7.0 one its peer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchUtil.h"
#include "Catalog/connection/DBConnection.h"
#include "Catalog/connection/DBMaintenanceInterface.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Converters/CatalogConverters.h"
#include "Foundation/ResourceModule.h"
#include "XBase/XBase.h"

namespace fs = std::filesystem;

namespace {

constexpr int kAssets = 50000;

struct Catalogs {
    fs::path dir, old70, old6x, current;
    bool ok = false;
    Catalogs() {
        dir = benchutil::ScratchFolder("conversion-bench");
        static ResourceModule strings;
        AddCatalogStrings(strings);
        AddConverterStrings(strings);
        SetDefaultResourceModule(&strings);
        RegisterCatalogConverters();
        old70 = dir / "old70";
        const std::string command = "/usr/bin/perl " + std::string(LUMVUE_TEST_DATA) + "/write_70_catalog.pl " +
                                    old70.string() + " assets=" + std::to_string(kAssets - 4);
        if (std::system(command.c_str()) != 0) return;
        // Six assets of the script's own, two of them on removable media.
        old6x = dir / "old6x";
        const std::string command6x = "/usr/bin/perl " + std::string(LUMVUE_TEST_DATA) + "/write_6x_catalog.pl " +
                                      old6x.string() + " assets=" + std::to_string(kAssets - 6);
        if (std::system(command6x.c_str()) != 0) return;
        // The peer's source: the same catalog in the current format.
        current = dir / "current";
        auto target = NewCatalog(current);
        ok = target && Convert(*target) == CDBS_SUCCESS;
    }
    ~Catalogs() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // A new, empty catalog at the folder, opened exclusively.
    static std::unique_ptr<CDBConnection> NewCatalog(const fs::path& folder) {
        std::error_code ec;
        fs::remove_all(folder, ec);
        CDBConnection maker;
        if (maker.CreateCatalog(folder.wstring().c_str(), 0, 0) != CDBS_SUCCESS) return nullptr;
        auto c = std::make_unique<CDBConnection>();
        if (c->Connect(folder.wstring().c_str(), CDBConnectionCore::kExclusive) != CDBS_SUCCESS) return nullptr;
        return c;
    }
    int Convert(CDBConnection& target, int kind = 4) {
        CDBConvertRequest r;
        r.Kind = kind;
        r.SourcePath = (kind == 4 ? old70 : old6x).wstring();
        r.Option = 1;
        r.CheckOff = 1;
        return target.GetMaintenanceInterface()->ConvertDatabase(r);
    }
};

Catalogs& Shared() {
    static Catalogs c;
    return c;
}

void BM_Convert70Catalog(benchmark::State& state) {
    Catalogs& c = Shared();
    if (!c.ok) return state.SkipWithError("the 7.0 catalog could not be made");
    for (auto _ : state) {
        state.PauseTiming();
        auto target = Catalogs::NewCatalog(c.dir / "converted");
        state.ResumeTiming();
        if (!target || c.Convert(*target) != CDBS_SUCCESS) return state.SkipWithError("the conversion failed");
        state.counters["converted"] = double(d4recCount(target->GetCore().GetTableManager()->GetAssetTable()->GetData()));
    }
    state.counters["assets"] = kAssets;
}
BENCHMARK(BM_Convert70Catalog)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Convert6XCatalog(benchmark::State& state) {
    Catalogs& c = Shared();
    if (!c.ok) return state.SkipWithError("the catalogs could not be made");
    for (auto _ : state) {
        state.PauseTiming();
        auto target = Catalogs::NewCatalog(c.dir / "converted6x");
        state.ResumeTiming();
        if (!target || c.Convert(*target, 3) != CDBS_SUCCESS) return state.SkipWithError("the conversion failed");
        state.counters["converted"] = double(d4recCount(target->GetCore().GetTableManager()->GetAssetTable()->GetData()));
    }
    state.counters["assets"] = kAssets;
}
BENCHMARK(BM_Convert6XCatalog)->Unit(benchmark::kMillisecond)->Iterations(1);

// The peer: the current-format catalog merged into a new catalog.
void BM_MergeFromCatalog(benchmark::State& state) {
    Catalogs& c = Shared();
    if (!c.ok) return state.SkipWithError("the catalogs could not be made");
    for (auto _ : state) {
        state.PauseTiming();
        auto target = Catalogs::NewCatalog(c.dir / "merged");
        state.ResumeTiming();
        if (!target || target->GetCore().GetTableManager()->MergeFromCatalog(c.current.wstring().c_str(), 0, nullptr,
                                                                              nullptr, nullptr, nullptr, false) !=
                           CDBS_SUCCESS)
            return state.SkipWithError("the merge failed");
    }
    state.counters["assets"] = kAssets;
}
BENCHMARK(BM_MergeFromCatalog)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
