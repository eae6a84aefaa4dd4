// Moves a number linearly from a start value to an end value over a given time and
// reports the current value at a fixed interval, for fades and smooth transitions. The
// animator has no timer of its own: a tick source calls OnTick (the window adapter,
// FoundationUI/WxValueAnimator.h, uses a wxTimer), and every report is made on the tick
// source's thread. One report per interval, then a final one with the end value.
#pragma once

#include <functional>

#include "Foundation/DeltaTimer.h"

class CValueAnimator;

// Calls the animator's OnTick every period until stopped.
class IAnimatorTicks {
public:
    virtual ~IAnimatorTicks() = default;
    virtual bool StartTicks(CValueAnimator* animator, int periodMs) = 0;
    virtual void StopTicks() = 0;
};

class CValueAnimator {
public:
    typedef void (*Callback)(void* userData, double value);
    // Seconds on a steady clock; by default the animator's own stopwatch.
    using Clock = std::function<double()>;

    static constexpr int kDefaultMessage = 1024;

    explicit CValueAnimator(IAnimatorTicks* ticks, Clock clock = {});
    ~CValueAnimator();
    CValueAnimator(const CValueAnimator&) = delete;
    CValueAnimator& operator=(const CValueAnimator&) = delete;

    void SetCallback(Callback callback, void* userData);
    // Nonzero when started. Stops a running animation first; nothing starts for equal
    // values, a duration or an interval that is not a positive number, or a tick source
    // that refuses.
    int Start(double duration, double interval, double startValue, double endValue);
    // 1 when an animation was running.
    int Stop();
    // The end value unless running; else the value for the time since the start.
    double GetValue() const;
    bool IsRunning() const { return m_running; }

    // The tick: stops once the duration has passed, then reports the value. The callback
    // may stop or restart the animator.
    void OnTick();

    // A value as a window message carries it: through a 32-bit float, truncated, and held
    // inside the int range.
    static int MessageValue(double value);
    // The timer period of an interval in seconds: whole milliseconds, at least 1.
    static int PeriodMs(double interval);

private:
    double Elapsed() const;

    IAnimatorTicks* m_ticks;
    Clock m_clock;
    DeltaTimer m_stopwatch;
    double m_startTime = 0;
    double m_duration = 0, m_interval = 0;
    double m_start = 0, m_end = 0, m_difference = 0;
    bool m_running = false;
    Callback m_callback = nullptr;
    void* m_userData = nullptr;
};
