#include "Effects/LineDrawing.h"
#include "Effects/RedEye.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

namespace SmallRoutinesTest_cpp {
namespace {

using namespace testimg;

namespace {

struct Canvas {
    CDIBPtr image = Blank(12, 12, 24);
    int At(int x, int memoryRow) const { return image->GetScanLine(memoryRow)[3 * x]; }
    void Draw(LineRecord& line) {
        IP_DrawLine(&line, image->GetBits(), int(image->GetBytesPerLine()), 12, 12);
    }
};

TEST(LineDrawing, StreakTwoPixelsAcrossFadingToItsEnds) {
    auto draw = [](int x0, int y0, int x1, int y1) {
        Canvas c;
        DrawAntialiasedLine(x0, y0, x1, y1, c.image->GetBits(), int(c.image->GetBytesPerLine()), 12, 12);
        return c;
    };
    // Horizontal, on a row: half, full, half across; the intensity 1 - |2t - 1| along.
    const Canvas h = draw(0, 5, 10, 5);
    EXPECT_EQ(h.At(5, 5), 255);
    EXPECT_EQ(h.At(5, 4), 128);
    EXPECT_EQ(h.At(5, 6), 128);
    EXPECT_EQ(h.At(5, 3), 0);
    EXPECT_EQ(h.At(0, 5), 0);  // the ends are dark
    EXPECT_EQ(h.At(10, 5), 0);
    EXPECT_EQ(h.At(8, 5), 102);  // t = 0.8: 0.4 x 255
    EXPECT_EQ(h.image->GetScanLine(5)[3 * 5 + 2], 255);
    // Either direction draws the same pixels, and a steep line is the transposed shallow one.
    const Canvas back = draw(10, 5, 0, 5);
    EXPECT_TRUE(SameBytes(h.image, back.image));
    const Canvas v = draw(5, 0, 5, 10);
    for (int a = 0; a < 12; ++a)
        for (int b = 0; b < 12; ++b)
            ASSERT_EQ(v.At(a, b), h.At(b, a)) << a << " " << b;
    // Off the rows the band of two covers three pixels by 0.25, 1 and 0.75.
    const Canvas q = draw(1, 5, 9, 7);  // at x = 6 the centre is 6.25, t = 5 / 8
    const double w = 1 - std::abs(2 * 5 / 8.0 - 1);
    EXPECT_EQ(q.At(6, 5), int(255 * 0.25 * w + 0.5));
    EXPECT_EQ(q.At(6, 6), int(255 * w + 0.5));
    EXPECT_EQ(q.At(6, 7), int(255 * 0.75 * w + 0.5));
    // A brighter pixel stays; lines far outside the image draw only their inside part.
    Canvas c;
    std::memset(c.image->GetScanLine(5), 200, 36);
    DrawAntialiasedLine(0, 5, 10, 5, c.image->GetBits(), int(c.image->GetBytesPerLine()), 12, 12);
    EXPECT_EQ(c.At(1, 5), 200);
    EXPECT_EQ(c.At(5, 5), 255);
    DrawAntialiasedLine(-2000000000, -5, 2000000000, 20, c.image->GetBits(), int(c.image->GetBytesPerLine()), 12, 12);
    DrawAntialiasedLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX, c.image->GetBits(), int(c.image->GetBytesPerLine()), 12, 12);
    DrawAntialiasedLine(3, 3, 3, 3, c.image->GetBits(), int(c.image->GetBytesPerLine()), 12, 12);
    EXPECT_EQ(c.At(3, 3), 255);  // a point is its own middle
}

TEST(LineDrawing, FadesAndAntialiases) {
    Canvas c;
    LineRecord horizontal{0, 5, 10, 5};
    c.Draw(horizontal);
    EXPECT_EQ(c.At(0, 5), 127);
    EXPECT_EQ(c.At(5, 5), 255);
    EXPECT_EQ(c.At(9, 5), int(255 * 0.6));
    EXPECT_EQ(c.At(10, 5), 0);  // the end is not drawn
    EXPECT_EQ(c.image->GetScanLine(5)[3 * 5 + 2], 255);  // grey: all three bytes

    Canvas d;
    LineRecord diagonal{1, 1, 9, 9};
    d.Draw(diagonal);
    for (int t = 1; t < 9; ++t) {
        EXPECT_EQ(d.At(t, t), int(255 * (1 - std::abs(5 - t) / 8.0)));  // e = 0 at every step
        EXPECT_EQ(d.At(t, t + 1), 0);
    }

    Canvas e;
    LineRecord shallow{0, 0, 8, 2};  // slope 1/4: shares 255 - 64 and 64 after the first step
    e.Draw(shallow);
    EXPECT_EQ(e.At(1, 0), int(191 * (1 - 3 / 8.0)));
    EXPECT_EQ(e.At(1, 1), int(64 * (1 - 3 / 8.0)));

    LineRecord backwards{0, 10, 10, 0};
    Canvas f;
    f.Draw(backwards);
    EXPECT_EQ(backwards.x1, 10);
    EXPECT_EQ(backwards.y1, 0);
    EXPECT_EQ(backwards.x2, 0);
    EXPECT_EQ(backwards.y2, 10);

    Canvas g;  // crossing the border: drawn inside only
    LineRecord across{-5, -3, 20, 15};
    g.Draw(across);
    LineRecord vertical{3, 20, 3, -20};
    g.Draw(vertical);
    EXPECT_EQ(g.At(3, 0), 255);  // the middle of a line from 20 to -20 is row 0
    LineRecord point{4, 4, 4, 4};
    Canvas h;
    h.Draw(point);
    EXPECT_EQ(h.At(4, 4), 0);
}

TEST(RedEye, Measures) {
    EXPECT_DOUBLE_EQ(RedMetric(255, 0, 0), 1);
    EXPECT_DOUBLE_EQ(RedMetric(128, 128, 128), 0);
    EXPECT_NEAR(RedMetric(200, 100, 100), (20.0 / 110 - 0.1) / 0.9, 1e-12);
    EXPECT_EQ(RedMetric(0, 0, 0), 0);
    EXPECT_EQ(RedEyeProbability(0, 0, 0), 0);
    EXPECT_EQ(RedEyeProbability(0.3, 0.05, 0.05), 1);  // metric above 1/7 at low luminance
    EXPECT_NEAR(RedEyeProbability(0.2, 0.15, 0.15), 7 * RedMetric(20, 15, 15), 1e-12);
    EXPECT_EQ(IsPixelInEllipseBox(0, 0, 1, 1), 1);
    EXPECT_EQ(IsPixelInEllipseBox(1, 0, 1, 1), 0);
    EXPECT_EQ(IsPixelInEllipseBox(0, 0, 10, 10), 0);  // a corner
    EXPECT_EQ(IsInsideEllipse(3, 0, 3, 1), 1);
    EXPECT_EQ(IsInsideEllipse(3, 0.1, 3, 1), 0);
    EXPECT_EQ(IsRedDominant(60, 0, 0), 0);
    EXPECT_EQ(IsRedDominant(61, 60, 0), 1);
    EXPECT_EQ(IsRedDominant(61, 61, 0), 0);
    double y, i, q;
    RGBToYIQ(1, 1, 1, &y, &i, &q);
    EXPECT_NEAR(y, 1, 1e-12);
    EXPECT_NEAR(i, 0, 1e-12);
    EXPECT_NEAR(q, -0.005, 1e-12);
}

}  // namespace
}  // namespace
}  // namespace SmallRoutinesTest_cpp
