// The custom ratio's and the levels tolerance's values, the gradient strip's ends and the numeric
// edit's characters.
#include <gtest/gtest.h>

#include <clocale>

#include "Edit/SmallFilterValues.h"

namespace SmallFilterValuesTest_cpp {
namespace {

// ClampRatioText answers while the user types, ReadRatioText when OK is pressed. An empty field or
// "x" is left as it stands, so the field can be cleared and retyped, yet OK still takes 1 from it.
// Numbers outside 1 to 10000 are replaced by the nearer end in both calls.
TEST(SmallFilterValuesTest, RatioFieldsClampWhileTypedAndOnOK) {
    struct Row {
        const wchar_t* typed;
        std::optional<std::wstring> shown;  // what the field shows instead, while typing
        int taken;                          // what OK takes
    };
    const Row rows[] = {
        {L"20000", L"10000", 10000}, {L"0", L"1", 1},     {L"", std::nullopt, 1},  {L"10000", std::nullopt, 10000},
        {L"1", std::nullopt, 1},     {L"16", std::nullopt, 16}, {L"-4", L"1", 1}, {L"99999999999999", L"10000", 10000},
        {L"x", std::nullopt, 1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ClampRatioText(row.typed), row.shown) << std::wstring(row.typed).size();
        EXPECT_EQ(ReadRatioText(row.typed), row.taken);
    }
}

TEST(SmallFilterValuesTest, ToleranceTextClampAndSpin) {
    // The text is padded to five characters, so 0.5 gets a leading space and 10 does not.
    EXPECT_EQ(FormatTolerance(0.5), L" 0.50");
    EXPECT_EQ(FormatTolerance(10), L"10.00");
    // The parser has to accept the leading space that FormatTolerance writes.
    EXPECT_DOUBLE_EQ(ParseTolerance(L" 3.5"), 3.5);
    EXPECT_DOUBLE_EQ(ParseTolerance(L"abc"), 0);
    struct Clamp {
        double typed;
        int maximum;
        double kept;
    };
    // The upper bound comes from the caller: 7 becomes 5 under a maximum of 5, while 3.5 stays
    // under a maximum of 10.
    for (const Clamp c : {Clamp{12, 10, 10}, Clamp{-1, 10, 0}, Clamp{3.5, 10, 3.5}, Clamp{7, 5, 5}})
        EXPECT_DOUBLE_EQ(ClampTolerance(c.typed, c.maximum), c.kept) << c.typed;
    struct Spin {
        double shown;
        int delta;
        std::optional<double> next;
    };
    // One delta moves the value by 0.01. A step that would leave 0 to 10 gives no value instead of
    // a clamped one, but 9.99 may still step onto 10 itself.
    for (const Spin s : {Spin{0, -1, std::nullopt}, Spin{0, 1, 0.01}, Spin{10, 1, std::nullopt}, Spin{9.99, 1, 10.0},
                         Spin{5, -1, 4.99}})
        if (s.next) {
            ASSERT_TRUE(SpinTolerance(s.shown, s.delta)) << s.shown;
            // 0.01 has no exact binary form, so the sum is compared with a small margin.
            EXPECT_NEAR(*SpinTolerance(s.shown, s.delta), *s.next, 1e-9);
        } else {
            EXPECT_FALSE(SpinTolerance(s.shown, s.delta)) << s.shown;
        }
}

TEST(SmallFilterValuesTest, ToleranceTextIgnoresTheUsersDecimalComma) {
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    // The string setlocale returns may be overwritten by the next setlocale call, so it is copied
    // before the locale changes.
    const std::string saved = before ? before : "C";
    // A failed setlocale leaves the locale as it was, so skipping here needs no restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale";
    EXPECT_EQ(FormatTolerance(2.25), L" 2.25");
    EXPECT_DOUBLE_EQ(ParseTolerance(L"2.25"), 2.25);
    // The locale belongs to the whole process, and later tests would inherit it. The checks above
    // are EXPECTs, so a failing one still reaches this line.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(SmallFilterValuesTest, GradientEndsFollowChannelDirectionAndReversal) {
    const COLORREF black = RGB(0, 0, 0);
    struct Row {
        int channel;
        bool reversed, horizontal, inverted;
        COLORREF from, to;
    };
    // The end called from is the left or the top one. Inverting swaps the two ends: the vertical
    // strip runs from colour to black, and inverted from black to colour. Channel 1 is blue and
    // channel 2 is green, not the usual RGB order.
    const Row rows[] = {
        {0, false, true, false, black, RGB(255, 0, 0)},        // horizontal: black at the left
        {1, true, false, false, RGB(0, 0, 255), black},        // vertical: the colour at the top
        {2, true, false, true, black, RGB(0, 255, 0)},         // vertical inverted: black at the top
        {3, false, true, true, RGB(255, 255, 255), black},     // horizontal inverted
        {7, false, true, false, black, RGB(255, 255, 255)},    // any other channel is white
    };
    for (const Row& row : rows) {
        const GradientEnds ends = GradientEndsOf(row.channel, row.reversed, row.horizontal, row.inverted);
        EXPECT_EQ(ends.from, row.from) << row.channel;
        EXPECT_EQ(ends.to, row.to) << row.channel;
        EXPECT_EQ(ends.horizontal, row.horizontal);
    }
}

TEST(SmallFilterValuesTest, NumericEditFlagsChooseTheCharacters) {
    const wchar_t typed[] = {L'7', L'.', L'-', L'a', L',', L'\b'};
    // The row index is the flags value and the column index the position in typed. Value 1 admits
    // the point, 2 the minus and 3 both; digits and backspace pass in every row, the letter and
    // the comma in none.
    const bool accepted[4][6] = {
        {true, false, false, false, false, true},
        {true, true, false, false, false, true},
        {true, false, true, false, false, true},
        {true, true, true, false, false, true},
    };
    for (int flags = 0; flags < 4; ++flags)
        for (size_t i = 0; i < std::size(typed); ++i)
            EXPECT_EQ(NumEditAccepts(flags, typed[i]), accepted[flags][i]) << flags << " " << int(typed[i]);
}

// A character is judged against the text left once the selection from..to is removed. With "-12"
// and 0..1 selected, "12" remains and a new minus fits at 0; with 1..3 selected the old minus
// remains and the new one is refused.
TEST(SmallFilterValuesTest, NumericEditTakesOneSignAtTheStartAndOnePoint) {
    struct Row {
        int flags;
        std::wstring text;
        size_t from, to;
        wchar_t typed;
        bool taken;
    };
    const int both = kNumEditDecimalPoint | kNumEditMinus;
    const Row rows[] = {
        {both, L"12", 0, 0, L'-', true},    // at the start
        {both, L"12", 1, 1, L'-', false},   // inside the number
        {both, L"-12", 0, 0, L'-', false},  // twice
        {both, L"-12", 0, 1, L'-', true},   // over the sign it replaces
        {both, L"-12", 0, 3, L'-', true},   // the whole text selected from 0
        {both, L"-12", 1, 3, L'-', false},  // a selection after the sign keeps it
        {both, L"12", 1, 2, L'-', false},   // a selection that does not start at 0
        {kNumEditDecimalPoint, L"", 0, 0, L'-', false},
        {both, L"1.5", 3, 3, L'.', false},  // twice
        {both, L"1.5", 1, 2, L'.', true},   // over the point it replaces
        {both, L"15", 1, 1, L'.', true},
        {kNumEditMinus, L"15", 1, 1, L'.', false},  // whole numbers
        {0, L"15", 2, 2, L'.', false},
        {both, L"15", 0, 0, L'+', false},  // a plus sign never
        {both, L"", 0, 0, L'+', false},
        {both, L"15", 2, 2, L'7', true},
        {both, L"15", 2, 2, L'\b', true},
        {both, L"15", 9, 12, L'.', true},  // a selection past the end counts as the end
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.flags << " " << std::string(r.text.begin(), r.text.end()) << " [" << r.from
                                        << "," << r.to << ") " << char(r.typed));
        EXPECT_EQ(NumEditTakes(r.flags, r.text, r.from, r.to, r.typed), r.taken);
    }
}

// Pasted characters pass the typing rules one after another, each seeing the text built so far.
// Pasting "--7" before "5" keeps the first minus, drops the second and inserts 7, giving "-75"
// with the caret at 2, just after the last character taken.
TEST(SmallFilterValuesTest, APasteIntoTheNumericEditDropsWhatTypingWould) {
    struct Row {
        int flags;
        std::wstring text;
        size_t from, to;
        std::wstring pasted, result;
        size_t caret;
    };
    const int both = kNumEditDecimalPoint | kNumEditMinus;
    const Row rows[] = {
        {both, L"", 0, 0, L"12a.3.4", L"12.34", 5},
        {kNumEditMinus, L"", 0, 0, L"12a.3.4", L"1234", 4},
        {both, L"5", 0, 0, L"--7", L"-75", 2},     // one sign, and only at the start
        {both, L"5", 1, 1, L"-7", L"57", 2},
        {both, L"1.5", 0, 3, L"-2.5", L"-2.5", 4},  // the selection goes first
        {both, L"1.5", 3, 3, L".25", L"1.525", 5},
        {both, L"12", 1, 1, L"3\n4\t", L"1342", 3},
        {0, L"", 0, 0, L"+1e5", L"15", 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.pasted.begin(), r.pasted.end()));
        // No row expects 99, so a call that never set the caret would fail.
        size_t caret = 99;
        EXPECT_EQ(NumEditPaste(r.flags, r.text, r.from, r.to, r.pasted, caret), r.result);
        EXPECT_EQ(caret, r.caret);
    }
}

}  // namespace
}  // namespace SmallFilterValuesTest_cpp
