// A year view's paint of its texts: the name tables rebuilt and the titles of the 24 months of a
// 6 × 4 grid in the year-month pattern, beside the peer in the same run: strftime_l of the same
// dates with "%B %Y" into a buffer.
#include <benchmark/benchmark.h>

#include <clocale>
#include <ctime>
#include <locale.h>

#include "BrowserCalendar/CalendarTexts.h"

namespace {

constexpr int kTitles = 24;

void NameTablesAndTitlesPerPaint(benchmark::State& state) {
    const CalendarLocaleFacts facts = ReadCalendarLocaleFacts();
    wchar_t title[80];
    for (auto _ : state) {
        BuildCalendarNameTables(facts);
        for (int i = 0; i < kTitles; ++i) {
            FormatCalendarYearMonth(CalDateTime(2007 + i / 12, i % 12 + 1, 1, 0, 0, 0), title, 80);
            benchmark::DoNotOptimize(title);
        }
        benchmark::DoNotOptimize(CalendarNames());
    }
    state.SetItemsProcessed(state.iterations() * kTitles);
}
BENCHMARK(NameTablesAndTitlesPerPaint);

void StrftimeTitlesPerPaint(benchmark::State& state) {
    locale_t locale = newlocale(LC_ALL_MASK, "", locale_t(0));
    if (!locale) locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    char title[80];
    for (auto _ : state) {
        for (int i = 0; i < kTitles; ++i) {
            std::tm date{};
            date.tm_year = 107 + i / 12;
            date.tm_mon = i % 12;
            date.tm_mday = 1;
            benchmark::DoNotOptimize(strftime_l(title, sizeof title, "%B %Y", &date, locale));
            benchmark::DoNotOptimize(title);
        }
    }
    freelocale(locale);
    state.SetItemsProcessed(state.iterations() * kTitles);
}
BENCHMARK(StrftimeTitlesPerPaint);

}  // namespace
