/*
 * Turns held arrow keys into a scroll distance that follows the window size and the smoothed time
 * between calls, so that speed depends little on how often it is called.
 */
#include "Viewer/KeyboardScroll.h"

#include <algorithm>

POINT KeyboardScroller::Step(const ScrollKeys& keys, uint32_t nowMs, SIZE client, bool shift, bool ctrl) {
    const int dy = int(keys.down) - int(keys.up), dx = int(keys.right) - int(keys.left);
    if (dx == 0 && dy == 0) {
        m_last = 0;
        m_average = 0;
        return POINT{0, 0};
    }
    // The first step after a pause has no interval to go by.
    m_average = m_last == 0 ? 2 : int((int64_t(m_average) * 7 + int64_t(nowMs - m_last)) / 8);
    // Zero marks a pause, so a clock reading of 0 is stored as 1.
    m_last = nowMs == 0 ? 1 : nowMs;
    int vertical = int(client.cy) / 10 + 1, horizontal = int(client.cx) / 10 + 1;
    if (shift) vertical /= 16, horizontal /= 16;
    if (ctrl) vertical *= 4, horizontal *= 4;
    // For a client width of 800 the base is 81; an average of 16 ms gives 81 * 16 / 50 = 25
    // pixels.
    const auto step = [this](int base) { return int(std::clamp<int64_t>(int64_t(base) * m_average / 50, 1, 1000)); };
    return POINT{step(horizontal) * dx, step(vertical) * dy};
}
