// The rational and time-range value rules.
#include "BrowserSearch/SearchValueModels.h"

#include <cstdint>
#include <cwchar>

// Holds a fraction as two magnitudes and a separate sign flag, and turns time-range choices into
// kinds and bounds. Typed values are range-checked first, and a negative one flips the flag, so
// typing -3 while the flag is set makes the fraction positive again. The constructor adjusts its
// input instead of refusing it, which leaves Preview a denominator above zero. The two time
// functions keep no state and work from their arguments alone.
RationalValueModel::RationalValueModel(int32_t numerator, int32_t denominator, bool negative)
    : denominator_(denominator == 0 ? 1 : denominator), negative_(negative) {
    // The smallest int is clamped: its absolute value does not exist in 32 bits.
    const int64_t n = numerator;
    numerator_ = int32_t(n < 0 ? (-n > kNumeratorLimit ? kNumeratorLimit : -n) : n);
    if (denominator_ < 0) {
        // Negating the smallest int would overflow, so it becomes the largest one.
        denominator_ = denominator_ == INT32_MIN ? INT32_MAX : -denominator_;
        negative_ = !negative_;
    }
}

bool RationalValueModel::TypeNumerator(int64_t value) {
    if (value > kNumeratorLimit || value < -kNumeratorLimit) return false;
    if (value < 0) {
        negative_ = !negative_;
        value = -value;
    }
    numerator_ = int32_t(value);
    return true;
}

bool RationalValueModel::TypeDenominator(int64_t value) {
    // Zero reports success although nothing is stored, unlike a value out of range.
    if (value == 0) return true;  // the last accepted one stays
    if (value > kNumeratorLimit || value < -kNumeratorLimit) return false;
    if (value < 0) {
        negative_ = !negative_;
        value = -value;
    }
    denominator_ = int32_t(value);
    return true;
}

void RationalValueModel::SetNegative(bool negative) { negative_ = negative; }

std::wstring RationalValueModel::Preview() const {
    wchar_t text[40];
    // The longest text is 22 characters: a sign, two ten-digit numbers and the slash.
    std::swprintf(text, 40, negative_ ? L"-%d/%d" : L"%d/%d", numerator_, denominator_);
    return text;
}

// Two ends that are Off, or an end neither Valid nor Off, give no kind.
std::optional<int32_t> TimeRangeKind(TimeRangeEnd from, TimeRangeEnd to) {
    if (from == TimeRangeEnd::Valid && to == TimeRangeEnd::Valid) return kTimeRangeBetween;
    if (from == TimeRangeEnd::Valid && to == TimeRangeEnd::Off) return kTimeRangeFrom;
    if (from == TimeRangeEnd::Off && to == TimeRangeEnd::Valid) return kTimeRangeUpTo;
    return std::nullopt;
}

TimeRangeBounds PresetRange(TimeRangePreset preset, const SYSTEMTIME& now) {
    TimeRangeBounds range;
    range.to = now;
    range.to.wMilliseconds = 0;
    range.from = range.to;
    SYSTEMTIME& from = range.from;
    const auto previousMonth = [&] {
        if (from.wMonth == 1) {
            from.wMonth = 12;
            --from.wYear;
        } else {
            --from.wMonth;
        }
    };
    switch (preset) {
    case TimeRangePreset::Today:
        from.wHour = from.wMinute = from.wSecond = 0;
        range.to.wHour = 23;
        range.to.wMinute = range.to.wSecond = 59;
        break;
    case TimeRangePreset::LastSevenDays:
        // From day 8 on, taking off 7 still leaves a day of the same month.
        if (from.wDay >= 8) {
            from.wDay -= 7;
        } else {
            previousMonth();
            // 3 March 2024 moves to February first, then 3 + 29 - 7 gives day 25.
            from.wDay = WORD(from.wDay + DaysInMonth(from.wYear, from.wMonth) - 7);
        }
        break;
    case TimeRangePreset::LastMonth:
        previousMonth();
        // 31 March 2023 becomes 28 February.
        if (from.wDay > DaysInMonth(from.wYear, from.wMonth)) from.wDay = WORD(DaysInMonth(from.wYear, from.wMonth));
        break;
    case TimeRangePreset::LastYear:
        --from.wYear;
        // The year before a leap year has no 29 February.
        if (from.wMonth == 2 && from.wDay == 29) from.wDay = 28;
        break;
    }
    return range;
}
