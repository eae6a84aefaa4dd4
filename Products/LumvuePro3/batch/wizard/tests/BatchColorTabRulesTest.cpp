// The colour tabs' rules: the light-source presets, the temperature steps at their edges, the
// swatch text's dashes at the neutral defaults, the sub-page a record opens on, and the white
// point's byte order between a record and a COLORREF.
#include <gtest/gtest.h>

#include "BatchWizard/BatchColorTabRules.h"

namespace BatchColorTabRulesTest_cpp {
namespace {
namespace {

TEST(BatchColorTabRules, EachLightSourceGivesItsTemperatureAndTint) {
    const struct {
        int index, temperature, tint;
    } rows[] = {{0, 5000, 0}, {1, 5500, 10}, {2, 6500, 10}, {3, 7500, 10}, {4, 2850, 0}, {5, 3800, 21}, {6, 5500, 0}};
    // Stops the test if a preset is added or removed without its row here, before the rows are
    // used as indexes.
    ASSERT_EQ(kLightSourcePresets.size(), std::size(rows));
    for (const auto& row : rows) {
        EXPECT_EQ(kLightSourcePresets[size_t(row.index)].temperature, row.temperature) << row.index;
        EXPECT_EQ(kLightSourcePresets[size_t(row.index)].tint, row.tint) << row.index;
    }
    EXPECT_EQ(kLightSourcePresets[kLightSourceTungsten].temperature, 2850);
}

// The rows stand in pairs on both sides of each threshold, which shows that a threshold belongs to
// the band above it: 7799 still steps by 10 and 7800 by 50.
TEST(BatchColorTabRules, TheTemperatureStepGrowsWithTheValue) {
    const struct {
        int value, step;
    } rows[] = {{1500, 10}, {7799, 10}, {7800, 50}, {11999, 50}, {12000, 500}, {20999, 500}, {21000, 1000},
                {29999, 1000}, {30000, 2000}, {39999, 2000}, {40000, 5000}, {50000, 5000}};
    for (const auto& row : rows) EXPECT_EQ(TemperatureSliderStep(row.value), row.step) << row.value;
}

// Dashes need temperature 4920 and tint 5 together. The channel values are then left out, and a
// tint of 6 is enough to bring them back.
TEST(BatchColorTabRules, TheNeutralDefaultsShowDashes) {
    EXPECT_EQ(WhitePointText(4920, 5, 200, 100, 50), L"R: ---  G: ---  B: ---");
    EXPECT_EQ(WhitePointText(4920, 6, 200, 100, 50), L"R: 200  G: 100  B: 50");
    EXPECT_EQ(WhitePointText(2850, 5, 9, 99, 199), L"R: 9  G: 99  B: 199") << "nines stay nines off the defaults";
}

// Tabs other than 8 open page 0, and page 0 goes back as 7, so a record that held 0 or 9 does not
// get its old number back from the page.
TEST(BatchColorTabRules, OnlyTab8OpensTheSaturationPage) {
    for (const int tab : {7, 0, 9, -1, 11}) EXPECT_EQ(ColorSubPageOfRecord(tab), 0) << tab;
    EXPECT_EQ(ColorSubPageOfRecord(8), 1);
    EXPECT_EQ(CurrentTabOfColorSubPage(1), 8);
    EXPECT_EQ(CurrentTabOfColorSubPage(0), 7);
}

// A COLORREF holds red in its lowest byte, so channels 0x12, 0x34, 0x56 read as 0x00563412. Each
// row is checked in both directions.
TEST(BatchColorTabRules, TheWhitePointKeepsItsByteOrderBothWays) {
    const struct {
        WhitePointChannels channels;
        COLORREF color;
    } rows[] = {{{255, 0, 0}, 0x000000FF}, {{0, 255, 0}, 0x0000FF00}, {{0, 0, 255}, 0x00FF0000},
                {{0x12, 0x34, 0x56}, 0x00563412}, {{255, 255, 255}, 0x00FFFFFF}};
    for (const auto& row : rows) {
        EXPECT_EQ(ColorrefOfWhitePoint(row.channels), row.color);
        EXPECT_EQ(WhitePointOfColorref(row.color), row.channels);
    }
    // A bare cast to a byte would turn 300 into 44 and −4 into 252.
    EXPECT_EQ(ColorrefOfWhitePoint({300, -4, 128}), RGB(255, 0, 128)) << "out of range channels are held to a byte";
}

}  // namespace
}  // namespace
}  // namespace BatchColorTabRulesTest_cpp
