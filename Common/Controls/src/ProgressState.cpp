/*
 * Tracks a progress bar's position in two modes: a fill that moves in ticks towards a target, and
 * a marquee block that runs round. The bool results tell the caller whether something changed.
 */
#include "Controls/ProgressState.h"

#include <algorithm>

bool CProgressState::SetRange(int min, int max) {
    if (m_marquee || max < min) return false;
    m_min = min;
    m_max = max;
    m_target = std::min(m_target, max);
    m_pos = std::min(m_pos, m_target);
    return true;
}

bool CProgressState::SetPos(int pos, bool immediate) {
    if (m_marquee) return false;
    pos = std::clamp(pos, m_min, m_max);
    // Going back, or an immediate change, jumps at once; going forward only sets the target and
    // leaves the movement to OnFillTick.
    if (pos <= m_pos || immediate) {
        m_pos = m_target = pos;
        return true;
    }
    m_target = pos;
    return false;
}

bool CProgressState::StartMarquee() {
    m_pos = 0;
    if (m_marquee) return false;
    m_marquee = true;
    // The marquee replaces the range, and StopMarquee doesn't restore it.
    m_min = 0;
    m_max = kMarqueeMax;
    return true;
}

bool CProgressState::StopMarquee() {
    if (!m_marquee) return false;
    m_marquee = false;
    m_pos = 0;
    return true;
}

bool CProgressState::OnFillTick() {
    if (m_marquee || m_pos >= m_target) return false;
    // A fifth of the range, but at least 1: a range below 4 would never reach its target.
    const int step = std::max(1, (m_max - m_min + 1) / 5);
    // In a range of 0 to 100 the step is 20, so a target of 50 is reached as 20, 40, 50.
    m_pos = std::min(m_pos + step, m_target);
    return true;
}

bool CProgressState::OnMarqueeTick() {
    if (!m_marquee) return false;
    m_pos = m_pos + 1 > m_max ? m_min : m_pos + 1;
    return true;
}

int CProgressState::MarqueeEnd(int width) const {
    const long long s = width / 3;
    // The end runs past the width by a third, letting the block slide out fully. At width 90 and
    // half of m_max it is 60, and MarqueeStart gives 30.
    return m_max ? int((width + s) * m_pos / m_max) : 0;
}

int CProgressState::FillLength(int width) const {
    if (m_marquee) return std::min(width, MarqueeEnd(width));
    if (m_max == 0) return int(static_cast<long long>(width) * m_pos);
    return int(static_cast<long long>(width) * m_pos / m_max);
}

int CProgressState::MarqueeStart(int width) const {
    return std::max(0, MarqueeEnd(width) - width / 3);
}
