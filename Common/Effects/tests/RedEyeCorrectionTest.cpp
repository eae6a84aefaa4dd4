/*
 * Checks red-eye correction on a generated eye whose pupil position is known, so that each pixel
 * can be classed as pupil, rim or untouched. EyeImage supplies the picture and the rectangle,
 * Reference recomputes a corrected pixel, and ExpectPixel compares channel by channel. The tests
 * go through CorrectRedEyeDIB, which returns a new image or null, and through RedEyeRoutine and
 * RedEyeRoutineHSL, which write into a caller's buffer and return 1 or 0. The two paths are held
 * to the same pixels where their settings agree.
 */
#include "Effects/RedEyeCorrection.h"

#include "Effects/RedEye.h"
#include "RedEyeTestImages.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace RedEyeCorrectionTest_cpp {
namespace {

using namespace redeye_test;
using testimg::H;
using testimg::SamePixels;

namespace {

// Target colours by index. The first five are built in; index 5 stands for the caller's custom
// colour and so must equal `custom` in AmountAndColours.
constexpr Rgb kEyeColours[6] = {{16, 16, 16}, {16, 32, 48}, {32, 32, 0}, {16, 48, 32}, {32, 32, 32}, {90, 20, 140}};

// One saturated red pupil of radius 5 at (15, 12) without highlight, in an iris, and the box
// around it that the corrections are given.
struct EyeImage {
    // Must be declared before `pupil`, whose initialiser paints the eye into this image; members
    // are initialised in declaration order.
    Face face{30, 24};
    RECT pupil = face.Eye(15, 12, 5, {220, 20, 20}, false);
    // Right and bottom are exclusive. The iris has radius 8 and spans 7..23 by 4..20, so the box
    // leaves one pixel of margin on each side.
    RECT rect{6, 3, 25, 22};
    // The same distance test that Disc paints with, so it names exactly the pupil's pixels.
    bool InPupil(int x, int y) const { return (x - 15) * (x - 15) + (y - 12) * (y - 12) <= 25; }
};

// What the correction should make of one pixel at strength t towards `eye`, at 8 bits.
Rgb Reference(Rgb c, double t, Rgb eye) {
    // Red is first pulled towards the smaller of half its value and the mean of green and blue,
    // then all channels are blended towards the eye colour. For (220, 20, 20) at t = 0.5 and a
    // target red of 16: min(110, 20) = 20, so red goes to 120 and then to 68. At t = 1 the result
    // is the eye colour itself, at t = 0 the pixel is unchanged.
    const double r = c.r + t * (std::min(c.r / 2.0, (c.g + c.b) / 2.0) - c.r);
    auto to = [&](double v, int e) { return int(std::lround(v + t * (e - v))); };
    return {to(r, eye.r), to(c.g, eye.g), to(c.b, eye.b)};
}

void ExpectPixel(Rgb got, Rgb want) {
    EXPECT_EQ(got.r, want.r);
    EXPECT_EQ(got.g, want.g);
    EXPECT_EQ(got.b, want.b);
}

Rgb At(const CDIBPtr& image, int x, int y) {
    const uint8_t* p = testimg::P24(image, x, y);
    return {p[2], p[1], p[0]};
}

TEST(RedEyeCorrection, AmountAndColours) {
    EyeImage eye;
    const CDIBPtr& source = eye.face.image;
    const COLORREF custom = RGB(90, 20, 140);
    for (int index = 0; index < 6; ++index) {
        SCOPED_TRACE(index);
        const CDIBPtr out = CorrectRedEyeDIB(source, 100, eye.rect, index, custom, nullptr, nullptr);
        ASSERT_FALSE(out.IsNull());
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 30; ++x) {
                const Rgb before = At(source, x, y);
                // At amount 100 a pupil pixel becomes the target colour exactly, whatever its own
                // shade. Red-dominant pixels outside the pupil are left unasserted because those
                // at its rim may be feathered.
                if (eye.InPupil(x, y))
                    ExpectPixel(At(out, x, y), kEyeColours[index]);
                else if (!IsRedDominant(before.r, before.g, before.b))
                    ExpectPixel(At(out, x, y), before);  // iris, highlight-free skin border, outside
            }
    }
    // Amount 0 is strength 0; amounts outside 0..100 act as 50, whose strength is sqrt(0.5).
    EXPECT_TRUE(SamePixels(CorrectRedEyeDIB(source, 0, eye.rect, 0, 0, nullptr, nullptr), source));
    const CDIBPtr half = CorrectRedEyeDIB(source, 50, eye.rect, 1, 0, nullptr, nullptr);
    for (int amount : {150, -1, 101})
        EXPECT_TRUE(SamePixels(CorrectRedEyeDIB(source, amount, eye.rect, 1, 0, nullptr, nullptr), half));
    // The strength is about 0.707, so this checks a real blend at the pupil's centre, where the
    // tests at 100 see only the target colour.
    ExpectPixel(At(half, 15, 12), Reference(At(source, 15, 12), std::sqrt(0.5), kEyeColours[1]));
    // An unknown index takes colour 0.
    EXPECT_TRUE(SamePixels(CorrectRedEyeDIB(source, 100, eye.rect, 9, 0, nullptr, nullptr),
                           CorrectRedEyeDIB(source, 100, eye.rect, 0, 0, nullptr, nullptr)));
}

TEST(RedEyeCorrection, OnlyThePupilAndItsRimChange) {
    EyeImage eye;
    // A pinkish pixel touching the pupil (below the red-eye threshold, but red-dominant) is
    // feathered: two thirds of the strength times its probability.
    const Rgb pink{170, 120, 110};
    // Guards the premise: if the pixel reached the threshold it could join the pupil and get full
    // strength, and the expected value below would no longer apply.
    ASSERT_LT(RedEyeProbability(170 / 255.0, 120 / 255.0, 110 / 255.0), kRedEyeThreshold);
    // The pupil ends at x = 20 in this row, so x = 21 is its direct neighbour.
    eye.face.Put(21, 12, pink);
    // A second red disc inside the rectangle but apart from the pupil is not the pupil.
    eye.face.Disc(8, 5, 1.5, [&](int x, int y) { eye.face.Put(x, y, {220, 20, 20}); });
    const CDIBPtr& source = eye.face.image;
    const CDIBPtr out = CorrectRedEyeDIB(source, 100, eye.rect, 0, 0, nullptr, nullptr);
    const double p = RedEyeProbability(170 / 255.0, 120 / 255.0, 110 / 255.0);
    ExpectPixel(At(out, 21, 12), Reference(pink, 2 / 3.0 * p, kEyeColours[0]));
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool inside = x >= eye.rect.left && x < eye.rect.right && y >= eye.rect.top && y < eye.rect.bottom;
            // The second red disc covers 7..9 by 4..6. Its nearest pixel (9, 6) is at squared
            // distance 36 + 36 = 72, beyond 64, so the loop requires the whole disc to stay red.
            const bool near = (x - 15) * (x - 15) + (y - 12) * (y - 12) <= 64;  // the pupil and two pixels
            if (!inside || !near)
                ExpectPixel(At(out, x, y), At(source, x, y));
        }
    // The same rectangle cut off the image, or given upside down, changes nothing or the same.
    EXPECT_TRUE(SamePixels(CorrectRedEyeDIB(source, 100, {25, 22, 6, 3}, 0, 0, nullptr, nullptr), source));
    // Left equals right, so the rectangle contains no pixels.
    EXPECT_TRUE(SamePixels(CorrectRedEyeDIB(source, 100, {6, 3, 6, 22}, 0, 0, nullptr, nullptr), source));
}

TEST(RedEyeCorrection, DeepImagesAgreeWithByteImages) {
    EyeImage eye;
    const CDIBPtr& source = eye.face.image;
    CDIBPtr deep = GetDIBManager()->CreateDIB(30, 24, 64);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 30; ++x) {
            const Rgb c = At(source, x, y);
            uint16_t* p = testimg::P64(deep, x, y);
            // Multiplying by 257 maps 0..255 exactly onto 0..65535. Deep pixels store red first,
            // unlike the 24-bit ones.
            p[0] = uint16_t(c.r * 257), p[1] = uint16_t(c.g * 257), p[2] = uint16_t(c.b * 257);
            // The fourth channel gets a different value per column, so losing it or taking it from
            // a neighbour would show.
            p[3] = uint16_t(1000 + x);
        }
    // 30 gives a partial blend, in which the two depths round differently, hence the tolerance of
    // one 8-bit step; 100 gives the full colour.
    for (int amount : {30, 100}) {
        const CDIBPtr narrow = CorrectRedEyeDIB(source, amount, eye.rect, 3, 0, nullptr, nullptr);
        const CDIBPtr wide = CorrectRedEyeDIB(deep, amount, eye.rect, 3, 0, nullptr, nullptr);
        ASSERT_FALSE(wide.IsNull());
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 30; ++x) {
                const Rgb n = At(narrow, x, y);
                const uint16_t* w = testimg::P64(wide, x, y);
                EXPECT_NEAR(w[0] / 257.0, n.r, 1.0);
                EXPECT_NEAR(w[1] / 257.0, n.g, 1.0);
                EXPECT_NEAR(w[2] / 257.0, n.b, 1.0);
                EXPECT_EQ(w[3], 1000 + x);
            }
    }
}

TEST(RedEyeCorrection, ProgressAndCancel) {
    EyeImage eye;
    struct Count {
        int calls = 0, last = 0, stopAt = 0;
    };
    // Captures nothing so that it can be passed as a plain function; its state travels through
    // `context`. Returning 0 cancels, which also happens if the total is not the image height. A
    // stopAt of 0 never matches, since calls is at least 1 by then.
    auto callback = [](void* context, int done, int total) {
        Count& c = *static_cast<Count*>(context);
        ++c.calls, c.last = done;
        return total == 24 && c.calls != c.stopAt ? 1 : 0;
    };
    Count all;
    EXPECT_FALSE(CorrectRedEyeDIB(eye.face.image, 100, eye.rect, 0, 0, callback, &all).IsNull());
    // Progress counts all 24 rows of the image, though the rectangle covers only 19 of them.
    EXPECT_EQ(all.calls, 24);
    EXPECT_EQ(all.last, 24);
    Count first{0, 0, 1};
    // Cancelling gives a null image rather than a partly corrected one, and the callback is not
    // called again.
    EXPECT_TRUE(CorrectRedEyeDIB(eye.face.image, 100, eye.rect, 0, 0, callback, &first).IsNull());
    EXPECT_EQ(first.calls, 1);
}

TEST(RedEyeCorrection, RoutinesIntoAResult) {
    EyeImage eye;
    const CDIBPtr& source = eye.face.image;
    const RedEyeSettings settings{2, 0};
    const CDIBPtr expected = CorrectRedEyeDIB(source, 80, eye.rect, 2, 0, nullptr, nullptr);
    // Starts blank, so the comparison also shows that the routine copies the pixels it does not
    // correct.
    CDIBPtr result = testimg::Blank(30, 24, 24);
    ASSERT_EQ(RedEyeRoutine(H(source), source->GetBits(), H(result), result->GetBits(), 80, &eye.rect, 0, &settings,
                            nullptr, nullptr),
              1);
    EXPECT_TRUE(SamePixels(result, expected));
    // In place, and a null settings object is colour 0.
    CDIBPtr inPlace = GetDIBManager()->CopyDIB(source);
    // Source and result are the same buffer here, so the routine must not depend on source pixels
    // it has already overwritten.
    ASSERT_EQ(RedEyeRoutine(H(inPlace), inPlace->GetBits(), H(inPlace), inPlace->GetBits(), 80, &eye.rect, 0,
                            nullptr, nullptr, nullptr),
              1);
    EXPECT_TRUE(SamePixels(inPlace, CorrectRedEyeDIB(source, 80, eye.rect, 0, 0, nullptr, nullptr)));

    // By hue: the saturated pupil is recognised the same way; the defaults stand in for
    // tolerances out of range.
    CDIBPtr byHue = testimg::Blank(30, 24, 24);
    ASSERT_EQ(RedEyeRoutineHSL(H(source), source->GetBits(), H(byHue), byHue->GetBits(), 100, &eye.rect, 0, 500,
                               nullptr, nullptr),
              1);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 30; ++x)
            if (eye.InPupil(x, y))
                ExpectPixel(At(byHue, x, y), kEyeColours[0]);
            else if (!IsRedDominant(At(source, x, y).r, At(source, x, y).g, At(source, x, y).b))
                ExpectPixel(At(byHue, x, y), At(source, x, y));

    // One result is a column too narrow, the other has the wrong depth. Both routines must refuse
    // them.
    const CDIBPtr small = testimg::Blank(29, 24, 24), grey = testimg::Blank(30, 24, 8);
    for (const CDIBPtr& bad : {small, grey}) {
        EXPECT_EQ(RedEyeRoutine(H(source), source->GetBits(), H(bad), bad->GetBits(), 80, &eye.rect, 0, nullptr,
                                nullptr, nullptr),
                  0);
        EXPECT_EQ(RedEyeRoutineHSL(H(source), source->GetBits(), H(bad), bad->GetBits(), 80, &eye.rect, 0, 0,
                                   nullptr, nullptr),
                  0);
    }
    EXPECT_TRUE(CorrectRedEyeDIB(grey, 100, eye.rect, 0, 0, nullptr, nullptr).IsNull());
    EXPECT_TRUE(CorrectRedEyeDIB(CDIBPtr(), 100, eye.rect, 0, 0, nullptr, nullptr).IsNull());
}

TEST(RedEyeCorrection, ExtremeRectangles) {
    // In order: a rectangle whose width does not fit in 32 bits, one wholly off the image, one
    // with its sides swapped, one overlapping the top left corner, an empty one, and the last
    // pixel of the 30 x 24 image.
    const RECT rects[] = {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {-50, -50, -10, -10}, {INT_MAX, INT_MAX, INT_MIN, INT_MIN},
                          {-5, -5, 3, 3}, {0, 0, 0, 0}, {29, 23, 30, 24}};
    EyeImage eye;
    Face dot(1, 1), redDot(1, 1);
    redDot.Put(0, 0, {255, 0, 0});
    for (const CDIBPtr& image : {eye.face.image, dot.image, redDot.image})
        for (const RECT& r : rects) {
            const CDIBPtr out = CorrectRedEyeDIB(image, 100, r, 0, 0, nullptr, nullptr);
            ASSERT_FALSE(out.IsNull());
            CDIBPtr result = GetDIBManager()->CopyDIB(image);
            EXPECT_EQ(RedEyeRoutineHSL(H(image), image->GetBits(), H(result), result->GetBits(), 100, &r, 20, 40,
                                       nullptr, nullptr),
                      1);
            // The eye image is exempt because some of these rectangles do reach its pupil.
            if (image != eye.face.image.Get()) {
                EXPECT_TRUE(SamePixels(out, image));  // one pixel is never a pupil
            }
        }
    // The whole image as the rectangle finds the pupil too.
    const CDIBPtr whole = CorrectRedEyeDIB(eye.face.image, 100, rects[0], 0, 0, nullptr, nullptr);
    ExpectPixel(At(whole, 15, 12), kEyeColours[0]);
    CDIBPtr result = GetDIBManager()->CopyDIB(eye.face.image);
    // A null rectangle does not mean the whole image: the routine succeeds and leaves the pixels
    // as they were.
    EXPECT_EQ(RedEyeRoutine(H(result), result->GetBits(), H(result), result->GetBits(), 100, nullptr, 0, nullptr,
                            nullptr, nullptr),
              1);
    EXPECT_TRUE(SamePixels(result, eye.face.image));
}

}  // namespace
}  // namespace
}  // namespace RedEyeCorrectionTest_cpp
