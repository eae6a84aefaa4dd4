/*
 * Tests image helpers (fill, row and rectangle copies, averages), tone curves and a texture
 * overlay on small images with known pixels. Most calls signal refusal by returning 0, while the
 * mean brightness uses -1 because 0 is a real result there. The curve tests use one table entry
 * per channel level, 256 for 24-bit and 65536 for 64-bit images. They also compare the bytes
 * written by different numbers of OpenMP threads and cancel a run through the progress callback.
 */
#include "Effects/Curves.h"
#include "Effects/ImageHelpers.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace HelpersAndCurvesTest_cpp {
namespace {

using namespace testimg;

namespace {

// The colour is a COLORREF, with red in the low byte. 64-bit images scale it by 256 (255 gives
// 65280) but store the last argument unscaled in the fourth word. Grey images take just the low
// byte: 0x123456 fills 8 bits with 0x56, and 0x12 fills 16 bits with 0x1200.
TEST(ImageHelpers, FillByDepth) {
    CDIBPtr rgb = Blank(7, 5, 24), deep = Blank(9, 3, 64), grey = Blank(7, 1, 8), g16 = Blank(9, 3, 16);
    ASSERT_EQ(FillImage(rgb, 255, 0), 1);
    EXPECT_EQ(Pixel(rgb, 6, 4), 0xFF0000u);  // bytes 0, 0, 255
    ASSERT_EQ(FillImage(deep, 255, 7), 1);
    EXPECT_EQ(P64(deep, 8, 2)[0], 65280);
    EXPECT_EQ(P64(deep, 8, 2)[1], 0);
    EXPECT_EQ(P64(deep, 0, 0)[3], 7);
    ASSERT_EQ(FillImage(grey, 0x123456, 0), 1);
    EXPECT_EQ(Pixel(grey, 6, 0), 0x56u);
    ASSERT_EQ(FillImage(g16, 0x12, 0), 1);
    EXPECT_EQ(Pixel(g16, 8, 2), 0x1200u);
    EXPECT_EQ(FillImage(Blank(7, 5, 32), 1, 0), 0);
    EXPECT_EQ(FillImage(Blank(7, 5, 4), 1, 0), 0);
    EXPECT_EQ(FillImage(CDIBPtr(), 1, 0), 0);
}

TEST(ImageHelpers, RowCopiesAndRectangles) {
    const CDIBPtr source = Noise(9, 3, 24);
    CDIBPtr dest = Blank(9, 5, 24);
    // The numbers are the first destination row, the row after the last, and the first source row.
    // Here rows 1 and 2 are copied, and the check below compares both at once, as they lie next to
    // each other in memory.
    ASSERT_EQ(IP_CopyRows(source, dest, 1, 3, 1), 1);
    EXPECT_EQ(std::memcmp(dest->GetScanLine(1), source->GetScanLine(1), source->GetBytesPerLine() * 2), 0);
    // An empty range succeeds before the source row matters: 9 is far beyond the three rows of the
    // source.
    EXPECT_EQ(IP_CopyRows(source, dest, 3, 3, 9), 1);  // nothing to copy
    EXPECT_EQ(IP_CopyRows(source, dest, -1, 2, 0), 0);
    EXPECT_EQ(IP_CopyRows(source, dest, 0, 6, 0), 0);
    EXPECT_EQ(IP_CopyRows(source, dest, 0, 3, 1), 0);  // the source lacks a row
    const CDIBPtr wide = Noise(20, 3, 24);
    EXPECT_EQ(IP_CopyRows(wide, dest, 0, 1, 0), 0);    // its rows would overrun the destination's

    // A rectangle half outside the source: the inside part is copied, the rest stays.
    CDIBPtr part = Blank(4, 2, 24);
    // The fill marks pixels that must not be touched. Columns 9 and 10 of the rectangle lie
    // outside the 9-pixel source, so their blue byte must still be 1.
    FillImage(part, 0x010203, 0);
    const RECT r{7, 2, 11, 0};  // columns 7..10, memory rows 0..1
    IP_GetRect24(source, part, &r);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 4; ++j) {
            const uint8_t* got = part->GetScanLine(i) + 3 * j;
            if (j < 2)
                EXPECT_EQ(std::memcmp(got, source->GetScanLine(i) + 3 * (7 + j), 3), 0);
            else
                EXPECT_EQ(got[0], 1);  // blue of 0x010203
        }
    CDIBPtr back = Blank(9, 3, 24);
    IP_PutRect24(part, back, &r);
    // Byte 21 is column 7. Just two pixels, 6 bytes, fit before the right edge of the 9-pixel row;
    // the other two columns are cut off.
    EXPECT_EQ(std::memcmp(back->GetScanLine(1) + 21, part->GetScanLine(1), 6), 0);

    RECT clip{-5, -2, 30, 40};
    // The limits come as a pair for x and then a pair for y, unlike the left, top, right, bottom
    // order of a RECT.
    IP_ClipRect(&clip, 0, 9, 0, 3);
    EXPECT_EQ(clip, (RECT{0, 0, 9, 3}));
}

TEST(ImageHelpers, AverageAndBrightness) {
    CDIBPtr row = Blank(3, 1, 24);
    const uint8_t reds[3] = {1, 1, 2};
    for (int x = 0; x < 3; ++x)
        P24(row, x, 0)[2] = reds[x], P24(row, x, 0)[0] = 30;
    EXPECT_EQ(IP_AverageColor24(row), COLORREF(1 | 30 << 16));  // 4 / 3 truncated
    EXPECT_EQ(IP_AverageColor24(Blank(3, 1, 32)), 0u);

    CDIBPtr image = Blank(2, 1, 24), mask = Blank(2, 1, 8);
    std::memset(P24(image, 0, 0), 90, 3);
    std::memset(P24(image, 1, 0), 30, 3);
    // (90 + 30) / 2 = 60. With a mask, just the pixels whose mask byte is not zero count, so
    // marking the second one alone gives 30.
    EXPECT_EQ(IP_MeanBrightness24(image), 60);
    EXPECT_EQ(IP_MeanBrightness24(image, mask), 0);  // all-zero mask
    mask->GetScanLine(0)[1] = 1;
    EXPECT_EQ(IP_MeanBrightness24(image, mask), 30);
    EXPECT_EQ(IP_MeanBrightness24(Blank(2, 1, 32)), -1);
    // A mask of another size is refused, like an unsupported depth or a null image.
    EXPECT_EQ(IP_MeanBrightness24(image, Blank(3, 1, 8)), -1);
    EXPECT_EQ(IP_MeanBrightness24(CDIBPtr()), -1);
}

std::vector<int32_t> Identity(int n) {
    std::vector<int32_t> v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), 0);
    return v;
}

TEST(Curves, IdentityMarksAndClamping) {
    for (int bits : {24, 64}) {
        SCOPED_TRACE(bits);
        const int n = bits == 24 ? 256 : 65536, max = n - 1;
        const auto id = Identity(n);
        CDIBPtr a = Noise(7, 5, bits), out = Blank(7, 5, bits);
        // Marking is switched on by the last argument, yet identity curves clip nothing new, so no
        // pixel may turn red.
        ASSERT_EQ(IP_ApplyCurves(H(out), out->GetBits(), H(a), a->GetBits(), id.data(), id.data(), id.data(),
                                 id.data(), nullptr, nullptr, 1), 1);
        EXPECT_TRUE(SamePixels(out, a));

        // A master that maps every level to white: every pixel turns red unless it was white.
        std::vector<int32_t> top(static_cast<std::size_t>(n), max);
        if (bits == 24) {
            std::memset(P24(a, 1, 1), 255, 3);
        } else {
            for (int c = 0; c < 3; ++c)
                P64(a, 1, 1)[c] = 65535;
        }
        ASSERT_EQ(IP_ApplyCurves(H(out), out->GetBits(), H(a), a->GetBits(), top.data(), id.data(), id.data(),
                                 id.data(), nullptr, nullptr, 1), 1);
        // Red is the high byte of a 24-bit pixel value but the lowest word of a 64-bit one, so the
        // expected values differ by depth.
        const uint64_t red = bits == 24 ? 0xFF0000u : 0xFFFFu, white = bits == 24 ? 0xFFFFFFu : 0xFFFFFFFFFFFFull;
        // Drops the fourth word of 64-bit pixels, so that only the three colour channels are
        // compared.
        const uint64_t colour = bits == 24 ? 0xFFFFFFu : 0xFFFFFFFFFFFFull;
        EXPECT_EQ(Pixel(out, 0, 0) & colour, red);
        EXPECT_EQ(Pixel(out, 1, 1) & colour, white);
    }
    CDIBPtr eight = Noise(7, 5, 8), out = Blank(7, 5, 8);
    const auto id = Identity(256);
    EXPECT_EQ(IP_ApplyCurves(H(out), out->GetBits(), H(eight), eight->GetBits(), id.data(), id.data(), id.data(),
                             id.data(), nullptr, nullptr, 0), 0);
}

// On the row threads: the same bytes at every thread count, marks or not, and progress that
// counts finished rows up to the height and stops on a cancel.
TEST(Curves, SameBytesOnEveryThreadCountAndProgress) {
    for (int bits : {24, 64}) {
        const int n = bits == 24 ? 256 : 65536;
        std::vector<int32_t> master = Identity(n), red = Identity(n);
        // The master curve reaches the top level at four fifths of the range: for 8 bits, 204 * 5
        // / 4 = 255. Brighter input is clamped, which gives the marks something to act on. The
        // inverted red curve makes the channels differ.
        for (int v = 0; v < n; ++v)
            master[size_t(v)] = std::min(n - 1, v * 5 / 4), red[size_t(v)] = n - 1 - v;
        const auto id = Identity(n);
        const CDIBPtr a = Noise(301, 257, bits, 4);
        for (int marks : {0, 1}) {
            CDIBPtr one = Blank(301, 257, bits);
            omp_set_num_threads(1);
            ASSERT_EQ(IP_ApplyCurves(H(one), one->GetBits(), H(a), a->GetBits(), master.data(), red.data(), id.data(),
                                     id.data(), nullptr, nullptr, marks), 1);
            // 257 is a prime, so none of these thread counts can share the rows evenly. The
            // single-thread result is the reference.
            for (int threads : {2, 5, 15}) {
                omp_set_num_threads(threads);
                CDIBPtr many = Blank(301, 257, bits);
                ASSERT_EQ(IP_ApplyCurves(H(many), many->GetBits(), H(a), a->GetBits(), master.data(), red.data(),
                                         id.data(), id.data(), nullptr, nullptr, marks), 1);
                EXPECT_TRUE(SameBytes(one, many)) << bits << " " << marks << " " << threads;
            }
        }
        std::vector<int> seen;
        // The callback appends to the vector without a lock, so the reports have to arrive one at
        // a time even though rows finish on several threads. It asks to stop once half the rows
        // are done.
        auto record = [](void* c, int done, int total) {
            static_cast<std::vector<int>*>(c)->push_back(done);
            return done < total / 2 ? 1 : 0;
        };
        CDIBPtr out = Blank(301, 257, bits);
        EXPECT_EQ(IP_ApplyCurves(H(out), out->GetBits(), H(a), a->GetBits(), id.data(), id.data(), id.data(),
                                 id.data(), record, &seen, 0), 0);
        ASSERT_FALSE(seen.empty());
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        // The first report that can cancel is 257 / 2 = 128 or later. Rows finished on other
        // threads may push the last count higher, but not past the height.
        EXPECT_GE(seen.back(), 257 / 2);
        EXPECT_LE(seen.back(), 257);
    }
    // The thread count belongs to the whole process, so the 15 left by the loop must not reach
    // later tests.
    omp_set_num_threads(omp_get_num_procs());
}

TEST(Curves, TextureOverlay) {
    CDIBPtr source = Blank(9, 3, 24), texture = Blank(2, 2, 24), out = Blank(9, 3, 24);
    FillImage(source, RGB(100, 100, 100), 0);
    FillImage(texture, RGB(200, 0, 50), 0);
    std::memset(texture->GetScanLine(0), 0, 3);  // one black texel: the key
    // One parameter block serves all the calls below, so each step builds on the fields set before
    // it.
    TextureParams p;
    p.opacity = 0;
    ASSERT_EQ(IP_TextureOverlay(H(out), out->GetBits(), H(source), source->GetBits(), H(texture), texture->GetBits(),
                                &p, nullptr, nullptr), 1);
    EXPECT_TRUE(SamePixels(out, source));
    p.opacity = 100;
    ASSERT_EQ(IP_TextureOverlay(H(out), out->GetBits(), H(source), source->GetBits(), H(texture), texture->GetBits(),
                                &p, nullptr, nullptr), 1);
    // Column 3 shows texture column 3 % 2 = 1, as the texture repeats every two pixels.
    EXPECT_EQ(Pixel(out, 3, 0), Pixel(texture, 1, 0));  // tiled
    p.useKey = 1;  // key 0, 0, 0: the black texel shows the source
    p.opacity = 50;
    ASSERT_EQ(IP_TextureOverlay(H(out), out->GetBits(), H(source), source->GetBits(), H(texture), texture->GetBits(),
                                &p, nullptr, nullptr), 1);
    // The key is tested on the texel before blending. Without it, black at 50 percent would darken
    // this byte from 100 to 50.
    EXPECT_EQ(out->GetScanLine(0)[0], 100);
    EXPECT_EQ(out->GetScanLine(0)[3 * 1 + 2], 150);  // (100 + 200) / 2
    // Placed partly outside: cut at the edge, the rest copied.
    p.tile = 0, p.useKey = 0, p.x = 8, p.y = 2, p.opacity = 100;
    // At (8, 2) just texel (0, 0) falls inside the 9 by 3 image. With the key off its black is
    // copied like any other colour.
    ASSERT_EQ(IP_TextureOverlay(H(out), out->GetBits(), H(source), source->GetBits(), H(texture), texture->GetBits(),
                                &p, nullptr, nullptr), 1);
    EXPECT_EQ(out->GetScanLine(2)[3 * 8], 0);     // texture (0, 0), the black texel
    EXPECT_EQ(out->GetScanLine(2)[3 * 7], 100);   // left of the texture
    EXPECT_EQ(out->GetScanLine(1)[3 * 8], 100);   // below it
    CDIBPtr grey = Blank(9, 3, 8);
    // An 8-bit texture is refused even though source and output are valid 24-bit images.
    EXPECT_EQ(IP_TextureOverlay(H(out), out->GetBits(), H(source), source->GetBits(), H(grey), grey->GetBits(), &p,
                                nullptr, nullptr), 0);
}

}  // namespace
}  // namespace
}  // namespace HelpersAndCurvesTest_cpp
