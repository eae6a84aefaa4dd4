// The healing engines: texture and repair rows as tables of pixels, the outside-in fills on
// pictures drawn by distance and by stroke, the heal brush's rectangles, masks, 16-bit pictures
// and cancels.
#include "EditEngines/ImageStripHook.h"
#include "EditEngines/RegisterEditEngines.h"
#include "EditEngines/RepairBrush.h"
#include "EditEngines/RepairEngines.h"

#include "ImageLib/BitDepth.h"
#include "ImageLib/FilterRegistry.h"
#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "EngineTestImages.h"

namespace RepairEnginesTest_cpp {
namespace {

using testimg::P24;
using testimg::P64;

namespace {

// One 24-bit pixel in the byte order of memory, blue first, so {0, 0, 250} in the tables below is
// a red. The defaulted comparison lets a whole pixel be checked with one EXPECT_EQ.
struct Bgr {
    uint8_t b, g, r;
    bool operator==(const Bgr&) const = default;
};

// Copies the three bytes out, so a value read here stays as it was when the picture is changed
// afterwards. For 24-bit pictures only; 16-bit channels are read through P64.
Bgr At(const CDIBPtr& image, int x, int y) {
    const uint8_t* p = P24(image, x, y);
    return {p[0], p[1], p[2]};
}

// Builds a 24-bit picture by asking colour for each pixel exactly once, row y = 0 first and left
// to right. Callers may count on that: the disc test below numbers its outside pixels with a
// counter inside the callback.
CDIBPtr Painted(int w, int h, const std::function<Bgr(int x, int y)>& colour) {
    CDIBPtr image = testimg::Blank(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Bgr c = colour(x, y);
            uint8_t* p = P24(image, x, y);
            p[0] = c.b, p[1] = c.g, p[2] = c.r;
        }
    return image;
}

// Cancels when asked for the given row (or on the first call with -1).
struct CancelAt {
    int row;
    int calls = 0;
    // A progress callback: progressData comes in as data and a return of 0 cancels. The call is
    // counted before the answer is worked out, so the cancelling call counts too: with row 2 the
    // calls for 0, 1 and 2 answer 1, 1, 0 and calls ends at 3.
    static int Call(void* data, int done, int) {
        auto* c = static_cast<CancelAt*>(data);
        ++c->calls;
        return c->row >= 0 && done != c->row;
    }
};

// The rule is grey - greyOffset + 128, clamped to 0..255, with grey the integer mean of the three
// channels. White at offset 0 gives 255 + 128 = 383 and so 255; black at offset 200 gives -72 and
// so 0.
TEST(ExtractTexture, GreyAroundTheOffsetOnEveryChannel) {
    const struct {
        Bgr pixel;
        int offset;
        uint8_t texture;
    } cases[] = {
        {{10, 20, 30}, 128, 20},    // grey 20
        {{10, 20, 30}, 20, 128},    // the offset's grey is 128
        {{10, 20, 31}, 0, 148},     // (10 + 20 + 31) / 3 = 20 in integers
        {{255, 255, 255}, 0, 255},  // 383, clamped
        {{0, 0, 0}, 200, 0},        // -72, clamped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.pixel.r) << " " << c.offset);
        CExtractTexture extract;
        CExtractTextureParams p;
        p.greyOffset = c.offset;
        const CDIBPtr texture = extract.Run(Painted(3, 2, [&](int, int) { return c.pixel; }), p);
        ASSERT_FALSE(texture.IsNull());
        // (2, 1) is the last pixel of the 3 x 2 picture, so the walk has to reach the end of the
        // last row.
        EXPECT_EQ(At(texture, 2, 1), (Bgr{c.texture, c.texture, c.texture}));
    }
}

// Each channel becomes base + texture - 128, so a texture of 128 changes nothing. With 228 the
// base {100, 150, 200} rises by 100 to {200, 250, 300}, and the red is held at 255.
TEST(Repair, BasePlusTextureClampedPerChannel) {
    const struct {
        Bgr base;
        uint8_t texture;
        Bgr repaired;
    } cases[] = {
        {{100, 150, 200}, 128, {100, 150, 200}},
        {{100, 150, 200}, 178, {150, 200, 250}},
        {{100, 150, 200}, 228, {200, 250, 255}},
        {{100, 150, 200}, 28, {0, 50, 100}},
        {{0, 255, 3}, 0, {0, 127, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.texture));
        CRepair repair;
        CRepairParams p;
        p.baseImage = Painted(4, 3, [&](int, int) { return c.base; });
        // Only the texture's first byte counts.
        p.textureImage = Painted(4, 3, [&](int, int) { return Bgr{c.texture, 7, 250}; });
        // The source is noise that has no part in the expected values: the pixels have to come
        // from base and texture alone.
        const CDIBPtr repaired = repair.Run(testimg::Noise(4, 3, 24), p);
        ASSERT_FALSE(repaired.IsNull());
        EXPECT_EQ(At(repaired, 3, 2), c.repaired);
    }
}

// Texture and base must both be there with the source's width, height and depth. Each row breaks
// one of these and leaves the other image right, so a refusal can be put down to that one fault.
TEST(Repair, TextureOrBaseOfAnotherGeometryFailsTheRun) {
    const CDIBPtr source = testimg::Noise(8, 6, 24);
    const struct {
        const char* name;
        CDIBPtr texture, base;
    } cases[] = {
        {"narrower texture", testimg::Noise(7, 6, 24), testimg::Noise(8, 6, 24)},
        {"lower base", testimg::Noise(8, 6, 24), testimg::Noise(8, 5, 24)},
        {"8-bit texture", testimg::Noise(8, 6, 8), testimg::Noise(8, 6, 24)},
        {"no base", testimg::Noise(8, 6, 24), CDIBPtr()},
    };
    for (const auto& c : cases) {
        CRepair repair;
        CRepairParams p;
        p.textureImage = c.texture;
        p.baseImage = c.base;
        EXPECT_TRUE(repair.RunBasic(source, p).IsNull()) << c.name;
    }
}

// Three calls for a cancel at row 2 show two things: progress is reported row by row from 0, and
// no further row is reported once the callback has answered 0.
TEST(RepairEngines, CancelAtRowTwoGivesNothing) {
    const CDIBPtr source = testimg::Noise(9, 7, 24);
    CExtractTextureParams texture;
    CRepairParams repair;
    repair.textureImage = testimg::Noise(9, 7, 24);
    repair.baseImage = testimg::Noise(9, 7, 24);
    COutsideInParams disc;
    struct Case {
        const char* name;
        std::function<CDIBPtr(CFilterParams&)> run;
        // A reference, so the callback set in the loop lands in the very record that run hands to
        // the engine.
        CFilterParams& params;
    };
    CExtractTexture e;
    CRepair r;
    COutsideIn o;
    Case cases[] = {
        {"texture", [&](CFilterParams& p) { return e.Run(source, p); }, texture},
        {"repair", [&](CFilterParams& p) { return r.Run(source, p); }, repair},
        {"disc", [&](CFilterParams& p) { return o.Run(source, p); }, disc},
    };
    for (Case& c : cases) {
        // A new counter for each engine. The record keeps a bare pointer to it, so the record may
        // only be run within this turn of the loop.
        CancelAt cancel{2};
        c.params.progressFunc = CancelAt::Call;
        c.params.progressData = &cancel;
        EXPECT_TRUE(c.run(c.params).IsNull()) << c.name;
        EXPECT_EQ(cancel.calls, 3) << c.name;
    }
}

TEST(RepairEngines, RefuseWhatTheyCannotWalk) {
    CExtractTexture e;
    COutsideIn o;
    EXPECT_TRUE(e.RunBasic(testimg::Noise(6, 5, 8), CExtractTextureParams{}).IsNull());
    for (int bits : {8, 64}) {
        // The stroke record has a width and a point inside the picture, which leaves the depth as
        // the only reason to refuse it.
        COutsideInParams disc, stroke;
        stroke.alongStroke = 1, stroke.strokeWidth = 2, stroke.strokePoints = {{2, 2}};
        EXPECT_TRUE(o.RunBasic(testimg::Noise(6, 5, bits), disc).IsNull()) << bits;
        EXPECT_TRUE(o.RunBasic(testimg::Noise(6, 5, bits), stroke).IsNull()) << bits;
    }
    EXPECT_TRUE(e.RunBasic({}, CExtractTextureParams{}).IsNull());
    // The depth is right here but the record is of the base class: the engine has to notice that
    // it is not its own kind of record and give nothing.
    EXPECT_TRUE(e.RunBasic(testimg::Noise(6, 5, 24), CFilterParams{}).IsNull());
    // A repair needs texture and base of the source's depth.
    CRepair r;
    // Only the texture differs from the 64-bit source. The base matches it, so one image of the
    // wrong depth is enough to refuse the run.
    CRepairParams mixed;
    mixed.textureImage = testimg::Noise(6, 5, 24);
    mixed.baseImage = testimg::Noise(6, 5, 64);
    EXPECT_TRUE(r.RunBasic(testimg::Noise(6, 5, 64), mixed).IsNull());
    EXPECT_TRUE(r.RunBasic({}, mixed).IsNull());
}

// What the four classes answer of the filter base: one band on the calling thread, no overlap,
// the source's size, the base's name, and the depths each one walks.
TEST(RepairFilterClasses, AnswerTheBaseAsOneBandFilters) {
    CExtractTexture texture;
    CRepair repair;
    COutsideIn outsideIn;
    CRepairBrush brush;
    const struct {
        const char* name;
        CImageFilter& filter;
        // Whether the filter takes format 48 as well as 40. Of the four only the outside-in fill
        // does not, in line with its refusal of 64-bit pictures above.
        bool deep;
    } cases[] = {{"texture", texture, true}, {"repair", repair, true}, {"outside-in", outsideIn, false},
                 {"brush", brush, true}};
    const CDIBPtr source = testimg::Noise(7, 3, 24);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.filter.GetTypeId(), 0);
        EXPECT_EQ(c.filter.SupportsThreads(), 0);
        EXPECT_EQ(c.filter.UseAlternateSplit(), 0);
        // A plain base record is passed on purpose: the overlap, and the output size below, must
        // be answered without the filter's own parameters.
        EXPECT_EQ(c.filter.GetBandOverlap(100, CFilterParams{}), 0);
        EXPECT_EQ(c.filter.GetDisplayName(), L"Unknown");
        const SIZE size = c.filter.GetOutputSize(source, CFilterParams{});
        EXPECT_EQ(size.cx, 7);
        EXPECT_EQ(size.cy, 3);
        EXPECT_TRUE(c.filter.IsFormatSupported(40));
        EXPECT_EQ(c.filter.IsFormatSupported(48) != 0, c.deep);
    }
}

// A 3 x 1 picture (black, a grey of 110 and a third, white) through the texture at levels 0, 128
// and 255, and the texture through the repair onto a base, at 24 bits and at 16 bits a channel
// (each 8-bit value v as v x 257). The expected values are worked out here from the rule alone.
struct LevelCase {
    int level;
    int bits;
};

class TextureAndRepair : public testing::TestWithParam<LevelCase> {};

// Runs the extracted texture straight into the repair, so the second half also shows that one
// engine's output fits the other's input at both depths. Both expected values are clamped
// separately, because the repair sees the texture after its clamp and not the raw sum.
TEST_P(TextureAndRepair, ClampAtBothEnds) {
    const LevelCase c = GetParam();
    const bool deep = c.bits == 64;
    // 255 x 257 = 65535, so this factor carries the 8-bit range exactly onto the full 16-bit
    // range, and every constant of the rule (128, 255, the level) scales by it.
    const int unit = deep ? 257 : 1;
    const uint8_t picture[3][3] = {{0, 0, 0}, {100, 110, 121}, {255, 255, 255}};  // b, g, r
    const uint8_t base[3][3] = {{40, 128, 250}, {0, 90, 200}, {255, 3, 60}};
    auto make = [&](const uint8_t (&values)[3][3]) {
        CDIBPtr image = testimg::Blank(3, 1, c.bits);
        for (int x = 0; x < 3; ++x) {
            if (deep) {
                uint16_t* p = P64(image, x, 0);
                // A deep pixel holds its words as red, green, blue, alpha while the tables are
                // blue first, hence the reversed index.
                p[0] = uint16_t(values[x][2] * 257), p[1] = uint16_t(values[x][1] * 257), p[2] = uint16_t(values[x][0] * 257);
                // A different alpha for each pixel, so that a lost, constant or shifted alpha
                // shows up in the checks at the end.
                p[3] = uint16_t(1000 + x);
            } else {
                std::memcpy(P24(image, x, 0), values[x], 3);
            }
        }
        return image;
    };
    // Channel c (0 blue, 1 green, 2 red) of pixel x.
    auto sample = [&](const CDIBPtr& image, int x, int channel) -> int {
        // Undoes the same reversal on reading: channel 0, blue, is word 2 of a deep pixel but byte
        // 0 of a 24-bit one.
        return deep ? P64(image, x, 0)[2 - channel] : P24(image, x, 0)[channel];
    };

    CExtractTexture extract;
    CExtractTextureParams textureParams;
    textureParams.greyOffset = c.level;
    const CDIBPtr texture = extract.Run(make(picture), textureParams);
    ASSERT_FALSE(texture.IsNull());
    ASSERT_EQ(texture->GetBitCount(), c.bits);
    CRepair repair;
    CRepairParams repairParams;
    repairParams.flag = 1;
    repairParams.textureImage = texture;
    repairParams.baseImage = make(base);
    const CDIBPtr repaired = repair.Run(make(picture), repairParams);
    ASSERT_FALSE(repaired.IsNull());

    // At 16 bits the grey of the three words keeps its fraction of a level.
    const int top = 255 * unit;
    for (int x = 0; x < 3; ++x) {
        // Multiply first, divide last. The middle pixel sums to 331: at 8 bits the grey is 110, at
        // 16 bits 331 x 257 / 3 = 28355, where 110 x 257 would give only 28270.
        const int grey = (picture[x][0] + picture[x][1] + picture[x][2]) * unit / 3;
        // At 8 bits the middle pixel with level 0 gives 110 + 128 = 238, white gives 383 and is
        // held at 255, and black with level 255 gives -127 and is held at 0.
        const int level = std::clamp(grey + (128 - c.level) * unit, 0, top);
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_EQ(sample(texture, x, channel), level) << x << " " << channel;
            // Continuing with the texture of 238 on the base {0, 90, 200}: each channel gains 110,
            // giving 110, 200 and 310, the last held at 255.
            const int healed = std::clamp(base[x][channel] * unit + level - 128 * unit, 0, top);
            EXPECT_EQ(sample(repaired, x, channel), healed) << x << " " << channel;
        }
        if (deep) {
            EXPECT_EQ(P64(texture, x, 0)[3], 1000 + x);  // the alphas stay
            EXPECT_EQ(P64(repaired, x, 0)[3], 1000 + x);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, TextureAndRepair,
                         testing::Values(LevelCase{0, 24}, LevelCase{128, 24}, LevelCase{255, 24}, LevelCase{0, 64},
                                         LevelCase{128, 64}, LevelCase{255, 64}),
                         [](const testing::TestParamInfo<LevelCase>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // differ within the suite, so level and depth are both spelled out,
                             // as in level0_24bit.
                             return "level" + std::to_string(info.param.level) + "_" + std::to_string(info.param.bits) +
                                    "bit";
                         });

// A clone shares the images with its origin and outlives it; each record lets go of its own
// references once (the counts are taken beside the image manager's own reference).
TEST(RepairFilterRecords, AClonedRecordOutlivesItsOrigin) {
    CDIBPtr texture = testimg::Noise(4, 2, 24), base = testimg::Noise(4, 2, 24), destination = testimg::Noise(4, 2, 24);
    // The count before any record holds the image. The checks below are relative to it, so they do
    // not depend on how many references exist besides the records'.
    const int alone = texture.UseCount();
    ASSERT_EQ(base.UseCount(), alone);
    ASSERT_EQ(destination.UseCount(), alone);
    std::unique_ptr<CFilterParams> clone;
    {
        CRepairParams origin;
        origin.flag = 1;
        origin.textureImage = texture;
        origin.baseImage = base;
        origin.destination = destination;
        clone = origin.Clone();
        // One reference for the origin and one for the clone. A clone that copied the pixels
        // instead of sharing them would leave this at alone + 1.
        EXPECT_EQ(texture.UseCount(), alone + 2);
        EXPECT_EQ(base.UseCount(), alone + 2);
        EXPECT_EQ(destination.UseCount(), alone + 2);
        EXPECT_TRUE(clone->IsEqual(origin));
    }
    // The origin has gone and given back exactly one reference. A count of alone here would mean
    // that the clone never held its own.
    EXPECT_EQ(texture.UseCount(), alone + 1);
    EXPECT_EQ(base.UseCount(), alone + 1);
    EXPECT_EQ(destination.UseCount(), alone + 1);
    const auto* copy = dynamic_cast<const CRepairParams*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->flag, 1);
    CRepair repair;
    // Running the clone after its origin is destroyed shows that its images are still usable, not
    // just counted.
    EXPECT_FALSE(repair.Run(testimg::Noise(4, 2, 24), *copy).IsNull());
    clone.reset();
    EXPECT_EQ(texture.UseCount(), alone);
    EXPECT_EQ(base.UseCount(), alone);
    EXPECT_EQ(destination.UseCount(), alone);

    CExtractTextureParams level;
    level.greyOffset = 77;
    level.destination = destination;
    const std::unique_ptr<CFilterParams> levelCopy = level.Clone();
    // The cast to a reference throws if the clone is not of the derived class, so a clone cut down
    // to the base record fails the test here.
    EXPECT_EQ(dynamic_cast<const CExtractTextureParams&>(*levelCopy).greyOffset, 77);
    EXPECT_EQ(destination.UseCount(), alone + 2);
}

// Pictures drawn by integer distance from the centre (h / 2, w / 2), counting rows bottom-up:
// inside the disc blue, the ring at exactly r green, outside red with the mean the fill must take.
TEST(OutsideIn, DiscTakesTheMeanOfTheOutsideAndLeavesTheRing) {
    for (auto [w, h] : {std::pair{10, 10}, std::pair{17, 9}, std::pair{12, 31}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        const int r = COutsideIn::DiscRadius(w, h);
        // The radius is 0.4 of the diagonal, truncated: for 10 x 10 that is 14.14 x 0.4 = 5.65 and
        // so 5, for 17 x 9 it is 7.
        ASSERT_EQ(r, int(std::sqrt(double(w * w + h * h)) * 0.4));
        // Copies w and h under their own names, since structured bindings could not be captured
        // directly before C++20.
        auto distance = [w = w, h = h](int x, int y) {
            // The flip matters for even heights, where the centre is not the same row counted from
            // either end: with h = 10 the centre row h / 2 = 5 from the bottom is y = 4.
            const int b = h - 1 - y;
            // Truncated, so the ring d == r takes in true distances from r up to but not including
            // r + 1.
            return int(std::sqrt(double((b - h / 2) * (b - h / 2) + (x - w / 2) * (x - w / 2))));
        };
        // Outside pixels alternate 100 and 201 in red: their mean is known without summing here.
        int outside = 0;
        const CDIBPtr source = Painted(w, h, [&](int x, int y) {
            const int d = distance(x, y);
            if (d < r)
                return Bgr{255, 0, 0};
            if (d == r)
                return Bgr{0, 255, 0};
            // The counter goes up by one per outside pixel, which holds only because Painted asks
            // once for each pixel.
            return Bgr{0, 0, uint8_t(outside++ % 2 ? 201 : 100)};
        });
        ASSERT_GT(outside, 0);
        // The first outside pixel is 100, so an odd count has one more 100 than 201. With five of
        // them the mean is (3 x 100 + 2 x 201) / 5 = 702 / 5 = 140, truncated.
        const uint8_t mean = uint8_t((100 * ((outside + 1) / 2) + 201 * (outside / 2)) / outside);
        COutsideIn fill;
        COutsideInParams p;
        const CDIBPtr result = fill.Run(source, p);
        ASSERT_FALSE(result.IsNull());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int d = distance(x, y);
                // The expected fill has no blue and no green: disc pixels or the ring counted into
                // the mean would shift it away from that. Ring and outside must come back
                // unchanged.
                const Bgr expected = d < r ? Bgr{0, 0, mean} : At(source, x, y);
                ASSERT_EQ(At(result, x, y), expected) << x << "," << y;
            }
    }
}

// Not only the tiniest pictures: in a 6 x 11 one every pixel lies within trunc(0.4 x diagonal)
// of the centre too.
TEST(OutsideIn, DiscWithNothingOutsideCopiesTheSource) {
    // For 6 x 11 the radius is trunc(12.53 x 0.4) = 5 and the farthest pixel lies at sqrt(9 + 25)
    // = 5.83, which truncates to 5 as well. That is ring, not outside, so there are no pixels to
    // take a mean of.
    for (auto [w, h] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{1, 2}, std::pair{6, 11}}) {
        const CDIBPtr source = testimg::Noise(w, h, 24);
        COutsideIn fill;
        const CDIBPtr result = fill.Run(source, COutsideInParams{});
        ASSERT_FALSE(result.IsNull());
        EXPECT_TRUE(testimg::SamePixels(result, source)) << w << "x" << h;
    }
}

// Points from one end to the other, both included, in as many steps as the longer axis has pixels,
// so neighbours are never more than one pixel apart on either axis. The max(n, 1) avoids a
// division by zero when both ends are the same, which gives a single point.
std::vector<POINT> Line(POINT from, POINT to) {
    std::vector<POINT> points;
    const int n = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
    for (int i = 0; i <= n; ++i)
        points.push_back({from.x + (to.x - from.x) * i / std::max(n, 1), from.y + (to.y - from.y) * i / std::max(n, 1)});
    return points;
}

// Straight-line distance to the closest point, found by trying them all, so the expected band does
// not lean on the engine's own way of walking it. Without points it stays at 1e9.
double Nearest(const std::vector<POINT>& points, int x, int y) {
    double best = 1e9;
    for (const POINT& p : points)
        best = std::min(best, std::hypot(double(x - p.x), double(y - p.y)));
    return best;
}

// Runs the fill in its stroke mode, where alongStroke makes it follow the points instead of
// filling the central disc.
CDIBPtr FillAlong(const CDIBPtr& source, const std::vector<POINT>& points, int width) {
    COutsideIn fill;
    COutsideInParams p;
    p.alongStroke = 1;
    p.strokeWidth = width;
    p.strokePoints = points;
    return fill.Run(source, p);
}

struct StrokeCase {
    const char* name;
    int w, h;
    std::vector<POINT> points;
    // The full width of the stroke: the band reaches half of it to each side of the points.
    int width;
};

// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
// case.
void PrintTo(const StrokeCase& c, std::ostream* out) { *out << c.name; }

// The strokes along the edges send rays out of the picture at once. In the last case only (35, 12)
// is inside, and the other points are too far off for their bands to reach any pixel, so all the
// change must come from that one.
const StrokeCase kStrokeCases[] = {
    {"OnePoint", 40, 30, {{20, 15}}, 10},
    {"Horizontal", 60, 30, Line({10, 15}, {50, 15}), 10},
    {"Diagonal", 50, 50, Line({10, 10}, {40, 40}), 8},
    {"OnTheTopRow", 40, 30, Line({5, 0}, {35, 0}), 8},
    {"OnTheBottomRow", 40, 30, Line({5, 29}, {35, 29}), 8},
    {"AlongTheLeftColumn", 40, 30, Line({0, 3}, {0, 26}), 8},
    {"PointsOutsideThePicture", 40, 30, {{-10, 5}, {20, -8}, {50, 40}, {35, 12}}, 12},
};

class StrokeTable : public testing::TestWithParam<StrokeCase> {};

// Only pixels nearer than half a width to a point change, each to a pixel of the source; rays
// that leave the picture stop there (read under the sanitizers); a width of 0 walks no ray.
TEST_P(StrokeTable, ChangesOnlyTheBandAlongTheStroke) {
    const StrokeCase& c = GetParam();
    const CDIBPtr source = testimg::Noise(c.w, c.h, 24, 3);
    const CDIBPtr result = FillAlong(source, c.points, c.width);
    ASSERT_FALSE(result.IsNull());
    int changed = 0;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            if (!(At(result, x, y) == At(source, x, y))) {
                ++changed;
                // One pixel of slack beyond half the width for positions rounded to whole pixels:
                // with a width of 10 a changed pixel must be nearer than 6.
                ASSERT_LT(Nearest(c.points, x, y), c.width * 0.5 + 1) << x << "," << y;
            }
    // Without this a fill that merely copied the source would pass the loop above.
    EXPECT_GT(changed, 0);
    EXPECT_TRUE(testimg::SamePixels(FillAlong(source, c.points, 0), source));
}

INSTANTIATE_TEST_SUITE_P(Cases, StrokeTable, testing::ValuesIn(kStrokeCases),
                         [](const testing::TestParamInfo<StrokeCase>& info) { return std::string(info.param.name); });

// Blue within the band, red beyond: the band takes the red from between one half and one and a
// half widths out. A single point sweeps the full turn on both sides; along a straight stroke
// the points between the ends fill the band across it.
TEST(OutsideIn, TheBandTakesTheColourFromBeyondIt) {
    const struct {
        const char* name;
        std::vector<POINT> points;
        RECT checked;  // pixels that must be red afterwards
    } cases[] = {
        {"one point", {{20, 15}}, {17, 12, 24, 19}},
        {"horizontal stroke", Line({5, 15}, {35, 15}), {11, 11, 30, 20}},
    };
    const int width = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CDIBPtr source = Painted(40, 30, [&](int x, int y) {
            // The blue stops one pixel short of the half width, at a distance of 4 for a width of
            // 10, so the region from 5 outwards that the fill reads is red throughout.
            return Nearest(c.points, x, y) < width * 0.5 - 1 ? Bgr{255, 0, 0} : Bgr{0, 0, 255};
        });
        const CDIBPtr result = FillAlong(source, c.points, width);
        ASSERT_FALSE(result.IsNull());
        for (int y = c.checked.top; y < c.checked.bottom; ++y)
            for (int x = c.checked.left; x < c.checked.right; ++x)
                ASSERT_EQ(At(result, x, y), (Bgr{0, 0, 255})) << x << "," << y;
    }
}

// Here the width is set but the list is empty: that counts as a run with nothing to do and gives a
// copy, not a failure.
TEST(OutsideIn, StrokeWithoutPointsCopiesTheSource) {
    const CDIBPtr source = testimg::Noise(12, 9, 24);
    COutsideIn fill;
    COutsideInParams p;
    p.alongStroke = 1;
    p.strokeWidth = 6;
    EXPECT_TRUE(testimg::SamePixels(fill.Run(source, p), source));
}

// Rectangles: (left, top, right, bottom) with right and bottom exclusive.
TEST(RepairBrush, RectanglesStayAlignedAndOfOneSize) {
    const struct {
        const char* name;
        RECT stroke;
        POINT offset;
        // The expected destination and source rectangles on a 40 x 30 picture. In the second row
        // the source would span -3 to 7. Cutting it at 0 moves the destination's left from 5 to 8
        // as well, which keeps the offset of -8.
        RECT a, b;
    } cases[] = {
        {"inside", {10, 10, 20, 18}, {5, -3}, {10, 10, 20, 18}, {15, 7, 25, 15}},
        {"source off the left", {5, 10, 15, 20}, {-8, 0}, {8, 10, 15, 20}, {0, 10, 7, 20}},
        {"source off the top", {5, 4, 15, 14}, {2, -6}, {5, 6, 15, 14}, {7, 0, 17, 8}},
        {"source off the right", {30, 5, 38, 10}, {8, 0}, {30, 5, 32, 10}, {38, 5, 40, 10}},
        {"source off the bottom", {0, 20, 4, 28}, {0, 4}, {0, 20, 4, 26}, {0, 24, 4, 30}},
        {"destination off the left", {-4, 0, 6, 5}, {10, 0}, {0, 0, 6, 5}, {10, 0, 16, 5}},
        {"source wholly outside", {5, 5, 10, 10}, {60, 0}, {5, 5, 5, 10}, {65, 5, 40, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CRepairBrush::Rectangles r = CRepairBrush::ClipRectangles(c.stroke, c.offset, 40, 30);
        // A row whose a is empty asks only for an empty destination, and its b is not compared.
        if (c.a.right > c.a.left) {
            EXPECT_EQ(r.destination, c.a);
            EXPECT_EQ(r.source, c.b);
            EXPECT_EQ(r.source.left - r.destination.left, c.offset.x);
            EXPECT_EQ(r.source.top - r.destination.top, c.offset.y);
        } else {
            EXPECT_LE(r.destination.right, r.destination.left);
        }
    }
}

// A smooth left-to-right ramp with a blemish in the middle and fine checks to the right that the
// source patch carries.
CDIBPtr Blemished(int w, int h) {
    // The ramp runs from 60 to 154 over 48 columns and the checks add at most 6, so no value
    // overflows its byte. Outside the blemish the three channels are equal, which lets the tests
    // use red minus blue as a measure of what is left of it.
    return Painted(w, h, [&](int x, int y) {
        const uint8_t base = uint8_t(60 + x * 2);
        if (x >= 18 && x < 26 && y >= 12 && y < 20)
            return Bgr{0, 0, 250};
        const uint8_t check = ((x + y) % 2) ? 6 : 0;
        return Bgr{uint8_t(base + check), uint8_t(base + check), uint8_t(base + check)};
    });
}

using enginetest::RectMask;

// A stroke over the blemish of Blemished(48, 32). The record shares target rather than copying it,
// and the brush heals that image in place, so a test that needs the old pixels must copy them
// first.
CRepairBrushParams HealParams(const CDIBPtr& target, int softness) {
    CRepairBrushParams p;
    p.edgeSoftness = softness;
    p.strokeWidth = 14;
    p.targetImage = target;
    // One pixel more than the blemish (18..25 by 12..19) on every side, so the whole of it is
    // painted.
    p.strokeMask = RectMask(target->GetWidth(), target->GetHeight(), {17, 11, 27, 21});
    // Twelve pixels around the painted box, which gives {5, -1, 39, 33}: past the top and bottom
    // of a picture 32 high, so every heal also goes through the clipping.
    p.strokeRect = RECT{17 - 12, 11 - 12, 27 + 12, 21 + 12};
    // The patch for the painted columns 17..26 is read from 31..40, well clear of the blemish.
    p.sourceOffset = {14, 0};
    p.strokePoints = {{18, 16}, {20, 16}, {22, 16}, {24, 16}, {26, 16}};
    return p;
}

TEST(RepairBrush, HealsTheBlemishAndTouchesOnlyTheMaskWithAHardEdge) {
    const CDIBPtr target = Blemished(48, 32);
    const CDIBPtr before = GetDIBManager()->CopyDIB(target);
    CRepairBrush brush;
    const CRepairBrushParams p = HealParams(target, 0);
    const CDIBPtr healed = brush.Run(target, p);
    ASSERT_FALSE(healed.IsNull());
    // The result is a block of its own although its bytes equal the target's, so a caller can keep
    // it while further strokes change the target.
    EXPECT_FALSE(healed.IsSameBlock(target));
    EXPECT_TRUE(testimg::SameBytes(healed, target));  // the result is a copy of the healed target
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x) {
            const bool painted = x >= 17 && x < 27 && y >= 11 && y < 21;
            if (!painted) {
                ASSERT_EQ(At(healed, x, y), At(before, x, y)) << x << "," << y;
            }
        }
    // The blemish is all but gone: its red stood 250 above its blue.
    for (int y = 12; y < 20; ++y)
        for (int x = 18; x < 26; ++x) {
            const Bgr c = At(healed, x, y);
            // A perfect heal would leave red and blue equal. The limit of 40 allows for some
            // blemish colour carried in by the blur.
            ASSERT_LT(int(c.r) - int(c.b), 40) << x << "," << y;
        }
}

TEST(RepairBrush, ASoftEdgeReachesBeyondThePaintedPixels) {
    const CDIBPtr target = Blemished(48, 32);
    const CDIBPtr before = GetDIBManager()->CopyDIB(target);
    CRepairBrush brush;
    // The same stroke as in the hard-edge test with only the softness changed, so any change
    // outside the painted box comes from the feathered mask.
    ASSERT_FALSE(brush.Run(target, HealParams(target, 3)).IsNull());
    int changedOutside = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            if (!(x >= 17 && x < 27 && y >= 11 && y < 21))
                changedOutside += !(At(target, x, y) == At(before, x, y));
    EXPECT_GT(changedOutside, 0);
}

// Healed in 8 bits: the patch of a 16-bit-a-channel picture is the 24-bit heal widened back,
// and the rest keeps its 16-bit words.
TEST(RepairBrush, SixteenBitPicturesAreHealedAtEightBitPrecision) {
    const CDIBPtr narrow = Blemished(48, 32);
    CDIBPtr wide = ConvertDIBFormat(narrow, PF_RGB48);
    ASSERT_FALSE(wide.IsNull());
    ASSERT_EQ(wide->GetBitCount(), 64);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            P64(wide, x, y)[1] += 3;  // below 8-bit precision
    // Taken after the +3 and before the heal. If unpainted pixels went through 8 bits and back,
    // the +3 in their green words would be lost and the comparison would show it.
    const CDIBPtr wideBefore = GetDIBManager()->CopyDIB(wide);
    CRepairBrush brush;
    CRepairBrushParams p = HealParams(wide, 0);
    ASSERT_FALSE(brush.Run(wide, p).IsNull());

    // The same heal of the 24-bit copy the engine takes, widened.
    CDIBPtr narrowCopy = ConvertDIBFormat(wideBefore, PF_RGB24);
    // A separate record on the 24-bit copy, with the same mask, offset and points, so that depth
    // is the only difference between the two heals.
    CRepairBrushParams q = HealParams(narrowCopy, 0);
    ASSERT_FALSE(brush.Run(narrowCopy, q).IsNull());
    const CDIBPtr expected = ConvertDIBFormat(narrowCopy, PF_RGB48);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x) {
            const bool painted = x >= 17 && x < 27 && y >= 11 && y < 21;
            const uint16_t* got = P64(wide, x, y);
            const uint16_t* want = painted ? P64(expected, x, y) : P64(wideBefore, x, y);
            // Only the three colour words are compared; the fourth is left out.
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(got[k], want[k]) << x << "," << y << " " << k;
        }
}

TEST(RepairBrush, FailuresGiveNothingAndLeaveTheTarget) {
    const CDIBPtr target = Blemished(48, 32);
    const CDIBPtr before = GetDIBManager()->CopyDIB(target);
    struct Case {
        const char* name;
        std::function<void(CRepairBrushParams&)> change;
    };
    // Cancels on its first call and is shared by both cancel cases, so its count adds up over
    // them.
    CancelAt first{-1};
    const Case cases[] = {
        {"cancel in the mask blur",
         [&](CRepairBrushParams& p) {
             // A softness of 3 here against the 0 that HealParams sets in the next case, so the
             // first progress call is refused once with a soft edge and once with a hard one.
             p.edgeSoftness = 3;
             p.progressFunc = CancelAt::Call;
             p.progressData = &first;
         }},
        {"cancel in the base blur",
         [&](CRepairBrushParams& p) {
             p.progressFunc = CancelAt::Call;
             p.progressData = &first;
         }},
        {"no rectangle", [](CRepairBrushParams& p) { p.strokeRect.reset(); }},
        {"empty rectangle", [](CRepairBrushParams& p) { p.strokeRect = RECT{10, 10, 10, 20}; }},
        {"source wholly outside", [](CRepairBrushParams& p) { p.sourceOffset = {100, 0}; }},
        {"mask of another size", [](CRepairBrushParams& p) { p.strokeMask = RectMask(47, 32, {17, 11, 27, 21}); }},
        {"no target", [](CRepairBrushParams& p) { p.targetImage.Release(); }},
        {"8-bit target", [](CRepairBrushParams& p) { p.targetImage = testimg::Noise(48, 32, 8); }},
    };
    for (const Case& c : cases) {
        // A fresh record for each case, so one change does not carry over to the next. All of them
        // share the same target.
        CRepairBrushParams p = HealParams(target, 0);
        c.change(p);
        CRepairBrush brush;
        // The picture passed to Run is sound in every case, so the cases without a target or with
        // an 8-bit one show that the brush goes by the record's targetImage.
        EXPECT_TRUE(brush.Run(target, p).IsNull()) << c.name;
        EXPECT_TRUE(testimg::SameBytes(target, before)) << c.name;
        // The checks above do not stop the loop, so the pixels are put back to keep one failing
        // case from spoiling those after it.
        std::memcpy(target->GetBits(), before->GetBits(), size_t(before->GetImageSize()));
    }
    // Shows that the callback was really asked; otherwise the empty results could have come from
    // some other failure.
    EXPECT_GT(first.calls, 0);
}

TEST(RepairBrush, ACloneHoldsItsOwnRectangleAndOffset) {
    std::unique_ptr<CFilterParams> clone;
    {
        // The record and the only named handle to its picture end with this block. The clone has
        // to keep the target, the mask and the points usable for the run below.
        CRepairBrushParams p = HealParams(Blemished(48, 32), 0);
        clone = p.Clone();
    }
    const auto* copy = dynamic_cast<const CRepairBrushParams*>(clone.get());
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->strokeRect.has_value());
    EXPECT_EQ(*copy->strokeRect, (RECT{5, -1, 39, 33}));
    EXPECT_EQ(copy->sourceOffset.x, 14);
    CRepairBrush brush;
    EXPECT_FALSE(brush.Run(copy->targetImage, *copy).IsNull());
}

TEST(RepairEngines, RegisteredByClassName) {
    // Must come before the lookups, which find a class by the name it was registered under.
    RegisterEditEngines();
    for (const char* name : {"CExtractTexture", "CRepair", "COutsideIn", "CRepairBrush"}) {
        auto filter = CreateFilterByName(name);
        ASSERT_NE(filter, nullptr) << name;
        EXPECT_EQ(filter->GetTypeId(), 0) << name;
    }
    EXPECT_EQ(CreateFilterByName("CRepairBrush")->SupportedFormats(), (std::vector<int>{40, 48}));
}

#if LUMVUE_IMAGE_STRIP
// A debug build's strip gets the stroke's stages in order, each of the stroke rectangle's size,
// starting over at each stroke.
TEST(RepairBrush, ADebugBuildShowsTheStagesInTheImageStrip) {
    std::vector<std::wstring> shown;
    std::vector<SIZE> sizes;
    int resets = 0;
    ImageStripHook hook;
    hook.draw = [&](const CDIBPtr& image, const std::wstring& caption) {
        shown.push_back(caption);
        sizes.push_back(image->GetSize());
    };
    hook.reset = [&] { ++resets; };
    // The hook's functions hold references to shown, sizes and resets, so it has to be taken out
    // again before this test ends.
    SetImageStripHook(hook);
    const CDIBPtr target = Blemished(48, 32);
    CRepairBrush brush;
    ASSERT_FALSE(brush.Run(target, HealParams(target, 2)).IsNull());
    SetImageStripHook({});
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"Stroke mask", L"Source patch", L"Texture", L"Blurred fill", L"Repaired",
                                                L"Edge weights"}));
    // An ASSERT, because the lines below index sizes[0] and must not run on an empty list.
    ASSERT_EQ(sizes.size(), 6u);
    // The stroke rectangle spans 5 to 39, but with an offset of 14 the source has to end at 48, so
    // the right side is cut to 34 and 29 columns remain.
    EXPECT_LT(sizes[0].cx, 48);  // the stroke rectangle, clipped to the source's reach
    for (const SIZE& size : sizes) {
        EXPECT_EQ(size.cx, sizes[0].cx);
        EXPECT_EQ(size.cy, sizes[0].cy);
    }
    // Without a hook nothing is shown and the stroke heals the same.
    ASSERT_FALSE(brush.Run(target, HealParams(target, 2)).IsNull());
    EXPECT_EQ(shown.size(), 6u);
}
#endif

}  // namespace
}  // namespace
}  // namespace RepairEnginesTest_cpp
