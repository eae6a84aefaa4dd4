// The watermark's preparation: the mask with and without a colour key (byte order included) and
// with a supplied mask, when a description counts as prepared (not for another image under the
// same file name, yes when only the scale differs), an empty image, and when a preparation is
// fast, told apart by the pixels of the two resampling methods.
#include <gtest/gtest.h>

#include <functional>

#include "Edit/PreparedWatermark.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/GeometryOps.h"
#include "ImageLibTesting/TestImages.h"

namespace PreparedWatermarkTest_cpp {
namespace {

using namespace testimg;

namespace {

// A grey field with three pixels of the key (red 30, green 20, blue 10) and one pixel of the same
// bytes in the other order, which is not the key.
constexpr COLORREF kKey = RGB(30, 20, 10);
constexpr POINT kKeyPixels[3] = {{0, 0}, {5, 2}, {7, 5}};
constexpr POINT kReversed{3, 3};

CDIBPtr KeyedPicture() {
    CDIBPtr image = Flat24(8, 6, 128, 128, 128);
    for (const POINT p : kKeyPixels) {
        uint8_t* px = P24(image, p.x, p.y);
        px[0] = 10, px[1] = 20, px[2] = 30;  // blue, green, red
    }
    uint8_t* px = P24(image, kReversed.x, kReversed.y);
    px[0] = 30, px[1] = 20, px[2] = 10;
    return image;
}

WatermarkDescription Placed(const CDIBPtr& image, int width, int height) {
    WatermarkDescription d;
    d.image = image;
    d.placement = {10, 20, 10 + width, 20 + height};
    d.fileName = L"/pictures/mark.png";
    return d;
}

int MaskAt(const CDIBPtr& mask, int x, int y) { return mask->GetScanLine(mask->MemoryRowOf(y))[x]; }

bool IsKeyPixel(int x, int y) {
    for (const POINT p : kKeyPixels)
        if (p.x == x && p.y == y)
            return true;
    return false;
}

}  // namespace

// Per row the mask's expected value at each pixel of the 8 x 6 picture placed at its own size.
TEST(PreparedWatermark, TheMaskIsOpaqueTheColourKeyOrTheSuppliedMask) {
    CDIBPtr supplied = GetDIBManager()->CreateGrayDIB(8, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            supplied->GetScanLine(supplied->MemoryRowOf(y))[x] = uint8_t(x * 30 + y);
    struct Row {
        const char* what;
        int useKey, useMask;
        bool withSupplied;
        std::function<int(int, int)> expected;
    };
    const Row rows[] = {
        {"no key", 0, 0, false, [](int, int) { return 255; }},
        {"the key: zeros at its pixels only", 1, 0, false, [](int x, int y) { return IsKeyPixel(x, y) ? 0 : 255; }},
        {"a supplied mask without useMask: not used", 0, 0, true, [](int, int) { return 255; }},
        {"the key and a supplied mask without useMask", 1, 0, true,
         [](int x, int y) { return IsKeyPixel(x, y) ? 0 : 255; }},
        {"the supplied mask with useMask", 1, 1, true, [](int x, int y) { return x * 30 + y; }},
        {"useMask without a supplied mask: the key's", 1, 1, false,
         [](int x, int y) { return IsKeyPixel(x, y) ? 0 : 255; }},
    };
    const CDIBPtr picture = KeyedPicture();
    for (const Row& row : rows) {
        WatermarkDescription d = Placed(picture, 8, 6);
        d.useColourKey = row.useKey, d.keyColour = kKey, d.useMask = row.useMask;
        if (row.withSupplied)
            d.mask = supplied;
        PreparedWatermark prepared;
        prepared.Prepare(d, 0);
        const CDIBPtr image = prepared.GetImage(), mask = prepared.GetMask();
        ASSERT_FALSE(image.IsNull()) << row.what;
        ASSERT_FALSE(mask.IsNull()) << row.what;
        EXPECT_FALSE(image.IsSameBlock(picture)) << "a copy: " << row.what;
        EXPECT_TRUE(SamePixels(image, picture)) << row.what;
        ASSERT_EQ(mask->GetBitCount(), 8) << row.what;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(MaskAt(mask, x, y), row.expected(x, y)) << row.what << " at " << x << "," << y;
    }
    // The colour key on a 16-bit-per-channel picture reads it as 24-bit colour.
    EXPECT_EQ(MaskAt(BuildColourKeyMask(ConvertDIBFormat(picture, 48), kKey), 5, 2), 0);
    EXPECT_EQ(MaskAt(BuildColourKeyMask(ConvertDIBFormat(picture, 48), kKey), 3, 3), 255);
    EXPECT_TRUE(BuildColourKeyMask(CDIBPtr(), kKey).IsNull());
}

// Which changes make a description "not prepared", so that the caller prepares again.
TEST(PreparedWatermark, OnlyChangesThatShowArePreparedAgain) {
    const CDIBPtr picture = KeyedPicture();
    const WatermarkDescription base = Placed(picture, 8, 6);
    PreparedWatermark prepared;
    EXPECT_FALSE(prepared.IsPreparedFrom(base)) << "nothing prepared yet";
    prepared.Prepare(base, 0);
    struct Row {
        const char* what;
        std::function<void(WatermarkDescription&)> change;
        bool stillPrepared;
    };
    int pageData = 0;
    const Row rows[] = {
        {"nothing", [](WatermarkDescription&) {}, true},
        {"the scale", [](WatermarkDescription& d) { d.scale = 0.5; }, true},
        {"the pages' own values", [&](WatermarkDescription& d) { d.pageData1 = &pageData, d.pageValue = 3; }, true},
        {"the same image again", [&](WatermarkDescription& d) { d.image = picture; }, true},
        {"another image under the same file name", [](WatermarkDescription& d) { d.image = KeyedPicture(); }, false},
        {"no image any more", [](WatermarkDescription& d) { d.image.Release(); }, false},
        {"a supplied mask", [](WatermarkDescription& d) { d.mask = GetDIBManager()->CreateGrayDIB(8, 6); }, false},
        {"the opacity", [](WatermarkDescription& d) { d.opacity = 50; }, false},
        {"the blend mode", [](WatermarkDescription& d) { d.blendMode = 2; }, false},
        {"the placement's position", [](WatermarkDescription& d) { d.placement.left += 1, d.placement.right += 1; },
         false},
        {"the colour key", [](WatermarkDescription& d) { d.useColourKey = 1; }, false},
        {"the key colour", [](WatermarkDescription& d) { d.keyColour = 1; }, false},
        {"the file name", [](WatermarkDescription& d) { d.fileName = L"/pictures/other.png"; }, false},
        {"useMask", [](WatermarkDescription& d) { d.useMask = 1; }, false},
        {"keepProportions", [](WatermarkDescription& d) { d.keepProportions = 1; }, false},
    };
    for (const Row& row : rows) {
        WatermarkDescription d = base;
        row.change(d);
        EXPECT_EQ(prepared.IsPreparedFrom(d), row.stillPrepared) << row.what;
    }
    // A picture read again under the same name is what the next preparation shows.
    WatermarkDescription reread = base;
    reread.image = Flat24(8, 6, 0, 0, 255);
    prepared.Prepare(reread, 0);
    EXPECT_TRUE(prepared.IsPreparedFrom(reread));
    EXPECT_EQ(Pixel(prepared.GetImage(), 4, 4), 0xFF0000u);
}

TEST(PreparedWatermark, AnEmptyImagePreparesNothingAndIsNotTriedAgain) {
    WatermarkDescription d = Placed(CDIBPtr(), 40, 30);
    d.useColourKey = 1;
    PreparedWatermark prepared;
    prepared.Prepare(d, 0);
    EXPECT_TRUE(prepared.GetImage().IsNull());
    EXPECT_TRUE(prepared.GetMask().IsNull());
    EXPECT_TRUE(prepared.IsPreparedFrom(d));
}

// Placed at another size both pictures are resampled, by area averaging only when fast and the
// placement is at least 1000 pixels on a side; the two methods' pixels tell which one ran.
TEST(PreparedWatermark, FastPreparationOnlyForLargePlacements) {
    const CDIBPtr picture = Noise(300, 200, 24);
    struct Row {
        int width, height, fast;
        bool areaAveraging;
    };
    const Row rows[] = {
        {999, 600, 1, false}, {1000, 600, 1, true}, {600, 1000, 1, true}, {1000, 600, 0, false}, {150, 100, 1, false},
    };
    for (const Row& row : rows) {
        WatermarkDescription d = Placed(picture, row.width, row.height);
        d.useColourKey = 1;
        d.keyColour = RGB(1, 2, 3);
        PreparedWatermark prepared;
        prepared.Prepare(d, row.fast);
        const CDIBPtr image = prepared.GetImage(), mask = prepared.GetMask();
        ASSERT_FALSE(image.IsNull());
        ASSERT_FALSE(mask.IsNull());
        EXPECT_EQ(image->GetWidth(), row.width);
        EXPECT_EQ(image->GetHeight(), row.height);
        EXPECT_EQ(mask->GetWidth(), row.width);
        EXPECT_EQ(mask->GetHeight(), row.height);
        EXPECT_EQ(mask->GetBitCount(), 8);
        EXPECT_EQ(prepared.WasFast(), row.areaAveraging);
        CDIBPtr byArea, byFilter;
        ASSERT_EQ(ResampleDIBEx(picture, byArea, row.width, row.height, kFastWatermarkResampleMethod), RESAMPLE_DONE);
        ASSERT_EQ(ResampleDIBEx(picture, byFilter, row.width, row.height, kWatermarkResampleMethod), RESAMPLE_DONE);
        ASSERT_FALSE(SamePixels(byArea, byFilter)) << "the methods must differ for the check to mean anything";
        EXPECT_TRUE(SamePixels(image, row.areaAveraging ? byArea : byFilter)) << row.width << " x " << row.height;
        EXPECT_EQ(MaskAt(mask, row.width / 2, row.height / 2), 255) << "no key pixel: opaque after resampling";
    }
}

// Corner drags of a 200 x 100 layer with the proportions kept: the larger change wins.
TEST(PreparedWatermark, ProportionalResizeFollowsTheLargerChange) {
    struct Row {
        int width, height;
        double scale;
        WatermarkSize expected;
        const char* what;
    };
    const Row rows[] = {
        {240, 110, 0.5, {240, 120}, "wider by 40: higher by 20"},
        {210, 140, 0.5, {280, 140}, "higher by 40: wider by 80"},
        {240, 110, 2.0, {240, 180}, "scale 2: higher by twice the width's change"},
        {210, 140, 2.0, {220, 140}, "scale 2: wider by half the height's change"},
        {230, 130, 0.5, {230, 115}, "equal changes: the width's wins"},
        {150, 95, 0.5, {150, 75}, "narrower by 50: lower by 25"},
        {201, 100, 0.5, {201, 100}, "half a pixel is cut"},
        {0, 100, 2.0, {0, 0}, "dragged to no width: no height (a negative one is 0)"},
        {240, 110, 0.0, {240, 110}, "no scale: the size asked for"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ProportionalWatermarkSize(200, 100, row.width, row.height, row.scale), row.expected) << row.what;
}

TEST(PreparedWatermark, TheFirstPlacementIsTheMiddleHalf) {
    EXPECT_EQ(FirstWatermarkPlacement(400, 300), (RECT{100, 75, 300, 225}));
    EXPECT_EQ(FirstWatermarkPlacement(401, 303), (RECT{100, 75, 300, 226}));
    EXPECT_EQ(FirstWatermarkPlacement(3, 1), (RECT{0, 0, 1, 0}));
}

TEST(PreparedWatermark, ThePickerFitsThePictureAndItsBorderIntoTheArea) {
    const RECT area{10, 20, 210, 120};  // 200 x 100
    EXPECT_EQ(FitWatermarkPicker(area, 40, 20), (RECT{88, 58, 132, 82})) << "44 x 24, centred";
    EXPECT_EQ(FitWatermarkPicker(area, 400, 20), (RECT{10, 58, 210, 82})) << "no wider than the area";
    EXPECT_EQ(FitWatermarkPicker(area, 40, 300), (RECT{88, 20, 132, 120})) << "no higher than the area";
    EXPECT_EQ(FitWatermarkPicker(area, 0, 20), RECT{});
}

}  // namespace
}  // namespace PreparedWatermarkTest_cpp
