// The conversion of a Pro 2.5 catalog of 50,000 assets into a new catalog, beside its peer: `cp`
// of the same table files into a new catalog and the catalog's OpenAllTables over them (through
// Connect). The old catalog is one of ours whose Thumb1, Thumb2, AssetExif, LookupValueItem and
// JoinCategoryAsset hold a row per asset, with the Config and Asset tables of the edition written
// by Perl's XBase module; making the empty target catalogs is outside both timings.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchUtil.h"
#include "Catalog/connection/DBConnection.h"
#include "Catalog/connection/DBMaintenanceInterface.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBThumbTable.h"
#include "Converters/CatalogConverters.h"
#include "Foundation/ResourceModule.h"
#include "XBase/XBase.h"

namespace fs = std::filesystem;

namespace {

constexpr int kAssets = 50000;

// A new, empty catalog at the folder, opened exclusively (or closed again).
std::unique_ptr<CDBConnection> NewCatalog(const fs::path& folder, bool open = true) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    CDBConnection maker;
    if (maker.CreateCatalog(folder.wstring().c_str(), 0, 0) != CDBS_SUCCESS) return nullptr;
    auto c = std::make_unique<CDBConnection>();
    if (open && c->Connect(folder.wstring().c_str(), CDBConnectionCore::kExclusive) != CDBS_SUCCESS) return nullptr;
    return c;
}

// A row per asset in the table, its other fields blank.
bool FillRows(const fs::path& table) {
    CODE4* c = code4init();
    DATA4* d = d4open(c, table.c_str());
    bool ok = d != nullptr;
    for (int i = 0; ok && i < kAssets; ++i) {
        ok = d4appendStart(d, 0) == 0;
        if (!ok) break;
        d4blank(d);
        f4assignDouble(d4field(d, "ASSET_ID"), 3001.0 + i);
        ok = d4append(d) == 0;
    }
    if (d) d4close(d);
    code4initUndo(c);
    return ok;
}

struct Catalogs {
    fs::path dir, old25;
    std::string copiedFiles;  // the files the conversion copies, for `cp`
    bool ok = false;
    explicit Catalogs(int assets) {
        dir = benchutil::ScratchFolder(("later-conversion-bench-" + std::to_string(assets)).c_str());
        static ResourceModule strings;
        AddCatalogStrings(strings);
        AddConverterStrings(strings);
        SetDefaultResourceModule(&strings);
        RegisterCatalogConverters();
        old25 = dir / "old25";
        if (!NewCatalog(old25, false)) return;
        for (const char* table : {"Thumb1", "Thumb2", "AssetExif", "LookupValueItem", "JoinCategoryAsset"})
            if (!FillRows(old25 / table)) return;
        const std::string command = "/usr/bin/perl " + std::string(LUMVUE_TEST_DATA) + "/write_later_catalog.pl " +
                                    old25.string() + " edition=11 assets=" + std::to_string(assets - 3);
        if (std::system(command.c_str()) != 0) return;
        for (const auto& entry : fs::directory_iterator(old25)) {
            const std::string stem = entry.path().stem().string();
            if (stem != "Config" && stem != "Asset" && entry.path().extension() != ".bin")
                copiedFiles += " '" + entry.path().string() + "'";
        }
        ok = true;
    }
    ~Catalogs() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    int Convert(CDBConnection& target) {
        CDBConvertRequest r;
        r.Kind = 12;
        r.SourcePath = old25.wstring();
        r.Option = 1;
        r.CheckOff = 1;
        return target.GetMaintenanceInterface()->ConvertDatabase(r);
    }
};

// The catalog of 50,000 assets; and one of 3 assets with the same copied tables, whose conversion
// is the copy steps alone.
Catalogs& Shared(int assets = kAssets) {
    static Catalogs full(kAssets);
    if (assets == kAssets) return full;
    static Catalogs copiesOnly(3);
    return copiesOnly;
}

void BM_ConvertPro25Catalog(benchmark::State& state) {
    Catalogs& c = Shared(int(state.range(0)));
    if (!c.ok) return state.SkipWithError("the Pro 2.5 catalog could not be made");
    for (auto _ : state) {
        state.PauseTiming();
        auto target = NewCatalog(c.dir / "converted");
        state.ResumeTiming();
        if (!target || c.Convert(*target) != CDBS_SUCCESS) return state.SkipWithError("the conversion failed");
        CDBTableManager* tables = target->GetCore().GetTableManager();
        state.counters["converted"] = double(d4recCount(tables->GetAssetTable()->GetData()));
        state.counters["thumbnails"] = double(d4recCount(tables->GetThumbTable(1)->GetData()));
    }
    state.counters["assets"] = double(state.range(0));
}
BENCHMARK(BM_ConvertPro25Catalog)->Arg(kAssets)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1);

// The peer: the same table files copied by `cp` over a new catalog, which is then opened.
void BM_CopyTableFilesAndOpen(benchmark::State& state) {
    Catalogs& c = Shared();
    if (!c.ok) return state.SkipWithError("the Pro 2.5 catalog could not be made");
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path copy = c.dir / "copied";
        if (!NewCatalog(copy, false)) return state.SkipWithError("no target catalog");
        state.ResumeTiming();
        if (std::system(("/bin/cp" + c.copiedFiles + " '" + copy.string() + "/'").c_str()) != 0)
            return state.SkipWithError("cp failed");
        CDBConnection opened;
        if (opened.Connect(copy.wstring().c_str(), CDBConnectionCore::kExclusive) != CDBS_SUCCESS)
            return state.SkipWithError("the copied catalog does not open");
        state.counters["thumbnails"] =
            double(d4recCount(opened.GetCore().GetTableManager()->GetThumbTable(1)->GetData()));
    }
}
BENCHMARK(BM_CopyTableFilesAndOpen)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
