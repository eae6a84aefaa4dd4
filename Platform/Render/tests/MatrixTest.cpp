// The device's matrices against values worked out by hand: the sprite placement the slide shows
// use, the row-vector order, and the camera that maps the screen plane one unit to one pixel.
#include "Render/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace MatrixTest_cpp {
namespace {

using render::Matrix4;
using render::Vector2;
using render::Vector3;

void ExpectNear(const Vector3& got, float x, float y, float z, float tolerance) {
    EXPECT_NEAR(got.x, x, tolerance);
    EXPECT_NEAR(got.y, y, tolerance);
    EXPECT_NEAR(got.z, z, tolerance);
}

// A 400 × 300 picture scaled 10/3 about its centre and moved by (600, 350) covers 1333⅓ × 1000
// with its centre at (800, 500).
TEST(Matrix, Transformation2DScalesAboutTheCentreThenTranslates) {
    const Vector2 centre{200, 150}, scale{10.0f / 3.0f, 10.0f / 3.0f}, move{600, 350};
    const Matrix4 m = render::Transformation2D(&centre, 0, &scale, nullptr, 0, &move);
    struct Case {
        Vector3 in;
        float x, y;
    };
    const Case cases[] = {
        {{0, 0, 0}, 800 - 2000.0f / 3.0f, 0},
        {{400, 300, 0}, 800 + 2000.0f / 3.0f, 1000},
        {{200, 150, 0}, 800, 500},
    };
    for (const Case& c : cases) ExpectNear(render::TransformCoord(c.in, m), c.x, c.y, 0, 1e-3f);
}

TEST(Matrix, Transformation2DWithoutArgumentsIsTheIdentity) {
    EXPECT_EQ(render::Transformation2D(nullptr, 0, nullptr, nullptr, 0, nullptr), Matrix4::Identity());
}

TEST(Matrix, Transformation2DRotatesAboutItsCentre) {
    const Vector2 centre{10, 0};
    const Matrix4 m = render::Transformation2D(nullptr, 0, nullptr, &centre, std::numbers::pi_v<float> / 2, nullptr);
    // (20, 0) is 10 to the right of the centre; a quarter turn puts it 10 below (y grows down).
    ExpectNear(render::TransformCoord({20, 0, 0}, m), 10, 10, 0, 1e-4f);
}

// The rows of Direct3D's rotations: a quarter turn about x takes y to z, about y takes z to x.
TEST(Matrix, RotationsAboutXAndYKeepDirect3DsRows) {
    const float quarter = std::numbers::pi_v<float> / 2;
    struct Case {
        Matrix4 m;
        Vector3 in;
        float x, y, z;
    };
    for (const Case& c : {Case{render::RotationX(quarter), {0, 1, 0}, 0, 0, 1},
                          Case{render::RotationX(quarter), {0, 0, 1}, 0, -1, 0},
                          Case{render::RotationX(quarter), {1, 0, 0}, 1, 0, 0},
                          Case{render::RotationY(quarter), {0, 0, 1}, 1, 0, 0},
                          Case{render::RotationY(quarter), {1, 0, 0}, 0, 0, -1},
                          Case{render::RotationY(quarter), {0, 1, 0}, 0, 1, 0}}) {
        ExpectNear(render::TransformCoord(c.in, c.m), c.x, c.y, c.z, 1e-6f);
    }
    EXPECT_EQ(render::RotationX(0), Matrix4::Identity());
    EXPECT_EQ(render::RotationY(0), Matrix4::Identity());
}

// A × B applies A first: a quarter turn then a move differs from the move then the turn.
TEST(Matrix, MultiplyAppliesTheLeftMatrixFirst) {
    const Matrix4 turn = render::RotationZ(std::numbers::pi_v<float> / 2);
    const Matrix4 move = render::Translation(5, 0, 0);
    ExpectNear(render::TransformCoord({1, 0, 0}, turn * move), 5, 1, 0, 1e-5f);
    ExpectNear(render::TransformCoord({1, 0, 0}, move * turn), 0, 6, 0, 1e-5f);
    ExpectNear(render::TransformCoord({1, 2, 3}, render::Scaling(2, 3, 4) * render::Translation(1, 1, 1)), 3, 7, 13,
               0);
}

// The slide shows' camera: eye at (0, 0, −d) with d = (W/2) / tan(π/8), perspective of W × H with
// the near plane at −d and the far plane at 100. Screen-plane points land on the window's pixels:
// clip x = 2·px/W − 1 and y = 1 − 2·py/H for px = x + W/2 and py = y + H/2.
TEST(Matrix, TheSlideShowCameraMapsTheScreenPlaneOntoThePixels) {
    struct Size {
        float w, h;
    };
    for (const Size size : {Size{320, 240}, Size{1024, 768}, Size{1920, 1080}}) {
        const float d = (size.w / 2) / std::tan(std::numbers::pi_v<float> / 8);
        const Matrix4 view = render::LookAtRH({0, 0, -d}, {0, 0, 0}, {0, 1, 0});
        const Matrix4 projection = render::PerspectiveRH(size.w, size.h, -d, 100);
        const Matrix4 camera = view * projection;
        struct Corner {
            float x, y, clipX, clipY;
        };
        const Corner corners[] = {{-size.w / 2, -size.h / 2, -1, 1},
                                  {size.w / 2, -size.h / 2, 1, 1},
                                  {size.w / 2, size.h / 2, 1, -1},
                                  {-size.w / 2, size.h / 2, -1, -1},
                                  {0, 0, 0, 0},
                                  {1, 0, 2 / size.w, 0}};
        for (const Corner& c : corners) {
            const Vector3 p = render::TransformCoord({c.x, c.y, 0}, camera);
            EXPECT_NEAR(p.x, c.clipX, 1e-5f) << size.w << " at " << c.x;
            EXPECT_NEAR(p.y, c.clipY, 1e-5f) << size.w << " at " << c.y;
            // Inside Direct3D's depth range 0..1.
            EXPECT_GT(p.z, 0.0f);
            EXPECT_LT(p.z, 1.0f);
        }
    }
}

TEST(Matrix, LookAtAndPerspectiveHoldTheirHandValues) {
    const Matrix4 view = render::LookAtRH({0, 0, -10}, {0, 0, 0}, {0, 1, 0});
    const Matrix4 expectedView{{{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}, {0, 0, -10, 1}}};
    EXPECT_EQ(view, expectedView);
    const Matrix4 projection = render::PerspectiveRH(4, 2, -10, 100);
    const Matrix4 expectedProjection{
        {{-5, 0, 0, 0}, {0, -10, 0, 0}, {0, 0, 100.0f / -110.0f, -1}, {0, 0, -1000.0f / -110.0f, 0}}};
    EXPECT_EQ(projection, expectedProjection);
}

}  // namespace
}  // namespace MatrixTest_cpp
