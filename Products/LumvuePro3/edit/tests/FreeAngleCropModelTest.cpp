// The free-angle crop: the tool's events shape a rectangle that stays a rectangle in image pixels,
// and the cut stands it upright. The cut is checked on a picture that ImageMagick draws with a
// leaning red rectangle of known corners on blue.
#include "Edit/FreeAngleCropModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "ImageLibTesting/TestImages.h"

namespace FreeAngleCropModelTest_cpp {
namespace {
namespace {

using testimg::Flat24;
using testimg::P24;

constexpr int kWidth = 400, kHeight = 300;

FreeAngleCropModel Model() {
    FreeAngleCropModel m;
    m.SetImageSize(kWidth, kHeight);
    return m;
}

// A normalized point (vertical axis up) of an image pixel.
FreeAnglePointDrag DragTo(int index, double x, double y) { return {x / kWidth, 1 - y / kHeight, index}; }

double SideLength(const FreeAngleCropModel& m, int a, int b) {
    const auto& c = m.GetCorners();
    return std::hypot(c[size_t(b)].x - c[size_t(a)].x, c[size_t(b)].y - c[size_t(a)].y);
}

TEST(FreeAngleCropModel, ToolEventsShapeARectangle) {
    struct Case {
        const char* what;
        double turn;  // radians, anticlockwise, before the drag
        int index;
        double x, y;  // image pixels of the drag
        double width, height, angle;
    } cases[] = {
        {"corner 4 from the click", 0, 4, 300, 250, 200, 150, 0},
        {"corner 4 over the click", 0, 4, 40, 50, 60, 50, 0},
        {"bottom side down", 0, 5, 999, 270, 100, 170, 0},
        {"right side in", 0, 3, 150, 999, 50, 100, 0},
        {"turned by 30 degrees, then the bottom side", std::numbers::pi / 6, -1, 0, 0, 100, 100, -30},
    };
    for (const Case& c : cases) {
        FreeAngleCropModel m = Model();
        const double click[2] = {100.0 / kWidth, 1 - 100.0 / kHeight};
        ASSERT_TRUE(m.Apply(kFreeAngleFirstClick, click));
        const FreeAnglePointDrag grow = DragTo(4, 200, 200);
        ASSERT_TRUE(m.Apply(kFreeAnglePointDrag, &grow));
        if (c.turn != 0) {
            ASSERT_TRUE(m.Apply(kFreeAngleRotate, &c.turn));
        }
        if (c.index >= 0) {
            const FreeAnglePointDrag drag = DragTo(c.index, c.x, c.y);
            ASSERT_TRUE(m.Apply(kFreeAnglePointDrag, &drag));
        }
        const FreeAngleCropModel::Upright r = m.GetUpright();
        EXPECT_NEAR(r.width, c.width, 1e-9) << c.what;
        EXPECT_NEAR(r.height, c.height, 1e-9) << c.what;
        EXPECT_NEAR(r.angle, c.angle, 1e-9) << c.what;
        // Still a rectangle: opposite sides equal, diagonals equal.
        EXPECT_NEAR(SideLength(m, 0, 1), SideLength(m, 2, 3), 1e-9) << c.what;
        EXPECT_NEAR(SideLength(m, 0, 2), SideLength(m, 1, 3), 1e-9) << c.what;
    }
}

TEST(FreeAngleCropModel, AMoveAndATurnKeepTheSizeAndTheQuadHasItsMidpoints) {
    FreeAngleCropModel m = Model();
    m.SetRect(100, 100, 300, 200);
    const double by[2] = {0.1, 0.1};  // right and up
    ASSERT_TRUE(m.Apply(kFreeAngleMove, by));
    EXPECT_NEAR(m.GetUpright().centre.x, 240, 1e-9);
    EXPECT_NEAR(m.GetUpright().centre.y, 120, 1e-9);
    const double turn = -std::numbers::pi / 2;  // a quarter clockwise: the picture is not stood on its side
    ASSERT_TRUE(m.Apply(kFreeAngleRotate, &turn));
    EXPECT_NEAR(m.GetUpright().width, 100, 1e-9);
    EXPECT_NEAR(m.GetUpright().height, 200, 1e-9);
    EXPECT_NEAR(m.GetUpright().angle, 0, 1e-9);
    FreeAngleQuad quad;
    m.WriteQuad(quad);
    for (int i = 1; i < 8; i += 2) {
        EXPECT_NEAR(quad.points[i].x, (quad.points[i - 1].x + quad.points[(i + 1) % 8].x) / 2, 1e-12);
        EXPECT_NEAR(quad.points[i].y, (quad.points[i - 1].y + quad.points[(i + 1) % 8].y) / 2, 1e-12);
    }
    const int unknown = 99;
    EXPECT_FALSE(m.Apply(16, &unknown));
}

// A binary PPM that ImageMagick writes, read into a 24-bit picture.
CDIBPtr MagickPicture(const std::string& draw) {
    const std::string command = "convert -size " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                                " xc:blue -fill red -draw '" + draw + "' -depth 8 ppm:-";
    std::vector<uint8_t> ppm;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        uint8_t buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) ppm.insert(ppm.end(), buffer, buffer + n);
        pclose(pipe);
    }
    size_t at = 0;
    for (int lines = 0; lines < 3 && at < ppm.size(); ++at)
        if (ppm[at] == '\n') ++lines;
    if (ppm.size() < at + size_t(kWidth) * kHeight * 3)
        return {};
    CDIBPtr image = Flat24(kWidth, kHeight, 0, 0, 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* rgb = ppm.data() + at + 3 * (size_t(y) * kWidth + x);
            uint8_t* bgr = P24(image, x, y);
            bgr[0] = rgb[2], bgr[1] = rgb[1], bgr[2] = rgb[0];
        }
    return image;
}

TEST(FreeAngleCropModel, TheCutStandsALeaningRectangleUpright) {
    // A 160 x 90 rectangle around (200, 150) leaning 20 degrees clockwise.
    const double a = 20 * std::numbers::pi / 180, cs = std::cos(a), sn = std::sin(a);
    const auto corner = [&](double u, double v) {
        return FreeAnglePoint{200 + u * cs - v * sn, 150 + u * sn + v * cs};
    };
    std::string polygon = "polygon";
    for (const auto& [u, v] : {std::pair{-80.0, -45.0}, {80.0, -45.0}, {80.0, 45.0}, {-80.0, 45.0}}) {
        const FreeAnglePoint p = corner(u, v);
        polygon += " " + std::to_string(p.x) + "," + std::to_string(p.y);
    }
    const CDIBPtr picture = MagickPicture(polygon);
    ASSERT_FALSE(picture.IsNull()) << "ImageMagick's convert did not answer";

    // The crop 4 pixels inside the red rectangle, shaped as the user does: a click, a drag of
    // corner 4 to an upright 152 x 82, then a turn of 20 degrees clockwise.
    FreeAngleCropModel m = Model();
    const double click[2] = {124.0 / kWidth, 1 - 109.0 / kHeight};
    ASSERT_TRUE(m.Apply(kFreeAngleFirstClick, click));
    const FreeAnglePointDrag grow = DragTo(4, 276, 191);
    ASSERT_TRUE(m.Apply(kFreeAnglePointDrag, &grow));
    const double turn = -a;
    ASSERT_TRUE(m.Apply(kFreeAngleRotate, &turn));
    EXPECT_NEAR(m.GetCorners()[0].x, corner(-76, -41).x, 1e-9);
    EXPECT_NEAR(m.GetCorners()[0].y, corner(-76, -41).y, 1e-9);

    CDIBPtr cut;
    ASSERT_TRUE(CutFreeAngleCrop(picture, m, cut));
    ASSERT_EQ(cut->GetWidth(), 152);
    ASSERT_EQ(cut->GetHeight(), 82);
    int blue = 0;
    for (int y = 0; y < 82; ++y)
        for (int x = 0; x < 152; ++x) {
            uint8_t bgr[3];
            cut->GetPixelRGB(x, y, bgr);
            if (bgr[0] > 64 || bgr[2] < 192) ++blue;
        }
    // A rectangle cut in the wrong place or at the wrong lean takes blue from beyond the red;
    // rounding the centre to a pixel may touch a line of it.
    EXPECT_LT(blue, 152 + 82) << "pixels not red";

    CDIBPtr none;
    FreeAngleCropModel empty = Model();
    EXPECT_FALSE(m.Apply(kFreeAngleFirstClick, nullptr));
    ASSERT_TRUE(empty.Apply(kFreeAngleFirstClick, click));
    EXPECT_FALSE(CutFreeAngleCrop(picture, empty, none));
    EXPECT_TRUE(none.IsNull());
}

}  // namespace
}  // namespace
}  // namespace FreeAngleCropModelTest_cpp
