#include "Controls/edits/DateBehavior.h"

#include "Controls/edits/EditLocale.h"
#include "Win/WinTime.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <cwctype>

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
wchar_t Digit(int n) { return wchar_t(L'0' + n); }
bool Within(wchar_t c, std::pair<wchar_t, wchar_t> bounds) { return c >= bounds.first && c <= bounds.second; }

// The same day at midnight: the date range is compared by days.
COleDateTime DayOf(const COleDateTime& value) {
    return COleDateTime(value.GetYear(), value.GetMonth(), value.GetDay(), 0, 0, 0);
}

std::wstring FourDigits(int year) {
    wchar_t text[16];
    std::swprintf(text, 16, L"%04d", std::clamp(year, 0, 9999));
    return text;
}

}  // namespace

CAMSEdit::DateBehavior::DateBehavior(CAMSEdit* edit) {
    m_edit = edit;
    const EditLocale& locale = UserEditLocale();
    m_separator = locale.DateSeparator();
    if (locale.DayFirst())
        m_flags |= DayFirst;
}

int CAMSEdit::DateBehavior::GetYear() const {
    // Only the date part counts: a date-and-time text has separators of its own after it.
    const std::wstring date = Text().substr(0, 10);
    const size_t last = date.rfind(m_separator);
    if (last == std::wstring::npos || last == 0)
        return 0;
    return LeadingInt(std::wstring_view(date).substr(last + 1, 4));
}

int CAMSEdit::DateBehavior::GetMonth() const {
    const std::wstring text = Text();
    const size_t at = size_t(MonthPosition());
    return text.size() < at + 2 ? 0 : LeadingInt(std::wstring_view(text).substr(at, 2));
}

int CAMSEdit::DateBehavior::GetDay() const {
    const std::wstring text = Text();
    const size_t at = size_t(DayPosition());
    return text.size() < at + 2 ? 0 : LeadingInt(std::wstring_view(text).substr(at, 2));
}

std::wstring CAMSEdit::DateBehavior::FormatDate(int year, int month, int day) const {
    const bool dayFirst = (m_flags & DayFirst) != 0;
    wchar_t text[48];
    std::swprintf(text, 48, L"%02d%lc%02d%lc%4d", dayFirst ? day : month, wint_t(m_separator), dayFirst ? month : day,
                  wint_t(m_separator), year);
    return text;
}

std::wstring CAMSEdit::DateBehavior::FormatDate(const COleDateTime& date) const {
    return FormatDate(date.GetYear(), date.GetMonth(), date.GetDay());
}

void CAMSEdit::DateBehavior::SetDate(int year, int month, int day) {
    // A time after the date stays.
    const std::wstring text = Text();
    m_edit->SetText(FormatDate(year, month, day) + (text.size() > 10 ? text.substr(10) : std::wstring()));
}

void CAMSEdit::DateBehavior::SetDate(const CTime& date) { SetDate(date.GetYear(), date.GetMonth(), date.GetDay()); }

void CAMSEdit::DateBehavior::SetDate(const COleDateTime& date) {
    SetDate(date.GetYear(), date.GetMonth(), date.GetDay());
}

void CAMSEdit::DateBehavior::SetDateToToday() { SetDate(CTime::GetCurrentTime()); }

COleDateTime CAMSEdit::DateBehavior::GetDate() const { return COleDateTime(GetYear(), GetMonth(), GetDay(), 0, 0, 0); }

CTime CAMSEdit::DateBehavior::GetDateAsCTime() const { return CTime(GetYear(), GetMonth(), GetDay(), 0, 0, 0); }

// --- Limits --------------------------------------------------------------------------------------

int CAMSEdit::DateBehavior::ValidYear(int textYear) const {
    const int minYear = m_minimum.GetYear();
    int year = textYear;
    if (year < minYear) {
        year = CTime::GetCurrentTime().GetYear();
        if (year < minYear)
            year = minYear;
    }
    return std::min(year, m_maximum.GetYear());
}

int CAMSEdit::DateBehavior::MinMonth(int year) const { return year == m_minimum.GetYear() ? m_minimum.GetMonth() : 1; }

int CAMSEdit::DateBehavior::MaxMonth(int year) const { return year == m_maximum.GetYear() ? m_maximum.GetMonth() : 12; }

int CAMSEdit::DateBehavior::MonthInUse(int year, int month) const {
    return std::max(MinMonth(year), std::min(month, MaxMonth(year)));
}

int CAMSEdit::DateBehavior::MinDay(int year, int month) const {
    return year == m_minimum.GetYear() && month == m_minimum.GetMonth() ? m_minimum.GetDay() : 1;
}

int CAMSEdit::DateBehavior::MaxDay(int year, int month) const {
    if (year == m_maximum.GetYear() && month == m_maximum.GetMonth())
        return m_maximum.GetDay();
    return win::DaysInMonth(year, month);
}

bool CAMSEdit::DateBehavior::IsValidMonth(const Ymd& text, int month) {
    const int year = ValidYear(text.year);
    const int day = std::max(MinDay(year, month), std::min(text.day, MaxDay(year, month)));
    return IsWithinRange(COleDateTime(year, month, day, 0, 0, 0), TRUE);
}

bool CAMSEdit::DateBehavior::IsValidDay(const Ymd& text, int day) {
    const int year = ValidYear(text.year);
    return IsWithinRange(COleDateTime(year, MonthInUse(year, text.month), day, 0, 0, 0), TRUE);
}

std::pair<wchar_t, wchar_t> CAMSEdit::DateBehavior::MonthDigitBounds(const Ymd& text, int digit, wchar_t first) const {
    const int year = ValidYear(text.year);
    const bool atMinimum = year == m_minimum.GetYear(), atMaximum = year == m_maximum.GetYear();
    const int minMonth = m_minimum.GetMonth(), maxMonth = m_maximum.GetMonth();
    wchar_t low, high;
    if (digit == 0) {
        low = L'0';
        high = L'1';
        if (atMinimum)
            low = std::max(low, Digit(minMonth / 10));
        if (atMaximum)
            high = std::min(high, Digit(maxMonth / 10));
    } else {
        low = first == L'0' ? L'1' : L'0';
        high = first == L'0' ? L'9' : L'2';
        if (atMinimum && first == Digit(minMonth / 10))
            low = std::max(low, Digit(minMonth % 10));
        if (atMaximum && first == Digit(maxMonth / 10))
            high = std::min(high, Digit(maxMonth % 10));
    }
    return {low, high};
}

std::pair<wchar_t, wchar_t> CAMSEdit::DateBehavior::DayDigitBounds(const Ymd& text, int digit, wchar_t first) const {
    const int year = ValidYear(text.year);
    const int month = MonthInUse(year, text.month);
    const bool atMinimum = year == m_minimum.GetYear() && month == m_minimum.GetMonth();
    const bool atMaximum = year == m_maximum.GetYear() && month == m_maximum.GetMonth();
    const int minDay = MinDay(year, month), maxDay = MaxDay(year, month);
    const int monthLength = win::DaysInMonth(year, month);
    wchar_t low, high;
    if (digit == 0) {
        low = L'0';
        high = Digit(maxDay / 10);
        if (atMinimum)
            low = std::max(low, Digit(minDay / 10));
    } else {
        low = first == L'0' ? L'1' : L'0';
        if (first <= L'1') {
            high = L'9';
        } else if (first == L'2') {
            // February's 29th waits for a year in the range that has one.
            const bool yearTyped = text.year >= m_minimum.GetYear() && text.year <= m_maximum.GetYear();
            high = month == 2 && yearTyped ? Digit(monthLength % 10) : L'9';
        } else {
            high = Digit(monthLength % 10);
        }
        if (atMinimum && first == Digit(minDay / 10))
            low = std::max(low, Digit(minDay % 10));
        if (atMaximum && first == Digit(maxDay / 10))
            high = std::min(high, Digit(maxDay % 10));
    }
    return {low, high};
}

std::pair<wchar_t, wchar_t> CAMSEdit::DateBehavior::YearDigitBounds(const std::wstring& text, int digit) const {
    const std::wstring typed = text.size() > 6 ? text.substr(6, size_t(digit)) : std::wstring();
    const std::wstring minimum = FourDigits(m_minimum.GetYear()), maximum = FourDigits(m_maximum.GetYear());
    const wchar_t low = typed == minimum.substr(0, size_t(digit)) ? minimum[size_t(digit)] : L'0';
    const wchar_t high = typed >= maximum.substr(0, size_t(digit)) ? maximum[size_t(digit)] : L'9';
    return {low, high};
}

bool CAMSEdit::DateBehavior::FieldAcceptsFirst(const Ymd& text, bool month, wchar_t ch, bool atEnd) const {
    const auto first = month ? MonthDigitBounds(text, 0, 0) : DayDigitBounds(text, 0, 0);
    if (Within(ch, first))
        return true;
    if (!atEnd || first.first > L'0')
        return false;
    return Within(ch, month ? MonthDigitBounds(text, 1, L'0') : DayDigitBounds(text, 1, L'0'));
}

// --- Range ---------------------------------------------------------------------------------------

BOOL CAMSEdit::DateBehavior::CheckValue() { return IsWithinRange(GetDate(), TRUE); }

BOOL CAMSEdit::DateBehavior::IsWithinRange(const COleDateTime& value, BOOL) {
    return value.IsValid() && DayOf(m_minimum) <= DayOf(value) && DayOf(value) <= DayOf(m_maximum);
}

void CAMSEdit::DateBehavior::ShowDateWarning(const std::wstring& what, const std::wstring& minimum,
                                             const std::wstring& maximum) {
    if (Host())
        Host()->ShowWarning(L"Please specify a " + what + L" between " + minimum + L" and " + maximum + L".");
}

void CAMSEdit::DateBehavior::ShowRangeWarning() { ShowDateWarning(L"date", FormatDate(m_minimum), FormatDate(m_maximum)); }

void CAMSEdit::DateBehavior::SetRange(const COleDateTime& minimum, const COleDateTime& maximum) {
    m_minimum = minimum;
    m_maximum = maximum;
    Refresh();
}

void CAMSEdit::DateBehavior::SetRange(const CTime& minimum, const CTime& maximum) {
    SetRange(COleDateTime(minimum.GetYear(), minimum.GetMonth(), minimum.GetDay(), 0, 0, 0),
             COleDateTime(maximum.GetYear(), maximum.GetMonth(), maximum.GetDay(), 0, 0, 0));
}

void CAMSEdit::DateBehavior::GetRange(COleDateTime* minimum, COleDateTime* maximum) const {
    if (minimum)
        *minimum = m_minimum;
    if (maximum)
        *maximum = m_maximum;
}

void CAMSEdit::DateBehavior::GetRange(CTime* minimum, CTime* maximum) const {
    if (minimum)
        *minimum = CTime(m_minimum.GetYear(), m_minimum.GetMonth(), m_minimum.GetDay(), 0, 0, 0);
    if (maximum)
        *maximum = CTime(m_maximum.GetYear(), m_maximum.GetMonth(), m_maximum.GetDay(), 0, 0, 0);
}

void CAMSEdit::DateBehavior::SetSeparator(wchar_t separator) {
    if (separator == m_separator)
        return;
    m_separator = separator;
    Refresh();
}

void CAMSEdit::DateBehavior::ShowDayBeforeMonth(BOOL dayFirst) {
    ChangeFlags(dayFirst ? UINT(DayFirst) : 0, dayFirst ? 0 : UINT(DayFirst));
}

// --- Fields set by code --------------------------------------------------------------------------

namespace {

std::wstring TwoDigitsAnd(int value, wchar_t separator) {
    wchar_t text[24];
    std::swprintf(text, 24, L"%02d%lc", value, wint_t(separator));
    return text;
}

}  // namespace

void CAMSEdit::DateBehavior::SetDay(int day) {
    IEditHost* host = Host();
    if (!host)
        return;
    // A field without a value is only written where the text reaches it.
    const int at = DayPosition(), length = int(host->Text().size());
    if (length < at)
        return;
    ReplaceField(at, length >= at + 2 ? 3 : 0, TwoDigitsAnd(day, m_separator));
}

void CAMSEdit::DateBehavior::SetMonth(int month) {
    IEditHost* host = Host();
    if (!host)
        return;
    const int at = MonthPosition(), length = int(host->Text().size());
    if (length < at)
        return;
    ReplaceField(at, length >= at + 2 ? 3 : 0, TwoDigitsAnd(month, m_separator));
    const Ymd text = ReadDate();
    if (int(host->Text().size()) >= DayPosition() + 2 && !IsValidDay(text, text.day)) {
        const int year = ValidYear(text.year);
        SetDay(MaxDay(year, MonthInUse(year, text.month)));
    }
}

void CAMSEdit::DateBehavior::SetYear(int year) {
    IEditHost* host = Host();
    if (!host)
        return;
    const int length = int(host->Text().size());
    if (length < 6)
        return;
    wchar_t text[16];
    std::swprintf(text, 16, L"%4d", year);
    ReplaceField(6, 4, text);
    const Ymd now = ReadDate();
    const int valid = ValidYear(now.year);
    if (!IsValidMonth(now, now.month))
        SetMonth(MinMonth(valid));
    else if (!IsValidDay(now, now.day))
        SetDay(MaxDay(valid, MonthInUse(valid, now.month)));
}

// --- Typing --------------------------------------------------------------------------------------

void CAMSEdit::DateBehavior::HandleChar(wchar_t ch) {
    IEditHost* host = Host();
    if (!host || host->IsReadOnly())
        return;
    int start = 0, end = 0;
    host->GetSel(&start, &end);
    const std::wstring text = host->Text();
    const int length = int(text.size());
    const bool atEnd = start >= length;
    const Ymd ymd = ReadDate();

    if (!std::iswprint(wint_t(ch))) {
        HandleFixedControlChar(ch, start, length);
        return;
    }

    // After a month change the day may lie past the month's end: it becomes the last allowed day.
    const auto correctDay = [&]() {
        const Ymd now = ReadDate();
        if (int(host->Text().size()) < DayPosition() + 2 || IsValidDay(now, now.day))
            return false;
        const int year = ValidYear(now.year);
        SetDay(MaxDay(year, MonthInUse(year, now.month)));
        return true;
    };

    switch (start) {
    case 0:
    case 3: {
        const bool month = start == MonthPosition();
        if (!IsDigit(ch))
            return;
        const auto bounds = month ? MonthDigitBounds(ymd, 0, 0) : DayDigitBounds(ymd, 0, 0);
        if (Within(ch, bounds)) {
            if (!CanEnterChar(ch))
                return;
            Overwrite(start, std::wstring(1, ch));
            const std::wstring now = host->Text();
            if (int(now.size()) > start + 1 && IsDigit(now[size_t(start) + 1])) {
                const Ymd typed = ReadDate();
                if (!(month ? IsValidMonth(typed, typed.month) : IsValidDay(typed, typed.day))) {
                    const auto second = month ? MonthDigitBounds(typed, 1, ch) : DayDigitBounds(typed, 1, ch);
                    Overwrite(start + 1, std::wstring(1, second.first));
                    host->SetSel(start + 1, start + 2);
                }
            }
            if (month)
                correctDay();
        } else if (atEnd && FieldAcceptsFirst(ymd, month, ch, true) && CanEnterChar(ch)) {
            Overwrite(start, std::wstring{L'0', ch});
        }
        return;
    }
    case 1:
    case 4: {
        const bool month = start - 1 == MonthPosition();
        if (IsDigit(ch)) {
            const auto bounds = month ? MonthDigitBounds(ymd, 1, text[size_t(start) - 1])
                                      : DayDigitBounds(ymd, 1, text[size_t(start) - 1]);
            if (!Within(ch, bounds) || !CanEnterChar(ch))
                return;
            Overwrite(start, std::wstring(1, ch));
            if (month && correctDay())
                host->SetSel(DayPosition(), DayPosition() + 2);
        } else if (ch == m_separator && atEnd && IsDigit(text[size_t(start) - 1]) && CanEnterChar(ch)) {
            const wchar_t single = text[size_t(start) - 1];
            const int value = single - L'0';
            if (value > 0 && (month ? IsValidMonth(ymd, value) : IsValidDay(ymd, value))) {
                host->SetSel(start - 1, start);
                host->ReplaceSel(std::wstring{L'0', single, m_separator}, true);
            }
        }
        return;
    }
    case 2:
    case 5: {
        if (ch == m_separator) {
            if (CanEnterChar(ch))
                Overwrite(start, std::wstring(1, ch));
            return;
        }
        if (!IsDigit(ch))
            return;
        const bool accepts = start == 2 ? FieldAcceptsFirst(ymd, MonthPosition() == 3, ch, atEnd)
                                        : Within(ch, YearDigitBounds(text, 0));
        if (accepts && CanEnterChar(m_separator)) {
            // The digit belongs to the next field: write the separator and type the digit again.
            Overwrite(start, std::wstring(1, m_separator));
            m_edit->OnChar(ch);
        }
        return;
    }
    case 6:
    case 7:
    case 8:
    case 9: {
        const int digit = start - 6;
        if (!IsDigit(ch) || !Within(ch, YearDigitBounds(text, digit)) || !CanEnterChar(ch))
            return;
        Overwrite(start, std::wstring(1, ch));
        // Later digits typed before may no longer fit: they become the lowest that do.
        std::wstring now = host->Text();
        int firstMisfit = -1;
        for (int j = digit + 1; j < 4 && 6 + j < int(now.size()); ++j)
            if (!Within(now[size_t(6 + j)], YearDigitBounds(now, j))) {
                firstMisfit = j;
                break;
            }
        if (firstMisfit >= 0) {
            const int from = 6 + firstMisfit, to = std::min(10, int(now.size()));
            for (int j = firstMisfit; 6 + j < to; ++j)
                now[size_t(6 + j)] = YearDigitBounds(now, j).first;
            host->SetSel(from, to);
            host->ReplaceSel(now.substr(size_t(from), size_t(to - from)), true);
            host->SetSel(from, to);
        }
        const Ymd typed = ReadDate();
        if (typed.year >= m_minimum.GetYear() && typed.year <= m_maximum.GetYear()) {
            if (!IsValidMonth(typed, typed.month))
                SetMonth(MinMonth(typed.year));
            else
                correctDay();
        }
        return;
    }
    default:
        return;
    }
}

bool CAMSEdit::DateBehavior::StepDate(UINT key) {
    IEditHost* host = Host();
    int start = 0, end = 0;
    host->GetSel(&start, &end);
    if (start > 10)
        return false;
    const Ymd text = ReadDate();
    const int year = ValidYear(text.year);
    const int month = MonthInUse(year, text.month);
    int low, high, value;
    void (DateBehavior::*set)(int);
    if (start >= 6) {
        low = m_minimum.GetYear();
        high = m_maximum.GetYear();
        value = text.year;
        set = &DateBehavior::SetYear;
    } else if ((start <= 2) == (MonthPosition() == 0)) {
        low = MinMonth(year);
        high = MaxMonth(year);
        value = text.month;
        set = &DateBehavior::SetMonth;
    } else {
        low = MinDay(year, month);
        high = MaxDay(year, month);
        value = text.day;
        set = &DateBehavior::SetDay;
    }
    if (key == EditKeyUp && value >= low && value < high)
        (this->*set)(value + 1);
    else if (key == EditKeyDown && value > low)
        (this->*set)(value - 1);
    return true;
}

void CAMSEdit::DateBehavior::HandleKeyDown(UINT key) {
    HandleFixedKeyDown(key, [&] { StepDate(key); });
}

// --- Filtering and leaving -----------------------------------------------------------------------

std::wstring CAMSEdit::DateBehavior::FilterText() {
    if (Text().empty())
        return {};
    if (IsWithinRange(GetDate(), TRUE))
        return FormatDate(GetYear(), GetMonth(), GetDay());
    Ymd text = ReadDate();
    if (text.year == 0 && text.month == 0 && text.day == 0) {
        const CTime today = CTime::GetCurrentTime();
        text = {today.GetYear(), today.GetMonth(), today.GetDay()};
    }
    const int year = ValidYear(text.year);
    int month = MonthInUse(year, text.month);
    const auto clampDay = [&]() { return std::max(MinDay(year, month), std::min(text.day, MaxDay(year, month))); };
    int day = clampDay();
    if (!IsWithinRange(COleDateTime(year, month, day, 0, 0, 0), TRUE)) {
        month = MinMonth(year);
        day = clampDay();
        if (!IsWithinRange(COleDateTime(year, month, day, 0, 0, 0), TRUE))
            day = MaxDay(year, month);
    }
    return FormatDate(year, month, day);
}

void CAMSEdit::DateBehavior::FixOnLeave(bool empty) { BlankOrRefresh(empty); }

void CAMSEdit::DateBehavior::HandleKillFocus() { LeaveCheckedValue(); }
