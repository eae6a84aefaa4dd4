// The main frame's arithmetic that needs no window: what its placement becomes in the settings
// when it closes or enters full screen, the rectangle it is put back to, and where its bars and
// view go in its client area.
#pragma once

#include <cstdint>

#include "Win/WinTypes.h"

namespace glimvex {

// The five placement values of the viewer settings: the show command to restore (1 normal,
// 3 maximised, 5 shown) and the frame's left, top, width and height.
struct StoredPlacement {
    int32_t show = 1;
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const StoredPlacement&) const = default;
};

// The frame's window state as read: the show command (0 hidden, 1 normal, 2 minimised,
// 3 maximised, ...), whether a minimised frame comes back maximised, the rectangle it has when
// neither (the normal rectangle) and the one it has now.
struct FramePlacement {
    int showCommand = 1;
    bool restoreToMaximized = false;
    RECT normal{};
    RECT current{};
};

// What the settings hold after the frame's placement is saved. In full screen only the show
// state remembered at the switch is stored; otherwise the show state (maximised 3, minimised 3 or
// 1 by what it comes back as, anything else 5) and the normal rectangle, or the current one for a
// frame that is shown normally.
StoredPlacement SavePlacement(const StoredPlacement& stored, bool fullScreen, int rememberedShow,
                              const FramePlacement& placement);
// The normal rectangle the stored values describe.
RECT StoredNormalRect(const StoredPlacement& stored);

// What the frame's layout needs to know of its bars.
struct FrameLayoutInput {
    int clientWidth = 0, clientHeight = 0;
    int menuButtonHeight = 0;   // the menu bar's first button
    int toolBarHeight = 0;      // the first tool bar's
    int secondBarWidth = 0;     // the second tool bar's required width
    int statusHeight = 0;
    bool toolBarsShown = true, statusShown = true, fullScreen = false;
};

struct FrameLayout {
    RECT menuBar{}, firstBar{}, secondBar{}, view{};
    bool placeMenuBar = false;  // false when the bar's height came out negative
    bool placeView = false;     // false in full screen (the view has the monitor then)
};

// The menu bar across the top, 2 higher than its first button; below it the first tool bar from
// the left edge to the second, which is right-aligned at its own width; the view below the shown
// bars down to the status bar.
FrameLayout ComputeFrameLayout(const FrameLayoutInput& input);
// The view is moved only when its size changes and the new rectangle is more than 5 pixels each way.
bool ViewNeedsMove(int oldWidth, int oldHeight, const RECT& view);

}  // namespace glimvex
