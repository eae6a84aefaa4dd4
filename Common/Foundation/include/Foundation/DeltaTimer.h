// High-resolution timer for measuring and pacing work, on the steady clock.
#pragma once

#include <chrono>
#include <cstdint>

class DeltaTimer {
public:
    explicit DeltaTimer(const wchar_t* label = nullptr);
    // With a label, traces "label: N ms".
    ~DeltaTimer();
    DeltaTimer(const DeltaTimer&) = delete;
    DeltaTimer& operator=(const DeltaTimer&) = delete;

    float ElapsedSeconds() const;
    float SecondsSinceMark() const;
    int ElapsedMs() const;
    int MsSinceMark() const;
    void Restart();
    void SetMark();
    void Trace(const wchar_t* note, bool withLap, bool restartLap);

    // Seconds to whole milliseconds, rounded half up.
    static int SecondsToMs(float seconds);

    // Tests pace timed work with a clock of their own (ticks of the steady clock); null puts the
    // steady clock back.
    using Clock = int64_t (*)();
    static void SetClock(Clock clock);

private:
    static int64_t Now();

    wchar_t* m_label = nullptr;
    int64_t m_start = 0;
    int64_t m_mark = 0;
    double m_frequency = 0;
};
