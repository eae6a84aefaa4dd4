// The exposure tab's rules without a window: the mode a sub-page stores and the one a record
// opens, the sliders' values and captions, channel codes, the levels eyedroppers and typing, the
// twelve values through the record, the curve lists a preset may hold, and the levels the tab
// stores run through the exposure filter against ImageMagick's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "BatchOperations/BatchExposure.h"
#include "BatchOperations/BatchFilterExposure.h"
#include "BatchWizard/BatchExposureRules.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/HistogramSet.h"
#include "ImageLibTesting/TestImages.h"

namespace BatchExposureRulesTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// The stored numbers 11 to 14 survive a trip through their page. The numbers 0, 15 and −1 open the
// automatic page and come back as 13, so an unknown mode is replaced once its page is stored
// again.
TEST(BatchExposureRules, ModesOpenTheirPagesAndUnknownModesTheAutomaticOne) {
    const struct {
        int stored, page, storedAgain;
    } cases[] = {{11, kExposureBrightPage, 11}, {12, kExposureLevelsPage, 12}, {13, kExposureAutoPage, 13},
                 {14, kExposureCurvesPage, 14}, {0, kExposureAutoPage, 13},    {15, kExposureAutoPage, 13},
                 {-1, kExposureAutoPage, 13}};
    for (const auto& c : cases) {
        EXPECT_EQ(ExposurePageOfMode(c.stored), c.page) << c.stored;
        EXPECT_EQ(ExposureModeOfPage(ExposurePageOfMode(c.stored)), c.storedAgain) << c.stored;
    }
}

TEST(BatchExposureRules, SlidersGiveTheirFactorsAndCaptions) {
    const struct {
        int strength;
        double factor;
    } strengths[] = {{-50, 0.0}, {-25, 0.25}, {0, 0.5}, {25, 2.2360680}, {50, 10.0}};
    // The expected factors follow two curves that meet at 0.5. Up to strength 0 they rise in a
    // straight line, so −25 gives 0.25. Above it they grow by a constant ratio, 0.5 × 20^(strength
    // / 50), so 25 gives 0.5 × √20 = 2.236 and 50 gives 10.
    for (const auto& c : strengths) EXPECT_NEAR(AutoStrengthFactor(c.strength), c.factor, 1e-6) << c.strength;

    const struct {
        int position;
        double gamma;
        const wchar_t* caption;
    } gammas[] = {{0, 0.1, L"Gamma = 0.10"}, {50, 1.0, L"Gamma = 1.00"}, {100, 10.0, L"Gamma = 10.00"}};
    // The three positions lie on 10^(position / 50 − 1), which puts the neutral gamma of 1 in the
    // middle of the slider.
    for (const auto& c : gammas) {
        EXPECT_NEAR(GammaOfSlider(c.position), c.gamma, 1e-12) << c.position;
        EXPECT_EQ(GammaCaption(L"Gamma", c.position), c.caption);
    }

    const struct {
        int hundredths;
        const wchar_t* caption;
    } exposures[] = {{-150, L"Exposure = -1.50 eV"}, {25, L"Exposure = +0.25 eV"}, {0, L"Exposure = +0.00 eV"},
                     {300, L"Exposure = +3.00 eV"}, {-1, L"Exposure = -0.01 eV"}};
    // The caption shows hundredths with a sign even for zero. The −1 row guards the sign of small
    // negatives: the integer division −1 / 100 gives 0, which would lose the minus.
    for (const auto& c : exposures) EXPECT_EQ(ExposureCaption(L"Exposure", c.hundredths), c.caption);
}

// Codes 4 to 6 name a levels colour and 8 to 10 a curve colour. Each code goes through both
// functions, so a code that belongs to one side must give the other its default, luminance or
// composite. Code 5, for example, is green for the levels and composite for the curves.
TEST(BatchExposureRules, ChannelCodesMapToTheirChannels) {
    const struct {
        int code, levels, curves;
    } cases[] = {{0, kLevelsLuminance, kCurveComposite}, {3, kLevelsLuminance, kCurveComposite},
                 {4, kLevelsRed, kCurveComposite},       {5, kLevelsGreen, kCurveComposite},
                 {6, kLevelsBlue, kCurveComposite},      {7, kLevelsLuminance, kCurveComposite},
                 {8, kLevelsLuminance, kCurveRed},       {9, kLevelsLuminance, kCurveGreen},
                 {10, kLevelsLuminance, kCurveBlue},     {11, kLevelsLuminance, kCurveComposite}};
    for (const auto& c : cases) {
        EXPECT_EQ(LevelsChannelOfCode(c.code), c.levels) << c.code;
        EXPECT_EQ(CurveChannelOfCode(c.code), c.curves) << c.code;
    }
    // Goes from channel to code and back. The curve functions get the levels constants too, so
    // they must take the same four numbers as channels.
    for (int channel : {kLevelsRed, kLevelsGreen, kLevelsBlue, kLevelsLuminance}) {
        EXPECT_EQ(LevelsChannelOfCode(LevelsCodeOfChannel(channel)), channel);
        EXPECT_EQ(CurveChannelOfCode(CurveCodeOfChannel(channel)), channel);
    }
}

// A pick sets the three colour points whichever channel is shown, but the luminance point only
// while luminance is shown: in the second row it stays 0. Luminance 21.9 is cut to 21, not
// rounded. The level arrays run red, blue, green, luminance, while the pixel bytes run blue,
// green, red, so byte values 10, 20, 30 are expected as 30, 10, 20.
TEST(BatchExposureRules, EyedroppersSetTheShownChannelAndEachColour) {
    // Blue 10, green 20, red 30: luminance 0.30 × 30 + 0.59 × 20 + 0.11 × 10 = 21.9.
    const unsigned char bgr[3] = {10, 20, 30};
    struct Case {
        int channel, picker;
        std::array<int, 4> black, white;  // red, blue, green, luminance
    };
    const Case cases[] = {
        {kLevelsLuminance, kBlackPicker, {30, 10, 20, 21}, {255, 255, 255, 255}},
        {kLevelsRed, kBlackPicker, {30, 10, 20, 0}, {255, 255, 255, 255}},
        {kLevelsLuminance, kWhitePicker, {0, 0, 0, 0}, {30, 10, 20, 21}},
    };
    for (const Case& c : cases) {
        // A new state for each row, so a black pick must leave the white points at their initial
        // 255 and a white pick the black points at 0.
        LevelsState levels;
        levels.channel = c.channel;
        ApplyBatchPick(levels, c.picker, bgr);
        EXPECT_EQ(levels.black, c.black) << c.channel << " " << c.picker;
        EXPECT_EQ(levels.white, c.white) << c.channel << " " << c.picker;
    }
}

// The same grey pick on the batch page and on the editor's page gives each colour channel the
// same gamma, so the grey marker stands at the same place: a level above the middle of the points
// gives a gamma below 1 (the marker moves right), the middle gives 1.
TEST(BatchExposureRules, GreyPickGivesTheEditorsGamma) {
    // The expected gamma is 10^(1 − 2 × (v − b − 1) / (w − b − 2)) for level v between black b and
    // white w. For 127 between 0 and 255 that is 10^(1 − 252 / 253), about 1.009. With 100 and 102
    // the divisor would be 0, so 1 takes its place.
    const struct {
        int black, white;
        unsigned char bgr[3];  // blue, green, red
        double redGamma;
    } cases[] = {
        {0, 255, {200, 127, 127}, std::pow(10.0, 1 - 2.0 * 126 / 253)},  // about 1.009
        {0, 255, {20, 200, 60}, std::pow(10.0, 1 - 2.0 * 59 / 253)},
        {10, 250, {130, 130, 130}, 1.0},  // halfway between b + 1 and w − 1
        {100, 102, {0, 0, 101}, 10.0},    // divisor 1: 10^(1 − 0)
        {100, 102, {0, 0, 102}, 0.1},     // divisor 1: 10^(1 − 2)
        {0, 255, {0, 0, 0}, 10.0},        // below the black point: held to 10
        {0, 255, {255, 255, 255}, 0.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.black << " " << c.white << " " << int(c.bgr[2]));
        LevelsState batch;
        batch.channel = kLevelsRed;
        for (const int channel : {kLevelsRed, kLevelsGreen, kLevelsBlue})
            batch.black[size_t(channel)] = c.black, batch.white[size_t(channel)] = c.white;
        // Copied before the pick, so that both states start from the same points.
        LevelsState editor = batch;
        ApplyBatchPick(batch, kGreyPicker, c.bgr);
        EXPECT_NEAR(batch.gamma[kLevelsRed], c.redGamma, 1e-9);
        // One batch pick must set what the editor sets in three picks, one for each colour entry.
        // The entry is looked up from the channel, since the two need not share numbers.
        for (const int channel : {kLevelsRed, kLevelsGreen, kLevelsBlue}) {
            editor.ApplyPick(kGreyPicker, LevelsEntryOfChannel(channel), c.bgr);
            EXPECT_DOUBLE_EQ(batch.gamma[size_t(channel)], editor.gamma[size_t(channel)]) << channel;
        }
        // Red is the shown channel here, so the luminance gamma must stay untouched.
        EXPECT_EQ(batch.gamma[kLevelsLuminance], 1.0);
    }
}

// Three clicks on one picker run through armed, latched and released. Click gives 2 for both armed
// and latched, so its result cannot tell them apart. The test therefore tries a pick after each
// click and looks at the black point.
TEST(BatchExposureRules, EyedroppersArmLatchAndRelease) {
    LevelsEyedroppers pickers;
    LevelsState levels;
    const unsigned char bgr[3] = {10, 20, 30};
    // Picks only while `active` names a picker, which is not yet the case after the first click.
    auto pick = [&] {
        if (pickers.active) ApplyBatchPick(levels, pickers.active, bgr);
    };
    EXPECT_EQ(pickers.Click(kBlackPicker), 2);  // armed: the tool shows the black cursor
    pick();
    EXPECT_EQ(levels.black[kLevelsLuminance], 0) << "an armed picker picks nothing";
    EXPECT_EQ(pickers.Click(kBlackPicker), 2);  // latched
    pick();
    EXPECT_EQ(levels.black[kLevelsLuminance], 21);
    EXPECT_EQ(pickers.Click(kBlackPicker), 0);  // released
    EXPECT_EQ(pickers.Pressed(), kNoPicker);
    // Put back to 0 so that a pick after the release would show as 21 again.
    levels.black[kLevelsLuminance] = 0;
    pick();
    EXPECT_EQ(levels.black[kLevelsLuminance], 0);
}

// Black and white stay at least two levels apart. With white at 255 the highest black is 253, and
// with black at 100 the lowest white is 102. The Accepts methods only judge a value, while the
// Clamp methods give the nearest one allowed, also held to 0 to 255.
TEST(BatchExposureRules, TypedPointsKeepTheirDistance) {
    LevelsState levels;
    EXPECT_FALSE(levels.AcceptsBlack(254)) << "ignored while typing";
    EXPECT_TRUE(levels.AcceptsBlack(253));
    EXPECT_EQ(levels.ClampBlack(254), 253) << "leaving the edit";
    EXPECT_EQ(levels.ClampBlack(-3), 0);
    levels.black[kLevelsLuminance] = 100;
    EXPECT_FALSE(levels.AcceptsWhite(101));
    EXPECT_EQ(levels.ClampWhite(101), 102);
    EXPECT_EQ(levels.ClampWhite(300), 255);
}

TEST(BatchExposureRules, ShadowClippingFindsTheBlackPoint) {
    // 1 % of the pixels at level 0, the rest at 128.
    CDIBPtr image = testimg::Flat24(10, 10, 128, 128, 128);
    // One pixel of the hundred goes black in its three bytes, so the luminance and each colour
    // have the same histogram.
    testimg::P24(image, 0, 0)[0] = testimg::P24(image, 0, 0)[1] = testimg::P24(image, 0, 0)[2] = 0;
    CHistogramSet histogram;
    histogram.Compute(image);
    LevelsState levels;
    // The black point is at its initial 0, and no level lies below that.
    EXPECT_NEAR(levels.PercentBelowBlack(histogram), 0.0, 1e-9);
    // Level 0 already holds 1 % of the pixels, which covers a clip of 0.5 %. A clip of 1.5 % needs
    // more, and the next level with pixels is 128.
    EXPECT_EQ(levels.BlackForClip(histogram, 0.5), 0);
    EXPECT_EQ(levels.BlackForClip(histogram, 1.5), 128);
}

// Twelve different values are used, so a swapped channel or field cannot pass unnoticed. The
// state's arrays run red, blue, green, luminance, so the blue record must get the second entries
// (2, 0.6, 251) and the green record the third (3, 0.7, 252). A BatchLevelRecord lists black,
// gamma and white in that order.
TEST(BatchExposureRules, LevelsGoThroughTheRecordAndBack) {
    CBatchExposure record;
    LevelsState levels;
    levels.channel = kLevelsGreen;
    levels.warning = 1;
    levels.black = {1, 2, 3, 4};
    levels.white = {250, 251, 252, 253};
    levels.gamma = {0.5, 0.6, 0.7, 0.8};
    StoreLevels(levels, record);
    EXPECT_EQ(record.GetLevelChannel(), CBatchExposure::kLevelGreen);
    EXPECT_EQ(record.GetLevel(CBatchExposure::kLuminance), (BatchLevelRecord{4, 0.8, 253}));
    EXPECT_EQ(record.GetLevel(CBatchExposure::kRed), (BatchLevelRecord{1, 0.5, 250}));
    EXPECT_EQ(record.GetLevel(CBatchExposure::kGreen), (BatchLevelRecord{3, 0.7, 252}));
    EXPECT_EQ(record.GetLevel(CBatchExposure::kBlue), (BatchLevelRecord{2, 0.6, 251}));
    // Loading into a fresh state shows that the values come from the record and are not left over.
    LevelsState loaded;
    LoadLevels(record, loaded);
    EXPECT_EQ(loaded.black, levels.black);
    EXPECT_EQ(loaded.white, levels.white);
    EXPECT_EQ(loaded.gamma, levels.gamma);
    EXPECT_EQ(loaded.channel, kLevelsGreen);
    EXPECT_EQ(loaded.warning, 1);

    // A preset's values outside the ranges come in held to them.
    record.SetLevel(CBatchExposure::kRed, BatchLevelRecord{254, 40.0, 255});
    // 0 is not the code of a single colour, so the channel must load as luminance.
    record.SetLevelChannel(0);
    LoadLevels(record, loaded);
    // White is 255 here, so black 254 is held to 253 to keep the two levels between them. Gamma 40
    // is held to 10.
    EXPECT_EQ(loaded.black[kLevelsRed], 253);
    EXPECT_EQ(loaded.gamma[kLevelsRed], 10.0);
    EXPECT_EQ(loaded.channel, kLevelsLuminance);
}

// The control's y runs downwards, so the default line goes from the bottom left (0, 197) to the
// top right (191, 0). A list that leaves fewer than two points gives way to that line. Otherwise
// points are held to the control's box and sorted by x, and a repeated x keeps its first point. In
// "outside", (−20, 400) becomes (0, 197) and (500, −3) becomes (191, 0).
TEST(BatchExposureRules, PresetCurveListsAreMadeFitForTheControl) {
    const auto many = [] {
        BatchCurvePoints points;
        for (int i = 0; i < 300; ++i) points.push_back({i, 300 - i});
        return points;
    }();
    const struct {
        const char* name;
        BatchCurvePoints points;
        BatchCurvePoints expected;
    } cases[] = {
        {"unsorted", {{191, 0}, {0, 197}, {90, 100}}, {{0, 197}, {90, 100}, {191, 0}}},
        {"outside", {{-20, 400}, {500, -3}}, {{0, 197}, {191, 0}}},
        {"duplicate x keeps the first", {{0, 197}, {50, 10}, {50, 90}, {191, 0}}, {{0, 197}, {50, 10}, {191, 0}}},
        {"empty", {}, {{0, 197}, {191, 0}}},
        {"one point", {{40, 40}}, {{0, 197}, {191, 0}}},
    };
    for (const auto& c : cases) EXPECT_EQ(SanitizeCurvePoints(c.points, 191, 197), c.expected) << c.name;

    // 300 points on a control as wide: clamped x collapses nothing until 191, then 256 at most.
    const BatchCurvePoints fitted = SanitizeCurvePoints(many, 400, 400);
    // An ASSERT, because front() and back() must not be called on an empty list. The x values 0 to
    // 299 all fit the width of 400, so the cut to 256 points ends the list at x = 255 with y = 300
    // − 255 = 45.
    ASSERT_EQ(fitted.size(), 256u);
    EXPECT_EQ(fitted.front(), (BatchCurvePoint{0, 300}));
    EXPECT_EQ(fitted.back(), (BatchCurvePoint{255, 45}));
    const BatchCurvePoints narrow = SanitizeCurvePoints(many, 191, 197);
    // The x values 0 to 190 stay apart and the remaining 109 points fall together on 191, which
    // makes 191 + 1 = 192 points.
    ASSERT_EQ(narrow.size(), 192u) << "x 191 and beyond clamp into one point";
    // The first point's y of 300 is held to the control's height of 197.
    EXPECT_EQ(narrow.front(), (BatchCurvePoint{0, 197}));
}

// ---- Levels against ImageMagick -------------------------------------------------------------

// A binary PPM of a 24-bit picture (its bytes are blue, green, red).
void WritePpm(const fs::path& file, const CDIBPtr& image) {
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << image->GetWidth() << ' ' << image->GetHeight() << "\n255\n";
    for (int y = 0; y < image->GetHeight(); ++y)
        for (int x = 0; x < image->GetWidth(); ++x) {
            const uint8_t* p = testimg::M24(image, x, y);
            // The bytes are written from last to first, because a PPM wants red, green, blue.
            out.put(char(p[2])).put(char(p[1])).put(char(p[0]));
        }
}

// Reads width × height × 3 samples after a plain header. A short file, another format or a maximum
// other than 255 gives an empty list, which the caller notices by its size.
std::vector<uint8_t> ReadPpmSamples(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    // Takes exactly the one whitespace byte that ends the header. Skipping whitespace in general
    // would also swallow leading samples that happen to equal a space or a line break.
    in.get();
    std::vector<uint8_t> samples(size_t(width) * size_t(height) * 3);
    in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size()));
    return in && magic == "P6" && maximum == 255 ? samples : std::vector<uint8_t>{};
}

// Runs one picture through the exposure filter and through ImageMagick's -level with the same
// black, white and gamma, then compares them sample by sample. ImageMagick gets the points as
// percentages of 255: 20 / 2.55 is about 7.84 % and 235 / 2.55 about 92.16 %.
TEST(BatchExposureRules, StoredLevelsMatchImageMagick) {
    // Without a working convert command the test is skipped and does not count as failed.
    if (std::system("convert -version > /dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick's convert is missing";
    // A 16 × 16 gradient: red along x, green along y, blue across both.
    CDIBPtr source = testimg::Blank(16, 16, 24);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = testimg::P24(source, x, y);
            // 15 × 17 = 255, so red and green cover the whole range and reach levels below 20 and
            // above 235. Blue ends at 30 × 8 = 240.
            p[2] = uint8_t(x * 17);
            p[1] = uint8_t(y * 17);
            p[0] = uint8_t((x + y) * 8);
        }
    LevelsState levels;
    levels.channel = kLevelsLuminance;
    levels.SetBlack(kLevelsLuminance, 20);
    levels.SetWhite(kLevelsLuminance, 235);
    levels.SetGamma(kLevelsLuminance, 1.2);
    CBatchExposure record;
    // Gives the record mode 12, the number of the levels page.
    record.SetCurrentTab(ExposureModeOfPage(kExposureLevelsPage));
    StoreLevels(levels, record);
    CBatchFilterExposure filter;
    CDIBPtr result;
    ASSERT_TRUE(filter.Apply(source, result, 1, 1, 0, 16, 16, nullptr, nullptr, nullptr, &record, {}, nullptr));
    ASSERT_FALSE(result.IsNull());

    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/lumvue-levels-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const fs::path dir = folder;
    WritePpm(dir / "in.ppm", source);
    // ImageMagick's levels are in its own quantum unless given as percentages of it.
    const std::string command = "convert " + (dir / "in.ppm").string() + " -level " + std::to_string(20 / 2.55) +
                                "%," + std::to_string(235 / 2.55) + "%,1.2 " + (dir / "out.ppm").string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<uint8_t> expected = ReadPpmSamples(dir / "out.ppm");
    // The samples are already in memory, so the folder can go before the checks that may end the
    // test.
    fs::remove_all(dir);
    // Also catches the empty list of a failed read, before the loop indexes into it.
    ASSERT_EQ(expected.size(), 16u * 16u * 3u);
    int worst = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const uint8_t* ours = testimg::M24(result, x, y);
            // Samples lie row by row, three to a pixel: x = 2, y = 1 starts at (16 + 2) × 3 = 54.
            const uint8_t* theirs = &expected[(size_t(y) * 16 + size_t(x)) * 3];
            // The picture's bytes run blue, green, red and the file's red, green, blue, hence 2 −
            // c on one side only.
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(ours[2 - c]) - int(theirs[c])));
        }
    // A difference of one level passes, two levels at a single sample fail.
    EXPECT_LE(worst, 1);
}

}  // namespace
}  // namespace
}  // namespace BatchExposureRulesTest_cpp
