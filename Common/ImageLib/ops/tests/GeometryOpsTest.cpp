/*
 * Exercises resizing, resampling, format conversion, rotation, flipping and cropping of DIBs,
 * together with the grey-palette and clamping helpers. Small pictures with known pixels go in, and
 * the results are compared with values worked out by hand or with a direct run of CResample. The
 * operations fill a caller's CImagePtr and leave it empty on failure, while ResampleDIBEx also
 * returns a status that has to be read apart from its picture.
 */
#include "ImageOps/GeometryOps.h"

#include "Develop/Resample.h"
#include "ImageLib/DIBManager.h"
#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

namespace GeometryOpsTest_cpp {
namespace {

using namespace testimg;

namespace {

// The palette is the identity ramp, so an index is also its grey level and pixel checks can
// compare indices directly.
CDIBPtr Grey8(int w, int h) {
    RGBQUAD ramp[256];
    for (int i = 0; i < 256; ++i)
        ramp[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
    return GetDIBManager()->CreateDIB(w, h, 8, 256, ramp);
}

// The handle shares its block, so the caller's picture itself is overwritten and then handed back.
// Alpha bytes and fourth words receive the value as well.
CDIBPtr Filled(CDIBPtr image, uint8_t value) {
    std::memset(image->GetBits(), value, image->GetImageSize());
    return image;
}

CDIBPtr Resampled(const CDIBPtr& source, int w, int h, int kernel) {
    CResampleParams params;
    params.width = w;
    params.height = h;
    params.method = kernel;
    CResample filter;
    return filter.Run(source, params);
}

TEST(ResizeDIB, EnlargingInEitherDirectionResamples) {
    const CDIBPtr source = Noise(8, 8, 24);
    // Growth in one direction is enough to leave the shrinking path: 16 x 4 is lower than the
    // source but wider. The expected picture uses kernel 1 for all four cases, whatever their
    // method.
    struct Case { int w, h, method; } cases[] = {{16, 16, 0}, {16, 4, 0}, {4, 16, 1}, {12, 8, 3}};
    for (const Case& c : cases) {
        CImagePtr result;
        ResizeDIB(result, source, c.w, c.h, c.method, nullptr, nullptr, 1);
        ASSERT_FALSE(result.IsNull()) << c.w << "x" << c.h;
        EXPECT_TRUE(SamePixels(result, Resampled(source, c.w, c.h, 1))) << c.w << "x" << c.h;
    }
}

TEST(ResizeDIB, AreaShrinkKeepsGreyPaletteAndFlatAreas) {
    // Every byte 77: 32-bit, 64-bit and 16-bit grey sources are shrunk as 24-bit pictures.
    struct Case { CDIBPtr source; int bits; } cases[] = {
        {Filled(Grey8(8, 6), 77), 8},      {Filled(Blank(8, 6, 24), 77), 24}, {Filled(Blank(8, 6, 32), 77), 24},
        {Filled(Blank(8, 6, 64), 77), 24}, {Filled(Blank(8, 6, 16), 77), 24}};
    for (const Case& c : cases)
        for (int method : {0, 1, 9}) {
            // Averaging equal samples must give the same sample, so a wrong weight sum or rounding
            // shows at once. In the deep sources the fill makes words of 0x4D4D, whose top byte is
            // again 77. Method 9 is accepted here, unlike mode 9 of ResampleDIBEx.
            CImagePtr result;
            ResizeDIB(result, c.source, 4, 3, method);
            ASSERT_FALSE(result.IsNull());
            EXPECT_EQ(result->GetBitCount(), c.bits);
            EXPECT_EQ(IsGrayPalette(H(result)), c.bits == 8);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 4; ++x)
                    EXPECT_EQ(Pixel(result, x, y) & 0xFF, 77u) << method;
        }
}

TEST(ResizeDIB, AreaShrinkOfDeepSourcesKeepsTheirColours) {
    CDIBPtr rgba = Blank(6, 4, 32), deep = Blank(6, 4, 64);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            // Bytes are stored blue first, but 64-bit words red first. The fourth value, 40 or
            // 0x1234, must not reach the 24-bit result.
            const uint8_t bgra[4] = {10, 20, 30, 40};
            std::memcpy(rgba->GetScanLine(y) + 4 * x, bgra, 4);
            const uint16_t rgbx[4] = {0xFF00, 0x8000, 0x0000, 0x1234};
            std::memcpy(deep->GetScanLine(y) + 8 * x, rgbx, 8);
        }
    // Each deep word is reduced to its top byte: 0xFF00 gives 0xFF and 0x8000 gives 0x80. Dividing
    // by 257 instead would turn 0xFF00 into 254.
    struct Case { CDIBPtr source; uint32_t bgr; } cases[] = {{rgba, 0x1E140A}, {deep, 0xFF8000}};
    for (const Case& c : cases)
        for (int method : {0, 1}) {
            CImagePtr result;
            ResizeDIB(result, c.source, 3, 2, method);
            ASSERT_FALSE(result.IsNull());
            ASSERT_EQ(result->GetBitCount(), 24);
            EXPECT_EQ(Pixel(result, 2, 1), c.bgr) << c.source->GetBitCount() << " " << method;
        }
}

TEST(ResizeDIB, NearestTakesRowsAndSamplesByIndex) {
    CDIBPtr source = Grey8(4, 4);
    // Each sample names its own place, with the memory row in tens and the column in units, so 21
    // can only come from row 2, sample 1.
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 4; ++x)
            source->GetScanLine(row)[x] = uint8_t(10 * row + x);
    CImagePtr result;
    ResizeDIB(result, source, 2, 2, 3);
    ASSERT_FALSE(result.IsNull());
    EXPECT_EQ(result->GetBitCount(), 8);
    // Memory row y takes source memory row y * 4 / 2; the row routine moves on one source sample
    // once its running sum passes the result width, so 4 -> 2 takes samples 0 and 1.
    EXPECT_EQ(result->GetScanLine(0)[0], 0);
    EXPECT_EQ(result->GetScanLine(0)[1], 1);
    EXPECT_EQ(result->GetScanLine(1)[0], 20);
    EXPECT_EQ(result->GetScanLine(1)[1], 21);
}

TEST(ResizeDIB, ProgressStopMakesTheResultEmpty) {
    // A progress function that returns 0 asks for a stop. Both the area path and the nearest path
    // have to obey it and drop what they have done so far.
    auto stop = [](void*, int, int) { return 0; };
    for (int method : {0, 3}) {
        CImagePtr result;
        ResizeDIB(result, Noise(8, 8, 24), 4, 4, method, stop);
        EXPECT_TRUE(result.IsNull()) << method;
    }
}

TEST(ResampleDIBEx, StatusCodes) {
    const CDIBPtr colour = Noise(16, 16, 24), grey = Filled(Grey8(16, 16), 9);
    // The status and the picture are independent: mode 9 reports failure yet leaves a picture
    // behind, while mode 7 on a grey source fails with none. Callers must therefore test the
    // status, not the handle. The large sizes have to be refused before any memory is taken for
    // them.
    struct Case { CDIBPtr source; int w, h, mode, status; bool created; } cases[] = {
        {Noise(16, 16, 64), 20000, 20000, 0, RESAMPLE_TOO_LARGE, false},  // 3.2 GB at 64 bits
        {colour, 30000, 24000, 0, RESAMPLE_TOO_LARGE, false},            // 2.16 GB at 24 bits
        {colour, 20000, 50000, 7, RESAMPLE_TOO_LARGE, false},            // the halving path's guard
        {grey, 8, 8, 7, RESAMPLE_FAILED, false},
        {colour, 8, 8, 7, RESAMPLE_DONE, true},
        {colour, 8, 8, 9, RESAMPLE_FAILED, true},
        {colour, 8, 8, 2, RESAMPLE_DONE, true},
    };
    for (const Case& c : cases) {
        CDIBPtr result;
        EXPECT_EQ(ResampleDIBEx(c.source, result, c.w, c.h, c.mode), c.status) << c.mode;
        EXPECT_EQ(!result.IsNull(), c.created) << c.mode;
    }
    CDIBPtr result;
    ASSERT_EQ(ResampleDIBEx(grey, result, 8, 8, 3), RESAMPLE_DONE);
    EXPECT_EQ(result->GetBitCount(), 8);
    EXPECT_TRUE(IsGrayPalette(H(result)));
    EXPECT_EQ(Pixel(result, 3, 3), 9u);
}

TEST(ResampleDIB, EmptyForFailures) {
    CImagePtr result;
    // ResampleDIBEx leaves a picture for mode 9, but this form hands back nothing when the status
    // is a failure.
    EXPECT_TRUE(ResampleDIB(result, Noise(16, 16, 24), 8, 8, 9).IsNull());
    EXPECT_FALSE(ResampleDIB(result, Noise(16, 16, 24), 8, 8, 4).IsNull());
    EXPECT_EQ(result->GetWidth(), 8);
}

TEST(FormatOps, SameFormatIsTheSourceAndWorkingFormats) {
    const CDIBPtr colour = Noise(4, 4, 24);
    CImagePtr result;
    // A 24-bit picture already has format 40, so no conversion takes place and the same block is
    // returned.
    EXPECT_TRUE(ConvertDIBFormat(result, colour, 40).GetDIB() == colour);
    EXPECT_TRUE(ToWorkingFormat(result, colour).GetDIB() == colour);
    const CDIBPtr deep = Noise(4, 4, 64);
    EXPECT_TRUE(ToWorkingFormat(result, deep).GetDIB() == deep);
    // Pictures with palettes, of 8 or 1 bits, become format 40, while a 16-bit one goes to 48.
    struct Case { CDIBPtr source; int format; } cases[] = {{Noise(4, 4, 16), 48}, {Grey8(4, 4), 40}, {Noise(4, 4, 1), 40}};
    for (const Case& c : cases) {
        ToWorkingFormat(result, c.source);
        ASSERT_FALSE(result.IsNull());
        EXPECT_EQ(result->GetPixelFormat(), c.format);
    }
    EXPECT_TRUE(ToWorkingFormat(result, CDIBPtr()).IsNull());
}

TEST(GeometryOps, RotateTurnsClockwiseAndRefusesOtherAngles) {
    const CDIBPtr source = Noise(3, 2, 24);
    CImagePtr turned, minus;
    RotateDIB(turned, source, 90);
    ASSERT_FALSE(turned.IsNull());
    EXPECT_EQ(turned->GetWidth(), 2);
    EXPECT_EQ(turned->GetHeight(), 3);
    EXPECT_NE(turned->GetBits(), source->GetBits());
    // Source pixel (0, 0) lands at x = 1, y = 0, which is the top right corner of the 2 x 3
    // result, as a clockwise quarter turn requires.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(Pixel(turned, x, y), Pixel(source, y, 1 - x));
    RotateDIB(turned, source, 270);
    RotateDIB(minus, source, -90);
    EXPECT_TRUE(SamePixels(turned, minus));
    EXPECT_TRUE(RotateDIB(turned, source, 45).IsNull());
    // An angle of 0 still yields a picture of its own, so changing the result cannot alter the
    // source.
    RotateDIB(turned, source, 0);
    ASSERT_FALSE(turned.IsNull());
    EXPECT_NE(turned->GetBits(), source->GetBits());
    EXPECT_TRUE(SamePixels(turned, source));
}

TEST(GeometryOps, FlipAndCrop) {
    const CDIBPtr source = Noise(5, 4, 8);
    CImagePtr result;
    FlipDIB(result, source, 1, 0);
    ASSERT_FALSE(result.IsNull());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(Pixel(result, x, y), Pixel(source, 4 - x, y));
    // The right and bottom edges are exclusive: 1..4 gives a width of 3 and 2..4 a height of 2.
    CropDIB(result, source, RECT{1, 2, 4, 4});
    ASSERT_FALSE(result.IsNull());
    EXPECT_EQ(result->GetWidth(), 3);
    EXPECT_EQ(result->GetHeight(), 2);
    EXPECT_EQ(result->GetNumColors(), source->GetNumColors());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(Pixel(result, x, y), Pixel(source, x + 1, y + 2));
    // Rectangles are refused, not trimmed to the 5 x 4 picture: in turn a negative left, a right
    // of 6, a bottom of 5, no width, and a bottom above the top.
    for (RECT r : {RECT{-1, 0, 2, 2}, RECT{0, 0, 6, 2}, RECT{0, 2, 2, 5}, RECT{2, 0, 2, 2}, RECT{0, 3, 2, 1}})
        EXPECT_TRUE(CropDIB(result, source, r).IsNull()) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
}

TEST(GeometryOps, GreyFlagKeptAndThirtyTwoBitsRefused) {
    CImagePtr result;
    RotateDIB(result, Noise(3, 2, 16), 90);
    ASSERT_FALSE(result.IsNull());
    // The compression field marks the 16-bit data as grey, so it has to survive the turn or the
    // words would be read as colours.
    EXPECT_EQ(H(result)->biCompression, BI_GRAY16);
    const CDIBPtr rgba = Noise(4, 4, 32);
    EXPECT_TRUE(RotateDIB(result, rgba, 90).IsNull());
    EXPECT_TRUE(FlipDIB(result, rgba, 1, 1).IsNull());
    EXPECT_TRUE(CropDIB(result, rgba, RECT{0, 0, 2, 2}).IsNull());
}

TEST(Helpers, IsGrayPaletteAndClamps) {
    EXPECT_EQ(IsGrayPalette(H(Noise(2, 2, 24))), 0);
    EXPECT_EQ(IsGrayPalette(H(Grey8(2, 2))), 1);
    RGBQUAD almost[256];
    for (int i = 0; i < 256; ++i)
        almost[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
    almost[255].rgbRed = 0;  // only the last of 2^8 entries differs
    CDIBPtr image = GetDIBManager()->CreateDIB(2, 2, 8, 256, almost);
    // A biClrUsed of 0 stands for all 256 entries, so the odd entry 255 is examined and the
    // palette fails.
    image->GetBitmapInfo()->bmiHeader.biClrUsed = 0;
    EXPECT_EQ(IsGrayPalette(H(image)), 0);
    // With 255 entries in use only 0..254 are examined, and the odd last one no longer counts.
    image->GetBitmapInfo()->bmiHeader.biClrUsed = 255;
    EXPECT_EQ(IsGrayPalette(H(image)), 1);
    EXPECT_EQ(Clamp(-0.5, 0.0, 1.0), 0.0);
    EXPECT_EQ(Clamp(2.0, 0.0, 1.0), 1.0);
    // With the bounds crossed the order of the tests decides: 5 is below 10 and gives 10, while
    // testing the high bound first would give 0.
    EXPECT_EQ(ClampInt(5, 10, 0), 10);  // the low bound first
    EXPECT_EQ(ClampInt(300, 0, 255), 255);
}

}  // namespace
}  // namespace
}  // namespace GeometryOpsTest_cpp
