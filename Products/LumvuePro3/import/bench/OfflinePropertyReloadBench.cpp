// The offline property list's reload over 2,000 import records of 12 values each (three of them
// keyword lists of five names, one text differing per record), beside copying the same values
// into a std::map per field: the least a reload that kept every value could do.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Import/ImportFileMetadata.h"
#include "Import/OfflinePropertyValues.h"
#include "PropsFixture.h"

namespace {

constexpr int kRecords = 2000;
constexpr int32_t kListFields[] = {22, 358, 356};
constexpr int32_t kTextFields[] = {17, 19, 20, 376, 377, 364, 366, 367};

struct ReloadCatalog : PropsCatalog {
    ReloadCatalog() {
        for (const int32_t field : kTextFields) kinds[field] = MetadataField::kText;
    }
};

struct Records {
    Records() {
        CMetadataHandler* handler = data.handler;
        AddOfflineMetadataItems(items, handler);
        std::vector<MetadataValue> values;
        for (const int32_t field : kListFields) {
            MetadataValueArray names;
            for (int i = 0; i < 5; ++i) {
                CDBLookupListItemRec item;
                item.ListID = 7000 + field, item.Value = L"keyword " + std::to_wstring(i);
                data.catalog.AddLookupListItem(item);
                names.push_back(item);
            }
            values.emplace_back().SetList(handler->GetField(field), names);
        }
        for (const int32_t field : kTextFields)
            values.emplace_back().SetString(handler->GetField(field), L"the same text of field " + std::to_wstring(field));
        values.emplace_back().SetInt(handler->GetField(24), 1);
        for (int r = 0; r < kRecords; ++r) {
            auto& record = records.emplace_back(std::make_unique<CImportFileMetadata>(nullptr));
            for (const MetadataValue& value : values) record->SetValue(value);
            // One text differs from record to record, so one field is mixed.
            MetadataValue own;
            own.SetString(handler->GetField(17), L"author " + std::to_wstring(r));
            record->SetValue(own);
            pointers.push_back(record.get());
        }
    }
    BasicPropsManager<ReloadCatalog> data;
    CPropertyItemArray items;
    std::vector<std::unique_ptr<CImportFileMetadata>> records;
    std::vector<CImportFileMetadata*> pointers;
};

Records& Shared() {
    static Records records;
    return records;
}

void BM_OfflinePropertyReload(benchmark::State& state) {
    Records& r = Shared();
    COfflinePropertyValues values(r.items);
    values.SetFiles(r.pointers);
    if (values.GetMixedFields().size() != 1) state.SkipWithError("one field should be mixed");
    for (auto _ : state) {
        values.Reload();
        benchmark::DoNotOptimize(values.GetMixedFields().size());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_OfflinePropertyReload)->Unit(benchmark::kMillisecond);

// The peer: every value copied into a map of the field's values.
void BM_CopyValuesIntoMapPerField(benchmark::State& state) {
    Records& r = Shared();
    for (auto _ : state) {
        std::map<int32_t, std::vector<MetadataValue>> byField;
        for (const CImportFileMetadata* record : r.pointers) {
            const auto& held = record->GetValues();
            for (int i = 0; i < held.GetCount(); ++i) {
                int32_t field = -1;
                held.GetAt(i)->GetFieldID(&field);
                byField[field].push_back(*held.GetAt(i));
            }
        }
        benchmark::DoNotOptimize(byField.size());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_CopyValuesIntoMapPerField)->Unit(benchmark::kMillisecond);

}  // namespace
