// Our noise against libvips' Perlin noise at one octave and the same cell size: the two pick
// their gradients differently, so only the statistics of an image can agree. The improved
// noise's gradients are cube edges (length sqrt 2, or 1 once projected on the z = 0 plane)
// where vips draws unit vectors, so our spread is about 15 % wider (0.251 against 0.217 here);
// a wrong scale or fade would be far outside the 20 % allowed.
#include "Effects/PerlinNoise.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <cmath>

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
#if defined(__SANITIZE_THREAD__)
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
    const Moments ours = Measure(n, [&](int x, int y) { return noise.Noise((x + 0.5) / cell, (y + 0.5) / cell, 0.0); });
    EXPECT_NEAR(ours.sd, theirs.sd, 0.2 * theirs.sd) << ours.sd << " " << theirs.sd;
    // Both means are near 0, so they are compared on the scale of the spread.
    EXPECT_NEAR(ours.mean, theirs.mean, 0.1 * theirs.sd) << ours.mean << " " << theirs.mean;
}
