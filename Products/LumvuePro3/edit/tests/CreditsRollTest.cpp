// The credits' roll tick by tick: when each line starts, how long it holds, the wrap after the
// twelfth entry, the styles chosen by a line's last character, a picture line that holds until it
// scrolled in whole or stops the roll when it is missing, and the word that opens them.
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "Edit/CreditsRoll.h"

namespace CreditsRollTest_cpp {
namespace {
namespace {

// Ticks until the current line becomes `line` (an entry's view into the table).
int TicksUntilLine(CreditsRoll& roll, int index, const std::array<std::wstring_view, kCreditsLineCount>& lines) {
    for (int ticks = 1; ticks < 10000; ++ticks) {
        roll.Tick();
        if (roll.Scrolled() == 1 && roll.NextIndex() == (index + 1) % kCreditsLineCount &&
            roll.CurrentLine().data() == lines[size_t(index)].data())
            return ticks;
    }
    return -1;
}

}  // namespace

TEST(CreditsRoll, StylesByTheLastCharacter) {
    struct Row {
        std::wstring_view line;
        CreditsLineKind kind;
        std::wstring_view text;
        int height, weight;
        bool underline;
        COLORREF colour;
    } rows[] = {
        {L"26031\b", CreditsLineKind::Bitmap, L"26031", 0, 0, false, 0},
        {L"Cyan\t", CreditsLineKind::Text, L"Cyan", 17, 700, false, 0xFFFF00},
        {L"Title\n", CreditsLineKind::Text, L"Title", 21, 700, true, 0x0000FF},
        {L"Yellow\r", CreditsLineKind::Text, L"Yellow", 19, 700, false, 0x00FFFF},
        {L"Plain", CreditsLineKind::Text, L"Plai", 15, 100, false, 0xFFFFFF},
        {L"", CreditsLineKind::Empty, L"", 0, 0, false, 0},
    };
    for (const Row& row : rows) {
        const CreditsStyle style = StyleOfCreditsLine(row.line);
        EXPECT_EQ(style.kind, row.kind);
        EXPECT_EQ(style.text, row.text);
        EXPECT_EQ(style.height, row.height);
        EXPECT_EQ(style.weight, row.weight);
        EXPECT_EQ(style.underline, row.underline);
        EXPECT_EQ(style.colour, row.colour);
    }
    // The program's list: a title, three people, empty lines.
    int titles = 0, people = 0, empty = 0;
    for (std::wstring_view line : CreditsLines()) {
        const CreditsStyle style = StyleOfCreditsLine(line);
        if (style.kind == CreditsLineKind::Empty) ++empty;
        else if (style.height == 21) ++titles;
        else if (style.height == 15) ++people;
    }
    EXPECT_EQ(titles, 1);
    EXPECT_EQ(people, 3);
    EXPECT_EQ(empty, 8);
}

// The first line after 15 ticks; the 21-pixel title holds 21 ticks, an empty line after it keeps
// that height, the plain lines 15; after the twelfth entry the first comes again.
TEST(CreditsRoll, LinesStartHoldAndWrap) {
    const auto& lines = CreditsLines();
    CreditsRoll roll;
    EXPECT_EQ(TicksUntilLine(roll, 0, lines), 15);
    EXPECT_EQ(roll.LineHeight(), 21);
    EXPECT_EQ(TicksUntilLine(roll, 1, lines), 21);  // the title held 21 ticks, scrolling 21 pixels
    EXPECT_EQ(TicksUntilLine(roll, 2, lines), 21);  // the empty line kept the title's height
    EXPECT_EQ(roll.CurrentLine(), L"Lumvue edit mode team");
    EXPECT_EQ(roll.LineHeight(), 15);
    for (int index = 3; index < kCreditsLineCount; ++index) EXPECT_EQ(TicksUntilLine(roll, index, lines), 15) << index;
    EXPECT_EQ(roll.NextIndex(), 0);
    EXPECT_EQ(TicksUntilLine(roll, 0, lines), 15);  // wrapped
    EXPECT_EQ(roll.NextIndex(), 1);
}

// A picture line holds until the picture scrolled in whole; one that is missing stops the roll.
TEST(CreditsRoll, PictureLinesHoldOrStop) {
    static const std::array<std::wstring_view, kCreditsLineCount> lines = {
        L"26031\b", L"After\t", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"nope\b"};
    CreditsRoll roll(lines);
    EXPECT_EQ(TicksUntilLine(roll, 0, lines), 15);
    EXPECT_TRUE(roll.WantsBitmap());
    roll.BitmapLoaded(40);
    EXPECT_FALSE(roll.WantsBitmap());
    int ticks = 0;
    while (!roll.CurrentLine().empty() && ticks < 100) roll.Tick(), ++ticks;
    EXPECT_EQ(ticks, 40);  // scrolled past its 40 rows
    EXPECT_EQ(TicksUntilLine(roll, 1, lines), 15);
    EXPECT_EQ(roll.LineHeight(), 17);

    CreditsRoll missing(lines);
    TicksUntilLine(missing, 0, lines);
    missing.BitmapMissing();
    const int scrolled = missing.Scrolled();
    EXPECT_FALSE(missing.Tick());
    EXPECT_TRUE(missing.Stopped());
    EXPECT_EQ(missing.Scrolled(), scrolled);
}

TEST(CreditsRoll, OnlyTheExactWordOpensThem) {
    for (const auto& [name, opens] : {std::pair{L"kelpfrogdim", true}, {L"Kelpfrogdim", false}, {L"KELPFROGDIM", false},
                                      {L"kelpfrogdim ", false}, {L"kelpfrogdi", false}, {L"", false}})
        EXPECT_EQ(OpensCredits(name), opens) << std::wstring_view(name).size();
}

}  // namespace
}  // namespace CreditsRollTest_cpp
