/*
 * Decides which window receives a mouse wheel message. Route works in one of two ways, chosen by
 * m_redirectMode: it tests the redirect windows against the cursor, or climbs from the window
 * under the cursor to a registered target. WindowUnderCursor remembers the last lookup to save
 * repeating it.
 */
#include "Controls/WheelRouting.h"

#include <algorithm>

// Duplicates are accepted, unlike in the redirect list, so a window added twice has to be removed
// twice.
bool CWheelRouting::AddMouseWheelTarget(WheelWindow window) {
    if (m_targets.size() >= kMaxWindows)
        return false;
    m_targets.push_back(window);
    return true;
}

bool CWheelRouting::RemoveMouseWheelTarget(WheelWindow window) {
    const auto it = std::find(m_targets.begin(), m_targets.end(), window);
    if (it == m_targets.end())
        return false;
    m_targets.erase(it);
    return true;
}

bool CWheelRouting::AddMouseWheelRedirect(WheelWindow window) {
    // Checked before the limit, so adding a known window again succeeds even when the list is
    // full.
    if (std::find(m_redirects.begin(), m_redirects.end(), window) != m_redirects.end())
        return true;
    if (m_redirects.size() >= kMaxWindows)
        return false;
    m_redirects.push_back(window);
    return true;
}

bool CWheelRouting::RemoveMouseWheelRedirect(WheelWindow window) {
    const auto it = std::find(m_redirects.begin(), m_redirects.end(), window);
    if (it == m_redirects.end())
        return false;
    m_redirects.erase(it);
    return true;
}

void CWheelRouting::Forget(WheelWindow window) {
    std::erase(m_targets, window);
    std::erase(m_redirects, window);
    // Without this, an unmoved cursor would keep returning the forgotten window.
    if (m_underCursor == window)
        m_cacheValid = false;
}

WheelWindow CWheelRouting::WindowUnderCursor(POINT screen, const std::function<WheelWindow(POINT)>& lookUp) {
    if (!m_cacheValid || screen.x != m_lastPoint.x || screen.y != m_lastPoint.y) {
        m_underCursor = lookUp(screen);
        m_lastPoint = screen;
        m_cacheValid = true;
    }
    return m_underCursor;
}

// Redirects are tried in the order they were added and the first that contains the point wins. The
// climb stops at the nearest target, the starting window included, and gives null if there is
// none.
WheelWindow CWheelRouting::Route(WheelWindow underCursor, POINT screen, const IWheelWindows& windows) const {
    if (m_redirectMode) {
        for (WheelWindow w : m_redirects)
            if (windows.Contains(w, screen))
                return w;
        return underCursor;
    }
    for (WheelWindow w = underCursor; w; w = windows.Parent(w))
        if (std::find(m_targets.begin(), m_targets.end(), w) != m_targets.end())
            return w;
    return nullptr;
}
