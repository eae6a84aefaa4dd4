// The set-metadata run over 500 catalogued JPEGs writing the IPTC caption, the IPTC keywords and
// the catalog rating, beside the same three values stored and written directly: each file's
// pending values written once with CAsset::WriteMetadataToFile and its catalog record updated.
// Each round writes the other values, so that every field of every file changes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BatchClassic/BatchSetMetadata.h"
#include "CodecPlugIns.h"
#include "Data/Asset.h"
#include "PropsFixture.h"
#include "SetMetadataPhotos.h"
#include "WinTesting/ScratchRegistry.h"

namespace {

namespace fs = std::filesystem;

// Field ids in the metadata handler. The rating's id is also the index at which the catalog stores
// its list.
constexpr int32_t kRating = 21, kIptcKeywords = 358, kIptcCaption = 376;
constexpr int kFiles = 500;

// Links the rating field to list 7021, the list Photos fills with the star names, and answers
// every asset write with success without storing the record, so storage cost stays out of both
// benchmarks.
struct RunCatalog : PropsCatalog {
    RunCatalog() { listIDs[kRating] = 7021; }
    int32_t WriteAsset(CDBAssetRec&, bool) override { return kCatalogCreated; }
};

// The shared set-up of both benchmarks: a scratch registry, the lookup names, and 500 catalogued
// photos in a temporary folder. Each benchmark makes its own, so files written by one are not the
// starting point of the other.
struct Photos {
    Photos() {
        char pattern[] = "/tmp/lumvue-setmetadata-run-bench-XXXXXX";
        folder = ::mkdtemp(pattern);
        CodecPlugIns();
        // The names run from 0 to 5 stars, so the position in ratings equals the number of stars.
        for (int i = 0; i <= 5; ++i) ratings.push_back(AddName(7021, std::to_wstring(i) + L" stars"));
        // The order matters: the direct benchmark takes entries 0 and 1 in one round and 2 and 3
        // in the other, which must match the keyword texts in kRounds.
        for (const wchar_t* name : {L"harbour", L"pier", L"market", L"boats"}) keywords.push_back(AddName(7358, name));
        OpenJpegCatalog(manager);
        for (int i = 0; i < kFiles; ++i) {
            items.Add(MakeCataloguedPhoto(catalog, manager, folder / ("p" + std::to_string(i) + ".jpg")));
            // The asset id is requested here, so that this step falls outside the timed loops.
            items.GetAt(i)->GetAssetID(true);
        }
    }
    ~Photos() {
        // The entries are released before the hooks are reset and while the manager, a member, is
        // still alive.
        items = CDirRefTable();
        SetDataManagerHooks(DataManagerHooks{});
        std::error_code error;
        fs::remove_all(folder, error);
    }
    CDBLookupListItemRec AddName(int64_t list, const std::wstring& name) {
        CDBLookupListItemRec item;
        item.ListID = list, item.Value = name;
        catalog.AddLookupListItem(item);
        return item;
    }
    const MetadataField* Field(int32_t id) { return manager.GetMetadataHandler()->GetField(id); }

    // Declared first, so the scratch registry is in place before the other members are built and
    // goes away after them.
    wintest::ScratchRegistry registry;
    fs::path folder;
    RunCatalog catalog;
    CDataManager manager{&catalog};
    CDirRefTable items;
    std::vector<CDBLookupListItemRec> ratings, keywords;
};

// The two rounds' values.
struct RoundValues {
    const wchar_t* caption;
    const wchar_t* keywords;
    int rating;
};
// Caption, keywords and rating all differ between the two rounds, so alternating them leaves no
// field with its old value.
constexpr RoundValues kRounds[] = {{L"Harbour at dawn", L"harbour; pier", 2}, {L"Fish market", L"market; boats", 4}};

void BM_ExecuteCaptionKeywordsRating(benchmark::State& state) {
    Photos photos;
    CDirRefTable changed, added, removed;
    int created = 0;
    CBatchSetMetadata operation(nullptr, &changed, &added, &removed, &created, L"x.chm", true);
    operation.DataManager = &photos.manager;
    operation.SetItems(&photos.items);
    operation.Initialize(L"Software\\LumvueBench\\SetMetadataRun");
    // These point into items owned by the operation's FieldItems, so they are valid only as long
    // as the operation and that list are.
    BatchSetMetadata::CStringItem* caption = nullptr;
    BatchSetMetadata::CMultiValueStringItem* keywords = nullptr;
    BatchSetMetadata::CComboItem* rating = nullptr;
    // The items are found by setting name and not by position. A missing name or an item of
    // another type leaves its pointer null, and the check after the loop stops the benchmark.
    for (const auto& item : operation.FieldItems) {
        if (item->GetSettingName() == L"BatchSetMetadataIptcCaption")
            caption = dynamic_cast<BatchSetMetadata::CStringItem*>(item.get());
        if (item->GetSettingName() == L"BatchSetMetadataIptcKeywords")
            keywords = dynamic_cast<BatchSetMetadata::CMultiValueStringItem*>(item.get());
        if (item->GetSettingName() == L"BatchSetMetadataDBRating")
            rating = dynamic_cast<BatchSetMetadata::CComboItem*>(item.get());
    }
    if (!caption || !keywords || !rating) {
        state.SkipWithError("a field is missing");
        return;
    }
    size_t round = 0;
    for (auto _ : state) {
        const RoundValues& values = kRounds[round++ % 2];
        caption->SetValue(values.caption);
        keywords->SetValue(values.keywords);
        // The index is one below the rating: rating 2 selects index 1, rating 4 selects index 3.
        rating->SetSelectedIndex(values.rating - 1);
        // The operation holds a pointer to this table, so it is emptied in place, and together
        // with the log it does not grow from round to round.
        changed = CDirRefTable();
        operation.Log.clear();
        if (operation.Execute(nullptr, nullptr, nullptr) != CBatchSetMetadata::kDone) state.SkipWithError("run failed");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFiles);
}

// The same values stored as the writer stores them, and each file written once.
void BM_DirectWriteMetadataToFile(benchmark::State& state) {
    Photos photos;
    size_t round = 0;
    for (auto _ : state) {
        // The parity picks the round: r is 0, 1, 0 and so on. With r = 1 the keywords are entries
        // 2 and 3, market and boats, as in kRounds[1].
        const size_t r = round++ % 2;
        const RoundValues& values = kRounds[r];
        MetadataValue keywords;
        keywords.SetList(photos.Field(kIptcKeywords),
                         MetadataValueArray{photos.keywords[2 * r], photos.keywords[2 * r + 1]});
        const MetadataValue caption(photos.Field(kIptcCaption), std::wstring(values.caption));
        const MetadataValue rating(photos.Field(kRating), values.rating);
        // Only the two IPTC fields are written to the file; the rating is left to the catalog
        // update.
        const int32_t fileFields[] = {kIptcCaption, kIptcKeywords};
        for (int i = 0; i < kFiles; ++i) {
            const DirEntryRefCountPtr item = photos.items.GetAt(i);
            const std::shared_ptr<CAsset> asset = item->GetAsset();
            benchmark::DoNotOptimize(item->SetMetadataValue(kIptcCaption, caption, 2, true));
            benchmark::DoNotOptimize(item->SetMetadataValue(kIptcKeywords, keywords, 2, true));
            // The rating is set on the asset and on the item, whereas caption and keywords are set
            // through the item alone.
            benchmark::DoNotOptimize(asset->SetMetadataValue(kRating, rating, 2));
            benchmark::DoNotOptimize(item->SetMetadataValue(kRating, rating, 0, true));
            // All values are stored by now, so one catalog update and one file write per photo
            // cover the three fields.
            benchmark::DoNotOptimize(asset->UpdateCatalog(false, true));
            if (!asset->WriteMetadataToFile(fileFields)) state.SkipWithError("write failed");
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFiles);
}

}  // namespace

// Rounds repeat until at least two seconds have been measured, which evens out the cost of writing
// 500 files per round.
BENCHMARK(BM_ExecuteCaptionKeywordsRating)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DirectWriteMetadataToFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
