// Our noise image against libvips' Perlin noise at one octave and the same cell size: the two
// pick their gradients differently, so only the statistics of an image can agree. The raw
// improved noise is about 15 % wider (its cube-edge gradients are longer in the plane z = 0);
// the image rows scale it to the spread of unit gradients, which vips draws.
#include "Effects/PerlinNoise.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <cmath>
#include <vector>

namespace PerlinVipsTest_cpp {
namespace {
namespace {

struct Moments {
    double mean = 0, sd = 0;
};

template <class Value>
Moments Measure(int n, Value value) {
    double sum = 0, squares = 0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const double v = value(x, y);
            sum += v, squares += v * v;
        }
    const double count = double(n) * n;
    return {sum / count, std::sqrt(squares / count - (sum / count) * (sum / count))};
}

}  // namespace

TEST(PerlinVips, OneOctaveMatchesVipsPerlinStatistics) {
#if defined(LUMVUE_THREAD_SANITIZER)
    GTEST_SKIP() << "libvips is not instrumented for ThreadSanitizer";
#endif
    ASSERT_EQ(VIPS_INIT("PerlinVipsTest"), 0);
    constexpr int n = 1024, cell = 32;
    VipsImage* image = nullptr;
    ASSERT_EQ(vips_perlin(&image, n, n, "cell_size", cell, "seed", 7, nullptr), 0);
    VipsImage* flat = nullptr;
    ASSERT_EQ(vips_cast(image, &flat, VIPS_FORMAT_FLOAT, nullptr), 0);
    size_t bytes = 0;
    auto* data = static_cast<float*>(vips_image_write_to_memory(flat, &bytes));
    ASSERT_EQ(bytes, sizeof(float) * n * n);
    const Moments theirs = Measure(n, [&](int x, int y) { return double(data[size_t(y) * n + size_t(x)]); });
    g_free(data);
    g_object_unref(flat);
    g_object_unref(image);

    const PerlinNoise noise;
    // Pixel centres, as vips samples them.
    std::vector<float> row(size_t(n) * n);
    for (int y = 0; y < n; ++y)
        noise.ImageRow(0.5 / cell, 1.0 / cell, (y + 0.5) / cell, n, 1, 0.5, &row[size_t(y) * n]);
    const Moments ours = Measure(n, [&](int x, int y) { return double(row[size_t(y) * n + size_t(x)]); });
    EXPECT_NEAR(ours.sd, theirs.sd, 0.1 * theirs.sd) << ours.sd << " " << theirs.sd;
    // Both means are near 0, so they are compared on the scale of the spread.
    EXPECT_NEAR(ours.mean, theirs.mean, 0.1 * theirs.sd) << ours.mean << " " << theirs.mean;
}

}  // namespace
}  // namespace PerlinVipsTest_cpp
