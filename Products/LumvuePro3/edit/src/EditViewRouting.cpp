#include "Edit/EditViewRouting.h"

namespace {

constexpr int kEndScroll = 8;  // SB_ENDSCROLL

}  // namespace

int CEditViewRouter::Tool(ViewMouse message, int flags, int x, int y) {
    return m_t.HasTool() ? m_t.ToolMouse(message, flags, x, y) : 0;
}

bool CEditViewRouter::Captured() { return m_t.HasHost() && m_t.HostCaptured() != 0; }

bool CEditViewRouter::ToolLetsGo() { return !m_t.HasTool() || m_t.ToolState() == 0; }

void CEditViewRouter::Mouse(ViewMouse message, int flags, int x, int y) {
    switch (message) {
        case ViewMouse::LButtonDown: LButtonDown(flags, x, y); return;
        case ViewMouse::LButtonUp: LButtonUp(flags, x, y); return;
        case ViewMouse::MouseMove: MouseMove(flags, x, y); return;
        case ViewMouse::RButtonDown:
            // The tool is offered a right press as a left one first.
            if (Tool(ViewMouse::LButtonDown, flags, x, y) || Tool(ViewMouse::RButtonDown, flags, x, y)) return;
            if (forwardToHost) m_t.HostButtonDown(flags, x, y);
            m_t.BaseMouse(message, flags, x, y, true);
            return;
        case ViewMouse::RButtonUp:
            if (Tool(message, flags, x, y)) return;
            if (forwardToHost) m_t.HostButtonUp(flags | 2, x, y);
            m_t.BaseMouse(message, flags, x, y, true);
            return;
        case ViewMouse::LButtonDblClk:
        case ViewMouse::RButtonDblClk:
            if (Tool(message, flags, x, y)) return;
            if (forwardToHost) {
                m_t.HostButtonDown(flags, x, y);
                m_t.HostButtonUp(flags, x, y);
            }
            if (message == ViewMouse::LButtonDblClk) m_t.BaseMouse(message, flags, x, y, true);
            else m_t.DefaultHandling();
            return;
    }
}

void CEditViewRouter::LButtonDown(int flags, int x, int y) {
    const bool captured = Captured();
    // Panning in the develop layout moves the second view; the main one comes back at the new
    // place when the button is released.
    if (!m_t.HasLayerController() && (captured || ToolLetsGo()) && m_t.HasEditMgr() && m_t.DevelopLayout() &&
        m_t.IsScrollable() && m_t.HasTabs() && !m_t.ShowsSecondView()) {
        m_t.SwitchToSecondView(1);
        m_t.SecondViewTakesPan(x, y);
        return;
    }
    if (!captured && Tool(ViewMouse::LButtonDown, flags, x, y)) return;
    if (!m_t.HasTool() && !m_t.HasEditMgr() && m_t.IsScrollable()) m_t.SetPanCursor(kPanningCursor);
    if (forwardToHost || captured) m_t.HostButtonDown(flags, x, y);
    m_t.BaseMouse(ViewMouse::LButtonDown, flags, x, y, !captured);
}

void CEditViewRouter::LButtonUp(int flags, int x, int y) {
    if (m_navigating) EndNavigation();
    const bool captured = Captured();
    if (!captured && Tool(ViewMouse::LButtonUp, flags, x, y)) return;
    if (!m_t.HasTool() && !m_t.HasEditMgr() && m_t.IsScrollable()) m_t.SetPanCursor(kPanCursor);
    if (forwardToHost || captured) m_t.HostButtonUp(flags | 1, x, y);
    m_t.BaseMouse(ViewMouse::LButtonUp, flags, x, y, !captured);
}

void CEditViewRouter::MouseMove(int flags, int x, int y) {
    if (!m_tracked && m_t.TrackLeave()) {
        m_tracked = 1;
        if (wheelHookWanted) m_t.InstallWheelHook();
    }
    const bool navigating = m_navigating != 0, captured = Captured();
    if (!captured && !navigating && Tool(ViewMouse::MouseMove, flags, x, y)) return;
    // The toolkit repeats moves with nothing new; the host's tool would draw them twice.
    const bool repeated = flags == m_lastFlags && x == m_lastX && y == m_lastY;
    if (((forwardToHost && ToolLetsGo()) || captured || navigating) && !repeated && !navigating)
        m_t.HostMouseMove(flags, x, y);
    m_t.BaseMouse(ViewMouse::MouseMove, flags, x, y, !(captured || navigating));
    m_lastFlags = flags, m_lastX = x, m_lastY = y;
}

int CEditViewRouter::MouseWheel(int flags, int delta, int x, int y) {
    return m_t.HasTool() ? m_t.ToolWheel(flags, delta, x, y) : 0;
}

int CEditViewRouter::MouseLeave() {
    m_t.RemoveWheelHook();
    m_tracked = 0;
    return m_t.HasTool() ? m_t.ToolMouseLeave() : 0;
}

int CEditViewRouter::SetCursor(int hitTest, int message) {
    if (Captured()) return 1;
    if (m_t.HasTool()) {
        if (!m_t.ToolSetCursor(hitTest, message)) m_t.SetArrowCursor();
        return 1;
    }
    if (!m_t.HasEditMgr() && m_t.IsScrollable()) {
        m_t.SetPanCursor(kPanCursor);
        return 1;
    }
    if (forwardToHost) m_t.HostSetCursor(hitTest, message);
    return m_t.BaseSetCursor();
}

void CEditViewRouter::KillFocus() {
    if (m_t.HasTool() && m_t.ToolKillFocus()) return;
    m_t.DefaultHandling();
}

void CEditViewRouter::Key(bool down, int key, int flags, int repeat) {
    if (forwardKeys) {
        m_t.PostKeyToMainWindow(down, key, flags, repeat);
        return;
    }
    if (down) m_t.BaseKeyDown(key, flags, repeat);
    else m_t.DefaultHandling();
}

void CEditViewRouter::Size() {
    m_t.BaseSize();
    if (m_t.HasEditMgr() && !m_t.RefreshSuspended() && m_t.HasImage() && m_t.HasHost() &&
        !(m_t.HasTabs() && m_t.ShowsSecondView()))
        m_t.RefreshPreviews(1, 1, 0, 0);
}

void CEditViewRouter::ScrollBar(bool vertical, int code, int position) {
    if (m_t.HasEditMgr() && m_t.DevelopLayout()) {
        if (code == kEndScroll) {
            if (m_navigating) EndNavigation();
        } else if (m_t.HasTabs() && !m_t.ShowsSecondView()) {
            m_t.SwitchToSecondView(1);
            m_navigating = 1;
        }
    }
    if (m_navigating) m_t.ScrollActiveView(vertical, code, position);
    else m_t.BaseScrollBar(vertical, code, position);
}

void CEditViewRouter::ScrollBy(int dx, int dy) {
    // The window scroll moves pixels: a grid moved with them would be drawn twice.
    const bool grid = m_t.GridShown() != 0;
    if (grid) {
        m_t.ShowGrid(0);
        m_t.InvalidateAll(true, true);
    }
    m_t.BaseScrollBy(dx, dy);
    if (grid) m_t.ShowGrid(1);
    if (m_t.IsScrollable()) {
        if (m_t.HasEditMgr()) m_t.RefreshAfterScroll(refreshTarget, !refreshTarget);
        m_t.TellScrollListener();
    }
    m_t.ScrollLinkedView(dx, dy);
    if (m_t.ShowsText()) m_t.InvalidateAll(false, false);
}

void CEditViewRouter::EndNavigation() {
    if (m_t.HasTabs()) m_t.SwitchToSecondView(0);
    m_navigating = 0;
}
