// The arithmetic of the calendar menu, the nine-row list of years, months or days that a right
// click on a control's title opens: its first row, the limits of what may be picked, the rows'
// dates, the scrolling above and below it and the pick. Headless: CCalendarMenu (ui) keeps one and
// calls these from its handlers.
#pragma once

#include "BrowserCalendar/CalendarLocale.h"
#include "Foundation/CalDateTime.h"

struct CalendarMenuRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const CalendarMenuRect&) const = default;
};

// The menu's font over the GUI font: 12 pixels in the Japanese (with "MS Gothic"), traditional
// (Singapore's Chinese among them) and simplified Chinese sets unless the calendar is a Gregorian
// variant, weight 400 in every case.
CalendarFontRow CalendarMenuFontRow(const CalendarLocaleFacts& facts);

class CalendarMenuModel {
public:
    static constexpr int kRows = 9;
    enum Level : int { kYears, kMonths, kDays };
    // Bit 0: a left release picks; bit 1: a right release picks.
    enum : int { kLeftButton = 1, kRightButton = 2 };

    // The list for `current` (the fifth row unless the limits push it) between the whole units
    // of `earliest` and `latest`. Another level keeps the dates as they are.
    void Begin(const CalDateTime& current, int level, int mask, const CalDateTime& earliest, const CalDateTime& latest);

    // `date` moved by `units` of the level on the calendar's fields; a day the month lacks
    // becomes its last (a 31st never lands in a month without it).
    CalDateTime Advance(const CalDateTime& date, int units) const;
    CalDateTime RowDate(int row) const { return Advance(Anchor, row); }
    // A row outside [Lower, Upper] shows blank and cannot be picked.
    bool IsRowBlank(int row) const;

    // One step of timer 1: up while the first row is after Lower (so one blank row may show), down
    // while the row after the last is before Upper; true when the list moved.
    bool ScrollUp();
    bool ScrollDown();
    // The timer's next interval for the cursor `distance` pixels beyond the list: 200 - distance,
    // at least 10.
    static int ScrollInterval(int distance);

    // A release over `row` (-1: outside the list): true and Anchor the picked date when the row
    // is not blank.
    bool Pick(int row);
    bool MayPick(int button) const { return (ButtonMask & button) != 0; }

    // The list's size for the level's widest measured text, and its place: centred on the point,
    // then moved inside `workArea` (an empty one leaves it).
    static int Width(int level, int widestDigit, int widestYearMonth, int widestLongDate);
    static int RowHeight(int level, int tallestDigit, int tallestYearMonth, int tallestLongDate);
    static CalendarMenuRect Place(int pointX, int pointY, int width, int rowHeight, const CalendarMenuRect& workArea);

    CalDateTime Anchor;
    CalDateTime Lower;
    CalDateTime Upper;
    int Level = kYears;
    int ButtonMask = kRightButton;
};
