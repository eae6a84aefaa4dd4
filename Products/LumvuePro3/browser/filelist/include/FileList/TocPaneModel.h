// The table-of-contents pane without a window: its entries from the group table, its two
// settings, and its sliding (open while the pointer rests on it, shut once the pointer has gone)
// as a state machine over timers the window layer or a test provides.
#pragma once

#include <string>
#include <vector>

#include "FileList/ThumbSlider.h"

struct TocEntry {
    int firstRow = 0;  // the group's header row in the list
    int count = 0;
    std::wstring name;
};

struct TocGroup {
    int count = 0;
    std::wstring name;
};

// One entry per group; a group's header row follows the earlier groups' items and one header
// row each.
std::vector<TocEntry> BuildTocEntries(const std::vector<TocGroup>& groups);

// The pinned width and the auto-hide switch under the application key.
struct TocPaneSettings {
    static constexpr int kDefaultWidth = 120;
    int width = kDefaultWidth;
    bool autoHide = false;
};
// Missing values give the defaults; a width below the strip's is raised to it.
// The selective browsing pane keeps the same two settings under its own value names.
TocPaneSettings ReadTocPaneSettings(const std::wstring& keyPath, const wchar_t* widthValue = L"TOCPaneWidth",
                                    const wchar_t* autoHideValue = L"TOCPaneAutoHide");
bool WriteTocPaneSettings(const std::wstring& keyPath, const TocPaneSettings& settings,
                          const wchar_t* widthValue = L"TOCPaneWidth", const wchar_t* autoHideValue = L"TOCPaneAutoHide");

// What the sliding asks of its pane.
class ITocSlideHost {
public:
    virtual ~ITocSlideHost() = default;
    virtual bool IsCursorInside() = 0;
    virtual bool IsGripDragged() = 0;
    // The pane's current width, and a new one (its right edge moves).
    virtual int CurrentWidth() = 0;
    virtual void MoveRightEdge(int width) = 0;
    // The owner lays its children out again (the pane has closed).
    virtual void RelayoutOwner() = 0;
};

class TocPaneSlide {
public:
    enum Timer { kWatchClosed = 1, kOpening = 2, kWatchOpen = 3, kClosing = 4 };
    static constexpr int kOpenStep = 50, kOpenPeriod = 40, kWatchOpenPeriod = 1200, kCloseStep = 50,
                         kClosePeriod = 50, kWatchClosedPeriod = 1000;
    enum State { kClosed, kOpeningState, kOpen, kClosingState };

    TocPaneSlide(ISliderTimers& timers, ITocSlideHost& host) : m_timers(timers), m_host(host) {}
    // A pane that goes while it slides lets the other panes slide again.
    ~TocPaneSlide();
    TocPaneSlide(const TocPaneSlide&) = delete;
    TocPaneSlide& operator=(const TocPaneSlide&) = delete;

    void SetPinnedWidth(int width) { m_pinned = width; }
    int PinnedWidth() const { return m_pinned; }
    void SetAutoHide(bool on) { m_autoHide = on; }
    bool IsAutoHide() const { return m_autoHide; }
    State GetState() const { return m_state; }
    // The pointer moved over the closed pane: the watch starts.
    void OnPointerOver();
    void OnTimer(int id);
    // A relayout asked for while the pane slides waits until it has closed; true when it has to
    // wait.
    bool DeferRelayout();

    // Whether any pane of the process slides now.
    static bool AnySliding() { return s_sliding != nullptr; }

private:
    void Take();
    void Release();

    ISliderTimers& m_timers;
    ITocSlideHost& m_host;
    int m_pinned = TocPaneSettings::kDefaultWidth;
    bool m_autoHide = false;
    bool m_relayoutPending = false;
    bool m_watching = false;
    State m_state = kClosed;
    static const TocPaneSlide* s_sliding;
};
