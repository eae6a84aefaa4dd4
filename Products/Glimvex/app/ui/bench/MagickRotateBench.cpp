// The peer of the viewer's quarter turn (ViewReShowBench.cpp): ImageMagick's -rotate 90 of the
// same 6000 by 4000 picture, read from a PPM in memory and written to a PPM in memory. Apart from
// the viewer's sources: ImageMagick's Image is not the image library's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <magick/MagickCore.h>

namespace {

// The picture the viewer's benchmark makes, as ImageMagick writes it to a PPM.
const std::string& Ppm() {
    static const std::string ppm = [] {
        std::string bytes;
        if (FILE* in = ::popen("convert -size 6000x4000 gradient:'#c03020-#2040c0' ppm:-", "r")) {
            char buffer[1 << 16];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.append(buffer, n);
            ::pclose(in);
        }
        return bytes;
    }();
    return ppm;
}

void BM_MagickRotatePpmInMemory(benchmark::State& state) {
    const std::string& ppm = Ppm();
    if (ppm.empty()) return state.SkipWithError("convert failed");
    MagickCoreGenesis(nullptr, MagickFalse);
    ExceptionInfo* exception = AcquireExceptionInfo();
    ImageInfo* info = CloneImageInfo(nullptr);
    std::strcpy(info->magick, "PPM");
    size_t written = 0;
    for (auto _ : state) {
        Image* read = BlobToImage(info, ppm.data(), ppm.size(), exception);
        Image* turned = read ? RotateImage(read, 90, exception) : nullptr;
        void* blob = turned ? ImageToBlob(info, turned, &written, exception) : nullptr;
        if (!blob) state.SkipWithError("ImageMagick failed");
        RelinquishMagickMemory(blob);
        if (turned) DestroyImage(turned);
        if (read) DestroyImage(read);
    }
    state.counters["bytes"] = double(written);
    DestroyImageInfo(info);
    DestroyExceptionInfo(exception);
}
BENCHMARK(BM_MagickRotatePpmInMemory)->Unit(benchmark::kMillisecond);

}  // namespace
