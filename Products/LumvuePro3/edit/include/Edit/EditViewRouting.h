// The edit view's input rules without a window: every mouse, wheel, key, focus, cursor, size and
// scroll message goes first to the active view tool, then to the edit manager's host (the
// viewer, whose drawing tools work on the view), then to the canvas underneath. The window
// (EditUI's CEditDIBView) answers the questions of IEditViewRouteTarget and carries out its
// calls; the router keeps the state the rules need between messages.
#pragma once

// The tool's and the canvas's mouse handlers, in the tool's slot order.
enum class ViewMouse { LButtonDown, LButtonUp, RButtonDown, RButtonUp, LButtonDblClk, RButtonDblClk, MouseMove };

// Cursor resources of the language resources: the hand open (pan possible) and closed (panning).
inline constexpr int kPanCursor = 26162;
inline constexpr int kPanningCursor = 26163;

class IEditViewRouteTarget {
public:
    virtual ~IEditViewRouteTarget() = default;

    // The active tool; without one every Tool call answers 0 and GetState -1.
    virtual bool HasTool() = 0;
    virtual int ToolMouse(ViewMouse message, int flags, int x, int y) = 0;
    virtual int ToolWheel(int flags, int delta, int x, int y) = 0;
    virtual int ToolMouseLeave() = 0;
    virtual int ToolSetCursor(int hitTest, int message) = 0;
    virtual int ToolKillFocus() = 0;
    virtual int ToolState() = 0;

    // The edit manager and its host (the viewer).
    virtual bool HasEditMgr() = 0;
    virtual bool HasHost() = 0;
    virtual int HostCaptured() = 0;  // the host's drawing tool holds the mouse
    virtual void HostButtonDown(int flags, int x, int y) = 0;
    virtual void HostButtonUp(int flags, int x, int y) = 0;
    virtual void HostMouseMove(int flags, int x, int y) = 0;
    virtual void HostSetCursor(int hitTest, int message) = 0;
    virtual bool DevelopLayout() = 0;     // the filter host dialog shows the develop layout
    virtual bool RefreshSuspended() = 0;  // the manager's refresh-suspended flag
    virtual void RefreshPreviews(int main, int second, int now, int keep) = 0;
    virtual void RefreshAfterScroll(int main, int second) = 0;

    // The host's view tab manager (none: never navigating).
    virtual bool HasTabs() = 0;
    virtual bool ShowsSecondView() = 0;
    virtual void SwitchToSecondView(int show) = 0;
    // The second view takes the press over as the start of its pan (capture, focus, its
    // navigation flag).
    virtual void SecondViewTakesPan(int x, int y) = 0;
    virtual void ScrollActiveView(bool vertical, int code, int position) = 0;

    // The canvas underneath. `handling` switches its own mouse handling (pan, layer dragging).
    virtual bool HasLayerController() = 0;
    virtual bool IsScrollable() = 0;  // the zoomed image exceeds the window
    virtual bool HasImage() = 0;
    virtual void BaseMouse(ViewMouse message, int flags, int x, int y, bool handling) = 0;
    virtual int BaseSetCursor() = 0;
    virtual void BaseKeyDown(int key, int flags, int repeat) = 0;
    virtual void BaseSize() = 0;
    virtual void BaseScrollBar(bool vertical, int code, int position) = 0;
    virtual void BaseScrollBy(int dx, int dy) = 0;
    virtual void DefaultHandling() = 0;

    // The window itself.
    virtual void SetPanCursor(int resource) = 0;  // sets it as the view's cursor
    virtual void SetArrowCursor() = 0;
    virtual bool TrackLeave() = 0;                // arms the leave notice; false when it cannot
    virtual void InstallWheelHook() = 0;
    virtual void RemoveWheelHook() = 0;
    virtual void PostKeyToMainWindow(bool down, int key, int flags, int repeat) = 0;
    virtual void InvalidateAll(bool erase, bool update) = 0;

    // The overlay grid, the linked view and the scroll listener.
    virtual int GridShown() = 0;
    virtual void ShowGrid(int shown) = 0;
    virtual void ScrollLinkedView(int dx, int dy) = 0;  // its own links cleared for the call
    virtual void TellScrollListener() = 0;
    virtual int ShowsText() = 0;
};

class CEditViewRouter {
public:
    // The owners' switches.
    int forwardToHost = 0;   // mouse and cursor messages also go to the host
    int forwardKeys = 0;     // keys go to the main window instead
    int refreshTarget = 1;   // after a scroll the main preview (1) or the second (0) is refreshed
    int wheelHookWanted = 0;

    explicit CEditViewRouter(IEditViewRouteTarget& target) : m_t(target) {}

    void Mouse(ViewMouse message, int flags, int x, int y);
    int MouseWheel(int flags, int delta, int x, int y);
    int MouseLeave();
    int SetCursor(int hitTest, int message);
    void KillFocus();
    void Key(bool down, int key, int flags, int repeat);
    void Size();
    void ScrollBar(bool vertical, int code, int position);
    void ScrollBy(int dx, int dy);

    // A press the view takes over from the main view as the start of a pan.
    void BeginNavigation() { m_navigating = 1; }
    int IsNavigating() const { return m_navigating; }
    int IsMouseTracked() const { return m_tracked; }
    // The toolkit has no leave notice to arm again after a capture: the view says the mouse left.
    void ForgetTracking() { m_tracked = 0; }

private:
    int Tool(ViewMouse message, int flags, int x, int y);
    bool Captured();
    bool ToolLetsGo();  // no tool, or one that does not keep the mouse
    void LButtonDown(int flags, int x, int y);
    void LButtonUp(int flags, int x, int y);
    void MouseMove(int flags, int x, int y);
    void EndNavigation();

    IEditViewRouteTarget& m_t;
    int m_lastFlags = 0, m_lastX = -1, m_lastY = -1;
    int m_tracked = 0;
    int m_navigating = 0;
};
