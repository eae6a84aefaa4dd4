#include "Effects/Dauber.h"
#include "Effects/RegisterArtisticFilters.h"
#include "Effects/StrokePointList.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace DauberTest_cpp {
namespace {

using namespace testimg;

namespace {

class Dauber : public ::testing::Test {
protected:
    void SetUp() override { RegisterArtisticFilters(); }
};

CDIBPtr Flat(int w, int h, uint8_t b, uint8_t g, uint8_t r) {
    CDIBPtr image = Blank(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            P24(image, x, y)[0] = b, P24(image, x, y)[1] = g, P24(image, x, y)[2] = r;
    return image;
}

bool AllOf(const CDIBPtr& image, uint8_t b, uint8_t g, uint8_t r) {
    for (int y = 0; y < image->GetHeight(); ++y)
        for (int x = 0; x < image->GetWidth(); ++x)
            if (Pixel(image, x, y) != (uint64_t(r) << 16 | uint64_t(g) << 8 | b))
                return false;
    return true;
}

}  // namespace

TEST(StrokePointList, CapacityMembershipAndRotation) {
    StrokePointList list;
    ASSERT_EQ(list.Init(3), 1);
    EXPECT_EQ(list.Append(2, 0), 1);
    EXPECT_EQ(list.Append(1, 1), 1);
    EXPECT_EQ(list.Append(-3, 4), 1);
    EXPECT_EQ(list.Append(9, 9), 0);  // full
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Contains(1, 1), 1);
    EXPECT_EQ(list.Contains(1, 2), 0);
    EXPECT_EQ(list.Contains(4, -3), 0);
    list.Rotate(90);
    // (2, 0) -> (0, 2); (1, 1) -> (-1, 1); (-3, 4) -> (-4, -3), each trunc(v + 0.5).
    const int expected[3][2] = {{0, 2}, {0, 1}, {-3, -2}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list[i].x, expected[i][0]) << i;
        EXPECT_EQ(list[i].y, expected[i][1]) << i;
    }
    list.Rotate(1e308 * 10);  // not finite: left as it is
    EXPECT_EQ(list[2].x, -3);
    EXPECT_EQ(list.Init(-5), 1);
    EXPECT_EQ(list.Append(0, 0), 0);
}

TEST_F(Dauber, SameSeedSameImageAndStrokesPaintMeans) {
    CDIBPtr source = Noise(90, 61, 24, 3);
    CDauber dauber;
    CDauberParams p;
    CDIBPtr a = dauber.Run(source, p), b = dauber.Run(source, p);
    ASSERT_FALSE(a.IsNull());
    EXPECT_TRUE(SameBytes(a, b));
    CDauberParams other = p;
    other.value5 = 2;
    EXPECT_FALSE(SameBytes(a, dauber.Run(source, other)));
    EXPECT_FALSE(SameBytes(a, source));
    // Strokes paint the mean of a flat image: it stays flat.
    EXPECT_TRUE(AllOf(dauber.Run(Flat(40, 30, 10, 20, 30), p), 10, 20, 30));
    // Without the source and with no stroke starts the result is the background colour.
    CDauberParams none = p;
    none.value2 = -1, none.value3 = 0, none.value4 = int32_t(RGB(200, 100, 50));
    EXPECT_TRUE(AllOf(dauber.Run(source, none), 50, 100, 200));
    EXPECT_EQ(dauber.GetTypeId(), 5);
    EXPECT_EQ(dauber.GetDisplayName(), L"Dauber");
}

TEST_F(Dauber, FurryEdgesTables) {
    CDIBPtr source = Noise(50, 40, 24, 5);
    CFurryEdges furry;
    CFurryEdgesParams p;
    p.value3 = 1000;  // strokes of 12 points (at 150 this small image gets one-point strokes)
    CDIBPtr a = furry.Run(source, p), b = furry.Run(source, p);
    ASSERT_FALSE(a.IsNull());
    EXPECT_TRUE(SameBytes(a, b));
    EXPECT_FALSE(SameBytes(a, source));
    // Threshold 255 starts no stroke: the source copy, or the background.
    CFurryEdgesParams still = p;
    still.value2 = 255;
    EXPECT_TRUE(SameBytes(furry.Run(source, still), source));
    still.value7 = 0;
    EXPECT_TRUE(AllOf(furry.Run(source, still), 255, 255, 255));
    // A flat image has no edges: with keep source cleared the result is the background.
    CFurryEdgesParams flat = p;
    flat.value7 = 0, flat.value1 = 1000;
    EXPECT_TRUE(AllOf(furry.Run(Flat(30, 20, 9, 9, 9), flat), 255, 255, 255));
    // The edge map of one image is never reused for another of the same size and kernel.
    CDIBPtr flatSource = Flat(50, 40, 9, 9, 9);
    furry.Run(source, flat);
    EXPECT_TRUE(AllOf(furry.Run(flatSource, flat), 255, 255, 255));
}

TEST_F(Dauber, FurryEdgesAtNinetyDegreesRunAlongTheRows) {
    // A white dot on black; strokes turned by 89 to 91 degrees leave it along its rows.
    CDIBPtr source = Flat(200, 80, 0, 0, 0);
    for (int y = 38; y < 42; ++y)
        for (int x = 150; x < 154; ++x)
            std::memset(P24(source, x, y), 255, 3);
    CFurryEdgesParams p;
    p.value1 = 1000, p.value3 = 1000, p.value5 = 1, p.value9 = 90, p.value10 = 1;
    p.value4 = detail::Preset(3);  // "Edge Detect 3x3", as the batch operation loads
    // The box of changed pixels: at 90 degrees wider than tall, at 0 (along the columns) the
    // other way round.
    auto extent = [&](int direction) {
        p.value9 = direction;
        CFurryEdges furry;
        CDIBPtr out = furry.Run(source, p);
        int left = 200, right = -1, top = 80, bottom = -1;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 200; ++x)
                if (Pixel(out, x, y) != Pixel(source, x, y))
                    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                    bottom = std::max(bottom, y);
        return std::pair<int, int>{right - left, bottom - top};
    };
    const auto [wide, tall] = extent(90);
    EXPECT_GT(wide, 2 * tall) << wide << " " << tall;
    const auto [wide0, tall0] = extent(0);
    EXPECT_GT(tall0, 2 * wide0) << wide0 << " " << tall0;
}

TEST_F(Dauber, ExtremeFieldValuesGiveAnImage) {
    CDIBPtr source = Noise(23, 17, 24, 8);
    const int values[] = {INT_MIN, -1000000, -1, 0, 1, 200, 999, 1000, 32767, 32768, 1000000, INT_MAX};
    for (int v : values) {
        CDauberParams d;
        d.strength = d.value2 = d.value3 = d.value4 = d.value5 = v;
        CFurryEdgesParams f;
        f.value1 = f.value2 = f.value3 = f.value5 = f.value6 = f.value7 = f.value9 = f.value10 = f.value11 = v;
        f.value8 = COLORREF(v);
        CDauber dauber;
        CFurryEdges furry;
        EXPECT_FALSE(dauber.Run(source, d).IsNull()) << v;
        EXPECT_FALSE(furry.Run(source, f).IsNull()) << v;
    }
    CDauber dauber;
    EXPECT_TRUE(dauber.Run(Noise(4, 4, 8), CDauberParams{}).IsNull() == false);  // converted to 24 bits
    auto stop = [](void*, int, int) { return 0; };
    CDauberParams cancelled;
    cancelled.progressFunc = stop;
    EXPECT_TRUE(dauber.Run(source, cancelled).IsNull());
    CFurryEdgesParams cancelledFurry;
    cancelledFurry.progressFunc = stop;
    CFurryEdges furry;
    EXPECT_TRUE(furry.Run(source, cancelledFurry).IsNull());
}

}  // namespace
}  // namespace DauberTest_cpp
