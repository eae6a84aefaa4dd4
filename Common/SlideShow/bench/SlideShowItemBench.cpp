// The GL item's picture of a 24-megapixel JPEG for a 1920 x 1080 screen, plain and in sepia,
// beside libjpeg-turbo's own DCT-scaled decode of the same file for the same screen.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include <turbojpeg.h>

#include "../tests/SlideFixtures.h"
#include "ImageDocumentTesting/CodecPlugIns.h"
#include "SlideShow/SlideShowItem.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 6000, kHeight = 4000;
constexpr int kScreenW = 1920, kScreenH = 1080;

struct Setting {
    Setting() {
        char folder[] = "/tmp/lumvue-slideshow-bench-XXXXXX";
        if (!::mkdtemp(folder)) std::abort();
        dir = folder;
        ::setenv("LUMVUE_REGISTRY_DIR", (dir / "hives").c_str(), 1);
        fs::create_directories(dir / "hives");
        InitDIBManager();
        RegisterBlurFilters();
        RegisterCorrectionFilters();
        LoadCodecPlugIns(manager, (dir / "journal").string());
        photo = dir / "photo.jpg";
        // Smooth gradients with a fine pattern, as a photograph's detail costs the decoder.
        slidetest::WriteJpeg(photo, kWidth, kHeight, [](int x, int y, uint8_t rgb[3]) {
            rgb[0] = uint8_t(x * 255 / kWidth ^ ((x * 7 + y * 3) & 15));
            rgb[1] = uint8_t(y * 255 / kHeight ^ ((x * 5 + y * 11) & 15));
            rgb[2] = uint8_t((x + y) * 255 / (kWidth + kHeight) ^ ((x ^ y) & 15));
        }, 90);
        std::ifstream in(photo, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ~Setting() {
        SetImagePlugInManager(nullptr);
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    fs::path dir, photo;
    CPlugInManager manager;
    std::vector<unsigned char> bytes;
};

Setting& TheSetting() {
    static Setting setting;
    return setting;
}

void ItemPicture(benchmark::State& state, int theme) {
    Setting& s = TheSetting();
    CD3DSlideShowItem item(slidetest::W(s.photo));
    int width = 0, height = 0;
    for (auto _ : state) {
        const CDIBPtr picture = item.GetImage(0, 0, kScreenW, kScreenH, theme);
        if (picture.IsNull()) {
            state.SkipWithError("no picture");
            return;
        }
        width = picture->GetWidth();
        height = picture->GetHeight();
        benchmark::DoNotOptimize(picture->GetBits());
    }
    state.counters["width"] = width;
    state.counters["height"] = height;
}

void BM_ItemPicture(benchmark::State& state) { ItemPicture(state, 0); }
void BM_ItemPictureSepia(benchmark::State& state) { ItemPicture(state, 2); }

// The peer: libjpeg-turbo picks its own DCT scale for the screen and decodes to 24-bit BGR.
void BM_TurboScaledDecode(benchmark::State& state) {
    Setting& s = TheSetting();
    tjhandle decoder = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colours = 0;
    tjDecompressHeader3(decoder, s.bytes.data(), s.bytes.size(), &width, &height, &subsampling, &colours);
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    // The smallest scale whose picture still covers the screen's box, as a decoder for it would.
    int outW = width, outH = height;
    for (int i = 0; i < count; ++i) {
        const int w = TJSCALED(width, factors[i]), h = TJSCALED(height, factors[i]);
        if ((w >= kScreenW || h >= kScreenH) && w * h < outW * outH) outW = w, outH = h;
    }
    std::vector<unsigned char> pixels(size_t(outW) * size_t(outH) * 3);
    for (auto _ : state) {
        if (tjDecompress2(decoder, s.bytes.data(), s.bytes.size(), pixels.data(), outW, 0, outH, TJPF_BGR, 0) != 0) {
            state.SkipWithError("turbojpeg failed");
            break;
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    tjDestroy(decoder);
    state.counters["width"] = outW;
    state.counters["height"] = outH;
}

BENCHMARK(BM_TurboScaledDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ItemPicture)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ItemPictureSepia)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
