// The rational dialog's accept rules and the time-range dialog's kinds and presets.
#include "BrowserSearch/SearchValueModels.h"
#include "SearchTestSupport.h"

namespace SearchValueModelsTest_cpp {
namespace {
namespace {

// The model holds the sign apart from the two numbers, so the numerator stays at 0 or above and
// the denominator above 0. A negative entry flips the sign and leaves its magnitude.
TEST(RationalValueModel, AcceptsAndPreviews) {
    struct Case {
        const char* name;
        int32_t n, d;
        bool negative;
        std::vector<std::pair<char, int64_t>> typed;  // 'n' numerator, 'd' denominator, 'm' the box
        std::wstring preview;
        bool confirm;
    };
    // With the box set, typing -5 as denominator flips the sign back, giving 3/5. The opening sign
    // comes from the flag, so -3 without it shows 3/1. INT32_MIN has no positive counterpart in 32
    // bits: opened, it is held at 2147483647; typed, it is refused and 6/4 stays.
    const Case cases[] = {
        {"zero denominator opened as 1", -3, 0, false, {}, L"3/1", true},
        {"box and typed values", 0, 1, false, {{'m', 1}, {'n', 1}, {'d', 250}}, L"-1/250", true},
        {"typed 0 keeps the last", 2, 7, false, {{'d', 0}}, L"2/7", true},
        {"negative denominator flips the sign", 3, 1, false, {{'d', -5}}, L"-3/5", true},
        {"twice negative is positive", 3, 1, true, {{'d', -5}}, L"3/5", true},
        {"negative numerator flips the sign", 0, 4, false, {{'n', -9}}, L"-9/4", true},
        {"smallest int refused", 6, 4, false, {{'n', -2147483648LL}}, L"6/4", true},
        {"largest accepted", 0, 4, false, {{'n', 2147483647}, {'n', -2147483647}}, L"-2147483647/4", true},
        {"smallest int opened", INT32_MIN, 3, false, {}, L"2147483647/3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RationalValueModel model(c.n, c.d, c.negative);
        for (const auto& [what, value] : c.typed) {
            if (what == 'n') model.TypeNumerator(value);
            if (what == 'd') model.TypeDenominator(value);
            if (what == 'm') model.SetNegative(value != 0);
        }
        EXPECT_EQ(model.Preview(), c.preview);
        EXPECT_EQ(model.CanConfirm(), c.confirm);
        EXPECT_GT(model.Denominator(), 0);
        EXPECT_GE(model.Numerator(), 0);
    }
    RationalValueModel model(1, 1, false);
    EXPECT_FALSE(model.TypeNumerator(-2147483648LL));
    EXPECT_FALSE(model.TypeNumerator(2147483648LL));
    // A typed 0 is accepted as an entry but does not replace the denominator, so true does not
    // mean that the value has changed.
    EXPECT_TRUE(model.TypeDenominator(0));
    EXPECT_EQ(model.Denominator(), 1);
}

TEST(TimeRange, KindRule) {
    using E = TimeRangeEnd;
    struct Case {
        E from, to;
        std::optional<int32_t> kind;
    };
    // The kinds are the operators of a date criterion: 7 between, 6 from, 4 up to. An end that is
    // off leaves the other to decide, while an end in error yields no kind at all, even beside a
    // valid one.
    for (const Case& c : {Case{E::Valid, E::Valid, 7}, Case{E::Valid, E::Off, 6}, Case{E::Off, E::Valid, 4},
                          Case{E::Off, E::Off, std::nullopt}, Case{E::Error, E::Valid, std::nullopt},
                          Case{E::Valid, E::Error, std::nullopt}}) {
        EXPECT_EQ(TimeRangeKind(c.from, c.to), c.kind);
    }
}

// The hour defaults to 10 rather than 0, so a preset that keeps the time of day differs visibly
// from Today, which replaces it.
SYSTEMTIME At(int y, int m, int d, int h = 10, int mi = 0, int s = 0) {
    SYSTEMTIME t{};
    t.wYear = WORD(y), t.wMonth = WORD(m), t.wDay = WORD(d), t.wHour = WORD(h), t.wMinute = WORD(mi), t.wSecond = WORD(s);
    return t;
}

std::string Text(const SYSTEMTIME& t) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    return text;
}

TEST(TimeRange, Presets) {
    using P = TimeRangePreset;
    struct Case {
        SYSTEMTIME now;
        P preset;
        const char* from;
        const char* to;
    };
    // Today covers the whole day; the others end at now and keep its time. A day the target month
    // lacks falls back to its last: 31 March gives 29 February in 2024 and 28 in 2023. Seven days
    // before 3 March is 3 - 7 = -4, plus the length of February: 24 in 2023, 25 in 2024.
    const Case cases[] = {
        {At(2024, 2, 29), P::Today, "2024-02-29 00:00:00", "2024-02-29 23:59:59"},
        {At(2024, 2, 29), P::LastSevenDays, "2024-02-22 10:00:00", "2024-02-29 10:00:00"},
        {At(2024, 2, 29), P::LastMonth, "2024-01-29 10:00:00", "2024-02-29 10:00:00"},
        {At(2024, 2, 29), P::LastYear, "2023-02-28 10:00:00", "2024-02-29 10:00:00"},
        {At(2023, 3, 3), P::LastSevenDays, "2023-02-24 10:00:00", "2023-03-03 10:00:00"},
        {At(2024, 3, 3), P::LastSevenDays, "2024-02-25 10:00:00", "2024-03-03 10:00:00"},
        {At(2024, 1, 2), P::LastSevenDays, "2023-12-26 10:00:00", "2024-01-02 10:00:00"},
        {At(2024, 3, 31), P::LastMonth, "2024-02-29 10:00:00", "2024-03-31 10:00:00"},
        {At(2023, 3, 31), P::LastMonth, "2023-02-28 10:00:00", "2023-03-31 10:00:00"},
        {At(2024, 1, 31), P::LastMonth, "2023-12-31 10:00:00", "2024-01-31 10:00:00"},
        {At(2025, 3, 1), P::LastYear, "2024-03-01 10:00:00", "2025-03-01 10:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.now) + " preset " + std::to_string(int(c.preset)));
        const TimeRangeBounds range = PresetRange(c.preset, c.now);
        EXPECT_EQ(Text(range.from), c.from);
        EXPECT_EQ(Text(range.to), c.to);
    }
    // 2000 divides by 400 and is a leap year; 1900 divides by 100 but not by 400 and is not.
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
}

}  // namespace
}  // namespace
}  // namespace SearchValueModelsTest_cpp
