/*
 * Runs CLocalContrastEnhancement on small synthetic images and compares the results with levels
 * worked out by hand, with the source itself or with libvips. Run tests wrap a Curves with Params
 * and change a few fields; with both curves at 1 and no further setting the output equals the
 * source, so a difference points to the setting under test. Other tests call PrepareMinMax and
 * then read the local images, probe values or histograms that the filter object keeps between
 * calls. That kept state decides where a test may reuse a filter and where it needs a fresh one.
 */
#include "Develop/LocalContrastEnhancement.h"

#include "ImageLibTesting/TestImages.h"
#include "PeerFilters.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace LocalContrastEnhancementTest_cpp {
namespace {

using namespace testimg;

namespace {

// One factor per level for each curve. The default of 1 everywhere is the identity; a brightening
// factor of 2 doubles a level before clipping.
struct Curves {
    double a[256], b[256];
    explicit Curves(double av = 1, double bv = 1) {
        std::fill(a, a + 256, av);
        std::fill(b, b + 256, bv);
    }
};

// The parameters point into the arrays of `c` instead of owning them, so the Curves object has to
// outlive each Run that uses the result. Callers therefore keep it in a named local and do not
// pass a temporary.
CLCEParams Params(const Curves& c, int radius = 6) {
    CLCEParams p;
    p.brighteningCurve = c.a;
    p.darkeningCurve = c.b;
    p.maxRadius = p.minRadius = radius;
    return p;
}

// Red, green and blue of every pixel, or the grey value (the fourth word of 64-bit pixels is
// not compared).
std::vector<uint64_t> Samples(const CDIBPtr& image) {
    std::vector<uint64_t> v;
    for (int y = 0; y < image->GetHeight(); ++y)
        for (int x = 0; x < image->GetWidth(); ++x)
            v.push_back(Pixel(image, x, y) & (image->GetBitCount() == 64 ? 0xFFFFFFFFFFFFull : ~0ull));
    return v;
}

// Sets LUMVUE_TUNING_INI to a file with `text` for the scope.
struct TuningFile {
    // The path is fixed and the environment variable belongs to the whole process, so two of these
    // scopes must not overlap: the first to end would remove the file and the setting of the
    // other.
    std::filesystem::path path = std::filesystem::temp_directory_path() / "lumvue-lce-tuning.ini";
    explicit TuningFile(const char* text) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a filter can read it.
        std::ofstream(path) << text;
        setenv("LUMVUE_TUNING_INI", path.c_str(), 1);
    }
    ~TuningFile() {
        unsetenv("LUMVUE_TUNING_INI");
        std::filesystem::remove(path);
    }
};

TEST(LocalContrastEnhancement, IdentityCurvesLeavePixels) {
    const Curves identity;
    // Each depth runs with and without the gain table and with all four tone combinations, 4 x 2 x
    // 4 = 32 runs, because an identity curve has to survive every one of these paths exactly.
    for (int bits : {8, 16, 24, 64})
        for (int gain : {0, 1})
            for (auto [logTone, sineTone] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
                const CDIBPtr source = Noise(23, 17, bits, 9);
                CLocalContrastEnhancement filter;
                CLCEParams p = Params(identity);
                p.useGainTable = gain, p.logTone = logTone, p.sineTone = sineTone;
                const CDIBPtr out = filter.Run(source, p);
                ASSERT_FALSE(out.IsNull()) << bits;
                EXPECT_EQ(Samples(out), Samples(source)) << bits << " gain " << gain << " " << logTone << sineTone;
            }
}

TEST(LocalContrastEnhancement, ClipColoursAndCurveStrengths) {
    CDIBPtr source = Blank(8, 8, 24);
    std::memset(source->GetBits(), 100, source->GetImageSize());
    CLocalContrastEnhancement filter;
    const Curves bright(6, 1);  // 100 x 6 passes the top
    CLCEParams p = Params(bright);
    p.showClipping = 1, p.useGainTable = 0;
    CDIBPtr out = filter.Run(source, p);
    ASSERT_FALSE(out.IsNull());
    EXPECT_EQ(Pixel(out, 3, 3), 0xFF0000u);  // red (bytes blue, green, red, read little-endian)
    const Curves dark(1, 3);  // 3 x 100 - 2 x 255 is below 0 on every channel
    p = Params(dark);
    p.showClipping = 1, p.useGainTable = 0, p.amount = 100;
    out = filter.Run(source, p);
    EXPECT_EQ(Pixel(out, 3, 3), 0x00FF00u);  // green
    // The same result of 300 - 510 = -210 is now clamped to plain black instead of being marked
    // green.
    p.showClipping = 0;
    out = filter.Run(source, p);
    EXPECT_EQ(Pixel(out, 3, 3), 0u);

    // Log strength 150 acts as 100; 0 builds no curve.
    const Curves identity;
    const CDIBPtr grey = Noise(16, 16, 8, 4);
    auto run = [&](int strength) {
        CLCEParams q = Params(identity);
        q.logCurveStrength = strength;
        return Samples(filter.Run(grey, q));
    };
    EXPECT_EQ(run(150), run(100));
    // Without this check the comparison above would also pass if the strength were ignored
    // altogether.
    EXPECT_NE(run(100), Samples(grey));
    EXPECT_EQ(run(0), Samples(grey));
    // The log curve at 100: k = 21, L[i] = trunc(255 ln(1 + 20 i / 255) / ln 21).
    CDIBPtr level = Blank(4, 4, 8);
    std::memset(level->GetBits(), 51, level->GetImageSize());
    CLCEParams q = Params(identity);
    q.logCurveStrength = 100;
    // For level 51 the inner term is 1 + 20 x 51 / 255 = 5, so the value is 255 ln 5 / ln 21 =
    // 134.8, and the cast truncates it to 134.
    EXPECT_EQ(Pixel(filter.Run(level, q), 1, 1), uint64_t(255 * std::log(1 + 20 * 51 / 255.0) / std::log(21.0)));
}

TEST(LocalContrastEnhancement, OutputHistogramMatchesVipsAtAnyThreadCount) {
    const CDIBPtr source = Noise(211, 157, 8, 21);
    Curves curves;
    for (int k = 0; k < 256; ++k)
        curves.a[k] = 1 + 0.8 * (255 - k) / 255, curves.b[k] = 1 + 0.3 * k / 255;
    CLocalContrastEnhancement filter;
    filter.SetCountOutputHistogram(1);
    const int threads = omp_get_max_threads();
    omp_set_num_threads(1);
    const CDIBPtr one = filter.Run(source, Params(curves, 20));
    // Copied out now because the second Run on the same filter counts into its histogram again.
    const std::vector<uint32_t> serial(filter.GetOutputHistogram(), filter.GetOutputHistogram() + 256);
    omp_set_num_threads(15);
    const CDIBPtr many = filter.Run(source, Params(curves, 20));
    // Restored before the first ASSERT, which returns from the test on failure and would otherwise
    // leave 15 threads set for later tests.
    omp_set_num_threads(threads);
    ASSERT_FALSE(many.IsNull());
    EXPECT_TRUE(SamePixels(one, many));
    const std::vector<uint32_t> parallel(filter.GetOutputHistogram(), filter.GetOutputHistogram() + 256);
    EXPECT_EQ(serial, parallel);
#if !defined(LUMVUE_THREAD_SANITIZER)  // libvips hands work between glib threads the sanitizer cannot see
    std::vector<uint8_t> plane;
    for (int y = 0; y < many->GetHeight(); ++y)
        for (int x = 0; x < many->GetWidth(); ++x)
            plane.push_back(uint8_t(Pixel(many, x, y)));
    EXPECT_EQ(peers::VipsHistFind(plane, many->GetWidth(), many->GetHeight()), parallel);
#endif
}

TEST(LocalContrastEnhancement, GainTable) {
    const Curves identity;
    const std::vector<float> eight = CLocalContrastEnhancement::BuildGainTable(identity.a, false);
    const std::vector<float> sixteen = CLocalContrastEnhancement::BuildGainTable(identity.a, true);
    for (int k : {0, 77, 255})
        for (int i = 0; i < 256; ++i) {
            // Rows are chosen by k and columns by level i. The 8-bit table holds the output level
            // itself, the 16-bit table a factor to multiply by, so identity curves give i in one
            // and 1.0 in the other.
            EXPECT_NEAR(eight[size_t(k) * 256 + size_t(i)], i, 1e-3);
            EXPECT_NEAR(sixteen[size_t(k) * 256 + size_t(i)], 1.0, 1e-5) << i;  // bin 0 too
        }
    const Curves twice(2, 1);
    // Entry 100 lies in row 0, at level 100.
    EXPECT_GT(CLocalContrastEnhancement::BuildGainTable(twice.a, false)[100], 100.0f);
}

TEST(LocalContrastEnhancement, LocalImagesAndTheirCache) {
    const Curves identity;
    CLocalContrastEnhancement filter;
    CDIBPtr flat = Blank(30, 20, 8);
    std::memset(flat->GetBits(), 77, flat->GetImageSize());
    // A single level stretches to 128.
    ASSERT_EQ(filter.PrepareMinMax(flat, 8, 4, 1, 2, 1, nullptr, nullptr), 1);
    EXPECT_EQ(Pixel(filter.GetMinImage(), 5, 5), 128u);
    EXPECT_EQ(Pixel(filter.GetMaxImage(), 5, 5), 128u);
    EXPECT_EQ(filter.GetMinImage()->GetName(), L"LCE.LocalToneMapMin");
    // The cache key is the four parameters only: another source reuses the images.
    const CDIBPtr kept = filter.GetMinImage();
    // The number after the four key parameters also changes here, from 1 to 0, and still causes no
    // rebuild.
    ASSERT_EQ(filter.PrepareMinMax(Noise(30, 20, 8), 8, 4, 1, 2, 0, nullptr, nullptr), 1);
    // Comparing addresses tells real reuse from a rebuild that happens to give equal pixels.
    EXPECT_EQ(filter.GetMinImage().Get(), kept.Get());
    ASSERT_EQ(filter.PrepareMinMax(flat, 8, 4, 1, 0, 0, nullptr, nullptr), 1);  // another mode
    EXPECT_NE(filter.GetMinImage().Get(), kept.Get());
    // The flat level comes through unstretched this time, 77 and not 128.
    EXPECT_EQ(Pixel(filter.GetMinImage(), 5, 5), 77u);
    // Starting at -1, a value no level can have, shows whether the probe really wrote its results.
    int mx = -1, mn = -1, v = -1;
    EXPECT_EQ(filter.ProbeLocalLevels(0, 5, &mx, &mn, &v), 0);  // column 0 is refused
    EXPECT_EQ(filter.ProbeLocalLevels(5, 5, &mx, &mn, &v), 1);
    EXPECT_EQ(mx, 77);
    EXPECT_EQ(v, 77);
    // Turning the state off drops the images already held, not just those of later calls.
    filter.SetKeepState(0);
    EXPECT_TRUE(filter.GetMinImage().IsNull());

    // Luminance per format: 24-bit (117 B + 601 G + 306 R + 512) >> 10.
    for (int bits : {24, 64}) {
        CDIBPtr colour = Blank(6, 6, bits);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                if (bits == 24) {
                    uint8_t* p = P24(colour, x, y);
                    p[0] = 10, p[1] = 200, p[2] = 90;  // blue, green, red
                } else {
                    uint16_t* p = P64(colour, x, y);
                    // Multiplying by 257 spreads 8 bits over 16, so 255 becomes 65535 and the top
                    // byte of each word is the 8-bit level.
                    p[0] = 90 * 257, p[1] = 200 * 257, p[2] = 10 * 257;  // red, green, blue
                }
            }
        // A new filter for each depth: the cache key ignores the source, so a shared one would
        // answer the 64-bit round with the images of the 24-bit round.
        CLocalContrastEnhancement f;
        ASSERT_EQ(f.PrepareMinMax(colour, 3, 3, 1, 2, 0, nullptr, nullptr), 1);
        ASSERT_EQ(f.ProbeLocalLevels(2, 2, &mx, &mn, &v), 1);
        // The two depths differ by one level for the same colour. 24-bit gives 149422 >> 10 = 145;
        // 64-bit gives 37373 at full precision, which rounds to 146.
        const int y8 = (117 * 10 + 601 * 200 + 306 * 90 + 512) >> 10;
        const int y16 = (306 * 90 * 257 + 601 * 200 * 257 + 117 * 10 * 257 + 512) >> 10;
        EXPECT_EQ(v, bits == 24 ? y8 : (y16 + 128) >> 8) << bits;
        // The local minimum and maximum come from the smallest and largest channel, not from the
        // luminance.
        EXPECT_EQ(mn, 10);
        EXPECT_EQ(mx, 200);
    }
}

TEST(LocalContrastEnhancement, HistogramsAndTuningFile) {
    CDIBPtr colour = Blank(5, 4, 24);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            uint8_t* p = P24(colour, x, y);
            p[0] = 30, p[1] = 60, p[2] = 90;
        }
    CLocalContrastEnhancement filter;
    filter.SetCreateHistograms(1);
    ASSERT_EQ(filter.PrepareMinMax(colour, 2, 2, 1, 2, 0, nullptr, nullptr), 1);
    // Defaults: black type 1 counts the largest channel, white type 3 each channel, divided by 3.
    ASSERT_NE(filter.GetBlackHistogram(), nullptr);
    // The row is the local minimum, 30, and the column the counted level, 90; all 5 x 4 = 20
    // pixels fall into this one entry.
    EXPECT_EQ(filter.GetBlackHistogram()[30 * 256 + 90], 20u);
    for (int c : {30, 60, 90})
        EXPECT_EQ(filter.GetWhiteHistogram()[90 * 256 + c], (20u + 2) / 3);
    {
        const TuningFile tuning("[LocalLevels]\nBlackClippingType=3\nWhiteClippingType=0\n");
        // Recounts from what PrepareMinMax left in the filter, with the types now taken from the
        // tuning file.
        ASSERT_EQ(filter.CreateMinMaxHistograms({}), 1);
        for (int c : {30, 60, 90})
            EXPECT_EQ(filter.GetBlackHistogram()[30 * 256 + c], 7u);  // (20 + 2) / 3
        EXPECT_EQ(filter.GetWhiteHistogram()[90 * 256 + 90], 20u);
    }

    // "Debug" is read only from the named file.
    CDIBPtr grey = Noise(12, 12, 8);
    const Curves identity;
    CLocalContrastEnhancement f;
    {
        // LUMVUE_TUNING_INI is unset at this point. Debug=3 makes Run return null, as the next
        // block shows, so a valid image proves that this file was not read.
        std::ofstream("/tmp/Lumvue.ini") << "[LocalLevels]\nDebug=3\n";
        EXPECT_FALSE(f.Run(grey, Params(identity)).IsNull());
        std::filesystem::remove("/tmp/Lumvue.ini");
    }
    {
        const TuningFile tuning("[LocalLevels]\nDebug=3\n");
        EXPECT_TRUE(f.Run(grey, Params(identity)).IsNull());
    }
    {
        const TuningFile tuning("[LocalLevels]\nDebug=1\n");
        const CDIBPtr map = f.Run(grey, Params(identity));
        ASSERT_FALSE(map.IsNull());
        EXPECT_EQ(map->GetName(), L"LCE.LocalToneMapMin");
        // Debug=1 returns the minimum map in place of the filtered picture, and the filter does
        // not hold on to it.
        EXPECT_TRUE(f.GetMinImage().IsNull());
    }
}

TEST(LocalContrastEnhancement, RefusesBadRectanglesAndCancels) {
    const Curves identity;
    CLocalContrastEnhancement filter;
    const CDIBPtr source = Noise(20, 20, 24);
    CLCEParams p = Params(identity);
    // The right edge, 25, lies beyond the 20-pixel width; the rectangle is refused, not cut to
    // fit.
    p.rect = RECT{5, 5, 25, 10};
    EXPECT_TRUE(filter.Run(source, p).IsNull());
    // Right and bottom are exclusive, giving 10 x 8 pixels, so the last one, (9, 7), is source
    // pixel (14, 9).
    p.rect = RECT{5, 2, 15, 10};
    const CDIBPtr part = filter.Run(source, p);
    ASSERT_FALSE(part.IsNull());
    EXPECT_EQ(part->GetWidth(), 10);
    EXPECT_EQ(Pixel(part, 0, 0), Pixel(source, 5, 2));
    EXPECT_EQ(Pixel(part, 9, 7), Pixel(source, 14, 9));
    p = Params(identity);
    p.progressFunc = [](void*, int, int) { return 0; };
    // A fresh filter has no images from the runs above, so the null check below concerns the
    // cancelled run alone.
    CLocalContrastEnhancement other;
    EXPECT_TRUE(other.Run(source, p).IsNull());
    EXPECT_TRUE(other.GetMinImage().IsNull());
}

}  // namespace
}  // namespace
}  // namespace LocalContrastEnhancementTest_cpp
