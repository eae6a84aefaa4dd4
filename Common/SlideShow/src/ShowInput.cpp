/*
 * Turns keys, characters, wheel, buttons and pointer moves into calls on m_target, which moves,
 * pauses or closes the show. With m_exitOnInput set, characters, the wheel, button input and real
 * pointer movement close it instead. On the end screen a left click counts only if it is pressed
 * and released on the same link, which LeftDown and LeftUp settle between them through m_pressed.
 */
#include "SlideShow/ShowInput.h"

namespace {

// Right and bottom edges are outside, so an empty rectangle holds no point and cannot be hit.
bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

int CShowInput::RectAt(int x, int y) const {
    // 1 is the restart link, 2 the end link and 0 neither; LeftUp relies on these numbers.
    if (Inside(m_restart, x, y)) return 1;
    if (Inside(m_end, x, y)) return 2;
    return 0;
}

void CShowInput::Toggle() {
    if (!m_target.HasControlWindow()) return;
    const int state = m_target.InputPlayState();
    // State 0 is playing and 1 is paused; in other states the toggle does nothing.
    if (state == 0) {
        m_target.ControlPause();
    } else if (state == 1) {
        m_target.ControlPlay();
    }
}

void CShowInput::KeyDown(ShowKey key) {
    switch (key) {
        case ShowKey::Pause: Toggle(); break;
        case ShowKey::PageUp:
        case ShowKey::Left: m_target.InputPrevious(); break;
        case ShowKey::PageDown:
        case ShowKey::Right: m_target.InputNext(); break;
        case ShowKey::Other: break;
    }
}

bool CShowInput::Char(int character) {
    // Comes before the switch, so even characters without a meaning close the show and count as
    // handled.
    if (m_exitOnInput) {
        m_target.InputClose(ShowCloseReason::Input);
        return true;
    }
    switch (character) {
        case 8: m_target.InputPrevious(); return true;
        case 27: m_target.InputClose(ShowCloseReason::Escape); return true;
        case 32: m_target.InputNext(); return true;
        case 'P':
        case 'p': Toggle(); return true;
        default: return false;
    }
}

void CShowInput::Wheel(int delta) {
    if (m_exitOnInput) {
        m_target.InputClose(ShowCloseReason::Input);
    } else if (delta < 0) {
        m_target.InputNext();
    } else if (delta > 0) {
        m_target.InputPrevious();
    }
}

void CShowInput::LeftDown(int x, int y) { m_pressed = RectAt(x, y); }

void CShowInput::LeftUp(int x, int y) {
    if (m_exitOnInput) {
        m_target.InputClose(ShowCloseReason::Input);
        return;
    }
    const int pressed = m_pressed;
    // Cleared before the returns below, so a press is used up by its release even when the end
    // screen is not showing.
    m_pressed = 0;
    if (!m_target.InputEndScreen()) {
        m_target.InputNext();
        return;
    }
    const int released = RectAt(x, y);
    if (released == 0 || released != pressed) return;
    if (released == 2) {
        m_target.InputClose(ShowCloseReason::ExitLink);
    } else if (m_target.InputManual() || !m_target.HasControlWindow()) {
        m_target.InputGoTo(0);
    } else {
        m_target.ControlPlay();
    }
}

void CShowInput::RightUp() {
    if (m_exitOnInput) {
        m_target.InputClose(ShowCloseReason::Input);
    } else if (!m_target.InputEndScreen()) {
        m_target.InputPrevious();
    }
}

void CShowInput::MiddleDown() {
    if (m_exitOnInput) {
        m_target.InputClose(ShowCloseReason::Input);
    } else {
        Toggle();
    }
}

void CShowInput::Move(int x, int y) {
    if (x == m_lastX && y == m_lastY) return;
    if (m_exitOnInput) {
        // The first message only says where the pointer rests when the saver starts.
        if (m_firstX == -1 && m_firstY == -1) {
            m_firstX = x;
            m_firstY = y;
        } else if (x != m_firstX || y != m_firstY) {
            m_target.InputClose(ShowCloseReason::Input);
        }
        return;
    }
    m_target.SetShowCursor(m_target.InputEndScreen() && RectAt(x, y) != 0 ? ShowCursor::Hand : ShowCursor::Arrow);
    // The first move only records where the pointer is and does not fade the control window in.
    if (m_target.HasControlWindow() && m_lastX != -1) m_target.ControlFadeIn();
    m_target.ArmCursorTimer(kShowCursorTimerMs);
    m_lastX = x;
    m_lastY = y;
}

void CShowInput::CursorTimer(bool insideWindow, bool insideControlWindow) {
    // The pointer is hidden only while the show plays, and left alone over the control window,
    // where it is in use, and in an embedded show.
    if (!m_embedded && m_target.InputPlayState() == 0 && insideWindow && !insideControlWindow)
        m_target.SetShowCursor(ShowCursor::Hidden);
}
