// Reading every item of an image database of 100,000 items (100 folders of 1,000, written by
// the tests' writer) through the engine, beside the peer: a flat parse of the same bytes in
// plain C after our documented layout (the file read whole, the allocation table walked, each
// item record's fixed fields, five strings (found, not decoded) and first optional fields
// read; no tree, no hash table, no checks).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "Converters/ImageDB.h"
#include "ImageDBWriter.h"

namespace fs = std::filesystem;
using namespace ImageDB;

namespace {

constexpr int kFolders = 100, kItemsPerFolder = 1000;

// Both benchmarks' shared fixture: the constructor writes the file once into a temporary folder of
// its own and the destructor deletes that folder. ok stays false until the writer reports success,
// and every benchmark tests it before its timed loop.
struct Database {
    fs::path dir, file;
    bool ok = false;
    Database() {
        // mkdtemp overwrites the X's in place, so the template has to be a writable string and not
        // a literal.
        std::string t = (fs::temp_directory_path() / "imagedb-bench-XXXXXX").string();
        dir = ::mkdtemp(t.data());
        file = dir / "ImageDB.ddf";
        imagedbtest::Writer w;
        w.Volume(1, "C:", kLocalVolume, "C:\\", "VOLC", 1).hasList = true;
        for (int f = 0; f < kFolders; ++f) {
            imagedbtest::Record& folder = w.Add(4, "folder" + std::to_string(f));
            for (int i = 0; i < kItemsPerFolder; ++i) {
                imagedbtest::Item item;
                // The number runs on across folders, so no name repeats in the database: folder 2,
                // item 5 is IMG_2005.jpg and the last one is IMG_99999.jpg.
                item.name = "IMG_" + std::to_string(f * kItemsPerFolder + i) + ".jpg";
                item.caption = "A caption of some length";
                item.keywords = "sun beach holiday";
                // Bits 0x02 and 0x04 are both set here, so FlatRead takes both of its optional
                // fields for each item.
                item.flags = 0x3F;
                item.size = uint64_t(i) * 1000;
                item.width = 4000;
                item.height = 3000;
                folder.items.push_back(std::move(item));
            }
        }
        ok = w.Write(file.string());
    }
    ~Database() {
        // The error_code overload reports a failed removal instead of throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Database& Shared() {
    // Built by whichever benchmark runs first and destroyed at program exit. The callers fetch it
    // before their loops, so writing the file is not timed.
    static Database d;
    return d;
}

// Every item through the engine: open, the tree walked, each folder loaded and its items
// visited (in record order, or in hash-table order as the converter does).
template <bool HashOrder>
void ReadImageDatabase(benchmark::State& state) {
    Database& d = Shared();
    if (!d.ok) return state.SkipWithError("the image database could not be written");
    uint64_t items = 0, bytes = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter reports the items of one pass and not a total that
        // grows with the iterations.
        items = bytes = 0;
        // A new engine for each iteration, so nothing it loaded in one pass is left for the next,
        // and opening and closing are part of the time.
        ImageDBEngine engine;
        if (engine.Open(d.file.string()) != 0) return state.SkipWithError("the open failed");
        auto visit = [&](const IDBItem& item) {
            ++items;
            bytes += item.info.size + item.strings[kName].size();
        };
        // Two levels lie below the group: its children are the volumes, and a volume's children
        // are the folder records that hold the items.
        BlockIndexRecord* local = engine.GetRoot(kLocalGroup);
        engine.ForEachSibling(engine.GetRecord(local->firstChild), [&](BlockIndexRecord& volume) {
            engine.ForEachSibling(engine.GetRecord(volume.firstChild), [&](BlockIndexRecord& record) {
                if (ImageDBFolder* folder = engine.OpenFolder(&record)) {
                    // HashOrder is a template argument, so the order is fixed for each
                    // instantiation and costs no test at run time.
                    if (HashOrder) folder->ForEachItem(visit);
                    else folder->ForEachItemInRecordOrder(visit);
                }
                return true;
            });
            return true;
        });
        engine.Close();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["items"] = double(items);
}
void BM_ReadImageDatabase(benchmark::State& state) { ReadImageDatabase<false>(state); }
BENCHMARK(BM_ReadImageDatabase)->Unit(benchmark::kMillisecond);
void BM_ReadImageDatabaseHashOrder(benchmark::State& state) { ReadImageDatabase<true>(state); }
BENCHMARK(BM_ReadImageDatabaseHashOrder)->Unit(benchmark::kMillisecond);

// ---- the peer, in plain C ----

struct FlatItem {
    uint32_t length, flags;
    uint64_t size, fileTime;
    uint32_t imageType;
    uint16_t width, height;
    // These point into the file buffer and are not terminated copies; use them with lengths, and
    // only until FlatRead frees the buffer.
    const char* strings[5];
    uint32_t lengths[5];
    uint32_t attributes;
    uint16_t sortOrder;
};

// Assembled byte by byte as little-endian, so the pointer needs no alignment: the bytes 39 30 00
// 00 give 0x3039, which is 12345.
uint32_t Load32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint64_t Load64(const unsigned char* p) { return uint64_t(Load32(p)) | uint64_t(Load32(p + 4)) << 32; }

// Every item record of every item-list blob; the count of items, or -1.
long FlatRead(const char* path, uint64_t* sum) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return -1;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    unsigned char* file = static_cast<unsigned char*>(std::malloc(size_t(size)));
    const bool read = file && std::fread(file, 1, size_t(size), f) == size_t(size);
    std::fclose(f);
    if (!read) {
        // A failed allocation also ends here with a null pointer, which free accepts.
        std::free(file);
        return -1;
    }
    long items = 0;
    // The file header holds the entries per table at byte 16, the number of tables at 28 and the
    // offset of the first table at 32.
    const uint32_t entries = Load32(file + 16), tables = Load32(file + 28);
    uint64_t table = Load64(file + 32);
    // The walk ends at the stated number of tables or at a next-table offset of zero, whichever
    // comes first.
    for (uint32_t t = 0; t < tables && table; ++t) {
        for (uint32_t e = 0; e < entries; ++e) {
            // A table is a 16-byte header followed by 16-byte entries, so entry 3 starts 64 bytes
            // into the table.
            const unsigned char* entry = file + table + 16 + uint64_t(e) * 16;
            const uint64_t block = Load64(entry);
            // An offset of zero marks a free entry. The blob's type is at byte 8 of its block
            // header, and blobs other than item lists are passed over.
            if (!block || Load32(file + block + 8) != kItemListBlob) continue;
            // The contents follow the 32-byte block header; the item count is at byte 4 of them
            // and the first record at byte 8.
            const unsigned char* list = file + block + 32;
            const uint32_t count = Load32(list + 4);
            const unsigned char* at = list + 8;
            for (uint32_t i = 0; i < count; ++i) {
                FlatItem item;
                item.length = Load32(at);
                item.flags = Load32(at + 4);
                item.size = Load64(at + 8);
                item.fileTime = Load64(at + 16);
                item.imageType = Load32(at + 24);
                std::memcpy(&item.width, at + 28, 2);
                std::memcpy(&item.height, at + 30, 2);
                // The fixed part of a record is 56 bytes, and the strings follow it one after
                // another.
                const unsigned char* field = at + 56;
                for (int k = 0; k < 5; ++k) {
                    item.lengths[k] = Load32(field);
                    item.strings[k] = reinterpret_cast<const char*>(field + 4);
                    // Each string has a four-byte length in front, so a length of 9 moves the
                    // cursor by 13.
                    field += 4 + item.lengths[k];
                }
                // An optional field takes up space only when its flag bit is set, so the cursor
                // must step over this one before the sort order can be found.
                item.attributes = (item.flags & 0x02) ? Load32(field) : 0;
                field += (item.flags & 0x02) ? 4 : 0;
                item.sortOrder = (item.flags & 0x04) ? uint16_t(field[0] | field[1] << 8) : 0;
                // Most of the fields are not used again; this keeps the compiler from dropping the
                // loads that the benchmark is there to time.
                benchmark::DoNotOptimize(item);
                *sum += item.size + item.lengths[0];
                // Steps by the record's own length and not from the field cursor, so whatever
                // follows the sort order is skipped.
                at += item.length;
                ++items;
            }
        }
        // Each table's header holds the offset of the next table at byte 8.
        table = Load64(file + table + 8);
    }
    std::free(file);
    return items;
}

void BM_FlatParseImageDatabase(benchmark::State& state) {
    Database& d = Shared();
    if (!d.ok) return state.SkipWithError("the image database could not be written");
    long items = 0;
    for (auto _ : state) {
        uint64_t sum = 0;
        // The file is opened and read again on every iteration, as the engine benchmarks open it
        // again on theirs.
        items = FlatRead(d.file.c_str(), &sum);
        if (items < 0) return state.SkipWithError("the file did not read");
        benchmark::DoNotOptimize(sum);
    }
    state.counters["items"] = double(items);
}
BENCHMARK(BM_FlatParseImageDatabase)->Unit(benchmark::kMillisecond);

}  // namespace
