/*
 * Moves a pane's alpha one timer tick towards its near, faded or opaque target and reports the
 * change and the next interval.
 */
#include "Chrome/PaneFade.h"

#include <algorithm>

PaneFade::Tick PaneFade::Step(bool inside, bool onMainMonitor) {
    Tick tick;
    bool fadingOut = !(inside || alpha < fadedAlpha);
    const int step = inside ? fadeInStep : fadeOutStep;
    int target = inside ? nearAlpha : fadedAlpha;
    if (inside) tick.region = Region::whole;
    if (!onMainMonitor) {
        target = 255;
        fadingOut = false;
    }
    // The extra 5 keeps the fade moving where rounding would stall it: with step 20, alpha 100 and
    // target 200 the blend gives 120, so next is 125.
    int next = ((100 - step) * alpha + target * step + 50) / 100 + (fadingOut ? -5 : 5);
    next = std::clamp(next, 0, 255);
    if (onMainMonitor) {
        if (next > nearAlpha) {
            next = nearAlpha;
            tick.nextIntervalMs = 100;
        } else if (fadingOut && next < fadedAlpha) {
            next = fadedAlpha;
            tick.region = Region::clientOnly;
            tick.nextIntervalMs = 100;
        } else if (next != alpha) {
            tick.nextIntervalMs = 30;
        }
    } else {
        tick.nextIntervalMs = next == 255 ? 100 : 30;
    }
    tick.changed = next != alpha;
    alpha = next;
    return tick;
}
