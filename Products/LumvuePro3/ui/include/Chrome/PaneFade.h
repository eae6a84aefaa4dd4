// The fade of a floating docking pane: translucent while the cursor is away, opaque when it
// comes over the floating frame, opaque on a monitor other than the main window's.
#pragma once

struct PaneFade {
    int shownAlpha = 0;
    int fadedAlpha = 128;
    int nearAlpha = 255;
    int fadeOutStep = 50;  // percent
    int fadeInStep = 20;   // percent
    int alpha = 255;

    enum class Region { unchanged, whole, clientOnly };
    struct Tick {
        bool changed = false;
        Region region = Region::unchanged;
        int nextIntervalMs = 0;  // 0: the timer keeps its interval
    };
    // One timer tick of a visible floating pane: moves the alpha towards its target.
    Tick Step(bool cursorInside, bool onMainMonitor);
};
