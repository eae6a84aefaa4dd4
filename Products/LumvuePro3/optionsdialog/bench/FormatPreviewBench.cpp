// The display page's preview on every keystroke beside formatting the same two patterns alone,
// same run. Goal: at most 1.5x (the preview has to keep up with typing).
#include <benchmark/benchmark.h>

#include "OptionsDialog/DisplayPageText.h"

namespace {

SYSTEMTIME Sample() {
    SYSTEMTIME t{};
    t.wYear = 2024;
    t.wMonth = 3;
    t.wDay = 7;
    t.wDayOfWeek = 4;
    t.wHour = 15;
    t.wMinute = 4;
    t.wSecond = 9;
    return t;
}

const std::wstring kDate = L"MMMM d, yyyy";
const std::wstring kTime = L"h:mm:ss tt";

// A keystroke: the typed text checked, then the preview rebuilt.
void BM_PreviewPerKeystroke(benchmark::State& state) {
    const SYSTEMTIME sample = Sample();
    for (auto _ : state) {
        const FormatTextCheck check = CheckFormatText(kDate, long(kDate.size()), kDate, kDateFormatLetters);
        benchmark::DoNotOptimize(FormatPreview(L"Sample", true, check.text, kTime, sample));
    }
}
BENCHMARK(BM_PreviewPerKeystroke);

void BM_FormatTimePatternAlone(benchmark::State& state) {
    const SYSTEMTIME sample = Sample();
    const UserLocale& locale = GetUserLocale();
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatTimePattern(kDate, sample, locale));
        benchmark::DoNotOptimize(FormatTimePattern(kTime, sample, locale));
    }
}
BENCHMARK(BM_FormatTimePatternAlone);

}  // namespace
