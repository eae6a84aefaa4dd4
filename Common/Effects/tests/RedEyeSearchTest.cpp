#include "Effects/RedEyeSearch.h"

#include "Effects/RedEye.h"
#include "RedEyeTestImages.h"

#include <gtest/gtest.h>

#include <climits>
#include <tuple>

namespace RedEyeSearchTest_cpp {
namespace {

using namespace redeye_test;
using testimg::H;

namespace {

// The pupil's box grown by a rim of an eighth of its longer side (at least 1), in the image.
RECT Expected(const RECT& pupil, int width, int height) {
    const int grow = std::max<int>(1, std::max(pupil.right - pupil.left, pupil.bottom - pupil.top) / 8);
    return {std::max<LONG>(0, pupil.left - grow), std::max<LONG>(0, pupil.top - grow),
            std::min<LONG>(width, pupil.right + grow), std::min<LONG>(height, pupil.bottom + grow)};
}

auto Tie(const RECT& r) { return std::make_tuple(r.left, r.top, r.right, r.bottom); }

int Search(const CDIBPtr& image, int x, int y, RECT* found) {
    *found = {};
    return IP_RedeyeRectFromPoint(H(image), image->GetBits(), x, y, found, 0, 0);
}

TEST(RedEyeSearch, FindsEyesOfSeveralSizes) {
    for (int radius : {2, 3, 5, 8, 12}) {
        SCOPED_TRACE(radius);
        Face face(200, 160);
        const RECT left = face.Eye(70, 62, radius), right = face.Eye(130, 62, radius);
        const struct {
            const char* where;
            int x, y;
            RECT pupil;
        } clicks[] = {
            {"centre", 70, 62, left},
            {"highlight", 70 - radius / 2, 62 - radius / 2, left},
            {"rim of the other eye", 130 + radius, 62, right},
            {"two pixels off, in the iris", 70, 62 + radius + 2, left},
        };
        for (const auto& c : clicks) {
            SCOPED_TRACE(c.where);
            RECT found;
            ASSERT_EQ(Search(face.image, c.x, c.y, &found), 1);
            EXPECT_EQ(Tie(found), Tie(Expected(c.pupil, 200, 160)));
        }
    }
}

TEST(RedEyeSearch, RefusesWhatIsNotAPupil) {
    Face face(200, 160);
    face.Eye(70, 62, 6);
    face.Eye(130, 62, 6, {55, 5, 5});  // below the red bound of the measures
    // A lip: red, but four times as wide as it is high.
    for (int y = 112; y < 122; ++y)
        for (int x = 70; x < 130; ++x)
            if ((x - 100) * (x - 100) / 900.0 + (y - 117) * (y - 117) / 25.0 <= 1)
                face.Put(x, y, {190, 40, 50});
    RECT found;
    EXPECT_EQ(Search(face.image, 100, 117, &found), 0) << "lip";
    EXPECT_EQ(Search(face.image, 130, 62, &found), 0) << "dark red";
    EXPECT_EQ(Search(face.image, 100, 20, &found), 0) << "forehead, far from both eyes";
    EXPECT_EQ(Search(face.image, 70, 62 + 20, &found), 0) << "cheek, out of reach of the eye";
    EXPECT_EQ(Search(face.image, 70, 62, &found), 1);
}

TEST(RedEyeSearch, EdgesOrientationAndDepth) {
    // An eye cut by the image corner is still found, its rectangle clipped.
    Face corner(60, 50);
    const RECT cut = corner.Eye(2, 3, 5, {200, 30, 30}, false);
    RECT found;
    ASSERT_EQ(Search(corner.image, 0, 0, &found), 1);
    EXPECT_EQ(Tie(found), Tie(Expected(cut, 60, 50)));
    ASSERT_EQ(Search(corner.image, 59, 49, &found), 0);

    // The same face stored top-down and at 16 bits a channel gives the same rectangle.
    Face up(120, 90), down(120, 90, true);
    const RECT pupil = up.Eye(40, 30, 5);
    down.Eye(40, 30, 5);
    CDIBPtr deep = GetDIBManager()->CreateDIB(120, 90, 64);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) {
            const Rgb c = up.Get(x, y);
            uint16_t* p = testimg::P64(deep, x, y);
            p[0] = uint16_t(c.r * 257 + 100), p[1] = uint16_t(c.g * 257), p[2] = uint16_t(c.b * 257), p[3] = 7;
        }
    for (const CDIBPtr& image : {up.image, down.image, deep}) {
        ASSERT_EQ(Search(image, 41, 31, &found), 1);
        EXPECT_EQ(Tie(found), Tie(Expected(pupil, 120, 90)));
    }
}

TEST(RedEyeSearch, ExtremeArguments) {
    Face face(40, 30);
    face.Eye(20, 15, 4);
    RECT found;
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {40, 0}, {0, 30}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}})
        EXPECT_EQ(Search(face.image, x, y, &found), 0);
    EXPECT_EQ(IP_RedeyeRectFromPoint(nullptr, face.image->GetBits(), 20, 15, &found, 0, 0), 0);
    EXPECT_EQ(IP_RedeyeRectFromPoint(H(face.image), face.image->GetBits(), 20, 15, nullptr, 0, 0), 0);
    const CDIBPtr grey = testimg::Blank(40, 30, 8);
    EXPECT_EQ(Search(grey, 20, 15, &found), 0);

    // One pixel: red or not, it is never a pupil of four pixels or more.
    for (bool red : {false, true}) {
        Face dot(1, 1);
        if (red)
            dot.Put(0, 0, {255, 0, 0});
        EXPECT_EQ(Search(dot.image, 0, 0, &found), 0);
    }
}

}  // namespace
}  // namespace
}  // namespace RedEyeSearchTest_cpp
