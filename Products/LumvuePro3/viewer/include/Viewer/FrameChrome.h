// How the viewer frame presents itself around the picture, without a window: the steps of entering
// and leaving full screen, of preparing and first showing the frame, the picture's background
// colour, the bar toggles and the update rules of the pane commands. The frame (ViewerUI) runs the
// steps in the order given here.
#pragma once

#include <cstdint>
#include <vector>

// The bars of the visibility array ("ViewerShow..." values of the viewer options).
enum ViewerBarEntry : int {
    kBarToolbar = 0,
    kBarStatusbar = 1,
    kBarPageView = 2,
    kBarHistogram = 3,
    kBarSurvey = 4,
    kBarMagnifier = 5,
    kBarProperties = 6,
    kBarFilmstrip = 7,
};

// One step of the frame's show and full-screen routines.
enum class ChromeStep {
    recordBars,          // the six bars' visibility into entries 0, 1, 3, 5, 6, 4
    fadeOn,              // the floating panes fade while the pointer is away
    fadeOff,             // the floating panes stop fading
    writeMode,           // "ViewerFullScreenMode" := the state entered
    savePlacement,       // "ModeWndPos" := the captioned window's placement
    freeze,              // no redraw until thaw
    setBackground,       // the picture's background colour for the state entered
    dropCaption,         // the frame covers its monitor without caption or border
    restoreCaption,      // the captioned frame again
    hideBars,            // menu strip, status bar, tool bar, filmstrip
    showPanesByEntries,  // histogram, survey, magnifier and properties by entries 3 to 6
    startPointerTimer,   // timer 102 with 1000 ms
    placeOverMonitor,    // the frame over its whole monitor, on top
    restorePlacement,    // "ModeWndPos", without forcing the frame visible
    showMenuBar,
    showBarsByEntries,   // the status bar by entry 1, the tool bar by entry 0
    updateFilmstrip,
    relayout,
    thaw,
    repaintImage,        // the image view lays out and paints its picture again
    showPointer,         // the hidden pointer comes back and timer 102 stops
    invalidate,
    // PrepareShow and RestoreWindowAndShow.
    hideToolbar,
    showWindow,
    showFloatingPanes,   // the floating windows hidden when the viewer was left
    enterFullScreen,     // SetFullScreen(1, 1)
    startReapplyTimer,   // timer 68550 with 100 ms: SetFullScreen(mode, 0) after the bar state loads
    updateTitle,
    loadPlacement,       // "ModeWndPos" applied hidden; its show command kept
    resetScroll,
    restoreMinimised,
    reapplyFullScreen,   // SetFullScreen(1, 0)
    switchFullScreen,    // SetFullScreen("ViewerFullScreenMode", 1)
    clearReapply,
    applyAlwaysOnTop,
    applyFit,
    showWithStoredCommand,
    resetProgress,       // the status bar's progress pane, the text overlays and the status bar
    notifyFolderChanged,
};

struct FullScreenFacts {
    bool fullScreenNow = false;  // the frame has no caption
    bool arrangeBars = false;    // the bars are recorded and hidden on entry
    int storedMode = 0;          // "ViewerFullScreenMode" before the call
    bool blankCursor = true;     // "ViewerBlankCursor"
    bool autoFade = false;       // "EnableAutoFadeFloatingWindows"
    bool pointerHidden = false;  // timer 102 hid the pointer
};
std::vector<ChromeStep> PlanSetFullScreen(bool enter, const FullScreenFacts& facts);

struct PrepareShowFacts {
    bool hideToolbarOnly = false;
    int storedMode = 0;             // "ViewerFullScreenMode"
    bool barStateLoaded = false;    // the docking state has been loaded
};
std::vector<ChromeStep> PlanPrepareShow(const PrepareShowFacts& facts);

struct FirstShowFacts {
    bool panLock = false;          // "ViewerPanLock"
    bool imageLoaded = false;
    bool minimised = false;
    bool reapplyFlag = false;      // the display changed while the frame was not in full screen
    int storedMode = 0;            // "ViewerFullScreenMode"
    bool fullScreenNow = false;
    int fitMode = 0;
};
std::vector<ChromeStep> PlanRestoreWindowAndShow(const FirstShowFacts& facts);

// Commands 2247 (status bar) and 2252 (tool bar). In edit mode nothing happens; in the captioned
// window the new visibility is also written to the bar's entry; in full screen only the bar shows
// or hides.
struct BarToggle {
    bool act = false;
    bool show = false;
    bool writeEntry = false;
};
BarToggle ToggleBar(bool editMode, bool fullScreen, bool shownNow);

// The filmstrip shows only outside full screen and with entry 7 set.
inline bool FilmstripVisible(int entry7, bool fullScreen) { return entry7 != 0 && !fullScreen; }

// The update rule of a pane command (2088, 2314, 2313, 2351, 2310).
struct PaneCommandFacts {
    bool editMode = false;
    bool editHistogramShown = false;  // edit mode's own histogram pane
    bool editViewHasHistogram = true;
    bool plugInViewShowsItem = false;
    bool hasCurrentItem = false;
    bool hasCurrentImage = false;
    int pageCount = 0;
    bool autoAdvanceRunning = false;
    bool paneShown = false;
};
struct CommandState {
    bool update = true;  // false: the rule leaves the command as it is
    bool enabled = false;
    bool checked = false;
};
CommandState PaneCommandState(int command, const PaneCommandFacts& facts);

// Whether a pane command acts at all (edit mode takes 2088 for its own histogram; the others and
// 2310 during the automatic advance are ignored).
bool PaneToggleActs(int command, bool editMode, bool autoAdvanceRunning);

// SyncPageView: what becomes of the page-view pane for the current item.
enum class PageViewSync { selectPage, fillAndShowByOption, hide };
struct PageViewFacts {
    bool showsCurrentItem = false;
    bool autoAdvanceRunning = false;
    int pageCount = 0;
    bool animation = false;
    bool plugInViewShowsItem = false;
    bool editMode = false;
};
PageViewSync SyncPageViewRule(const PageViewFacts& facts);
