/*
 * Tracks one fade and reports its end once per Begin: notify is 1 at alpha 0, 0 at alpha 255 and
 * -1 when there is nothing to report.
 */
#include "Controls/FadeState.h"

void CFadeState::Begin(bool fadeOut) {
    m_fade_out = fadeOut;
    m_done = false;
}

CFadeState::Step CFadeState::OnAnimationStep(double alpha) {
    Step step{int(alpha) & 0xFF, -1};
    if (!m_done && (alpha == 0 || alpha == 255)) {
        m_done = true;
        step.notify = alpha == 0 ? 1 : 0;
    }
    return step;
}

CFadeState::Step CFadeState::FinishAtOnce(bool windowCreated) {
    m_done = true;
    return {int(EndValue()), windowCreated ? (m_fade_out ? 1 : 0) : -1};
}
