// The vignette step on a 24-megapixel image: the vignette batch filter with the default settings
// (a round clear area, black outside) beside ImageMagick's `convert -vignette 0x60` of the same
// pixels, a PPM in memory (tmpfs) read back through a pipe, on all its threads. The goal is at most
// half of convert's time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BatchOperations/BatchFilterVignette.h"
#include "Effects/RegisterArtisticFilters.h"
#include "Effects/RegisterCacheEffects.h"
#include "ImageLib/DIBManager.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

struct Setting {
    Setting() {
        InitDIBManager();
        RegisterArtisticFilters();
        RegisterCacheEffects();
        image = GetDIBManager()->CreateDIB(kWidth, kHeight, 24);
        if (image.IsNull()) return;
        // A smooth gradient with some texture, the same bytes for both.
        std::string ppm = "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
        header = ppm.size();
        ppm.resize(header + size_t(kWidth) * kHeight * 3);
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* row = image->GetBits() + size_t(kHeight - 1 - y) * image->GetBytesPerLine();
            char* out = ppm.data() + header + size_t(y) * kWidth * 3;
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t r = uint8_t(x * 255 / kWidth), g = uint8_t(y * 255 / kHeight), b = uint8_t((x ^ y) & 63);
                row[3 * x] = b, row[3 * x + 1] = g, row[3 * x + 2] = r;
                out[3 * x] = char(r), out[3 * x + 1] = char(g), out[3 * x + 2] = char(b);
            }
        }
        const fs::path folder = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        path = folder / ("lumvue-vignette-bench-" + std::to_string(::getpid()) + ".ppm");
        std::ofstream(path, std::ios::binary).write(ppm.data(), std::streamsize(ppm.size()));
        ok = fs::file_size(path) == ppm.size();
        bytes = ppm.size();
    }
    ~Setting() {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
    CDIBPtr image;
    fs::path path;
    size_t header = 0, bytes = 0;
    bool ok = false;
};

Setting& Shared() {
    static Setting setting;
    return setting;
}

void BM_BatchVignette24MP(benchmark::State& state) {
    Setting& s = Shared();
    if (!s.ok) return state.SkipWithError("no image");
    CBatchFilterVignette filter;
    CBatchVignette settings;
    for (auto _ : state) {
        CDIBPtr target;
        if (!filter.Apply(s.image, target, 1, 1, 0, kWidth, kHeight, nullptr, nullptr, nullptr, &settings, {},
                          nullptr))
            state.SkipWithError("the filter failed");
        benchmark::DoNotOptimize(target);
    }
}
BENCHMARK(BM_BatchVignette24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer reads the PPM from memory and writes its result to a pipe that is read whole.
void BM_ConvertVignette24MP(benchmark::State& state) {
    Setting& s = Shared();
    if (!s.ok) return state.SkipWithError("no image");
    const std::string command = "convert '" + s.path.string() + "' -vignette 0x60 ppm:-";
    std::string buffer(1 << 20, '\0');
    for (auto _ : state) {
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        size_t read = 0;
        for (size_t n; pipe && (n = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;) read += n;
        if (read != s.bytes) state.SkipWithError("convert gave no image of the size");
    }
}
BENCHMARK(BM_ConvertVignette24MP)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
