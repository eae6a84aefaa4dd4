// The embedding of catalog information: caption, rating and keywords written into 1,000 made JPEGs
// by the worker, beside one exiftool run (an argument file) writing the same XMP tags into copies
// of the same files; and the collector of a 100,000-asset catalog with 1,000 waiting assets,
// beside the catalog's list of waiting assets alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "Browser/EmbedInFiles.h"
#include "CodecPlugIns.h"
#include "Data/Asset.h"
#include "Data/AssetStore.h"
#include "Data/DirEntry.h"
#include "Data/MetadataValue.h"
#include "EmbedCatalog.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "PlugIns/WorkerPool.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPictures = 1000, kCatalogued = 100000, kWaiting = 1000;

// The files' formats are told and their own blocks read and written through the codec plug-ins,
// as in the program.
void InstallCodecPlugIns() {
    static const std::unique_ptr<CPlugInManager> plugIns = [] {
        InitDIBManager();
        auto made = MakeCodecPlugInManager(fs::temp_directory_path() / ("embedbench-journal-" + std::to_string(::getpid())));
        SetImagePlugInManager(made.get());
        return made;
    }();
}

struct Catalogued {
    fs::path root;
    EmbedCatalog catalog;
    std::unique_ptr<CDataManager> manager;
    explicit Catalogued(const char* name) {
        InstallCodecPlugIns();
        std::string t = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
        if (!::mkdtemp(t.data())) std::abort();
        root = t;
        fs::create_directories(root / "pics");
        manager = std::make_unique<RootedDataManager>(&catalog, L"/cat/embedbench");
        manager->GetMetadataHandler()->Load({});
        GiveTheFieldsTheirKinds(*manager->GetMetadataHandler());
    }
    ~Catalogued() {
        manager.reset();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    int64_t Add(const std::string& name, bool waiting, int64_t folderRoot) {
        const int64_t id = catalog.AddAssetRecord(win::Utf8ToWide((root / "pics").string()), win::Utf8ToWide(name));
        if (waiting) catalog.offlineEdited.insert(id);
        catalog.byPath[win::Utf8ToWide((root / "pics" / name).string())] = id;
        catalog.assetRoots[id] = folderRoot;
        return id;
    }
};

// 1,000 small JPEGs with a caption, a rating and two keywords waiting in the catalog, and copies
// of them for exiftool with the argument file that sets the same three XMP tags.
struct Pictures : Catalogued {
    std::vector<std::shared_ptr<IEmbedFile>> files;
    fs::path arguments;
    Pictures() : Catalogued("embedbench") {
        fs::create_directories(root / "copies");
        const fs::path first = root / "pics" / "p0.jpg";
        if (std::system(("convert -size 320x240 gradient:'#3060c0'-'#c06030' -quality 85 '" + first.string() + "'").c_str()))
            std::abort();
        const int64_t local = catalog.AddRoot(L"Local", L"pics");
        std::ofstream args(arguments = root / "args.txt");
        args << "-overwrite_original\n-q\n-XMP-lumvue:Caption=Harbour at dawn\n-XMP-lumvue:Rating=4\n"
                "-XMP-lumvue:Keywords=sea\n-XMP-lumvue:Keywords=boats\n";
        MetadataValueArray entries(2);
        entries[0].Value = L"sea", entries[1].Value = L"boats";
        MetadataValue keywords;
        keywords.SetList(manager->GetMetadataHandler()->GetField(22), entries);
        for (int i = 0; i < kPictures; ++i) {
            const std::string name = "p" + std::to_string(i) + ".jpg";
            if (i) fs::copy_file(first, root / "pics" / name);
            fs::copy_file(first, root / "copies" / name);
            args << (root / "copies" / name).string() << '\n';
            Add(name, true, local);
            const DirEntryRefCountPtr item = manager->GetDirEntry(win::Utf8ToWide((root / "pics" / name).string()));
            item->GetAsset()->SetCaption(L"Harbour at dawn", 1);
            item->GetAsset()->SetRating(4, 1);
            item->SetMetadataValue(22, keywords, 1, false);
            files.push_back(MakeEmbedFile(item, *manager));
        }
        // exiftool must know the suite's own namespace to write into it.
        std::ofstream(root / "lumvue.config")
            << "%Image::ExifTool::UserDefined = ('Image::ExifTool::XMP::Main' => { lumvue => { SubDirectory => {\n"
               "  TagTable => 'Image::ExifTool::UserDefined::lumvue' } } } );\n"
               "%Image::ExifTool::UserDefined::lumvue = ( GROUPS => { 0 => 'XMP', 1 => 'XMP-lumvue', 2 => 'Image' },\n"
               "  NAMESPACE => { 'lumvue' => 'http://ns.lumvue.org/iptc/1.0/' }, WRITABLE => 'string',\n"
               "  caption => { Name => 'Caption' }, rating => { Name => 'Rating' },\n"
               "  keywords => { Name => 'Keywords', List => 'Bag' } );\n1;\n";
    }
};

Pictures& SharedPictures() {
    static Pictures pictures;
    return pictures;
}

void BM_EmbedCaptionRatingKeywordsInto1000Jpegs(benchmark::State& state) {
    Pictures& p = SharedPictures();
    const uint64_t requests = PlugInWorker::RequestsSent();
    for (auto _ : state) {
        CEmbedWorker worker(p.files, {}, true, false);
        worker.fullBarPause = {};
        worker.Run({});
        if (!worker.Failures().empty() || worker.Attempted() != kPictures) state.SkipWithError("a file was not written");
        benchmark::DoNotOptimize(worker.Attempted());
    }
    if (ExiftoolRead(p.root / "pics" / "p999.jpg", "XMP-lumvue:Keywords") != "sea, boats")
        state.SkipWithError("the tags are not what exiftool reads");
    state.SetItemsProcessed(int64_t(state.iterations()) * kPictures);
    // Each request to a codec worker waits for its answer: what the embedding costs beside exiftool.
    state.counters["round_trips_per_file"] =
        double(PlugInWorker::RequestsSent() - requests) / double(int64_t(state.iterations()) * kPictures);
}
BENCHMARK(BM_EmbedCaptionRatingKeywordsInto1000Jpegs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The peer: one exiftool process writing the same tags into copies of the same files.
void BM_ExiftoolWritesTheSameTagsInto1000Copies(benchmark::State& state) {
    Pictures& p = SharedPictures();
    const std::string command =
        "exiftool -config '" + (p.root / "lumvue.config").string() + "' -@ '" + p.arguments.string() + "'";
    for (auto _ : state)
        if (std::system(command.c_str())) state.SkipWithError("exiftool failed");
    if (ExiftoolRead(p.root / "copies" / "p999.jpg", "XMP-lumvue:Keywords") != "sea, boats")
        state.SkipWithError("exiftool did not write the tags");
    state.SetItemsProcessed(int64_t(state.iterations()) * kPictures);
}
BENCHMARK(BM_ExiftoolWritesTheSameTagsInto1000Copies)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// 100,000 catalogued assets of which every hundredth waits; the waiting ones are files on disk.
struct LargeCatalog : Catalogued {
    LargeCatalog() : Catalogued("embedcollectbench") {
        const int64_t local = catalog.AddRoot(L"Local", L"pics");
        for (int i = 0; i < kCatalogued; ++i) {
            const bool waiting = i % (kCatalogued / kWaiting) == 0;
            const std::string name = "a" + std::to_string(i) + ".jpg";
            if (waiting) std::ofstream(root / "pics" / name) << "picture";
            Add(name, waiting, local);
        }
    }
};

LargeCatalog& SharedCatalog() {
    static LargeCatalog catalog;
    return catalog;
}

void BM_CollectPendingEmbedFilesOf100000Assets(benchmark::State& state) {
    LargeCatalog& c = SharedCatalog();
    for (auto _ : state) {
        const std::optional<EmbedCollection> collected = CollectPendingEmbedFiles(*c.manager, nullptr);
        if (!collected || collected->local.size() != size_t(kWaiting)) state.SkipWithError("not every waiting file");
        benchmark::DoNotOptimize(collected);
    }
}
BENCHMARK(BM_CollectPendingEmbedFilesOf100000Assets)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the catalog's list of waiting assets alone, with the same columns.
void BM_GetOfflineEditListOf100000Assets(benchmark::State& state) {
    LargeCatalog& c = SharedCatalog();
    for (auto _ : state) {
        AssetRecordList records;
        c.manager->GetAssetStore()->GetOfflineEditList(true, 0x43E02006, 0x1, {}, records);
        if (records.size() != size_t(kWaiting)) state.SkipWithError("not every waiting asset");
        benchmark::DoNotOptimize(records);
    }
}
BENCHMARK(BM_GetOfflineEditListOf100000Assets)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
