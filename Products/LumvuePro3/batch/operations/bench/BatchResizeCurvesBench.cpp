// Two batch steps on a 24-megapixel picture beside a command-line peer on the same pixels, each
// peer reading a PPM from memory (tmpfs) on all its threads:
// - resize to 1600 pixels wide with Lanczos through the resize filter beside `vips resize` with its
//   Lanczos kernel (goal: at most 1.5 times vips' time);
// - curves on 16-bit channels (the curve of a 10 % to 90 % level) through the exposure filter
//   beside `convert -level 10%,90%` (goal: at most convert's time).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BatchOperations/BatchExposure.h"
#include "BatchOperations/BatchFilterExposure.h"
#include "BatchOperations/BatchFilterGeometry.h"
#include "BatchOperations/BatchProResize.h"
#include "FilterFixture.h"
#include "ImageLib/DIBManager.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 6000, kHeight = 4000, kResizedWidth = 1600;

// A smooth gradient with some texture at 8 or 16 bits per channel, the same values in the picture
// and in the PPM the peer reads.
struct Picture {
    explicit Picture(int channelBits) {
        InitDIBManager();
        const bool wide = channelBits == 16;
        image = GetDIBManager()->CreateDIB(kWidth, kHeight, wide ? 64 : 24);
        if (image.IsNull()) return;
        std::string ppm = "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + (wide ? "\n65535\n" : "\n255\n");
        const size_t header = ppm.size(), sample = wide ? 2 : 1;
        ppm.resize(header + size_t(kWidth) * kHeight * 3 * sample);
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* row = image->GetBits() + size_t(kHeight - 1 - y) * image->GetBytesPerLine();
            char* out = ppm.data() + header + size_t(y) * kWidth * 3 * sample;
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t r = uint32_t(x) * 65535 / kWidth, g = uint32_t(y) * 65535 / kHeight,
                               b = uint32_t((x ^ y) & 63) << 8;
                const uint32_t rgb[3] = {r, g, b};
                if (wide) {
                    auto* pixel = reinterpret_cast<uint16_t*>(row) + 4 * x;
                    pixel[0] = uint16_t(b), pixel[1] = uint16_t(g), pixel[2] = uint16_t(r), pixel[3] = 65535;
                    for (int c = 0; c < 3; ++c) out[6 * x + 2 * c] = char(rgb[c] >> 8), out[6 * x + 2 * c + 1] = char(rgb[c]);
                } else {
                    row[3 * x] = uint8_t(b >> 8), row[3 * x + 1] = uint8_t(g >> 8), row[3 * x + 2] = uint8_t(r >> 8);
                    for (int c = 0; c < 3; ++c) out[3 * x + c] = char(rgb[c] >> 8);
                }
            }
        }
        const fs::path folder = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        const std::string stem = "lumvue-batch-bench-" + std::to_string(::getpid()) + "-" + std::to_string(channelBits);
        path = folder / (stem + ".ppm");
        output = folder / (stem + "-out.v");
        std::ofstream(path, std::ios::binary).write(ppm.data(), std::streamsize(ppm.size()));
        ok = fs::file_size(path) == ppm.size();
    }
    ~Picture() {
        std::error_code ignored;
        fs::remove(path, ignored);
        fs::remove(output, ignored);
    }
    CDIBPtr image;
    fs::path path, output;
    bool ok = false;
};

Picture& EightBit() {
    static Picture picture(8);
    return picture;
}

Picture& SixteenBit() {
    static Picture picture(16);
    return picture;
}

void BM_BatchResizeLanczosTo1600(benchmark::State& state) {
    Picture& p = EightBit();
    if (!p.ok) return state.SkipWithError("no image");
    CBatchProResize resize = filtertest::PixelBox(kResizedWidth, kResizedWidth, CBatchProResize::kOriginal);
    CBatchFilterResize filter;
    for (auto _ : state) {
        CDIBPtr target;
        if (!filter.Apply(p.image, target, 1, 1, 0, kWidth, kHeight, nullptr, nullptr, nullptr, &resize, {}, nullptr) ||
            target->GetWidth() != kResizedWidth)
            state.SkipWithError("the filter failed");
        benchmark::DoNotOptimize(target);
    }
}
BENCHMARK(BM_BatchResizeLanczosTo1600)->Unit(benchmark::kMillisecond)->UseRealTime();

// vips writes its own format into memory: the least it can do with a result.
void BM_VipsResizeLanczosTo1600(benchmark::State& state) {
    Picture& p = EightBit();
    if (!p.ok) return state.SkipWithError("no image");
    const std::string command = "vips resize '" + p.path.string() + "' '" + p.output.string() + "' " +
                                std::to_string(double(kResizedWidth) / kWidth) + " --kernel lanczos3";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("vips failed");
}
BENCHMARK(BM_VipsResizeLanczosTo1600)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_BatchCurvesLevel10To90On48Bit(benchmark::State& state) {
    Picture& p = SixteenBit();
    if (!p.ok) return state.SkipWithError("no image");
    CBatchExposure exposure;
    exposure.SetCurrentTab(CBatchExposure::kTabCurve);
    exposure.SetControlWidth(255);
    exposure.SetControlHeight(255);
    // The control's y runs downwards: black at 10 %, white at 90 %.
    exposure.SetCurvePoints(CBatchExposure::kRGB, {{26, 255}, {230, 0}});
    CBatchFilterExposure filter;
    for (auto _ : state) {
        CDIBPtr target;
        if (!filter.Apply(p.image, target, 1, 1, 0, kWidth, kHeight, nullptr, nullptr, nullptr, &exposure, {}, nullptr))
            state.SkipWithError("the filter failed");
        benchmark::DoNotOptimize(target);
    }
}
BENCHMARK(BM_BatchCurvesLevel10To90On48Bit)->Unit(benchmark::kMillisecond)->UseRealTime();

// convert writes its 16-bit PPM into a pipe that is read whole.
void BM_ConvertLevel10To90On48Bit(benchmark::State& state) {
    Picture& p = SixteenBit();
    if (!p.ok) return state.SkipWithError("no image");
    const std::string command = "convert '" + p.path.string() + "' -level 10%,90% ppm:-";
    std::string buffer(1 << 20, '\0');
    const size_t expected = fs::file_size(p.path);
    for (auto _ : state) {
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        size_t read = 0;
        for (size_t n; pipe && (n = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;) read += n;
        if (read != expected) state.SkipWithError("convert gave no image of the size");
    }
}
BENCHMARK(BM_ConvertLevel10To90On48Bit)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
