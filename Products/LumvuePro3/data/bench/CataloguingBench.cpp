// Cataloguing a generic disc of 1,000 JPEGs, beside vipsthumbnail making 160-pixel thumbnails
// of the same files; and bringing 1,000 files into a private folder, beside libzip adding them
// with AES-256 directly.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "CodecPlugIns.h"
#include "Data/NorrithCataloguing.h"
#include "Data/PrivateFolders.h"
#include "DiscStore.h"

namespace fs = std::filesystem;

namespace {

// Measures two jobs over kFiles files, each beside another tool doing similar work on the same
// input. DiscFolder and PrivateSource prepare the input once per run under LUMVUE_BENCH_DATA.
// DiscFolder gives an empty path when its picture cannot be made, and both of its users test for
// that before their loops. The benchmarks are timed by the wall clock, since work such as
// vipsthumbnail's runs in a child process.
constexpr int kFiles = 1000;

// The disc: DCIM/ with 1,000 copies of one 640 x 480 JPEG made by ImageMagick.
const fs::path& DiscFolder() {
    // The lambda runs once and its result is kept, an empty path included, so a failed convert is
    // not tried again in the same run.
    static const fs::path path = [] {
        const fs::path disc = fs::path(LUMVUE_BENCH_DATA) / "catalogue-disc";
        const fs::path first = disc / "DCIM" / "0000.jpg";
        // The last copy serves as the mark of a finished set, because the copies are made in
        // rising order. A set that stopped halfway is made again, with overwrite_existing
        // replacing what is there. The name goes with kFiles: 1,000 files end at 0999.
        if (!fs::exists(disc / "DCIM" / "0999.jpg")) {
            fs::create_directories(disc / "DCIM");
            const std::string make = "convert -size 640x480 plasma:fractal -seed 7 '" + first.string() + "'";
            if (std::system(make.c_str()) != 0) return fs::path();
            for (int i = 1; i < kFiles; ++i) {
                char name[16];
                std::snprintf(name, sizeof name, "%04d.jpg", i);
                fs::copy_file(first, disc / "DCIM" / name, fs::copy_options::overwrite_existing);
            }
        }
        return disc;
    }();
    return path;
}

void BM_CatalogueGenericDisc(benchmark::State& state) {
    CodecPlugIns();
    if (DiscFolder().empty()) return state.SkipWithError("no fixture (ImageMagick's convert)");
    NorrithCatalogueUI ui;
    // These two callbacks answer in place of a user. The comma drops what SetName returns and
    // reports true, so the name counts as accepted.
    ui.askName = [](CDiscContent& record, const std::wstring&) { return record.SetName(L"Bench"), true; };
    ui.chooseFolders = [](std::vector<ImageFolder>& nodes, const std::wstring&) {
        for (auto& node : nodes) node.selected = node.hasPictures;
        return true;
    };
    for (auto _ : state) {
        // A new catalogue each round keeps earlier assets out of the count, which must come to
        // exactly kFiles.
        DiscStore catalog;
        CAssetStore store(catalog);
        auto disc = OpenGenericCDDisc(DiscDrive{DiscFolder(), kDriveCdRom, 0x12345678, L"BENCH"});
        if (!disc || !CreateNorrith(store, *disc, ui) || catalog.assets.size() != kFiles)
            return state.SkipWithError("cataloguing failed");
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_CataloguePeerVipsThumbnail(benchmark::State& state) {
    if (DiscFolder().empty()) return state.SkipWithError("no fixture (ImageMagick's convert)");
    const fs::path out = fs::path(LUMVUE_BENCH_DATA) / "catalogue-vips";
    fs::create_directories(out);
    // The shell expands *.jpg because it stands outside the quotes, while the quoted folders may
    // hold spaces. vipsthumbnail replaces %s with the input's base name, so 0042.jpg keeps its
    // name in the output folder.
    const std::string command = "vipsthumbnail -s 160 -o '" + out.string() + "/%s.jpg' '" +
                                (DiscFolder() / "DCIM").string() + "'/*.jpg";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) return state.SkipWithError("vipsthumbnail failed");
    state.SetItemsProcessed(state.iterations() * kFiles);
}

// 1,000 files of 16 KiB to bring in.
const fs::path& PrivateSource() {
    static const fs::path path = [] {
        const fs::path folder = fs::path(LUMVUE_BENCH_DATA) / "private-source" / "items";
        fs::create_directories(folder);
        const std::string bytes(16384, 'x');
        // The number after the filler makes each file different: 42.bin is 16,384 + 2 = 16,386
        // bytes long.
        for (int i = 0; i < kFiles; ++i) std::ofstream(folder / (std::to_string(i) + ".bin")) << bytes << i;
        return folder;
    }();
    return path;
}

void BM_PrivateFolderAdd(benchmark::State& state) {
    AM_PlugIn* zip = CodecPlugIns().FindArchivePlugIn(L"zip");
    if (!zip) return state.SkipWithError("no zip plug-in");
    const fs::path data = fs::path(LUMVUE_BENCH_DATA) / "private-data";
    for (auto _ : state) {
        // Deleting the last round's data and creating an empty store are kept out of the time. The
        // store is destroyed at the end of the round with the clock running.
        state.PauseTiming();
        fs::remove_all(data);
        CPrivateFolderStore store(zip, data);
        if (!store.CreateNew("bench password")) return state.SkipWithError("no private folder");
        state.ResumeTiming();
        if (store.MoveItemIn(PrivateSource(), false) != CPrivateFolderStore::kOK)
            return state.SkipWithError("bringing in failed");
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_LibzipAddAes256(benchmark::State& state) {
    const fs::path archive = fs::path(LUMVUE_BENCH_DATA) / "libzip-aes.zip";
    for (auto _ : state) {
        fs::remove(archive);
        zip_t* z = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
        if (!z) return state.SkipWithError("zip_open failed");
        for (int i = 0; i < kFiles; ++i) {
            const std::string name = std::to_string(i) + ".bin";
            // Start 0 and length -1 mean the whole file. libzip reads the source only when the
            // archive is closed, so compression and encryption happen in zip_close, which
            // therefore belongs inside the timed loop.
            zip_source_t* source = zip_source_file(z, (PrivateSource() / name).c_str(), 0, -1);
            const zip_int64_t index = zip_file_add(z, ("items/" + name).c_str(), source, ZIP_FL_ENC_UTF_8);
            zip_file_set_encryption(z, zip_uint64_t(index), ZIP_EM_AES_256, "bench password");
        }
        if (zip_close(z) != 0) return state.SkipWithError("zip_close failed");
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

// The count is fixed instead of being chosen by the library, so a run reports 3 x 1,000 = 3,000
// items.
BENCHMARK(BM_CatalogueGenericDisc)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CataloguePeerVipsThumbnail)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PrivateFolderAdd)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_LibzipAddAes256)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
