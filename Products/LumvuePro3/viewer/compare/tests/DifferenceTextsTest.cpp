// The difference window's texts and the pairs it compares, as tables.
#include "Compare/DifferenceTexts.h"

#include <gtest/gtest.h>

namespace DifferenceTextsTest_cpp {
namespace {

// The sign only selects the wording and the number is printed without it, so -5.0 reads "5.0%
// less". Zero takes the second form. The wording is chosen from the unrounded value: 0.05 counts
// as more and prints as 0.1.
TEST(DifferenceTextsTest, MeanDifferencesTakeTheMoreOrLessFormAndZeroIsLess) {
    struct Row {
        // Lets the three text functions share one table.
        std::wstring (*text)(double);
        double percent;
        const wchar_t* expected;
    } rows[] = {
        {SaturationDifferenceText, 12.34, L"12.3% more saturated than Image 2"},
        {SaturationDifferenceText, -5.0, L"5.0% less saturated than Image 2"},
        {SaturationDifferenceText, 0.0, L"0.0% less saturated than Image 2"},
        {LuminosityDifferenceText, 0.05, L"0.1% more luminous than Image 2"},
        {LuminosityDifferenceText, -100.0, L"100.0% less luminous than Image 2"},
        {HueDifferenceText, 3.0, L"3.0% larger hue than Image 2"},
        {HueDifferenceText, 0.0, L"0.0% smaller hue than Image 2"},
    };
    for (const Row& row : rows) EXPECT_EQ(row.text(row.percent), row.expected) << row.percent;
}

// Width and height must each match: 64 x 48 against 48 x 64 has the same number of pixels and is
// still refused. Equal depths are not enough either, as two 8-bit pictures fail. A size of 0 x 0
// stands for a picture that is not decoded.
TEST(DifferenceTextsTest, OnlyDecodedTwentyFourBitPairsOfOneSizeAreCompared) {
    EXPECT_TRUE(CanShowDifference(64, 48, 24, 64, 48, 24));
    EXPECT_FALSE(CanShowDifference(64, 48, 24, 48, 64, 24));
    EXPECT_FALSE(CanShowDifference(64, 48, 24, 64, 48, 32));
    EXPECT_FALSE(CanShowDifference(64, 48, 8, 64, 48, 8));
    EXPECT_FALSE(CanShowDifference(0, 0, 24, 0, 0, 24));
}

TEST(DifferenceTextsTest, EachChoiceOfTheControlsGivesItsKindAndAmplification) {
    const struct {
        // Entries 0 to 3 select the kinds in list order, and an entry outside that range falls
        // back to the channels kind. The slider is held between 1 and 10, so 0 gives 1 and 11
        // gives 10.
        int entry, slider;
        DifferenceRequest request;
    } rows[] = {
        {0, 1, {kDifferenceHue, 1}},          {1, 4, {kDifferenceSaturation, 4}},
        {2, 7, {kDifferenceLuminosity, 7}},   {3, 10, {kDifferenceChannels, 10}},
        {-1, 5, {kDifferenceChannels, 5}},    {4, 5, {kDifferenceChannels, 5}},  // no entry, an unknown one
        {3, 0, {kDifferenceChannels, 1}},     {3, 11, {kDifferenceChannels, 10}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(DifferenceRequestOf(row.entry, row.slider), row.request) << row.entry << " " << row.slider;
}

TEST(DifferenceTextsTest, LegendsAndAmplificationByKind) {
    EXPECT_EQ(DifferenceLegend(kDifferenceHue).second, L"Indicates the hue is greater in Image 2");
    EXPECT_EQ(DifferenceLegend(kDifferenceLuminosity).first, L"Indicates the luminosity is greater in Image 1");
    EXPECT_EQ(DifferenceLegend(kDifferenceChannels).first, L"Indicates Image 1 and Image 2 do not differ");
    EXPECT_EQ(DifferenceLegend(kDifferenceChannels).second, L"");
    EXPECT_TRUE(DifferenceUsesAmplification(kDifferenceChannels));
    // The request still carries the slider value for saturation, as the table above shows with 4;
    // this function tells that the kind makes no use of it.
    EXPECT_FALSE(DifferenceUsesAmplification(kDifferenceSaturation));
    EXPECT_EQ(DifferenceTitle(L"a.jpg", L"b.jpg"), L"Difference Images - Image 1: a.jpg Image 2: b.jpg");
}

// Blue comes before green in the list, so an entry number must go through HistogramChannelOfEntry
// and not be read as red, green, blue order.
TEST(DifferenceTextsTest, TheHistogramBoxListsGreyThenRedBlueGreenWithTheirSwatches) {
    const struct {
        int entry, channel;
        // Colours are written 0xRRGGBB. The dark swatch has about half the brightness, 0x80 to
        // 0x40 for grey and 0xff to 0x80 for the others.
        unsigned bright, dark;
    } rows[] = {
        {0, kHistogramGrey, 0x808080, 0x404040},
        {1, kHistogramRed, 0xff0000, 0x800000},
        {2, kHistogramBlue, 0x0000ff, 0x000080},
        {3, kHistogramGreen, 0x00ff00, 0x008000},
        {-1, kHistogramGrey, 0x808080, 0x404040},  // no selection
    };
    for (const auto& row : rows) {
        EXPECT_EQ(HistogramChannelOfEntry(row.entry), row.channel) << row.entry;
        EXPECT_EQ(HistogramChannelColours(row.channel), std::make_pair(row.bright, row.dark)) << row.entry;
    }
}

}  // namespace
}  // namespace DifferenceTextsTest_cpp
