/*
 * Checks the 3x3 sharpen and soften routines in three ways: general properties for each routine
 * and depth, a few pixels worked out by hand, and whole buffers against a plain integer kernel
 * written here. The buffer comparison takes in padding and alpha, so it also fixes which bytes a
 * routine must leave alone. Thread counts set through OpenMP are shared by the whole process,
 * which is why the tests that change them set the processor count again at their end.
 */
#include "Effects/Kernel3x3.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <string>
#include <omp.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace Kernel3x3Test_cpp {
namespace {

using namespace testimg;

namespace {

using Routine = int (*)(const BITMAPINFOHEADER*, const uint8_t*, uint8_t*, int);

// The four wrappers give both kernels one signature for the parameter table; soften also wants a
// destination header, and the source's serves because both images have the same size and depth.
int Sharpen24(const BITMAPINFOHEADER* h, const uint8_t* s, uint8_t* d, int k) { return IP_Sharpen3x3Rgb24(h, s, d, k); }
int Sharpen64(const BITMAPINFOHEADER* h, const uint8_t* s, uint8_t* d, int k) { return IP_Sharpen3x3Rgb64(h, s, d, k); }
int Soften24(const BITMAPINFOHEADER* h, const uint8_t* s, uint8_t* d, int k) { return IP_Soften3x3Rgb24(h, s, h, d, k); }
int Soften64(const BITMAPINFOHEADER* h, const uint8_t* s, uint8_t* d, int k) { return IP_Soften3x3Rgb64(h, s, h, d, k); }

struct Case {
    Routine routine;
    int bits;
    const char* name;  // names the instance: the default would print the function's address
};

class Kernel3x3 : public testing::TestWithParam<Case> {};

TEST_P(Kernel3x3, BordersFlatAreasShortImagesAndStrengths) {
    const auto [routine, bits, name] = GetParam();
    for (auto [w, h] : {std::pair{7, 5}, std::pair{9, 3}, std::pair{2, 6}, std::pair{1, 5}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        const CDIBPtr a = Noise(w, h, bits);
        CDIBPtr out = Blank(w, h, bits);
        ASSERT_EQ(routine(H(a), a->GetBits(), out->GetBits(), 50), 1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // With three rows or fewer the whole image counts as border, so in the 9x3 case
                // even the middle row must come out as a copy.
                const bool edge = y == 0 || y == h - 1 || x == 0 || x == w - 1 || h <= 3;
                if (!edge)
                    continue;
                // Masks off the alpha of 64-bit pixels, which the routines do not treat like the
                // colours.
                const uint64_t colour = bits == 24 ? 0xFFFFFF : 0xFFFFFFFFFFFFull;
                ASSERT_EQ(Pixel(out, x, y) & colour, Pixel(a, x, y) & colour) << x << "," << y;
            }
    }
    CDIBPtr flat = Blank(7, 5, bits);
    std::memset(flat->GetBits(), 0x9A, flat->GetImageSize());
    CDIBPtr out = Blank(7, 5, bits);
    // The weights add up to the divisor, so a flat area keeps its value at both ends of the range.
    // Sharpen at 0 has 70 - 4 x 2 - 4 = 58, at 100 it has 20 - 12 = 8.
    for (int strength : {0, 100}) {
        ASSERT_EQ(routine(H(flat), flat->GetBits(), out->GetBits(), strength), 1);
        EXPECT_EQ(Pixel(out, 3, 2) & 0xFFFFFF, Pixel(flat, 3, 2) & 0xFFFFFF);
    }
    // Strengths run from 0 to 100 inclusive; one step outside on either side is refused, not
    // clamped.
    EXPECT_EQ(routine(H(flat), flat->GetBits(), out->GetBits(), 101), 0);
    EXPECT_EQ(routine(H(flat), flat->GetBits(), out->GetBits(), -1), 0);
    const CDIBPtr other = Noise(7, 5, bits == 24 ? 64 : 24);
    EXPECT_EQ(routine(H(other), other->GetBits(), out->GetBits(), 50), 0);
}

INSTANTIATE_TEST_SUITE_P(All, Kernel3x3,
                         testing::Values(Case{Sharpen24, 24, "Sharpen24"}, Case{Sharpen64, 64, "Sharpen64"},
                                         Case{Soften24, 24, "Soften24"}, Case{Soften64, 64, "Soften64"}),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(Kernel3x3Values, CentreOfADotByHand) {
    // One bright centre pixel (200) on 100: the centre and a side neighbour by hand.
    CDIBPtr a = Blank(5, 5, 24), out = Blank(5, 5, 24);
    std::memset(a->GetBits(), 100, a->GetImageSize());
    P24(a, 2, 2)[0] = 200;
    ASSERT_EQ(IP_Sharpen3x3Rgb24(H(a), a->GetBits(), out->GetBits(), 0), 1);
    EXPECT_EQ(P24(out, 2, 2)[0], (70 * 200 - 2 * 400 - 400 + 29) / 58);  // 220
    // The bright dot is one of this pixel's four side neighbours, so the sides add up to 3 x 100 +
    // 200 = 500 and the result dips below 100.
    EXPECT_EQ(P24(out, 2, 1)[0], (70 * 100 - 2 * 500 - 400 + 29) / 58);  // 97
    ASSERT_EQ(IP_Sharpen3x3Rgb24(H(a), a->GetBits(), out->GetBits(), 100), 1);
    EXPECT_EQ(P24(out, 2, 2)[0], 255);  // (4000 - 1200 + 4) / 8 = 350, clamped
    ASSERT_EQ(IP_Soften3x3Rgb24(H(a), a->GetBits(), H(out), out->GetBits(), 100), 1);
    EXPECT_EQ(P24(out, 2, 2)[0], (2 * 400 + 400 + 6) / 12);  // centre weight 0: 100
    EXPECT_EQ(P24(out, 2, 1)[0], (2 * 500 + 400 + 6) / 12);  // 117
    // This result stays in the second image as the expected one for the in-place run below, so
    // both must use the same strength.
    ASSERT_EQ(IP_Soften3x3Rgb24(H(a), a->GetBits(), H(out), out->GetBits(), 0), 1);
    EXPECT_EQ(P24(out, 2, 2)[0], (50 * 200 + 2 * 400 + 400 + 31) / 62);
    // In place gives the same as into a second image.
    ASSERT_EQ(IP_Soften3x3Rgb24(H(a), a->GetBits(), H(a), a->GetBits(), 0), 1);
    EXPECT_TRUE(SamePixels(a, out));
}

// The kernel sample by sample in 64-bit integers, as the routines were first written: centre,
// side and corner weights of the strength, rounded by half the divisor, truncated, clamped.
std::vector<uint8_t> ReferenceKernel(const CDIBPtr& source, const CDIBPtr& before, bool sharpen, int strength) {
    const int w = source->GetWidth(), h = source->GetHeight(), bits = source->GetBitCount();
    // Integer halving makes neighbouring strengths share a kernel: sharpen gives 51 for both 37
    // and 38.
    const int b = sharpen ? (140 - strength) / 2 : (100 - strength) / 2;
    const int64_t centre = b, side = sharpen ? -2 : 2, corner = sharpen ? -1 : 1;
    // The divisor is the sum of all nine weights: centre plus or minus 4 x 2 + 4 x 1 = 12. Over
    // strengths 0 to 100 it stays between 8 and 62, so the lower bound of 1 does not come into
    // play there.
    const int64_t divisor = std::max(1, sharpen ? b - 12 : b + 12), top = bits == 24 ? 255 : 65535;
    // Starts from what the destination held before the run, so bytes the routine must not write
    // are expected to survive unchanged.
    std::vector<uint8_t> out(before->GetBits(), before->GetBits() + before->GetImageSize());
    const uint8_t* in = source->GetBits();
    // Bytes per row including padding; rows are addressed in memory order, not from the top of the
    // picture.
    const size_t stride = source->GetImageSize() / size_t(h);
    const int step = bits == 24 ? 3 : 4;
    // The first and last rows (every row of a short image) are copied whole, padding too.
    for (int y = 0; y < h; ++y)
        if (h <= 3 || y == 0 || y == h - 1)
            std::memcpy(out.data() + stride * size_t(y), in + stride * size_t(y), stride);
    auto at = [&](const uint8_t* bytes, int x, int y, int c) -> int64_t {
        const uint8_t* row = bytes + stride * size_t(y);
        return bits == 24 ? row[x * 3 + c] : reinterpret_cast<const uint16_t*>(row)[x * 4 + c];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < step; ++c) {
                const bool edge = h <= 3 || y == 0 || y == h - 1 || x == 0 || x == w - 1;
                // In inner rows, sharpen therefore copies the alpha of the first and last column,
                // while soften keeps the destination's.
                if (c == 3 && (!edge || (!sharpen && h > 3 && y > 0 && y < h - 1)))
                    continue;  // alpha of inner pixels, and of the soften's side columns, is not written
                int64_t v = at(in, x, y, c);
                if (!edge) {
                    const int64_t sides = at(in, x, y - 1, c) + at(in, x, y + 1, c) + at(in, x - 1, y, c) + at(in, x + 1, y, c);
                    const int64_t corners = at(in, x - 1, y - 1, c) + at(in, x + 1, y - 1, c) +
                                            at(in, x - 1, y + 1, c) + at(in, x + 1, y + 1, c);
                    // The quotient is truncated towards zero and only then clamped. Sharpen at 100
                    // on a 0 among neighbours of 255 gives (0 - 2040 - 1020 + 4) / 8 = -382, which
                    // becomes 0.
                    v = std::clamp<int64_t>((centre * v + side * sides + corner * corners + divisor / 2) / divisor, 0, top);
                }
                uint8_t* row = out.data() + stride * size_t(y);
                if (bits == 24)
                    row[x * 3 + c] = uint8_t(v);
                else if (edge || c < 3)
                    reinterpret_cast<uint16_t*>(row)[x * 4 + c] = uint16_t(v);
            }
    return out;
}

// Samples of 0, the maximum or anything between, so that sums reach both clamps and every remainder.
CDIBPtr Extremes(int w, int h, int bits, uint32_t seed) {
    CDIBPtr image = Noise(w, h, bits, seed);
    std::mt19937 random(seed);
    // Works on bytes, padding and alpha included, so a 16-bit sample can also become a mix such as
    // 0xFF00. The fixed seed repeats the same image in each run.
    uint8_t* p = image->GetBits();
    for (size_t i = 0; i < image->GetImageSize(); ++i)
        if (random() % 3 == 0)
            p[i] = random() % 2 ? 0xFF : 0;
    return image;
}

}  // namespace

// Every strength, both depths and both kernels against the 64-bit reference; the large image
// also at several thread counts and in place.
TEST(Kernel3x3Values, EqualTheIntegerReferenceAtEveryStrengthAndThreadCount) {
    for (int bits : {24, 64})
        for (bool sharpen : {true, false}) {
            SCOPED_TRACE(testing::Message() << bits << (sharpen ? " sharpen" : " soften"));
            auto run = [&](const CDIBPtr& s, uint8_t* d, int strength) {
                if (bits == 24)
                    return sharpen ? IP_Sharpen3x3Rgb24(H(s), s->GetBits(), d, strength)
                                   : IP_Soften3x3Rgb24(H(s), s->GetBits(), H(s), d, strength);
                return sharpen ? IP_Sharpen3x3Rgb64(H(s), s->GetBits(), d, strength)
                               : IP_Soften3x3Rgb64(H(s), s->GetBits(), H(s), d, strength);
            };
            const CDIBPtr small = Extremes(11, 9, bits, 5);
            for (int strength = 0; strength <= 100; ++strength) {
                // Noise, not a blank image, so that a wrongly written padding or alpha byte shows
                // up. An 11-pixel row of 24 bits has 33 bytes of samples and 3 of padding.
                CDIBPtr out = Noise(11, 9, bits, 77);
                const auto want = ReferenceKernel(small, out, sharpen, strength);
                ASSERT_EQ(run(small, out->GetBits(), strength), 1);
                ASSERT_EQ(std::memcmp(out->GetBits(), want.data(), want.size()), 0) << strength;
            }
            // Widths 1 and 2 have no inner column at all, so they exercise the border handling
            // alone in images of more than three rows.
            for (auto [w, h] : {std::pair{1, 7}, std::pair{2, 9}, std::pair{301, 257}}) {
                const CDIBPtr source = Extremes(w, h, bits, uint32_t(w));
                const CDIBPtr before = Noise(w, h, bits, 3);
                const auto want = ReferenceKernel(source, before, sharpen, 37);
                for (int threads : {1, 2, 5, 15}) {
                    omp_set_num_threads(threads);
                    // Each thread count gets a fresh copy of the same earlier contents, since the
                    // reference was built on them.
                    CDIBPtr out = GetDIBManager()->CopyDIB(before);
                    ASSERT_EQ(run(source, out->GetBits(), 37), 1);
                    ASSERT_EQ(std::memcmp(out->GetBits(), want.data(), want.size()), 0) << w << "x" << h << " " << threads;
                }
                CDIBPtr inPlace = GetDIBManager()->CopyDIB(source);
                ASSERT_EQ(run(inPlace, inPlace->GetBits(), 37), 1);
                // In place the destination already holds the source, so the source is also passed
                // as the earlier contents. A routine that read a neighbour it had already
                // overwritten would fail here.
                EXPECT_EQ(std::memcmp(inPlace->GetBits(), ReferenceKernel(source, source, sharpen, 37).data(),
                                      want.size()), 0) << w << "x" << h;
            }
            omp_set_num_threads(omp_get_num_procs());
        }
}

// Progress counts finished rows on the calling thread, never going back; a cancel fails the run.
TEST(Kernel3x3Values, ProgressAndCancel) {
    const CDIBPtr source = Noise(301, 257, 24, 9);
    CDIBPtr out = Blank(301, 257, 24);
    std::vector<int> seen;
    auto record = [](void* c, int row, int total) {
        static_cast<std::vector<int>*>(c)->push_back(row);
        // The total is checked through the return value: anything but 257 asks for a cancel and
        // the run then fails.
        return total == 257 ? 1 : 0;
    };
    omp_set_num_threads(1);
    ASSERT_EQ(IP_Sharpen3x3Rgb24(H(source), source->GetBits(), out->GetBits(), 50, record, &seen), 1);
    // The two border rows are not reported, which leaves 257 - 2 = 255 calls, although the total
    // passed is still the full height.
    ASSERT_EQ(seen.size(), 255u);
    EXPECT_EQ(seen.front(), 1);
    EXPECT_EQ(seen.back(), 255);
    omp_set_num_threads(15);
    seen.clear();
    ASSERT_EQ(IP_Sharpen3x3Rgb24(H(source), source->GetBits(), out->GetBits(), 50, record, &seen), 1);
    // With several threads the number of calls is not fixed, so only their order is tested;
    // repeated values would pass.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(IP_Sharpen3x3Rgb24(H(source), source->GetBits(), out->GetBits(), 50,
                                 [](void*, int, int) { return 0; }, nullptr), 0);
    omp_set_num_threads(omp_get_num_procs());
}

}  // namespace
}  // namespace Kernel3x3Test_cpp
