// Loading both import preset lists (200 settings presets, 200 organise presets of 50 keywords
// each) from the registry, beside a bare walk of the same values' bytes with the bounds-checked
// cursor: every record's head, texts and item-id lists stepped over, nothing kept.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/ItemIdList.h"
#include "Foundation/RegistryKey.h"
#include "Import/ImportSettings.h"
#include "Registry/RegistryStore.h"
#include "Win/ByteCursor.h"
#include "Win/TextCodec.h"

namespace {

// Both lists are saved under this one key, and ReadValue opens the same key for the walk.
const std::wstring kKey = L"Software\\LumvueBench\\Acquire";

// A hive and a destination folder of their own, holding both lists.
struct Stored {
    // Fills both lists in memory and saves them. The list objects end with the constructor, so the
    // benchmarks have to read everything back from the registry.
    Stored() {
        char templ[] = "/tmp/lumvue-import-bench-XXXXXX";
        if (!mkdtemp(templ)) abort();
        dir = templ;
        setenv("LUMVUE_REGISTRY_DIR", templ, 1);
        // Closed after the variable is set, so that the Init calls below work on a hive in the new
        // folder and not on one opened earlier.
        registry::CloseHives();
        std::filesystem::create_directories(dir / "Pictures" / "Imported");
        const std::wstring pictures = win::Utf8ToWide((dir / "Pictures" / "Imported").string());
        CImportSettings settings;
        settings.Init(HKEY_CURRENT_USER, kKey);
        CImportOrganizeSettings organise;
        organise.Init(HKEY_CURRENT_USER, kKey);
        for (int i = 0; i < 200; ++i) {
            auto preset = std::make_unique<ImportSettings>();
            preset->name = L"Settings " + std::to_wstring(i);
            preset->destinationFolder = CPidl(GetItemIdListFromPath(pictures.c_str()), FALSE);
            preset->useSubfolder = preset->renameEnabled = true;
            preset->subfolderMode = 3;
            preset->subfolderTemplate = L"%Y\\%m-%d";
            preset->renameTemplateName = L"Date and number";
            // release() gives up the preset, so this function no longer frees it. Inserting at i
            // keeps the presets in the order they are made.
            settings.Insert(preset.release(), i);
            auto tags = std::make_unique<ImportOrganizePreset>();
            tags->name = L"Organise " + std::to_wstring(i);
            auto keywords = std::make_unique<BaseTagInfo>();
            keywords->tag = 21, keywords->type = BaseTagInfo::kTexts;
            for (int k = 0; k < 50; ++k) keywords->texts.push_back(L"keyword number " + std::to_wstring(k));
            tags->tags.Add(keywords.release());
            auto categories = std::make_unique<BaseTagInfo>();
            categories->tag = BaseTagInfo::kCategoryTag, categories->type = BaseTagInfo::kNumbers;
            // Five numbers that differ by preset: preset 7 gets 107, 207, 307, 407 and 507.
            for (uint32_t c = 1; c <= 5; ++c) categories->numbers.push_back(c * 100 + uint32_t(i));
            tags->tags.Add(categories.release());
            organise.Insert(tags.release(), i);
        }
        // A failed save ends the program, as the benchmarks would otherwise time lists that are
        // not there.
        if (!settings.Save() || !organise.Save()) abort();
    }
    // The hives are closed before the folder that holds them is removed.
    ~Stored() {
        registry::CloseHives();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

// Copies one registry value into a vector; the allocated buffer is freed on return. If the query
// yields no buffer the result is empty, and Walk then returns 0.
std::vector<uint8_t> ReadValue(const wchar_t* name) {
    RegistryKey key;
    key.OpenReadKey(HKEY_CURRENT_USER, kKey.c_str());
    DWORD size = 0;
    const std::unique_ptr<BYTE[]> bytes(key.QueryValueAlloc(name, &size));
    return bytes ? std::vector<uint8_t>(bytes.get(), bytes.get() + size) : std::vector<uint8_t>();
}

// Steps over a 0-ended text; the units seen.
size_t SkipText(win::ByteCursor& cursor) {
    size_t units = 0;
    // Ends at the 0 or when the cursor has no unit left. The 0 is consumed but not counted: "ab"
    // and its 0 take six bytes and give 2.
    for (std::optional<uint16_t> unit; (unit = cursor.u16()) && *unit; ++units) {
    }
    return units;
}

// Steps over one item-id list and returns its number of items. An item's 16-bit count includes its
// own two bytes, hence the skip of count - 2. With counts 20 and 0 it reads 2 bytes, skips 18,
// reads the ending 0 and returns 1, 22 bytes further on.
size_t SkipItemIdList(win::ByteCursor& cursor) {
    size_t items = 0;
    for (std::optional<uint16_t> count; (count = cursor.u16()) && *count >= 2; ++items) cursor.skip(*count - 2u);
    return items;
}

// The walk of one value: heads read, texts and lists stepped over.
size_t Walk(const std::vector<uint8_t>& value, bool organise) {
    win::ByteCursor all(value.data(), value.size());
    size_t seen = 0;
    while (all.remaining() >= 12) {
        const size_t start = all.position();
        // The length is read through a cursor of its own, so that "all" stays at the record's
        // start.
        const uint32_t length = *win::ByteCursor(value.data() + start, 4).u32();
        // A record's length includes its 12-byte head. A smaller one could leave the loop standing
        // still, and a larger one than what remains would run past the value, so either ends the
        // walk.
        if (length < 12 || length > all.remaining()) break;
        win::ByteCursor record = all.sub(start, length);
        record.skip(4);
        seen += *record.u32();
        if (organise) {
            record.skip(4);
            while (record.remaining() >= 12) {
                const uint32_t entryLength = *record.u32();
                record.skip(8);
                // An entry's length also includes 12 bytes of head: an entry of 40 has 28 bytes of
                // data. The data is stepped over as 0-ended texts whatever the entry holds.
                win::ByteCursor data(*record.bytes(entryLength - 12));
                while (!data.empty()) seen += SkipText(data);
            }
        } else {
            record.skip(4);
            seen += SkipText(record) + SkipItemIdList(record) + SkipItemIdList(record);
            seen += SkipText(record) + SkipText(record);
        }
        // Moves on by the stored length, not by what was stepped over inside the record, so unread
        // bytes at a record's end do no harm.
        all.skip(length);
    }
    // A mixed sum of head fields, units and items, with no meaning of its own; it gives the caller
    // a result that depends on the walk.
    return seen;
}

void BM_LoadBothPresetLists(benchmark::State& state) {
    // Declared first and so destroyed last, after both lists. It is made anew for each run of the
    // function, outside the timed loop.
    Stored stored;
    CImportSettings settings;
    settings.Init(HKEY_CURRENT_USER, kKey);
    CImportOrganizeSettings organise;
    organise.Init(HKEY_CURRENT_USER, kKey);
    for (auto _ : state) {
        settings.Load();
        organise.Load();
        benchmark::DoNotOptimize(settings.GetCount() + organise.GetCount());
    }
    // The same two objects are loaded again in each iteration, so this also checks that a load
    // replaces the list: added up, two loads would give 400.
    if (settings.GetCount() != 200 || organise.GetCount() != 200) state.SkipWithError("the lists did not load");
}
BENCHMARK(BM_LoadBothPresetLists)->Unit(benchmark::kMicrosecond);

void BM_WalkOfTheSameValues(benchmark::State& state) {
    Stored stored;
    for (auto _ : state) {
        // The registry reads are inside the loop, as they are in the loading benchmark, so the two
        // differ in what is done with the bytes.
        const std::vector<uint8_t> settings = ReadValue(CImportSettings::kValueName);
        const std::vector<uint8_t> organise = ReadValue(CImportOrganizeSettings::kValueName);
        benchmark::DoNotOptimize(Walk(settings, false) + Walk(organise, true));
    }
}
BENCHMARK(BM_WalkOfTheSameValues)->Unit(benchmark::kMicrosecond);

}  // namespace
