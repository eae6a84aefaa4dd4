// The rules behind the two small value dialogs of the advanced search, kept apart from their
// windows: the signed fraction's accept-and-preview step and the date-time range's kind and
// preset ranges.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Foundation/DateTime.h"
#include "Win/WinTime.h"
#include "Win/WinTypes.h"

// A signed fraction as the rational dialog edits it: numerator and denominator are kept
// non-negative and the sign lives in the negative flag alone, so the preview never shows two signs.
class RationalValueModel {
public:
    // The largest numerator the edit takes; the smallest int has no positive counterpart.
    static constexpr int64_t kNumeratorLimit = 2147483647;

    // A denominator of 0 is taken as 1.
    RationalValueModel(int32_t numerator, int32_t denominator, bool negative);

    // A typed numerator: false (nothing changes) past the limit; a negative one flips the flag.
    bool TypeNumerator(int64_t value);
    // A typed denominator: 0 keeps the last accepted one (the edit shows it again); a negative one
    // flips the flag and is stored positive; false for a value that has no 32-bit magnitude.
    bool TypeDenominator(int64_t value);
    void SetNegative(bool negative);

    int32_t Numerator() const { return numerator_; }
    int32_t Denominator() const { return denominator_; }
    bool IsNegative() const { return negative_; }
    bool CanConfirm() const { return denominator_ != 0; }
    // "%d/%d", or "-%d/%d" with the flag.
    std::wstring Preview() const;

private:
    int32_t numerator_ = 0;
    int32_t denominator_ = 1;
    bool negative_ = false;
};

// The range kinds the time-range dialog writes back.
enum : int32_t { kTimeRangeUpTo = 4, kTimeRangeFrom = 6, kTimeRangeBetween = 7 };

enum class TimeRangeEnd { Valid, Off, Error };

// The kind the two ends give, or none (OK disabled, the kind kept) when neither or an erroneous
// one is usable.
std::optional<int32_t> TimeRangeKind(TimeRangeEnd from, TimeRangeEnd to);

enum class TimeRangePreset { Today, LastSevenDays, LastMonth, LastYear };

struct TimeRangeBounds {
    SYSTEMTIME from{}, to{};
};

// The preset's bounds for the local time `now`.
TimeRangeBounds PresetRange(TimeRangePreset preset, const SYSTEMTIME& now);
// The leap-year rule and the month lengths are the platform's (Win/WinTime.h, Foundation/DateTime.h).
using win::IsLeapYear;
