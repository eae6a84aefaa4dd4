/*
 * Keeps the auto-hide phase of a pane as a set of flags: hover and click requests are refused
 * unless the current phase allows them, while the Finish calls set the end phase unconditionally.
 */
#include "Chrome/BasePaneState.h"

void BasePaneState::SetAutoHide(bool on) {
    m_autoHide = on;
    if (on) {
        m_hoverWait = m_expanding = m_collapsed = m_expanded = false;
        m_collapsing = true;
    } else {
        m_hoverWait = m_closeWait = false;
    }
}

bool BasePaneState::OnGripHover() {
    if (!m_autoHide || !m_collapsed || m_hoverWait) return false;
    m_hoverWait = true;
    return true;
}

bool BasePaneState::OnGripClick() { return StartExpanding(); }

bool BasePaneState::StartExpanding() {
    // A pane that is still collapsing can be turned round, so a click need not wait for
    // FinishCollapsing.
    if (!m_autoHide || !(m_collapsed || m_collapsing)) return false;
    m_hoverWait = m_collapsing = m_expanded = m_collapsed = false;
    m_expanding = true;
    return true;
}

void BasePaneState::FinishExpanding() {
    m_expanding = false;
    m_expanded = true;
    m_closeWait = true;
}

void BasePaneState::FinishCollapsing() {
    m_collapsing = m_expanded = m_closeWait = false;
    m_collapsed = true;
}
