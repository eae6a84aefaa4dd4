// What the operations' benchmarks share: the 24-megapixel picture at 8 or 16 bits a channel, made
// once per run, and the thread counts and depths each render runs at beside the routines it stands
// on (1 and 15 threads).
#pragma once

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstdint>

#include "ImageLib/DIBManager.h"

namespace operation_bench {

inline constexpr int kWidth = 6000, kHeight = 4000;
inline constexpr RECT kWhole{0, 0, kWidth, kHeight};

// A gradient with some texture, so that every level of a table is read.
inline CDIBPtr MakePicture(int bits) {
    InitDIBManager();
    CDIBPtr image = GetDIBManager()->CreateDIB(kWidth, kHeight, bits);
    if (image.IsNull()) return image;
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = image->GetScanLine(y);
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t r = uint32_t(x) * 65535 / kWidth, g = uint32_t(y) * 65535 / kHeight,
                           b = uint32_t((x ^ y) & 63) << 8;
            if (bits == 64) {
                auto* pixel = reinterpret_cast<uint16_t*>(row) + 4 * x;
                pixel[0] = uint16_t(r), pixel[1] = uint16_t(g), pixel[2] = uint16_t(b), pixel[3] = 65535;
            } else {
                row[3 * x] = uint8_t(b >> 8), row[3 * x + 1] = uint8_t(g >> 8), row[3 * x + 2] = uint8_t(r >> 8);
            }
        }
    }
    return image;
}

// The picture of argument 1 (0: 8 bits a channel, 1: 16), on the threads of argument 0.
inline const CDIBPtr& Picture(benchmark::State& state) {
    static const CDIBPtr eight = MakePicture(24), sixteen = MakePicture(64);
    omp_set_num_threads(int(state.range(0)));
    return state.range(1) != 0 ? sixteen : eight;
}

// Arguments: threads (1, 15), 16 bits (0, 1), and the benchmark's own third (its values).
inline void Arguments(benchmark::internal::Benchmark* bench, const char* third, int thirdCount) {
    bench->ArgNames({"threads", "deep", third});
    for (int threads : {1, 15})
        for (int deep : {0, 1})
            for (int value = 0; value < thirdCount; ++value) bench->Args({threads, deep, value});
    bench->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace operation_bench
