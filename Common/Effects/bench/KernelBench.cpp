// The pixel routines of the blur, sharpen, soften and quarter-turn family on the 24-megapixel
// picture held in memory (no file I/O), each beside the libvips operation with the same weights
// on the same pixels and thread count in the same run. The last argument is the thread count.
#include "BenchPicture.h"
#include "Effects/Kernel3x3.h"
#include "Effects/RightAngle.h"
#include "Effects/SquaredTentBlur.h"
#include "ImageLib/Convolve.h"

#include <vips/vips.h>

#include <vector>

namespace {

const BITMAPINFOHEADER* H(const CDIBPtr& image) { return &image->GetBitmapInfo()->bmiHeader; }

// The picture as packed RGB for libvips, made once.
VipsImage* VipsPicture() {
    static std::vector<uint8_t> rgb = [] {
        const CDIBPtr source = BenchPicture();
        std::vector<uint8_t> out(size_t(kBenchWidth) * kBenchHeight * 3);
        for (int y = 0; y < kBenchHeight; ++y) {
            const uint8_t* row = source->GetScanLine(kBenchHeight - 1 - y);
            for (int x = 0; x < kBenchWidth; ++x)
                for (int c = 0; c < 3; ++c)
                    out[(size_t(y) * kBenchWidth + x) * 3 + c] = row[x * 3 + 2 - c];
        }
        return out;
    }();
    return vips_image_new_from_memory(rgb.data(), rgb.size(), kBenchWidth, kBenchHeight, 3, VIPS_FORMAT_UCHAR);
}

void Threads(benchmark::State& state, int arg) {
    omp_set_num_threads(int(state.range(arg)));
    vips_concurrency_set(int(state.range(arg)));
}

// Runs a libvips pipeline into memory and drops the result.
template <class Build>
void RunVips(benchmark::State& state, int threadArg, Build build) {
    Threads(state, threadArg);
    for (auto _ : state) {
        VipsImage* in = VipsPicture();
        VipsImage* out = build(in);
        if (!out) {
            state.SkipWithError(vips_error_buffer());
            g_object_unref(in);
            break;
        }
        size_t size = 0;
        g_free(vips_image_write_to_memory(out, &size));
        g_object_unref(out);
        g_object_unref(in);
    }
    Rate(state);
}

// An integer mask with its scale, as libvips reads one.
VipsImage* Mask(int width, int height, const std::vector<double>& weights, double scale) {
    VipsImage* mask = vips_image_new_matrix_from_array(width, height, weights.data(), int(weights.size()));
    vips_image_set_double(mask, "scale", scale);
    vips_image_set_double(mask, "offset", 0);
    return mask;
}

template <class Routine>
void RunRoutine(benchmark::State& state, int threadArg, Routine routine) {
    Threads(state, threadArg);
    const CDIBPtr source = BenchPicture();
    const CDIBPtr dest = GetDIBManager()->CreateDIB(kBenchWidth, kBenchHeight, 24);
    for (auto _ : state) {
        if (!routine(source, dest))
            state.SkipWithError("routine failed");
        benchmark::ClobberMemory();
    }
    omp_set_num_threads(omp_get_num_procs());
    Rate(state);
}

// Arguments: radius, threads.
void BM_SquaredTentBlur(benchmark::State& state) {
    const int radius = int(state.range(0));
    RunRoutine(state, 1, [&](const CDIBPtr& s, const CDIBPtr& d) {
        return IP_SquaredTentBlur8(H(s), s->GetBits(), d->GetBits(), radius, nullptr, nullptr, 0, 1);
    });
}
// The same weights, (r + 1 - |d|)^2, along x and y.
void BM_VipsConvsepTent(benchmark::State& state) {
    const int radius = int(state.range(0));
    std::vector<double> weights;
    double total = 0;
    for (int d = -radius; d <= radius; ++d) {
        weights.push_back(double((radius + 1 - std::abs(d)) * (radius + 1 - std::abs(d))));
        total += weights.back();
    }
    VipsImage* mask = Mask(int(weights.size()), 1, weights, total);
    RunVips(state, 1, [&](VipsImage* in) {
        VipsImage* out = nullptr;
        vips_convsep(in, &out, mask, "precision", VIPS_PRECISION_INTEGER, nullptr);
        return out;
    });
    g_object_unref(mask);
}

// Strength 50: centre 45, sides -2, corners -1, divisor 33 (sharpen); centre 25, sides 2, corners
// 1, divisor 37 (soften).
void BM_Sharpen3x3(benchmark::State& state) {
    RunRoutine(state, 0, [](const CDIBPtr& s, const CDIBPtr& d) {
        return IP_Sharpen3x3Rgb24(H(s), s->GetBits(), d->GetBits(), 50);
    });
}
void BM_VipsConviSharpen(benchmark::State& state) {
    VipsImage* mask = Mask(3, 3, {-1, -2, -1, -2, 45, -2, -1, -2, -1}, 33);
    RunVips(state, 0, [&](VipsImage* in) {
        VipsImage* out = nullptr;
        vips_conv(in, &out, mask, "precision", VIPS_PRECISION_INTEGER, nullptr);
        return out;
    });
    g_object_unref(mask);
}
void BM_Soften3x3(benchmark::State& state) {
    RunRoutine(state, 0, [](const CDIBPtr& s, const CDIBPtr& d) {
        return IP_Soften3x3Rgb24(H(s), s->GetBits(), H(d), d->GetBits(), 50);
    });
}
void BM_VipsConviSoften(benchmark::State& state) {
    VipsImage* mask = Mask(3, 3, {1, 2, 1, 2, 25, 2, 1, 2, 1}, 37);
    RunVips(state, 0, [&](VipsImage* in) {
        VipsImage* out = nullptr;
        vips_conv(in, &out, mask, "precision", VIPS_PRECISION_INTEGER, nullptr);
        return out;
    });
    g_object_unref(mask);
}

// A 5 x 5 binomial kernel (weights 1 4 6 4 1 in both directions, sum 256) through the band runner.
std::vector<int32_t> Binomial5() {
    const int32_t b[5] = {1, 4, 6, 4, 1};
    std::vector<int32_t> k;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            k.push_back(b[y] * b[x]);
    return k;
}
void BM_Convolve5x5(benchmark::State& state) {
    const std::vector<int32_t> kernel = Binomial5();
    CConvolveParams p;
    p.kernel = kernel.data();
    p.kernelSize = 5;
    RunOurs<CConvolve>(state, p, 0);
}
void BM_VipsConvi5x5(benchmark::State& state) {
    const std::vector<int32_t> kernel = Binomial5();
    VipsImage* mask = Mask(5, 5, std::vector<double>(kernel.begin(), kernel.end()), 256);
    RunVips(state, 0, [&](VipsImage* in) {
        VipsImage* out = nullptr;
        vips_conv(in, &out, mask, "precision", VIPS_PRECISION_INTEGER, nullptr);
        return out;
    });
    g_object_unref(mask);
}

void BM_QuarterTurnRgb24(benchmark::State& state) {
    Threads(state, 0);
    const CDIBPtr source = BenchPicture();
    const CDIBPtr dest = GetDIBManager()->CreateDIB(kBenchHeight, kBenchWidth, 24);
    for (auto _ : state) {
        if (!IP_RotateRightAngle(H(source), source->GetBits(), H(dest), dest->GetBits(), 90))
            state.SkipWithError("rotation failed");
        benchmark::ClobberMemory();
    }
    omp_set_num_threads(omp_get_num_procs());
    Rate(state);
}
void BM_VipsRot90(benchmark::State& state) {
    RunVips(state, 0, [](VipsImage* in) {
        VipsImage* out = nullptr;
        vips_rot(in, &out, VIPS_ANGLE_D90, nullptr);
        return out;
    });
}

// Repeated, and the median reported: the machine is shared, so single runs vary.
#define KERNEL_BENCH(name) \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true)

KERNEL_BENCH(BM_SquaredTentBlur)->ArgsProduct({{5, 20, 100}, {1, 15}});
KERNEL_BENCH(BM_VipsConvsepTent)->ArgsProduct({{5, 20}, {1, 15}});  // radius 100 takes libvips about a minute
KERNEL_BENCH(BM_Sharpen3x3)->Arg(1)->Arg(15);
KERNEL_BENCH(BM_VipsConviSharpen)->Arg(1)->Arg(15);
KERNEL_BENCH(BM_Soften3x3)->Arg(1)->Arg(15);
KERNEL_BENCH(BM_VipsConviSoften)->Arg(1)->Arg(15);
KERNEL_BENCH(BM_Convolve5x5)->Arg(1)->Arg(15);
KERNEL_BENCH(BM_VipsConvi5x5)->Arg(1)->Arg(15);
KERNEL_BENCH(BM_QuarterTurnRgb24)->Arg(1)->Arg(15);
KERNEL_BENCH(BM_VipsRot90)->Arg(1)->Arg(15);

}  // namespace
