/*
 * Drives an edit whose text is a ten-character date, a space and a time, by combining a date part
 * and a time part that can each also work alone. Nearly every entry point first asks IsDateOnly
 * and IsTimeOnly and hands the whole job to one base; what remains is the combined form. There the
 * caret position decides which part gets a character: below 10 the date, above 10 the time, and
 * position 10 is the gap handled here. Both bases keep their own minimum and maximum, so combined
 * bounds are joined from the two whenever they are needed.
 */
#include "Controls/edits/DateTimeBehavior.h"

#include <cwctype>

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Takes the calendar fields of one value and the clock fields of the other. If either is invalid
// the result is built from zeros, which is no calendar date, so callers can test the joined value
// alone with IsValid.
COleDateTime Join(const COleDateTime& date, const COleDateTime& time) {
    if (!date.IsValid() || !time.IsValid())
        return COleDateTime(0, 0, 0, 0, 0, 0);
    return COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), time.GetHour(), time.GetMinute(),
                        time.GetSecond());
}

}  // namespace

CAMSEdit::DateTimeBehavior::DateTimeBehavior(CAMSEdit* edit) : DateBehavior(edit), TimeBehavior(edit) {
    // Ten characters of date and one space put the first hour digit at index 11.
    m_timeStart = 11;
}

// Must run whenever the date-only or time-only choice changes, because the time fields are located
// from m_timeStart. Without a date in front the hour moves from index 11 to index 0.
void CAMSEdit::DateTimeBehavior::FlagsChanged() { m_timeStart = IsTimeOnly() ? 0 : 11; }

// The combined form is written in one SetText call, so the edit never holds a new date next to an
// old time. The parts that the current mode does not show are ignored.
void CAMSEdit::DateTimeBehavior::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
    if (IsDateOnly())
        SetDate(year, month, day);
    else if (IsTimeOnly())
        SetTime(hour, minute, second);
    else
        m_edit->SetText(FormatDate(year, month, day) + L" " + FormatTime(hour, minute, second, L""));
}

void CAMSEdit::DateTimeBehavior::SetDateTime(const CTime& value) {
    SetDateTime(value.GetYear(), value.GetMonth(), value.GetDay(), value.GetHour(), value.GetMinute(),
                value.GetSecond());
}

void CAMSEdit::DateTimeBehavior::SetDateTime(const COleDateTime& value) {
    SetDateTime(value.GetYear(), value.GetMonth(), value.GetDay(), value.GetHour(), value.GetMinute(),
                value.GetSecond());
}

void CAMSEdit::DateTimeBehavior::SetDateTimeToNow() { SetDateTime(CTime::GetCurrentTime()); }

COleDateTime CAMSEdit::DateTimeBehavior::GetDateTime() const {
    if (IsDateOnly())
        return GetDate();
    if (IsTimeOnly())
        return GetTime();
    // In the combined form a missing or unreadable half makes the whole value invalid.
    return Join(GetDate(), GetTime());
}

CTime CAMSEdit::DateTimeBehavior::GetDateTimeAsCTime() const {
    if (IsDateOnly())
        return GetDateAsCTime();
    if (IsTimeOnly())
        return GetTimeAsCTime();
    // The time is tested before its hour, minute and second are used; an invalid one is reported
    // as CTime(-1).
    const COleDateTime time = GetTime();
    if (!time.IsValid())
        return CTime(time_t(-1));
    return CTime(GetYear(), GetMonth(), GetDay(), time.GetHour(), time.GetMinute(), time.GetSecond());
}

void CAMSEdit::DateTimeBehavior::SetRange(const COleDateTime& minimum, const COleDateTime& maximum) {
    // The date bounds are stored before the time half is set, so anything that the TimeBehavior
    // call triggers already sees the new dates.
    DateBehavior::m_minimum = minimum;
    DateBehavior::m_maximum = maximum;
    TimeBehavior::SetRange(minimum, maximum);
}

void CAMSEdit::DateTimeBehavior::SetRange(const CTime& minimum, const CTime& maximum) {
    DateBehavior::SetRange(minimum, maximum);
    TimeBehavior::SetRange(minimum, maximum);
}

// Either pointer may be null when the caller wants one bound. The date comes from the date part's
// bound and the clock from the time part's bound, since neither base is asked for a full moment.
void CAMSEdit::DateTimeBehavior::GetRange(COleDateTime* minimum, COleDateTime* maximum) const {
    if (minimum)
        *minimum = Join(DateBehavior::m_minimum, TimeBehavior::m_minimum);
    if (maximum)
        *maximum = Join(DateBehavior::m_maximum, TimeBehavior::m_maximum);
}

void CAMSEdit::DateTimeBehavior::GetRange(CTime* minimum, CTime* maximum) const {
    const auto put = [](CTime* out, const COleDateTime& date, const COleDateTime& time) {
        if (out)
            *out = CTime(date.GetYear(), date.GetMonth(), date.GetDay(), time.GetHour(), time.GetMinute(),
                         time.GetSecond());
    };
    put(minimum, DateBehavior::m_minimum, TimeBehavior::m_minimum);
    put(maximum, DateBehavior::m_maximum, TimeBehavior::m_maximum);
}

void CAMSEdit::DateTimeBehavior::SetSeparator(wchar_t separator, BOOL date) {
    if (date)
        DateBehavior::SetSeparator(separator);
    else
        TimeBehavior::SetSeparator(separator);
}

wchar_t CAMSEdit::DateTimeBehavior::GetSeparator(BOOL date) const {
    return date ? DateBehavior::m_separator : TimeBehavior::m_separator;
}

BOOL CAMSEdit::DateTimeBehavior::CheckValue() {
    if (IsDateOnly())
        return DateBehavior::CheckValue();
    if (IsTimeOnly())
        return TimeBehavior::CheckValue();
    // The time is not checked when the date has already failed.
    return DateBehavior::CheckValue() && TimeBehavior::CheckValue();
}

// With dateOnly the value is judged as a date. Otherwise only its clock fields count, and the date
// comes from the edit's own text.
BOOL CAMSEdit::DateTimeBehavior::IsWithinRange(const COleDateTime& value, BOOL dateOnly) {
    if (dateOnly)
        return DateBehavior::IsWithinRange(value, TRUE);
    // A time alone has no date to join: its own range decides.
    if (IsTimeOnly())
        return TimeBehavior::IsWithinRange(value, FALSE);
    // Whole moments are compared, not date and time separately. With a range from the 10th 08:00
    // to the 20th 17:00, 07:00 fails on the 10th but passes on the 15th.
    const COleDateTime joined = Join(GetDate(), value);
    const COleDateTime low = Join(DateBehavior::m_minimum, TimeBehavior::m_minimum);
    const COleDateTime high = Join(DateBehavior::m_maximum, TimeBehavior::m_maximum);
    return joined.IsValid() && low <= joined && joined <= high;
}

void CAMSEdit::DateTimeBehavior::ShowRangeWarning() {
    if (IsDateOnly()) {
        DateBehavior::ShowRangeWarning();
    } else if (IsTimeOnly()) {
        TimeBehavior::ShowRangeWarning();
    } else {
        ShowDateWarning(L"date and time",
                        FormatDate(DateBehavior::m_minimum) + L" " + FormatBound(TimeBehavior::m_minimum),
                        FormatDate(DateBehavior::m_maximum) + L" " + FormatBound(TimeBehavior::m_maximum));
    }
}

std::wstring CAMSEdit::DateTimeBehavior::FilterText() {
    if (IsDateOnly())
        return DateBehavior::FilterText();
    if (IsTimeOnly())
        return TimeBehavior::FilterText();
    const std::wstring date = DateBehavior::FilterText();
    const std::wstring time = TimeBehavior::FilterText();
    // The space is added only between two non-empty halves, so a date without a time gets no
    // trailing space and a time without a date no leading one.
    return date + (!date.empty() && !time.empty() ? L" " : L"") + time;
}

void CAMSEdit::DateTimeBehavior::HandleChar(wchar_t ch) {
    if (IsDateOnly()) {
        DateBehavior::HandleChar(ch);
        return;
    }
    if (IsTimeOnly()) {
        TimeBehavior::HandleChar(ch);
        return;
    }
    IEditHost* host = Host();
    if (!host || host->IsReadOnly())
        return;
    int start = 0, end = 0;
    host->GetSel(&start, &end);
    // The designator handler is offered the character as well, even though the caret is in the
    // date.
    if (start < 10) {
        DateBehavior::HandleChar(ch);
        HandleDesignatorChar(ch);
        return;
    }
    if (start > 10) {
        TimeBehavior::HandleChar(ch);
        return;
    }
    // Between date and time.
    DateBehavior::HandleChar(ch);
    // Control characters such as backspace have been dealt with by the date part at this point.
    if (!std::iswprint(wint_t(ch)))
        return;
    if (ch == L' ') {
        if (CanEnterChar(ch))
            Overwrite(start, L" ");
        return;
    }
    const int length = int(host->Text().size());
    // A digit typed in the gap may begin the time without the user typing the space. It qualifies
    // if it can be a first hour digit or, while the text is at most 11 long and so has no hour
    // yet, a second hour digit after an assumed leading 0.
    const bool startsHour = IsDigit(ch) && (HourDigitBounds(0, 0).first <= ch && ch <= HourDigitBounds(0, 0).second);
    const auto second = HourDigitBounds(1, L'0');
    const bool endsHour = IsDigit(ch) && length <= 11 && second.first <= ch && ch <= second.second;
    if ((startsHour || endsHour) && CanEnterChar(L' ')) {
        // The space goes in first and the digit is then sent through the edit again, so it takes
        // the time branch instead of being placed here.
        Overwrite(start, L" ");
        m_edit->OnChar(ch);
        return;
    }
    HandleDesignatorChar(ch);
}

void CAMSEdit::DateTimeBehavior::HandleKeyDown(UINT key) {
    if (IsDateOnly()) {
        DateBehavior::HandleKeyDown(key);
        return;
    }
    if (IsTimeOnly()) {
        TimeBehavior::HandleKeyDown(key);
        return;
    }
    if (!Host())
        return;
    if (key == EditKeyUp || key == EditKeyDown) {
        // Each part steps only when the caret is in one of its fields.
        if (!StepDate(key))
            StepTime(key);
        return;
    }
    // Other keys go to one part only, so a single key press is not acted on twice.
    DateBehavior::HandleKeyDown(key);
}

void CAMSEdit::DateTimeBehavior::HandleKillFocus() { LeaveCheckedValue(); }
