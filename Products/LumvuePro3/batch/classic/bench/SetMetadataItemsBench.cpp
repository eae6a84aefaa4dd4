// The preview of one row: every field item's new value for one catalogued JPEG, beside the token
// expansion each text item's value asks for, run once per text item for the same file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BatchClassic/MetadataWriteContext.h"
#include "BatchClassic/SetMetadataFields.h"
#include "Data/Asset.h"
#include "Data/MetadataUtility.h"
#include "Foundation/RegistryKey.h"
#include "Metadata/MetadataKinds.h"
#include "PropsFixture.h"
#include "Win/TextCodec.h"

namespace {

namespace fs = std::filesystem;
using namespace BatchSetMetadata;

// This id appears both in the manager's format table and in the asset's record, which is how the
// test picture is linked to EXIF and IPTC.
constexpr uint32_t kJpegType = 7;

// Everything one preview row needs, built before timing starts: a catalogued JPEG in a temporary
// folder, one item per entry of FieldTable with a value set, and the texts of the string items.
// Both benchmarks build their own row, so neither sees changes made by the other.
struct PreviewRow {
    PreviewRow() {
        // An array and not a string literal, because mkdtemp writes the generated name over the X
        // characters.
        char pattern[] = "/tmp/lumvue-setmetadata-items-bench-XXXXXX";
        folder = ::mkdtemp(pattern);
        ::setenv("LUMVUE_REGISTRY_DIR", folder.c_str(), 1);
        DataManagerHooks hooks{};
        // The hook answers that the catalog can be opened, and it is installed before OpenDatabase
        // is called.
        hooks.CanOpenCatalog = [] { return true; };
        SetDataManagerHooks(hooks);
        MetadataTypeID exif, iptc;
        std::memcpy(exif.data(), &md::kExif, exif.size());
        std::memcpy(iptc.data(), &md::kIptc, iptc.size());
        manager.SetMetadataFormats({{{kJpegType, {exif, iptc}}}});
        manager.OpenDatabase();
        const fs::path path = folder / "harbour.jpg";
        // Leaving early keeps item empty, and both benchmarks test for that before they start
        // their loops.
        if (std::system(("convert -size 64x48 gradient:red-blue '" + path.string() + "'").c_str()) != 0) return;
        const std::wstring wide = win::Utf8ToWide(path.string());
        catalog.AddAsset(wide, {});
        item = manager.GetDirEntry(wide);
        CDBAssetRec typed;
        typed.ImageType = kJpegType;
        // The mask bit marks the image type as the field this record carries, so the merge has
        // something to apply.
        typed.PresentMask[0] = AssetMask1::ImageType;
        item->GetAsset()->MergeFrom(typed);
        CMetadataHandler* handler = manager.GetMetadataHandler();
        // Field 17 gets a value first, so that the token made from the same field below has a text
        // to expand to.
        item->SetMetadataValue(17, MetadataValue(handler->GetField(17), std::wstring(L"Anna")), 2, true);
        std::wstring author;
        CMetadataUtility::FormatFieldToken(author, *handler, 2, 17);
        recent.Open(HKEY_CURRENT_USER, L"Software\\LumvueBench\\RecentlyUsed");
        stored.Open(HKEY_CURRENT_USER, L"Software\\LumvueBench\\StoredText");
        for (const FieldRow& row : FieldTable()) {
            std::unique_ptr<CItem> made = MakeFieldItem(row, recent, stored, 133744698000000000ull, &manager);
            if (auto* text = dynamic_cast<CStringItem*>(made.get())) {
                // Each kind gets a value of its own form: a plain number, a sentence with a
                // counter mark and the author token, or a semicolon-separated list ending in that
                // token.
                text->SetValue(row.kind == FieldKind::Number ? L"640"
                               : row.kind == FieldKind::Text ? L"Harbour ### by " + author
                                                             : L"harbour, pier; " + author);
                // The value is read back from the item, so the expansion benchmark works on what
                // the item really holds.
                texts.push_back(text->GetValue());
            }
            if (auto* date = dynamic_cast<CDateItem*>(made.get())) date->SetValue(133744698000000000ull, true);
            if (auto* choice = dynamic_cast<CComboItem*>(made.get())) choice->SetSelectedIndex(2);
            // The item is moved into the list last, since the casts above still go through the
            // local pointer.
            items.push_back(std::move(made));
        }
    }
    ~PreviewRow() {
        // The items and the entry are let go while the hooks, the manager and the folder still
        // exist. The members themselves are destroyed only after this body has finished.
        items.clear();
        item = DirEntryRefCountPtr();
        SetDataManagerHooks(DataManagerHooks{});
        std::error_code error;
        fs::remove_all(folder, error);
    }

    fs::path folder;
    PropsCatalog catalog;
    // The manager is given the catalog's address, so the catalog must stay declared before it.
    CDataManager manager{&catalog};
    DirEntryRefCountPtr item;
    RegistryKey recent, stored;
    std::vector<std::unique_ptr<CItem>> items;
    std::vector<std::wstring> texts;
};

void BM_FormatNewValueOfARow(benchmark::State& state) {
    PreviewRow row;
    // The row must have exactly 44 items; a different number ends the benchmark with an error, so
    // that timings of rows of different length are not compared.
    if (!row.item || row.items.size() != 44) return state.SkipWithError("no row to show");
    for (auto _ : state) {
        for (const std::unique_ptr<CItem>& field : row.items) {
            // One context and counter per cell, as the preview makes them.
            MetadataWriteContext context(row.item, 0, OptionsPtr<CBrowserOptions>(), nullptr, nullptr);
            std::wstring text;
            // A new counter starting at 1 goes to each field, so no field's number depends on the
            // ones formatted before it.
            field->FormatNewValue(text, context, CNumberSequenceHandler(1));
            benchmark::DoNotOptimize(text);
        }
    }
    // The time reported per iteration is for the whole row, while the item rate counts single
    // cells, 44 per iteration.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(row.items.size()));
}

// The expansion alone, once for each item whose value is a text.
void BM_ExpandTemplatePerTextItem(benchmark::State& state) {
    PreviewRow row;
    if (!row.item) return state.SkipWithError("no row to show");
    CMetadataHandler& handler = *row.manager.GetMetadataHandler();
    for (auto _ : state) {
        // Only string items added to this list, so dates and choices take no part and the item
        // count below is the number of texts.
        for (const std::wstring& value : row.texts) {
            std::wstring text;
            CMetadataUtility::ExpandMetadataTemplate(handler, value, text, row.item, nullptr, false, false, L"", L"");
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(row.texts.size()));
}

}  // namespace

BENCHMARK(BM_FormatNewValueOfARow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExpandTemplatePerTextItem)->Unit(benchmark::kMicrosecond);
