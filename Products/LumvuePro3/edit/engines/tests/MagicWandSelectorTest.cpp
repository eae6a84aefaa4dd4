// The magic wand: selections on small drawn pictures as a table, the contiguous fill beside
// OpenCV's flood fill on blocky noise, the global pass on the row threads, and a serpentine that
// a recursive fill could not survive.
#include "EditEngines/MagicWandSelector.h"
#include "EditEngines/RegisterEditEngines.h"

#include "ImageLib/FilterRegistry.h"
#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>
#include <omp.h>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace MagicWandSelectorTest_cpp {
namespace {

using testimg::P24;

namespace {

// The members stand in the byte order of a 24-bit pixel, blue first, so the initialisers below
// read backwards from RGB: {0, 0, 255} is red.
struct Bgr {
    uint8_t b, g, r;
};

// Pixel letters of the drawn pictures. Hues: 'p' is 0.00327 (red with a little green), 'q' is
// 0.99477 (red with a little blue); 'n' is one level off red in green, 'l' has red's luminance.
const std::map<char, Bgr> kColours = {
    {'R', {0, 0, 255}},   {'G', {0, 255, 0}},   {'B', {255, 0, 0}},   {'w', {255, 255, 255}},
    {'k', {0, 0, 0}},     {'y', {128, 128, 128}}, {'p', {0, 5, 255}}, {'q', {8, 0, 255}},
    {'n', {0, 1, 255}},   {'l', {76, 76, 76}},
};

// The first row sets the width, so there must be at least one row and the others must be as long
// as it. A letter that is not in kColours makes at() throw, which fails the test instead of
// drawing a wrong colour.
CDIBPtr Draw(const std::vector<std::string>& rows) {
    CDIBPtr image = testimg::Blank(int(rows[0].size()), int(rows.size()), 24);
    for (int y = 0; y < int(rows.size()); ++y)
        for (int x = 0; x < int(rows[0].size()); ++x) {
            const Bgr c = kColours.at(rows[size_t(y)][size_t(x)]);
            uint8_t* p = P24(image, x, y);
            p[0] = c.b, p[1] = c.g, p[2] = c.r;
        }
    return image;
}

// The reverse of Draw for masks: it turns the result into the strings of the table, so a failed
// case prints both pictures. A value other than 0 or 255 becomes '?', which no expected picture
// contains, so a half-selected pixel cannot pass.
std::vector<std::string> Picture(const CDIBPtr& mask) {
    std::vector<std::string> rows;
    for (int y = 0; y < mask->GetHeight(); ++y) {
        std::string row;
        for (int x = 0; x < mask->GetWidth(); ++x) {
            // GetScanLine counts rows as they lie in memory, while the table counts from the top;
            // MemoryRowOf translates between the two.
            const uint8_t v = mask->GetScanLine(mask->MemoryRowOf(y))[x];
            row += v == 255 ? '#' : v == 0 ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

RGBQUAD Quad(char letter) {
    const Bgr c = kColours.at(letter);
    return {c.b, c.g, c.r, 0};
}

// One click and the mask it must give. The colour is given apart from the seed, so a case can
// click a pixel that does not match, or a point outside the picture, and still have a valid
// reference.
struct WandCase {
    const char* name;
    std::vector<std::string> picture;
    int mode, tolerance, seedX, seedY, contiguous;
    char colour;  // the reference colour; the clicked pixel's own in the tool
    std::vector<std::string> selected;
};

// The green cross cuts the red into four 2 x 2 corners that do not touch. A contiguous fill must
// therefore stop at one corner, while the global pass finds all four.
const std::vector<std::string> kStripes = {
    "RRGGRR",
    "RRGGRR",
    "GGGGGG",
    "RRGGRR",
    "RRGGRR",
};

// Mode 0 matches by hue, 1 by luminance and 2 by the RGB channels; 3 stands for an unknown mode.
// Through zero, the hues of 'p' and 'q' lie 0.00327 + (1 - 0.99477) = 0.0085 apart: inside the
// limit at tolerance 5, outside it at 4. Red's luminance is 0.30 x 255 = 76.5 against a reference
// truncated to 76, so at tolerance 0 even the clicked colour does not match.
const WandCase kWandCases[] = {
    {"SeedOnTopRow", kStripes, 2, 0, 0, 0, 1, 'R',
     {"##....", "##....", "......", "......", "......"}},
    {"SeedOnBottomRow", kStripes, 2, 0, 5, 4, 1, 'R',
     {"......", "......", "......", "....##", "....##"}},
    {"GlobalIgnoresTheSeed", kStripes, 2, 0, 2, 2, 0, 'R',
     {"##..##", "##..##", "......", "##..##", "##..##"}},
    {"GlobalWithTheSeedOutside", kStripes, 2, 0, -4, 99, 0, 'R',
     {"##..##", "##..##", "......", "##..##", "##..##"}},
    {"SeedLeftOfThePicture", kStripes, 2, 0, -1, 0, 1, 'R', std::vector<std::string>(5, "......")},
    {"SeedBelowThePicture", kStripes, 2, 0, 0, 5, 1, 'R', std::vector<std::string>(5, "......")},
    {"SeedRightOfThePicture", kStripes, 2, 0, 6, 0, 1, 'R', std::vector<std::string>(5, "......")},
    {"SeedThatDoesNotMatch", kStripes, 2, 0, 2, 0, 1, 'R', std::vector<std::string>(5, "......")},
    {"ConcaveUShapeFilled",
     {"RGGGGR",
      "RGGRGR",
      "RGRRGR",
      "RGGRGR",
      "RRRRRR"},
     2, 0, 0, 0, 1, 'R',
     {"#....#", "#..#.#", "#.##.#", "#..#.#", "######"}},
    {"DiagonalNeighboursDoNotConnect",
     {"RGGGGG",
      "GRGGGG",
      "GGRGGG",
      "GGGGGG",
      "GGGGGG"},
     2, 0, 0, 0, 1, 'R',
     {"#.....", "......", "......", "......", "......"}},
    {"RgbToleranceZeroIsExact",
     {"RRnnRR", "RRnnRR", "RRnnRR", "RRnnRR", "RRnnRR"}, 2, 0, 0, 0, 0, 'R',
     {"##..##", "##..##", "##..##", "##..##", "##..##"}},
    {"RgbToleranceIsInclusive",
     {"RRnnRR", "RRnnRR", "RRnnRR", "RRnnRR", "RRnnRR"}, 2, 1, 0, 0, 1, 'R',
     std::vector<std::string>(5, "######")},
    {"LuminanceToleranceZeroSelectsNothing",
     {"RRRRRR", "RRRRRR", "RRRRRR", "RRRRRR", "RRRRRR"}, 1, 0, 2, 2, 1, 'R',
     std::vector<std::string>(5, "......")},
    {"LuminanceMatchesAcrossColours",
     {"RRllGG", "RRllGG", "RRllGG", "RRllGG", "RRllGG"}, 1, 1, 0, 0, 1, 'R',
     std::vector<std::string>(5, "####..")},
    {"HueNeverMatchesGrey",
     {"RRyyRR", "RRyyRR", "RRRRRR", "RRwwRR", "RRkkRR"}, 0, 10, 0, 0, 1, 'R',
     {"##..##", "##..##", "######", "##..##", "##..##"}},
    {"HueClickOnGreySelectsNothing",
     {"yyyyyy", "yyyyyy", "yyyyyy", "yyyyyy", "yyyyyy"}, 0, 500, 0, 0, 1, 'y',
     std::vector<std::string>(5, "......")},
    {"HuesMatchAcrossZero",
     {"ppqqGG", "ppqqGG", "ppqqGG", "ppqqGG", "ppqqGG"}, 0, 5, 0, 0, 1, 'p',
     std::vector<std::string>(5, "####..")},
    {"HuesAcrossZeroOutsideTheLimit",
     {"ppqqGG", "ppqqGG", "ppqqGG", "ppqqGG", "ppqqGG"}, 0, 4, 0, 0, 1, 'p',
     std::vector<std::string>(5, "##....")},
    {"UnknownModeMatchesNothing", kStripes, 3, 255, 0, 0, 0, 'R', std::vector<std::string>(5, "......")},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WandCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const WandCase& c, std::ostream* out) { *out << c.name; }

class WandTable : public testing::TestWithParam<WandCase> {};

TEST_P(WandTable, SelectsThePixelsDrawn) {
    const WandCase& c = GetParam();
    CMagicWandSelectorParams p;
    p.colour = Quad(c.colour);
    p.tolerance = c.tolerance;
    p.seedX = c.seedX;
    p.seedY = c.seedY;
    p.matchMode = c.mode;
    p.contiguous = c.contiguous;
    CMagicWandSelector wand;
    const CDIBPtr mask = wand.Run(Draw(c.picture), p);
    // A seed outside the picture or on a pixel that does not match still gives a mask, with every
    // pixel 0. A null result is kept for input the filter refuses.
    ASSERT_FALSE(mask.IsNull());
    EXPECT_EQ(mask->GetBitCount(), 8);
    EXPECT_EQ(Picture(mask), c.selected);
}

// The case name becomes part of the test name, so each must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, WandTable, testing::ValuesIn(kWandCases),
                         [](const testing::TestParamInfo<WandCase>& info) { return info.param.name; });

TEST(MagicWand, RefusesWhatIsNotATwentyFourBitPicture) {
    CMagicWandSelector wand;
    CMagicWandSelectorParams p;
    EXPECT_TRUE(wand.RunBasic({}, p).IsNull());
    EXPECT_TRUE(wand.RunBasic(testimg::Blank(6, 5, 8), p).IsNull());
    EXPECT_TRUE(wand.RunBasic(testimg::Blank(6, 5, 64), p).IsNull());
    // RunBasic accepts any filter record, so the wand has to notice by itself that this one is not
    // its own.
    CFilterParams other;
    EXPECT_TRUE(wand.RunBasic(testimg::Blank(6, 5, 24), other).IsNull());

    const CDIBPtr source = testimg::Blank(6, 5, 24);
    // One column narrower than the source: SelectRegion must answer 0 for a mask whose size
    // differs from the picture's.
    const CDIBPtr small = testimg::Blank(5, 5, 8);
    EXPECT_EQ(CMagicWandSelector::SelectRegion(testimg::H(small), small->GetBits(), testimg::H(source),
                                               source->GetBits(), p),
              0);
    EXPECT_EQ(CMagicWandSelector::SelectRegion(nullptr, nullptr, testimg::H(source), source->GetBits(), p), 0);
}

TEST(MagicWand, ReferenceLuminanceIsTruncated) {
    // 0.59 x 200 + 0.30 x 100 + 0.11 x 50 = 153.5
    const MagicWandReference r = MakeMagicWandReference({50, 200, 100, 0});
    EXPECT_EQ(r.luminance, 153);
    // Equal channels have no hue. The reference marks this with -1, outside the 0 to 1 range of
    // real hues.
    EXPECT_EQ(MakeMagicWandReference({7, 7, 7, 0}).hue, -1.0f);
    // The pixel keeps its fraction: 153.5 lies 0.5 from 153, inside a tolerance of 1 only.
    const uint8_t pixel[3] = {50, 200, 100};
    // The last two arguments are the tolerance and the match mode, here luminance.
    EXPECT_TRUE(MatchesReference(pixel, r, 1, 1));
    EXPECT_FALSE(MatchesReference(pixel, r, 0, 1));
}

// Blocks of a few colours with noise, so that regions have holes, bays and touching neighbours.
CDIBPtr BlockyNoise(int w, int h, uint32_t seed) {
    CDIBPtr image = testimg::Blank(w, h, 24);
    // A linear congruential step on the function's own copy of the seed. It returns bits 16 to 30,
    // so 0 to 32767, and unsigned wrap-around gives the same picture for a seed on every machine.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, int((seed >> 16) & 0x7fff); };
    // The first and third colours differ by only 5 on each channel. With noise of -4 to 4 on both,
    // their pixels differ by -3 to 13, so the tolerances tried below join such blocks partly or
    // almost wholly.
    const uint8_t palette[4][3] = {{40, 90, 200}, {200, 180, 20}, {45, 95, 205}, {120, 120, 120}};
    // The extra block in each direction covers a size that is not a multiple of 4: at width 97,
    // column 96 falls in block 24, the 25th.
    std::vector<int> blocks(size_t((w / 4 + 1) * (h / 4 + 1)));
    for (int& b : blocks)
        b = next() % 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* c = palette[blocks[size_t((y / 4) * (w / 4 + 1) + x / 4)]];
            uint8_t* p = P24(image, x, y);
            for (int k = 0; k < 3; ++k)
                p[k] = uint8_t(std::clamp(c[k] + next() % 9 - 4, 0, 255));
        }
    return image;
}

// OpenCV's fill with a fixed range compares each pixel with the seed's colour on every channel,
// inclusively, over the four direct neighbours: the wand's contiguous RGB mode.
TEST(MagicWand, ContiguousRgbFillMatchesOpenCvFloodFill) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        const CDIBPtr image = BlockyNoise(97, 61, seed);
        for (int tolerance : {0, 4, 8, 12})
            for (POINT click : {POINT{0, 0}, POINT{48, 30}, POINT{96, 60}, POINT{13, 57}}) {
                SCOPED_TRACE(testing::Message() << seed << " " << tolerance << " " << click.x << "," << click.y);
                CMagicWandSelectorParams p;
                // The reference is the clicked pixel's own colour, as floodFill takes it from the
                // seed point. Any other colour would make the two fills answer different
                // questions.
                const uint8_t* at = P24(image, click.x, click.y);
                p.colour = {at[0], at[1], at[2], 0};
                p.tolerance = tolerance;
                p.seedX = click.x;
                p.seedY = click.y;
                p.matchMode = 2;
                p.contiguous = 1;
                CMagicWandSelector wand;
                const CDIBPtr mask = wand.Run(image, p);
                ASSERT_FALSE(mask.IsNull());

                // Copied row by row because DIB rows are padded to four bytes: 97 pixels take 291
                // bytes in the Mat but 292 in the picture.
                cv::Mat pixels(image->GetHeight(), image->GetWidth(), CV_8UC3);
                for (int y = 0; y < image->GetHeight(); ++y)
                    std::memcpy(pixels.ptr(y), P24(image, 0, y), size_t(image->GetWidth()) * 3);
                // floodFill wants a mask with a one-pixel border on every side, hence the + 1 on
                // both coordinates in the comparison. It must start at zero, since non-zero mask
                // pixels stop the fill.
                cv::Mat filled = cv::Mat::zeros(image->GetHeight() + 2, image->GetWidth() + 2, CV_8U);
                const cv::Scalar range(tolerance, tolerance, tolerance);
                // MASK_ONLY leaves the pixels alone and ignores the new colour; 255 << 8 is the
                // value written to the mask, so it compares directly with the wand's 255.
                cv::floodFill(pixels, filled, cv::Point(click.x, click.y), cv::Scalar(), nullptr, range, range,
                              4 | cv::FLOODFILL_FIXED_RANGE | cv::FLOODFILL_MASK_ONLY | (255 << 8));
                for (int y = 0; y < image->GetHeight(); ++y)
                    for (int x = 0; x < image->GetWidth(); ++x)
                        ASSERT_EQ(mask->GetScanLine(mask->MemoryRowOf(y))[x], filled.at<uint8_t>(y + 1, x + 1))
                            << x << "," << y;
            }
    }
}

// Large enough for the row threads: every pixel is decided alone, whatever the thread count.
TEST(MagicWand, GlobalPassDecidesEachPixelOnItsOwn) {
    const CDIBPtr image = BlockyNoise(613, 405, 9);
    CMagicWandSelectorParams p;
    p.colour = {40, 90, 200, 0};
    // Every pixel of the first palette colour is within 4 of the reference. The third colour is 1
    // to 9 away on each channel, so its blocks are selected in scattered single pixels that a
    // misplaced row would show up.
    p.tolerance = 6;
    p.matchMode = 2;
    // The expected values come from the matching function itself, so this test is about every row
    // being visited and written in its place; the matching rules are pinned by the table.
    const MagicWandReference reference = MakeMagicWandReference(p.colour);
    // 405 rows divide evenly by neither 4 nor 7, so the threads get unequal shares.
    for (int threads : {1, 4, 7}) {
        omp_set_num_threads(threads);
        CMagicWandSelector wand;
        const CDIBPtr mask = wand.Run(image, p);
        ASSERT_FALSE(mask.IsNull());
        for (int y = 0; y < image->GetHeight(); ++y)
            for (int x = 0; x < image->GetWidth(); ++x)
                ASSERT_EQ(mask->GetScanLine(mask->MemoryRowOf(y))[x] != 0,
                          MatchesReference(P24(image, x, y), reference, 6, 2) != 0)
                    << threads << ": " << x << "," << y;
    }
    // The thread count outlives the test; without this call later tests would go on with 7.
    omp_set_num_threads(omp_get_num_procs());
}

// A 2000 x 2000 serpentine of one-pixel corridors: every corridor is one long stretch joined at
// alternate ends, the case that makes a recursive fill (one call per pixel) overflow its stack.
TEST(MagicWand, SerpentineFillsWithoutRecursion) {
    const int n = 2000;
    CDIBPtr image = testimg::Blank(n, n, 24);
    int64_t path = 0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Even columns are corridors and odd ones walls with a single gap: at the top in
            // columns 1, 5, 9 and so on, at the bottom in columns 3, 7, 11 and so on. The path
            // thus runs up one corridor and down the next.
            const bool wall = x % 2 == 1 && !(x % 4 == 1 ? y == 0 : y == n - 1);
            if (!wall) {
                P24(image, x, y)[2] = 255;
                ++path;
            }
        }
    CMagicWandSelectorParams p;
    p.colour = {0, 0, 255, 0};
    p.matchMode = 2;
    p.contiguous = 1;
    // The middle of the last corridor, so the fill has to spread both up and down and then pass
    // through every other corridor to reach column 0.
    p.seedX = n - 2;
    p.seedY = n / 2;
    CMagicWandSelector wand;
    const CDIBPtr mask = wand.Run(image, p);
    ASSERT_FALSE(mask.IsNull());
    int64_t selected = 0;
    for (int y = 0; y < n; ++y) {
        // Memory order will do here, as the rows are only counted.
        const uint8_t* row = mask->GetScanLine(y);
        for (int x = 0; x < n; ++x)
            selected += row[x] == 255;
    }
    // 1000 corridors of 2000 pixels and 1000 gaps make 2,001,000.
    EXPECT_EQ(selected, path);
}

TEST(MagicWand, RegisteredByClassName) {
    RegisterEditEngines();
    auto filter = CreateFilterByName("CMagicWandSelector");
    // A dynamic_cast of null is null, so this catches both a name that is not registered and a
    // wrong class, before filter is used below.
    ASSERT_NE(dynamic_cast<CMagicWandSelector*>(filter.get()), nullptr);
    EXPECT_EQ(filter->GetTypeId(), 0);
    EXPECT_EQ(filter->GetDisplayName(), L"Unknown");
}

}  // namespace
}  // namespace
}  // namespace MagicWandSelectorTest_cpp
