/*
 * Tests the demosaicing engine by building mosaics from known scenes and comparing the rebuilt
 * image with the scene. A scene gives the true colour at a sensor position; Mosaic keeps the one
 * colour that the Bayer filter lets through there, and Demosaic fills in the others in place, so
 * tests that need the mosaic afterwards copy it first. Image coordinates and sensor coordinates
 * differ by an offset, and both helpers must be given the same one. Most tests run through the
 * table of methods, and several also through the four layouts.
 */
#include "Develop/Demosaik.h"

#include "ImageLib/DIBManager.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace DemosaikTest_cpp {
namespace {
namespace {

// Two bits a pixel, lowest first, with 0 red, 1 green and 2 blue; a byte covers two rows of two
// pixels. 0x94 is 10 01 01 00 in binary, so read from the low end it is red, green, green, blue.
// The byte is repeated four times because the pattern repeats every two rows.
constexpr uint32_t kRGGB = 0x94949494, kBGGR = 0x16161616, kGRBG = 0x61616161, kGBRG = 0x49494949;

struct Layout {
    const char* name;
    uint32_t filters;
};
const Layout kLayouts[] = {{"RGGB", kRGGB}, {"BGGR", kBGGR}, {"GRBG", kGRBG}, {"GBRG", kGBRG}};

using Scene = std::function<std::array<double, 3>(int x, int y)>;  // colours 0 .. 1

// Reads one 16-bit word of a pixel, 8 bytes a pixel and 2 a word. MemoryRowOf turns the picture
// row into the row in memory, so the tests can count rows in picture order.
uint16_t Word(const CDIBPtr& image, int x, int y, int w) {
    uint16_t v;
    std::memcpy(&v, image->GetScanLine(image->MemoryRowOf(y)) + 8 * x + 2 * w, 2);
    return v;
}
void SetWord(const CDIBPtr& image, int x, int y, int w, uint16_t v) {
    std::memcpy(image->GetScanLine(image->MemoryRowOf(y)) + 8 * x + 2 * w, &v, 2);
}

// The scene sampled through the filter pattern: one value a pixel, in the word of its colour.
// (x0, y0) is where the image lies in the sensor.
CDIBPtr Mosaic(int width, int height, uint32_t filters, int maximum, const Scene& scene, int x0 = 0, int y0 = 0) {
    BayerPhase phase{};
    // A helper that returns a value cannot use an ASSERT macro, so a bad pattern is recorded here
    // and the function goes on.
    EXPECT_TRUE(BayerPhaseOf(filters, phase));
    CDIBPtr image = GetDIBManager()->CreateDIB(width, height, 64);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The parity is taken in sensor coordinates. With x0 = 1 the first pixel of an RGGB
            // sensor is green, not red.
            const int c = phase.colour[(y + y0) & 1][(x + x0) & 1];
            const double v = scene(x + x0, y + y0)[size_t(c)];
            // The word can differ from the colour: a four-colour pattern keeps its second green in
            // word 3. The scene is scaled so that 1.0 becomes the maximum.
            SetWord(image, x, y, phase.word[(y + y0) & 1][(x + x0) & 1], uint16_t(std::lround(v * maximum)));
        }
    return image;
}

// Runs the engine on the image itself and passes on its answer, 1 for success and 0 for a refusal
// or a cancel. Left and top give the place of the image in the sensor and have to match the offset
// used for the mosaic.
int Demosaic(const CDIBPtr& image, uint32_t filters, int quality, int maximum = 65535, int threads = -1, int left = 0,
        int top = 0, FilterProgressFunc progress = nullptr) {
    CDemosaik engine;
    CDemosaikSensor sensor;
    sensor.filters = filters;
    sensor.maximum = maximum;
    sensor.left = left;
    sensor.top = top;
    engine.SetSensor(sensor);
    engine.SetMaxThreads(threads);
    CDemosaikParams params;
    // This is the flag that says the image is a mosaic; with 0 the engine leaves the image alone.
    params.value1 = 1;
    params.value3 = quality;
    params.progressFunc = progress;
    return engine.RunModifySource(image, params);
}

// PSNR of the result against the scene, over the pixels at least `border` from the edges.
double Psnr(const CDIBPtr& image, int maximum, const Scene& scene, int border = 0) {
    double sum = 0;
    int64_t n = 0;
    for (int y = border; y < image->GetHeight() - border; ++y)
        for (int x = border; x < image->GetWidth() - border; ++x) {
            const auto want = scene(x, y);
            for (int c = 0; c < 3; ++c) {
                const double d = Word(image, x, y, c) - want[size_t(c)] * maximum;
                sum += d * d;
                ++n;
            }
        }
    const double mse = sum / double(n);
    // A perfect result would divide by zero, so it is given as 200 dB, above every bound used
    // here. As a measure, an error of 1 % of the maximum at each pixel is 40 dB.
    return mse == 0 ? 200 : 10 * std::log10(double(maximum) * maximum / mse);
}

// For x and y from 0 to 63 the channels stay between 0.1 and 0.9 and each changes in its own way,
// so exchanged channels cannot pass for one another.
const Scene kGradient = [](int x, int y) {
    return std::array<double, 3>{0.1 + 0.8 * x / 63.0, 0.35 + 0.25 * std::sin(0.05 * (x + y)) + 0.2 * y / 63.0,
                                 0.9 - 0.7 * y / 63.0};
};
// Grey rings around (48, 48) that get finer outwards, about 13 pixels a ring at a distance of 48.
// As the channels are equal, any colour in the result is an error of the interpolation.
const Scene kZonePlate = [](int x, int y) {
    const double r2 = (x - 48.0) * (x - 48.0) + (y - 48.0) * (y - 48.0);
    const double v = 0.5 + 0.4 * std::cos(0.0016 * std::acos(-1.0) * r2);
    return std::array<double, 3>{v, v, v};
};

struct MethodCase {
    int quality;
    double gradientPsnr;  // bound on the smooth gradient
};
// The bounds fall as the quality number rises: on a smooth gradient plain averaging is already
// nearly exact, and the edge-directed methods show their advantage on detail instead.
const MethodCase kMethods[] = {{0, 52}, {1, 50}, {2, 48}, {3, 48}};

TEST(Demosaik, FlatMosaicGivesFlatColourAtEveryPhaseAndMethod) {
    const Scene flat = [](int, int) { return std::array<double, 3>{0.25, 0.5, 0.75}; };
    // The sizes 2 x 2 and 3 x 5 are so small that nearly every pixel lies at an edge, where
    // neighbours are missing.
    for (const Layout& layout : kLayouts)
        for (const MethodCase& method : kMethods)
            for (const auto& size : {std::array<int, 2>{37, 29}, std::array<int, 2>{2, 2}, std::array<int, 2>{3, 5}}) {
                SCOPED_TRACE(std::string(layout.name) + " quality " + std::to_string(method.quality) + " size " +
                             std::to_string(size[0]) + "x" + std::to_string(size[1]));
                CDIBPtr image = Mosaic(size[0], size[1], layout.filters, 4000, flat);
                ASSERT_EQ(Demosaic(image, layout.filters, method.quality, 4000), 1);
                for (int y = 0; y < size[1]; ++y)
                    for (int x = 0; x < size[0]; ++x) {
                        // 0.25 * 4000 = 1000, and likewise 2000 and 3000. Between equal neighbours
                        // there is nothing to round, so the values have to be exact, also at the
                        // borders.
                        ASSERT_EQ(Word(image, x, y, 0), 1000) << x << "," << y;
                        ASSERT_EQ(Word(image, x, y, 1), 2000) << x << "," << y;
                        ASSERT_EQ(Word(image, x, y, 2), 3000) << x << "," << y;
                        ASSERT_EQ(Word(image, x, y, 3), 0) << x << "," << y;
                    }
            }
}

// A wrong phase or channel order costs tens of decibels on a colour gradient.
TEST(Demosaik, SmoothGradientIsRebuiltAtEveryPhase) {
    for (const Layout& layout : kLayouts)
        for (const MethodCase& method : kMethods) {
            SCOPED_TRACE(std::string(layout.name) + " quality " + std::to_string(method.quality));
            CDIBPtr image = Mosaic(64, 64, layout.filters, 16383, kGradient);
            ASSERT_EQ(Demosaic(image, layout.filters, method.quality, 16383), 1);
            EXPECT_GT(Psnr(image, 16383, kGradient), method.gradientPsnr);
        }
}

TEST(Demosaik, AhdBeatsBilinearOnAZonePlate) {
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        CDIBPtr bilinear = Mosaic(96, 96, layout.filters, 65535, kZonePlate);
        // Copied before the first run, because demosaicing overwrites the mosaic and both methods
        // must start from the same samples.
        CDIBPtr ahd = GetDIBManager()->CopyDIB(bilinear);
        ASSERT_EQ(Demosaic(bilinear, layout.filters, 0), 1);
        ASSERT_EQ(Demosaic(ahd, layout.filters, 2), 1);
        // Four pixels at each edge are left out, so the comparison is about the interpolation and
        // not about the handling of borders.
        const double b = Psnr(bilinear, 65535, kZonePlate, 4), a = Psnr(ahd, 65535, kZonePlate, 4);
        // 3 dB more means about half the mean square error.
        EXPECT_GE(a, b + 3) << "AHD " << a << " dB, bilinear " << b << " dB";
    }
}

// Noise overshoots both ways; nothing wraps past 0 or the maximum, and the fourth word is 0.
TEST(Demosaik, ResultsAreClampedToTheMaximum) {
    uint32_t seed = 11;
    // The seed is captured by reference, so each call gives new values and the sequence runs on
    // from one method to the next. Each channel is either 0 or full, the hardest case for
    // overshoot.
    const Scene noise = [&seed](int, int) {
        std::array<double, 3> v{};
        for (double& c : v) {
            seed = seed * 1103515245u + 12345u;
            c = ((seed >> 16) & 1) ? 1.0 : 0.0;
        }
        return v;
    };
    for (const MethodCase& method : kMethods) {
        CDIBPtr image = Mosaic(40, 40, kGRBG, 3000, noise);
        ASSERT_EQ(Demosaic(image, kGRBG, method.quality, 3000), 1);
        int highest = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                for (int c = 0; c < 3; ++c)
                    highest = std::max<int>(highest, Word(image, x, y, c));
                ASSERT_EQ(Word(image, x, y, 3), 0);
            }
        // Exactly 3000 is expected: more would mean a missing clamp, and a negative value that
        // wrapped would appear close to 65535. Less would mean that full samples were lowered.
        EXPECT_EQ(highest, 3000) << "quality " << method.quality;
    }
}

// A rectangle cut out of a mosaic at an odd offset is demosaiced with its own phase: away from
// its edges it equals the whole image's result.
TEST(Demosaik, RectangleTakesItsPhaseFromItsOffset) {
    for (const MethodCase& method : kMethods)
        for (const auto& offset : {std::array<int, 2>{1, 0}, std::array<int, 2>{0, 1}, std::array<int, 2>{3, 5}}) {
            SCOPED_TRACE("quality " + std::to_string(method.quality) + " at " + std::to_string(offset[0]) + "," +
                         std::to_string(offset[1]));
            CDIBPtr whole = Mosaic(64, 64, kRGGB, 16383, kZonePlate);
            // The scene is also sampled at the offset, so the rectangle holds the same samples as
            // the whole image there.
            CDIBPtr part = Mosaic(40, 36, kRGGB, 16383, kZonePlate, offset[0], offset[1]);
            ASSERT_EQ(Demosaic(whole, kRGGB, method.quality, 16383), 1);
            ASSERT_EQ(Demosaic(part, kRGGB, method.quality, 16383, -1, offset[0], offset[1]), 1);
            // Six pixels at each edge are skipped, because the rectangle lacks neighbours there
            // that the whole image has.
            for (int y = 6; y < 36 - 6; ++y)
                for (int x = 6; x < 40 - 6; ++x)
                    for (int c = 0; c < 3; ++c)
                        ASSERT_EQ(Word(part, x, y, c), Word(whole, x + offset[0], y + offset[1], c)) << x << "," << y;
        }
}

TEST(Demosaik, OnePixelWideRectangleIsHandled) {
    for (const MethodCase& method : kMethods)
        for (const auto& size : {std::array<int, 2>{1, 9}, std::array<int, 2>{9, 1}, std::array<int, 2>{1, 1}}) {
            // The offset (1, 1) makes the first pixel of this BGGR sensor red.
            CDIBPtr image = Mosaic(size[0], size[1], kBGGR, 1000, kGradient, 1, 1);
            // A single row or column lacks at least one colour altogether, so no exact colour can
            // be asked for. The run must succeed, stay within the maximum and clear the fourth
            // word.
            ASSERT_EQ(Demosaic(image, kBGGR, method.quality, 1000, -1, 1, 1), 1);
            for (int y = 0; y < size[1]; ++y)
                for (int x = 0; x < size[0]; ++x) {
                    for (int c = 0; c < 3; ++c)
                        EXPECT_LE(Word(image, x, y, c), 1000);
                    EXPECT_EQ(Word(image, x, y, 3), 0);
                }
        }
}

TEST(Demosaik, OneThreadAndFifteenGiveTheSameBytes) {
    for (const MethodCase& method : kMethods) {
        // Odd sizes that fifteen threads cannot share evenly, so the parts differ in length and
        // their seams fall on both row parities.
        CDIBPtr one = Mosaic(301, 203, kGBRG, 65535, kZonePlate);
        CDIBPtr many = GetDIBManager()->CopyDIB(one);
        ASSERT_EQ(Demosaic(one, kGBRG, method.quality, 65535, 1), 1);
        // Each part needs rows that belong to its neighbours. If one were read after another
        // thread had overwritten it, the bytes would differ from the run with one thread.
        ASSERT_EQ(Demosaic(many, kGBRG, method.quality, 65535, 15), 1);
        EXPECT_EQ(std::memcmp(one->GetBits(), many->GetBits(), one->GetImageSize()), 0) << "quality " << method.quality;
    }
}

// As a filter it demosaics a copy and leaves its source as it was.
TEST(Demosaik, RunBasicWorksOnACopy) {
    CDIBPtr source = Mosaic(16, 12, kGRBG, 4095, kGradient);
    // The copy has two uses: it shows that the source was not changed, and it is the input for the
    // run in place that gives the reference.
    CDIBPtr before = GetDIBManager()->CopyDIB(source);
    CDemosaik engine;
    CDemosaikSensor sensor;
    sensor.filters = kGRBG;
    sensor.maximum = 4095;
    engine.SetSensor(sensor);
    CDemosaikParams params;
    params.value1 = 1;
    CDIBPtr result = engine.RunBasic(source, params);
    ASSERT_FALSE(result.IsNull());
    CDIBPtr inPlace = GetDIBManager()->CopyDIB(before);
    ASSERT_EQ(engine.RunModifySource(inPlace, params), 1);
    EXPECT_EQ(std::memcmp(result->GetBits(), inPlace->GetBits(), result->GetImageSize()), 0);
    EXPECT_EQ(std::memcmp(source->GetBits(), before->GetBits(), source->GetImageSize()), 0);
}

TEST(Demosaik, MosaicFlagZeroLeavesTheImage) {
    CDIBPtr image = Mosaic(20, 20, kRGGB, 4095, kGradient);
    CDIBPtr before = GetDIBManager()->CopyDIB(image);
    CDemosaik engine;
    CDemosaikParams params;  // mosaic flag 0 by default
    // Nothing to do counts as success, so the answer is 1, even though no sensor was set.
    EXPECT_EQ(engine.RunModifySource(image, params), 1);
    EXPECT_EQ(std::memcmp(image->GetBits(), before->GetBits(), image->GetImageSize()), 0);
}

TEST(Demosaik, ProgressCoversTheRangeAndACancelAnswersZero) {
    struct Log {
        int calls = 0, first = -1, last = -1;
    };
    for (const MethodCase& method : kMethods) {
        CDIBPtr image = Mosaic(50, 300, kRGGB, 4095, kGradient);
        CDIBPtr before = GetDIBManager()->CopyDIB(image);
        // A callback that answers 0 cancels. The run then answers 0 and the image must still be
        // the untouched mosaic, which is also what lets the second run below use it.
        EXPECT_EQ(Demosaic(image, kRGGB, method.quality, 4095, 4, 0, 0, [](void*, int, int) { return 0; }), 0);
        EXPECT_EQ(std::memcmp(image->GetBits(), before->GetBits(), image->GetImageSize()), 0);

        CDemosaik engine;
        CDemosaikParams params;
        params.value1 = 1;
        params.value3 = method.quality;
        // The engine maps its own progress into this part of the caller's range: the calls run
        // from 20 to 60 of 100, so several steps can share one progress bar.
        params.progressStart = 0.2;
        params.progressEnd = 0.6;
        Log log;
        // The callback captures nothing, so the log reaches it through this pointer and must
        // outlive the run.
        params.progressData = &log;
        params.progressFunc = [](void* data, int done, int total) {
            auto* l = static_cast<Log*>(data);
            EXPECT_EQ(total, 100);
            if (l->calls++ == 0)
                l->first = done;
            l->last = done;
            return 1;
        };
        EXPECT_EQ(engine.RunModifySource(image, params), 1);
        EXPECT_EQ(log.first, 20);
        EXPECT_EQ(log.last, 60);
    }
}

TEST(Demosaik, RefusesWhatIsNoBayerMosaic) {
    CDIBPtr image = Mosaic(8, 8, kRGGB, 4095, kGradient);
    EXPECT_EQ(Demosaic(image, 0x5a5a5a5a, 2), 0);  // two blues, no red
    EXPECT_EQ(Demosaic(image, 0x94949416, 2), 0);  // not repeating every two rows
    // A pattern of 0 reads as red at each position, so there is no green or blue to work from.
    EXPECT_EQ(Demosaic(image, 0, 2), 0);
    CDIBPtr rgb = GetDIBManager()->CreateDIB(8, 8, 24);
    // A 24-bit image has no 16-bit words to hold a mosaic and is refused even with a valid
    // pattern.
    EXPECT_EQ(Demosaic(rgb, kRGGB, 2), 0);
    BayerPhase phase{};
    ASSERT_TRUE(BayerPhaseOf(0xb4b4b4b4, phase));  // LibRaw's four-colour form of RGGB
    // 0xb4 is 10 11 01 00 in binary: the first green is 1 and the one in the second row is 3, so
    // that sample lies in the fourth word.
    EXPECT_EQ(phase.word[1][0], 3);
    EXPECT_EQ(phase.word[0][1], 1);
}

}  // namespace
}  // namespace
}  // namespace DemosaikTest_cpp
