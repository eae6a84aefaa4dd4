// The waves and water-drops engines: waves against references worked out here from rows,
// columns and the diagonal lines, and drops by their placement, their shading and the outside
// values (a zero wavelength or depth, negative sizes) that must not divide by zero.
#include "EditEngines/RegisterEditEngines.h"
#include "EditEngines/WaterDrops.h"
#include "EditEngines/Waves.h"

#include "ImageLib/AngledScanLines.h"
#include "ImageLib/FilterRegistry.h"
#include "ImageLib/RowThreads.h"
#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace WavesWaterDropsTest_cpp {
namespace {
namespace {

using testimg::M24;

// Every pixel tells its column and memory row: blue 16x + 5, green 30y + 3, red 77.
CDIBPtr Stripes(int w, int h) {
    // The bytes tell pixels apart only up to 16 columns (16 x 15 + 5 = 245) and 9 rows (30 x 8 + 3
    // = 243). A larger picture wraps in uint8_t, and column 16 would look like column 0, so a
    // misplaced sample could pass as the right one.
    CDIBPtr image = testimg::Blank(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image->GetScanLine(y) + 3 * x;
            p[0] = uint8_t(16 * x + 5), p[1] = uint8_t(30 * y + 3), p[2] = 77;
        }
    return image;
}

// The expected shift of one line, kept apart from CWaves::LineShift so that the two can disagree.
// The line number over the wavelength is an angle in radians, so a whole wave takes 2 pi x
// wavelength lines. Adding 0.5 before truncating rounds positive shifts to the nearest, while an
// amplitude of 0 gives trunc(0.5) = 0. The wavelength must not be 0 here, since nothing guards the
// division.
int Shift(int line, int wavelength, int amplitude) {
    return int(std::trunc(std::sin(double(line) / wavelength) * amplitude + 0.5));
}

// The members stand in the byte order of a 24-bit pixel, blue first, so At can fill them straight
// from p[0] to p[2]. The defaulted comparison needs all three to match.
struct Bgr {
    uint8_t b, g, r;
    bool operator==(const Bgr&) const = default;
};
Bgr At(const CDIBPtr& image, int x, int y) {
    const uint8_t* p = M24(image, x, y);
    return {p[0], p[1], p[2]};
}
// RGB takes red first while pixels store blue first, so the expected bytes are 3, 2, 1. Three
// different values show up swapped channels, and no Stripes pixel has a blue below 5 or a red
// other than 77, so a filled pixel cannot be taken for a source one.
constexpr COLORREF kFill = RGB(1, 2, 3);  // red 1, green 2, blue 3
constexpr Bgr kFillBgr{3, 2, 1};

struct WaveCase {
    const char* name;
    int angle, wavelength, amplitude, keepOwn;
};
// GoogleTest finds this by argument lookup and prints the case's name in messages instead of the
// bytes of the struct.
void PrintTo(const WaveCase& c, std::ostream* out) { *out << c.name; }

class WavesTable : public testing::TestWithParam<WaveCase> {};

// Each output pixel should be the source pixel a shift further along its own line. Where that
// place lies beyond the line's end, the pixel is the fill colour, or its own source colour when
// keepOwn is set. The three branches differ only in what a line is and how it is numbered.
TEST_P(WavesTable, MatchesTheReference) {
    const WaveCase& c = GetParam();
    const int w = 16, h = 8;
    CDIBPtr source = Stripes(w, h);
    CWavesParams p;
    p.waveAngle = c.angle, p.wavelength = c.wavelength, p.amplitude = c.amplitude, p.keepOwnColour = c.keepOwn;
    p.fillColour = kFill;
    CWaves waves;
    CDIBPtr result = waves.Run(source, p);
    ASSERT_FALSE(result.IsNull());
    ASSERT_EQ(result->GetBitCount(), 24);
    int filled = 0;
    // Called only from the false arm of the conditionals below, so the count rises just for pixels
    // whose sample falls off their line.
    auto expectOff = [&](int x, int y) {
        ++filled;
        return c.keepOwn ? At(source, x, y) : kFillBgr;
    };
    if (c.angle == 0) {
        // Horizontal lines, one per row, numbered from the row above the picture.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int from = x + Shift(y + 1, c.wavelength, c.amplitude);
                const Bgr want = from >= 0 && from < w ? At(source, from, y) : expectOff(x, y);
                EXPECT_EQ(At(result, x, y), want) << x << "," << y;
            }
    } else if (c.angle == 90) {
        // Vertical lines, one per column, numbered from the column left of the picture.
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) {
                // Column 0 with wavelength 1 and amplitude 2 shifts by trunc(sin(1) x 2 + 0.5) =
                // 2, so its rows 6 and 7 fall off the end.
                const int from = y + Shift(x + 1, c.wavelength, c.amplitude);
                const Bgr want = from >= 0 && from < h ? At(source, x, from) : expectOff(x, y);
                EXPECT_EQ(At(result, x, y), want) << x << "," << y;
            }
    } else {
        // Diagonals: walk the image library's split of the picture.
        AngledScanLines lines;
        lines.Init(nullptr, nullptr);
        ASSERT_EQ(lines.Build(w, h, c.angle, testimg::H(source), source->GetBits()), 1);
        for (int i = 0; i < lines.LineCount(); ++i) {
            const AngledScanLine& line = *lines.GetLine(i);
            // A line with a negative first is skipped whole; without that test j would start as a
            // negative index into points.
            for (int j = line.first; line.first >= 0 && j <= line.last; ++j) {
                const auto& own = line.points[size_t(j)];
                // The line's index goes in without the + 1 of the straight cases. The shift counts
                // points along the line, so the limits are first and last and not the picture's
                // width or height.
                const int k = j + Shift(i, c.wavelength, c.amplitude);
                const Bgr want = k >= line.first && k <= line.last
                                     ? At(source, line.points[size_t(k)].column, line.points[size_t(k)].row)
                                     : expectOff(own.column, own.row);
                EXPECT_EQ(At(result, own.column, own.row), want) << own.column << "," << own.row;
            }
        }
    }
    // Makes sure the off-line branch was really reached. The case with amplitude 0 is left out
    // because its shifts are all 0 and nothing leaves its line.
    if (c.amplitude >= 2) {
        EXPECT_GT(filled, 0) << "the wave moves some pixels off their lines";
    }
}

// The fields are name, angle, wavelength, amplitude and keepOwn. Names become part of the test
// names, so they must be unique and hold only letters, digits or underscores.
const WaveCase kWaveCases[] = {
    {"Rows", 0, 2, 3, 0},         {"RowsKeepOwn", 0, 2, 3, 1}, {"Columns", 90, 1, 2, 0},
    {"ColumnsKeepOwn", 90, 1, 2, 1}, {"Diagonal", 45, 3, 4, 0}, {"DiagonalKeepOwn", 45, 3, 4, 1},
    {"NoAmplitude", 45, 10, 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Angles, WavesTable, testing::ValuesIn(kWaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Waves, NegativeShiftsRoundTowardZero) {
    // sin(4) x 2 + 0.5 = -1.01: the shift is -1, not -2.
    EXPECT_EQ(CWaves::LineShift(4, 1, 2), -1);
    EXPECT_EQ(CWaves::LineShift(1, 1, 2), 2);  // 1.68 + 0.5
}

TEST(Waves, AWavelengthBelowOneCountsAsOne) {
    CDIBPtr source = Stripes(16, 8);
    CWavesParams zero, one;
    // The wavelength divides the line number, so a zero has to be replaced before the sine is
    // taken; the run with 1 shows what it must be replaced by.
    zero.wavelength = 0, one.wavelength = 1;
    zero.amplitude = one.amplitude = 3;
    CWaves a, b;
    CDIBPtr fromZero = a.Run(source, zero), fromOne = b.Run(source, one);
    ASSERT_FALSE(fromZero.IsNull());
    EXPECT_TRUE(testimg::SameBytes(fromZero, fromOne));
}

// Cancels when the progress reaches `stopAt`.
int StopAt(void* data, int done, int) { return done >= *static_cast<int*>(data) ? 0 : 1; }

TEST(WaterDrops, SameSeedPlacesTheSameDropsAndGivesTheSameImage) {
    CDIBPtr source = testimg::Noise(120, 90, 24);
    CWaterDropsParams p;
    p.dropCount = 40, p.seed = 17;
    CWaterDrops a, b;
    CDIBPtr first = a.Run(source, p), second = b.Run(source, p);
    ASSERT_FALSE(first.IsNull());
    EXPECT_TRUE(testimg::SameBytes(first, second));
    EXPECT_FALSE(testimg::SameBytes(first, source));
    // The classic runtime sequence, not the system's: seed 17's first drop is fixed everywhere.
    const auto drops = CWaterDrops::PlaceDrops(120, 90, p);
    ASSERT_FALSE(drops.empty());
    // The first three numbers of the sequence are 94, 26602 and 30017, scaled to x, y and radius:
    // 94 x 118 / 32767 = 0, 26602 x 88 / 32767 = 71, and 30017 x 4 / 32767 = 3, raised to the
    // least radius 5. A change in the order of the draws or in the rounding breaks this.
    EXPECT_EQ(drops.front(), (WaterDrop{int(int64_t(94) * 118 / 32767), int(int64_t(26602) * 88 / 32767),
                                        std::max(int(int64_t(30017) * 4 / 32767), 5)}));
    p.seed = 18;
    EXPECT_NE(CWaterDrops::PlaceDrops(120, 90, p), drops);
}

TEST(WaterDrops, PlacedDropsNeverOverlapAndSmallSizesGiveTheLeastRadius) {
    struct Case {
        int dropSize;
        bool allLeast;
    } cases[] = {{2, true}, {0, true}, {-50, true}, {300, false}};
    for (const Case& c : cases) {
        CWaterDropsParams p;
        p.dropCount = 200, p.dropSize = c.dropSize;
        const auto drops = CWaterDrops::PlaceDrops(400, 300, p);
        ASSERT_FALSE(drops.empty()) << c.dropSize;
        bool allLeast = true;
        for (size_t i = 0; i < drops.size(); ++i) {
            allLeast = allLeast && drops[i].radius == CWaterDrops::kMinRadius;
            EXPECT_GE(drops[i].radius, CWaterDrops::kMinRadius);
            for (size_t j = 0; j < i; ++j) {
                const auto& a = drops[i];
                const auto& b = drops[j];
                // Compares the squares around the drops, not the circles. Because of <= they may
                // share an edge: centres 10 and 20 with radius 5 meet at 15 and still count as
                // apart.
                const bool apart = a.x + a.radius <= b.x - b.radius || b.x + b.radius <= a.x - a.radius ||
                                   a.y + a.radius <= b.y - b.radius || b.y + b.radius <= a.y - a.radius;
                EXPECT_TRUE(apart) << c.dropSize << ": " << i << " and " << j;
            }
        }
        // Checked both ways: the small sizes must give nothing but the least radius, and size 300
        // must give at least one larger drop.
        EXPECT_EQ(allLeast, c.allLeast) << c.dropSize;
    }
}

TEST(WaterDrops, ANegativeDepthLeavesTheCopiedSource) {
    CDIBPtr source = testimg::Noise(64, 48, 24);
    CWaterDropsParams p;
    // Unlike a depth of 0, which still shades the drops, a negative depth must leave no trace of
    // them, shading included.
    p.depth = -10, p.dropCount = 50;
    CWaterDrops drops;
    CDIBPtr result = drops.Run(source, p);
    ASSERT_FALSE(result.IsNull());
    EXPECT_TRUE(testimg::SameBytes(result, source));
}

// The shading pattern of a drop, worked out here ring by ring from the pattern's table.
int ExpectedShade(double g, double d, double r) {
    // Here g is the angle from atan2 in radians, d the distance from the centre and r the radius.
    // Rings are tried from the rim inwards and the first match returns; angle ranges exclude their
    // lower end, so neighbours never both match. For a radius of 10 and a point 7 rows before the
    // centre, q is 0.7 and g is -1.57, which gives -20.
    const double q = d / r;
    auto in = [&](double from, double to) { return from < g && g <= to; };
    if (q >= 0.9) return in(-2.25, 0) ? -80 : in(-2.5, -2.25) || in(0, 0.25) ? -40 : 0;
    if (q >= 0.8) return in(-1.5, -0.75) ? -40 : in(-0.75, 0.1) || in(-2.35, -1.5) ? -30 : 0;
    if (q >= 0.7) return in(-2, -0.1) ? -20 : in(1.9, 2.5) ? 60 : 0;
    if (q >= 0.6) return in(-1.75, -0.5) ? -20 : in(-0.25, 0) || in(-2.25, -2) ? 20 : 0;
    if (q >= 0.5) return in(-0.5, -0.25) || in(-2, -1.75) ? 30 : 0;
    if (q >= 0.4) return in(-1.75, -0.5) ? 40 : 0;
    if (q >= 0.3) return in(-2.25, 0) ? 30 : 0;
    if (q >= 0.2) return in(-1.75, -0.5) ? 20 : 0;
    return 0;
}

TEST(WaterDrops, QualityZeroAddsOnlyTheShadingPattern) {
    const int w = 90, h = 70;
    CDIBPtr source = testimg::Flat24(w, h, 120, 110, 100);
    CWaterDropsParams p;
    p.quality = 0, p.dropCount = 30, p.dropSize = 200, p.seed = 5;
    CWaterDrops engine;
    CDIBPtr result = engine.Run(source, p);
    ASSERT_FALSE(result.IsNull());
    std::vector<int> change(size_t(w) * h, 0);
    // Placing again with the same record gives the very drops the engine used. The loops clip each
    // square to the picture, since a centre may lie on or near its border.
    for (const WaterDrop& drop : CWaterDrops::PlaceDrops(w, h, p))
        for (int y = std::max(drop.y - drop.radius, 0); y <= std::min(drop.y + drop.radius, h - 1); ++y)
            for (int x = std::max(drop.x - drop.radius, 0); x <= std::min(drop.x + drop.radius, w - 1); ++x) {
                const double d = std::hypot(x - drop.x, y - drop.y);
                // Plain assignment is enough: squares share at most an edge, and a pixel on that
                // edge is at least a radius from both centres, so d < radius keeps it out of both
                // drops.
                if (d < drop.radius)
                    change[size_t(y) * w + x] = ExpectedShade(std::atan2(y - drop.y, x - drop.x), d, drop.radius);
            }
    int changed = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int c = change[size_t(y) * w + x];
            changed += c != 0;
            // The pattern runs from -80 to 60, so the sums stay between 20 and 180 and the clamp
            // does not hide any difference.
            const Bgr want{uint8_t(std::clamp(120 + c, 0, 255)), uint8_t(std::clamp(110 + c, 0, 255)),
                           uint8_t(std::clamp(100 + c, 0, 255))};
            ASSERT_EQ(At(result, x, y), want) << x << "," << y;
        }
    EXPECT_GT(changed, 100);
}

TEST(WaterDrops, ZeroDepthWithRefractionGivesTheShadedSourceWithoutSampling) {
    // A gradient far from the ends: any change that is not the same on all three channels would
    // be a sample taken from somewhere else.
    const int w = 80, h = 60;
    CDIBPtr source = testimg::Blank(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* px = source->GetScanLine(y) + 3 * x;
            // Blue runs from 90 to 169, green from 100 to 159 and red from 140 down to 101. With
            // shades from -80 to 60 all stay between 10 and 229, so clamping cannot make the three
            // differences unequal.
            px[0] = uint8_t(90 + x), px[1] = uint8_t(100 + y), px[2] = uint8_t(140 - x / 2);
        }
    for (int quality : {1, 2}) {
        CWaterDropsParams p;
        p.depth = 0, p.quality = quality, p.dropSize = 300, p.dropCount = 20;
        CWaterDrops engine;
        CDIBPtr result = engine.Run(source, p);
        ASSERT_FALSE(result.IsNull()) << quality;
        int shaded = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* s = M24(source, x, y);
                const uint8_t* r = M24(result, x, y);
                const int delta = r[0] - s[0];
                // A sample from two columns to the right would change blue by 2, red by -1 and
                // green by 0, so a wrong position shows as unequal differences.
                EXPECT_EQ(r[1] - s[1], delta) << quality << ": " << x << "," << y;
                EXPECT_EQ(r[2] - s[2], delta) << quality << ": " << x << "," << y;
                shaded += delta != 0;
            }
        EXPECT_GT(shaded, 0) << quality;
    }
}

TEST(WaterDrops, RefractionMagnifiesBeneathTheDrops) {
    CDIBPtr source = testimg::Noise(80, 60, 24);
    CWaterDropsParams shadingOnly, bilinear, bicubic;
    // The records differ in quality alone, so the drops lie in the same places and any difference
    // comes from the sampling. The noise matters too: on a flat picture a moved sample would look
    // the same.
    shadingOnly.quality = 0, bilinear.quality = 1, bicubic.quality = 2;
    CWaterDrops a, b, c;
    CDIBPtr flat = a.Run(source, shadingOnly), one = b.Run(source, bilinear), two = c.Run(source, bicubic);
    ASSERT_FALSE(flat.IsNull() || one.IsNull() || two.IsNull());
    EXPECT_FALSE(testimg::SameBytes(flat, one));
    EXPECT_FALSE(testimg::SameBytes(one, two));
}

// The drops are shaded, softened and refracted on the image library's row threads once the picture is
// large enough: one thread and several give the same bytes, at both qualities that sample, with
// drops whose squares share an edge (softened one after the other).
TEST(WaterDrops, OneThreadAndSeveralGiveTheSamePicture) {
    CDIBPtr source = testimg::Noise(400, 300, 24);
    for (int quality : {1, 2}) {
        SCOPED_TRACE(quality);
        CWaterDropsParams p;
        p.dropCount = 2000, p.seed = 5, p.quality = quality;
        const std::vector<WaterDrop> drops = CWaterDrops::PlaceDrops(400, 300, p);
        int touching = 0;
        for (size_t i = 0; i < drops.size(); ++i)
            for (size_t j = 0; j < i; ++j) {
                const WaterDrop &a = drops[i], &b = drops[j];
                // Here the limits are inclusive, so squares that share just one column or row
                // count as touching: centres 10 and 20 with radius 5 both hold column 15. Both
                // axes must meet.
                touching += std::max(a.x - a.radius, b.x - b.radius) <= std::min(a.x + a.radius, b.x + b.radius) &&
                            std::max(a.y - a.radius, b.y - b.radius) <= std::min(a.y + a.radius, b.y + b.radius);
            }
        // Without a touching pair the run would not exercise the drops that depend on being
        // softened in order.
        ASSERT_GT(touching, 0) << drops.size() << " drops";
        CWaterDrops a, b;
        CDIBPtr serial, parallel;
        {
            const BudgetScope one(1);
            serial = a.Run(source, p);
        }
        {
            // Asks for at least 4 threads even where the usual budget is smaller. The braces end
            // the one-thread scope before this one begins.
            const BudgetScope several(std::max(ThreadBudget(), 4));
            parallel = b.Run(source, p);
        }
        ASSERT_FALSE(serial.IsNull() || parallel.IsNull());
        EXPECT_TRUE(testimg::SameBytes(serial, parallel));
    }
}

TEST(Engines, ACancelAtTheThirdStepGivesNothing) {
    CDIBPtr source = Stripes(16, 8);
    int stopAt = 3;
    CWavesParams waves;
    waves.progressFunc = StopAt, waves.progressData = &stopAt;
    CWaterDropsParams drops;
    drops.progressFunc = StopAt, drops.progressData = &stopAt;
    CWaves w;
    CWaterDrops d;
    EXPECT_TRUE(w.RunBasic(source, waves).IsNull());
    EXPECT_TRUE(d.RunBasic(source, drops).IsNull());
    // Both records hold the address of stopAt, so raising it lets the same records run to the end.
    // The engines are the ones just cancelled, which shows that a cancel does not spoil the next
    // run.
    stopAt = 1 << 30;
    EXPECT_FALSE(w.RunBasic(source, waves).IsNull());
    EXPECT_FALSE(d.RunBasic(source, drops).IsNull());
}

TEST(Engines, RefuseOtherDepthsAndAreFoundByName) {
    CDIBPtr grey = testimg::Blank(16, 8, 8);
    CWaves w;
    CWaterDrops d;
    EXPECT_TRUE(w.RunBasic(grey, CWavesParams{}).IsNull());
    EXPECT_TRUE(d.RunBasic(grey, CWaterDropsParams{}).IsNull());
    EXPECT_EQ(w.GetTypeId(), 0);
    // The braces matter: they make a list with the single entry 40, where parentheses would make
    // forty zeros.
    EXPECT_EQ(w.SupportedFormats(), std::vector<int>{40});
    EXPECT_EQ(d.SupportedFormats(), std::vector<int>{40});
    // Registration has to come before the lookups by name below.
    RegisterEditEngines();
    // The created filter is a temporary that dies at the end of the statement, so its pointer is
    // only compared with null and not kept.
    EXPECT_NE(dynamic_cast<CWaves*>(CreateFilterByName("CWaves").get()), nullptr);
    EXPECT_NE(dynamic_cast<CWaterDrops*>(CreateFilterByName("CWaterDrops").get()), nullptr);
}

}  // namespace
}  // namespace
}  // namespace WavesWaterDropsTest_cpp
