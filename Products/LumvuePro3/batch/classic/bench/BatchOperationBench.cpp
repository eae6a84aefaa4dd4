// The metadata-loss check per file beside the least it must do: read what the image carries.
// 1,000 pictures carry a mix of EXIF, IPTC, ICC and audio; the encoder keeps all of it, as a
// JPEG run would, so no question stops the walk.
#include <benchmark/benchmark.h>

#include <vector>

#include "BatchClassic/BatchOperation.h"

namespace {

std::vector<ImageMetadataPresence> Pictures() {
    std::vector<ImageMetadataPresence> pictures;
    for (int i = 0; i < 1000; ++i) pictures.push_back({i % 7 == 0, i % 3 == 0, i % 2 == 0, i % 5 == 0});
    return pictures;
}

void BM_ConfirmMetadataLoss(benchmark::State& state) {
    const std::vector<ImageMetadataPresence> pictures = Pictures();
    CDirRefTable changed, added, removed;
    CBatchOperation operation(nullptr, &changed, &added, &removed, L"LumvuePro3.chm");
    EncoderMetadataSupport keepsAll{true, true, true, true};
    for (auto _ : state) {
        // The pictures could have changed: nothing is carried over from the last round.
        benchmark::DoNotOptimize(pictures.data());
        benchmark::DoNotOptimize(keepsAll);
        benchmark::ClobberMemory();
        int written = 0;
        for (const ImageMetadataPresence& picture : pictures)
            written += operation.ConfirmMetadataLoss(picture, keepsAll, 0, nullptr);
        benchmark::DoNotOptimize(written);
    }
}

void BM_ReadFourFlags(benchmark::State& state) {
    const std::vector<ImageMetadataPresence> pictures = Pictures();
    for (auto _ : state) {
        // The pictures could have changed: nothing is carried over from the last round.
        benchmark::DoNotOptimize(pictures.data());
        benchmark::ClobberMemory();
        int carried = 0;
        for (const ImageMetadataPresence& picture : pictures)
            carried += picture.audio + picture.colorProfile + picture.exif + picture.iptc;
        benchmark::DoNotOptimize(carried);
    }
}

}  // namespace

BENCHMARK(BM_ConfirmMetadataLoss);
BENCHMARK(BM_ReadFourFlags);
