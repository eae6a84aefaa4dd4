// The geometry batch filters: the inner rectangle of a turn against the rectangle worked out
// from the turned picture's edges, the rotate filter's quarter turns against the lossless turn,
// its free turn against ImageMagick, its formats and its automatic crop.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>

#include "BatchOperations/BatchCrop.h"
#include "BatchOperations/BatchFilterGeometry.h"
#include "BatchOperations/BatchProResize.h"
#include "BatchOperations/BatchProRotate.h"
#include "Develop/FreeAngleRotate.h"
#include "FilterFixture.h"
#include "ImageLibTesting/TestImages.h"
#include "ImageOps/GeometryOps.h"
#include "ScratchFolder.h"
#include "ToolOutput.h"

namespace BatchFilterGeometryTest_cpp {
namespace {

using namespace filtertest;
using namespace testimg;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The defaults give a custom angle without cropping. The white background matters to the
// ImageMagick comparison, which turns its picture on white as well.
CBatchProRotate RotateBy(double angle, int32_t automaticCropping = 0,
                         int32_t option = CBatchProRotate::kCustomAngle) {
    CBatchProRotate rotate;
    rotate.SetOption(option);
    rotate.SetAngle(angle);
    rotate.SetAutomaticCropping(automaticCropping);
    rotate.SetBackgroundRed(255), rotate.SetBackgroundGreen(255), rotate.SetBackgroundBlue(255);
    return rotate;
}

// Whether canvas point (x, y) lies on the w × h picture turned by `angle` into a W × H canvas,
// within `slack` pixels: the point turned back about the canvas centre must lie in the picture.
bool OnTurnedPicture(double x, double y, int w, int h, int W, int H, double angle, double slack) {
    // The point is taken relative to the canvas centre and turned by the opposite angle, which
    // makes the picture upright again; the test is then a plain comparison with half its width and
    // height. For a rectangle centred on the canvas the sign of the angle makes no difference,
    // since its four corners mirror onto each other.
    const double a = angle * kPi / 180, dx = x - W / 2.0, dy = y - H / 2.0;
    const double u = dx * std::cos(a) + dy * std::sin(a), v = -dx * std::sin(a) + dy * std::cos(a);
    return std::fabs(u) <= w / 2.0 + slack && std::fabs(v) <= h / 2.0 + slack;
}

// The scale of the largest centred rectangle of the picture's proportions inside the picture
// turned by `angle`, from the turned edges' equations.
double InnerScale(int w, int h, double angle) {
    // A half turn changes nothing, so 190 counts as 10 and 100 as 80. A rectangle of scale k,
    // turned back, spans k(wc + hs) by k(hc + ws), and neither may exceed w or h. For 64 × 48 by
    // 10° the limits are about 0.897 and 0.822; the smaller one wins and gives roughly 52.6 ×
    // 39.5.
    const double a = std::fabs(std::remainder(angle, 180.0)) * kPi / 180;
    const double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    return std::min(w / (w * c + h * s), h / (h * c + w * s));
}

}  // namespace

TEST(InnerRectOfRotation, LiesOnTheTurnedPictureAndFillsIt) {
    const struct {
        int w, h;
        double angle;
        bool found;
    } rows[] = {{64, 48, 0, true},    {64, 48, 10, true},  {64, 48, 45, true},    {64, 48, 80, true},
                {64, 48, 100, true},  {64, 48, 190, true}, {64, 48, 350, true},   {48, 64, -30, true},
                {3, 1000, 0, true}, {3, 1000, 0.05, false}, {3, 1000, 10, false}, {1000, 3, 350, false}, {1, 1, 10, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.w) + " x " + std::to_string(row.h) + " by " + std::to_string(row.angle));
        // The rectangle is expressed in canvas coordinates, so the canvas passed in must be the
        // one this turn produces; another size would shift the centre.
        const SIZE canvas = GetRotatedSize(row.w, row.h, row.angle);
        const std::optional<RECT> rect = InnerRectOfRotation(row.w, row.h, canvas.cx, canvas.cy, row.angle);
        // A turned strip covers less than a pixel of its own proportions, and its corners do not
        // move by a whole pixel for the smallest turns: no rectangle, so the caller does not crop.
        ASSERT_EQ(rect.has_value(), row.found);
        // The absent rectangle was already the expected outcome here, and there is nothing left to
        // measure.
        if (!rect) continue;
        EXPECT_GE(rect->left, 0);
        EXPECT_GE(rect->top, 0);
        EXPECT_LE(rect->right, canvas.cx);
        EXPECT_LE(rect->bottom, canvas.cy);
        // All four corners suffice: the turned picture is convex, so a rectangle with its corners
        // on it lies on it entirely. The 1.5 pixels of slack absorb the rounding of the canvas and
        // of the rectangle to whole pixels.
        for (const double x : {double(rect->left), double(rect->right)})
            for (const double y : {double(rect->top), double(rect->bottom)})
                EXPECT_TRUE(OnTurnedPicture(x, y, row.w, row.h, canvas.cx, canvas.cy, row.angle, 1.5)) << x << ", " << y;
        // Lying inside is not enough, as a tiny rectangle would pass too. Comparing both sides
        // with the largest possible scale, within 3 pixels, shows that the rectangle also fills
        // the picture.
        const double scale = InnerScale(row.w, row.h, row.angle);
        EXPECT_NEAR(rect->right - rect->left, scale * row.w, 3);
        EXPECT_NEAR(rect->bottom - rect->top, scale * row.h, 3);
    }
}

TEST(InnerRectOfRotation, NothingWhereTheDiagonalsMeetNoEdge) {
    // A single pixel has no diagonal at all; nor does anything of no size.
    EXPECT_FALSE(InnerRectOfRotation(1, 1, 2, 2, 10).has_value());
    EXPECT_FALSE(InnerRectOfRotation(0, 48, 64, 48, 10).has_value());
    // A NaN angle makes every ordered comparison false, so it must end as no rectangle and not
    // slip through a range check into the corner arithmetic.
    EXPECT_FALSE(InnerRectOfRotation(64, 48, 70, 60, std::nan("")).has_value());
}

// Angles are brought into one turn first, so -90 acts as 270 and 450 as 90. A deviation of 0.004°
// still counts as a quarter turn, while the 0.005° of 90.005 in the tests below is already a free
// turn.
TEST(BatchFilterRotate, QuarterTurnsAreTheLosslessTurn) {
    const struct {
        double angle;
        int turn;
    } rows[] = {{90, 90}, {180, 180}, {270, 270}, {-90, 270}, {450, 90}, {89.996, 90}, {359.996, 0}};
    for (const int bits : {8, 16, 24, 64})
        for (const auto& row : rows) {
            SCOPED_TRACE(std::to_string(bits) + " bits by " + std::to_string(row.angle));
            const CDIBPtr source = Noise(8, 6, bits);
            // Automatic cropping is switched on to show that it has no effect here: a quarter turn
            // leaves no corners to cut, so the full lossless result is expected. At 90° the 8 × 6
            // picture becomes 6 × 8.
            CBatchProRotate rotate = RotateBy(row.angle, 1);
            CBatchFilterRotate filter;
            CDIBPtr target;
            ASSERT_EQ(ApplyAt(filter, source, target, &rotate), 1);
            CImagePtr expected;
            RotateDIB(expected, source, row.turn);
            ASSERT_FALSE(expected.IsNull());
            EXPECT_TRUE(SamePixels(target, expected.GetDIB()));
            EXPECT_EQ(target->GetPixelFormat(), source->GetPixelFormat());
            EXPECT_EQ(filter.GetOutputSize(8, 6, &rotate).cx, target->GetWidth());
        }
}

TEST(BatchFilterRotate, NoRotationIsACopyWhateverTheAngle) {
    const CDIBPtr source = Noise(8, 6, 24);
    // Both the angle of 33 and the cropping are set to values that would change the picture, so
    // only the option can be what keeps it as it is.
    CBatchProRotate rotate = RotateBy(33, 1, CBatchProRotate::kNoRotation);
    CBatchFilterRotate filter;
    CDIBPtr target;
    ASSERT_EQ(ApplyAt(filter, source, target, &rotate), 1);
    // The result needs its own pixel buffer; sharing the source's would let a later change to one
    // picture show up in the other.
    EXPECT_NE(target->GetBits(), source->GetBits());
    EXPECT_TRUE(SameBytes(target, source));
    EXPECT_EQ(filter.GetOutputSize(8, 6, &rotate).cx, 8);
}

TEST(BatchFilterRotate, FreeTurnsKeepTheFormatAndTheSizeTheyAnnounce) {
    const struct {
        int bits;
        double angle;
        int32_t crop;
    } rows[] = {{8, 10, 0},     {8, 10, 1},  {16, 10, 0}, {16, 350, 1}, {24, 10, 1},  {24, 80, 1},
                {24, 90.005, 1}, {24, 190, 1}, {64, 45, 1}, {64, -30, 0}, {24, 100, 1}, {64, 200, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.bits) + " bits by " + std::to_string(row.angle) +
                     (row.crop ? " cropped" : ""));
        const CDIBPtr source = Noise(64, 48, row.bits);
        // The row's bit count is tied to a pixel format first, so that the later format comparison
        // covers 8 and 16-bit grey, 24-bit colour and 48-bit colour stored in 64 bits.
        EXPECT_EQ(source->GetPixelFormat(), row.bits == 8    ? PF_GRAY8
                                            : row.bits == 16 ? PF_GRAY16
                                            : row.bits == 24 ? PF_RGB24
                                                             : PF_RGB48);
        CBatchProRotate rotate = RotateBy(row.angle, row.crop);
        CBatchFilterRotate filter;
        CDIBPtr target;
        ASSERT_EQ(ApplyAt(filter, source, target, &rotate), 1);
        EXPECT_EQ(target->GetPixelFormat(), source->GetPixelFormat());
        // The size is worked out from the settings alone, without a picture, yet it must match the
        // made picture to the pixel in both directions, cropped or not.
        const SIZE announced = filter.GetOutputSize(64, 48, &rotate);
        EXPECT_EQ(announced.cx, target->GetWidth());
        EXPECT_EQ(announced.cy, target->GetHeight());
        // Adding 360 before fmod keeps the angle from going negative: -30 becomes 330, while 350
        // goes to 710 and back to 350.
        const SIZE canvas = GetRotatedSize(64, 48, std::fmod(row.angle + 360, 360));
        if (row.crop) {
            EXPECT_LE(target->GetWidth() * target->GetHeight(), canvas.cx * canvas.cy);
        } else {
            EXPECT_EQ(target->GetWidth(), canvas.cx);
        }
    }
}

TEST(BatchFilterRotate, NearAQuarterTurnIsCroppedToTheUprightPicture) {
    // 90.005° is no quarter turn, so the picture is turned freely; near a quarter turn the crop
    // is measured on the picture set upright, so it keeps the turned picture's tall proportions.
    const struct {
        double angle;
        int minWidth, maxWidth, minHeight, maxHeight;
    } rows[] = {{90.005, 45, 48, 61, 64}, {95, 38, 46, 50, 62}, {265, 38, 46, 50, 62}};
    // At 95° the picture is 5° away from an upright 48 × 64. The inner scale there is about 0.90,
    // giving roughly 43 × 57, well within the row's limits; 265° lies 5° on the other side of a
    // quarter turn and gets the same limits. At 90.005° almost nothing is cut, so the sides stay
    // close to 48 and 64.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.angle);
        const CDIBPtr source = Gradient24(64, 48);
        CBatchProRotate rotate = RotateBy(row.angle, 1);
        CBatchFilterRotate filter;
        CDIBPtr target;
        ASSERT_EQ(ApplyAt(filter, source, target, &rotate), 1);
        EXPECT_GE(target->GetWidth(), row.minWidth);
        EXPECT_LE(target->GetWidth(), row.maxWidth);
        EXPECT_GE(target->GetHeight(), row.minHeight);
        EXPECT_LE(target->GetHeight(), row.maxHeight);
        // The ranges alone would allow a crop with the wrong shape, so the ratio of height to
        // width is held to that of the upright picture, about 1.33.
        EXPECT_NEAR(double(target->GetHeight()) / target->GetWidth(), 64.0 / 48, 0.1);
    }
}

TEST(BatchFilterRotate, FreeTurnMatchesImageMagick) {
    if (ToolOutput("convert -version 2>/dev/null").find("ImageMagick") == std::string::npos)
        GTEST_SKIP() << "ImageMagick is not installed";
    // A record's angle turns clockwise, as ImageMagick's positive angles do.
    ScratchFolder scratch;
    const CDIBPtr source = Gradient24(64, 48);
    const auto in = scratch.Write("in.ppm", Ppm(source));
    const auto out = scratch.path() / "out.ppm";
    ASSERT_EQ(std::system(("convert " + in.string() + " -background white -rotate 10 " + out.string()).c_str()), 0);
    const CDIBPtr reference = FromPpm(ReadFileBytes(out));
    ASSERT_FALSE(reference.IsNull());

    CBatchProRotate rotate = RotateBy(10);
    CBatchFilterRotate filter;
    CDIBPtr target;
    ASSERT_EQ(ApplyAt(filter, source, target, &rotate), 1);
    // The record's 10° is passed on as 360 - 10 = 350. The rectangle serves only to choose the
    // pixels to compare; the filter itself runs without cropping.
    const std::optional<RECT> inner =
        InnerRectOfRotation(64, 48, target->GetWidth(), target->GetHeight(), 350);
    ASSERT_TRUE(inner.has_value());
    // Both canvases centre the turned picture; they may differ by a pixel in size.
    const int dx = (reference->GetWidth() - target->GetWidth()) / 2;
    // Integer division drops an odd difference: canvases one pixel apart get an offset of 0, those
    // two apart an offset of 1.
    const int dy = (reference->GetHeight() - target->GetHeight()) / 2;
    double sum = 0;
    int count = 0;
    // One more pixel is left off on each side, so that background and the blended edge pixels,
    // where two resamplers differ most, stay out of the sum.
    for (int y = inner->top + 1; y < inner->bottom - 1; ++y)
        for (int x = inner->left + 1; x < inner->right - 1; ++x) {
            const uint8_t* a = P24(target, x, y);
            const uint8_t* b = P24(reference, x + dx, y + dy);
            for (int c = 0; c < 3; ++c) sum += std::abs(int(a[c]) - int(b[c]));
            count += 3;
        }
    // An empty inner area would compare nothing and divide zero by zero.
    ASSERT_GT(count, 0);
    EXPECT_LE(sum / count, 3.0);
}

TEST(BatchFilterRotate, RefusesWhatItCannotTurn) {
    CBatchFilterRotate filter;
    CDIBPtr target;
    CBatchProRotate rotate = RotateBy(10);
    // Each refusal has a single cause: here the settings are valid and the picture is null, next
    // the picture is valid and the record is missing. Neither may leave anything in the target.
    EXPECT_EQ(filter.Apply({}, target, 1, 1, 0, 0, 0, nullptr, nullptr, nullptr, &rotate, {}, nullptr), 0);
    const CDIBPtr source = Noise(8, 6, 24);
    EXPECT_EQ(ApplyAt(filter, source, target, nullptr), 0);
    EXPECT_TRUE(target.IsNull());
    // The limit is 65535 for each side separately, with 1 as the least. Both sides may be at the
    // limit together, so this check does not restrict the number of pixels.
    EXPECT_FALSE(IsWorkableImageSize(65536, 1));
    EXPECT_FALSE(IsWorkableImageSize(0, 10));
    EXPECT_TRUE(IsWorkableImageSize(65535, 65535));
}

TEST(BatchFilterCrop, CutsTheCentredRectangleOrNothing) {
    const CDIBPtr source = Noise(8, 6, 24);
    CBatchCrop crop;
    crop.SetProportionId(CBatchCrop::kFirstProportion);  // 1 × 1
    crop.SetOrientation(CBatchCrop::kAutomatic);
    CBatchFilterCrop filter;
    CDIBPtr target;
    ASSERT_EQ(ApplyAt(filter, source, target, &crop), 1);
    ASSERT_EQ(target->GetWidth(), 6);
    ASSERT_EQ(target->GetHeight(), 6);
    // A 1 × 1 proportion in an 8 × 6 picture gives a 6 × 6 square, and the two spare columns are
    // split evenly, so target column x comes from source column x + 1. The rows are not shifted.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) ASSERT_EQ(Pixel(target, x, y), Pixel(source, x + 1, y)) << x << ", " << y;
    EXPECT_EQ(filter.GetOutputSize(8, 6, &crop).cx, 6);

    crop.SetOrientation(CBatchCrop::kUndefined);
    CDIBPtr none;
    EXPECT_EQ(ApplyAt(filter, source, none, &crop), 0);
    EXPECT_TRUE(none.IsNull());
    // Although applying the filter fails for this orientation, the announced size falls back to
    // the picture's own width.
    EXPECT_EQ(filter.GetOutputSize(8, 6, &crop).cx, 8);
}

TEST(BatchFilterResize, MethodsOfTheSettings) {
    // Several settings share method 5, and 0 gets it too, so a value without a method of its own
    // still yields a usable one.
    const struct {
        int32_t resampling, method;
    } rows[] = {{17, 5}, {18, 0}, {19, 1}, {23, 5}, {24, 6}, {25, 7}, {26, 5}, {0, 5}};
    for (const auto& row : rows) EXPECT_EQ(CBatchFilterResize::ResampleMethodOf(row.resampling), row.method) << row.resampling;
}

TEST(BatchFilterResize, ResamplesLikeImageMagick) {
    if (ToolOutput("convert -version 2>/dev/null").find("ImageMagick") == std::string::npos)
        GTEST_SKIP() << "ImageMagick is not installed";
    ScratchFolder scratch;
    const CDIBPtr source = Gradient24(64, 48);
    const auto in = scratch.Write("in.ppm", Ppm(source));
    const auto out = scratch.path() / "out.ppm";
    // The exclamation mark makes ImageMagick take the size exactly, as kStretch does for the
    // filter. Both sides shrink by the same factor, 24/64 = 18/48 = 0.375, so the proportions stay
    // the same.
    ASSERT_EQ(std::system(("convert " + in.string() + " -filter Lanczos -resize 24x18! " + out.string()).c_str()), 0);
    const CDIBPtr reference = FromPpm(ReadFileBytes(out));
    ASSERT_FALSE(reference.IsNull());

    CBatchProResize resize = PixelBox(24, 18, CBatchProResize::kStretch);
    CBatchFilterResize filter;
    CDIBPtr target;
    ASSERT_EQ(ApplyAt(filter, source, target, &resize), 1);
    ASSERT_EQ(target->GetWidth(), 24);
    ASSERT_EQ(target->GetHeight(), 18);
    double sum = 0;
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 24; ++x)
            for (int c = 0; c < 3; ++c) sum += std::abs(int(P24(target, x, y)[c]) - int(P24(reference, x, y)[c]));
    EXPECT_LE(sum / (24 * 18 * 3), 3.0);
}

// Settings whose result no picture can have fail before anything is allocated, so a typo of
// 20000 % ends one file's run with a failure instead of exhausting memory.
TEST(BatchFilterResize, RefusesSizesNoPictureCanHave) {
    const struct {
        const char* name;
        int32_t type;
        double value;
    } rows[] = {
        {"20000 %", CBatchProResize::kPercent, 20000},
        {"200000 %", CBatchProResize::kPercent, 200000},
        {"6000 MP", CBatchProResize::kMegapixels, 6000},
        {"70000 pixels wide", CBatchProResize::kPixelDimensions, 70000},
        {"0 %", CBatchProResize::kPercent, 0},
    };
    const CDIBPtr source = Noise(60, 40, 24);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row fills in all the size settings, and the type set next decides which of them
        // counts. For percentages and megapixels the large pixel box is therefore ignored.
        CBatchProResize resize = PixelBox(int32_t(row.value), 600, CBatchProResize::kStretch);
        resize.SetType(row.type);
        resize.SetPercentWidth(row.value);
        resize.SetPercentHeight(row.value);
        resize.SetMegapixels(row.value);
        CBatchFilterResize filter;
        CDIBPtr target;
        // The sizes are worked out for the file's own 6000 x 4000; the preview picture is smaller.
        EXPECT_EQ(filter.Apply(source, target, 1, 1, 0, 6000, 4000, nullptr, nullptr, nullptr, &resize, {}, nullptr), 0);
        // Against the 6000 x 4000 file, 20000 % would be 1,200,000 pixels wide, far above the
        // limit of 65535. For 6000 MP the sides grow by about the square root of 250, nearly 16
        // times, to some 95,000 pixels.
        EXPECT_TRUE(target.IsNull());
    }
    // The same file at 1 %: made.
    CBatchProResize resize = PixelBox(0, 0, CBatchProResize::kStretch);
    // One per cent of 6000 x 4000 is 60 x 40, the size the preview picture already has. Taking the
    // percentage of the preview picture would give less than one pixel.
    resize.SetType(CBatchProResize::kPercent);
    resize.SetPercentWidth(1);
    resize.SetPercentHeight(1);
    CBatchFilterResize filter;
    CDIBPtr target;
    ASSERT_EQ(filter.Apply(source, target, 1, 1, 0, 6000, 4000, nullptr, nullptr, nullptr, &resize, {}, nullptr), 1);
    EXPECT_EQ(target->GetWidth(), 60);
    EXPECT_EQ(target->GetHeight(), 40);
}

TEST(BatchFilterResize, BarsAreCentredAndTheBoundingSizeFits) {
    const struct {
        int32_t boxWidth, boxHeight;
        SIZE canvas;
    } rows[] = {{40, 40, {40, 40}}, {41, 41, {41, 41}}};
    // Flat24 takes blue first while RGB takes red first, so the same three numbers mean a blue
    // picture here and red bars below.
    const CDIBPtr source = Flat24(64, 48, 255, 0, 0);  // blue
    for (const auto& row : rows) {
        SCOPED_TRACE(row.boxWidth);
        CBatchProResize resize = PixelBox(row.boxWidth, row.boxHeight, CBatchProResize::kAddBars);
        resize.SetBarColor(RGB(255, 0, 0));
        CBatchFilterResize filter;
        CDIBPtr target;
        ASSERT_EQ(ApplyAt(filter, source, target, &resize), 1);
        ASSERT_EQ(target->GetWidth(), row.canvas.cx);
        ASSERT_EQ(target->GetHeight(), row.canvas.cy);
        EXPECT_EQ(filter.GetOutputSize(64, 48, &resize).cy, row.canvas.cy);
        // The picture is 3 : 4 of the width, rounded; the spare rows split with the odd one on top.
        const int pictureHeight = (row.canvas.cx * 48 + 32) / 64, top = (row.canvas.cy - pictureHeight + 1) / 2;
        // In the 40 × 40 box the picture is 40 × 30 and starts at row 5; in the 41 × 41 box it is
        // 41 × 31 and also starts at row 5. The middle column is read from top to bottom: byte 2
        // is red and marks a bar, byte 0 is blue and marks the picture.
        for (int y = 0; y < row.canvas.cy; ++y) {
            const uint8_t* p = P24(target, row.canvas.cx / 2, y);
            const bool bar = y < top || y >= top + pictureHeight;
            EXPECT_EQ(p[2], bar ? 255 : 0) << "row " << y;
            EXPECT_EQ(p[0], bar ? 0 : 255) << "row " << y;
        }
    }

    // A bounding size smaller than the canvas shrinks canvas and picture alike.
    CBatchProResize resize = PixelBox(40, 40, CBatchProResize::kAddBars);
    const SIZE bounding{20, 30};
    SIZE canvas{}, picture{};
    // The 40 × 40 canvas fits into 20 × 30 at the smaller of 20/40 and 30/40, so everything is
    // halved: the canvas to 20 × 20 and the 40 × 30 picture to 20 × 15.
    ASSERT_TRUE(CBatchFilterResize::ResultSizes(resize, 64, 48, &bounding, canvas, picture));
    EXPECT_EQ(canvas.cx, 20);
    EXPECT_EQ(canvas.cy, 20);
    EXPECT_EQ(picture.cx, 20);
    EXPECT_EQ(picture.cy, 15);
    CBatchFilterResize filter;
    CDIBPtr target;
    ASSERT_EQ(filter.Apply(source, target, 1, 1, 0, 64, 48, &bounding, nullptr, nullptr, &resize, {}, nullptr), 1);
    EXPECT_EQ(target->GetWidth(), 20);
    // A box too large for any image, or no box at all, gives no result.
    const SIZE tiny{0, 5};
    EXPECT_FALSE(CBatchFilterResize::ResultSizes(resize, 64, 48, &tiny, canvas, picture));
    CBatchProResize huge = PixelBox(70000, 70000, CBatchProResize::kStretch);
    // The target still holds the picture of the previous call, so only the return value tells that
    // this one failed.
    EXPECT_EQ(ApplyAt(filter, source, target, &huge), 0);
}

}  // namespace
}  // namespace BatchFilterGeometryTest_cpp
