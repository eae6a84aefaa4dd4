#include "Foundation/DateTime.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "Win/WinTime.h"

namespace {

// The Gregorian calendar repeats every 400 years.
constexpr int64_t kDaysPer400Years = 146097;

struct Wide {
    int64_t year, month, day, hour, minute, second;
};

Wide Widen(const CDateTimeValue& v) { return {v.year, v.month, v.day, v.hour, v.minute, v.second}; }

int Narrow(int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

void Store(CDateTimeValue& v, const Wide& w) {
    v.Set(Narrow(w.year), Narrow(w.month), Narrow(w.day), Narrow(w.hour), Narrow(w.minute), Narrow(w.second));
}

int DaysIn(int64_t year, int64_t month) { return DaysInMonth(int(year % 400), int(month)); }

// Brings a month outside 1..12 into range so that the day loops can end.
void CarryMonth(Wide& w) {
    if (w.month >= 1 && w.month <= 12) return;
    int64_t m = w.month - 1;
    int64_t years = m >= 0 ? m / 12 : -((-m + 11) / 12);
    w.year += years;
    w.month = m - years * 12 + 1;
}

// Moves `value` into [0, base) by whole units of `base`, carried into `next`.
void Borrow(int64_t& value, int64_t& next, int64_t base) {
    if (value >= 0) return;
    int64_t k = (-value + base - 1) / base;
    value += k * base;
    next -= k;
}

void Carry(int64_t& value, int64_t& next, int64_t base) {
    if (value < base) return;
    next += value / base;
    value %= base;
}

bool ToSystemTimeFields(const CDateTimeValue& v, SYSTEMTIME& st) {
    st = SYSTEMTIME{};
    const int fields[] = {v.year, v.month, v.day, v.hour, v.minute, v.second};
    for (int f : fields)
        if (f < 0 || f > 0xFFFF) return false;
    st.wYear = WORD(v.year);
    st.wMonth = WORD(v.month);
    st.wDay = WORD(v.day);
    st.wHour = WORD(v.hour);
    st.wMinute = WORD(v.minute);
    st.wSecond = WORD(v.second);
    return true;
}

void NormalizeUpWide(Wide& w) {
    Carry(w.second, w.minute, 60);
    Carry(w.minute, w.hour, 60);
    Carry(w.hour, w.day, 24);
    CarryMonth(w);
    if (w.day > kDaysPer400Years) {
        int64_t cycles = (w.day - 1) / kDaysPer400Years;
        w.day -= cycles * kDaysPer400Years;
        w.year += cycles * 400;
    }
    for (int dim; w.day > (dim = DaysIn(w.year, w.month));) {
        w.day -= dim;
        if (++w.month > 12) {
            w.month -= 12;
            ++w.year;
        }
    }
}

void NormalizeDownWide(Wide& w) {
    Borrow(w.second, w.minute, 60);
    Borrow(w.minute, w.hour, 60);
    Borrow(w.hour, w.day, 24);
    CarryMonth(w);
    if (w.day <= -kDaysPer400Years) {
        int64_t cycles = -w.day / kDaysPer400Years;
        w.day += cycles * kDaysPer400Years;
        w.year -= cycles * 400;
    }
    while (w.day <= 0) {
        if (--w.month <= 0) {
            w.month += 12;
            --w.year;
        }
        w.day += DaysIn(w.year, w.month);
    }
}

}  // namespace

int DaysInMonth(int year, int month) {
    switch (month) {
        case 2: return (year % 400 == 0 || (year % 4 == 0 && year % 100 != 0)) ? 29 : 28;
        case 4: case 6: case 9: case 11: return 30;
        case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
        default: return -1;
    }
}

int FirstWeekdayOfMonth(int year, int month) {
    CDateTimeValue noon(year, month, 1, 12, 0, 0);
    FILETIME ft;
    SYSTEMTIME st;
    if (!noon.ToFileTime(ft) || !FileTimeToSystemTime(&ft, &st)) return -1;
    return st.wDayOfWeek;
}

CDateTimeValue::CDateTimeValue(const CDateTimeValue* other) {
    if (other) *this = *other;
}

CDateTimeValue::CDateTimeValue(int y, int mo, int d, int h, int mi, int s) { Set(y, mo, d, h, mi, s); }

void CDateTimeValue::Set(int y, int mo, int d, int h, int mi, int s) {
    year = y;
    month = mo;
    day = d;
    hour = h;
    minute = mi;
    second = s;
}

CDateTimeValue CDateTimeValue::SetAndCopy(int y, int mo, int d, int h, int mi, int s) {
    Set(y, mo, d, h, mi, s);
    return *this;
}

void CDateTimeValue::SetToNow() {
    SYSTEMTIME st;
    GetSystemTime(&st);
    SetFromSystemTime(st);
}

bool CDateTimeValue::ParseCompact(const wchar_t* text) {
    if (!text) return false;
    int digits[14];
    for (int i = 0; i < 14; ++i) {
        if (text[i] < L'0' || text[i] > L'9') return false;
        digits[i] = text[i] - L'0';
    }
    auto number = [&](int from, int count) {
        int v = 0;
        for (int i = from; i < from + count; ++i) v = v * 10 + digits[i];
        return v;
    };
    Set(number(0, 4), number(4, 2), number(6, 2), number(8, 2), number(10, 2), number(12, 2));
    return true;
}

std::wstring CDateTimeValue::FormatCompact() const {
    std::wstring out;
    auto put = [&out](int value, int places) {
        int64_t v = value < 0 ? -int64_t(value) : value;
        int64_t scale = 1;
        for (int i = 1; i < places; ++i) scale *= 10;
        for (; scale > 0; scale /= 10) out += wchar_t(L'0' + (v / scale) % 10);
    };
    put(year, 4);
    put(month, 2);
    put(day, 2);
    put(hour, 2);
    put(minute, 2);
    put(second, 2);
    return out;
}

void CDateTimeValue::ToSystemTime(SYSTEMTIME& out) const {
    ToSystemTimeFields(*this, out);
    FILETIME ft;
    SYSTEMTIME round;
    if (SystemTimeToFileTime(&out, &ft) && FileTimeToSystemTime(&ft, &round)) out.wDayOfWeek = round.wDayOfWeek;
}

void CDateTimeValue::SetFromSystemTime(SYSTEMTIME time) {
    Set(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond);
}

bool CDateTimeValue::ToFileTime(FILETIME& out) const {
    SYSTEMTIME st;
    return ToSystemTimeFields(*this, st) && SystemTimeToFileTime(&st, &out);
}

void CDateTimeValue::SetFromFileTime(FILETIME time) {
    SYSTEMTIME st;
    if (FileTimeToSystemTime(&time, &st)) SetFromSystemTime(st);
}

int CDateTimeValue::Compare(const CDateTimeValue& o) const {
    const int a[] = {year, month, day, hour, minute, second};
    const int b[] = {o.year, o.month, o.day, o.hour, o.minute, o.second};
    for (int i = 0; i < 6; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

CDateTimeValue CDateTimeValue::Add(int days, int hours, int minutes, int seconds) {
    Wide w = Widen(*this);
    w.day += days;
    w.hour += hours;
    w.minute += minutes;
    w.second += seconds;
    NormalizeUpWide(w);
    Store(*this, w);
    return *this;
}

CDateTimeValue CDateTimeValue::Subtract(int days, int hours, int minutes, int seconds) {
    Wide w = Widen(*this);
    w.day -= days;
    w.hour -= hours;
    w.minute -= minutes;
    w.second -= seconds;
    NormalizeDownWide(w);
    Store(*this, w);
    return *this;
}

CDateTimeValue CDateTimeValue::Plus(int days, int hours, int minutes, int seconds) const {
    CDateTimeValue copy(*this);
    return copy.Add(days, hours, minutes, seconds);
}

CDateTimeValue CDateTimeValue::Minus(int days, int hours, int minutes, int seconds) const {
    CDateTimeValue copy(*this);
    return copy.Subtract(days, hours, minutes, seconds);
}

void CDateTimeValue::NormalizeUp() {
    Wide w = Widen(*this);
    NormalizeUpWide(w);
    Store(*this, w);
}

void CDateTimeValue::NormalizeDown() {
    Wide w = Widen(*this);
    NormalizeDownWide(w);
    Store(*this, w);
}

CTimeSpanValue::CTimeSpanValue(const CTimeSpanValue* other) {
    if (other) *this = *other;
}

CTimeSpanValue::CTimeSpanValue(int d, int h, int m, int s) { Set(d, h, m, s); }

void CTimeSpanValue::Set(int d, int h, int m, int s) {
    days = d;
    hours = h;
    minutes = m;
    seconds = s;
}

CTimeSpanValue CTimeSpanValue::SetAndCopy(int d, int h, int m, int s) {
    Set(d, h, m, s);
    return *this;
}

CTimeSpanValue CTimeSpanValue::Add(int d, int h, int m, int s) {
    int64_t dd = int64_t(days) + d, hh = int64_t(hours) + h, mm = int64_t(minutes) + m, ss = int64_t(seconds) + s;
    Carry(ss, mm, 60);
    Carry(mm, hh, 60);
    Carry(hh, dd, 24);
    Set(Narrow(dd), Narrow(hh), Narrow(mm), Narrow(ss));
    return *this;
}

CTimeSpanValue CTimeSpanValue::Subtract(int d, int h, int m, int s) {
    int64_t dd = int64_t(days) - d, hh = int64_t(hours) - h, mm = int64_t(minutes) - m, ss = int64_t(seconds) - s;
    Borrow(ss, mm, 60);
    Borrow(mm, hh, 60);
    Borrow(hh, dd, 24);
    if (dd < 0) dd = 0;
    Set(Narrow(dd), Narrow(hh), Narrow(mm), Narrow(ss));
    return *this;
}

CTimeSpanValue CTimeSpanValue::Plus(int d, int h, int m, int s) const {
    CTimeSpanValue copy(*this);
    return copy.Add(d, h, m, s);
}

CTimeSpanValue CTimeSpanValue::Minus(int d, int h, int m, int s) const {
    CTimeSpanValue copy(*this);
    return copy.Subtract(d, h, m, s);
}

bool CTimeSpanValue::Equals(const CTimeSpanValue& o) const {
    return days == o.days && hours == o.hours && minutes == o.minutes && seconds == o.seconds;
}
