// The editor's growth: one line widens with its text until the parent's edge, several lines
// gain a line height per wrap, and the limits on characters and bytes.
#include "BrowserNavigation/LabelEditFit.h"

#include <gtest/gtest.h>

#include <string>

namespace LabelEditFitTest_cpp {
namespace {
namespace {

constexpr RECT kParent{0, 0, 200, 100};

TEST(LabelEditFit, OneLineGrowsWithItsTextUntilTheParentsEdge) {
    const RECT start{40, 10, 80, 30};
    struct {
        LONG textWidth;
        std::optional<LONG> right;
    } const cases[] = {
        {10, 65}, {60, 115}, {120, 175}, {145, 200},  // exactly at the edge still fits
        {146, std::nullopt}, {400, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<RECT> fitted = FitSingleLineEdit(start, c.textWidth, kParent);
        ASSERT_EQ(fitted.has_value(), c.right.has_value()) << c.textWidth;
        if (fitted) {
            EXPECT_EQ(*fitted, (RECT{40, 10, *c.right, 30})) << c.textWidth;
        }
    }
}

TEST(LabelEditFit, TypingStopsTheGrowthAtTheLastWidthThatFits) {
    // What the editor does as the text gets longer, five pixels a character.
    RECT rect{40, 10, 80, 30};
    for (LONG chars = 1; chars <= 60; ++chars)
        if (const auto fitted = FitSingleLineEdit(rect, chars * 5, kParent)) rect = *fitted;
    EXPECT_EQ(rect.right, 40 + 29 * 5 + kLabelEditSlack);
    EXPECT_LE(rect.right, kParent.right);
}

TEST(LabelEditFit, SeveralLinesGainALineHeightPerWrap) {
    const RECT start{10, 10, 110, 26};
    struct {
        int stored, lines;
        std::optional<LONG> bottom;
    } const cases[] = {
        {1, 1, std::nullopt}, {1, 2, 42}, {1, 3, 58}, {1, 5, 90},
        {3, 2, std::nullopt},  // counts that disagree with the height would leave nothing
        {1, 6, std::nullopt},  // would reach below the parent
    };
    for (const auto& c : cases) {
        const std::optional<RECT> fitted = FitMultiLineEdit(start, c.stored, c.lines, 16, kParent);
        ASSERT_EQ(fitted.has_value(), c.bottom.has_value()) << c.stored << "->" << c.lines;
        if (fitted) {
            EXPECT_EQ(fitted->bottom, *c.bottom);
        }
    }
    // Losing a line shrinks the editor from a taller start.
    EXPECT_EQ(FitMultiLineEdit({10, 10, 110, 58}, 3, 2, 16, kParent)->bottom, 42);
}

TEST(LabelEditFit, CharacterAndByteLimits) {
    const std::wstring plain(260, L'a');
    EXPECT_TRUE(LabelTextFits(plain, kLabelEditMaxChars, 0));
    EXPECT_FALSE(LabelTextFits(plain + L'a', kLabelEditMaxChars, 0));
    // Three bytes each in UTF-8: 85 fit in a file name's 255 bytes, 86 do not.
    const std::wstring wide(85, L'\u6f22');
    EXPECT_TRUE(LabelTextFits(wide, kLabelEditMaxChars, 255));
    EXPECT_FALSE(LabelTextFits(wide + L'\u6f22', kLabelEditMaxChars, 255));
    EXPECT_FALSE(LabelTextFits(wide + L"ab", kLabelEditMaxChars, 255));
    EXPECT_TRUE(LabelTextFits(wide + L"a", kLabelEditMaxChars, 256));
    // Outside the basic plane: four bytes.
    EXPECT_TRUE(LabelTextFits(std::wstring(63, L'\U0001F600') + L"abc", kLabelEditMaxChars, 255));
    EXPECT_FALSE(LabelTextFits(std::wstring(64, L'\U0001F600'), kLabelEditMaxChars, 255));
}

TEST(LabelEditFit, AnOverlongTextCanBeShortenedButNotLengthened) {
    const std::wstring overlong(300, L'a');
    EXPECT_TRUE(LabelEditAllowed(overlong, overlong.substr(1), kLabelEditMaxChars, 0));
    EXPECT_FALSE(LabelEditAllowed(overlong, overlong + L'b', kLabelEditMaxChars, 0));
    // Replacing one character by a wider one grows the bytes past the limit.
    const std::wstring name(255, L'a');
    EXPECT_FALSE(LabelEditAllowed(name, name.substr(1) + L'\u00e9', kLabelEditMaxChars, 255));
    EXPECT_TRUE(LabelEditAllowed(name, name.substr(1) + L'b', kLabelEditMaxChars, 255));
}

}  // namespace
}  // namespace
}  // namespace LabelEditFitTest_cpp
