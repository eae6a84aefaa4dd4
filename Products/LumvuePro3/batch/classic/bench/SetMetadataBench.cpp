// The set-metadata writer's text setter beside the bare calls it makes: 10 catalog text fields
// of 1,000 catalogued files, each round a new value so that every field is written.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BatchClassic/MetadataWriteContext.h"
#include "Data/Asset.h"
#include "PropsFixture.h"
#include "Win/TextCodec.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kCatalogGroup = MetadataWriteContext::kCatalogGroup;

// The catalog takes every record at once.
struct BenchCatalog : PropsCatalog {
    int32_t WriteAsset(CDBAssetRec&, bool) override { return kCatalogCreated; }
};

struct Catalogued {
    Catalogued() {
        char pattern[] = "/tmp/lumvue-setmetadata-bench-XXXXXX";
        folder = ::mkdtemp(pattern);
        DataManagerHooks hooks{};
        hooks.CanOpenCatalog = [] { return true; };
        SetDataManagerHooks(hooks);
        manager.OpenDatabase();
        CMetadataHandler* handler = manager.GetMetadataHandler();
        // The catalog's own texts, and IPTC texts sent to the catalog as the other fields are.
        fields = {17, 19, 20};
        for (int32_t id = 352; id <= 377 && fields.size() < 10; ++id)
            if (handler->GetFieldKind(id) == MetadataField::kText) fields.push_back(id);
        for (int i = 0; i < 1000; ++i) {
            const fs::path path = folder / ("p" + std::to_string(i) + ".jpg");
            std::ofstream(path) << "x";
            const std::wstring wide = win::Utf8ToWide(path.string());
            catalog.AddAsset(wide, {});
            items.push_back(manager.GetDirEntry(wide));
            items.back()->GetAssetID(true);
        }
    }
    ~Catalogued() {
        items.clear();
        SetDataManagerHooks(DataManagerHooks{});
        std::error_code error;
        fs::remove_all(folder, error);
    }
    const MetadataField* Field(int32_t id) { return manager.GetMetadataHandler()->GetField(id); }

    fs::path folder;
    BenchCatalog catalog;
    CDataManager manager{&catalog};
    std::vector<int32_t> fields;
    std::vector<DirEntryRefCountPtr> items;
};

// Rounds over every field of every file, each round with the other value.
template <class Write>
void WriteRounds(benchmark::State& state, Write write) {
    Catalogued data;
    if (data.fields.size() != 10) state.SkipWithError("fewer than 10 text fields");
    const std::wstring values[] = {L"Harbour at dawn", L"Fish market"};
    size_t round = 0;
    for (auto _ : state) {
        const std::wstring& value = values[round++ % 2];
        for (const DirEntryRefCountPtr& item : data.items)
            for (int32_t field : data.fields) write(data, item, field, value);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 10000);
}

void BM_SetText(benchmark::State& state) {
    WriteRounds(state, [](Catalogued&, const DirEntryRefCountPtr& item, int32_t field, const std::wstring& value) {
        // One context per field and file, as the run makes them.
        MetadataWriteContext context(item, 0, OptionsPtr<CBrowserOptions>(), nullptr, nullptr);
        benchmark::DoNotOptimize(context.SetText(kCatalogGroup, field, value));
    });
}

// What the setter stores for each field: the asset's value, the item's, the record update.
void BM_BareSetMetadataValue(benchmark::State& state) {
    WriteRounds(state, [](Catalogued& data, const DirEntryRefCountPtr& item, int32_t field, const std::wstring& value) {
        // The item's store reaches its asset for every value.
        const std::shared_ptr<CAsset> asset = item->GetAsset();
        const MetadataValue stored(data.Field(field), value);
        benchmark::DoNotOptimize(asset->SetMetadataValue(field, stored, 2));
        benchmark::DoNotOptimize(item->SetMetadataValue(field, stored, 0, true));
        benchmark::DoNotOptimize(asset->UpdateCatalog(false, true));
    });
}

}  // namespace

BENCHMARK(BM_SetText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSetMetadataValue)->Unit(benchmark::kMillisecond);
