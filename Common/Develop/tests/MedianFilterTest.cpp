#include "Develop/MedianFilter.h"
#include "Develop/RegisterCorrectionFilters.h"

#include "ImageLibTesting/TestImages.h"
#include "PeerFilters.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace MedianFilterTest_cpp {
namespace {

using namespace testimg;

namespace {

CDIBPtr Grey(int w, int h, std::initializer_list<int> topDown) {
    CDIBPtr image = Blank(w, h, 8);
    auto it = topDown.begin();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image->GetScanLine(h - 1 - y)[x] = uint8_t(*it++);
    return image;
}

CDIBPtr MedianOf(const CDIBPtr& source, int mode) {
    CMedian median;
    CMedianParams p;
    p.mode = mode;
    return median.Run(source, p);
}

CDIBPtr Despeckle(const CDIBPtr& source, FilterProgressFunc progress = nullptr, void* data = nullptr) {
    CDespeckle filter;
    CDespeckleParams p;
    p.progressFunc = progress;
    p.progressData = data;
    return filter.Run(source, p);
}

// Top-down grey samples of an 8-bit image, rows packed.
std::vector<uint8_t> Packed(const CDIBPtr& image) {
    std::vector<uint8_t> out;
    for (int y = 0; y < image->GetHeight(); ++y)
        for (int x = 0; x < image->GetWidth(); ++x)
            out.push_back(uint8_t(Pixel(image, x, y)));
    return out;
}

}  // namespace

TEST(Median, EdgeTable) {
    // 2 x 2 square: every pixel a corner of 4 samples, the second smallest.
    EXPECT_EQ(Packed(MedianOf(Grey(2, 2, {10, 40, 30, 20}), 0)), (std::vector<uint8_t>{20, 20, 20, 20}));
    // 3 x 3 of 1..9: square, plus, X.
    CDIBPtr nine = Grey(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    // corners: 4 samples (lower middle); edges 6; centre 9.
    EXPECT_EQ(Packed(MedianOf(nine, 0)), (std::vector<uint8_t>{2, 3, 3, 4, 5, 5, 5, 6, 6}));
    // plus: corners 3 samples, edges 4, centre 5. Top row middle: {2, 1, 3, 5} -> 2.
    EXPECT_EQ(Packed(MedianOf(nine, 1)), (std::vector<uint8_t>{2, 2, 3, 4, 5, 5, 7, 7, 8}));
    // X: corners keep the source; edges {centre, two diagonals}; centre {1, 3, 5, 7, 9}.
    EXPECT_EQ(Packed(MedianOf(nine, 2)), (std::vector<uint8_t>{1, 4, 3, 4, 5, 6, 7, 6, 9}));
    // One row or one column keeps the source; so does a mode of another number.
    CDIBPtr row = Grey(5, 1, {9, 1, 7, 3, 5});
    for (int mode : {0, 1, 2})
        EXPECT_TRUE(SamePixels(MedianOf(row, mode), row));
    CDIBPtr column = Grey(1, 4, {9, 1, 7, 3});
    EXPECT_TRUE(SamePixels(MedianOf(column, 0), column));
    EXPECT_TRUE(SamePixels(MedianOf(Grey(1, 1, {42}), 0), Grey(1, 1, {42})));
    EXPECT_TRUE(SamePixels(MedianOf(nine, 7), nine));
    EXPECT_TRUE(SamePixels(MedianOf(nine, INT32_MIN), nine));

    // Each channel its own median; the fourth word of 64-bit pixels is left as created (0).
    CDIBPtr deep = Noise(7, 5, 64, 3);
    CDIBPtr out = MedianOf(deep, 0);
    uint16_t v[9];
    for (int c = 0; c < 3; ++c) {
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                v[n++] = P64(deep, 3 + dx, 2 + dy)[c];
        std::nth_element(v, v + 4, v + 9);
        EXPECT_EQ(P64(out, 3, 2)[c], v[4]);
    }
    EXPECT_EQ(P64(out, 3, 2)[3], 0);
}

TEST(Median, SquareEqualsVipsRankAwayFromTheBorders) {
    SKIP_VIPS_UNDER_TSAN();
    for (int bands : {1, 3}) {
        const int w = 61, h = 47;
        CDIBPtr source = Noise(w, h, bands == 1 ? 8 : 24, 21);
        std::vector<uint8_t> packed;
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = source->GetScanLine(h - 1 - y);
            packed.insert(packed.end(), row, row + size_t(w) * bands);
        }
        const std::vector<uint8_t> vips = peers::VipsRank(packed, w, h, bands, 3, 4);
        ASSERT_EQ(vips.size(), packed.size());
        CDIBPtr ours = MedianOf(source, 0);
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x)
                for (int c = 0; c < bands; ++c)
                    ASSERT_EQ(ours->GetScanLine(h - 1 - y)[x * bands + c], vips[(size_t(y) * w + x) * bands + c])
                        << x << "," << y;
    }
}

TEST(Median, BandsGiveTheSameBytesAtOneAndFifteenThreads) {
    RegisterCorrectionFilters();
    for (int bits : {8, 16, 24, 64})
        for (int mode : {0, 1, 2}) {
            CDIBPtr source = Noise(23, 301, bits, 5);
            CMedian median;
            CMedianParams p;
            p.mode = mode;
            median.SetMaxThreads(1);
            CDIBPtr one = median.Run(source, p);
            median.SetMaxThreads(15);
            CDIBPtr many = median.Run(source, p);
            ASSERT_FALSE(one.IsNull());
            EXPECT_EQ(std::memcmp(one->GetBits(), many->GetBits(), one->GetImageSize()), 0) << bits << " " << mode;
        }
}

TEST(Despeckle, HullStepsAndBorders) {
    // Plane of 5 x 5 samples of 100 with a spike of 110 in the middle, border repeating the edge.
    const int w = 5, h = 5, W = w + 2;
    std::vector<uint8_t> plane(size_t(W) * (h + 2), 100), scratch(plane.size());
    plane[size_t(3) * W + 3] = 110;
    CDespeckle::HullPass8(0, 1, -1, w, h, plane.data(), scratch.data());
    EXPECT_EQ(plane[size_t(3) * W + 3], 108);  // sweep A and sweep B each one step
    for (size_t i = 0; i < plane.size(); ++i) {
        if (i != size_t(3) * W + 3) {
            EXPECT_EQ(plane[i], 100) << i;
        }
    }  // a flat area, its edge too, is never touched

    // A flat image stays flat through all sixteen passes, its border included (no dark rim).
    CDIBPtr flat = Blank(7, 5, 8);
    for (int y = 0; y < 5; ++y)
        std::memset(flat->GetScanLine(y), 200, 7);
    EXPECT_TRUE(SamePixels(Despeckle(flat), flat));
    CDIBPtr flat16 = Blank(7, 5, 16);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            reinterpret_cast<uint16_t*>(flat16->GetScanLine(y))[x] = 51111;
    EXPECT_TRUE(SamePixels(Despeckle(flat16), flat16));

    // 16 bits move by 256 with thresholds of 256 and 512: a neighbour 535 brighter lifts a sample
    // by one step; one 400 brighter does not.
    std::vector<uint16_t> deep(size_t(W) * (h + 2), 65000), deepScratch(deep.size());
    deep[size_t(3) * W + 4] = 65535;
    deep[size_t(5) * W + 4] = 65400;
    CDespeckle::HullPass16(1, 0, 1, w, h, deep.data(), deepScratch.data());
    EXPECT_EQ(deep[size_t(3) * W + 3], 65000 + 256);
    EXPECT_EQ(deep[size_t(5) * W + 3], 65000);
    // Brightening mirrors darkening: a neighbour one level brighter lifts nothing.
    std::vector<uint8_t> low(size_t(W) * (h + 2), 100);
    low[size_t(3) * W + 4] = 101;
    CDespeckle::HullPass8(1, 0, 1, w, h, low.data(), scratch.data());
    EXPECT_EQ(low[size_t(3) * W + 3], 100);

    // 1 x 1 and 2 x 2 images run.
    EXPECT_FALSE(Despeckle(Grey(1, 1, {9})).IsNull());
    EXPECT_FALSE(Despeckle(Grey(2, 2, {9, 200, 0, 255})).IsNull());
}

TEST(Despeckle, ProgressSteps) {
    struct Seen {
        std::vector<int> done;
        int refuseAt = -1;
    } seen;
    auto record = [](void* d, int done, int total) {
        auto* s = static_cast<Seen*>(d);
        s->done.push_back(done);
        return done == s->refuseAt ? 0 : 1;
    };
    ASSERT_FALSE(Despeckle(Noise(7, 5, 24), record, &seen).IsNull());
    ASSERT_EQ(seen.done.size(), size_t(1 + 48 + 1));
    EXPECT_EQ(seen.done.front(), 4);
    EXPECT_EQ(seen.done[48], 52);
    EXPECT_EQ(seen.done.back(), 56);
    seen = {};
    seen.refuseAt = 56;  // the final call too
    EXPECT_TRUE(Despeckle(Noise(7, 5, 24), record, &seen).IsNull());
}

TEST(Despeckle, AgreesWithImageMagickOnGreyNoise) {
    const int w = 160, h = 120;
    CDIBPtr source = Noise(w, h, 8, 77);
    // Smooth noise with specks: a ramp plus a few bright and dark outliers.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t& v = source->GetScanLine(y)[x];
            v = uint8_t(60 + x / 2 + y / 2 + (v % 9) + (v > 250 ? 100 : 0) - (v < 5 ? 50 : 0));
        }
    // Directions count rows in memory order: ImageMagick gets the rows as they lie in memory.
    auto memoryOrder = [&](const CDIBPtr& image) {
        std::vector<uint8_t> out;
        for (int y = 0; y < h; ++y)
            out.insert(out.end(), image->GetScanLine(y), image->GetScanLine(y) + w);
        return out;
    };
    const std::vector<uint8_t> magick = peers::MagickDespeckle(memoryOrder(source), w, h);
    ASSERT_EQ(magick.size(), size_t(w) * h);
    const std::vector<uint8_t> ours = memoryOrder(Despeckle(source));
    int same = 0, interior = 0;
    // Our border repeats the edge where ImageMagick reads 0; pixels near it may differ.
    for (int y = 4; y < h - 4; ++y)
        for (int x = 4; x < w - 4; ++x, ++interior)
            same += ours[size_t(y) * w + x] == magick[size_t(y) * w + x];
    EXPECT_GE(same * 100, interior * 99) << same << " of " << interior;
}

}  // namespace
}  // namespace MedianFilterTest_cpp
