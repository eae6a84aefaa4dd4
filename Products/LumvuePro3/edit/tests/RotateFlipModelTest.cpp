// The rotate and flip pages' arithmetic: angles split and joined, straightening lines, the
// auto-crop rectangle against the closed form of the largest same-shaped rectangle, renders
// against the image routines' own answers, and the settings texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Develop/CommandListDocument.h"
#include "Develop/FreeAngleRotate.h"
#include "Edit/RotateFlipModel.h"
#include "ImageLibTesting/TestImages.h"
#include "ImageOps/GeometryOps.h"

namespace RotateFlipModelTest_cpp {
namespace {
namespace {

CDIBPtr Rotated(const CDIBPtr& source, int angle) {
    CImagePtr result;
    RotateDIB(result, source, angle);
    return result.GetDIB();
}

}  // namespace

TEST(RotateFlipModel, AnAngleSplitsIntoQuarterAndFineAngle) {
    struct Row {
        double angle;
        RotateAngle expected;
    } rows[] = {
        {-100, {3, -10}}, {200, {2, 20}}, {355, {0, -5}}, {90, {1, 0}},  {45, {0, 45}},
        {135, {2, -45}},  {225, {2, 45}}, {315, {0, -45}}, {10, {0, 10}}, {-10, {0, -10}},
    };
    for (const Row& row : rows) {
        const RotateAngle split = SplitRotateAngle(row.angle);
        EXPECT_EQ(split.quarter, row.expected.quarter) << row.angle;
        EXPECT_DOUBLE_EQ(split.fine, row.expected.fine) << row.angle;
        // Joined again, the total is the angle (within a turn).
        EXPECT_NEAR(TotalRotateAngle(split), row.angle < 0 ? row.angle + 360 : row.angle, 1e-4) << row.angle;
    }
}

TEST(RotateFlipModel, ALineGivesTheStraighteningAngle) {
    struct Row {
        StraightenMode mode;
        double line, total;
        RotateAngle split;
    } rows[] = {
        {StraightenMode::Horizontal, 5, 355, {0, -5}},  {StraightenMode::Vertical, 80, 10, {0, 10}},
        {StraightenMode::Vertical, -80, 350, {0, -10}}, {StraightenMode::Vertical, 0, 90, {1, 0}},
        {StraightenMode::Horizontal, -3, 363, {0, 3}},
    };
    for (const Row& row : rows) {
        const double total = StraightenedAngle(row.mode, row.line);
        EXPECT_DOUBLE_EQ(total, row.total) << row.line;
        EXPECT_EQ(SplitRotateAngle(total), row.split) << row.line;
    }
    EXPECT_EQ(FineAngleTenths(-4.96), -50);
    EXPECT_EQ(FineAngleTenths(4.95), 50);
    EXPECT_EQ(FineAngleTenths(-0.04), 0);
}

// The same-shaped upright rectangle inside a w x h rectangle turned by theta, as a fraction k of
// its size: the corners (k w / 2, k h / 2) must stay inside both pairs of turned sides.
double InscribedScale(double w, double h, double degrees) {
    const double t = std::fabs(std::remainder(degrees, 180.0)) * std::numbers::pi / 180;
    const double c = std::fabs(std::cos(t)), s = std::fabs(std::sin(t));
    return std::min(w / (w * c + h * s), h / (w * s + h * c));
}

// How far the page's rectangle may fall short of the closed form: whole pixels of rounding on
// both sides, and 2 percent at small angles on long pictures.
double Slack(double length) { return std::max(5.0, length * 0.02); }

TEST(RotateFlipModel, TheAutoCropRectangleIsTheLargestOfTheSameShape) {
    struct Row {
        int width, height;
        double c;
    } rows[] = {{300, 200, 350}, {300, 200, 10}, {200, 300, 330}, {640, 480, 30}, {640, 480, 315}, {1000, 100, 2},
                {100, 1000, 358}};
    for (const Row& row : rows) {
        const SIZE turned = GetRotatedSize(row.width, row.height, 360 - row.c);
        const auto rect = AutoCropRect(row.width, row.height, row.c, turned);
        ASSERT_TRUE(rect.has_value()) << row.width << "x" << row.height << " at " << row.c;
        const double k = InscribedScale(row.width, row.height, row.c);
        // The page truncates the turned corners and rounds the meeting points: a few pixels less.
        EXPECT_NEAR(rect->right - rect->left, k * row.width, Slack(k * row.width)) << row.c;
        EXPECT_NEAR(rect->bottom - rect->top, k * row.height, Slack(k * row.height)) << row.c;
        // Centred in the turned picture.
        EXPECT_NEAR((rect->left + rect->right) / 2.0, turned.cx / 2.0, 2) << row.c;
        EXPECT_NEAR((rect->top + rect->bottom) / 2.0, turned.cy / 2.0, 2) << row.c;
    }
}

TEST(RotateFlipModel, DegenerateCropsAreSkipped) {
    struct Row {
        int width, height;
        double c;
    } rows[] = {{300, 200, 360}, {300, 200, 270}, {300, 200, 180}, {300, 200, 90}, {300, 200, 0},
                {1, 4000, 315},  {4000, 1, 315},  {1, 4000, 45},   {2, 2, 315},    {3, 3, 330},
                {1, 1, 10}};
    for (const Row& row : rows) {
        const SIZE turned = GetRotatedSize(row.width, row.height, 360 - row.c);
        const auto rect = AutoCropRect(row.width, row.height, row.c, turned);
        if (rect) {  // a rectangle is never thinner than 3 pixels and always inside
            EXPECT_GT(rect->right - rect->left, 2) << row.width << "x" << row.height << " at " << row.c;
            EXPECT_GT(rect->bottom - rect->top, 2);
            EXPECT_GE(rect->left, 0);
            EXPECT_LE(rect->right, turned.cx);
        }
    }
    for (double c : {360.0, 270.0, 180.0, 90.0})
        EXPECT_FALSE(AutoCropRect(300, 200, c, SIZE{300, 300}).has_value()) << c;
    EXPECT_FALSE(AutoCropRect(1, 4000, 315, GetRotatedSize(1, 4000, 45)).has_value());
}

TEST(RotateFlipModel, WholeQuartersTurnWithoutCropping) {
    const CDIBPtr source = testimg::Noise(5, 3, 24);
    CFreeAngleRotate filter;
    for (int quarter : {0, 1, 2, 3}) {
        CDIBPtr result;
        RotateRenderInput input;
        input.angle = {quarter, 0};
        ASSERT_TRUE(RenderRotation(filter, source, result, input)) << quarter;
        EXPECT_TRUE(testimg::SamePixels(result, Rotated(source, quarter * 90))) << quarter;
    }
    // 60 + 30: also a whole quarter, so no free rotation and no crop.
    CDIBPtr result;
    RotateRenderInput input;
    input.angle = {0, 90};
    ASSERT_TRUE(RenderRotation(filter, source, result, input));
    EXPECT_TRUE(testimg::SamePixels(result, Rotated(source, 90)));
}

// A flat grey picture turned with a green fill: the kept rectangle holds no fill, and without
// auto-crop the whole turned canvas stays.
TEST(RotateFlipModel, AutoCropKeepsOnlyThePicture) {
    const CDIBPtr source = testimg::Flat24(120, 80, 128, 128, 128);
    CFreeAngleRotate filter;
    RotateRenderInput input;
    input.fill = 0x0000FF00;
    for (RotateAngle angle : {RotateAngle{1, 30}, RotateAngle{0, 10}, RotateAngle{0, -10}, RotateAngle{3, 20},
                              RotateAngle{2, -44.5}}) {
        input.angle = angle;
        input.autoCrop = true;
        CDIBPtr cropped;
        ASSERT_TRUE(RenderRotation(filter, source, cropped, input));
        int green = 0;
        for (int y = 0; y < cropped->GetHeight(); ++y)
            for (int x = 0; x < cropped->GetWidth(); ++x)
                green += testimg::P24(cropped, x, y)[1] > 140;
        EXPECT_EQ(green, 0) << angle.quarter << " " << angle.fine;
        input.autoCrop = false;
        CDIBPtr whole;
        ASSERT_TRUE(RenderRotation(filter, source, whole, input));
        const SIZE expected = GetRotatedSize(120, 80, TotalRotateAngle(angle));
        EXPECT_EQ(whole->GetWidth(), expected.cx);
        EXPECT_EQ(whole->GetHeight(), expected.cy);
        EXPECT_LT(cropped->GetWidth() * cropped->GetHeight(), whole->GetWidth() * whole->GetHeight());
    }
}

// Quarter 1 and 30 degrees: a quarter back first, then 210 freely; the cropped picture keeps the
// shape of the turned-back picture (80 x 120), not of the source.
TEST(RotateFlipModel, AQuarterAndThirtyDegreesTurnsBackFirst) {
    const CDIBPtr source = testimg::Flat24(120, 80, 128, 128, 128);
    CFreeAngleRotate filter;
    CDIBPtr result;
    RotateRenderInput input;
    input.angle = {1, 30};
    ASSERT_TRUE(RenderRotation(filter, source, result, input));
    const double k = InscribedScale(80, 120, 30);
    EXPECT_NEAR(result->GetWidth(), k * 80, Slack(k * 80));
    EXPECT_NEAR(result->GetHeight(), k * 120, Slack(k * 120));
}

TEST(RotateFlipModel, BothFlipsAreAHalfTurn) {
    const CDIBPtr source = testimg::Noise(5, 3, 24);
    CDIBPtr both;
    ASSERT_TRUE(RenderFlip(source, both, {1, 1}, nullptr, nullptr));
    EXPECT_TRUE(testimg::SamePixels(both, Rotated(source, 180)));
    CDIBPtr mirrored;
    ASSERT_TRUE(RenderFlip(source, mirrored, {0, 1}, nullptr, nullptr));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(testimg::Pixel(mirrored, x, y), testimg::Pixel(source, 4 - x, y));
    CDIBPtr upsideDown;
    ASSERT_TRUE(RenderFlip(source, upsideDown, {1, 0}, nullptr, nullptr));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(testimg::Pixel(upsideDown, x, y), testimg::Pixel(source, x, 2 - y));
    CDIBPtr none;
    EXPECT_FALSE(RenderFlip(CDIBPtr(), none, {1, 1}, nullptr, nullptr));
}

TEST(RotateFlipModel, SettingsTexts) {
    RotateSettings written{-100.004, 0x00123456, 0, 0};
    const std::wstring text = WriteRotateSettings(written);
    CEITCCXMLParser doc;
    ASSERT_TRUE(doc.Parse(text.c_str()));
    double angle = 0;
    int grid = -1;
    ASSERT_TRUE(doc.GetFloat(L"Angle", angle));
    EXPECT_DOUBLE_EQ(angle, -100.0);  // two decimals
    ASSERT_TRUE(doc.GetInt(L"Grid", grid));
    EXPECT_EQ(grid, 0);

    RotateSettings read;  // grid 1
    ASSERT_TRUE(ReadRotateSettings(text, read));
    EXPECT_DOUBLE_EQ(read.angle, -100.0);
    EXPECT_EQ(read.colour, 0x00123456u);
    EXPECT_EQ(read.autoCrop, 0);
    EXPECT_EQ(read.grid, 1);  // "Grid" is written, never read
    EXPECT_EQ(SplitRotateAngle(read.angle), (RotateAngle{3, -10}));

    // Missing values read as 0; a text that is no command changes nothing.
    CEITCCXMLParser bare;
    bare.CreateCommand(L"AngleRotate");
    std::wstring empty;
    bare.GetXML(empty);
    RotateSettings zero;
    ASSERT_TRUE(ReadRotateSettings(empty, zero));
    EXPECT_EQ(zero.angle, 0.0);
    EXPECT_EQ(zero.colour, 0u);
    EXPECT_EQ(zero.autoCrop, 0);
    RotateSettings kept{12, 5, 1, 1};
    EXPECT_FALSE(ReadRotateSettings(L"not a command", kept));
    EXPECT_EQ(kept.angle, 12);

    FlipSettings flip;
    ASSERT_TRUE(ReadFlipSettings(WriteFlipSettings({0, 1}), flip));
    EXPECT_EQ(flip.vertical, 0);
    EXPECT_EQ(flip.horizontal, 1);
}

// Free rotations keep the picture's depth: 16 bits a channel directly, other depths through
// 24 bits and back.
TEST(RotateFlipModel, FreeRotationsKeepTheDepth) {
    CFreeAngleRotate filter;
    for (int bits : {24, 64, 8, 32}) {
        const CDIBPtr source = testimg::Noise(40, 30, bits);
        CDIBPtr result;
        RotateRenderInput input;
        input.angle = {0, 10};
        input.autoCrop = false;
        ASSERT_TRUE(RenderRotation(filter, source, result, input)) << bits;
        EXPECT_EQ(result->GetBitCount(), bits) << bits;
        const SIZE expected = GetRotatedSize(40, 30, 10);
        EXPECT_EQ(result->GetWidth(), expected.cx) << bits;
        EXPECT_EQ(result->GetHeight(), expected.cy) << bits;
    }
    CDIBPtr none;
    EXPECT_FALSE(RenderRotation(filter, CDIBPtr(), none, {}));
}

}  // namespace
}  // namespace RotateFlipModelTest_cpp
