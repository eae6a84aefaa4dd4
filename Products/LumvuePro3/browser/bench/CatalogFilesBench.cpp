// The files beside the images: RAW parameters of 1,000 images written beside `cp` of 1,000 files
// of the same size, and the captions of a 10,000-file folder written beside one fwrite of the
// same lines.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Browser/CatalogCommands.h"

namespace fs = std::filesystem;

namespace {

constexpr int kImages = 1000, kCaptioned = 10000;

struct Fixture {
    fs::path root;
    std::vector<RppItem> images;
    std::wstring parameters;
    std::vector<DescriptionCandidate> captions;
    Fixture() {
        root = fs::temp_directory_path() / ("catalogfilesbench-" + std::to_string(::getpid()));
        fs::create_directories(root / "rpp");
        fs::create_directories(root / "source");
        fs::create_directories(root / "copies");
        parameters = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?><Settings>";
        for (int i = 0; i < 60; ++i) parameters += L"<int id=\"Setting" + std::to_wstring(i) + L"\">42</int>";
        parameters += L"</Settings>";
        const std::string bytes(parameters.begin(), parameters.end());
        for (int i = 0; i < kImages; ++i) {
            const std::string name = "IMG_" + std::to_string(10000 + i) + ".cr2";
            images.push_back({std::wstring(name.begin(), name.end()), root / "rpp" / name});
            std::ofstream(root / "source" / (name + ".rpp"), std::ios::binary) << bytes;
        }
        for (int i = 0; i < kCaptioned; ++i)
            captions.push_back({L"IMG_" + std::to_wstring(10000 + i) + L".jpg", L"Holiday at the sea, day 3"});
    }
    ~Fixture() { fs::remove_all(root); }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_ExportRppFiles(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        const RppRun run = ExportRppFiles(f.images, [](int) { return true; },
                                          [&](int) { return std::optional<std::wstring>(f.parameters); });
        benchmark::DoNotOptimize(run.done);
    }
}
BENCHMARK(BM_ExportRppFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: cp of the same number of files of the same size (cp writes in place, without the
// atomic writer's sync).
void BM_CopyFilesWithCp(benchmark::State& state) {
    Fixture& f = Shared();
    const std::string command = "cp " + (f.root / "source").string() + "/* " + (f.root / "copies").string();
    for (auto _ : state) benchmark::DoNotOptimize(std::system(command.c_str()));
}
BENCHMARK(BM_CopyFilesWithCp)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportDescriptions(benchmark::State& state) {
    Fixture& f = Shared();
    const fs::path file = f.root / "descript.ion";
    for (auto _ : state) {
        const DescriptionExport descriptions = BuildDescriptionEntries(f.captions);
        benchmark::DoNotOptimize(WriteDescriptionFile(file, descriptions));
    }
}
BENCHMARK(BM_ExportDescriptions)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the same lines, already made, in one fwrite.
void BM_WriteLinesWithFwrite(benchmark::State& state) {
    Fixture& f = Shared();
    std::string lines;
    for (const DescriptionCandidate& c : f.captions)
        lines += std::string(c.name.begin(), c.name.end()) + " " + std::string(c.caption.begin(), c.caption.end()) +
                 "\r\n";
    const fs::path file = f.root / "fwrite.ion";
    for (auto _ : state) {
        FILE* out = std::fopen(file.c_str(), "wb");
        std::fwrite(lines.data(), 1, lines.size(), out);
        std::fclose(out);
    }
}
BENCHMARK(BM_WriteLinesWithFwrite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
