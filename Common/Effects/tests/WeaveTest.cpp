#include "Effects/Weave.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

namespace WeaveTest_cpp {
namespace {

using namespace testimg;

TEST(Weave, Lattice) {
    struct Case {
        int strip, gap, w, h;
        int64_t d, e, p, s;
    };
    for (const Case& c : {Case{100, 100, 1000, 800, 80, 32, 112, 40},
                          Case{100, 125, 100, 100, 10, 6, 16, 5},    // a gap of 5 becomes 6
                          Case{100, 0, 100, 100, 10, 2, 12, 5},      // 0 becomes 2
                          Case{0, 100, 100, 100, 0, 2, 2, 0},
                          Case{-500, 100, 100, 100, 0, 2, 2, 0},
                          Case{10, 100, 100, 100, 1, 2, 3, 0}}) {
        const WeaveLattice l = MakeWeaveLattice(c.strip, c.gap, c.w, c.h);
        EXPECT_EQ(l.strip, c.d) << c.strip << ' ' << c.gap;
        EXPECT_EQ(l.gap, c.e) << c.strip << ' ' << c.gap;
        EXPECT_EQ(l.period, c.p) << c.strip << ' ' << c.gap;
        EXPECT_EQ(l.shade, c.s) << c.strip << ' ' << c.gap;
    }
}

TEST(Weave, StripsCrossAndShadeUnderTheirNeighbours) {
    CDIBPtr grey = Blank(1000, 800, 24);
    std::memset(grey->GetBits(), 128, grey->GetImageSize());
    CWeave f;
    CWeaveParams p;
    p.value3 = int(RGB(1, 2, 3));
    CDIBPtr out = f.Run(grey, p);
    ASSERT_FALSE(out.IsNull());
    auto at = [&](int x, int y) { return out->GetScanLine(y)[3 * x]; };  // blue, memory order
    auto shade = [](int P) { return 128 + int(std::pow(0.3, 4.0 * P / 40) * 0.8 * -255); };
    // d 80, p 112: crossing of periods (0, 0) shows the vertical strip, 102 from the row edge 112.
    EXPECT_EQ(at(10, 10), 128);
    // Row period 0, column period 1: the horizontal strip; column edges B are 80, 224, 304, ...
    EXPECT_EQ(at(120, 10), 128);        // 40 from 80: just outside the shade
    EXPECT_EQ(at(115, 10), shade(35));  // -3
    EXPECT_EQ(at(80, 10), 0);           // on the edge: -204
    // A row gap over a column strip: the vertical strip, 12 before the row edge 112.
    EXPECT_EQ(at(10, 100), shade(12));
    // Gap over gap: the gap colour, unshaded.
    EXPECT_EQ(at(100, 100), 3);
    EXPECT_EQ(out->GetScanLine(100)[3 * 100 + 2], 1);

    // No strip at all: the whole image is the gap colour; d = 1: no shading.
    CDIBPtr small = Noise(20, 10, 24, 3);
    CWeaveParams none;
    none.value1 = 0, none.value3 = int(RGB(7, 7, 7));
    CDIBPtr gap = f.Run(small, none);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(gap->GetScanLine(y)[3 * x], 7);
    CWeaveParams thin;
    thin.value1 = 100, thin.value3 = int(RGB(7, 7, 7));  // d = 1 on a side of 10
    CDIBPtr woven = f.Run(small, thin);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            const uint8_t* o = woven->GetScanLine(y) + 3 * x;
            EXPECT_TRUE(std::memcmp(o, small->GetScanLine(y) + 3 * x, 3) == 0 || (o[0] == 7 && o[1] == 7 && o[2] == 7));
        }
    for (int v : {INT_MIN, -1, 0, 1, 1000, 1000000, INT_MAX}) {
        CWeaveParams e;
        e.value1 = e.value2 = e.value3 = v;
        EXPECT_FALSE(f.Run(small, e).IsNull()) << v;
    }
}

}  // namespace
}  // namespace WeaveTest_cpp
