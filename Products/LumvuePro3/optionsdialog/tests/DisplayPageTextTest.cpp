// The display page's texts: the gamma at a point and a comma separator, the check before leaving,
// the keystroke checks of the two format boxes, the preview with a pinned locale and sample time,
// and which formats a save writes.
#include <gtest/gtest.h>

#include "OptionsDialog/DisplayPageText.h"

namespace DisplayPageTextTest_cpp {
namespace {
namespace {

// A Thursday afternoon with one-digit month, day, minute and second, so that zero padding shows in
// the preview, and hour 15, so that 12-hour and 24-hour formats give different texts.
SYSTEMTIME Sample() {
    SYSTEMTIME t{};
    t.wYear = 2024;
    t.wMonth = 3;
    t.wDay = 7;
    t.wDayOfWeek = 4;
    t.wHour = 15;
    t.wMinute = 4;
    t.wSecond = 9;
    return t;
}

// Fixes the date and time patterns so that the expected texts don't depend on the machine's
// settings. The locale set here outlives a test, so TearDown has to read the user's own back in.
class PinnedLocale : public testing::Test {
protected:
    void SetUp() override {
        UserLocale locale;
        locale.shortDatePattern = L"dd.MM.yyyy";
        locale.timePattern = L"HH:mm";
        SetUserLocale(locale);
    }
    void TearDown() override { SetUserLocale(ReadUserLocale()); }
};

}  // namespace

TEST(DisplayPageText, GammaTextAndBack) {
    struct Case {
        double stored;
        const wchar_t* separator;
        const wchar_t* shown;
        double saved;
    } cases[] = {
        {1.0, L".", L"1.00", 1.0},  {1.0, L",", L"1,00", 1.0},  {5.0, L".", L"3.00", 3.0},
        {0.05, L",", L"0,10", 0.1}, {2.345, L".", L"2.35", 2.35}, {1.2, L"::", L"1::20", 1.2},
    };
    // Each stored gamma goes to a slider position, to text and back. 5.0 is held at 3.00 and 0.05
    // raised to 0.10, while 2.345 comes back as 2.35 because the text has two decimals. The "::"
    // row checks that a separator longer than one character is written and read as a whole.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " " << c.separator);
        const std::wstring shown = GammaText(GammaPosition(c.stored), c.separator);
        EXPECT_EQ(shown, c.shown);
        EXPECT_DOUBLE_EQ(SavedGamma(GammaFromText(shown, c.separator)), c.saved);
    }
    // Values beyond the range stop at the end positions.
    EXPECT_EQ(GammaPosition(5.0), kMaxGammaPosition);
    EXPECT_EQ(GammaPosition(0.0), kMinGammaPosition);
}

TEST(DisplayPageText, LeavingWithAGamma) {
    struct Case {
        const wchar_t* text;
        const wchar_t* separator;
        bool accepted;
    } cases[] = {
        {L"0.05", L".", false}, {L"3.01", L".", false}, {L"1.a", L".", false}, {L"", L".", false},
        {L"2,5", L",", true},   {L"2,5", L".", false},  {L"0.1", L".", true},  {L"3", L".", true},
        {L"1.20", L".", true},  {L"-1", L".", false},   {L" 1", L".", false},  {L"4", L".", false},
    };
    // Both ends of the range, 0.1 and 3, are accepted. The text must use the given separator, so
    // "2,5" passes with a comma and fails with a point, and an empty text, a leading space or a
    // stray letter is refused.
    for (const Case& c : cases)
        EXPECT_EQ(IsGammaTextAcceptable(c.text, c.separator), c.accepted) << "\"" << testing::PrintToString(c.text);
}

TEST(DisplayPageText, FormatListsAndKeystrokes) {
    ASSERT_EQ(DateFormatEntries().size(), 28u);
    EXPECT_EQ(DateFormatEntries().front(), L"yyyy/MM/dd");
    EXPECT_EQ(DateFormatEntries()[4], L"MMMM d, yyyy");
    // The last entry is empty, which lets the date be left out of the format.
    EXPECT_EQ(DateFormatEntries().back(), L"");
    EXPECT_EQ(TimeFormatEntries(true).size(), 5u);
    // Without a designator only the three 24-hour formats remain of the five.
    EXPECT_EQ(TimeFormatEntries(false), (std::vector<std::wstring>{L"HH:mm:ss", L"HH:mm", L"mm:ss"}));
    UserLocale withAmPm, without;
    // Both symbols are cleared because a locale with either one could still show a designator for
    // some hours.
    without.amSymbol = without.pmSymbol = L"";
    EXPECT_TRUE(HasTimeDesignator(Sample(), withAmPm));
    EXPECT_FALSE(HasTimeDesignator(Sample(), without));

    // One keystroke: the text after typing, the caret behind the typed character, and the letters
    // allowed. A refused character brings back the last good text with the caret one place back,
    // so "yyyyx/MM" with the caret at 5 becomes "yyyy/MM" with the caret at 4.
    struct Case {
        const wchar_t* typed;
        long caret;
        const wchar_t* letters;
        bool accepted;
        const wchar_t* text;
        long caretAfter;
    } cases[] = {
        {L"yyyy-MM-dd", 10, kDateFormatLetters, true, L"yyyy-MM-dd", 10},
        {L"yyyy-MM-dd g", 12, kDateFormatLetters, true, L"yyyy-MM-dd g", 12},
        {L"yyyy-MM-dd1", 11, kDateFormatLetters, false, L"yyyy-MM-dd", 10},
        {L"yyyyx/MM", 5, kDateFormatLetters, false, L"yyyy/MM", 4},
        {L"YYYY", 1, kDateFormatLetters, false, L"yyyy/MM", 0},  // letters compare case-sensitively
        {L"HH:mm:ss tt", 11, kTimeFormatLetters, true, L"HH:mm:ss tt", 11},
        {L"HH:mm:ss d", 10, kTimeFormatLetters, false, L"yyyy/MM", 9},
        {L"", 0, kTimeFormatLetters, true, L"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.typed)));
        // The last good text differs from what was typed, so the check shows which of the two
        // comes back. In the refused time row the caret goes from 10 to 9 although "yyyy/MM" has
        // only 7 characters: it follows the typed position, not the restored text's length.
        const std::wstring last = c.letters == kDateFormatLetters ? (c.accepted ? L"" : c.text) : L"yyyy/MM";
        const FormatTextCheck check = CheckFormatText(c.typed, c.caret, last, c.letters);
        EXPECT_EQ(check.accepted, c.accepted);
        if (c.accepted) EXPECT_EQ(check.text, c.typed);
        else EXPECT_EQ(check.text, last);
        EXPECT_EQ(check.caret, c.caretAfter);
    }
}

TEST_F(PinnedLocale, Preview) {
    struct Case {
        bool own;
        const wchar_t* date;
        const wchar_t* time;
        const wchar_t* shown;
    } cases[] = {
        {true, L"yyyy/MM/dd", L"HH:mm:ss", L"Sample: 2024/03/07 15:04:09"},
        {true, L"", L"h:mm tt", L"Sample: 3:04 PM"},
        {true, L"d-MMM-yyyy", L"", L"Sample: 7-Mar-2024"},
        {true, L"", L"", L"Sample: "},
        {false, L"yyyy/MM/dd", L"HH:mm:ss", L"Sample: 07.03.2024 15:04"},
    };
    // An empty date or time also drops the space between them, and with both empty only the label
    // and its colon remain. With own formats off, the two format texts are ignored and the pinned
    // locale's patterns give 07.03.2024 15:04.
    for (const Case& c : cases)
        EXPECT_EQ(FormatPreview(L"Sample", c.own, c.date, c.time, Sample()), c.shown) << c.own << " " << c.shown;
}

TEST(DisplayPageText, FormatSaveRules) {
    struct Case {
        const char* what;
        int choice, loadedChoice;
        const wchar_t* date;
        const wchar_t* time;
        FormatSavePlan plan;
    } cases[] = {
        {"choice changed, formats too", 1, 0, L"yy/MM", L"HH:mm:ss", {true, true, false, true}},
        {"choice changed alone", 0, 1, L"yyyy/MM/dd", L"HH:mm:ss", {true, false, false, true}},
        {"own formats kept, a format changed", 1, 1, L"yyyy/MM/dd", L"HH:mm", {false, false, true, true}},
        {"system formats kept, a format changed", 0, 0, L"yy/MM", L"HH:mm", {false, true, true, false}},
        {"nothing changed", 1, 1, L"yyyy/MM/dd", L"HH:mm:ss", {false, false, false, false}},
        {"case counts", 1, 1, L"YYYY/MM/dd", L"HH:mm:ss", {false, true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The loaded formats are the same in every row. A format is written whenever its text
        // differs, even while the system formats are chosen, but it then doesn't count as
        // modified, since the shown dates stay the same. A changed choice counts in either
        // direction.
        const FormatSavePlan plan = PlanFormatSave(c.choice, c.loadedChoice, c.date, L"yyyy/MM/dd", c.time, L"HH:mm:ss");
        EXPECT_EQ(plan.writeChoice, c.plan.writeChoice);
        EXPECT_EQ(plan.writeDate, c.plan.writeDate);
        EXPECT_EQ(plan.writeTime, c.plan.writeTime);
        EXPECT_EQ(plan.modified, c.plan.modified);
    }
}

}  // namespace
}  // namespace DisplayPageTextTest_cpp
