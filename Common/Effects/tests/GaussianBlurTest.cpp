/*
 * Holds the optimised blurs against slow reference blurs written here, comparing whole pixel
 * buffers so that one wrong rounding fails. ReferenceTent stands for the exact path and
 * ReferenceBoxes, built on NaiveBox, for the fast one; ChooseGaussianPath tells which of them a
 * given radius and size must match. Later tests cover thread counts, progress and cancelling, the
 * blur cached inside a filter, and the AddClamped and TintHalf pixel helpers. Two pieces of
 * process-wide state are changed on the way, the OpenMP thread count and the filter registry, and
 * the tests that change them set them back at their end.
 */
#include "Effects/EffectFrame.h"
#include "Effects/GaussianBlur.h"
#include "Effects/RegisterBlurFilters.h"
#include "Effects/SquaredTentBlur.h"
#include "ImageLib/FilterRegistry.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cstring>
#include <vector>

namespace GaussianBlurTest_cpp {
namespace {

using namespace testimg;

namespace {

// The value is cut to 8 bits for 8- and 24-bit images, so callers pass at most 255 there. For
// 64-bit pixels only the three colour samples are written; the fourth stays as Blank left it.
CDIBPtr Flat(int w, int h, int bits, uint16_t value) {
    CDIBPtr image = Blank(w, h, bits);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (bits == 8)
                image->GetScanLine(y)[x] = uint8_t(value);
            else if (bits == 24)
                P24(image, x, y)[0] = P24(image, x, y)[1] = P24(image, x, y)[2] = uint8_t(value);
            else if (bits == 16)
                reinterpret_cast<uint16_t*>(image->GetScanLine(y))[x] = value;
            else
                P64(image, x, y)[0] = P64(image, x, y)[1] = P64(image, x, y)[2] = value;
        }
    return image;
}

// Builds a new filter for each call, so nothing kept by one blur can reach the next. Failure shows
// as a null image, which callers test with IsNull.
CDIBPtr Blur(const CDIBPtr& source, int radius, int allowFast = 1) {
    CGaussianBlur blur;
    CGaussianBlurParams p;
    p.radius = radius;
    p.allowFast = allowFast;
    return blur.Run(source, p);
}

// Straightforward box mean of a clipped window, for the reference of the fast path.
std::vector<uint32_t> NaiveBox(const std::vector<uint32_t>& v, int k) {
    const int n = int(v.size());
    std::vector<uint32_t> out(v.size());
    for (int x = 0; x < n; ++x) {
        uint64_t sum = 0;
        int count = 0;
        // The window is cut at the ends and the divisor is the number of samples really inside.
        // For {10, 20, 40} and k = 1 the results are 30 / 2 = 15, 70 / 3 = 23 and 60 / 2 = 30.
        for (int y = std::max(0, x - k); y <= std::min(n - 1, x + k); ++y)
            sum += v[size_t(y)], ++count;
        out[size_t(x)] = uint32_t(sum / uint64_t(count));
    }
    return out;
}

// The squared-tent blur tap by tap, as it was first written: rows along x into a buffer, then its
// columns, each sum over the weights inside the image and rounded down; 64-bit pixels get alpha 0.
template <class T>
std::vector<T> ReferenceTent(const CDIBPtr& image, int r) {
    const int w = image->GetWidth(), h = image->GetHeight(), bits = image->GetBitCount();
    // Samples per pixel: 64-bit pixels of uint16_t give 4, 24-bit pixels of uint8_t give 3,
    // single-channel images 1.
    const int step = bits / (8 * int(sizeof(T))), n = w * step;
    // Row length in samples, taken from the image size so that it includes any padding at the end
    // of a row.
    const size_t stride = image->GetImageSize() / size_t(h) / sizeof(T);
    const T* in = reinterpret_cast<const T*>(image->GetBits());
    // The weight falls from (r + 1) squared in the middle to 1 at distance r: for r = 2 the taps
    // are 1, 4, 9, 4, 1, adding up to 19.
    auto weight = [&](int d) { return uint64_t((r + 1 - std::abs(d)) * (r + 1 - std::abs(d))); };
    std::vector<T> middle(size_t(n) * size_t(h)), out(stride * size_t(h), 0);
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < n; ++i) {
            // i / step is the pixel column, which decides whether a tap is inside, while i + d *
            // step stays in the same channel. At the left edge with r = 1 only the weights 4 and 1
            // count, so the total is 5 and not 6.
            uint64_t sum = 0, total = 0;
            for (int d = -r; d <= r; ++d)
                if (i / step + d >= 0 && i / step + d < w)
                    sum += weight(d) * in[size_t(y) * stride + size_t(i + d * step)], total += weight(d);
            // Rounding down to T before the columns are summed is part of the expected result;
            // keeping the fraction would change some bytes.
            middle[size_t(y) * size_t(n) + size_t(i)] = T(sum / total);
        }
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < n; ++i) {
            // The columns read the already blurred rows, never the source. Padding in out is left
            // at its initial 0, and callers compare the whole buffer, so padding counts too.
            uint64_t sum = 0, total = 0;
            for (int d = -r; d <= r; ++d)
                if (y + d >= 0 && y + d < h)
                    sum += weight(d) * middle[size_t(y + d) * size_t(n) + size_t(i)], total += weight(d);
            out[size_t(y) * stride + size_t(i)] = step == 4 && i % 4 == 3 ? T(0) : T(sum / total);
        }
    return out;
}

// The four box passes straightforwardly, each of the whole half-width over a clipped window: rows
// along x into a buffer, then its columns; 64-bit pixels get alpha 0.
template <class T>
std::vector<T> ReferenceBoxes(const CDIBPtr& image, int radius) {
    const int w = image->GetWidth(), h = image->GetHeight(), bits = image->GetBitCount();
    // A 64-bit pixel has step 4 but only 3 blurred channels; its fourth sample keeps the 0 that
    // out starts with.
    const int step = bits / (8 * int(sizeof(T))), channels = step == 1 ? 1 : 3;
    const size_t stride = image->GetImageSize() / size_t(h) / sizeof(T);
    const T* in = reinterpret_cast<const T*>(image->GetBits());
    int k[4];
    // The half-widths come from the same function the tests below check by value, so this
    // reference proves the passes, not the choice of widths.
    BoxHalfWidths(radius, k);
    std::vector<T> out(stride * size_t(h), 0);
    for (int c = 0; c < channels; ++c) {
        std::vector<std::vector<uint32_t>> rows(static_cast<size_t>(h), std::vector<uint32_t>(static_cast<size_t>(w)));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                rows[size_t(y)][size_t(x)] = in[size_t(y) * stride + size_t(x * step + c)];
            // Each pass takes the rounded output of the one before. The four row passes must be
            // finished before any column pass, since the rounding makes the order visible in the
            // result.
            for (int pass : k)
                rows[size_t(y)] = NaiveBox(rows[size_t(y)], pass);
        }
        for (int x = 0; x < w; ++x) {
            std::vector<uint32_t> column(static_cast<size_t>(h));
            for (int y = 0; y < h; ++y)
                column[size_t(y)] = rows[size_t(y)][size_t(x)];
            for (int pass : k)
                column = NaiveBox(column, pass);
            for (int y = 0; y < h; ++y)
                out[size_t(y) * stride + size_t(x * step + c)] = T(column[size_t(y)]);
        }
    }
    return out;
}

}  // namespace

// The running-sum blur equals the tap-by-tap one bit for bit: radii beyond the image, one-pixel
// lines, odd sizes, every depth, and on the row threads at several thread counts. Radius 6 is the
// largest whose 8-bit sums stay below 2^16, 7 the first past it.
TEST(SquaredTentBlur, RunningSumsEqualTapByTapSums) {
    struct Size {
        int w, h;
    };
    // The weights for radius 6 add up to 231, and 231 x 255 = 58905 fits in 16 bits; for radius 7
    // they add up to 344, and 344 x 255 = 87720 does not.
    for (int bits : {8, 24, 16, 64})
        for (Size size : {Size{1, 1}, Size{1, 9}, Size{9, 1}, Size{3, 5}, Size{13, 11}, Size{301, 257}})
            for (int radius : {1, 2, 5, 6, 7, 20, 100}) {
                const CDIBPtr source = Noise(size.w, size.h, bits, uint32_t(radius + bits));
                const bool deep = bits == 16 || bits == 64;
                // Only the vector of the matching sample type is filled; the untyped pointer below
                // lets one memcmp serve both.
                const auto want8 = deep ? std::vector<uint8_t>() : ReferenceTent<uint8_t>(source, radius);
                const auto want16 = deep ? ReferenceTent<uint16_t>(source, radius) : std::vector<uint16_t>();
                const void* want = deep ? static_cast<const void*>(want16.data()) : want8.data();
                const bool big = size.w > 100;
                // Only the large picture is run at several thread counts; the small ones run with
                // 15 threads, more than most of them have rows.
                for (int threads : big ? std::vector<int>{1, 2, 5, 15} : std::vector<int>{15}) {
                    omp_set_num_threads(threads);
                    CDIBPtr out = Blank(size.w, size.h, bits);
                    // The blur functions are called directly, so neither the path choice nor the
                    // filter class takes part in this test.
                    auto blur = deep ? &IP_SquaredTentBlur16 : &IP_SquaredTentBlur8;
                    ASSERT_EQ(blur(H(source), source->GetBits(), out->GetBits(), radius, nullptr, nullptr, 0, 1), 1);
                    ASSERT_EQ(std::memcmp(out->GetBits(), want, out->GetImageSize()), 0)
                        << bits << " bits " << size.w << "x" << size.h << " r" << radius << " threads " << threads;
                }
            }
    // The thread count outlives the test, so it is set back for the tests that follow.
    omp_set_num_threads(omp_get_num_procs());
    // The largest radius with 16-bit samples takes the 64-bit sums.
    const CDIBPtr wide = Noise(37, 29, 64, 3);
    // At radius 248 the weights add up to 10292249, which times 65535 is far beyond 32 bits.
    CDIBPtr out = Blank(37, 29, 64);
    ASSERT_EQ(IP_SquaredTentBlur16(H(wide), wide->GetBits(), out->GetBits(), 248, nullptr, nullptr, 0, 1), 1);
    EXPECT_EQ(std::memcmp(out->GetBits(), ReferenceTent<uint16_t>(wide, 248).data(), out->GetImageSize()), 0);
}

TEST(GaussianBlur, PathChoiceAndHalfWidths) {
    // The rows sit on both sides of each switch. With allowFast set, radius 8 is the first fast
    // one; without it, 16-bit samples change over at 46, while 8-bit samples are still exact at
    // 248. A side of 4 pixels keeps the exact path at 248 even when fast is allowed, but 300 goes
    // to the boxes whatever the size.
    struct Case {
        int radius, allowFast, width, height, bits;
        GaussianPath path;
    } cases[] = {
        {7, 1, 9, 9, 24, GaussianPath::Exact},   {8, 1, 9, 9, 24, GaussianPath::Fast},
        {11, 1, 9, 9, 24, GaussianPath::Fast},   {45, 0, 9, 9, 64, GaussianPath::Exact},
        {46, 0, 9, 9, 64, GaussianPath::Fast},   {46, 0, 9, 9, 16, GaussianPath::Fast},
        {46, 0, 9, 9, 24, GaussianPath::Exact},  {248, 0, 9, 9, 24, GaussianPath::Exact},
        {300, 0, 9, 9, 24, GaussianPath::Fast},  {248, 1, 4, 9, 24, GaussianPath::Exact},
        {300, 1, 9, 4, 8, GaussianPath::Fast},   {249, 0, 1, 1, 64, GaussianPath::Fast},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseGaussianPath(c.radius, c.allowFast, c.width, c.height, c.bits), c.path) << c.radius;
    // The four half-widths add up to the radius, here 2 + 2 + 2 + 2 = 8 and 3 + 3 + 3 + 2 = 11, so
    // the passes together reach exactly that far.
    int k[4];
    BoxHalfWidths(8, k);
    EXPECT_EQ(std::vector<int>(k, k + 4), (std::vector<int>{2, 2, 2, 2}));
    BoxHalfWidths(11, k);
    EXPECT_EQ(std::vector<int>(k, k + 4), (std::vector<int>{3, 3, 3, 2}));
}

TEST(GaussianBlur, ExactImpulseResponseIsTheNormalisedSquaredTent) {
    const int r = 2, n = 2 * r + 1 + 4;  // 9 x 9, impulse in the middle: no tap is cut
    CDIBPtr impulse = Blank(n, n, 16);
    const uint32_t V = 65535;
    reinterpret_cast<uint16_t*>(impulse->GetScanLine(n / 2))[n / 2] = uint16_t(V);
    // Radius 2 stays on the exact path although Blur allows the fast one by default.
    CDIBPtr out = Blur(impulse, r);
    ASSERT_FALSE(out.IsNull());
    EXPECT_EQ(out->GetPixelFormat(), PF_GRAY16);
    auto w = [&](int t) { return uint64_t((r + 1 - std::abs(t)) * (r + 1 - std::abs(t))); };
    uint64_t T = 0;
    for (int t = -r; t <= r; ++t)
        T += w(t);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int dx = x - n / 2, dy = y - n / 2;
            // In the middle the row pass gives 9 x 65535 / 19 = 31042 and the column pass 9 x
            // 31042 / 19 = 14704. Outside the kernel's square the output must be exactly 0.
            uint64_t expect = 0;
            if (std::abs(dx) <= r && std::abs(dy) <= r)
                expect = w(dy) * (w(dx) * V / T) / T;  // rows first, each stage rounded down
            EXPECT_EQ(reinterpret_cast<uint16_t*>(out->GetScanLine(y))[x], expect) << x << "," << y;
        }
}

TEST(GaussianBlur, FlatStaysFlatOnBothPathsAndRefusals) {
    // Radii 1 and 3 take the exact path, 8 and 30 the boxes. A flat value survives the rounding
    // because its weighted sum divides evenly by the sum of the weights, also where the window is
    // cut.
    for (int bits : {8, 16, 24, 64})
        for (int radius : {1, 3, 8, 30}) {
            const uint16_t value = bits == 8 || bits == 24 ? 173 : 51234;
            CDIBPtr out = Blur(Flat(9, 7, bits, value), radius);
            ASSERT_FALSE(out.IsNull()) << bits << " " << radius;
            EXPECT_TRUE(SamePixels(out, Flat(9, 7, bits, value))) << bits << " " << radius;
        }
    EXPECT_TRUE(Blur(Flat(9, 7, 24, 5), 0).IsNull());  // radius 0: empty, on purpose
    EXPECT_TRUE(Blur(Flat(9, 7, 24, 5), -3).IsNull());
    const CDIBPtr narrow = Blur(Flat(4, 7, 24, 5), 300);  // narrower than 5, beyond the exact kernel: boxes
    ASSERT_FALSE(narrow.IsNull());
    EXPECT_TRUE(SamePixels(narrow, Flat(4, 7, 24, 5)));
}

// Every picture size takes every radius: pictures narrower or shorter than the radius (down to one
// pixel) on both paths and every depth equal the straightforward blur of the path the radius and
// size choose, the boxes spanning the whole radius along each side.
TEST(GaussianBlur, AnySizeTakesAnyRadius) {
    struct Size {
        int w, h;
    };
    // The sizes and radii straddle the switches: sides of 4 and 5 pixels, radii 7 and 8, and 248
    // and 249.
    for (int bits : {8, 24, 16, 64})
        for (Size size : {Size{1, 1}, Size{1, 7}, Size{7, 1}, Size{3, 2}, Size{4, 7}, Size{5, 5}, Size{6, 40}, Size{40, 6}})
            for (int radius : {1, 7, 8, 60, 248, 249, 500, 1000000}) {
                SCOPED_TRACE(std::to_string(bits) + " bits " + std::to_string(size.w) + "x" + std::to_string(size.h) + " r" +
                             std::to_string(radius));
                const CDIBPtr source = Noise(size.w, size.h, bits, uint32_t(radius + size.w * 7 + bits));
                const CDIBPtr out = Blur(source, radius);
                ASSERT_FALSE(out.IsNull());
                ASSERT_EQ(out->GetSize(), source->GetSize());
                ASSERT_EQ(out->GetBitCount(), bits);
                // The reference follows the path the filter itself would choose, so a wrong choice
                // would not show here; PathChoiceAndHalfWidths guards that.
                const bool fast = ChooseGaussianPath(radius, 1, size.w, size.h, bits) == GaussianPath::Fast;
                const bool deep = bits == 16 || bits == 64;
                const auto want8 = deep ? std::vector<uint8_t>()
                                        : fast ? ReferenceBoxes<uint8_t>(source, radius) : ReferenceTent<uint8_t>(source, radius);
                const auto want16 = !deep ? std::vector<uint16_t>()
                                          : fast ? ReferenceBoxes<uint16_t>(source, radius) : ReferenceTent<uint16_t>(source, radius);
                const void* want = deep ? static_cast<const void*>(want16.data()) : want8.data();
                EXPECT_EQ(std::memcmp(out->GetBits(), want, out->GetImageSize()), 0);
            }
    // A radius far beyond the picture leaves its mean everywhere: a 6 x 40 strip black above and
    // white below comes out one grey, its column blurred over the whole height.
    CDIBPtr strip = Flat(6, 40, 8, 0);
    // Half of the 40 rows are white, so the mean is 20 x 255 / 40 = 127.5, rounded down to 127;
    // further passes over a flat column leave it there.
    for (int y = 0; y < 20; ++y)
        std::memset(strip->GetScanLine(y), 255, 6);
    const CDIBPtr grey = Blur(strip, 2000);
    ASSERT_FALSE(grey.IsNull());
    EXPECT_TRUE(SamePixels(grey, Flat(6, 40, 8, 127)));
}

TEST(GaussianBlur, FastPathEqualsStraightforwardBoxPasses) {
    for (int bits : {8, 24, 64}) {
        // The picture is barely wider than the radius, so windows are cut at the edges for many
        // pixels.
        const int w = 13, h = 11, radius = 11;  // half-widths 3, 3, 3, 2
        CDIBPtr source = Noise(w, h, bits, 99);
        CDIBPtr out = Blur(source, radius);
        ASSERT_FALSE(out.IsNull());
        const auto want8 = bits == 64 ? std::vector<uint8_t>() : ReferenceBoxes<uint8_t>(source, radius);
        const auto want16 = bits == 64 ? ReferenceBoxes<uint16_t>(source, radius) : std::vector<uint16_t>();
        const void* want = bits == 64 ? static_cast<const void*>(want16.data()) : want8.data();
        EXPECT_EQ(std::memcmp(out->GetBits(), want, out->GetImageSize()), 0) << bits;
        if (bits == 64) {
            EXPECT_EQ(P64(out, 3, 3)[3], 0);
        }
    }
}

TEST(GaussianBlur, SameBytesWithOneAndManyThreadsAndCancel) {
    CDIBPtr source = Noise(301, 257, 24, 5);
    // One radius for each path: 4 is exact, 24 uses the boxes.
    for (int radius : {4, 24}) {
        omp_set_num_threads(1);
        CDIBPtr one = Blur(source, radius);
        omp_set_num_threads(15);
        CDIBPtr many = Blur(source, radius);
        ASSERT_FALSE(one.IsNull());
        EXPECT_EQ(std::memcmp(one->GetBits(), many->GetBits(), one->GetImageSize()), 0) << radius;
    }
    // Progress over the whole range from every thread's rows, never going back; a cancel empties.
    struct Seen {
        // The callback appends without a lock, so the blur must not call it from two threads at
        // once.
        std::vector<int> percents;
    } seen;
    CGaussianBlur blur;
    CGaussianBlurParams p;
    p.radius = 24;
    p.progressData = &seen;
    // The recorder arrives through the data pointer. Returning 1 lets the blur go on; returning 0
    // cancels it.
    p.progressFunc = [](void* d, int done, int) {
        static_cast<Seen*>(d)->percents.push_back(done);
        return 1;
    };
    ASSERT_FALSE(blur.Run(source, p).IsNull());
    ASSERT_FALSE(seen.percents.empty());
    EXPECT_TRUE(std::is_sorted(seen.percents.begin(), seen.percents.end()));
    EXPECT_LT(seen.percents.back(), 100);
    // One thread alone reports every row, so the whole range is covered.
    omp_set_num_threads(1);
    seen.percents.clear();
    ASSERT_FALSE(blur.Run(source, p).IsNull());
    EXPECT_EQ(seen.percents.front(), 0);
    EXPECT_GE(seen.percents.back(), 75);  // the second half counts blocks of columns
    omp_set_num_threads(15);
    // Cancelling has to give a null image on the fast path and, with radius 4 below, on the exact
    // one too.
    p.progressFunc = [](void*, int, int) { return 0; };
    EXPECT_TRUE(blur.Run(source, p).IsNull());
    p.radius = 4;
    EXPECT_TRUE(blur.Run(source, p).IsNull());
    omp_set_num_threads(omp_get_num_procs());
}

namespace {

// Counts attempts, not successes: it goes up before the blur runs, so failed blurs are counted as
// well.
int g_blurRuns = 0;
class CountingBlur : public CGaussianBlur {
public:
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override {
        ++g_blurRuns;
        return CGaussianBlur::RunBasic(source, params);
    }
};

// Asks for a blur the way an effect does, through GetGaussianBlur. That call takes no source, so
// the SourceScope has to be set up first. The radius is a member so that a test can change it
// between runs of the same filter object.
class BlurUser : public CImageFilter {
public:
    int radius = 3;
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams&) override {
        SourceScope scope(*this, source);
        return GetGaussianBlur(radius, nullptr, nullptr);
    }
};

}  // namespace

TEST(GaussianBlur, CacheIsKeyedOnRadiusAndSource) {
    // Puts the counting filter in the registry in place of the usual blur, so blurs that BlurUser
    // requests are counted. RegisterBlurFilters at the end of the test restores the normal entry.
    RegisterFilterFactory(10, "CGaussianBlur", [] { return std::unique_ptr<CImageFilter>(new CountingBlur); });
    CDIBPtr a = Noise(9, 7, 24, 1), b = Noise(13, 5, 24, 2);
    BlurUser user;
    user.SetKeepState(1);
    CFilterParams none;
    g_blurRuns = 0;
    CDIBPtr first = user.Run(a, none);
    // Equal identities show that the kept image itself is handed back, not an equal one computed
    // again.
    EXPECT_EQ(user.Run(a, none).GetIdentity(), first.GetIdentity());
    EXPECT_EQ(g_blurRuns, 1);  // the same radius runs once
    user.radius = 4;
    user.Run(a, none);
    EXPECT_EQ(g_blurRuns, 2);  // another radius runs again
    CDIBPtr other = user.Run(b, none);
    EXPECT_EQ(g_blurRuns, 3);  // a new source of another size recomputes, and gets its own size
    ASSERT_FALSE(other.IsNull());
    EXPECT_EQ(other->GetWidth(), 13);
    // A copy has the same size and pixels as b, yet it must miss the cache: the key is the image's
    // identity, not its content.
    CDIBPtr again = user.Run(GetDIBManager()->CopyDIB(b), none);
    EXPECT_EQ(g_blurRuns, 4);  // same size, another image
    user.SetKeepState(0);
    user.SetKeepState(1);
    user.Run(b, none);
    EXPECT_EQ(g_blurRuns, 5);  // SetKeepState(0) recomputes
    user.radius = 0;           // fails: the slot stays empty and the next request runs again
    // Both failed requests reach the filter, taking the count from 5 to 7; a failure is never kept
    // as a result.
    EXPECT_TRUE(user.Run(b, none).IsNull());
    EXPECT_TRUE(user.Run(b, none).IsNull());
    EXPECT_EQ(g_blurRuns, 7);
    EXPECT_FALSE(user.HasGaussianBlur(0, b));
    RegisterBlurFilters();
}

TEST(EffectFrame, AddClampedAndTintHalf) {
    uint8_t px[3] = {10, 128, 250};
    AddClamped(px, -300);
    EXPECT_EQ(std::vector<int>(px, px + 3), (std::vector<int>{0, 0, 0}));
    uint8_t px2[3] = {10, 128, 250};
    AddClamped(px2, 300);
    EXPECT_EQ(std::vector<int>(px2, px2 + 3), (std::vector<int>{255, 255, 255}));
    uint8_t px3[3] = {10, 128, 250};
    // 250 + 10 = 260 is held to 255 while the other channels move freely; clamping is per channel.
    AddClamped(px3, 10);
    EXPECT_EQ(std::vector<int>(px3, px3 + 3), (std::vector<int>{20, 138, 255}));

    CDIBPtr colour = Flat(7, 5, 24, 0);
    P24(colour, 2, 1)[0] = 201, P24(colour, 2, 1)[1] = 51, P24(colour, 2, 1)[2] = 99;  // blue, green, red
    // Pixel and tint are halved separately, each rounded down: red gives 49 + 127 = 176, where
    // halving the sum 354 would give 177.
    TintHalf(colour, RGB(255, 10, 3));
    EXPECT_EQ(P24(colour, 2, 1)[2], 99 / 2 + 255 / 2);
    EXPECT_EQ(P24(colour, 2, 1)[1], 51 / 2 + 10 / 2);
    EXPECT_EQ(P24(colour, 2, 1)[0], 201 / 2 + 3 / 2);
    CDIBPtr grey = Flat(7, 5, 8, 77);
    // On an 8-bit image the tint's blue part is used: 38 + 100 = 138.
    TintHalf(grey, RGB(0, 0, 201));
    EXPECT_EQ(grey->GetScanLine(2)[3], 77 / 2 + 201 / 2);
    CDIBPtr deep = Flat(7, 5, 64, 1000);
    // 64-bit images are left unchanged.
    TintHalf(deep, RGB(255, 255, 255));
    EXPECT_EQ(P64(deep, 1, 1)[0], 1000);
}

}  // namespace
}  // namespace GaussianBlurTest_cpp
