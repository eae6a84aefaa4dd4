// Loading the shipped themes through the image documents (the plug-in manager and its worker
// processes) beside libpng decoding the same files in this process.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FramoriaApp/ThemeList.h"
#include "PlugIns/WorkerPool.h"
#include "Registry/RegistryStore.h"
#include "ThemeDecoding.h"

namespace fs = std::filesystem;

namespace {

framoria::testing::ThemeDecoding& Decoding() {
    static framoria::testing::ThemeDecoding decoding;
    static const bool started =
        decoding.Start(fs::temp_directory_path() / ("framoria-theme-bench-" + std::to_string(::getpid())));
    if (!started) std::abort();
    return decoding;
}

size_t ShippedPictureCount() {
    size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(FRAMORIA_THEMES)) count += entry.path().extension() == ".png";
    return count;
}

void BM_LoadShippedThemes(benchmark::State& state) {
    Decoding();
    const uint64_t requests = PlugInWorker::RequestsSent();
    const uint64_t reads = registry::Counts().reads;
    for (auto _ : state) {
        framoria::CThemeList themes;
        if (!themes.LoadThemes(FRAMORIA_THEMES) || themes.GetThemeCount() != 3) state.SkipWithError("themes");
        benchmark::DoNotOptimize(themes.GetDefaultTheme());
    }
    // The requests to the decoders' workers, each a round trip, per picture of the themes.
    state.counters["round_trips_per_picture"] =
        double(PlugInWorker::RequestsSent() - requests) / double(int64_t(state.iterations()) * ShippedPictureCount());
    // The settings store's reads per load (the decoders' settings and each file's quarantine entry).
    state.counters["store_reads_per_load"] = double(registry::Counts().reads - reads) / double(int64_t(state.iterations()));
}
BENCHMARK(BM_LoadShippedThemes)->Unit(benchmark::kMillisecond);

void BM_LibpngShippedThemes(benchmark::State& state) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(FRAMORIA_THEMES))
        if (entry.path().extension() == ".png") files.push_back(entry.path());
    for (auto _ : state) {
        for (const fs::path& file : files) {
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            if (!png_image_begin_read_from_file(&image, file.c_str())) state.SkipWithError("png");
            image.format = PNG_FORMAT_BGRA;
            std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
            if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) state.SkipWithError("png");
            benchmark::DoNotOptimize(pixels.data());
        }
    }
}
BENCHMARK(BM_LibpngShippedThemes)->Unit(benchmark::kMillisecond);

}  // namespace
