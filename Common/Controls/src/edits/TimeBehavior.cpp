#include "Controls/edits/TimeBehavior.h"

#include "Controls/edits/EditLocale.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool Within(wchar_t c, std::pair<wchar_t, wchar_t> bounds) { return c >= bounds.first && c <= bounds.second; }
bool IsMinuteFirst(wchar_t c) { return c >= L'0' && c <= L'5'; }

COleDateTime TimeOfDay(int hour, int minute, int second) { return COleDateTime(1899, 12, 30, hour, minute, second); }

std::wstring TwoDigits(int value) {
    wchar_t text[16];
    std::swprintf(text, 16, L"%02d", value);
    return text;
}

}  // namespace

CAMSEdit::TimeBehavior::TimeBehavior(CAMSEdit* edit) {
    m_edit = edit;
    const EditLocale& locale = UserEditLocale();
    m_separator = locale.TimeSeparator();
    if (locale.clock24)
        m_flags |= Clock24;
    // Designators of up to two characters and of equal length are the locale's; others keep AM/PM.
    if (!locale.am.empty() && locale.am.size() <= 2 && locale.am.size() == locale.pm.size()) {
        m_am = locale.am;
        m_pm = locale.pm;
    }
}

// --- Fields --------------------------------------------------------------------------------------

int CAMSEdit::TimeBehavior::TwoDigitsAt(int offset) const {
    const std::wstring text = Text();
    const size_t at = size_t(m_timeStart + offset);
    if (text.size() < at + 2 || !IsDigit(text[at]) || !IsDigit(text[at + 1]))
        return -1;
    return (text[at] - L'0') * 10 + (text[at + 1] - L'0');
}

int CAMSEdit::TimeBehavior::GetHour() const { return TwoDigitsAt(0); }
int CAMSEdit::TimeBehavior::GetMinute() const { return TwoDigitsAt(3); }
int CAMSEdit::TimeBehavior::GetSecond() const { return TwoDigitsAt(6); }

std::wstring CAMSEdit::TimeBehavior::GetAmPm() const {
    const std::wstring text = Text();
    const size_t from = std::min(size_t(m_timeStart), text.size());
    size_t at = text.find(L" " + m_am, from);
    if (at == std::wstring::npos)
        at = text.find(L" " + m_pm, from);
    return at == std::wstring::npos ? std::wstring() : text.substr(at + 1);
}

std::wstring CAMSEdit::TimeBehavior::FormatTime(int hour, int minute, int second,
                                                const std::wstring& designator) const {
    std::wstring shown = designator;
    const bool am = designator == m_am, pm = designator == m_pm;
    if (!Clock12()) {
        if (pm && hour >= 1 && hour <= 11)
            hour += 12;
        else if (am && hour == 12)
            hour = 0;
    } else if (!am && !pm) {
        shown = hour >= 12 ? m_pm : m_am;
        if (hour >= 12)
            hour -= 12;
        if (hour == 0)
            hour = 12;
    }
    std::wstring text = TwoDigits(hour) + m_separator + TwoDigits(minute);
    if (m_flags & WithSeconds)
        text += m_separator + TwoDigits(second);
    if (Clock12())
        text += L" " + shown;
    return text;
}

void CAMSEdit::TimeBehavior::SetTime(int hour, int minute, int second) {
    // A date before the time stays.
    const std::wstring before = Text().substr(0, size_t(m_timeStart));
    m_edit->SetText(before + FormatTime(hour, minute, second, L""));
}

void CAMSEdit::TimeBehavior::SetTime(const CTime& time) { SetTime(time.GetHour(), time.GetMinute(), time.GetSecond()); }

void CAMSEdit::TimeBehavior::SetTime(const COleDateTime& time) {
    SetTime(time.GetHour(), time.GetMinute(), time.GetSecond());
}

void CAMSEdit::TimeBehavior::SetTimeToNow() { SetTime(CTime::GetCurrentTime()); }

COleDateTime CAMSEdit::TimeBehavior::GetTime() const {
    int hour = GetHour();
    if (Clock12()) {
        const std::wstring designator = GetAmPm();
        if (designator == m_pm && hour >= 1 && hour <= 11)
            hour += 12;
        else if (designator == m_am && hour == 12)
            hour = 0;
    }
    return TimeOfDay(hour, GetMinute(), std::clamp(GetSecond(), 0, 59));
}

CTime CAMSEdit::TimeBehavior::GetTimeAsCTime() const {
    const COleDateTime time = GetTime();
    if (!time.IsValid())
        return CTime(time_t(-1));
    return CTime(1970, 1, 1, time.GetHour(), time.GetMinute(), time.GetSecond());
}

void CAMSEdit::TimeBehavior::SetHour(int hour) {
    IEditHost* host = Host();
    if (!host)
        return;
    const int at = m_timeStart, length = int(host->Text().size());
    if (length < at)
        return;
    const bool pm = Clock12() && hour > 12;
    if (pm)
        hour -= 12;
    ReplaceField(at, length >= at + 2 ? 3 : 0, TwoDigits(hour) + m_separator);
    if (pm)
        SetAmPm(FALSE);
}

void CAMSEdit::TimeBehavior::SetMinute(int minute) {
    IEditHost* host = Host();
    if (!host)
        return;
    const int at = m_timeStart + 3, length = int(host->Text().size());
    if (length < at)
        return;
    const bool seconds = (m_flags & WithSeconds) != 0;
    ReplaceField(at, length >= at + 2 ? (seconds ? 3 : 2) : 0,
                 TwoDigits(minute) + (seconds ? std::wstring(1, m_separator) : std::wstring()));
    if (!seconds)
        CompleteDesignator();
}

void CAMSEdit::TimeBehavior::SetSecond(int second) {
    IEditHost* host = Host();
    if (!host)
        return;
    const int at = m_timeStart + 6, length = int(host->Text().size());
    if (length < at)
        return;
    ReplaceField(at, length >= at + 2 ? 2 : 0, TwoDigits(second));
    CompleteDesignator();
}

void CAMSEdit::TimeBehavior::SetAmPm(BOOL am) {
    IEditHost* host = Host();
    if (!host || !Clock12())
        return;
    const int at = TimeEnd(), length = int(host->Text().size());
    if (length < at)
        return;
    ReplaceField(at, length - at, L" " + (am ? m_am : m_pm));
}

void CAMSEdit::TimeBehavior::CompleteDesignator() {
    IEditHost* host = Host();
    if (!host || !Clock12())
        return;
    const std::wstring text = host->Text();
    const int at = TimeEnd();
    if (int(text.size()) < at)
        return;
    const std::wstring after = text.substr(size_t(at));
    if (after != L" " + m_am && after != L" " + m_pm)
        ReplaceField(at, int(text.size()) - at, L" " + m_am);
}

void CAMSEdit::TimeBehavior::SetAmPmSymbols(const std::wstring& am, const std::wstring& pm) {
    m_am = am.empty() ? L"AM" : am;
    m_pm = pm.empty() ? L"PM" : pm;
    Refresh();
}

void CAMSEdit::TimeBehavior::GetAmPmSymbols(std::wstring& am, std::wstring& pm) const {
    am = m_am;
    pm = m_pm;
}

void CAMSEdit::TimeBehavior::Show24HourFormat(BOOL show) {
    ChangeFlags(show ? UINT(Clock24) : 0, show ? 0 : UINT(Clock24));
}

void CAMSEdit::TimeBehavior::ShowSeconds(BOOL show) {
    ChangeFlags(show ? UINT(WithSeconds) : 0, show ? 0 : UINT(WithSeconds));
}

void CAMSEdit::TimeBehavior::SetSeparator(wchar_t separator) {
    if (separator == m_separator)
        return;
    m_separator = separator;
    Refresh();
}

// --- Range ---------------------------------------------------------------------------------------

void CAMSEdit::TimeBehavior::SetRange(const COleDateTime& minimum, const COleDateTime& maximum) {
    m_minimum = TimeOfDay(minimum.GetHour(), minimum.GetMinute(), minimum.GetSecond());
    m_maximum = TimeOfDay(maximum.GetHour(), maximum.GetMinute(), maximum.GetSecond());
    Refresh();
}

void CAMSEdit::TimeBehavior::SetRange(const CTime& minimum, const CTime& maximum) {
    SetRange(TimeOfDay(minimum.GetHour(), minimum.GetMinute(), minimum.GetSecond()),
             TimeOfDay(maximum.GetHour(), maximum.GetMinute(), maximum.GetSecond()));
}

void CAMSEdit::TimeBehavior::GetRange(COleDateTime* minimum, COleDateTime* maximum) const {
    const auto put = [](COleDateTime* out, const COleDateTime& bound) {
        if (out)
            *out = COleDateTime(out->GetYear(), out->GetMonth(), out->GetDay(), bound.GetHour(), bound.GetMinute(),
                                bound.GetSecond());
    };
    put(minimum, m_minimum);
    put(maximum, m_maximum);
}

void CAMSEdit::TimeBehavior::GetRange(CTime* minimum, CTime* maximum) const {
    const auto put = [](CTime* out, const COleDateTime& bound) {
        if (out)
            *out = CTime(out->GetYear(), out->GetMonth(), out->GetDay(), bound.GetHour(), bound.GetMinute(),
                         bound.GetSecond());
    };
    put(minimum, m_minimum);
    put(maximum, m_maximum);
}

bool CAMSEdit::TimeBehavior::ReadTime(bool withinRange, COleDateTime* value) {
    int hour = GetHour();
    const int minute = GetMinute();
    int second = GetSecond();
    if (hour < 0 || minute < 0 || (second >= 0) != ((m_flags & WithSeconds) != 0))
        return false;
    const std::wstring designator = GetAmPm();
    if (Clock12()) {
        if (designator == m_am && hour == 12)
            hour = 0;
        else if (designator == m_pm && hour >= 1 && hour <= 11)
            hour += 12;
        else if (designator != m_am && designator != m_pm)
            return false;
    } else if (!designator.empty()) {
        return false;
    }
    if (!(m_flags & WithSeconds))
        second = m_minimum.GetSecond();
    const COleDateTime time = TimeOfDay(hour, minute, second);
    if (value)
        *value = time;
    return time.IsValid() && (!withinRange || IsWithinRange(time, FALSE));
}

BOOL CAMSEdit::TimeBehavior::CheckValue() { return ReadTime(true, nullptr); }

BOOL CAMSEdit::TimeBehavior::IsWithinRange(const COleDateTime& value, BOOL) {
    if (!value.IsValid())
        return FALSE;
    const COleDateTime time = TimeOfDay(value.GetHour(), value.GetMinute(), value.GetSecond());
    return m_minimum <= time && time <= m_maximum;
}

std::wstring CAMSEdit::TimeBehavior::FormatBound(const COleDateTime& bound) const {
    return FormatTime(bound.GetHour(), bound.GetMinute(), bound.GetSecond(), L"");
}

void CAMSEdit::TimeBehavior::ShowRangeWarning() {
    if (Host())
        Host()->ShowWarning(L"Please specify a time between " + FormatBound(m_minimum) + L" and " +
                            FormatBound(m_maximum) + L".");
}

// --- Typing --------------------------------------------------------------------------------------

std::pair<wchar_t, wchar_t> CAMSEdit::TimeBehavior::HourDigitBounds(int digit, wchar_t first) const {
    if (digit == 0)
        return {L'0', Clock12() ? L'1' : L'2'};
    const wchar_t low = first == L'0' && Clock12() ? L'1' : L'0';
    const wchar_t high = first == L'2' ? L'3' : (first == L'1' && Clock12() ? L'2' : L'9');
    return {low, high};
}

void CAMSEdit::TimeBehavior::HandleDesignatorChar(wchar_t ch) {
    IEditHost* host = Host();
    if (!Clock12() || !std::iswprint(wint_t(ch)))
        return;
    const std::wstring designator = GetAmPm();
    if (designator.empty())
        return;
    const std::wstring text = host->Text();
    const int designatorAt = int(text.size() - designator.size());
    int start = 0, end = 0;
    host->GetSel(&start, &end);
    const wchar_t upper = wchar_t(std::towupper(wint_t(ch)));
    if (upper == L'A' || upper == L'P') {
        SetAmPm(upper == L'A');
        // On the designator or the space before it, the caret moves past the letter typed.
        if (start >= designatorAt - 1)
            host->SetSel(designatorAt + 1, designatorAt + 1);
        return;
    }
    if (start >= designatorAt && start < int(text.size()) &&
        upper == wchar_t(std::towupper(wint_t(text[size_t(start)]))))
        host->SetSel(start + 1, start + 1);
}

void CAMSEdit::TimeBehavior::HandleChar(wchar_t ch) {
    IEditHost* host = Host();
    if (!host || host->IsReadOnly())
        return;
    int start = 0, end = 0;
    host->GetSel(&start, &end);
    const std::wstring text = host->Text();
    const int length = int(text.size());
    const bool atEnd = start >= length;

    if (!std::iswprint(wint_t(ch))) {
        HandleFixedControlChar(ch, start, length);
        return;
    }

    const bool seconds = (m_flags & WithSeconds) != 0;
    const bool digit = IsDigit(ch);
    const auto put = [&](const std::wstring& with) {
        if (!CanEnterChar(ch))
            return false;
        Overwrite(start, with);
        return true;
    };
    // The separator before a field, or a digit for that field typed in its place.
    const auto separatorOrNextField = [&]() {
        if (ch == m_separator) {
            if (!CanEnterChar(ch))
                return true;
            if (start < length && text[size_t(start)] == L' ') {
                host->SetSel(start, start);
                host->ReplaceSel(std::wstring(1, m_separator), true);
            } else {
                Overwrite(start, std::wstring(1, m_separator));
            }
            return true;
        }
        if (!IsMinuteFirst(ch) || !CanEnterChar(m_separator))
            return false;
        if (start < length && text[size_t(start)] == L' ') {
            host->SetSel(start, start);
            host->ReplaceSel(std::wstring(1, m_separator), true);
        } else {
            Overwrite(start, std::wstring(1, m_separator));
        }
        m_edit->OnChar(ch);
        return true;
    };

    bool taken = false;
    switch (start - m_timeStart) {
    case 0:
        if (digit && Within(ch, HourDigitBounds(0, 0))) {
            taken = put(std::wstring(1, ch));
            const int hour = GetHour();
            if (taken && hour >= 0 && (hour < LowestHour() || hour > HighestHour())) {
                Overwrite(start + 1, std::wstring(1, HourDigitBounds(1, ch).first));
                host->SetSel(start + 1, start + 2);
            }
        } else if (digit && atEnd && Within(ch, HourDigitBounds(1, L'0'))) {
            taken = put(std::wstring{L'0', ch});
        }
        break;
    case 1:
        if (digit) {
            taken = Within(ch, HourDigitBounds(1, text[size_t(start) - 1])) && put(std::wstring(1, ch));
        } else if (ch == m_separator && atEnd && IsDigit(text[size_t(start) - 1])) {
            const int hour = text[size_t(start) - 1] - L'0';
            if (hour >= LowestHour() && hour <= HighestHour() && CanEnterChar(ch)) {
                host->SetSel(start - 1, start);
                host->ReplaceSel(std::wstring{L'0', text[size_t(start) - 1], m_separator}, true);
                taken = true;
            }
        }
        break;
    case 2: taken = separatorOrNextField(); break;
    case 3:
        if (digit && IsMinuteFirst(ch) && put(std::wstring(1, ch))) {
            taken = true;
            if (GetMinute() >= 60) {
                Overwrite(start + 1, L"0");
                host->SetSel(start + 1, start + 2);
            }
        }
        break;
    case 4:
        if (digit && put(std::wstring(1, ch))) {
            taken = true;
            if (!seconds)
                CompleteDesignator();
        }
        break;
    case 5:
        if (seconds) {
            taken = separatorOrNextField();
        } else if (Clock12() && ch == L' ' && put(L" ")) {
            taken = true;
            CompleteDesignator();
        }
        break;
    case 6: taken = seconds && digit && IsMinuteFirst(ch) && put(std::wstring(1, ch)); break;
    case 7:
        if (seconds && digit && put(std::wstring(1, ch))) {
            taken = true;
            CompleteDesignator();
        }
        break;
    case 8: taken = seconds && Clock12() && ch == L' ' && put(L" "); break;
    default: break;
    }
    if (!taken)
        HandleDesignatorChar(ch);
}

bool CAMSEdit::TimeBehavior::StepTime(UINT key) {
    IEditHost* host = Host();
    int start = 0, end = 0;
    host->GetSel(&start, &end);
    const int at = start - m_timeStart;
    if (at < 0)
        return false;
    const bool up = key == EditKeyUp;
    const bool seconds = (m_flags & WithSeconds) != 0;
    const auto step = [&](int value, void (TimeBehavior::*set)(int)) {
        if (value < 0)
            return;
        if (up && value < 59)
            (this->*set)(value + 1);
        else if (!up && value > 0)
            (this->*set)(value - 1);
    };
    if (at <= 2) {
        const int hour = GetHour();
        if (hour < 0)
            return true;
        if (!Clock12()) {
            if (up && hour < 23)
                SetHour(hour + 1);
            else if (!up && hour > 0)
                SetHour(hour - 1);
            return true;
        }
        // The 12-hour clock steps through noon and midnight with the designator.
        const std::wstring designator = GetAmPm();
        const bool pm = designator == m_pm;
        if (up) {
            if (hour == 11 && !pm) {
                SetHour(12);
                if (!designator.empty())
                    SetAmPm(FALSE);
            } else if (hour == 12) {
                SetHour(1);
            } else if (hour >= 1 && hour < 11) {
                SetHour(hour + 1);
            }
        } else {
            if (hour == 12 && pm) {
                SetHour(11);
                SetAmPm(TRUE);
            } else if (hour == 1) {
                SetHour(12);
            } else if (hour > 1 && hour < 12) {
                SetHour(hour - 1);
            }
        }
    } else if (at <= 5) {
        step(GetMinute(), &TimeBehavior::SetMinute);
    } else if (seconds && at <= 8) {
        step(GetSecond(), &TimeBehavior::SetSecond);
    } else if (Clock12()) {
        const std::wstring designator = GetAmPm();
        if (!designator.empty())
            SetAmPm(designator != m_am);
    }
    return true;
}

void CAMSEdit::TimeBehavior::HandleKeyDown(UINT key) {
    HandleFixedKeyDown(key, [&] { StepTime(key); });
}

// --- Filtering and leaving -----------------------------------------------------------------------

std::wstring CAMSEdit::TimeBehavior::FilterText() {
    if (Text().empty())
        return {};
    if (ReadTime(false, nullptr))
        return FormatTime(GetHour(), GetMinute(), GetSecond(), GetAmPm());
    int hour = GetHour(), minute = GetMinute(), second = GetSecond();
    if (hour < 0 && minute < 0 && second < 0) {
        const CTime now = CTime::GetCurrentTime();
        return FormatTime(now.GetHour(), now.GetMinute(), now.GetSecond(), L"");
    }
    const std::wstring designator = GetAmPm();
    // With a designator the hour counts on the 12-hour clock.
    const bool twelve = Clock12() && (designator == m_am || designator == m_pm);
    hour = twelve ? std::clamp(hour, 1, 12) : std::clamp(hour, 0, 23);
    return FormatTime(hour, std::clamp(minute, 0, 59), std::clamp(second, 0, 59), designator);
}

void CAMSEdit::TimeBehavior::FixOnLeave(bool empty) {
    BlankOrRefresh(empty);
    const COleDateTime time = GetTime();
    if (time.IsValid() && time < m_minimum)
        SetTime(m_minimum);
    else if (time.IsValid() && time > m_maximum)
        SetTime(m_maximum);
}

void CAMSEdit::TimeBehavior::HandleKillFocus() { LeaveCheckedValue(); }
