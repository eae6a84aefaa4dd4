// When the viewer's moves and page commands are enabled, and what a key or a wheel turn asks of
// the viewer, decided from the frame's state alone.
#pragma once

#include "Viewer/DecodeInterrupt.h"

// The moves and page commands (1992 and 1993 are kNavigateNextCommand and ...PreviousCommand).
inline constexpr int kNavigateFirstCommand = 2234, kNavigateLastCommand = 2236;
inline constexpr int kFirstPageCommandId = 2248, kNextPageCommandId = 2249, kPreviousPageCommandId = 2250,
                     kLastPageCommandId = 2251;
inline constexpr int kOrderNextCommand = 2269, kOrderPreviousCommand = 2271;
inline constexpr int kOpenCommand = 2258, kPasteCommand = 2273;
inline constexpr int kWheelZoomAwayCommand = 2238, kWheelZoomTowardsCommand = 2239;

// The random sequence of "ViewerSSSequenceMode".
inline constexpr int kSequenceRandom = 2;

struct NavigationState {
    int count = 0;
    int current = 0;  // -1 when no item is current
    bool editMode = false;     // develop mode included
    bool developMode = false;
    bool unappliedEdit = false;  // the edit view holds an edit not applied yet
    // Edit mode: a qualifying item exists after / before the current one.
    bool qualifyingAfter = false, qualifyingBefore = false;
    // The shown document's pages.
    bool hasDocument = false;
    int pageCount = 0, page = 0;
    bool animated = false;
    bool plugInViewShowsItem = false;
    // The slide-show-order steps: "ViewerSSSequenceMode", "ViewerSSWrap", whether a random order
    // is built, the current item's step in it and the order's last step, and the targets that
    // ComputeTarget gives in the sequence's direction (next) and its reverse (previous).
    int sequenceMode = 0;
    bool wrap = false;
    bool orderBuilt = false;
    int orderStep = 0, orderLastStep = 0;
    int orderNextTarget = 0, orderPreviousTarget = 0;
    // The clipboard offers files or an image.
    bool clipboardFiles = false, clipboardImage = false;
};

// The commands above; false for any other.
bool IsNavigationCommandEnabled(int command, const NavigationState& state);
// The direction code of the order steps: the sequence mode for next, its reverse for previous.
int OrderStepDirection(int sequenceMode, bool previous);

// ---- Keys and the wheel ----

// plus, minus: "+" and "-" of either the main keys or the keypad.
enum class ViewerKey { left, right, up, down, keypad2, keypad4, keypad6, keypad8, letterL, letterP, plus, minus, other };
enum class ScrollFlag { none, left, right, up, down };

struct KeyAction {
    int command = 0;  // kNavigateNextCommand, kNavigatePreviousCommand, a wheel zoom command or 0
    ScrollFlag scroll = ScrollFlag::none;  // set instead of moving
    bool togglePanLock = false;
    bool showFullPath = false;  // P: the status bar's file-name pane
    bool handled = false;       // false: the default handling takes the key
    bool operator==(const KeyAction&) const = default;
};
// `imageLargerThanWindow`: the image view has a scroll range; `filmstripDriven`: develop mode
// with the filmstrip as selector, where the arrows always move.
KeyAction MapViewerKey(ViewerKey key, bool imageLargerThanWindow, bool filmstripDriven);

struct WheelState {
    bool ctrl = false, shift = false;
    bool towardsUser = false;  // a negative rotation
    bool editMode = false, developMode = false;
    bool plugInViewShowsItem = false;
};
// The command a turn runs; 0 for none (the default handling runs in every case).
int MapViewerWheel(const WheelState& wheel);

// ---- The show step ----

// Where the show step takes the document of the item at `index` from: the read-ahead or the
// kept document when it is that item's (no decode), else a new one.
enum class ShowSource { readAhead, kept, open };
ShowSource ChooseShowSource(int index, int readAheadIndex, bool hasReadAhead, int keptIndex, bool hasKept);
