#include "Foundation/DeltaTimer.h"

#include <atomic>
#include <cmath>
#include <cwchar>

#include "Foundation/TextHelpers.h"
#include "Foundation/Trace.h"

namespace {
constexpr size_t kTimerLineSize = 512;

// A line that does not fit is traced cut short.
template <class... Args>
void FormatLine(wchar_t (&line)[kTimerLineSize], const wchar_t* format, Args... args) {
    line[0] = 0;
    if (std::swprintf(line, kTimerLineSize, format, args...) < 0) line[kTimerLineSize - 1] = 0;
}
}

namespace {
std::atomic<DeltaTimer::Clock> g_clock{nullptr};
}

void DeltaTimer::SetClock(Clock clock) { g_clock = clock; }

int64_t DeltaTimer::Now() {
    if (const Clock clock = g_clock.load()) return clock();
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

DeltaTimer::DeltaTimer(const wchar_t* label) {
    if (label) m_label = DuplicateString(label);
    using Period = std::chrono::steady_clock::period;
    m_frequency = double(Period::den) / double(Period::num);
    m_start = m_mark = Now();
}

DeltaTimer::~DeltaTimer() {
    if (!m_label) return;
    wchar_t line[kTimerLineSize];
    FormatLine(line, L"%ls: %5d ms\n", m_label, ElapsedMs());
    TraceOutput(line);
    delete[] m_label;
}

float DeltaTimer::ElapsedSeconds() const { return float(double(Now() - m_start) / m_frequency); }
float DeltaTimer::SecondsSinceMark() const { return float(double(Now() - m_mark) / m_frequency); }

int DeltaTimer::SecondsToMs(float seconds) { return int(std::floor(seconds * 1000.0f + 0.5f)); }

int DeltaTimer::ElapsedMs() const { return SecondsToMs(ElapsedSeconds()); }
int DeltaTimer::MsSinceMark() const { return SecondsToMs(SecondsSinceMark()); }

void DeltaTimer::Restart() { m_start = m_mark = Now(); }
void DeltaTimer::SetMark() { m_mark = Now(); }

void DeltaTimer::Trace(const wchar_t* note, bool withLap, bool restartLap) {
    const wchar_t* label = m_label ? m_label : L"DeltaTimer";
    wchar_t line[kTimerLineSize];
    if (withLap) {
        if (note)
            FormatLine(line, L"%ls (%ls): %5d ms (%5d ms)\n", label, note, ElapsedMs(), MsSinceMark());
        else
            FormatLine(line, L"%ls: %5d ms (%5d ms)\n", label, ElapsedMs(), MsSinceMark());
    } else {
        if (note)
            FormatLine(line, L"%ls (%ls): %5d ms\n", label, note, ElapsedMs());
        else
            FormatLine(line, L"%ls: %5d ms\n", label, ElapsedMs());
    }
    TraceOutput(line);
    if (restartLap) SetMark();
}
