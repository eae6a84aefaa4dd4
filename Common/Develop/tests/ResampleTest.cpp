#include "Develop/Resample.h"

#include "Develop/DevelopFilters.h"
#include "ImageLib/FilterRegistry.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

namespace ResampleTest_cpp {
namespace {

using namespace testimg;

namespace {

CDIBPtr Resize(const CDIBPtr& source, int width, int height, int method, int floatPath = 0,
            FilterProgressFunc progress = nullptr, void* data = nullptr) {
    CResampleParams p;
    p.width = width;
    p.height = height;
    p.method = method;
    p.floatPath = floatPath;
    p.progressFunc = progress;
    p.progressData = data;
    CResample filter;
    return filter.RunBasic(source, p);
}

// An 8-bit image with a grey ramp palette.
CDIBPtr Grey8(int width, int height) {
    CDIBPtr image = Blank(width, height, 8);
    RGBQUAD* pal = image->GetPalette();
    for (int i = 0; i < 256; ++i)
        pal[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
    return image;
}

void Fill(const CDIBPtr& image, uint64_t value) {
    const int n = image->GetBitCount() / 8;
    for (int y = 0; y < image->GetHeight(); ++y)
        for (int x = 0; x < image->GetWidth(); ++x)
            std::memcpy(image->GetScanLine(y) + size_t(x) * n, &value, size_t(n));
}

// Layouts of the table: bit count, float path, a flat value.
struct Layout {
    int bits;
    int floatPath;
    uint64_t flat;
};

CDIBPtr MakeLayout(const Layout& l, int w, int h) {
    CDIBPtr image = l.bits == 8 ? Grey8(w, h) : Blank(w, h, l.bits);
    Fill(image, l.flat);
    return image;
}

TEST(Resample, FlatImagesStayBitIdenticalForEveryKernelLayoutAndSize) {
    const Layout layouts[] = {{8, 0, 77},
                              {16, 0, 40000},
                              {24, 0, 0x4DC80A},
                              {64, 0, 0x0309'3039'EA60'03E8ull},
                              {64, 1, 0xFFFF'FFFF'0000'FFFFull}};
    const std::pair<int, int> sizes[] = {{7, 3}, {3, 7}, {7, 7}};
    for (const Layout& l : layouts)
        for (auto [from, to] : sizes)
            for (int method = 0; method <= 6; ++method) {
                SCOPED_TRACE(testing::Message() << l.bits << " bits, float " << l.floatPath << ", " << from << "->"
                                                << to << ", method " << method);
                const CDIBPtr out = Resize(MakeLayout(l, from, from), to, to, method, l.floatPath);
                ASSERT_FALSE(out.IsNull());
                ASSERT_EQ(out->GetBitCount(), l.bits);
                for (int y = 0; y < to; ++y)
                    for (int x = 0; x < to; ++x)
                        ASSERT_EQ(Pixel(out, x, y), l.flat);
            }
}

// Kernel values at known points, from the closed forms (Mitchell from the general B, C family).
TEST(Resample, KernelsTakeTheirClosedFormValues) {
    const double b = 1.0 / 3, c = 1.0 / 3;
    auto mitchell = [&](double t) {
        t = std::fabs(t);
        if (t < 1)
            return ((12 - 9 * b - 6 * c) * t * t * t + (-18 + 12 * b + 6 * c) * t * t + (6 - 2 * b)) / 6;
        if (t < 2)
            return ((-b - 6 * c) * t * t * t + (6 * b + 30 * c) * t * t + (-12 * b - 48 * c) * t + (8 * b + 24 * c)) /
                   6;
        return 0.0;
    };
    for (double t : {0.0, 0.25, 0.5, 1.0, 1.5, 1.75, 2.0, -0.75})
        EXPECT_NEAR(MitchellFilter(t), mitchell(t), 1e-12) << t;
    EXPECT_EQ(BoxFilter(0.5), 1.0);
    EXPECT_EQ(BoxFilter(-0.5), 0.0);
    EXPECT_DOUBLE_EQ(TriangleFilter(0.25), 0.75);
    EXPECT_DOUBLE_EQ(HermiteFilter(0.5), 0.5);
    EXPECT_DOUBLE_EQ(BellFilter(0.5), 0.5);
    EXPECT_DOUBLE_EQ(BellFilter(1.0), 0.125);
    EXPECT_DOUBLE_EQ(BSplineFilter(0.0), 2.0 / 3);
    EXPECT_DOUBLE_EQ(BSplineFilter(1.0), 1.0 / 6);
    EXPECT_DOUBLE_EQ(Lanczos3Filter(0.0), 1.0);
    EXPECT_NEAR(Lanczos3Filter(1.0), 0.0, 1e-15);
    EXPECT_NEAR(Lanczos3Filter(0.5), (2 / M_PI) * (std::sin(M_PI / 6) / (M_PI / 6)), 1e-12);
    EXPECT_EQ(Lanczos3Filter(3.0), 0.0);
}

// 8-bit grey images of three equal rows, kept three rows high: the vertical pass copies, so only
// the horizontal pass acts (a result lower than the support would switch to the box).
std::vector<int> ResampleRow(const std::vector<int>& values, int to, int method) {
    CDIBPtr in = Grey8(int(values.size()), 3);
    for (int y = 0; y < 3; ++y)
        for (size_t i = 0; i < values.size(); ++i)
            in->GetScanLine(y)[i] = uint8_t(values[i]);
    const CDIBPtr out = Resize(in, to, 3, method);
    std::vector<int> row;
    if (!out.IsNull())
        for (int x = 0; x < to; ++x)
            row.push_back(out->GetScanLine(0)[x]);
    return row;
}

TEST(Resample, HandComputedRows) {
    // Triangle 2 -> 4: centres -0.25, 0.25, 0.75, 1.25; index -1 reads 1 and index 2 reads 1.
    EXPECT_EQ(ResampleRow({0, 200}, 4, 1), (std::vector<int>{50, 50, 150, 200}));
    // Box 4 -> 2: centres 0 and 2 over a width of 1; x = -0.5 lies outside the box.
    EXPECT_EQ(ResampleRow({10, 20, 30, 40}, 2, 0), (std::vector<int>{15, 25}));
    // Hermite 2 -> 4: weights 0.84375 and 0.15625 at distances 0.25 and 0.75.
    // 0.15625 x 200 = 31.25 -> 31; 0.84375 x 200 = 168.75 -> 168.
    EXPECT_EQ(ResampleRow({0, 200}, 4, 2), (std::vector<int>{31, 31, 168, 200}));
    // Lanczos next to a black pixel: the negative lobe saturates at 0 and never wraps.
    const std::vector<int> edge = ResampleRow({255, 255, 255, 0, 0, 0}, 12, 5);
    ASSERT_EQ(edge.size(), 12u);
    for (int x = 8; x < 12; ++x)
        EXPECT_LT(edge[size_t(x)], 40) << x;
}

// A straightforward reference of the fixed-point scheme over one row, the kernel taken from its
// closed form in double precision.
std::vector<int> ReferenceRow(const std::vector<int>& v, int to, double (*k)(double), double support) {
    const int n = int(v.size());
    const double scale = double(to) / n;
    std::vector<int> out;
    for (int i = 0; i < to; ++i) {
        const bool red = scale < 1;
        const double w = red ? support / scale : support;
        const double centre = red ? i / scale : i / scale + (1 / scale - 1) / 2;
        std::vector<std::pair<int, int>> e;
        double total = 0;
        for (int j = int(std::ceil(centre - w)); j <= int(std::floor(centre + w)); ++j) {
            const double weight = red ? k((centre - j) * scale) * scale : k(centre - j);
            int m = j < 0 ? -j : j;
            if (m >= n)
                m = 2 * n - m - 1;
            m = std::clamp(std::abs(m), 0, n - 1);
            e.push_back({m, int(weight * 65536 + 0.5)});
            total += weight;
        }
        int sum = 0;
        bool same = true;
        for (auto& [m, wt] : e) {
            sum += int(wt * (1 / total)) * v[size_t(m)];
            same &= v[size_t(m)] == v[size_t(e[0].first)];
        }
        out.push_back(same ? v[size_t(e[0].first)] : std::clamp(sum >> 16, 0, 255));
    }
    return out;
}

TEST(Resample, PolynomialKernelsMatchTheReferenceExactlyAndLanczosWithinOne) {
    const std::vector<int> seven{12, 250, 3, 128, 77, 200, 64};
    const std::vector<int> three{30, 220, 90};
    struct {
        int method;
        double (*kernel)(double);
        double support;
    } kernels[] = {{0, BoxFilter, 0.5},     {1, TriangleFilter, 1}, {2, HermiteFilter, 1}, {3, BellFilter, 1.5},
                   {4, BSplineFilter, 2},   {6, MitchellFilter, 2}, {5, Lanczos3Filter, 3}};
    for (auto& k : kernels)
        for (auto [from, to] : {std::pair{&seven, 3}, std::pair{&three, 7}, std::pair{&seven, 7}}) {
            SCOPED_TRACE(testing::Message() << "method " << k.method << ", " << from->size() << "->" << to);
            const std::vector<int> got = ResampleRow(*from, to, k.method);
            const std::vector<int> want = to < k.support ? ReferenceRow(*from, to, BoxFilter, 0.5)
                                                      : ReferenceRow(*from, to, k.kernel, k.support);
            ASSERT_EQ(got.size(), want.size());
            for (size_t i = 0; i < got.size(); ++i)
                EXPECT_NEAR(got[i], want[i], k.method == 5 ? 1 : 0) << i;
        }
}

// The 24-bit passes, tap by tap in the plainest form: a row pass into a full-size buffer, then
// a column pass; a pixel whose channels are all unchanged across the taps is kept as it is.
CDIBPtr ReferenceResize24(const CDIBPtr& source, int width, int height, int method) {
    ResampleKernel kernel = nullptr;
    double support = 0;
    EXPECT_TRUE(GetResampleKernel(method, kernel, support));
    const int sw = source->GetWidth(), sh = source->GetHeight();
    const auto filter = [](const ResampleContributionList& l, auto value, uint8_t* out) {
        int32_t sum[3] = {};
        bool same = true;
        for (int i = 0; i < l.count; ++i)
            for (int c = 0; c < 3; ++c) {
                sum[c] += l.entries[size_t(i)].weight * int32_t(value(l.entries[size_t(i)].index, c));
                same &= value(l.entries[size_t(i)].index, c) == value(l.entries[0].index, c);
            }
        for (int c = 0; c < 3; ++c)
            out[c] = same ? uint8_t(value(l.entries[0].index, c)) : ResampleClampTable()[256 + (sum[c] >> 16)];
    };
    std::vector<uint8_t> rows(size_t(sh) * width * 3);
    ResampleContributionList list;
    for (int x = 0; x < width; ++x) {
        CalcResampleContributions(list, double(width) / sw, support, sw, kernel, x);
        for (int y = 0; y < sh; ++y)
            filter(list, [&](int n, int c) { return source->GetScanLine(y)[3 * n + c]; },
                   &rows[(size_t(y) * width + x) * 3]);
    }
    CDIBPtr result = Blank(width, height, 24);
    for (int y = 0; y < height; ++y) {
        CalcResampleContributions(list, double(height) / sh, support, sh, kernel, y);
        for (int x = 0; x < width; ++x)
            filter(list, [&](int n, int c) { return rows[(size_t(n) * width + x) * 3 + c]; },
                   result->GetScanLine(y) + 3 * x);
    }
    return result;
}

// The 24-bit passes sum many taps at once; they must form the very integers of the plain
// reference. Noise with flat blocks, so that the unchanged shortcut fires too.
TEST(Resample, Rgb24MatchesThePlainReferenceExactly) {
    constexpr int W = 613, H = 411;
    const CDIBPtr source = Blank(W, H, 24);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < 3; ++c)
                source->GetScanLine(y)[3 * x + c] =
                    (x / 40 + y / 40) % 3 == 0
                        ? uint8_t(100 + c)
                        : uint8_t((uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u ^ uint32_t(c) * 977u) >> 7);
    // Reductions by 1.5 (weights past 16 bits), 2, 3.76, 7.7 and 40, an enlargement, odd widths.
    for (auto [w, h, method] : {std::tuple{409, 274, 5}, std::tuple{306, 205, 5}, std::tuple{163, 109, 5},
                                std::tuple{80, 53, 5}, std::tuple{15, 10, 5}, std::tuple{163, 109, 6},
                                std::tuple{163, 109, 1}, std::tuple{700, 500, 5}, std::tuple{33, 417, 5}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h << " method " << method);
        const CDIBPtr got = Resize(source, w, h, method);
        ASSERT_FALSE(got.IsNull());
        EXPECT_TRUE(SamePixels(got, ReferenceResize24(source, w, h, method)));
    }
    // Halving exactly gives weights of 0.5 and more, past a signed 16-bit word, in both passes:
    // the box's two taps of 0.5 each, Lanczos's centre tap, the triangle's.
    const CDIBPtr even = Blank(W - 1, H - 1, 24);
    for (int y = 0; y < H - 1; ++y)
        std::memcpy(even->GetScanLine(y), source->GetScanLine(y), size_t(3) * (W - 1));
    for (int method : {0, 1, 5, 6}) {
        SCOPED_TRACE(testing::Message() << "halved, method " << method);
        const CDIBPtr got = Resize(even, (W - 1) / 2, (H - 1) / 2, method);
        ASSERT_FALSE(got.IsNull());
        EXPECT_TRUE(SamePixels(got, ReferenceResize24(even, (W - 1) / 2, (H - 1) / 2, method)));
    }
}

// The box halving's averages along whole rows, at the narrowest results (one and two columns)
// and at widths whose rows end off a word boundary, equal the plain reference.
TEST(Resample, BoxHalvingOfNarrowAndOddStridedPicturesMatchesTheReference) {
    for (auto [w, h] : {std::pair{2, 2}, std::pair{4, 2}, std::pair{6, 4}, std::pair{10, 6}, std::pair{34, 18}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        const CDIBPtr source = Noise(w, h, 24, 7);
        const CDIBPtr got = Resize(source, w / 2, h / 2, 0);
        ASSERT_FALSE(got.IsNull());
        EXPECT_TRUE(SamePixels(got, ReferenceResize24(source, w / 2, h / 2, 0)));
    }
}

TEST(Resample, ContributionListsMirrorEdgesAndReachWide) {
    ResampleContributionList list;
    // 5 -> 5 with the bell: output 0 reaches -1 (read as 1), output 4 reaches 5 (read as 4).
    ASSERT_EQ(CalcResampleContributions(list, 1.0, 1.5, 5, BellFilter, 0), 0);
    std::vector<int> idx;
    for (int i = 0; i < list.count; ++i)
        idx.push_back(list.entries[size_t(i)].index);
    EXPECT_EQ(idx, (std::vector<int>{1, 0, 1}));
    ASSERT_EQ(CalcResampleContributions(list, 1.0, 1.5, 5, BellFilter, 4), 0);
    idx.clear();
    for (int i = 0; i < list.count; ++i)
        idx.push_back(list.entries[size_t(i)].index);
    EXPECT_EQ(idx, (std::vector<int>{3, 4, 4}));

    ASSERT_EQ(CalcResampleContributions(list, 0.01, 1.0, 1000, TriangleFilter, 5), 0);
    EXPECT_EQ(list.count, 201);
    int64_t total = 0;
    for (int i = 0; i < list.count; ++i)
        total += list.entries[size_t(i)].weight;
    EXPECT_NEAR(double(total), 65536.0, 201.0);
}

TEST(Resample, LayoutsAndSpecialSources) {
    // A colourful palette filtered with the grey flag gives the green bytes.
    CDIBPtr pal = Blank(5, 3, 8);
    for (int i = 0; i < 256; ++i)
        pal->GetPalette()[i] = {BYTE(255 - i), BYTE(i / 2), BYTE(i), 0};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            pal->GetScanLine(y)[x] = uint8_t(40 * x + y);
    CDIBPtr grey = Grey8(5, 3);
    CResampleParams p;
    p.width = 5, p.height = 3, p.method = 5;
    ASSERT_TRUE(CResample::ResampleImage(H(pal), pal->GetBits(), &grey->GetBitmapInfo()->bmiHeader, grey->GetBits(),
                                         p, nullptr, nullptr));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(grey->GetScanLine(y)[x], (40 * x + y) / 2);
    // Without the grey flag the same image gives its colours at 24 bits.
    const CDIBPtr colour = Resize(pal, 5, 3, 1);
    ASSERT_FALSE(colour.IsNull());
    EXPECT_EQ(colour->GetBitCount(), 24);
    EXPECT_EQ(Pixel(colour, 2, 2), uint64_t(80) << 16 | 40 << 8 | 175);

    // 5-5-5 white expands to 248 in every channel of the 24-bit result.
    CDIBPtr w555 = GetDIBManager()->CreateDIB(4, 2, 16);
    Fill(w555, 0x7FFF);
    const CDIBPtr r555 = Resize(w555, 3, 3, 5);
    ASSERT_FALSE(r555.IsNull());
    EXPECT_EQ(Pixel(r555, 1, 1), 0xF8F8F8u);

    // A 1-pixel source is copied to every result pixel.
    CDIBPtr one = Blank(1, 1, 24);
    Fill(one, 0x123456);
    const CDIBPtr big = Resize(one, 6, 5, 5);
    ASSERT_FALSE(big.IsNull());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(Pixel(big, x, y), 0x123456u);

    // A width of 0 keeps the source size.
    const CDIBPtr same = Resize(Noise(7, 5, 24), 0, 0, 5);
    ASSERT_FALSE(same.IsNull());
    EXPECT_EQ(same->GetWidth(), 7);
    EXPECT_EQ(same->GetHeight(), 5);
}

// The result stores its rows the way the source does, so that the top stays on top: a top-down
// decode is not turned upside down.
TEST(Resample, KeepsTheSourcesRowOrder) {
    for (const int storedHeight : {6, -6}) {
        const CDIBPtr source = GetDIBManager()->CreateDIB(4, storedHeight, 24);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 4; ++x) source->SetPixelRGB(x, y, y < 3 ? RGB(200, 10, 10) : RGB(10, 10, 200));
        const CDIBPtr result = Resize(source, 2, 2, 1);
        ASSERT_FALSE(result.IsNull());
        EXPECT_EQ(result->IsTopDown(), source->IsTopDown());
        // The kernel blends the halves a little; the top stays mostly the top half's colour.
        uint8_t top[3] = {}, bottom[3] = {}, want[3] = {};
        result->GetPixelRGB(0, 0, top);
        result->GetPixelRGB(0, 1, bottom);
        source->GetPixelRGB(0, 0, want);
        const int channel = want[0] > want[2] ? 0 : 2;  // the byte the top half has high
        const char* order = storedHeight > 0 ? "bottom-up" : "top-down";
        EXPECT_GT(top[channel], bottom[channel]) << "the top row stays on top, rows stored " << order;
    }
}

int CancelAtOnce(void*, int, int) { return 0; }

TEST(Resample, Failures) {
    const CDIBPtr src = Noise(9, 7, 24);
    EXPECT_TRUE(Resize(src, 50000, 50000, 1).IsNull());  // over 2^31 bytes
    EXPECT_TRUE(Resize(src, 5, 5, 8).IsNull());
    EXPECT_TRUE(Resize(src, 5, 5, -1).IsNull());
    EXPECT_TRUE(Resize(src, 5, 5, 5, 0, CancelAtOnce).IsNull());
    // A result whose layout the passes do not share is refused, not read past.
    CDIBPtr grey = Grey8(5, 5);
    CResampleParams p;
    p.width = 5, p.height = 5;
    EXPECT_EQ(CResample::ResampleImage(H(src), src->GetBits(), &grey->GetBitmapInfo()->bmiHeader, grey->GetBits(), p,
                                       nullptr, nullptr),
              0);
    // Method 7 is the high-quality resampler: 24 and 64 bits, sharpness 0..1.5.
    CResampleParams hq;
    hq.width = 18, hq.height = 14, hq.method = 7, hq.sharpness = 1.0f;
    EXPECT_FALSE(CResample().RunBasic(Noise(12, 9, 24), hq).IsNull());
    EXPECT_TRUE(CResample().RunBasic(src, hq).IsNull());  // a side below 8
    hq.sharpness = 3.0f;
    EXPECT_TRUE(CResample().RunBasic(Noise(12, 9, 24), hq).IsNull());
    // A 2-pixel-high Lanczos result uses the box on both axes.
    EXPECT_TRUE(SamePixels(Resize(src, 5, 2, 5), Resize(src, 5, 2, 0)));
}

TEST(Resample, FloatPathAgreesWithTheIntegerPathAndKeepsFullLevel) {
    CDIBPtr src = Noise(13, 9, 64);
    const CDIBPtr a = Resize(src, 7, 5, 6, 0), b = Resize(src, 7, 5, 6, 1);
    ASSERT_FALSE(a.IsNull());
    ASSERT_FALSE(b.IsNull());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            for (int c = 0; c < 4; ++c)
                ASSERT_NEAR(P64(a, x, y)[c], P64(b, x, y)[c], 2 + P64(a, x, y)[c] / 30000) << x << "," << y;
    // Full level in a non-flat neighbourhood stays full on the float path.
    CDIBPtr hi = Blank(6, 1, 64);
    Fill(hi, 0xFFFF'FFFF'FFFF'FFFFull);
    P64(hi, 5, 0)[0] = 65534;
    const CDIBPtr r = Resize(hi, 6, 1, 1, 1);
    ASSERT_FALSE(r.IsNull());
    EXPECT_EQ(P64(r, 0, 0)[1], 65535);
}

struct ProgressLog {
    std::vector<int> percents;
};
int Record(void* data, int done, int) {
    static_cast<ProgressLog*>(data)->percents.push_back(done);
    return 1;
}

TEST(Resample, ThreadCountsBandsAndProgress) {
    // Lanczos by 3.1, and the box halving exactly, which averages straight from the rows.
    for (auto [width, height, method] : {std::tuple{301, 203, 5}, std::tuple{300, 202, 0}}) {
        const int w = method == 0 ? width / 2 : 97, h = method == 0 ? height / 2 : 61;
        SCOPED_TRACE(testing::Message() << width << "x" << height << " to " << w << "x" << h << " method " << method);
        const CDIBPtr src = Noise(width, height, 24);
        const int saved = omp_get_max_threads();
        omp_set_num_threads(1);
        const CDIBPtr single = Resize(src, w, h, method);
        omp_set_num_threads(15);
        ProgressLog log;
        const CDIBPtr many = Resize(src, w, h, method, 0, Record, &log);
        omp_set_num_threads(saved);
        ASSERT_FALSE(single.IsNull());
        EXPECT_TRUE(SamePixels(single, many));
        // Progress runs over the whole range, rising.
        ASSERT_FALSE(log.percents.empty());
        EXPECT_TRUE(std::is_sorted(log.percents.begin(), log.percents.end()));
        EXPECT_GE(log.percents.back(), 98);

        // Two bands written into one result equal the one-piece result.
        CDIBPtr banded = Blank(w, h, 24);
        for (auto [first, end] : {std::pair{0, h / 2}, std::pair{h / 2, h}}) {
            CResampleParams p;
            p.width = w, p.height = h, p.method = method;
            p.destination = banded;
            p.firstRow = first, p.endRow = end;
            CResample filter;
            ASSERT_FALSE(filter.RunBasic(src, p).IsNull());
        }
        EXPECT_TRUE(SamePixels(single, banded));
    }
}

}  // namespace

TEST(Resample, RegisteredByTypeId) {
    RegisterDevelopFilters();
    const auto filter = CreateFilterByTypeId(7);
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->GetDisplayName(), L"Resample");
    EXPECT_TRUE(CreateFilterByName("CGamma"));
}

}  // namespace
}  // namespace ResampleTest_cpp
