// Who receives a mouse-wheel turn. Windows are opaque keys here; the ui library's event filter
// asks this table, with real windows behind the `IWheelWindows` questions.
#pragma once

#include "Win/WinTypes.h"

#include <functional>
#include <vector>

using WheelWindow = const void*;

class IWheelWindows {
public:
    virtual ~IWheelWindows() = default;
    virtual WheelWindow Parent(WheelWindow window) const = 0;
    // Whether the window's screen rectangle holds the point.
    virtual bool Contains(WheelWindow window, POINT screen) const = 0;
};

class CWheelRouting {
public:
    static constexpr size_t kMaxWindows = 256;

    // Targets may be registered more than once; each registration needs its own removal.
    bool AddMouseWheelTarget(WheelWindow window);
    bool RemoveMouseWheelTarget(WheelWindow window);
    // Redirect windows are kept once.
    bool AddMouseWheelRedirect(WheelWindow window);
    bool RemoveMouseWheelRedirect(WheelWindow window);
    void EnableMouseWheelRedirect(bool enable) { m_redirectMode = enable; }
    bool RedirectMode() const { return m_redirectMode; }
    // Whether wheel turns need to be looked at at all.
    bool Active() const { return m_redirectMode || !m_targets.empty(); }
    // Drops every registration of a window that is going away.
    void Forget(WheelWindow window);

    // The window under the cursor, looked up once per cursor position.
    WheelWindow WindowUnderCursor(POINT screen, const std::function<WheelWindow(POINT)>& lookUp);
    void ClearCursorCache() { m_cacheValid = false; }

    // The window that receives the turn, or null when it goes on as usual. A non-null answer
    // means the original turn is consumed.
    WheelWindow Route(WheelWindow underCursor, POINT screen, const IWheelWindows& windows) const;

private:
    std::vector<WheelWindow> m_targets;
    std::vector<WheelWindow> m_redirects;
    bool m_redirectMode = false;
    bool m_cacheValid = false;
    POINT m_lastPoint{};
    WheelWindow m_underCursor = nullptr;
};
