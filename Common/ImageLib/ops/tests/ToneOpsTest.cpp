/*
 * Tests the tone operations on whole pictures: levels, gain, gamma, curves, soften and sharpen,
 * masks, automatic levels and red-eye removal. Levels and gain are measured against ImageMagick
 * and libvips, with one step of tolerance; curves and channel levels must equal the lower routines
 * exactly at any tested thread count. Other cases use a few pixels whose results can be worked out
 * by hand. The picture operations fill a caller's CImagePtr and leave it empty when they refuse or
 * are cancelled, and the bitmap forms return an HBITMAP that the caller deletes.
 */
#include "ImageOps/ToneOps.h"

#include "Foundation/DibSection.h"
#include "ImageLib/DIBManager.h"
#include "ImageLibTesting/TestImages.h"

#include "Develop/Levels.h"
#include "Effects/Curves.h"

#include <gtest/gtest.h>
#include <omp.h>
#include <magick/MagickCore.h>
#include <vips/vips.h>

#include <cmath>
#include <mutex>
#include <string>
#include <vector>

namespace ToneOpsTest_cpp {
namespace {

using namespace testimg;

namespace {

// A built-in ImageMagick photograph as packed blue-green-red rows from the top.
struct Photo {
    int w = 0, h = 0;
    std::vector<uint8_t> bgr;
};

// Names such as "rose:" select a picture built into the library, so no image file is needed. The
// library is started once for the process, however many cases run. The caller owns the returned
// image and must destroy it; a failed read gives null.
Image* ReadBuiltIn(const char* name, ExceptionInfo* exception) {
    static std::once_flag once;
    std::call_once(once, [] { MagickCoreGenesis(nullptr, MagickFalse); });
    ImageInfo* info = AcquireImageInfo();
    CopyMagickString(info->filename, name, MaxTextExtent);
    Image* image = ReadImage(info, exception);
    DestroyImageInfo(info);
    return image;
}

// Rows are packed without padding and in the DIB's own blue, green, red order. If the export fails
// the size stays set but the bytes are emptied, so callers have to test bgr and not w or h.
Photo Export(Image* image, ExceptionInfo* exception) {
    Photo photo;
    photo.w = int(image->columns);
    photo.h = int(image->rows);
    photo.bgr.resize(size_t(photo.w) * size_t(photo.h) * 3);
    if (!ExportImagePixels(image, 0, 0, image->columns, image->rows, "BGR", CharPixel, photo.bgr.data(), exception))
        photo.bgr.clear();
    return photo;
}

// The photograph as it is, and after ImageMagick's -level black,white,gamma.
std::pair<Photo, Photo> MagickLevel(const char* name, double black, double white, double gamma) {
    ExceptionInfo* exception = AcquireExceptionInfo();
    std::pair<Photo, Photo> out;
    if (Image* image = ReadBuiltIn(name, exception)) {
        // The level call below changes the image in place, so the untouched pixels must be
        // exported first.
        out.first = Export(image, exception);
        // Levels given on 0..255 are scaled to the library's own range: with a 16-bit quantum, 20
        // becomes 20 x 65535 / 255 = 5140. If the call fails the second photograph stays empty,
        // which the test checks for.
        if (LevelImageChannel(image, DefaultChannels, black * QuantumRange / 255.0, white * QuantumRange / 255.0, gamma))
            out.second = Export(image, exception);
        DestroyImage(image);
    }
    DestroyExceptionInfo(exception);
    return out;
}

CDIBPtr ToDIB(const Photo& photo) {
    CDIBPtr image = Blank(photo.w, photo.h, 24);
    // Copied row by row because DIB rows are padded to four bytes: 70 pixels take 210 bytes when
    // packed but 212 in the picture.
    for (int y = 0; y < photo.h; ++y)
        std::memcpy(P24(image, 0, y), &photo.bgr[size_t(y) * size_t(photo.w) * 3], size_t(photo.w) * 3);
    return image;
}

// Finds the largest difference of any single byte. The photograph's size drives the loops, so the
// picture must be at least as large.
int MaxDifference(const CDIBPtr& image, const Photo& photo) {
    int worst = 0;
    for (int y = 0; y < photo.h; ++y)
        for (int i = 0; i < photo.w * 3; ++i)
            worst = std::max(worst, std::abs(int(P24(image, 0, y)[i]) - int(photo.bgr[size_t(y) * size_t(photo.w) * 3 + size_t(i)])));
    return worst;
}

TEST(ApplyLevels, MatchesImageMagickLevelOnBuiltInPhotographs) {
#if defined(LUMVUE_THREAD_SANITIZER)
    // ImageMagick's OpenMP locks run on LLVM's runtime in this build and nest deeper than the
    // sanitizer's lock bookkeeping allows; the comparison is left to the other builds.
    GTEST_SKIP() << "ImageMagick's locks exceed ThreadSanitizer's bookkeeping";
#endif
    // The cases go from no change at all, through a plain stretch, to gammas above and below 1, so
    // a gamma applied the wrong way round would show.
    struct Case { const char* name; int black, white; double gamma; } cases[] = {
        {"rose:", 0, 255, 1.0}, {"rose:", 20, 230, 1.0}, {"rose:", 30, 200, 1.6}, {"logo:", 10, 240, 0.7},
        {"logo:", 64, 191, 2.2},
    };
    for (const Case& c : cases) {
        const auto [before, after] = MagickLevel(c.name, c.black, c.white, c.gamma);
        ASSERT_FALSE(after.bgr.empty()) << c.name;
        ToneLevels levels;
        levels.black = c.black;
        levels.white = c.white;
        levels.gamma = c.gamma;
        CImagePtr result;
        ApplyLevels(result, ToDIB(before), levels);
        ASSERT_FALSE(result.IsNull());
        // Both sides round to eight bits in their own way, so one step of difference is allowed
        // and no more.
        EXPECT_LE(MaxDifference(result, after), 1) << c.name << " " << c.black << "," << c.white << "," << c.gamma;
    }
}

TEST(ApplyLevels, DepthsAndPalette) {
    ToneLevels levels;
    levels.black = 10;
    CImagePtr result;
    // The two forms accept different depths: one record works on 8 bits through the palette but
    // not on 16, and three records refuse 8 bits but take 64.
    EXPECT_TRUE(ApplyLevels(result, Noise(4, 4, 16), levels).IsNull());
    EXPECT_TRUE(ApplyLevelsRGB(result, Noise(4, 4, 8), levels, levels, levels).IsNull());
    ApplyLevels(result, Noise(4, 4, 8), levels);
    ASSERT_FALSE(result.IsNull());
    EXPECT_EQ(result->GetNumColors(), 256);
    EXPECT_FALSE(ApplyLevelsRGB(result, Noise(4, 4, 64), levels, levels, levels).IsNull());
}

// Gives a second opinion on the gain: each channel of packed red, green, blue pixels is multiplied
// by its factor. An empty vector reports a failure, and the caller notices it by the size.
std::vector<uint8_t> VipsLinear(const std::vector<uint8_t>& rgb, int w, int h, const double factors[3]) {
    static std::once_flag once;
    std::call_once(once, [] { VIPS_INIT("ImageOps_tests"); });
    std::vector<uint8_t> out;
    // libvips does not copy this memory, so rgb has to outlive the image and everything computed
    // from it.
    VipsImage* in = vips_image_new_from_memory(rgb.data(), rgb.size(), w, h, 3, VIPS_FORMAT_UCHAR);
    const double offsets[3] = {0, 0, 0};
    VipsImage* scaled = nullptr;
    // The uchar option makes the result 8-bit with values limited to 0..255, which matches the
    // limiting expected of the gain. The closing null ends the list of options.
    if (in && !vips_linear(in, &scaled, factors, offsets, 3, "uchar", TRUE, nullptr)) {
        size_t size = 0;
        if (void* bytes = vips_image_write_to_memory(scaled, &size)) {
            out.assign(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + size);
            // The written block belongs to the caller and comes from glib, so it needs g_free once
            // its bytes are copied.
            g_free(bytes);
        }
    }
    // Either pointer can still be null after a failure, and g_object_unref must not be given one.
    for (VipsImage* i : {in, scaled})
        if (i)
            g_object_unref(i);
    return out;
}

TEST(AdjustRGBGain, MatchesVipsLinear) {
#if defined(LUMVUE_THREAD_SANITIZER)
    // libvips hands work between its threads through glib, which is not built for the sanitizer.
    GTEST_SKIP() << "libvips is not instrumented for ThreadSanitizer";
#endif
    // A width of 37 makes 111 bytes a row, which the DIB pads to 112, so code that treats the
    // pixels as one packed run would drift.
    const CDIBPtr source = Noise(37, 11, 24);
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 37; ++x)
            for (int c = 2; c >= 0; --c)
                rgb.push_back(P24(source, x, y)[c]);
    // The changes are percentages for red, green and blue: -100 gives the factor 0, and 150 gives
    // 2.5, which drives every value above 102 into the limit.
    const int changes[][3] = {{0, 0, 0}, {10, -20, 35}, {-100, 150, 3}, {-7, 0, 99}};
    for (const auto& change : changes) {
        const double factors[3] = {1 + change[0] / 100.0, 1 + change[1] / 100.0, 1 + change[2] / 100.0};
        const std::vector<uint8_t> peer = VipsLinear(rgb, 37, 11, factors);
        ASSERT_EQ(peer.size(), rgb.size());
        CImagePtr result;
        AdjustRGBGain(result, source, change[0], change[1], change[2]);
        ASSERT_FALSE(result.IsNull());
        int worst = 0;
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 37; ++x)
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst, std::abs(int(P24(result, x, y)[2 - c]) - int(peer[size_t(y * 37 + x) * 3 + size_t(c)])));
        EXPECT_LE(worst, 1) << change[0] << "," << change[1] << "," << change[2];
    }
}

TEST(AdjustRGBGain, WideWordsScaledFourthKeptOtherDepthsMadeTwentyFourBit) {
    CDIBPtr deep = Blank(1, 1, 64);
    uint16_t* p = P64(deep, 0, 0);
    // The percentages 50, -50 and 10 give 40000 x 1.5 = 60000, 1000 x 0.5 = 500 and 65000 x 1.1 =
    // 71500, held at 65535. The fourth word is no colour and must pass through unchanged.
    p[0] = 40000, p[1] = 1000, p[2] = 65000, p[3] = 1234;
    CImagePtr result;
    AdjustRGBGain(result, deep, 50, -50, 10);
    ASSERT_FALSE(result.IsNull());
    const uint16_t* q = P64(result, 0, 0);
    EXPECT_EQ(q[0], 60000);
    EXPECT_EQ(q[1], 500);
    EXPECT_EQ(q[2], 65535);
    EXPECT_EQ(q[3], 1234);
    AdjustRGBGain(result, Noise(4, 4, 8), 10, 10, 10);
    ASSERT_FALSE(result.IsNull());
    EXPECT_EQ(result->GetBitCount(), 24);
}

TEST(ApplyGammaRange, IdentityAndReachesHigh) {
    const CDIBPtr source = Noise(9, 5, 24);
    CImagePtr result;
    ApplyGammaRange(result, source, 1.0f, 255, 0);
    ASSERT_FALSE(result.IsNull());
    EXPECT_TRUE(SamePixels(result, source));
    CDIBPtr ends = Blank(2, 1, 24);
    std::memset(P24(ends, 1, 0), 255, 3);
    // The high bound is passed before the low one. Gamma leaves 0 and 255 where they are, so black
    // always lands on low and white on high: 50 and 200 in the first case, 16 and 255 in the
    // second even at gamma 2.2.
    struct Case { float gamma; int high, low, at0, at255; } cases[] = {{1.0f, 200, 50, 50, 200}, {2.2f, 255, 16, 16, 255}};
    for (const Case& c : cases) {
        ApplyGammaRange(result, ends, c.gamma, c.high, c.low);
        ASSERT_FALSE(result.IsNull());
        EXPECT_EQ(P24(result, 0, 0)[1], c.at0);
        EXPECT_EQ(P24(result, 1, 0)[1], c.at255);
    }
    ApplyGammaRange(result, ends, 2.0f, 255, 0);
    EXPECT_EQ(P24(result, 0, 0)[0], 0);
    EXPECT_TRUE(ApplyGammaRange(result, Noise(2, 2, 64), 1.0f, 255, 0).IsNull());
}

TEST(ApplyCurves, MasterAndChannelTables) {
    std::vector<int32_t> identity(256), master(256), red(256);
    for (int i = 0; i < 256; ++i) {
        identity[i] = i;
        master[i] = i + 10;
        red[i] = 255 - i;
    }
    CDIBPtr source = Blank(1, 1, 24);
    uint8_t* p = P24(source, 0, 0);
    p[0] = 100, p[1] = 250, p[2] = 30;  // blue, green, red
    CImagePtr result;
    // The tables are not chained: each result is master[v] - v + channel[v]. Blue gives 110 - 100
    // + 100 = 110 and green 260 - 250 + 250 = 260, held at 255. Feeding the master's 40 into the
    // red table would give 215 and not 235.
    ApplyCurves(result, source, master.data(), red.data(), identity.data(), identity.data());
    ASSERT_FALSE(result.IsNull());
    EXPECT_EQ(P24(result, 0, 0)[0], 110);
    EXPECT_EQ(P24(result, 0, 0)[1], 255);  // limited
    EXPECT_EQ(P24(result, 0, 0)[2], 235);  // 40 - 30 + 225
    // The bitmap form returns a GDI object, which the caller has to release with DeleteObject.
    HBITMAP section = ApplyCurvesToBitmap(source, master.data(), red.data(), identity.data(), identity.data());
    ASSERT_NE(section, nullptr);
    DeleteObject(section);
}

// The operations map through tables learnt from the routines; the pixels must be the routines'
// own at both depths, both row orders and any thread count, and a cancel must give nothing.
TEST(ApplyCurves, TablePathEqualsTheRoutinesAtOneAndFifteenThreads) {
    const int maxima[] = {255, 65535};
    for (int deep = 0; deep < 2; ++deep) {
        const int n = maxima[deep] + 1;
        std::vector<int32_t> master(static_cast<size_t>(n)), red(master), green(master), blue(master);
        for (int i = 0; i < n; ++i) {
            // The master table runs past the top: at eight bits 255 maps to 255 + 12 = 267, so the
            // limiting is tested too.
            master[size_t(i)] = i + n / 20;
            red[size_t(i)] = n - 1 - i;
            green[size_t(i)] = i / 2;
            // The square is taken in 64 bits because 65535 x 65535 does not fit in 32.
            blue[size_t(i)] = int32_t(int64_t(i) * i / n);
        }
        ToneLevels r, g, b;
        // At eight bits this record runs from 25 to 205. The three records differ in black, white
        // and gamma, so a swap of channels cannot go unnoticed.
        r.black = n / 10, r.white = n - n / 5, r.gamma = 1.4;
        g.black = 0, g.white = n / 2, g.gamma = 0.7;
        b.black = n / 3, b.white = n - 1, b.gamma = 2.2;
        for (int topDown = 0; topDown < 2; ++topDown) {
            CDIBPtr source = Noise(301, 700, deep ? 64 : 24, 3 + topDown);
            // A negative height declares the same bytes to be a top-down picture. It is set before
            // the copies are made so that both references take over the same row order.
            if (topDown)
                source->GetBitmapInfo()->bmiHeader.biHeight = -700;
            CDIBPtr curves = GetDIBManager()->CopyDIB(source), levels = GetDIBManager()->CopyDIB(source);
            BITMAPINFOHEADER* levelsHeader = &levels->GetBitmapInfo()->bmiHeader;
            // The lower routines write the reference pictures into the copies. Each copy supplies
            // a header and room of the right size, and its old pixels do not matter.
            ASSERT_EQ(IP_ApplyCurves(H(curves), curves->GetBits(), H(source), source->GetBits(), master.data(),
                                     red.data(), green.data(), blue.data(), nullptr, nullptr, 0),
                      1);
            ASSERT_EQ(ApplyChannelLevels(H(source), source->GetBits(), levelsHeader, levels->GetBits(), &r,
                                         &g, &b, nullptr, nullptr, 0),
                      1);
            // One thread and fifteen must give the same pixels, so nothing may depend on how the
            // rows are shared out.
            for (int threads : {1, 15}) {
                omp_set_num_threads(threads);
                CImagePtr c, l;
                ApplyCurves(c, source, master.data(), red.data(), green.data(), blue.data());
                ApplyLevelsRGB(l, source, r, g, b);
                EXPECT_TRUE(SamePixels(c, curves)) << deep << topDown << threads;
                EXPECT_TRUE(SamePixels(l, levels)) << deep << topDown << threads;
            }
        }
        // Progress never goes back and ends at the whole: rows for curves, percentages for levels.
        struct Seen {
            // Starting at -1 lets a first report of 0 count as being in order.
            int last = -1, total = 0;
            bool ordered = true;
        };
        // Once a report goes backwards, ordered stays false. Seen is changed without a lock, so
        // the reports have to arrive one at a time even with fifteen threads at work. Returning 1
        // lets the operation go on.
        const PixelProgressFunc note = [](void* context, int done, int total) {
            Seen& seen = *static_cast<Seen*>(context);
            seen.ordered &= done >= seen.last;
            seen.last = done, seen.total = total;
            return 1;
        };
        omp_set_num_threads(15);
        Seen rows, percent;
        CImagePtr reported;
        const CDIBPtr tall = Noise(40, 600, deep ? 64 : 24);
        ApplyCurves(reported, tall, master.data(), red.data(), green.data(), blue.data(), note, &rows);
        ApplyLevelsRGB(reported, tall, r, g, b, note, &percent);
        EXPECT_TRUE(rows.ordered && rows.last == 600 && rows.total == 600);
        EXPECT_TRUE(percent.ordered && percent.last == 100 && percent.total == 100);
        CImagePtr cancelled;
        // Returning 0 asks for a cancel, after which no half-finished picture may be handed out.
        const PixelProgressFunc stop = [](void*, int, int) { return 0; };
        EXPECT_TRUE(ApplyCurves(cancelled, Noise(40, 600, deep ? 64 : 24), master.data(), red.data(), green.data(),
                                blue.data(), stop)
                        .IsNull());
        EXPECT_TRUE(ApplyLevelsRGB(cancelled, Noise(40, 600, deep ? 64 : 24), r, g, b, stop).IsNull());
    }
    // Refusals of the routines stay refusals.
    ToneLevels inverted;
    // With black above white there is no range left to stretch.
    inverted.black = 200, inverted.white = 100;
    CImagePtr refused;
    EXPECT_TRUE(ApplyLevelsRGB(refused, Noise(4, 4, 24), inverted, inverted, inverted).IsNull());
    EXPECT_TRUE(ApplyCurves(refused, Noise(4, 4, 8), nullptr, nullptr, nullptr, nullptr).IsNull());
}

TEST(SoftenSharpen, KernelsDepthsAndStrength) {
    // A bright centre in 5 x 5 black: weights 50 (centre at strength 0), 2 and 1, over 62, rounded.
    CDIBPtr source = Blank(5, 5, 24);
    std::memset(source->GetBits(), 0, source->GetImageSize());
    std::memset(P24(source, 2, 2), 240, 3);
    CImagePtr result;
    // The kernel is 3 x 3: 50 in the centre, four sides of 2 and four corners of 1 add up to 62.
    // Adding 31, half the divisor, rounds to nearest, so the bright pixel becomes 194, a side 8
    // and a corner 4.
    SoftenDIB(result, source, 0);
    ASSERT_FALSE(result.IsNull());
    EXPECT_EQ(P24(result, 2, 2)[0], (240 * 50 + 31) / 62);
    EXPECT_EQ(P24(result, 1, 2)[0], (240 * 2 + 31) / 62);
    EXPECT_EQ(P24(result, 1, 1)[0], (240 + 31) / 62);
    SharpenDIB(result, source, 100);
    ASSERT_FALSE(result.IsNull());
    EXPECT_EQ(P24(result, 2, 2)[0], 255);  // 240 x 20 / 8, limited
    // These three depths are processed as they are, without conversion to 24 bits.
    for (int bits : {24, 64, 16}) {
        EXPECT_FALSE(SoftenDIB(result, Noise(6, 6, bits), 40).IsNull()) << bits;
        EXPECT_EQ(result->GetBitCount(), bits);
        EXPECT_FALSE(SharpenDIB(result, Noise(6, 6, bits), 40).IsNull()) << bits;
    }
    // Strength ends at 100. A value of 101 is refused, not limited, and the bitmap form then
    // returns null.
    EXPECT_TRUE(SoftenDIB(result, Noise(6, 6, 24), 101).IsNull());
    EXPECT_TRUE(SharpenDIB(result, Noise(6, 6, 8), 10).IsNull());
    EXPECT_EQ(SoftenToBitmap(Noise(6, 6, 24), 101), nullptr);
    HBITMAP section = SharpenToBitmap(Noise(6, 6, 24), 30);
    ASSERT_NE(section, nullptr);
    DeleteObject(section);
}

TEST(Masks, ColorMaskOffsetMapAndEdges) {
    CDIBPtr source = Blank(4, 1, 24), mask = Blank(4, 1, 24);
    const uint8_t sources[4] = {10, 255, 10, 0}, masks[4] = {255, 255, 0, 0};
    for (int x = 0; x < 4; ++x) {
        std::memset(P24(source, x, 0), sources[x], 3);
        std::memset(P24(mask, x, 0), masks[x], 3);
    }
    CImagePtr result;
    // A pixel equal to its mask keeps its value, as the white and the black one do. The others are
    // painted: the first colour where the mask is white, the second where it is black.
    ColorMaskPixels(result, source, mask, RGB(1, 2, 3), RGB(4, 5, 6));
    ASSERT_FALSE(result.IsNull());
    const uint32_t expected[4] = {0x010203, 0xFFFFFF, 0x040506, 0};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(uint32_t(P24(result, x, 0)[2] << 16 | P24(result, x, 0)[1] << 8 | P24(result, x, 0)[0]), expected[x]) << x;

    CDIBPtr image = Blank(3, 1, 24), offsets = Blank(3, 1, 8);
    const uint8_t values[3] = {0, 100, 250}, shifts[3] = {90, 120, 255};
    for (int x = 0; x < 3; ++x) {
        std::memset(P24(image, x, 0), values[x], 3);
        offsets->GetScanLine(0)[x] = shifts[x];
    }
    // The picture is changed in place. The expected values fit offsets counted from 98: 100 + 120
    // - 98 = 122, while 0 + 90 - 98 falls below zero and is held at 0, and 250 + 255 - 98 is held
    // at 255.
    EXPECT_EQ(AddOffsetMap(image, offsets), 1);
    EXPECT_EQ(P24(image, 0, 0)[0], 0);
    EXPECT_EQ(P24(image, 1, 0)[1], 122);
    EXPECT_EQ(P24(image, 2, 0)[2], 255);
    EXPECT_EQ(AddOffsetMap(image, Blank(2, 1, 8)), 0);

    // Neighbour sums 1 and 2039 are edges; 0 (alone) and 2040 (inside) are not.
    struct Case { uint8_t centre, ring, corner; uint8_t marked; } cases[] = {
        {255, 0, 1, 80}, {255, 255, 254, 80}, {255, 255, 255, 0}, {255, 0, 0, 0}, {0, 255, 254, 0}};
    // Seven neighbours take the ring value and one the corner value: 7 x 255 + 254 = 2039 is
    // marked, 8 x 255 = 2040 is not. The last case also sums to 2039, but its centre is 0, and
    // only pixels inside the mask can be edges.
    for (const Case& c : cases) {
        CDIBPtr m = Blank(3, 3, 8), out = Blank(3, 3, 8);
        std::memset(m->GetBits(), 0, m->GetImageSize());
        // The output is cleared first, so a 0 read afterwards means that the pixel was not marked.
        std::memset(out->GetBits(), 0, out->GetImageSize());
        for (int y = 0; y < 3; ++y)
            std::memset(m->GetScanLine(y), c.ring, 3);
        m->GetScanLine(0)[0] = c.corner;
        m->GetScanLine(1)[1] = c.centre;
        ASSERT_EQ(MarkMaskEdges(m, out), 1);
        EXPECT_EQ(out->GetScanLine(1)[1], c.marked) << int(c.ring) << "," << int(c.corner);
    }
}

TEST(Helpers, HslCurveTableAndInterpolation) {
    struct Case { int r, g, b; float hue, saturation, lightness; } cases[] = {
        {255, 0, 0, 1.0f, 1.0f, 0.5f}, {0, 255, 0, 1.0f / 3, 1.0f, 0.5f}, {128, 128, 128, -1.0f, 0.0f, 256.0f / 510}};
    for (const Case& c : cases) {
        float h = 0, s = 0, l = 0;
        // Pure red has hue 1 and not 0, and grey, which has no hue, reports -1. Lightness is the
        // largest plus the smallest channel over 510, so 128 gives 256 / 510.
        RGBToHSL(c.r, c.g, c.b, &h, &s, &l);
        EXPECT_FLOAT_EQ(h, c.hue);
        EXPECT_FLOAT_EQ(s, c.saturation);
        EXPECT_FLOAT_EQ(l, c.lightness);
        // Multiplying by 257 takes 0..255 exactly onto 0..65535, so the hue should agree with the
        // 8-bit one but for float rounding.
        RGB48ToHSL(c.r * 257, c.g * 257, c.b * 257, &h, &s, &l);
        EXPECT_NEAR(h, c.hue, 1e-5);
    }
    int table[256];
    const double x2[] = {0, 1}, y2[] = {0, 1};
    // Points are given on 0..1 and the table on 0..255, so two points on the diagonal make the
    // identity.
    ASSERT_EQ(BuildCurveTable(2, x2, y2, table, 256), 1);
    EXPECT_EQ(table[77], 77);
    const double x3[] = {0, 0.5, 1}, y3[] = {0, 0.5, 1};
    ASSERT_EQ(BuildCurveTable(3, x3, y3, table, 256), 1);
    EXPECT_NEAR(table[128], 128, 1);
    // The arrays hold three points, so a count of 257 has to be refused before any point is read.
    EXPECT_EQ(BuildCurveTable(257, x3, y3, table, 256), 0);
    const InterpolationRecord record{10.0, 20.0};
    // One step of four from 10 towards 20 gives 10 + 10 x 1 / 4 = 12.5. With 0 steps the first
    // value comes back and nothing is divided.
    EXPECT_DOUBLE_EQ(InterpolateRecord(record, 1, 4), 12.5);
    EXPECT_DOUBLE_EQ(InterpolateRecord(record, 1, 0), 10.0);
    // The offset is added to the position, so 1 + 1 of 4 steps is halfway, at 15.
    EXPECT_DOUBLE_EQ(InterpolateRecordOffset(record, 1, 1, 4), 15.0);
    EXPECT_DOUBLE_EQ(InterpolateRecordOffset(record, 1, 1, 0), 10.0);
}

}  // namespace

namespace {

// Two channels spread 50..150 and one 100..200: per-channel levels stretch each to 0..255; one
// record for all keeps the offset between them. With nothing to clip the measure puts black just
// above the darkest value and white just below the brightest: 51 and 199.
TEST(AutoLevels, PerChannelAndOneRecord) {
    CDIBPtr source = Blank(101, 1, 24);
    for (int x = 0; x <= 100; ++x) {
        uint8_t* p = P24(source, x, 0);
        p[0] = uint8_t(50 + x), p[1] = uint8_t(50 + x), p[2] = uint8_t(100 + x);
    }
    CImagePtr result;
    // Each channel gets its own pair, 51 and 149 for blue and green, 101 and 199 for red, so both
    // ends of every channel reach 0 and 255.
    AutoLevels(result, source, 0.0, 0.0);
    ASSERT_FALSE(result.IsNull());
    EXPECT_EQ(P24(result, 0, 0)[0], 0);
    EXPECT_EQ(P24(result, 0, 0)[2], 0);
    EXPECT_EQ(P24(result, 100, 0)[0], 255);
    EXPECT_EQ(P24(result, 100, 0)[2], 255);
    AutoContrast(result, source, 0.0, 0.0);
    ASSERT_FALSE(result.IsNull());
    EXPECT_EQ(P24(result, 0, 0)[0], 0);
    // Results are rounded to nearest: 49 x 255 / 148 is 84.4 and gives 84, while the 170.6 further
    // down gives 171.
    EXPECT_EQ(P24(result, 0, 0)[2], 84);  // (100 - 51) x 255 / 148
    EXPECT_EQ(P24(result, 100, 0)[2], 255);
    EXPECT_EQ(P24(result, 100, 0)[0], 171);  // (150 - 51) x 255 / 148
    EXPECT_TRUE(AutoLevels(result, Noise(4, 4, 64), 0.5, 0.5).IsNull());
    // An 8-bit picture is accepted by this form, while the 64-bit one above is refused.
    EXPECT_FALSE(AutoLevelsEx(result, Noise(4, 4, 8), 0.5, 0.5, nullptr).IsNull());
    EXPECT_TRUE(AutoContrast(result, Noise(4, 4, 16), 0.5, 0.5).IsNull());
}

}  // namespace

namespace {

// A red disc on grey: both red-eye operations pull it away from red and leave the grey alone.
TEST(RemoveRedEye, BothRecognisersCorrectThePupil) {
    CDIBPtr source = Blank(24, 24, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            // The disc has a radius of 4 around (12, 12) and lies well inside the rectangle 4..20
            // passed below.
            const bool pupil = (x - 12) * (x - 12) + (y - 12) * (y - 12) <= 16;
            uint8_t* p = P24(source, x, y);
            p[0] = pupil ? 30 : 128, p[1] = pupil ? 30 : 128, p[2] = pupil ? 220 : 128;
        }
    CImagePtr byMeasure, byHue;
    RemoveRedEye(byMeasure, source, 100, RECT{4, 4, 20, 20}, 0, nullptr);
    RemoveRedEyeByHue(byHue, source, 100, RECT{4, 4, 20, 20}, 20, 40);
    for (const CImagePtr* result : {&byMeasure, &byHue}) {
        ASSERT_FALSE(result->IsNull());
        EXPECT_LT(P24(*result, 12, 12)[2], 150);
        // Pixel (1, 1) lies outside the rectangle, so it has to keep its grey exactly.
        EXPECT_EQ(P24(*result, 1, 1)[2], 128);
    }
}

}  // namespace
}  // namespace
}  // namespace ToneOpsTest_cpp
