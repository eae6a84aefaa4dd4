#include "Foundation/ValueAnimator.h"

#include <cmath>
#include <limits>

CValueAnimator::CValueAnimator(IAnimatorTicks* ticks, Clock clock) : m_ticks(ticks), m_clock(std::move(clock)) {}

CValueAnimator::~CValueAnimator() {
    Stop();
}

void CValueAnimator::SetCallback(Callback callback, void* userData) {
    m_callback = callback;
    m_userData = userData;
}

int CValueAnimator::PeriodMs(double interval) {
    const double ms = std::trunc(interval * 1000);
    if (!(ms >= 1)) return 1;
    return ms >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(ms);
}

int CValueAnimator::Start(double duration, double interval, double startValue, double endValue) {
    Stop();
    // Also refuses NaN, negative times and infinite values, which would never end or report.
    if (startValue == endValue || !(duration > 0) || !(interval > 0) || !std::isfinite(duration) ||
        !std::isfinite(startValue) || !std::isfinite(endValue) || !m_ticks)
        return 0;
    m_duration = duration;
    m_interval = interval;
    m_start = startValue;
    m_end = endValue;
    m_difference = endValue - startValue;
    if (!m_ticks->StartTicks(this, PeriodMs(interval))) return 0;
    m_running = true;
    if (m_clock)
        m_startTime = m_clock();
    else
        m_stopwatch.Restart();
    return 1;
}

int CValueAnimator::Stop() {
    if (!m_running) return 0;
    m_running = false;
    m_ticks->StopTicks();
    return 1;
}

double CValueAnimator::Elapsed() const {
    return m_clock ? m_clock() - m_startTime : double(m_stopwatch.ElapsedSeconds());
}

double CValueAnimator::GetValue() const {
    if (!m_running) return m_end;
    const double t = Elapsed();
    if (t > m_duration) return m_end;
    return m_start + t * m_difference / m_duration;
}

void CValueAnimator::OnTick() {
    if (!m_running) return;
    if (Elapsed() >= m_duration) Stop();
    const double value = GetValue();
    // Last: the callback may restart, stop or end the animator.
    if (m_callback) m_callback(m_userData, value);
}

int CValueAnimator::MessageValue(double value) {
    const double v = std::trunc(double(float(value)));
    if (std::isnan(v)) return 0;
    if (v <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (v >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return int(v);
}
