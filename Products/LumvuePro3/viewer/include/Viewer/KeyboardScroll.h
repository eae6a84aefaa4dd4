// Continuous scrolling while arrow keys are held: the frame keeps one flag per direction and
// asks for a step on every tick of its refresh timer. The step grows with the interval between
// ticks (averaged), so the speed on screen stays the same whatever the tick rate; the clock is
// passed in, so that tests drive it.
#pragma once

#include <cstdint>

#include "Win/WinTypes.h"

struct ScrollKeys {
    bool up = false, down = false, left = false, right = false;
    bool Any() const { return up || down || left || right; }
    void Clear() { up = down = left = right = false; }
};

class KeyboardScroller {
public:
    // The scroll move for this tick at `nowMs` (a millisecond tick count) in a client area of
    // `client`; Shift moves a sixteenth, Ctrl four times as far. No key held gives (0, 0) and
    // forgets the timing.
    POINT Step(const ScrollKeys& keys, uint32_t nowMs, SIZE client, bool shift, bool ctrl);
    int AverageInterval() const { return m_average; }

private:
    uint32_t m_last = 0;
    int m_average = 0;
};
