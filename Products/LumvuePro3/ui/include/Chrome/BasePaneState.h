// The width and the auto-hide states of a base pane (the narrow side pane with a grip), apart
// from its window.
#pragma once

class BasePaneState {
public:
    static constexpr int kMinimumWidth = 7;
    // Timers: hover wait 1000 ms, expanding 40 ms, close wait 1200 ms, collapsing 50 ms.
    enum Timer { kHoverTimer = 1, kExpandTimer = 2, kCloseTimer = 3, kCollapseTimer = 4 };

    int GetWidth() const { return m_width; }
    void SetWidth(int width) { m_width = width < kMinimumWidth ? kMinimumWidth : width; }

    bool IsAutoHide() const { return m_autoHide; }
    bool IsCollapsed() const { return m_collapsed; }
    bool IsCollapsing() const { return m_collapsing; }
    bool IsExpanding() const { return m_expanding; }
    bool IsExpanded() const { return m_expanded; }
    bool IsHoverWaiting() const { return m_hoverWait; }

    // Switching on starts the collapse; switching off ends the waits.
    void SetAutoHide(bool on);
    // The cursor rests on the grip: a collapsed auto-hide pane starts its hover wait; true when
    // the wait starts now.
    bool OnGripHover();
    // A click on the grip of a collapsed or collapsing auto-hide pane expands it at once; true
    // when it does (otherwise the click starts a drag).
    bool OnGripClick();
    bool StartExpanding();
    // The expansion or collapse reached its end.
    void FinishExpanding();
    void FinishCollapsing();
    void CancelHoverWait() { m_hoverWait = false; }

private:
    int m_width = kMinimumWidth;
    bool m_autoHide = false;
    bool m_hoverWait = false;
    bool m_closeWait = false;
    bool m_expanding = false;
    bool m_expanded = false;
    bool m_collapsing = false;
    bool m_collapsed = true;
};
