/*
 * Drives date, time, combined and multi-mask edits against a fake host by typing, pressing arrow
 * keys and taking the focus away, then compares the host's text, selection and warnings with fixed
 * expectations. Text reaches an edit in two ways: written into the host as it stands, or through
 * the edit's own setters, which correct or reformat it. Join has to come before typing, since it
 * connects the edit to the fixture's one host. The locale is pinned first, so separators, field
 * order and clock do not depend on the machine.
 */
#include "Controls/edits/DateTimeBehavior.h"
#include "Controls/edits/EditLocale.h"
#include "Controls/edits/MultiMaskedEdit.h"
#include "FakeEditHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace DateTimeEditTest_cpp {
namespace {
namespace {

using Date = CAMSEdit::DateBehavior;
using Time = CAMSEdit::TimeBehavior;
using DateTime = CAMSEdit::DateTimeBehavior;

// Date and time edits under a pinned locale (the defaults: month first, '/', ':', 12-hour clock).
class DateTimeEdits : public ::testing::Test {
protected:
    EditLocale locale;
    FakeEditHost host;
    void SetUp() override { SetUserEditLocale(&locale); }
    void TearDown() override { SetUserEditLocale(nullptr); }
    // Text goes into the host uncorrected, so a test can begin with an incomplete or out-of-range
    // value. Without a start the caret lands behind the last character. Joining a second edit
    // reuses the same host and overwrites the text the first one left.
    template <class Edit>
    Edit& Join(Edit& edit, const std::wstring& text = {}, int start = -1, int end = -1) {
        edit.Attach(&host);
        host.text = text;
        host.Caret(start < 0 ? int(text.size()) : start, end);
        return edit;
    }
};

std::wstring Today() {
    const CTime now = CTime::GetCurrentTime();
    wchar_t text[16];
    std::swprintf(text, 16, L"%02d/%02d/%4d", now.GetMonth(), now.GetDay(), now.GetYear());
    return text;
}

// As a range, these two leave only months 03 and 04 and the year 2005, and the last allowed day
// depends on the month: 31 in March, 15 in April.
const COleDateTime kMarch1(2005, 3, 1, 0, 0, 0), kApril15(2005, 4, 15, 0, 0, 0);

struct TypeCase {
    const char* name;
    std::wstring text;
    int caret;
    std::wstring typed;
    std::wstring expected;
};

}  // namespace

// A digit is taken only if a valid date can still follow. In an empty edit 1 stays open because 10
// to 12 may come, and the 3 of 13 is refused; no month starts with 5, so it becomes 05 at once.
// Changing 01/31/2005 to February pulls the day down to 28, while 02/29 is accepted as long as no
// year rules it out.
TEST_F(DateTimeEdits, DateTyping) {
    const TypeCase cases[] = {
        {"months end at 12", L"", 0, L"13", L"1"},
        {"a lone 5 is May", L"", 0, L"5", L"05"},
        {"separator after one digit", L"5", 1, L"/", L"05/"},
        {"digits run past separators", L"", 0, L"12312005", L"12/31/2005"},
        {"letters are dropped", L"", 0, L"1a2", L"12"},
        {"a day digit above 2 in February is its second", L"02/", 3, L"3", L"02/03"},
        {"the 29th before a year is typed", L"02/2", 4, L"9", L"02/29"},
        {"no 30th of February", L"02/", 3, L"30", L"02/03"},
        {"day second digit after 3", L"04/", 3, L"31", L"04/3"},
        {"a month digit making the day invalid", L"01/31/2005", 0, L"02", L"02/28/2005"},
        {"nothing beyond the year", L"01/31/2005", 10, L"7", L"01/31/2005"},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        CAMSDateEdit edit;
        Join(edit, c.text, c.caret);
        Type(edit, c.typed);
        EXPECT_EQ(host.text, c.expected);
    }
}

// The range narrows each digit. From "0" the keys 2, 5 and 4 are tried in turn and only 4 gives an
// allowed month. From "04/1" a 6 would make the 16th and is refused, then 5 makes the 15th.
TEST_F(DateTimeEdits, DateTypingWithinARange) {
    CAMSDateEdit edit;
    Join(edit);
    edit.SetRange(kMarch1, kApril15);
    const TypeCase cases[] = {
        {"month first digit is 0", L"", 0, L"1", L""},
        {"month second digit 3 or 4", L"0", 1, L"254", L"04"},
        {"April's day first digit at most 1", L"04/10/2005", 3, L"2", L"04/10/2005"},
        {"April's day ends at 15", L"04/1", 4, L"65", L"04/15"},
        {"a year making 2004 is dropped", L"04/10/200", 9, L"45", L"04/10/2005"},
        {"a year before 2005 is dropped", L"04/10/", 6, L"1", L"04/10/"},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        host.text = c.text;
        host.Caret(c.caret);
        Type(edit, c.typed);
        EXPECT_EQ(host.text, c.expected);
    }
}

// Putting 2 over the first digit of 1995 would give 2995, past 2010. The result is 2000, the first
// year in the range that starts with 2, and positions 7 to 10, its three zeros, are left selected.
TEST_F(DateTimeEdits, YearDigitsThatNoLongerFitAreReplacedAndSelected) {
    CAMSDateEdit edit;
    Join(edit);
    edit.SetRange(COleDateTime(1990, 1, 1, 0, 0, 0), COleDateTime(2010, 12, 31, 0, 0, 0));
    edit.SetText(L"01/01/1995");
    host.Caret(6);
    Type(edit, L"2");
    EXPECT_EQ(host.text, L"01/01/2000");
    EXPECT_EQ(host.start, 7);
    EXPECT_EQ(host.end, 10);
}

TEST_F(DateTimeEdits, DateSetByCodeIsCorrected) {
    CAMSDateEdit edit;
    Join(edit);
    const std::pair<std::wstring, std::wstring> rows[] = {
        {L"02/30/2001", L"02/28/2001"},
        {L"13/10/2001", L"12/10/2001"},
        {L"02/29/2004", L"02/29/2004"},
        {L"", L""},
    };
    for (const auto& [text, expected] : rows) {
        edit.SetText(text);
        EXPECT_EQ(host.text, expected) << text;
    }
    edit.SetDate(2005, 3, 1);
    EXPECT_EQ(host.text, L"03/01/2005");
    EXPECT_EQ(edit.GetDate(), kMarch1);
    EXPECT_FALSE(CAMSDateEdit().GetDateAsCTime().IsValid());

    // The order changes how the text reads, not the text.
    edit.ShowDayBeforeMonth(TRUE);
    EXPECT_EQ(host.text, L"03/01/2005");
    EXPECT_EQ(edit.GetDay(), 3);
    EXPECT_EQ(edit.GetMonth(), 1);
}

// The caret picks the field: 0 and 1 lie in the month, 3 to 5 in the day, 8 in the year. Steps
// stop at the range's ends instead of wrapping round. The start text may itself lie outside the
// range, as 04/20/2005 does.
TEST_F(DateTimeEdits, DateArrowKeysStepTheFieldUnderTheCaret) {
    CAMSDateEdit edit;
    Join(edit);
    edit.SetRange(kMarch1, kApril15);
    struct Step {
        std::wstring text;
        int caret;
        UINT key;
        std::wstring expected;
    } steps[] = {
        {L"03/15/2005", 0, EditKeyUp, L"04/15/2005"},
        {L"04/15/2005", 1, EditKeyUp, L"04/15/2005"},   // April is the last month
        {L"04/15/2005", 4, EditKeyUp, L"04/15/2005"},   // and the 15th its last day
        {L"03/01/2005", 3, EditKeyDown, L"03/01/2005"}, // the first day
        {L"03/20/2005", 5, EditKeyDown, L"03/19/2005"},
        {L"04/20/2005", 0, EditKeyDown, L"03/20/2005"},
        {L"03/31/2005", 0, EditKeyUp, L"04/15/2005"},   // the day follows the month
    };
    for (const Step& s : steps) {
        host.text = s.text;
        host.Caret(s.caret);
        edit.OnKeyDown(s.key);
        EXPECT_EQ(host.text, s.expected) << s.text << " at " << s.caret;
    }
    // Years step within the range's years.
    CAMSDateEdit open;
    Join(open, L"01/31/2005", 8);
    open.OnKeyDown(EditKeyUp);
    EXPECT_EQ(host.text, L"01/31/2006");
}

TEST_F(DateTimeEdits, DateLeaveRules) {
    CAMSDateEdit edit;
    Join(edit);
    edit.ChangeFlags(Date::LeaveFixIfEmpty, 0);
    edit.OnKillFocus();
    EXPECT_EQ(host.text, Today());

    // Today outside the range: the range's year, today's month brought into March–April and its
    // day into that month's allowed days (March 1–31, April 1–15).
    host.text.clear();
    edit.SetRange(kMarch1, kApril15);
    edit.OnKillFocus();
    const CTime now = CTime::GetCurrentTime();
    // The expected date is worked out from the clock, since today differs from run to run. 20
    // January gives 03/20/2005; 31 December gives month 4 and min(31, 15), so 04/15/2005.
    const int month = now.GetMonth() <= 3 ? 3 : 4, day = month == 3 ? now.GetDay() : std::min(now.GetDay(), 15);
    wchar_t fixed[16];
    std::swprintf(fixed, 16, L"%02d/%02d/2005", month, day);
    EXPECT_EQ(host.text, fixed);

    CAMSDateEdit warned;
    Join(warned);
    warned.SetRange(kMarch1, kApril15);
    // One loss of focus must produce exactly one of each reaction. No fix flag is set, so the date
    // stays out of range and Validate still fails afterwards.
    warned.ChangeFlags(Date::LeaveWarnIfInvalid | Date::LeaveRefocusIfInvalid | Date::LeaveBeepIfInvalid, 0);
    host.text = L"01/01/2004";
    warned.OnKillFocus();
    EXPECT_EQ(host.beeps, 1);
    EXPECT_EQ(host.focusTaken, 1);
    ASSERT_EQ(host.warnings.size(), 1u);
    EXPECT_EQ(host.warnings[0], L"Please specify a date between 03/01/2005 and 04/15/2005.");
    EXPECT_FALSE(warned.Validate(FALSE));
}

// Hours run from 1 to 12, so 9 is complete at once as 09, while 1 waits for a second digit. The
// separator comes with the first minute digit and AM with the second. The first rows build on each
// other, so their order matters.
TEST_F(DateTimeEdits, TimeTypingOnTheTwelveHourClock) {
    CAMSTimeEdit edit;
    Join(edit);
    const std::pair<wchar_t, std::wstring> steps[] = {
        {L'9', L"09"}, {L'3', L"09:3"}, {L'0', L"09:30 AM"}, {L'p', L"09:30 PM"}, {L'a', L"09:30 AM"},
    };
    for (const auto& [typed, expected] : steps) {
        edit.OnChar(typed);
        EXPECT_EQ(host.text, expected) << char(typed);
    }
    EXPECT_EQ(edit.GetTime(), COleDateTime(1899, 12, 30, 9, 30, 0));

    const TypeCase cases[] = {
        {"hours end at 12", L"", 0, L"13", L"1"},
        {"separator after one digit", L"7", 1, L":", L"07:"},
        {"minutes start below 6", L"07:", 3, L"6", L"07:"},
        {"p anywhere", L"07:45 AM", 1, L"p", L"07:45 PM"},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        host.text = c.text;
        host.Caret(c.caret);
        Type(edit, c.typed);
        EXPECT_EQ(host.text, c.expected);
    }
}

TEST_F(DateTimeEdits, TimeWithSecondsAndTwentyFourHours) {
    CAMSTimeEdit edit;
    Join(edit);
    edit.ShowSeconds(TRUE);
    edit.Show24HourFormat(TRUE);
    Type(edit, L"2359");
    EXPECT_EQ(host.text, L"23:59");
    Type(edit, L"7");
    EXPECT_EQ(host.text, L"23:59");  // seconds start below 6
    Type(edit, L"45");
    EXPECT_EQ(host.text, L"23:59:45");
    EXPECT_TRUE(edit.CheckValue());

    // A designator is not part of a 24-hour time: the text is rebuilt without it.
    edit.ShowSeconds(FALSE);
    edit.SetText(L"01:45 PM");
    EXPECT_EQ(host.text, L"13:45");
    edit.SetText(L"25:99");
    EXPECT_EQ(host.text, L"23:59");
}

TEST_F(DateTimeEdits, TimeRangeAndWarning) {
    CAMSTimeEdit edit;
    Join(edit);
    edit.ShowRangeWarning();
    ASSERT_EQ(host.warnings.size(), 1u);
    EXPECT_EQ(host.warnings[0], L"Please specify a time between 12:00 AM and 11:59 PM.");

    // Only the time of day counts here, not the 2020 dates. 12:30 PM lies between 9:00 and 17:00;
    // 12:30 AM is 0:30 and does not. SetText leaves such a time as it is, and CheckValue reports
    // it.
    edit.SetRange(COleDateTime(2020, 1, 1, 9, 0, 0), COleDateTime(2020, 1, 1, 17, 0, 0));
    edit.SetText(L"12:30 PM");
    EXPECT_TRUE(edit.CheckValue());
    edit.SetText(L"12:30 AM");
    EXPECT_EQ(host.text, L"12:30 AM");
    EXPECT_FALSE(edit.CheckValue());

    // Leaving fixes the time to the nearest bound.
    edit.ChangeFlags(Time::LeaveFixIfInvalid, 0);
    edit.OnKillFocus();
    EXPECT_EQ(host.text, L"09:00 AM");

    // GetRange fills in the time of day and keeps each variable's own date: low stays on 3
    // February 2001, and high, default constructed, on 30 December 1899.
    COleDateTime low(2001, 2, 3, 0, 0, 0), high;
    edit.GetRange(&low, &high);
    EXPECT_EQ(low, COleDateTime(2001, 2, 3, 9, 0, 0));
    EXPECT_EQ(high, COleDateTime(1899, 12, 30, 17, 0, 0));
}

// Hours step through the whole day: 11 AM up crosses noon and turns the designator to PM, and 12
// AM is the day's first hour, so down changes nothing. Minutes stop at 59 without a carry, and in
// the designator an arrow key swaps AM and PM.
TEST_F(DateTimeEdits, HourArrowKeysOnTheTwelveHourClock) {
    CAMSTimeEdit edit;
    Join(edit);
    const struct {
        std::wstring text;
        UINT key;
        std::wstring expected;
    } steps[] = {
        {L"11:00 AM", EditKeyUp, L"12:00 PM"},   {L"11:00 PM", EditKeyUp, L"11:00 PM"},
        {L"12:00 AM", EditKeyUp, L"01:00 AM"},   {L"12:00 PM", EditKeyDown, L"11:00 AM"},
        {L"12:00 AM", EditKeyDown, L"12:00 AM"}, {L"01:00 PM", EditKeyDown, L"12:00 PM"},
    };
    for (const auto& s : steps) {
        host.text = s.text;
        host.Caret(1);
        edit.OnKeyDown(s.key);
        EXPECT_EQ(host.text, s.expected) << s.text;
    }
    host.text = L"10:59 AM";
    host.Caret(4);
    edit.OnKeyDown(EditKeyUp);
    EXPECT_EQ(host.text, L"10:59 AM");
    host.Caret(7);
    edit.OnKeyDown(EditKeyDown);
    EXPECT_EQ(host.text, L"10:59 PM");
}

TEST_F(DateTimeEdits, DateAndTimeTogether) {
    CAMSDateTimeEdit edit;
    Join(edit);
    // Twelve digits fill both parts: once the year is complete the next digit starts the hour, and
    // the separators and AM are added along the way.
    Type(edit, L"031520050930");
    EXPECT_EQ(host.text, L"03/15/2005 09:30 AM");
    EXPECT_EQ(edit.GetDateTime(), COleDateTime(2005, 3, 15, 9, 30, 0));
    EXPECT_TRUE(edit.CheckValue());

    edit.SetDateTime(2005, 3, 1, 14, 5, 0);
    EXPECT_EQ(host.text, L"03/01/2005 02:05 PM");
    host.Caret(12);
    edit.OnKeyDown(EditKeyUp);
    EXPECT_EQ(host.text, L"03/01/2005 03:05 PM");
    host.Caret(4);
    edit.OnKeyDown(EditKeyUp);
    EXPECT_EQ(host.text, L"03/02/2005 03:05 PM");

    // The time range joins the date range's ends.
    edit.SetRange(COleDateTime(2005, 3, 1, 10, 0, 0), COleDateTime(2005, 3, 2, 12, 0, 0));
    edit.SetDateTime(2005, 3, 1, 9, 0, 0);
    EXPECT_FALSE(edit.CheckValue());
    edit.SetDateTime(2005, 3, 1, 11, 0, 0);
    EXPECT_TRUE(edit.CheckValue());
    edit.ShowRangeWarning();
    EXPECT_EQ(host.warnings.back(),
              L"Please specify a date and time between 03/01/2005 10:00 AM and 03/02/2005 12:00 PM.");

    // Left empty, the date and the time are filled in.
    host.text.clear();
    CAMSDateTimeEdit fixed;
    Join(fixed);
    fixed.ChangeFlags(Date::LeaveFixIfEmpty, 0);
    fixed.OnKillFocus();
    EXPECT_EQ(host.text.substr(0, 10), Today());
    EXPECT_TRUE(fixed.CheckValue());
}

TEST_F(DateTimeEdits, TimeOnlyStartsAtZero) {
    CAMSDateTimeEdit edit;
    Join(edit);
    edit.ChangeFlags(DateTime::TimeOnly, 0);
    edit.SetDateTime(2005, 3, 1, 14, 30, 0);
    EXPECT_EQ(host.text, L"02:30 PM");
    // GetHour returns the hour as shown, 2 for 02:30 PM, while GetDateTime takes the designator
    // into account and gives 14:30.
    EXPECT_EQ(edit.GetHour(), 2);
    EXPECT_TRUE(edit.CheckValue());
    EXPECT_EQ(edit.GetDateTime(), COleDateTime(1899, 12, 30, 14, 30, 0));
    host.text.clear();
    host.Caret(0);
    Type(edit, L"1015");
    EXPECT_EQ(host.text, L"10:15 AM");
}

// SetMask picks one of the edit's behaviours from the form of the mask. The current one is
// identified by its address, so the pointers are cast to the common base for comparison.
TEST_F(DateTimeEdits, MultiMaskChoosesTheBehaviour) {
    CAMSMultiMaskedEdit edit;
    Join(edit);
    edit.SetMask(L"AAAAA");
    EXPECT_EQ(&edit.GetCurrentBehavior(), static_cast<CAMSEdit::Behavior*>(&edit.Alphanumeric()));
    Type(edit, L"a*b:c\\def");
    EXPECT_EQ(host.text, L"abcde");

    host.text.clear();
    // The numeric settings are read off the mask: four # before the point, two after it, and the
    // three between comma and point as the group size.
    edit.SetMask(L"$#,###.##");
    EXPECT_EQ(&edit.GetCurrentBehavior(), static_cast<CAMSEdit::Behavior*>(&edit.Numeric()));
    EXPECT_EQ(edit.Numeric().GetPrefix(), L"$");
    EXPECT_EQ(edit.Numeric().GetMaxWholeDigits(), 4);
    EXPECT_EQ(edit.Numeric().GetMaxDecimalPlaces(), 2);
    EXPECT_EQ(edit.Numeric().GetDigitsInGroup(), 3);
    EXPECT_TRUE(edit.Numeric().IsNegativeAllowed());
    EXPECT_EQ(edit.GetMask(), L"$#,###.##");

    for (const wchar_t* mask : {L"(###) ###-####", L"###-"}) {
        edit.SetMask(mask);
        EXPECT_EQ(&edit.GetCurrentBehavior(), static_cast<CAMSEdit::Behavior*>(&edit.Masked())) << mask;
        EXPECT_EQ(edit.Masked().GetMask(), mask);
    }

    host.text.clear();
    host.Caret(0);
    edit.SetMask(L"##:##");
    Type(edit, L"0930");
    EXPECT_EQ(host.text, L"09:30 AM");
    edit.SetMask(L"##/##/####");
    // Both tests succeed under a date mask, so TimeOnly alone does not tell a time mask from a
    // date mask. The text still keeps only its date.
    const UINT flags = edit.DateTime().GetFlags();
    EXPECT_TRUE(flags & DateTime::TimeOnly);
    EXPECT_TRUE(flags & DateTime::DateOnly);
    edit.SetText(L"03/15/2005 10:00");
    EXPECT_EQ(host.text, L"03/15/2005");
}

}  // namespace
}  // namespace DateTimeEditTest_cpp
