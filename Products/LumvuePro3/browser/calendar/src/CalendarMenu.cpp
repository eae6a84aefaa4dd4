#include "BrowserCalendar/CalendarMenu.h"

#include <algorithm>

namespace {

// The date `months` months on, its day kept or, in a shorter month, the month's last.
CalDateTime MonthsOn(CalDateTime date, int months) {
    const int index = date.year * 12 + (date.month - 1) + months;
    date.year = index >= 0 ? index / 12 : (index - 11) / 12;
    date.month = index - date.year * 12 + 1;
    date.day = std::min(date.day, CalDateTime::GetDaysInMonth(date.year, date.month));
    return date;
}

// The limit a date lies beyond, or null inside them.
const CalDateTime* LimitPassed(const CalDateTime& date, const CalDateTime& earliest, const CalDateTime& latest) {
    return date < earliest ? &earliest : date > latest ? &latest : nullptr;
}

}  // namespace

CalendarFontRow CalendarMenuFontRow(const CalendarLocaleFacts& facts) {
    if (!facts.GregorianVariant) {
        if (facts.Japanese) return {12, 400, kCalendarShiftJisCharset, L"MS Gothic"};
        if (facts.ChineseTraditional || facts.SingaporeChinese) return {12, 400, kCalendarBig5Charset, nullptr};
        if (facts.ChineseSimplified) return {12, 400, kCalendarGb2312Charset, nullptr};
    }
    return {0, 400, kCalendarDefaultCharset, nullptr};
}

void CalendarMenuModel::Begin(const CalDateTime& current, int level, int mask, const CalDateTime& earliest,
                              const CalDateTime& latest) {
    ButtonMask = mask;
    Level = level;
    switch (level) {
        case kYears: {
            CalDateTime first = current;
            if (const CalDateTime* limit = LimitPassed(current, earliest, latest)) first.year = limit->year;
            Anchor = MonthsOn(first, -4 * 12);
            Lower = CalDateTime(earliest.year, 1, 1, 0, 0, 0);
            Upper = CalDateTime(latest.year, 12, 31, 23, 59, 59);
            break;
        }
        case kMonths: {
            CalDateTime shown = current;
            if (const CalDateTime* limit = LimitPassed(current, earliest, latest)) {
                shown.year = limit->year;
                shown.month = limit->month;
            }
            Anchor = MonthsOn(shown, -4);
            Lower = CalDateTime(earliest.year, earliest.month, 1, 0, 0, 0);
            Upper = CalDateTime(latest.year, latest.month, CalDateTime::GetDaysInMonth(latest.year, latest.month), 23,
                                59, 59);
            break;
        }
        case kDays: {
            CalDateTime shown = current;
            if (const CalDateTime* limit = LimitPassed(current, earliest, latest))
                shown = CalDateTime(limit->year, limit->month, limit->day, current.hour, current.minute, current.second);
            Anchor = shown - CalTimeSpan(4, 0, 0, 0);
            Lower = CalDateTime(earliest.year, earliest.month, earliest.day, 0, 0, 0);
            Upper = CalDateTime(latest.year, latest.month, latest.day, 23, 59, 59);
            break;
        }
        default: break;
    }
}

CalDateTime CalendarMenuModel::Advance(const CalDateTime& date, int units) const {
    switch (Level) {
        case kYears: return MonthsOn(date, 12 * units);
        case kMonths: return MonthsOn(date, units);
        case kDays: return units >= 0 ? date + CalTimeSpan(units, 0, 0, 0) : date - CalTimeSpan(-units, 0, 0, 0);
        default: return date;
    }
}

bool CalendarMenuModel::IsRowBlank(int row) const {
    const CalDateTime date = RowDate(row);
    return date < Lower || date > Upper;
}

bool CalendarMenuModel::ScrollUp() {
    if (!(Anchor > Lower)) return false;
    Anchor = Advance(Anchor, -1);
    return true;
}

bool CalendarMenuModel::ScrollDown() {
    if (!(Advance(Anchor, kRows) < Upper)) return false;
    Anchor = Advance(Anchor, 1);
    return true;
}

int CalendarMenuModel::ScrollInterval(int distance) { return std::max(10, 200 - distance); }

bool CalendarMenuModel::Pick(int row) {
    if (row < 0 || row >= kRows) return false;
    Anchor = RowDate(row);
    return Anchor >= Lower && Anchor <= Upper;
}

int CalendarMenuModel::Width(int level, int widestDigit, int widestYearMonth, int widestLongDate) {
    switch (level) {
        case kYears: return 4 * widestDigit + 32;
        case kMonths: return widestYearMonth + 32;
        default: return widestLongDate + 32;
    }
}

int CalendarMenuModel::RowHeight(int level, int tallestDigit, int tallestYearMonth, int tallestLongDate) {
    switch (level) {
        case kYears: return tallestDigit;
        case kMonths: return tallestYearMonth;
        default: return tallestLongDate;
    }
}

CalendarMenuRect CalendarMenuModel::Place(int pointX, int pointY, int width, int rowHeight,
                                          const CalendarMenuRect& workArea) {
    CalendarMenuRect rect{pointX - width / 2, pointY - (kRows * rowHeight) / 2, width, kRows * rowHeight};
    if (workArea.width <= 0 || workArea.height <= 0) return rect;
    // Kept whole on the display: the far edges first, so that a list larger than the area shows
    // its top left corner.
    rect.x = std::max(workArea.x, std::min(rect.x, workArea.x + workArea.width - rect.width));
    rect.y = std::max(workArea.y, std::min(rect.y, workArea.y + workArea.height - rect.height));
    return rect;
}
