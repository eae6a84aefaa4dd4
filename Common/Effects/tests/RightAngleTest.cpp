/*
 * Checks turns by multiples of 90 degrees, mirrors, crops, pastes and the matching point and size
 * mappings. Rotated and Mirrored allocate a destination, call the routine and hand back the
 * result, which is compared pixel by pixel with the geometry or with another chain of turns. The
 * RightAngleDepth tests repeat this for each listed bit depth on noise images, where a misplaced
 * pixel is likely to show. The OpenMP thread count is shared by the whole process, so the test
 * that changes it sets it again at its end.
 */
#include "Effects/RightAngle.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cstring>

namespace RightAngleTest_cpp {
namespace {

using namespace testimg;

namespace {

// Gives a null image when the routine refuses, so callers can test for a refusal with IsNull.
CDIBPtr Rotated(const CDIBPtr& source, int angle) {
    // The C++ remainder keeps the sign, hence the added 360: -90 becomes 270, and 270 % 180 is 90,
    // a quarter turn with swapped sides. An angle of 45 gets an unswapped destination and is left
    // for the routine to refuse.
    const bool quarter = ((angle % 360) + 360) % 180 == 90;
    CDIBPtr out = quarter ? Blank(source->GetHeight(), source->GetWidth(), source->GetBitCount())
                          : Blank(source->GetWidth(), source->GetHeight(), source->GetBitCount());
    if (!IP_RotateRightAngle(H(source), source->GetBits(), H(out), out->GetBits(), angle))
        return {};
    return out;
}

CDIBPtr Mirrored(const CDIBPtr& source, int horizontal, int vertical) {
    CDIBPtr out = Blank(source->GetWidth(), source->GetHeight(), source->GetBitCount());
    // ASSERT macros need a function returning void, so a failure here is recorded and the image is
    // still returned.
    EXPECT_EQ(IP_Mirror(H(source), source->GetBits(), H(out), out->GetBits(), horizontal, vertical), 1);
    return out;
}

// The parameter is the number of bits per pixel.
class RightAngleDepth : public testing::TestWithParam<int> {};

TEST_P(RightAngleDepth, TurnsAndMirrorsComposeAsGeometrySays) {
    // Unequal sides reveal swapped axes, and at 1 bit a row of 7 pixels leaves a byte part-filled
    // while a row of 9 spills into a second one.
    for (auto [w, h] : {std::pair{7, 5}, std::pair{9, 3}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        const CDIBPtr a = Noise(w, h, GetParam());
        // A clockwise turn puts top-down pixel (x, y) at (h - 1 - y, x).
        const CDIBPtr r90 = Rotated(a, 90);
        ASSERT_FALSE(r90.IsNull());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(Pixel(r90, h - 1 - y, x), Pixel(a, x, y));

        CDIBPtr r = a;
        // Each turn writes to a new image, so a stays intact as the reference.
        for (int i = 0; i < 4; ++i)
            r = Rotated(r, 90);
        EXPECT_TRUE(SamePixels(r, a));
        EXPECT_TRUE(SamePixels(Rotated(r90, 270), a));
        EXPECT_TRUE(SamePixels(Rotated(a, -90), Rotated(a, 270)));
        EXPECT_TRUE(SamePixels(Rotated(a, 180), Mirrored(a, 1, 1)));
        EXPECT_TRUE(SamePixels(Rotated(Rotated(a, 180), 180), a));
        EXPECT_TRUE(SamePixels(Rotated(a, 360), a));
        EXPECT_TRUE(SamePixels(Rotated(a, -360), a));
        EXPECT_TRUE(SamePixels(Mirrored(Mirrored(a, 1, 0), 1, 0), a));
        EXPECT_TRUE(SamePixels(Mirrored(a, 0, 0), a));
        // With h = 5, the vertical mirror brings row 4 to row 0; the horizontal one below brings
        // the last column to column 0.
        EXPECT_EQ(Pixel(Mirrored(a, 0, 1), 2, 0), Pixel(a, 2, h - 1));
        EXPECT_EQ(Pixel(Mirrored(a, 1, 0), 0, 1), Pixel(a, w - 1, 1));
    }
}

// Large enough for the row threads: every turn lands each pixel where the geometry says, and the
// bytes are the same at every thread count (sub-byte depths included, whose destination bytes hold
// pixels of several source rows).
TEST_P(RightAngleDepth, TurnsOfLargeOddImagesAreTheSameOnEveryThreadCount) {
    const int bits = GetParam();
    // Besides the odd-sided picture, a single column and a single row turn into each other under a
    // quarter turn.
    for (auto [w, h] : {std::pair{301, 257}, std::pair{1, 700}, std::pair{700, 1}}) {
        const CDIBPtr a = Noise(w, h, bits, uint32_t(w + bits));
        for (int angle : {90, 180, 270}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << " " << angle);
            // The single-threaded result is checked against the geometry first, so the threaded
            // runs below need only a byte comparison with it.
            omp_set_num_threads(1);
            const CDIBPtr one = Rotated(a, angle);
            ASSERT_FALSE(one.IsNull());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Where source pixel (x, y) lands. For 301 x 257, pixel (0, 0) goes to (256,
                    // 0) at 90 degrees, to (300, 256) at 180 and to (0, 300) at 270.
                    const int tx = angle == 90 ? h - 1 - y : angle == 180 ? w - 1 - x : y;
                    const int ty = angle == 90 ? x : angle == 180 ? h - 1 - y : w - 1 - x;
                    ASSERT_EQ(Pixel(one, tx, ty), Pixel(a, x, y)) << x << "," << y;
                }
            for (int threads : {2, 5, 15}) {
                omp_set_num_threads(threads);
                const CDIBPtr many = Rotated(a, angle);
                ASSERT_EQ(std::memcmp(one->GetBits(), many->GetBits(), one->GetImageSize()), 0) << threads;
            }
        }
    }
    // The setting would otherwise carry over into later tests in this process.
    omp_set_num_threads(omp_get_num_procs());
}

TEST_P(RightAngleDepth, CropsAndPastesWithClipping) {
    const int bits = GetParam();
    const CDIBPtr a = Noise(9, 3, bits);
    CDIBPtr full = Blank(9, 3, bits);
    RECT all{0, 0, 9, 3};
    ASSERT_EQ(IP_CropRect(H(a), a->GetBits(), H(full), full->GetBits(), &all), 1);
    EXPECT_TRUE(SamePixels(full, a));

    CDIBPtr part = Blank(4, 2, bits);
    // Right and bottom are exclusive: 7 - 3 by 3 - 1 gives the 4 x 2 of the destination.
    RECT inner{3, 1, 7, 3};
    ASSERT_EQ(IP_CropRect(H(a), a->GetBits(), H(part), part->GetBits(), &inner), 1);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Pixel(part, x, y), Pixel(a, 3 + x, 1 + y));

    // Paste positions: whether it runs, and which destination pixels take which source pixels.
    const CDIBPtr source = Noise(7, 5, bits, 99);
    // The source is 7 x 5 and the destination 9 x 3. At (3, -4) only source row 4 remains, in
    // destination row 0, with columns 3 to 8 covered. A paste starting at the right or bottom
    // edge, as at (9, 0), is refused, and so is one ending before the left or top edge: at (-8, 0)
    // it ends at -1. At (-7, 0) it ends exactly at 0, which still counts as success.
    const struct {
        POINT at;
        int result;
    } cases[] = {
        {{0, 0}, 1},  {{-5, -3}, 1}, {{5, 1}, 1},  {{3, -4}, 1}, {{9, 0}, 0},
        {{0, 3}, 0},  {{-8, 0}, 0},  {{0, -6}, 0}, {{-7, 0}, 1},  // touches the edge, copies nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        CDIBPtr dest = Noise(9, 3, bits, 5);
        // The paste changes dest in place, so a copy supplies the expected value of each uncovered
        // pixel. After a refused paste that means the entire image.
        const CDIBPtr before = GetDIBManager()->CopyDIB(dest);
        EXPECT_EQ(IP_Paste(H(dest), dest->GetBits(), H(source), source->GetBits(), &c.at), c.result);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 9; ++x) {
                const int sx = x - c.at.x, sy = y - c.at.y;
                const bool covered = c.result && sx >= 0 && sx < 7 && sy >= 0 && sy < 5;
                ASSERT_EQ(Pixel(dest, x, y), covered ? Pixel(source, sx, sy) : Pixel(before, x, y))
                    << x << "," << y;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, RightAngleDepth, testing::Values(1, 4, 8, 16, 24, 64));

TEST(RightAngle, RefusesBadAnglesDepthsAndGeometry) {
    const CDIBPtr a = Noise(7, 5, 24);
    EXPECT_TRUE(Rotated(a, 45).IsNull());
    // Rotated does give this angle a 5 x 7 destination, as for -90, so the refusal is about the
    // angle and not the geometry.
    EXPECT_TRUE(Rotated(a, -450).IsNull());
    CDIBPtr wrong = Blank(7, 5, 24);  // a quarter turn needs 5 x 7
    EXPECT_EQ(IP_RotateRightAngle(H(a), a->GetBits(), H(wrong), wrong->GetBits(), 90), 0);
    CDIBPtr other = Blank(7, 5, 8);
    EXPECT_EQ(IP_Mirror(H(a), a->GetBits(), H(other), other->GetBits(), 1, 0), 0);
    // 32 bits are refused even with matching images, which is why that depth is absent from the
    // list above.
    const CDIBPtr a32 = Noise(7, 5, 32);
    CDIBPtr d32 = Blank(7, 5, 32);
    EXPECT_EQ(IP_Mirror(H(a32), a32->GetBits(), H(d32), d32->GetBits(), 1, 0), 0);
    EXPECT_EQ(IP_RotateRightAngle(H(a32), a32->GetBits(), H(d32), d32->GetBits(), 180), 0);

    CDIBPtr small = Blank(2, 2, 24);
    // In order: a negative left side, a right side past 7, a bottom past 5, an empty width, and a
    // rectangle that lies inside the source but is 3 wide for a destination of 2.
    for (RECT r : {RECT{-1, 0, 1, 2}, RECT{0, 0, 8, 2}, RECT{0, 0, 2, 6}, RECT{3, 0, 3, 2}, RECT{0, 0, 3, 2}})
        EXPECT_EQ(IP_CropRect(H(a), a->GetBits(), H(small), small->GetBits(), &r), 0);
}

TEST(RightAngle, ProgressReportsGrowingPercentsAndCancels) {
    const CDIBPtr a = Noise(9, 3, 8);
    CDIBPtr out = Blank(3, 9, 8);
    std::vector<int> seen;
    auto record = [](void* c, int done, int total) {
        // Packs both arguments into one number: 33 of 100 is stored as 33100. The lambda captures
        // nothing, so that it converts to a plain function pointer, and reaches the vector through
        // the context argument.
        static_cast<std::vector<int>*>(c)->push_back(done * 1000 + total);
        return 1;
    };
    ASSERT_EQ(IP_RotateRightAngle(H(a), a->GetBits(), H(out), out->GetBits(), 90, record, &seen), 1);
    // The source has three rows, and the reports are 33, 66 and 100 percent, rounded down.
    EXPECT_EQ(seen, (std::vector<int>{33100, 66100, 100100}));
    auto cancel = [](void*, int, int) { return 0; };
    EXPECT_EQ(IP_RotateRightAngle(H(a), a->GetBits(), H(out), out->GetBits(), 90, cancel, nullptr), 0);
}

TEST(RightAngle, PointsAndSizesFollowTheTurn) {
    POINT points[] = {{0, 0}, {6, 0}, {2, 4}, {6, 4}};
    const POINT original[] = {{0, 0}, {6, 0}, {2, 4}, {6, 4}};
    RotatePointsRightAngle(7, 5, 90, points, 4);
    // By (h - 1 - y, x) with h = 5, the point (6, 0) moves to (5 - 1 - 0, 6).
    EXPECT_EQ(points[1], (POINT{4, 6}));
    // The size passed is the one before this turn, so the image already turned is 5 x 7. The
    // opposite turn has to restore all four points.
    RotatePointsRightAngle(5, 7, 270, points, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(points[i], original[i]);
    RotatePointsRightAngle(7, 5, -180, points, 4);
    // A half turn maps (2, 4) to (7 - 1 - 2, 5 - 1 - 4).
    EXPECT_EQ(points[2], (POINT{4, 0}));
    SIZE s;
    EXPECT_EQ(*RotateSizeRightAngle(&s, 7, 5, -90), (SIZE{5, 7}));
    EXPECT_EQ(*RotateSizeRightAngle(&s, 7, 5, 180), (SIZE{7, 5}));
}

}  // namespace

namespace {

TEST(RightAngle, LargePasteRunsInParallelRows) {
    const CDIBPtr source = Noise(640, 420, 8, 3);
    CDIBPtr dest = Blank(700, 430, 8);
    const POINT at{-20, 15};
    ASSERT_EQ(IP_Paste(H(dest), dest->GetBits(), H(source), source->GetBits(), &at), 1);
    // Starting at x = -20, destination column 0 takes source column 20, and row 15 takes source
    // row 0.
    EXPECT_EQ(Pixel(dest, 0, 15), Pixel(source, 20, 0));
    // The source ends at column 620, exclusive, and would end at row 435 but is clipped at 430.
    // The last covered pixel is therefore (619, 429), from source (639, 414), and the next column
    // keeps its zero.
    EXPECT_EQ(Pixel(dest, 619, 429), Pixel(source, 639, 414));
    EXPECT_EQ(Pixel(dest, 620, 429), 0u);
}

}  // namespace
}  // namespace
}  // namespace RightAngleTest_cpp
